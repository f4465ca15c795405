// The windows of generic and maker devices reached from a network's device list on
// the HART simulator's line, as a user opens them: the programming command, the
// measurement tick with polling, the measurement window's status box, the trend command.

#include "NodeListForm.h"
#include "NodeListOnSim.h"

#include "ComEngine.h"
#include "DevHartGeneric.h"
#include "H7GenAStatusForm.h"
#include "HARTGenTrendWindow.h"
#include "HARTGenericMeasWForm.h"
#include "HARTNetwork.h"
#include "HARTOstGenericPrgWForm.h"
#include "HartSimulator.h"
#include "HartUiWindows.h"
#include "LogForm.h"
#include "ModalDialogHelper.h"
#include "NodeNetworkSettingsHolder.h"
#include "OstGenDeviceStatusANDErrorForm.h"
#include "ScriptedDialogService.h"
#include "StatusBitCheckList.h"
#include "TestUtil.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A maker device at address 0 and a HART 7 device of another maker at address 1.
struct DeviceWindowsFromList : nodelistsim::TListOnSimLine
{
    TScriptedDialogService Dialogs;

    // Builds one of two kinds of device. Maker 151 gets the maker's own data, with error word
    // 0x8000 (bit 15) and status bits 0x0081 (bits 0 and 7), which the status window test looks
    // for. Any other maker gets fourteen additional status bytes instead.
    static THartSimDevice SimDevice(uint8_t address, uint16_t maker, uint8_t revision, uint32_t id)
    {
        THartSimDevice d;
        d.PollingAddress = address;
        d.ManufacturerID = maker;
        d.DeviceType = 0x0A;
        d.DeviceID = id;
        d.HARTRevision = revision;
        d.Tag = QStringLiteral("TAG%1").arg(address);
        d.Date = QDate(2021, 3, 4);
        d.Variables[0].Value = 2.5f;
        if (maker == 151) {
            d.Maker.emplace();
            d.Maker->ErrorWord = 0x8000;
            d.Maker->StatusBits = 0x0081;
        } else {
            d.AdditionalStatus = QByteArray::fromHex("0102030405060708090A0B0C0D0E");
        }
        return d;
    }

    void SetUp() override
    {
        // The tests compare formatted numbers such as "2.500", which needs a decimal point
        // whatever the machine's locale is.
        QLocale::setDefault(QLocale::c());
        RegisterHartUiWindows();
        Sim.AddDevice(SimDevice(0, 151, 5, 0x100001));
        Sim.AddDevice(SimDevice(1, 38, 7, 0x100003));
        OpenList(new THARTNetwork(nullptr, 1), 2);
    }
    void TearDown() override
    {
        // Polling is still on when a test ended early. It is stopped and the line waited for
        // before the list closes under it.
        if (Net && Net->GetPollingStateIsProgress()) {
            Net->DevicesPollingStop();
            testutil::waitFor([this] { return Idle(); }, 5000);
        }
        CloseList();
        // The factory is one object for the whole process; emptying it keeps this fixture's window
        // registrations out of later tests.
        TDevWindowFactory::Instance() = TDevWindowFactory{};
    }
    // Idle alone is not enough, as the line may also be idle before the detection has begun;
    // DetectEnds shows that it has ended. Both devices must then be in the list.
    bool Detect()
    {
        Form->Action_DeviceDetecting->trigger();
        return testutil::waitFor([this] { return Idle() && DetectEnds >= 0; }, 15000) && Form->RowCount() == 2;
    }
    // The device commands act on the current row, so this comes before triggering one.
    void Select(int r) { Form->DeviceListView->setCurrentItem(Form->Row(r)); }
    // Row and polling address are the same number here, 0 and 1, so one index serves the list and
    // the network.
    TDev_HartGeneric *Controller(int r) const { return Net->GetDevice_(uint8_t(r)); }
};

} // namespace

TEST_F(DeviceWindowsFromList, TheProgrammingCommandOpensTheMakerWindowForAMakerDevice)
{
    ASSERT_TRUE(Detect());
    ASSERT_NE(qobject_cast<TDev_HartOstGeneric *>(Controller(0)), nullptr);
    for (int r : {0, 1}) {
        SCOPED_TRACE(r);
        bool maker = false;
        QString title;
        // Set up before the command is triggered, because the modal window keeps trigger() from
        // returning until this callback closes it.
        auto ran = testutil::DriveNextModal([&](QDialog *d) {
            // Lets the window's exchanges with the device finish before it is closed.
            testutil::waitFor([this] { return Net->GetSystemStatus() == sys_stat_IDLE && !Net->ExchangeInFlight(); },
                              5000);
            maker = qobject_cast<THARTOstGenericPrgWForm *>(d) != nullptr;
            title = d->windowTitle();
            d->done(THARTGenericPrgWForm::mrNo);
        });
        Select(r);
        ASSERT_TRUE(Form->Action_DeviceSettings->isEnabled());
        Form->Action_DeviceSettings->trigger();
        EXPECT_TRUE(*ran);
        // Row 0 must give the maker's window; row 1, a device of another maker, must not.
        EXPECT_EQ(maker, r == 0);
        if (r == 0) {
            EXPECT_EQ(title, QStringLiteral("Ostrand Generic Device..."));
        }
        ASSERT_TRUE(testutil::waitFor([this] { return Idle(); }, 5000));
    }
}

