#include "EchoV3PrgWForm.h"

#include "FlagScope.h"

#include "CompPHSettings.h"
#include "DevIdentDataHolder.h"
#include "PHV3BindingSettings.h"
#include "DevIdentFrames.h"
#include "DialogService.h"
#include "EchoPrgRules.h"
#include "HARTOstGenMBlock.h"
#include "HARTOstGenWithRWTableCommands.h"
#include "HARTUnitCodeTable.h"
#include "HARTValueConverter.h"
#include "ManufacturerUnitTable.h"
#include "ParameterDeviceReply.h"
#include "ParameterHolder.h"
#include "ParameterHolderV3.h"
#include "ParameterItem.h"
#include "RealParamItems.h"
#include "V3DefinitionResources.h"
#include "VMTContainer.h"

#include <QShortcut>

#include <algorithm>
#include <utility>

namespace {

constexpr int32_t ParCalcSystem = 0;
constexpr int32_t ParHwCode = 98;
constexpr int32_t ParOptionalUnitName = 510;
constexpr int32_t ParFirmwareHundredths = 396;
// Read parameters below this number have a V3 record the read copies into.
constexpr int ReadIntoV3Below = 202;

} // namespace

THARTOstEchoV3PrgWForm::THARTOstEchoV3PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : THARTOstGenericPrgWForm(AOwner, aParameterHolder)
{
}

THARTOstEchoV3PrgWForm::~THARTOstEchoV3PrgWForm()
{
    if (THART_OstGeneric *ost = OstEngine())
        ost->SetUserRemoteModeSettingsToDefault();
    if (TParameterHolder *holder = ParameterHolder(); holder && FOldParameterHolderEventLinks)
        holder->Parameters()->UnRegisterLink(FOldParameterHolderEventLinks);
    if (FHolderV3 && FV3Link)
        FHolderV3->UnRegisterLink(FV3Link);
}

void THARTOstEchoV3PrgWForm::Init()
{
    // The version is built from the main firmware (P96) and the co-processor's (P95).
    SetSoftwareVersionParameter(96);
    FMakerUnits = NewObject<TOstDefHMSUnitCodeTableOneDevice>(this);
    const TMakerUnits units = MakerUnits();
    echoprg::FillMakerUnitTable(*FMakerUnits, units.Caption, units.TypeID, units.OptionalName);
    FUnitCodeTable = NewObject<THARTUnitCodeTableComp>(this);
    FUnitCodeTable->SetManufacturerSpecificUnitCodeTable(FMakerUnits);
    FValueConverter = NewObject<TOstHARTValueConverter>(this);
    FValueConverter->SetUnitCodeTable(FUnitCodeTable);
    FValueConverter->SetOnManufacturerSpecificValueConvert(
        [this](QObject *, double aOld, uint16_t aFrom, uint16_t aTo, double &aNew, bool &aOk) {
            NHValueConverterManufacturerSpecificValueConvert(aOld, aFrom, aTo, aNew, aOk);
        });

    FHolderV3 = new TParameterHolderV3(this);
    FHolderV3->SetDuplicates(dupIgnore);
    FHolderV3->SetUnitCodeTableComp(FUnitCodeTable);
    FHolderV3->SetValueConverterComp(FValueConverter);
    FHolderV3->SetActualUserTypeAccessLevel(uALev_NUser);
    FHolderV3->SetCheckOnUserSecurityLevel(true);
    FHolderV3->SetCheckOnActualVersion(ChecksFirmwareVersion());
    FHolderV3->ActualVersionCPHSettings()->SetParameterNumberID(ChecksFirmwareVersion() ? ParFirmwareHundredths : -1);
    FHolderV3->ActualVersionCPHSettings()->SetParameterDigit(pdst_NotSegmented);
    TV3DefinitionResources::LoadInto(FHolderV3, V3DefinitionName());
    FHolderV3->SetAutoValueConvertByUnitCodeEnabled(true);

    SeeAllRecords();
    FV3Link = new TParameterItemsPHV3EventLink(this);
    FV3Link->SetOnItemChanged([this](QObject *, TBaseParamItem *aItem) { ParameterHolderV3ParametersItemChanged(aItem); });
    FHolderV3->RegisterLink(FV3Link);
    if (TBaseParamItem *fw = FHolderV3->Parameters()->GetItemByParamNumberID(ParFirmwareHundredths))
        fw->SetMySpecValueConvertFunction(
            [this](TBaseParamItem *aItem, TBaseParamItem *aDep, TDependenceValueWhichValueSettings aWhich) {
                return ParameterHolderV3Parameters130MySpecValueConvertFunction(aItem, aDep, int(aWhich));
            });

    FOldParameterHolderEventLinks = new TParameterHolderEventLinks(this);
    FOldParameterHolderEventLinks->SetOnItemChanged(
        [this](QObject *, int32_t, TParameterItem *aItem) { FlatParameterItemChanged(aItem); });
    if (TParameterHolder *holder = ParameterHolder())
        holder->Parameters()->RegisterLink(FOldParameterHolderEventLinks);

    THARTOstGenericPrgWForm::Init();
    TakeUnitNameFromFlat();

    SetEnabledUserSecurityLevelChange(true);
    SetSuperUserSecurityLevelPossible(true);
    SetServiceUserSecurityLevelPossible(true);
    SetCalUserSecurityLevelPossible(false);
    SetDownloadSettingATFormShow(DwnlSet(t_dwnl_status) | DwnlSet(t_dwnl_pr_settings));

    auto *fastPageKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_F), this);
    connect(fastPageKey, &QShortcut::activated, this, &THARTOstEchoV3PrgWForm::ToggleUserFastPageMode);
    auto *vmtKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_V), this);
    connect(vmtKey, &QShortcut::activated, this, &THARTOstEchoV3PrgWForm::ToggleAutoValueConvertVMT);
}

