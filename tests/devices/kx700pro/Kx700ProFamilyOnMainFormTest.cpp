// The Kx700Pro family and the KMQ700 end to end through the program's own registration:
// the main window, the real network and the simulator playing
// tools/hartsim/examples/kx700pro.json (a KR700 Pro at address 1 and a KV700 Pro at
// address 2) and kmq700.json (a KMQ700 at address 1). Each window is opened where a user
// opens it. VERIMO_SHOT_DIR, when set, receives pictures.

#include "LineLostOnSim.h"
#include "MainFormOnSimRows.h"

#include "../echo_common/EchoPrgWindowTestFixture.h"
#include "../echo_common/EchoTrendSteps.h"
#include "../echo_common/ThresholdFrameFields.h"

#include "BaseListMapWForm.h"
#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "DevHartOstKMQ700.h"
#include "DevHartOstKx700Pro.h"
#include "DevIdentDataHolder.h"
#include "DeviceRegistry.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapItems.h"
#include "HARTOstKMQ700.h"
#include "HARTOstKx700Pro.h"
#include "HartSimK700.h"
#include "KMQ700EchoWindows.h"
#include "KMQ700PrgWindows.h"
#include "Kx700ProWindows.h"
#include "KMQ700Windows.h"
#include "ParameterHolder.h"
#include "ParameterHolderV3.h"
#include "ParameterBatchOutcome.h"
#include "ParameterItem.h"
#include "ParameterListRows.h"
#include "Parameters_frame.h"
#include "PollingParameterHolder.h"
#include "RealParamItems.h"
#include "StatusBitCheckList.h"
#include "ThresholdCurveDescriptor.h"
#include "ThresholdMapItems.h"
#include "ThresholdSettings.h"
#include "ThresholdSettingsItem.h"
#include "ThresholdSettingsItems.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <mutex>

