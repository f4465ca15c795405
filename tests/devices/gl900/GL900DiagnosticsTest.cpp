// The GL900's hardware diagnostics: table 20 replies, the OK ranges, the learning of
// the distance and counters, and the CSV rows and files.

#include "DevIdentDataHolder.h"
#include "FileSizeLimit.h"
#include "GL900DeviceData.h"
#include "GL900TestUtil.h"
#include "HWDiagnosticDataHolders.h"
#include "TestUtil.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace gl900diagnosticstest {

using namespace gl900test;
using H = THWDiagnosticDataHolder;

// A table 20 page: aCount data bytes of page aPage.
QByteArray Table20(int aCount, uint8_t aPage = 0)
{
    // The page adds up to 65 bytes: 4 for the error and status words, 2 for table and page number,
    // 48 for twelve floats, 10 for five words and 1 closing byte.
    QByteArray b = ES(0x0000, 0x4001) + QByteArray(1, char(20)) + QByteArray(1, char(aPage));
    // The order is the layout the holder reads: the first float comes back as VRef, the eleventh
    // as V_loop and the twelfth as the board temperature.
    const float volts[] = {3.0f, 9.5f, 2.0f, 1.5f, 1.2f, 3.0f, 3.0f, -3.0f, -3.0f, 0.0f, 20.5f, 31.25f};
    for (float v : volts)
        b += F(v);
    for (uint16_t w : {100, 200, 300, 400, 500})
        b += U16(w);
    b += char(0);
    EXPECT_EQ(b.size(), 65);
    // A count above 65 is padded with zeros and one below is cut from the end, so 64 loses just
    // the closing byte.
    while (b.size() < aCount)
        b += char(0);
    return b.left(aCount);
}

TEST(GL900Diagnostics, Table20NeedsItsWholePageZero)
{
    struct TCase
    {
        int Count;
        uint8_t Page;
        bool Accepted;
    };
    // One byte short, the exact length, and the right length under the wrong page number.
    const TCase cases[] = {{64, 0, false}, {65, 0, true}, {65, 1, false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Count);
        // A new engine for each case, so that a refused reply is seen to leave the holder as it
        // started: not valid, VRef 0.
        auto e = Engine();
        // The batch is prepared first, then the page request is put in it; only then is there a
        // command 144 for the reply to answer.
        ASSERT_TRUE(e->PrepareReadHWDiagnosticPageBatch());
        ASSERT_TRUE(e->ReadHWDiagnosticPageForBatch());
        EXPECT_EQ(e->GetCommandNameStr(144), QStringLiteral("Read HW Diagnostic data page (00)"));
        EXPECT_EQ(Reply(*e, 144, Table20(c.Count, c.Page)), c.Accepted ? cerr_OK : cerr_UNKOWNCMD);
        const H *h = e->HWDiagnosticData();
        EXPECT_EQ(h->Valid(), c.Accepted);
        EXPECT_EQ(h->VRef(), c.Accepted ? 3.0f : 0.0f);
        if (c.Accepted) {
            EXPECT_EQ(h->V_loop(), 20.5f);
            EXPECT_EQ(h->BoardTemperature(), 31.25f);
            EXPECT_EQ(h->AmplifierGain(), 500);
            // The status bits come from the reply's leading status word, not from the table's own
            // data.
            EXPECT_EQ(h->StatusBitsValue(), 0x4001);
            // Values read from the device do not count as a modification.
            EXPECT_FALSE(h->Modified());
        }
    }
}

TEST(GL900Diagnostics, RangesCompareInSinglePrecision)
{
    std::unique_ptr<H> h(NewObject<H>(nullptr));
    struct TCase
    {
        H::TVoltage V;
        float Value;
        bool Ok;
    };
    // The limits themselves are accepted: 2.95 and 3.05 pass for VRef while 3.06 fails. NaN passes
    // too, as every ordered comparison with it is false. The sign matters for the negative supply:
    // -3.0 is good and 3.0 is not.
    const TCase cases[] = {{H::hwvVRef, 3.05f, true},         {H::hwvVRef, 3.06f, false},
                           {H::hwvVRef, 2.95f, true},         {H::hwvVRef, std::nanf(""), true},
                           {H::hwvV_loop, 1000.0f, true},     {H::hwvMP06_M3V0, -3.0f, true},
                           {H::hwvMP06_M3V0, 3.0f, false},    {H::hwvMP08_GND, 0.06f, false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Value);
        h->SetVoltage(c.V, c.Value);
        EXPECT_EQ(h->IsVoltage_Ok(c.V), c.Ok);
    }
    // A range given as 0, 0 turns the check off instead of allowing only zero, so even 100 V is
    // accepted.
    h->SetVRef(100.0f);
    h->SetOkRangeVRef(0, 0);
    EXPECT_TRUE(h->IsVRef_Ok());
}

