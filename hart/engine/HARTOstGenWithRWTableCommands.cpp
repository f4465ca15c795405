// The page-table engine: construction, page-mode state, reply dispatch and names.

#include "HARTOstGenWithRWTableCommands.h"

#include "EchoInfoStorageHolder.h"
#include "FeaturesFlagsHolder.h"
#include "HARTUnitCodeTable.h"
#include "HARTValueConverter.h"
#include "ReadWritePageListItemsHolder.h"
#include "SweepControlDataSettings.h"

// Builds the engine's holders, resets them, works out which tables may move by page, and routes
// the maker's replies to their parsers. The holders are made in AfterConstruction, before the
// maker engine's own step, and are shared by the requests, parsers and batches. Page support is a
// set of bits that virtual getters answer, so a family changes the behaviour by widening the set.
// The page indexes of the last request and the last command received are the state that DoOnChange
// and the command names read.
TFastPageTableSupportedModes FastPageModes(std::initializer_list<uint8_t> aModes)
{
    // A value above 31 adds nothing. FastPageModes({0, 1, 2, 3}) gives 0x0F, and a repeated value
    // changes nothing.
    TFastPageTableSupportedModes set;
    for (uint8_t m : aModes)
        set |= FastPageMode(m);
    return set;
}

THART_OstGenWithRWTableCmds::THART_OstGenWithRWTableCmds(QObject *AOwner) : THART_OstGeneric(AOwner) {}

// The holders are children of the engine, but are deleted here while this class's part of it still
// exists. A deleted child leaves its parent's list, so the QObject destructor does not delete it
// again. Holders that were not created are null, which delete accepts.
THART_OstGenWithRWTableCmds::~THART_OstGenWithRWTableCmds()
{
    // The storage's events call back into this engine: it goes first.
    delete FEchoInfoStorageHolder;
    delete FReadWritePageItemsListForParams;
    delete FValueUnitConverter;
    delete FUnitCodeTable;
    delete FSweepControlDataSettingsHolder;
    delete FFeatureFlagsSettingsHolder;
}

void THART_OstGenWithRWTableCmds::AfterConstruction()
{
    // What Init touches exists before the maker engine's construction runs it.
    FEchoInfoStorageHolder = new TEchoInfoStorageHolder(this);
    // The three lambdas hold the bare engine pointer, so the storage must not outlive the engine.
    // The two recalculation hooks are virtual: a family's override is reached without setting the
    // event again.
    FEchoInfoStorageHolder->SetOnStartReCalcThreholdMaps([this](QObject *) { DoStartReCalcThresholdMaps(); });
    FEchoInfoStorageHolder->SetOnEndReCalcThresholdMaps([this](QObject *) { DoEndReCalcThresholdMaps(); });
    FEchoInfoStorageHolder->SetOnAddExtendedDataToXMLHeader(
        [this](QObject *, pugi::xml_node aHeader) { return AddExtendedDataToXMLHeader(aHeader); });
    FReadWritePageItemsListForParams = new TReadWritePageListItems(this);
    // Maps 0 and 1 get 97.65625 µs per sample, maps 2 and 3 get 9.765625 µs.
    // RefreshOneSampleDistance multiplies this time by the velocity.
    for (int k = 0; k < 4; ++k)
        if (TEchoMapItems *map = FEchoInfoStorageHolder->EchoMap(k))
            map->SetSampleTimeInUSec(k < 2 ? hartpage::ShortSampleTimeInUSec : hartpage::LongSampleTimeInUSec);
    FUnitCodeTable = new THARTUnitCodeTableComp(this);
    FValueUnitConverter = new TOstHARTValueConverter(this);
    FValueUnitConverter->SetUnitCodeTable(FUnitCodeTable);
    FSweepControlDataSettingsHolder = NewObject<TSweepControlDataSettingsHolder>(this);
    // A virtual call, which reaches the family's override here but would not from this class's
    // constructor. The answer may be null, hence the test that follows.
    FFeatureFlagsSettingsHolder = CreateDevFeatureFlagsHolder();
    if (FFeatureFlagsSettingsHolder)
        FFeatureFlagsSettingsHolder->SetUsedOn(false);
    THART_OstGeneric::AfterConstruction();
}

// The engine deletes what this returns, so an override hands over a heap object that nothing else
// deletes, or null.
TDevFeatureFlagsHolder *THART_OstGenWithRWTableCmds::CreateDevFeatureFlagsHolder()
{
    return new TDevFeatureFlagsHolder(this);
}

