/*
 * Checks the command engine alone, with no port or timing: commands go in, and the assembled
 * frames are caught as hex text by a callback. Replies are fed back as hex strings, and the engine
 * reads them according to the command sent last, so a test has to send before it replies. Decoded
 * values land in the engine's configuration object and version fields. The lookup functions that
 * tie MCU codes, modes and baud rates together are tested without an engine.
 */
#include "KUL703CommandEngine.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class KUL703Engine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.reset(NewObject<TKUL703CommandEngine>());
        engine->SetOnOutgoingFrameAssembledComplete([this](QObject *, const QByteArray &frame, int32_t) {
            sent << frame.toHex(' ').toUpper();
        });
        engine->SetOnChanged([this](QObject *) { ++changes; });
    }

    bool Reply(const char *hex) { return engine->ExecuteProcessRecivedData(QByteArray::fromHex(hex)); }

    std::unique_ptr<TKUL703CommandEngine> engine;
    QStringList sent;
    int changes = 0;
};

TEST_F(KUL703Engine, CommandFrames)
{
    struct Case
    {
        uint8_t cmd;
        int32_t param;
        const char *frame;
    };
    // The command number is not the code on the wire: number 16 with parameter 1 sends 30, closed
    // by 35 + 30 = 65. A parameter of -1 stands for none, and number 8 has no command, so it is
    // refused.
    const Case cases[] = {{0, -1, "35 00 35"}, {1, -1, "35 05 3A"}, {2, -1, "35 07 3C"}, {3, -1, "35 01 36"},
                          {4, -1, "35 03 38"}, {5, -1, "35 04 39"}, {6, 3, "35 62 97"}, {7, 0, "35 06 3B"},
                          {16, 1, "35 30 65"}, {19, 0, "35 13 48"}, {30, 0, "35 1D 52"}, {32, 2, "35 5F 94"},
                          {33, -1, "35 0D 42"}, {34, -1, "35 0E 43"}};
    for (const Case &c : cases) {
        sent.clear();
        ASSERT_TRUE(engine->SendCmd(c.cmd, c.param)) << int(c.cmd);
        EXPECT_EQ(sent.value(0), QString::fromLatin1(c.frame)) << int(c.cmd);
    }
    EXPECT_FALSE(engine->SendCmd(8));
    sent.clear();
    // The frame has no room for the rate; the engine keeps it in its configuration instead.
    EXPECT_TRUE(engine->SendCMDSetBridgeMode(kulBridgeMode_NormalBridgeModeOn, kulIntfBR115200));
    EXPECT_EQ(sent, QStringList{"35 02 37"});
    EXPECT_EQ(engine->ConfigSettings()->BridgeModeBaudSettings(), kulIntfBR115200);
}

TEST_F(KUL703Engine, ProgrammingModeNeedsARateOfItsRow)
{
    EXPECT_FALSE(engine->SendCMDSetProgammingMode(kulmodes_RX231_Prg, kulIntfBR9600));
    EXPECT_FALSE(engine->SendCMDSetProgammingMode(kulmodes_Adapter, kulIntfBR38400));
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(engine->SendCMDSetProgammingMode(kulmodes_RX231_Prg, kulIntfBR57600));
    EXPECT_EQ(sent, QStringList{"35 30 65"});
    EXPECT_EQ(engine->GetMinimalByteCountAtCmd(), 4);
}

TEST(KUL703Table, Lookups)
{
    struct BaudCase
    {
        uint8_t mcu;
        uint8_t code;
        TKUL703IntfBaud baud;
    };
    // Code 7 lies outside row 0 and MCU code 9 has no row; both give NoneSupported. Code 13 has
    // rates here, yet further down it has no MCU type.
    const BaudCase bauds[] = {{0, 0, kulIntfBR38400}, {0, 7, kulIntfBRNoneSupported}, {2, 1, kulIntfBR11520},
                              {3, 3, kulIntfBR41666}, {13, 6, kulIntfBR460800}, {9, 0, kulIntfBRNoneSupported}};
    for (const BaudCase &c : bauds)
        EXPECT_EQ(KUL703BaudSettingOf(c.mcu, c.code), c.baud) << int(c.mcu) << "/" << int(c.code);
    // Starts at a value no expected result has, so the 3 below must have been written by the
    // lookup.
    uint8_t code = 0xFF;
    EXPECT_TRUE(KUL703DevBaudCodeOf(kulmodes_M16_10_Prg, kulIntfBR57600, code));
    EXPECT_EQ(code, 3);
    EXPECT_FALSE(KUL703DevBaudCodeOf(kulmodes_RX231_Prg, kulIntfBRNoneSupported, code));
    EXPECT_FALSE(KUL703DevBaudCodeOf(kulmodes_SlaveMCUs, kulIntfBR9600, code));
    EXPECT_EQ(KUL703ProgModeOf(14), kulmodes_OptionModul);
    EXPECT_EQ(KUL703ProgModeOf(7), kulmodes_NotDef);
    EXPECT_EQ(KUL703MCUTypeOf(1), MCUType_M16_10);
    EXPECT_EQ(KUL703MCUTypeOf(13), MCUType_NotDef);
}

