#pragma once

#include "MyListView.h"

#include <QPointer>

class TVMTHolder;
class TVMTHolderEventsLink;
class TVMTItem;
class TVMTItemEdit;

// The older list view bound to a first-generation linearisation table: one row
// per point (number, source and output with their units, optional "Status"),
// the row selection mirrored in the points' Selected marks, and the edit-mode
// commands done on the table with the point editor. The table is not owned and
// is forgotten when freed.
class TCustomVMTListView : public TMyCustomListView
{
    Q_OBJECT
public:
    // The tag that marks the status column.
    static constexpr int StatusColumnTag = -9877;

    explicit TCustomVMTListView(QWidget *Parent = nullptr);
    ~TCustomVMTListView() override;

    TVMTHolder *VMTHolder() const { return FVMTHolder.data(); }
    void SetVMTHolder(TVMTHolder *Value);
    bool StatusColumnOn() const { return FStatusColumnOn; }
    void SetStatusColumnOn(bool Value);
    // Position of the status column, -1 when none.
    int StatusColumnIndex() const { return FStatusColumnIndex; }
    TVMTItemEdit *VMTItemEdit() const { return FVMTItemEdit; }
    // The point a row shows.
    TVMTItem *RowPoint(int Row) const;

    // The default columns, when the view has none.
    void BuildColumns();
    // Searches from the last column; -1 when none.
    int FindStatusColumn() const;

    void UpdatePopupMenuItems() override;
    int ItemCount() const override;
    QString ItemText(int Row, int Tag) const override;

protected:
    void DoEditItem() override;
    void DoAddNewItem() override;
    void DoInsertNewItem() override;
    void DoDeleteItems() override;
    void DoDeleteItemsContents() override;
    void DoDeleteEmptyItems() override;
    void DoRenumbering() override;
    void DoLoadFromFile() override {}
    void DoSaveToFile() override {}

private:
    bool CommandsOn() const;
    void Unbind();
    void Rebuild();
    void Notified();
    void PointSelected(TVMTItem *Point);
    void CopySelectionToPoints();
    void AddOrInsert(bool Insert);

    QPointer<TVMTHolder> FVMTHolder; // not owned
    QMetaObject::Connection FHolderDestroyed;
    TVMTHolderEventsLink *FLink;      // owned (child)
    TVMTItemEdit *FVMTItemEdit;       // owned (child)
    bool FStatusColumnOn = false;
    int FStatusColumnIndex = -1;
};

// The designer's form of the view.
class TVMTListView : public TCustomVMTListView
{
    Q_OBJECT
public:
    explicit TVMTListView(QWidget *Parent = nullptr) : TCustomVMTListView(Parent) {}
};
