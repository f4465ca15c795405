/*
 * Shows a recorded file in a window: it identifies and loads the file, lists its records and hands
 * the selected record to a set of sub-windows. OpenAndLoadFile sends a record file to
 * LoadRecordFile, which fills FRecordingItemsHolder and the list, and a markers file to
 * LoadMarkersFile, which fills only the markers diagram. Selecting a row, by hand or from the
 * player, ends in RecordDataListViewSelectItem, which updates the visible sub-windows. The player
 * is a timer that moves FRecordingPlayIndex and selects the matching row, with FRecordingPlayState
 * telling playing, stepping and stopped apart. Sub-windows are created on first use and tied to
 * checkable show actions, and they are freed before a new file's records replace the old ones.
 */
#include "GL200RecordingViewerForm.h"

#include "DialogService.h"
#include "GL200AdditionalStatus.h"
#include "HARTOstGL200.h"
#include "IniFile.h"
#include "OscilloscopeDataHolderForDorvex.h"
#include "ParameterHolder.h"
#include "ProgramSettingsFile.h"
#include "RecordingViewerForms.h"
#include "RecordingViewerSubWindows.h"
#include "VMTContainer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcRecordViewer, "verimo.gl200.recordviewer")

namespace {

const QString SettingsSection = QStringLiteral("RecordFileViewer");
// Milliseconds between two records, indexed by speed minus one: speed 1 waits 10000 ms, speed 7
// waits 1000 ms and speed 20 waits 10 ms. The number of entries must match the limit of 20 used by
// the spin box and by SetPlayBackSpeed.
constexpr int SpeedIntervals[20] = {10000, 5000, 4000, 3000, 2000, 1500, 1000, 900, 800, 700,
                                    600,   500,  400,  300,  200,  100,  50,   40,  20,  10};
// Speed 7 is SpeedIntervals[6], that is one record per second.
constexpr int DefaultSpeed = 7;
// A TDateTime counts in days, so one second is 1/86400. It is the margin put on both sides of a
// record's time when the markers window highlights it.
constexpr double OneSecond = 1.0 / 86400.0;

// The list's date-time: the user's long date, a blank and the short time.
QString ListDateTimeText(TDateTime aValue)
{
    // A default-constructed QLocale is the application's default locale, so the same file can show
    // differently written dates on two machines.
    const QLocale locale;
    const QDateTime dt = DateTimeToQDateTime(aValue);
    return locale.toString(dt.date(), QLocale::LongFormat) + QLatin1Char(' ')
        + locale.toString(dt.time(), QLocale::ShortFormat);
}

} // namespace

// Answers 0 for a speed outside 1 to 20, so the table is never read out of bounds.
// SetPlayBackSpeed refuses such speeds before it asks.
int TGL200RecordingViewerForm::PlayBackSpeedIntervalOf(int aSpeed)
{
    return aSpeed >= 1 && aSpeed <= 20 ? SpeedIntervals[aSpeed - 1] : 0;
}

// The order matters: CreateLayout puts the actions into buttons and check boxes, so the actions
// come first, and SetPlayBackSpeed and LoadSettings write to widgets, so they follow the layout.
TGL200RecordingViewerForm::TGL200RecordingViewerForm(QWidget *aOwner) : QDialog(aOwner, Qt::Window)
{
    setObjectName(QStringLiteral("GL200RecordingViewerForm"));
    setWindowTitle(tr("Record File Viewer - ") + FVerzioStr);
    // Closing this window as the last visible one must not end the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    PlayerTimer = new QTimer(this);
    // Only a starting value: StartPlaying sets the interval of the chosen speed before the timer
    // runs.
    PlayerTimer->setInterval(100);
    connect(PlayerTimer, &QTimer::timeout, this, [this] { PlayerTimerTimer(); });
    CreateActions();
    CreateLayout();
    PlaySpeedSpinEdit->setMaximum(20);
    SetPlayBackSpeed(DefaultSpeed);
    // The value used when there is no settings file; LoadSettings may replace it.
    FRecordingListViewDisabledPlayOn = true;
    FSaveLoadSettingsFileNameWithPath = SettingsFileNameWithPath();

    // The callback does the real work while the start window is shown. It captures that window by
    // reference, which holds because Execute is called before the variable leaves the constructor.
    TRecordingVStartLoadingForm start(this);
    start.SetOnProgressing([this, &start](QObject *, bool &aDone) {
        start.UpdateMsgLabel(tr("Create and load components..."));
        CreateComponents();
        start.UpdateMsgLabel(tr("Create components successful. Load settings..."));
        LoadSettings();
        aDone = true;
    });
    start.Execute();
    // Without an event loop at all (never in the program) the components still exist.
    if (!FHartEngine) {
        CreateComponents();
        LoadSettings();
    }
    FFileLoaded = false;
    FLoadedFileType = ft_NotDefined;
    PageControl->setCurrentWidget(EmptyPage);
    FRecordingPlayState = PMS_PlayStop;
    FRecordingPlayIndex = 0;
    resize(640, 560);
}

// The settings are read from the check box, the repeat action and the speed field, so they are
// saved while those still exist. The sub-windows go next, because some were built on FHartEngine,
// which is destroyed only after this body. FreeSubWindows keeps the markers window, so it is
// deleted separately.
TGL200RecordingViewerForm::~TGL200RecordingViewerForm()
{
    PlayerTimer->stop();
    SaveSettings();
    FreeSubWindows();
    delete FMarkersForm.data();
}

void TGL200RecordingViewerForm::CreateComponents()
{
    // The engine doubles as the mark that the components exist, so the constructor's second call
    // can't create them twice.
    if (FHartEngine)
        return;
    FMoreInfoForm = new TRecordingMoreInfoForm(this);
    FHartEngine.reset(NewObject<THART_OstGL200>());
    EnsureMarkersForm();
}

// The object name is more than a label: CreateLayout names each show check box after its action
// plus "CheckBox", and eventFilter finds the box again by that name. The owner deletes the action.
QAction *NewViewerAction(QObject *aOwner, const QString &aCaption, const char *aName,
                         const QKeySequence &aKey = QKeySequence(), bool aCheckable = false)
{
    auto *a = new QAction(aCaption, aOwner);
    a->setObjectName(QLatin1String(aName));
    a->setShortcut(aKey);
    a->setCheckable(aCheckable);
    return a;
}

