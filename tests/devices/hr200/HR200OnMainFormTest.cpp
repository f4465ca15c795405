// The two HR200s of the simulator's example file in the program's main window: Detect
// All finds them, the registry gives them the HR200 controller, identification reads the
// maker serial number, the programming window checks and uploads the range and shows the
// special page's status and counters, and polling fills the measurement and trend windows.

#include "MainFormOnSim.h"

#include "Chart.h"
#include "ChartSeries.h"
#include "DevHartOstHR200.h"
#include "DevIdentDataHolder.h"
#include "DevIdentFrames.h"
#include "DeviceRegistry.h"
#include "HARTOstHR200.h"
#include "HARTOstHR200PrgWForm.h"
#include "HARTOstHR200Windows.h"
#include "HR200Example.h"
#include "HR200Frames.h"
#include "MySpinEdit.h"
#include "StatusBitCheckList.h"

#include <QLabel>
#include <QPushButton>

using namespace hr200example;

namespace {

// SetUp only starts the simulator on the example file. A test calls Open itself before it uses a
// row, because Engine and InSettingsWindow work on the controllers that detection puts in the
// list.
struct HR200OnMainForm : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        // The example's devices answer at polling addresses 1 and 2, so 2 is the last address that
        // matters.
        EndAddress = 2;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // simulator that did not start.
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(HR200_EXAMPLE_FILE)));
    }
    void TearDown() override
    {
        TMainFormOnSim::TearDown();
        // The registry is reached through static calls and outlives the fixture. The empty value
        // put under the class name keeps this registration from carrying over into later tests.
        TDeviceRegistry::RegisterClass(TDev_HartOstHR200::RegistryClassName(), {});
    }
    void Open()
    {
        // The order is fixed: the network is added to an existing window, and detection then runs
        // on that network.
        Create();
        AddNetwork();
        DetectAll(2);
    }
    // Gives null when the row's engine is of another type. The row must already have a controller,
    // since that pointer is used unchecked here.
    THART_OstHR200 *Engine(int aRow) const { return dynamic_cast<THART_OstHR200 *>(Controller(aRow)->DeviceHARTEngine()); }
    // Runs aBody in the programming window "Device Settings" opens for the row.
    void InSettingsWindow(int aRow, const std::function<void(THARTOstHR200PrgWForm *)> &aBody)
    {
        // The qualification is needed: this struct's own InSettingsWindow hides the base template
        // of the same name.
        TMainFormOnSim::InSettingsWindow<THARTOstHR200PrgWForm>(aRow, aBody);
    }
};

// Writes a picture only when VERIMO_SHOT_DIR is set, so an ordinary run leaves no files. The
// directory has to exist already, as QPixmap::save creates none, and a failed save goes
// unreported.
void HR200Shot(QWidget *aWindow, const QString &aName)
{
    if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
        aWindow->grab().save(dir + QStringLiteral("/hr200_") + aName + QStringLiteral(".png"));
}

// Every page the tree lists, basic and advanced.
void HR200ShotPages(THARTOstHR200PrgWForm *w, const QString &aPrefix)
{
    // HR200Shot would write nothing anyway, but the loop below would still resize the window and
    // change its mode and page. Leaving here keeps an ordinary run free of that.
    if (qEnvironmentVariable("VERIMO_SHOT_DIR").isEmpty())
        return;
    // Each dimension only grows: a window of 800 by 900 becomes 1000 by 900.
    w->resize(w->size().expandedTo(QSize(1000, 760)));
    for (bool basic : {true, false}) {
        w->SetBasicAdvancedMode(basic);
        // Basic and advanced mode list different pages, so the index starts again at 0 for each
        // and runs until there is no item. Prefix "new" gives names such as hr200_new_basic_0.png.
        for (int i = 0; w->TreeItemAt(i); ++i) {
            w->SelectTreeItem(i);
            QCoreApplication::processEvents();
            HR200Shot(w, QStringLiteral("%1_%2_%3").arg(aPrefix, basic ? QStringLiteral("basic") : QStringLiteral("adv")).arg(i));
        }
    }
    w->SetBasicAdvancedMode(true);
}

} // namespace

