/*
 * Shows a holder's parameters as rows of a tree and keeps the rows in step with it.
 * SetParameterHolder fills the list through Rebuild and then registers an event link; from there
 * on, events add, rewrite or drop single rows, and ApplyGroupView places them in the tree. FRows
 * is the frame's own list of rows, and FWritingRows tells its own writes from a tick by the user,
 * which OnRowChanged passes on to the parameter. Actions are switched by category: the select
 * group follows the rows, the edit group the selection.
 */
#include "ParameterList_frame.h"

#include "DialogService.h"
#include "EditParameterForms.h"
#include "Format.h"
#include "ParameterHolder.h"
#include "ParameterStateView.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum TParameterListColumn { ColCaption = 0, ColValue, ColUnit, ColStatus };

// The one test for whether a parameter gets a row: AddRow skips a parameter that fails it, and
// UpdateRow removes the row of one that no longer passes.
bool ParameterListRowWanted(const TParameterItem *item, uint8_t level)
{
    return item->Used() && item->IsVisibleMe(level) && item->ParamGroup() != pt_Hidden;
}

} // namespace

// The actions and the menu must exist before the SwitchCategory calls at the end, which walk
// FActions and touch FPopupMenu. Both category flags start true, so those calls do not return
// early and the actions really become disabled.
TParameterList_Frame::TParameterList_Frame(QWidget *parent) : QFrame(parent)
{
    FListGroup = new QGroupBox(tr("Parameters list"), this);
    FListView = new QTreeWidget(FListGroup);
    SetUpParameterListView(FListView, tr("Units"), 80);
    FListView->installEventFilter(this);
    auto *groupLayout = new QVBoxLayout(FListGroup);
    groupLayout->addWidget(FListView);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FListGroup);

    CreateActions();
    CreatePopupMenu();
    connect(FListView, &QTreeWidget::itemChanged, this, &TParameterList_Frame::OnRowChanged);
    connect(FListView, &QTreeWidget::itemSelectionChanged, this, &TParameterList_Frame::OnSelectionChanged);
    connect(FListView, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelectedParameter(); });
    connect(FListView, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (FSelectPossibleModeOn)
            FPopupMenu->popup(FListView->viewport()->mapToGlobal(pos));
    });

    FParamHolderEventsLink = new TParameterHolderEventLinks(this);
    FParamHolderEventsLink->SetOnAddItem([this](QObject *, int32_t, TParameterItem *item) {
        AddRow(item);
        FollowRowCountForSelect();
    });
    // The number that comes with the event is not used; the rows to drop are those whose Item()
    // has become null.
    FParamHolderEventsLink->SetOnDelItem([this](QObject *, int32_t) {
        RemoveRowsOfFreedItems();
        FollowRowCountForSelect();
    });
    FParamHolderEventsLink->SetOnItemChanged([this](QObject *, int32_t, TParameterItem *item) { OnItemChanged(item); });
    FParamHolderEventsLink->SetOnChanged([this](QObject *) { Resynchronise(); });

    SwitchCategory(SelectCategory, false);
    SwitchCategory(EditCategory, false);
    SetParametersEditable(true);
}

TParameterList_Frame::~TParameterList_Frame()
{
    // The link is unregistered and the rows are deleted while the tree still exists: FRows and
    // FGroupHeaders are destroyed before the base class deletes the child widgets.
    SetParameterHolder(nullptr);
    ClearRows();
}

QAction *TParameterList_Frame::NewAction(const char *aCategory, const QString &aCaption)
{
    auto *action = new QAction(aCaption, this);
    action->setProperty("category", QString::fromLatin1(aCategory));
    FActions.push_back(action);
    return action;
}

