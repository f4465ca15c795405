/*
 * Keeps list rows in step with a linearisation table and runs the edit commands on that table.
 * Table events come in through the callbacks on FLink, which rebuild the rows, refresh their count
 * or bring one row's selection into line with its point. In the other direction, the delete and
 * clear commands first copy the row selection into the points' Selected marks, because the table
 * works from those marks. Add and insert collect their values in a temporary point before the
 * table is touched. Commands need edit mode and a bound table.
 */
#include "MyVMTListView.h"

#include "ListViewLogic.h"
#include "VMTContainer.h"
#include "VMTItemEditForm.h"

namespace {

// Column identifiers handed to ItemText, independent of a column's position. They start at 1 and
// stay clear of the negative StatusColumnTag.
enum TVMTListViewTag { vlvNo = 1, vlvSource, vlvSourceDim, vlvOutput, vlvOutputDim };

} // namespace

TCustomVMTListView::TCustomVMTListView(QWidget *Parent)
    : TMyCustomListView(Parent), FLink(new TVMTHolderEventsLink(this)), FVMTItemEdit(new TVMTItemEdit(this))
{
    FLink->SetOnChanged([this](QObject *) { Rebuild(); });
    // The menu is refreshed even without a table; only the view's enabled state needs one.
    FLink->SetOnEnabledChanged([this](QObject *) {
        if (FVMTHolder)
            SetViewEnabled(FVMTHolder->Enabled());
        UpdatePopupMenuItems();
    });
    // A changed point takes the same path as a selected one, since PointSelected also repaints the
    // rows.
    FLink->SetOnItemChanged([this](QObject *, int32_t, TVMTItem *Point) { PointSelected(Point); });
    FLink->SetOnAddItem([this](QObject *, int32_t, TVMTItem *) { Notified(); });
    FLink->SetOnInsertItem([this](QObject *, int32_t, TVMTItem *) { Notified(); });
    FLink->SetOnDelItem([this](QObject *, int32_t) { Notified(); });
    // Focus is taken only while the view is visible, but the row's selection is updated either
    // way.
    FLink->SetOnSelectedItem([this](QObject *, TVMTItem *Point) {
        if (isVisible())
            setFocus();
        PointSelected(Point);
    });
    BuildColumns();
}

TCustomVMTListView::~TCustomVMTListView()
{
    // FLink is a child, deleted only later by the base destructor, so the table must let go of it
    // here while both pointers are still usable.
    Unbind();
}

// ---------------------------------------------------------------- binding
void TCustomVMTListView::Unbind()
{
    // FVMTHolder is null when the table was freed first, and then there is nothing to unregister
    // from. Disconnecting an empty connection has no effect.
    if (FVMTHolder)
        FVMTHolder->UnRegisterLink(FLink);
    disconnect(FHolderDestroyed);
}

void TCustomVMTListView::SetVMTHolder(TVMTHolder *Value)
{
    if (FVMTHolder == Value)
        return;
    // The old table is released before FVMTHolder changes, because Unbind reaches it through that
    // field.
    Unbind();
    FVMTHolder = Value;
    if (Value) {
        // By the time destroyed is emitted, the table's own part is already gone. Clearing the
        // pointer first makes ItemCount return 0 and keeps Rebuild from calling into the table.
        FHolderDestroyed = connect(Value, &QObject::destroyed, this, [this] {
            FVMTHolder = nullptr;
            Rebuild();
        });
        Value->RegisterLink(FLink);
    }
    Rebuild();
}

TVMTItem *TCustomVMTListView::RowPoint(int Row) const
{
    // The row is passed on without a range check. DoEditItem hands in -1 when nothing is selected
    // and relies on a null answer.
    return FVMTHolder ? FVMTHolder->GetItem(Row) : nullptr;
}

