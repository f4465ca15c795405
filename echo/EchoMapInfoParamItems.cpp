/*
 * Keeps a list of parameter entries, each standing on its own fields or linked to a TBaseParamItem
 * that then supplies its value, unit and caption, and usually its security word. Getters and
 * setters ask ParamItem() first and fall back on the entry's fields when it is null. A new number
 * or digit goes to the binding, then to the list's owner, which may relink the entry. Entries
 * report changes to their own event links and selection to the list, which has links of its own.
 * Adding obeys the list's duplicate rule, and bulk operations run inside one update bracket.
 */
#include "EchoMapInfoParamItems.h"

#include "BaseParamItem.h"
#include "Format.h"
#include "WithinUpdate.h"

// ================================================================ TEchoMapInfoParamItem

TEchoMapInfoParamItem::TEchoMapInfoParamItem()
{
    // A value change of the linked parameter item is a value change of this item.
    FBinding.Link()->SetOnValueChanged([this](QObject *) { ValueChanged(); });
}

// The call belongs in this destructor: once the base destructor runs, virtual calls no longer
// reach the overrides of this class.
TEchoMapInfoParamItem::~TEchoMapInfoParamItem()
{
    // Items deleted without Free still tell their links and leave their item.
    BeforeDestruction();
}

void TEchoMapInfoParamItem::InitValues()
{
    // The base goes first so that the defaults below have the last word. Group -1 is also the "all
    // groups" argument of the bulk methods, so an entry left at -1 is never picked by a specific
    // group.
    TBaseItem::InitValues();
    FSecurityLevel = 0xC0FF;
    FUsedOn = true;
    FGroupID = -1;
    FValue = -1.0;
}

void TEchoMapInfoParamItem::FreeValues()
{
    // The order matters: listeners are told while the binding still holds the parameter item, so
    // they can still read linked values. The links themselves are freed last.
    FEventLinks.DeliverBeforeDestroy(this);
    FBinding.Release();
    FEventLinks.Free();
}

void TEchoMapInfoParamItem::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TEchoMapInfoParamItem *>(Dest)) {
        // Copies the word in effect, which for a linked entry without a separate level is the
        // parameter item's, not FSecurityLevel.
        dest->FSecurityLevel = SecurityLevel();
        dest->FUseSecurityLevelSeparetFromParamItem = FUseSecurityLevelSeparetFromParamItem;
        dest->FWriteSecurityLevelValueToParamItemEnabled = FWriteSecurityLevelValueToParamItemEnabled;
        dest->FUsedOn = FUsedOn;
        dest->FChecked = FChecked;
        dest->FUplDwnChecked = FUplDwnChecked;
        dest->FSelected = FSelected;
        // Number and digit go straight into the binding. SetItemNumberID and SetItemDigit would
        // ask the copy's owner to relink it.
        dest->FBinding.SetParameterNumberID(ItemNumberID());
        dest->FBinding.SetParameterDigit(ItemDigit());
        dest->FGroupID = FGroupID;
        // Through the setter, so the copy's own link is registered.
        dest->SetParamItem(ParamItem());
        // Plain field copies on purpose: source and copy now share the parameter item, and the
        // setters would write the value, unit and caption through to it.
        dest->FValue = FValue;
        dest->FValueInStr = FValueInStr;
        dest->FValueUnit = FValueUnit;
        dest->FValueUnitCode = FValueUnitCode;
        dest->FCaption = FCaption;
        dest->FValueValid = FValueValid;
        dest->FSelectedToDownload = FSelectedToDownload;
    }
    TBaseItem::AssignTo(Dest);
}

// Number 7 with the caption "Gain" gives "P07_Gain", and without a caption "P07". The caption is
// the linked parameter item's when there is one.
QString TEchoMapInfoParamItem::GetDisplayName() const
{
    const QString caption = Caption();
    if (caption.isEmpty())
        return Format(QStringLiteral("P%0.2d"), {ItemNumberID()}, TFormatSettings::Invariant());
    return Format(QStringLiteral("P%0.2d_%s"), {ItemNumberID(), caption}, TFormatSettings::Invariant());
}

