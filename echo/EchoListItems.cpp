/*
 * Keeps a device's echo list as table rows, each with a distance and an amplitude that carry their
 * own validity flag and unit. The public add, insert and update forms differ only in which unit
 * and numbering arguments they take: each packs them into a TRowFill and hands it to AddFilled,
 * InsertFilled or UpdateFilled, which all write the row through FillRow. A row holds no "selected"
 * flag; it counts as the selected echo while its stored FIndexSPeak equals its current position,
 * so moving rows can change the answer. Writes of several fields are grouped with WithinUpdate, on
 * the row, the list or both.
 */
#include "EchoListItems.h"

#include "WithinUpdate.h"

// ================================================================ TEchoListItem

TEchoListItem::TEchoListItem() = default;

// FIndexSPeak starts at -1, which IsSelectedPeak reads as "no selected echo". The amplitude starts
// at 0 and invalid but already has its default unit text and code, while the distance takes the
// plain defaults of TTableRowValue.
void TEchoListItem::InitValues()
{
    TBaseTableItem::InitValues();
    FValues[euk_Dist] = TTableRowValue{};
    FValues[euk_Ampl] = TTableRowValue{0, false, EchoAmplDefaultUnitStr(), EchoAmplDefaultUnitCode};
    FIndexSPeak = -1;
    FAmplADValue = 0;
}

// The own fields are copied directly, without the setters, and before the base part, so they are
// in place when the base runs. A destination of another type gets only what the base does with it.
void TEchoListItem::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TEchoListItem *>(Dest)) {
        dest->FValues = FValues;
        dest->FIndexSPeak = FIndexSPeak;
        dest->FExtraValue = FExtraValue;
        dest->FExtraValue2 = FExtraValue2;
        dest->FAmplADValue = FAmplADValue;
    }
    TBaseTableItem::AssignTo(Dest);
}

// Unlike InitValues this keeps the units and FIndexSPeak, so an emptied row still shows its unit
// and stays the selected echo if it was.
void TEchoListItem::ClearItemValue()
{
    WithinUpdate(*this, [&] {
        TBaseTableItem::ClearItemValue();
        for (TTableRowValue &value : FValues) {
            value.Value = 0;
            value.Valid = false;
        }
        FAmplADValue = 0;
        // Must follow the loop: the valid state has to be worked out from the flags already
        // cleared, and the change is reported after that.
        RefreshValueValidState();
        ValueChanged();
    });
}

// The row is valid only when its own flag and both values' flags are set. A valid distance with an
// invalid amplitude therefore gives false, even with FValueOkValid true.
bool TEchoListItem::GetValueOkValid() const
{
    return FValueOkValid && DistValueValid() && AmplValueValid();
}

// The counterpart of GetValueOkValid writes all three flags, as setting the row's flag alone would
// not make the getter answer true. Passing false also invalidates both values; their numbers are
// not touched here.
void TEchoListItem::SetValueOkValid(bool Value)
{
    WithinUpdate(*this, [&] {
        TBaseTableItem::SetValueOkValid(Value);
        SetDistValueValid(Value);
        SetAmplValueValid(Value);
    });
}

void TEchoListItem::ValidChanged()
{
    TBaseTableItem::ValidChanged();
    UpdateItemStateOnValueChange();
}

// Text and code describe one unit, so they change within one update of the row; the code is
// written after the text.
void TEchoListItem::SetDistUnit(const QString &aDistUnitStr, uint8_t aDistUnitCode)
{
    WithinUpdate(*this, [&] {
        SetDistUnitStr(aDistUnitStr);
        SetDistUnitCode(aDistUnitCode);
    });
}

void TEchoListItem::SetAmplUnit(const QString &aAmplUnitStr, uint8_t aAmplUnitCode)
{
    WithinUpdate(*this, [&] {
        SetAmplUnitStr(aAmplUnitStr);
        SetAmplUnitCode(aAmplUnitCode);
    });
}

