// The GL200 service settings window against the simulator's GL200 through the real
// transport engine and network: the first read, the handlers given back, a silent
// device, the volume unit codes, a .krf import and the distance calibration written
// to the device. Boxes are scripted through the dialog service.

#include "GL200EngineFixture.h"
#include "GL200OnSim.h"

#include "CurrentOutTesztSettingsFrame.h"
#include "DevHartOstGL200.h"
#include "DevIdentDataHolder.h"
#include "DeviceWaitingAltForms.h"
#include "DeviceStatusBar.h"
#include "GL200ConfigurationFile.h"
#include "GL200ServiceSettingsModifyForm.h"
#include "GL200Shots.h"
#include "HartNetworkTestUtil.h"
#include "HartSimGL200.h"
#include "HartSimPersonality.h"
#include "MyFlatEditors.h"
#include "ScriptedDialogService.h"
#include "GL200CalMeasValuesFormForGL200SSModifyFrom.h"
#include "StabilizingWaitForms.h"
#include "DevHartWindows.h"
#include "GL200UiWindows.h"
#include "ChartSeries.h"
#include "WindowPlacement.h"
#include "OscilloscopeForm.h"
#include "OstGL200DeviceStatusANDErrorForm.h"
#include "RollOutSection.h"

#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QCheckBox>
#include <QLabel>
#include <QMutex>
#include <QSet>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

using namespace hartnettest;
using namespace gl200test;

namespace {

// Drives the service settings window against a simulated device and checks the outcome in the
// parameter image (P), in the simulator's state and in the requests sent on the line. The tests on
// this fixture call Start, which prepares the device and attaches the request recorder, and then
// Open, which shows the window and normally waits for its first read. Commands run asynchronously,
// so a wait stands between an action and the check of its effect. Answers to message boxes must be
// scripted before the step that raises them. Two tests need no simulator and build their window
// directly.
struct GL200ServiceWindowOnSim : TGL200SimLineTest<>
{
    // The test's own set-up runs after the defaults for P45, P48 and P80, so it can override them.
    // It runs while the device is being prepared, so the values are in place before the window
    // reads them.
    void Start(const std::function<void(THartSimDevice &, THartSimGL200State &)> &aSetUp = {})
    {
        StartGL200([&](THartSimDevice &d, THartSimGL200State &s) {
            s.EchoBlocks = 2;
            s.Params[45] = 120;
            s.Params[48] = 1.0f;
            s.Params[80] = 49;
            if (aSetUp)
                aSetUp(d, s);
        });
        // A fatal assertion inside a called function leaves only that function. Without this check
        // the recorder would be attached to a line that did not start, and for the same reason the
        // tests ask HasFatalFailure again after Start.
        if (HasFatalFailure())
            return;
        Written.Attach(Log);
    }
    void TearDown() override
    {
        // The recorder is detached while the line still exists, before the base class takes it
        // down. The window factory is a shared instance, so it is set back to an empty one;
        // otherwise windows registered by one test would also open in the tests after it.
        Written.Detach();
        TDevWindowFactory::Instance() = TDevWindowFactory{};
        TGL200SimLineTest<>::TearDown();
    }
    // A request as "command", or "command/selector" for the commands that pick an item,
    // a transaction or a variable.
    static QString Key(const THARTFrame &aRequest)
    {
        // In these commands the selector is the first data byte. In the second set two bytes stand
        // before it, so the selector is at index 2: command 165 with a third data byte of 4 gives
        // "165/4".
        static const QSet<int> firstByte{53, 54, 134, 135, 140, 141, 160, 164, 174, 179};
        static const QSet<int> afterPassword{161, 165, 171};
        const int at = firstByte.contains(aRequest.Command) ? 0 : afterPassword.contains(aRequest.Command) ? 2 : -1;
        // A request too short to hold its selector is reported by its command number alone, so the
        // data is not read past its end.
        if (at < 0 || aRequest.Data.size() <= at)
            return QString::number(aRequest.Command);
        // The cast to an unsigned byte keeps selectors from 128 upwards from turning negative
        // where char is signed.
        return QStringLiteral("%1/%2").arg(int(aRequest.Command)).arg(int(uint8_t(aRequest.Data[at])));
    }
    bool HasRequests() const { return Written.Any(); }
    // The requests the window sent since the last call (a retry of one is no request of its own).
    QStringList TakeRequests()
    {
        QStringList out;
        for (const THARTFrame &r : Written.Take())
            out << Key(r);
        return out;
    }

    hartnettest::TLineRequests Written;
    static void ShowPage(TGL200ServiceSettingsModifyForm *w, const QString &aCaption)
    {
        // Pages are found by caption, so their order may change without touching the tests. If no
        // tab has the caption, the current page stays and the assertion below fails, though it
        // ends only this helper and not the calling test.
        QTabWidget *pages = w->ServiceSettingsPageControl();
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == aCaption)
                pages->setCurrentIndex(i);
        ASSERT_EQ(pages->tabText(pages->currentIndex()), aCaption);
    }

    // The window, shown as the programming window would show it, after its first read.
    std::unique_ptr<TGL200ServiceSettingsModifyForm> Open(bool aWaitForRead = true)
    {
        // The caller owns the window, so it is destroyed when the test's variable goes out of
        // scope, which is before TearDown dismantles the network it uses.
        std::unique_ptr<TGL200ServiceSettingsModifyForm> w(
            NewObject<TGL200ServiceSettingsModifyForm>(Net.get(), Controller, nullptr));
        w->show();
        if (aWaitForRead) {
            // Waiting for command 132 comes first because the line may still be idle right after
            // show, and WaitIdle could then return before the read has begun. The checks are
            // EXPECT because a fatal assertion cannot be used in a function that returns a value.
            EXPECT_TRUE(testutil::waitFor([&] { return Asked(SimIndex, 132) > 0; }, 30000));
            EXPECT_TRUE(WaitIdle(60000));
            // Runs the event loop a little longer, so that work queued by the last reply can still
            // reach the window.
            QTest::qWait(50);
        }
        return w;
    }
};

} // namespace

TEST_F(GL200ServiceWindowOnSim, TheFirstReadFillsTheWindowAndClosingGivesTheHandlersBack)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    // This count must stay the same while the window holds the network's events and must rise
    // after the window is gone. The two comparisons together show that the handlers were taken
    // over and given back.
    const int endsBefore = Rec.Ends;
    {
        // The window lives in an inner block so that the checks after it run when it has already
        // been destroyed.
        auto w = Open();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Device Service Parameters and Settings..."));
        EXPECT_EQ(w->ServiceSettingsPageControl()->tabText(w->ServiceSettingsPageControl()->currentIndex()),
                  QStringLiteral("Maintenance"));
        EXPECT_FLOAT_EQ(P(45)->Value(), 120);
        EXPECT_FALSE(w->AnySettingsChanged());
        EXPECT_FALSE(w->ApplyGomb()->isEnabled());
        EXPECT_EQ(Rec.Ends, endsBefore); // the window had the batch's events
        for (int page = 0; page < w->ServiceSettingsPageControl()->count(); ++page) {
            w->ServiceSettingsPageControl()->setCurrentIndex(page);
            ShotOf(w.get(), QStringLiteral("gl200-service-%1").arg(page));
        }
        for (int page = 0; page < w->DownloadUploadPageControl()->count(); ++page) {
            w->DownloadUploadPageControl()->setCurrentIndex(page);
            ShotOf(w.get(), QStringLiteral("gl200-service-9-%1").arg(page + 1));
        }
        w->ServiceSettingsPageControl()->setCurrentIndex(0);

        // An edit enables "Apply" and counts; closing without saving asks and restores.
        P(45)->SetValue(150);
        EXPECT_TRUE(w->ApplyGomb()->isEnabled());
        EXPECT_TRUE(w->AnySettingsChanged());
        // P45 was read as 120 and edited to 150. Answering Yes closes the window without saving,
        // so the image must be back at 120 and no change may be reported.
        dialogs.ExpectMessageDlg(mrYes, QStringLiteral("The device settings changed!"));
        w->close();
        EXPECT_FLOAT_EQ(P(45)->Value(), 120);
        EXPECT_FALSE(w->AnySettingsChanged());
    }
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    // The network's own handlers have their events again.
    Controller->Engine()->PrepareGetDeviceStatusBatch();
    // Starts a status batch from outside the window, whose end should now reach the fixture's
    // recorder again.
    ASSERT_TRUE(Net->StartSingleBatchCommandList(uint8_t(Controller->MyDevID()), sys_stat_GetDevSTATUS));
    EXPECT_TRUE(testutil::waitFor([&] { return Rec.Ends > endsBefore; }, 30000));
}

