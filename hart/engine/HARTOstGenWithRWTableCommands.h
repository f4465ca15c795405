#pragma once

#include "HARTOstGeneric.h"
#include "SweepControlDataSettings.h"
#include "SweepControlIDSHInterface.h"

#include <QFlags>

#include <pugixml.hpp>

class TDevFeatureFlagsHolder;
class TEchoInfoStorageHolder;
class THARTUnitCodeTableComp;
class TOstHARTValueConverter;
class TReadWritePageListItems;

// The table index that commands 144 and 145 carry; 8 and above are family tables.
enum TTableRWIndexMode : uint8_t {
    tTRWIMode_ParamTable = 0, // 10 parameters per page
    tTRWIMode_VMT = 1,        // linearisation table, 10 pairs per page
    tTRWIMode_RESERVED = 2,   // never accepted
    tTRWIMode_EchoList = 3,
    tTRWIMode_LFEchoMap = 4,
    tTRWIMode_SFEchoMap = 5,
    tTRWIMode_LWEchoMap = 6,
    tTRWIMode_SWEchoMap = 7,
};

// Tables a device moves by page. The bit numbers are not the table indexes for the
// echo tables: bit 2 stands for table 3 and bits 3..6 for tables 4..7; bits 0, 1 and
// from 8 on equal the table index.
enum TFastPageTableSupportedMode : uint8_t {
    tTSupM_ParamTable = 0,
    tTSupM_VMT,
    tTSupM_EchoList,
    tTSupM_LFEchoMap,
    tTSupM_SFEchoMap,
    tTSupM_LWEchoMap,
    tTSupM_SWEchoMap,
    tTSupM_CalTable,
    tTSupM_Table8,
    tTSupM_Table9,
    tTSupM_OT10_ThermicHistrogramData,
    tTSupM_OT11_VoltageHistrogramData,
    tTSupM_OT12_ThresholdCurveDescriptor,
    tTSupM_OT13_,
    tTSupM_OT14_,
    tTSupM_OT15_,
    tTSupM_OT16_,
    tTSupM_OT17_,
    tTSupM_OT18_,
    tTSupM_OT19_,
    tTSupM_OT20_HWDiagnosticData,
};
enum TFastPageTableSupportedBit : uint32_t {};
using TFastPageTableSupportedModes = QFlags<TFastPageTableSupportedBit>;
// The set of one mode; empty for a value above 31.
inline TFastPageTableSupportedModes FastPageMode(uint8_t aMode)
{
    return TFastPageTableSupportedModes::fromInt(aMode <= 31 ? uint32_t(1u << aMode) : 0u);
}
TFastPageTableSupportedModes FastPageModes(std::initializer_list<uint8_t> aModes);
// Nearest integer, halves to even, whatever rounding mode the caller left: every
// echo distance conversion rounds with it.
double EchoRoundHalfEven(double v);

namespace hartpage {
constexpr int ParamsPerPage = 10;
constexpr int ParamPageCount = 20; // parameters 0..199 travel by page
constexpr int PairsPerPage = 10;
// Sample times of the echo maps LF, SF (0, 1) and LW, SW (2, 3), in µs.
constexpr double ShortSampleTimeInUSec = 97.65625;
constexpr double LongSampleTimeInUSec = 9.765625;
} // namespace hartpage

// The engine of the maker's devices that move whole tables in pages: command 144
// (read a page) and 145 (write a page) on top of the maker engine, fast page mode for
// the parameter and linearisation table reads, the firmware test that decides it, the
// sweep control commands 201..203, the feature flags of command 206 and the extended
// device variables (141). Base of the echo-processing families' engines, which supply
// RdFwVersionParamForBatch and TakeOverFwVersionInfo and widen the hooks below.
//
// Page mode is used when IsFastTableByPageReadWriteModeSupported, the device-side
// permission and the user's choice all hold. A page reply that is too short or that
// confirms another table or page is not parsed: cerr_UNKOWNCMD.
//
// Create with NewObject<T>(owner) of a derived class. GUI thread only.
class THART_OstGenWithRWTableCmds : public THART_OstGeneric, public ISweepControlDataSettings
{
    Q_OBJECT
public:
    explicit THART_OstGenWithRWTableCmds(QObject *AOwner = nullptr);
    ~THART_OstGenWithRWTableCmds() override;