// Compares the stored index with the row's present position: FIndexSPeak 2 selects the row while
// it is at index 2, and no longer once it has moved to 0. The test for -1 keeps a row without a
// stored index from matching an Index() of -1.
bool TEchoListItem::IsSelectedPeak() const
{
    return FIndexSPeak != -1 && FIndexSPeak == Index();
}

// Works on this row alone; other rows keep their stored index. Deselecting a row that is not
// selected changes nothing, so a row at index 2 holding FIndexSPeak 5 keeps the 5.
void TEchoListItem::SetSelectedPeak(bool aPeakSelected)
{
    if (aPeakSelected == IsSelectedPeak())
        return;
    SetIndexSPeak(aPeakSelected ? Index() : -1);
}

// When the automatic mode is switched on, the unit texts are rebuilt from the unit codes. A code
// of 0 names no unit to look up, so its text stays as it is. Switching off, or having no unit code
// table, leaves both texts alone.
void TEchoListItem::AutoUnitModeChanging(bool NewValue)
{
    if (!NewValue || !UnitCodeTableComp())
        return;
    WithinUpdate(*this, [&] {
        for (TEchoUnitKind kind : {euk_Dist, euk_Ampl})
            if (UnitCode(kind) != 0)
                SetUnitStr(kind, UnitStrOf(UnitCode(kind)));
    });
}

// ================================================================ TEchoListItems

TEchoListItems::TEchoListItems(QObject *AOwner)
    : TBaseTableItems(AOwner, TMyCollectionItemClass::Of<TEchoListItem>())
{
}

// The list's own flag and units are taken before the base assigns, so they are already the
// source's while it works. Assigning the list to itself, or from another type, skips this part and
// leaves the matter to the base.
void TEchoListItems::Assign(TPersistent *Source)
{
    if (auto *source = dynamic_cast<TEchoListItems *>(Source); source && source != this) {
        FUplDwlChecked = source->FUplDwlChecked;
        CopyListUnitsFrom(*source);
    }
    TBaseTableItems::Assign(Source);
}

// Gives a new row the list's units as its starting point; FillRow may overwrite them afterwards.
bool TEchoListItems::InitNewItem(TBaseTableItem *Item)
{
    return ApplyListUnitsTo(qobject_cast<TEchoListItem *>(Item));
}

// Reports each pair as being in order, whatever the values, so the relation never calls for a
// reordering and rows keep the order in which they were placed.
int32_t TEchoListItems::GetItemsRelation(TBaseTableItem *, TBaseTableItem *)
{
    return TableRelationInOrder;
}

// The typed accessors here narrow the base's answer with qobject_cast, so a null from the base
// stays null.
TEchoListItem *TEchoListItems::GetItem(int32_t aItemIndex) const
{
    return qobject_cast<TEchoListItem *>(TBaseTableItems::GetItem(aItemIndex));
}

TEchoListItem *TEchoListItems::Add()
{
    return qobject_cast<TEchoListItem *>(TBaseTableItems::Add());
}

TEchoListItem *TEchoListItems::Insert(int32_t aIndex)
{
    return qobject_cast<TEchoListItem *>(TBaseTableItems::Insert(aIndex));
}

TEchoListItem *TEchoListItems::FoundItem(int32_t aItemNoIndex) const
{
    return qobject_cast<TEchoListItem *>(TBaseTableItems::FoundItem(aItemNoIndex));
}

void TEchoListItems::SetUplDwlChecked(bool Value)
{
    if (Value == FUplDwlChecked)
        return;
    FUplDwlChecked = Value;
    Changed();
}

// ---------------------------------------------------------------- filling rows

TEchoListItems::TRowFill TEchoListItems::ListUnitsFill(int32_t aNoIndex, int32_t aIndexSPeak, double aDistValue,
                                                       double aAmplValue, const QString &aStatus) const
{
    return {aNoIndex,      aIndexSPeak, aDistValue,     DistUnitStr(), DistUnitCode(),
            aAmplValue,    AmplUnitStr(), AmplUnitCode(), aStatus};
}

