// The simulator's kx800 model answered in-process: what it refuses, and what its
// commands 137, 180 and 131 do to the device.

#include "HARTOstTypes.h"
#include "HartSimCommands.h"
#include "HartSimPersonality.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

// Builds a device in memory with no line in between. The type numbers used below are 1 for the
// KL800, 3 for the KV800 and 4 for the KR800. The totaliser starts at 321.5, so a clear can be
// told from no change, and remote mode is on unless the caller turns it off.
THartSimDevice Kx800Device(uint16_t aType, bool aRemote = true)
{
    THartSimDevice d;
    EXPECT_TRUE(ApplyHartSimPersonality(d, QStringLiteral("kx800")));
    d.DeviceType = aType;
    d.Maker->Totalizer1 = 321.5f;
    d.Maker->RemoteMode = aRemote ? hartost::rmEnterRemote : 0;
    return d;
}

// Hands one request straight to the model. QByteArray::fromHex skips the spaces, so the data can
// be written in groups, and an empty string gives a request with no data.
THartSimReply Ask(THartSimDevice &d, uint16_t aCommand, const char *aHex = "")
{
    THARTFrame r;
    r.Command = aCommand;
    r.Data = QByteArray::fromHex(aHex);
    return HartSimAnswer(d, r);
}

// Mode 2, cycle time 10, lower 1.5, upper 4.0.
const char *const FixedAtOneAndAHalf = "0002 000A 3FC00000 40800000";

} // namespace

// A full request for 180 has 12 bytes: two words and two floats. The cases vary one condition at a
// time, and a refusal must carry no data and change neither the totaliser nor the simulation bit.
TEST(Kx800SimModel, RefusesWhatTheDeviceWouldRefuse)
{
    const struct
    {
        const char *Name;
        uint16_t Type;
        bool Remote;
        uint16_t Command;
        const char *Data;
        uint8_t ResponseCode;
    } cases[] = {
        {"137 outside remote mode", 1, false, 137, "", hartsim::rcAccessRestricted},
        {"180 outside remote mode", 3, false, 180, FixedAtOneAndAHalf, hartsim::rcAccessRestricted},
        {"180 with eleven bytes", 3, true, 180, "0002 000A 3FC00000 408000", hartsim::rcTooFewData},
        {"180 with an unknown mode", 3, true, 180, "0003 000A 3FC00000 40800000", hartsim::rcInvalidSelection},
        {"180 on a KL800", 1, true, 180, FixedAtOneAndAHalf, hartsim::rcNotImplemented},
        {"180 on a KR800", 4, true, 180, FixedAtOneAndAHalf, hartsim::rcNotImplemented},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        THartSimDevice d = Kx800Device(c.Type, c.Remote);
        const THartSimReply r = Ask(d, c.Command, c.Data);
        EXPECT_EQ(r.ResponseCode, c.ResponseCode);
        EXPECT_TRUE(r.Data.isEmpty());
        EXPECT_EQ(d.Maker->Totalizer1, 321.5f);
        EXPECT_EQ(d.Maker->StatusBits & hartost::stSimulation, 0);
    }
}

TEST(Kx800SimModel, ClearingTOT1AnswersTheErrorAndStatusWords)
{
    THartSimDevice d = Kx800Device(2);
    d.Maker->ErrorWord = 0x0102;
    const THartSimReply r = Ask(d, 137);
    EXPECT_EQ(r.ResponseCode, 0);
    // The reply is the error word 0102 followed by the status word 0011.
    EXPECT_EQ(r.Data.toHex(), QByteArray("01020011"));
    EXPECT_EQ(d.Maker->Totalizer1, 0.0f);
}

TEST(Kx800SimModel, SimulationAnswersSixteenBytesAndDrivesPVUntilModeZero)
{
    THartSimDevice d = Kx800Device(3);
    d.PV().Value = 7.0f;
    THartSimReply r = Ask(d, 180, FixedAtOneAndAHalf);
    ASSERT_EQ(r.ResponseCode, 0);
    // Four bytes of error and status words come before the 12 bytes of the request, sent back
    // unchanged. The status reads 0031 while simulating and 0011 after mode zero.
    EXPECT_EQ(r.Data.toHex(), QByteArray("00000031" "0002000a3fc0000040800000"));
    EXPECT_EQ(d.Maker->Parameters.at(84).Value, 2);
    EXPECT_EQ(d.Maker->Parameters.at(85).Value, 10);
    EXPECT_EQ(d.Maker->Parameters.at(86).Value, 1.5);
    EXPECT_EQ(d.Maker->Parameters.at(87).Value, 4.0);
    EXPECT_EQ(d.PV().Value, 1.5f);
    d.PV().Value = 9.0f; // the device's own measurement would move it
    // Reading PV with command 1 must put the simulated 1.5 back over the 9.0. After mode zero the
    // 9.0 has to stay.
    EXPECT_EQ(Ask(d, 1).ResponseCode, 0);
    EXPECT_EQ(d.PV().Value, 1.5f);

    r = Ask(d, 180, "0000 000A 3FC00000 40800000");
    EXPECT_EQ(r.Data.left(4).toHex(), QByteArray("00000011"));
    d.PV().Value = 9.0f;
    EXPECT_EQ(Ask(d, 128).ResponseCode, 0);
    EXPECT_EQ(d.PV().Value, 9.0f);
}

TEST(Kx800SimModel, ParameterSeventySevenReadsTheTotaliser)
{
    THartSimDevice d = Kx800Device(4);
    // 4D is 77 in hexadecimal. The reply repeats the number after its first four bytes, and the
    // value follows as a float from byte 7.
    const THartSimReply r = Ask(d, 131, "4D");
    ASSERT_EQ(r.ResponseCode, 0);
    EXPECT_EQ(r.Data.mid(4, 3).toHex(), QByteArray("4d0000"));
    EXPECT_EQ(r.Data.mid(7).toHex(), QByteArray("43a0c000")); // 321.5
}
