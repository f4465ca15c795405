/*
 * Checks the parameter editor and its viewer variant without a real line: a scripted transport
 * hands requests to a simulated device and returns its replies. A file is first read into a
 * temporary list and checked; if it fits, its values move to the device's own list and may be
 * downloaded, otherwise the user corrects them and applies. The editor borrows the network's event
 * handlers while it exists, provided that its owner is the network. The viewer has no line and
 * makes a controller from the device type in the file or from the user's choice.
 */
#include "DeviceParameterEditorAndViewerForms.h"
#include "DeviceParameterEditorTestUtil.h"
#include "DeviceRegistry.h"
#include "DeviceStatusBar.h"
#include "DeviceUserPasswordUnlockForms.h"
#include "DeviceWaitingAltForms.h"
#include "FileSizeLimit.h"
#include "HartNetworkTestUtil.h"
#include "ModalDialogHelper.h"
#include "MyBaseComboBox.h"
#include "ParameterList_frame.h"
#include "ScriptedDialogService.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace editortest;
using hartnettest::SimReplyTo;
using hartnettest::TFakeLineTransport;
using hartnettest::TFakeOutcome;
using hartnettest::TTestNetwork;

namespace {

// The editor of a maker device on a network over the scripted line, the
// simulator's device answering; marker handlers underneath.
class DeviceParameterEditor : public ::testing::Test
{
protected:
    // The marker handlers have to be installed before the editor is made, since the editor borrows
    // whatever is installed at that moment and gives it back later.
    void SetUp() override
    {
        // A dialog without a scripted answer fails the test, so a surplus question cannot pass
        // unnoticed.
        Dialogs.OnUnexpected = [](const TScriptedDialogService::TRequest &r) {
            ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
        };
        Sim = EditorSimDevice();
        // The reply is worked out from Sim at the time of the request. A test can therefore change
        // Sim at any point, and what the editor writes can be read from it.
        Line.Responder = [this](const QByteArray &request, int) {
            return TFakeOutcome::Answer(SimReplyTo(Sim, request));
        };
        Net.SetComEngine(&Line);
        THARTNetworkHandlerStack::Install(&Net, MarkerHandlers(Calls));
        Net.SetOnSystemStateChangedEvent([this](QObject *, int32_t s) { States << s; });
        Device = Net.AddController<TDev_HartOstGeneric>(EditorKey);
        AddEditorParams(Device->DeviceParameterHolder());
        // The network itself is passed as the owner; with another owner the editor would not
        // borrow the handlers.
        Editor.reset(NewObject<TDeviceParameterEditorForm>(&Net, Device));
    }
    // The editor goes first, while the network still exists to take its handlers back, and then
    // the line is detached. The last check fails a test whose scripted answers were not used up.
    void TearDown() override
    {
        Editor.reset();
        Net.SetComEngine(nullptr);
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    }
    QString Path(const char *name) const { return Dir.filePath(QString::fromLatin1(name)); }
    // Looks in the device's own list, not in the editor's temporary one, so it shows whether a
    // file's values have really been applied.
    TParameterItem *Item(int number) const { return Device->DeviceParameterHolder()->Parameters()->GetItemByPID(number); }
    // Loads through the button and the open dialog; aAnswers scripts what the load asks.
    void LoadByButton(const QString &file, const std::function<void()> &aAnswers = {})
    {
        // Answers are used in the order they are queued, so the file name must come before
        // whatever boxes the load itself brings up.
        Dialogs.ExpectOpenFile(file);
        if (aAnswers)
            aAnswers();
        Editor->LoadFromFileGomb->click();
    }
    // A matching file with 1..4 = 11..14, loaded and accepted.
    void LoadMatchingFile()
    {
        // Parameter n gets 10 + n, which the download tests rely on when they look into the
        // simulated device.
        ASSERT_TRUE(WriteParameterFile(Path("ok.par"), 151, 10, {{1, 11}, {2, 12}, {3, 13}, {4, 14}}));
        LoadByButton(Path("ok.par"), [this] {
            Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The checking parameters are completed successfully!"));
        });
    }
    // The status alone is not enough: an exchange may be in flight or a single device command in
    // progress while it already reads idle.
    bool WaitIdle()
    {
        return testutil::waitFor([this] {
            return Net.GetSystemStatus() == sys_stat_IDLE && !Net.ExchangeInFlight() && !Net.OneDeviceCmdInProgress();
        });
    }

    TScriptedDialogService Dialogs;
    QTemporaryDir Dir;
    THartSimDevice Sim;
    // Declared before Net, so it is destroyed after the network that holds a pointer to it.
    TFakeLineTransport Line;
    TTestNetwork Net;
    QStringList Calls;
    QList<int32_t> States;
    // Made by the network's AddController and not deleted here, unlike the editor below.
    TDev_HartOstGeneric *Device = nullptr;
    std::unique_ptr<TDeviceParameterEditorForm> Editor;
};

} // namespace

