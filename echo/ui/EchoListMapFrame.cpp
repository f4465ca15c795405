/*
 * Puts a storage's echo list, the reading controls, the file commands and a chart window opened on
 * demand on one widget. Its QActions hold most of the state: the boxes and buttons are bound to
 * them, and the methods find them by object name. Get only sets a reading mode and calls
 * OnGetButton, leaving the reading to the owner. List changes arrive through an event link and
 * switch the save command, while FEventIntf hears of changes to the file commands. Two free
 * functions at the end save and load ".dat" files for a given storage.
 */
#include "EchoListMapFrame.h"

#include "BaseListMapWForm.h"
#include "DevIdentDataHolder.h"
#include "DialogService.h"
#include "EchoListItems.h"
#include "EchoListListView.h"
#include "EchoMapItems.h"
#include "MySpinEdit.h"
#include "SaveFileChoice.h"
#include "ShownValue.h"
#include "TimeOutMsgForms.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Only marked for translation here; it is translated where used, under the same
// "TEchoListMapFrame" context.
const char *const EchoFrameDatFilter = QT_TRANSLATE_NOOP("TEchoListMapFrame", "Device Echo map data file|*.dat");
constexpr int EchoFrameFullDiagnosticMap = 2; // "LW-EchoMap"
} // namespace

TEchoListMapFrame::TEchoListMapFrame(QWidget *parent) : QWidget(parent)
{
    resize(600, 450);
    NewAction(QStringLiteral("Action_GetEchoFromDev"), tr("Get"), tr("Get from device"), false);
    NewAction(QStringLiteral("Action_ShowDiagram"), tr("Show Diagram"), {}, false)->setEnabled(false);
    NewAction(QStringLiteral("Action_EchoSaveToFile"), tr("Save to file..."), tr("Echo save to file"), false)
        ->setEnabled(false);
    NewAction(QStringLiteral("Action_EchoLoadFromFile"), tr("Load from file..."), tr("Echo load from file"), false)
        ->setVisible(false);
    NewAction(QStringLiteral("Action_AutoRefresh"), tr("Auto Refresh"), {}, true);
    // Checked and disabled together with a disabled Show Diagram: the frame starts as if echo maps
    // could not be used, until SetEchoMapPossibleUseEnabled(true). Checking it before the connect
    // below keeps OnlyEchoListToggled from running during construction.
    QAction *only = NewAction(QStringLiteral("Action_LoadOnlyEchoList"), tr("Only Echo list"),
                              tr("Load only Echo list from device"), true);
    only->setChecked(true);
    only->setEnabled(false);
    NewAction(QStringLiteral("Action_SaveEchoDataWithExtendedData"), tr("Save full diagnostic"),
              tr("Save data with extended info, all echo data"), true);
    // The actions must exist by now, as the layout looks them up by name and binds its boxes and
    // buttons to them.
    BuildLayout();
    // Created before any storage can be set, since SetEchoInfoStorageHolder registers this link
    // with the list.
    FEchoListLink = std::make_unique<TBaseTableEventLinks>();
    FEchoListLink->SetOnItemChanged([this](auto &&...) { UpdateSaveCommand(); });
    FEchoListLink->SetOnAddOrInsertItem([this](auto &&...) { UpdateSaveCommand(); });
    FEchoListLink->SetOnDelItem([this](auto &&...) { UpdateSaveCommand(); });
    connect(Action(QStringLiteral("Action_GetEchoFromDev")), &QAction::triggered, this, [this] { ExecuteGet(); });
    connect(Action(QStringLiteral("Action_ShowDiagram")), &QAction::triggered, this, [this] { ShowEchoMapDiagram(); });
    // The empty name makes the save ask for a file, and true lets it show messages.
    connect(Action(QStringLiteral("Action_EchoSaveToFile")), &QAction::triggered, this,
            [this] { SaveEchoDataToFile(QString(), true); });
    connect(Action(QStringLiteral("Action_EchoLoadFromFile")), &QAction::triggered, this,
            [this] { LoadEchoDataFromFile(QString(), true); });
    connect(Action(QStringLiteral("Action_AutoRefresh")), &QAction::toggled, this,
            [this](bool on) { AutoRefreshToggled(on); });
    // Bound to toggled, so that setChecked calls from code have the same effect as a click.
    connect(only, &QAction::toggled, this, [this](bool on) { OnlyEchoListToggled(on); });
    // Bound to triggered, which setChecked does not emit. SetSaveEchoDataWithExtendedData checks
    // this very action and would be entered again through toggled.
    connect(Action(QStringLiteral("Action_SaveEchoDataWithExtendedData")), &QAction::triggered, this,
            [this](bool on) { SetSaveEchoDataWithExtendedData(on); });
}