void THART_OstGenWithRWTableCmds::Init()
{
    THART_OstGeneric::Init();
    // A reset that runs before AfterConstruction has made the storage ends after the maker
    // engine's part.
    if (!FEchoInfoStorageHolder)
        return;
    FEchoInfoStorageHolder->EchoList()->DelAllItems();
    for (int k = 0; k < 4; ++k)
        if (TEchoMapItems *map = FEchoInfoStorageHolder->EchoMap(k))
            map->DelAllItems();
    CheckSupportedFastPageTablesAndSetEchoMapTablesEnabledState();
}

bool THART_OstGenWithRWTableCmds::GetSweepControlDataSettingsHolder(TSweepControlDataSettingsHolder *&aHolder)
{
    // The pointer is written in both cases, so a caller that gets false holds null and not a
    // leftover value.
    aHolder = FSweepControlDataSettingsHolder;
    return aHolder != nullptr;
}

// --- page mode ---

TFastPageTableSupportedModes THART_OstGenWithRWTableCmds::GetSupportedPageReadTablesSet() const
{
    // Bits 0 to 3, that is 0x0F, stand for tables 0, 1, 3 and 4. Of the four echo maps only map 0
    // is therefore enabled unless a family answers a larger set.
    return FastPageModes({tTSupM_ParamTable, tTSupM_VMT, tTSupM_EchoList, tTSupM_LFEchoMap});
}

bool THART_OstGenWithRWTableCmds::UserSweepEditModeOn() const
{
    // Without a holder or without user settings the answer is false, so callers need no null tests
    // of their own.
    const TSweepControlDataSettingsHolder *sweep = SweepControlDataSettings();
    return sweep && sweep->UserSweepControlSettings() && sweep->UserSweepControlSettings()->EditModeEnabled();
}

bool THART_OstGenWithRWTableCmds::IsPossibleUsedFastTableByPageReadWriteMode() const
{
    // Both flags start as true, yet the result stays false until a family overrides the support
    // hook, which answers false in this class.
    return IsFastTableByPageReadWriteModeSupported() && FFastTableByPageReadWriteModeEnabled
           && FFastTableByPageRWModeEnabledUser;
}

QString THART_OstGenWithRWTableCmds::IsFastTableByPageReadWriteModeEnabledStateInStr() const
{
    return IsPossibleUsedFastTableByPageReadWriteMode() ? tr("Fast table reading mode enabled.")
                                                        : tr("Fast table reading mode off.");
}

bool THART_OstGenWithRWTableCmds::IsThisFastTablePageReadSupported(TFastPageTableSupportedMode aMode) const
{
    // Takes the mode's bit number, not the table index: the echo list is asked for as 2 although
    // it is table 3.
    return uint8_t(aMode) <= 31 && GetSupportedPageReadTablesSet().testAnyFlags(FastPageMode(aMode));
}

bool THART_OstGenWithRWTableCmds::IsThisFastTablePageWriteSupported(TFastPageTableSupportedMode aMode) const
{
    // The write set of this class is empty, so this is false for every mode until a family widens
    // it.
    return uint8_t(aMode) <= 31 && GetSupportedPageWriteTablesSet().testAnyFlags(FastPageMode(aMode));
}

bool THART_OstGenWithRWTableCmds::IsThisFastTablesPageReadSupported(TFastPageTableSupportedModes aModes) const
{
    // All requested modes must be present. With a read set of 0x0F, a request for bits 0 and 4
    // (0x11) leaves 0x01 and fails; an empty request succeeds.
    return (GetSupportedPageReadTablesSet() & aModes) == aModes;
}

bool THART_OstGenWithRWTableCmds::IsThisFastTablesPageWriteSupported(TFastPageTableSupportedModes aModes) const
{
    return (GetSupportedPageWriteTablesSet() & aModes) == aModes;
}

void THART_OstGenWithRWTableCmds::CheckSupportedFastPageTablesAndSetEchoMapTablesEnabledState()
{
    if (!FEchoInfoStorageHolder)
        return;
    // The set is asked for anew on each call, so the map states follow a family whose answer
    // changes with the connected device.
    const TFastPageTableSupportedModes read = GetSupportedPageReadTablesSet();
    for (int k = 0; k < 4; ++k)
        if (TEchoMapItems *map = FEchoInfoStorageHolder->EchoMap(k))
            map->SetEnabled(read.testAnyFlags(FastPageMode(uint8_t(tTSupM_LFEchoMap + k))));
}

int32_t THART_OstGenWithRWTableCmds::GetParamRWPageCountWFTPg() const
{
    // Valid only after AfterConstruction, which creates the list.
    return FReadWritePageItemsListForParams->Count();
}

// --- replies ---