// ------------------------------------------------------------ the bridge

void THARTOstEchoV3PrgWForm::ParameterHolderV3ParametersItemChanged(TBaseParamItem *aItem)
{
    if (!aItem || ReactionsPaused())
        return;
    const int32_t n = aItem->ParameterNumberID();
    if (n >= 0 && n < 256) {
        // A value the flat parameter already has (a read, a copy from it) is no edit, and
        // a parameter the user may not write is left alone: the model also signals
        // changes of state (a new user level), which are no edits either.
        float current = 0;
        TParameterHolder *flat = ParameterHolder();
        TParameterItem *target = flat ? flat->Parameters()->GetItemByPID(n) : nullptr;
        // Marking the values as the device's after a read is no edit either: a value the
        // device did not report keeps the model's default, which must not go to it. Nor is
        // what a settings file's load sets off: a unit or list that follows a loaded value
        // (the file's calculation system) must not put the model's older value of another
        // parameter over the flat one the file has just given.
        // A value the user entered over one a cut read did not bring is an edit, also when
        // it equals the value the flat parameter holds underneath. A record shown not read
        // holds nothing of the device's or the user's (the model's default is underneath):
        // it gives nothing, and marking it not read is no edit. Nor is a signal that changes
        // neither the record's value nor its not-read mark (a record that still holds the
        // model's default would put it over the device's value), or what the model's rules
        // set off while the window copies a value in (a list chosen again, a value moved
        // into a list's range): it would tick parameters nobody read or changed.
        TRealParamItem *record = FHolderV3->Parameters()->RealParameterItems()->GetItemByParamNumberID(n);
        const bool edited = record && RecordEdited(n, *record);
        const bool overNotRead =
            record && target && ParameterValueNotRead(*target) && !record->ValueNotRead() && record->ValueChanged();
        if (edited && !FMarkingValuesSaved && !FLoadingFileIntoModel && !FCopyingIntoModel && !record->ValueNotRead() &&
            target &&
            target->IsWritableMe(UserSecurityLevel()) &&
            (overNotRead || !(flat->Parameters()->GetPValue(uint16_t(n), current) && current == float(record->Value()))))
            SetParamValueAtDigit(uint16_t(n), 0, float(record->Value()), overNotRead);
        RefreshUnitDependentTexts();
        if (n == ParCalcSystem && aItem->ParameterSegmentedType() == pst_SegmentedC) {
            double system = 0;
            if (aItem->GetValueAsFloat(system))
                SetSystemCalculationMode(int32_t(system) == 1 ? 1 : 0);
        }
        if (n == ParHwCode)
            HwCodeParameterChanged(nullptr);
    } else if (n == ParOptionalUnitName) {
        OptionalUnitNameChanged(aItem);
    }
}

