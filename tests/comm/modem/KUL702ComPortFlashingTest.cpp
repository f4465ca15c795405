/*
 * Checks the blinking of the modem port's DTR line: how a counted or endless flashing toggles it,
 * which level it leaves, and how it ends by stop, request or close. The fixture puts the port on a
 * serial backend that records each operation as a text line, and the tests slice that trace to
 * compare the order of opens, DTR changes, writes and closes. The last test reaches the same
 * flashing through the port list, which creates its own ports, and therefore has to catch their
 * backends in a factory.
 */
#include "KUL702TComPort.h"

#include "BLEBackend.h"
#include "BluetoothEnumerator.h"
#include "CommPortListHolder.h"
#include "FakeComPortBackend.h"
#include "FakeDeviceEventSource.h"
#include "FakeFtdiChipBackend.h"
#include "SerialPortEnumerator.h"
#include "TestUtil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// DTR flashing of the modem port, on the recording serial backend: the order
// and number of the DTR changes, not their timing.

namespace {

constexpr int kPhaseMs = 20;

// Waits out the full time, since the predicate stays false. The tests use several phases of it to
// catch a toggle that comes after the end.
void FlashSettle(int ms)
{
    testutil::waitFor([] { return false; }, ms);
}

struct TKUL702Flashing : ::testing::Test
{
    TKUL702ComPort Port;
    // Owned by the port after SetBackend; the tests keep this pointer to read the trace.
    TFakeComPortBackend *Fake = nullptr;

    void SetUp() override
    {
        auto fake = std::make_unique<TFakeComPortBackend>();
        Fake = fake.get();
        Port.SetBackend(std::move(fake));
        Port.SetPort(QStringLiteral("/dev/ttyUSB7"));
        Port.SetCommandGapTime(30);
    }
    // Clears the trace after opening, so that the DTR changes counted later exclude those made by
    // the opening itself.
    void Open()
    {
        Port.Open();
        ASSERT_TRUE(Port.Connected());
        Fake->Trace.clear();
    }
    // Takes the trace from the given position and keeps the DTR entries, so a test can look at
    // what happened after a certain open or write.
    QStringList Dtr(qsizetype from = 0) const { return Fake->Trace.mid(from).filter(QStringLiteral("dtr ")); }
    bool AwaitFlashingEnd() { return testutil::waitFor([&] { return !Port.FlashingDTREnabled(); }); }
    bool AwaitDtrChanges(qsizetype n) { return testutil::waitFor([&] { return Dtr().size() >= n; }); }
};

// Builds the expected trace: {0, 1} becomes "dtr 0", "dtr 1".
QStringList Levels(std::initializer_list<int> levels)
{
    QStringList out;
    for (int l : levels)
        out << QStringLiteral("dtr %1").arg(l);
    return out;
}

} // namespace

TEST_F(TKUL702Flashing, ACountedFlashingTogglesThenLeavesTheRestingLevel)
{
    struct TCase
    {
        bool DTRChangeDisabled;
        // The level left behind: off normally, on when DTR changes are disabled for the port.
        int Rest;
    };
    for (const TCase c : {TCase{false, 0}, TCase{true, 1}}) {
        SCOPED_TRACE(c.DTRChangeDisabled);
        Port.SetDTRChangeDisabled(c.DTRChangeDisabled);
        Open();
        Port.FlashingDTR(3, kPhaseMs);
        EXPECT_TRUE(Port.FlashingDTREnabled());
        ASSERT_TRUE(AwaitFlashingEnd());
        FlashSettle(3 * kPhaseMs);
        // Three flashes give three pairs of off and on, followed by the resting level. That last
        // entry is written even if the line already has the level, so with a rest of 1 the trace
        // ends in two "dtr 1".
        EXPECT_EQ(Dtr(), Levels({0, 1, 0, 1, 0, 1, c.Rest}));
        EXPECT_EQ(Fake->Dtr, c.Rest == 1);
        EXPECT_TRUE(Port.Connected());
        Port.Close();
    }
}

