/*
 * Talks to the simulator as a master would, through the pseudo-terminal it opens, and compares the
 * replies with the simulated devices. The fixture adds a HART 5 device, a HART 7 device and a
 * disabled one, starts the simulator and opens a TTestPort on its port name. Ask sends a long
 * frame and hands back the parsed reply, while Unanswered proves silence from the simulator's own
 * counters. Faults, handlers and device changes go straight to the simulator object, beside the
 * line. What a test writes stays in the devices until its end, so the order of its requests
 * matters.
 */
#include "Exceptions.h"
#include "HartSimCommands.h"
#include "HartSimRandomFaults.h"
#include "HartSimTestPort.h"
#include "HartSimulator.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <QThread>
#include <memory>
#include <set>
#include <stdexcept>

using namespace hartsimtest;

namespace {

// The numbers are chosen so that later checks come out even: a PV of 2.5 in the range 0 to 10 is
// 25 percent, or 8 mA. The PV's upper limit of 20 lies above the range, so a value can leave the
// range without leaving the limits.
THartSimDevice Hart5Device()
{
    THartSimDevice d;
    d.PollingAddress = 0;
    d.HARTRevision = 5;
    d.ManufacturerID = 0x97;
    d.DeviceType = 0x10;
    d.DeviceID = 0x123456;
    d.Tag = QStringLiteral("LT-101");
    d.Descriptor = QStringLiteral("TANK ONE");
    d.Message = QStringLiteral("HELLO");
    d.Date = QDate(2024, 5, 17);
    d.FinalAssemblyNumber = 0x010203;
    d.Variables = {THartSimVariable{}, THartSimVariable{}};
    d.Variables[0].Value = 2.5f;
    d.Variables[0].UpperLimit = 20.0f;
    d.Variables[0].MinimumSpan = 0.1f;
    d.Variables[0].SensorSerialNumber = 0xABCDEF;
    d.Variables[1].Code = 1;
    d.Variables[1].Unit = 32;
    d.Variables[1].Value = 21.5f;
    d.Variables[1].LowerLimit = -40.0f;
    d.Variables[1].UpperLimit = 85.0f;
    d.DynamicVariables = {0, 1};
    d.RangeUnit = 45;
    d.UpperRange = 10.0f;
    d.LowerRange = 0.0f;
    return d;
}

// Starts as a copy of the HART 5 device, so variables 0 and 1 keep their values and units. Polling
// address 5 with loop current mode 0 puts it in multidrop, where the current is fixed at 4 mA;
// several tests count on that.
THartSimDevice Hart7Device()
{
    THartSimDevice d = Hart5Device();
    d.PollingAddress = 5;
    d.LoopCurrentMode = 0;
    d.HARTRevision = 7;
    d.ManufacturerID = 0x6097;
    d.DeviceType = 0xE2B4;
    d.DeviceID = 0x00ABCD;
    d.PrivateLabelDistributor = 113;
    d.Tag = QStringLiteral("PT-202");
    d.LongTag = QStringLiteral("Level, tank 2");
    d.ConfigChangeCounter = 7;
    d.Variables.resize(4);
    d.Variables[2].Code = 2;
    d.Variables[3].Code = 3;
    d.DynamicVariables = {0, 1, 2, 3};
    return d;
}

class HartSimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The devices are added before the start, and the port is opened after it, since the
        // terminal's name exists only once the simulator has opened the pair.
        I5 = Sim.AddDevice(Hart5Device());
        I7 = Sim.AddDevice(Hart7Device());
        THartSimDevice off = Hart5Device();
        off.Enabled = false;
        off.PollingAddress = 9;
        // Needs an ID of its own. With that of the first device, both would share one long
        // address.
        off.DeviceID = 0x000009;
        IOff = Sim.AddDevice(off);
        ASSERT_TRUE(Sim.Start()) << Sim.ErrorString().toStdString();
        Port = std::make_unique<TTestPort>(Sim.PortName());
        ASSERT_TRUE(Port->IsOpen());
    }

    THART_Laddress Address(int index) const { return Sim.Device(index).LongAddress(); }

    // Adds up all devices, so a reply from the wrong one is noticed as well.
    int Replies() const
    {
        int sum = 0;
        for (int i = 0; i < Sim.DeviceCount(); ++i)
            sum += Sim.ReplyCount(i);
        return sum;
    }

    // Sends a long-frame request to a device and answers the reply frame.
    THARTFrame Ask(int index, uint16_t command, QByteArray data = {}, bool primary = true)
    {
        THARTFrame request = LongRequest(Address(index), command, std::move(data));
        request.Primary = primary;
        THART_FRAMERROR error = hferr_NOFRAME;
        const THARTFrame reply = ParseReply(Port->Transact(request), &error);
        // A failed check does not end the call, so the caller still gets a frame, perhaps one
        // without data; a failure here explains odd ones that follow.
        EXPECT_EQ(error, hferr_NONE) << "command " << command;
        EXPECT_EQ(reply.Kind, THARTFrameKind::Reply);
        return reply;
    }

    // Sends a request and tells whether it went unanswered. The simulator decides
    // whether to answer as it takes the frame, so waiting for it to have read the
    // frame is enough.
    bool Unanswered(const THARTFrame &request)
    {
        // Both counts are taken before the write. Taken after it, they could already include the
        // frame, and the wait below would run out.
        const int frames = Sim.FrameCount();
        const int replies = Replies();
        Port->Write(BuildHARTFrame(request));
        EXPECT_TRUE(testutil::waitFor([&] { return Sim.FrameCount() > frames; }, 3000));
        // The counter decides; the short read then makes sure that no stray bytes are on the line.
        return Replies() == replies && Port->ReadFor(20).isEmpty();
    }

    THartSimulator Sim;
    // Declared after Sim, so it is destroyed before it, and the test's end of the line closes
    // while the simulator object still exists.
    std::unique_ptr<TTestPort> Port;
    int I5 = -1, I7 = -1, IOff = -1;
};

} // namespace

// --- addressing and identification ---

