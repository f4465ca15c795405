// Requests and replies of the maker's commands: measured values, remote modes,
// parameters, load default, password, device id and factory reset.

#include "HARTOstGeneric.h"

#include "DevIdentDataHolder.h"
#include "HARTEncoding.h"
#include "HARTOstGenMBlock.h"

// --- builders ---

bool THART_OstGeneric::RdDevVar_Vol() { return BuildLongRequest(128); }
bool THART_OstGeneric::RdDevVar_Flow() { return BuildLongRequest(129); }

bool THART_OstGeneric::EnterExit(uint16_t psw, uint8_t mode)
{
    if (!BeginLongRequest(130))
        return false;
    Put16bitBCD(psw);
    Put8bit(mode);
    // The mode is tracked when the request is built, whether or not the device answers.
    FRemoteModeIndexLast = FRemoteModeIndex;
    FRemoteModeIndex = mode;
    return EndRequest(true);
}

bool THART_OstGeneric::RdParam(uint8_t item)
{
    if (!BeginLongRequest(131))
        return false;
    // Checked on the P00 item steers the reply: false sends it to the table entry at
    // FLastRDWRIndex. Both are set only once the request has been begun, so a failed begin leaves
    // them as they were.
    FSpecP00ParamItem.Checked = false;
    FLastRDWRIndex = item;
    Put8bit(item);
    return EndRequest(true);
}

// Uses the same command as RdParam but steers the value into FSpecP00ParamItem, so the table keeps
// the value still to be written and CheckP00ParamNeedWrite can compare the two.
bool THART_OstGeneric::RdSpecP00Param()
{
    if (!BeginLongRequest(131))
        return false;
    FSpecP00ParamItem.Checked = true;
    FLastRDWRIndex = uint8_t(FP00NumberID & 0xFF);
    Put8bit(FLastRDWRIndex);
    return EndRequest(true);
}

bool THART_OstGeneric::WrParam(uint8_t item)
{
    // An index outside the table has no value to send.
    if (item >= hartost::ParamCount)
        return QueryRefused(tr("Parameter number out of range (0..201)!"));
    if (!BeginLongRequest(132))
        return false;
    FLastRDWRIndex = item;
    Put8bit(item);
    // The table holds doubles and the request carries a float, so whole numbers are all exact only
    // up to 16777216.
    PutFloat(float(FParamTable[item].Value));
    return EndRequest(true);
}

bool THART_OstGeneric::LdDefault(uint8_t mode)
{
    if (!BeginLongRequest(135))
        return false;
    Put8bit(mode);
    return EndRequest(true);
}

bool THART_OstGeneric::WritePassword()
{
    if (!BeginLongRequest(139))
        return false;
    Put16bitBCD(FNewPassword);
    return EndRequest(true);
}

bool THART_OstGeneric::WriteOstDevIDCmd140(uint16_t aAccessCode, uint32_t aNewDevID)
{
    if (!BeginLongRequest(140))
        return false;
    // The identification keeps the current id until a reply reports the new one: a
    // refused or lost request must leave the device reachable.
    FNewDeviceDevID = aNewDevID & 0xFFFFFF;
    // A zero access code is left out, not sent as zeros: the request then carries 3 data bytes in
    // place of 5.
    if (aAccessCode != 0)
        Put16bit(aAccessCode);
    Put24bit(FNewDeviceDevID);
    return EndRequest(true);
}

bool THART_OstGeneric::FactoryReset(uint16_t FactoryPSW, uint8_t mode)
{
    if (!BeginLongRequest(191))
        return false;
    // -1 marks the level as unknown until Process_FACTORYRESET stores the one from the reply, so
    // an old level is not taken for the answer to this request.
    FFactoryReset_SecurityLevel = -1;
    FFactoryResetMode = mode;
    FFactoryResetPsw = FactoryPSW;
    Put8bit(mode);
    Put16bit(FactoryPSW);
    return EndRequest(true);
}

// --- replies ---

bool THART_OstGeneric::StoreESReply(int aOffset)
{
    if (ReplyDataCount() < aOffset + 4)
        return false;
    FErrStat = ReplyES(ReplyData() + aOffset);
    DoOnChange();
    return true;
}

THART_ERRSTAT THART_OstGeneric::ReplyES(const uint8_t *p)
{
    return THART_ERRSTAT::FromSwapped(SwapES(p));
}

// Reads bytes 0 to 13, the part both measured-value replies share: error state, then a unit code
// and a float for each of two values. It tests no length; the callers do that first and open the
// update around it.
void THART_OstGeneric::StoreDevVarHead(const uint8_t *d)
{
    FErrStat = ReplyES(d);
    THART_OstGenericMeasBlock *m = GetMeasBlock();
    m->SetValidState(true);
    m->SetES(FErrStat);
    m->SetPVUnitANDUnitCode(GetDim(d[4]), d[4]);
    m->SetPV(SwapFloat(d + 5));
    m->SetPVValidStateNonNAN(!IsNaNSwapFloat(d + 5));
    m->SetLEVUnitANDUnitCode(GetDim(d[9]), d[9]);
    m->SetLEV(SwapFloat(d + 10));
}

