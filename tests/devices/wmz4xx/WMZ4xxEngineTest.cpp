// The WMZ4xx HART engine: the sub-command layer carried in command 140, its batches
// and command lists, and its reply results.

#include "WMZ4xxTestUtil.h"

#include "DevIdentDataHolder.h"
#include "HARTOstWMZ4xx.h"
#include "HartEngineTestUtil.h"
#include "SubCommandCarriage.h"

#include <gtest/gtest.h>

using namespace hartenginetest;
using namespace wmz4xxtest;

namespace {

// The WMZ4xx at polling address 0 with device id 0x123456.
const TDevice WmzKey{true, 0, 0x123456, 151, 31, 2, 5};

// The device id goes in twice because the engine's address data and the sub-command storage hold
// it separately. The layer frames expected below begin with it, as 123456.
std::unique_ptr<THART_OstWMZ4xx> NewWmz()
{
    std::unique_ptr<THART_OstWMZ4xx> e(NewObject<THART_OstWMZ4xx>(nullptr));
    e->SetDeviceIDData(WmzKey);
    e->SubCommandDataStorage()->DeviceIdentification()->SetIdentificationNumber(WmzKey.DevID);
    return e;
}

// A batch step as it goes out: the HART command, and for command 140 the
// sub-command and the length of its data.
struct TStep
{
    uint16_t Command = 0;
    int SubCommand = -1;
    // The -1 defaults stand for "no sub-command", so an expected {2} equals a step that sent plain
    // command 2, while a command 140 step has to match in all three fields.
    int DataLength = -1;
    bool operator==(const TStep &) const = default;
};

std::ostream &operator<<(std::ostream &os, const TStep &s)
{
    return os << "{" << s.Command << ", " << s.SubCommand << ", " << s.DataLength << "}";
}

// Runs the prepared batch without a device: each QueryFnc builds its request, and the step is read
// back from the engine before the next one overwrites it. No reply is fed in between, so a
// confirmation that echoes data finds none here.
std::vector<TStep> Steps(THART_OstWMZ4xx &e)
{
    std::vector<TStep> steps;
    for (const TBatchListItem &item : e.BatchList()) {
        if (!item.QueryFnc || !item.QueryFnc()) {
            // A step that has no function or refuses to send is kept as 0xFFFF, so the comparison
            // fails at its place in the list instead of the list just coming out shorter.
            steps.push_back({0xFFFF});
            continue;
        }
        TStep s{uint16_t(e.FCmdTransmitted)};
        if (s.Command == THART_OstWMZ4xx::SubCommandCarrier) {
            // The layer's frame starts with three id bytes, then the sub-command and the data
            // length. For 123456 12 02 04CD, f[3] is 0x12 = 18 and f[4] is 2.
            const TSubCommandFrameBufferType &f = e.SubCommandEngine()->OutgoingFrame();
            s.SubCommand = f[3];
            s.DataLength = f[4];
        }
        steps.push_back(s);
    }
    return steps;
}

} // namespace

TEST(WMZ4xxEngine, MeasurementBatchIsSubCommand34InCalibrationModeElseCommands2And3)
{
    auto e = NewWmz();
    e->PrepareMeasBatch();
    EXPECT_EQ(Steps(*e), (std::vector<TStep>{{2}, {3}}));
    // The batch is prepared again after each switch of the mode. As whole lists are compared, this
    // also shows that preparing replaces the earlier steps rather than adding to them.
    e->SubCommandEngine()->SetCalibrationModeOn(true);
    e->PrepareMeasBatch();
    EXPECT_EQ(Steps(*e), (std::vector<TStep>{{140, 34, 0}, {140, 21, 5}}));
    e->SubCommandEngine()->SetCalibrationModeOn(false);
    e->PrepareMeasBatch();
    EXPECT_EQ(Steps(*e), (std::vector<TStep>{{2}, {3}}));
    e->PrepareGetDeviceStatusBatch();
    EXPECT_EQ(Steps(*e), (std::vector<TStep>{{15}}));
}