TEST_F(HartSimTest, DetectionScanFindsEachDeviceAtItsPollingAddressOnly)
{
    std::map<int, THARTFrame> found;
    for (uint8_t address = 0; address < 64; ++address) {
        // Asking the counter first saves the three-second timeout of ReadReply at each address
        // where nobody answers.
        const int replies = Replies();
        const int frames = Sim.FrameCount();
        Port->Write(BuildHARTFrame(ShortRequest(address, 0)));
        ASSERT_TRUE(testutil::waitFor([&] { return Sim.FrameCount() > frames; }, 3000));
        if (Replies() > replies)
            found[address] = ParseReply(Port->ReadReply());
    }
    EXPECT_TRUE(Port->ReadFor(50).isEmpty());
    // Two, not three: the disabled device at address 9 does not count.
    ASSERT_EQ(found.size(), 2u);
    ASSERT_TRUE(found.count(0) && found.count(5));

    const THARTFrame &r5 = found[0];
    EXPECT_FALSE(r5.LongFrame);
    EXPECT_EQ(r5.ShortAddress, 0);
    EXPECT_EQ(r5.Command, 0);
    EXPECT_EQ(r5.ResponseCode, 0);
    // The HART 5 identity has 12 bytes, with maker and type in one byte each at 1 and 2 and the
    // device ID in the last three.
    ASSERT_EQ(r5.Data.size(), 12);
    const uint8_t *d5 = U8(r5.Data);
    EXPECT_EQ(d5[0], 254);
    EXPECT_EQ(d5[1], 0x97);
    EXPECT_EQ(d5[2], 0x10);
    EXPECT_EQ(d5[4], 5);
    EXPECT_EQ(Swap24(d5 + 9), 0x123456u);

    const THARTFrame &r7 = found[5];
    EXPECT_EQ(r7.ShortAddress, 5);
    // The HART 7 identity starts alike and goes on to 22 bytes. Bytes 1 and 2 now hold a 16-bit
    // type, so the maker has moved to byte 17.
    ASSERT_EQ(r7.Data.size(), 22);
    const uint8_t *d7 = U8(r7.Data);
    EXPECT_EQ(Swap(d7 + 1), 0xE2B4);
    EXPECT_EQ(d7[4], 7);
    EXPECT_EQ(Swap24(d7 + 9), 0x00ABCDu);
    EXPECT_EQ(Swap(d7 + 14), 7);     // configuration change counter
    EXPECT_EQ(Swap(d7 + 17), 0x6097); // manufacturer
    EXPECT_EQ(Swap(d7 + 19), 113);    // private label distributor
    EXPECT_EQ(r7.DeviceStatus & hartsim::fdsLoopCurrentFixed, hartsim::fdsLoopCurrentFixed); // multidrop

    // What detection reads next, in long frames to the unique id.
    EXPECT_EQ(UnpackBytesToASCIIStr(Ask(I5, 13).Data.left(6)), QStringLiteral("LT-101  "));
    // Packed text puts four characters into three bytes. The tag's six bytes thus hold eight
    // characters, and the six of the name come back with two blanks.
    EXPECT_EQ(UnpackBytesToASCIIStr(Ask(I7, 13).Data.left(6)), QStringLiteral("PT-202  "));
    EXPECT_EQ(UnpackBytesToASCIIStr(Ask(I5, 12).Data).trimmed(), QStringLiteral("HELLO"));
}

TEST_F(HartSimTest, LongFramesReachOnlyTheExactUniqueId)
{
    const THARTFrame reply = Ask(I7, 0);
    EXPECT_TRUE(reply.LongFrame);
    EXPECT_EQ(reply.Laddress, Address(I7));
    EXPECT_EQ(reply.Data.size(), 22);

    for (int byte = 0; byte < 5; ++byte) {
        THART_Laddress other = Address(I5);
        // Flips the lowest bit of one byte at a time. In the first byte that leaves the two top
        // bits alone, which stand for master and burst and are checked separately below.
        other.Bytes[size_t(byte)] ^= 0x01;
        EXPECT_TRUE(Unanswered(LongRequest(other, 0))) << "address byte " << byte;
    }
    // The master and burst bits of the first address byte are not part of the address.
    THARTFrame secondary = LongRequest(Address(I5), 1);
    secondary.Primary = false;
    const THARTFrame r = ParseReply(Port->Transact(secondary));
    EXPECT_EQ(r.Command, 1);
    EXPECT_FALSE(r.Primary);
}

TEST_F(HartSimTest, ShortFramesCarryOnlyTheIdentityCommands)
{
    // A device does live at address 0, so the silence comes from the command and not from the
    // address.
    EXPECT_TRUE(Unanswered(ShortRequest(0, 1)));
    EXPECT_TRUE(Unanswered(ShortRequest(0, 13)));
    EXPECT_TRUE(Unanswered(ShortRequest(9, 0))); // disabled device
    // Frames that a device does not take are not counted as its requests, though FrameCount does
    // grow with them.
    EXPECT_EQ(Sim.RequestCount(I5), 0);
}

TEST_F(HartSimTest, TagAndLongTagAddressing)
{
    // The tag is in the data, and the size of the identity tells who answered: 12 bytes for the
    // HART 5 device, 22 for the HART 7 one.
    QByteArray tag = PackASCIIStrToBytes(QStringLiteral("LT-101  "));
    THARTFrame r = ParseReply(Port->Transact(ShortRequest(0, 11, tag)));
    EXPECT_EQ(r.Command, 11);
    EXPECT_EQ(r.Data.size(), 12);
    // Broadcast long address.
    r = ParseReply(Port->Transact(LongRequest(THART_Laddress{}, 11, PackASCIIStrToBytes(QStringLiteral("PT-202  ")))));
    EXPECT_EQ(r.Data.size(), 22);
    EXPECT_TRUE(Unanswered(ShortRequest(0, 11, PackASCIIStrToBytes(QStringLiteral("OTHER   ")))));

    // A long tag is plain text of 32 bytes, not packed, and is filled up with zero bytes.
    QByteArray longTag = QByteArray("Level, tank 2").leftJustified(32, '\0');
    r = ParseReply(Port->Transact(LongRequest(THART_Laddress{}, 21, longTag)));
    EXPECT_EQ(r.Command, 21);
    EXPECT_EQ(Swap24(U8(r.Data) + 9), 0x00ABCDu);
    EXPECT_TRUE(Unanswered(LongRequest(THART_Laddress{}, 21, QByteArray("Nobody").leftJustified(32, '\0'))));
    // A HART 5 device has no long tag: the empty one does not address it.
    EXPECT_TRUE(Unanswered(ShortRequest(0, 21, QByteArray(32, '\0'))));
}