bool THARTOstEchoV3PrgWForm::RecordEdited(int32_t aNumber, const TRealParamItem &aRecord)
{
    const TSeenRecord now{aRecord.Value(), aRecord.ValueNotRead()};
    const auto seen = FSeenRecords.find(aNumber);
    const bool edited = seen == FSeenRecords.end() || seen->second.Value != now.Value ||
                        (seen->second.NotRead && !now.NotRead);
    FSeenRecords[aNumber] = now;
    return edited;
}

void THARTOstEchoV3PrgWForm::SeeAllRecords()
{
    TRealParamItems *records = FHolderV3->Parameters()->RealParameterItems();
    for (int32_t i = 0; i < records->Count(); ++i) {
        const TRealParamItem *record = records->GetItem(i);
        FSeenRecords[record->ParameterNumberID()] = {record->Value(), record->ValueNotRead()};
    }
    if (const TBaseParamItem *name = FHolderV3->Parameters()->GetItemByParamNumberID(ParOptionalUnitName))
        FSeenUnitName = name->ValueInStr();
}

void THARTOstEchoV3PrgWForm::OptionalUnitNameChanged(TBaseParamItem *aItem)
{
    const QString name = aItem->ValueInStr();
    // Only a new name goes to the flat parameter: the item also signals changes of its
    // state (its length limit set, a level), and the model's default name, or one the
    // window copied in, must not go over the one the flat parameter holds.
    const bool edited = name != std::exchange(FSeenUnitName, name);
    if (TParameterHolder *holder = ParameterHolder();
        holder && edited && !FCopyingIntoModel && !FMarkingValuesSaved && !FLoadingFileIntoModel)
        holder->Parameters()->SetPStrValue(ParOptionalUnitName, name);
    // The item also signals changes of its state (a read, a level): only a new name renames
    // unit 249, since bringing the length unit's dependants up again relabels every length
    // and would put a unit over the values the device reported in another one.
    const QString unitName = name.isEmpty() ? QString::fromLatin1(echoprg::UnitOptionalNameDefault) : name;
    THMSUnitCodeTItems *units = FMakerUnits->UnitCodeTable()->TableItems();
    for (int32_t i = 0; i < units->Count(); ++i) {
        if (units->GetItem(i)->UnitCode() != echoprg::UnitOptionalName)
            continue;
        if (units->GetItem(i)->UnitStr() == unitName)
            break;
        units->GetItem(i)->SetUnitStr(unitName);
        if (TBaseParamItem *length =
                FHolderV3->Parameters()->GetItemByParamNumberIDAndSegmentType(ParCalcSystem, pst_SegmentedB))
            length->NotifyLinksValueChanged();
        break;
    }
}

// A unit the device or a file gives (a code other than 0) becomes the record's; without
// one the record keeps the unit of its definition, which its unit list and dependences
// keep, so that its label does not go blank.
static void TakeUnit(TRealParamItem *aRecord, const QString &aUnit, uint8_t aCode)
{
    if (aCode == 0)
        return;
    aRecord->SetValueUnit(aUnit);
    aRecord->SetValueUnitCode(aCode);
}

std::vector<TBaseParamItem *> THARTOstEchoV3PrgWForm::NotReadItems() const
{
    std::vector<TBaseParamItem *> notRead;
    TParameterItemsPHV3 *items = FHolderV3->Parameters();
    for (int32_t i = 0; i < items->Count(); ++i)
        if (TBaseParamItem *item = items->GetItem(i); item->ValueNotRead())
            notRead.push_back(item);
    return notRead;
}

void THARTOstEchoV3PrgWForm::KeepNotRead(const std::vector<TBaseParamItem *> &aNotRead, int32_t aCopied)
{
    const TFlagScope copying(FCopyingIntoModel);
    for (TBaseParamItem *item : aNotRead)
        if (item->ParameterNumberID() != aCopied && !item->ValueNotRead())
            item->SetValueNotRead(true);
}

void THARTOstEchoV3PrgWForm::TakeUnitNameFromFlat()
{
    TParameterHolder *flat = ParameterHolder();
    TParameterItem *item = flat ? flat->Parameters()->GetItemByPID(ParOptionalUnitName) : nullptr;
    TRealParamItem *record =
        FHolderV3 ? FHolderV3->Parameters()->RealParameterItems()->GetItemByParamNumberID(ParOptionalUnitName) : nullptr;
    if (item && record)
        CopyFlatToRecord(item, record);
}

