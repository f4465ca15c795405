/*
 * Sets up and runs echo transmitters whose measured values arrive as one command 141 record.
 * AfterConstruction fills the info items, then creates the record holder and lends it to the
 * measurement block. Each 141 reply is parsed into that holder, and its warning bits are copied on
 * into the additional transmitter status. When an echo read finishes, the measured distance is
 * taken from the same holder, so it is as recent as the last 141 reply. The batches mix device
 * commands with small control steps that decide, while the batch runs, whether the next item is
 * skipped.
 */
#include "HARTOstEchoPageTableTransmitter.h"

#include "DevIdentDataHolder.h"
#include "EchoCalOperation.h"
#include "EchoFwVersions.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapInfoParameters.h"
#include "EchoMapItems.h"
#include "EchoPageTableDeviceData.h"
#include "OstReplyReader.h"

#include <array>
#include <cmath>

using namespace hartbatch;

namespace {

constexpr uint16_t PtSecurityUser = 0xC0FF;
constexpr int32_t PtLinTableMaxSize = 100;
// The least a pair reply must hold before it is handed to the calibration operation, which gets
// only a pointer and no length.
constexpr int PtPairReplyBytes = 16;
constexpr int PtFactoryResetReplyBytes = 4;

// Only marks the text for translation; the lookup happens later through tr() in AfterConstruction.
// The context string has to equal the class name, or tr() will not find the translations.
#define INFO_TR(text) QT_TRANSLATE_NOOP("THART_OstEchoPageTableTransmitter", text)
// The size is fixed at 12 and must follow the number of rows. A larger size would leave default
// rows at the end, and AfterConstruction would add those as info items too. The captions of group
// 3 are plain identifiers and are not marked for translation.
const std::array<THART_OstEchoPageTableTransmitter::TEchoInfoRow, 12> PtSharedInfoRows{{
    {67, 2, INFO_TR("Delay of the Reference pulse")},
    {68, 2, INFO_TR("Reference Amplitude")},
    {69, 2, INFO_TR("Reference position in the window")},
    {76, 2, INFO_TR("Flange amplitude")},
    {77, 2, INFO_TR("Flange position in the window")},
    {78, 2, INFO_TR("Number of lost since the last start")},
    {79, 2, INFO_TR("Gain of Level pulse")},
    {98, 1, nullptr},
    {2026, 3, "P2026_CoarseTxRiseLoc"},
    {2027, 3, "P2027_CoarseUnitLCorrIF1"},
    {2028, 3, "P2028_CoarseUnitLCorrIF2"},
    {2029, 3, "P2029_DistCalibratedOffset"},
}};
#undef INFO_TR

// Base items that stay in use; all other base items are switched off first. Number 34 is in the
// list only because AfterConstruction gives that number to the item at position 5.
constexpr std::array<int32_t, 11> PtUsedBaseInfoParams{4, 5, 10, 11, 34, 70, 71, 72, 73, 74, 75};
constexpr int PtThresholdItemPosition = 5;
constexpr int32_t PtThresholdParam = 34;

// Closes an update however the parse ends.
template <class T> struct PtTUpdateBracket
{
    T *Holder;
    explicit PtTUpdateBracket(T *aHolder) : Holder(aHolder) { Holder->BeginUpdate(); }
    ~PtTUpdateBracket() { Holder->EndUpdate(); }
    // Copying is ruled out because a second destructor would call EndUpdate twice for one
    // BeginUpdate.
    PtTUpdateBracket(const PtTUpdateBracket &) = delete;
    PtTUpdateBracket &operator=(const PtTUpdateBracket &) = delete;
};

} // namespace

THART_OstEchoPageTableTransmitter::~THART_OstEchoPageTableTransmitter()
{
    // The measurement block keeps a plain pointer to the holder, which this class owns. The block
    // is therefore detached before the holder is deleted, so it is not left pointing at freed
    // memory.
    TOstEchoPageTableVariablesExtHolder *vars = FRecordHolder;
    FRecordHolder = nullptr;
    if (THART_OstEchoPageTableMeasBlock *block = GetPageTableMeasBlock())
        block->SetVariablesExtHolder(nullptr);
    delete vars;
}

