#pragma once

#include "BaseTableHolder.h"
#include "ParamHolderMultiParamToComponent.h"
#include "TableUnitParamBindings.h"

#include <QPointer>
#include <array>
#include <pugixml.hpp>

class QIODevice;

// How SortByTargetValueInc and its siblings order the points; stored as ordinals.
enum TCalTableItemsSortSettings : uint8_t {
    tcSort_ByTargetValueInc = 0,
    tcSort_ByTargetValueDesc = 1,
    tcSort_ByNoNumberInc = 2,
    tcSort_ByNoNumberDesc = 3,
};

// The five value groups of a calibration point, in this order everywhere.
enum TCalValueGroup : uint8_t { calg_Source = 0, calg_Target = 1, calg_Extra = 2, calg_Extra2 = 3, calg_Extra3 = 4 };
inline constexpr int CalValueGroupCount = 5;

// One calibration point: a source value (what the device measured) paired with a
// target value (the reference), up to three extra values, each with valid flag,
// unit text and HART unit code, plus the device's point number and a learned mark.
// The row counts as valid with its source and target (and the extra value when
// CheckExtraValueValidStateOn); the second and third extra values never count.
class TCalTableItem_V3 : public TBaseTableItem
{
    Q_OBJECT
public:
    TCalTableItem_V3();

    // Into another point: number, learned mark and the five groups, directly.
    void AssignTo(TPersistent *Dest) override;
    // In one bracket the five group flags, then the row's own flag.
    void SetValueOkValid(bool Value) override;
    bool GetValueOkValid() const override;
    void ValidChanged() override;
    // The base clear, then every value 0 and not valid (units stay), not learned.
    void ClearItemValue() override;

    // ---- by group
    double Value(TCalValueGroup G) const { return FGroups[G].Value; }
    // A differing value (NaN always differs) is stored and marked valid.
    void SetValue(TCalValueGroup G, double Value) { SetRowValue(FGroups[G].Value, Value, &FGroups[G].Valid); }
    bool ValueValid(TCalValueGroup G) const { return FGroups[G].Valid; }
    void SetValueValid(TCalValueGroup G, bool Value) { SetRowValueValid(FGroups[G].Valid, Value); }
    QString UnitStr(TCalValueGroup G) const { return FGroups[G].UnitStr; }
    // Refused while unit texts follow the codes.
    void SetUnitStr(TCalValueGroup G, const QString &Value) { SetRowUnitStr(FGroups[G].UnitStr, Value); }
    uint8_t UnitCode(TCalValueGroup G) const { return FGroups[G].UnitCode; }
    void SetUnitCode(TCalValueGroup G, uint8_t Value) { SetRowUnitCode(FGroups[G].UnitCode, FGroups[G].UnitStr, Value); }
    // In one bracket the text, then the code.
    void SetValueUnit(TCalValueGroup G, const QString &UnitStr, uint8_t UnitCode);
    const TTableRowValue &Group(TCalValueGroup G) const { return FGroups[G]; }

