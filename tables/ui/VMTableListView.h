#pragma once

#include "BaseTableListView.h"
#include "VMTContainerV3.h"

enum TVMTShowValueType : uint8_t { tvmt_ShowValue_StatusField, tvmt_ShowValue_DevValues, tvmt_ShowValue_UserValues };
using TVMTShowValueSettings = QSet<TVMTShowValueType>;
enum TVMTEditValueType : uint8_t { tvmtEdit_DevValues, tvmtEdit_UserValues };

// The owner edits the scratch row and answers ModifySuccess true to accept it.
using TVMTableLVItemModifyEvent =
    std::function<void(QObject *Sender, TVMTableItem_V3 *Item, TVMTEditValueType WhichFieldEdit, bool &ModifySuccess)>;

// Per-value flags: a not-valid value is shown when ShowNotValidValue and its flag are on.
class TVMTLVShowValueValidSettings : public TCustomBaseTLVShowValueValidSettings
{
    Q_OBJECT
public:
    using TCustomBaseTLVShowValueValidSettings::TCustomBaseTLVShowValueValidSettings;
    bool ShowNotValidValues() const override;
    // Flag per value kind (device source, output, user source, user output).
    bool ShowNotValid(TVMTValueKind Kind) const { return FFlags[Kind]; }
    void SetShowNotValid(TVMTValueKind Kind, bool Value) { Store(FFlags[Kind], Value); }

private:
    bool FFlags[4] = {false, false, false, false};
};

// The list view of a linearisation table: device pair, user pair or both, each
// value with its unit, and the row status.
class TVMTableListView : public TCustomBaseTableListView
{
    Q_OBJECT
public:
    explicit TVMTableListView(QWidget *Parent = nullptr);

    TVMTableHolder_V3 *VMTableHolder() const { return qobject_cast<TVMTableHolder_V3 *>(TableHolder()); }
    void SetVMTableHolder(TVMTableHolder_V3 *Value) { SetTableHolder(Value); }
    TVMTableItems_V3 *VMTable() const { return qobject_cast<TVMTableItems_V3 *>(Table()); }
    TVMTLVShowValueValidSettings *ShowSettings() const
    {
        return static_cast<TVMTLVShowValueValidSettings *>(ValueValidVisibilitySettings());
    }

    TVMTShowValueSettings ShowValuesSettings() const { return FShowValuesSettings; }
    void SetShowValuesSettings(const TVMTShowValueSettings &Value);
    TVMTEditValueType VMTEditValueSettings() const { return FVMTEditValueSettings; }
    void SetVMTEditValueSettings(TVMTEditValueType Value) { FVMTEditValueSettings = Value; }
    // Decimal count per value column; 0..9, others ignored.
    int ColumnDecimalNum(TVMTValueKind Kind) const { return ValueDecimalNum(Kind); }
    void SetColumnDecimalNum(TVMTValueKind Kind, int Value) { SetValueDecimalNum(Kind, Value); }

    TVMTableLVItemModifyEvent OnUserAddItem, OnUserEditItem, OnUserInsertItem;

    // Run-time column positions.
    int DevSourceValueColumnColumnsItemIndex = 1, DevSourceValueUnitDimColumnItemIndex = 2;
    int DevOutputValueColumnItemIndex = 3, DevOutputValueUnitDimColumnItemIndex = 4;
    int UserSourceValueColumnItemIndex = 5, UserSourceValueUnitDimColumnItemIndex = 6;
    int UserOutputValueColumnItemIndex = 7, UserOutputValueUnitDimColumnItemIndex = 8;

protected:
    TCustomBaseTableHolder *CreateTableHolder() override;
    void CreateDefaultColumns() override;
    TCustomBaseTLVShowValueValidSettings *CreateValueValidVisibilitySettings() override;
    QString ValueText(TBaseTableItem *Row, int Tag) const override;
    void DoEditItem() override;
    void DoAddNewItem() override;
    void DoInsertNewItem() override;

private:
    std::unique_ptr<TVMTableItem_V3> NewScratchRow() const;
    void AddGroup(bool User, bool Update, int Shift);

    TVMTShowValueSettings FShowValuesSettings{tvmt_ShowValue_DevValues};
    TVMTEditValueType FVMTEditValueSettings = tvmtEdit_DevValues;
};
