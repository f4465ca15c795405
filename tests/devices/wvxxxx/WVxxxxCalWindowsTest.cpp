// The WVxxxx calibration wizards: the base on the network over the scripted line,
// answered by the simulator's wvxxxx model of the example file, and the members'
// own rules.

#include "DevHartOstWxxxxx.h"
#include "DevHartWindows.h"
#include "DeviceUserPasswordUnlockForms.h"
#include "HARTOstWxxxxx.h"
#include "HartNetworkTestUtil.h"
#include "HartSimConfig.h"
#include "HARTFrame.h"
#include "HARTOstTypes.h"
#include "ModalDialogHelper.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "CalTableContainer.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ScriptedDialogService.h"
#include "ValueStatisticClass.h"
#include "WVxxxxCalWGraphForms.h"
#include "WVxxxxDevices.h"
#include "WVxxxxMemberCalWForms.h"
#include "WVxxxxUiWindows.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

// These are positions in the device list of the example file, so they must follow the order of
// that file.
constexpr int CalWVR600Device = 0;
constexpr int CalWVB600Device = 1;

// The base with the member hooks answered by the test.
class TTestWVCalWin : public TWVxxxxCalWGraphForm
{
public:
    using TWVxxxxCalWGraphForm::TWVxxxxCalWGraphForm;
    using TWVxxxxCalWGraphForm::RunBatch;
    // Every value handed to the display hook, in order, so a test can tell how many samples a
    // measurement delivered.
    QList<float> Shown;
    int Evaluations = 0;

protected:
    // Stands in for a real window's display. It feeds the statistic and stores its verdict in the
    // base's settled state, which is brought up to date with each sample and so is ready when the
    // measurement is evaluated.
    void ShowMeasuredValue(const QString &, int32_t, float aValue) override
    {
        Shown << aValue;
        FValueStatisztika->AddORRefreshValue(aValue);
        FBeallasOkState = FValueStatisztika->CheckBeallasIsOK(FAktTargetValue, FBeallasMegengedettElteres, 3, 0);
    }
    void EvaluateMeasurement() override
    {
        // Counted before the base runs, so the count is right even if the base's evaluation goes
        // on to open a message or start a batch.
        ++Evaluations;
        TWVxxxxCalWGraphForm::EvaluateMeasurement();
    }
    // The sizes are set before InitState, so the statistic starts empty with them in force.
    void SetupStatistic() override
    {
        FValueStatisztika->SetTrendWindowSize(4);
        FValueStatisztika->SetTrendValueMaximum(14);
        FValueStatisztika->SetListMaxWindowSize(10);
        FValueStatisztika->InitState();
    }
};

// One device of the example file on a network, for one window.
struct TCalWinRig
{
    TNetFixture Fix{false};
    TScriptedDialogService Dialogs;
    // Null until AddController has run. Holder() and Show() both go through it.
    TDev_HartOstWxxxxx *Controller = nullptr;

    // Replaces the simulated device, so it has to come before changes to its parameters and before
    // AddController, which takes its key from here. The locale is set to C because it is shared by
    // the process and another test may have changed it.
    void Load(int aDevice)
    {
        QLocale::setDefault(QLocale::c());
        THartSimConfig config;
        QString error;
        ASSERT_TRUE(LoadHartSimConfig(QStringLiteral(WVXXXX_EXAMPLE_FILE), config, &error)) << error.toStdString();
        // at() checks the position, so a shorter example file throws instead of reading past the
        // list.
        Fix.Sim = config.Devices.at(size_t(aDevice));
    }
    // Built from the simulated device at the time of the call, so the controller asks for the same
    // address and IDs the simulator answers to.
    TDevice Key() const
    {
        return TDevice{true, Fix.Sim.PollingAddress, Fix.Sim.DeviceID, Fix.Sim.ManufacturerID, Fix.Sim.DeviceType, 1,
                       5};
    }
    template <class TCtrl> void AddController() { Controller = Fix.Net.AddController<TCtrl>(Key()); }
    TParameterHolder *Holder() const { return Controller->DeviceParameterHolder(); }
    // Reads the device's side. Holder() gives the program's copy, and the tests compare both to
    // see what was really written.
    float SimParam(uint8_t aParam) const { return float(Fix.Sim.Maker->Parameters.at(aParam).Value); }
    // The window shown (not modally) with its opening reads done.
    template <class TForm> std::unique_ptr<TForm> Show()
    {
        // AfterConstruction is a separate step that make_unique does not take, and it has to be
        // done before the window is shown.
        auto w = std::make_unique<TForm>(Controller->Engine(), Holder());
        w->AfterConstruction();
        w->show();
        // The status read, then the parameters and the table.
        EXPECT_TRUE(testutil::waitFor(
            [&] { return !Fix.Line.WrittenCommands().isEmpty() && !w->FormFirstShow() && Fix.WaitIdle(50); }, 5000));
        return w;
    }
    // The result of the wait is dropped; a line that did not come to rest shows up in the checks
    // that follow.
    void Settle() { testutil::waitFor([&] { return Fix.WaitIdle(50); }, 5000); }
    // Takes a count noted earlier and returns the commands written after it, in the order sent.
    QList<uint16_t> SentSince(int aFrom) const { return Fix.Line.WrittenCommands().mid(aFrom); }
    // The mode bytes of the 130 requests sent since a count of requests.
    QList<int> ModesSince(int aFrom) const
    {
        QList<int> modes;
        for (const QByteArray &w : Fix.Line.Written.mid(aFrom)) {
            THARTFrame f;
            // The mode is the third data byte, so shorter requests are left out, as are frames
            // that do not parse.
            if (ParseHARTFrame(w, f) == hferr_NONE && f.Command == 130 && f.Data.size() >= 3)
                modes << int(uint8_t(f.Data.at(2)));
        }
        return modes;
    }
    // The example's WVR600 without damping, its window shown and in calibration mode.
    template <class TForm> std::unique_ptr<TForm> ShowWVR600InMode()
    {
        Load(CalWVR600Device);
        // Damping 0 leaves nothing to save or restore, so entering the mode needs no scripted
        // message.
        Fix.Sim.Maker->Parameters[20].Value = 0;
        AddController<TDev_HartOstWVR600>();
        auto w = Show<TForm>();
        EnterMode(w.get());
        return w;
    }
    // Yes on the attention page of a device without damping, the mode entered.
    void EnterMode(TWVxxxxCalWGraphForm *w)
    {
        // The attention page is selected directly instead of walking there with Next.
        w->Calibration_PageControl()->setCurrentWidget(w->AttentionTabSheet);
        w->AttentionYesGomb->click();
        Settle();
        // 85 is the simulator's remote mode while calibration mode is on; 0 means it has been
        // left.
        ASSERT_EQ(Fix.Sim.Maker->RemoteMode, 85);
    }
};

