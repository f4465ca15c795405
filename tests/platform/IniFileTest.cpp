/*
 * Checks how TIniFile reads, edits and saves ini text, in memory and through real files in a
 * temporary folder. The disk tests mostly write raw bytes, load them by constructing a TIniFile on
 * the path, edit it, call UpdateFile and compare the bytes or a second instance loaded from the
 * same path. Edits reach the disk only through UpdateFile, so a failed save must leave both the
 * old file and the edited content intact. Tests that need no disk use a TIniFile without a path,
 * filled by SetStrings or by writes.
 */
#include "FileSizeLimit.h"
#include "IniFile.h"
#include "TestUtil.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace {

// googletest builds a new fixture for each test, so each one starts with an empty folder of its
// own. QTemporaryDir deletes it with its content at the end, so tests may leave files and folders
// behind.
class IniFileTest : public ::testing::Test
{
protected:
    // Only joins the names and creates nothing. The name may contain a subfolder, as in
    // "plain/settings.ini".
    QString path(const QString &name = QStringLiteral("settings.ini")) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(IniFileTest, KeepsSectionAndKeyOrderThroughLoadChangeAndSave)
{
    // Sections and keys stand in reverse alphabetical order on purpose: a store that sorted them
    // would fail the order checks below.
    const QByteArray original = "; settings of this computer\n"
                                "\n"
                                "[Zeta]\n"
                                "b=2\n"
                                "a=1\n"
                                "\n"
                                "; comment before Alpha\n"
                                "[Alpha]\n"
                                "z=26\n"
                                "y=25\n";
    ASSERT_TRUE(testutil::writeFile(path(), original));

    TIniFile ini(path());
    EXPECT_EQ(ini.ReadSections(), QStringList({"Zeta", "Alpha"}));
    EXPECT_EQ(ini.ReadSection("Zeta"), QStringList({"b", "a"}));

    ini.WriteString("Zeta", "a", "one");   // changed in place
    ini.WriteString("Zeta", "c", "3");     // after the last key, before the blank line
    ini.WriteInteger("Alpha", "x", 24);    // appended to the last section
    ini.WriteBool("Middle", "On", true);   // new section at the end
    // Removes the first key of the section after x was appended, so y and x must close up without
    // a gap.
    ini.DeleteKey("Alpha", "z");
    ASSERT_TRUE(ini.UpdateFile()) << ini.ErrorString().toStdString();

    // The blank line before [Middle] was not in the original: a new section is set off from the
    // last line by one. The blank line that ended Zeta is still single, as c went in above it.
    EXPECT_EQ(testutil::readFile(path()), QByteArray("; settings of this computer\n"
                                                     "\n"
                                                     "[Zeta]\n"
                                                     "b=2\n"
                                                     "a=one\n"
                                                     "c=3\n"
                                                     "\n"
                                                     "; comment before Alpha\n"
                                                     "[Alpha]\n"
                                                     "y=25\n"
                                                     "x=24\n"
                                                     "\n"
                                                     "[Middle]\n"
                                                     "On=1\n"));

    // Reading through a second instance proves that the order comes from the file and not from the
    // memory of the first one.
    const TIniFile reloaded(path());
    EXPECT_EQ(reloaded.ReadSections(), QStringList({"Zeta", "Alpha", "Middle"}));
    EXPECT_EQ(reloaded.ReadSection("Zeta"), QStringList({"b", "a", "c"}));
    EXPECT_EQ(reloaded.ReadSectionValues("Alpha"), QStringList({"y=25", "x=24"}));
}

TEST_F(IniFileTest, LooksUpSectionsAndKeysWithoutRegardToCase)
{
    TIniFile ini;
    ini.SetStrings({"[MainForm]", "Node_Log_Visible=1"});
    // The stored spelling, all upper case and all lower case must lead to the same entry, for the
    // section as well as the key.
    const struct { const char *section, *key; } spellings[] = {
        {"MainForm", "Node_Log_Visible"}, {"MAINFORM", "node_log_visible"}, {"mainform", "NODE_LOG_VISIBLE"}};
    for (const auto &s : spellings) {
        EXPECT_TRUE(ini.SectionExists(s.section)) << s.section;
        EXPECT_TRUE(ini.ValueExists(s.section, s.key)) << s.key;
        // The default is false while the stored value is 1, so a lookup that missed would show up
        // as false.
        EXPECT_TRUE(ini.ReadBool(s.section, s.key, false)) << s.key;
    }
    // Writing under another spelling changes the existing key, keeping its name.
    ini.WriteString("MAINFORM", "NODE_LOG_VISIBLE", "0");
    // Still two lines: the write under other spellings added neither a second section nor a second
    // key.
    EXPECT_EQ(ini.GetStrings(), QStringList({"[MainForm]", "Node_Log_Visible=0"}));
    ini.EraseSection("mainFORM");
    EXPECT_FALSE(ini.SectionExists("MainForm"));
}

// Past eight entries a section's keys (and the file's sections) are found through an
// index that the writes keep up: every key and section reads back through writes that
// change, add and remove entries, in a section with comments and blank lines among and
// after its keys, and again after the file is saved and loaded.
TEST_F(IniFileTest, ASectionOfMoreThanEightKeysReadsBackThroughWritesAndASave)
{
    // Lines are the input text and expected is the model of it. Every write below is made to both,
    // so the two can be compared after each stage.
    QStringList lines{"; before any section", "[Big]"};
    QMap<QString, QString> expected; // "section/key" -> value
    for (int i = 0; i < 12; ++i) {
        // Puts a comment and a blank line between Key4 and Key5, so a key's position among the
        // lines differs from its position among the keys.
        if (i == 5)
            lines << "; a comment among the keys" << "";
        lines << QStringLiteral("Key%1=%2").arg(i).arg(i * 10);
        expected[QStringLiteral("Big/Key%1").arg(i)] = QString::number(i * 10);
    }
    // These two lines still belong to Big by position. Keys added later must go above them,
    // directly after the last key.
    lines << "" << "; the next section's comment";
    // Nine sections besides Big make ten, which takes the sections past eight entries too.
    for (int s = 0; s < 9; ++s) {
        lines << QStringLiteral("[S%1]").arg(s) << QStringLiteral("K=%1").arg(s);
        expected[QStringLiteral("S%1/K").arg(s)] = QString::number(s);
    }
    TIniFile ini(path());
    ini.SetStrings(lines);
    // Captures expected by reference, so each call checks against the map as it is at that moment.
    // It asks for the section in lower case and the key in upper case: "Big/Key3" is read as "big"
    // and "KEY3", so the index has to ignore case as well.
    const auto expectAll = [&](const TIniFile &aIni, const char *aWhen) {
        SCOPED_TRACE(aWhen);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            // Splits at the first slash: "S4/K" gives the section "S4" and the key "K".
            const QString section = it.key().section(u'/', 0, 0), key = it.key().section(u'/', 1);
            EXPECT_EQ(aIni.ReadString(section.toLower(), key.toUpper(), QStringLiteral("missing")), it.value())
                << it.key().toStdString();
        }
        // No write ever creates this key, so finding it would mean that the lookup answers with a
        // wrong entry.
        EXPECT_FALSE(aIni.ValueExists(QStringLiteral("Big"), QStringLiteral("Gone")));
    };
    expectAll(ini, "read");
    // Changed, added (after the last key, before the blank line and the next section's
    // comment), removed, and a new section after nine others.
    for (int i = 0; i < 12; i += 3) {
        ini.WriteString(QStringLiteral("Big"), QStringLiteral("Key%1").arg(i), QStringLiteral("changed%1").arg(i));
        expected[QStringLiteral("Big/Key%1").arg(i)] = QStringLiteral("changed%1").arg(i);
    }
    for (int i = 12; i < 20; ++i) {
        ini.WriteString(QStringLiteral("Big"), QStringLiteral("Key%1").arg(i), QStringLiteral("new%1").arg(i));
        expected[QStringLiteral("Big/Key%1").arg(i)] = QStringLiteral("new%1").arg(i);
        // Checked after each single addition, while the section grows from 13 to 20 keys, so an
        // index that goes wrong at one particular size is caught at that size.
        expectAll(ini, "written");
    }
    ini.WriteString(QStringLiteral("Added"), QStringLiteral("K"), QStringLiteral("added"));
    expected[QStringLiteral("Added/K")] = QStringLiteral("added");
    // Deleting from the middle shifts the entries behind it. Writing the key again then has to add
    // it as a new one, not revive the old position.
    ini.DeleteKey(QStringLiteral("Big"), QStringLiteral("Key7"));
    expected.remove(QStringLiteral("Big/Key7"));
    ini.WriteString(QStringLiteral("Big"), QStringLiteral("Key7"), QStringLiteral("again"));
    expected[QStringLiteral("Big/Key7")] = QStringLiteral("again");
    expectAll(ini, "written again");
    // The expected order is Key0 to Key19 without Key7, followed by Key7, because a key written
    // after its deletion goes to the end.
    QStringList keys;
    for (int i = 0; i < 20; ++i)
        if (i != 7)
            keys << QStringLiteral("Key%1").arg(i);
    keys << QStringLiteral("Key7");
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Big")), keys);
    ASSERT_TRUE(ini.UpdateFile()) << ini.ErrorString().toStdString();
    const TIniFile reloaded(path());
    expectAll(reloaded, "saved and loaded");
    // Compares all lines, so comments and blank lines must survive the save too, not only the
    // keys.
    EXPECT_EQ(reloaded.GetStrings(), ini.GetStrings());
}