    // ---- named forms
    double SourceValue() const { return Value(calg_Source); }
    void SetSourceValue(double v) { SetValue(calg_Source, v); }
    bool SourceValueValid() const { return ValueValid(calg_Source); }
    void SetSourceValueValid(bool v) { SetValueValid(calg_Source, v); }
    QString SourceUnitStr() const { return UnitStr(calg_Source); }
    void SetSourceUnitStr(const QString &v) { SetUnitStr(calg_Source, v); }
    uint8_t SourceUnitCode() const { return UnitCode(calg_Source); }
    void SetSourceUnitCode(uint8_t v) { SetUnitCode(calg_Source, v); }
    void SetSourceValueUnit(const QString &s, uint8_t c) { SetValueUnit(calg_Source, s, c); }
    double TargetValue() const { return Value(calg_Target); }
    void SetTargetValue(double v) { SetValue(calg_Target, v); }
    bool TargetValueValid() const { return ValueValid(calg_Target); }
    void SetTargetValueValid(bool v) { SetValueValid(calg_Target, v); }
    QString TargetUnitStr() const { return UnitStr(calg_Target); }
    void SetTargetUnitStr(const QString &v) { SetUnitStr(calg_Target, v); }
    uint8_t TargetUnitCode() const { return UnitCode(calg_Target); }
    void SetTargetUnitCode(uint8_t v) { SetUnitCode(calg_Target, v); }
    void SetTargetValueUnit(const QString &s, uint8_t c) { SetValueUnit(calg_Target, s, c); }
    double ExtraValue() const { return Value(calg_Extra); }
    void SetExtraValue(double v) { SetValue(calg_Extra, v); }
    bool ExtraValueValid() const { return ValueValid(calg_Extra); }
    void SetExtraValueValid(bool v) { SetValueValid(calg_Extra, v); }
    QString ExtraUnitStr() const { return UnitStr(calg_Extra); }
    void SetExtraUnitStr(const QString &v) { SetUnitStr(calg_Extra, v); }
    uint8_t ExtraUnitCode() const { return UnitCode(calg_Extra); }
    void SetExtraUnitCode(uint8_t v) { SetUnitCode(calg_Extra, v); }
    void SetExtraValueUnit(const QString &s, uint8_t c) { SetValueUnit(calg_Extra, s, c); }
    double Extra2Value() const { return Value(calg_Extra2); }
    void SetExtra2Value(double v) { SetValue(calg_Extra2, v); }
    bool Extra2ValueValid() const { return ValueValid(calg_Extra2); }
    void SetExtra2ValueValid(bool v) { SetValueValid(calg_Extra2, v); }
    QString Extra2UnitStr() const { return UnitStr(calg_Extra2); }
    void SetExtra2UnitStr(const QString &v) { SetUnitStr(calg_Extra2, v); }
    uint8_t Extra2UnitCode() const { return UnitCode(calg_Extra2); }
    void SetExtra2UnitCode(uint8_t v) { SetUnitCode(calg_Extra2, v); }
    void SetExtra2ValueUnit(const QString &s, uint8_t c) { SetValueUnit(calg_Extra2, s, c); }
    double Extra3Value() const { return Value(calg_Extra3); }
    void SetExtra3Value(double v) { SetValue(calg_Extra3, v); }
    bool Extra3ValueValid() const { return ValueValid(calg_Extra3); }
    void SetExtra3ValueValid(bool v) { SetValueValid(calg_Extra3, v); }
    QString Extra3UnitStr() const { return UnitStr(calg_Extra3); }
    void SetExtra3UnitStr(const QString &v) { SetUnitStr(calg_Extra3, v); }
    uint8_t Extra3UnitCode() const { return UnitCode(calg_Extra3); }
    void SetExtra3UnitCode(uint8_t v) { SetUnitCode(calg_Extra3, v); }
    void SetExtra3ValueUnit(const QString &s, uint8_t c) { SetValueUnit(calg_Extra3, s, c); }

    int32_t ItemNumber() const { return FItemNumber; }
    void SetItemNumber(int32_t Value);
    bool Learned() const { return FLearnedItem; }
    void SetLearned(bool Value);
    bool CheckExtraValueValidStateOn() const { return FCheckExtraValueValidState; }
    void SetCheckExtraValueValidStateOn(bool Value);

protected:
    void InitValues() override;
    // Switching on with a unit-code table: every non-zero code gives its text.
    void AutoUnitModeChanging(bool NewValue) override;

private:
    int32_t FItemNumber = -1;
    bool FLearnedItem = false;
    std::array<TTableRowValue, CalValueGroupCount> FGroups;
    bool FCheckExtraValueValidState = false;
};

using TCalPointValue = TTablePointValue;

// The second-generation calibration table: points of TCalTableItem_V3, the table
// units the rows follow (each optionally bound to a V3 parameter's unit), a
// duplicates rule on the target value, sorting, and the point families. Its pair
// relation is always "in order". Every bulk change runs in one bracket. Main
// thread only.
class TCalTableItems_V3 : public TBaseTableItems
{
    Q_OBJECT
public:
    explicit TCalTableItems_V3(QObject *AOwner = nullptr);
    ~TCalTableItems_V3() override;

