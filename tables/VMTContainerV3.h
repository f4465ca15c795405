#pragma once

#include "BaseTableHolder.h"
#include "CompPHSettings.h"
#include "HARTValueConverter.h"
#include "ParamHolderMultiParamToComponent.h"
#include "ParamItemBinding.h"
#include "ParameterHolderV3.h"
#include "TableUnitParamBindings.h"

#include <QPointer>
#include <array>
#include <memory>
#include <pugixml.hpp>

class QIODevice;

class TVMTableItem_V3;

// The four values of a linearisation row, in this order everywhere.
enum TVMTValueKind : uint8_t { vmtv_Input = 0, vmtv_Output = 1, vmtv_UserInput = 2, vmtv_UserOutput = 3 };
inline constexpr int VMTValueKindCount = 4;

// Which rows a user/device calculation touches.
enum TVMTConvMode : uint8_t {
    tVMTConvMode_AllItems,
    tVMTConvMode_OnlyValidItems,
    tVMTConvMode_OnlySelectedItems,
    tVMTConvMode_OnlyCheckedItems,
};

// Converts one value of a row; aConvertedSuccessfull starts false.
using TVMTItemValueConvertEvent =
    std::function<void(QObject *Sender, TVMTableItem_V3 *aConvItem, double aOldValue, uint16_t aOldValueUnitCode,
                       uint16_t aNewUnitCode, double &aNewConvertedValue, bool &aConvertedSuccessfull)>;

// One value of a row with its saved copy (the copy carries no valid flag).
struct TVMTValueSlot
{
    double Value = 0;
    bool Valid = false;
    QString UnitStr;
    uint8_t UnitCode = 0;
    double SavedValue = 0;
    QString SavedUnitStr;
    uint8_t SavedUnitCode = 0;
};

// One point of a linearisation table: the device pair (input, output) as the
// device stores it, the user pair in units the user chose, each value with unit
// text and HART unit code, and a saved copy of all four against which the row
// shows what changed. Without user mode the device pair decides validity and
// change; with it the user pair decides validity and both decide change.
class TVMTableItem_V3 : public TBaseTableItem
{
    Q_OBJECT
public:
    TVMTableItem_V3();

    // Into another row: every value field directly, then the base row copy.
    void AssignTo(TPersistent *Dest) override;
    // In one bracket the four valid flags, then the row's own flag.
    void SetValueOkValid(bool Value) override;
    bool GetValueOkValid() const override;
    void ValidChanged() override;
    // The base clear, then the four values 0 and not valid (units and copies stay).
    void ClearItemValue() override;
    bool GetValueChangedState() const override;
    bool RefreshValueValidState() override;
    // The four values and units from the saved copies; true.
    bool SetValueToSaved() override;
    // The saved copies take the current values and units; the row becomes valid.
    bool SetValueOkSaved() override;

    // ---- by kind
    double Value(TVMTValueKind K) const { return FValues[K].Value; }
    // A differing value (NaN always differs) is stored and marked present.
    void SetValue(TVMTValueKind K, double Value);
    bool ValueValid(TVMTValueKind K) const { return FValues[K].Valid; }
    void SetValueValid(TVMTValueKind K, bool Value) { SetRowValueValid(FValues[K].Valid, Value); }
    QString UnitStr(TVMTValueKind K) const { return FValues[K].UnitStr; }
    // Refused while unit texts follow the codes.
    void SetUnitStr(TVMTValueKind K, const QString &Value) { SetRowUnitStr(FValues[K].UnitStr, Value); }
    uint8_t UnitCode(TVMTValueKind K) const { return FValues[K].UnitCode; }
    void SetUnitCode(TVMTValueKind K, uint8_t Value) { SetRowUnitCode(FValues[K].UnitCode, FValues[K].UnitStr, Value); }
    // In one bracket the text, then the code.
    void SetValueUnit(TVMTValueKind K, const QString &UnitStr, uint8_t UnitCode);
    double SavedValue(TVMTValueKind K) const { return FValues[K].SavedValue; }
    void SetSavedValue(TVMTValueKind K, double Value) { SetRowValue(FValues[K].SavedValue, Value, nullptr); }
    QString SavedUnitStr(TVMTValueKind K) const { return FValues[K].SavedUnitStr; }
    void SetSavedUnitStr(TVMTValueKind K, const QString &Value) { SetRowUnitStr(FValues[K].SavedUnitStr, Value); }
    uint8_t SavedUnitCode(TVMTValueKind K) const { return FValues[K].SavedUnitCode; }
    void SetSavedUnitCode(TVMTValueKind K, uint8_t Value)
    {
        SetRowUnitCode(FValues[K].SavedUnitCode, FValues[K].SavedUnitStr, Value);
    }
    void SetSavedValueUnit(TVMTValueKind K, const QString &UnitStr, uint8_t UnitCode);
    const TVMTValueSlot &Slot(TVMTValueKind K) const { return FValues[K]; }

