/*
 * Drives a TBLECentral against a simulated radio, with no Bluetooth hardware needed. The fixture
 * describes the peripherals in a shared environment, gives the central a fake backend on it, and
 * writes each callback as one line into Events, while the environment's Trace keeps the requests
 * that reached the stack. A test typically scans, links up, clears the log, makes a call and
 * compares both logs. Results come from the event loop and not from inside the calls, so a test
 * must wait for an event or run Settle before it judges what happened.
 */
#include "BLECentral.h"
#include "BLEModemGatt.h"
#include "FakeBLEBackend.h"
#include "QtBLEBackend.h"
#include "TestUtil.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// The three peripherals stand in Reset's list in this order: the modem at index 0, an unpaired
// device without modem services at 1, and a modem that is never seen at 2.
const QString kModem = QStringLiteral("C4:7F:51:00:00:01");
const QString kOther = QStringLiteral("C4:7F:51:00:00:02");
const QString kQuiet = QStringLiteral("C4:7F:51:00:00:03");

// Keeps the first group of the UUID, enough to tell the modem's UUIDs apart: 78562001-B19C-...
// becomes 78562001.
QString Short(const QBluetoothUuid &u)
{
    return u.toString(QUuid::WithoutBraces).left(8).toUpper();
}

// Runs the event loop a few rounds, for checks that something does NOT happen.
void Settle()
{
    // An event handled in one round may post another, so a single round would not show all of a
    // chain.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A central on the fake stack, with every event written to Events as a line.
class Ble : public ::testing::Test
{
protected:
    // Shared with the backend, so a test can change a peripheral or send a notification while the
    // central is running.
    std::shared_ptr<TFakeBLEEnvironment> Env = std::make_shared<TFakeBLEEnvironment>();
    std::unique_ptr<TBLECentral> Central;
    // One line per callback in the order of arrival; comparing the whole list also catches events
    // that came twice or should not have come.
    QStringList Events;

    void SetUp() override { Reset(); }

    // A fresh radio world and central (table cases start each from here).
    void Reset()
    {
        // The old central goes first, so none of its callbacks can write into the cleared log.
        Central.reset();
        Events.clear();
        Env = std::make_shared<TFakeBLEEnvironment>();
        // Tests reach into this list by index, and discovery reports the visible ones in this
        // order, so both depend on it.
        Env->Peripherals = {TFakeBLEPeripheral::Modem(kModem, QStringLiteral("KUL702-BT lab")),
                            TFakeBLEPeripheral{.Identifier = kOther, .Rssi = -80, .Paired = false},
                            TFakeBLEPeripheral::Modem(kQuiet, QStringLiteral("KUL702-BT hidden"))};
        Env->Peripherals[2].Visible = false;
        // The lambda holds its own reference to the environment, so the backend works on the very
        // object the test edits.
        TBLECentral::SetBackendFactory([env = Env] { return std::make_unique<TFakeBLEBackend>(env); });
        Central = std::make_unique<TBLECentral>();
        // The factory is shared by the whole class of centrals and is needed only during
        // construction; clearing it keeps this environment from leaking into other tests.
        TBLECentral::SetBackendFactory(nullptr);
        Record(*Central);
    }

    void Record(TBLECentral &c)
    {
        // Joins identifiers with commas: "end " followed by two of them is the line for a
        // discovery that found two devices.
        const auto ids = [](const auto &list) {
            QStringList out;
            for (auto *x : list)
                out << x->Identifier();
            return out.join(QLatin1Char(','));
        };
        c.SetOnDeviceFound([this](QObject *, TBLEDevice *d) { Events << QStringLiteral("found ") + d->Identifier(); });
        c.SetOnEndDiscoverDevices([this, ids](QObject *, const TBLEDeviceList &l) { Events << QStringLiteral("end ") + ids(l); });
        c.SetOnConnected([this](QObject *, TBLEDevice *d) { Events << QStringLiteral("connected ") + d->Identifier(); });
        c.SetOnDisconnect([this](QObject *, TBLEDevice *d) { Events << QStringLiteral("disconnect ") + d->Identifier(); });
        c.SetOnEndDiscoverServices([this](QObject *, TBLEDevice *d, const TBLEServiceList &l) {
            QStringList s;
            for (TBLEGattService *svc : l)
                s << Short(svc->UUID());
            Events << QStringLiteral("services %1 [%2]").arg(d->Identifier(), s.join(QLatin1Char(',')));
        });
        // The value is turned into text during the callback, so the line keeps the bytes of that
        // moment even if a later notification replaces them.
        c.SetOnCharacteristicRead([this](QObject *, TBLEGattCharacteristic *ch, TBLEGattStatus st) {
            Events << QStringLiteral("read %1 %2 %3").arg(Short(ch->UUID()), QString::fromLatin1(ch->Value().toHex())).arg(st);
        });
        c.SetOnCharacteristicWrite([this](QObject *, TBLEGattCharacteristic *ch, TBLEGattStatus st) {
            Events << QStringLiteral("write %1 %2").arg(Short(ch->UUID())).arg(st);
        });
        // Errors of the central itself, such as a missing adapter, come without a device and are
        // written with "-". Each error must bring a text.
        c.SetOnError([this](QObject *, TBLEDevice *d, TBLEError e, const QString &text) {
            EXPECT_FALSE(text.isEmpty());
            Events << QStringLiteral("error %1 %2").arg(e).arg(d ? d->Identifier() : QStringLiteral("-"));
        });
    }

    // Matches any line in the log, not only new ones. An old line with the same prefix ends the
    // wait at once, so clear Events before waiting for a second event of a kind.
    bool WaitEvent(const QString &prefix)
    {
        return testutil::waitFor([&] {
            return std::any_of(Events.begin(), Events.end(), [&](const QString &e) { return e.startsWith(prefix); });
        });
    }

    // Runs a complete discovery and clears its events, so a test's log starts with its own
    // actions. Answers null for a device that was not found. The stack's Trace is not cleared and
    // still holds the scan.
    TBLEDevice *Scan(const QString &id)
    {
        Central->SetEnabled(true);
        EXPECT_TRUE(Central->DiscoverDevices(2500));
        EXPECT_TRUE(WaitEvent(QStringLiteral("end")));
        Events.clear();
        return Central->FindDevice(id);
    }

    // Connects and lists the services; answers the device's first service.
    TBLEGattService *LinkUp(TBLEDevice *d)
    {
        // No Connect is needed before this: discovering the services of an unlinked device makes
        // the link first.
        EXPECT_TRUE(Central->DiscoverServices(d));
        EXPECT_TRUE(WaitEvent(QStringLiteral("services")));
        Events.clear();
        // value(0) gives null for an empty list, so callers must check the answer.
        return d->Services().value(0);
    }
};

} // namespace

