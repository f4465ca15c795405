/*
 * Works the modem settings dialog as a user would and checks both ends: what its controls show and
 * what state the simulator holds afterwards. A test sets the simulator first, then prepares and
 * shows the dialog and lets its first read finish before acting on it. Commands run
 * asynchronously, so tests wait for the port to get busy and then idle. Message boxes are answered
 * by the scripted dialog service, modal forms by a timer. Some tests use the dialog without
 * showing it, through methods that wait for the modem themselves.
 */
#include "KUL702AdditionalModemSettingsForms.h"

#include "BTModulSetPINCodeForms.h"
#include "KUL702SelectedBTComportForms.h"
#include "ModalDialogHelper.h"

#include "CommPortListHolder.h"
#include "CommPortListItems.h"
#include "FakeCommPortListSystem.h"
#include "ModemSimulator.h"
#include "MyBaseComboBox.h"
#include "ScriptedDialogService.h"
#include "TestUtil.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

// The modem dialog on a modem port against the simulated modem over
// pseudo-terminals, the port list of fake backends around them.

namespace {

// Holds the simulator, the port list, the port and the dialog. SetUp connects the port settings to
// the simulator's USB side but neither opens the port nor prepares the dialog, so a test can still
// change the modem, the list item or the link first.
class ModemSettingsFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come first, because the port names used below come from the running simulator.
        ASSERT_TRUE(FSim.Start()) << FSim.ErrorString().toStdString();
        FList = std::make_unique<TCommunicationPortList>(nullptr, testutil::FakeCommPortListSystem());
        FUsbItem = AddItem(FSim.UsbPortName(), 2);
        FUsbItem->SetOstUSBModem(true);
        // The user's line as a network's transport sets it, without parity: a
        // pseudo-terminal carries none.
        TSLComportSettings *user = FPort.UserComPortSettings();
        user->BeginUpdate();
        user->SetPort(FSim.UsbPortName());
        user->SetBaudRate(br1200);
        user->Parity()->SetBits(prNone);
        user->EndUpdate();
        // The line used for commands over Bluetooth runs over a pseudo-terminal too, so it also
        // goes without parity.
        FPort.CommandEngineBTComPortSettings()->Parity()->SetBits(prNone);
        FPort.SetCommandGapTime(60);
        // Stands for a handler the application has put on the port. The count shows whether the
        // dialog takes the events over while open and gives them back on closing.
        FPort.OnCommandSuccessfull = [this](QObject *, uint16_t) { ++FOwnSuccesses; };
        FForm = std::make_unique<TKUL702AdditionalModemSettingsForm>();
    }

    // Adds a port that has the additional modem settings enabled. Subtype 2 is the USB modem with
    // a Bluetooth module, 1 one without it, and 2000 is used for the Bluetooth port.
    TCommunicationPortListItem *AddItem(const QString &aName, int32_t aSubType)
    {
        TCommunicationPortListItem *item = FList->ComportListItems()->Add();
        item->SetComportNev(aName);
        item->SetCaption(aName);
        item->SetAliasName(QStringLiteral("Modem"));
        item->SetGroupID(1000);
        item->SetSubTypeID(aSubType);
        item->SetHasMoreModemSettings(true);
        item->SetEnabledMoreModemSettings(true);
        return item;
    }

    // As the main window prepares the dialog for a network's port.
    void Prepare()
    {
        // Only hands the objects over and sends nothing to the modem: a later test counts exactly
        // one request across this and a single read.
        FForm->SetEnabledAutoCheckAndSetDevSubTypeID(true);
        FForm->SetCommunicationPortList(FList.get());
        FForm->SetCommunicationMode(0);
        FForm->SetComPortKUL702(&FPort);
        FForm->SetComPortName(FPort.Port());
    }

    bool AwaitIdle(int aTimeoutMs = 8000)
    {
        // The port can be idle between two commands of one refresh, so the dialog's own progress
        // has to be over as well. If nothing has started yet this is true at once; where a command
        // starts late, wait for the busy port first.
        return testutil::waitFor([&] { return !FPort.IsDeviceBusy() && !FForm->RefreshingProgress(); }, aTimeoutMs);
    }

    // Shown, with its first read done.
    void ShowAndRead()
    {
        Prepare();
        FForm->show();
        // Without this wait the idle check could pass before the first read has begun, and the
        // test would look at unfilled controls.
        ASSERT_TRUE(testutil::waitFor([&] { return FPort.IsDeviceBusy(); }, 2000));
        ASSERT_TRUE(AwaitIdle());
        // Lets queued events run, so the controls have taken over the result.
        QTest::qWait(20);
    }

    // Short waits of the link switch; a modem whose switch needs no module query.
    void QuickSwitch()
    {
        // The times are in milliseconds. They have to be set before the switch starts, as
        // SwitchPortToBluetooth does.
        TKUL702PortTimings t;
        t.FindBTTimeOut = 250;
        t.FindBTReadyWait = 80;
        t.FindBTGap = 40;
        t.SwitchToBTWait = 800;
        FPort.SetTimings(t);
        FSim.State().FWMinor = 0;
    }

    // Answers the next modal dialog of type T from a timer (not from a nested
    // wait, so the dialogs' own queued calls run), until aAct returns true.
    template <class T>
    std::unique_ptr<QTimer> DriveModal(std::function<bool(T *)> aAct)
    {
        // The caller has to keep the returned timer until the form has been handled, since
        // destroying it ends the driving. It must also exist before the click that opens the form,
        // because that click does not return while the form is open.
        auto timer = std::make_unique<QTimer>();
        // The guard lives as long as the timer's connection: the dialogs are driven here.
        QObject::connect(timer.get(), &QTimer::timeout,
                         [t = timer.get(), aAct, driven = std::make_shared<testutil::TModalDrivenHere>()] {
            // Other modal widgets are left alone, and the timer goes on asking every 20 ms until
            // the wanted type is on top.
            if (auto *d = qobject_cast<T *>(QApplication::activeModalWidget()))
                if (aAct(d))
                    t->stop();
        });
        timer->start(20);
        return timer;
    }

    // The modem on its Bluetooth serial link, the port talking through it.
    void SwitchPortToBluetooth()
    {
        // Contains fatal assertions, which end only this helper. Callers wrap it in
        // ASSERT_NO_FATAL_FAILURE, or they would go on with a port still on USB.
        QuickSwitch();
        FPort.Open();
        FPort.SendSwitchToBTSerialCommModeWithBTPortPTest(FSim.BtPortName());
        ASSERT_TRUE(testutil::waitFor([&] { return !FPort.IsDeviceBusy(); }, 8000));
        ASSERT_EQ(FPort.CommunicationMode(), kulCommMode_BTSerialPort);
    }

    // As the user picks the item of the value: one change event.
    static void Pick(TMyBaseComboBox *aCombo, int32_t aValue)
    {
        // Changing the value would raise an event itself, so that is switched off meanwhile and
        // the one event comes from the explicit signal.
        aCombo->SetChangedEventOnAfterCaptionValueChanged(false);
        aCombo->SetCaptionValueInInteger(aValue);
        aCombo->SetChangedEventOnAfterCaptionValueChanged(true);
        emit aCombo->activated(aCombo->currentIndex());
    }

    TModemSimulator FSim;
    std::unique_ptr<TCommunicationPortList> FList;
    TCommunicationPortListItem *FUsbItem = nullptr;
    TKUL702ComPort FPort;
    int FOwnSuccesses = 0;
    // Declared after the simulator, the list and the port, so the dialog is destroyed before the
    // objects it points to.
    std::unique_ptr<TKUL702AdditionalModemSettingsForm> FForm;
    TScriptedDialogService FDialogs;
};

