/*
 * Fills a table of log pages with value sets and compares the exported CSV byte for byte. Pages
 * carry a settings byte that selects the columns, value sets carry the readings, and the holder
 * owns the table together with the format options. Most tests export into a memory buffer through
 * Export(); the file test covers return codes and existing files. Options stay in the holder
 * between exports, so a test that loops over formats has to set each of them again.
 */
#include "RQJLogItems.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Times are day counts whose fraction is the time of day: Day + 0.5 is exported as 12:00:00 and
// Day + 1.25 as 06:00:00 on the next day.
constexpr double Day = 37143.0; // 2001.09.09

// Turns on only the sources given, all with the same unit code. A source left out stays off and is
// exported as not recorded.
TRQJLogValueSet Set(std::initializer_list<std::pair<TRQJLogSource, double>> values, uint8_t unit = 45)
{
    TRQJLogValueSet s;
    for (const auto &[source, value] : values) {
        s.Values[source].On = true;
        s.Values[source].Value = value;
        s.Values[source].UnitCode = unit;
    }
    return s;
}

class LoggerCsv : public ::testing::Test
{
protected:
    void SetUp() override { holder.reset(NewObject<TRQJLogItemsTableHolder>()); }

    TOneRQJPageLogItems *Table() const { return holder->GetLogItemsTable(); }

    TOneRQJPageLogItem *AddPage(int id, uint8_t settings, double time)
    {
        return Table()->AddNewItem(id, settings, 0xFFFFFFFFu, time);
    }

    // Also stores the returned row count in rows, so a test can check text and count from one
    // export.
    QByteArray Export(bool sorted = false)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        rows = holder->SaveToStreamCSV(&buffer, sorted);
        return buffer.data();
    }

    std::unique_ptr<TRQJLogItemsTableHolder> holder;
    int32_t rows = 0;
};

TEST_F(LoggerCsv, OneHeaderPerSettingsChangeWithUnitColumns)
{
    AddPage(1, 0x11, Day);
    Table()->AddNewLogItem(1, Set({{rqjsPV, 1.5}, {rqjsTOT1, 2.25}}), 0xFFFFFFFFu, Day + 0.5);
    AddPage(2, 0x11, Day + 1);
    Table()->AddNewLogItem(2, Set({{rqjsPV, -3}}), 0xFFFFFFFFu, Day + 1);
    AddPage(3, 0x80, Day + 2);
    TRQJLogValueSet errors;
    errors.ErrorsBitsOn = true;
    errors.ErrorsBits = 7;
    Table()->AddNewLogItem(3, errors, 0xFFFFFFFFu, Day + 2);
    Table()->AddNewLogItem(3, TRQJLogValueSet(), 0xFFFFFFFFu, Day + 2);
    // Pages 1 and 2 share settings 11 and so one header; 80 on page 3 starts a new one. Row
    // numbers run on across pages and headers. The missing TOT1 reading fills all three of its
    // columns with the notice, and an empty value set still gets a dated row. The count of 4
    // leaves headers out.
    const QByteArray expected = "No.:;Date;PV Value;Unit;Unit Code;TOT1 Value;Unit;Unit Code\r\n"
                                "1;2001.09.09 12:00:00;1,50;;45;2,25;;45\r\n"
                                "2;2001.09.10 00:00:00;-3,00;;45;No Data Recorded!;No Data Recorded!;No Data Recorded!\r\n"
                                "No.:;Date;Error Value\r\n"
                                "3;2001.09.11 00:00:00;07\r\n"
                                "4;2001.09.11 00:00:00;No Data Recorded!\r\n";
    EXPECT_EQ(Export(), expected);
    EXPECT_EQ(rows, 4);
}

