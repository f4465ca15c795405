/*
 * Runs the command engine, without the modem port class around it, against the simulated modem.
 * The fixture joins the parts: a frame built by the engine goes through a callback to the USB or
 * Bluetooth port, and received bytes gather in one buffer for each link. Exchange() is the path a
 * command takes: it sends, waits until the simulator has handled the request and the reply has
 * arrived, and gives the bytes to the engine for decoding. The tests then compare the bytes on the
 * line and the state on both sides.
 */
#include "ComPort.h"
#include "KUL702CommandEngine.h"
#include "ModemSimulator.h"
#include "TestUtil.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>

// The configuration engine against the simulated modem over real
// pseudo-terminals: the engine builds a request, a serial port writes it, the
// simulator answers, the port collects the reply and the engine decodes it.

namespace {

using TSend = std::function<bool(TKUL702CommandEngine &)>;

void SetLine(TComPort &port, const QString &name, TBaudRate baud, TParityBits parity)
{
    port.BeginUpdate();
    port.SetPort(name);
    port.SetBaudRate(baud);
    port.SetDataBits(dbEight);
    port.Parity()->SetBits(parity);
    port.SetStopBits(sbOneStopBit);
    port.SetEvents(TComEvents(evRxChar));
    port.EndUpdate();
}

struct TModemLine : ::testing::Test
{
    TModemSimulator Sim;
    TComPort Usb;
    TComPort Bt;
    std::unique_ptr<TKUL702CommandEngine> Engine{NewObject<TKUL702CommandEngine>()};
    QByteArray RxUsb, RxBt;
    int BurstsUsb = 0;
    int FramesWritten = 0;

    void SetUp() override
    {
        ASSERT_TRUE(Sim.Start()) << Sim.ErrorString().toStdString();
        // The command settings of the two links.
        SetLine(Usb, Sim.UsbPortName(), br38400, prNone);
        SetLine(Bt, Sim.BtPortName(), br1200, prOdd);
        Usb.OnRxChar = [this](QObject *, int32_t count) {
            QByteArray chunk;
            Usb.ReadStr(chunk, count);
            RxUsb += chunk;
            ++BurstsUsb;
        };
        Bt.OnRxChar = [this](QObject *, int32_t count) {
            QByteArray chunk;
            Bt.ReadStr(chunk, count);
            RxBt += chunk;
        };
        Usb.Open();
        Bt.Open();
        ASSERT_TRUE(Usb.Connected());
        ASSERT_TRUE(Bt.Connected());
        // The engine only builds frames; this callback puts them on the line. The link is asked
        // for at each frame, so after a switch the next command goes to the other port without new
        // wiring.
        Engine->SetOnOutgoingFrameAssembledComplete([this](QObject *, const QByteArray &frame, int32_t) {
            TComPort &port = Engine->SendCommandThroughBluetooth() ? Bt : Usb;
            EXPECT_EQ(port.WriteStr(frame), frame.size());
            ++FramesWritten;
        });
    }

    // Waits until the simulator saw the request and everything it wrote on
    // that port has arrived; answers the reply bytes (empty when it stayed silent).
    QByteArray AwaitReply(int requestsBefore, int handledBefore, int64_t sentBefore, TModemSimRequest::TPort port)
    {
        // The order of the waits matters. A silent modem adds nothing to SentBytes, so the last
        // condition holds at once as 0 == 0; it means something only after the request is known to
        // be handled. The byte counter runs on over the whole test while rx starts empty for each
        // exchange, hence the difference: 20 bytes before and 23 after mean that three must be
        // here. Clearing rx keeps this right for the next call.
        QByteArray &rx = port == TModemSimRequest::UsbPort ? RxUsb : RxBt;
        EXPECT_TRUE(testutil::waitFor([&] { return Sim.RequestCount() > requestsBefore; })) << "request not seen";
        EXPECT_TRUE(testutil::waitFor([&] { return Sim.HandledCount() > handledBefore; })) << "request not handled";
        EXPECT_TRUE(testutil::waitFor([&] { return rx.size() == Sim.SentBytes(port) - sentBefore; }));
        const QByteArray reply = rx;
        rx.clear();
        return reply;
    }