void TGL200RecordingViewerForm::CreateActions()
{
    Action_OpenAndLoadFile = NewViewerAction(this, tr("Open"), "Action_OpenAndLoadFile");
    Action_PlayForward = NewViewerAction(this, tr("Play forward"), "Action_PlayForward", Qt::Key_F4, true);
    Action_PlayBackward =
        NewViewerAction(this, tr("Play backward"), "Action_PlayBackward", QKeySequence(Qt::CTRL | Qt::Key_F4), true);
    Action_Stop = NewViewerAction(this, tr("Stop"), "Action_Stop", Qt::Key_F5, true);
    // Stop is the checked one of the player actions whenever nothing plays.
    Action_Stop->setChecked(true);
    Action_StepForward = NewViewerAction(this, tr("Step forward"), "Action_StepForward", Qt::Key_F11);
    Action_StepBackward = NewViewerAction(this, tr("Step backward"), "Action_StepBackward", Qt::Key_F12);
    Action_RepeatOn = NewViewerAction(this, tr("Repeat on"), "Action_RepeatOn", {}, true);
    Action_ShowMeasValues = NewViewerAction(this, tr("Meas Values"), "Action_ShowMeasValues", {}, true);
    Action_ShowMarkers = NewViewerAction(this, tr("Markers"), "Action_ShowMarkers", {}, true);
    Action_ShowOscilloscope = NewViewerAction(this, tr("Oscilloscope"), "Action_ShowOscilloscope", {}, true);
    // Stays disabled until LoadRecordFile finds a recording whose Options value is 1.
    Action_ShowOscilloscope->setEnabled(false);
    Action_ShowStatus = NewViewerAction(this, tr("Status"), "Action_ShowStatus", {}, true);
    Action_ShowParameters = NewViewerAction(this, tr("Parameters (settings)"), "Action_ShowParameters", {}, true);
    Action_ShowVMT = NewViewerAction(this, tr("VM Table"), "Action_ShowVMT", {}, true);
    // Adding the actions to the window itself lets their shortcuts work wherever the focus is in
    // it, not only through a button or the context menu.
    addActions({Action_OpenAndLoadFile, Action_PlayForward, Action_PlayBackward, Action_Stop, Action_StepForward,
                Action_StepBackward});

    connect(Action_OpenAndLoadFile, &QAction::triggered, this, [this] {
        TFileDialogOptions o;
        o.DefaultExt = QStringLiteral("dat");
        o.Filter = QStringLiteral("Record data files|*.dat|All Supported file|*.dat;*.lin;*.par|Any file|*.*");
        o.FileName = FFileName;
        // The dialog starts in the folder of the file opened last; after ClearAndInitAll the name
        // is empty and no folder is suggested.
        o.InitialDir = FFileName.isEmpty() ? QString() : QFileInfo(FFileName).absolutePath();
        o.FileMustExist = true;
        const TFileDialogResult r = DialogService().OpenFileDialog(o);
        if (r.Accepted())
            OpenAndLoadFile(r.FileName);
    });
    connect(Action_PlayForward, &QAction::triggered, this, [this] { PlayAction(true); });
    connect(Action_PlayBackward, &QAction::triggered, this, [this] { PlayAction(false); });
    // The action is checkable, so a click while already stopped would uncheck it. StopPlaying
    // returns early in that case, hence the explicit check afterwards.
    connect(Action_Stop, &QAction::triggered, this, [this] {
        StopPlaying();
        Action_Stop->setChecked(true);
    });
    connect(Action_StepForward, &QAction::triggered, this, [this] { StepAction(true); });
    connect(Action_StepBackward, &QAction::triggered, this, [this] { StepAction(false); });
    // The show actions use toggled, not triggered, so that a change made by code or by a check box
    // also opens or closes the window. Code that must change only the check mark has to block the
    // action's signals.
    connect(Action_ShowMeasValues, &QAction::toggled, this, [this](bool on) { ShowMeasValues(on); });
    connect(Action_ShowMarkers, &QAction::toggled, this, [this](bool on) { ShowMarkers(on); });
    connect(Action_ShowOscilloscope, &QAction::toggled, this, [this](bool on) { ShowOscilloscope(on); });
    connect(Action_ShowStatus, &QAction::toggled, this, [this](bool on) { ShowStatus(on); });
    connect(Action_ShowParameters, &QAction::toggled, this, [this](bool on) { ShowParameters(on); });
    connect(Action_ShowVMT, &QAction::toggled, this, [this](bool on) { ShowVMT(on); });
}

