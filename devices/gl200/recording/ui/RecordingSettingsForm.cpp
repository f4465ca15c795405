/*
 * Lets the user set up, start, watch and end a timed recording of a device's samples in one
 * dialog. The widgets collect the input, Request() packs it, and FSchedule runs the recording.
 * FSchedule answers through the callbacks of a TRecordingView, which switch the buttons, lamps,
 * caption, status line and two timers; each timer tick goes back into FSchedule as a step.
 * BuildForm() has to run before that view is set, because the callbacks touch its widgets. While a
 * recording runs the inputs are locked, and reject() asks before it closes the dialog.
 */
#include "RecordingSettingsForm.h"

#include "DateSettingsForm.h"
#include "DevHartGeneric.h"
#include "DevIdentDataHolder.h"
#include "DialogService.h"
#include "Format.h"
#include "HARTGeneric.h"
#include "ModalWindowPlacement.h"
#include "StatusLed.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

// Q_INIT_RESOURCE has to be used in a function outside any namespace, so this cannot move into the
// anonymous one below. It registers the embedded icons even when they are linked from a static
// library, where they could otherwise be dropped.
static void InitGL200RecordingResources()
{
    Q_INIT_RESOURCE(devices_gl200_recording_ui);
}

namespace {

QSpinBox *Spin(QWidget *aParent, const char *aName, int aMin, int aMax, int aValue)
{
    auto *s = new QSpinBox(aParent);
    s->setObjectName(QLatin1String(aName));
    // The range has to come before the value: a new QSpinBox accepts only 0 to 99, so a year of
    // 2026 set first would be cut to 99.
    s->setRange(aMin, aMax);
    s->setValue(aValue);
    s->setAlignment(Qt::AlignRight);
    return s;
}

// Minutes shown with two digits.
class TTwoDigitSpinBox : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    // Only the shown text is padded: 7 appears as 07 while value() still returns 7.
    QString textFromValue(int value) const override { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
};

// Same set-up as Spin(). Callers can treat the result as a plain QSpinBox, because textFromValue()
// is virtual and the padding still applies.
QSpinBox *TwoDigits(QWidget *aParent, const char *aName, int aMin, int aMax, int aValue)
{
    auto *s = new TTwoDigitSpinBox(aParent);
    s->setObjectName(QLatin1String(aName));
    s->setRange(aMin, aMax);
    s->setValue(aValue);
    s->setAlignment(Qt::AlignRight);
    return s;
}

} // namespace

TRecordingSettingsForm::TRecordingSettingsForm(QWidget *AOwner, TDev_HartGeneric *aRecordingDevice)
    : QDialog(AOwner)
    , FRecordingDevice(aRecordingDevice)
{
    // Has to precede BuildForm(), which loads the tray button's icon from these resources.
    InitGL200RecordingResources();
    setObjectName(QStringLiteral("RecordingSettingsForm"));
    FBaseCaption = tr("Recording...");
    BuildForm();
    FDateSettingsForm = new TDateSettingsForm(this);

    // Both the device and its engine may be missing. The schedule then gets null identity data,
    // and the second argument still tells it whether there is a device at all.
    THART_Generic *engine = FRecordingDevice ? FRecordingDevice->DeviceHARTEngine() : nullptr;
    FSchedule.SetDevice(engine ? engine->DeviceIdentData() : nullptr, FRecordingDevice != nullptr);
    // FSchedule calls these two writers back for the parts of the record that the form supplies:
    // the sample blocks and the options node.
    FSchedule.SetSampleWriter([this](TDateTime t) { WriteSampleBlocks(t); });
    FSchedule.SetOptionsWriter([this](pugi::xml_node n) { return WriteOptionsNode(n); });
    TRecordingView view;
    view.ShowError = [](const QString &text) { DialogService().MessageDlg(text, mtError, {mbOK}); };
    // Exactly one of Start and Stop is visible, and the inputs are unlocked just when Start is.
    view.RecordingChanged = [this](bool recording) {
        StartRecordingGomb->setVisible(!recording);
        StopRecordingGomb->setVisible(recording);
        SetInputsEnabled(!recording);
    };
    view.LampsChanged = [this](const TRecordingLamps &lamps) { ShowLamps(lamps); };
    // The schedule switches the form's timers through these two callbacks; their ticks call
    // WaitForTriggerStep() and SampleClockStep() in return.
    view.WaitTimerActive = [this](bool on) { on ? WaitForTriggerTimer->start() : WaitForTriggerTimer->stop(); };
    view.SampleTimerActive = [this](bool on) { on ? RecordingSampleTimer->start() : RecordingSampleTimer->stop(); };
    view.CaptionChanged = [this] { RefreshCaption(); };
    view.CloseAccepted = [this] { done(QDialog::Accepted); };
    // An empty text hides the label, so it takes no room in the layout.
    view.StatusText = [this](const QString &text) {
        StatusLabel->setText(text);
        StatusLabel->setVisible(!text.isEmpty());
    };
    FSchedule.SetView(view);
    // The radio buttons got their initial check before their signals were connected, so the
    // enabled state of the fields has to be brought in line once by hand.
    ApplyStartMode();
    ApplyEndMode();
    RefreshCaption();
}

