// The second-generation calibration table: rows, table units and point families.
#include "CalTableContainer3.h"

#include "BaseParamItem.h"
#include "UnitCodeTableComp.h"
#include "WithinUpdate.h"

#include <cmath>

// ================================================================ row

TCalTableItem_V3::TCalTableItem_V3() = default;

// A reset row has item number -1, is not learned, holds default-constructed groups and leaves the
// extra value out of the validity check.
void TCalTableItem_V3::InitValues()
{
    TBaseTableItem::InitValues();
    FItemNumber = -1;
    FLearnedItem = false;
    FGroups.fill(TTableRowValue{});
    FCheckExtraValueValidState = false;
}

// The fields are written directly, so no setter of the destination runs for them.
// FCheckExtraValueValidState is not among the fields copied here. A destination of another class
// skips this block and gets only what the base copies.
void TCalTableItem_V3::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TCalTableItem_V3 *>(Dest)) {
        dest->FItemNumber = FItemNumber;
        dest->FLearnedItem = FLearnedItem;
        dest->FGroups = FGroups;
    }
    TBaseTableItem::AssignTo(Dest);
}

// Text and code go in as one update, so the row is not announced between the two with a new text
// and an old code.
void TCalTableItem_V3::SetValueUnit(TCalValueGroup G, const QString &UnitStr, uint8_t UnitCode)
{
    WithinUpdate(*this, [&] {
        SetUnitStr(G, UnitStr);
        SetUnitCode(G, UnitCode);
    });
}

// Sets the flag of every value group as well as the base's own flag. Both are needed because
// GetValueOkValid combines them: raising only the base flag would still read as invalid while the
// source or target group is invalid.
void TCalTableItem_V3::SetValueOkValid(bool Value)
{
    WithinUpdate(*this, [&] {
        for (int g = 0; g < CalValueGroupCount; ++g)
            SetValueValid(TCalValueGroup(g), Value);
        TBaseTableItem::SetValueOkValid(Value);
    });
}

bool TCalTableItem_V3::GetValueOkValid() const
{
    // The extra value counts only while FCheckExtraValueValidState is on. With source and target
    // valid and extra invalid, the result is true with the check off and false with it on. The
    // second and third extra groups are never consulted here.
    return FValueOkValid && SourceValueValid() && TargetValueValid()
           && (!FCheckExtraValueValidState || ExtraValueValid());
}

// The item state depends on the validity flags, so it is worked out again after the base has
// handled the change.
void TCalTableItem_V3::ValidChanged()
{
    TBaseTableItem::ValidChanged();
    UpdateItemStateOnValueChange();
    RefreshValueValidState();
}

void TCalTableItem_V3::ClearItemValue()
{
    WithinUpdate(*this, [&] {
        TBaseTableItem::ClearItemValue();
        // The groups are cleared in place rather than through the setters, which is why the
        // validity refresh and the value notification are called by hand below. Unit texts and
        // codes are left alone, so a cleared row keeps its units. The item number stays too, while
        // the learned mark is dropped.
        for (TTableRowValue &group : FGroups) {
            group.Value = 0;
            group.Valid = false;
        }
        RefreshValueValidState();
        ValueChanged();
        SetLearned(false);
    });
}

// Fills the unit texts from the codes just before automatic mode begins. Nothing happens when the
// mode is being turned off or no unit code table is set. A group with code 0 is skipped and keeps
// the text it has.
void TCalTableItem_V3::AutoUnitModeChanging(bool NewValue)
{
    if (!NewValue || !UnitCodeTableComp())
        return;
    // The flag is still off, so the text setters accept these texts.
    for (int g = 0; g < CalValueGroupCount; ++g)
        if (FGroups[g].UnitCode != 0)
            SetUnitStr(TCalValueGroup(g), UnitStrOf(FGroups[g].UnitCode));
}

// An equal value returns early, so assigning the same number again raises no change notification.
void TCalTableItem_V3::SetItemNumber(int32_t Value)
{
    if (Value == FItemNumber)
        return;
    FItemNumber = Value;
    Changed(false);
}

void TCalTableItem_V3::SetLearned(bool Value)
{
    if (Value == FLearnedItem)
        return;
    FLearnedItem = Value;
    Changed(false);
}

