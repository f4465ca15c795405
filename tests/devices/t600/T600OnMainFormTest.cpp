// The T600 of the simulator's example file in the program's main window: Detect All finds
// it, the registry gives it the T600 controller, its programming window reads and writes
// the device and saves and clears the background echo image, and polling fills its
// measurement, trend and status windows.

#include "MainFormOnSim.h"

#include "Chart.h"
#include "ChartSeries.h"
#include "DevHartOstT600.h"
#include "DevIdentFrames.h"
#include "DeviceRegistry.h"
#include "EchoMapFrame.h"
#include "HARTOstT600.h"
#include "HARTOstT600MBlock.h"
#include "HARTOstT600PrgWForm.h"
#include "HARTOstT600Windows.h"
#include "MySpinEdit.h"
#include "PollingParameterHolder.h"
#include "StatusBitCheckList.h"
#include "T600Frames.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Serves both as the row in the node list and as the index of the device in the simulator, which
// holds the T600 first.
constexpr int T600Row = 0;

// Fixture that starts the simulator from the example file before each test; the main window is not
// made until the test calls Open.
struct T600OnMainForm : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        EndAddress = 1;
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs without its
        // simulated device. QStringLiteral needs a string literal, so the build must define
        // T600_EXAMPLE_FILE as one.
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(T600_EXAMPLE_FILE)));
    }
    void TearDown() override
    {
        TMainFormOnSim::TearDown();
        // The registry is reached through static calls and does not belong to the fixture. Its
        // T600 entry is handled after the base teardown, not before.
        TDeviceRegistry::RegisterClass(TDev_HartOstT600::RegistryClassName(), {});
    }
    // The steps depend on each other: the network is added to the window that Create made, and the
    // detection searches that network. Controller and Engine are of use only after this.
    void Open()
    {
        Create();
        AddNetwork();
        DetectAll(1);
    }
    // Gives null when the row's controller runs another engine type. The first test checks for
    // that; the others use the result directly.
    THART_OstT600 *Engine() const { return dynamic_cast<THART_OstT600 *>(Controller(T600Row)->DeviceHARTEngine()); }
};

// Does nothing unless VERIMO_SHOT_DIR is set. The result of save is ignored, so a directory that
// cannot be written costs the picture but does not fail the test.
void ShotOf(QWidget *aWindow, const QString &aName)
{
    if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
        aWindow->grab().save(dir + QLatin1Char('/') + aName + QStringLiteral(".png"));
}

// Every page of the window, basic and advanced.
void ShotEveryPage(THARTOstT600PrgWForm *w)
{
    // Returning here, and not just in ShotOf, keeps a normal run from resizing the window,
    // changing its mode and walking its pages.
    if (qEnvironmentVariable("VERIMO_SHOT_DIR").isEmpty())
        return;
    // Raises each dimension separately to the minimum: 800 by 900 becomes 960 by 900.
    w->resize(w->size().expandedTo(QSize(960, 720)));
    for (bool basic : {true, false}) {
        w->SetBasicAdvancedMode(basic);
        // The item count is not known beforehand, so the walk ends at the first index without an
        // item, separately for each mode.
        for (int i = 0; w->TreeItemAt(i); ++i) {
            w->SelectTreeItem(i);
            // Lets the newly selected page lay itself out and paint before it is grabbed.
            QCoreApplication::processEvents();
            ShotOf(w, QStringLiteral("t600_%1_%2").arg(basic ? QStringLiteral("basic") : QStringLiteral("adv")).arg(i));
        }
    }
    // The loop ends in advanced mode; the window is handed back in basic mode, whichever mode it
    // had before.
    w->SetBasicAdvancedMode(true);
}

} // namespace