// Expects a non-null row; callers check before calling. A NoIndex of EchoListKeepNoIndex passes
// through here too and leaves the row's number as it was.
void TEchoListItems::FillRow(TEchoListItem *aRow, const TRowFill &aFill)
{
    WithinUpdate(*aRow, [&] {
        aRow->SetNoIndex(aFill.NoIndex);
        aRow->SetIndexSPeak(aFill.IndexSPeak);
        aRow->SetDistValue(aFill.DistValue);
        aRow->SetDistUnitStr(aFill.DistUnitStr);
        aRow->SetDistUnitCode(aFill.DistUnitCode);
        aRow->SetAmplValue(aFill.AmplValue);
        aRow->SetAmplUnitStr(aFill.AmplUnitStr);
        aRow->SetAmplUnitCode(aFill.AmplUnitCode);
        aRow->SetStatus(aFill.Status);
        // Comes last and sets the row, distance and amplitude flags together, so a filled row
        // counts as valid whatever flags it had before.
        aRow->SetValueOkValid(true);
    });
}

// Answers null when the table is full, before any update is opened, and also when Add gives no
// row. Adding and filling share one update of the list.
TEchoListItem *TEchoListItems::AddFilled(const TRowFill &aFill)
{
    if (TableIsFull())
        return nullptr;
    TEchoListItem *row = nullptr;
    WithinUpdate(*this, [&] {
        row = Add();
        if (row)
            FillRow(row, aFill);
    });
    return row;
}

// An aIndex equal to Count() is allowed and appends: with 3 rows, 0 to 3 are accepted, while -1
// and 4 give null.
TEchoListItem *TEchoListItems::InsertFilled(int32_t aIndex, const TRowFill &aFill)
{
    if (aIndex < 0 || aIndex > Count())
        return nullptr;
    TEchoListItem *row = nullptr;
    WithinUpdate(*this, [&] {
        row = Insert(aIndex);
        if (row)
            FillRow(row, aFill);
    });
    return row;
}

// False only when there is no row at aIndex. Filling row 1 of 5 with IndexSPeak 3 stores 3 in the
// row and then moves it to index 3, so it becomes the selected echo; aIndex no longer points to it
// afterwards.
bool TEchoListItems::UpdateFilled(int32_t aIndex, const TRowFill &aFill)
{
    TEchoListItem *row = GetItem(aIndex);
    if (!row)
        return false;
    // Fill and move belong to one update, since between them the stored index and the row's
    // position may disagree.
    WithinUpdate(*this, [&] {
        FillRow(row, aFill);
        // The row goes where the device says the selected echo is; an index out of
        // range (or -1) leaves it.
        MoveItem(IndexOf(row), aFill.IndexSPeak);
    });
    return true;
}

// The row number is taken from the count before the row is added: in a list of 3 rows the new one
// gets number 4.
TEchoListItem *TEchoListItems::AddNewItem(int32_t aIndexSPeak, double aDistValue, uint8_t aDistValueUnitCode,
                                          double aAmplValue, uint8_t aAmplValueUnitCode, const QString &aStatus)
{
    return AddFilled({Count() + 1, aIndexSPeak, aDistValue, QString(), aDistValueUnitCode, aAmplValue, QString(),
                      aAmplValueUnitCode, aStatus});
}

// With only unit texts given, the codes are passed as 0, the value that AutoUnitModeChanging
// skips, so a later switch to automatic units does not replace these texts.
TEchoListItem *TEchoListItems::AddNewItem(int32_t aIndexSPeak, double aDistValue, const QString &aDistValueUnitStr,
                                          double aAmplValue, const QString &aAmplValueUnitStr, const QString &aStatus)
{
    return AddFilled(
        {Count() + 1, aIndexSPeak, aDistValue, aDistValueUnitStr, 0, aAmplValue, aAmplValueUnitStr, 0, aStatus});
}

