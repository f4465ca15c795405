// The NL700 and NL800 engines without a line: their requests, replies, measurement batch
// and the members' error texts.

#include "HartOstTestUtil.h"

#include "DevIdentDataHolder.h"
#include "HARTOstNLxxx.h"
#include "HARTOstNLxxxMBlock.h"

#include <limits>

#include <gtest/gtest.h>

using namespace hartenginetest;
using hartosttest::OstMember;

namespace {

// The three helpers build expected bytes with the high byte first: U16(0x0506) gives 05 06, and
// U32 sends its upper half before its lower one.
QByteArray U8(uint8_t v) { return QByteArray(1, char(v)); }
QByteArray U16(uint16_t v) { return QByteArray().append(char(v >> 8)).append(char(v & 0xFF)); }
QByteArray U32(uint32_t v) { return U16(uint16_t(v >> 16)) + U16(uint16_t(v & 0xFFFF)); }

// The engine with a request of any command.
class TNL700AnyRequest : public THART_OstNL700
{
public:
    using THART_OstNL700::THART_OstNL700;
    using THART_OstNL700::BuildLongRequest;
};

// Counts the change notifications raised while aDo runs. It replaces the engine's handler and
// leaves it empty afterwards, because the handler refers to the local counter; a test that needs
// its own handler must set it again.
int Notifications(THART_Generic &e, const std::function<void()> &aDo)
{
    int count = 0;
    e.SetOnChange([&count](QObject *, uint8_t) { ++count; });
    aDo();
    e.SetOnChange({});
    return count;
}

} // namespace

TEST(NLxxxEngine, MembersAreMadeWithTheirTypeTableBlockAndNames)
{
    auto nl700 = OstMember<THART_OstNL700>();
    auto nl800 = OstMember<THART_OstNL800>();
    EXPECT_EQ(nl700->DeviceIdentData()->TypeID(), 11);
    EXPECT_EQ(nl800->DeviceIdentData()->TypeID(), 6);
    EXPECT_EQ(nl700->GetClassName(), QStringLiteral("HART_OstNL700"));
    EXPECT_EQ(nl800->GetClassName(), QStringLiteral("HART_OstNL800"));
    // Both members set this to 0, while the plain base engine made further down keeps -1.
    EXPECT_EQ(nl700->FP00NumberID, 0);
    EXPECT_EQ(nl800->FP00NumberID, 0);
    EXPECT_TRUE(nl700->DeviceIsSupportedWriteDevIDCmd140());
    EXPECT_TRUE(nl800->DeviceIsSupportedWriteDevIDCmd140());
    EXPECT_NE(dynamic_cast<THART_OstNL700MeasBlock *>(nl700->GetMeasBlock()), nullptr);
    EXPECT_NE(dynamic_cast<THART_OstNL800MeasBlock *>(nl800->GetMeasBlock()), nullptr);
    EXPECT_TRUE(nl700->GetMeasBlock()->GetRelayPresent());
    EXPECT_FALSE(nl800->GetMeasBlock()->GetRelayPresent());
    EXPECT_EQ(nl700->GetCommandNameStr(183), QStringLiteral("Gain test value"));
    EXPECT_EQ(nl700->GetCommandNameStr(184), QStringLiteral("Read program header"));
    std::unique_ptr<THART_OstNLxxx> base(NewObject<THART_OstNLxxx>(nullptr));
    EXPECT_EQ(base->GetClassName(), QStringLiteral("HART_OstNLxxx"));
    EXPECT_EQ(base->FP00NumberID, -1);
    // The measurement batch is one command 128.
    nl700->PrepareMeasBatch();
    ASSERT_EQ(nl700->BatchList().size(), 1u);
    // The batch entry holds a function, so it has to be called before the engine shows which
    // command it builds.
    ASSERT_TRUE(nl700->BatchList()[0].QueryFnc());
    EXPECT_EQ(nl700->FCmdTransmitted, 128);
}