void TGL200RecordingViewerForm::CreateLayout()
{
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->addAction(Action_OpenAndLoadFile);
    layout->addWidget(bar);

    auto *fileGroup = new QGroupBox(tr("File"), this);
    auto *form = new QFormLayout(fileGroup);
    FilePathEdit = new QLineEdit(fileGroup);
    FilePathEdit->setObjectName(QStringLiteral("FilePathEdit"));
    FilePathEdit->setReadOnly(true);
    FileTypeLabel = new QLabel(QStringLiteral("-"), fileGroup);
    FileTypeLabel->setObjectName(QStringLiteral("FileTypeLabel"));
    FileCreateDateLabel = new QLabel(QStringLiteral("-"), fileGroup);
    FileCreateDateLabel->setObjectName(QStringLiteral("FileCreateDateLabel"));
    MoreInfoButton = new QPushButton(tr("More info..."), fileGroup);
    MoreInfoButton->setEnabled(false);
    InfoShowAutoCheckBox = new QCheckBox(tr("Info show automatic"), fileGroup);
    InfoShowAutoCheckBox->setChecked(true);
    InfoShowAutoCheckBox->setToolTip(tr("Automatically show the more information if the file open is successful"));
    form->addRow(tr("File path:"), FilePathEdit);
    form->addRow(tr("File type:"), FileTypeLabel);
    form->addRow(tr("File create date:"), FileCreateDateLabel);
    auto *infoRow = new QHBoxLayout;
    infoRow->addWidget(MoreInfoButton);
    infoRow->addWidget(InfoShowAutoCheckBox);
    infoRow->addStretch(1);
    form->addRow(infoRow);
    layout->addWidget(fileGroup);
    // The button exists before CreateComponents makes the information window, hence the test.
    connect(MoreInfoButton, &QPushButton::clicked, this, [this] {
        if (FMoreInfoForm)
            FMoreInfoForm->exec();
    });

    // Three pages share this place: the hint before a file is loaded, the record list with its
    // player, and the page of a markers file.
    PageControl = new QStackedWidget(this);
    EmptyPage = new QWidget(PageControl);
    auto *emptyLayout = new QVBoxLayout(EmptyPage);
    auto *hint = new QLabel(tr("Please click the \"Open\" button to load the file!"), EmptyPage);
    hint->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(hint);
    PageControl->addWidget(EmptyPage);

    RecordPage = new QWidget(PageControl);
    auto *recordLayout = new QVBoxLayout(RecordPage);
    // The model's row number is also the record's index in FRecordingItemsHolder. Sorting or
    // filtering the list would break the selection and the player, which use one number for both.
    FModel = new QStandardItemModel(0, 3, this);
    FModel->setHorizontalHeaderLabels(
        {tr("No."), tr("Time & Date"), tr("Config changed (Parameters or/and VMT changed)")});
    RecordDataListView = new QTableView(RecordPage);
    RecordDataListView->setObjectName(QStringLiteral("RecordDataListView"));
    RecordDataListView->setModel(FModel);
    RecordDataListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    RecordDataListView->setSelectionMode(QAbstractItemView::SingleSelection);
    RecordDataListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RecordDataListView->verticalHeader()->hide();
    RecordDataListView->horizontalHeader()->setStretchLastSection(true);
    RecordDataListView->setContextMenuPolicy(Qt::CustomContextMenu);
    // Connected after setModel, because setModel gives the view a new selection model and a
    // connection to the old one would be lost. When the list becomes empty the current index is
    // invalid and the row passed on is -1.
    connect(RecordDataListView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { RecordDataListViewSelectItem(current.row()); });
    connect(RecordDataListView, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu(this);
        menu.addActions({Action_PlayForward, Action_PlayBackward, Action_Stop});
        QMenu *forms = menu.addMenu(tr("Show Forms"));
        forms->addActions({Action_ShowMeasValues, Action_ShowMarkers, Action_ShowOscilloscope, Action_ShowStatus,
                           Action_ShowParameters, Action_ShowVMT});
        menu.addAction(Action_RepeatOn);
        // The position of a scroll area's context menu is given in viewport coordinates, so the
        // viewport has to map it; mapping through the view would shift the menu by the header's
        // height.
        menu.exec(RecordDataListView->viewport()->mapToGlobal(p));
    });
    recordLayout->addWidget(RecordDataListView, 1);

    auto *showRow = new QHBoxLayout;
    for (QAction *a : {Action_ShowMeasValues, Action_ShowMarkers, Action_ShowOscilloscope, Action_ShowStatus,
                       Action_ShowParameters, Action_ShowVMT}) {
        auto *box = new QCheckBox(a->text(), RecordPage);
        box->setObjectName(a->objectName() + QStringLiteral("CheckBox"));
        // Box and action follow each other without a loop: clicked comes only from the user, so
        // setChecked on the box, caused by the action, sends nothing back.
        connect(box, &QCheckBox::clicked, a, [a](bool on) { a->setChecked(on); });
        connect(a, &QAction::toggled, box, &QCheckBox::setChecked);
        connect(a, &QAction::enabledChanged, box, &QCheckBox::setEnabled);
        // enabledChanged reports only later changes, so the present state is copied once; the
        // oscilloscope action is already disabled here.
        box->setEnabled(a->isEnabled());
        showRow->addWidget(box);
    }
    showRow->addStretch(1);
    recordLayout->addLayout(showRow);

    auto *playerRow = new QHBoxLayout;
    for (QAction *a : {Action_StepBackward, Action_PlayBackward, Action_Stop, Action_PlayForward, Action_StepForward,
                       Action_RepeatOn}) {
        auto *b = new QToolButton(RecordPage);
        // The default action gives the button its text, its check mark and its enabled state, so
        // the player code only has to change the actions.
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        playerRow->addWidget(b);
    }
    playerRow->addStretch(1);
    playerRow->addWidget(new QLabel(tr("Playback speed:"), RecordPage));
    PlaySpeedSpinEdit = new QSpinBox(RecordPage);
    PlaySpeedSpinEdit->setObjectName(QStringLiteral("PlaySpeedSpinEdit"));
    // Set before valueChanged is connected: raising the minimum to 1 moves the initial value 0 to
    // 1, and that must not count as a speed chosen by the user.
    PlaySpeedSpinEdit->setRange(1, 20);
    PlaySpeedSpinEdit->setToolTip(tr("Playback speed, The higher the number is the faster the playback speed."));
    connect(PlaySpeedSpinEdit, &QSpinBox::valueChanged, this, [this](int v) { SetPlayBackSpeed(v); });
    playerRow->addWidget(PlaySpeedSpinEdit);
    recordLayout->addLayout(playerRow);
    PageControl->addWidget(RecordPage);

    MarkersPage = new QWidget(PageControl);
    auto *markersLayout = new QVBoxLayout(MarkersPage);
    // Brings the markers window back after the user closed it; enabled only after a markers file
    // loaded completely.
    ShowMarkersDiagramButton = new QPushButton(tr("Show Markers diagram"), MarkersPage);
    ShowMarkersDiagramButton->setEnabled(false);
    connect(ShowMarkersDiagramButton, &QPushButton::clicked, this, [this] {
        if (FMarkersForm)
            FMarkersForm->Show();
    });
    markersLayout->addWidget(ShowMarkersDiagramButton, 0, Qt::AlignCenter);
    PageControl->addWidget(MarkersPage);
    layout->addWidget(PageControl, 1);
}

// Without a settings file the values set by the constructor and the layout stay. Each key that is
// missing falls back to the present or default value.
void TGL200RecordingViewerForm::LoadSettings()
{
    if (FSaveLoadSettingsFileNameWithPath.isEmpty() || !QFileInfo::exists(FSaveLoadSettingsFileNameWithPath))
        return;
    const TIniFile ini(FSaveLoadSettingsFileNameWithPath);
    InfoShowAutoCheckBox->setChecked(
        ini.ReadBool(SettingsSection, QStringLiteral("MoreInfoShowAuto"), InfoShowAutoCheckBox->isChecked()));
    // An out-of-range number in the file, such as 0 or 25, is ignored by SetPlayBackSpeed, so the
    // speed already set stays.
    SetPlayBackSpeed(ini.ReadInteger(SettingsSection, QStringLiteral("PlayBackSpeed"), DefaultSpeed));
    Action_RepeatOn->setChecked(
        ini.ReadBool(SettingsSection, QStringLiteral("PlayBackRepeatOn"), Action_RepeatOn->isChecked()));
    // SaveSettings does not write this key, so its value in the file stays as it is. When true,
    // the list can't be clicked during playback.
    FRecordingListViewDisabledPlayOn = ini.ReadBool(SettingsSection, QStringLiteral("DisabledLVPlaybackOn"), true);
}

void TGL200RecordingViewerForm::SaveSettings() const
{
    if (FSaveLoadSettingsFileNameWithPath.isEmpty())
        return;
    // The file as it is now, so that only this window's keys change.
    TIniFile ini(FSaveLoadSettingsFileNameWithPath);
    ini.WriteBool(SettingsSection, QStringLiteral("MoreInfoShowAuto"), InfoShowAutoCheckBox->isChecked());
    ini.WriteInteger(SettingsSection, QStringLiteral("PlayBackSpeed"), FRecordingPlayBackSpeed);
    ini.WriteBool(SettingsSection, QStringLiteral("PlayBackRepeatOn"), Action_RepeatOn->isChecked());
    // This runs from the destructor, so a failed write goes to the log and not to a message box.
    if (!ini.UpdateFile())
        qCWarning(lcRecordViewer).noquote() << "settings not saved:" << FSaveLoadSettingsFileNameWithPath;
}

// The one place that changes the speed, for the spin box as well as the settings. Speed and
// interval are changed together here, so they always match.
void TGL200RecordingViewerForm::SetPlayBackSpeed(int aSpeed)
{
    if (aSpeed == FRecordingPlayBackSpeed || aSpeed > 20 || aSpeed <= 0)
        return;
    // The field is set before the spin box, because setValue calls this method again through
    // valueChanged; the second call finds the speed equal and returns.
    FRecordingPlayBackSpeed = aSpeed;
    FRecordingPlayBackSpeedInterval = PlayBackSpeedIntervalOf(aSpeed);
    // Restarting a running timer applies the new speed at once. Going from speed 1 to 20 would
    // otherwise first wait out the rest of up to ten seconds.
    if (PlayerTimer->isActive())
        PlayerTimer->start(FRecordingPlayBackSpeedInterval);
    if (PlaySpeedSpinEdit && PlaySpeedSpinEdit->value() != aSpeed)
        PlaySpeedSpinEdit->setValue(aSpeed);
}

