/*
 * Checks how the main window's settings are loaded from and saved to real ini files in a temporary
 * folder. A test puts raw ini text at the fixture's Path, loads it through the settings object and
 * compares the getters, then saves and reads the result back with a separate TIniFile. The
 * settings object and the network defaults share one fixture: a load of the
 * [DefaultNetworkSettings] section fills the holder, and a save takes the section from it,
 * depending on the holder's changed flag. Dock layouts are checked through the static readers,
 * which fill a plain record and need no window.
 */
#include "AppVersion.h"
#include "IniFile.h"
#include "MainFormSettings.h"
#include "NodeNetworkSettingsHolder.h"
#include "OneDockedSettingsPersistent.h"

#include "TestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A main window with the shell's settings and default network settings on a
// settings file in a temporary folder.
struct SettingsFixture
{
    // Members are built in this order and destroyed in reverse: Path is made from Dir, and the two
    // raw pointers take the address of Window, so neither may move above what it uses.
    QTemporaryDir Dir;
    QString Path = Dir.filePath(QStringLiteral("001A2B3C4D5E.ini"));
    QMainWindow Window;
    TMainFormSettings *Settings = new TMainFormSettings(&Window);
    TNodeNetworkSettingsHolder *Defaults = new TNodeNetworkSettingsHolder(&Window);

    // The holder must be joined before the first load; the tests read the network values from
    // Defaults and not from the settings object.
    SettingsFixture()
    {
        Settings->SetDefaultNetworkSettings(Defaults);
        Settings->SetSaveLoadSettingsFileName(Path);
    }
    // Gives a newly opened file at each call, so the checks see what is on the disk and not what
    // the settings object remembers.
    TIniFile File() const { return TIniFile(Path); }
    bool Write(const QByteArray &content) const { return testutil::writeFile(Path, content); }
};

} // namespace

TEST(MainFormSettings, WithoutAFileDefaultsStayAndCloseCreatesItWithOnlyTheWrittenKeys)
{
    SettingsFixture f;
    // The fixture has written no file yet, so the load answers false and the getters below show
    // the values the objects were constructed with.
    EXPECT_FALSE(f.Settings->LoadSettingsFile(f.Path));
    EXPECT_FALSE(f.Settings->VisibleOnMainLogForm());
    EXPECT_FALSE(f.Settings->VisibleOnNodeLogForm());
    EXPECT_EQ(f.Settings->NodeLogFormDefaultDocked(), 3);
    EXPECT_TRUE(f.Settings->VisibleOnProjectForm());
    EXPECT_EQ(f.Defaults->CycleTime(), 800);
    EXPECT_TRUE(f.Defaults->SpecialDetectOn());

    ASSERT_TRUE(f.Settings->SaveSettingsFile(f.Path));
    const TIniFile file = f.File();
    EXPECT_EQ(file.ReadString(QStringLiteral("MainForm"), QStringLiteral("Program_Version"), QString()), GetAppFileVersionStr());
    EXPECT_EQ(file.ReadString(QStringLiteral("MainForm"), QStringLiteral("Node_Log_Visible"), QString()), QStringLiteral("0"));
    // The fallback -5 differs from the expected 3, so a missing key cannot pass for a written one.
    EXPECT_EQ(file.ReadInteger(QStringLiteral("MainForm"), QStringLiteral("Node_Log_Default_Docked_State_Index"), -5), 3);
    // These keys belong to the user: a load takes them, but a save neither creates nor changes
    // them.
    for (const char *never : {"Main_Log_Visible", "Only_be_start_once", "Project_Form_Visible"}) {
        EXPECT_FALSE(file.ValueExists(QStringLiteral("MainForm"), QLatin1String(never))) << never;
    }
    // No panel was created, no node log callback was set and the network defaults were not marked
    // as changed, so the save has nothing for these sections.
    for (const char *section : {"MainLogForm", "ProjectForm", "NodeLogForms", "DefaultNetworkSettings"}) {
        EXPECT_FALSE(file.SectionExists(QLatin1String(section))) << section;
    }
}