TEST_F(ModemSettingsFormTest, FirstReadFillsTheControls)
{
    // Set before the dialog is shown, so the values in the controls must come from the read.
    FSim.State().LPRSBits = 0; // loop power and RS off
    FSim.State().BTModulOn = true;
    ShowAndRead();
    EXPECT_EQ(FPort.AdditionalConfigSettings()->LPRSSettings(), kulLPRSMode_LoopPowerOffRSOff);
    EXPECT_EQ(FForm->LPRSSettingsCBox()->GetCaptionValueInInteger(), 0);
    EXPECT_EQ(FForm->LPRSSettingsCBox()->Caption(), QStringLiteral("Loop Power & RS Off"));
    EXPECT_EQ(FForm->BluetoothModulOnOffStateCBox()->GetCaptionValueInInteger(), 1);
    EXPECT_EQ(FForm->VersionLabel()->text(), QStringLiteral("7.3"));
    EXPECT_EQ(FForm->CommModeLabel()->text(), QStringLiteral("USB-serial"));
    EXPECT_TRUE(FForm->PageControl()->isTabVisible(FForm->PageControl()->indexOf(FForm->BluetoothTab())));
    EXPECT_TRUE(FForm->ModulStateLabel()->isVisibleTo(FForm.get()));
    EXPECT_EQ(FForm->StatusPanelText(0), QStringLiteral("Idle"));
    EXPECT_EQ(FForm->PageControl()->currentIndex(), 0);
    EXPECT_TRUE(FDialogs.Unexpected().empty());
    // The port's own handlers are off while the dialog works with it.
    EXPECT_EQ(FOwnSuccesses, 0);
}