// Mind the order: this takes position then maximum, while the progress window takes maximum then
// position. Without a progress window the call does nothing.
void TGL200RecordingViewerForm::Progress(int aPosition, int aMaximum, const QString &aMessage)
{
    if (FLoadProgressForm)
        FLoadProgressForm->UpdateProgressState(aMaximum, aPosition, aMessage);
}

void TGL200RecordingViewerForm::OpenAndLoadFile(const QString &aPath)
{
    // Playback ends even if the chosen file is then refused.
    StopPlaying();
    FLoadProgressForm = new TRecordingVLoadProgressForm(this);
    FLoadProgressForm->Show(tr("Check file type..."), QString(), 0, 0);
    // The file is read into a document of its own, so a refused file leaves the loaded one and its
    // records untouched.
    auto doc = std::make_unique<pugi::xml_document>();
    TFileRefusal why = TFileRefusal::None;
    QString detail;
    const TFileTypes type = IdentifyFile(aPath, doc.get(), &why, &detail);
    // FLoadProgressForm is a guarded pointer that turns null on delete, so later Progress calls
    // find no window.
    delete FLoadProgressForm.data();
    // Compares by order: the types placed before ft_VMTFile in the enumeration stand for a file
    // that was not recognised. A new type's position there therefore decides whether it is
    // refused.
    if (type < ft_VMTFile) {
        QString text = tr("The file format is unknown!");
        // Damage adds its detail to the general text, while a cut-short or too large file replaces
        // it. The size limit is converted from bytes to MB.
        if (why == TFileRefusal::Damaged)
            text += QStringLiteral("\r\n") + tr("The file is damaged: %1.").arg(detail);
        else if (why == TFileRefusal::CutShort)
            text = tr("The file is cut short: it ends before its data does!");
        else if (why == TFileRefusal::TooLarge)
            text = tr("The file is larger than a record or markers file can be (%1 MB at most)!")
                       .arg(RecordFileMaxSize / (1024 * 1024));
        DialogService().MessageDlg(text + QStringLiteral("\r\n") + tr("Please select a different file!"), mtWarning,
                                   {mbOK});
        return;
    }
    // From here the new document replaces the old one; the two load methods read it from FXmlFile.
    FXmlFile = std::move(doc);
    FFileLoaded = true;
    FFileName = aPath;
    FileCreateDateLabel->setText(QStringLiteral("-"));
    FilePathEdit->setText(aPath);
    if (type == ft_MarkersFile) {
        PageControl->setCurrentWidget(MarkersPage);
        LoadMarkersFile();
    } else if (type == ft_RecordFile) {
        PageControl->setCurrentWidget(RecordPage);
        LoadRecordFile();
    }
}

void TGL200RecordingViewerForm::ShowLoadError(const QString &aText)
{
    DialogService().MessageDlg(aText, mtError, {mbOK});
}

// Clears everything of the previous file, then reads records, fills the list and draws the
// markers. Once the window is disabled, each way out must call finish, or the window stays
// disabled with the progress window open.
void TGL200RecordingViewerForm::LoadRecordFile()
{
    // The sub-windows were handed data out of the records, so they go before the records are
    // deleted.
    FreeSubWindows();
    FRecordingItemsHolder.DelAllItem();
    // Removing the rows changes the current row and so calls RecordDataListViewSelectItem. The
    // holder is already empty by then, and the call ends at its test for a missing record.
    FModel->removeRows(0, FModel->rowCount());
    FLoadedFileType = ft_NotDefined;
    FLoadedUnverified = false;
    ForgetShownParameters();
    FileTypeLabel->setText(QStringLiteral("-"));
    setEnabled(false);
    FLoadProgressForm = new TRecordingVLoadProgressForm(this);
    FLoadProgressForm->Show(tr("Loading recording file data..."), QString(), 0, 0);
    // Called before an error is shown, so that the message does not appear over a disabled window
    // and a progress bar that no longer moves.
    const auto finish = [this] {
        delete FLoadProgressForm.data();
        setEnabled(true);
    };
    if (!FXmlFile || !FXmlFile->document_element()) {
        finish();
        ShowLoadError(tr("Load error!"));
        ClearAndInitAll();
        return;
    }
    // The first callback is the question for a recording without a checksum. The result then tells
    // three cases apart: loaded but unverified, declined by the user, and failed with an error
    // text.
    const TRecordFileReader::TLoadResult r = FReader.LoadRecordFile(
        *FXmlFile, FRecordingItemsHolder,
        [] {
            return DialogService().MessageDlg(
                       tr("The recording in this file was not closed (no checksum).\r\nLoad it anyway?"), mtWarning,
                       {mbYes, mbNo})
                == mrYes;
        },
        [this](int p, int m, const QString &t) { Progress(p, m, t); });
    if (!r.Ok) {
        finish();
        // A user who declined knows why nothing was loaded, so only real errors get a message. The
        // window is reset in both cases.
        if (!r.Declined)
            ShowLoadError(r.Error);
        ClearAndInitAll();
        return;
    }
    FLoadedUnverified = r.Unverified;
    // Only with the value 1 do the records get an oscilloscope window; ShowOscilloscope and
    // RecordDataListViewSelectItem test the same value.
    const bool osc = FReader.RecordingInfo().Options() == 1;
    Action_ShowOscilloscope->setEnabled(osc);
    FileCreateDateLabel->setText(ListDateTimeText(FReader.FileInfo().CreateDate()));
    FillRecordList();
    if (FLoadProgressForm)
        FLoadProgressForm->Show(tr("Loading Markers data..."), QString(), 0, FRecordingItemsHolder.GetCount());
    // The window can be missing here, since a failed LoadMarkersFile deletes it, and
    // FillMarkersFromRecords uses it without a test.
    EnsureMarkersForm();
    FillMarkersFromRecords();
    Progress(FRecordingItemsHolder.GetCount(), FRecordingItemsHolder.GetCount(), tr("Load complete."));
    // Set only after everything is loaded, so a load that fails leaves the type undefined.
    FLoadedFileType = ft_RecordFile;
    FileTypeLabel->setText(LoadedFileTypeName() + (FLoadedUnverified ? tr(" (unverified)") : QString()));
    MoreInfoButton->setEnabled(true);
    finish();
    FMoreInfoForm->SetUzemModeType(UMode_RecordFile);
    if (!osc)
        Action_ShowOscilloscope->setChecked(false);
    // open shows the information window without waiting for it to close, unlike exec behind the
    // button, so the lines after it run at once.
    if (InfoShowAutoCheckBox->isChecked())
        FMoreInfoForm->open();
    RecordDataListViewSelectItem(SelectedRow());
}

