/*
 * Builds the viewer's helper windows: a panel of device identity, a dialog of file details that
 * embeds this panel, and two windows shown during longer work. The details dialog is given its
 * mode first and reads the viewer's reader at each show, so its fields match what is loaded at
 * that moment. One progress window is moved on by calls from the working code, which also let it
 * repaint. The other runs its own modal loop, where a timer calls the work step by step until it
 * is done and a minimum show time has passed. Both ignore key presses, so Escape does not close
 * them.
 */
#include "RecordingViewerForms.h"

#include "DevIdentDataHolder.h"
#include "Format.h"
#include "GL200RecordingViewerForm.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString NoText = QStringLiteral("-");

// The label starts with the dash, and aName becomes its object name, by which findChild can reach
// it.
QLabel *ValueLabel(QWidget *aParent, const char *aName)
{
    auto *l = new QLabel(NoText, aParent);
    l->setObjectName(QLatin1String(aName));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Date-time in the user's own format, as the information texts show it.
QString UserDateTimeText(TDateTime aValue)
{
    const QLocale locale;
    return locale.toString(DateTimeToQDateTime(aValue), QLocale::ShortFormat);
}

QString OrDash(const QString &aText)
{
    return aText.isEmpty() ? NoText : aText;
}

} // namespace

TRecordingDeviceInfoFrame::TRecordingDeviceInfoFrame(QWidget *aParent) : QGroupBox(tr("Device"), aParent)
{
    auto *form = new QFormLayout(this);
    ManufacturerLabel = ValueLabel(this, "ManufacturerLabel");
    TypeLabel = ValueLabel(this, "TypeLabel");
    SerialNumberLabel = ValueLabel(this, "SerialNumberLabel");
    TagLabel = ValueLabel(this, "TagLabel");
    DescriptorLabel = ValueLabel(this, "DescriptorLabel");
    MessageLabel = ValueLabel(this, "MessageLabel");
    ShortAddressEdit = new QSpinBox(this);
    ShortAddressEdit->setRange(0, 15);
    ShortAddressEdit->setEnabled(false);
    DeviceDateEdit = new QDateEdit(this);
    DeviceDateEdit->setEnabled(false);
    // The edit is in no form row; as a child without a layout place it would otherwise appear over
    // the frame's corner.
    DeviceDateEdit->hide();
    form->addRow(tr("Manufacturer:"), ManufacturerLabel);
    form->addRow(tr("Type:"), TypeLabel);
    form->addRow(tr("Serial number:"), SerialNumberLabel);
    form->addRow(tr("Tag:"), TagLabel);
    form->addRow(tr("Descriptor:"), DescriptorLabel);
    form->addRow(tr("Message:"), MessageLabel);
    form->addRow(tr("Short address:"), ShortAddressEdit);
    FAddressRow = ShortAddressEdit;
    // Runs last because it writes to the labels and both edits, which must exist by then.
    InitAllFields();
}

// Moves the frame to another holder, or to none with nullptr. The frame keeps the bare pointer and
// does not own it, so the holder must stay alive until it is replaced here. The callback is taken
// off the old holder before FInfo changes; otherwise a change in the old holder would go on
// refreshing this frame.
void TRecordingDeviceInfoFrame::SetDeviceInfo(TDeviceIdentData *aInfo)
{
    if (FInfo && FAutoRefreshOnChanged)
        FInfo->SetOnChanged({});
    FInfo = aInfo;
    Bind();
    RefreshFromDevInfoHolder();
}

void TRecordingDeviceInfoFrame::Bind()
{
    if (FInfo && FAutoRefreshOnChanged)
        FInfo->SetOnChanged([this](QObject *) { RefreshFromDevInfoHolder(); });
}

void TRecordingDeviceInfoFrame::SetVisibleManufacturerID(bool aValue)
{
    FVisibleManufacturerID = aValue;
    RefreshFromDevInfoHolder();
}