void THART_OstGenWithRWTableCmds::RegisterMakerReplyParsers()
{
    THART_OstGeneric::RegisterMakerReplyParsers();
    // The lambdas for 136, 141, 144, 145 and 202 call virtual parsers, so a family replaces the
    // parsing by overriding and need not register again.
    RegisterMakerReplyParser(136, [this] { return Process_RdEchoListPairCmd136(); });
    RegisterMakerReplyParser(141, [this] { return Process_RdDevVarExtCmd141(); });
    RegisterMakerReplyParser(144, [this] { return Process_RdTablePageCmd144(); });
    RegisterMakerReplyParser(145, [this] { return Process_WrTablePageCmd145(); });
    RegisterMakerReplyParser(201, [this] { return Process_StartSweepCmd201(); });
    RegisterMakerReplyParser(202, [this] { return Process_RdSweepControlCmd202(); });
    RegisterMakerReplyParser(203, [this] { return Process_WrSweepControlCmd203(); });
    RegisterMakerReplyParser(206, [this] { return Process_FeatureFlagsCmd206(); });
}

void THART_OstGenWithRWTableCmds::DoOnChange()
{
    // FLastTableIndex is the table of the last page request, so a page of another table does not
    // count as a parameter change.
    const bool params = FCmdReceived == 131 || (FCmdReceived == 144 && FLastTableIndex == tTRWIMode_ParamTable);
    if (params) {
        if (FEnabledAutoCheckSupportedFastPageModesAtDevChanged)
            CheckSupportedFastPageTablesAndSetEchoMapTablesEnabledState();
        // The result is a batch control step's answer and has no use here; only the stored
        // firmware information matters.
        TakeOverFwVersionInfo();
    }
    // Comes last so that whatever the maker engine does on a change already meets the new map
    // states and firmware information.
    THART_OstGeneric::DoOnChange();
}

// --- names ---

QString THART_OstGenWithRWTableCmds::GetCommandNameStr(uint8_t command_code) const
{
    // While the page count is 0 the name carries the page index alone, without a total.
    const bool counted = FAllReadableWriteablePageCount != 0;
    const auto pages = [&](const QString &aMany, const QString &aOne) {
        return counted ? NumberedName(aMany, FAllReadableWriteablePageCount, FLastTableRWPageIndex)
                       : NumberedName(aOne, FLastTableRWPageIndex);
    };
    switch (command_code) {
    case 136:
        return NumberedName(tr("Read single data pair from Echo list (%1/%2)"),
                                 FEchoInfoStorageHolder ? FEchoInfoStorageHolder->EchoList()->Count() : 0,
                                 FLastRDWRIndex);
    case 141: return tr("Read Device variables (EXT)");
    case 144:
        // The name describes the table of the most recent request. A table without a case here
        // gets the maker engine's name for the command.
        switch (FLastTableIndex) {
        case tTRWIMode_ParamTable:
            return pages(tr("Read parameters table pages (%1/%2)"), tr("Read parameters table page (%1)"));
        case tTRWIMode_VMT: return pages(tr("Read VMT pages (%1/%2)"), tr("Read VMT page (%1)"));
        case tTRWIMode_EchoList: return pages(tr("Read Echo list pages (%1/%2)"), tr("Read Echo list page (%1)"));
        case tTRWIMode_LFEchoMap:
            return pages(tr("Read Echo map (LF) pages (%1/%2)"), tr("Read Echo map (LF) page (%1)"));
        case tTRWIMode_SFEchoMap:
            return pages(tr("Read Echo map (SF) pages (%1/%2)"), tr("Read Echo map (SF) page (%1)"));
        case tTRWIMode_LWEchoMap:
            return pages(tr("Read Echo map (LW) pages (%1/%2)"), tr("Read Echo map (LW) page (%1)"));
        case tTRWIMode_SWEchoMap:
            return pages(tr("Read Echo map (SW) pages (%1/%2)"), tr("Read Echo map (SW) page (%1)"));
        default: break;
        }
        break;
    case 145:
        // Only tables 0 and 1 have a write name at this level; other tables fall through to the
        // maker engine's name.
        if (FLastTableIndex == tTRWIMode_ParamTable)
            return pages(tr("Write parameters table pages (%1/%2)"), tr("Write parameters table page (%1)"));
        if (FLastTableIndex == tTRWIMode_VMT)
            return pages(tr("Write VMT pages (%1/%2)"), tr("Write VMT page (%1)"));
        break;
    case 201: return tr("Start sweep (one shoot mode)");
    case 202: return tr("Read Sweep Control");
    case 203: return tr("Write Sweep Control");
    case 206: return tr("Set Feature Flags");
    default: break;
    }
    return THART_OstGeneric::GetCommandNameStr(command_code);
}
