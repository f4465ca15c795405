// The WVxxxx devices of the simulator's example file in the program's main window:
// Detect All finds the three members with their controllers, their programming windows
// read and upload their pages, polling fills the measurement and trend windows, and the
// status window paints an error bit.

#include "MainFormOnSim.h"

#include "DevHartOstWxxxxx.h"
#include "DeviceRegistry.h"
#include "HARTOstWxxxxx.h"
#include "HARTOstWxxxxxMBlock.h"
#include "HARTOstWxxxxxWindows.h"
#include "HARTOstTypes.h"
#include "HartSimWvxxxx.h"
#include "MyBaseComboBox.h"
#include "StabilizingWaitForms.h"
#include "StatusBitCheckList.h"
#include "WVxxxxFrames.h"
#include "WVxxxxMemberCalWForms.h"
#include "CalTableContainer.h"

#include "Chart.h"

#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItem>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// The example file's devices: rows and simulator indexes 0 to 2 at addresses 1 to 3.
constexpr int WVR600Row = 0;
constexpr int WVB600Row = 1;
constexpr int WVQ600Row = 2;

const char *const WVxxxxClasses[] = {"TDev_HartOstWVR600", "TDev_HartOstWVB600", "TDev_HartOstWVQ600"};

struct WVxxxxOnMainForm : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        EndAddress = 3;
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(WVXXXX_EXAMPLE_FILE)));
    }
    void TearDown() override
    {
        TMainFormOnSim::TearDown();
        for (const char *name : WVxxxxClasses)
            TDeviceRegistry::RegisterClass(QString::fromLatin1(name), {});
    }
    void Open()
    {
        Create();
        AddNetwork();
        DetectAll(3);
        // The table reads so far (the list's identification may read it too): a window's
        // opening read is one more than these, however early it ends.
        for (int row = 0; row < 3; ++row)
            TableReadsAtOpen[row] = Asked(row, 150);
    }
    int TableReadsAtOpen[3] = {};
    THART_OstWxxxxx *Engine(int aRow) const
    {
        return dynamic_cast<THART_OstWxxxxx *>(Controller(aRow)->DeviceHARTEngine());
    }
    // The calibration window's opening reads (the status, the sensor information and
    // the table) have ended. They start after the show, so an idle line alone is not it.
    void WaitForOpeningReads(int aRow, TWVxxxxCalWGraphForm *w)
    {
        const int tableReads = TableReadsAtOpen[aRow];
        ASSERT_TRUE(testutil::waitFor(
            [&] {
                return Asked(aRow, 150) > tableReads && Idle(50) && !w->FormFirstShow() && w->isEnabled();
            },
            15000))
            << NodeLogLines().mid(std::max<qsizetype>(0, NodeLogLines().size() - 15)).join(QLatin1Char('\n')).toStdString();
        QCoreApplication::processEvents();
    }
    // Next, then Yes on the attention page, the damping of 1 s forced to 0.
    void EnterCalibrationMode(TWVxxxxCalWGraphForm *w)
    {
        w->NextGomb()->click();
        ASSERT_EQ(w->Calibration_PageControl()->currentWidget(), w->AttentionTabSheet);
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The current damping value (1 sec)"));
        w->AttentionYesGomb->click();
        ASSERT_TRUE(Idle(15000));
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->NextGomb()->isEnabled());
    }
    // From the attention page through "No" on the sensor-change page.
    static void ToCalibrationPageNotFirst(TWVxxxxCalWGraphForm *w)
    {
        w->NextGomb()->click();
        w->SensorCsereNoGomb->click();
        w->NextGomb()->click();
        ASSERT_EQ(w->Calibration_PageControl()->currentWidget(), w->CalibrationTabSheet);
    }
    // The store button with the damping check off, its message answered.
    void StoreOneRefresh(TWVxxxxMemberCalWForm *w, const QString &aMessage)
    {
        w->DampingCheck->setChecked(false);
        Dialogs.ExpectMessageDlg(mrOk, aMessage);
        w->StoreGomb->click();
        ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.AllAnsweredAsScripted(); }, 15000));
        ASSERT_TRUE(Idle(15000));
        QCoreApplication::processEvents();
    }
    // The store button with the damping check on: the settling watch shows its
    // countdown, the settled point is written and aMessage answered. The watch is cut
    // from 30 s to a time that still gathers the ten samples of the settle check on a
    // loaded machine.
    void StoreSettled(TWVxxxxMemberCalWForm *w, const QString &aMessage, TModalResult aAnswer)
    {
        w->SetSettlingTime(8);
        w->DampingCheck->setChecked(true);
        Dialogs.ExpectMessageDlg(aAnswer, aMessage);
        w->StoreGomb->click();
        ASSERT_TRUE(testutil::waitFor([&] { return w->StabilizingWaitForm() != nullptr; }, 15000));
        ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.AllAnsweredAsScripted(); }, 30000));
        ASSERT_TRUE(Idle(15000));
        QCoreApplication::processEvents();
    }
    // No window of the program but the main window and the wizard is on screen.
    static void ExpectNoDialogLeftOpen(QWidget *aWizard)
    {
        for (QWidget *t : QApplication::topLevelWidgets()) {
            if (t == aWizard || !t->isVisible() || qobject_cast<TVerimo2_MainForm *>(t))
                continue;
            ADD_FAILURE() << "left open: " << t->metaObject()->className() << " \""
                          << t->windowTitle().toStdString() << "\"";
        }
    }
    // The WVB600 at a raw 262 mV: its wizard from the device list, in calibration mode
    // on the measuring page of the "+250mV" buffer, where aStore stores the offset;
    // Apply closes the wizard after, the damping restored.
    void RunWVB600OffsetFrom250mVBuffer(const std::function<void(THARTOstWVB600CalWForm *)> &aStore)
    {
        Sim.ModifyDevice(WVB600Row, [](THartSimDevice &d) {
            d.State<THartSimWvxxxxState>()->Raw = 262.0f;
            d.State<THartSimWvxxxxState>()->RawNoise = 0.0f;
        });
        Open();
        auto ran = testutil::DriveNextModal(
            [&](QDialog *d) {
                auto *w = dynamic_cast<THARTOstWVB600CalWForm *>(d);
                ASSERT_NE(w, nullptr);
                WaitForOpeningReads(WVB600Row, w);
                EnterCalibrationMode(w);
                w->NextGomb()->click(); // past the sensor-change page, which the WVB600 skips
                ASSERT_EQ(w->Calibration_PageControl()->currentWidget(), w->CalibrationTabSheet);
                w->BufferList->setCurrentIndex(1); // "+250mV"
                ASSERT_TRUE(w->NextGomb()->isEnabled());
                w->NextGomb()->click();
                ASSERT_EQ(w->Calibration_PageControl()->currentWidget(), w->CalibrationTabSheet2);
                aStore(w);
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_EQ(w->Calibration_PageControl()->currentWidget(), w->FinishedTabSheet);
                Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Damping time value is successfully restored (1 sec)!"));
                w->ApplyGomb()->click();
                EXPECT_TRUE(testutil::waitFor([&] { return !w->isVisible(); }, 15000));
            },
            60000);
        ASSERT_TRUE(RunListCommand(QStringLiteral("Calibration"), WVB600Row));
        ASSERT_TRUE(*ran);
        ASSERT_TRUE(Idle());
        const THartSimDevice b = Sim.Device(WVB600Row);
        ASSERT_FALSE(b.Maker->SensorTable.empty());
        EXPECT_FLOAT_EQ(b.Maker->SensorTable[0].UnCal, -12.0f);
        EXPECT_FLOAT_EQ(b.Maker->SensorTable[0].Output, 0.0f);
        EXPECT_EQ(b.Maker->Parameters.at(20).Value, 1.0);
        EXPECT_FALSE(b.Maker->InRemoteMode());
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    }
    static void Shot(QWidget *aWindow, const QString &aName)
    {
        if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
            aWindow->grab().save(dir + QLatin1Char('/') + aName);
    }
    static void SelectPage(THARTOstWxxxxxPrgWForm *w, const QString &aCaption)
    {
        for (int i = 0; i < 16; ++i)
            if (w->TreeItemAt(i) && w->TreeItemAt(i)->text(0) == aCaption)
                w->SelectTreeItem(i);
        QCoreApplication::processEvents();
    }
    // Opens the row's programming window with "Device Settings" and runs aBody in it
    // once its first read ended.
    void InProgrammingWindow(int aRow, const std::function<void(THARTOstWxxxxxPrgWForm *)> &aBody)
    {
        auto ran = testutil::DriveNextModal(
            [&](QDialog *d) {
                auto *w = dynamic_cast<THARTOstWxxxxxPrgWForm *>(d);
                ASSERT_NE(w, nullptr);
                ASSERT_TRUE(Idle(15000));
                QCoreApplication::processEvents();
                aBody(w);
                ASSERT_TRUE(Idle(15000));
                w->done(THARTGenericPrgWForm::mrNo);
            },
            30000);
        ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), aRow));
        ASSERT_TRUE(*ran);
        ASSERT_TRUE(Idle());
    }
};