void THART_OstEchoPageTableTransmitter::AfterConstruction()
{
    // The inherited set-up has to come first: the info storage, the measurement block and the
    // calibration operation are all used below.
    THART_OstEchoTransmitter::AfterConstruction();
    SetUpPageTableEngine(DeviceTypeID(), PtLinTableMaxSize);

    TEchoMapInfoParamItems *info = FEchoInfoStorageHolder->EchoInfoParameters();
    info->BeginUpdate();
    // The item must be renumbered before the loop below, which looks items up by number and would
    // otherwise not find 34.
    if (TEchoMapInfoParamItem *threshold = info->GetItem(PtThresholdItemPosition))
        threshold->SetItemNumberID(PtThresholdParam);
    // Everything is switched off and the listed items switched on again, so the result does not
    // depend on the state the inherited set-up left.
    info->SetAllUsedOnState(false);
    for (int32_t param : PtUsedBaseInfoParams)
        info->SetUsedOnState(param, true);
    // Captions here must not be null, since the first character is read; an empty string removes
    // the item's caption. Rows for an item that does not exist are skipped.
    for (const TEchoInfoCaption &row : BaseInfoCaptions())
        if (TEchoMapInfoParamItem *item = info->FindItemByParamNumberID(row.Param))
            item->SetCaption(*row.Caption ? tr(row.Caption) : QString());
    const auto addRows = [&](std::span<const TEchoInfoRow> aRows) {
        for (const TEchoInfoRow &row : aRows) {
            // A null caption gives an empty text. Threshold group captions are taken as they
            // stand, the others are translated.
            const QString caption = !row.Caption                     ? QString()
                                    : row.Group == ThresholdInfoGroup ? QString::fromLatin1(row.Caption)
                                                                      : tr(row.Caption);
            info->AddNew(row.Param, pdst_NotSegmented, true, nullptr, caption, row.Group, PtSecurityUser);
        }
    };
    addRows(LeadingInfoRows());
    addRows(PtSharedInfoRows);
    addRows(TrailingInfoRows());
    AddThresholdDescriptorInfoParams(info, ThresholdInfoGroup, PtSecurityUser);
    TransferAllInfoParams(info);
    info->EndUpdate();
    // Sample time 0 is set on each map that exists, and only map 0 is left checked for upload and
    // download.
    for (int k = 0; k < 4; ++k)
        if (TEchoMapItems *map = FEchoInfoStorageHolder->EchoMap(k)) {
            map->SetSampleTimeInUSec(0);
            map->SetUplDwlChecked(k == 0);
        }

    SetUpPollingParameters();

    // Owned by this class and released in the destructor; the block merely refers to it. The 141
    // parser rejects replies as long as the holder or the block is absent.
    FRecordHolder = CreateVariablesExtHolder();
    if (THART_OstEchoPageTableMeasBlock *block = GetPageTableMeasBlock())
        block->SetVariablesExtHolder(FRecordHolder);

    // CalOperation() dereferences the operation without a test, so the model must have created it
    // by this point.
    TEchoCalOperation &cal = CalOperation();
    cal.SetEnabledLoadDefaultAtEnterCalMode(true);
    cal.SetEnabledUseCmd040AtFixCurrentMode(true);
}

THART_OstEchoPageTableMeasBlock *THART_OstEchoPageTableTransmitter::GetPageTableMeasBlock() const
{
    return dynamic_cast<THART_OstEchoPageTableMeasBlock *>(FMeasBlock);
}

QString THART_OstEchoPageTableTransmitter::GetCommandNameStr(uint8_t command_code) const
{
    // The numbered names apply only while the last table was the threshold descriptor. For another
    // table, 144 and 145 leave the switch and get the inherited name.
    const bool descriptor = FLastTableIndex == tTSupM_OT12_ThresholdCurveDescriptor;
    const bool counted = FAllReadableWriteablePageCount > 0;
    switch (command_code) {
    case 144:
        if (descriptor)
            return counted ? NumberedName(tr("Read threshold curve destriptor pages (%1/%2)"),
                                          FAllReadableWriteablePageCount, FLastTableRWPageIndex)
                           : NumberedName(tr("Read threshold curve destriptor page (%1)"), FLastTableRWPageIndex);
        break;
    case 145:
        if (descriptor)
            return counted ? NumberedName(tr("Write threshold curve destriptor pages (%1/%2)"),
                                          FAllReadableWriteablePageCount, FLastTableRWPageIndex)
                           : NumberedName(tr("Write threshold curve destriptor page (%1)"), FLastTableRWPageIndex);
        break;
    case 170: return tr("Read ID Tables data");
    case 171: return tr("Write ID Tables data");
    case 180: return tr("Enter/Exit device simulation mode");
    default: break;
    }
    return THART_OstEchoTransmitter::GetCommandNameStr(command_code);
}

