/*
 * Models a level gauge that answers HART commands out of numbered parameters, a few texts and a
 * simulated level, all kept in one THartSimGL200State per device. HartSimGL200Personality
 * registers the handlers; a command from the Commands table passes the length, password and
 * write-protection checks in Handler before its Cmd function reads or changes the state.
 * Successful answers of the Cmd functions go through Reply, which can cut them short as the set-up
 * asks. Standard commands first recompute the device variables from the level. The echo curve is
 * calculated sample by sample, with the gain remembered from the header request.
 */
#include "HartSimGL200.h"

#include "GL200Defaults.h"
#include "HartSimCommands.h"
#include "HartSimObjectReader.h"
#include "HartSimOut.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace hartsim_gl200 {

using namespace hartsim;

constexpr uint8_t rcWrongPassword = 9; // the device's "wrong password"
constexpr uint8_t rcNotReady = 13;     // no probe length found yet

// The customer settings a reset (171 kind 0) restores, and the factory ones (kind 1).
const std::map<int, float> &CustomerDefaults()
{
    // Parameter 3 has no entry here because it is a text and lives in Texts, so a reset does not
    // touch it.
    static const std::map<int, float> values = {
        {0, 0},    {1, 2},   {2, 0},   {4, 1},   {5, 3000}, {6, 200}, {7, 3000}, {8, 100}, {9, 500},
        {10, 300}, {11, 0},  {12, 0},  {13, 2},  {14, 2},   {15, 1},  {22, 2},   {23, 1.2f}, {24, 0},
    };
    return values;
}

const std::map<int, float> &FactoryDefaults()
{
    static const std::map<int, float> values = {
        {40, 1},    {41, 0},    {42, 128},  {43, 0},    {44, 0},  {45, 263},  {46, 500}, {47, 1}, {48, 1},
        {49, 1},    {50, 0},    {51, 3.5f}, {52, 100},  {53, 3.3f}, {54, -3.3f}, {55, 2.5f}, {56, 2.5f},
        {60, 12},   {61, 27},   {62, 2.0f}, {63, 0},    {64, 0},  {65, 8},    {66, 1.5f}, {67, 0},
        {68, 0},    {69, 0},    {70, 1.0f}, {71, 0},    {72, 0x123456}, {78, 0},
    };
    return values;
}

// The customer and factory tables share no parameter number, so the order in which they are merged
// does not matter.
THartSimGL200State DefaultState()
{
    THartSimGL200State s;
    s.Params = CustomerDefaults();
    for (const auto &[p, v] : FactoryDefaults())
        s.Params[p] = v;
    s.Texts = {{3, QStringLiteral("unit")}, {73, QStringLiteral("AB")}, {74, QStringLiteral("C0DE")},
               {75, QStringLiteral("FR-0001")}, {76, QStringLiteral("DE-0001")}, {77, QStringLiteral("V1.02.00-03")}};
    s.ServicePassword = gl200::DefaultServicePassword;
    // A repeating ramp of 0 to 250 makes each byte predictable from its index: index 35 holds 245
    // and index 36 holds 1.
    for (size_t i = 0; i < s.DigitiserWindows.size(); ++i)
        s.DigitiserWindows[i] = uint8_t((i * 7) % 251);
    return s;
}

// Creates the default state on first use, so callers get a valid reference even when the
// personality's Defaults did not run before. The reference points into the device, so changes made
// through it persist.
THartSimGL200State &State(THartSimDevice &d)
{
    if (!d.State<THartSimGL200State>())
        d.PersonalityState = DefaultState();
    return *d.State<THartSimGL200State>();
}

// Reads a parameter without creating it; one that was never set counts as 0. Indexing the map
// directly would insert an entry.
float P(THartSimGL200State &s, int p)
{
    const auto it = s.Params.find(p);
    return it == s.Params.end() ? 0.0f : it->second;
}

// A value that does not fit a byte becomes 0 instead of the nearest limit, so 256 gives 0, and
// fractions are dropped, so 2.9 gives 2. The range test comes first because converting a float
// outside the target's range is undefined.
uint8_t PByte(THartSimGL200State &s, int p)
{
    const float v = P(s, p);
    return std::isfinite(v) && v >= 0 && v <= 255 ? uint8_t(v) : 0;
}

// Gives exactly n Latin-1 bytes, cutting longer text and padding shorter text with zeros: "AB"
// with n = 4 becomes 0x41 0x42 0x00 0x00. Reply layouts depend on this fixed width.
QByteArray Text(const QString &t, int n)
{
    QByteArray b = t.toLatin1().left(n);
    b.append(QByteArray(n - b.size(), '\0'));
    return b;
}

// The reverse of Text: the zero padding at the end is dropped, while a zero byte inside the text
// stays.
QString TextOf(const QByteArray &b)
{
    QByteArray t = b;
    while (t.endsWith('\0'))
        t.chop(1);
    return QString::fromLatin1(t);
}

// There is no length check here; the caller must have made sure that four bytes follow at this
// offset.
float FloatAt(const QByteArray &d, int at)
{
    return SwapFloat(reinterpret_cast<const uint8_t *>(d.constData()) + at);
}