    void AfterConstruction() override;
    // The maker engine's reset, then the echo list and maps emptied and the map enabled
    // states re-evaluated. The test flags stay.
    void Init() override;
    QString GetClassName() const override { return QStringLiteral("HART_OstGenWithRWTableCmds"); }
    QString GetCommandNameStr(uint8_t command_code) const override;
    // The maker's identification batch, then the firmware test.
    void PrepareIdentBatch() override;
    bool GetSweepControlDataSettingsHolder(TSweepControlDataSettingsHolder *&aHolder) override;

    // --- abstract operations of a device family ---
    // Builds the read of the firmware-version parameter.
    virtual bool RdFwVersionParamForBatch() = 0;
    // Control step after it: the firmware information from the parameter table; 1 to go on.
    virtual uint8_t TakeOverFwVersionInfo() = 0;

    // --- hooks (what this class answers is given) ---
    virtual uint8_t GetTableWriteRemoteMode(uint8_t /*aTableIndex*/) const { return 0; }
    virtual TFastPageTableSupportedModes GetSupportedPageReadTablesSet() const;
    virtual TFastPageTableSupportedModes GetSupportedPageWriteTablesSet() const { return {}; }
    virtual bool IsFastTableByPageReadWriteModeSupported() const { return false; }
    virtual bool IsDevSweepControlRWSupported() const { return false; }
    virtual bool IsDevFeatureFlagsRWSupported() const { return false; }
    // An engine-owned holder (null allowed); families create their model's holder.
    virtual TDevFeatureFlagsHolder *CreateDevFeatureFlagsHolder();
    virtual void AddBatchTo_ReadTresholdCurveDescriptorInfo() {}
    // False, with nothing appended, when the model refuses the write (its values
    // cannot be sent).
    virtual bool AddBatchTo_WriteTresholdCurveDescriptorInfo() { return true; }
    virtual void DoStartReCalcThresholdMaps() {}
    virtual void DoEndReCalcThresholdMaps() {}

    // --- echo transfer ---
    // Index times one-sample distance, plus the offset of parameter 98 when the
    // info list has it, converted between the units.
    virtual double CalcEchoMapSampleDistance(int32_t aSampleIndex, uint8_t aFromUnitCode, uint8_t aToUnitCode,
                                             double aSampleDistance);
    // -1: no sample (no positive sample distance, no conversion, a quotient that is
    // not finite or does not fit).
    virtual int32_t DistanceToSampleIndex(uint8_t aDistUnitCode, uint8_t aMapUnitCode, double aDistance,
                                          double aSampleDistance);
    virtual int32_t DistanceToLFSampleIndex(uint8_t /*aDistUnitCode*/, double /*aDistance*/) { return 0; }
    // Parameter 68 times 10^(dB/20), nearest (halves to even), held to 0..65535; NaN 0.
    virtual uint16_t AmplDBToADValue(double aAmplInDB);
    virtual bool ReCalcEchoListAmplADValues(bool aFinalPass);
    // Two 12-bit samples out of three bytes; the flag form hands out bit 0 of each.
    static void Unpack12BitSamplePair(const uint8_t *aBytes, uint16_t &aFirst, uint16_t &aSecond);
    static void Unpack12BitSamplePairWithFlags(const uint8_t *aBytes, uint16_t &aFirst, bool &aFirstFlag,
                                               uint16_t &aSecond, bool &aSecondFlag);
    // The device identity and firmware versions into an echo file header.
    bool AddExtendedDataToXMLHeader(pugi::xml_node aHeader);
    bool RdEchoListPairCmd136(uint8_t aPairIndex);
    // Control steps of the echo batches; each goes on (1).
    virtual uint8_t EchoListAndLFMapReadDone();
    virtual uint8_t FinishEchoListAndMapsRead();
    // Refreshes the window distances of the sweep holder from maps 0 and 1, then the
    // measuring windows of the maps; 1.
    virtual uint8_t UpdateEchoMapWindowInfoFromSweep();
    virtual bool PrepareWriteEchoInfoAllSelectedToDownloadParam();

