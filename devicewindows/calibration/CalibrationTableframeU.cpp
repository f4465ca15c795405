/*
 * Shows the points of a calibration table holder as rows and lets the user edit, add, delete,
 * reset and refresh them. Commands change the holder, not the list; the holder's events come back
 * through FCalTEventLink and redraw the rows. Work that concerns the window, such as removing a
 * downloaded point, goes out through the FOn handlers. UpdateCommandStates follows changes of
 * rows, selection, holder or read-only mode. The holder can vanish while a dialog is open, so the
 * commands read FCalTableHolder again afterwards.
 */
#include "CalibrationTableframeU.h"

#include "CalTableContainer.h"
#include "DialogService.h"
#include "EditCalItemForms.h"
#include "Format.h"
#include "FormatSettings.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Keeps the image number next to the icon, since RowImageIndex could not get it back from a QIcon.
constexpr int CalTableImageRole = Qt::UserRole + 1;

QString CalRowCaption(int32_t index)
{
    // The caption is the row index counted from 0 and padded to two digits, so the first row reads
    // 00 and the eighth 07.
    return Format(QStringLiteral("%0.2d"), {index}, TFormatSettings::Current());
}

QString CalValueText(float value)
{
    return Format(QStringLiteral("%0.2f"), {double(value)}, TFormatSettings::Current());
}

int CalStateImage(int32_t state)
{
    // A first value and a changed value share one picture. A state not listed gives -1, which
    // CalStateIcon turns into an empty icon.
    switch (state) {
    case CalItemStateNew: return TCalibrationTableFrame::ImgNew;
    case CalItemStateFirstValue:
    case CalItemStateChanged: return TCalibrationTableFrame::ImgChanged;
    case CalItemStateDownloaded: return TCalibrationTableFrame::ImgDownloaded;
    default: return -1;
    }
}

QIcon CalStateIcon(int image)
{
    if (image < 0)
        return {};
    return QIcon(QStringLiteral(":/frames/CalTableState%1.svg").arg(image));
}

// The design width, widened where the caption would not fit.
void SetCalColumnWidth(QTreeWidget *list, int column, int width)
{
    // The 16 pixels leave room around the text. A caption 68 pixels wide needs 84, so a design
    // width of 75 becomes 84, while a caption of 40 leaves it at 75.
    const int caption = list->header()->fontMetrics().horizontalAdvance(list->headerItem()->text(column)) + 16;
    list->setColumnWidth(column, std::max(width, caption));
}

bool PlainEnter(const QKeyEvent *key)
{
    // Enter on the number pad carries KeypadModifier, so that one is masked out. Ctrl, Shift or
    // Alt with Enter does not count as plain.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
           && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Holds the list's row signals back while the frame changes rows itself.
class TCalRowsGuard
{
public:
    // The earlier block state is remembered so that signals blocked by an outer caller stay
    // blocked afterwards. Updates have no such memory: the destructor turns them on, so guards
    // should not be nested.
    explicit TCalRowsGuard(QTreeWidget *list) : FList(list), FWasBlocked(list->signalsBlocked())
    {
        list->blockSignals(true);
        list->setUpdatesEnabled(false);
    }
    ~TCalRowsGuard()
    {
        FList->setUpdatesEnabled(true);
        FList->blockSignals(FWasBlocked);
    }

private:
    QTreeWidget *FList;
    bool FWasBlocked;
};

} // namespace