uint16_t U16At(const QByteArray &d, int at)
{
    // High byte first: 0x12 0x34 gives 0x1234. The casts to uint8_t keep a byte of 0x80 or more
    // from being sign-extended into the upper bits.
    return uint16_t((uint8_t(d[at]) << 8) | uint8_t(d[at + 1]));
}

// The reply with what the set-up cut off the command's reply.
THartSimReply Reply(THartSimGL200State &s, uint16_t command, const QByteArray &data)
{
    QByteArray out = data;
    // The cut is limited to the reply's size, so a larger figure leaves an empty reply. Error
    // replies do not come through here and keep their form.
    if (const auto it = s.Shorten.find(command); it != s.Shorten.end())
        out.chop(std::min<int>(it->second, int(out.size())));
    return THartSimReply::Ok(out);
}

// Millimetres in a length unit.
float FromMM(float mm, uint8_t unit)
{
    // Each case divides by the millimetres in one unit, so 3048 mm under code 44 gives 10. Other
    // codes, among them the 49 that the personality sets for variables 1 and 2, leave the value in
    // millimetres.
    switch (unit) {
    case 44: return mm / 304.8f;
    case 45: return mm / 1000.0f;
    case 47: return mm / 25.4f;
    case 48: return mm / 10.0f;
    default: return mm;
    }
}

// The volume at a level: the table's interpolation, or a tank of 1 m3 per metre.
float VolumeAt(const THartSimGL200State &s, float levelMM)
{
    // The points must be in ascending order of level, since the first point at or above the level
    // ends the search. Outside the table the volume stays at that of the end point. With points
    // (0, 0) and (1000, 2), a level of 250 gives 0.5.
    const auto &t = s.VolumeTable;
    if (t.size() < 2)
        return levelMM / 1000.0f;
    if (levelMM <= t.front().first)
        return t.front().second;
    for (size_t i = 1; i < t.size(); ++i) {
        if (levelMM <= t[i].first) {
            const float span = t[i].first - t[i - 1].first;
            // The level already lies above the lower point here, so the span is positive for
            // ordinary numbers; the test turns a NaN in the table into the lower point's volume.
            const float f = span > 0 ? (levelMM - t[i - 1].first) / span : 0;
            return t[i - 1].second + f * (t[i].second - t[i - 1].second);
        }
    }
    return t.back().second;
}

// Variables 1..4 follow the level: level, distance from the top, volume, ullage volume.
void FollowLevel(THartSimDevice &d)
{
    // With a height (P05) of 3000, a level of 1000 and no volume table, the four values are 1000,
    // 2000, 1 and 2.
    THartSimGL200State &s = State(d);
    const float height = P(s, 5);
    const float values[4] = {s.Level, height - s.Level, VolumeAt(s, s.Level),
                             VolumeAt(s, height) - VolumeAt(s, s.Level)};
    // The two lengths are converted to the variable's own unit; the two volumes are passed on as
    // they are. A variable the device does not have is skipped.
    for (uint8_t code = 1; code <= 4; ++code)
        if (THartSimVariable *v = d.FindVariable(code))
            v->Value = code <= 2 ? FromMM(values[code - 1], v->Unit) : values[code - 1];
}

THartSimReply Standard(THartSimDevice &d, const THARTFrame &r)
{
    // The standard handlers work on the device's variables, so these must be brought up to date
    // first; a parameter or table write may have changed them since the last request.
    FollowLevel(d);
    const THartSimStdCommand *c = FindHartSimStdCommand(r.Command);
    return c ? c->Handler(d, r) : THartSimReply::Error(rcNotImplemented);
}

using THandler = THartSimReply (*)(THartSimDevice &, THartSimGL200State &, const QByteArray &);

// A GL200 command: its request bytes, write protection and service password checks.
struct TCommand
{
    uint16_t Command;
    // A minimum, not an exact length: longer requests pass, and some handlers ask for more once
    // they know the transaction.
    int RequestBytes;
    bool Write;          // refused while the customer password protects the device
    bool ServicePassword; // the first two request bytes
    THandler Handler;
};

THartSimReply Cmd132(THartSimDevice &, THartSimGL200State &s, const QByteArray &)
{
    THartSimOut o;
    for (int p = 11; p <= 15; ++p)
        o.U8(PByte(s, p));
    return Reply(s, 132, o.B);
}

// All three bytes are checked before the first is stored, so a refused request changes nothing.
// They land in P11 to P13; P14 and P15, which 132 also reports, are not written here.
THartSimReply Cmd133(THartSimDevice &, THartSimGL200State &s, const QByteArray &q)
{
    if (uint8_t(q[0]) > 4 || uint8_t(q[1]) > 1 || uint8_t(q[2]) > 7)
        return THartSimReply::Error(rcInvalidSelection);
    for (int i = 0; i < 3; ++i)
        s.Params[11 + i] = uint8_t(q[i]);
    THartSimReply r = Reply(s, 133, q.left(3));
    r.ConfigChanged = true;
    return r;
}

// Builds the nine-byte record shared by 134 and 135, so a write answers just what a later read
// would. Callers must have limited the item to 3, because the default case takes in everything
// from 3 up.
THartSimOut Pair(THartSimGL200State &s, uint8_t item)
{
    THartSimOut o;
    o.U8(item);
    switch (item) {
    case 0: o.F(P(s, 5)).F(P(s, 7)); break;
    case 1: o.Bytes(Text(s.Texts[3], 4)).F(P(s, 4)); break;
    case 2: o.F(P(s, 6)).F(P(s, 8)); break;
    default: o.F(P(s, 9)).F(P(s, 10)); break;
    }
    return o;
}