    // One exchange: send, wait for the reply, hand it to the engine.
    TCommandEngineCommError Exchange(const TSend &send, QByteArray *reply = nullptr)
    {
        // Link and counters are taken before the send, because the send raises the counters and a
        // switching command changes the link, while its reply still comes back on the old one. An
        // empty reply is handed over too and shows up as a missing frame.
        const auto port = Engine->SendCommandThroughBluetooth() ? TModemSimRequest::BtPort : TModemSimRequest::UsbPort;
        const int requests = Sim.RequestCount();
        const int handled = Sim.HandledCount();
        const int64_t sent = Sim.SentBytes(port);
        EXPECT_TRUE(send(*Engine)) << "the engine refused to build the request";
        const QByteArray bytes = AwaitReply(requests, handled, sent, port);
        if (reply)
            *reply = bytes;
        return Engine->ProcessReceivedData(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                           int32_t(bytes.size()));
    }

    QByteArray LastRequest() const { return Sim.Requests().isEmpty() ? QByteArray() : Sim.Requests().last().Bytes; }

    void ExpectConfig(TKUL702ModemMode mode, TKUL702SerIntfBaud baud, TKUL702LPRSMode lprs,
                      TKUL702BluetoothModulMode bt)
    {
        const TKUL702CmdEConfigSettings *c = Engine->ConfigSettings();
        EXPECT_EQ(c->OperatingMode(), mode);
        EXPECT_EQ(c->ServiceInterfaceBaudSettings(), baud);
        EXPECT_EQ(c->LPRSSettings(), lprs);
        EXPECT_EQ(c->BluetoothModuleMode(), bt);
    }
};

struct TStep
{
    const char *Name;
    TSend Send;
    QByteArray Request;
    QByteArray Reply;
    uint16_t ErrorWord;
};

} // namespace