void TParameterList_Frame::CreateActions()
{
    Action_SelectAll = NewAction(SelectCategory, tr("Select all"));
    Action_DeselectAll = NewAction(SelectCategory, tr("Deselect all"));
    Action_SelectInvert = NewAction(SelectCategory, tr("Select invert"));
    Action_SelectAllParam = NewAction(SelectCategory, tr("Only select the parameters"));
    Action_SelectAllInfoParam = NewAction(SelectCategory, tr("Only select the Info parameters"));
    Action_GroupViewModeOn = NewAction(SelectCategory, tr("Group view On"));
    Action_GroupViewModeOn->setCheckable(true);
    Action_GroupViewModeOn->setChecked(true);
    Action_EditParameters = NewAction(EditCategory, tr("Edit parameters"));
    Action_SetDefaultValue = NewAction(EditCategory, tr("Set to default value"));
    Action_SetLastValue = NewAction(EditCategory, tr("Set to last value"));
    Action_SaveToFile = NewAction(SaveLoadCategory, tr("Save to file..."));
    Action_LoadFromFile = NewAction(SaveLoadCategory, tr("Load from file..."));

    connect(Action_SelectAll, &QAction::triggered, this, [this] { SelectRows([](TParameterListRow *) { return true; }); });
    connect(Action_DeselectAll, &QAction::triggered, this, [this] { SelectRows([](TParameterListRow *) { return false; }); });
    connect(Action_SelectInvert, &QAction::triggered, this,
            [this] { SelectRows([](TParameterListRow *r) { return r->checkState(ColCaption) != Qt::Checked; }); });
    connect(Action_SelectAllParam, &QAction::triggered, this,
            [this] { SelectRows([](TParameterListRow *r) { return r->Item()->ParamGroup() == pt_Normal; }); });
    connect(Action_SelectAllInfoParam, &QAction::triggered, this,
            [this] { SelectRows([](TParameterListRow *r) { return r->Item()->ParamGroup() == pt_Info; }); });
    connect(Action_GroupViewModeOn, &QAction::triggered, this, [this](bool on) { SetGroupViewMode(on); });
    connect(Action_EditParameters, &QAction::triggered, this, [this] { EditSelectedParameter(); });
    connect(Action_SetDefaultValue, &QAction::triggered, this, [this] { ResetSelectedParameter(true); });
    connect(Action_SetLastValue, &QAction::triggered, this, [this] { ResetSelectedParameter(false); });
}

void TParameterList_Frame::CreatePopupMenu()
{
    FPopupMenu = new QMenu(this);
    FPopupMenu->addActions({Action_SelectAll, Action_DeselectAll, Action_SelectInvert});
    FPopupMenu->addSeparator();
    FPopupMenu->addActions({Action_SelectAllParam, Action_SelectAllInfoParam});
    FPopupMenu->addSeparator();
    FPopupMenu->addActions({Action_EditParameters, Action_SetDefaultValue, Action_SetLastValue});
    FPopupMenu->addSeparator();
    FPopupMenu->addAction(Action_GroupViewModeOn);
}

// The state of the category is remembered, and a call that does not change it returns before
// touching an action. An action enabled or disabled elsewhere therefore stays that way until the
// category really flips.
void TParameterList_Frame::SwitchCategory(const char *aCategory, bool aOn)
{
    const bool select = qstrcmp(aCategory, SelectCategory) == 0;
    bool &state = select ? FSelectPossibleModeOn : FEditPossible;
    if (state == aOn)
        return;
    state = aOn;
    const QString category = QString::fromLatin1(aCategory);
    for (QAction *action : FActions)
        if (action->property("category").toString() == category)
            action->setEnabled(aOn);
    if (select)
        FPopupMenu->setEnabled(aOn);
}

void TParameterList_Frame::FollowRowCountForSelect()
{
    SwitchCategory(SelectCategory, !FRows.empty());
}

// ---------------------------------------------------------------- properties

void TParameterList_Frame::SetParameterHolder(TParameterHolder *aHolder)
{
    if (aHolder == FParameterHolder)
        return;
    // The destroyed connection goes along with the link; left in place, the end of a former holder
    // would clear the rows of the current one.
    if (FParameterHolder) {
        disconnect(FHolderDestroyed);
        FParameterHolder->Parameters()->UnRegisterLink(FParamHolderEventsLink);
    }
    FParameterHolder = aHolder;
    if (aHolder) {
        Rebuild();
        FHolderDestroyed = connect(aHolder, &QObject::destroyed, this, [this] { HolderDestroyed(); });
        aHolder->Parameters()->RegisterLink(FParamHolderEventsLink);
    } else {
        ClearRows();
        SwitchCategory(SelectCategory, false);
    }
}

// The holder is going: its collection may already be gone, so it is not touched.
void TParameterList_Frame::HolderDestroyed()
{
    FParameterHolder = nullptr;
    ClearRows();
    SwitchCategory(SelectCategory, false);
    SwitchCategory(EditCategory, false);
}

