// The WMZ4xx user calibration wizard on a network whose line answers from the
// in-process simulator: reading, calibration mode, the target check, the
// correction and the frames.

#include "DevHartOstWMZ4xx.h"
#include "HARTOstWMZ4xx.h"
#include "HARTNetworkTypes.h"
#include "HartNetworkTestUtil.h"
#include "HartSimPersonality.h"
#include "DeviceStatusBar.h"
#include "HARTOstTypes.h"
#include "IniFile.h"
#include "ProgramSettingsFile.h"
#include "HartSimWmz4xx.h"
#include "MyBaseComboBox.h"
#include "OstWMZ4xxSubCommandEngine.h"
#include "OstWMZ4xxUserCalWin.h"
#include "ScriptedDialogService.h"
#include "StabilizingWaitForms.h"
#include "MyTriangle.h"
#include "OstWMZ4xxCalibration.h"

#include "MySpinEdit.h"
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <vector>
#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

// The fields run: valid flag, polling address 0, device ID, manufacturer 151 and device type 31.
// SetUp copies the IDs from here into the simulator, so the controller and the simulated device
// agree on who is addressed. Change an ID here rather than in SetUp, or the two sides part.
const TDevice CalWmzKey{true, 0, 0x04D201, 151, 31, 1, 5};

// The members are destroyed in reverse order, so the wizard would go before the scripted dialogs
// and the network it uses even without TearDown. Keep Win declared last.
struct WMZ4xxUserCalWin : public ::testing::Test
{
    TNetFixture Fix{false};
    TScriptedDialogService Dialogs;
    TDev_HartOstWMZ4xx *Controller = nullptr;
    std::unique_ptr<TOstWMZ4xxUserCalWin> Win;

    void SetUp() override
    {
        // The personality comes first because the lines below overwrite parts of what it sets up
        // and reach into its state. If it fails, the assertion leaves SetUp at once, SimState() is
        // not dereferenced and googletest skips the test body.
        ASSERT_TRUE(ApplyHartSimPersonality(Fix.Sim, QStringLiteral("wmz4xx")));
        Fix.Sim.PollingAddress = 0;
        Fix.Sim.DeviceID = CalWmzKey.DevID;
        Fix.Sim.ManufacturerID = CalWmzKey.DevFactID;
        Fix.Sim.DeviceType = CalWmzKey.DevTypeID;
        SimState()->U = 1000.0f; // device value 1000000: 1000.000 uS
        // The correction is held in 1/1024 steps, so 1024 stands for a factor of 1.000. Tests that
        // expect nothing to be written compare against this starting value.
        SimState()->K1024 = 1024;
        Controller = Fix.Net.AddController<TDev_HartOstWMZ4xx>(CalWmzKey);
    }
    // The wizard goes while network, controller and dialogs still exist. After a failed SetUp the
    // pointer is null and the reset does nothing.
    void TearDown() override { Win.reset(); }
    THartSimWmz4xxState *SimState() { return Fix.Sim.State<THartSimWmz4xxState>(); }

    // Opens the wizard and waits for its first read.
    void Open()
    {
        // The argument is built before reset() deletes the old object. On a second Open() in one
        // test, the previous wizard therefore still exists while the new one is constructed.
        Win.reset(NewObject<TOstWMZ4xxUserCalWin>(&Fix.Net, Controller, nullptr));
        // A short settling time keeps the measurements brief. Tests that need another length
        // overwrite it after Open(), before they start measuring.
        Win->FBeallasiIdo = 5;
        Win->FRetryMessageSeconds = 1;
        Win->show();
        // A state other than 0 means that the first read has ended, and WaitIdle then lets the
        // remaining traffic finish. The fatal assertions need a function returning void, and they
        // leave this helper, not the calling test.
        ASSERT_TRUE(testutil::waitFor([&] { return Win->CalDevState() != 0; }, 5000));
        ASSERT_TRUE(Fix.WaitIdle());
    }
    // Asked afresh at each call, so it can be used inside a waitFor condition while the wizard
    // changes pages.
    QWidget *Page() const { return Win->CalibrationPageControl()->currentWidget(); }
    // Opens the wizard and walks it in calibration mode onto Step 2 with the target.
    void OpenOnStep2(double aTarget)
    {
        // Next leads from the info page to the attention page, and Yes there starts the switch to
        // calibration mode. That switch needs an exchange with the device, hence the wait for Step
        // 1. The move from Step 1 to Step 2 is immediate and is checked without waiting.
        Open();
        Win->NextGombClick();
        Win->YesGombClick();
        ASSERT_TRUE(testutil::waitFor([&] { return Page() == Win->CalStep1TabSheet; }, 5000));
        Win->CalStep1TargetVezetokepessegValueSP->SetValue(aTarget);
        Win->NextGombClick();
        ASSERT_EQ(Page(), Win->CalStep2TabSheet);
    }
    static void Shot(QWidget *aWindow, const char *aName)
    {
        // Pictures are written just when the environment variable names a folder. The result of
        // save() is ignored, so a missing folder does not fail a test.
        if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
            aWindow->grab().save(dir + QLatin1Char('/') + QLatin1String(aName));
    }
};