TEST_F(KUL703Engine, StatusReplyFillsTheReportedConfiguration)
{
    engine->SendCMDGetStatus();
    EXPECT_TRUE(Reply("10000010"));
    TKUL703CmdEConfigSettings *c = engine->ConfigSettings();
    EXPECT_EQ(c->OperatingMode(), kulMMode_ProgramingModeOn);
    EXPECT_EQ(c->SelectedProgMode(), kulmodes_RX231_Prg);
    EXPECT_EQ(c->BaudRatesByte(), 0);
    EXPECT_EQ(c->BaudSettings(), kulIntfBR38400);
    EXPECT_TRUE(engine->LastStatusQverySuccessfullOk());
    EXPECT_TRUE(engine->IsProgModeActive());
    EXPECT_GE(changes, 1);
}

TEST_F(KUL703Engine, UnknownMcuCodeGivesNoModeNoTypeNoRate)
{
    engine->SendCMDGetStatus();
    // The sum is right (0A + 00 + 09 = 13), so the reply is accepted. Only the lookups fall back
    // to their undefined values, while the operating mode is still taken over.
    ASSERT_TRUE(Reply("0A000913"));
    TKUL703CmdEConfigSettings *c = engine->ConfigSettings();
    EXPECT_EQ(c->SelectedProgMode(), kulmodes_NotDef);
    EXPECT_EQ(c->SelectedMCUType(), MCUType_NotDef);
    EXPECT_EQ(c->BaudSettings(), kulIntfBRNoneSupported);
    EXPECT_EQ(c->OperatingMode(), kulMMode_BridgeModeOn);
}

TEST_F(KUL703Engine, FirmwareVersionReply)
{
    engine->SendCMDReadFWVersion();
    // 2A is 42, read as version 4.2, and 2A + 00 + 80 = AA closes the frame. The third byte, 80,
    // ends up in the top byte of ErrorAndStatus().
    ASSERT_TRUE(Reply("2A0080AA"));
    EXPECT_EQ(engine->FWVersion().MajorVer, 4);
    EXPECT_EQ(engine->FWVersion().MinorVer, 2);
    EXPECT_EQ(engine->FWVersionInDec(), 42u);
    EXPECT_EQ(engine->ErrorAndStatus() >> 16, 0x8000u);
}

TEST_F(KUL703Engine, LengthSumAndShortReplies)
{
    struct Case
    {
        const char *reply;
        TCommandEngineFrameError frame;
        TCommandEngineCommError comm;
    };
    // A fifth byte after a valid four-byte frame is noted as a length error, but communication
    // stays OK. A wrong sum and a missing sum byte both count as CRC errors; an empty reply is no
    // frame at all.
    const Case cases[] = {{"1000001000", scfErr_Length, SCmErr_OK},
                          {"10000011", scfErr_CRC, SCmErr_FRAMEERROR},
                          {"100000", scfErr_CRC, SCmErr_FRAMEERROR},
                          {"", scfErr_NoFrame, SCmErr_FRAMEERROR}};
    for (const Case &c : cases) {
        engine->SendCMDGetStatus();
        Reply(c.reply);
        EXPECT_EQ(engine->LastFrameError(), c.frame) << c.reply;
        EXPECT_EQ(engine->LastCommError(), c.comm) << c.reply;
    }
}

TEST_F(KUL703Engine, VersionRequestsBelowFirmware30FindTooFewBytes)
{
    engine->SendCMDGetApiVersion();
    // No firmware version is known yet, so even four bytes with a matching sum are rejected. Once
    // 1E (30, version 3.0) has been read, a reply of the same length is accepted.
    EXPECT_FALSE(Reply("00000000"));
    EXPECT_EQ(engine->LastCommError(), SCmErr_SLAVEERROR);
    engine->SendCMDReadFWVersion();
    ASSERT_TRUE(Reply("1E00809E")); // 3.0
    engine->SendCMDGetApiVersion();
    ASSERT_TRUE(Reply("010203" "06"));
    EXPECT_EQ(engine->ApiVersion().Major, 1);
    EXPECT_EQ(engine->ApiVersion().PatchNumber, 3);
}

TEST_F(KUL703Engine, OwnedConfigurationSendsEvenWhenUnchangedAFreeOneNever)
{
    engine->ConfigSettings()->SetOperatingMode(kulMMode_AdapterModeOn);
    EXPECT_EQ(sent, QStringList{"35 04 39"});
    TKUL703CmdEConfigSettings own;
    int ownChanges = 0;
    own.OnChanged = [&](QObject *) { ++ownChanges; };
    // Two changes inside the update bracket raise OnChanged once, at EndUpdate(). This object
    // belongs to no engine, so the number of sent frames stays at 1.
    own.BeginUpdate();
    own.SetOperatingMode(kulMMode_BridgeModeOn);
    own.SetBridgeMode(kulBridgeMode_NormalBridgeModeOn);
    own.EndUpdate();
    EXPECT_EQ(ownChanges, 1);
    EXPECT_EQ(sent.size(), 1);
    EXPECT_TRUE(own.IsBridgeModeOn());
    TKUL703CmdEConfigSettings copy;
    copy.Assign(&own);
    EXPECT_TRUE(copy.IsEqual(&own));
    EXPECT_FALSE(copy.IsEqual(nullptr));
    EXPECT_FALSE(copy.IsChanged());
}

} // namespace