TEST(WMZ4xxEngine, TheFourCommandListsAreTheirStepsInOrder)
{
    auto e = NewWmz();
    struct Case
    {
        const char *Name;
        // A pointer to member lets one loop run all four preparations on the same engine, so each
        // list must also come out right after the one before it.
        void (THART_OstWMZ4xx::*Prepare)();
        std::vector<TStep> Expected;
    };
    // 21 with data echoes the data of the reply before it: none in this walk.
    const Case cases[] = {
        {"read all", &THART_OstWMZ4xx::PrepareReadAllParametersCmdList, {{140, 8, 0}, {140, 21, 5}}},
        {"variables", &THART_OstWMZ4xx::PrepareReadVariablesCmdList, {{140, 34, 0}, {140, 21, 5}}},
        {"K correction", &THART_OstWMZ4xx::PrepareSetKCorrectionValueCmdList, {{140, 18, 2}, {140, 21, 5}}},
        {"save", &THART_OstWMZ4xx::PrepareLastStepSaveAllCalSettingsCmdList,
         {{140, 36, 50}, {140, 21, 5}, {140, 9, 0}, {140, 21, 5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        (e.get()->*c.Prepare)();
        EXPECT_EQ(Steps(*e), c.Expected);
    }
    // With data after an 18 reply of two bytes, the confirmation carries them.
    ASSERT_TRUE(e->SubCmd18Step());
    // The reply has to be taken first, as its two bytes are what the confirmation echoes: five
    // bytes of its own plus two give length 07. The step without data gives 05 after the same
    // reply, so the step decides, not the reply.
    ASSERT_EQ(ReplyLong(*e, 140, ReplyFrame(18, Hex("04CD"))), cerr_OK);
    ASSERT_TRUE(e->SubCmd21WithDataStep());
    EXPECT_EQ(RequestData(*e).mid(4, 1), Hex("07"));
    ASSERT_TRUE(e->SubCmd21NoDataStep());
    EXPECT_EQ(RequestData(*e).mid(4, 1), Hex("05"));
}

// Walked as the device answers, each confirmation of a command list carries back the
// data of the reply it confirms after a value (18, 34, 36), and nothing after the device
// data block (8, 9).
TEST(WMZ4xxEngine, EachConfirmationOfTheCommandListsCarriesBackTheReplyItConfirmsWhenItShould)
{
    auto e = NewWmz();
    const QByteArray answered = Hex("0A0B0C"); // every sub-command's reply carries these here
    struct Case
    {
        const char *Name;
        void (THART_OstWMZ4xx::*Prepare)();
        std::vector<QByteArray> Echoed; // by each confirmation of the list
    };
    const Case cases[] = {
        {"read all", &THART_OstWMZ4xx::PrepareReadAllParametersCmdList, {{}}},
        {"variables", &THART_OstWMZ4xx::PrepareReadVariablesCmdList, {answered}},
        {"K correction", &THART_OstWMZ4xx::PrepareSetKCorrectionValueCmdList, {answered}},
        {"save", &THART_OstWMZ4xx::PrepareLastStepSaveAllCalSettingsCmdList, {answered, {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        (e.get()->*c.Prepare)();
        std::vector<QByteArray> echoed;
        // Unlike Steps, this walk answers each request before the next step runs, because a
        // confirmation takes its echo from the latest reply.
        for (const TBatchListItem &item : e->BatchList()) {
            ASSERT_TRUE(item.QueryFnc && item.QueryFnc());
            const QByteArray layer = RequestData(*e);
            ASSERT_GE(layer.size(), 7);
            const auto code = uint8_t(layer[3]);
            const int length = uint8_t(layer[4]);
            if (code == 21) {
                ASSERT_GE(length, 5);
                // The confirmation's data starts at index 5 and its own part fills five bytes, so
                // the echo starts at 10. With the three answered bytes the length is 8 and mid(10,
                // 3) gives 0A0B0C; with length 5 the echo is empty.
                echoed.push_back(layer.mid(10, length - 5));
                ReplyLong(*e, 140, ReplyFrame(21, layer.mid(5, length)));
            } else {
                // The result is not checked, since the same three bytes answer every sub-command
                // and only the echo matters here. In the save list they also answer 9, yet the
                // confirmation after it must stay empty.
                ReplyLong(*e, 140, ReplyFrame(code, answered));
            }
        }
        EXPECT_EQ(echoed, c.Echoed);
    }
}

TEST(WMZ4xxEngine, Command140CarriesTheLayersFrameAndItsReplyReachesTheLayer)
{
    auto e = NewWmz();
    // 1229 is 0x04CD (4 * 256 + 205), the two data bytes expected in the request, high byte first.
    e->SubCommandDataStorage()->DeviceCalibrationData()->SetKCoefficient0_1024Value(1229);
    ASSERT_TRUE(e->WMZ4xx_FactoryCalibrationCommands(18));
    EXPECT_EQ(e->FCmdTransmitted, 140);
    EXPECT_EQ(RequestData(*e), WithCRC(Hex("123456 12 02 04CD")));
    EXPECT_EQ(e->GetCommandNameStr(140), QStringLiteral("D. Factory Cal. Cmd (SubCommand : 18)"));

    std::vector<uint8_t> changes;
    e->SetOnChange([&](QObject *, uint8_t cmd) { changes.push_back(cmd); });
    EXPECT_EQ(ReplyLong(*e, 140, ReplyFrame(18, Hex("0500"))), cerr_OK);
    // The stored coefficient is now the one from the reply, 0x0500 = 1280, not the 1229 that was
    // sent.
    EXPECT_EQ(e->SubCommandDataStorage()->DeviceCalibrationData()->KCoefficient0_1024Value(), 0x0500);
    EXPECT_EQ(changes, std::vector<uint8_t>{140});

    // A refused layer reply, and a reply no layer takes, are slave errors.
    ASSERT_TRUE(e->WMZ4xx_FactoryCalibrationCommands(18));
    EXPECT_EQ(ReplyLong(*e, 140, ReplyFrame(18, {})), cerr_SLAVEERROR);
    ASSERT_TRUE(e->WMZ4xx_FactoryCalibrationCommands(18));
    // Cut to nine bytes, the reply fails on its length, which the layer keeps as its last frame
    // error while the engine reports a slave error.
    EXPECT_EQ(ReplyLong(*e, 140, ReplyFrame(18, Hex("0500")).left(9)), cerr_SLAVEERROR);
    EXPECT_EQ(e->SubCommandEngine()->LastFrameError(), subcmd::scfErr_LengthTooShort);
    // The command is set by hand, as no request is sent for 190.
    e->FCmdTransmitted = 190; // a command no layer of this engine knows
    EXPECT_EQ(ReplyLong(*e, 190, Hex("000000")), cerr_SLAVEERROR);
    // The count is still one from the accepted reply: none of the three failed replies called the
    // change handler.
    EXPECT_EQ(changes.size(), 1u);
    // The standard commands stay the generic engine's.
    ASSERT_TRUE(e->RdCurrentPercentOfRange());
    // The values agree on a 4-20 mA loop: 12 mA is 50 percent of range.
    EXPECT_EQ(ReplyLong(*e, 2, F(12.0f) + F(50.0f)), cerr_OK);
}

TEST(WMZ4xxEngine, NoSubCommandGoesOutWithoutALongAddressOrForAnUnknownSubCommand)
{
    std::unique_ptr<THART_OstWMZ4xx> bare(NewObject<THART_OstWMZ4xx>(nullptr));
    // Sub-command 8 is one the layer knows, so the refusal comes from the device data never having
    // been set.
    EXPECT_FALSE(bare->SendSubCommand(8, 0));
    EXPECT_TRUE(bare->GetOutgoingFrame().isEmpty());
    auto e = NewWmz();
    // Here the address is set and the number 5 is what gets refused. In both cases the outgoing
    // frame must stay empty, so nothing half-built could be sent.
    EXPECT_FALSE(e->SendSubCommand(5, 0));
    EXPECT_TRUE(e->GetOutgoingFrame().isEmpty());
    EXPECT_EQ(e->DeviceIdentData()->TypeID(), 31);
    EXPECT_EQ(e->GetClassName(), QStringLiteral("HART_OstWMZ4xx"));
    EXPECT_FALSE(e->DeviceIsSupportedWriteDevIDCmd140());
}

TEST(WMZ4xxEngine, TheMeasuredValueBlockHasNoModeOrStatusTexts)
{
    auto e = NewWmz();
    auto *block = qobject_cast<THART_OstWMZ4xxMeasBlock *>(e->GetMeasBlock());
    ASSERT_NE(block, nullptr);
    // Both words are non-zero, so the empty texts below cannot come merely from a status with no
    // bits set.
    block->SetES(THART_ERRSTAT{0x0003, 0x0005});
    EXPECT_EQ(block->GetModeStateInStr(), QString());
    EXPECT_EQ(block->GetShortModeStateInStr(), QString());
    EXPECT_EQ(block->GetStatusStateInStr(), QString());
    EXPECT_EQ(block->GetShortStatusStateInStr(), QString());
}

TEST(WMZ4xxEngine, TheCommand200CarriageKeepsItsNumberByDefault)
{
    auto e = NewWmz();
    // The carriage is built directly on the engine and its layer, with no command number given.
    // The request for sub-command 8 then leaves as 200, where the engine's own steps use 140.
    TSubCommand200Carriage carriage(e.get(), e->SubCommandEngine());
    EXPECT_EQ(carriage.Command(), 200);
    ASSERT_TRUE(carriage.Request(8, 0));
    EXPECT_EQ(e->FCmdTransmitted, 200);
}
