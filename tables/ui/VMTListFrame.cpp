/*
 * Shows a table of value pairs as list rows and runs the user's commands on it, from the menu, the
 * keys or a button panel. Editing commands change the table; the holder reports back through
 * FLink, whose handlers rebuild, refill, insert or drop rows. A row's position is its table index,
 * and RowPoint checks that before a point is used. Button states are derived from the rows and a
 * few flags and handed to the Apply... methods. Device transfers are left to the owner, reached
 * through callbacks.
 */
#include "VMTListFrame.h"

#include "DialogService.h"
#include "ListViewLogic.h"
#include "ParameterSaveAndLoaders.h"
#include "VMTEditForm.h"
#include "VMTPairCheck.h"
#include "VMTSaveAndLoaders.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The order must match the header labels and widths in the constructor, and FitColumns relies on
// the value and unit columns being adjacent.
enum TVMTListFrameColumn { vlfNo, vlfSource, vlfSourceDim, vlfOutput, vlfOutputDim, vlfStatus };

QString VMTListFrameNumber(int Number)
{
    return QString::asprintf("%02d", Number);
}

} // namespace

TVMTList_Frame::TVMTList_Frame(QWidget *Parent)
    : QWidget(Parent), FLink(new TVMTHolderEventsLink(this)), FVMTSaveLoaders(new TVMTSaveAndLoader(this))
{
    FVMTSaveLoaders->setObjectName(QStringLiteral("FVMTSaveLoaders"));
    FVMTSaveLoaders->SaveAndLoadSettings()->SetTitle(QStringLiteral("VMT (Linarisation table)"));
    FVMTSaveLoaders->SaveAndLoadSettings()->SetDefaultFileExt(QStringLiteral(".lin"));
    FVMTSaveLoaders->SetOnLoadedDeviceInfoMismatch(
        [this](QObject *, TDeviceIdentData *, TDeviceIdentData *, bool &go) { AskDeviceMismatch(go); });
    // Only Yes sets go; closing the box any other way clears it.
    FVMTSaveLoaders->SetOnLoadWithoutChecksum([](QObject *, bool &go) {
        go = DialogService().MessageDlg(parfile::NoChecksumQuestionText(), mtWarning, {mbYes, mbNo}) == mrYes;
    });
    // Both colours are read before ApplyListEnabled first changes the list's palette, so it can
    // switch back and forth between them.
    FEnabledColor = palette().color(QPalette::Base);
    FDisabledColor = palette().color(QPalette::Button);

    FTopLayout = new QVBoxLayout(this);
    FTopLayout->setContentsMargins(0, 0, 0, 0);
    FFrameRow = new QHBoxLayout;
    FTopLayout->addLayout(FFrameRow, 1);
    FListPanel = new QWidget(this);
    FListPanel->setObjectName(QStringLiteral("VMTList_Panel"));
    FListPanelRow = new QHBoxLayout(FListPanel);
    FListPanelRow->setContentsMargins(0, 0, 0, 0);
    FFrameRow->addWidget(FListPanel, 1);
    FListGroup = new QGroupBox(tr("VMT list"), FListPanel);
    FListGroup->setObjectName(QStringLiteral("VMTList_GroupBox"));
    FListPanelRow->addWidget(FListGroup, 1);

    FList = new QTreeWidget(FListGroup);
    FList->setObjectName(QStringLiteral("VMT_TableListView"));
    FList->setRootIsDecorated(false);
    FList->setUniformRowHeights(true);
    FList->setAllColumnsShowFocus(true);
    FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FList->setHeaderLabels({tr("No."), tr("Source"), tr("Dim"), tr("Output"), tr("Dim"), tr("Status")});
    FList->header()->setStretchLastSection(true);
    FList->header()->setSectionsClickable(false);
    const int widths[] = {35, 60, 40, 60, 40};
    // A section starts at its listed width or at the caption's width plus 14, whichever is larger:
    // a caption 50 wide in a 40 column gives 64. The status column is left out because the last
    // section stretches.
    for (int c = 0; c < 5; ++c)
        FList->header()->resizeSection(c, qMax(widths[c], FList->header()->fontMetrics().horizontalAdvance(
                                                              FList->headerItem()->text(c)) + 14));
    FList->setContextMenuPolicy(Qt::CustomContextMenu);
    FList->installEventFilter(this);
    // The action states are worked out at each opening, so they fit the selection of that moment.
    // The position arrives in viewport coordinates, hence the mapping through the viewport.
    connect(FList, &QWidget::customContextMenuRequested, this, [this](const QPoint &At) {
        UpdatePopupState();
        FPopup->popup(FList->viewport()->mapToGlobal(At));
    });
    connect(FList, &QTreeWidget::itemDoubleClicked, this, [this] { VMTEditItem(); });
    (new QVBoxLayout(FListGroup))->addWidget(FList);
    BuildPopup();

    // The rows are rebuilt first because both refreshes read them.
    FLink->SetOnChanged([this](QObject *) {
        Rebuild();
        RefreshSendSaveGombState();
        RefreshDelAllGombState();
    });
    FLink->SetOnItemChanged([this](QObject *, int32_t Index, TVMTItem *Point) { PointChanged(Index, Point); });
    FLink->SetOnAddItem([this](QObject *, int32_t Index, TVMTItem *Point) { PointAdded(Index, Point); });
    FLink->SetOnInsertItem([this](QObject *, int32_t Index, TVMTItem *Point) { PointAdded(Index, Point); });
    FLink->SetOnDelItem([this](QObject *, int32_t Index) { PointDeleted(Index); });
    ApplyListEnabled();
}

