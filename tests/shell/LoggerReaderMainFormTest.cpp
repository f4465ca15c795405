/*
 * Drives the logger reader window from the main window's own action, with scripted dialogs and a
 * fake port enumerator. The family registration fills the hook slot, the main form is built on it,
 * and the triggered action creates the reader as a descendant of that form, sharing its port list.
 * The last test runs the whole path against a simulator: port list refresh, connect, read, compose
 * CSV, save. Settings and hooks are process-wide, so each test points them at its own folders
 * first and resets the hooks afterwards.
 */
#include "Verimo2MainForm.h"

#include "CommPortListItems.h"
#include "DeviceFamilies.h"
#include "FamilyWindowHooks.h"
#include "FakeCommPortListSystem.h"
#include "LogFormV2Forms.h"
#include "LoggerDataReadProgressForms.h"
#include "LoggerSimulator.h"
#include "ModemRecognitionTable.h"
#include "ProgramSettingsFile.h"
#include "RQJ2xLoggerReaderForms.h"
#include "RQJLogItems.h"
#include "ScriptedDialogService.h"
#include "SettingsStore.h"
#include "TestUtil.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>

// The main window reaches the logger reader only through the family slot.

namespace {

struct LoggerReaderFromMainForm : ::testing::Test
{
    QTemporaryDir Folder;
    QTemporaryDir Store;
    TScriptedDialogService Dialogs;
    // Stays null until Create runs the port list factory, which fills it in, so SetPorts can be
    // called only after Create. Nothing in the fixture deletes it.
    TFakeSerialPortEnumerator *Ports = nullptr;
    std::unique_ptr<TVerimo2_MainForm> Form;

    void SetUp() override
    {
        TSettingsStore::SetStorageRoot(Store.path());
        SetSettingsFileNameWithPath(Folder.filePath(QStringLiteral("verimo.ini")));
        SetProgramRegistryPath(QString(ProgramRegistryKey));
    }
    void TearDown() override
    {
        // The window goes first, while the hooks and the storage root it ran with are still in
        // place.
        Form.reset();
        TFamilyWindowHooks::Instance() = TFamilyWindowHooks{};
        TSettingsStore::SetStorageRoot(QString());
    }
    // Families must be registered before this when a test needs the reader. The ASSERT at the end
    // leaves only this helper, not the calling test.
    void Create()
    {
        TMainFormStartup startup;
        startup.ShowSplash = false;
        startup.BuildPortList = false;
        startup.PortListFactory = [this](QObject *owner) {
            auto list = std::make_unique<TCommunicationPortList>(owner, testutil::FakeCommPortListSystem(&Ports));
            list->CreateComportListAndRefreshUSBModemToList();
            return list;
        };
        Form = std::make_unique<TVerimo2_MainForm>(nullptr, std::move(startup));
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    // Searches the form's whole object tree, so it works without an accessor on the form. Null
    // means the action has not created a reader yet.
    TRQJ2xLoggerReaderForm *Reader() const
    {
        const auto readers = Form->findChildren<TRQJ2xLoggerReaderForm *>();
        return readers.isEmpty() ? nullptr : readers.first();
    }
};

TEST_F(LoggerReaderFromMainForm, WithTheSlotEmptyTheActionStaysHidden)
{
    // TearDown also clears the hooks, but this keeps the test independent of whatever ran earlier
    // in the same process.
    TFamilyWindowHooks::Instance() = TFamilyWindowHooks{};
    Create();
    EXPECT_FALSE(Form->MainFormAction_RQJ2xxxLoggerReader->isVisible());
}

TEST_F(LoggerReaderFromMainForm, TheToolsActionAndTheToolBarButtonOpenOneReaderThatClosesWithTheProgram)
{
    RegisterDeviceFamilies();
    Create();
    QAction *action = Form->MainFormAction_RQJ2xxxLoggerReader;
    ASSERT_TRUE(action->isVisible());
    EXPECT_EQ(action->text(), QStringLiteral("Solvary - RJJ2xxx logger reader"));
    bool onToolBar = false;
    for (QToolBar *bar : Form->findChildren<QToolBar *>())
        onToolBar = onToolBar || bar->actions().contains(action);
    EXPECT_TRUE(onToolBar);

    action->trigger();
    TRQJ2xLoggerReaderForm *reader = Reader();
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->isVisible());
    EXPECT_EQ(reader->windowTitle(), action->text());
    EXPECT_EQ(reader->CommunicationPortList(), Form->CommunicationPortsList()) << "the program's port list";
    // Minimizing first makes the second trigger prove two things: the existing reader is reused,
    // and it is brought back from the minimized state.
    reader->showMinimized();
    action->trigger();
    EXPECT_EQ(Form->findChildren<TRQJ2xLoggerReaderForm *>().size(), 1) << "one reader";
    EXPECT_FALSE(reader->isMinimized());