TEST_F(ModemSettingsFormTest, SubTypeWithoutModuleHidesTheBluetoothPages)
{
    // Changed before the dialog is prepared. The port takes the subtype from the list item of its
    // name, and the dialog hides its pages accordingly.
    FUsbItem->SetSubTypeID(1);
    ShowAndRead();
    EXPECT_EQ(FPort.DevSubTypeID(), 1);
    QTabWidget *pages = FForm->PageControl();
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(FForm->BluetoothTab())));
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(FForm->SpecialTab())));
    EXPECT_FALSE(FForm->ModulStateLabel()->isVisibleTo(FForm.get()));
}

TEST_F(ModemSettingsFormTest, SendImmediatelyWritesEachChange)
{
    FSim.State().LPRSBits = 0;
    ShowAndRead();
    FForm->SendImmediatelyCheckBox()->click();
    // With every change sent at once there is nothing left to apply.
    EXPECT_FALSE(FForm->ApplyGomb()->isEnabled());
    EXPECT_TRUE(FPort.CommandSendSettings().testFlag(CmdSendSet_SendImmediately));
    struct TStep
    {
        int32_t Value;
        uint8_t Wire;
    };
    // The value in the box and the bits in the modem differ: 3 in the box is 2 in the modem.
    // Starting from 0, each step is a real change, so each one has to cause a write.
    for (const TStep s : {TStep{1, 1}, TStep{3, 2}, TStep{0, 0}}) {
        Pick(FForm->LPRSSettingsCBox(), s.Value);
        ASSERT_TRUE(testutil::waitFor([&] { return FPort.IsDeviceBusy(); }, 2000)) << s.Value;
        ASSERT_TRUE(AwaitIdle());
        EXPECT_EQ(FSim.State().LPRSBits, s.Wire) << s.Value;
    }
    EXPECT_TRUE(FDialogs.Unexpected().empty());
}

TEST_F(ModemSettingsFormTest, OkWritesChangesAndClosesOnlyAfterSuccess)
{
    FSim.State().LPRSBits = 0;
    ShowAndRead();
    // A refused write: the error shows and the dialog stays.
    Pick(FForm->LPRSSettingsCBox(), 1);
    EXPECT_TRUE(FForm->AnySettingsChanged());
    TModemSimFault refuse;
    // Makes the modem answer with an error instead of carrying the command out.
    refuse.ErrorFlags = 0x01;
    FSim.SetFault(refuse);
    // Queued before the click, so the answer is ready when the error box appears.
    FDialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error: "));
    FForm->OkGomb()->click();
    ASSERT_TRUE(testutil::waitFor([&] { return FDialogs.PendingCount() == 0; }, 8000));
    ASSERT_TRUE(AwaitIdle());
    QTest::qWait(50);
    EXPECT_TRUE(FForm->isVisible());
    EXPECT_FALSE(FForm->StatusPanelText(3).isEmpty());
    // The refused write left the modem as it was.
    EXPECT_EQ(FSim.State().LPRSBits, 0);
    // The same OK on a modem that takes it closes with OK.
    FSim.ClearFaults();
    // Picked again, so that there is a change to write whatever the failed attempt left in the
    // box.
    Pick(FForm->LPRSSettingsCBox(), 1);
    FForm->OkGomb()->click();
    ASSERT_TRUE(testutil::waitFor([&] { return !FForm->isVisible(); }, 8000));
    EXPECT_EQ(FForm->result(), QDialog::Accepted);
    EXPECT_EQ(FSim.State().LPRSBits, 1);
    // Closing takes the dialog's handlers off the port.
    EXPECT_FALSE(FForm->HandlersInstalled());
    EXPECT_TRUE(FDialogs.AllAnsweredAsScripted());
}