TRecordingSettingsForm::~TRecordingSettingsForm()
{
    // Freeing the window ends a running recording; the document is saved with its checksum.
    FSchedule.SetView(TRecordingView());
    // The empty view set just before keeps the stop from reaching the widgets, timers and done()
    // of a dialog that is already being destroyed, so the two calls must stay in this order.
    FSchedule.StopRecordingNow();
}

// Widgets and timers get the form or one of its group boxes as parent, so Qt frees them with the
// form.
void TRecordingSettingsForm::BuildForm()
{
    auto *main = new QVBoxLayout(this);

    auto *fileRow = new QHBoxLayout;
    FilePathLabel = new QLabel(tr("Record file:"), this);
    FilePathEdit = new QLineEdit(this);
    FilePathEdit->setObjectName(QStringLiteral("FilePathEdit"));
    FilePathEdit->setMinimumWidth(320);
    // The text is taken over when editing ends, by Enter or loss of focus, so a path is not
    // completed while the user is still typing it.
    connect(FilePathEdit, &QLineEdit::editingFinished, this, &TRecordingSettingsForm::TakeTypedFilePath);
    FileBrowseGomb = new QPushButton(tr("Browse..."), this);
    FileBrowseGomb->setObjectName(QStringLiteral("FileBrowseGomb"));
    connect(FileBrowseGomb, &QPushButton::clicked, this, &TRecordingSettingsForm::FileBrowseGombClick);
    fileRow->addWidget(FilePathLabel);
    fileRow->addWidget(FilePathEdit, 1);
    fileRow->addWidget(FileBrowseGomb);
    main->addLayout(fileRow);

    // One group of start or end fields: year, month, day, hour, minute with the calendar
    // and clock buttons.
    auto dateRow = [this](QGridLayout *grid, int row, QSpinBox *(&fields)[5], QList<QWidget *> &tagged,
                          const char *prefix, void (TRecordingSettingsForm::*calendar)(),
                          void (TRecordingSettingsForm::*clock)()) {
        // The prefix gives the two groups distinct object names, for example StartOraSpinEdit and
        // EndOraSpinEdit.
        const QString p = QLatin1String(prefix);
        // The temporary byte array behind constData() lives until the call ends, which is enough
        // because setObjectName() stores its own string.
        fields[0] = Spin(this, (p + QStringLiteral("EvSzamSpinEdit")).toLatin1().constData(), 1900, 2100, 2026);
        fields[1] = Spin(this, (p + QStringLiteral("HonapSpinEdit")).toLatin1().constData(), 1, 12, 1);
        fields[2] = Spin(this, (p + QStringLiteral("NapSpinEdit")).toLatin1().constData(), 1, 31, 1);
        fields[3] = Spin(this, (p + QStringLiteral("OraSpinEdit")).toLatin1().constData(), 0, 23, 0);
        fields[4] = TwoDigits(this, (p + QStringLiteral("PercSpinEdit")).toLatin1().constData(), 0, 59, 0);
        auto *dateLabel = new QLabel(tr("Date (Y.M.D):"), this);
        auto *timeLabel = new QLabel(tr("Time (H:M):"), this);
        auto *cal = new QToolButton(this);
        cal->setObjectName(p + QStringLiteral("CalendarButton"));
        cal->setText(QStringLiteral("..."));
        cal->setToolTip(tr("Calendar"));
        auto *clk = new QToolButton(this);
        clk->setObjectName(p + QStringLiteral("ClockButton"));
        clk->setText(tr("Now"));
        clk->setToolTip(tr("Current time"));
        connect(cal, &QToolButton::clicked, this, calendar);
        connect(clk, &QToolButton::clicked, this, clock);
        auto *d = new QHBoxLayout;
        d->addWidget(fields[0]);
        d->addWidget(fields[1]);
        d->addWidget(fields[2]);
        d->addWidget(cal);
        auto *t = new QHBoxLayout;
        t->addWidget(fields[3]);
        t->addWidget(new QLabel(QStringLiteral(":"), this));
        t->addWidget(fields[4]);
        t->addWidget(clk);
        t->addStretch();
        grid->addWidget(dateLabel, row, 1);
        grid->addLayout(d, row, 2);
        grid->addWidget(timeLabel, row + 1, 1);
        grid->addLayout(t, row + 1, 2);
        // The tagged widgets are switched as one by ApplyStartMode() or ApplyEndMode(): they are
        // usable only with Date selected and no recording running.
        tagged = {fields[0], fields[1], fields[2], fields[3], fields[4], dateLabel, timeLabel, cal, clk};
        // Points at the member array StartFields or EndFields, not at a local of this lambda, so
        // the slots below can go on using it after dateRow has returned.
        QSpinBox *const *group = fields;
        // Year and month decide the length of the month. A change of the day runs the same check
        // without effect, as the limit is already right.
        for (int i = 0; i < 3; ++i)
            connect(fields[i], qOverload<int>(&QSpinBox::valueChanged), this,
                    [this, group] { DayLimits(group[0], group[1], group[2]); });
    };

    auto *groups = new QHBoxLayout;
    StartGroup = new QGroupBox(tr("Start of recording"), this);
    auto *sg = new QGridLayout(StartGroup);
    StartNowRadioButton = new QRadioButton(tr("Now"), StartGroup);
    StartNowRadioButton->setObjectName(QStringLiteral("StartNowRadioButton"));
    StartDateRadioButton = new QRadioButton(tr("Date"), StartGroup);
    StartDateRadioButton->setObjectName(QStringLiteral("StartDateRadioButton"));
    StartNowRadioButton->setChecked(true);
    sg->addWidget(StartNowRadioButton, 0, 0, 1, 3);
    sg->addWidget(StartDateRadioButton, 1, 0, 1, 3);
    dateRow(sg, 2, StartFields, FStartTagged, "Start", &TRecordingSettingsForm::StartCalendarClick,
            &TRecordingSettingsForm::StartClockClick);
    sg->setRowStretch(4, 1);
    // Radio buttons with the same parent exclude each other, so each switch toggles this one too
    // and one connection covers both directions.
    connect(StartNowRadioButton, &QRadioButton::toggled, this, &TRecordingSettingsForm::ApplyStartMode);

    EndGroup = new QGroupBox(tr("End of recording"), this);
    auto *eg = new QGridLayout(EndGroup);
    EndPeriodRadioButton = new QRadioButton(tr("Period (HH:MM)"), EndGroup);
    EndPeriodRadioButton->setObjectName(QStringLiteral("EndPeriodRadioButton"));
    EndDateRadioButton = new QRadioButton(tr("Date"), EndGroup);
    EndDateRadioButton->setObjectName(QStringLiteral("EndDateRadioButton"));
    EndPeriodRadioButton->setChecked(true);
    EndPeriodOraSpinEdit = Spin(EndGroup, "EndPeriodOraSpinEdit", 0, 24, 1);
    EndPeriodPercSpinEdit = TwoDigits(EndGroup, "EndPeriodPercSpinEdit", 0, 59, 0);
    EndPeriodColon = new QLabel(QStringLiteral(":"), EndGroup);
    auto *period = new QHBoxLayout;
    period->addWidget(EndPeriodRadioButton);
    period->addWidget(EndPeriodOraSpinEdit);
    period->addWidget(EndPeriodColon);
    period->addWidget(EndPeriodPercSpinEdit);
    period->addStretch();
    eg->addLayout(period, 0, 0, 1, 3);
    eg->addWidget(EndDateRadioButton, 1, 0, 1, 3);
    dateRow(eg, 2, EndFields, FEndTagged, "End", &TRecordingSettingsForm::EndCalendarClick,
            &TRecordingSettingsForm::EndClockClick);
    eg->setRowStretch(4, 1);
    connect(EndPeriodRadioButton, &QRadioButton::toggled, this, &TRecordingSettingsForm::ApplyEndMode);
    groups->addWidget(StartGroup);
    groups->addWidget(EndGroup);
    main->addLayout(groups);

    auto *middle = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *slice = new QHBoxLayout;
    TimeSliceLabel = new QLabel(tr("Time slice:"), this);
    TimeSlice_SpinEdit = Spin(this, "TimeSlice_SpinEdit", 1, 30, 1);
    TimeSliceUnitLabel = new QLabel(tr("minute"), this);
    slice->addWidget(TimeSliceLabel);
    slice->addWidget(TimeSlice_SpinEdit);
    slice->addWidget(TimeSliceUnitLabel);
    slice->addStretch();
    left->addLayout(slice);
    OptionsCheckListBox = new QListWidget(this);
    OptionsCheckListBox->setObjectName(QStringLiteral("OptionsCheckListBox"));
    OptionsCheckListBox->setSelectionMode(QAbstractItemView::NoSelection);
    OptionsCheckListBox->setMaximumHeight(70);
    left->addWidget(new QLabel(tr("Options:"), this));
    left->addWidget(OptionsCheckListBox);
    RecordingBackgroundCheckBox = new QCheckBox(tr("Recording in background"), this);
    RecordingBackgroundCheckBox->setObjectName(QStringLiteral("RecordingBackgroundCheckBox"));
    connect(RecordingBackgroundCheckBox, &QCheckBox::toggled, this,
            [this](bool on) { SetRecordModeType(on ? rMode_SilentBackGround : rMode_Normal); });
    left->addWidget(RecordingBackgroundCheckBox);
    middle->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    CommentsLabel = new QLabel(tr("Comments (max 50 characters)"), this);
    CommentsMemo = new QPlainTextEdit(this);
    CommentsMemo->setObjectName(QStringLiteral("CommentsMemo"));
    CommentsMemo->setMaximumHeight(70);
    connect(CommentsMemo, &QPlainTextEdit::textChanged, this, [this] {
        // Typed and pasted text are treated alike: pasting 60 characters leaves the first 50. The
        // blocker stops setPlainText() from firing textChanged again, and the cursor goes to the
        // end because replacing the text puts it at the start.
        const QString text = CommentsMemo->toPlainText();
        if (text.size() > 50) {
            const QSignalBlocker block(CommentsMemo);
            CommentsMemo->setPlainText(text.left(50));
            CommentsMemo->moveCursor(QTextCursor::End);
        }
    });
    right->addWidget(CommentsLabel);
    right->addWidget(CommentsMemo);
    middle->addLayout(right, 1);
    main->addLayout(middle);

    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);
    StatusLabel->hide();
    main->addWidget(StatusLabel);

    auto *buttons = new QHBoxLayout;
    RFormCaptionButton = new QToolButton(this);
    RFormCaptionButton->setObjectName(QStringLiteral("RFormCaptionButton"));
    RFormCaptionButton->setIcon(QIcon(QStringLiteral(":/gl200recording/MinimizeToTray")));
    RFormCaptionButton->setToolTip(tr("Click here, if the window closes, but does not break the recording process, "
                                      "will continue to run in the background!"));
    // SetRecordModeType() enables it for the background mode, the one mode in which
    // RFormCaptionButtonClick() does anything.
    RFormCaptionButton->setEnabled(false);
    connect(RFormCaptionButton, &QToolButton::clicked, this, &TRecordingSettingsForm::RFormCaptionButtonClick);
    RecordingLED = new TStatusLed(this);
    RecordingLED->setObjectName(QStringLiteral("RecordingLED"));
    RecordingLED->hide();
    RecordingSampledLED = new TStatusLed(this);
    RecordingSampledLED->setObjectName(QStringLiteral("RecordingSampledLED"));
    RecordingSampledLED->SetOnColor(Qt::green);
    RecordingSampledLED->setToolTip(tr("Sampled"));
    RecordingSampledLED->hide();
    StartRecordingGomb = new QPushButton(tr("Start Recording"), this);
    StartRecordingGomb->setObjectName(QStringLiteral("StartRecordingGomb"));
    StopRecordingGomb = new QPushButton(tr("Stop Recording"), this);
    StopRecordingGomb->setObjectName(QStringLiteral("StopRecordingGomb"));
    StopRecordingGomb->hide();
    CancelGomb = new QPushButton(tr("Cancel"), this);
    CancelGomb->setObjectName(QStringLiteral("CancelGomb"));
    connect(StartRecordingGomb, &QPushButton::clicked, this, &TRecordingSettingsForm::StartRecordingGombClick);
    connect(StopRecordingGomb, &QPushButton::clicked, this, &TRecordingSettingsForm::StopRecordingGombClick);
    // Esc and the window's own close button end in reject() as well, so the question about a
    // running recording is asked there too. That matters because Cancel itself is disabled while
    // recording.
    connect(CancelGomb, &QPushButton::clicked, this, &TRecordingSettingsForm::reject);
    buttons->addWidget(RFormCaptionButton);
    buttons->addWidget(RecordingLED);
    buttons->addWidget(RecordingSampledLED);
    buttons->addStretch();
    buttons->addWidget(StartRecordingGomb);
    buttons->addWidget(StopRecordingGomb);
    buttons->addWidget(CancelGomb);
    main->addLayout(buttons);

    // Neither timer starts here; the view callbacks do that. Both tick once a second, although the
    // time slice is given in minutes: with a slice of 1 the schedule gets about 60 clock steps per
    // slice.
    WaitForTriggerTimer = new QTimer(this);
    WaitForTriggerTimer->setInterval(1000);
    connect(WaitForTriggerTimer, &QTimer::timeout, this, [this] { FSchedule.WaitForTriggerStep(); });
    RecordingSampleTimer = new QTimer(this);
    RecordingSampleTimer->setInterval(1000);
    connect(RecordingSampleTimer, &QTimer::timeout, this, [this] { FSchedule.SampleClockStep(); });
}

