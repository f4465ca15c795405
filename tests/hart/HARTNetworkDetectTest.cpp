/*
 * Runs a HART network object over a scripted transport and checks the frames it writes, the events
 * it raises and the state it is left in, for address scans and then for batches over several
 * devices. A test fills the fixture with simulated devices, may script faults through an override,
 * starts the work and waits for its end. Requests pass through one responder, and event handlers
 * turn what comes back into strings for comparison. The counter of ends runs on across operations
 * of one fixture, so a second operation needs a wait for two. A handler installed by a test
 * replaces the fixture's recorder for that event.
 */
#include "HartNetworkTestUtil.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTimer>
#include <memory>

using namespace hartnettest;

namespace {

// A line of simulated devices on the scripted transport: a short frame reaches the
// device at its polling address, a long frame the device with its long address;
// nobody there: "No answer!". Override decides first for a request when set.
struct TDetectLine
{
    // Declared before Net, so it outlives Net when the members are destroyed in reverse order.
    TFakeLineTransport Line;
    TTestNetwork Net;
    std::vector<THartSimDevice> Devices;
    // Returning nullopt leaves the request to the simulated devices, so a test can script one
    // address or one command and let the rest behave normally.
    std::function<std::optional<TFakeOutcome>(const THARTFrame &request, int resendNum)> Override;
    // One string per event in the order raised, so that a test can check the first, the last or
    // the number of a kind.
    QStringList Events;
    // Grows on a normal end, a cancelled end and an error whose end flag is set. The fixture does
    // not reset it.
    int Ends = 0;

    TDetectLine()
    {
        // The handlers capture this, so a fixture must stay where it was built: a copy or a move
        // would leave them pointing at the old object.
        Line.Responder = [this](const QByteArray &request, int resendNum) { return Answer(request, resendNum); };
        Net.SetComEngine(&Line);
        Net.SetOnDeviceSearchingStart([this](QObject *, int32_t pos, bool special) {
            Events << QStringLiteral("start %1 %2").arg(pos).arg(special ? 1 : 0);
        });
        Net.SetOnDeviceSearchingProgress([this](QObject *, int32_t pos, int32_t all, TFoundTypes kind, const QString &) {
            Events << QStringLiteral("progress %1/%2 %3").arg(pos).arg(all).arg(int(kind));
        });
        // The flag separates an error the scan survives, such as a silent address (0), from one
        // that ends it (1). Without the test on it, each silent address would count as an end and
        // release the waiting test too early.
        Net.SetOnErrorOfDetect([this](QObject *, uint8_t, const QString &text, bool end) {
            Events << QStringLiteral("error [%1] %2").arg(text).arg(end ? 1 : 0);
            if (end)
                ++Ends;
        });
        Net.SetOnEndOfDetect([this](QObject *, uint8_t count) {
            ++Ends;
            Events << QStringLiteral("end %1").arg(count);
        });
        Net.SetOnCancelEndOfDetect([this](QObject *, uint8_t count) {
            ++Ends;
            Events << QStringLiteral("endcancel %1").arg(count);
        });
    }
    // Detaches the transport while both objects are still alive, before the destruction of the
    // members begins.
    ~TDetectLine() { Net.SetComEngine(nullptr); }

    // Derives the texts from the address, so a test can tell which device a text came from:
    // address 1 gives TAG1, DESC 1 and MESSAGE OF 1. The returned reference holds until the next
    // Add, because growing the vector may move its elements.
    THartSimDevice &Add(uint8_t address, uint16_t maker, uint16_t type, uint32_t id, uint8_t rev = 5)
    {
        THartSimDevice d = SimLineDevice(TDevice{true, address, id, maker, type, 1, rev}, rev);
        d.Tag = QStringLiteral("TAG%1").arg(address);
        d.Descriptor = QStringLiteral("DESC %1").arg(address);
        d.Message = QStringLiteral("MESSAGE OF %1").arg(address);
        Devices.push_back(d);
        return Devices.back();
    }

    // Produces the outcome of one request in three steps: a request that does not parse gets
    // silence, then Override may decide, then the devices are searched.
    TFakeOutcome Answer(const QByteArray &request, int resendNum)
    {
        THARTFrame r;
        if (ParseHARTFrame(request, r) != hferr_NONE)
            return TFakeOutcome::NoAnswer();
        if (Override)
            if (std::optional<TFakeOutcome> o = Override(r, resendNum))
                return *o;
        // The first match in order of insertion answers. Two entries with the same long address
        // are therefore both reachable by short frames, but long frames go to the earlier one.
        for (THartSimDevice &d : Devices) {
            const bool hit = r.LongFrame ? d.LongAddress() == r.Laddress : d.PollingAddress == r.ShortAddress;
            if (hit)
                return TFakeOutcome::Answer(SimReplyTo(d, request));
        }
        return TFakeOutcome::NoAnswer();
    }

    // An end event may be raised while the network is still finishing, so the count of ends is not
    // enough: the scan must also be over and no exchange outstanding. Pass 2 for a second
    // operation on the same fixture.
    bool WaitEnd(int ends = 1)
    {
        return testutil::waitFor([&] { return Ends >= ends && !Net.DetectingIsProgress() && !Net.ExchangeInFlight(); },
                                 5000);
    }
    // Polling addresses of the short frames written, in order.
    QList<int> Scanned() const
    {
        // A request sent again to the same address is taken once, so written addresses 0, 1, 1, 1,
        // 2 give 0, 1, 2. Long frames are passed over, since they carry no polling address. An
        // address that comes back after another one would be listed again.
        QList<int> out;
        for (const QByteArray &w : Line.Written) {
            THARTFrame f;
            if (ParseHARTFrame(w, f) == hferr_NONE && !f.LongFrame && (out.isEmpty() || out.last() != f.ShortAddress))
                out << f.ShortAddress;
        }
        return out;
    }
    // Both ends are included: 60 to 63 gives four addresses. It is empty when from is above to.
    QList<int> Range(int from, int to) const
    {
        QList<int> out;
        for (int i = from; i <= to; ++i)
            out << i;
        return out;
    }
};

} // namespace

// Checks which ranges start a scan and how a range reaching past the last polling address, 63, is
// handled.
TEST(HARTNetworkDetect, SpecialDetectRangeRules)
{
    TDetectLine t;
    // Neither range can be scanned: 10 to 5 runs backwards and 64 to 70 begins beyond 63. Both
    // calls must return without writing a frame or entering the scan, which is checked below
    // together with the busy case.
    t.Net.SpecialDetect(1, false, 10, 5, false);
    t.Net.SpecialDetect(1, false, 64, 70, false);
    // A busy network starts no scan.
    t.Net.SetSystemStatus(sys_stat_OneCMD);
    t.Net.Detect(63);
    EXPECT_TRUE(t.Line.Written.isEmpty());
    EXPECT_FALSE(t.Net.DetectingIsProgress());
    t.Net.SetSystemStatus(sys_stat_IDLE);
    EXPECT_EQ(t.Net.GetSystemStatus(), sys_stat_IDLE);

    // The start is valid and the end is not, so the range is cut instead of refused: 60 to 100
    // becomes 60, 61, 62, 63.
    t.Net.SpecialDetect(1, false, 60, 100, false);
    ASSERT_TRUE(t.WaitEnd());
    EXPECT_EQ(t.Scanned(), t.Range(60, 63));
    EXPECT_EQ(t.Events.first(), QStringLiteral("start 60 1"));
    // Every progress reports 63 as the total; the special settings are back to defaults.
    for (const QString &e : t.Events) {
        if (e.startsWith(QLatin1String("progress"))) {
            EXPECT_TRUE(e.contains(QLatin1String("/63 "))) << e.toStdString();
        }
    }
    EXPECT_FALSE(t.Net.SpecialDetectMethodOn());
    EXPECT_EQ(t.Net.SpecialDetectFirstAddress(), 0);
    EXPECT_EQ(t.Net.SpecialDetectLastAddress(), 63);
    EXPECT_EQ(t.Net.GetSystemStatus(), sys_stat_IDLE);
}