void TCalTableItem_V3::SetCheckExtraValueValidStateOn(bool Value)
{
    if (Value == FCheckExtraValueValidState)
        return;
    FCheckExtraValueValidState = Value;
    // Toggling the check can change what GetValueOkValid returns although no value has moved, so
    // the state has to be recalculated here.
    UpdateItemStateOnValueChange();
}

// ================================================================ table

TCalTableItems_V3::TCalTableItems_V3(QObject *AOwner)
    : TBaseTableItems(AOwner, TMyCollectionItemClass::Of<TCalTableItem_V3>()),
      FUnitParams(this, CalValueGroupCount, [this](int g, TBaseParamItem *item) {
          // Passes the unit of a parameter item on to the value group with the same index, which
          // updates the table's stored unit and every row. The lambda captures this, so the
          // parameter list must not call it after the table is gone.
          SetValueUnit(TCalValueGroup(g), item->ValueUnit(), item->ValueUnitCode());
      })
{
}

// Delivery happens first, while this class's members and overrides still exist; by the time the
// base destructor runs, virtual calls no longer reach this class. The unit parameters are then
// detached from their holder before members are destroyed.
TCalTableItems_V3::~TCalTableItems_V3()
{
    DeliverBeforeDestroy();
    FUnitParams.SetHolder(nullptr);
}

void TCalTableItems_V3::Assign(TPersistent *Source)
{
    if (auto *source = dynamic_cast<TCalTableItems_V3 *>(Source); source && source != this) {
        // Units are read through the source's getters, not its FDims, because the getters refresh
        // from the source's first row. They are stored before the base copy runs, so a row
        // initialised from FDims during that copy gets the new units. Assigning a table to itself
        // skips this block.
        for (int g = 0; g < CalValueGroupCount; ++g)
            FDims[g] = TCalPointValue{0, source->UnitStr(TCalValueGroup(g)), source->UnitCode(TCalValueGroup(g))};
        FDuplicatesRange = source->FDuplicatesRange;
    }
    TBaseTableItems::Assign(Source);
}

// Gives a row the table's stored units for all groups. An item that is null or of another class is
// refused with false and left untouched.
bool TCalTableItems_V3::InitNewItem(TBaseTableItem *Item)
{
    auto *row = qobject_cast<TCalTableItem_V3 *>(Item);
    if (!row)
        return false;
    WithinUpdate(*row, [&] {
        for (int g = 0; g < CalValueGroupCount; ++g)
            row->SetValueUnit(TCalValueGroup(g), FDims[g].UnitStr, FDims[g].UnitCode);
    });
    return true;
}

// The casts are unchecked, so every item must be a TCalTableItem_V3, the class the constructor
// registers with the base. The comparison follows FSortSettings, which must therefore be set
// before sorting.
int TCalTableItems_V3::CompareItems(TMyCollectionItem *Item1, TMyCollectionItem *Item2)
{
    auto *a = static_cast<TCalTableItem_V3 *>(Item1);
    auto *b = static_cast<TCalTableItem_V3 *>(Item2);
    // Returns -1, 0 or 1, and descending orders simply swap the arguments: targets 3 and 5 give -1
    // when increasing and 1 when decreasing. The final -1 is reached only for values that are
    // unordered, which takes a NaN.
    const auto order = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : (x == y ? 0 : -1)); };
    switch (FSortSettings) {
    case tcSort_ByTargetValueInc:
        return order(a->TargetValue(), b->TargetValue());
    case tcSort_ByTargetValueDesc:
        return order(b->TargetValue(), a->TargetValue());
    case tcSort_ByNoNumberInc:
        return order(a->NoIndex(), b->NoIndex());
    case tcSort_ByNoNumberDesc:
        return order(b->NoIndex(), a->NoIndex());
    // Any other setting treats all rows as equal, so it expresses no preferred order.
    default:
        return 0;
    }
}

void TCalTableItems_V3::SortBy(TCalTableItemsSortSettings Value)
{
    // Stored before Sort because CompareItems reads the setting from the field.
    FSortSettings = Value;
    Sort();
}

void TCalTableItems_V3::DelAllNotDownloadedItem()
{
    WithinUpdate(*this, [&] {
        // The index advances only when a row stays, since after a deletion the next row slides
        // into the same position. With A downloaded and B and C not, i goes to 1 past A, then B
        // and C are both deleted at index 1 and the loop ends with a count of 1. A refused
        // deletion must also advance, or the loop would never finish.
        for (int32_t i = 0; i < Count();) {
            if (GetItem(i)->GetItemDownloaded() || !DelItem(i))
                ++i; // kept, or held by the minimum size
        }
    });
}

