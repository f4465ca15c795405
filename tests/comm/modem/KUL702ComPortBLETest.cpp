/*
 * Checks how the modem port carries configuration requests over a Bluetooth LE link: connecting on
 * demand, joining notifications into one reply, retrying, closing and reporting failures. The
 * fixture builds a port on a scripted radio environment; what the port writes lands in the
 * environment's write hook, which sends the prepared reply back as notifications, while the port's
 * callbacks fill lists the tests compare. The environment's trace gives the order of the radio
 * operations and the log gives the port's own account. Make installs a fresh peripheral and write
 * hook, so a test scripts its changes after it and before the request that should meet them.
 */
#include "KUL702TComPort.h"

#include "BLECentral.h"
#include "BLEModemGatt.h"
#include "FakeBLEBackend.h"
#include "FakeComPortBackend.h"
#include "TestUtil.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <memory>

// The modem port's configuration transactions over the Bluetooth LE link of a
// modem, on the scripted radio world of the fake Bluetooth LE stack.

namespace {

const QString kModem = QStringLiteral("C4:7F:51:00:00:07");
const QBluetoothUuid kNotify(BLEModemNotifyCharacteristicUUID);
// Doubles as the port's discovery limit and as the number expected in the trace entry "scan 150";
// the waits for late timers are multiples of it.
constexpr int kDiscoveryMs = 150;

// The predicate stays false, so waitFor uses up the full time. Tests call this to show that
// nothing more happens after an end has been reached.
void BleSettle(int ms)
{
    testutil::waitFor([] { return false; }, ms);
}

// Holds one port and all it reports. Tests with a table of cases call Make again for each case, so
// that no link, setting or recorded event leaks from one case into the next.
struct TKUL702BLEPort : ::testing::Test
{
    // Shared because the backend factory copies the pointer: the test scripts and inspects the
    // same environment the port's backend works on.
    std::shared_ptr<TFakeBLEEnvironment> Env = std::make_shared<TFakeBLEEnvironment>();
    std::unique_ptr<TKUL702ComPort> Port;
    // Not owned: the port takes the backend over in Make, so this pointer is valid just as long as
    // that port lives.
    TFakeComPortBackend *Serial = nullptr;
    QList<TCommandSendError> Errors;
    QList<uint16_t> Successes;
    QList<bool> Opened;
    QStringList Log;
    QList<QByteArray> Requests;
    // What the modem notifies for each request, one notification per entry.
    QList<QByteArray> Reply{"RS"};

    void SetUp() override { Make(); }
    // The lists are declared after Port and would be destroyed before it. Resetting the port here
    // means that callbacks raised while it shuts down still find them alive.
    void TearDown() override { Port.reset(); }

