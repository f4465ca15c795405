// The QL_QF and LL_LF of the simulator's example file in the program's main window: Detect
// All finds them and the registry gives them their controllers; "Device Settings" opens
// their programming windows, which show the device's values and write P10, P0 and P1;
// a P10 the lists cannot show is kept as it is; polling fills the measurement and trend
// windows, and a short 128 reply is refused with the shown values kept.

#include "MainFormOnSim.h"

#include "Chart.h"
#include "ChartSeries.h"
#include "DevHartOstQL_LL.h"
#include "DevIdentFrames.h"
#include "FamilyWindowHooks.h"
#include "HARTOstQL_LL.h"
#include "HARTOstQL_LLWindows.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "StringHolder.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"

#include <QLabel>

namespace {

// The same number serves as the row in the device list and as the index in the simulator, so
// Controller(QLDevice) and Sim.Device(QLDevice) mean one device.
constexpr int QLDevice = 0;
constexpr int LLDevice = 1;

struct QL_LLOnMainForm : mainformsim::TMainFormOnSim
{
    // The assertion stops a test before its body if the example file cannot be started, so no test
    // runs against an empty simulator.
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        EndAddress = 2;
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(QL_LL_EXAMPLE_FILE)));
    }
    // Kept out of SetUp so that a test can change a simulated device first and have detection and
    // the first read meet the changed value.
    void Open()
    {
        Create();
        AddNetwork();
        DetectAll(2);
    }
    TParameterItem *Item(int aRow, int aNumber) const
    {
        return Controller(aRow)->DeviceParameterHolder()->Parameters()->GetItemByPID(aNumber);
    }
};

// Writes a picture only when the environment variable names a directory; an ordinary run leaves no
// files.
void QL_LLShot(QWidget *aWindow, const QString &aName)
{
    if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
        aWindow->grab().save(dir + QStringLiteral("/ql_ll_") + aName + QStringLiteral(".png"));
}

void ShotPages(THARTOstQL_LLPrgWForm *w, const QString &aPrefix)
{
    // Returns before the window is resized or its pages are switched, so an ordinary run continues
    // with the window as it was opened.
    if (qEnvironmentVariable("VERIMO_SHOT_DIR").isEmpty())
        return;
    w->resize(w->size().expandedTo(QSize(1000, 760)));
    // The loop ends at the first index without a tree item. Events are processed after each
    // selection so that the page is laid out and painted before it is grabbed.
    for (int i = 0; w->TreeItemAt(i); ++i) {
        w->SelectTreeItem(i);
        QCoreApplication::processEvents();
        QL_LLShot(w, QStringLiteral("%1_page_%2").arg(aPrefix).arg(i));
    }
}

// Setting the index alone does not emit activated, the signal a user's choice sends, so both steps
// are needed to act as a user.
void UserChooses(QComboBox *aCombo, int aIndex)
{
    aCombo->setCurrentIndex(aIndex);
    emit aCombo->activated(aIndex);
}

} // namespace