// The level decides which parameters have a row and which are marked read-only, so the rows are
// made anew instead of being rewritten.
void TParameterList_Frame::SetUserSecurityLevel(uint8_t aLevel)
{
    if (aLevel == FUserSecurityLevel)
        return;
    FUserSecurityLevel = aLevel;
    Rebuild();
}

void TParameterList_Frame::SetGroupViewMode(bool aOn)
{
    if (aOn == FGroupViewModeOn)
        return;
    FGroupViewModeOn = aOn;
    ApplyGroupView();
    Action_GroupViewModeOn->setChecked(aOn);
}

void TParameterList_Frame::SetShowStatesImages(bool aOn)
{
    if (aOn == FVisibleStatesImages)
        return;
    FVisibleStatesImages = aOn;
    // setIcon raises itemChanged for the caption column. The guard keeps OnRowChanged out, and on
    // leaving it restores the earlier value of the flag, so guarded calls can be nested.
    QScopedValueRollback guard(FWritingRows, true);
    for (TParameterListRow *row : FRows)
        row->setIcon(ColCaption, aOn ? ParameterStateIcon(row->data(0, TParameterListRow::RoleIconIndex).toInt()) : QIcon());
    FListView->viewport()->update();
}

void TParameterList_Frame::SetParametersEditable(bool aOn)
{
    if (aOn == FEditableParameters)
        return;
    FEditableParameters = aOn;
    ApplyParametersEditable(aOn);
    OnSelectionChanged();
}

// Does nothing at this level. The call made from the constructor ends here even for a derived
// frame, whose own part does not exist at that time.
void TParameterList_Frame::ApplyParametersEditable(bool) {}

int TParameterList_Frame::AktParameterNum() const
{
    return FParameterHolder ? static_cast<int>(FRows.size()) : 0;
}

void TParameterList_Frame::SetFocusParameterListView()
{
    if (isVisible() && isEnabled())
        FListView->setFocus();
}

QTreeWidgetItem *TParameterList_Frame::GroupHeader(int aGroupId) const
{
    return FGroupHeaders.Header(aGroupId);
}

// A kind without a case falls into group 4. pt_Hidden would too, but ParameterListRowWanted keeps
// such parameters from getting a row.
int TParameterList_Frame::GroupIdOf(const TParameterItem *aItem)
{
    switch (aItem->ParamGroup()) {
    case pt_Normal: return 0;
    case pt_Info: return 1;
    case pt_Calibrate: return 2;
    case pt_Service: return 3;
    default: return 4;
    }
}

// ---------------------------------------------------------------- rows

void TParameterList_Frame::ClearRows()
{
    QScopedValueRollback guard(FWritingRows, true);
    // The headers come out before the rows are deleted: a tree item deletes its children with it,
    // so a header deleted with rows still under it would leave dead pointers in FRows.
    FGroupHeaders.TakeOut(FListView);
    qDeleteAll(FRows); // a deleted row leaves the list by itself
    FRows.clear();
}

void TParameterList_Frame::Rebuild()
{
    ClearRows();
    SwitchCategory(SelectCategory, false);
    if (!FParameterHolder)
        return;
    TParameterItems *items = FParameterHolder->Parameters();
    for (int32_t i = 0; i < items->Count(); ++i)
        AddRow(items->Items(i));
    FollowRowCountForSelect();
    Action_SaveToFile->setEnabled(items->GetParamCheckedNum() > 0);
}

// Callers may pass null or an unwanted parameter; both are dropped here. A new row goes to the end
// of FRows, so a parameter that becomes shown later stands behind the older rows until a Rebuild
// restores the collection's order.
void TParameterList_Frame::AddRow(TParameterItem *aItem)
{
    if (!aItem || !ParameterListRowWanted(aItem, FUserSecurityLevel))
        return;
    auto *row = new TParameterListRow;
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    FRows.push_back(row);
    WriteRow(row, aItem);
    ApplyGroupView();
    FollowRowCountForSelect();
}

