/*
 * Lists a holder's parameters as rows that can be ticked, and starts reading, sending, default and
 * file operations. BuildRows makes all rows and RefreshRow rewrites one; ItemOfRow leads from a
 * row back to its parameter by number. A row's tick chooses what Get, Send and Save work on, while
 * the parameter's own checked state marks an edited value. The handlers turn these into transfer
 * marks and leave the transfer to callbacks. FWritingRows keeps the frame's own writes from
 * passing as ticks by the user, and FUpdatingProgress silences parameter events during a rebuild.
 */
#include "Parameters_frame.h"

#include "DialogService.h"
#include "Format.h"
#include "ParameterEditForms.h"
#include "ParameterDeviceReply.h"
#include "ParameterFileDialogs.h"
#include "ParameterHolder.h"
#include "ParameterSaveAndLoaders.h"
#include "ParameterStateView.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum TParametersFrameColumn { PFColCaption = 0, PFColValue, PFColDim, PFColStatus };

int ParametersFrameGroupOf(const TParameterItem *item)
{
    switch (item->ParamGroup()) {
    case pt_Normal: return 0;
    case pt_Info: return 1;
    case pt_Calibrate: return 2;
    case pt_Service: return 3;
    case pt_NotDefined: return 4;
    default: return -1;
    }
}

} // namespace

// The button panel is made before FollowCheckedRows runs at the end, since that call switches its
// buttons; with no rows yet, Get, Send and Save start disabled. The save-and-loader must exist
// from here on, because SetDeviceInfo uses it without a test.
TParameters_Frame::TParameters_Frame(QWidget *parent) : QFrame(parent)
{
    auto *listGroup = new QGroupBox(tr("Parameters list"), this);
    FListView = new QTreeWidget(listGroup);
    SetUpParameterListView(FListView, tr("Dim."), 40);
    FListView->installEventFilter(this);
    (new QVBoxLayout(listGroup))->addWidget(FListView);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(listGroup, 1);
    layout->addWidget(CreateButtonPanel());
    CreatePopupMenu();

    FParameterSaveAndLoader = new TParameterSaveAndLoader(this);
    auto *settings = new TParamSaveLoadSettingsClass(FParameterSaveAndLoader);
    settings->SetTitle(QStringLiteral("parameter list"));
    settings->SetDefaultFileExt(QStringLiteral(".par"));
    settings->SetSavedModeSettings(SL_DownloadUploadSelected_param);
    FParameterSaveAndLoader->SetSaveAndLoadSettings(settings);
    FParameterSaveAndLoader->SetOnLoadedDeviceInfoMismatch(
        [](QObject *, TDeviceIdentData *, TDeviceIdentData *, bool &LoadingContinue) {
            LoadingContinue = DialogService().MessageDlg(
                                  tr("The device type does not match the current one!\nAre you sure you want to "
                                     "continue loading the data from the file?"),
                                  mtWarning, {mbYes, mbNo})
                              == mrYes;
        });
    FParameterSaveAndLoader->SetOnLoadWithoutChecksum([](QObject *, bool &go) {
        go = DialogService().MessageDlg(parfile::NoChecksumQuestionText(), mtWarning, {mbYes, mbNo}) == mrYes;
    });

    FParameterHolderEventLink = new TParameterHolderEventLinks(this);
    // BuildRows writes to the parameters, and events raised by this would refresh rows that are
    // being replaced, so they are dropped while it runs. The false says that the change is not a
    // device reply.
    FParameterHolderEventLink->SetOnItemChanged([this](QObject *, int32_t, TParameterItem *item) {
        if (!FUpdatingProgress)
            RefreshRow(item, false);
    });
    FParameterHolderEventLink->SetOnEndUpdate([this](QObject *) { BuildRows(false); });

    connect(FListView, &QTreeWidget::itemChanged, this, &TParameters_Frame::OnRowChanged);
    connect(FListView, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelectedParameter(); });
    connect(FListView, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        UpdatePopupEntries();
        FPopupMenu->popup(FListView->viewport()->mapToGlobal(pos));
    });
    FollowCheckedRows();
}

TParameters_Frame::~TParameters_Frame()
{
    // The list is a child that the base class deletes after this body and after the members, so
    // the link and the rows are let go here, while it still exists.
    SetParameterHolder(nullptr);
    ClearRows();
}