// ---------------------------------------------------------------- table units

QString TCalTableItems_V3::UnitStr(TCalValueGroup G) const
{
    // The first row speaks for the whole table, and its text is cached in FDims even though the
    // method is const. Once the table is empty, the last cached text is returned. Rows further
    // down with a different unit are not noticed.
    if (TCalTableItem_V3 *first = FirstItem())
        FDims[G].UnitStr = first->UnitStr(G);
    return FDims[G].UnitStr;
}

uint8_t TCalTableItems_V3::UnitCode(TCalValueGroup G) const
{
    // Works like UnitStr: the first row's code wins and refreshes the cache, and an empty table
    // answers from the cache.
    if (TCalTableItem_V3 *first = FirstItem())
        FDims[G].UnitCode = first->UnitCode(G);
    return FDims[G].UnitCode;
}

void TCalTableItems_V3::SetUnitStr(TCalValueGroup G, const QString &Value)
{
    // In automatic mode the text is derived from the unit code, so a text given here is ignored
    // for the table and its rows alike.
    if (AutoUnitDimByUnitCode())
        return;
    // Kept at table level too, so that an empty table remembers the unit and InitNewItem can give
    // it to later rows.
    FDims[G].UnitStr = Value;
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < Count(); ++i)
            GetItem(i)->SetUnitStr(G, Value);
    });
}

void TCalTableItems_V3::SetUnitCode(TCalValueGroup G, uint8_t Value)
{
    FDims[G].UnitCode = Value;
    WithinUpdate(*this, [&] {
        // The text is looked up here only for an empty table. When rows exist, UnitStr takes the
        // text from the first row instead.
        if (AutoUnitDimByUnitCode() && UnitCodeTableComp() && Count() == 0)
            FDims[G].UnitStr = UnitCodeTableComp()->GetUnitStrByUnitCode(Value);
        for (int32_t i = 0; i < Count(); ++i)
            GetItem(i)->SetUnitCode(G, Value);
    });
}

// In automatic mode SetUnitStr returns at once, so only the code takes effect and UnitStr is
// disregarded.
void TCalTableItems_V3::SetValueUnit(TCalValueGroup G, const QString &UnitStr, uint8_t UnitCode)
{
    WithinUpdate(*this, [&] {
        SetUnitStr(G, UnitStr);
        SetUnitCode(G, UnitCode);
    });
}

// The inner calls open updates of their own, nested in this one, so both groups change as a single
// step. The extra groups keep their units.
void TCalTableItems_V3::SetSourceAndTargetUnit(const QString &SourceStr, uint8_t SourceCode, const QString &TargetStr,
                                               uint8_t TargetCode)
{
    WithinUpdate(*this, [&] {
        SetValueUnit(calg_Source, SourceStr, SourceCode);
        SetValueUnit(calg_Target, TargetStr, TargetCode);
    });
}

// Only the texts change and the codes stay as they were. In automatic mode the call has no effect
// on either group.
void TCalTableItems_V3::SetSourceAndTargetUnit(const QString &SourceStr, const QString &TargetStr)
{
    WithinUpdate(*this, [&] {
        SetUnitStr(calg_Source, SourceStr);
        SetUnitStr(calg_Target, TargetStr);
    });
}

// Passes codes only. On an empty table in automatic mode with a code table, SetUnitCode also
// stores the matching texts.
void TCalTableItems_V3::SetSourceAndTargetUnit(uint8_t SourceCode, uint8_t TargetCode)
{
    WithinUpdate(*this, [&] {
        SetUnitCode(calg_Source, SourceCode);
        SetUnitCode(calg_Target, TargetCode);
    });
}

// Builds on the source and target form. The longer overloads build on this one in turn, each
// adding one group, so a change here reaches them as well. Groups beyond the first extra are left
// unchanged.
void TCalTableItems_V3::SetSourceTargetAndExtraUnit(const QString &SourceStr, uint8_t SourceCode,
                                                    const QString &TargetStr, uint8_t TargetCode,
                                                    const QString &ExtraStr, uint8_t ExtraCode)
{
    WithinUpdate(*this, [&] {
        SetSourceAndTargetUnit(SourceStr, SourceCode, TargetStr, TargetCode);
        SetValueUnit(calg_Extra, ExtraStr, ExtraCode);
    });
}