namespace kx700profamilyonmainformtest {

constexpr int KR700ProRow = 0; // address 1
constexpr int KV700ProRow = 1; // address 2
constexpr int KMQ700Row = 0;

struct Kx700ProFamilyOnMainForm : mainformsim::TMainFormOnSimRows
{
    void Open(const char *aFile, int aDevices)
    {
        ASSERT_TRUE(StartSimulatorFromFile(QString::fromLatin1(aFile)));
        Create();
        AddNetwork();
        DetectAll(aDevices);
        StopPolling();
        // Identification with the factory tables gives the Kx700Pro its sub type.
        Net()->GetTagsMessage();
        ASSERT_TRUE(Idle(30000));
    }
    static void Shot(QWidget *aWindow, const QString &aName)
    {
        const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR");
        if (!dir.isEmpty() && aWindow)
            aWindow->grab().save(QDir(dir).filePath(aName + QStringLiteral(".png")));
    }
    THartSimK700State SimState(int aIndex) const { return *Sim.Device(aIndex).State<THartSimK700State>(); }
    void ExpectTheSetWrittenAsReadButForTheMidPointDragged();
    // A maker parameter of the simulated device; NaN when it holds none.
    double SimParam(int aIndex, int aNumber) const
    {
        const THartSimDevice device = Sim.Device(aIndex);
        const auto found = device.Maker->Parameters.find(uint8_t(aNumber));
        return found == device.Maker->Parameters.end() ? NAN : double(found->second.Value);
    }
    void SetSimParam(int aIndex, int aNumber, double aValue)
    {
        Sim.ModifyDevice(aIndex, [aNumber, aValue](THartSimDevice &d) { d.Maker->Parameters[uint8_t(aNumber)].Value = aValue; });
    }
    // Runs aBody in the programming window that a double-click on the row opens, once its
    // first read is over, then closes it.
    void InWindowByDoubleClick(int aRow, const std::function<void(THARTOstKx700ProPrgWForm *)> &aBody)
    {
        bool checked = false;
        auto ran = testutil::DriveNextModal(
            [&](QDialog *d) {
                auto *w = dynamic_cast<THARTOstKx700ProPrgWForm *>(d);
                ASSERT_NE(w, nullptr);
                ASSERT_TRUE(Idle(30000));
                QCoreApplication::processEvents();
                aBody(w);
                checked = true;
                w->done(THARTGenericPrgWForm::mrNo);
            },
            60000);
        DoubleClick(aRow, TNodeListForm::colDate);
        ASSERT_TRUE(*ran);
        ASSERT_TRUE(checked);
        ASSERT_TRUE(Idle());
    }
    static TBaseParamItem *V3(THARTOstKx700ProPrgWForm *w, int32_t aItem)
    {
        return w->ParameterHolderV3()->Parameters()->GetItemByParamID(aItem);
    }
    // The model's value of an item; NaN when it has none.
    static double V3Value(THARTOstKx700ProPrgWForm *w, int32_t aItem)
    {
        double value = NAN;
        TBaseParamItem *item = V3(w, aItem);
        if (!item || !item->GetValueAsFloat(value))
            return NAN;
        return value;
    }
};

// ------------------------------------------------------------ detection

TEST_F(Kx700ProFamilyOnMainForm, DetectAllGivesTheKx700ProsAndTheKMQ700TheirObjectsAndWindows)
{
    Open(KX700PRO_EXAMPLE_FILE, 2);
    const struct
    {
        int Row;
        const char *Tag;
        const char *Window;
    } rows[] = {{KR700ProRow, "KR-721", "THARTOstKR700ProPrgWForm"}, {KV700ProRow, "KV-722", "THARTOstKV700ProPrgWForm"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Tag);
        EXPECT_EQ(List->Row(row.Row)->text(TNodeListForm::colTag), QString::fromLatin1(row.Tag));
        auto *c = dynamic_cast<TDev_HARTOstKx700Pro *>(Controller(row.Row));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(TDeviceRegistry::IntendedClassName(c->DeviceHARTEngine()->GetDeviceIDData()),
                  QStringLiteral("TDev_HARTOstKx700Pro"));
        EXPECT_EQ(c->ProgWindowClassName(), QString::fromLatin1(row.Window));
    }
    Shot(Form.get(), QStringLiteral("kx700pro-device-list"));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Form.reset();
}

TEST_F(Kx700ProFamilyOnMainForm, DetectAllGivesTheKMQ700ItsObject)
{
    Open(KMQ700_EXAMPLE_FILE, 1);
    auto *c = dynamic_cast<TDev_HARTOstKMQ700 *>(Controller(KMQ700Row));
    ASSERT_NE(c, nullptr);
    EXPECT_NE(qobject_cast<THART_OstKMQ700 *>(c->DeviceHARTEngine()), nullptr);
    Shot(Form.get(), QStringLiteral("kmq700-device-list"));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Form.reset();
}

// ------------------------------------------------------------ programming windows

// The damping (P20) read, written and read back; at the service level the window's
// calibration set button makes the device's calibration set the one the window holds.
TEST_F(Kx700ProFamilyOnMainForm, TheKR700ProWindowReadsWritesReadsBackAndWritesTheCalibrationSet)
{
    Open(KX700PRO_EXAMPLE_FILE, 2);
    SetSimParam(KR700ProRow, 20, 60);
    InWindowByDoubleClick(KR700ProRow, [&](THARTOstKx700ProPrgWForm *w) {
        EXPECT_EQ(w->windowTitle().left(19), QStringLiteral("Ostrand - KR700 Pro"));
        EXPECT_DOUBLE_EQ(V3Value(w, 28), SimParam(KR700ProRow, 20)); // item 28 is P20

        ASSERT_TRUE(V3(w, 28)->SetValueAsFloat(45));
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->SendGomb()->isEnabled());
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        w->SendGomb()->click();
        ASSERT_TRUE(testutil::waitFor([&] { return Idle() && SimParam(KR700ProRow, 20) == 45; }, 30000))
            << SimParam(KR700ProRow, 20);

        SetSimParam(KR700ProRow, 20, 77);
        w->RefreshGomb()->click();
        ASSERT_TRUE(Idle(30000));
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(V3Value(w, 28), 77);

        // The calibration set: read the thresholds, then send them at level 127.
        ASSERT_NE(SimState(KR700ProRow).CalibrationSet, SimState(KR700ProRow).ActiveSet);
        w->RefreshThresholdSettingsGombClick();
        ASSERT_TRUE(Idle(30000));
        ASSERT_TRUE(w->Kx700ProEngine()->ThresholdCurveDescriptorSettings()->Valid());
        w->SetUserSecurityLevel(127);
        ASSERT_FALSE(w->SendThresholdSettingsToCalDataGomb()->isHidden());
        w->SendThresholdSettingsToCalDataGomb()->click();
        ASSERT_TRUE(Idle(30000));
        EXPECT_EQ(SimState(KR700ProRow).CalibrationSet, SimState(KR700ProRow).ActiveSet);
    });
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
    Form.reset();
}