TCalibrationTableFrame::TCalibrationTableFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TCalibrationTableFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FGroupBox = new QGroupBox(tr("Calibration Table"), this);
    auto *groupLayout = new QVBoxLayout(FGroupBox);
    FListView = new QTreeWidget(FGroupBox);
    FListView->setObjectName(QStringLiteral("CalibrationTable_ListView"));
    FListView->setRootIsDecorated(false);
    FListView->setSelectionMode(QAbstractItemView::SingleSelection);
    FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FListView->setSortingEnabled(false);
    FListView->setIconSize(QSize(18, 18));
    FListView->setAllColumnsShowFocus(true);
    FListView->header()->setSectionsClickable(false);
    FListView->header()->setStretchLastSection(false);
    FListView->setHeaderLabels({tr("No."), tr("Source Value"), tr("Unit"), tr("Target Value"), tr("Unit")});
    const int widths[] = {50, 75, 35, 75, 35};
    // Runs after the header labels are set, because SetCalColumnWidth measures the caption text.
    for (int i = 0; i < 5; ++i)
        SetCalColumnWidth(FListView, i, widths[i]);
    FListView->header()->setMinimumSectionSize(35);
    for (int column : {1, 3})
        FListView->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    // The list stays disabled until SetCalTableHolder supplies a holder.
    FListView->setEnabled(false);
    groupLayout->addWidget(FListView);
    layout->addWidget(FGroupBox, 1);
    FBottomArea = new QWidget(this);
    FBottomArea->setVisible(false);
    layout->addWidget(FBottomArea);

    FMyEditForm = new TCalItemEditForm(this);

    FPopupMenu = new QMenu(this);
    // Creates a menu entry that is also an action of the list. With WidgetShortcut the keys work
    // only while the list has the focus, so the addAction on the list is what makes them work
    // outside the open menu.
    auto entry = [this](const QString &caption, const QKeySequence &key, void (TCalibrationTableFrame::*run)()) {
        QAction *a = FPopupMenu->addAction(caption);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetShortcut);
        a->setEnabled(false);
        FListView->addAction(a);
        connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
        return a;
    };
    FEditItem1 = entry(tr("Edit Item"), QKeySequence(Qt::Key_Return), &TCalibrationTableFrame::EditItem1Click);
    FAddNewItem1 = entry(tr("Add New Item"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
                         &TCalibrationTableFrame::AddNewItem1Click);
    FDeleteItem1 = entry(tr("Delete Item"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                         &TCalibrationTableFrame::DeleteItem1Click);
    FPopupMenu->addSeparator();
    FResetCalibrationTable1 = entry(tr("Reset Table to default"), QKeySequence(Qt::CTRL | Qt::Key_R),
                                    &TCalibrationTableFrame::ResetCalibrationTable1Click);
    FRefreshCalibrationTable1 = entry(tr("Refresh Calibration Table"), QKeySequence(Qt::Key_F5),
                                      &TCalibrationTableFrame::RefreshCalibrationTable1Click);
    // The states are worked out again just before the menu shows, since the holder may have
    // changed without an event that reached this frame.
    connect(FPopupMenu, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });

    FListView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FListView, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (PopupAutoOpen())
            FPopupMenu->popup(FListView->viewport()->mapToGlobal(pos));
    });
    connect(FListView, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    // Clicking the row that is already selected changes no selection, so the click is reported
    // too. A click that does change it can therefore call FOnItemSelected twice, and handlers must
    // bear that.
    connect(FListView, &QTreeWidget::itemClicked, this, [this] { SelectionChanged(); });
    connect(FListView, &QTreeWidget::itemDoubleClicked, this, [this] { EditTableItem(SelectedRow()); });
    FListView->installEventFilter(this);

    FCalTEventLink = new TCalTableEventsLink(this);
    // The holder reports through these callbacks: a general change rebuilds the list, while item
    // events touch one row.
    FCalTEventLink->SetOnChanged([this](QObject *) { FillList(); });
    FCalTEventLink->SetOnItemChanged([this](QObject *, int32_t index, TCalTableOneItem *item) { UpdateRow(index, item); });
    FCalTEventLink->SetOnAddItem([this](QObject *, int32_t index, TCalTableOneItem *item) { AppendRow(index, item); });
    FCalTEventLink->SetOnInsertItem([](QObject *, int32_t, TCalTableOneItem *) {});
    FCalTEventLink->SetOnDelItem([this](QObject *, int32_t index) { DeleteRow(index); });
}