// A flashing under another name borrows the port: it is reopened there, and the stop must bring
// back the former name and the open state.
TEST_F(TKUL702Flashing, FlashingOnAnotherPortReturnsToTheFormerName)
{
    Open();
    Port.FlashingDTROn(QStringLiteral("/dev/ttyUSB9"), kPhaseMs);
    EXPECT_EQ(Port.Port(), "/dev/ttyUSB9");
    EXPECT_TRUE(Port.Connected());
    const qsizetype moved = Fake->Trace.indexOf(QStringLiteral("open /dev/ttyUSB9"));
    ASSERT_GE(moved, 0) << Fake->Trace.join('|').toStdString();
    ASSERT_TRUE(testutil::waitFor([&] { return Dtr(moved).size() >= 10; })) << "endless until stopped";
    Port.FlashingDTROff();
    EXPECT_FALSE(Port.FlashingDTREnabled());
    EXPECT_EQ(Port.Port(), "/dev/ttyUSB7");
    EXPECT_TRUE(Port.Connected());
    EXPECT_EQ(Fake->PortName, "/dev/ttyUSB7");
    // Searched from the move onward, so that the entry found is the return and not an earlier
    // opening.
    const qsizetype back = Fake->Trace.indexOf(QStringLiteral("open /dev/ttyUSB7"), moved);
    ASSERT_GT(back, moved);
    // Under the other name: cleared, then on and off in turn, then the resting level.
    const QStringList during = Fake->Trace.mid(moved, back - moved).filter(QStringLiteral("dtr "));
    const qsizetype firstOn = during.indexOf(QStringLiteral("dtr 1"));
    ASSERT_GE(firstOn, 1);
    // The line may be cleared more than once before the first flash, so any number of leading "dtr
    // 0" is accepted.
    for (qsizetype i = 0; i < firstOn; ++i) {
        EXPECT_EQ(during.at(i), QStringLiteral("dtr 0"));
    }
    // Counted from the first "dtr 1": even distances are on, odd ones off. The last entry is left
    // out because the resting level may follow an off phase, which gives two "dtr 0" in a row.
    for (qsizetype i = firstOn; i < during.size() - 1; ++i) {
        EXPECT_EQ(during.at(i), (i - firstOn) % 2 == 0 ? QStringLiteral("dtr 1") : QStringLiteral("dtr 0")) << i;
    }
    EXPECT_EQ(during.last(), QStringLiteral("dtr 0"));
    EXPECT_GE(during.size() - firstOn, 6);
    const qsizetype after = Fake->Trace.size();
    FlashSettle(3 * kPhaseMs);
    EXPECT_EQ(Fake->Trace.size(), after) << "nothing after the stop";
}

// By default a closed port stays closed and untouched. With CmdSendSet_OpenPortAutoIfNotOpen the
// flashing opens it, and then also has to close it, after the line has been cleared.
TEST_F(TKUL702Flashing, AClosedPortIsOpenedForTheFlashingOnlyWhenAllowed)
{
    Port.FlashingDTROn(QStringLiteral("/dev/ttyUSB9"), kPhaseMs);
    EXPECT_FALSE(Port.Connected());
    EXPECT_FALSE(Port.FlashingDTREnabled());
    EXPECT_TRUE(Fake->Trace.isEmpty());

    Port.SetCommandSendSettings(CmdSendSet_OpenPortAutoIfNotOpen);
    Port.FlashingDTROn(QStringLiteral("/dev/ttyUSB9"), kPhaseMs);
    EXPECT_TRUE(Port.Connected());
    EXPECT_EQ(Fake->PortName, "/dev/ttyUSB9");
    ASSERT_TRUE(AwaitDtrChanges(4));
    Port.FlashingDTROff();
    EXPECT_FALSE(Port.Connected()) << "the flashing closes the port it opened";
    EXPECT_EQ(Fake->Trace.last(), QStringLiteral("close"));
    EXPECT_EQ(Fake->Trace.at(Fake->Trace.size() - 2), QStringLiteral("dtr 0"));
}

// Even with automatic opening allowed, a delay of 0 or the Bluetooth serial subtype 2000 must end
// with the port closed and without a single "dtr 1".
TEST_F(TKUL702Flashing, NoFlashingWhereItDoesNotApply)
{
    struct TCase
    {
        const char *Name;
        int32_t Delay;
        int32_t SubType;
    };
    for (const TCase c : {TCase{"no delay", 0, 0}, TCase{"Bluetooth serial link", kPhaseMs, 2000}}) {
        SCOPED_TRACE(c.Name);
        Fake->Trace.clear();
        Port.SetDevSubTypeID(c.SubType);
        Port.SetCommandSendSettings(CmdSendSet_OpenPortAutoIfNotOpen);
        Port.FlashingDTROn(QStringLiteral("/dev/ttyUSB9"), c.Delay);
        FlashSettle(3 * kPhaseMs);
        EXPECT_FALSE(Port.FlashingDTREnabled());
        EXPECT_FALSE(Port.Connected()) << "a port opened for nothing is closed again";
        EXPECT_FALSE(Fake->Trace.contains(QStringLiteral("dtr 1")));
    }
}

