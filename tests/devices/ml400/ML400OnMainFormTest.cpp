// The ML400 of the simulator's example file in the program's main window: Detect All
// finds it, its programming window reads its pages and uploads the error indication,
// polling shows "Relativ %", and its status window colours the set "unCAL" bit.

#include "MainFormOnSim.h"

#include "Colors.h"
#include "DevHartOstML400.h"
#include "DevIdentFrames.h"
#include "HARTOstML400.h"
#include "HARTOstML400Windows.h"
#include "MyBaseComboBox.h"
#include "StatusBitCheckList.h"

#include <QLabel>
#include <QPushButton>

namespace {

// The same index picks the row in the device list and the device in the simulator
// (Sim.Device(ML400Row)), so a test can change a value in the window and check it at the far end.
constexpr int ML400Row = 0;

// The simulator has to be running from the example file before the network is added and detected,
// because DetectAll looks for a device that answers. A failed ASSERT in SetUp makes GoogleTest
// skip the test body.
struct ML400OnMainForm : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        EndAddress = 1;
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(ML400_EXAMPLE_FILE)));
        Create();
        AddNetwork();
        DetectAll(1);
    }
};

// Does nothing when VERIMO_SHOT_DIR is unset or empty, so ordinary runs write no pictures.
void MLShotOf(QWidget *aWindow, const QString &aName)
{
    if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
        aWindow->grab().save(dir + QLatin1Char('/') + aName + QStringLiteral(".png"));
}

} // namespace

TEST_F(ML400OnMainForm, TheWindowReadsItsPagesAndUploadsTheErrorIndication)
{
    auto *ml = dynamic_cast<TDev_HartOstML400 *>(Controller(ML400Row));
    ASSERT_NE(ml, nullptr);
    EXPECT_EQ(ml->Engine()->GetDeviceIDData().DevTypeID, 5);
    // A failed ASSERT inside the handler only leaves the lambda, not the test. This flag is set
    // near the handler's end, so the check after the command also stops the test when the handler
    // broke off early.
    bool checked = false;
    // The handler is armed before the command is run, because the settings window is modal and the
    // command does not return until that window closes.
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = dynamic_cast<THARTOstML400PrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(Idle(20000));
            QCoreApplication::processEvents();
            QComboBox *indication = w->ML400OutputsFrm()->ErrorIndication_Combobox;
            EXPECT_EQ(indication->currentText(), QStringLiteral("22mA"));
            EXPECT_EQ(w->ML400OptimalizeFrm()->Damping_ComboBox->currentText(), QStringLiteral("10 sec"));
            EXPECT_EQ(w->OutputsFrm()->GetMertekegyseg(), QStringLiteral("%"));
            // Showing the values just read must not count as an edit by the user.
            EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
            MLShotOf(w, QStringLiteral("ml400_prg_window"));
            w->SetUserSecurityLevel(127);
            // Qt emits activated only for a choice made by the user, so after the index is set in
            // code the signal is sent by hand. Index 0 is the entry before "22mA".
            indication->setCurrentIndex(0);
            emit indication->activated(0);
            // The answer is scripted before the click, since the click itself brings up the
            // question.
            Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
            w->SendGomb()->click();
            ASSERT_TRUE(Idle(20000));
            checked = true;
            // Closes the modal window, which lets the list command outside return.
            w->done(THARTGenericPrgWForm::mrNo);
        },
        60000);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), ML400Row));
    ASSERT_TRUE(*ran);
    ASSERT_TRUE(checked);
    ASSERT_TRUE(Idle());
    // Read from the simulator rather than from the window, so it proves the upload arrived. List
    // index 0 is stored as 1.
    EXPECT_DOUBLE_EQ(Sim.Device(ML400Row).Maker->Parameters.at(12).Value, 1.0);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(ML400OnMainForm, PollingShowsRelativeAndTheStatusWindowColoursUnCAL)
{
    List->Row(ML400Row)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), ML400Row));
    auto *meas = dynamic_cast<THARTOstML400MeasWForm *>(Controller(ML400Row)->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    ASSERT_TRUE(testutil::waitFor(
        [&] { return meas->MeasModeValueLabel->text() == QStringLiteral("Relativ %"); }, 20000));
    // The label holds the long text, "unCAL -> ..." with its explanation, so only the start is
    // compared.
    EXPECT_TRUE(meas->StatusValueLabel->text().startsWith(QStringLiteral("unCAL")))
        << meas->StatusValueLabel->text().toStdString();
    // The long status text has its room in the window.
    QLabel *statusLabel = meas->StatusValueLabel;
    // The layout follows a new text only after events have run, hence the wait. A label narrower
    // than its size hint would cut the text off.
    EXPECT_TRUE(testutil::waitFor(
        [&] { return statusLabel->isVisible() && statusLabel->width() >= statusLabel->sizeHint().width(); }, 10000))
        << statusLabel->width() << " < " << statusLabel->sizeHint().width();
    MLShotOf(meas, QStringLiteral("ml400_meas_window"));
    StopPolling();

    Select(ML400Row);
    List->DeviceListViewPopupMenuPopup();
    ASSERT_TRUE(RunListCommand(QStringLiteral("Show Device Status Window"), ML400Row));
    auto *status = dynamic_cast<TOstML400DeviceStatusANDErrorForm *>(Controller(ML400Row)->DeviceStatusWin());
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(Idle());
    status->RefreshButton()->click();
    // Bit 13 is 0x2000 in the error word, the same condition polling showed as "unCAL".
    ASSERT_TRUE(testutil::waitFor([&] { return status->ErrorList()->IsChecked(13); }, 20000));
    EXPECT_EQ(status->ErrorList()->PaintedColor(13), clRed);
    MLShotOf(status, QStringLiteral("ml400_status_window"));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// The ML400 reports mode 0, "Relative %": its level is a percentage, and the level line
// ("%0.4f %s; %f%%": level, unit, level percent) says so.
TEST_F(ML400OnMainForm, PollingShowsTheRelativeLevelInPercent)
{
    List->Row(ML400Row)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), ML400Row));
    auto *meas = dynamic_cast<THARTOstML400MeasWForm *>(Controller(ML400Row)->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    // In this mode the unit is itself "%", so both halves show the same 42.5, first with four
    // decimals and then with two.
    EXPECT_TRUE(testutil::waitFor(
        [&] { return meas->LevelValueLabel->text() == QStringLiteral("42.5000 %; 42.50%"); }, 20000))
        << meas->LevelValueLabel->text().toStdString();
    StopPolling();
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}
