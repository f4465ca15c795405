/*
 * Plays four related transmitters from one builder, K700Personality, which sets a model's defaults
 * and fills its command table. The handlers share two stores: the maker part with its numbered
 * parameters and mode, and a THartSimK700State with the totalisers, the running simulation, the
 * identification strings and the threshold sets. The totalisers of the state are the master copy
 * and are written into the maker part before it answers commands 129 and 131. Commands 129 and 141
 * bring the PV up to date with the simulation before they read it. The Kx700Pro and KMQ700 add
 * commands 138, 154, 170 and 171 and a 129 of their own.
 */
#include "HartSimK700.h"

#include "HARTOstTypes.h"
#include "HartSimCommands.h"
#include "HartSimDeviceSimulation.h"
#include "HartSimObjectReader.h"
#include "HartSimOut.h"

#include <QJsonArray>
#include <QtEndian>
#include <algorithm>
#include <utility>
#include <vector>
#include <bit>
#include <cmath>

using namespace hartsim;

namespace {

constexpr uint8_t K700ParSimMode = 84;
constexpr uint8_t K700ParFixedCurrent = 8;
constexpr uint8_t K700ParCurrentMode = 12;
constexpr uint8_t K700ParP01 = 1;
constexpr uint8_t K700ParP76 = 76;
constexpr uint8_t K700ParTOT1 = 77;
constexpr uint8_t K700ParTOT2 = 78;
constexpr uint16_t K700StatusSimulation = 0x0020;
// The length of the whole reply data of command 148, with the 4 bytes of the error and status
// words.
constexpr int K700TestBlockBytes = 38;

// The KMQ700 answers as the Kx700Pro does, with its own device type.
enum class TK700Model { KR700, KV700, Kx700Pro, KMQ700 };

bool K700HasKx700ProCommands(TK700Model aModel)
{
    return aModel == TK700Model::Kx700Pro || aModel == TK700Model::KMQ700;
}

// Command 180: 16-bit mode and cycle time; the reply carries the overall time P88,
// which the Kx700Pro's request sets.
THartSimSimulationLayout K700SimulationLayout(bool aOverallTimeInRequest)
{
    THartSimSimulationLayout layout;
    layout.OverallTimeParam = 88;
    layout.OverallTimeInRequest = aOverallTimeInRequest;
    return layout;
}
// The two layouts differ only in OverallTimeInRequest, that is, in whether the request of command
// 180 carries P88.
const THartSimSimulationLayout K700Simulation = K700SimulationLayout(false);
const THartSimSimulationLayout Kx700ProSimulation = K700SimulationLayout(true);

// A parameter the device does not hold reads as 0, so callers cannot tell it from one set to 0.
// The maker part must exist.
double K700Param(const THartSimDevice &d, uint8_t aNumber)
{
    const auto it = d.Maker->Parameters.find(aNumber);
    return it == d.Maker->Parameters.end() ? 0.0 : it->second.Value;
}

// Creates a default state when the device has none, so handlers need no check. The reference
// points into d.PersonalityState and does not outlive an assignment to it.
THartSimK700State &K700State(THartSimDevice &d)
{
    if (!d.State<THartSimK700State>())
        d.PersonalityState = THartSimK700State{};
    return *d.State<THartSimK700State>();
}

uint16_t K700StatusWord(const THartSimDevice &d)
{
    const uint16_t word = d.Maker ? d.Maker->StatusWord() : 0;
    // A P84 other than 0 adds the simulation bit to the maker's own word: 0x0001 becomes 0x0021.
    return K700Param(d, K700ParSimMode) != 0 ? uint16_t(word | K700StatusSimulation) : word;
}

// The 4 bytes that open the replies built here, high byte first through U16, unlike the
// little-endian body of a threshold set. Needs the maker part.
THartSimOut K700ES(const THartSimDevice &d)
{
    THartSimOut out;
    out.U16(d.Maker->ErrorWord).U16(d.MakerStatusWord());
    return out;
}

// The accessor handed to AddHartSimSimulatedPVHandlers, so that those handlers and command 180
// work on the same simulation. It does not return null, as K700State creates what is absent.
THartSimSimulationState *K700SimulationState(THartSimDevice &d)
{
    return &K700State(d).Simulation;
}

// The PV as the running simulation has it now.
void K700FollowSimulation(THartSimDevice &d)
{
    HartSimApplySimulation(d, K700Simulation, K700State(d).Simulation);
}

// A totaliser as its 32-bit whole part and its fraction in millionths.
void K700Totaliser(THartSimOut &out, double aValue)
{
    // Negative totals count as 0. For 1234.5 the words are 1234 and 500000; the whole part stops
    // at the 32-bit maximum, as a larger one would not fit the cast.
    const double whole = std::floor(std::max(0.0, aValue));
    out.U32(uint32_t(std::min(whole, 4294967295.0)));
    out.U32(uint32_t(std::lround((std::max(0.0, aValue) - whole) * 1e6)));
}

THartSimReply K700Cmd141(THartSimDevice &d, const THARTFrame &)
{
    // Must run before the PV, the loop current and the percentage are read below, or the record
    // would show values from before the last simulation step.
    K700FollowSimulation(d);
    THartSimK700State &s = K700State(d);
    const THartSimMaker &m = *d.Maker;
    const THartSimVariable &pv = d.PV();
    // A level of NaN stands for none given, and the PV takes its place.
    const float level = std::isnan(m.Level) ? pv.Value : m.Level;
    const float upper = d.UpperRange;
    THartSimOut out = K700ES(d);
    out.U16(s.Warnings);
    out.U8(pv.Unit).F(pv.Value);
    out.U8(pv.Unit).F(pv.Value); // base value
    // The level is followed by what is left up to the upper range value: with 10 and a level of 2
    // this is 8. A level above the range gives 0, not a negative distance.
    out.U8(m.LevelUnit).F(level).F(std::max(0.0f, upper - level));
    out.U8(m.TotalizerUnit);
    K700Totaliser(out, s.Tot1);
    K700Totaliser(out, s.Tot2);
    out.U8(32).F(s.SensorTemperature);
    out.F(d.LoopCurrent());
    // The clamp keeps the value within what the byte cast can take; the cast then drops the
    // fraction, so 99.9 is sent as 99. The same byte goes out twice.
    const float percent = std::clamp(d.PercentOfRange(), 0.0f, 100.0f);
    out.U8(uint8_t(percent)).U8(uint8_t(percent));
    out.F(float(K700Param(d, K700ParP76)));
    out.U8(uint8_t(K700Param(d, K700ParP01)));
    return THartSimReply::Ok(out.B);
}

THartSimReply K700Cmd137(THartSimDevice &d, const THARTFrame &)
{
    // Clearing TOT1 needs the remote mode but no access code, unlike command 138 for TOT2. Nothing
    // is changed when it is refused.
    if (!d.Maker->InRemoteMode())
        return THartSimReply::Error(rcAccessRestricted);
    // Only the state is cleared here; the maker's copies follow when command 129 or 131 next goes
    // through K700MakerAnswerWithTotalisers.
    K700State(d).Tot1 = 0;
    return THartSimReply::Ok(K700ES(d).B);
}

THartSimReply K700Cmd148(THartSimDevice &d, const THARTFrame &)
{
    THartSimOut out = K700ES(d);
    // 34 zero bytes after the 4 bytes of the two words make up the 38.
    out.Bytes(QByteArray(K700TestBlockBytes - 4, 0));
    return THartSimReply::Ok(out.B);
}

THartSimReply K700Cmd182(THartSimDevice &d, const THARTFrame &r)
{
    if (r.Data.isEmpty())
        return THartSimReply::Error(rcTooFewData);
    // Stored in any mode, unlike the relay state of command 183, which needs the calibration mode.
    K700State(d).TestSignalMode = uint8_t(r.Data[0]);
    return THartSimReply::Ok(K700ES(d).B);
}

THartSimReply K700Cmd183(THartSimDevice &d, const THARTFrame &r)
{
    // The length is checked before the mode, so an empty request gets "too few data" even outside
    // the calibration mode.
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
    // The maker's handler stores the new value first, so the P12 read below is the one just
    // written; a refused write leaves the loop current alone.
    HartSimMakerAnswer(d, r, reply);
    if (reply.ResponseCode == 0 && !r.Data.isEmpty() && uint8_t(r.Data[0]) == K700ParCurrentMode) {
        // 10 takes the current from P8, 4 by default, and 0 clears the fixed current; other modes
        // leave it as it was. Only a write to P12 gets here, so P8 has to be set before P12 for
        // its value to be used.
        const double mode = K700Param(d, K700ParCurrentMode);
        if (mode == 10)
            d.FixedCurrent = float(K700Param(d, K700ParFixedCurrent));
        else if (mode == 0)
            d.FixedCurrent = 0;
    }
    return reply;
}

// The device counts one pair of totalisers: the maker's command 129 and its parameters
// P77 and P78 carry the same values as command 141.
THartSimReply K700MakerAnswerWithTotalisers(THartSimDevice &d, const THARTFrame &r)
{
    const THartSimK700State &s = K700State(d);
    THartSimMaker &m = *d.Maker;
    // The copies are made before the maker answers, so its reply already carries the present
    // totals. They go one way: a value the maker's side holds for a totaliser is overwritten at
    // the next call.
    m.Totalizer1 = float(s.Tot1);
    m.Totalizer2 = float(s.Tot2);
    // Updates a parameter only where the device holds it and creates none. The defaults hold P77
    // but not P78, so TOT2 shows up as a parameter only when P78 has been added.
    for (const auto &[number, value] : {std::pair{K700ParTOT1, s.Tot1}, std::pair{K700ParTOT2, s.Tot2}})
        if (const auto it = m.Parameters.find(number); it != m.Parameters.end())
            it->second.Value = value;
    // The reply to give if the maker's handler does not set one.
    THartSimReply reply = THartSimReply::Error(rcNotImplemented);
    HartSimMakerAnswer(d, r, reply);
    return reply;
}

// Command 129 with sub-command 1: the totalisers as unsigned 64-bit counts.
THartSimReply Kx700ProCmd129(THartSimDevice &d, const THARTFrame &r)
{
    K700FollowSimulation(d);
    // An empty request or another sub-command gets the answer the KR700 and KV700 give.
    if (r.Data.isEmpty() || uint8_t(r.Data[0]) != 1)
        return K700MakerAnswerWithTotalisers(d, r);
    const THartSimK700State &s = K700State(d);
    const THartSimMaker &m = *d.Maker;
    const THartSimVariable &pv = d.PV();
    THartSimOut out = K700ES(d);
    out.U8(pv.Unit).F(pv.Value);
    out.U8(m.LevelUnit).F(std::isnan(m.Level) ? pv.Value : m.Level);
    // Whole units only: 1234.5 is sent as 1234. The lower bound of 0 is needed because converting
    // a negative double to an unsigned type is undefined.
    out.U8(m.TotalizerUnit).U64(uint64_t(std::max(0.0, s.Tot1))).U64(uint64_t(std::max(0.0, s.Tot2)));
    return THartSimReply::Ok(out.B);
}

// Command 138: access code, function (0 clear, 85 set), the new TOT2 in litres.
THartSimReply Kx700ProCmd138(THartSimDevice &d, const THARTFrame &r)
{
    // Two bytes of access code, one of function and eight of value. The value must be there for
    // function 0 too, though it is then not used.
    if (r.Data.size() < 11)
        return THartSimReply::Error(rcTooFewData);
    const auto *p = reinterpret_cast<const uint8_t *>(r.Data.constData());
    // A wrong mode and a wrong code get the same response code, so the reply does not tell which
    // of them failed.
    if (!d.Maker->InRemoteMode() || Swap(p) != hartost::FactoryResetPassword)
        return THartSimReply::Error(rcAccessRestricted);
    const uint8_t function = p[2];
    if (function == 0)
        K700State(d).Tot2 = 0;
    else if (function == 85)
        K700State(d).Tot2 = double(SwapUInt64(p + 3));
    else
        return THartSimReply::Error(rcInvalidSelection);
    return THartSimReply::Ok(K700ES(d).B);
}

QByteArray Kx700ProIDString(const QByteArray &aText)
{
    // Cut to 16 first, so the fill length is never negative; shorter text is filled with zero
    // bytes, as command 171 expects when it looks for the end.
    QByteArray b = aText.left(16);
    b.append(QByteArray(16 - b.size(), 0));
    return b;
}

// The tables of a command 170 mask, after the error and status words and the mask.
QByteArray Kx700ProIDTables(THartSimDevice &d, uint8_t aMask)
{
    const THartSimK700State &s = K700State(d);
    // Parameters the device lacks are sent as 0, as K700Param gives 0 for them; P94 is such a one
    // with the defaults.
    const auto p16 = [&d](uint8_t n) { return uint16_t(K700Param(d, n)); };
    switch (aMask) {
    case 0:
        // 15 bytes: seven 16-bit words and the single byte after P98.
        return THartSimOut().U16(p16(94)).U16(p16(95)).U16(p16(96)).U16(p16(98)).U8(0).U16(p16(18)).U16(0).U16(s.FWFeatureSubCode).B;
    case 1: return Kx700ProIDString(s.IDStrings[0]);
    case 2: return Kx700ProIDString(s.IDStrings[1]);
    case 4: return Kx700ProIDString(s.IDStrings[2]);
    case 8: return Kx700ProIDString(s.IDStrings[3]);
    // 15 is the sum of the masks 1, 2, 4 and 8: the strings follow one another, each filled to 16
    // bytes, in the order of their masks.
    case 15: {
        QByteArray all;
        for (const QByteArray &text : s.IDStrings)
            all += Kx700ProIDString(text);
        return all;
    }
    case 240: return s.VersionTable;
    case 250: return s.FlashID;
    default: return QByteArray();
    }
}

THartSimReply Kx700ProCmd170(THartSimDevice &d, const THARTFrame &r)
{
    if (r.Data.isEmpty())
        return THartSimReply::Error(rcTooFewData);
    const uint8_t mask = uint8_t(r.Data[0]);
    const QByteArray tables = Kx700ProIDTables(d, mask);
    // An empty result stands for an unknown mask. It also means that a version table or flash ID
    // left empty in the state is refused as an invalid selection.
    if (tables.isEmpty())
        return THartSimReply::Error(rcInvalidSelection);
    return THartSimReply::Ok(K700ES(d).U8(mask).Bytes(tables).B);
}

// Command 171: one of the four strings, stored and echoed.
THartSimReply Kx700ProCmd171(THartSimDevice &d, const THARTFrame &r)
{
    // The mask and a full 16 characters: a shorter text has to be sent with its fill.
    if (r.Data.size() < 17)
        return THartSimReply::Error(rcTooFewData);
    // Stricter than command 138: the remote mode is not enough, it must be the factory
    // calibration.
    if (d.Maker->RemoteMode != hartost::rmFactoryCalibration)
        return THartSimReply::Error(rcAccessRestricted);
    const uint8_t mask = uint8_t(r.Data[0]);
    // One string for each request, so only the single-bit masks are taken. The 15 and 0 that
    // command 170 accepts give -1 here and are refused.
    const int slot = mask == 1 ? 0 : mask == 2 ? 1 : mask == 4 ? 2 : mask == 8 ? 3 : -1;
    if (slot < 0)
        return THartSimReply::Error(rcInvalidSelection);
    QByteArray text = r.Data.mid(1, 16);
    // Stored without its fill: "AB" and 14 zero bytes are kept as "AB". A text with no zero byte
    // is kept with all 16 characters, and the reply fills it again.
    K700State(d).IDStrings[size_t(slot)] = text.left(text.indexOf('\0') < 0 ? 16 : text.indexOf('\0'));
    THartSimReply reply = THartSimReply::Ok(K700ES(d).U8(mask).Bytes(Kx700ProIDString(K700State(d).IDStrings[size_t(slot)])).B);
    reply.ConfigChanged = true;
    return reply;
}

// --- command 154 ---

// The threshold set a read code names, by the firmware (P96 208 and later: 1 user, 2
// calibration, 3 factory; before: 1 calibration, 2 factory); null for another code.
THartSimK700ThresholdSet *Kx700ProReadSet(THartSimDevice &d, uint8_t aCode)
{
    THartSimK700State &s = K700State(d);
    // The defaults of the Kx700Pro and KMQ700 set P96 to 208, so the later numbering holds unless
    // the set-up changes P96. Code 1 is then the user set; with a P96 of 207 it is the calibration
    // set.
    const bool fw208 = K700Param(d, 96) >= 208;
    switch (aCode) {
    case 0: return &s.ActiveSet;
    case 1: return fw208 ? &s.UserSet : &s.CalibrationSet;
    case 2: return fw208 ? &s.CalibrationSet : &s.FactorySet;
    case 3: return fw208 ? &s.FactorySet : nullptr;
    default: return nullptr;
    }
}

// Codes 0 to 3 read a set in any mode. The others change sets: 16 takes the active set from the
// request, 32 and 33 store the active set, 65 and 66 bring one back, 128 and 138 return stored
// sets to their defaults. The factory set is never written here.
THartSimReply Kx700ProCmd154(THartSimDevice &d, const THARTFrame &r)
{
    if (r.Data.isEmpty())
        return THartSimReply::Error(rcTooFewData);
    const uint8_t code = uint8_t(r.Data[0]);
    THartSimK700State &s = K700State(d);
    const THartSimMaker &m = *d.Maker;
    const bool remoteOrCal = m.InRemoteMode();
    const bool factoryCal = m.RemoteMode == hartost::rmFactoryCalibration;
    const bool fw208 = K700Param(d, 96) >= 208;
    if (code <= 3) {
        const THartSimK700ThresholdSet *set = Kx700ProReadSet(d, code);
        if (!set)
            return THartSimReply::Error(rcInvalidSelection);
        return THartSimReply::Ok(K700ES(d).U8(code).Bytes(Kx700ProSetBody(*set)).B);
    }
    // Gives 0 when the mode fits and the response code otherwise. The cases below assign it to
    // refused and act only on 0, so a refused code falls through to the single error return after
    // the switch with no set changed.
    const auto needs = [&](bool aMode) { return aMode ? 0 : int(rcAccessRestricted); };
    int refused = 0;
    switch (code) {
    case 16:
        // The mode is checked first, so a short request in the wrong mode gets "access restricted"
        // and the body is not looked at.
        if (!(refused = needs(remoteOrCal)) && !Kx700ProTakeSetBody(r.Data, s.ActiveSet))
            return THartSimReply::Error(rcTooFewData);
        break;
    case 32: if (!(refused = needs(remoteOrCal))) s.UserSet = s.ActiveSet; break;
    case 33: if (!(refused = needs(factoryCal))) s.CalibrationSet = s.ActiveSet; break;
    case 65: if (!(refused = needs(remoteOrCal))) s.ActiveSet = s.CalibrationSet; break;
    case 66: if (!(refused = needs(remoteOrCal))) s.ActiveSet = s.FactorySet; break;
    case 128:
    case 138:
        // Firmware before 208 has no such codes, so they are refused as unknown before the mode is
        // considered.
        if (!fw208)
            return THartSimReply::Error(rcInvalidSelection);
        // Both codes reset the user set; 138 resets the calibration set as well. The active set
        // goes on unchanged until it is loaded again.
        if (!(refused = needs(factoryCal))) {
            s.UserSet = THartSimK700ThresholdSet{};
            if (code == 138)
                s.CalibrationSet = THartSimK700ThresholdSet{};
        }
        break;
    default: return THartSimReply::Error(rcInvalidSelection);
    }
    if (refused)
        return THartSimReply::Error(uint8_t(refused));
    THartSimReply reply = THartSimReply::Ok(K700ES(d).U8(code).B);
    // Reached only by the codes that change a set, as the reads have returned above.
    reply.ConfigChanged = true;
    return reply;
}

// A threshold set key: "gain", "gainMultiplier" (the first multiplier), "gainMultipliers"
// (up to all four, from the first), "points" (up to
// three of "distance" and "ad") and "masks" (up to four of "distance", "ad", "width");
// what is not given keeps its value.
void K700ReadThresholdSet(TObjectReader &r, const QString &aKey, THartSimK700ThresholdSet &t)
{
    const QJsonValue value = r.Take(aKey);
    // An absent key leaves the set as it is, and after an earlier failure nothing more is read.
    if (value.isUndefined() || r.Failed())
        return;
    TObjectReader s = r.Nested(value, QStringLiteral("%1, %2").arg(r.Place(), aKey));
    s.Int(QStringLiteral("gain"), t.Gain, 0, 5);
    // Read before "gainMultipliers", so the first number of that list wins when both keys are
    // given.
    s.Float(QStringLiteral("gainMultiplier"), t.GainMultipliers[0]);
    if (QJsonArray multipliers; s.ListKey(QStringLiteral("gainMultipliers"), multipliers)) {
        std::vector<float> values;
        for (const QJsonValue &v : std::as_const(multipliers))
            if (double value = 0; TObjectReader::ToDouble(v, value) && std::isfinite(value))
                values.push_back(float(value));
        // Items that are not finite numbers were left out of values, so a difference in size shows
        // that there was one. The set is written only when the whole list is good, and a short
        // list changes just the first multipliers.
        if (values.size() != size_t(multipliers.size()) || values.size() > t.GainMultipliers.size())
            s.Fail(QStringLiteral("gainMultipliers"), QStringLiteral("at most 4 numbers were expected"));
        else
            std::copy(values.begin(), values.end(), t.GainMultipliers.begin());
    }
    const auto items = [&](const QString &aList, size_t aMax, const auto &aRead) {
        QJsonArray list;
        if (!s.ListKey(aList, list))
            return;
        if (size_t(list.size()) > aMax)
            s.Fail(aList, QStringLiteral("at most %1 items were expected").arg(aMax));
        // The check of Failed also stops a list that is too long before its first item, so the
        // index stays within the array the readers below write to.
        for (qsizetype i = 0; i < list.size() && !s.Failed(); ++i) {
            TObjectReader item = s.Nested(list[i], QStringLiteral("%1, %2 %3").arg(s.Place(), aList).arg(i));
            aRead(item, size_t(i));
            item.CheckUnknown();
        }
    };
    items(QStringLiteral("points"), t.Points.size(), [&](TObjectReader &item, size_t i) {
        item.Float(QStringLiteral("distance"), t.Points[i].Distance);
        item.Int(QStringLiteral("ad"), t.Points[i].AD, 0, 0xFFFF);
    });
    items(QStringLiteral("masks"), t.Masks.size(), [&](TObjectReader &item, size_t i) {
        item.Float(QStringLiteral("distance"), t.Masks[i].Distance);
        item.Int(QStringLiteral("ad"), t.Masks[i].AD, 0, 0xFFFF);
        item.Float(QStringLiteral("width"), t.Masks[i].Width);
    });
    s.CheckUnknown();
}

void K700ReadState(TObjectReader &r, THartSimDevice &d)
{
    // Works on a copy of the present state, so keys that are not given keep the values of the
    // defaults.
    THartSimK700State s = d.State<THartSimK700State>() ? *d.State<THartSimK700State>() : THartSimK700State{};
    float tot1 = float(s.Tot1);
    float tot2 = float(s.Tot2);
    r.Float(QStringLiteral("tot1"), tot1);
    r.Float(QStringLiteral("tot2"), tot2);
    r.Int(QStringLiteral("warnings"), s.Warnings, 0, 0xFFFF);
    r.Int(QStringLiteral("relayState"), s.RelayState, 0, 255);
    r.Int(QStringLiteral("testSignalMode"), s.TestSignalMode, 0, 255);
    r.Float(QStringLiteral("sensorTemperature"), s.SensorTemperature);
    r.Int(QStringLiteral("fwFeatureSubCode"), s.FWFeatureSubCode, 0, 0xFFFF);
    K700ReadThresholdSet(r, QStringLiteral("activeSet"), s.ActiveSet);
    K700ReadThresholdSet(r, QStringLiteral("userSet"), s.UserSet);
    K700ReadThresholdSet(r, QStringLiteral("calibrationSet"), s.CalibrationSet);
    K700ReadThresholdSet(r, QStringLiteral("factorySet"), s.FactorySet);
    // Written as a negation so that NaN, for which every comparison is false, is refused along
    // with negative numbers.
    if (!(tot1 >= 0) || !(tot2 >= 0))
        r.Fail(QStringLiteral("tot1"), QStringLiteral("totalisers are not negative numbers"));
    // After a failure the copy is dropped and the device keeps its former state.
    if (r.Failed())
        return;
    s.Tot1 = tot1;
    s.Tot2 = tot2;
    d.PersonalityState = s;
}

// The four public functions at the end differ only in the name and model they pass. The model is
// captured by value, as the row's functions run long after this call.
THartSimPersonality K700Personality(const QString &aName, TK700Model aModel)
{
    THartSimPersonality row;
    row.Name = aName;
    row.Defaults = [aModel](THartSimDevice &d) {
        d.HARTRevision = 7;
        d.ManufacturerID = 151;
        // The KR700 and Kx700Pro share 0x970D; the software revision below, 1 or 2, tells them
        // apart.
        d.DeviceType = aModel == TK700Model::KV700 ? 0x970E : aModel == TK700Model::KMQ700 ? 0x9710 : 0x970D;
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
            // Every such device holds its unit system, relay mode and delay, damping, level
            // rates (metres an hour) and tank dimensions.
            {0, attr2(0)},          {16, attr2(0)},         {20, attr2(10, 51)},   {41, attr2(0, 45)},
            {42, attr2(0, 45)},     {43, attr2(0, 45)},     {44, attr2(0, 45)},    {45, attr2(0, 45)},
            {13, attr2(0)},         {26, attr2(0, 120)},    {27, attr2(0, 120)},
        };
        switch (aModel) {
        // P96 is the firmware version in the model's own form: the KV700 holds it as a 32-bit
        // number, the others as a plain one. The 208 selects the later code numbering in command
        // 154.
        case TK700Model::KR700: p[96] = attr2(130); break;
        case TK700Model::KV700: p[96] = THartSimMakerParam{double(0x00011302), 0, hartost::attrUInt32}; break;
        case TK700Model::Kx700Pro:
        case TK700Model::KMQ700: p[96] = attr2(208); break;
        }
        maker.SetParameters(p);
        // The flow measurement switch (feature index 1) lives in bits 3..2 of feature byte 0.
        maker.PageTables.Fields[1] = THartSimFeatureField{0, 3, 2};
        d.Maker = maker;
        d.PersonalityState = THartSimK700State{};
    };
    row.ReadState = K700ReadState;
    const THartSimSimulationLayout simulation = K700HasKx700ProCommands(aModel) ? Kx700ProSimulation : K700Simulation;
    row.Commands = {
        {132, K700Cmd132},
        {137, K700Cmd137},
        {141, K700Cmd141},
        {148, K700Cmd148},
        {180, [simulation](THartSimDevice &d, const THARTFrame &r) {
             return HartSimSimulationCommand(d, r, simulation, K700State(d).Simulation);
         }},
        {182, K700Cmd182},
        {183, K700Cmd183},
    };
    // Comes before the single assignments below, which replace whatever entry already stands under
    // their numbers.
    AddHartSimSimulatedPVHandlers(row.Commands, simulation, K700SimulationState);
    row.Commands[129] = [](THartSimDevice &d, const THARTFrame &r) {
        K700FollowSimulation(d);
        return K700MakerAnswerWithTotalisers(d, r);
    };
    row.Commands[131] = K700MakerAnswerWithTotalisers;
    // The 129 set above is replaced for these two models; the KR700 and KV700 keep it and have no
    // entries for 138, 154, 170 and 171 from here.
    if (K700HasKx700ProCommands(aModel)) {
        row.Commands[129] = Kx700ProCmd129;
        row.Commands[138] = Kx700ProCmd138;
        row.Commands[170] = Kx700ProCmd170;
        row.Commands[171] = Kx700ProCmd171;
        row.Commands[154] = Kx700ProCmd154;
    }
    row.StatusWord = K700StatusWord;
    return row;
}

} // namespace

