// The record viewer on files from the recording writer: opening, the player, the show
// actions and their sub-windows, its settings, closing and minimising; and the main
// window's Tools entry that reaches it.

#include "RecordFileFixtures.h"

#include "../GL200Shots.h"
#include "GL200Frames.h"
#include "GL200RecordingViewerForm.h"
#include "GL200RecordingWindows.h"
#include "Chart.h"
#include "ChartSeries.h"
#include "HARTOstGL200.h"
#include "IniFile.h"
#include "MySpinEdit.h"
#include "VMTContainer.h"
#include "MyVMTListView.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ProgramSettingsFile.h"
#include "RecordingViewerForms.h"
#include "RecordingViewerSubWindows.h"
#include "ScriptedDialogService.h"
#include "TestUtil.h"


#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

using namespace recordingtest;

namespace {

// Loads recordings written into a temporary directory into the viewer, drives it through its
// actions and checks the list, the player, the sub-windows and the message boxes. Open writes and
// loads a recording in one go and creates the viewer on first use; tests that need an edited or
// refused file write it themselves and call OpenAndLoadFile. Message boxes are answered from a
// script, so an expected box has to be scripted before the step that raises it. The settings file
// name and the loading window's minimum time live outside the fixture, so the constructor sets
// them and the destructor sets them again for whatever runs next.
struct GL200RecordingViewerTest : ::testing::Test
{
    // Stays ahead of Path and Ini, whose initialisers call it: members are initialised in the
    // order they are declared.
    QTemporaryDir Dir;
    QString Path = Dir.filePath(QStringLiteral("rec.dat"));
    QString Ini = Dir.filePath(QStringLiteral("verimo.ini"));
    TScriptedDialogService Dialogs; // installed while it lives
    // Created by Create or by the test itself, so that a test can prepare the settings file first.
    std::unique_ptr<TGL200RecordingViewerForm> Viewer;

    // Runs before any viewer exists, so that the settings the viewer reads at creation come from
    // the temporary file.
    GL200RecordingViewerTest()
    {
        SetSettingsFileNameWithPath(Ini);
        TRecordingVStartLoadingForm::SetMinimumShowTime(0);
    }
    // The viewer goes first because it writes its settings when destroyed; they must still land in
    // Ini, and the dialog script and the directory must still exist at that moment.
    ~GL200RecordingViewerTest() override
    {
        Viewer.reset();
        SetSettingsFileNameWithPath(QString());
        TRecordingVStartLoadingForm::SetMinimumShowTime(1000);
    }

    // Unchecks the automatic info box after construction, which overrides what the settings file
    // said. A test of the stored value has to build the viewer itself.
    void Create()
    {
        Viewer = std::make_unique<TGL200RecordingViewerForm>();
        Viewer->InfoShowAutoCheckBox->setChecked(false);
        Viewer->show();
    }

    // A recording of aCount samples whose levels are 1.0, 1.5, 2.0 ..., opened in the viewer.
    void Open(const TFixtureRecording &aRec)
    {
        // The ASSERT macros return from the function they stand in, which is why this helper
        // returns void.
        ASSERT_TRUE(WriteFixtureRecording(Path, aRec));
        // A viewer that is already there is kept, so a test can set it up through Create before it
        // opens a file.
        if (!Viewer)
            Create();
        // The load is complete when this call returns; the checks below read its result without
        // waiting.
        Viewer->OpenAndLoadFile(Path);
        ASSERT_EQ(Viewer->LoadedFileType(), ft_RecordFile);
        ASSERT_EQ(Viewer->Records().GetCount(), int(aRec.Samples.size()));
    }

    // Gives false when the player is still running at the end of the wait. Set a high speed first:
    // at speed 20 the interval is 10, at speed 1 it is 10000.
    bool PlayUntilStopped()
    {
        return testutil::waitFor([this] { return Viewer->PlayState() == PMS_PlayStop; });
    }
};

} // namespace

