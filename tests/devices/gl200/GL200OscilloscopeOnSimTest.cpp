// The GL200 oscilloscope in the program's main window on the simulator: opened from the
// device list's echo diagram command, it shows no value before its first read, its
// Refresh draws the simulator's curve with the peak at the level distance, a threshold
// edit reaches the device, and a read that fails ends with the device list's error
// question and leaves Refresh usable.

#include "MainFormOnSim.h"

#include "ChartAxis.h"
#include "ChartSeries.h"
#include "DevHartOstGL200.h"
#include "HARTOstGL200.h"
#include "HartSimGL200.h"
#include "MyFlatEditors.h"
#include "OscilloscopeCurve.h"
#include "OscilloscopeForm.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <functional>

namespace {

// The simulator's curve: level 2000 mm in a 3000 mm tank, 4 blocks of 20 samples 20 mm
// apart.
constexpr float LevelDistanceMM = 1000;
constexpr int CurveBlocks = 4;
constexpr int CurvePoints = CurveBlocks * 20;
// The curve read with its parameters is some 30 exchanges at the line's pace.
constexpr int LongBatchMs = 60000;

struct GL200OscilloscopeOnSim : mainformsim::TMainFormOnSim
{
    TDev_HartOstGL200 *Controller0 = nullptr;
    TOscilloscopeForm *Osc = nullptr;

    // The example device with its threshold distance at the level, detected; the
    // oscilloscope opened from the device list.
    void OpenOscilloscope()
    {
        Detect([](THartSimGL200State &s) {
            s.Level = s.Params[5] - LevelDistanceMM;
            // The curve from the top of the tank: no measuring offset, the reference at
            // the window's start.
            s.Params[45] = 0;
            s.Params[61] = 27;
            s.Params[10] = LevelDistanceMM;
            s.EchoBlocks = CurveBlocks;
        });
        ASSERT_FALSE(HasFatalFailure());
        ShowOscilloscope();
    }
    // The example device, changed by aChange, detected.
    void Detect(const std::function<void(THartSimGL200State &)> &aChange = {})
    {
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(GL200_EXAMPLE_FILE)));
        if (aChange)
            Sim.ModifyDevice(0, [&](THartSimDevice &d) { aChange(*d.State<THartSimGL200State>()); });
        Create();
        AddNetwork();
        DetectAll(1);
        Controller0 = dynamic_cast<TDev_HartOstGL200 *>(Controller(0));
        ASSERT_NE(Controller0, nullptr);
    }
    // The oscilloscope opened from the device list.
    void ShowOscilloscope()
    {
        ASSERT_TRUE(RunListCommand(QStringLiteral("Echo Diagram"), 0));
        Osc = dynamic_cast<TOscilloscopeForm *>(Controller0->EchoMapWin());
        ASSERT_NE(Osc, nullptr);
        ASSERT_TRUE(Osc->isVisible());
        EXPECT_EQ(Osc->OscDataHolder(), Controller0->Engine()->OscilloscopeDORVEX());
        EXPECT_EQ(Osc->ParameterHolder(), Controller0->DeviceParameterHolder());
        ASSERT_TRUE(Idle());
        ASSERT_FALSE(Osc->RefreshDisabled());
    }
    // Refresh, and the line idle again.
    void Refresh()
    {
        QAction *refresh = Osc->Action(QStringLiteral("RefreshAction"));
        ASSERT_TRUE(refresh->isEnabled());
        refresh->trigger();
        EXPECT_TRUE(Osc->RefreshDisabled());
        EXPECT_FALSE(refresh->isEnabled());
        ASSERT_TRUE(Idle(LongBatchMs));
        ASSERT_TRUE(testutil::waitFor([this] { return !Osc->RefreshDisabled(); }, 5000));
    }
    float SimParam(int aNumber)
    {
        float value = 0;
        Sim.ModifyDevice(0, [&](THartSimDevice &d) { value = d.State<THartSimGL200State>()->Params[aNumber]; });
        return value;
    }
    float SimLevel()
    {
        float value = 0;
        Sim.ModifyDevice(0, [&](THartSimDevice &d) { value = d.State<THartSimGL200State>()->Level; });
        return value;
    }
};

