/*
 * Drives TRQJ2xxxComp through its public calls and judges it from two sides: what it reports
 * through its callbacks, and what the simulator saw on the line. The fixture gathers both in
 * lists, with an entry for each exchange giving the command, the address and the baud rate. A test
 * usually sets the logger's state or a fault, connects, empties the lists, starts an action, waits
 * until the component is idle and compares. The lists grow until a test or Read clears them, so
 * forgetting a clear mixes earlier exchanges into the result.
 */
#include "DeviceInfoRQJ2xxx.h"
#include "KUL703TComPort.h"
#include "LoggerSimulator.h"
#include "RQJ2xxxCommandEngine.h"
#include "RQJ2xxxComp.h"
#include "RQJ2xxxPortSettings.h"
#include "RQJ2xxxUserSettings.h"
#include "RQJLogItems.h"
#include "SerialPortEnumerator.h"
#include "TestUtil.h"
#include "TransmitterDevInfo_RQJ2xxx.h"

#include <gtest/gtest.h>
#include <QTimer>
#include <memory>

// The reader component against the simulated logger over a pseudo-terminal:
// connecting (plain serial line and through the adapter's bridge), reading,
// searching, erasing and disconnecting as a user does them.

namespace {

struct TExchange
{
    int32_t Cmd = -1;
    uint32_t PageAddress = 0; // the page or sector address the component asked for
    int32_t Baud = 0;
};

struct TReaderOnSim : ::testing::Test
{
    TLoggerSimulator Sim;
    std::unique_ptr<TRQJ2xxxComp> Comp;
    QStringList Log;
    QList<TRQJ2xxxCommandSendError> Errors;
    QList<TExchange> Exchanges;
    QList<bool> ReadEnds;
    QList<bool> ListEnds;

    void SetUp() override
    {
        Sim.Adapter().Present = false; // a plain serial line unless a test puts the adapter in
        TLoggerSimModel::TFill fill;
        fill.Sources = 0x11;
        fill.Values = {1.5, 0, 0, 0, 100, 0, 0};
        fill.Steps = {0.5, 0, 0, 0, 1, 0, 0};
        fill.Units = {45, 0, 0, 0, 41, 0, 0};
        fill.Count = 100;
        Sim.Logger().Fill(fill);
        Sim.OnExchange = [this](const QByteArray &, const QByteArray &) {
            TExchange e;
            e.Cmd = Sim.Logger().LastCommand();
            // The address is taken from the component's settings, not from the frame, so it means
            // something just for the reads 28 and 30. Comp is checked since this callback is in
            // place before MakeComp has run.
            e.PageAddress = Comp ? Comp->GetDeviceSettings()->AktRDLoggerPageAddress() : 0;
            e.Baud = Comp ? Comp->ComPort()->EffectiveBaudRate() : 0;
            Exchanges << e;
        };
        ASSERT_TRUE(Sim.Start()) << Sim.ErrorString().toStdString();
        MakeComp();
    }

    // Kept apart from SetUp so that a test can put a new component on the same simulator. It hooks
    // the callbacks again but leaves the gathered lists as they are.
    void MakeComp()
    {
        Comp = std::make_unique<TRQJ2xxxComp>();
        Comp->SetComMode(tComMode_SerialUsb);
        Comp->SetTimeOutTime(150);
        Comp->SetGapTime(40);
        Comp->OnLogMsgEvent = [this](QObject *, const QString &c, const QString &m, int32_t) { Log << c + ": " + m; };
        Comp->OnCommandEngineError = [this](QObject *, TRQJ2xxxCommandSendError e) { Errors << e; };
        Comp->OnLogReadProcessdEnd = [this](QObject *, bool ok) { ReadEnds << ok; };
        Comp->OnCommandListProcessEnd = [this](QObject *, bool ok) { ListEnds << ok; };
    }