void PickInWindow(QComboBox *aCombo, int aIndex)
{
    aCombo->setCurrentIndex(aIndex);
    emit aCombo->activated(aIndex);
}

} // namespace

TEST_F(WVxxxxOnMainForm, DetectAllFindsTheThreeMembersAndTheirProgrammingWindowsReadAndUpload)
{
    for (const char *name : WVxxxxClasses)
        ASSERT_TRUE(TDeviceRegistry::IsClassRegistered(QString::fromLatin1(name)));
    Open();
    const QStringList members = TDev_HartOstWxxxxx::MemberNames();
    const QStringList tags = {"PH-607", "ORP-608", "DO-609"};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(List->Row(row)->text(TNodeListForm::colTag), tags[row]);
        auto *wv = dynamic_cast<TDev_HartOstWxxxxx *>(Controller(row));
        ASSERT_NE(wv, nullptr);
        EXPECT_EQ(wv->MemberName(), members[row]);
        EXPECT_EQ(wv->GetClassName(), QStringLiteral("Ost%1_Device").arg(members[row]));
        EXPECT_EQ(wv->Engine()->GetClassName(), QStringLiteral("HART_Ost%1").arg(members[row]));
    }
    Shot(Form.get(), QStringLiteral("wvxxxx_device_list.png"));

    // Each window reads its pages from the device.
    InProgrammingWindow(WVQ600Row, [&](THARTOstWxxxxxPrgWForm *w) {
        EXPECT_EQ(w->windowTitle().left(24), QStringLiteral("Ostrand WVQ600 - Velmora"));
        EXPECT_EQ(w->ApplicationFrm->Mertekegyseg(), QStringLiteral("mg/l")); // P02 = 10
        auto *opt = dynamic_cast<TMeasureOptimalizeFrame_WVQ600 *>(w->MeasureOptimalizeFrm);
        ASSERT_NE(opt, nullptr);
        EXPECT_DOUBLE_EQ(opt->PressureCorrection_SpinEdit->Value(), 755.0);
        EXPECT_DOUBLE_EQ(opt->SalinityCorrection_SpinEdit->Value(), 0.5);
        EXPECT_TRUE(w->OutputsFrm->RelayGroupBox->isHidden()); // P98 1320: no relay
        for (const char *page : {"Application", "Outputs", "Measurement optimalization"}) {
            SelectPage(w, QString::fromLatin1(page));
            Shot(w, QStringLiteral("wvxxxx_wvq600_%1.png").arg(QString::fromLatin1(page).left(7)));
        }
    });
    InProgrammingWindow(WVB600Row, [&](THARTOstWxxxxxPrgWForm *w) {
        EXPECT_EQ(w->ApplicationFrm->Mertekegyseg(), QStringLiteral("mV"));
        EXPECT_DOUBLE_EQ(w->OutputsFrm->OutputValueFor4mA_SpinEdit->Value(), -1000.0);
        EXPECT_FALSE(w->OutputsFrm->RelayGroupBox->isHidden());
        SelectPage(w, QStringLiteral("Outputs"));
        Shot(w, QStringLiteral("wvxxxx_wvb600_Outputs.png"));
    });

    // The WVR600: relay on PV with hysteresis, EN 8.5 above DEN 6.5; the four diagrams
    // as the settings change; then "Temp" with manual compensation goes to the device.
    InProgrammingWindow(WVR600Row, [&](THARTOstWxxxxxPrgWForm *w) {
        TOutputsFrame_WVxxxx *out = w->OutputsFrm;
        EXPECT_EQ(out->RelayModeComboBox->currentIndex(), 1);
        EXPECT_EQ(out->RelayDiagram(), QStringLiteral("WVxxxxReleFunkcio_02"));
        SelectPage(w, QStringLiteral("Outputs"));
        const struct
        {
            int Function;
            float EN, DEN;
        } shots[] = {{1, 8.5f, 6.5f}, {1, 6.5f, 8.5f}, {0, 8.5f, 6.5f}, {0, 6.5f, 8.5f}};
        for (const auto &s : shots) {
            out->SetRelayFunction(s.Function);
            out->SetRelayEN(s.EN);
            out->SetRelayDEN(s.DEN);
            QCoreApplication::processEvents();
            Shot(w, QStringLiteral("wvxxxx_wvr600_outputs_%1.png").arg(out->RelayDiagram()));
        }
        out->SetRelayEN(8.5f);
        out->SetRelayDEN(6.5f);
        out->SetRelayFunction(0);
        EXPECT_FALSE(w->ParameterItemChanged());

        PickInWindow(out->RelayModeComboBox, 2);
        PickInWindow(w->MeasureOptimalizeFrm->TemperatureCompensationMode_ComboBox, 1);
        EXPECT_TRUE(w->ParameterItemChanged());
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        w->SendGomb()->click();
        ASSERT_TRUE(Idle(15000));
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->ParameterItemChanged());
    });
    const THartSimDevice r = Sim.Device(WVR600Row);
    EXPECT_EQ(r.Maker->Parameters.at(13).Value, 2.0);
    EXPECT_EQ(r.Maker->Parameters.at(6).Value, 1.0);
    EXPECT_EQ(r.Maker->Parameters.at(14).Value, 8.5); // untouched
    EXPECT_FALSE(r.Maker->InRemoteMode());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(WVxxxxOnMainForm, PollingFillsTheMeasurementAndTrendWindowsAndTheStatusWindowPaintsAnErrorBit)
{
    Open();
    TDev_HartGeneric *q = Controller(WVQ600Row);
    ASSERT_NE(dynamic_cast<TDev_HartOstWVQ600 *>(q), nullptr);

    List->Row(WVQ600Row)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Trend On"), WVQ600Row));
    auto *trend = dynamic_cast<THARTOstWxxxxxTrendWindow *>(q->DeviceTrendWin());
    ASSERT_NE(trend, nullptr);
    TChartSeries *temp = trend->TrendChart()->SeriesByName(QStringLiteral("Series_Temp"));
    ASSERT_NE(temp, nullptr);
    EXPECT_FALSE(temp->Active());
    trend->TrendChart()->LegendEntryToggled(temp); // the legend's check box, as a click toggles it
    EXPECT_TRUE(temp->Active());
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), WVQ600Row));
    auto *meas = dynamic_cast<THARTOstWxxxxxMeasWForm *>(q->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    ASSERT_TRUE(testutil::waitFor([&] { return temp->Count() >= 2; }, 20000));
    ASSERT_TRUE(testutil::waitFor([&] { return meas->PrimaryValueStaticText->text() != QStringLiteral("-"); }, 20000));
    StopPolling();
    EXPECT_TRUE(meas->isVisible());
    EXPECT_EQ(meas->PrimaryValueStaticText->text(), QStringLiteral("82.50 %"));
    EXPECT_EQ(meas->TemperatureValue_StaticText->text().left(4), QStringLiteral("12.5"));
    EXPECT_EQ(meas->MeasurementModeStaticText->text(), QStringLiteral("Dissolved oxygen measurement"));
    EXPECT_TRUE(meas->ERStatusStaticText->text().startsWith(QStringLiteral("Sens. Service (Err5)")));
    EXPECT_EQ(temp->YValue(temp->Count() - 1), 12.5);
    EXPECT_TRUE(trend->TemperatureValue_StaticText->text().startsWith(QStringLiteral("12.5 ")));
    Shot(meas, QStringLiteral("wvxxxx_measurement_window.png"));
    Shot(trend, QStringLiteral("wvxxxx_trend_window.png"));

    Select(WVQ600Row);
    List->DeviceListViewPopupMenuPopup();
    ASSERT_TRUE(RunListCommand(QStringLiteral("Show Device Status Window"), WVQ600Row));
    auto *status = dynamic_cast<TOstWxxxxxDeviceStatusANDErrorForm *>(q->DeviceStatusWin());
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(Idle());
    status->RefreshButton()->click();
    ASSERT_TRUE(testutil::waitFor([&] { return status->ErrorList()->IsChecked(9); }, 20000));
    EXPECT_EQ(status->ErrorList()->PaintedColor(9), clYellow);
    ASSERT_TRUE(Idle());
    Shot(status, QStringLiteral("wvxxxx_status_window.png"));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// The measurement window's relay group follows the hardware code (P98) the device
// reported: the WVQ600's 1320 has no relay (its tens digit 2), so no relay state is
// shown for it; the WVB600's code has one.
TEST_F(WVxxxxOnMainForm, TheMeasurementWindowShowsARelayStateOnlyForADeviceWhoseHardwareCodeHasARelay)
{
    Open();
    struct C
    {
        int Row;
        bool Relay;
    };
    const C cases[] = {{WVQ600Row, false}, {WVB600Row, true}};
    // The programming window's first read brings P98.
    for (const C &c : cases) {
        SCOPED_TRACE(c.Row);
        InProgrammingWindow(c.Row, [&](THARTOstWxxxxxPrgWForm *w) {
            EXPECT_EQ(w->OutputsFrm->RelayGroupBox->isHidden(), !c.Relay);
        });
        List->Row(c.Row)->setCheckState(0, Qt::Checked);
    }
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), WVQ600Row));
    for (const C &c : cases) {
        SCOPED_TRACE(c.Row);
        auto *meas = dynamic_cast<THARTOstWxxxxxMeasWForm *>(Controller(c.Row)->DeviceMeasWin());
        ASSERT_NE(meas, nullptr);
        ASSERT_TRUE(testutil::waitFor([&] { return meas->PrimaryValueStaticText->text() != QStringLiteral("-"); }, 20000));
    }
    StopPolling();
    for (const C &c : cases) {
        SCOPED_TRACE(c.Row);
        auto *meas = dynamic_cast<THARTOstWxxxxxMeasWForm *>(Controller(c.Row)->DeviceMeasWin());
        EXPECT_EQ(Engine(c.Row)->GetMeasBlock()->GetRelayPresent(), c.Relay);
        EXPECT_EQ(meas->RelayBoxOn(), c.Relay);
        EXPECT_EQ(meas->RelayGroupBox->isVisibleTo(meas), c.Relay);
        if (c.Relay) {
            EXPECT_TRUE(meas->RelayStateLabel->text().startsWith(QStringLiteral("Relay ")));
        }
    }
}