    // ---- named forms
    double InputValue() const { return Value(vmtv_Input); }
    void SetInputValue(double v) { SetValue(vmtv_Input, v); }
    bool InputValueValid() const { return ValueValid(vmtv_Input); }
    void SetInputValueValid(bool v) { SetValueValid(vmtv_Input, v); }
    QString InputUnitStr() const { return UnitStr(vmtv_Input); }
    void SetInputUnitStr(const QString &v) { SetUnitStr(vmtv_Input, v); }
    uint8_t InputUnitCode() const { return UnitCode(vmtv_Input); }
    void SetInputUnitCode(uint8_t v) { SetUnitCode(vmtv_Input, v); }
    void SetInputValueUnit(const QString &s, uint8_t c) { SetValueUnit(vmtv_Input, s, c); }
    double OutputValue() const { return Value(vmtv_Output); }
    void SetOutputValue(double v) { SetValue(vmtv_Output, v); }
    bool OutputValueValid() const { return ValueValid(vmtv_Output); }
    void SetOutputValueValid(bool v) { SetValueValid(vmtv_Output, v); }
    QString OutputUnitStr() const { return UnitStr(vmtv_Output); }
    void SetOutputUnitStr(const QString &v) { SetUnitStr(vmtv_Output, v); }
    uint8_t OutputUnitCode() const { return UnitCode(vmtv_Output); }
    void SetOutputUnitCode(uint8_t v) { SetUnitCode(vmtv_Output, v); }
    void SetOutputValueUnit(const QString &s, uint8_t c) { SetValueUnit(vmtv_Output, s, c); }
    double UserInputValue() const { return Value(vmtv_UserInput); }
    void SetUserInputValue(double v) { SetValue(vmtv_UserInput, v); }
    bool UserInputValueValid() const { return ValueValid(vmtv_UserInput); }
    void SetUserInputValueValid(bool v) { SetValueValid(vmtv_UserInput, v); }
    QString UserInputUnitStr() const { return UnitStr(vmtv_UserInput); }
    void SetUserInputUnitStr(const QString &v) { SetUnitStr(vmtv_UserInput, v); }
    uint8_t UserInputUnitCode() const { return UnitCode(vmtv_UserInput); }
    void SetUserInputUnitCode(uint8_t v) { SetUnitCode(vmtv_UserInput, v); }
    void SetUserInputValueUnit(const QString &s, uint8_t c) { SetValueUnit(vmtv_UserInput, s, c); }
    double UserOutputValue() const { return Value(vmtv_UserOutput); }
    void SetUserOutputValue(double v) { SetValue(vmtv_UserOutput, v); }
    bool UserOutputValueValid() const { return ValueValid(vmtv_UserOutput); }
    void SetUserOutputValueValid(bool v) { SetValueValid(vmtv_UserOutput, v); }
    QString UserOutputUnitStr() const { return UnitStr(vmtv_UserOutput); }
    void SetUserOutputUnitStr(const QString &v) { SetUnitStr(vmtv_UserOutput, v); }
    uint8_t UserOutputUnitCode() const { return UnitCode(vmtv_UserOutput); }
    void SetUserOutputUnitCode(uint8_t v) { SetUnitCode(vmtv_UserOutput, v); }
    void SetUserOutputValueUnit(const QString &s, uint8_t c) { SetValueUnit(vmtv_UserOutput, s, c); }
    double SavedInputValue() const { return SavedValue(vmtv_Input); }
    void SetSavedInputValue(double v) { SetSavedValue(vmtv_Input, v); }
    double SavedOutputValue() const { return SavedValue(vmtv_Output); }
    void SetSavedOutputValue(double v) { SetSavedValue(vmtv_Output, v); }
    double UserSavedInputValue() const { return SavedValue(vmtv_UserInput); }
    void SetUserSavedInputValue(double v) { SetSavedValue(vmtv_UserInput, v); }
    double UserSavedOutputValue() const { return SavedValue(vmtv_UserOutput); }
    void SetUserSavedOutputValue(double v) { SetSavedValue(vmtv_UserOutput, v); }
    void SetSavedInputValueUnit(const QString &s, uint8_t c) { SetSavedValueUnit(vmtv_Input, s, c); }
    void SetSavedOutputValueUnit(const QString &s, uint8_t c) { SetSavedValueUnit(vmtv_Output, s, c); }
    void SetUserSavedInputValueUnit(const QString &s, uint8_t c) { SetSavedValueUnit(vmtv_UserInput, s, c); }
    void SetUserSavedOutputValueUnit(const QString &s, uint8_t c) { SetSavedValueUnit(vmtv_UserOutput, s, c); }

    bool UserValueModeUsedOn() const { return FUserValueModeUsedOn; }
    // Set by the table.
    void SetUserValueModeUsedOn(bool Value);
    // In one bracket each device value and unit := the user one (and the mirror).
    void CopyUserDataToDevData();
    void CopyDevDataToUserData();
    // Copies values, texts and codes of Source directly; answers whether any differed.
    bool CopyValuesFrom(const TVMTableItem_V3 &Source);

protected:
    void InitValues() override;
    // Switching on with a unit-code table: every non-zero code gives its text.
    void AutoUnitModeChanging(bool NewValue) override;

private:
    void CopyPair(TVMTValueKind From, TVMTValueKind To);
    bool DevicePairDiffers() const;
    bool UserPairDiffers() const;

