/*
 * Drives the reader window through its actions against a simulated logger on a pseudo-terminal,
 * and checks labels, log text, port marks, exported rows and the questions asked. The base fixture
 * starts the simulator, reports its port through a fake enumerator, builds the port list from it
 * and then hands the list to the window. Connecting and reading finish later than the action that
 * starts them, so tests poll for the idle state before they compare. A second fixture adds another
 * port and an event link that records the options of each list refresh made by the worker, for the
 * tests about refreshing and about devices coming and going.
 */
#include "CPLThread.h"
#include "CommPortListHolder.h"
#include "CommPortListItems.h"
#include "ComPort.h"
#include "FakeCommPortListSystem.h"
#include "LogFormV2Forms.h"
#include "LoggerDataReadProgressForms.h"
#include "LoggerSimulator.h"
#include "ModemRecognitionTable.h"
#include "MyBaseComboBox.h"
#include "RQJ2xLoggerReaderForms.h"
#include "RQJ2xxxCommandEngine.h"
#include "RQJLogItems.h"
#include "ScriptedDialogService.h"
#include "TestUtil.h"
#include "ValueStatisticClass.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <array>
#include <memory>

// The reader window offscreen against the simulated logger over a
// pseudo-terminal, with scripted message boxes and file dialogs.

namespace {

// TearDown destroys the form and the list while the simulator and the scripted dialogs still
// exist, so both can be used during closing.
struct TReaderForm : ::testing::Test
{
    TLoggerSimulator Sim;
    // Filled in by FakeCommPortListSystem while the list is being built, so it can be used only
    // after that. The fixture never deletes it.
    TFakeSerialPortEnumerator *Ports = nullptr;
    std::unique_ptr<TCommunicationPortList> List;
    std::unique_ptr<TRQJ2xLoggerReaderForm> Form;
    std::unique_ptr<TScriptedDialogService> Dialogs = std::make_unique<TScriptedDialogService>();
    // The logger behind its adapter, its port entered as the adapter's recognition row.
    bool WithAdapter = false;

    // The order counts: the adapter and the records are set before the simulator starts, and the
    // enumerator gets its ports before the list is first built. A failed assertion here makes the
    // test body be skipped, but TearDown still runs.
    void SetUp() override
    {
        Sim.Adapter().Present = WithAdapter;
        TLoggerSimModel::TFill fill;
        // The tests that read the whole memory expect exactly these 40 records as rows.
        fill.Count = 40;
        Sim.Logger().Fill(fill);
        ASSERT_TRUE(Sim.Start());
        List = std::make_unique<TCommunicationPortList>(nullptr, testutil::FakeCommPortListSystem(&Ports));
        // The last field is the recognition row: the adapter's own row, or -1 for a port that
        // matches no known modem.
        Ports->SetPorts({{Sim.PortName(), QStringLiteral("pty"),
                          WithAdapter ? KnownModemRowByName(QStringLiteral("KUL703-9")) : -1}});
        List->CreateComportListAndRefreshUSBModemToList();
        Form = std::make_unique<TRQJ2xLoggerReaderForm>();
        // Short waiting times keep the tests brief, above all the one where the device never
        // answers.
        Form->RQJ2xxxComp()->SetTimeOutTime(150);
        Form->RQJ2xxxComp()->SetGapTime(40);
        Form->SetDebugLogOn(true);
        Form->SetCommunicationPortList(List.get());
        // The mode is set on the settings object and not in the combo box, so the window has to be
        // told to take it over by the refresh that follows.
        Form->NetworkSettings()->SetSelectedCommunicationMode(WithAdapter ? tComMode_KUL703ETarnConnect
                                                                          : tComMode_SerialUsb);
        Form->RefreshAllNetworkSettingsFromOut();
    }
    void TearDown() override
    {
        // The form is missing if SetUp stopped early. Closing without a query matters because a
        // question here would have no scripted answer, and the form goes before the list because
        // it was given the list's raw pointer.
        if (Form)
            Form->CloseWithoutQuery();
        Form.reset();
        List.reset();
    }