// Polling without the programming window ever opened: the measurement batch reads the
// hardware code (P98) once, a read only, and the relay group shows a relay state only
// for a device whose code has a relay. The WVQ600 (1320) has none; the others (1310) have.
TEST_F(WVxxxxOnMainForm, WithoutItsProgrammingWindowPollingReadsTheHardwareCodeOnceAndShowsOnlyARelayTheDeviceHas)
{
    Open();
    struct C
    {
        int Row;
        bool Relay;
    };
    const C cases[] = {{WVR600Row, true}, {WVB600Row, true}, {WVQ600Row, false}};
    std::map<int, std::map<int, int>> before;
    for (const C &c : cases) {
        for (int cmd : {128, 130, 131, 132})
            before[c.Row][cmd] = Asked(c.Row, cmd);
        List->Row(c.Row)->setCheckState(0, Qt::Checked);
    }
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), WVQ600Row));
    // Several cycles, so that a second read of the code would have gone out.
    ASSERT_TRUE(testutil::waitFor(
        [&] {
            return std::all_of(std::begin(cases), std::end(cases),
                               [&](const C &c) { return Asked(c.Row, 128) >= before[c.Row][128] + 3; });
        },
        30000));
    StopPolling();
    for (const C &c : cases) {
        SCOPED_TRACE(c.Row);
        auto *meas = dynamic_cast<THARTOstWxxxxxMeasWForm *>(Controller(c.Row)->DeviceMeasWin());
        ASSERT_NE(meas, nullptr);
        EXPECT_EQ(Asked(c.Row, 131), before[c.Row][131] + 1);
        EXPECT_EQ(Asked(c.Row, 132), before[c.Row][132]);
        EXPECT_EQ(Asked(c.Row, 130), before[c.Row][130]);
        EXPECT_EQ(Engine(c.Row)->GetMeasBlock()->GetRelayPresent(), c.Relay);
        EXPECT_EQ(meas->RelayGroupBox->isVisibleTo(meas), c.Relay);
        if (c.Relay) {
            EXPECT_TRUE(meas->RelayStateLabel->text().startsWith(QStringLiteral("Relay ")));
        }
    }
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(WVxxxxOnMainForm, AMeasurementReplyCutShortIsRefusedAndTheShownValuesStay)
{
    Open();
    const struct
    {
        int Row;
        TComError Expected;
        TModalResult Answer; // the refused reply is asked about; a slave error only told
        const char *Message;
    } cases[] = {{WVR600Row, cerr_UNKOWNCMD, mrCancel, "Error: "},
                 {WVQ600Row, cerr_SLAVEERROR, mrOk, "HART ENGINE SLAVE ERROR!"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Row);
        THART_OstWxxxxx *e = Engine(c.Row);
        ASSERT_NE(e, nullptr);
        e->PrepareMeasBatch();
        Net()->StartSingleBatchCommandList(e->Index(), sys_stat_GETParams);
        ASSERT_TRUE(Idle(20000));
        const float pv = e->GetMeasBlock()->PV();
        const float temperature = e->GetMeasBlock()->GetTempValue();
        Sim.ModifyDevice(c.Row, [](THartSimDevice &d) {
            d.State<THartSimWvxxxxState>()->CutNext128 = true;
            d.PV().Value += 1.0f;
        });
        Dialogs.ExpectMessageDlg(c.Answer, QString::fromLatin1(c.Message));
        e->PrepareMeasBatch();
        Net()->StartSingleBatchCommandList(e->Index(), sys_stat_GETParams);
        ASSERT_TRUE(Idle(20000));
        QCoreApplication::processEvents(); // the queued report
        EXPECT_EQ(e->ComError, c.Expected);
        EXPECT_EQ(e->GetMeasBlock()->PV(), pv);
        EXPECT_EQ(e->GetMeasBlock()->GetTempValue(), temperature);
    }
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(WVxxxxOnMainForm, TheDeviceListsCalibrationDoesNothingForTheWVQ600)
{
    Open();
    // A wizard would open modally, which the test's main refuses without a driver.
    RunListCommand(QStringLiteral("Calibration"), WVQ600Row);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(Idle());
}

// The user's path from the device list: Yes on the attention page (the damping of 5 s
// forced to 0), first calibration after a sensor change, point 1 set to 7 pH and stored
// from a single refresh with the damping check off; the point's write follows the
// refresh's end on the line, and closing restores the damping.
TEST_F(WVxxxxOnMainForm, TheWVR600WizardFromTheDeviceListStoresAPointFromOneRefresh)
{
    Sim.ModifyDevice(WVR600Row, [](THartSimDevice &d) { d.Maker->Parameters[20].Value = 5; });
    Open();
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = dynamic_cast<THARTOstWVR600CalWForm *>(d);
            ASSERT_NE(w, nullptr);
            WaitForOpeningReads(WVR600Row, w);
            w->Calibration_PageControl()->setCurrentWidget(w->AttentionTabSheet);
            Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The current damping value (5 sec)"));
            w->AttentionYesGomb->click();
            ASSERT_TRUE(Idle(15000));
            QCoreApplication::processEvents();
            ASSERT_TRUE(w->NextGomb()->isEnabled());
            EXPECT_EQ(w->OldDampingValue(), 5);
            EXPECT_EQ(Sim.Device(WVR600Row).Maker->Parameters.at(20).Value, 0.0);
            EXPECT_TRUE(Sim.Device(WVR600Row).Maker->InCalibrationMode());
            w->NextGomb()->click();
            ASSERT_EQ(w->Calibration_PageControl()->currentWidget(), w->SensorCsereTabSheet);
            w->SensorCsereYesGomb->click();
            w->NextGomb()->click();
            ASSERT_EQ(w->Calibration_PageControl()->currentWidget(), w->CalibrationTabSheet);
            TCalTableOneItem *point = w->CalTableHolder()->GetItem(1);
            ASSERT_NE(point, nullptr);
            point->SetTargetValue(7.0f);
            bool handled = false;
            w->DoCalTableEditAdd(1, handled);
            ASSERT_EQ(w->Calibration_PageControl()->currentWidget(), w->CalibrationTabSheet2);
            w->DampingCheck->setChecked(false);
            Dialogs.ExpectMessageDlg(mrNo, QStringLiteral("The calibration point has been saved successfully!"));
            w->StoreGomb->click();
            ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.AllAnsweredAsScripted(); }, 15000));
            ASSERT_TRUE(Idle(15000));
            QCoreApplication::processEvents();
            EXPECT_EQ(w->Calibration_PageControl()->currentWidget(), w->FinishedTabSheet);
            EXPECT_TRUE(w->CalTableHolder()->GetItem(1)->GetItemOkDownloaded());
            Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Damping time value is successfully restored (5 sec)!"));
            w->ApplyGomb()->click();
            EXPECT_TRUE(testutil::waitFor([&] { return !w->isVisible(); }, 15000));
        },
        60000);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Calibration"), WVR600Row));
    ASSERT_TRUE(*ran);
    ASSERT_TRUE(Idle());
    const THartSimDevice r = Sim.Device(WVR600Row);
    EXPECT_EQ(r.Maker->Parameters.at(20).Value, 5.0);
    EXPECT_FALSE(r.Maker->InRemoteMode());
    ASSERT_GE(r.Maker->SensorTable.size(), 2u);
    EXPECT_FLOAT_EQ(r.Maker->SensorTable[1].Output, 7.0f);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// The sensor information page shows what the devices hold once the window has read
