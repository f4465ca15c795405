// The WMZ4xx end to end: the program's main window with its own registration against
// the simulator's example WMZ4xx, found by Detect All and used from the device list.

#include "MainFormOnSim.h"

#include "Chart.h"
#include "ChartSeries.h"
#include "DevHartOstWMZ4xx.h"
#include "DeviceRegistry.h"
#include "HARTOstWMZ4xx.h"
#include "HARTOstWMZ4xxWindows.h"
#include "HartSimWmz4xx.h"
#include "OstWMZ4xxCalibration.h"
#include "OstWMZ4xxSubCommandEngine.h"
#include "OstWMZ4xxUserCalWin.h"
#include "HARTOstTypes.h"
#include "NodeStatusBar.h"

#include "MySpinEdit.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <QApplication>
#include <QTimer>
#include <functional>

namespace {

constexpr int WmzRow = 0;

struct WMZ4xxOnMainForm : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(WMZ4XX_EXAMPLE_FILE)));
        ASSERT_EQ(Sim.Device(0).Personality, QStringLiteral("wmz4xx"));
        // Without noise the values read back are the simulator's own.
        Sim.ModifyDevice(0, [](THartSimDevice &d) { d.State<THartSimWmz4xxState>()->Noise = 0; });
    }
    void Open()
    {
        Create();
        AddNetwork();
        DetectAll(1);
    }
    TDev_HartOstWMZ4xx *Wmz() const { return dynamic_cast<TDev_HartOstWMZ4xx *>(Controller(WmzRow)); }
    THartSimWmz4xxState State() const { return *Sim.Device(0).State<THartSimWmz4xxState>(); }
    // Runs the engine's prepared list as the calibration wizard does, until the line is idle.
    bool RunList(void (THART_OstWMZ4xx::*aPrepare)())
    {
        THART_OstWMZ4xx *engine = Wmz()->Engine();
        (engine->*aPrepare)();
        Net()->StartSingleBatchCommandList(uint8_t(engine->Index()), sys_stat_ReadingDeviceData);
        return Idle(20000);
    }
    template <class T>
    static T *Shown()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = dynamic_cast<T *>(w); t && t->isVisible())
                return t;
        return nullptr;
    }
    // The device list's Calibration command with aJourney run in the wizard once its
    // first read went out (a real timer, so the wizard's own queued start has run).
    bool RunCalibrationWizard(const std::function<void(TOstWMZ4xxUserCalWin *)> &aJourney)
    {
        testutil::TModalDrivenHere driven;
        bool ran = false;
        const int before = Asked(0, 140);
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *w = dynamic_cast<TOstWMZ4xxUserCalWin *>(QApplication::activeModalWidget());
            if (ran || !w || (Asked(0, 140) == before && w->CalDevState() == 0))
                return;
            ran = true;
            poll.stop();
            aJourney(w);
            if (w->isVisible())
                w->reject();
        });
        poll.start();
        if (!RunListCommand(QStringLiteral("Calibration"), WmzRow))
            return false;
        return ran;
    }
    static void Shot(QWidget *aWindow, const char *aName)
    {
        if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
            aWindow->grab().save(dir + QLatin1Char('/') + QLatin1String(aName));
    }
};

} // namespace

