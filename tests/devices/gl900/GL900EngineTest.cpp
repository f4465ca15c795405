// The GL900 engine with scripted replies: construction, the batches, the command 141
// record forms, the second current output, the custom unit and the echo import.

#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "GL900DeviceData.h"
#include "GL900HRPManagementDataHolders.h"
#include "GL900TestUtil.h"
#include "HARTValueConverter.h"
#include "PollingParameterHolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace gl900enginetest {

using namespace gl900test;

// The engine with its parameter table and P7 open to the test.
class TOpenEngine : public THART_OstGL900
{
public:
    using THART_OstGL900::THART_OstGL900;
    using THART_OstGL900::EchoInfoValue;
    using THART_OstGL900::FParamTable;
    using THART_OstGL900::FValueUnitConverter;
};

// A new engine has to hold all of this straight from construction, since no reply is fed to it
// here. The info items are looked up by parameter number, so a changed number fails the test just
// as a missing item does.
TEST(GL900Engine, ConstructionListsInfoItemsPollingAndUnit249)
{
    auto e = Engine();
    EXPECT_EQ(e->DeviceIdentData()->TypeID(), 0x973E);
    EXPECT_EQ(e->GetClassName(), QStringLiteral("HART_OstGL900"));
    EXPECT_FALSE(e->IsDevFeatureFlagsRWSupported());
    TEchoMapInfoParamItems *items = e->EchoInfoStorageHolder()->EchoInfoParameters();
    struct TRow
    {
        int32_t Param;
        const char *Caption; // nullptr: not checked
    };
    const TRow rows[] = {{35, "Interface Threshold offset"},
                         {4000, "Interface Threshold offset normalized value"},
                         {4001, "AktGainFor Interface treshold"},
                         {5, "Min. distance"},
                         {70, "Number of lost since the last start"},
                         {71, "Level window number"},
                         {75, "Flange window number"},
                         {67, "Delay of the Reference pulse"},
                         {2029, "P2029_DistCalibratedOffset"},
                         {3000, nullptr}};
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.Param);
        TEchoMapInfoParamItem *item = items->FindItemByParamNumberID(r.Param);
        // The assertion ends the test on a null item, because Caption() is called on it next.
        ASSERT_NE(item, nullptr);
        if (r.Caption) {
            EXPECT_EQ(item->Caption(), QString::fromUtf8(r.Caption));
        }
    }
    // A number that is not in the list gives null, even right beside the listed 2029.
    EXPECT_EQ(items->FindItemByParamNumberID(2030), nullptr);
    // 35, 4000 and 4001 come before the shared rows.
    EXPECT_LT(items->IndexOf(items->FindItemByParamNumberID(4001)), items->IndexOf(items->FindItemByParamNumberID(67)));
    // Reading at polling is switched on although the table of parameters to poll starts with no
    // entries, so the two are independent.
    EXPECT_TRUE(e->EnabledReadPollingParametersAtPolling());
    EXPECT_EQ(e->PollingParameterHolder()->PollingParameterTable()->Count(), 0);
    EXPECT_EQ(e->GetDim(249), QStringLiteral("unit"));
    EXPECT_EQ(e->GetDim(45), QStringLiteral("m"));
    ASSERT_NE(e->HWDiagnosticData(), nullptr);
    ASSERT_NE(e->HRPManagementDataHolder(), nullptr);
}

// A step row is the command number followed by its data in hex; "ctl" marks a control step, which
// has no command of its own.
TEST(GL900Engine, BatchesOpenWithTheirOwnSteps)
{
    auto e = Engine();
    e->PrepareMeasBatch();
    EXPECT_EQ(BatchStepRows(*e), (std::vector<std::string>{"131 62", "128", "129", "141"}));

    // The measurement steps have to go first: left in the list, they would put 128 at index 1,
    // where the control step is expected.
    e->ClearBatchList();
    e->AddBatchTo_ParamsRDBatch();
    std::vector<std::string> rows = BatchStepRows(*e);
    // The size is asserted before indexing. For the parameter batches only the two opening steps
    // are fixed; what follows them is left open.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "131 62");
    EXPECT_EQ(rows[1], "ctl");

    e->ClearBatchList();
    e->AddBatchTo_ParamsWRBatch();
    rows = BatchStepRows(*e);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "131 62");
    EXPECT_EQ(rows[1], "ctl");
}

