// Requests and reply processors of the sub-command engine.

#include "SubCommandTestUtil.h"

#include "CalTableContainer3.h"
#include "DateTimeUtils.h"
#include "ParameterNItems.h"

#include <gtest/gtest.h>

#include <bit>

using namespace subcmdtest;
using namespace subcmd;

namespace {
// The wire order is low byte first: 1.5 is 0x3FC00000, the low word gives 00 00 and the high word
// C0 3F.
QByteArray SubCmdEngineFloatLE(float v)
{
    const uint32_t u = std::bit_cast<uint32_t>(v);
    return LE16(uint16_t(u)) + LE16(uint16_t(u >> 16));
}
} // namespace

TEST(SubCommandEngine, RequestDataOfEachForm)
{
    TSubCmdRig r;
    auto *c = r.Storage->DeviceCalibrationData();
    auto *t = r.Storage->DeviceTestSettings();
    // The holder values differ from the arguments used below, so the bytes sent show whether they
    // came from the holder or from the call.
    c->SetForcedLoopCurrentPWMStatus(5);
    t->SetFSKFrequencySelect(2);
    t->SetFSKDelayTimeInSec(0x0102);
    // The low byte goes out first, so this number appears in the frame as 11 22 33 44.
    r.Engine->SetFactoryEnterPassword(0x44332211);
    // Cuts off the code and length bytes in front and the two CRC bytes at the end, four in all.
    const auto data = [&r] { return r.Out().mid(2, r.Out().size() - 4); };

    // Index is what LastRWIndex must return once the request is built; -1 stands for a request
    // that keeps no index.
    struct TCase { const char *Name; std::function<bool()> Build; QByteArray Data; int32_t Index; };
    // The order of the rows matters. The word form of 72 stores the mask 0x00FF, and the next row
    // sends that stored mask as FF 00. The first form of 51 ignores its argument 9 and sends the
    // holder's 2 and 0x0102. The last row shows the index going back to -1 after 49 kept 9.
    const TCase cases[] = {
        {"43 with 1", [&] { return r.Engine->SubCommandExecute(43, 1); }, Hex("01"), -1},
        {"43 with 7 sends the stored status", [&] { return r.Engine->SubCommandExecute(43, 7); }, Hex("05"), -1},
        {"0 sends the enter code", [&] { return r.Engine->SubCommandExecute(0, 0); }, Hex("11223344"), -1},
        {"72 word form", [&] { return r.Engine->SubCommandExecute(72, 2, uint16_t(0x00FF)); }, Hex("02FF00"), -1},
        {"72 first form sends the stored mask", [&] { return r.Engine->SubCommandExecute(72, 3); }, Hex("03FF00"), -1},
        {"51 first form from the holder", [&] { return r.Engine->SubCommandExecute(51, 9); }, Hex("020201"), -1},
        {"51 word form", [&] { return r.Engine->SubCommandExecute(51, 4, uint16_t(0x0A0B)); }, Hex("040B0A"), -1},
        {"52 single form", [&] { return r.Engine->SubCommandExecute(52, 0, 1.5f); }, SubCmdEngineFloatLE(1.5f), -1},
        {"8 keeps the index", [&] { return r.Engine->SubCommandExecute(8, 6); }, Hex("06"), 6},
        {"49 keeps the index", [&] { return r.Engine->SubCommandExecute(49, 9); }, Hex("09"), 9},
        {"16 reads", [&] { return r.Engine->SubCommandExecute(16, 9); }, QByteArray(), -1},
    };
    for (const TCase &k : cases) {
        SCOPED_TRACE(k.Name);
        ASSERT_TRUE(k.Build());
        EXPECT_EQ(data().toHex(), k.Data.toHex());
        EXPECT_EQ(r.Engine->LastRWIndex(), k.Index);
    }
    // Neither the later requests nor the first form of 72 changed the stored mask.
    EXPECT_EQ(r.Engine->ClearCalibrationMask(), 0x00FF);
    EXPECT_EQ(t->FSKFrequencySelect(), 2); // the word form leaves the holder until the reply
}

TEST(SubCommandEngine, RefusedRequests)
{
    TSubCmdRig r;
    EXPECT_FALSE(r.Engine->SubCommandExecute(7, 0)); // no such point
    EXPECT_FALSE(r.Engine->SubCommandExecute(59, 0));
    EXPECT_FALSE(r.Engine->SubCommandExecute(73, 0));
    // Without a storage, requests are refused in all three call forms: plain, with a word and with
    // a float. Even sub-command 1, whose frame has no data, is refused.
    r.Engine->SetDataHolderStorage(nullptr);
    EXPECT_FALSE(r.Engine->SubCommandExecute(1, 0));
    EXPECT_FALSE(r.Engine->SubCommandExecute(51, 0, uint16_t(1)));
    EXPECT_FALSE(r.Engine->SubCommandExecute(52, 0, 1.0f));
}