// Scans addresses 0 to 4 with devices at 1 and 3, and checks that the devices are listed in the
// order found and that silence in between does not stop the scan.
TEST(HARTNetworkDetect, FindsDevicesWithTextsAndSilentAddressesGoOn)
{
    TDetectLine t;
    // The default stops at the first device, which would leave address 3 unprobed.
    t.Net.SetOnlyFirstDetect(false);
    t.Add(1, 0x97, 0x10, 0x111111);
    t.Add(3, 0x26, 0x05, 0x222222);
    t.Net.Detect(4);
    ASSERT_TRUE(t.WaitEnd());
    EXPECT_EQ(t.Scanned(), t.Range(0, 4));
    ASSERT_EQ(t.Net.GetDeviceCount(), 2);
    EXPECT_EQ(t.Net.GetDevice(0)->GetDeviceIDData().DevID, 0x111111u);
    EXPECT_EQ(t.Net.GetDevice(0)->GetTag(), QStringLiteral("TAG1"));
    EXPECT_EQ(t.Net.GetDevice(0)->GetMessage(), QStringLiteral("MESSAGE OF 1"));
    EXPECT_EQ(t.Net.GetDevice(1)->GetDescriptor(), QStringLiteral("DESC 3"));
    EXPECT_EQ(t.Net.GetDevice(1)->Index(), 1);
    // Three silent addresses, each "No answer" without ending the scan.
    EXPECT_EQ(t.Events.filter(QStringLiteral("error [No answer] 0")).size(), 3);
    EXPECT_EQ(t.Events.last(), QStringLiteral("end 2"));
    EXPECT_EQ(t.Line.Overlaps, 0);
}

TEST(HARTNetworkDetect, ARefusedTextReplyReachesNoDevice)
{
    // The message request of a device the scan has just found is answered with a reply
    // the engine refuses: the device changes only by the replies it took (the tag's),
    // never under the refused reply's command.
    struct TCase
    {
        const char *Name;
        bool OtherCommand; // else a damaged reply
    };
    for (const TCase &c : {TCase{"a reply to another command", true}, TCase{"a damaged reply", false}}) {
        SCOPED_TRACE(c.Name);
        TDetectLine t;
        t.Add(0, 0x97, 0x10, 0x111111);
        // Touches the message request, command 12, and nothing else. The probe and the tag request
        // get proper replies, so the device is found and has its tag before the refused reply
        // arrives.
        t.Override = [&](const THARTFrame &r, int) -> std::optional<TFakeOutcome> {
            if (r.Command != 12)
                return std::nullopt;
            // The wrong command is put into the request and the simulator answers that, so the
            // reply is a well-formed frame whose sole fault is the command: 13 where 12 was asked.
            THARTFrame asked = r;
            asked.Command = c.OtherCommand ? 13 : 12;
            QByteArray reply = SimReplyTo(t.Devices[0], BuildHARTFrame(asked));
            // The last byte of a HART frame is its checksum, and an XOR with a value other than
            // zero is certain to change it.
            if (!c.OtherCommand)
                reply[reply.size() - 1] = char(reply.back() ^ 0x5A);
            return TFakeOutcome::Answer(reply);
        };
        QStringList changes;
        // Notes the received and sent command as the device holds them at the moment of the
        // change. A refused reply that got through would show up as a pair other than 13 to 13.
        t.Net.SetOnDeviceChanged([&](QObject *, THART_Generic *e, TSystemStatus) {
            changes << QStringLiteral("%1 to %2").arg(e->FCmdReceived).arg(e->FCmdTransmitted);
        });
        t.Net.Detect(0);
        ASSERT_TRUE(t.WaitEnd());
        ASSERT_EQ(t.Net.GetDeviceCount(), 1);
        EXPECT_EQ(t.Net.GetDevice(0)->GetTag(), QStringLiteral("TAG0"));
        EXPECT_TRUE(t.Net.GetDevice(0)->GetMessage().isEmpty());
        // Without this check the loop below would pass on an empty list and prove nothing.
        ASSERT_FALSE(changes.isEmpty());
        for (const QString &change : changes)
            EXPECT_EQ(change, QStringLiteral("13 to 13"));
    }
}

// Scans the same device twice, with a polling list entry added between the scans.
TEST(HARTNetworkDetect, ANewScanEmptiesThePollingListUnlessItKeepsTheDevices)
{
    TDetectLine t;
    t.Add(1, 0x97, 0x10, 0x111111);
    t.Net.Detect(1);
    ASSERT_TRUE(t.WaitEnd());
    ASSERT_EQ(t.Net.GetDeviceCount(), 1);
    t.Net.SetPollingNoWindowModeEnabled(true);
    // The entry names its device by index, and after a new scan the same index may stand for
    // another device. That is why the list must not survive the scan.
    ASSERT_TRUE(t.Net.AddItemToPollingList(0));
    t.Net.Detect(1);
    ASSERT_TRUE(t.WaitEnd());
    EXPECT_EQ(t.Net.PollingListCount(), 0);
    EXPECT_EQ(t.Net.GetDeviceCount(), 1);
}

// With devices at 2 and 5, the frames must stop at address 2 although the scan was asked to go to
// 63.
TEST(HARTNetworkDetect, FirstDeviceOnlyStopsAfterTheFirst)
{
    TDetectLine t; // FOnlyFirstDetect defaults to true
    t.Add(2, 0x97, 0x10, 0x111111);
    t.Add(5, 0x97, 0x10, 0x222222);
    t.Net.Detect(63);
    ASSERT_TRUE(t.WaitEnd());
    EXPECT_EQ(t.Scanned(), t.Range(0, 2));
    EXPECT_EQ(t.Net.GetDeviceCount(), 1);
}

// Checks what makes two answers the same device: the id alone does not, and the polling address
// does not matter.
TEST(HARTNetworkDetect, SameDeviceTwiceIsAddedOnceSameIdOtherMakerTwice)
{
    TDetectLine t;
    t.Net.SetOnlyFirstDetect(false);
    t.Add(0, 0x97, 0x10, 0x123456);
    // The type is equal as well, so the manufacturer is the one thing that tells these two apart.
    t.Add(1, 0x26, 0x10, 0x123456); // same 24-bit id, other manufacturer
    t.Net.Detect(2);
    ASSERT_TRUE(t.WaitEnd());
    ASSERT_EQ(t.Net.GetDeviceCount(), 2);
    EXPECT_EQ(t.Net.GetDevice(0)->GetTag(), QStringLiteral("TAG0"));
    EXPECT_EQ(t.Net.GetDevice(1)->GetTag(), QStringLiteral("TAG1"));

    // The first device answers at address 2 too, with new texts: refreshed, not added.
    THartSimDevice again = t.Devices[0];
    // The copy keeps the manufacturer, type and id of the first device, so it has the same long
    // address and differs by its polling address.
    again.PollingAddress = 2;
    again.Tag = QStringLiteral("NEWTAG");
    // The text requests are long frames, and Answer gives those to the first entry with that long
    // address. The new tag must therefore be set here too, or the reading would still return TAG0.
    t.Devices[0].Tag = QStringLiteral("NEWTAG");
    t.Devices.push_back(again);
    QList<int> kinds;
    t.Net.SetOnDeviceSearchingProgress([&](QObject *, int32_t pos, int32_t, TFoundTypes kind, const QString &) {
        if (pos == 2)
            kinds << int(kind);
    });
    // Scans address 2 alone and, with the last argument true, keeps the devices already listed.
    // The count of 2 below depends on that, since just one device answers in this scan.
    t.Net.SpecialDetect(1, false, 2, 2, true);
    ASSERT_TRUE(t.WaitEnd(2));
    ASSERT_EQ(t.Net.GetDeviceCount(), 2);
    EXPECT_EQ(t.Net.GetDevice(0)->GetTag(), QStringLiteral("NEWTAG"));
    // A device that is already listed is reported with this kind, and the log line checked below
    // gives the reason.
    EXPECT_TRUE(kinds.contains(int(f_found_but_not_supported)));
    EXPECT_TRUE(t.Line.LogLines().join('\n').contains(QLatin1String("but this is already in the list!")));
}