    std::array<TVMTValueSlot, VMTValueKindCount> FValues;
    bool FUserValueModeUsedOn = false;
};

using TVMTPointValue = TTablePointValue;

// The second-generation linearisation table: rows of TVMTableItem_V3, table-level
// units of the four values, conversion when a unit code changes, user/device
// calculations, the pair relation of the generic check (strictly increasing device
// inputs and outputs), and the binding of its units and enabled state to a V3
// parameter holder. Every bulk operation runs in one bracket. Main thread only.
class TVMTableItems_V3 : public TBaseTableItems
{
    Q_OBJECT
public:
    explicit TVMTableItems_V3(QObject *AOwner = nullptr);
    // Releases the bindings and the settings link, then the base destruction.
    ~TVMTableItems_V3() override;

    // From another linearisation table: user mode, units, duplicate range, the
    // enabled/used settings (when both tables have such an object) and the
    // conversion switches; then the base copy.
    void Assign(TPersistent *Source) override;
    // Refused while an enabled/used mode drives the state.
    void SetEnabled(bool Value) override;
    bool InitNewItem(TBaseTableItem *Item) override;
    // 0 when a row is absent; 7 when the next device input is not greater; else 11
    // when the next device output is not greater; else 0.
    int32_t GetItemsRelation(TBaseTableItem *Item, TBaseTableItem *NextItem) override;
    bool ItemsDiffer(TBaseTableItem *ItemA, TBaseTableItem *ItemB) const override;
    bool GetTableItemsValidState() const override;
    bool GetTableItemsChangedState() const override;
    // Also false unless both are linearisation tables with equal device units.
    bool TablesCompareIsOk(TBaseTableItems *ATableItems, TBaseTableItems *BTableItems) const override;
    using TBaseTableItems::TablesCompareIsOk;

    // ---- typed rows
    TVMTableItem_V3 *GetItem(int32_t Index) const { return static_cast<TVMTableItem_V3 *>(TBaseTableItems::GetItem(Index)); }
    void SetItem(int32_t Index, TVMTableItem_V3 *Value) { TBaseTableItems::SetItem(Index, Value); }
    TVMTableItem_V3 *Add() { return static_cast<TVMTableItem_V3 *>(TBaseTableItems::Add()); }
    TVMTableItem_V3 *Insert(int32_t Index) { return static_cast<TVMTableItem_V3 *>(TBaseTableItems::Insert(Index)); }
    TVMTableItem_V3 *FoundItem(int32_t ItemNoIndex) const
    {
        return static_cast<TVMTableItem_V3 *>(TBaseTableItems::FoundItem(ItemNoIndex));
    }
    TVMTableItem_V3 *FirstItem() const { return GetItem(0); }
    TVMTableItem_V3 *LastItem() const { return GetItem(Count() - 1); }
    bool MoveItem(TVMTableItem_V3 *WhichItem, int32_t NewItemPoz) { return MoveGivenItem(WhichItem, NewItemPoz); }

    // ---- table-level units (getters refresh from the first row when there is one)
    QString UnitStr(TVMTValueKind K) const;
    uint8_t UnitCode(TVMTValueKind K) const;
    // Ignored while automatic unit texts are on; else every row takes the text.
    void SetUnitStr(TVMTValueKind K, const QString &Value);
    // Every row takes the code (its value converted when conversion of K is on).
    void SetUnitCode(TVMTValueKind K, uint8_t Value);
    void SetValueUnit(TVMTValueKind K, const QString &UnitStr, uint8_t UnitCode);
    // The unit change that converts the rows whatever the switches say (with a converter).
    void SetValueUnitToAndConvertValuesByUnitCode(TVMTValueKind K, const QString &UnitStr, uint8_t UnitCode);
    // Saved units have no table-level field: set on every row; read from the first
    // row, or the table-level current unit of an empty table.
    QString SavedUnitStr(TVMTValueKind K) const;
    uint8_t SavedUnitCode(TVMTValueKind K) const;
    void SetSavedUnitStr(TVMTValueKind K, const QString &Value);
    void SetSavedUnitCode(TVMTValueKind K, uint8_t Value);