// --- the command table ---

struct TCommandCase
{
    // Hart7 picks the device to ask. DataSize counts the data alone, without response code and
    // device status.
    bool Hart7;
    uint16_t Command;
    QByteArray Data;
    uint8_t ResponseCode;
    int DataSize;
};

TEST_F(HartSimTest, CommandRepliesHaveTheirCodesAndLengths)
{
    const QByteArray f25 = FloatBytes(25.0f);
    // Sizes written as sums follow the reply's layout. Command 3 gives four bytes of current and
    // five for each dynamic variable, so 14 or 24. Command 9 gives one status byte, eight for each
    // slot and four of time, so 21 for two slots. Command 33 gives six for each slot, 24 for four.
    const TCommandCase cases[] = {
        {false, 1, {}, 0, 5},
        {false, 2, {}, 0, 8},
        {false, 3, {}, 0, 4 + 2 * 5},
        {true, 3, {}, 0, 4 + 4 * 5},
        {false, 6, QByteArray("\x10", 1), hartsim::rcInvalidSelection, 0},
        {true, 6, QByteArray("\x40", 1), hartsim::rcInvalidSelection, 0},
        {true, 6, QByteArray("\x05\x02", 2), 12, 0},
        {false, 6, {}, hartsim::rcTooFewData, 0},
        {false, 7, {}, hartsim::rcNotImplemented, 0},
        {true, 7, {}, 0, 2},
        {false, 8, {}, hartsim::rcNotImplemented, 0},
        {true, 8, {}, 0, 4},
        {true, 9, QByteArray("\x00\x01", 2), 0, 1 + 2 * 8 + 4},
        {true, 9, QByteArray("\xC8", 1), hartsim::rcInvalidSelection, 0},
        {true, 9, {}, hartsim::rcTooFewData, 0},
        {false, 12, {}, 0, 24},
        {false, 13, {}, 0, 21},
        {false, 14, {}, 0, 16},
        {false, 15, {}, 0, 17},
        {true, 15, {}, 0, 18},
        {false, 16, {}, 0, 3},
        {false, 17, QByteArray(2, ' '), hartsim::rcTooFewData, 0},
        {false, 18, QByteArray(18, '\0') + QByteArray("\x1F\x02\x7C", 3), 9, 0}, // 31 February
        {false, 20, {}, hartsim::rcNotImplemented, 0},
        {true, 20, {}, 0, 32},
        {false, 22, QByteArray(32, 'x'), hartsim::rcNotImplemented, 0},
        {false, 33, QByteArray("\x00\x01\xF4\xF5", 4), 0, 24},
        {false, 33, QByteArray("\x63", 1), hartsim::rcInvalidSelection, 0},
        {false, 33, {}, hartsim::rcTooFewData, 0},
        {false, 34, FloatBytes(-1.0f), hartsim::rcTooSmall, 0},
        {false, 34, FloatBytes(100.0f), hartsim::rcTooLarge, 0},
        {false, 35, QByteArray("\x2D", 1) + FloatBytes(30.0f) + FloatBytes(0.0f), 11, 0},
        {false, 35, QByteArray("\x2D", 1) + FloatBytes(5.0f) + FloatBytes(5.0f), 29, 0},
        {false, 35, QByteArray("\x00", 1) + FloatBytes(5.0f) + FloatBytes(1.0f), 18, 0},
        {false, 38, {}, 0, 0},
        {true, 38, {}, 0, 2},
        {true, 38, QByteArray("\x00\x01", 2), 9, 0},
        {false, 39, QByteArray("\x02", 1), hartsim::rcInvalidSelection, 0},
        {false, 39, QByteArray("\x00", 1), 0, 1},
        {false, 40, f25, hartsim::rcTooLarge, 0},
        {false, 40, FloatBytes(1.0f), hartsim::rcTooSmall, 0},
        {true, 40, FloatBytes(12.0f), 11, 0}, // multidrop
        {false, 41, {}, 0, 0},
        {false, 47, QByteArray("\xFA", 1), hartsim::rcInvalidSelection, 0},
        {false, 52, QByteArray("\x09", 1), hartsim::rcInvalidSelection, 0},
        {false, 44, QByteArray("\x00", 1), 12, 0},
        {false, 45, FloatBytes(4.0f), 9, 0}, // not in fixed current mode
        {false, 48, {}, 0, 9},
        {true, 48, {}, 0, 14},
        {false, 50, {}, 0, 2},
        {true, 50, {}, 0, 4},
        {false, 51, QByteArray("\x07", 1), hartsim::rcInvalidSelection, 0},
        {false, 53, QByteArray("\x09\x2D", 2), hartsim::rcInvalidSelection, 0},
        {false, 53, QByteArray("\x00\xFA", 2), 12, 0},
        {false, 54, QByteArray("\x00", 1), 0, 21},
        {true, 54, QByteArray("\xF6", 1), 0, 28},
        {false, 54, QByteArray("\x4D", 1), hartsim::rcInvalidSelection, 0},
        {false, 59, QByteArray("\x03", 1), hartsim::rcTooSmall, 0},
        {false, 59, QByteArray("\x15", 1), hartsim::rcTooLarge, 0},
        {false, 128, {}, hartsim::rcNotImplemented, 0},
    };
    for (const TCommandCase &c : cases) {
        // All rows share the same two devices, so a row that is carried out must not change what a
        // later row expects.
        const THARTFrame r = Ask(c.Hart7 ? I7 : I5, c.Command, c.Data);
        EXPECT_EQ(r.Command, c.Command);
        EXPECT_EQ(r.ResponseCode, c.ResponseCode) << "HART " << (c.Hart7 ? 7 : 5) << " command " << c.Command;
        EXPECT_EQ(r.Data.size(), c.DataSize) << "HART " << (c.Hart7 ? 7 : 5) << " command " << c.Command;
    }
    // None of the refused requests changed anything.
    EXPECT_EQ(Sim.Device(I5).PollingAddress, 0);
    // Each accepted write would have raised this counter from its starting value of 7.
    EXPECT_EQ(Sim.Device(I7).ConfigChangeCounter, 7);
}