TEST_F(IniFileTest, ToleratesUntidyAndMalformedLines)
{
    const QByteArray text = "\xEF\xBB\xBF"         // UTF-8 BOM
                            "orphan=before any section\r\n"
                            "[ Net ]\r\n"
                            "  COM_port =  COM5  \r\n"
                            "no equals sign here\r\n"
                            "=no name\r\n"
                            "Expr=a=b=c\r\n"
                            ";Commented=1\r\n"
                            "CycleTime=800\r\n"
                            "cycletime=900\r\n"    // duplicate: the first one answers
                            "Name=M\xC3\xBCller\r\n"
                            "[Net\r\n"             // broken header: just a line
                            "[net]\r\n"            // second copy of the section
                            "Extra=1\r\n";
    ASSERT_TRUE(testutil::writeFile(path(), text));
    TIniFile ini(path());
    ASSERT_TRUE(ini.LoadedOk());

    // A nullptr value marks a name that must not be found in Net: a comment, a line without an
    // equals sign, a key before any section, and a key that stands only in the second copy of the
    // section.
    const struct { const char *key; const char *value; } cases[] = {
        {"COM_port", "COM5"}, {"Expr", "a=b=c"}, {"CycleTime", "800"}, {"Name", "Müller"},
        {";Commented", nullptr}, {"Extra", nullptr}, {"orphan", nullptr}, {"no equals sign here", nullptr}};
    for (const auto &c : cases) {
        EXPECT_EQ(ini.ValueExists("Net", c.key), c.value != nullptr) << c.key;
        EXPECT_EQ(ini.ReadString("Net", c.key, "<none>"), c.value ? QString::fromUtf8(c.value) : "<none>") << c.key;
    }
    EXPECT_EQ(ini.ReadSections(), QStringList({"Net"}));
    // The list names both spellings of the duplicate, although a read finds only the first. Extra
    // is absent because only the first copy of the section is listed.
    EXPECT_EQ(ini.ReadSection("Net"), QStringList({"COM_port", "Expr", "CycleTime", "cycletime", "Name"}));

    // Saving loses nothing: every line that was no key comes back, line ends stay CRLF.
    ini.WriteInteger("Net", "CycleTime", 1000);
    ASSERT_TRUE(ini.UpdateFile());
    // What does change is the spacing and the byte order mark: "[ Net ]" is saved as "[Net]", "
    // COM_port =  COM5  " as "COM_port=COM5", and the mark is gone.
    EXPECT_EQ(testutil::readFile(path()), QByteArray("orphan=before any section\r\n"
                                                     "[Net]\r\n"
                                                     "COM_port=COM5\r\n"
                                                     "no equals sign here\r\n"
                                                     "=no name\r\n"
                                                     "Expr=a=b=c\r\n"
                                                     ";Commented=1\r\n"
                                                     "CycleTime=1000\r\n"
                                                     "cycletime=900\r\n"
                                                     "Name=M\xC3\xBCller\r\n"
                                                     "[Net\r\n"
                                                     "[net]\r\n"
                                                     "Extra=1\r\n"));

    // Erasing a section removes every copy of it.
    ini.EraseSection("NET");
    // The broken header "[Net" goes as well, being a line inside the first copy. Only the line
    // above the first header belongs to no section and stays.
    EXPECT_EQ(ini.GetStrings(), QStringList({"orphan=before any section"}));
}

