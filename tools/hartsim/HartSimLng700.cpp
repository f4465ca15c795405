// The lng700 personality: commands 141 to 143, PV of command 128 by the measuring mode;
// the 3-wire member (type 19) answers 141 in degrees Celsius whatever its unit.
#include "HartSimLng700.h"

#include "HARTOstTypes.h"
#include "HartSimObjectReader.h"
#include "HartSimOut.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t ParMode = 1;           // 0 average, 1 selected sensor, 2 maximum, 3 minimum
constexpr uint8_t ParSelectedSensor = 3; // 1-based
// Lies just below the range ClampTenths can return, so a real reading is never taken for a sensor
// error.
constexpr int16_t SensorErrorTenths = -32768;
constexpr uint16_t ThreeWireType = 19;

// Puts a default state in place when the device has none, so the reference is valid for the
// callers. Such a state has no sensors and no offset rows, unlike the four of each that the
// personality's defaults give.
THartSimLng700State &StateOf(THartSimDevice &d)
{
    if (!d.State<THartSimLng700State>())
        d.PersonalityState = THartSimLng700State{};
    return *d.State<THartSimLng700State>();
}

// A parameter the device lacks reads as 0: average for P1, and no sensor at all for P3, which
// counts from 1. The device must have its maker part.
double ParamValue(const THartSimDevice &d, uint8_t aNumber)
{
    const auto it = d.Maker->Parameters.find(aNumber);
    return it == d.Maker->Parameters.end() ? 0.0 : it->second.Value;
}

// Rounds to the nearest tenth and stops at -32767, which keeps -32768 free for the sensor error.
int16_t ClampTenths(double aTenths)
{
    return int16_t(std::clamp(std::lround(aTenths), -32767l, 32767l));
}

// Takes the status word by the device's own rule, so the measuring mode that StatusWord adds is in
// it.
THartSimOut &ES(THartSimOut &aOut, const THartSimDevice &d)
{
    return aOut.U16(d.Maker->ErrorWord).U16(d.MakerStatusWord());
}

// Sends 15 rows whatever the table holds, with 0 for rows past its end. With 20 rows, page 1
// starts at row 15, carries rows 15 to 19 and then ten zeros. The values come as an argument so
// that command 143 can answer with something other than what is stored.
QByteArray PageReply(const THartSimDevice &d, const THartSimLng700State &s, uint8_t aPage,
                     const std::vector<int16_t> &aTenths)
{
    THartSimOut out;
    ES(out, d).U16(s.WarningWord).U8(uint8_t(std::min<size_t>(aTenths.size(), 255)));
    for (int slot = 0; slot < THartSimLng700State::PageRows; ++slot) {
        const size_t row = size_t(aPage) * THartSimLng700State::PageRows + size_t(slot);
        out.U16(uint16_t(row < aTenths.size() ? aTenths[row] : 0));
    }
    out.U8(aPage);
    return out.B;
}

// The reply has a fixed 15 reading slots; the count byte before them tells how many belong to real
// sensors. Readings are signed tenths sent as 16-bit numbers, so 21.5 degrees goes out as 215.
THartSimReply Cmd141(THartSimDevice &d, const THARTFrame &)
{
    THartSimLng700State &s = StateOf(d);
    THartSimOut out;
    ES(out, d).U16(s.WarningWord).U8(uint8_t(s.Sensors.size())).U8(s.Unit);
    // The 3-wire member sends degrees Celsius whatever its unit code says.
    const bool celsiusAlways = d.DeviceType == ThreeWireType && s.Unit == 33;
    for (size_t i = 0; i < size_t(THartSimLng700State::MaxSensors); ++i) {
        int16_t tenths = i < s.Sensors.size() ? s.ReportedTenths(i) : 0;
        // The error mark must skip the conversion, or -32768 would go out as an ordinary -18382. A
        // real 68.0 degrees Fahrenheit, 680 tenths, becomes 200.
        if (celsiusAlways && tenths != SensorErrorTenths)
            tenths = ClampTenths((tenths / 10.0 - 32.0) * 5.0 / 9.0 * 10.0);
        out.U16(uint16_t(tenths));
    }
    out.U8(0).F(d.LoopCurrent()).U8(uint8_t(std::clamp(std::lround(d.PercentOfRange()), 0l, 100l)));
    out.U8(uint8_t(std::clamp(std::lround(d.PercentOfRange()), 0l, 100l)));
    return THartSimReply::Ok(out.B);
}

// A page past the end of the table is no error: it is answered with zeros and the true row count.
THartSimReply Cmd142(THartSimDevice &d, const THARTFrame &r)
{
    if (r.Data.size() < 1)
        return THartSimReply::Error(hartsim::rcTooFewData);
    const THartSimLng700State &s = StateOf(d);
    return THartSimReply::Ok(PageReply(d, s, uint8_t(r.Data[0]), s.OffsetTenths));
}

