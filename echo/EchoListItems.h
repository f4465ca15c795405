#pragma once

#include "BaseTableHolder.h"
#include "EchoListUnits.h"

#include <QString>
#include <array>
#include <cstdint>

class TEchoListItems;

// One echo the device found: distance and amplitude, each with its valid flag,
// unit text and HART unit code, the selected-echo index the device reported with
// it, two free values of the device families and the amplitude in AD increments.
//
// Setters compare first (a NaN always counts as a change). A distance or amplitude
// also marks its value valid, steps the row state and reports one value change.
// Unit texts are refused while the row's texts follow its codes; a code then
// brings its text from the row's unit-code table.
class TEchoListItem : public TBaseTableItem
{
    Q_OBJECT
public:
    TEchoListItem();

    // Into another echo row: every echo field, then the table row fields.
    void AssignTo(TPersistent *Dest) override;
    // The table row's clearing, then distance and amplitude 0 and not valid, AD
    // value 0, one value change. Units, IndexSPeak and the free values stay.
    void ClearItemValue() override;
    // The base valid flag and both value flags.
    bool GetValueOkValid() const override;
    // Sets all three flags within one update.
    void SetValueOkValid(bool Value) override;
    // The base reaction, then the row state steps.
    void ValidChanged() override;

    double DistValue() const { return FValues[euk_Dist].Value; }
    void SetDistValue(double Value) { SetRowValue(FValues[euk_Dist].Value, Value, &FValues[euk_Dist].Valid); }
    bool DistValueValid() const { return FValues[euk_Dist].Valid; }
    void SetDistValueValid(bool Value) { SetRowValueValid(FValues[euk_Dist].Valid, Value); }
    QString DistUnitStr() const { return UnitStr(euk_Dist); }
    void SetDistUnitStr(const QString &Value) { SetUnitStr(euk_Dist, Value); }
    uint8_t DistUnitCode() const { return UnitCode(euk_Dist); }
    void SetDistUnitCode(uint8_t Value) { SetUnitCode(euk_Dist, Value); }
    double AmplValue() const { return FValues[euk_Ampl].Value; }
    void SetAmplValue(double Value) { SetRowValue(FValues[euk_Ampl].Value, Value, &FValues[euk_Ampl].Valid); }
    bool AmplValueValid() const { return FValues[euk_Ampl].Valid; }
    void SetAmplValueValid(bool Value) { SetRowValueValid(FValues[euk_Ampl].Valid, Value); }
    QString AmplUnitStr() const { return UnitStr(euk_Ampl); }
    void SetAmplUnitStr(const QString &Value) { SetUnitStr(euk_Ampl, Value); }
    uint8_t AmplUnitCode() const { return UnitCode(euk_Ampl); }
    void SetAmplUnitCode(uint8_t Value) { SetUnitCode(euk_Ampl, Value); }
    // Position (from 0) of the selected echo as reported with this row; -1 none.
    int32_t IndexSPeak() const { return FIndexSPeak; }
    void SetIndexSPeak(int32_t Value) { SetChangedField(FIndexSPeak, Value); }
    double ExtraValue() const { return FExtraValue; }
    void SetExtraValue(double Value) { SetChangedField(FExtraValue, Value); }
    double ExtraValue2() const { return FExtraValue2; }
    void SetExtraValue2(double Value) { SetChangedField(FExtraValue2, Value); }
    uint16_t AmplADValue() const { return FAmplADValue; }
    void SetAmplADValue(uint16_t Value) { SetChangedField(FAmplADValue, Value); }

    // Either unit by kind (the list's unit rules use these).
    QString UnitStr(TEchoUnitKind Kind) const { return FValues[Kind].UnitStr; }
    void SetUnitStr(TEchoUnitKind Kind, const QString &Value) { SetRowUnitStr(FValues[Kind].UnitStr, Value); }
    uint8_t UnitCode(TEchoUnitKind Kind) const { return FValues[Kind].UnitCode; }
    void SetUnitCode(TEchoUnitKind Kind, uint8_t Value)
    {
        SetRowUnitCode(FValues[Kind].UnitCode, FValues[Kind].UnitStr, Value);
    }
    // Text then code, within one update.
    void SetDistUnit(const QString &aDistUnitStr, uint8_t aDistUnitCode);
    void SetAmplUnit(const QString &aAmplUnitStr, uint8_t aAmplUnitCode);

