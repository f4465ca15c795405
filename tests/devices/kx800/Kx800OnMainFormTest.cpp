// The Kx800 devices of the simulator's example file in the program's main window:
// Detect All finds the four members, the registry gives them the family's controllers
// and the network runs the Kx800 engines against the kx800 model.

#include "MainFormOnSim.h"

#include "DevHartOstKx800.h"
#include "DevIdentDataHolder.h"
#include "DevIdentFrames.h"
#include "DeviceRegistry.h"
#include "Chart.h"
#include "ChartSeries.h"
#include "HARTGenTrendWindow.h"
#include "HARTOstKx800.h"
#include "HARTOstKx800MBlock.h"
#include "EchoMapFrame.h"
#include "EchoMapHolder.h"
#include "HARTOstKx800PrgWForms.h"
#include "HARTOstKx800Windows.h"
#include "Kx800Frames.h"
#include "LoggerFrames.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "StatusBitCheckList.h"
#include "PollingParameterHolder.h"

#include <QLabel>
#include <QStackedWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>

namespace {

// The example file's devices: rows and simulator indexes 0 to 3 at addresses 1 to 4.
constexpr int KL800Row = 0;
constexpr int KV800Row = 2;

const char *const Kx800Classes[] = {"TDev_HartOstKL800", "TDev_HartOstKM800", "TDev_HartOstKV800",
                                    "TDev_HartOstKR800"};

// Each test calls Open itself, so it can change the simulated devices after SetUp and before they
// are detected. From then on a row number serves both for the list and for Sim.Device.
struct Kx800OnMainForm : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        // The example's devices sit at addresses 1 to 4, so the search need not go further.
        EndAddress = 4;
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(KX800_EXAMPLE_FILE)));
    }
    void TearDown() override
    {
        TMainFormOnSim::TearDown();
        // The registry is reached through static calls and outlives the fixture, so the four names
        // are given an empty entry here, after the base class has taken its own state down.
        for (const char *name : Kx800Classes)
            TDeviceRegistry::RegisterClass(QString::fromLatin1(name), {});
    }
    // The order matters: the network is added to the created window, and detection then has to
    // find exactly the four devices on it.
    void Open()
    {
        Create();
        AddNetwork();
        DetectAll(4);
    }
    template <class TEngine> TEngine *Engine(int aRow) const
    {
        // Gives null when the row's engine is of another type, which the tests use as a type
        // check. The row must already have a controller, because its pointer is used unchecked.
        return dynamic_cast<TEngine *>(Controller(aRow)->DeviceHARTEngine());
    }
    // Runs the engine's prepared batch on the network until the line is idle again.
    void RunBatch(THART_Generic *aEngine, TSystemStatus aStatus)
    {
        // A failed ASSERT leaves only this helper and the calling test goes on, so the checks
        // after a RunBatch can fail as a consequence of this one.
        ASSERT_FALSE(aEngine->IsBatchListEmpty());
        Net()->StartSingleBatchCommandList(aEngine->Index(), aStatus);
        // Waiting for the line to become busy first keeps the final wait from passing on the idle
        // state before the batch has begun. A batch that starts and ends between two looks never
        // shows as busy, so after 2 s an idle line is accepted too.
        ASSERT_TRUE(testutil::waitFor([this] { return Net()->GetSystemStatus() != sys_stat_IDLE; }, 2000)
                    || Idle());
        ASSERT_TRUE(Idle(20000));
    }
};

} // namespace

