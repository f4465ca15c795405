/*
 * Answers commands 141, 144, 201 to 203 and 206 from the maker state of a device, which must be
 * present. HartSimPageTableAnswer finds the command's row and checks the request length and then
 * the mode before it calls the handler, so the handlers read their request bytes without testing
 * the size. Successful replies start with the error and status words. Commands 203 and 206 change
 * the stored sweep record and feature data, and report a configuration change when they do.
 */
#include "HartSimPageTables.h"

#include "HARTEncoding.h"
#include "HARTOstTypes.h"
#include "HartSimDevice.h"
#include "HartSimOut.h"

namespace {

// Reply data with the maker's error and status words.
THartSimOut PageTableES(const THartSimDevice &d)
{
    THartSimOut out;
    out.U16(d.Maker->ErrorWord).U16(d.MakerStatusWord());
    return out;
}

// Makes no length check; a handler may read only as many bytes as its row in the command table
// demands.
const uint8_t *PageTableReq(const THARTFrame &r) { return reinterpret_cast<const uint8_t *>(r.Data.constData()); }

// A page is ten parameters of six bytes after a six-byte head, 66 bytes in all. Page 9 carries
// parameters 90 to 99.
THartSimReply PageTableParams(const THartSimDevice &d, uint8_t page)
{
    const THartSimMaker &m = *d.Maker;
    THartSimOut out = PageTableES(d);
    out.U8(0).U8(page);
    for (int i = 0; i < 10; ++i) {
        const int n = page * 10 + i;
        // The limit is tested before the number is narrowed to its 8-bit key; otherwise 256 would
        // find parameter 0. Page 25 ends with 255 and four empty entries.
        const auto it = n < 256 ? m.Parameters.find(uint8_t(n)) : m.Parameters.end();
        const bool present = it != m.Parameters.end();
        // An absent parameter goes out as zeros, and its zero attribute tells it from a present
        // one.
        const THartSimMakerParam p = present ? it->second : THartSimMakerParam{};
        // A parameter the device has always carries a non-zero attribute on a page.
        const uint8_t attribute = present && p.Attribute == 0 ? 1 : p.Attribute;
        out.U8(attribute).U8(p.Unit);
        // Both forms take four bytes, so the entries after this one keep their places.
        if (attribute == hartost::attrUInt32)
            out.U32(uint32_t(p.Value));
        else
            out.F(float(p.Value));
    }
    return THartSimReply::Ok(out.B);
}

THartSimReply PageTableVMT(const THartSimDevice &d, uint8_t page)
{
    const THartSimMaker &m = *d.Maker;
    THartSimOut out = PageTableES(d);
    // The count covers the whole table, not this page.
    out.U8(1).U8(page).U8(uint8_t(m.VMTPairCount())).U8(m.VMTInputUnit).U8(m.VMTOutputUnit);
    for (int i = 0; i < 10; ++i) {
        const int n = page * 10 + i;
        // Places past the table are filled with zero pairs: page 3 has pairs 30 and 31 and then
        // eight of them. The reply stays 89 bytes long for any page.
        const THartSimVMTPair p = n < THartSimMaker::VMTPairs ? m.VMTable[size_t(n)] : THartSimVMTPair{};
        out.F(p.Input).F(p.Output);
    }
    return THartSimReply::Ok(out.B);
}

THartSimReply PageTableCmd144(THartSimDevice &d, const THARTFrame &r)
{
    const uint8_t table = PageTableReq(r)[0];
    const uint8_t page = PageTableReq(r)[1];
    if (table == 0)
        return PageTableParams(d, page);
    if (table == 1)
        return PageTableVMT(d, page);
    // Tables other than 0 and 1 are refused here.
    return THartSimReply::Error(hartsim::rcInvalidSelection);
}

// The mode byte is stored as it came, and the reply gives the cycles left: 133 (0x85) gives 5. 255
// needs its own case because its low seven bits would give 127.
THartSimReply PageTableCmd201(THartSimDevice &d, const THARTFrame &r)
{
    THartSimPageTables &t = d.Maker->PageTables;
    t.LastStartSweepMode = PageTableReq(r)[0];
    // The cycle count is the low seven bits; 255 switches back to continuous measuring.
    const uint8_t remaining = t.LastStartSweepMode == 255 ? 0 : uint8_t(t.LastStartSweepMode & 0x7F);
    return THartSimReply::Ok(PageTableES(d).U8(remaining).B);
}

// Shared by 202 and 203, so a write is answered with the same 34 bytes as a read. The order of the
// fields is that of the reply, not that of the write indexes in PageTableStoreSweep.
QByteArray PageTableSweepReply(const THartSimDevice &d)
{
    const THartSimMaker &m = *d.Maker;
    const THartSimSweepRecord &s = m.PageTables.Sweep;
    THartSimOut out = PageTableES(d);
    out.U8(s.SensorIndex).U32(s.FrequencyInHz).U8(s.AverageNumber);
    out.U16(s.LongSweepLength).U16(s.LongWindowPos).U16(s.LongDamping);
    out.U8(s.LongDrivePulses).U8(s.LongDeplPulses).U8(s.LongEnergy).U8(s.LongFixGain);
    out.U16(s.ShortSweepLength).U16(s.ShortWindowPos).U16(s.ShortDamping);
    out.U8(s.ShortDrivePulses).U8(s.ShortDeplPulses).U8(s.ShortEnergy).U8(s.ShortFixGain);
    out.U16(s.LongSamplingOffset).U16(s.ShortSamplingOffset);
    return out.B;
}

THartSimReply PageTableCmd202(THartSimDevice &d, const THARTFrame &) { return THartSimReply::Ok(PageTableSweepReply(d)); }

// Indexes from 128 address the short sweep: 1 is the long window position and 129 the short one.
// Frequency (3) and average number (7) serve both, so 131 and 135 are refused. The value is cut to
// the width of its field, so 0x10002 stores 2 in a 16-bit one. An unknown index changes nothing.
bool PageTableStoreSweep(THartSimSweepRecord &s, uint8_t index, uint32_t v)
{
    switch (index) {
    case 0: s.LongSweepLength = uint16_t(v); return true;
    case 1: s.LongWindowPos = uint16_t(v); return true;
    case 2: s.LongDamping = uint16_t(v); return true;
    case 3: s.FrequencyInHz = v; return true;
    case 4: s.LongDrivePulses = uint8_t(v); return true;
    case 5: s.LongDeplPulses = uint8_t(v); return true;
    case 6: s.LongEnergy = uint8_t(v); return true;
    case 7: s.AverageNumber = uint8_t(v); return true;
    case 8: s.LongFixGain = uint8_t(v); return true;
    case 128: s.ShortSweepLength = uint16_t(v); return true;
    case 129: s.ShortWindowPos = uint16_t(v); return true;
    case 130: s.ShortDamping = uint16_t(v); return true;
    case 132: s.ShortDrivePulses = uint8_t(v); return true;
    case 133: s.ShortDeplPulses = uint8_t(v); return true;
    case 134: s.ShortEnergy = uint8_t(v); return true;
    case 136: s.ShortFixGain = uint8_t(v); return true;
    default: return false;
    }
}

THartSimReply PageTableCmd203(THartSimDevice &d, const THARTFrame &r)
{
    // The request is the index and a four-byte value. An index that is refused returns before the
    // configuration is marked as changed.
    if (!PageTableStoreSweep(d.Maker->PageTables.Sweep, PageTableReq(r)[0], SwapLong(PageTableReq(r) + 1)))
        return THartSimReply::Error(hartsim::rcInvalidSelection);
    THartSimReply reply = THartSimReply::Ok(PageTableSweepReply(d));
    reply.ConfigChanged = true;
    return reply;
}

QByteArray PageTableFeatureReply(const THartSimDevice &d, uint8_t index)
{
    const THartSimMaker &m = *d.Maker;
    const THartSimPageTables &t = m.PageTables;
    // The full data is 39 bytes: four of error and status words, the index, the flags word and
    // feature bytes 4 to 33. The flags word stands in for bytes 0 to 3, so the loop starts at 4.
    // The last feature byte is at offset 38, and cutting to 38 bytes drops just that one.
    THartSimOut out = PageTableES(d);
    out.U8(index).U32(t.FeatureFlagsWord);
    for (int i = 4; i < 34; ++i)
        out.U8(t.FeatureBytes[size_t(i)]);
    // 40 bytes leave the last feature byte out: the flags word only counts then.
    return out.B.left(t.FeatureReplyBytes >= 41 ? 39 : 38);
}

// Writes a field of read/write index 1..9 into the feature byte its model keeps it in.
void PageTableStoreFeatureField(THartSimPageTables &t, uint8_t index, uint8_t value)
{
    const THartSimFeatureField &f = t.Fields[index];
    // The field must be 1 to 8 bits wide and lie within one existing byte, or the shift below
    // would go wrong. One that does not fit is skipped without an error, and command 206 still
    // answers with success.
    if (f.BitsWidth == 0 || f.BitsWidth > 8 || f.HighestBit > 7 || f.HighestBit + 1 < f.BitsWidth
        || f.ByteIndex >= t.FeatureBytes.size())
        return;
    // With highest bit 5 and width 3 the shift is 3 and the mask 0x38, so value 2 sets 0x10.
    // Surplus high bits of the value are masked off and the other bits of the byte are kept.
    const int shift = f.HighestBit + 1 - f.BitsWidth;
    const uint32_t mask = ((1u << f.BitsWidth) - 1u) << shift;
    const auto merged = [&](uint32_t byte) { return (byte & ~mask) | ((uint32_t(value) << shift) & mask); };
    // Bytes 0 to 3 live in the flags word, byte 0 lowest: byte 2 is bits 16 to 23. The reply reads
    // them from there, so a write to FeatureBytes would not show.
    if (f.ByteIndex < 4) {
        const int at = 8 * f.ByteIndex;
        const uint32_t byte = merged((t.FeatureFlagsWord >> at) & 0xFFu);
        t.FeatureFlagsWord = (t.FeatureFlagsWord & ~(0xFFu << at)) | (byte << at);
    } else {
        t.FeatureBytes[f.ByteIndex] = uint8_t(merged(t.FeatureBytes[f.ByteIndex]));
    }
}

THartSimReply PageTableCmd206(THartSimDevice &d, const THARTFrame &r)
{
    THartSimPageTables &t = d.Maker->PageTables;
    const uint16_t code = Swap(PageTableReq(r));
    const uint8_t index = PageTableReq(r)[2];
    const uint8_t value = PageTableReq(r)[3];
    // Reading needs no access code, so this test comes before the code check. Index 0 with any
    // other code ends in an error.
    if (code == 0 && index == 0)
        return THartSimReply::Ok(PageTableFeatureReply(d, 0));
    if (code != hartost::FeatureFlagsWriteAccessCode)
        return THartSimReply::Error(hartsim::rcAccessRestricted);
    if (index >= 10 && index < 40) {
        // Indexes 10 to 39 map to feature bytes 4 to 33, the ones the reply sends after the flags
        // word.
        t.FeatureBytes[size_t(index - 6)] = value;
    } else if (index >= 1 && index <= 9) {
        // Kept twice: the whole value here, and its low bits merged into the feature data by the
        // next call.
        t.Digits[index] = value;
        PageTableStoreFeatureField(t, index, value);
    } else {
        return THartSimReply::Error(hartsim::rcInvalidSelection);
    }
    // Reached only by accepted writes, so reads and refused requests leave the last index alone.
    t.LastFeatureWriteIndex = index;
    THartSimReply reply = THartSimReply::Ok(PageTableFeatureReply(d, index));
    reply.ConfigChanged = true;
    return reply;
}

THartSimReply PageTableCmd141(THartSimDevice &d, const THARTFrame &) { return THartSimReply::Ok(PageTableES(d).B); }

struct TPageTableCommand
{
    uint16_t Command;
    uint8_t MinRequestBytes;
    bool NeedsCalibrationMode;
    THartSimReply (*Handler)(THartSimDevice &device, const THARTFrame &request);
};

} // namespace