    // From another calibration table: its table units (from its first row) and
    // duplicate range, then the base copy; the sort setting stays.
    void Assign(TPersistent *Source) override;
    bool InitNewItem(TBaseTableItem *Item) override;
    int32_t GetItemsRelation(TBaseTableItem *, TBaseTableItem *) override { return TableRelationInOrder; }

    // ---- typed rows
    TCalTableItem_V3 *GetItem(int32_t Index) const { return static_cast<TCalTableItem_V3 *>(TBaseTableItems::GetItem(Index)); }
    void SetItem(int32_t Index, TCalTableItem_V3 *Value) { TBaseTableItems::SetItem(Index, Value); }
    TCalTableItem_V3 *Add() { return static_cast<TCalTableItem_V3 *>(TBaseTableItems::Add()); }
    TCalTableItem_V3 *Insert(int32_t Index) { return static_cast<TCalTableItem_V3 *>(TBaseTableItems::Insert(Index)); }
    TCalTableItem_V3 *FoundItem(int32_t ItemNoIndex) const
    {
        return static_cast<TCalTableItem_V3 *>(TBaseTableItems::FoundItem(ItemNoIndex));
    }
    TCalTableItem_V3 *FirstItem() const { return GetItem(0); }
    TCalTableItem_V3 *LastItem() const { return GetItem(Count() - 1); }
    bool MoveItem(TCalTableItem_V3 *WhichItem, int32_t NewItemPoz) { return MoveGivenItem(WhichItem, NewItemPoz); }
    // Deletes the rows not downloaded (the minimum size keeps some).
    void DelAllNotDownloadedItem();

    // ---- sorting
    TCalTableItemsSortSettings SortSettings() const { return FSortSettings; }
    void SetSortSettings(TCalTableItemsSortSettings Value) { FSortSettings = Value; }
    void SortByTargetValueInc() { SortBy(tcSort_ByTargetValueInc); }
    void SortByTargetValueDesc() { SortBy(tcSort_ByTargetValueDesc); }
    void SortByNoIndexInc() { SortBy(tcSort_ByNoNumberInc); }
    void SortByNoIndexDesc() { SortBy(tcSort_ByNoNumberDesc); }
    double DuplicatesRange() const { return FDuplicatesRange; }
    void SetDuplicatesRange(double Value) { FDuplicatesRange = Value; }