// The frame does not own the table, which may outlive it, so the link is taken out of the holder
// while both still exist.
TVMTList_Frame::~TVMTList_Frame()
{
    Unbind();
}

// ---------------------------------------------------------------- popup
QAction *TVMTList_Frame::AddPopup(const char *Name, const QString &Caption, void (TVMTList_Frame::*Command)())
{
    // The object name is the key by which PopupAction finds the entry. A null Command leaves the
    // action without anything to run.
    QAction *a = FPopup->addAction(Caption);
    a->setObjectName(QLatin1String(Name));
    if (Command)
        connect(a, &QAction::triggered, this, [this, Command] { (this->*Command)(); });
    return a;
}

void TVMTList_Frame::BuildPopup()
{
    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("VMTPopupMenu"));
    AddPopup("EditItem1", tr("Edit item"), &TVMTList_Frame::VMTEditItem);
    AddPopup("AddNewItem1", tr("Add new item"), &TVMTList_Frame::VMTAddItem);
    AddPopup("InsertNewItem1", tr("Insert new item"), &TVMTList_Frame::VMTInsertItem);
    AddPopup("DeleteContents1", tr("Delete the item(s) contents"), &TVMTList_Frame::VMTClearSelectedItems);
    AddPopup("DeleteItems1", tr("Delete item(s)"), &TVMTList_Frame::VMTDeleteSelectedItems);
    FPopup->addSeparator();
    AddPopup("SelectAll1", tr("Select all"), &TVMTList_Frame::VMTSelectAll);
    AddPopup("DeselectAll1", tr("Deselect all"), &TVMTList_Frame::VMTDeselectAll);
    AddPopup("SelectInvert1", tr("Select invert"), &TVMTList_Frame::VMTSelectInvert);
    FPopup->addSeparator();
    AddPopup("DeleteAllContents1", tr("Delete the contents of the all items"), &TVMTList_Frame::VMTClearAllItems);
    AddPopup("DeleteEmptyItems1", tr("Delete \"Empty\" items"), &TVMTList_Frame::VMTDeleteEmptyItems);
    FPopup->addSeparator();
    // Moving and sorting are offered by the menu but do nothing: they stay disabled.
    AddPopup("MoveUp1", tr("Move Up"), nullptr)->setEnabled(false);
    AddPopup("MoveDown1", tr("Move Down"), nullptr)->setEnabled(false);
    AddPopup("Renumbering1", tr("Renumbering"), &TVMTList_Frame::VMTRenumbering);
    AddPopup("SortAscending1", tr("Sort by ascending"), nullptr)->setEnabled(false);
    FPopup->addSeparator();
    AddPopup("GetVMT1", tr("Get VMT items from the device..."), &TVMTList_Frame::VMTGet);
    AddPopup("SendVMT1", tr("Send VMT items to the device..."), &TVMTList_Frame::VMTSend);
    AddPopup("DelAllVMT1", tr("Deletes All VMT items from the device..."), &TVMTList_Frame::VMTDelAll);
    FPopup->addSeparator();
    AddPopup("LoadVMT1", tr("Load VMT list items from file..."), &TVMTList_Frame::VMTLoadFromFile);
    AddPopup("SaveVMT1", tr("Save VMT list items to file..."), &TVMTList_Frame::VMTSaveToFile);
}