TEST_F(HartSimTest, ReadRepliesCarryTheDeviceValues)
{
    THARTFrame r = Ask(I5, 1);
    EXPECT_EQ(U8(r.Data)[0], 45);
    EXPECT_FLOAT_EQ(SwapFloat(U8(r.Data) + 1), 2.5f);

    r = Ask(I5, 2); // PV 2.5 in the range 0..10
    // 4 mA plus 25 percent of the 16 mA span is 8 mA; the percentage itself follows at byte 4.
    EXPECT_FLOAT_EQ(SwapFloat(U8(r.Data)), 8.0f);
    EXPECT_FLOAT_EQ(SwapFloat(U8(r.Data) + 4), 25.0f);

    r = Ask(I5, 3);
    EXPECT_FLOAT_EQ(SwapFloat(U8(r.Data)), 8.0f);
    // The second variable starts at byte 9, after four bytes of current and five of unit and value
    // for the PV.
    EXPECT_EQ(U8(r.Data)[9], 32);
    EXPECT_FLOAT_EQ(SwapFloat(U8(r.Data) + 10), 21.5f);

    r = Ask(I5, 13);
    EXPECT_EQ(UnpackBytesToASCIIStr(r.Data.mid(6, 12)), QStringLiteral("TANK ONE        "));
    // The year is sent as its distance from 1900: 2024 is 124, or 7C.
    EXPECT_EQ(r.Data.mid(18), QByteArray("\x11\x05\x7C", 3)); // 17.5.2024

    r = Ask(I5, 14);
    EXPECT_EQ(Swap24(U8(r.Data)), 0xABCDEFu);
    // The upper limit follows three bytes of serial number and one of unit.
    EXPECT_FLOAT_EQ(SwapFloat(U8(r.Data) + 4), 20.0f);
    EXPECT_EQ(Swap24(U8(Ask(I5, 16).Data)), 0x010203u);
    EXPECT_EQ(Ask(I7, 20).Data, QByteArray("Level, tank 2").leftJustified(32, '\0'));

    r = Ask(I7, 9, QByteArray("\xF5\x01", 2)); // loop current and variable 1
    // Each slot takes eight bytes after the first status byte: code, class, unit, four of value
    // and a status. Slot one thus starts at byte 1 and slot two at byte 9, with its value at 12
    // and its status at 16.
    EXPECT_EQ(U8(r.Data)[1], 245);
    EXPECT_EQ(U8(r.Data)[3], hartsim::unitMilliAmpere);
    EXPECT_FLOAT_EQ(SwapFloat(U8(r.Data) + 4), 4.0f); // multidrop
    EXPECT_EQ(U8(r.Data)[9], 1);
    EXPECT_FLOAT_EQ(SwapFloat(U8(r.Data) + 12), 21.5f);
    EXPECT_EQ(U8(r.Data)[16], 0xC0);
}

TEST_F(HartSimTest, WritesAreReadBack)
{
    const QByteArray message = PackASCIIStrToBytes(QStringLiteral("NEW MESSAGE").leftJustified(32));
    // A write answers with the data it took, so the reply and the read that follows must both
    // equal the request. The device object holds the text without the padding.
    EXPECT_EQ(Ask(I5, 17, message).Data, message);
    EXPECT_EQ(Ask(I5, 12).Data, message);
    EXPECT_EQ(Sim.Device(I5).Message, QStringLiteral("NEW MESSAGE"));

    // The 21 bytes are those that command 13 gives: six for the tag, twelve for the descriptor and
    // three for the date, here 1 December and 125 for 2025.
    const QByteArray tagDescDate = PackASCIIStrToBytes(QStringLiteral("FT-7    ")) +
                                   PackASCIIStrToBytes(QStringLiteral("FLOW").leftJustified(16)) +
                                   QByteArray("\x01\x0C\x7D", 3);
    Ask(I5, 18, tagDescDate);
    EXPECT_EQ(Ask(I5, 13).Data, tagDescDate);
    EXPECT_EQ(Sim.Device(I5).Date, QDate(2025, 12, 1));

    const QByteArray longTag = QByteArray("Another long tag").leftJustified(32, '\0');
    Ask(I7, 22, longTag);
    EXPECT_EQ(Ask(I7, 20).Data, longTag);

    Ask(I5, 19, QByteArray("\x0A\x0B\x0C", 3));
    EXPECT_EQ(Ask(I5, 16).Data, QByteArray("\x0A\x0B\x0C", 3));

    Ask(I5, 44, QByteArray("\x2F", 1));
    EXPECT_EQ(U8(Ask(I5, 1).Data)[0], 0x2F);

    // The upper range value comes before the lower one, in the request as in the reply to 15.
    Ask(I5, 35, QByteArray("\x2F", 1) + FloatBytes(8.0f) + FloatBytes(2.0f));
    THARTFrame r = Ask(I5, 15);
    EXPECT_EQ(U8(r.Data)[2], 0x2F);
    EXPECT_FLOAT_EQ(SwapFloat(U8(r.Data) + 3), 8.0f);
    EXPECT_FLOAT_EQ(SwapFloat(U8(r.Data) + 7), 2.0f);

    Ask(I5, 47, QByteArray("\x01", 1));
    EXPECT_EQ(U8(Ask(I5, 15).Data)[1], 1);

    Ask(I5, 34, FloatBytes(2.0f));
    EXPECT_FLOAT_EQ(SwapFloat(U8(Ask(I5, 15).Data) + 11), 2.0f);

    // Makes variable 1 the PV, so command 1 now gives 21.5 and no longer 2.5.
    Ask(I5, 51, QByteArray("\x01\x00", 2));
    EXPECT_EQ(Ask(I5, 50).Data, QByteArray("\x01\x00", 2));
    EXPECT_FLOAT_EQ(SwapFloat(U8(Ask(I5, 1).Data) + 1), 21.5f);

    Ask(I5, 53, QByteArray("\x01\x21", 2));
    EXPECT_EQ(U8(Ask(I5, 54, QByteArray("\x01", 1)).Data)[4], 0x21);

    // The PV goes back to variable 0 first, as 49 and 14 both work on the sensor behind the PV.
    Ask(I5, 51, QByteArray("\x00", 1));
    Ask(I5, 49, QByteArray("\x11\x22\x33", 3));
    EXPECT_EQ(Swap24(U8(Ask(I5, 14).Data)), 0x112233u);

    // Response preambles.
    Ask(I5, 59, QByteArray("\x0C", 1));
    // 12 lies within the accepted 5 to 20; the command table above checks 3 and 21 as refused.
    EXPECT_EQ(Ask(I5, 1).Preambles, 12);

    // A new polling address: the device answers there and no longer at the old one.
    const THARTFrame moved = Ask(I7, 6, QByteArray("\x07\x00", 2));
    EXPECT_EQ(moved.Data, QByteArray("\x07\x00", 2));
    EXPECT_TRUE(Unanswered(ShortRequest(5, 0)));
    // The 22 bytes show that it is the HART 7 device that answers at the new address.
    EXPECT_EQ(ParseReply(Port->Transact(ShortRequest(7, 0))).Data.size(), 22);
    EXPECT_EQ(Ask(I7, 7).Data, QByteArray("\x07\x00", 2));
}

