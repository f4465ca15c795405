/*
 * Tests how the engine turns logger pages into page items and value sets. A page starts with a
 * fill count that includes itself, followed by head records, which give a time and the source
 * settings, and log records, whose values are read according to the head before them. ParsePage
 * sends the page request and feeds the reply, and Sets collects the result from the table. A read
 * must have been started first, which SetUp does; tests that need an empty table again call
 * StartRead themselves.
 */
#include "LoggerTestFrames.h"
#include "RQJ2xxxCommandEngine.h"
#include "RQJ2xxxUserSettings.h"
#include "RQJLogItems.h"
#include "TransmitterDevInfo_RQJ2xxx.h"

#include <gtest/gtest.h>
#include <memory>

using namespace LoggerTestFrames;

namespace {

// One minute apart, so records can be told apart by their time.
constexpr uint32_t T1 = 1000000000u;
constexpr uint32_t T2 = 1000000060u;
constexpr uint32_t T3 = 1000000120u;

// Converts seconds to days, the unit of TDateTime: T1 lies 1000000000 / 86400, about 11574.07,
// days after the Unix epoch.
TDateTime Time(uint32_t unix)
{
    return UnixDateDelta + double(unix) / SecsPerDay;
}

class LoggerPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.reset(NewObject<TRQJ2xxxCommandEngine>());
        engine->SetOnChanged([this](QObject *) { ++changes; });
        // Keeps the parser's messages about skipped records and leaves out lines of other classes,
        // such as the SUB_CMD result lines, so tests can address them by index.
        engine->SetOnLogMsg([this](QObject *, const QString &c, const QString &t, int32_t) {
            if (c == QStringLiteral("CmdEngine"))
                lines << t;
        });
        StartRead();
    }

    // The request alone is not enough; the acknowledgement with 0x40 completes the start. With the
    // clear flag on, it leaves an empty table and counters at zero.
    void StartRead()
    {
        engine->SendStartReadLoggerCmd();
        engine->ExecuteProcessRecivedData(Frame(Tlv('0', Bytes({0x40}))));
    }

    // The page as the value of a '1' reply to request 28.
    bool ParsePage(const QByteArray &value, uint32_t address = 0x1200)
    {
        // Makes the return value speak for this page alone, not for the read start or an earlier
        // page.
        changes = 0;
        // The reply carries no address. The engine takes the one from this request for its log
        // messages and for the last-read page.
        engine->SendReadLoggerPageCmd(int32_t(address));
        engine->ExecuteProcessRecivedData(Frame(Tlv('1', value)));
        return changes > 0;
    }

    TOneRQJPageLogItems *Table() const { return engine->LogItemsTableHolder()->GetLogItemsTable(); }
    // Value sets of all pages, in order.
    std::vector<TRQJLogValueSet> Sets() const
    {
        // Holds copies, so the sets stay usable after the table is cleared or filled again.
        std::vector<TRQJLogValueSet> sets;
        for (int p = 0; p < Table()->Count(); ++p)
            for (int i = 0; i < Table()->GetItem(p)->LogItems()->Count(); ++i)
                sets.push_back(Table()->GetItem(p)->LogItems()->GetItem(i)->Data());
        return sets;
    }

    std::unique_ptr<TRQJ2xxxCommandEngine> engine;
    int changes = 0;
    QStringList lines;
};

TEST_F(LoggerPages, PageWithoutRecordsIsNotAccepted)
{
    // A fill count of 1 covers just itself, so the page is empty. The single byte 5 below claims
    // four bytes that did not arrive.
    EXPECT_FALSE(ParsePage(Page(QByteArray(), 1)));
    EXPECT_EQ(Table()->Count(), 0);
    EXPECT_FALSE(ParsePage(Bytes({5})));
}

TEST_F(LoggerPages, HeadWithSettingsZeroKeepsThePreviousPageItem)
{
    // The second head is skipped and counted as lost. The record after it is still read with the
    // first head's settings, 0x01, and goes into the same page item.
    ASSERT_TRUE(ParsePage(Page(Head(T1, 0x01) + Log(T1, Value(1.5f, 45)) + Head(T2, 0) + Log(T3, Value(2.5f, 45))),
                          0xABC00));
    ASSERT_EQ(Table()->Count(), 1);
    const auto sets = Sets();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_TRUE(sets[1].Values[rqjsPV].On);
    EXPECT_FLOAT_EQ(float(sets[1].Values[rqjsPV].Value), 2.5f);
    EXPECT_DOUBLE_EQ(sets[1].AktDateTime, Time(T3));
    EXPECT_EQ(engine->LostOrSkipedRecordCount(), 1u);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("Head TLV -> UnixTime or SourceSettings = 0! Skip this record, address: $000ABC00"));
}