    // --- echo batches ---
    void PrepareEchoListReadBatchSimpleCmds();
    void PrepareEchoListOnlyReadBatchSimpleCmds();
    void PrepareEchoListAndParamReadBatchWFTPg();
    void PrepareEchoListOnlyReadBatchWFTPg();
    void PrepareLFEchoMapOnlyReadBatchWFTPg() { PrepareEchoMapOnlyReadBatchWFTPg(0); }
    void PrepareSFEchoMapOnlyReadBatchWFTPg() { PrepareEchoMapOnlyReadBatchWFTPg(1); }
    void PrepareLWEchoMapOnlyReadBatchWFTPg() { PrepareEchoMapOnlyReadBatchWFTPg(2); }
    void PrepareSWEchoMapOnlyReadBatchWFTPg() { PrepareEchoMapOnlyReadBatchWFTPg(3); }
    void PrepareEchoMapOnlyReadBatchWFTPg(int aMap);
    void PrepareEchoListAndLFEchoMapReadBatchWFTPg(bool aClearInfoParamFirstReadStatusFlag);
    void PrepareEchoListWithParametersReadBatch();
    void PrepareEchoListOnlyReadBatch();
    void PrepareEchoListAndLFEchoMapReadBatch(bool aReadAllEchoInfoParams);
    bool PrepareReadSelectedEchoListAndMapsReadBatch(TFastPageTableSupportedModes aSelection,
                                                     bool aCheckStateOfUplDwlChecked, bool aReadAllEchoInfoParams,
                                                     bool aSwitchOnContinousMeasModeAfterReadEnd,
                                                     bool aStartWithOffAnalyze,
                                                     bool aClearAllEchoInfoStorageHolderDataBeforeDownloadNew);
    bool PrepareReadSupportedEchoListAndMapsReadBatch(bool aCheckStateOfUplDwlChecked, bool aReadAllEchoInfoParams,
                                                      bool aSwitchOnContinousMeasModeAfterReadEnd,
                                                      bool aStartWithOffAnalyze,
                                                      bool aClearAllEchoInfoStorageHolderDataBeforeDownloadNew);
    // Switching it off ticks every used info parameter for the next read.
    void SetEchoListMapOnlyInfoParamAutoTimerRepeatRefreshModeOn(bool Value);
    bool EchoListMapOnlyInfoParamAutoTimerRepeatRefreshModeOn() const
    {
        return FEchoListMapOnlyInfoParamAutoTimerRepeatRefreshModeOn;
    }
    bool EchoListMapOnlyInfoParamFirstReadSuccess() const { return FEchoListMapOnlyInfoParamFirstReadSuccess; }
    bool ReadParamtersAtEchoReadingProcess() const { return FReadParamtersAtEchoReadingProcess; }

    // --- page mode ---
    bool IsPossibleUsedFastTableByPageReadWriteMode() const;
    QString IsFastTableByPageReadWriteModeEnabledStateInStr() const;
    bool IsThisFastTablePageReadSupported(TFastPageTableSupportedMode aMode) const;
    bool IsThisFastTablePageWriteSupported(TFastPageTableSupportedMode aMode) const;
    bool IsThisFastTablesPageReadSupported(TFastPageTableSupportedModes aModes) const;
    bool IsThisFastTablesPageWriteSupported(TFastPageTableSupportedModes aModes) const;
    // Echo map k is enabled exactly when bit 3 + k is in the read set.
    void CheckSupportedFastPageTablesAndSetEchoMapTablesEnabledState();
    bool FastTableByPageReadWriteModeEnabled() const { return FFastTableByPageReadWriteModeEnabled; }
    void SetFastTableByPageReadWriteModeEnabled(bool Value) { FFastTableByPageReadWriteModeEnabled = Value; }
    bool UserFastTableByPageReadWriteModeEnabled() const { return FFastTableByPageRWModeEnabledUser; }
    void SetUserFastTableByPageReadWriteModeEnabled(bool Value) { FFastTableByPageRWModeEnabledUser = Value; }
    bool FastTableByPageRWModePossibleUseTested() const { return FFastTableByPageRWModePossibleUseTested; }
    int32_t GetParamRWPageCountWFTPg() const;