TEST_F(HartSimTest, StatusBitsFollowTheDeviceState)
{
    EXPECT_EQ(Ask(I5, 1).DeviceStatus, 0);

    // A configuration change shows to both masters until each resets it.
    Ask(I5, 44, QByteArray("\x2F", 1));
    EXPECT_EQ(Ask(I5, 1, {}, true).DeviceStatus, hartsim::fdsConfigChanged);
    // Sent as the primary master, so only that master's flag is reset; the secondary still sees
    // the change two lines below.
    EXPECT_EQ(Ask(I5, 38, {}, true).ResponseCode, 0);
    EXPECT_EQ(Ask(I5, 1, {}, true).DeviceStatus, 0);
    EXPECT_EQ(Ask(I5, 1, {}, false).DeviceStatus, hartsim::fdsConfigChanged);

    // HART 7 counts changes and resets only with the right counter.
    Ask(I7, 17, PackASCIIStrToBytes(QString(32, QLatin1Char(' '))));
    // The write raised the counter from 7 to 8. That makes 7 a stale value, refused with code 9,
    // while 8 resets the flag.
    EXPECT_EQ(Sim.Device(I7).ConfigChangeCounter, 8);
    EXPECT_EQ(Ask(I7, 38, QByteArray("\x00\x07", 2)).ResponseCode, 9);
    const THARTFrame reset = Ask(I7, 38, QByteArray("\x00\x08", 2));
    EXPECT_EQ(reset.ResponseCode, 0);
    EXPECT_EQ(reset.Data, QByteArray("\x00\x08", 2));

    // Fixed current mode.
    EXPECT_EQ(Ask(I5, 40, FloatBytes(12.0f)).ResponseCode, 0);
    THARTFrame r = Ask(I5, 2);
    // The fixed 12 mA replace the 8 mA that the PV would give.
    EXPECT_FLOAT_EQ(SwapFloat(U8(r.Data)), 12.0f);
    EXPECT_TRUE(r.DeviceStatus & hartsim::fdsLoopCurrentFixed);
    // Accepted only because the fixed current is on; without it the same command gets code 9, as
    // the command table shows.
    EXPECT_EQ(Ask(I5, 45, FloatBytes(12.1f)).ResponseCode, 0);
    // A current of 0 ends the fixed mode.
    Ask(I5, 40, FloatBytes(0.0f));
    EXPECT_FALSE(Ask(I5, 2).DeviceStatus & hartsim::fdsLoopCurrentFixed);

    // Limits, more status, malfunction.
    Sim.ModifyDevice(I5, [](THartSimDevice &d) {
        // 25 is above the upper limit of 20 and above the upper range of 10, so one value brings
        // both the limit bit and the saturated current.
        d.PV().Value = 25.0f;
        d.AdditionalStatus = QByteArray("\x00\x01", 2);
        d.Malfunction = true;
    });
    const uint8_t status = Ask(I5, 1, {}, false).DeviceStatus;
    // This master never sent command 38, so its change flag may still be set; it is masked out to
    // compare the other bits exactly.
    EXPECT_EQ(status & ~hartsim::fdsConfigChanged,
              hartsim::fdsMalfunction | hartsim::fdsMoreStatus | hartsim::fdsLoopCurrentSaturated |
                  hartsim::fdsPVOutOfLimits);
    EXPECT_EQ(Ask(I5, 48).Data, QByteArray("\x00\x01", 2));

    // A reset is answered first, then reported as a cold start, once to each master.
    EXPECT_EQ(Ask(I5, 42).DeviceStatus & hartsim::fdsColdStart, 0);
    // Seen once by the primary and then gone, while the secondary, asking later, still gets its
    // own report.
    EXPECT_TRUE(Ask(I5, 1).DeviceStatus & hartsim::fdsColdStart);
    EXPECT_FALSE(Ask(I5, 1).DeviceStatus & hartsim::fdsColdStart);
    EXPECT_TRUE(Ask(I5, 1, {}, false).DeviceStatus & hartsim::fdsColdStart);
}

TEST_F(HartSimTest, WriteProtectionRefusesWrites)
{
    Sim.ModifyDevice(I5, [](THartSimDevice &d) { d.WriteProtected = true; });
    // The 24 bytes are the right length for a message, so the refusal can only come from the
    // protection.
    EXPECT_EQ(Ask(I5, 17, QByteArray(24, '\0')).ResponseCode, hartsim::rcWriteProtected);
    EXPECT_EQ(Sim.Device(I5).Message, QStringLiteral("HELLO"));
    // Byte 15 of this reply is the write protection code.
    EXPECT_EQ(U8(Ask(I5, 15).Data)[15], 1);
    EXPECT_EQ(Ask(I5, 1).ResponseCode, 0);
}