    // Looked up by name at each call, so the answer reflects the list as it is after a rebuild.
    // Tests that depend on the entry being there assert that it is not null first.
    TCommunicationPortListItem *Entry() const { return List->ComportListItems()->FoundItemByComportNev(Sim.PortName()); }
    bool Idle() const { return !Form->RQJ2xxxComp()->IsDeviceBusy(); }
    // The action only starts the connecting, so the result is polled for up to 8 seconds. Both
    // conditions are needed: idle alone also holds before the start and after a failure, and
    // connected alone could be seen while commands are still running.
    bool Connect()
    {
        Form->SetSelectedComPort(Sim.PortName());
        Form->Action(QStringLiteral("Action_ConnectToRQJ2xxx"))->trigger();
        return testutil::waitFor([&] { return Idle() && Form->RQJ2xxxComp()->Connected(); }, 8000);
    }
    // Joins all lines, header included, so a test can search the whole log or print it when an
    // assertion fails.
    QString Log() const
    {
        QStringList l;
        for (int i = 0; i < Form->DebugLogForm()->LineCount(); ++i)
            l << Form->DebugLogForm()->LineText(i);
        return l.join('\n');
    }
};

struct TReaderFormOnAdapter : TReaderForm
{
    void SetUp() override
    {
        // Must be set before the base SetUp, which reads it for the simulator, the recognition row
        // and the communication mode.
        WithAdapter = true;
        TReaderForm::SetUp();
    }
};

TEST_F(TReaderFormOnAdapter, TheAdaptersPortIsOfferedInTheAdapterModeAndConnectsAndReadsThroughIt)
{
    ASSERT_NE(Entry(), nullptr);
    EXPECT_EQ(Entry()->GroupID(), CommPortGroup_SpecInterface);
    EXPECT_EQ(Form->NetworkSettings()->SelectedCommunicationMode(), tComMode_KUL703ETarnConnect);
    EXPECT_EQ(Form->Comport_ComboBox()->count(), 1);
    ASSERT_TRUE(Connect()) << Log().toStdString();
    EXPECT_EQ(Form->ConnectedStateValueLabel()->text(), QStringLiteral("Connected"));
    EXPECT_TRUE(Log().contains(QStringLiteral("Type: RQJ200"))) << Log().toStdString();
    EXPECT_TRUE(Entry()->Used());

    Form->Action(QStringLiteral("Action_ReadLogMemoryNormal"))->trigger();
    // Waits for the window to be enabled as well as for the device to be idle, so the results are
    // compared only after the window has finished its part of the read.
    ASSERT_TRUE(testutil::waitFor([&] { return Idle() && Form->isEnabled(); }, 30000)) << Log().toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("Log reading END.")));
    int32_t rows = 0;
    // The text is thrown away; the call is made for the row count it returns through its second
    // argument.
    Form->RQJ2xxxComp()->GetLogItemsTable()->ComposeCSV(false, rows);
    EXPECT_EQ(rows, 40);
    Form->Action(QStringLiteral("Action_DisconnectFromRQJ2xxx"))->trigger();
    EXPECT_FALSE(Entry()->Used());
}

TEST_F(TReaderForm, ConnectingToAFullLoggerTellsOfTheCircularSaving)
{
    // Set before connecting, because the window learns of the full memory while it connects.
    Sim.Logger().State().OverRun = true;
    Dialogs->ExpectMessageDlg(
        mrOk, QStringLiteral("The logger memory is already full, it is recommended to delete it after the complete "
                             "reading.\r\nEach new saved data overwrites the oldest saved data.\r\nCircular saving "
                             "is in progress!"));
    ASSERT_TRUE(Connect()) << Log().toStdString();
    // The message may come after Connect() has already returned, so its answer is waited for and
    // not tested at once.
    EXPECT_TRUE(testutil::waitFor([&] { return Dialogs->PendingCount() == 0; }, 5000));
    EXPECT_TRUE(Dialogs->Unexpected().empty());
}

TEST_F(TReaderForm, APortHeldByAnotherProgramAsksTheQuestionAndStops)
{
    // A second port object that opens the same terminal plays the other program. The port list
    // does not know of it, so its used mark stays false and the conflict has to be found on the
    // port itself.
    TComPort other;
    other.OnException = [](QObject *, TComException, const QString &, int64_t, const QString &) {};
    other.SetPort(Sim.PortName());
    other.Open();
    ASSERT_TRUE(other.Connected());
    Dialogs->ExpectMessageDlg(mrNo, QStringLiteral("The selected com port (") + Sim.PortName()
                                        + QStringLiteral(") already in use, this port use by another program!\r\n"
                                                         "Choose another port?"));
    Form->SetSelectedComPort(Sim.PortName());
    Form->Action(QStringLiteral("Action_ConnectToRQJ2xxx"))->trigger();
    // Checked without waiting, since the question is asked and answered before the trigger
    // returns. No to choosing another port ends the attempt.
    EXPECT_EQ(Dialogs->PendingCount(), 0u);
    EXPECT_FALSE(Entry()->Used());
    EXPECT_FALSE(Form->RQJ2xxxComp()->Connected());
    other.Close();
}

