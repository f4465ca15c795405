/*
 * Answers the maker's own commands from 128 up for a simulated device and changes the state they
 * share: parameters, the pair table, the sensor table, password and mode. HartSimMakerAnswer looks
 * a command up in a table that gives its shortest request and the mode it needs, and calls the
 * handler only when both are met. Commands not in that table are offered to the echo and page
 * table answers. Command 130 enters the modes that most of the changing commands need. Default
 * copies kept beside the live tables let the reset commands restore them.
 */
#include "HartSimMaker.h"

#include "HARTEncoding.h"
#include "HARTOstTypes.h"
#include "HartSimOut.h"
#include "HartSimDevice.h"

#include <algorithm>
#include <limits>

using namespace hartsim;

// Remote mode, password and calibration mode are worked out at each call, so they follow the state
// without being stored. Bits are only added: one already set in StatusBits stays set.
uint16_t THartSimMaker::StatusWord() const
{
    uint16_t s = StatusBits;
    if (InRemoteMode())
        s |= hartost::stRemoteMode;
    if (Password != 0)
        s |= hartost::stUserPassword;
    if (InCalibrationMode())
        s |= hartost::stCalibrationMode;
    return s;
}

// Counts up to the first zero pair. With pairs 1, 2 and 4 filled the count is 2, as the gap at 3
// ends the table.
int THartSimMaker::VMTPairCount() const
{
    const auto zero = std::find_if(VMTable.begin(), VMTable.end(), [](const THartSimVMTPair &p) { return p.IsZero(); });
    return int(zero - VMTable.begin());
}

// Sets the values and what a reset returns to. A later write to Parameters alone leaves the
// defaults as they were.
void THartSimMaker::SetParameters(const std::map<uint8_t, THartSimMakerParam> &aParameters)
{
    Parameters = aParameters;
    DefaultParameters = aParameters;
}

// The list is cut to the limit before it is copied, so restoring the defaults cannot bring back
// too many points.
void THartSimMaker::SetSensorTable(const std::vector<THartSimSensorPoint> &aPoints)
{
    SensorTable = aPoints;
    if (SensorTable.size() > size_t(MaxSensorPoints))
        SensorTable.resize(MaxSensorPoints);
    DefaultSensorTable = SensorTable;
}