void THARTOstEchoV3PrgWForm::CopyFlatToRecord(TParameterItem *aItem, TRealParamItem *aRecord)
{
    const std::vector<TBaseParamItem *> notRead = NotReadItems();
    const TFlagScope copying(FCopyingIntoModel);
    aRecord->BeginUpdate();
    TakeUnit(aRecord, aItem->ValueUnitDim(), aItem->ValueUnitDimCode());
    aRecord->SetValue(aItem->Value());
    aRecord->SetValueInStr(aItem->ValueInStr());
    aRecord->SetAttribute(aItem->Attrib() & 0xFF);
    aRecord->SetStatusStr(aItem->Status());
    aRecord->EndUpdate();
    // A new value's signal comes at the end of the update and ends the not-read mark: the
    // flat parameter's mark is set after it, or a value nobody read would show as read.
    aRecord->SetValueNotRead(ParameterValueNotRead(*aItem) && !ParameterBroughtInWindow(aItem->ParameterNumberID()));
    aRecord->SetValueNotHeld(ParameterNotHeld(*aItem));
    KeepNotRead(notRead, aItem->ParameterNumberID());
    SeeAllRecords();
}

void THARTOstEchoV3PrgWForm::RepeatParameter(int32_t aRecord, int32_t aParameter, bool aWithValue)
{
    FRepeats.push_back({aRecord, aParameter, aWithValue});
    if (TParameterHolder *flat = ParameterHolder())
        if (const TParameterItem *item = flat->Parameters()->GetItemByPID(aParameter))
            CopyIntoRepeats(*item);
}

int32_t THARTOstEchoV3PrgWForm::RepeatedParameter(int32_t aRecord) const
{
    for (const TRepeat &r : FRepeats)
        if (r.Record == aRecord)
            return r.Parameter;
    return -1;
}

bool THARTOstEchoV3PrgWForm::RepeatsValue(int32_t aRecord) const
{
    return std::any_of(FRepeats.begin(), FRepeats.end(),
                       [aRecord](const TRepeat &r) { return r.Record == aRecord && r.WithValue; });
}

void THARTOstEchoV3PrgWForm::CopyIntoRepeats(const TParameterItem &aItem)
{
    if (!FHolderV3)
        return;
    const TFlagScope copying(FCopyingIntoModel);
    for (const TRepeat &r : FRepeats) {
        TRealParamItem *record = r.Parameter == aItem.ParameterNumberID()
                                     ? FHolderV3->Parameters()->RealParameterItems()->GetItemByParamNumberID(r.Record)
                                     : nullptr;
        if (!record)
            continue;
        if (r.WithValue) {
            record->BeginUpdate();
            TakeUnit(record, aItem.ValueUnitDim(), aItem.ValueUnitDimCode());
            record->SetValue(aItem.Value());
            record->SetStatusStr(aItem.Status());
            record->EndUpdate();
            record->SetValueOkSaved();
        }
        // After the value, whose signal ends the not-read mark.
        record->SetValueNotRead(ParameterValueNotRead(aItem) && !ParameterBroughtInWindow(r.Parameter));
        record->SetValueNotHeld(ParameterNotHeld(aItem));
    }
}

void THARTOstEchoV3PrgWForm::FlatParameterItemChanged(TParameterItem *aItem)
{
    if (!FHolderV3 || !aItem)
        return;
    CopyIntoRepeats(*aItem);
    if (BasicAdvancedMode() || ReactionsPaused())
        return;
    if (TRealParamItem *record =
            FHolderV3->Parameters()->RealParameterItems()->GetItemByParamNumberID(aItem->ParameterNumberID()))
        CopyFlatToRecord(aItem, record);
}

