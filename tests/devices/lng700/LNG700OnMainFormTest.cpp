// The LNG700 devices of the simulator's example file in the program's main window, as a
// user meets them: the programming windows read their pages and write a choice, polling
// fills the measurement and trend windows, the status window paints a set bit.

#include "MainFormOnSim.h"

#include "CalTableListView.h"
#include "Chart.h"
#include "ChartSeries.h"
#include "DevHartOstLNG700.h"
#include "DeviceStatusBar.h"
#include "DevIdentFrames.h"
#include "HARTOstLNG700_2Wire.h"
#include "HARTOstLNG700Windows.h"
#include "HartSimLng700.h"
#include "LNG700ParamFrames.h"
#include "LNG700SensorCalItemEditForm.h"
#include "LNG700SensorFrames.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "OstLNG700_2WireUserCalWin.h"
#include "SensorOffsetCalTable.h"
#include "StatusBitCheckList.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

// The example file's rows: two 2-wire devices, then the 3-wire one.
constexpr int FourSensorRow = 0;
constexpr int ThreeWireRow = 2;

// The simulator starts in SetUp, while the program's window opens in Open, which each test calls
// itself. That gap lets a test change a simulated device before the program first talks to it, as
// the polling test does with ErrorWord.
struct LNG700Journey : mainformsim::TMainFormOnSim
{
    // The base set-up comes first. A failed ASSERT here makes gtest skip the test body, so no test
    // runs without its simulator. The C locale fixes the decimal point, so that expected texts
    // such as "21.0 °C" do not depend on the machine's own locale.
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(LNG700_EXAMPLE_FILE)));
    }
    // The order matters: the network needs the main window, and detection needs the network. The 3
    // is the number of devices in the example file, so the row constants above hold afterwards.
    void Open()
    {
        Create();
        AddNetwork();
        DetectAll(3);
    }
    // Does nothing unless VERIMO_SHOT_DIR names a folder. The name "prog2_window" then gives
    // lng700_prog2_window.png in it. The result of save is not looked at, so a missing folder does
    // not fail a test, and a name used twice keeps the later picture.
    static void Shot(QWidget *aWindow, const char *aName)
    {
        if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
            aWindow->grab().save(dir + QStringLiteral("/lng700_") + QLatin1String(aName) + QStringLiteral(".png"));
    }
    // Reads the simulated device itself, so a test can tell what has arrived there from what a
    // window merely shows.
    double SimParam(int aDevice, uint8_t aNumber)
    {
        // The local device must outlive params and it, which refer into its Maker.
        const THartSimDevice device = Sim.Device(aDevice);
        const auto &params = device.Maker->Parameters;
        const auto it = params.find(aNumber);
        // A number the device does not have gives -1, which fails the comparisons with 1.0, 3.0
        // and 4.0 made in the tests.
        return it == params.end() ? -1 : it->second.Value;
    }
};

} // namespace