TEST_F(TReaderForm, CancellingAReadAsksFirstCancelReadsOnYesStopsIt)
{
    // Replaces the 40 records of SetUp, so that a read lasts long enough to be interrupted.
    TLoggerSimModel::TFill fill;
    fill.Count = 2000;
    Sim.Logger().Fill(fill);
    ASSERT_TRUE(Connect()) << Log().toStdString();
    TLoggerSimFault slow; // pages arrive one by one, so the cancel lands inside the read
    slow.DelayMs = 30;
    // Set after connecting, so the connection itself is not slowed down.
    Sim.SetFault(slow);
    // Both answers use the same connection. Cancel comes first and lets the read run to all 2000
    // rows; with Yes fewer must remain, which also means that a new read does not keep the rows of
    // the one before.
    for (const TModalResult answer : {mrCancel, mrYes}) {
        SCOPED_TRACE(answer == mrYes ? "Yes" : "Cancel");
        Dialogs->ExpectMessageDlg(answer, QStringLiteral("Are you sure you want to cancel reading logger data?"));
        Form->Action(QStringLiteral("Action_ReadLogMemoryNormal"))->trigger();
        // The progress window has to be visible before its button is clicked, otherwise there is
        // no read to cancel yet.
        ASSERT_TRUE(testutil::waitFor([&] { return Form->LoggerDataReadProgressForm()->isVisible(); }, 8000));
        Form->LoggerDataReadProgressForm()->CancelGomb()->click();
        // The limit is long because in the Cancel pass every page still arrives with the delay.
        ASSERT_TRUE(testutil::waitFor([&] { return Idle() && Form->isEnabled(); }, 60000)) << Log().toStdString();
        EXPECT_EQ(Dialogs->PendingCount(), 0u);
        int32_t rows = 0;
        Form->RQJ2xxxComp()->GetLogItemsTable()->ComposeCSV(false, rows);
        if (answer == mrYes)
            EXPECT_LT(rows, 2000);
        else
            EXPECT_EQ(rows, 2000);
    }
    EXPECT_TRUE(Dialogs->Unexpected().empty());
}

TEST_F(TReaderForm, PortBoxListsTheEntriesOfTheMode)
{
    ASSERT_NE(Entry(), nullptr);
    // The expected counts are worked out from the group that the list gave the port. For group
    // 1000 the three modes must show 1, 0 and 0 entries, so each mode offers just its own group.
    const int32_t group = Entry()->GroupID();
    Form->CommunicationModeComboBox()->setCurrentIndex(Form->CommunicationModeComboBox()->findData(int(tComMode_SerialUsb)));
    EXPECT_EQ(Form->Comport_ComboBox()->count(), group == 1000 ? 1 : 0);
    Form->CommunicationModeComboBox()->setCurrentIndex(Form->CommunicationModeComboBox()->findData(int(tComMode_Bluetooth)));
    EXPECT_EQ(Form->Comport_ComboBox()->count(), group == 2000 ? 1 : 0);
    Form->CommunicationModeComboBox()->setCurrentIndex(
        Form->CommunicationModeComboBox()->findData(int(tComMode_KUL703ETarnConnect)));
    EXPECT_EQ(Form->Comport_ComboBox()->count(), group == 6000 ? 1 : 0);
    EXPECT_EQ(Form->NetworkSettings()->SelectedCommunicationMode(), tComMode_KUL703ETarnConnect);
}

TEST_F(TReaderForm, ConnectingWithoutAPortAsksForOne)
{
    Dialogs->ExpectMessageDlg(mrOk, QStringLiteral("Please select a communication channel!"));
    // No port was selected beforehand, so the message comes straight from the action and nothing
    // is opened.
    Form->Action(QStringLiteral("Action_ConnectToRQJ2xxx"))->trigger();
    EXPECT_EQ(Dialogs->PendingCount(), 0u);
    EXPECT_FALSE(Form->RQJ2xxxComp()->Connected());
}

