/*
 * Drives one modem port object against a simulated modem and checks both ends of the exchange: the
 * requests the simulator saw, with their bytes and baud rate, and the errors, successes and end
 * signals the port reported. The fixture starts the simulator, sets up the user's line and hooks
 * the port's callbacks to lists. A test then shapes the simulator's state or faults, opens the
 * port or lets a send open it, sends a command and waits until the port is idle. The lists are
 * read only after that wait, because a command finishes asynchronously.
 */
#include "KUL702TComPort.h"
#include "ModemSimulator.h"
#include "TestUtil.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

// The modem port against the simulated modem over pseudo-terminals: the
// transaction layer, its command lists, the pairing test with its temporary
// port and the switch between the modem's links.

namespace {

struct TKUL702PortOnModem : ::testing::Test
{
    TModemSimulator Sim;
    TKUL702ComPort Port;
    QList<TCommandSendError> Errors;
    QList<uint16_t> Successes;
    QStringList Log;
    QList<bool> ListEnds;
    QList<QPair<bool, QString>> FindEnds;
    QList<QPair<bool, QString>> ModeChanges;

    void SetUp() override
    {
        ASSERT_TRUE(Sim.Start()) << Sim.ErrorString().toStdString();
        // The user's line as the transport engine sets it, and the Bluetooth
        // link's command line, without parity: a pseudo-terminal carries none.
        TSLComportSettings *user = Port.UserComPortSettings();
        user->BeginUpdate();
        user->SetPort(Sim.UsbPortName());
        // This rate differs from the 38400 baud at which commands run on the USB link, so reading
        // 1200 again after an exchange shows that the user's line was restored.
        user->SetBaudRate(br1200);
        user->SetDataBits(dbEight);
        user->Parity()->SetBits(prNone);
        user->SetStopBits(sbOneStopBit);
        user->SetEvents(TComEvents(evRxChar) | evTxEmpty);
        user->FlowControl()->SetControlRTS(rtsToggle);
        user->EndUpdate();
        Port.CommandEngineBTComPortSettings()->Parity()->SetBits(prNone);
        // The callbacks only append, so the lists keep the number and order of the calls.
        // Comparing a whole list therefore also catches a signal that came twice or not at all.
        Port.OnCommandEngineError = [this](QObject *, TCommandSendError e) { Errors << e; };
        Port.OnCommandSuccessfull = [this](QObject *, uint16_t c) { Successes << c; };
        Port.OnLogMsg = [this](QObject *, const QString &c, const QString &m, int32_t) { Log << c + ": " + m; };
        Port.OnCommandListProcessEnd = [this](QObject *, bool ok) { ListEnds << ok; };
        Port.OnFindBTModemEnd = [this](QObject *, bool found, const QString &name) { FindEnds << qMakePair(found, name); };
        Port.OnSerialCommModeChange = [this](QObject *, bool ok, const QString &name) {
            ModeChanges << qMakePair(ok, name);
        };
    }

    // Short waits where the modem's own timing is not what a test is about.
    void Quick()
    {
        // The retry test and the split-reply test leave this call out, because they depend on the
        // 220 ms of the default timing.
        Port.SetCommandGapTime(60);
        TKUL702PortTimings t;
        t.FindBTTimeOut = 250;
        t.FindBTReadyWait = 80;
        t.FindBTGap = 40;
        t.SwitchToBTWait = 800; // the temporary port's own exchange must fit in
        Port.SetTimings(t);
    }

    bool AwaitIdle(int timeoutMs = 8000)
    {
        return testutil::waitFor([&] { return !Port.IsDeviceBusy(); }, timeoutMs);
    }

    QList<QByteArray> Requests(TModemSimRequest::TPort port) const
    {
        QList<QByteArray> result;
        for (const TModemSimRequest &r : Sim.Requests())
            if (r.Port == port)
                result << r.Bytes;
        return result;
    }
    int LogCount(const QString &prefix) const
    {
        // An entry is two strings joined by a colon, so the prefix can reach into the message:
        // "RETRY: 04 04" counts only the retries of the status request.
        int n = 0;
        for (const QString &l : Log)
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    }
    // The port under test is free again: nothing holds it open.
    static bool CanOpen(const QString &name)
    {
        TComPort probe;
        probe.SetPort(name);
        probe.Open();
        return probe.Connected();
    }
};

QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

} // namespace