THartSimReply Cmd134(THartSimDevice &, THartSimGL200State &s, const QByteArray &q)
{
    const uint8_t item = uint8_t(q[0]);
    if (item > 3)
        return THartSimReply::Error(rcInvalidSelection);
    return Reply(s, 134, Pair(s, item).B);
}

THartSimReply Cmd135(THartSimDevice &, THartSimGL200State &s, const QByteArray &q)
{
    const uint8_t item = uint8_t(q[0]);
    if (item > 3)
        return THartSimReply::Error(rcInvalidSelection);
    if (q.size() < 9)
        return THartSimReply::Error(rcTooFewData);
    // For item 1 the bytes behind a are the four text characters, and a is then not used.
    const float a = FloatAt(q, 1), b = FloatAt(q, 5);
    switch (item) {
    case 0: s.Params[5] = a; s.Params[7] = b; break;
    case 1: s.Texts[3] = TextOf(q.mid(1, 4)); s.Params[4] = b; break;
    case 2: s.Params[6] = a; s.Params[8] = b; break;
    default: s.Params[9] = a; s.Params[10] = b; break;
    }
    THartSimReply r = Reply(s, 135, Pair(s, item).B);
    r.ConfigChanged = true;
    return r;
}

// Transaction 0 only reads; transaction 1 toggles the protection. The password text and
// WriteProtected change together here, so that an unprotected device has an empty password. The
// command's table row must not ask for write protection, or a locked device could not be unlocked.
THartSimReply Cmd137(THartSimDevice &d, THartSimGL200State &s, const QByteArray &q)
{
    const uint8_t trans = uint8_t(q[0]);
    if (trans > 1)
        return THartSimReply::Error(rcInvalidSelection);
    if (trans == 1) {
        const QString given = TextOf(q.mid(1, 9));
        if (d.WriteProtected) {
            // Only the password that protects the device lifts the protection.
            if (given != s.CustomerPassword)
                return THartSimReply::Error(rcWrongPassword);
            s.CustomerPassword.clear();
            d.WriteProtected = false;
        } else if (!given.isEmpty()) {
            // An empty password on an unprotected device is accepted and changes nothing.
            s.CustomerPassword = given;
            d.WriteProtected = true;
        }
    }
    return Reply(s, 137, Text(s.CustomerPassword, 9));
}

// The index must already be inside the table; Cmd140 checks it and Cmd141 grows the table first.
THartSimOut TablePoint(const THartSimGL200State &s, uint8_t index)
{
    THartSimOut o;
    o.U8(index).F(s.VolumeTable[index].first).F(s.VolumeTable[index].second);
    return o;
}

THartSimReply Cmd140(THartSimDevice &, THartSimGL200State &s, const QByteArray &q)
{
    const uint8_t index = uint8_t(q[0]);
    if (index >= s.VolumeTable.size())
        return THartSimReply::Error(rcInvalidSelection);
    return Reply(s, 140, TablePoint(s, index).B);
}

THartSimReply Cmd141(THartSimDevice &, THartSimGL200State &s, const QByteArray &q)
{
    const uint8_t index = uint8_t(q[0]);
    if (index >= gl200::VolumeTableMaxPoints)
        return THartSimReply::Error(rcInvalidSelection);
    // The points go first and the point count (143) after them: a point beyond the
    // table's end grows it.
    if (index >= s.VolumeTable.size())
        s.VolumeTable.resize(size_t(index) + 1);
    // Points skipped by the growth are zeros: writing index 5 to a table of two leaves points 2 to
    // 4 at (0, 0) until they are sent. VolumeAt needs them filled in for a sensible result.
    s.VolumeTable[index] = {FloatAt(q, 1), FloatAt(q, 5)};
    THartSimReply r = Reply(s, 141, TablePoint(s, index).B);
    r.ConfigChanged = true;
    return r;
}

THartSimReply Cmd142(THartSimDevice &, THartSimGL200State &s, const QByteArray &)
{
    return Reply(s, 142, QByteArray(1, char(s.VolumeTable.size())));
}

// A smaller count drops the points at the end, a larger one adds zero points. The count may equal
// VolumeTableMaxPoints, while an index in 141 has to stay below it.
THartSimReply Cmd143(THartSimDevice &, THartSimGL200State &s, const QByteArray &q)
{
    const uint8_t size = uint8_t(q[0]);
    if (size > gl200::VolumeTableMaxPoints)
        return THartSimReply::Error(rcTooLarge);
    s.VolumeTable.resize(size);
    THartSimReply r = Reply(s, 143, QByteArray(1, char(size)));
    r.ConfigChanged = true;
    return r;
}

THartSimReply Cmd148(THartSimDevice &, THartSimGL200State &s, const QByteArray &)
{
    THartSimOut o;
    o.F(P(s, 23)).U8(PByte(s, 22));
    return Reply(s, 148, o.B);
}

// Stores P24 without setting ConfigChanged, and its table row lets it through on a write-protected
// device.
THartSimReply Cmd151(THartSimDevice &, THartSimGL200State &s, const QByteArray &q)
{
    s.Params[24] = FloatAt(q, 0);
    THartSimOut o;
    o.F(s.Params[24]);
    return Reply(s, 151, o.B);
}

