#pragma once

#include "ListViewLogic.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QTreeView>
#include <cstdint>
#include <functional>

#include <QMenu>

class QAction;
class TMyCustomListViewV2;
class TListViewModel;

// One colour style of a list view; an invalid colour means "none".
class TBaseStyleColorSettings : public QObject
{
    Q_OBJECT
public:
    TBaseStyleColorSettings(TMyCustomListViewV2 *View, TListViewStyleColors Defaults);

    QColor Color() const { return FColors.Color; }
    QColor TextColor() const { return FColors.TextColor; }
    QColor BorderColor() const { return FColors.BorderColor; }
    uint8_t TextStyle() const { return FTextStyle; }
    // A new value: the view's StyleColorChanged (kind 1, 2, 4), then OnChanged (0, 1, 2).
    void SetColor(const QColor &Value) { Store(FColors.Color, Value, 1, 0); }
    void SetTextColor(const QColor &Value) { Store(FColors.TextColor, Value, 2, 1); }
    void SetBorderColor(const QColor &Value) { Store(FColors.BorderColor, Value, 4, 2); }
    // Only stored; the view's StyleTextStyleChanged, then OnChanged (3).
    void SetTextStyle(uint8_t Value);
    const TListViewStyleColors &Colors() const { return FColors; }

    std::function<void(QObject *Sender, int Which)> OnChanged;

private:
    void Store(QColor &Field, const QColor &Value, int Kind, int Which);
    TMyCustomListViewV2 *FMyListView; // not owned
    TListViewStyleColors FColors;
    uint8_t FTextStyle = 0;
};

// A column of the view, identified by its tag.
struct TListViewColumn
{
    int Tag = 0;
    QString Caption;
    int MinWidth = 0;
    int Width = 50;
    bool AutoSize = false;
};

// A report-style list view that draws its rows itself in five colour styles,
// with an edit mode whose own popup menu and shortcuts run table commands, and
// an optional check box in one column. Rows come from the subclass on demand
// (ItemCount, ItemText, ItemImageIndex, ItemChecked); nothing is copied.
class TMyCustomListViewV2 : public QTreeView
{
    Q_OBJECT
public:
    explicit TMyCustomListViewV2(QWidget *Parent = nullptr);
    ~TMyCustomListViewV2() override;

    TBaseStyleColorSettings *StyleEnabled() const { return FEnabledStyle; }
    TBaseStyleColorSettings *StyleDisabled() const { return FDisabledStyle; }
    TBaseStyleColorSettings *StyleSelected() const { return FSelectedStyle; }
    TBaseStyleColorSettings *StyleFocused() const { return FFocusedStyle; }
    TBaseStyleColorSettings *StyleNotFocused() const { return FNotFocusedStyle; }
    TListViewStyleColors StyleColors(TListViewStyleKind Kind) const;