void TRecordingDeviceInfoFrame::SetVisibleTypeID(bool aValue)
{
    FVisibleTypeID = aValue;
    RefreshFromDevInfoHolder();
}

void TRecordingDeviceInfoFrame::SetVisibleHARTShortAddress(bool aValue)
{
    // Hiding the row takes its caption along with the edit. The cast holds because the constructor
    // installs a QFormLayout on the frame.
    FVisibleHARTShortAddress = aValue;
    auto *form = static_cast<QFormLayout *>(layout());
    form->setRowVisible(FAddressRow, aValue);
}

void TRecordingDeviceInfoFrame::SetAutoRefreshOnChanged(bool aValue)
{
    // The callback must be removed while the flag still has its old value, since Bind only
    // installs and does nothing once the flag is off. Switching the flag on does not redraw the
    // fields; they change with the next notification or refresh.
    if (FInfo && FAutoRefreshOnChanged && !aValue)
        FInfo->SetOnChanged({});
    FAutoRefreshOnChanged = aValue;
    Bind();
}

void TRecordingDeviceInfoFrame::InitAllFields()
{
    for (QLabel *l : {ManufacturerLabel, TypeLabel, SerialNumberLabel, TagLabel, DescriptorLabel, MessageLabel})
        l->setText(NoText);
    ShortAddressEdit->setValue(0);
    DeviceDateEdit->setDate(QDate::currentDate());
}

void TRecordingDeviceInfoFrame::RefreshFromDevInfoHolder()
{
    if (!FInfo) {
        InitAllFields();
        return;
    }
    const TDeviceIdentData &d = *FInfo;
    QString maker = d.FactoryName();
    // The number is added even when the name is empty: with ID 5 the text is " (5)", trimmed to
    // "(5)" below. The dash appears only when the name is blank and the number is switched off.
    if (FVisibleManufacturerID)
        maker += QStringLiteral(" (") + QString::number(d.FactoryID()) + QLatin1Char(')');
    QString type = d.TypeName();
    if (FVisibleTypeID)
        type += QStringLiteral(" (") + QString::number(d.TypeID()) + QLatin1Char(')');
    ManufacturerLabel->setText(OrDash(maker.trimmed()));
    TypeLabel->setText(OrDash(type.trimmed()));
    SerialNumberLabel->setText(OrDash(d.GetSerialNumber()));
    TagLabel->setText(OrDash(d.Tag()));
    DescriptorLabel->setText(OrDash(d.Descriptor()));
    MessageLabel->setText(OrDash(d.Messages()));
    ShortAddressEdit->setValue(d.ShortAddress());
    DeviceDateEdit->setDate(DateTimeToQDateTime(d.Date()).date());
}

