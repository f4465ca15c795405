/*
 * Keeps an owner item's unit, or its value, following a second item that the dependence is bound
 * to. Events of the bound item arrive through FLinks, pass AcceptsEvent and end in one writing
 * method: WriteOwnerUnit for the unit, ApplyValue for the value. Refresh sends the bound item
 * through the same handlers as if it had signalled, so a manual update and an event follow one
 * path. Value copies run with FDependenceTemporaryDisabled set and hold the source in a QPointer,
 * because the writes can set off handlers that signal back or destroy it.
 */
#include "UnitValueDependences.h"

#include "DependenceValueTransfer.h"
#include "RealParamItems.h"
#include "TypedParamItems.h"
#include "WithinUpdate.h"

#include <utility>

namespace {

// A text into the item's value: a text item takes it as its value (with its checks),
// the others parse it.
void AssignTextValue(TBaseParamItem *aItem, const QString &aText)
{
    if (auto *text = dynamic_cast<TStringParamItem *>(aItem))
        text->SetValue(aText);
    else
        aItem->SetValueInStr(aText);
}

} // namespace

// ---------------------------------------------------------------- unit

TParamItemUnitDependenceSettings::TParamItemUnitDependenceSettings(TBaseParamItemDependenceSettings *AOwner,
                                                                   TBaseParamItem *AOwnerParamItem)
    : TBaseDependenceSettings(AOwner, AOwnerParamItem)
{
    // The second link is made once here and is registered nowhere until mode 4 reaches a third
    // item. Its handlers capture this, so it must not outlive the object.
    FAnyOtherParamLink = new TParamItemEventLink(this);
    FAnyOtherParamLink->SetOnValueChanged([this](QObject *Sender) { AnyOtherParamValueHandler(Sender); });
    FAnyOtherParamLink->SetOnBeforeDestroy([this](QObject *Sender) { AnyOtherParamBeforeDestroy(Sender); });
}

TParamItemUnitDependenceSettings::~TParamItemUnitDependenceSettings()
{
    // Destroyed items have turned their QPointer null and are skipped. The living ones must drop
    // the link before it is deleted below, or they would keep a pointer to a dead link.
    for (const QPointer<TBaseParamItem> &item : std::as_const(FAnyOtherParamItems))
        if (item)
            item->UnRegisterLink(FAnyOtherParamLink);
    FAnyOtherParamItems.clear();
    delete std::exchange(FAnyOtherParamLink, nullptr);
}

void TParamItemUnitDependenceSettings::SetDependenceMode(TDependenceUnitMode Value)
{
    if (Value == FDepedenceMode)
        return;
    // Mode and FDependenceOn change together before NotifyChanged, so a listener reads a matching
    // pair.
    FDepedenceMode = Value;
    FDependenceOn = Value != dpuMode_Off;
    NotifyChanged();
}

void TParamItemUnitDependenceSettings::SetupLinkEvents()
{
    // Value events serve modes 2 to 4 and unit events serve mode 1. The general change event is
    // used just for the bound item's device-value state.
    FLinks->SetOnValueChanged([this](QObject *Sender) { ValueHandler(Sender); });
    FLinks->SetOnValueUnitChanged([this](QObject *Sender) { UnitHandler(Sender); });
    FLinks->SetOnChanged([this](QObject *Sender) { SourceStateHandler(Sender); });
}

void TParamItemUnitDependenceSettings::AssignOwnFieldsTo(TBaseDependenceSettings *Dest) const
{
    // The cast is unchecked, so Dest must be a unit dependence. Writing the field directly sends
    // no NotifyChanged.
    static_cast<TParamItemUnitDependenceSettings *>(Dest)->FDepedenceMode = FDepedenceMode;
}

void TParamItemUnitDependenceSettings::SaveOwnAttributes(pugi::xml_node Node) const
{
    V3Xml::SetInt(Node, "DependenceMode", FDepedenceMode);
}

bool TParamItemUnitDependenceSettings::LoadOwnAttributes(pugi::xml_node Node)
{
    TDependenceUnitMode mode = dpuMode_Off;
    // A refused mode leaves before the setter, so the current mode stays in force.
    if (!ReadDependenceEnum(Node, "DependenceMode", dpuMode_OtherParamValueAndSelfVNLTableATParamID, mode))
        return false;
    SetDependenceMode(mode);
    return true;
}