TEST(MainFormSettings, LoadReadsMainFormKeysOverTheirCurrentValues)
{
    SettingsFixture f;
    // The file written next has no Main_Log_Visible key, so the true set here has to survive the
    // load; an absent key in [MainForm] means "keep", not "default".
    f.Settings->SetVisibleOnMainLogForm(true); // as with the command line's LOG_FORM_ON
    ASSERT_TRUE(f.Write("[MainForm]\nNode_Log_Visible=1\nNode_Log_Default_Docked_State_Index=0\n"));
    ASSERT_TRUE(f.Settings->LoadSettingsFile(f.Path));
    EXPECT_TRUE(f.Settings->VisibleOnMainLogForm());
    EXPECT_TRUE(f.Settings->VisibleOnNodeLogForm());
    EXPECT_EQ(f.Settings->NodeLogFormDefaultDocked(), 0);
    EXPECT_TRUE(f.Settings->VisibleOnProjectForm());

    // Now the file names the key, and its 0 replaces the true that was set by hand.
    ASSERT_TRUE(f.Write("[MainForm]\nMain_Log_Visible=0\nProject_Form_Visible=0\n"));
    ASSERT_TRUE(f.Settings->LoadSettingsFile(f.Path));
    EXPECT_FALSE(f.Settings->VisibleOnMainLogForm());
    EXPECT_FALSE(f.Settings->VisibleOnProjectForm());
}

TEST(MainFormSettings, NetworkSectionTakesTableDefaultsForMissingOrBadKeysInOneChange)
{
    const struct
    {
        // In the first case 500 is taken and the missing end address becomes 15. In the second,
        // "abc" is no number and gives 800, and 300 is too large for an address and gives 15.
        const char *Content;
        int32_t CycleTime;
        uint8_t EndAddress;
    } cases[] = {
        {"[DefaultNetworkSettings]\nCycleTime=500\n", 500, 15},
        {"[DefaultNetworkSettings]\nCycleTime=abc\nSearchEndAddress=300\n", 800, 15},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Content);
        SettingsFixture f;
        // Each value set here differs from its default, so a value the load left alone would show:
        // a gap time still at 100 instead of 800, for example.
        f.Defaults->SetSelectedComPort(QStringLiteral("COM9"));
        f.Defaults->SetGapTime(100);
        f.Defaults->SetSDEndAddress(40);
        f.Defaults->SetMaxRetryCount(5);
        f.Defaults->SetFullAddressRangeOn(true);
        int changes = 0;
        // The counter is attached after the setters above, so it counts the load alone; the whole
        // section has to arrive as one notification.
        f.Defaults->SetOnChanged([&](QObject *) { ++changes; });
        ASSERT_TRUE(f.Write(c.Content));
        ASSERT_TRUE(f.Settings->LoadSettingsFile(f.Path));
        EXPECT_EQ(changes, 1);
        // A section without COM_port empties the port, so COM9 does not stay.
        EXPECT_EQ(f.Defaults->SelectedComPort(), QString());
        EXPECT_EQ(f.Defaults->CycleTime(), c.CycleTime);
        EXPECT_EQ(f.Defaults->GapTime(), 800);
        // A new holder has this switched on, as the first test shows, but a section that lacks the
        // key switches it off.
        EXPECT_FALSE(f.Defaults->SpecialDetectOn());
        EXPECT_EQ(f.Defaults->SDStartAddress(), 0);
        EXPECT_EQ(f.Defaults->SDEndAddress(), c.EndAddress);
        EXPECT_EQ(f.Defaults->MaxRetryCount(), 1);
        EXPECT_FALSE(f.Defaults->OnlyFirstDetect());
        EXPECT_FALSE(f.Defaults->FullAddressRangeOn());
    }
}

