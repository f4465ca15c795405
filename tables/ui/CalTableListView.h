#pragma once

#include "BaseTableListView.h"
#include "CalTableContainer3.h"

// The owner edits the scratch row and answers ModifySuccess true to accept it.
using TCalTableLVItemModifyEvent = std::function<void(QObject *Sender, TCalTableItem_V3 *Item, bool &ModifySuccess)>;

// Per-value flags; not-valid values are shown when ShowNotValidValue or the
// source, target or extra flag is on (the second extra flag takes no part).
class TCalTLVShowValueValidSettings : public TCustomBaseTLVShowValueValidSettings
{
    Q_OBJECT
public:
    using TCustomBaseTLVShowValueValidSettings::TCustomBaseTLVShowValueValidSettings;
    bool ShowNotValidValues() const override;
    bool ShowNotValid(TCalValueGroup Group) const { return Group <= calg_Extra2 && FFlags[Group]; }
    void SetShowNotValid(TCalValueGroup Group, bool Value)
    {
        if (Group <= calg_Extra2)
            Store(FFlags[Group], Value);
    }

private:
    bool FFlags[4] = {false, false, false, false};
};

// The list view of a calibration table: source, target and optional extra values
// with their units, the row status and a check mark per row.
class TCalTableListView : public TCustomBaseTableListView
{
    Q_OBJECT
public:
    explicit TCalTableListView(QWidget *Parent = nullptr);

    TCalTableHolder_V3 *CalTableHolder() const { return qobject_cast<TCalTableHolder_V3 *>(TableHolder()); }
    void SetCalTableHolder(TCalTableHolder_V3 *Value) { SetTableHolder(Value); }
    TCalTableItems_V3 *CalTable() const { return qobject_cast<TCalTableItems_V3 *>(Table()); }
    TCalTLVShowValueValidSettings *ShowSettings() const
    {
        return static_cast<TCalTLVShowValueValidSettings *>(ValueValidVisibilitySettings());
    }

    bool ExtraValueColumnOn() const { return FExtraOn[0]; }
    void SetExtraValueColumnOn(bool Value) { SetExtraColumns(0, Value); }
    bool Extra2ValueColumnOn() const { return FExtraOn[1]; }
    void SetExtra2ValueColumnOn(bool Value) { SetExtraColumns(1, Value); }
    int ExtraValueColumnIndex = -1, ExtraValueUnitColumnIndex = -1;
    int Extra2ValueColumnIndex = -1, Extra2ValueUnitColumnIndex = -1;
    // Decimal count per value column; 0..9, others ignored.
    int ColumnDecimalNum(TCalValueGroup Group) const { return ValueDecimalNum(Group); }
    void SetColumnDecimalNum(TCalValueGroup Group, int Value) { SetValueDecimalNum(Group, Value); }

    TCalTableLVItemModifyEvent OnUserAddItem, OnUserEditItem, OnUserInsertItem;

protected:
    TCustomBaseTableHolder *CreateTableHolder() override;
    void CreateDefaultColumns() override;
    TCustomBaseTLVShowValueValidSettings *CreateValueValidVisibilitySettings() override;
    QString ValueText(TBaseTableItem *Row, int Tag) const override;
    void DoEditItem() override;
    void DoAddNewItem() override;
    void DoInsertNewItem() override;

private:
    void SetExtraColumns(int Which, bool Value);
    void AddExtraColumns(int Which);
    std::unique_ptr<TCalTableItem_V3> NewScratchRow() const;

    bool FExtraOn[2] = {false, false};
};