TEchoListItem *TEchoListItems::AddNewItem(int32_t aIndexSPeak, double aDistValue, const QString &aDistValueUnitStr,
                                          uint8_t aDistValueUnitCode, double aAmplValue,
                                          const QString &aAmplValueUnitStr, uint8_t aAmplValueUnitCode,
                                          const QString &aStatus)
{
    return AddFilled({Count() + 1, aIndexSPeak, aDistValue, aDistValueUnitStr, aDistValueUnitCode, aAmplValue,
                      aAmplValueUnitStr, aAmplValueUnitCode, aStatus});
}

// The caller chooses the row number here; nothing in this form compares it with the numbers of
// other rows.
TEchoListItem *TEchoListItems::AddNewItem(int32_t aNoIndex, int32_t aIndexSPeak, double aDistValue,
                                          const QString &aDistValueUnitStr, uint8_t aDistValueUnitCode,
                                          double aAmplValue, const QString &aAmplValueUnitStr,
                                          uint8_t aAmplValueUnitCode, const QString &aStatus)
{
    return AddFilled({aNoIndex, aIndexSPeak, aDistValue, aDistValueUnitStr, aDistValueUnitCode, aAmplValue,
                      aAmplValueUnitStr, aAmplValueUnitCode, aStatus});
}

TEchoListItem *TEchoListItems::AddNewItem(double aDistValue, double aAmplValue, const QString &aStatus)
{
    return AddFilled(ListUnitsFill(Count() + 1, Count() + 1, aDistValue, aAmplValue, aStatus));
}

// The number follows the count, not the position: a row inserted at index 0 of a 3-row list gets
// number 4, and the rows behind it are not renumbered here.
TEchoListItem *TEchoListItems::InsertNewItem(int32_t aIndex, int32_t aIndexSPeak, double aDistValue,
                                             uint8_t aDistValueUnitCode, double aAmplValue,
                                             uint8_t aAmplValueUnitCode, const QString &aStatus)
{
    return InsertFilled(aIndex, {Count() + 1, aIndexSPeak, aDistValue, QString(), aDistValueUnitCode, aAmplValue,
                                 QString(), aAmplValueUnitCode, aStatus});
}

TEchoListItem *TEchoListItems::InsertNewItem(int32_t aIndex, int32_t aIndexSPeak, double aDistValue,
                                             const QString &aDistValueUnitStr, double aAmplValue,
                                             const QString &aAmplValueUnitStr, const QString &aStatus)
{
    return InsertFilled(aIndex, {Count() + 1, aIndexSPeak, aDistValue, aDistValueUnitStr, 0, aAmplValue,
                                 aAmplValueUnitStr, 0, aStatus});
}

TEchoListItem *TEchoListItems::InsertNewItem(int32_t aIndex, int32_t aIndexSPeak, double aDistValue,
                                             const QString &aDistValueUnitStr, uint8_t aDistValueUnitCode,
                                             double aAmplValue, const QString &aAmplValueUnitStr,
                                             uint8_t aAmplValueUnitCode, const QString &aStatus)
{
    return InsertFilled(aIndex, {Count() + 1, aIndexSPeak, aDistValue, aDistValueUnitStr, aDistValueUnitCode,
                                 aAmplValue, aAmplValueUnitStr, aAmplValueUnitCode, aStatus});
}

TEchoListItem *TEchoListItems::InsertNewItem(int32_t aIndex, int32_t aNoIndex, int32_t aIndexSPeak,
                                             double aDistValue, const QString &aDistValueUnitStr,
                                             uint8_t aDistValueUnitCode, double aAmplValue,
                                             const QString &aAmplValueUnitStr, uint8_t aAmplValueUnitCode,
                                             const QString &aStatus)
{
    return InsertFilled(aIndex, {aNoIndex, aIndexSPeak, aDistValue, aDistValueUnitStr, aDistValueUnitCode,
                                 aAmplValue, aAmplValueUnitStr, aAmplValueUnitCode, aStatus});
}

TEchoListItem *TEchoListItems::InsertNewItem(int32_t aIndex, double aDistValue, double aAmplValue,
                                             const QString &aStatus)
{
    return InsertFilled(aIndex, ListUnitsFill(Count() + 1, Count(), aDistValue, aAmplValue, aStatus));
}