// Asks for a cancel twice during one scan, to see that a refusal leaves the scan running and able
// to be cancelled later.
TEST(HARTNetworkDetect, RefusedCancelGoesOnConfirmedCancelEnds)
{
    TDetectLine t;
    t.Net.SetOnlyFirstDetect(false);
    int asked = 0;
    t.Net.SetOnCancelOfDetect([&](QObject *, uint8_t, bool &enabled) {
        ++asked;
        // The first question gets false and the second true.
        enabled = asked > 1;
    });
    // The cancel is requested from inside the progress event, after the frame for that address has
    // gone out. So the refusal at 3 lets address 4 follow, and the confirmation at 6 still leaves
    // 6 among the written addresses.
    t.Net.SetOnDeviceSearchingProgress([&](QObject *, int32_t pos, int32_t, TFoundTypes, const QString &) {
        if (pos == 3 || pos == 6)
            t.Net.CancelInProgressProcess();
    });
    t.Net.Detect(63);
    ASSERT_TRUE(t.WaitEnd());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(t.Scanned(), t.Range(0, 6)); // the refused one went on at 4
    EXPECT_EQ(t.Events.last(), QStringLiteral("endcancel 0"));
    EXPECT_FALSE(t.Net.TimeOutTimerArmed());
}

// Who answers a cancel: the network's own (borrowed) handler when one is installed,
// the links then unasked; else every link in registration order, each seeing the
// answer so far, the last one standing; nobody: the cancel stands.
TEST(HARTNetworkDetect, ACancelIsAnsweredByTheHandlerElseByTheLinksTheLastStanding)
{
    struct TCase
    {
        const char *Name;
        int Handler; // -1 none, 0 refuses, 1 confirms
        std::vector<bool> Links;
        bool Cancelled;
        QStringList Asked; // who was asked, with the answer it saw
    };
    // The answer starts as true, so whoever is asked first sees 1. In the third case link0 sees 1
    // and refuses, link1 sees that 0 and confirms, and the scan is cancelled. The fourth is the
    // reverse: link1 sees 1, refuses, and the scan goes on.
    const TCase cases[] = {
        {"the handler refuses over confirming links", 0, {true, true}, false, {"handler 1"}},
        {"the handler confirms over refusing links", 1, {false, false}, true, {"handler 1"}},
        {"the last link confirms", -1, {false, true}, true, {"link0 1", "link1 0"}},
        {"the last link refuses", -1, {true, false}, false, {"link0 1", "link1 1"}},
        {"nobody asked", -1, {}, true, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TDetectLine t;
        t.Net.SetOnlyFirstDetect(false);
        QStringList asked;
        // Nothing is installed for -1, not even a handler that does nothing, because its mere
        // presence would keep the links from being asked.
        if (c.Handler >= 0)
            t.Net.SetOnCancelOfDetect([&](QObject *, uint8_t, bool &enabled) {
                asked << QStringLiteral("handler %1").arg(enabled ? 1 : 0);
                enabled = c.Handler == 1;
            });
        // The network is given the address of each link, so the links are held by pointer: growing
        // the vector must not move one that is already registered.
        std::vector<std::unique_ptr<THARTNetworkEventLinks>> links;
        for (size_t i = 0; i < c.Links.size(); ++i) {
            links.push_back(std::make_unique<THARTNetworkEventLinks>());
            const bool answer = c.Links[i];
            // The index and the answer are copied into the handler because both go out of scope
            // with the loop pass, long before the scan asks the link.
            links.back()->FOnDeviceSearchingCancel = [&asked, i, answer](QObject *, uint8_t, bool &enabled) {
                asked << QStringLiteral("link%1 %2").arg(i).arg(enabled ? 1 : 0);
                enabled = answer;
            };
            t.Net.RegisterLink(links.back().get());
        }
        t.Net.SetOnDeviceSearchingProgress([&](QObject *, int32_t pos, int32_t, TFoundTypes, const QString &) {
            if (pos == 3)
                t.Net.CancelInProgressProcess();
        });
        t.Net.Detect(8);
        ASSERT_TRUE(t.WaitEnd());
        EXPECT_EQ(asked, c.Asked);
        // Address 3 is already written when the cancel is asked there. A confirmed cancel
        // therefore leaves 0 to 3, and a refused one the full 0 to 8.
        EXPECT_EQ(t.Scanned(), c.Cancelled ? t.Range(0, 3) : t.Range(0, 8));
        EXPECT_EQ(t.Events.last().startsWith(QStringLiteral("endcancel")), c.Cancelled);
    }
}

// Every end of a scan reaches its listeners on an idle line: the tag reading that the
// device list starts there runs at once, over the devices found.
TEST(HARTNetworkDetect, EveryEndIsRaisedOnAnIdleLineThatTakesTheTagReading)
{
    struct TCase
    {
        const char *Name;
        int CancelAt; // the scan is cancelled at this address; -1 never
        int FailAt;   // the transport fails at this address; -1 never
        QString Last;
    };
    // The cancel and the failure come at address 3, after both devices were found at 0 and 1, so
    // all three endings have the same two devices to read.
    const TCase cases[] = {
        {"ended", -1, -1, QStringLiteral("end 2")},
        {"cancelled", 3, -1, QStringLiteral("endcancel 2")},
        {"aborted", -1, 3, QStringLiteral("error [Port error!] 1")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TDetectLine t;
        t.Net.SetOnlyFirstDetect(false);
        t.Add(0, 0x97, 0x10, 0x111111);
        t.Add(1, 0x97, 0x10, 0x222222);
        t.Override = [&](const THARTFrame &r, int) -> std::optional<TFakeOutcome> {
            // No polling address is negative, so a FailAt of -1 matches nothing and the scan meets
            // no failure.
            if (!r.LongFrame && r.ShortAddress == c.FailAt)
                return TFakeOutcome::Fail(QStringLiteral("Port error!"));
            return std::nullopt;
        };
        t.Net.SetOnDeviceSearchingProgress([&](QObject *, int32_t pos, int32_t, TFoundTypes, const QString &) {
            if (pos == c.CancelAt)
                t.Net.CancelInProgressProcess();
        });
        QList<int> statesAtTheEnd;
        qsizetype scanFrames = -1;
        // Runs inside the end event. The state is noted before the reading changes it, and the
        // number of frames before the reading adds its own, so that the later check can cut off
        // the frames of the scan.
        const auto readTags = [&] {
            statesAtTheEnd << int(t.Net.GetSystemStatus());
            scanFrames = t.Line.Written.size();
            t.Net.GetTagsMessage();
        };
        THARTNetworkEventLinks link;
        link.FOnEndOfDetect = [&](QObject *, uint8_t) { readTags(); };
        link.FOnDeviceSearchingEndCancel = [&](QObject *, uint8_t) { readTags(); };
        // Silent addresses raise this event too, so the reading may start only when the flag says
        // that the scan is over.
        link.FOnErrorOfDetect = [&](QObject *, uint8_t, const QString &, bool end) {
            if (end)
                readTags();
        };
        t.Net.RegisterLink(&link);
        t.Net.Detect(8);
        ASSERT_TRUE(t.WaitEnd());
        // WaitEnd watches the scan. The tag reading started from the end event is a batch of its
        // own and needs this second wait.
        ASSERT_TRUE(testutil::waitFor([&] { return !t.Net.BatchInProgress() && !t.Net.ExchangeInFlight(); }, 5000));
        EXPECT_EQ(t.Events.last(), c.Last);
        // A single entry proves two things: the state was idle, and no scan raised two endings.
        EXPECT_EQ(statesAtTheEnd, QList<int>{int(sys_stat_IDLE)});
        // Each of the two devices is asked for its tag (13), its message (12) and its primary
        // variable (1).
        EXPECT_EQ(t.Line.WrittenCommands().mid(scanFrames), (QList<uint16_t>{13, 12, 1, 13, 12, 1}));
        EXPECT_EQ(t.Net.GetSystemStatus(), sys_stat_IDLE);
        // The link is a local declared after the fixture and so dies first; the network must let
        // go of its address before that.
        t.Net.UnRegisterLink(&link);
    }
}

// Checks that a transport failure ends the scan at once with its own text, and that the special
// range does not leak into the next scan.
TEST(HARTNetworkDetect, TransportErrorsAbortAndResetTheSpecialRange)
{
    struct TCase
    {
        TFakeOutcome Outcome;
        QString Text;
    };
    // (a link failure aborts the scan even when its text reads as a silent address's)
    const std::vector<TCase> cases{{TFakeOutcome::Fail(QStringLiteral("Port error!")), QStringLiteral("Port error!")},
                                   {TFakeOutcome::Fail(TComEngine::NoAnswerText), TComEngine::NoAnswerText},
                                   {TFakeOutcome::WriteFailed(QStringLiteral("Write failed!")),
                                    QStringLiteral("Write failed!")},
                                   {TFakeOutcome::Refuse(QStringLiteral("Refused!")), QStringLiteral("Refused!")}};
    for (const TCase &c : cases) {
        TDetectLine t;
        // Breaks the scan in the middle of its range: 10 and 11 are merely silent and are passed,
        // then the probe of 12 meets the fault.
        t.Override = [&](const THARTFrame &r, int) -> std::optional<TFakeOutcome> {
            if (!r.LongFrame && r.ShortAddress == 12)
                return c.Outcome;
            return std::nullopt;
        };
        t.Net.SpecialDetect(1, false, 10, 20, false);
        ASSERT_TRUE(t.WaitEnd());
        EXPECT_EQ(t.Events.last(), QStringLiteral("error [%1] 1").arg(c.Text));
        EXPECT_FALSE(t.Net.SpecialDetectMethodOn());
        EXPECT_EQ(t.Net.GetSystemStatus(), sys_stat_IDLE);
        EXPECT_FALSE(t.Net.TimeOutTimerArmed());

        // A following plain scan covers 0 to its own maximum.
        t.Override = nullptr;
        // Leaves just the frames of the second scan for Scanned. Leftover special settings would
        // show there as a range other than 0 to 30.
        t.Line.Written.clear();
        t.Net.Detect(30);
        ASSERT_TRUE(t.WaitEnd(2));
        EXPECT_EQ(t.Scanned(), t.Range(0, 30));
    }
}

// Checks that a device whose id is zero is listed but not asked for texts until the mode for such
// ids is switched on.
TEST(HARTNetworkDetect, DeviceIdZeroIsAddedWithoutTextReads)
{
    TDetectLine t;
    t.Net.SetOnlyFirstDetect(false);
    t.Add(1, 0x97, 0x10, 0);
    t.Net.Detect(2);
    ASSERT_TRUE(t.WaitEnd());
    ASSERT_EQ(t.Net.GetDeviceCount(), 1);
    // These are the probes of addresses 0, 1 and 2. The device found at 1 would otherwise add 13
    // and 12 between the second and the third.
    EXPECT_EQ(t.Line.WrittenCommands(), (QList<uint16_t>{0, 0, 0}));
    EXPECT_EQ(t.Events.last(), QStringLiteral("end 1"));
    // The text reads are left out, not tried: a request that cannot be built is logged.
    EXPECT_TRUE(t.Line.LogLines().filter(QStringLiteral("Request not built")).isEmpty())
        << t.Line.LogLines().join(QLatin1Char('\n')).toStdString();

    // With the mode on, its texts are read.
    t.Net.SetDeviceIDPossibleZeroModeEnabled(true);
    t.Line.Written.clear();
    t.Net.Detect(1);
    ASSERT_TRUE(t.WaitEnd(2));
    // The probes of 0 and 1, then the tag and message requests of the device found at 1, the last
    // address of this scan.
    EXPECT_EQ(t.Line.WrittenCommands(), (QList<uint16_t>{0, 0, 13, 12}));
    EXPECT_TRUE(t.Net.GetDevIDPossibleZeroModeATDevIndex(0));
    EXPECT_EQ(t.Net.GetDevice(0)->GetTag(), QStringLiteral("TAG1"));
}

// A probe goes to an address whose device is still unknown, so its log line must name the address
// even after a device has been found.
TEST(HARTNetworkDetect, ProbesAreLoggedByTheirAddressNotByTheLastDeviceFound)
{
    TDetectLine t;
    t.Net.SetOnlyFirstDetect(false);
    t.Add(1, 0x97, 0x10, 0x123456);
    t.Net.Detect(3);
    ASSERT_TRUE(t.WaitEnd());
    // Addresses 2 and 3 follow the device found at 1, which is where a leftover name would show.
    // Text requests name the device by manufacturer, type and id in hexadecimal.
    EXPECT_EQ(t.Line.LogLines().filter(QStringLiteral("Sending...")),
              (QStringList{"STX Sending... Device: address 0 - Cmd: 0 ", "STX Sending... Device: address 1 - Cmd: 0 ",
                           "STX Sending... Device: 97.10.123456 - Cmd: 13 ",
                           "STX Sending... Device: 97.10.123456 - Cmd: 12 ", "STX Sending... Device: address 2 - Cmd: 0 ",
                           "STX Sending... Device: address 3 - Cmd: 0 "}));
    // The three replies of the one device: to the probe, the tag request and the message request.
    EXPECT_EQ(t.Line.LogLines().filter(QStringLiteral("Processing ... Device: 97.10.123456, HART: OK")).size(), 3);
}

// Damages each reply to the probe of address 1, so the resends run out, the address is given up
// and the scan moves on.
TEST(HARTNetworkDetect, DamagedRepliesAreResentThenGivenUp)
{
    // A wrong checksum and a cut reply are both damage, told apart by the reply's
    // frame state; the log names each, and a reply with a wrong checksum leaves its
    // command in doubt.
    struct TCase
    {
        const char *Name;
        bool Cut;
        const char *Logged;
        bool CommandInDoubt;
    };
    const TCase cases[] = {{"wrong checksum", false, "FERR HART: CRC", true},
                           {"cut reply", true, "FERR HART: LENGTH", false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TDetectLine t;
        t.Net.SetOnlyFirstDetect(false);
        t.Add(1, 0x97, 0x10, 0x111111);
        t.Override = [&](const THARTFrame &r, int) -> std::optional<TFakeOutcome> {
            if (r.LongFrame || r.ShortAddress != 1)
                return std::nullopt;
            QByteArray reply = SimReplyTo(t.Devices[0], BuildHARTFrame(r));
            // Cutting three bytes takes the checksum and the two bytes before it, so the frame is
            // shorter than it should be. The other case keeps the length and spoils the checksum.
            if (c.Cut)
                reply.chop(3);
            else
                reply[reply.size() - 1] = char(reply.back() ^ 0x5A);
            return TFakeOutcome::Answer(reply);
        };
        t.Net.Detect(2);
        ASSERT_TRUE(t.WaitEnd());
        EXPECT_EQ(t.Line.ReSends, 6); // while the resend count is not above 5
        EXPECT_TRUE(t.Events.contains(QStringLiteral("error [Frame error] 0")));
        EXPECT_EQ(t.Net.GetDeviceCount(), 0);
        EXPECT_EQ(t.Scanned(), t.Range(0, 2));
        // The first reply and one for each resend, 1 + 6 = 7, since each of them is damaged and
        // logged.
        const qsizetype replies = t.Line.ReSends + 1;
        EXPECT_EQ(t.Line.LogLines().filter(QLatin1String(c.Logged)).size(), replies);
        EXPECT_EQ(t.Line.LogLines().filter(QLatin1String("-> Cmd: ?? ")).size(), c.CommandInDoubt ? replies : 0);
    }
}

// A cancel normally takes effect when the running exchange finishes. Here it does not finish, so
// the timer has to end the scan.
TEST(HARTNetworkDetect, WatchdogEndsAStuckScanAsCancelled)
{
    TDetectLine t;
    t.Net.SetTimeOutTimer_TimeOutValue(50);
    // Unlike NoAnswer, which reports silence as an outcome, this reports nothing and leaves the
    // exchange outstanding.
    t.Override = [](const THARTFrame &, int) -> std::optional<TFakeOutcome> { return TFakeOutcome::Quiet(); };
    t.Net.Detect(63);
    ASSERT_EQ(t.Net.GetSystemStatus(), sys_stat_DETECTING);
    // Sent while the first probe is still outstanding; with no outcome to act on, the short time
    // set above is what brings the scan to its cancelled end.
    t.Net.CancelInProgressProcess();
    ASSERT_TRUE(t.WaitEnd());
    EXPECT_EQ(t.Events.last(), QStringLiteral("endcancel 0"));
    EXPECT_EQ(t.Line.Discards, 1);
    EXPECT_EQ(t.Net.GetSystemStatus(), sys_stat_IDLE);
}

// ============================================================ multi-device batches

namespace {

// The detect line with its devices in the network (as detection would add them) and
// a recorder of the multi-device batch events.
struct TMultiLine : TDetectLine
{
    // Kept apart from Events, so batch events do not mix with those of a scan, while Ends is
    // shared by both.
    QStringList Multi;
    // Answers the error question; when it is not set, the mode the network proposes stands.
    std::function<TRetryErrorMode(const QString &, TRetryErrorMode)> Decide;
    std::function<bool()> CancelAnswer;

    TMultiLine()
    {
        Net.SetOnDevicesBatchCMDStart([this](QObject *, uint8_t dev, int32_t total) {
            Multi << QStringLiteral("start %1 %2").arg(dev).arg(total);
        });
        // The form is "sent device:command passed/total" for a request and "done ..." for its
        // completion, so tests can pick out one device and command by a substring such as "sent
        // 4:12".
        Net.SetOnDevicesBatchCMDProgress([this](QObject *, bool query, int32_t dev, int32_t total, uint8_t,
                                                int32_t passed, uint8_t cmd, const QString &) {
            Multi << QStringLiteral("%1 %2:%3 %4/%5").arg(query ? "sent" : "done").arg(dev).arg(cmd).arg(passed).arg(total);
        });
        Net.SetOnDevicesBatchCMDEnd([this](QObject *, bool error) {
            ++Ends;
            Multi << QStringLiteral("end %1").arg(error ? 1 : 0);
        });
        Net.SetOnDevicesBatchCMDEndCancel([this](QObject *, uint8_t dev, int32_t, uint8_t) {
            ++Ends;
            Multi << QStringLiteral("endcancel %1").arg(dev);
        });
        // The proposed mode is written down before Decide may replace it, so the recorded number
        // is the network's proposal and not the test's answer.
        Net.SetOnDevicesBatchCMDError([this](QObject *, const QString &text, uint8_t dev, TRetryErrorMode &mode) {
            Multi << QStringLiteral("error %1 %2 [%3]").arg(dev).arg(int(mode)).arg(text);
            if (Decide)
                mode = Decide(text, mode);
        });
        Net.SetOnDevicesBatchCMDCancel([this](QObject *, uint8_t, int32_t, uint8_t, bool &enabled) {
            Multi << QStringLiteral("cancel?");
            if (CancelAnswer)
                enabled = CancelAnswer();
        });
    }
    // Registers the device on both sides, the simulated line and the network, with the same
    // identity; a difference would give the two sides different long addresses and the requests
    // would find nobody. Revision 7 gets a two-byte type, since HART 7 widened that field.
    THART_Generic *Put(uint8_t address, uint32_t id, uint8_t rev = 5)
    {
        const THartSimDevice &d = Add(address, 0x97, rev == 7 ? 0xE2B4 : 0x10, id, rev);
        return Net.AddDevice(TDevice{true, address, id, d.ManufacturerID, d.DeviceType, 1, rev});
    }
    // The same rule as WaitEnd, applied to the batch: the end must be counted, the batch over and
    // nothing in flight.
    bool WaitMultiEnd(int ends = 1)
    {
        return testutil::waitFor([&] { return Ends >= ends && !Net.BatchInProgress() && !Net.ExchangeInFlight(); },
                                 5000);
    }
};

} // namespace

// With no device left to ask, the reading ends with its error flag set inside the call itself,
// which is why nothing is waited for here.
TEST(HARTNetworkTags, AllIdsZeroWithoutZeroModeEndAtOnce)
{
    TMultiLine t;
    t.Put(0, 0);
    t.Put(1, 0);
    t.Net.GetTagsMessage();
    EXPECT_EQ(t.Multi, QStringList{QStringLiteral("end 1")});
    EXPECT_TRUE(t.Line.Written.isEmpty());
    EXPECT_FALSE(t.Net.BatchInProgress());
}

// A multi-device start on a busy line sends nothing and says so in the log.
TEST(HARTNetworkTags, AStartOnABusyLineIsRefusedWithALogLine)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TTestNetwork &)> Start;
        QString Line;
    };
    const TCase cases[] = {
        {"tag reading", [](TTestNetwork &n) { n.GetTagsMessage(); },
         QStringLiteral("ERR Tag reading refused: the line is busy!")},
        {"general batch", [](TTestNetwork &n) { n.StartMultiBatchCommandList(sys_stat_OneCMD); },
         QStringLiteral("ERR Batch refused: the line is busy!")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TMultiLine t;
        t.Put(0, 0x111111);
        // A state other than idle is enough to make the line busy; no exchange has to be running.
        t.Net.SetSystemStatus(sys_stat_GetDevSTATUS);
        c.Start(t.Net);
        EXPECT_TRUE(t.Line.Written.isEmpty());
        EXPECT_TRUE(t.Multi.isEmpty());
        EXPECT_FALSE(t.Net.BatchInProgress());
        // The refused start must not touch the state, which belongs to the work that made the line
        // busy.
        EXPECT_EQ(t.Net.GetSystemStatus(), sys_stat_GetDevSTATUS);
        EXPECT_TRUE(t.Line.LogLines().contains(c.Line)) << t.Line.LogLines().join(QLatin1Char('\n')).toStdString();
    }
}

// Checks the total announced for a tag reading against the requests really sent, with one device
// that takes no part.
TEST(HARTNetworkTags, TotalIsTwiceTheDevicesAndTextsAreRead)
{
    TMultiLine t;
    t.Put(0, 0x111111, 5);
    t.Put(4, 0x0000AB, 7);
    t.Put(5, 0); // id 0 without zero mode: left out
    t.Net.GetTagsMessage();
    ASSERT_TRUE(t.WaitMultiEnd());
    // Two devices take part, so the total is 2 x 2 = 4. It does not follow the number of requests,
    // which is seven here.
    EXPECT_EQ(t.Multi.first(), QStringLiteral("start 0 4"));
    EXPECT_EQ(t.Multi.last(), QStringLiteral("end 0"));
    for (const QString &e : t.Multi.filter(QRegularExpression(QStringLiteral("^(sent|done)")))) {
        EXPECT_TRUE(e.endsWith(QLatin1String("/4"))) << e.toStdString();
    }
    // The revision 5 device gets 13, 12 and 1. The revision 7 device gets these and command 20,
    // which reads the long tag.
    EXPECT_EQ(t.Line.WrittenCommands(), (QList<uint16_t>{13, 12, 1, 13, 12, 1, 20}));
    EXPECT_EQ(t.Net.GetDevice(1)->GetTag(), QStringLiteral("TAG4"));
    EXPECT_EQ(t.Net.GetDevice(0)->GetMessage(), QStringLiteral("MESSAGE OF 0"));
    EXPECT_EQ(t.Net.GetSystemStatus(), sys_stat_IDLE);
    // The reading works through the devices' own batch lists and must leave none of its items
    // behind for a later batch.
    EXPECT_TRUE(t.Net.GetDevice(0)->IsBatchListEmpty());
}

// Covers a confirmed cancel, a withdrawn one, and a device that does not allow the batch to be
// aborted.
TEST(HARTNetworkTags, CancelConfirmedOrWithdrawnAndForbiddenAbort)
{
    for (const bool confirm : {true, false}) {
        TMultiLine t;
        t.Put(0, 0x111111);
        t.Put(1, 0x222222);
        t.CancelAnswer = [confirm] { return confirm; };
        bool asked = false;
        t.Net.SetOnDevicesBatchCMDProgress([&](QObject *, bool query, int32_t, int32_t, uint8_t, int32_t, uint8_t,
                                               const QString &) {
            // Cancels at the first request sent and not again, so a withdrawn cancel is not
            // followed by a new question at each further request.
            if (query && !asked) {
                asked = true;
                t.Net.CancelInProgressProcess();
            }
        });
        t.Net.GetTagsMessage();
        ASSERT_TRUE(t.WaitMultiEnd());
        EXPECT_EQ(t.Multi.last(), confirm ? QStringLiteral("endcancel 0") : QStringLiteral("end 0"));
        // A confirmed cancel leaves the one request already on the line. A withdrawn one lets both
        // devices finish: 2 x 3 = 6.
        EXPECT_EQ(t.Line.Written.size(), confirm ? 1 : 6);
        EXPECT_FALSE(t.Net.TimeOutTimerArmed());
    }
    // A device that forbids aborting keeps the reading going.
    TMultiLine t;
    t.Put(0, 0x111111);
    // The device forbids the abort just before the cancel is requested, so the request is dropped
    // without even raising the question, as the last check shows.
    t.Net.SetOnDevicesBatchCMDStart([&](QObject *, uint8_t, int32_t) {
        t.Net.GetDevice(0)->FDisableAbortBatchListProcess = true;
        t.Net.CancelMultiBatchProgress();
    });
    t.Net.GetTagsMessage();
    ASSERT_TRUE(t.WaitMultiEnd());
    EXPECT_EQ(t.Multi.last(), QStringLiteral("end 0"));
    EXPECT_FALSE(t.Multi.contains(QStringLiteral("cancel?")));
}

// A handler that defers the cancel question leaves the reading waiting with nothing in
// flight; the later answer ends it as cancelled or lets it go on to its end.
TEST(HARTNetworkTags, ADeferredCancelQuestionWaitsForItsAnswer)
{
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        TMultiLine t;
        t.Put(0, 0x111111);
        t.Put(1, 0x222222);
        // Replaces the fixture's handler and leaves the answer alone. Deferring is accepted here
        // because the question is being asked; the call outside it, further down, returns false.
        t.Net.SetOnDevicesBatchCMDCancel([&](QObject *, uint8_t, int32_t, uint8_t, bool &) {
            EXPECT_TRUE(t.Net.DeferDevicesBatchCancel());
        });
        bool asked = false;
        t.Net.SetOnDevicesBatchCMDProgress([&](QObject *, bool query, int32_t, int32_t, uint8_t, int32_t, uint8_t,
                                               const QString &) {
            // The exchange returns the old value, so the cancel is requested for the first request
            // sent and for no later one.
            if (query && !std::exchange(asked, true))
                t.Net.CancelMultiBatchProgress();
        });
        EXPECT_FALSE(t.Net.DeferDevicesBatchCancel());
        t.Net.GetTagsMessage();
        ASSERT_TRUE(testutil::waitFor([&] { return t.Net.DevicesBatchCancelDecisionPending(); }));
        // Gives the event loop ample chance to send the next request, so a reading that failed to
        // wait would show as a second written frame.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(t.Line.Written.size(), 1);
        EXPECT_FALSE(t.Net.ExchangeInFlight());
        t.Net.DecideDevicesBatchCancel(confirm);
        ASSERT_TRUE(t.WaitMultiEnd());
        EXPECT_EQ(t.Multi.last(), confirm ? QStringLiteral("endcancel 0") : QStringLiteral("end 0"));
        // Deciding against the cancel resumes the reading where it stopped, and the six requests
        // of both devices are completed.
        EXPECT_EQ(t.Line.Written.size(), confirm ? 1 : 6);
        EXPECT_FALSE(t.Net.DevicesBatchCancelDecisionPending());
    }
}