TCalibrationTableFrame::~TCalibrationTableFrame()
{
    // The link is a child of this frame and dies with it, so the holder must forget it first or it
    // would later call a deleted object.
    if (FCalTableHolder)
        FCalTableHolder->UnRegisterLink(FCalTEventLink);
}

void TCalibrationTableFrame::SetCalTableHolder(TCalTableHolder *Value)
{
    if (Value == FCalTableHolder)
        return;
    if (FCalTableHolder) {
        // Both ties to the old holder are cut, the event link and the destroyed signal. Otherwise
        // the end of the old holder would clear the rows of the new one.
        FCalTableHolder->UnRegisterLink(FCalTEventLink);
        disconnect(FCalTableHolder, &QObject::destroyed, this, nullptr);
    }
    FCalTableHolder = Value;
    if (Value) {
        // Filled by hand, because the link is registered only further down and would not report
        // points that are already there. When there was no holder before, the list is still
        // disabled here, so TakeFocus leaves the focus alone.
        FillList();
        connect(Value, &QObject::destroyed, this, [this] { HolderDestroyed(); });
        Value->RegisterLink(FCalTEventLink);
        FListView->setEnabled(true);
    } else {
        FListView->clear();
        FListView->setEnabled(false);
    }
    UpdateCommandStates();
}

void TCalibrationTableFrame::HolderDestroyed()
{
    // The holder took its link list with it: nothing to unregister.
    FCalTableHolder = nullptr;
    FListView->clear();
    FListView->setEnabled(false);
    // With the pointer now null this turns off all five commands, Refresh included.
    UpdateCommandStates();
}

void TCalibrationTableFrame::SetShowExtraValues(bool Value)
{
    if (Value == FExtraValueShowEnabled)
        return;
    FExtraValueShowEnabled = Value;
    TCalRowsGuard guard(FListView);
    if (Value) {
        // The rows need no refill: WriteRow puts the extra value and unit into cells 5 and 6
        // whether or not the columns are shown.
        FListView->setColumnCount(7);
        QTreeWidgetItem *header = FListView->headerItem();
        header->setText(5, tr("Extra Value"));
        header->setText(6, tr("Unit"));
        header->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        SetCalColumnWidth(FListView, 5, 75);
        SetCalColumnWidth(FListView, 6, 35);
    } else {
        FListView->setColumnCount(5);
    }
}

void TCalibrationTableFrame::SetReadOnlyMode(bool Value)
{
    if (Value == FReadOnlyModeOn)
        return;
    FReadOnlyModeOn = Value;
    UpdateCommandStates();
}

int TCalibrationTableFrame::SelectedRow() const
{
    const QList<QTreeWidgetItem *> selected = FListView->selectedItems();
    // The list allows a single selection, so the first entry is the only one. -1 stands for no
    // selection, and callers test for it.
    return selected.isEmpty() ? -1 : FListView->indexOfTopLevelItem(selected.first());
}

int TCalibrationTableFrame::RowImageIndex(int row) const
{
    const QTreeWidgetItem *item = FListView->topLevelItem(row);
    // -1 means either that there is no such row or that its state has no picture.
    return item ? item->data(0, CalTableImageRole).toInt() : -1;
}

void TCalibrationTableFrame::UpdateCommandStates()
{
    TCalTableHolder *h = FCalTableHolder;
    if (!h || FReadOnlyModeOn) {
        for (QAction *a : {FEditItem1, FAddNewItem1, FDeleteItem1, FResetCalibrationTable1})
            a->setEnabled(false);
        // Read-only mode blocks changes to the table, but it can still be refreshed while there is
        // a holder.
        FRefreshCalibrationTable1->setEnabled(h != nullptr);
        return;
    }
    const bool selected = SelectedRow() >= 0;
    FResetCalibrationTable1->setEnabled(true);
    FRefreshCalibrationTable1->setEnabled(true);
    // A new point is allowed only when the existing ones are all in order, so a half-finished
    // point has to be completed or removed first.
    FAddNewItem1->setEnabled(!h->TableIsFull() && h->TableAllItemsOk());
    FDeleteItem1->setEnabled(selected && !h->TableIsMinimalSize());
    FEditItem1->setEnabled(selected);
}