// Feeds the file's entries straight into the markers diagram and keeps no records, so the list and
// the player have nothing to work on afterwards.
void TGL200RecordingViewerForm::LoadMarkersFile()
{
    FreeSubWindows();
    FRecordingItemsHolder.DelAllItem();
    FModel->removeRows(0, FModel->rowCount());
    ShowMarkersDiagramButton->setEnabled(false);
    FLoadedFileType = ft_NotDefined;
    FileTypeLabel->setText(QStringLiteral("-"));
    setEnabled(false);
    FLoadProgressForm = new TRecordingVLoadProgressForm(this);
    FLoadProgressForm->Show(tr("Loading Markers file data..."), QString(), 0, 0);
    EnsureMarkersForm();
    FMarkersForm->ClearDiagram();
    QString error;
    // EndUpdate follows on success and on failure alike, so the diagram never stays in its
    // updating state.
    FMarkersForm->BeginUpdate();
    // A missing or empty document skips the reader and leaves the error text empty; the general
    // "Load error!" is shown then.
    const bool ok = FXmlFile && FXmlFile->document_element()
        && FReader.LoadMarkersFile(
            *FXmlFile,
            [this](TAdditionalTransmitterStatusAndErrorGL200 &s, TDateTime t) {
                // The status object is the reader's and is only lent for this call, so the window
                // is given null in its place as soon as the entry is added.
                FMarkersForm->AddNewStatusAndErrorsFields(&s, t);
                FMarkersForm->SetStatusANDErrorFields(nullptr);
            },
            error, [this](int p, int m, const QString &t) { Progress(p, m, t); });
    FMarkersForm->EndUpdate();
    FXmlFile.reset();
    delete FLoadProgressForm.data();
    setEnabled(true);
    if (!ok) {
        ShowLoadError(error.isEmpty() ? tr("Load error!") : error);
        // Drops a diagram that may be half filled. EnsureMarkersForm builds a new window when one
        // is needed next.
        delete FMarkersForm.data();
        return;
    }
    FLoadedFileType = ft_MarkersFile;
    FileTypeLabel->setText(LoadedFileTypeName());
    FileCreateDateLabel->setText(ListDateTimeText(FReader.FileInfo().CreateDate()));
    MoreInfoButton->setEnabled(true);
    FMoreInfoForm->SetUzemModeType(UMode_MarkersFile);
    FMarkersForm->Show();
    ShowMarkersDiagramButton->setEnabled(true);
    if (InfoShowAutoCheckBox->isChecked())
        FMoreInfoForm->open();
}

// Appends the records in holder order, which keeps row and record index equal. The first column
// shows the record's own IndexID, which need not be the row number.
void TGL200RecordingViewerForm::FillRecordList()
{
    FModel->removeRows(0, FModel->rowCount());
    for (int i = 0; i < FRecordingItemsHolder.GetCount(); ++i) {
        const TRecordingRecordItem *r = FRecordingItemsHolder.GetItem(i);
        QList<QStandardItem *> row;
        row << new QStandardItem(QString::number(r->IndexID()))
            << new QStandardItem(ListDateTimeText(r->RecordingDateTime()))
            << new QStandardItem(r->ConfigDataIsPresent() ? QStringLiteral("true") : QStringLiteral("false"));
        FModel->appendRow(row);
    }
    RecordDataListView->resizeColumnToContents(0);
    RecordDataListView->resizeColumnToContents(1);
    // Selecting the first row also makes it current, which passes the first record to
    // RecordDataListViewSelectItem.
    if (FModel->rowCount() > 0)
        RecordDataListView->selectRow(0);
}

void TGL200RecordingViewerForm::EnsureMarkersForm()
{
    if (FMarkersForm)
        return;
    FMarkersForm = NewObject<TRecordingVOstGL200MarkersForm>(this, -1, -1);
    // Unlike the windows that go through Watch, this one gets no action property; eventFilter
    // recognises it by its pointer.
    FMarkersForm->installEventFilter(this);
}

// Needs an existing markers window, so EnsureMarkersForm has to come first. Progress counts from
// 1, so the last record reaches the maximum.
void TGL200RecordingViewerForm::FillMarkersFromRecords()
{
    FMarkersForm->ClearDiagram();
    FMarkersForm->BeginUpdate();
    for (int i = 0; i < FRecordingItemsHolder.GetCount(); ++i) {
        const TRecordingRecordItem *r = FRecordingItemsHolder.GetItem(i);
        FMarkersForm->AddNewStatusAndErrorsFields(r->Data()->MarkersValues(), r->RecordingDateTime());
        Progress(i + 1, FRecordingItemsHolder.GetCount(), tr("Loading Markers data..."));
    }
    FMarkersForm->EndUpdate();
    FMarkersForm->SetStatusANDErrorFields(nullptr);
}

// Lists the sub-windows that exist at this moment, hidden ones included; the guarded pointers of
// deleted ones are null and are left out.
QList<QWidget *> TGL200RecordingViewerForm::SubWindows() const
{
    QList<QWidget *> list;
    for (QWidget *w : std::initializer_list<QWidget *>{FVMTForm.data(), FOscilloscopeForm.data(), FStatusForm.data(),
                                                       FMarkersForm.data(), FMeasForm.data(), FProgForm.data()})
        if (w)
            list << w;
    return list;
}

void TGL200RecordingViewerForm::FreeSubWindows()
{
    // The markers window stays (cleared): it is the one a markers file shows.
    for (QWidget *w : std::initializer_list<QWidget *>{FVMTForm.data(), FOscilloscopeForm.data(), FStatusForm.data(),
                                                       FMeasForm.data(), FProgForm.data()})
        delete w;
    if (FMarkersForm) {
        // Hiding sends no close event, so eventFilter does not take part here.
        FMarkersForm->hide();
        FMarkersForm->ClearDiagram();
    }
    // Unchecking an action would call its show method, which is pointless for windows just
    // deleted. With the signals blocked the check boxes hear nothing either, so they are cleared
    // by hand below.
    const QSignalBlocker b1(Action_ShowMeasValues), b2(Action_ShowMarkers), b3(Action_ShowOscilloscope),
        b4(Action_ShowStatus), b5(Action_ShowParameters), b6(Action_ShowVMT);
    for (QAction *a : {Action_ShowMeasValues, Action_ShowMarkers, Action_ShowOscilloscope, Action_ShowStatus,
                       Action_ShowParameters, Action_ShowVMT})
        a->setChecked(false);
    // RecordPage holds only the show check boxes; the automatic information box sits in the file
    // group and keeps its state.
    for (QCheckBox *box : RecordPage->findChildren<QCheckBox *>())
        box->setChecked(false);
    ForgetShownParameters();
}

// Closes without deleting, so the windows can be shown again. Each close passes through
// eventFilter, which unchecks the matching action.
void TGL200RecordingViewerForm::CloseSubWindows()
{
    for (QWidget *w : SubWindows())
        w->close();
}

