/*
 * Drives a TComEngine in Bluetooth LE mode against a simulated radio world. A test scripts the
 * world through Env, calls Open, Send or Close, and then compares what the engine reported to Rec
 * with what Env->Trace says reached the radio. Discovery, linking and answers run asynchronously,
 * so a test waits for a "connected" event or an outcome before it checks, and often lets things
 * settle to catch a late duplicate. The engine picks up its fake backends while it is constructed,
 * so the factories are installed just around that step.
 */
#include "BLECentral.h"
#include "BLEModemGatt.h"
#include "ComEngineTestUtil.h"
#include "FakeBLEBackend.h"
#include "MyBluetoothBLSettings.h"

#include <gtest/gtest.h>

using namespace comengtest;

namespace {

// Serves both as the identifier of the fake peripheral and as the engine's port name. The two must
// match for the device to be selected.
const QString kModem = QStringLiteral("C4:7F:51:00:00:01");
const QBluetoothUuid kNotify(BLEModemNotifyCharacteristicUUID);
const QBluetoothUuid kBleWrite(BLEModemWriteCharacteristicUUID);

// An engine in the Bluetooth LE mode on the fake radio world, with short times.
struct BleEngine : public ::testing::Test
{
    // Shared with the fake backend, so a test can change peripherals or behaviour while the engine
    // is already running. Tests that loop over cases replace it with a fresh one.
    std::shared_ptr<TFakeBLEEnvironment> Env = std::make_shared<TFakeBLEEnvironment>();
    TEngineRecorder Rec;
    // Declared after Env and Rec, so it is destroyed before them even without TearDown.
    std::unique_ptr<TComEngine> Engine;
    // Read at the moment of each write, so a new value counts from the next frame on. An empty
    // value keeps the modem silent, which leaves an exchange waiting.
    QByteArray Reply = Bytes("FFFF06800002000084");

    void SetUp() override
    {
        Env->Peripherals = {TFakeBLEPeripheral::Modem(kModem, QStringLiteral("KUL702-BT lab"))};
        // The modem answers every request with one notification.
        Env->OnWrite = [this](const QString &id, const QBluetoothUuid &, const QByteArray &) {
            if (!Reply.isEmpty())
                Env->Notify(id, kNotify, Reply);
        };
        // The lambda holds its own shared_ptr to the world, so replacing the fixture's Env does
        // not pull it away from a backend that still uses it.
        TBLECentral::SetBackendFactory([env = Env] { return std::make_unique<TFakeBLEBackend>(env); });
        TCustomComPort::SetBackendFactory([] { return std::make_unique<TFakeComPortBackend>(); });
        Engine = std::make_unique<TComEngine>();
        // The factories are static. Resetting them once the engine exists keeps the fakes out of
        // objects created elsewhere in the same process.
        TBLECentral::SetBackendFactory(nullptr);
        TCustomComPort::SetBackendFactory(nullptr);
        TMyBluetoothBLSettings *s = Engine->BluetoothBLSettings();
        // Short times keep the timeout tests quick: 150 ms for discovery, 60 ms for an answer, 20
        // ms for the gap and 300 ms at most for Close.
        s->SetMaxDiscoveryTimeInMiliSec(150);
        s->SetTimeOutTimeInMiliSec(60);
        s->SetGapTimeInMiliSec(20);
        Engine->SetBLECloseWaitTimeout(300);
        Engine->SetPort(kModem);
        // Attached last, so nothing the engine reports during the setup above is recorded.
        Rec.Attach(*Engine);
    }
    // Also called by the looping tests, which must drop the old engine before they replace Env and
    // run SetUp again.
    void TearDown() override { Engine.reset(); }