void TCalTableItems_V3::SetSourceTargetAndExtraUnit(const QString &SourceStr, uint8_t SourceCode,
                                                    const QString &TargetStr, uint8_t TargetCode,
                                                    const QString &ExtraStr, uint8_t ExtraCode,
                                                    const QString &Extra2Str, uint8_t Extra2Code)
{
    WithinUpdate(*this, [&] {
        SetSourceTargetAndExtraUnit(SourceStr, SourceCode, TargetStr, TargetCode, ExtraStr, ExtraCode);
        SetValueUnit(calg_Extra2, Extra2Str, Extra2Code);
    });
}

void TCalTableItems_V3::SetSourceTargetAndExtraUnit(const QString &SourceStr, uint8_t SourceCode,
                                                    const QString &TargetStr, uint8_t TargetCode,
                                                    const QString &ExtraStr, uint8_t ExtraCode,
                                                    const QString &Extra2Str, uint8_t Extra2Code,
                                                    const QString &Extra3Str, uint8_t Extra3Code)
{
    // The outermost of the nested updates: all five groups are set before it closes.
    WithinUpdate(*this, [&] {
        SetSourceTargetAndExtraUnit(SourceStr, SourceCode, TargetStr, TargetCode, ExtraStr, ExtraCode, Extra2Str,
                                    Extra2Code);
        SetValueUnit(calg_Extra3, Extra3Str, Extra3Code);
    });
}

// ---------------------------------------------------------------- point families

bool TCalTableItems_V3::IsNewTargetValueAccepted(double aTargetValue) const
{
    // With dupAccept no comparison is made at all. Any other duplicate setting leads to the range
    // check below.
    if (Duplicates() == dupAccept)
        return true;
    // Compares the new target with every row, and a difference equal to the range still collides.
    // With a range of 0.5 and a row at 10, 10.5 is refused and 10.6 accepted. The negated test
    // also makes a NaN on either side count as a collision, once there is a row to compare with.
    for (int32_t i = 0; i < Count(); ++i)
        if (!(std::fabs(GetItem(i)->TargetValue() - aTargetValue) > FDuplicatesRange)) // unordered collides
            return false;
    return true;
}

// Combines a bare value with the units in FDims as they stand; unlike UnitStr and UnitCode, it
// does not refresh them from the first row.
TCalPointValue TCalTableItems_V3::TablePoint(TCalValueGroup G, double aValue) const
{
    return TCalPointValue{aValue, FDims[G].UnitStr, FDims[G].UnitCode};
}

// Writes one complete point into a row as a single update. The Add, Insert and Update families all
// end up here.
void TCalTableItems_V3::FillPoint(TCalTableItem_V3 *Row, int32_t aNoIndex, int32_t aItemNumber,
                                  const TCalPointValue *aGroups, const QString &aStatus)
{
    WithinUpdate(*Row, [&] {
        Row->SetNoIndex(aNoIndex);
        Row->SetItemNumber(aItemNumber);
        // Indexes aGroups by group, so the caller must supply four entries in the order source,
        // target, extra, second extra. The third extra group has no entry, and its value and unit
        // are not written.
        for (int g = calg_Source; g <= calg_Extra2; ++g) {
            Row->SetValue(TCalValueGroup(g), aGroups[g].Value);
            Row->SetUnitStr(TCalValueGroup(g), aGroups[g].UnitStr);
            Row->SetUnitCode(TCalValueGroup(g), aGroups[g].UnitCode);
        }
        Row->SetStatus(aStatus);
        // Raises the validity flags of all groups, including the third extra one that the loop
        // leaves out.
        Row->SetValueOkValid(true);
    });
}

TCalTableItem_V3 *TCalTableItems_V3::AddNewItem(int32_t aNoIndex, int32_t aItemNumber, const TCalPointValue &aSource,
                                                const TCalPointValue &aTarget, const TCalPointValue &aExtra,
                                                const TCalPointValue &aExtra2, const QString &aStatus)
{
    // Checked before Add, so a refused point leaves no row behind. The caller sees null both for a
    // refusal and when Add supplies no row.
    if (!IsNewTargetValueAccepted(aTarget.Value))
        return nullptr;
    TCalTableItem_V3 *row = Add();
    if (row) {
        // The order must match the TCalValueGroup values, because FillPoint uses the group as the
        // index.
        const TCalPointValue groups[4] = {aSource, aTarget, aExtra, aExtra2};
        FillPoint(row, aNoIndex, aItemNumber, groups, aStatus);
    }
    return row;
}