TEST_F(TModemLine, EveryUsbLinkCommandRoundTrips)
{
    // The steps build on one another, because a setting command sends the whole configuration
    // byte, twice over, with one field changed. From 4E, HART mode changes bits 0 and 1 to give
    // 4D, the baud rate changes bits 5 to 7 to give AD, loop power changes bits 3 and 4 to give
    // B5, module off clears bit 2 to give B1, and RS off clears bits 3 and 4 to give A1. Moving or
    // adding a step therefore alters the bytes expected further down. Binary replies end in the
    // sum of their first two bytes: 49 + 80 = C9.
    const TStep steps[] = {
        {"status", [](auto &e) { return e.SendCMDGetStatus(); }, QByteArray::fromHex("0404"),
         QByteArray::fromHex("010001"), 0},
        {"firmware", [](auto &e) { return e.SendCMDReadFWVersion(); }, QByteArray::fromHex("0707"),
         QByteArray::fromHex("4980C9"), 0},
        {"complete config", [](auto &e) {
             return e.SendCompleteConfigSettings(kulMMode_ServiceIntf, kulServIntfBaudRate115200,
                                                 kulLPRSMode_RSOnlyOn, kulBTMode_On);
         },
         QByteArray::fromHex("4E4E"), QByteArray::fromHex("4E004E"), 0},
        {"mode HART", [](auto &e) { return e.SendCMDSetModemOperatingMode(kulMMode_HART); },
         QByteArray::fromHex("4D4D"), QByteArray::fromHex("4D004D"), 0},
        {"baud 921600", [](auto &e) { return e.SendCMDSetServiceInterfaceBaud(kulServIntfBaudRate921600); },
         QByteArray::fromHex("ADAD"), QByteArray::fromHex("AD00AD"), 0},
        {"loop power on", [](auto &e) { return e.SendCMDSetModemLPRSSettings(kulLPRSMode_LoopPowerOnRSOn); },
         QByteArray::fromHex("B5B5"), QByteArray::fromHex("B500B5"), 0},
        {"module off", [](auto &e) { return e.SendCmdSetBTModulOff(); }, QByteArray::fromHex("B1B1"),
         QByteArray::fromHex("B100B1"), 0},
        {"RS only off", [](auto &e) { return e.SendCMDSetModemLPRSSettings(kulLPRSMode_RSOnlyOff); },
         QByteArray::fromHex("A1A1"), QByteArray::fromHex("A100A1"), 0},
        {"reset", [](auto &e) { return e.SendCMDResetDevice(); }, QByteArray::fromHex("0000"),
         QByteArray::fromHex("A140E1"), 0},
        {"set name", [](auto &e) { return e.SendCMDSetBTModuleName(QStringLiteral("PN7*SN42*MyBLE")); },
         "AT+N=PN7*SN42*MyBLE\n", "OK", 0},
        {"get name", [](auto &e) { return e.SendCMDGetBTModuleName(); }, "AT+N?", "PN7*SN42*MyBLE", 0},
        {"set PIN", [](auto &e) { return e.SendCMDSetBTModulePSW(QStringLiteral("4711")); }, "AT+P=4711", "OK", 0},
        {"get PIN", [](auto &e) { return e.SendCMDGetBTModulePSW(); }, "AT+P?", "4711", 0},
        {"get type", [](auto &e) { return e.SendCMDGetBTModuleType(); }, "AT+T?", "BT-SPP-LE-MODULE", 0},
        {"PIN too short", [](auto &e) { return e.SendCMDSetBTModulePSW(QStringLiteral("12")); }, "AT+P=12", "ER",
         0x8000},
    };
    // A reply that reports a refusal is still a good frame: the short PIN gives SCmErr_OK with the
    // error word 0x8000. The bytes are compared as hex text, so a failed check prints them
    // readably.
    for (const TStep &s : steps) {
        QByteArray reply;
        EXPECT_EQ(Exchange(s.Send, &reply), SCmErr_OK) << s.Name;
        EXPECT_EQ(LastRequest().toHex(' '), s.Request.toHex(' ')) << s.Name;
        EXPECT_EQ(reply.toHex(' '), s.Reply.toHex(' ')) << s.Name;
        EXPECT_EQ(Engine->ErrorAndStatus().Error, s.ErrorWord) << s.Name;
    }
    EXPECT_EQ(Sim.Requests().first().BaudRate, 38400);
    EXPECT_EQ(Engine->FWVersionInDec(), 73);
    ExpectConfig(kulMMode_HART, kulServIntfBaudRate921600, kulLPRSMode_LoopPowerOffRSOff, kulBTMode_Off);
    const TKUL702BTModulAdditionalSettings *m = Engine->BTModulAdditionalSettings();
    // The name set above is read as parts divided by asterisks: SN42, the second, is the serial
    // number and MyBLE, the third, the BLE name.
    EXPECT_EQ(m->BLENameStr(), "MyBLE");
    EXPECT_EQ(m->GetSerialNumberStr(), "SN42");
    EXPECT_EQ(m->PINCode(), "12") << "the engine keeps what it sent";
    EXPECT_EQ(Sim.State().BTPIN, "4711") << "the module refused the short PIN";
    EXPECT_EQ(m->BluetoothModulType(), "BT-SPP-LE-MODULE");
}

TEST_F(TModemLine, FactoryPinIsWhatAFreshModemAnswers)
{
    EXPECT_EQ(Exchange([](auto &e) { return e.SendCMDReadFWVersion(); }), SCmErr_OK);
    Engine->BTModulAdditionalSettings()->SetPINCode(QStringLiteral("0000"));
    EXPECT_EQ(Exchange([](auto &e) { return e.SendCMDGetBTModulePSW(); }), SCmErr_OK);
    EXPECT_EQ(Engine->BTModulAdditionalSettings()->PINCode(), QString::fromLatin1(KUL702FactoryDefaultBTPIN));
}