void THARTOstEchoV3PrgWForm::UpdateParameterItem(int aIndex)
{
    THARTOstGenericPrgWForm::UpdateParameterItem(aIndex);
    THART_OstGeneric *ost = OstEngine();
    if (!ost || !FHolderV3 || aIndex < 0 || aIndex >= ReadIntoV3Below)
        return;
    TRealParamItem *record = FHolderV3->Parameters()->RealParameterItems()->GetItemByParamNumberID(uint8_t(aIndex));
    if (!record)
        return;
    const THART_OstGenericParamItem param = ost->GetParam(aIndex);
    const echoprg::TAttributedValue read = ReadsHexCodes() ? echoprg::HexCodeReadAsDecimal(param.Value, param.Attrib)
                                                           : echoprg::TAttributedValue{param.Attrib, param.Value};
    const std::vector<TBaseParamItem *> notRead = NotReadItems();
    const TFlagScope copying(FCopyingIntoModel);
    record->BeginUpdate();
    record->SetStatusStr(param.Status);
    TakeUnit(record, param.Dim, param.DimCode);
    record->SetAttribute(read.Attribute);
    record->SetValue(read.Value);
    record->SetValueNotRead(false);
    record->SetValueNotHeld(false);
    record->SetValueOkSaved();
    record->EndUpdate();
    KeepNotRead(notRead, aIndex);
    if (TParameterHolder *flat = ParameterHolder())
        if (const TParameterItem *item = flat->Parameters()->GetItemByPID(aIndex))
            CopyIntoRepeats(*item);
    SeeAllRecords();
}

void THARTOstEchoV3PrgWForm::UpdateParameterItemNotHeld(int aIndex, const QString &aText)
{
    THARTOstGenericPrgWForm::UpdateParameterItemNotHeld(aIndex, aText);
    if (TParameterHolder *flat = ParameterHolder())
        if (const TParameterItem *item = flat->Parameters()->GetItemByPID(aIndex))
            CopyIntoRepeats(*item);
    if (!FHolderV3 || aIndex < 0 || aIndex >= ReadIntoV3Below)
        return;
    if (TRealParamItem *record = FHolderV3->Parameters()->RealParameterItems()->GetItemByParamNumberID(aIndex)) {
        const TFlagScope copying(FCopyingIntoModel);
        record->BeginUpdate();
        record->SetStatusStr(aText);
        record->SetValueNotHeld(true);
        record->EndUpdate();
        SeeAllRecords();
    }
}

bool THARTOstEchoV3PrgWForm::UnitsFollow(int aParameter) const
{
    if (!FHolderV3)
        return false;
    TParameterItemsPHV3 *items = FHolderV3->Parameters();
    for (int32_t i = 0; i < items->Count(); ++i) {
        const TBaseParamItem *item = items->GetItem(i);
        const TParamItemDependenceSettingsIntf *d = item->DependenceSettings();
        const TBaseParamItem *source = d ? d->UnitSourceItem() : nullptr;
        if (source && source->ParameterNumberID() == aParameter && item->ParameterNumberID() != aParameter)
            return true;
    }
    return false;
}

void THARTOstEchoV3PrgWForm::WriteRefused(int aIndex, const QString &aFault)
{
    THARTOstGenericPrgWForm::WriteRefused(aIndex, aFault);
    TParameterHolder *flat = ParameterHolder();
    TParameterItem *item = flat ? flat->Parameters()->GetItemByPID(aIndex) : nullptr;
    TRealParamItem *record =
        FHolderV3 ? FHolderV3->Parameters()->RealParameterItems()->GetItemByParamNumberID(aIndex) : nullptr;
    if (!item || !record)
        return;
    CopyFlatToRecord(item, record);
    record->SetValueOkSaved();
    record->SetUplDwnChecked(false);
}