TEST_F(DeviceWindowsFromList, TickedRowsShowTheirMeasurementWindowsWhoseBoxShowsTheStatusWindow)
{
    ASSERT_TRUE(Detect());
    Form->Row(0)->setCheckState(0, Qt::Checked);
    Form->Row(1)->setCheckState(0, Qt::Checked);
    Form->Action_PollingStartStop->trigger();
    // The measurement windows have to exist as soon as polling is started: they are fetched with
    // no wait, and only their values are waited for.
    auto *makerMeas = dynamic_cast<THARTOstGenericMeasWForm *>(Controller(0)->DeviceMeasWin());
    auto *genericMeas = dynamic_cast<THARTGenericMeasWForm *>(Controller(1)->DeviceMeasWin());
    ASSERT_NE(makerMeas, nullptr);
    ASSERT_NE(genericMeas, nullptr);
    // The simulated 2.5 is shown with three decimals. The space in the prefix ends the number, so
    // "2.5001" would not pass.
    EXPECT_TRUE(testutil::waitFor(
        [&] { return makerMeas->PrimaryValueLabel->text().startsWith(QStringLiteral("2.500 ")); }, 10000))
        << makerMeas->PrimaryValueLabel->text().toStdString();
    EXPECT_TRUE(testutil::waitFor(
        [&] { return genericMeas->PrimaryValueLabel->text().startsWith(QStringLiteral("2.500 ")); }, 10000))
        << genericMeas->PrimaryValueLabel->text().toStdString();

    makerMeas->ShowDeviceStatusCheckBox->click();
    auto *makerStatus = dynamic_cast<TOstGenDeviceStatusANDErrorForm *>(Controller(0)->DeviceStatusWin());
    ASSERT_NE(makerStatus, nullptr);
    EXPECT_TRUE(makerStatus->isVisible());
    // Bit 15 is the one set in error word 0x8000. It appears only after the data has reached the
    // new window, hence the wait.
    EXPECT_TRUE(testutil::waitFor([&] { return makerStatus->ErrorList()->IsChecked(15); }, 10000));
    // Bit 7 of 0x0081, checked without a wait of its own: the status bits must be there by the
    // time the error bit shows.
    EXPECT_TRUE(makerStatus->StatusList()->IsChecked(7));

    genericMeas->ShowDeviceStatusCheckBox->click();
    // The same check box opens a different window for the HART 7 device.
    auto *h7Status = dynamic_cast<TH7GenAStatusForm *>(Controller(1)->DeviceStatusWin());
    ASSERT_NE(h7Status, nullptr);
    EXPECT_TRUE(h7Status->isVisible());

    // Unticking closes the measurement windows, and with them polling.
    Form->Row(0)->setCheckState(0, Qt::Unchecked);
    Form->Row(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(Controller(0)->DeviceMeasWin(), nullptr);
    // The windows are gone at once, but polling and the line may take a little longer to come to
    // rest.
    ASSERT_TRUE(testutil::waitFor([this] { return !Net->GetPollingStateIsProgress() && Idle(); }, 5000));
}

TEST_F(DeviceWindowsFromList, TheTrendCommandOpensEachDevicesTrendWindow)
{
    ASSERT_TRUE(Detect());
    Select(0);
    Form->Action_TrendWindowOn->trigger();
    Select(1);
    Form->Action_TrendWindowOn->trigger();
    // Both windows are open side by side, and the class of each depends on its device: the maker's
    // trend window for row 0, the generic one for row 1.
    EXPECT_NE(dynamic_cast<THARTOstGenTrendWindow *>(Controller(0)->DeviceTrendWin()), nullptr);
    EXPECT_NE(dynamic_cast<THARTGenTrendWindow *>(Controller(1)->DeviceTrendWin()), nullptr);
    Form->Action_AllTrendWindowClose->trigger();
    // After closing, the controller must not keep a pointer to the window that is gone.
    EXPECT_EQ(Controller(0)->DeviceTrendWin(), nullptr);
}