THartSimReply Cmd156(THartSimDevice &, THartSimGL200State &s, const QByteArray &)
{
    THartSimOut o;
    // The three groups start at P60, P64 and P68 and have the same four fields.
    for (int k = 0; k < 3; ++k) {
        // The amplitude is sent as a byte at 102.4 counts per unit: the default 2.0 gives 204.8
        // and is sent as 205. The clamp has to come before the rounding and the cast, so that
        // large values stop at 255 and do not wrap.
        const float amplitude = std::clamp(P(s, 62 + 4 * k) * 102.4f, 0.0f, 255.0f);
        o.U8(PByte(s, 60 + 4 * k)).U8(PByte(s, 61 + 4 * k)).U8(uint8_t(std::lround(amplitude))).U8(PByte(s, 63 + 4 * k));
    }
    return Reply(s, 156, o.B);
}

// Only reports whether the password matches; nothing is remembered. Commands that need it carry it
// in their own request each time.
THartSimReply Cmd159(THartSimDevice &, THartSimGL200State &s, const QByteArray &q)
{
    const uint16_t given = U16At(q, 0);
    THartSimOut o;
    o.U16(given).U8(given == s.ServicePassword ? 1 : 0);
    return Reply(s, 159, o.B);
}

// Transaction 3, the serial number, is the device id the device answers command 0 with.
THartSimOut Identification(const THartSimDevice &d, THartSimGL200State &s, uint8_t trans)
{
    // The reply's length depends on the transaction, from 2 text bytes to 11 after the number.
    // Callers must have limited it to 5, since the default case answers as 5.
    THartSimOut o;
    o.U8(trans);
    switch (trans) {
    case 0: o.Bytes(Text(s.Texts[75], 11)); break;
    case 1: o.Bytes(Text(s.Texts[76], 11)); break;
    case 2: o.Bytes(Text(s.Texts[77], 11)); break;
    case 3: o.U24(d.DeviceID & 0xFFFFFFu); break;
    case 4: o.Bytes(Text(s.Texts[73], 2)); break;
    default: o.Bytes(Text(s.Texts[74], 4)); break;
    }
    return o;
}

THartSimReply Cmd160(THartSimDevice &d, THartSimGL200State &s, const QByteArray &q)
{
    const uint8_t trans = uint8_t(q[0]);
    if (trans > 5)
        return THartSimReply::Error(rcInvalidSelection);
    return Reply(s, 160, Identification(d, s, trans).B);
}

// The request is the service password in bytes 0 and 1, the transaction in byte 2 and the data
// from byte 3. Transactions 0, 1 and 3 mean the same as in 160, but 2 writes the text that 160
// reads as 4.
THartSimReply Cmd161(THartSimDevice &d, THartSimGL200State &s, const QByteArray &q)
{
    const uint8_t trans = uint8_t(q[2]);
    const QByteArray data = q.mid(3);
    // Data bytes needed by each transaction. The transaction must be checked before it is used as
    // an index.
    const int need[] = {11, 11, 2, 3};
    if (trans > 3)
        return THartSimReply::Error(rcInvalidSelection);
    if (data.size() < need[trans])
        return THartSimReply::Error(rcTooFewData);
    switch (trans) {
    case 0: s.Texts[75] = TextOf(data.left(11)); break;
    case 1: s.Texts[76] = TextOf(data.left(11)); break;
    case 2: s.Texts[73] = QString::fromLatin1(data.left(2)); break;
    default: {
        // Three bytes, highest first: 0x12 0x34 0x56 gives 0x123456. A float holds any 24-bit
        // integer exactly, so P72 keeps the number without loss.
        const uint32_t id = (uint32_t(uint8_t(data[0])) << 16) | (uint32_t(uint8_t(data[1])) << 8) | uint8_t(data[2]);
        s.Params[72] = float(id);
        d.DeviceID = id;
        break;
    }
    }
    // Transaction 2 is only acknowledged by its number, because Identification would answer 2 with
    // a different text.
    THartSimReply r = Reply(s, 161, trans == 2 ? QByteArray(1, char(2)) : Identification(d, s, trans).B);
    r.ConfigChanged = true;
    return r;
}

THartSimReply Cmd162(THartSimDevice &, THartSimGL200State &s, const QByteArray &)
{
    THartSimOut o;
    for (int p = 40; p <= 44; ++p)
        o.U8(PByte(s, p));
    return Reply(s, 162, o.B);
}

// Bytes 0 and 1 hold the service password. Byte 2 goes to both P40 and P15, so that 132 and 162
// report the same value. P41 is answered but not written.
THartSimReply Cmd163(THartSimDevice &, THartSimGL200State &s, const QByteArray &q)
{
    s.Params[40] = uint8_t(q[2]);
    s.Params[15] = uint8_t(q[2]);
    s.Params[42] = uint8_t(q[3]);
    s.Params[43] = uint8_t(q[4]);
    THartSimOut o;
    for (int p = 40; p <= 43; ++p)
        o.U8(PByte(s, p));
    THartSimReply r = Reply(s, 163, o.B);
    r.ConfigChanged = true;
    return r;
}

