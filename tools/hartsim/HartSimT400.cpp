/*
 * Builds the "t400" personality: defaults, a state reader, a status word and a table of command
 * handlers. Commands that the kx700pro row already knows how to answer are wrapped, so its handler
 * finds its own THartSimK700State in PersonalityState during the call, and the result is folded
 * back into Echo700 afterwards. The other handlers work on THartSimT400State and on d.Maker, which
 * Defaults has to set up before a command runs. Replies built here start with the error word and
 * the status word. Writes and resets check the whole request before they change the device.
 */
#include "HartSimT400.h"

#include "HARTOstTypes.h"
#include "HartSimCommands.h"
#include "HartSimObjectReader.h"
#include "HartSimOut.h"

#include <algorithm>
#include <cmath>

using namespace hartsim;

namespace {

constexpr uint16_t T400StatusDiagMode = 0x0800;
constexpr uint8_t T400RemoteFactoryCal = 85;
constexpr uint8_t T400RemoteDiag = 170;
constexpr uint8_t T400ParSimMode = 84;
constexpr uint8_t T400ParP01 = 1;
constexpr uint8_t T400ParP02 = 2;
constexpr uint8_t T400ParP30 = 30;
constexpr uint8_t T400ParP72 = 72;
constexpr uint8_t T400ParP76 = 76;
constexpr uint8_t UnitLitre = 41;
constexpr int EchoPairSelectedPeak = 6; // data offset of the header's selected peak

// Puts a default state in place when the device holds none of this type. Take the reference after
// a call to OnEcho700, not before, because that call replaces PersonalityState.
THartSimT400State &T400State(THartSimDevice &d)
{
    if (!d.State<THartSimT400State>())
        d.PersonalityState = THartSimT400State{};
    return *d.State<THartSimT400State>();
}

// A parameter that is absent reads as 0, so a caller that has to tell absent from zero must look
// in the table itself, as LengthDigit does.
double T400Param(const THartSimDevice &d, uint8_t aNumber)
{
    const auto it = d.Maker->Parameters.find(aNumber);
    return it == d.Maker->Parameters.end() ? 0.0 : it->second.Value;
}

// Runs a handler of the kx700pro personality on the 700-series part of the T400's
// state: the part is its state for the call, then goes back into the T400's.
THartSimReply OnEcho700(const THartSimCommandHandler &aHandler, THartSimDevice &d, const THARTFrame &r)
{
    // While the wrapped handler runs, PersonalityState holds the 700-series part. Code reached
    // from it must not call T400State, which would put a fresh default state in its place;
    // T400StatusWord reads the maker data only for that reason to hold.
    return HartSimOnStatePart(aHandler, d, r, T400State, &THartSimT400State::Echo700);
}

THartSimCommandHandler Echo700Handler(const THartSimPersonality &aKx700Pro, uint16_t aCommand)
{
    // at() throws when the kx700pro has no such command, so a gap shows while the personality is
    // being built and not when a request arrives.
    const THartSimCommandHandler handler = aKx700Pro.Commands.at(aCommand);
    // The handler is captured by value because it outlives the kx700pro row it was taken from.
    return [handler](THartSimDevice &d, const THARTFrame &r) { return OnEcho700(handler, d, r); };
}

// The length unit is digit B of P0 (m, cm, mm): the device keeps its lengths in it, so a
// new unit converts every stored length, as the device gives them in the new unit.
constexpr uint8_t T400ParP00 = 0;
constexpr uint8_t LengthUnits[] = {45, 48, 49}; // m, cm, mm, by the digit
// The result 0 marks a unit that is not one of the three lengths; T400Cmd132 leaves such
// parameters alone.
double MetresPer(uint8_t aUnit)
{
    switch (aUnit) {
    case 45: return 1;
    case 48: return 0.01;
    case 49: return 0.001;
    default: return 0;
    }
}
// Takes the tens digit of P0: 123 gives 12 after the division and floor, then 2, which is mm. The
// result is -1 when P0 is absent, negative or NaN.
int LengthDigit(const THartSimDevice &d)
{
    // Without this test an absent P0 would read as 0 and pass for metres.
    if (!d.Maker->Parameters.count(T400ParP00))
        return -1;
    const double p0 = T400Param(d, T400ParP00);
    return p0 >= 0 ? int(std::fmod(std::floor(p0 / 10), 10)) : -1;
}

// Compares the length digit before and after the kx700pro's write, and converts the stored lengths
// only when the write moved it to another known unit.
THartSimReply T400Cmd132(const THartSimCommandHandler &aWrite, THartSimDevice &d, const THARTFrame &r)
{
    // Has to be read before aWrite runs, since the write replaces P0.
    const int before = LengthDigit(d);
    THartSimReply reply = aWrite(d, r);
    if (reply.ResponseCode != 0 || r.Data.isEmpty() || uint8_t(r.Data[0]) != T400ParP00)
        return reply;
    const int after = LengthDigit(d);
    // Digits 3 to 9 have no entry in LengthUnits; the write then stands, but the stored lengths
    // keep their units.
    if (after == before || after < 0 || after >= int(std::size(LengthUnits)))
        return reply;
    const uint8_t unit = LengthUnits[after];
    // Each parameter converts from its own unit, so a table with mixed units ends up uniform. With
    // a change to cm, 2.5 in unit 45 becomes 2.5 * 1 / 0.01 = 250 in unit 48, while a parameter
    // already in cm is skipped and not scaled twice.
    for (auto &[number, p] : d.Maker->Parameters)
        if (const double from = MetresPer(p.Unit); from > 0 && p.Unit != unit) {
            p.Value = p.Value * from / MetresPer(unit);
            p.Unit = unit;
        }
    return reply;
}

uint16_t T400StatusWord(const THartSimDevice &d)
{
    if (!d.Maker)
        return 0;
    const THartSimMaker &m = *d.Maker;
    // The calibration and diagnosis bits are dropped from the stored word because RemoteMode alone
    // decides them below. The other bits pass through, so a remote, password or simulation bit set
    // in StatusBits stays set even when its own condition is false.
    uint16_t s = uint16_t(m.StatusBits & ~(hartost::stCalibrationMode | T400StatusDiagMode));
    if (m.InRemoteMode())
        s |= hartost::stRemoteMode;
    if (m.Password != 0)
        s |= hartost::stUserPassword;
    if (m.RemoteMode == T400RemoteFactoryCal)
        s |= hartost::stCalibrationMode;
    if (m.RemoteMode == T400RemoteDiag)
        s |= T400StatusDiagMode;
    if (T400Param(d, T400ParSimMode) != 0)
        s |= hartost::stSimulation;
    return s;
}

// Starts a reply with the error word and the status word; the callers append their fields to the
// returned object.
THartSimOut T400ES(const THartSimDevice &d)
{
    THartSimOut out;
    out.U16(d.Maker->ErrorWord).U16(d.MakerStatusWord());
    return out;
}

// Converts litres to whole millilitres, so 12.5 gives 12500. Negative values and NaN give 0, as
// std::max keeps its first argument when the comparison fails.
uint64_t Millilitres(double aLitres)
{
    const double ml = std::max(0.0, aLitres) * 1000.0;
    // The constant rounds to 2^64 as a double. Values from there on saturate, because casting them
    // to uint64_t would be undefined.
    return ml >= 18446744073709551615.0 ? UINT64_MAX : uint64_t(ml);
}

// The extended variables record, cut to the form the state gives. The kx700pro's
// record runs first for its PV, which follows a running simulation.
THartSimReply T400Cmd141(const THartSimCommandHandler &aKx700ProRecord, THartSimDevice &d, const THARTFrame &r)
{
    // The reply is dropped; only what the handler does to the device counts. It must come before
    // T400State and PV are read, or they would show the state before this poll.
    OnEcho700(aKx700ProRecord, d, r);
    const THartSimT400State &s = T400State(d);
    const THartSimMaker &m = *d.Maker;
    const THartSimVariable &pv = d.PV();
    // A NaN level means that none was set, and the PV stands in for it.
    const float level = std::isnan(m.Level) ? pv.Value : m.Level;
    THartSimOut out = T400ES(d);
    out.U16(s.Echo700.Warnings);
    out.U8(pv.Unit).F(pv.Value);
    out.U8(m.LevelUnit).F(level); // SV: the level
    out.U8(m.LevelUnit).F(level).F(std::max(0.0f, d.UpperRange - level));
    out.U8(UnitLitre).U64(Millilitres(s.Echo700.Tot1)).U64(Millilitres(s.Echo700.Tot2));
    out.U8(32).F(s.Echo700.SensorTemperature);
    out.F(d.LoopCurrent());
    // The clamp keeps the cast to a byte in range. The cast cuts the fraction off, so 49.9 is sent
    // as 49.
    const float percent = std::clamp(d.PercentOfRange(), 0.0f, 100.0f);
    out.U8(uint8_t(percent)).U8(uint8_t(percent));
    out.U32(uint32_t(std::max(0.0, T400Param(d, T400ParP01))));
    out.F(float(T400Param(d, T400ParP72))).F(float(T400Param(d, T400ParP76)));
    out.U8(m.LevelUnit).F(s.LevelChangeSpeed);
    // Sends the last decimal digit of P02: 13 gives 3.
    out.U8(uint8_t(std::max(0.0, T400Param(d, T400ParP02))) % 10);
    out.U32(uint32_t(std::max(0.0, T400Param(d, T400ParP30))));
    out.U8(m.LevelUnit).F(s.TV).U8(m.TotalizerUnit).F(s.QV);
    out.U16(s.Counter).F(s.MinTemperature).F(s.MaxTemperature);
    // The record is built in full and then cut, so the order of the fields above decides what each
    // form holds. 57 bytes end after P01, 85 end after QV, and the counter with the two
    // temperature limits fills the last 10 up to 95. A field inserted earlier would shift these
    // borders.
    return THartSimReply::Ok(out.B.left(s.Record141));
}

// Command 48: the device's additional status with the warning word in bytes 4 and 5.
THartSimReply T400Cmd48(THartSimDevice &d, const THARTFrame &r)
{
    QByteArray bytes = d.AdditionalStatusBytes();
    // Makes sure that bytes 4 and 5 exist before they are written; shorter status bytes are filled
    // up with zeros.
    if (bytes.size() < 6)
        bytes.append(QByteArray(6 - bytes.size(), 0));
    const uint16_t warnings = T400State(d).Echo700.Warnings;
    bytes[4] = char(warnings >> 8);
    bytes[5] = char(warnings & 0xFF);
    // Stored on the device before the standard handler is called, which gets only the device and
    // the request. The warning bytes therefore stay in AdditionalStatus after the reply.
    d.AdditionalStatus = bytes;
    return FindHartSimStdCommand(48)->Handler(d, r);
}

// Command 170: the basic table with the T400's feature sub codes; the other tables as
// the kx700pro answers them.
THartSimCommandHandler T400Cmd170(const THartSimPersonality &aKx700Pro)
{
    const THartSimCommandHandler strings = Echo700Handler(aKx700Pro, 170);
    return [strings](THartSimDevice &d, const THARTFrame &r) {
        // A request without a table number goes to the kx700pro handler too.
        if (r.Data.isEmpty() || uint8_t(r.Data[0]) != 0)
            return strings(d, r);
        const THartSimT400State &s = T400State(d);
        // Clamps before the cast, so a negative value gives 0 and one above 65535 gives 65535. An
        // absent parameter is sent as 0.
        const auto p16 = [&d](uint8_t n) { return uint16_t(std::clamp(T400Param(d, n), 0.0, 65535.0)); };
        THartSimOut out = T400ES(d);
        out.U8(0).U16(p16(94)).U16(p16(95)).U16(p16(96)).U16(p16(98)).U8(uint8_t(p16(19))).U16(p16(18));
        out.U16(s.HWFeatureSubCode).U16(s.FWFeatureSubCode);
        return THartSimReply::Ok(out.B);
    };
}

// Command 136: the maker's echo list pair; the header may report selected peak 255.
THartSimReply T400Cmd136(THartSimDevice &d, const THARTFrame &r)
{
    THartSimReply reply;
    HartSimMakerAnswer(d, r, reply);
    const bool header = !r.Data.isEmpty() && uint8_t(r.Data[0]) == 0;
    // The size test keeps a short reply, such as a refusal without data, from being written past
    // its end.
    if (header && T400State(d).HeaderSelectedPeak255 && reply.Data.size() > EchoPairSelectedPeak)
        reply.Data[EchoPairSelectedPeak] = char(0xFF);
    return reply;
}

// --- page tables, coarse constants and the threshold resets ---

constexpr uint8_t T400ThermicTable = 10;
constexpr uint8_t T400VoltageTable = 11;
constexpr uint8_t T400DescriptorTable = 12;
constexpr int T400HistogramPageBytes = 30; // after the error and status words, table and page
constexpr uint8_t T400ResetUserFromCal = 10;
constexpr uint8_t T400ResetThresholdsToDefaults = 11;
constexpr uint8_t T400ResetFull = 85;

// Command 144: tables 10, 11 and 12 here, the others the maker device's.
THartSimReply T400Cmd144(THartSimDevice &d, const THARTFrame &r)
{
    // A request of fewer than two bytes counts as table 0 and goes to the maker's answer, so the
    // page byte read below is there.
    const uint8_t table = r.Data.size() >= 2 ? uint8_t(r.Data[0]) : 0;
    if (table != T400ThermicTable && table != T400VoltageTable && table != T400DescriptorTable) {
        THartSimReply reply;
        HartSimMakerAnswer(d, r, reply);
        return reply;
    }
    const uint8_t page = uint8_t(r.Data[1]);
    THartSimOut out = T400ES(d);
    out.U8(table).U8(page);
    if (table != T400DescriptorTable) {
        // Fills the page with a running count that continues from page to page, which lets a
        // reader check the page order. Page 1 runs from 30 to 59; the byte wraps at 256, so page 9
        // starts at 270 - 256 = 14.
        for (int i = 0; i < T400HistogramPageBytes; ++i)
            out.U8(uint8_t(page * T400HistogramPageBytes + i));
        return THartSimReply::Ok(out.B);
    }
    if (page != 0)
        return THartSimReply::Error(rcInvalidSelection);
    const THartSimT400State &s = T400State(d);
    out.U8(s.DistanceUnit).Bytes(Kx700ProSetBody(s.Echo700.UserSet));
    return THartSimReply::Ok(out.B);
}

// Command 145: page 0 of table 12 into the user set, in remote mode.
THartSimReply T400Cmd145(THartSimDevice &d, const THARTFrame &r)
{
    if (r.Data.size() < 2)
        return THartSimReply::Error(rcTooFewData);
    const uint8_t table = uint8_t(r.Data[0]);
    const uint8_t page = uint8_t(r.Data[1]);
    if (table != T400DescriptorTable || page != 0)
        return THartSimReply::Error(rcInvalidSelection);
    if (!d.Maker->InRemoteMode())
        return THartSimReply::Error(rcAccessRestricted);
    THartSimT400State &s = T400State(d);
    const QByteArray body = r.Data.mid(2);
    // The body is decoded into a copy, so a refused one leaves the stored user set as it was.
    THartSimK700ThresholdSet set = s.Echo700.UserSet;
    if (body.size() < 95 || !Kx700ProTakeSetBody(body, set))
        return THartSimReply::Error(rcTooFewData);
    s.DistanceUnit = uint8_t(body[0]);
    s.Echo700.UserSet = set;
    THartSimReply reply = THartSimReply::Ok(T400ES(d).U8(table).U8(page).B);
    reply.ConfigChanged = true;
    return reply;
}

// Command 202: the coarse distance constants.
THartSimReply T400Cmd202(THartSimDevice &d, const THARTFrame &)
{
    const THartSimT400State &s = T400State(d);
    THartSimOut out = T400ES(d);
    out.F(s.CoarseTxRise).F(s.CoarseUnitLength1).F(s.CoarseUnitLength2).F(s.CoarseDistanceOffset);
    out.U32(s.DisplayMultiplier);
    return THartSimReply::Ok(out.B);
}

// Command 191: the threshold resets here, the maker's own modes there.
THartSimReply T400Cmd191(THartSimDevice &d, const THARTFrame &r)
{
    const uint8_t mode = r.Data.isEmpty() ? 0 : uint8_t(r.Data[0]);
    if (mode != T400ResetUserFromCal && mode != T400ResetThresholdsToDefaults && mode != T400ResetFull) {
        THartSimReply reply;
        HartSimMakerAnswer(d, r, reply);
        return reply;
    }
    THartSimMaker &m = *d.Maker;
    if (r.Data.size() < 3)
        return THartSimReply::Error(rcTooFewData);
    if (!m.InCalibrationMode())
        return THartSimReply::Error(rcAccessRestricted);
    // The guard word comes high byte first. It is tested last, and nothing has changed on the
    // device up to here.
    if (uint16_t((uint8_t(r.Data[1]) << 8) | uint8_t(r.Data[2])) != hartost::FactoryResetPassword)
        return THartSimReply::Error(rcAccessRestricted);
    THartSimK700State &echo = T400State(d).Echo700;
    m.LastFactoryResetMode = mode;
    if (mode == T400ResetUserFromCal) {
        echo.UserSet = echo.CalibrationSet;
    } else {
        // The user set is reset together with the calibration set, so a later mode 10 finds the
        // same values in both.
        echo.CalibrationSet = echo.FactorySet;
        echo.UserSet = echo.FactorySet;
        if (mode == T400ResetFull)
            m.Parameters = m.DefaultParameters;
    }
    // Built after the reset, so the status word follows the restored parameters, such as P84 for
    // the simulation bit.
    THartSimReply reply = THartSimReply::Ok(T400ES(d).U8(m.FactoryResetResult).B);
    reply.ConfigChanged = true;
    return reply;
}

void T400ReadState(TObjectReader &r, THartSimDevice &d, const THartSimPersonality &aKx700Pro)
{
    // The 700-series keys (tot1, tot2, warnings, relayState, testSignalMode,
    // sensorTemperature) as the kx700pro reads them.
    THartSimT400State s = HartSimReadStatePart(r, d, aKx700Pro, &THartSimT400State::Echo700);
    int record = s.Record141;
    r.Int(QStringLiteral("record141"), record, 57, 95);
    r.Int(QStringLiteral("fwFeatureSubCode"), s.FWFeatureSubCode, 0, 0xFFFF);
    r.Int(QStringLiteral("hwFeatureSubCode"), s.HWFeatureSubCode, 0, 0xFFFF);
    r.Float(QStringLiteral("tv"), s.TV);
    r.Float(QStringLiteral("qv"), s.QV);
    r.Float(QStringLiteral("levelChangeSpeed"), s.LevelChangeSpeed);
    r.Int(QStringLiteral("counter"), s.Counter, 0, 0xFFFF);
    r.Float(QStringLiteral("minTemperature"), s.MinTemperature);
    r.Float(QStringLiteral("maxTemperature"), s.MaxTemperature);
    r.Bool(QStringLiteral("headerSelectedPeak255"), s.HeaderSelectedPeak255);
    r.Float(QStringLiteral("coarseTxRise"), s.CoarseTxRise);
    r.Float(QStringLiteral("coarseUnitLength1"), s.CoarseUnitLength1);
    r.Float(QStringLiteral("coarseUnitLength2"), s.CoarseUnitLength2);
    r.Float(QStringLiteral("coarseDistanceOffset"), s.CoarseDistanceOffset);
    r.Int(QStringLiteral("displayMultiplier"), s.DisplayMultiplier, 0, 0xFFFF);
    r.Int(QStringLiteral("distanceUnit"), s.DistanceUnit, 0, 255);
    const std::pair<const char *, int> texts[] = {{"articleNumber", 0}, {"serialNumber", 1}, {"sensorSerialNumber", 3}};
    for (const auto &[key, slot] : texts) {
        QString text = QString::fromLatin1(s.Echo700.IDStrings[size_t(slot)]);
        r.Text(QString::fromLatin1(key), text, 16);
        s.Echo700.IDStrings[size_t(slot)] = text.toLatin1();
    }
    // The range check above still lets values such as 60 through, but the record has only three
    // valid lengths.
    if (record != 57 && record != 85 && record != 95)
        r.Fail(QStringLiteral("record141"), QStringLiteral("57, 85 or 95 was expected"));
    s.Record141 = record;
    d.PersonalityState = s;
}

} // namespace

