/*
 * Checks how the settings file is chosen, and the helpers around it: the folder write probe, a
 * start flag read from an ini file, number parsing and adapter address ordering. The selection
 * tests build a temporary folder tree, place files in its program folder and run the selection on
 * it. They judge the result by the returned path and by what is left on disk. The other tests
 * mostly walk tables of inputs and expected results.
 */
#include "FormatSettings.h"
#include "NetworkAdapters.h"
#include "ProgramSettingsFile.h"
#include "ProgramVarConvert.h"

#include "TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The first address names the file: 00-1A-2B-3C-4D-5E without its dashes, plus .ini, gives
// SettingsMacName. The second entry makes a wrong pick show up as a different name.
const QStringList SettingsMac{QStringLiteral("00-1A-2B-3C-4D-5E"), QStringLiteral("AA-BB-CC-DD-EE-FF")};
const QString SettingsMacName = QStringLiteral("001A2B3C4D5E.ini");

// Owns the temporary tree, which QTemporaryDir deletes when the object goes out of scope, so each
// instance starts without files from another.
struct SettingsFolders
{
    QTemporaryDir Root;
    QString Program() const { return Root.filePath(QStringLiteral("program")); }
    QString PerUser() const { return Root.filePath(QStringLiteral("config/Ostrand")); }
    QString InProgram(const QString &name) const { return QDir(Program()).filePath(name); }
    // Only the program folder is made here. The per-user folder stays absent so that the fallback
    // test can show that the selection creates it.
    SettingsFolders() { QDir().mkpath(Program()); }
};

QString SelectSettingsIn(const SettingsFolders &folders, const QStringList &macs)
{
    return SelectSettingsFileName(OldSettingsFileName, folders.Program(), folders.PerUser(), macs);
}

} // namespace

TEST(SelectSettingsFileName, OldFileIsMovedOnceToTheMacNameWhichLaterStartsUse)
{
    SettingsFolders folders;
    ASSERT_TRUE(testutil::writeFile(folders.InProgram(OldSettingsFileName), "[MainForm]\nNode_Log_Visible=1\n"));

    EXPECT_EQ(SelectSettingsIn(folders, SettingsMac), folders.InProgram(SettingsMacName));
    // This call takes no folder or address, so it shows that the selection keeps its result for
    // later callers.
    EXPECT_EQ(SettingsFileNameWithPath(), folders.InProgram(SettingsMacName));
    EXPECT_FALSE(QFile::exists(folders.InProgram(OldSettingsFileName)));
    EXPECT_EQ(testutil::readFile(folders.InProgram(SettingsMacName)), QByteArray("[MainForm]\nNode_Log_Visible=1\n"));

    // A later start finds only the MAC-named file.
    EXPECT_EQ(SelectSettingsIn(folders, SettingsMac), folders.InProgram(SettingsMacName));
    // A chk.tmp left behind would make the folder count as unwritable at the next start, as the
    // stale probe cases below show.
    EXPECT_FALSE(QFile::exists(folders.InProgram(QStringLiteral("chk.tmp"))));
}

TEST(SelectSettingsFileName, BothFilesPresentMovesNothing)
{
    SettingsFolders folders;
    // The two contents differ so that an overwrite in either direction would be noticed.
    ASSERT_TRUE(testutil::writeFile(folders.InProgram(OldSettingsFileName), "old"));
    ASSERT_TRUE(testutil::writeFile(folders.InProgram(SettingsMacName), "new"));
    EXPECT_EQ(SelectSettingsIn(folders, SettingsMac), folders.InProgram(SettingsMacName));
    EXPECT_EQ(testutil::readFile(folders.InProgram(OldSettingsFileName)), QByteArray("old"));
    EXPECT_EQ(testutil::readFile(folders.InProgram(SettingsMacName)), QByteArray("new"));
}

TEST(SelectSettingsFileName, WithoutAnAdapterTheOldNameIsUsed)
{
    // An empty list and a list holding only a null string both count as having no adapter. No
    // settings file exists here, so the returned path need not name an existing file.
    for (const QStringList &macs : {QStringList(), QStringList{QString()}}) {
        SettingsFolders folders;
        EXPECT_EQ(SelectSettingsIn(folders, macs), folders.InProgram(OldSettingsFileName));
    }
}

TEST(SelectSettingsFileName, UnwritableProgramFolderFallsBackToThePerUserFolderAndMovesNothing)
{
    struct Case
    {
        const char *Name;
        bool StaleProbe; // else: the program folder is missing
        QStringList Macs;
        QString Expected;
    };
    const Case cases[] = {
        {"stale chk.tmp, MAC", true, SettingsMac, SettingsMacName},
        {"missing folder, MAC", false, SettingsMac, SettingsMacName},
        {"stale chk.tmp, no adapter", true, QStringList(), OldSettingsFileName},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        SettingsFolders folders;
        // Neither way of making the folder unusable depends on file permissions: an existing
        // chk.tmp blocks the probe, or the folder is gone altogether.
        if (c.StaleProbe) {
            ASSERT_TRUE(testutil::writeFile(folders.InProgram(QStringLiteral("chk.tmp")), ""));
            ASSERT_TRUE(testutil::writeFile(folders.InProgram(OldSettingsFileName), "old"));
        } else {
            ASSERT_TRUE(QDir(folders.Program()).removeRecursively());
        }
        EXPECT_EQ(SelectSettingsIn(folders, c.Macs), QDir(folders.PerUser()).filePath(c.Expected));
        EXPECT_TRUE(QDir(folders.PerUser()).exists());
        // The fallback creates the folder but puts no file in it: the old settings are not copied
        // over.
        EXPECT_TRUE(QDir(folders.PerUser()).entryList(QDir::Files).isEmpty());
        if (c.StaleProbe) {
            EXPECT_TRUE(QFile::exists(folders.InProgram(OldSettingsFileName)));
            EXPECT_FALSE(QFile::exists(folders.InProgram(SettingsMacName)));
        }
    }
}