    // Leaves Reply and the environment's adapter, discovery and cancel switches as they are; a
    // test that sets them keeps them across a second call.
    void Make()
    {
        // The old port goes first, so whatever it records while closing is wiped by the clears
        // that follow.
        Port.reset();
        Errors.clear();
        Successes.clear();
        Opened.clear();
        Log.clear();
        Requests.clear();
        Env->Trace.clear();
        // A new peripheral also undoes what an earlier case changed in its services, pairing or
        // visibility.
        Env->Peripherals = {TFakeBLEPeripheral::Modem(kModem, QStringLiteral("KUL702 BLE"))};
        // Replies from inside the write itself, so the port must have subscribed to notifications
        // before it writes. Reply is read at the time of the write, which lets a test change the
        // answer between a request and its retry.
        Env->OnWrite = [this](const QString &id, const QBluetoothUuid &, const QByteArray &value) {
            Requests << value;
            for (const QByteArray &part : Reply)
                Env->Notify(id, kNotify, part);
        };
        // The factory is needed just while the port is constructed and is taken back right after,
        // so that ports built by other tests do not land on this environment.
        TBLECentral::SetBackendFactory([env = Env] { return std::make_unique<TFakeBLEBackend>(env); });
        Port = std::make_unique<TKUL702ComPort>();
        TBLECentral::SetBackendFactory(nullptr);
        auto serial = std::make_unique<TFakeComPortBackend>();
        Serial = serial.get();
        Port->SetBackend(std::move(serial));
        // With the forced mode on, SetPort also hands the name to the link settings as device
        // identifier, which the defaults test below checks.
        Port->SetForcedBLEMode(true);
        Port->SetPort(kModem);
        TKUL702BluetoothBLSettings *s = Port->BluetoothBLSettings();
        // Far below the defaults of 2500 ms, so that a timeout, a retry or an abandoned scan costs
        // a test fractions of a second.
        s->SetMaxDiscoveryTimeInMiliSec(kDiscoveryMs);
        s->SetTimeOutTimeInMiliSec(120);
        s->SetGapTimeInMiliSec(30);
        // The timings are a copy; changing them has no effect until SetTimings hands them back.
        TKUL702PortTimings t = Port->Timings();
        t.BLECloseWaitTimeout = 300;
        Port->SetTimings(t);
        Port->OnCommandEngineError = [this](QObject *, TCommandSendError e) { Errors << e; };
        Port->OnCommandSuccessfull = [this](QObject *, uint16_t c) { Successes << c; };
        Port->OnOpenedSuccesfull = [this](QObject *, bool ok) { Opened << ok; };
        // An entry is the category, a colon and the text, for example "Err: BLE not connected!".
        // The tests search by that prefix.
        Port->OnLogMsg = [this](QObject *, const QString &c, const QString &m, int32_t) { Log << c + ": " + m; };
    }

    TKUL702ComPort &P() { return *Port; }
    // Both conditions count: the engine can be done with its command while the port as a whole
    // still reports busy.
    bool AwaitIdle(int ms = 5000)
    {
        return testutil::waitFor([&] { return P().IsCommandEngineIdle() && !P().IsDeviceBusy(); }, ms);
    }
    // One status read over the link, to its end.
    void ReadStatus()
    {
        // The assertion in this helper leaves the helper alone, not the calling test, which then
        // goes on to its own checks.
        P().SendReadStatusCmdToModem();
        ASSERT_TRUE(AwaitIdle());
    }
    int LogCount(const QString &prefix) const
    {
        int n = 0;
        for (const QString &l : Log)
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    }
    QString LogText() const { return Log.join(QLatin1Char('\n')); }
    QStringList Writes() const { return Env->Trace.filter(QStringLiteral("write ")); }
    // Gives nullptr as soon as the device or the service is not known, so callers must assert on
    // the result before using it.
    TBLEGattCharacteristic *NotifyCharacteristic() const
    {
        TBLEDevice *d = Port->BluetoothLE()->FindDevice(kModem);
        TBLEGattService *s = d ? d->GetService(BLEModemServiceUUID) : nullptr;
        return s ? s->GetCharacteristic(BLEModemNotifyCharacteristicUUID) : nullptr;
    }
};

} // namespace

// Uses a bare port instead of the fixture, because Make overwrites the times whose defaults are
// checked here.
TEST(TKUL702BLEPortSetup, DefaultsOfTheLinkAndTheForcedMode)
{
    TKUL702ComPort port;
    const TKUL702BluetoothBLSettings *s = port.BluetoothBLSettings();
    EXPECT_EQ(s->MaxDiscoveryTimeInMiliSec(), 2500);
    EXPECT_EQ(s->TimeOutTimeInMiliSec(), 2500);
    EXPECT_EQ(s->GapTimeInMiliSec(), 100);
    EXPECT_TRUE(s->EnabledAutoReConnect());
    EXPECT_FALSE(s->EnabledServiceFilter());
    EXPECT_FALSE(s->ClosePortAfterFinishCmd());
    EXPECT_EQ(s->SelectedServiceUUID(), QUuid(BLEModemServiceUUID));
    EXPECT_EQ(s->ReadCharacteristicUUID(), QUuid(BLEModemNotifyCharacteristicUUID));
    EXPECT_EQ(s->WriteCharacteristicUUID(), QUuid(BLEModemWriteCharacteristicUUID));
    EXPECT_EQ(port.Timings().BLECloseWaitTimeout, 3000);
    ASSERT_NE(port.BluetoothLE(), nullptr);
    EXPECT_FALSE(port.BluetoothLE()->Enabled()) << "created disabled";
    EXPECT_FALSE(port.IsBLEConnected());

    // One switch sets the subtype 2001, the Bluetooth communication mode and the engine's
    // Bluetooth flag together; switching it off again returns the port to USB mode and clears the
    // flag.
    port.SetForcedBLEMode(true);
    EXPECT_EQ(port.DevSubTypeID(), 2001);
    EXPECT_TRUE(port.IsBLEModulType());
    EXPECT_EQ(port.CommunicationMode(), kulCommMode_BTSerialPort);
    EXPECT_TRUE(port.CommandEngine()->SendCommandThroughBluetooth());
    port.SetPort(kModem);
    EXPECT_EQ(s->DeviceIdentifier(), kModem);
    port.SetForcedBLEMode(false);
    EXPECT_EQ(port.CommunicationMode(), kulCommMode_USBSerialPort);
    EXPECT_FALSE(port.SendCommandThroughBluetooth());
}