// it: the temperatures in "°C" (the sensor's now, its minimum and maximum), the
// calibration counter and the slopes and offsets with their units.
TEST_F(WVxxxxOnMainForm, TheSensorInformationShowsTheDevicesValuesWithTheirUnits)
{
    struct TShown
    {
        int Row;
        const char *Label;
        const char *Text;
    };
    const TShown shown[] = {
        {WVR600Row, "P64_Label", "21.500 °C"}, {WVR600Row, "P65_Label", "31.600 °C"},
        {WVR600Row, "P66_Label", "8.400 °C"},  {WVR600Row, "P70_Label", "3.000"},
        {WVR600Row, "P76_Label", "99.100 %"},  {WVR600Row, "P77_Label", "1.500 mV"},
        {WVB600Row, "P64_Label", "19.000 °C"}, {WVB600Row, "P66_Label", "8.400 °C"},
    };
    Open();
    for (int row : {WVR600Row, WVB600Row}) {
        SCOPED_TRACE(row);
        auto ran = testutil::DriveNextModal(
            [&](QDialog *d) {
                auto *w = dynamic_cast<TWVxxxxCalWGraphForm *>(d);
                ASSERT_NE(w, nullptr);
                WaitForOpeningReads(row, w);
                for (const TShown &s : shown) {
                    if (s.Row != row)
                        continue;
                    const auto *label = w->findChild<QLabel *>(QString::fromLatin1(s.Label));
                    ASSERT_NE(label, nullptr) << s.Label;
                    EXPECT_EQ(label->text(), QString::fromUtf8(s.Text)) << s.Label;
                }
                w->done(devwin::mrCancel);
            },
            30000);
        ASSERT_TRUE(RunListCommand(QStringLiteral("Calibration"), row));
        ASSERT_TRUE(*ran);
        ASSERT_TRUE(Idle());
    }
}

