// The NL700 and NL800 of the simulator's example file in the program's main window:
// Detect All finds both, the registry gives each its controller, the programming windows
// read the device and the NL700's relay settings are uploaded, polling fills the level
// line and bar, Trend On plots PV and current, and the status windows colour a set bit.

#include "MainFormOnSim.h"

#include "Chart.h"
#include "ChartSeries.h"
#include "Colors.h"
#include "DevHartOstNLxxx.h"
#include "DevIdentFrames.h"
#include "DeviceRegistry.h"
#include "HARTGenTrendWindow.h"
#include "HARTOstNLxxx.h"
#include "HARTOstNLxxxMBlock.h"
#include "HARTOstNLxxxPrgWForms.h"
#include "HARTOstNLxxxWindows.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "StatusBitCheckList.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The two constants serve both as rows of the device list and as device indexes in the simulator,
// so the example file must keep the NL700 first and the NL800 second.
constexpr int NL700Row = 0;
constexpr int NL800Row = 1;

struct NLxxxOnMainForm : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        EndAddress = 2;
        // A failed ASSERT in SetUp keeps the test body from running, so no test starts without its
        // simulator.
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(NLXXX_EXAMPLE_FILE)));
    }
    // The steps build on each other: the window first, then its network, then the detection, which
    // has to find two devices. Each test calls this before it uses a row.
    void Open()
    {
        Create();
        AddNetwork();
        DetectAll(2);
    }
    // Gives null when the row's engine is of another family. The controller itself is not checked,
    // so the row must have been detected already.
    THART_OstNLxxx *Engine(int aRow) const
    {
        return dynamic_cast<THART_OstNLxxx *>(Controller(aRow)->DeviceHARTEngine());
    }
};

// Does nothing unless VERIMO_SHOT_DIR is set, so the tests can call it anywhere. A failed save is
// ignored and does not fail the test.
void NLShotOf(QWidget *aWindow, const QString &aName)
{
    if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
        aWindow->grab().save(dir + QLatin1Char('/') + aName + QStringLiteral(".png"));
}

} // namespace