// Records what the network tells about polling.
struct TPollingWatch
{
    // The network is handed the address of this member and the callbacks capture this, so a watch
    // must stay where it was built and must not be copied or moved.
    THARTNetworkEventLinks Link;
    TBaseHARTNetwork &Net;
    // Counts the starts of polling, so a first measurement with three retries gives 4.
    int Starts = 0;
    // At each end: settled samples on target, seconds left, the wizard enabled, its countdown gone.
    struct TEnd
    {
        int SettledOnTarget;
        uint32_t TimeLeft;
        bool WizardEnabled;
        bool CountdownGone;
    };
    // One entry for each end of polling seen while the watch is registered, in order of time.
    std::vector<TEnd> Ends;
    // The wizard pointer comes in by reference and the callback keeps that reference. The caller
    // therefore needs a named pointer variable declared before the watch; the result of Win.get()
    // would not bind to it.
    TPollingWatch(TBaseHARTNetwork &aNet, TOstWMZ4xxUserCalWin *&aWin) : Net(aNet)
    {
        Link.FOnPollingStart = [this](QObject *, int32_t) { ++Starts; };
        Link.FOnPollingEnd = [this, &aWin](QObject *) {
            // The values are taken inside the callback because a retry or the next step can change
            // them before the test looks again. The later checks that the wizard is enabled and
            // the countdown gone also demand that this has happened by the time this link is
            // called.
            Ends.push_back({aWin->CalMeasFrame->BeallasRealyOkDBNum(), Net.PollingUserMaxTimeLeft(), aWin->isEnabled(),
                            aWin->StabilizingForm() == nullptr});
        };
        Net.RegisterLink(&Link);
    }
    // Unregistering comes before Link is destroyed, so the network keeps no pointer to a dead
    // object.
    ~TPollingWatch() { Net.UnRegisterLink(&Link); }
};

} // namespace

// The simulator holds a factor of 1.000 and no fault, so the first read must end in state 1, the
// state shown as calibrated, and open the way to Next without a message.
TEST_F(WMZ4xxUserCalWin, TheFirstReadFillsTheInfoPageAndTheNetworkWaitsLonger)
{
    Open();
    EXPECT_EQ(Page(), Win->CalibrationDataTabSheet);
    EXPECT_EQ(Win->windowTitle(), QStringLiteral("WMZ400 calibration..."));
    EXPECT_EQ(Win->TopPanelPageControlCaptionGHP()->text(), QStringLiteral("Calibration data & Info"));
    EXPECT_TRUE(Win->InfoLabel->text().contains(QStringLiteral("Identification number: %1").arg(CalWmzKey.DevID)));
    EXPECT_EQ(Win->CalDevState(), 1);
    EXPECT_EQ(Win->CalibrationStatusStatusLabel->text(), QStringLiteral("Ok - calibrated!"));
    // The same number must also have reached the storage behind the window, not just the label.
    EXPECT_EQ(Win->Storage()->DeviceIdentification()->IdentificationNumber(), CalWmzKey.DevID);
    EXPECT_TRUE(Win->NextGomb()->isEnabled());
    // Unexpected() collects dialogs that no test line had announced, so an empty list shows that
    // no unplanned message came up.
    EXPECT_TRUE(Dialogs.Unexpected().empty());
}

TEST_F(WMZ4xxUserCalWin, EveryPageShowsItsCaptionInTheHeader)
{
    Open();
    QTabWidget *pages = Win->CalibrationPageControl();
    // Fatal on purpose: the loop below indexes an array of eight file names by page number.
    ASSERT_EQ(pages->count(), 8);
    const char *const files[] = {"wmz4xx_cal_0_info.png",     "wmz4xx_cal_1_attention.png", "wmz4xx_cal_2_step1.png",
                                 "wmz4xx_cal_3_step2.png",    "wmz4xx_cal_4_step3.png",     "wmz4xx_cal_5_finished.png",
                                 "wmz4xx_cal_6_failed.png",   "wmz4xx_cal_7_saved.png"};
    Win->SaveCalDataAutomaticCheckBox->setChecked(false); // showing Step 3 saves nothing
    for (int i = 0; i < pages->count(); ++i) {
        Win->SetActivePage(pages->widget(i));
        // In a tab text a single ampersand marks a shortcut, so a visible one is written twice.
        // "Calibration data && Info" on the tab must read "Calibration data & Info" in the header.
        EXPECT_EQ(Win->TopPanelPageControlCaptionGHP()->text(),
                  pages->tabText(i).replace(QStringLiteral("&&"), QStringLiteral("&")));
        Shot(Win.get(), files[i]);
    }
    // The text is put in by hand so that the form can be shown without a failed calibration. It
    // has the same shape as the one the verify error test expects from the wizard.
    Win->VerifyForm()->VerifyMemo()->setPlainText(QStringLiteral("KCorrectionValue :-> Send: 1126; Read: 1100"));
    Win->VerifyForm()->show();
    EXPECT_EQ(Win->VerifyForm()->windowTitle(), QStringLiteral("Verify..."));
    Shot(Win->VerifyForm(), "wmz4xx_verify_form.png");
    Win->VerifyForm()->hide();
    EXPECT_TRUE(Dialogs.Unexpected().empty());
}