// A busy answer to a tag reading request is asked again: the device answers later.
TEST(HARTNetworkTags, ABusyAnswerIsAskedAgain)
{
    TMultiLine t;
    t.Put(0, 0x111111);
    int busy = 0;
    t.Override = [&](const THARTFrame &r, int) -> std::optional<TFakeOutcome> {
        // The first request gets the busy code; the ones after it, the repeat included, reach the
        // device.
        if (busy++ > 0)
            return std::nullopt;
        return CodedReply(t.Devices[0], BuildHARTFrame(r), hartsim::rcBusy);
    };
    t.Net.GetTagsMessage();
    ASSERT_TRUE(t.WaitMultiEnd());
    EXPECT_EQ(t.Line.ReSends, 1);
    EXPECT_TRUE(t.Multi.filter(QStringLiteral("error")).isEmpty());
    EXPECT_EQ(t.Multi.last(), QStringLiteral("end 0"));
    // The first 13 met the busy answer and the second is its repeat. No error event is raised, so
    // the user is not asked about it.
    EXPECT_EQ(t.Line.WrittenCommands(), (QList<uint16_t>{13, 13, 12, 1}));
}

// Leaves the first request unanswered and checks what follows from each decision.
TEST(HARTNetworkTags, NoAnswerIsDecidedRetryNextEnd)
{
    struct TCase
    {
        TRetryErrorMode Answer;
        QList<uint16_t> Written;
        QString Last;
    };
    // Retry repeats the tag request of device 0 and then reads both devices in full. Next drops
    // device 0, so its 13 is followed by the three requests of device 1, and this still counts as
    // an end without error. End stops after the single 13 and reports an error.
    const std::vector<TCase> cases{{rt_errMode_Retry, {13, 13, 12, 1, 13, 12, 1}, QStringLiteral("end 0")},
                                   {rt_errMode_Next, {13, 13, 12, 1}, QStringLiteral("end 0")},
                                   {rt_errMode_End, {13}, QStringLiteral("end 1")}};
    for (const TCase &c : cases) {
        TMultiLine t;
        t.Put(0, 0x111111);
        t.Put(1, 0x222222);
        // Counts down from 1, so the first request alone stays unanswered and a retry finds the
        // device again.
        int silent = 1;
        t.Override = [&](const THARTFrame &, int) -> std::optional<TFakeOutcome> {
            if (silent-- > 0)
                return TFakeOutcome::NoAnswer();
            return std::nullopt;
        };
        t.Decide = [&](const QString &, TRetryErrorMode) { return c.Answer; };
        t.Net.GetTagsMessage();
        ASSERT_TRUE(t.WaitMultiEnd());
        EXPECT_EQ(t.Line.WrittenCommands(), c.Written) << int(c.Answer);
        EXPECT_EQ(t.Multi.last(), c.Last);
        // Device 0, with 2 as the mode proposed before the test answers.
        EXPECT_TRUE(t.Multi.contains(QStringLiteral("error 0 2 [Error: No answer!\r\nDevice: 0]")));
    }
}