TEST_F(TReaderForm, APortUsedByAnotherWindowAsksTheQuestionAndStops)
{
    // Only the mark in the list is set and the port itself stays free, which leads to a different
    // question from the one for a port held by another program.
    List->SetComportNameUsedState(Sim.PortName(), true);
    Dialogs->ExpectMessageDlg(mrNo, QStringLiteral("The selected com port (") + Sim.PortName()
                                        + QStringLiteral(") already in use!\r\nChoose another port?"));
    Form->SetSelectedComPort(Sim.PortName());
    Form->Action(QStringLiteral("Action_ConnectToRQJ2xxx"))->trigger();
    EXPECT_EQ(Dialogs->PendingCount(), 0u);
    // The simulator counts what reaches it, so zero shows that the refusal came before any command
    // was sent.
    EXPECT_EQ(Sim.RequestCount(), 0);
}

TEST_F(TReaderForm, SerialConnectShowsTheStateAndEnablesTheLoggerActions)
{
    // The logger actions stay disabled until there is a connection; below, the connect action is
    // the one that is disabled instead.
    EXPECT_FALSE(Form->Action(QStringLiteral("Action_ReadLogMemoryNormal"))->isEnabled());
    ASSERT_TRUE(Connect()) << Log().toStdString();
    EXPECT_TRUE(Entry()->Used()) << "the window marks its port";
    EXPECT_EQ(Form->ConnectedStateValueLabel()->text(), QStringLiteral("Connected"));
    EXPECT_EQ(Form->StatusPanel(3)->text(), QStringLiteral("Idle"));
    for (const char *a : {"Action_ReadLogMemoryNormal", "Action_EraseLogMemory", "Action_RefreshLoggerInfo"})
        EXPECT_TRUE(Form->Action(QString::fromLatin1(a))->isEnabled()) << a;
    EXPECT_FALSE(Form->Action(QStringLiteral("Action_ConnectToRQJ2xxx"))->isEnabled());
    EXPECT_TRUE(Log().contains(QStringLiteral("Device connected: "))) << Log().toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("Type: RQJ200")));
    EXPECT_TRUE(Log().contains(QStringLiteral("RQJ2xxx_STX")));
    EXPECT_TRUE(Form->isEnabled());

    // Read, then save: the file holds what the table exports.
    Form->Action(QStringLiteral("Action_ReadLogMemoryNormal"))->trigger();
    ASSERT_TRUE(testutil::waitFor([&] { return Idle() && Form->isEnabled(); }, 15000)) << Log().toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("Log reading END.")));
    // A completed read counts as unsaved until the save action succeeds, and the flag is what
    // changes between here and the check after the save.
    EXPECT_FALSE(Form->LastReadedLogSaved());
    QTemporaryDir dir;
    // The chosen name ends in .txt but the file is looked for as records.csv, so the save replaces
    // the extension.
    Dialogs->ExpectSaveFile(dir.filePath(QStringLiteral("records.txt")));
    Dialogs->ExpectMessageDlg(mrOk, QStringLiteral("Saving log data to file has been completed successfully!"));
    Form->Action(QStringLiteral("Action_SaveLogDataToFile"))->trigger();
    EXPECT_EQ(Dialogs->PendingCount(), 0u);
    int32_t rows = 0;
    // Composed after the save with the same table, so the comparison is byte for byte between the
    // file and a fresh export.
    const QByteArray expected = Form->RQJ2xxxComp()->GetLogItemsTable()->ComposeCSV(false, rows);
    EXPECT_EQ(rows, 40);
    EXPECT_EQ(testutil::readFile(dir.filePath(QStringLiteral("records.csv"))), expected);
    EXPECT_TRUE(Form->LastReadedLogSaved());

    // The same name again: Cancel on the question shows the dialog again; cancelling it saves nothing.
    Dialogs->ExpectSaveFile(dir.filePath(QStringLiteral("records.csv")));
    Dialogs->ExpectMessageDlg(mrCancel, QStringLiteral("The file already exists!\r\nOverwrite?"));
    Dialogs->ExpectSaveFile(QString());
    Form->Action(QStringLiteral("Action_SaveLogDataToFile"))->trigger();
    EXPECT_EQ(Dialogs->PendingCount(), 0u);
    EXPECT_TRUE(Dialogs->Unexpected().empty());

    // The label and the port mark are tested right after the trigger, so disconnecting has to
    // update both before it returns.
    Form->Action(QStringLiteral("Action_DisconnectFromRQJ2xxx"))->trigger();
    EXPECT_EQ(Form->ConnectedStateValueLabel()->text(), QStringLiteral("Disconnected"));
    EXPECT_FALSE(Entry()->Used()) << "the mark goes with the connection";
}