THartSimOut FactoryPair(THartSimGL200State &s, uint8_t item)
{
    THartSimOut o;
    // Items 2, 3 and 4 map to P45 and P46, P47 and P48, P49 and P50. Cmd165 uses the same formula,
    // and the two have to stay in step.
    const int first = 45 + (item - 2) * 2;
    o.U8(item).F(P(s, first)).F(P(s, first + 1));
    return o;
}

THartSimReply Cmd164(THartSimDevice &, THartSimGL200State &s, const QByteArray &q)
{
    const uint8_t item = uint8_t(q[0]);
    if (item < 2 || item > 4)
        return THartSimReply::Error(rcInvalidSelection);
    return Reply(s, 164, FactoryPair(s, item).B);
}

THartSimReply Cmd165(THartSimDevice &, THartSimGL200State &s, const QByteArray &q)
{
    const uint8_t item = uint8_t(q[2]);
    if (item < 2 || item > 4)
        return THartSimReply::Error(rcInvalidSelection);
    // Two password bytes, the item and two floats make 11. The table row asks for 3 only, so a bad
    // item is refused as such even in a short request.
    if (q.size() < 11)
        return THartSimReply::Error(rcTooFewData);
    const int first = 45 + (item - 2) * 2;
    s.Params[first] = FloatAt(q, 3);
    s.Params[first + 1] = FloatAt(q, 7);
    THartSimReply r = Reply(s, 165, FactoryPair(s, item).B);
    r.ConfigChanged = true;
    return r;
}

// Only numeric parameters named in the chosen table are overwritten; texts, passwords and the
// volume table stay. Kind 0 also puts the polling address back to 0.
THartSimReply Cmd171(THartSimDevice &d, THartSimGL200State &s, const QByteArray &q)
{
    const uint8_t kind = uint8_t(q[2]);
    if (kind > 1)
        return THartSimReply::Error(rcInvalidSelection);
    for (const auto &[p, v] : kind == 0 ? CustomerDefaults() : FactoryDefaults())
        s.Params[p] = v;
    if (kind == 0)
        d.PollingAddress = 0;
    THartSimReply r = Reply(s, 171, QByteArray(1, char(kind)));
    r.ConfigChanged = true;
    return r;
}

// Transaction 1 takes over the length the set-up gave as the search result, and 2 stores a length
// sent by the host, which also becomes P07. The table row marks the whole command as a write, so
// transaction 0 is refused on a protected device too.
THartSimReply Cmd174(THartSimDevice &, THartSimGL200State &s, const QByteArray &q)
{
    const uint8_t trans = uint8_t(q[0]);
    THartSimOut o;
    o.U8(trans);
    switch (trans) {
    case 0: break;
    case 1:
        if (!s.ProbeLengthSearch)
            return THartSimReply::Error(rcNotReady);
        s.Params[78] = *s.ProbeLengthSearch;
        o.F(s.Params[78]);
        break;
    case 2:
        if (q.size() < 5)
            return THartSimReply::Error(rcTooFewData);
        s.Params[78] = FloatAt(q, 1);
        s.Params[7] = s.Params[78];
        o.F(s.Params[78]);
        break;
    default: return THartSimReply::Error(rcInvalidSelection);
    }
    return Reply(s, 174, o.B);
}

THartSimReply Cmd175(THartSimDevice &, THartSimGL200State &s, const QByteArray &q)
{
    const uint8_t trans = uint8_t(q[0]);
    // The password follows the transaction byte here, so the check in Handler, which looks at
    // bytes 0 and 1, cannot be used; Cmd179 has the same layout.
    if (U16At(q, 1) != s.ServicePassword)
        return THartSimReply::Error(rcAccessRestricted);
    THartSimOut o;
    o.U8(trans);
    if (trans == 1)
        o.F(P(s, 45));
    else if (trans != 0)
        return THartSimReply::Error(rcInvalidSelection);
    return Reply(s, 175, o.B);
}

THartSimReply Cmd176(THartSimDevice &, THartSimGL200State &s, const QByteArray &q)
{
    const uint8_t window = uint8_t(q[0]), position = uint8_t(q[1]);
    if (window > 9 || position > 4)
        return THartSimReply::Error(rcInvalidSelection);
    THartSimOut o;
    o.U8(window).U8(position).U8(9);
    // Ten windows of 100 bytes are read in five pieces of 20: window 2, position 3 gives bytes 260
    // to 279. The highest request ends at byte 1000, which DigitiserWindows must hold.
    o.Raw(s.DigitiserWindows.data() + window * 100 + position * 20, 20);
    return Reply(s, 176, o.B);
}

// Sends the first byte back and changes no state.
THartSimReply Cmd177(THartSimDevice &, THartSimGL200State &s, const QByteArray &q)
{
    return Reply(s, 177, q.left(1));
}

THartSimReply Cmd179(THartSimDevice &, THartSimGL200State &s, const QByteArray &q)
{
    const uint8_t trans = uint8_t(q[0]);
    if (U16At(q, 1) != s.ServicePassword)
        return THartSimReply::Error(rcAccessRestricted);
    THartSimOut o;
    o.U8(trans);
    if (trans == 1)
        o.F(P(s, 51)).U8(PByte(s, 52));
    else if (trans == 2)
        o.F(P(s, 53)).F(P(s, 54)).F(P(s, 55)).F(P(s, 56));
    else if (trans != 0)
        return THartSimReply::Error(rcInvalidSelection);
    return Reply(s, 179, o.B);
}