bool THART_OstGeneric::Process_RDDEVVAR_VOL()
{
    // The count asked for is 3 more than the data bytes used: the last float ends at byte 21, so
    // 22 bytes are used and 25 required. The other replies checked with MakerReplyHas keep the
    // same margin, so reading a further field needs a higher count.
    if (!MakerReplyHas(25))
        return false;
    const uint8_t *d = ReplyData();
    THART_OstGenericMeasBlock *m = GetMeasBlock();
    m->BeginUpdate();
    StoreDevVarHead(d);
    m->SetLEVPercent(SwapFloat(d + 14));
    m->SetCurrent(SwapFloat(d + 18));
    m->EndUpdate();
    DoOnChange();
    return true;
}

bool THART_OstGeneric::Process_RDDEVVAR_FLOW()
{
    if (!MakerReplyHas(26))
        return false;
    const uint8_t *d = ReplyData();
    THART_OstGenericMeasBlock *m = GetMeasBlock();
    m->BeginUpdate();
    StoreDevVarHead(d);
    m->SetTOTUnitANDUnitCode(GetDim(d[14]), d[14]);
    m->SetTOT1(double(SwapFloat(d + 15)));
    m->SetTOT2(double(SwapFloat(d + 19)));
    m->EndUpdate();
    DoOnChange();
    return true;
}

bool THART_OstGeneric::Process_ENTEREXIT()
{
    if (!MakerReplyHas(7))
        return false;
    FErrStat = ReplyES(ReplyData());
    if (FOnEnterSuccess) {
        // The handler is copied first, so it may replace or clear FOnEnterSuccess while it runs.
        TEnterSuccessEvent handler = FOnEnterSuccess;
        handler(this, !DeviceIsLocked());
    }
    DoOnChange();
    return true;
}

void THART_OstGeneric::StoreParamReplyStatus()
{
    if (FSpecP00ParamItem.Checked)
        FSpecP00ParamItem.Status = FHARTErrorStr;
    else if (FLastRDWRIndex < hartost::ParamCount)
        FParamTable[FLastRDWRIndex].Status = FHARTErrorStr;
}

void THART_OstGeneric::StoreParamReplyValue(const uint8_t *d)
{
    // The entry written is the requested one, not the number the reply carries.
    if (d[4] >= hartost::ParamCount || FLastRDWRIndex >= hartost::ParamCount)
        return;
    THART_OstGenericParamItem &entry = FParamTable[FLastRDWRIndex];
    entry.Attrib = d[5];
    // The attribute decides how the same four bytes are read: as an integer for attrUInt32,
    // otherwise as a float.
    const double v = d[5] == hartost::attrUInt32 ? double(SwapLong(d + 7)) : double(SwapFloat(d + 7));
    // A P00 read back updates only the attribute of its table entry; value and unit go to
    // FSpecP00ParamItem.
    THART_OstGenericParamItem &target =
        FSpecP00ParamItem.Checked && int32_t(FLastRDWRIndex) == FP00NumberID ? FSpecP00ParamItem : entry;
    target.Attrib = d[5];
    target.Value = v;
    target.Dim = GetDim(d[6]);
    target.DimCode = d[6];
}

bool THART_OstGeneric::Process_RDPARAM()
{
    // Runs before the length test, so a reply with too little data still leaves its status text
    // and replaces the polling group's pending mark.
    StoreParamReplyStatus();
    if (!MakerReplyHas(14))
        return false;
    const uint8_t *d = ReplyData();
    FErrStat = ReplyES(d);
    StoreParamReplyValue(d);
    DoOnChange();
    return true;
}

bool THART_OstGeneric::Process_WRITEPASSWORD()
{
    if (!MakerReplyHas(9))
        return false;
    // The error state starts at byte 2 of this reply, so six data bytes are needed and not four.
    FErrStat = ReplyES(ReplyData() + 2);
    // The exit step of the password batch then sends the new password.
    if (FErrStat.error == 0)
        FPassword = FNewPassword;
    DoOnChange();
    return true;
}

bool THART_OstGeneric::Process_WRITEDEVID()
{
    if (!MakerReplyHas(10))
        return false;
    const uint8_t *d = ReplyData();
    FErrStat = ReplyES(d);
    // The device reports the id it has now; a zero id is not an address it can be
    // reached under unless the device allows it.
    const uint32_t id = Swap24(d + 4);
    // A differing id is taken over by changing only DevID in a copy of the key, so the other
    // identification fields keep their values.
    if (id != GetDeviceIDData().DevID && (id != 0 || DevIDIsPossibleZeroModeOn())) {
        TDevice key = GetDeviceIDData();
        key.DevID = id;
        SetDeviceIDData(key);
    }
    DoOnChange();
    return true;
}

bool THART_OstGeneric::Process_FACTORYRESET()
{
    if (!MakerReplyHas(8))
        return false;
    const uint8_t *d = ReplyData();
    FErrStat = ReplyES(d);
    FFactoryReset_SecurityLevel = d[4];
    DoOnChange();
    return true;
}