// Returns the window to its state before a file was opened. Used after a failed or declined record
// load, and at closing when FClearAndInitAtClose is set.
void TGL200RecordingViewerForm::ClearAndInitAll()
{
    StopPlaying();
    FXmlFile.reset();
    FFileLoaded = false;
    FRecordingItemsHolder.DelAllItem();
    FreeSubWindows();
    FModel->removeRows(0, FModel->rowCount());
    FReader.ClearHeader();
    FileCreateDateLabel->setText(QStringLiteral("-"));
    FFileName.clear();
    FilePathEdit->clear();
    ShowMarkersDiagramButton->setEnabled(false);
    MoreInfoButton->setEnabled(false);
    FLoadedFileType = ft_NotDefined;
    FLoadedUnverified = false;
    FileTypeLabel->setText(QStringLiteral("-"));
    if (FMoreInfoForm)
        FMoreInfoForm->SetUzemModeType(UMode_NotDefined);
    PageControl->setCurrentWidget(EmptyPage);
}

int TGL200RecordingViewerForm::SelectedRow() const
{
    const QModelIndex i = RecordDataListView->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Null when nothing is selected: the row is then -1, and this relies on GetItem answering null for
// it. The callers test the result.
const TRecordingRecordItem *TGL200RecordingViewerForm::SelectedRecord() const
{
    return FRecordingItemsHolder.GetItem(SelectedRow());
}

bool TGL200RecordingViewerForm::IsMeasWindowVisible() const { return FMeasForm && FMeasForm->isVisible(); }
bool TGL200RecordingViewerForm::IsStatusWindowVisible() const { return FStatusForm && FStatusForm->isVisible(); }
bool TGL200RecordingViewerForm::IsOscilloWindowVisible() const
{
    return FOscilloscopeForm && FOscilloscopeForm->isVisible();
}
bool TGL200RecordingViewerForm::IsMarkesWindowVisible() const { return FMarkersForm && FMarkersForm->isVisible(); }
bool TGL200RecordingViewerForm::IsVMTWindowVisible() const { return FVMTForm && FVMTForm->isVisible(); }
bool TGL200RecordingViewerForm::IsParameterSettingsWindowVisible() const
{
    return FProgForm && FProgForm->isVisible();
}

// Updates only the visible sub-windows, which keeps playback light; a hidden one gets the current
// record when it is shown again.
void TGL200RecordingViewerForm::RecordDataListViewSelectItem(int aRow)
{
    const TRecordingRecordItem *r = FRecordingItemsHolder.GetItem(aRow);
    if (!r)
        return;
    // While stopped, the play position follows the user's selection. SelectRecord sets a stepping
    // state during its own selection, so the player's index is not overwritten here.
    if (FRecordingPlayState == PMS_PlayStop || FRecordingPlayState == PMS_NotDefined)
        FRecordingPlayIndex = aRow;
    // Null for a record that carries no configuration. The VM table and parameter windows then
    // keep the configuration shown before.
    TRecordingOneConfigDataItem *config = r->ConfigData();
    if (IsVMTWindowVisible() && config)
        FVMTForm->SetVMTHolder(config->VMTItems());
    if (IsOscilloWindowVisible() && FReader.RecordingInfo().Options() == 1)
        FOscilloscopeForm->SetOscDataHolder(r->Data()->OscilloData());
    if (IsStatusWindowVisible())
        FStatusForm->SetDeviceErrorAndStatus(r->Data()->MarkersValues());
    if (IsMeasWindowVisible())
        FMeasForm->UpdateMeasValueInWindow(&FReader.DeviceIdentData(), r, r->RecordingDateTime());
    // Highlights one second on each side: a record of 12:00:10 gives the range 12:00:09 to
    // 12:00:11.
    if (IsMarkesWindowVisible())
        FMarkersForm->SelectedTimeIntervalum(r->RecordingDateTime() - OneSecond, r->RecordingDateTime() + OneSecond);
    // Asks the action and not the window, because ShowRecordParameters creates the window if there
    // is none yet.
    if (Action_ShowParameters->isChecked() && config)
        ShowRecordParameters(config);
}

// Ties a window to its show action for eventFilter. The action is stored as a QObject pointer
// because the filter reads the property back as that type.
template <class T>
void TGL200RecordingViewerForm::Watch(T *aWindow, QAction *aAction)
{
    aWindow->setProperty("viewerAction", QVariant::fromValue(static_cast<QObject *>(aAction)));
    aWindow->installEventFilter(this);
}

bool TGL200RecordingViewerForm::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // A sub-window closed by its user unchecks its show action.
    if (aEvent->type() == QEvent::Close) {
        QAction *a = aWatched == FMarkersForm.data()
            ? Action_ShowMarkers
            : qobject_cast<QAction *>(aWatched->property("viewerAction").value<QObject *>());
        // When the action itself closed the window it is already unchecked, and nothing is left to
        // do.
        if (a && a->isChecked()) {
            // Blocked so that unchecking does not call the show method and close the window a
            // second time. The check box misses the change for the same reason and is found by its
            // name below.
            const QSignalBlocker block(a);
            a->setChecked(false);
            for (QCheckBox *box : RecordPage->findChildren<QCheckBox *>())
                if (box->objectName() == a->objectName() + QStringLiteral("CheckBox"))
                    box->setChecked(false);
        }
    }
    // The event is passed on, so the window still closes as usual.
    return QDialog::eventFilter(aWatched, aEvent);
}

// Common path of the show actions: aMake runs only if the window does not exist, while aFill runs
// at each showing, before the window appears. aFill gets null when no record is selected.
// Switching off only closes the window, so its place and settings last until FreeSubWindows.
template <class T, class TMake, class TFill>
void TGL200RecordingViewerForm::ShowSubWindow(QPointer<T> &aForm, bool aOn, QAction *aAction, TMake aMake,
                                              TFill aFill)
{
    if (!aOn) {
        if (aForm)
            aForm->close();
        return;
    }
    if (!aForm) {
        aForm = aMake();
        Watch(aForm.data(), aAction);
    }
    aFill(*aForm, SelectedRecord());
    aForm->show();
}

void TGL200RecordingViewerForm::ShowMeasValues(bool aOn)
{
    ShowSubWindow(
        FMeasForm, aOn, Action_ShowMeasValues,
        [this] {
            // Built on the engine, not on this window, so it has to be deleted before FHartEngine;
            // FreeSubWindows in the destructor does that.
            auto *form = new TRecordingVOstGL200MeasWForm(FHartEngine.get());
            form->AfterConstruction();
            form->setWindowFlag(Qt::Window);
            return form;
        },
        [this](TRecordingVOstGL200MeasWForm &aForm, const TRecordingRecordItem *r) {
            // Passes a missing record on as null with the time 0, where the other windows are
            // simply left as they are.
            aForm.UpdateMeasValueInWindow(&FReader.DeviceIdentData(), r, r ? r->RecordingDateTime() : 0);
        });
}