QGroupBox *TParameters_Frame::CreateButtonPanel()
{
    auto *panel = new QGroupBox(this);
    panel->setFlat(true);
    auto *parameterGroup = new QGroupBox(tr("Parameter"), panel);
    // The helper adds to owner->layout(), so each group box needs its layout before the first
    // button is made for it.
    auto button = [](QWidget *owner, const QString &caption, const QString &hint) {
        auto *b = new QPushButton(caption, owner);
        b->setToolTip(hint);
        owner->layout()->addWidget(b);
        return b;
    };
    new QVBoxLayout(parameterGroup);
    ParameterekLekerGomb = button(parameterGroup, tr("Get"), tr("Load the parameters from the device"));
    ParameterekKuldesGomb = button(parameterGroup, tr("Send"), tr("Send parameters to the device"));
    ParameterekDefaultraGomb = button(parameterGroup, tr("Load default"),
                                      tr("The device is reset to the default values for the parameters!"));
    auto *fileGroup = new QGroupBox(tr("File"), panel);
    new QVBoxLayout(fileGroup);
    LoadParameterersFromFileGomb = button(fileGroup, tr("Load"), tr("Load parameters from file..."));
    SaveParamterersToFileGomb = button(fileGroup, tr("Save"), tr("Save parameters to file..."));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(parameterGroup);
    layout->addWidget(fileGroup);
    layout->addStretch();
    ParameterekDefaultraGomb->setEnabled(false);
    LoadParameterersFromFileGomb->setEnabled(false);

    connect(ParameterekLekerGomb, &QPushButton::clicked, this, &TParameters_Frame::ParametersGetButtonClick);
    connect(ParameterekKuldesGomb, &QPushButton::clicked, this, &TParameters_Frame::ParametersSendButtonClick);
    connect(ParameterekDefaultraGomb, &QPushButton::clicked, this, &TParameters_Frame::ParametersDefaultButtonClick);
    connect(LoadParameterersFromFileGomb, &QPushButton::clicked, this, [this] { LoadParamFromFileExecute(); });
    connect(SaveParamterersToFileGomb, &QPushButton::clicked, this, [this] {
        QString name;
        if (FParameterHolder && GetParamCheckedNum() > 0 && ShowSaveDialogAndGetSaveFileName(name))
            SaveParamToFileExecute(name);
    });
    return panel;
}

void TParameters_Frame::CreatePopupMenu()
{
    FPopupMenu = new QMenu(this);
    SelectAllItem = FPopupMenu->addAction(tr("Select all"));
    DeselectAllItem = FPopupMenu->addAction(tr("Deselect all"));
    SelectInvertItem = FPopupMenu->addAction(tr("Select invert"));
    FPopupMenu->addSeparator();
    SelectParamsItem = FPopupMenu->addAction(tr("Only select the parameters"));
    SelectInfoParamsItem = FPopupMenu->addAction(tr("Only select the Info parameters"));
    FPopupMenu->addSeparator();
    EditParametersItem = FPopupMenu->addAction(tr("Edit parameters"));
    SetDefaultValueItem = FPopupMenu->addAction(tr("Set to default value"));
    SetLastValueItem = FPopupMenu->addAction(tr("Set to last value"));
    connect(SelectAllItem, &QAction::triggered, this, [this] { SelectRows([](TParameterListRow *) { return true; }); });
    connect(DeselectAllItem, &QAction::triggered, this, [this] { SelectRows([](TParameterListRow *) { return false; }); });
    connect(SelectInvertItem, &QAction::triggered, this,
            [this] { SelectRows([](TParameterListRow *r) { return r->checkState(0) != Qt::Checked; }); });
    connect(SelectParamsItem, &QAction::triggered, this,
            [this] { SelectRows([](TParameterListRow *r) { return r->GroupId() == 0; }); });
    connect(SelectInfoParamsItem, &QAction::triggered, this,
            [this] { SelectRows([](TParameterListRow *r) { return r->GroupId() == 1; }); });
    connect(EditParametersItem, &QAction::triggered, this, [this] { EditSelectedParameter(); });
    connect(SetDefaultValueItem, &QAction::triggered, this, [this] { ResetSelectedParameter(true); });
    connect(SetLastValueItem, &QAction::triggered, this, [this] { ResetSelectedParameter(false); });
}