TEST_F(TKUL702PortOnModem, UnansweredRequestGoesOutFourTimesThenOneNoAnswer)
{
    QList<qint64> at;
    QElapsedTimer clock;
    clock.start();
    Sim.OnRequest = [&](const TModemSimRequest &) { at << clock.elapsed(); };
    TModemSimFault silent;
    silent.Silent = true;
    // SetFault stays in force for all four sends, whereas QueueFault would affect one reply only.
    Sim.SetFault(silent);
    Port.Open();
    ASSERT_TRUE(Port.Connected());
    Port.SendReadStatusCmdToModem();
    ASSERT_TRUE(AwaitIdle());

    // One send and three retries make four equal frames, hence three RETRY entries but a single
    // error once the last wait has run out.
    EXPECT_EQ(Requests(TModemSimRequest::UsbPort), QList<QByteArray>(4, Hex("0404")));
    ASSERT_EQ(at.size(), 4);
    for (int i = 1; i < at.size(); ++i) {
        EXPECT_GE(at[i] - at[i - 1], 220) << "the answer time-out runs after each write";
    }
    EXPECT_EQ(Errors, QList<TCommandSendError>{csErr_NoAnswerTimeOut}) << Log.join(QLatin1Char(10)).toStdString();
    EXPECT_EQ(LogCount(QStringLiteral("Err: No answer!")), 1);
    EXPECT_EQ(LogCount(QStringLiteral("RETRY: 04 04")), 3);
    EXPECT_TRUE(Successes.isEmpty());
    EXPECT_EQ(Port.BaudRate(), br1200) << "the user's line is back";
}

TEST_F(TKUL702PortOnModem, ReplyInTwoBurstsIsEvaluatedOnce)
{
    TModemSimFault split;
    // The reply 49 80 C9 is cut after its first byte: 49 arrives alone and 80 C9 follow 120 ms
    // later. A port that judged the first burst by itself would not log the three bytes as one
    // ACK.
    split.SplitAt = 1;
    split.SplitGapMs = 120; // below the 220 ms gap
    Sim.QueueFault(split);
    Port.Open();
    Port.SendReadFwVersionCmdToModem();
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(Successes, QList<uint16_t>{KUL702Cmd::ReadFWVersion});
    EXPECT_TRUE(Errors.isEmpty()) << Log.join(QLatin1Char(10)).toStdString();
    EXPECT_EQ(LogCount(QStringLiteral("ACK: 49 80 C9")), 1) << Log.join('\n').toStdString();
    // The first reply byte carries the version: hex 49 is 73, shown as 7.3.
    EXPECT_EQ(Port.GetFWVersionInStr(), "7.3");
}

TEST_F(TKUL702PortOnModem, AutomaticOpenRunsOnTheCommandLineAndRestoresTheUserLine)
{
    Quick();
    // The two settings work as a pair: the send opens the closed port, and the end of the exchange
    // closes it again.
    Port.SetCommandSendSettings(TCommandSendSettings(CmdSendSet_OpenPortAutoIfNotOpen)
                                | CmdSendSet_ClosePortAutoAfterSendFinish);
    ASSERT_FALSE(Port.Connected());
    Port.SendReadStatusCmdToModem();
    ASSERT_TRUE(AwaitIdle());

    ASSERT_EQ(Sim.RequestCount(), 1);
    EXPECT_EQ(Sim.Requests().first().BaudRate, 38400);
    EXPECT_EQ(Successes, QList<uint16_t>{KUL702Cmd::GetStatus});
    EXPECT_FALSE(Port.Connected()) << "the port it opened itself is closed again";
    EXPECT_EQ(Port.BaudRate(), br1200);
    EXPECT_EQ(Port.Port(), Sim.UsbPortName());

    // Opened by the user, the port stays open.
    Port.Open();
    // The automatic close is still switched on here; it applies only to a port that the send
    // itself had opened.
    Port.SendReadStatusCmdToModem();
    ASSERT_TRUE(AwaitIdle());
    EXPECT_TRUE(Port.Connected());
}

