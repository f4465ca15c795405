#include "FileSizeLimit.h"
#include "ProgramSettingsFile.h"
#include "SettingsStore.h"
#include "TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace {

const QString ProgramKey = QStringLiteral("Software\\Ostrand\\VerimoV2");

class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { TSettingsStore::SetStorageRoot(dir.path()); }
    void TearDown() override { TSettingsStore::SetStorageRoot(QString()); }
    QTemporaryDir dir;
};

// The bytes this process has read from files so far; -1 where the system does not tell.
qint64 BytesReadByProcess()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

} // namespace

TEST_F(SettingsStoreTest, WrittenValuesReadBackAfterTheKeyIsClosed)
{
    {
        TSettingsStore reg;
        EXPECT_FALSE(reg.OpenKey(ProgramKey, false)) << "missing key, not to be created";
        ASSERT_TRUE(reg.OpenKey(ProgramKey, true));
        reg.WriteInteger("LanguageID", 1038);
        reg.WriteString("Path", "C:\\Data/x");
        reg.WriteBool("On", true);
        reg.WriteBinaryData("ConfigData", QByteArray("\x01\x10\x00\xFF", 4));
        EXPECT_TRUE(reg.CloseKey());
    }
    EXPECT_TRUE(QFileInfo(dir.filePath("Ostrand/VerimoV2.conf")).isFile());

    TSettingsStore reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\software\\ostrand\\verimov2"));
    EXPECT_EQ(reg.ReadInteger("languageid"), 1038);
    EXPECT_EQ(reg.ReadString("PATH"), QStringLiteral("C:\\Data/x"));
    EXPECT_TRUE(reg.ReadBool("On"));
    EXPECT_EQ(reg.ReadBinaryData("ConfigData"), QByteArray("\x01\x10\x00\xFF", 4));
    EXPECT_TRUE(reg.ValueExists("LANGUAGEID"));
    EXPECT_FALSE(reg.ValueExists("Missing"));
    EXPECT_EQ(reg.ReadString("Missing"), QString());
}

TEST_F(SettingsStoreTest, ReadsOfMissingOrMistypedValuesRaise)
{
    TSettingsStore reg;
    EXPECT_THROW(reg.ReadInteger("LanguageID"), ERegistryException) << "no key open";
    EXPECT_THROW(reg.WriteInteger("LanguageID", 1), ERegistryException) << "no key open";
    ASSERT_TRUE(reg.OpenKey(ProgramKey, true));
    reg.WriteString("Text", "abc");
    reg.WriteBinaryData("Bytes", QByteArray(2, '\0'));
    EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("Text"), ERegistryException);
    EXPECT_THROW(reg.ReadString("Bytes"), ERegistryException);
    EXPECT_THROW(reg.ReadBinaryData("Text"), ERegistryException);
    ASSERT_TRUE(reg.CloseKey());

    ASSERT_TRUE(reg.OpenKeyReadOnly(ProgramKey));
    EXPECT_THROW(reg.WriteString("Text", "x"), ERegistryException);
    EXPECT_FALSE(reg.DeleteValue("Text"));
    EXPECT_EQ(reg.ReadString("Text"), QStringLiteral("abc"));
}

TEST_F(SettingsStoreTest, SubKeysAndValueNamesWithSeparators)
{
    TSettingsStore reg;
    ASSERT_TRUE(reg.OpenKey(ProgramKey + "\\Ports", true));
    reg.WriteString("\\Device\\Serial0", "COM1");
    reg.WriteString("a/b%c", "x");
    EXPECT_EQ(reg.CurrentPath(), ProgramKey + "\\Ports");
    ASSERT_TRUE(reg.CloseKey());

    EXPECT_TRUE(reg.KeyExists(ProgramKey));
    EXPECT_TRUE(reg.KeyExists("Software\\OSTRAND\\VerimoV2\\PORTS"));
    EXPECT_FALSE(reg.KeyExists(ProgramKey + "\\Other"));
    EXPECT_FALSE(reg.KeyExists("Software\\Other\\Program"));

    ASSERT_TRUE(reg.OpenKey(ProgramKey, false));
    EXPECT_EQ(reg.GetKeyNames(), QStringList({"Ports"}));
    ASSERT_TRUE(reg.OpenKey("ports", false)) << "relative to the open key";
    QStringList names = reg.GetValueNames();
    names.sort();
    EXPECT_EQ(names, QStringList({"\\Device\\Serial0", "a/b%c"}));
    EXPECT_EQ(reg.ReadString("\\device\\serial0"), QStringLiteral("COM1"));
    EXPECT_TRUE(reg.DeleteValue("A/B%C"));
    EXPECT_FALSE(reg.DeleteValue("A/B%C"));
    EXPECT_EQ(reg.GetValueNames(), QStringList({"\\Device\\Serial0"}));
}