// The KR700 Pro's window opened again after the device's damping (P20) changed, its first
// read cut by the device falling silent after P0..P29: the damping row shows the device's
// new value, the rows whose parameters the read did not bring show "-" as the Parameters
// list does, not the values of the window's previous opening, and the window says that the
// read ended early.
TEST_F(Kx700ProFamilyOnMainForm, AFirstReadCutInTheMiddleShowsWhatItDidNotBringAsNotRead)
{
    Open(KX700PRO_EXAMPLE_FILE, 2);
    InWindowByDoubleClick(KR700ProRow, [](THARTOstKx700ProPrgWForm *) {}); // the previous opening
    SetSimParam(KR700ProRow, 20, 60);
    mainformsim::SilenceFromParameter(*this, KR700ProRow, 30);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The read ended early"));
    InWindowByDoubleClick(KR700ProRow, [&](THARTOstKx700ProPrgWForm *w) {
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        EXPECT_DOUBLE_EQ(V3Value(w, 28), 60); // item 28 is P20
        const auto [notRead, read] = echoprgwindowtest::ExpectRowsShowWhatTheReadLeftOut(w);
        EXPECT_GT(notRead, 0);
        EXPECT_GT(read, 0);
        Sim.SetFaultScript({});
    });
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Form.reset();
}

// The KV700 Pro's first read cut after two pages, then a Refresh that ends without error:
// no parameter still says the read ended early, and those the device does not hold (their
// page slots carry no attribute) say so instead of the cut read's text or nothing.
TEST_F(Kx700ProFamilyOnMainForm, ARefreshAfterACutReadLeavesNoEndedEarlyAndNamesWhatTheDeviceDoesNotHold)
{
    Open(KX700PRO_EXAMPLE_FILE, 2);
    mainformsim::SilenceFromParameter(*this, KV700ProRow, 10);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The read ended early"));
    InWindowByDoubleClick(KV700ProRow, [&](THARTOstKx700ProPrgWForm *w) {
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        Sim.SetFaultScript({});
        w->ReadAllParamsFromDevice();
        ASSERT_TRUE(Idle(60000));
        QCoreApplication::processEvents();
        w->SetBasicAdvancedMode(false);
        QCoreApplication::processEvents();
        for (int n = 0; n < 100; ++n)
            if (TParameterListRow *row = w->ParametersFrame()->RowOfNumber(n)) {
                EXPECT_NE(row->text(3), TParameterBatchOutcome::NotReadText()) << "P" << n;
            }
        for (int n : {2, 14, 15, 19}) {
            TParameterListRow *row = w->ParametersFrame()->RowOfNumber(n);
            ASSERT_NE(row, nullptr) << n;
            EXPECT_EQ(row->text(1), QStringLiteral("-")) << "P" << n;
            EXPECT_EQ(row->text(3), QStringLiteral("This type of device does not have this parameter")) << "P" << n;
        }
    });
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Form.reset();
}