TEST_F(TReaderForm, AFailedConnectReleasesThePortAndSaysSo)
{
    // The port opens normally but no request gets an answer, so the attempt ends by running out of
    // time and not by a port error.
    TLoggerSimFault silent;
    silent.Silent = true;
    Sim.SetFault(silent);
    Dialogs->ExpectMessageDlg(mrOk, QStringLiteral("Connection to the device failed!"));
    Form->SetSelectedComPort(Sim.PortName());
    Form->Action(QStringLiteral("Action_ConnectToRQJ2xxx"))->trigger();
    // Waits for the device and for the message box together, as either may be last. Afterwards the
    // window must be usable for another try: port released, window enabled, connect action
    // enabled.
    ASSERT_TRUE(testutil::waitFor([&] { return Idle() && Dialogs->PendingCount() == 0; }, 15000));
    EXPECT_FALSE(Entry()->Used());
    EXPECT_FALSE(Form->RQJ2xxxComp()->Connected());
    EXPECT_TRUE(Form->isEnabled());
    EXPECT_TRUE(Form->Action(QStringLiteral("Action_ConnectToRQJ2xxx"))->isEnabled());
}

TEST_F(TReaderForm, SavingWithoutRecordsWarns)
{
    Dialogs->ExpectMessageDlg(mrOk, QStringLiteral("There is no log data to save!\r\nPlease read the logger data from the device!"));
    Form->Action(QStringLiteral("Action_SaveLogDataToFile"))->trigger();
    EXPECT_EQ(Dialogs->PendingCount(), 0u);
}

// The timer slot is called by hand, so six seconds pass without waiting. With 600 records to go
// and an average of 50, the remaining time is 600 * 50 / 1000 = 30 seconds.
TEST_F(TReaderForm, RemainingTimeFollowsTheAverageAtTheNextRecalculation)
{
    Form->LogReadStart();
    Form->LogReadProcessing(600, 0);
    for (int i = 0; i < 10; ++i)
        Form->ValueStatistic()->AddORRefreshValue(50.0f);
    // Four ticks leave the remaining time at 0, as the recalculation comes with the fifth. The
    // sixth tick only counts down, from 30 to 29, while the elapsed time has gone up with every
    // tick.
    for (int i = 0; i < 4; ++i)
        Form->ElapsedTimerTick();
    EXPECT_EQ(Form->LoggerReadRemaningTimeInSec(), 0);
    Form->ElapsedTimerTick();
    EXPECT_EQ(Form->LoggerReadRemaningTimeInSec(), 30);
    Form->ElapsedTimerTick();
    EXPECT_EQ(Form->LoggerReadRemaningTimeInSec(), 29);
    EXPECT_EQ(Form->LoggerReadElapsedTimeInSec(), 6u);
}

TEST_F(TReaderForm, ReadErrorsRetryQuietlyThenAskAndYesToAllRetriesAfterAPause)
{
    QStringList asked;
    int answer = TLoggerReadErrorQVForm::raYes;
    // The hook takes the place of the error window. It captures the answer by reference, so
    // changing the variable later changes what the next question returns.
    Form->AskReadError = [&](const QString &aMessage, bool aYesToAllVisible) {
        EXPECT_TRUE(aYesToAllVisible);
        asked << aMessage;
        return answer;
    };
    Form->AlwaysRetryPauseMs = 30;
    Form->LogReadStart();
    // The first three errors in a row return true, meaning try again, and stay silent. The fourth
    // one asks, and Yes sets the counter back to zero, so another three silent ones are possible.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Form->ErrorAtReadLog());
    EXPECT_TRUE(asked.isEmpty()) << "three silent failures retry without asking";
    EXPECT_TRUE(Form->ErrorAtReadLog());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().startsWith(QStringLiteral("Error while reading log data. Error reason: ")));
    EXPECT_EQ(Form->LogReadErrorCount(), 0) << "a retry starts counting again";

    // Reports one more piece of progress before the next run of errors, which again needs three
    // silent failures before the question.
    Form->LogReadProcessing(100, 1);
    for (int i = 0; i < 3; ++i)
        Form->ErrorAtReadLog();
    answer = TLoggerReadErrorQVForm::raYesToAll;
    EXPECT_TRUE(Form->ErrorAtReadLog());
    EXPECT_TRUE(Form->LogReadAlwaysRetryOnAtError());
    // After Yes to all, each error waits for the short pause set above and returns true, so the
    // number of questions stays at 2.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Form->ErrorAtReadLog());
    EXPECT_EQ(asked.size(), 2) << "no more questions";

    answer = TLoggerReadErrorQVForm::raCancel;
    // Starting a read also ends the retry-always state; otherwise the fourth error would not ask
    // and the Cancel answer could never make it return false.
    Form->LogReadStart();
    for (int i = 0; i < 3; ++i)
        Form->ErrorAtReadLog();
    EXPECT_FALSE(Form->ErrorAtReadLog());
}