// Only the transport's no-answer fault is asked as a silent device; a link failure
// whose text reads alike ends the reading at once.
TEST(HARTNetworkTags, ALinkFailureThatReadsAsNoAnswerEndsTheReading)
{
    TMultiLine t;
    t.Put(0, 0x111111);
    t.Put(1, 0x222222);
    int failing = 1;
    t.Override = [&](const THARTFrame &, int) -> std::optional<TFakeOutcome> {
        if (failing-- > 0)
            return TFakeOutcome::Fail(TComEngine::NoAnswerText, comf_Link);
        return std::nullopt;
    };
    // Asks for a retry on purpose: the single frame written shows that this answer has no effect
    // on a link failure.
    t.Decide = [&](const QString &, TRetryErrorMode) { return rt_errMode_Retry; };
    t.Net.GetTagsMessage();
    ASSERT_TRUE(t.WaitMultiEnd());
    EXPECT_EQ(t.Line.WrittenCommands(), (QList<uint16_t>{13}));
    EXPECT_EQ(t.Multi.filter(QStringLiteral("error")),
              QStringList{QStringLiteral("error 0 %1 [Error: No answer!]").arg(int(rt_errMode_immediately_end_process))});
    EXPECT_EQ(t.Line.ReSends, 0);
}

// Gives each of five devices a different reason to run or to be left out of the batch.
TEST(HARTNetworkGeneral, OnlySelectedTakingPartDevicesWithBatchesRun)
{
    TMultiLine t;
    THART_Generic *a = t.Put(0, 0x111111);
    THART_Generic *unselected = t.Put(1, 0x222222);
    THART_Generic *zero = t.Put(2, 0);
    THART_Generic *empty = t.Put(3, 0x333333);
    THART_Generic *b = t.Put(4, 0x444444);
    // Index 1 is missing from the list, which makes it the device that has a batch but is not
    // selected.
    for (int i : {0, 2, 3, 4})
        t.Net.GetDevice_(uint8_t(i))->SetSelected(true);
    // The device with no items is absent here: it is selected, but has nothing to send. The one
    // with id zero has both a selection and an item and is still left out.
    for (THART_Generic *e : {a, unselected, zero, b})
        e->AddBatchItem([e] { return e->RdPrimaryVariable(); });
    // A leading control item moves on; a repeating item is sent while its index runs.
    int repeats = 0;
    b->AddBatchItem({}, {}, [] { return hartbatch::bcNext; });
    // The index function gives 0, 0 and then 255, which ends the repetition; the message request
    // goes out three times.
    b->AddBatchItem([b] { return b->RdMessage(); }, [&repeats] { return uint8_t(++repeats < 3 ? 0 : 255); });
    (void)empty;
    t.Net.StartMultiBatchCommandList(sys_stat_BatchReading);
    ASSERT_TRUE(t.WaitMultiEnd());
    // One primary variable request from each of the two devices that run, then the three message
    // requests of the second. The control item writes nothing.
    EXPECT_EQ(t.Line.WrittenCommands(), (QList<uint16_t>{1, 1, 12, 12, 12}));
    // The first device has one item and the last has three, counting the control item, which makes
    // 4. The two repeats raise it to 6 by the last request.
    EXPECT_EQ(t.Multi.first(), QStringLiteral("start 0 4"));
    EXPECT_EQ(t.Multi.last(), QStringLiteral("end 0"));
    // Each repeat adds one to the total and to the items passed.
    const QStringList sent12 = t.Multi.filter(QStringLiteral("sent 4:12"));
    ASSERT_EQ(sent12.size(), 3);
    EXPECT_TRUE(sent12.first().endsWith(QLatin1String("/4"))) << sent12.join('|').toStdString();
    EXPECT_TRUE(sent12.last().endsWith(QLatin1String("/6"))) << sent12.join('|').toStdString();
    EXPECT_EQ(t.Net.GetSystemStatus(), sys_stat_IDLE);
    EXPECT_FALSE(unselected->IsBatchListEmpty()); // not selected: its batch is kept
    EXPECT_TRUE(b->IsBatchListEmpty());
}