QString TEchoMapInfoParamItem::ShortName() const
{
    if (ItemNumberID() < 0)
        return QString();
    // Indexed by the enum value itself, so pdst_DigitA to pdst_DigitD must keep the values 1 to 4.
    // Number 12 with pdst_DigitB gives "P12_B"; a digit outside that range gives "P12".
    static const char *const letters[] = {"", "A", "B", "C", "D"};
    const TParamDigitSType digit = ItemDigit();
    if (digit >= pdst_DigitA && digit <= pdst_DigitD)
        return Format(QStringLiteral("P%0.2d_%s"), {ItemNumberID(), letters[digit]}, TFormatSettings::Invariant());
    return Format(QStringLiteral("P%0.2d"), {ItemNumberID()}, TFormatSettings::Invariant());
}

void TEchoMapInfoParamItem::Changed(bool AllItems)
{
    TBaseItem::Changed(AllItems);
    // The entry's links hear nothing while an update is open, whereas the base call above is made
    // regardless.
    if (FUpdateCount == 0)
        FEventLinks.Deliver(&TEchomapInfoParamItemEventLink::OnChanged, this);
}

void TEchoMapInfoParamItem::ValueChanged()
{
    // Set before anyone is told, so a listener that asks an unlinked entry for GetValueChanged
    // already gets true. Unlike Changed, this method does not look at the update count: value
    // changes reach the links even inside an update.
    FOwnValueChanged = true;
    TBaseItem::ValueChanged();
    FEventLinks.Deliver(&TEchomapInfoParamItemEventLink::OnValueChanged, this);
}

void TEchoMapInfoParamItem::ValidChanged()
{
    TBaseItem::ValidChanged();
    FEventLinks.Deliver(&TEchomapInfoParamItemEventLink::OnValidChanged, this);
}

void TEchoMapInfoParamItem::DoBeginUpdate()
{
    FEventLinks.Deliver(&TEchomapInfoParamItemEventLink::OnBeginUpdate, this);
}

void TEchoMapInfoParamItem::DoEndUpdate()
{
    FEventLinks.Deliver(&TEchomapInfoParamItemEventLink::OnEndUpdate, this);
}

// Runs for selecting and deselecting alike, so a receiver has to read Selected() to tell which it
// was. An entry outside a TEchoMapInfoParamItems list tells only its own links.
void TEchoMapInfoParamItem::SelectedChanged()
{
    Changed(false);
    if (auto *items = qobject_cast<TEchoMapInfoParamItems *>(Collection()))
        items->ItemSelected(this);
}

void TEchoMapInfoParamItem::SetSelected(bool Value)
{
    // Without this test SelectAll would raise a selection event for entries that are already
    // selected.
    if (Value == FSelected)
        return;
    FSelected = Value;
    SelectedChanged();
}

void TEchoMapInfoParamItem::ReLinkByOwner()
{
    auto *items = qobject_cast<TEchoMapInfoParamItems *>(Collection());
    // Does nothing unless the entry sits in a TEchoMapInfoParamItems list whose owner implements
    // the interface; the present link then stays.
    if (TEchoMapInfoParamItemsOwnerIntf *owner = items ? items->LinkOwner() : nullptr)
        owner->ReLinkParamItem(this);
}

void TEchoMapInfoParamItem::SetItemNumberID(int32_t Value)
{
    if (!FBinding.SetParameterNumberID(Value))
        return;
    // Relinking comes before Changed, so that listeners reading the entry see it as linked for its
    // new number.
    ReLinkByOwner();
    Changed(false);
}

void TEchoMapInfoParamItem::SetItemDigit(TParamDigitSType Value)
{
    if (!FBinding.SetParameterDigit(Value))
        return;
    ReLinkByOwner();
    Changed(false);
}

// ---------------------------------------------------------------- value

double TEchoMapInfoParamItem::GetValueInFloat() const
{
    TBaseParamItem *item = ParamItem();
    if (!item)
        return FValue;
    // A linked item that can't give a number yields -1.0, not the entry's own FValue. The result
    // alone does not tell this from a real value of -1.
    double value = -1.0;
    return item->GetValueAsFloat(value) ? value : -1.0;
}