// The WVR600 journey as a user walks it: a buffer of 7.00 edited in, one refresh, the
// point stored under the settling watch, no further point: the countdown has gone with
// its wait when the finished page shows, and Apply closes the wizard.
TEST_F(WVxxxxOnMainForm, TheWVR600WizardSettlesAPointAndLeavesNoDialogOpenAtItsEnd)
{
    Open();
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = dynamic_cast<THARTOstWVR600CalWForm *>(d);
            ASSERT_NE(w, nullptr);
            WaitForOpeningReads(WVR600Row, w);
            EnterCalibrationMode(w);
            ToCalibrationPageNotFirst(w);
            TCalTableOneItem *point = w->CalTableHolder()->GetItem(1);
            ASSERT_NE(point, nullptr);
            point->SetTargetValue(7.0f);
            bool handled = false;
            w->DoCalTableEditAdd(1, handled);
            ASSERT_EQ(w->Calibration_PageControl()->currentWidget(), w->CalibrationTabSheet2);
            EXPECT_EQ(w->BufferValueText->text(), QStringLiteral("7.00 pH"));
            w->RefreshGomb->click();
            ASSERT_TRUE(Idle(15000));
            QCoreApplication::processEvents();
            StoreSettled(w, QStringLiteral("The calibration point has been saved successfully!"), mrNo);
            EXPECT_EQ(w->Calibration_PageControl()->currentWidget(), w->FinishedTabSheet);
            ASSERT_NE(w->StabilizingWaitForm(), nullptr);
            EXPECT_FALSE(w->StabilizingWaitForm()->isVisible());
            EXPECT_TRUE(w->isEnabled());
            ExpectNoDialogLeftOpen(w);
            Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Damping time value is successfully restored (1 sec)!"));
            w->ApplyGomb()->click();
            EXPECT_TRUE(testutil::waitFor([&] { return !w->isVisible(); }, 15000));
        },
        60000);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Calibration"), WVR600Row));
    ASSERT_TRUE(*ran);
    ASSERT_TRUE(Idle());
    ExpectNoDialogLeftOpen(nullptr);
    const THartSimDevice r = Sim.Device(WVR600Row);
    ASSERT_GE(r.Maker->SensorTable.size(), 2u);
    EXPECT_FLOAT_EQ(r.Maker->SensorTable[1].Output, 7.0f);
    EXPECT_NEAR(r.Maker->SensorTable[1].UnCal, 7.25f, 0.05f);
    EXPECT_FALSE(r.Maker->InRemoteMode());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// The WVB600 journey: "Start Calc. Offset & storage" under the settling watch; the