TEST_F(ModemSettingsFormTest, EscAfterAChangeAsksAndCancelDoesNot)
{
    ShowAndRead();
    Pick(FForm->LPRSSettingsCBox(), 3);
    // Answering the question with Cancel keeps the dialog open and the change pending.
    FDialogs.ExpectMessageDlg(mrCancel, QStringLiteral("The settings changed but not saved!\r\n"
                                                       "Are you sure exit whitout save the changed settings?"));
    QTest::keyClick(FForm.get(), Qt::Key_Escape);
    EXPECT_TRUE(FDialogs.AllAnsweredAsScripted());
    EXPECT_TRUE(FForm->isVisible());
    // The change is still unsaved, yet no further question is scripted: the button discards it
    // without asking.
    FForm->CancelGomb()->click();
    EXPECT_FALSE(FForm->isVisible());
    EXPECT_EQ(FForm->result(), QDialog::Rejected);
    EXPECT_TRUE(FDialogs.AllAnsweredAsScripted());
    // The port's own handlers are back.
    FPort.SendReadStatusCmdToModem();
    ASSERT_TRUE(AwaitIdle());
    // Exactly one, so neither the first read nor anything else the dialog sent reached this
    // handler.
    EXPECT_EQ(FOwnSuccesses, 1);
}

TEST_F(ModemSettingsFormTest, SwitchBackToUsbClosesWithOkAndTheUsbPortName)
{
    const QString usb = FSim.UsbPortName();
    const QString bt = FSim.BtPortName();
    ASSERT_NO_FATAL_FAILURE(SwitchPortToBluetooth());
    // The two entries name each other as siblings, which links the USB and the Bluetooth side of
    // one modem. The USB name expected at the end is the one given here.
    TCommunicationPortListItem *btItem = AddItem(bt, 2000);
    btItem->SetBluetoothModem(true);
    btItem->SetOstBTModem(true);
    btItem->SetSiblingComportNev(usb);
    FUsbItem->SetSiblingComportNev(bt);
    ShowAndRead();
    EXPECT_EQ(FForm->CommModeLabel()->text(), QStringLiteral("BT-serial"));
    EXPECT_FALSE(FForm->SwitchToUSBGomb()->isHidden());
    ASSERT_TRUE(FForm->SwitchToUSBGomb()->isEnabled());
    FForm->SwitchToUSBGomb()->click();
    ASSERT_TRUE(testutil::waitFor([&] { return !FForm->isVisible(); }, 8000));
    EXPECT_EQ(FForm->result(), QDialog::Accepted);
    EXPECT_EQ(FForm->GetSwitchedToUsbSerialPortName(), usb);
    // The modem has left its Bluetooth port, so the settings are no longer offered there.
    EXPECT_FALSE(btItem->EnabledMoreModemSettings());
    EXPECT_EQ(FSim.State().Link, TModemSimulator::LinkUsb);
}

