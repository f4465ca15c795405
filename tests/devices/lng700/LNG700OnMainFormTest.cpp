// The LNG700 devices of the simulator's example file in the program's main window, as a
// user meets them: the programming windows read their pages and write a choice, polling
// fills the measurement and trend windows, the status window paints a set bit.

#include "MainFormOnSim.h"

#include "Chart.h"
#include "ChartSeries.h"
#include "DevHartOstLNG700.h"
#include "DevIdentFrames.h"
#include "HARTOstLNG700Windows.h"
#include "HartSimLng700.h"
#include "LNG700ParamFrames.h"
#include "LNG700SensorFrames.h"
#include "MyBaseComboBox.h"
#include "StatusBitCheckList.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidgetItem>

namespace {

// The example file's rows: two 2-wire devices, then the 3-wire one.
constexpr int FourSensorRow = 0;
constexpr int ThreeWireRow = 2;

struct LNG700Journey : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(LNG700_EXAMPLE_FILE)));
    }
    void Open()
    {
        Create();
        AddNetwork();
        DetectAll(3);
    }
    static void Shot(QWidget *aWindow, const char *aName)
    {
        if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
            aWindow->grab().save(dir + QStringLiteral("/lng700_") + QLatin1String(aName) + QStringLiteral(".png"));
    }
    double SimParam(int aDevice, uint8_t aNumber)
    {
        const THartSimDevice device = Sim.Device(aDevice);
        const auto &params = device.Maker->Parameters;
        const auto it = params.find(aNumber);
        return it == params.end() ? -1 : it->second.Value;
    }
};

} // namespace

TEST_F(LNG700Journey, TheProgrammingWindowsReadTheirPagesAndASensorChoiceReachesTheDevice)
{
    Open();
    bool shown2 = false;
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = dynamic_cast<THARTOstLNG700_2WirePrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            shown2 = w->isVisible();
            ASSERT_TRUE(Idle(20000));
            TMeasureConfigFrame_LNG700_2Wire *config = w->MeasureConfigFrame();
            EXPECT_EQ(config->MeasureModeCombo()->count(), 4); // firmware 213
            EXPECT_EQ(config->MeasureModeCombo()->currentIndex(), 0);
            EXPECT_FALSE(config->SelectedSensorCombo()->isEnabled()); // "Average" has no sensor
            EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QStringLiteral("0:2.13 (3.4)"));
            Shot(w, "prog2_window");
            config->MeasureModeCombo()->setCurrentIndex(1);
            emit config->MeasureModeCombo()->activated(1);
            EXPECT_EQ(config->SelectedSensorCombo()->currentIndex(), 1); // the device's P3 = 2
            config->SelectedSensorCombo()->setCurrentIndex(2);
            emit config->SelectedSensorCombo()->activated(2);
            Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("upload new settings"));
            ASSERT_TRUE(w->PrepareUploadChangedSettingsBatch());
            w->StartUploadBatch();
            ASSERT_TRUE(Idle(20000));
            w->done(THARTGenericPrgWForm::mrNo);
        },
        30000);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), FourSensorRow));
    ASSERT_TRUE(*ran);
    EXPECT_TRUE(shown2);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(SimParam(FourSensorRow, 1), 1.0);
    EXPECT_EQ(SimParam(FourSensorRow, 3), 3.0);

    bool shown3 = false;
    ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = dynamic_cast<THARTOstLNG700_3WirePrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            shown3 = w->isVisible();
            ASSERT_TRUE(Idle(20000));
            EXPECT_EQ(w->MeasureConfigFrame(), nullptr);
            EXPECT_EQ(w->OutputsFrame()->Unit4mALabel()->text(), QStringLiteral("°C"));
            Shot(w, "prog3_window");
            w->done(THARTGenericPrgWForm::mrNo);
        },
        30000);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), ThreeWireRow));
    ASSERT_TRUE(*ran);
    EXPECT_TRUE(shown3);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(LNG700Journey, PollingShowsEverySensorAndTheStatusWindowPaintsASetBit)
{
    Sim.ModifyDevice(ThreeWireRow, [](THartSimDevice &d) { d.Maker->ErrorWord = 0x0100; }); // bit 8: yellow
    Open();
    TDev_HartGeneric *two = Controller(FourSensorRow);
    TDev_HartGeneric *three = Controller(ThreeWireRow);
    ASSERT_NE(dynamic_cast<TDev_HartOstLNG700_2Wire *>(two), nullptr);
    ASSERT_NE(dynamic_cast<TDev_HartOstLNG700_3Wire *>(three), nullptr);

    List->Row(FourSensorRow)->setCheckState(0, Qt::Checked);
    List->Row(ThreeWireRow)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Trend On"), FourSensorRow));
    auto *trend = dynamic_cast<THARTOstLNG700_2WireTrendWindow *>(two->DeviceTrendWin());
    ASSERT_NE(trend, nullptr);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), FourSensorRow));
    auto *meas2 = dynamic_cast<THARTOstLNG700_2WireMeasWForm *>(two->DeviceMeasWin());
    auto *meas3 = dynamic_cast<THARTOstLNG700_2WireMeasWForm *>(three->DeviceMeasWin());
    ASSERT_NE(meas2, nullptr);
    ASSERT_NE(meas3, nullptr);
    ASSERT_TRUE(testutil::waitFor(
        [&] {
            return trend->TrendChart()->Series(0)->Count() >= 2 && meas2->TempSensorsFrame()->TempSensorNum() == 4
                   && meas3->TempSensorsFrame()->TempSensorNum() == 6;
        },
        20000));
    StopPolling();
    ASSERT_TRUE(Idle());
    meas2->ShowAllTempSensor_CheckBox->setChecked(true);
    meas3->ShowAllTempSensor_CheckBox->setChecked(true);
    EXPECT_TRUE(meas3->TempSensorsFrame()->isVisible());
    EXPECT_EQ(meas3->TempSensorsFrame()->SensorFrame(5)->ValueLabel()->text(), QStringLiteral("21.0 °C"));
    // Liquefied gas temperatures lie below the 2-wire sensors' range.
    EXPECT_EQ(meas2->TempSensorsFrame()->SensorFrame(0)->ValueLabel()->text(), QStringLiteral("Sens. Err."));
    EXPECT_EQ(trend->TrendChart()->SeriesCount(), 6);
    EXPECT_EQ(trend->SensorSeriesNum(), 4);
    EXPECT_GE(trend->TrendChart()->Series(2)->Count(), 1);
    trend->ShowAllTempSensor_CheckBox->setChecked(true);
    trend->Action_ShowAllSensors->trigger();
    EXPECT_TRUE(trend->TrendChart()->Series(5)->Active());
    Shot(meas2, "meas2_window");
    Shot(meas3, "meas3_window");
    Shot(trend, "trend_window");

    Select(ThreeWireRow);
    List->DeviceListViewPopupMenuPopup();
    ASSERT_TRUE(RunListCommand(QStringLiteral("Show Device Status Window"), ThreeWireRow));
    auto *status = dynamic_cast<TOstLNG700DeviceStatusANDErrorForm *>(three->DeviceStatusWin());
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(Idle());
    status->RefreshButton()->click();
    ASSERT_TRUE(testutil::waitFor([&] { return status->ErrorList()->IsChecked(8); }, 20000));
    EXPECT_EQ(status->ErrorList()->PaintedColor(8), clYellow);
    EXPECT_EQ(status->ErrorList()->item(8)->text(), QStringLiteral("Sensor Zero address"));
    Shot(status, "status_window");
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}