TEST(DeviceParameterEditorHandlers, ClosingGivesTheTenHandlersBack)
{
    TComEngine engine;
    TTestNetwork net;
    net.SetComEngine(&engine);
    QStringList calls;
    THARTNetworkHandlerStack::Install(&net, MarkerHandlers(calls));
    auto *device = net.AddController<TDev_HartOstGeneric>(EditorKey);
    {
        // The inner block ends the editor's life before the handlers are called, which is what the
        // final counts depend on.
        std::unique_ptr<TDeviceParameterEditorForm> editor(NewObject<TDeviceParameterEditorForm>(&net, device));
        EXPECT_TRUE(editor->NetworkEventsBorrowed());
        EXPECT_EQ(editor->DeviceStatusBar()->PanelText(TDeviceStatusBar::ConnectionPanel), QStringLiteral("Connected"));
        // The engine exists but was never opened, so the device counts as connected while the port
        // shows as closed.
        EXPECT_EQ(editor->DeviceStatusBar()->PanelText(TDeviceStatusBar::PortPanel), QStringLiteral(" Closed."));
        // The transport's state text goes to the exchange panel, coloured by the shared rule.
        for (const char *text : {"WAIT", "RX", "TX", "FAILED", "IDLE"}) {
            // Calls whatever handler is installed now; while the editor is open that is its own,
            // so the text lands in its status bar.
            THARTNetworkHandlerStack::Installed(&net).StateChanged(nullptr, QString::fromLatin1(text));
            EXPECT_EQ(editor->DeviceStatusBar()->PanelText(TDeviceStatusBar::ExchangePanel), QString::fromLatin1(text));
            EXPECT_EQ(editor->DeviceStatusBar()->Panel(TDeviceStatusBar::ExchangePanel)->font().bold(),
                      ExchangeStateStyle(QString::fromLatin1(text)).Bold);
        }
        editor->show(); // borrows only once
        editor->close();
    }
    // Each of the ten handlers leaves its own mark. Ten calls alone would not reveal one handler
    // put back in place of another; ten different marks do.
    CallInstalledHandlers(&net);
    EXPECT_EQ(calls.size(), 10);
    EXPECT_EQ(std::set<QString>(calls.begin(), calls.end()).size(), 10u);
    net.SetComEngine(nullptr);
}

TEST(DeviceParameterEditorHandlers, NoBorrowingWhenTheOwnerIsNoNetwork)
{
    TComEngine engine;
    TTestNetwork net;
    net.SetComEngine(&engine);
    QStringList calls;
    THARTNetworkHandlerStack::Install(&net, MarkerHandlers(calls));
    auto *device = net.AddController<TDev_HartOstGeneric>(EditorKey);
    // A plain QObject stands for a window that manages the network's events itself.
    QObject programmingWindow;
    std::unique_ptr<TDeviceParameterEditorForm> editor(
        NewObject<TDeviceParameterEditorForm>(&programmingWindow, device));
    EXPECT_FALSE(editor->NetworkEventsBorrowed());
    // The editor is still open here, and yet the ten calls reach the marker handlers.
    CallInstalledHandlers(&net);
    EXPECT_EQ(calls.size(), 10);
    net.SetComEngine(nullptr);
}

TEST_F(DeviceParameterEditor, MatchingFileShowsTheDeviceParametersAndEnablesDownload)
{
    // Nothing has been loaded, so there is neither a value to apply nor one to download.
    EXPECT_FALSE(Editor->ApplyAllGomb->isEnabled());
    EXPECT_FALSE(Editor->DownloadToDeviceGomb->isEnabled());
    EXPECT_EQ(Editor->windowTitle(), QStringLiteral("Device parameter Editor"));
    LoadMatchingFile();
    const TFileDialogOptions &open = Dialogs.Requests().front().FileOptions;
    EXPECT_EQ(open.Title, QStringLiteral("Load parameters from file..."));
    EXPECT_EQ(open.Filter, QStringLiteral("Parameters list file|*.par|Parameters text list file|*.txt|*.csv file|*.csv|"
                                          "All supported file|*.par;*.txt;*.csv|Any file|*.*"));
    // A successful check replaces the temporary list in the frame with the device's own, so later
    // edits act on the rows that will be downloaded.
    EXPECT_EQ(Editor->ParameterListFrame()->ParameterHolder(), Device->DeviceParameterHolder());
    EXPECT_FLOAT_EQ(Item(2)->Value(), 12.0f);
    // A value taken from the file is ticked as well, and the tick is what puts it into the
    // download.
    EXPECT_TRUE(Item(2)->Checked());
    EXPECT_TRUE(Editor->DownloadToDeviceGomb->isEnabled());
    // The values went over to the device's list during the load, so nothing is left to apply.
    EXPECT_FALSE(Editor->ApplyAllGomb->isEnabled());
    EXPECT_TRUE(Editor->SaveToFileGomb->isEnabled());
    EXPECT_EQ(Editor->LoadedDeviceType_StaticText->text(), QStringLiteral("WVZ600"));
    EXPECT_TRUE(Editor->ContentPanel()->isEnabled());
}

TEST_F(DeviceParameterEditor, DeviceTypeMismatchAsksWithTheTypeNames)
{
    // The device is of type 10. Type 1 has a name in the program and 999 has none, which leads to
    // two different questions.
    ASSERT_TRUE(WriteParameterFile(Path("kl.par"), 151, 1, {{1, 50}}));
    ASSERT_TRUE(WriteParameterFile(Path("odd.par"), 151, 999, {{1, 60}}));
    // A known type: its name; No loads nothing and reports no error.
    LoadByButton(Path("kl.par"), [this] {
        Dialogs.ExpectMessageDlg(mrNo, TDeviceParameterEditorForm::DeviceTypeMismatchText(QStringLiteral("WVZ600"),
                                                                                            QStringLiteral("KL800")));
    });
    // The value is still the original 1, not the 50 of the file.
    EXPECT_FLOAT_EQ(Item(1)->Value(), 1.0f);
    EXPECT_FALSE(Editor->DownloadToDeviceGomb->isEnabled());
    // An unknown type: Yes goes on, the loaded type stays marked.
    LoadByButton(Path("odd.par"), [this] {
        Dialogs.ExpectMessageDlg(mrYes, TDeviceParameterEditorForm::UnknownDeviceTypeText(QString(), 999));
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The checking parameters are completed successfully!"));
    });
    EXPECT_FLOAT_EQ(Item(1)->Value(), 60.0f);
    EXPECT_EQ(Editor->LoadedDeviceType_StaticText->text(), TDeviceParameterEditorForm::UnknownLoadedTypeText({}, 999));
    // The user's consent does not clear the mark: the label keeps warning that the values come
    // from a type the program does not know.
    EXPECT_TRUE(Editor->LoadedDeviceType_StaticText->property("warning").toBool());
}