TEST_F(GL200RecordingViewerTest, TheSpeedSetsThePlayersInterval)
{
    Create();
    EXPECT_EQ(Viewer->windowTitle(), QStringLiteral("Record File Viewer - V2.0.4"));
    // The temporary directory holds no settings file yet, so 7 is the speed the viewer takes when
    // none is stored.
    EXPECT_EQ(Viewer->PlayBackSpeed(), 7);
    // A higher speed means a shorter interval. The last two cases lie just outside the range 1 to
    // 20, and both end at the interval of speed 20; 0 does not fall back to the slowest step.
    const struct
    {
        int Speed, Interval;
    } cases[] = {{1, 10000}, {7, 1000}, {20, 10}, {0, 10}, {21, 10}};
    for (const auto &c : cases) {
        Viewer->SetPlayBackSpeed(c.Speed);
        EXPECT_EQ(Viewer->PlayBackSpeedInterval(), c.Interval) << c.Speed;
    }
    // The last case passed 21, yet the edit shows 20: a speed above the range is held at the upper
    // limit.
    EXPECT_EQ(Viewer->PlaySpeedSpinEdit->value(), 20);
}

TEST_F(GL200RecordingViewerTest, OpeningListsTheSamplesAndMarksTheConfigurationRows)
{
    TFixtureRecording rec = FixtureRecording(4);
    // Gives the third sample a configuration block of its own; the first one has one without being
    // asked.
    rec.Samples[2].Config = true;
    Open(rec);
    EXPECT_EQ(Viewer->PageControl->currentWidget(), Viewer->RecordPage);
    const QAbstractItemModel *m = Viewer->RecordDataListView->model();
    ASSERT_EQ(m->rowCount(), 4);
    // Column 0 holds the record's index counted from 0, column 2 whether the record carries a
    // configuration. Rows 0 and 2 therefore read "true", rows 1 and 3 "false".
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m->index(i, 0).data().toString(), QString::number(i));
        EXPECT_EQ(m->index(i, 2).data().toString(), (i == 0 || i == 2) ? QStringLiteral("true") : QStringLiteral("false"));
    }
    EXPECT_EQ(Viewer->SelectedRow(), 0);
    EXPECT_EQ(Viewer->FilePathEdit->text(), Path);
    EXPECT_TRUE(Viewer->MoreInfoButton->isEnabled());
    // This recording was built without the second argument of FixtureRecording; the sub-window
    // test passes true there and can open the oscilloscope.
    EXPECT_FALSE(Viewer->Action_ShowOscilloscope->isEnabled());
}