TEST(NLxxxEngine, TheRequestsCarryTheirData)
{
    auto e = OstMember<THART_OstNL700>();
    // Every byte of the record is different, so a swapped field, a wrong width or a reversed byte
    // order would show in the request.
    e->SetPWMBlock({0x01020304, 0x0506, 0x0708090A, 0x0B0C, 0x0D});
    // Called without an argument, the request starts with a 0 byte. The record follows with 4 + 2
    // + 4 + 2 + 1 = 13 bytes, which makes 14 in all.
    ASSERT_TRUE(e->RdPWMTable());
    EXPECT_EQ(e->FCmdTransmitted, 154);
    const QByteArray pwm = RequestData(*e);
    ASSERT_EQ(pwm.size(), 14);
    EXPECT_EQ(pwm, U8(0) + U32(0x01020304) + U16(0x0506) + U32(0x0708090A) + U16(0x0B0C) + U8(0x0D));
    // The argument goes into the leading byte, ahead of the record.
    ASSERT_TRUE(e->WrPWMTable(3));
    EXPECT_EQ(uint8_t(RequestData(*e)[0]), 3);
    ASSERT_TRUE(e->WrCurrentTestValue(12.5f));
    EXPECT_EQ(RequestData(*e), F(12.5f));
    ASSERT_TRUE(e->WriteHARTSignalTestMode(2));
    EXPECT_EQ(RequestData(*e), U8(2));
    ASSERT_TRUE(e->WriteGainTestValue(7));
    EXPECT_EQ(RequestData(*e), U8(7));
    ASSERT_TRUE(e->ReadProgramHeader());
    EXPECT_TRUE(RequestData(*e).isEmpty());

    // Nothing without a long address.
    std::unique_ptr<THART_OstNL700> bare(NewObject<THART_OstNL700>(nullptr));
    // Each builder has to return false here instead of making a request without an address.
    EXPECT_FALSE(bare->RdPWMTable());
    EXPECT_FALSE(bare->WrCurrentTestValue(1));
    EXPECT_FALSE(bare->WriteHARTSignalTestMode(1));
    EXPECT_FALSE(bare->WriteGainTestValue(1));
    EXPECT_FALSE(bare->ReadProgramHeader());
}

TEST(NLxxxEngine, ThePWMReplyNeeds17BytesAndReplacesTheRecord)
{
    auto e = OstMember<THART_OstNL700>();
    const THART_PWMBlock held{1, 2, 3, 4, 5};
    e->SetPWMBlock(held);
    // Two words of error and status take 4 bytes and the record 13, so 17 is the shortest complete
    // reply.
    const QByteArray reply = Bytes("0000 0001") + U32(1000) + U16(200) + U32(10) + U16(20) + U8(1);
    ASSERT_EQ(reply.size(), 17);
    ASSERT_TRUE(e->RdPWMTable());
    // One byte short: the reply is refused as a whole, so the held record stays and nobody is
    // notified.
    EXPECT_EQ(Notifications(*e, [&] { EXPECT_EQ(ReplyLong(*e, 154, reply.left(16)), cerr_SLAVEERROR); }), 0);
    EXPECT_EQ(e->PWMBlock(), held);
    // A full reply replaces all five fields but raises a single notification, so a listener never
    // sees a half-filled record.
    EXPECT_EQ(Notifications(*e, [&] { EXPECT_EQ(ReplyLong(*e, 154, reply), cerr_OK); }), 1);
    EXPECT_EQ(e->PWMBlock(), (THART_PWMBlock{1000, 200, 10, 20, 1}));
    EXPECT_EQ(e->ErrStat().status, 1);
    // Init has to drop the record read from the device and go back to the default one.
    e->Init();
    EXPECT_EQ(e->PWMBlock(), THART_PWMBlock{});
}