// Walks the entry into calibration mode, then the target's lower and upper limits, the two ways
// Enter can act, and last the closing question.
TEST_F(WMZ4xxUserCalWin, YesEntersCalibrationModeAndStepOneChecksTheTarget)
{
    Open();
    Win->NextGombClick();
    ASSERT_EQ(Page(), Win->DeviceCalibrationAttentionTabSheet);
    Win->YesGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Page() == Win->CalStep1TabSheet; }, 5000));
    // 1 is the value for calibration mode on; the refused entry test gets 2. The engine keeps its
    // own flag, which has to agree.
    EXPECT_EQ(Win->CalUzemMod(), 1);
    EXPECT_TRUE(Win->Engine()->SubCommandEngine()->IsCalibrationModeOn());
    // A target of 0 keeps Next off.
    Win->CalStep1TargetVezetokepessegValueSP->SetValue(0);
    EXPECT_FALSE(Win->NextGomb()->isEnabled());
    // The coefficient is set both in the box and in the storage, so that the limit check meets the
    // same value whichever of them it reads.
    Win->CalStep1TargetKCoefficientValueCB->SetCaptionValueInInteger(2);
    Win->Storage()->DeviceCalibrationData()->SetKCoefficient0(2);
    // The message names 200.000, yet 220 passes further down and 220.001 does not. The accepted
    // limit is thus 10 % above the value named, 200 x 1.1 = 220, and the two targets sit on either
    // side of it.
    Win->CalStep1TargetVezetokepessegValueSP->SetValue(220.001);
    // A dialog has to be announced before the action that raises it, since the answer is taken
    // from this script while the click is still running.
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The maximum possible value: 200.000"));
    Win->NextGombClick();
    EXPECT_EQ(Page(), Win->CalStep1TabSheet);
    Win->CalStep1TargetVezetokepessegValueSP->SetValue(220);
    // Enter without automatic stepping only moves the focus to Next.
    Win->AutoStepNextOnCheckBox->setChecked(false);
    QTest::keyClick(Win->CalStep1TargetVezetokepessegValueSP, Qt::Key_Return);
    EXPECT_EQ(Page(), Win->CalStep1TabSheet);
    EXPECT_EQ(Win->focusWidget(), Win->NextGomb());
    // With it, Enter in the target presses Next.
    Win->AutoStepNextOnCheckBox->setChecked(true);
    QTest::keyClick(Win->CalStep1TargetVezetokepessegValueSP, Qt::Key_Return);
    EXPECT_EQ(Page(), Win->CalStep2TabSheet);
    EXPECT_TRUE(Dialogs.Unexpected().empty());
    // Closing in calibration mode asks; Yes switches calibration mode off.
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure you want to quit?"));
    EXPECT_TRUE(Win->close());
    EXPECT_FALSE(Win->Engine()->SubCommandEngine()->IsCalibrationModeOn());
}

// Works on the frame and a storage of its own, with no wizard and no traffic. It shows that
// displaying data leaves the storage unmodified and that a choice in the box reaches it once
// editing is on.
TEST_F(WMZ4xxUserCalWin, TheCalibrationDataFrameShowsTheCorrectionAndWritesTheCodeOnlyWhenEditing)
{
    std::unique_ptr<TOstWMZ4xxSubCommandEngineDataHoldersStorage> s{
        NewObject<TOstWMZ4xxSubCommandEngineDataHoldersStorage>(nullptr)};
    s->DeviceCalibrationData()->SetKCoefficient0(1);
    // 1126 / 1024 = 1.0996, shown with three decimals as 1.100.
    s->DeviceCalibrationData()->SetKCoefficient0_1024Value(1126);
    // The range is held in thousandths, so 2000000 becomes 2000.000 uS.
    s->DeviceCalibrationData()->SetPVUpperRange20mAValue(2000000);
    TDevCalDataFrame frame;
    frame.SetDataHolderStorage(s.get());
    EXPECT_EQ(frame.DevCalDataKCorrectiontValueLabel()->text(), QStringLiteral("1.100"));
    EXPECT_EQ(frame.UpperRangeLabel()->text(), QStringLiteral("2000.000 uS"));
    EXPECT_FALSE(s->Modified());
    EXPECT_FALSE(frame.DevCalDataKCoefficientValueCB()->isEnabled());
    // Coefficient 1 sits at index 0 of the box. One step down selects index 1, which has to arrive
    // in the storage as coefficient 2.
    EXPECT_EQ(frame.DevCalDataKCoefficientValueCB()->currentIndex(), 0);
    frame.SetEditEnabled(true);
    // The key press takes the path of a user's choice, which is the case in which the frame may
    // write back.
    QTest::keyClick(frame.DevCalDataKCoefficientValueCB(), Qt::Key_Down); // the user picks "0.1"
    EXPECT_EQ(s->DeviceCalibrationData()->KCoefficient0(), 2);
}

// Samples come in thousandths of the target's unit. 1000000 is 1000 against a target of 1100, so
// it is 100 off and inside the allowed 110.
TEST_F(WMZ4xxUserCalWin, TheMeasurementFrameMarksSettlingAndDeviation)
{
    TWMZ4xxCalMeasFrame frame;
    frame.SetTarget(1100);
    frame.SetValueTargetMegengedettElterese(110);
    frame.SetTargetTartomany(100);
    // Ten samples fill the default window, whose size the next test reads as 10.
    for (int i = 0; i < 10; ++i)
        frame.AddSample(1000000, 1000000);
    EXPECT_TRUE(frame.IsBeallasReallyOk());
    EXPECT_GT(frame.BeallasRealyOkDBNum(), 0);
    EXPECT_TRUE(frame.NotKorValueLabel()->styleSheet().contains(QStringLiteral("lime")));
    // 800 is 300 away from 1100, well beyond 110. One such sample must clear the settled state and
    // set the count of good samples back to 0, without waiting for the window to empty.
    frame.AddSample(800000, 800000); // far off target
    EXPECT_FALSE(frame.IsBeallasReallyOk());
    EXPECT_EQ(frame.BeallasRealyOkDBNum(), 0);
    EXPECT_TRUE(frame.NotKorValueLabel()->styleSheet().contains(QStringLiteral("red")));
    // A negative reading is shown as a dash instead of a number.
    frame.AddSample(-5000, -5000);
    EXPECT_EQ(frame.NotKorValueLabel()->text(), QStringLiteral("-"));
}