    // --- builders ---
    // False without a usable long address; else remembers both indexes, clears the
    // confirmed page and builds the request.
    bool ReadTableByPageCmd144(uint8_t aTableIndex, uint8_t aPageIndex);
    bool WriteTableByPageCmd145(uint8_t aTableIndex, uint8_t aPageIndex);
    bool StartSweep_Cmd201(uint8_t aMeasuringCycleCountAndSweepMode);
    bool StartSweepOneShootModeOn() { return StartSweep_Cmd201(1); }
    bool StartSweepOneShootModeOnWithOffAnalyze() { return StartSweep_Cmd201(129); }
    bool StopSweepOneShootModeAndSwitchToContinousMode() { return StartSweep_Cmd201(255); }
    virtual bool ReadSweepControl_Cmd202();
    bool WriteSweepControl_Cmd203(uint8_t aControlIndex, uint32_t aValue);
    bool SetFeatureFlags_Cmd206(uint16_t aAccessCode, uint8_t aIndex, uint8_t aDecadeValue);
    bool ReadFeatureFlags() { return SetFeatureFlags_Cmd206(0, 0, 0); }
    bool ReadDeviceVariablesExtCmd141() { return BuildLongRequest(141); }

    // --- batches ---
    void PrepareParamReadBatchWFTPg();
    void AddBatchTo_ParamReadBatchWFTPg();
    void PrepareVMTReadBatchWFTPg();
    void AddBatchTo_VMTReadBatchWFTPg();
    // False, nothing built, with the flag set and the test already run.
    bool PrepareRdFwVersionReadBatch(bool aCheckBeforeStart);
    virtual void AddBatchTo_RdFwVersionReadBatch();
    void PrepareReadTresholdCurveDescriptorInfo();
    // The model's answer: false when it refused, with nothing appended.
    bool PrepareWriteTresholdCurveDescriptorInfo();
    void AddBatchTo_ParamsRDBatch() override;
    void AddBatchTo_VMTRDBatch() override;
    void AddBatchTo_GetInfosAfterParamRDBatch() override;
    // A set with a NaN, negative or out-of-range value is refused as a whole: false,
    // nothing built (the batch would already have entered calibration mode).
    bool PrepareWriteSelectedSweepControlSettingsWriteBatch(TUSwChangedTypes aSelectedSweepControlSettings);
    bool PrepareWriteChangedSweepControlSettingsWriteBatch();
    bool PrepareWriteAllChangedFeatureFlagsSettingsWriteBatch(bool aForcedExitCalModeEnabled,
                                                              bool aLoadParamDefaultEnabled);
    bool AddBatchTo_WriteAllChangedFeatureFlagsSettingsWriteBatch(bool aForcedExitCalModeEnabled,
                                                                 bool aLoadParamDefaultEnabled);
    bool PrepareWriteSelectedFeatureFlagsSettingsWriteBatch(uint8_t aDigitIndex, bool aForcedExitCalModeEnabled);

    // --- batch steps shared with the echo batches ---
    // Rebuilds the parameter page list from the checked parameters 0..199 and selects
    // its first page; 0 (end) when no page results, else 1.
    uint8_t BuildParamPageListControl();
    // Command 144 for table 0 over the page list.
    void AddBatchTo_ParamPageLoop();
    // The sweep control index of a setting, and the setting of an index (false: none).
    static uint8_t SweepControlIndex(TUSwChangedType aType);
    static bool SweepSettingOfControlIndex(uint8_t aControlIndex, TUSwChangedType &aType);
    // The window distances of the sweep holder from the samples of maps 0 and 1.
    void RefreshSweepWindowDistances();

