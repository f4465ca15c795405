// The .krf configuration import without widgets: the key readers with exact key
// matching, the header with the device's number, every entry into its parameter with
// its default when missing, and all-or-nothing: a refused file leaves the image and
// the volume table exactly as they were.

#include "GL200EngineFixture.h"

#include "GL200ConfigurationFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

using namespace gl200test;
using gl200::TConfigurationImport;
using gl200::TConfigurationValue;

namespace {

// Builds .krf files as lists of text lines and checks three depths: the single key readers, the
// header check, and the whole import into an engine's parameters and volume table. KrfLines and
// the entry lists give the input; TKrfImage holds a device image with known values, runs the
// import on it and keeps the report. Refusals are proved by comparing KrfSnapshot from before and
// after, so the first snapshot must follow the image's last set-up step. One test reads real files
// from a temporary directory instead. The number below is 1193046 in decimal, the form the header
// holds.
constexpr int64_t KrfDeviceID = 0x123456; // the fixture's device

// A configuration file as the other tool writes it: the header of five lines, then
// the entries in the order given.
QStringList KrfLines(const QList<std::pair<QString, QString>> &aEntries, const QString &aSerial = QString::number(KrfDeviceID))
{
    // The order is part of the format: the comment must be the first line and the serial mark the
    // fifth, so the lines between have to stay although no test reads a value from them.
    QStringList lines{gl200::ConfigurationFileComment, QStringLiteral("; "), QStringLiteral("; Date : 2026.12.13"),
                      QStringLiteral("; "), gl200::ConfigurationFileSerialMark + aSerial};
    // Entries keep the caller's order, which lets a test choose which of two similar keys comes
    // first.
    for (const auto &[key, value] : aEntries)
        lines.append(key + QLatin1Char('=') + value);
    return lines;
}

// Every entry of a complete file, each with a value its parameter can hold.
QList<std::pair<QString, QString>> KrfCompleteEntries()
{
    // The keys must stay letter for letter as they are, "Curent1Range" and "ElectroncsGK"
    // included: a key is matched exactly, and a corrected spelling would count as missing.
    // PointsNumber 3 calls for Level1 to Level3 and Volume1 to Volume3; with a higher count the
    // file needs further pairs, or the import ends with TablePointMissing.
    return {{"TankHeight", "12000.5"},   {"DeadZone", "300"},          {"TimeConstant", "7"},
            {"ProbeLength", "11000"},    {"LengthUnit", "1"},          {"VolumeUnit", "2"},
            {"New unit name", "hl"},     {"Conversion factor", "2.5"}, {"Current1Item", "2"},
            {"Curent1Range", "1"},       {"ScaleI1Min", "100"},        {"ScaleI1Max", "9000"},
            {"Error mode delay", "3"},   {"Checksum", "A1B2"},         {"DetectionDelay", "4.5"},
            {"Address", "5"},            {"PointsNumber", "3"},        {"ProbeType", "6"},
            {"Offset", "250"},           {"Application Type", "1"},    {"EpsilonR", "2.25"},
            {"Period of Measure", "600"}, {"Electronic Offset", "33"}, {"Electronic Offset Ref.", "-12.5"},
            {"ElectroncsGK", "1.6"},     {"MechanicsGK", "1.02"},      {"Ref Freq. Calib.", "140"},
            {"Serial Number", "4711"},   {"FrenchCommandNumber", "FR-123"}, {"GermanCommandNumber", "DE-456"},
            {"Nomenclature Number", "AB"},
            {"Level1", "0"},             {"Volume1", "0"},             {"Level2", "5000"},
            {"Volume2", "12.5"},         {"Level3", "10000"},          {"Volume3", "30"}};
}

// The complete entries with the entry aKey written as aNewKey=aNewValue.
QList<std::pair<QString, QString>> KrfCompleteEntriesWith(const QString &aKey, const QString &aNewKey,
                                                          const QString &aNewValue)
{
    // Works on a fresh copy and keeps the entry's place in the file. Passing the old key as
    // aNewKey changes the value alone; a key that no entry has gives the complete list unchanged.
    auto entries = KrfCompleteEntries();
    for (auto &entry : entries)
        if (entry.first == aKey)
            entry = {aNewKey, aNewValue};
    return entries;
}

// Everything an import could change, as text.
QString KrfSnapshot(const TGL200Engine &aE)
{
    // The changed flag is included, so a refused import that merely marked a parameter would show
    // too. The table adds one bracket per point, which makes a different table size visible
    // without writing the size.
    QString s;
    const TParameterItems *items = aE.Params->Parameters();
    for (int i = 0; i < items->Count(); ++i) {
        const TParameterItem *item = items->Items(i);
        s += QStringLiteral("%1=%2|%3|%4;").arg(item->ParameterNumberID()).arg(double(item->Value())).arg(item->ValueInStr()).arg(item->ValueChanged());
    }
    const TVMTHolder *table = aE.Engine->VMTTable();
    for (int k = 0; k < table->GetTableSize(); ++k)
        s += QStringLiteral("[%1,%2]").arg(double(table->GetItem(k)->InputValue())).arg(double(table->GetItem(k)->OutputValue()));
    return s;
}

// A fixture image with known values and a two-point table.
struct TKrfImage : TGL200Engine
{
    TKrfImage()
    {
        // These values differ from those in the complete file (P45 111 against 250, P49 3 against
        // 2.25, P46 300 against 600), and P45 and P49 also from their defaults 0 and 1, so a check
        // can tell a written value from an untouched one.
        Set(45, 111);
        Set(49, 3);
        Set(46, 300);
        Set(47, 1.5f);
        Set(48, 1.0f);
        TVMTHolder *table = Engine->VMTTable();
        // Two points, where the complete file has three, so the size alone tells whether the table
        // was replaced.
        table->SetTableSize(2);
        table->GetItem(0)->SetInputValue(1);
        table->GetItem(1)->SetInputValue(2);
        table->GetItem(1)->SetOutputValue(20);
        // Has to follow the sets above, so that the changed flag found on P45 after an import is
        // due to the import.
        Params->Parameters()->ValuesChangedOK();
    }
    // The device's highest polling address, and what the last import reported.
    int32_t MaxPollingAddress = 63;
    // Each import must start it afresh: the test with the misspelt key imports twice on one image
    // and expects nothing left from the first report.
    gl200::TConfigurationImportReport Report;

