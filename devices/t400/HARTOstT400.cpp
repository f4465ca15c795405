#include "HARTOstT400.h"

#include "DevIdentDataHolder.h"
#include "EchoCalOperation.h"
#include "EchoFwVersions.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapInfoParameters.h"
#include "EchoMapItems.h"
#include "HARTValueConverter.h"
#include "OstReplyReader.h"
#include "T400DeviceData.h"
#include "ThresholdCurveDescriptor.h"

#include <array>
#include <cmath>

using namespace hartbatch;

namespace {

constexpr uint16_t SecurityUser = 0xC0FF;
constexpr uint8_t UnitCodeLitre = 41;
constexpr int32_t LinTableMaxSize = 100;
constexpr int FeatureFlagsFromFw = 120; // feature flags from main firmware 1.21
constexpr int PairReplyBytes = 16;
constexpr int FactoryResetReplyBytes = 4;

struct TInfoRow
{
    int32_t Param;
    int32_t Group;
    const char *Caption; // nullptr: none
};

#define INFO_TR(text) QT_TRANSLATE_NOOP("THART_OstT400", text)
const std::array<TInfoRow, 13> NewInfoRows{{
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
    {2030, 3, "P2030_DisplayMultipiler"},
}};
// Base items with the T400's captions; an empty caption hides the base one.
struct TCaptionRow
{
    int32_t Param;
    const char *Caption;
};
const std::array<TCaptionRow, 7> BaseCaptions{{
    {5, INFO_TR("Min. distance")},
    {72, INFO_TR("Level Amplitude")},
    {73, INFO_TR("Level position in the window")},
    {70, ""},
    {71, ""},
    {74, ""},
    {75, ""},
}};
#undef INFO_TR

constexpr std::array<int32_t, 11> UsedBaseInfoParams{4, 5, 10, 11, 34, 70, 71, 72, 73, 74, 75};
constexpr int ThresholdItemPosition = 5;
constexpr int32_t ThresholdParam = 34;

// Closes an update however the parse ends.
template <class T> struct TUpdateBracket
{
    T *Holder;
    explicit TUpdateBracket(T *aHolder) : Holder(aHolder) { Holder->BeginUpdate(); }
    ~TUpdateBracket() { Holder->EndUpdate(); }
    TUpdateBracket(const TUpdateBracket &) = delete;
    TUpdateBracket &operator=(const TUpdateBracket &) = delete;
};

} // namespace

THART_OstT400::~THART_OstT400()
{
    TOstT400VariablesExtHolder *vars = FVariablesExtHolder;
    FVariablesExtHolder = nullptr;
    if (THART_OstT400MeasBlock *block = GetT400MeasBlock())
        block->SetVariablesExtHolder(nullptr);
    delete vars;
}