void TParamItemUnitDependenceSettings::WriteOwnerUnit(const QString &aUnit, uint8_t aUnitCode)
{
    TBaseParamItem *owner = FOwnerParamItem;
    owner->BeginUpdate();
    try {
        // The new unit code must convert the value although the update is open.
        owner->SetDisabledAutoValueConvertAtUpdateInProgress(false);
        owner->SetValueUnit(aUnit);
        owner->SetValueUnitCode(aUnitCode);
    } catch (...) {
        // The update is closed before the flag goes back on, so whatever EndUpdate does still runs
        // with the conversion allowed. The normal path below keeps the same order. Without this
        // call an exception would leave the owner's update open.
        owner->EndUpdate();
        owner->SetDisabledAutoValueConvertAtUpdateInProgress(true);
        throw;
    }
    owner->EndUpdate();
    owner->SetDisabledAutoValueConvertAtUpdateInProgress(true);
}

void TParamItemUnitDependenceSettings::ValueHandler(QObject *Sender)
{
    // The bound item is used below without a null test, so an event without a live one has to be
    // stopped here.
    if (!AcceptsEvent(Sender))
        return;
    TBaseParamItem *owner = FOwnerParamItem;
    TBaseParamItem *bound = FDependenceParamItem.data();
    // Mode 1 falls to default because UnitHandler serves it.
    switch (FDepedenceMode) {
    case dpuMode_OtherParamValueAndNameListTable:
        // The cast keeps the low 8 bits of the list code, so 300 would arrive as 44. The other two
        // cases narrow the same way.
        WriteOwnerUnit(bound->GetNameFromSelectedVNListBySelfValue(),
                       static_cast<uint8_t>(bound->GetCodeFromSelectedVNListBySelfValue()));
        break;
    case dpuMode_OtherParamValueAndSelfNameListTable: {
        const int32_t n = GetParamItemValueAsInteger(bound);
        WriteOwnerUnit(owner->GetNameFromSelectedVNListByValue(n),
                       static_cast<uint8_t>(owner->GetCodeFromSelectedVNListByValue(n)));
        break;
    }
    case dpuMode_OtherParamValueAndSelfVNLTableATParamID: {
        const int32_t n = GetParamItemValueAsInteger(bound);
        // Two look-ups in a row. Say the bound value is 3 and the owner's list gives code 120 for
        // it: item 120 of the owner's collection is the third item. If its value is 2, its own
        // list's entry for 2 gives the unit text and code.
        const int32_t id = owner->GetCodeFromSelectedVNListByValue(n);
        auto *items = dynamic_cast<TParamItemCollectionIntf *>(owner->Collection());
        TBaseParamItem *third = items ? items->GetItemByParamID(id) : nullptr;
        // Without a fitting collection or an item of that id the owner keeps its unit.
        if (!third)
            break;
        // Entries of destroyed items are dropped so the list does not grow with them. The test
        // below keeps one registration per item. Items reached through earlier bound values stay
        // registered as well.
        FAnyOtherParamItems.removeIf([](const QPointer<TBaseParamItem> &p) { return p.isNull(); });
        if (!FAnyOtherParamItems.contains(QPointer<TBaseParamItem>(third))) {
            third->RegisterLink(FAnyOtherParamLink);
            FAnyOtherParamItems.append(QPointer<TBaseParamItem>(third));
        }
        const int32_t m = GetParamItemValueAsInteger(third);
        WriteOwnerUnit(third->GetNameFromSelectedVNListByValue(m),
                       static_cast<uint8_t>(third->GetCodeFromSelectedVNListByValue(m)));
        break;
    }
    default:
        break;
    }
}

void TParamItemUnitDependenceSettings::UnitHandler(QObject *Sender)
{
    if (!AcceptsEvent(Sender) || FDepedenceMode != dpuMode_OtherParamUnit)
        return;
    TBaseParamItem *bound = FDependenceParamItem.data();
    WriteOwnerUnit(bound->ValueUnit(), bound->ValueUnitCode());
}