void TParameters_Frame::UpdatePopupEntries()
{
    const bool rows = !FRows.empty();
    for (QAction *a : {SelectAllItem, DeselectAllItem, SelectInvertItem, SelectParamsItem, SelectInfoParamsItem})
        a->setEnabled(rows);
    const TParameterListRow *row = SelectedRow();
    // ResetSelectedParameter asks these entries whether they are enabled, so the test for the RDO
    // mark here also decides whether a reset is carried out.
    const bool edit = rows && row && row->RdoMark() != QLatin1String("RDO");
    EditParametersItem->setEnabled(edit);
    SetDefaultValueItem->setEnabled(edit);
    SetLastValueItem->setEnabled(edit);
}

// ---------------------------------------------------------------- properties

void TParameters_Frame::SetParameterHolder(TParameterHolder *aHolder)
{
    if (aHolder == FParameterHolder)
        return;
    // The old holder's destroyed signal is cut as well; otherwise its end would clear rows that by
    // then belong to another holder.
    if (FParameterHolder) {
        disconnect(FHolderDestroyed);
        FParameterHolder->Parameters()->UnRegisterLink(FParameterHolderEventLink);
    }
    FParameterHolder = aHolder;
    ClearRows();
    if (!aHolder)
        return;
    // An empty holder is not built here; its rows come with the end-update event. A filled one is
    // built as fresh, which unchecks its parameters and empties their statuses.
    if (aHolder->Parameters()->Count() > 0)
        BuildRows(true);
    // The holder going first leaves no row pointing into it.
    FHolderDestroyed = connect(aHolder, &QObject::destroyed, this, [this] {
        FParameterHolder = nullptr;
        ClearRows();
    });
    // Registered last, after the fresh build has written to the parameters, so that the link does
    // not report the frame's own changes.
    aHolder->Parameters()->RegisterLink(FParameterHolderEventLink);
}

void TParameters_Frame::SetDeviceInfo(TDeviceIdentData *aInfo)
{
    FDeviceInfo = aInfo;
    FParameterSaveAndLoader->SetDeviceInfo(aInfo);
}

void TParameters_Frame::SetUserSecurityLevel(uint8_t aLevel)
{
    if (aLevel == FUserSecurityLevel)
        return;
    FUserSecurityLevel = aLevel;
    BuildRows(false);
}

void TParameters_Frame::SetGroupOnParameters(bool aOn)
{
    FGroupViewOn = aOn;
    QScopedValueRollback guard(FWritingRows, true);
    FGroupHeaders.LayOut(FListView, FRows, FGroupViewOn);
}

// Turning this off greys the button at once. Turning it on merely allows it: the button is enabled
// by the next BuildRows that produces rows.
void TParameters_Frame::SetDefaultGombUseable(bool aOn)
{
    FDefaultGombEnabled = aOn;
    if (!aOn && ParameterekDefaultraGomb->isEnabled())
        ParameterekDefaultraGomb->setEnabled(false);
}

// Counts the ticks of the rows and not the checked parameters. The two differ, since setting a
// tick by hand does not check the parameter, while removing one does uncheck it.
int TParameters_Frame::GetParamCheckedNum() const
{
    return static_cast<int>(std::count_if(FRows.begin(), FRows.end(),
                                          [](const TParameterListRow *r) { return r->checkState(0) == Qt::Checked; }));
}

TParameterItem *TParameters_Frame::GetParameterItemATPIndexNum(int32_t aNumber) const
{
    return FParameterHolder ? FParameterHolder->Parameters()->GetItemByPID(aNumber) : nullptr;
}

TParameterListRow *TParameters_Frame::RowOfNumber(int32_t aNumber) const
{
    for (TParameterListRow *row : FRows)
        if (row->Number() == aNumber && aNumber != -1)
            return row;
    return nullptr;
}

// The parameter is looked up in the holder by number at each use. A null row, the number -1 or no
// holder gives null, so callers can pass SelectedRow() straight in.
TParameterItem *TParameters_Frame::ItemOfRow(const TParameterListRow *aRow) const
{
    return aRow && aRow->Number() != -1 ? GetParameterItemATPIndexNum(aRow->Number()) : nullptr;
}

// ---------------------------------------------------------------- rows

void TParameters_Frame::ClearRows()
{
    QScopedValueRollback guard(FWritingRows, true);
    // Deleting a tree item deletes its children, so the headers are taken out before the rows; the
    // guard stops OnRowChanged from reacting to the removal.
    FGroupHeaders.TakeOut(FListView);
    qDeleteAll(FRows); // a deleted row leaves the list by itself
    FRows.clear();
}