void TGL200RecordingViewerForm::ShowMarkers(bool aOn)
{
    if (!aOn) {
        if (FMarkersForm)
            FMarkersForm->close();
        return;
    }
    // Missing only after a failed markers file deleted it; the diagram is then built again from
    // the records, which can take long enough to need the progress window.
    if (!FMarkersForm) {
        FLoadProgressForm = new TRecordingVLoadProgressForm(this);
        FLoadProgressForm->Show(tr("Loading Markers data..."), QString(), 0, FRecordingItemsHolder.GetCount());
        EnsureMarkersForm();
        FillMarkersFromRecords();
        delete FLoadProgressForm.data();
    }
    FMarkersForm->Show();
    if (const TRecordingRecordItem *r = SelectedRecord())
        FMarkersForm->SelectedTimeIntervalum(r->RecordingDateTime() - OneSecond, r->RecordingDateTime() + OneSecond);
}

void TGL200RecordingViewerForm::ShowOscilloscope(bool aOn)
{
    // Applies to switching off as well: without oscilloscope data neither direction does anything.
    if (FReader.RecordingInfo().Options() != 1)
        return;
    ShowSubWindow(
        FOscilloscopeForm, aOn, Action_ShowOscilloscope,
        [] {
            // Has no parent window, so nothing deletes it automatically; FreeSubWindows must do
            // it.
            auto *form = new TRecordingVOscilloscopeForm(nullptr);
            form->setAttribute(Qt::WA_QuitOnClose, false);
            return form;
        },
        [](TRecordingVOscilloscopeForm &aForm, const TRecordingRecordItem *r) {
            if (r)
                aForm.SetOscDataHolder(r->Data()->OscilloData());
        });
}

void TGL200RecordingViewerForm::ShowStatus(bool aOn)
{
    ShowSubWindow(
        FStatusForm, aOn, Action_ShowStatus,
        [this] {
            auto *form = NewObject<TRecordingVOstGL200DeviceStatusANDErrorForm>(this);
            form->setAttribute(Qt::WA_QuitOnClose, false);
            return form;
        },
        [](TRecordingVOstGL200DeviceStatusANDErrorForm &aForm, const TRecordingRecordItem *r) {
            if (r)
                aForm.SetDeviceErrorAndStatus(r->Data()->MarkersValues());
        });
}

void TGL200RecordingViewerForm::ShowVMT(bool aOn)
{
    ShowSubWindow(
        FVMTForm, aOn, Action_ShowVMT, [] { return new TRecordingVVMTForm(nullptr); },
        [](TRecordingVVMTForm &aForm, const TRecordingRecordItem *r) {
            // A record without a configuration leaves the table as it was, the same rule as in
            // RecordDataListViewSelectItem.
            if (r && r->ConfigData())
                aForm.SetVMTHolder(r->ConfigData()->VMTItems());
        });
}

// Does not use ShowSubWindow, because this window can only be created from a configuration, and
// the selected record may have none.
void TGL200RecordingViewerForm::ShowParameters(bool aOn)
{
    if (!aOn) {
        if (FProgForm)
            FProgForm->close();
        return;
    }
    const TRecordingRecordItem *r = SelectedRecord();
    if (r && r->ConfigData()) {
        ShowRecordParameters(r->ConfigData());
        return;
    }
    // A record without a configuration shows the last one shown, if any.
    if (!FProgForm) {
        const QSignalBlocker block(Action_ShowParameters);
        Action_ShowParameters->setChecked(false);
        return;
    }
    FProgForm->show();
}

// The parameters belong to a record's configuration and are deleted with it, so both this pointer
// and the engine's must be cleared when the records go.
void TGL200RecordingViewerForm::ForgetShownParameters()
{
    FShownParameters = nullptr;
    if (FHartEngine)
        FHartEngine->SetParameterData(nullptr);
}

// Prepares the engine first (parameters, device identity, VM table) and only then creates or
// refreshes the window, which is built on that engine.
void TGL200RecordingViewerForm::ShowRecordParameters(TRecordingOneConfigDataItem *aConfig)
{
    FShownParameters = aConfig->ParameterItems();
    // The engine answers the window's units from the parameters it shows.
    FHartEngine->SetParameterData(FShownParameters);
    // The two copies read in opposite directions: AssignTo writes into its argument, while Assign
    // below reads from it. Both bring the file's data into the engine.
    FReader.DeviceIdentData().AssignTo(FHartEngine->DeviceIdentData());
    if (TVMTHolder *table = FHartEngine->VMTTable())
        table->Assign(aConfig->VMTItems());
    if (!FProgForm) {
        FProgForm = THARTGenericPrgWForm::Create<TRecordingVOstGL200PrgWForm>(FHartEngine.get(), FShownParameters);
        Watch(FProgForm.data(), Action_ShowParameters);
    }
    FProgForm->SetRecordParameters(FShownParameters);
    FProgForm->show();
}

// ---- player

bool TGL200RecordingViewerForm::StartPlaying(bool aForward)
{
    // Refuses an empty list and any state but stopped, so PlayAction has to stop a running
    // playback first and set the new state only afterwards.
    const int count = FRecordingItemsHolder.GetCount();
    if (count < 1 || FRecordingPlayState != PMS_PlayStop)
        return false;
    PlayerTimer->setInterval(FRecordingPlayBackSpeedInterval);
    const int selected = SelectedRow();
    // Playback goes on from the selected row unless it is already at the far end. With 10 records,
    // forward from row 3 starts at 3 and the first tick selects row 4; forward from row 9 starts
    // at 0. Backward from row 0, or with no selection, starts at 9.
    if (aForward)
        FRecordingPlayIndex = selected >= 0 && selected < count - 1 ? selected : 0;
    else
        FRecordingPlayIndex = selected > 0 ? selected : count - 1;
    // The state still says stopped here, and PlayerTimerTimer would end the timer on that. No tick
    // can arrive before PlayAction has set the state, because control has not yet returned to the
    // event loop.
    PlayerTimer->start();
    return true;
}

// Stop is left out on purpose of the list: it has to stay usable while the others are disabled.
void TGL200RecordingViewerForm::SetPlayActionsEnabled(bool aEnabled)
{
    for (QAction *a : {Action_PlayForward, Action_PlayBackward, Action_StepForward, Action_StepBackward,
                       Action_OpenAndLoadFile})
        a->setEnabled(aEnabled);
}

void TGL200RecordingViewerForm::PlayAction(bool aForward)
{
    const TPlayModeState wanted = aForward ? PMS_PlayForward : PMS_PlayBackward;
    // The click on the running direction has just unchecked its action, so the check mark is put
    // back and playback goes on.
    if (FRecordingPlayState == wanted) {
        (aForward ? Action_PlayForward : Action_PlayBackward)->setChecked(true);
        return;
    }
    StopPlaying();
    if (!StartPlaying(aForward)) {
        // The click has checked a direction although nothing plays, so the three marks are set
        // back to stopped.
        Action_PlayForward->setChecked(false);
        Action_PlayBackward->setChecked(false);
        Action_Stop->setChecked(true);
        return;
    }
    // Disables the player and open actions, then enables the running direction again so that it
    // stays readable as the active one.
    SetPlayActionsEnabled(false);
    (aForward ? Action_PlayForward : Action_PlayBackward)->setEnabled(true);
    Action_Stop->setEnabled(true);
    if (FRecordingListViewDisabledPlayOn)
        RecordDataListView->setEnabled(false);
    FRecordingPlayState = wanted;
    Action_Stop->setChecked(false);
    (aForward ? Action_PlayForward : Action_PlayBackward)->setChecked(true);
    (aForward ? Action_PlayBackward : Action_PlayForward)->setChecked(false);
}