void TParamItemUnitDependenceSettings::SourceStateHandler(QObject *Sender)
{
    if (!AcceptsEvent(Sender))
        return;
    TBaseParamItem *bound = FDependenceParamItem.data();
    const bool none = bound->NoDeviceValue();
    // Repeated events with the same source and the same state stop here. The first event after
    // construction passes, since FSeenSource starts null.
    if (bound == FSeenSource.data() && none == FSeenSourceNoDeviceValue)
        return;
    // Stored before Changed, so an event that comes back during that call finds the state already
    // seen and stops.
    FSeenSource = bound;
    FSeenSourceNoDeviceValue = none;
    FOwnerParamItem->Changed(false);
}

void TParamItemUnitDependenceSettings::AnyOtherParamValueHandler(QObject *Sender)
{
    Q_UNUSED(Sender);
    // Third items stay registered after mode 4 is left, hence the mode test. The bound item is
    // passed on in place of Sender because the mapping starts from its value.
    if (FDepedenceMode == dpuMode_OtherParamValueAndSelfVNLTableATParamID)
        ValueHandler(FDependenceParamItem.data());
}

void TParamItemUnitDependenceSettings::AnyOtherParamBeforeDestroy(QObject *Sender)
{
    for (qsizetype i = 0; i < FAnyOtherParamItems.size(); ++i) {
        TBaseParamItem *item = FAnyOtherParamItems.at(i).data();
        if (item && item == Sender) {
            // The item delivers this over a copy of its list: taking the link off is safe.
            item->UnRegisterLink(FAnyOtherParamLink);
            // Removing inside the loop works because the method returns at once, and an item has
            // one entry at most.
            FAnyOtherParamItems.removeAt(i);
            return;
        }
    }
}

void TParamItemUnitDependenceSettings::Refresh()
{
    // The two handlers serve different modes, so at most one of them writes the unit.
    ValueHandler(FDependenceParamItem.data());
    UnitHandler(FDependenceParamItem.data());
}

// ---------------------------------------------------------------- value base

void TParamItemValueBaseDependenceSettings::SetDependenceMode(TDependenceValueMode Value)
{
    if (Value == FDepedenceMode)
        return;
    FDepedenceMode = Value;
    FDependenceOn = Value != dpVMode_Off;
    NotifyChanged();
}

void TParamItemValueBaseDependenceSettings::SetUnitUseSettings(TDependenceValueUnitUseSettings Value)
{
    if (Value == FValueUnitUseSettings)
        return;
    FValueUnitUseSettings = Value;
    NotifyChanged();
}

void TParamItemValueBaseDependenceSettings::SetWhichValueUseSettings(TDependenceValueWhichValueSettings Value)
{
    if (Value == FWhichValueUseSettings)
        return;
    FWhichValueUseSettings = Value;
    NotifyChanged();
}

void TParamItemValueBaseDependenceSettings::SetMyConvertFunctionEnabled(bool Value)
{
    if (Value == FMyConvertFuctionEnabled)
        return;
    FMyConvertFuctionEnabled = Value;
    NotifyChanged();
}

void TParamItemValueBaseDependenceSettings::SetupLinkEvents()
{
    FLinks->SetOnValueChanged([this](QObject *Sender) { ValueHandler(Sender); });
    FLinks->SetOnValueUnitChanged([this](QObject *Sender) { UnitHandler(Sender); });
    FLinks->SetOnEnabledStateChanged([this](QObject *Sender) { EnabledHandler(Sender); });
}

void TParamItemValueBaseDependenceSettings::AssignOwnFieldsTo(TBaseDependenceSettings *Dest) const
{
    // The settings are copied without their setters, so no NotifyChanged goes out for them here.
    // Dest must be of this class, as the cast is unchecked.
    auto *dest = static_cast<TParamItemValueBaseDependenceSettings *>(Dest);
    dest->FDepedenceMode = FDepedenceMode;
    dest->FValueUnitUseSettings = FValueUnitUseSettings;
    dest->FWhichValueUseSettings = FWhichValueUseSettings;
    dest->FMyConvertFuctionEnabled = FMyConvertFuctionEnabled;
}