TEST(NLxxxEngine, TheTestAndHeaderRepliesByTheirMinimumLengths)
{
    const struct
    {
        uint16_t Cmd;
        // The shortest data length the engine accepts for the command. One byte less must give a
        // slave error.
        int Minimum;
    } cases[] = {{181, 8}, {182, 4}, {183, 1}, {184, 64}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Cmd);
        auto e = OstMember<TNL700AnyRequest>();
        ASSERT_TRUE(e->BuildLongRequest(c.Cmd));
        // For 183 the minimum is 1, so this short reply is an empty one.
        EXPECT_EQ(ReplyLong(*e, c.Cmd, QByteArray(c.Minimum - 1, '\x01')), cerr_SLAVEERROR);
        // Exactly the minimum: the error and status words first where they fit.
        QByteArray data = Bytes("0001 0002").left(c.Minimum);
        // Zeros fill the rest up to the minimum: 4 bytes for 181, none for 182 and 60 for 184. For
        // 183 the words were already cut to their first byte.
        data.append(QByteArray(c.Minimum - data.size(), '\0'));
        EXPECT_EQ(ReplyLong(*e, c.Cmd, data), cerr_OK);
        // The status word 2 is looked for only where the reply carries it: the single byte of 183
        // cannot hold the words, and 184 leaves the stored ones alone.
        if (c.Cmd == 181 || c.Cmd == 182) {
            EXPECT_EQ(e->ErrStat().status, 2);
        }
    }
    // 184 with exactly 64 bytes changes nothing.
    auto e = OstMember<TNL700AnyRequest>();
    // Taken before the reply so the comparison holds whatever the start values are. The reply is
    // filled with 0x7F, which would turn up in error and status if its first bytes were read as
    // those words.
    const THART_ERRSTAT before = e->ErrStat();
    ASSERT_TRUE(e->BuildLongRequest(184));
    EXPECT_EQ(ReplyLong(*e, 184, QByteArray(64, '\x7F')), cerr_OK);
    EXPECT_EQ(e->ErrStat().error, before.error);
    EXPECT_EQ(e->ErrStat().status, before.status);
}

TEST(NLxxxEngine, RepliesNoLayerTakesOrALayerRefusesAreSlaveErrors)
{
    auto e = OstMember<TNL700AnyRequest>();
    // The request can be built for any number, so the refusal comes from the handling of the reply
    // and not from the request.
    ASSERT_TRUE(e->BuildLongRequest(199));
    EXPECT_EQ(ReplyLong(*e, 199, Bytes("0000 0000")), cerr_SLAVEERROR);
    // A maker-generic reply its parser refuses (131 without its parameter bytes).
    ASSERT_TRUE(e->RdParam(5));
    EXPECT_EQ(ReplyLong(*e, 131, Bytes("0000")), cerr_SLAVEERROR);
}

TEST(NLxxxEngine, Cmd128FillsTheValuesAnd129LeavesRangeAndCurrent)
{
    auto e = OstMember<THART_OstNL800>();
    THART_OstNLxxxMeasBlock *m = e->GetMeasBlock();
    // 4 bytes of error and status, a unit code, the primary value, the second value's unit code
    // and three floats: 4 + 1 + 4 + 1 + 12 = 22.
    const QByteArray r128 = Bytes("0000 0001") + U8(45) + F(3.5f) + U8(32) + F(21.0f) + F(55.0f) + F(12.0f);
    ASSERT_EQ(r128.size(), 22);
    ASSERT_TRUE(e->RdDevVar_Vol());
    // With the last byte missing no value may be taken over, not even those that arrived whole;
    // the primary value therefore still reads 0.
    EXPECT_EQ(ReplyLong(*e, 128, r128.left(21)), cerr_SLAVEERROR);
    EXPECT_EQ(m->PV(), 0.0f);
    EXPECT_EQ(ReplyLong(*e, 128, r128), cerr_OK);
    EXPECT_FLOAT_EQ(m->PV(), 3.5f);
    EXPECT_EQ(m->PVUnit(), e->GetDim(45));
    EXPECT_FLOAT_EQ(m->TempValue(), 21.0f);
    EXPECT_EQ(m->TempUnitCode(), 32);
    EXPECT_EQ(m->TempUnit(), e->GetDim(32));
    EXPECT_FLOAT_EQ(m->SensPRange(), 55.0f);
    EXPECT_FLOAT_EQ(m->Current(), 12.0f);
    EXPECT_TRUE(m->Valid());

    // The same start as 128 up to the second value, then 9 bytes of zeros: 4 + 1 + 4 + 1 + 4 + 9 =
    // 23, and 22 are refused.
    const QByteArray r129 = Bytes("0000 0001") + U8(45) + F(4.0f) + U8(32) + F(22.0f) + QByteArray(9, '\0');
    ASSERT_TRUE(e->RdDevVar_Flow());
    EXPECT_EQ(ReplyLong(*e, 129, r129.left(22)), cerr_SLAVEERROR);
    EXPECT_EQ(ReplyLong(*e, 129, r129), cerr_OK);
    EXPECT_FLOAT_EQ(m->PV(), 4.0f);
    EXPECT_FLOAT_EQ(m->TempValue(), 22.0f);
    // The reply's tail is zero, so a range or current read from it would show 0. Both must keep
    // the 55 and 12 that came with 128.
    EXPECT_FLOAT_EQ(m->SensPRange(), 55.0f);
    EXPECT_FLOAT_EQ(m->Current(), 12.0f);
}