// The request is not lost while the link is down: the engine parks in cmest_WaitConnectTo, the
// port scans and connects, and the parked request is then sent without a second call.
TEST_F(TKUL702BLEPort, ARequestWhileDownConnectsAndThenGoesOutByItself)
{
    QList<TCommandEngineState> states;
    P().OnCommandEngineStateChanged = [&](QObject *, TCommandEngineState s) { states << s; };
    P().SendReadStatusCmdToModem();
    EXPECT_EQ(P().CommandEngineState(), cmest_WaitConnectTo) << "the request waits for the link";
    ASSERT_TRUE(AwaitIdle());

    EXPECT_EQ(Successes, QList<uint16_t>{KUL702Cmd::BTGetStatus});
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_EQ(Opened, QList<bool>{true});
    // The complete path of one answered request; a repeated or skipped state would break the
    // listeners that follow it.
    EXPECT_EQ(states, (QList<TCommandEngineState>{cmest_WaitConnectTo, cmest_Tx, cmest_Wait, cmest_Rx, cmest_Ready,
                                                  cmest_Idle}));
    EXPECT_EQ(P().CommandEngine()->ConfigSettings()->LPRSSettings(), kulLPRSMode_RSOnlyOn);
    EXPECT_TRUE(P().IsBLEConnected());
    EXPECT_EQ(Requests, QList<QByteArray>{"AT+S?"});

    // indexOf gives -1 for an entry that is absent. Since scan must be at least 0 and each later
    // index larger than the one before, the chain below also proves that all four entries exist.
    const qsizetype scan = Env->Trace.indexOf(QStringLiteral("scan %1").arg(kDiscoveryMs));
    const qsizetype services = Env->Trace.indexOf(QStringLiteral("services ") + kModem);
    const qsizetype notify = Env->Trace.indexOf(QStringLiteral("notify ") + kModem + QStringLiteral(" 78562001 on"));
    const qsizetype write =
        Env->Trace.indexOf(QStringLiteral("write ") + kModem + QStringLiteral(" 78562002 41 54 2B 53 3F with"));
    ASSERT_GE(scan, 0) << Env->Trace.join('|').toStdString();
    EXPECT_LT(scan, services);
    EXPECT_LT(services, notify);
    EXPECT_LT(notify, write);
    EXPECT_EQ(LogCount(QStringLiteral("SYS: Start opening bluetooth connect (Identifier: ") + kModem + ")"), 1);
    EXPECT_EQ(LogCount(QStringLiteral("SYS: Conneted process end. Connected state: Connected")), 1);
    EXPECT_EQ(LogCount(QStringLiteral("STX: ")), 1);
    EXPECT_TRUE(Serial->Trace.isEmpty()) << "the serial line is not used";

    // The next request uses the open link.
    Env->Trace.clear();
    // The trace was just cleared, so the counts below belong to this second request: one write and
    // no scan.
    ReadStatus();
    EXPECT_EQ(Successes.size(), 2);
    EXPECT_EQ(Env->Trace.filter(QStringLiteral("scan")).size(), 0);
    EXPECT_EQ(Writes().size(), 1);
}