    QString InputValueUnitStr() const { return UnitStr(vmtv_Input); }
    void SetInputValueUnitStr(const QString &v) { SetUnitStr(vmtv_Input, v); }
    uint8_t InputValueUnitCode() const { return UnitCode(vmtv_Input); }
    void SetInputValueUnitCode(uint8_t v) { SetUnitCode(vmtv_Input, v); }
    QString OutputValueUnitStr() const { return UnitStr(vmtv_Output); }
    void SetOutputValueUnitStr(const QString &v) { SetUnitStr(vmtv_Output, v); }
    uint8_t OutputValueUnitCode() const { return UnitCode(vmtv_Output); }
    void SetOutputValueUnitCode(uint8_t v) { SetUnitCode(vmtv_Output, v); }
    QString UserInputValueUnitStr() const { return UnitStr(vmtv_UserInput); }
    void SetUserInputValueUnitStr(const QString &v) { SetUnitStr(vmtv_UserInput, v); }
    uint8_t UserInputValueUnitCode() const { return UnitCode(vmtv_UserInput); }
    void SetUserInputValueUnitCode(uint8_t v) { SetUnitCode(vmtv_UserInput, v); }
    QString UserOutputValueUnitStr() const { return UnitStr(vmtv_UserOutput); }
    void SetUserOutputValueUnitStr(const QString &v) { SetUnitStr(vmtv_UserOutput, v); }
    uint8_t UserOutputValueUnitCode() const { return UnitCode(vmtv_UserOutput); }
    void SetUserOutputValueUnitCode(uint8_t v) { SetUnitCode(vmtv_UserOutput, v); }
    void SetInputValueUnit(const QString &s, uint8_t c) { SetValueUnit(vmtv_Input, s, c); }
    void SetInputValueUnit(const QString &s) { SetUnitStr(vmtv_Input, s); }
    void SetInputValueUnit(uint8_t c) { SetUnitCode(vmtv_Input, c); }
    void SetOutputValueUnit(const QString &s, uint8_t c) { SetValueUnit(vmtv_Output, s, c); }
    void SetOutputValueUnit(const QString &s) { SetUnitStr(vmtv_Output, s); }
    void SetOutputValueUnit(uint8_t c) { SetUnitCode(vmtv_Output, c); }
    void SetUserInputValueUnit(const QString &s, uint8_t c) { SetValueUnit(vmtv_UserInput, s, c); }
    void SetUserInputValueUnit(const QString &s) { SetUnitStr(vmtv_UserInput, s); }
    void SetUserInputValueUnit(uint8_t c) { SetUnitCode(vmtv_UserInput, c); }
    void SetUserOutputValueUnit(const QString &s, uint8_t c) { SetValueUnit(vmtv_UserOutput, s, c); }
    void SetUserOutputValueUnit(const QString &s) { SetUnitStr(vmtv_UserOutput, s); }
    void SetUserOutputValueUnit(uint8_t c) { SetUnitCode(vmtv_UserOutput, c); }
    void SetInputAndOutputValueUnit(const QString &InStr, uint8_t InCode, const QString &OutStr, uint8_t OutCode);
    void SetInputAndOutputValueUnit(const QString &InStr, const QString &OutStr);
    void SetInputAndOutputValueUnit(uint8_t InCode, uint8_t OutCode);
    void SetUserInputAndOutputValueUnit(const QString &InStr, uint8_t InCode, const QString &OutStr, uint8_t OutCode);
    void SetUserInputAndOutputValueUnit(const QString &InStr, const QString &OutStr);
    void SetUserInputAndOutputValueUnit(uint8_t InCode, uint8_t OutCode);
    void SetInputValueUnitToAndConvertValuesByUnitCode(const QString &s, uint8_t c)
    {
        SetValueUnitToAndConvertValuesByUnitCode(vmtv_Input, s, c);
    }
    void SetOutputValueUnitToAndConvertValuesByUnitCode(const QString &s, uint8_t c)
    {
        SetValueUnitToAndConvertValuesByUnitCode(vmtv_Output, s, c);
    }
    void SetUserInputValueUnitToAndConvertValuesByUnitCode(const QString &s, uint8_t c)
    {
        SetValueUnitToAndConvertValuesByUnitCode(vmtv_UserInput, s, c);
    }
    void SetUserOutputValueUnitToAndConvertValuesByUnitCode(const QString &s, uint8_t c)
    {
        SetValueUnitToAndConvertValuesByUnitCode(vmtv_UserOutput, s, c);
    }