    bool EditModeOn() const { return FEditModeOn; }
    void SetEditModeOn(bool Value);
    bool OriginalSelectMode() const { return FOrigSelectFocusMode; }
    void SetOriginalSelectMode(bool Value);
    bool DbClickEditItemEnabled() const { return FDbClickEditItemOn; }
    void SetDbClickEditItemEnabled(bool Value) { FDbClickEditItemOn = Value; }
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);
    // The designer's menu (not owned); shown while edit mode is off.
    QMenu *PopupMenu() const { return FOrigPopupMenu; }
    void SetPopupMenu(QMenu *Value) { FOrigPopupMenu = Value; }
    QMenu *EditModePopupMenu() const { return FEditModeOnPopupMenu; }
    // The menu the context request opens: the edit-mode menu while edit mode is on.
    QMenu *CurrentPopupMenu() const { return FEditModeOn ? FEditModeOnPopupMenu : FOrigPopupMenu.data(); }
    bool Checkboxes() const { return FCheckboxes; }
    void SetCheckboxes(bool Value);
    int CheckBoxColumn() const { return FCheckBoxPoz; }
    void SetCheckBoxColumn(int Value);
    // Pictures by index (the row state pictures).
    void SetSmallImages(QList<QIcon> Images);
    const QList<QIcon> &SmallImages() const { return FSmallImages; }
    // Enables or disables the view; the base colour follows the enabled or disabled style.
    virtual void SetViewEnabled(bool Value);

    // ---- columns by tag
    // Finds the column; found: moves it (SetIndex, Index != -1), sizes it
    // (UpdateSizes); else creates it and moves it when asked.
    void AddOrUpdateColumn(int Tag, const QString &Caption, bool UpdateSizes, bool SetIndex, int Index, bool AutoSize,
                           int MinWidth, int Width);
    void DeleteColumn(int Tag);
    void ClearColumns();
    // Position of the column with the tag, -1 when none.
    int ColumnByTag(int Tag) const;
    const QList<TListViewColumn> &Columns() const { return FColumns; }
    void SetColumnAutoSize(int Tag, bool AutoSize, int Width = -1);
    QString ColumnCaptions() const;

    // ---- popup entries by tag (depth first through sub-menus)
    QAction *FindMenuItem(int Tag) const;
    void ShowMenuItem(int Tag, bool Visible);
    void EnableMenuItem(int Tag, bool Enabled);
    bool MenuItemEnabled(int Tag) const;
    bool MenuItemVisible(int Tag) const;
    void DisableAllMenuItems();
    // Adds an entry unless its tag exists; either way the command handler is attached.
    QAction *AddMenuItem(QMenu *Menu, int Tag, const QString &Caption, const QKeySequence &Shortcut, bool Visible,
                         bool Enabled);

    virtual void BuildEditModePopupMenu();
    // Runs the entry's command when it is enabled and visible.
    virtual void ExecutePopupCommand(QAction *Entry);
    virtual void UpdatePopupMenuItems();
    virtual void ItemCheckedChanged(int Row, bool Checked) {}

    void SelectAllItems();
    void DeSelectAll();
    void SelectInvert();
    // Ignored outside the rows; else that row alone is selected.
    void SetSelected(int Index);
    virtual void CheckedAll();
    virtual void UnCheckedAll();
    virtual void InvertChecked();
    void StartEditItem() { DoEditItem(); }
    void StartAddNewItem() { DoAddNewItem(); }
    void StartInsertNewItem() { DoInsertNewItem(); }

    // Selected rows, ascending; the current (focused) row or -1.
    QList<int> SelectedRows() const;
    int FocusedRow() const;
    // Rows for which any data was fetched since the last reset.
    int FetchedRowCount() const;

    // ---- rows (owner data)
    virtual int ItemCount() const { return 0; }
    virtual QString ItemText(int Row, int Tag) const { return {}; }
    virtual int ItemImageIndex(int Row) const { return -1; }
    virtual bool ItemChecked(int Row) const;
    virtual void SetItemChecked(int Row, bool Value);
    // Row count changed, values changed.
    void UpdateItemCount();
    void InvalidateItems();
    void ResetItems();

protected:
    virtual void StyleColorChanged(TBaseStyleColorSettings *Style, int Kind);
    virtual void StyleTextStyleChanged(TBaseStyleColorSettings *Style) {}
    virtual void DoEditItem() = 0;
    virtual void DoAddNewItem() = 0;
    virtual void DoInsertNewItem() = 0;
    virtual void DoDeleteItems() = 0;
    virtual void DoDeleteItemsContents() = 0;
    virtual void DoDeleteEmptyItems() = 0;
    virtual void DoRenumbering() = 0;
    virtual void DoLoadFromFile() = 0;
    virtual void DoSaveToFile() = 0;
    // Last word on a cell's colours and font (a row drawn apart, such as a selected peak).
    virtual void AdjustCellStyle(int Row, const TCellStyleInput &In, TCellColors &Colors, QFont &Font) const {}
    // Extra drawing over a cell before its text.
    virtual void DrawColumnExtra(QPainter *Painter, int Row, int Column, const QRect &Cell) {}

    void keyPressEvent(QKeyEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void contextMenuEvent(QContextMenuEvent *Event) override;
    void currentChanged(const QModelIndex &Current, const QModelIndex &Previous) override;
    void selectionChanged(const QItemSelection &Selected, const QItemSelection &Deselected) override;

    bool FSaveModeEn = false, FLoadModeEn = false, FSaveModeOn = false, FLoadModeOn = false;
    QList<bool> FCheckMarks; // the base view's own marks; table views use the rows

private:
    friend class TListViewDelegate;
    friend class TBaseStyleColorSettings;
    void MenuActionTriggered();
    void ApplyColumns();
    int ShownWidth(int Column) const;
    void ColumnResized(int Logical, int OldSize, int NewSize);
    void ApplyBaseColour();

    TBaseStyleColorSettings *FEnabledStyle;
    TBaseStyleColorSettings *FDisabledStyle;
    TBaseStyleColorSettings *FSelectedStyle;
    TBaseStyleColorSettings *FFocusedStyle;
    TBaseStyleColorSettings *FNotFocusedStyle;
    bool FOrigSelectFocusMode = false;
    bool FEditModeOn = false;
    QMenu *FEditModeOnPopupMenu = nullptr; // owned (Qt child)
    QPointer<QMenu> FOrigPopupMenu;       // not owned
    bool FMyMultiSelectOn = true;
    bool FDbClickEditItemOn = true;
    int FCheckBoxPoz = 0;
    bool FCheckboxes = false;
    bool FHideSelection = true;
    bool FApplyingColumns = false;
    QList<TListViewColumn> FColumns;
    QList<QIcon> FSmallImages;
    TListViewModel *FModel; // owned (Qt child)
};