TEST_F(GL200RecordingViewerTest, RefusedFilesLeaveTheViewerEmpty)
{
    // A good file is loaded first, so that the empty list below is the result of the refusal and
    // not just the state of a new viewer.
    Open(FixtureRecording(3));
    // Truncated: the viewer says so.
    QByteArray bytes = FileBytes(Path);
    // Keeps the first half of the bytes, so the markup breaks off before its closing tags.
    WriteBytes(Path, bytes.left(bytes.size() / 2));
    Dialogs.ExpectMessageDlg(
        mrOk, QStringLiteral("The file is cut short: it ends before its data does!\r\nPlease select a different file!"));
    Viewer->ClearAndInitAll();
    Viewer->OpenAndLoadFile(Path);
    EXPECT_EQ(Viewer->Records().GetCount(), 0);
    EXPECT_EQ(Viewer->PageControl->currentWidget(), Viewer->EmptyPage);
    // A checksum that does not match.
    ASSERT_TRUE(WriteFixtureRecording(Path, FixtureRecording(3)));
    // The final false leaves the stored checksum as it was, so it no longer fits the edited
    // comment. The calls that omit this argument produce files that pass the check.
    ChangeRecordFile(Path, [](pugi::xml_document &d) { HeaderNode(d, "RecordingInfo/Comments").text().set("edited"); }, false);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Recording data load error!\r\nFiles CRC checksum error!"));
    Viewer->OpenAndLoadFile(Path);
    EXPECT_EQ(Viewer->Records().GetCount(), 0);
    EXPECT_EQ(Viewer->RecordDataListView->model()->rowCount(), 0);
    EXPECT_EQ(Viewer->PageControl->currentWidget(), Viewer->EmptyPage);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(GL200RecordingViewerTest, AnUnclosedRecordingAsksAndLoadsUnverifiedOnYes)
{
    TFixtureRecording rec = FixtureRecording(3);
    // Writes the file as a recording that was never closed, without a checksum. The viewer treats
    // this differently from a wrong checksum: it asks instead of refusing.
    rec.Checksum = false;
    ASSERT_TRUE(WriteFixtureRecording(Path, rec));
    Create();
    // Answering No must leave the viewer as empty as a refused file does.
    Dialogs.ExpectMessageDlg(mrNo, QStringLiteral("The recording in this file was not closed (no checksum).\r\nLoad it anyway?"));
    Viewer->OpenAndLoadFile(Path);
    EXPECT_EQ(Viewer->Records().GetCount(), 0);
    EXPECT_EQ(Viewer->PageControl->currentWidget(), Viewer->EmptyPage);
    // A part of the message is enough for the script to match; the full wording was checked with
    // the first answer.
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("not closed"));
    Viewer->OpenAndLoadFile(Path);
    EXPECT_EQ(Viewer->Records().GetCount(), 3);
    EXPECT_TRUE(Viewer->LoadedUnverified());
    EXPECT_TRUE(Viewer->FileTypeLabel->text().contains(QStringLiteral("unverified")));
    // The info form is filled by direct calls, so the label can be read without showing the form.
    Viewer->MoreInfoForm()->SetUzemModeType(UMode_RecordFile);
    Viewer->MoreInfoForm()->FillPage();
    EXPECT_EQ(Viewer->MoreInfoForm()->ChecksumLabel->text(), QStringLiteral("unverified"));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(GL200RecordingViewerTest, PlayForwardFromTheLastRowStartsAtTheFirstAndShowsRecordOneFirst)
{
    Open(FixtureRecording(4));
    // Starts on the last row, from which a forward play has no next row to go to.
    Viewer->SelectRecord(3);
    Viewer->SetPlayBackSpeed(20);
    Viewer->Action_PlayForward->trigger();
    EXPECT_EQ(Viewer->PlayState(), PMS_PlayForward);
    // Already 0 right after the trigger: the return to the start happens when play begins, not at
    // the first step.
    EXPECT_EQ(Viewer->PlayIndex(), 0);
    EXPECT_FALSE(Viewer->Action_OpenAndLoadFile->isEnabled());
    EXPECT_FALSE(Viewer->RecordDataListView->isEnabled());
    std::vector<int> shown;
    // Connected after play has started, so a selection made during the start is not in the list.
    // What remains are the steps from index 0, namely 1, 2 and 3.
    QObject::connect(Viewer->RecordDataListView->selectionModel(), &QItemSelectionModel::currentRowChanged,
                     [&shown](const QModelIndex &i) { shown.push_back(i.row()); });
    // Scripted before the wait, because the player raises the box while the wait is running.
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Reached the end of the list!\r\nPlayback of the record data is ended."));
    ASSERT_TRUE(PlayUntilStopped());
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(Viewer->Action_OpenAndLoadFile->isEnabled());
    EXPECT_TRUE(Viewer->Action_Stop->isChecked());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(GL200RecordingViewerTest, PlayingBackwardPastTheFirstRowRepeatsOrStops)
{
    Open(FixtureRecording(3));
    Viewer->SetPlayBackSpeed(20);
    // With "Repeat on" the play goes on at the last row.
    Viewer->Action_RepeatOn->setChecked(true);
    // From row 1 the play goes to row 0 and then wraps to row 2, the last of three. Going
    // backward, row 2 can only be reached by wrapping, so waiting for it proves the repeat.
    Viewer->SelectRecord(1);
    Viewer->Action_PlayBackward->trigger();
    ASSERT_EQ(Viewer->PlayState(), PMS_PlayBackward);
    ASSERT_TRUE(testutil::waitFor([this] { return Viewer->SelectedRow() == 2; }));
    // With repeat on the play does not end by itself, so the test has to stop it before the second
    // half.
    Viewer->Action_Stop->trigger();
    EXPECT_EQ(Viewer->PlayState(), PMS_PlayStop);
    // Without it the play ends with the message.
    Viewer->Action_RepeatOn->setChecked(false);
    Viewer->SelectRecord(1);
    // The same start on row 1 now gives one step to row 0 and then the message, and the selection
    // stays on row 0.
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("We top the list!\r\nPlayback of the record data is ended."));
    Viewer->Action_PlayBackward->trigger();
    ASSERT_TRUE(PlayUntilStopped());
    EXPECT_EQ(Viewer->SelectedRow(), 0);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(GL200RecordingViewerTest, SteppingMovesOneRowAndStopsAtTheEnds)
{
    Open(FixtureRecording(3));
    Viewer->Action_StepForward->trigger();
    EXPECT_EQ(Viewer->SelectedRow(), 1);
    Viewer->Action_StepForward->trigger();
    // One step too many on purpose: the selection goes 0, 1, 2 and stays at 2, so the step back
    // below lands on 1.
    Viewer->Action_StepForward->trigger();
    EXPECT_EQ(Viewer->SelectedRow(), 2);
    Viewer->Action_StepBackward->trigger();
    EXPECT_EQ(Viewer->SelectedRow(), 1);
    EXPECT_EQ(Viewer->PlayState(), PMS_PlayStop);
    EXPECT_TRUE(Viewer->Action_PlayForward->isEnabled());
    // Nothing was scripted for the step beyond the last row, whereas play needs its end message
    // there.
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(GL200RecordingViewerTest, SelectingARowRefreshesTheVisibleSubWindows)
{
    // The second argument is needed here because the oscilloscope window is opened along with the
    // others.
    TFixtureRecording rec = FixtureRecording(3, true);
    rec.Samples[2].LevelStatus = 0x06; // tank empty, level lost
    Open(rec);
    // All six windows are opened before a row is selected, so the checks below see a refresh and
    // not the first filling.
    for (QAction *a : {Viewer->Action_ShowMeasValues, Viewer->Action_ShowStatus, Viewer->Action_ShowMarkers,
                       Viewer->Action_ShowOscilloscope, Viewer->Action_ShowVMT, Viewer->Action_ShowParameters})
        a->trigger();
    ASSERT_TRUE(Viewer->IsMeasWindowVisible());
    ASSERT_TRUE(Viewer->IsStatusWindowVisible());
    ASSERT_TRUE(Viewer->IsMarkesWindowVisible());
    ASSERT_TRUE(Viewer->IsOscilloWindowVisible());
    ASSERT_TRUE(Viewer->IsVMTWindowVisible());
    ASSERT_TRUE(Viewer->IsParameterSettingsWindowVisible());
    Viewer->SelectRecord(1);
    // The fixture's levels rise by 0.5 from 1.0, so record 1 shows 1.500 and record 2 shows 2.000.
    EXPECT_TRUE(Viewer->MeasForm()->PrimaryValueStaticText->text().startsWith(QStringLiteral("1.500")));
    EXPECT_EQ(Viewer->MeasForm()->LastUpdateValueLabel->text(), QStringLiteral("10:01:00"));
    Viewer->SelectRecord(2);
    EXPECT_TRUE(Viewer->MeasForm()->PrimaryValueStaticText->text().startsWith(QStringLiteral("2.000")));
    // 0x06 sets two status bits, and the text names both, separated by a comma.
    EXPECT_EQ(Viewer->MeasForm()->StatusStaticText->text(), QStringLiteral("Level Lost, Tank Empty"));
    EXPECT_EQ(Viewer->MeasForm()->PrimaryValueColor(), clYellow);
    // The file names maker, type, serial number (the device id) and tag.
    EXPECT_EQ(Viewer->MeasForm()->windowTitle(), QStringLiteral("Record Viewer - [45.EC.123456] TANK-4"));
    // Record 2 has no configuration of its own, so the window still shows that of record 0. The
    // comparison is of pointers: the list view refers to the record's own items, which must stay
    // alive while it does.
    EXPECT_EQ(Viewer->VMTForm()->ListView()->VMTHolder(), Viewer->Records().GetItem(0)->ConfigData()->VMTItems());
    gl200test::ShotOf(Viewer.get(), QStringLiteral("record_viewer"));
    for (QWidget *w : std::initializer_list<QWidget *>{Viewer->MeasForm(), Viewer->StatusForm(), Viewer->MarkersForm(),
                                                       Viewer->OscilloscopeForm(), Viewer->VMTForm(), Viewer->ProgForm()})
        gl200test::ShotOf(w, QStringLiteral("record_viewer_") + QString::fromLatin1(w->metaObject()->className()));
    // A sub-window closed by the user unchecks its action.
    Viewer->MeasForm()->close();
    EXPECT_FALSE(Viewer->Action_ShowMeasValues->isChecked());
}

// The recorded GL200 (maker 69, type 236, serial number 1193046 = device id 0x123456)
// set to millimetres (P00 = 0 metric, P01 = 2 mm): the sub-windows name that device and
// that unit.
TEST_F(GL200RecordingViewerTest, TheSubWindowsNameTheRecordedDeviceAndItsLengthUnit)
{
    ASSERT_TRUE(WriteFixtureRecording(Path, FixtureRecording(2)));
    ASSERT_TRUE(ChangeRecordFile(Path, [](pugi::xml_document &doc) {
        pugi::xml_node params = doc.select_node("//Parameters").node();
        // The block states how many items it holds, so the count has to cover the two appended
        // below.
        params.attribute("Record_Number").set_value(4);
        for (const auto &[id, value] : {std::pair{0, 0}, std::pair{1, 2}}) {
            pugi::xml_node item = params.append_child("Item");
            item.append_attribute("ID") = id;
            item.append_attribute("Type") = 1;
            item.append_attribute("Value") = value;
        }
    }));
    // Open is not used here: it would write the fixture's file over the edited one.
    Create();
    Viewer->OpenAndLoadFile(Path);
    ASSERT_EQ(Viewer->Records().GetCount(), 2);
    EXPECT_EQ(Viewer->Reader().DeviceIdentData().GetSerialNumber(), QStringLiteral("1193046"));
    EXPECT_EQ(Viewer->Reader().DeviceIdentData().FactoryID(), 69);
    EXPECT_EQ(Viewer->Reader().DeviceIdentData().FactoryName(), QStringLiteral("Ostrand"));
    Viewer->Action_ShowMeasValues->trigger();
    Viewer->Action_ShowParameters->trigger();
    Viewer->SelectRecord(0);
    // The title gives the numbers in hexadecimal: maker 69 is 45 and type 236 is EC.
    EXPECT_EQ(Viewer->MeasForm()->windowTitle(), QStringLiteral("Record Viewer - [45.EC.123456] TANK-4"));
    TRecordingVOstGL200PrgWForm *form = Viewer->ProgForm();
    ASSERT_NE(form, nullptr);
    EXPECT_FLOAT_EQ(form->MeasureConfigFrm()->GetTankHeight(), 1000.0f);
    const QList<QLabel *> units = form->MeasureConfigFrm()->findChildren<QLabel *>(QStringLiteral("UnitLabel"));
    // Without this check an empty list would let the loop below pass with nothing compared.
    ASSERT_FALSE(units.isEmpty());
    for (QLabel *unit : units)
        EXPECT_EQ(unit->text(), QStringLiteral("mm"));
}

TEST_F(GL200RecordingViewerTest, TheParameterWindowKeepsTheLastConfigurationForARecordWithoutOne)
{
    TFixtureRecording rec = FixtureRecording(4);
    rec.Samples[2].Config = true;
    Open(rec);
    Viewer->Action_ShowParameters->trigger();
    ASSERT_TRUE(Viewer->IsParameterSettingsWindowVisible());
    TRecordingVOstGL200PrgWForm *form = Viewer->ProgForm();
    // Compares pointers: the window works on the record's own parameter holder, so it is clear
    // which record it shows.
    EXPECT_EQ(form->RecordParameters(), Viewer->Records().GetItem(0)->ConfigData()->ParameterItems());
    // The fixture's tank height (P05) is the sample's level × 1000.
    EXPECT_FLOAT_EQ(form->MeasureConfigFrm()->GetTankHeight(), 1000.0f);
    // Sample 2 has level 2.0, hence the tank height of 2000 below.
    Viewer->SelectRecord(2);
    TParameterHolder *second = Viewer->Records().GetItem(2)->ConfigData()->ParameterItems();
    EXPECT_EQ(Viewer->ShownParameters(), second);
    EXPECT_EQ(form->RecordParameters(), second);
    EXPECT_FLOAT_EQ(form->MeasureConfigFrm()->GetTankHeight(), 2000.0f);
    // Record 3 carries no configuration, so the holder of record 2 stays in use and the height
    // remains 2000.
    Viewer->SelectRecord(3);
    EXPECT_EQ(Viewer->ShownParameters(), second);
    EXPECT_EQ(form->RecordParameters(), second);
    EXPECT_FLOAT_EQ(form->MeasureConfigFrm()->GetTankHeight(), 2000.0f);
    EXPECT_EQ(Viewer->ProgForm(), form); // the same window, refreshed
}

TEST_F(GL200RecordingViewerTest, TheOfflineProgrammingWindowShowsARecordAndSendsNothing)
{
    Open(FixtureRecording(2));
    Viewer->Action_ShowParameters->trigger();
    TRecordingVOstGL200PrgWForm *form = Viewer->ProgForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Record Viewer - Device Settings..."));
    EXPECT_FALSE(form->isModal());
    // The file's device in the engine, its values on the pages.
    EXPECT_EQ(form->Engine(), Viewer->HartEngine());
    EXPECT_EQ(Viewer->HartEngine()->DeviceIdentData()->Tag(), QStringLiteral("TANK-4"));
    EXPECT_EQ(form->TagEdit()->text(), QStringLiteral("TANK-4"));
    EXPECT_FLOAT_EQ(form->MeasureOptimalizeFrm()->GetThresholdAmplitude(), 3.0f); // P09
    // Offline: no network, nothing read at show, no Send, no download, no level change.
    EXPECT_TRUE(form->OffLineModeAktiv());
    EXPECT_EQ(form->Network(), nullptr);
    EXPECT_EQ(form->DownloadSettingATFormShow(), 0);
    EXPECT_TRUE(form->SendGomb()->isHidden());
    EXPECT_FALSE(form->DownloadDeviceSettingsButtonOn());
    EXPECT_FALSE(form->EnabledUserSecurityLevelChange());
    EXPECT_FALSE(form->RootElemTabSheetOn());
    // An empty batch list means that showing the window queued no command for a device.
    EXPECT_TRUE(Viewer->HartEngine()->IsBatchListEmpty());
    gl200test::ShotOf(form, QStringLiteral("record_viewer_parameters"));

    // An edit stays in the window: the record keeps the file's value, nothing counts as
    // changed, the upload answers false, and closing asks nothing.
    form->MeasureConfigFrm()->TankHeight_SpinEdit()->SetValue(2500);
    // The window keeps two holders: ParameterHolder takes the edit, 2500, while RecordParameters
    // still has the file's 1000. PID 5 is the tank height.
    EXPECT_FLOAT_EQ(form->ParameterHolder()->Parameters()->GetItemByPID(5)->Value(), 2500.0f);
    EXPECT_FLOAT_EQ(form->RecordParameters()->Parameters()->GetItemByPID(5)->Value(), 1000.0f);
    EXPECT_FALSE(form->IsAnyDevSettingsGroupChanged());
    EXPECT_FALSE(form->PrepareUploadChangedSettingsBatch());
    EXPECT_TRUE(Viewer->HartEngine()->IsBatchListEmpty());
    // Closing hides the window without destroying it; the same pointer is used again below.
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(Viewer->Action_ShowParameters->isChecked());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());

    // Shown again, it holds the record's value once more.
    Viewer->Action_ShowParameters->trigger();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FLOAT_EQ(form->MeasureConfigFrm()->GetTankHeight(), 1000.0f);
}

TEST_F(GL200RecordingViewerTest, TheMarkersWindowPutsDateTimeZeroAtNowAndMarksTheSelectedRecord)
{
    Open(FixtureRecording(3));
    Viewer->Action_ShowMarkers->trigger();
    ASSERT_TRUE(Viewer->IsMarkesWindowVisible());
    TRecordingVOstGL200MarkersForm *m = Viewer->MarkersForm();
    // Without its clear and save actions, in the menu and among the buttons.
    EXPECT_FALSE(m->Action_SaveToFile->isVisible());
    EXPECT_FALSE(m->Action_ClearDiagram->isVisible());
    // A button is matched to its action through defaultAction. isVisibleTo asks whether the button
    // would show inside the window, whatever the state of the window itself.
    for (QToolButton *b : m->findChildren<QToolButton *>())
        if (b->defaultAction() == m->Action_SaveToFile || b->defaultAction() == m->Action_ClearDiagram) {
            EXPECT_FALSE(b->isVisibleTo(m)) << b->text().toStdString();
        }
    // The bracket is a second wider on each side than the call, which leaves room for rounding in
    // the conversion to TDateTime.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The 0 passed as the time stands for the present moment, although the values come from an old
    // record.
    m->AddNewStatusAndErrorsFields(Viewer->Records().GetItem(0)->Data()->MarkersValues(), 0);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    // The newest marker point (the records' own lie in 2026).
    double x = 0;
    // The selection series is skipped because it marks the chosen record and holds no marker
    // values; an empty series has no largest x to offer.
    for (int i = 0; i < m->MarkersChart()->SeriesCount(); ++i)
        if (const TChartSeries *s = m->MarkersChart()->Series(i); s != m->SelectSeries() && s->Count() > 0)
            x = std::max(x, s->MaxXValue());
    EXPECT_GE(x, QDateTimeToDateTime(before));
    EXPECT_LE(x, QDateTimeToDateTime(after));
    Viewer->SelectRecord(1);
    const TDateTime t = Viewer->Records().GetItem(1)->RecordingDateTime();
    // The mark spans one second before to one second after the record. TDateTime counts days, so a
    // second is 1/86400, and the tolerance of 1e-9 days is about 0.09 milliseconds.
    ASSERT_EQ(m->SelectSeries()->Count(), 2);
    EXPECT_NEAR(m->SelectSeries()->XValue(0), t - 1.0 / 86400, 1e-9);
    EXPECT_NEAR(m->SelectSeries()->XValue(1), t + 1.0 / 86400, 1e-9);
}

TEST_F(GL200RecordingViewerTest, SettingsAreReadAtCreationAndWrittenAtDestruction)
{
    {
        // The inner block ends this object before the viewer is created, so only the file carries
        // the values over.
        TIniFile ini(Ini);
        ini.WriteInteger(QStringLiteral("RecordFileViewer"), QStringLiteral("PlayBackSpeed"), 12);
        ini.WriteBool(QStringLiteral("RecordFileViewer"), QStringLiteral("PlayBackRepeatOn"), true);
        ini.WriteBool(QStringLiteral("RecordFileViewer"), QStringLiteral("MoreInfoShowAuto"), false);
        // A key from another section, to show that the viewer's writing leaves the rest of the
        // file alone.
        ini.WriteString(QStringLiteral("Other"), QStringLiteral("Key"), QStringLiteral("kept"));
        ASSERT_TRUE(ini.UpdateFile());
    }
    // Built directly, since Create would uncheck the info box and hide the value read from the
    // file.
    Viewer = std::make_unique<TGL200RecordingViewerForm>();
    EXPECT_EQ(Viewer->PlayBackSpeed(), 12);
    EXPECT_EQ(Viewer->PlayBackSpeedInterval(), 500);
    EXPECT_TRUE(Viewer->Action_RepeatOn->isChecked());
    EXPECT_FALSE(Viewer->InfoShowAutoCheckBox->isChecked());
    // Every setting is changed from what was read, so a file that was not written again would fail
    // below.
    Viewer->SetPlayBackSpeed(3);
    Viewer->Action_RepeatOn->setChecked(false);
    Viewer->InfoShowAutoCheckBox->setChecked(true);
    // Destroying the viewer is what writes the settings, so this has to come before the file is
    // read back.
    Viewer.reset();
    const TIniFile ini(Ini);
    // The defaults given here and below differ from the expected values, so a missing key cannot
    // pass for a written one.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("RecordFileViewer"), QStringLiteral("PlayBackSpeed"), 0), 3);
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("RecordFileViewer"), QStringLiteral("PlayBackRepeatOn"), true));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("RecordFileViewer"), QStringLiteral("MoreInfoShowAuto"), false));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("RecordFileViewer"), QStringLiteral("DisabledLVPlaybackOn")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("Key"), QString()), QStringLiteral("kept"));
}