// Writes one whole page: the page number and 15 two-byte rows, 31 bytes at least. Nothing is
// stored unless the length is enough and the device is in calibration mode.
THartSimReply Cmd143(THartSimDevice &d, const THARTFrame &r)
{
    if (r.Data.size() < 1 + 2 * THartSimLng700State::PageRows)
        return THartSimReply::Error(hartsim::rcTooFewData);
    if (!d.Maker->InCalibrationMode())
        return THartSimReply::Error(hartsim::rcAccessRestricted);
    THartSimLng700State &s = StateOf(d);
    const uint8_t page = uint8_t(r.Data[0]);
    for (int slot = 0; slot < THartSimLng700State::PageRows; ++slot) {
        const size_t row = size_t(page) * THartSimLng700State::PageRows + size_t(slot);
        // Writing never makes the table longer. With 20 rows, page 1 stores its first five values
        // and drops the rest.
        if (row >= s.OffsetTenths.size())
            break;
        // High byte first, two's complement: 0xFF 0xF6 is -10, an offset of -1.0 degree.
        const auto hi = uint8_t(r.Data[1 + 2 * slot]);
        const auto lo = uint8_t(r.Data[2 + 2 * slot]);
        s.OffsetTenths[row] = int16_t(uint16_t(hi << 8 | lo));
    }
    // The scripted fault changes only this copy, so a later 142 still shows what was really
    // stored.
    std::vector<int16_t> answered = s.OffsetTenths;
    if (s.Misreport143) {
        // The fault works once and is used up even when the page has no row to falsify.
        s.Misreport143 = false;
        const size_t first = size_t(page) * THartSimLng700State::PageRows;
        if (first < answered.size())
            answered[first] = int16_t(answered[first] + 1);
    }
    THartSimReply reply = THartSimReply::Ok(PageReply(d, s, page, answered));
    reply.ConfigChanged = true;
    return reply;
}

// PV by the measuring mode, over the sensors as they report.
THartSimReply Cmd128(THartSimDevice &d, const THARTFrame &r)
{
    THartSimLng700State &s = StateOf(d);
    std::vector<double> values;
    // NaN stays when the selected sensor does not exist or is in error; mode 1 then gives the "no
    // value" reading.
    double selected = std::nan("");
    const int selectedNumber = int(ParamValue(d, ParSelectedSensor));
    for (size_t i = 0; i < s.Sensors.size(); ++i) {
        const int16_t tenths = s.ReportedTenths(i);
        // Sensors in error drop out of every mode. With 20.0, an error and 23.0, the average is
        // 21.5 and the minimum 20.0.
        if (tenths == SensorErrorTenths)
            continue;
        values.push_back(tenths / 10.0);
        if (int(i) + 1 == selectedNumber)
            selected = tenths / 10.0;
    }
    double pv = -500.0; // the device's "no value"
    if (!values.empty()) {
        switch (int(ParamValue(d, ParMode))) {
        case 1: pv = std::isnan(selected) ? -500.0 : selected; break;
        case 2: pv = *std::max_element(values.begin(), values.end()); break;
        case 3: pv = *std::min_element(values.begin(), values.end()); break;
        default: {
            double sum = 0;
            for (double v : values)
                sum += v;
            pv = sum / double(values.size());
        }
        }
    }
    // The PV has to be stored before the maker code runs, because its handler for 128 builds the
    // reply from the device's PV.
    d.PV().Value = float(pv);
    d.PV().Unit = s.Unit;
    THartSimReply reply;
    HartSimMakerAnswer(d, r, reply);
    return reply;
}

// The maker's status word with the measuring mode of P1 in its low bits.
uint16_t StatusWord(const THartSimDevice &d)
{
    // The mask keeps a large P1 from spilling into the other status bits, and the old mode bits
    // are cleared before the new ones go in.
    const uint16_t mode = uint16_t(int(ParamValue(d, ParMode)) & hartost::stMeasModeMask);
    return uint16_t((d.Maker->StatusWord() & ~hartost::stMeasModeMask) | mode);
}