TCalTableItem_V3 *TCalTableItems_V3::AddNewItem(int32_t aNoIndex, int32_t aItemNumber, const TCalPointValue &aSource,
                                                const TCalPointValue &aTarget, const TCalPointValue &aExtra,
                                                const QString &aStatus)
{
    // No second extra point is given, so it is derived from the first one by Extra2From.
    return AddNewItem(aNoIndex, aItemNumber, aSource, aTarget, aExtra, Extra2From(aExtra), aStatus);
}

TCalTableItem_V3 *TCalTableItems_V3::AddNewItem(int32_t aItemNumber, const TCalPointValue &aSource,
                                                const TCalPointValue &aTarget, const TCalPointValue &aExtra,
                                                const QString &aStatus)
{
    // Count is read before the row is added, so a table of three rows gives the new one index 4.
    // The item number remains the caller's choice.
    return AddNewItem(Count() + 1, aItemNumber, aSource, aTarget, aExtra, aStatus);
}

TCalTableItem_V3 *TCalTableItems_V3::AddNewItem(int32_t aItemNumber, double aSourceValue,
                                                uint8_t aSourceValueUnitCode, double aTargetValue,
                                                uint8_t aTargetValueUnitCode, double aExtraValue,
                                                uint8_t aExtraValueUnitCode, const QString &aStatus)
{
    return AddNewItem(aItemNumber, {aSourceValue, QString(), aSourceValueUnitCode},
                      {aTargetValue, QString(), aTargetValueUnitCode}, {aExtraValue, QString(), aExtraValueUnitCode},
                      aStatus);
}

TCalTableItem_V3 *TCalTableItems_V3::AddNewItem(int32_t aItemNumber, double aSourceValue,
                                                const QString &aSourceValueUnitStr, double aTargetValue,
                                                const QString &aTargetValueUnitStr, double aExtraValue,
                                                const QString &aExtraValueUnitStr, const QString &aStatus)
{
    // Unit code 0 goes with each text. AutoUnitModeChanging skips code 0, so these texts are not
    // replaced when automatic mode is switched on.
    return AddNewItem(aItemNumber, {aSourceValue, aSourceValueUnitStr, 0}, {aTargetValue, aTargetValueUnitStr, 0},
                      {aExtraValue, aExtraValueUnitStr, 0}, aStatus);
}

TCalTableItem_V3 *TCalTableItems_V3::AddNewItem(double aSourceValue, double aTargetValue, double aExtraValue,
                                                const QString &aStatus)
{
    // One number serves as both the running index and the item number: with three rows present,
    // both become 4.
    const int32_t number = Count() + 1;
    return AddNewItem(number, number, TablePoint(calg_Source, aSourceValue), TablePoint(calg_Target, aTargetValue),
                      TablePoint(calg_Extra, aExtraValue), aStatus);
}

// Here the two numbers differ by one: with three rows present, the index is 4 and the item number
// 3. The overload without a second extra value uses 4 for both.
TCalTableItem_V3 *TCalTableItems_V3::AddNewItem(double aSourceValue, double aTargetValue, double aExtraValue,
                                                double aExtraValue2, const QString &aStatus)
{
    // The point is numbered with the row count, as the device counts from 0.
    return AddNewItem(Count() + 1, Count(), TablePoint(calg_Source, aSourceValue),
                      TablePoint(calg_Target, aTargetValue), TablePoint(calg_Extra, aExtraValue),
                      TablePoint(calg_Extra2, aExtraValue2), aStatus);
}

bool TCalTableItems_V3::AddNewItemIsSuccess(int32_t aItemNumber, const TCalPointValue &aSource,
                                            const TCalPointValue &aTarget, const TCalPointValue &aExtra,
                                            const QString &aStatus)
{
    // False covers both a target refused by the duplicate check and a row that could not be added;
    // callers who need the row itself use AddNewItem.
    return AddNewItem(aItemNumber, aSource, aTarget, aExtra, aStatus) != nullptr;
}

bool TCalTableItems_V3::AddNewItemIsSuccess(double aSourceValue, double aTargetValue, double aExtraValue,
                                            const QString &aStatus)
{
    return AddNewItem(aSourceValue, aTargetValue, aExtraValue, aStatus) != nullptr;
}