TEST_F(Kx800OnMainForm, DetectAllFindsTheFourMembersAndTheRegistryGivesThemTheirControllers)
{
    for (const char *name : Kx800Classes)
        ASSERT_TRUE(TDeviceRegistry::IsClassRegistered(QString::fromLatin1(name)));
    Open();
    const QStringList members = TDev_HartOstKx800::MemberNames();
    const QStringList tags = {"KL-801", "KM-802", "KV-803", "KR-804"};
    // Row, address and device type run in step: row 2 is address 3, device type 3, the KV800 with
    // the tag KV-803.
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(List->Row(row)->text(TNodeListForm::colAddress), QString::number(row + 1));
        EXPECT_EQ(List->Row(row)->text(TNodeListForm::colTag), tags[row]);
        TDev_HartGeneric *controller = Controller(row);
        ASSERT_NE(controller, nullptr);
        // The cast proves that the registry created a controller of the family and not just a
        // generic one.
        auto *kx = dynamic_cast<TDev_HartOstKx800 *>(controller);
        ASSERT_NE(kx, nullptr);
        EXPECT_EQ(kx->MemberName(), members[row]);
        EXPECT_EQ(controller->GetClassName(), QStringLiteral("Ost%1_Device").arg(members[row]));
        EXPECT_EQ(controller->DeviceHARTEngine()->GetDeviceIDData().DevTypeID, row + 1);
    }
    // The picture is saved only when the environment variable names a directory, so a normal run
    // writes no files.
    if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
        Form->grab().save(dir + QStringLiteral("/kx800_device_list.png"));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(Kx800OnMainForm, TheNetworkRunsTheKx800EnginesAgainstTheSimulatedDevices)
{
    Open();
    // Rows 0, 1 and 3 are checked here and row 2 through kv below, so all four engine types are
    // covered before the first batch.
    ASSERT_NE(Engine<THART_OstKL800>(0), nullptr);
    ASSERT_NE(Engine<THART_OstKM800>(1), nullptr);
    ASSERT_NE(Engine<THART_OstKR800>(3), nullptr);
    auto *kl = Engine<THART_OstKL800>(KL800Row);
    auto *kv = Engine<THART_OstKV800>(KV800Row);
    ASSERT_NE(kv, nullptr);

    // TOT1 cleared, read back with command 129.
    kl->PrepareMeasBatch();
    RunBatch(kl, sys_stat_GETParams);
    // 1250.5 is the total the example device starts with. It has to differ from 0, or the clearing
    // below would prove nothing.
    EXPECT_EQ(kl->GetMeasBlock()->GetTOT1(), 1250.5);
    kl->PrepareTOT1ClearBatch();
    RunBatch(kl, sys_stat_DevicePrograming);
    // The simulator's own total is checked first, then the engine's block after another
    // measurement batch, so a failure tells whether the device was not cleared or the value was
    // not read back.
    EXPECT_EQ(Sim.Device(KL800Row).Maker->Totalizer1, 0.0f);
    kl->PrepareMeasBatch();
    RunBatch(kl, sys_stat_GETParams);
    EXPECT_EQ(kl->GetMeasBlock()->GetTOT1(), 0.0);

    // Simulation mode 2: status bit 5 and PV at P86; exit clears the bit.
    ASSERT_TRUE(kv->PrepareEnterExitSimulationMode(2, 20, 6.5f, 9.0f));
    RunBatch(kv, sys_stat_DevicePrograming);
    EXPECT_TRUE(kv->SimulationIsActive());
    // The third argument of the call comes back as PV. An exact comparison works because 6.5 has
    // an exact float representation.
    EXPECT_EQ(kv->GetMeasBlock()->PV(), 6.5f);
    ASSERT_TRUE(kv->PrepareExitSimulationMode());
    RunBatch(kv, sys_stat_DevicePrograming);
    EXPECT_FALSE(kv->SimulationIsActive());
    // Looks at the device itself, so the engine's own view of the mode is not the only evidence.
    EXPECT_EQ(Sim.Device(KV800Row).Maker->StatusBits & hartost::stSimulation, 0);

    // The firmware version from the device's P97.
    kv->PrepareIdentBatch();
    RunBatch(kv, sys_stat_GETDevINFO);
    const TDevInfoFwVersionType &fw = kv->DeviceIdentData()->DevFwInfo().MainCFwVer;
    // The three numbers together are the version that the programming window shows as "3:1.60".
    EXPECT_EQ(fw.SpecVer, 3);
    EXPECT_EQ(fw.MajorVer, 1);
    EXPECT_EQ(fw.MinorVer, 60);

    // Polling the ticked KV800 reads P72 and P77 once they are checked.
    kv->PollingParameterHolder()->PollingParameterTable()->CheckedAll();
    // Starts the request counts afresh, so the wait for command 131 below counts only requests
    // made from here on.
    ResetAsked();
    List->Row(KV800Row)->setCheckState(0, Qt::Checked);
    // Trend On: the maker's trend window, which adds the amplitude and TOT1 series.
    ASSERT_TRUE(RunListCommand(QStringLiteral("Trend On"), KV800Row));
    auto *trend = dynamic_cast<THARTOstGenTrendWindow *>(Controller(KV800Row)->DeviceTrendWin());
    ASSERT_NE(trend, nullptr);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), KV800Row));
    // Both waits end on a condition and not after a fixed time: two requests with command 131,
    // then a first point in series 0. Polling may stop only after both, since the checks below
    // need parameter values as well as points.
    ASSERT_TRUE(testutil::waitFor([this] { return Asked(KV800Row, 131) >= 2; }, 20000));
    ASSERT_TRUE(testutil::waitFor([&] { return trend->TrendChart()->Series(0)->Count() >= 1; }, 20000));
    StopPolling();
    // The indexes are used to fetch series below, so a negative one has to end the test here.
    ASSERT_GE(trend->TOT1SeriesIndex(), 0);
    ASSERT_GE(trend->AmplSeriesIndex(), 0);
    EXPECT_GE(trend->TrendChart()->Series(trend->TOT1SeriesIndex())->Count(), 1);
    EXPECT_GE(trend->TrendChart()->Series(trend->AmplSeriesIndex())->Count(), 1);
    if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
        trend->grab().save(dir + QStringLiteral("/kx800_kv800_trend_window.png"));
    // These are the example device's values of P72 and P77, read by polling alone, as no batch in
    // this test asks for them by name.
    EXPECT_EQ(kv->GetParam(72).Value, 41.5);
    EXPECT_EQ(kv->GetParam(77).Value, 3751.5);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(Kx800OnMainForm, PollingFillsTheMembersMeasurementWindowAndTheStatusWindowPaintsAnErrorBit)
{
    constexpr int KM800Row = 1;
    // Set before Open, so the device reports the error from its first answer. 0x0100 is 1 shifted
    // left by 8, which is why item 8 of the error list is checked below.
    Sim.ModifyDevice(KM800Row, [](THartSimDevice &d) { d.Maker->ErrorWord = 0x0100; }); // bit 8: yellow
    Open();
    TDev_HartGeneric *km = Controller(KM800Row);
    ASSERT_NE(dynamic_cast<TDev_HartOstKM800 *>(km), nullptr);

    List->Row(KM800Row)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), KM800Row));
    auto *meas = dynamic_cast<THARTOstKM800MeasWForm *>(km->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    // The label's prefix appears once a total has been shown, so it serves as the sign that a
    // polling round has reached the window.
    ASSERT_TRUE(testutil::waitFor([&] { return meas->TotaliserValueLabel->text().startsWith(QStringLiteral("TOT1: ")); },
                                  20000));
    StopPolling();
    EXPECT_TRUE(meas->isVisible());
    EXPECT_TRUE(meas->TotaliserValueLabel->text().contains(QStringLiteral("; TOT2: ")))
        << meas->TotaliserValueLabel->text().toStdString();
    // "-" is what the label shows while it has no value.
    EXPECT_NE(meas->PrimaryValueLabel->text(), QStringLiteral("-"));
    // Command 128 carries the loop current.
    EXPECT_TRUE(meas->CurrentValueLabel->text().endsWith(QStringLiteral(" mA")))
        << meas->CurrentValueLabel->text().toStdString();
    if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
        meas->grab().save(dir + QStringLiteral("/kx800_km800_meas_window.png"));

    // The command is enabled as the row's popup menu opens.
    Select(KM800Row);
    List->DeviceListViewPopupMenuPopup();
    ASSERT_TRUE(RunListCommand(QStringLiteral("Show Device Status Window"), KM800Row));
    auto *status = dynamic_cast<TOstKM800DeviceStatusANDErrorForm *>(km->DeviceStatusWin());
    ASSERT_NE(status, nullptr);
    // The line has to be idle before the refresh, or the click would compete with traffic that is
    // still running.
    ASSERT_TRUE(Idle());
    status->RefreshButton()->click();
    // The refresh works through the network, so the tick is awaited before the colour and the text
    // of the item are compared.
    ASSERT_TRUE(testutil::waitFor([&] { return status->ErrorList()->IsChecked(8); }, 20000));
    EXPECT_EQ(status->ErrorList()->PaintedColor(8), clYellow);
    EXPECT_EQ(status->ErrorList()->item(8)->text(), QStringLiteral("Signal in F.D.B."));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

namespace {

void ShotOf(QWidget *aWindow, const QString &aName)
{
    // Without the environment variable this does nothing, so tests can call it unconditionally.
    if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
        aWindow->grab().save(dir + QLatin1Char('/') + aName + QStringLiteral(".png"));
}

// Every page of the window, basic and advanced, as a picture named after the member.
void ShotEveryPage(THARTOstKx800PrgWForm *w)
{
    // Leaves early, because walking through every page takes time and is of use only for the
    // pictures.
    if (qEnvironmentVariable("VERIMO_SHOT_DIR").isEmpty())
        return;
    const QString member = w->Member().Name.toLower();
    // expandedTo takes the larger of each dimension, so a window of 1000 by 600 becomes 1000 by
    // 720 and none is made smaller.
    w->resize(w->size().expandedTo(QSize(960, 720)));
    // The tree lists the basic pages in basic mode, the others in advanced mode.
    for (bool basic : {true, false}) {
        w->SetBasicAdvancedMode(basic);
        // Item 0 is passed over, and the first index without an item ends the walk, so the number
        // of pages need not be known here.
        for (int i = 1; w->TreeItemAt(i); ++i) {
            w->SelectTreeItem(i);
            // Lets the newly selected page be laid out and painted before it is grabbed.
            QCoreApplication::processEvents();
            ShotOf(w, QStringLiteral("kx800_%1_%2_%3").arg(member, basic ? QStringLiteral("basic") : QStringLiteral("adv"))
                          .arg(i));
        }
    }
    // Leaves the window in basic mode, whichever mode the last pictures needed.
    w->SetBasicAdvancedMode(true);
}

} // namespace

TEST_F(Kx800OnMainForm, TheProgrammingWindowsReadEveryPageAndUploadTheUsersSettingsToTheDevice)
{
    constexpr int KM800Row = 1;
    Open();

    // Device Settings opens the KM800's window, which reads its pages from the device.
    bool checked = false;
    // The handler has to be armed before the command that opens the window, because that command
    // returns only when the window closes. A failed ASSERT inside leaves just the handler, so
    // "checked" is set near its end and proves that the steps before it were all reached.
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = dynamic_cast<THARTOstKM800PrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            // The window starts reading as it opens. The idle line marks the end of that reading,
            // and processEvents then delivers what is still queued for the controls.
            ASSERT_TRUE(Idle(20000));
            QCoreApplication::processEvents();
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Ostrand - KM800 Calder VANE"));
            ASSERT_TRUE(w->BasicAdvancedMode());
            // The example's KM800: level mode, P04 6.0 m, relay counter.
            const THartSimDevice dev = Sim.Device(KM800Row);
            EXPECT_EQ(w->MeasureConfigFrm()->MeasurementModeIndex(), 1);
            EXPECT_FLOAT_EQ(w->MeasureConfigFrm()->P4_Value(), float(dev.Maker->Parameters.at(4).Value));
            // Filling the controls from the device must not count as a change by the user.
            EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
            ShotEveryPage(w);

            // The user's P04 and relay settings, uploaded.
            w->SetUserSecurityLevel(127);
            w->MeasureConfigFrm()->MaximalisMeresiTavolsagSpinEdit()->SetValue(7.25);
            w->OutputsFrm()->SetRelayMeghuzasiErtek(4.5f);
            w->OutputsFrm()->SetRelayElengedesiErtek(1.5f);
            w->OutputsFrm()->RelayFunction_Combobox()->setCurrentIndex(3); // "Counter"
            // setCurrentIndex does not emit activated, which Qt sends only for a choice made by
            // the user, so the signal is emitted by hand to make the window take notice of the new
            // function.
            emit w->OutputsFrm()->RelayFunction_Combobox()->activated(3);
            EXPECT_TRUE(w->SendGomb()->isEnabled());
            // The answer has to be scripted before the click, since the question comes up while
            // the click is being handled.
            Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
            w->SendGomb()->click();
            ASSERT_TRUE(Idle(20000));
            QCoreApplication::processEvents();
            // After the upload the settings count as unchanged again, although they differ from
            // those the window first read.
            EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());

            // The echo map page's Get reads the device's pairs into the page.
            w->EchoMapFrmOnGetButton(TEchoMapFrame::lmReadOnce);
            ASSERT_TRUE(Idle(20000));
            EXPECT_GT(w->EchoMapFrm()->ListModel()->rowCount(), 0);
            checked = true;
            // Closes the window and so lets the "Device Settings" command below return.
            w->done(THARTGenericPrgWForm::mrNo);
        },
        40000);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), KM800Row));
    // Tells whether the handler ran at all. Without it, a window that never opened would look like
    // a passed test.
    ASSERT_TRUE(*ran);
    ASSERT_TRUE(checked);
    ASSERT_TRUE(Idle());
    const THartSimDevice km = Sim.Device(KM800Row);
    // The values are read from the simulator after the window has closed, so they show what
    // reached the device and not what the controls hold. P04 started at 6.0.
    EXPECT_DOUBLE_EQ(km.Maker->Parameters.at(4).Value, 7.25);
    // The relay function is the last digit of P13, so only that digit is compared: a value of 1113
    // would give 3, the index chosen in the combo box.
    EXPECT_EQ(int(km.Maker->Parameters.at(13).Value) % 10, 3);
    EXPECT_DOUBLE_EQ(km.Maker->Parameters.at(14).Value, 4.5);
    EXPECT_DOUBLE_EQ(km.Maker->Parameters.at(15).Value, 1.5);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(Kx800OnMainForm, TheKV800WindowFromADoubleClickSwitchesTheSimulationAndAShortReplyChangesNothing)
{
    Open();
    bool checked = false;
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = dynamic_cast<THARTOstKV800PrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(Idle(20000));
            QCoreApplication::processEvents();
            EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QStringLiteral("3:1.60"));
            ASSERT_NE(w->LoggerFrm(), nullptr);
            // This level is enough for the window to show its simulation group, which the next
            // line requires before the buttons are used.
            w->SetUserSecurityLevel(51);
            ASSERT_TRUE(w->SimulationGroupShown());
            ShotEveryPage(w);

            w->SzimulaciosFrm()->SetSimMode(2);
            w->SzimulaciosFrm()->SetSimLowerValue(5.5);
            w->SimulationModeOnGomb()->click();
            ASSERT_TRUE(Idle(20000));
            // The window's button is judged by the status bit of the simulated device, on after
            // the first click and off again after the second.
            EXPECT_NE(Sim.Device(KV800Row).Maker->StatusBits & hartost::stSimulation, 0);
            w->SimulationModeOffGomb()->click();
            ASSERT_TRUE(Idle(20000));
            EXPECT_EQ(Sim.Device(KV800Row).Maker->StatusBits & hartost::stSimulation, 0);

            // A short 180 reply ends the batch with the error question; the fields stay.
            Sim.ModifyDevice(KV800Row, [](THartSimDevice &dev) { dev.Faults[180].TruncateBytes = 6; });
            // The values differ from those of the first run (mode 2, lower value 5.5), so fields
            // that fell back to the earlier settings would be noticed.
            w->SzimulaciosFrm()->SetSimMode(1);
            w->SzimulaciosFrm()->SetSimCycleTime(30);
            w->SzimulaciosFrm()->SetSimLowerValue(1.0);
            w->SzimulaciosFrm()->SetSimUpperValue(8.0);
            // Scripted before the click, because the question appears while the test is waiting
            // for the line to become idle.
            Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error: "));
            w->SimulationModeOnGomb()->click();
            ASSERT_TRUE(Idle(30000));
            QCoreApplication::processEvents();
            EXPECT_EQ(w->SzimulaciosFrm()->SimMode(), 1);
            EXPECT_EQ(w->SzimulaciosFrm()->SimCycleTime(), 30);
            EXPECT_DOUBLE_EQ(w->SzimulaciosFrm()->SimUpperValue(), 8.0);
            // Proves that the shortened reply was really sent. Otherwise the fields could have
            // stayed simply because nothing went wrong.
            EXPECT_GE(Sim.Device(KV800Row).Faults.at(180).Applied, 1);
            checked = true;
            w->done(THARTGenericPrgWForm::mrNo);
        },
        60000);
    DoubleClick(KV800Row, TNodeListForm::colDate); // the Date cell opens the window
    ASSERT_TRUE(*ran);
    ASSERT_TRUE(checked);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// The advanced view's "Output and PV" page before its "Read": the commands that set the