namespace {
// A family editor taking over the type mismatch and the end of the check.
class TFamilyHookEditor : public TDeviceParameterEditorForm
{
public:
    using TDeviceParameterEditorForm::TDeviceParameterEditorForm;
    QStringList Seen;
    // The answer that the mismatch hook gives; false stops the load.
    bool GoOn = true;

protected:
    // The base method is not called, so its question to the user does not appear. The decision
    // goes back through aLoadingContinue.
    void LoadedDeviceInfoMismatch(TDeviceIdentData *, TDeviceIdentData *aLoaded, bool &aLoadingContinue) override
    {
        // A missing identification is recorded as -1 and not dereferenced.
        Seen << QStringLiteral("mismatch %1").arg(aLoaded ? aLoaded->TypeID() : -1);
        aLoadingContinue = GoOn;
    }
    void EndCheckParametersMatching(bool aSuccess) override
    {
        Seen << QStringLiteral("end %1").arg(aSuccess);
        // Passing the call on keeps the generic result box and the enabling of the buttons.
        TDeviceParameterEditorForm::EndCheckParametersMatching(aSuccess);
    }
};
} // namespace

// The generic window's own answers to both are covered above and unchanged; a
// family window answers them itself and may keep the generic end.
TEST_F(DeviceParameterEditor, AFamilyEditorAnswersTheTypeMismatchAndTheEndOfTheCheckItself)
{
    // The fixture's editor has to return the network's handlers before a second editor borrows
    // them.
    Editor.reset();
    std::unique_ptr<TFamilyHookEditor> family(NewObject<TFamilyHookEditor>(&Net, Device));
    ASSERT_TRUE(WriteParameterFile(Path("kl.par"), 151, 1, {{1, 50}}));
    ASSERT_TRUE(WriteParameterFile(Path("wrong.par"), 151, 10, {{1, 21}, {2, 500}}));
    // No question to the user: the family window said go on.
    Dialogs.ExpectOpenFile(Path("kl.par"));
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The checking parameters are completed successfully!"));
    family->LoadFromFileGomb->click();
    EXPECT_EQ(family->Seen, (QStringList{QStringLiteral("mismatch 1"), QStringLiteral("end 1")}));
    EXPECT_FLOAT_EQ(Item(1)->Value(), 50.0f);
    EXPECT_TRUE(family->DownloadToDeviceGomb->isEnabled());
    EXPECT_TRUE(family->ContentPanel()->isEnabled());

    family->Seen.clear();
    Dialogs.ExpectOpenFile(Path("wrong.par"));
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error checking of the parameters!"));
    family->LoadFromFileGomb->click();
    // The file's type 10 matches, so the mismatch hook is not called; the check still ends,
    // unsuccessfully, because 500 is above the limit of 100.
    EXPECT_EQ(family->Seen, (QStringList{QStringLiteral("end 0")}));
    EXPECT_TRUE(family->ApplyAllGomb->isEnabled());
    EXPECT_FALSE(family->DownloadToDeviceGomb->isEnabled());

    // Stopping at the mismatch loads nothing and ends no check.
    family->Seen.clear();
    family->GoOn = false;
    Dialogs.ExpectOpenFile(Path("kl.par"));
    family->LoadFromFileGomb->click();
    // No "end" entry follows, because a load stopped at the mismatch never reaches the check.
    EXPECT_EQ(family->Seen, (QStringList{QStringLiteral("mismatch 1")}));
    // The 50 comes from the first load. The second file failed its check and the third was
    // stopped, so neither changed the device's list.
    EXPECT_FLOAT_EQ(Item(1)->Value(), 50.0f);
    family.reset();
}