TRemoteModeEnTypes THART_OstEchoPageTableTransmitter::GetSupportedRemoteModes() const
{
    return TRemoteModeEnTypes{tRemMEnT_NormalMode, tRemMEnT_FactCalMode};
}

bool THART_OstEchoPageTableTransmitter::DeviceIsLocked() const
{
    return UserPSWIsPresent() || DeviceIsUserLocked() || DeviceIsFactLocked();
}

// --- batches ---

void THART_OstEchoPageTableTransmitter::PrepareIdentBatch()
{
    THART_OstEchoTransmitter::PrepareIdentBatch();
    // Appended after the inherited steps, so the basic ID is read once the device has been
    // identified.
    AddBatchTo_RdFactoryIDTablesAtStart();
}

void THART_OstEchoPageTableTransmitter::AddBatchTo_RdFactoryIDTablesAtStart()
{
    AddBatchItem([this] { return ReadFactoryID_BasicID(); });
}

void THART_OstEchoPageTableTransmitter::AddBatchTo_MeasRecordReads()
{
    AddBatchItem([this] { return ReadDeviceVariablesExtCmd141(); });
}

void THART_OstEchoPageTableTransmitter::PrepareMeasBatch()
{
    ClearBatchList();
    // Outside calibration operation the batch is the hardware code, the measurement record and the
    // polling parameters if enabled. DeviceCalUzemModOn() is false without a calibration
    // operation, so CalOperation() below is reached only when there is one.
    if (!DeviceCalUzemModOn()) {
        AddBatchTo_HwCodeRead();
        AddBatchTo_MeasRecordReads();
        AddBatchTo_ReadPollingParametersIfEnabledRead();
        return;
    }
    TEchoCalOperation &cal = CalOperation();
    if (cal.EnabledEnterFactCalModeAtDevMeasPolling()) {
        // Each control step skips just the one item behind it, so the pair must stay together.
        // Here a device already in calibration mode is not sent the enter command again.
        AddBatchItem({}, {}, [this] { return SkipIfCalModeControl(); });
        AddBatchItem([this] { return EnterFactCalMode(); });
    }
    if (cal.ReadEnabledEchoMapAtDevMeasPolling())
        cal.AddBatchTo_PairLoop();
    AddBatchItem([this] { return ReadAdditionalTransmitteStatus(0); });
    AddBatchItem([this] { return ReadDeviceVariablesExtCmd141(); });
    // Command 3 is the last item, so skipping it simply ends the batch.
    AddBatchItem({}, {}, [this] { return GoOnIfCmd003ReadControl(); });
    AddBatchItem([this] { return RdCurrAndFourDVar(); });
}

void THART_OstEchoPageTableTransmitter::AddBatchTo_GetDeviceStatusBatch()
{
    AddBatchItem([this] { return RdDevVar_Vol(); });
    AddBatchItem([this] { return ReadAdditionalTransmitteStatus(0); });
}

void THART_OstEchoPageTableTransmitter::AddBatchTo_GetInfosAfterParamRDBatch()
{
    THART_OstEchoTransmitter::AddBatchTo_GetInfosAfterParamRDBatch();
    // This is decided while the batch is being prepared, whereas the factory ID table control
    // below is asked when the batch reaches it and so sees what earlier steps have read.
    if (SimulationIsActive())
        CheckOnSimulationParameters();
    AddBatchItem({}, {}, [this] { return SkipIfFactoryIDTablesReadOrOldFwControl(); });
    AddBatchItem([this] { return ReadFactoryID_AllExluseBasic(); });
}

uint8_t THART_OstEchoPageTableTransmitter::SkipIfCalModeControl() const
{
    // bcSkipNext means the work of the next item is already done: in calibration mode the enter
    // command is passed over, otherwise it is sent.
    return DeviceIsCalMode() ? bcSkipNext : bcNext;
}

uint8_t THART_OstEchoPageTableTransmitter::GoOnIfCmd003ReadControl() const
{
    // Here the condition is the other way round: the next item runs when the read is enabled and
    // is skipped when it is not.
    return CalOperation().ReadOnCmd003AtCalPolling() ? bcNext : bcSkipNext;
}

uint8_t THART_OstEchoPageTableTransmitter::SkipIfFactoryIDTablesReadControl() const
{
    return FDevFactoryIDTablesReadedOk ? bcSkipNext : bcNext;
}

// --- firmware ---