TEST_F(NLxxxOnMainForm, DetectAllFindsBothMembersAndTheRegistryGivesEachItsController)
{
    Open();
    const struct
    {
        int Row;
        const char *Member;
        int Type;
    } cases[] = {{NL700Row, "NL700", 11}, {NL800Row, "NL800", 6}};
    for (const auto &c : cases) {
        auto *nl = dynamic_cast<TDev_HartOstNLxxx *>(Controller(c.Row));
        ASSERT_NE(nl, nullptr) << c.Member;
        EXPECT_EQ(nl->MemberName(), QString::fromLatin1(c.Member));
        EXPECT_EQ(nl->GetClassName(), QStringLiteral("Ost%1_Device").arg(QString::fromLatin1(c.Member)));
        ASSERT_NE(Engine(c.Row), nullptr);
        EXPECT_EQ(Engine(c.Row)->GetDeviceIDData().DevTypeID, c.Type);
    }
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(NLxxxOnMainForm, TheNL700WindowReadsItsPagesAndUploadsTheRelaySettings)
{
    Open();
    // An ASSERT inside the lambda only leaves the lambda, not the test. This flag is set near its
    // end and shows that all the steps before it were reached.
    bool checked = false;
    // Has to be prepared before the command below opens the window, because a modal window holds
    // up the caller until it is closed.
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = dynamic_cast<THARTOstNL700PrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            // The pages are filled from the device, so the checks wait until the traffic has ended
            // and the pending events are handled.
            ASSERT_TRUE(Idle(20000));
            QCoreApplication::processEvents();
            EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QStringLiteral("0:1.23 (4.5)"));
            TOutputsFrame_NL700 *out = w->NL700OutputsFrm();
            EXPECT_EQ(out->RelayMode_ComboBox->currentText(), QStringLiteral("Primary Value"));
            EXPECT_FLOAT_EQ(out->RelayMeghuzasiErtek(), 3.5f);
            // Filling the pages from the device must not count as a change by the user.
            EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
            NLShotOf(w, QStringLiteral("nl700_prg_window"));

            w->SetUserSecurityLevel(127);
            out->RelayInverted_ComboBox->setCurrentIndex(1);
            emit out->RelayInverted_ComboBox->activated(1);
            out->RelayEN_SpinEdit->SetValue(4.25);
            out->RelayDEN_SpinEdit->SetValue(0.75);
            out->RelayDelay_SpinEdit->SetValue(12);
            // The question appears during the click on the next line, so its answer must be ready
            // before that.
            Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
            w->SendGomb()->click();
            ASSERT_TRUE(Idle(20000));
            QCoreApplication::processEvents();
            // After the upload the window and the device agree again, so no group may still be
            // marked as changed.
            EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
            checked = true;
            // Closes the window, which lets the command that opened it return.
            w->done(THARTGenericPrgWForm::mrNo);
        },
        60000);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), NL700Row));
    ASSERT_TRUE(*ran);
    ASSERT_TRUE(checked);
    ASSERT_TRUE(Idle());
    // Read only after the line is idle, so the upload is complete in the simulator.
    const THartSimDevice dev = Sim.Device(NL700Row);
    // The parameter is written as one number made of digits: mode 1, function 0 and inverted 1
    // give 101. Only the inversion was edited, so the other two digits had to be carried along.
    EXPECT_DOUBLE_EQ(dev.Maker->Parameters.at(13).Value, 101.0);
    EXPECT_DOUBLE_EQ(dev.Maker->Parameters.at(14).Value, 4.25);
    EXPECT_DOUBLE_EQ(dev.Maker->Parameters.at(15).Value, 0.75);
    EXPECT_DOUBLE_EQ(dev.Maker->Parameters.at(16).Value, 12.0);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(NLxxxOnMainForm, TheNL800WindowReadsItsPages)
{
    Open();
    bool checked = false;
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = dynamic_cast<THARTOstNL800PrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(Idle(20000));
            QCoreApplication::processEvents();
            EXPECT_EQ(w->MeasureConfigFrm()->MeasurementMode_ComboBox()->currentText(), QStringLiteral("Level"));
            EXPECT_EQ(w->OutputsFrm()->GetMertekegyseg(), QStringLiteral("m"));
            // Set after the last check, so an ASSERT that left the lambda early is noticed below.
            checked = true;
            w->done(THARTGenericPrgWForm::mrNo);
        },
        60000);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), NL800Row));
    ASSERT_TRUE(*ran);
    ASSERT_TRUE(checked);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(NLxxxOnMainForm, PollingShowsTheSecondValueAndTheRangeAndAShort128ChangesNothing)
{
    Open();
    List->Row(NL700Row)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), NL700Row));
    auto *meas = dynamic_cast<THARTOstNL700MeasWForm *>(Controller(NL700Row)->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    // The window is filled only when a polled reply has arrived, so the test waits for the second
    // value before it looks at the rest.
    ASSERT_TRUE(testutil::waitFor([&] { return meas->LevelValueLabel->text().contains(QStringLiteral("21.5000")); },
                                  20000));
    EXPECT_TRUE(meas->LevelValueLabel->text().endsWith(QStringLiteral("; 35.00%")))
        << meas->LevelValueLabel->text().toStdString();
    // The bar shows the same range as the text, as a whole number: 35.00% gives 35.
    EXPECT_EQ(meas->LevelBar->value(), 35);
    NLShotOf(meas, QStringLiteral("nl700_meas_window"));

    // A 128 cut to 21 data bytes is refused: the window keeps what it showed.
    const int before = Asked(NL700Row, 128);
    Sim.ModifyDevice(NL700Row, [](THartSimDevice &d) {
        // One byte less leaves 21 of the 22 that 128 needs. The value is changed in the same step,
        // so a reply accepted by mistake would show 4.0 in place of 1.75.
        d.Faults[128].TruncateBytes = 1;
        d.Variables[0].Value = 4.0f;
    });
    // Waits for three further requests, so that shortened replies have come in before the held
    // values are compared.
    ASSERT_TRUE(testutil::waitFor([&] { return Asked(NL700Row, 128) >= before + 3; }, 20000));
    QCoreApplication::processEvents();
    EXPECT_FLOAT_EQ(Engine(NL700Row)->GetMeasBlock()->PV(), 1.75f);
    EXPECT_EQ(meas->LevelBar->value(), 35);
    StopPolling();
    Sim.ModifyDevice(NL700Row, [](THartSimDevice &d) { d.Faults.clear(); });
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(NLxxxOnMainForm, TrendOnOpensTheMakerTrendWindowWhichPlotsPVAndCurrent)
{
    Open();
    List->Row(NL800Row)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Trend On"), NL800Row));
    auto *trend = dynamic_cast<THARTOstGenTrendWindow *>(Controller(NL800Row)->DeviceTrendWin());
    ASSERT_NE(trend, nullptr);
    // Polling starts after the trend window is open, so the first points already reach it.
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), NL800Row));
    // Both curves need at least two points: series 0 plots the primary value and series 1 the
    // current.
    ASSERT_TRUE(testutil::waitFor(
        [&] { return trend->TrendChart()->Series(0)->Count() >= 2 && trend->TrendChart()->Series(1)->Count() >= 2; },
        20000));
    StopPolling();
    EXPECT_DOUBLE_EQ(trend->TrendChart()->Series(0)->YValue(0), 2.25);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(NLxxxOnMainForm, EachStatusWindowColoursASetErrorBit)
{
    Open();
    const struct
    {
        int Row;
        uint16_t Error;
        int Bit;
        // The same bit 8 (0x0100) is yellow on the NL700 and red on the NL800, so the colour must
        // come from the member's own table.
        TColor Colour;
    } cases[] = {{NL700Row, 0x0100, 8, clYellow}, {NL800Row, 0x0100, 8, clRed}};
    for (const auto &c : cases) {
        // The bit is set in the simulated device and has to travel through a reply to reach the
        // window.
        Sim.ModifyDevice(c.Row, [&c](THartSimDevice &d) { d.Maker->ErrorWord = c.Error; });
        Select(c.Row);
        List->DeviceListViewPopupMenuPopup();
        ASSERT_TRUE(RunListCommand(QStringLiteral("Show Device Status Window"), c.Row));
        auto *status = dynamic_cast<TOstGenDeviceStatusANDErrorForm *>(Controller(c.Row)->DeviceStatusWin());
        ASSERT_NE(status, nullptr);
        // Waits for running traffic to end, so the click on refresh starts from an idle line.
        ASSERT_TRUE(Idle());
        status->RefreshButton()->click();
        // The answer to the refresh comes later, so the bit is waited for; its colour is only
        // compared once it is set.
        ASSERT_TRUE(testutil::waitFor([&] { return status->ErrorList()->IsChecked(c.Bit); }, 20000)) << c.Row;
        EXPECT_EQ(status->ErrorList()->PaintedColor(c.Bit), c.Colour) << c.Row;
        NLShotOf(status, QStringLiteral("nl_status_%1").arg(c.Row));
        // The traffic of this device must be finished before the next round changes the simulator
        // and opens the other window.
        ASSERT_TRUE(Idle());
    }
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}