void THARTOstEchoV3PrgWForm::ParametersMarkedNotRead()
{
    TParameterHolder *flat = ParameterHolder();
    if (!flat || !FHolderV3)
        return;
    TParameterItemsPHV3 *v3 = FHolderV3->Parameters();
    TRealParamItems *records = v3->RealParameterItems();
    // A parameter the list does not use is not marked by the read, but the pages show it
    // (a record of its own or one that repeats it): nothing having given it a value, it is
    // marked here as the used ones are.
    const auto markUnused = [&](int32_t aNumber) {
        TParameterItem *item = aNumber >= 0 && aNumber < ReadIntoV3Below ? flat->Parameters()->GetItemByPID(aNumber) : nullptr;
        if (item && !item->Used() && item->StatusIndex() == ParameterNeverRead && !item->ValueChanged()
            && !ParameterBroughtInWindow(aNumber))
            MarkParameterNotRead(*item, QString());
    };
    for (int32_t i = 0; i < records->Count(); ++i)
        markUnused(records->GetItem(i)->ParameterNumberID());
    for (const TRepeat &r : FRepeats)
        markUnused(r.Parameter);
    const TFlagScope copying(FCopyingIntoModel);
    v3->BeginUpdate();
    for (int32_t i = 0; i < records->Count(); ++i) {
        TRealParamItem *record = records->GetItem(i);
        const int32_t n = record->ParameterNumberID();
        // A record counts as used only when all its digits are, but a page shows each used
        // digit: every record of a parameter not read is marked. The records are the
        // window's own: one the device does not hold is marked here too, when no answer of
        // this window said so (the list knew it from an earlier window).
        const TParameterItem *item = n >= 0 && n < ReadIntoV3Below ? flat->Parameters()->GetItemByPID(n) : nullptr;
        if (item && ParameterNotHeld(*item))
            record->SetValueNotHeld(true);
        else if (item && ParameterValueNotRead(*item) && !ParameterBroughtInWindow(n))
            record->SetValueNotRead(true);
    }
    // The records that show a parameter again are numbered apart: they follow it here too.
    for (const TRepeat &r : FRepeats)
        if (const TParameterItem *item = flat->Parameters()->GetItemByPID(r.Parameter))
            CopyIntoRepeats(*item);
    v3->EndUpdate();
    SeeAllRecords();
}

void THARTOstEchoV3PrgWForm::UpdateParameterItemsATError(int aIndex, const QString &aError)
{
    THARTOstGenericPrgWForm::UpdateParameterItemsATError(aIndex, aError);
    if (!FHolderV3 || aIndex < 0 || aIndex >= ReadIntoV3Below)
        return;
    if (TRealParamItem *record = FHolderV3->Parameters()->RealParameterItems()->GetItemByParamNumberID(aIndex)) {
        record->BeginUpdate();
        record->SetStatusStr(aError);
        record->EndUpdate();
    }
}

void THARTOstEchoV3PrgWForm::WMParametersSynchronized(TParametersSyncKind aKind, TParametersSyncMarks aMarks)
{
    TParameterItemsPHV3 *v3 = FHolderV3 ? FHolderV3->Parameters() : nullptr;
    TParameterHolder *flat = ParameterHolder();
    if (aKind == psk_ValuesWritten || aKind == psk_SettingsRead) {
        if (v3) {
            if (aKind == psk_ValuesWritten)
                v3->DwnlUplUnCheckedAll(true, true);
            const TFlagScope marking(FMarkingValuesSaved);
            TakeUnreportedFromFlat();
            TakeUnitNameFromFlat();
            v3->SetAllParamValueOkSaved(true);
        }
        ClearParameterItemChanged();
        if (flat)
            flat->Parameters()->AllValuesChangedOKAndClearCheckedState();
    }
    if (aMarks == psm_ClearOwnMarks) {
        if (v3)
            v3->DwnlUplUnCheckedAll(true, true);
        if (flat)
            flat->Parameters()->ClearAll_DownloadUploadCheckedState();
    }
}

void THARTOstEchoV3PrgWForm::TakeUnreportedFromFlat()
{
    THART_OstGeneric *ost = OstEngine();
    TParameterHolder *flat = ParameterHolder();
    if (!ost || !flat || !FHolderV3)
        return;
    TRealParamItems *records = FHolderV3->Parameters()->RealParameterItems();
    for (int32_t i = 0; i < records->Count(); ++i) {
        TRealParamItem *record = records->GetItem(i);
        const int32_t n = record->ParameterNumberID();
        if (!record->Used() || n < 0 || n >= ReadIntoV3Below || ost->GetParam(n).Attrib != 0)
            continue;
        if (TParameterItem *item = flat->Parameters()->GetItemByPID(n))
            CopyFlatToRecord(item, record);
    }
}