    // ---- rows. Add: duplicate rule (not dupAccept: a device input within
    // DuplicatesRange of a row's, or unordered with it, gives null) and the maximum
    // size; the row is numbered, filled, valid and accepted as saved. Insert: the
    // plain insertion, no duplicate rule or size limit. Overloads without a number
    // use the row count + 1 taken before; those without units use the stored
    // table-level device (and user) units.
    TVMTableItem_V3 *AddNewItem(int32_t aNoIndex, int32_t aItemNumber, double aInputValue,
                                const QString &aInputValueUnitStr, uint8_t aInputValueUnitCode, double aOutputValue,
                                const QString &aOutputValueUnitStr, uint8_t aOutputValueUnitCode,
                                const QString &aStatus);
    TVMTableItem_V3 *AddNewItem(int32_t aItemNumber, double aInputValue, uint8_t aInputValueUnitCode,
                                double aOutputValue, uint8_t aOutputValueUnitCode, const QString &aStatus);
    TVMTableItem_V3 *AddNewItem(int32_t aItemNumber, double aInputValue, const QString &aInputValueUnitStr,
                                double aOutputValue, const QString &aOutputValueUnitStr, const QString &aStatus);
    TVMTableItem_V3 *AddNewItem(int32_t aItemNumber, double aInputValue, const QString &aInputValueUnitStr,
                                uint8_t aInputValueUnitCode, double aOutputValue, const QString &aOutputValueUnitStr,
                                uint8_t aOutputValueUnitCode, const QString &aStatus);
    TVMTableItem_V3 *AddNewItem(double aInputValue, double aOutputValue, const QString &aStatus);
    TVMTableItem_V3 *AddNewItemWithUserData(int32_t aNoIndex, int32_t aItemNumber, const TVMTPointValue &aInput,
                                            const TVMTPointValue &aOutput, const TVMTPointValue &aUserInput,
                                            const TVMTPointValue &aUserOutput, const QString &aStatus);
    TVMTableItem_V3 *AddNewItemWithUserData(double aInputValue, double aOutputValue, double aUserInputValue,
                                            double aUserOutputValue, const QString &aStatus);
    TVMTableItem_V3 *InsertNewItem(int32_t aIndex, int32_t aNoIndex, int32_t aItemNumber, double aInputValue,
                                   const QString &aInputValueUnitStr, uint8_t aInputValueUnitCode,
                                   double aOutputValue, const QString &aOutputValueUnitStr,
                                   uint8_t aOutputValueUnitCode, const QString &aStatus);
    TVMTableItem_V3 *InsertNewItem(int32_t aIndex, int32_t aItemNumber, double aInputValue,
                                   uint8_t aInputValueUnitCode, double aOutputValue, uint8_t aOutputValueUnitCode,
                                   const QString &aStatus);
    TVMTableItem_V3 *InsertNewItem(int32_t aIndex, int32_t aItemNumber, double aInputValue,
                                   const QString &aInputValueUnitStr, double aOutputValue,
                                   const QString &aOutputValueUnitStr, const QString &aStatus);
    TVMTableItem_V3 *InsertNewItem(int32_t aIndex, int32_t aItemNumber, double aInputValue,
                                   const QString &aInputValueUnitStr, uint8_t aInputValueUnitCode,
                                   double aOutputValue, const QString &aOutputValueUnitStr,
                                   uint8_t aOutputValueUnitCode, const QString &aStatus);
    TVMTableItem_V3 *InsertNewItem(int32_t aIndex, double aInputValue, double aOutputValue, const QString &aStatus);
    TVMTableItem_V3 *InsertNewItemWithUserData(int32_t aIndex, int32_t aNoIndex, int32_t aItemNumber,
                                               const TVMTPointValue &aInput, const TVMTPointValue &aOutput,
                                               const TVMTPointValue &aUserInput, const TVMTPointValue &aUserOutput,
                                               const QString &aStatus);
    TVMTableItem_V3 *InsertNewItemWithUserData(int32_t aIndex, double aInputValue, double aOutputValue,
                                               double aUserInputValue, double aUserOutputValue,
                                               const QString &aStatus);
    // False without a row at aIndex. Sets number (refused below -1), values,
    // status and validity (the saved copy stays), then moves the row to position
    // aItemNumber when that is a valid other position.
    bool UpdateItem(int32_t aIndex, int32_t aNoIndex, int32_t aItemNumber, double aInputValue,
                    const QString &aInputValueUnitStr, uint8_t aInputValueUnitCode, double aOutputValue,
                    const QString &aOutputValueUnitStr, uint8_t aOutputValueUnitCode, const QString &aStatus);
    bool UpdateItem(int32_t aIndex, int32_t aItemNumber, double aInputValue, uint8_t aInputValueUnitCode,
                    double aOutputValue, uint8_t aOutputValueUnitCode, const QString &aStatus);
    bool UpdateItem(int32_t aIndex, int32_t aItemNumber, double aInputValue, const QString &aInputValueUnitStr,
                    double aOutputValue, const QString &aOutputValueUnitStr, const QString &aStatus);
    bool UpdateItem(int32_t aIndex, int32_t aItemNumber, double aInputValue, const QString &aInputValueUnitStr,
                    uint8_t aInputValueUnitCode, double aOutputValue, const QString &aOutputValueUnitStr,
                    uint8_t aOutputValueUnitCode, const QString &aStatus);
    bool UpdateItem(int32_t aIndex, int32_t aItemNumber, double aInputValue, double aOutputValue,
                    const QString &aStatus);
    bool UpdateItemWithUserData(int32_t aIndex, int32_t aNoIndex, int32_t aItemNumber, const TVMTPointValue &aInput,
                                const TVMTPointValue &aOutput, const TVMTPointValue &aUserInput,
                                const TVMTPointValue &aUserOutput, const QString &aStatus);
    bool UpdateItemWithUserData(int32_t aIndex, int32_t aItemNumber, double aInputValue, double aOutputValue,
                                double aUserInputValue, double aUserOutputValue, const QString &aStatus);

    // Makes this table equal to Source and accepts it as saved; Modified tells
    // whether anything differed. Rows a minimum size keeps beyond Source's count
    // are cleared and count as a difference.
    void Copy(TVMTableItems_V3 *Source);
    // Deletes the rows not downloaded (the minimum size keeps some).
    void DelAllNotDownloadedItem();
    void CopyAllUserDataToDevData();
    // The user units take the device units, every row copies; the user values
    // then count as not calculated.
    void CopyAllDevDataToUserData();
    // The device pair of the chosen rows from the user pair (events first, then the
    // converter). False unless a converter or both events are set, when no row is
    // chosen, when the walk aborts, or when any chosen row failed; failed rows are
    // marked wrong with the status "Error @ Value Converting...".
    bool CalcDevValuesByUserValues(bool aAbortConvertingAtError, TVMTConvMode aConvMode);
    // The mirror image; its result is also UserValuesCalculatedEndOk.
    bool CalcUserValuesByDevValues(bool aAbortConvertingAtError, TVMTConvMode aConvMode);
    void ClearAllItemStatusStr();