// The result tells whether a linked parameter item took the value. An unlinked entry stores it and
// still returns false.
bool TEchoMapInfoParamItem::SetValue(double aValue)
{
    if (TBaseParamItem *item = ParamItem())
        return item->SetValueAsFloat(aValue);
    // A NaN never equals, so it always counts as a change.
    if (!(FValue == aValue)) {
        FValue = aValue;
        ValueChanged();
    }
    return false;
}

QString TEchoMapInfoParamItem::GetValueInStr() const
{
    TBaseParamItem *item = ParamItem();
    return item ? item->ValueInStr() : FValueInStr;
}

// For a linked entry the result is true whatever the parameter item does with the text. Unlinked,
// only FValueInStr changes: text and number are separate fields, and neither setter updates the
// other.
bool TEchoMapInfoParamItem::SetValue(const QString &aValue)
{
    if (TBaseParamItem *item = ParamItem()) {
        item->SetValueInStr(aValue);
        return true;
    }
    if (aValue != FValueInStr) {
        FValueInStr = aValue;
        ValueChanged();
    }
    return false;
}

QString TEchoMapInfoParamItem::ValueUnit() const
{
    TBaseParamItem *item = ParamItem();
    return item ? item->ValueUnit() : FValueUnit;
}

void TEchoMapInfoParamItem::SetValueUnit(const QString &Value)
{
    // While linked, the unit goes to the parameter item only and FValueUnit keeps what it had;
    // SetValueUnitCode works the same way.
    if (TBaseParamItem *item = ParamItem())
        item->SetValueUnit(Value);
    else
        SetChangedField(FValueUnit, Value);
}

uint8_t TEchoMapInfoParamItem::ValueUnitCode() const
{
    TBaseParamItem *item = ParamItem();
    return item ? item->ValueUnitCode() : FValueUnitCode;
}

void TEchoMapInfoParamItem::SetValueUnitCode(uint8_t Value)
{
    if (TBaseParamItem *item = ParamItem())
        item->SetValueUnitCode(Value);
    else
        SetChangedField(FValueUnitCode, Value);
}

QString TEchoMapInfoParamItem::Caption() const
{
    TBaseParamItem *item = ParamItem();
    return item ? item->Caption() : FCaption;
}

void TEchoMapInfoParamItem::SetCaption(const QString &Value)
{
    if (TBaseParamItem *item = ParamItem()) {
        item->SetCaption(Value);
        // Unlike the unit, the caption is also kept in the entry, so Caption() can still return it
        // once the link is gone.
        FCaption = Value;
        return;
    }
    SetChangedField(FCaption, Value);
}

void TEchoMapInfoParamItem::SetValueValid(bool Value)
{
    // Only an unlinked entry drops a repeated value. For a linked one ValidChanged is raised on
    // every call, even with the same state.
    if (!IsLinked() && Value == FValueValid)
        return;
    FValueValid = Value;
    ValidChanged();
}

bool TEchoMapInfoParamItem::GetValueChanged() const
{
    TBaseParamItem *item = ParamItem();
    return item ? item->GetValueChanged() : FOwnValueChanged;
}

void TEchoMapInfoParamItem::SetValueChanged(bool Value)
{
    if (TBaseParamItem *item = ParamItem()) {
        item->SetChanged(Value);
        // The own flag follows the linked item's, so GetValueChanged gives the same answer if the
        // link is dropped afterwards.
        FOwnValueChanged = Value;
        return;
    }
    SetChangedField(FOwnValueChanged, Value);
}

// ---------------------------------------------------------------- security word

bool TEchoMapInfoParamItem::PassesSecurityLevel() const
{
    // Writing through takes all three: a link, no separate level for the entry, and permission to
    // write. SecurityLevel() needs only the first two to read the linked item's word, so reading
    // can be shared while writing is not.
    return IsLinked() && !FUseSecurityLevelSeparetFromParamItem && FWriteSecurityLevelValueToParamItemEnabled;
}

uint16_t TEchoMapInfoParamItem::SecurityLevel() const
{
    TBaseParamItem *item = ParamItem();
    return item && !FUseSecurityLevelSeparetFromParamItem ? item->SecurityLevel() : FSecurityLevel;
}

