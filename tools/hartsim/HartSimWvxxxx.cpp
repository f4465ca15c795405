// The wvxxxx personality: the WV layout of 128 and 129, commands 142, 143 and 240, the
// WVB600's command 3 and the members' sensor calibration tables.
#include "HartSimWvxxxx.h"

#include "HartSimCommands.h"
#include "HartSimObjectReader.h"
#include "HartSimOut.h"

namespace {

using hartsim::rcAccessRestricted;
using hartsim::rcNotImplemented;
using hartsim::rcTooFewData;

constexpr uint8_t MilliVoltUnit = 36;
constexpr uint8_t PHUnit = 59;
constexpr uint8_t PercentUnit = 57;
constexpr uint8_t CurrentTemperatureParam = 64;
// The parameters command 153 clears: the sensor information the calibration keeps.
constexpr uint8_t SensorInfoParams[] = {64, 65, 66, 70, 71, 72, 73, 74, 75, 76, 77};

THartSimWvxxxxState &StateOf(THartSimDevice &d)
{
    if (!d.State<THartSimWvxxxxState>())
        d.PersonalityState = THartSimWvxxxxState{};
    return *d.State<THartSimWvxxxxState>();
}

THartSimOut &ES(THartSimOut &aOut, const THartSimDevice &d)
{
    return aOut.U16(d.Maker->ErrorWord).U16(d.MakerStatusWord());
}

// A pH electrode's voltage: 0 mV at pH 7, the Nernst slope at 25 °C.
float ElectrodeMilliVolt(float aPH) { return (7.0f - aPH) * 59.16f; }

// The member's factory calibration table.
std::vector<THartSimSensorPoint> MemberTable(uint16_t aType)
{
    switch (aType) {
    case THartSimWvxxxxState::WVR600Type:
        // Buffer points in pH, the electrode's voltage at each as the extra value.
        return {{0.0f, 0.0f, PHUnit, MilliVoltUnit, ElectrodeMilliVolt(0.0f)},
                {14.0f, 14.0f, PHUnit, MilliVoltUnit, ElectrodeMilliVolt(14.0f)}};
    case THartSimWvxxxxState::WVB600Type: return {{0.0f, 0.0f, MilliVoltUnit, MilliVoltUnit, 0.0f}};
    default:
        return {{0.0f, 0.0f, 0, PercentUnit, 0.0f},
                {500.0f, 50.0f, 0, PercentUnit, 0.0f},
                {1000.0f, 100.0f, 0, PercentUnit, 0.0f}};
    }
}

// A set-up without a table of its own gets the member's, once.
void EnsureMemberTable(THartSimDevice &d)
{
    THartSimWvxxxxState &s = StateOf(d);
    if (s.MemberTableSet)
        return;
    s.MemberTableSet = true;
    if (d.Maker->DefaultSensorTable.empty() && d.Maker->SensorTable.empty())
        d.Maker->SetSensorTable(MemberTable(d.DeviceType));
}

THartSimReply Maker(THartSimDevice &d, const THARTFrame &r)
{
    THartSimReply reply = THartSimReply::Error(rcNotImplemented);
    HartSimMakerAnswer(d, r, reply);
    return reply;
}

QByteArray DevVarHead(THartSimDevice &d)
{
    const THartSimWvxxxxState &s = StateOf(d);
    THartSimOut out;
    ES(out, d).U8(d.PV().Unit).F(d.PV().Value).U8(s.TemperatureUnit).F(s.Temperature);
    out.F(s.SensorRange).F(d.LoopCurrent());
    return out.B;
}

THartSimReply Cmd128(THartSimDevice &d, const THARTFrame &)
{
    QByteArray data = DevVarHead(d);
    THartSimWvxxxxState &s = StateOf(d);
    if (s.CutNext128) {
        s.CutNext128 = false;
        data.chop(1);
    }
    return THartSimReply::Ok(data);
}

// The same fields and one reserved byte.
THartSimReply Cmd129(THartSimDevice &d, const THARTFrame &)
{
    return THartSimReply::Ok(DevVarHead(d) + QByteArray(1, '\0'));
}

THartSimReply Cmd142(THartSimDevice &d, const THARTFrame &)
{
    const THartSimWvxxxxState &s = StateOf(d);
    THartSimOut out;
    ES(out, d);
    for (uint16_t w : s.OstrandWords)
        out.U16(w);
    for (uint8_t b : s.OstrandBytes)
        out.U8(b);
    return THartSimReply::Ok(out.B);
}

THartSimReply Cmd143(THartSimDevice &d, const THARTFrame &)
{
    THartSimWvxxxxState &s = StateOf(d);
    EnsureMemberTable(d);
    const float raw = s.RawValue(d);
    THartSimOut out;
    ES(out, d).U8(d.PV().Unit).F(raw).F(d.PV().Value).F(d.PV().Value).F(s.Temperature);
    out.U8(0).U8(s.TemperatureUnit).F(s.Temperature);
    return THartSimReply::Ok(out.B);
}

// The WVQ600's forced test values: the request echoed with the PV it gives.
THartSimReply Cmd240(THartSimDevice &d, const THARTFrame &r)
{
    if (d.DeviceType != THartSimWvxxxxState::WVQ600Type)
        return THartSimReply::Error(rcNotImplemented);
    if (r.Data.size() < 5)
        return THartSimReply::Error(rcTooFewData);
    THartSimOut out;
    ES(out, d).Bytes(r.Data.left(5)).F(d.PV().Value).U16(2500).U16(2480).U16(1200).U16(800);
    return THartSimReply::Ok(out.B);
}

// The WVB600: PV, the temperature, the raw signal in mV and the sensor range.
THartSimReply Cmd3(THartSimDevice &d, const THARTFrame &r)
{
    if (d.DeviceType != THartSimWvxxxxState::WVB600Type) {
        // The other members answer the standard command 3.
        THartSimDevice standard = d;
        standard.Commands.erase(3);
        return HartSimAnswer(standard, r);
    }
    THartSimWvxxxxState &s = StateOf(d);
    THartSimOut out;
    out.F(d.LoopCurrent()).U8(d.PV().Unit).F(d.PV().Value).U8(s.TemperatureUnit).F(s.Temperature);
    out.U8(MilliVoltUnit).F(s.RawValue(d)).U8(d.PV().Unit).F(s.SensorRange);
    return THartSimReply::Ok(out.B);
}

THartSimReply Cmd150(THartSimDevice &d, const THARTFrame &r)
{
    EnsureMemberTable(d);
    return Maker(d, r);
}

// A learning write takes the device's own raw value as the item's source.
THartSimReply Cmd151(THartSimDevice &d, const THARTFrame &r)
{
    EnsureMemberTable(d);
    THartSimReply reply = Maker(d, r);
    const bool learn = !r.Data.isEmpty() && (uint8_t(r.Data[0]) & 0x80) != 0;
    if (learn && reply.ResponseCode == 0 && reply.Data.size() >= 6) {
        const size_t index = uint8_t(reply.Data[5]);
        if (index < d.Maker->SensorTable.size()) {
            THartSimSensorPoint &point = d.Maker->SensorTable[index];
            point.UnCal = StateOf(d).RawValue(d);
            if (d.DeviceType == THartSimWvxxxxState::WVR600Type)
                point.Extra = ElectrodeMilliVolt(point.UnCal);
        }
    }
    return reply;
}

// P64 is the sensor's temperature now.
THartSimReply Cmd131(THartSimDevice &d, const THARTFrame &r)
{
    if (d.Maker && !r.Data.isEmpty() && uint8_t(r.Data[0]) == CurrentTemperatureParam) {
        const THartSimWvxxxxState &s = StateOf(d);
        d.Maker->Parameters[CurrentTemperatureParam] = THartSimMakerParam{s.Temperature, s.TemperatureUnit, 0};
    }
    return Maker(d, r);
}

THartSimReply Cmd152(THartSimDevice &d, const THARTFrame &r)
{
    EnsureMemberTable(d);
    return Maker(d, r);
}

THartSimReply Cmd153(THartSimDevice &d, const THARTFrame &r)
{
    THartSimReply reply = Maker(d, r);
    if (reply.ResponseCode != 0)
        return reply;
    for (uint8_t p : SensorInfoParams) {
        const auto it = d.Maker->Parameters.find(p);
        if (it != d.Maker->Parameters.end())
            it->second.Value = 0;
    }
    return reply;
}

void ReadState(TObjectReader &r, THartSimDevice &d)
{
    THartSimWvxxxxState &s = StateOf(d);
    r.Float(QStringLiteral("temperature"), s.Temperature);
    r.Int(QStringLiteral("temperatureUnit"), s.TemperatureUnit, 32, 33);
    r.Float(QStringLiteral("sensorRange"), s.SensorRange);
    r.Float(QStringLiteral("raw"), s.Raw);
    r.Float(QStringLiteral("rawNoise"), s.RawNoise);
    r.Bool(QStringLiteral("cutNext128"), s.CutNext128);
}

THartSimMakerParam P(double aValue, uint8_t aUnit = 0) { return THartSimMakerParam{aValue, aUnit, 0}; }

} // namespace