TEST_F(Kx700ProFamilyOnMainForm, TheKMQ700WindowReadsWritesAndReadsBack)
{
    Open(KMQ700_EXAMPLE_FILE, 1);
    SetSimParam(KMQ700Row, 20, 60);
    InSettingsWindow<THARTOstKMQ700PrgWForm>(KMQ700Row, [&](THARTOstKMQ700PrgWForm *w) {
        EXPECT_EQ(w->windowTitle().left(16), QStringLiteral("Ostrand - KMQ700"));
        EXPECT_DOUBLE_EQ(V3Value(w, 28), SimParam(KMQ700Row, 20));
        ASSERT_TRUE(V3(w, 28)->SetValueAsFloat(33));
        QCoreApplication::processEvents();
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        w->SendGomb()->click();
        ASSERT_TRUE(testutil::waitFor([&] { return Idle() && SimParam(KMQ700Row, 20) == 33; }, 30000))
            << SimParam(KMQ700Row, 20);
        SetSimParam(KMQ700Row, 20, 12);
        w->RefreshGomb()->click();
        ASSERT_TRUE(Idle(30000));
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(V3Value(w, 28), 12);
    });
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
    Form.reset();
}

// A threshold read answered with a short command 154 reply, and a device that falls
// silent during the window's read: the threshold sets and the fields stay as they were.
TEST_F(Kx700ProFamilyOnMainForm, AShortThresholdReplyAndASilentDeviceChangeNothing)
{
    Open(KX700PRO_EXAMPLE_FILE, 2);
    SetSimParam(KV700ProRow, 20, 60);
    InWindowByDoubleClick(KV700ProRow, [&](THARTOstKx700ProPrgWForm *w) {
        THART_OstKx700Pro *e = w->Kx700ProEngine();
        w->RefreshThresholdSettingsGombClick();
        ASSERT_TRUE(Idle(30000));
        TThresholdCurveDescriptorSettings *d = e->ThresholdCurveDescriptorSettings();
        ASSERT_TRUE(d->Valid());
        const auto sets = [d] {
            QStringList s;
            for (TTHSettingsType *set : {d->UserSettingsSet(), d->CalSettingsSet()})
                for (int32_t i = 0; i < set->MainThresholdSettings()->ThresholdSettingsItems()->Count(); ++i)
                    s << QString::number(set->MainThresholdSettings()->ThresholdSettingsItems()->GetItem(i)->DevADCValue());
            return s;
        };
        const QStringList before = sets();
        const double damping = V3Value(w, 28);

        Sim.RegisterCommand(KV700ProRow, 154, [](THartSimDevice &, const THARTFrame &) {
            return THartSimReply::Ok(QByteArray(5, '\0'));
        });
        w->RefreshThresholdSettingsGombClick();
        ASSERT_TRUE(Idle(30000));
        QCoreApplication::processEvents();
        EXPECT_EQ(sets(), before);

        // Silent while the window reads its parameters.
        SetSimParam(KV700ProRow, 20, 5);
        THartSimFault silent;
        silent.Silent = true;
        Sim.SetFault(KV700ProRow, hartsim::AnyCommand, silent);
        w->RefreshGomb()->click();
        ASSERT_TRUE(Idle(60000));
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(V3Value(w, 28), damping);
        EXPECT_EQ(sets(), before);
        Sim.ClearFaults();
    });
    Form.reset();
}

// ------------------------------------------------------------ polling, trend, status

