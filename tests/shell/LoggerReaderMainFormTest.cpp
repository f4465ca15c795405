#include "Verimo2MainForm.h"

#include "CommPortListItems.h"
#include "DeviceFamilies.h"
#include "FamilyWindowHooks.h"
#include "FakeCommPortListSystem.h"
#include "ProgramSettingsFile.h"
#include "RQJ2xLoggerReaderForms.h"
#include "RQJLogItems.h"
#include "ScriptedDialogService.h"
#include "SettingsStore.h"
#include "TestUtil.h"

#include <QAction>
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
        Form.reset();
        TFamilyWindowHooks::Instance() = TFamilyWindowHooks{};
        TSettingsStore::SetStorageRoot(QString());
    }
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
    TRQJ2xLoggerReaderForm *Reader() const
    {
        const auto readers = Form->findChildren<TRQJ2xLoggerReaderForm *>();
        return readers.isEmpty() ? nullptr : readers.first();
    }
};

TEST_F(LoggerReaderFromMainForm, WithTheSlotEmptyTheActionStaysHidden)
{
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
    reader->showMinimized();
    action->trigger();
    EXPECT_EQ(Form->findChildren<TRQJ2xLoggerReaderForm *>().size(), 1) << "one reader";
    EXPECT_FALSE(reader->isMinimized());

    // Unsaved records: the program's close asks nothing.
    reader->RQJ2xxxComp()->GetLogItemsTable()->GetLogItemsTable()->AddNewItem(1, 0x01, 0, 45000.0);
    reader->LogReadStart();
    testutil::waitFor([&] { return !Form->CommunicationPortsList()->IsRefreshUpdateProgress(); }, 8000);
    Form->close();
    EXPECT_FALSE(reader->isVisible());
    EXPECT_TRUE(Dialogs.Unexpected().empty());
}

} // namespace
