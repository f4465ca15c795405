#include "HartSimK700.h"

#include "HARTOstTypes.h"
#include "HartSimCommands.h"
#include "HartSimObjectReader.h"
#include "HartSimOut.h"

#include <QDateTime>
#include <cmath>

using namespace hartsim;

namespace {

constexpr uint8_t K700ParSimMode = 84;
constexpr uint8_t K700ParSimCycle = 85;
constexpr uint8_t K700ParSimLower = 86;
constexpr uint8_t K700ParSimUpper = 87;
constexpr uint8_t K700ParSimExtra = 88;
constexpr uint8_t K700ParFixedCurrent = 8;
constexpr uint8_t K700ParCurrentMode = 12;
constexpr uint8_t K700ParP01 = 1;
constexpr uint8_t K700ParP76 = 76;
constexpr uint16_t K700StatusSimulation = 0x0020;
constexpr int K700TestBlockBytes = 38;

enum class TK700Model { KR700, KV700, Kx700Pro };

double K700Param(const THartSimDevice &d, uint8_t aNumber)
{
    const auto it = d.Maker->Parameters.find(aNumber);
    return it == d.Maker->Parameters.end() ? 0.0 : it->second.Value;
}

void K700SetParam(THartSimDevice &d, uint8_t aNumber, double aValue)
{
    d.Maker->Parameters[aNumber].Value = aValue;
}

THartSimK700State &K700State(THartSimDevice &d)
{
    if (!d.State<THartSimK700State>())
        d.PersonalityState = THartSimK700State{};
    return *d.State<THartSimK700State>();
}

uint16_t K700StatusWord(const THartSimDevice &d)
{
    const uint16_t word = d.Maker ? d.Maker->StatusWord() : 0;
    return K700Param(d, K700ParSimMode) != 0 ? uint16_t(word | K700StatusSimulation) : word;
}

THartSimOut K700ES(const THartSimDevice &d)
{
    THartSimOut out;
    out.U16(d.Maker->ErrorWord).U16(d.MakerStatusWord());
    return out;
}

// The PV by the simulation mode: the lower value in mode 2, a triangle between the
// trip points over the cycle time in mode 1; the device's own value otherwise.
void K700FollowSimulation(THartSimDevice &d)
{
    const double mode = K700Param(d, K700ParSimMode);
    const float lower = float(K700Param(d, K700ParSimLower));
    const float upper = float(K700Param(d, K700ParSimUpper));
    if (mode == 2) {
        d.PV().Value = lower;
    } else if (mode == 1) {
        const double cycle = K700Param(d, K700ParSimCycle);
        const double elapsed = (QDateTime::currentMSecsSinceEpoch() - K700State(d).SimulationStartMs) / 1000.0;
        const double phase = cycle > 0 ? std::fmod(elapsed, cycle) / cycle : 0.0; // 0..1
        const double up = phase < 0.5 ? phase * 2 : (1 - phase) * 2;
        d.PV().Value = float(lower + (upper - lower) * up);
    }
}

// A totaliser as its 32-bit whole part and its fraction in millionths.
void K700Totaliser(THartSimOut &out, double aValue)
{
    const double whole = std::floor(std::max(0.0, aValue));
    out.U32(uint32_t(std::min(whole, 4294967295.0)));
    out.U32(uint32_t(std::lround((std::max(0.0, aValue) - whole) * 1e6)));
}

THartSimReply K700Cmd141(THartSimDevice &d, const THARTFrame &)
{
    K700FollowSimulation(d);
    THartSimK700State &s = K700State(d);
    const THartSimMaker &m = *d.Maker;
    const THartSimVariable &pv = d.PV();
    const float level = std::isnan(m.Level) ? pv.Value : m.Level;
    const float upper = d.UpperRange;
    THartSimOut out = K700ES(d);
    out.U16(s.Warnings);
    out.U8(pv.Unit).F(pv.Value);
    out.U8(pv.Unit).F(pv.Value); // base value
    out.U8(m.LevelUnit).F(level).F(std::max(0.0f, upper - level));
    out.U8(m.TotalizerUnit);
    K700Totaliser(out, s.Tot1);
    K700Totaliser(out, s.Tot2);
    out.U8(32).F(s.SensorTemperature);
    out.F(d.LoopCurrent());
    const float percent = std::clamp(d.PercentOfRange(), 0.0f, 100.0f);
    out.U8(uint8_t(percent)).U8(uint8_t(percent));
    out.F(float(K700Param(d, K700ParP76)));
    out.U8(uint8_t(K700Param(d, K700ParP01)));
    return THartSimReply::Ok(out.B);
}

THartSimReply K700Cmd137(THartSimDevice &d, const THARTFrame &)
{
    if (!d.Maker->InRemoteMode())
        return THartSimReply::Error(rcAccessRestricted);
    K700State(d).Tot1 = 0;
    return THartSimReply::Ok(K700ES(d).B);
}

THartSimReply K700Cmd148(THartSimDevice &d, const THARTFrame &)
{
    THartSimOut out = K700ES(d);
    out.Bytes(QByteArray(K700TestBlockBytes - 4, 0));
    return THartSimReply::Ok(out.B);
}

THartSimReply K700Cmd180(THartSimDevice &d, const THARTFrame &r, int aRequestBytes)
{
    if (r.Data.size() < aRequestBytes)
        return THartSimReply::Error(rcTooFewData);
    if (!d.Maker->InRemoteMode())
        return THartSimReply::Error(rcAccessRestricted);
    const auto *p = reinterpret_cast<const uint8_t *>(r.Data.constData());
    const double before = K700Param(d, K700ParSimMode);
    K700SetParam(d, K700ParSimMode, Swap(p));
    K700SetParam(d, K700ParSimCycle, Swap(p + 2));
    K700SetParam(d, K700ParSimLower, SwapFloat(p + 4));
    K700SetParam(d, K700ParSimUpper, SwapFloat(p + 8));
    if (aRequestBytes >= 14)
        K700SetParam(d, K700ParSimExtra, Swap(p + 12));
    if (K700Param(d, K700ParSimMode) != before)
        K700State(d).SimulationStartMs = QDateTime::currentMSecsSinceEpoch();
    THartSimOut out = K700ES(d);
    out.U16(uint16_t(K700Param(d, K700ParSimMode))).U16(uint16_t(K700Param(d, K700ParSimCycle)));
    out.F(float(K700Param(d, K700ParSimLower))).F(float(K700Param(d, K700ParSimUpper)));
    out.U16(uint16_t(K700Param(d, K700ParSimExtra)));
    THartSimReply reply = THartSimReply::Ok(out.B);
    reply.ConfigChanged = true;
    return reply;
}

THartSimReply K700Cmd182(THartSimDevice &d, const THARTFrame &r)
{
    if (r.Data.isEmpty())
        return THartSimReply::Error(rcTooFewData);
    K700State(d).TestSignalMode = uint8_t(r.Data[0]);
    return THartSimReply::Ok(K700ES(d).B);
}

THartSimReply K700Cmd183(THartSimDevice &d, const THARTFrame &r)
{
    if (r.Data.isEmpty())
        return THartSimReply::Error(rcTooFewData);
    if (!d.Maker->InCalibrationMode())
        return THartSimReply::Error(rcAccessRestricted);
    K700State(d).RelayState = uint8_t(r.Data[0]);
    return THartSimReply::Ok(K700ES(d).B);
}

// The maker's parameter write, then the loop current that P12 fixes at P8 mA.
THartSimReply K700Cmd132(THartSimDevice &d, const THARTFrame &r)
{
    THartSimReply reply;
    HartSimMakerAnswer(d, r, reply);
    if (reply.ResponseCode == 0 && !r.Data.isEmpty() && uint8_t(r.Data[0]) == K700ParCurrentMode) {
        const double mode = K700Param(d, K700ParCurrentMode);
        if (mode == 10)
            d.FixedCurrent = float(K700Param(d, K700ParFixedCurrent));
        else if (mode == 0)
            d.FixedCurrent = 0;
    }
    return reply;
}

// Commands 128 and 129 of the maker with the PV following the simulation.
THartSimReply K700MakerWithSimulation(THartSimDevice &d, const THARTFrame &r)
{
    K700FollowSimulation(d);
    THartSimReply reply;
    HartSimMakerAnswer(d, r, reply);
    return reply;
}

void K700ReadState(TObjectReader &r, THartSimDevice &d)
{
    THartSimK700State s = d.State<THartSimK700State>() ? *d.State<THartSimK700State>() : THartSimK700State{};
    float tot1 = float(s.Tot1);
    float tot2 = float(s.Tot2);
    r.Float(QStringLiteral("tot1"), tot1);
    r.Float(QStringLiteral("tot2"), tot2);
    r.Int(QStringLiteral("warnings"), s.Warnings, 0, 0xFFFF);
    r.Int(QStringLiteral("relayState"), s.RelayState, 0, 255);
    r.Int(QStringLiteral("testSignalMode"), s.TestSignalMode, 0, 255);
    r.Float(QStringLiteral("sensorTemperature"), s.SensorTemperature);
    if (!(tot1 >= 0) || !(tot2 >= 0))
        r.Fail(QStringLiteral("tot1"), QStringLiteral("totalisers are not negative numbers"));
    if (r.Failed())
        return;
    s.Tot1 = tot1;
    s.Tot2 = tot2;
    d.PersonalityState = s;
}

THartSimPersonality K700Personality(const QString &aName, TK700Model aModel)
{
    THartSimPersonality row;
    row.Name = aName;
    row.Defaults = [aModel](THartSimDevice &d) {
        d.HARTRevision = 7;
        d.ManufacturerID = 151;
        d.DeviceType = aModel == TK700Model::KV700 ? 0x970E : 0x970D;
        d.SoftwareRevision = aModel == TK700Model::Kx700Pro ? 2 : 1;
        d.Variables = {THartSimVariable{0, 45, 2.0f}};
        d.UpperRange = 10.0f;
        THartSimMaker maker;
        const auto attr2 = [](double v, uint8_t unit = 0) { return THartSimMakerParam{v, unit, 2}; };
        std::map<uint8_t, THartSimMakerParam> p{
            {1, attr2(1)},          {3, attr2(0)},          {4, attr2(10, 45)},    {5, attr2(0.3, 45)},
            {6, attr2(9.5, 45)},    {7, attr2(20, 32)},     {8, attr2(4, 39)},     {10, attr2(0, 45)},
            {11, attr2(10, 45)},    {12, attr2(0)},         {31, attr2(343.2, 21)}, {34, attr2(20)},
            {39, attr2(0)},         {64, attr2(21.5, 32)},  {67, attr2(10)},       {68, attr2(1000)},
            {70, attr2(3)},         {71, attr2(1)},         {72, attr2(42, 0)},    {73, attr2(120)},
            {74, attr2(18)},        {75, attr2(0.3, 45)},   {76, attr2(0)},        {77, attr2(0)},
            {82, attr2(1)},         {84, attr2(0)},         {85, attr2(30)},       {86, attr2(1)},
            {87, attr2(5)},         {88, attr2(0)},         {95, attr2(1203)},     {98, attr2(2)},
        };
        switch (aModel) {
        case TK700Model::KR700: p[96] = attr2(130); break;
        case TK700Model::KV700: p[96] = THartSimMakerParam{double(0x00011302), 0, hartost::attrUInt32}; break;
        case TK700Model::Kx700Pro: p[96] = attr2(208); break;
        }
        maker.SetParameters(p);
        d.Maker = maker;
        d.PersonalityState = THartSimK700State{};
    };
    row.ReadState = K700ReadState;
    const int simulationBytes = aModel == TK700Model::Kx700Pro ? 14 : 12;
    row.Commands = {
        {128, K700MakerWithSimulation},
        {129, K700MakerWithSimulation},
        {132, K700Cmd132},
        {137, K700Cmd137},
        {141, K700Cmd141},
        {148, K700Cmd148},
        {180, [simulationBytes](THartSimDevice &d, const THARTFrame &r) { return K700Cmd180(d, r, simulationBytes); }},
        {182, K700Cmd182},
        {183, K700Cmd183},
    };
    row.StatusWord = K700StatusWord;
    return row;
}

} // namespace

THartSimPersonality HartSimKR700Personality()
{
    return K700Personality(QStringLiteral("kr700"), TK700Model::KR700);
}

THartSimPersonality HartSimKV700Personality()
{
    return K700Personality(QStringLiteral("kv700"), TK700Model::KV700);
}

THartSimPersonality HartSimKx700ProPersonality()
{
    return K700Personality(QStringLiteral("kx700pro"), TK700Model::Kx700Pro);
}