TEST_F(WMZ4xxUserCalWin, TheMeasurementFrameShowsTrendMarksCurrentDeviceKAndItsPollingLed)
{
    TWMZ4xxCalMeasFrame frame;
    EXPECT_EQ(frame.GetSampleNum(), 10);
    // A window of four lets the four equal samples further down push out every earlier one.
    frame.SetSampleNum(4);
    EXPECT_EQ(frame.GetSampleNum(), 4);
    EXPECT_EQ(frame.SampleNum(), 4);
    frame.SetTarget(1100);
    frame.SetValueTargetMegengedettElterese(110);
    frame.SetTargetTartomany(100);
    // The second value is the first with the correction applied: 1000000 x 1126 / 1024 = 1099609.
    // The last two arguments feed the current and the device factor labels.
    frame.AddSample(1000000, 1099609, 12.5, 1126);
    EXPECT_EQ(frame.CurrentValueLabel()->text(), QStringLiteral("12.500 mA"));
    EXPECT_EQ(frame.DeviceKValueLabel()->text(), QStringLiteral("1.100"));
    frame.AddSample(1300000, 1430000, 12.5, 1126); // beyond the band above the average
    EXPECT_TRUE(frame.UpTriangle()->StateOn());
    EXPECT_FALSE(frame.DownTriangle()->StateOn());
    // A fall after the rise must swap the marks, so that the two triangles are not lit together.
    frame.AddSample(700000, 770000, 12.5, 1126);
    EXPECT_FALSE(frame.UpTriangle()->StateOn());
    EXPECT_TRUE(frame.DownTriangle()->StateOn());
    // These four samples replace the jumps to 1300000 and 700000 in the window. At 1005 against
    // 1100 they are 95 off, within 110, so the frame counts them as settled.
    for (int i = 0; i < 4; ++i)
        frame.AddSample(1005000, 1105000);
    EXPECT_TRUE(frame.SettledRectangle()->StateOn());
    EXPECT_GT(frame.BeallasOkDBNum(), 0);
    frame.PollingErrorOfDevice(); // a polling error of its device starts the count again
    EXPECT_EQ(frame.BeallasOkDBNum(), 0);
    EXPECT_EQ(frame.BeallasRealyOkDBNum(), 0);
    // Init clears what the counters' reset leaves standing: the settled mark and the text of the
    // current.
    frame.Init(false);
    EXPECT_FALSE(frame.SettledRectangle()->StateOn());
    EXPECT_EQ(frame.CurrentValueLabel()->text(), QStringLiteral("-"));

    // States 0 and 13 lie outside the coloured ones and must give an invalid QColor, meaning no
    // colour shown. The others check that several states share a colour.
    const struct
    {
        int32_t State;
        QColor Colour;
    } leds[] = {{1, Qt::yellow}, {2, Qt::darkGreen}, {3, Qt::green}, {12, Qt::green}, {5, Qt::red},
                {6, Qt::red},    {8, Qt::red},       {0, QColor()},  {13, QColor()}};
    for (const auto &led : leds) {
        frame.ShowPollingState(led.State);
        EXPECT_EQ(frame.PollingLedColourShown(), led.Colour) << led.State;
    }
}

// The whole successful path. The reading is 100 off a target of 1100, where 10 % allows 110, so
// the correction 1.1 x 1024 = 1126.4 is written as 1126. Saving is left automatic, which carries
// the wizard on to the completed page without Apply.
TEST_F(WMZ4xxUserCalWin, AReadingOf1000AgainstATargetOf1100WritesTheCorrectionProvesItAndSaves)
{
    Open();
    Win->NextGombClick();
    Win->YesGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Page() == Win->CalStep1TabSheet; }, 5000));
    Win->CalStep1TargetVezetokepessegValueSP->SetValue(1100);
    Win->NextGombClick();
    ASSERT_EQ(Page(), Win->CalStep2TabSheet);
    Win->CalStep2StartMeresGombClick();
    // The wait also ends on state 9, the failed end, so that a failure shows up at once instead of
    // after the full minute.
    ASSERT_TRUE(testutil::waitFor([&] { return Page() != Win->CalStep2TabSheet || Win->CalProgressState() == 9; },
                                  60000))
        << int(Win->CalProgressState());
    ASSERT_TRUE(testutil::waitFor([&] { return Page() == Win->EndCalCompletedTabSheet; }, 20000))
        << int(Win->CalProgressState()) << " " << Page()->objectName().toStdString();
    // 7 is reached once the data are saved. With automatic saving off the wizard rests at 6
    // instead.
    EXPECT_EQ(Win->CalProgressState(), 7);
    EXPECT_TRUE(Win->DeviceCalIsSuccessFul());
    EXPECT_EQ(SimState()->K1024, 1126);
    EXPECT_EQ(SimState()->UserID(), OstCalibrationUserCode);
    // The device's name field takes 16 characters, so the expected name goes through the same
    // conversion, cut and trim before it is compared.
    EXPECT_EQ(SimState()->UserName(), wmz4xxcal::WireSafeUserName(wmz4xxcal::LoginUserName()).left(16).trimmed());
    EXPECT_EQ(Win->CalibrationStatusStatusLabel->text(), QStringLiteral("Ok - calibrated!"));
    // A completed calibration leaves the mode by itself; nothing here closes the window.
    EXPECT_FALSE(Win->Engine()->SubCommandEngine()->IsCalibrationModeOn());
    EXPECT_TRUE(Dialogs.Unexpected().empty());
}