TEST_F(QL_LLOnMainForm, DetectAllFindsBothAndTheRegistryGivesThemTheirControllers)
{
    Open();
    // The casts name the two concrete classes and not their common base, so controllers given to
    // the wrong twin would fail.
    ASSERT_NE(dynamic_cast<TDev_HartOstQL_QF *>(Controller(QLDevice)), nullptr);
    ASSERT_NE(dynamic_cast<TDev_HartOstLL_LF *>(Controller(LLDevice)), nullptr);
    EXPECT_EQ(Controller(QLDevice)->DeviceHARTEngine()->GetDeviceIDData().DevTypeID, 21);
    EXPECT_EQ(Controller(LLDevice)->DeviceHARTEngine()->GetDeviceIDData().DevTypeID, 20);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(QL_LLOnMainForm, TheQL_QFWindowShowsTheDeviceAndWritesP10P0AndP1)
{
    Open();
    // An ASSERT inside the lambda leaves only the lambda; the check of the dialogs after it still
    // runs.
    InSettingsWindow<THARTOstQL_LLPrgWForm>(QLDevice, [&](THARTOstQL_LLPrgWForm *w) {
        // Compares only the first 28 characters, the length of the expected text, and leaves the
        // rest of the title open.
        EXPECT_EQ(w->windowTitle().left(28), QStringLiteral("Ostrand QL / QF - CORVELLA Q"));
        EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QStringLiteral("0012"));
        // By name and size: two renderings of one picture may differ in their antialiased bytes.
        EXPECT_EQ(TFamilyWindowHooks::Instance().DevicePictureName(w->metaObject()), QStringLiteral("QL_QFDevice"));
        EXPECT_EQ(w->DeviceInfoBox()->DevicePicture().size(), PictureFromResource(QStringLiteral("QL_QFDevice")).size());
        EXPECT_FALSE(w->DeviceInfoBox()->DevicePicture().isNull());
        // Under pressure and metric the unit labels read the unit list's own text.
        EXPECT_EQ(w->MeasureConfigFrm()->findChild<QLabel *>(QStringLiteral("P7UnitLabel"))->text(),
                  QStringLiteral("Bar, mBar"));
        EXPECT_EQ(w->OutputsFrm()->Unit4mALabel->text(), QStringLiteral("Bar, mBar"));
        EXPECT_EQ(w->ApplicationFrm()->GetP10Value(), 0);
        EXPECT_EQ(w->OutputsFrm()->OutputValueFor20mA_SpinEdit->Value(), 10.0);
        EXPECT_EQ(w->MeasureConfigFrm()->GetRounding_ItemIndex(), 1);
        EXPECT_EQ(w->MeasureOptimalizeFrm()->Damping_ComboBox->currentText(), QStringLiteral("10 sec"));
        EXPECT_EQ(w->MeasureConfigFrm()->Kijelzes_ComboBox->currentText(), QStringLiteral("%"));
        EXPECT_EQ(w->OutputsFrm()->ErrorIndication_Combobox->currentText(), QStringLiteral("22mA"));
        // Opening and filling the window must leave every settings group unchanged, or the upload
        // below would have changes before the first edit.
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        ShotPages(w, QStringLiteral("qlqf"));

        // Level in feet, and the outputs' range.
        UserChooses(w->ApplicationFrm()->OperatingMode_ComboBox(), 1);
        // The mode alone moves the code from 0 to 2, level in metres; the imperial system then
        // makes it 3. The checks below show the new unit arriving on the outputs, measuring and
        // optimizing pages, not just on the page where it was chosen.
        UserChooses(w->ApplicationFrm()->CalculationSystem_ComboBox(), 1);
        EXPECT_EQ(w->ApplicationFrm()->GetP10Value(), 3);
        EXPECT_EQ(w->OutputsFrm()->Unit4mALabel->text(), QStringLiteral("ft"));
        EXPECT_EQ(w->MeasureConfigFrm()->Kijelzes_ComboBox->itemText(0), QStringLiteral("ft"));
        EXPECT_EQ(w->MeasureOptimalizeFrm()->GravityUnitLabel->text(), QStringLiteral("ft"));
        EXPECT_EQ(w->MeasureOptimalizeFrm()->SpecificGravityUnitLabel->text(), QStringLiteral("lb/ft3"));
        w->OutputsFrm()->OutputValueFor4mA_SpinEdit->SetValue(1.5);
        w->OutputsFrm()->OutputValueFor20mA_SpinEdit->SetValue(30);
        // The answer has to be scripted before the click, because the upload asks its question
        // while the click is being handled.
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        w->SendGomb()->click();
        // The upload goes on after the click returns, so the simulator's values may be read only
        // once the traffic has ended.
        ASSERT_TRUE(Idle(20000));
        QCoreApplication::processEvents();
        // The device is kept in a local so that the reference into its parameters on the next line
        // stays valid for the checks.
        const THartSimDevice device = Sim.Device(QLDevice);
        const auto &p = device.Maker->Parameters;
        EXPECT_DOUBLE_EQ(p.at(10).Value, 3.0);
        // On these twins the 4 mA assignment is P0 and the 20 mA assignment is P1; 1.5 and 30
        // would show a swap.
        EXPECT_DOUBLE_EQ(p.at(0).Value, 1.5);
        EXPECT_DOUBLE_EQ(p.at(1).Value, 30.0);
    });
    // Nothing pending means that the upload question really was asked and used its scripted
    // answer.
    EXPECT_EQ(Dialogs.PendingCount(), 0u);
}