void TEchoMapInfoParamItem::SetSecurityLevel(uint16_t Value)
{
    const bool passes = PassesSecurityLevel();
    // Nothing to do only if each word that would be written already matches. With an own word of 5
    // and a linked word of 3, setting 5 still goes on when it passes through, and stops here when
    // it does not. ParamItem() needs no null test, since passes implies a link.
    if (Value == FSecurityLevel && (!passes || ParamItem()->SecurityLevel() == Value))
        return;
    FSecurityLevel = Value;
    if (passes)
        ParamItem()->SetSecurityLevel(Value);
    Changed(false);
}

void TEchoMapInfoParamItem::SetSecurityAccessLevel(TParamAccessLevels Value)
{
    if (Value == SecurityAccessLevel())
        return;
    SetSecurityLevel(SecurityCodeWithAccessLevels(FSecurityLevel, Value));
}

bool TEchoMapInfoParamItem::IsReadOnly() const
{
    TBaseParamItem *item = ParamItem();
    // The linked item is asked directly, so its own read-only rule applies; with a separate level,
    // or no link, the entry's word decides.
    if (item && !FUseSecurityLevelSeparetFromParamItem)
        return item->IsReadOnly();
    return SecurityCodeIsReadOnly(FSecurityLevel);
}

bool TEchoMapInfoParamItem::IsVisibleMe(uint16_t user_security_level) const
{
    return SecurityCodeIsVisibleMe(SecurityLevel(), user_security_level);
}

bool TEchoMapInfoParamItem::IsEditableMe(uint16_t user_security_level) const
{
    return SecurityCodeIsEditableMe(SecurityLevel(), user_security_level);
}

bool TEchoMapInfoParamItem::IsReadableMe(uint16_t user_security_level) const
{
    // Both halves must hold: the user's level has to admit the entry, and the entry's access has
    // to include reading. IsWriteableMe pairs them the same way for writing.
    return IsVisibleMe(user_security_level) && IsReadAccess();
}

bool TEchoMapInfoParamItem::IsWriteableMe(uint16_t user_security_level) const
{
    return IsEditableMe(user_security_level) && IsWriteAccess();
}

// ================================================================ TEchoMapInfoParamItems

TEchoMapInfoParamItems::TEchoMapInfoParamItems(QObject *AOwner)
    : TBaseItems(AOwner, TMyCollectionItemClass::Of<TEchoMapInfoParamItem>())
{
}

TEchoMapInfoParamItems::~TEchoMapInfoParamItems()
{
    FLinks.Free();
}

TEchoMapInfoParamItemsOwnerIntf *TEchoMapInfoParamItems::LinkOwner() const
{
    // Null when the owner does not implement the interface, so callers must test the result, as
    // ReLinkByOwner does.
    return dynamic_cast<TEchoMapInfoParamItemsOwnerIntf *>(Owner());
}

void TEchoMapInfoParamItems::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TEchoMapInfoParamItems *>(Source);
    if (!source) {
        TBaseItems::Assign(Source);
        return;
    }
    // Assigning a list to itself would otherwise delete the very entries it is about to copy.
    if (source == this)
        return;
    WithinUpdate(*this, [&] {
        DelAllItems();
        SetEnabled(source->FEnabled);
        // Has to precede the copying, because AddFromOtherItem checks this rule. If the source
        // accepts duplicates and holds the same number and digit twice, a stricter rule left in
        // place here would drop the second.
        FDuplicates = source->FDuplicates;
        for (int32_t i = 0; i < source->Count(); ++i)
            AddFromOtherItem(source->GetItem(i));
    });
}

void TEchoMapInfoParamItems::Update(TMyCollectionItem *Item)
{
    DeliverItemChanged(this, Item);
    TBaseItems::Update(Item);
}

void TEchoMapInfoParamItems::Notify(TMyCollectionItem *Item, TCollectionNotification Action)
{
    DeliverItemNotify(this, Item, Action);
}

void TEchoMapInfoParamItems::DoChanged()
{
    // Held back while an update is open, so that a bulk operation does not report the list as
    // changed at every step.
    if (!UpdateInProgress())
        DeliverChanged(this);
}

void TEchoMapInfoParamItems::ItemSelected(TEchoMapInfoParamItem *aItem)
{
    if (!aItem)
        return;
    DeliverToAll(&TEchoMapInfoParamItemsEventLink::OnItemSelected, FOnItemSelected, static_cast<QObject *>(this),
                 aItem);
}