TEST(GL900Engine, SecondCurrentOutputByP98)
{
    auto e = Engine<TOpenEngine>();
    // In the finite cases the answer follows bit 0x40 of P98: 0x75 contains it, while 0x30, 0xA0
    // and 0x08 do not. NaN and infinity must give false, as converting them to an integer has no
    // defined result in C++.
    const std::pair<double, bool> cases[] = {{0x0040, true},  {0x0075, true},
                                             {0x0030, false}, {0x00A0, false},
                                             {0x0008, false}, {std::numeric_limits<double>::quiet_NaN(), false},
                                             {std::numeric_limits<double>::infinity(), false}};
    for (const auto &[p98, has] : cases) {
        SCOPED_TRACE(p98);
        // The value goes straight into the parameter table, so the answer must come from the
        // table's current content at each call and not from a result kept earlier.
        e->FParamTable[98].Value = p98;
        EXPECT_EQ(e->IsDeviceHasSecondCurrentOutput(), has);
    }
    // Without the second output its parameters are unmarked; with it they stay.
    for (const bool has : {false, true}) {
        e->FParamTable[98].Value = has ? 0x0040 : 0x0030;
        // The marks are set again in each round, since the round without the second output removes
        // them and would otherwise spoil the next one.
        for (uint8_t p : {108, 110, 111, 112, 180})
            e->SetParamChecked(p, true);
        // The control step returns 1 whether or not it unmarked anything; the marks are the only
        // difference between the rounds.
        EXPECT_EQ(e->UncheckSVParamsControl(), 1);
        for (uint8_t p : {108, 110, 111, 112, 180})
            EXPECT_EQ(e->FParamTable[p].Checked, has) << int(p);
    }
}

TEST(GL900Engine, FixedCurrentBatchAddsTheMatchingTrim)
{
    auto e = Engine();
    // The data is a lead byte and then the current as a big-endian float: 40800000 is 4.0,
    // 41400000 is 12.0 and 41a00000 is 20.0. At 4 and 20 a second step with lead byte 2d or 2e
    // repeats the same value; 12 lies between the ends and gets only the 28 step.
    const std::pair<float, std::vector<std::string>> cases[] = {
        {4.0f, {"229 2840800000", "229 2d40800000"}},
        {12.0f, {"229 2841400000"}},
        {20.0f, {"229 2841a00000", "229 2e41a00000"}},
    };
    for (const auto &[value, rows] : cases) {
        SCOPED_TRACE(value);
        // One engine serves all three values, so the call must empty the batch itself. Otherwise
        // the row for 12 would come after the two left from 4.
        EXPECT_TRUE(e->PrepareEnterFixCurrentModeSVWithClearBatch(value));
        EXPECT_EQ(BatchStepRows(*e), rows);
        EXPECT_EQ(e->FixedCurrentModeValueSV(), value);
    }
}

TEST(GL900Engine, CustomUnitConvertsWithP7)
{
    auto e = Engine<TOpenEngine>();
    // P7 is the factor between metres (45) and the custom unit (249): 2.0 m * 100 gives 200, and
    // 200 / 100 gives 2.0 m back.
    e->FParamTable[7].Value = 100.0;
    double out = 0;
    ASSERT_TRUE(e->FValueUnitConverter->ConvertValueByUnitCode(2.0, 45, 249, out, -1));
    EXPECT_DOUBLE_EQ(out, 200.0);
    ASSERT_TRUE(e->FValueUnitConverter->ConvertValueByUnitCode(200.0, 249, 45, out, -1));
    EXPECT_DOUBLE_EQ(out, 2.0);
    // With P7 at zero, converting from 249 would divide by zero and must report failure.
    // Converting to 249 only multiplies, so it still succeeds and gives 0.
    e->FParamTable[7].Value = 0.0;
    EXPECT_FALSE(e->FValueUnitConverter->ConvertValueByUnitCode(200.0, 249, 45, out, -1));
    ASSERT_TRUE(e->FValueUnitConverter->ConvertValueByUnitCode(2.0, 45, 249, out, -1));
    EXPECT_DOUBLE_EQ(out, 0.0);
}

// A command 141 record of aBytes data bytes.
QByteArray Record141(int aBytes, float aSV = 3.5f)
{
    // The full record is built first and cut at the end, so a short record has the same bytes as
    // the long one up to its cut. The numbers beside the lines are the byte offsets at which the
    // fields start.
    QByteArray b = ES(0, 0x4001) + U16(0x0102);
    b += char(45) + F(2.5f);             // 6 PV
    b += char(45) + F(aSV);              // 11 SV
    b += char(45) + F(7.25f) + F(2.75f); // 16 level, distance
    b += char(41);                       // 25 totaliser unit
    b += U32(11) + U32(12) + U32(21) + U32(22); // 26.. totaliser words
    b += char(32) + F(21.5f);            // 42 sensor temperature
    b += F(12.0f);                       // 47 current
    // The two bytes are appended one by one because char + char would add them as integers.
    b.append(char(50)).append(char(51)); // 51, 52
    // These four bytes fill offsets 53 to 56, so a record of 56 bytes lacks the last of them and
    // one of 57 ends exactly behind them.
    b += U32(0x00010002);                // 53 P01
    b += U16(17) + U16(3) + char(9);     // 57 counters, 61 reason
    // Guards the offsets: a field of the wrong width would shift those after it. It is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(b.size(), 62);
    return b.left(aBytes);
}