TEST(BleModemGatt, UuidsAreTheModemLayout)
{
    // The UUIDs are spelled out here instead of being compared with themselves, so an accidental
    // edit of a constant shows.
    EXPECT_EQ(BLEModemServiceUUID, QUuid(QStringLiteral("{78561101-B19C-45A0-9762-34807607F5A2}")));
    EXPECT_EQ(BLEModemNotifyCharacteristicUUID, QUuid(QStringLiteral("{78562001-B19C-45A0-9762-34807607F5A2}")));
    EXPECT_EQ(BLEModemWriteCharacteristicUUID, QUuid(QStringLiteral("{78562002-B19C-45A0-9762-34807607F5A2}")));
}

TEST(BleQtBackend, PropertiesMapByNameNotByBit)
{
    using Q = QLowEnergyCharacteristic;
    // The two sets of flags use the same bits for different things: Qt's Notify is 0x10, which is
    // Read on our side. Casting one to the other would turn a notifying characteristic into a
    // readable one.
    const struct
    {
        Q::PropertyTypes Qt;
        TBLECharProperties Ours;
    } cases[] = {
        {Q::Broadcasting, cpBroadcast},         {Q::ExtendedProperty, cpExtendedProps},
        {Q::Read, 0x10},                        {Q::Notify, 0x04},
        {Q::Indicate, cpIndicate},              {Q::Write, 0x20},
        {Q::WriteNoResponse, 0x40},             {Q::WriteSigned, 0x80},
        {Q::Read | Q::Notify, 0x14},            {Q::Write | Q::WriteNoResponse, 0x60},
        {Q::Unknown, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BLEPropertiesFromQt(c.Qt), c.Ours) << int(c.Qt);
    }
}