TEST_F(DeviceParameterEditor, OutOfRangeValueWaitsForCorrectionAndApply)
{
    // Parameter 1 is fine and parameter 2, with a limit of 100, is not. One bad value holds back
    // the whole file, as the unchanged parameter 1 shows below.
    ASSERT_TRUE(WriteParameterFile(Path("wrong.par"), 151, 10, {{1, 21}, {2, 500}}));
    LoadByButton(Path("wrong.par"),
                 [this] { Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error checking of the parameters!")); });
    EXPECT_TRUE(Editor->AnyError());
    EXPECT_TRUE(Editor->ApplyAllGomb->isEnabled());
    EXPECT_FALSE(Editor->DownloadToDeviceGomb->isEnabled());
    TParameterHolder *temp = Editor->ParameterSaveAndLoader()->TemporaryParameterHolder();
    // The rows on show are the temporary ones, so the user corrects the file's values while the
    // device's list keeps its own.
    EXPECT_EQ(Editor->ParameterListFrame()->ParameterHolder(), temp);
    TParameterItem *wrong = temp->Parameters()->GetItemByPID(2);
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->StatusIndex(), pstTooHigh);
    EXPECT_FLOAT_EQ(Item(1)->Value(), 1.0f); // nothing applied yet

    // The user corrects the value and applies.
    wrong->SetValue(50);
    wrong->SetChecked(true);
    Editor->ApplyAllGomb->click();
    // Applying moves both values, 21 and the corrected 50, into the device's list and shows that
    // list again.
    EXPECT_EQ(Editor->ParameterListFrame()->ParameterHolder(), Device->DeviceParameterHolder());
    EXPECT_FLOAT_EQ(Item(1)->Value(), 21.0f);
    EXPECT_FLOAT_EQ(Item(2)->Value(), 50.0f);
    EXPECT_TRUE(Editor->DownloadToDeviceGomb->isEnabled());
    EXPECT_FALSE(Editor->ApplyAllGomb->isEnabled());
}

TEST_F(DeviceParameterEditor, UnreadableFilesShowTheirErrors)
{
    QFile unknown(Path("data.bin"));
    ASSERT_TRUE(unknown.open(QIODevice::WriteOnly));
    // The bytes match none of the known file formats, which gives a text of its own and no error
    // number.
    unknown.write("\x01\x02\x03 nothing to see");
    unknown.close();
    QFile noHeader(Path("bare.par"));
    ASSERT_TRUE(noHeader.open(QIODevice::WriteOnly));
    // This one is recognised as a parameter file, but it has no header part, which gives error
    // -200.
    noHeader.write("<?xml version=\"1.0\"?><Parameter_Settings_File><Parameters_Data/></Parameter_Settings_File>");
    noHeader.close();
    LoadByButton(Path("data.bin"),
                 [this] { Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The file format is unknown!")); });
    LoadByButton(Path("bare.par"), [this] { Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("File load error (-200)!")); });
    // A failed load leaves the temporary list on show, and the device's values are untouched.
    EXPECT_EQ(Editor->ParameterListFrame()->ParameterHolder(),
              Editor->ParameterSaveAndLoader()->TemporaryParameterHolder());
    EXPECT_FALSE(Editor->DownloadToDeviceGomb->isEnabled());

    // A text file with a value that does not read, or a NUL inside one: the box names the
    // line, and nothing of the file is shown as loaded.
    const QByteArray head = "[TypeID=10]\r\nTAG=\r\nDESCRIPTOR=\r\nMESSAGE=\r\nRECORD_NUMBER=2\r\nP01_VALUE=21\r\n";
    const struct
    {
        const char *Name;
        // A byte array and not a C string, which would end at the NUL inside the second case.
        QByteArray Line;
        const char *Told;
    } cases[] = {
        {"abcd.txt", "P03_VALUE=ABCD\r\n", "File load error (-15)!\nA value in the file does not read.\nLine 7: P03_VALUE=ABCD"},
        {"nul.txt", QByteArray("P03_VALUE=1\0" "2\r\n", 15),
         "File load error (-15)!\nA value in the file does not read.\nLine 7: P03_VALUE=1<NUL>2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(testutil::writeFile(Path(c.Name), head + c.Line));
        LoadByButton(Path(c.Name), [&] { Dialogs.ExpectMessageDlg(mrOk, QString::fromLatin1(c.Told)); });
        EXPECT_EQ(Editor->ParameterListFrame()->AktParameterNum(), 0);
        EXPECT_FLOAT_EQ(Item(1)->Value(), 1.0f);
    }
}

TEST_F(DeviceParameterEditor, DownloadUnchecksReadOnlyRowsAndWritesTheRest)
{
    LoadMatchingFile();
    // Parameter 5 is read-only and not in the file; it is ticked by hand to see the download take
    // it out again.
    Item(5)->SetChecked(true);
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure download new settings"));
    // The box that names the row left out comes after the user's consent, and the download then
    // goes on without it.
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("P05"));
    Editor->DownloadToDeviceGomb->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(Item(5)->Checked());
    // The batch is over by now, so its state is looked up in the recorded list and not asked from
    // the network.
    EXPECT_TRUE(States.contains(sys_stat_SendParams));
    for (int n = 1; n <= 4; ++n) {
        EXPECT_DOUBLE_EQ(Sim.Maker->Parameters[uint8_t(n)].Value, 10.0 + n) << n;
        EXPECT_EQ(Item(n)->StatusIndex(), pstSavedOk) << n;
    }
    EXPECT_DOUBLE_EQ(Sim.Maker->Parameters[5].Value, 5.0);
    EXPECT_TRUE(Editor->ContentPanel()->isEnabled());
    EXPECT_FALSE(Editor->WaitProgressForm()->isVisible());
}

// At a user level below a parameter's edit level (the parameter visible, not editable),
// the download leaves that parameter unwritten and unticked, names it, and writes the rest.
TEST_F(DeviceParameterEditor, DownloadBelowAParametersEditLevelLeavesItUnwrittenAndWritesTheRest)
{
    // Must be set before the load, because the load already applies the edit level and leaves the
    // parameter out.
    Item(3)->SetSecurityLevel(0x41); // the normal user sees it; only the calibration user edits it
    ASSERT_TRUE(Item(3)->IsVisibleMe(UserSecurityLevel_Normal));
    ASSERT_FALSE(Item(3)->IsEditableMe(UserSecurityLevel_Normal));
    ASSERT_EQ(Editor->UserSecurityLevel(), UserSecurityLevel_Normal);
    ASSERT_TRUE(WriteParameterFile(Path("ok.par"), 151, 10, {{1, 11}, {2, 12}, {3, 13}, {4, 14}}));
    LoadByButton(Path("ok.par"), [this] {
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The checking parameters are completed successfully!"));
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("P03")); // left out of the load, and named
    });
    // Neither the 13 of the file nor a tick from it has reached this row, so the next step sets
    // both by hand to try the download's own check.
    EXPECT_FLOAT_EQ(Item(3)->Value(), 3.0f);
    // Changed and ticked by hand all the same.
    Item(3)->SetValue(33);
    for (int n = 1; n <= 4; ++n)
        Item(n)->SetChecked(true);
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure download new settings"));
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("P03"));
    Editor->DownloadToDeviceGomb->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(Item(3)->Checked());
    // The device keeps its 3: the file's 13 was left out of the load, and the 33 entered by hand
    // was left out of the download.
    EXPECT_DOUBLE_EQ(Sim.Maker->Parameters[3].Value, 3.0);
    for (int n : {1, 2, 4}) {
        EXPECT_DOUBLE_EQ(Sim.Maker->Parameters[uint8_t(n)].Value, 10.0 + n) << n;
        EXPECT_EQ(Item(n)->StatusIndex(), pstSavedOk) << n;
    }
}