    // Idle says nothing about success: a failed connect or read ends here too, so callers check
    // the outcome themselves.
    bool AwaitIdle(int ms = 15000) { return testutil::waitFor([&] { return !Comp->IsDeviceBusy(); }, ms); }
    QString Trail() const { return Log.join('\n'); }
    QList<int32_t> Cmds() const
    {
        QList<int32_t> c;
        for (const TExchange &e : Exchanges)
            c << e.Cmd;
        return c;
    }
    QList<uint32_t> PagesAsked(int32_t aCmd = 28) const
    {
        QList<uint32_t> p;
        for (const TExchange &e : Exchanges)
            if (e.Cmd == aCmd)
                p << e.PageAddress;
        return p;
    }

    bool ConnectSerial()
    {
        Comp->Connect(Sim.PortName());
        return AwaitIdle() && Comp->Connected();
    }
    // Reads and waits for the read's end.
    bool Read(bool aFromLast, bool aSector = false)
    {
        // An entry after this clear must come from this read. Read gives true once the end is
        // reported, even if the report is false; the test looks at ReadEnds for the result.
        ReadEnds.clear();
        if (!Comp->SendReadLogMemoryCmd(false, aFromLast, aSector, false))
            return false;
        return AwaitIdle(30000) && !ReadEnds.isEmpty();
    }
};

} // namespace

TEST_F(TReaderOnSim, ConnectFallsBackTo9600WhenOnlyThatRateAnswersAndStaysThere)
{
    TLoggerSimFault only9600;
    // The component starts at 115200, where this fault keeps the logger silent, so connecting
    // works just if it tries the lower rate as well.
    only9600.OnlyAtBaud = 9600;
    Sim.SetFault(only9600);
    ASSERT_TRUE(ConnectSerial()) << Trail().toStdString();
    EXPECT_TRUE(Comp->LastConnectTryingSpeedChangedOn());
    EXPECT_EQ(Comp->CommandEngineComPortSettings()->BaudRate(), br9600);
    EXPECT_EQ(Sim.BaudRate(), 9600);
    EXPECT_EQ(Comp->GetDeviceInfo()->DevTypeCode(), QStringLiteral("RQJ200"));
    EXPECT_TRUE(Log.contains(QStringLiteral("SYS: Connecting succesfull."))) << Trail().toStdString();
    EXPECT_TRUE(Errors.isEmpty()) << "the silence at 115200 is no error of its own";
}

TEST_F(TReaderOnSim, SoftwareVersionDecidesRequest80AndTheReadingRate)
{
    struct TRow { uint32_t Version; bool Asks80; int32_t ReadRate; };
    for (const TRow row : {TRow{106, false, 921600}, TRow{107, true, 2000000}}) {
        SCOPED_TRACE(row.Version);
        // It has to be set before the connect, during which the component decides about request
        // 80: with 106 it leaves the request out, with 107 it sends it.
        Sim.Logger().State().SoftwareVersion = row.Version;
        Exchanges.clear();
        MakeComp();
        ASSERT_TRUE(ConnectSerial()) << Trail().toStdString();
        EXPECT_EQ(Cmds().contains(80), row.Asks80);
        EXPECT_EQ(Sim.BaudRate(), 115200) << "requests go at the command rate";
        Exchanges.clear();
        ASSERT_TRUE(Read(false)) << Trail().toStdString();
        EXPECT_EQ(Comp->LoggerReadingComPortSettings()->CustomBaudRate(), row.ReadRate);
        // Without this check the loop below would pass when no page had been asked for.
        ASSERT_FALSE(PagesAsked().isEmpty());
        for (const TExchange &e : Exchanges)
            if (e.Cmd == 28) {
                EXPECT_EQ(e.Baud, row.ReadRate);
            }
        Comp->Disconnect();
    }
}