TEST_F(Ble, DiscoveryReportsFromTheEventLoopEachDeviceOnceThenTheEnd)
{
    Central->SetEnabled(true);
    ASSERT_TRUE(Central->Enabled());
    ASSERT_TRUE(Central->DiscoverDevices(2500));
    EXPECT_TRUE(Events.isEmpty()) << "nothing is delivered from inside the call";
    EXPECT_TRUE(Central->IsDiscovering());
    // The refused second call leaves no trace either: only one scan is listed below.
    EXPECT_FALSE(Central->DiscoverDevices(2500)) << "one discovery at a time";
    ASSERT_TRUE(WaitEvent(QStringLiteral("end")));
    // Gives a repeated find or a second end the chance to show up before the log is compared.
    Settle();
    EXPECT_EQ(Events, QStringList({"found " + kModem, "found " + kOther, "end " + kModem + "," + kOther}));
    EXPECT_FALSE(Central->IsDiscovering());
    EXPECT_EQ(Env->Trace, QStringList({"scan 2500"}));

    TBLEDevice *modem = Central->FindDevice(kModem);
    ASSERT_TRUE(modem);
    EXPECT_EQ(modem->DeviceName(), QStringLiteral("KUL702-BT lab"));
    EXPECT_TRUE(modem->IsPaired());
    EXPECT_EQ(modem->AdvertisedServiceUUIDs(), QList<QBluetoothUuid>({QBluetoothUuid(BLEModemServiceUUID)}));
    EXPECT_FALSE(modem->IsConnected());
    TBLEDevice *other = Central->FindDevice(kOther);
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->DeviceName().isEmpty());
    EXPECT_FALSE(other->IsPaired());
    EXPECT_EQ(other->Rssi(), -80);
    EXPECT_FALSE(Central->FindDevice(kModem.toLower())) << "identifiers match exactly";
    // The peripheral exists in the environment but is not visible, so the central must not know
    // it.
    EXPECT_FALSE(Central->FindDevice(kQuiet));
}

TEST_F(Ble, ServiceFilterKeepsOnlyDevicesAdvertisingTheService)
{
    const struct
    {
        QList<QBluetoothUuid> Filter;
        QString End;
    } cases[] = {
        {{}, "end " + kModem + "," + kOther},
        {{QBluetoothUuid(BLEModemServiceUUID)}, "end " + kModem},
        {{QBluetoothUuid(BLEModemWriteCharacteristicUUID)}, "end "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.End.toStdString());
        Reset();
        Central->SetEnabled(true);
        ASSERT_TRUE(Central->DiscoverDevices(2500, c.Filter));
        ASSERT_TRUE(WaitEvent(QStringLiteral("end")));
        EXPECT_EQ(Events.last(), c.End);
        // The log holds one line per found device and the end: with two devices, 3 - 1 = 2.
        EXPECT_EQ(Central->DiscoveredDevices().size(), Events.size() - 1)
            << "a filtered-out device counts as never seen";
    }
}

TEST_F(Ble, CancelledDiscoveryEndsOnceWithTheDevicesFoundSoFar)
{
    // The fake reports its devices and then stays silent, so only the cancellation can bring the
    // end.
    Env->DiscoveryEnd = TFakeBLEEnvironment::deNever;
    Central->SetEnabled(true);
    ASSERT_TRUE(Central->DiscoverDevices(2500));
    // This is the last visible device, so both have been reported when it shows up.
    ASSERT_TRUE(WaitEvent(QStringLiteral("found ") + kOther));
    EXPECT_TRUE(Central->IsDiscovering());
    EXPECT_TRUE(Central->CancelDiscovery());
    ASSERT_TRUE(WaitEvent(QStringLiteral("end")));
    Settle();
    EXPECT_EQ(Events.filter(QStringLiteral("end")), QStringList({"end " + kModem + "," + kOther}));
    EXPECT_FALSE(Central->CancelDiscovery()) << "nothing left to cancel";
    EXPECT_TRUE(Central->DiscoverDevices(2500)) << "a new discovery may start";
}