TEST_F(GL200OscilloscopeOnSim, RefreshDrawsTheSimulatorsCurveWithThePeakAtTheLevelDistance)
{
    OpenOscilloscope();
    ASSERT_FALSE(HasFatalFailure());
    Osc->AskedGainComboBox()->setCurrentIndex(3);
    Refresh();
    ASSERT_FALSE(HasFatalFailure());
    TChartSeries *curve = Osc->OsciloscopeSeries();
    ASSERT_EQ(curve->Count(), CurvePoints);
    EXPECT_EQ(Controller0->Engine()->OscilloscopeDORVEX()->AskedGainValue(), 3);
    // The samples as the simulator sends them, 20 mm apart; the level echo is the
    // highest point past the reference and flange pulses.
    TOscilloscopeDataHolderForDorvex *holder = Controller0->Engine()->OscilloscopeDORVEX();
    EXPECT_DOUBLE_EQ(curve->YValue(45), holder->GetBlocks(2)->Points[5] * OscSampleVolts);
    EXPECT_EQ(holder->BlocksNumber(), CurveBlocks);
    EXPECT_NEAR(curve->XValue(1) - curve->XValue(0), 20, 1e-3);
    int highest = 10;
    for (int i = 10; i < curve->Count(); ++i)
        if (curve->YValue(i) > curve->YValue(highest))
            highest = i;
    EXPECT_NEAR(curve->XValue(highest), LevelDistanceMM, 1e-3);
    ASSERT_EQ(Osc->SelectedPeakSeries()->Count(), 1);
    EXPECT_NEAR(Osc->SelectedPeakSeries()->XValue(0), LevelDistanceMM, 1e-3);
    EXPECT_GT(Osc->ThresholdSeries()->Count(), 0);
    // The device's P09 and the curve's threshold are the same millivolts: the edit
    // shows them and the line stands at them in volts.
    EXPECT_EQ(SimParam(9), 500.0f);
    EXPECT_EQ(holder->ThresholdValue(), 500.0f);
    EXPECT_EQ(Osc->ThresholdAmplitudeSpinEdit()->Value(), 500.0);
    EXPECT_NEAR(Osc->ThresholdSeries()->YValue(0), 0.5, 1e-6);
    EXPECT_EQ(Osc->ProbeAxis()->Items().at(0).Value, 3000);
    Form.reset();
}

TEST_F(GL200OscilloscopeOnSim, BeforeItsFirstReadTheWindowShowsNoValueAndNoWarning)
{
    Detect();
    ASSERT_FALSE(HasFatalFailure());
    const auto showsNothingOfTheCurve = [this] {
        for (QLabel *label : {Osc->CurrentGainLabel(), Osc->ThresholdLabel(), Osc->AmplitudeLabel()})
            EXPECT_EQ(label->text(), QStringLiteral("-")) << label->objectName().toStdString();
        for (TMySpinEditJedi *edit : {Osc->PulseAmplitudeSpinEdit(), Osc->PulseGainSpinEdit()})
            EXPECT_EQ(edit->text(), QStringLiteral("-")) << edit->objectName().toStdString();
        EXPECT_FALSE(Osc->CurveRefusedLabel()->isVisibleTo(Osc)) << Osc->CurveRefusedLabel()->text().toStdString();
    };
    // Nothing read yet: no threshold either, and none to edit.
    ShowOscilloscope();
    ASSERT_FALSE(HasFatalFailure());
    showsNothingOfTheCurve();
    for (TMySpinEditJedi *edit : {Osc->ThresholdAmplitudeSpinEdit(), Osc->ThresholdDistanceSpinEdit()})
        EXPECT_EQ(edit->text(), QStringLiteral("-")) << edit->objectName().toStdString();
    EXPECT_FALSE(Osc->ThresholdModifyAmplitudeGomb()->isEnabled());
    Osc->close();

    // The device's settings read, as the programming window does: the threshold
    // amplitude and distance and the calibration speeds are known; the level pulse's
    // amplitude and gain, the curve and its distance between points are not.
    THART_OstGL200 *engine = Controller0->Engine();
    engine->PrepareStartInfoBatch();
    Net()->StartSingleBatchCommandList(engine->Index(), sys_stat_ReadSettings);
    ASSERT_TRUE(testutil::waitFor([this] { return Net()->GetSystemStatus() != sys_stat_IDLE; }, 2000) || Idle());
    ASSERT_TRUE(Idle(LongBatchMs));
    ASSERT_GT(engine->OscilloscopeDORVEX()->CalSpeed(), 0);
    ShowOscilloscope();
    ASSERT_FALSE(HasFatalFailure());
    showsNothingOfTheCurve();
    EXPECT_EQ(Osc->ThresholdAmplitudeSpinEdit()->Value(), SimParam(9));
    EXPECT_EQ(Osc->ThresholdDistanceSpinEdit()->Value(), SimParam(10));
    EXPECT_TRUE(Osc->ThresholdModifyAmplitudeGomb()->isEnabled());

    // The first read brings them.
    Refresh();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Osc->CurrentGainLabel()->text(), QStringLiteral("2"));
    EXPECT_EQ(Osc->ThresholdLabel()->text(), QStringLiteral("500 mV"));
    EXPECT_EQ(Osc->AmplitudeLabel()->text(), QStringLiteral("1.200 V"));
    EXPECT_EQ(Osc->ThresholdAmplitudeSpinEdit()->Value(), 500.0);
    EXPECT_EQ(Osc->PulseGainSpinEdit()->Value(), 2.0);
    EXPECT_NEAR(Osc->PulseAmplitudeSpinEdit()->Value(), 1.2, 1e-6);
    EXPECT_FALSE(Osc->CurveRefusedLabel()->isVisibleTo(Osc));
    Form.reset();
}