TEST_F(TReaderOnSim, ReadFromTheLastAddressAsksItsPagesThenStoresThePosition)
{
    Sim.Logger().State().ReadAddress = 0x1000;
    Sim.Logger().State().WriteAddress = 0x1400;
    ASSERT_TRUE(ConnectSerial()) << Trail().toStdString();
    Exchanges.clear();
    ASSERT_TRUE(Read(true)) << Trail().toStdString();
    // The end is exclusive: from 0x1000 up to 0x1400 there are 0x400 / 256 = 4 pages, and the page
    // at the write address is not read.
    EXPECT_EQ(PagesAsked(), (QList<uint32_t>{0x1000, 0x1100, 0x1200, 0x1300}));
    EXPECT_EQ(Cmds().last(), 29);
    // The stored position is the start of the last page read, not the write address, so the next
    // read from there begins with that page again.
    EXPECT_EQ(Sim.Logger().State().ReadAddress, 0x1300u) << "the logger keeps where the read ended";
    EXPECT_EQ(Comp->AktOsszesPage(), 4);
}

TEST_F(TReaderOnSim, AWrappedLoggerIsReadFromTheWriteAddressRoundToIt)
{
    auto &s = Sim.Logger().State();
    s.OverRun = true;
    // The highest address is itself the start of a page to be read, which gives 0x800 / 256 + 1 =
    // 9 pages.
    s.HighestAddress = 0x800;
    s.WriteAddress = 0x300;
    ASSERT_TRUE(ConnectSerial()) << Trail().toStdString();
    Exchanges.clear();
    ASSERT_TRUE(Read(false)) << Trail().toStdString();
    // Reading starts at the write address, where the oldest data of a wrapped memory lies, goes up
    // to 0x800, continues at 0 and stops at 0x200, just before its start.
    EXPECT_EQ(PagesAsked(), (QList<uint32_t>{0x300, 0x400, 0x500, 0x600, 0x700, 0x800, 0x000, 0x100, 0x200}));
    EXPECT_EQ(PagesAsked().size(), 0x800 / 256 + 1);
}

TEST_F(TReaderOnSim, SectorsAndARangeAreRead)
{
    ASSERT_TRUE(ConnectSerial()) << Trail().toStdString();
    Exchanges.clear();
    ReadEnds.clear();
    // The end address is exclusive here too: 0x0000 to 0x2000 are two sectors of 0x1000.
    ASSERT_TRUE(Comp->SpecMemRead_SendReadLogMemoryCmd(0x0000, 0x2000, true, false));
    ASSERT_TRUE(AwaitIdle(30000)) << Trail().toStdString();
    EXPECT_EQ(PagesAsked(30), (QList<uint32_t>{0x0000, 0x1000}));
    EXPECT_EQ(Comp->AktOsszesPage(), 0x2000 / 256);
    // Progress is counted in pages even in sector mode: 2 sectors of 16 give the 32 of the total.
    EXPECT_EQ(Comp->AktReadPage(), Comp->AktOsszesPage()) << "16 pages a sector";
    ASSERT_EQ(ReadEnds, QList<bool>{true}) << Trail().toStdString();
    EXPECT_GE(Comp->CommandEngine()->ReadRecordCount(), 100u);

    Exchanges.clear();
    ASSERT_TRUE(Comp->SpecMemRead_SendReadLogMemoryCmd(0x100, 0x300, false, false));
    ASSERT_TRUE(AwaitIdle()) << Trail().toStdString();
    EXPECT_EQ(PagesAsked(), (QList<uint32_t>{0x100, 0x200}));
}

TEST_F(TReaderOnSim, ReadingFromTheLastAddressSkipsValueSetsAlreadyHeld)
{
    ASSERT_TRUE(ConnectSerial()) << Trail().toStdString();
    ASSERT_TRUE(Read(false)) << Trail().toStdString();
    ASSERT_GT(Comp->CommandEngine()->ReadRecordCount(), 0u);
    EXPECT_EQ(Comp->CommandEngine()->LostOrSkipedItemCount(), 0u);
    // The logger's read address now points at the last page: reading from there
    // meets that page again.
    ASSERT_TRUE(Read(true)) << Trail().toStdString();
    EXPECT_GT(Comp->CommandEngine()->LostOrSkipedItemCount(), 0u) << "value sets of the page met again are skipped";
}