void TCalibrationTableFrame::WriteRow(QTreeWidgetItem *row, int32_t index, TCalTableOneItem *item)
{
    // The source value is shown only for a valid point. Target and extra values also appear once
    // the state has reached CalItemStateFirstValue, so a row can show a target beside a source
    // dash.
    const bool valid = item->ValueOkValid();
    const bool stateKnown = item->ItemState() >= CalItemStateFirstValue;
    const QString dash = QStringLiteral("-");
    row->setText(0, CalRowCaption(index));
    row->setText(1, valid ? CalValueText(item->SourceValue()) : dash);
    row->setText(2, item->SourceUnitStr());
    // EditTableItem reads the dash in this column as a point without a value, so changing the text
    // or the column here means changing the test there.
    row->setText(3, valid || stateKnown ? CalValueText(item->TargetValue()) : dash);
    row->setText(4, item->TargetUnitStr());
    row->setText(5, valid || stateKnown ? CalValueText(item->ExtraValue()) : dash);
    row->setText(6, item->ExtraUnitStr());
    for (int column : {1, 3, 5})
        row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    const int image = CalStateImage(item->ItemState());
    row->setData(0, CalTableImageRole, image);
    row->setIcon(0, CalStateIcon(image));
}

void TCalibrationTableFrame::FillList()
{
    if (!FCalTableHolder)
        return;
    {
        // This guard ends before the loop because AppendRow opens guards of its own, and the first
        // of them to end would turn updates on again.
        TCalRowsGuard guard(FListView);
        FListView->clear();
    }
    // Each appended row becomes the selected one and is reported. With three points
    // FOnItemSelected is called for 0, 1 and 2, and the last row stays selected.
    for (int32_t i = 0; i < FCalTableHolder->Count(); ++i)
        AppendRow(i, FCalTableHolder->GetItem(i));
}

void TCalibrationTableFrame::AppendRow(int32_t, TCalTableOneItem *item)
{
    if (!item)
        return;
    QTreeWidgetItem *row = nullptr;
    {
        TCalRowsGuard guard(FListView);
        row = new QTreeWidgetItem(FListView);
        // The row goes to the end of the list, and its caption comes from the place it really got,
        // not from the index in the event.
        WriteRow(row, FListView->indexOfTopLevelItem(row), item);
    }
    UpdateCommandStates();
    TakeFocus();
    {
        // Selecting under a guard keeps SelectionChanged from running; the selection is reported
        // once, by the call at the end.
        TCalRowsGuard guard(FListView);
        FListView->setCurrentItem(row);
        row->setSelected(true);
    }
    // Needed a second time: only now is the new row selected, so Edit and Delete can become
    // available.
    UpdateCommandStates();
    const int32_t index = FListView->indexOfTopLevelItem(row);
    if (FOnItemSelected)
        FOnItemSelected(this, true, index, FCalTableHolder ? FCalTableHolder->GetItem(index) : nullptr);
}

void TCalibrationTableFrame::UpdateRow(int32_t index, TCalTableOneItem *item)
{
    // An event for a row the list does not have, or without an item, is ignored.
    if (index < 0 || index >= FListView->topLevelItemCount() || !item)
        return;
    {
        TCalRowsGuard guard(FListView);
        WriteRow(FListView->topLevelItem(index), index, item);
    }
    UpdateCommandStates();
    TakeFocus();
}