TEST_F(HartSimTest, ExpandedCommandsAnswerExpanded)
{
    // Command 1000 does not fit the one-byte command field, so the number goes in the expanded
    // form. The reply must keep that form even when the command is refused.
    THARTFrame request = LongRequest(Address(I7), 1000);
    request.Expanded = true;
    const THARTFrame r = ParseReply(Port->Transact(request));
    EXPECT_TRUE(r.Expanded);
    EXPECT_EQ(r.Command, 1000);
    EXPECT_EQ(r.ResponseCode, hartsim::rcNotImplemented);
}

TEST_F(HartSimTest, DamagedRequestGetsCommunicationError)
{
    QByteArray bytes = BuildHARTFrame(LongRequest(Address(I5), 1));
    // Only the checksum, the last byte, is damaged, so the device can still recognise its address
    // and command.
    bytes[bytes.size() - 1] = char(bytes.back() ^ 0x10);
    Port->Write(bytes);
    const THARTFrame r = ParseReply(Port->ReadReply());
    EXPECT_EQ(r.Command, 1);
    // In HART the top bit, 80, marks a communication error in place of a response code, and 08 is
    // the parity check over the whole frame.
    EXPECT_EQ(DecodeResponseCodes(r.ResponseCode, r.DeviceStatus).Com_Error, 0x88);
    EXPECT_TRUE(r.Data.isEmpty());
    // A damaged request to nobody stays unanswered.
    bytes = BuildHARTFrame(ShortRequest(33, 0));
    bytes[bytes.size() - 1] = char(bytes.back() ^ 0x10);
    // Checked with the reply counter and a plain wait, not with Unanswered, which builds its own
    // intact frame.
    const int replies = Replies();
    Port->Write(bytes);
    EXPECT_TRUE(Port->ReadFor(100).isEmpty());
    EXPECT_EQ(Replies(), replies);
}

TEST_F(HartSimTest, RequestsInPiecesAndAfterNoiseAreTaken)
{
    const QByteArray request = BuildHARTFrame(LongRequest(Address(I5), 1));
    Port->Write(request.left(7));
    // Has to stay below RequestGapMs, or the first piece would be dropped as unfinished.
    QThread::msleep(20);
    Port->Write(request.mid(7));
    EXPECT_EQ(ParseReply(Port->ReadReply()).Command, 1);

    // The noise contains a single FF, the value of a preamble byte, so the simulator must find the
    // real start of the frame after a false one.
    Port->Write(QByteArray("\x12\x34\xFF\x00\x56", 5) + request);
    EXPECT_EQ(ParseReply(Port->ReadReply()).Command, 1);

    // An unfinished request is forgotten after a pause; the next one is answered.
    Port->Write(request.left(9));
    // Three times the gap leaves room for a slow machine.
    QThread::msleep(THartSimulator::RequestGapMs * 3);
    // Asks for command 2, so a reply to the forgotten piece of command 1 could not pass for the
    // right one.
    const THARTFrame r = ParseReply(Port->Transact(LongRequest(Address(I5), 2)));
    EXPECT_EQ(r.Command, 2);
}

// --- faults ---

TEST_F(HartSimTest, FaultSilentKeepsTheDeviceQuiet)
{
    THartSimFault f;
    f.Silent = true;
    Sim.SetFault(I5, 1, f);
    EXPECT_TRUE(Unanswered(LongRequest(Address(I5), 1)));
    // A silent device still counts the request, which tells silence by a fault from a frame that
    // never arrived.
    EXPECT_EQ(Sim.RequestCount(I5, 1), 1);
    EXPECT_EQ(Ask(I5, 2).ResponseCode, 0); // other commands unaffected
    Sim.ClearFault(I5, 1);
    EXPECT_EQ(Ask(I5, 1).ResponseCode, 0);
}

TEST_F(HartSimTest, FaultDelayAnswersLate)
{
    THartSimFault f;
    f.DelayMs = 300;
    Sim.SetFault(I5, 1, f);
    QElapsedTimer t;
    t.start();
    const THARTFrame r = Ask(I5, 1);
    EXPECT_EQ(r.ResponseCode, 0);
    // Only the lower bound is checked, as a busy machine may add any delay of its own.
    EXPECT_GE(t.elapsed(), 300);
}

TEST_F(HartSimTest, FaultCorruptChecksumAndTruncate)
{
    THartSimFault corrupt;
    corrupt.CorruptChecksum = true;
    Sim.SetFault(I5, 1, corrupt);
    THART_FRAMERROR error = hferr_NONE;
    const QByteArray bad = Port->Transact(LongRequest(Address(I5), 1));
    ParseReply(bad, &error);
    EXPECT_EQ(error, hferr_CRC);
    // Five preambles, eight bytes from delimiter to byte count, seven of codes and data (2 + 5)
    // and the checksum make 21. The fault changes the checksum and not the length.
    EXPECT_EQ(bad.size(), 5 + 8 + 7 + 1);

    THartSimFault cut;
    cut.TruncateBytes = 4;
    Sim.SetFault(I5, 1, cut);
    // A cut frame never becomes whole, so ReadReply waits until its time is up; one second instead
    // of three keeps the test short.
    const QByteArray shortReply = Port->Transact(LongRequest(Address(I5), 1), 1000);
    EXPECT_EQ(shortReply.size(), 5 + 8 + 7 + 1 - 4);
    ParseReply(shortReply, &error);
    // The byte count still promises what is missing, so the parser reports a wrong length and not
    // a bad checksum.
    EXPECT_EQ(error, hferr_LEN);
}

TEST_F(HartSimTest, FaultGarbageComesBeforeThePreambles)
{
    THartSimFault f;
    f.Garbage = QByteArray("\x00\x13\x37", 3);
    Sim.SetFault(I5, hartsim::AnyCommand, f);
    const QByteArray bytes = Port->Transact(LongRequest(Address(I5), 1));
    // The five preambles follow the garbage in full, which is why the frame can still be parsed
    // below.
    EXPECT_TRUE(bytes.startsWith(f.Garbage + QByteArray(5, char(0xFF))));
    THART_FRAMERROR error = hferr_NOFRAME;
    EXPECT_EQ(ParseReply(bytes, &error).Command, 1);
    EXPECT_EQ(error, hferr_NONE);
}