TEST_F(TReaderOnSim, ReadEndLogsTheCountersAndReportsSuccessOnlyWithRecords)
{
    ASSERT_TRUE(ConnectSerial()) << Trail().toStdString();
    ASSERT_TRUE(Read(false)) << Trail().toStdString();
    EXPECT_EQ(ReadEnds, QList<bool>{true});
    EXPECT_EQ(Log.filter(QStringLiteral("SYS: Log read end. Readed record count: ")).size(), 1) << Trail().toStdString();
    EXPECT_EQ(Log.filter(QStringLiteral("SYS: Lost or skiped record count: ")).size(), 1);
    EXPECT_EQ(Log.filter(QStringLiteral("SYS: Lost or skiped page count: ")).size(), 1);

    // Erase: the memory is empty and the next read has nothing to read.
    ASSERT_TRUE(Comp->SendEraseLogMemoryCmd());
    ASSERT_TRUE(AwaitIdle()) << Trail().toStdString();
    EXPECT_EQ(Sim.Logger().WrittenPageCount(), 0);
    // The component's own copy of the write address must drop to 0 as well, or the next read would
    // still ask for the old pages.
    EXPECT_EQ(Comp->GetTransmitterInfo()->LoggerWriteAddress(), 0u);
    Exchanges.clear();
    Log.clear();
    ASSERT_TRUE(Read(false)) << Trail().toStdString();
    // A read with nothing to do still reports its end, as false, and sends neither request 18 nor
    // a page request.
    EXPECT_EQ(ReadEnds, QList<bool>{false});
    EXPECT_TRUE(PagesAsked().isEmpty());
    EXPECT_FALSE(Cmds().contains(18));
    EXPECT_TRUE(Log.contains(QStringLiteral("SYS: Nothing to read."))) << Trail().toStdString();
}

TEST_F(TReaderOnSim, AReadAddressBeyondTheWriteAddressLeavesNothingToRead)
{
    // 0x1400 - 0x1800 is -0x400. In unsigned 32-bit arithmetic that becomes 4294966272, or
    // 16777212 pages, so the order of the two addresses has to be checked before a page count is
    // taken from them.
    Sim.Logger().State().ReadAddress = 0x1800;
    Sim.Logger().State().WriteAddress = 0x1400;
    ASSERT_TRUE(ConnectSerial()) << Trail().toStdString();
    QList<int32_t> totals;
    Comp->OnLogReadProcessing = [&](QObject *, int32_t total, int32_t) { totals << total; };
    Exchanges.clear();
    ASSERT_TRUE(Read(true)) << Trail().toStdString();
    EXPECT_TRUE(totals.isEmpty()) << "no page count of about 16 million";
    EXPECT_TRUE(PagesAsked().isEmpty());
    EXPECT_EQ(ReadEnds, QList<bool>{false});
}

TEST_F(TReaderOnSim, SilenceDuringAReadAsksAndResendsACancelAsksAndStoresThePosition)
{
    ASSERT_TRUE(ConnectSerial()) << Trail().toStdString();
    int asked = 0;
    Comp->OnErrorAtReadLog = [&](QObject *, bool &retry) {
        ++asked;
        retry = true;
    };
    // The second page goes unanswered through all its sends.
    int pages = 0;
    // This replaces the fixture's recorder, so it adds to Exchanges itself; it leaves the rate at
    // 0, which this test does not look at.
    Sim.OnExchange = [&](const QByteArray &, const QByteArray &) {
        const int32_t cmd = Sim.Logger().LastCommand();
        Exchanges << TExchange{cmd, Comp->GetDeviceSettings()->AktRDLoggerPageAddress(), 0};
        // The faults are queued after the first page has been answered and hit the sends of the
        // second. pages goes on counting, also into the later read, so this happens once.
        if (cmd == 28 && ++pages == 1) {
            TLoggerSimFault silent;
            silent.Silent = true;
            for (int i = 0; i < 7; ++i)
                Sim.QueueFault(silent);
        }
    };
    ASSERT_TRUE(Read(false)) << Trail().toStdString();
    // Seven silent sends use up the queue; a later send of the same page is answered and the read
    // ends well.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Log.filter(QStringLiteral("RETRY: ")).size(), 6) << Trail().toStdString();
    EXPECT_EQ(ReadEnds, QList<bool>{true});

    // A cancel: the question, then request 29 keeps the position.
    int cancelAsked = 0;
    // cancel arrives as true, so a handler that leaves it alone confirms the cancel.
    Comp->OnLogReadCancelQuery = [&](QObject *, bool &cancel) {
        ++cancelAsked;
        EXPECT_TRUE(cancel) << "preset";
    };
    Comp->OnLogReadProcessing = [&](QObject *, int32_t, int32_t page) {
        if (page == 1)
            Comp->CancelCurrentProcess();
    };
    Exchanges.clear();
    ASSERT_TRUE(Read(false)) << Trail().toStdString();
    EXPECT_EQ(cancelAsked, 1);
    EXPECT_EQ(ReadEnds, QList<bool>{false});
    EXPECT_EQ(Cmds().last(), 29) << Trail().toStdString();
    EXPECT_LT(PagesAsked().size(), int(Sim.Logger().State().WriteAddress / 256));
    EXPECT_FALSE(Comp->CommandEngine()->LoggerReadStartOkSuccessfull());
}