TEST_F(LoggerPages, HeadWithSettingsZeroAndNoPreviousPageItemGivesSetsWithoutValues)
{
    // There is no earlier head to fall back on, so a page item with settings 0 is made. The record
    // keeps its time, but no source is on to give it a value.
    ASSERT_TRUE(ParsePage(Page(Head(T1, 0) + Log(T2, Value(1.5f, 45)))));
    const auto sets = Sets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_FALSE(sets[0].Values[rqjsPV].On);
    EXPECT_DOUBLE_EQ(sets[0].AktDateTime, Time(T2));
    ASSERT_EQ(Table()->Count(), 1);
    EXPECT_EQ(Table()->GetItem(0)->LogSourceSettings(), 0);
}

TEST_F(LoggerPages, ValueSetsPerRecordFollowTheSourcesAndTheLength)
{
    struct Case
    {
        const char *name;
        uint8_t settings;
        QByteArray body;
        size_t sets;
    };
    const QByteArray pvErr = Value(1.0f, 45) + Bytes({0x12, 0x34});
    // LEN is 4 bytes of time plus the body. A PV field takes 5 bytes and an error word 2, so
    // settings 0x81 need 7 a set: LEN 11 gives (11 - 4) / 7 = 1 and LEN 18 gives 2. With bit 7
    // alone a set is 2 bytes, so LEN 8 gives 2. A record without a body still gives one set.
    const Case cases[] = {
        {"LEN 4: time only", 0x01, QByteArray(), 1},
        {"bits 0 and 7, LEN 11", 0x81, pvErr, 1},
        {"bits 0 and 7, LEN 18", 0x81, pvErr + pvErr, 2},
        {"bit 7 alone, LEN 8", 0x80, Bytes({0, 1, 0, 2}), 2},
    };
    for (const Case &c : cases) {
        // Empties the table and the counters, since the checks below count from zero for each
        // case.
        StartRead();
        ParsePage(Page(Head(T1, c.settings) + Log(T2, c.body)));
        const auto sets = Sets();
        ASSERT_EQ(sets.size(), c.sets) << c.name;
        for (const TRQJLogValueSet &s : sets)
            EXPECT_DOUBLE_EQ(s.AktDateTime, Time(T2)) << c.name;
        EXPECT_EQ(engine->ReadRecordCount(), c.sets) << c.name;
    }
    // The last case: both error words, in order.
    const auto sets = Sets();
    EXPECT_TRUE(sets[0].ErrorsBitsOn);
    EXPECT_EQ(sets[0].ErrorsBits, 1);
    EXPECT_EQ(sets[1].ErrorsBits, 2);
}

TEST_F(LoggerPages, EightByteTotaliserIsStoredRawAndInLitresConverted)
{
    // Must come before the page: the transmitter type decides whether a totaliser is read as 8
    // bytes or 4.
    engine->TransmitterDevInfo()->SetDevTypeCode(13);
    const QByteArray tot = Bytes({0, 0, 0, 0, 0, 0, 0x09, 0xC4, 41}); // 2500, litre
    ParsePage(Page(Head(T1, 0x10) + Log(T1, tot)));
    const auto sets = Sets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_TRUE(sets[0].TOTsValueIs64Bit);
    EXPECT_EQ(sets[0].TOT1Value64Bit, 2500u);
    // The converted value is 2500 / 1000 = 2.5, while the unit code stays that of the record.
    EXPECT_DOUBLE_EQ(sets[0].Values[rqjsTOT1].Value, 2.5);
    EXPECT_EQ(sets[0].Values[rqjsTOT1].UnitCode, 41);
}

TEST_F(LoggerPages, UnknownRecordTypeAbandonsTheRestOfThePage)
{
    // The unknown record does carry a length, but the parser does not use it to step over. The T3
    // record is lost, the T2 record before it stays, and the page counts as lost once.
    ParsePage(Page(Head(T1, 0x01) + Log(T2, Value(1, 45)) + Bytes({0x30, 2, 0, 0}) + Log(T3, Value(2, 45))));
    EXPECT_EQ(Sets().size(), 1u);
    EXPECT_EQ(Table()->Count(), 1);
    EXPECT_EQ(engine->LostOrSkipedPageCount(), 1u);
}

TEST_F(LoggerPages, FieldsAreReadOnlyWhenTheyLieWhollyInsideFillCountRecordAndValue)
{
    // LEN claims two PV fields; the fill count ends inside the second.
    {
        const QByteArray records = Head(T1, 0x01) + Log(T2, Value(1, 45) + Value(2, 45));
        // The fill count is 2 bytes too small, which leaves 3 of the second field's 5 bytes
        // inside.
        ParsePage(Page(records, 1 + int(records.size()) - 2));
        const auto sets = Sets();
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_DOUBLE_EQ(sets[0].Values[rqjsPV].Value, 1.0);
    }
    // A PV|SV record of LEN 10 holds one whole field; SV would cross the record's end,
    // and the next record is still read from its own start.
    {
        StartRead();
        // LEN 10 is 4 bytes of time, 5 of PV and 1 of SV. The next record starts where LEN says
        // this one ends, not where the last whole field ended.
        const QByteArray cut = Bytes({0x20, 10}) + U32BE(T2) + Value(3, 45) + Bytes({0x44});
        ParsePage(Page(Head(T1, 0x03) + cut + Log(T3, Value(4, 45) + Value(5, 46))));
        const auto sets = Sets();
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_TRUE(sets[0].Values[rqjsPV].On);
        EXPECT_FALSE(sets[0].Values[rqjsSV].On);
        EXPECT_DOUBLE_EQ(sets[1].Values[rqjsSV].Value, 5.0);
        EXPECT_EQ(sets[1].Values[rqjsSV].UnitCode, 46);
    }
    // A short '1' value whose fill count claims a whole page.
    {
        StartRead();
        // The 11 bytes kept are tag, LEN, time and the first PV field: 1 + 1 + 4 + 5. LEN still
        // claims 14 and the fill count 200, so the end of the value has to stop the parser.
        const QByteArray value = Bytes({200}) + Head(T1, 0x01) + Log(T2, Value(6, 45) + Value(7, 45)).left(11);
        ParsePage(value);
        const auto sets = Sets();
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_DOUBLE_EQ(sets[0].Values[rqjsPV].Value, 6.0);
    }
}

