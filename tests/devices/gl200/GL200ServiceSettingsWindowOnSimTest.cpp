// The GL200 service settings window against the simulator's GL200 through the real
// transport engine and network: the first read, the handlers given back, a silent
// device, the volume unit codes, a .krf import and the distance calibration written
// to the device. Boxes are scripted through the dialog service.

#include "GL200EngineFixture.h"

#include "CurrentOutTesztSettingsFrame.h"
#include "DevHartOstGL200.h"
#include "DeviceStatusBar.h"
#include "GL200ConfigurationFile.h"
#include "GL200ServiceSettingsModifyForm.h"
#include "GL200Shots.h"
#include "HartNetworkTestUtil.h"
#include "HartSimGL200.h"
#include "HartSimPersonality.h"
#include "MyFlatEditors.h"
#include "ScriptedDialogService.h"

#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace hartnettest;
using namespace gl200test;

namespace {

struct GL200ServiceWindowOnSim : TSimLineNetworkTest
{
    TDev_HartOstGL200 *Controller = nullptr;
    int SimIndex = -1;

    void Start(const std::function<void(THartSimDevice &, THartSimGL200State &)> &aSetUp = {})
    {
        THartSimDevice d;
        ASSERT_TRUE(ApplyHartSimPersonality(d, QStringLiteral("gl200")));
        d.DeviceID = GL200Device.DevID;
        THartSimGL200State &s = *d.State<THartSimGL200State>();
        s.EchoBlocks = 2;
        s.Params[45] = 120;
        s.Params[48] = 1.0f;
        s.Params[80] = 49;
        if (aSetUp)
            aSetUp(d, s);
        SimIndex = Sim.AddDevice(d);
        StartLine();
        if (HasFatalFailure())
            return;
        Controller = Net->AddController<TDev_HartOstGL200>(GL200Device);
        Rec.OnErrorDecision = [](const QString &, TRetryErrorMode) { return rt_errMode_EndError; };
    }
    THartSimGL200State SimState() const { return *Sim.Device(SimIndex).State<THartSimGL200State>(); }
    TParameterItem *P(int p) const { return Controller->DeviceParameterHolder()->Parameters()->GetItemByPID(p); }

    // The window, shown as the programming window would show it, after its first read.
    std::unique_ptr<TGL200ServiceSettingsModifyForm> Open(bool aWaitForRead = true)
    {
        std::unique_ptr<TGL200ServiceSettingsModifyForm> w(
            NewObject<TGL200ServiceSettingsModifyForm>(Net.get(), Controller, nullptr));
        w->show();
        if (aWaitForRead) {
            EXPECT_TRUE(testutil::waitFor([&] { return Sim.RequestCount(SimIndex, 132) > 0; }, 30000));
            EXPECT_TRUE(WaitIdle(60000));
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
    const int endsBefore = Rec.Ends;
    {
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
        dialogs.ExpectMessageDlg(mrYes, QStringLiteral("The device settings changed!"));
        w->close();
        EXPECT_FLOAT_EQ(P(45)->Value(), 120);
        EXPECT_FALSE(w->AnySettingsChanged());
    }
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    // The network's own handlers have their events again.
    Controller->Engine()->PrepareGetDeviceStatusBatch();
    ASSERT_TRUE(Net->StartSingleBatchCommandList(uint8_t(Controller->MyDevID()), sys_stat_GetDevSTATUS));
    EXPECT_TRUE(testutil::waitFor([&] { return Rec.Ends > endsBefore; }, 30000));
}

TEST_F(GL200ServiceWindowOnSim, ASilentDeviceGivesTheFirstReadErrorAndTheWindowCloses)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    THartSimFault silent;
    silent.Silent = true;
    Sim.SetFault(SimIndex, hartsim::AnyCommand, silent);
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error: No answer!"));
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The device's current settings, and download parameters failed!"));
    auto w = Open(false);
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
    const int at = w->VolumeUnitCombo()->findText(QStringLiteral("m3/h=19"));
    ASSERT_GE(at, 0);
    w->VolumeUnitCombo()->setCurrentIndex(at);
    EXPECT_FLOAT_EQ(P(81)->Value(), 19);
    w->ApplyDownloadUpload();
    ASSERT_TRUE(WaitIdle(60000));
    // The volume variables of the device take the unit code 19 (litre would be 41).
    THartSimDevice device = Sim.Device(SimIndex);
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
    const QString path = dir.filePath(QStringLiteral("settings.KRF"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArrayLiteral("; QuillonVANE GL200 configuration file - Ostrand\r\n;\r\n;\r\n;\r\n"
                                  "; Serial Number : -5\r\nElectronic Offset=7\r\nOffset=333\r\nPointsNumber=2\r\n"
                                  "Level1=0\r\nVolume1=0\r\nLevel2=900\r\nVolume2=4.5\r\n"));
    }
    dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("do not match"));
    EXPECT_FALSE(w->ImportConfigurationFile(path));
    EXPECT_FLOAT_EQ(P(45)->Value(), 120);
    dialogs.ExpectMessageDlg(mrYes, QStringLiteral("(DevID=1193046) and the DevID (-5)"));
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
    w->CalculateDistanceCalibrationClick();
    EXPECT_FLOAT_EQ(P(48)->Value(), 1.0f);
    EXPECT_FALSE(w->CalculatedValuesWaiting());