QAction *TVMTList_Frame::PopupAction(const char *Name) const
{
    // An unknown name gives null, and UpdatePopupState uses the result unchecked, so the names
    // there must match those in BuildPopup exactly.
    for (QAction *a : FPopup->actions())
        if (a->objectName() == QLatin1String(Name))
            return a;
    return nullptr;
}

void TVMTList_Frame::UpdatePopupState()
{
    const bool rows = FList->topLevelItemCount() > 0;
    const bool canAdd = FVMTHolder && !FVMTHolder->TableIsFull();
    PopupAction("AddNewItem1")->setEnabled(canAdd);
    PopupAction("InsertNewItem1")->setEnabled(canAdd);
    for (const char *name : {"SelectAll1", "DeselectAll1", "SelectInvert1", "Renumbering1", "SendVMT1", "SaveVMT1",
                             "DeleteContents1", "DeleteItems1", "DeleteAllContents1", "DeleteEmptyItems1"})
        PopupAction(name)->setEnabled(rows);
    const int selected = int(FList->selectedItems().size());
    // Editing needs exactly one selected row here, while VMTEditItem, also reached by Enter and
    // double click, picks one row out of several.
    PopupAction("EditItem1")->setEnabled(rows && selected > 0 && selected < 2);
    PopupAction("GetVMT1")->setEnabled(FGombokEnabled);
    PopupAction("LoadVMT1")->setEnabled(FGombokEnabled);
    PopupAction("DelAllVMT1")->setEnabled(FGombokEnabled && FDelAllGombEnabled);
    // This has to come after the loop above, which enabled both entries by the row count alone.
    if (!FGombokEnabled) {
        PopupAction("SendVMT1")->setEnabled(false);
        PopupAction("SaveVMT1")->setEnabled(false);
    }
}

// Enter edits, Delete clears the selected points; Ctrl+Insert adds, Ctrl+Delete deletes.
bool TVMTList_Frame::eventFilter(QObject *Watched, QEvent *e)
{
    if (Watched == FList && e->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(e);
        // Enter on the number pad carries KeypadModifier; unless it is masked off, the comparison
        // with NoModifier would fail for that key.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            VMTEditItem();
            // Returning true consumes the key, so the list does not act on it as well.
            return true;
        }
        if (mods == Qt::NoModifier && key->key() == Qt::Key_Delete) {
            VMTClearSelectedItems();
            return true;
        }
        if (mods == Qt::ControlModifier && key->key() == Qt::Key_Insert) {
            VMTAddItem();
            return true;
        }
        if (mods == Qt::ControlModifier && key->key() == Qt::Key_Delete) {
            VMTDeleteSelectedItems();
            return true;
        }
    }
    return QWidget::eventFilter(Watched, e);
}

// ---------------------------------------------------------------- binding
void TVMTList_Frame::Unbind()
{
    // FVMTHolder itself stays set; a caller that goes on using the frame must assign it next, as
    // SetVMT_Holders does.
    if (FVMTHolder)
        FVMTHolder->UnRegisterLink(FLink);
    // Without this, the later destruction of a table no longer shown would empty the list of its
    // successor.
    disconnect(FHolderDestroyed);
}