void TParamItemValueBaseDependenceSettings::SaveOwnAttributes(pugi::xml_node Node) const
{
    V3Xml::SetInt(Node, "DependenceMode", FDepedenceMode);
    V3Xml::SetInt(Node, "UnitUseSettings", FValueUnitUseSettings);
    V3Xml::SetInt(Node, "WhichValueUseSettings", FWhichValueUseSettings);
    V3Xml::SetBool(Node, "MyConvertFunctionEnabled", FMyConvertFuctionEnabled);
}

bool TParamItemValueBaseDependenceSettings::LoadOwnAttributes(pugi::xml_node Node)
{
    TDependenceValueMode mode = dpVMode_Off;
    // Each setting is applied as soon as it is read. The first refused one ends the load with
    // false, with those before it already in place.
    if (!ReadDependenceEnum(Node, "DependenceMode", dpVMode_OnlySelfAndDepParamEnabled, mode))
        return false;
    SetDependenceMode(mode);
    TDependenceValueUnitUseSettings unitUse = dpVUnitUSet_UseUnitCode;
    if (!ReadDependenceEnum(Node, "UnitUseSettings", dpVUnitUSet_NotUseDisableUnitCode, unitUse))
        return false;
    SetUnitUseSettings(unitUse);
    TDependenceValueWhichValueSettings which = dpVWhichValueSet_SubParamValue;
    if (!ReadDependenceEnum(Node, "WhichValueUseSettings", dpVWhichValueSet_RealToReal, which))
        return false;
    SetWhichValueUseSettings(which);
    bool convert = false;
    // A missing attribute is accepted and switches the conversion off, whatever it was before.
    if (V3Xml::HasAttr(Node, "MyConvertFunctionEnabled") &&
        !V3Xml::ReadBool(Node, "MyConvertFunctionEnabled", convert))
        return false;
    SetMyConvertFunctionEnabled(convert);
    return true;
}

void TParamItemValueBaseDependenceSettings::ValueHandler(QObject *Sender)
{
    if (AcceptsEvent(Sender))
        ApplyValue();
}

void TParamItemValueBaseDependenceSettings::UnitHandler(QObject *Sender)
{
    // When the owner keeps its own unit, a unit change alone gives nothing to copy.
    if (AcceptsEvent(Sender) && FValueUnitUseSettings == dpVUnitUSet_UseUnitCode)
        ApplyValue();
}

void TParamItemValueBaseDependenceSettings::EnabledHandler(QObject *Sender)
{
    // Just these two modes test the bound item's enabled state, so only for them can its change
    // alter the answer. An item that was switched off also gets here, and ModeAllowsCopy then
    // refuses the copy.
    if (AcceptsEvent(Sender) &&
        (FDepedenceMode == dpVMode_OnlyDepParamEnabled || FDepedenceMode == dpVMode_OnlySelfAndDepParamEnabled))
        ApplyValue();
}

void TParamItemValueBaseDependenceSettings::Refresh()
{
    // One refresh can copy more than once: in mode 4 with the unit in use all three handlers call
    // ApplyValue, while in mode 1 without the unit only the first does.
    ValueHandler(FDependenceParamItem.data());
    UnitHandler(FDependenceParamItem.data());
    EnabledHandler(FDependenceParamItem.data());
}

// ---------------------------------------------------------------- value get

bool TParamItemValueGetDependenceSettings::ModeAllowsCopy() const
{
    // The bound item is used unchecked here, so ApplyValue tests both pointers before it calls
    // this method.
    TBaseParamItem *bound = FDependenceParamItem.data();
    switch (FDepedenceMode) {
    case dpVMode_OnAlways:
        return true;
    case dpVMode_OnlySelfEnabled:
        return FOwnerParamItem->Enabled();
    case dpVMode_OnlyDepParamEnabled:
        return bound->Enabled();
    case dpVMode_OnlySelfAndDepParamEnabled:
        return FOwnerParamItem->Enabled() && bound->Enabled();
    default:
        return false;
    }
}