uint8_t THART_OstEchoPageTableTransmitter::TakeOverFwVersionInfo()
{
    // Works on a copy that is written back as a whole at the end, so fields not decoded here keep
    // their values.
    TDevInfoDevStaticControllersFwVersionsType fw = FDeviceIdentificationData->DevFwInfo();
    echofw::DecodeMainFw(FParamTable[ParMainFwVersion].Value, FParamTable[ParMainFwVersion].Attrib, fw.MainCFwVer);
    // DecodeSubFw gets the whole structure, so the radar flag is saved and put back around it.
    // Only P94 below may change the flag.
    const bool radarUsed = fw.SubC03Used;
    echofw::DecodeSubFw(FParamTable[ParSubFwVersions].Value, fw);
    fw.SubC03Used = radarUsed;
    // P94, the radar controller: "xMmm", the first digit unused.
    const double p94 = std::trunc(FParamTable[ParRadarFwVersion].Value);
    // A value that is not finite or lies outside 0 to 9999 leaves the radar version and its flag
    // as they were. Fractions are cut off first: 9999.6 becomes 9999 and is accepted, 10000 is
    // not.
    if (std::isfinite(p94) && p94 >= 0 && p94 <= 9999) {
        // Decoded into a copy because only the major and minor numbers are to be taken over.
        // Version 0.0 marks the radar controller as not used.
        TDevInfoFwVersionType radar = fw.SubC03FwVer;
        echofw::DecodeMainFwDecimal(p94, radar);
        fw.SubC03FwVer.MajorVer = radar.MajorVer;
        fw.SubC03FwVer.MinorVer = radar.MinorVer;
        fw.SubC03Used = radar.MajorVer != 0 || radar.MinorVer != 0;
    }
    fw.SubC04Used = false;
    FDeviceIdentificationData->SetDevFwInfo(fw);
    return bcNext;
}

// --- tables ---

TFastPageTableSupportedModes THART_OstEchoPageTableTransmitter::GetSupportedPageReadTablesSet() const
{
    return FastPageModes({tTSupM_ParamTable, tTSupM_VMT, tTSupM_EchoList, tTSupM_LFEchoMap,
                          tTSupM_OT10_ThermicHistrogramData, tTSupM_OT11_VoltageHistrogramData,
                          tTSupM_OT12_ThresholdCurveDescriptor, tTSupM_OT20_HWDiagnosticData});
}

TFastPageTableSupportedModes THART_OstEchoPageTableTransmitter::GetSupportedPageWriteTablesSet() const
{
    // Only the threshold descriptor can be written by page; the other seven tables in the read set
    // are for reading only.
    return FastPageModes({tTSupM_OT12_ThresholdCurveDescriptor});
}

// --- echo reads ---

void THART_OstEchoPageTableTransmitter::TakeOverMeasuredDistance()
{
    TEchoInfoStorageHolder *storage = FEchoInfoStorageHolder;
    if (!storage || !FRecordHolder)
        return;
    // Without a selected peak the distance is only marked not valid; the old number and unit stay
    // in the storage. With one, the value comes from the last 141 record and not from the peak
    // itself.
    if (!storage->EchoList()->SelectedPeakItem()) {
        storage->SetMDistValueValid(false);
        return;
    }
    storage->SetMDistValue(FRecordHolder->DistValue());
    storage->SetMDistValueUnitStr(FRecordHolder->LevDistValueUnitStr());
    storage->SetMDistValueUnitCode(FRecordHolder->LevDistValueUnitCode());
    storage->SetMDistValueValid(true);
}

uint8_t THART_OstEchoPageTableTransmitter::EchoListAndLFMapReadDone()
{
    // The distance is stored before the inherited step runs, so that step already works with the
    // new value.
    TakeOverMeasuredDistance();
    return THART_OstEchoTransmitter::EchoListAndLFMapReadDone();
}

uint8_t THART_OstEchoPageTableTransmitter::FinishEchoListAndMapsRead()
{
    TakeOverMeasuredDistance();
    // The threshold maps are recalculated ahead of the inherited finish for the same reason.
    CalcThresholdMaps();
    return THART_OstEchoTransmitter::FinishEchoListAndMapsRead();
}

// --- replies ---

bool THART_OstEchoPageTableTransmitter::Process_RdEchoListPairCmd136()
{
    // Only pair 0 in calibration operation goes to the operation as well. A short reply is
    // rejected before either side takes anything from it; all other pairs go straight to the
    // inherited parser.
    if (DeviceCalUzemModOn() && FLastRDWRIndex == 0) {
        if (ReplyDataCount() < PtPairReplyBytes)
            return false;
        CalOperation().TakePairReply(ReplyData());
    }
    return THART_OstEchoTransmitter::Process_RdEchoListPairCmd136();
}