TEST_F(WMZ4xxOnMainForm, DetectedWithItsControllerItsWindowsOpenAndItsListsReachTheDevice)
{
    Open();
    TDev_HartOstWMZ4xx *wmz = Wmz();
    ASSERT_NE(wmz, nullptr) << Controller(WmzRow)->GetClassName().toStdString();
    THART_OstWMZ4xx *engine = wmz->Engine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->DeviceIdentData()->FactoryID(), 151);
    EXPECT_EQ(engine->DeviceIdentData()->TypeID(), 31);
    EXPECT_EQ(List->Row(WmzRow)->text(TNodeListForm::colTag), QStringLiteral("CT-401"));
    for (const QString &line : NodeLogLines() + SystemLogLines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("Resource not found"))) << line.toStdString();
    }

    // Device Settings: the WMZ4xx programming window.
    bool progShown = false;
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = dynamic_cast<THARTOstWMZ4xxPrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            progShown = w->isVisible();
            ASSERT_TRUE(Idle(15000));
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Ostrand WMZ-4xx Velmora"));
            Shot(w, "wmz4xx_programming_window.png");
            w->done(THARTGenericPrgWForm::mrNo);
        },
        30000);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), WmzRow));
    ASSERT_TRUE(*ran);
    EXPECT_TRUE(progShown);
    ASSERT_TRUE(Idle());

    // The row's tick brings the measurement window up; Trend On, then Polling: commands 2 and 3.
    List->Row(WmzRow)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Trend On"), WmzRow));
    auto *trend = dynamic_cast<THARTOstWMZ4xx_TrendWindow *>(wmz->DeviceTrendWin());
    ASSERT_NE(trend, nullptr);
    EXPECT_TRUE(trend->isVisible());
    const int before2 = Asked(0, 2), before3 = Asked(0, 3);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), WmzRow));
    ASSERT_TRUE(testutil::waitFor([&] { return trend->TrendChart()->Series(0)->Count() >= 2; }, 20000));
    auto *meas = dynamic_cast<THARTOstWMZ4xxMeasWForm *>(wmz->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    EXPECT_TRUE(meas->isVisible());
    EXPECT_GT(Asked(0, 2), before2);
    EXPECT_GT(Asked(0, 3), before3);
    EXPECT_EQ(Asked(0, 140), 0);
    EXPECT_TRUE(meas->PrimaryValueStaticText->text().startsWith(QStringLiteral("1.250 ")))
        << meas->PrimaryValueStaticText->text().toStdString();
    Shot(meas, "wmz4xx_measurement_window.png");
    Shot(trend, "wmz4xx_trend_window.png");
    StopPolling();

    // The calibration lists, with the identification number from the device id.
    auto *storage = engine->SubCommandDataStorage();
    storage->DeviceIdentification()->SetIdentificationNumber(engine->DeviceIdentData()->DevID());
    ASSERT_TRUE(RunList(&THART_OstWMZ4xx::PrepareReadAllParametersCmdList));
    EXPECT_EQ(storage->DeviceIdentification()->Tag(), QStringLiteral("CT-401"));
    EXPECT_EQ(storage->DeviceCalibrationUserInfo()->UserName(), QStringLiteral("Factory"));
    EXPECT_EQ(storage->DeviceIdentification()->OstrandSerialNumber(), QStringLiteral("W401-17"));

    storage->DeviceCalibrationData()->SetKCoefficient0_1024Value(1100);
    ASSERT_TRUE(RunList(&THART_OstWMZ4xx::PrepareSetKCorrectionValueCmdList));
    EXPECT_EQ(State().K1024, 1100);

    storage->DeviceCalibrationUserInfo()->SetUserName(QStringLiteral("Service"));
    storage->DeviceCalibrationUserInfo()->SetUserID(77);
    ASSERT_TRUE(RunList(&THART_OstWMZ4xx::PrepareLastStepSaveAllCalSettingsCmdList));
    EXPECT_EQ(State().UserName(), QStringLiteral("Service"));
    EXPECT_EQ(State().UserID(), 77u);
    EXPECT_EQ(State().Saves, 1);
    EXPECT_NE(State().Status & THartSimWmz4xxState::StatusSavedOk, 0);
    EXPECT_TRUE(engine->SubCommandEngine()->IsParametersSavingOkEnd());

    // Calibration mode: polling reads the variables instead of 2 and 3.
    engine->SubCommandEngine()->SetCalibrationModeOn(true);
    const int before140 = Asked(0, 140);
    const int after2 = Asked(0, 2);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), WmzRow));
    ASSERT_TRUE(testutil::waitFor([&] { return Asked(0, 140) >= before140 + 4; }, 20000));
    StopPolling();
    EXPECT_EQ(Asked(0, 2), after2);
    const auto *variables = storage->DeviceVariables();
    EXPECT_FLOAT_EQ(variables->NotKorPVValue(), 1250.0f);
    EXPECT_FLOAT_EQ(variables->KorPVValue(), float(1250 * 1100 / 1024));
    EXPECT_EQ(variables->KCoefficient(), 1100);
    engine->SubCommandEngine()->SetCalibrationModeOn(false);

    // A scripted fault ends the read as an error and leaves the storage as it was.
    const QString tagBefore = storage->DeviceIdentification()->Tag();
    Sim.ModifyDevice(0, [](THartSimDevice &d) {
        THartSimWmz4xxState *s = d.State<THartSimWmz4xxState>();
        s->Faults[8].BadCRC = true;
        s->SetUserText(34, 16, QStringLiteral("Changed"));
    });
    ASSERT_TRUE(RunList(&THART_OstWMZ4xx::PrepareReadAllParametersCmdList));
    EXPECT_EQ(engine->SubCommandEngine()->LastFrameError(), subcmd::scfErr_CRC);
    EXPECT_EQ(storage->DeviceCalibrationUserInfo()->UserName(), QStringLiteral("Service"));
    EXPECT_EQ(storage->DeviceIdentification()->Tag(), tagBefore);
    // The failed exchange is reported as the network reports any failed batch.
    ASSERT_TRUE(testutil::waitFor([&] { return !Dialogs.Requests().empty(); }, 10000));
    ASSERT_EQ(Dialogs.Requests().size(), 1u);
    EXPECT_TRUE(Dialogs.Requests().front().Text.contains(QStringLiteral("HART ENGINE SLAVE ERROR!")))
        << Dialogs.Requests().front().Text.toStdString();
    Form.reset();
}

