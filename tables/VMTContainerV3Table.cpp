// The second-generation linearisation table: units, rows, copies and calculations.
#include "VMTContainerV3.h"

#include "CompPHSettings.h"
#include "HARTValueConverter.h"
#include "UnitCodeTableComp.h"
#include "WithinUpdate.h"

#include <cmath>

namespace {

// ConvertRowValue writes this text to a row's status when neither the event nor the converter
// delivers a value.
const QString VMTConvertingErrorStatus = QStringLiteral("Error @ Value Converting...");

// Packs a value with its unit text and code, so the long parameter lists below collapse into one
// array per row.
TVMTPointValue VMTPoint(double aValue, const QString &aUnitStr, uint8_t aUnitCode)
{
    return TVMTPointValue{aValue, aUnitStr, aUnitCode};
}

} // namespace

// ---------------------------------------------------------------- hooks

bool TVMTableItems_V3::InitNewItem(TBaseTableItem *Item)
{
    // A row of another class is refused here before anything is written to it.
    auto *row = qobject_cast<TVMTableItem_V3 *>(Item);
    if (!row)
        return false;
    // A new row starts with the table's stored unit for each value kind, user kinds included.
    // FDims is read directly, so it supplies whatever the last unit setter or unit reader left
    // there.
    WithinUpdate(*row, [&] {
        for (int k = 0; k < VMTValueKindCount; ++k)
            row->SetValueUnit(TVMTValueKind(k), FDims[k].Str, FDims[k].Code);
    });
    return true;
}

// Checks two neighbouring rows for strictly rising input and strictly rising output. Equal values
// count as a failure, and input is tested first: the pair (1, 5) then (1, 4) reports the input
// relation although the output falls too. A missing row or one of another class gives no verdict
// and passes as in order.
int32_t TVMTableItems_V3::GetItemsRelation(TBaseTableItem *Item, TBaseTableItem *NextItem)
{
    auto *row = qobject_cast<TVMTableItem_V3 *>(Item);
    auto *next = qobject_cast<TVMTableItem_V3 *>(NextItem);
    if (!row || !next)
        return TableRelationInOrder;
    // Written as "not greater", so a NaN fails the pair.
    if (!(next->InputValue() > row->InputValue()))
        return TableRelationInputNotIncreasing;
    if (!(next->OutputValue() > row->OutputValue()))
        return TableRelationOutputNotIncreasing;
    return TableRelationInOrder;
}

// Only the input and output values decide here; user values, units and status play no part. Pairs
// that are not both V3 rows go to the base comparison instead.
bool TVMTableItems_V3::ItemsDiffer(TBaseTableItem *ItemA, TBaseTableItem *ItemB) const
{
    auto *a = qobject_cast<TVMTableItem_V3 *>(ItemA);
    auto *b = qobject_cast<TVMTableItem_V3 *>(ItemB);
    if (!a || !b)
        return TBaseTableItems::ItemsDiffer(ItemA, ItemB);
    return TableValuesDiffer(a->InputValue(), b->InputValue()) ||
           TableValuesDiffer(a->OutputValue(), b->OutputValue());
}

// The base check runs first, and then a single row with an invalid value is enough to make the
// table invalid.
bool TVMTableItems_V3::GetTableItemsValidState() const
{
    if (!TBaseTableItems::GetTableItemsValidState())
        return false;
    for (int32_t i = 0; i < Count(); ++i)
        if (!GetItem(i)->GetValueValidState())
            return false;
    return true;
}

// Mirrors the valid-state check with the sense reversed: the base state or a single changed row
// value makes the table count as changed.
bool TVMTableItems_V3::GetTableItemsChangedState() const
{
    if (TBaseTableItems::GetTableItemsChangedState())
        return true;
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->GetValueChangedState())
            return true;
    return false;
}

// Compares the two tables passed in, not this one. Their input and output units must agree in both
// text and code before the base class compares the rest, because equal numbers in different units
// are not equal points. Differing user units do not fail the comparison.
bool TVMTableItems_V3::TablesCompareIsOk(TBaseTableItems *ATableItems, TBaseTableItems *BTableItems) const
{
    auto *a = qobject_cast<TVMTableItems_V3 *>(ATableItems);
    auto *b = qobject_cast<TVMTableItems_V3 *>(BTableItems);
    if (!a || !b)
        return false;
    // UnitStr and UnitCode take the unit from each table's first row when it has one, so this step
    // also refreshes the stored units of both tables.
    for (TVMTValueKind k : {vmtv_Input, vmtv_Output})
        if (a->UnitStr(k) != b->UnitStr(k) || a->UnitCode(k) != b->UnitCode(k))
            return false;
    return TBaseTableItems::TablesCompareIsOk(ATableItems, BTableItems);
}