void TEchoMapInfoParamItems::DoUserSecurityLevelChanged()
{
    FLinks.Deliver(&TEchoMapInfoParamItemsEventLink::OnUserSecurityLevelChanged, this);
}

void TEchoMapInfoParamItems::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    DeliverEnabledChanged(this, FOnEnabledStateChanged);
}

TEchoMapInfoParamItem *TEchoMapInfoParamItems::GetItem(int32_t aIndex) const
{
    // The unchecked cast relies on the constructor, which registers TEchoMapInfoParamItem as the
    // list's item class.
    return static_cast<TEchoMapInfoParamItem *>(TBaseItems::GetItem(aIndex));
}

// ---------------------------------------------------------------- adding

bool TEchoMapInfoParamItems::MayAdd(int32_t aParamItemNumberID, TParamDigitSType aParamItemDigit) const
{
    // An entry is identified by number and digit together: 12 with digit A and 12 with digit B can
    // stand side by side under any rule, a second 12 with digit A only under dupAccept.
    return FDuplicates == dupAccept || Count() == 0 ||
           !FindItemByParamNumberIDAndDigitType(aParamItemNumberID, aParamItemDigit);
}

bool TEchoMapInfoParamItems::CheckDuplicate(int32_t aParamItemNumberID, TParamDigitSType aParamItemDigit) const
{
    if (MayAdd(aParamItemNumberID, aParamItemDigit))
        return true;
    // Only dupError reports the clash; under another rule the refusal is just the false result.
    if (FDuplicates == dupError)
        Error(QStringLiteral("List does not allow duplicates item ($0%x)"), 0);
    return false;
}

TEchoMapInfoParamItem *TEchoMapInfoParamItems::AddNew(int32_t aParamItemNumberID, TParamDigitSType aParamItemDigit,
                                                      bool aUsedOn, TBaseParamItem *aParamItem,
                                                      const QString &aCaption, int32_t aGroupID,
                                                      uint16_t aSecurityLevel)
{
    return InsertNew(Count(), aParamItemNumberID, aParamItemDigit, aUsedOn, aParamItem, aCaption, aGroupID,
                     aSecurityLevel);
}

TEchoMapInfoParamItem *TEchoMapInfoParamItems::InsertNew(int32_t aIndex, int32_t aParamItemNumberID,
                                                         TParamDigitSType aParamItemDigit, bool aUsedOn,
                                                         TBaseParamItem *aParamItem, const QString &aCaption,
                                                         int32_t aGroupID, uint16_t aSecurityLevel)
{
    // Count() itself is a valid index and appends. The index is tested first, so a bad one returns
    // null without the duplicate check and its possible error.
    if (aIndex < 0 || aIndex > Count() || !CheckDuplicate(aParamItemNumberID, aParamItemDigit))
        return nullptr;
    TEchoMapInfoParamItem *item = nullptr;
    WithinUpdate(*this, [&] {
        item = static_cast<TEchoMapInfoParamItem *>(TBaseItems::Insert(aIndex));
        // The inner bracket holds back the entry's Changed calls while it is being filled, the
        // outer one the list's change report.
        WithinUpdate(*item, [&] {
            item->SetUsedOn(aUsedOn);
            // Number and digit link the item through the component; the explicit
            // parameter item that follows replaces that link.
            item->SetItemNumberID(aParamItemNumberID);
            item->SetItemDigit(aParamItemDigit);
            item->SetGroupID(aGroupID);
            item->SetParamItem(aParamItem);
            item->SetValueOkValid(true);
            // The entry may be linked by now, in which case the caption is written to the
            // parameter item too, and so is the security word if PassesSecurityLevel allows it.
            item->SetCaption(aCaption);
            item->SetSecurityLevel(aSecurityLevel);
        });
    });
    return item;
}

bool TEchoMapInfoParamItems::AddFromOtherItem(TEchoMapInfoParamItem *aOtherItem)
{
    // Uses MayAdd instead of CheckDuplicate, so a duplicate is refused without an error even under
    // dupError.
    if (!aOtherItem || !MayAdd(aOtherItem->ItemNumberID(), aOtherItem->ItemDigit()))
        return false;
    WithinUpdate(*this, [&] { TBaseItems::Add()->Assign(aOtherItem); });
    return true;
}