// Rows again from the table; each row's selection from its point.
void TCustomVMTListView::Rebuild()
{
    // Rows are reset before the selection is restored, so that the model indexes used below belong
    // to the new rows. Every index below ItemCount must yield a point, as the loop does not test
    // for null.
    ResetItems();
    if (FVMTHolder) {
        for (int r = 0; r < ItemCount(); ++r)
            if (RowPoint(r)->Selected())
                selectionModel()->select(model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    UpdatePopupMenuItems();
}

void TCustomVMTListView::Notified()
{
    // After an add, insert or delete, the selection is not read again from the points; only
    // Rebuild does that for all rows.
    UpdateItemCount();
    UpdatePopupMenuItems();
}

void TCustomVMTListView::PointSelected(TVMTItem *Point)
{
    InvalidateItems();
    // A null point gives -1, so only the repaint and the menu update happen. The check against
    // rowCount covers a point the model has no row for yet. Select or Deselect changes this one
    // row and leaves the others as they are.
    const int row = Point ? Point->GetIndex() : -1;
    if (row >= 0 && row < model()->rowCount())
        selectionModel()->select(model()->index(row, 0), QItemSelectionModel::Rows
                                                            | (Point->Selected() ? QItemSelectionModel::Select
                                                                                 : QItemSelectionModel::Deselect));
    UpdatePopupMenuItems();
}

// ---------------------------------------------------------------- rows
int TCustomVMTListView::ItemCount() const
{
    return FVMTHolder ? FVMTHolder->GetTableSize() : 0;
}

QString TCustomVMTListView::ItemText(int Row, int Tag) const
{
    TVMTItem *p = RowPoint(Row);
    if (!p)
        return {};
    // The number is shown even for a point without valid values; 7 becomes "07" and 123 stays
    // "123".
    if (Tag == vlvNo)
        return QString::asprintf("%02d", p->NoIndex());
    // Without valid values all other columns stay blank, the status included.
    if (!p->ValueOkValid())
        return {};
    const QString format = QStringLiteral("%0.3f");
    switch (Tag) {
    case vlvSource: return FormatValue(format, p->InputValue());
    case vlvSourceDim: return p->InputDimStr();
    case vlvOutput: return FormatValue(format, p->OutputValue());
    case vlvOutputDim: return p->OutputDimStr();
    case StatusColumnTag: return p->Status();
    default: return {};
    }
}

// ---------------------------------------------------------------- columns
void TCustomVMTListView::BuildColumns()
{
    // Existing columns are kept as they are, so a second call adds nothing.
    if (!Columns().isEmpty())
        return;
    AddOrUpdateColumn(vlvNo, tr("No."), true, false, -1, false, 35, 35);
    // Wide enough for a four-digit value with its three decimals.
    const int value = qMax(60, fontMetrics().horizontalAdvance(QStringLiteral("0000.000")) + 12);
    // A sample text 40 pixels wide gives 52, so the minimum of 60 applies; one 58 pixels wide
    // gives 70.
    AddOrUpdateColumn(vlvSource, tr("Source"), true, false, -1, false, 50, value);
    AddOrUpdateColumn(vlvSourceDim, tr("Dim"), true, false, -1, false, 30, 40);
    AddOrUpdateColumn(vlvOutput, tr("Output"), true, false, -1, false, 50, value);
    // The flag before the two widths is true only for the last column: this one without a status
    // column, otherwise the status column. SetStatusColumnOn moves the auto-size setting the same
    // way.
    AddOrUpdateColumn(vlvOutputDim, tr("Dim"), true, false, -1, !FStatusColumnOn, 30, 40);
    if (FStatusColumnOn)
        AddOrUpdateColumn(StatusColumnTag, tr("Status"), true, false, -1, true, 45, 45);
    FStatusColumnIndex = FindStatusColumn();
}

int TCustomVMTListView::FindStatusColumn() const
{
    // With no columns the loop starts at -1 and is skipped.
    for (int c = int(Columns().size()) - 1; c >= 0; --c)
        if (Columns().at(c).Tag == StatusColumnTag)
            return c;
    return -1;
}

void TCustomVMTListView::SetStatusColumnOn(bool Value)
{
    if (FStatusColumnOn == Value)
        return;
    FStatusColumnOn = Value;
    const int at = FindStatusColumn();
    if (!Value && at >= 0) {
        DeleteColumn(StatusColumnTag);
        // After the deletion, the left neighbour still has position at - 1. With the status column
        // at 5, column 4 becomes the last one and takes over the auto-sizing.
        if (at > 0)
            SetColumnAutoSize(Columns().at(at - 1).Tag, true);
    } else if (Value && at < 0 && Columns().size() > 1) {
        // The last column's tag must be read before the status column is added, or it would be the
        // status column's own.
        const int before = Columns().last().Tag;
        AddOrUpdateColumn(StatusColumnTag, tr("Status"), true, false, -1, true, 45, 45);
        SetColumnAutoSize(before, false);
    }
    // The cached position is searched again because columns may have been added or removed above.
    FStatusColumnIndex = FindStatusColumn();
}

// ---------------------------------------------------------------- menu
void TCustomVMTListView::UpdatePopupMenuItems()
{
    // Everything is switched off first, so returning early without a table or edit mode leaves no
    // command enabled.
    DisableAllMenuItems();
    if (!FVMTHolder || !EditModeOn())
        return;
    using namespace lvtag;
    const bool points = FVMTHolder->GetTableSize() > 0;
    // Only Edit asks for a selected row here; the commands in the loop below need just a non-empty
    // table.
    EnableMenuItem(Edit, points && !SelectedRows().isEmpty());
    EnableMenuItem(Add, !FVMTHolder->TableIsFull());
    EnableMenuItem(Insert, !FVMTHolder->TableIsFull());
    for (int tag : {DelItems, DelContents, SelAll, DeSelAll, SelInvert, DelEmpty, Renumbering})
        EnableMenuItem(tag, points);
    // Loading is possible into an empty table, while saving needs at least one point.
    EnableMenuItem(LoadFromFile, FLoadModeEn && FLoadModeOn);
    EnableMenuItem(SaveToFile, points && FSaveModeEn && FSaveModeOn);
}

// ---------------------------------------------------------------- commands
bool TCustomVMTListView::CommandsOn() const
{
    return EditModeOn() && FVMTHolder;
}

void TCustomVMTListView::CopySelectionToPoints()
{
    // Callers must have checked CommandsOn, as the table is used untested. The rows are read once
    // before the loop, since marking points may report back through FLink and alter the selection.
    // With rows 1 and 3 selected out of five, points 1 and 3 are marked and the other three
    // unmarked.
    const QList<int> selected = SelectedRows();
    FVMTHolder->BeginUpdate();
    for (int r = 0; r < FVMTHolder->GetTableSize(); ++r)
        FVMTHolder->GetItem(r)->SetSelected(selected.contains(r));
    FVMTHolder->EndUpdate();
}

void TCustomVMTListView::DoEditItem()
{
    if (!CommandsOn())
        return;
    const QList<int> selected = SelectedRows();
    const int current = FocusedRow();
    // The focused row wins if it is selected, otherwise the first selected one. With 2 and 5
    // selected, focus on 5 edits 5, and focus on 7 edits 2.
    const int row = selected.contains(current) ? current : selected.isEmpty() ? -1 : selected.first();
    if (TVMTItem *point = RowPoint(row))
        FVMTItemEdit->ShowModal(point, vmtEMode_Edit);
}

// The new point is numbered after the last one; the table renumbers afterwards.
void TCustomVMTListView::AddOrInsert(bool Insert)
{
    if (!CommandsOn())
        return;
    const QList<int> selected = SelectedRows();
    // Insert without a selection falls back to appending, marked by -1.
    const int at = Insert && !selected.isEmpty() ? selected.first() : -1;
    // The editor works on this local point, so cancelling leaves the table unchanged. It gets the
    // table's units, and with five points the number 6.
    TVMTItem scratch;
    scratch.SetInputDimUnit(FVMTHolder->InputDimStr(), FVMTHolder->InputDimCode());
    scratch.SetOutputDimUnit(FVMTHolder->OutputDimStr(), FVMTHolder->OutputDimCode());
    scratch.SetNoIndex(FVMTHolder->GetTableSize() + 1);
    const TVMTItemEditEditModes mode = at >= 0 ? vmtEMode_InsertNew : vmtEMode_AddNew;
    // The table is tested again because it can be freed while the modal editor runs its event
    // loop.
    if (FVMTItemEdit->ShowModal(&scratch, mode) != QDialog::Accepted || !FVMTHolder)
        return;
    TVMTItem *added = at >= 0 ? FVMTHolder->InsertNewItem(at, scratch.InputValue(), scratch.OutputValue(), QString())
                              : FVMTHolder->AddNewItem(scratch.InputValue(), scratch.OutputValue(), QString());
    // A null result means no point was added, so the numbers are left alone.
    if (added)
        FVMTHolder->ReNumbering();
}

void TCustomVMTListView::DoAddNewItem()
{
    AddOrInsert(false);
}

void TCustomVMTListView::DoInsertNewItem()
{
    AddOrInsert(true);
}

void TCustomVMTListView::DoDeleteItems()
{
    if (!CommandsOn())
        return;
    // The table deletes by the points' marks, so they must match the visible selection first.
    CopySelectionToPoints();
    FVMTHolder->BeginUpdate();
    FVMTHolder->DelAllSelectedItems();
    FVMTHolder->EndUpdate();
}

void TCustomVMTListView::DoDeleteItemsContents()
{
    if (!CommandsOn())
        return;
    CopySelectionToPoints();
    FVMTHolder->ClearAllSelectedItemsValue();
}

void TCustomVMTListView::DoDeleteEmptyItems()
{
    if (!CommandsOn())
        return;
    // This works on the whole table, so the selection is not copied.
    FVMTHolder->BeginUpdate();
    FVMTHolder->DelEmptyItems();
    FVMTHolder->EndUpdate();
}

void TCustomVMTListView::DoRenumbering()
{
    if (CommandsOn())
        FVMTHolder->ReNumbering();
}