TRecordingMoreInfoForm::TRecordingMoreInfoForm(TGL200RecordingViewerForm *aViewer)
    : QDialog(aViewer), FViewer(aViewer)
{
    setWindowTitle(tr("More info..."));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(this);
    // SetUzemModeType finds the title by this name and uses it without a null check, so both
    // strings must stay the same.
    title->setObjectName(QStringLiteral("PageTitleLabel"));
    layout->addWidget(title);
    auto *files = new QWidget(this);
    auto *form = new QFormLayout(files);
    FileTypeLabel = ValueLabel(files, "FileTypeLabel");
    CreateDateLabel = ValueLabel(files, "CreateDateLabel");
    VersionLabel = ValueLabel(files, "VersionLabel");
    ChecksumLabel = ValueLabel(files, "ChecksumLabel");
    form->addRow(tr("File type:"), FileTypeLabel);
    form->addRow(tr("File create date:"), CreateDateLabel);
    form->addRow(tr("Version:"), VersionLabel);
    form->addRow(tr("Checksum:"), ChecksumLabel);
    layout->addWidget(files);
    FPages = new QStackedWidget(this);
    // The blank page has to be added first: SetUzemModeType selects it by index 0 when no file
    // type is set, while the other two pages are selected by pointer.
    FPages->addWidget(new QWidget(FPages));
    FRecordRows = new QWidget(FPages);
    auto *rf = new QFormLayout(FRecordRows);
    rf->setContentsMargins(0, 0, 0, 0);
    StartLabel = ValueLabel(FRecordRows, "StartLabel");
    StopLabel = ValueLabel(FRecordRows, "StopLabel");
    TimeSliceLabel = ValueLabel(FRecordRows, "TimeSliceLabel");
    DataBlocksLabel = ValueLabel(FRecordRows, "DataBlocksLabel");
    ConfigBlocksLabel = ValueLabel(FRecordRows, "ConfigBlocksLabel");
    CommentsMemo = new QPlainTextEdit(FRecordRows);
    CommentsMemo->setReadOnly(true);
    CommentsMemo->setMaximumHeight(60);
    rf->addRow(tr("Date and time of start:"), StartLabel);
    rf->addRow(tr("Date and time of stop:"), StopLabel);
    rf->addRow(tr("Time slice:"), TimeSliceLabel);
    rf->addRow(tr("Data blocks:"), DataBlocksLabel);
    rf->addRow(tr("Configuration blocks:"), ConfigBlocksLabel);
    rf->addRow(tr("Comments:"), CommentsMemo);
    FPages->addWidget(FRecordRows);
    FMarkersRows = new QWidget(FPages);
    auto *mf = new QFormLayout(FMarkersRows);
    mf->setContentsMargins(0, 0, 0, 0);
    RecordNumberLabel = ValueLabel(FMarkersRows, "RecordNumberLabel");
    mf->addRow(tr("Record number:"), RecordNumberLabel);
    FPages->addWidget(FMarkersRows);
    layout->addWidget(FPages);
    DeviceFrame = new TRecordingDeviceInfoFrame(this);
    // FillPage hands the holder over again at each show, so the frame needs no change callback and
    // leaves none in the reader's data.
    DeviceFrame->SetAutoRefreshOnChanged(false);
    DeviceFrame->SetVisibleManufacturerID(false);
    DeviceFrame->SetVisibleTypeID(false);
    layout->addWidget(DeviceFrame);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Ok"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    SetUzemModeType(UMode_NotDefined);
}

// Switches only the page and the title. The values are read in FillPage, so the mode has to be set
// before the dialog is shown.
void TRecordingMoreInfoForm::SetUzemModeType(TUzemModType aMode)
{
    FMode = aMode;
    auto *title = findChild<QLabel *>(QStringLiteral("PageTitleLabel"));
    if (aMode == UMode_RecordFile) {
        FPages->setCurrentWidget(FRecordRows);
        title->setText(tr("Record File Info"));
    } else if (aMode == UMode_MarkersFile) {
        FPages->setCurrentWidget(FMarkersRows);
        title->setText(tr("Markers File Info"));
    } else {
        FPages->setCurrentIndex(0);
        title->setText(QString());
    }
}