bool TRecordingSettingsForm::ShowModal()
{
    const int result = exec();
    // Also true when the dialog closed with another result while a background recording goes on:
    // answering No in reject() gives result 2, which is not Accepted, yet the caller still gets
    // true.
    return result == QDialog::Accepted || (RecordModeType() == rMode_SilentBackGround && RecordingProgress());
}

// Returns -1 when there is no device or the device has no engine.
int32_t TRecordingSettingsForm::DeviceIndexID() const
{
    THART_Generic *engine = FRecordingDevice ? FRecordingDevice->DeviceHARTEngine() : nullptr;
    return engine ? int32_t(engine->Index()) : -1;
}

// With no options of its own to write, the form leaves the node untouched and returns false.
bool TRecordingSettingsForm::WriteOptionsNode(pugi::xml_node)
{
    return false;
}

void TRecordingSettingsForm::SetRecordModeType(TRecordModeType aMode)
{
    FSchedule.SetRecordModeType(aMode);
    {
        // The check box calls this method from its toggled signal; without the blocker, a mode set
        // from code would come back here a second time.
        const QSignalBlocker block(RecordingBackgroundCheckBox);
        RecordingBackgroundCheckBox->setChecked(aMode == rMode_SilentBackGround);
    }
    RFormCaptionButton->setEnabled(aMode == rMode_SilentBackGround);
}