TEST(SubCommandEngine, DateWriteSendsZerosForAYearOneByteCannotCarry)
{
    TSubCmdRig r;
    // The year is sent as an offset from 1900: 2024 gives 124, which is 0x7C, after day 9 and
    // month 3.
    r.Id()->SetDate(EncodeDate(2024, 3, 9));
    ASSERT_TRUE(r.Engine->SubCommandExecute(23, 0));
    EXPECT_EQ(r.Out().mid(2, 3), Hex("09037C"));
    // 2156 is 256 years after 1900, one more than a byte holds. Day and month are zeroed as well,
    // so no half date goes out.
    r.Id()->SetDate(EncodeDate(2156, 1, 1));
    ASSERT_TRUE(r.Engine->SubCommandExecute(23, 0));
    EXPECT_EQ(r.Out().mid(2, 3), Hex("000000"));
}

TEST(SubCommandEngine, ErrorCountersByReplyLength)
{
    // Two reply forms exist: 26 bytes carry 13 counters and 42 bytes carry 21. A reply of 41 bytes
    // holds 20 whole words, yet just the 13 of the short form are taken.
    for (const auto &[bytes, counters] : {std::pair{26, 13}, {41, 13}, {42, 21}}) {
        SCOPED_TRACE(bytes);
        // A new rig per length, so that no counter of the previous case can be counted.
        TSubCmdRig r;
        QByteArray d;
        for (int i = 0; i < bytes / 2; ++i)
            d += LE16(uint16_t(i + 1));
        // Adds the odd last byte of the 41-byte case; the other two already have their length.
        d.resize(bytes);
        ASSERT_TRUE(r.Exchange(4, d));
        auto *e = r.Storage->DeviceErrorCounters();
        // Counts the counters that hold their own position plus one, the pattern sent above. Those
        // not received must not match it.
        int set = 0;
        for (int i = 0; i < TErrorCountersHolderToSubCommandEngine::CounterCount; ++i)
            set += e->Counter(i) == i + 1 ? 1 : 0;
        EXPECT_EQ(set, counters);
    }
    TSubCmdRig r;
    // 25 bytes are one short of the shortest form, so the reply is refused.
    EXPECT_FALSE(r.Exchange(4, QByteArray(25, '\0')));
}

TEST(SubCommandEngine, Processors)
{
    TSubCmdRig r;
    EXPECT_FALSE(r.Exchange(58, Hex("01"), 1));
    EXPECT_EQ(r.Engine->LastCommError(), SCmErr_UNKOWNCMD);

    // 29 February 2023 does not exist.
    ASSERT_TRUE(r.Exchange(50, Hex("0102") + QByteArray("Feb 29 2023") + QByteArray("10:11:12")));
    // An impossible build date does not refuse the reply. The date becomes 0.0 and the version
    // next to it is still stored.
    EXPECT_EQ(r.Id()->BuildDateTime(), 0.0);
    // The version has its high byte first, unlike the parameter value 34 12 further down, which
    // reads as 0x1234.
    EXPECT_EQ(r.Id()->SWVersion(), 0x0102u);
    // The month is found in lower case too, and a one-digit day may be padded with a space.
    ASSERT_TRUE(r.Exchange(50, Hex("0102") + QByteArray("mar  5 2024") + QByteArray("10:11:12")));
    EXPECT_EQ(r.Id()->BuildDateTime(), EncodeDateTime(2024, 3, 5, 10, 11, 12, 0));

    ASSERT_TRUE(r.Exchange(24, Hex("1F0205"))); // 31 February
    // A day that does not exist is replaced by 1 January 1900 and the reply is still accepted.
    EXPECT_EQ(r.Id()->Date(), EncodeDate(1900, 1, 1));

    ASSERT_TRUE(r.Exchange(54, Hex("07") + QByteArray("SN-1           ")));
    EXPECT_EQ(r.Storage->DeviceSensorInfo()->SensorType(), 7);
    // The spaces that pad the serial number are cut off.
    EXPECT_EQ(r.Storage->DeviceSensorInfo()->SerialNumberInfo(), QStringLiteral("SN-1"));

    // The reply holds the value but not its number. The value is filed under 9 because the request
    // kept that index.
    ASSERT_TRUE(r.Exchange(49, Hex("3412"), 9));
    EXPECT_EQ(r.Storage->DeviceParameters()->ParameterNTable()->FoundItemByParameterNum(9)->Value(), 0x1234);

    ASSERT_TRUE(r.Exchange(51, Hex("030500"), 0));
    EXPECT_EQ(r.Storage->DeviceTestSettings()->FSKDelayTimeInSec(), 5);

    // No data together with error word 0 counts as an unknown command.
    EXPECT_FALSE(r.Exchange(16, QByteArray()));
    EXPECT_EQ(r.Engine->LastCommError(), SCmErr_UNKOWNCMD);
}