    // The device number is fixed to KrfDeviceID, so a file from KrfLines with its default serial
    // matches and asks nothing. aConfirm is the answer given when the numbers differ; aAsked, if
    // given, is counted up at each question and must be set to zero by the caller.
    TConfigurationImport Import(const QStringList &aLines, bool aConfirm = false, int *aAsked = nullptr)
    {
        gl200::TConfigurationImportSteps steps;
        steps.ConfirmMismatch = [aConfirm, aAsked](int64_t, int64_t) {
            if (aAsked)
                ++*aAsked;
            return aConfirm;
        };
        // Taken from the member at each call, so a test sets MaxPollingAddress before it imports.
        steps.MaxPollingAddress = MaxPollingAddress;
        return gl200::ImportConfigurationLines(aLines, KrfDeviceID, Params->Parameters(), Engine->VMTTable(), steps,
                                               &Report);
    }
};

} // namespace

TEST(GL200ConfigurationFile, AKeyMatchesOnlyTheWholeTextBeforeTheFirstEqualsSign)
{
    // Searching for "Offset" anywhere in a line would hit "Electronic Offset=7" and give 7 when
    // that line comes first. The second list also has blanks around the key, which must not spoil
    // the match.
    const QStringList offsetFirst{"Offset=250", "Electronic Offset=7"};
    const QStringList electronicFirst{"Electronic Offset=7", " Offset =250"};
    for (const QStringList &lines : {offsetFirst, electronicFirst}) {
        EXPECT_EQ(gl200::ConfigurationValueText(lines, "Offset"), QStringLiteral("250"));
        EXPECT_EQ(gl200::ConfigurationValueText(lines, "Electronic Offset"), QStringLiteral("7"));
    }
    // With Volume10 ahead of Volume1, a match on the beginning of the key would give 99 instead of
    // 5. "a=b" shows that a later equals sign belongs to the value.
    const QStringList points{"Volume10=99", "Volume1=5", "Level1=a=b"};
    EXPECT_EQ(gl200::ConfigurationValueText(points, "Volume1"), QStringLiteral("5"));
    EXPECT_EQ(gl200::ConfigurationValueText(points, "Level1"), QStringLiteral("a=b"));
    // "Volume" begins two of the keys but equals neither, so there is no value at all.
    EXPECT_FALSE(gl200::ConfigurationValueText(points, "Volume").has_value());
}