TEST_F(WMZ4xxUserCalWin, ARefusedEntryLeavesCalibrationModeOff)
{
    // The fault is set before the wizard opens, yet the first read does not meet it. It strikes
    // when Yes asks for calibration mode.
    SimState()->Faults[0].ErrorWord = true;
    Open();
    Win->NextGombClick();
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Entry is calibration mode of unsuccessful!"));
    Win->YesGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 5000));
    // 2 stands for a mode that was asked for and is off, unlike 1 for on. The wizard stays on the
    // attention page with No chosen, so there is no way on to Step 1.
    EXPECT_EQ(Win->CalUzemMod(), 2);
    EXPECT_EQ(Page(), Win->DeviceCalibrationAttentionTabSheet);
    EXPECT_TRUE(Win->NoGomb->isChecked());
    EXPECT_FALSE(Win->NextGomb()->isEnabled());
    EXPECT_EQ(Win->FormStatusBar()->PanelText(TDeviceStatusBar::SparePanel), QStringLiteral("CAL MODE OFF"));
    EXPECT_FALSE(Win->Engine()->SubCommandEngine()->IsCalibrationModeOn());
}

TEST_F(WMZ4xxUserCalWin, ADeviceHoldingAnotherCorrectionEndsInTheVerifyError)
{
    Open();
    // Without automatic saving the wizard stops on the save page, which gives the test a moment to
    // change the device between the write and the check.
    Win->SaveCalDataAutomaticCheckBox->setChecked(false);
    Win->NextGombClick();
    Win->YesGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Page() == Win->CalStep1TabSheet; }, 5000));
    Win->CalStep1TargetVezetokepessegValueSP->SetValue(1100);
    Win->NextGombClick();
    Win->CalStep2StartMeresGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Page() == Win->CalStepEndSaveCalDataTabSheet; }, 60000))
        << int(Win->CalProgressState());
    // The exchanges of the correction must be over first, or a late write could replace the value
    // set on the next line.
    ASSERT_TRUE(Fix.WaitIdle());
    SimState()->K1024 = 1100;
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Verify Error!"));
    // Apply compares what was sent with what the device now holds. The expected text shows 1100 as
    // read, so Apply must not write the correction again before that comparison.
    Win->ApplyGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 10000));
    EXPECT_EQ(Win->VerifyForm()->VerifyMemo()->toPlainText(),
              QStringLiteral("KCorrectionValue :-> Send: 1126; Read: 1100"));
    // A verify error leads back to the first page in state 8, and the calibration does not count
    // as successful.
    EXPECT_EQ(Page(), Win->CalibrationDataTabSheet);
    EXPECT_EQ(Win->CalProgressState(), 8);
    EXPECT_FALSE(Win->DeviceCalIsSuccessFul());
}

TEST_F(WMZ4xxUserCalWin, TheTwoSwitchesRoundTripThroughTheSettingsFile)
{
    QTemporaryDir dir;
    // The settings path is shared by the whole process, so it is kept here and put back at the
    // end. The fatal check on the file comes before the switch and cannot leave the path changed.
    const QString before = SettingsFileNameWithPath();
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    {
        // The inner block closes the file, so its contents are on disk before a window or the ini
        // reader opens it. The foreign section serves to show that saving keeps other entries.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Other]\nKeep=1\n");
    }
    SetSettingsFileNameWithPath(file);
    {
        auto w = std::unique_ptr<TOstWMZ4xxUserCalWin>(NewObject<TOstWMZ4xxUserCalWin>(&Fix.Net, Controller, nullptr));
        // Neither key is in the file yet, so this is the default.
        EXPECT_TRUE(w->AutoStepNextOnCheckBox->isChecked());
        w->AutoStepNextOnCheckBox->setChecked(false);
        // The second save box is changed here but the first one is checked in the new window
        // below, so both must stand for the same stored setting.
        w->SaveCalDataAutomaticCheckBox2->setChecked(false);
    }
    TIniFile ini(file);
    // The fallback is true, so a key that was not written fails the check instead of passing by
    // accident.
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("WMZ400_Cal_Settings"), QStringLiteral("AutoStepNextOn"), true));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("WMZ400_Cal_Settings"), QStringLiteral("AutoSaveCalData"), true));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("Keep"), QString()), QStringLiteral("1"));
    {
        auto w = std::unique_ptr<TOstWMZ4xxUserCalWin>(NewObject<TOstWMZ4xxUserCalWin>(&Fix.Net, Controller, nullptr));
        EXPECT_FALSE(w->AutoStepNextOnCheckBox->isChecked());
        EXPECT_FALSE(w->SaveCalDataAutomaticCheckBox->isChecked());
    }
    SetSettingsFileNameWithPath(before);
}