TEST_F(IniFileTest, ReadsTextThatIsNotUtf8AsLatin1)
{
    // The byte FC followed by a plain letter is not valid UTF-8, which makes the load take the
    // text as Latin-1, where FC is ü.
    ASSERT_TRUE(testutil::writeFile(path(), "[A]\nName=M\xFCller\n"));
    const TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("A", "Name", QString()), QStringLiteral("Müller"));
}

TEST_F(IniFileTest, TypedReadsFallBackToTheDefaultOnBadText)
{
    TIniFile ini;
    ini.SetStrings({"[S]", "dec=-42", "hex=$FF", "hex0x=0x10", "allbits=$FFFFFFFF", "big=99999999999",
                    "word=abc", "empty=", "zero=0", "two=2", "yes=TRUE"});
    // The default 7 is the value of none of these texts, so a 7 proves the fallback. "$FFFFFFFF"
    // fills all 32 bits and reads as -1, whereas 99999999999 does not fit into 32 bits and gives
    // the default.
    const struct { const char *key; int32_t expected; } ints[] = {
        {"dec", -42}, {"hex", 255}, {"hex0x", 16}, {"allbits", -1}, {"big", 7}, {"word", 7}, {"empty", 7}, {"missing", 7}};
    for (const auto &c : ints) {
        EXPECT_EQ(ini.ReadInteger("S", c.key, 7), c.expected) << c.key;
    }

    // Any number other than zero counts as true, as "two" shows. The word TRUE is no number, so it
    // answers whichever default is given, which is why it is tried with both.
    const struct { const char *key; bool def; bool expected; } bools[] = {
        {"zero", true, false}, {"two", false, true}, {"yes", false, false}, {"yes", true, true}, {"missing", true, true}};
    for (const auto &c : bools) {
        EXPECT_EQ(ini.ReadBool("S", c.key, c.def), c.expected) << c.key;
    }
}