TEST_F(WMZ4xxOnMainForm, TheRegistryRowNamesTheFamilysClass)
{
    TDevice ident;
    ident.DevFactID = 151;
    ident.DevTypeID = 31;
    EXPECT_EQ(TDeviceRegistry::IntendedClassName(ident), TDev_HartOstWMZ4xx::RegistryClassName());
    EXPECT_TRUE(TDeviceRegistry::IsClassRegistered(TDev_HartOstWMZ4xx::RegistryClassName()));
}

TEST_F(WMZ4xxOnMainForm, AUserCalibrationFromTheDeviceListWritesTheCorrectionSavesAndVerifies)
{
    // 1000.000 uS measured against a reference of 1100 uS.
    Sim.ModifyDevice(0, [](THartSimDevice &d) { d.State<THartSimWmz4xxState>()->U = 1000.0f; });
    Open();
    TDev_HartOstWMZ4xx *wmz = Wmz();
    ASSERT_NE(wmz, nullptr);

    // Device Settings reads the device into the programming window.
    auto prog = testutil::DriveNextModal(
        [&](QDialog *d) {
            ASSERT_NE(dynamic_cast<THARTOstWMZ4xxPrgWForm *>(d), nullptr);
            ASSERT_TRUE(Idle(15000));
            d->done(THARTGenericPrgWForm::mrNo);
        },
        30000);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), WmzRow));
    ASSERT_TRUE(*prog);
    ASSERT_TRUE(Idle());
    // Trend On follows polling.
    ASSERT_TRUE(RunListCommand(QStringLiteral("Trend On"), WmzRow));
    auto *trend = dynamic_cast<THARTOstWMZ4xx_TrendWindow *>(wmz->DeviceTrendWin());
    ASSERT_NE(trend, nullptr);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), WmzRow));
    ASSERT_TRUE(testutil::waitFor([&] { return trend->TrendChart()->Series(0)->Count() >= 2; }, 20000));
    StopPolling();

    const int savesBefore = State().Saves;
    bool finished = false;
    ASSERT_TRUE(RunCalibrationWizard([&](TOstWMZ4xxUserCalWin *w) {
            w->FBeallasiIdo = 10; // the early stop ends the measurement once it settles
            w->FRetryMessageSeconds = 1;
            auto page = [w] { return w->CalibrationPageControl()->currentWidget(); };
            // The first read fills the info page.
            ASSERT_TRUE(testutil::waitFor([&] { return w->CalDevState() != 0; }, 15000));
            ASSERT_TRUE(Idle(15000));
            EXPECT_EQ(page(), w->CalibrationDataTabSheet);
            EXPECT_TRUE(w->InfoLabel->text().contains(QStringLiteral("Tag: CT-401"))) << w->InfoLabel->text().toStdString();
            EXPECT_TRUE(w->InfoLabel->text().contains(QStringLiteral("Factory")));
            // Yes enters calibration mode and goes on to Step 1.
            w->NextGombClick();
            ASSERT_EQ(page(), w->DeviceCalibrationAttentionTabSheet);
            QTest::mouseClick(w->YesGomb, Qt::LeftButton);
            ASSERT_TRUE(testutil::waitFor([&] { return page() == w->CalStep1TabSheet; }, 15000));
            EXPECT_TRUE(State().CalibrationMode);
            w->CalStep1TargetVezetokepessegValueSP->SetValue(1100);
            QTest::mouseClick(w->NextGomb(), Qt::LeftButton);
            ASSERT_EQ(page(), w->CalStep2TabSheet);
            // The measurement settles, 1126 is written, the proof lands near 1099.6 uS,
            // Step 3 saves by itself and the verification passes.
            QTest::mouseClick(w->CalStep2StartMeresGomb, Qt::LeftButton);
            ASSERT_TRUE(testutil::waitFor([&] { return page() == w->EndCalCompletedTabSheet; }, 90000))
                << int(w->CalProgressState()) << " " << page()->objectName().toStdString();
            EXPECT_EQ(w->CalProgressState(), 7);
            EXPECT_NEAR(w->CalMeasFrame->LastKorValue(), 1099.6, 0.1);
            EXPECT_EQ(w->CalibrationStatusStatusLabel->text(), QStringLiteral("Ok - calibrated!"));
            EXPECT_TRUE(w->VerifyForm()->VerifyMemo()->toPlainText().isEmpty());
            Shot(w, "wmz4xx_calibration_finished.png");
            ASSERT_TRUE(Idle());
            finished = true;
            // The last page: the saved data, Next off, and the wizard's own exit.
            w->NextGombClick();
            EXPECT_EQ(page(), w->SavedCalibrationDataTabSheet);
            EXPECT_FALSE(w->NextGomb()->isEnabled());
            ASSERT_TRUE(w->SavedDataExitGomb->isVisible());
            QTest::mouseClick(w->SavedDataExitGomb, Qt::LeftButton);
            EXPECT_TRUE(testutil::waitFor([&] { return !w->isVisible(); }, 15000));
        }));
    ASSERT_TRUE(finished);
    ASSERT_TRUE(Idle());
    // The device now holds the correction, the user and the program's code.
    EXPECT_EQ(State().K1024, 1126);
    EXPECT_EQ(State().Saves, savesBefore + 1);
    EXPECT_EQ(State().UserID(), OstCalibrationUserCode);
    EXPECT_EQ(State().UserName(), wmz4xxcal::WireSafeUserName(wmz4xxcal::LoginUserName()).left(16).trimmed());
    EXPECT_FALSE(State().CalibrationMode);
    EXPECT_TRUE(Dialogs.Unexpected().empty());
}