// A holder bound to a GL900 block whose record the test sets row by row.
class GL900DiagnosticRows : public ::testing::Test
{
protected:
    // The order of these members matters: they are destroyed from the last to the first, so Block
    // outlives Diag, which points to it, and Vars outlives Block.
    std::unique_ptr<TOstGL900VariablesExtHolder> Vars{NewObject<TOstGL900VariablesExtHolder>(nullptr)};
    std::unique_ptr<THART_OstGL900MeasBlock> Block{NewObject<THART_OstGL900MeasBlock>(nullptr)};
    std::unique_ptr<H> Diag{NewObject<H>(nullptr)};
    std::unique_ptr<TDeviceIdentData> Ident{new TDeviceIdentData()};

    void SetUp() override
    {
        // Links the chain the tests rely on: what Record puts in Vars reaches Block at the end of
        // the update, and Diag takes its distance and counters from Block.
        Block->SetVariablesExtHolder(Vars.get());
        Diag->SetMeasBlock(Block.get());
    }
    void TearDown() override { Block->SetVariablesExtHolder(nullptr); }

    void Record(double aDist, uint16_t aRestart = 0, bool aCounters = true)
    {
        // One measurement as the device would give it. The watchdog counter and reason stay the
        // same in every record, so only the distance and the restart counter can change a verdict.
        Vars->BeginUpdate();
        Vars->SetDistValue(aDist);
        Vars->SetLevDistValueUnitStr(QStringLiteral("m"));
        Vars->SetRestartCounter(aRestart);
        Vars->SetWatchdogCounter(2);
        Vars->SetLastWatchdogReason(3);
        Vars->SetRCWCLWRValid(aCounters);
        Vars->EndUpdate();
    }
    // Row n's learning and its fields.
    QStringList Row(int n, const TFormatSettings &fs = TFormatSettings())
    {
        // Learning comes before formatting, because the row's verdicts on distance and counters
        // depend on what has been learned up to and including row n.
        Diag->LearnFromDataRow(n);
        return HWDiagnosticCsvRow(*Diag, n, EncodeDateTime(2026, 3, 4, 5, 6, 7, 0), false, false, QString(), fs);
    }
};

TEST_F(GL900DiagnosticRows, DistanceAverageIsLearnedOverTheFirstFiveRows)
{
    // The sum is 25.60, so the average over five rows is 5.12.
    const double dists[] = {5.10, 5.12, 5.11, 5.13, 5.14};
    for (int n = 1; n <= 5; ++n) {
        Record(dists[n - 1]);
        Row(n);
    }
    ASSERT_TRUE(Diag->DistAverageLearned());
    EXPECT_NEAR(Diag->DistAverage(), 5.12, 1e-6); // the block keeps singles
    // 5.16 is 0.04 from the average and fails, while 5.14 in the next row is 0.02 away and passes.
    // The failed row does not disturb the learned average.
    Record(5.16);
    EXPECT_EQ(Row(6)[5], QStringLiteral("false"));
    Record(5.14);
    EXPECT_EQ(Row(7)[5], QStringLiteral("true"));
}

TEST_F(GL900DiagnosticRows, OutOfRangeDistanceIsNotSummed)
{
    // Five of the six distances are usable, but 6.0 takes one of the first five places. Only four
    // are summed in rows 1 to 5, and the good value in row 6 does not make up for it.
    const double dists[] = {5.10, 6.0, 5.11, 5.13, 5.14, 5.12};
    for (int n = 1; n <= 6; ++n) {
        Record(dists[n - 1]);
        Row(n);
    }
    EXPECT_FALSE(Diag->DistAverageLearned());
    // With no average learned, only the wider check applies: 5.45 passes here, though it is 0.33
    // from the 5.12 that the good distances average.
    Record(5.45);
    EXPECT_EQ(Row(7)[5], QStringLiteral("true"));
}

TEST_F(GL900DiagnosticRows, CounterChangesAfterOrWhileLearningAreWrong)
{
    // Field 37 is the verdict on the restart counter. Five equal rows teach 17, so the 18 in row 6
    // is wrong.
    for (int n = 1; n <= 5; ++n) {
        Record(5.1, 17);
        EXPECT_EQ(Row(n)[37], QStringLiteral("true"));
    }
    Record(5.1, 18);
    EXPECT_EQ(Row(6)[37], QStringLiteral("false"));

    // Starts the learning afresh, so that rows can be numbered from 1 again.
    Diag->InitAllCounters();
    // The step from 16 to 17 falls within the learning rows. Rows 3 and 4 still say true; the
    // verdict turns false at row 5, where learning ends, and stays false in row 6 though the
    // counter is steady again.
    const uint16_t counters[] = {16, 16, 17, 17, 17, 17};
    for (int n = 1; n <= 6; ++n) {
        Record(5.1, counters[n - 1]);
        EXPECT_EQ(Row(n)[37], n >= 5 ? QStringLiteral("false") : QStringLiteral("true")) << n;
    }
}