TEST_F(GL200OscilloscopeOnSim, TheExampleDevicesSelectedPeakSitsOnItsLevelEchoAndItsReferenceAtZero)
{
    Detect();
    ASSERT_FALSE(HasFatalFailure());
    ShowOscilloscope();
    ASSERT_FALSE(HasFatalFailure());
    Refresh();
    ASSERT_FALSE(HasFatalFailure());
    const TChartSeries *curve = Osc->OsciloscopeSeries();
    ASSERT_GT(curve->Count(), 1);
    // The reference pulse, the highest of the curve, lies at the probe's top.
    int highest = 0;
    for (int i = 1; i < curve->Count(); ++i)
        if (curve->YValue(i) > curve->YValue(highest))
            highest = i;
    EXPECT_NEAR(curve->XValue(highest), 0, 1e-3);
    EXPECT_LE(curve->XValue(0), 0);
    // The selected peak at the device's level distance, on the curve.
    ASSERT_EQ(Osc->SelectedPeakSeries()->Count(), 1);
    const double x = Osc->SelectedPeakSeries()->XValue(0);
    const double y = Osc->SelectedPeakSeries()->YValue(0);
    EXPECT_NEAR(x, SimParam(5) - SimLevel(), 1e-3);
    int after = 0;
    while (after < curve->Count() && curve->XValue(after) < x)
        ++after;
    ASSERT_GT(after, 0);
    ASSERT_LT(after, curve->Count());
    const double x0 = curve->XValue(after - 1), x1 = curve->XValue(after);
    const double onCurve = curve->YValue(after - 1) + (curve->YValue(after) - curve->YValue(after - 1)) * (x - x0) / (x1 - x0);
    EXPECT_NEAR(y, onCurve, OscSampleVolts) << "peak " << x << " mm " << y << " V";
    // ... and it is the level echo: the highest point past the reference and flange pulses.
    double farthestHighest = 0;
    for (int i = 0; i < curve->Count(); ++i)
        if (curve->XValue(i) > 200)
            farthestHighest = std::max(farthestHighest, curve->YValue(i));
    EXPECT_NEAR(y, farthestHighest, OscSampleVolts);
    Form.reset();
}

TEST_F(GL200OscilloscopeOnSim, AThresholdEditReachesTheDevicesP09AndReadsTheCurveAgain)
{
    OpenOscilloscope();
    ASSERT_FALSE(HasFatalFailure());
    Refresh();
    ASSERT_FALSE(HasFatalFailure());
    const int curveReads = Asked(0, 184);
    QPushButton *modify = Osc->ThresholdModifyAmplitudeGomb();
    modify->click();
    TMySpinEditJedi *edit = Osc->ThresholdAmplitudeSpinEdit();
    ASSERT_TRUE(edit->isEnabled());
    edit->SetValue(700);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->isEnabled());
    ASSERT_TRUE(testutil::waitFor([this] { return SimParam(9) == 700.0f; }, 5000)) << SimParam(9);
    // The write ended without error and the auto-refresh box is ticked: the curve again.
    ASSERT_TRUE(testutil::waitFor([&] { return Asked(0, 184) > curveReads; }, LongBatchMs));
    ASSERT_TRUE(Idle(LongBatchMs));
    ASSERT_TRUE(testutil::waitFor([this] { return !Osc->RefreshDisabled(); }, 5000));
    EXPECT_EQ(Osc->OsciloscopeSeries()->Count(), CurvePoints);
    Form.reset();
}

TEST_F(GL200OscilloscopeOnSim, AFailedCurveReadEndsWithTheErrorQuestionAndALaterRefreshDrawsItAll)
{
    struct C
    {
        const char *Name;
        THartSimFault Fault;
    };
    THartSimFault silent;
    silent.Silent = true;
    THartSimFault shortBlock;
    shortBlock.TruncateBytes = 1;
    OpenOscilloscope();
    ASSERT_FALSE(HasFatalFailure());
    for (const C &c : {C{"silent", silent}, C{"short block", shortBlock}}) {
        SCOPED_TRACE(c.Name);
        // Block 3 of the curve goes wrong.
        const THartSimFault fault = c.Fault;
        Sim.SetFaultScript([fault](int, const THARTFrame &request, int) -> std::optional<THartSimFault> {
            if (request.Command == 184 && request.Data.size() >= 2 && uint8_t(request.Data[0]) == 1
                && uint8_t(request.Data[1]) == 3)
                return fault;
            return std::nullopt;
        });
        Dialogs.ExpectMessageDlg(mrCancel);
        Osc->Action(QStringLiteral("RefreshAction"))->trigger();
        ASSERT_TRUE(Idle(LongBatchMs));
        ASSERT_TRUE(testutil::waitFor([this] { return !Osc->RefreshDisabled(); }, 5000));
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        EXPECT_TRUE(Osc->Action(QStringLiteral("RefreshAction"))->isEnabled());
        EXPECT_LT(Osc->OsciloscopeSeries()->Count(), CurvePoints);

        Sim.SetFaultScript({});
        Refresh();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Osc->OsciloscopeSeries()->Count(), CurvePoints);
    }
    Form.reset();
}

} // namespace