    // ---- table units (getters refresh from the first row when there is one)
    QString UnitStr(TCalValueGroup G) const;
    uint8_t UnitCode(TCalValueGroup G) const;
    // Ignored while automatic unit texts are on; else every row takes the text.
    void SetUnitStr(TCalValueGroup G, const QString &Value);
    // Every row takes the code; on an empty table with automatic texts and a
    // unit-code table the table text follows it.
    void SetUnitCode(TCalValueGroup G, uint8_t Value);
    void SetValueUnit(TCalValueGroup G, const QString &UnitStr, uint8_t UnitCode);
    QString SourceUnitStr() const { return UnitStr(calg_Source); }
    void SetSourceUnitStr(const QString &v) { SetUnitStr(calg_Source, v); }
    uint8_t SourceUnitCode() const { return UnitCode(calg_Source); }
    void SetSourceUnitCode(uint8_t v) { SetUnitCode(calg_Source, v); }
    QString TargetUnitStr() const { return UnitStr(calg_Target); }
    void SetTargetUnitStr(const QString &v) { SetUnitStr(calg_Target, v); }
    uint8_t TargetUnitCode() const { return UnitCode(calg_Target); }
    void SetTargetUnitCode(uint8_t v) { SetUnitCode(calg_Target, v); }
    QString ExtraUnitStr() const { return UnitStr(calg_Extra); }
    void SetExtraUnitStr(const QString &v) { SetUnitStr(calg_Extra, v); }
    uint8_t ExtraUnitCode() const { return UnitCode(calg_Extra); }
    void SetExtraUnitCode(uint8_t v) { SetUnitCode(calg_Extra, v); }
    QString Extra2UnitStr() const { return UnitStr(calg_Extra2); }
    void SetExtra2UnitStr(const QString &v) { SetUnitStr(calg_Extra2, v); }
    uint8_t Extra2UnitCode() const { return UnitCode(calg_Extra2); }
    void SetExtra2UnitCode(uint8_t v) { SetUnitCode(calg_Extra2, v); }
    QString Extra3UnitStr() const { return UnitStr(calg_Extra3); }
    void SetExtra3UnitStr(const QString &v) { SetUnitStr(calg_Extra3, v); }
    uint8_t Extra3UnitCode() const { return UnitCode(calg_Extra3); }
    void SetExtra3UnitCode(uint8_t v) { SetUnitCode(calg_Extra3, v); }
    void SetSourceValueUnit(const QString &s, uint8_t c) { SetValueUnit(calg_Source, s, c); }
    void SetSourceValueUnit(const QString &s) { SetUnitStr(calg_Source, s); }
    void SetSourceValueUnit(uint8_t c) { SetUnitCode(calg_Source, c); }
    void SetTargetValueUnit(const QString &s, uint8_t c) { SetValueUnit(calg_Target, s, c); }
    void SetTargetValueUnit(const QString &s) { SetUnitStr(calg_Target, s); }
    void SetTargetValueUnit(uint8_t c) { SetUnitCode(calg_Target, c); }
    void SetExtraValueUnit(const QString &s, uint8_t c) { SetValueUnit(calg_Extra, s, c); }
    void SetExtraValueUnit(const QString &s) { SetUnitStr(calg_Extra, s); }
    void SetExtraValueUnit(uint8_t c) { SetUnitCode(calg_Extra, c); }
    void SetExtra2ValueUnit(const QString &s, uint8_t c) { SetValueUnit(calg_Extra2, s, c); }
    void SetExtra2ValueUnit(const QString &s) { SetUnitStr(calg_Extra2, s); }
    void SetExtra2ValueUnit(uint8_t c) { SetUnitCode(calg_Extra2, c); }
    void SetExtra3ValueUnit(const QString &s, uint8_t c) { SetValueUnit(calg_Extra3, s, c); }
    void SetExtra3ValueUnit(const QString &s) { SetUnitStr(calg_Extra3, s); }
    void SetExtra3ValueUnit(uint8_t c) { SetUnitCode(calg_Extra3, c); }
    // The listed groups in one bracket (texts and codes, texts only, codes only).
    void SetSourceAndTargetUnit(const QString &SourceStr, uint8_t SourceCode, const QString &TargetStr,
                                uint8_t TargetCode);
    void SetSourceAndTargetUnit(const QString &SourceStr, const QString &TargetStr);
    void SetSourceAndTargetUnit(uint8_t SourceCode, uint8_t TargetCode);
    void SetSourceTargetAndExtraUnit(const QString &SourceStr, uint8_t SourceCode, const QString &TargetStr,
                                     uint8_t TargetCode, const QString &ExtraStr, uint8_t ExtraCode);
    void SetSourceTargetAndExtraUnit(const QString &SourceStr, uint8_t SourceCode, const QString &TargetStr,
                                     uint8_t TargetCode, const QString &ExtraStr, uint8_t ExtraCode,
                                     const QString &Extra2Str, uint8_t Extra2Code);
    void SetSourceTargetAndExtraUnit(const QString &SourceStr, uint8_t SourceCode, const QString &TargetStr,
                                     uint8_t TargetCode, const QString &ExtraStr, uint8_t ExtraCode,
                                     const QString &Extra2Str, uint8_t Extra2Code, const QString &Extra3Str,
                                     uint8_t Extra3Code);