void TRecordingMoreInfoForm::FillPage()
{
    const bool loaded = FViewer && (FMode == UMode_RecordFile || FMode == UMode_MarkersFile);
    // Everything goes back to the dash first, because each mode fills only its own fields. After a
    // record file, a markers file would otherwise still show the old checksum state.
    for (QLabel *l : {FileTypeLabel, CreateDateLabel, VersionLabel, ChecksumLabel, StartLabel, StopLabel,
                      TimeSliceLabel, DataBlocksLabel, ConfigBlocksLabel, RecordNumberLabel})
        l->setText(NoText);
    CommentsMemo->clear();
    if (!loaded) {
        DeviceFrame->SetDeviceInfo(nullptr);
        return;
    }
    TRecordFileReader &r = FViewer->Reader();
    DeviceFrame->SetVisibleHARTShortAddress(FMode == UMode_RecordFile);
    DeviceFrame->SetDeviceInfo(&r.DeviceIdentData());
    FileTypeLabel->setText(FViewer->LoadedFileTypeName());
    CreateDateLabel->setText(UserDateTimeText(r.FileInfo().CreateDate()));
    VersionLabel->setText(OrDash(r.FileInfo().VersionNumber()));
    const TFormatSettings &fs = TFormatSettings::Invariant();
    if (FMode == UMode_RecordFile) {
        ChecksumLabel->setText(FViewer->LoadedUnverified() ? tr("unverified") : tr("verified"));
        const TRecordingFileInfo &info = r.RecordingInfo();
        StartLabel->setText(UserDateTimeText(info.StartDateTime()));
        StopLabel->setText(UserDateTimeText(info.EndDateTime()));
        TimeSliceLabel->setText(Format(tr("%0.2d minute"), {int32_t(info.TimeSlice())}, fs));
        DataBlocksLabel->setText(Format(QStringLiteral("%d"), {info.DataBlocksNumber()}, fs));
        ConfigBlocksLabel->setText(Format(QStringLiteral("%d"), {info.ConfigBlocksNumber()}, fs));
        CommentsMemo->setPlainText(info.Comments());
    } else {
        RecordNumberLabel->setText(Format(QStringLiteral("%d"), {r.MarkersFileRecordNumber()}, fs));
    }
}

void TRecordingMoreInfoForm::showEvent(QShowEvent *aEvent)
{
    // Filling comes before the base handler, so the dialog has its new texts by the time it
    // appears.
    FillPage();
    QDialog::showEvent(aEvent);
}