TEST_F(DeviceParameterEditor, LockedDeviceAsksForThePassword)
{
    // Locks the simulated device only; the engine still has to hear of it through the status batch
    // below.
    Sim.Maker->Password = 1234;
    // The engine learns the lock from a maker reply.
    auto *engine = static_cast<THART_OstGeneric *>(Device->DeviceHARTEngine());
    engine->PrepareGetDeviceStatusBatch();
    Net.StartSingleBatchCommandList(0, sys_stat_GetDevSTATUS);
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(engine->DeviceIsLocked());
    LoadMatchingFile();

    // The number of requests sent so far. It must not grow when the password window is cancelled,
    // because the download has to stop before anything goes out.
    const int written = int(Line.Written.size());
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure download new settings"));
    auto cancelled = testutil::DriveNextModal([](QDialog *d) {
        ASSERT_NE(qobject_cast<TOpenDevicePasswordForm *>(d), nullptr);
        // Closes the password window as its Cancel would.
        d->reject();
    });
    Editor->DownloadToDeviceGomb->click();
    EXPECT_TRUE(*cancelled);
    EXPECT_EQ(int(Line.Written.size()), written);

    // Cancelling ended the whole attempt, so the second click starts again from the download
    // question.
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure download new settings"));
    auto entered = testutil::DriveNextModal([](QDialog *d) {
        auto *form = qobject_cast<TOpenDevicePasswordForm *>(d);
        ASSERT_NE(form, nullptr);
        // The entry must start with the typed characters hidden.
        EXPECT_TRUE(form->PasswordHide());
        form->Entry(0)->setText(QStringLiteral("1234"));
        form->OkClick();
    });
    Editor->DownloadToDeviceGomb->click();
    EXPECT_TRUE(*entered);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(engine->GetPassword(), 1234);
    EXPECT_DOUBLE_EQ(Sim.Maker->Parameters[3].Value, 13.0);
}

TEST_F(DeviceParameterEditor, BatchErrorsAskByRetryMode)
{
    // These are the editor's own handlers, since it has borrowed the network's; calling CmdError
    // directly spares the test a real line error.
    const THARTNetworkExchangeHandlers h = THARTNetworkHandlerStack::Installed(&Net);
    // mode is what the network passes in and result what the handler leaves in the same variable;
    // shown is the part of the box's text that must appear.
    struct Case { TRetryErrorMode mode; const char *message; const char *shown; TModalResult answer; TRetryErrorMode result; };
    // The two modes that end the batch leave the mode as it was and offer nothing but OK. The
    // other two ask the user and hand back rt_errMode_DecideLater whether the answer is Ignore,
    // Cancel or Retry, so the choice itself does not travel through the mode.
    const Case cases[] = {
        // Without a refused reply behind it the text is only shown.
        {rt_errMode_EndError, "HART: DEVICE ERROR\nDevice : INWRITE PROTECT!", "Error: HART: DEVICE ERROR", mrOk, rt_errMode_EndError},
        {rt_errMode_immediately_end_process, "Timeout", "Error: Timeout", mrOk, rt_errMode_immediately_end_process},
        {rt_errMode_Next, "Timeout", "Retry, Cancel, or jump to the next item (Ignore)?", mrIgnore, rt_errMode_DecideLater},
        {rt_errMode_Next, "Timeout", "Error: Timeout", mrCancel, rt_errMode_DecideLater},
        {rt_errMode_EndErrorQuery, "Timeout", "Error: Timeout", mrRetry, rt_errMode_DecideLater},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        Dialogs.ExpectMessageDlg(c.answer, QString::fromLatin1(c.shown));
        // The handler changes its argument, so it gets a copy and the table stays constant.
        TRetryErrorMode mode = c.mode;
        h.CmdError(&Net, QString::fromLatin1(c.message), 0, mode);
        EXPECT_EQ(mode, c.result);
        QCoreApplication::processEvents(); // a report waits until the handler returned
    }
}

