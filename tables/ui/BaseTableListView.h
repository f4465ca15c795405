#pragma once

#include "MyListViewV2.h"

#include <QElapsedTimer>
#include <QSet>
#include <QPointer>

#include "BaseTableHolder.h"

// Commands the edit-mode access set shows.
enum TEditModeOnAccessSetting : uint32_t {
    emas_EditItem,
    emas_AddNewItem,
    emas_InsertNewItem,
    emas_DelItems,
    emas_DelItemsContents,
    emas_DelEmptyItems,
    emas_SelectAll,
    emas_DeSelectAll,
    emas_SelectInvert,
    emas_Renumbering,
    emas_LoadFromFile,
    emas_SaveToFile,
    emas_MoveItemUp,
    emas_MoveItemDown,
    emas_CheckAll,
    emas_UnCheckAll,
    emas_CheckInvert,
};
using TEditModeOnAccessSettings = QSet<TEditModeOnAccessSetting>;

// The column tags of the table list views. The value columns come in pairs, the
// value then its unit; pair k shows the view's value kind k.
namespace TableColumnTag {
constexpr int No = 1001;
constexpr int Status = 1002;
constexpr int FirstValue = 1003;
constexpr int LastValue = 1010;
constexpr int Value(int Kind) { return FirstValue + 2 * Kind; }
constexpr int Unit(int Kind) { return FirstValue + 2 * Kind + 1; }
// The kind of a value or unit column's tag.
constexpr int KindOf(int Tag) { return (Tag - FirstValue) / 2; }
constexpr bool IsUnit(int Tag) { return (Tag - FirstValue) % 2 == 1; }
constexpr bool IsValueOrUnit(int Tag) { return Tag >= FirstValue && Tag <= LastValue; }
} // namespace TableColumnTag

// Whether values that are not valid are shown, and the text shown instead.
class TCustomBaseTLVShowValueValidSettings : public QObject
{
    Q_OBJECT
public:
    explicit TCustomBaseTLVShowValueValidSettings(QWidget *View) : QObject(View), FView(View) {}

    bool ShowNotValidValue() const { return FShowNotValidValue; }
    void SetShowNotValidValue(bool Value) { Store(FShowNotValidValue, Value); }
    QString NotValidValueReplacmentText() const { return FReplacement; }
    void SetNotValidValueReplacmentText(const QString &Value) { Store(FReplacement, Value); }
    // Subclasses combine it with their per-column flags.
    virtual bool ShowNotValidValues() const { return FShowNotValidValue; }

protected:
    template <class T>
    void Store(T &Field, const T &Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        if (FView)
            FView->update();
        if (auto *w = qobject_cast<QAbstractItemView *>(FView))
            w->viewport()->update();
    }

private:
    QWidget *FView; // the owner
    bool FShowNotValidValue = false;
    QString FReplacement = QStringLiteral("-");
};

// A list view over a table (a holder's or a bare one): row number, values of the
// subclasses, optional status column and a state picture per row. Rows are
// fetched on demand; the popup commands go to the table.
class TCustomBaseTableListView : public TMyCustomListViewV2
{
    Q_OBJECT
public:
    explicit TCustomBaseTableListView(QWidget *Parent = nullptr);
    ~TCustomBaseTableListView() override;

    // Call once after construction: columns and the edit-mode menu.
    void Initialise();

    TCustomBaseTableHolder *TableHolder() const { return FBaseTableHolder.data(); }
    void SetTableHolder(TCustomBaseTableHolder *Value);
    TBaseTableItems *BareTable() const { return FBaseTableItems.data(); }
    void SetBaseTableItems(TBaseTableItems *Value);
    // The holder's table when a holder is set, else the bare table.
    TBaseTableItems *Table() const;
    TBaseTableItem *RowAt(int Index) const;
    // Refills the list from the table.
    void RefreshFromHolder();