// Without the filter the modem is found although it advertises no service; with the filter the
// same modem drops out and the device count in the log is 0.
TEST_F(TKUL702BLEPort, TheScanFiltersOnTheServiceOnlyWhenAsked)
{
    struct TCase
    {
        bool Filter;
        bool Found;
    };
    for (const TCase c : {TCase{false, true}, TCase{true, false}}) {
        Make();
        // Just the advertisement is emptied. The service itself stays on the peripheral, so the
        // unfiltered case can connect and get its answer.
        Env->Peripherals[0].AdvertisedServices.clear(); // the modem does not advertise its service
        P().BluetoothBLSettings()->SetEnabledServiceFilter(c.Filter);
        ReadStatus();
        EXPECT_EQ(Successes.size(), c.Found ? 1 : 0) << c.Filter;
        EXPECT_EQ(LogCount(QStringLiteral("Err: Not found Bluetooth BLE devices! Devices count: 0!")), c.Found ? 0 : 1)
            << c.Filter;
    }
}

// The refusal comes within the call, so nothing is awaited: the error is recorded and the engine
// is idle again before the next line runs.
TEST_F(TKUL702BLEPort, WithoutAutoReconnectARequestOnALinkThatIsDownFails)
{
    P().BluetoothBLSettings()->SetEnabledAutoReConnect(false);
    P().SendReadStatusCmdToModem();
    EXPECT_EQ(Errors, QList<TCommandSendError>{csErr_DevicePortNotOpen});
    EXPECT_TRUE(P().IsCommandEngineIdle());
    EXPECT_EQ(LogCount(QStringLiteral("Err: BLE not connected!")), 1);
    EXPECT_TRUE(Env->Trace.isEmpty()) << "no scan";
}