TEchoListMapFrame::~TEchoListMapFrame()
{
    // The chart goes first, then the storage is let go while the link and the actions still exist.
    // Dropping the storage also runs UpdateSaveCommand, so the listener hears that saving is off
    // before FEventIntf is cleared.
    CloseAndFreeEchoMapDiagram();
    SetEchoInfoStorageHolder(nullptr);
    if (FEventIntf)
        FEventIntf = nullptr;
}

// The name is the key that Action() searches for, and the frame owns the action as its Qt parent.
// Without a hint the caption serves as tool tip.
QAction *TEchoListMapFrame::NewAction(const QString &name, const QString &caption, const QString &hint, bool checkable)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setToolTip(hint.isEmpty() ? caption : hint);
    action->setCheckable(checkable);
    FActions.append(action);
    return action;
}

// Null for an unknown name. Callers use the result untested, so every name they pass must match
// one given to NewAction in the constructor.
QAction *TEchoListMapFrame::Action(const QString &name) const
{
    for (QAction *a : FActions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// ---- layout ----

namespace {
// A check box bound to a checkable action both ways.
QCheckBox *EchoFrameBoundCheckBox(QAction *action, QWidget *parent)
{
    auto *box = new QCheckBox(action->text(), parent);
    shownvalue::ShowsNoDeviceValue(box, QStringLiteral("a switch of the echo window's own"));
    // The caption is read once above; only the check mark, enabling, visibility and tool tip
    // follow later changes of the action.
    auto sync = [box, action] {
        box->setChecked(action->isChecked());
        box->setEnabled(action->isEnabled());
        box->setVisible(action->isVisible());
        box->setToolTip(action->toolTip());
    };
    sync();
    QObject::connect(action, &QAction::changed, box, sync);
    // clicked comes from the user only, not from setChecked, so sync cannot loop back into the
    // action. The click has already flipped the box: if the action still differs, trigger() flips
    // it too and emits both toggled and triggered, as a menu click would. If they already agree, a
    // trigger would flip the action away from the box.
    QObject::connect(box, &QCheckBox::clicked, action, [action](bool on) {
        if (action->isChecked() != on)
            action->trigger();
    });
    return box;
}

QPushButton *EchoFrameBoundButton(QAction *action, QWidget *parent)
{
    auto *button = new QPushButton(action->text(), parent);
    // The caption is not followed here, so a later change of the action's text does not reach the
    // button.
    auto sync = [button, action] {
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
        button->setToolTip(action->toolTip());
    };
    sync();
    QObject::connect(action, &QAction::changed, button, sync);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}
} // namespace

void TEchoListMapFrame::BuildLayout()
{
    auto *layout = new QVBoxLayout(this);
    FAttentionLabel = new QLabel(tr("Attention!\r\nThe values in the echo list and in the diagram contain "
                                    "non-accurate measured values (compensation and offset missed measured values)!"
                                    "\r\nUse the \"polling\" function to view accurate measured values."),
                                 this);
    FAttentionLabel->setObjectName(QStringLiteral("AttentionInfoLabel"));
    FAttentionLabel->setWordWrap(true);
    FAttentionLabel->setAlignment(Qt::AlignCenter);
    QFont bold = FAttentionLabel->font();
    bold.setBold(true);
    FAttentionLabel->setFont(bold);
    FWarningLabel = new QLabel(tr("Attention! The echo diagram reading and drawing function is not supported on "
                                  "this unit! The minimum firmware version is %1.\r\nPlease upgrade your device to "
                                  "use this feature!")
                                   .arg(QStringLiteral("1.15")),
                               this);
    FWarningLabel->setObjectName(QStringLiteral("WarningMsgEchoDrawNotSupportedLabel"));
    FWarningLabel->setFont(bold);
    FWarningLabel->setWordWrap(true);
    FWarningLabel->setAlignment(Qt::AlignCenter);
    FWarningLabel->setStyleSheet(QStringLiteral("color: red"));
    // Stays hidden until SetEchoMapPossibleUseEnabled(false) takes the use of maps away.
    FWarningLabel->hide();
    layout->addWidget(FAttentionLabel);
    layout->addWidget(FWarningLabel);

    auto *row = new QHBoxLayout;
    auto *listBox = new QGroupBox(tr("Echo list"), this);
    auto *listLayout = new QVBoxLayout(listBox);
    FListView = new TEchoListListView(listBox);
    FListView->setObjectName(QStringLiteral("EchoListLV"));
    FListView->Initialise();
    // Bit 0 is bold, so the selected echo stands out here whatever the view's own font is.
    FListView->StyleSelectedPeak()->SetTextStyle(1);
    // By default the view shows no invalid values, so such a distance or amplitude reads "-"
    // instead of a number.
    FListView->ValueValidVisibilitySettings()->SetNotValidValueReplacmentText(QStringLiteral("-"));
    // Naming a command here is not enough for editing, adding or inserting: the list view also
    // wants edit mode on and its OnUser handlers set, which this frame does not do itself.
    FListView->SetEditModeOnAccessSettings({emas_EditItem, emas_AddNewItem, emas_InsertNewItem, emas_DelItems,
                                            emas_DelItemsContents, emas_DelEmptyItems, emas_SelectAll,
                                            emas_DeSelectAll, emas_SelectInvert, emas_Renumbering, emas_LoadFromFile,
                                            emas_SaveToFile, emas_MoveItemUp, emas_MoveItemDown, emas_CheckAll,
                                            emas_UnCheckAll, emas_CheckInvert});
    listLayout->addWidget(FListView);
    row->addWidget(listBox, 1);
    row->addWidget(BuildControlColumn());
    layout->addLayout(row, 1);
}

QWidget *TEchoListMapFrame::BuildControlColumn()
{
    auto *column = new QWidget(this);
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    auto *control = new QGroupBox(column);
    auto *c = new QVBoxLayout(control);
    FGetButton = new QToolButton(control);
    FGetButton->setObjectName(QStringLiteral("EchoMapLekerGomb"));
    // A default action makes the tool button follow the action's checkable and checked state too.
    // Get needs that when auto refresh turns it into a toggle, and the bound push buttons below do
    // not offer it.
    FGetButton->setDefaultAction(Action(QStringLiteral("Action_GetEchoFromDev")));
    FGetButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FGetButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    c->addWidget(FGetButton);
    FOnlyEchoListBox = EchoFrameBoundCheckBox(Action(QStringLiteral("Action_LoadOnlyEchoList")), control);
    FAutoRefreshBox = EchoFrameBoundCheckBox(Action(QStringLiteral("Action_AutoRefresh")), control);
    c->addWidget(FOnlyEchoListBox);
    c->addWidget(FAutoRefreshBox);
    auto *period = new QHBoxLayout;
    FPeriodEdit = new TMySpinEdit(control);
    FPeriodEdit->setObjectName(QStringLiteral("AutoRefreshTimeValueSPE"));
    // The period runs from 1 to 60 seconds and starts at 3; AutoRefreshTimeValue hands it out.
    FPeriodEdit->SetMinValue(1);
    FPeriodEdit->SetMaxValue(60);
    FPeriodEdit->SetCheckMinValue(true);
    FPeriodEdit->SetCheckMaxValue(true);
    FPeriodEdit->SetValue(3);
    FPeriodEdit->setToolTip(tr("Refresh time in seconds"));
    FPeriodUnitLabel = new QLabel(tr("sec"), control);
    shownvalue::ShowsNoDeviceValue(FPeriodEdit, QStringLiteral("the user's period of the echo map's refresh"));
    shownvalue::ShowsNoDeviceValue(FPeriodUnitLabel, QStringLiteral("the unit of the user's refresh period"));
    period->addWidget(FPeriodEdit, 1);
    period->addWidget(FPeriodUnitLabel);
    c->addLayout(period);
    col->addWidget(control);

    auto *file = new QGroupBox(tr("File"), column);
    auto *f = new QVBoxLayout(file);
    f->addWidget(EchoFrameBoundButton(Action(QStringLiteral("Action_EchoSaveToFile")), file));
    FFullDiagnosticBox = EchoFrameBoundCheckBox(Action(QStringLiteral("Action_SaveEchoDataWithExtendedData")), file);
    FFullDiagnosticBox->setToolTip(tr("Save data with extended info, all echo data and diagnostic info"));
    f->addWidget(FFullDiagnosticBox);
    f->addWidget(EchoFrameBoundButton(Action(QStringLiteral("Action_EchoLoadFromFile")), file));
    col->addWidget(file);

    auto *diagram = new QGroupBox(tr("Echo diagram"), column);
    diagram->setToolTip(tr("The diagram shown is only possible from the correct firmware version up!"));
    auto *d = new QVBoxLayout(diagram);
    d->addWidget(EchoFrameBoundButton(Action(QStringLiteral("Action_ShowDiagram")), diagram));
    col->addWidget(diagram);
    col->addStretch(1);
    return column;
}

// ---- Get ----

int TEchoListMapFrame::AutoRefreshTimeValue() const { return static_cast<int>(FPeriodEdit->Value()); }

void TEchoListMapFrame::AutoRefreshToggled(bool checked)
{
    // Ticked: Get becomes a toggle that starts and stops automatic reading.
    QAction *get = Action(QStringLiteral("Action_GetEchoFromDev"));
    get->setCheckable(checked);
    // A check left over from automatic reading must not survive the return to single reads.
    if (!checked)
        get->setChecked(false);
}

// A click has already flipped a checkable Get when this runs, so isChecked() tells the new state.
// With auto refresh ticked, the first click finds it checked and starts, the second finds it
// unchecked and stops. Without auto refresh every click is a single read.
void TEchoListMapFrame::ExecuteGet()
{
    const bool listOnly = Action(QStringLiteral("Action_LoadOnlyEchoList"))->isChecked();
    QAction *get = Action(QStringLiteral("Action_GetEchoFromDev"));
    if (!Action(QStringLiteral("Action_AutoRefresh"))->isChecked()) {
        // Clears the values of the previous reading before a new one is asked for; a stop leaves
        // them on view.
        if (FStorage)
            FStorage->EchoList()->ClearAllItemsValue();
        FAutoRefreshModeIndex = listOnly ? ModeReadOnceListOnly : ModeReadOnce;
    } else if (get->isChecked()) {
        if (FStorage)
            FStorage->EchoList()->ClearAllItemsValue();
        // Locked while reading runs, because unticking auto refresh would take the checkable state
        // from Get in mid-run. StopLekeres unlocks them.
        Action(QStringLiteral("Action_AutoRefresh"))->setEnabled(false);
        FPeriodEdit->setEnabled(false);
        FPeriodUnitLabel->setEnabled(false);
        FAutoRefreshModeIndex = listOnly ? ModeAutoListOnly : ModeAuto;
    } else {
        StopLekeres();
        FAutoRefreshModeIndex = ModeStop;
    }
    // Called in all three cases, the stop included, and only after the mode is set, so that the
    // handler can tell them apart by it.
    if (OnGetButton)
        OnGetButton(this);
}

// Undoes the locks of a started run and releases Get. setChecked emits no triggered, so ExecuteGet
// does not run: neither the mode index nor the owner's handler is touched, and a caller that needs
// them must see to that itself, as ExecuteGet does.
void TEchoListMapFrame::StopLekeres()
{
    QAction *autoRefresh = Action(QStringLiteral("Action_AutoRefresh"));
    autoRefresh->setEnabled(true);
    FPeriodEdit->setEnabled(autoRefresh->isEnabled());
    FPeriodUnitLabel->setEnabled(FPeriodEdit->isEnabled());
    Action(QStringLiteral("Action_GetEchoFromDev"))->setChecked(false);
}

// ---- storage ----

void TEchoListMapFrame::SetEchoInfoStorageHolder(TEchoInfoStorageHolder *storage)
{
    if (storage != FStorage) {
        // The link has to leave the old list while FStorage still points to it. The list view and
        // the chart let go next, and only then does the pointer change and everything attach to
        // the new storage.
        if (FStorage && FStorage->EchoList())
            FStorage->EchoList()->UnRegisterLink(FEchoListLink.get());
        FListView->SetEchoInfoStorageHolder(nullptr);
        if (FDiagramForm)
            FDiagramForm->SetEchoInfoStorageHolder(nullptr);
        FStorage = storage;
        if (storage) {
            storage->EchoList()->RegisterLink(FEchoListLink.get());
            FListView->SetEchoInfoStorageHolder(storage);
            if (FDiagramForm)
                FDiagramForm->SetEchoInfoStorageHolder(storage);
        }
    }
    // Outside the test on purpose of reach: setting the same storage again still brings the save
    // command up to date.
    UpdateSaveCommand();
}

void TEchoListMapFrame::SetDeviceInfo(TDeviceIdentData *info) { FDeviceInfo = info; }

// Saving needs at least one echo row or one map sample. An empty list with 10 samples in map 2
// still enables it; the loop skips null maps and ends at the first one with data.
void TEchoListMapFrame::UpdateSaveCommand()
{
    bool hasData = false;
    if (FStorage) {
        hasData = FStorage->EchoList()->Count() > 0;
        for (int i = 0; i < 4 && !hasData; ++i)
            hasData = FStorage->EchoMap(i) && FStorage->EchoMap(i)->Count() > 0;
    }
    SetEchoSaveToFileEnabled(hasData);
}

// ---- Only Echo list, possible use ----

void TEchoListMapFrame::OnlyEchoListToggled(bool checked)
{
    if (checked) {
        // With the list alone there is no map to draw or to save in full, so the chart closes and
        // the full diagnostic goes off. Passing false below does not touch this action, so the
        // call does not come back here.
        CloseAndFreeEchoMapDiagram();
        Action(QStringLiteral("Action_ShowDiagram"))->setEnabled(false);
        if (Action(QStringLiteral("Action_SaveEchoDataWithExtendedData"))->isChecked())
            SetSaveEchoDataWithExtendedData(false);
    } else {
        Action(QStringLiteral("Action_ShowDiagram"))->setEnabled(true);
    }
}

// The enabled state of "Only Echo list" is the sole record of whether maps can be used; there is
// no separate field.
bool TEchoListMapFrame::EchoMapPossibleUseEnabled() const
{
    return Action(QStringLiteral("Action_LoadOnlyEchoList"))->isEnabled();
}

void TEchoListMapFrame::SetEchoMapPossibleUseEnabled(bool value)
{
    QAction *only = Action(QStringLiteral("Action_LoadOnlyEchoList"));
    if (value == only->isEnabled())
        return;
    only->setEnabled(value);
    // Losing the maps forces "Only Echo list" on, gaining them takes it off. If the check really
    // changes, OnlyEchoListToggled runs at once.
    only->setChecked(!value);
    // Repeated here because no toggled comes when the box already had the wanted state: if it was
    // ticked before the maps were lost, only these lines close the chart and switch the actions
    // off.
    Action(QStringLiteral("Action_ShowDiagram"))->setEnabled(value);
    if (!value) {
        CloseAndFreeEchoMapDiagram();
        Action(QStringLiteral("Action_SaveEchoDataWithExtendedData"))->setChecked(false);
    }
    FWarningLabel->setVisible(!value);
}

// ---- chart window ----

TBaseListMapWForm *TEchoListMapFrame::CreateEchoListMapDiagramForm() { return new TBaseListMapWForm(this); }

// An empty hook for derived frames. SetUserSecurityLevel calls it only when the level really
// changes, with the new level already stored.
void TEchoListMapFrame::UserSecurityLevelChanged(uint8_t) {}

void TEchoListMapFrame::SetUserSecurityLevel(uint8_t level)
{
    if (level == FUserSecurityLevel)
        return;
    FUserSecurityLevel = level;
    UserSecurityLevelChanged(level);
}

bool TEchoListMapFrame::IsEchoMapDiagramShowing() const { return FDiagramForm && FDiagramForm->isVisible(); }

void TEchoListMapFrame::ShowEchoMapDiagram()
{
    // The window is built on first use and kept; later calls only hand it the storage and show it
    // again.
    if (!FDiagramForm) {
        TTimeOutMsgForm wait(this);
        wait.SetOkGombVisible(false);
        wait.Show(tr("Echo map"), QString(), 5, tr("Loading progress... please wait!"));
        // Lets the wait message paint, since building the window holds up the event loop.
        QApplication::processEvents();
        TBaseListMapWForm *form = CreateEchoListMapDiagramForm();
        // The form has this frame as parent and would be embedded in it without the window flag.
        form->setWindowFlag(Qt::Window);
        form->Init();
        // A refresh from the chart goes through the Get action, so it obeys the same modes, and
        // does nothing while Get is disabled.
        form->OnRefreshStart = [this](QObject *) { Action(QStringLiteral("Action_GetEchoFromDev"))->trigger(); };
        // Hands over settings that were made while no window existed.
        form->SetShowNoiseSeries(FShowNoiseSeries);
        form->SetRefreshVisible(true);
        form->SetRefreshEnabled(FRefreshEnabled);
        FDiagramForm = form;
        wait.close();
    }
    FDiagramForm->SetEchoInfoStorageHolder(FStorage.data());
    FDiagramForm->show();
}

// Deleting null does nothing. Afterwards the guarded pointer reads null, so the next
// ShowEchoMapDiagram builds a new window.
void TEchoListMapFrame::CloseAndFreeEchoMapDiagram() { delete FDiagramForm.data(); }

bool TEchoListMapFrame::ShowNoiseSeriesOnInDiagram() const
{
    // An existing window answers for itself, as its setting may have changed there; otherwise the
    // stored value counts, with which the next window starts.
    return FDiagramForm ? FDiagramForm->ShowNoiseSeries() : FShowNoiseSeries;
}

void TEchoListMapFrame::SetShowNoiseSeriesOnInDiagram(bool value)
{
    FShowNoiseSeries = value;
    if (FDiagramForm)
        FDiagramForm->SetShowNoiseSeries(value);
}

bool TEchoListMapFrame::RefreshEnabled() const { return FDiagramForm ? FDiagramForm->RefreshEnabled() : FRefreshEnabled; }

void TEchoListMapFrame::SetRefreshEnabled(bool value)
{
    FRefreshEnabled = value;
    if (FDiagramForm)
        FDiagramForm->SetRefreshEnabled(value);
}

// ---- file operations ----

TEchoMapItems *TEchoListMapFrame::FullDiagnosticMap() const
{
    // Null without a storage; the callers then rely on the action's check alone.
    return FStorage ? FStorage->EchoMap(EchoFrameFullDiagnosticMap) : nullptr;
}

void TEchoListMapFrame::SetSaveEchoDataWithExtendedData(bool value)
{
    QAction *only = Action(QStringLiteral("Action_LoadOnlyEchoList"));
    // A full diagnostic needs the maps, so "Only Echo list" is unticked first. The mark below
    // reads that state and would come out false in the other order.
    if (value)
        only->setChecked(false);
    if (TEchoMapItems *map = FullDiagnosticMap())
        map->SetUplDwlChecked(only->isChecked() ? false : (map->Enabled() && value));
    Action(QStringLiteral("Action_SaveEchoDataWithExtendedData"))->setChecked(value);
    if (FEventIntf)
        FEventIntf->SaveEchoDataWithExtendedDataChanged(value);
}

bool TEchoListMapFrame::GetSaveEchoDataWithExtendedData() const
{
    // The map's own mark wins over the check box: for a disabled map this returns false although
    // the action is checked.
    if (TEchoMapItems *map = FullDiagnosticMap())
        return map->UplDwlChecked();
    return Action(QStringLiteral("Action_SaveEchoDataWithExtendedData"))->isChecked();
}

// Changes to the save command go through here so that the listener hears of them. It is told on
// every call, even when the value stays the same.
void TEchoListMapFrame::SetEchoSaveToFileEnabled(bool value)
{
    Action(QStringLiteral("Action_EchoSaveToFile"))->setEnabled(value);
    if (FEventIntf)
        FEventIntf->EchoSaveToFileEnabledChanged(value);
}

void TEchoListMapFrame::SetEchoLoadFromFileEnabled(bool value)
{
    Action(QStringLiteral("Action_EchoLoadFromFile"))->setEnabled(value);
    if (FEventIntf)
        FEventIntf->EchoLoadFromFileEnabledChanged(value);
}

bool TEchoListMapFrame::GetEchoSaveToFileEnabled() const
{
    return Action(QStringLiteral("Action_EchoSaveToFile"))->isEnabled();
}

bool TEchoListMapFrame::GetEchoLoadFromFileEnabled() const
{
    return Action(QStringLiteral("Action_EchoLoadFromFile"))->isEnabled();
}

bool TEchoListMapFrame::GetEchoSaveToFileVisible() const
{
    return Action(QStringLiteral("Action_EchoSaveToFile"))->isVisible();
}

bool TEchoListMapFrame::GetEchoLoadFromFileVisible() const
{
    return Action(QStringLiteral("Action_EchoLoadFromFile"))->isVisible();
}

int TEchoListMapFrame::SaveEchoDataToFile(const QString &fileName, bool showMessages)
{
    // Passes on what the user ticked; the map's own mark is tested separately in the function
    // below.
    return SaveEchoStorageToDatFile(FStorage.data(), fileName, showMessages,
                                    Action(QStringLiteral("Action_SaveEchoDataWithExtendedData"))->isChecked());
}

int TEchoListMapFrame::LoadEchoDataFromFile(const QString &fileName, bool showMessages)
{
    return LoadEchoStorageFromDatFile(FStorage.data(), fileName, showMessages);
}

int SaveEchoStorageToDatFile(TEchoInfoStorageHolder *storage, const QString &fileName, bool showMessages,
                             bool fullDiagnostic)
{
    // A free function has no tr() of its own; naming the frame's context lets these texts find the
    // frame's translations.
    auto tr = [](const char *text) { return QCoreApplication::translate("TEchoListMapFrame", text); };
    if (!storage)
        return -1003;
    TEchoMapItems *full = storage->EchoMap(EchoFrameFullDiagnosticMap);
    // A full diagnostic was ticked and the map is marked and enabled, but holds no sample, as when
    // the box was ticked after a list-only read. This ends with -2 before any file is chosen. An
    // unmarked or disabled map does not hold up the save.
    if (fullDiagnostic && full && full->UplDwlChecked() && full->Count() == 0 && full->Enabled()) {
        if (showMessages)
            DialogService().MessageDlg(tr("You must read the data again to save the extended data!\r\n"
                                          "Please read the data again and press the save button again!"),
                                       mtWarning, {mbOK});
        return -2;
    }
    TFileDialogOptions options;
    options.Filter = tr(EchoFrameDatFilter);
    options.DefaultExt = QStringLiteral("dat");
    const TSaveFileChoice choice = ChooseFileToSave(
        options, OverwriteOrSaveNothing(tr("The specified file already exists!\r\nOverwrite?"), showMessages),
        [](const TFileDialogResult &Chosen) { return WithExtension(Chosen.FileName, QStringLiteral(".dat")); },
        fileName);
    if (!choice.Chosen())
        return choice.Answer == mrNo ? -3 : -1;
    const QString &name = choice.FileName;
    // Looked up for the final name, extension included. It permits SaveToFile to replace the file
    // and decides whether the failure text mentions a previous one.
    const bool overwrite = QFileInfo::exists(name);
    // Zero counts as failure just like a negative result.
    if (storage->SaveToFile(name, overwrite, true) <= 0) {
        if (showMessages)
            DialogService().MessageDlg(tr("The file could not be saved!") + QStringLiteral("\r\n") +
                                           QDir::toNativeSeparators(name) + QStringLiteral("\r\n") +
                                           storage->LastSaveError() +
                                           (overwrite ? QStringLiteral("\r\n") + tr("The previous file is unchanged.")
                                                      : QString()),
                                       mtError, {mbOK});
        return 0;
    }
    if (showMessages)
        DialogService().ShowMessage(tr("Save successful!"));
    return 1;
}

int LoadEchoStorageFromDatFile(TEchoInfoStorageHolder *storage, const QString &fileName, bool showMessages)
{
    auto tr = [](const char *text) { return QCoreApplication::translate("TEchoListMapFrame", text); };
    if (!storage)
        return -1003;
    QString name = fileName;
    // Only an empty name opens the dialog; if it is still empty afterwards, the user chose
    // nothing.
    if (name.isEmpty()) {
        TFileDialogOptions options;
        options.Filter = tr(EchoFrameDatFilter);
        options.FileMustExist = true;
        name = DialogService().OpenFileDialog(options).FileName;
        if (name.isEmpty())
            return -1;
    }
    const int32_t count = storage->LoadOnlyValuesFromFile(name, true);
    // Tested before the count, so a file with a wrong checksum gives -2 even if values were
    // counted.
    if (storage->LastLoadedCRCIsError()) {
        if (showMessages)
            DialogService().MessageDlg(tr("Error loading file") + tr(" :") + tr("incorrect checksum") + tr("!") +
                                           QStringLiteral("\r\n") + tr("Loading failed!"),
                                       mtError, {mbOK});
        return -2;
    }
    // A file that yields no value counts as not loaded. On success the caller gets 1, not this
    // count.
    if (count <= 0) {
        if (showMessages)
            DialogService().MessageDlg(tr("Error loading file") + tr("!") + QStringLiteral("\r\n") +
                                           tr("Loading failed!") + QStringLiteral("\r\n") + storage->LastLoadError(),
                                       mtError, {mbOK});
        return -3;
    }
    if (showMessages)
        DialogService().ShowMessage(tr("Load successful!"));
    return 1;
}