// Reads the entry's keys over the state already there. The order matters for the offset table: the
// sensors size it, "rows" resizes it, and "offsets" replaces it.
void ReadState(TObjectReader &r, THartSimDevice &d)
{
    THartSimLng700State &s = StateOf(d);
    r.Int(QStringLiteral("unit"), s.Unit, 32, 33);
    r.Int(QStringLiteral("warningWord"), s.WarningWord, 0, 0xFFFF);
    r.Bool(QStringLiteral("misreportNext143"), s.Misreport143);
    QJsonArray list;
    if (r.ListKey(QStringLiteral("sensors"), list)) {
        if (list.size() > THartSimLng700State::MaxSensors)
            r.Fail(QStringLiteral("sensors"),
                   QStringLiteral("at most %1 sensors were expected").arg(THartSimLng700State::MaxSensors));
        // The listed sensors replace the default ones instead of adding to them.
        s.Sensors.clear();
        for (qsizetype i = 0; i < list.size() && !r.Failed(); ++i) {
            TObjectReader p = r.Nested(list[i], QStringLiteral("%1, sensor %2").arg(r.Place()).arg(i + 1));
            THartSimLng700Sensor sensor;
            p.Float(QStringLiteral("value"), sensor.Raw);
            p.Float(QStringLiteral("ramp"), sensor.Ramp);
            p.Float(QStringLiteral("noise"), sensor.Noise);
            p.Bool(QStringLiteral("error"), sensor.Error);
            p.CheckUnknown();
            s.Sensors.push_back(sensor);
        }
        // Gives each listed sensor a zero offset. It must come before the two keys below, whose
        // settings it would otherwise wipe out.
        s.OffsetTenths.assign(s.Sensors.size(), 0);
    }
    // -1 stands for a missing key, since 0 is a valid number of rows. Resizing cuts the table or
    // fills it up with zeros.
    int rows = -1;
    r.Int(QStringLiteral("rows"), rows, 0, 255);
    if (rows >= 0)
        s.OffsetTenths.resize(size_t(rows), 0);
    if (r.ListKey(QStringLiteral("offsets"), list)) {
        if (list.size() > 255)
            r.Fail(QStringLiteral("offsets"), QStringLiteral("at most 255 rows were expected"));
        // The list also decides the length: "rows" of 10 with three offsets ends with three rows.
        s.OffsetTenths.clear();
        for (qsizetype i = 0; i < list.size() && !r.Failed(); ++i) {
            double v = 0;
            // The limit is what ClampTenths can hold, so an offset out of range is reported
            // instead of being silently cut.
            if (TObjectReader::ToDouble(list[i], v) && std::fabs(v) <= 3276.7)
                s.OffsetTenths.push_back(ClampTenths(v * 10.0));
            else
                r.Fail(QStringLiteral("offsets"), QStringLiteral("offsets from -3276.7 to 3276.7 were expected"));
        }
    }
}

} // namespace

// The index must be below the number of sensors. Raw 68.0 in Fahrenheit with an offset of 10
// tenths gives 68.0 + 1.8 = 69.8, reported as 698. With noise each call draws anew, so two
// commands may report different values for one sensor.
int16_t THartSimLng700State::ReportedTenths(size_t aSensor)
{
    const THartSimLng700Sensor &sensor = Sensors[aSensor];
    if (sensor.Error)
        return SensorErrorTenths;
    // Time runs from the creation of the state: a ramp of 0.5 has added 5 degrees after ten
    // minutes.
    const double minutes =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count() / 60.0;
    double value = double(sensor.Raw) + double(sensor.Ramp) * minutes;
    if (sensor.Noise > 0)
        value += double(sensor.Noise) * (std::uniform_real_distribution<double>(-1.0, 1.0)(Random));
    // The table may be shorter than the list of sensors; a sensor without a row has no offset.
    double offset = aSensor < OffsetTenths.size() ? OffsetTenths[aSensor] / 10.0 : 0.0;
    // An offset is a difference, so it is scaled by 9/5 without adding 32.
    if (Unit == 33)
        offset = offset * 9.0 / 5.0; // the offsets are kept in degrees Celsius
    return ClampTenths((value + offset) * 10.0);
}

THartSimPersonality HartSimLng700Personality()
{
    THartSimPersonality row;
    row.Name = QStringLiteral("lng700");
    row.Defaults = [](THartSimDevice &d) {
        d.ManufacturerID = 151;
        d.DeviceType = 18;
        THartSimVariable temperature;
        temperature.Unit = 32;
        temperature.Value = 20.0f;
        temperature.UpperLimit = 125.0f;
        temperature.LowerLimit = -55.0f;
        d.Variables = {temperature};
        d.RangeUnit = 32;
        d.LowerRange = -55.0f;
        d.UpperRange = 125.0f;
        THartSimMaker maker;
        maker.LevelUnit = 32;
        maker.StatusBits = 0;
        maker.SetParameters({{ParMode, {0, 0, 0}},
                             {ParSelectedSensor, {1, 0, 0}},
                             {96, {1234, 0, 0}},
                             {97, {213, 0, 0}}});
        d.Maker = maker;
        THartSimLng700State state;
        // Sensors and offset rows start with the same length, so each sensor has its own row.
        state.Sensors.assign(4, THartSimLng700Sensor{});
        state.OffsetTenths.assign(4, 0);
        d.PersonalityState = state;
    };
    row.ReadState = ReadState;
    row.Commands = {{128, Cmd128}, {141, Cmd141}, {142, Cmd142}, {143, Cmd143}};
    row.StatusWord = StatusWord;
    return row;
}