// Walks through the steps of a connection and breaks one per case. Each failure has to give its
// own log line, one failed opening and an idle engine, and must leave no link behind.
TEST_F(TKUL702BLEPort, FailedConnectionsEndTheWaitingRequestWithTheirText)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TFakeBLEEnvironment &, TKUL702ComPort &)> Script;
        QString Line;
        // True for failures met after the device was connected, from the missing services on;
        // those must disconnect again. The earlier ones fail before there is a link to take down.
        bool Disconnects;
    };
    // Returns a reference, so that the scripts change the peripheral in the environment and not a
    // copy.
    const auto service = [](TFakeBLEEnvironment &env) -> TFakeBLEService & { return env.Peripherals[0].Services[0]; };
    const QList<TCase> cases{
        {"no device", [](TFakeBLEEnvironment &env, TKUL702ComPort &) { env.Peripherals[0].Visible = false; },
         "Not found Bluetooth BLE devices! Devices count: 0!", false},
        {"other identifier",
         [](TFakeBLEEnvironment &, TKUL702ComPort &p) {
             // Changes the identifier in the link settings alone, so the modem is found but does
             // not match. It has to be set back before the later connection below.
             p.BluetoothBLSettings()->SetDeviceIdentifier(QStringLiteral("C4:7F:51:00:00:09"));
         },
         "Not found selected Bluetooth BLE device! (Identifier: C4:7F:51:00:00:09)", false},
        {"not paired", [](TFakeBLEEnvironment &env, TKUL702ComPort &) { env.Peripherals[0].Paired = false; },
         "Selected Bluetooth BLE device is not paired!", false},
        {"no services", [](TFakeBLEEnvironment &env, TKUL702ComPort &) { env.Peripherals[0].Services.clear(); },
         "Not found BLE services! Services count: 0!", true},
        {"other service",
         [&](TFakeBLEEnvironment &env, TKUL702ComPort &) { service(env).UUID = QBluetoothUuid(QUuid::createUuid()); },
         "Selected service is nil! (Service ID: {78561101-B19C-45A0-9762-34807607F5A2})", true},
        {"first characteristic foreign",
         [&](TFakeBLEEnvironment &env, TKUL702ComPort &) {
             // Both proper characteristics are still present behind the foreign one, yet the port
             // must report them as nil: an extra entry in first place is enough to fail the
             // connection.
             service(env).Characteristics.prepend({QBluetoothUuid(QUuid::createUuid()), cpRead, {}});
         },
         "Error read \"Characteristic\" obj. Read or/and write Characteristic is nil!", true},
        {"read without notify",
         [&](TFakeBLEEnvironment &env, TKUL702ComPort &) { service(env).Characteristics[0].Properties = cpRead; },
         "Error \"Read Characteristic\" notify. Notify error!", true},
        {"notify refused",
         [&](TFakeBLEEnvironment &env, TKUL702ComPort &) { service(env).Characteristics[0].NotifyRefused = true; },
         "Error \"Read Characteristic\" notify. Notify error!", true},
        {"write without write",
         [&](TFakeBLEEnvironment &env, TKUL702ComPort &) { service(env).Characteristics[1].Properties = cpRead; },
         "Error \"Write Characteristic\" notify. Notify error!", true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Make();
        // Runs after Make, which would otherwise replace the altered peripheral, and before the
        // request that starts the connection.
        c.Script(*Env, P());
        ReadStatus();
        EXPECT_EQ(LogCount(QStringLiteral("Err: ") + c.Line), 1) << LogText().toStdString();
        EXPECT_EQ(LogCount(QStringLiteral("Err: BLE not connected!")), 1);
        EXPECT_TRUE(Errors.isEmpty()) << "a failed link reports no error code of its own";
        EXPECT_TRUE(Successes.isEmpty());
        EXPECT_EQ(Opened, QList<bool>{false});
        EXPECT_FALSE(P().IsBLEConnected());
        EXPECT_FALSE(Env->IsLinked(kModem));
        EXPECT_TRUE(Writes().isEmpty());
        EXPECT_EQ(Env->Trace.contains(QStringLiteral("disconnect ") + kModem), c.Disconnects);
        // A later connection does not send the abandoned request.
        Env->Peripherals = {TFakeBLEPeripheral::Modem(kModem, QStringLiteral("KUL702 BLE"))};
        P().BluetoothBLSettings()->SetDeviceIdentifier(kModem);
        ReadStatus();
        // The list covers both requests of this case. One entry means the abandoned one was
        // dropped; had it stayed queued, the working link would have sent it as well.
        EXPECT_EQ(Requests, QList<QByteArray>{"AT+S?"});
        EXPECT_EQ(Successes.size(), 1);
    }
}

// Differs from the failures above: a scan that cannot even start gives the request an error code,
// while one that starts and fails later is told by log and OnOpenedSuccesfull alone.
TEST_F(TKUL702BLEPort, ADiscoveryThatStartsNotIsTheRequestsError)
{
    Env->AdapterPresent = false;
    ReadStatus();
    EXPECT_EQ(Errors, QList<TCommandSendError>{csErr_DevicePortNotOpen});
    EXPECT_EQ(Opened, QList<bool>{false});
    EXPECT_EQ(LogCount(QStringLiteral("Err: Start discovery error!")), 1);
    EXPECT_EQ(LogCount(QStringLiteral("Err: BLE not connected!")), 1);
}

// The discovery timer fires twice. The first tic cancels the scan; as the cancel never completes
// either, the second gives the attempt up. That takes about 2 * 150 = 300 ms, and the check
// accepts 270.
TEST_F(TKUL702BLEPort, ADiscoveryThatNeverEndsIsCancelledThenGivenUp)
{
    Env->DiscoveryEnd = TFakeBLEEnvironment::deNever;
    Env->Cancel = TFakeBLEEnvironment::caNeverEnds;
    QElapsedTimer elapsed;
    elapsed.start();
    P().SendReadStatusCmdToModem();
    ASSERT_TRUE(AwaitIdle());
    // Timers may fire a little early, never much.
    EXPECT_GE(elapsed.elapsed(), 2 * kDiscoveryMs * 9 / 10);
    const qsizetype cancel = Log.indexOf(QStringLiteral("SYS: Cancel discovery by timer progress..."));
    const qsizetype givenUp = Log.indexOf(QStringLiteral("Err: Error, not success end discovery cancel!"));
    ASSERT_GE(cancel, 0) << LogText().toStdString();
    EXPECT_LT(cancel, givenUp);
    EXPECT_EQ(LogCount(QStringLiteral("SYS: Discovery timer tic...")), 2);
    EXPECT_EQ(Env->Trace.filter(QStringLiteral("cancel")).size(), 1);
    EXPECT_EQ(Opened, QList<bool>{false});
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_TRUE(Writes().isEmpty());
}