TEST_F(TModemLine, RefusedPinNeverReachesTheModem)
{
    const int requests = Sim.RequestCount();
    // Seven characters are refused by the engine itself, so no frame reaches the write callback.
    // The two-character PIN of the round-trip test, by contrast, goes out and is refused by the
    // module. Exchange() does not fit here, as it expects the send to succeed and waits for a
    // request.
    EXPECT_FALSE(Engine->SendCMDSetBTModulePSW(QStringLiteral("1234567")));
    EXPECT_EQ(FramesWritten, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Sim.RequestCount(), requests);
}

TEST_F(TModemLine, OldCommandSetCutsNamesToTenCharacters)
{
    Sim.State().FWMajor = 7;
    Sim.State().FWMinor = 2;
    Sim.State().OldModulCmdSet = true; // status bit 5 set
    EXPECT_EQ(Exchange([](auto &e) { return e.SendCMDReadFWVersion(); }), SCmErr_OK);
    // The version alone, before a status has been requested, already leads to the old command set.
    // The 16 letters are then cut to the first ten by the engine, as the request itself shows, and
    // not by the modem.
    EXPECT_FALSE(Engine->IsBLEModulNewCmdType());
    EXPECT_EQ(Exchange([](auto &e) { return e.SendCMDSetBTModuleName(QStringLiteral("ABCDEFGHIJKLMNOP")); }),
              SCmErr_OK);
    EXPECT_EQ(LastRequest(), "AT+N=ABCDEFGHIJ");
    EXPECT_EQ(Engine->ErrorAndStatus().Error, 0);
    EXPECT_EQ(Sim.State().BTName, "ABCDEFGHIJ");

    Sim.State().OldModulCmdSet = false;
    // The engine learns of the cleared bit only by reading the status again; the version it holds
    // stays 7.2.
    EXPECT_EQ(Exchange([](auto &e) { return e.SendCMDGetStatus(); }), SCmErr_OK);
    EXPECT_TRUE(Engine->IsBLEModulNewCmdType()) << "7.2 with status bit 5 clear";
}