// countdown has gone when the finished page shows.
TEST_F(WVxxxxOnMainForm, TheWVB600WizardSettlesItsOffsetAndLeavesNoDialogOpenAtItsEnd)
{
    RunWVB600OffsetFrom250mVBuffer([&](THARTOstWVB600CalWForm *w) {
        StoreSettled(w, QStringLiteral("The calibration point has been saved successfully!"), mrOk);
        ASSERT_NE(w->StabilizingWaitForm(), nullptr);
        EXPECT_FALSE(w->StabilizingWaitForm()->isVisible());
        EXPECT_TRUE(w->isEnabled());
        ExpectNoDialogLeftOpen(w);
    });
    ExpectNoDialogLeftOpen(nullptr);
}

// From the device list, a WVB600 takes its offset from the "+250mV" buffer at a raw
// 262 mV: item 0 holds -12 with output 0, the device leaves remote mode by itself after
// the write, and closing restores the damping.
TEST_F(WVxxxxOnMainForm, TheWVB600WizardFromTheDeviceListTakesItsOffsetFromA250mVBuffer)
{
    RunWVB600OffsetFrom250mVBuffer([&](THARTOstWVB600CalWForm *w) {
        Shot(w, QStringLiteral("wvxxxx_wvb600_measuring.png"));
        StoreOneRefresh(w, QStringLiteral("The calibration point has been saved successfully!"));
        EXPECT_EQ(w->AktSensorRAWValue(), 262.0f);
        EXPECT_FALSE(Sim.Device(WVB600Row).Maker->InRemoteMode());
    });
}