void TCalibrationTableFrame::DeleteRow(int32_t index)
{
    {
        TCalRowsGuard guard(FListView);
        if (index < 0 || index >= FListView->topLevelItemCount())
            return;
        // takeTopLevelItem hands the row over to the caller, so it has to be deleted here.
        delete FListView->takeTopLevelItem(index);
        // The captions follow the positions. After row 01 of 00, 01 and 02 is deleted, the former
        // 02 must read 01.
        for (int i = 0; i < FListView->topLevelItemCount(); ++i)
            FListView->topLevelItem(i)->setText(0, CalRowCaption(i));
        // The event below says nothing is selected: make it so.
        FListView->clearSelection();
        FListView->setCurrentItem(nullptr);
    }
    UpdateCommandStates();
    TakeFocus();
    if (FOnItemSelected)
        FOnItemSelected(this, false, -1, nullptr);
}

void TCalibrationTableFrame::TakeFocus()
{
    const QWidget *form = window();
    // The focus is taken only when the list and its window can be used at once. A hidden widget
    // asked for focus would get it later, when it is shown.
    if (FListView->hasFocus() || !form->isVisible() || !form->isEnabled() || !isVisible() || !isEnabled()
        || !FListView->isEnabled() || !FListView->isVisible())
        return;
    FListView->setFocus();
}

void TCalibrationTableFrame::SelectionChanged()
{
    UpdateCommandStates();
    if (!FOnItemSelected)
        return;
    const int row = SelectedRow();
    // The item is looked up in the holder by row number, which relies on rows and points having
    // the same order.
    if (row >= 0)
        FOnItemSelected(this, true, row, FCalTableHolder ? FCalTableHolder->GetItem(row) : nullptr);
    else
        FOnItemSelected(this, false, -1, nullptr);
}

float TCalibrationTableFrame::SuggestedValue(int32_t index) const
{
    const int rows = FListView->topLevelItemCount();
    if (rows == 0 || index == 0)
        return 0;
    // Spreads the target range evenly over the rows and rounds to two decimals. With a maximum of
    // 100 and three rows, index 1 gives 66.67 and index 2 gives 100; index 0 is the zero point and
    // returned 0 above.
    const double v = double(FPossibleEditMaxTargetValue) / rows * (index + 1);
    return float(std::round(v * 100.0) / 100.0);
}

// Returns true only when the dialog was confirmed and succesed is still true at the end.
// AddNewItem1Click keeps or removes its new point by this result.
bool TCalibrationTableFrame::EditTableItem(int32_t index)
{
    TCalTableHolder *h = FCalTableHolder;
    if (index < 0 || index >= FListView->topLevelItemCount() || !h || FReadOnlyModeOn)
        return false;
    TCalTableOneItem *item = h->GetItem(index);
    if (!item)
        return false;
    float source = item->SourceValue();
    float target = item->TargetValue();
    // A point without a value opens with the suggestion in both fields instead of its stored
    // numbers.
    if (FListView->topLevelItem(index)->text(3) == QLatin1String("-")) {
        source = SuggestedValue(index);
        target = source;
    }
    FMyEditForm->setWindowTitle(
        Format(tr("Edit Calibration Item... (No. %0.2d)"), {index}, TFormatSettings::Current()));
    FMyEditForm->SetCalItemSourceValueMax(FPossibleEditMaxSourceValue);
    FMyEditForm->SetCalItemSourceValueMin(FPossibleEditMinSourceValue);
    FMyEditForm->SetCalItemTargetValueMax(FPossibleEditMaxTargetValue);
    FMyEditForm->SetCalItemTargetValueMin(FPossibleEditMinTargetValue);
    // Outside manual mode the source value is neither offered here nor written back below, so the
    // item keeps the one it has.
    if (FManualEditMode) {
        FMyEditForm->SetCalItemSourceValueUnit(h->SourceUnitStr());
        FMyEditForm->SetCalItemSourceValue(source);
    }
    FMyEditForm->SetManualEditMode(FManualEditMode);
    FMyEditForm->SetCalItemTargetValueUnit(h->TargetUnitStr());
    FMyEditForm->SetCalItemTargetValue(target);
    if (FMyEditForm->ShowModal() != 1)
        return false;
    // The dialog ran its own event loop: the point may have gone meanwhile.
    item = FCalTableHolder ? FCalTableHolder->GetItem(index) : nullptr;
    if (!item)
        return false;
    if (FManualEditMode)
        item->SetSourceValue(FMyEditForm->CalItemSourceValue());
    item->SetTargetValue(FMyEditForm->CalItemTargetValue());
    item->SetValueOkValid(true);
    // Starts true, so without a handler a confirmed edit counts as done.
    bool succesed = true;
    if (FOnEditAddGomb)
        FOnEditAddGomb(this, index, succesed);
    return succesed;
}