TEST_F(GL200ServiceWindowOnSim, ASilentDeviceGivesTheFirstReadErrorAndTheWindowCloses)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    THartSimFault silent;
    silent.Silent = true;
    // The fault is set after Start, so the connection itself succeeds, and before Open, so that
    // the window's very first command already stays unanswered.
    Sim.SetFault(SimIndex, hartsim::AnyCommand, silent);
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error: No answer!"));
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The device's current settings, and download parameters failed!"));
    // Opened without the usual waiting, because here the first read fails and the window closes by
    // itself.
    auto w = Open(false);
    // Both conditions are needed: the last box may be answered before the window has finished
    // closing. The limit is long because a silent device costs timeouts before the error is
    // reported.
    EXPECT_TRUE(testutil::waitFor([&] { return dialogs.PendingCount() == 0 && !w->isVisible(); }, 120000));
    EXPECT_FALSE(w->AnySettingsChanged());
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(GL200ServiceWindowOnSim, TheVolumeUnitMCubedPerHourWritesItsOwnCode)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    // The entry is looked up by its text, so the test does not depend on the order of the list.
    // The number after the equals sign is the code expected in P81 and later in the device.
    const int at = w->VolumeUnitCombo()->findText(QStringLiteral("m3/h=19"));
    ASSERT_GE(at, 0);
    w->VolumeUnitCombo()->setCurrentIndex(at);
    EXPECT_FLOAT_EQ(P(81)->Value(), 19);
    w->ApplyDownloadUpload();
    ASSERT_TRUE(WaitIdle(60000));
    // The volume variables of the device take the unit code 19 (litre would be 41).
    THartSimDevice device = Sim.Device(SimIndex);
    // Checking both variables shows that the code chosen once in the window reaches the two of
    // them in the device, and not only the parameter image.
    for (const uint8_t variable : {3, 4}) {
        ASSERT_NE(device.FindVariable(variable), nullptr);
        EXPECT_EQ(device.FindVariable(variable)->Unit, 19) << int(variable);
    }
}