// A P10 the lists cannot show (7) is shown as the lists stand and stays 7, unmarked: the
// next upload of changed settings does not replace the device's setting.
TEST_F(QL_LLOnMainForm, AP10TheListsCannotShowIsKeptUnmarked)
{
    // Changed before Open, so the window's very first fill already meets the 7.
    Sim.ModifyDevice(QLDevice, [](THartSimDevice &d) { d.Maker->Parameters[10].Value = 7; });
    Open();
    InSettingsWindow<THARTOstQL_LLPrgWForm>(QLDevice, [&](THARTOstQL_LLPrgWForm *w) {
        TParameterItem *p10 = Item(QLDevice, 10);
        ASSERT_NE(p10, nullptr);
        EXPECT_FLOAT_EQ(p10->Value(), 7.0f);
        // The mark selects a parameter for upload. The frame reports the code its lists show even
        // while it is being filled, and that report must neither replace the 7 nor set the mark.
        EXPECT_FALSE(p10->CheckedForDownloadUpload());
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        // A later refresh runs the same fill again and has to protect the value in the same way as
        // opening did.
        w->UpdateDeviceAllFields();
        EXPECT_FLOAT_EQ(p10->Value(), 7.0f);
        EXPECT_FALSE(p10->CheckedForDownloadUpload());
    });
    // Read from the simulator after the window has closed: the device itself still holds the 7.
    EXPECT_DOUBLE_EQ(Sim.Device(QLDevice).Maker->Parameters.at(10).Value, 7.0);
}

TEST_F(QL_LLOnMainForm, TheLL_LFWindowShowsFahrenheitKeepsP10AndWritesCelsius)
{
    Open();
    InSettingsWindow<THARTOstQL_LLPrgWForm>(LLDevice, [&](THARTOstQL_LLPrgWForm *w) {
        EXPECT_EQ(w->windowTitle().left(25), QStringLiteral("Ostrand LL /LF - Calovent"));
        // The device's P10 is 1, the second unit. Selecting it during the fill must not mark the
        // parameter, as the check of Item below shows.
        EXPECT_EQ(w->ApplicationFrm()->EngineeringUnits_ComboBox()->currentText(), QStringLiteral("°F"));
        EXPECT_FALSE(w->ApplicationFrm()->CalculationSystem_ComboBox()->isEnabled());
        EXPECT_FALSE(Item(LLDevice, 10)->CheckedForDownloadUpload());
        // This twin's page has no rounding control and the member stays null, so code shared by
        // both twins has to test it before use.
        EXPECT_EQ(w->MeasureConfigFrm()->Rounding_ComboBox, nullptr);
        // isVisibleTo asks whether the group would show if its page did. isVisible would also be
        // false just because another page is in front.
        EXPECT_FALSE(w->MeasureOptimalizeFrm()->DampingGroup->isVisibleTo(w->MeasureOptimalizeFrm()));
        EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QStringLiteral("0007"));
        // By name and size: two renderings of one picture may differ in their antialiased bytes.
        EXPECT_EQ(TFamilyWindowHooks::Instance().DevicePictureName(w->metaObject()), QStringLiteral("LL_LFDevice"));
        EXPECT_EQ(w->DeviceInfoBox()->DevicePicture().size(), PictureFromResource(QStringLiteral("LL_LFDevice")).size());
        EXPECT_FALSE(w->DeviceInfoBox()->DevicePicture().isNull());
        ShotPages(w, QStringLiteral("lllf"));
        // Index 0 is °C and also the code. The container holds 0 at once, while the device gets it
        // only with the upload.
        UserChooses(w->ApplicationFrm()->EngineeringUnits_ComboBox(), 0);
        EXPECT_FLOAT_EQ(Item(LLDevice, 10)->Value(), 0.0f);
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        w->SendGomb()->click();
        ASSERT_TRUE(Idle(20000));
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(Sim.Device(LLDevice).Maker->Parameters.at(10).Value, 0.0);
    });
    EXPECT_EQ(Dialogs.PendingCount(), 0u);
}