// The table goes first: nothing is left to show or press.
void TVMTList_Frame::HolderDestroyed()
{
    // The destroyed signal comes from the QObject destructor, when the holder's own part is
    // already gone, so the link is not unregistered here. The pointer is cleared first because
    // ApplyListEnabled tests it.
    FVMTHolder = nullptr;
    FList->clear();
    SetGombokEnabled(false);
    ApplyListEnabled();
}

void TVMTList_Frame::SetVMT_Holders(TVMTHolder *Value)
{
    if (FVMTHolder == Value)
        return;
    Unbind();
    FVMTHolder = Value;
    if (Value) {
        // Rebuild reads FVMTHolder, so it follows the assignment. Registering comes later, so the
        // rows already stand when the link starts to deliver changes by index.
        Rebuild();
        FHolderDestroyed = connect(Value, &QObject::destroyed, this, [this] { HolderDestroyed(); });
        Value->RegisterLink(FLink);
        // The buttons follow the linearisation switch, which may have been set before a table was
        // bound.
        SetGombokEnabled(FVMTEnabled);
    } else {
        FList->clear();
        SetGombokEnabled(false);
    }
    ApplyListEnabled();
}

TDeviceIdentData *TVMTList_Frame::VMT_DeviceInfo() const
{
    return FDeviceInfo.data();
}

void TVMTList_Frame::SetVMT_DeviceInfo(TDeviceIdentData *Value)
{
    FDeviceInfo = Value;
    FVMTSaveLoaders->SetDeviceInfo(Value);
}

void TVMTList_Frame::SetDelAllGombEnabled(bool Value)
{
    FDelAllGombEnabled = Value;
    RefreshDelAllGombState();
}

QString TVMTList_Frame::InputDim() const
{
    return FVMTHolder ? FVMTHolder->InputDimStr() : QString();
}

void TVMTList_Frame::SetInputDim(const QString &Value)
{
    // The unit text lives in the holder: without a table a new text is dropped, and InputDim reads
    // as empty.
    if (FVMTHolder)
        FVMTHolder->SetInputDimStr(Value);
}

QString TVMTList_Frame::OutputDim() const
{
    return FVMTHolder ? FVMTHolder->OutputDimStr() : QString();
}

void TVMTList_Frame::SetOutputDim(const QString &Value)
{
    if (FVMTHolder)
        FVMTHolder->SetOutputDimStr(Value);
}

void TVMTList_Frame::SetVMTEnabled(bool Value)
{
    if (FVMTEnabled == Value)
        return;
    FVMTEnabled = Value;
    ApplyListEnabled();
    // Switching on without a table leaves the buttons off; SetVMT_Holders turns them on once a
    // table arrives.
    SetGombokEnabled(Value && FVMTHolder);
}

// The list works while a table is bound and the linearisation is on; its
// cells take the enabled or disabled colour.
void TVMTList_Frame::ApplyListEnabled()
{
    FList->setEnabled(FVMTHolder && FVMTEnabled);
    QPalette p = FList->palette();
    // The colour depends on the switch alone, while enabling the list also needs a table.
    p.setColor(QPalette::Base, FVMTEnabled ? FEnabledColor : FDisabledColor);
    FList->setPalette(p);
}

void TVMTList_Frame::SelectVMTItem(int32_t Index)
{
    // Index counts from 1: with 5 rows, 1 to 5 are accepted and 5 selects row 4. Other values are
    // ignored, as is a call while the frame is hidden or disabled.
    if (Index < 1 || Index > FList->topLevelItemCount() || !isEnabled() || !isVisible())
        return;
    FList->clearSelection();
    FList->setFocus();
    QTreeWidgetItem *row = FList->topLevelItem(Index - 1);
    FList->setCurrentItem(row);
    row->setSelected(true);
}

void TVMTList_Frame::ClearItemStatuses()
{
    if (FVMTHolder) {
        FVMTHolder->BeginUpdate();
        for (int32_t i = 0; i < FVMTHolder->GetTableSize(); ++i)
            FVMTHolder->GetItem(i)->SetStatus(QString());
        FVMTHolder->EndUpdate();
    }
    // The cells are blanked directly too, so the result does not hang on the holder's
    // notification.
    for (int r = 0; r < FList->topLevelItemCount(); ++r)
        FList->topLevelItem(r)->setText(vlfStatus, QString());
}