TEST_F(GL200RecordingViewerTest, ClosingWhilePlayingAsksFirst)
{
    Open(FixtureRecording(3));
    // The slowest speed, with an interval of 10000, keeps the three-row play from reaching its end
    // while the two close attempts are made.
    Viewer->SetPlayBackSpeed(1);
    Viewer->Action_PlayForward->trigger();
    ASSERT_EQ(Viewer->PlayState(), PMS_PlayForward);
    Dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("Are you sure that you close the window?\r\nPlay the recording is in progress!"));
    // Cancel makes close return false, and the play goes on undisturbed.
    EXPECT_FALSE(Viewer->close());
    EXPECT_EQ(Viewer->PlayState(), PMS_PlayForward);
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure that you close the window?"));
    // With this set, an accepted close also empties the records, which the count of 0 below
    // confirms.
    Viewer->SetClearAndInitAtClose(true);
    EXPECT_TRUE(Viewer->close());
    EXPECT_EQ(Viewer->PlayState(), PMS_PlayStop);
    EXPECT_EQ(Viewer->Records().GetCount(), 0);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(GL200RecordingViewerTest, MinimisingTheViewerMinimisesAndRestoresItsSubWindows)
{
    Open(FixtureRecording(2));
    Viewer->Action_ShowMeasValues->trigger();
    Viewer->Action_ShowStatus->trigger();
    // The sub-windows follow at once; their state is read without any wait.
    Viewer->showMinimized();
    EXPECT_TRUE(Viewer->MeasForm()->isMinimized());
    EXPECT_TRUE(Viewer->StatusForm()->isMinimized());
    Viewer->showNormal();
    EXPECT_FALSE(Viewer->MeasForm()->isMinimized());
    EXPECT_FALSE(Viewer->StatusForm()->isMinimized());
}

