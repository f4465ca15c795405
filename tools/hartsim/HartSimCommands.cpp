/*
 * Answers HART requests on behalf of a simulated device. HartSimAnswer looks for a handler in a
 * fixed order: the device's own commands, maker commands, sub-commands, then the standard table.
 * For table commands it checks revision, length and write protection first, and the handlers rely
 * on that when they index request bytes. A handler reads or changes the device and returns data,
 * an error code or silence. HartSimAnswer then drops the data of failed replies and records
 * configuration changes, so a handler just marks its reply.
 */
#include "HartSimCommands.h"

#include "HARTEncoding.h"
#include "HartSimOut.h"

#include <QTime>
#include <algorithm>

using namespace hartsim;

namespace {

using TOut = THartSimOut;

// The pointer looks into the frame's own buffer and carries no length. An index is valid only
// within the command's MinRequestBytes or after a size check in the handler.
const uint8_t *Req(const THARTFrame &r) { return reinterpret_cast<const uint8_t *>(r.Data.constData()); }

// Echo of the request's first n bytes, the usual answer of a write.
THartSimReply Echo(const THARTFrame &r, int n, bool changed = true)
{
    // Bytes beyond n are not echoed: command 17 sent with 30 bytes answers with 24. Commands 39
    // and 59 pass false for changed, so they do not count as configuration changes.
    THartSimReply reply = THartSimReply::Ok(r.Data.left(n));
    reply.ConfigChanged = changed;
    return reply;
}

// Packed text holds four characters in three bytes, so 6 bytes give 8 characters and 24 give 32.
// The padding spaces are removed here and added again when the text is packed for a reply.
QString UnpackTrimmed(const uint8_t *p, int n)
{
    QString s = UnpackBytesToASCIIStr(p, n);
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// A variable's value for commands 9 and 33: the special codes give the loop values.
bool VariableReading(const THartSimDevice &d, uint8_t code, uint8_t &unit, float &value, uint8_t &cls,
                     uint8_t &status)
{
    // These two codes are calculated from the device's output, not looked up, so they work without
    // an entry among its variables.
    if (code == dvPercentOfRange || code == dvLoopCurrent) {
        unit = code == dvPercentOfRange ? unitPercent : unitMilliAmpere;
        value = code == dvPercentOfRange ? d.PercentOfRange() : d.LoopCurrent();
        cls = 0;
        status = 0xC0;
        return true;
    }
    // On false the output arguments stay unset, so callers must return before using them.
    const THartSimVariable *v = d.FindVariable(code);
    if (!v)
        return false;
    unit = v->Unit;
    value = v->Value;
    cls = v->Classification;
    status = v->Status;
    return true;
}

THartSimReply Cmd0(THartSimDevice &d, const THARTFrame &) { return THartSimReply::Ok(d.IdentityData()); }

THartSimReply Cmd1(THartSimDevice &d, const THARTFrame &)
{
    const THartSimVariable &pv = d.PV();
    return THartSimReply::Ok(TOut().U8(pv.Unit).F(pv.Value).B);
}

THartSimReply Cmd2(THartSimDevice &d, const THARTFrame &)
{
    return THartSimReply::Ok(TOut().F(d.LoopCurrent()).F(d.PercentOfRange()).B);
}

// A dynamic variable that cannot be found is left out, which shortens the reply: 4 bytes of
// current plus 5 per variable, so 14 bytes for two variables.
THartSimReply Cmd3(THartSimDevice &d, const THARTFrame &)
{
    TOut out;
    out.F(d.LoopCurrent());
    for (uint8_t code : d.DynamicVariables)
        if (const THartSimVariable *v = d.FindVariable(code))
            out.U8(v->Unit).F(v->Value);
    return THartSimReply::Ok(out.B);
}

THartSimReply Cmd6(THartSimDevice &d, const THARTFrame &r)
{
    const uint8_t address = Req(r)[0];
    // HART 7 allows polling addresses 0 to 63, earlier revisions 0 to 15.
    if (address > (d.IsHART7() ? 63 : 15))
        return THartSimReply::Error(rcInvalidSelection);
    // Without a mode byte the address decides: 0 turns the loop current on, another address turns
    // it off. With HART 7 a second byte overrides this, so data 5 gives mode 0, but data 5, 1
    // gives mode 1.
    uint8_t mode = address == 0 ? 1 : 0;
    if (d.IsHART7() && r.Data.size() >= 2) {
        mode = Req(r)[1];
        if (mode > 1)
            return THartSimReply::Error(12); // invalid mode selection
    }
    // Nothing is stored until both bytes are accepted, so a refused request leaves the address and
    // mode as they were.
    d.PollingAddress = address;
    d.LoopCurrentMode = mode;
    TOut out;
    out.U8(address);
    if (d.IsHART7())
        out.U8(mode);
    THartSimReply reply = THartSimReply::Ok(out.B);
    reply.ConfigChanged = true;
    return reply;
}

THartSimReply Cmd7(THartSimDevice &d, const THARTFrame &)
{
    return THartSimReply::Ok(TOut().U8(d.PollingAddress).U8(d.LoopCurrentEnabled() ? 1 : 0).B);
}

THartSimReply Cmd8(THartSimDevice &d, const THARTFrame &)
{
    TOut out;
    // The reply has four bytes even when fewer variables are assigned; an empty slot or an unknown
    // variable is reported as not used.
    for (size_t i = 0; i < 4; ++i) {
        const THartSimVariable *v = i < d.DynamicVariables.size() ? d.FindVariable(d.DynamicVariables[i]) : nullptr;
        out.U8(v ? v->Classification : dvNotUsed);
    }
    return THartSimReply::Ok(out.B);
}

THartSimReply Cmd9(THartSimDevice &d, const THARTFrame &r)
{
    // Codes after the eighth are ignored, while one unknown code refuses the whole request. Each
    // variable takes 8 bytes, so eight of them with the leading status and the closing time make
    // 69. The time fits 32 bits, as a full day is 86,400,000 ms times 32, or 2,764,800,000.
    const int count = std::min<int>(int(r.Data.size()), 8);
    TOut out;
    out.U8(d.ExtendedDeviceStatus);
    for (int i = 0; i < count; ++i) {
        const uint8_t code = Req(r)[i];
        uint8_t unit, cls, status;
        float value;
        if (!VariableReading(d, code, unit, value, cls, status))
            return THartSimReply::Error(rcInvalidSelection);
        out.U8(code).U8(cls).U8(unit).F(value).U8(status);
    }
    // Time of the reading in 1/32 ms since midnight.
    out.U32(uint32_t(QTime::currentTime().msecsSinceStartOfDay()) * 32u);
    return THartSimReply::Ok(out.B);
}

THartSimReply Cmd11(THartSimDevice &d, const THARTFrame &r)
{
    // The table asks for no minimum length, so the handler checks it. A device whose tag differs
    // must stay silent, because the request is meant for another device and an error reply would
    // disturb that one's answer.
    if (r.Data.size() < 6 || r.Data.left(6) != d.PackedTag())
        return THartSimReply::Silent();
    return THartSimReply::Ok(d.IdentityData());
}

THartSimReply Cmd12(THartSimDevice &d, const THARTFrame &)
{
    // The text is padded or cut to exactly 32 characters, so the packed message is 24 bytes
    // however long the stored one is.
    return THartSimReply::Ok(PackASCIIStrToBytes(d.Message.leftJustified(32, QLatin1Char(' '), true)));
}

QByteArray TagDescDate(const THartSimDevice &d)
{
    TOut out;
    out.Bytes(d.PackedTag());
    out.Bytes(PackASCIIStrToBytes(d.Descriptor.leftJustified(16, QLatin1Char(' '), true)));
    // An unset date is sent as 1 January 1900, bytes 1, 1, 0. The year travels as an offset from
    // 1900 in one byte: 2024 becomes 124, and years past 2155 are held at 255.
    const QDate date = d.Date.isValid() ? d.Date : QDate(1900, 1, 1);
    out.U8(uint8_t(date.day())).U8(uint8_t(date.month())).U8(uint8_t(std::clamp(date.year() - 1900, 0, 255)));
    return out.B;
}

THartSimReply Cmd13(THartSimDevice &d, const THARTFrame &) { return THartSimReply::Ok(TagDescDate(d)); }

THartSimReply Cmd14(THartSimDevice &d, const THARTFrame &)
{
    const THartSimVariable &pv = d.PV();
    return THartSimReply::Ok(
        TOut().U24(pv.SensorSerialNumber).U8(pv.Unit).F(pv.UpperLimit).F(pv.LowerLimit).F(pv.MinimumSpan).B);
}

THartSimReply Cmd15(THartSimDevice &d, const THARTFrame &)
{
    TOut out;
    out.U8(d.AlarmSelection).U8(d.TransferFunction).U8(d.RangeUnit).F(d.UpperRange).F(d.LowerRange);
    out.F(d.PV().Damping).U8(d.WriteProtected ? 1 : 0);
    // The first 16 bytes are the same for all revisions; only the tail differs. HART 7 sends two
    // bytes here, earlier revisions one byte of the distributor code.
    if (d.IsHART7())
        out.U8(dvNotUsed).U8(d.AnalogChannelFlags);
    else
        out.U8(uint8_t(d.PrivateLabelDistributor));
    return THartSimReply::Ok(out.B);
}

THartSimReply Cmd16(THartSimDevice &d, const THARTFrame &)
{
    return THartSimReply::Ok(TOut().U24(d.FinalAssemblyNumber).B);
}

THartSimReply Cmd17(THartSimDevice &d, const THARTFrame &r)
{
    d.Message = UnpackTrimmed(Req(r), 24);
    return Echo(r, 24);
}

THartSimReply Cmd18(THartSimDevice &d, const THARTFrame &r)
{
    const uint8_t *p = Req(r);
    // Bytes 18 to 20 are day, month and year since 1900, so 31, 2, 124 means 31 February 2024 and
    // is refused. The check comes before the assignments, so a bad date leaves the tag and
    // descriptor untouched as well.
    const QDate date(1900 + p[20], p[19], p[18]);
    if (!date.isValid())
        return THartSimReply::Error(9); // invalid date code
    d.Tag = UnpackTrimmed(p, 6);
    d.Descriptor = UnpackTrimmed(p + 6, 12);
    d.Date = date;
    return Echo(r, 21);
}

THartSimReply Cmd19(THartSimDevice &d, const THARTFrame &r)
{
    d.FinalAssemblyNumber = Swap24(Req(r));
    return Echo(r, 3);
}

THartSimReply Cmd20(THartSimDevice &d, const THARTFrame &) { return THartSimReply::Ok(d.LongTagBytes()); }

THartSimReply Cmd21(THartSimDevice &d, const THARTFrame &r)
{
    // The revision is tested here, not through the table, where the command is open from revision
    // 5. An older device thus stays silent instead of answering "not implemented" to a request
    // meant for another tag.
    if (!d.IsHART7() || r.Data.size() < 32 || r.Data.left(32) != d.LongTagBytes())
        return THartSimReply::Silent();
    return THartSimReply::Ok(d.IdentityData());
}

THartSimReply Cmd22(THartSimDevice &d, const THARTFrame &r)
{
    // Trailing zero bytes are padding and are not stored, but the echo still returns all 32 bytes.
    QByteArray tag = r.Data.left(32);
    while (tag.endsWith('\0'))
        tag.chop(1);
    d.LongTag = QString::fromLatin1(tag);
    return Echo(r, 32);
}

THartSimReply Cmd33(THartSimDevice &d, const THARTFrame &r)
{
    // At most four codes are answered, 6 bytes each. The class and status that VariableReading
    // also delivers are not sent by this command.
    const int count = std::min<int>(int(r.Data.size()), 4);
    TOut out;
    for (int i = 0; i < count; ++i) {
        const uint8_t code = Req(r)[i];
        uint8_t unit, cls, status;
        float value;
        if (!VariableReading(d, code, unit, value, cls, status))
            return THartSimReply::Error(rcInvalidSelection);
        out.U8(code).U8(unit).F(value);
    }
    return THartSimReply::Ok(out.B);
}

THartSimReply Cmd34(THartSimDevice &d, const THARTFrame &r)
{
    const float damping = SwapFloat(Req(r));
    // NaN needs its own test, because it compares false with both limits and would otherwise be
    // stored. 0 and 60 themselves are accepted.
    if (IsNaNSwapFloat(Req(r)) || damping < 0.0f)
        return THartSimReply::Error(rcTooSmall);
    if (damping > 60.0f)
        return THartSimReply::Error(rcTooLarge);
    d.PV().Damping = damping;
    return Echo(r, 4);
}

THartSimReply Cmd35(THartSimDevice &d, const THARTFrame &r)
{
    // The layout is unit, upper value, lower value: 1 + 4 + 4 = 9 bytes, the minimum in the table.
    const uint8_t *p = Req(r);
    const uint8_t unit = p[0];
    if (!IsUsableUnitCode(unit))
        return THartSimReply::Error(18); // invalid units code
    if (IsNaNSwapFloat(p + 1) || IsNaNSwapFloat(p + 5))
        return THartSimReply::Error(rcInvalidSelection);
    const float upper = SwapFloat(p + 1);
    const float lower = SwapFloat(p + 5);
    const THartSimVariable &pv = d.PV();
    // The sensor limits are in the variable's own unit and nothing is converted here, so they are
    // compared only when the request uses that unit.
    if (unit == pv.Unit) {
        if (lower > pv.UpperLimit)
            return THartSimReply::Error(9);
        if (lower < pv.LowerLimit)
            return THartSimReply::Error(10);
        if (upper > pv.UpperLimit)
            return THartSimReply::Error(11);
        if (upper < pv.LowerLimit)
            return THartSimReply::Error(12);
    }
    // Only equal ends are refused; an upper value below the lower one is accepted and gives a
    // reversed range.
    if (upper == lower)
        return THartSimReply::Error(29); // invalid span
    d.RangeUnit = unit;
    d.UpperRange = upper;
    d.LowerRange = lower;
    return Echo(r, 9);
}

// Commands 36 and 37: the applied process value becomes a range end.
THartSimReply SetRangeToPV(THartSimDevice &d, bool upper)
{
    // A value exactly on a limit is accepted. The conditional below yields the field itself, so
    // one assignment serves both commands.
    const THartSimVariable &pv = d.PV();
    if (pv.Value > pv.UpperLimit)
        return THartSimReply::Error(9); // applied process too high
    if (pv.Value < pv.LowerLimit)
        return THartSimReply::Error(10); // applied process too low
    (upper ? d.UpperRange : d.LowerRange) = pv.Value;
    THartSimReply reply = THartSimReply::Ok();
    reply.ConfigChanged = true;
    return reply;
}

THartSimReply Cmd36(THartSimDevice &d, const THARTFrame &) { return SetRangeToPV(d, true); }
THartSimReply Cmd37(THartSimDevice &d, const THARTFrame &) { return SetRangeToPV(d, false); }

THartSimReply Cmd38(THartSimDevice &d, const THARTFrame &r)
{
    // A HART 7 master may send the counter it last read. A mismatch means the configuration
    // changed since then, and the flag is kept so that this change is not missed. Without the two
    // bytes the flag is cleared unconditionally.
    if (d.IsHART7() && r.Data.size() >= 2 && Swap(Req(r)) != d.ConfigChangeCounter)
        return THartSimReply::Error(9); // configuration change counter mismatch
    // Index 1 belongs to the primary master and 0 to the secondary, so each master acknowledges a
    // change for itself.
    d.ConfigChanged[r.Primary ? 1 : 0] = false;
    return THartSimReply::Ok(d.IsHART7() ? TOut().U16(d.ConfigChangeCounter).B : QByteArray());
}

THartSimReply Cmd39(THartSimDevice &, const THARTFrame &r)
{
    if (Req(r)[0] > 1) // 0 burn, 1 restore
        return THartSimReply::Error(rcInvalidSelection);
    // Neither action alters the device here; a valid request is just acknowledged.
    return Echo(r, 1, false);
}

THartSimReply Cmd40(THartSimDevice &d, const THARTFrame &r)
{
    const float current = SwapFloat(Req(r));
    // While the loop current is disabled, only 0 is accepted, which ends the fixed current.
    if (!d.LoopCurrentEnabled() && current != 0.0f)
        return THartSimReply::Error(11); // in multidrop mode
    // 0 is exempt from the lower limit because it means "not fixed". Otherwise 3.5 to 24 mA is
    // allowed: 3.0 is too small, 3.5 is taken.
    if (IsNaNSwapFloat(Req(r)) || (current != 0.0f && current < 3.5f))
        return THartSimReply::Error(rcTooSmall);
    if (current > 24.0f)
        return THartSimReply::Error(rcTooLarge);
    d.FixedCurrent = current;
    return THartSimReply::Ok(TOut().F(current).B);
}

THartSimReply Cmd41(THartSimDevice &, const THARTFrame &) { return THartSimReply::Ok(); }

THartSimReply Cmd42(THartSimDevice &, const THARTFrame &)
{
    THartSimReply reply = THartSimReply::Ok();
    // The reset is handed over as a callback, so the device is unchanged while this reply is
    // built. The callback takes the device as an argument and captures nothing.
    reply.AfterReply = [](THartSimDevice &dev) {
        dev.FixedCurrent = 0.0f;
        dev.ColdStart = {true, true};
    };
    return reply;
}

THartSimReply Cmd43(THartSimDevice &d, const THARTFrame &)
{
    d.PV().Value = 0.0f;
    THartSimReply reply = THartSimReply::Ok();
    reply.ConfigChanged = true;
    return reply;
}

THartSimReply Cmd44(THartSimDevice &d, const THARTFrame &r)
{
    const uint8_t unit = Req(r)[0];
    if (!IsUsableUnitCode(unit))
        return THartSimReply::Error(12); // invalid units code
    // The range unit follows the primary variable's unit. Only the codes change: the value, limits
    // and range ends keep their numbers.
    d.PV().Unit = unit;
    d.RangeUnit = unit;
    return Echo(r, 1);
}

// Commands 45 and 46 trim the output while it is fixed.
THartSimReply TrimDAC(THartSimDevice &d, const THARTFrame &r)
{
    // A fixed current of 0 means the output is not fixed, so command 40 has to come first. The
    // measured value may differ by up to 1 mA: with 12 mA fixed, 11 to 13 is accepted. The value
    // is checked and echoed but not stored.
    if (d.FixedCurrent == 0.0f)
        return THartSimReply::Error(9); // not in the proper current mode
    const float measured = SwapFloat(Req(r));
    if (IsNaNSwapFloat(Req(r)) || measured < d.FixedCurrent - 1.0f)
        return THartSimReply::Error(rcTooSmall);
    if (measured > d.FixedCurrent + 1.0f)
        return THartSimReply::Error(rcTooLarge);
    return Echo(r, 4);
}

THartSimReply Cmd47(THartSimDevice &d, const THARTFrame &r)
{
    if (Req(r)[0] >= dvNotUsed)
        return THartSimReply::Error(rcInvalidSelection);
    d.TransferFunction = Req(r)[0];
    return Echo(r, 1);
}

THartSimReply Cmd48(THartSimDevice &d, const THARTFrame &)
{
    return THartSimReply::Ok(d.AdditionalStatusBytes());
}

THartSimReply Cmd49(THartSimDevice &d, const THARTFrame &r)
{
    d.PV().SensorSerialNumber = Swap24(Req(r));
    return Echo(r, 3);
}

THartSimReply Cmd50(THartSimDevice &d, const THARTFrame &)
{
    TOut out;
    // HART 7 gets four codes with unused slots filled in; earlier revisions get just the assigned
    // ones.
    const size_t count = d.IsHART7() ? 4 : d.DynamicVariables.size();
    for (size_t i = 0; i < count; ++i)
        out.U8(i < d.DynamicVariables.size() ? d.DynamicVariables[i] : dvNotUsed);
    return THartSimReply::Ok(out.B);
}

THartSimReply Cmd51(THartSimDevice &d, const THARTFrame &r)
{
    const int count = std::min<int>(int(r.Data.size()), 4);
    std::vector<uint8_t> codes;
    for (int i = 0; i < count; ++i) {
        const uint8_t code = Req(r)[i];
        const bool known = std::any_of(d.Variables.begin(), d.Variables.end(),
                                       [code](const THartSimVariable &v) { return v.Code == code; });
        // The first slot must hold a real variable, as it becomes the primary one; later slots may
        // be unused.
        if (!known && !(i > 0 && code == dvNotUsed))
            return THartSimReply::Error(rcInvalidSelection);
        codes.push_back(code);
    }
    // Only unused codes at the end are dropped. One between two variables stays, so that the later
    // variable keeps its slot.
    while (codes.size() > 1 && codes.back() == dvNotUsed)
        codes.pop_back();
    // The list is replaced only after every code has passed, so an unknown code leaves the old
    // assignment in force.
    d.DynamicVariables = codes;
    return Echo(r, count);
}

THartSimReply Cmd52(THartSimDevice &d, const THARTFrame &r)
{
    THartSimVariable *v = d.FindVariable(Req(r)[0]);
    if (!v)
        return THartSimReply::Error(rcInvalidSelection);
    v->Value = 0.0f;
    return Echo(r, 1);
}

THartSimReply Cmd53(THartSimDevice &d, const THARTFrame &r)
{
    THartSimVariable *v = d.FindVariable(Req(r)[0]);
    if (!v)
        return THartSimReply::Error(rcInvalidSelection);
    const uint8_t unit = Req(r)[1];
    if (!IsUsableUnitCode(unit))
        return THartSimReply::Error(12); // invalid units code
    v->Unit = unit;
    // Comparing addresses tells whether the code named the primary variable; the range unit must
    // then follow, as in command 44.
    if (v == &d.PV())
        d.RangeUnit = unit;
    return Echo(r, 2);
}

THartSimReply Cmd54(THartSimDevice &d, const THARTFrame &r)
{
    const uint8_t code = Req(r)[0];
    const THartSimVariable *v = d.FindVariable(code);
    if (!v)
        return THartSimReply::Error(rcInvalidSelection);
    TOut out;
    // The common part is 21 bytes; HART 7 adds 7 more for class, family, acquisition period and
    // properties.
    out.U8(code).U24(v->SensorSerialNumber).U8(v->Unit).F(v->UpperLimit).F(v->LowerLimit);
    out.F(v->Damping).F(v->MinimumSpan);
    if (d.IsHART7())
        out.U8(v->Classification).U8(v->Family).U32(v->AcquisitionPeriod).U8(v->Properties);
    return THartSimReply::Ok(out.B);
}

THartSimReply Cmd59(THartSimDevice &d, const THARTFrame &r)
{
    // 5 to 20 preambles are accepted. The table does not mark this as a write, so it works on a
    // write-protected device too.
    const uint8_t count = Req(r)[0];
    if (count < 5)
        return THartSimReply::Error(rcTooSmall);
    if (count > 20)
        return THartSimReply::Error(rcTooLarge);
    d.ResponsePreambles = count;
    return Echo(r, 1, false);
}

} // namespace

const std::vector<THartSimStdCommand> &HartSimStdCommands()
{
    // The minimum length must cover the highest byte a handler reads unchecked: command 18 reads
    // index 20 and so asks for 21. Commands 11 and 21 ask for 0 and check the length themselves.
    // Commands 40 and 42 are not marked as writes, so write protection does not stop them.
    static const std::vector<THartSimStdCommand> table = {
        {0, 5, 0, false, Cmd0},
        {1, 5, 0, false, Cmd1},
        {2, 5, 0, false, Cmd2},
        {3, 5, 0, false, Cmd3},
        {6, 5, 1, true, Cmd6},
        {7, 7, 0, false, Cmd7},
        {8, 7, 0, false, Cmd8},
        {9, 7, 1, false, Cmd9},
        {11, 5, 0, false, Cmd11},
        {12, 5, 0, false, Cmd12},
        {13, 5, 0, false, Cmd13},
        {14, 5, 0, false, Cmd14},
        {15, 5, 0, false, Cmd15},
        {16, 5, 0, false, Cmd16},
        {17, 5, 24, true, Cmd17},
        {18, 5, 21, true, Cmd18},
        {19, 5, 3, true, Cmd19},
        {20, 7, 0, false, Cmd20},
        {21, 5, 0, false, Cmd21},
        {22, 7, 32, true, Cmd22},
        {33, 5, 1, false, Cmd33},
        {34, 5, 4, true, Cmd34},
        {35, 5, 9, true, Cmd35},
        {36, 5, 0, true, Cmd36},
        {37, 5, 0, true, Cmd37},
        {38, 5, 0, false, Cmd38},
        {39, 5, 1, true, Cmd39},
        {40, 5, 4, false, Cmd40},
        {41, 5, 0, false, Cmd41},
        {42, 5, 0, false, Cmd42},
        {43, 5, 0, true, Cmd43},
        {44, 5, 1, true, Cmd44},
        {45, 5, 4, true, TrimDAC},
        {46, 5, 4, true, TrimDAC},
        {47, 5, 1, true, Cmd47},
        {48, 5, 0, false, Cmd48},
        {49, 5, 3, true, Cmd49},
        {50, 5, 0, false, Cmd50},
        {51, 5, 1, true, Cmd51},
        {52, 5, 1, true, Cmd52},
        {53, 5, 2, true, Cmd53},
        {54, 5, 1, false, Cmd54},
        {59, 5, 1, false, Cmd59},
    };
    return table;
}

// The pointer refers to the static table and stays valid for the whole run; an unknown number
// gives null.
const THartSimStdCommand *FindHartSimStdCommand(uint16_t command)
{
    for (const THartSimStdCommand &c : HartSimStdCommands())
        if (c.Command == command)
            return &c;
    return nullptr;
}

bool HartSimShortFrameCommand(uint16_t command)
{
    return command == 0 || command == 11 || command == 21;
}

THartSimReply HartSimAnswer(THartSimDevice &device, const THARTFrame &request)
{
    THartSimReply reply;
    // A device's own handler wins over everything else and gets none of the table's checks, so it
    // must check the request length itself. An entry with an empty function is passed over, and
    // the search goes on.
    if (auto own = device.Commands.find(request.Command); own != device.Commands.end() && own->second) {
        reply = own->second(device, request);
    } else if (HartSimMakerAnswer(device, request, reply)) {
        // a maker command of a maker device
    } else if (HartSimSubCmdAnswer(device, request, reply)) {
        // a sub-command of a compact family device
    } else if (const THartSimStdCommand *standard = FindHartSimStdCommand(request.Command)) {
        const bool addressedByTag = request.Command == 11 || request.Command == 21;
        // The order decides which error is reported: a write the device's revision does not know
        // gives "not implemented" even when it is also too short or the device is write protected.
        if (device.HARTRevision < standard->MinHARTRevision)
            reply = THartSimReply::Error(rcNotImplemented);
        else if (request.Data.size() < standard->MinRequestBytes)
            reply = addressedByTag ? THartSimReply::Silent() : THartSimReply::Error(rcTooFewData);
        else if (standard->Write && device.WriteProtected)
            reply = THartSimReply::Error(rcWriteProtected);
        else
            reply = standard->Handler(device, request);
    } else {
        reply = THartSimReply::Error(rcNotImplemented);
    }
    // Silence leaves before the steps below, so an unanswered request never counts as a
    // configuration change.
    if (reply.NoAnswer)
        return reply;
    // Warnings still carry their data, because the command was carried out; an error reply is sent
    // without data.
    if (reply.ResponseCode != 0 && !IsWarningCode(reply.ResponseCode))
        reply.Data.clear();
    // Both masters are flagged, whichever one made the change, and each clears its own flag with
    // command 38.
    if (reply.ConfigChanged && (reply.ResponseCode == 0 || IsWarningCode(reply.ResponseCode))) {
        device.ConfigChanged = {true, true};
        if (device.IsHART7())
            ++device.ConfigChangeCounter;
    }
    return reply;
}