TEST(GL900Engine, Command141FormsAndCounters)
{
    struct TCase
    {
        int Bytes;
        bool Accepted;
        bool Counters;
    };
    // The lengths sit on both sides of each limit. At 56 the P01 word is incomplete and the record
    // is refused; 57 is the shortest accepted form. At 61 both counters are present but the reason
    // byte at offset 61 is not, so none of the three is taken; 62 brings them all.
    const TCase cases[] = {{56, false, false}, {57, true, false}, {61, true, false}, {62, true, true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Bytes);
        // A new engine for each length keeps counters or an update time from an earlier record out
        // of the result.
        auto e = Engine();
        ASSERT_EQ(Reply(*e, 141, Record141(c.Bytes)), c.Accepted ? cerr_OK : cerr_UNKOWNCMD);
        const TOstGL900VariablesExtHolder *h = e->VariablesExtHolder();
        if (!c.Accepted) {
            // An update time still at 0 shows that the refused record did not reach the holder.
            EXPECT_EQ(h->LastUpdateTime(), 0);
            continue;
        }
        EXPECT_EQ(h->TOT1Int(), 11u);
        EXPECT_EQ(h->TOT1Fract(), 12u);
        EXPECT_EQ(h->TOT2Int(), 21u);
        EXPECT_EQ(h->TOT2Fract(), 22u);
        // The valid flag is what tells counters that were not sent from counters that are really
        // zero, as both read 0.
        EXPECT_EQ(h->RCWCLWRValid(), c.Counters);
        EXPECT_EQ(h->RestartCounter(), c.Counters ? 17 : 0);
        EXPECT_EQ(h->WatchdogCounter(), c.Counters ? 3 : 0);
        EXPECT_EQ(h->LastWatchdogReason(), c.Counters ? 9 : 0);
        const THART_OstGL900MeasBlock *b = e->GetGL900MeasBlock();
        EXPECT_FLOAT_EQ(b->PV(), 2.5f);
        EXPECT_FLOAT_EQ(b->SV(), 3.5f);
        // QV is the sensor temperature at offset 42, and Dist is the second float behind the unit
        // byte at offset 16.
        EXPECT_FLOAT_EQ(b->QV(), 21.5f);
        EXPECT_FLOAT_EQ(b->Dist(), 2.75f);
    }
}

// A NaN in the SV does not make the record fail: the reply is still OK and only the SV is marked
// as not valid. The second record on the same engine shows that the mark is worked out anew and
// does not stick.
TEST(GL900Engine, Command141SVValidFromItsBytes)
{
    auto e = Engine();
    ASSERT_EQ(Reply(*e, 141, Record141(62, std::nanf(""))), cerr_OK);
    EXPECT_FALSE(e->GetGL900MeasBlock()->SV_UserValidNotNAN());
    ASSERT_EQ(Reply(*e, 141, Record141(62, 1.0f)), cerr_OK);
    EXPECT_TRUE(e->GetGL900MeasBlock()->SV_UserValidNotNAN());
}

TEST(GL900Engine, IdentificationReadsTheBasicTableOnlyAbove315)
{
    auto e = Engine();
    e->PrepareIdentBatch();
    const std::vector<std::string> rows = BatchStepRows(*e);
    ASSERT_GE(rows.size(), 2u);
    // The control step must stand directly before the 170 step, since its result decides whether
    // that step is reached: 1 moves on to it and 2 passes over it. Firmware 3.15 gives 2 and 3.16
    // gives 1.
    EXPECT_EQ(rows[rows.size() - 2], "ctl");
    EXPECT_EQ(rows.back(), "170 00");
    for (const auto &[major, minor, step] : {std::tuple{3, 15, 2}, std::tuple{3, 16, 1}}) {
        // This is a copy of the firmware data, so the changed version counts only after
        // SetDevFwInfo.
        TDevInfoDevStaticControllersFwVersionsType fw = e->DeviceIdentData()->DevFwInfo();
        fw.MainCFwVer.MajorVer = uint16_t(major);
        fw.MainCFwVer.MinorVer = uint16_t(minor);
        e->DeviceIdentData()->SetDevFwInfo(fw);
        EXPECT_EQ(e->GoOnIfFwAbove315Control(), step);
    }
}