TEST_F(HR200OnMainForm, DetectAllFindsBothAndTheRegistryGivesThemTheHR200Controller)
{
    Open();
    for (int row : {NewFirmwareDevice, OldFirmwareDevice}) {
        SCOPED_TRACE(row);
        auto *controller = dynamic_cast<TDev_HartOstHR200 *>(Controller(row));
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->GetClassName(), QStringLiteral("OstHR200_Device"));
        ASSERT_NE(Engine(row), nullptr);
        // Both firmware versions carry type id 30, so the id alone does not tell the two devices
        // apart.
        EXPECT_EQ(Engine(row)->GetDeviceIDData().DevTypeID, 30);
    }
    EXPECT_EQ(List->Row(NewFirmwareDevice)->text(TNodeListForm::colTag), QStringLiteral("PT-201"));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(HR200OnMainForm, TheNewFirmwareWindowRefusesATooSmallSpanUploadsTheRangeInMbarAndShowsTheSpecialPage)
{
    Open();
    InSettingsWindow(NewFirmwareDevice, [&](THARTOstHR200PrgWForm *w) {
        EXPECT_TRUE(w->NewFWModeOn());
        // The window's first read identifies the maker serial number through sub-command 48.
        EXPECT_EQ(Engine(NewFirmwareDevice)->DeviceIdentData()->SerialNumber(), QStringLiteral("HR2-1407-0001"));
        EXPECT_FALSE(w->OutputsFrm()->ErrorIndicationFieldOn());
        EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QStringLiteral("2.14"));
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        HR200ShotPages(w, QStringLiteral("new"));

        // 0-50 mbar is below the 10 % minimum span.
        w->OutputsFrm()->OutputValueFor20mA_SpinEdit()->SetValue(50);
        // The answer is scripted before the click, because the click itself brings up the box.
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("10.00 %"));
        w->SendGomb()->click();
        ASSERT_TRUE(Idle(20000));
        // The simulator still holds the old 1000, so the refusal came before P3 was written.
        EXPECT_DOUBLE_EQ(Sim.Device(NewFirmwareDevice).Maker->Parameters.at(3).Value, 1000.0);
        // 0-600 mbar goes, as P3 in mbar.
        w->OutputsFrm()->OutputValueFor20mA_SpinEdit()->SetValue(600);
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        w->SendGomb()->click();
        ASSERT_TRUE(Idle(20000));
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(Sim.Device(NewFirmwareDevice).Maker->Parameters.at(3).Value, 600.0);

        // The special page: counters and the command 48 list from the simulator.
        w->ErrorCountersRefreshGomb()->click();
        // The wait between the two buttons matters: a Refresh clicked while the network is busy
        // sends nothing.
        ASSERT_TRUE(Idle(20000));
        w->AdditionalStatusRefreshGomb()->click();
        ASSERT_TRUE(Idle(20000));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->ErrorCounterLabel(0)->text(), QStringLiteral("5"));
        EXPECT_EQ(w->ErrorCounterLabel(3)->text(), QStringLiteral("2"));
        EXPECT_EQ(w->ErrorCodesLabel()->text(), QStringLiteral("0"));
        w->SelectTreeItem(0);
        w->SetBasicAdvancedMode(false);
        // The page is found by its caption, since its index depends on what the advanced list
        // holds. The selection serves only the picture.
        for (int i = 0; w->TreeItemAt(i); ++i)
            if (w->TreeItemAt(i)->text(0) == QStringLiteral("Special"))
                w->SelectTreeItem(i);
        QCoreApplication::processEvents();
        HR200Shot(w, QStringLiteral("special_page"));

        // A sub-command reply with a bad CRC: the error is told, the counters stay.
        Sim.ModifyDevice(NewFirmwareDevice, [](THartSimDevice &d) {
            // Record byte 0 changes to 42 along with the fault, so a reply accepted by mistake
            // would show 42 instead of the 5 already displayed.
            d.SubCmd->Faults[4].ReversedCRC = true;
            d.SubCmd->Record[4][0] = 42;
        });
        // The count is taken before the click, so the wait below reacts only to a box that this
        // Refresh raises.
        const size_t asked = Dialogs.Requests().size();
        w->ErrorCountersRefreshGomb()->click();
        ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.Requests().size() > asked; }, 20000));
        ASSERT_TRUE(Idle(20000));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->ErrorCounterLabel(0)->text(), QStringLiteral("5"));
        Sim.ModifyDevice(NewFirmwareDevice, [](THartSimDevice &d) { d.SubCmd->Faults.clear(); });
    });
    // The box for the bad CRC was not scripted, so what is checked here is that the scripted
    // answers were all used up.
    EXPECT_EQ(Dialogs.PendingCount(), 0u);
}