// A stack that ends neither the discovery nor its cancellation must not leave
// the central discovering for ever; a late end of the stack is not a second end.
TEST_F(Ble, StuckDiscoveryIsEndedByTheCentralAfterThreeTimeouts)
{
    // Either the stack accepts the cancellation and never ends, or it refuses to cancel. The
    // central has to end the discovery by itself in both cases.
    const TFakeBLEEnvironment::TCancel cancels[] = {TFakeBLEEnvironment::caNeverEnds,
                                                    TFakeBLEEnvironment::caRefused};
    for (auto cancel : cancels) {
        SCOPED_TRACE(int(cancel));
        Reset();
        Env->DiscoveryEnd = TFakeBLEEnvironment::deNever;
        Env->Cancel = cancel;
        Central->SetEnabled(true);
        // The short timeout keeps the wait short: three timeouts are 30 ms here and would be 7.5 s
        // with the usual 2500.
        ASSERT_TRUE(Central->DiscoverDevices(10));
        ASSERT_TRUE(WaitEvent(QStringLiteral("found ") + kOther));
        EXPECT_EQ(Central->CancelDiscovery(), cancel == TFakeBLEEnvironment::caNeverEnds);
        ASSERT_TRUE(WaitEvent(QStringLiteral("end")));
        // The error comes just before the end, so a listener that stops at the end has already
        // heard why.
        EXPECT_EQ(Events.mid(Events.size() - 2),
                  QStringList({QStringLiteral("error %1 -").arg(bleErrDiscovery), "end " + kModem + "," + kOther}));
        EXPECT_FALSE(Central->IsDiscovering());
        // The stack's own end arrives now, after the central gave up, and must be swallowed.
        Env->EndDiscoveries();
        Settle();
        EXPECT_EQ(Events.filter(QStringLiteral("end")).size(), 1);
        EXPECT_TRUE(Central->DiscoverDevices(10));
    }
}

TEST_F(Ble, DiscoveryEndsWhenTheStackEndsItAtTheTimeout)
{
    Env->DiscoveryEnd = TFakeBLEEnvironment::deAtTimeout;
    Central->SetEnabled(true);
    ASSERT_TRUE(Central->DiscoverDevices(20));
    ASSERT_TRUE(WaitEvent(QStringLiteral("end")));
    EXPECT_EQ(Events.last(), "end " + kModem + "," + kOther);
    // An end from the stack within the central's own limit is the normal case and brings no error.
    EXPECT_FALSE(Events.contains(QStringLiteral("error %1 -").arg(bleErrDiscovery)));
}

TEST_F(Ble, WithoutAnAdapterTheCentralStaysDisabledAndRefusesEverything)
{
    Env->AdapterPresent = false;
    Central->SetEnabled(true);
    EXPECT_FALSE(Central->Enabled());
    EXPECT_EQ(Central->LastError(), bleErrNoAdapter);
    EXPECT_FALSE(Central->LastErrorText().isEmpty());
    // LastError is set inside the call, but the callback waits for the event loop.
    EXPECT_TRUE(Events.isEmpty());
    ASSERT_TRUE(WaitEvent(QStringLiteral("error")));
    EXPECT_EQ(Events, QStringList({QStringLiteral("error %1 -").arg(bleErrNoAdapter)}));
    EXPECT_FALSE(Central->DiscoverDevices(2500));
    EXPECT_FALSE(Central->CancelDiscovery());
    EXPECT_TRUE(Env->Trace.isEmpty()) << "no request reaches the stack";

    Env->AdapterPresent = true; // plugged in later
    // Enabling again repeats the check for an adapter, so the same central recovers, and the old
    // error is cleared.
    Central->SetEnabled(true);
    EXPECT_TRUE(Central->Enabled());
    EXPECT_EQ(Central->LastError(), bleErrNone);
}

TEST_F(Ble, RefusedDiscoveryStartAnswersFalseAndDeliversNothing)
{
    Env->DiscoveryRefused = true;
    Central->SetEnabled(true);
    EXPECT_FALSE(Central->DiscoverDevices(2500));
    EXPECT_FALSE(Central->IsDiscovering());
    EXPECT_EQ(Central->LastError(), bleErrDiscovery);
    Settle();
    // Unlike the missing adapter, a refused start raises no error event: the caller learns of it
    // from the answer and LastError alone.
    EXPECT_TRUE(Events.isEmpty());
}