THartSimPersonality HartSimT400Personality()
{
    const THartSimPersonality kx700pro = HartSimKx700ProPersonality();
    THartSimPersonality row;
    row.Name = QStringLiteral("t400");
    row.Defaults = [kx700pro](THartSimDevice &d) {
        // Runs first because the lines below change the maker data it sets up and override the
        // device type and some parameters.
        kx700pro.Defaults(d);
        d.DeviceType = 0x973C;
        d.SoftwareRevision = 1;
        d.Maker->TotalizerUnit = UnitLitre;
        // Edits a copy of the whole table and hands it back, so kx700pro parameters that are not
        // overridden here stay.
        std::map<uint8_t, THartSimMakerParam> p = d.Maker->Parameters;
        const auto attr2 = [](double v, uint8_t unit = 0) { return THartSimMakerParam{v, unit, 2}; };
        p[2] = attr2(3);
        p[30] = attr2(0);
        p[38] = attr2(4223);    // the relay's error mask: bits 0 to 6 and 12
        p[69] = attr2(140);
        p[79] = attr2(12);
        p[94] = attr2(1310);    // radar controller 3.10
        p[95] = attr2(1020);    // co-processors 1.0 and 2.0
        p[96] = attr2(2315);    // main controller 3.15, above the feature flag gate 1.21
        d.Maker->SetParameters(p);
        THartSimT400State s;
        s.Echo700.IDStrings = {QByteArray("TR400-ART"), QByteArray("OS-000400"), QByteArray(), QByteArray("SN-400")};
        d.PersonalityState = s;
    };
    row.ReadState = [kx700pro](TObjectReader &r, THartSimDevice &d) { T400ReadState(r, d, kx700pro); };
    row.Commands = {
        {48, T400Cmd48},
        {128, Echo700Handler(kx700pro, 128)},
        {129, Echo700Handler(kx700pro, 128)}, // the 32-bit form only
        {132, [write = Echo700Handler(kx700pro, 132)](THartSimDevice &d, const THARTFrame &r) {
             return T400Cmd132(write, d, r);
         }},
        {136, T400Cmd136},
        {137, Echo700Handler(kx700pro, 137)},
        {141, [record = kx700pro.Commands.at(141)](THartSimDevice &d, const THARTFrame &r) {
             // The handler is passed in unwrapped, because T400Cmd141 swaps the state itself. A
             // second swap inside the first would find the part in place of the T400's state and
             // start from defaults.
             return T400Cmd141(record, d, r);
         }},
        {144, T400Cmd144},
        {145, T400Cmd145},
        {170, T400Cmd170(kx700pro)},
        {171, Echo700Handler(kx700pro, 171)},
        {180, Echo700Handler(kx700pro, 180)},
        {182, Echo700Handler(kx700pro, 182)},
        {183, Echo700Handler(kx700pro, 183)},
        {191, T400Cmd191},
        {202, T400Cmd202},
    };
    row.StatusWord = T400StatusWord;
    return row;
}