TEST(GL200ConfigurationFile, NumbersTakeOnlyTheDotAndAMissingKeyGivesTheDefault)
{
    struct Case
    {
        const char *Line;
        TConfigurationValue Result;
        float Value;
    };
    // "1,5" must not be cut to 1, and 1e40 is well formed but beyond the largest float, about
    // 3.4e38. "EpsilonR=" has its key with nothing behind it, hence NotANumber and not Missing.
    // The last row lacks the key and so yields the default 1.
    const Case cases[] = {
        {"EpsilonR=2.5", TConfigurationValue::Read, 2.5f},
        {"EpsilonR= 2.5 ", TConfigurationValue::Read, 2.5f},
        {"EpsilonR=1,5", TConfigurationValue::NotANumber, 0},
        {"EpsilonR=", TConfigurationValue::NotANumber, 0},
        {"EpsilonR=nan", TConfigurationValue::NotANumber, 0},
        {"EpsilonR=1e40", TConfigurationValue::NotANumber, 0},
        {"Other=2", TConfigurationValue::Missing, 1.0f},
    };
    for (const Case &c : cases) {
        float v = 0;
        EXPECT_EQ(gl200::ConfigurationFloat({QString::fromLatin1(c.Line)}, "EpsilonR", 1.0f, v), c.Result) << c.Line;
        // What the output holds after NotANumber is left open here, so the zeros in those rows are
        // not compared.
        if (c.Result != TConfigurationValue::NotANumber) {
            EXPECT_FLOAT_EQ(v, c.Value) << c.Line;
        }
    }
    // Starts at a number that is neither in the file nor the default, so 12 proves the write.
    int32_t n = -1;
    EXPECT_EQ(gl200::ConfigurationInteger({"Address=12"}, "Address", 0, n), TConfigurationValue::Read);
    EXPECT_EQ(n, 12);
    // A fraction is refused, not cut to 1.
    EXPECT_EQ(gl200::ConfigurationInteger({"Address=1.5"}, "Address", 0, n), TConfigurationValue::NotANumber);
    EXPECT_EQ(gl200::ConfigurationText({"Checksum=AB CD"}, "Checksum"), QStringLiteral("AB CD"));
    EXPECT_EQ(gl200::ConfigurationText({}, "Checksum", "none"), QStringLiteral("none"));
}

TEST(GL200ConfigurationFile, TheHeaderNeedsTheCommentAndTheSerialNumberLine)
{
    EXPECT_EQ(gl200::ConfigurationFileDeviceID(KrfLines({})), KrfDeviceID);
    // A negative number is still a readable one; whether it fits the device is for the import to
    // decide.
    EXPECT_EQ(gl200::ConfigurationFileDeviceID(KrfLines({}, "-5")), -5);
    EXPECT_FALSE(gl200::ConfigurationFileDeviceID(KrfLines({}).mid(0, 4)).has_value());
    // Digits followed by a letter must not pass as 12.
    EXPECT_FALSE(gl200::ConfigurationFileDeviceID(KrfLines({}, "12a")).has_value());
    QStringList noComment = KrfLines({});
    noComment[0] = "; another file";
    EXPECT_FALSE(gl200::ConfigurationFileDeviceID(noComment).has_value());
    QStringList serialElsewhere = KrfLines({});
    // The serial line becomes the fourth and a "; " line the fifth. Nothing is lost from the
    // header, but the mark counts at its own place alone.
    serialElsewhere.move(4, 3);
    EXPECT_FALSE(gl200::ConfigurationFileDeviceID(serialElsewhere).has_value());
}