void THARTOstEchoV3PrgWForm::LoadDevSettingsFromFile()
{
    // The file's values reach the model from the flat parameters (as the base loads them,
    // and in the copy below); nothing that sets off goes back to them.
    const TFlagScope copying(FLoadingFileIntoModel);
    THARTOstGenericPrgWForm::LoadDevSettingsFromFile();
    TParameterHolder *flat = ParameterHolder();
    if (!GetLastDevSettingsLoadFromFileIsOk() || !flat || !FHolderV3 || ReactionsPaused())
        return;
    const bool section = SkipV3ReactionsDuringLoadSection();
    if (section)
        BeginLoadFileUpdate();
    TParameterItemsPHV3 *v3 = FHolderV3->Parameters();
    TRealParamItems *records = v3->RealParameterItems();
    v3->BeginUpdate();
    for (int32_t i = 0; i < records->Count(); ++i) {
        TRealParamItem *record = records->GetItem(i);
        if (!record->Used())
            continue;
        if (TParameterItem *item = flat->Parameters()->GetItemByPID(record->ParameterNumberID())) {
            CopyFlatToRecord(item, record);
            record->SetValueOkSaved();
        }
    }
    v3->EndUpdate();
    if (section)
        EndLoadFileUpdate();
    v3->SetAllParamValueOkSaved(true);
}

bool THARTOstEchoV3PrgWForm::ParameterHolderV3Parameters130MySpecValueConvertFunction(TBaseParamItem *aItem,
                                                                                      TBaseParamItem *aDepItem,
                                                                                      int aWhichValue)
{
    if (aWhichValue != dpVWhichValueSet_RealToReal || !aItem || !aDepItem)
        return false;
    double value = 0;
    double hundredths = 0;
    if (aDepItem->GetValueAsFloat(value) && echoprg::FirmwareVersionHundredths(value, aDepItem->Attribute(), hundredths))
        aItem->SetValueAsFloat(hundredths);
    return true;
}

void THARTOstEchoV3PrgWForm::NHValueConverterManufacturerSpecificValueConvert(double aOldValue, uint16_t aOldCode,
                                                                             uint16_t aNewCode, double &aNewValue,
                                                                             bool &aConverted)
{
    echoprg::MakerSpecificConvert(FUnitCodeTable, aOldValue, aOldCode, aNewCode, aNewValue, aConverted);
}

// ------------------------------------------------------------ levels, keys, units

void THARTOstEchoV3PrgWForm::ApplyUserSecurityLevel(uint8_t Value)
{
    THARTOstGenericPrgWForm::ApplyUserSecurityLevel(Value);
    if (FHolderV3)
        FHolderV3->SetActualUserTypeAccessLevel(echoprg::UserTypeForLevel(Value));
}

void THARTOstEchoV3PrgWForm::ToggleUserFastPageMode()
{
    auto *e = qobject_cast<THART_OstGenWithRWTableCmds *>(Engine());
    if (!e || !e->IsFastTableByPageReadWriteModeSupported())
        return;
    e->SetUserFastTableByPageReadWriteModeEnabled(!e->UserFastTableByPageReadWriteModeEnabled());
    DialogService().MessageDlg(e->IsFastTableByPageReadWriteModeEnabledStateInStr(), mtInformation, {mbOK});
}

QString THARTOstEchoV3PrgWForm::AutoValueConvertVMTText(bool aEnabled)
{
    return aEnabled ? tr("VMT Auto value convert enabled!") : tr("VMT Auto value convert disabled!");
}

void THARTOstEchoV3PrgWForm::ToggleAutoValueConvertVMT()
{
    FEnabledAutoValueConvertByUnitCodeVMT = !FEnabledAutoValueConvertByUnitCodeVMT;
    DialogService().MessageDlg(AutoValueConvertVMTText(FEnabledAutoValueConvertByUnitCodeVMT), mtInformation, {mbOK});
}

void THARTOstEchoV3PrgWForm::RefreshUnitDependentTexts()
{
    if (!FHolderV3)
        return;
    TParameterItemsPHV3 *items = FHolderV3->Parameters();
    if (TBaseParamItem *p4 = items->GetItemByParamNumberID(4)) {
        SetVMTInputUnit(p4->ValueUnit(), p4->ValueUnitCode());
        SetMarkedLabelsText(p4->ValueUnit());
        SimulationUnitChanged(p4->ValueUnit());
    }
    if (TBaseParamItem *p10 = items->GetItemByParamNumberID(10))
        SetVMTOutputUnit(p10->ValueUnit(), p10->ValueUnitCode());
}