// Fresh: a new holder, marks and statuses start empty. Otherwise the rows come
// back with the states the parameters hold.
void TParameters_Frame::BuildRows(bool aFresh)
{
    QScopedValueRollback updating(FUpdatingProgress, true);
    FListView->setUpdatesEnabled(false);
    // The texts on screen are saved by parameter number before ClearRows deletes them; AddRow
    // needs them to tell a confirmation that was shown from one that was not. For a fresh build
    // the store stays empty.
    FShownStatus.clear();
    if (!aFresh)
        for (const TParameterListRow *row : FRows)
            FShownStatus.insert(row->Number(), row->text(PFColStatus));
    ClearRows();
    if (FParameterHolder) {
        TParameterItems *items = FParameterHolder->Parameters();
        for (int32_t i = 0; i < items->Count(); ++i) {
            TParameterItem *item = items->Items(i);
            // Each parameter first loses its row index, and AddRow gives one to those that get a
            // row; -1 is thus left on the parameters that are not listed.
            item->SetIndexID_SetByUser(-1);
            // This stands before the row test, so parameters that stay hidden are reset as well.
            if (aFresh) {
                item->SetChecked(false);
                item->SetStatus(QString());
            }
            if (item->Used() && item->IsVisibleMe(FUserSecurityLevel))
                AddRow(item, aFresh);
        }
    }
    {
        QScopedValueRollback guard(FWritingRows, true);
        FGroupHeaders.LayOut(FListView, FRows, FGroupViewOn);
    }
    FListView->setUpdatesEnabled(true);
    if (!FRows.empty()) {
        if (FDefaultGombEnabled)
            ParameterekDefaultraGomb->setEnabled(true);
        LoadParameterersFromFileGomb->setEnabled(true);
    }
    // The ticks were written under FWritingRows, so OnRowChanged has not updated the buttons.
    FollowCheckedRows();
}

void TParameters_Frame::AddRow(TParameterItem *aItem, bool aFresh)
{
    QScopedValueRollback guard(FWritingRows, true);
    auto *row = new TParameterListRow;
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    row->SetItem(aItem);
    row->setText(PFColCaption, ParameterRowCaption(aItem));
    row->setText(PFColValue, ParameterRowValueText(aItem));
    row->setText(PFColDim, aItem->ValueUnitDim());
    // A reply's confirmation stays where the row showed it; an earlier read's does not come
    // back beside what a Send did not write.
    const QString status = aItem->StatusIndex() == pstSavedOk ? FShownStatus.value(aItem->ParameterNumberID())
                                                              : aItem->Status();
    // A saved-ok status that was on screen before the rebuild is shown again; if the row was
    // empty, it stays empty although the parameter still holds that status.
    row->setText(PFColStatus, aFresh ? QString() : status);
    const QString changed = !aFresh && aItem->ValueChanged() ? QStringLiteral("*") : QString();
    row->SetMarks(ParameterRowReadOnly(aItem, FUserSecurityLevel), changed, aItem->ParameterNumberID(),
                  ParametersFrameGroupOf(aItem));
    // The tick comes from the parameter's checked state. A row ticked by hand whose parameter is
    // not checked therefore comes back without its tick.
    row->setCheckState(PFColCaption, !aFresh && aItem->Checked() ? Qt::Checked : Qt::Unchecked);
    // The size before push_back is the index the row gets: 0 for the first row, 1 for the second.
    aItem->SetIndexID_SetByUser(static_cast<int32_t>(FRows.size()));
    FRows.push_back(row);
    FListView->addTopLevelItem(row);
    row->Paint(!aFresh && IsParameterStatusAlarm(aItem->StatusIndex()), FListView->palette());
    // Last, since the grey text of a parameter that is not held has to replace the colours from
    // Paint.
    ShowRowHeld(row, aItem);
}

void TParameters_Frame::ShowRowHeld(TParameterListRow *aRow, const TParameterItem *aItem)
{
    QScopedValueRollback guard(FWritingRows, true);
    const bool notHeld = aItem && ParameterNotHeld(*aItem);
    const Qt::ItemFlags flags = aRow->flags();
    // The checkable flag changes and the others stay, so a parameter that is held again gets its
    // box back.
    aRow->setFlags(notHeld ? flags & ~Qt::ItemIsUserCheckable : flags | Qt::ItemIsUserCheckable);
    if (!notHeld)
        return;
    if (aRow->checkState(PFColCaption) != Qt::Unchecked)
        aRow->setCheckState(PFColCaption, Qt::Unchecked);
    const QBrush grey = FListView->palette().brush(QPalette::Disabled, QPalette::Text);
    for (int c = 0; c < FListView->columnCount(); ++c)
        aRow->setForeground(c, grey);
}