TEST_F(DeviceParameterEditor, SaveToFileWritesTheEditableParameters)
{
    EXPECT_EQ(Editor->SaveToFile(Path("saved.par")), 1);
    EXPECT_TRUE(Editor->LastSaveSucceeded());
    // A second, separate holder with the same definitions: values found in it can only have come
    // from the file.
    TParameterHolder loaded;
    TParameterSaveAndLoader reader;
    // The fresh holder has no device to compare with the file, and a report would open a box that
    // nobody has scripted.
    reader.SetMonitoringDeviceInfoIsMatchOn(false);
    reader.SetReportOnParameterMatching(false);
    AddEditorParams(&loaded);
    reader.SetSaveLoadParameterHolder(&loaded);
    EXPECT_EQ(reader.LoadFromFile(Path("saved.par")), 4); // read-only parameter 5 left out
}

// Save Settings onto a disk that takes only part of the file (full) or into a folder that
// is not one: the box gives the system's reason under the program's text, and the file
// saved before stays as it was. The process's file size limit stands in for a full disk.
TEST_F(DeviceParameterEditor, AFailedSaveShowsTheSystemsReasonAndKeepsTheOldFile)
{
    ASSERT_EQ(Editor->SaveToFile(Path("saved.par")), 1);
    const QByteArray before = testutil::readFile(Path("saved.par"));
    // An ordinary file called "plain", so that "plain/saved.par" asks for a folder where there is
    // none.
    ASSERT_TRUE(testutil::writeFile(Path("plain"), "a file"));
    const struct
    {
        const char *Name;
        rlim_t Limit; // 0: none
        const char *Reason;
    } cases[] = {
        {"saved.par", 200, "File too large"},
        {"plain/saved.par", 0, "Not a directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error while save parameters! (Saved num: 00)\n")
                                           + QLatin1String(c.Reason));
        {
            // The limit applies to the whole process, so it lives in this inner block and is gone
            // before the checks that follow.
            std::unique_ptr<TFileSizeLimit> limit;
            if (c.Limit > 0)
                limit = std::make_unique<TFileSizeLimit>(c.Limit);
            Editor->SaveToFile(Path(c.Name));
        }
        EXPECT_FALSE(Editor->LastSaveSucceeded());
        // Even the save that broke off after 200 bytes left the old content whole, so the new data
        // must not be written straight over the old file.
        EXPECT_EQ(testutil::readFile(Path("saved.par")), before);
    }
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// ---------------------------------------------------------------- viewer

TEST(DeviceParameterViewer, ControllerTableCoversTheMakerAndTheLabel)
{
    struct Case { uint16_t factory; uint16_t type; const char *cls; };
    // Within maker 151 an unlisted type such as 77 still gets the generic controller. Maker 69 is
    // covered for type 236 alone, so 69/1 gives an empty name, as do unknown makers. The names are
    // compared exactly, and two of them are spelled with HART in capitals.
    const Case cases[] = {
        {151, 1, "TDev_HartOstKL800"},        {151, 10, "TDev_HartOstGeneric"},     {151, 18, "TDev_HartOstLNG700_2Wire"},
        {151, 32, "TDev_HartOstNOU700"},      {151, 236, "TDev_HartOstGL200"},      {151, 38669, "TDev_HARTOstKR700"},
        {151, 38718, "TDev_HARTOstGL900"},    {151, 77, "TDev_HartOstGeneric"},     {69, 236, "TDev_HartOstGL200"},
        {69, 1, ""},                          {14, 1, ""},                          {0, 0, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ViewerDeviceControllerClass(c.factory, c.type), QString::fromLatin1(c.cls)) << c.factory << "/" << c.type;
    }
    const QStringList lines = TDeviceParameterEditorViewerForm::DeviceTypeLines();
    // Each line has the form name=number, and the number is the device type that a choice in the
    // list stands for.
    EXPECT_EQ(lines.size(), 21);
    EXPECT_EQ(lines.first(), QStringLiteral("KL800=1"));
    EXPECT_EQ(lines.last(), QStringLiteral("NOU700=32"));
}

namespace {

// The controller a GL200 family would register: its own class and parameters.
class TViewerTestGL200 : public TDev_HartGeneric
{
public:
    using TDev_HartGeneric::TDev_HartGeneric;
    // The base class finishes its own construction first; the parameters are then added to the
    // holder it provides.
    void AfterConstruction() override
    {
        TDev_HartGeneric::AfterConstruction();
        AddEditorParams(DeviceParameterHolder());
    }
    // Differs from the name it is registered under, so the test can tell that this class and not
    // another one was made.
    QString GetClassName() const override { return QStringLiteral("TestGL200"); }
};

} // namespace