TEST_F(TReaderForm, ClosingWithUnsavedRecordsCanBeCancelled)
{
    // The record page is added by hand, so there is something to lose without connecting to or
    // reading from the simulator.
    TOneRQJPageLogItems *table = Form->RQJ2xxxComp()->GetLogItemsTable()->GetLogItemsTable();
    table->AddNewItem(1, 0x01, 0, 45000.0);
    Form->LogReadStart(); // the read is not saved yet
    Form->show();
    Dialogs->ExpectMessageDlg(mrCancel, QStringLiteral("The last read log data was not saved to a file"));
    EXPECT_FALSE(Form->close());
    EXPECT_TRUE(Form->isVisible());
    // Cancel must leave the records as well as the window in place.
    EXPECT_EQ(table->Count(), 1);
    Dialogs->ExpectMessageDlg(mrYes, QStringLiteral("Are you sure you want to exit the logger reading program?"));
    // Showing the window starts a refresh of the port list, so the test lets it end before closing
    // again.
    testutil::waitFor([&] { return !List->IsRefreshUpdateProgress(); }, 8000);
    // close() is tried again until it is accepted, so a refusal while something is still finishing
    // does not fail the test.
    testutil::waitFor([&] { return Form->close(); }, 8000);
    EXPECT_FALSE(Form->isVisible());
    // The pointer is still valid, because closing hides the window without destroying it; only the
    // contents of the table are cleared.
    EXPECT_EQ(table->Count(), 0);
}

// The port list's refreshes the window asks for, read from the list's worker, and
// what it does about devices arriving and leaving.
using TRefreshFlags = std::array<bool, 5>; // used state, rebuild, siblings, Bluetooth info, BLE list

// Extends the base fixture with a record of refreshes: each start of a worker refresh appends one
// set of options to Flags, so the size of the list is the number of refreshes and a test clears it
// before the step it wants to measure.
struct TReaderFormPorts : TReaderForm
{
    TLoggerSimulator Other; // a second port that arrives later
    TCommPortListEventLink *Spy = nullptr;
    QList<TRefreshFlags> Flags;