void TParamItemValueGetDependenceSettings::ApplyValue()
{
    TBaseParamItem *owner = FOwnerParamItem;
    // A local QPointer keeps the same source for the whole copy even if the member is rebound
    // meanwhile, and turns null if that item is destroyed.
    const QPointer<TBaseParamItem> bound = FDependenceParamItem;
    if (!owner || !bound || !ModeAllowsCopy())
        return;
    // The copy makes watched items signal: those echoes must not start another copy.
    const bool wasDisabled = FDependenceTemporaryDisabled;
    // The earlier state is remembered so that a nested call, or one made while already disabled,
    // leaves the flag set on return.
    FDependenceTemporaryDisabled = true;
    try {
        WithinUpdate(*owner, [&] {
            // The unit goes in before the value. Setting the code can run other handlers, so the
            // source is tested again before its unit text is read.
            if (FValueUnitUseSettings == dpVUnitUSet_UseUnitCode) {
                owner->SetValueUnitCode(bound->ValueUnitCode());
                if (bound)
                    owner->SetValueUnit(bound->ValueUnit());
            }
            // This return leaves just the lambda, so the flag is still put back below.
            if (!bound)
                return;
            // An answer of true means the owner's function has done the copy. On false the
            // standard copy follows, after another test that the source is still alive.
            if (FMyConvertFuctionEnabled && owner->CallMySpecValueConvertFunction(bound, FWhichValueUseSettings))
                return;
            if (!bound)
                return;
            switch (FWhichValueUseSettings) {
            case dpVWhichValueSet_SubParamValue:
                CopySubParamValue(owner, bound);
                break;
            case dpVWhichValueSet_RealParamValue:
                CopyRealParamValue(owner, bound);
                break;
            case dpVWhichValueSet_RealToReal:
                CopyRealToReal(owner, bound);
                break;
            }
        });
    } catch (...) {
        // Without this reset one failed copy would leave the dependence disabled for good.
        if (!wasDisabled)
            FDependenceTemporaryDisabled = false;
        throw;
    }
    if (!wasDisabled)
        FDependenceTemporaryDisabled = false;
}

void TParamItemValueGetDependenceSettings::CopySubParamValue(TBaseParamItem *aOwner, TBaseParamItem *aBound)
{
    // Text on either side makes the whole copy go through text, so a number is parsed from or
    // shown as the bound item's value text. Two numeric items meet as double: -3.7 reaches an
    // integer owner as -3.
    if (aOwner->ParameterType() == pvt_String || aBound->ParameterType() == pvt_String) {
        AssignTextValue(aOwner, aBound->ValueInStr());
    } else {
        // Integer owners truncate toward zero, byte owners keep the low 8 bits.
        double value = 0;
        // When the bound item gives no number the owner's value stays, but its links are still
        // notified below.
        if (aBound->GetValueAsFloat(value))
            aOwner->SetValueAsFloat(value);
    }
    // Assigning an equal value sends no ValueChanged, so the links are told here in either case.
    aOwner->NotifyLinksValueChanged();
}

void TParamItemValueGetDependenceSettings::CopyRealParamValue(TBaseParamItem *aOwner, TBaseParamItem *aBound)
{
    // The cast also gives null when there is no device parameter. The owner is then left alone and
    // its links are not notified.
    auto *real = dynamic_cast<TRealParamItem *>(aBound->MyRealParamItem());
    if (!real)
        return;
    if (aOwner->ParameterType() == pvt_String)
        AssignTextValue(aOwner, real->ValueInStr());
    else
        aOwner->SetValueAsFloat(real->Value());
    aOwner->NotifyLinksValueChanged();
}

void TParamItemValueGetDependenceSettings::CopyRealToReal(TBaseParamItem *aOwner, TBaseParamItem *aBound)
{
    // Works on the two device parameters and needs both. The owner item's own value is not written
    // here, nor are its links notified from here.
    auto *ownerReal = dynamic_cast<TRealParamItem *>(aOwner->MyRealParamItem());
    auto *boundReal = dynamic_cast<TRealParamItem *>(aBound->MyRealParamItem());
    if (!ownerReal || !boundReal)
        return;
    // The number goes first and the text second, so the bound parameter's text is the last write.
    ownerReal->SetValue(boundReal->Value());
    ownerReal->SetValueInStr(boundReal->ValueInStr());
}