    // ---- point families. Add: duplicates rule on the target (not dupAccept: a
    // target within DuplicatesRange of a row's, or unordered with it, gives null)
    // and the maximum size. Insert: the plain insertion. Every point ends valid in
    // all five groups. Without a second extra value the second extra takes the
    // extra value with the table's second extra unit; the third extra is never set.
    // 1: codes, empty texts; numbered count + 1.
    TCalTableItem_V3 *AddNewItem(int32_t aItemNumber, double aSourceValue, uint8_t aSourceValueUnitCode,
                                 double aTargetValue, uint8_t aTargetValueUnitCode, double aExtraValue,
                                 uint8_t aExtraValueUnitCode, const QString &aStatus);
    // 2: texts, codes 0.
    TCalTableItem_V3 *AddNewItem(int32_t aItemNumber, double aSourceValue, const QString &aSourceValueUnitStr,
                                 double aTargetValue, const QString &aTargetValueUnitStr, double aExtraValue,
                                 const QString &aExtraValueUnitStr, const QString &aStatus);
    // 3: texts and codes.
    TCalTableItem_V3 *AddNewItem(int32_t aItemNumber, const TCalPointValue &aSource, const TCalPointValue &aTarget,
                                 const TCalPointValue &aExtra, const QString &aStatus);
    // 4: number given.
    TCalTableItem_V3 *AddNewItem(int32_t aNoIndex, int32_t aItemNumber, const TCalPointValue &aSource,
                                 const TCalPointValue &aTarget, const TCalPointValue &aExtra, const QString &aStatus);
    // 5: with the second extra value.
    TCalTableItem_V3 *AddNewItem(int32_t aNoIndex, int32_t aItemNumber, const TCalPointValue &aSource,
                                 const TCalPointValue &aTarget, const TCalPointValue &aExtra,
                                 const TCalPointValue &aExtra2, const QString &aStatus);
    // 6: table units; numbered and point count + 1.
    TCalTableItem_V3 *AddNewItem(double aSourceValue, double aTargetValue, double aExtraValue, const QString &aStatus);
    // 7: table units, the second extra given; numbered count + 1, point number count.
    TCalTableItem_V3 *AddNewItem(double aSourceValue, double aTargetValue, double aExtraValue, double aExtraValue2,
                                 const QString &aStatus);
    bool AddNewItemIsSuccess(int32_t aItemNumber, const TCalPointValue &aSource, const TCalPointValue &aTarget,
                             const TCalPointValue &aExtra, const QString &aStatus);
    bool AddNewItemIsSuccess(double aSourceValue, double aTargetValue, double aExtraValue, const QString &aStatus);
    TCalTableItem_V3 *InsertNewItem(int32_t aIndex, int32_t aItemNumber, double aSourceValue,
                                    uint8_t aSourceValueUnitCode, double aTargetValue, uint8_t aTargetValueUnitCode,
                                    double aExtraValue, uint8_t aExtraValueUnitCode, const QString &aStatus);
    TCalTableItem_V3 *InsertNewItem(int32_t aIndex, int32_t aItemNumber, double aSourceValue,
                                    const QString &aSourceValueUnitStr, double aTargetValue,
                                    const QString &aTargetValueUnitStr, double aExtraValue,
                                    const QString &aExtraValueUnitStr, const QString &aStatus);
    TCalTableItem_V3 *InsertNewItem(int32_t aIndex, int32_t aItemNumber, const TCalPointValue &aSource,
                                    const TCalPointValue &aTarget, const TCalPointValue &aExtra,
                                    const QString &aStatus);
    TCalTableItem_V3 *InsertNewItem(int32_t aIndex, int32_t aNoIndex, int32_t aItemNumber,
                                    const TCalPointValue &aSource, const TCalPointValue &aTarget,
                                    const TCalPointValue &aExtra, const QString &aStatus);
    TCalTableItem_V3 *InsertNewItem(int32_t aIndex, int32_t aNoIndex, int32_t aItemNumber,
                                    const TCalPointValue &aSource, const TCalPointValue &aTarget,
                                    const TCalPointValue &aExtra, const TCalPointValue &aExtra2,
                                    const QString &aStatus);
    // 6 and 7: numbered count + 1, point number count.
    TCalTableItem_V3 *InsertNewItem(int32_t aIndex, double aSourceValue, double aTargetValue, double aExtraValue,
                                    const QString &aStatus);
    TCalTableItem_V3 *InsertNewItem(int32_t aIndex, double aSourceValue, double aTargetValue, double aExtraValue,
                                    double aExtra2Value, const QString &aStatus);
    bool InsertNewItemIsSuccess(int32_t aIndex, int32_t aItemNumber, const TCalPointValue &aSource,
                                const TCalPointValue &aTarget, const TCalPointValue &aExtra, const QString &aStatus);
    bool InsertNewItemIsSuccess(int32_t aIndex, double aSourceValue, double aTargetValue, double aExtraValue,
                                const QString &aStatus);
    // False without a row at aIndex; the row is filled (number -2 keeps it), then
    // moved to position aItemNumber when that is a valid other position.
    bool UpdateItem(int32_t aIndex, int32_t aItemNumber, double aSourceValue, uint8_t aSourceValueUnitCode,
                    double aTargetValue, uint8_t aTargetValueUnitCode, double aExtraValue,
                    uint8_t aExtraValueUnitCode, const QString &aStatus);
    bool UpdateItem(int32_t aIndex, int32_t aItemNumber, double aSourceValue, const QString &aSourceValueUnitStr,
                    double aTargetValue, const QString &aTargetValueUnitStr, double aExtraValue,
                    const QString &aExtraValueUnitStr, const QString &aStatus);
    bool UpdateItem(int32_t aIndex, int32_t aItemNumber, const TCalPointValue &aSource, const TCalPointValue &aTarget,
                    const TCalPointValue &aExtra, const QString &aStatus);
    bool UpdateItem(int32_t aIndex, int32_t aNoIndex, int32_t aItemNumber, const TCalPointValue &aSource,
                    const TCalPointValue &aTarget, const TCalPointValue &aExtra, const QString &aStatus);
    bool UpdateItem(int32_t aIndex, int32_t aNoIndex, int32_t aItemNumber, const TCalPointValue &aSource,
                    const TCalPointValue &aTarget, const TCalPointValue &aExtra, const TCalPointValue &aExtra2,
                    const QString &aStatus);
    bool UpdateItem(int32_t aIndex, int32_t aItemNumber, double aSourceValue, double aTargetValue,
                    double aExtraValue, const QString &aStatus);