TEST_F(QL_LLOnMainForm, PollingFillsTheMeasurementAndTrendWindowsAndAShortReplyKeepsTheValues)
{
    Open();
    List->Row(LLDevice)->setCheckState(0, Qt::Checked);
    // The trend window is opened before polling starts, so it is there to take the first cycles.
    ASSERT_TRUE(RunListCommand(QStringLiteral("Trend On"), LLDevice));
    auto *trend = dynamic_cast<THARTOstLL_LF_TrendWindow *>(Controller(LLDevice)->DeviceTrendWin());
    ASSERT_NE(trend, nullptr);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), LLDevice));
    auto *meas = dynamic_cast<THARTOstLL_LFMeasWForm *>(Controller(LLDevice)->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    // Two points need two accepted cycles, which shows that polling goes on and does not stop
    // after one reply.
    ASSERT_TRUE(testutil::waitFor([&] { return trend->TrendChart()->Series(0)->Count() >= 2; }, 20000));
    // The space after 71.1 ends the number, so a longer one such as 71.15 would not match.
    ASSERT_TRUE(testutil::waitFor([&] { return meas->PrimaryValueLabel->text().startsWith(QStringLiteral("71.1 ")); },
                                  20000))
        << meas->PrimaryValueLabel->text().toStdString();
    EXPECT_EQ(meas->StatusValueLabel->text(),
              QStringLiteral("Err0 -> Sensor error or exceeding default range by more than 10%"));
    EXPECT_TRUE(meas->CurrentValueLabel->text().contains(QStringLiteral(" mA, ")))
        << meas->CurrentValueLabel->text().toStdString();
    // The twins measure no level and count no totals: those rows stay out.
    EXPECT_TRUE(meas->MeasModeValueLabel->isVisible());
    EXPECT_FALSE(meas->LevelValueLabel->isVisible());
    EXPECT_FALSE(meas->LevelBar->isVisible());
    EXPECT_FALSE(meas->TotaliserValueLabel->isVisible());
    // The sensor error (bit 0) makes the PV invalid for the trend.
    EXPECT_EQ(trend->PrimaryValueLabel->text(), QStringLiteral("Not valid"));

    // A short 128 reply: refused, the shown values stay (an accepted one would say "Ok").
    const int before = Asked(LLDevice, 128);
    // The shortened reply and the cleared error word are set in one call. A full reply with the
    // word already 0 would turn the status to "Ok" and spoil the check.
    Sim.ModifyDevice(LLDevice, [](THartSimDevice &d) {
        d.Faults[128].TruncateBytes = 10;
        d.Maker->ErrorWord = 0;
    });
    // Requests are counted, not replies. Waiting for three more leaves time for earlier ones to be
    // answered with the shortened reply, even if one was under way when the fault was set.
    ASSERT_TRUE(testutil::waitFor([&] { return Asked(LLDevice, 128) >= before + 3; }, 20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(meas->StatusValueLabel->text(),
              QStringLiteral("Err0 -> Sensor error or exceeding default range by more than 10%"));
    // Polling ends before the pictures are taken and the status window is opened; the last good
    // value has to remain on the label.
    StopPolling();
    EXPECT_TRUE(meas->PrimaryValueLabel->text().startsWith(QStringLiteral("71.1 ")));
    QL_LLShot(meas, QStringLiteral("meas_window"));
    trend->resize(1000, 620);
    QCoreApplication::processEvents();
    QL_LLShot(trend, QStringLiteral("trend_window"));

    // The row is selected and the popup handler run first, as when a user opens the menu, before
    // the command is chosen from it.
    Select(LLDevice);
    List->DeviceListViewPopupMenuPopup();
    ASSERT_TRUE(RunListCommand(QStringLiteral("Show Device Status Window"), LLDevice));
    auto *status = dynamic_cast<TOstLL_LF_DeviceStatusANDErrorForm *>(Controller(LLDevice)->DeviceStatusWin());
    ASSERT_NE(status, nullptr);
    // Waits until the traffic started with the status window is over, so that the picture shows it
    // filled.
    ASSERT_TRUE(Idle());
    QL_LLShot(status, QStringLiteral("status_window"));
}

// The LL_LF set to °F (P10 = 1) measures in °F: the measurement window's unit is the one
// the programming window shows.
TEST_F(QL_LLOnMainForm, TheLL_LFMeasuresInTheUnitItsProgrammingWindowShows)
{
    Open();
    InSettingsWindow<THARTOstQL_LLPrgWForm>(LLDevice, [&](THARTOstQL_LLPrgWForm *w) {
        // Fixes the unit on the programming side first; polling then starts with the same device
        // setting.
        EXPECT_EQ(w->ApplicationFrm()->EngineeringUnits_ComboBox()->currentText(), QStringLiteral("°F"));
    });
    List->Row(LLDevice)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), LLDevice));
    auto *meas = dynamic_cast<THARTOstLL_LFMeasWForm *>(Controller(LLDevice)->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    // An empty label or "-" means no value has arrived yet, so the unit is examined only after the
    // first measured value.
    EXPECT_TRUE(testutil::waitFor([&] { return !meas->PrimaryValueLabel->text().isEmpty()
                                               && meas->PrimaryValueLabel->text() != QStringLiteral("-"); },
                                  20000));
    // The two windows spell the unit differently, "°F" in the programming window and "degF" here.
    // With P10 at 0 the expected ending would not be this one.
    EXPECT_TRUE(meas->PrimaryValueLabel->text().endsWith(QStringLiteral(" degF")))
        << meas->PrimaryValueLabel->text().toStdString();
    // Polling is stopped and the remaining traffic awaited first, so that no late dialog can
    // appear after the final check.
    StopPolling();
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}