    TEditModeOnAccessSettings EditModeOnAccessSettings() const { return FAccess; }
    void SetEditModeOnAccessSettings(const TEditModeOnAccessSettings &Value);
    bool ItemMoveModeEnabled() const { return FItemMoveEnabled; }
    void SetItemMoveModeEnabled(bool Value);
    bool ShowRenumberingMenu() const { return FShowRenumberingMenu; }
    void SetShowRenumberingMenu(bool Value);
    bool StatusColumnOn() const { return FStatusColumnOn; }
    void SetStatusColumnOn(bool Value);
    int StatusColumnIndex() const { return FStatusColumnIndex; }
    void SetStatusColumnIndex(int Value) { FStatusColumnIndex = Value; }
    bool CheckEnabledState() const { return FCheckEnabledState; }
    void SetCheckEnabledState(bool Value) { FCheckEnabledState = Value; }
    int DecimalNum() const { return FDecimalNum; }
    QString FormatSettings() const { return FFormatSettings; }
    // Also copies the common count into the four value columns while they share it.
    virtual void SetDecimalNum(int Value);
    // Value columns (0..3, left to right) with their own decimal counts when on.
    bool DifferentFormatSettings() const { return FDifferentFormatSettingsOn; }
    void SetDifferentFormatSettings(bool Value);
    int ValueDecimalNum(int K) const { return K >= 0 && K < 4 ? FValueDecimal[K] : -1; }
    // 0..9 for value column K; others ignored.
    void SetValueDecimalNum(int K, int Value);
    // The value column's format while formats differ, else the common one.
    QString ValueFormat(int K) const;
    TCustomBaseTLVShowValueValidSettings *ValueValidVisibilitySettings() const { return FValueValidVisibilitySettingsObj; }

    // Picture index by row state.
    int ImageIndex_NotInicializedItem = 5;
    int ImageIndex_NewItemValueChanged = 4;
    int ImageIndex_ItemValueChanged = 4;
    int ImageIndex_ItemOkDownloaded = 0;
    int ImageIndex_ItemOk = 1;
    int ImageIndex_ItemValueWrong = 2;

    void SetViewEnabled(bool Value) override;
    void BuildEditModePopupMenu() override;
    void ExecutePopupCommand(QAction *Entry) override;
    void UpdatePopupMenuItems() override;
    void ItemCheckedChanged(int Row, bool Checked) override;
    void CheckedAll() override;
    void UnCheckedAll() override;
    void InvertChecked() override;
    virtual void ApplyEditModeOnAccessSettings(const TEditModeOnAccessSettings &Value);

    int ItemCount() const override;
    QString ItemText(int Row, int Tag) const override;
    int ItemImageIndex(int Row) const override;
    bool ItemChecked(int Row) const override;
    void SetItemChecked(int Row, bool Value) override;
    // Incremental search by row number from the current row, wrapping.
    void keyboardSearch(const QString &Search) override;

    // The six state pictures by index.
    static QList<QIcon> StatePictures();

protected:
    virtual TCustomBaseTableHolder *CreateTableHolder();
    virtual void CreateDefaultColumns();
    virtual TCustomBaseTLVShowValueValidSettings *CreateValueValidVisibilitySettings();
    // Subclasses' value and unit columns (TableColumnTag::FirstValue..LastValue) of a row.
    virtual QString ValueText(TBaseTableItem *Row, int Tag) const { return {}; }

    void DoEditItem() override {}
    void DoAddNewItem() override {}
    void DoInsertNewItem() override {}
    void DoDeleteItems() override;
    void DoDeleteItemsContents() override;
    void DoDeleteEmptyItems() override;
    void DoRenumbering() override;
    void DoLoadFromFile() override {}
    void DoSaveToFile() override {}
    void MoveFocusedItem(bool Up);

    void TableEnabledChanged();
    void TableChanged();
    void TableItemSelected(TBaseTableItem *Row);
    // The status column at its index (or last), the column before it fixed.
    void PlaceStatusColumn(int Width, int MinWidth);
    int StatusPosition() const;
    // Copies the list's selection into the rows.
    void CopySelectionToRows();

    int FDecimalNum = 2;
    QString FFormatSettings = DecimalFormat(2);
    bool FDifferentFormatSettingsOn = false;
    int FValueDecimal[4] = {2, 2, 2, 2};
    QString FValueFormats[4] = {DecimalFormat(2), DecimalFormat(2), DecimalFormat(2), DecimalFormat(2)};
    bool FStatusColumnOn = false;

private:
    void Attach(TBaseTableItems *Table);
    void Detach();

    TEditModeOnAccessSettings FAccess;
    QPointer<TCustomBaseTableHolder> FBaseTableHolder; // not owned
    TBaseTableEventLinks *FBaseTableHolderEventLink;  // owned (Qt child)
    QPointer<TBaseTableItems> FBaseTableItems;        // not owned
    QPointer<TBaseTableItems> FLinkedTable;           // where the link is registered
    TCustomBaseTLVShowValueValidSettings *FValueValidVisibilitySettingsObj = nullptr; // owned (Qt child)
    int FStatusColumnIndex = -1;
    bool FShowRenumberingMenu = false;
    bool FItemMoveEnabled = false;
    bool FCheckEnabledState = true;
    QString FSearchText;
    QElapsedTimer FSearchTimer;
};