// A change the parameter reported: value, unit, status and "*" follow it. A reply's
// confirmation shows when the reply comes: a later change (its mark cleared, its value
// accepted after another parameter's Send) does not bring an earlier read's back, which
// would say "OK!" beside what a Send did not write.
void TParameters_Frame::RefreshRow(TParameterItem *aItem, bool aReply)
{
    TParameterListRow *row = aItem ? RowOfNumber(aItem->ParameterNumberID()) : nullptr;
    if (!row)
        return;
    QScopedValueRollback guard(FWritingRows, true);
    // A known value of type t_pvalue_string4 is written with three decimals in the invariant
    // format, so 1.5 appears as 1.500; the other cases use the common row text.
    const QString value = aItem->ValueType() == t_pvalue_string4 && !ParameterValueUnknown(*aItem)
                              ? Format(QStringLiteral("%0.3f"), {double(aItem->Value())}, TFormatSettings::Invariant())
                              : ParameterRowValueText(aItem);
    row->setText(PFColValue, value);
    row->setText(PFColDim, aItem->ValueUnitDim());
    if (aReply || aItem->StatusIndex() != pstSavedOk)
        row->setText(PFColStatus, aItem->Status());
    QString changed = aItem->ValueChanged() ? QStringLiteral("*") : QString();
    if (aItem->StatusIndex() == pstSavedOk)
        changed.clear();
    // The read-only mark and the group are taken from the row, so a change of either shows after
    // the next BuildRows.
    row->SetMarks(row->RdoMark() == QLatin1String("RDO"), changed, aItem->ParameterNumberID(), row->GroupId());
    row->Paint(IsParameterStatusAlarm(aItem->StatusIndex()), FListView->palette());
    ShowRowHeld(row, aItem);
}

// Clears the row and leaves the parameter's own status alone, so a later refresh can bring a text
// back.
void TParameters_Frame::ClearRowStatus(TParameterListRow *aRow)
{
    QScopedValueRollback guard(FWritingRows, true);
    aRow->setText(PFColStatus, QString());
    aRow->Paint(false, FListView->palette());
}

// Sets no guard: a real change goes through OnRowChanged, which updates the buttons.
// RefreshAllParameterItemFromParametersHolder holds the guard itself when it calls this.
void TParameters_Frame::SetRowChecked(TParameterListRow *aRow, bool aChecked)
{
    aRow->setCheckState(PFColCaption, aChecked ? Qt::Checked : Qt::Unchecked);
}

void TParameters_Frame::OnRowChanged(QTreeWidgetItem *aRow, int aColumn)
{
    auto *row = dynamic_cast<TParameterListRow *>(aRow);
    if (FWritingRows || aColumn != PFColCaption || !row)
        return;
    // Taking the tick away also drops the parameter's checked state; otherwise Send would find the
    // parameter still checked and tick the row again. Setting a tick changes nothing in the
    // parameter.
    if (row->checkState(PFColCaption) != Qt::Checked)
        if (TParameterItem *item = ItemOfRow(row); item && item->Checked())
            item->SetChecked(false);
    FollowCheckedRows();
}

void TParameters_Frame::FollowCheckedRows()
{
    const bool any = GetParamCheckedNum() > 0;
    ParameterekLekerGomb->setEnabled(any);
    ParameterekKuldesGomb->setEnabled(any);
    SaveParamterersToFileGomb->setEnabled(any);
}

void TParameters_Frame::SelectRows(const std::function<bool(TParameterListRow *)> &aWanted)
{
    // A row of a parameter the device does not hold takes no tick.
    for (TParameterListRow *row : FRows)
        SetRowChecked(row, aWanted(row) && !(row->Item() && ParameterNotHeld(*row->Item())));
}

TParameterListRow *TParameters_Frame::SelectedRow() const
{
    return SelectedParameterRow(FListView);
}

// ---------------------------------------------------------------- replies

void TParameters_Frame::UpdateParameterItem(uint8_t aNumber, const THART_OstGenericParamItem &aReply)
{
    // The number is the parameter's and not a row index; a reply for an unknown one is ignored.
    TParameterItem *item = GetParameterItemATPIndexNum(aNumber);
    if (!item)
        return;
    ApplyDeviceReplyToItem(*item, aReply);
    // The true makes the saved-ok text appear: if the parameter itself reports the change, the
    // event refreshes the row with false, which holds that text back.
    RefreshRow(item, true);
}