TEST_F(TKUL702Flashing, AConfigurationRequestStopsTheFlashingBeforeItIsWritten)
{
    Open();
    Port.FlashingDTROn(kPhaseMs);
    ASSERT_TRUE(AwaitDtrChanges(3));
    Port.SendReadStatusCmdToModem();
    // Already false when the call returns: the flashing has to be gone before the request is
    // written, as both use the same line and a late toggle would disturb the request's own DTR
    // frame.
    EXPECT_FALSE(Port.FlashingDTREnabled());
    ASSERT_TRUE(testutil::waitFor([&] { return Port.CommandEngineState() == cmest_Wait; }));
    Fake->Receive(QByteArray::fromHex("0d000d"));
    ASSERT_TRUE(testutil::waitFor([&] { return Port.IsCommandEngineIdle(); }));
    FlashSettle(4 * kPhaseMs);
    const qsizetype write = Fake->Trace.indexOf(QStringLiteral("write 04 04"));
    ASSERT_GE(write, 0);
    EXPECT_EQ(Fake->Trace.mid(0, write).filter(QStringLiteral("dtr ")).last(), QStringLiteral("dtr 1"))
        << "the request's own keying";
    // After the write comes just the one "dtr 0" that ends the request's frame. The four phases
    // waited above would have shown a flashing that went on or resumed.
    EXPECT_EQ(Dtr(write), Levels({0})) << "no flashing after the request";
}

TEST_F(TKUL702Flashing, TheFlashingStopsWhenThePortCloses)
{
    Open();
    Port.FlashingDTROn(kPhaseMs);
    ASSERT_TRUE(AwaitDtrChanges(3));
    Port.Close();
    const qsizetype closed = Fake->Trace.size();
    FlashSettle(4 * kPhaseMs);
    EXPECT_EQ(Fake->Trace.size(), closed);
    // Stopping a flashing that the close has already ended must be harmless.
    Port.FlashingDTROff();
    EXPECT_FALSE(Port.FlashingDTREnabled());
}

TEST(TKUL702FlashingFromThePortList, AFreeModemOfTheMakerBlinksUntilTheChoiceCloses)
{
    QList<TFakeComPortBackend *> lines;
    // Records each backend handed out, because the list creates its ports internally. It is
    // installed before the list is built and removed right after, so the reference to the local
    // vector does not outlive the test.
    TCustomComPort::SetBackendFactory([&lines] {
        auto line = std::make_unique<TFakeComPortBackend>();
        lines << line.get();
        return line;
    });
    // An empty directory takes the place of the sysfs tree, which keeps devices of the machine
    // running the test out of the list.
    QTemporaryDir sysfs;
    TCommPortListSystem system;
    system.PortEnumerator = std::make_unique<TFakeSerialPortEnumerator>();
    auto chip = std::make_unique<TFakeFtdiChipBackend>();
    chip->IsAvailable = false;
    system.FtdiBackend = std::move(chip);
    system.FtdiSysfsRoot = sysfs.path();
    system.DeviceEventSource = [] { return std::make_unique<TFakeDeviceEventSource>(); };
    auto list = std::make_unique<TCommunicationPortList>(nullptr, std::move(system));
    TCustomComPort::SetBackendFactory(nullptr);

    TCommunicationPortListItem *item = list->ComportListItems()->AddNewItem("ttyUSB0", "usbserial", QString());
    item->SetOstUSBModem(true);
    item->SetTypeID(ModemType_KUL702USB);
    list->SetDTRBlinking(QStringLiteral("ttyUSB0"), true);
    TFakeComPortBackend *line = nullptr;
    // The list has opened one of its ports under the modem's name; that name is what identifies
    // the backend to watch.
    for (TFakeComPortBackend *l : lines)
        if (l->PortName == QStringLiteral("ttyUSB0"))
            line = l;
    ASSERT_NE(line, nullptr) << "a port of the list opened the modem's port";
    ASSERT_TRUE(testutil::waitFor([&] { return line->Trace.count(QStringLiteral("dtr 1")) >= 2; }));
    list->SetDTRBlinking(QString(), false);
    // Checked directly after the call: stopping is complete on return, with the line off and the
    // port closed, and the wait below confirms that no toggle follows.
    EXPECT_EQ(line->Trace.last(), QStringLiteral("close")) << line->Trace.join('|').toStdString();
    EXPECT_FALSE(line->Dtr);
    const qsizetype stopped = line->Trace.size();
    FlashSettle(200);
    EXPECT_EQ(line->Trace.size(), stopped);
}