TEST(IsDirectoryWritable, ProbeLeavesNothingBehind)
{
    QTemporaryDir dir;
    EXPECT_TRUE(IsDirectoryWritable(dir.path()));
    EXPECT_TRUE(IsDirectoryWritable(dir.path() + QLatin1Char('/')));
    // entryList leaves hidden files out unless asked, so the Hidden flag is needed to notice a
    // hidden leftover.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(IsDirectoryWritable(QString()));
    EXPECT_FALSE(IsDirectoryWritable(dir.filePath(QStringLiteral("missing"))));
}

TEST(ReadOnlyBeStartOnce, MissingFileSectionOrKeyCountAsTrue)
{
    // Only a value that reads as 0 gives false. Section and key match in any letter case and
    // spaces around the equals sign are ignored, while abc, not being a number, gives true just as
    // a missing key does.
    const struct
    {
        const char *Content; // null: no file
        bool Expected;
    } cases[] = {
        {nullptr, true},
        {"[Other]\nOnly_be_start_once=0\n", true},
        {"[MainForm]\nNode_Log_Visible=0\n", true},
        {"[MainForm]\nOnly_be_start_once=0\n", false},
        {"[mainform]\nonly_be_start_once = 0\n", false},
        {"[MainForm]\nOnly_be_start_once=1\n", true},
        {"[MainForm]\nOnly_be_start_once=abc\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Content ? c.Content : "no file");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        if (c.Content) {
            ASSERT_TRUE(testutil::writeFile(path, c.Content));
        }
        EXPECT_EQ(ReadOnlyBeStartOnce(path), c.Expected);
    }
}

TEST(ProgramVarR8FromStr, SwapsTheUserSeparatorForTheProgramsBeforeParsing)
{
    TFormatSettings point;
    point.DecimalSeparator = QLatin1Char('.');
    TFormatSettings comma;
    comma.DecimalSeparator = QLatin1Char(',');
    // With user separator ',' and program separator '.', "3,5" becomes "3.5" and parses, but
    // "1.234,5" becomes "1.234.5" and is refused, so grouped thousands are not accepted. INF and
    // NAN are refused too.
    const struct
    {
        const char *Text;
        char User;
        const TFormatSettings *Program;
        bool Ok;
        double Value;
    } cases[] = {
        {"3,5", ',', &point, true, 3.5},
        {"3.5", ',', &point, true, 3.5},
        {"1.234,5", ',', &point, false, 0},
        {"3.5", '.', &comma, true, 3.5},
        {"3,5", '.', &comma, true, 3.5},
        {"-2.5E2", '.', &point, true, -250},
        {"abc", ',', &point, false, 0},
        {"", '.', &point, false, 0},
        {"INF", '.', &point, false, 0},
        {"NAN", '.', &point, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        // No row expects -1, so finding it afterwards proves that a failed parse leaves the
        // caller's variable untouched.
        double value = -1;
        EXPECT_EQ(ProgramVarR8FromStr(QString::fromLatin1(c.Text), QLatin1Char(c.User), *c.Program, value), c.Ok);
        EXPECT_DOUBLE_EQ(value, c.Ok ? c.Value : -1);
    }
}

TEST(MacAddressList, DeviceBackedAdaptersComeFirstThenByIndexWithoutLoopbackOrZeroAddresses)
{
    // The last two fields are loopback and device-backed. docker0 has index 2 but no device, so it
    // follows enp3s0 (3) and wlp2s0 (4), which are listed out of order to exercise the sort. ib0
    // is device-backed, yet its 20-byte address keeps it out; tun0 has no address, and dummy0
    // shows that an all-zero one is dropped even without the loopback mark.
    const std::vector<TNetworkAdapterInfo> adapters = {
        {QStringLiteral("lo"), 1, QStringLiteral("00:00:00:00:00:00"), true, false},
        {QStringLiteral("docker0"), 2, QStringLiteral("02:42:ac:11:00:02"), false, false},
        {QStringLiteral("wlp2s0"), 4, QStringLiteral("aa:bb:cc:dd:ee:01"), false, true},
        {QStringLiteral("enp3s0"), 3, QStringLiteral("00:1a:2b:3c:4d:5e"), false, true},
        {QStringLiteral("tun0"), 5, QString(), false, false},
        {QStringLiteral("ib0"), 6, QStringLiteral("80:00:02:08:FE:80:00:00:00:00:00:00:00:02:C9:03:00:0C:41:C1"), false, true},
        {QStringLiteral("dummy0"), 7, QStringLiteral("00:00:00:00:00:00"), false, false},
    };
    // Addresses come out upper-cased with dashes for colons, the same form the selection tests
    // pass in as SettingsMac.
    EXPECT_EQ(OrderedMacAddresses(adapters),
              (QStringList{QStringLiteral("00-1A-2B-3C-4D-5E"), QStringLiteral("AA-BB-CC-DD-EE-01"),
                           QStringLiteral("02-42-AC-11-00-02")}));
    EXPECT_TRUE(OrderedMacAddresses({}).isEmpty());
}