void THART_OstT400::AfterConstruction()
{
    THART_OstEchoTransmitter::AfterConstruction();
    SetNewVMTTableModeOn(true);
    SetFastTableByPageReadWriteModeEnabled(true);
    FEnabledAutoCheckSupportedFastPageModesAtDevChanged = true;
    FDeviceIdentificationData->SetTypeID(T400TypeID);
    FDeviceIdentificationData->SetDevSerialNumberEQDevID(false);
    FP00NumberID = 0;
    SetVMTTableMaxSize(LinTableMaxSize);
    FMaxPossibleThreholdADValue = -1;

    TEchoMapInfoParamItems *info = FEchoInfoStorageHolder->EchoInfoParameters();
    info->BeginUpdate();
    if (TEchoMapInfoParamItem *threshold = info->GetItem(ThresholdItemPosition))
        threshold->SetItemNumberID(ThresholdParam);
    info->SetAllUsedOnState(false);
    for (int32_t param : UsedBaseInfoParams)
        info->SetUsedOnState(param, true);
    for (const TCaptionRow &row : BaseCaptions)
        if (TEchoMapInfoParamItem *item = info->FindItemByParamNumberID(row.Param))
            item->SetCaption(*row.Caption ? tr(row.Caption) : QString());
    for (const TInfoRow &row : NewInfoRows) {
        const QString caption = !row.Caption              ? QString()
                                : row.Group == ThresholdInfoGroup ? QString::fromLatin1(row.Caption)
                                                                  : tr(row.Caption);
        info->AddNew(row.Param, pdst_NotSegmented, true, nullptr, caption, row.Group, SecurityUser);
    }
    AddThresholdDescriptorInfoParams(info, ThresholdInfoGroup, SecurityUser);
    for (int32_t i = 0; i < info->Count(); ++i) {
        info->GetItem(i)->SetUplDwnChecked(true);
        info->GetItem(i)->SetSelectedToDownload(false);
    }
    info->EndUpdate();
    for (int k = 0; k < 4; ++k)
        if (TEchoMapItems *map = FEchoInfoStorageHolder->EchoMap(k)) {
            map->SetSampleTimeInUSec(0);
            map->SetUplDwlChecked(k == 0);
        }

    SetUpEchoPollingParameters();

    FVariablesExtHolder = NewObject<TOstT400VariablesExtHolder>(this);
    if (THART_OstT400MeasBlock *block = GetT400MeasBlock())
        block->SetVariablesExtHolder(FVariablesExtHolder);

    TEchoCalOperation &cal = CalOperation();
    cal.SetEnabledLoadDefaultAtEnterCalMode(true);
    cal.SetEnabledUseCmd040AtFixCurrentMode(true);
}

void THART_OstT400::AllocMeasBlock()
{
    FMeasBlock = NewObject<THART_OstT400MeasBlock>(this);
}

void THART_OstT400::AllocAdditionalTransmitterStatusHolder(int32_t /*aHARTRev*/)
{
    FAdditionalTransmitterStatus = NewObject<TAdditionalDevStatusAndErrorT400>(this);
}

TDevFeatureFlagsHolder *THART_OstT400::CreateDevFeatureFlagsHolder()
{
    return NewObject<TT400DevFeatureFlagsHolder>(this);
}

THART_OstT400MeasBlock *THART_OstT400::GetT400MeasBlock() const
{
    return dynamic_cast<THART_OstT400MeasBlock *>(FMeasBlock);
}

TT400DevFeatureFlagsHolder *THART_OstT400::DevFeatureFlagsHolder() const
{
    return dynamic_cast<TT400DevFeatureFlagsHolder *>(FFeatureFlagsSettingsHolder);
}

TAdditionalDevStatusAndErrorT400 *THART_OstT400::AdditionalDevStatusAndError() const
{
    return dynamic_cast<TAdditionalDevStatusAndErrorT400 *>(FAdditionalTransmitterStatus);
}