// A network value the program cannot work with, or that is no number, takes its default;
// the start tells which, and the defaults are written back at close.
TEST(MainFormSettings, NetworkValuesOutOfRangeAreSetBackToTheirDefaultsAndTold)
{
    SettingsFixture f;
    ASSERT_TRUE(f.Write("[DefaultNetworkSettings]\nCycleTime=-2147483648\nTimeOutTime=1e300\nSearchStartAddress=-5\n"
                        "SearchEndAddress=300\nMaxRetryCount=-1\n"));
    ASSERT_TRUE(f.Settings->LoadSettingsFile(f.Path));
    EXPECT_EQ(f.Defaults->CycleTime(), 800);
    EXPECT_EQ(f.Defaults->GapTime(), 800);
    EXPECT_EQ(f.Defaults->SDStartAddress(), 0);
    EXPECT_EQ(f.Defaults->SDEndAddress(), 15);
    EXPECT_EQ(f.Defaults->MaxRetryCount(), 1);
    // The warning quotes the text as it stands in the file (1e300, not a converted number) next to
    // the value used instead, so the user can find the line.
    EXPECT_EQ(f.Settings->LoadWarning(),
              QStringLiteral("Values of the program's settings file were out of range and were set back to their "
                             "defaults:\r\n%1\r\n[DefaultNetworkSettings]\r\nCycleTime=-2147483648 (now 800)\r\n"
                             "TimeOutTime=1e300 (now 800)\r\nSearchStartAddress=-5 (now 0)\r\nSearchEndAddress=300 "
                             "(now 15)\r\nMaxRetryCount=-1 (now 1)")
                  .arg(QDir::toNativeSeparators(f.Path)));
    // Nobody marked the defaults as changed here: setting a value back does it, and that is why
    // this save writes 800 over the bad number.
    ASSERT_TRUE(f.Settings->SaveSettingsFile(f.Path));
    EXPECT_EQ(f.File().ReadString(QStringLiteral("DefaultNetworkSettings"), QStringLiteral("CycleTime"), QString()),
              QStringLiteral("800"));

    const struct
    {
        // The first two rows sit on the accepted limits: cycle time 1 and 5000, timeout from 300,
        // address up to 63, retries 0 to 5. The next rows step just outside them. Start and end
        // may be equal (63 and 63), but 20 after 10 sets back both, although each is valid alone.
        const char *Content;
        const char *SetBack; // empty: nothing set back
    } cases[] = {
        {"CycleTime=1\nTimeOutTime=300\nSearchEndAddress=63\nMaxRetryCount=5\n", ""},
        {"CycleTime=5000\nTimeOutTime=2000\nSearchStartAddress=63\nSearchEndAddress=63\nMaxRetryCount=0\n", ""},
        {"CycleTime=0\n", "CycleTime=0 (now 800)"},
        {"CycleTime=5001\n", "CycleTime=5001 (now 800)"},
        {"TimeOutTime=299\n", "TimeOutTime=299 (now 800)"},
        {"SearchEndAddress=64\n", "SearchEndAddress=64 (now 15)"},
        {"MaxRetryCount=6\n", "MaxRetryCount=6 (now 1)"},
        {"SearchStartAddress=20\nSearchEndAddress=10\n",
         "SearchStartAddress=20 after SearchEndAddress=10 (now 0 and 15)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Content);
        SettingsFixture g;
        ASSERT_TRUE(g.Write(QByteArray("[DefaultNetworkSettings]\n") + c.Content));
        ASSERT_TRUE(g.Settings->LoadSettingsFile(g.Path));
        // The expected entry has to follow the section header's "]" directly and end the text,
        // which proves that no second key was reported.
        if (*c.SetBack == 0)
            EXPECT_TRUE(g.Settings->LoadWarning().isEmpty());
        else
            EXPECT_TRUE(g.Settings->LoadWarning().endsWith(QStringLiteral("]\r\n") + QString::fromUtf8(c.SetBack)))
                << g.Settings->LoadWarning().toStdString();
        // The changed flag follows the repair: it is set when a value was set back and stays clear
        // after a load that took the values as they were.
        EXPECT_EQ(g.Defaults->ChangedSettings(), *c.SetBack != 0);
    }
}

TEST(MainFormSettings, WithoutTheNetworkSectionTheDefaultsKeepTheirValues)
{
    SettingsFixture f;
    // With the whole section missing the holder is not touched, unlike a section with missing
    // keys, which resets them. So 250 stays and no notification comes.
    f.Defaults->SetCycleTime(250);
    int changes = 0;
    f.Defaults->SetOnChanged([&](QObject *) { ++changes; });
    ASSERT_TRUE(f.Write("[MainForm]\nNode_Log_Visible=0\n"));
    ASSERT_TRUE(f.Settings->LoadSettingsFile(f.Path));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(f.Defaults->CycleTime(), 250);
}

TEST(MainFormSettings, DefaultNetworkSettingsAreWrittenOnlyWhenChanged)
{
    SettingsFixture f;
    ASSERT_TRUE(f.Write("[DefaultNetworkSettings]\nCycleTime=500\nExtra=kept\n"));
    ASSERT_TRUE(f.Settings->LoadSettingsFile(f.Path));
    f.Defaults->SetCycleTime(1200); // an edit that was not marked as a change of the defaults
    ASSERT_TRUE(f.Settings->SaveSettingsFile(f.Path));
    // Without the changed flag the section keeps its old 500, although the holder already has
    // 1200.
    EXPECT_EQ(f.File().ReadSectionValues(QStringLiteral("DefaultNetworkSettings")),
              (QStringList{QStringLiteral("CycleTime=500"), QStringLiteral("Extra=kept")}));

    f.Defaults->SetSelectedComPort(QStringLiteral("/dev/ttyUSB0"));
    f.Defaults->SetChangedSettings(true);
    ASSERT_TRUE(f.Settings->SaveSettingsFile(f.Path));
    // A successful save clears the flag, so a further change has to be marked again before it
    // reaches the file.
    EXPECT_FALSE(f.Defaults->ChangedSettings());
    // Known keys already in the file are updated in place, the foreign key Extra keeps its
    // position, and the keys that were missing are added behind them.
    EXPECT_EQ(f.File().ReadSectionValues(QStringLiteral("DefaultNetworkSettings")),
              (QStringList{QStringLiteral("CycleTime=1200"), QStringLiteral("Extra=kept"),
                           QStringLiteral("COM_port=/dev/ttyUSB0"), QStringLiteral("TimeOutTime=800"),
                           QStringLiteral("SpecialDetectMode=0"), QStringLiteral("SearchStartAddress=0"),
                           QStringLiteral("SearchEndAddress=15"), QStringLiteral("MaxRetryCount=1"),
                           QStringLiteral("OnlyFirstDetectOn=0"), QStringLiteral("ScanFullAddressRangeOn=0")}));
}

// A port missing from the holder for a moment (its simulator away, the port gone from
// the list) never replaces the port the file has; a new port does.
TEST(MainFormSettings, AnEmptyPortIsNeverWrittenOverAGoodOne)
{
    SettingsFixture f;
    ASSERT_TRUE(f.Write("[DefaultNetworkSettings]\nCOM_port=/tmp/verimo-hartsim\nCycleTime=500\n"));
    ASSERT_TRUE(f.Settings->LoadSettingsFile(f.Path));
    ASSERT_EQ(f.Defaults->SelectedComPort(), QStringLiteral("/tmp/verimo-hartsim"));
    const struct
    {
        const char *Port;
        const char *Written;
    } cases[] = {{"", "/tmp/verimo-hartsim"}, {"/dev/ttyUSB1", "/dev/ttyUSB1"}, {"", "/dev/ttyUSB1"}};
    // The cases build on each other through the same file. The third one expects /dev/ttyUSB1
    // because the second wrote it, so their order matters.
    for (const auto &c : cases) {
        f.Defaults->SetSelectedComPort(QLatin1String(c.Port));
        f.Defaults->SetCycleTime(600);
        f.Defaults->SetChangedSettings(true);
        ASSERT_TRUE(f.Settings->SaveSettingsFile(f.Path));
        EXPECT_EQ(f.File().ReadString(QStringLiteral("DefaultNetworkSettings"), QStringLiteral("COM_port"), QString()),
                  QLatin1String(c.Written))
            << c.Port;
        // The cycle time goes from 500 to 600 in the first pass, which shows that the section was
        // written and just the empty port was held back.
        EXPECT_EQ(f.File().ReadInteger(QStringLiteral("DefaultNetworkSettings"), QStringLiteral("CycleTime"), 0), 600);
    }
}

TEST(MainFormSettings, ReadOnlyKeysAndForeignSectionsWrittenAfterLoadSurviveTheSave)
{
    SettingsFixture f;
    ASSERT_TRUE(f.Write("[MainForm]\nOnly_be_start_once=0\nMain_Log_Visible=1\n"
                        "[MainLogForm]\nDocked_State_Index=2\nWidth=10\n"));
    ASSERT_TRUE(f.Settings->LoadSettingsFile(f.Path));
    // Another window writes its own section while the program runs.
    TIniFile other(f.Path);
    // This section appears after the load, so the save has to start from the file as it is now;
    // writing back a copy kept since the load would lose it.
    other.WriteString(QStringLiteral("TrendChart"), QStringLiteral("Color"), QStringLiteral("red"));
    ASSERT_TRUE(other.UpdateFile());

    ASSERT_TRUE(f.Settings->SaveSettingsFile(f.Path));
    const TIniFile file = f.File();
    EXPECT_EQ(file.ReadString(QStringLiteral("TrendChart"), QStringLiteral("Color"), QString()), QStringLiteral("red"));
    EXPECT_EQ(file.ReadString(QStringLiteral("MainForm"), QStringLiteral("Only_be_start_once"), QString()), QStringLiteral("0"));
    EXPECT_EQ(file.ReadString(QStringLiteral("MainForm"), QStringLiteral("Main_Log_Visible"), QString()), QStringLiteral("1"));
    // No panel exists for the main log here, so its stored layout has to come through the save
    // unchanged.
    EXPECT_EQ(file.ReadSectionValues(QStringLiteral("MainLogForm")),
              (QStringList{QStringLiteral("Docked_State_Index=2"), QStringLiteral("Width=10")}));
}

TEST(MainFormSettings, NodeLogFormsIsRewrittenWhileLayoutsOfRemovedPortsStay)
{
    SettingsFixture f;
    ASSERT_TRUE(f.Write("[NodeLogForms]\nCOM1=1\nCOM2=1\n[NodeLogForms.COM2]\nDocked_State_Index=2\n"));
    auto *log1 = new QLabel(QStringLiteral("log 1"));
    auto *log3 = new QLabel(QStringLiteral("log 3"));
    auto *logBad = new QLabel(QStringLiteral("bad"));
    QDockWidget *panel1 = f.Settings->CreateDockPanel(log1, Qt::BottomDockWidgetArea, nullptr, true, true);
    QDockWidget *panel3 = f.Settings->CreateDockPanel(log3, Qt::BottomDockWidgetArea, nullptr, true, true);
    QDockWidget *panelBad = f.Settings->CreateDockPanel(logBad, Qt::BottomDockWidgetArea, nullptr, true, true);
    // Of the five entries just COM1 may be written. COM3 and COM4 each have one of their two flags
    // off. "A=B" would be split at its equals sign when read as a key, and "X]" would end a
    // section header too early.
    f.Settings->SetOnGetNodeLogForms([&]() {
        return std::vector<TNodeLogFormEntry>{{QStringLiteral("COM1"), true, true, panel1},
                                              {QStringLiteral("COM3"), false, true, panel3},
                                              {QStringLiteral("COM4"), true, false, panel3},
                                              {QStringLiteral("A=B"), true, true, panelBad},
                                              {QStringLiteral("X]"), true, true, panelBad}};
    });
    ASSERT_TRUE(f.Settings->SaveSettingsFile(f.Path));
    const TIniFile file = f.File();
    // The list is replaced as a whole: COM2 is not among the reported entries and loses its line,
    // while its layout section below stays for the day the port returns.
    EXPECT_EQ(file.ReadSectionValues(QStringLiteral("NodeLogForms")), QStringList{QStringLiteral("COM1=1")});
    // A panel created in the bottom dock area is stored with index 3.
    EXPECT_EQ(file.ReadInteger(QStringLiteral("NodeLogForms.COM1"), QStringLiteral("Docked_State_Index"), -5), 3);
    EXPECT_EQ(file.ReadInteger(QStringLiteral("NodeLogForms.COM2"), QStringLiteral("Docked_State_Index"), -5), 2);
    EXPECT_FALSE(file.SectionExists(QStringLiteral("NodeLogForms.COM3")));

    TOneDockedSettingsPersistent record;
    EXPECT_TRUE(TMainFormSettings::ReadNodeLogFormSettings(f.Path, QStringLiteral("NodeLogForms"), &record, QStringLiteral("COM1")));
    // COM2 still has a layout section, but the answer depends on the port being listed in
    // [NodeLogForms].
    EXPECT_FALSE(TMainFormSettings::ReadNodeLogFormSettings(f.Path, QStringLiteral("NodeLogForms"), &record, QStringLiteral("COM2")));
}

TEST(MainFormSettings, AFailedSaveKeepsTheOldFile)
{
    SettingsFixture f;
    // A folder in place of the file cannot be read or replaced.
    const QString folder = f.Dir.filePath(QStringLiteral("asFolder.ini"));
    // The inner folder keeps the outer one from being empty, so it cannot simply be removed to
    // make room for the file.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inner")));
    EXPECT_FALSE(f.Settings->SaveSettingsFile(folder));
    EXPECT_FALSE(f.Settings->ErrorString().isEmpty());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inner")).isDir());

    const QString missing = f.Dir.filePath(QStringLiteral("missing/s.ini"));
    // A save does not create missing parent folders; it fails and leaves nothing behind.
    EXPECT_FALSE(f.Settings->SaveSettingsFile(missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(MainFormSettings, DockedSettingsReadAutoHideVisibleAndTheFloatingSize)
{
    const struct
    {
        // Auto_Hide=1 without a Visible key counts as visible, but an explicit Visible=0 wins.
        // With index 2 the size comes from Width and Height (300 x 40, Original_Width=5 ignored);
        // with index 0 it comes from the Original pair (150 x 90, Width=300 ignored). An index
        // that is missing or no number reads as -1.
        const char *Content;
        int32_t Index;
        bool AutoHide, Visible;
        int32_t Width, Height, FloatLeft;
    } cases[] = {
        // Record starts visible = false, 11 x 22, float left 7.
        {"Auto_Hide=1\n", -1, true, true, 11, 22, 7},
        {"Auto_Hide=1\nVisible=0\n", -1, true, false, 11, 22, 7},
        {"Docked_State_Index=2\nWidth=300\nHeight=40\nOriginal_Width=5\nVisible=1\n", 2, false, true, 300, 40, 7},
        {"Docked_State_Index=0\nWidth=300\nOriginal_Width=150\nOriginal_Height=90\nFloat_Left=60\n", 0, false, false, 150, 90, 60},
        {"Docked_State_Index=x\n", -1, false, false, 11, 22, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Content);
        TIniFile file;
        file.SetStrings(QString::fromLatin1(QByteArray("[L]\n") + c.Content).split(QLatin1Char('\n')));
        TOneDockedSettingsPersistent record;
        // These odd sizes make it visible when a missing key leaves the record's own value in
        // place.
        record.SetWidth(11);
        record.SetHeight(22);
        record.SetFloatLeft(7);
        ASSERT_TRUE(TMainFormSettings::ReadDockedSettings(&file, QStringLiteral("L"), &record));
        EXPECT_EQ(record.DockedStateIndex(), c.Index);
        EXPECT_EQ(record.AutoHide(), c.AutoHide);
        EXPECT_EQ(record.Visible(), c.Visible);
        EXPECT_EQ(record.Width(), c.Width);
        EXPECT_EQ(record.Height(), c.Height);
        EXPECT_EQ(record.FloatLeft(), c.FloatLeft);
    }
    TIniFile empty;
    TOneDockedSettingsPersistent record;
    // A file without the section and a null file both answer false.
    EXPECT_FALSE(TMainFormSettings::ReadDockedSettings(&empty, QStringLiteral("L"), &record));
    EXPECT_FALSE(TMainFormSettings::ReadDockedSettings(nullptr, QStringLiteral("L"), &record));
}