TEST_F(ModemSettingsFormTest, NameEditKeepsATypedNameUntilSent)
{
    FSim.State().BTModulOn = true;
    ShowAndRead();
    QLineEdit *edit = FForm->BTAdditionalNameEdit();
    ASSERT_TRUE(edit->isEnabled());
    EXPECT_EQ(edit->text(), FPort.BluetoothModuleAdditionalName());
    edit->selectAll();
    // Typed by key events, because these mark the edit as modified while setText would clear that
    // mark. The refresh has to respect the unsent text, and sending it resets the mark.
    QTest::keyClicks(edit, QStringLiteral("PUMP-7"));
    FForm->RefreshGomb()->click();
    ASSERT_TRUE(testutil::waitFor([&] { return FPort.IsDeviceBusy(); }, 2000));
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(edit->text(), QStringLiteral("PUMP-7"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(AwaitIdle());
    EXPECT_TRUE(FSim.State().BTName.contains(QStringLiteral("PUMP-7"))) << FSim.State().BTName.toStdString();
    EXPECT_FALSE(edit->isModified());
}

TEST_F(ModemSettingsFormTest, ChangePINSendsTheFourDigits)
{
    FSim.State().BTModulOn = true;
    ShowAndRead();
    // Set up before the click, which stays inside the form until this driver confirms it.
    auto driver = DriveModal<TBTModulSetPINCodeForm>([](TBTModulSetPINCodeForm *pin) {
        pin->PINCodeEdit()->setText(QStringLiteral("42"));
        pin->RetryPINCodeEdit()->setText(QStringLiteral("42"));
        pin->OkGomb()->click();
        return true;
    });
    ASSERT_TRUE(FForm->ChangePINGomb()->isEnabled());
    FForm->ChangePINGomb()->click();
    ASSERT_TRUE(AwaitIdle());
    // The two digits "42" are filled up with leading zeros to four.
    EXPECT_EQ(FSim.State().BTPIN, QStringLiteral("0042"));
}

TEST_F(ModemSettingsFormTest, SwitchToBluetoothThroughTheSiblingClosesWithOk)
{
    QuickSwitch();
    TCommunicationPortListItem *btItem = AddItem(FSim.BtPortName(), 2000);
    btItem->SetBluetoothModem(true);
    btItem->SetOstBTModem(true);
    // Starts disabled, as the modem is still on USB, and has to be enabled by the switch; the way
    // back to USB does the reverse.
    btItem->SetEnabledMoreModemSettings(false);
    btItem->SetSiblingComportNev(FSim.UsbPortName());
    FUsbItem->SetSiblingComportNev(FSim.BtPortName());
    ShowAndRead();
    QString offered;
    // Confirms without choosing, so the offered port must already be the sibling of the USB entry.
    auto driver = DriveModal<TKUL702SelectedBTPortForm>([&](TKUL702SelectedBTPortForm *ports) {
        offered = ports->SelectedComPort();
        ports->OkGomb()->click();
        return true;
    });
    FForm->SwitchToBTGomb()->click();
    // Can be checked right after the click, as the click returns only once the port form is
    // closed.
    EXPECT_EQ(offered, FSim.BtPortName());
    ASSERT_TRUE(testutil::waitFor([&] { return !FForm->isVisible(); }, 8000));
    EXPECT_EQ(FForm->result(), QDialog::Accepted);
    EXPECT_EQ(FSim.State().Link, TModemSimulator::LinkBluetooth);
    EXPECT_TRUE(btItem->EnabledMoreModemSettings());
    EXPECT_TRUE(FDialogs.Requests().empty());
}

TEST_F(ModemSettingsFormTest, LogShortcutTogglesTheLogRouting)
{
    QStringList lines;
    FForm->SetOnLogMsgEvent([&](QObject *, const QString &c, const QString &m, int32_t) { lines << c + m; });
    ShowAndRead();
    // Key shortcuts reach only an active window.
    QApplication::setActiveWindow(FForm.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
    const Qt::KeyboardModifiers keys = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    // The first press routes the log to the original handler, the second to the inner log. Both
    // show the same message, so one is scripted for each press.
    for (TLogMsgOnType expected : {TLogMsg_OnOriginal, TLogMsg_OnInnerLog}) {
        FDialogs.ExpectShowMessage(QStringLiteral("Ok - Communication log Enabled"));
        QTest::keyClick(FForm.get(), Qt::Key_F10, keys);
        EXPECT_EQ(FForm->LogMsgOnMode(), expected);
    }
    EXPECT_TRUE(FDialogs.AllAnsweredAsScripted());
    FForm->RefreshGomb()->click();
    ASSERT_TRUE(testutil::waitFor([&] { return FPort.IsDeviceBusy(); }, 2000));
    ASSERT_TRUE(AwaitIdle());
    EXPECT_FALSE(lines.isEmpty()) << "the port's log reaches the dialog's log event";
}

TEST_F(ModemSettingsFormTest, ReopenedDialogReadsAgain)
{
    ShowAndRead();
    FForm->CancelGomb()->click();
    ASSERT_FALSE(FForm->HandlersInstalled());
    // Forgets the requests of the first opening, so the count below belongs to the second one.
    FSim.ClearHistory();
    ShowAndRead();
    EXPECT_TRUE(FForm->HandlersInstalled());
    EXPECT_GT(FSim.RequestCount(), 0);
    EXPECT_EQ(FOwnSuccesses, 0);
}

TEST_F(ModemSettingsFormTest, OutsideReadKeepsAModemOnItsBluetoothLink)
{
    ASSERT_NO_FATAL_FAILURE(SwitchPortToBluetooth());
    AddItem(FSim.BtPortName(), 2000)->SetBluetoothModem(true);
    FSim.State().LPRSBits = 1;
    FSim.ClearHistory();
    Prepare();
    // Both start as the opposite of the expected result, so the test fails if the call leaves them
    // untouched.
    bool lp = true, rs = false;
    FForm->RefreshStatusSettingsFromModem(lp, rs);
    EXPECT_EQ(FPort.CommunicationMode(), kulCommMode_BTSerialPort);
    // One request, and on the Bluetooth port: the read neither tries USB first nor switches the
    // link.
    ASSERT_EQ(FSim.RequestCount(), 1);
    EXPECT_EQ(FSim.Requests().first().Port, TModemSimRequest::BtPort);
    EXPECT_FALSE(lp);
    EXPECT_TRUE(rs);
}

TEST_F(ModemSettingsFormTest, RefreshStatusFromOutsideAnswersLoopPowerAndRS)
{
    struct TCase
    {
        uint8_t Wire;
        bool LP, RS;
    };
    Prepare();
    // Bits 2 mean loop power and RS on, 1 means RS alone, 0 both off. The call waits for the
    // modem, so the answers are there when it returns.
    for (const TCase c : {TCase{2, true, true}, TCase{1, false, true}, TCase{0, false, false}}) {
        FSim.State().LPRSBits = c.Wire;
        bool lp = !c.LP, rs = !c.RS;
        FForm->RefreshStatusSettingsFromModem(lp, rs);
        EXPECT_EQ(lp, c.LP) << int(c.Wire);
        EXPECT_EQ(rs, c.RS) << int(c.Wire);
    }
    EXPECT_FALSE(FForm->RefreshingProgress());
}

TEST_F(ModemSettingsFormTest, SetLPRSFromOutsideWritesTheMode)
{
    struct TCase
    {
        bool LP, RS;
        uint8_t Wire;
    };
    // Differs from the first case, so writing 0 is a visible change.
    FSim.State().LPRSBits = 2;
    Prepare();
    // Loop power without RS is written as 2, the same bits that read back as both on, so loop
    // power brings RS with it.
    for (const TCase c : {TCase{false, false, 0}, TCase{false, true, 1}, TCase{true, false, 2}}) {
        FForm->SetAndSendLPRSStateFromOut(c.LP, c.RS);
        EXPECT_FALSE(FPort.IsDeviceBusy());
        EXPECT_EQ(FSim.State().LPRSBits, c.Wire) << c.LP << c.RS;
    }
}

TEST_F(ModemSettingsFormTest, SilentModemEndsBothWaits)
{
    TModemSimFault silent;
    silent.Silent = true;
    FSim.SetFault(silent);
    // Four tries of 1200 ms take 4800 ms. A wait that ended only with the port would find it idle,
    // so the busy port proves that the call returned earlier.
    FPort.SetCommandTimeoutTime(1200); // four tries outlast the wait
    Prepare();
    bool lp = false, rs = false;
    FForm->RefreshStatusSettingsFromModem(lp, rs);
    EXPECT_TRUE(FPort.IsDeviceBusy()) << "the wait gave up before the port did";
    // The port has to finish its tries before the second call, or that one would meet a busy port.
    // The 10000 ms leave room for the 4800.
    ASSERT_TRUE(AwaitIdle(10000));
    FForm->SetAndSendLPRSStateFromOut(true, true);
    EXPECT_TRUE(FPort.IsDeviceBusy()) << "the wait gave up before the port did";
    ASSERT_TRUE(AwaitIdle(10000));
    QTest::qWait(20);
    // No answer was scripted here; only the first box the dialog asked for is looked at.
    ASSERT_FALSE(FDialogs.Requests().empty());
    EXPECT_EQ(FDialogs.Requests().front().Text, QStringLiteral("Error: No Answer - TimeOut"));
}

} // namespace

// Saves pictures of the three dialogs when VERIMO_SHOT_DIR is set.
TEST_F(ModemSettingsFormTest, Screenshots)
{
    // The directory has to exist already, since saving a picture does not create it.
    const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP();
    FSim.State().BTModulOn = true;
    ShowAndRead();
    FForm->grab().save(dir + "/modem_settings.png");
    FForm->PageControl()->setCurrentWidget(FForm->BluetoothTab());
    // Gives the newly chosen page time to lay itself out and paint before it is grabbed.
    QTest::qWait(50);
    FForm->grab().save(dir + "/modem_bluetooth.png");
    FForm->PageControl()->setCurrentWidget(FForm->SpecialTab());
    QTest::qWait(50);
    FForm->grab().save(dir + "/modem_special.png");
    FForm->CancelGomb()->click();
    TBTModulSetPINCodeForm pin;
    pin.show();
    // Two digits of the four, so the picture shows a half-filled entry.
    QTest::keyClicks(pin.PINCodeEdit(), QStringLiteral("12"));
    QTest::qWait(50);
    pin.grab().save(dir + "/modem_pin.png");
    TKUL702SelectedBTPortForm port;
    // An entry is the text shown, an equals sign and the port name behind it.
    port.SetComPortItemsList({QStringLiteral("rfcomm0 (KUL702 Bluetooth modem)=rfcomm0")});
    port.show();
    QTest::qWait(50);
    port.grab().save(dir + "/modem_btport.png");
}