// The WVQ600 window, opened directly, stores the zero and then the span in air: the
// second point completes the calibration. The pressure and humidity typed in are the
// user's reference only: the device's only parameter writes are the damping's.
TEST_F(WVxxxxOnMainForm, TheWVQ600WindowStoresZeroAndSpanAndNeverSendsPressureOrHumidity)
{
    Open();
    Sim.ModifyDevice(WVQ600Row, [](THartSimDevice &d) { d.PV().Value = 0.05f; });
    THARTOstWVQ600CalWForm window(Engine(WVQ600Row), Controller(WVQ600Row)->DeviceParameterHolder());
    window.AfterConstruction();
    auto ran = testutil::DriveNextModal(
        [&](QDialog *) {
            THARTOstWVQ600CalWForm *w = &window;
            WaitForOpeningReads(WVQ600Row, w);
            EnterCalibrationMode(w);
            ToCalibrationPageNotFirst(w);

            w->ZeroGomb->click();
            w->NextGomb()->click();
            ASSERT_EQ(w->Calibration_PageControl()->currentWidget(), w->CalibrationTabSheet2);
            StoreOneRefresh(w, QStringLiteral("Zero point saved successfully!"));
            ASSERT_EQ(w->Calibration_PageControl()->currentWidget(), w->CalibrationTabSheet);
            EXPECT_TRUE(w->SpanGomb->font().bold());
            EXPECT_TRUE(w->NullPontOK());

            const float span = w->CalTableHolder()->GetItem(1)->TargetValue();
            Sim.ModifyDevice(WVQ600Row, [span](THartSimDevice &d) { d.PV().Value = span; });
            w->SpanGomb->click();
            w->InAirGomb->click();
            w->NextGomb()->click();
            ASSERT_EQ(w->Calibration_PageControl()->currentWidget(), w->CalibrationTabSheet2);
            ASSERT_TRUE(w->PressureEdit->isVisibleTo(w));
            ASSERT_TRUE(w->HumidityEdit->isVisibleTo(w));
            w->PressureEdit->SetValue(700);
            w->HumidityEdit->SetValue(60);
            Shot(w, QStringLiteral("wvxxxx_wvq600_measuring_air.png"));
            StoreOneRefresh(w, QStringLiteral("The calibration is completed successfully!"));
            EXPECT_EQ(w->Calibration_PageControl()->currentWidget(), w->FinishedTabSheet);
            EXPECT_TRUE(w->Pont100OK());
            Shot(w, QStringLiteral("wvxxxx_wvq600_finished.png"));

            Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Damping time value is successfully restored (1 sec)!"));
            w->ApplyGomb()->click();
            EXPECT_TRUE(testutil::waitFor([&] { return !w->isVisible(); }, 15000));
        },
        60000);
    window.ShowModalForDevice(Engine(WVQ600Row)->Index());
    ASSERT_TRUE(*ran);
    ASSERT_TRUE(Idle());
    const THartSimDevice q = Sim.Device(WVQ600Row);
    EXPECT_EQ(Asked(WVQ600Row, 151), 2);
    EXPECT_EQ(Asked(WVQ600Row, 132), 2); // the damping to 0 and back
    EXPECT_EQ(q.Maker->Parameters.at(22).Value, 755.0);
    EXPECT_EQ(q.Maker->Parameters.at(20).Value, 1.0);
    EXPECT_FALSE(q.Maker->InRemoteMode());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// A point the device refuses (151 answered with code 6): the item's message is shown, the
// simulator's table and the window's other rows stay as they were.
TEST_F(WVxxxxOnMainForm, APointTheDeviceRefusesLeavesTheTablesAsTheyWere)
{
    Open();
    std::vector<THartSimSensorPoint> before;
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = dynamic_cast<THARTOstWVR600CalWForm *>(d);
            ASSERT_NE(w, nullptr);
            WaitForOpeningReads(WVR600Row, w);
            before = Sim.Device(WVR600Row).Maker->SensorTable;
            EnterCalibrationMode(w);
            ToCalibrationPageNotFirst(w);
            ASSERT_GE(w->CalTableHolder()->GetCount(), 2);
            TCalTableOneItem *other = w->CalTableHolder()->GetItem(0);
            const float otherSource = other->SourceValue();
            const float otherTarget = other->TargetValue();
            TCalTableOneItem *point = w->CalTableHolder()->GetItem(1);
            point->SetTargetValue(7.0f);
            bool handled = false;
            w->DoCalTableEditAdd(1, handled);
            Sim.ModifyDevice(WVR600Row, [](THartSimDevice &dev) { dev.Faults[151].ResponseCode = 6; });
            StoreOneRefresh(w, QStringLiteral("Failed to save the calibration point"));
            EXPECT_FALSE(w->CalTableHolder()->GetItem(1)->ValueOkValid());
            EXPECT_FALSE(w->CalTableHolder()->GetItem(1)->GetItemOkDownloaded());
            EXPECT_EQ(w->CalTableHolder()->GetItem(0)->SourceValue(), otherSource);
            EXPECT_EQ(w->CalTableHolder()->GetItem(0)->TargetValue(), otherTarget);
            EXPECT_TRUE(w->CalTableHolder()->GetItem(0)->GetItemOkDownloaded());
            EXPECT_TRUE(w->isEnabled());
            Sim.ModifyDevice(WVR600Row, [](THartSimDevice &dev) { dev.Faults.erase(151); });
            Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("exit without saving"));
            Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Damping time value is successfully restored (1 sec)!"));
            w->done(devwin::mrCancel);
            EXPECT_TRUE(testutil::waitFor([&] { return !w->isVisible(); }, 15000));
        },
        60000);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Calibration"), WVR600Row));
    ASSERT_TRUE(*ran);
    ASSERT_TRUE(Idle());
    const THartSimDevice r = Sim.Device(WVR600Row);
    ASSERT_EQ(r.Maker->SensorTable.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(r.Maker->SensorTable[i].UnCal, before[i].UnCal) << i;
        EXPECT_EQ(r.Maker->SensorTable[i].Output, before[i].Output) << i;
    }
    EXPECT_FALSE(r.Maker->InRemoteMode());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// A point taken up for a new measurement is a modified calibration, whether or not the