void TParameterList_Frame::WriteRow(TParameterListRow *aRow, TParameterItem *aItem)
{
    QScopedValueRollback guard(FWritingRows, true);
    const TParameterStateView state = ParameterStateView(aItem->StatusIndex(), aItem->Status());
    QString changed = aItem->ValueChanged() ? QStringLiteral("*") : QString();
    // The "*" of a changed value goes when the status text is "OK!". Index 8 with the item text
    // "OK!" clears it, while index 0 gives "Ok" and leaves it.
    if (state.Text == QLatin1String("OK!"))
        changed.clear();
    aRow->SetItem(aItem);
    aRow->setCheckState(ColCaption, aItem->Checked() ? Qt::Checked : Qt::Unchecked);
    aRow->setText(ColCaption, ParameterRowCaption(aItem));
    aRow->setText(ColValue, ParameterRowValueText(aItem));
    aRow->setText(ColUnit, aItem->ValueUnitDim());
    aRow->setText(ColStatus, state.Text);
    aRow->setToolTip(ColStatus, state.Text);
    aRow->setData(ColCaption, TParameterListRow::RoleIconIndex, state.IconIndex);
    aRow->setIcon(ColCaption, FVisibleStatesImages ? ParameterStateIcon(state.IconIndex) : QIcon());
    aRow->SetMarks(ParameterRowReadOnly(aItem, FUserSecurityLevel), changed, aItem->ParameterNumberID(),
                   GroupIdOf(aItem));
    aRow->Paint(IsParameterStatusAlarm(state.Text), FListView->palette());
}

// aRow is deleted when the parameter no longer passes the row test, so a caller must not use it
// afterwards.
void TParameterList_Frame::UpdateRow(TParameterListRow *aRow, TParameterItem *aItem)
{
    if (!ParameterListRowWanted(aItem, FUserSecurityLevel)) {
        RemoveRow(aRow);
        ApplyGroupView();
        FollowRowCountForSelect();
        return;
    }
    // The tree is laid out again when the row moves to another group, for example from 0 to 2 when
    // pt_Normal turns into pt_Calibrate.
    const int oldGroup = aRow->GroupId();
    WriteRow(aRow, aItem);
    if (aRow->GroupId() != oldGroup)
        ApplyGroupView();
}

void TParameterList_Frame::RemoveRow(TParameterListRow *aRow)
{
    QScopedValueRollback guard(FWritingRows, true);
    std::erase(FRows, aRow);
    delete aRow; // takes itself out of its parent or the list
}

void TParameterList_Frame::RemoveRowsOfFreedItems()
{
    // Collected first because RemoveRow erases from FRows, which would break a loop running over
    // it. The select actions are not updated here; both callers do that next.
    std::vector<TParameterListRow *> gone;
    for (TParameterListRow *row : FRows)
        if (!row->Item())
            gone.push_back(row);
    for (TParameterListRow *row : gone)
        RemoveRow(row);
    if (!gone.empty())
        ApplyGroupView();
}

void TParameterList_Frame::OnItemChanged(TParameterItem *aItem)
{
    if (TParameterListRow *row = RowOfItem(aItem))
        UpdateRow(row, aItem);
    else
        AddRow(aItem); // a parameter that has just become shown
}

// Matches the rows to the collection by parameter number, which also works when the parameter
// objects have been replaced. Every row is first unbound; each parameter then takes over the row
// with its number, and rows still unbound at the end are removed. With rows 3, 5, 7 and shown
// parameters 5, 7, 9, rows 5 and 7 are kept, 9 is added and 3 goes.
void TParameterList_Frame::Resynchronise()
{
    if (!FParameterHolder)
        return;
    FListView->setUpdatesEnabled(false);
    for (TParameterListRow *row : FRows)
        row->SetItem(nullptr);
    TParameterItems *items = FParameterHolder->Parameters();
    for (int32_t i = 0; i < items->Count(); ++i) {
        TParameterItem *item = items->Items(i);
        // The test for a null Item() lets a row be taken over once; a second parameter with the
        // same number gets a row of its own.
        if (TParameterListRow *row = RowOfNumber(item->ParameterNumberID()); row && !row->Item())
            UpdateRow(row, item);
        else
            AddRow(item);
    }
    RemoveRowsOfFreedItems();
    FollowRowCountForSelect();
    FListView->setUpdatesEnabled(true);
}

// Rows can have a null Item(), so a null argument is ruled out instead of matching one of them.
TParameterListRow *TParameterList_Frame::RowOfItem(const TParameterItem *aItem) const
{
    for (TParameterListRow *row : FRows)
        if (aItem && row->Item() == aItem)
            return row;
    return nullptr;
}

TParameterListRow *TParameterList_Frame::RowOfNumber(int32_t aNumber) const
{
    for (TParameterListRow *row : FRows)
        if (row->Number() == aNumber && row->Number() != -1)
            return row;
    return nullptr;
}