TEST_F(IniFileTest, FloatsUseTheGivenDecimalSeparator)
{
    TFormatSettings comma;
    comma.DecimalSeparator = QLatin1Char(',');
    comma.ThousandSeparator = QLatin1Char('.');

    TIniFile ini;
    ini.WriteFloat("Axis", "Min", 1.5, comma);
    // Without format settings the point is used, so the two writes show both separators side by
    // side.
    ini.WriteFloat("Axis", "Max", 0.1);
    EXPECT_EQ(ini.ReadString("Axis", "Min", QString()), QStringLiteral("1,5"));
    EXPECT_EQ(ini.ReadString("Axis", "Max", QString()), QStringLiteral("0.1"));

    ini.SetStrings({"[F]", "comma=1,25", "point=2.5", "exp=1E20", "nan=NAN", "inf=INF", "text=x1", "blank="});
    // In these settings the point is the thousand separator, yet "2.5" must read as 2.5 and not as
    // 25. NAN and INF are refused like bad text and give the default -9.
    const struct { const char *key; double expected; } cases[] = {
        {"comma", 1.25}, {"point", 2.5}, {"exp", 1e20}, {"nan", -9}, {"inf", -9}, {"text", -9}, {"blank", -9}};
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(ini.ReadFloat("F", c.key, -9, comma), c.expected) << c.key;
    }
    EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "comma", -9), -9) << "',' is no decimal separator by default";
}

TEST_F(IniFileTest, WritesValuesOnOneLineAndRefusesNamesThatCannotBeStored)
{
    TIniFile ini;
    // A line break in a value would end its line in the file and turn the rest into a line of its
    // own. The CR LF pair becomes one space, not two.
    ini.WriteString("S", "Title", "first\r\nsecond");
    EXPECT_EQ(ini.GetStrings(), QStringList({"[S]", "Title=first second"}));

    // Each name would come back differently from a file: a bracket or line break ends the header
    // early, outer blanks are trimmed on loading, an equals sign splits the key, and a leading ';'
    // or '[' makes the line a comment or a header.
    const struct { const char *section, *key; } bad[] = {
        {"", "k"}, {"S]", "k"}, {"S\n", "k"}, {" S", "k"}, {"S", ""}, {"S", "a=b"}, {"S", ";k"}, {"S", "[k"}, {"S", "k\n"}};
    for (const auto &b : bad) {
        EXPECT_THROW(ini.WriteString(b.section, b.key, "v"), EIniFileException) << b.section << "/" << b.key;
    }
    // The refused writes must leave no trace, not even an empty section, so the two lines from
    // above are all there is.
    EXPECT_EQ(ini.GetStrings().size(), 2);
}

// A lone CR inside a value read from a file is part of the value: written back and read
// again it is the same value, not one with a space in its place.
TEST_F(IniFileTest, ALoneCarriageReturnInsideAValueSurvivesAWriteAndRead)
{
    // The CR stands between two letters, so it is not part of a line end; the CR LF pairs around
    // it are.
    ASSERT_TRUE(testutil::writeFile(path(), "[Net]\r\nCOM_port=e\ro\r\n"));
    TIniFile ini(path());
    const QString value = ini.ReadString("Net", "COM_port", QString());
    EXPECT_EQ(value, QStringLiteral("e\ro"));
    // Writes back exactly what was read. Unlike the CR LF pair in the test above, this CR must not
    // be replaced by a space.
    ini.WriteString("Net", "COM_port", value);
    ASSERT_TRUE(ini.UpdateFile());
    TIniFile reread(path());
    EXPECT_EQ(reread.ReadString("Net", "COM_port", QString()), QStringLiteral("e\ro"));
}