TEST_F(HartSimTest, FaultResponseCodeIsAnsweredWithoutCarryingOutTheCommand)
{
    for (const uint8_t code : {hartsim::rcBusy, hartsim::rcAccessRestricted, hartsim::rcInvalidSelection}) {
        THartSimFault f;
        f.ResponseCode = code;
        Sim.SetFault(I5, 17, f);
        const THARTFrame r = Ask(I5, 17, PackASCIIStrToBytes(QStringLiteral("CHANGED").leftJustified(32)));
        EXPECT_EQ(r.ResponseCode, code);
        EXPECT_TRUE(r.Data.isEmpty());
        // The request itself was valid, so an unchanged message shows that the fault came in
        // before the command was carried out.
        EXPECT_EQ(Sim.Device(I5).Message, QStringLiteral("HELLO"));
    }
    // A warning keeps the data.
    THartSimFault warning;
    // Code 8 is a warning in HART, not an error, so the command runs and its five bytes of data
    // stay in the reply.
    warning.ResponseCode = 8;
    Sim.SetFault(I5, 1, warning);
    const THARTFrame r = Ask(I5, 1);
    EXPECT_EQ(r.ResponseCode, 8);
    EXPECT_EQ(r.Data.size(), 5);
}

TEST_F(HartSimTest, FaultDropFirstAndTimesCount)
{
    THartSimFault drop;
    drop.DropFirst = 2;
    Sim.SetFault(I5, 0, drop);
    EXPECT_TRUE(Unanswered(ShortRequest(0, 0)));
    EXPECT_TRUE(Unanswered(ShortRequest(0, 0)));
    EXPECT_EQ(ParseReply(Port->Transact(ShortRequest(0, 0))).Data.size(), 12);
    // The dropped requests count as requests, three in all, but only the third one as a reply.
    EXPECT_EQ(Sim.RequestCount(I5, 0), 3);
    EXPECT_EQ(Sim.ReplyCount(I5), 1);

    THartSimFault busyTwice;
    busyTwice.ResponseCode = hartsim::rcBusy;
    // Times limits how often the fault strikes; the third request is answered as usual without a
    // ClearFault.
    busyTwice.Times = 2;
    Sim.SetFault(I5, 1, busyTwice);
    EXPECT_EQ(Ask(I5, 1).ResponseCode, hartsim::rcBusy);
    EXPECT_EQ(Ask(I5, 1).ResponseCode, hartsim::rcBusy);
    EXPECT_EQ(Ask(I5, 1).ResponseCode, 0);
}

TEST_F(HartSimTest, FaultForTheCommandWinsOverFaultForAny)
{
    THartSimFault busy;
    busy.ResponseCode = hartsim::rcBusy;
    THartSimFault restricted;
    restricted.ResponseCode = hartsim::rcAccessRestricted;
    // The general fault is set first and the one for command 2 after it; each must hold for its
    // own requests, as the two checks below show.
    Sim.SetFault(I7, hartsim::AnyCommand, busy);
    Sim.SetFault(I7, 2, restricted);
    EXPECT_EQ(Ask(I7, 1).ResponseCode, hartsim::rcBusy);
    EXPECT_EQ(Ask(I7, 2).ResponseCode, hartsim::rcAccessRestricted);
    EXPECT_EQ(Ask(I5, 1).ResponseCode, 0); // another device
    Sim.ClearFaults();
    EXPECT_EQ(Ask(I7, 1).ResponseCode, 0);
}

// --- pacing ---

TEST_F(HartSimTest, PacedOutputKeepsTo1200Baud)
{
    // Command 9 with eight slotCodes: 85 bytes on the line.
    const QByteArray slotCodes("\x00\x01\x02\x03\xF4\xF5\xF6\xF7", 8);
    Sim.SetPaced(true);
    QElapsedTimer t;
    t.start();
    Port->Write(BuildHARTFrame(LongRequest(Address(I7), 9, slotCodes)));
    const QByteArray bytes = Port->ReadReply(5000);
    const double elapsedMs = t.nsecsElapsed() / 1.0e6;
    // The expected time is worked out from the bytes received, so a reply cut short would lower
    // the bar; this stops the test before that.
    ASSERT_GE(bytes.size(), 60);
    EXPECT_EQ(ParseReply(bytes).Data.size(), 1 + 8 * 8 + 4);

    // With eleven bits for a character, as HART sends them, one byte takes about 9.17 ms at 1200
    // baud, and the 85 bytes about 779 ms. The bounds are then about 740 and 1669 ms, the upper
    // one wide because the request and the machine add time.
    const double charMs = 1000.0 * THartSimulator::BitsPerCharacter / THartSimulator::BaudRate;
    const double expectedMs = bytes.size() * charMs;
    EXPECT_GE(elapsedMs, 0.95 * expectedMs);
    EXPECT_LE(elapsedMs, 1.5 * expectedMs + 500.0);
    // The bytes are spread over the time, not sent in a burst after a wait.
    EXPECT_GE(Port->LastByteMs - Port->FirstByteMs, 0.95 * (bytes.size() - 1) * charMs);

    // At full speed the same reply takes a fraction of that.
    Sim.SetPaced(false);
    t.restart();
    Port->Transact(LongRequest(Address(I7), 9, slotCodes));
    // Measured against the paced time and not a fixed limit, so that it fits the length of the
    // reply.
    EXPECT_LT(t.nsecsElapsed() / 1.0e6, 0.5 * expectedMs);
}

// --- extension and life cycle ---