TEST_F(LoggerCsv, SeparatorsDecimalsAndUnitColumnsFollowTheSettings)
{
    AddPage(1, 0x01, Day);
    Table()->AddNewLogItem(1, Set({{rqjsPV, 1.23456}}), 0xFFFFFFFFu, Day);
    struct Case
    {
        QChar decimal;
        uint8_t decimals;
        bool unitText;
        bool unitCode;
        bool settingsLine;
        QByteArray expected;
    };
    // A decimal count of 0 means the default two places, not none: 1.23456 gives 1.23, while a
    // count of 3 rounds to 1,235. The settings line comes before the first header.
    const Case cases[] = {
        {QLatin1Char('.'), 0, true, true, false, "No.:;Date;PV Value;Unit;Unit Code\r\n1;2001.09.09 00:00:00;1.23;;45\r\n"},
        {QLatin1Char(','), 3, false, false, false, "No.:;Date;PV Value\r\n1;2001.09.09 00:00:00;1,235\r\n"},
        {QLatin1Char(','), 0, false, true, true,
         "Settings: Decimal separator: \",\" Item separator: \";\"\r\nNo.:;Date;PV Value;Unit Code\r\n"
         "1;2001.09.09 00:00:00;1,23;45\r\n"},
    };
    for (const Case &c : cases) {
        holder->SetDecimalSeparator(c.decimal);
        holder->SetDecimalNumCount(c.decimals);
        holder->SetShowUnitStrOn(c.unitText);
        holder->SetSHowUnitCodeOn(c.unitCode);
        holder->SetIncludeSettingsToFileFirstLine(c.settingsLine);
        EXPECT_EQ(Export(), c.expected);
    }
    // A colon is not accepted as decimal separator; the comma from the last case stays in force.
    holder->SetDecimalSeparator(QLatin1Char(':'));
    EXPECT_EQ(holder->DecimalSeparator(), QLatin1Char(','));
}

TEST_F(LoggerCsv, RawTotaliserIsWrittenWhenTheFourByteModeIsOff)
{
    AddPage(1, 0x10, Day);
    TRQJLogValueSet s = Set({{rqjsTOT1, 2.5}}, 41);
    // The set holds both a floating value and a raw 64-bit count. The forced four-byte mode, on by
    // default, writes the first as 2,50; with it off the raw integer is written without decimals.
    s.TOTsValueIs64Bit = true;
    s.TOT1Value64Bit = 12345678901234ull;
    Table()->AddNewLogItem(1, s, 0xFFFFFFFFu, Day);
    holder->SetShowUnitStrOn(false);
    holder->SetSHowUnitCodeOn(false);
    EXPECT_EQ(Export(), QByteArray("No.:;Date;TOT1 Value\r\n1;2001.09.09 00:00:00;2,50\r\n"));
    holder->SetTotForcedShow4ByteModeOn(false);
    EXPECT_EQ(Export(), QByteArray("No.:;Date;TOT1 Value\r\n1;2001.09.09 00:00:00;12345678901234\r\n"));
}

TEST_F(LoggerCsv, SortedExportOrdersValueSetsAndPagesByTime)
{
    // Entered out of order on purpose, both the pages and the sets within page 1. Row numbers
    // follow the sorted output, so the set added last becomes row 1.
    AddPage(1, 0x01, Day + 1);
    Table()->AddNewLogItem(1, Set({{rqjsPV, 2}}), 0xFFFFFFFFu, Day + 1.5);
    Table()->AddNewLogItem(1, Set({{rqjsPV, 1}}), 0xFFFFFFFFu, Day + 1.25);
    AddPage(2, 0x01, Day);
    Table()->AddNewLogItem(2, Set({{rqjsPV, 0}}), 0xFFFFFFFFu, Day);
    holder->SetShowUnitStrOn(false);
    holder->SetSHowUnitCodeOn(false);
    EXPECT_EQ(Export(true), QByteArray("No.:;Date;PV Value\r\n1;2001.09.09 00:00:00;0,00\r\n"
                                       "2;2001.09.10 06:00:00;1,00\r\n3;2001.09.10 12:00:00;2,00\r\n"));
}

