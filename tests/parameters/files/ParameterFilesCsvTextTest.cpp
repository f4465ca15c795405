/*
 * Drives saving and loading of device parameters as CSV and as plain text lines. A typical test
 * produces a file, overwrites the device's values with Scramble(), loads the file and compares
 * Snapshot() with Original if the load must restore everything, or with Scrambled if it must
 * change nothing. A line that does not read or a record count that disagrees refuses the whole
 * file, with a result of 0 and an error code. Separators come from the local settings, which the
 * fixture puts into manual mode so that they are known.
 */
#include "ParameterFileTestUtil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <vector>

using partest::AddParam;

namespace {

// Holds a quote, a semicolon and a comma, so CSV has to quote it under either list separator and
// double the inner quotes: "say ""hi""; a,b".
const QString Quoted = QStringLiteral("say \"hi\"; a,b");

// The device ends up with eight parameters, numbered 1 to 8: five from the base fixture and three
// more texts, one of them empty and one that looks like a number.
class CsvTextFiles : public partest::TParameterFileTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        AddFiveParams(Quoted);
        TParameterItems *ps = Device.Parameters();
        AddParam(ps, 6, t_pvalue_string, 0, QStringLiteral("5678")); // a text that reads as a number
        AddParam(ps, 7, t_pvalue_string, 0, QString());
        AddParam(ps, 8, t_pvalue_string4, 0, QStringLiteral("AB"));
        // Taken after the last AddParam, because a parameter added later would make each
        // comparison with Original fail.
        Original = Snapshot();
        BindLoader();
        Sl.DeviceInfo()->SetTag(QStringLiteral("TAG 01"));
        // Manual mode is needed before SetSeparators() can work, since the separator setters
        // refuse changes in automatic mode.
        Sl.LocalSettings()->SetLocalSettingsMode(LSMode_Manual);
        Sl.LocalSettings()->InitDefaultLocalSettings(); // ',' decimals, ';' lists
    }

    void SetSeparators(QChar Decimal, QChar List)
    {
        // The setters also answer false when the value is already set, so the outcome is checked
        // by reading it back.
        Sl.LocalSettings()->SetDecimalSeparator(Decimal);
        Sl.LocalSettings()->SetListItemSeparator(List);
        ASSERT_EQ(Sl.LocalSettings()->DecimalSeparator(), Decimal);
        ASSERT_EQ(Sl.LocalSettings()->ListItemSeparator(), List);
    }

    // Type, float and text of every parameter of the device.
    std::vector<std::tuple<int, float, QString>> Snapshot() const
    {
        std::vector<std::tuple<int, float, QString>> s;
        const TParameterItems *ps = Device.Parameters();
        for (int32_t i = 0; i < ps->Count(); ++i) {
            const TParameterItem *p = ps->GetItem(i);
            const bool text = p->ValueType() == t_pvalue_string || p->ValueType() == t_pvalue_string4;
            // Only the field that fits the type is filled: a text parameter gets 0 for its float,
            // a numeric one an empty text.
            s.emplace_back(int(p->ValueType()), text ? 0.0f : p->Value(), text ? p->ValueInStr() : QString());
        }
        return s;
    }

    // Overwrites every value so that a load shows what it applied.
    void Scramble()
    {
        TParameterItems *ps = Device.Parameters();
        ps->GetItemByPID(1)->SetValue(1);
        ps->GetItemByPID(2)->SetValue(2);
        ps->GetItemByPID(3)->SetValueInStr(QStringLiteral("ZZZZ"));
        ps->GetItemByPID(4)->SetValueInStr(QStringLiteral("x"));
        ps->GetItemByPID(5)->SetValue(5);
        ps->GetItemByPID(6)->SetValueInStr(QStringLiteral("y"));
        ps->GetItemByPID(7)->SetValueInStr(QStringLiteral("z"));
        ps->GetItemByPID(8)->SetValueInStr(QStringLiteral("WW"));
        // Check marks and status texts left by an earlier load go as well, so one case of a loop
        // does not carry over into the next.
        ps->AllCheckedStateClear();
        ps->ClearAllStatusStrAndIndex();
        Scrambled = Snapshot();
    }

    // Writes lines ended by CR LF.
    QString WriteLines(const QString &Name, const QStringList &Lines)
    {
        // The CR LF after the last line matters, because a last line without an end is refused as
        // cut. An empty last entry in Lines gives a blank line at the end of the file, which the
        // loaders accept.
        const QString text = Lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
        EXPECT_TRUE(testutil::writeFile(Path(Name), text.toUtf8()));
        return Path(Name);
    }

    // Loads a file whose parameters the device does not know and keeps them in
    // the temporary container for inspection.
    TParameterItems *LoadForInspection(const QString &File)
    {
        // Once the handler answers mCancelParameter the load applies nothing, even if one item is
        // known to the device, as parameter 6 is in the text test. The parsed items stay in the
        // temporary container. The handler remains set on Sl for later loads of the same test.
        Sl.SetOnParameterMatchingError(
            [](QObject *, TParameterHolder *, TParameterHolder *, TApplyParameters &a) { a = mCancelParameter; });
        EXPECT_EQ(Sl.LoadFromFile(File), 0);
        return Sl.TemporaryParameterHolder()->Parameters();
    }

    // Stays as SetUp() took it; a full round trip must bring back exactly these values.
    std::vector<std::tuple<int, float, QString>> Original;
    // Replaced by each Scramble(); a device that still equals it after a load had nothing applied.
    std::vector<std::tuple<int, float, QString>> Scrambled;
};

} // namespace

