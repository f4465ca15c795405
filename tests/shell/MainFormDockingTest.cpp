/*
 * Checks that dock panels are saved to a settings file and rebuilt from it with the same site,
 * size, tabs and visibility. Most tests either write a file by hand or let one fixture save it,
 * then build panels from it and look at the resulting Qt dock state. A fixture in an inner block
 * stands for one program run: it is destroyed before a second one opens the same file. A panel's
 * record is read before the panel is created, and saving collects the panels through a callback.
 */
#include "IniFile.h"
#include "MainFormSettings.h"
#include "OneDockedSettingsPersistent.h"

#include "TestUtil.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A shown main window with its settings, on a settings file in a temporary folder.
struct DockingFixture
{
    QString Path;
    std::unique_ptr<QMainWindow> Window = std::make_unique<QMainWindow>();
    // Must stay declared after Window, because its initializer uses the window.
    TMainFormSettings *Settings = new TMainFormSettings(Window.get());

    explicit DockingFixture(const QString &path) : Path(path)
    {
        Window->setCentralWidget(new QLabel(QStringLiteral("centre")));
        // A fixed size gives the docks the same room in each run, so stored widths can be
        // compared.
        Window->setGeometry(0, 0, 1000, 700);
        Settings->SetSaveLoadSettingsFileName(path);
        Window->show();
        // EXPECT rather than ASSERT, since a fatal assertion returns from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }

    // A label stands in for a real form. Its title becomes the panel's title, and its size is what
    // SetBoundsFromForm can pick up.
    static QWidget *Form(const QString &caption, const QSize &size)
    {
        auto *form = new QLabel(caption);
        form->setWindowTitle(caption);
        form->resize(size);
        return form;
    }

    // The node log on port from the file, as a network on that port makes it.
    QDockWidget *NodeLog(const QString &port)
    {
        TOneDockedSettingsPersistent record;
        QWidget *form = Form(QStringLiteral("Log Window - ") + port, QSize(400, 140));
        // The form's own bounds go in first as defaults; the read that follows can then replace
        // them with stored values. In the other order they would overwrite what the file holds.
        record.SetBoundsFromForm(form);
        const bool found = TMainFormSettings::ReadNodeLogFormSettings(Path, QStringLiteral("NodeLogForms"), &record, port);
        return Settings->CreateDockPanel(form, Qt::BottomDockWidgetArea, &record, !found, false);
    }

    void StoreNodeLogs(const std::vector<std::pair<QString, QDockWidget *>> &logs)
    {
        // The callback stays set after this function returns, so it holds its own copy of the
        // list. The panels in it are plain pointers and must still exist when the settings are
        // saved.
        Settings->SetOnGetNodeLogForms([logs]() {
            std::vector<TNodeLogFormEntry> entries;
            for (const auto &[port, panel] : logs)
                entries.push_back({port, true, true, panel});
            return entries;
        });
        ASSERT_TRUE(Settings->SaveSettingsFile(Path));
    }
};

// Opens the file anew to see what was really written. The tests expect 0 for a floating panel, 1
// for left, 2 for right and 3 for bottom; the default of -5 is none of these, so a missing key
// cannot pass.
int StoredDockedStateIndex(const QString &path, const QString &section)
{
    return TIniFile(path).ReadInteger(section, QStringLiteral("Docked_State_Index"), -5);
}

} // namespace