TEST_F(WMZ4xxOnMainForm, ABadCRCWhileMeasuringWritesNothingAndADeviceHoldingAnotherCorrectionFailsTheVerification)
{
    Sim.ModifyDevice(0, [](THartSimDevice &d) {
        THartSimWmz4xxState *s = d.State<THartSimWmz4xxState>();
        s->U = 1000.0f;
        s->Faults[34].BadCRC = true; // every measured-value reply fails its check
    });
    Open();
    ASSERT_NE(Wmz(), nullptr);
    bool ended = false;
    ASSERT_TRUE(RunCalibrationWizard([&](TOstWMZ4xxUserCalWin *w) {
        w->FBeallasiIdo = 2;
        w->FRetryMessageSeconds = 1;
        w->SaveCalDataAutomaticCheckBox->setChecked(false);
        auto page = [w] { return w->CalibrationPageControl()->currentWidget(); };
        ASSERT_TRUE(testutil::waitFor([&] { return w->CalDevState() != 0; }, 15000));
        ASSERT_TRUE(Idle(15000));
        w->NextGombClick();
        w->YesGombClick();
        ASSERT_TRUE(testutil::waitFor([&] { return page() == w->CalStep1TabSheet; }, 15000));
        w->CalStep1TargetVezetokepessegValueSP->SetValue(1100);
        w->NextGombClick();
        ASSERT_EQ(page(), w->CalStep2TabSheet);
        // The bad replies are polling errors, not "No answer!": the reading never
        // settles, is retried and warned about, and nothing is written.
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The measured value is not stable, try again!"));
        w->CalStep2StartMeresGombClick();
        ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 90000));
        EXPECT_EQ(w->CalProgressState(), 2);
        EXPECT_EQ(State().K1024, 1024);
        // With good replies it settles, writes 1126 and proves it; then the device
        // holds another correction than the one saved.
        Sim.ModifyDevice(0, [](THartSimDevice &d) { d.State<THartSimWmz4xxState>()->Faults.clear(); });
        w->FBeallasiIdo = 10; // enough samples to settle; the early stop ends it sooner
        w->CalStep2StartMeresGombClick();
        ASSERT_TRUE(testutil::waitFor([&] { return page() == w->CalStepEndSaveCalDataTabSheet; }, 90000))
            << int(w->CalProgressState());
        ASSERT_TRUE(Idle());
        EXPECT_EQ(State().K1024, 1126);
        Sim.ModifyDevice(0, [](THartSimDevice &d) { d.State<THartSimWmz4xxState>()->K1024 = 1100; });
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Verify Error!"));
        w->ApplyGombClick();
        ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 20000));
        EXPECT_EQ(w->VerifyForm()->VerifyMemo()->toPlainText(),
                  QStringLiteral("KCorrectionValue :-> Send: 1126; Read: 1100"));
        EXPECT_EQ(page(), w->CalibrationDataTabSheet);
        EXPECT_EQ(w->CalProgressState(), 8);
        ASSERT_TRUE(Idle());
        ended = true;
        w->done(QDialog::Rejected);
    }));
    EXPECT_TRUE(ended);
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << r.Text.toStdString();
}