TEST_F(GL200ServiceWindowOnSim, AnotherDevicesConfigurationFileIsImportedOnlyOnYes)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    QTemporaryDir dir;
    // The extension is written in capitals, so the import is also tried with a name that differs
    // in case from the usual .krf.
    const QString path = dir.filePath(QStringLiteral("settings.KRF"));
    {
        // Leaving this block closes the file, so its content is completely written before the
        // import opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The fifth comment line carries the serial number, here -5 against the simulator's
        // 1193046, which is what raises the question. The two level and volume pairs, 0/0 and
        // 900/4.5, are the table of two points checked at the end.
        f.write(QByteArrayLiteral("; QuillonVANE GL200 configuration file - Ostrand\r\n;\r\n;\r\n;\r\n"
                                  "; Serial Number : -5\r\nElectronic Offset=7\r\nOffset=333\r\nPointsNumber=2\r\n"
                                  "Level1=0\r\nVolume1=0\r\nLevel2=900\r\nVolume2=4.5\r\n"));
    }
    // The question comes while the wait form stands over the window.
    bool waitFormShown = false;
    // This callback runs while the box is being asked, the only moment at which the wait form and
    // the disabled window can be observed. The result is kept in a variable and checked after the
    // import has returned.
    dialogs.OnRequest = [&](const TScriptedDialogService::TRequest &) {
        waitFormShown = w->DeviceHozzaferesForm()->isVisible() && !w->isEnabled();
        ShotOf(w->DeviceHozzaferesForm(), QStringLiteral("gl200-service-import-wait-form"));
        ScreenShot(QStringLiteral("gl200-service-import-wait-over-window"));
    };
    dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("do not match"));
    EXPECT_FALSE(w->ImportConfigurationFile(path));
    EXPECT_TRUE(waitFormShown);
    // Removed before the second import, which would otherwise overwrite the recorded state and
    // take the pictures again.
    dialogs.OnRequest = nullptr;
    EXPECT_FLOAT_EQ(P(45)->Value(), 120);
    dialogs.ExpectMessageDlg(mrYes, QStringLiteral("(DevID=1193046) and the DevID (-5)"));
    // The same file is used for both attempts, so the different outcome comes from the answer
    // alone: Cancel left P45 at 120, and Yes brings in the file's 333 and its table.
    EXPECT_TRUE(w->ImportConfigurationFile(path));
    EXPECT_FLOAT_EQ(P(45)->Value(), 333);
    EXPECT_EQ(Controller->Engine()->VMTTable()->GetTableSize(), 2);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(GL200ServiceWindowOnSim, TheDistanceCalibrationWritesSpeedAndOffsetOrRefusesAndChangesNothing)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    EXPECT_FLOAT_EQ(P(80)->Value(), 49); // read with the settings: the offset converts from mm
    // With the offset at 0 and the speed at 1.0 from Start, the expected results can be worked out
    // from the two calibration points alone.
    P(45)->SetValue(0);
    w->ChangeDeviceUnits()->setChecked(false);
    w->ChangeDeviceDate()->setChecked(false);

    // A speed of 12.5 is beyond what P48 holds: refused with both boxes.
    w->DistCalMeasuredEdit(0)->setValue(0);
    w->DistCalMeasuredEdit(2)->setValue(12500);
    w->DistCalTargetEdit(0)->setValue(0);
    w->DistCalTargetEdit(2)->setValue(1000);
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("can not be performed"));
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("between 0.70 and 9.99"));
    // The speed is the measured span divided by the real span: (12500 - 0) / (1000 - 0) = 12.5,
    // which is above the limit of 9.99 named in the second box.
    w->CalculateDistanceCalibrationClick();
    EXPECT_FLOAT_EQ(P(48)->Value(), 1.0f);
    // A refused calculation must leave nothing behind that a later write could pick up, neither in
    // P48 nor as waiting values.
    EXPECT_FALSE(w->CalculatedValuesWaiting());

    // The two-point example: written to the device at once.
    w->DistCalMeasuredEdit(0)->setValue(10);
    w->DistCalMeasuredEdit(2)->setValue(1015);
    // The real distances 0 and 1000 are still entered from the refused attempt. The speed becomes
    // (1015 - 10) / 1000 = 1.005 and the offset 10 / 1.005, about 9.95.
    w->CalculateDistanceCalibrationClick();
    ASSERT_TRUE(WaitIdle(60000));
    EXPECT_NEAR(P(48)->Value(), 1.005f, 1e-4);
    // The image was already checked. These two look at the simulator's own parameters and so prove
    // that the values were sent and not just calculated.
    EXPECT_NEAR(SimState().Params[48], 1.005f, 1e-4);
    EXPECT_NEAR(SimState().Params[45], 9.95f, 0.01);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(GL200ServiceWindowOnSim, TheHistoryListsShowWhatTheDeviceRecorded)
{
    Start([](THartSimDevice &, THartSimGL200State &s) {
        // 0xC5 is 11 000101 in binary. The low six bits are the ones shown in the columns, and the
        // two high bits are left to carry the type, here pulses.
        s.StatusHistory[0] = 0xC5; // pulses, bits 0 and 2
        s.MeasureStatusHistory[0] = 4;
        s.MeasureStatusHistory[1] = 1;
    });
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    // The two history lists have refresh buttons of the same name, so they are collected together
    // and their number is checked before use.
    const QList<QPushButton *> refresh = w->findChildren<QPushButton *>(QStringLiteral("HistoryRefreshGomb"));
    ASSERT_EQ(refresh.size(), 2);
    for (QPushButton *button : refresh) {
        button->click();
        // The first list must be read completely before the next button is pressed, so that the
        // second read does not meet a busy line.
        ASSERT_TRUE(WaitIdle(30000));
    }
    QTest::qWait(50);
    const auto cell = [](QTableWidget *aList, int aRow, int aColumn) {
        const QTableWidgetItem *item = aList->item(aRow, aColumn);
        // A cell without an item yields a null pointer. The replacement text makes such a cell a
        // readable mismatch instead of a crash.
        return item ? item->text() : QStringLiteral("<none>");
    };
    // The row number stands in front of the texts, so they are shifted by one column against the
    // plain row texts: bit 2 is in column 5 and bit 0 in column 7.
    const QStringList row{"01", "Pulses", "", "-", "-", "Flange not found", "-", "Delay out of limits"};
    for (int c = 0; c < row.size(); ++c)
        EXPECT_EQ(cell(w->StatusHistoryList(), 0, c), row.at(c)) << c;
    EXPECT_EQ(cell(w->MeasureStatusHistoryList(), 0, 1), QStringLiteral("Level Lost"));
    EXPECT_EQ(cell(w->MeasureStatusHistoryList(), 1, 1), QStringLiteral("Full Tank"));
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(GL200ServiceWindowOnSim, AWriteProtectedDeviceShowsItAndRefusesAPageApply)
{
    // Both settings are made before the window opens, so it learns of the protection from its
    // first read and not from a refused write.
    Start([](THartSimDevice &d, THartSimGL200State &s) {
        s.CustomerPassword = QStringLiteral("1234");
        d.WriteProtected = true;
    });
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    QTabWidget *pages = w->ServiceSettingsPageControl();
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == QStringLiteral("Other"))
            pages->setCurrentIndex(i);
    // The label, the two buttons and the status bar must agree: with the protection active, it can
    // be removed but not set a second time.
    EXPECT_EQ(w->WriteProtectionStatusLabel()->text(), QStringLiteral("Active"));
    EXPECT_TRUE(w->ClearWriteProtectGomb()->isEnabled());
    EXPECT_FALSE(w->SetWriteProtectGomb()->isEnabled());
    EXPECT_EQ(w->FormStatusBar()->PanelText(TDeviceStatusBar::SparePanel), QStringLiteral("Device write protected!"));

    // Commands 165 and 163 are the ones an "Apply" of the Operation group sends. Their total is
    // taken beforehand, so that the later comparison covers only this attempt.
    const int writes = Asked(SimIndex, 165) + Asked(SimIndex, 163);
    // Picks whichever of the two numbers differs from the current one. A value equal to the old
    // one would be no change, and an "Apply" without a change writes nothing, so the refusal would
    // not be reached.
    P(46)->SetValue(P(46)->Value() == 500.0f ? 600.0f : 500.0f);
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Remove the write protection and try again!"));
    w->ApplyGroup(gl200::TServiceGroup::Operation);
    ASSERT_TRUE(WaitIdle(30000));
    EXPECT_EQ(Asked(SimIndex, 165) + Asked(SimIndex, 163), writes);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(GL200ServiceWindowOnSim, TheCurrentTestForcesTheLoopCurrentAndLeavingThePageReleasesIt)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    QTabWidget *pages = w->ServiceSettingsPageControl();
    int currentPage = -1;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == QStringLiteral("Current Test"))
            currentPage = i;
    // If no tab has the caption, the index is still -1, and the test stops here instead of working
    // on the wrong page.
    ASSERT_GE(currentPage, 0);
    pages->setCurrentIndex(currentPage);
    // The count of command 40 is the reference for the next wait. It is taken anew after every
    // button, once the line is idle, so that a late request of one step is not mistaken for the
    // next.
    int requests = Asked(SimIndex, 40);
    for (const int microAmps : {4000, 12000, 20000}) {
        ASSERT_NE(w->CurrentTestFrame()->SpeedButton(microAmps), nullptr);
        // The buttons are addressed in microamperes: 4000, 12000 and 20000 are 4, 12 and 20 mA,
        // the two ends and the middle of the loop's range.
        w->CurrentTestFrame()->SpeedButton(microAmps)->click();
        ASSERT_TRUE(testutil::waitFor([&] { return Asked(SimIndex, 40) > requests; }, 30000)) << microAmps;
        ASSERT_TRUE(WaitIdle(30000));
        requests = Asked(SimIndex, 40);
        EXPECT_TRUE(w->LoopCurrentForcedModeOn()) << microAmps;
    }
    // Merely changing the page has to send command 40 once more. Otherwise the device would go on
    // holding the forced current after the user has left the test.
    pages->setCurrentIndex(0);
    ASSERT_TRUE(testutil::waitFor([&] { return Asked(SimIndex, 40) > requests; }, 30000));
    ASSERT_TRUE(WaitIdle(30000));
    EXPECT_FALSE(w->LoopCurrentForcedModeOn());
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(GL200ServiceWindowOnSim, ACustomerResetCountsAsAChangeForTheProgrammingWindow)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    EXPECT_FALSE(w->AnySettingsChanged());
    const int resets = Asked(SimIndex, 171);
    // The reset asks before it acts, so the answer is scripted ahead of the click. Without the
    // Yes, command 171 would not be sent and the wait below would run out.
    dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure reset all User Parameters to default value?"));
    w->findChild<QPushButton *>(QStringLiteral("ResetUserParametersGomb"))->click();
    ASSERT_TRUE(testutil::waitFor([&] { return Asked(SimIndex, 171) > resets; }, 30000));
    ASSERT_TRUE(WaitIdle(30000));
    // No parameter was edited in the window here. The flag must rise because of the reset itself,
    // so that the caller knows the device's settings may no longer be the ones it had read.
    EXPECT_TRUE(w->AnySettingsChanged());
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(GL200ServiceWindowOnSim, SettingsFilesGoThroughTheEditorOrTheImportByTheirNames)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    QTemporaryDir dir;

    // A missing file asks again; Cancel loads nothing.
    dialogs.ExpectOpenFile(dir.filePath(QStringLiteral("missing.par")), 1);
    // One answer is scripted for the open dialog and one for the box. After Cancel the file must
    // not be asked for again.
    dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("The file not exists!\r\nRetry?"));
    w->LoadFromFileClick();

    // Saved as .par, then picked under "All files" it loads that file.
    dialogs.ExpectSaveFile(dir.filePath(QStringLiteral("settings")), 1);
    w->SaveToFileClick();
    // The name was chosen without an extension under filter 1, and the file written carries
    // ".par".
    ASSERT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("settings.par"))));
    dialogs.ExpectOpenFile(dir.filePath(QStringLiteral("settings.par")), 3);
    w->LoadFromFileClick(); // no failure box: the editor took the file
    EXPECT_TRUE(P(45)->CheckedForDownloadUpload()); // the groups wait for "Apply"

    // "settings.krf" chosen under the .krf filter is imported.
    const QString krf = dir.filePath(QStringLiteral("settings.krf"));
    // Opening for writing only truncates the file, so each call replaces the previous content. The
    // file closes when the lambda returns, before it is loaded.
    const auto writeKrf = [&krf](const QByteArray &aEntries) {
        QFile f(krf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The serial number is the simulated device's own, so the question about a foreign file
        // does not come up and needs no scripted answer.
        f.write("; QuillonVANE GL200 configuration file - Ostrand\n;\n;\n;\n; Serial Number : 1193046\n" + aEntries);
    };
    writeKrf("Offset=444\n");
    // The entries the file lacks took their defaults: the user is told before "Apply".
    dialogs.ExpectOpenFile(krf, 2);
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The file lacks these entries; they took their defaults:"));
    w->LoadFromFileClick();
    EXPECT_FLOAT_EQ(P(45)->Value(), 444);
    // The report names what was filled in. TankHeight is absent from the file, so P05 took 0, and
    // this stays in the image waiting to be written.
    EXPECT_TRUE(w->ImportReport().Defaulted.contains(QStringLiteral("TankHeight (P05) = 0")));

    // Picked under "All files" the .krf is imported too, not a .par of the same name.
    writeKrf("Offset=333\n");
    dialogs.ExpectOpenFile(krf, 3);
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The file lacks these entries; they took their defaults:"));
    w->LoadFromFileClick();
    // The settings.par saved earlier lies in the same folder and was written when P45 was 120.
    // Reading 333 therefore proves that the .krf was taken.
    EXPECT_FLOAT_EQ(P(45)->Value(), 333);

    // A value outside its parameter's range refuses the file whole, naming the entry.
    writeKrf("Offset=555\nAddress=200\n");
    dialogs.ExpectOpenFile(krf, 2);
    // Only the address is out of range. The offset of 555 stands before it and would be acceptable
    // by itself, so the check below shows that values are tested before any of them is stored.
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Loading parameter data from file failed!\r\nThe value of \"Address\" "
                                                  "(P19) is 200; it must be between 0 and"));
    w->LoadFromFileClick();
    // Still the value of the previous load: nothing of the refused file was taken over.
    EXPECT_FLOAT_EQ(P(45)->Value(), 333);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