// The settings file does not exist here, so the layout comes from the defaults alone.
TEST(MainFormDocking, FirstStartPutsTheSystemLogHiddenAtTheBottomAndTheNetworkListLeft)
{
    QTemporaryDir dir;
    DockingFixture f(dir.filePath(QStringLiteral("s.ini")));
    f.Settings->RestoreDockedLayout(DockingFixture::Form(QStringLiteral("System Log window"), QSize(800, 150)),
                                    DockingFixture::Form(QStringLiteral("Project"), QSize(200, 400)));
    QDockWidget *log = f.Settings->MainLogFormDockPanel();
    QDockWidget *project = f.Settings->ProjectDockPanel();
    ASSERT_TRUE(log && project);
    EXPECT_EQ(f.Window->dockWidgetArea(log), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(log->isHidden());
    EXPECT_EQ(log->windowTitle(), QStringLiteral("System Log window"));
    EXPECT_EQ(f.Window->dockWidgetArea(project), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(project->isVisible());

    // The panels must be gone when the call returns: no events are processed before the check, and
    // a panel merely waiting for deletion would still be found.
    f.Settings->FreeAllDockPanels();
    EXPECT_TRUE(f.Window->findChildren<QDockWidget *>().isEmpty());
    EXPECT_EQ(f.Settings->ProjectDockPanel(), nullptr);
}

TEST(MainFormDocking, FloatingNodeLogComesBackWhereAndHowLargeItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.ini"));
    // Left 120, top 90, width 330, height 210: the same numbers are expected in the file as
    // Float_Left, Original_Width and, later, Original_Height.
    const QRect floated(120, 90, 330, 210);
    {
        DockingFixture f(path);
        QDockWidget *log = f.NodeLog(QStringLiteral("COM1"));
        log->show();
        // Floating comes before the geometry, because the main window's layout decides the
        // geometry of a docked panel.
        log->setFloating(true);
        log->setGeometry(floated);
        f.StoreNodeLogs({{QStringLiteral("COM1"), log}});
        const TIniFile file(path);
        EXPECT_EQ(StoredDockedStateIndex(path, QStringLiteral("NodeLogForms.COM1")), 0);
        EXPECT_EQ(file.ReadInteger(QStringLiteral("NodeLogForms.COM1"), QStringLiteral("Original_Width"), 0), 330);
        EXPECT_EQ(file.ReadInteger(QStringLiteral("NodeLogForms.COM1"), QStringLiteral("Float_Left"), 0), 120);
        // The default of 5 differs from the expected 0, so the key must really be in the file.
        EXPECT_EQ(file.ReadInteger(QStringLiteral("NodeLogForms.COM1"), QStringLiteral("Auto_Hide"), 5), 0);
    }
    DockingFixture again(path);
    QDockWidget *log = again.NodeLog(QStringLiteral("COM1"));
    EXPECT_TRUE(log->isFloating());
    EXPECT_TRUE(log->isVisible());
    EXPECT_EQ(log->geometry(), floated);

    // Docked again, the panel keeps its floating size for the file.
    log->setFloating(false);
    again.StoreNodeLogs({{QStringLiteral("COM1"), log}});
    const TIniFile file(path);
    EXPECT_EQ(StoredDockedStateIndex(path, QStringLiteral("NodeLogForms.COM1")), 3);
    EXPECT_EQ(file.ReadInteger(QStringLiteral("NodeLogForms.COM1"), QStringLiteral("Original_Height"), 0), 210);
    // The earlier save of this file was of a floating panel, so saving it docked has to remove the
    // old float position.
    EXPECT_FALSE(file.ValueExists(QStringLiteral("NodeLogForms.COM1"), QStringLiteral("Float_Top")));
}

TEST(MainFormDocking, DockedRightAndTabbedPanelsComeBackInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.ini"));
    {
        DockingFixture f(path);
        QDockWidget *right = f.NodeLog(QStringLiteral("COM1"));
        QDockWidget *tab1 = f.NodeLog(QStringLiteral("COM2"));
        QDockWidget *tab2 = f.NodeLog(QStringLiteral("COM3"));
        for (QDockWidget *panel : {right, tab1, tab2})
            panel->show();
        f.Window->addDockWidget(Qt::RightDockWidgetArea, right);
        f.Window->resizeDocks({right}, {260}, Qt::Horizontal);
        f.Window->tabifyDockWidget(tab1, tab2);
        // Lets the layout apply the move, the resize and the tabs before their state is saved.
        QApplication::processEvents();
        f.StoreNodeLogs({{QStringLiteral("COM1"), right}, {QStringLiteral("COM2"), tab1}, {QStringLiteral("COM3"), tab2}});
        EXPECT_EQ(StoredDockedStateIndex(path, QStringLiteral("NodeLogForms.COM1")), 2);
        // A background tab is open as a panel, though not visible.
        EXPECT_TRUE(TIniFile(path).ReadBool(QStringLiteral("NodeLogForms.COM2"), QStringLiteral("Visible"), false));
        EXPECT_TRUE(TIniFile(path).ReadBool(QStringLiteral("NodeLogForms.COM3"), QStringLiteral("Visible"), false));
    }
    DockingFixture again(path);
    QDockWidget *right = again.NodeLog(QStringLiteral("COM1"));
    QDockWidget *tab1 = again.NodeLog(QStringLiteral("COM2"));
    QDockWidget *tab2 = again.NodeLog(QStringLiteral("COM3"));
    QApplication::processEvents();
    EXPECT_EQ(again.Window->dockWidgetArea(right), Qt::RightDockWidgetArea);
    // The dock layout may shift a width by a few pixels, so 248 to 272 passes.
    EXPECT_NEAR(right->width(), 260, 12);
    EXPECT_EQ(again.Window->dockWidgetArea(tab1), Qt::BottomDockWidgetArea);
    // Qt returns the other panels of the tab group without the one asked about, hence just tab2.
    EXPECT_EQ(again.Window->tabifiedDockWidgets(tab1), QList<QDockWidget *>{tab2});
    EXPECT_FALSE(tab1->isHidden());
    EXPECT_FALSE(tab2->isHidden());
}

// The values -1 and 7 match no known site and fall back to the left, although NodeLog passes the
// bottom area. Auto_Hide=1 does not hide a panel: without a Visible key it is shown, and only
// Visible=0 keeps it hidden.
TEST(MainFormDocking, StoredPlaceAndAutoHideDecideSiteAndVisibility)
{
    const struct
    {
        // Lines placed under the port's section header; keys left out of them test the defaults.
        const char *Section;
        Qt::DockWidgetArea Area;
        bool Visible;
    } cases[] = {
        {"Docked_State_Index=-1\nVisible=1\n", Qt::LeftDockWidgetArea, true},
        {"Docked_State_Index=7\nVisible=1\n", Qt::LeftDockWidgetArea, true},
        {"Docked_State_Index=1\nVisible=0\n", Qt::LeftDockWidgetArea, false},
        {"Docked_State_Index=3\nAuto_Hide=1\n", Qt::BottomDockWidgetArea, true},
        {"Docked_State_Index=3\nAuto_Hide=1\nVisible=0\n", Qt::BottomDockWidgetArea, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Section);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        ASSERT_TRUE(testutil::writeFile(path, QByteArray("[NodeLogForms]\nCOM1=1\n[NodeLogForms.COM1]\n") + c.Section));
        DockingFixture f(path);
        QDockWidget *log = f.NodeLog(QStringLiteral("COM1"));
        EXPECT_FALSE(log->isFloating());
        EXPECT_EQ(f.Window->dockWidgetArea(log), c.Area);
        EXPECT_EQ(!log->isHidden(), c.Visible);
    }
}

// The stored corner (9000, -4000) lies off the screen. Only the position may be corrected: the
// size stays 300 by 200, and the whole panel has to fit the available area, not just its corner.
TEST(MainFormDocking, FloatingPanelStoredOffEveryScreenIsMovedOntoThePrimaryScreen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.ini"));
    ASSERT_TRUE(testutil::writeFile(path, "[NodeLogForms]\nCOM1=1\n[NodeLogForms.COM1]\nDocked_State_Index=0\n"
                                          "Original_Width=300\nOriginal_Height=200\nFloat_Left=9000\nFloat_Top=-4000\nVisible=1\n"));
    DockingFixture f(path);
    QDockWidget *log = f.NodeLog(QStringLiteral("COM1"));
    ASSERT_TRUE(log->isFloating());
    EXPECT_EQ(log->size(), QSize(300, 200));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(log->geometry()));
}

TEST(MainFormDocking, LineEditKeepsFocusAndSelectionAcrossFloatingAndDocking)
{
    QTemporaryDir dir;
    DockingFixture f(dir.filePath(QStringLiteral("s.ini")));
    auto *form = new QWidget;
    form->setWindowTitle(QStringLiteral("Form"));
    auto *edit = new QLineEdit(QStringLiteral("polling address"), form);
    auto *layout = new QVBoxLayout(form);
    layout->addWidget(edit);
    QDockWidget *panel = f.Settings->CreateDockPanel(form, Qt::LeftDockWidgetArea, nullptr, true, true);
    QApplication::setActiveWindow(f.Window.get());
    // A widget has keyboard focus only in the active window, so the focus check below depends on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.Window.get()));
    edit->setFocus();
    // Starts at index 8, just after "polling " with its space, and takes 7 characters: "address".
    edit->setSelection(8, 7);
    ASSERT_TRUE(edit->hasFocus());

    for (const bool floating : {true, false}) {
        SCOPED_TRACE(floating ? "floated" : "docked");
        panel->setFloating(floating);
        // While floating, the panel is its own window; once docked, window() is the main window.
        // The loop follows the edit through both.
        QApplication::setActiveWindow(panel->window());
        QApplication::processEvents();
        EXPECT_EQ(panel->window()->focusWidget(), edit);
        EXPECT_EQ(edit->selectedText(), QStringLiteral("address"));
    }
}