THartSimReply Cmd180(THartSimDevice &, THartSimGL200State &s, const QByteArray &)
{
    return Reply(s, 180, QByteArray(reinterpret_cast<const char *>(s.StatusHistory.data()), 24));
}

THartSimReply Cmd182(THartSimDevice &, THartSimGL200State &s, const QByteArray &)
{
    return Reply(s, 182, QByteArray(reinterpret_cast<const char *>(s.MeasureStatusHistory.data()), 24));
}

// The echo curve: a noise floor, the reference pulse at the probe's top, the flange pulse
// below it and the level echo at the level's distance from the top. The samples lie as
// the device reports them: the measuring offset (P45) and the reference position in the
// window (P61, nominally 27, 4 per sample) put the top at sample
// trunc(P45 / step) + trunc((P61 - 27) / 4), as the oscilloscope window places it.
constexpr float EchoStepMM = 20.0f; // between samples, at calibration speeds 1 and 1
// Must be a whole number of steps, because EchoSample finds the flange pulse with an exact
// comparison. It lies four samples below the top.
constexpr float FlangeBelowTopMM = 4 * EchoStepMM;

// The sample at the probe's top.
int EchoTopSample(const THartSimGL200State &s)
{
    const float offset = s.Params.count(45) ? s.Params.at(45) : 0.0f;
    const float reference = s.Params.count(61) ? s.Params.at(61) : 27.0f;
    // Converting a non-finite or huge float to int is undefined, so such parameters place the top
    // at sample 0.
    if (!std::isfinite(offset) || !std::isfinite(reference) || std::fabs(offset) > 1e6f || std::fabs(reference) > 1e6f)
        return 0;
    // The two parts are truncated separately. The defaults 263 and 27 give 13 + 0 = 13; a
    // reference of 35 would add 2.
    return int(std::trunc(offset / EchoStepMM)) + int(std::trunc((reference - 27.0f) / 4.0f));
}

// The level echo's height in volts at a gain: the level pulse amplitude (P23) at the
// level pulse's gain (P22), in proportion at the others.
float LevelEchoVolts(const THartSimGL200State &s, uint8_t gain)
{
    // With the defaults of 1.2 V at gain 2, gain 3 gives 1.2 * 4 / 3 = 1.6 V and gain 0 gives 0.4
    // V. Refusing a negative level gain keeps the divisor at 1 or more, and the upper limit is the
    // voltage that fills a sample byte.
    const float amplitude = s.Params.count(23) ? s.Params.at(23) : 0.0f;
    const float levelGain = s.Params.count(22) ? s.Params.at(22) : 0.0f;
    if (!std::isfinite(amplitude) || !std::isfinite(levelGain) || levelGain < 0)
        return 0;
    return std::clamp(amplitude * float(gain + 1) / (levelGain + 1.0f), 0.0f, 255.0f / 102.4f);
}

uint8_t EchoSample(const THartSimGL200State &s, int sample, uint8_t gain)
{
    const float height = s.Params.count(5) ? s.Params.at(5) : 0.0f;
    const float levelDistance = height - s.Level;
    const float at = float(sample - EchoTopSample(s)) * EchoStepMM;
    // The noise floor varies between 8 and 12 by sample number, so the same request gives the same
    // curve each time.
    float amplitude = 8.0f + float((sample * 13) % 5);
    if (at == 0)
        amplitude = 200.0f;
    else if (at == FlangeBelowTopMM)
        amplitude = 120.0f;
    // Gain 3 leaves the pulses at full height and gain 0 gives a quarter: the top pulse drops from
    // 200 to 50. The level echo is added afterwards because LevelEchoVolts already allows for the
    // gain.
    amplitude *= float(gain + 1) / 4.0f;
    // Full height within half a step of the level, so that a level between two samples
    // peaks at both; falling off over three steps.
    const float fromLevel = std::max(0.0f, std::fabs(at - levelDistance) / EchoStepMM - 0.5f);
    // The larger of the two wins, so a level echo close to the top does not add to the pulses.
    // With the defaults at gain 2 the peak is 1.2 * 102.4, sent as 123; one step away the factor
    // is 1 - 0.5 / 4 and the sample is 108.
    if (fromLevel < 3.0f)
        amplitude = std::max(amplitude, LevelEchoVolts(s, gain) * 102.4f * (1.0f - fromLevel / 4.0f));
    return uint8_t(std::lround(std::clamp(amplitude, 0.0f, 255.0f)));
}