// 94 bytes, low byte first: 36 up to AutHeightAbs, three points of 6 and four masks of 10.
// Kx700ProTakeSetBody reads the same order one byte further on, so a change here has to be made
// there too.
QByteArray Kx700ProSetBody(const THartSimK700ThresholdSet &t)
{
    THartSimOut out;
    out.U16LE(t.InitedValue).U16LE(t.Enabled).U16LE(t.Fix).U16LE(t.TxPkAmplitude).U16LE(t.Gain);
    for (float g : t.GainMultipliers)
        out.FLE(g);
    out.U16LE(t.AutWidthRel).U16LE(t.AutHeightRel).FLE(t.AutWidthAbs).U16LE(t.AutHeightAbs);
    for (const auto &p : t.Points)
        out.FLE(p.Distance).U16LE(p.AD);
    for (const auto &m : t.Masks)
        out.FLE(m.Distance).U16LE(m.AD).FLE(m.Width);
    return out.B;
}

bool Kx700ProTakeSetBody(const QByteArray &aRequest, THartSimK700ThresholdSet &t)
{
    // The code byte and the 54 bytes before the masks. The length is checked before anything is
    // written, so a request that is too short leaves the set untouched.
    constexpr int MasksFrom = 55;
    if (aRequest.size() < MasksFrom)
        return false;
    const auto *p = reinterpret_cast<const uint8_t *>(aRequest.constData());
    // The offsets count from the start of the request, whose byte 0 is the code of command 154.
    const auto u16 = [p](int i) { return qFromLittleEndian<quint16>(p + i); };
    const auto f = [p](int i) { return std::bit_cast<float>(qFromLittleEndian<quint32>(p + i)); };
    t.InitedValue = u16(1);
    t.Enabled = u16(3);
    t.Fix = u16(5);
    t.TxPkAmplitude = u16(7);
    t.Gain = u16(9);
    for (int i = 0; i < 4; ++i)
        t.GainMultipliers[size_t(i)] = f(11 + 4 * i);
    t.AutWidthRel = u16(27);
    t.AutHeightRel = u16(29);
    t.AutWidthAbs = f(31);
    t.AutHeightAbs = u16(35);
    // The points start at 37, 43 and 49, each a distance of 4 bytes and an AD of 2.
    for (int k = 0; k < 3; ++k)
        t.Points[size_t(k)] = {f(37 + 6 * k), u16(41 + 6 * k)};
    // Takes only masks that are there in full: a request of 75 bytes sets the first two and the
    // others keep their values. All four need 95 bytes.
    for (int m = 0; m < 4 && aRequest.size() >= MasksFrom + 10 * (m + 1); ++m)
        t.Masks[size_t(m)] = {f(MasksFrom + 10 * m), u16(59 + 10 * m), f(61 + 10 * m)};
    return true;
}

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

// Has the command set of the Kx700Pro but type 0x9710 and software revision 1.
THartSimPersonality HartSimKMQ700Personality()
{
    return K700Personality(QStringLiteral("kmq700"), TK700Model::KMQ700);
}