void TEchoMapInfoParamItems::DelAllItems()
{
    WithinUpdate(*this, [&] {
        while (Count() > 0)
            Delete(0);
    });
}

void TEchoMapInfoParamItems::DelAllSelectedItems()
{
    WithinUpdate(*this, [&] {
        int32_t i = 0;
        while (i < Count()) {
            // After a deletion the next entry moves into index i, so i advances only past entries
            // that stay. With 1 and 2 of four entries selected, Delete(1) runs twice and the loop
            // ends with two entries left.
            if (GetItem(i)->Selected())
                Delete(i);
            else
                ++i;
        }
    });
}

// ---------------------------------------------------------------- by number

TEchoMapInfoParamItem *TEchoMapInfoParamItems::FindItemByParamNumberID(int32_t aParamNumberID) const
{
    // Ignores the digit: when several entries share the number, the one with the lowest index is
    // returned.
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->ItemNumberID() == aParamNumberID)
            return GetItem(i);
    return nullptr;
}

TEchoMapInfoParamItem *TEchoMapInfoParamItems::FindItemByParamNumberIDAndDigitType(
    int32_t aParamNumberID, TParamDigitSType aParamDigit) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->ItemNumberID() == aParamNumberID && GetItem(i)->ItemDigit() == aParamDigit)
            return GetItem(i);
    return nullptr;
}

// Shared lookup of the setters by number. Act runs on the first match only, so with 12 A and 12 B
// in the list just the earlier one changes. False means that no entry has the number.
template <class F>
bool TEchoMapInfoParamItems::WithFirstItem(int32_t aParamNumberID, F &&Act)
{
    TEchoMapInfoParamItem *item = FindItemByParamNumberID(aParamNumberID);
    if (!item)
        return false;
    Act(item);
    return true;
}

bool TEchoMapInfoParamItems::SetUsedOnState(int32_t aParamItemNumberID, bool aUsedOn)
{
    return WithFirstItem(aParamItemNumberID, [&](TEchoMapInfoParamItem *item) { item->SetUsedOn(aUsedOn); });
}

bool TEchoMapInfoParamItems::SetAndChangeCaptionValue(int32_t aParamItemNumberID, const QString &aCaptionValue)
{
    return WithFirstItem(aParamItemNumberID, [&](TEchoMapInfoParamItem *item) { item->SetCaption(aCaptionValue); });
}

bool TEchoMapInfoParamItems::SetValueTo(int32_t aParamNumberID, double aValue)
{
    return WithFirstItem(aParamNumberID, [&](TEchoMapInfoParamItem *item) {
        // What SetValue returns is dropped here: true means that the entry was found, not that a
        // linked item accepted the value. The text version below does the same.
        WithinUpdate(*item, [&] { item->SetValue(aValue); });
    });
}

bool TEchoMapInfoParamItems::SetValueTo(int32_t aParamNumberID, const QString &aValue)
{
    return WithFirstItem(aParamNumberID, [&](TEchoMapInfoParamItem *item) {
        WithinUpdate(*item, [&] { item->SetValue(aValue); });
    });
}

// ---------------------------------------------------------------- counts and bulk operations

template <class F>
int32_t TEchoMapInfoParamItems::CountUsed(F &&Test) const
{
    int32_t count = 0;
    // An unused entry never counts, even if it passes the test: of three checked entries with one
    // unused, GetCheckedItemCount returns 2.
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->UsedOn() && Test(GetItem(i)))
            ++count;
    return count;
}

int32_t TEchoMapInfoParamItems::GetUsedOnItemCount() const
{
    return CountUsed([](const TEchoMapInfoParamItem *) { return true; });
}

int32_t TEchoMapInfoParamItems::GetCheckedItemCount() const
{
    return CountUsed([](const TEchoMapInfoParamItem *item) { return item->Checked(); });
}

int32_t TEchoMapInfoParamItems::GetDwnlUplCheckedItemCount() const
{
    return CountUsed([](const TEchoMapInfoParamItem *item) { return item->UplDwnChecked(); });
}

int32_t TEchoMapInfoParamItems::GetSelectedToDownloadItemCount() const
{
    return CountUsed([](const TEchoMapInfoParamItem *item) { return item->SelectedToDownload(); });
}