TEST_F(GL900DiagnosticRows, RowFieldsFollowTheLocale)
{
    Diag->SetVRef(3.0f);
    Diag->SetV_MP06_M3V0(-3.0f);
    Diag->SetBoardTemperature(31.3f);
    Diag->SetWord(H::hwwAutoBias, 7);
    Diag->SetErrorBitsValue(0x0A);
    Diag->SetStatusBitsValue(0x4001);
    Record(5.125, 17);
    TFormatSettings comma;
    comma.DecimalSeparator = QLatin1Char(',');
    // A time separator unlike the usual colon shows that the time part follows the settings, while
    // the dots in the date stay as they are.
    comma.TimeSeparator = QLatin1Char('.');
    for (const TFormatSettings &fs : {TFormatSettings(), comma}) {
        const bool dot = fs.DecimalSeparator == QLatin1Char('.');
        SCOPED_TRACE(dot);
        // Both passes write row 1, so the learning of the first must be cleared before the second.
        Diag->InitAllCounters();
        const QStringList f = Row(1, fs);
        ASSERT_EQ(f.size(), H::CsvFieldCount);
        // Turns an expected text with a decimal point into the one for the format in use; UTF-8 is
        // needed for the degree sign.
        const auto d = [&](const char *s) { return dot ? QString::fromUtf8(s) : QString::fromUtf8(s).replace(QLatin1Char('.'), QLatin1Char(',')); };
        EXPECT_EQ(f[0], QString());
        EXPECT_EQ(f[1], QStringLiteral("00001"));
        EXPECT_EQ(f[2], dot ? QStringLiteral("2026.03.04 05:06:07") : QStringLiteral("2026.03.04 05.06.07"));
        EXPECT_EQ(f[3], d("31.3 °C"));
        EXPECT_EQ(f[4], d("5.125 m"));
        EXPECT_EQ(f[5], QStringLiteral("true"));
        EXPECT_EQ(f[6], d("3.00 V"));
        EXPECT_EQ(f[7], QStringLiteral("true"));
        // This voltage was never set, so it prints as zero and its verdict is false.
        EXPECT_EQ(f[8], d("0.00 V"));
        EXPECT_EQ(f[9], QStringLiteral("false"));
        EXPECT_EQ(f[20], d("-3.00 V"));
        EXPECT_EQ(f[21], QStringLiteral("true"));
        EXPECT_EQ(f[27], QStringLiteral("true"));
        EXPECT_EQ(f[28], QStringLiteral("07"));
        // Error and status bits print in hexadecimal, 0x0A as 0A and 0x4001 as 4001, whereas the
        // counters below are decimal with leading zeros, 17 as 0017.
        EXPECT_EQ(f[33], QStringLiteral("0A"));
        EXPECT_EQ(f[34], QStringLiteral("false"));
        EXPECT_EQ(f[35], QStringLiteral("4001"));
        EXPECT_EQ(f[36], QStringLiteral("0017"));
        EXPECT_EQ(f[38], QStringLiteral("0002"));
        EXPECT_EQ(f[40], QStringLiteral("03"));
    }
    // With the counters marked invalid, the last five fields, 36 to 40, become dashes, verdicts
    // included.
    Record(5.125, 17, false);
    const QStringList f = Row(2);
    EXPECT_EQ(f.mid(36), QStringList(5, QStringLiteral("-")));
    // A row for a failed read keeps the full field count so the columns still line up: the message
    // goes in the VRef column, and the 34 fields from 7 to 40 are empty.
    const QStringList e =
        HWDiagnosticCsvRow(*Diag, 3, 0, false, true, QStringLiteral("T"), TFormatSettings());
    ASSERT_EQ(e.size(), H::CsvFieldCount);
    EXPECT_EQ(e[3], QStringLiteral("Error"));
    EXPECT_EQ(e[4], QString());
    EXPECT_EQ(e[6], QStringLiteral("Error: T"));
    EXPECT_EQ(e.mid(7), QStringList(34, QString()));
}