// Calls the wizard's own link handlers directly, so the order and kind of errors are exact and no
// polling runs.
TEST_F(WMZ4xxUserCalWin, OnlyTheSixthNoAnswerInARowStopsTheMeasurement)
{
    Open();
    THARTNetworkEventLinks *link = Win->HARTNetworkLink();
    // The silent device is told by the transport's fault, not by the error's text.
    const auto pollingError = [&](TComFault fault, const QString &text) {
        // The fault has to be set first, because the handler looks at the transport's last fault
        // when the error arrives.
        Fix.Net.SetLastTransportFault(fault);
        link->FOnPollingError(&Fix.Net, text, 0);
    };
    const QString noAnswer = QStringLiteral("No answer!");
    // Five in a row is the most that must pass without a message. The two different errors after
    // them would make seven if they were counted.
    for (int i = 0; i < 5; ++i)
        pollingError(comf_NoAnswer, noAnswer);
    pollingError(comf_None, QStringLiteral("CRC error!")); // another error does not count
    pollingError(comf_Link, noAnswer);                     // nor a link failure that reads alike
    // A message may be queued rather than shown at once. Running the event loop first makes the
    // empty list below meaningful.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Dialogs.Requests().empty());
    link->FOnNoMorePollingError(&Fix.Net, 0); // an answer starts the count again
    // Five more after the reset. Had the count gone on, it would have passed six here. The changed
    // text also shows that the wording plays no part.
    for (int i = 0; i < 5; ++i)
        pollingError(comf_NoAnswer, QStringLiteral("Gateway: no answer"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Dialogs.Requests().empty());
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error reading the measurement data!"));
    pollingError(comf_NoAnswer, noAnswer);
    EXPECT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 2000));
}

TEST_F(WMZ4xxUserCalWin, AnUnsteadyReadingIsRetriedThreeTimesThenWarned)
{
    // The noise is set before the wizard opens and stays on, so no retry can settle.
    SimState()->Noise = 400.0f;
    Open();
    Win->FBeallasiIdo = 2;
    Win->NextGombClick();
    Win->YesGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Page() == Win->CalStep1TabSheet; }, 5000));
    Win->CalStep1TargetVezetokepessegValueSP->SetValue(1100);
    Win->NextGombClick();
    TOstWMZ4xxUserCalWin *win = Win.get();
    // Registered before the measurement starts, so the first start is counted too.
    TPollingWatch watch(Fix.Net, win);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The measured value is not stable, try again!"));
    Win->CalStep2StartMeresGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 60000));
    EXPECT_EQ(watch.Starts, 4); // the first measurement and exactly three retries
    // The wizard stays in the measuring state 2 on Step 2, ready for another try, and not in the
    // failed state 9.
    EXPECT_EQ(Win->CalProgressState(), 2);
    EXPECT_EQ(SimState()->K1024, 1024); // nothing written
    EXPECT_TRUE(Dialogs.Unexpected().empty());
}

TEST_F(WMZ4xxUserCalWin, ASettledReadingOffTargetAsksAndNoEndsOnTheFailedPage)
{
    OpenOnStep2(1200); // 1000 uS measured: 200 off, 120 allowed
    Win->FBeallasiIdo = 2;
    // No ends the calibration on the failed page. The reading itself was steady, so this is the
    // deviation question and not the warning about an unstable value.
    Dialogs.ExpectMessageDlg(mrNo, QStringLiteral("Error, the deviation is greater than allowed!\r\nTry again?"));
    Win->CalStep2StartMeresGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Page() == Win->EndCalFailedTabSheet; }, 60000))
        << int(Win->CalProgressState());
    EXPECT_EQ(Win->CalProgressState(), 9);
    EXPECT_FALSE(Win->NextGomb()->isEnabled());
    EXPECT_FALSE(Win->BackGomb()->isEnabled());
    EXPECT_FALSE(Win->ApplyGomb()->isEnabled());
    EXPECT_EQ(SimState()->K1024, 1024);
    EXPECT_TRUE(Dialogs.Unexpected().empty());
}

TEST_F(WMZ4xxUserCalWin, TheMeasurementStopsEarlyOnlyAfterMoreThanThreeSettledSamplesOnTarget)
{
    OpenOnStep2(1100);
    Win->SaveCalDataAutomaticCheckBox->setChecked(false);
    // Far longer than the minute the test waits, so the measurement can finish in time just by
    // stopping early.
    Win->FBeallasiIdo = 600;
    TOstWMZ4xxUserCalWin *win = Win.get();
    TPollingWatch watch(Fix.Net, win);
    Win->CalStep2StartMeresGombClick();
    // While it runs the wizard waits under the countdown.
    ASSERT_TRUE(testutil::waitFor([&] { return Win->StabilizingForm() && Win->StabilizingForm()->isVisible(); }, 5000));
    EXPECT_EQ(Win->StabilizingForm()->windowTitle(), QStringLiteral("Stabilizing..."));
    EXPECT_FALSE(Win->isEnabled());
    EXPECT_FALSE(Win->AutoDampingCheckOnCheckBox->isEnabled());
    Shot(Win->StabilizingForm(), "wmz4xx_stabilizing_form.png");
    ASSERT_TRUE(testutil::waitFor([&] { return watch.Ends.size() == 1; }, 60000));
    EXPECT_EQ(watch.Starts, 1);
    // The stop needs more than three good samples, so the count at the end is at least 4.
    EXPECT_GT(watch.Ends[0].SettledOnTarget, 3);
    EXPECT_GT(watch.Ends[0].TimeLeft, 0u); // stopped before the settling time ran out
    EXPECT_TRUE(watch.Ends[0].WizardEnabled);
    EXPECT_TRUE(watch.Ends[0].CountdownGone);
    ASSERT_TRUE(testutil::waitFor([&] { return Page() == Win->CalStepEndSaveCalDataTabSheet; }, 60000));
    EXPECT_EQ(SimState()->K1024, 1126);
    ASSERT_TRUE(Fix.WaitIdle());

    // Without the early stop the measurement runs for the whole settling time.
    Win->AutoDampingStopOnCheckBox->setChecked(false);
    Win->FBeallasiIdo = 2;
    Win->BackGombClick();
    ASSERT_EQ(Page(), Win->CalStep2TabSheet);
    // Ends keeps the entries of the first run, so the new one is found at this index.
    const size_t before = watch.Ends.size();
    Win->CalStep2StartMeresGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return watch.Ends.size() > before; }, 60000));
    EXPECT_GT(watch.Ends[before].SettledOnTarget, 3);
    EXPECT_EQ(watch.Ends[before].TimeLeft, 0u);
    EXPECT_TRUE(Dialogs.Unexpected().empty());
}