    // ---- reading files: a scratch table first, the rows replaced only at the end
    // An empty table with what reading depends on: sizes, duplicate rule and range,
    // automatic unit texts, unit-code table, converter, conversion switches, user
    // mode and the table-level units.
    std::unique_ptr<TVMTableItems_V3> NewReadScratch() const;
    // In one bracket: every row removed (whatever the minimum size), Source's
    // table-level units and a copy of each of its rows taken, a minimum size
    // refilled with empty rows at the end.
    void ReplaceRowsWith(TVMTableItems_V3 &Source);

    // ---- settings
    bool UserValueModeUsedOn() const { return FUserValueModeUsedOn; }
    // Every row takes the flag, in one bracket.
    void SetUserValueModeUsedOn(bool Value);
    double DuplicatesRange() const { return FDuplicatesRange; }
    void SetDuplicatesRange(double Value) { FDuplicatesRange = Value; }
    bool UserValuesCalculatedEndOk() const { return FUserValuesCalculatedEndOk; }
    void SetUserValuesCalculatedEndOk(bool Value) { FUserValuesCalculatedEndOk = Value; }
    THARTValueConverter *ValueConverter() const { return FMyValueConverter.data(); }
    // Not owned; forgotten when freed.
    void SetValueConverter(THARTValueConverter *Value) { FMyValueConverter = Value; }
    bool AutoConvertByUnitCodeEnabled() const { return FAutoConvertByUnitCodeOn; }
    void SetAutoConvertByUnitCodeEnabled(bool Value) { FAutoConvertByUnitCodeOn = Value; }
    // The per-value switches (device values on, user values off at creation).
    bool AutoConvertByUnitCodeEnabledFor(TVMTValueKind K) const { return FValueAutoConvertOn[K]; }
    void SetAutoConvertByUnitCodeEnabledFor(TVMTValueKind K, bool Value) { FValueAutoConvertOn[K] = Value; }

    // ---- parameter binding
    TParameterHolderV3 *ParameterHolder() const { return FUnitParams.Holder(); }
    // Releases the bindings of the old holder; with a new one looks the units and
    // the enabled parameter up and follows the holder's collection.
    void SetParameterHolder(TParameterHolderV3 *Holder) { FUnitParams.SetHolder(Holder); }
    int32_t UnitParamID(TVMTValueKind K) const { return FUnitParams.ParamID(K); }
    void SetUnitParamID(TVMTValueKind K, int32_t Value) { FUnitParams.SetParamID(K, Value); }
    TParamDigitSType UnitParamDigit(TVMTValueKind K) const { return FUnitParams.ParamDigit(K); }
    void SetUnitParamDigit(TVMTValueKind K, TParamDigitSType Value) { FUnitParams.SetParamDigit(K, Value); }
    TBaseParamItem *UnitParamItem(TVMTValueKind K) const { return FUnitParams.Item(K); }
    int32_t InputValueUnitParamID() const { return UnitParamID(vmtv_Input); }
    void SetInputValueUnitParamID(int32_t v) { SetUnitParamID(vmtv_Input, v); }
    TParamDigitSType InputValueUnitParamDigit() const { return UnitParamDigit(vmtv_Input); }
    void SetInputValueUnitParamDigit(TParamDigitSType v) { SetUnitParamDigit(vmtv_Input, v); }
    int32_t OutputValueUnitParamID() const { return UnitParamID(vmtv_Output); }
    void SetOutputValueUnitParamID(int32_t v) { SetUnitParamID(vmtv_Output, v); }
    TParamDigitSType OutputValueUnitParamDigit() const { return UnitParamDigit(vmtv_Output); }
    void SetOutputValueUnitParamDigit(TParamDigitSType v) { SetUnitParamDigit(vmtv_Output, v); }
    int32_t UserInputValueUnitParamID() const { return UnitParamID(vmtv_UserInput); }
    void SetUserInputValueUnitParamID(int32_t v) { SetUnitParamID(vmtv_UserInput, v); }
    TParamDigitSType UserInputValueUnitParamDigit() const { return UnitParamDigit(vmtv_UserInput); }
    void SetUserInputValueUnitParamDigit(TParamDigitSType v) { SetUnitParamDigit(vmtv_UserInput, v); }
    int32_t UserOutputValueUnitParamID() const { return UnitParamID(vmtv_UserOutput); }
    void SetUserOutputValueUnitParamID(int32_t v) { SetUnitParamID(vmtv_UserOutput, v); }
    TParamDigitSType UserOutputValueUnitParamDigit() const { return UnitParamDigit(vmtv_UserOutput); }
    void SetUserOutputValueUnitParamDigit(TParamDigitSType v) { SetUnitParamDigit(vmtv_UserOutput, v); }
    TCompPHSEnabledUsedMode *EnabledUsedModeSettings() const { return FEnabledUsedModeSettings.data(); }
    // Not owned: the link moves to the new settings and the state is evaluated.
    void SetEnabledUsedModeSettings(TCompPHSEnabledUsedMode *Value);
    TBaseParamItem *EnabledUsedModeSettingsParamItem() const { return FEnabledParamBinding.Item(); }