// Transaction 0 is the curve's header and fixes the gain; transaction 1 then fetches one block of
// 20 samples. The header has to be asked for first, as the blocks use the gain it stored in
// CurveGain.
THartSimReply Cmd184(THartSimDevice &, THartSimGL200State &s, const QByteArray &q)
{
    const uint8_t trans = uint8_t(q[0]);
    THartSimOut o;
    o.U8(trans);
    if (trans == 0) {
        const uint8_t asked = uint8_t(q[1]);
        // Gains 0 to 3 are taken as asked; any other byte selects the level pulse's gain, P22.
        const uint8_t gain = asked <= 3 ? asked : PByte(s, 22);
        s.CurveGain = gain;
        // A zero or negative product of the two calibration speeds counts as 1, so the reported
        // step stays positive.
        const float calSpeed = P(s, 47) * P(s, 48);
        // P09 is the threshold in mV, as the curve's header carries it.
        o.U8(gain).F(EchoStepMM * (calSpeed > 0 ? calSpeed : 1.0f)).F(P(s, 9)).F(LevelEchoVolts(s, gain));
        o.U8(uint8_t(std::clamp(s.EchoBlocks, 0, 255)));
    } else if (trans == 1) {
        const uint8_t block = uint8_t(q[1]);
        // Blocks count from 1: block 2 holds samples 20 to 39.
        if (block < 1 || block > s.EchoBlocks)
            return THartSimReply::Error(rcInvalidSelection);
        o.U8(block);
        const uint8_t gain = s.CurveGain;
        for (int i = 0; i < 20; ++i)
            o.U8(EchoSample(s, (block - 1) * 20 + i, gain));
    } else {
        return THartSimReply::Error(rcInvalidSelection);
    }
    return Reply(s, 184, o.B);
}

// After the command number come the least request length, the write flag and the service password
// flag. Handlers index their request up to that length without checking it again, so a row's
// length must not be set below what its handler reads.
const std::vector<TCommand> &Commands()
{
    static const std::vector<TCommand> table = {
        {132, 0, false, false, Cmd132}, {133, 3, true, false, Cmd133},  {134, 1, false, false, Cmd134},
        {135, 9, true, false, Cmd135},  {137, 1, false, false, Cmd137}, {140, 1, false, false, Cmd140},
        {141, 9, true, false, Cmd141},  {142, 0, false, false, Cmd142}, {143, 1, true, false, Cmd143},
        {148, 0, false, false, Cmd148}, {151, 4, false, false, Cmd151}, {156, 0, false, false, Cmd156},
        {159, 2, false, false, Cmd159}, {160, 1, false, false, Cmd160}, {161, 3, true, true, Cmd161},
        {162, 0, false, false, Cmd162}, {163, 5, true, true, Cmd163},   {164, 1, false, false, Cmd164},
        {165, 3, true, true, Cmd165},   {171, 3, true, true, Cmd171},   {174, 1, true, false, Cmd174},
        {175, 3, false, false, Cmd175}, {176, 3, false, false, Cmd176}, {177, 1, true, false, Cmd177},
        {179, 3, false, false, Cmd179}, {180, 2, false, true, Cmd180},  {182, 2, false, true, Cmd182},
        {184, 2, false, false, Cmd184},
    };
    return table;
}

// The order of the checks matters: the length comes first because the password is read from bytes
// 0 and 1. A short request is thus answered as too short even when the device is also protected.
// The row is captured by value, so the handler does not depend on the caller's reference.
THartSimCommandHandler Handler(const TCommand &c)
{
    return [c](THartSimDevice &d, const THARTFrame &r) {
        THartSimGL200State &s = State(d);
        if (r.Data.size() < c.RequestBytes)
            return THartSimReply::Error(rcTooFewData);
        if (c.ServicePassword && U16At(r.Data, 0) != s.ServicePassword)
            return THartSimReply::Error(rcAccessRestricted);
        if (c.Write && d.WriteProtected)
            return THartSimReply::Error(rcWriteProtected);
        return c.Handler(d, s, r.Data);
    };
}

// Answers six error bytes and the level status. It is registered directly, so no request length or
// password is checked.
THartSimReply Cmd48(THartSimDevice &d, const THARTFrame &)
{
    THartSimGL200State &s = State(d);
    THartSimOut o;
    o.Raw(s.Errors.data(), 6).U8(s.LevelStatus);
    return Reply(s, 48, o.B);
}

// --- the set-up keys ---

void ReadBytes(TObjectReader &r, const QString &key, uint8_t *target, int count)
{
    // A missing key or a failed read leaves the target as it was. A shorter list is completed with
    // zeros, and the list must not be longer than count, or the copy would run past the target.
    std::optional<QByteArray> bytes;
    r.Bytes(key, bytes, count);
    if (!bytes || r.Failed())
        return;
    std::fill_n(target, count, uint8_t(0));
    std::copy(bytes->begin(), bytes->end(), target);
}