void TCalibrationTableFrame::EditItem1Click()
{
    const int row = SelectedRow();
    if (row >= 0)
        EditTableItem(row);
}

void TCalibrationTableFrame::AddNewItem1Click()
{
    TCalTableHolder *h = FCalTableHolder;
    if (!h || FReadOnlyModeOn || !h->AddNewItem(0, 0, 0))
        return;
    // Relies on the holder's add event having appended the row during AddNewItem, which makes the
    // last row the new point.
    const int32_t last = FListView->topLevelItemCount() - 1;
    if (EditTableItem(last))
        return;
    // Cancelled: the table must be as it was, also when the new point brought it
    // to its minimum size.
    if (FCalTableHolder && !FCalTableHolder->DelItem(last))
        FCalTableHolder->RemoveItem(last);
}

void TCalibrationTableFrame::DeleteItem1Click()
{
    const int row = SelectedRow();
    TCalTableHolder *h = FCalTableHolder;
    if (row < 0 || !h || FReadOnlyModeOn)
        return;
    if (DialogService().MessageDlg(tr("Are you sure you want to delete this item from the calibration table?\n"
                                      "Permanently delete this item!"),
                                   mtConfirmation, {mbYes, mbCancel})
        != mrYes)
        return;
    // The question ran an event loop, so the holder is read again and the point looked up once
    // more; if either is gone nothing is deleted.
    h = FCalTableHolder;
    TCalTableOneItem *item = h ? h->GetItem(row) : nullptr;
    if (!item)
        return;
    bool succesed = true;
    // A downloaded point in a table above its minimum size stays in the list, and the handler
    // receives its row. Otherwise the point is deleted here, and the handler gets -1 as a sign
    // that no row is left for it to remove.
    if (!h->TableIsMinimalSize() && item->IsItemDownloadedItem()) {
        // The window removes a downloaded point through the device.
        if (FOnDelGomb)
            FOnDelGomb(this, row, succesed);
        return;
    }
    if (h->DelItem(row) && FOnDelGomb)
        FOnDelGomb(this, -1, succesed);
}

void TCalibrationTableFrame::ResetCalibrationTable1Click()
{
    TCalTableHolder *h = FCalTableHolder;
    if (!h || FReadOnlyModeOn)
        return;
    bool succesed = true;
    if (FOnDefaultGomb)
        FOnDefaultGomb(this, 255, succesed);
    // The holder is tested again because the handler may have taken it away. If succesed is false
    // the table stays as it was.
    if (!succesed || !FCalTableHolder)
        return;
    // The size is set before the values are cleared, so the clearing covers the points that the
    // reset table keeps.
    FCalTableHolder->SetTableSize(2);
    FCalTableHolder->ClearAllItemsValue();
}

void TCalibrationTableFrame::RefreshCalibrationTable1Click()
{
    // Nothing is loaded here: the handler does that, and new values reach the list through the
    // holder's events.
    if (FOnRefreshGomb)
        FOnRefreshGomb(this);
}

bool TCalibrationTableFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Makes number pad Enter edit as well, which the Return shortcut alone does not cover. With no
    // row selected EditTableItem gets -1 and declines, yet the key is still consumed and does not
    // reach the list or its parents.
    if (watched == FListView && event->type() == QEvent::KeyPress && PlainEnter(static_cast<QKeyEvent *>(event))) {
        EditTableItem(SelectedRow());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
