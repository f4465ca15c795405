// Detection and tag reading through the real transport engine on the HART
// simulator's line, with silent, faulty and id-0 devices between the good ones.

#include "HartNetworkTestUtil.h"

#include "DeviceRegistry.h"

#include <gtest/gtest.h>

#include <memory>

using namespace hartnettest;

namespace {

// Eight devices sit on the simulated line and seven of them are to be found; the one at address 10
// spoils every checksum. SetUp gives the base fixture's engine to a THARTNetwork of its own, and
// the test drives that network and compares its results with the simulator's devices.
struct DetectOnSimLine : public TSimLineNetworkTest
{
    struct TExpected
    {
        int Sim = -1;
        uint8_t Address = 0;
        bool Texts = true;
    };
    std::vector<TExpected> Expected;
    int BadChecksum = -1;
    std::unique_ptr<THARTNetwork> Line;
    // Counts the ends of detection and of tag reading together and is not reset in between, so the
    // test waits for 1 after the first and 2 after the second.
    int Ends = 0;
    QStringList Errors;

    int Put(uint8_t address, uint8_t rev, uint16_t maker, uint16_t type, uint32_t id)
    {
        THartSimDevice d = SimLineDevice(TDevice{true, address, id, maker, type, 1, rev}, rev);
        d.Tag = QStringLiteral("T%1").arg(address);
        d.Descriptor = QStringLiteral("DESCRIPTOR %1").arg(address);
        d.Message = QStringLiteral("MESSAGE AT %1").arg(address);
        d.LongTag = QStringLiteral("LONG TAG %1").arg(address);
        // The remainders keep the month in 1 to 12 and the day in 1 to 28, so the date exists for
        // any address: 42 gives month 1 + 6 and day 1 + 14, which is 15 July 2020.
        d.Date = QDate(2020, 1 + address % 12, 1 + address % 28);
        return Sim.AddDevice(d);
    }

    void SetUp() override
    {
        Expected.push_back({Put(0, 5, 151, 0x0A, 0x100001), 0});
        Expected.push_back({Put(3, 5, 38, 0x05, 0x100003), 3});
        Expected.push_back({Put(5, 7, 151, 0x970D, 0x100005), 5});
        Expected.push_back({Put(42, 7, 0x60AB, 0x1234, 0x10002A), 42});
        Expected.push_back({Put(7, 5, 151, 0x0B, 0), 7, false}); // id 0: no text reads
        BadChecksum = Put(10, 5, 151, 0x0C, 0x10000A);
        const int garbage = Put(12, 5, 151, 0x0D, 0x10000C);
        const int busyOnce = Put(14, 5, 151, 0x0E, 0x10000E);
        Expected.push_back({garbage, 12});
        Expected.push_back({busyOnce, 14});
        THartSimFault crc;
        crc.CorruptChecksum = true;
        Sim.SetFault(BadChecksum, hartsim::AnyCommand, crc);
        THartSimFault noise;
        // The length is passed because the bytes contain a zero, at which a plain C string would
        // end after two.
        noise.Garbage = QByteArray("\x12\x34\x00\x56", 4);
        Sim.SetFault(garbage, hartsim::AnyCommand, noise);
        THartSimFault busy;
        busy.ResponseCode = hartsim::rcBusy;
        // One busy reply to command 0, then good ones: the device is expected to be found, so
        // detection has to ask again.
        busy.Times = 1;
        Sim.SetFault(busyOnce, 0, busy);
        StartLine();
        if (HasFatalFailure())
            return;
        // The main window's network, with the full registry, in place of the test's.
        Net->SetComEngine(nullptr);
        Line = std::make_unique<THARTNetwork>(nullptr, 3);
        Line->SetOnlyFirstDetect(false);
        Line->SetComEngine(Engine.get());
        Line->SetOnEndOfDetect([this](QObject *, uint8_t) { ++Ends; });
        // An error ends the detection only when the flag says so; a device that fails in the
        // middle of the scan just leaves its text.
        Line->SetOnErrorOfDetect([this](QObject *, uint8_t, const QString &text, bool end) {
            Errors << text;
            if (end)
                ++Ends;
        });
        Line->SetOnDevicesBatchCMDEnd([this](QObject *, bool) { ++Ends; });
    }
    void TearDown() override
    {
        // Line still points to the base fixture's Engine, so it is destroyed before the base is
        // torn down.
        Line.reset();
        TSimLineNetworkTest::TearDown();
    }
    bool WaitEnded(int ends)
    {
        return testutil::waitFor(
            [&] {
                // The end callback alone is not enough: the network and the engine also have to be
                // at rest before the next operation starts.
                return Ends >= ends && Line->GetSystemStatus() == sys_stat_IDLE && !Line->ExchangeInFlight()
                       && Engine->ComState() == cst_IDLE;
            },
            60000);
    }
    THART_Generic *Found(uint8_t address) const
    {
        for (int i = 0; i < Line->GetDeviceCount(); ++i)
            if (Line->GetDevice(uint8_t(i))->GetDeviceIDData().Saddress == address)
                return Line->GetDevice(uint8_t(i));
        return nullptr;
    }
};

} // namespace

