// The ML400 model of the simulator: the maker's 128 and 129 with mode 0 in the status word.

#include "HartSimCommands.h"
#include "HartSimMaker.h"
#include "HartSimPersonality.h"

#include <gtest/gtest.h>

TEST(HartSimML400, The128And129RepliesCarryMode0WhateverTheStatusBits)
{
    THartSimDevice d;
    ASSERT_TRUE(ApplyHartSimPersonality(d, QStringLiteral("ml400")));
    EXPECT_EQ(d.DeviceType, 5);
    d.Maker->StatusBits = 0x0103; // mode 3 asked for, and bit 8
    d.Maker->ErrorWord = 0x2000;
    for (uint16_t command : {128, 129}) {
        THARTFrame f;
        f.LongFrame = true;
        f.Command = command;
        const THartSimReply r = HartSimAnswer(d, f);
        ASSERT_GE(r.Data.size(), 22) << command;
        EXPECT_EQ(r.Data.left(2).toHex(), QByteArray("2000")) << command;
        const uint16_t status = uint16_t((uint8_t(r.Data[2]) << 8) | uint8_t(r.Data[3]));
        EXPECT_EQ(status & 0x0007, 0) << command;
        EXPECT_EQ(status & 0x0100, 0x0100) << command;
    }
}