// Here the cancel does complete, so the time limit is no failure: the modem was already found and
// the port connects to it.
TEST_F(TKUL702BLEPort, ACancelledDiscoveryGoesOnWithTheDevicesFound)
{
    Env->DiscoveryEnd = TFakeBLEEnvironment::deNever;
    ReadStatus();
    EXPECT_EQ(LogCount(QStringLiteral("SYS: Cancel discovery by timer progress...")), 1);
    EXPECT_EQ(Successes, QList<uint16_t>{KUL702Cmd::BTGetStatus});
}

// Notifications are collected until the gap time passes and then evaluated as one reply, whatever
// their number. The buffer holds 128 bytes: 100 + 40 would be 140, so the second part starts the
// buffer anew and 40 are evaluated, whereas a single part of 150 is cut to 128 with a warning.
TEST_F(TKUL702BLEPort, AReplyIsEvaluatedOnceAfterItsLastNotification)
{
    // The dots bring the reply to the wanted length; the engine still reads the status from the
    // "RS" line before them.
    const QByteArray pad20 = QByteArray("RS\n").leftJustified(20, '.');
    const QByteArray pad40 = QByteArray("RS\n").leftJustified(40, '.');
    struct TCase
    {
        const char *Name;
        QList<QByteArray> Parts;
        qsizetype Evaluated; // bytes handed to the engine
    };
    const QList<TCase> cases{
        {"one notification", {"RS"}, 2},
        {"two notifications", {"R", "S"}, 2},
        {"20 bytes in one", {pad20}, 20},
        {"20 bytes in two of 10", {pad20.left(10), pad20.mid(10)}, 20},
        {"40 bytes in one", {pad40}, 40},
        {"40 bytes in three", {pad40.left(15), pad40.mid(15, 15), pad40.mid(30)}, 40},
        {"past the buffer restarts it", {QByteArray(100, 'x'), pad40}, 40},
        {"longer than the buffer", {QByteArray("RS\n").leftJustified(150, '.')}, 128},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Make();
        Reply = c.Parts;
        ReadStatus();
        EXPECT_EQ(Successes, QList<uint16_t>{KUL702Cmd::BTGetStatus});
        // Asserted, not just expected, because first() below must not be called on an empty list.
        ASSERT_EQ(LogCount(QStringLiteral("ACK: ")), 1);
        const QString ack = Log.filter(QStringLiteral("ACK: ")).first();
        // The log shows the bytes as two hex digits with a space between them, after the five
        // characters "ACK: ". "ACK: 52 53" has 10 characters, and (10 - 5 + 1) / 3 = 2 bytes.
        EXPECT_EQ((ack.size() - 5 + 1) / 3, c.Evaluated) << ack.toStdString();
        EXPECT_EQ(LogCount(QStringLiteral("WARNING: Reply longer than 128 bytes!")), c.Evaluated == 128 ? 1 : 0);
    }
}