    void SetUp() override
    {
        TReaderForm::SetUp();
        // The second simulator runs from the start but is not reported by the enumerator until a
        // test puts it into the port list.
        ASSERT_TRUE(Other.Start());
        Spy = new TCommPortListEventLink(List.get());
        // The options are read when the update starts, while the worker holds those of the current
        // run. A refresh without a worker is not recorded.
        Spy->SetOnStartUpdateCommList([this](QObject *) {
            if (TCPLThread *w = List->BackgroundWorker())
                Flags << TRefreshFlags{w->CheckUsedState(), w->NotListCreateList(), w->RefreshPortSiblingsIfNeed(),
                                       w->RefreshBTInfoAndModemStates(), w->RefreshBLEDevicesList()};
        });
        List->RegisterEventLink(Spy);
    }
    void TearDown() override
    {
        // Done before the base TearDown, which destroys the list that the link is registered with.
        List->UnRegisterEventLink(Spy);
        TReaderForm::TearDown();
    }
    // Quiet means that the window's own refresh, the list's update and the worker thread have all
    // ended. Testing just one of them could let a step begin while the previous refresh is still
    // finishing.
    bool AwaitQuiet()
    {
        return testutil::waitFor(
            [&] {
                return !Form->SelfRefreshProgress() && !List->IsRefreshUpdateProgress()
                       && (!List->BackgroundWorker() || !List->BackgroundWorker()->isRunning());
            },
            8000);
    }
    // Arrival questions depend on the window being active, so activation is awaited. Showing it
    // also starts a refresh, which has to end before the test goes on.
    void ShowActive()
    {
        Form->show();
        QApplication::setActiveWindow(Form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        ASSERT_TRUE(AwaitQuiet());
    }
    // Goes through the combo box, so the window reacts as it does to a choice made by the user.
    void SetMode(TCommunicationMode aMode)
    {
        Form->CommunicationModeComboBox()->setCurrentIndex(Form->CommunicationModeComboBox()->findData(int(aMode)));
    }
    // Changes only what the enumerator will report; the list itself takes it over at its next
    // refresh.
    void ListBoth(int32_t aRow = -1)
    {
        Ports->SetPorts({{Sim.PortName(), QStringLiteral("pty"), aRow}, {Other.PortName(), QStringLiteral("pty"), aRow}});
    }
};

TEST_F(TReaderFormPorts, EachRefreshRequestRefreshesTheListWithItsOptions)
{
    struct TCase
    {
        TCommunicationMode Mode;
        uint8_t Request;
        bool Refreshes;
        TRefreshFlags Flags;
    };
    // The flags follow the order given at TRefreshFlags. Request 1 shows how the mode matters: the
    // fourth flag, Bluetooth information, is set in serial mode and not in Bluetooth mode. Request
    // 6 leaves out the used-state test in serial mode and starts no refresh at all in Bluetooth
    // mode.
    const TCase cases[] = {
        {tComMode_SerialUsb, 1, true, {true, true, false, true, true}},
        {tComMode_SerialUsb, 2, true, {true, true, false, false, true}},
        {tComMode_SerialUsb, 3, true, {true, true, false, false, true}},
        {tComMode_SerialUsb, 4, true, {true, true, false, false, false}},
        {tComMode_SerialUsb, 5, true, {true, true, false, false, false}},
        {tComMode_SerialUsb, 6, true, {false, true, false, false, true}},
        {tComMode_Bluetooth, 1, true, {true, true, false, false, true}},
        {tComMode_Bluetooth, 6, false, {}}, // only the selection is marked again
    };
    List->SetAutoSelectOstrandModem(false); // no proposal, so no Bluetooth pairing warning
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.Mode) << " request " << int(c.Request));
        SetMode(c.Mode);
        // Cleared after the mode change, so only what the request starts is counted.
        Flags.clear();
        Form->RequestRefresh(c.Request);
        ASSERT_TRUE(AwaitQuiet());
        // A fatal check, because the first element is read next and the list may be empty.
        ASSERT_EQ(Flags.size(), c.Refreshes ? 1 : 0);
        if (c.Refreshes) {
            EXPECT_EQ(Flags.first(), c.Flags);
        }
        EXPECT_EQ(Form->RefreshModeState(), 0);
    }
    EXPECT_TRUE(Dialogs->Unexpected().empty());

    // A request while the list builds by itself is not started and leaves nothing pending.
    SetMode(tComMode_SerialUsb);
    // Starts a refresh that belongs to the list and not to the window, so the request after it
    // finds the list busy and is dropped: no refresh of its own, and the state stays 0.
    ASSERT_TRUE(List->RefreshComportListAndUSBModemToListWithThread(true, true, false, false, false));
    Form->RequestRefresh(1);
    EXPECT_FALSE(Form->SelfRefreshProgress());
    EXPECT_EQ(Form->RefreshModeState(), 0);
    ASSERT_TRUE(AwaitQuiet());
}

TEST_F(TReaderFormPorts, ShowingTheWindowRefreshesByWhetherAPortIsSelected)
{
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "none");
        // The window is shown once without and once with a selected port. The used state is tested
        // only in the first pass, and in both passes exactly one refresh must start.
        Form->SetSelectedComPort(selected ? Sim.PortName() : QString());
        Flags.clear();
        ShowActive();
        ASSERT_EQ(Flags.size(), 1);
        EXPECT_EQ(Flags.first()[0], !selected) << "the first show tests the used state";
        EXPECT_EQ(Form->SelectedComPort(), selected ? Sim.PortName() : QString())
            << "the selection stays; a plain serial port is not the maker's modem, so none is proposed";
        // Hidden again so that the next pass is a real show and triggers its own refresh.
        Form->hide();
    }
}