TEST_F(TModemLine, BluetoothSerialLinkRoundTrips)
{
    EXPECT_EQ(Exchange([](auto &e) { return e.SendCMDSwitchToBTSerialCommMode(); }), SCmErr_OK);
    EXPECT_EQ(LastRequest(), QByteArray::fromHex("0303"));
    EXPECT_EQ(Engine->CommunicationMode(), kulCommMode_BTSerialPort);
    EXPECT_TRUE(Engine->SendCommandThroughBluetooth());
    EXPECT_EQ(Sim.State().Link, TModemSimulator::LinkBluetooth);

    // The status rows confirm the setting rows before them: OF at the start, RS after AT+RS, LP
    // after AT+LP. The switch back must come last, since the loop expects the Bluetooth port for
    // each row and later commands would use USB.
    const TStep steps[] = {
        {"status", [](auto &e) { return e.SendCMDGetStatus(); }, "AT+S?", "OF", 0},
        {"firmware", [](auto &e) { return e.SendCMDReadFWVersion(); }, "AT+V?", "73", 0},
        {"RS only on", [](auto &e) { return e.SendCMDSetModemLPRSSettings(kulLPRSMode_RSOnlyOn); }, "AT+RS", "OK", 0},
        {"status RS", [](auto &e) { return e.SendCMDGetStatus(); }, "AT+S?", "RS", 0},
        {"loop power on", [](auto &e) { return e.SendCMDSetModemLPRSSettings(kulLPRSMode_LoopPowerOnRSOn); }, "AT+LP",
         "OK", 0},
        {"status LP", [](auto &e) { return e.SendCMDGetStatus(); }, "AT+S?", "LP", 0},
        {"loop power off", [](auto &e) { return e.SendCMDSetModemLPRSSettings(kulLPRSMode_LoopPowerOffRSOff); },
         "AT+OF", "OK", 0},
        {"get name", [](auto &e) { return e.SendCMDGetBTModuleName(); }, "AT+N?", "SIM-702", 0},
        {"back to USB", [](auto &e) { return e.SendCMDSwitchToUsbSerialCommMode(); }, "AT+SU", "OK", 0},
    };
    for (const TStep &s : steps) {
        QByteArray reply;
        EXPECT_EQ(Exchange(s.Send, &reply), SCmErr_OK) << s.Name;
        EXPECT_EQ(Sim.Requests().last().Port, TModemSimRequest::BtPort) << s.Name;
        EXPECT_EQ(LastRequest(), s.Request) << s.Name;
        EXPECT_EQ(reply, s.Reply) << s.Name;
        EXPECT_EQ(Engine->ErrorAndStatus().Error, s.ErrorWord) << s.Name;
    }
    EXPECT_EQ(Sim.Requests().last().BaudRate, 1200);
    EXPECT_EQ(Engine->FWVersionInDec(), 73);
    EXPECT_EQ(Engine->ConfigSettings()->LPRSSettings(), kulLPRSMode_LoopPowerOffRSOff);
    EXPECT_EQ(Engine->CommunicationMode(), kulCommMode_USBSerialPort);
    EXPECT_EQ(Sim.State().Link, TModemSimulator::LinkUsb);
    EXPECT_EQ(Exchange([](auto &e) { return e.SendCMDGetStatus(); }), SCmErr_OK);
    EXPECT_EQ(LastRequest(), QByteArray::fromHex("0404")) << "binary again on the USB link";
}

TEST_F(TModemLine, FindCommandGreetsOnTheBluetoothPort)
{
    EXPECT_EQ(Exchange([](auto &e) { return e.SendCMDSetBTModulOn(); }), SCmErr_OK);
    // The find command goes out over USB, but the greeting arrives on the Bluetooth port.
    // Exchange() watches only the first, so the Bluetooth byte count is taken beforehand, and the
    // greeting is awaited and handed to the engine separately.
    const int64_t btBefore = Sim.SentBytes(TModemSimRequest::BtPort);
    EXPECT_EQ(Exchange([](auto &e) { return e.SendCMDFindBTModem(); }), SCmErr_OK);
    EXPECT_EQ(LastRequest(), "AT+FB");
    EXPECT_EQ(Engine->LastTransmittedCmdNum(), 111);
    ASSERT_TRUE(testutil::waitFor([&] { return RxBt.size() == Sim.SentBytes(TModemSimRequest::BtPort) - btBefore; }));
    EXPECT_EQ(RxBt, "HI");
    EXPECT_EQ(Engine->ProcessReceivedData(reinterpret_cast<const uint8_t *>(RxBt.constData()), int32_t(RxBt.size())),
              SCmErr_OK);
    EXPECT_TRUE(Engine->FindModemBTSuccessed());
}

TEST_F(TModemLine, UnpairedModuleSendsNoGreeting)
{
    Sim.State().Paired = false;
    Sim.State().BTModulOn = true;
    // The module is on, so only the missing pairing holds the greeting back. The find command
    // itself still succeeds; SCmErr_OK does not say that the modem was found.
    EXPECT_EQ(Exchange([](auto &e) { return e.SendCMDFindBTModem(); }), SCmErr_OK);
    QCoreApplication::processEvents();
    EXPECT_EQ(Sim.GreetingCount(), 0);
    EXPECT_TRUE(RxBt.isEmpty());
    EXPECT_FALSE(Engine->FindModemBTSuccessed());
}