QString THART_OstT400::GetCommandNameStr(uint8_t command_code) const
{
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

TRemoteModeEnTypes THART_OstT400::GetSupportedRemoteModes() const
{
    return TRemoteModeEnTypes{tRemMEnT_NormalMode, tRemMEnT_FactCalMode};
}

bool THART_OstT400::DeviceIsLocked() const
{
    return UserPSWIsPresent() || DeviceIsUserLocked() || DeviceIsFactLocked();
}

// --- batches ---

void THART_OstT400::PrepareIdentBatch()
{
    THART_OstEchoTransmitter::PrepareIdentBatch();
    AddBatchTo_RdFactoryIDTablesAtStart();
}

void THART_OstT400::AddBatchTo_RdFactoryIDTablesAtStart()
{
    AddBatchItem([this] { return ReadFactoryID_BasicID(); });
}

void THART_OstT400::PrepareMeasBatch()
{
    ClearBatchList();
    if (!DeviceCalUzemModOn()) {
        AddBatchItem([this] { return ReadDeviceVariablesExtCmd141(); });
        AddBatchTo_ReadPollingParametersIfEnabledRead();
        return;
    }
    TEchoCalOperation &cal = CalOperation();
    if (cal.EnabledEnterFactCalModeAtDevMeasPolling()) {
        AddBatchItem({}, {}, [this] { return SkipIfCalModeControl(); });
        AddBatchItem([this] { return EnterFactCalMode(); });
    }
    if (cal.ReadEnabledEchoMapAtDevMeasPolling())
        cal.AddBatchTo_PairLoop();
    AddBatchItem([this] { return ReadAdditionalTransmitteStatus(0); });
    AddBatchItem([this] { return ReadDeviceVariablesExtCmd141(); });
    AddBatchItem({}, {}, [this] { return GoOnIfCmd003ReadControl(); });
    AddBatchItem([this] { return RdCurrAndFourDVar(); });
}

void THART_OstT400::AddBatchTo_GetDeviceStatusBatch()
{
    AddBatchItem([this] { return RdDevVar_Vol(); });
    AddBatchItem([this] { return ReadAdditionalTransmitteStatus(0); });
}

void THART_OstT400::AddBatchTo_GetInfosAfterParamRDBatch()
{
    THART_OstEchoTransmitter::AddBatchTo_GetInfosAfterParamRDBatch();
    if (SimulationIsActive())
        CheckOnSimulationParameters();
    AddBatchItem({}, {}, [this] { return SkipIfFactoryIDTablesReadControl(); });
    AddBatchItem([this] { return ReadFactoryID_AllExluseBasic(); });
}

uint8_t THART_OstT400::SkipIfCalModeControl() const
{
    return DeviceIsCalMode() ? bcSkipNext : bcNext;
}

uint8_t THART_OstT400::GoOnIfCmd003ReadControl() const
{
    return CalOperation().ReadOnCmd003AtCalPolling() ? bcNext : bcSkipNext;
}

uint8_t THART_OstT400::SkipIfFactoryIDTablesReadControl() const
{
    return FDevFactoryIDTablesReadedOk ? bcSkipNext : bcNext;
}

// --- firmware ---

uint8_t THART_OstT400::TakeOverFwVersionInfo()
{
    TDevInfoDevStaticControllersFwVersionsType fw = FDeviceIdentificationData->DevFwInfo();
    echofw::DecodeMainFw(FParamTable[ParMainFwVersion].Value, FParamTable[ParMainFwVersion].Attrib, fw.MainCFwVer);
    const bool radarUsed = fw.SubC03Used;
    echofw::DecodeSubFw(FParamTable[ParSubFwVersions].Value, fw);
    fw.SubC03Used = radarUsed;
    // P94, the radar controller: "xMmm", the first digit unused.
    const double p94 = std::trunc(FParamTable[ParRadarFwVersion].Value);
    if (std::isfinite(p94) && p94 >= 0 && p94 <= 9999) {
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

bool THART_OstT400::IsDevFeatureFlagsRWSupported() const
{
    if (!FDeviceIdentificationData)
        return false;
    const TDevInfoFwVersionType main = FDeviceIdentificationData->DevFwInfo().MainCFwVer;
    return main.MajorVer * 100 + main.MinorVer > FeatureFlagsFromFw;
}

// --- tables ---

TFastPageTableSupportedModes THART_OstT400::GetSupportedPageReadTablesSet() const
{
    return FastPageModes({tTSupM_ParamTable, tTSupM_VMT, tTSupM_EchoList, tTSupM_LFEchoMap,
                          tTSupM_OT10_ThermicHistrogramData, tTSupM_OT11_VoltageHistrogramData,
                          tTSupM_OT12_ThresholdCurveDescriptor, tTSupM_OT20_HWDiagnosticData});
}

TFastPageTableSupportedModes THART_OstT400::GetSupportedPageWriteTablesSet() const
{
    return FastPageModes({tTSupM_OT12_ThresholdCurveDescriptor});
}

// --- echo reads ---

void THART_OstT400::TakeOverMeasuredDistance()
{
    TEchoInfoStorageHolder *storage = FEchoInfoStorageHolder;
    if (!storage || !FVariablesExtHolder)
        return;
    if (!storage->EchoList()->SelectedPeakItem()) {
        storage->SetMDistValueValid(false);
        return;
    }
    storage->SetMDistValue(FVariablesExtHolder->DistValue());
    storage->SetMDistValueUnitStr(FVariablesExtHolder->LevDistValueUnitStr());
    storage->SetMDistValueUnitCode(FVariablesExtHolder->LevDistValueUnitCode());
    storage->SetMDistValueValid(true);
}

uint8_t THART_OstT400::EchoListAndLFMapReadDone()
{
    TakeOverMeasuredDistance();
    return THART_OstEchoTransmitter::EchoListAndLFMapReadDone();
}

uint8_t THART_OstT400::FinishEchoListAndMapsRead()
{
    TakeOverMeasuredDistance();
    FMaxPossibleThreholdADValue = -1;
    if (const TEchoMapItems *map = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->EchoMap(0) : nullptr)
        for (int32_t i = 0; i < map->Count(); ++i)
            if (const TEchoMapItem *item = map->GetItem(i))
                FMaxPossibleThreholdADValue = std::max<int32_t>(FMaxPossibleThreholdADValue, item->ADValue());
    CalcThresholdMaps();
    return THART_OstEchoTransmitter::FinishEchoListAndMapsRead();
}

uint16_t THART_OstT400::ThresholdInhibitLevel() const
{
    if (FMaxPossibleThreholdADValue == -1)
        return uint16_t(ThMaxDeviceAD);
    return uint16_t(int64_t(std::trunc(1.1 * FMaxPossibleThreholdADValue)));
}

void THART_OstT400::BeforeThresholdMapPoints()
{
    if (!FThresholdCurveDescriptorSettings)
        return;
    const TThresholdSettingsItems *main =
        FThresholdCurveDescriptorSettings->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems();
    for (int32_t i = 0; i < main->Count(); ++i)
        if (const TThresholdSettingsItem *p = main->GetItem(i); p->Enabled() && p->GetValueOkValid())
            FMaxPossibleThreholdADValue = std::max<int32_t>(FMaxPossibleThreholdADValue, p->ADCValue());
}

// --- replies ---

bool THART_OstT400::Process_RdEchoListPairCmd136()
{
    if (DeviceCalUzemModOn() && FLastRDWRIndex == 0) {
        if (ReplyDataCount() < PairReplyBytes)
            return false;
        CalOperation().TakePairReply(ReplyData());
    }
    return THART_OstEchoTransmitter::Process_RdEchoListPairCmd136();
}

bool THART_OstT400::Process_FACTORYRESET()
{
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto es = r.U32(0);
    if (!es || !r.Has(0, FactoryResetReplyBytes))
        return false;
    FErrStat = THART_ERRSTAT::FromSwapped(*es);
    DoOnChange();
    return true;
}

bool THART_OstT400::Process_RdDevVarExtCmd141()
{
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    if (!r.Has(0, Record141Basic))
        return false;
    THART_OstT400MeasBlock *block = GetT400MeasBlock();
    TOstT400VariablesExtHolder *h = FVariablesExtHolder;
    if (!block || !h)
        return false;
    const auto unitText = [this](uint8_t aCode) { return GetDim(aCode); };
    FErrStat = THART_ERRSTAT::FromSwapped(*r.U32(0));
    const bool pvIsNaN = *r.FloatIsNaN(7);
    {
        TUpdateBracket blockUpdate(block);
        block->SetES(FErrStat);
        {
            TUpdateBracket holderUpdate(h);
            h->SetErrorAndStatusBits(FErrStat);
            h->SetWarningBits(*r.U16(4));
            h->SetPVValueUnitCode(*r.U8(6));
            h->SetPVValueUnitStr(unitText(*r.U8(6)));
            h->SetPVValue(*r.Float(7));
            h->SetSVValueUnitCode(*r.U8(11));
            h->SetSVValueUnitStr(unitText(*r.U8(11)));
            h->SetSVValue(*r.Float(12));
            h->SetLevDistValueUnitCode(*r.U8(16));
            h->SetLevDistValueUnitStr(unitText(*r.U8(16)));
            h->SetLevelValue(*r.Float(17));
            h->SetDistValue(*r.Float(21));
            const uint8_t totUnit = *r.U8(25);
            h->SetTOTUnitCode(totUnit);
            h->SetTOTUnitStr(unitText(totUnit));
            h->SetTOT1Int64MiliLiter(*r.U64(26));
            h->SetTOT2Int64MiliLiter(*r.U64(34));
            h->SetSensorTempValueUnitCode(*r.U8(42));
            h->SetSensorTempValueUnitStr(unitText(*r.U8(42)));
            h->SetSensorTempValue(*r.Float(43));
            h->SetOutputCurrentValue(*r.Float(47));
            h->SetOutputCurrentValueUnitCode(echounits::MilliAmpere);
            h->SetOutputCurrentValueUnitStr(unitText(echounits::MilliAmpere));
            h->SetSensorPercentRange(*r.U8(51));
            h->SetOutputPercentRange(*r.U8(52));
            h->SetP01ValuePVMode(*r.U32(53));
            if (r.Has(0, Record141Ext)) {
                h->SetP72Value_SelectedPeakAmplIndB(*r.Float(57));
                h->SetP76Value(*r.Float(61));
                h->SetP75UnitCode(*r.U8(65));
                h->SetP75Value_LevelChangeSpeed(*r.Float(66));
                h->SetP02CValue_TimeDimension(*r.U8(70));
                h->SetP30Value_TVQVMode(*r.U32(71));
                h->SetTVUnitCode(*r.U8(75));
                h->SetTVValue(*r.Float(76));
                h->SetQVUnitCode(*r.U8(80));
                h->SetQVValue(*r.Float(81));
            }
            if (r.Has(0, Record141Full)) {
                h->SetPCountFuresz(*r.U16(85));
                h->SetPCountFureszValid(true);
                h->SetPTMinTempValue(*r.Float(87));
                h->SetPTMaxTempValue(*r.Float(91));
                h->SetPTTempValueUnitCode(echounits::DegC);
                h->SetPTTempValueUnitStr(unitText(echounits::DegC));
            }
            // The counts are unsigned millilitres; a unit the converter refuses keeps
            // the previous totaliser.
            double out = 0;
            if (FValueUnitConverter->ConvertValueByUnitCode(double(h->TOT1Int64MiliLiter()) / 1000.0, UnitCodeLitre,
                                                            totUnit, out, -1))
                h->SetTOT1(out);
            if (FValueUnitConverter->ConvertValueByUnitCode(double(h->TOT2Int64MiliLiter()) / 1000.0, UnitCodeLitre,
                                                            totUnit, out, -1))
                h->SetTOT2(out);
            AfterDevVariablesExtRead();
            CopyWarningsToAdditionalStatus();
        }
        block->SetPVValidStateNonNAN(!pvIsNaN);
    }
    DoOnChange();
    return true;
}

void THART_OstT400::CopyWarningsToAdditionalStatus()
{
    THART_OstT400MeasBlock *block = GetT400MeasBlock();
    TAdditionalDevStatusAndErrorT400 *status = AdditionalDevStatusAndError();
    if (!block || !block->VariablesExtHolder() || !status)
        return;
    const uint16_t warnings = FVariablesExtHolder->WarningBits();
    status->BeginUpdate();
    status->SetDevStatusByteIndex(4, uint8_t(warnings >> 8));
    status->SetDevStatusByteIndex(5, uint8_t(warnings & 0xFF));
    status->SetUsedOn(true);
    status->EndUpdate();
}