// ---------------------------------------------------------------- table-level units

QString TVMTableItems_V3::UnitStr(TVMTValueKind K) const
{
    if (TVMTableItem_V3 *first = FirstItem())
        FDims[K].Str = first->UnitStr(K);
    return FDims[K].Str;
}

// Works like UnitStr but refreshes only the code, so text and code in FDims are brought up to date
// by separate calls.
uint8_t TVMTableItems_V3::UnitCode(TVMTValueKind K) const
{
    if (TVMTableItem_V3 *first = FirstItem())
        FDims[K].Code = first->UnitCode(K);
    return FDims[K].Code;
}

// Stores the text for the table and pushes it to each row. Values are never converted here, since
// conversion depends on unit codes.
void TVMTableItems_V3::SetUnitStr(TVMTValueKind K, const QString &Value)
{
    // With automatic units on, the text is derived from the code in SetUnitCode, so a text given
    // by hand is ignored.
    if (AutoUnitDimByUnitCode())
        return;
    FDims[K].Str = Value;
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < Count(); ++i)
            GetItem(i)->SetUnitStr(K, Value);
    });
}

// Decides whether a change of unit code also recalculates the values. A converter is required in
// every case; beyond that, either the general switch and the switch for this kind are both on, or
// the temporary flag forces conversion for one call.
bool TVMTableItems_V3::ConversionOn(TVMTValueKind K) const
{
    if (!FMyValueConverter)
        return false;
    return (FAutoConvertByUnitCodeOn && FValueAutoConvertOn[K]) || FTemporaryOnValueAutoConvertByUnitCodeOn;
}

// Moves the whole table to a new unit code. With conversion on, a row holding 1 bar that changes
// to kPa becomes 100; with conversion off it stays 1 and is merely relabelled as kPa.
void TVMTableItems_V3::SetUnitCode(TVMTValueKind K, uint8_t Value)
{
    WithinUpdate(*this, [&] {
        // The table-level unit is settled before the loop, because the rows below take their text
        // from FDims. On an empty table this is the only effect.
        FDims[K].Code = Value;
        // Without automatic units or without a unit table, the stored text stays as it was and is
        // written to the rows again next to the new code.
        if (AutoUnitDimByUnitCode() && UnitCodeTableComp())
            FDims[K].Str = UnitCodeTableComp()->GetUnitStrByUnitCode(Value);
        // Evaluated once, so all rows in this pass are treated alike.
        const bool convert = ConversionOn(K);
        for (int32_t i = 0; i < Count(); ++i) {
            TVMTableItem_V3 *row = GetItem(i);
            double converted = 0;
            // A failed conversion keeps the value; the row still takes the new unit.
            if (convert && FMyValueConverter->ConvertValueByUnitCode(row->Value(K), row->UnitCode(K), Value, converted))
                row->SetValue(K, converted);
            row->SetUnitStr(K, FDims[K].Str);
            row->SetUnitCode(K, Value);
        }
    });
}

// Text goes first, so that SetUnitCode finds the new text in FDims when it rewrites the rows. With
// automatic units on, the text argument has no effect and only the code counts.
void TVMTableItems_V3::SetValueUnit(TVMTValueKind K, const QString &UnitStr, uint8_t UnitCode)
{
    WithinUpdate(*this, [&] {
        SetUnitStr(K, UnitStr);
        SetUnitCode(K, UnitCode);
    });
}

// Converts the values for this one call even when the automatic conversion switches are off. A
// converter must still be set; otherwise the rows are only relabelled.
void TVMTableItems_V3::SetValueUnitToAndConvertValuesByUnitCode(TVMTValueKind K, const QString &UnitStr,
                                                                uint8_t UnitCode)
{
    FTemporaryOnValueAutoConvertByUnitCodeOn = true;
    try {
        SetValueUnit(K, UnitStr, UnitCode);
    } catch (...) {
        // The flag has to be cleared on the error path as well, or later plain unit changes would
        // go on converting values. Both paths set it to false rather than to its earlier value, so
        // calls are not meant to nest.
        FTemporaryOnValueAutoConvertByUnitCodeOn = false;
        throw;
    }
    FTemporaryOnValueAutoConvertByUnitCodeOn = false;
}

void TVMTableItems_V3::SetInputAndOutputValueUnit(const QString &InStr, uint8_t InCode, const QString &OutStr,
                                                  uint8_t OutCode)
{
    // The outer update spans both kinds, and the setters called inside open their own updates
    // within it.
    WithinUpdate(*this, [&] {
        SetValueUnit(vmtv_Input, InStr, InCode);
        SetValueUnit(vmtv_Output, OutStr, OutCode);
    });
}