TEST(GL200ConfigurationFile, ACompleteFileFillsEveryTakenOverParameterAndTheTable)
{
    TKrfImage e;
    // Set to known values first, so that the checks after the import can tell that these four were
    // kept.
    e.Set(80, 49);
    e.Set(81, 43);
    e.Set(44, 5);
    e.Set(72, 100);
    ASSERT_EQ(e.Import(KrfLines(KrfCompleteEntries())), TConfigurationImport::Imported);

    // Ties each key to its parameter: "TankHeight" 12000.5 lands in P5, "Conversion factor" 2.5 in
    // P4, "Electronic Offset Ref." -12.5 in P50. These 23 numbers and the four texts checked below
    // make 27, the count the missing-key test expects in its report.
    const QMap<int, float> numbers{{5, 12000.5f}, {6, 300},  {18, 7},  {7, 11000},  {1, 1},   {2, 2},
                                   {4, 2.5f},     {11, 2},   {12, 1},  {16, 100},   {17, 9000}, {13, 3},
                                   {8, 4.5f},     {19, 5},   {40, 6},  {45, 250},   {43, 1},  {49, 2.25f},
                                   {46, 600},     {50, -12.5f}, {47, 1.6f}, {48, 1.02f}, {42, 140}};
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it)
        EXPECT_FLOAT_EQ(e.Value(it.key()), it.value()) << "P" << it.key();
    EXPECT_EQ(e.P(3)->ValueInStr(), QStringLiteral("hl"));
    EXPECT_EQ(e.P(73)->ValueInStr(), QStringLiteral("AB"));
    EXPECT_EQ(e.P(75)->ValueInStr(), QStringLiteral("FR-123"));
    EXPECT_EQ(e.P(76)->ValueInStr(), QStringLiteral("DE-456"));
    // Read, but not taken over; the units of the image are not in the file.
    EXPECT_FLOAT_EQ(e.Value(44), 5);
    EXPECT_FLOAT_EQ(e.Value(72), 100);
    EXPECT_FLOAT_EQ(e.Value(80), 49);
    EXPECT_FLOAT_EQ(e.Value(81), 43);
    EXPECT_TRUE(e.P(45)->ValueChanged());

    const TVMTHolder *table = e.Engine->VMTTable();
    // Ends the test on a wrong size, because the points read next need a table of three.
    ASSERT_EQ(table->GetTableSize(), 3);
    EXPECT_FLOAT_EQ(table->GetItem(1)->InputValue(), 5000);
    EXPECT_FLOAT_EQ(table->GetItem(1)->OutputValue(), 12.5f);
    EXPECT_FLOAT_EQ(table->GetItem(2)->InputValue(), 10000);
    EXPECT_FLOAT_EQ(table->GetItem(2)->OutputValue(), 30);
}

TEST(GL200ConfigurationFile, AMissingKeyGivesItsDefaultWhereTheParameterCanHoldIt)
{
    TKrfImage e;
    // None of these is the default, so the fall to 0 or to an empty text can be seen.
    e.Set(5, 777);
    e.Set(19, 3);
    e.P(75)->SetValueInStr("old");
    // A header without a single entry is accepted, with all keys missing.
    ASSERT_EQ(e.Import(KrfLines({})), TConfigurationImport::Imported);
    EXPECT_FLOAT_EQ(e.Value(5), 0);
    EXPECT_FLOAT_EQ(e.Value(19), 0);
    EXPECT_FLOAT_EQ(e.Value(45), 0);
    EXPECT_FLOAT_EQ(e.Value(49), 1); // "EpsilonR" defaults to 1
    EXPECT_EQ(e.P(75)->ValueInStr(), QString());
    // 0 is below what the period and the speeds can hold: they keep their values.
    EXPECT_FLOAT_EQ(e.Value(46), 300);
    EXPECT_FLOAT_EQ(e.Value(47), 1.5f);
    EXPECT_FLOAT_EQ(e.Value(48), 1.0f);
    EXPECT_EQ(e.Engine->VMTTable()->GetTableSize(), 2); // no points: the table stays
    // The user is shown every entry that took its default, or kept the value.
    const QStringList &defaulted = e.Report.Defaulted;
    EXPECT_EQ(defaulted.size(), 27); // the take-over list but the two units of the image
    // A report line holds the key, the parameter number padded to two digits and the value. Texts
    // stand in quotes, so an empty one stays visible.
    for (const char *line : {"TankHeight (P05) = 0", "Address (P19) = 0", "EpsilonR (P49) = 1",
                             "FrenchCommandNumber (P75) = \"\""})
        EXPECT_TRUE(defaulted.contains(QLatin1String(line))) << line << "\n" << defaulted.join('\n').toStdString();
    // A kept value is reported in the same list but in other words, so the 27 lines cover both
    // outcomes.
    EXPECT_TRUE(defaulted.filter(QStringLiteral("Period of Measure (P46) keeps 300")).size() == 1)
        << defaulted.join('\n').toStdString();
    EXPECT_TRUE(e.Report.Reason.isEmpty());
}