// ---------------------------------------------------------------- measuring test and point measurement

TEST_F(GL200ServiceWindowOnSim, PollingOnShowsLiveValuesAndPollingOffStopsAtOnce)
{
    Start([](THartSimDevice &, THartSimGL200State &s) { s.Level = 1000; });
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    ShowPage(w.get(), QStringLiteral("Measure Test"));
    // P5 of the simulator is the height from which the level is subtracted. With the level at
    // 1000, the distance shown must be this height less 1000.
    const float height = SimState().Params[5];
    w->PollingOnRadio()->click();
    // There is no wait before this assertion, so polling has to be under way when the click
    // returns.
    ASSERT_TRUE(Net->GetPollingStateIsProgress());
    EXPECT_TRUE(w->PollingOnRadio()->isChecked());
    EXPECT_FALSE(w->SettingsChangeEnabled());
    TGL200CalMeasValuesFormForGL200SSModifyFrom *values = w->MeasValuesForm();
    ASSERT_TRUE(values->isVisible());
    // Waits for the label to show the distance with exactly three decimals. A text comparison also
    // covers the formatting, and the wait allows for the polls still to come.
    const auto shows = [&](float aDistance) {
        return testutil::waitFor(
            [&] { return values->RealDistanceValueLabel()->text() == QString::number(double(aDistance), 'f', 3); },
            30000);
    };
    EXPECT_TRUE(shows(height - 1000)) << values->RealDistanceValueLabel()->text().toStdString();
    // Raising the level by 300 during polling shortens the distance by 300. A display that had
    // kept its first value would fail here.
    ModifySim([](THartSimDevice &, THartSimGL200State &s) { s.Level = 1300; });
    EXPECT_TRUE(shows(height - 1300)) << values->RealDistanceValueLabel()->text().toStdString();
    ShotOf(values, QStringLiteral("gl200-service-measure-test"));

    w->PollingOffRadio()->click();
    // Checked without waiting: the values disappear with the click, while the polling may need a
    // moment to finish the request under way.
    EXPECT_FALSE(values->isVisible());
    ASSERT_TRUE(testutil::waitFor([&] { return !Net->GetPollingStateIsProgress(); }, 5000));
    EXPECT_TRUE(w->SettingsChangeEnabled());
    // Command 3 is the poll. Its count is taken after polling has ended and must not move during
    // the next 300 ms.
    const int polls = Asked(SimIndex, 3);
    QTest::qWait(300);
    EXPECT_EQ(Asked(SimIndex, 3), polls);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(GL200ServiceWindowOnSim, AGetOnADeviceNotReadyWritesLevelModeAndDampingAndMeasuresNothing)
{
    // These values differ from the 1 and 5 expected later, so the checks cannot pass unless
    // something was written.
    Start([](THartSimDevice &, THartSimGL200State &s) {
        s.Params[11] = 3;
        s.Params[18] = 2;
    });
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    // A usable real distance is entered first, so that the press gets past the check of that field
    // and reaches the question about the device's settings.
    w->DistCalTargetEdit(0)->setValue(500);
    dialogs.ExpectMessageDlg(mrYes, QStringLiteral("set damping value 5 sec!"));
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The settings have been modified successfully."));
    w->DistCalGetGomb(0)->click();
    ASSERT_TRUE(WaitIdle(30000));
    ASSERT_TRUE(testutil::waitFor([&] { return dialogs.PendingCount() == 0; }, 10000));
    EXPECT_FLOAT_EQ(SimState().Params[11], 1);
    EXPECT_FLOAT_EQ(P(18)->Value(), 5);
    // The damping travels as the PV's (command 34), after the status read in the same batch.
    ASSERT_NE(Sim.Device(SimIndex).FindVariable(1), nullptr);
    EXPECT_FLOAT_EQ(Sim.Device(SimIndex).FindVariable(1)->Damping, 5);
    // The press only prepared the device: no polling was started, and no calibration point remains
    // selected.
    EXPECT_FALSE(Net->GetPollingStateIsProgress());
    EXPECT_EQ(w->DistCalSelectedPoint(), tdCalPoint_NoneNotDef);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(GL200ServiceWindowOnSim, APointMeasurementPollsUntilTheDistanceSettlesAndFillsTheMeasuredEdit)
{
    // Filled by the set-up while the device is prepared and used there to place the level, so that
    // the distance is 1234 whatever height the simulator has.
    float height = 0;
    Start([&](THartSimDevice &, THartSimGL200State &s) {
        s.Params[11] = 1;
        height = s.Params[5];
        s.Level = height - 1234;
    });
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    ShowPage(w.get(), QStringLiteral("Calibration"));
    // The real distance is deliberately not 1234, so a measured edit filled from the wrong field
    // would be noticed.
    w->DistCalTargetEdit(0)->setValue(1200);
    w->DistCalGetGomb(0)->click();
    ASSERT_TRUE(Net->GetPollingStateIsProgress());
    EXPECT_EQ(w->DistCalSelectedPoint(), tdCalPoint_Min);
    // The form exists only while a measurement runs. The pointer is null again afterwards, so it
    // has to be fetched from the window each time and not kept.
    ASSERT_NE(w->StabilizingForm(), nullptr);
    EXPECT_TRUE(w->StabilizingForm()->isVisible());
    // While the distance settles, the window behind is locked, and the way out is the button of
    // the stabilizing form.
    EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(w->MeasValuesForm()->isVisible());
    ShotOf(w->StabilizingForm(), QStringLiteral("gl200-service-stabilizing-form"));
    ScreenShot(QStringLiteral("gl200-service-stabilizing-over-window"));

    // Nothing is clicked here. The polling must end by itself as soon as the distance is steady,
    // and the wait ends with it.
    ASSERT_TRUE(testutil::waitFor([&] { return !Net->GetPollingStateIsProgress(); }, 60000));
    QTest::qWait(50);
    EXPECT_NEAR(w->DistCalMeasuredEdit(0)->value(), 1234, 0.5);
    EXPECT_EQ(w->DistCalSelectedPoint(), tdCalPoint_NoneNotDef);
    EXPECT_EQ(w->StabilizingForm(), nullptr);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(w->MeasValuesForm()->isVisible());
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

// A measurement that does not settle within the (shortened) time limit says why and
// keeps the point selected.
TEST_F(GL200ServiceWindowOnSim, AnUnsettledPointMeasurementSaysWhyAfterTheTimeLimit)
{
    // The two rows are the two ways of not settling: no level at all, or a level that keeps
    // moving. They share the steps and differ in the message expected.
    const struct
    {
        const char *Name;
        bool LevelLost;
        const char *Message;
    } cases[] = {{"level lost", true, "Error, no level sign!"},
                 {"moving level", false, "Error, measured value is not stable, please try again!"}};
    Start([](THartSimDevice &, THartSimGL200State &s) { s.Params[11] = 1; });
    ASSERT_FALSE(HasFatalFailure());
    auto w = Open();
    // Shortens the time allowed for settling, so the two failures do not each take the full normal
    // limit.
    w->SetSettlingTime(2);
    w->DistCalTargetEdit(0)->setValue(100);
    w->DistCalTargetEdit(2)->setValue(2000);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Both fields are set for each case, so the lost level of the first case does not carry
        // over into the second.
        ModifySim([&](THartSimDevice &, THartSimGL200State &s) {
            s.Level = 1000;
            s.LevelStatus = c.LevelLost ? 0x04 : 0x00;
        });
        // A new dialog service per case keeps the count of pending answers and the final verdict
        // separate for each message.
        TScriptedDialogService dialogs;
        QTimer moving;
        bool up = false;
        if (!c.LevelLost) {
            QObject::connect(&moving, &QTimer::timeout, [&] {
                up = !up;
                // The level jumps between 1300 and 700 every 15 ms. A swing of 600 leaves no
                // steady distance for the measurement to accept.
                ModifySim([&](THartSimDevice &, THartSimGL200State &s) { s.Level = up ? 1300 : 700; });
            });
            moving.start(15);
        }
        dialogs.ExpectMessageDlg(mrOk, QString::fromLatin1(c.Message));
        w->DistCalGetGomb(2)->click();
        ASSERT_TRUE(Net->GetPollingStateIsProgress());
        ASSERT_TRUE(testutil::waitFor([&] { return !Net->GetPollingStateIsProgress(); }, 30000));
        ASSERT_TRUE(testutil::waitFor([&] { return dialogs.PendingCount() == 0; }, 10000));
        // Stopped before the checks and before the next case sets its own level, which the timer
        // would overwrite.
        moving.stop();
        // A failed measurement writes nothing into the edit, while the point stays selected and
        // the window can be used again.
        EXPECT_DOUBLE_EQ(w->DistCalMeasuredEdit(2)->value(), 0);
        EXPECT_EQ(w->DistCalSelectedPoint(), tdCalPoint_Max);
        EXPECT_TRUE(w->isEnabled());
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    }
}

TEST_F(GL200ServiceWindowOnSim, AbortingThroughTheStabilizingFormEvaluatesNothing)
{
    Start([](THartSimDevice &, THartSimGL200State &s) {
        s.Params[11] = 1;
        s.LevelStatus = 0x04; // never settles
    });
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    w->DistCalTargetEdit(0)->setValue(100);
    w->DistCalGetGomb(0)->click();
    ASSERT_NE(w->StabilizingForm(), nullptr);
    // Cancel keeps measuring; Yes aborts.
    dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("Are you sure you want to interrupt the process?"));
    // Cancel in this box refers to the interruption and not to the measurement, so polling must
    // still be running right after it.
    w->StabilizingForm()->AbortCancelGomb()->click();
    EXPECT_TRUE(Net->GetPollingStateIsProgress());
    dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure you want to interrupt the process?"));
    w->StabilizingForm()->AbortCancelGomb()->click();
    ASSERT_TRUE(testutil::waitFor([&] { return !Net->GetPollingStateIsProgress(); }, 5000));
    // Gives a late evaluation time to happen. A message that came now would not be in the script
    // and would show in the last check.
    QTest::qWait(100);
    EXPECT_EQ(w->DistCalSelectedPoint(), tdCalPoint_NoneNotDef);
    EXPECT_DOUBLE_EQ(w->DistCalMeasuredEdit(0)->value(), 0);
    EXPECT_EQ(w->StabilizingForm(), nullptr);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(w->MeasValuesForm()->isVisible());
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted()); // no evaluation message
}