// Lays the rows out again: under their group headers, or flat, in row order.
void TParameterList_Frame::ApplyGroupView()
{
    QScopedValueRollback guard(FWritingRows, true);
    // Moving rows about disturbs the selection, so the signals are blocked and the selected row is
    // made current again afterwards; OnSelectionChanged does not see the detour.
    const QSignalBlocker block(FListView);
    TParameterListRow *selected = SelectedRow();
    FGroupHeaders.LayOut(FListView, FRows, FGroupViewModeOn);
    if (selected)
        FListView->setCurrentItem(selected);
}

// ---------------------------------------------------------------- selection, checks, editing

TParameterListRow *TParameterList_Frame::SelectedRow() const
{
    return SelectedParameterRow(FListView);
}

void TParameterList_Frame::OnSelectionChanged()
{
    const TParameterListRow *row = SelectedRow();
    SwitchCategory(EditCategory, FEditableParameters && row && row->Item() && row->Item()->StatusIndex() != 1);
}

// Carries a tick by the user over to the parameter. Writes by the frame, other columns, tree items
// of another type and rows without a parameter are passed over.
void TParameterList_Frame::OnRowChanged(QTreeWidgetItem *aRow, int aColumn)
{
    auto *row = dynamic_cast<TParameterListRow *>(aRow);
    if (FWritingRows || aColumn != ColCaption || !FParameterHolder || !row || !row->Item())
        return;
    TParameterItem *item = row->Item();
    const bool checked = row->checkState(ColCaption) == Qt::Checked;
    if (checked == item->Checked())
        return;
    // The parameter keeps its state here: the box is set back, guarded so that this write does not
    // enter the handler again.
    if (item->StatusIndex() == 1) {
        QScopedValueRollback guard(FWritingRows, true);
        row->setCheckState(ColCaption, item->Checked() ? Qt::Checked : Qt::Unchecked);
        return;
    }
    item->SetChecked(checked);
    Action_SaveToFile->setEnabled(FParameterHolder->Parameters()->GetParamCheckedNum() > 0);
}

void TParameterList_Frame::SelectRows(const std::function<bool(TParameterListRow *)> &aWanted)
{
    const std::vector<TParameterListRow *> rows = FRows; // a check may change rows
    // The copy can hold rows deleted along the way, so a row is looked up in FRows before it is
    // touched. Rows without a parameter are skipped, which lets the callers' tests use Item()
    // without a null check.
    for (TParameterListRow *row : rows)
        if (std::find(FRows.begin(), FRows.end(), row) != FRows.end() && row->Item())
            row->setCheckState(ColCaption, aWanted(row) ? Qt::Checked : Qt::Unchecked);
}

// The selected row's parameter when it may be worked on at all (exists, the
// device has it, the frame is editable); null otherwise.
TParameterItem *TParameterList_Frame::SelectedEditableItem() const
{
    const TParameterListRow *row = SelectedRow();
    if (!FEditableParameters || !row || !row->Item() || row->Item()->StatusIndex() == 1)
        return nullptr;
    return row->Item();
}

// Warns when the parameter may not be edited at the user's level; answers true then.
bool TParameterList_Frame::WarnNotEditable(TParameterItem *aItem)
{
    if (!WarnParameterNotEditable(aItem, FUserSecurityLevel))
        return false;
    SetFocusParameterListView();
    return true;
}

void TParameterList_Frame::EditSelectedParameter()
{
    TParameterItem *item = SelectedEditableItem();
    if (!item || WarnNotEditable(item))
        return;
    TEditParameterForm form(window());
    form.SetParameterItem(item);
    form.exec();
    SetFocusParameterListView();
}

void TParameterList_Frame::ResetSelectedParameter(bool aToDefault)
{
    TParameterItem *item = SelectedRow() ? SelectedRow()->Item() : nullptr;
    if (!item || WarnNotEditable(item))
        return;
    if (aToDefault)
        item->ResetValueDefault();
    else
        item->ResetValueToLastOkValue();
    // With -1 the row shows the parameter's own status text and icon 0, so a verdict on the former
    // value does not stay.
    item->SetStatusIndex(-1);
}

bool TParameterList_Frame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FListView && IsPlainEnterKeyPress(event)) {
        EditSelectedParameter();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
