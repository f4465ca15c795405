/*
 * Builds the "gl900" row on top of the t400's: the t400's defaults run first, its handlers are
 * wrapped, and commands 141, 144, 170 and 229 get handlers of their own. The device holds one
 * THartSimGL900State whose T400 member is the t400's state, so a t400 handler has to run through
 * OnT400, which gives it that part. Commands 141, 144 and 170 still use the t400's handler, for a
 * record to rework or for the selections they do not answer themselves. Command 229 keeps what it
 * is sent in the state and reads it back from there.
 */
#include "HartSimGL900.h"

#include "HartSimCommands.h"
#include "HartSimObjectReader.h"
#include "HartSimOut.h"

#include <QJsonArray>

#include <algorithm>
#include <bit>
#include <cmath>

using namespace hartsim;

namespace {

constexpr int Record141Basic = 57;
constexpr int Record141Counters = 62;
constexpr int TotalisersAt = 26;
constexpr uint8_t HWDiagnosticTable = 20;
constexpr uint8_t LabeledNameMask = 16;

// Puts a default state into the device when State finds none. The reference points into
// d.PersonalityState, so it must not be kept across an assignment to that member.
THartSimGL900State &GL900State(THartSimDevice &d)
{
    if (!d.State<THartSimGL900State>())
        d.PersonalityState = THartSimGL900State{};
    return *d.State<THartSimGL900State>();
}

// Runs a handler of the t400 personality on the T400 part of the GL900's state.
THartSimReply OnT400(const THartSimCommandHandler &aHandler, THartSimDevice &d, const THARTFrame &r)
{
    return HartSimOnStatePart(aHandler, d, r, GL900State, &THartSimGL900State::T400);
}

// The handler is copied into the returned function, which so does not depend on the life of aT400.
// A command the t400 lacks makes at() throw std::out_of_range.
THartSimCommandHandler T400Handler(const THartSimPersonality &aT400, uint16_t aCommand)
{
    const THartSimCommandHandler handler = aT400.Commands.at(aCommand);
    return [handler](THartSimDevice &d, const THARTFrame &r) { return OnT400(handler, d, r); };
}

THartSimOut GL900ES(const THartSimDevice &d)
{
    THartSimOut out;
    out.U16(d.Maker->ErrorWord).U16(d.MakerStatusWord());
    return out;
}

// A totaliser in litres as its integer part and its fraction in millionths.
void Totaliser(THartSimOut &out, double aLitres)
{
    // Negative totals become 0 and large ones stop at the 32-bit maximum before the split. 12.25
    // litres gives the words 12 and 250000.
    const double v = std::clamp(aLitres, 0.0, 4294967295.0);
    const double whole = std::floor(v);
    out.U32(uint32_t(whole)).U32(uint32_t(std::lround((v - whole) * 1e6)));
}

// The t400's record cut to the shared 57 bytes, the totalisers as words, then the
// counters of the longer form.
THartSimReply GL900Cmd141(const THartSimCommandHandler &aT400Record, THartSimDevice &d, const THARTFrame &r)
{
    // Set before each call, so the form the t400's state held has no effect; s.Record141 below
    // chooses the form of this reply.
    GL900State(d).T400.Record141 = 95;
    THartSimReply reply = OnT400(aT400Record, d, r);
    // A shorter reply, such as an error, goes back as it is: the cut and the replacement below
    // need 57 bytes.
    if (reply.Data.size() < Record141Basic)
        return reply;
    const THartSimGL900State &s = GL900State(d);
    THartSimOut totals;
    Totaliser(totals, s.T400.Echo700.Tot1);
    Totaliser(totals, s.T400.Echo700.Tot2);
    QByteArray data = reply.Data.left(Record141Basic);
    // Two totalisers of 4 + 4 bytes take the place of bytes 26 to 41, so the length stays 57. The
    // two counters and the reason add 5 bytes for the form of 62.
    data.replace(TotalisersAt, totals.B.size(), totals.B);
    if (s.Record141 >= Record141Counters)
        data += THartSimOut().U16(s.RestartCounter).U16(s.WatchdogCounter).U8(s.LastWatchdogReason).B;
    return THartSimReply::Ok(data);
}

// Command 229: the co-processor's functions; the SV values are kept.
THartSimReply GL900Cmd229(THartSimDevice &d, const THARTFrame &r)
{
    if (r.Data.isEmpty())
        return THartSimReply::Error(rcTooFewData);
    THartSimGL900State &s = GL900State(d);
    const uint8_t fn = uint8_t(r.Data[0]);
    THartSimOut out;
    out.U8(fn);
    // Volts to whole millivolts, 9.5 giving 9500. The clamp turns negative values into 0 and keeps
    // the cast within 16 bits.
    const auto mV = [](float v) { return uint16_t(std::clamp(v * 1000.0f, 0.0f, 65535.0f)); };
    switch (fn) {
    case 0:
        out.U8(s.HRPFirmware).U16(uint16_t(int16_t(std::lround(s.HWDiagnostic[11]))));
        out.U16(mV(s.HWDiagnostic[10])).U16(3300).U16(mV(s.HWDiagnostic[0])).U16(1500);
        out.U16(mV(d.LoopCurrent() / 10.0f)).U16(0).U16(10).U16(10);
        break;
    case 1:
    case 0x55:
    case 0xAA:
        for (int i = 0; i < 9; ++i)
            out.U16(uint16_t(i));
        break;
    case 2:
    case 4: {
        // Function 2 reports 4, 20 and the present loop current, function 4 the values that
        // functions 45, 46 and 40 stored.
        const bool sv = fn == 4;
        out.F(sv ? s.SV4mA : 4.0f).F(sv ? s.SV20mA : 20.0f).F(sv ? s.SVFixedCurrent : d.LoopCurrent());
        out.F(sv ? s.SVFixedCurrent : d.LoopCurrent()).U16(800).U16(4000);
        break;
    }
    case 40:
    case 45:
    case 46: {
        if (r.Data.size() < 5)
            return THartSimReply::Error(rcTooFewData);
        // The number comes high byte first after the function code: 41 40 00 00 gives 0x41400000,
        // which is 12.0.
        uint32_t bits = 0;
        for (int i = 1; i <= 4; ++i)
            bits = (bits << 8) | uint8_t(r.Data[i]);
        const float v = std::bit_cast<float>(bits);
        (fn == 40 ? s.SVFixedCurrent : fn == 45 ? s.SV4mA : s.SV20mA) = v;
        out.F(v);
        break;
    }
    // Function 3 and codes without a case get the flags, not an error.
    default: out.U16(s.HRPStatusFlags).U16(s.HRPControlFlags); break;
    }
    return THartSimReply::Ok(out.B);
}

// Command 144: table 20 page 0 here, the others the t400's.
THartSimCommandHandler GL900Cmd144(const THartSimCommandHandler &aT400Pages)
{
    return [aT400Pages](THartSimDevice &d, const THARTFrame &r) {
        if (r.Data.size() < 2 || uint8_t(r.Data[0]) != HWDiagnosticTable)
            return OnT400(aT400Pages, d, r);
        if (uint8_t(r.Data[1]) != 0)
            return THartSimReply::Error(rcInvalidSelection);
        const THartSimGL900State &s = GL900State(d);
        THartSimOut out = GL900ES(d);
        out.U8(HWDiagnosticTable).U8(0);
        for (float v : s.HWDiagnostic)
            out.F(v);
        for (uint16_t w : s.HWDiagnosticWords)
            out.U16(w);
        out.U8(0);
        return THartSimReply::Ok(out.B);
    };
}

// Command 170: mask 16 the labelled name, the others the t400's.
THartSimCommandHandler GL900Cmd170(const THartSimCommandHandler &aT400Tables)
{
    return [aT400Tables](THartSimDevice &d, const THARTFrame &r) {
        if (r.Data.isEmpty() || uint8_t(r.Data[0]) != LabeledNameMask)
            return OnT400(aT400Tables, d, r);
        // Cut first, so that the fill length cannot be negative: "GL900" becomes 5 characters and
        // 11 zero bytes.
        QByteArray name = GL900State(d).LabeledName.toLatin1().left(16);
        name.append(QByteArray(16 - name.size(), 0));
        return THartSimReply::Ok(GL900ES(d).U8(LabeledNameMask).Bytes(name).B);
    };
}

void GL900ReadState(TObjectReader &r, THartSimDevice &d, const THartSimPersonality &aT400)
{
    THartSimGL900State s = HartSimReadStatePart(r, d, aT400, &THartSimGL900State::T400);
    r.Int(QStringLiteral("recordForm"), s.Record141, Record141Basic, Record141Counters);
    r.Int(QStringLiteral("restartCounter"), s.RestartCounter, 0, 0xFFFF);
    r.Int(QStringLiteral("watchdogCounter"), s.WatchdogCounter, 0, 0xFFFF);
    r.Int(QStringLiteral("lastWatchdogReason"), s.LastWatchdogReason, 0, 255);
    r.Text(QStringLiteral("labeledName"), s.LabeledName, 16);
    r.Int(QStringLiteral("hrpFirmware"), s.HRPFirmware, 0, 255);
    r.Int(QStringLiteral("hrpStatusFlags"), s.HRPStatusFlags, 0, 0xFFFF);
    r.Int(QStringLiteral("hrpControlFlags"), s.HRPControlFlags, 0, 0xFFFF);
    QJsonArray list;
    // A list shorter than the array leaves the remaining elements at their former values; items
    // beyond its size are not read.
    if (r.ListKey(QStringLiteral("hwDiagnostic"), list)) {
        for (qsizetype i = 0; i < list.size() && i < qsizetype(s.HWDiagnostic.size()); ++i) {
            double v = 0;
            if (!TObjectReader::ToDouble(list.at(i), v))
                r.Fail(QStringLiteral("hwDiagnostic"), QStringLiteral("numbers were expected"));
            s.HWDiagnostic[size_t(i)] = float(v);
        }
    }
    if (r.ListKey(QStringLiteral("hwDiagnosticWords"), list)) {
        for (qsizetype i = 0; i < list.size() && i < qsizetype(s.HWDiagnosticWords.size()); ++i) {
            int64_t v = 0;
            if (!TObjectReader::ToInt(list.at(i), v) || v < 0 || v > 0xFFFF)
                r.Fail(QStringLiteral("hwDiagnosticWords"), QStringLiteral("integers from 0 to 65535 were expected"));
            // Fail does not leave the loop, so the clamp keeps the cast in range for a refused
            // item too.
            s.HWDiagnosticWords[size_t(i)] = uint16_t(std::clamp<int64_t>(v, 0, 0xFFFF));
        }
    }
    // The bounds given to Int still leave 58 to 61, for which command 141 has no form.
    if (s.Record141 != Record141Basic && s.Record141 != Record141Counters)
        r.Fail(QStringLiteral("recordForm"), QStringLiteral("57 or 62 was expected"));
    d.PersonalityState = s;
}

} // namespace