TEST_F(LoggerPages, ShortLastPageOfASectorStaysInsideTheValue)
{
    // ParsePage would send a page request; after a sector request the '1' value is read as several
    // pages in a row.
    engine->SendReadLoggerSectorCmd(0);
    QByteArray sector = Page(Head(T1, 0x01) + Log(T2, Value(1, 45)));
    // Fill count 250 and LEN 200 both point far past the end, and only 3 bytes of the PV field are
    // there. The time is complete, so a set is stored, but with PV off.
    sector += Bytes({250}) + Head(T3, 0x01) + Bytes({0x20, 200}) + U32BE(T3) + Value(2, 45).left(3);
    engine->ExecuteProcessRecivedData(Frame(Tlv('1', sector)));
    const auto sets = Sets();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_DOUBLE_EQ(sets[0].Values[rqjsPV].Value, 1.0);
    EXPECT_FALSE(sets[1].Values[rqjsPV].On);
}

TEST_F(LoggerPages, CountersAndTimeZeroRecords)
{
    // The head and the log record with time 0 make the two lost records; T2 and T3 are the two
    // read. The T1 head is good, so the page as a whole is not counted as lost.
    ParsePage(Page(Head(0, 1) + Head(T1, 1) + Log(0, Value(1, 45)) + Log(T2, Value(2, 45)) + Log(T3, Value(3, 45))),
              0x300);
    EXPECT_EQ(engine->ReadRecordCount(), 2u);
    EXPECT_EQ(engine->LostOrSkipedRecordCount(), 2u);
    EXPECT_EQ(engine->LostOrSkipedPageCount(), 0u);
    EXPECT_EQ(engine->LostOrSkipedItemCount(), 0u);
    EXPECT_EQ(engine->DeviceSettings()->LastRDLoggerPageAddress(), 0x300u);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("Log TLV -> UnixTime = 0! Skip this record, address: $00000300"));
}

TEST_F(LoggerPages, DuplicatesAreSkippedOnlyWhenTheTableWasNotCleared)
{
    // Two records of the same time with different values. They count as duplicates of what the
    // table held before the read, not of each other.
    const QByteArray page = Page(Head(T1, 1) + Log(T2, Value(1, 45)) + Log(T2, Value(2, 45)));
    ParsePage(page);
    EXPECT_EQ(Sets().size(), 2u); // cleared before the read: all stored
    engine->SetClearLogItemsTableHolderBeforeStartRead(false);
    StartRead();
    ParsePage(page);
    EXPECT_EQ(Sets().size(), 2u);
    EXPECT_EQ(engine->LostOrSkipedItemCount(), 2u);
    EXPECT_EQ(engine->ReadRecordCount(), 2u);
    // The head time is the same as before, but T3 is new, so the comparison works on records and
    // not on whole pages.
    ParsePage(Page(Head(T1, 1) + Log(T3, Value(3, 45))));
    EXPECT_EQ(Sets().size(), 3u);
}

TEST_F(LoggerPages, PageIdsCountFromOneAfterAClearedStart)
{
    // Two valid heads in one received page open two page items. The second has PV and SV on
    // (settings 3), so its ten value bytes make a single set.
    ParsePage(Page(Head(T1, 1) + Log(T1, Value(1, 45)) + Head(T2, 3) + Log(T2, Value(1, 45) + Value(2, 45))));
    ASSERT_EQ(Table()->Count(), 2);
    EXPECT_EQ(Table()->GetItem(0)->PageID(), 1);
    EXPECT_EQ(Table()->GetItem(1)->PageID(), 2);
    const TOneRQJLogTypeItem *item = Table()->GetItem(1)->LogItems()->GetItem(0);
    EXPECT_EQ(item->PageID(), 2u);
    EXPECT_EQ(item->LogItemID(), 21u);
    // Counts from one, while GetItem counts from zero.
    EXPECT_EQ(item->NoIndex(), 1);
    EXPECT_EQ(Table()->GetItemCount(-1), 4);
}

} // namespace