void ReadState(TObjectReader &r, THartSimDevice &d)
{
    THartSimGL200State &s = State(d);
    r.Float(QStringLiteral("level"), s.Level);
    // Read into a copy, so that a failure leaves the device alone. A password that is not empty
    // also starts the device write-protected.
    QString password = s.CustomerPassword;
    r.Text(QStringLiteral("customerPassword"), password, 9);
    if (!r.Failed()) {
        s.CustomerPassword = password;
        d.WriteProtected = !password.isEmpty();
    }
    r.Int(QStringLiteral("servicePassword"), s.ServicePassword, 0, 0xFFFF);
    r.Int(QStringLiteral("levelStatus"), s.LevelStatus, 0, 255);
    ReadBytes(r, QStringLiteral("errors"), s.Errors.data(), 6);
    ReadBytes(r, QStringLiteral("statusHistory"), s.StatusHistory.data(), 24);
    ReadBytes(r, QStringLiteral("measureStatusHistory"), s.MeasureStatusHistory.data(), 24);
    r.Int(QStringLiteral("echoBlocks"), s.EchoBlocks, 0, 255);
    // Without this key ProbeLengthSearch is not set here, and 174 transaction 1 answers "not
    // ready" as long as it is empty.
    if (const QJsonValue found = r.Take(QStringLiteral("probeLengthSearch")); !found.isUndefined() && !r.Failed()) {
        double length = 0;
        if (TObjectReader::ToDouble(found, length) && std::isfinite(length))
            s.ProbeLengthSearch = float(length);
        else
            r.Fail(QStringLiteral("probeLengthSearch"), QStringLiteral("a length in mm was expected"));
    }
    QJsonArray list;
    if (r.ListKey(QStringLiteral("parameters"), list)) {
        for (int i = 0; i < list.size() && !r.Failed(); ++i) {
            TObjectReader item = r.Nested(list[i], QStringLiteral("%1, parameter %2").arg(r.Place()).arg(i));
            // Starts at -1 because 0 is a valid parameter number and could not show that the key
            // was missing.
            int number = -1;
            item.Int(QStringLiteral("number"), number, 0, 99);
            if (item.Failed())
                break;
            if (number < 0) {
                item.Fail(QStringLiteral("number"), QStringLiteral("a parameter number is needed"));
                break;
            }
            // The numbers already present in Texts, by default 3 and 73 to 77, take a "text"; the
            // others take a "value".
            if (s.Texts.count(number)) {
                QString text;
                item.Text(QStringLiteral("text"), text, 11);
                s.Texts[number] = text;
            } else {
                float value = P(s, number);
                item.Float(QStringLiteral("value"), value);
                s.Params[number] = value;
            }
            item.CheckUnknown();
        }
    }
    if (r.ListKey(QStringLiteral("volumeTable"), list)) {
        if (list.size() > gl200::VolumeTableMaxPoints)
            r.Fail(QStringLiteral("volumeTable"), QStringLiteral("at most 20 points were expected"));
        // A given list replaces the table as a whole, in the order written, so its points should
        // be in ascending order of level.
        s.VolumeTable.clear();
        for (int i = 0; i < list.size() && !r.Failed(); ++i) {
            TObjectReader point = r.Nested(list[i], QStringLiteral("%1, volume table point %2").arg(r.Place()).arg(i));
            float level = 0, volume = 0;
            point.Float(QStringLiteral("level"), level);
            point.Float(QStringLiteral("volume"), volume);
            point.CheckUnknown();
            s.VolumeTable.emplace_back(level, volume);
        }
    }
    const QJsonValue shorten = r.Take(QStringLiteral("shorten"));
    if (!shorten.isUndefined() && !r.Failed()) {
        TObjectReader cut = r.Nested(shorten, QStringLiteral("%1, shorten").arg(r.Place()));
        const QJsonObject o = shorten.toObject();
        // Each key is a command number and its value the bytes to cut from the end: "134": 4
        // shortens that nine-byte reply to five. Commands answered by Standard do not pass through
        // Reply and are not affected.
        for (auto it = o.begin(); it != o.end() && !cut.Failed(); ++it) {
            bool ok = false;
            const int command = it.key().toInt(&ok);
            if (!ok || command < 0 || command > 255) {
                cut.Fail(it.key(), QStringLiteral("a command number was expected"));
                break;
            }
            int bytes = 0;
            cut.Int(it.key(), bytes, 1, 255);
            s.Shorten[command] = bytes;
        }
        cut.CheckUnknown();
    }
}

} // namespace hartsim_gl200

THartSimPersonality HartSimGL200Personality()
{
    THartSimPersonality row;
    row.Name = QStringLiteral("gl200");
    row.Defaults = [](THartSimDevice &d) {
        d.HARTRevision = 5;
        d.ManufacturerID = gl200::ManufacturerID;
        d.DeviceType = gl200::DeviceType;
        // Without a Maker, HartSimEchoAnswer declines requests for this device.
        d.Maker.reset();
        d.SubCmd.reset();
        d.Variables.clear();
        const uint8_t units[4] = {49, 49, 43, 43};
        for (uint8_t code = 1; code <= 4; ++code) {
            THartSimVariable v;
            v.Code = code;
            v.Unit = units[code - 1];
            v.UpperLimit = code <= 2 ? 27000.0f : 1000.0f;
            v.SensorSerialNumber = 0x000100 + code;
            d.Variables.push_back(v);
        }
        d.DynamicVariables = {1, 2, 3, 4};
        d.RangeUnit = 49;
        d.UpperRange = 3000.0f;
        d.LowerRange = 0.0f;
        d.PersonalityState = hartsim_gl200::DefaultState();
        // Has to come last: it needs both the variables created above and the state just stored.
        hartsim_gl200::FollowLevel(d);
    };
    row.ReadState = hartsim_gl200::ReadState;
    for (const hartsim_gl200::TCommand &c : hartsim_gl200::Commands())
        row.Commands[c.Command] = hartsim_gl200::Handler(c);
    // These go through Standard and not straight to the common handlers, so that they answer with
    // values that follow the level.
    for (uint16_t command : {1, 2, 3, 9, 33})
        row.Commands[command] = hartsim_gl200::Standard;
    row.Commands[48] = hartsim_gl200::Cmd48;
    return row;
}