TEST_F(GL200ServiceWindowOnSim, AGetRefusesAWrongRealDistanceAndFocusesIt)
{
    Start([](THartSimDevice &, THartSimGL200State &s) { s.Params[11] = 1; });
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    // The second radio button selects three points, which brings the middle distance into use.
    w->DistCalPointsRadio(1)->click();
    // Equal neighbours pass the calculation's order check but not "Get mid.".
    w->DistCalTargetEdit(0)->setValue(500);
    w->DistCalTargetEdit(1)->setValue(500);
    w->DistCalTargetEdit(2)->setValue(900);
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The value of the entered field is incorrect!"));
    w->DistCalGetGomb(1)->click();
    // The first and middle distances are both 500. The middle one, whose button was pressed, gets
    // the focus, so the user lands on the field to correct, and no polling starts.
    EXPECT_EQ(w->focusWidget(), w->DistCalTargetEdit(1));
    EXPECT_FALSE(Net->GetPollingStateIsProgress());
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

// Enter moves through the distance edits in the page's order; the middle ones only
// with three points.
TEST(GL200ServiceWindow, EnterMovesTheFocusThroughTheDistanceEditsInOrder)
{
    // Moving the focus needs neither a network nor a device, so the window is built with null
    // pointers for both.
    std::unique_ptr<TGL200ServiceSettingsModifyForm> w(NewObject<TGL200ServiceSettingsModifyForm>(nullptr, nullptr, nullptr));
    w->show();
    const auto measured = [&](int i) -> QWidget * { return w->DistCalMeasuredEdit(i); };
    const auto real = [&](int i) -> QWidget * { return w->DistCalTargetEdit(i); };
    // With two points the path skips the middle edits: measured 0, measured 2, real 0, real 2.
    // With three points each middle edit is visited. At the last edit Enter leaves the focus where
    // it is.
    const struct
    {
        bool Three;
        QWidget *From;
        QWidget *To;
    } cases[] = {{false, measured(0), measured(2)}, {true, measured(0), measured(1)}, {true, measured(1), measured(2)},
                 {false, measured(2), real(0)},     {false, real(0), real(2)},        {true, real(0), real(1)},
                 {true, real(1), real(2)},          {false, real(2), real(2)}};
    for (const auto &c : cases) {
        // The number of points must be chosen before the key is pressed, since the same edit leads
        // to a different neighbour depending on it.
        w->DistCalPointsRadio(c.Three ? 1 : 0)->click();
        c.From->setFocus();
        QTest::keyClick(c.From, Qt::Key_Return);
        // The window's own focusWidget is asked because it also works when the test window is not
        // the active one on the desktop.
        EXPECT_EQ(w->focusWidget(), c.To) << c.From->objectName().toStdString() << " three " << c.Three;
    }
    // With a modifier Enter is not the page's.
    w->DistCalPointsRadio(0)->click();
    measured(0)->setFocus();
    QTest::keyClick(measured(0), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(w->focusWidget(), measured(0));
}

// ---------------------------------------------------------------- replies and errors

// A device's refusal of a single command ends as the command's rule says: a question,
// an error box, a warning of its own, or quietly.
TEST_F(GL200ServiceWindowOnSim, ARefusedCommandEndsByItsOwnRule)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    auto w = Open();
    const QString unlockFailed = QStringLiteral("The device is read only!\r\nFailed to unlock the write protection!");
    // The same command can end differently depending on the response code: 174 with code 13 ends
    // quietly and with 16 in an error box, while 137 with code 9 gives the message about
    // unlocking.
    const struct
    {
        const char *Name;
        int Command;
        int Code;
        std::function<bool(THART_OstGL200 *)> Build;
        QString Text; // empty: no box
        TMsgDlgButtons Buttons;
    } cases[] = {
        // A busy GL200 (type 236) is held by its manual menu: the network's rule comes first.
        {"input distance busy", 151, 32, [](THART_OstGL200 *e) { return e->InputDistance(); }, "Remote mode locked by manual menu!", {mbOK}},
        {"input distance refused", 151, 16, [](THART_OstGL200 *e) { return e->InputDistance(); }, "Error: ", {mbOK}},
        {"service code refused", 159, 16, [](THART_OstGL200 *e) { return e->GetAuthorisationSpec(1234); }, "Error: ", {mbOK}},
        {"probe end not found", 174, 13, [](THART_OstGL200 *e) { return e->ProbeLengthAutoCalc(1); }, QString(), {}},
        {"probe search refused", 174, 16, [](THART_OstGL200 *e) { return e->ProbeLengthAutoCalc(1); }, "Error: ", {mbOK}},
        {"wrong password", 137, 9, [](THART_OstGL200 *e) { return e->SetResetPassword(1); }, unlockFailed, {mbOK}},
        {"password refused", 137, 16, [](THART_OstGL200 *e) { return e->SetResetPassword(1); }, "Error: ", {mbOK}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        THartSimFault refusal;
        refusal.ResponseCode = c.Code;
        // The fault concerns only the command under test, so other traffic on the line is answered
        // normally.
        Sim.SetFault(SimIndex, c.Command, refusal);
        TScriptedDialogService dialogs;
        if (!c.Text.isEmpty())
            dialogs.ExpectMessageDlg(c.Buttons.Contains(mbCancel) ? mrCancel : mrOk, c.Text);
        THART_OstGL200 *engine = Controller->Engine();
        engine->ClearBatchList();
        // The builder is copied into the batch item, so the item does not depend on the loop's
        // variables when the network runs it later.
        engine->AddBatchItem([engine, build = c.Build] { return build(engine); });
        ASSERT_TRUE(Net->StartSingleBatchCommandList(uint8_t(Controller->MyDevID()), sys_stat_SendSettings));
        // Makes sure the command has reached the device before waiting for the line to become
        // idle, because it may still be idle when the batch has just been started.
        ASSERT_TRUE(testutil::waitFor([&] { return Asked(SimIndex, c.Command) > 0; }, 10000));
        ASSERT_TRUE(WaitIdle(30000));
        ASSERT_TRUE(testutil::waitFor([&] { return dialogs.PendingCount() == 0; }, 10000));
        // Leaves time for a box that should not come. This matters above all for the quiet case,
        // where nothing is scripted and there is nothing else to wait for.
        QTest::qWait(50);
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        if (!c.Text.isEmpty() && !dialogs.Requests().empty()) {
            EXPECT_EQ(dialogs.Requests().front().Buttons, c.Buttons);
        }
        EXPECT_TRUE(w->isEnabled());
        // The next row may use the same command with another code, so the fault is removed and the
        // following case starts from a normally answering device.
        Sim.ClearFault(SimIndex, c.Command);
    }
}

// A customer reset (kind 0) sets the device's polling address to 0; a factory reset
// leaves it. Both count as a change for the programming window.
TEST_F(GL200ServiceWindowOnSim, ACustomerResetSetsTheAddressToZeroAndAFactoryResetKeepsIt)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    EXPECT_FALSE(w->AnySettingsChanged());
    TDeviceIdentData *ident = Controller->Engine()->DeviceIdentData();
    // Starts from an address other than 0, since otherwise the zero after the customer reset would
    // prove nothing.
    ident->SetShortAddress(5);
    const struct
    {
        const char *Button;
        const char *Question;
        uint8_t Address;
    } cases[] = {{"ResetFactoryParametersGomb", "Factory Parameters", 5}, {"ResetUserParametersGomb", "User Parameters", 0}};
    // The order matters: the factory reset runs first and must still find 5. After the user reset
    // the address is 0, and keeping it could no longer be told from clearing it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Button);
        const int resets = Asked(SimIndex, 171);
        dialogs.ExpectMessageDlg(mrYes, QString::fromLatin1(c.Question));
        w->findChild<QPushButton *>(QString::fromLatin1(c.Button))->click();
        ASSERT_TRUE(testutil::waitFor([&] { return Asked(SimIndex, 171) > resets; }, 30000));
        ASSERT_TRUE(WaitIdle(30000));
        EXPECT_EQ(ident->ShortAddress(), c.Address);
        EXPECT_TRUE(w->AnySettingsChanged());
    }
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}
// A .par file saved here, the factory parameters with it, loads back into the window's
// settings and marks the groups; the download page's "Apply" writes what was loaded.
TEST_F(GL200ServiceWindowOnSim, AParFileLoadsIntoTheSettingsAndTheDownloadPageWritesIt)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    QTemporaryDir dir;
    // The parameters to follow through the round trip: P5 from the general settings and nine from
    // the range 40 to 50.
    const QList<int> saved{5, 40, 42, 43, 45, 46, 47, 48, 49, 50};
    std::map<int, float> values;
    for (const int p : saved)
        values[p] = P(p)->Value();
    dialogs.ExpectSaveFile(dir.filePath(QStringLiteral("unit")), 1);
    w->SaveToFileClick();
    ASSERT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("unit.par"))));

    const std::map<int, float> other{{5, 2222}, {40, 4}, {42, 50},  {43, 1}, {45, 333},
                                     {46, 900}, {47, 2}, {48, 3}, {49, 5}, {50, 20}};
    // The device is changed behind the window's back, and a full refresh then brings these values
    // into the image. After that, only the file can restore the old ones.
    ModifySim([&](THartSimDevice &, THartSimGL200State &s) {
        for (const auto &[p, v] : other)
            s.Params[p] = v;
    });
    w->RefreshAll();
    ASSERT_TRUE(WaitIdle(60000));
    // A precondition, and therefore fatal: if the image did not hold the other values now, the
    // checks after loading would pass without the file having done anything.
    for (const auto &[p, v] : other)
        ASSERT_FLOAT_EQ(P(p)->Value(), v) << p;
    dialogs.ExpectOpenFile(dir.filePath(QStringLiteral("unit.par")), 1);
    w->LoadFromFileClick();
    for (const int p : saved) {
        EXPECT_FLOAT_EQ(P(p)->Value(), values[p]) << p;
        // Loading alone does not touch the device. The marks record which parameters the following
        // "Apply" has to write.
        EXPECT_TRUE(P(p)->CheckedForDownloadUpload()) << p;
    }
    // A save meanwhile leaves what waits for "Apply" marked.
    dialogs.ExpectSaveFile(dir.filePath(QStringLiteral("again")), 1);
    w->SaveToFileClick();
    for (const int p : saved)
        EXPECT_TRUE(P(p)->CheckedForDownloadUpload()) << p;
    // The simulator still holds the other values at this point, so finding the saved ones there
    // afterwards shows that the whole set was written.
    w->findChild<QPushButton *>(QStringLiteral("DownloadApplyGomb"))->click();
    ASSERT_TRUE(WaitIdle(60000));
    for (const int p : saved)
        EXPECT_FLOAT_EQ(SimState().Params[p], values[p]) << p;
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

