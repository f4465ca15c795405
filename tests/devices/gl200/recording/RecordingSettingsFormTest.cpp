// The GL200 recording window offscreen with scripted dialogs: caption, file choice,
// options, refusals, the close questions, the device list's slot, and its pictures.

#include "GL200OnNetwork.h"

#include "GL200RecordingWindows.h"
#include "GL200Shots.h"
#include "HARTOstGL200.h"
#include "RecordingSettingsFormOstGL200.h"
#include "ScriptedDialogService.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

using namespace recordingtest;

namespace {

// Operates the recording window through its own controls, found by object name, while a scripted
// service answers the dialogs it opens. A test first queues the expected answers, then clicks or
// calls reject, and checks the window's state, its result or the file written. The owner's side is
// a few lambdas that accept each start and count the stops. Because answers are queued, their
// order in a test is the order in which the dialogs must appear.
struct RecordingSettingsFormTest : ::testing::Test, TGL200OnNetwork
{
    TScriptedDialogService Dialogs;
    std::unique_ptr<TRecordingSettingsFormOstGL200> Form;
    int Stops = 0;

    RecordingSettingsFormTest()
        : TGL200OnNetwork(0x00AB12)
    {
        Form = std::make_unique<TRecordingSettingsFormOstGL200>(nullptr, Controller);
        Form->Schedule().SetClock(Clock.Fn());
        // No test here lets a start date come due, so OnStartTimerElapsed can stay without a
        // handler.
        TRecordingWindowEvents e;
        e.OnStartRecording = [](TRecordModeType, bool &ok) { ok = true; };
        e.OnStartRecordingWaitWhileStartTimerElapsed = [](TRecordModeType, bool &ok) { ok = true; };
        e.OnStopRecording = [this] { ++Stops; };
        Form->SetEvents(e);
    }
    ~RecordingSettingsFormTest() override
    {
        // The window goes first, while Dialogs still exists, so a dialog opened during its
        // destruction would count too. Only then can the check tell whether the script was used up
        // as written.
        Form.reset();
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    }

    // Gives null when no child has both this name and this type. Callers use the result unchecked,
    // so the names here must match the object names in the window.
    template <typename T> T *W(const char *aName) const { return Form->findChild<T *>(QLatin1String(aName)); }
    QString Path(const char *aName) const { return Dir.filePath(QLatin1String(aName)); }
    // The path is set before the click, because a start without a file is refused with a message
    // that would need a scripted answer.
    void Start()
    {
        Form->SetFilePath(Path("rec.dat"));
        W<QPushButton>("StartRecordingGomb")->click();
    }
};

} // namespace

TEST_F(RecordingSettingsFormTest, TheCaptionNamesTheDeviceOnceAndTheRecordingOnlyWhileItRuns)
{
    // The last part is the 0x00AB12 passed to the base class; 45 and EC are hexadecimal for 69 and
    // 236.
    const QString device = QStringLiteral("Recording... [Device: 45.EC.00AB12]");
    EXPECT_EQ(Form->windowTitle(), device);
    Start();
    EXPECT_EQ(Form->windowTitle(), device + QStringLiteral(" (Recording is in progress)"));
    // isVisibleTo tells whether the button would show if the window did. The window is not shown
    // in this test, so isVisible would be false for both buttons.
    EXPECT_FALSE(W<QPushButton>("StartRecordingGomb")->isVisibleTo(Form.get()));
    EXPECT_TRUE(W<QPushButton>("StopRecordingGomb")->isVisibleTo(Form.get()));
    EXPECT_FALSE(W<QPushButton>("FileBrowseGomb")->isEnabled());
    W<QPushButton>("StopRecordingGomb")->click();
    EXPECT_EQ(Form->windowTitle(), device);
    EXPECT_EQ(Stops, 1);
    EXPECT_TRUE(W<QPushButton>("FileBrowseGomb")->isEnabled());
}

TEST_F(RecordingSettingsFormTest, TheOptionListHoldsAddOscilloscopeTickedAtFirst)
{
    auto *list = W<QListWidget>("OptionsCheckListBox");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Add Oscilloscope"));
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(Form->OptionsIndex(), 1);
    list->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Form->OptionsIndex(), 0);
    Start();
    // Supplies the first cycle, so the file gets a data block. Without one, the check for missing
    // OscilloData would pass on an empty node and prove nothing.
    Form->ReallyStartRecording();
    W<QPushButton>("StopRecordingGomb")->click();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(Path("rec.dat").toStdString().c_str()));
    EXPECT_STREQ(doc.document_element().child("Header").child("RecordingInfo").child("Options").child("OscilloscopeOn").text().get(),
                 "0");
    EXPECT_FALSE(doc.document_element().child("DataBlocks").first_child().child("OscilloData"));
}