void TParameters_Frame::UpdateParameterItemATError(uint8_t aNumber, const QString &aError)
{
    TParameterItem *item = GetParameterItemATPIndexNum(aNumber);
    if (!item)
        return;
    ApplyDeviceFaultTextToItem(*item, aError);
    RefreshRow(item, true);
}

void TParameters_Frame::UpdateParameterItemNotHeld(uint8_t aNumber, const QString &aText)
{
    TParameterItem *item = GetParameterItemATPIndexNum(aNumber);
    if (!item)
        return;
    MarkParameterNotHeld(*item, aText);
    RefreshRow(item, true);
}

void TParameters_Frame::RefreshAllParameterItemFromParametersHolder()
{
    if (!FParameterHolder)
        return;
    // Rewrites the existing rows in place and neither adds nor removes any. A parameter that is no
    // longer used or visible keeps its row unchanged until the next BuildRows.
    for (TParameterListRow *row : FRows) {
        TParameterItem *item = ItemOfRow(row);
        if (!item || !item->Used() || !item->IsVisibleMe(FUserSecurityLevel))
            continue;
        // Under this guard the ticks set below do not reach OnRowChanged, so the buttons are
        // brought up to date once after the loop.
        QScopedValueRollback guard(FWritingRows, true);
        const QString value = ParameterRowValueText(item);
        if (row->text(PFColValue) != value) {
            row->setText(PFColValue, value);
            if (item->ValueChanged())
                row->SetMarks(row->RdoMark() == QLatin1String("RDO"), QStringLiteral("*"), row->Number(), row->GroupId());
        }
        // A value a read left out, or the device does not hold, keeps saying so.
        row->setText(PFColStatus, ParameterValueUnknown(*item) ? item->Status() : QString());
        row->setText(PFColDim, item->ValueUnitDim());
        SetRowChecked(row, item->Checked());
        row->Paint(false, FListView->palette());
        ShowRowHeld(row, item);
    }
    FollowCheckedRows();
}

void TParameters_Frame::UpdateAllParameterItemFromParametersHolderAtUsedState()
{
    // A full rebuild, so that parameters can gain or lose their rows, which the refresh above
    // cannot do.
    BuildRows(false);
}

// ---------------------------------------------------------------- buttons

void TParameters_Frame::ClearStatusOfCheckedRows()
{
    for (TParameterListRow *row : FRows)
        if (row->checkState(PFColCaption) == Qt::Checked)
            ClearRowStatus(row);
}

void TParameters_Frame::ParametersGetButtonClick()
{
    if (!FParameterHolder)
        return;
    ClearStatusOfCheckedRows();
    // Marks left from an earlier transfer would be read along with the new choice, so they are
    // cleared before the ticked rows are marked.
    FParameterHolder->Parameters()->ClearAll_DownloadUploadCheckedState();
    for (TParameterListRow *row : FRows)
        if (TParameterItem *item = ItemOfRow(row); item && row->checkState(PFColCaption) == Qt::Checked) {
            // The row was cleared above; the parameter's status goes too, so that a refresh before
            // the reply does not bring the old text back.
            item->SetStatus(QString());
            item->SetCheckedForDownloadUpload(true);
        }
    // The frame marks what is wanted and leaves the reading to the callback; replies come back
    // through UpdateParameterItem and its two relatives.
    if (OnParametersGetButton)
        OnParametersGetButton(this);
}

// Marks the checked editable rows, and the edited ones not checked by hand;
// listed rows the user may not edit are unchecked.
void TParameters_Frame::ParametersSendButtonClick()
{
    if (!FParameterHolder)
        return;
    ClearStatusOfCheckedRows();
    TParameterItems *items = FParameterHolder->Parameters();
    items->ClearAll_DownloadUploadCheckedState();
    // Runs over the parameters and looks up their rows, so a checked parameter without a row is
    // not marked and is not sent unseen.
    for (int32_t i = 0; i < items->Count(); ++i) {
        TParameterItem *item = items->Items(i);
        TParameterListRow *row = item->Used() ? RowOfNumber(item->ParameterNumberID()) : nullptr;
        if (!row)
            continue;
        const bool checked = row->checkState(PFColCaption) == Qt::Checked;
        if (!item->IsEditableMe(FUserSecurityLevel)) {
            SetRowChecked(row, false);
        } else if (checked || item->Checked()) {
            // An edited value is ticked here too, so the list shows what is about to be sent. Of
            // three rows, one ticked, one edited but unticked and one ticked but not editable, the
            // first two end up marked and ticked.
            item->SetCheckedForDownloadUpload(true);
            SetRowChecked(row, true);
        }
    }
    // The ticks are counted after the loop, as rows the user may not edit have lost theirs; if
    // none is left, the callback is not called.
    if (GetParamCheckedNum() > 0 && OnParametersSendButton)
        OnParametersSendButton(this);
}