TEST(GL900Diagnostics, HeaderHas41ExactFields)
{
    const QString header = H::CsvHeader();
    // 41 fields need 40 separators, so the header has no semicolon after its last field.
    EXPECT_EQ(header.count(QLatin1Char(';')), H::CsvFieldCount - 1);
    EXPECT_TRUE(header.startsWith(QStringLiteral("Device ID Info:;No.:;Time stamp;Board Temperature;Distance value;"
                                                 "Distance value is ok?;VRef;Value is ok?;VPuffer;")));
    EXPECT_TRUE(header.endsWith(QStringLiteral(";Error Bits;Value is ok?;Status Bits;Restart counter;Value is ok?;"
                                               "Watchdog counter;Value is ok?;Last watchdog reason")));
}

class GL900DiagnosticFiles : public GL900DiagnosticRows
{
protected:
    QTemporaryDir Dir;
    QString File() const { return Dir.filePath(QStringLiteral("diag.csv")); }
    QStringList Lines() const
    {
        // Every line ends with CR LF, so splitting leaves one empty piece at the end, which is
        // dropped. What remains is the header and the rows.
        QStringList l = QString::fromUtf8(testutil::readFile(File())).split(QStringLiteral("\r\n"));
        l.removeLast();
        return l;
    }
};

TEST_F(GL900DiagnosticFiles, AppendContinuesHeaderOnlyAndNewFiles)
{
    TDevInfoDevStaticControllersFwVersionsType fw;
    // Minor versions print with two digits and the build with four: 1 and 2 give 1.02, 2 and 5
    // give 2.05, and 42 gives 0042.
    fw.MainCFwVer = {3, 16, 0, 42, 1};
    fw.SubC03FwVer.MajorVer = 1;
    fw.SubC03FwVer.MinorVer = 2;
    fw.SubC01FwVer.MajorVer = 2;
    fw.SubC01FwVer.MinorVer = 5;
    Ident->SetDevFwInfo(fw);
    Ident->SetDevID(2304);
    Diag->SetDeviceIdentData(Ident.get());
    Record(5.1, 1);

    // A file holding just the header is continued: the first row goes below it as number 00001 and
    // carries the device's identity in field 0.
    ASSERT_TRUE(testutil::writeFile(File(), (H::CsvHeader() + QStringLiteral("\r\n")).toUtf8()));
    ASSERT_TRUE(Diag->AppendToCSVFile(File(), EncodeDateTime(2026, 1, 2, 3, 4, 5, 0), false, QString()));
    QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 2);
    const QStringList row = lines[1].split(QLatin1Char(';'));
    EXPECT_EQ(row[0], QStringLiteral("Device ID: 2304 Fw. verzió infok: V1:3.16 (0042) Fpga: 1.02 HART proc: 2.05"));
    EXPECT_EQ(row[1], QStringLiteral("00001"));
    // A second append adds a row but leaves field 0 empty, as the identity is written only with
    // the first row.
    ASSERT_TRUE(Diag->AppendToCSVFile(File(), 0, false, QString()));
    EXPECT_EQ(Lines().size(), 3);
    EXPECT_EQ(Lines()[2].split(QLatin1Char(';'))[0], QString());

    // With the file gone, the append creates it, writes the header itself and starts the row
    // numbers again at 00001.
    ASSERT_TRUE(QFile::remove(File()));
    ASSERT_TRUE(Diag->AppendToCSVFile(File(), 0, false, QString()));
    lines = Lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], H::CsvHeader());
    EXPECT_EQ(lines[1].split(QLatin1Char(';'))[1], QStringLiteral("00001"));
    // The file exists by now, and a save called with false must refuse it.
    EXPECT_FALSE(Diag->SaveToCSVFile(File(), false));
}

TEST_F(GL900DiagnosticFiles, EmptyFileOrFailedWriteLeavesTheFile)
{
    // An existing file of zero bytes is treated unlike a missing one: the append fails and does
    // not write a header into it.
    ASSERT_TRUE(testutil::writeFile(File(), QByteArray()));
    EXPECT_FALSE(Diag->AppendToCSVFile(File(), 0, false, QString()));
    EXPECT_EQ(testutil::readFile(File()), QByteArray());

    const QByteArray before = (H::CsvHeader() + QStringLiteral("\r\n")).toUtf8();
    ASSERT_TRUE(testutil::writeFile(File(), before));
    {
        // Leaves room for 16 bytes after the header. A row has 40 semicolons alone, so it cannot
        // fit and the write must fail on the way.
        const TFileSizeLimit limit(before.size() + 16);
        ASSERT_TRUE(limit.Ok());
        EXPECT_FALSE(Diag->AppendToCSVFile(File(), 0, false, QString()));
    }
    // Read back after the limit's scope has ended: no part of the failed row may remain behind the
    // header.
    EXPECT_EQ(testutil::readFile(File()), before);
}

} // namespace gl900diagnosticstest