TEST_F(WMZ4xxUserCalWin, TheSavingFrameWritesBackOnlyWhileEditingAndDatesOnlyThen)
{
    std::unique_ptr<TOstWMZ4xxSubCommandEngineDataHoldersStorage> s{
        NewObject<TOstWMZ4xxSubCommandEngineDataHoldersStorage>(nullptr)};
    // The tag is set before the frame gets the storage, so it shows that binding alone fills the
    // fields.
    s->DeviceIdentification()->SetTag(QStringLiteral("CT-401"));
    TWMZ4xxSavingCalDataFrame frame;
    frame.SetDataHolderStorage(s.get());
    EXPECT_EQ(frame.TagEdit()->text(), QStringLiteral("CT-401"));
    EXPECT_FALSE(frame.TagEdit()->isEnabled());
    EXPECT_EQ(s->DeviceIdentification()->Date(), 0.0); // display only: no date made up
    EXPECT_FALSE(s->Modified());

    frame.SetEditEnabled(true);
    EXPECT_TRUE(frame.TagEdit()->isEnabled());
    EXPECT_FALSE(frame.IdentNumberEdit()->isEnabled()); // only with the identification editable
    // The identification number needs both switches: editing on, and this one as well.
    frame.SetDevIDEditabled(true);
    EXPECT_TRUE(frame.IdentNumberEdit()->isEnabled());
    frame.TagEdit()->clear();
    // Typed keys count as the user's edit. Qt reports them separately from text set by the
    // program.
    QTest::keyClicks(frame.TagEdit(), QStringLiteral("CT-402"));
    EXPECT_EQ(s->DeviceIdentification()->Tag(), QStringLiteral("CT-402"));
    // With editing on, this refresh stamps a date into the storage, where the display-only frame
    // above left 0.
    frame.UpdateFieldsFromHolderStorage();
    EXPECT_GT(s->DeviceIdentification()->Date(), 0.0);
    EXPECT_FALSE(frame.DateEdit()->text().isEmpty());
}

TEST_F(WMZ4xxUserCalWin, ABadSubCommandCRCDuringMeasurementIsNoNoAnswerAndWritesNothing)
{
    Open();
    Win->FBeallasiIdo = 2;
    Win->NextGombClick();
    Win->YesGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Page() == Win->CalStep1TabSheet; }, 5000));
    Win->CalStep1TargetVezetokepessegValueSP->SetValue(1100);
    Win->NextGombClick();
    // Set after calibration mode has been entered, so the fault falls into the measurement alone.
    // Samples are missing then, which must end as an unsettled reading and not as a silent device.
    SimState()->Faults[34].BadCRC = true;
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The measured value is not stable, try again!"));
    Win->CalStep2StartMeresGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 60000));
    EXPECT_TRUE(Dialogs.Unexpected().empty()); // no "Error reading the measurement data!"
    EXPECT_EQ(SimState()->K1024, 1024);
    EXPECT_EQ(Win->CalProgressState(), 2);
}

TEST_F(WMZ4xxUserCalWin, AFailedFirstReadOrANotCalibratedDeviceClosesTheWizardWithItsMessage)
{
    const struct
    {
        const char *Case;
        bool BadRead;
        uint16_t StatusWord0;
        const char *Message;
    } cases[] = {
        {"read fails", true, 0, "The calibration data of the reading device fails!\r\nCheck the device and try again!"},
        {"not calibrated", false, 0x0002, "Memory read error!\r\nThe device can not be calibrated!"},
    };
    for (const auto &c : cases) {
        // Both faults are set on each pass, so the second case also clears the bad read of the
        // first.
        SimState()->Faults[8].BadCRC = c.BadRead;
        SimState()->StatusWord0 = c.StatusWord0;
        // Open() is not used because it expects a wizard that stays usable, while these close
        // themselves.
        Win.reset(NewObject<TOstWMZ4xxUserCalWin>(&Fix.Net, Controller, nullptr));
        Dialogs.ExpectMessageDlg(mrOk, QLatin1String(c.Message));
        // A failed read raises two messages, the wizard's and the batch's, and both must be
        // announced.
        if (c.BadRead)
            Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error: ")); // the batch's error box
        Win->show();
        ASSERT_TRUE(testutil::waitFor([&] { return !Win->isVisible(); }, 10000)) << c.Case;
        EXPECT_EQ(Win->result(), QDialog::Rejected) << c.Case;
        EXPECT_EQ(Dialogs.PendingCount(), 0u) << c.Case;
        ASSERT_TRUE(Fix.WaitIdle());
        Win.reset();
    }
}