TEST_F(TKUL702PortOnModem, VersionAndStatusListReadsTheModuleOnlyWhenThereIsOne)
{
    struct TCase
    {
        const char *Name;
        bool HasModul;
        QList<QByteArray> Expected;
    };
    // Both lists begin with version and status; the name and type queries follow only when the
    // modem has a module. The module case must come last, since the name and type checked after
    // the loop are read only there.
    const TCase cases[] = {
        {"no module", false, {Hex("0707"), Hex("0404")}},
        {"module", true, {Hex("0707"), Hex("0404"), "AT+N?", "AT+T?"}},
    };
    Quick();
    Port.Open();
    for (const TCase &c : cases) {
        Sim.ClearHistory();
        ListEnds.clear();
        Sim.State().HasBTModul = c.HasModul;
        Port.SendReadFwVerAndStatusCmdToModem();
        ASSERT_TRUE(AwaitIdle()) << c.Name;
        EXPECT_EQ(Requests(TModemSimRequest::UsbPort), c.Expected) << c.Name;
        EXPECT_EQ(ListEnds, QList<bool>{true}) << c.Name;
        EXPECT_EQ(Port.IsBluetoothModulPresent(), c.HasModul) << c.Name;
    }
    EXPECT_EQ(Port.BTModulAdditionalConfigSettings()->BTModulAdditionalName(), "SIM-702");
    EXPECT_EQ(Port.BTModulAdditionalConfigSettings()->BluetoothModulType(), "BT-SPP-LE-MODULE");
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(TKUL702PortOnModem, PairingTestFindsTheModemOnItsBluetoothPort)
{
    Quick();
    Sim.State().FWMinor = 0; // 7.0: a Bluetooth serial module, not Bluetooth LE
    Sim.State().BTModulOn = false;
    Port.Open();
    ASSERT_TRUE(Port.SendFindBTModulCmdToModem(Sim.BtPortName()));
    ASSERT_TRUE(AwaitIdle());

    ASSERT_EQ(FindEnds.size(), 1);
    EXPECT_TRUE(FindEnds.first().first);
    EXPECT_EQ(FindEnds.first().second, Sim.BtPortName());
    EXPECT_TRUE(Port.ModeBTFindSuccessfull());
    EXPECT_EQ(Sim.GreetingCount(), 1);
    const QList<QByteArray> usb = Requests(TModemSimRequest::UsbPort);
    ASSERT_EQ(usb.size(), 5) << "status, version, module on, find, module off";
    EXPECT_EQ(usb[3], "AT+FB");
    // Bit 2 of the configuration byte switches the module: set in the third request, clear in the
    // fifth.
    EXPECT_EQ(uint8_t(usb[2].at(0)) & 0x04, 0x04);
    EXPECT_EQ(uint8_t(usb[4].at(0)) & 0x04, 0x00);
    EXPECT_FALSE(Sim.State().BTModulOn) << "the test switched it on, so it switched it off";
    EXPECT_EQ(ListEnds, QList<bool>{true});
    EXPECT_EQ(Port.TempKULPort(), nullptr);
    EXPECT_TRUE(CanOpen(Sim.BtPortName()));
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(TKUL702PortOnModem, PairingTestOnAForeignPortFailsAfterThreeFindAttempts)
{
    // The second simulator supplies a port that exists and opens but belongs to another modem, so
    // the greeting asked for over USB does not arrive there.
    TModemSimulator foreign;
    ASSERT_TRUE(foreign.Start());
    Quick();
    Sim.State().FWMinor = 0;
    Sim.State().BTModulOn = true; // on before: left on
    Port.Open();
    ASSERT_TRUE(Port.SendFindBTModulCmdToModem(foreign.BtPortName()));
    ASSERT_TRUE(AwaitIdle());

    EXPECT_EQ(Requests(TModemSimRequest::UsbPort).count("AT+FB"), 3);
    ASSERT_EQ(FindEnds.size(), 1);
    EXPECT_FALSE(FindEnds.first().first);
    EXPECT_EQ(FindEnds.first().second, foreign.BtPortName());
    EXPECT_FALSE(Port.ModeBTFindSuccessfull());
    EXPECT_EQ(LogCount(QStringLiteral("Err: No answer @ BT!")), 1);
    EXPECT_TRUE(Sim.State().BTModulOn);
    EXPECT_EQ(Port.TempKULPort(), nullptr);
    EXPECT_TRUE(CanOpen(foreign.BtPortName()));
    EXPECT_TRUE(Port.IsCommandEngineIdle());
}

TEST_F(TKUL702PortOnModem, RefusedFindSwitchesTheModuleBackOffBeforeTheTestEnds)
{
    Quick();
    Sim.State().FWMinor = 0;
    Sim.State().BTModulOn = false;
    // The fault is queued at the moment the find request arrives. Queued before the start, it
    // would be used up by the first request, the status query, because a queued fault applies
    // once.
    Sim.OnRequest = [&](const TModemSimRequest &r) {
        if (r.Bytes == "AT+FB") {
            TModemSimFault refuse;
            refuse.ErrorFlags = 0x01;
            Sim.QueueFault(refuse);
        }
    };
    Port.Open();
    ASSERT_TRUE(Port.SendFindBTModulCmdToModem(Sim.BtPortName()));
    ASSERT_TRUE(AwaitIdle());

    // A refused find must still run the clean-up: the fifth request switches the module off, and
    // the single end signal reports the failure after that. The one error belongs to the find, not
    // to the clean-up.
    EXPECT_EQ(Errors, QList<TCommandSendError>{csErr_DevAnsweredErrorSeeErrorCode});
    const QList<QByteArray> usb = Requests(TModemSimRequest::UsbPort);
    ASSERT_EQ(usb.size(), 5) << "the end item's clean-up: module off";
    EXPECT_EQ(usb[3], "AT+FB");
    EXPECT_FALSE(Sim.State().BTModulOn);
    ASSERT_EQ(FindEnds.size(), 1) << "the last end item ran after the clean-up reply";
    EXPECT_FALSE(FindEnds.first().first);
    EXPECT_EQ(ListEnds, QList<bool>{false});
    EXPECT_EQ(Port.TempKULPort(), nullptr);
    EXPECT_TRUE(CanOpen(Sim.BtPortName()));
}

TEST_F(TKUL702PortOnModem, LinkSwitchEndsOnTheRightPortNames)
{
    Quick();
    Sim.State().FWMinor = 0;
    Port.Open();
    ASSERT_TRUE(Port.Connected());
    const QString usb = Sim.UsbPortName();
    const QString bt = Sim.BtPortName();

    Port.SendSwitchToBTSerialCommModeWithBTPortPTest(bt);
    ASSERT_TRUE(AwaitIdle());
    ASSERT_EQ(ModeChanges.size(), 1) << Log.join('\n').toStdString();
    EXPECT_EQ(ModeChanges.first(), qMakePair(true, bt));
    EXPECT_EQ(Sim.State().Link, TModemSimulator::LinkBluetooth);
    EXPECT_EQ(Port.CommunicationMode(), kulCommMode_BTSerialPort);
    EXPECT_TRUE(Port.Connected());
    // Port() names the line in use now, while the user's settings keep the USB name. The switch
    // back takes no port argument and ends on that name.
    EXPECT_EQ(Port.Port(), bt);
    EXPECT_EQ(Port.UserComPortSettings()->Port(), usb) << "the user's port stays the USB one";
    EXPECT_EQ(Port.TempKULPort(), nullptr);
    EXPECT_TRUE(CanOpen(usb)) << "the temporary port let go of the USB port";
    EXPECT_TRUE(Errors.isEmpty());

    // The configuration protocol now runs over the Bluetooth link.
    Successes.clear();
    Sim.ClearHistory();
    Port.SendReadStatusCmdToModem();
    ASSERT_TRUE(AwaitIdle());
    ASSERT_EQ(Sim.RequestCount(), 1);
    EXPECT_EQ(Sim.Requests().first().Port, TModemSimRequest::BtPort);
    // The same call that sent 04 04 over USB now sends text at 1200 baud, and its success carries
    // another command code.
    EXPECT_EQ(Sim.Requests().first().Bytes, "AT+S?");
    EXPECT_EQ(Sim.Requests().first().BaudRate, 1200);
    EXPECT_EQ(Successes, QList<uint16_t>{KUL702Cmd::BTGetStatus});

    Port.SendSwitchToUsbSerialCommMode();
    ASSERT_TRUE(AwaitIdle());
    // ModeChanges was not cleared, so the second switch is entry two. Unlike the way to Bluetooth,
    // the way back leaves the port closed, on the USB name.
    ASSERT_EQ(ModeChanges.size(), 2);
    EXPECT_EQ(ModeChanges.last(), qMakePair(true, usb));
    EXPECT_EQ(Sim.State().Link, TModemSimulator::LinkUsb);
    EXPECT_EQ(Port.CommunicationMode(), kulCommMode_USBSerialPort);
    EXPECT_FALSE(Port.Connected());
    EXPECT_EQ(Port.Port(), usb);
    EXPECT_TRUE(Errors.isEmpty());
}