    TComEngine &E() { return *Engine; }
    // The prefix matches "connected 0" as well as "connected 1", so a failed attempt ends the wait
    // early and Connected() then decides the result. An older "connected" event still in Rec would
    // satisfy the wait at once, so clear Rec before reopening.
    bool OpenLink()
    {
        E().Open(true);
        return testutil::waitFor([&] { return Rec.CountPrefix(QStringLiteral("connected ")) > 0; })
               && E().Connected();
    }
    QStringList Writes() const { return Env->Trace.filter(QStringLiteral("write ")); }
    // Gives nullptr when no device is selected, or when the service or the characteristic is not
    // there, so callers must check the result.
    TBLEGattCharacteristic *NotifyCharacteristic()
    {
        TBLEGattService *s = E().SelectedDev() ? E().SelectedDev()->GetService(BLEModemServiceUUID) : nullptr;
        return s ? s->GetCharacteristic(BLEModemNotifyCharacteristicUUID) : nullptr;
    }
};

} // namespace

TEST_F(BleEngine, OpenFindsTheModemAndSetsUpTheLink)
{
    ASSERT_TRUE(OpenLink());
    Settle();
    // The whole list is compared, so an extra event or another order fails, and "connected 1" has
    // to come last.
    EXPECT_EQ(Rec.Events, (QStringList{"state IDLE", "connecting",
                                       "message Start opening BLE connect (ID: C4:7F:51:00:00:01)",
                                       "message Connected (C4:7F:51:00:00:01)", "connected 1"}));
    EXPECT_TRUE(Rec.HasLine(QStringLiteral("SYS Start opening bluetooth connect (Identifier: C4:7F:51:00:00:01)")));
    EXPECT_TRUE(Rec.HasLine(QStringLiteral("SYS End devices discovery.")));
    EXPECT_TRUE(Rec.HasLine(QStringLiteral("SYS End services discovery.")));
    EXPECT_TRUE(Rec.HasLine(QStringLiteral("SYS Conneted process end. Connected state: Connected")));
    // 150 is the discovery time set in SetUp, which shows that the setting reaches the scan.
    EXPECT_TRUE(Env->Trace.contains(QStringLiteral("scan 150")));
    EXPECT_TRUE(Env->Trace.contains(QStringLiteral("notify C4:7F:51:00:00:01 78562001 on")));
}

TEST_F(BleEngine, AFrameIsWrittenAndItsNotifiedAnswerDeliveredOnce)
{
    ASSERT_TRUE(OpenLink());
    // Drops the events of opening the link, so the states compared below belong to this exchange
    // alone.
    Rec.Clear();
    ASSERT_TRUE(E().Send(Bytes("FFFF0280000082")));
    EXPECT_EQ(Writes(), QStringList{"write C4:7F:51:00:00:01 78562002 FF FF 02 80 00 00 82 with"});
    ASSERT_TRUE(testutil::waitFor([&] { return Rec.Outcomes() > 0; }));
    // The outcome has already arrived. The extra time would let a second delivery of the same
    // answer show up.
    Settle();
    EXPECT_EQ(Rec.Answers, QList<QByteArray>{Reply});
    EXPECT_EQ(Rec.States(), (QStringList{"TX", "WAIT", "RX", "READY", "IDLE"}));
}

TEST_F(BleEngine, AnAnswerOverSeveralNotificationsIsEvaluatedOnce)
{
    ASSERT_TRUE(OpenLink());
    // Replaces the handler from SetUp. The pieces of 4, 4 and 1 bytes join to FFFF06800002000084,
    // the same 9 bytes as Reply, so the answer can be compared with it.
    Env->OnWrite = [this](const QString &id, const QBluetoothUuid &, const QByteArray &) {
        Env->Notify(id, kNotify, Bytes("FFFF0680"));
        Env->Notify(id, kNotify, Bytes("00020000"));
        Env->Notify(id, kNotify, Bytes("84"));
    };
    Rec.Clear();
    ASSERT_TRUE(E().Send(Bytes("01")));
    ASSERT_TRUE(testutil::waitFor([&] { return Rec.Outcomes() > 0; }));
    Settle();
    EXPECT_EQ(Rec.Answers, QList<QByteArray>{Reply});
}

TEST_F(BleEngine, AnUnansweredFrameIsRetriedThenNoAnswer)
{
    ASSERT_TRUE(OpenLink());
    Reply.clear();
    // One retry means two writes in all: the first attempt and its repetition. Only after the
    // second goes unanswered is the error raised, and it is raised once.
    E().SetMaxRetryCount(1);
    Env->Trace.clear();
    ASSERT_TRUE(E().Send(Bytes("0102")));
    ASSERT_TRUE(testutil::waitFor([&] { return Rec.Outcomes() > 0; }));
    EXPECT_EQ(Writes().size(), 2);
    EXPECT_EQ(Rec.Events.filter(QStringLiteral("error")), QStringList{"error No answer!"});
    EXPECT_EQ(Rec.CountLines(QStringLiteral("RETRY OutFrame: 01 [02]")), 1);
}