TEST_F(DetectOnSimLine, DetectFindsTheDevicesThenTagReadingRereadsThem)
{
    Line->Detect(63);
    ASSERT_TRUE(WaitEnded(1));
    ASSERT_EQ(Line->GetDeviceCount(), int(Expected.size()));
    for (const TExpected &x : Expected) {
        SCOPED_TRACE(int(x.Address));
        THART_Generic *e = Found(x.Address);
        ASSERT_NE(e, nullptr);
        const THartSimDevice d = Sim.Device(x.Sim);
        const TDevice id = e->GetDeviceIDData();
        EXPECT_EQ(id.DevID, d.DeviceID);
        EXPECT_EQ(id.DevTypeID, d.DeviceType);
        std::unique_ptr<TDev_HartGeneric> row(TDeviceRegistry::Create(id, nullptr, 0, 0));
        EXPECT_STREQ(Line->GetDevice_(uint8_t(e->Index()))->metaObject()->className(), row->metaObject()->className());
        EXPECT_EQ(e->GetTag(), x.Texts ? d.Tag : QString());
        EXPECT_EQ(e->GetDescriptor(), x.Texts ? d.Descriptor : QString());
        EXPECT_EQ(e->GetMessage(), x.Texts ? d.Message : QString());
        if (x.Texts) {
            EXPECT_EQ(e->GetDate(), EncodeDate(uint16_t(d.Date.year()), uint16_t(d.Date.month()), uint16_t(d.Date.day())));
        }
    }
    EXPECT_EQ(Found(10), nullptr);
    // Counts 0 to 5 each allow a resend, which makes six, plus the first request.
    EXPECT_EQ(Sim.RequestCount(BadChecksum), 7); // resent while the count is not above 5
    EXPECT_EQ(Errors.count(QStringLiteral("Frame error")), 1);

    // The texts change in the devices; tag reading brings them in.
    for (const TExpected &x : Expected)
        Sim.ModifyDevice(x.Sim, [](THartSimDevice &d) { d.Tag = QStringLiteral("NEW") + d.Tag; });
    // Cleared so that Asked counts only the requests of tag reading, not those of detection.
    ResetAsked();
    Line->GetTagsMessage();
    ASSERT_TRUE(WaitEnded(2));
    for (const TExpected &x : Expected) {
        SCOPED_TRACE(int(x.Address));
        const THartSimDevice d = Sim.Device(x.Sim);
        if (!x.Texts) {
            EXPECT_EQ(Asked(x.Sim), 0); // id 0 takes no part
            continue;
        }
        EXPECT_EQ(Found(x.Address)->GetTag(), d.Tag);
        // Command 20 reads the long tag, which exists only from HART 7 on, so a revision 5 device
        // must not be asked.
        EXPECT_EQ(Asked(x.Sim, 20), d.IsHART7() ? 1 : 0);
    }
    EXPECT_FALSE(Line->BatchInProgress());
    EXPECT_EQ(Line->GetSystemStatus(), sys_stat_IDLE);
}