TEST_F(RecordingSettingsFormTest, TheControlsCarryTheirLimitsAndDefaults)
{
    EXPECT_EQ(W<QSpinBox>("TimeSlice_SpinEdit")->minimum(), 1);
    EXPECT_EQ(W<QSpinBox>("TimeSlice_SpinEdit")->maximum(), 30);
    EXPECT_EQ(W<QSpinBox>("EndPeriodOraSpinEdit")->value(), 1);
    EXPECT_EQ(W<QSpinBox>("EndPeriodOraSpinEdit")->maximum(), 24);
    EXPECT_EQ(W<QSpinBox>("StartEvSzamSpinEdit")->minimum(), 1900);
    EXPECT_EQ(W<QSpinBox>("EndEvSzamSpinEdit")->maximum(), 2100);
    EXPECT_TRUE(W<QRadioButton>("StartNowRadioButton")->isChecked());
    EXPECT_TRUE(W<QRadioButton>("EndPeriodRadioButton")->isChecked());
    // The date fields follow their radio button: locked while the start is immediate, open once a
    // start date is chosen.
    EXPECT_FALSE(W<QSpinBox>("StartNapSpinEdit")->isEnabled());
    W<QRadioButton>("StartDateRadioButton")->setChecked(true);
    EXPECT_TRUE(W<QSpinBox>("StartNapSpinEdit")->isEnabled());
    EXPECT_FALSE(W<QToolButton>("RFormCaptionButton")->isEnabled());
    W<QCheckBox>("RecordingBackgroundCheckBox")->setChecked(true);
    EXPECT_TRUE(W<QToolButton>("RFormCaptionButton")->isEnabled());
    EXPECT_EQ(Form->RecordModeType(), rMode_SilentBackGround);
    auto *memo = W<QPlainTextEdit>("CommentsMemo");
    // 60 characters go in and 50 remain, the limit for a comment.
    memo->setPlainText(QString(60, QLatin1Char('x')));
    EXPECT_EQ(Form->Comments().size(), 50);
}

TEST_F(RecordingSettingsFormTest, TheDayFieldFollowsTheMonthAndLeapYears)
{
    auto *year = W<QSpinBox>("StartEvSzamSpinEdit");
    auto *month = W<QSpinBox>("StartHonapSpinEdit");
    auto *day = W<QSpinBox>("StartNapSpinEdit");
    year->setValue(2024);
    month->setValue(2);
    EXPECT_EQ(day->maximum(), 29);
    // Only the year changes here, so the day limit has to be worked out again on a change of year
    // as well as of month: 29 in February 2024, 28 in 2025.
    year->setValue(2025);
    EXPECT_EQ(day->maximum(), 28);
    month->setValue(12);
    EXPECT_EQ(day->maximum(), 31);
}

TEST_F(RecordingSettingsFormTest, AChosenNameGetsDatAndAnExistingFileAsksBeforeOverwriting)
{
    // The extension is replaced, not appended: first.txt becomes first.dat.
    Dialogs.ExpectSaveFile(Path("first.txt"));
    Form->FileBrowseGombClick();
    EXPECT_EQ(Form->FilePath(), Path("first.dat"));
    WriteBytes(Path("old.dat"), "x");
    // One click uses up the next four answers. old.csv turns into old.dat, which exists, so the
    // window asks; Cancel leads back to the file dialog, where old gives old.dat again and Yes
    // accepts it.
    Dialogs.ExpectSaveFile(Path("old.csv"));
    Dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("The file already exists!\r\nOverwrite?"));
    Dialogs.ExpectSaveFile(Path("old"));
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("The file already exists!\r\nOverwrite?"));
    Form->FileBrowseGombClick();
    EXPECT_EQ(Form->FilePath(), Path("old.dat"));
    EXPECT_TRUE(Form->Schedule().Writer().FileOverwrite());
    // A file dialog that returns no name leaves the earlier choice in place.
    Dialogs.ExpectSaveFile(QString());
    Form->FileBrowseGombClick();
    EXPECT_EQ(Form->FilePath(), Path("old.dat"));
}

TEST_F(RecordingSettingsFormTest, APathTypedIntoTheRecordFileEditIsTheFileTheRecordingWrites)
{
    auto *edit = W<QLineEdit>("FilePathEdit");
    ASSERT_FALSE(edit->isReadOnly());
    edit->setText(Path("typed"));
    W<QPushButton>("StartRecordingGomb")->click(); // the click takes what the edit holds
    EXPECT_EQ(Form->FilePath(), Path("typed.dat"));
    EXPECT_TRUE(Form->RecordingProgress());
    W<QPushButton>("StopRecordingGomb")->click();
    // A name without a folder goes into the user's documents; an emptied edit clears the path.
    edit->setText(QStringLiteral("field-check.dat"));
    // Called directly instead of through the start button, so the text is taken over without
    // starting a recording in the documents folder.
    Form->TakeTypedFilePath();
    EXPECT_EQ(Form->FilePath(),
              QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath("field-check.dat"));
    edit->clear();
    Form->TakeTypedFilePath();
    EXPECT_EQ(Form->FilePath(), QString());
}