TEST_F(IniFileTest, FailedSaveReportsFailureAndKeepsTheOldFile)
{
    const QByteArray old = "[Old]\nkey=value\n";
    ASSERT_TRUE(testutil::writeFile(path(), old));
    // Sets up the two obstacles used below: a folder where a file should go, and a plain file
    // where a folder should be.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    ASSERT_TRUE(testutil::writeFile(path("plain"), "x"));

    TIniFile ini(path());
    // The 100 characters make the new content longer than the 64 bytes allowed further down, so
    // that save has to fail part of the way through.
    ini.WriteString("New", "key", QString(100, QLatin1Char('v')));

    // The target is a folder, or lies below a file.
    for (const QString &target : {path("folder"), path("plain/settings.ini")}) {
        TIniFile other(target);
        other.WriteString("S", "k", "v");
        EXPECT_FALSE(other.UpdateFile()) << target.toStdString();
        EXPECT_FALSE(other.ErrorString().isEmpty());
    }
    // The failed save must not have replaced the folder by a file.
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());

    // The disk refuses the data half-way.
    {
        // The limit lives only in this block, so the files written further down are not affected
        // by it.
        const TFileSizeLimit limit(64);
        ASSERT_TRUE(limit.Ok());
        EXPECT_FALSE(ini.UpdateFile());
    }
    EXPECT_EQ(testutil::readFile(path()), old);

    // Nothing can be written where the file's folder was (a plain file took its name),
    // whatever the user's rights; the old file is kept.
    {
        ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
        ASSERT_TRUE(testutil::writeFile(path("sub/settings.ini"), old));
        // Has to be loaded while its folder is still in place, so that only the save meets the
        // obstacle.
        TIniFile nested(path("sub/settings.ini"));
        nested.WriteString("New", "key", "v");
        ASSERT_TRUE(QDir(dir.path()).rename("sub", "sub.away"));
        ASSERT_TRUE(testutil::writeFile(path("sub"), "x"));
        EXPECT_FALSE(nested.UpdateFile());
        EXPECT_FALSE(nested.ErrorString().isEmpty());
        // The plain file must go first, since the folder is to get the same name back.
        ASSERT_TRUE(QFile::remove(path("sub")));
        ASSERT_TRUE(QDir(dir.path()).rename("sub.away", "sub"));
        EXPECT_EQ(testutil::readFile(path("sub/settings.ini")), old);
        // Looks for leftovers beside the ini file: a temporary file from the failed save would
        // appear in this list.
        EXPECT_EQ(QDir(path("sub")).entryList(QDir::Files), QStringList{"settings.ini"});
        // The same object saves now, so the failure has not dropped the pending change.
        EXPECT_TRUE(nested.UpdateFile());
        EXPECT_TRUE(TIniFile(path("sub/settings.ini")).ValueExists("New", "key"));
    }

    // The content is still there and saves once the disk allows it.
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_TRUE(TIniFile(path()).ValueExists("New", "key"));
    // QDir::Files leaves out the folders "folder" and "sub", so just the two plain files may be
    // listed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"plain", "settings.ini"})) << "no temporary left";
}

TEST_F(IniFileTest, UnreadableFileKeepsTheContentAndReportsFailure)
{
    // Readable at first, then a folder takes the file's name (unreadable for root too).
    ASSERT_TRUE(testutil::writeFile(path(), "[A]\nx=1\n[B]\ny=2\n"));
    TIniFile loaded(path());
    ASSERT_TRUE(loaded.LoadedOk());
    // Kept for comparison, because a failed Reload must not clear or half replace what was loaded
    // before.
    const QStringList before = loaded.GetStrings();
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir(dir.path()).mkdir("settings.ini"));
    EXPECT_FALSE(loaded.Reload());
    EXPECT_FALSE(loaded.LoadedOk());
    EXPECT_FALSE(loaded.ErrorString().isEmpty());
    EXPECT_EQ(loaded.GetStrings(), before);
    // Checks a lookup in addition to the raw lines, as both have to survive the failed Reload.
    EXPECT_EQ(loaded.ReadString("B", "y", "-"), QStringLiteral("2"));

    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    // Something that exists but cannot be read is a failure, while a name that does not exist
    // counts as loaded.
    TIniFile ini(path("folder.ini"));
    EXPECT_FALSE(ini.LoadedOk());
    EXPECT_TRUE(TIniFile(path("missing.ini")).LoadedOk()) << "a missing file is an empty one";
}