TEST_F(BleEngine, ACharacteristicReadWithAGattErrorIsIgnored)
{
    ASSERT_TRUE(OpenLink());
    // With no answer from the modem the exchange stays in WAIT, so any state change below comes
    // from the handler calls.
    Reply.clear();
    ASSERT_TRUE(E().Send(Bytes("01")));
    TBLEGattCharacteristic *c = NotifyCharacteristic();
    ASSERT_NE(c, nullptr);
    c->SetValue(Bytes("0102"));
    // The handler is called directly with the same characteristic and value twice. Only the status
    // differs: the error leaves the engine in WAIT, success takes it to RX.
    E().BluetoothLE()->OnCharacteristicRead()(E().BluetoothLE(), c, gsReadNotPermitted);
    EXPECT_EQ(E().ComState(), cst_WAIT);
    E().BluetoothLE()->OnCharacteristicRead()(E().BluetoothLE(), c, gsSuccess);
    EXPECT_EQ(E().ComState(), cst_RX);
}

TEST_F(BleEngine, ASendWhileDownReconnectsFirstWithAutoReconnect)
{
    // No link is open, yet Send returns true: the frame is held, the engine connects, and the
    // frame is then written once.
    ASSERT_TRUE(E().Send(Bytes("0102")));
    ASSERT_TRUE(testutil::waitFor([&] { return Rec.Outcomes() > 0; }));
    Settle();
    EXPECT_EQ(Rec.Answers, QList<QByteArray>{Reply});
    EXPECT_EQ(Rec.Count(QStringLiteral("connected 1")), 1);
    EXPECT_EQ(Writes(), QStringList{"write C4:7F:51:00:00:01 78562002 01 02 with"});
    const int scan = int(Env->Trace.indexOf(QStringLiteral("scan 150")));
    // value(0) gives an empty string when nothing was written, where indexing an empty list would
    // be out of range.
    const int write = int(Env->Trace.indexOf(Writes().value(0)));
    // indexOf gives -1 for a missing entry. Without this check, a write with no scan at all would
    // pass the comparison below.
    EXPECT_GE(scan, 0);
    EXPECT_GT(write, scan);
}

TEST_F(BleEngine, ASendWhileDownWithoutAutoReconnectIsRefused)
{
    E().BluetoothBLSettings()->SetEnabledAutoReConnect(false);
    // The refusal is immediate: Send returns false and the events are already there, so no waiting
    // is needed, and no scan is started.
    EXPECT_FALSE(E().Send(Bytes("0102")));
    EXPECT_EQ(Rec.Events, (QStringList{"state FAILED", "state IDLE", "error Not connected Bluetooth BLE device"}));
    EXPECT_TRUE(Rec.HasLine(QStringLiteral("ERR Not connected Bluetooth BLE device!")));
    EXPECT_FALSE(Env->Trace.contains(QStringLiteral("scan 150")));
}

TEST_F(BleEngine, AFailedReconnectionIsTheOutcomeOfTheWaitingFrame)
{
    Env->Peripherals[0].Paired = false;
    // Accepted although the connection is bound to fail. The caller learns of the failure later,
    // through the error event.
    EXPECT_TRUE(E().Send(Bytes("0102")));
    ASSERT_TRUE(testutil::waitFor([&] { return Rec.Outcomes() > 0; }));
    // Longer than the 60 ms answer timeout, so a late second error for the same frame would show
    // up in the list below.
    Settle(200);
    EXPECT_EQ(Rec.Events.filter(QStringLiteral("error")), QStringList{"error Selected Bluetooth BLE device is not paired!"});
    EXPECT_EQ(Rec.Count(QStringLiteral("connected 0")), 1);
    EXPECT_TRUE(Writes().isEmpty());
}