TEST_F(TModemLine, TurnedOffModemAnswersNothingMore)
{
    EXPECT_EQ(Exchange([](auto &e) { return e.SendCMDModemTurnOff(); }), SCmErr_OK);
    EXPECT_TRUE(Engine->ModemTurnOffSuccesfulled());
    EXPECT_TRUE(Sim.State().PoweredOff);
    QByteArray reply;
    // The simulator still counts the request as handled when switched off, so Exchange() goes on
    // without a reply, and the engine reports the empty input as a frame error.
    EXPECT_EQ(Exchange([](auto &e) { return e.SendCMDGetStatus(); }, &reply), SCmErr_FRAMEERROR);
    EXPECT_TRUE(reply.isEmpty());
    EXPECT_EQ(Engine->LastFrameError(), scfErr_NoFrame);
}

TEST_F(TModemLine, FaultsReachTheEngineAsTheirErrors)
{
    struct TCase
    {
        const char *Name;
        TModemSimFault Fault;
        TSend Send;
        TCommandEngineCommError Comm;
        TCommandEngineFrameError Frame;
        uint16_t ErrorWord;
        bool Decoded; // the reply reached the settings
    };
    const auto setAll = [](auto &e) {
        return e.SendCompleteConfigSettings(kulMMode_ServiceIntf, kulServIntfBaudRate115200, kulLPRSMode_RSOnlyOn,
                                            kulBTMode_On);
    };
    TModemSimFault badSum, binError, split, delayed, silent, textError;
    badSum.BadChecksum = true;
    binError.ErrorFlags = 0x08;
    split.SplitAt = 1;
    split.SplitGapMs = 60;
    delayed.DelayMs = 150;
    silent.Silent = true;
    textError.ErrorFlags = 0x01;
    // Two levels are kept apart: a damaged or missing frame gives SCmErr_FRAMEERROR and a zero
    // error word, while a refusal in a good frame gives SCmErr_OK and a non-zero word.
    const TCase cases[] = {
        {"bad checksum", badSum, setAll, SCmErr_FRAMEERROR, scfErr_CRC, 0, false},
        {"error flags", binError, setAll, SCmErr_OK, scfErr_None, 0x08, false},
        {"split reply", split, setAll, SCmErr_OK, scfErr_None, 0, true},
        {"late reply", delayed, setAll, SCmErr_OK, scfErr_None, 0, true},
        {"silent", silent, setAll, SCmErr_FRAMEERROR, scfErr_NoFrame, 0, false},
        {"text refused", textError, [](auto &e) { return e.SendCMDSetBTModuleName(QStringLiteral("X")); },
         SCmErr_OK, scfErr_None, 0x8000, false},
    };
    for (const TCase &c : cases) {
        // Engine and simulated modem start afresh for each case. Otherwise the service mode set by
        // an earlier case could remain in the settings, and a case that expects nothing decoded
        // would fail.
        Engine->Init();
        Sim.State() = TModemSimulator::TState();
        Sim.QueueFault(c.Fault);
        BurstsUsb = 0;
        EXPECT_EQ(Exchange(c.Send), c.Comm) << c.Name;
        EXPECT_EQ(Engine->LastFrameError(), c.Frame) << c.Name;
        EXPECT_EQ(Engine->ErrorAndStatus().Error, c.ErrorWord) << c.Name;
        EXPECT_EQ(Engine->ConfigSettings()->OperatingMode() == kulMMode_ServiceIntf, c.Decoded) << c.Name;
        // AwaitReply() gathers the whole reply first, so a split one reaches the engine complete
        // and decodes normally. The pieces show only in the burst count, which may exceed two when
        // one part arrives in several events.
        if (c.Fault.SplitAt > 0) {
            EXPECT_GE(BurstsUsb, 2) << "the reply came in two bursts";
        }
    }
    EXPECT_EQ(Exchange(setAll), SCmErr_OK) << "a queued fault applies once";
}