    // ---- conversion events
    const TVMTItemValueConvertEvent &OnConvertUserDataToDevDataInputValue() const { return FOnConvert[0]; }
    void SetOnConvertUserDataToDevDataInputValue(TVMTItemValueConvertEvent v) { FOnConvert[0] = std::move(v); }
    const TVMTItemValueConvertEvent &OnConvertUserDataToDevDataOutputValue() const { return FOnConvert[1]; }
    void SetOnConvertUserDataToDevDataOutputValue(TVMTItemValueConvertEvent v) { FOnConvert[1] = std::move(v); }
    const TVMTItemValueConvertEvent &OnConvertDevDataToUserDataInputValue() const { return FOnConvert[2]; }
    void SetOnConvertDevDataToUserDataInputValue(TVMTItemValueConvertEvent v) { FOnConvert[2] = std::move(v); }
    const TVMTItemValueConvertEvent &OnConvertDevDataToUserDataOutputValue() const { return FOnConvert[3]; }
    void SetOnConvertDevDataToUserDataOutputValue(TVMTItemValueConvertEvent v) { FOnConvert[3] = std::move(v); }

private:
    struct TVMTDim
    {
        QString Str;
        uint8_t Code = 0;
    };

    bool ConversionOn(TVMTValueKind K) const;
    bool IsDuplicateInput(double aInputValue) const;
    TVMTPointValue TablePoint(TVMTValueKind K, double aValue) const;
    // Fills a fresh or existing row in one bracket: number, device pair, user mode,
    // the user pair when given, status, validity; AcceptSaved also takes the values
    // as saved.
    void FillRow(TVMTableItem_V3 *Row, int32_t aNoIndex, const TVMTPointValue *aValues, bool aWithUser,
                 const QString &aStatus, bool AcceptSaved);
    TVMTableItem_V3 *AddPoint(int32_t aNoIndex, const TVMTPointValue *aValues, bool aWithUser,
                              const QString &aStatus);
    TVMTableItem_V3 *InsertPoint(int32_t aIndex, int32_t aNoIndex, const TVMTPointValue *aValues, bool aWithUser,
                                 const QString &aStatus);
    bool UpdatePoint(int32_t aIndex, int32_t aNoIndex, int32_t aItemNumber, const TVMTPointValue *aValues,
                     bool aWithUser, const QString &aStatus);
    // Converts one value of a row (event first, then the converter) and marks it.
    bool ConvertRowValue(TVMTableItem_V3 *Row, TVMTValueKind From, TVMTValueKind To,
                         const TVMTItemValueConvertEvent &Event);
    bool CalcValues(bool aAbortConvertingAtError, TVMTConvMode aConvMode, bool aToDevice);
    bool RowChosen(TVMTableItem_V3 *Row, TVMTConvMode aConvMode) const;
    void ResolveEnabledParam();
    void EvaluateEnabledState();

    mutable std::array<TVMTDim, VMTValueKindCount> FDims; // refreshed by the getters
    bool FUserValueModeUsedOn = false;
    double FDuplicatesRange = 0;
    QPointer<TCompPHSEnabledUsedMode> FEnabledUsedModeSettings; // not owned
    TCompPHSettingsEventLink *FEnabledUsedModeSettingsLink = nullptr; // owned (Qt child)
    TParamItemBinding FEnabledParamBinding;
    // User-to-device input, output; device-to-user input, output.
    std::array<TVMTItemValueConvertEvent, 4> FOnConvert;
    bool FUserValuesCalculatedEndOk = false;
    QPointer<THARTValueConverter> FMyValueConverter; // not owned
    bool FAutoConvertByUnitCodeOn = false;
    std::array<bool, VMTValueKindCount> FValueAutoConvertOn{true, true, false, false};
    bool FTemporaryOnValueAutoConvertByUnitCodeOn = false;
    // The holder and the four unit groups; last, so that it goes first.
    TTableUnitParamBindings FUnitParams;
};

// The component windows, list views, frames, engines and file code hold: owns one
// linearisation table and an enabled/used settings object, and binds the table to
// a V3 parameter holder. Create with NewObject<TVMTableHolder_V3>(owner).
class TVMTableHolder_V3 : public TBaseTableHolder, public IParamHolderMultiParamToComponent
{
    Q_OBJECT
public:
    explicit TVMTableHolder_V3(QObject *AOwner = nullptr);
    // Parameter holder and settings to none, then the table goes.
    ~TVMTableHolder_V3() override;

    // Creates the table, then the own settings object, which the table gets.
    void AfterConstruction() override;
    // From another linearisation holder: its table; other table holders: Enabled.
    void Assign(TPersistent *Source) override;

    TVMTableItems_V3 *VMTable() const { return static_cast<TVMTableItems_V3 *>(FBaseTableItems); }
    // A different table is assigned into the owned one.
    void SetVMTable(TVMTableItems_V3 *Value) { SetBaseTableItems(Value); }
    TVMTableHolder_V3 *SavedVMTHolder() const { return qobject_cast<TVMTableHolder_V3 *>(SavedTableHolder()); }