TEST_F(BleEngine, FailedAttemptsEndWithTheirTextAndOneConnectingEnd)
{
    struct Case
    {
        const char *name;
        // Runs after SetUp and before Open, and changes either the simulated world or the engine's
        // settings.
        std::function<void(TFakeBLEEnvironment &, TComEngine &)> script;
        // Kept apart from error because the two texts can differ: for "no device" the log line
        // adds the device count, the event does not.
        QString logLine;
        QString error;
        // False for the attempts that fail up to the pairing check, true from service discovery
        // onwards, when there is a link that has to be taken down again.
        bool disconnects;
    };
    // The return type is spelled out so that the scripts edit the service in place. A deduced type
    // would hand them a copy.
    const auto service = [](TFakeBLEEnvironment &env) -> TFakeBLEService & { return env.Peripherals[0].Services[0]; };
    const QList<Case> cases{
        {"no adapter", [](TFakeBLEEnvironment &env, TComEngine &) { env.AdapterPresent = false; },
         "ERR Start discovery error!", "Start discovery error!", false},
        {"no device", [](TFakeBLEEnvironment &env, TComEngine &) { env.Peripherals[0].Visible = false; },
         "ERR Not found Bluetooth BLE devices! Devices count: 0!", "Not found Bluetooth BLE devices!", false},
        {"other identifier", [](TFakeBLEEnvironment &, TComEngine &e) { e.SetPort(QStringLiteral("C4:7F:51:00:00:09")); },
         "ERR Not found selected Bluetooth BLE device! (Identifier: C4:7F:51:00:00:09)",
         "Not found selected Bluetooth BLE device!", false},
        {"not paired", [](TFakeBLEEnvironment &env, TComEngine &) { env.Peripherals[0].Paired = false; },
         "ERR Selected Bluetooth BLE device is not paired!", "Selected Bluetooth BLE device is not paired!", false},
        {"services refused", [](TFakeBLEEnvironment &env, TComEngine &) { env.Peripherals[0].ServicesRefused = true; },
         "ERR Not found BLE services! Services count: 0!", "Not found BLE services! Services count: 0!", true},
        {"no services", [](TFakeBLEEnvironment &env, TComEngine &) { env.Peripherals[0].Services.clear(); },
         "ERR Not found BLE services! Services count: 0!", "Not found BLE services! Services count: 0!", true},
        {"other service",
         [&](TFakeBLEEnvironment &env, TComEngine &) { service(env).UUID = QBluetoothUuid(QUuid::createUuid()); },
         "ERR Selected service is nil! (Service id: {78561101-B19C-45A0-9762-34807607F5A2})", "Selected service is nil!",
         true},
        {"first characteristic foreign",
         [&](TFakeBLEEnvironment &env, TComEngine &) {
             // The modem's own characteristics are still there, moved one place back. The foreign
             // one in front is enough to make the attempt fail.
             service(env).Characteristics.prepend({QBluetoothUuid(QUuid::createUuid()), cpRead, {}});
         },
         "ERR Error read \"Characteristic\" obj. Read or/and write Characteristic is nil!",
         "Error read \"Characteristic\" obj.", true},
        {"read without notify",
         [&](TFakeBLEEnvironment &env, TComEngine &) { service(env).Characteristics[0].Properties = cpRead; },
         "ERR Error \"Read Characteristic\" notify. Notify error!", "Error \"Read Characteristic\" notify. Notify error!",
         true},
        {"write without write",
         [&](TFakeBLEEnvironment &env, TComEngine &) { service(env).Characteristics[1].Properties = cpRead; },
         "ERR Error \"Write Characteristic\" notify. Notify error!",
         "Error \"Write Characteristic\" notify. Notify error!", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The engine goes first, while its world and recorder still exist. Each case then starts
        // from a fresh Env and engine.
        TearDown();
        Env = std::make_shared<TFakeBLEEnvironment>();
        Rec.Clear();
        SetUp();
        c.script(*Env, E());
        // Cleared again because SetUp and the script have run since the last time. What follows
        // belongs to this attempt only.
        Rec.Clear();
        E().Open(true);
        ASSERT_TRUE(testutil::waitFor([&] { return Rec.CountPrefix(QStringLiteral("connected ")) > 0; }));
        Settle(100);
        EXPECT_TRUE(Rec.HasLine(c.logLine)) << Rec.Lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Rec.Events.filter(QStringLiteral("error")), QStringList{QStringLiteral("error ") + c.error});
        // filter matches anywhere in the text, so it would also find "disconnected". A single
        // "connected 0" therefore means that a failed attempt does not report a disconnection,
        // even where a link was taken down.
        EXPECT_EQ(Rec.Events.filter(QStringLiteral("connected")), QStringList{"connected 0"});
        EXPECT_FALSE(E().Connected());
        EXPECT_EQ(Env->IsLinked(kModem), false);
        EXPECT_EQ(Env->Trace.contains(QStringLiteral("disconnect C4:7F:51:00:00:01")), c.disconnects);
    }
}