TEST(NLxxxEngine, TheMembersErrorTexts)
{
    THART_OstNL700MeasBlock nl700;
    THART_OstNL800MeasBlock nl800;
    // Puts one error word into the block and returns its long and short text as a pair. The status
    // word stays at its default, so the texts depend on the error bits alone.
    const auto texts = [](THART_OstNLxxxMeasBlock &aBlock, uint16_t aError) {
        THART_ERRSTAT es;
        es.error = aError;
        aBlock.SetES(es);
        return std::make_pair(aBlock.GetStatusStateInStr(), aBlock.GetShortStatusStateInStr());
    };
    EXPECT_EQ(texts(nl700, 0), std::make_pair(QStringLiteral("Ok"), QString()));
    // A set bit without a text gives empty strings and not "Ok", which is kept for an error word
    // of 0.
    EXPECT_EQ(texts(nl700, 0x0400), std::make_pair(QString(), QString()));
    // Two bits are set, 10 and 0. The one without a text is left out and adds no separator.
    EXPECT_EQ(texts(nl700, 0x0401).first, QStringLiteral("Err2 -> Probe error"));
    EXPECT_EQ(texts(nl700, 0x0040).first,
              QStringLiteral("Err15 -> Linearization table error: The measured level is greater than the highest "
                             "level of the table\u2019s input side"));
    EXPECT_EQ(texts(nl700, 0x8000), std::make_pair(QStringLiteral("Calibration error -> Sensor calibration error"),
                                                   QStringLiteral("Calibration error")));
    // The NL800 has its own bit without a text, bit 12.
    EXPECT_EQ(texts(nl800, 0x1000), std::make_pair(QString(), QString()));
    EXPECT_EQ(texts(nl800, 0x0800).first, QStringLiteral("Pt. Err -> Pt. Error"));
    // The same bit 0 reads "Err2 -> Probe error" on the NL700, so each block must use its own
    // member's table.
    EXPECT_EQ(texts(nl800, 0x0001).first, QStringLiteral("No Echo (Err2) -> Probe failure"));
    EXPECT_EQ(texts(nl800, 0x0100).second, QStringLiteral("Err6"));
}

TEST(NLxxxEngine, TheSecondValueNotifiesOnlyAChangeAndANaNAlways)
{
    THART_OstNL700MeasBlock block;
    int count = 0;
    block.SetOnChanged([&count](QObject *) { ++count; });
    // The first call changes the value and notifies, the second sets the same value and does not,
    // so the count is 1.
    block.SetTempValue(2.0f);
    block.SetTempValue(2.0f);
    EXPECT_EQ(count, 1);
    // A NaN is not equal even to itself, so the comparison sees a change each time and the count
    // goes from 1 to 3.
    block.SetTempValue(std::numeric_limits<float>::quiet_NaN());
    block.SetTempValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(count, 3);
    block.SetSensPRange(10.0f);
    block.SetSensPRange(10.0f);
    EXPECT_EQ(count, 4);
    // The text and the code count as two changes, which takes the count from 4 to 6.
    block.SetTempUnitANDUnitCode(QStringLiteral("\u00B0C"), 32);
    EXPECT_EQ(count, 6);
    block.ClearValues();
    EXPECT_EQ(block.TempValue(), 0.0f);
    EXPECT_TRUE(block.TempUnit().isEmpty());
    EXPECT_EQ(block.TempUnitCode(), 0);
    EXPECT_EQ(block.SensPRange(), 0.0f);
    // Clearing resets what was measured, but the relay is a property of the member and has to
    // survive it.
    EXPECT_TRUE(block.GetRelayPresent());
}
