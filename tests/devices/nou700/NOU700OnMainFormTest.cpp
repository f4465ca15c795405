// The NOU700 of the simulator's example file in the program's main window: Detect All
// finds it and the registry gives it the NOU700 controller; "Device Settings" opens its
// programming window, which reads the pages, the versions and the maker serial number
// and writes back; polling fills the measurement and trend windows, and the status
// window shows the command 48 bytes.

#include "MainFormOnSim.h"

#include "Chart.h"
#include "ChartSeries.h"
#include "Colors.h"
#include "DevHartOstNOU700.h"
#include "DevIdentDataHolder.h"
#include "DevIdentFrames.h"
#include "FamilyWindowHooks.h"
#include "HARTOstNOU700.h"
#include "HARTOstNOU700Windows.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "StatusBitCheckList.h"
#include "StringHolder.h"

#include <QLabel>
#include <QPushButton>
#include <QLocale>

namespace {

struct NOU700OnMainForm : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        EndAddress = 1;
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(NOU700_EXAMPLE_FILE)));
    }
    // Kept apart from SetUp so that a test can still change the simulated device before it is
    // detected and read.
    void Open()
    {
        Create();
        AddNetwork();
        DetectAll(1);
    }
    // The result is null when the row's controller has an engine of another kind, so a test can
    // assert on it before using it.
    THART_OstNOU700 *Engine() const { return dynamic_cast<THART_OstNOU700 *>(Controller(0)->DeviceHARTEngine()); }
};

void NOU700Shot(QWidget *aWindow, const QString &aName)
{
    // Does nothing unless the variable is set, so ordinary runs write no files.
    if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
        aWindow->grab().save(dir + QStringLiteral("/nou700_") + aName + QStringLiteral(".png"));
}

void UserPicks(QComboBox *aCombo, int aIndex)
{
    // Setting the index does not emit activated, which Qt keeps for the user's own choices. It is
    // therefore sent by hand, so that the page handles the pick as an edit.
    aCombo->setCurrentIndex(aIndex);
    emit aCombo->activated(aIndex);
}

} // namespace

TEST(NOU700Versions, TheSoftwareVersionKeepsItsPointUnderACommaLocale)
{
    // A default-constructed QLocale copies the current default, which is put back below. The check
    // in between is an EXPECT and not an ASSERT, so the restoring line is reached even when the
    // text is wrong.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // 123 stands for hundredths. Text formatted by the German locale would read "1,23".
    EXPECT_EQ(NOU700SoftwareVersionText(123), QStringLiteral("1.23"));
    QLocale::setDefault(previous);
    // The fraction is cut off and not rounded: 7.9 gives 7, padded to four digits.
    EXPECT_EQ(NL700HardwareVersionText(7.9f), QStringLiteral("0007"));
}

TEST_F(NOU700OnMainForm, DetectAllFindsItAndTheRegistryGivesItTheNOU700Controller)
{
    Open();
    auto *controller = dynamic_cast<TDev_HartOstNOU700 *>(Controller(0));
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(Engine(), nullptr);
    EXPECT_EQ(Engine()->GetDeviceIDData().DevTypeID, 32);
    EXPECT_EQ(List->Row(0)->text(TNodeListForm::colTag), QStringLiteral("LT-701"));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(NOU700OnMainForm, TheProgrammingWindowReadsItsPagesVersionsAndSerialNumberAndWrites)
{
    // Must come before Open, so that the first read already brings P12 = 10 into the window. The
    // texts of the error indication and the current generator mode are checked against it below.
    Sim.ModifyDevice(0, [](THartSimDevice &d) { d.Maker->Parameters[12].Value = 10; }); // digit 1 = 0
    Open();
    InSettingsWindow<THARTOstNOU700PrgWForm>(0, [&](THARTOstNOU700PrgWForm *w) {
        // Only the first 26 characters are compared, which is exactly the length of the expected
        // text. Whatever follows in the title is left open.
        EXPECT_EQ(w->windowTitle().left(26), QStringLiteral("Ostrand NOU700 -  HALVERIN"));
        EXPECT_EQ(w->BasicPages().size(), 4);
        // The NOU700 has no tank page, and the accessor answers null, so code shared with other
        // members has to check it.
        EXPECT_EQ(w->TankSiloAlakFrm(), nullptr);
        EXPECT_FALSE(w->EnabledUserSecurityLevelChange());
        // The versions, and the serial number the first read took through command 200.
        EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QStringLiteral("1.23"));
        EXPECT_EQ(w->DeviceInfoBox()->DeviceHW_Version(), QStringLiteral("0007"));
        EXPECT_FALSE(w->DeviceInfoBox()->DevicePicture().isNull());
        // By name and size: two renderings of one picture may differ in their antialiased bytes.
        EXPECT_EQ(TFamilyWindowHooks::Instance().DevicePictureName(w->metaObject()), QStringLiteral("NOU700Device"));
        EXPECT_EQ(w->DeviceInfoBox()->DevicePicture().size(), PictureFromResource(QStringLiteral("NOU700Device")).size());
        EXPECT_EQ(Engine()->DeviceIdentData()->SerialNumber(), QStringLiteral("NOU7-1512-0042"));
        // The serial number is checked in the engine and again in the window, so a value that was
        // read but not passed on would be noticed.
        EXPECT_EQ(w->DeviceInfoBox()->DeviceSerialNumber(), QStringLiteral("NOU7-1512-0042"));
        TOutputsFrame_NOU700 *outputs = w->NOU700OutputsFrm();
        EXPECT_EQ(outputs->ErrorIndication_Combobox->currentText(), QStringLiteral("Hold - last measured value"));
        EXPECT_EQ(outputs->CurrentGeneratorMode_ComboBox->currentText(), QStringLiteral("Manual"));
        // isVisibleTo asks whether the group would show if its page did. A plain isVisible would
        // also be false merely because another page is in front.
        EXPECT_FALSE(outputs->RelayGroupBox->isVisibleTo(outputs));
        EXPECT_EQ(w->MeasureConfigFrm()->MeasurementModeIndex(), 1);
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        w->resize(w->size().expandedTo(QSize(1000, 760)));
        // TreeItemAt gives null behind the last item, which ends the loop.
        for (int i = 0; w->TreeItemAt(i); ++i) {
            w->SelectTreeItem(i);
            QCoreApplication::processEvents();
            NOU700Shot(w, QStringLiteral("page_%1").arg(i));
        }

        // "Distance" in "mm": the outputs and the level offset follow the unit.
        UserPicks(w->ApplicationFrm()->EngineeringUnits_ComboBox(), 2);
        UserPicks(w->MeasureConfigFrm()->MeasurementMode_ComboBox(), 0);
        EXPECT_EQ(outputs->Unit4mALabel->text(), QStringLiteral("mm"));
        // The unit label has no accessor here, so it is found as a label beside the spin edit
        // under their common parent.
        const auto *p4Unit = w->NOU700ConfigFrm()->P4_SpinEdit()->parentWidget()->findChild<QLabel *>();
        ASSERT_NE(p4Unit, nullptr);
        EXPECT_EQ(p4Unit->text(), QStringLiteral("mm"));

        // The level offset goes to the device.
        w->NOU700ConfigFrm()->P4_SpinEdit()->SetValue(1.25);
        // The answer has to be queued before the click, because the question appears while the
        // click is being handled.
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        w->SendGomb()->click();
        // The upload runs over the line, so the simulator's value may be read only after the line
        // is idle again.
        ASSERT_TRUE(Idle(20000));
        QCoreApplication::processEvents();
        // Read from the simulator and not from the window, which proves that the write arrived.
        // 1.25 is exact in binary, so a strict comparison works.
        EXPECT_DOUBLE_EQ(Sim.Device(0).Maker->Parameters.at(4).Value, 1.25);
    });
    // An answer left over would mean that the question before the upload never came.
    EXPECT_EQ(Dialogs.PendingCount(), 0u);
}