TRecordingVLoadProgressForm::TRecordingVLoadProgressForm(QWidget *aOwner) : QDialog(aOwner)
{
    setWindowTitle(tr("Please wait!"));
    auto *layout = new QVBoxLayout(this);
    TitleLabel = new QLabel(this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    QFont bold = TitleLabel->font();
    bold.setBold(true);
    TitleLabel->setFont(bold);
    MessageLabel = new QLabel(this);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    ProgressBar = new QProgressBar(this);
    layout->addWidget(TitleLabel);
    layout->addWidget(MessageLabel);
    layout->addWidget(ProgressBar);
    // Keeps the window at the size its layout asks for, so it follows the length of the message
    // and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(360);
}

void TRecordingVLoadProgressForm::Show(const QString &aMessageTitle, const QString &aMessage, int aPozition,
                                       int aMaximum)
{
    TitleLabel->setText(aMessageTitle);
    MessageLabel->setText(aMessage);
    // Without a positive maximum there is no scale to show, so only the two texts remain visible.
    ProgressBar->setVisible(aMaximum > 0);
    if (aMaximum > 0) {
        ProgressBar->setMaximum(aMaximum);
        ProgressBar->setValue(qBound(0, aPozition, aMaximum));
    } else {
        ProgressBar->reset();
    }
    show();
    // The caller goes on working without returning to the event loop, so the window is painted
    // here. User input is held back until a later loop, which keeps clicks from starting something
    // in the middle of the work.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TRecordingVLoadProgressForm::UpdateProgressState(int aMaximum, int aPozition, const QString &aMessage)
{
    // Compared before the label is overwritten; afterwards the texts would always be equal.
    const bool newMessage = MessageLabel->text() != aMessage;
    MessageLabel->setText(aMessage);
    if (aMaximum > 0) {
        ProgressBar->setVisible(true);
        // The maximum goes first because QProgressBar ignores a value outside its range: 300 would
        // be lost while the maximum is still 100.
        ProgressBar->setMaximum(aMaximum);
        // Set at each thousandth: every setValue measures the bar's text again.
        const int value = qBound(0, aPozition, aMaximum);
        // With a maximum of 200000 one step is 200 records: 200 to 399 give 1, and 400 gives 2.
        // The 64-bit product is needed because values from 2147484 on, times 1000, overflow 32
        // bits.
        const auto step = [aMaximum](int aValue) { return qint64(aValue) * 1000 / aMaximum; };
        // After a reset the bar's value is -1, which at large maximums divides to step 0, the same
        // as value 0. The test for a negative value lets that first 0 through.
        if (value == aMaximum || ProgressBar->value() < 0 || step(value) != step(ProgressBar->value()))
            ProgressBar->setValue(value);
    }
    // A load reports every record: running the message loop (and so repainting this
    // window and the charts filled meanwhile) for each would cost more than the load.
    FEvents.Run(newMessage || aPozition >= aMaximum);
}

void TRecordingVLoadProgressForm::keyPressEvent(QKeyEvent *aEvent)
{
    aEvent->ignore();
}

namespace {
// Shared by all instances and copied by Execute, so a new value takes effect at the next Execute
// and not in a window already running.
int StartLoadingMinimumMs = 1000;
constexpr int StartLoadingTickMs = 100;
} // namespace

void TRecordingVStartLoadingForm::SetMinimumShowTime(int aMs)
{
    StartLoadingMinimumMs = qMax(0, aMs);
}

int TRecordingVStartLoadingForm::MinimumShowTime()
{
    return StartLoadingMinimumMs;
}

TRecordingVStartLoadingForm::TRecordingVStartLoadingForm(QWidget *aOwner)
    : QDialog(aOwner, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(tr("Loading progress..."));
    auto *layout = new QVBoxLayout(this);
    auto *wait = new QLabel(tr("Please wait!"), this);
    MsgLabel = new QLabel(this);
    MsgLabel->setObjectName(QStringLiteral("MsgLabel"));
    auto *bar = new QProgressBar(this);
    bar->setRange(0, 0); // marquee
    layout->addWidget(wait);
    layout->addWidget(MsgLabel);
    layout->addWidget(bar);
    setMinimumWidth(320);
    FTimer = new QTimer(this);
    FTimer->setInterval(StartLoadingTickMs);
    connect(FTimer, &QTimer::timeout, this, [this] { Tick(); });
}

// Runs the modal loop until Tick accepts. A call made while the window is visible returns Rejected
// at once, leaving the running pass and its counters untouched.
int TRecordingVStartLoadingForm::Execute()
{
    if (isVisible())
        return QDialog::Rejected;
    FDone = false;
    FRemaining = StartLoadingMinimumMs;
    return exec();
}

void TRecordingVStartLoadingForm::UpdateMsgLabel(const QString &aMsg)
{
    MsgLabel->setText(aMsg);
    // Paints at once instead of queuing an update, so the text also appears while a work step
    // keeps the event loop busy.
    MsgLabel->repaint();
}

void TRecordingVStartLoadingForm::showEvent(QShowEvent *aEvent)
{
    QDialog::showEvent(aEvent);
    // The ticks start only with the window on screen, so no work step runs before it is shown.
    FTimer->start();
}

// Runs one work step per tick until the handler leaves done true; a handler must set it to false
// to be called again, and without a handler the work counts as done at once. The remaining time
// drops by the nominal interval, not by measured time: 1000 ms at 100 ms per tick reaches 0 on the
// tenth tick, however long the steps took. Finished work therefore still waits for the minimum,
// and unfinished work keeps the window open beyond it.
void TRecordingVStartLoadingForm::Tick()
{
    if (!FDone) {
        bool done = true;
        if (FOnProgressing)
            FOnProgressing(this, done);
        FDone = done;
    }
    FRemaining -= FTimer->interval();
    if (FRemaining <= 0 && FDone) {
        // Stopped before accept so that no further tick reaches the closed window; the next show
        // starts the timer again.
        FTimer->stop();
        accept();
    }
}

// QDialog would take Escape as a reject, ending exec() before the work is done while the timer
// went on ticking.
void TRecordingVStartLoadingForm::keyPressEvent(QKeyEvent *aEvent)
{
    aEvent->ignore();
}