TEST_F(RecordingSettingsFormTest, BrowseOpensOnTheFileItsFolderOrTheFolderLastChosen)
{
    // With no file yet: the folder last chosen in this run, else the user's documents.
    const QString start = TRecordingSettingsForm::BrowseStartFolder();
    EXPECT_NE(start, QString());
    Dialogs.ExpectSaveFile(Path("one.dat"));
    Form->FileBrowseGombClick();
    EXPECT_EQ(Dialogs.Requests().back().FileOptions.InitialDir, start);
    Dialogs.ExpectSaveFile(QString());
    Form->FileBrowseGombClick();
    EXPECT_EQ(Dialogs.Requests().back().FileOptions.InitialDir, Dir.path());
    // With the path emptied there is no file to open on, so the folder must now come from the
    // remembered choice; it is the same folder as before.
    W<QLineEdit>("FilePathEdit")->clear();
    Form->TakeTypedFilePath();
    Dialogs.ExpectSaveFile(QString());
    Form->FileBrowseGombClick();
    EXPECT_EQ(Dialogs.Requests().back().FileOptions.InitialDir, Dir.path());
}

TEST_F(RecordingSettingsFormTest, AStartWithoutAFileIsRefusedWithItsMessage)
{
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("No file name specified!\r\nPlease enter the file name!"));
    W<QPushButton>("StartRecordingGomb")->click();
    EXPECT_FALSE(Form->RecordingProgress());
}

TEST_F(RecordingSettingsFormTest, ClosingANormalRecordingAsksYesOrCancel)
{
    Start();
    Dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("Really abort the process?"));
    // Cancel keeps both the recording and the window's question alive for the next attempt; Yes
    // stops the recording and closes with Rejected.
    Form->reject();
    EXPECT_TRUE(Form->RecordingProgress());
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Really abort the process?"));
    Form->reject();
    EXPECT_FALSE(Form->RecordingProgress());
    EXPECT_EQ(Form->result(), QDialog::Rejected);
}

TEST_F(RecordingSettingsFormTest, ClosingABackgroundRecordingAsksYesNoOrCancel)
{
    W<QCheckBox>("RecordingBackgroundCheckBox")->setChecked(true);
    Start();
    EXPECT_EQ(Form->result(), QDialog::Accepted); // the background start closes the window
    // Clears the Accepted left by the background start, so that it can't pass for the outcome of a
    // later close.
    Form->setResult(QDialog::Rejected);
    Dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("Abort the recording now?"));
    Form->reject();
    EXPECT_TRUE(Form->RecordingProgress());
    // No closes the window but lets the recording run on, which the caller can tell by the result
    // 2. Yes ends the recording and gives Accepted, where a normal recording gives Rejected.
    Dialogs.ExpectMessageDlg(mrNo, QStringLiteral("Abort the recording now?"));
    Form->reject();
    EXPECT_TRUE(Form->RecordingProgress());
    EXPECT_EQ(Form->result(), 2);
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Abort the recording now?"));
    Form->reject();
    EXPECT_FALSE(Form->RecordingProgress());
    EXPECT_EQ(Form->result(), QDialog::Accepted);
}

TEST_F(RecordingSettingsFormTest, TheSlotGivesAGL200WindowAndNoneForAnotherDevice)
{
    // Installs the factory for the whole process, so the test empties the slot again at its end;
    // otherwise later tests would find it filled.
    RegisterGL200RecordingWindows();
    std::unique_ptr<IRecordingSettingsWindow> w(CreateRecordingWindow(nullptr, Controller));
    EXPECT_NE(dynamic_cast<TRecordingSettingsFormOstGL200 *>(w.get()), nullptr);
    EXPECT_EQ(w->DeviceIndexID(), 0);
    // A plain HART device is not a GL200, and the slot answers with null instead of a window that
    // does not fit.
    std::unique_ptr<TDev_HartGeneric> other(NewObject<TDev_HartGeneric>(nullptr, 0, 0));
    EXPECT_EQ(CreateRecordingWindow(nullptr, other.get()), nullptr);
    SetRecordingWindowFactory({});
}

TEST_F(RecordingSettingsFormTest, PicturesOfTheWindowIdleRecordingAndWaiting)
{
    // The window must really be shown here, since isVisible on the LED below is false as long as
    // its window is hidden.
    Form->show();
    Form->SetFilePath(Path("rec.dat"));
    gl200test::ShotOf(Form.get(), QStringLiteral("recording_idle"));
    W<QPushButton>("StartRecordingGomb")->click();
    Form->ReallyStartRecording();
    gl200test::ShotOf(Form.get(), QStringLiteral("recording_running"));
    EXPECT_TRUE(W<QWidget>("RecordingLED")->isVisible());
    W<QPushButton>("StopRecordingGomb")->click();
    W<QRadioButton>("StartDateRadioButton")->setChecked(true);
    // Moves the start ahead of the clock; a start already elapsed would be refused and the waiting
    // state would not be reached.
    W<QSpinBox>("StartHonapSpinEdit")->setValue(4);
    W<QPushButton>("StartRecordingGomb")->click();
    EXPECT_EQ(Form->RecordProgressState(), rsWaitForStartTimeDate);
    gl200test::ShotOf(Form.get(), QStringLiteral("recording_waiting"));
    W<QPushButton>("StopRecordingGomb")->click();
    Form->hide();
}