void TVMTableItems_V3::SetInputAndOutputValueUnit(const QString &InStr, const QString &OutStr)
{
    // Changes the texts only; codes and values stay, and with automatic units on the call changes
    // nothing.
    WithinUpdate(*this, [&] {
        SetUnitStr(vmtv_Input, InStr);
        SetUnitStr(vmtv_Output, OutStr);
    });
}

void TVMTableItems_V3::SetInputAndOutputValueUnit(uint8_t InCode, uint8_t OutCode)
{
    // Codes only: the texts follow from the codes under automatic units, and the values are
    // converted for each kind whose conversion is on.
    WithinUpdate(*this, [&] {
        SetUnitCode(vmtv_Input, InCode);
        SetUnitCode(vmtv_Output, OutCode);
    });
}

void TVMTableItems_V3::SetUserInputAndOutputValueUnit(const QString &InStr, uint8_t InCode, const QString &OutStr,
                                                      uint8_t OutCode)
{
    // User kinds go through the same setters as the device kinds, so the same rules for automatic
    // text and conversion apply.
    WithinUpdate(*this, [&] {
        SetValueUnit(vmtv_UserInput, InStr, InCode);
        SetValueUnit(vmtv_UserOutput, OutStr, OutCode);
    });
}

void TVMTableItems_V3::SetUserInputAndOutputValueUnit(const QString &InStr, const QString &OutStr)
{
    WithinUpdate(*this, [&] {
        SetUnitStr(vmtv_UserInput, InStr);
        SetUnitStr(vmtv_UserOutput, OutStr);
    });
}

void TVMTableItems_V3::SetUserInputAndOutputValueUnit(uint8_t InCode, uint8_t OutCode)
{
    WithinUpdate(*this, [&] {
        SetUnitCode(vmtv_UserInput, InCode);
        SetUnitCode(vmtv_UserOutput, OutCode);
    });
}

// Reads the saved unit from the first row. An empty table has no saved unit of its own and answers
// with the current table-level text. Unlike UnitStr, this leaves FDims untouched.
QString TVMTableItems_V3::SavedUnitStr(TVMTValueKind K) const
{
    if (TVMTableItem_V3 *first = FirstItem())
        return first->SavedUnitStr(K);
    return FDims[K].Str;
}

uint8_t TVMTableItems_V3::SavedUnitCode(TVMTValueKind K) const
{
    if (TVMTableItem_V3 *first = FirstItem())
        return first->SavedUnitCode(K);
    return FDims[K].Code;
}

// Saved units live in the rows alone, so on an empty table this call leaves no trace. As with
// SetUnitStr, a text given by hand is ignored under automatic units.
void TVMTableItems_V3::SetSavedUnitStr(TVMTValueKind K, const QString &Value)
{
    if (AutoUnitDimByUnitCode())
        return;
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < Count(); ++i)
            GetItem(i)->SetSavedUnitStr(K, Value);
    });
}

// Writes the saved code without converting values and without deriving a text from it.
void TVMTableItems_V3::SetSavedUnitCode(TVMTValueKind K, uint8_t Value)
{
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < Count(); ++i)
            GetItem(i)->SetSavedUnitCode(K, Value);
    });
}

void TVMTableItems_V3::SetUserValueModeUsedOn(bool Value)
{
    if (Value == FUserValueModeUsedOn)
        return;
    // The table keeps the mode as well as passing it on, because FillRow applies it to rows that
    // are added, inserted or updated later.
    FUserValueModeUsedOn = Value;
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < Count(); ++i)
            GetItem(i)->SetUserValueModeUsedOn(Value);
    });
}

// ---------------------------------------------------------------- adding, inserting, updating

bool TVMTableItems_V3::IsDuplicateInput(double aInputValue) const
{
    // Every mode other than dupAccept is treated the same way here: a collision is reported to the
    // caller.
    if (Duplicates() == dupAccept)
        return false;
    for (int32_t i = 0; i < Count(); ++i)
        if (!(std::fabs(GetItem(i)->InputValue() - aInputValue) > FDuplicatesRange)) // unordered collides
            return true;
    return false;
}

// Gives the value-only overloads a unit for their bare numbers.
TVMTPointValue TVMTableItems_V3::TablePoint(TVMTValueKind K, double aValue) const
{
    // The stored table-level unit, without the refresh from the first row.
    return VMTPoint(aValue, FDims[K].Str, FDims[K].Code);
}