TEST_F(SettingsStoreTest, OnlyKeysBelowAProgramCanBeOpened)
{
    TSettingsStore reg;
    for (const char *key : {"", "Software", "Software\\Ostrand", "HARDWARE\\DEVICEMAP\\SERIALCOMM",
                            "Software\\..\\x", "Software\\Ostrand\\.."})
        EXPECT_FALSE(reg.OpenKey(key, true)) << key;
    EXPECT_EQ(reg.CurrentPath(), QString());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(SettingsStoreTest, KeyThatCannotBeWrittenDoesNotOpen)
{
    // The program's store is in the way as a folder: nothing can be written there.
    ASSERT_TRUE(QDir(dir.path()).mkpath("Ostrand/VerimoV2.conf"));
    TSettingsStore reg;
    EXPECT_FALSE(reg.OpenKey(ProgramKey, true));
    EXPECT_FALSE(reg.OpenKeyReadOnly(ProgramKey));
    EXPECT_FALSE(reg.KeyExists(ProgramKey));
}

TEST_F(SettingsStoreTest, FailedWriteIsReportedAndKeepsTheOldValues)
{
    TSettingsStore reg;
    ASSERT_TRUE(reg.OpenKey(ProgramKey, true));
    reg.WriteInteger("LanguageID", 1038);
    ASSERT_TRUE(reg.CloseKey());

    ASSERT_TRUE(reg.OpenKey(ProgramKey, false));
    reg.WriteInteger("LanguageID", 1033);
    reg.WriteString("Long", QString(200, QLatin1Char('x')));
    {
        const TFileSizeLimit limit(64);
        ASSERT_TRUE(limit.Ok());
        EXPECT_FALSE(reg.CloseKey());
    }
    // The file keeps what it had (this process still holds the new values and
    // writes them with the next close).
    const QByteArray onDisk = testutil::readFile(dir.filePath("Ostrand/VerimoV2.conf"));
    EXPECT_TRUE(onDisk.contains("LanguageID=1038")) << onDisk.constData();
    EXPECT_FALSE(onDisk.contains("Long"));
    ASSERT_TRUE(reg.OpenKey(ProgramKey, false));
    EXPECT_TRUE(reg.CloseKey());
    EXPECT_TRUE(testutil::readFile(dir.filePath("Ostrand/VerimoV2.conf")).contains("LanguageID=1033"));
}

// A store file that does not read whole (a power loss left zeros, a byte damaged in a
// group name, a NUL, a cut section header, a file of megabytes the program never writes)
// is set aside as "<file>.damaged" and the user told, so that nothing of it is read and
// then rewritten with the rest lost; the program's own file, an empty one and a missing
// one are left alone.
TEST_F(SettingsStoreTest, AnEntryWithoutANameIsNoSubKey)
{
    // Opening a key without a name opens the key itself: listed, it would lead a walk
    // over the keys round in a circle.
    ASSERT_TRUE(testutil::writeFile(dir.filePath("Ostrand/VerimoV2.conf"), "[]\n=\n[Ports]\nA=1\n"));
    ASSERT_FALSE(TSettingsStore::StoreFileDamaged(ProgramKey));
    TSettingsStore reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(ProgramKey));
    EXPECT_EQ(reg.GetKeyNames(), QStringList({"Ports"}));
}