// range from the PV answer without data, and nothing they leave behind turns the page's
// "-" into values the device never gave (its damping of 2.5 s showed as 0.00).
TEST_F(Kx800OnMainForm, TheRangeCommandsWithoutReplyDataKeepTheOutputAndPVPageNotRead)
{
    Open();
    bool checked = false;
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = dynamic_cast<THARTOstKV800PrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(Idle(20000));
            QCoreApplication::processEvents();
            w->SetBasicAdvancedMode(false);
            // The page is found by its caption, so the test does not depend on its place in the
            // tree. If no item has that caption, the visibility check below fails.
            for (int i = 0; w->TreeItemAt(i); ++i)
                if (w->TreeItemAt(i)->text(0) == QStringLiteral("Output and PV"))
                    w->SelectTreeItem(i);
            QCoreApplication::processEvents();
            ASSERT_TRUE(w->DampingEdit()->isVisible());
            // Describes the unread page: "-" in the three edits and in the labels OutputLabel0 to
            // OutputLabel4, and both write buttons disabled, so that no placeholder can be written
            // to the device. The argument names the step in a failure message.
            const auto notRead = [&](const char *aAfter) {
                SCOPED_TRACE(aAfter);
                for (TMySpinEdit *edit : {w->DampingEdit(), w->UpperRangeEdit(), w->LowerRangeEdit()})
                    EXPECT_EQ(edit->text(), QStringLiteral("-")) << edit->objectName().toStdString();
                for (int i = 0; i < 5; ++i) {
                    const auto *label = w->findChild<QLabel *>(QStringLiteral("OutputLabel%1").arg(i));
                    ASSERT_NE(label, nullptr);
                    EXPECT_EQ(label->text(), QStringLiteral("-")) << i;
                }
                EXPECT_FALSE(w->findChild<QPushButton *>(QStringLiteral("DampingWrGomb"))->isEnabled());
                EXPECT_FALSE(w->findChild<QPushButton *>(QStringLiteral("RangeWrGomb"))->isEnabled());
            };
            notRead("opened");
            // The zero button sends command 37 and the span button command 36, and the page is
            // checked after each.
            for (const char *button : {"SetZeroGomb", "SetSpanGomb"}) {
                auto *b = w->findChild<QPushButton *>(QString::fromLatin1(button));
                ASSERT_NE(b, nullptr);
                const int before = Asked(KV800Row, button == std::string("SetZeroGomb") ? 37 : 36);
                QTest::mouseClick(b, Qt::LeftButton);
                ASSERT_TRUE(Idle(20000));
                QCoreApplication::processEvents();
                // Exactly one more request shows that the command went out. Without this count,
                // the page could have stayed unread because the click did nothing.
                EXPECT_EQ(Asked(KV800Row, button == std::string("SetZeroGomb") ? 37 : 36), before + 1);
                notRead(button);
            }
            // The page's "Read" brings the device's values.
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("OutputInfoRdGomb")), Qt::LeftButton);
            ASSERT_TRUE(Idle(20000));
            QCoreApplication::processEvents();
            // Shows that the page can be filled after all, so the "-" seen before came from the
            // missing data and not from a page that never updates.
            EXPECT_DOUBLE_EQ(w->DampingEdit()->Value(), double(Sim.Device(KV800Row).PV().Damping));
            checked = true;
            w->done(THARTGenericPrgWForm::mrNo);
        },
        60000);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), KV800Row));
    ASSERT_TRUE(*ran);
    ASSERT_TRUE(checked);
    ASSERT_TRUE(Idle());
}