// Shared by add, insert and update. aValues is indexed by value kind, so it must hold input and
// output in that order, followed by user input and user output when aWithUser is true; a shorter
// array would be read past its end.
void TVMTableItems_V3::FillRow(TVMTableItem_V3 *Row, int32_t aNoIndex, const TVMTPointValue *aValues,
                               bool aWithUser, const QString &aStatus, bool AcceptSaved)
{
    WithinUpdate(*Row, [&] {
        Row->SetNoIndex(aNoIndex);
        // Without user data only the first two kinds are written, and the row's user values and
        // units are left as they are.
        const int kinds = aWithUser ? VMTValueKindCount : 2;
        for (int k = 0; k < kinds; ++k) {
            const TVMTValueKind kind = TVMTValueKind(k);
            Row->SetValue(kind, aValues[k].Value);
            Row->SetUnitStr(kind, aValues[k].UnitStr);
            Row->SetUnitCode(kind, aValues[k].UnitCode);
            // The mode is set once, after the device values and before any user values are
            // written.
            if (k == vmtv_Output)
                Row->SetUserValueModeUsedOn(FUserValueModeUsedOn);
        }
        Row->SetStatus(aStatus);
        // Validity is set after the values are in place, and the optional acceptance as saved
        // comes last so that it covers the finished row.
        Row->SetValueOkValid(true);
        if (AcceptSaved)
            Row->SetValueOkSaved();
    });
}

// Adds a row at the end and returns it, or returns null if the input is a duplicate or no row
// could be created.
TVMTableItem_V3 *TVMTableItems_V3::AddPoint(int32_t aNoIndex, const TVMTPointValue *aValues, bool aWithUser,
                                            const QString &aStatus)
{
    // Checked before Add, so a refused point leaves the table unchanged.
    if (IsDuplicateInput(aValues[vmtv_Input].Value))
        return nullptr;
    TVMTableItem_V3 *row = Add();
    if (row)
        FillRow(row, aNoIndex, aValues, aWithUser, aStatus, true);
    return row;
}

// Places the row at aIndex and fills it as AddPoint does, including acceptance as saved. A null
// result means Insert gave no row.
TVMTableItem_V3 *TVMTableItems_V3::InsertPoint(int32_t aIndex, int32_t aNoIndex, const TVMTPointValue *aValues,
                                               bool aWithUser, const QString &aStatus)
{
    TVMTableItem_V3 *row = Insert(aIndex);
    if (row)
        FillRow(row, aNoIndex, aValues, aWithUser, aStatus, true);
    return row;
}

bool TVMTableItems_V3::UpdatePoint(int32_t aIndex, int32_t aNoIndex, int32_t aItemNumber,
                                   const TVMTPointValue *aValues, bool aWithUser, const QString &aStatus)
{
    TVMTableItem_V3 *row = GetItem(aIndex);
    if (!row)
        return false;
    // The new values are not accepted as saved here, unlike for added and inserted rows, so the
    // row's saved state is not brought into line with the edit.
    FillRow(row, aNoIndex, aValues, aWithUser, aStatus, false);
    // Moving comes last: the row was looked up by its old index, and the pointer stays with it
    // while it is filled. The method reports true once the row was found, whatever the move does.
    MoveItem(row, aItemNumber);
    return true;
}

TVMTableItem_V3 *TVMTableItems_V3::AddNewItem(int32_t aNoIndex, int32_t aItemNumber, double aInputValue,
                                              const QString &aInputValueUnitStr, uint8_t aInputValueUnitCode,
                                              double aOutputValue, const QString &aOutputValueUnitStr,
                                              uint8_t aOutputValueUnitCode, const QString &aStatus)
{
    const TVMTPointValue values[2] = {VMTPoint(aInputValue, aInputValueUnitStr, aInputValueUnitCode),
                                      VMTPoint(aOutputValue, aOutputValueUnitStr, aOutputValueUnitCode)};
    return AddPoint(aNoIndex, values, false, aStatus);
}

TVMTableItem_V3 *TVMTableItems_V3::AddNewItem(int32_t aItemNumber, double aInputValue, uint8_t aInputValueUnitCode,
                                              double aOutputValue, uint8_t aOutputValueUnitCode,
                                              const QString &aStatus)
{
    // Count() is read before the row exists, so a table with three rows gives the new one the
    // number 4.
    return AddNewItem(Count() + 1, aItemNumber, aInputValue, QString(), aInputValueUnitCode, aOutputValue, QString(),
                      aOutputValueUnitCode, aStatus);
}

TVMTableItem_V3 *TVMTableItems_V3::AddNewItem(int32_t aItemNumber, double aInputValue,
                                              const QString &aInputValueUnitStr, double aOutputValue,
                                              const QString &aOutputValueUnitStr, const QString &aStatus)
{
    return AddNewItem(Count() + 1, aItemNumber, aInputValue, aInputValueUnitStr, 0, aOutputValue,
                      aOutputValueUnitStr, 0, aStatus);
}