// ---------------------------------------------------------------- rows
TVMTItem *TVMTList_Frame::RowPoint(int Row) const
{
    QTreeWidgetItem *row = FList->topLevelItem(Row);
    if (!row || !FVMTHolder)
        return nullptr;
    auto *point = qobject_cast<TVMTItem *>(row->data(0, Qt::UserRole).value<QObject *>());
    // A point counts only while the table holds it at the row's own index; otherwise callers get
    // null and must skip the row.
    return point && FVMTHolder->GetItem(Row) == point ? point : nullptr;
}

void TVMTList_Frame::FillRow(QTreeWidgetItem *Row, int Index, TVMTItem *Point)
{
    Row->setData(0, Qt::UserRole, QVariant::fromValue<QObject *>(Point));
    Row->setText(vlfNo, VMTListFrameNumber(Point ? Point->NoIndex() : Index + 1));
    // An invalid point shows only its number. FilledRowCount relies on these blank cells to tell
    // empty rows from filled ones.
    const bool valid = Point && Point->ValueOkValid();
    const QString format = QStringLiteral("%0.3f");
    Row->setText(vlfSource, valid ? FormatValue(format, Point->InputValue()) : QString());
    Row->setText(vlfSourceDim, valid ? Point->InputDimStr() : QString());
    Row->setText(vlfOutput, valid ? FormatValue(format, Point->OutputValue()) : QString());
    Row->setText(vlfOutputDim, valid ? Point->OutputDimStr() : QString());
    Row->setText(vlfStatus, valid ? Point->Status() : QString());
    for (int c : {vlfSource, vlfOutput})
        Row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

QTreeWidgetItem *TVMTList_Frame::NewRow(int Index, TVMTItem *Point)
{
    auto *row = new QTreeWidgetItem;
    FillRow(row, Index, Point);
    return row;
}

void TVMTList_Frame::Rebuild()
{
    FList->clear();
    if (!FVMTHolder)
        return;
    QList<QTreeWidgetItem *> rows;
    for (int32_t i = 0; i < FVMTHolder->GetTableSize(); ++i)
        rows << NewRow(i, FVMTHolder->GetItem(i));
    FList->addTopLevelItems(rows);
    FitColumns();
}

// Value and unit columns grow to their widest cell, so no number is cut.
void TVMTList_Frame::FitColumns()
{
    for (int c = vlfSource; c <= vlfOutputDim; ++c) {
        // Fitting to the contents can also shrink a column, so the earlier width serves as the
        // lower bound: 60 before and 52 fitted stays 60, while 75 fitted becomes 75.
        const int before = FList->header()->sectionSize(c);
        FList->resizeColumnToContents(c);
        FList->header()->resizeSection(c, qMax(before, FList->header()->sectionSize(c)));
    }
}

void TVMTList_Frame::PointChanged(int32_t Index, TVMTItem *Point)
{
    if (QTreeWidgetItem *row = FList->topLevelItem(Index))
        FillRow(row, Index, Point);
    FitColumns();
    // The point may have turned valid or invalid, which changes the number of filled rows.
    RefreshSendSaveGombState();
}

void TVMTList_Frame::PointAdded(int32_t Index, TVMTItem *Point)
{
    // The position is clamped to the rows present: with 4 rows, an index of 9 becomes 4 and
    // appends. Rows further down keep their number text until they are refilled or VMTRenumbering
    // runs.
    FList->insertTopLevelItem(qBound(0, int(Index), FList->topLevelItemCount()), NewRow(Index, Point));
    FitColumns();
}

void TVMTList_Frame::PointDeleted(int32_t Index)
{
    // Taking the row out passes its ownership to the caller, so it is deleted here. An index
    // without a row yields null, and deleting null does nothing.
    delete FList->takeTopLevelItem(Index);
}

int TVMTList_Frame::FilledRowCount() const
{
    int n = 0;
    for (int r = 0; r < FList->topLevelItemCount(); ++r) {
        const QTreeWidgetItem *row = FList->topLevelItem(r);
        // A valid point whose value is 0 still has text in its cells and counts as filled.
        if (!row->text(vlfSource).isEmpty() || !row->text(vlfOutput).isEmpty())
            ++n;
    }
    return n;
}

QList<int> TVMTList_Frame::SelectedRowIndexes() const
{
    QList<int> rows;
    for (QTreeWidgetItem *row : FList->selectedItems())
        rows << FList->indexOfTopLevelItem(row);
    // The selection comes in no promised order; after sorting, first() is the topmost selected
    // row, which editing and inserting depend on.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// ---------------------------------------------------------------- states
void TVMTList_Frame::RefreshSendSaveGombState()
{
    ApplySendSaveGombState(FilledRowCount() > 0);
}

void TVMTList_Frame::RefreshDelAllGombState()
{
    ApplyDelAllGombState(FDelAllGombEnabled && FList->topLevelItemCount() > 0);
}

void TVMTList_Frame::SetGombokEnabled(bool Value)
{
    // The flag is kept as well as passed on, because the popup menu reads it when it opens.
    FGombokEnabled = Value;
    ApplyGombokEnabled(Value);
}

void TVMTList_Frame::ItemChangeEvent()
{
    if (OnVMTItemChange)
        OnVMTItemChange(this);
}

bool TVMTList_Frame::CheckVMTTable(int32_t &ErrorCode, int32_t &ErrorHely)
{
    ErrorCode = 0;
    ErrorHely = -1;
    const int filled = FilledRowCount();
    // This test precedes the one for the holder, so a frame whose list was cleared for want of a
    // table reports an empty table.
    if (filled == 0) {
        ErrorCode = VMTCheck_EmptyTable;
        return false;
    }
    if (!FVMTHolder) {
        ErrorCode = VMTCheck_NoHolder;
        return false;
    }
    std::vector<TVMTCheckPair> pairs;
    for (int32_t i = 0; i < filled && i < FVMTHolder->GetTableSize(); ++i)
        pairs.push_back({FVMTHolder->GetItem(i)->InputValue(), FVMTHolder->GetItem(i)->OutputValue()});
    return CheckVMTPairs(pairs, FLehetNullaKetOutElem, ErrorCode, ErrorHely, FPointLimits);
}

TVMTPointLimits TVMTList_Frame::PointLimitsInTableUnits() const
{
    return FPointLimits.InUnitsWhereNone(InputDim(), OutputDim());
}

QString TVMTList_Frame::VMTPointFaultText(int32_t Row) const
{
    // Row counts from 1, so row 1 is table index 0. No table or a row below 1 gives an empty text.
    const TVMTItem *point = FVMTHolder && Row >= 1 ? FVMTHolder->GetItem(Row - 1) : nullptr;
    if (!point)
        return QString();
    const double in = point->InputValue();
    const double out = point->OutputValue();
    // The leading :: selects the free function; the bare name would find this method. The check
    // uses the limits as stored, and only the text gets them with the table's units filled in.
    return ::VMTPointFaultText(CheckVMTPointLimits(FPointLimits, in, out), Row, in, out, PointLimitsInTableUnits());
}

// ---------------------------------------------------------------- editing
TVMTEditForm *TVMTList_Frame::Editor()
{
    // A shared form takes precedence; otherwise the frame creates its own on first use and keeps
    // it. Since the form is reused, callers must set its fields before each run.
    if (TVMTEditForm *shared = SharedVMTEditForm())
        return shared;
    if (!FOwnEditForm)
        FOwnEditForm = new TVMTEditForm(this);
    return FOwnEditForm;
}

void TVMTList_Frame::VMTEditItem()
{
    const QList<int> selected = SelectedRowIndexes();
    if (selected.isEmpty() || !FVMTHolder)
        return;
    const int current = FList->indexOfTopLevelItem(FList->currentItem());
    // The current row wins if it is selected, otherwise the topmost selected one: with rows 2 and
    // 4 selected, current 4 edits row 4, and current 7 edits row 2.
    const int index = selected.contains(current) ? current : selected.first();
    TVMTItem *point = RowPoint(index);
    if (!point)
        return;
    TVMTEditForm *editor = Editor();
    editor->SetSourceValue(point->InputValue());
    editor->SetSourceDim(point->InputDimStr());
    editor->SetOutputValue(point->OutputValue());
    editor->SetOutputDim(point->OutputDimStr());
    editor->SetValuesPairName(tr("No. %1").arg(VMTListFrameNumber(index + 1)));
    // The dialog runs its own event loop, in which the table can be destroyed and HolderDestroyed
    // clears the pointer, so it is tested again.
    if (editor->exec() != QDialog::Accepted || !FVMTHolder)
        return;
    // The table's unit codes stay; the texts are those the editor showed.
    FVMTHolder->UpdateItem(index, editor->SourceValue(), editor->SourceDim(), editor->OutputValue(),
                           editor->OutputDim(), QString());
    RefreshSendSaveGombState();
    ItemChangeEvent();
}

// Needs a bound table, which AddOrInsert checks beforehand. Input and Output are written only when
// the result is true.
bool TVMTList_Frame::EditNewPoint(float &Input, float &Output)
{
    TVMTEditForm *editor = Editor();
    editor->SetSourceValue(0);
    editor->SetOutputValue(0);
    editor->SetSourceDim(FVMTHolder->InputDimStr());
    editor->SetOutputDim(FVMTHolder->OutputDimStr());
    editor->SetValuesPairName(tr("No. %1").arg(VMTListFrameNumber(FVMTHolder->GetTableSize() + 1)));
    if (editor->exec() != QDialog::Accepted || !FVMTHolder)
        return false;
    Input = editor->SourceValue();
    Output = editor->OutputValue();
    return true;
}

void TVMTList_Frame::AddOrInsert(bool Insert)
{
    if (!FVMTHolder)
        return;
    const QList<int> selected = SelectedRowIndexes();
    // The position is fixed before the dialog opens. With rows 3 and 5 selected, inserting goes to
    // index 3; without a selection, -1 makes it append like adding.
    const int at = Insert && !selected.isEmpty() ? selected.first() : -1;
    if (FVMTHolder->TableIsFull()) {
        DialogService().MessageDlg(tr("You can not add more items, reached the maximum number of items!"), mtWarning,
                                   {mbOK});
    } else if (float in = 0, out = 0; EditNewPoint(in, out)) {
        const bool added = at >= 0 ? FVMTHolder->InsertNewItem(at, in, out, QString()) != nullptr
                                   : FVMTHolder->AddNewItem(in, out, QString()) != nullptr;
        if (added) {
            RefreshSendSaveGombState();
            // Inserting shifts the rows below, so their number cells are rewritten; appending
            // leaves the earlier numbers right.
            if (at >= 0)
                VMTRenumbering();
            ItemChangeEvent();
        }
    }
    RefreshDelAllGombState();
}

void TVMTList_Frame::VMTAddItem()
{
    AddOrInsert(false);
}

void TVMTList_Frame::VMTInsertItem()
{
    AddOrInsert(true);
}

void TVMTList_Frame::VMTClearSelectedItems()
{
    if (!FVMTHolder)
        return;
    // The points are collected before the first change, because each change refills rows and runs
    // the owner's callback. Guarded pointers turn null for points deleted meanwhile.
    QList<QPointer<TVMTItem>> points;
    for (int r : SelectedRowIndexes())
        points << RowPoint(r);
    for (const QPointer<TVMTItem> &p : points) {
        if (!p)
            continue;
        // The point stays in the table and is only marked invalid, which blanks its cells at the
        // next refill.
        p->SetValueOkValid(false);
        ItemChangeEvent();
        RefreshSendSaveGombState();
        RefreshDelAllGombState();
    }
}

void TVMTList_Frame::VMTDeleteSelectedItems()
{
    if (!FVMTHolder)
        return;
    // Points are kept rather than row numbers, because each deletion moves the later rows up:
    // deleting rows 1 and 2 by number would remove the old rows 1 and 3.
    QList<QPointer<TVMTItem>> points;
    for (int r : SelectedRowIndexes())
        points << RowPoint(r);
    for (const QPointer<TVMTItem> &p : points) {
        // Tested on each turn, as the callback in ItemChangeEvent may have deleted the point or
        // bound another table.
        if (!p || !FVMTHolder || p->VMTHolder() != FVMTHolder)
            continue;
        FVMTHolder->DelItem(p->GetIndex());
        ItemChangeEvent();
        RefreshSendSaveGombState();
    }
    RefreshDelAllGombState();
}

void TVMTList_Frame::VMTClearAllItems()
{
    if (!FVMTHolder)
        return;
    QList<QPointer<TVMTItem>> points;
    for (int32_t i = 0; i < FVMTHolder->GetTableSize(); ++i)
        points << FVMTHolder->GetItem(i);
    // The owner's callback runs for each point, not once at the end: clearing 10 points raises it
    // 10 times.
    for (const QPointer<TVMTItem> &p : points) {
        if (!p)
            continue;
        p->SetValueOkValid(false);
        ItemChangeEvent();
        RefreshSendSaveGombState();
        RefreshDelAllGombState();
    }
}

void TVMTList_Frame::VMTDeleteEmptyItems()
{
    // Comparing the counts keeps the change event from firing when there is no empty point to
    // remove; the button states are refreshed either way.
    if (FVMTHolder && FVMTHolder->GetValidItemNum() < FVMTHolder->GetTableSize()) {
        FVMTHolder->DelEmptyItems();
        ItemChangeEvent();
    }
    RefreshSendSaveGombState();
    RefreshDelAllGombState();
}

void TVMTList_Frame::VMTSelectAll()
{
    FList->selectAll();
}

void TVMTList_Frame::VMTDeselectAll()
{
    FList->clearSelection();
}

void TVMTList_Frame::VMTSelectInvert()
{
    for (int r = 0; r < FList->topLevelItemCount(); ++r) {
        QTreeWidgetItem *row = FList->topLevelItem(r);
        row->setSelected(!row->isSelected());
    }
}

void TVMTList_Frame::VMTRenumbering()
{
    // Only the texts change. The points keep their own NoIndex, which FillRow shows again when it
    // next refills the row.
    for (int r = 0; r < FList->topLevelItemCount(); ++r)
        FList->topLevelItem(r)->setText(vlfNo, VMTListFrameNumber(r + 1));
}

// ---------------------------------------------------------------- device commands
void TVMTList_Frame::VMTGet()
{
    if (FVMTHolder) {
        // The points are marked invalid before the owner is asked to download, so old values no
        // longer count as filled. The table keeps its size.
        FVMTHolder->BeginUpdate();
        for (int32_t i = 0; i < FVMTHolder->GetTableSize(); ++i)
            FVMTHolder->GetItem(i)->SetValueOkValid(false);
        FVMTHolder->EndUpdate();
    }
    RefreshSendSaveGombState();
    RefreshDelAllGombState();
    if (OnVMTGetButton)
        OnVMTGetButton(this);
}

void TVMTList_Frame::VMTSend()
{
    // Empty points go first, so the owner is asked to send only what is left; if no row remains,
    // the callback is not raised.
    VMTDeleteEmptyItems();
    // The status rewrite refills the rows, so the captions are renumbered after it.
    ClearItemStatuses();
    VMTRenumbering();
    if (FList->topLevelItemCount() > 0 && OnVMTSendButton)
        OnVMTSendButton(this);
}

void TVMTList_Frame::VMTDelAll()
{
    // The default is true, so without a handler the list is cleared. A handler that sets it to
    // false keeps the points as they are.
    bool delEnabled = true;
    if (OnVMTDelAllButton)
        OnVMTDelAllButton(this, delEnabled);
    if (delEnabled)
        VMTClearAllItems();
}
