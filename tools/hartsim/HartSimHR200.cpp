// The hr200 personality: the HR200 layout of 128 and the sub-command layer of 200
// with the HR200's factory codes, error counters and maker serial number.
#include "HartSimHR200.h"

#include "HARTOstTypes.h"
#include "HartSimMaker.h"
#include "HartSimObjectReader.h"
#include "HartSimOut.h"

#include <QJsonArray>

// Named, as unity builds put the families' handlers into one translation unit.
namespace hr200sim {

constexpr uint8_t MilliBarUnit = 8;
constexpr uint8_t SerialSubCode = 48;
constexpr uint8_t ErrorCountersSubCode = 4;

THartSimHR200State &StateOf(THartSimDevice &d)
{
    if (!d.State<THartSimHR200State>())
        d.PersonalityState = THartSimHR200State{};
    return *d.State<THartSimHR200State>();
}

// Error and status word, PV unit and value, temperature unit and value, the sensor's
// upper limit (which the program does not read) and the loop current.
THartSimReply Cmd128(THartSimDevice &d, const THARTFrame &)
{
    const THartSimHR200State &s = StateOf(d);
    THartSimOut out;
    out.U16(d.Maker ? d.Maker->ErrorWord : 0).U16(d.MakerStatusWord());
    out.U8(d.PV().Unit).F(d.PV().Value).U8(s.TemperatureUnit).F(s.Temperature);
    out.F(d.PV().UpperLimit).F(d.LoopCurrent());
    return THartSimReply::Ok(out.B);
}

QByteArray ErrorCounterRecord(const std::vector<uint16_t> &aCounters)
{
    THartSimOut out;
    for (int i = 0; i < THartSimHR200State::ErrorCounterCount; ++i)
        out.U16LE(size_t(i) < aCounters.size() ? aCounters[size_t(i)] : 0);
    return out.B;
}

THartSimSubCmd &SubCmdOf(THartSimDevice &d)
{
    if (!d.SubCmd)
        d.SubCmd = THartSimSubCmd{};
    return *d.SubCmd;
}

void ReadState(TObjectReader &r, THartSimDevice &d)
{
    THartSimHR200State &s = StateOf(d);
    r.Float(QStringLiteral("temperature"), s.Temperature);
    r.Int(QStringLiteral("temperatureUnit"), s.TemperatureUnit, 32, 33);
    // A text no set-up can give marks the key as absent: the record stays.
    const QString absent(QChar(0xFFFF));
    QString serial = absent;
    r.Text(QStringLiteral("serialNumber"), serial, 16);
    if (!r.Failed() && serial != absent)
        SubCmdOf(d).Record[SerialSubCode] = HartSimHR200SerialRecord(serial);
    QJsonArray counters;
    if (r.ListKey(QStringLiteral("errorCounters"), counters)) {
        if (counters.size() > THartSimHR200State::ErrorCounterCount) {
            r.Fail(QStringLiteral("errorCounters"),
                   QStringLiteral("at most %1 counters were expected").arg(THartSimHR200State::ErrorCounterCount));
            return;
        }
        std::vector<uint16_t> values;
        for (const QJsonValue &v : counters) {
            int64_t n = 0;
            if (!TObjectReader::ToInt(v, n) || n < 0 || n > 0x7FFF) {
                r.Fail(QStringLiteral("errorCounters"), QStringLiteral("counters are whole numbers from 0 to 32767"));
                return;
            }
            values.push_back(uint16_t(n));
        }
        SubCmdOf(d).Record[ErrorCountersSubCode] = ErrorCounterRecord(values);
    }
}

THartSimMakerParam P(double aValue, uint8_t aUnit = 0) { return THartSimMakerParam{aValue, aUnit, 0}; }

// A range written in mbar (P2, P3) is the range in the unit of the P10 code too (P0,
// P1): the device keeps both, as the programming window reads P0 and P1 back. The
// codes of digit 1: mbar, psi, mmH2O, ftH2O, cmH2O, mH2O.
THartSimReply Cmd132(THartSimDevice &d, const THARTFrame &r)
{
    THartSimReply reply;
    HartSimMakerAnswer(d, r, reply);
    if (reply.ResponseCode != 0 || r.Data.isEmpty() || !d.Maker)
        return reply;
    const uint8_t number = uint8_t(r.Data[0]);
    auto &params = d.Maker->Parameters;
    const auto code = params.find(10);
    const auto mbar = params.find(number);
    const auto own = params.find(uint8_t(number - 2));
    if ((number != 2 && number != 3) || code == params.end() || own == params.end())
        return reply;
    static const double mbarPerUnit[6] = {1.0, 68.9475728, 0.0980665, 29.8906692, 0.980665, 98.0665};
    const int unit = int(code->second.Value) % 10;
    own->second.Value = unit >= 0 && unit < 6 ? mbar->second.Value / mbarPerUnit[unit] : mbar->second.Value;
    return reply;
}

} // namespace hr200sim

QByteArray HartSimHR200SerialRecord(const QString &aSerial)
{
    return aSerial.left(16).toLatin1().leftJustified(16, ' ');
}

THartSimPersonality HartSimHR200Personality()
{
    using namespace hr200sim;
    THartSimPersonality row;
    row.Name = QStringLiteral("hr200");
    row.Defaults = [](THartSimDevice &d) {
        d.ManufacturerID = 151;
        d.DeviceType = THartSimHR200State::HR200Type;
        d.HARTRevision = 5;
        THartSimVariable pv;
        pv.Unit = MilliBarUnit;
        pv.Value = 250.0f;
        pv.UpperLimit = 1000.0f;
        pv.LowerLimit = 0.0f;
        d.Variables = {pv};
        d.RangeUnit = MilliBarUnit;
        d.LowerRange = 0.0f;
        d.UpperRange = 1000.0f;
        d.AdditionalStatus = QByteArray(9, '\0');
        THartSimMaker maker;
        maker.StatusBits = 0;
        // The settings the programming window reads: the range (P0, P1 in the P10 unit;
        // P2, P3 in mbar), density (P5), the P10 application code (digit 1 the unit:
        // 0 mbar), the temperature unit (P11), the error indication (P12), the sensor
        // range in mbar (P20, P21), the minimum span and its warning as fractions of full
        // scale (P22, P23), the damping time (P24) and the firmware version as a
        // decimal number (P97).
        maker.SetParameters({{0, P(0)},       {1, P(1000)},    {2, P(0)},      {3, P(1000)},   {5, P(1.0)},
                             {10, P(0)},      {11, P(32)},     {12, P(0)},     {20, P(0)},     {21, P(1000)},
                             {22, P(0.1)},    {23, P(0.2)},    {24, P(1.0)},   {97, P(2.14)}});
        d.Maker = maker;
        THartSimSubCmd sub;
        sub.FactoryEnterCode = hartost::HR200FactoryEnterCode;
        sub.FactorySaveCode = hartost::HR200FactorySaveCode;
        sub.Record[ErrorCountersSubCode] = ErrorCounterRecord({3, 1, 0, 0, 2});
        sub.Record[SerialSubCode] = HartSimHR200SerialRecord(QStringLiteral("HR200-000001"));
        d.SubCmd = sub;
        d.PersonalityState = THartSimHR200State{};
    };
    row.ReadState = ReadState;
    row.Commands = {{128, Cmd128}, {132, Cmd132}};
    return row;
}