// Goes through both kinds of programming window. The 2-wire one is also changed and uploaded, and
// the result is then checked in the simulator's parameters, not in the window.
TEST_F(LNG700Journey, TheProgrammingWindowsReadTheirPagesAndASensorChoiceReachesTheDevice)
{
    Open();
    bool shown2 = false;
    // The driver must be armed before the command that opens the dialog, because a modal dialog
    // holds up the caller until it closes. An ASSERT inside the lambda leaves only the lambda, so
    // the outcome is checked again outside through *ran and shown2.
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = dynamic_cast<THARTOstLNG700_2WirePrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            shown2 = w->isVisible();
            // The fields are compared only after the line has gone quiet, when the pages have been
            // read.
            ASSERT_TRUE(Idle(20000));
            TMeasureConfigFrame_LNG700_2Wire *config = w->MeasureConfigFrame();
            EXPECT_EQ(config->MeasureModeCombo()->count(), 4); // firmware 213
            EXPECT_EQ(config->MeasureModeCombo()->currentIndex(), 0);
            EXPECT_FALSE(config->SelectedSensorCombo()->isEnabled()); // "Average" has no sensor
            EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QStringLiteral("0:2.13 (3.4)"));
            Shot(w, "prog2_window");
            config->MeasureModeCombo()->setCurrentIndex(1);
            // QComboBox emits activated only for a choice made by the user, not for
            // setCurrentIndex. It is therefore emitted by hand, and the sensor box below follows
            // the new mode.
            emit config->MeasureModeCombo()->activated(1);
            EXPECT_EQ(config->SelectedSensorCombo()->currentIndex(), 1); // the device's P3 = 2
            // The sensor box counts from 0 and the parameter from 1: the stored 2 was shown as
            // index 1, so index 2 has to reach the device as 3.
            config->SelectedSensorCombo()->setCurrentIndex(2);
            emit config->SelectedSensorCombo()->activated(2);
            // The answer has to be queued before the upload asks its question; Yes lets the upload
            // go on.
            Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("upload new settings"));
            ASSERT_TRUE(w->PrepareUploadChangedSettingsBatch());
            w->StartUploadBatch();
            ASSERT_TRUE(Idle(20000));
            // Closes the dialog from inside, which ends its modal loop and lets the RunListCommand
            // below return.
            w->done(THARTGenericPrgWForm::mrNo);
        },
        30000);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), FourSensorRow));
    ASSERT_TRUE(*ran);
    EXPECT_TRUE(shown2);
    ASSERT_TRUE(Idle());
    // Parameter 1 takes the mode's index as it is, 1 for index 1, while parameter 3 takes the
    // sensor's index plus one, 3 for index 2.
    EXPECT_EQ(SimParam(FourSensorRow, 1), 1.0);
    EXPECT_EQ(SimParam(FourSensorRow, 3), 3.0);

    bool shown3 = false;
    // A new driver is needed for the second dialog, as the first one served only the next modal
    // window.
    ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = dynamic_cast<THARTOstLNG700_3WirePrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            shown3 = w->isVisible();
            ASSERT_TRUE(Idle(20000));
            // The 3-wire window has no measure configuration, and the null pointer is how it says
            // so. Code that handles both windows has to check for it.
            EXPECT_EQ(w->MeasureConfigFrame(), nullptr);
            EXPECT_EQ(w->OutputsFrame()->Unit4mALabel->text(), QStringLiteral("°C"));
            Shot(w, "prog3_window");
            w->done(THARTGenericPrgWForm::mrNo);
        },
        30000);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), ThreeWireRow));
    ASSERT_TRUE(*ran);
    EXPECT_TRUE(shown3);
    ASSERT_TRUE(Idle());
    // Also catches a scripted question that never came, which no other check here would notice.
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(LNG700Journey, PollingShowsEverySensorAndTheStatusWindowPaintsASetBit)
{
    // The word is set before the program starts. 0x0100 is 1 << 8, so the status window has to
    // show it at index 8 of its list, counted from 0.
    Sim.ModifyDevice(ThreeWireRow, [](THartSimDevice &d) { d.Maker->ErrorWord = 0x0100; }); // bit 8: yellow
    Open();
    TDev_HartGeneric *two = Controller(FourSensorRow);
    TDev_HartGeneric *three = Controller(ThreeWireRow);
    ASSERT_NE(dynamic_cast<TDev_HartOstLNG700_2Wire *>(two), nullptr);
    ASSERT_NE(dynamic_cast<TDev_HartOstLNG700_3Wire *>(three), nullptr);

    // Both rows are checked because the list's command works on the checked rows: "Polling" is run
    // on the 2-wire row alone, yet the 3-wire device's measurement window is expected to open too.
    List->Row(FourSensorRow)->setCheckState(0, Qt::Checked);
    List->Row(ThreeWireRow)->setCheckState(0, Qt::Checked);
    // The trend window is opened before polling starts, so that it is there to take the polled
    // values.
    ASSERT_TRUE(RunListCommand(QStringLiteral("Trend On"), FourSensorRow));
    auto *trend = dynamic_cast<THARTOstLNG700_2WireTrendWindow *>(two->DeviceTrendWin());
    ASSERT_NE(trend, nullptr);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), FourSensorRow));
    auto *meas2 = dynamic_cast<THARTOstLNG700_2WireMeasWForm *>(two->DeviceMeasWin());
    // The 3-wire device shows its values in the same window class as the 2-wire one. The sensor
    // counts, 6 against 4, tell the two windows apart below.
    auto *meas3 = dynamic_cast<THARTOstLNG700_2WireMeasWForm *>(three->DeviceMeasWin());
    ASSERT_NE(meas2, nullptr);
    ASSERT_NE(meas3, nullptr);
    // Waits for the contents, not for a fixed time: two trend points mean that polling has
    // repeated, and the two sensor counts mean that both devices have answered.
    ASSERT_TRUE(testutil::waitFor(
        [&] {
            return trend->TrendChart()->Series(0)->Count() >= 2 && meas2->TempSensorsFrame()->TempSensorNum() == 4
                   && meas3->TempSensorsFrame()->TempSensorNum() == 6;
        },
        20000));
    // Polling is stopped and the line left to finish, so that the texts and counts compared below
    // no longer change.
    StopPolling();
    ASSERT_TRUE(Idle());
    meas2->ShowAllTempSensor_CheckBox->setChecked(true);
    meas3->ShowAllTempSensor_CheckBox->setChecked(true);
    EXPECT_TRUE(meas3->TempSensorsFrame()->isVisible());
    // Index 5 is the last of the six sensors, so the whole set has been filled, not just its
    // beginning.
    EXPECT_EQ(meas3->TempSensorsFrame()->SensorFrame(5)->ValueLabel()->text(), QStringLiteral("21.0 °C"));
    // The example's temperatures lie inside the 2-wire sensors' range.
    EXPECT_EQ(meas2->TempSensorsFrame()->SensorFrame(0)->ValueLabel()->text(), QStringLiteral("-48.2 °C"));
    // Six series, four of them for sensors, leave two others. Index 2 and index 5 are then checked
    // as the first and the last sensor series.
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
    // No real right click opens the menu here, so its popup handler is called by hand, with the
    // 3-wire row already selected.
    List->DeviceListViewPopupMenuPopup();
    ASSERT_TRUE(RunListCommand(QStringLiteral("Show Device Status Window"), ThreeWireRow));
    auto *status = dynamic_cast<TOstLNG700DeviceStatusANDErrorForm *>(three->DeviceStatusWin());
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(Idle());
    // Asks for a fresh read once the window's own start has settled; the wait below ends when bit
    // 8 shows as checked.
    status->RefreshButton()->click();
    ASSERT_TRUE(testutil::waitFor([&] { return status->ErrorList()->IsChecked(8); }, 20000));
    EXPECT_EQ(status->ErrorList()->PaintedColor(8), clYellow);
    EXPECT_EQ(status->ErrorList()->item(8)->text(), QStringLiteral("Sensor Zero address"));
    Shot(status, "status_window");
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// One device goes through settings, polling and the calibration wizard in a single session, so
// anything left over from one window would disturb the next. The wizard part runs three rounds: a
// good save, a save whose check fails, and a refused send.
TEST_F(LNG700Journey, ASensorOffsetCalibrationFromTheDeviceListToTheVerifiedSave)
{
    // Backups of an earlier run are removed first, since one of them could be taken for the file
    // that the first read has to write. The removal at the end is not enough, because a failed
    // ASSERT returns before it.
    QDir(TOstLNG700_2WireUserCalWin::BackupFolder()).removeRecursively();
    Open();
    // Kept as the 2-wire type, because the last checks ask it for its calibration window.
    auto *two = dynamic_cast<TDev_HartOstLNG700_2Wire *>(Controller(FourSensorRow));
    ASSERT_NE(two, nullptr);

    // Its programming window reads and writes P3.
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = dynamic_cast<THARTOstLNG700_2WirePrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(Idle(20000));
            TMeasureConfigFrame_LNG700_2Wire *config = w->MeasureConfigFrame();
            config->MeasureModeCombo()->setCurrentIndex(1);
            emit config->MeasureModeCombo()->activated(1);
            config->SelectedSensorCombo()->setCurrentIndex(3);
            emit config->SelectedSensorCombo()->activated(3);
            Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("upload new settings"));
            ASSERT_TRUE(w->PrepareUploadChangedSettingsBatch());
            w->StartUploadBatch();
            ASSERT_TRUE(Idle(20000));
            w->done(THARTGenericPrgWForm::mrNo);
        },
        30000);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), FourSensorRow));
    ASSERT_TRUE(*ran);
    ASSERT_TRUE(Idle());
    // Index 3 is the fourth sensor, stored as 4.
    EXPECT_EQ(SimParam(FourSensorRow, 3), 4.0);

    // Its measurement and trend windows follow polling.
    List->Row(FourSensorRow)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Trend On"), FourSensorRow));
    auto *trend = dynamic_cast<THARTOstLNG700_2WireTrendWindow *>(two->DeviceTrendWin());
    ASSERT_NE(trend, nullptr);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), FourSensorRow));
    auto *meas = dynamic_cast<THARTOstLNG700_2WireMeasWForm *>(two->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    ASSERT_TRUE(testutil::waitFor(
        [&] { return trend->TrendChart()->Series(0)->Count() >= 2 && meas->TempSensorsFrame()->TempSensorNum() == 4; },
        20000));
    StopPolling();
    ASSERT_TRUE(Idle());

    // The device list's "Calibration" opens the wizard.
    bool driven = false;
    // The entire wizard is worked inside this handler, while the "Calibration" command below waits
    // for the dialog to close. The flag driven is set on the last line, so a handler left early by
    // an ASSERT is noticed outside.
    ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = dynamic_cast<TOstLNG700_2WireUserCalWin *>(d);
            ASSERT_NE(w, nullptr);
            // Asks for the current page at each call, because the wizard also changes pages by
            // itself when a batch has ended.
            auto page = [w] { return w->CalibrationPageControl()->currentWidget(); };
            // These pointers are used throughout the handler but not after it: once the dialog has
            // closed, the device is expected to have no calibration window any more.
            THART_OstLNG700_2Wire *e = w->Engine();
            TSensorOffsetCalTableItems *table = e->OffsetTable();
            // The first read writes the backup.
            ASSERT_TRUE(testutil::waitFor([&] { return !w->RestoreCalDataBackupFileName().isEmpty(); }, 20000));
            // The file name can appear while the first read is still running, so the line is left
            // to finish before the table is counted.
            ASSERT_TRUE(Idle());
            EXPECT_TRUE(QFile::exists(w->RestoreCalDataBackupFileName()));
            EXPECT_EQ(table->Count(), 4);
            Shot(w, "cal_0_info");

            // Yes enters calibration mode: the device reports bit 13.
            w->NextGomb()->click();
            ASSERT_EQ(page(), w->DeviceCalibrationAttentionTabSheet);
            Shot(w, "cal_1_attention");
            w->YesGomb->click();
            // The page changes only some time after the click, since the device has to be asked
            // first.
            ASSERT_TRUE(testutil::waitFor([&] { return page() == w->CalStep1TabSheet; }, 20000));
            ASSERT_TRUE(Idle());
            // The mode is checked in three places that could disagree: in the simulated device, in
            // the engine's view of it and in the status bar.
            EXPECT_TRUE(Sim.Device(FourSensorRow).Maker->InCalibrationMode());
            EXPECT_TRUE(e->DeviceIsCalMode());
            EXPECT_EQ(w->FormStatusBar()->PanelText(TDeviceStatusBar::SparePanel), QStringLiteral("CAL MODE ON"));

            // Targets through the row dialog for sensors 1 and 4.
            const struct
            {
                int Row;
                // The offset is the target less the reading without offset. Sensor 1 reads -48.2,
                // so -48.0 gives 0.2; sensor 4 reads -30.0, so -29.5 gives 0.5. Row counts from 0,
                // which makes these rows 0 and 3.
                double Target;
            } targets[] = {{0, -48.0}, {3, -29.5}};
            for (const auto &t : targets) {
                // Every pass arms its own driver, as each edit opens a new dialog on top of the
                // wizard, which is modal itself.
                auto edited = testutil::DriveNextModal([&](QDialog *rd) {
                    auto *row = dynamic_cast<TLNG700_2_Wire_SensorCalOneItemEditForm *>(rd);
                    ASSERT_NE(row, nullptr);
                    Shot(row, "row_dialog");
                    row->TargetValueSPE()->SetValue(t.Target);
                    row->OkGomb()->click();
                });
                // StartEditItem is given no row, so the selection has to be made first.
                w->TempSensorSCTListView->SetSelected(t.Row);
                w->TempSensorSCTListView->StartEditItem();
                ASSERT_TRUE(*edited);
            }
            EXPECT_NEAR(table->GetItem(0)->ExtraValue(), 0.2, 1e-6);
            // Only the checked rows are recalculated: the noisy and the ramping sensor keep 0.
            w->UserCheckableModeCheckBox->click();
            table->GetItem(1)->SetChecked(false);
            table->GetItem(2)->SetChecked(false);
            w->ReCalcAllItemOffsetValuesByTargetGombClick();
            // -29.5 less -30.0. The value must also outlast the recalculation, which works from
            // the target kept in the row.
            EXPECT_NEAR(table->GetItem(3)->ExtraValue(), 0.5, 1e-6);
            // Apply stays locked until every row is in the device, so a table that was only edited
            // cannot be saved.
            EXPECT_FALSE(w->ApplyGomb()->isEnabled());
            w->SendSensorOffsetTableGomb->click();
            ASSERT_TRUE(Idle(20000));
            // Runs what the end of the batch has left in the event queue, so that the button's
            // state is up to date when it is checked.
            QCoreApplication::processEvents();
            EXPECT_TRUE(w->AllTableItemsDownloaded());
            EXPECT_TRUE(w->ApplyGomb()->isEnabled());
            // The device keeps whole tenths of a degree: 0.2 is held as 2 and 0.5 as 5.
            EXPECT_EQ(Sim.Device(FourSensorRow).State<THartSimLng700State>()->OffsetTenths,
                      (std::vector<int16_t>{2, 0, 0, 5}));
            Shot(w, "cal_2_step1");

            // Step 2 polling shows the corrected readings.
            w->NextGomb()->click();
            ASSERT_EQ(page(), w->CalStep2TempSensorPollingTabSheet);
            w->CalStep2StartPollingGomb->click();
            TLNG700TempSensorsFrm *sensors = w->MeasuredTempSensorsFrm;
            // The device now adds its offsets: -48.2 + 0.2 gives -48.0 and -30.0 + 0.5 gives
            // -29.5. The valid LED colour shows that the polling light has been lit as well.
            ASSERT_TRUE(testutil::waitFor(
                [&] {
                    return sensors->TempSensorNum() == 4 &&
                           sensors->SensorFrame(0)->ValueLabel()->text() == QStringLiteral("-48.0 °C") &&
                           sensors->SensorFrame(3)->ValueLabel()->text() == QStringLiteral("-29.5 °C") &&
                           w->PollingLedColourShown().isValid();
                },
                20000));
            Shot(w, "cal_3_step2");

            // Apply saves, leaves calibration mode and verifies against the echo.
            w->ApplyGomb()->click();
            ASSERT_TRUE(testutil::waitFor([&] { return page() == w->SavedCalibrationDataTabSheet; }, 20000));
            ASSERT_TRUE(Idle());
            // State 3 stands for a save whose check agreed; the second round below ends in 4
            // instead.
            EXPECT_EQ(w->CalProgressState(), 3);
            EXPECT_FALSE(Sim.Device(FourSensorRow).Maker->InCalibrationMode());
            EXPECT_EQ(w->FormStatusBar()->PanelText(TDeviceStatusBar::SparePanel), QStringLiteral("CAL MODE OFF"));
            QTreeWidget *saved = w->SavedTempSensorOffsetValuesListView;
            ASSERT_EQ(saved->topLevelItemCount(), 4);
            // The expected texts are made from what the device holds, so the saved list is
            // compared with the device and not with the wizard's own table. A held 2 becomes
            // "0.2".
            const auto held = Sim.Device(FourSensorRow).State<THartSimLng700State>()->OffsetTenths;
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(saved->topLevelItem(i)->text(1), QString::asprintf("%0.1f", held[size_t(i)] / 10.0)) << i;
            Shot(w, "cal_4_saved");

            // Again, with the simulator echoing another offset than it stored.
            w->BackGomb()->click();
            // Apply has left calibration mode, so the second round has to pass the attention page
            // and enter it anew before anything can be sent.
            w->NextGomb()->click();
            w->YesGomb->click();
            ASSERT_TRUE(testutil::waitFor([&] { return page() == w->CalStep1TabSheet; }, 20000));
            ASSERT_TRUE(Idle());
            w->SendSensorOffsetTableGomb->click();
            ASSERT_TRUE(Idle(20000));
            // The fault is set only after the table has gone out correctly. Only what Apply
            // exchanges with the device can then differ, which makes its check fail and not the
            // send.
            Sim.ModifyDevice(FourSensorRow,
                             [](THartSimDevice &dev) { dev.State<THartSimLng700State>()->Misreport143 = true; });
            Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Verify Error!"));
            w->ApplyGomb()->click();
            ASSERT_TRUE(Idle(20000));
            // The message may come after the line has gone quiet, so the wait is for the scripted
            // answer to be used up.
            ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 5000));
            EXPECT_EQ(w->CalProgressState(), 4);
            // A failed check takes the wizard back to its first page, not on to the page of saved
            // data.
            EXPECT_EQ(page(), w->CalibrationDataTabSheet);

            // A 143 refused with response code 16 ends the send with its error box (a
            // refusal is reported, not retried).
            w->NextGomb()->click();
            w->YesGomb->click();
            ASSERT_TRUE(testutil::waitFor([&] { return page() == w->CalStep1TabSheet; }, 20000));
            ASSERT_TRUE(Idle());
            // The fault is stored under the command number and stays until it is erased. It is set
            // after calibration mode has been reached, because entering the mode can send a 143 of
            // its own.
            Sim.ModifyDevice(FourSensorRow, [](THartSimDevice &dev) {
                THartSimFault fault;
                fault.ResponseCode = 16;
                dev.Faults[143] = fault;
            });
            table->GetItem(1)->SetExtraValue(0.1);
            // Marks the row as edited but not yet in the device. Without this it could still count
            // as downloaded, and the checks after the refusal would prove nothing.
            table->GetItem(1)->SetItemOk();
            Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error: "));
            w->SendSensorOffsetTableGomb->click();
            ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 20000));
            ASSERT_TRUE(Idle(20000));
            QCoreApplication::processEvents();
            // A refused row must not count as downloaded, and that alone keeps Apply locked.
            EXPECT_FALSE(w->AllTableItemsDownloaded());
            EXPECT_FALSE(table->GetItem(1)->GetItemStateDownloaded());
            EXPECT_FALSE(w->ApplyGomb()->isEnabled());
            // Removed before closing, so that the fault plays no part when the device leaves
            // calibration mode.
            Sim.ModifyDevice(FourSensorRow, [](THartSimDevice &dev) { dev.Faults.erase(143); });

            // Leaving in calibration mode asks; Yes cancels the mode on the device.
            Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure you want to quit?"));
            // The question comes from within close, so its answer had to be queued beforehand. The
            // device's mode is checked after the command has returned.
            w->close();
            driven = true;
        },
        60000);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Calibration"), FourSensorRow));
    ASSERT_TRUE(*ran);
    EXPECT_TRUE(driven);
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(Sim.Device(FourSensorRow).Maker->InCalibrationMode());
    EXPECT_EQ(two->GetUserCalWindow(), nullptr);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    QDir(TOstLNG700_2WireUserCalWin::BackupFolder()).removeRecursively();
}