TEST(GL200ConfigurationFile, AKeyNameFlippedInTheFileIsShownAsTakingItsDefault)
{
    TKrfImage e;
    e.Set(5, 777);
    // The unknown key is passed over and TankHeight counts as missing: P05 goes from 777 to 0, not
    // to 12000.5. The import still succeeds, so the report line is what tells the user.
    ASSERT_EQ(e.Import(KrfLines(KrfCompleteEntriesWith("TankHeight", "TankHeigth", "12000.5"))),
              TConfigurationImport::Imported);
    EXPECT_FLOAT_EQ(e.Value(5), 0);
    EXPECT_EQ(e.Report.Defaulted, QStringList{QStringLiteral("TankHeight (P05) = 0")});
    // A complete file has nothing to tell.
    ASSERT_EQ(e.Import(KrfLines(KrfCompleteEntries())), TConfigurationImport::Imported);
    EXPECT_TRUE(e.Report.Defaulted.isEmpty());
}

TEST(GL200ConfigurationFile, TheOffsetIsTheOffsetLineWhicheverOrderTheTwoOffsetsHave)
{
    for (const bool offsetFirst : {true, false}) {
        TKrfImage e;
        QList<std::pair<QString, QString>> entries{{"Electronic Offset", "7"}};
        // Index 0 puts Offset ahead of the entry already there, index 1 behind it. P45 starts at
        // 111, so 250 means the right line was taken and 7 the wrong one.
        entries.insert(offsetFirst ? 0 : 1, {"Offset", "250"});
        ASSERT_EQ(e.Import(KrfLines(entries)), TConfigurationImport::Imported);
        EXPECT_FLOAT_EQ(e.Value(45), 250) << offsetFirst;
    }
}

TEST(GL200ConfigurationFile, PointsNumberZeroLeavesTheTable)
{
    TKrfImage e;
    // The Level and Volume lines are still in the file, but a count of 0 keeps them out of the
    // table, while the parameters are taken over as usual.
    ASSERT_EQ(e.Import(KrfLines(KrfCompleteEntriesWith("PointsNumber", "PointsNumber", "0"))),
              TConfigurationImport::Imported);
    EXPECT_FLOAT_EQ(e.Value(45), 250);
    ASSERT_EQ(e.Engine->VMTTable()->GetTableSize(), 2);
    // 20 comes from the image's constructor; the file's second point would have given 12.5.
    EXPECT_FLOAT_EQ(e.Engine->VMTTable()->GetItem(1)->OutputValue(), 20);
}