    // --- properties ---
    TEchoInfoStorageHolder *EchoInfoStorageHolder() const { return FEchoInfoStorageHolder; }
    TSweepControlDataSettingsHolder *SweepControlDataSettings() const { return FSweepControlDataSettingsHolder; }
    // The user's sweep settings are in their edit mode: echo reads start with the
    // analysis off and leave continuous measuring off.
    bool UserSweepEditModeOn() const;
    TDevFeatureFlagsHolder *DevFeatureFlagsHolder() const { return FFeatureFlagsSettingsHolder; }
    TReadWritePageListItems *ParamPageList() const { return FReadWritePageItemsListForParams; }
    TTableRWIndexMode LastTableMode() const { return TTableRWIndexMode(FLastTableIndex); }
    uint8_t LastTableRWPageIndex() const { return FLastTableRWPageIndex; }
    int32_t LastTableSuccessRWPageIndex() const { return FLastTableSuccessRWPageIndex; }
    int32_t PossibleTablePageCount() const { return FPossibleTablePageCount; }
    uint8_t AllReadableWriteablePageCount() const { return FAllReadableWriteablePageCount; }
    uint8_t StartSweepRemainingCycleCount() const { return FStartSweepRemainingCycleCount; }
    uint8_t StartSweepMeasuringCycleCount() const { return FStartSweepMeasuringCycleCount; }
    bool FeatureFlagsRWPossibleUseTested() const { return FFeatureFlagsRWPossibleUseTested; }
    bool EchoListMapAllInfoParamFirstReadSuccessOk() const { return FEchoListMapAllInfoParamFirstReadSuccessOk; }

protected:
    void RegisterMakerReplyParsers() override;
    // Before the maker engine's: the map states and the firmware information after a
    // reply of command 131 or of a parameter page.
    void DoOnChange() override;

    // --- parsers ---
    virtual bool Process_RdEchoListPairCmd136();
    // What a pair 0 reply (the list's header) does to the echoes read before it.
    enum class TEchoListPairZero
    {
        ClearValues,  // the echoes' values cleared (the normal read)
        MarkNotValid, // the values kept, marked not valid (the calibration operation)
    };
    // The command 136 reply into the echo list; false when it is short.
    bool StoreEchoListPair(TEchoListPairZero aPairZero);
    virtual bool Process_RdTablePageCmd144();
    bool Process_RdEchoListPage();
    virtual bool Process_RdLFEchoMapPage() { return StoreEchoMapPage(0); }
    virtual bool Process_RdSFEchoMapPage() { return StoreEchoMapPage(1); }
    virtual bool Process_RdLWEchoMapPage() { return StoreEchoMapPage(2); }
    virtual bool Process_RdSWEchoMapPage() { return StoreEchoMapPage(3); }
    bool StoreEchoMapPage(int aMap);
    void RefreshOneSampleDistance(int aMap);
    double EchoInfoValue(int32_t aParamNumber, bool &aFound) const;
    virtual bool Process_RdExtTablePageCmd144(uint8_t /*aTableIndex*/) { return false; }
    // Appends a written page's content; false when the page cannot be built, and then no
    // frame goes out.
    virtual bool PutTablePageData(uint8_t /*aTableIndex*/, uint8_t /*aPageIndex*/) { return true; }
    virtual bool Process_WrTablePageCmd145();
    virtual bool Process_WrExtTablePageCmd145(uint8_t /*aTableIndex*/) { return false; }
    virtual bool Process_RdDevVarExtCmd141() { return false; }
    virtual bool Process_RdSweepControlCmd202();
    bool Process_StartSweepCmd201();
    bool Process_WrSweepControlCmd203();
    bool Process_FeatureFlagsCmd206();
    bool Process_RdParamTablePage();
    bool Process_RdVMTTablePage();
    void StoreVMTPagePairs(int32_t aPage, const uint8_t *d);