TEST_F(TReaderOnSim, DisconnectDuringAnAcknowledgedReadStoresThePositionFirst)
{
    ASSERT_TRUE(ConnectSerial()) << Trail().toStdString();
    bool disconnected = false;
    Comp->OnDeviceDisconnected = [&](QObject *) { disconnected = true; };
    Comp->OnLogReadProcessing = [&](QObject *, int32_t, int32_t page) {
        // Disconnect is posted to the event loop, so it runs after this callback has returned and
        // not in the middle of the component's own processing. With Comp as context the call is
        // dropped if the component is gone.
        if (page == 1)
            QTimer::singleShot(0, Comp.get(), [&] { Comp->Disconnect(); });
    };
    ASSERT_TRUE(Comp->SendReadLogMemoryCmd(false, false, false, false));
    ASSERT_TRUE(testutil::waitFor([&] { return disconnected; }, 10000)) << Trail().toStdString();
    EXPECT_EQ(Cmds().last(), 29) << Trail().toStdString();
    EXPECT_FALSE(Comp->ComPort()->Connected());
    EXPECT_FALSE(Comp->Connected());
}

TEST_F(TReaderOnSim, SearchReportsEachPortOnceAndStopsAtTheLogger)
{
    TLoggerSimulator mute;
    mute.Adapter().Present = false;
    TLoggerSimFault silent;
    silent.Silent = true;
    mute.SetFault(silent);
    ASSERT_TRUE(mute.Start());
    const QString third = QStringLiteral("/dev/verimo-no-such-port");
    // The order matters: the mute port has to be tried and given up first, and the port after the
    // logger shows that the search stops there.
    const QStringList ports{mute.PortName(), Sim.PortName(), third};
    QList<QPair<QString, int>> progress;
    Comp->OnDeviceSearchingProgress = [&](QObject *, int32_t, int32_t, const QString &name, TRQJ2xxxDeviceSearchingState st) {
        progress << qMakePair(name, int(st));
    };
    bool ended = false;
    bool found = false;
    QString foundName;
    Comp->OnDeviceSearchingEnd = [&](QObject *, bool f, const QString &n) {
        ended = true;
        found = f;
        foundName = n;
    };
    ASSERT_TRUE(Comp->StartDeviceSearch(&ports)) << Trail().toStdString();
    ASSERT_TRUE(testutil::waitFor([&] { return ended; }, 15000)) << Trail().toStdString();
    ASSERT_TRUE(AwaitIdle());
    EXPECT_TRUE(found);
    EXPECT_EQ(foundName, Sim.PortName());
    QList<QPair<QString, int>> results;
    for (const auto &p : progress) {
        EXPECT_NE(p.first, third) << "the third port is never opened";
        // Other progress states are passed over; one of these two gives the result for a port, so
        // a port reported twice would show up as an additional entry.
        if (p.second == dsState_OkDevicePresent || p.second == dsState_DeviceNotPresent)
            results << p;
    }
    EXPECT_EQ(results, (QList<QPair<QString, int>>{{mute.PortName(), dsState_DeviceNotPresent},
                                                   {Sim.PortName(), dsState_OkDevicePresent}}));
    EXPECT_TRUE(Errors.isEmpty()) << "silence while searching is no error";
    EXPECT_FALSE(Comp->Connected());
}