TCalTableItem_V3 *TCalTableItems_V3::InsertNewItem(int32_t aIndex, int32_t aNoIndex, int32_t aItemNumber,
                                                   const TCalPointValue &aSource, const TCalPointValue &aTarget,
                                                   const TCalPointValue &aExtra, const TCalPointValue &aExtra2,
                                                   const QString &aStatus)
{
    // Unlike AddNewItem, this path does not call IsNewTargetValueAccepted, so null comes back only
    // when Insert supplies no row.
    TCalTableItem_V3 *row = Insert(aIndex);
    if (row) {
        const TCalPointValue groups[4] = {aSource, aTarget, aExtra, aExtra2};
        FillPoint(row, aNoIndex, aItemNumber, groups, aStatus);
    }
    return row;
}

TCalTableItem_V3 *TCalTableItems_V3::InsertNewItem(int32_t aIndex, int32_t aNoIndex, int32_t aItemNumber,
                                                   const TCalPointValue &aSource, const TCalPointValue &aTarget,
                                                   const TCalPointValue &aExtra, const QString &aStatus)
{
    return InsertNewItem(aIndex, aNoIndex, aItemNumber, aSource, aTarget, aExtra, Extra2From(aExtra), aStatus);
}

TCalTableItem_V3 *TCalTableItems_V3::InsertNewItem(int32_t aIndex, int32_t aItemNumber, const TCalPointValue &aSource,
                                                   const TCalPointValue &aTarget, const TCalPointValue &aExtra,
                                                   const QString &aStatus)
{
    // The running index comes from the row count, not from the position: inserting at 0 into a
    // table of three rows still gives index 4. Rows already present are not renumbered here.
    return InsertNewItem(aIndex, Count() + 1, aItemNumber, aSource, aTarget, aExtra, aStatus);
}

TCalTableItem_V3 *TCalTableItems_V3::InsertNewItem(int32_t aIndex, int32_t aItemNumber, double aSourceValue,
                                                   uint8_t aSourceValueUnitCode, double aTargetValue,
                                                   uint8_t aTargetValueUnitCode, double aExtraValue,
                                                   uint8_t aExtraValueUnitCode, const QString &aStatus)
{
    return InsertNewItem(aIndex, aItemNumber, {aSourceValue, QString(), aSourceValueUnitCode},
                         {aTargetValue, QString(), aTargetValueUnitCode},
                         {aExtraValue, QString(), aExtraValueUnitCode}, aStatus);
}

TCalTableItem_V3 *TCalTableItems_V3::InsertNewItem(int32_t aIndex, int32_t aItemNumber, double aSourceValue,
                                                   const QString &aSourceValueUnitStr, double aTargetValue,
                                                   const QString &aTargetValueUnitStr, double aExtraValue,
                                                   const QString &aExtraValueUnitStr, const QString &aStatus)
{
    return InsertNewItem(aIndex, aItemNumber, {aSourceValue, aSourceValueUnitStr, 0},
                         {aTargetValue, aTargetValueUnitStr, 0}, {aExtraValue, aExtraValueUnitStr, 0}, aStatus);
}

TCalTableItem_V3 *TCalTableItems_V3::InsertNewItem(int32_t aIndex, double aSourceValue, double aTargetValue,
                                                   double aExtraValue, const QString &aStatus)
{
    // Numbers the point as the four-value AddNewItem does, so with three rows the index is 4 and
    // the item number 3, wherever it is inserted.
    return InsertNewItem(aIndex, Count() + 1, Count(), TablePoint(calg_Source, aSourceValue),
                         TablePoint(calg_Target, aTargetValue), TablePoint(calg_Extra, aExtraValue), aStatus);
}

TCalTableItem_V3 *TCalTableItems_V3::InsertNewItem(int32_t aIndex, double aSourceValue, double aTargetValue,
                                                   double aExtraValue, double aExtra2Value, const QString &aStatus)
{
    return InsertNewItem(aIndex, Count() + 1, Count(), TablePoint(calg_Source, aSourceValue),
                         TablePoint(calg_Target, aTargetValue), TablePoint(calg_Extra, aExtraValue),
                         TablePoint(calg_Extra2, aExtra2Value), aStatus);
}