template <class F>
void TEchoMapInfoParamItems::ForEachItem(F &&Visit)
{
    WithinUpdate(*this, [&] {
        // The loop goes by index, so Visit must not add, delete or move entries, or some would be
        // skipped or visited twice.
        for (int32_t i = 0; i < Count(); ++i)
            Visit(GetItem(i));
    });
}

// Unused entries keep their state: UnCheckedAll, for one, leaves an unused entry checked, and the
// mark counts again once the entry is used.
template <class F>
void TEchoMapInfoParamItems::ForEachUsedItem(F &&Visit)
{
    ForEachItem([&](TEchoMapInfoParamItem *item) {
        if (item->UsedOn())
            Visit(item);
    });
}

void TEchoMapInfoParamItems::CheckedAll(int32_t aGroupID)
{
    // A group is checked exclusively: with used entries in groups 1, 2, 1, passing 1 gives
    // checked, unchecked, checked. Passing -1 checks all used entries.
    ForEachUsedItem(
        [&](TEchoMapInfoParamItem *item) { item->SetChecked(aGroupID == -1 || item->GroupID() == aGroupID); });
}

void TEchoMapInfoParamItems::UnCheckedAll()
{
    ForEachUsedItem([](TEchoMapInfoParamItem *item) { item->SetChecked(false); });
}

void TEchoMapInfoParamItems::CheckedInvert()
{
    ForEachUsedItem([](TEchoMapInfoParamItem *item) { item->SetChecked(!item->Checked()); });
}

void TEchoMapInfoParamItems::DwnlUplCheckedAll(int32_t aGroupID)
{
    // Clears the mark on used entries outside the group, as CheckedAll does.
    ForEachUsedItem(
        [&](TEchoMapInfoParamItem *item) { item->SetUplDwnChecked(aGroupID == -1 || item->GroupID() == aGroupID); });
}

void TEchoMapInfoParamItems::DwnlUplUnCheckedAll()
{
    ForEachUsedItem([](TEchoMapInfoParamItem *item) { item->SetUplDwnChecked(false); });
}

void TEchoMapInfoParamItems::DwnlUplCheckedInvert()
{
    ForEachUsedItem([](TEchoMapInfoParamItem *item) { item->SetUplDwnChecked(!item->UplDwnChecked()); });
}

void TEchoMapInfoParamItems::SetValueValidStateAll(int32_t aGroupID, bool aValidState)
{
    ForEachUsedItem([&](TEchoMapInfoParamItem *item) {
        // Here the group is a filter: used entries of other groups keep their state instead of
        // getting the opposite one, as they would in CheckedAll.
        if (aGroupID == -1 || item->GroupID() == aGroupID)
            item->SetValueValid(aValidState);
    });
}

void TEchoMapInfoParamItems::SetAllSelectedToDownloadStateTo(int32_t aGroupID, bool aNewSelectedToDownloadState)
{
    ForEachUsedItem([&](TEchoMapInfoParamItem *item) {
        // Filters by group in the same way, so calls for different groups add up and don't undo
        // one another.
        if (aGroupID == -1 || item->GroupID() == aGroupID)
            item->SetSelectedToDownload(aNewSelectedToDownloadState);
    });
}

void TEchoMapInfoParamItems::SetAllUsedOnState(bool aAllUsedOn)
{
    // Must visit all entries: ForEachUsedItem would skip the unused ones, and they could never be
    // switched on again here.
    ForEachItem([&](TEchoMapInfoParamItem *item) { item->SetUsedOn(aAllUsedOn); });
}

void TEchoMapInfoParamItems::SelectAll()
{
    // Selection takes in unused entries as well. ItemSelected is called for each entry whose state
    // really changes, and neither it nor SetSelected waits for the update to end.
    ForEachItem([](TEchoMapInfoParamItem *item) { item->SetSelected(true); });
}

void TEchoMapInfoParamItems::DeSelectAll()
{
    ForEachItem([](TEchoMapInfoParamItem *item) { item->SetSelected(false); });
}

void TEchoMapInfoParamItems::SelectInvert()
{
    // Each entry flips, so SetSelected never returns early and every entry raises its selection
    // event.
    ForEachItem([](TEchoMapInfoParamItem *item) { item->SetSelected(!item->Selected()); });
}