TEST_F(T600OnMainForm, DetectAllFindsTheT600AndTheRegistryGivesItsController)
{
    // Checked before Open, so that a missing registration is told apart from a failed detection.
    ASSERT_TRUE(TDeviceRegistry::IsClassRegistered(TDev_HartOstT600::RegistryClassName()));
    Open();
    EXPECT_EQ(List->Row(T600Row)->text(TNodeListForm::colTag), QStringLiteral("T-600"));
    auto *controller = dynamic_cast<TDev_HartOstT600 *>(Controller(T600Row));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetClassName(), QStringLiteral("OstT600_Device"));
    EXPECT_EQ(controller->GetParameterListResName(), QStringLiteral("DevOstT600_ParameterList"));
    ASSERT_NE(Engine(), nullptr);
    EXPECT_EQ(Engine()->GetDeviceIDData().DevFactID, 151);
    // The same type number that the engine test expects from DeviceIdentData.
    EXPECT_EQ(Engine()->GetDeviceIDData().DevTypeID, 12);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(T600OnMainForm, TheProgrammingWindowReadsUploadsAndSavesAndClearsTheBackgroundImage)
{
    Open();
    // An ASSERT inside the lambda leaves just the lambda, so this flag, set near its end, tells
    // the test whether all the steps were reached.
    bool checked = false;
    // Device Settings opens a modal dialog and RunListCommand does not return until it closes, so
    // the steps are handed over beforehand and run while the dialog is open.
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = dynamic_cast<THARTOstT600PrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            // Waits until the initial read is over; the event round after it delivers the updates
            // still queued for the page. The same pair follows each action below.
            ASSERT_TRUE(Idle(20000));
            QCoreApplication::processEvents();
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Ostrand T600 - BrambleVANE"));
            EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QStringLiteral("3:1.56"));
            // The example's T600: level mode, P04 8 m, threshold 3 dB, delay 30 s.
            EXPECT_EQ(w->MeasureConfigFrm()->MeasurementModeIndex(), 1);
            EXPECT_FLOAT_EQ(w->MeasureConfigFrm()->P4_Value(), 8.0f);
            EXPECT_FLOAT_EQ(w->MeasureOptimalizeFrm()->ThresholdValue(), 3.0f);
            EXPECT_EQ(w->MeasureOptimalizeFrm()->EchoLossDelayTime(), 30);
            EXPECT_TRUE(w->MeasureOptimalizeFrm()->EnabledEchoLossDelayTime());
            EXPECT_TRUE(w->MeasureOptimalizeFrm()->BackGroundUsedOn());
            // Filling the pages from the device must not count as a change by the user, or the
            // window would offer an upload at once.
            EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
            ShotEveryPage(w);

            // The user's threshold and echo-loss delay, uploaded.
            w->SetUserSecurityLevel(127);
            w->MeasureOptimalizeFrm()->ThresholdValue_SpinEdit()->SetValue(4.5);
            w->MeasureOptimalizeFrm()->EchoLossDelayTimeValueSP()->SetValue(45);
            // The answer has to be scripted before the click, because the confirmation appears
            // while the click is being handled.
            Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
            w->SendGomb()->click();
            ASSERT_TRUE(Idle(20000));
            QCoreApplication::processEvents();
            // A finished upload makes the new values the reference, so nothing counts as changed
            // any more.
            EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());

            // Save: the simulator sets bit 15 after its polls, the page shows it.
            TMeasureOptimalizeFrame_T600 *opt = w->MeasureOptimalizeFrm();
            EXPECT_EQ(opt->BackgroundStateValueLabel()->text(), QStringLiteral("Not Present"));
            // The buttons follow the state of the image: with none present it can be saved but not
            // cleared, and Clear becomes available once the save has been seen.
            ASSERT_TRUE(opt->BackgroundSave_Gomb()->isEnabled());
            EXPECT_FALSE(opt->BackgoundClear_Gomb()->isEnabled());
            opt->BackgroundSave_Gomb()->click();
            ASSERT_TRUE(Idle(20000));
            QCoreApplication::processEvents();
            // The bit is checked in the simulator and the text on the page, so neither a write
            // that never arrived nor a page that was not refreshed can pass.
            EXPECT_NE(Sim.Device(T600Row).Maker->StatusBits & THART_OstT600::BkgImagePresentBit, 0);
            EXPECT_EQ(opt->BackgroundStateValueLabel()->text(), QStringLiteral("Present"));
            ASSERT_TRUE(opt->BackgoundClear_Gomb()->isEnabled());
            ShotOf(w, QStringLiteral("t600_background_present"));
            opt->BackgoundClear_Gomb()->click();
            ASSERT_TRUE(Idle(20000));
            QCoreApplication::processEvents();
            EXPECT_EQ(Sim.Device(T600Row).Maker->StatusBits & THART_OstT600::BkgImagePresentBit, 0);
            EXPECT_EQ(opt->BackgroundStateValueLabel()->text(), QStringLiteral("Not Present"));

            // The echo map page's Get reads the simulator's pairs.
            w->EchoMapFrmOnGetButton(TEchoMapFrame::lmReadOnce);
            ASSERT_TRUE(Idle(20000));
            EXPECT_EQ(w->EchoMapFrm()->ListModel()->rowCount(), 3);
            checked = true;
            // Closes the dialog, which lets the RunListCommand below return.
            w->done(THARTGenericPrgWForm::mrNo);
        },
        60000);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), T600Row));
    ASSERT_TRUE(*ran);
    ASSERT_TRUE(checked);
    ASSERT_TRUE(Idle());
    // Read after the dialog has closed, so these are the values the device keeps and not those
    // shown on the page.
    const THartSimDevice dev = Sim.Device(T600Row);
    EXPECT_DOUBLE_EQ(dev.Maker->Parameters.at(29).Value, 4.5);
    EXPECT_DOUBLE_EQ(dev.Maker->Parameters.at(37).Value, 45.0);
    // The clear came last, so its 2 has replaced the 1 written by the save.
    EXPECT_DOUBLE_EQ(dev.Maker->Parameters.at(49).Value, 2.0);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(T600OnMainForm, TrendOnWithTheSNRShownPlotsPVCurrentAndP74WhilePolling)
{
    Open();
    List->Row(T600Row)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Trend On"), T600Row));
    auto *trend = dynamic_cast<THARTOstT600TrendWindow *>(Controller(T600Row)->DeviceTrendWin());
    ASSERT_NE(trend, nullptr);
    // The index is used for Series on the next line, so a negative one has to stop the test here.
    ASSERT_GE(trend->SNRSeriesIndex(), 0);
    TChartSeries *snr = trend->TrendChart()->Series(trend->SNRSeriesIndex());
    // The series starts hidden, in line with the P74 item that starts unchecked in the engine.
    EXPECT_FALSE(snr->Active());
    // Showing the series in the legend switches the P74 polling on.
    snr->SetActive(true);
    // No mouse click takes place, so the test calls the legend's handler itself after changing the
    // series.
    trend->TrendChart()->OnClickLegend(trend->TrendChart());
    const TPollingParamItem *item = Engine()->PollingParameterHolder()->PollingParameterTable()->FoundItem(74);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->Checked());
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), T600Row));
    ASSERT_TRUE(testutil::waitFor(
        [&] {
            // The size check stands first, so the index Count() - 1 is valid when it is used. The
            // last point must be a number because its value is compared after polling stops.
            return trend->TrendChart()->Series(0)->Count() >= 2 && snr->Count() >= 2
                   && !std::isnan(snr->YValue(snr->Count() - 1));
        },
        20000));
    StopPolling();
    // 18.5 has an exact binary form, so it arrives unchanged even when carried as a float.
    EXPECT_DOUBLE_EQ(snr->YValue(snr->Count() - 1), 18.5);
    EXPECT_GE(trend->TrendChart()->Series(1)->Count(), 2);
    // Compares just the beginning, as more text may follow the number.
    EXPECT_TRUE(trend->PrimaryValueLabel->text().startsWith(QStringLiteral("2.500")))
        << trend->PrimaryValueLabel->text().toStdString();
    trend->resize(1000, 620);
    QCoreApplication::processEvents();
    ShotOf(trend, QStringLiteral("t600_trend_window"));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(T600OnMainForm, PollingFillsTheMeasurementWindowTheStatusShowsHoldAndAShort141ChangesNothing)
{
    Open();
    TDev_HartGeneric *t600 = Controller(T600Row);
    List->Row(T600Row)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), T600Row));
    auto *meas = dynamic_cast<THARTOstT600MeasWForm *>(t600->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    // The unit appears in this text once a temperature has been shown, so it serves as the sign
    // that polling has filled the window.
    ASSERT_TRUE(testutil::waitFor(
        [&] { return meas->SensorTempValueStaticText->text().endsWith(QStringLiteral("\u00B0C")); }, 20000));
    EXPECT_TRUE(meas->PrimaryValueStaticText->text().startsWith(QStringLiteral("2.500")))
        << meas->PrimaryValueStaticText->text().toStdString();
    EXPECT_EQ(meas->SensorTempValueStaticText->text(), QStringLiteral("21.5 \u00B0C"));
    // The simulated device reports no error but has the hold bit set, the case of status 0x1000 in
    // the engine test.
    EXPECT_EQ(meas->ERStatusStaticText->text(), QStringLiteral("Ok-Hold"));
    EXPECT_EQ(meas->MeasurementModeStaticText->text(), QStringLiteral("Level"));
    ShotOf(meas, QStringLiteral("t600_meas_window"));

    // A 141 cut short is refused: the window keeps what it showed.
    const int before = Asked(T600Row, 141);
    // The shortened reply and the new PV of 7.0 are set in one call. With the old PV an unchanged
    // window would prove nothing; now 2.500 can remain only if the short replies are refused.
    Sim.ModifyDevice(T600Row, [](THartSimDevice &d) {
        d.Faults[141].TruncateBytes = 1;
        d.Variables[0].Value = 7.0f;
    });
    // The newest request counted may still be waiting for its reply; three more mean that earlier
    // ones have been answered and handled.
    ASSERT_TRUE(testutil::waitFor([&] { return Asked(T600Row, 141) >= before + 3; }, 20000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(meas->PrimaryValueStaticText->text().startsWith(QStringLiteral("2.500")))
        << meas->PrimaryValueStaticText->text().toStdString();
    EXPECT_FLOAT_EQ(Engine()->GetMeasBlock()->PV(), 2.5f);
    StopPolling();
    // The status window opened next needs complete replies again, so the fault is removed once
    // polling has stopped.
    Sim.ModifyDevice(T600Row, [](THartSimDevice &d) { d.Faults.clear(); });

    Select(T600Row);
    // No menu is opened by mouse, so the popup handler is called directly, after the row has been
    // selected.
    List->DeviceListViewPopupMenuPopup();
    ASSERT_TRUE(RunListCommand(QStringLiteral("Show Device Status Window"), T600Row));
    auto *status = dynamic_cast<TOstT600DeviceStatusANDErrorForm *>(t600->DeviceStatusWin());
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(Idle());
    status->RefreshButton()->click();
    // Row 12 of the list stands for status bit 12, the hold bit 0x1000.
    ASSERT_TRUE(testutil::waitFor([&] { return status->StatusList()->IsChecked(12); }, 20000));
    EXPECT_EQ(status->StatusList()->PaintedColor(12), clLime);
    EXPECT_EQ(status->StatusList()->item(12)->text(), QStringLiteral("Hold"));
    ShotOf(status, QStringLiteral("t600_status_window"));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}