TEST_F(BleEngine, AServiceDiscoveryThatCannotStartEndsTheAttempt)
{
    // Returns before the end of the discovery has been handled, which leaves room to remove the
    // device in between.
    E().Open(false);
    Env->Peripherals.clear(); // gone before the end of the discovery is handled: no link can be made
    ASSERT_TRUE(testutil::waitFor([&] { return Rec.CountPrefix(QStringLiteral("connected ")) > 0; }));
    const QString text = QStringLiteral("Start discover services Selected Bluetooth BLE device is not possible!");
    EXPECT_TRUE(Rec.HasLine(QStringLiteral("ERR ") + text));
    EXPECT_EQ(Rec.Events.filter(QStringLiteral("error")), QStringList{QStringLiteral("error ") + text});
    EXPECT_EQ(Rec.Events.filter(QStringLiteral("connected")), QStringList{"connected 0"});
}

TEST_F(BleEngine, TheServiceFilterIsUsedOnlyWithAServiceUUID)
{
    struct Case { bool filter; bool nullUuid; bool found; };
    // The device advertises no service, so only an active filter with a UUID hides it. Filter off
    // finds it, and so does filter on with a null UUID, which leaves nothing to filter by.
    for (const Case c : {Case{true, false, false}, Case{false, false, true}, Case{true, true, true}}) {
        TearDown();
        Env = std::make_shared<TFakeBLEEnvironment>();
        Rec.Clear();
        SetUp();
        Env->Peripherals[0].AdvertisedServices.clear(); // the modem does not advertise its service
        E().BluetoothBLSettings()->SetEnabledServiceFilter(c.filter);
        if (c.nullUuid)
            E().BluetoothBLSettings()->SetSelectedServiceUUID(QUuid());
        E().Open(true);
        ASSERT_TRUE(testutil::waitFor([&] { return Rec.CountPrefix(QStringLiteral("connected ")) > 0; }));
        // Looks only at the discovery result and not at "connected 1", because a null service UUID
        // may still affect the later steps of the attempt.
        EXPECT_EQ(Rec.HasLine(QStringLiteral("ERR Not found Bluetooth BLE devices! Devices count: 0!")), !c.found)
            << c.filter << c.nullUuid;
    }
}

TEST_F(BleEngine, ADiscoveryThatNeverEndsIsCancelledThenGivenUp)
{
    // Neither the scan nor its cancellation ends by itself, so the engine's own timers have to
    // finish the attempt: first the cancel, then giving up.
    Env->DiscoveryEnd = TFakeBLEEnvironment::deNever;
    Env->Cancel = TFakeBLEEnvironment::caNeverEnds;
    E().Open(true);
    ASSERT_TRUE(testutil::waitFor([&] { return Rec.CountPrefix(QStringLiteral("connected ")) > 0; }));
    Settle(200);
    EXPECT_TRUE(Rec.HasLine(QStringLiteral("SYS Cancel discovery by timer progress...")));
    EXPECT_TRUE(Rec.HasLine(QStringLiteral("ERR Error, not success end discovery cancel!")));
    EXPECT_EQ(Rec.Events.filter(QStringLiteral("connected")), QStringList{"connected 0"});
    // The progress flag must be cleared even though the backend did not report an end.
    EXPECT_FALSE(E().DiscoveringIsProgress());
}