TEST(GL900Engine, CsvFieldOfSplitsAnyNumberOfSeparators)
{
    const QString line = QStringLiteral("a;b;c;d;e;f;g;h;i;j;k;l;m;n;o;p");
    EXPECT_EQ(THART_OstGL900::CsvFieldOf(line, 0), QStringLiteral("a"));
    EXPECT_EQ(THART_OstGL900::CsvFieldOf(line, 1), QStringLiteral("b"));
    EXPECT_EQ(THART_OstGL900::CsvFieldOf(line, 15), QStringLiteral("p"));
    // The line has 16 fields, 0 to 15; an index past the last gives an empty string.
    EXPECT_EQ(THART_OstGL900::CsvFieldOf(line, 16), QString());
    // Text without a separator has no fields at all, so even index 0 is empty and the text itself
    // is not returned.
    EXPECT_EQ(THART_OstGL900::CsvFieldOf(QStringLiteral("12"), 0), QString());
}

class GL900EchoImport : public ::testing::Test
{
protected:
    // The test framework builds a new fixture for each test, so neither files nor map items pass
    // from one test to another. The folder is deleted with its content when the fixture goes.
    QTemporaryDir Dir;
    std::unique_ptr<TOpenEngine> E = Engine<TOpenEngine>();

    // The file is closed when f leaves scope, so the bytes are on disk before the import opens the
    // returned path. A second call in the same test replaces the content.
    QString Write(const QByteArray &aBytes)
    {
        const QString name = Dir.filePath(QStringLiteral("echo.csv"));
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(aBytes);
        return name;
    }
    // The import names its result "new_" + source name + ".csv", which turns echo.csv into
    // new_echo.csv.csv. A file that cannot be opened gives a marker line, so it cannot be mistaken
    // for an empty result.
    QStringList Output() const
    {
        QFile f(Dir.filePath(QStringLiteral("new_echo.csv.csv")));
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<missing>")};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        // The written text ends in a line break, so the split leaves an empty last entry that is
        // not a line.
        lines.removeLast();
        return lines;
    }
    TEchoMapItems *Map() const { return E->EchoInfoStorageHolder()->EchoMap(0); }
};

// Files and map filter differently. "abc" is no sample number, so its line is in neither; "12;n/a"
// has a sample number but no AD value, so it is written out but gets no map item. That leaves the
// header plus three lines in the file and two items, 100 and 300, in the map.
TEST_F(GL900EchoImport, WritesTheDistancesBesideTheSourceAndFillsMap0)
{
    TFormatSettings fs;
    const QString name =
        Write("Sample;AD;x\r\n10;100\r\nabc;5\r\n12;n/a\r\n14;300;1;2;3;4;5;6;7;8;9;10;11;12;13;14\r\n");
    E->LoadEchoFromCsvFile(name, 0.0, 0.01, 0.5, fs);
    const QStringList out = Output();
    ASSERT_EQ(out.size(), 4) << out.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(out[0], QStringLiteral("Sample;AD;x;CalcDist"));
    EXPECT_TRUE(out[1].startsWith(QStringLiteral("10;100;"))) << out[1].toStdString();
    EXPECT_TRUE(out[2].startsWith(QStringLiteral("12;n/a;")));
    ASSERT_EQ(Map()->Count(), 2);
    EXPECT_EQ(Map()->GetItem(0)->ADValue(), 100);
    EXPECT_EQ(Map()->GetItem(1)->ADValue(), 300);
    bool found = false;
    // Parameter 2027 takes the third argument of the import.
    EXPECT_DOUBLE_EQ(E->EchoInfoValue(2027, found), 0.01);
}

TEST_F(GL900EchoImport, HeaderOnlyAndEmptyFilesGiveTheHeaderAndAnEmptyMap)
{
    for (const QByteArray &content : {QByteArray("Sample;AD\r\n"), QByteArray()}) {
        SCOPED_TRACE(content.toStdString());
        // The item put in beforehand shows that the import empties the map; without it a count of
        // 0 would prove nothing.
        Map()->AddNewItem(uint16_t(5), 1.0, 0.0);
        E->LoadEchoFromCsvFile(Write(content), 0, 0.01, 0, TFormatSettings());
        EXPECT_EQ(Output(), QStringList{content.isEmpty() ? QStringLiteral(";CalcDist")
                                                           : QStringLiteral("Sample;AD;CalcDist")});
        EXPECT_EQ(Map()->Count(), 0);
    }
}