TEST_F(TKUL702BLEPort, NotificationsWithAnErrorStatusOrOutsideATransactionAreIgnored)
{
    ReadStatus();
    // The first read has opened the link. With no reply prepared, the second request stays in
    // cmest_Wait and the test can deliver notifications by hand.
    Reply.clear();
    P().SendReadStatusCmdToModem();
    ASSERT_TRUE(testutil::waitFor([&] { return P().CommandEngineState() == cmest_Wait; }));
    TBLEGattCharacteristic *c = NotifyCharacteristic();
    ASSERT_NE(c, nullptr);
    c->SetValue("RS");
    // Calls the port's handler directly, first with an error status and then with success, on the
    // same value. Only the status differs, so it alone decides that the engine leaves cmest_Wait.
    P().BluetoothLE()->OnCharacteristicRead()(P().BluetoothLE(), c, gsReadNotPermitted);
    EXPECT_EQ(P().CommandEngineState(), cmest_Wait);
    P().BluetoothLE()->OnCharacteristicRead()(P().BluetoothLE(), c, gsSuccess);
    EXPECT_EQ(P().CommandEngineState(), cmest_Rx);
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(Successes.size(), 2);
    // Idle: nothing happens.
    EXPECT_EQ(Env->Notify(kModem, kNotify, "OK"), 1);
    // Twice the gap time of 30 ms: a stray notification that had been collected would have been
    // evaluated and logged by now.
    BleSettle(60);
    EXPECT_TRUE(P().IsCommandEngineIdle());
    EXPECT_EQ(LogCount(QStringLiteral("ACK: ")), 2);
}

// Losing the link while waiting does not end the request. The port closes its side, the retry
// finds the link down, scans once more and sends the request a second time.
TEST_F(TKUL702BLEPort, ADroppedLinkIsClosedAndTheRetryReconnects)
{
    ReadStatus();
    ASSERT_TRUE(P().IsBLEConnected());
    Reply.clear();
    Env->Trace.clear();
    P().SendReadStatusCmdToModem();
    ASSERT_TRUE(testutil::waitFor([&] { return P().CommandEngineState() == cmest_Wait; }));
    Env->DropLink(kModem);
    ASSERT_TRUE(testutil::waitFor([&] { return !P().IsBLEConnected(); }));
    EXPECT_EQ(LogCount(QStringLiteral("SYS: Close bluetooth connect (Identifier: ") + kModem + ")"), 1);
    // Set after the loss, so that the first write stays unanswered and just the retry gets this
    // reply. "LP" also differs from the "RS" of the first read, so the new status must come from
    // the retry.
    Reply = {"LP"};
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(Successes.size(), 2);
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_EQ(Env->Trace.filter(QStringLiteral("scan")).size(), 1) << "the retry reconnected";
    EXPECT_EQ(Writes().size(), 2);
    EXPECT_EQ(P().CommandEngine()->ConfigSettings()->LPRSSettings(), kulLPRSMode_LoopPowerOnRSOn);
}

TEST_F(TKUL702BLEPort, ALinkThatDropsAfterEveryWriteEndsInNoAnswer)
{
    // Two retries on top of the first attempt make three writes, and as each write costs the link,
    // three scans.
    P().SetCommandMaxRetryCount(2);
    Reply.clear();
    Env->OnWrite = [this](const QString &id, const QBluetoothUuid &, const QByteArray &value) {
        Requests << value;
        Env->DropLink(id);
    };
    ReadStatus();
    EXPECT_EQ(Errors, QList<TCommandSendError>{csErr_NoAnswerTimeOut});
    EXPECT_EQ(Requests.size(), 3) << "the request and two retries";
    EXPECT_EQ(Env->Trace.filter(QStringLiteral("scan")).size(), 3);
}

// The request "AT+S?" has five bytes and none gets out, hence 0/5 in the log. A refused write is
// reported as a failed send, not as a missing answer.
TEST_F(TKUL702BLEPort, AWriteThatIsRefusedIsAFailedSend)
{
    Env->Peripherals[0].Services[0].Characteristics[1].WriteRefused = true;
    ReadStatus();
    EXPECT_EQ(Errors, QList<TCommandSendError>{csErr_SendDataNotSuccessfull});
    EXPECT_EQ(LogCount(QStringLiteral("Err: Failed to send bytes of data! Send byte: 0/5")), 1)
        << LogText().toStdString();
}