TVMTableItem_V3 *TVMTableItems_V3::AddNewItem(int32_t aItemNumber, double aInputValue,
                                              const QString &aInputValueUnitStr, uint8_t aInputValueUnitCode,
                                              double aOutputValue, const QString &aOutputValueUnitStr,
                                              uint8_t aOutputValueUnitCode, const QString &aStatus)
{
    return AddNewItem(Count() + 1, aItemNumber, aInputValue, aInputValueUnitStr, aInputValueUnitCode, aOutputValue,
                      aOutputValueUnitStr, aOutputValueUnitCode, aStatus);
}

TVMTableItem_V3 *TVMTableItems_V3::AddNewItem(double aInputValue, double aOutputValue, const QString &aStatus)
{
    // Both points take the table's stored units, so the caller's numbers must already be in them.
    const TVMTPointValue values[2] = {TablePoint(vmtv_Input, aInputValue), TablePoint(vmtv_Output, aOutputValue)};
    return AddPoint(Count() + 1, values, false, aStatus);
}

TVMTableItem_V3 *TVMTableItems_V3::AddNewItemWithUserData(int32_t aNoIndex, int32_t aItemNumber,
                                                          const TVMTPointValue &aInput, const TVMTPointValue &aOutput,
                                                          const TVMTPointValue &aUserInput,
                                                          const TVMTPointValue &aUserOutput, const QString &aStatus)
{
    // The array order has to match the value kinds, because FillRow uses the position as the kind.
    const TVMTPointValue values[4] = {aInput, aOutput, aUserInput, aUserOutput};
    return AddPoint(aNoIndex, values, true, aStatus);
}

TVMTableItem_V3 *TVMTableItems_V3::AddNewItemWithUserData(double aInputValue, double aOutputValue,
                                                          double aUserInputValue, double aUserOutputValue,
                                                          const QString &aStatus)
{
    const TVMTPointValue values[4] = {TablePoint(vmtv_Input, aInputValue), TablePoint(vmtv_Output, aOutputValue),
                                      TablePoint(vmtv_UserInput, aUserInputValue),
                                      TablePoint(vmtv_UserOutput, aUserOutputValue)};
    return AddPoint(Count() + 1, values, true, aStatus);
}

TVMTableItem_V3 *TVMTableItems_V3::InsertNewItem(int32_t aIndex, int32_t aNoIndex, int32_t aItemNumber,
                                                 double aInputValue, const QString &aInputValueUnitStr,
                                                 uint8_t aInputValueUnitCode, double aOutputValue,
                                                 const QString &aOutputValueUnitStr, uint8_t aOutputValueUnitCode,
                                                 const QString &aStatus)
{
    const TVMTPointValue values[2] = {VMTPoint(aInputValue, aInputValueUnitStr, aInputValueUnitCode),
                                      VMTPoint(aOutputValue, aOutputValueUnitStr, aOutputValueUnitCode)};
    return InsertPoint(aIndex, aNoIndex, values, false, aStatus);
}

TVMTableItem_V3 *TVMTableItems_V3::InsertNewItem(int32_t aIndex, int32_t aItemNumber, double aInputValue,
                                                 uint8_t aInputValueUnitCode, double aOutputValue,
                                                 uint8_t aOutputValueUnitCode, const QString &aStatus)
{
    // The number is derived from the row count, not from the insert position: inserting at index 0
    // into a table of three rows still gives 4.
    return InsertNewItem(aIndex, Count() + 1, aItemNumber, aInputValue, QString(), aInputValueUnitCode, aOutputValue,
                         QString(), aOutputValueUnitCode, aStatus);
}

TVMTableItem_V3 *TVMTableItems_V3::InsertNewItem(int32_t aIndex, int32_t aItemNumber, double aInputValue,
                                                 const QString &aInputValueUnitStr, double aOutputValue,
                                                 const QString &aOutputValueUnitStr, const QString &aStatus)
{
    return InsertNewItem(aIndex, Count() + 1, aItemNumber, aInputValue, aInputValueUnitStr, 0, aOutputValue,
                         aOutputValueUnitStr, 0, aStatus);
}

TVMTableItem_V3 *TVMTableItems_V3::InsertNewItem(int32_t aIndex, int32_t aItemNumber, double aInputValue,
                                                 const QString &aInputValueUnitStr, uint8_t aInputValueUnitCode,
                                                 double aOutputValue, const QString &aOutputValueUnitStr,
                                                 uint8_t aOutputValueUnitCode, const QString &aStatus)
{
    return InsertNewItem(aIndex, Count() + 1, aItemNumber, aInputValue, aInputValueUnitStr, aInputValueUnitCode,
                         aOutputValue, aOutputValueUnitStr, aOutputValueUnitCode, aStatus);
}

TVMTableItem_V3 *TVMTableItems_V3::InsertNewItem(int32_t aIndex, double aInputValue, double aOutputValue,
                                                 const QString &aStatus)
{
    // As with the value-only AddNewItem, the numbers are taken to be in the table's stored units.
    const TVMTPointValue values[2] = {TablePoint(vmtv_Input, aInputValue), TablePoint(vmtv_Output, aOutputValue)};
    return InsertPoint(aIndex, Count() + 1, values, false, aStatus);
}