namespace {

// Reply data with the maker's error and status words (the status word by the
// device's own rule when its personality gives one).
struct TMakerOut : THartSimOut
{
    TMakerOut &ES(const THartSimDevice &d)
    {
        U16(d.Maker->ErrorWord).U16(d.MakerStatusWord());
        return *this;
    }
};

// Does no length check. The handlers rely on the least request length in the command table, which
// must cover the bytes they read.
const uint8_t *MakerReq(const THARTFrame &r) { return reinterpret_cast<const uint8_t *>(r.Data.constData()); }

THartSimReply MakerOk(const QByteArray &data, bool changed = false)
{
    THartSimReply r = THartSimReply::Ok(data);
    r.ConfigChanged = changed;
    return r;
}

// NaN means that no level of its own is set, and the level then follows the PV.
float MakerLevel(const THartSimDevice &d)
{
    return std::isnan(d.Maker->Level) ? d.PV().Value : d.Maker->Level;
}

// What the replies of commands 128 and 129 begin with: ES, PV and level.
TMakerOut MakerDevVarHead(const THartSimDevice &d)
{
    const THartSimMaker &m = *d.Maker;
    const THartSimVariable &pv = d.PV();
    TMakerOut out;
    out.ES(d).U8(pv.Unit).F(pv.Value).U8(m.LevelUnit).F(MakerLevel(d));
    return out;
}

THartSimReply MakerCmd128(THartSimDevice &d, const THARTFrame &)
{
    TMakerOut out = MakerDevVarHead(d);
    out.F(d.PercentOfRange()).F(d.LoopCurrent());
    return MakerOk(out.B);
}

THartSimReply MakerCmd129(THartSimDevice &d, const THARTFrame &)
{
    const THartSimMaker &m = *d.Maker;
    TMakerOut out = MakerDevVarHead(d);
    out.U8(m.TotalizerUnit).F(m.Totalizer1).F(m.Totalizer2);
    return MakerOk(out.B);
}

// The request is the password as two BCD bytes and then the mode. While no password is set, any
// valid BCD code will do; digits that are not decimal are refused even then. Leaving a mode needs
// the password as well.
THartSimReply MakerCmd130(THartSimDevice &d, const THARTFrame &r)
{
    THartSimMaker &m = *d.Maker;
    bool ok = false;
    const uint16_t psw = BCD16ToWord(Swap(MakerReq(r)), &ok);
    if (!ok || (m.Password != 0 && psw != m.Password))
        return THartSimReply::Error(rcAccessRestricted);
    // A new mode replaces the present one directly, without an exit in between. An unknown mode
    // leaves the present one in force.
    const uint8_t mode = MakerReq(r)[2];
    if (mode == hartost::rmExit || mode == hartost::rmCancel)
        m.RemoteMode = 0;
    else if (mode == hartost::rmEnterRemote || mode == hartost::rmFactoryCalibration
             || mode == hartost::rmSensorCalibration)
        m.RemoteMode = mode;
    else
        return THartSimReply::Error(rcInvalidSelection);
    return MakerOk(TMakerOut().ES(d).B);
}

// A counting parameter goes out as a whole number, since a single cannot hold every count above
// 16777216. Both forms take four bytes, and the attribute tells the reader which one it is.
QByteArray MakerParamReply(const THartSimDevice &d, uint8_t number, const THartSimMakerParam &p)
{
    TMakerOut out;
    out.ES(d).U8(number).U8(p.Attribute).U8(p.Unit);
    if (p.Attribute == hartost::attrUInt32)
        out.U32(uint32_t(p.Value));
    else
        out.F(float(p.Value));
    return out.B;
}

THartSimReply MakerCmd131(THartSimDevice &d, const THARTFrame &r)
{
    const THartSimMaker &m = *d.Maker;
    const auto it = m.Parameters.find(MakerReq(r)[0]);
    if (it == m.Parameters.end())
        return THartSimReply::Error(rcInvalidSelection);
    return MakerOk(MakerParamReply(d, it->first, it->second));
}

// Answers with the value as stored, not as sent: writing 12.4 to a counting parameter is answered
// with 12.
THartSimReply MakerCmd132(THartSimDevice &d, const THARTFrame &r)
{
    THartSimMaker &m = *d.Maker;
    const auto it = m.Parameters.find(MakerReq(r)[0]);
    if (it == m.Parameters.end())
        return THartSimReply::Error(rcInvalidSelection);
    // The value always travels as a single; a counting parameter keeps the whole number.
    const float v = SwapFloat(MakerReq(r) + 1);
    if (it->second.Attribute == hartost::attrUInt32) {
        // The negated comparison also catches NaN, which would pass a plain test for v < 0.
        if (!(v >= 0.0f) || v > float(std::numeric_limits<uint32_t>::max()))
            return THartSimReply::Error(rcTooLarge);
        it->second.Value = std::floor(double(v) + 0.5);
    } else {
        it->second.Value = v;
    }
    return MakerOk(MakerParamReply(d, it->first, it->second), true);
}

// Pairs count from 1. Number 0 gives a zero pair, which lets a reader fetch the count and units
// alone. The caller must have checked the upper limit.
QByteArray MakerPairReply(const THartSimDevice &d, uint8_t number)
{
    const THartSimMaker &m = *d.Maker;
    const THartSimVMTPair p = number == 0 ? THartSimVMTPair{} : m.VMTable[size_t(number - 1)];
    return TMakerOut()
        .ES(d)
        .U8(uint8_t(m.VMTPairCount()))
        .U8(0)
        .U8(m.VMTInputUnit)
        .F(p.Input)
        .U8(m.VMTOutputUnit)
        .F(p.Output)
        .B;
}

THartSimReply MakerCmd133(THartSimDevice &d, const THARTFrame &r)
{
    const uint8_t number = MakerReq(r)[0];
    if (number > THartSimMaker::VMTPairs)
        return THartSimReply::Error(rcInvalidSelection);
    return MakerOk(MakerPairReply(d, number));
}

// Number 0 is refused here, because there is no pair to store it in. The count in the reply is
// taken after the write, so storing a zero pair at 3 brings it down to 2 at most.
THartSimReply MakerCmd134(THartSimDevice &d, const THARTFrame &r)
{
    THartSimMaker &m = *d.Maker;
    const uint8_t number = MakerReq(r)[0];
    if (number == 0 || number > THartSimMaker::VMTPairs)
        return THartSimReply::Error(rcInvalidSelection);
    m.VMTable[size_t(number - 1)] = THartSimVMTPair{SwapFloat(MakerReq(r) + 1), SwapFloat(MakerReq(r) + 5)};
    return MakerOk(MakerPairReply(d, number), true);
}

// The requested mode is only recorded; whatever it is, all parameters go back to their defaults.
// Password and tables stay.
THartSimReply MakerCmd135(THartSimDevice &d, const THARTFrame &r)
{
    THartSimMaker &m = *d.Maker;
    m.LastLoadDefaultMode = MakerReq(r)[0];
    m.Parameters = m.DefaultParameters;
    return MakerOk(TMakerOut().ES(d).B, true);
}

// A code of 0 takes the password away, since 0 means none. The reply differs from the others: the
// two password bytes come before the error and status words.
THartSimReply MakerCmd139(THartSimDevice &d, const THARTFrame &r)
{
    THartSimMaker &m = *d.Maker;
    bool ok = false;
    const uint16_t psw = BCD16ToWord(Swap(MakerReq(r)), &ok);
    if (!ok)
        return THartSimReply::Error(rcInvalidSelection);
    m.Password = psw;
    TMakerOut out;
    out.Raw(MakerReq(r), 2);
    out.ES(d);
    return MakerOk(out.B, true);
}

// The command table lets three bytes through, but code and id need five. A shorter request is
// therefore refused here with "access restricted" and not with "too few data".
THartSimReply MakerCmd140(THartSimDevice &d, const THARTFrame &r)
{
    THartSimMaker &m = *d.Maker;
    if (!m.WriteDevIDSupported)
        return THartSimReply::Error(rcNotImplemented);
    // Only a request with the access code changes the id.
    if (r.Data.size() < 5 || Swap(MakerReq(r)) != hartost::WriteDevIDAccessCode)
        return THartSimReply::Error(rcAccessRestricted);
    d.DeviceID = Swap24(MakerReq(r) + 2);
    return MakerOk(TMakerOut().ES(d).U24(d.DeviceID).B, true);
}

// The index counts from 0 and must be inside the table; the caller checks it.
QByteArray MakerSensorPointReply(const THartSimDevice &d, uint8_t index)
{
    const THartSimMaker &m = *d.Maker;
    const THartSimSensorPoint &p = m.SensorTable[index];
    return TMakerOut()
        .ES(d)
        .U8(uint8_t(m.SensorTable.size()))
        .U8(index)
        .U8(p.Unit)
        .F(p.UnCal)
        .F(p.Output)
        .U8(p.ExtraUnit)
        .F(p.Extra)
        .B;
}

THartSimReply MakerCmd150(THartSimDevice &d, const THARTFrame &r)
{
    const uint8_t index = MakerReq(r)[0];
    if (index >= d.Maker->SensorTable.size())
        return THartSimReply::Error(rcInvalidSelection);
    return MakerOk(MakerSensorPointReply(d, index));
}

// The top bit of the first byte asks for learning and the low seven bits are the point: 0x83
// learns into point 3. The request must hold both values even when learning, where the first is
// ignored.
THartSimReply MakerCmd151(THartSimDevice &d, const THARTFrame &r)
{
    THartSimMaker &m = *d.Maker;
    const uint8_t number = MakerReq(r)[0] & 0x7F;
    const bool learn = (MakerReq(r)[0] & 0x80) != 0;
    // A number past the table appends the point.
    size_t index = number;
    // With five points, number 9 is stored as point 5, and the reply tells the index really used.
    // A full table refuses the point before anything changes.
    if (index >= m.SensorTable.size()) {
        if (m.SensorTable.size() >= size_t(THartSimMaker::MaxSensorPoints))
            return THartSimReply::Error(rcInvalidSelection);
        index = m.SensorTable.size();
        m.SensorTable.push_back(THartSimSensorPoint{0, 0, d.PV().Unit, 0, 0});
    }
    // Taken only after the append, which may move the points in memory and leave an earlier
    // reference dangling.
    THartSimSensorPoint &p = m.SensorTable[index];
    // Learning takes the sensor's present reading as the uncalibrated value.
    p.UnCal = learn ? d.PV().Value : SwapFloat(MakerReq(r) + 1);
    p.Output = SwapFloat(MakerReq(r) + 5);
    return MakerOk(TMakerOut().ES(d).U8(uint8_t(m.SensorTable.size())).U8(uint8_t(index)).B, true);
}

// Index 255 loads the default table instead of deleting. Deleting moves the later points down by
// one, so a client that removes several must count anew or start from the end.
THartSimReply MakerCmd152(THartSimDevice &d, const THARTFrame &r)
{
    THartSimMaker &m = *d.Maker;
    const uint8_t index = MakerReq(r)[0];
    if (index == 255)
        m.SensorTable = m.DefaultSensorTable;
    else if (index < m.SensorTable.size())
        m.SensorTable.erase(m.SensorTable.begin() + index);
    else
        return THartSimReply::Error(rcInvalidSelection);
    return MakerOk(TMakerOut().ES(d).U8(uint8_t(m.SensorTable.size())).B, true);
}

// Keeps the mode on record and changes no table.
THartSimReply MakerCmd153(THartSimDevice &d, const THARTFrame &r)
{
    THartSimMaker &m = *d.Maker;
    const uint8_t mode = MakerReq(r)[0];
    if (mode > 1)
        return THartSimReply::Error(rcInvalidSelection);
    m.LastClearSensorInfoMode = mode;
    return MakerOk(TMakerOut().ES(d).B, true);
}

// The reset code is checked before the mode, so a wrong code gets "access restricted" whatever
// mode came with it.
THartSimReply MakerCmd191(THartSimDevice &d, const THARTFrame &r)
{
    THartSimMaker &m = *d.Maker;
    const uint8_t mode = MakerReq(r)[0];
    if (Swap(MakerReq(r) + 1) != hartost::FactoryResetPassword)
        return THartSimReply::Error(rcAccessRestricted);
    if (mode > 4)
        return THartSimReply::Error(rcInvalidSelection);
    m.LastFactoryResetMode = mode;
    // Every accepted mode restores the parameters; 1 and 2 also clear the password, and 4 also
    // restores the sensor table. The remote mode is not touched. The result byte in the reply is a
    // preset value and does not decide whether the reset happens.
    m.Parameters = m.DefaultParameters;
    if (mode == 1 || mode == 2)
        m.Password = 0;
    if (mode == 4)
        m.SensorTable = m.DefaultSensorTable;
    return MakerOk(TMakerOut().ES(d).U8(m.FactoryResetResult).B, true);
}

// What a command needs before the device carries it out.
enum TMakerNeed : uint8_t { mnNothing, mnRemoteMode, mnCalibrationMode };

// One row of the command table: what must hold before the handler may run, and the handler itself.
struct TMakerCommand
{
    uint16_t Command;
    uint8_t MinRequestBytes;
    TMakerNeed Need;
    THartSimReply (*Handler)(THartSimDevice &device, const THARTFrame &request);
};

const TMakerCommand *FindMakerCommand(uint16_t command)
{
    // Static because the caller keeps a pointer to the row found. The second number must cover all
    // bytes the handler reads unchecked: 151 takes one byte and two singles, hence 9.
    static const TMakerCommand table[] = {
        {128, 0, mnNothing, MakerCmd128},        {129, 0, mnNothing, MakerCmd129},
        {130, 3, mnNothing, MakerCmd130},        {131, 1, mnNothing, MakerCmd131},
        {132, 5, mnRemoteMode, MakerCmd132},     {133, 1, mnNothing, MakerCmd133},
        {134, 9, mnRemoteMode, MakerCmd134},     {135, 1, mnRemoteMode, MakerCmd135},
        {139, 2, mnRemoteMode, MakerCmd139},     {140, 3, mnRemoteMode, MakerCmd140},
        {150, 1, mnNothing, MakerCmd150},        {151, 9, mnCalibrationMode, MakerCmd151},
        {152, 1, mnCalibrationMode, MakerCmd152}, {153, 1, mnCalibrationMode, MakerCmd153},
        {191, 3, mnCalibrationMode, MakerCmd191},
    };
    for (const TMakerCommand &c : table)
        if (c.Command == command)
            return &c;
    return nullptr;
}

} // namespace

// True means that the reply is filled in, also when it is a refusal; without a maker part it
// returns false and leaves the reply alone. The length is checked before the mode, so a short
// request gets "too few data" even in the wrong mode.
bool HartSimMakerAnswer(THartSimDevice &device, const THARTFrame &request, THartSimReply &reply)
{
    if (!device.Maker)
        return false;
    const TMakerCommand *command = FindMakerCommand(request.Command);
    if (!command)
        return HartSimEchoAnswer(device, request, reply) || HartSimPageTableAnswer(device, request, reply);
    const THartSimMaker &m = *device.Maker;
    if (request.Data.size() < command->MinRequestBytes)
        reply = THartSimReply::Error(rcTooFewData);
    else if ((command->Need == mnRemoteMode && !m.InRemoteMode())
             || (command->Need == mnCalibrationMode && !m.InCalibrationMode()))
        reply = THartSimReply::Error(rcAccessRestricted);
    else
        reply = command->Handler(device, request);
    return true;
}