    // IndexSPeak is not -1 and is the row's own position.
    bool IsSelectedPeak() const;
    // When the state differs: IndexSPeak becomes the own position (true) or -1.
    void SetSelectedPeak(bool aPeakSelected);

protected:
    // The defaults (units "", 0 and "dB", 244; IndexSPeak -1); the free values are
    // left as they are.
    void InitValues() override;
    // Switching on with a unit-code table: each non-zero code brings its text
    // (runs while the flag is still off, so the texts are taken).
    void AutoUnitModeChanging(bool NewValue) override;

private:
    template <class T>
    void SetChangedField(T &Field, T Value)
    {
        if (EchoStoreIfChanged(Field, Value))
            Changed(false);
    }

    std::array<TTableRowValue, 2> FValues;
    int32_t FIndexSPeak = -1;
    double FExtraValue = 0;
    double FExtraValue2 = 0;
    uint16_t FAmplADValue = 0;
};

// The echo list: a table of TEchoListItem rows with list-level units (see
// TEchoListUnits), fill operations for device replies and the selected echo.
//
// A full table (TableMaxSize) refuses Add and every AddNewItem (null, nothing
// changed). The fill operations run inside one update of the list, so a filled
// row reaches observers as one OnChanged. Main thread only.
class TEchoListItems : public TBaseTableItems, public TEchoListUnits<TEchoListItems>
{
    Q_OBJECT
public:
    explicit TEchoListItems(QObject *AOwner = nullptr);

    // From another echo list: UplDwlChecked and the four units (as its getters
    // answer), then the table's copy. Anything else as the table.
    void Assign(TPersistent *Source) override;
    // The list's units into the row, within the row's update; false for none.
    bool InitNewItem(TBaseTableItem *Item) override;
    // Every pair of echoes is in order: the table check finds no fault.
    int32_t GetItemsRelation(TBaseTableItem *Item, TBaseTableItem *NextItem) override;

    // ---- typed rows
    TEchoListItem *GetItem(int32_t aItemIndex) const;
    TEchoListItem *Items(int32_t aItemIndex) const { return GetItem(aItemIndex); }
    void SetItem(int32_t aItemIndex, TEchoListItem *aItem) { TBaseTableItems::SetItem(aItemIndex, aItem); }
    TEchoListItem *FirstItem() const { return GetItem(0); }
    TEchoListItem *LastItem() const { return GetItem(Count() - 1); }
    TEchoListItem *Add();
    // A row at aIndex (0..Count); null, adding nothing, for another position.
    TEchoListItem *Insert(int32_t aIndex);
    bool AddFromOtherItem(TEchoListItem *aOtherItem) { return TBaseTableItems::AddFromOtherItem(aOtherItem); }
    TEchoListItem *FoundItem(int32_t aItemNoIndex) const;

    // ---- the list units: see the second base, TEchoListUnits
    bool UplDwlChecked() const { return FUplDwlChecked; }
    // A change signals a collection change.
    void SetUplDwlChecked(bool Value);

    // ---- filling rows (null when the table is full)
    // Texts empty.
    TEchoListItem *AddNewItem(int32_t aIndexSPeak, double aDistValue, uint8_t aDistValueUnitCode, double aAmplValue,
                              uint8_t aAmplValueUnitCode, const QString &aStatus);
    // Codes 0.
    TEchoListItem *AddNewItem(int32_t aIndexSPeak, double aDistValue, const QString &aDistValueUnitStr,
                              double aAmplValue, const QString &aAmplValueUnitStr, const QString &aStatus);
    // NoIndex = row count before adding + 1.
    TEchoListItem *AddNewItem(int32_t aIndexSPeak, double aDistValue, const QString &aDistValueUnitStr,
                              uint8_t aDistValueUnitCode, double aAmplValue, const QString &aAmplValueUnitStr,
                              uint8_t aAmplValueUnitCode, const QString &aStatus);
    // The full form: Add, then within the row's update NoIndex (values below -1
    // refused), IndexSPeak, distance, its text and code, amplitude, its text and
    // code, status, ValueOkValid true.
    TEchoListItem *AddNewItem(int32_t aNoIndex, int32_t aIndexSPeak, double aDistValue,
                              const QString &aDistValueUnitStr, uint8_t aDistValueUnitCode, double aAmplValue,
                              const QString &aAmplValueUnitStr, uint8_t aAmplValueUnitCode, const QString &aStatus);
    // The list's units; NoIndex and IndexSPeak = row count before adding + 1.
    TEchoListItem *AddNewItem(double aDistValue, double aAmplValue, const QString &aStatus);