bool TCalTableItems_V3::InsertNewItemIsSuccess(int32_t aIndex, int32_t aItemNumber, const TCalPointValue &aSource,
                                               const TCalPointValue &aTarget, const TCalPointValue &aExtra,
                                               const QString &aStatus)
{
    // Since insertion makes no duplicate check, false here means only that no row was created.
    return InsertNewItem(aIndex, aItemNumber, aSource, aTarget, aExtra, aStatus) != nullptr;
}

bool TCalTableItems_V3::InsertNewItemIsSuccess(int32_t aIndex, double aSourceValue, double aTargetValue,
                                               double aExtraValue, const QString &aStatus)
{
    return InsertNewItem(aIndex, aSourceValue, aTargetValue, aExtraValue, aStatus) != nullptr;
}

bool TCalTableItems_V3::UpdateItem(int32_t aIndex, int32_t aNoIndex, int32_t aItemNumber,
                                   const TCalPointValue &aSource, const TCalPointValue &aTarget,
                                   const TCalPointValue &aExtra, const TCalPointValue &aExtra2, const QString &aStatus)
{
    // A missing row ends the call before anything is written.
    TCalTableItem_V3 *row = GetItem(aIndex);
    if (!row)
        return false;
    const TCalPointValue groups[4] = {aSource, aTarget, aExtra, aExtra2};
    FillPoint(row, aNoIndex, aItemNumber, groups, aStatus);
    // The row is filled first and then moved, with the item number as the destination. The item
    // number thus also affects the row's place, and callers should not rely on aIndex pointing to
    // the same row afterwards. The result is true whatever the move does.
    MoveItem(row, aItemNumber);
    return true;
}

bool TCalTableItems_V3::UpdateItem(int32_t aIndex, int32_t aNoIndex, int32_t aItemNumber,
                                   const TCalPointValue &aSource, const TCalPointValue &aTarget,
                                   const TCalPointValue &aExtra, const QString &aStatus)
{
    return UpdateItem(aIndex, aNoIndex, aItemNumber, aSource, aTarget, aExtra, Extra2From(aExtra), aStatus);
}

bool TCalTableItems_V3::UpdateItem(int32_t aIndex, int32_t aItemNumber, const TCalPointValue &aSource,
                                   const TCalPointValue &aTarget, const TCalPointValue &aExtra, const QString &aStatus)
{
    // The shorter update forms all come through here and hand -2 to SetNoIndex, rather than a
    // number based on the row count as the add and insert forms do.
    return UpdateItem(aIndex, -2, aItemNumber, aSource, aTarget, aExtra, aStatus);
}

bool TCalTableItems_V3::UpdateItem(int32_t aIndex, int32_t aItemNumber, double aSourceValue,
                                   uint8_t aSourceValueUnitCode, double aTargetValue, uint8_t aTargetValueUnitCode,
                                   double aExtraValue, uint8_t aExtraValueUnitCode, const QString &aStatus)
{
    return UpdateItem(aIndex, aItemNumber, {aSourceValue, QString(), aSourceValueUnitCode},
                      {aTargetValue, QString(), aTargetValueUnitCode}, {aExtraValue, QString(), aExtraValueUnitCode},
                      aStatus);
}

bool TCalTableItems_V3::UpdateItem(int32_t aIndex, int32_t aItemNumber, double aSourceValue,
                                   const QString &aSourceValueUnitStr, double aTargetValue,
                                   const QString &aTargetValueUnitStr, double aExtraValue,
                                   const QString &aExtraValueUnitStr, const QString &aStatus)
{
    // As in the matching add form, code 0 accompanies each text, and it overwrites any unit code
    // the row had in these groups.
    return UpdateItem(aIndex, aItemNumber, {aSourceValue, aSourceValueUnitStr, 0},
                      {aTargetValue, aTargetValueUnitStr, 0}, {aExtraValue, aExtraValueUnitStr, 0}, aStatus);
}

bool TCalTableItems_V3::UpdateItem(int32_t aIndex, int32_t aItemNumber, double aSourceValue, double aTargetValue,
                                   double aExtraValue, const QString &aStatus)
{
    // The row takes on the table's stored units along with the new values, so a unit that was set
    // on this row alone is replaced.
    return UpdateItem(aIndex, aItemNumber, TablePoint(calg_Source, aSourceValue),
                      TablePoint(calg_Target, aTargetValue), TablePoint(calg_Extra, aExtraValue), aStatus);
}