THartSimPersonality HartSimGL900Personality()
{
    const THartSimPersonality t400 = HartSimT400Personality();
    THartSimPersonality row;
    row.Name = QStringLiteral("gl900");
    row.Defaults = [t400](THartSimDevice &d) {
        // Has to come first: the lines below change the maker part and take over the state it
        // sets.
        t400.Defaults(d);
        d.DeviceType = 0x973E;
        std::map<uint8_t, THartSimMakerParam> p = d.Maker->Parameters;
        const auto attr2 = [](double v) { return THartSimMakerParam{v, 0, 2}; };
        p[7] = attr2(100);
        p[96] = attr2(2316); // main controller 3.16: the basic table is read at identification
        p[98] = attr2(0x0040); // with the second current output
        d.Maker->SetParameters(p);
        THartSimGL900State s;
        // The t400's state is copied into the T400 part before the assignment below replaces it in
        // the device.
        if (const THartSimT400State *own = d.State<THartSimT400State>())
            s.T400 = *own;
        d.PersonalityState = s;
    };
    row.ReadState = [t400](TObjectReader &r, THartSimDevice &d) { GL900ReadState(r, d, t400); };
    // Wraps every t400 command; the entries set after this loop replace four of them, so the order
    // matters.
    for (const auto &[command, handler] : t400.Commands)
        row.Commands[command] = T400Handler(t400, command);
    // Takes the t400's unwrapped handler, as GL900Cmd141 itself passes it through OnT400; 144 and
    // 170 do the same.
    row.Commands[141] = [record = t400.Commands.at(141)](THartSimDevice &d, const THARTFrame &r) {
        return GL900Cmd141(record, d, r);
    };
    row.Commands[144] = GL900Cmd144(t400.Commands.at(144));
    row.Commands[170] = GL900Cmd170(t400.Commands.at(170));
    row.Commands[229] = GL900Cmd229;
    // The t400's rule reads only the maker part and the parameters.
    row.StatusWord = t400.StatusWord;
    return row;
}