TEST(GL200ConfigurationFile, ARefusedFileChangesNeitherTheImageNorTheTable)
{
    struct Case
    {
        const char *Name;
        QString Key;
        QString Value; // empty: the entry is dropped
        TConfigurationImport Result;
        QString Reason; // what the user is told
        int32_t MaxPollingAddress = 63;
    };
    // Each case spoils one entry of an otherwise complete file, so the result and the reason stem
    // from that entry. "MechanicsGK" and "Volume3" come late: an import that wrote while it read
    // would have changed many parameters by then. Address 20 fails because its case lowers the
    // limit to 15; under 63 it would be in range.
    const Case cases[] = {
        {"comma number", "EpsilonR", "1,5", TConfigurationImport::Damaged,
         "The value of \"EpsilonR\" (P49) is \"1,5\", which is no number."},
        {"comma number late in the file", "MechanicsGK", "1,02", TConfigurationImport::Damaged,
         "The value of \"MechanicsGK\" (P48) is \"1,02\", which is no number."},
        {"integer that is no integer", "Address", "x", TConfigurationImport::Damaged,
         "The value of \"Address\" (P19) is \"x\", which is no number."},
        {"value the parameter cannot hold", "Offset", "30000", TConfigurationImport::Damaged,
         "The value of \"Offset\" (P45) is 30000; it must be between 0 and 24000."},
        {"polling address no device has", "Address", "200", TConfigurationImport::Damaged,
         "The value of \"Address\" (P19) is 200; it must be between 0 and 63."},
        {"polling address beyond a HART 5 device's", "Address", "20", TConfigurationImport::Damaged,
         "The value of \"Address\" (P19) is 20; it must be between 0 and 15.", 15},
        {"output mode beyond the list", "Current1Item", "9", TConfigurationImport::Damaged,
         "The value of \"Current1Item\" (P11) is 9; it must be between 0 and 4."},
        {"tank height beyond the list", "TankHeight", "70000", TConfigurationImport::Damaged,
         "The value of \"TankHeight\" (P05) is 70000; it must be between 0 and 60000."},
        {"negative dead zone", "DeadZone", "-1", TConfigurationImport::Damaged,
         "The value of \"DeadZone\" (P06) is -1; it must be between 0 and 27000."},
        {"negative 4 mA value", "ScaleI1Min", "-5", TConfigurationImport::Damaged,
         "The value of \"ScaleI1Min\" (P16) is -5; it must be at least 0."},
        {"unit index beyond a byte", "LengthUnit", "256", TConfigurationImport::Damaged,
         "The value of \"LengthUnit\" (P01) is 256; it must be between 0 and 255."},
        {"more points than the table holds", "PointsNumber", "21", TConfigurationImport::Damaged,
         "The value of \"PointsNumber\" (P21) is 21; it must be between 0 and 20."},
        {"negative point count", "PointsNumber", "-1", TConfigurationImport::Damaged,
         "The value of \"PointsNumber\" (P21) is -1; it must be between 0 and 20."},
        {"missing table level", "Level3", "", TConfigurationImport::TablePointMissing,
         "The volume table point 3 of 3 has no \"Level3\" entry."},
        {"missing table volume", "Volume2", "", TConfigurationImport::TablePointMissing,
         "The volume table point 2 of 3 has no \"Volume2\" entry."},
        {"table value no number", "Volume3", "3,0", TConfigurationImport::Damaged,
         "The value of \"Volume3\" is \"3,0\", which is no number."},
    };
    for (const Case &c : cases) {
        TKrfImage e;
        e.MaxPollingAddress = c.MaxPollingAddress;
        QList<std::pair<QString, QString>> entries;
        // Rebuilds the list because KrfCompleteEntriesWith can change an entry but not drop one.
        // With Level3 dropped the file still says PointsNumber 3, hence "point 3 of 3".
        for (const auto &entry : KrfCompleteEntries()) {
            if (entry.first != c.Key)
                entries.append(entry);
            else if (!c.Value.isEmpty())
                entries.append({entry.first, c.Value});
        }
        const QString before = KrfSnapshot(e);
        EXPECT_EQ(e.Import(KrfLines(entries)), c.Result) << c.Name;
        EXPECT_EQ(e.Report.Reason, c.Reason) << c.Name;
        // The comparison covers the changed flags as well, so writing values and putting the old
        // ones back would fail if a flag stayed set.
        EXPECT_EQ(KrfSnapshot(e), before) << c.Name;
    }
}