    // The two-point example: written to the device at once.
    w->DistCalMeasuredEdit(0)->setValue(10);
    w->DistCalMeasuredEdit(2)->setValue(1015);
    w->CalculateDistanceCalibrationClick();
    ASSERT_TRUE(WaitIdle(60000));
    EXPECT_NEAR(P(48)->Value(), 1.005f, 1e-4);
    EXPECT_NEAR(SimState().Params[48], 1.005f, 1e-4);
    EXPECT_NEAR(SimState().Params[45], 9.95f, 0.01);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(GL200ServiceWindowOnSim, TheHistoryListsShowWhatTheDeviceRecorded)
{
    Start([](THartSimDevice &, THartSimGL200State &s) {
        s.StatusHistory[0] = 0xC5; // pulses, bits 0 and 2
        s.MeasureStatusHistory[0] = 4;
        s.MeasureStatusHistory[1] = 1;
    });
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    auto w = Open();
    const QList<QPushButton *> refresh = w->findChildren<QPushButton *>(QStringLiteral("HistoryRefreshGomb"));
    ASSERT_EQ(refresh.size(), 2);
    for (QPushButton *button : refresh) {
        button->click();
        ASSERT_TRUE(WaitIdle(30000));
    }
    QTest::qWait(50);
    const auto cell = [](QTableWidget *aList, int aRow, int aColumn) {
        const QTableWidgetItem *item = aList->item(aRow, aColumn);
        return item ? item->text() : QStringLiteral("<none>");
    };
    const QStringList row{"01", "Pulses", "", "-", "-", "Flange not found", "-", "Delay out of limits"};
    for (int c = 0; c < row.size(); ++c)
        EXPECT_EQ(cell(w->StatusHistoryList(), 0, c), row.at(c)) << c;
    EXPECT_EQ(cell(w->MeasureStatusHistoryList(), 0, 1), QStringLiteral("Level Lost"));
    EXPECT_EQ(cell(w->MeasureStatusHistoryList(), 1, 1), QStringLiteral("Full Tank"));
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(GL200ServiceWindowOnSim, AWriteProtectedDeviceShowsItAndRefusesAPageApply)
{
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
    EXPECT_EQ(w->WriteProtectionStatusLabel()->text(), QStringLiteral("Active"));
    EXPECT_TRUE(w->ClearWriteProtectGomb()->isEnabled());
    EXPECT_FALSE(w->SetWriteProtectGomb()->isEnabled());
    EXPECT_EQ(w->FormStatusBar()->PanelText(TDeviceStatusBar::SparePanel), QStringLiteral("Device write protected!"));

    const int writes = Sim.RequestCount(SimIndex, 165) + Sim.RequestCount(SimIndex, 163);
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Remove the write protection and try again!"));
    w->ApplyGroup(gl200::TServiceGroup::Operation);
    ASSERT_TRUE(WaitIdle(30000));
    EXPECT_EQ(Sim.RequestCount(SimIndex, 165) + Sim.RequestCount(SimIndex, 163), writes);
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
    ASSERT_GE(currentPage, 0);
    pages->setCurrentIndex(currentPage);
    int requests = Sim.RequestCount(SimIndex, 40);
    for (const int microAmps : {4000, 12000, 20000}) {
        ASSERT_NE(w->CurrentTestFrame()->SpeedButton(microAmps), nullptr);
        w->CurrentTestFrame()->SpeedButton(microAmps)->click();
        ASSERT_TRUE(testutil::waitFor([&] { return Sim.RequestCount(SimIndex, 40) > requests; }, 30000)) << microAmps;
        ASSERT_TRUE(WaitIdle(30000));
        requests = Sim.RequestCount(SimIndex, 40);
        EXPECT_TRUE(w->LoopCurrentForcedModeOn()) << microAmps;
    }
    pages->setCurrentIndex(0);
    ASSERT_TRUE(testutil::waitFor([&] { return Sim.RequestCount(SimIndex, 40) > requests; }, 30000));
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
    const int resets = Sim.RequestCount(SimIndex, 171);
    dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure reset all User Parameters to default value?"));
    w->findChild<QPushButton *>(QStringLiteral("ResetUserParametersGomb"))->click();
    ASSERT_TRUE(testutil::waitFor([&] { return Sim.RequestCount(SimIndex, 171) > resets; }, 30000));
    ASSERT_TRUE(WaitIdle(30000));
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
    dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("The file not exists!\r\nRetry?"));
    w->LoadFromFileClick();

    // Saved as .par, then "settings.txt" under "All files" loads that file.
    dialogs.ExpectSaveFile(dir.filePath(QStringLiteral("settings")), 1);
    w->SaveToFileClick();
    ASSERT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("settings.par"))));
    dialogs.ExpectOpenFile(dir.filePath(QStringLiteral("settings.txt")), 3);
    w->LoadFromFileClick(); // no failure box: the editor took the file
    EXPECT_TRUE(P(45)->CheckedForDownloadUpload()); // the groups wait for "Apply"

    // "settings.krf" chosen under the .krf filter is imported.
    const QString krf = dir.filePath(QStringLiteral("settings.krf"));
    {
        QFile f(krf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArrayLiteral("; QuillonVANE GL200 configuration file - Ostrand\n;\n;\n;\n"
                                  "; Serial Number : 1193046\nOffset=444\n"));
    }
    dialogs.ExpectOpenFile(krf, 2);
    w->LoadFromFileClick();
    EXPECT_FLOAT_EQ(P(45)->Value(), 444);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}