TEST_F(TReaderOnSim, ConnectWithoutANameSearchesAndConnectsToTheFoundPort)
{
    TFakeSerialPortEnumerator ports;
    // Listing just the simulator's pseudo-terminal keeps the search away from the real ports of
    // the machine.
    ports.SetPorts({{Sim.PortName(), QStringLiteral("usbserial")}});
    Comp->SetSerialPortEnumerator(&ports);
    Comp->SetAutoConnectEnabledWhenFoundDevice(true);
    QList<bool> endConnecting;
    Comp->OnDeviceEndConnecting = [&](QObject *, bool c, const QString &) { endConnecting << c; };
    Comp->Connect(QString());
    ASSERT_TRUE(AwaitIdle()) << Trail().toStdString();
    EXPECT_TRUE(Comp->Connected()) << Trail().toStdString();
    EXPECT_EQ(endConnecting, QList<bool>{true});
    EXPECT_EQ(Comp->CommandEngineComPortSettings()->Port(), Sim.PortName());
}

// ------------------------------------------------------------------ through the adapter

TEST_F(TReaderOnSim, AdapterModeSwitchesTheBridgeOnAndReads)
{
    Sim.Adapter().Present = true;
    TKUL703ComPort kul;
    kul.SetDTRWaitTimeMs(10);
    kul.SetCommandGapTime(60);
    kul.SetPort(Sim.PortName());
    kul.SetDevSubTypeID(0); // as the port list recognises a KUL703-9
    Comp->SetComMode(tComMode_KUL703ETarnConnect);
    Comp->SetComPort(&kul);
    ASSERT_TRUE(ConnectSerial()) << Trail().toStdString();
    EXPECT_EQ(Sim.Adapter().BridgeMode, 1);
    EXPECT_TRUE(kul.DeviceConfingSettings()->IsBridgeModeOn());
    ASSERT_TRUE(Read(false)) << Trail().toStdString();
    EXPECT_EQ(ReadEnds, QList<bool>{true});
    Comp->Disconnect();
    EXPECT_EQ(Sim.Adapter().BridgeMode, 0) << "the adapter leaves bridge mode on disconnect";
    // Comp belongs to the fixture and would outlive kul, so it is released before kul is destroyed
    // at the end of the test.
    Comp.reset();
}

TEST_F(TReaderOnSim, AdapterModeWithoutAutomaticBridgeActivationFailsWith23)
{
    Sim.Adapter().Present = true;
    TKUL703ComPort kul;
    kul.SetDTRWaitTimeMs(10);
    kul.SetPort(Sim.PortName());
    kul.SetDevSubTypeID(0); // as the port list recognises a KUL703-9
    Comp->SetComMode(tComMode_KUL703ETarnConnect);
    Comp->SetComPort(&kul);
    Comp->SetAutoActivateBridgeModeEnabled(false);
    int failed = 0;
    Comp->OnDeviceConnectingFailed = [&](QObject *) { ++failed; };
    Comp->Connect(Sim.PortName());
    ASSERT_TRUE(AwaitIdle());
    EXPECT_FALSE(Comp->Connected());
    // Comparing whole lists demands exactly one error: a second one from a retry would fail the
    // test just as silence would.
    EXPECT_EQ(Errors, QList<TRQJ2xxxCommandSendError>{RQJ2x_csErr_BridgeModeOnError}) << Trail().toStdString();
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(Log.contains(QStringLiteral("Err: Error bridge mode not on / not possible switch to bridge mode!")));
    // Released before the local port, as in the test above.
    Comp.reset();
}