int32_t TRecordingSettingsForm::TimeSlice() const
{
    return TimeSlice_SpinEdit->value();
}

QString TRecordingSettingsForm::Comments() const
{
    return CommentsMemo->toPlainText();
}

void TRecordingSettingsForm::SetFilePath(const QString &aPath)
{
    // The path is fixed while a recording runs. An unchanged path returns early as well and leaves
    // the edit as it is, which TakeTypedFilePath() has to allow for.
    if (aPath == FSchedule.FilePath() || FSchedule.RecordingProgress())
        return;
    FSchedule.SetFilePath(aPath);
    FilePathEdit->setText(QDir::toNativeSeparators(aPath));
}

TRecordingRequest TRecordingSettingsForm::Request() const
{
    // Both alternatives are always copied, and the modes say which one counts: 0 is Now or Period,
    // 1 is Date. The five numbers are year, month, day, hour and minute, in the order dateRow
    // created the fields. A period of 1:30 arrives as PeriodHours 1 and PeriodMinutes 30.
    TRecordingRequest r;
    r.StartMode = StartDateRadioButton->isChecked() ? 1 : 0;
    r.EndMode = EndDateRadioButton->isChecked() ? 1 : 0;
    for (int i = 0; i < 5; ++i) {
        r.Start[i] = StartFields[i]->value();
        r.End[i] = EndFields[i]->value();
    }
    r.PeriodHours = EndPeriodOraSpinEdit->value();
    r.PeriodMinutes = EndPeriodPercSpinEdit->value();
    r.TimeSlice = TimeSlice();
    r.Comments = Comments();
    return r;
}