TEST_F(HR200OnMainForm, TheOldFirmwareWindowShowsTheErrorIndication)
{
    Open();
    InSettingsWindow(OldFirmwareDevice, [&](THARTOstHR200PrgWForm *w) {
        EXPECT_FALSE(w->NewFWModeOn());
        EXPECT_TRUE(w->OutputsFrm()->ErrorIndicationFieldOn());
        EXPECT_FALSE(w->ListedBasicPages().contains(w->TempSensorPage()));
        EXPECT_EQ(w->ApplicationFrm()->GetP10Value(), 2);
        // 10197 mmH2O times 0.0980665 is about 1000 mbar. P10 code 2 stands for level in mmH2O.
        EXPECT_EQ(w->OutputsFrm()->OutputValueFor20mA(), 10197.0f);
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        HR200ShotPages(w, QStringLiteral("old"));
    });
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(HR200OnMainForm, PollingAndTrendOnOpenTheMeasurementAndTrendWindowsWhichFollowPolling)
{
    Open();
    List->Row(NewFirmwareDevice)->setCheckState(0, Qt::Checked);
    // The trend window is opened before polling starts, so it is there to receive points from the
    // first cycles.
    ASSERT_TRUE(RunListCommand(QStringLiteral("Trend On"), NewFirmwareDevice));
    auto *trend = dynamic_cast<THARTOstHR200TrendWindow *>(Controller(NewFirmwareDevice)->DeviceTrendWin());
    ASSERT_NE(trend, nullptr);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), NewFirmwareDevice));
    auto *meas = dynamic_cast<THARTOstHR200MeasWForm *>(Controller(NewFirmwareDevice)->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    // Series 2 holds the sensor temperature. Two points show that the window follows repeated
    // cycles and not just one reading.
    ASSERT_TRUE(testutil::waitFor([&] { return trend->TrendChart()->Series(2)->Count() >= 2; }, 20000));
    ASSERT_TRUE(testutil::waitFor(
        [&] { return meas->SensorTempValueLabel()->text() == QStringLiteral("21.5 \u00B0C"); }, 20000))
        << meas->SensorTempValueLabel()->text().toStdString();
    // Polling ends before the labels and points are compared, so no later cycle changes them in
    // between.
    StopPolling();
    EXPECT_TRUE(meas->PrimaryValueLabel->text().startsWith(QStringLiteral("412.500")))
        << meas->PrimaryValueLabel->text().toStdString();
    EXPECT_EQ(meas->MeasModeValueLabel->text(), QStringLiteral("Pressure"));
    EXPECT_DOUBLE_EQ(trend->TrendChart()->Series(2)->YValue(0), 21.5);
    EXPECT_TRUE(trend->SVValueLabel->text().startsWith(QStringLiteral("21.5")));
    HR200Shot(meas, QStringLiteral("meas_window"));
    trend->resize(1000, 620);
    QCoreApplication::processEvents();
    HR200Shot(trend, QStringLiteral("trend_window"));

    // The row is selected and the menu's popup handler run first, as when a user opens the context
    // menu on that device.
    Select(NewFirmwareDevice);
    List->DeviceListViewPopupMenuPopup();
    ASSERT_TRUE(RunListCommand(QStringLiteral("Show Device Status Window"), NewFirmwareDevice));
    auto *status = dynamic_cast<TOstHR200DeviceStatusANDErrorForm *>(Controller(NewFirmwareDevice)->DeviceStatusWin());
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(Idle());
    HR200Shot(status, QStringLiteral("status_window"));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}