    // --- steps ---
    // Steps 1 to 3 of the firmware test: skipped once run, the read, its take-over.
    void AddBatchTo_FwTestReadSteps();
    uint8_t FwTestSkipIfRunControl();
    uint8_t FwTestMarkRunControl();
    uint8_t ParamPagesAfterTestControl();
    uint8_t FewParamsControl();
    bool ParamPageForBatch();
    uint8_t NextParamPageForBatch();
    uint8_t ParamPagesEndControl();
    uint8_t VMTPageStartControl();
    uint8_t VMTPagesAfterTestControl();
    uint8_t VMTAfterPage0Control();
    bool VMTPageForBatch();
    uint8_t NextVMTPageForBatch();
    uint8_t VMTPairsAfterPagesControl();
    void AddBatchTo_VMTPageSteps();
    uint8_t FeatureFlagsAfterTestControl();
    uint8_t TakeNextSweepSetting();
    uint8_t SweepWriteStartControl();
    bool WrSweepControlForBatch();
    uint8_t SweepWriteEndControl();
    bool SweepUserValue(TUSwChangedType aType, uint32_t &aValue) const;
    void StoreSweepReply(const uint8_t *d, bool aCopyAllToUser);
    uint8_t FirstModifiedFeatureControl();
    bool WrSelectedFeatureForBatch();
    uint8_t NextModifiedFeatureForBatch();
    void AddBatchTo_FeatureFieldWrite(bool aForcedExitCalModeEnabled);
    // Echo step groups: E1 pairs, E2 list pages, M(k) map pages, P1..P3 info parameters.
    void AddBatchTo_EchoListPairs();
    void AddBatchTo_EchoTablePages(uint8_t aTable);
    void AddBatchTo_EchoListPages() { AddBatchTo_EchoTablePages(tTRWIMode_EchoList); }
    void AddBatchTo_EchoMapPages(int aMap);
    void AddBatchTo_EchoInfoParamsOneByOne();
    void AddBatchTo_EchoInfoParamsByPages(bool aAutoRefresh);
    uint8_t EchoPageAfterPage0Control();
    uint8_t NextEchoPageForBatch();
    uint8_t EchoPairIndexForBatch();
    void MarkEchoInfoParamsToRead();
    void TakeOverEchoInfoParamValues();
    uint8_t EchoInfoParamsEndControl();
    void ClearEchoListAndMapValues();
    void RefreshEchoMapWindow(int aMap, int32_t aStart, double aStartDist, uint8_t aUnit, bool aValid);
    uint8_t SetStorageRefreshControl();
    uint8_t ClearStorageRefreshControl();

    // --- fields ---
    TEchoInfoStorageHolder *FEchoInfoStorageHolder = nullptr; // owned (child)
    bool FReadParamtersAtEchoReadingProcess = false;
    TOstHARTValueConverter *FValueUnitConverter = nullptr; // owned (child)
    THARTUnitCodeTableComp *FUnitCodeTable = nullptr;      // owned (child)
    uint8_t FStartSweepMeasuringCycleCount = 0;
    uint8_t FStartSweepRemainingCycleCount = 0;
    uint8_t FLastTableIndex = 0;
    uint8_t FLastTableRWPageIndex = 0;
    int32_t FLastTableSuccessRWPageIndex = -1;
    int32_t FPossibleTablePageCount = -1;
    uint8_t FAllReadableWriteablePageCount = 0;
    TReadWritePageListItems *FReadWritePageItemsListForParams = nullptr; // owned (child)
    bool FFastTableByPageReadWriteModeEnabled = true;
    bool FFastTableByPageRWModePossibleUseTested = false;
    bool FFastTableByPageRWModeEnabledUser = true;
    bool FEnabledAutoCheckSupportedFastPageModesAtDevChanged = true;
    bool FEchoListMapOnlyInfoParamAutoTimerRepeatRefreshModeOn = false;
    bool FEchoListMapOnlyInfoParamFirstReadSuccess = false;
    bool FEchoListMapAllInfoParamFirstReadSuccessOk = false;
    TSweepControlDataSettingsHolder *FSweepControlDataSettingsHolder = nullptr; // owned (child)
    TUSwChangedTypes FSweepControlAktCmdList;
    TUSwChangedTypes FSweepControlSuccessedCmdList;
    TDevFeatureFlagsHolder *FFeatureFlagsSettingsHolder = nullptr; // owned (child), may be null
    bool FFeatureFlagsRWPossibleUseTested = false;
    uint8_t FLastFeFlagsRWIndex = 0;
    uint8_t FLastFeFlagsDigitID = 0;
};