void TRecordingSettingsForm::StartRecordingGombClick()
{
    // The path is taken again here because a button click does not take the focus from the edit on
    // every platform, and then editingFinished has not fired yet.
    TakeTypedFilePath();
    FSchedule.TryStartRecording(Request());
}

void TRecordingSettingsForm::StopRecordingGombClick()
{
    FSchedule.StopRecordingNow();
}

namespace {

// One folder for the whole process, shared by all recording forms and forgotten when the program
// ends. Returning a reference lets FileBrowseGombClick() assign to it.
QString &LastChosenFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString TRecordingSettingsForm::BrowseStartFolder()
{
    // The folder may have been deleted, or its drive removed, since it was chosen, so it is
    // checked again before use.
    if (!LastChosenFolder().isEmpty() && QFileInfo(LastChosenFolder()).isDir())
        return LastChosenFolder();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void TRecordingSettingsForm::TakeTypedFilePath()
{
    if (FSchedule.RecordingProgress())
        return;
    const QString typed = QDir::fromNativeSeparators(FilePathEdit->text().trimmed());
    if (typed.isEmpty()) {
        SetFilePath(QString());
        return;
    }
    // A relative name goes into the documents folder, not the working directory. As a missing
    // suffix is filled in too, run1 becomes run1.dat there, while run1.txt keeps its suffix.
    QString path = QDir::isRelativePath(typed)
                       ? QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absoluteFilePath(typed)
                       : typed;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".dat");
    SetFilePath(QDir::cleanPath(path));
    // Needed although SetFilePath() writes the edit too: typing run1 a second time gives the path
    // already set, SetFilePath() returns early, and the edit would go on showing run1 instead of
    // the full path.
    FilePathEdit->setText(QDir::toNativeSeparators(FSchedule.FilePath()));
}

void TRecordingSettingsForm::FileBrowseGombClick()
{
    TFileDialogOptions o;
    o.Filter = tr("Record data file|*.dat|All files|*.*");
    o.DefaultExt = QStringLiteral("dat");
    o.FileName = FSchedule.FilePath();
    o.InitialDir =
        FSchedule.FilePath().isEmpty() ? BrowseStartFolder() : QFileInfo(FSchedule.FilePath()).absolutePath();
    // Repeats until a file name is settled or the dialog is cancelled; a cancel leaves the earlier
    // path in force.
    for (;;) {
        const TFileDialogResult r = DialogService().SaveFileDialog(o);
        if (!r.Accepted())
            return;
        QFileInfo chosen(r.FileName);
        if (chosen.isDir()) {
            o.InitialDir = chosen.absoluteFilePath();
            continue;
        }
        // The chosen suffix is replaced by .dat and earlier dots are kept: log.1.txt becomes
        // log.1.dat. The existence test has to use this final name, since the name the dialog
        // returned may belong to another file.
        const QString path = chosen.absolutePath() + QLatin1Char('/') + chosen.completeBaseName() + QStringLiteral(".dat");
        LastChosenFolder() = chosen.absolutePath();
        if (QFileInfo::exists(path)) {
            // Takes back a permission given for an earlier choice before asking. Yes grants it
            // again; any other answer leaves it off and reopens the dialog with this name filled
            // in.
            FSchedule.Writer().SetFileOverwrite(false);
            if (DialogService().MessageDlg(tr("The file already exists!\r\nOverwrite?"), mtWarning, {mbYes, mbCancel})
                == mrYes) {
                SetFilePath(path);
                FSchedule.Writer().SetFileOverwrite(true);
                return;
            }
            o.FileName = path;
            continue;
        }
        SetFilePath(path);
        return;
    }
}

void TRecordingSettingsForm::RFormCaptionButtonClick()
{
    // Leaves through done() and not reject(), so no question is asked and the recording carries
    // on.
    if (RecordModeType() == rMode_SilentBackGround && RecordingProgress()) {
        setResult(QDialog::Accepted);
        done(QDialog::Accepted);
    }
}

void TRecordingSettingsForm::ApplyStartMode()
{
    const bool date = StartDateRadioButton->isChecked();
    for (QWidget *w : std::as_const(FStartTagged))
        w->setEnabled(date && !RecordingProgress());
}

void TRecordingSettingsForm::ApplyEndMode()
{
    const bool date = EndDateRadioButton->isChecked();
    // Date fields and period fields are never usable together, and during a recording neither
    // group is.
    const bool free = !RecordingProgress();
    for (QWidget *w : std::as_const(FEndTagged))
        w->setEnabled(date && free);
    EndPeriodOraSpinEdit->setEnabled(!date && free);
    EndPeriodPercSpinEdit->setEnabled(!date && free);
    EndPeriodColon->setEnabled(!date && free);
}

void TRecordingSettingsForm::DayLimits(QSpinBox *aYear, QSpinBox *aMonth, QSpinBox *aDay)
{
    // Lowering the maximum pulls the value down with it: 31 January 2026 becomes day 28 when the
    // month changes to 2. Going back to January raises the limit to 31, but the day stays 28.
    aDay->setMaximum(TRecordingSchedule::DaysInMonth(aYear->value(), aMonth->value()));
}

void TRecordingSettingsForm::SetInputsEnabled(bool aEnabled)
{
    for (QWidget *w : {static_cast<QWidget *>(FilePathLabel), static_cast<QWidget *>(FilePathEdit),
                       static_cast<QWidget *>(FileBrowseGomb), static_cast<QWidget *>(StartNowRadioButton),
                       static_cast<QWidget *>(StartDateRadioButton), static_cast<QWidget *>(EndPeriodRadioButton),
                       static_cast<QWidget *>(EndDateRadioButton), static_cast<QWidget *>(TimeSliceLabel),
                       static_cast<QWidget *>(TimeSlice_SpinEdit), static_cast<QWidget *>(TimeSliceUnitLabel),
                       static_cast<QWidget *>(OptionsCheckListBox), static_cast<QWidget *>(CommentsMemo),
                       static_cast<QWidget *>(RecordingBackgroundCheckBox), static_cast<QWidget *>(CancelGomb)})
        w->setEnabled(aEnabled);
    // Unlocking must not enable the fields of the mode that is not selected, so the two methods
    // decide. Both ask RecordingProgress(), which therefore has to be false by the time this runs,
    // or the fields stay locked.
    if (aEnabled) {
        ApplyStartMode();
        ApplyEndMode();
    } else {
        // Locking switches the fields off directly, so it does not depend on whether
        // RecordingProgress() has already turned true.
        for (QWidget *w : std::as_const(FStartTagged))
            w->setEnabled(false);
        for (QWidget *w : std::as_const(FEndTagged))
            w->setEnabled(false);
        EndPeriodOraSpinEdit->setEnabled(false);
        EndPeriodPercSpinEdit->setEnabled(false);
        EndPeriodColon->setEnabled(false);
    }
}

void TRecordingSettingsForm::RefreshCaption()
{
    // Starting from the base text each time keeps the additions from piling up over repeated
    // calls.
    QString caption = FBaseCaption;
    THART_Generic *engine = FRecordingDevice ? FRecordingDevice->DeviceHARTEngine() : nullptr;
    if (FDeviceInfoShowCaptionOn && engine) {
        const TDevice id = engine->GetDeviceIDData();
        // The three ids are hexadecimal, filled with zeros to 2, 2 and 6 digits: 12, 5 and 1234
        // read 12.05.001234.
        caption += Format(QStringLiteral(" [Device: %0.2x.%0.2x.%0.6x]"), {id.DevFactID, id.DevTypeID, id.DevID},
                          TFormatSettings::Invariant());
    }
    if (RecordingProgress())
        caption += QStringLiteral(" (") + tr("Recording is in progress") + QLatin1Char(')');
    setWindowTitle(caption);
}

void TRecordingSettingsForm::ShowLamps(const TRecordingLamps &aLamps)
{
    RecordingLED->setVisible(aLamps.Visible);
    RecordingSampledLED->setVisible(aLamps.Visible);
    RecordingLED->SetOnColor(aLamps.Yellow ? QColor(Qt::yellow) : QColor(Qt::red));
    RecordingLED->setToolTip(aLamps.RecordingHint);
    RecordingLED->SetActive(aLamps.RecordingBlinking);
    // The steady state is applied after blinking has been switched off, and is skipped while the
    // lamp blinks.
    if (!aLamps.RecordingBlinking)
        RecordingLED->SetOn(aLamps.RecordingLit);
    RecordingSampledLED->SetOn(aLamps.SampledOn);
}

void TRecordingSettingsForm::FillDateFields(QSpinBox *const (&aFields)[5], TDateTime aValue, bool aDate)
{
    uint16_t y, mo, d, h, mi, s, ms;
    DecodeDateTime(aValue, y, mo, d, h, mi, s, ms);
    if (aDate) {
        // Year and month go first because their change signals run DayLimits(). Going from 28
        // February to 31 March, a day set first would be cut to 28 by the old month's limit.
        aFields[0]->setValue(y);
        aFields[1]->setValue(mo);
        aFields[2]->setValue(d);
    }
    // Seconds are dropped, not rounded: 14:05:59 fills in 14 and 05.
    aFields[3]->setValue(h);
    aFields[4]->setValue(mi);
}

void TRecordingSettingsForm::StartClockClick()
{
    // The false keeps the chosen date, so the button replaces hour and minute alone.
    FillDateFields(StartFields, FSchedule.CurrentTime(), false);
}

void TRecordingSettingsForm::EndClockClick()
{
    FillDateFields(EndFields, FSchedule.CurrentTime(), false);
}

void TRecordingSettingsForm::StartCalendarClick() { PickDateInto(StartFields); }

void TRecordingSettingsForm::EndCalendarClick() { PickDateInto(EndFields); }

void TRecordingSettingsForm::PickDateInto(QSpinBox *const (&aFields)[5])
{
    if (FDateSettingsForm->exec() != QDialog::Accepted)
        return;
    FillDateFields(aFields, QDateTimeToDateTime(FDateSettingsForm->Date()), true);
    // Runs after the date so that the current hour and minute replace whatever time the picked
    // value carried. Cancelling the calendar leaves all five fields alone.
    FillDateFields(aFields, FSchedule.CurrentTime(), false);
}

void TRecordingSettingsForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The first time over the window it was opened from, clear of the main window's menu and
    // button bars, which the user goes back to while a recording runs.
    if (!FPlaced && !event->spontaneous()) {
        // A spontaneous show comes from the window system, such as a restore after minimizing. It
        // neither moves the window nor uses up the one placement, so a position the user has
        // chosen is kept.
        FPlaced = true;
        CentreModalWindowOverOpener(this);
    }
    // Start and end both begin at the current time, replacing older entries; during a recording
    // the fields keep the values it was started with.
    if (!RecordingProgress()) {
        const TDateTime now = FSchedule.CurrentTime();
        FillDateFields(StartFields, now, true);
        FillDateFields(EndFields, now, true);
    }
    RefreshCaption();
}