    // ---- unit parameters of a V3 holder
    TParameterHolderV3 *ParameterHolder() const { return FUnitParams.Holder(); }
    void SetParameterHolder(TParameterHolderV3 *Holder) { FUnitParams.SetHolder(Holder); }
    int32_t UnitParamID(TCalValueGroup G) const { return FUnitParams.ParamID(G); }
    void SetUnitParamID(TCalValueGroup G, int32_t Value) { FUnitParams.SetParamID(G, Value); }
    TParamDigitSType UnitParamDigit(TCalValueGroup G) const { return FUnitParams.ParamDigit(G); }
    void SetUnitParamDigit(TCalValueGroup G, TParamDigitSType Value) { FUnitParams.SetParamDigit(G, Value); }
    TBaseParamItem *UnitParamItem(TCalValueGroup G) const { return FUnitParams.Item(G); }
    int32_t SourceUnitParamID() const { return UnitParamID(calg_Source); }
    void SetSourceUnitParamID(int32_t v) { SetUnitParamID(calg_Source, v); }
    int32_t TargetUnitParamID() const { return UnitParamID(calg_Target); }
    void SetTargetUnitParamID(int32_t v) { SetUnitParamID(calg_Target, v); }
    int32_t ExtraUnitParamID() const { return UnitParamID(calg_Extra); }
    void SetExtraUnitParamID(int32_t v) { SetUnitParamID(calg_Extra, v); }
    int32_t Extra2UnitParamID() const { return UnitParamID(calg_Extra2); }
    void SetExtra2UnitParamID(int32_t v) { SetUnitParamID(calg_Extra2, v); }
    int32_t Extra3UnitParamID() const { return UnitParamID(calg_Extra3); }
    void SetExtra3UnitParamID(int32_t v) { SetUnitParamID(calg_Extra3, v); }

protected:
    int CompareItems(TMyCollectionItem *Item1, TMyCollectionItem *Item2) override;

private:
    void SortBy(TCalTableItemsSortSettings Value);
    bool IsNewTargetValueAccepted(double aTargetValue) const;
    TCalPointValue TablePoint(TCalValueGroup G, double aValue) const;
    // Fills a row in one bracket: number, point number, four groups, status, valid.
    void FillPoint(TCalTableItem_V3 *Row, int32_t aNoIndex, int32_t aItemNumber, const TCalPointValue *aGroups,
                   const QString &aStatus);
    // The second extra group of the overloads that give none: the extra value, the table's unit.
    TCalPointValue Extra2From(const TCalPointValue &aExtra) const { return TablePoint(calg_Extra2, aExtra.Value); }