// A refused record file says why in the box the user sees: damaged markup with the
// parser's reason, a header that counts blocks the file lacks with both counts.
TEST_F(GL200RecordingViewerTest, ARefusedFileSaysWhyInItsBox)
{
    Create();
    ASSERT_TRUE(WriteFixtureRecording(Path, FixtureRecording(3)));
    QByteArray bytes = FileBytes(Path);
    // Two bytes past the start of the first closing tag is its letter M. Flipping the lowest bit
    // turns 0x4D into 0x4C, an L, so the tag reads "</LeasureValues>" and no longer matches its
    // opening tag.
    const qsizetype at = bytes.indexOf("</MeasureValues>") + 2;
    bytes[at] = char(bytes[at] ^ 0x01);
    WriteBytes(Path, bytes);
    // The expected text ends before the byte number, so the test does not depend on the position
    // the parser reports.
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The file format is unknown!\r\nThe file is damaged: Start-end tags "
                                                  "mismatch (byte "));
    Viewer->OpenAndLoadFile(Path);
    EXPECT_EQ(Viewer->Records().GetCount(), 0);

    // Writes an undamaged file again, so that the count is its only fault.
    ASSERT_TRUE(WriteFixtureRecording(Path, FixtureRecording(3)));
    // The count becomes the largest signed 32-bit number against 3 blocks in the file. The
    // checksum is brought into line with the edit, so the refusal comes from the count and not
    // from the checksum.
    ASSERT_TRUE(ChangeRecordFile(Path, [](pugi::xml_document &d) {
        HeaderNode(d, "RecordingInfo/DataBlocksNumber").text().set("2147483647");
    }));
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Recording data load error!\r\nThe header counts more blocks than "
                                                  "the file holds!\r\nData blocks: 2147483647 in the header, 3 in the "
                                                  "file."));
    Viewer->OpenAndLoadFile(Path);
    EXPECT_EQ(Viewer->Records().GetCount(), 0);
    EXPECT_EQ(Viewer->PageControl->currentWidget(), Viewer->EmptyPage);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}