void THARTOstEchoV3PrgWForm::ConvertOldVMTUnit(bool aInput, const QString &aText, uint8_t aCode)
{
    THART_OstGeneric *ost = OstEngine();
    TVMTHolder *table = ost ? ost->VMT_Table() : nullptr;
    if (!table)
        return;
    const uint8_t from = aInput ? table->InputDimCode() : table->OutputDimCode();
    table->BeginUpdate();
    for (int32_t i = 0; i < table->GetTableSize(); ++i) {
        TVMTItem *point = table->GetItem(i);
        point->BeginUpdate();
        if (aInput)
            point->SetInputValue(float(FValueConverter->ConvertValueByUnitCode(point->InputValue(), from, aCode)));
        else
            point->SetOutputValue(float(FValueConverter->ConvertValueByUnitCode(point->OutputValue(), from, aCode)));
        point->EndUpdate();
    }
    if (aInput) {
        table->SetInputDimStr(aText);
        table->SetInputDimCode(aCode);
    } else {
        table->SetOutputDimStr(aText);
        table->SetOutputDimCode(aCode);
    }
    table->EndUpdate();
}

void THARTOstEchoV3PrgWForm::SetVMTInputUnit(const QString &aText, uint8_t aCode)
{
    if (!FEnabledAutoValueConvertByUnitCodeVMT)
        THARTOstGenericPrgWForm::SetVMTInputUnit(aText, aCode);
    else
        ConvertOldVMTUnit(true, aText, aCode);
}

void THARTOstEchoV3PrgWForm::SetVMTOutputUnit(const QString &aText, uint8_t aCode)
{
    if (!FEnabledAutoValueConvertByUnitCodeVMT)
        THARTOstGenericPrgWForm::SetVMTOutputUnit(aText, aCode);
    else
        ConvertOldVMTUnit(false, aText, aCode);
}

// ------------------------------------------------------------ versions, relay, simulation

QString THARTOstEchoV3PrgWForm::CoProcVersionText(const QString &aCurrent, double aP95) const
{
    return echoprg::SoftwareVersionWithCoProc(aCurrent, aP95);
}

void THARTOstEchoV3PrgWForm::UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord)
{
    TDeviceInfoBox *info = DeviceInfoBox();
    switch (aIndex) {
    case 95: info->SetDeviceSW_Version(CoProcVersionText(info->DeviceSW_Version(), aRecord.Value)); break;
    case 96: {
        THART_OstGeneric *ost = OstEngine();
        if (!ost)
            break;
        const TDevInfoFwVersionType &main = ost->DeviceIdentData()->DevFwInfo().MainCFwVer;
        info->SetDeviceSW_Version(
            echoprg::SoftwareVersionWithMainFw(info->DeviceSW_Version(), main.SpecVer, main.MajorVer, main.MinorVer));
        MainFirmwareRead();
        break;
    }
    case 98:
        if (const QString text = echoprg::HardwareVersionText(float(aRecord.Value)); !text.isEmpty())
            info->SetDeviceHW_Version(text);
        break;
    default: ShowSimulationParameter(aIndex, aRecord.Value); break;
    }
}

bool THARTOstEchoV3PrgWForm::RelayShownForHwDigit(int32_t aDigit) const { return echoprg::RelayShownForHwDigit(aDigit); }

void THARTOstEchoV3PrgWForm::HwCodeParameterChanged(TParameterItem *aItem)
{
    int32_t digit = -1;
    int32_t whole = 0;
    bool present = false;
    if (aItem && aItem->GetValueATDigit(1100, whole) && aItem->GetValueATDigit(2, digit)) {
        present = RelayShownForHwDigit(digit);
        SetRelayBoxVisible(present);
    } else if (TBaseParamItem *segment =
                   FHolderV3 && RelayFromModelWithoutFlatItem()
                       ? FHolderV3->Parameters()->GetItemByParamNumberIDAndSegmentType(ParHwCode, pst_SegmentedB)
                       : nullptr) {
        double value = -1;
        segment->GetValueAsFloat(value);
        SetRelayBoxVisible(RelayShownForHwDigit(int32_t(value)));
        present = RelayBoxVisible();
    } else {
        return;
    }
    // The box follows the code shown; the block only a code the device gave.
    if (!HwCodeFromDevice())
        return;
    if (THART_OstGeneric *ost = OstEngine())
        if (THART_OstGenericMeasBlock *block = ost->GetMeasBlock())
            block->SetRelayPresentState(present);
}