// The modem link as the transport uses it: connect through the service
// discovery, switch the answer characteristic on, write a request, collect an
// answer that comes in two notifications.
TEST_F(Ble, ModemLinkCarriesARequestAndANotifiedAnswer)
{
    const QByteArray request = QByteArray::fromHex("ffff028000000082");
    // The fake device answers from inside the write, in two pieces, and only when the write goes
    // to the write characteristic.
    Env->OnWrite = [this](const QString &id, const QBluetoothUuid &chr, const QByteArray &) {
        if (chr == QBluetoothUuid(BLEModemWriteCharacteristicUUID)) {
            Env->Notify(id, QBluetoothUuid(BLEModemNotifyCharacteristicUUID), QByteArray::fromHex("ffff0680"));
            Env->Notify(id, QBluetoothUuid(BLEModemNotifyCharacteristicUUID), QByteArray::fromHex("0000fe"));
        }
    };
    TBLEDevice *d = Scan(kModem);
    ASSERT_TRUE(d);
    ASSERT_TRUE(Central->DiscoverServices(d));
    EXPECT_TRUE(Events.isEmpty());
    ASSERT_TRUE(WaitEvent(QStringLiteral("services")));
    // The link was made on the way, and its event comes before the services.
    EXPECT_EQ(Events, QStringList({"connected " + kModem, "services " + kModem + " [78561101]"}));
    EXPECT_TRUE(d->IsConnected());

    TBLEGattService *svc = d->GetService(BLEModemServiceUUID);
    ASSERT_TRUE(svc);
    ASSERT_EQ(svc->Characteristics().size(), 2);
    // The peripheral lists the notify characteristic first and the write characteristic second;
    // other tests here rely on the same indexes 0 and 1.
    TBLEGattCharacteristic *rx = svc->Characteristics()[0];
    TBLEGattCharacteristic *tx = svc->Characteristics()[1];
    EXPECT_EQ(QUuid(rx->UUID()), BLEModemNotifyCharacteristicUUID) << "the device's order is kept";
    EXPECT_EQ(rx->Properties(), TBLECharProperties(cpRead | cpNotify));
    EXPECT_EQ(tx->Properties(), TBLECharProperties(cpWrite | cpWriteNoResponse));
    EXPECT_EQ(svc->GetCharacteristic(BLEModemWriteCharacteristicUUID), tx);

    Events.clear();
    EXPECT_TRUE(Central->SetCharacteristicNotification(rx, true));
    EXPECT_TRUE(rx->IsNotifying());
    EXPECT_TRUE(Central->SetCharacteristicNotification(rx, true)) << "switched on again before every send";
    // Both calls answered true, but only the first one reached the stack.
    EXPECT_EQ(Env->Trace.filter(QStringLiteral("notify")), QStringList({"notify " + kModem + " 78562001 on"}));

    // WriteCharacteristic takes no bytes of its own; it sends the value set on the characteristic.
    tx->SetValue(request);
    ASSERT_TRUE(Central->WriteCharacteristic(tx));
    // Waits for the second piece, so the log is complete when it is compared.
    ASSERT_TRUE(WaitEvent(QStringLiteral("read 78562001 0000fe")));
    // The trace line ends with the write mode: both modes are offered, and the automatic choice
    // asks for a response.
    EXPECT_EQ(Env->Trace.last(), "write " + kModem + " 78562002 FF FF 02 80 00 00 00 82 with");
    EXPECT_EQ(Events, QStringList({"write 78562002 0", "read 78562001 ffff0680 0", "read 78562001 0000fe 0"}))
        << "each notification is seen with its own bytes, in order";
}

TEST_F(Ble, WriteTakesTheModeTheCharacteristicOffers)
{
    // wmAuto prefers a write with response, then one without, then a signed one. A mode asked for
    // by name must be offered by the characteristic, or the write is refused; nothing else is
    // tried in its place.
    const struct
    {
        TBLECharProperties Props;
        TBLEWriteMode Mode;
        const char *Trace; // mode word the stack got, or null for a refusal
    } cases[] = {
        {cpWrite | cpWriteNoResponse, wmAuto, "with"},
        {cpWriteNoResponse, wmAuto, "without"},
        {cpSignedWrite, wmAuto, "signed"},
        {cpWrite | cpWriteNoResponse, wmWithoutResponse, "without"},
        {cpRead | cpNotify, wmAuto, nullptr},
        {cpWriteNoResponse, wmWithResponse, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("props %1 mode %2").arg(c.Props, 0, 16).arg(c.Mode).toStdString());
        Reset();
        // Set before the scan and the link, because the central learns the properties while
        // discovering the services.
        Env->Peripherals[0].Services[0].Characteristics[1].Properties = c.Props;
        TBLEGattService *svc = LinkUp(Scan(kModem));
        ASSERT_TRUE(svc);
        TBLEGattCharacteristic *tx = svc->GetCharacteristic(BLEModemWriteCharacteristicUUID);
        tx->SetValue(QByteArray("\x01", 1));
        // Drops the scan and link requests, so the single line left is the write.
        Env->Trace.clear();
        EXPECT_EQ(Central->WriteCharacteristic(tx, c.Mode), c.Trace != nullptr);
        if (c.Trace) {
            ASSERT_EQ(Env->Trace.size(), 1);
            // "without" does not end in "with", so the two modes cannot be mistaken for each
            // other.
            EXPECT_TRUE(Env->Trace[0].endsWith(QLatin1String(c.Trace))) << Env->Trace[0].toStdString();
        } else {
            EXPECT_TRUE(Env->Trace.isEmpty());
        }
    }
}