TEST_F(GL900EchoImport, CommaLocaleReadsDecimalCommas)
{
    TFormatSettings fs;
    fs.DecimalSeparator = QLatin1Char(',');
    E->LoadEchoFromCsvFile(Write("h\r\n1,5;7,9\r\n"), 0, 0.01, 0, fs);
    ASSERT_EQ(Map()->Count(), 1);
    // "7,9" is read as 7.9 and cut to 7, not rounded to 8.
    EXPECT_EQ(Map()->GetItem(0)->ADValue(), 7);
}

// A damaged file is refused before anything changes: the map, the three info
// parameters and no converted file.
TEST_F(GL900EchoImport, ADamagedFileIsRefusedAndChangesNothing)
{
    // The first two files carry a good header, and the binary one also a good sample line, so the
    // whole content has to be checked before the map is touched. The third has data lines but no
    // sample number in them, unlike a file with only a header, which is accepted.
    const struct
    {
        const char *Name;
        // The binary case passes its length of 6 because the leading zero byte would otherwise end
        // the string. In the UTF-8 case the literal is split so that the 0 is not read as part of
        // the hex escape.
        QByteArray Content;
    } cases[] = {
        {"binary bytes", QByteArray("Sample;AD\r\n10;100\r\n") + QByteArray("\x00\x01\x02\x7f\r\n", 6)},
        {"not UTF-8", QByteArray("Sample;AD\r\n10;1\xff\xfe" "0\r\n")},
        {"no sample line", QByteArray("Sample;AD\r\nabc;5\r\n;;\r\n")},
    };
    bool found = false;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Map()->DelAllItems();
        Map()->AddNewItem(uint16_t(5), 1.0, 0.0);
        // The import is then given this value plus 1.0, so storing it in spite of the refusal
        // would show.
        const double ratio = E->EchoInfoValue(2027, found);
        EXPECT_FALSE(E->LoadEchoFromCsvFile(Write(c.Content), 3.0, ratio + 1.0, 0.5, TFormatSettings()));
        ASSERT_EQ(Map()->Count(), 1);
        EXPECT_EQ(Map()->GetItem(0)->ADValue(), 5);
        EXPECT_DOUBLE_EQ(E->EchoInfoValue(2027, found), ratio);
        EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("new_echo.csv.csv"))));
    }
    // The same engine still takes a good file after three refusals.
    EXPECT_TRUE(E->LoadEchoFromCsvFile(Write("Sample;AD\r\n10;100\r\n"), 0, 0.01, 0, TFormatSettings()));
}

// The in-memory import is the file's: the same map and, as bytes, the file it writes.
TEST_F(GL900EchoImport, InMemoryImportGivesWhatTheFileImportWrites)
{
    const QByteArray content("Sample;AD\r\n10;100\r\n12;200\r\n");
    ASSERT_TRUE(E->LoadEchoFromCsvFile(Write(content), 0, 0.01, 0, TFormatSettings()));
    QFile written(Dir.filePath(QStringLiteral("new_echo.csv.csv")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The map is emptied so that the two items found later can only come from the in-memory
    // import.
    Map()->DelAllItems();
    QByteArray inMemory;
    // What a text-mode read of the file gives.
    ASSERT_TRUE(E->ImportEchoFromCsvBytes(QByteArray("Sample;AD\n10;100\n12;200\n"), 0, 0.01, 0, TFormatSettings(),
                                          inMemory));
    EXPECT_EQ(inMemory, written.readAll());
    ASSERT_EQ(Map()->Count(), 2);
    EXPECT_EQ(Map()->GetItem(1)->ADValue(), 200);
    QByteArray refused;
    // A refused import leaves the output array empty and the two items of the import before it in
    // the map.
    EXPECT_FALSE(E->ImportEchoFromCsvBytes(QByteArray("Sample;AD\nabc;5\n"), 0, 0.01, 0, TFormatSettings(), refused));
    EXPECT_TRUE(refused.isEmpty());
    EXPECT_EQ(Map()->Count(), 2);
}

// A file that cannot be opened is not treated like an empty one: the map keeps its item and no
// converted file appears.
TEST_F(GL900EchoImport, UnreadableFileLeavesMap0)
{
    Map()->AddNewItem(uint16_t(5), 1.0, 0.0);
    E->LoadEchoFromCsvFile(Dir.filePath(QStringLiteral("missing.csv")), 0, 0.01, 0, TFormatSettings());
    EXPECT_EQ(Map()->Count(), 1);
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("new_missing.csv.csv"))));
}

} // namespace gl900enginetest