// table still holds every point as downloaded: closing the wizard asks first. Cancel
// keeps the wizard (on the calibration page when a point is not downloaded), Yes leaves
// the calibration mode with the cancel form and restores the damping.
TEST_F(WVxxxxOnMainForm, ClosingAModifiedCalibrationAsksWhetherToExitWithoutSaving)
{
    const struct
    {
        const char *Name;
        bool PointNotDownloaded;
    } cases[] = {
        {"every point downloaded", false},
        {"a point not downloaded", true},
    };
    Open();
    // The mode bytes of the WVR600's 130 requests.
    auto modes = std::make_shared<std::pair<std::mutex, QList<int>>>();
    Sim.SetFaultScript([modes](int aIndex, const THARTFrame &r, int) -> std::optional<THartSimFault> {
        if (aIndex == WVR600Row && r.Command == 130 && r.Data.size() >= 3) {
            const std::lock_guard<std::mutex> lock(modes->first);
            modes->second << int(uint8_t(r.Data.at(2)));
        }
        return std::nullopt;
    });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TableReadsAtOpen[WVR600Row] = Asked(WVR600Row, 150);
        auto ran = testutil::DriveNextModal(
            [&](QDialog *d) {
                auto *w = dynamic_cast<THARTOstWVR600CalWForm *>(d);
                ASSERT_NE(w, nullptr);
                WaitForOpeningReads(WVR600Row, w);
                EnterCalibrationMode(w);
                ToCalibrationPageNotFirst(w);
                if (c.PointNotDownloaded)
                    w->CalTableHolder()->AddNewItem(0.0f, 9.0f, 0);
                ASSERT_EQ(w->CalTableHolder()->TableAllItemsOk(), !c.PointNotDownloaded);
                bool handled = false;
                w->DoCalTableEditAdd(1, handled);
                ASSERT_EQ(w->Calibration_PageControl()->currentWidget(), w->CalibrationTabSheet2);
                const int requestsBefore = Asked(WVR600Row, 130);

                Dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("The calibration settings changed!"));
                w->close();
                ASSERT_TRUE(Dialogs.AllAnsweredAsScripted());
                EXPECT_TRUE(w->isVisible());
                EXPECT_EQ(w->Calibration_PageControl()->currentWidget(),
                          c.PointNotDownloaded ? w->CalibrationTabSheet : w->CalibrationTabSheet2);
                EXPECT_EQ(Asked(WVR600Row, 130), requestsBefore);
                EXPECT_TRUE(Sim.Device(WVR600Row).Maker->InCalibrationMode());

                {
                    const std::lock_guard<std::mutex> lock(modes->first);
                    modes->second.clear();
                }
                Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure to exit without saving?"));
                Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Damping time value is successfully restored (1 sec)!"));
                w->close();
                EXPECT_TRUE(testutil::waitFor([&] { return !w->isVisible(); }, 15000));
            },
            60000);
        ASSERT_TRUE(RunListCommand(QStringLiteral("Calibration"), WVR600Row));
        ASSERT_TRUE(*ran);
        ASSERT_TRUE(Idle());
        const THartSimDevice r = Sim.Device(WVR600Row);
        EXPECT_FALSE(r.Maker->InRemoteMode());
        EXPECT_EQ(r.Maker->Parameters.at(20).Value, 1.0);
        {
            const std::lock_guard<std::mutex> lock(modes->first);
            EXPECT_TRUE(modes->second.contains(int(hartost::rmCancel))) << modes->second.size();
        }
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    }
}