float THartSimWvxxxxState::RawValue(const THartSimDevice &aDevice)
{
    float value = Raw;
    if (std::isnan(value)) {
        const float pv = aDevice.PV().Value;
        switch (aDevice.DeviceType) {
        case WVR600Type: value = pv; break; // the uncalibrated pH
        case WVB600Type: value = pv; break;
        default: value = pv * 10.0f; break;
        }
    }
    if (RawNoise > 0)
        value += RawNoise * std::uniform_real_distribution<float>(-1.0f, 1.0f)(Random);
    return value;
}

THartSimPersonality HartSimWvxxxxPersonality()
{
    THartSimPersonality row;
    row.Name = QStringLiteral("wvxxxx");
    row.Defaults = [](THartSimDevice &d) {
        d.ManufacturerID = 151;
        d.DeviceType = THartSimWvxxxxState::WVR600Type;
        THartSimVariable pv;
        pv.Unit = PHUnit;
        pv.Value = 7.0f;
        pv.UpperLimit = 14.0f;
        d.Variables = {pv};
        d.RangeUnit = PHUnit;
        d.LowerRange = 0.0f;
        d.UpperRange = 14.0f;
        THartSimMaker maker;
        maker.StatusBits = 0;
        // The settings the programming windows show, the sensor information (P64 the
        // temperature now, P65 and P66 its maximum and minimum, P70 the calibrations,
        // run times in hours, slopes and offsets) and the versions (P97 software, P98
        // hardware code: relay fitted).
        maker.SetParameters({{0, P(0)},          {1, P(0)},         {2, P(0)},          {6, P(0)},
                             {7, P(25.0, 32)},   {8, P(4.0, 39)},   {10, P(0.0)},       {11, P(14.0)},
                             {12, P(0)},         {13, P(0)},        {14, P(5.0)},       {15, P(7.0)},
                             {16, P(0)},         {20, P(1)},        {22, P(760.0)},     {23, P(0.0)},
                             {64, P(25.0, 32)},  {65, P(31.6, 32)}, {66, P(8.4, 32)},   {67, P(0)},
                             {68, P(0)},         {69, P(0)},        {70, P(3)},         {71, P(8760, 52)},
                             {72, P(1460, 52)},  {73, P(0)},        {74, P(98.6, 57)},  {75, P(-3.2, 36)},
                             {76, P(99.1, 57)},  {77, P(1.5, 36)},  {96, P(1234)},      {97, P(1203)},
                             {98, P(1310)}});
        d.Maker = maker;
        d.PersonalityState = THartSimWvxxxxState{};
    };
    row.ReadState = ReadState;
    row.Commands = {{3, Cmd3},     {128, Cmd128}, {129, Cmd129}, {131, Cmd131}, {142, Cmd142},
                    {143, Cmd143}, {150, Cmd150}, {151, Cmd151}, {152, Cmd152}, {153, Cmd153}, {240, Cmd240}};
    return row;
}