// True means the command belongs here, even when the reply is an error. On false the reply is
// untouched.
bool HartSimPageTableAnswer(THartSimDevice &device, const THARTFrame &request, THartSimReply &reply)
{
    // The minimum lengths cover what the handlers read: 203 takes 1 + 4 bytes, and 206 a two-byte
    // code, an index and a value, even for a read.
    static const TPageTableCommand table[] = {
        {141, 0, false, PageTableCmd141}, {144, 2, false, PageTableCmd144}, {201, 1, false, PageTableCmd201},
        {202, 0, false, PageTableCmd202}, {203, 5, true, PageTableCmd203},  {206, 4, false, PageTableCmd206},
    };
    for (const TPageTableCommand &c : table) {
        if (c.Command != request.Command)
            continue;
        // Length comes before mode, so a short 203 outside the calibration modes is answered with
        // too few data. Longer requests pass and the extra bytes are ignored.
        if (request.Data.size() < c.MinRequestBytes)
            reply = THartSimReply::Error(hartsim::rcTooFewData);
        else if (c.NeedsCalibrationMode && !device.Maker->InCalibrationMode())
            reply = THartSimReply::Error(hartsim::rcAccessRestricted);
        else
            reply = c.Handler(device, request);
        return true;
    }
    return false;
}