TEST_F(NOU700OnMainForm, PollingFillsTheMeasurementAndTrendWindowsAndTheStatusWindowShowsCommand48)
{
    Open();
    List->Row(0)->setCheckState(0, Qt::Checked);
    // The trend is switched on before the polling, so the polled values have a window to go to.
    ASSERT_TRUE(RunListCommand(QStringLiteral("Trend On"), 0));
    auto *trend = dynamic_cast<THARTOstNOU700TrendWindow *>(Controller(0)->DeviceTrendWin());
    ASSERT_NE(trend, nullptr);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), 0));
    auto *meas = dynamic_cast<THARTOstNOU700MeasWForm *>(Controller(0)->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    // Two points show that the polling repeats and did not stop after one round.
    ASSERT_TRUE(testutil::waitFor([&] { return trend->TrendChart()->Series(2)->Count() >= 2; }, 20000));
    // Stopped before the comparisons, so no new reply changes the labels while they are checked.
    StopPolling();
    // Only the start is compared, as the label may go on after the number.
    EXPECT_TRUE(meas->PrimaryValueLabel->text().startsWith(QStringLiteral("2.125")))
        << meas->PrimaryValueLabel->text().toStdString();
    EXPECT_EQ(meas->MeasModeValueLabel->text(), QStringLiteral("Level"));
    EXPECT_EQ(meas->StatusValueLabel->text(), QStringLiteral("Temp. sens. err. -> Temp. Sensor Error"));
    EXPECT_DOUBLE_EQ(trend->TrendChart()->Series(2)->YValue(0), 2.125);
    // The trend window adds the short mode name, "Lev", where the measurement window shows the
    // full "Level".
    EXPECT_TRUE(trend->PrimaryValueLabel->text().endsWith(QStringLiteral(" (Lev)")));
    NOU700Shot(meas, QStringLiteral("meas_window"));
    trend->resize(1000, 620);
    QCoreApplication::processEvents();
    NOU700Shot(trend, QStringLiteral("trend_window"));

    Select(0);
    List->DeviceListViewPopupMenuPopup();
    ASSERT_TRUE(RunListCommand(QStringLiteral("Show Device Status Window"), 0));
    auto *status = dynamic_cast<TOstNOU700DeviceStatusANDErrorForm *>(Controller(0)->DeviceStatusWin());
    ASSERT_NE(status, nullptr);
    // The line must be idle before the refresh, so that its request does not run into one that is
    // still open.
    ASSERT_TRUE(Idle());
    status->RefreshButton()->click();
    // Bit 11 is 0x0800, the temperature sensor error whose text the measurement window showed
    // above.
    ASSERT_TRUE(testutil::waitFor([&] { return status->ErrorList()->IsChecked(11); }, 20000));
    EXPECT_EQ(status->ErrorList()->PaintedColor(11), clYellow);
    // The window must refer to the engine's own holder and not to a second one, since that is
    // where the command 48 reply is stored.
    EXPECT_EQ(status->AdditionalStatusHolder(), Engine()->GetAdditionalDevStatusAndError());
    EXPECT_EQ(Engine()->GetAdditionalDevStatusAndError()->GetErrorCodes(), 0x0102);
    ASSERT_TRUE(Idle());
    NOU700Shot(status, QStringLiteral("status_window"));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}