// U = 0 would divide by zero. U = 1 with target 100 gives 100 x 1024 = 102400, more than the
// 16-bit limit of 65535. Nothing is written in either case, so the factor needs no reset between
// them.
TEST_F(WMZ4xxUserCalWin, ACorrectionThatCannotBeComputedOrSentIsRefusedAndNothingIsWritten)
{
    // Only a tolerance wider than the fixed 10 % lets such readings count as on target.
    const struct
    {
        float U;
        double Target;
    } cases[] = {{0.0f, 1.0}, {1.0f, 100.0}}; // U = 0; K = 100 (K x 1024 above 65535)
    for (const auto &c : cases) {
        SimState()->U = c.U;
        OpenOnStep2(c.Target);
        // 100 % tolerance allows 1 on a target of 1 and 100 on a target of 100, so deviations of 1
        // and 99 pass. With 10 % the second would allow 10 and stop at the deviation question.
        Win->CalStep1ToleranceValueSP->SetValue(100);
        // Going back and on again runs Step 1's Next once more, which takes over the new
        // tolerance.
        Win->BackGombClick();
        Win->NextGombClick();
        ASSERT_EQ(Page(), Win->CalStep2TabSheet);
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The correction value can not be computed from the measured value!"));
        Win->CalStep2StartMeresGombClick();
        ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 60000)) << c.U;
        // A refused correction leaves state 1, and the next start must return to the measuring
        // state 2.
        EXPECT_EQ(Win->CalProgressState(), 1) << c.U;
        EXPECT_EQ(SimState()->K1024, 1024) << c.U;
        ASSERT_TRUE(Fix.WaitIdle());
        // The next measurement starts again from the uncorrected value.
        Win->AutoDampingCheckOnCheckBox->setChecked(false);
        Win->CalStep2StartMeresGombClick();
        EXPECT_EQ(Win->CalProgressState(), 2) << c.U;
        Fix.Net.DevicesPollingStopImmediately();
        ASSERT_TRUE(Fix.WaitIdle());
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure you want to quit?"));
        EXPECT_TRUE(Win->close());
        Win.reset();
        // Set by hand so that the second case begins with a device outside calibration mode.
        SimState()->CalibrationMode = false;
    }
    EXPECT_TRUE(Dialogs.Unexpected().empty());
}

TEST_F(WMZ4xxUserCalWin, ClosingAsksOnlyInCalibrationModeAndCancelKeepsTheWizard)
{
    Open();
    EXPECT_TRUE(Win->close()); // not in calibration mode: no question
    EXPECT_TRUE(Dialogs.Requests().empty());
    Open();
    Win->NextGombClick();
    Win->YesGombClick();
    // Waits for the mode itself rather than the page, since the closing question depends on the
    // mode.
    ASSERT_TRUE(testutil::waitFor([&] { return Win->CalUzemMod() == 1; }, 5000));
    ASSERT_TRUE(Fix.WaitIdle());
    Dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("Calibration of the device is in progress"));
    EXPECT_FALSE(Win->close());
    EXPECT_TRUE(Win->isVisible());
    EXPECT_TRUE(Win->Engine()->SubCommandEngine()->IsCalibrationModeOn());
    EXPECT_TRUE(Dialogs.Unexpected().empty());
}

TEST_F(WMZ4xxUserCalWin, TheFirmwareVersionShowsTheMinorNumberWithTwoDigits)
{
    // The version belongs to what the wizard reads on opening, so it is set first. Minor 5 must
    // become 05, or V1.05 would look like V1.5.
    SimState()->SWMajor = 1;
    SimState()->SWMinor = 5;
    Open();
    EXPECT_EQ(Win->FWVersionLabel->text(), QStringLiteral("V1.05"));
}

TEST_F(WMZ4xxUserCalWin, AfterAnAbandonedCalibrationANewMeasurementIsEvaluatedAgain)
{
    OpenOnStep2(1200); // 1000 uS measured: 200 off, 120 allowed
    Win->FBeallasiIdo = 2;
    Win->SaveCalDataAutomaticCheckBox->setChecked(false);
    Dialogs.ExpectMessageDlg(mrNo, QStringLiteral("Error, the deviation is greater than allowed!\r\nTry again?"));
    Win->CalStep2StartMeresGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Page() == Win->EndCalFailedTabSheet; }, 60000))
        << int(Win->CalProgressState());
    ASSERT_EQ(Win->CalProgressState(), 9);
    ASSERT_TRUE(Fix.WaitIdle());
    // Back to the first page, still in calibration mode: Step 1 with a reachable target.
    Win->NextGombClick();
    ASSERT_EQ(Page(), Win->CalibrationDataTabSheet);
    // The attention page is passed over here because calibration mode is still on.
    Win->NextGombClick();
    ASSERT_EQ(Page(), Win->CalStep1TabSheet);
    Win->CalStep1TargetVezetokepessegValueSP->SetValue(1100);
    Win->NextGombClick();
    ASSERT_EQ(Page(), Win->CalStep2TabSheet);
    Win->CalStep2StartMeresGombClick();
    // State 6 is where a proven correction waits for saving with the automatic save off. A wizard
    // still stuck in the failed state 9 would run into the time limit.
    EXPECT_TRUE(testutil::waitFor([&] { return Win->CalProgressState() == 6; }, 60000))
        << int(Win->CalProgressState());
    EXPECT_EQ(SimState()->K1024, 1126);
    ASSERT_TRUE(Fix.WaitIdle());
    EXPECT_TRUE(Dialogs.Unexpected().empty());
}