// Closed in the settling count of "Measurement - Calibration Start" and left with Yes,
// the wizard gives the network back as it found it: the list's Polling afterwards runs
// without the wizard's user max timer (which would end it after 2:00 without a word),
// and the line's wait time-out is the network's own again.
TEST_F(WMZ4xxOnMainForm, AWizardClosedWhileSettlingLeavesNoUserMaxTimerToTheListsPolling)
{
    Sim.ModifyDevice(0, [](THartSimDevice &d) { d.State<THartSimWmz4xxState>()->U = 1000.0f; });
    Open();
    ASSERT_NE(Wmz(), nullptr);
    auto *com = dynamic_cast<TComEngine *>(Net()->ComEngine());
    ASSERT_NE(com, nullptr);
    const uint32_t waitTimeout = com->WaitTimeout();
    bool closed = false;
    ASSERT_TRUE(RunCalibrationWizard([&](TOstWMZ4xxUserCalWin *w) {
        auto page = [w] { return w->CalibrationPageControl()->currentWidget(); };
        ASSERT_TRUE(testutil::waitFor([&] { return w->CalDevState() != 0; }, 15000));
        ASSERT_TRUE(Idle(15000));
        w->NextGombClick();
        QTest::mouseClick(w->YesGomb, Qt::LeftButton);
        ASSERT_TRUE(testutil::waitFor([&] { return page() == w->CalStep1TabSheet; }, 15000));
        w->CalStep1TargetVezetokepessegValueSP->SetValue(1100);
        QTest::mouseClick(w->NextGomb(), Qt::LeftButton);
        ASSERT_EQ(page(), w->CalStep2TabSheet);
        QTest::mouseClick(w->CalStep2StartMeresGomb, Qt::LeftButton);
        ASSERT_TRUE(testutil::waitFor([&] { return Net()->GetPollingStateIsProgress(); }, 15000));
        ASSERT_TRUE(Net()->GetPollingUserMaxTimerActive());
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Calibration of the device is in progress"));
        EXPECT_TRUE(w->close());
        closed = !w->isVisible();
    }));
    ASSERT_TRUE(closed);
    ASSERT_TRUE(testutil::waitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 10000));
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(Net()->GetPollingUserMaxTimerActive());
    EXPECT_FALSE(Net()->GetPollingNoWindowModeEnabled());
    EXPECT_EQ(com->WaitTimeout(), waitTimeout);

    List->Row(WmzRow)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), WmzRow));
    ASSERT_TRUE(testutil::waitFor([&] { return Net()->GetPollingStateIsProgress(); }, 10000));
    EXPECT_FALSE(Net()->GetPollingUserMaxTimerActive());
    EXPECT_FALSE(List->NodeStatusBar->PanelText(3).startsWith(QStringLiteral("Polling User Max Timer Active!")))
        << List->NodeStatusBar->PanelText(3).toStdString();
    StopPolling();
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << r.Text.toStdString();
}