TEST_F(HartSimTest, DeviceHandlersExtendAndOverrideTheTable)
{
    // Returns the request's data with 01 added and changes the device, to show that a handler gets
    // both the frame and the live device.
    Sim.RegisterCommand(I5, 130, [](THartSimDevice &d, const THARTFrame &request) {
        d.Message = QStringLiteral("REMOTE");
        return THartSimReply::Ok(request.Data + QByteArray("\x01", 1));
    });
    // Command 1 is in the standard table, so this handler has to win over it.
    Sim.RegisterCommand(I5, 1, [](THartSimDevice &, const THARTFrame &) { return THartSimReply::Error(6); });
    Sim.RegisterCommand(I5, 131, [](THartSimDevice &, const THARTFrame &) -> THartSimReply {
        throw std::runtime_error("broken handler");
    });
    EXPECT_EQ(Ask(I5, 130, QByteArray("\xAA", 1)).Data, QByteArray("\xAA\x01", 2));
    EXPECT_EQ(Sim.Device(I5).Message, QStringLiteral("REMOTE"));
    EXPECT_EQ(Ask(I5, 1).ResponseCode, 6);
    // The exception costs that one request its reply; the command 2 that follows proves that the
    // simulator keeps running.
    EXPECT_TRUE(Unanswered(LongRequest(Address(I5), 131)));
    EXPECT_EQ(Ask(I5, 2).ResponseCode, 0);
    EXPECT_EQ(Ask(I7, 130).ResponseCode, hartsim::rcNotImplemented); // only that device
    // Three devices have the indices 0 to 2, so both 7 and -1 are out of range.
    EXPECT_THROW(Sim.RegisterCommand(7, 130, {}), EListError);
    EXPECT_THROW(Sim.Device(-1), EListError);
}

TEST_F(HartSimTest, StopEndsAPendingLateAnswerAndStartOpensAFreshPair)
{
    THartSimFault f;
    f.DelayMs = 60000;
    Sim.SetFault(I5, 1, f);
    Port->Write(BuildHARTFrame(LongRequest(Address(I5), 1)));
    // The reply is counted before its delay is over, since the wait allows 3 seconds and the delay
    // is 60. The count of 1 therefore tells that the answer is pending when Stop is called.
    ASSERT_TRUE(testutil::waitFor([&] { return Sim.ReplyCount(I5) == 1; }, 3000));
    QElapsedTimer t;
    t.start();
    Sim.Stop();
    // Well under the 60 seconds of the delay, so Stop cannot have waited for it.
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_FALSE(Sim.Running());
    EXPECT_TRUE(Sim.PortName().isEmpty());

    // The old port belongs to the terminal that Stop gave up; a new one is opened on the name that
    // the next start brings.
    Port.reset();
    // The fault outlives Stop, and the final Ask would run into the 60-second delay.
    Sim.ClearFaults();
    ASSERT_TRUE(Sim.Start());
    Port = std::make_unique<TTestPort>(Sim.PortName());
    EXPECT_EQ(Ask(I5, 1).ResponseCode, 0);
}

TEST(HartSimCommands, TableIsOrderedAndCoversTheEngineCommands)
{
    const auto &table = HartSimStdCommands();
    for (size_t i = 1; i < table.size(); ++i) {
        // Strictly rising, so a command listed twice fails here as well.
        EXPECT_LT(table[i - 1].Command, table[i].Command);
    }
    // Together with the loops this asks for 0 to 3, 6 to 9, 11 to 22, 33 to 54 and 59; 4, 5 and 10
    // are not asked for.
    std::vector<uint16_t> needed = {0, 1, 2, 3, 6, 7, 8, 9, 11, 12, 13};
    for (uint16_t c = 14; c <= 22; ++c)
        needed.push_back(c);
    for (uint16_t c = 33; c <= 54; ++c)
        needed.push_back(c);
    needed.push_back(59);
    for (uint16_t c : needed) {
        EXPECT_NE(FindHartSimStdCommand(c), nullptr) << "command " << c;
    }
}

TEST_F(HartSimTest, AFaultScriptSpoilsOneRequestByItsNumberOnTheLine)
{
    QList<int> serials;
    // The script is asked for each request, and no value means a normal reply. It captures serials
    // by reference, so it may not be called after the test's locals are gone.
    Sim.SetFaultScript([&](int index, const THARTFrame &request, int serial) -> std::optional<THartSimFault> {
        serials << serial;
        THartSimFault f;
        f.ResponseCode = hartsim::rcBusy;
        if (index == I5 && request.Command == 1 && serial == 2)
            return f;
        return std::nullopt;
    });
    EXPECT_EQ(Ask(I5, 1).ResponseCode, 0);
    EXPECT_EQ(Ask(I5, 1).ResponseCode, hartsim::rcBusy);
    EXPECT_EQ(Ask(I5, 1).ResponseCode, 0);
    // The numbers start at 1 and count on through requests that were not spoiled.
    EXPECT_EQ(serials, (QList<int>{1, 2, 3}));
    EXPECT_EQ(Sim.InjectedFaults(), 1);
}

TEST(HartSimRandomFaults, TheSameSeedGivesTheSameFaultsAndEveryKindComes)
{
    // Makes a fresh generator from the seed and returns its 400 draws as text, one entry each, so
    // that two runs can be compared as lists.
    const auto draw = [](uint32_t seed) {
        THartSimRandomFaults dice({seed, 50, {}, 70, 64});
        QStringList out;
        std::set<THartSimFaultKind> kinds;
        for (int i = 0; i < 400; ++i) {
            THartSimFaultKind kind{};
            // The kind is recorded only when a fault came, as it would otherwise still hold its
            // initial value.
            const std::optional<THartSimFault> f = dice.Next(&kind);
            if (f)
                kinds.insert(kind);
            // Puts the seven fault settings into one string, so that a difference in a single one
            // makes the lists unequal; a dash stands for no fault.
            out << (f ? QStringLiteral("%1/%2/%3/%4/%5/%6/%7")
                            .arg(f->Silent)
                            .arg(f->DropFirst)
                            .arg(f->DelayMs)
                            .arg(f->CorruptChecksum)
                            .arg(f->TruncateBytes)
                            .arg(QString::fromLatin1(f->Garbage.toHex()))
                            .arg(f->ResponseCode)
                      : QStringLiteral("-"));
        }
        // Checked on every call of draw, so both seeds have to bring each kind within 400 draws.
        EXPECT_EQ(int(kinds.size()), HartSimFaultKindCount);
        return out;
    };
    const QStringList first = draw(7);
    EXPECT_EQ(draw(7), first);
    EXPECT_NE(draw(8), first);
    // What is not a dash is a fault. The bounds below leave 80 to either side of 200, half of the
    // 400 draws.
    const auto faulty = first.size() - first.count(QStringLiteral("-"));
    EXPECT_GT(faulty, 120);
    EXPECT_LT(faulty, 280);
}