TVMTableItem_V3 *TVMTableItems_V3::InsertNewItemWithUserData(int32_t aIndex, int32_t aNoIndex, int32_t aItemNumber,
                                                             const TVMTPointValue &aInput,
                                                             const TVMTPointValue &aOutput,
                                                             const TVMTPointValue &aUserInput,
                                                             const TVMTPointValue &aUserOutput,
                                                             const QString &aStatus)
{
    const TVMTPointValue values[4] = {aInput, aOutput, aUserInput, aUserOutput};
    return InsertPoint(aIndex, aNoIndex, values, true, aStatus);
}

TVMTableItem_V3 *TVMTableItems_V3::InsertNewItemWithUserData(int32_t aIndex, double aInputValue, double aOutputValue,
                                                             double aUserInputValue, double aUserOutputValue,
                                                             const QString &aStatus)
{
    const TVMTPointValue values[4] = {TablePoint(vmtv_Input, aInputValue), TablePoint(vmtv_Output, aOutputValue),
                                      TablePoint(vmtv_UserInput, aUserInputValue),
                                      TablePoint(vmtv_UserOutput, aUserOutputValue)};
    return InsertPoint(aIndex, Count() + 1, values, true, aStatus);
}

bool TVMTableItems_V3::UpdateItem(int32_t aIndex, int32_t aNoIndex, int32_t aItemNumber, double aInputValue,
                                  const QString &aInputValueUnitStr, uint8_t aInputValueUnitCode,
                                  double aOutputValue, const QString &aOutputValueUnitStr,
                                  uint8_t aOutputValueUnitCode, const QString &aStatus)
{
    // Only device values are supplied, so the user values already in the row survive the update.
    const TVMTPointValue values[2] = {VMTPoint(aInputValue, aInputValueUnitStr, aInputValueUnitCode),
                                      VMTPoint(aOutputValue, aOutputValueUnitStr, aOutputValueUnitCode)};
    return UpdatePoint(aIndex, aNoIndex, aItemNumber, values, false, aStatus);
}

bool TVMTableItems_V3::UpdateItem(int32_t aIndex, int32_t aItemNumber, double aInputValue,
                                  uint8_t aInputValueUnitCode, double aOutputValue, uint8_t aOutputValueUnitCode,
                                  const QString &aStatus)
{
    return UpdateItem(aIndex, -2, aItemNumber, aInputValue, QString(), aInputValueUnitCode, aOutputValue, QString(),
                      aOutputValueUnitCode, aStatus);
}

bool TVMTableItems_V3::UpdateItem(int32_t aIndex, int32_t aItemNumber, double aInputValue,
                                  const QString &aInputValueUnitStr, double aOutputValue,
                                  const QString &aOutputValueUnitStr, const QString &aStatus)
{
    return UpdateItem(aIndex, -2, aItemNumber, aInputValue, aInputValueUnitStr, 0, aOutputValue, aOutputValueUnitStr,
                      0, aStatus);
}

bool TVMTableItems_V3::UpdateItem(int32_t aIndex, int32_t aItemNumber, double aInputValue,
                                  const QString &aInputValueUnitStr, uint8_t aInputValueUnitCode,
                                  double aOutputValue, const QString &aOutputValueUnitStr,
                                  uint8_t aOutputValueUnitCode, const QString &aStatus)
{
    return UpdateItem(aIndex, -2, aItemNumber, aInputValue, aInputValueUnitStr, aInputValueUnitCode, aOutputValue,
                      aOutputValueUnitStr, aOutputValueUnitCode, aStatus);
}

bool TVMTableItems_V3::UpdateItem(int32_t aIndex, int32_t aItemNumber, double aInputValue, double aOutputValue,
                                  const QString &aStatus)
{
    // The row is relabelled with the table's stored units; its old value is replaced, not
    // converted.
    const TVMTPointValue values[2] = {TablePoint(vmtv_Input, aInputValue), TablePoint(vmtv_Output, aOutputValue)};
    return UpdatePoint(aIndex, -2, aItemNumber, values, false, aStatus);
}

bool TVMTableItems_V3::UpdateItemWithUserData(int32_t aIndex, int32_t aNoIndex, int32_t aItemNumber,
                                              const TVMTPointValue &aInput, const TVMTPointValue &aOutput,
                                              const TVMTPointValue &aUserInput, const TVMTPointValue &aUserOutput,
                                              const QString &aStatus)
{
    const TVMTPointValue values[4] = {aInput, aOutput, aUserInput, aUserOutput};
    return UpdatePoint(aIndex, aNoIndex, aItemNumber, values, true, aStatus);
}