// Closing after each command does not block further ones: automatic reconnection is still on, so
// the next request opens the link again.
TEST_F(TKUL702BLEPort, CloseAfterACommandWhenAsked)
{
    P().BluetoothBLSettings()->SetClosePortAfterFinishCmd(true);
    ReadStatus();
    EXPECT_EQ(Successes.size(), 1);
    EXPECT_FALSE(P().IsBLEConnected());
    EXPECT_TRUE(Env->Trace.contains(QStringLiteral("disconnect ") + kModem));
    EXPECT_FALSE(Env->IsLinked(kModem));
    ReadStatus();
    EXPECT_EQ(Successes.size(), 2) << "the next request reconnects";
}

TEST_F(TKUL702BLEPort, CloseReturnsWithinItsBoundWhenTheDeviceStaysConnected)
{
    ReadStatus();
    ASSERT_TRUE(P().IsBLEConnected());
    // The device never confirms the disconnection, so the close cannot end by itself and has to
    // give up after the 300 ms set in Make. The other 2000 ms in the check are slack for a busy
    // machine.
    Env->Peripherals[0].StaysConnected = true;
    QElapsedTimer elapsed;
    elapsed.start();
    P().CloseForcedBLEConnection(true);
    EXPECT_LT(elapsed.elapsed(), 300 + 2000) << "the wait is bounded";
    EXPECT_FALSE(P().IsBLEConnected());
    EXPECT_TRUE(Env->Trace.contains(QStringLiteral("notify ") + kModem + QStringLiteral(" 78562001 off")));
    EXPECT_TRUE(Env->Trace.contains(QStringLiteral("disconnect ") + kModem));
    EXPECT_EQ(LogCount(QStringLiteral("SYS: Close bluetooth connect (Identifier: ") + kModem + ")"), 1);
    // A second close has nothing to do.
    P().CloseForcedBLEConnection(true);
    EXPECT_EQ(LogCount(QStringLiteral("SYS: Close bluetooth connect")), 1);
}

// The close ends the attempt at once, with one failed opening. The scan's timers might still be
// due, so the test waits 2 * 150 + 50 = 350 ms, past both tics, to see that none of them reports a
// second end or sends the request.
TEST_F(TKUL702BLEPort, ClosingDuringTheConnectionEndsTheWaitingRequest)
{
    Env->DiscoveryEnd = TFakeBLEEnvironment::deNever;
    P().SendReadStatusCmdToModem();
    ASSERT_EQ(P().CommandEngineState(), cmest_WaitConnectTo);
    P().CloseForcedBLEConnection(false);
    EXPECT_TRUE(P().IsCommandEngineIdle());
    EXPECT_EQ(Opened, QList<bool>{false});
    BleSettle(2 * kDiscoveryMs + 50);
    EXPECT_TRUE(Writes().isEmpty());
    EXPECT_EQ(Opened, QList<bool>{false}) << "one end of the attempt";
}

// The refusal hits just the second request. The first keeps waiting for the scan to end, is sent
// over the single connection and succeeds.
TEST_F(TKUL702BLEPort, ASecondRequestWhileConnectingIsRefusedAsBusy)
{
    Env->DiscoveryEnd = TFakeBLEEnvironment::deAtTimeout;
    P().SendReadStatusCmdToModem();
    ASSERT_EQ(P().CommandEngineState(), cmest_WaitConnectTo);
    P().SendReadFwVersionCmdToModem();
    EXPECT_EQ(Errors, QList<TCommandSendError>{csErr_DeviceBusy}) << "one request at a time";
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(Successes.size(), 1);
    EXPECT_EQ(Env->Trace.filter(QStringLiteral("scan")).size(), 1);
}

// The lists belong to the fixture and outlive the port, so a callback raised after its end would
// show up in them. The wait covers the time in which the scan's timers would have fired.
TEST_F(TKUL702BLEPort, DestroyingThePortDuringAConnectionIsQuiet)
{
    Env->DiscoveryEnd = TFakeBLEEnvironment::deAtTimeout;
    P().SendReadStatusCmdToModem();
    Port.reset();
    BleSettle(2 * kDiscoveryMs);
    EXPECT_TRUE(Errors.isEmpty());
}