// Does nothing unless playback runs, so callers need not check first. It undoes what PlayAction
// did: timer, disabled actions, disabled list, state and check marks.
void TGL200RecordingViewerForm::StopPlaying()
{
    if (FRecordingPlayState != PMS_PlayForward && FRecordingPlayState != PMS_PlayBackward)
        return;
    PlayerTimer->stop();
    SetPlayActionsEnabled(true);
    RecordDataListView->setEnabled(true);
    FRecordingPlayState = PMS_PlayStop;
    Action_PlayForward->setChecked(false);
    Action_PlayBackward->setChecked(false);
    Action_Stop->setChecked(true);
}

void TGL200RecordingViewerForm::PlayerTimerTimer()
{
    if (FRecordingPlayState != PMS_PlayForward && FRecordingPlayState != PMS_PlayBackward) {
        PlayerTimer->stop();
        return;
    }
    // The timer rests while the record is shown and starts again afterwards. Slow sub-windows
    // therefore delay the next record instead of piling up ticks, and no tick comes while the end
    // message is open.
    PlayerTimer->stop();
    if (FRecordingPlayState == PMS_PlayForward)
        PlayNextRecord();
    else
        PlayPreviousRecord();
    // The step may have reached the end of the list and called StopPlaying; the timer must then
    // stay off.
    if (FRecordingPlayState != PMS_PlayStop)
        PlayerTimer->start(FRecordingPlayBackSpeedInterval);
}

// Serves both the timer and a single step. Before the last record both just advance by one; at the
// last one only playback goes on, to the repeat or to the end message.
void TGL200RecordingViewerForm::PlayNextRecord()
{
    const int last = FRecordingItemsHolder.GetCount() - 1;
    if (FRecordingPlayIndex < last) {
        SelectRecord(++FRecordingPlayIndex);
        return;
    }
    // A single step forward on the last record stays there without a message.
    if (FRecordingPlayState != PMS_PlayForward)
        return;
    if (Action_RepeatOn->isChecked()) {
        FRecordingPlayIndex = 0;
        SelectRecord(0);
        return;
    }
    // Stopped before the message, so the list and the actions are usable again once it closes, and
    // the timer method sees the stopped state.
    StopPlaying();
    DialogService().MessageDlg(tr("Reached the end of the list!\r\nPlayback of the record data is ended."),
                               mtInformation, {mbOK});
}

// The mirror of PlayNextRecord: at row 0 a single step stays put, and with repeat on playback
// jumps to the last record, for example from row 0 to row 9 of 10.
void TGL200RecordingViewerForm::PlayPreviousRecord()
{
    if (FRecordingPlayIndex > 0 && FRecordingPlayIndex < FRecordingItemsHolder.GetCount()) {
        SelectRecord(--FRecordingPlayIndex);
        return;
    }
    if (FRecordingPlayState != PMS_PlayBackward)
        return;
    if (Action_RepeatOn->isChecked()) {
        FRecordingPlayIndex = FRecordingItemsHolder.GetCount() - 1;
        SelectRecord(FRecordingPlayIndex);
        return;
    }
    StopPlaying();
    DialogService().MessageDlg(tr("We top the list!\r\nPlayback of the record data is ended."), mtInformation,
                               {mbOK});
}

void TGL200RecordingViewerForm::StepAction(bool aForward)
{
    // Single steps are only for the stopped player; during playback they would compete with the
    // timer for FRecordingPlayIndex.
    if (FRecordingPlayState != PMS_PlayStop || FRecordingItemsHolder.GetCount() < 1)
        return;
    SetPlayActionsEnabled(false);
    // Takes the position from the list, so a step starts from what the user sees: with row 4
    // selected, forward goes to row 5. Without a selection it counts from row 0.
    FRecordingPlayIndex = qMax(0, SelectedRow());
    if (aForward)
        PlayNextRecord();
    else
        PlayPreviousRecord();
    SetPlayActionsEnabled(true);
}

// Selects a row on behalf of the player. The stepping state lasts only for this call; it keeps
// RecordDataListViewSelectItem, which setCurrentIndex calls directly, from writing the play index.
void TGL200RecordingViewerForm::SelectRecord(int aIndex)
{
    if (aIndex < 0 || aIndex >= FModel->rowCount())
        return;
    const TPlayModeState before = FRecordingPlayState;
    // For that purpose it only matters that the state is neither stopped nor undefined; a step
    // back from the stopped state also uses the forward value.
    FRecordingPlayState = before == PMS_PlayBackward ? PMS_PlayStepOneRecordBackward : PMS_PlayStepOneRecordForward;
    const QModelIndex index = FModel->index(aIndex, 0);
    RecordDataListView->setCurrentIndex(index);
    RecordDataListView->scrollTo(index);
    FRecordingPlayState = before;
}

// ---- window

void TGL200RecordingViewerForm::closeEvent(QCloseEvent *aEvent)
{
    // Asks only during playback, and anything but Yes keeps the window open with playback running.
    if (FRecordingPlayState != PMS_NotDefined && FRecordingPlayState != PMS_PlayStop
        && DialogService().MessageDlg(tr("Are you sure that you close the window?\r\nPlay the recording is in progress!"),
                                      mtWarning, {mbYes, mbCancel})
            != mrYes) {
        aEvent->ignore();
        return;
    }
    StopPlaying();
    // Some sub-windows have no parent window and would stay on the screen after this one closed.
    CloseSubWindows();
    if (FClearAndInitAtClose)
        ClearAndInitAll();
    QDialog::closeEvent(aEvent);
}

// Minimises and restores the sub-windows together with this window.
void TGL200RecordingViewerForm::changeEvent(QEvent *aEvent)
{
    QDialog::changeEvent(aEvent);
    if (aEvent->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized()) {
        if (isModal()) {
            // A modal viewer minimises the window it belongs to and leaves the sub-windows alone.
            if (QWidget *main = parentWidget() ? parentWidget()->window() : nullptr)
                main->showMinimized();
            return;
        }
        // Remembers whether this minimising took any sub-window along, so that the restore below
        // runs only after such a case.
        FAllWindowMinimized = false;
        for (QWidget *w : SubWindows())
            if (w->isVisible()) {
                w->showMinimized();
                FAllWindowMinimized = true;
            }
    } else if (FAllWindowMinimized) {
        // Cleared first, so that later state changes, such as maximising, do not bring up
        // sub-windows the user has minimised since.
        FAllWindowMinimized = false;
        for (QWidget *w : SubWindows())
            if (w->isMinimized())
                w->showNormal();
    }
}