TEST_F(Ble, WriteFailuresAreARefusalOrAStatus)
{
    TBLEGattService *svc = LinkUp(Scan(kModem));
    ASSERT_TRUE(svc);
    TBLEGattCharacteristic *tx = svc->GetCharacteristic(BLEModemWriteCharacteristicUUID);
    // Points into the environment, so changes to it act on the link that is already up.
    TFakeBLECharacteristic *peer = Env->Characteristic(kModem, BLEModemWriteCharacteristicUUID);
    peer->WriteRefused = true;
    // A refusal is known at once: the answer is false and no write event follows, as the single
    // line at the end shows.
    EXPECT_FALSE(Central->WriteCharacteristic(tx));
    peer->WriteRefused = false;
    // The stack now accepts the write and the failure comes later, so the call answers true and
    // the status is in the event.
    peer->WriteStatus = gsWriteNotPermitted;
    ASSERT_TRUE(Central->WriteCharacteristic(tx));
    ASSERT_TRUE(WaitEvent(QStringLiteral("write")));
    EXPECT_EQ(Events, QStringList({QStringLiteral("write 78562002 %1").arg(gsWriteNotPermitted)}));
}

TEST_F(Ble, NotificationSwitchNeedsNotifyOrIndicateAndMayFail)
{
    const struct
    {
        const char *Name;
        TBLECharProperties Props;
        bool Refused, FailsLater;
        // Answer is what the call returns, NotifyingAfter the state once the event loop has run.
        // They differ in the last case, where the stack accepts the switch and then fails.
        bool Answer, NotifyingAfter;
    } cases[] = {
        {"notify", cpRead | cpNotify, false, false, true, true},
        {"indicate", cpIndicate, false, false, true, true},
        {"read only", cpRead, false, false, false, false},
        {"refused by the stack", cpRead | cpNotify, true, false, false, false},
        {"failed later", cpRead | cpNotify, false, true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Reset();
        TFakeBLECharacteristic &peer = Env->Peripherals[0].Services[0].Characteristics[0];
        peer.Properties = c.Props;
        peer.NotifyRefused = c.Refused;
        peer.NotifyFailsLater = c.FailsLater;
        TBLEGattService *svc = LinkUp(Scan(kModem));
        ASSERT_TRUE(svc);
        TBLEGattCharacteristic *rx = svc->Characteristics()[0];
        EXPECT_EQ(Central->SetCharacteristicNotification(rx, true), c.Answer);
        // A late failure arrives through the event loop, so the state is final only after this.
        Settle();
        EXPECT_EQ(rx->IsNotifying(), c.NotifyingAfter);
        EXPECT_EQ(Events.contains(QStringLiteral("error %1 %2").arg(bleErrNotification).arg(kModem)), c.FailsLater);
        // Notify answers 1 when the notification is taken and 0 when nobody has switched it on, so
        // the peer's view is checked along with the central's.
        EXPECT_EQ(Env->Notify(kModem, rx->UUID(), "x") == 1, c.NotifyingAfter);
    }
}

TEST_F(Ble, ReadReportsTheValueOrTheStatus)
{
    // The first characteristic, the one that can be read and notifies.
    TFakeBLECharacteristic &peer = Env->Peripherals[0].Services[0].Characteristics[0];
    peer.Value = QByteArray::fromHex("0102");
    TBLEGattService *svc = LinkUp(Scan(kModem));
    ASSERT_TRUE(svc);
    TBLEGattCharacteristic *rx = svc->Characteristics()[0];
    TBLEGattCharacteristic *tx = svc->Characteristics()[1];
    EXPECT_FALSE(Central->ReadCharacteristic(tx)) << "not readable";
    ASSERT_TRUE(Central->ReadCharacteristic(rx));
    ASSERT_TRUE(WaitEvent(QStringLiteral("read")));
    Env->Characteristic(kModem, rx->UUID())->ReadStatus = gsReadNotPermitted;
    ASSERT_TRUE(Central->ReadCharacteristic(rx));
    // Waiting for a "read" line would stop at once at the first read, so this waits for the second
    // line instead.
    ASSERT_TRUE(testutil::waitFor([&] { return Events.size() == 2; }));
    EXPECT_EQ(Events, QStringList({"read 78562001 0102 0",
                                   QStringLiteral("read 78562001 0102 %1").arg(gsReadNotPermitted)}))
        << "a failed read leaves the value";
}

TEST_F(Ble, FailedLinkSetupEndsTheServiceDiscoveryOnceWithNoServices)
{
    // Once the request is accepted, the failure is told by an error and then by one "services"
    // event with an empty list. A caller that waits for that event is released in all three cases.
    const struct
    {
        const char *Name;
        bool ConnectFails, ServicesRefused, ServicesFail;
        QStringList Events;
    } cases[] = {
        {"connect fails", true, false, false,
         {QStringLiteral("error %1 %2").arg(bleErrConnect).arg(kModem), "services " + kModem + " []"}},
        {"service discovery refused", false, true, false,
         {"connected " + kModem, QStringLiteral("error %1 %2").arg(bleErrServices).arg(kModem),
          "services " + kModem + " []"}},
        {"service discovery fails", false, false, true,
         {"connected " + kModem, QStringLiteral("error %1 %2").arg(bleErrServices).arg(kModem),
          "services " + kModem + " []"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Reset();
        TFakeBLEPeripheral &p = Env->Peripherals[0];
        p.ConnectFails = c.ConnectFails;
        p.ServicesRefused = c.ServicesRefused;
        p.ServicesFail = c.ServicesFail;
        TBLEDevice *d = Scan(kModem);
        // True even when the connection or the service discovery fails, since both happen after
        // the call has returned.
        ASSERT_TRUE(Central->DiscoverServices(d));
        ASSERT_TRUE(WaitEvent(QStringLiteral("services")));
        Settle();
        EXPECT_EQ(Events, c.Events);
        EXPECT_TRUE(d->Services().isEmpty());
        // Failing to list the services does not take the link down; only the failed connection
        // leaves the device unlinked.
        EXPECT_EQ(d->IsConnected(), !c.ConnectFails);
    }
}

TEST_F(Ble, ServiceDiscoveryOfALinkedDeviceIsRefusedWhenTheStackRefuses)
{
    TBLEDevice *d = Scan(kModem);
    ASSERT_TRUE(Central->Connect(d));
    ASSERT_TRUE(WaitEvent(QStringLiteral("connected")));
    // Answers true without a second "connected" event, as the final log shows.
    EXPECT_TRUE(Central->Connect(d)) << "already linked";
    Env->Peripherals[0].ServicesRefused = true;
    // The link is already up, so the stack is asked within the call and its refusal becomes the
    // answer, with no events. Without a link the same refusal would come later, as an error and an
    // empty list.
    EXPECT_FALSE(Central->DiscoverServices(d));
    Settle();
    EXPECT_EQ(Events, QStringList({"connected " + kModem}));
}

TEST_F(Ble, RediscoveredServicesKeepTheirObjects)
{
    TBLEDevice *d = Scan(kModem);
    TBLEGattService *first = LinkUp(d);
    ASSERT_TRUE(first);
    TBLEGattCharacteristic *rx = first->Characteristics()[0];
    // Pointers to services and characteristics stay good after a repeated discovery, so code that
    // keeps them need not fetch them again.
    EXPECT_EQ(LinkUp(d), first);
    EXPECT_EQ(first->Characteristics()[0], rx);
    EXPECT_EQ(Scan(kModem), d) << "a device keeps its object across discoveries";
}

TEST_F(Ble, DisconnectReportsOnceTheLinkIsDown)
{
    TBLEDevice *d = Scan(kModem);
    TBLEGattService *svc = LinkUp(d);
    ASSERT_TRUE(svc);
    TBLEGattCharacteristic *rx = svc->Characteristics()[0];
    ASSERT_TRUE(Central->SetCharacteristicNotification(rx, true));
    ASSERT_TRUE(Central->SetCharacteristicNotification(rx, false));
    EXPECT_EQ(Env->Trace.last(), "notify " + kModem + " 78562001 off");
    // Switched on again so that the disconnect has a running notification to end.
    ASSERT_TRUE(Central->SetCharacteristicNotification(rx, true));

    ASSERT_TRUE(Central->Disconnect(d));
    EXPECT_TRUE(d->IsConnected()) << "connected until the event says otherwise";
    ASSERT_TRUE(WaitEvent(QStringLiteral("disconnect")));
    EXPECT_FALSE(d->IsConnected());
    EXPECT_FALSE(rx->IsNotifying());
    // With the link down, the kept objects can still be passed in, but each request is refused.
    EXPECT_FALSE(Central->Disconnect(d));
    EXPECT_FALSE(Central->WriteCharacteristic(svc->Characteristics()[1]));
    EXPECT_FALSE(Central->SetCharacteristicNotification(rx, true));
    Settle();
    // One line for the whole disconnect; the refused calls added nothing.
    EXPECT_EQ(Events, QStringList({"disconnect " + kModem}));
}

TEST_F(Ble, ADeviceThatStaysConnectedKeepsReportingConnected)
{
    Env->Peripherals[0].StaysConnected = true;
    TBLEDevice *d = Scan(kModem);
    ASSERT_TRUE(LinkUp(d));
    // The request is accepted, but the link stays up, so no event may claim that it is gone.
    ASSERT_TRUE(Central->Disconnect(d));
    Settle();
    EXPECT_TRUE(d->IsConnected());
    EXPECT_TRUE(Events.isEmpty());
}

TEST_F(Ble, ALinkTheDeviceDropsIsReportedAndNotificationsStop)
{
    TBLEDevice *d = Scan(kModem);
    TBLEGattService *svc = LinkUp(d);
    ASSERT_TRUE(svc);
    ASSERT_TRUE(Central->SetCharacteristicNotification(svc->Characteristics()[0], true));
    // The device ends the link here, without a Disconnect call, and the central must report it in
    // the same way.
    Env->DropLink(kModem);
    ASSERT_TRUE(WaitEvent(QStringLiteral("disconnect")));
    EXPECT_FALSE(d->IsConnected());
    // Nobody is subscribed any more, so the late notification reaches no one.
    EXPECT_EQ(Env->Notify(kModem, QBluetoothUuid(BLEModemNotifyCharacteristicUUID), "late"), 0);
    Settle();
    EXPECT_EQ(Events, QStringList({"disconnect " + kModem}));
}

TEST_F(Ble, DestroyedCentralDeliversNothingPendingAndLeavesTheLinks)
{
    // Queues an answer as soon as the write arrives, one more event that is pending when the
    // central goes away.
    Env->OnWrite = [this](const QString &id, const QBluetoothUuid &, const QByteArray &) {
        Env->Notify(id, QBluetoothUuid(BLEModemNotifyCharacteristicUUID), "answer");
    };
    TBLEDevice *d = Scan(kModem);
    TBLEGattService *svc = LinkUp(d);
    ASSERT_TRUE(svc);
    ASSERT_TRUE(Central->SetCharacteristicNotification(svc->Characteristics()[0], true));
    ASSERT_TRUE(Central->WriteCharacteristic(svc->Characteristics()[1]));
    ASSERT_TRUE(Central->DiscoverDevices(2500));
    // A write result, a notification and a discovery are outstanding here. Their callbacks would
    // reach a destroyed object if the central did not drop them.
    Central.reset();
    Settle();
    EXPECT_TRUE(Events.isEmpty());
}

TEST_F(Ble, BackendCanBeReplacedOnlyWhileIdle)
{
    TBLEDevice *d = Scan(kModem);
    ASSERT_TRUE(Central->Connect(d));
    // The connection has been asked for but not reported yet, and that already counts as busy.
    EXPECT_FALSE(Central->SetBackend(std::make_unique<TFakeBLEBackend>(Env))) << "a link is being made";
    ASSERT_TRUE(WaitEvent(QStringLiteral("connected")));
    ASSERT_TRUE(Central->Disconnect(d));
    ASSERT_TRUE(WaitEvent(QStringLiteral("disconnect")));
    // A separate environment without peripherals; its own trace shows which stack gets the next
    // scan.
    auto other = std::make_shared<TFakeBLEEnvironment>();
    EXPECT_TRUE(Central->SetBackend(std::make_unique<TFakeBLEBackend>(other)));
    EXPECT_FALSE(Central->Enabled()) << "a new stack is checked again";
    // Replacing the backend disabled the central, so it has to be enabled again before it can
    // scan.
    Central->SetEnabled(true);
    ASSERT_TRUE(Central->DiscoverDevices(100));
    EXPECT_EQ(other->Trace, QStringList({"scan 100"}));
}