    // Unsaved records: the program's close asks nothing.
    reader->RQJ2xxxComp()->GetLogItemsTable()->GetLogItemsTable()->AddNewItem(1, 0x01, 0, 45000.0);
    reader->LogReadStart();
    // Lets a running port refresh end before the window closes. The result is not checked, so a
    // time-out alone does not fail the test.
    testutil::waitFor([&] { return !Form->CommunicationPortsList()->IsRefreshUpdateProgress(); }, 8000);
    Form->close();
    EXPECT_FALSE(reader->isVisible());
    // No dialog is scripted in this test, so a question about saving would be recorded as
    // unexpected.
    EXPECT_TRUE(Dialogs.Unexpected().empty());
}

// From the Tools action to a CSV file: the logger simulated behind its adapter on a
// pseudo-terminal, entered in the program's port list as the adapter it stands for.
TEST_F(LoggerReaderFromMainForm, TheToolsActionsReaderConnectsThroughTheAdapterReadsAndSavesTheRecords)
{
    // Being local, the simulator is destroyed before TearDown frees the window; the disconnect and
    // close at the end of the test run while it still exists.
    TLoggerSimulator sim;
    TLoggerSimModel::TFill fill;
    fill.Count = 40;
    sim.Logger().Fill(fill);
    ASSERT_TRUE(sim.Start());
    RegisterDeviceFamilies();
    Create();
    // The port name is known only once the simulator has started, and the new entry reaches the
    // program's list only through the refresh that follows.
    Ports->SetPorts({{sim.PortName(), QStringLiteral("pty"), KnownModemRowByName(QStringLiteral("KUL703-9"))}});
    Form->CommunicationPortsList()->RefreshComportListAndUSBModemToList(true, true, false, false, false);

    Form->MainFormAction_RQJ2xxxLoggerReader->trigger();
    TRQJ2xLoggerReaderForm *reader = Reader();
    ASSERT_NE(reader, nullptr);
    auto idle = [&] { return !reader->RQJ2xxxComp()->IsDeviceBusy() && reader->isEnabled(); };
    // Evaluated only when an assertion fails, to show the reader's debug log with the failure.
    auto log = [&] {
        QStringList l;
        for (int i = 0; i < reader->DebugLogForm()->LineCount(); ++i)
            l << reader->DebugLogForm()->LineText(i);
        return l.join('\n').toStdString();
    };
    ASSERT_TRUE(testutil::waitFor([&] { return !Form->CommunicationPortsList()->IsRefreshUpdateProgress() && idle(); },
                                  8000));
    QComboBox *modes = reader->CommunicationModeComboBox();
    // Looks the mode up by its value, so the test does not depend on the order of the combo box
    // entries.
    modes->setCurrentIndex(modes->findData(int(tComMode_KUL703ETarnConnect)));
    ASSERT_EQ(reader->Comport_ComboBox()->count(), 1) << "the adapter's entry in the adapter mode";
    reader->SetSelectedComPort(sim.PortName());

    reader->Action(QStringLiteral("Action_ConnectToRQJ2xxx"))->trigger();
    // Idle alone would also hold after a failed connect, so the connected state is part of the
    // condition.
    ASSERT_TRUE(testutil::waitFor([&] { return idle() && reader->RQJ2xxxComp()->Connected(); }, 10000)) << log();
    EXPECT_EQ(reader->ConnectedStateValueLabel()->text(), QStringLiteral("Connected"));
    EXPECT_TRUE(Form->CommunicationPortsList()->ComportNameIsUsed(sim.PortName())) << "other windows see it taken";

    reader->Action(QStringLiteral("Action_ReadLogMemoryNormal"))->trigger();
    ASSERT_TRUE(testutil::waitFor([&] { return idle() && !reader->LoggerDataReadProgressForm()->isVisible(); }, 30000))
        << log();
    int32_t rows = 0;
    // Composed directly from the table as the reference for the saved file; rows is an output and
    // must match the 40 records filled in above.
    const QByteArray records = reader->RQJ2xxxComp()->GetLogItemsTable()->ComposeCSV(false, rows);
    EXPECT_EQ(rows, 40);

    QTemporaryDir dir;
    // Both answers are scripted before the trigger because the save asks for them while it runs.
    // The name is given without an extension: "logger" is answered and "logger.csv" is read back.
    Dialogs.ExpectSaveFile(dir.filePath(QStringLiteral("logger")));
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Saving log data to file has been completed successfully!"));
    reader->Action(QStringLiteral("Action_SaveLogDataToFile"))->trigger();
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(testutil::readFile(dir.filePath(QStringLiteral("logger.csv"))), records);

    reader->Action(QStringLiteral("Action_DisconnectFromRQJ2xxx"))->trigger();
    // Checked with no wait, so the port must be released by the time the action returns.
    EXPECT_FALSE(Form->CommunicationPortsList()->ComportNameIsUsed(sim.PortName()));
    testutil::waitFor([&] { return !Form->CommunicationPortsList()->IsRefreshUpdateProgress(); }, 8000);
    Form->close();
}

} // namespace