void TParameters_Frame::ParametersDefaultButtonClick()
{
    bool setDefault = true;
    if (FDefaultGombEnabled && OnParametersDefaultButton)
        OnParametersDefaultButton(this, setDefault);
}

// ---------------------------------------------------------------- editing

bool TParameters_Frame::WarnNotEditable(TParameterItem *aItem) const
{
    return WarnParameterNotEditable(aItem, FUserSecurityLevel);
}

// A service-level user changing a calibration parameter confirms it first.
bool TParameters_Frame::AskCriticalChange(TParameterItem *aItem)
{
    if (aItem->ParamGroup() != pt_Calibrate || FUserSecurityLevel < UserSecurityLevel_Service)
        return true;
    TUserFigyKritikusParamChangeForm ask(window());
    return ask.exec() == QDialog::Accepted;
}

void TParameters_Frame::EditSelectedParameter()
{
    TParameterListRow *row = SelectedRow();
    if (!row || !FParameterHolder)
        return;
    TParameterItem *item = ItemOfRow(row);
    if (!item) {
        DialogService().MessageDlg(tr("ERROR: Parameter Holder empty! Err. Code: 91007"), mtError, {mbOK});
        return;
    }
    // A parameter the device does not hold has no value to give it.
    if (ParameterNotHeld(*item) || WarnNotEditable(item) || !AskCriticalChange(item))
        return;
    TParameterEditForm form(window());
    form.SetParameterIsIntNum(item->ValueType() == t_pvalue_integer);
    // The form starts from the text in the row; if that is not a number, StrToFloatDef falls back
    // to the parameter's value.
    form.SetParameterValue(static_cast<float>(
        StrToFloatDef(row->text(PFColValue), item->Value(), TFormatSettings::Current())));
    form.SetParameterName(row->text(PFColCaption));
    form.SetParameterDim(row->text(PFColDim));
    if (form.exec() != QDialog::Accepted)
        return;
    const float value = form.GetParameterValue();
    item->SetValue(value);
    // The value is read back to see whether the parameter took it. If 150 is entered and the
    // parameter keeps 100, the two differ: the warning comes and the steps below, checked state
    // and callback included, are left out.
    if (item->Value() != value) {
        DialogService().MessageDlg(tr("The entered parameter value is not correct!"), mtWarning, {mbOK});
        return;
    }
    item->SetChecked(true);
    {
        QScopedValueRollback guard(FWritingRows, true);
        row->setText(PFColValue, ParameterRowValueText(item));
        row->SetMarks(row->RdoMark() == QLatin1String("RDO"), QStringLiteral("*"), row->Number(), row->GroupId());
    }
    // Written after the guard has ended, so OnRowChanged runs and enables the buttons.
    SetRowChecked(row, true);
    ClearRowStatus(row);
    if (OnParametersChange)
        OnParametersChange(this, static_cast<uint8_t>(item->ParameterNumberID()), item->Value());
}

void TParameters_Frame::ResetSelectedParameter(bool aToDefault)
{
    QAction *entry = aToDefault ? SetDefaultValueItem : SetLastValueItem;
    // An entry that the last opening of the menu left disabled stops the reset here. The row is
    // not written; it follows when the parameter reports the change.
    TParameterItem *item = entry->isEnabled() ? ItemOfRow(SelectedRow()) : nullptr;
    if (!item || ParameterNotHeld(*item) || WarnNotEditable(item))
        return;
    if (aToDefault)
        item->ResetValueDefault();
    else
        item->ResetValueToLastOkValue();
}