TEST_F(SettingsStoreTest, ADamagedStoreFileIsSetAsideWithACopyAndTheUserTold)
{
    const QString file = dir.filePath("Ostrand/VerimoV2.conf");
    TSettingsStore reg;
    ASSERT_TRUE(reg.OpenKey(ProgramKey + QStringLiteral("\\CommPortList"), true));
    reg.WriteString("AdditionalPorts", QStringLiteral("/dev/ttyV0|Virtual"));
    ASSERT_TRUE(reg.CloseKey());
    const QByteArray sound = testutil::readFile(file);
    // Sound lines, many more than the program ever writes.
    QByteArray huge = sound + "[Copied]\n";
    for (int i = 0; huge.size() <= TSettingsStore::MaxStoreFileSize; ++i)
        huge += "Value" + QByteArray::number(i) + "=/dev/ttyV0|Virtual\n";
    const struct
    {
        const char *Name;
        QByteArray Content;
        bool Damaged;
    } cases[] = {
        {"the store's own file", sound, false},
        {"empty", QByteArray(), false},
        {"zeros", QByteArray(300, '\0'), true},
        {"damaged group name", QByteArray(sound).replace("CommPortList", "Comm\xffPortList"), true},
        {"NUL inside", QByteArray(sound).replace("dev", QByteArray("d\0v", 3)), true},
        {"cut section header", QByteArray(sound).replace("[CommPortList]", "[CommPortList"), true},
        {"a ';' inside a section header", QByteArray(sound).replace("[CommPortList]", "[Comm;PortList]"), true},
        {"a line that is no entry", sound + "garbage\n", true},
        {"a parameter file of the text layout",
         "[TypeID=5]\r\nTAG=LT-101\r\nDESCRIPTOR=\r\nMESSAGE=\r\nRECORD_NUMBER=1\r\nP01_VALUE=3.000000\r\n", true},
        {"a name the store never writes", sound + "Language ID=1\n", true},
        {"far larger than the program ever writes", huge, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(file + QStringLiteral(".damaged"));
        ASSERT_TRUE(testutil::writeFile(file, c.Content));
        EXPECT_EQ(TSettingsStore::StoreFileDamaged(ProgramKey), c.Damaged);
        const QString told = SetBackDamagedProgramStore(ProgramKey);
        if (!c.Damaged) {
            EXPECT_TRUE(told.isEmpty());
            EXPECT_EQ(testutil::readFile(file), c.Content);
            continue;
        }
        EXPECT_EQ(told, QStringLiteral("The program's settings file could not be read and was set back to its "
                                       "defaults:\r\n%1\r\nThe damaged file was kept as:\r\n%1.damaged")
                            .arg(QDir::toNativeSeparators(file)));
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_EQ(testutil::readFile(file + QStringLiteral(".damaged")), c.Content);
        // The program stores its settings again.
        ASSERT_TRUE(reg.OpenKey(ProgramKey, true));
        reg.WriteInteger("LanguageID", 1038);
        EXPECT_TRUE(reg.CloseKey());
    }
    QFile::remove(file);
    EXPECT_FALSE(TSettingsStore::StoreFileDamaged(ProgramKey));
    EXPECT_TRUE(SetBackDamagedProgramStore(ProgramKey).isEmpty());
}

// A second damage keeps the first one's copy: each is set aside under a name of its own,
// and the user is told which.
TEST_F(SettingsStoreTest, EachDamagedStoreFileKeepsItsOwnCopy)
{
    const QString file = dir.filePath("Ostrand/VerimoV2.conf");
    const QByteArray damages[] = {QByteArray(300, '\0'), QByteArray("[Comm\xffPortList]\nA=1\n"),
                                  QByteArray("[CommPortList\n")};
    const QString kept[] = {file + QStringLiteral(".damaged"), file + QStringLiteral(".damaged.2"),
                            file + QStringLiteral(".damaged.3")};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(testutil::writeFile(file, damages[i]));
        EXPECT_TRUE(SetBackDamagedProgramStore(ProgramKey).endsWith(QDir::toNativeSeparators(kept[i]))) << i;
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(testutil::readFile(kept[i]), damages[i]) << i;
}

// Whatever names the program gives its values and keys, the store's own file reads as
// sound.
TEST_F(SettingsStoreTest, NamesTheStoreWritesLeaveItsFileSound)
{
    TSettingsStore reg;
    ASSERT_TRUE(reg.OpenKey(ProgramKey, true));
    reg.WriteInteger(QStringLiteral("LanguageID"), 1038);
    // A group named "General" is the one QSettings spells with an escape of its own.
    for (const QString &key : {QStringLiteral("\\General"), QStringLiteral("\\Sub key=5;x\\\u00e9t\u00e9 %25")}) {
        ASSERT_TRUE(reg.OpenKey(ProgramKey + key, true));
        for (const QString &name :
             {QStringLiteral("General"), QStringLiteral("a b"), QStringLiteral("x=y;z"), QStringLiteral("/dev/ttyS0"),
              QStringLiteral("\\Device\\Serial0"), QStringLiteral("50%"), QStringLiteral("\u00fc\u4e2d")})
            reg.WriteString(name, QStringLiteral("v = 1; [x]"));
    }
    ASSERT_TRUE(reg.CloseKey());
    EXPECT_FALSE(TSettingsStore::StoreFileDamaged(ProgramKey));
}

// The per-computer settings file far larger than the program writes is not read at start
// (not even for the single-instance choice) and is set aside as a damaged store is, the
// user told where; one of the program's own size stays and is read.
TEST_F(SettingsStoreTest, ASettingsFileFarLargerThanTheProgramWritesIsSetAsideUnread)
{
    const QString file = dir.filePath(QStringLiteral("001A2B3C4D5E.ini"));
    const QByteArray own = "[MainForm]\r\nOnly_be_start_once=0\r\n";
    QByteArray huge = own + "[Copied]\r\n";
    for (int i = 0; huge.size() <= MaxSettingsFileSize; ++i)
        huge += "Value" + QByteArray::number(i) + "=/dev/ttyV0|Virtual\r\n";

    ASSERT_TRUE(testutil::writeFile(file, own));
    EXPECT_FALSE(ReadOnlyBeStartOnce(file));
    EXPECT_TRUE(SetBackOversizedSettingsFile(file).isEmpty());
    EXPECT_EQ(testutil::readFile(file), own);

    ASSERT_TRUE(testutil::writeFile(file, huge));
    EXPECT_TRUE(ReadOnlyBeStartOnce(file)) << "the file was read";
    EXPECT_EQ(SetBackOversizedSettingsFile(file),
              QStringLiteral("The settings file of this computer is larger than the program ever writes; it was not "
                             "read and the program starts with its defaults:\r\n%1\r\nThe damaged file was kept "
                             "as:\r\n%1.damaged")
                  .arg(QDir::toNativeSeparators(file)));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(testutil::readFile(file + QStringLiteral(".damaged")), huge);
}

// A store of many values is read from its file once, as the start's check reads it, however
// often its keys are opened after and on whichever thread (the port list reads it on its
// own); a write through the store and a change on disk are read as they are.
TEST_F(SettingsStoreTest, AStoreIsReadFromItsFileOnceWhileItStaysAsItIs)
{
    const QString file = dir.filePath("Ostrand/VerimoV2.conf");
    QByteArray bytes = "[General]\nLanguageID=1038\n\n[CommPortList]\nAdditionalPorts=/dev/ttyV0|Virtual\n";
    for (int s = 0; bytes.size() < 512 * 1024; ++s) {
        bytes += "\n[TrendDiagram_" + QByteArray::number(s) + "]\n";
        for (int k = 0; k < 20; ++k)
            bytes += "Series" + QByteArray::number(k) + "_Color=" + QByteArray::number(s * 20 + k) + "\n";
    }
    ASSERT_TRUE(testutil::writeFile(file, bytes));
    const auto startReads = [] {
        QStringList values;
        const QString ports = ProgramKey + QStringLiteral("\\CommPortList");
        for (const auto &[key, name] :
             {std::pair{ProgramKey, QStringLiteral("LanguageID")}, {ports, QStringLiteral("AdditionalPorts")}}) {
            TSettingsStore reg;
            if (reg.OpenKeyReadOnly(key))
                values << reg.ReadString(name);
        }
        return values;
    };
    const auto onOtherThread = [&startReads] {
        QStringList values;
        std::thread([&] { values = startReads(); }).join();
        return values;
    };

    const qint64 before = BytesReadByProcess();
    ASSERT_GE(before, 0);
    ASSERT_FALSE(TSettingsStore::StoreFileDamaged(ProgramKey));
    const QStringList expected{"1038", "/dev/ttyV0|Virtual"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(startReads(), expected);
        EXPECT_EQ(onOtherThread(), expected);
    }
    // The check reads the file's bytes and the store reads them once.
    EXPECT_LT(BytesReadByProcess() - before, 3 * bytes.size()) << "the file was read again at an open";

    {
        TSettingsStore reg;
        ASSERT_TRUE(reg.OpenKey(ProgramKey, false));
        reg.WriteInteger("LanguageID", 1031);
        ASSERT_TRUE(reg.CloseKey());
    }
    EXPECT_EQ(onOtherThread(), QStringList({"1031", "/dev/ttyV0|Virtual"}));
    // Another instance of the program writes the file.
    ASSERT_TRUE(testutil::writeFile(file, QByteArray(bytes).replace("LanguageID=1038", "LanguageID=1033\nSaved=1")));
    EXPECT_EQ(startReads(), QStringList({"1033", "/dev/ttyV0|Virtual"}));
}