bool THART_OstEchoPageTableTransmitter::Process_FACTORYRESET()
{
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto es = r.U32(0);
    if (!es || !r.Has(0, PtFactoryResetReplyBytes))
        return false;
    // Nothing but the error and status word is taken from this reply. Values the reset has changed
    // on the device must be read by later batch steps.
    FErrStat = THART_ERRSTAT::FromSwapped(*es);
    DoOnChange();
    return true;
}

bool THART_OstEchoPageTableTransmitter::Process_RdDevVarExtCmd141()
{
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    // Record141Basic has to cover at least 57 bytes, because the last fixed field is a 32-bit word
    // at 53 to 56 and the reads below are dereferenced without further tests.
    if (!r.Has(0, Record141Basic))
        return false;
    THART_OstEchoPageTableMeasBlock *block = GetPageTableMeasBlock();
    TOstEchoPageTableVariablesExtHolder *h = FRecordHolder;
    if (!block || !h)
        return false;
    const auto unitText = [this](uint8_t aCode) { return GetDim(aCode); };
    FErrStat = THART_ERRSTAT::FromSwapped(*r.U32(0));
    const bool pvIsNaN = *r.FloatIsNaN(7);
    {
        // The two updates are nested: the holder's closes first, while the block's stays open
        // until its valid state is set and AfterRecordStored has run. DoOnChange then follows with
        // both complete.
        PtTUpdateBracket blockUpdate(block);
        block->SetES(FErrStat);
        {
            PtTUpdateBracket holderUpdate(h);
            h->SetErrorAndStatusBits(FErrStat);
            h->SetWarningBits(*r.U16(4));
            h->SetPVValueUnitCode(*r.U8(6));
            h->SetPVValueUnitStr(unitText(*r.U8(6)));
            h->SetPVValue(*r.Float(7));
            h->SetSVValueUnitCode(*r.U8(11));
            h->SetSVValueUnitStr(unitText(*r.U8(11)));
            h->SetSVValue(*r.Float(12));
            // One unit code serves both the level at 17 and the distance at 21.
            h->SetLevDistValueUnitCode(*r.U8(16));
            h->SetLevDistValueUnitStr(unitText(*r.U8(16)));
            h->SetLevelValue(*r.Float(17));
            h->SetDistValue(*r.Float(21));
            // Only the totaliser's unit is taken here. Bytes 26 to 41 are passed over, and
            // StoreRecordFields gets the same reader for the fields a model adds.
            const uint8_t totUnit = *r.U8(25);
            h->SetTOTUnitCode(totUnit);
            h->SetTOTUnitStr(unitText(totUnit));
            h->SetSensorTempValueUnitCode(*r.U8(42));
            h->SetSensorTempValueUnitStr(unitText(*r.U8(42)));
            h->SetSensorTempValue(*r.Float(43));
            h->SetOutputCurrentValue(*r.Float(47));
            // The record has no unit code for the output current, so milliampere is set directly.
            h->SetOutputCurrentValueUnitCode(echounits::MilliAmpere);
            h->SetOutputCurrentValueUnitStr(unitText(echounits::MilliAmpere));
            h->SetSensorPercentRange(*r.U8(51));
            h->SetOutputPercentRange(*r.U8(52));
            h->SetP01ValuePVMode(*r.U32(53));
            StoreRecordFields(r);
            AfterDevVariablesExtRead();
            // Must come after SetWarningBits, as it reads the bits back from the holder.
            CopyWarningsToAdditionalStatus();
        }
        block->SetPVValidStateNonNAN(!pvIsNaN);
        AfterRecordStored(r);
    }
    DoOnChange();
    return true;
}

void THART_OstEchoPageTableTransmitter::CopyWarningsToAdditionalStatus()
{
    THART_OstEchoPageTableMeasBlock *block = GetPageTableMeasBlock();
    auto *status = dynamic_cast<TAdditionalDevStatusAndErrorEchoLevel *>(FAdditionalTransmitterStatus);
    // Does nothing when the additional status is of another type. A holder present in the block
    // also means FRecordHolder is set, because AfterConstruction gives both the same pointer.
    if (!block || !block->VariablesExtHolder() || !status)
        return;
    const uint16_t warnings = FRecordHolder->WarningBits();
    status->BeginUpdate();
    // The high byte goes to status byte 4 and the low byte to 5: warnings of 0x1234 give 0x12 and
    // 0x34.
    status->SetDevStatusByteIndex(4, uint8_t(warnings >> 8));
    status->SetDevStatusByteIndex(5, uint8_t(warnings & 0xFF));
    status->SetUsedOn(true);
    status->EndUpdate();
}