TEST_F(CsvTextFiles, EveryTypeRoundTripsWhateverTheReadersDecimalSeparator)
{
    // The reader's decimal separator differs from the writer's in each case, so the numbers have
    // to be understood from the file and not from the reader's settings. The list separator is the
    // same on both sides: a CSV header split by another one is refused, as comma.csv shows among
    // the damaged files.
    struct Case {
        TDefaultSaveFajlTypes Layout;
        const char *Name;
        char WriteDecimal, WriteList, ReadDecimal, ReadList;
        const char *FloatLine;
    } cases[] = {
        {dsft_CSVFile, "a.csv", ',', ';', '.', ';', "P01;0;12,250000\r\n"},
        {dsft_CSVFile, "b.csv", '.', ',', ',', ',', "P01,0,12.250000\r\n"},
        {dsft_CSVFile, "c.csv", ',', ',', '.', ',', "P01,0,\"12,250000\"\r\n"}, // the separators collide
        {dsft_TEXTFile, "a.txt", ',', ';', '.', ';', "P01_VALUE=12,250000\r\n"},
        {dsft_TEXTFile, "b.txt", '.', ',', ',', ',', "P01_VALUE=12.250000\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const bool csv = c.Layout == dsft_CSVFile;
        Settings()->SetDefaultSaveFileType(c.Layout);
        SetSeparators(QLatin1Char(c.WriteDecimal), QLatin1Char(c.WriteList));
        const QString file = Path(QString::fromLatin1(c.Name));
        ASSERT_EQ(Sl.SaveToFile(file, true), 8);
        EXPECT_EQ(Sl.LastErrorCodeATSave(), 0);
        EXPECT_EQ(Settings()->GetSavedFileType(), sft_NotDefined);

        const QByteArray bytes = testutil::readFile(file);
        EXPECT_TRUE(bytes.contains(c.FloatLine)) << bytes.constData();
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
        // CSV has one header line and eight parameters, which makes 9; text has five header lines
        // before its eight values, which makes 13.
        EXPECT_EQ(bytes.count("\r\n"), csv ? 9 : 13);
        // Equal counts mean that no line ends in a bare LF.
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
        if (csv) {
            const char l = c.WriteList;
            EXPECT_TRUE(bytes.startsWith(QByteArray("Parameter Identification Number") + l + "Parameter Type" + l
                                         + "Parameter Value\r\n"));
            EXPECT_TRUE(bytes.contains(QByteArray("P02") + l + '1' + l + "42\r\n"));
            EXPECT_TRUE(bytes.contains(QByteArray("P04") + l + '3' + l + "\"say \"\"hi\"\"; a,b\"\r\n"));
            // The number-like text is written without quotes, so only the 3 in the type column
            // brings it back as a text.
            EXPECT_TRUE(bytes.contains(QByteArray("P06") + l + '3' + l + "5678\r\n"));
        } else {
            EXPECT_TRUE(bytes.startsWith("[TypeID=5]\r\nTAG=TAG 01\r\nDESCRIPTOR=\r\nMESSAGE=\r\nRECORD_NUMBER=8\r\n"
                                         "P01_VALUE="));
            EXPECT_TRUE(bytes.contains("P04_VALUE=say \"hi\"; a,b\r\n"));
            EXPECT_TRUE(bytes.contains("P08_VALUE=AB\r\n"));
        }

        SetSeparators(QLatin1Char(c.ReadDecimal), QLatin1Char(c.ReadList));
        Scramble();
        EXPECT_EQ(Sl.LoadFromFile(file), 8);
        EXPECT_EQ(Sl.LastErrorCodeATLoad(), 0);
        EXPECT_EQ(Settings()->GetLoadedFileType(), csv ? lft_CSVFile : lft_TEXTFile);
        EXPECT_EQ(Snapshot(), Original);
    }
}

// Each line reads as its layout says; one line that does not read refuses the whole
// file, whatever the others hold.
TEST_F(CsvTextFiles, CsvLinesLoadAndOneThatDoesNotReadRefusesTheFile)
{
    // None of these numbers is on the device, which holds 1 to 8. A text may have an empty value,
    // as P26 does, while an integer may not, as the first bad line shows. P22 and P23 show that a
    // point and a comma both read as the decimal mark in one file.
    const QStringList good = {
        QStringLiteral("Parameter Identification Number;Parameter Type;Parameter Value"),
        QStringLiteral("P15;1;25"),
        QStringLiteral("P16;3;5678"),        // a text stays a text
        QStringLiteral("P19;3;\"a;b\"\"c\""),
        QStringLiteral("P21;2;AB"),
        QStringLiteral("P22;0;1.5"),         // written with a decimal point
        QStringLiteral("P23;;2,5;extra"),    // no type: a float
        QStringLiteral("P26;3;"),            // an empty text
    };
    const char *const bad[] = {
        "P15;1;",            // no value
        "X15;1;25",          // no parameter number
        "P17;9;1",           // no such type
        "P18;0;abc",         // a float that is no number
        "P20;3;\"not closed",
        "P24;0;INF",
        "P25;1;1e30",        // beyond an integer
    };
    for (const char *line : bad) {
        SCOPED_TRACE(line);
        QStringList lines = good;
        // Position 3 comes after the header, P15 and P16, so good lines stand on both sides of the
        // bad one and none of them may be applied.
        lines.insert(3, QString::fromLatin1(line));
        lines << QString();
        Scramble();
        EXPECT_EQ(Sl.LoadFromFile(WriteLines(QStringLiteral("bad.csv"), lines)), 0);
        EXPECT_EQ(Sl.LastErrorCodeATLoad(), parfile::ErrUnreadableValue);
        EXPECT_EQ(Snapshot(), Scrambled);
        // The lines read before the bad one must not stay behind in the temporary container
        // either.
        EXPECT_EQ(Sl.TemporaryParameterHolder()->Parameters()->Count(), 0);
    }
    const QString file = WriteLines(QStringLiteral("lines.csv"), QStringList(good) << QString());
    std::vector<int32_t> errors;
    Sl.SetOnLoadError([&](QObject *, int32_t code) { errors.push_back(code); });
    TParameterItems *loaded = LoadForInspection(file);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(loaded->Count(), 7);
    struct Expect {
        int32_t Number;
        TParamValueType Type;
        float Value;
        QString Text;
    } expected[] = {
        {15, t_pvalue_integer, 25, {}},
        {16, t_pvalue_string, 0, QStringLiteral("5678")},
        {19, t_pvalue_string, 0, QStringLiteral("a;b\"c")},
        {21, t_pvalue_string4, 0, QStringLiteral("AB")},
        {22, t_pvalue_single, 1.5f, {}},
        {23, t_pvalue_single, 2.5f, {}},
        {26, t_pvalue_string, 0, QString()},
    };
    // The index runs through both lists, so the items must come in file order. The count check
    // above has to stay an ASSERT, or a longer list would read past the seven expected entries.
    for (int32_t i = 0; i < loaded->Count(); ++i) {
        const TParameterItem *p = loaded->GetItem(i);
        const Expect &e = expected[i];
        EXPECT_EQ(p->ParameterNumberID(), e.Number);
        EXPECT_EQ(p->ValueType(), e.Type) << e.Number;
        EXPECT_EQ(p->StatusIndex(), pstNotFound) << e.Number;
        if (e.Type == t_pvalue_string)
            EXPECT_EQ(p->ValueInStr(), e.Text) << e.Number;
        else if (e.Type == t_pvalue_string4)
            EXPECT_EQ(p->ValueInStr().left(2), e.Text) << e.Number;
        else
            EXPECT_EQ(p->Value(), e.Value) << e.Number;
    }
}

TEST_F(CsvTextFiles, TextLinesGuessTheirTypeUnlessTheDeviceHoldsAText)
{
    // The file names type 7 and the device is of type 5; with the match check on, the foreign type
    // could stop the load before the lines are looked at.
    Sl.SetMonitoringDeviceInfoIsMatchOn(false);
    const QString file = WriteLines(QStringLiteral("lines.txt"), {
        QStringLiteral("[TypeID=7]"),
        QStringLiteral("TAG=T1"),
        QStringLiteral("DESCRIPTOR=D1 TAG=X"),
        QStringLiteral("MESSAGE=M1"),
        QStringLiteral("RECORD_NUMBER=5"),
        QStringLiteral("P17_VALUE=abc"),
        QStringLiteral("P18_VALUE=abcde"),
        QStringLiteral("P19_VALUE=12,5"),
        QStringLiteral("P20_VALUE=3.25"),
        QStringLiteral("P06_VALUE=12,5"),    // the device holds parameter 6 as a text
        QString(),
    });
    std::vector<int32_t> errors;
    Sl.SetOnLoadError([&](QObject *, int32_t code) { errors.push_back(code); });
    TParameterItems *loaded = LoadForInspection(file);
    EXPECT_TRUE(errors.empty());

    const TDeviceIdentData *info = Sl.LoadedDeviceInfo();
    // The text layout has no line for the maker, so 151 does not come from the file. The type name
    // is simply the text between the brackets.
    EXPECT_EQ(info->FactoryID(), 151);
    EXPECT_EQ(info->TypeID(), 7);
    EXPECT_EQ(info->TypeName(), QStringLiteral("TypeID=7"));
    EXPECT_EQ(info->Tag(), QStringLiteral("T1"));
    // Only the key at the start of a line counts: the second TAG= stays part of the descriptor and
    // does not replace T1.
    EXPECT_EQ(info->Descriptor(), QStringLiteral("D1 TAG=X"));
    EXPECT_EQ(info->Messages(), QStringLiteral("M1"));

    ASSERT_EQ(loaded->Count(), 5);
    // The lines carry no type, so it is guessed from the value: "abc" becomes the short text type,
    // the longer "abcde" an ordinary text, and "12,5" and "3.25" floats. P06 looks like a float
    // too, but stays a text because the device holds one under that number.
    EXPECT_EQ(loaded->GetItem(0)->ValueType(), t_pvalue_string4);
    EXPECT_EQ(loaded->GetItem(0)->ValueInStr().left(3), QStringLiteral("abc"));
    EXPECT_EQ(loaded->GetItem(1)->ValueType(), t_pvalue_string);
    EXPECT_EQ(loaded->GetItem(1)->ValueInStr(), QStringLiteral("abcde"));
    EXPECT_EQ(loaded->GetItem(2)->ValueType(), t_pvalue_single);
    EXPECT_EQ(loaded->GetItem(2)->Value(), 12.5f);
    EXPECT_EQ(loaded->GetItem(3)->Value(), 3.25f);
    EXPECT_EQ(loaded->GetItem(4)->ParameterNumberID(), 6);
    EXPECT_EQ(loaded->GetItem(4)->ValueType(), t_pvalue_string);
    EXPECT_EQ(loaded->GetItem(4)->ValueInStr(), QStringLiteral("12,5"));

    // A line that does not read refuses the whole file.
    for (const char *line : {"VALUE=9", "P21_VALUE"}) { // no parameter number; no value
        SCOPED_TRACE(line);
        // The count of 2 includes the bad line, so the refusal comes from the line itself and not
        // from a count that disagrees.
        const QString badFile = WriteLines(QStringLiteral("bad.txt"), {
            QStringLiteral("[TypeID=7]"), QStringLiteral("TAG=T1"), QStringLiteral("DESCRIPTOR="),
            QStringLiteral("MESSAGE="), QStringLiteral("RECORD_NUMBER=2"), QStringLiteral("P19_VALUE=12,5"),
            QString::fromLatin1(line), QString()});
        Scramble();
        EXPECT_EQ(Sl.LoadFromFile(badFile), 0);
        EXPECT_EQ(Sl.LastErrorCodeATLoad(), parfile::ErrUnreadableValue);
        EXPECT_EQ(Snapshot(), Scrambled);
    }
}

// Parameter 2 is an integer: a number with a fraction is cut toward zero, as the XML
// layouts read it, and never stored with its fraction.
TEST_F(CsvTextFiles, FractionsForAnIntegerParameterAreCutTowardZero)
{
    Sl.SetMonitoringDeviceInfoIsMatchOn(false);
    // The negative case tells cutting from rounding down: -7,9 gives -7 and not -8. The positive
    // one tells it from rounding to the nearest: 41,6 gives 41 and not 42. P2 without a leading
    // zero names the same parameter as P02.
    const struct {
        const char *Name;
        QStringList Lines;
        float Expected;
    } cases[] = {
        {"text", {QStringLiteral("[TypeID=5]"), QStringLiteral("TAG="), QStringLiteral("DESCRIPTOR="),
                  QStringLiteral("MESSAGE="), QStringLiteral("RECORD_NUMBER=1"), QStringLiteral("P02_VALUE=-7,9")},
         -7},
        {"csv", {QStringLiteral("Parameter Identification Number;Parameter Type;Parameter Value"),
                 QStringLiteral("P2;1;41,6")},
         41},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The first file is called int.text, not .txt, and must load all the same.
        const QString file = WriteLines(QStringLiteral("int.") + QLatin1String(c.Name), c.Lines);
        EXPECT_EQ(Sl.LoadFromFile(file), 1);
        EXPECT_EQ(Device.Parameters()->GetItemByPID(2)->Value(), c.Expected);
    }
}

TEST_F(CsvTextFiles, DamagedFilesApplyNothing)
{
    const QByteArray csvHeader = "Parameter Identification Number;Parameter Type;Parameter Value\r\n";
    // Ends before the RECORD_NUMBER line, so that each text case can give its own count, spoil it
    // or leave it out.
    const QByteArray txtHeader = "[TypeID=5]\r\nTAG=\r\nDESCRIPTOR=\r\nMESSAGE=\r\n";
    // The code tells the kind of damage: -1 for an empty file, -3 for a header that is not the
    // expected one, -14 for a CSV header with nothing after it. In text files a count without
    // values gives -4, a count of 0 gives -5, and 3 announced with only 2 found gives -7.
    struct Case {
        const char *Name;
        QByteArray Content;
        int32_t Code;
    } cases[] = {
        {"empty.csv", "", -1},
        {"header.csv", csvHeader, -14},
        {"comma.csv", "Parameter Identification Number,Parameter Type,Parameter Value\r\nP01,0,1\r\n", -3},
        {"garbage.csv", QByteArray("\x00\xff\xfe\x01P01;0;1\r\n", 12), -3},
        {"nothing.csv", csvHeader + "X;0;1\r\nP01;0;\r\n", parfile::ErrUnreadableValue},
        {"cut.csv", csvHeader + "P01;0;1\r\nP02;1;3", parfile::ErrCutLine},
        {"empty.txt", "", -1},
        {"short.txt", "[TypeID=5]\r\nTAG=\r\nP01_VALUE=3\r\n", -3},
        {"noheader.txt", "a\r\nb\r\nc\r\nd\r\nP01_VALUE=3\r\n", -3},
        {"missing.txt", txtHeader + "RECORD_NUMBER=3\r\nP01_VALUE=3\r\nP02_VALUE=4\r\n", -7}, // cut short
        {"noitems.txt", txtHeader + "RECORD_NUMBER=2\r\n", -4},
        {"zero.txt", txtHeader + "RECORD_NUMBER=0\r\n", -5},
        {"norecord.txt", txtHeader + "\r\nbad\r\n", parfile::ErrUnreadableValue},
        {"cut.txt", txtHeader + "RECORD_NUMBER=2\r\nP01_VALUE=1\r\nP02_VALUE=3", parfile::ErrCutLine},
        {"other.txt", "[TypeID=6]\r\nTAG=\r\nDESCRIPTOR=\r\nMESSAGE=\r\nRECORD_NUMBER=1\r\nP01_VALUE=3\r\n", -2000},
        // Every file this program writes gives its count: one that is no number, negative
        // or missing is refused as a count that disagrees.
        {"count-no-number.txt", txtHeader + "RECORD_NUMBER=x\r\nP01_VALUE=3\r\n", parfile::ErrMoreThanRecords},
        {"count-negative.txt", txtHeader + "RECORD_NUMBER=-1\r\nP01_VALUE=3\r\n", parfile::ErrMoreThanRecords},
        {"count-missing.txt", txtHeader + "\r\nP01_VALUE=3\r\n", parfile::ErrMoreThanRecords},
    };
    // The device is of type 5, so other.txt with its type 6 raises this question; the answer false
    // ends the load with -2000.
    Sl.SetOnLoadedDeviceInfoMismatch([](QObject *, TDeviceIdentData *, TDeviceIdentData *, bool &go) { go = false; });
    int32_t completedCount = -1;
    int32_t completedCode = 0;
    Sl.SetOnLoadCompleted([&](QObject *, int32_t count, int32_t code) {
        completedCount = count;
        completedCode = code;
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(testutil::writeFile(Path(QString::fromLatin1(c.Name)), c.Content));
        Scramble();
        // Neither -1 as count nor 0 as code is expected by any case, so a completion handler that
        // was not called shows up.
        completedCount = -1;
        completedCode = 0;
        EXPECT_EQ(Sl.LoadFromFile(Path(QString::fromLatin1(c.Name))), 0);
        EXPECT_EQ(Sl.LastErrorCodeATLoad(), c.Code);
        EXPECT_EQ(completedCount, 0);
        EXPECT_EQ(completedCode, c.Code);
        EXPECT_EQ(Snapshot(), Scrambled);
        EXPECT_EQ(Sl.TemporaryParameterHolder()->Parameters()->Count(), 0);
    }
}

TEST_F(CsvTextFiles, CutFilesNeverCrashAndCutTextFilesApplyNothing)
{
    for (const auto layout : {dsft_CSVFile, dsft_TEXTFile}) {
        const bool csv = layout == dsft_CSVFile;
        Settings()->SetDefaultSaveFileType(layout);
        const QString name = csv ? QStringLiteral("full.csv") : QStringLiteral("full.txt");
        ASSERT_EQ(Sl.SaveToFile(Path(name), true), 8);
        const QByteArray full = testutil::readFile(Path(name));
        // A text file cut anywhere before the last value says so by its record number; a
        // file of either layout cut inside a line says so by the line's missing end.
        const qsizetype refusedUpTo = csv ? -1 : full.lastIndexOf("_VALUE=") + 6;
        const QString cutName = csv ? QStringLiteral("cut.csv") : QStringLiteral("cut.txt");
        for (qsizetype cut = 0; cut < full.size(); ++cut) {
            ASSERT_TRUE(testutil::writeFile(Path(cutName), full.left(cut)));
            // At cut 0 there is no byte before the cut, and the first condition keeps at() from
            // being asked for index -1.
            const bool insideALine = cut > 0 && full.at(cut - 1) != '\r' && full.at(cut - 1) != '\n';
            Scramble();
            const int32_t applied = Sl.LoadFromFile(Path(cutName));
            ASSERT_LE(applied, 8) << "cut at " << cut;
            // For text, refusedUpTo is the index of the last '=', so a file cut there still lacks
            // it and the eighth value is missing although the count says 8. For CSV it is -1,
            // which leaves only cuts inside a line: CSV has no count, so a file cut between lines
            // may load the lines it still has.
            if (cut <= refusedUpTo || insideALine) {
                ASSERT_EQ(applied, 0) << "cut at " << cut;
                ASSERT_NE(Sl.LastErrorCodeATLoad(), 0) << "cut at " << cut;
                ASSERT_EQ(Snapshot(), Scrambled) << "cut at " << cut;
            }
        }
    }
}

TEST_F(CsvTextFiles, TextWithALineBreakIsNotWritten)
{
    // The refused save must leave the file as it was, so the text has to be checked before the
    // target is replaced.
    const QByteArray old = "previous contents";
    // The test chooses no layout itself; the extension decides between CSV and text.
    for (const char *name : {"keep.csv", "keep.txt"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(testutil::writeFile(Path(QString::fromLatin1(name)), old));
        Device.Parameters()->GetItemByPID(4)->SetValueInStr(QStringLiteral("two\r\nlines"));
        EXPECT_EQ(Sl.SaveToFile(Path(QString::fromLatin1(name)), true), 0);
        EXPECT_EQ(Sl.LastErrorCodeATSave(), parfile::ErrLineBreakInText);
        EXPECT_EQ(testutil::readFile(Path(QString::fromLatin1(name))), old);
        // Without the good text back, the next name and the message checks below would fail
        // because of parameter 4 and not for their own reason.
        Device.Parameters()->GetItemByPID(4)->SetValueInStr(Quoted);
    }
    // The text layout writes the message on one line of its header, so a break in it would start a
    // line of its own. A lone LF is refused just like CR LF.
    Sl.DeviceInfo()->SetMessages(QStringLiteral("line\nbreak"));
    EXPECT_EQ(Sl.SaveToFile(Path(QStringLiteral("keep.txt")), true), 0);
    EXPECT_EQ(Sl.LastErrorCodeATSave(), parfile::ErrLineBreakInText);
    EXPECT_EQ(testutil::readFile(Path(QStringLiteral("keep.txt"))), old);
    EXPECT_EQ(Sl.SaveToFile(Path(QStringLiteral("keep.csv")), true), 8); // CSV carries no identity
}

// A text file can bring a NUL into a text parameter; XML would cut the text there, so
// the XML layouts refuse the save and keep the old file.
TEST_F(CsvTextFiles, TextWithANulIsNotWrittenAsXml)
{
    const QByteArray old = "previous contents";
    for (const char *name : {"keep.par", "keep.xml"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(testutil::writeFile(Path(QString::fromLatin1(name)), old));
        // A QString knows its length and keeps all five characters, "te", the NUL and "xt"; text
        // that ends at the first zero would be just "te".
        Device.Parameters()->GetItemByPID(4)->SetValueInStr(QStringLiteral("te") + QChar(0) + QStringLiteral("xt"));
        EXPECT_EQ(Sl.SaveToFile(Path(QString::fromLatin1(name)), true), 0);
        EXPECT_EQ(Sl.LastErrorCodeATSave(), parfile::ErrNulInText);
        EXPECT_EQ(testutil::readFile(Path(QString::fromLatin1(name))), old);
        Device.Parameters()->GetItemByPID(4)->SetValueInStr(Quoted);
    }
    // Parameter 4 is valid again, so this refusal can come only from the identity, whose texts are
    // checked for NUL as well.
    Sl.DeviceInfo()->SetMessages(QStringLiteral("nul") + QChar(0));
    EXPECT_EQ(Sl.SaveToFile(Path(QStringLiteral("keep.par")), true), 0);
    EXPECT_EQ(Sl.LastErrorCodeATSave(), parfile::ErrNulInText);
    EXPECT_EQ(testutil::readFile(Path(QStringLiteral("keep.par"))), old);
}