    // The same at aIndex (0..Count; null, adding nothing, for another position).
    TEchoListItem *InsertNewItem(int32_t aIndex, int32_t aIndexSPeak, double aDistValue, uint8_t aDistValueUnitCode,
                                 double aAmplValue, uint8_t aAmplValueUnitCode, const QString &aStatus);
    TEchoListItem *InsertNewItem(int32_t aIndex, int32_t aIndexSPeak, double aDistValue,
                                 const QString &aDistValueUnitStr, double aAmplValue,
                                 const QString &aAmplValueUnitStr, const QString &aStatus);
    TEchoListItem *InsertNewItem(int32_t aIndex, int32_t aIndexSPeak, double aDistValue,
                                 const QString &aDistValueUnitStr, uint8_t aDistValueUnitCode, double aAmplValue,
                                 const QString &aAmplValueUnitStr, uint8_t aAmplValueUnitCode,
                                 const QString &aStatus);
    TEchoListItem *InsertNewItem(int32_t aIndex, int32_t aNoIndex, int32_t aIndexSPeak, double aDistValue,
                                 const QString &aDistValueUnitStr, uint8_t aDistValueUnitCode, double aAmplValue,
                                 const QString &aAmplValueUnitStr, uint8_t aAmplValueUnitCode,
                                 const QString &aStatus);
    // The list's units; NoIndex = row count before inserting + 1, IndexSPeak = the
    // row count before inserting.
    TEchoListItem *InsertNewItem(int32_t aIndex, double aDistValue, double aAmplValue, const QString &aStatus);

    // The row at aIndex gets the same sequence (only the full form changes NoIndex),
    // then moves to position aIndexSPeak when that is another valid position.
    // False when there is no row at aIndex.
    bool UpdateItem(int32_t aIndex, int32_t aIndexSPeak, double aDistValue, uint8_t aDistValueUnitCode,
                    double aAmplValue, uint8_t aAmplValueUnitCode, const QString &aStatus);
    bool UpdateItem(int32_t aIndex, int32_t aIndexSPeak, double aDistValue, const QString &aDistValueUnitStr,
                    double aAmplValue, const QString &aAmplValueUnitStr, const QString &aStatus);
    bool UpdateItem(int32_t aIndex, int32_t aIndexSPeak, double aDistValue, const QString &aDistValueUnitStr,
                    uint8_t aDistValueUnitCode, double aAmplValue, const QString &aAmplValueUnitStr,
                    uint8_t aAmplValueUnitCode, const QString &aStatus);
    bool UpdateItem(int32_t aIndex, int32_t aNoIndex, int32_t aIndexSPeak, double aDistValue,
                    const QString &aDistValueUnitStr, uint8_t aDistValueUnitCode, double aAmplValue,
                    const QString &aAmplValueUnitStr, uint8_t aAmplValueUnitCode, const QString &aStatus);
    // The list's units.
    bool UpdateItem(int32_t aIndex, int32_t aIndexSPeak, double aDistValue, double aAmplValue,
                    const QString &aStatus);

    // ---- the selected echo
    // The first row that is the selected echo; null when none.
    TEchoListItem *SelectedPeakItem() const;
    // Its position, -1 when none.
    int32_t SelectedPeakIndex() const;
    // Its NoIndex, -1 when none.
    int32_t SelectedPeakNoIndex() const;
    // ValueOkValid of every row within one update; nothing on an empty list.
    void SetAllItemValueOkValidState(bool aStateValue);

private:
    // The values a fill operation writes into one row.
    struct TRowFill
    {
        int32_t NoIndex;
        int32_t IndexSPeak;
        double DistValue;
        QString DistUnitStr;
        uint8_t DistUnitCode;
        double AmplValue;
        QString AmplUnitStr;
        uint8_t AmplUnitCode;
        QString Status;
    };
    // A fill with the list's units.
    TRowFill ListUnitsFill(int32_t aNoIndex, int32_t aIndexSPeak, double aDistValue, double aAmplValue,
                           const QString &aStatus) const;
    // The fill sequence within the row's update.
    static void FillRow(TEchoListItem *aRow, const TRowFill &aFill);
    TEchoListItem *AddFilled(const TRowFill &aFill);
    TEchoListItem *InsertFilled(int32_t aIndex, const TRowFill &aFill);
    bool UpdateFilled(int32_t aIndex, const TRowFill &aFill);

    bool FUplDwlChecked = true;
};