// Puts a control item at the head of a batch and checks how its code steers the two requests
// behind it.
TEST(HARTNetworkGeneral, LeadingControlItemsOfTheFirstDevice)
{
    struct TCase
    {
        uint8_t Control;
        QList<uint16_t> Written;
        QString Last;
    };
    // With bcNext both requests follow. With bcSkipNext the primary variable (1) is passed over
    // and the message (12) is sent. With bcEnd nothing is sent and the end carries the error flag,
    // and the code 7, which is none of the three, is handled the same way.
    const std::vector<TCase> cases{{hartbatch::bcNext, {1, 12}, QStringLiteral("end 0")},
                                   {hartbatch::bcSkipNext, {12}, QStringLiteral("end 0")},
                                   {hartbatch::bcEnd, {}, QStringLiteral("end 1")},
                                   {7, {}, QStringLiteral("end 1")}};
    for (const TCase &c : cases) {
        TMultiLine t;
        THART_Generic *a = t.Put(0, 0x111111);
        t.Net.GetDevice_(0)->SetSelected(true);
        a->AddBatchItem({}, {}, [&c] { return c.Control; });
        a->AddBatchItem([a] { return a->RdPrimaryVariable(); });
        a->AddBatchItem([a] { return a->RdMessage(); });
        t.Net.StartMultiBatchCommandList(sys_stat_BatchReading);
        ASSERT_TRUE(t.WaitMultiEnd()) << int(c.Control);
        EXPECT_EQ(t.Line.WrittenCommands(), c.Written) << int(c.Control);
        EXPECT_EQ(t.Multi.last(), c.Last);
    }
}