// The owner may be a widget inside another window, so window() is used to find the top-level
// window to minimize. Without an owner nothing else is touched.
void TRecordingSettingsForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // An iconic recording window takes the whole program down with it.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        if (QWidget *owner = parentWidget())
            if (QWidget *top = owner->window(); top && top != this)
                top->showMinimized();
}

// Without a recording the dialog simply closes. In the normal mode it closes only if the recording
// is aborted, and ShowModal() then returns false. In the background mode the user can abort, leave
// the recording running or stay, and ShowModal() returns true for the first two.
void TRecordingSettingsForm::reject()
{
    if (!RecordingProgress()) {
        QDialog::reject();
        return;
    }
    if (RecordModeType() == rMode_Normal) {
        if (DialogService().MessageDlg(tr("The recording is in progress! Really abort the process?"), mtWarning,
                                       {mbYes, mbCancel})
            == mrYes) {
            FSchedule.StopRecordingNow();
            QDialog::reject();
        }
        return;
    }
    switch (DialogService().MessageDlg(tr("The recording is in progress!\r\nAbort the recording now?"), mtWarning,
                                       mbYesNoCancel)) {
    case mrYes:
        // The stop comes before done(), so the recording has been told to end by the time
        // ShowModal() returns to its caller.
        FSchedule.StopRecordingNow();
        done(QDialog::Accepted);
        break;
    case mrNo:
        done(2); // the No result: the recording goes on in the background
        break;
    // Any other answer keeps both the dialog and the recording as they are.
    default:
        break;
    }
}