    TParameterHolderV3 *ParameterHolder() const { return FParameterHolder.data(); }
    TParameterHolderV3 *GetParameterHolder() const override { return ParameterHolder(); }
    // With ParameterHolderUsedOn the table binds to it; forgotten when freed.
    void SetParameterHolder(TParameterHolderV3 *Value) override;
    bool ParameterHolderUsedOn() const { return FUsedParameterHolder; }
    bool GetParameterHolderUsedOn() const override { return FUsedParameterHolder; }
    // On binds the table to the holder at once, off releases the table's bindings.
    void SetParameterHolderUsedOn(bool Value) override;
    TCompPHSEnabledUsedMode *EnabledUsedModeSettings() const { return FEnabledUsedModeSettings.data(); }
    // A given object is copied into the own one (a fresh own one when the holder
    // forgot its own); null makes the holder forget its own. The table then gets
    // the holder's current object.
    void SetEnabledUsedModeSettings(TCompPHSEnabledUsedMode *Value);
    THARTValueConverter *ValueConverterComp() const { return FValueConverter.data(); }
    // Not owned; passed to the table; forgotten when freed.
    void SetValueConverterComp(THARTValueConverter *Value);
    bool UserValueModeUsedOn() const;
    void SetUserValueModeUsedOn(bool Value);
    bool AutoConvertByUnitCodeEnabled() const;
    void SetAutoConvertByUnitCodeEnabled(bool Value);
    // Set by the file reader: the last file read carried user values.
    bool UserValuesLoadedVolt() const { return FUserValuesLoadedVolt; }
    void SetUserValuesLoadedVolt(bool Value) { FUserValuesLoadedVolt = Value; }

    // ---- the "Item" element of the table files (VMTContainerV3Xml.cpp)
    // Appends one "Item" to aVMTXMLRoot: "ID", then the values written with
    // aDecimalSeparator (shortest text that reads back the same number), their
    // units with aShowUnit, the user pair with aShowUserValues, the saved copies
    // with aShowSavedValues (their user part only with aShowUserValues too). False
    // for a missing row or node.
    bool AddVMTItemToXMLNode(const TVMTableItem_V3 *aVMTItem, pugi::xml_node aVMTXMLRoot, bool aShowUnit,
                             bool aShowSavedValues, bool aShowUserValues,
                             QChar aDecimalSeparator = QLatin1Char('.')) const;
    // Reads an "Item" into aVMTItem: false for a missing row or node, another name,
    // or an "ID" that is not an integer. Values read with any of aDecimalSeparators
    // (not finite: 0), texts and codes as present (a bad code: 0); every value the
    // element lacks is 0. The row becomes valid and keeps its automatic unit flag.
    bool GetVMTItemFromXMLNode(const pugi::xml_node &aVMTXMLItem, TVMTableItem_V3 *aVMTItem,
                               const QString &aDecimalSeparators = QStringLiteral(".,")) const;

    // ---- the table element in another document, with '.' decimals
    // Writes the table's units and one "Item" per row (only valid rows with
    // aOnlyValidOkItem) as attributes and children of aXmlRootItem; false, writing
    // nothing, for no node or no row to write.
    bool GetValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aOnlyValidOkItem, bool aAddSavedValues,
                            bool aAddUserValues);
    // Replaces the table with the element's rows; false when "Record_Number",
    // "InputUnit" or "OutputUnit" is missing or an attribute does not read (table
    // untouched), when an item does not read (the rows before it stay) or the count
    // differs.
    bool LoadValuesFromXmlNode(const pugi::xml_node &aXmlRootItem);

    // ---- the older single-file layout (',' decimals)
    // aFilePath and aFileName joined with one separator; the folder is made. 0 for
    // an empty name, an existing file that must not be overwritten, or a failed
    // write (the old file stays); else the rows written.
    int32_t SaveVMTToFileOld(const QString &aFileName, const QString &AFilePath, int32_t aTypeID,
                             const QString &aTypeName, bool aIfFileExitOwerWrite);
    // Replaces the stream's content with the document; the rows written (0 without
    // a stream). A stream that takes less raises EFileError after OnSaveComplete.
    int32_t SaveVMTToStreamOld(QIODevice *aStream, int32_t aTypeID, const QString &aTypeName);
    // 0 for an empty name, a missing or unreadable file, or no "VMT_Settings_File".
    int32_t LoadVMTFromFileOld(const QString &aFileNameWithPath);
    // The items walked; -1 without "Header", -4 without a readable
    // "Record_Number", -12 without "VMT_Data" or an "Item" in it (table untouched),
    // -200 when an item failed and the count differs.
    int32_t LoadValuesFromXmlNodeOld(const pugi::xml_node &aXmlRootItem);

protected:
    TBaseTableItems *CreateTableItems() override;

private:
    bool FUserValuesLoadedVolt = false;
    QPointer<TCompPHSEnabledUsedMode> FEnabledUsedModeSettings; // owned (Qt child) while set
    QPointer<THARTValueConverter> FValueConverter;              // not owned
    QPointer<TParameterHolderV3> FParameterHolder;              // not owned
    bool FUsedParameterHolder = true;
};