TEST(DeviceParameterViewer, LoadsAFileOfItsTypeUnderAutomaticSelection)
{
    TScriptedDialogService dialogs;
    QTemporaryDir dir;
    // The viewer looks its controller up by class name, and type 236 leads to this name.
    // Registering a factory under it is enough to put the test's class in place.
    TDeviceRegistry::RegisterClass(QStringLiteral("TDev_HartOstGL200"), [](QObject *owner, int32_t node, int32_t dev) {
        return static_cast<TDev_HartGeneric *>(NewObject<TViewerTestGL200>(owner, node, dev));
    });
    std::unique_ptr<TDeviceParameterEditorViewerForm> viewer(NewObject<TDeviceParameterEditorViewerForm>());
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Device parameter Editor and Viewer"));
    // The viewer has no line to download over. It has not been shown either, so isVisibleTo asks
    // whether the button would be visible once it is.
    EXPECT_FALSE(viewer->DownloadToDeviceGomb->isVisibleTo(viewer.get()));
    // The 21 device types and, in front of them, the entry for automatic selection.
    EXPECT_EQ(viewer->DeviceType_ComboBox->count(), 22);
    EXPECT_EQ(viewer->DeviceType_ComboBox->Caption(), QStringLiteral("Automatic device model selection"));

    const QString gl200 = dir.filePath(QStringLiteral("gl200.par"));
    ASSERT_TRUE(WriteParameterFile(gl200, 151, 236, {{1, 7}, {2, 8}}));
    // 1 means loaded and fitting. The controller was made during this call, from the type 236 in
    // the file.
    EXPECT_EQ(viewer->LoadFromFile(false, gl200), 1);
    ASSERT_NE(viewer->Device(), nullptr);
    EXPECT_EQ(viewer->Device()->GetClassName(), QStringLiteral("TestGL200"));
    EXPECT_EQ(viewer->LoadedDeviceType_StaticText->text(), QStringLiteral("GL200"));
    EXPECT_FLOAT_EQ(viewer->ParameterHolder()->Parameters()->GetItemByPID(2)->Value(), 8.0f);

    // A value that does not fit: 3, with the warning.
    const QString wrong = dir.filePath(QStringLiteral("wrong.par"));
    ASSERT_TRUE(WriteParameterFile(wrong, 151, 236, {{1, 700}}));
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error checking of the parameters!"));
    EXPECT_EQ(viewer->LoadFromFile(false, wrong), 3);
    // Straight after the failed check, saving returns 0 and not the 1 of a successful save.
    EXPECT_EQ(viewer->SaveToFile(gl200), 0);
    // The registry outlives this test, so the entry is emptied again; later tests would otherwise
    // get the test's class for this type.
    TDeviceRegistry::RegisterClass(QStringLiteral("TDev_HartOstGL200"), {});
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST(DeviceParameterViewer, ChosenTypeMakesItsControllerAndAutomaticDropsIt)
{
    std::unique_ptr<TDeviceParameterEditorViewerForm> viewer(NewObject<TDeviceParameterEditorViewerForm>());
    EXPECT_TRUE(viewer->DeviceType_ComboBox->isEnabled());
    viewer->DeviceType_ComboBox->SetItemIndex(10); // WVZ600=10
    // In Qt this signal follows a user's choice, not a change made by code, so the test sends it
    // itself.
    emit viewer->DeviceType_ComboBox->activated(10);
    EXPECT_TRUE(viewer->ApplyGomb->isEnabled());
    // Choosing an entry only enables the button; the controller is made when the choice is
    // applied.
    viewer->ApplyGomb->click();
    ASSERT_NE(viewer->Device(), nullptr);
    EXPECT_FALSE(viewer->AutomaticDeviceSelection());
    EXPECT_EQ(viewer->LoadedDeviceType_StaticText->text(), QStringLiteral("WVZ600"));
    // The caption is "WVZ600=10", and the value is the number behind the equals sign.
    EXPECT_EQ(viewer->DeviceType_ComboBox->GetCaptionValueInInteger(), 10);
    EXPECT_FALSE(viewer->ApplyGomb->isEnabled());
    // Taking the choice away from the user goes back to automatic selection and drops the
    // controller made for the chosen type, so the label falls back to "-".
    viewer->SetUserSelectDeviceTypeEnabled(false);
    EXPECT_TRUE(viewer->AutomaticDeviceSelection());
    EXPECT_EQ(viewer->Device(), nullptr);
    EXPECT_EQ(viewer->LoadedDeviceType_StaticText->text(), QStringLiteral("-"));
    EXPECT_FALSE(viewer->DeviceType_ComboBox->isEnabled());
}

TEST(DeviceParameterViewer, TypeWithoutDefinitionsSaysTheFileWasNotChecked)
{
    TScriptedDialogService dialogs;
    QTemporaryDir dir;
    std::unique_ptr<TDeviceParameterEditorViewerForm> viewer(NewObject<TDeviceParameterEditorViewerForm>());
    const QString file = dir.filePath(QStringLiteral("kl800.par"));
    ASSERT_TRUE(WriteParameterFile(file, 151, 1, {{1, 2}, {2, 3}}));
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error checking of the parameters!"));
    // The type has a name in the program, but there are no parameter definitions to check the
    // values against. That counts as a failed check, 3, and not as a load error.
    EXPECT_EQ(viewer->LoadFromFile(false, file), 3);
    EXPECT_EQ(viewer->LoadedDeviceType_StaticText->text(), QStringLiteral("KL800"));
    // Both values of the file are shown all the same, though unchecked.
    EXPECT_EQ(viewer->ParameterListFrame()->AktParameterNum(), 2);
    EXPECT_TRUE(viewer->ApplyAllGomb->isEnabled());
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST(DeviceParameterViewer, AMakerTypeMissingFromTheListShowsAsUnknownWithAController)
{
    TScriptedDialogService dialogs;
    QTemporaryDir dir;
    std::unique_ptr<TDeviceParameterEditorViewerForm> viewer(NewObject<TDeviceParameterEditorViewerForm>());
    const QString file = dir.filePath(QStringLiteral("gl900.par"));
    // Type 38718 has a controller class in the table but no line in the type list, so its
    // controller is made while its name stays unknown.
    ASSERT_TRUE(WriteParameterFile(file, 151, 38718, {{1, 2}}));
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error checking of the parameters!"));
    const int result = viewer->LoadFromFile(false, file);
    // Both results are accepted because the test is about how the type is shown, not about whether
    // the value fits.
    EXPECT_TRUE(result == 1 || result == 3) << result;
    EXPECT_EQ(viewer->LoadedDeviceType_StaticText->text(),
              TDeviceParameterEditorForm::UnknownLoadedTypeText(QString(), 38718));
    EXPECT_TRUE(viewer->LoadedDeviceType_StaticText->property("warning").toBool());
    ASSERT_NE(viewer->Device(), nullptr);
    EXPECT_EQ(viewer->DeviceInfo()->TypeID(), 38718);
    // The automatic entry carries no number, which reads as -1; making a controller from a file
    // must not move the selection.
    EXPECT_EQ(viewer->DeviceType_ComboBox->GetCaptionValueInInteger(), -1); // automatic selection stays
}

TEST_F(DeviceParameterEditor, DeviceValueOutsideTheLimitsIsStoredAndFlagged)
{
    // Set directly in the device, as if it had been changed there without this program.
    Sim.Maker->Parameters[2].Value = 500; // above the program's limit of 100
    Sim.Maker->Parameters[3].Value = 33;
    auto *engine = static_cast<THART_OstGeneric *>(Device->DeviceHARTEngine());
    engine->ClearParamTableChecked();
    // Two parameters are read in one batch, so the flag on the value that is too high can be
    // compared with an ordinary one beside it.
    engine->SetParamChecked(2, true);
    engine->SetParamChecked(3, true);
    engine->PrepareParamReadBatch();
    Net.StartSingleBatchCommandList(0, sys_stat_GETParams); // the replies reach the editor
    ASSERT_TRUE(WaitIdle());
    // A value that comes from the device is kept although it is out of range, since it is what the
    // device really holds; a file's value would be held back.
    EXPECT_FLOAT_EQ(Item(2)->Value(), 500.0f);
    EXPECT_EQ(Item(2)->StatusIndex(), pstTooHigh);
    EXPECT_TRUE(Item(2)->ValueChanged()); // not confirmed
    EXPECT_FLOAT_EQ(Item(3)->Value(), 33.0f);
    EXPECT_EQ(Item(3)->StatusIndex(), pstSavedOk);
    EXPECT_FALSE(Item(3)->ValueChanged());
}

TEST_F(DeviceParameterEditor, QuickLoadThatNeedsCorrectionsShowsTheWindowWhichClosesAfterTheWrite)
{
    ASSERT_TRUE(WriteParameterFile(Path("fix.par"), 151, 10, {{1, 21}, {2, 500}}));
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error checking of the parameters!"));
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure download new settings"));
    int afterShow = 0;
    Editor->SetOnWindowAfterShow([&afterShow](QObject *) { ++afterShow; });
    // LoadFromFile blocks while the window is open, so the user's part has to be prepared before
    // the call.
    auto ran = testutil::DriveNextModal([this](QDialog *d) {
        ASSERT_EQ(d, Editor.get());
        // Quick mode is left through a posted message. Applying before that would still bring up
        // the quick download's combined text instead of the plain question checked below.
        ASSERT_TRUE(testutil::waitFor([this] { return !Editor->QuickMode(); })); // after the posted message
        TParameterItem *wrong = Editor->ParameterSaveAndLoader()->TemporaryParameterHolder()->Parameters()->GetItemByPID(2);
        wrong->SetValue(52);
        wrong->SetChecked(true);
        Editor->ApplyAllGomb->click();
        Editor->DownloadToDeviceGomb->click();
        // Nobody closes the window here: once the write has been started from a quick load, it has
        // to close by itself, and that lets LoadFromFile return.
        ASSERT_TRUE(testutil::waitFor([d] { return !d->isVisible(); }));
    });
    EXPECT_EQ(Editor->LoadFromFile(true, Path("fix.par")), QDialog::Accepted);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(afterShow, 1);
    // Outside quick mode the question is the download question alone.
    EXPECT_TRUE(Dialogs.Requests().back().Text.startsWith(QStringLiteral("Are you sure download")));
    // The batch may still be running after the window has closed, so the device is looked at only
    // when the network is idle.
    ASSERT_TRUE(WaitIdle());
    EXPECT_DOUBLE_EQ(Sim.Maker->Parameters[1].Value, 21.0);
    EXPECT_DOUBLE_EQ(Sim.Maker->Parameters[2].Value, 52.0);
}

TEST_F(DeviceParameterEditor, MinimisingTheEditorMinimisesTheMainWindow)
{
    // Nothing here hands this window to the editor, so the editor has to find it by itself.
    QMainWindow main;
    main.show();
    Editor->show();
    Editor->setWindowState(Qt::WindowMinimized);
    // Lets the change of window state reach both windows before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(main.isMinimized());
}

TEST_F(DeviceParameterEditor, SaveButtonSavesTheCheckedParametersOfTheList)
{
    EXPECT_FALSE(Editor->SaveToFileGomb->isEnabled());
    LoadMatchingFile();
    // The name has no extension. The second filter is chosen, so the file becomes params.txt.
    Dialogs.ExpectSaveFile(Path("params"), 2);
    // Four are saved because the load ticked parameters 1 to 4 and left 5 alone.
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The parameters saved successfully done! (Saved num: 04)"));
    Editor->SaveToFileGomb->click();
    EXPECT_TRUE(QFileInfo::exists(Path("params.txt")));
    EXPECT_TRUE(Editor->LastSaveSucceeded());
}