bool TVMTableItems_V3::UpdateItemWithUserData(int32_t aIndex, int32_t aItemNumber, double aInputValue,
                                              double aOutputValue, double aUserInputValue, double aUserOutputValue,
                                              const QString &aStatus)
{
    const TVMTPointValue values[4] = {TablePoint(vmtv_Input, aInputValue), TablePoint(vmtv_Output, aOutputValue),
                                      TablePoint(vmtv_UserInput, aUserInputValue),
                                      TablePoint(vmtv_UserOutput, aUserOutputValue)};
    // Passing true makes FillRow overwrite all four kinds, user values included.
    return UpdatePoint(aIndex, -2, aItemNumber, values, true, aStatus);
}

void TVMTableItems_V3::DelAllNotDownloadedItem()
{
    WithinUpdate(*this, [&] {
        // Walks from the end because a deletion shifts the rows behind it. Going forward, the row
        // that moves into the gap would be skipped.
        for (int32_t i = Count() - 1; i >= 0; --i)
            if (!GetItem(i)->GetItemDownloaded())
                Delete(i); // refused at the minimum size; the walk goes on
    });
}

// ---------------------------------------------------------------- copies

void TVMTableItems_V3::Copy(TVMTableItems_V3 *Source)
{
    // Copying from null or from itself is a no-op, and FModified keeps its value in both cases.
    if (!Source || Source == this)
        return;
    bool differed = false;
    WithinUpdate(*this, [&] {
        // The size may end up larger than the source's when the minimum size forbids shrinking
        // further, which is why the loop below allows for rows without a source.
        if (Count() != Source->Count())
            SetTableSize(Source->Count());
        for (int32_t i = 0; i < Count(); ++i) {
            TVMTableItem_V3 *row = GetItem(i);
            if (TVMTableItem_V3 *source = Source->GetItem(i)) {
                // The copy stands on the left of the or on purpose: were differed tested first,
                // the short circuit would skip copying every row after the first difference.
                differed = row->CopyValuesFrom(*source) || differed;
                row->SetValueOkSaved();
            } else {
                row->ClearItemValue(); // kept by the minimum size, with nothing to copy
                differed = true;
            }
        }
        SetTableAllItemsValueOkSaved();
        // Accepting as saved marks every row valid; the rows without a source stay empty.
        for (int32_t i = Source->Count(); i < Count(); ++i)
            GetItem(i)->ClearItemValue();
        for (int k = 0; k < VMTValueKindCount; ++k) {
            const TVMTValueKind kind = TVMTValueKind(k);
            // Reading through the source's accessors picks up the unit of its first row, not just
            // its stored one.
            const QString str = Source->UnitStr(kind);
            const uint8_t code = Source->UnitCode(kind);
            // The short circuit is harmless here, since FDims is overwritten on the next line
            // whether or not the units were compared.
            differed = differed || UnitStr(kind) != str || UnitCode(kind) != code;
            FDims[k] = TVMTDim{str, code};
        }
        FDuplicatesRange = Source->FDuplicatesRange;
    });
    // Set after the update has finished, so it replaces anything the steps above did to the flag.
    // If one of them throws, this line is not reached.
    FModified = differed;
}

void TVMTableItems_V3::CopyAllUserDataToDevData()
{
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < Count(); ++i)
            GetItem(i)->CopyUserDataToDevData();
    });
}

// Gives the user side the device units first and then copies the rows. The copy has to follow the
// unit change, because SetUnitCode may convert the old user values on the way.
void TVMTableItems_V3::CopyAllDevDataToUserData()
{
    try {
        WithinUpdate(*this, [&] {
            SetUnitStr(vmtv_UserInput, UnitStr(vmtv_Input));
            SetUnitCode(vmtv_UserInput, UnitCode(vmtv_Input));
            SetUnitStr(vmtv_UserOutput, UnitStr(vmtv_Output));
            SetUnitCode(vmtv_UserOutput, UnitCode(vmtv_Output));
            for (int32_t i = 0; i < Count(); ++i)
                GetItem(i)->CopyDevDataToUserData();
        });
    } catch (...) {
        // The user values no longer stem from a completed calculation, so the flag is dropped,
        // also when the copy stops halfway with an exception.
        FUserValuesCalculatedEndOk = false;
        throw;
    }
    FUserValuesCalculatedEndOk = false;
}

void TVMTableItems_V3::ClearAllItemStatusStr()
{
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < Count(); ++i)
            GetItem(i)->SetStatus(QString());
    });
}

// ---------------------------------------------------------------- calculations