// ---------------------------------------------------------------- pages, flags and auxiliary windows

// Each page's own "Refresh" and "Apply" read or write their group and nothing else,
// as the simulator's requests show. A page's "Apply" stays off, and writes nothing,
// until a value of its group changes.
TEST_F(GL200ServiceWindowOnSim, EachPagesRefreshAndApplySendOnlyTheirGroupsRequests)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    // Changes of units and date are switched off, so the calibration page's "Apply" sends only the
    // requests listed for it.
    w->ChangeDeviceUnits()->setChecked(false);
    w->ChangeDeviceDate()->setChecked(false);
    // The entries have the form made by Key: "164/2" is command 164 with selector 2, and "162" is
    // a command without one. The lists are compared as a whole, so the order of the requests
    // counts too.
    const QStringList factoryReads{"164/2", "164/3", "164/4", "162"};
    const QStringList identificationWrites{"161/0", "161/1", "161/2", "161/3"};
    const struct
    {
        const char *Page;
        const char *Button;
        int Index; // among the page's buttons of that name
        std::function<void()> Edit; // an "Apply" writes only after a change of its group
        QStringList Requests;
    } cases[] = {
        {"Maintenance", "MeasuredValuesRefreshGomb", 0, {}, {"179/2", "179/1"}},
        {"Maintenance", "WatchPulsesRefreshGomb", 0, {}, {"156", "134/3"}},
        {"Operation", "PageRefreshGomb", 0, {}, {"164/2", "164/4", "162"}},
        {"Operation", "PageApplyGomb", 0, [this] { P(46)->SetValue(P(46)->Value() == 500.0f ? 600.0f : 500.0f); },
         {"165/2", "165/4", "163"}},
        {"Calibration", "PageRefreshGomb", 0, {}, factoryReads},
        // The calibration page writes the user data with its factory values.
        {"Calibration", "PageApplyGomb", 0, [this] { P(47)->SetValue(2.0f); },
         identificationWrites + QStringList{"165/2", "165/3", "165/4"}},
        {"User data", "PageRefreshGomb", 0, {}, {"160/0", "160/1", "160/2", "160/3", "160/4", "160/5"}},
        {"User data", "PageApplyGomb", 0, [this] { P(75)->SetValueInStr(QStringLiteral("C-2")); }, identificationWrites},
        {"Device History", "HistoryRefreshGomb", 0, {}, {"180"}},
        {"Device History", "HistoryRefreshGomb", 1, {}, {"182"}},
    };
    // Asked directly (as the calibration's automatic send asks), an "Apply" without a
    // change writes nothing either.
    ASSERT_TRUE(WaitIdle(30000));
    // Empties the record of the reads made on opening, so that the emptiness checked below refers
    // to the four calls that follow.
    TakeRequests();
    w->ApplyGroup(gl200::TServiceGroup::Operation);
    w->ApplyGroup(gl200::TServiceGroup::UserData);
    w->ApplyCalibrationPage();
    w->ApplyDownloadUpload();
    QTest::qWait(50);
    EXPECT_TRUE(TakeRequests().isEmpty());
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Page) + " " + c.Button + " " + std::to_string(c.Index));
        ShowPage(w.get(), QString::fromLatin1(c.Page));
        // The search is limited to the current page because buttons of the same name exist on
        // several pages. The index then tells apart those within one page, such as the two history
        // buttons.
        const QList<QPushButton *> buttons =
            w->ServiceSettingsPageControl()->currentWidget()->findChildren<QPushButton *>(QString::fromLatin1(c.Button));
        ASSERT_GT(buttons.size(), c.Index);
        ASSERT_TRUE(WaitIdle(30000));
        TakeRequests();
        if (c.Edit) {
            // Off before the edit and on after it. The pages were applied or refreshed in earlier
            // rows, so this also shows that a finished write leaves its button disabled.
            EXPECT_FALSE(buttons.at(c.Index)->isEnabled());
            c.Edit();
            ASSERT_TRUE(buttons.at(c.Index)->isEnabled());
        }
        buttons.at(c.Index)->click();
        // An idle line alone is not enough, since it is idle before the first request as well.
        // Both conditions together mean that something was sent and has been completed.
        ASSERT_TRUE(testutil::waitFor([&] { return HasRequests() && WaitIdle(10); }, 30000));
        QTest::qWait(20);
        EXPECT_EQ(TakeRequests(), c.Requests);
    }
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