TEST_F(BleEngine, ACancelledDiscoveryGoesOnWithTheDevicesFound)
{
    // Only the scan hangs here. Cancel keeps its default, so the cancellation ends the discovery,
    // and the modem found until then is used.
    Env->DiscoveryEnd = TFakeBLEEnvironment::deNever;
    E().Open(true);
    ASSERT_TRUE(testutil::waitFor([&] { return Rec.CountPrefix(QStringLiteral("connected ")) > 0; }));
    EXPECT_TRUE(Rec.HasLine(QStringLiteral("SYS Cancel discovery by timer progress...")));
    EXPECT_EQ(Rec.Events.filter(QStringLiteral("connected")), QStringList{"connected 1"});
    EXPECT_TRUE(E().Connected());
}

TEST_F(BleEngine, CloseEndsTheLinkAndReportsIt)
{
    ASSERT_TRUE(OpenLink());
    Rec.Clear();
    E().Close();
    // Checked without waiting: the link is down and the events are recorded by the time Close
    // returns.
    EXPECT_FALSE(E().Connected());
    EXPECT_TRUE(Env->Trace.contains(QStringLiteral("notify C4:7F:51:00:00:01 78562001 off")));
    EXPECT_TRUE(Rec.HasLine(QStringLiteral("SYS Close bluetooth connect (Identifier: C4:7F:51:00:00:01)")));
    EXPECT_EQ(Rec.Events, (QStringList{"state IDLE", "message Close BLE connect (ID: C4:7F:51:00:00:01)",
                                       "disconnected"}));
    // The link comes up again.
    Settle();
    // Rec was cleared before Close, and "disconnected" does not begin with "connected ", so
    // OpenLink really waits for the new link.
    ASSERT_TRUE(OpenLink());
}

TEST_F(BleEngine, CloseOfADeviceThatStaysConnectedReturnsAfterItsWait)
{
    ASSERT_TRUE(OpenLink());
    // The device ignores the disconnect, so Close can only end through its wait limit of 300 ms.
    // It still reports one disconnection and lets go of the selected device.
    Env->Peripherals[0].StaysConnected = true;
    E().Close();
    EXPECT_EQ(Rec.Count(QStringLiteral("disconnected")), 1);
    EXPECT_EQ(E().SelectedDev(), nullptr);
}

TEST_F(BleEngine, ALinkDroppedByTheDeviceClosesAndEndsARunningExchange)
{
    ASSERT_TRUE(OpenLink());
    // A silent modem keeps the frame unanswered, so the link drops in the middle of the exchange.
    Reply.clear();
    Rec.Clear();
    ASSERT_TRUE(E().Send(Bytes("01")));
    Env->DropLink(kModem);
    ASSERT_TRUE(testutil::waitFor([&] { return Rec.Outcomes() > 0; }));
    Settle(200);
    EXPECT_EQ(Rec.Events.filter(QStringLiteral("error")), QStringList{"error Not connected Bluetooth BLE device"});
    EXPECT_EQ(Rec.Count(QStringLiteral("disconnected")), 1);
    EXPECT_FALSE(E().Connected());
    // The next send reconnects.
    Reply = Bytes("0A");
    ASSERT_TRUE(E().Send(Bytes("02")));
    // Rec was not cleared, so the error of the dropped frame is outcome 1 and the wait has to go
    // on until there is a second one.
    ASSERT_TRUE(testutil::waitFor([&] { return Rec.Outcomes() > 1; }));
    EXPECT_EQ(Rec.Answers, QList<QByteArray>{Bytes("0A")});
}

TEST_F(BleEngine, PortLossesAreIgnoredInThisMode)
{
    ASSERT_TRUE(OpenLink());
    // Calls the serial port's error handler directly. In Bluetooth LE mode a failed read there
    // says nothing about the radio link, so the engine must not end with a terminating error.
    E().ComPort()->OnException(E().ComPort(), CE_ReadFailed, QStringLiteral("ReadFile function failed"), 5,
                               QStringLiteral("Input/output error"));
    EXPECT_FALSE(E().TerminatedErrorOn());
    EXPECT_EQ(Rec.CountPrefix(QStringLiteral("terminated")), 0);
}