// Damages the replies without exception, so the resends run out and the question about the error
// is raised.
TEST(HARTNetworkGeneral, DamagedRepliesResentToTheLimitThenReported)
{
    struct TCase
    {
        const char *Name;
        bool Cut;
        const char *Reported;
    };
    const TCase cases[] = {{"wrong checksum", false, "error 0 4 [Error!\r\nHART: CRC"},
                           {"cut reply", true, "error 0 4 [Error!\r\nHART: LENGTH"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TMultiLine t;
        THART_Generic *a = t.Put(0, 0x111111);
        t.Net.GetDevice_(0)->SetSelected(true);
        a->AddBatchItem([a] { return a->RdPrimaryVariable(); });
        t.Override = [&](const THARTFrame &r, int) -> std::optional<TFakeOutcome> {
            QByteArray reply = SimReplyTo(t.Devices[0], BuildHARTFrame(r));
            if (c.Cut)
                reply.chop(3);
            else
                reply[reply.size() - 1] = char(reply.back() ^ 0x5A);
            return TFakeOutcome::Answer(reply);
        };
        t.Decide = [](const QString &, TRetryErrorMode) { return rt_errMode_EndError; };
        t.Net.StartMultiBatchCommandList(sys_stat_BatchReading);
        ASSERT_TRUE(t.WaitMultiEnd());
        // Five resends, one fewer than in a scan: a batch stops as soon as the count reaches 5,
        // while a scan still resends at that count.
        EXPECT_EQ(t.Line.ReSends, 5); // while below 5
        ASSERT_EQ(t.Multi.filter(QStringLiteral("error")).size(), 1);
        // Compares the beginning only, because the reported text goes on after the fault's name.
        // The numbers are the device and the proposed mode.
        EXPECT_TRUE(t.Multi.filter(QStringLiteral("error")).first().startsWith(QLatin1String(c.Reported)));
        // An answer other than Retry or Next ends the batch with error, nothing left in flight.
        EXPECT_EQ(t.Multi.last(), QStringLiteral("end 1"));
        EXPECT_EQ(t.Net.GetSystemStatus(), sys_stat_IDLE);
    }
}

// The devices batch waits for a decision its window gives later (asked once the
// handler has returned): Retry sends the request again, a cancel meanwhile ends the
// batch cancelled.
TEST(HARTNetworkGeneral, ALaterDecisionRetriesOrACancelEndsTheBatch)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "retry");
        TMultiLine t;
        THART_Generic *a = t.Put(0, 0x111111);
        t.Net.GetDevice_(0)->SetSelected(true);
        a->AddBatchItem([a] { return a->RdPrimaryVariable(); });
        t.Override = [&](const THARTFrame &r, int) -> std::optional<TFakeOutcome> {
            QByteArray reply = SimReplyTo(t.Devices[0], BuildHARTFrame(r));
            reply[reply.size() - 1] = char(reply.back() ^ 0x5A);
            return TFakeOutcome::Answer(reply);
        };
        int calls = 0;
        bool quiet = false;
        t.Decide = [&](const QString &, TRetryErrorMode) {
            // The retried request comes back damaged as well and raises the question again; this
            // answer ends the batch instead of repeating the cycle.
            if (++calls > 1)
                return rt_errMode_EndError;
            // Queued, so it runs from the event loop after this handler has returned DecideLater.
            // A direct call would decide before the network knew that it had to wait.
            QMetaObject::invokeMethod(
                &t.Net,
                [&] {
                    // While it waits, the batch must hold nothing open: no exchange, and no
                    // running timer that could end it before the decision comes.
                    quiet = t.Net.DevicesBatchDecisionPending() && !t.Net.ExchangeInFlight()
                            && !t.Net.TimeOutTimerArmed();
                    if (cancel)
                        t.Net.CancelMultiBatchProgress();
                    // In the cancel case the batch has already been ended, so this late Retry must
                    // change nothing; the unchanged 5 resends and the single error below prove it.
                    t.Net.DecideDevicesBatchError(rt_errMode_Retry);
                },
                Qt::QueuedConnection);
            return rt_errMode_DecideLater;
        };
        t.Net.StartMultiBatchCommandList(sys_stat_BatchReading);
        ASSERT_TRUE(t.WaitMultiEnd());
        EXPECT_TRUE(quiet);
        EXPECT_FALSE(t.Net.DevicesBatchDecisionPending());
        if (cancel) {
            EXPECT_EQ(t.Line.ReSends, 5);
            EXPECT_EQ(t.Multi.filter(QStringLiteral("error")).size(), 1);
            EXPECT_EQ(t.Multi.last(), QStringLiteral("endcancel 0"));
        } else {
            EXPECT_EQ(t.Line.ReSends, 6); // the decided retry, then the limit again
            EXPECT_EQ(t.Multi.filter(QStringLiteral("error")).size(), 2);
            EXPECT_EQ(t.Multi.last(), QStringLiteral("end 1"));
        }
        EXPECT_EQ(t.Net.GetSystemStatus(), sys_stat_IDLE);
    }
}