// The download page reads and writes the four configuration groups with the volume
// table and the identification texts; none of the maintenance or history reads.
TEST_F(GL200ServiceWindowOnSim, TheDownloadPageReadsAndWritesTheConfigurationWithTheTable)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    // The doubled ampersand is how Qt is told to show a single one, and tabText returns the text
    // as it was set, so the caption is compared with both.
    ShowPage(w.get(), QStringLiteral("Download / Upload Device Parameters && Settings"));
    // These requests must be among those sent, in whatever order and with others between them,
    // unlike the exact lists of the single pages.
    const struct
    {
        const char *Button;
        QStringList Present;
    } cases[] = {
        {"DownloadRefreshGomb", {"132", "54/1", "15", "134/0", "134/1", "134/2", "160/0", "160/5", "164/2", "164/3",
                                 "164/4", "162", "142", "13"}},
        {"DownloadApplyGomb", {"48", "18", "17", "135/0", "135/1", "135/2", "133", "161/0", "161/3", "165/2", "165/3",
                               "165/4", "163", "143"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Button);
        ASSERT_TRUE(WaitIdle(30000));
        TakeRequests();
        // One side is a std::string, so the texts are compared. Two plain character pointers would
        // be compared by address.
        if (c.Button == std::string("DownloadApplyGomb")) {
            // Nothing to write before a change.
            EXPECT_FALSE(w->DownloadApplyGomb()->isEnabled());
            P(18)->SetValue(P(18)->Value() + 1);
            ASSERT_TRUE(w->DownloadApplyGomb()->isEnabled());
        }
        w->findChild<QPushButton *>(QString::fromLatin1(c.Button))->click();
        ASSERT_TRUE(testutil::waitFor([&] { return HasRequests() && WaitIdle(10); }, 60000));
        QTest::qWait(20);
        const QStringList requests = TakeRequests();
        for (const QString &request : c.Present)
            EXPECT_TRUE(requests.contains(request)) << request.toStdString() << " in " << requests.join(' ').toStdString();
        // These are the reads of the maintenance and history pages. They have their own buttons
        // and would only lengthen a download.
        for (const char *request : {"156", "179/1", "179/2", "180", "182"})
            EXPECT_FALSE(requests.contains(QString::fromLatin1(request))) << request;
    }
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

// "Apply" follows the image's value-changed flags: an edit in a bound control enables
// it, the image's last item never does, and the all-write takes the flags back.
TEST_F(GL200ServiceWindowOnSim, ApplyFollowsTheValueChangedFlagsExceptTheImagesLastItem)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    EXPECT_FALSE(w->ApplyGomb()->isEnabled());
    TParameterItems *items = Controller->DeviceParameterHolder()->Parameters();
    TParameterItem *last = items->Items(items->Count() - 1);
    // The flag is really set on the last item, as the next check confirms. "Apply" stays off
    // because the item is left out of the count, not because the change went unnoticed.
    last->SetValue(last->Value() + 1);
    EXPECT_TRUE(last->ValueChanged());
    EXPECT_FALSE(w->ApplyGomb()->isEnabled());
    EXPECT_FALSE(w->AnySettingsChanged());

    ShowPage(w.get(), QStringLiteral("Operation"));
    auto *probe = w->findChild<TMyComboBox *>(QStringLiteral("ProbeTypeCB"));
    ASSERT_NE(probe, nullptr);
    // Selecting the entry must carry its number into P40 and set the flag, the same way a user's
    // choice does.
    probe->setCurrentIndex(probe->findText(QStringLiteral("Coax=6")));
    EXPECT_FLOAT_EQ(P(40)->Value(), 6);
    EXPECT_TRUE(w->ApplyGomb()->isEnabled());
    EXPECT_TRUE(w->AnySettingsChanged());

    // "No" sends nothing and keeps the change waiting.
    ASSERT_TRUE(WaitIdle(30000));
    TakeRequests();
    dialogs.ExpectMessageDlg(mrNo, QStringLiteral("Are you sure upload new service settings"));
    // After No the flags must survive, so that the user can still send the change. The second
    // click below relies on this and makes no new edit.
    w->ApplyGomb()->click();
    QTest::qWait(50);
    EXPECT_TRUE(TakeRequests().isEmpty());
    EXPECT_TRUE(w->ApplyGomb()->isEnabled());

    dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload new service settings"));
    w->ApplyGomb()->click();
    // The request count makes sure the write has happened before the idle line is taken as its
    // end.
    ASSERT_TRUE(testutil::waitFor([&] { return Asked(SimIndex, 163) > 0 && WaitIdle(10); }, 60000));
    EXPECT_FLOAT_EQ(SimState().Params[40], 6);
    EXPECT_FALSE(w->ApplyGomb()->isEnabled());
    EXPECT_TRUE(w->AnySettingsChanged()); // against what the window found at first
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

// The all-write changes the device's units and sets its date to today only while
// calculated calibration values wait for the device.
TEST_F(GL200ServiceWindowOnSim, TheAllWriteChangesUnitsAndDateOnlyWhileCalculatedValuesWait)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    const QDate old = Sim.Device(SimIndex).Date;
    // If the device already had today's date, the first pass could not be told from the second.
    ASSERT_NE(old, QDate::currentDate());
    // With automatic sending on, the calculated values would go to the device at once, and there
    // would be none left waiting for the "Apply" under test.
    w->AutoSendCalculated()->setChecked(false);
    w->SetDistCalUnit(tdCalUnitInch);
    // The pass without calculated values must come first, because the second changes the unit and
    // the date in the device for good.
    for (const bool waiting : {false, true}) {
        SCOPED_TRACE(waiting ? "calculated values wait" : "nothing calculated");
        if (waiting) {
            // The same points as 10, 1015, 0 and 1000 mm, divided by 25.4 because the page now
            // works in inches.
            w->DistCalMeasuredEdit(0)->setValue(10 / 25.4);
            w->DistCalMeasuredEdit(2)->setValue(1015 / 25.4);
            w->DistCalTargetEdit(0)->setValue(0);
            w->DistCalTargetEdit(2)->setValue(1000 / 25.4);
            w->CalculateDistanceCalibrationClick();
            ASSERT_TRUE(w->CalculatedValuesWaiting());
        } else {
            // Some other change is needed in this pass, as "Apply" is not enabled without one.
            P(49)->SetValue(P(49)->Value() + 1);
        }
        ASSERT_TRUE(WaitIdle(30000));
        TakeRequests();
        dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload new service settings"));
        w->ApplyGomb()->click();
        ASSERT_TRUE(testutil::waitFor([&] { return HasRequests() && WaitIdle(10); }, 60000));
        QTest::qWait(20);
        const QStringList requests = TakeRequests();
        ASSERT_NE(Sim.Device(SimIndex).FindVariable(1), nullptr);
        // Codes 47 and 49 are inches and millimetres in the HART unit table: the device takes over
        // the page's unit only in the second pass.
        EXPECT_EQ(Sim.Device(SimIndex).FindVariable(1)->Unit, waiting ? 47 : 49) << requests.join(' ').toStdString();
        EXPECT_EQ(Sim.Device(SimIndex).Date, waiting ? QDate::currentDate() : old);
        // After the write nothing waits any more, so a later "Apply" does not change unit and date
        // again.
        EXPECT_FALSE(w->CalculatedValuesWaiting());
    }
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

// The device's status window opens left of the window with every group open, "Show
// Markers diagram" puts the markers left of it, and both close with the window. Where
// the screen has no room on that side, the window stays wholly on the screen, clear of
// the button bars of the one it opens beside.
namespace {
void ExpectPlacedLeftOf(const QWidget *aWindow, const QWidget *aBeside)
{
    // The available area leaves out taskbars and similar, and the frame geometry includes the
    // title bar and borders, so the comparison covers what is really visible.
    const QRect area = aBeside->screen()->availableGeometry();
    const QRect placed = aWindow->frameGeometry();
    const QRect beside = aBeside->frameGeometry();
    EXPECT_TRUE(area.contains(placed)) << aWindow->objectName().toStdString();
    if (beside.left() - area.left() >= placed.width()) {
        // QRect::right is the last column inside the rectangle, so one is added: a window at 100
        // with width 400 ends at 499 and touches a neighbour starting at 500. Four pixels of
        // deviation are allowed.
        EXPECT_NEAR(placed.right() + 1, beside.left(), 4) << aWindow->objectName().toStdString();
        EXPECT_NEAR(placed.top(), beside.top(), 4) << aWindow->objectName().toStdString();
        return;
    }
    // Reached when the left side is too narrow. The windows may overlap then, but the buttons of
    // the one beside must remain free.
    for (const QRect &bar : ButtonBarsOf(aBeside))
        EXPECT_FALSE(placed.intersects(bar)) << aWindow->objectName().toStdString();
}
} // namespace

TEST_F(GL200ServiceWindowOnSim, TheStatusAndMarkersWindowsOpenBesideTheWindowAndCloseWithIt)
{
    // Registered before Start, so that the factory already knows the windows when the controller
    // needs them. TearDown empties the factory again.
    RegisterGL200UiWindows();
    Start();
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    {
        auto w = Open();
        // The cast gives null if no status window was created or if it is of another type, and the
        // assertion after it stops the test before the pointer is used.
        auto *status = dynamic_cast<TOstGL200DeviceStatusANDErrorForm *>(Controller->DeviceStatusWin());
        ASSERT_NE(status, nullptr);
        EXPECT_TRUE(status->isVisible());
        for (int g = 0; g < status->RollOutCount(); ++g)
            EXPECT_FALSE(status->RollOut(g)->Collapsed()) << g;
        EXPECT_FALSE(status->CollapseAllCheckBox()->isChecked());
        ExpectPlacedLeftOf(status, w.get());

        w->findChild<QPushButton *>(QStringLiteral("ShowMarkersDiagramGomb"))->click();
        auto *markers = dynamic_cast<QWidget *>(Controller->MarkersWin());
        ASSERT_NE(markers, nullptr);
        EXPECT_TRUE(markers->isVisible());
        // Measured against the status window and not the service window, since the three are meant
        // to stand in a row.
        ExpectPlacedLeftOf(markers, status);
        ScreenShot(QStringLiteral("gl200-service-with-status-and-markers"));
    }
    EXPECT_FALSE(Controller->IsDeviceShowingMarkersWindow());
    auto *status = dynamic_cast<QWidget *>(Controller->DeviceStatusWin());
    // Either outcome counts as closed: the controller may have dropped the window or may keep it
    // hidden.
    EXPECT_TRUE(status == nullptr || !status->isVisible());
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

// "Collapse all" ticked and unticked once leaves every group of the status window open,
// whatever the groups were before.
TEST(GL200ServiceWindow, OpeningTheStatusGroupsLeavesEveryGroupOpenAndTheBoxUnticked)
{
    const struct
    {
        const char *Name;
        QList<int> Collapsed;
    } cases[] = {{"all open", {}}, {"two collapsed", {1, 4}}, {"all collapsed", {0, 1, 2, 3, 4, 5, 6}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TOstGL200DeviceStatusANDErrorForm status(nullptr, 0, 0);
        status.AfterConstruction();
        // The indexes in the last case run from 0 to 6, so they cover all groups only while there
        // are exactly seven.
        ASSERT_EQ(status.RollOutCount(), 7);
        for (const int g : c.Collapsed)
            status.RollOut(g)->SetCollapsed(true);
        // Called without a service window, since the function needs nothing but the status window
        // passed to it.
        TGL200ServiceSettingsModifyForm::OpenAllStatusGroups(&status);
        for (int g = 0; g < status.RollOutCount(); ++g)
            EXPECT_FALSE(status.RollOut(g)->Collapsed()) << g;
        EXPECT_FALSE(status.CollapseAllCheckBox()->isChecked());
    }
}

// "Show Oscillo diagram" stops the measuring test, reads the curve at once, and a
// threshold saved in it reaches the device and reads the curve again.
TEST_F(GL200ServiceWindowOnSim, TheOscilloscopeReadsTheCurveAndItsThresholdSaveWritesTheDevice)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    ShowPage(w.get(), QStringLiteral("Measure Test"));
    // Polling is started first so that there is a measuring test for the oscilloscope to stop.
    w->PollingOnRadio()->click();
    ASSERT_TRUE(Net->GetPollingStateIsProgress());
    const int curveReads = Asked(SimIndex, 184);
    w->findChild<QPushButton *>(QStringLiteral("ShowOscilloDiagramGomb"))->click();
    TOscilloscopeForm *osc = w->OscilloForm();
    ASSERT_NE(osc, nullptr);
    EXPECT_TRUE(osc->isVisible());
    ASSERT_TRUE(testutil::waitFor([&] { return !Net->GetPollingStateIsProgress(); }, 5000));
    ASSERT_TRUE(testutil::waitFor([&] { return Asked(SimIndex, 184) > curveReads; }, 30000));
    // The curve is complete only when the line is idle and the form allows a refresh again.
    // Counting its points earlier could catch a half-read curve.
    ASSERT_TRUE(testutil::waitFor([&] { return WaitIdle(10) && !osc->RefreshDisabled(); }, 60000));
    EXPECT_GT(osc->OsciloscopeSeries()->Count(), 0);
    ShotOf(osc, QStringLiteral("gl200-service-oscilloscope"));

    const int reads = Asked(SimIndex, 184);
    // The click makes the amplitude edit available, which the assertion below confirms before a
    // value is typed.
    osc->ThresholdModifyAmplitudeGomb()->click();
    TMySpinEditJedi *edit = osc->ThresholdAmplitudeSpinEdit();
    ASSERT_TRUE(edit->isEnabled());
    edit->SetValue(700);
    // Enter is what saves the value. The threshold then appears in the simulator as P9.
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(testutil::waitFor([&] { return SimState().Params[9] == 700.0f; }, 30000)) << SimState().Params[9];
    // The saved threshold shows in a curve read again.
    ASSERT_TRUE(testutil::waitFor([&] { return Asked(SimIndex, 184) > reads; }, 30000));
    ASSERT_TRUE(testutil::waitFor([&] { return WaitIdle(10) && !osc->RefreshDisabled(); }, 60000));
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}