TEST(GL200ConfigurationFile, TheReaderRefusesAnOversizedOrForeignFileBeforeReadingIt)
{
    // Deletes the directory with its files at the end of the test, so it must outlive the use of
    // the paths.
    QTemporaryDir dir;
    const auto write = [&dir](const char *aName, const QByteArray &aBytes, qint64 aSize = -1) {
        const QString path = dir.filePath(QLatin1String(aName));
        QFile f(path);
        // EXPECT and not ASSERT, which returns without a value and cannot be used in a lambda that
        // returns a path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(aBytes);
        // The default -1 leaves the file as written. The file closes when f goes out of scope,
        // before the reader opens the path.
        if (aSize >= 0) {
            EXPECT_TRUE(f.resize(aSize)); // sparse: were it read, the test would allocate it
        }
        return path;
    };
    const QByteArray good = KrfLines({{"TankHeight", "5"}}).join(QStringLiteral("\r\n")).toLatin1();
    struct Case
    {
        QString Path;
        gl200::TConfigurationFileRead Why;
    };
    // The big file begins with the good bytes and exceeds the limit by one, so its size is what
    // refuses it. The foreign one holds a whole good header, but one line too low.
    const Case cases[] = {
        {write("good.krf", good), gl200::TConfigurationFileRead::Read},
        {write("big.krf", good, gl200::ConfigurationFileMaxSize + 1), gl200::TConfigurationFileRead::TooLarge},
        {write("other.krf", "; another tool's file\r\n" + good), gl200::TConfigurationFileRead::NotAConfigurationFile},
        {write("empty.krf", {}), gl200::TConfigurationFileRead::NotAConfigurationFile},
        {dir.filePath(QStringLiteral("missing.krf")), gl200::TConfigurationFileRead::Unreadable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        // Starts as Read, so a failing case passes just when the reader has stored its reason.
        gl200::TConfigurationFileRead why = gl200::TConfigurationFileRead::Read;
        const std::optional<QStringList> lines = gl200::ReadConfigurationFile(c.Path, &why);
        EXPECT_EQ(why, c.Why);
        // Lines and message exclude each other: a file that was read gives lines and no text for
        // the user, a refused one the reverse.
        EXPECT_EQ(lines.has_value(), c.Why == gl200::TConfigurationFileRead::Read);
        EXPECT_EQ(gl200::ConfigurationFileReadText(why).isEmpty(), c.Why == gl200::TConfigurationFileRead::Read);
    }
    EXPECT_EQ(gl200::ConfigurationFileReadText(gl200::TConfigurationFileRead::TooLarge),
              QStringLiteral("The file is larger than a configuration file can be (1 MB at most)."));
}

TEST(GL200ConfigurationFile, AnImageLackingATakenOverParameterChangesNothing)
{
    TKrfImage e;
    // P48 is the target of "MechanicsGK". Delete takes a position in the list, so the parameter
    // number is turned into one first.
    e.Params->Parameters()->Delete(e.Params->Parameters()->GetItemIndexByPID(48));
    const QString before = KrfSnapshot(e);
    // The file is complete, so the lack of P48 is the sole obstacle. It has to be noticed before
    // the first write, or the parameters of earlier entries would have changed.
    EXPECT_EQ(e.Import(KrfLines(KrfCompleteEntries())), TConfigurationImport::ParameterMissing);
    EXPECT_EQ(KrfSnapshot(e), before);
}

TEST(GL200ConfigurationFile, AnotherDevicesFileIsImportedOnlyWhenTheUserSaysYes)
{
    struct Case
    {
        const char *Serial;
        bool Confirm;
        int Asked;
        TConfigurationImport Result;
    };
    // The first row answers no and is imported all the same, which shows that no answer was
    // needed. Any other number leads to exactly one question; -5 can be read as a number and is
    // treated like 42.
    const Case cases[] = {
        {"1193046", false, 0, TConfigurationImport::Imported}, // the device's own number
        {"42", true, 1, TConfigurationImport::Imported},
        {"42", false, 1, TConfigurationImport::MismatchRefused},
        {"-5", true, 1, TConfigurationImport::Imported},
        {"-5", false, 1, TConfigurationImport::MismatchRefused},
    };
    for (const Case &c : cases) {
        TKrfImage e;
        const QString before = KrfSnapshot(e);
        int asked = 0;
        EXPECT_EQ(e.Import(KrfLines(KrfCompleteEntries(), c.Serial), c.Confirm, &asked), c.Result) << c.Serial;
        EXPECT_EQ(asked, c.Asked) << c.Serial;
        // A successful import does change the image, so the comparison is for refusals alone.
        if (c.Result != TConfigurationImport::Imported) {
            EXPECT_EQ(KrfSnapshot(e), before) << c.Serial;
        }
    }
}

TEST(GL200ConfigurationFile, AFileThatIsNoConfigurationFileIsRefusedWithoutAQuestion)
{
    TKrfImage e;
    const QString before = KrfSnapshot(e);
    int asked = 0;
    // The answer is set to yes, so a question asked here would let the file through. The cut
    // leaves four header lines, without the serial number and the entries.
    EXPECT_EQ(e.Import(KrfLines(KrfCompleteEntries()).mid(0, 4), true, &asked), TConfigurationImport::NotAConfigurationFile);
    EXPECT_EQ(e.Import({"Offset=5"}, true, &asked), TConfigurationImport::NotAConfigurationFile);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(KrfSnapshot(e), before);
}