TEST_F(LoggerCsv, SaveEventsReportTotalAndRows)
{
    AddPage(1, 0x01, Day);
    Table()->AddNewLogItem(1, Set({{rqjsPV, 2}}), 0xFFFFFFFFu, Day);
    Table()->AddNewLogItem(1, Set({{rqjsPV, 3}}), 0xFFFFFFFFu, Day);
    QStringList events;
    holder->SetOnSaveStart([&](QObject *) { events << QStringLiteral("start"); });
    holder->SetOnSaveProgress([&](QObject *, int32_t total, int32_t row) {
        events << QStringLiteral("%1/%2").arg(row).arg(total);
    });
    holder->SetOnSaveComplete([&](QObject *, int32_t n) { events << QStringLiteral("done %1").arg(n); });
    Export();
    // The total is 3 for two value sets, so progress stops at 2/3; only the completion event marks
    // the end and gives the true row count.
    EXPECT_EQ(events, QStringList({"start", "1/3", "2/3", "done 2"}));
}

TEST_F(LoggerCsv, FilesAreWrittenWholeAndNeverOverwrittenUnasked)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("log.csv"));
    AddPage(1, 0x01, Day);
    Table()->AddNewLogItem(1, Set({{rqjsPV, 2}}), 0xFFFFFFFFu, Day);
    holder->SetShowUnitStrOn(false);
    holder->SetSHowUnitCodeOn(false);
    const QByteArray once = "No.:;Date;PV Value\r\n1;2001.09.09 00:00:00;2,00\r\n";

    // An empty name and a null device both yield 0 rows instead of an error code.
    EXPECT_EQ(holder->SaveToCSVFile(QString(), true, false), 0);
    EXPECT_EQ(holder->SaveToStreamCSV(nullptr, false), 0);
    EXPECT_EQ(holder->SaveToCSVFile(name, false, false), 1);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), once);
    file.close();

    {
        // The inner scope closes the file, so its content is on disk before the holder looks at
        // it.
        QFile other(name);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("keep");
    }
    // With false as second argument an existing file gives -1 and keeps its content.
    EXPECT_EQ(holder->SaveToCSVFile(name, false, false), -1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep"));
    file.close();

    // Appending writes a complete export, header included, after the old content; a file that does
    // not exist yet is created.
    EXPECT_EQ(holder->AppendToCSVFile(name, false), 1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep") + once);
    file.close();

    const QString fresh = dir.filePath(QStringLiteral("new.csv"));
    EXPECT_EQ(holder->AppendToCSVFile(fresh, false), 1);
    EXPECT_EQ(holder->AppendToCSVFile(QString(), false), 0);
    QFile freshFile(fresh);
    ASSERT_TRUE(freshFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(freshFile.readAll(), once);
}

TEST_F(LoggerCsv, FlatListRefersToEveryValueSetInTableOrder)
{
    AddPage(1, 0x01, Day);
    Table()->AddNewLogItem(1, Set({{rqjsPV, 1}}), 0xFFFFFFFFu, Day);
    AddPage(2, 0x01, Day);
    Table()->AddNewLogItem(2, Set({{rqjsPV, 2}}), 0xFFFFFFFFu, Day + 1);
    Table()->AddNewLogItem(2, Set({{rqjsPV, 3}}), 0xFFFFFFFFu, Day + 2);
    holder->RefreshCollectedRQJLogTypeItems();
    const auto &flat = holder->CollectedRQJLogTypeItems();
    ASSERT_EQ(flat.size(), 3);
    // The list holds the table's own objects, not copies, which is why pointers can be compared.
    EXPECT_EQ(flat[2], Table()->GetItem(1)->LogItems()->GetItem(1));
    EXPECT_EQ(flat[2]->NoIndex(), 2); // its number within its page stays
    EXPECT_EQ(Table()->FindLogItemByDateTime(Day + 1), flat[1]);
    Table()->GetItem(1)->LogItems()->Delete(0);
    // The search no longer finds the deleted set, while the later one is still found. The list is
    // not refreshed here, so only flat[2], whose set still exists, is read after the deletion.
    EXPECT_EQ(Table()->FindLogItemByDateTime(Day + 1), nullptr);
    EXPECT_EQ(Table()->FindLogItemByDateTime(Day + 2), flat[2]);
}

} // namespace