TEST_F(TReaderFormPorts, AnArrivalAsksWhileActiveAndYesRefreshesAndListsThePort)
{
    // With the box unticked an arrival leads to a question; the last part ticks it and expects
    // none.
    Form->AutoComportListaRefreshCheckBox()->setChecked(false);
    ListBoth();
    Flags.clear();
    List->PortArrived(nullptr, Other.PortName()); // the window is not shown: no question
    ASSERT_TRUE(AwaitQuiet());
    EXPECT_TRUE(Flags.isEmpty());
    EXPECT_TRUE(Dialogs->Requests().empty());

    ShowActive();
    // No comes first and must start no refresh. Yes must start exactly one, with the same options
    // that requests 2 and 3 have in serial mode.
    for (const TModalResult answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer == mrYes ? "Yes" : "No");
        Flags.clear();
        Dialogs->ExpectMessageDlg(
            answer, QStringLiteral("New modem connected!\r\nDo you want to update the list of communication ports?"));
        List->PortArrived(nullptr, Other.PortName());
        // The question may appear after PortArrived has returned, so the test waits until its
        // scripted answer has been used.
        ASSERT_TRUE(testutil::waitFor([&] { return Dialogs->PendingCount() == 0; }, 5000));
        ASSERT_TRUE(AwaitQuiet());
        ASSERT_EQ(Flags.size(), answer == mrYes ? 1 : 0);
        if (answer == mrYes) {
            EXPECT_EQ(Flags.first(), (TRefreshFlags{true, true, false, false, true}));
        }
    }
    EXPECT_EQ(Form->Comport_ComboBox()->count(), 2);

    // With the automatic refresh ticked: no question, the automatic options.
    Form->AutoComportListaRefreshCheckBox()->setChecked(true);
    Flags.clear();
    List->PortArrived(nullptr, Other.PortName());
    ASSERT_TRUE(AwaitQuiet());
    // One refresh without a question, with the options that requests 4 and 5 have in serial mode:
    // unlike after Yes, the BLE list is left out.
    ASSERT_EQ(Flags.size(), 1);
    EXPECT_EQ(Flags.first(), (TRefreshFlags{true, true, false, false, false}));
    EXPECT_TRUE(Dialogs->AllAnsweredAsScripted());
}

TEST_F(TReaderFormPorts, AnArrivingAdapterIsProposedInTheAdapterModeWhileNotConnected)
{
    Form->AutoComportListaRefreshCheckBox()->setChecked(true);
    SetMode(tComMode_KUL703ETarnConnect);
    Form->SetSelectedComPort(QString());
    Ports->SetPorts({});
    // Called without the thread, so the emptied port list is in place before the window is shown.
    // An empty selection is the starting point for the proposal that follows.
    List->RefreshComportListAndUSBModemToList(true, true, false, false, false);
    ShowActive();
    EXPECT_EQ(Form->Comport_ComboBox()->count(), 0);
    EXPECT_TRUE(Form->SelectedComPort().isEmpty());

    // The newcomer carries the adapter's recognition row, which makes it belong to the selected
    // mode. That is why it is listed and also selected, while a plain port would not be.
    Ports->SetPorts({{Other.PortName(), QStringLiteral("pty"), KnownModemRowByName(QStringLiteral("KUL703-9"))}});
    List->PortArrived(nullptr, Other.PortName());
    ASSERT_TRUE(AwaitQuiet());
    EXPECT_EQ(Form->Comport_ComboBox()->count(), 1);
    EXPECT_EQ(Form->SelectedComPort(), Other.PortName());
    EXPECT_TRUE(Dialogs->Requests().empty());
}

TEST_F(TReaderFormPorts, ARemovedPortIsDroppedAndTheConnectionOverItEnds)
{
    ListBoth();
    // Both ports must be in the list before one is selected and connected, so that the first
    // removal concerns a port the list really holds.
    List->RefreshComportListAndUSBModemToList(true, true, false, false, false);
    Form->SetSelectedComPort(Sim.PortName());
    ShowActive();
    ASSERT_TRUE(Connect()) << Log().toStdString();

    // Another port leaves: the selection and the connection stay.
    Ports->SetPorts({{Sim.PortName(), QStringLiteral("pty"), -1}});
    // The enumerator was changed first, so the refresh that follows the removal no longer finds
    // the port.
    List->PortRemoved(nullptr, Other.PortName());
    ASSERT_TRUE(AwaitQuiet());
    EXPECT_EQ(Form->SelectedComPort(), Sim.PortName());
    EXPECT_TRUE(Form->RQJ2xxxComp()->Connected());

    // The connected port leaves: disconnected, the selection cleared, no question.
    Ports->SetPorts({});
    List->PortRemoved(nullptr, Sim.PortName());
    ASSERT_TRUE(AwaitQuiet());
    // The connection ends in its own time after the removal, so it is polled for even though the
    // list is already quiet.
    ASSERT_TRUE(testutil::waitFor([&] { return Idle() && !Form->RQJ2xxxComp()->Connected(); }, 8000));
    EXPECT_TRUE(Form->SelectedComPort().isEmpty());
    EXPECT_EQ(Form->ConnectedStateValueLabel()->text(), QStringLiteral("Disconnected"));
    EXPECT_EQ(Form->Comport_ComboBox()->count(), 0);
    EXPECT_TRUE(Dialogs->Requests().empty());
}

} // namespace
