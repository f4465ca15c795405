/*
 * Runs the add-network dialog against a simulated modem and checks both ends: the bits that arrive
 * in the simulator and the state the dialogs show. One list item carries the simulator's port
 * name, so selecting that port in the form leads the services object to the simulated modem. The
 * fixture gives the form its list, connects the services, loads the settings and then selects the
 * port. One test works with the modem dialog hidden, the other drives it as a modal window from a
 * timer.
 */
#include "AddNetworkModemServices.h"

#include "AddNetworkForm.h"
#include "CommPortListHolder.h"
#include "CommPortListItems.h"
#include "FakeCommPortListSystem.h"
#include "KUL702AdditionalModemSettingsForms.h"
#include "ModalDialogHelper.h"
#include "ModemSimulator.h"
#include "ScriptedDialogService.h"
#include "TestUtil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// "Further modem settings..." and the loop power switch of the add-network
// dialog reach the simulated modem through the modem settings dialog.

namespace {

class AddNetworkModemServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FSim.Start()) << FSim.ErrorString().toStdString();
        FList = std::make_unique<TCommunicationPortList>(nullptr, testutil::FakeCommPortListSystem());
        TCommunicationPortListItem *item = FList->ComportListItems()->Add();
        item->SetComportNev(FSim.UsbPortName());
        item->SetCaption(QStringLiteral("Modem"));
        item->SetGroupID(1000);
        item->SetOstUSBModem(true);
        item->SetSubTypeID(2);
        item->SetHasMoreModemSettings(true);
        item->SetEnabledMoreModemSettings(true);
        FForm = std::make_unique<TAddNetworkForm>(&FOwner);
        FForm->SetCommunicationPortList(FList.get());
        FServices = new TAddNetworkModemServices(&FOwner, FList.get());
        FServices->Connect(FForm.get());
        FForm->RefreshAllNetworkSettingsFromOut();
        // Selected on the form after the settings are loaded, as that load sets the form's port
        // from the settings.
        FForm->SetSelectedComPort(FSim.UsbPortName());
    }

    void TearDown() override
    {
        // The form goes while the list, the services and the scripted dialogs still live. Left to
        // member destruction, FDialogs, declared last, would go before it.
        FForm.reset();
    }

    TModemSimulator FSim;
    QWidget FOwner;
    std::unique_ptr<TCommunicationPortList> FList;
    std::unique_ptr<TAddNetworkForm> FForm;
    TAddNetworkModemServices *FServices = nullptr; // child of FOwner
    TScriptedDialogService FDialogs;
};

TEST_F(AddNetworkModemServicesTest, LoopPowerSwitchWritesThroughTheModemDialog)
{
    // Starts from 0, so the 2 expected below can only come from the click. It is read with no
    // wait: the write has to be finished when click() returns.
    FSim.State().LPRSBits = 0;
    ASSERT_TRUE(FForm->SelModemSettingsLPOnGomb()->isEnabled());
    FForm->SelModemSettingsLPOnGomb()->click();
    EXPECT_EQ(FSim.State().LPRSBits, 2);
    EXPECT_TRUE(FForm->SelModemSettingsLPOnGomb()->isChecked());
    ASSERT_NE(FServices->ModemForm(), nullptr);
    // The modem dialog exists after the click but stays hidden; it only carries the write.
    EXPECT_FALSE(FServices->ModemForm()->isVisible());
    EXPECT_TRUE(FDialogs.Requests().empty());
    // Closing the add-network dialog lets go of the modem port.
    ASSERT_NE(FServices->ModemForm()->ComPortKUL702(), nullptr);
    FForm->CancelGomb()->click();
    EXPECT_EQ(FServices->ModemForm()->ComPortKUL702(), nullptr);
}

TEST_F(AddNetworkModemServicesTest, FurtherModemSettingsOpensTheModemDialog)
{
    FSim.State().LPRSBits = 1;
    ASSERT_TRUE(FForm->SelectedModemSettingsGomb()->isEnabled());
    // A timer, not a nested wait: the dialog's first read runs from its own loop.
    QString version;
    // Tells a dialog that never opened from one that opened but never showed its version.
    bool sawDialog = false;
    testutil::TModalDrivenHere driven;
    QTimer driver;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto *modem = qobject_cast<TKUL702AdditionalModemSettingsForm *>(QApplication::activeModalWidget());
        if (!modem) {
            // No modem dialog yet: the next tick looks again, for ten seconds at the longest.
            if (clock.elapsed() > 10000)
                driver.stop();
            return;
        }
        sawDialog = true;
        EXPECT_EQ(modem->windowTitle(), QStringLiteral("Modem additional settings..."));
        // Both conditions are needed: the version may be shown while the rest of the read is still
        // running, and OK must not cut that read.
        if (modem->VersionLabel()->text() == QStringLiteral("7.3") && !modem->RefreshingProgress()) {
            version = modem->VersionLabel()->text();
            modem->OkGomb()->click();
        } else if (clock.elapsed() > 10000) {
            // Gives up after ten seconds, so the blocked click below returns and the test fails on
            // the empty version instead of hanging.
            modem->reject();
        }
    });
    driver.start(20);
    // Returns only when the modal dialog has closed, hence the timer is started before it.
    FForm->SelectedModemSettingsGomb()->click();
    driver.stop();
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(version, QStringLiteral("7.3"));
    EXPECT_EQ(FServices->ModemForm()->result(), QDialog::Accepted);
    EXPECT_EQ(FForm->SelectedComPort(), FSim.UsbPortName());
    EXPECT_EQ(FServices->ModemForm()->ComPortName(), FSim.UsbPortName());
    EXPECT_TRUE(FDialogs.Requests().empty());
}

} // namespace
