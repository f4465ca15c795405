/*
 * Queues T600 requests as batch steps and turns their replies into values of the measurement
 * block. Command 141 brings the measured values in one reply, so the measurement, status and info
 * batches all send it, while the shorter replies of 128 and 129 share one routine for their common
 * head. Each parser here checks the length first, then writes the block between BeginUpdate and
 * EndUpdate and finishes with DoOnChange. The status word they keep in FErrStat also steers the
 * background image batches, which repeat 141 until its bit 15 is as wanted or the polls run out.
 */
#include "HARTOstT600.h"

#include "DevIdentDataHolder.h"
#include "HARTEncoding.h"
#include "HARTOstT600MBlock.h"
#include "OstReplyReader.h"
#include "PollingParameterHolder.h"

namespace {

constexpr int Cmd128MinData = 22;
constexpr int Cmd129MinData = 23;

} // namespace

THART_OstT600::THART_OstT600(QObject *AOwner) : THART_OstGenWithEchoMap(AOwner) {}

void THART_OstT600::AfterConstruction()
{
    // Runs first so that the base's own setup cannot overwrite the T600 settings that follow.
    THART_OstGenWithEchoMap::AfterConstruction();
    FDeviceIdentificationData->SetTypeID(DeviceTypeID);
    // P00 goes alone, between its own enter and exit remote, ahead of the others.
    FP00NumberID = 0;
    SetVMTTableMaxSize(99);
    FEnabledReadPollingParametersAtPolling = true;
    TPollingParamItems *items = PollingParameterHolder()->PollingParameterTable();
    items->BeginUpdate();
    // Drops whatever items the table held, which leaves the one added below as the sole polling
    // parameter.
    items->Clear();
    // The caption is the device documentation's, spelling included.
    items->AddNewItem(SNRParam, tr("Singal-to-noise ratio"), 0, 0, QStringLiteral("dB"), -1);
    items->UplDwnlCheckedAll();
    items->UnCheckedAll();
    items->EndUpdate();
}

void THART_OstT600::AllocMeasBlock() { FMeasBlock = NewObject<THART_OstT600MeasBlock>(this); }

// The unchecked cast relies on AllocMeasBlock above, which makes exactly this type; change the two
// together.
THART_OstT600MeasBlock *THART_OstT600::GetMeasBlock() const
{
    return static_cast<THART_OstT600MeasBlock *>(FMeasBlock);
}

void THART_OstT600::PrepareMeasBatch()
{
    ClearBatchList();
    AddBatchItem([this] { return RdDeviceVariablesExt_T600_CMD141(); });
    AddBatchTo_ReadPollingParametersIfEnabledRead();
}

// Appends without clearing the list, unlike PrepareMeasBatch, so steps queued before the call stay
// in front.
void THART_OstT600::AddBatchTo_GetDeviceStatusBatch()
{
    AddBatchItem([this] { return RdDeviceVariablesExt_T600_CMD141(); });
}

void THART_OstT600::AddBatchTo_StartInfoBatch()
{
    AddBatchItem([this] { return RdDeviceVariablesExt_T600_CMD141(); });
}

void THART_OstT600::SetEchoMapInfoParamsChecked()
{
    THART_OstGenWithEchoMap::SetEchoMapInfoParamsChecked();
    SetParamChecked(ThresholdParam, true);
}

QString THART_OstT600::GetCommandNameStr(uint8_t command_code) const
{
    if (command_code == Cmd141)
        return tr("Read Device variables (EXT)");
    return THART_OstGenWithEchoMap::GetCommandNameStr(command_code);
}

bool THART_OstT600::RdDeviceVariablesExt_T600_CMD141() { return BuildLongRequest(Cmd141); }

void THART_OstT600::RegisterMakerReplyParsers()
{
    THART_OstGenWithEchoMap::RegisterMakerReplyParsers();
    RegisterMakerReplyParser(Cmd141, [this] { return Process_RDDEVICEVARIABLESEXT_T600(); });
}

TComError THART_OstT600::Process(const uint8_t *Buffer, int Count)
{
    ComError = THART_OstGenWithEchoMap::Process(Buffer, Count);
    if (ComError == cerr_UNKOWNCMD)
        ComError = cerr_SLAVEERROR;
    return ComError;
}

bool THART_OstT600::Process_RDDEVICEVARIABLESEXT_T600()
{
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    // This one check covers every fixed offset below: the last float starts at 39 and ends at 42,
    // and the two percent bytes at 43 and 44 complete the 45. Returning here leaves the block and
    // FErrStat untouched.
    if (!r.Has(0, Cmd141MinData))
        return false;
    const uint8_t *d = ReplyData();
    const auto f = [&r](int aOffset) { return *r.Float(aOffset); }; // a NaN reads 0
    FErrStat = ReplyES(d);
    THART_OstT600MeasBlock *m = GetMeasBlock();
    m->BeginUpdate();
    m->SetValidState(true);
    m->SetES(FErrStat);
    m->SetWarningBits(*r.U16(4));
    m->SetPVUnitANDUnitCode(GetDim(d[6]), d[6]);
    m->SetPV(f(7));
    m->SetBaseUnitANDUnitCode(GetDim(d[11]), d[11]);
    m->SetBaseValue(f(12));
    m->SetLEVDISTUnitANDUnitCode(GetDim(d[16]), d[16]);
    m->SetLEV(f(17));
    m->SetDIST(f(21));
    m->SetTOTUnitANDUnitCode(GetDim(d[25]), d[25]);
    m->SetTOT1(double(f(26)));
    m->SetTOT2(double(f(30)));
    m->SetSensorTempUnitANDUnitCode(GetDim(d[34]), d[34]);
    m->SetSensorTemp(f(35));
    m->SetCurrent(f(39));
    m->SetSensorPercentRangeExt(d[43]);
    m->SetOutputPercentRangeExt(d[44]);
    m->EndUpdate();
    DoOnChange();
    return true;
}