TEST(SubCommandEngine, CalibrationUserDateThatFormsNoDateRefusesTheReply)
{
    TSubCmdRig r;
    auto *u = r.Storage->DeviceCalibrationUserInfo();
    // The name fills 16 characters with spaces, followed by 14 digits for date and time.
    ASSERT_TRUE(r.Exchange(46, QByteArray("Anna            20231231235959")));
    EXPECT_EQ(u->UserName(), QStringLiteral("Anna"));
    EXPECT_EQ(u->Date(), EncodeDateTime(2023, 12, 31, 23, 59, 59, 0));
    // The first reply has already notified, so the count is taken here and compared after the
    // refused one.
    const int changes = r.Changes;
    // Month 13 forms no date. Unlike the build date of sub-command 50, this refuses the whole
    // reply, and the name before it is not stored either.
    EXPECT_FALSE(r.Exchange(46, QByteArray("Bert            20231331235959")));
    EXPECT_EQ(r.Engine->LastCommError(), SCmErr_UNKOWNCMD);
    EXPECT_EQ(u->UserName(), QStringLiteral("Anna"));
    EXPECT_EQ(r.Changes, changes);
}

TEST(SubCommandEngine, PointReadMarksDownloadedOnlyWithErrorZero)
{
    TSubCmdRig r;
    auto *c = r.Storage->DeviceCalibrationData();
    // The rows must exist before the exchange, since the reply fills the row of its index and does
    // not append one.
    c->SetCalibrationPointNumber(3);
    // One index byte, the target as a float and the source as a word, both with the low byte
    // first.
    const QByteArray point = Hex("01") + SubCmdEngineFloatLE(9.8063754138f) + LE16(250);
    ASSERT_TRUE(r.Exchange(8, point, 1));
    TCalTableItem_V3 *p = c->CalibrationPointsTable()->CalTable()->GetItem(1);
    EXPECT_FLOAT_EQ(float(p->TargetValue()), 9.8063754138f);
    EXPECT_DOUBLE_EQ(p->SourceValue(), 250.0);
    EXPECT_NEAR(p->ExtraValue(), 100.0, 1e-4);
    EXPECT_TRUE(p->GetItemStateDownloaded());
    EXPECT_EQ(c->CalibrationPointsTable()->CalTable()->GetItem(1), p); // no row moved

    // A second rig, because the point in the first one is already marked as downloaded.
    TSubCmdRig q;
    q.Storage->DeviceCalibrationData()->SetCalibrationPointNumber(3);
    q.Engine->SubCommandExecute(8, 1);
    // An error word with data is a frame error: nothing is stored.
    EXPECT_FALSE(q.Process(SubReply(8, point, 2)));
    EXPECT_FALSE(q.Storage->DeviceCalibrationData()->CalibrationPointsTable()->CalTable()->GetItem(1)->GetItemStateDownloaded());
}

TEST(SubCommandEngine, WithoutStorageRepliesAreAcceptedAndNotified)
{
    TSubCmdRig r;
    // The request is built while the storage is still there; without it the build would be refused
    // and no reply could be matched.
    ASSERT_TRUE(r.Engine->SubCommandExecute(16, 0));
    r.Engine->SetDataHolderStorage(nullptr);
    EXPECT_TRUE(r.Process(SubReply(16, Hex("07"))));
    // The notification comes although there was no place to store the address.
    EXPECT_EQ(r.Changes, 1);
}

TEST(SubCommandEngine, StatusQueries)
{
    TSubCmdRig r;
    ASSERT_TRUE(r.Engine->SubCommandExecute(1, 0));
    // The last argument is the status word: bits 0 and 2 are set, so two of the three queries
    // answer true.
    r.Process(SubReply(1, {}, 0, 0x0005));
    EXPECT_TRUE(r.Engine->IsCalibrationModeOn());
    EXPECT_FALSE(r.Engine->IsLoopCurrentPWMForcedModeOn());
    EXPECT_TRUE(r.Engine->IsCalibrationCleared());
}