    TCalTableItemsSortSettings FSortSettings = tcSort_ByTargetValueInc;
    mutable std::array<TCalPointValue, CalValueGroupCount> FDims; // refreshed by the getters
    double FDuplicatesRange = 0;
    TTableUnitParamBindings FUnitParams;
};

// The component calibration windows and the sub-command engine own: one
// calibration table bound to a V3 parameter holder, its XML element and its
// semicolon text export. Create with NewObject<TCalTableHolder_V3>(owner).
class TCalTableHolder_V3 : public TBaseTableHolder, public IParamHolderMultiParamToComponent
{
    Q_OBJECT
public:
    explicit TCalTableHolder_V3(QObject *AOwner = nullptr);
    // Unbinds the parameter holder, then the table goes.
    ~TCalTableHolder_V3() override;

    // From another calibration holder: its table; other table holders: Enabled.
    void Assign(TPersistent *Source) override;

    TCalTableItems_V3 *CalTable() const { return static_cast<TCalTableItems_V3 *>(FBaseTableItems); }
    TCalTableItems_V3 *GetCalTable() const { return CalTable(); }
    void SetCalTable(TCalTableItems_V3 *Value) { SetBaseTableItems(Value); }

    TParameterHolderV3 *GetParameterHolder() const override { return FParameterHolder.data(); }
    // With ParameterHolderUsedOn the table binds to it; forgotten when freed.
    void SetParameterHolder(TParameterHolderV3 *Value) override;
    bool GetParameterHolderUsedOn() const override { return FUsedParameterHolder; }
    // Binds (on) or unbinds (off) the table at once.
    void SetParameterHolderUsedOn(bool Value) override;

    // ---- files (CalTableContainer3Files.cpp)
    // The table into aXmlRootItem ('.' decimals): unit attributes and one "Item" per
    // point (valid points only with aOnlyValidOkItem; extras with aAddExtraValue).
    // False, writing nothing, without an element or a point to write.
    bool GetValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aOnlyValidOkItem, bool aAddExtraValue);
    // Replaces the table with the element's points (values with '.' or ','); the
    // element's units replace any of the points. False, changing nothing, without
    // an element or when an attribute of the element does not read; false, keeping
    // the points before it, when a child is no readable "Item" or the count differs.
    bool LoadValuesFromXmlNode(const pugi::xml_node &aXmlRootItem);
    // The semicolon text ("%0.4f" with ','), built whole and written atomically:
    // the lines written; 0 without a name, for an existing file without overwrite or
    // with nothing to write (any old file stays); -1 when the write fails (the old
    // file stays).
    int32_t SaveToCSVFile(const QString &aFileNameWithPath, bool aIfFileExitOwerWrite, bool aOnlyValidOkItem,
                          bool aAddExtraValue, bool aAddAllExtraValues);
    // The text into the stream; the lines written, 0 with nothing to write, -1 on
    // a write error.
    int32_t SaveToCSVStream(QIODevice *aStream, bool aOnlyValidOkItem, bool aAddExtraValue, bool aAddAllExtraValues);
    // The points read: -1 without a name, -2 for a missing file, -3 for an empty
    // file or a first line without "Target value" (any case). Values with ',' or
    // '.'; the table is replaced only when a row was added.
    int32_t LoadFromCSVFile(const QString &aFileNameWithPath);
    // Field Index of a ';' line; at most 11 separators are recorded.
    static QString GetCSVField(const QString &aLine, int Index);

protected:
    TBaseTableItems *CreateTableItems() override;

private:
    int32_t CountPointsToWrite(bool aOnlyValidOkItem) const;
    QByteArray BuildCSVText(bool aOnlyValidOkItem, bool aAddExtraValue, bool aAddAllExtraValues, int32_t &aWritten);

    QPointer<TParameterHolderV3> FParameterHolder; // not owned
    bool FUsedParameterHolder = true;
};