// Both members: the small windows are one design, filled with each device's values.
TEST_F(Kx700ProFamilyOnMainForm, PollingFillsTheMeasurementWindowTheTrendAndTheStatusWindow)
{
    Open(KX700PRO_EXAMPLE_FILE, 2);
    const struct
    {
        int Row;
        const char *Name;
        const char *Level;
    } rows[] = {{KR700ProRow, "kr700pro", "2.2"}, {KV700ProRow, "kv700pro", "3.1"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        const QString name = QString::fromLatin1(row.Name);
        TDev_HartGeneric *kx = Controller(row.Row);
        ASSERT_TRUE(RunRowCommand(QStringLiteral("Measuring window On"), row.Row));
        ASSERT_TRUE(RunRowCommand(QStringLiteral("Trend On"), row.Row));
        auto *trend = dynamic_cast<THARTOstKx700ProTrendWindow *>(kx->DeviceTrendWin());
        ASSERT_NE(trend, nullptr);
        TChart *chart = trend->TrendChart();
        ASSERT_EQ(chart->SeriesCount(), 5);
        // TOT1 (item 77) and the echo amplitude (72), as the legend ticks them.
        echotrendsteps::TickSeries(chart, {3, 4});
        const auto pointed = [chart](int s) { return echotrendsteps::HasDrawnPoint(chart, s); };
        ASSERT_TRUE(PollUntil(row.Row, [&] {
            return kx->DeviceMeasWin() && chart->Series(0)->Count() >= 2 && pointed(3) && pointed(4);
        })) << chart->Series(0)->Count() << " " << chart->Series(3)->Count() << " " << chart->Series(4)->Count();
        auto *meas = dynamic_cast<THARTOstKx700ProMeasWForm *>(kx->DeviceMeasWin());
        ASSERT_NE(meas, nullptr);
        EXPECT_TRUE(meas->PrimaryValueStaticText->text().startsWith(QString::fromLatin1(row.Level)))
            << meas->PrimaryValueStaticText->text().toStdString();
        Shot(meas, name + QStringLiteral("-meas-window"));
        Shot(trend, name + QStringLiteral("-trend-window"));
        // The measured values beside the chart: the level in four decimals.
        EXPECT_TRUE(trend->LevelValueStaticText->text().startsWith(QString::fromLatin1(row.Level) + QStringLiteral("000 ")))
            << trend->LevelValueStaticText->text().toStdString();
        trend->ShowLeftPanel(true);
        trend->ShowRightPanel(true);
        trend->resize(1300, trend->height()); // room for the chart between the two panels
        QCoreApplication::processEvents();
        Shot(trend, name + QStringLiteral("-trend-window-panels"));
        StopPolling();

        ASSERT_TRUE(RunRowCommand(QStringLiteral("Show Device Status Window"), row.Row));
        auto *status = dynamic_cast<TOstKx700ProDeviceStatusANDErrorForm *>(kx->DeviceStatusWin());
        ASSERT_NE(status, nullptr);
        EXPECT_TRUE(status->isVisible());
        ASSERT_TRUE(Idle());
        Shot(status, name + QStringLiteral("-status-window"));
        kx->CloseDevStatusWin();
    }
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Form.reset();
}

// ------------------------------------------------------------ echo diagrams

// The KR700 Pro's echo diagram reads the echo and the thresholds; a mask added and
// applied is held by the device. The command 154 read marks the descriptor and the user
// set's point lists valid (the set's own flag comes only with a descriptor page or a
// file, which this family has not), and the diagram's threshold line needs no more.
TEST_F(Kx700ProFamilyOnMainForm, TheKx700ProEchoDiagramEditsAndAppliesAMask)
{
    Open(KX700PRO_EXAMPLE_FILE, 2);
    auto *kr = dynamic_cast<TDev_HARTOstKx700Pro *>(Controller(KR700ProRow));
    ASSERT_NE(kr, nullptr);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Echo Diagram"), KR700ProRow));
    auto *echo = dynamic_cast<TKx700ProEchoListMapWForm *>(kr->EchoMapWin());
    ASSERT_NE(echo, nullptr);
    ASSERT_TRUE(Idle(30000));
    THART_OstKx700Pro *e = kr->Engine();
    TEchoInfoStorageHolder *storage = e->EchoInfoStorageHolder();
    echo->ExecuteRefresh();
    ASSERT_TRUE(Idle(30000));
    QCoreApplication::processEvents();
    ASSERT_GT(storage->EchoMap(0)->Count(), 0);

    echo->SetClickEditOn(true);
    echo->Action_ReadThresholdSettingsFromDeviceExecute();
    ASSERT_TRUE(Idle(30000));
    QCoreApplication::processEvents();
    TThresholdCurveDescriptorSettings *d = e->ThresholdCurveDescriptorSettings();
    ASSERT_TRUE(d->Valid());
    ASSERT_TRUE(d->UserSettingsSet()->MainThresholdSettings()->Valid());
    ASSERT_TRUE(d->UserSettingsSet()->MaskThresholdSettings()->Valid());
    EXPECT_FALSE(echo->THInvalidMsgLabel()->isVisibleTo(echo));
    EXPECT_GT(storage->ThresholdMap()->Count(), 0);
    ASSERT_TRUE(storage->AddToNewThreholdMaskPoint(0, 2500, 0, 7.0, true));
    storage->StartReCalcThresholdMaps();
    echo->SetRefreshEnabled(false);
    echo->SetRefreshEnabled(true);
    QCoreApplication::processEvents();
    Shot(echo, QStringLiteral("kx700pro-echo-diagram"));
    echo->Action_ApplyAndSendThresholdSettingsToDeviceExecute();
    ASSERT_TRUE(Idle(30000));
    bool found = false;
    for (const auto &mask : SimState(KR700ProRow).ActiveSet.Masks)
        found = found || std::abs(mask.Distance - 7.0f) < 0.05f;
    EXPECT_TRUE(found);
    echo->close();
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
    Form.reset();
}

// As a user does it: the Echo Diagram, whose read brings the threshold set before the
// echo map, "Threshold Edit Enabled", the mid point dragged straight up on the chart,
// "Apply Threshold settings". The device's mask is drawn, and the active set written
// (154, function 16) is the one read but for the mid point's level: its distance, the
// other points, the mask and the gain multipliers go back as the device gave them. A
// click on the point before changes nothing.
void Kx700ProFamilyOnMainForm::ExpectTheSetWrittenAsReadButForTheMidPointDragged()
{
    std::mutex lock;
    std::vector<QByteArray> written; // the function 16 requests the device received
    Sim.SetFaultScript([&](int aIndex, const THARTFrame &aRequest, int) -> std::optional<THartSimFault> {
        if (aIndex == KR700ProRow && aRequest.Command == 154 && aRequest.Data.startsWith(char(16))) {
            const std::lock_guard<std::mutex> hold(lock);
            written.push_back(aRequest.Data);
        }
        return std::nullopt;
    });
    auto *kr = dynamic_cast<TDev_HARTOstKx700Pro *>(Controller(KR700ProRow));
    ASSERT_NE(kr, nullptr);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Echo Diagram"), KR700ProRow));
    auto *echo = dynamic_cast<TKx700ProEchoListMapWForm *>(kr->EchoMapWin());
    ASSERT_NE(echo, nullptr);
    ASSERT_TRUE(Idle(30000));
    QCoreApplication::processEvents();
    TEchoInfoStorageHolder *storage = kr->Engine()->EchoInfoStorageHolder();
    // The diagram's Refresh reads the echo (offscreen, its first show may not have).
    if (storage->EchoMap(0)->Count() == 0) {
        echo->ExecuteRefresh();
        ASSERT_TRUE(Idle(30000));
        QCoreApplication::processEvents();
    }
    ASSERT_GT(storage->EchoMap(0)->Count(), 0);
    echo->ThresholdEditEnabledGomb()->click();
    ASSERT_TRUE(echo->ClickEditOn());
    const THartSimK700ThresholdSet read = SimState(KR700ProRow).ActiveSet;
    ASSERT_EQ(read.Masks[0].Distance, 2.0f) << "the example's mask";

    // The mask at 2.0 m is drawn: its middle point stands on the line.
    TThresholdMapItems *map = storage->ThresholdMap();
    TChartSeries *line = echo->ThresholdSeries();
    int middle = -1;
    int mid = -1;
    for (int32_t i = 0; i < map->Count(); ++i) {
        if (map->GetItem(i)->TypeID() == 904)
            middle = i;
        if (map->GetItem(i)->TypeID() == 701)
            mid = i;
    }
    ASSERT_EQ(line->Count(), map->Count());
    EXPECT_GE(middle, 0) << "the device's mask is not drawn";
    if (middle >= 0) {
        EXPECT_NEAR(line->XValue(middle), 2.0, 0.05);
    }
    ASSERT_GE(mid, 0);
    TThresholdSettingsItem *item = map->GetItem(mid)->ThresholdSettingsItem();
    ASSERT_NE(item, nullptr);
    const double distance = item->DistValue();
    const uint16_t level = item->ADCValue();
    EXPECT_EQ(distance, 5.0);

    echo->resize(1200, 800);
    QCoreApplication::processEvents();
    echo->EchoListMapChart()->Repaint();
    TChart *chart = echo->EchoListMapChart();
    const QPoint at(qRound(line->CalcXPos(mid)), qRound(line->CalcYPos(mid)));
    ASSERT_EQ(line->Clicked(at.x(), at.y()), mid) << "the press must land on the mid point";
    // A click: the point is picked and nothing changes.
    QTest::mouseClick(chart, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(item->DistValue(), distance);
    EXPECT_EQ(item->ADCValue(), level);
    EXPECT_FALSE(item->Modified());
    // Straight up: a new level, the same distance.
    const QPoint from(qRound(line->CalcXPos(mid)), qRound(line->CalcYPos(mid)));
    QTest::mousePress(chart, Qt::LeftButton, {}, from);
    ASSERT_TRUE(echo->ClickProgress());
    QTest::mouseMove(chart, from + QPoint(0, -40));
    QTest::mouseRelease(chart, Qt::LeftButton, {}, from + QPoint(0, -40));
    QCoreApplication::processEvents();
    EXPECT_EQ(item->DistValue(), distance);
    EXPECT_GT(item->ADCValue(), level);

    echo->ApplyThresholdSettingsGomb()->click();
    ASSERT_TRUE(Idle(30000));
    QCoreApplication::processEvents();
    std::vector<QByteArray> writes;
    {
        const std::lock_guard<std::mutex> hold(lock);
        writes = written;
    }
    ASSERT_EQ(writes.size(), 1u);
    THartSimK700ThresholdSet sent;
    ASSERT_TRUE(thresholdframe::SetOfFrame(writes[0], 0, sent));
    EXPECT_NE(sent.Points[1].AD, read.Points[1].AD) << "the level dragged";
    THartSimK700ThresholdSet asRead = sent;
    asRead.Points[1].AD = read.Points[1].AD;
    for (const std::string &field : thresholdframe::FieldsChanged(read, asRead))
        ADD_FAILURE() << "written otherwise than read: " << field;
    Sim.SetFaultScript({});
    echo->close();
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
    Form.reset();
}

TEST_F(Kx700ProFamilyOnMainForm, TheEchoDiagramWritesBackTheSetAsReadButForThePointDragged)
{
    Open(KX700PRO_EXAMPLE_FILE, 2);
    ExpectTheSetWrittenAsReadButForTheMidPointDragged();
}

// The same at gain code 1, multiplier 2.111, whose amplitudes do not convert back to the
// device's AD values unchanged, with the device's multipliers 2..4 (the ADC offsets of
// the start, mid and end point) not 0.
TEST_F(Kx700ProFamilyOnMainForm, AtAFractionalGainTheEchoDiagramWritesBackTheSetAsReadButForThePointDragged)
{
    Open(KX700PRO_EXAMPLE_FILE, 2);
    Sim.ModifyDevice(KR700ProRow, [](THartSimDevice &d) {
        THartSimK700State *s = d.State<THartSimK700State>();
        for (THartSimK700ThresholdSet *set : {&s->ActiveSet, &s->UserSet}) {
            set->Gain = 1;
            set->GainMultipliers = {1.0f, 2.111f, 4.4f, 8.927f};
        }
    });
    ExpectTheSetWrittenAsReadButForTheMidPointDragged();
}

// The KMQ700's echo diagram draws the map, and the threshold curve once switched on.
TEST_F(Kx700ProFamilyOnMainForm, TheKMQ700EchoDiagramDrawsTheMapAndTheThresholdCurve)
{
    Open(KMQ700_EXAMPLE_FILE, 1);
    auto *kmq = dynamic_cast<TDev_HARTOstKMQ700 *>(Controller(KMQ700Row));
    ASSERT_NE(kmq, nullptr);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Echo Diagram"), KMQ700Row));
    auto *echo = dynamic_cast<TKMQ700EchoListMapWForm *>(kmq->EchoMapWin());
    ASSERT_NE(echo, nullptr);
    ASSERT_TRUE(Idle(30000));
    echo->ExecuteRefresh();
    ASSERT_TRUE(Idle(30000));
    QCoreApplication::processEvents();
    constexpr int EchoMapSeries = 2;
    constexpr int ThresholdSeries = 3;
    TChart *chart = echo->EchoListMapChart();
    EXPECT_GT(chart->Series(EchoMapSeries)->Count(), 0);
    QAction *item = echo->FindSeriesMenuItem(TBaseListMapWForm::SeriesMenuTagBase + ThresholdSeries);
    ASSERT_NE(item, nullptr);
    item->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(chart->Series(ThresholdSeries)->Active());
    EXPECT_GT(chart->Series(ThresholdSeries)->Count(), 0);
    Shot(echo, QStringLiteral("kmq700-echo-diagram"));
    echo->close();
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
    Form.reset();
}

// ------------------------------------------------------------ settings file

// A Kx700Pro's settings saved with "Save Settings to file..." load back with "Load
// Settings from file..." and reach the device. The save reads the parameters by pages,
// and the file holds what the device gave. The list's load runs at the editor's level
// 17: what that level may not change (P21, echo processing, level 110) is left as the
// device has it, and the user is told so.
TEST_F(Kx700ProFamilyOnMainForm, TheSettingsFileRoundTrip)
{
    Open(KX700PRO_EXAMPLE_FILE, 2);
    Select(KR700ProRow);
    List->DeviceListViewPopupMenuPopup();
    ASSERT_TRUE(List->Action_SaveDeviceSettingsToFile->isEnabled());
    ASSERT_TRUE(List->Action_LoadDeviceSettingsFromFile->isEnabled());
    SetSimParam(KR700ProRow, 20, 42);
    SetSimParam(KR700ProRow, 21, 2);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kr700pro.par"));
    Dialogs.ExpectSaveFile(file);
    List->Action_SaveDeviceSettingsToFile->trigger();
    ASSERT_TRUE(testutil::waitFor([&] { return Idle() && QFile::exists(file); }, 30000));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray content = saved.readAll();
    EXPECT_TRUE(content.contains(R"(<Item ID="20" Type="1" Value="42" />)")) << content.toStdString();
    EXPECT_TRUE(content.contains(R"(<Item ID="4" Type="0" Value="10" />)")) << content.toStdString();

    SetSimParam(KR700ProRow, 20, 11);
    SetSimParam(KR700ProRow, 21, 1);
    Dialogs.ExpectOpenFile(file);
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure download new settings"));
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Your user level may not change these parameters"));
    List->Action_LoadDeviceSettingsFromFile->trigger();
    EXPECT_TRUE(testutil::waitFor([&] { return Idle() && SimParam(KR700ProRow, 20) == 42; }, 30000))
        << SimParam(KR700ProRow, 20);
    EXPECT_EQ(SimParam(KR700ProRow, 21), 1);
    EXPECT_DOUBLE_EQ(SimParam(KR700ProRow, 4), 10);
    bool told = false;
    for (const auto &r : Dialogs.Requests()) {
        if (r.Unexpected)
            ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
        if (r.Text.startsWith(QStringLiteral("Your user level")))
            told = r.Text.endsWith(QStringLiteral(":\nP21"));
    }
    EXPECT_TRUE(told);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Form.reset();
}

} // namespace kx700profamilyonmainformtest