// Forms without the row number pass -2, which the row refuses.
static constexpr int32_t EchoListKeepNoIndex = -2;

// aIndexSPeak is more than a stored value in the update forms: UpdateFilled also uses it as the
// row's new position.
bool TEchoListItems::UpdateItem(int32_t aIndex, int32_t aIndexSPeak, double aDistValue, uint8_t aDistValueUnitCode,
                                double aAmplValue, uint8_t aAmplValueUnitCode, const QString &aStatus)
{
    return UpdateFilled(aIndex, {EchoListKeepNoIndex, aIndexSPeak, aDistValue, QString(), aDistValueUnitCode,
                                 aAmplValue, QString(), aAmplValueUnitCode, aStatus});
}

bool TEchoListItems::UpdateItem(int32_t aIndex, int32_t aIndexSPeak, double aDistValue,
                                const QString &aDistValueUnitStr, double aAmplValue,
                                const QString &aAmplValueUnitStr, const QString &aStatus)
{
    return UpdateFilled(aIndex, {EchoListKeepNoIndex, aIndexSPeak, aDistValue, aDistValueUnitStr, 0, aAmplValue,
                                 aAmplValueUnitStr, 0, aStatus});
}

bool TEchoListItems::UpdateItem(int32_t aIndex, int32_t aIndexSPeak, double aDistValue,
                                const QString &aDistValueUnitStr, uint8_t aDistValueUnitCode, double aAmplValue,
                                const QString &aAmplValueUnitStr, uint8_t aAmplValueUnitCode, const QString &aStatus)
{
    return UpdateFilled(aIndex, {EchoListKeepNoIndex, aIndexSPeak, aDistValue, aDistValueUnitStr,
                                 aDistValueUnitCode, aAmplValue, aAmplValueUnitStr, aAmplValueUnitCode, aStatus});
}

// The one update form that replaces the row's number.
bool TEchoListItems::UpdateItem(int32_t aIndex, int32_t aNoIndex, int32_t aIndexSPeak, double aDistValue,
                                const QString &aDistValueUnitStr, uint8_t aDistValueUnitCode, double aAmplValue,
                                const QString &aAmplValueUnitStr, uint8_t aAmplValueUnitCode, const QString &aStatus)
{
    return UpdateFilled(aIndex, {aNoIndex, aIndexSPeak, aDistValue, aDistValueUnitStr, aDistValueUnitCode,
                                 aAmplValue, aAmplValueUnitStr, aAmplValueUnitCode, aStatus});
}

bool TEchoListItems::UpdateItem(int32_t aIndex, int32_t aIndexSPeak, double aDistValue, double aAmplValue,
                                const QString &aStatus)
{
    return UpdateFilled(aIndex, ListUnitsFill(EchoListKeepNoIndex, aIndexSPeak, aDistValue, aAmplValue, aStatus));
}

// ---------------------------------------------------------------- the selected echo

TEchoListItem *TEchoListItems::SelectedPeakItem() const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->IsSelectedPeak())
            return GetItem(i);
    return nullptr;
}

int32_t TEchoListItems::SelectedPeakIndex() const
{
    const TEchoListItem *row = SelectedPeakItem();
    return row ? row->Index() : -1;
}

// Answers the row's number, which can differ from its position given by SelectedPeakIndex; -1 when
// no row is selected.
int32_t TEchoListItems::SelectedPeakNoIndex() const
{
    const TEchoListItem *row = SelectedPeakItem();
    return row ? row->NoIndex() : -1;
}

// Goes through each row's SetValueOkValid, so the distance and amplitude flags change as well. An
// empty list returns before opening an update that would have nothing to report.
void TEchoListItems::SetAllItemValueOkValidState(bool aStateValue)
{
    if (Count() == 0)
        return;
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < Count(); ++i)
            GetItem(i)->SetValueOkValid(aStateValue);
    });
}