bool TVMTableItems_V3::RowChosen(TVMTableItem_V3 *Row, TVMTConvMode aConvMode) const
{
    switch (aConvMode) {
    case tVMTConvMode_OnlyValidItems:
        return Row->GetValueOkValid();
    case tVMTConvMode_OnlySelectedItems:
        return Row->Selected();
    case tVMTConvMode_OnlyCheckedItems:
        return Row->Checked();
    default:
        return true;
    }
}

// Converts one value of a row from one kind to another, using the units the row itself holds for
// both. The event gets the first try and the converter is the fallback.
bool TVMTableItems_V3::ConvertRowValue(TVMTableItem_V3 *Row, TVMTValueKind From, TVMTValueKind To,
                                       const TVMTItemValueConvertEvent &Event)
{
    double result = 0;
    // Starts as false, so an event that does not set it counts as not handled and the converter
    // takes over.
    bool ok = false;
    if (Event)
        Event(this, Row, Row->Value(From), Row->UnitCode(From), Row->UnitCode(To), result, ok);
    if (!ok && FMyValueConverter)
        ok = FMyValueConverter->ConvertValueByUnitCode(Row->Value(From), Row->UnitCode(From), Row->UnitCode(To),
                                                       result);
    if (ok) {
        WithinUpdate(*Row, [&] {
            Row->SetValue(To, result);
            Row->SetValueValid(To, true);
            Row->SetStatus(QString());
        });
    } else {
        // The target value is not written on failure, so the old number remains and the row is
        // marked wrong instead.
        Row->SetItemValueWrong();
        Row->SetStatus(VMTConvertingErrorStatus);
    }
    return ok;
}

// Common engine for both directions: it converts input and output of each chosen row and reports
// one result for the run. aToDevice picks the source kinds, the target kinds and the matching pair
// of events.
bool TVMTableItems_V3::CalcValues(bool aAbortConvertingAtError, TVMTConvMode aConvMode, bool aToDevice)
{
    // Slots 0 and 1 serve input and output towards the device values, 2 and 3 towards the user
    // values. The events are held as local copies for the run.
    const TVMTItemValueConvertEvent inputEvent = FOnConvert[aToDevice ? 0 : 2];
    const TVMTItemValueConvertEvent outputEvent = FOnConvert[aToDevice ? 1 : 3];
    // Without a converter both events are needed, since one alone would leave half of each row
    // with no means of conversion.
    if (!FMyValueConverter && !(inputEvent && outputEvent))
        return false;
    const TVMTValueKind fromIn = aToDevice ? vmtv_UserInput : vmtv_Input;
    const TVMTValueKind fromOut = aToDevice ? vmtv_UserOutput : vmtv_Output;
    const TVMTValueKind toIn = aToDevice ? vmtv_Input : vmtv_UserInput;
    const TVMTValueKind toOut = aToDevice ? vmtv_Output : vmtv_UserOutput;
    // Stays false when no row matches the mode, so an empty table or an empty selection returns
    // false rather than a hollow success.
    bool anyChosen = false;
    bool allOk = true;
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < Count(); ++i) {
            TVMTableItem_V3 *row = GetItem(i);
            if (!RowChosen(row, aConvMode))
                continue;
            anyChosen = true;
            const bool inputOk = ConvertRowValue(row, fromIn, toIn, inputEvent);
            // An abort skips this row's output and all later rows, but rows already converted keep
            // their new values. The return leaves only the lambda, so the result must be recorded
            // first.
            if (!inputOk && aAbortConvertingAtError) {
                allOk = false;
                return;
            }
            const bool outputOk = ConvertRowValue(row, fromOut, toOut, outputEvent);
            // Accumulated over the rows: if the second of three fails and the run goes on, the
            // third is still converted but the result stays false. It comes before the abort test
            // so that an output failure is recorded as well.
            allOk = allOk && inputOk && outputOk;
            if (!outputOk && aAbortConvertingAtError)
                return;
        }
    });
    // Any failed row fails the whole calculation, not only a failing last row.
    return anyChosen && allOk;
}

// Leaves FUserValuesCalculatedEndOk alone, as that flag describes only the opposite direction.
bool TVMTableItems_V3::CalcDevValuesByUserValues(bool aAbortConvertingAtError, TVMTConvMode aConvMode)
{
    return CalcValues(aAbortConvertingAtError, aConvMode, true);
}

bool TVMTableItems_V3::CalcUserValuesByDevValues(bool aAbortConvertingAtError, TVMTConvMode aConvMode)
{
    // CalcValues makes the same test, but it is needed here too: a run that cannot start must not
    // overwrite the flag from the last calculation.
    if (!FMyValueConverter && !(FOnConvert[2] && FOnConvert[3]))
        return false;
    // The flag becomes true only if at least one row was chosen and each chosen row converted both
    // values.
    FUserValuesCalculatedEndOk = CalcValues(aAbortConvertingAtError, aConvMode, false);
    return FUserValuesCalculatedEndOk;
}