// Joins the rig to the fixture for tests with a single window. Tests that loop over cases build a
// rig of their own on each pass, so no device state carries over.
struct WVxxxxCalWindow : ::testing::Test, TCalWinRig
{
};

} // namespace

TEST_F(WVxxxxCalWindow, DampingIsForcedToZeroWhileCalibratingAndRestoredBeforeTheWindowGoes)
{
    Load(CalWVR600Device);
    // The value is changed between Load and Show, so the opening reads already deliver it to the
    // holder.
    Fix.Sim.Maker->Parameters[20].Value = 5;
    AddController<TDev_HartOstWVR600>();
    auto w = Show<TTestWVCalWin>();
    EXPECT_EQ(Holder()->Parameters()->GetPValueATDigitInteger(20, 1111), 5);

    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The current damping value (5 sec)"));
    w->Calibration_PageControl()->setCurrentWidget(w->AttentionTabSheet);
    w->AttentionYesGomb->click();
    Settle();
    ASSERT_FALSE(Dialogs.Requests().empty());
    // The full message names the value twice, while the script above gives just a part of the
    // text.
    EXPECT_EQ(Dialogs.Requests().back().Text.count(QStringLiteral("(5 sec)")), 2);
    EXPECT_EQ(Fix.Sim.Maker->RemoteMode, 85);
    EXPECT_EQ(SimParam(20), 0.0f);
    // The old value is kept in the window, because the device itself now holds 0 and could not
    // supply it for the restore.
    EXPECT_EQ(w->OldDampingValue(), 5);
    EXPECT_TRUE(w->NextGomb()->isEnabled());

    // Closing writes 5 back and leaves the mode; the window waits for that batch.
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Damping time value is successfully restored (5 sec)!"));
    w->done(devwin::mrCancel);
    // done() starts the restoring batch and returns. If the window went at once, nothing would be
    // left to follow the batch to its end.
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(testutil::waitFor([&] { return !w->isVisible(); }, 5000));
    EXPECT_EQ(SimParam(20), 5.0f);
    EXPECT_EQ(Fix.Sim.Maker->RemoteMode, 0);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// A damping of 0 and a device without that parameter must behave alike: no message, no write,
// straight into the mode.
TEST(WVxxxxCalWindows, WithoutADampingValueNothingIsWrittenAndTheModeIsEntered)
{
    const struct
    {
        double Damping;
        bool Present;
    } cases[] = {{0, true}, {0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Present);
        TCalWinRig rig;
        rig.Load(CalWVR600Device);
        rig.Fix.Sim.Maker->Parameters[20].Value = c.Damping;
        rig.AddController<TDev_HartOstWVR600>();
        // The parameter is taken out of the program's holder, not out of the simulated device.
        if (!c.Present)
            rig.Holder()->Parameters()->Delete(rig.Holder()->Parameters()->GetItemIndexByPID(20));
        auto w = rig.Show<TTestWVCalWin>();
        const int before = int(rig.Fix.Line.WrittenCommands().size());
        w->Calibration_PageControl()->setCurrentWidget(w->AttentionTabSheet);
        w->AttentionYesGomb->click();
        rig.Settle();
        // Exactly two commands: 130 enters the mode and 128 follows it. A 132 here would be a
        // parameter write.
        EXPECT_EQ(rig.SentSince(before), (QList<uint16_t>{130, 128}));
        // -1 marks that there is nothing to restore, which keeps it apart from a real damping of
        // 0.
        EXPECT_EQ(w->OldDampingValue(), -1);
        EXPECT_TRUE(w->NextGomb()->isEnabled());
        EXPECT_TRUE(rig.Dialogs.Requests().empty());
        w->done(devwin::mrCancel);
        EXPECT_TRUE(testutil::waitFor([&] { return !w->isVisible(); }, 5000));
        EXPECT_EQ(rig.Fix.Sim.Maker->RemoteMode, 0);
    }
}

// Another device's slow exchange holds the line: Yes is refused by the network, which
// logs it; the user is told, nothing reaches the wizard's device, the damping is the
// device's own again and Yes works once the line is free.
TEST_F(WVxxxxCalWindow, AYesRefusedWhileTheLineIsBusyIsToldAndTheWizardRecovers)
{
    Load(CalWVR600Device);
    Fix.Sim.Maker->Parameters[20].Value = 5;
    // The copy is given its own address and device ID, so requests on the shared line can be told
    // apart.
    THartSimDevice other = Fix.Sim;
    other.PollingAddress = 2;
    other.DeviceID = 0x0999;
    // Requests with the second device's long address get their answer after 400 ms. The rest,
    // including those that do not parse or use the short address, are answered at once for the
    // first device.
    Fix.Line.Responder = [&](const QByteArray &request, int) {
        THARTFrame r;
        if (ParseHARTFrame(request, r) != hferr_NONE || !r.LongFrame || r.Laddress.DeviceID() != other.DeviceID)
            return TFakeOutcome::Answer(SimReplyTo(Fix.Sim, request));
        TFakeOutcome slow = TFakeOutcome::Answer(SimReplyTo(other, request));
        slow.DelayMs = 400;
        return slow;
    };
    AddController<TDev_HartOstWVR600>();
    auto *second = Fix.Net.AddController<TDev_HartOstWVR600>(
        TDevice{true, other.PollingAddress, other.DeviceID, other.ManufacturerID, other.DeviceType, 1, 5});
    auto w = Show<TTestWVCalWin>();
    w->Calibration_PageControl()->setCurrentWidget(w->AttentionTabSheet);
    // Noted before the second device starts, so the list checked below holds the commands of both
    // devices. The second one's batch must not contain 130 either.
    const int before = int(Fix.Line.WrittenCommands().size());

    second->Engine()->PrepareMeasBatch();
    ASSERT_TRUE(Fix.Net.StartSingleBatchCommandList(second->Engine()->Index(), sys_stat_GETParams));
    // The refusal can be tested just while an exchange is running, so the test stops here if the
    // line is already free.
    ASSERT_TRUE(Fix.Net.ExchangeInFlight());
    // Two messages come: the damping notice, raised before the batch is tried, and then the one
    // about the busy line.
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The current damping value (5 sec)"));
    Dialogs.ExpectMessageDlg(mrOk, TWVxxxxCalWGraphForm::LineBusyText());
    w->AttentionYesClick();
    Settle();
    QCoreApplication::processEvents(); // the queued message
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    EXPECT_TRUE(Fix.Line.LogLines().join(QLatin1Char('\n')).contains(QStringLiteral("Batch refused")));
    EXPECT_FALSE(Fix.Line.WrittenCommands().mid(before).contains(130));
    EXPECT_EQ(Fix.Sim.Maker->RemoteMode, 0);
    EXPECT_EQ(SimParam(20), 5.0f);
    // Yes has to spring back and the saved damping has to be dropped. Otherwise closing the window
    // would try to restore a value that was never replaced.
    EXPECT_FALSE(w->AttentionYesGomb->isChecked());
    EXPECT_FALSE(w->NextGomb()->isEnabled());
    EXPECT_EQ(w->OldDampingValue(), -1);
    EXPECT_TRUE(w->isEnabled());

    // The same step once more on the free line, which shows that the refusal left nothing behind
    // that blocks a second try.
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The current damping value (5 sec)"));
    w->AttentionYesGomb->click();
    Settle();
    EXPECT_EQ(Fix.Sim.Maker->RemoteMode, 85);
    EXPECT_EQ(SimParam(20), 0.0f);
    EXPECT_TRUE(w->NextGomb()->isEnabled());
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Damping time value is successfully restored (5 sec)!"));
    w->done(devwin::mrCancel);
    EXPECT_TRUE(testutil::waitFor([&] { return !w->isVisible(); }, 5000));
    EXPECT_EQ(SimParam(20), 5.0f);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// The device starts in mode 85, so the wizard must not ask for the mode again. With damping 0
// nothing at all is sent; with 5 there is the write alone.
TEST(WVxxxxCalWindows, ADeviceAlreadyInCalibrationModeGetsOnlyTheDampingWrite)
{
    for (const double damping : {0.0, 5.0}) {
        SCOPED_TRACE(damping);
        TCalWinRig rig;
        rig.Load(CalWVR600Device);
        rig.Fix.Sim.Maker->Parameters[20].Value = damping;
        rig.Fix.Sim.Maker->RemoteMode = 85;
        rig.AddController<TDev_HartOstWVR600>();
        auto w = rig.Show<TTestWVCalWin>();
        const int before = int(rig.Fix.Line.WrittenCommands().size());
        if (damping != 0)
            rig.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("(5 sec)"));
        w->Calibration_PageControl()->setCurrentWidget(w->AttentionTabSheet);
        w->AttentionYesGomb->click();
        rig.Settle();
        EXPECT_TRUE(w->NextGomb()->isEnabled());
        // The damping write is the parameter write batch, with its own enter and exit.
        const QList<uint16_t> expected = damping != 0 ? QList<uint16_t>{130, 132, 130} : QList<uint16_t>{};
        // 130, 132, 130 is enter, write, exit of the write batch. In the other case the list must
        // be empty.
        EXPECT_EQ(rig.SentSince(before), expected);
        // hide() takes the window away without the closing steps of done(), which would ask the
        // device to restore and leave the mode.
        w->hide();
    }
}

// Code 7 and a wrong password point the user to the password as well, while code 5 mentions the
// device alone. In each case the window has to stay usable.
TEST(WVxxxxCalWindows, ARefusedCalibrationModeTellsWhatToCheckAndLeavesYesUnticked)
{
    const struct
    {
        const char *Case;
        int Code;          // the refusal answered to 130 (0: the password check's own)
        uint16_t Password; // set at the device; the user enters 1111
        const char *Check;
    } cases[] = {{"code 7", 7, 0, "Check the entered password, device."},
                 {"locked", 0, 1234, "Check the entered password, device."},
                 {"code 5", 5, 0, "Check the device."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        TCalWinRig rig;
        rig.Load(CalWVR600Device);
        rig.Fix.Sim.Maker->Parameters[20].Value = 0;
        rig.Fix.Sim.Maker->Password = c.Password;
        // With code 0 the simulator's own handling stays in place and its password check does the
        // refusing. The code is captured by value, so the handler does not depend on the loop
        // variable.
        if (c.Code != 0)
            rig.Fix.Sim.Commands[130] = [code = c.Code](THartSimDevice &, const THARTFrame &) {
                return THartSimReply::Error(uint8_t(code));
            };
        rig.AddController<TDev_HartOstWVR600>();
        auto w = rig.Show<TTestWVCalWin>();
        // Stays empty when no password is set, and the check further down is then skipped.
        std::shared_ptr<bool> asked;
        // The password form runs modally and blocks the click that opens it, so the answer has to
        // be arranged beforehand. 1111 is entered against the device's 1234.
        if (c.Password != 0)
            asked = testutil::DriveNextModal([](QDialog *d) {
                auto *form = qobject_cast<TOpenDevicePasswordForm *>(d);
                ASSERT_NE(form, nullptr);
                form->Entry(0)->setText(QStringLiteral("1111"));
                form->OkClick();
            });
        rig.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Unable to enter the calibration mode!\r\n%1")
                                               .arg(QString::fromLatin1(c.Check)));
        w->Calibration_PageControl()->setCurrentWidget(w->AttentionTabSheet);
        w->AttentionYesGomb->click();
        rig.Settle();
        // The refusal message may be queued, so the event loop runs once more before the script is
        // checked.
        QCoreApplication::processEvents();
        if (asked) {
            EXPECT_TRUE(*asked);
        }
        EXPECT_TRUE(rig.Dialogs.AllAnsweredAsScripted());
        EXPECT_EQ(rig.Fix.Sim.Maker->RemoteMode, 0);
        EXPECT_FALSE(w->AttentionYesGomb->isChecked());
        EXPECT_FALSE(w->NextGomb()->isEnabled());
        EXPECT_TRUE(w->isEnabled());
        w->hide();
    }
}

TEST_F(WVxxxxCalWindow, TheDampingCheckPollsForTheSettlingTimeThenEvaluatesOnce)
{
    auto w = ShowWVR600InMode<TTestWVCalWin>();
    w->SetSettlingTime(1);
    w->SetAktItemRDWRIndex(1);
    // The target equals the steady simulated value, so the deviation is zero and the reading is
    // bound to settle.
    w->SetAktTargetValue(float(Fix.Sim.PV().Value)); // the steady simulated value
    const int before = int(Fix.Line.WrittenCommands().size());
    w->StartValueMeasurement(true);
    EXPECT_TRUE(w->SettlingSupervisionActive());
    // Waits for the evaluation and for a quiet line, because the write of the point follows the
    // evaluation.
    ASSERT_TRUE(testutil::waitFor([&] { return w->Evaluations > 0 && Fix.WaitIdle(50); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Evaluations, 1);
    EXPECT_FALSE(Fix.Net.GetPollingStateIsProgress());
    EXPECT_FALSE(w->SettlingSupervisionActive());
    EXPECT_GE(w->Shown.size(), 2);
    // The steady simulated value settles: the point is written, once.
    EXPECT_EQ(SentSince(before).count(151), 1);
    EXPECT_TRUE(w->isEnabled());

    // Unticked during the supervision: the polling runs out and nothing is written.
    const int second = int(Fix.Line.WrittenCommands().size());
    w->StartValueMeasurement(true);
    // Ending the supervision does not stop the polling. The evaluation still comes, raising the
    // count to 2, but it must neither write nor ask.
    w->StopSettlingSupervision();
    ASSERT_TRUE(testutil::waitFor([&] { return w->Evaluations > 1 && Fix.WaitIdle(50); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(SentSince(second).count(151), 0);
    EXPECT_TRUE(Dialogs.Requests().empty());
    EXPECT_TRUE(w->isEnabled());
    w->hide();
}

TEST_F(WVxxxxCalWindow, ARestoredTableAndClearedSensorInformationAreReadAgain)
{
    auto w = ShowWVR600InMode<TTestWVCalWin>();

    int before = int(Fix.Line.WrittenCommands().size());
    w->OstEngine()->PrepareCalTableRestoreBatch();
    ASSERT_TRUE(w->RunBatch(sys_stat_SendCalData));
    Settle();
    QList<uint16_t> sent = SentSince(before);
    // Fatal because the next line searches from the position of 152, which has to exist.
    ASSERT_TRUE(sent.contains(152));
    // Looking from 152 onwards leaves out the table reads that came before the restore and would
    // prove nothing.
    EXPECT_TRUE(sent.mid(sent.indexOf(152)).contains(150)) << "the table is read after the restore";

    before = int(Fix.Line.WrittenCommands().size());
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("reset of the sensor lifetime timer"));
    w->ResetSensorLifetimeTimer();
    Settle();
    // The same pattern as above: 153 clears the sensor information and 131 must come after it.
    sent = SentSince(before);
    ASSERT_TRUE(sent.contains(153));
    EXPECT_TRUE(sent.mid(sent.indexOf(153)).contains(131)) << "the sensor information is read after the clear";
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    w->hide();
}

TEST_F(WVxxxxCalWindow, ClosingWithoutSavingLeavesTheModeWithCancel)
{
    auto w = ShowWVR600InMode<TTestWVCalWin>();
    ASSERT_TRUE(w->OstEngine()->DeviceCalibratingStatetOK());
    // The point exists in the program's table alone. Together with the modified flag it makes
    // closing ask before the work is lost.
    w->CalTableHolder()->AddNewItem(0.0f, 7.0f, 0); // not downloaded
    w->SetCalModify(true);
    // Counts the raw frames, since ModesSince indexes that list and not the list of commands.
    const int before = int(Fix.Line.Written.size());
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure to exit without saving?"));
    w->done(devwin::mrCancel);
    EXPECT_TRUE(testutil::waitFor([&] { return !w->isVisible(); }, 5000));
    // Exactly one mode request may go out, and it must be the cancel. Leaving in any other way
    // would show up as another value or a longer list.
    EXPECT_EQ(ModesSince(before), (QList<int>{hartost::rmCancel}));
    EXPECT_EQ(Fix.Sim.Maker->RemoteMode, 0);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST(WVxxxxCalWindows, TheSensorInfoPageOpensWithApplyDisabled)
{
    TNetFixture fix(false);
    // Three devices share one network here, so they have different polling addresses and IDs.
    auto *q = fix.Net.AddController<TDev_HartOstWVQ600>(TDevice{true, 0, 0x0609, 151, 9, 1, 5});
    auto *r = fix.Net.AddController<TDev_HartOstWVR600>(TDevice{true, 1, 0x0607, 151, 7, 1, 5});
    auto *b = fix.Net.AddController<TDev_HartOstWVB600>(TDevice{true, 2, 0x0608, 151, 8, 1, 5});
    std::vector<std::unique_ptr<TWVxxxxMemberCalWForm>> windows;
    windows.emplace_back(new THARTOstWVQ600CalWForm(q->Engine(), q->DeviceParameterHolder()));
    windows.emplace_back(new THARTOstWVR600CalWForm(r->Engine(), r->DeviceParameterHolder()));
    windows.emplace_back(new THARTOstWVB600CalWForm(b->Engine(), b->DeviceParameterHolder()));
    for (const auto &w : windows) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->AfterConstruction();
        // The checks below run before control returns to the event loop, so they see the page as
        // it opens, without any answer from a device.
        w->show(); // the opening read waits for the event loop
        EXPECT_EQ(w->Calibration_PageControl()->currentWidget(), w->SensorInfoTabSheet());
        EXPECT_EQ(w->ApplyGomb()->text(), QStringLiteral("Apply"));
        EXPECT_FALSE(w->ApplyGomb()->isEnabled());
        EXPECT_TRUE(w->NextGomb()->isEnabled());
        EXPECT_FALSE(w->BackGomb()->isEnabled());
        w->hide();
    }
}

TEST_F(WVxxxxCalWindow, TheWVR600DefaultQuestionsYesRestoresZeroAndFourteenPH)
{
    auto w = ShowWVR600InMode<THARTOstWVR600CalWForm>();
    // Changed after the window's opening reads, hence the refresh below. Three points make the
    // later shrink to two visible.
    Fix.Sim.Maker->SensorTable = {{300.0f, 2.0f, 0, 0, 0.0f}, {0.0f, 7.0f, 0, 0, 0.0f}, {-300.0f, 12.0f, 0, 0, 0.0f}};
    w->DoCalTableRefresh();
    Settle();
    ASSERT_EQ(w->CalTableHolder()->GetCount(), 3);

    Dialogs.ExpectMessageDlg(mrYes, THARTOstWVR600CalWForm::DefaultQuestion());
    bool handled = false;
    // The flag comes back true when the window has dealt with the request itself, so the caller
    // need not do so.
    w->DoCalTableDefault(0, handled);
    EXPECT_TRUE(handled);
    Settle();
    // Checked at the device first: the three points must have given way to the two default ones at
    // 0 and 14. The size check protects the indexing that follows.
    ASSERT_EQ(Fix.Sim.Maker->SensorTable.size(), 2u);
    EXPECT_EQ(Fix.Sim.Maker->SensorTable[0].Output, 0.0f);
    EXPECT_EQ(Fix.Sim.Maker->SensorTable[1].Output, 14.0f);
    // The window reads the restored table back.
    ASSERT_EQ(w->CalTableHolder()->GetCount(), 2);
    EXPECT_EQ(w->CalTableHolder()->GetItem(0)->TargetValue(), 0.0f);
    EXPECT_EQ(w->CalTableHolder()->GetItem(1)->TargetValue(), 14.0f);
    // Points read back from the device count as downloaded, unlike points typed into the table.
    EXPECT_TRUE(w->CalTableHolder()->GetItem(1)->GetItemOkDownloaded());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    w->hide();
}

TEST_F(WVxxxxCalWindow, AWVB600BelowFirmware131IsToldBothVersionsAndTheWindowCloses)
{
    Load(CalWVB600Device);
    // The firmware is held in hundredths, so 130 is V1.30, one step below the required V1.31.
    Fix.Sim.Maker->Parameters[97].Value = 130;
    AddController<TDev_HartOstWVB600>();
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Minimum fw. version: V1.31"));
    // Built by hand instead of with Show(), whose wait is meant for a window that stays open.
    auto w = std::make_unique<THARTOstWVB600CalWForm>(Controller->Engine(), Holder());
    w->AfterConstruction();
    w->show();
    // Waits for both the message and the hidden window, because the version is known just after
    // the opening read.
    EXPECT_TRUE(testutil::waitFor([&] { return !Dialogs.Requests().empty() && !w->isVisible(); }, 5000));
    ASSERT_FALSE(Dialogs.Requests().empty());
    EXPECT_TRUE(Dialogs.Requests().back().Text.contains(QStringLiteral("Current version: V1.30")));
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST(WVxxxxCalWindows, TheTrendBarMovesByTheMembersFactorHalvesToEven)
{
    // The position is 50 minus trend x factor: 5 x 4 = 20 gives 30, and -5 x 4 gives 70. 1.5 gives
    // 48.5, which goes to the even 48, where ordinary rounding would give 49. 40 x 3 = 120 would
    // give -70 and is held at 0.
    const struct
    {
        float Trend, Factor;
        int Position;
    } cases[] = {{5, 4, 30}, {5, 3, 35}, {0, 3, 50}, {-5, 4, 70}, {0.5f, 1, 50}, {1.5f, 1, 48}, {40, 3, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(TWVxxxxMemberCalWForm::TrendBarPosition(c.Trend, c.Factor), c.Position) << c.Trend << " " << c.Factor;
}

TEST(WVxxxxCalWindows, TheWVB600FirmwareMessageUsesAPointWhateverTheLocale)
{
    // German writes a decimal comma, so a text built with the default locale would read V1,30.
    QLocale::setDefault(QLocale(QLocale::German));
    const QString text = THARTOstWVB600CalWForm::FirmwareText(1.30f);
    EXPECT_TRUE(text.contains(QStringLiteral("Minimum fw. version: V1.31"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Current version: V1.30"))) << text.toStdString();
    // The default locale applies to the whole process. The checks above are not fatal, so this
    // line is reached even when they fail.
    QLocale::setDefault(QLocale::c());
}

TEST(WVxxxxCalWindows, TheWVR600AndWVB600WizardsAreTheirControllersUserCalibrationWindows)
{
    RegisterWVxxxxUiWindows();
    TNetFixture fix(false);
    auto *r = fix.Net.AddController<TDev_HartOstWVR600>(TDevice{true, 0, 0x0607, 151, 7, 1, 5});
    auto *b = fix.Net.AddController<TDev_HartOstWVB600>(TDevice{true, 1, 0x0608, 151, 8, 1, 5});
    // The factory hands out the general window interface. The casts below then show that the right
    // class was made for each name.
    std::unique_ptr<IDevUserCalWindow> rw(TDevWindowFactory::Make(TDevWindowFactory::Instance().UserCalWins,
                                                                  TDev_HartOstWxxxxx::UserCalWindowName("WVR600"),
                                                                  r->Engine(), 0, 0, r->DeviceParameterHolder()));
    std::unique_ptr<IDevUserCalWindow> bw(TDevWindowFactory::Make(TDevWindowFactory::Instance().UserCalWins,
                                                                  TDev_HartOstWxxxxx::UserCalWindowName("WVB600"),
                                                                  b->Engine(), 0, 1, b->DeviceParameterHolder()));
    auto *rForm = dynamic_cast<THARTOstWVR600CalWForm *>(rw.get());
    auto *bForm = dynamic_cast<THARTOstWVB600CalWForm *>(bw.get());
    ASSERT_NE(rForm, nullptr);
    ASSERT_NE(bForm, nullptr);
    EXPECT_EQ(rForm->windowTitle(), QStringLiteral("WVR600 Calibration..."));
    EXPECT_EQ(bForm->windowTitle(), QStringLiteral("WVB600 Calibration..."));
    // The WVQ600 window exists as a class but must not be offered under its controller's name.
    EXPECT_FALSE(TDevWindowFactory::Instance().UserCalWins.contains(TDev_HartOstWxxxxx::UserCalWindowName("WVQ600")));
    // The factory is one shared instance, so it is emptied to keep the registrations away from
    // other tests.
    TDevWindowFactory::Instance() = TDevWindowFactory{};
}

TEST(WVxxxxCalWindows, TheWVB600CustomBufferShowsItsEditorAtZeroAndKeepsNextOffUntilAValue)
{
    TNetFixture fix(false);
    auto *b = fix.Net.AddController<TDev_HartOstWVB600>(TDevice{true, 0, 0x0608, 151, 8, 1, 5});
    THARTOstWVB600CalWForm w(b->Engine(), b->DeviceParameterHolder());
    w.AfterConstruction();
    w.BufferList->setCurrentIndex(1); // "+250mV"
    EXPECT_EQ(w.AktTargetValue(), 250.0f);
    EXPECT_TRUE(w.NextGomb()->isEnabled());
    // The window is not shown in this test, so isVisible() would be false for any child.
    // isHidden() reports what was set on the editor itself.
    EXPECT_TRUE(w.CustomValueEdit->isHidden());
    w.BufferList->setCurrentIndex(6); // "Custom value"
    EXPECT_FALSE(w.CustomValueEdit->isHidden());
    EXPECT_TRUE(w.CustomValueEdit->isEnabled());
    EXPECT_EQ(w.CustomValueEdit->Value(), 0.0);
    // The custom entry starts at 0, which counts as no value yet, so Next waits for a number such
    // as the 480 below.
    EXPECT_FALSE(w.NextGomb()->isEnabled());
    w.CustomValueEdit->SetValue(480);
    EXPECT_EQ(w.AktTargetValue(), 480.0f);
    EXPECT_TRUE(w.NextGomb()->isEnabled());
}

TEST(WVxxxxCalWindows, TheWVQ600ModesWriteTheirItemWithTheProposedTarget)
{
    TNetFixture fix(false);
    auto *q = fix.Net.AddController<TDev_HartOstWVQ600>(TDevice{true, 0, 0x0609, 151, 9, 1, 5});
    THARTOstWVQ600CalWForm w(q->Engine(), q->DeviceParameterHolder());
    w.AfterConstruction();
    // Puts 9.1 into item 1, so the target proposed for the span in air can be recognised as coming
    // from the table.
    w.CalTableHolder()->UpdateItemValue(1, 0, 9.1f, 0);
    const struct
    {
        QPushButton *Mode, *Place;
        THARTOstWVQ600CalWForm::TCalModeTipusok Selected;
        int Item;
        float Target;
    } cases[] = {
        {w.ZeroGomb, nullptr, THARTOstWVQ600CalWForm::tcal_zero_point, 0, 0.0f},
        {w.SpanGomb, w.InLiquidGomb, THARTOstWVQ600CalWForm::tcal_100_in_liquid, 2, 8.24f},
        {w.SpanGomb, w.InAirGomb, THARTOstWVQ600CalWForm::tcal_100_in_air, 1, 9.1f},
        {w.RefDOGomb, nullptr, THARTOstWVQ600CalWForm::tcal_RefDOMero, 2, 9.1f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Item);
        // Each pass goes back to the choice page first, and moving to the measuring page then
        // takes over the item and target.
        w.Calibration_PageControl()->setCurrentWidget(w.CalibrationTabSheet);
        c.Mode->click();
        if (c.Place)
            c.Place->click();
        EXPECT_EQ(w.SelectedCalMode(), c.Selected);
        // isEnabledTo(&w) looks at the button and the parents below the window, so the window's
        // own state does not affect the result.
        EXPECT_TRUE(w.NextGomb()->isEnabledTo(&w));
        w.Calibration_PageControl()->setCurrentWidget(w.CalibrationTabSheet2);
        EXPECT_EQ(w.AktItemRDWRIndex(), c.Item);
        EXPECT_EQ(w.AktTargetValue(), c.Target);
        // The zero point has a fixed target of 0, so its editor is locked. The humidity field
        // belongs to the span in air and is hidden in the other modes.
        EXPECT_EQ(w.TargetEdit->isEnabledTo(&w), c.Selected != THARTOstWVQ600CalWForm::tcal_zero_point);
        EXPECT_EQ(w.HumidityEdit->isHidden(), c.Selected != THARTOstWVQ600CalWForm::tcal_100_in_air);
    }
    // The span's places are offered only with the span chosen.
    w.Calibration_PageControl()->setCurrentWidget(w.CalibrationTabSheet);
    w.ZeroGomb->click();
    EXPECT_FALSE(w.InLiquidGomb->isEnabledTo(&w));
    w.SpanGomb->click();
    // Choosing the span is half a choice. Next stays off until liquid or air has been picked as
    // well.
    EXPECT_FALSE(w.NextGomb()->isEnabledTo(&w));
}

TEST(WVxxxxCalWindows, TheWVR600KeepsNextOffForAPointAlreadyDownloaded)
{
    TNetFixture fix(false);
    auto *r = fix.Net.AddController<TDev_HartOstWVR600>(TDevice{true, 0, 0x0607, 151, 7, 1, 5});
    THARTOstWVR600CalWForm w(r->Engine(), r->DeviceParameterHolder());
    w.AfterConstruction();
    TCalTableHolder *table = w.CalTableHolder();
    table->AddNewItem(-10.0f, 4.0f, 0);
    table->AddNewItem(0.0f, 7.0f, 0);
    // Marks the first point as already in the device, while the second stays open. That is the one
    // difference the selection below depends on.
    table->GetItem(0)->SetItemOkDownloaded();
    w.Calibration_PageControl()->setCurrentWidget(w.CalibrationTabSheet);
    w.DoCalTableItemSelected(true, 0, table->GetItem(0));
    EXPECT_FALSE(w.NextGomb()->isEnabledTo(&w));
    // Changed from 7 to 7.5 so that the target can be seen to come from the item at the time it is
    // selected.
    table->GetItem(1)->SetTargetValue(7.5f);
    w.DoCalTableItemSelected(true, 1, table->GetItem(1));
    EXPECT_TRUE(w.NextGomb()->isEnabledTo(&w));
    EXPECT_EQ(w.AktItemRDWRIndex(), 1);
    EXPECT_EQ(w.AktTargetValue(), 7.5f);
    // Clearing the selection passes no item at all, so the flag has to be looked at before the
    // pointer.
    w.DoCalTableItemSelected(false, -1, nullptr);
    EXPECT_FALSE(w.NextGomb()->isEnabledTo(&w));
}

TEST(WVxxxxCalWindows, TheWizardsHaveTheirPagesInOrderAndTheWVB600SkipsTheSensorChange)
{
    TNetFixture fix(false);
    auto *q = fix.Net.AddController<TDev_HartOstWVQ600>(TDevice{true, 0, 0x0609, 151, 9, 1, 5});
    auto *r = fix.Net.AddController<TDev_HartOstWVR600>(TDevice{true, 1, 0x0607, 151, 7, 1, 5});
    auto *b = fix.Net.AddController<TDev_HartOstWVB600>(TDevice{true, 2, 0x0608, 151, 8, 1, 5});
    std::vector<std::unique_ptr<TWVxxxxMemberCalWForm>> windows;
    windows.emplace_back(new THARTOstWVQ600CalWForm(q->Engine(), q->DeviceParameterHolder()));
    windows.emplace_back(new THARTOstWVR600CalWForm(r->Engine(), r->DeviceParameterHolder()));
    windows.emplace_back(new THARTOstWVB600CalWForm(b->Engine(), b->DeviceParameterHolder()));
    const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR");
    for (const auto &w : windows) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->AfterConstruction();
        QTabWidget *pages = w->Calibration_PageControl();
        // The test compares the widgets themselves, so it catches a swapped order even if the
        // captions are right.
        const QList<QWidget *> expected = {w->SensorInfoTabSheet(), w->AttentionTabSheet, w->SensorCsereTabSheet,
                                           w->CalibrationTabSheet, w->CalibrationTabSheet2, w->FinishedTabSheet};
        // Fatal because the loop below uses the page number to index this list.
        ASSERT_EQ(pages->count(), expected.size());
        for (int i = 0; i < pages->count(); ++i)
            EXPECT_EQ(pages->widget(i), expected[i]);
        const bool wvb600 = dynamic_cast<THARTOstWVB600CalWForm *>(w.get()) != nullptr;
        // For the WVB600 the sensor change page keeps its place at index 2 and is merely disabled,
        // so the page numbers stay the same for the three windows.
        EXPECT_EQ(pages->isTabEnabled(2), !wvb600);
        if (dir.isEmpty())
            continue;
        // Grows small windows to at least 720 x 520 and leaves larger ones as they are.
        w->resize(w->size().expandedTo(QSize(720, 520)));
        w->show();
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            // Lets the page change take effect before the picture is taken.
            QCoreApplication::processEvents();
            w->grab().save(dir + QStringLiteral("/%1_page%2.png").arg(w->objectName()).arg(i));
        }
        w->hide();
    }
}