// The caller must have opened the block update and checked the length. The last float read starts
// at 10, so 14 bytes are needed, which the minimum of 22 for command 128 and 23 for 129 both
// cover. The PV unit sits at 4 here but at 6 in a 141 reply, where the warning bits come first.
void THART_OstT600::StoreT600DevVarHead(const uint8_t *d)
{
    FErrStat = ReplyES(d);
    THART_OstT600MeasBlock *m = GetMeasBlock();
    m->SetValidState(true);
    m->SetES(FErrStat);
    m->SetPVUnitANDUnitCode(GetDim(d[4]), d[4]);
    m->SetPV(SwapFloat(d + 5));
    m->SetSensorTempUnitANDUnitCode(GetDim(d[9]), d[9]);
    m->SetSensorTemp(SwapFloat(d + 10));
}

// The head takes bytes 0 to 13 and two floats follow at 14 and 18, so the last byte read is 21,
// hence the minimum of 22.
bool THART_OstT600::Process_RDDEVVAR_VOL()
{
    if (ReplyDataCount() < Cmd128MinData)
        return false;
    const uint8_t *d = ReplyData();
    THART_OstT600MeasBlock *m = GetMeasBlock();
    m->BeginUpdate();
    StoreT600DevVarHead(d);
    m->SetSensorPercentRange(SwapFloat(d + 14));
    m->SetCurrent(SwapFloat(d + 18));
    m->EndUpdate();
    DoOnChange();
    return true;
}

// Stores the head alone; sensor percent range and current are not written from this reply.
bool THART_OstT600::Process_RDDEVVAR_FLOW()
{
    if (ReplyDataCount() < Cmd129MinData)
        return false;
    THART_OstT600MeasBlock *m = GetMeasBlock();
    m->BeginUpdate();
    StoreT600DevVarHead(ReplyData());
    m->EndUpdate();
    DoOnChange();
    return true;
}

// ------------------------------------------------------------ background echo image

bool THART_OstT600::WrBkgImageParam(double aValue)
{
    // The value has to be in place before WrParam, which is given only the parameter number.
    SetParam(BkgImageParam, aValue);
    SetParamChecked(BkgImageParam, true);
    return WrParam(BkgImageParam);
}

uint8_t THART_OstT600::BkgImageRepeatCheck(bool aWantPresent)
{
    // Judges by the status word last stored in FErrStat, so a 141 reply must have been parsed for
    // a change in the device to show here.
    if (IsBkgImagePresent() == aWantPresent)
        return hartbatch::IndexDone;
    // The value before the decrement decides. Starting from 50, the first 49 unsuccessful checks
    // return 1 and the 50th sees 1 and ends the wait. A counter already at 0 stays there instead
    // of wrapping to 255, and also ends it.
    const uint8_t before = FBkgImageTimeOutCounter;
    if (FBkgImageTimeOutCounter > 0)
        --FBkgImageTimeOutCounter;
    return before <= 1 ? hartbatch::IndexDone : 1;
}

void THART_OstT600::PrepareBkgImageBatch(bool aSave)
{
    // Refilled for each operation, since a 0 left by an earlier wait would end this one after a
    // single poll.
    FBkgImageTimeOutCounter = BkgImagePolls;
    ClearBatchList();
    AddBatchItem([this] { return RdDeviceVariablesExt_T600_CMD141(); });
    // The lambdas run when the batch reaches them, not here. The write has to stay between
    // entering and leaving remote, and the waiting starts only after the exit.
    AddBatchItem([this] { return EnterRemote(); });
    if (aSave)
        AddBatchItem([this] { return WrBkgImageSaveParam(); });
    else
        AddBatchItem([this] { return WrBkgImageClearParam(); });
    AddBatchItem([this] { return ExitRemote(); });
    // The second callable makes this step repeatable: its result tells the batch to send 141 again
    // or to finish.
    if (aSave)
        AddBatchItem([this] { return RdDeviceVariablesExt_T600_CMD141(); },
                     [this] { return BkgImageSaveRepeatCheck(); });
    else
        AddBatchItem([this] { return RdDeviceVariablesExt_T600_CMD141(); },
                     [this] { return BkgImageClearRepeatCheck(); });
}

void THART_OstT600::PrepareBkgImageSaveBatch() { PrepareBkgImageBatch(true); }

void THART_OstT600::PrepareBkgImageClearBatch() { PrepareBkgImageBatch(false); }