// Runs two batches on one device to see what the first, a cancelled one, leaves behind for the
// second.
TEST(HARTNetworkGeneral, CancelEndAndTheStateRule)
{
    TMultiLine t;
    THART_Generic *a = t.Put(0, 0x111111);
    t.Net.GetDevice_(0)->SetSelected(true);
    a->AddBatchItem([a] { return a->RdPrimaryVariable(); });
    a->AddBatchItem([a] { return a->RdMessage(); });
    t.CancelAnswer = [] { return true; };
    // Cancels from the start event, before any item of the batch has been completed.
    t.Net.SetOnDevicesBatchCMDStart([&](QObject *, uint8_t, int32_t) { t.Net.CancelMultiBatchProgress(); });
    t.Net.StartMultiBatchCommandList(sys_stat_BatchReading);
    ASSERT_TRUE(t.WaitMultiEnd());
    EXPECT_EQ(t.Multi.last(), QStringLiteral("endcancel 0"));
    // The flag is still set after the end, so it can be read to learn how the batch ended. The
    // next start clears it, as the check after the second batch shows.
    EXPECT_TRUE(t.Net.MultiBatchDevicesCmdCancelProgress());
    EXPECT_EQ(t.Net.GetSystemStatus(), sys_stat_IDLE);

    // A state changed meanwhile is not taken back to idle by the end.
    a->AddBatchItem([a] { return a->RdPrimaryVariable(); });
    // The start handler would cancel the second batch as well.
    t.Net.SetOnDevicesBatchCMDStart(nullptr);
    // Replaces the fixture's recorder, so it has to count the end itself; without that the wait
    // for two ends below would fail.
    t.Net.SetOnDevicesBatchCMDEnd([&](QObject *, bool) {
        ++t.Ends;
        t.Net.SetSystemStatus(sys_stat_OneCMD);
    });
    t.Net.StartMultiBatchCommandList(sys_stat_BatchReading);
    ASSERT_TRUE(t.WaitMultiEnd(2));
    EXPECT_FALSE(t.Net.MultiBatchDevicesCmdCancelProgress());
    EXPECT_EQ(t.Net.GetSystemStatus(), sys_stat_OneCMD);
}