bool TParameters_Frame::eventFilter(QObject *watched, QEvent *event)
{
    // True ends the handling, so the tree does not act on the same key press.
    if (watched == FListView && IsPlainEnterKeyPress(event)) {
        EditSelectedParameter();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------- files

bool TParameters_Frame::ShowSaveDialogAndGetSaveFileName(QString &aFileName)
{
    return AskParameterSaveFileName(aFileName);
}

void TParameters_Frame::SaveParamToFileExecute(const QString &aFileName)
{
    SaveParametersToFile(aFileName, [](const TParameterListRow *aRow, const TParameterItem *) {
        return aRow->checkState(PFColCaption) == Qt::Checked;
    });
}

void TParameters_Frame::SaveParametersToFile(const QString &aFileName, const TRowWanted &aWanted)
{
    if (!FParameterHolder)
        return;
    TParameterItems *items = FParameterHolder->Parameters();
    // Cleared before marking, so that marks from an earlier Get or Send do not add parameters to
    // the file.
    items->ClearAll_DownloadUploadCheckedState();
    // The transfer marks choose what the file gets; left set, the next Send would write
    // them all.
    const auto unmark = qScopeGuard([items] { items->ClearAll_DownloadUploadCheckedState(); });
    int marked = 0;
    for (TParameterListRow *row : FRows)
        if (TParameterItem *item = ItemOfRow(row); item && aWanted(row, item)) {
            item->SetCheckedForDownloadUpload(true);
            ++marked;
        }
    if (marked == 0)
        return;
    // The holder is lent for this one operation and taken back at the end, so the save-and-loader
    // keeps no pointer to a holder that may be destroyed later.
    FParameterSaveAndLoader->SetSaveLoadParameterHolder(FParameterHolder);
    FParameterSaveAndLoader->SetDeviceInfo(FDeviceInfo);
    const int32_t saved = FParameterSaveAndLoader->SaveToFile(aFileName, true);
    const QString leftOut = parfile::NotReadLeftOutText(*FParameterSaveAndLoader);
    // The message is built from the inside out: the count, then on failure the save error, then
    // what was left out as not read. %0.2d fills up to two digits, so 7 parameters are reported as
    // 07.
    if (FParameterSaveAndLoader->LastErrorCodeATSave() != parfile::ErrNone)
        DialogService().MessageDlg(WithReason(WithReason(Format(tr("Error while save parameters! (Saved num: %0.2d)"),
                                                                {saved}, TFormatSettings::Invariant()),
                                                         parfile::SaveErrorText(*FParameterSaveAndLoader)),
                                              leftOut),
                                   mtError, {mbOK});
    else
        DialogService().MessageDlg(WithReason(Format(tr("The parameters saved successfully done! (Saved num: %0.2d)"),
                                                     {saved}, TFormatSettings::Invariant()),
                                              leftOut),
                                   mtInformation, {mbOK});
    FParameterSaveAndLoader->SetSaveLoadParameterHolder(nullptr);
}

bool TParameters_Frame::LoadParamFromFileExecute()
{
    TFileDialogOptions options;
    options.Title = tr("Load parameters from file...");
    options.Filter = ParameterFileSaveFilter() + QStringLiteral("|") + tr("Any file") + QStringLiteral("|*.*");
    options.DefaultExt = QStringLiteral("par");
    options.FileMustExist = true;
    const TFileDialogResult chosen = DialogService().OpenFileDialog(options);
    if (!chosen.Accepted() || !FParameterHolder)
        return false;
    FParameterSaveAndLoader->SetSaveLoadParameterHolder(FParameterHolder);
    FParameterSaveAndLoader->SetDeviceInfo(FDeviceInfo);
    const int32_t loaded = FParameterSaveAndLoader->LoadFromFile(chosen.FileName);
    const int32_t error = FParameterSaveAndLoader->LastErrorCodeATLoad();
    // Count and error are judged separately, so a load can bring two messages: 5 parameters with
    // an error give the "now complete" text with 05 and then the error box, unless the error is
    // ErrOtherDevice, which gets no box. No parameters and no error give no message.
    if (loaded > 0) {
        const QString text = error != parfile::ErrNone ? tr("The loading parameters are now complete! (Loaded num: %0.2d)")
                                                       : tr("The parameters are loaded successfully! (Loaded num: %0.2d)");
        DialogService().MessageDlg(Format(text, {loaded}, TFormatSettings::Invariant()), mtInformation, {mbOK});
    }
    if (error != parfile::ErrNone && error != parfile::ErrOtherDevice) {
        const QString reason = parfile::LoadErrorText(*FParameterSaveAndLoader);
        const QString text = tr("The parameters failed to load!\nCheck the file!");
        DialogService().MessageDlg(WithReason(text, reason), mtError, {mbOK});
    }
    FParameterSaveAndLoader->SetSaveLoadParameterHolder(nullptr);
    // True as soon as one parameter was loaded, even if the load also reported an error.
    return loaded > 0;
}
