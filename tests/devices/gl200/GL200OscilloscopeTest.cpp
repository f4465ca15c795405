// The GL200 oscilloscope: the curve, threshold line and peak mark computed headless, and
// the window drawing them, editing the threshold, zooming and scrolling, keeping its
// chart look in the settings file and answering the controller.

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "GenDiagramSettingsForm.h"
#include "MyFlatEditors.h"
#include "OscilloscopeCurve.h"
#include "OscilloscopeDataHolderForDorvex.h"
#include "OscilloscopeForm.h"
#include "ProgramSettingsFile.h"
#include "ScriptedDialogService.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <pugixml.hpp>
#include <utility>

namespace {

// A curve of aBlocks blocks (sample i of block b is b * 20 + i) in mm, aDistance apart,
// a threshold of 500 mV and a level pulse at 2500 mm, probe length 5000 mm.
void FillHolder(TOscilloscopeDataHolderForDorvex &h, int aBlocks, float aDistance)
{
    h.SetLengthUnit(QStringLiteral("mm"));
    h.SetLengthUnitCode(49);
    h.SetDistanceBetween2Point(aDistance);
    // The gain differs from the level pulse's gain of 3 below on purpose: the peak then takes the
    // level amplitude of 1.25 V and not the 2.5 V stored for the level pulse. Making the two gains
    // equal would change the expected peak height.
    h.SetForcedGainValue(2);
    h.SetThresholdValue(500);
    h.SetLevelAmplitude(1.25f);
    TOtherParamInfo &p = *h.OtherParamInfo();
    p.ThresholdAmplitude_P9 = 500;
    p.ThresholdDistance_P10 = 2500;
    p.AmplitudeOfLevelPulse_P23 = 2.5f;
    p.GainOfLevelPulse_P22 = 3;
    p.ProbeLength_P7 = 5000;
    // 27 is the position at which the window adds nothing to the offset. The tests move it in
    // steps of 4: 31 adds one point distance and 35 adds two.
    h.PulseInfo()->RefPozInWindow = 27;
    // A position other than OscNoLevelPulse makes the level pulse exist, so a holder filled here
    // gets a peak mark and a lifted threshold line until a test overwrites this field.
    h.PulseInfo()->LevelPozInWin = 7;
    for (int b = 0; b < aBlocks; ++b) {
        TPoints_OscFncDorvex points{};
        // The sample equals its index in the whole curve, which lets a test compute the voltage at
        // point n as n * 0.009765625. A byte holds this up to 12 blocks (largest sample 239); in a
        // thirteenth block the values past 255 would wrap to 0.
        for (int i = 0; i < 20; ++i)
            points[size_t(i)] = uint8_t(b * 20 + i);
        h.AddOneBlockData(uint8_t(b), points);
    }
}

// The threshold the drawn line shows at x, in volts: the first point there, else the
// line between the points around x.
double LineAt(const std::vector<QPointF> &aLine, double x)
{
    // Exact points have to be looked up first, because the search between points below uses strict
    // comparisons and would miss an x that lies on a corner.
    for (const QPointF &p : aLine)
        if (p.x() == x)
            return p.y();
    // The points need not be in order of x: the level's point can follow a point further right. A
    // segment running backwards can't satisfy a.x < x < b.x, so it is passed over and the division
    // never meets a zero width.
    for (size_t i = 1; i < aLine.size(); ++i) {
        const QPointF &a = aLine[i - 1];
        const QPointF &b = aLine[i];
        if (a.x() < x && x < b.x())
            return a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
    }
    // The failure is recorded without stopping the test, and the NaN returned next makes the
    // caller's comparison fail too instead of matching some number by chance.
    ADD_FAILURE() << "the line does not reach " << x;
    return std::nan("");
}

// The points of a chart series.
std::vector<QPointF> SeriesLine(const TChartSeries *aSeries)
{
    std::vector<QPointF> line;
    for (int i = 0; i < aSeries->Count(); ++i)
        line.emplace_back(aSeries->XValue(i), aSeries->YValue(i));
    return line;
}

} // namespace

// ---- headless ----

TEST(GL200OscCurve, ThreeBlocksGiveSixtyPointsOneDistanceApartFromTheOffset)
{
    TOscilloscopeDataHolderForDorvex h;
    FillHolder(h, 3, 2.5f);
    // 10 / 2.5 gives 4 distances and the window position 35 gives (35 - 27) / 4 = 2, so the curve
    // starts 6 * 2.5 = 15 to the left of zero.
    const double offset = OscXZeroOffset(10, 2.5, 35); // 4 distances for P45, 2 for the window
    EXPECT_DOUBLE_EQ(offset, -15);
    const std::vector<QPointF> curve = OscCurvePoints(h, offset);
    // This has to be an ASSERT: with a wrong size the loop below would check too few points or
    // report one wrong count many times over.
    ASSERT_EQ(curve.size(), 60u);
    for (size_t i = 0; i < curve.size(); ++i) {
        EXPECT_DOUBLE_EQ(curve[i].x(), -15 + 2.5 * double(i));
        EXPECT_DOUBLE_EQ(curve[i].y(), double(i) * 0.009765625);
    }
}

TEST(GL200OscCurve, ADistanceThatIsNotPositiveDrawsNoCurveAndNoOffset)
{
    // Zero, negative, NaN and infinite distances are tried one by one, because a plain "d <= 0"
    // check would let NaN and infinity through.
    for (float d : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(d);
        TOscilloscopeDataHolderForDorvex h;
        // The holder still gets its three blocks, so the empty curve below is due to the distance
        // and not to a lack of samples.
        FillHolder(h, 3, d);
        EXPECT_EQ(OscXZeroOffset(10, d, 35), 0);
        EXPECT_TRUE(OscCurvePoints(h, 0).empty());
    }
}

TEST(GL200OscCurve, TheThresholdDropsFiftyMillivoltsAfterEachTwoMetres)
{
    // The threshold goes in as millivolts but the line's points come out in volts: 500 becomes
    // 0.5. The value returned through the second argument stays in millivolts, hence 400 at the
    // end against 0.4 on the line.
    TOscThresholdLineInput in;
    in.MinX = 0;
    in.MaxX = 5000;
    in.Increment = 1;
    in.ThresholdMV = 500;
    in.StepDistance = 2000;
    double last = 0;
    const std::vector<QPointF> line = OscThresholdLine(in, &last);
    // The drop comes after the step distance is passed, not on it: 2000 still shows 0.5 V, and the
    // next increment, 2001, is the first at 0.45 V.
    for (double x : {0.0, 1.0, 1999.0, 2000.0})
        EXPECT_DOUBLE_EQ(LineAt(line, x), 0.5) << x;
    for (double x : {2001.0, 3000.0, 4000.0})
        EXPECT_DOUBLE_EQ(LineAt(line, x), 0.45) << x;
    for (double x : {4001.0, 5000.0})
        EXPECT_DOUBLE_EQ(LineAt(line, x), 0.4) << x;
    // Only the corners are kept: the ends of each level.
    const std::vector<QPointF> corners{{0, 0.5}, {2000, 0.5}, {2001, 0.45}, {4000, 0.45}, {4001, 0.4}, {5000, 0.4}};
    // QPointF compares its coordinates approximately, so a level such as 0.45, reached by
    // subtraction and division, still equals the literal here in spite of rounding.
    EXPECT_EQ(line, corners);
    EXPECT_DOUBLE_EQ(last, 400);
}

TEST(GL200OscCurve, WithALevelTheLineGetsAPointThereAndRunsThroughTheThresholdAtIt)
{
    TOscThresholdLineInput in;
    in.MinX = 0;
    in.MaxX = 5000;
    in.Increment = 1;
    in.ThresholdMV = 500;
    in.StepDistance = 2000;
    // The level lies between two 1 mm increments, so it can't coincide with a regular point of the
    // line and has to be inserted as a point of its own.
    in.LevelX = 2500.5;
    // Eight points are expected: the six corners of the three levels, the level's own point at
    // 2500.5 and the point just past it. The line therefore steps back in x once, which LineAt
    // allows for.
    const std::vector<QPointF> line = OscThresholdLine(in);
    // The corners and the level's point, which follows the first point past it.
    EXPECT_EQ(line.size(), 8u);
    EXPECT_EQ(std::count_if(line.cbegin(), line.cend(), [](const QPointF &p) { return p.x() == 2500.5; }), 1);
    // 0.45 V at the level is lifted to 0.5 V; the whole line moves with it.
    EXPECT_DOUBLE_EQ(LineAt(line, 2500.5), 0.5);
    // The lift is 0.5 - 0.45 = 0.05 V and applies along the whole length: 0.5 becomes 0.55 at the
    // start, and 0.4 becomes 0.45 beyond 4000.
    EXPECT_NEAR(LineAt(line, 0), 0.55, 1e-12);
    EXPECT_NEAR(LineAt(line, 4500), 0.45, 1e-12);

    // A shift down clips at 0.
    in.ThresholdMV = 100;
    // By 5000 two drops have brought 100 mV down to 0, so the line is lifted by 0.1 V to meet the
    // threshold there. Two more drops of 50 mV up to 10000 use up that lift, and the line ends at
    // 0.
    in.LevelX = 5000;
    in.MaxX = 10000;
    const std::vector<QPointF> low = OscThresholdLine(in);
    EXPECT_NEAR(LineAt(low, 5000), 0.1, 1e-12);
    EXPECT_EQ(LineAt(low, 10000), 0);
}

TEST(GL200OscCurve, AStepThatIsNotAPositiveNumberDrawsAFlatLine)
{
    // A zero step would mean a division by zero, a negative one would make the threshold rise and
    // NaN compares false with everything. These steps, and an infinite one, have to end in the
    // same flat line.
    for (double step : {0.0, -2000.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(step);
        TOscThresholdLineInput in;
        in.MinX = -10;
        in.MaxX = 100;
        in.Increment = 1;
        in.ThresholdMV = 300;
        in.StepDistance = step;
        // With no drop there are no inner corners, so the line is just its two ends, both at 0.3
        // V. The start at -10 shows that a negative beginning is kept.
        const std::vector<QPointF> line = OscThresholdLine(in);
        const std::vector<QPointF> ends{{-10, 0.3}, {100, 0.3}};
        EXPECT_EQ(line, ends);
    }
}

TEST(GL200OscCurve, NoLevelPulseGivesNoPeakMarkAndThePeakTakesTheLevelPulseAmplitudeAtItsGain)
{
    TOscilloscopeDataHolderForDorvex h;
    FillHolder(h, 3, 1);
    std::optional<TOscPeakMark> mark = OscPeakMarkOf(h);
    // The mark is an optional, so the test has to stop here if it is empty; the lines below
    // dereference it.
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->X, 2500);
    EXPECT_FLOAT_EQ(float(mark->Y), 1.25f); // gain 2 is not the level pulse's gain 3
    EXPECT_EQ(mark->Gain, 2);
    // Once the forced gain equals the level pulse's gain of 3, the height comes from
    // AmplitudeOfLevelPulse_P23 (2.5) and no longer from the level amplitude (1.25).
    h.SetForcedGainValue(3);
    EXPECT_FLOAT_EQ(float(OscPeakMarkOf(h)->Y), 2.5f);
    // The amplitudes and the distance stay filled in, so the window position alone decides whether
    // there is a level pulse and with it a peak mark.
    h.PulseInfo()->LevelPozInWin = OscNoLevelPulse;
    EXPECT_FALSE(OscPeakMarkOf(h));
    EXPECT_FALSE(OscLevelPulseExists(h));
}

TEST(GL200OscCurve, OnlyAPointDistanceADeviceHasIsDrawn)
{
    struct C
    {
        uint8_t Code;
        float Factor;
        float Distance;
        bool Possible;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One limit of 1000 mm, applied after conversion, explains the rows: 1000 for mm (49), 100 for
    // cm (48) and 1 for m (45). Code 240 is converted by its factor: 39 * 25.4 = 990.6 mm passes
    // and 40 * 25.4 = 1016 mm does not.
    for (const C &c : {C{49, 1, 20, true}, C{49, 1, 1000, true}, C{49, 1, 1000.5f, false}, C{45, 1, 0.001f, true},
                       C{45, 1, 1, true}, C{45, 1, 2, false}, C{45, 1, 1000000, false}, C{45, 1, 1e30f, false},
                       C{48, 1, 100, true}, C{48, 1, 101, false}, C{240, 25.4f, 39, true}, C{240, 25.4f, 40, false},
                       C{49, 1, 0, false}, C{49, 1, -5, false}, C{49, 1, nan, false}, C{49, 1, inf, false}}) {
        SCOPED_TRACE(testing::Message() << int(c.Code) << " " << c.Distance);
        // No blocks are added, as the answer depends on the unit code, the factor and the distance
        // and not on a curve being held.
        TOscilloscopeDataHolderForDorvex h;
        h.SetLengthUnitCode(c.Code);
        h.SetLengthUnitFactor(c.Factor);
        h.SetDistanceBetween2Point(c.Distance);
        EXPECT_EQ(OscPointDistancePossible(h), c.Possible);
    }
}

TEST(GL200OscCurve, AnExtentOfMillionsOfIncrementsGivesNoMoreThresholdPointsThanCanBeDrawn)
{
    // 5100 samples 2 km apart in millimetres, drawn in 1 mm increments.
    TOscThresholdLineInput in;
    in.MinX = 0;
    // This is about 10.2 billion increments of 1 mm. Computing a point for each would exhaust time
    // and memory, so the line has to be built with longer strides.
    in.MaxX = 5099 * 2e6;
    in.Increment = 1;
    in.ThresholdMV = 500;
    in.StepDistance = 2000;
    double last = 0;
    const std::vector<QPointF> line = OscThresholdLine(in, &last);
    // The lower bound guards against thinning the line too far, the upper one against thinning it
    // too little. Both follow the constant, so changing OscThresholdLineMaxPoints needs no change
    // here.
    ASSERT_GE(line.size(), OscThresholdLineMaxPoints);
    EXPECT_LE(line.size(), 2 * OscThresholdLineMaxPoints + 3);
    EXPECT_EQ(line.front().x(), 0);
    EXPECT_DOUBLE_EQ(line.front().y(), 0.5);
    // With longer strides the last point may miss MaxX, but by less than two strides of MaxX /
    // OscThresholdLineMaxPoints, and it must not lie beyond MaxX.
    EXPECT_GT(line.back().x(), in.MaxX - 2 * in.MaxX / double(OscThresholdLineMaxPoints));
    EXPECT_LE(line.back().x(), in.MaxX);
    // The line still only drops, and ends on the threshold of its last distance.
    for (size_t i = 1; i < line.size(); ++i)
        ASSERT_LE(line[i].y(), line[i - 1].y()) << line[i].x();
    // With x in the billions the expected value is far below zero, so the threshold handed back is
    // the plain arithmetic result and is not clipped at 0.
    EXPECT_DOUBLE_EQ(last, 500 - 50 * std::trunc(line.back().x() / 2000));

    // Far from 0 an increment is lost in the rounding: the line ends instead of looping.
    for (const auto &[from, to] : {std::pair{1e30, 1e30}, std::pair{1e30, 1e30 + 1e16}, std::pair{-1e38, 1e38}}) {
        SCOPED_TRACE(from);
        in.MinX = from;
        in.MaxX = to;
        in.Increment = 0.001;
        const std::vector<QPointF> far = OscThresholdLine(in);
        EXPECT_GE(far.size(), 1u);
        EXPECT_LE(far.size(), 2 * OscThresholdLineMaxPoints + 3);
    }
}

TEST(GL200OscCurve, TheUnitCodeChoosesTheAxisStepAndLabelFormat)
{
    struct C
    {
        uint8_t Code;
        double Increment;
        const char *Format;
    };
    // Code 49 has whole steps and 48 has tenths. The other codes tried, down to 250, share
    // thousandths, which makes that the fallback. The number of decimals in the label format
    // matches the increment.
    for (const C &c : {C{49, 1, "0"}, C{48, 0.1, "0.#"}, C{44, 0.001, "0.###"}, C{45, 0.001, "0.###"},
                       C{47, 0.001, "0.###"}, C{250, 0.001, "0.###"}}) {
        SCOPED_TRACE(int(c.Code));
        EXPECT_DOUBLE_EQ(OscUnitLookOf(c.Code).Increment, c.Increment);
        EXPECT_EQ(OscUnitLookOf(c.Code).LabelsFormat, QLatin1String(c.Format));
    }
}

// ---- the window ----

namespace {

// The window with a holder of three blocks 100 mm apart; the settings file in a
// temporary folder.
struct TOscWin
{
    QTemporaryDir Dir;
    // This initializer runs before the constructor body changes the path, so it holds the path
    // that was set before the test and the destructor can put it back.
    QString OldSettings = SettingsFileNameWithPath();
    TOscilloscopeDataHolderForDorvex Holder;
    std::unique_ptr<TOscilloscopeForm> Form;
    QList<int> Requests;
    QList<uint8_t> Refreshes;
    // The value written back when the window asks to start editing. Left as the start request it
    // means consent; a test sets another value to refuse.
    int AnswerToStart = gl200::OscThresholdStartEdit;

    explicit TOscWin(float aDistance = 100)
    {
        SetSettingsFileNameWithPath(Dir.filePath(QStringLiteral("settings.ini")));
        FillHolder(Holder, 3, aDistance);
        Make();
    }
    ~TOscWin()
    {
        // The window goes first, while the holder it is linked to, the temporary folder and the
        // temporary settings path still exist. Restoring the path earlier would send anything the
        // window writes on its way out to the real settings file.
        Form.reset();
        SetSettingsFileNameWithPath(OldSettings);
    }
    void Make()
    {
        Form = std::make_unique<TOscilloscopeForm>();
        // The request is passed by reference and doubles as the answer. It is logged before being
        // overwritten, so Requests shows what the window asked and not what it was told. The
        // lambdas capture this, so the fixture must stay at its address.
        Form->SetOnThresholdRequest([this](int &aRequest) {
            Requests << aRequest;
            if (aRequest == gl200::OscThresholdStartEdit)
                aRequest = AnswerToStart;
        });
        Form->SetOnRefreshRequest([this](uint8_t aGain) { Refreshes << aGain; });
        // The holder is attached after both callbacks are set, so a request raised while attaching
        // would be logged as well.
        Form->SetOscDataHolder(&Holder);
    }
    TChartSeries *Osc() const { return Form->OsciloscopeSeries(); }
    TChartSeries *Threshold() const { return Form->ThresholdSeries(); }
    TChartSeries *Peak() const { return Form->SelectedPeakSeries(); }
};

} // namespace

TEST(GL200OscilloscopeForm, TheCurveStartsAtTheOffsetAndTheThresholdShiftsToTheLevel)
{
    TOscWin w;
    // Three blocks of 20 samples give 60 points, the last at 59 * 100 = 5900 mm. Stopping here on
    // a mismatch keeps the lines below from reading points that don't exist.
    ASSERT_EQ(w.Osc()->Count(), 60);
    EXPECT_EQ(w.Osc()->XValue(0), 0);
    EXPECT_EQ(w.Osc()->XValue(59), 5900);
    EXPECT_DOUBLE_EQ(w.Osc()->YValue(21), 21 * 0.009765625);
    // The line over 0..5900 mm in 1 mm steps and the level point at P10 (2500 mm: 0.45 V,
    // lifted to 0.5 V with the rest), drawn through its corners.
    const std::vector<QPointF> line = SeriesLine(w.Threshold());
    EXPECT_LE(line.size(), 8u);
    for (const auto &[x, volts] : {std::pair{0.0, 0.55}, {1000.0, 0.55}, {2000.0, 0.55}, {2001.0, 0.5}, {2500.0, 0.5},
                                   {4001.0, 0.45}, {5900.0, 0.45}})
        EXPECT_NEAR(LineAt(line, x), volts, 1e-9) << x;
    // The last point has to lie on the last sample, so that curve and threshold end together.
    EXPECT_EQ(line.back().x(), 5900);
    EXPECT_EQ(w.Form->CurrentGainLabel()->text(), QStringLiteral("2"));
    EXPECT_EQ(w.Form->ThresholdLabel()->text(), QStringLiteral("500 mV"));
    EXPECT_EQ(w.Form->AmplitudeLabel()->text(), QStringLiteral("1.250 V"));
    // Without a parameter holder the spin edits show the holder's values.
    EXPECT_EQ(w.Form->ThresholdAmplitudeSpinEdit()->Value(), 500);
    EXPECT_EQ(w.Form->ThresholdDistanceSpinEdit()->Value(), 2500);
    EXPECT_EQ(w.Form->PulseGainSpinEdit()->Value(), 3);
}

TEST(GL200OscilloscopeForm, ACurveWhosePointDistanceNoDeviceHasIsNotDrawnAndTheWindowSaysWhy)
{
    TOscWin w;
    // isVisibleTo asks whether the label would be seen if the window were shown. isVisible would
    // be false in any case here, because the window is never shown.
    EXPECT_FALSE(w.Form->CurveRefusedLabel()->isVisibleTo(w.Form.get()));
    // As a record file with a valid checksum carried it: a million metres between points.
    TOscilloscopeDataHolderForDorvex damaged;
    FillHolder(damaged, 3, 1);
    // FillHolder has set millimetres, so unit name, code and distance are replaced together;
    // 1000000 m is the 1000000000 mm named in the message below.
    damaged.SetLengthUnit(QStringLiteral("m"));
    damaged.SetLengthUnitCode(45);
    damaged.SetDistanceBetween2Point(1000000);
    pugi::xml_document doc;
    ASSERT_TRUE(damaged.GetOscDataInXmlNode(doc.append_child("OscilloData")));
    // The data go into the holder the window already follows, so the redraw meets the bad distance
    // by the same path as a loaded record would.
    ASSERT_TRUE(w.Holder.LoadOscDataFromXmlNode(doc.document_element()));
    w.Form->RedrawFromHolder();
    EXPECT_EQ(w.Osc()->Count(), 0);
    EXPECT_EQ(w.Threshold()->Count(), 0);
    EXPECT_EQ(w.Peak()->Count(), 0);
    EXPECT_TRUE(w.Form->CurveRefusedLabel()->isVisibleTo(w.Form.get()));
    EXPECT_EQ(w.Form->CurveRefusedLabel()->text(),
              QStringLiteral("The distance between two points of the curve (1000000000 mm) is not one a device "
                             "measures with (above 0, at most 1000 mm): the curve is not drawn."));
    // The probe mark and the labels still show the record's values.
    EXPECT_EQ(w.Form->ProbeAxis()->Items().size(), 1u);
    EXPECT_EQ(w.Form->CurrentGainLabel()->text(), QStringLiteral("2"));

    // A distance a device has draws again, and the reason goes.
    w.Holder.SetDistanceBetween2Point(0.02f);
    w.Form->RedrawFromHolder();
    EXPECT_EQ(w.Osc()->Count(), 60);
    EXPECT_GT(w.Threshold()->Count(), 0);
    EXPECT_FALSE(w.Form->CurveRefusedLabel()->isVisibleTo(w.Form.get()));
}

TEST(GL200OscilloscopeForm, BeforeACurveIsHeldItsValuesShowADashAndNoDistanceIsRefused)
{
    TOscWin w;
    // No curve read yet; a settings read gave the holder its calibration speeds, so its
    // distance between points is 0.
    TOscilloscopeDataHolderForDorvex unread;
    unread.SetElecCalSpeed(1);
    unread.SetMechCalSpeed(1);
    ASSERT_EQ(unread.DistanceBetween2Point(), 0);
    // A distance of 0 is refused when a curve is held, but here there is none, so the window has
    // to tell "nothing read yet" from "bad distance" and keep the refusal label hidden.
    w.Form->SetOscDataHolder(&unread);
    for (QLabel *label : {w.Form->CurrentGainLabel(), w.Form->ThresholdLabel(), w.Form->AmplitudeLabel()})
        EXPECT_EQ(label->text(), QStringLiteral("-")) << label->objectName().toStdString();
    for (TMySpinEditJedi *edit : {w.Form->ThresholdAmplitudeSpinEdit(), w.Form->ThresholdDistanceSpinEdit(),
                                  w.Form->PulseAmplitudeSpinEdit(), w.Form->PulseGainSpinEdit()})
        EXPECT_EQ(edit->text(), QStringLiteral("-")) << edit->objectName().toStdString();
    EXPECT_FALSE(w.Form->CurveRefusedLabel()->isVisibleTo(w.Form.get()));
    EXPECT_FALSE(w.Form->ThresholdModifyAmplitudeGomb()->isEnabled());
    // The method is called directly, past the disabled button, to show that it makes its own check
    // and sends no request without a curve.
    w.Form->ThresholdModifyClick();
    EXPECT_TRUE(w.Requests.isEmpty());
    EXPECT_FALSE(w.Form->ThresholdAmplitudeSpinEdit()->isEnabled());

    // The curve comes: its values, and the threshold can be edited.
    FillHolder(unread, 3, 100);
    w.Form->RedrawFromHolder();
    EXPECT_EQ(w.Form->CurrentGainLabel()->text(), QStringLiteral("2"));
    EXPECT_EQ(w.Form->ThresholdLabel()->text(), QStringLiteral("500 mV"));
    EXPECT_EQ(w.Form->AmplitudeLabel()->text(), QStringLiteral("1.250 V"));
    EXPECT_EQ(w.Form->ThresholdAmplitudeSpinEdit()->Value(), 500);
    EXPECT_EQ(w.Form->PulseGainSpinEdit()->Value(), 3);
    EXPECT_TRUE(w.Form->ThresholdModifyAmplitudeGomb()->isEnabled());
    // The local holder is declared after the fixture and so is destroyed before it. Without
    // letting go here the window would be left with a pointer to a dead holder.
    w.Form->SetOscDataHolder(nullptr);
}

TEST(GL200OscilloscopeForm, TheOffsetMovesTheCurveAndTheUnshiftedLineStartsThere)
{
    TOscWin w;
    // 250 / 100 is 2.5, and only the whole distances count. With the one added by the window
    // position the offset is -3 * 100 = -300, and the last point moves from 5900 to 5600.
    w.Holder.OtherParamInfo()->OffsetOfMeasure_P45 = 250; // 2 distances
    w.Holder.PulseInfo()->RefPozInWindow = 31;            // 1 more
    w.Holder.PulseInfo()->LevelPozInWin = OscNoLevelPulse;
    w.Form->RedrawFromHolder();
    EXPECT_EQ(w.Form->XZeroOffset(), -300);
    EXPECT_EQ(w.Osc()->XValue(0), -300);
    EXPECT_EQ(w.Osc()->XValue(59), 5600);
    // No level pulse: no peak, no level point and no shift.
    EXPECT_EQ(w.Peak()->Count(), 0);
    // Six points are the two ends of each of three levels. With the level pulse left on, its own
    // point would be added and the first value would be lifted above 0.5 V.
    EXPECT_EQ(w.Threshold()->Count(), 6);
    EXPECT_DOUBLE_EQ(w.Threshold()->YValue(0), 0.5);
    EXPECT_DOUBLE_EQ(w.Threshold()->XValue(0), -300);
    EXPECT_DOUBLE_EQ(w.Threshold()->XValue(5), 5600);
}

TEST(GL200OscilloscopeForm, ThePeakIsLabelledWithItsValuesAndTheProbeMarkSitsAtTheProbeLength)
{
    TOscWin w;
    ASSERT_EQ(w.Peak()->Count(), 1);
    EXPECT_EQ(w.Peak()->XValue(0), 2500);
    EXPECT_FLOAT_EQ(float(w.Peak()->YValue(0)), 1.25f);
    // The carriage returns separate the lines of the label: amplitude with gain, distance with
    // unit, and the caption.
    EXPECT_EQ(w.Peak()->Label(0), QStringLiteral("1.25 G2\r2500 mm\rSelected peak"));
    const std::vector<TChartAxisItem> &items = w.Form->ProbeAxis()->Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Value, 5000);
    EXPECT_EQ(items[0].Text, QStringLiteral("Probe\rLength"));
    EXPECT_TRUE(items[0].Bold);
    EXPECT_EQ(items[0].Color, 0x00FF0000);
}

TEST(GL200OscilloscopeForm, AUnitUpdateSetsTheTitleBracketsTheStepAndTheLabelFormat)
{
    TOscWin w;
    struct C
    {
        const char *Name;
        uint8_t Code;
        const char *Title;
        double Increment;
        const char *Format;
    };
    // The units run one after another on the same axis, so each title starts from the one before:
    // "Distance [cm]" has to become "Distance [m]" by replacing the bracket, not by adding a
    // second one.
    for (const C &c : {C{"cm", 48, "Distance [cm]", 0.1, "0.#"}, C{"m", 45, "Distance [m]", 0.001, "0.###"},
                       C{"in", 47, "Distance [in]", 0.001, "0.###"}, C{"mm", 49, "Distance [mm]", 1, "0"}}) {
        SCOPED_TRACE(c.Name);
        w.Form->UnitUpdate(QLatin1String(c.Name), c.Code);
        TChartAxis *bottom = w.Form->OscilloscopeChart()->BottomAxis();
        EXPECT_EQ(bottom->Title(), QLatin1String(c.Title));
        EXPECT_DOUBLE_EQ(bottom->Increment(), c.Increment);
        EXPECT_EQ(bottom->LabelsFormat(), QLatin1String(c.Format));
        EXPECT_EQ(w.Form->ThresholdDistanceUnitLabel()->text(), QLatin1String(c.Name));
    }
    // A title without brackets gets them.
    w.Form->OscilloscopeChart()->BottomAxis()->SetTitle(QStringLiteral("Distance"));
    w.Form->UnitUpdate(QStringLiteral("cm"), 48);
    EXPECT_EQ(w.Form->OscilloscopeChart()->BottomAxis()->Title(), QStringLiteral("Distance [cm]"));
}

TEST(GL200OscilloscopeForm, TheHoldersEventsUpdateTheWindowUntilItLetsGo)
{
    TOscWin w;
    EXPECT_TRUE(w.Form->EventsLinked());
    w.Holder.StartRefreshing();
    EXPECT_TRUE(w.Form->DataRefreshingInProgress());
    // The old blocks are cleared between start and end of the refresh. The window is never told to
    // redraw in this test, so the 20 points below must have arrived through the holder's events.
    w.Holder.ClearAllBlocksData();
    TPoints_OscFncDorvex points{};
    w.Holder.AddOneBlockData(0, points);
    w.Holder.EndRefreshing();
    EXPECT_FALSE(w.Form->DataRefreshingInProgress());
    EXPECT_EQ(w.Osc()->Count(), 20);
    w.Holder.SetLengthUnitCode(48);
    w.Holder.SetLengthUnit(QStringLiteral("cm"));
    EXPECT_EQ(w.Form->UnitName(), QStringLiteral("cm"));

    // The holder lives on after the window lets go, so its four callbacks have to be emptied; one
    // left behind would call into a window that no longer follows it and may be gone.
    w.Form->SetOscDataHolder(nullptr);
    EXPECT_FALSE(w.Form->EventsLinked());
    EXPECT_FALSE(w.Holder.OnDataChangedH);
    EXPECT_FALSE(w.Holder.OnEndRefreshingData);
    EXPECT_FALSE(w.Holder.OnStartRefreshingData);
    EXPECT_FALSE(w.Holder.OnBlockDataChanged);
}

TEST(GL200OscilloscopeForm, RefreshAsksForTheChosenGainOnlyWhileEnabled)
{
    TOscWin w;
    w.Form->AskedGainComboBox()->setCurrentIndex(1);
    w.Form->Action(QStringLiteral("RefreshAction"))->trigger();
    EXPECT_EQ(w.Refreshes, QList<uint8_t>({1}));
    // Asking for a refresh empties the drawn curve at once, so old data can't be taken for the
    // answer. The callback here brings no new blocks, so the series stays empty.
    EXPECT_EQ(w.Osc()->Count(), 0);
    w.Form->SetRefreshGombDisabled(true);
    EXPECT_FALSE(w.Form->Action(QStringLiteral("RefreshAction"))->isEnabled());
    EXPECT_FALSE(w.Form->ThresholdModifyAmplitudeGomb()->isEnabled());
    // The click handler and the automatic refresh are both called directly, past the disabled
    // action; the count staying at 1 shows that each checks the lock itself.
    w.Form->RefreshClick();
    w.Form->AutoRefreshOscilloDiagramData();
    EXPECT_EQ(w.Refreshes.size(), 1);
    w.Form->SetRefreshGombDisabled(false);
    w.Form->AskedGainComboBox()->setCurrentIndex(gl200::OscAutoGainIndex);
    // The automatic gain is sent as its list index in place of a gain number. This call goes
    // through because the auto refresh box has not been unchecked yet; three lines on it is, and
    // the same call sends nothing.
    w.Form->AutoRefreshOscilloDiagramData();
    EXPECT_EQ(w.Refreshes, QList<uint8_t>({1, gl200::OscAutoGainIndex}));
    w.Form->AutoRefreshCheckBox()->setChecked(false);
    w.Form->AutoRefreshOscilloDiagramData();
    EXPECT_EQ(w.Refreshes.size(), 2);
}

TEST(GL200OscilloscopeForm, AThresholdOutsideFiftyTo25000IsRefusedAndTheLimitsAreSent)
{
    struct C
    {
        double Value;
        bool Sent;
    };
    for (const C &c : {C{49, false}, C{50, true}, C{25000, true}, C{25001, false}}) {
        SCOPED_TRACE(c.Value);
        // The scripted dialogs are declared before the fixture and so outlive the window that may
        // ask them for an answer.
        TScriptedDialogService dialogs;
        TOscWin w;
        QPushButton *modify = w.Form->ThresholdModifyAmplitudeGomb();
        // The same button has two roles. The first click asks the controller to start and opens
        // the edit; the second saves and closes it.
        modify->click();
        EXPECT_EQ(w.Requests, QList<int>({gl200::OscThresholdStartEdit}));
        ASSERT_TRUE(w.Form->ThresholdAmplitudeSpinEdit()->isEnabled());
        EXPECT_EQ(modify->text(), QStringLiteral("Save"));
        w.Form->ThresholdAmplitudeSpinEdit()->SetValue(c.Value);
        // The answer has to be scripted before the click that raises the message. For 50 and 25000
        // nothing is scripted.
        if (!c.Sent)
            dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Entered value of the threshold is not appropriate"));
        modify->click();
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        // A refused value leaves just the start request in the list and the edit open under
        // "Save", so the user can correct it. An accepted one adds the save request as the second
        // entry.
        EXPECT_EQ(w.Requests.size(), c.Sent ? 2 : 1);
        EXPECT_EQ(w.Form->ThresholdAmplitudeSpinEdit()->isEnabled(), !c.Sent);
        EXPECT_EQ(modify->text(), c.Sent ? QStringLiteral("Modify") : QStringLiteral("Save"));
        if (c.Sent) {
            EXPECT_EQ(w.Requests.last(), gl200::OscThresholdSave);
        }
    }
}

TEST(GL200OscilloscopeForm, AStartRefusedByTheControllerLeavesTheThresholdClosed)
{
    TOscWin w;
    // Changing the answer from the start request to another value is the controller's refusal, so
    // the edit must not open and the button must not turn into "Save".
    w.AnswerToStart = 1;
    w.Form->ThresholdModifyAmplitudeGomb()->click();
    EXPECT_FALSE(w.Form->ThresholdAmplitudeSpinEdit()->isEnabled());
    EXPECT_EQ(w.Form->ThresholdModifyAmplitudeGomb()->text(), QStringLiteral("Modify"));
}

TEST(GL200OscilloscopeForm, EnterSavesTheThresholdAndEscapeRestoresIt)
{
    TOscWin w;
    // The window is really shown here, so that its being visible after Escape means something: in
    // a hidden window that check could not pass.
    w.Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.Form.get()));
    TMySpinEditJedi *edit = w.Form->ThresholdAmplitudeSpinEdit();
    w.Form->ThresholdModifyAmplitudeGomb()->click();
    edit->SetValue(700);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->Value(), 500);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(w.Form->ThresholdModifyAmplitudeGomb()->text(), QStringLiteral("Modify"));
    EXPECT_TRUE(w.Form->isVisible()); // Escape stayed with the edit
    // Editing is opened a second time to show that cancelling leaves the window ready for a new
    // start request.
    w.Form->ThresholdModifyAmplitudeGomb()->click();
    edit->SetValue(800);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(w.Requests.last(), gl200::OscThresholdSave);
    EXPECT_EQ(edit->Value(), 800);
    EXPECT_FALSE(edit->isEnabled());
}

TEST(GL200OscilloscopeForm, ZoomOutIsBlockedAtZeroAndTheScrollBarMapsBothWays)
{
    TOscWin w;
    TChart *chart = w.Form->OscilloscopeChart();
    TChartAxis *bottom = chart->BottomAxis();
    chart->resize(600, 400);
    // The axes get their limits from the data here without waiting for a paint; the exact numbers
    // below depend on it.
    chart->FitAxes();
    EXPECT_FALSE(w.Form->HorizScrollBar()->isEnabled()); // automatic axis
    ASSERT_EQ(bottom->Minimum(), 0);
    ASSERT_EQ(bottom->Maximum(), 5900);
    // Zooming out with the minimum already at 0 must change nothing, not even switch the axis from
    // automatic to fixed limits.
    w.Form->Action(QStringLiteral("ZoomMinusAction"))->trigger();
    EXPECT_TRUE(bottom->Automatic());
    EXPECT_EQ(bottom->Minimum(), 0);

    w.Form->Action(QStringLiteral("ZoomPlusAction"))->trigger();
    // Zooming in takes 5 % of the width off each side: 5900 * 0.05 = 295, so the axis runs from
    // 295 to 5605. The probe axis has to follow, or its mark would sit at the wrong distance.
    EXPECT_NEAR(bottom->Minimum(), 295, 1e-9);
    EXPECT_NEAR(bottom->Maximum(), 5605, 1e-9);
    EXPECT_NEAR(w.Form->ProbeAxis()->Minimum(), 295, 1e-9);
    EXPECT_NEAR(w.Form->ProbeAxis()->Maximum(), 5605, 1e-9);
    ASSERT_TRUE(w.Form->HorizScrollBar()->isEnabled());
    // The bar's value is the axis minimum in percent of the curve's 5900 mm: 295 * 100 / 5900 = 5.
    // The other way round, 50 puts the minimum at 2950 and keeps the width of 5310.
    EXPECT_EQ(w.Form->HorizScrollBar()->value(), 5);
    w.Form->HorizScrollBar()->setValue(50);
    EXPECT_NEAR(bottom->Minimum(), 2950, 1e-9);
    EXPECT_NEAR(bottom->Maximum() - bottom->Minimum(), 5310, 1e-9);
    EXPECT_NEAR(w.Form->ProbeAxis()->Minimum(), 2950, 1e-9);
    // Now above 0, zooming out works.
    w.Form->Action(QStringLiteral("ZoomMinusAction"))->trigger();
    EXPECT_LT(bottom->Minimum(), 2950);
    EXPECT_EQ(w.Form->HorizScrollBar()->value(),
              int(std::lround(bottom->Minimum() * 100 / 5900)));

    w.Form->Action(QStringLiteral("ResetZoomAction"))->trigger();
    EXPECT_TRUE(bottom->Automatic());
    EXPECT_FALSE(w.Form->HorizScrollBar()->isEnabled());
}

TEST(GL200OscilloscopeForm, NegativeDistancesHaveNoLabels)
{
    TOscWin w;
    TChartAxis *bottom = w.Form->OscilloscopeChart()->BottomAxis();
    ASSERT_TRUE(bottom->OnGetLabel);
    QString text = QStringLiteral("-100");
    // The text is passed by reference with the default label in it. The handler blanks it for a
    // negative distance and leaves it alone for a positive one.
    bottom->OnGetLabel(bottom, -100, text);
    EXPECT_TRUE(text.isEmpty());
    text = QStringLiteral("100");
    bottom->OnGetLabel(bottom, 100, text);
    EXPECT_EQ(text, QStringLiteral("100"));
}

TEST(GL200OscilloscopeForm, ARecordedCurveWithAZeroThresholdStepDrawsAFlatLine)
{
    TOscWin w;
    // Switched off before saving, so no level point or lift gets into the expected result of
    // exactly two points at 0.5 V.
    w.Holder.PulseInfo()->LevelPozInWin = OscNoLevelPulse;
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("Osc");
    ASSERT_TRUE(w.Holder.GetOscDataInXmlNode(node));
    // The step is altered in the saved node and read back, so the zero takes the way a recorded
    // file would take and is not set on the holder directly.
    node.child("ThresholdStep").text().set("0");
    ASSERT_TRUE(w.Holder.LoadOscDataFromXmlNode(node));
    ASSERT_EQ(w.Holder.DistanceThresholdLepcso(), 0);
    w.Form->RedrawFromHolder();
    ASSERT_EQ(w.Threshold()->Count(), 2);
    EXPECT_EQ(w.Threshold()->XValue(1), 5900);
    EXPECT_DOUBLE_EQ(w.Threshold()->MinYValue(), 0.5);
    EXPECT_DOUBLE_EQ(w.Threshold()->MaxYValue(), 0.5);
}

TEST(GL200OscilloscopeForm, TheCursorTextsNameTheHoveredPoints)
{
    TOscWin w;
    w.Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.Form.get()));
    TChart *chart = w.Form->OscilloscopeChart();
    // The pixel positions used below depend on the laid-out chart, so it is painted once before
    // they are calculated.
    chart->Repaint();
    TChartSeries *osc = w.Osc();
    // Point 30 lies at 30 * 100 = 3000 mm and about 0.293 V. Its pixel position is rounded,
    // because the mouse arrives in whole pixels.
    const int x = int(std::lround(osc->CalcXPos(30)));
    const int y = int(std::lround(osc->CalcYPos(30)));
    EXPECT_EQ(w.Form->OscCursorText(x, y),
              QStringLiteral("Osc: %1 3000 mm").arg(FormatFloat(QStringLiteral("0.###"), 30 * 0.009765625,
                                                                  TFormatSettings::Current())));
    // Along a level of the threshold line, between its corners, the distance under the
    // mouse is named; off the line nothing is.
    const int lineX = int(std::lround(chart->BottomAxis()->CalcPosValue(1000)));
    // At 1000 mm the line is at 0.55 V, not 0.5 V, because it has been lifted by 0.05 V to meet
    // the threshold at the level pulse.
    const int lineY = int(std::lround(chart->LeftAxis()->CalcPosValue(0.55)));
    // The pixel under the mouse spans more than a millimetre: 999 or 1000 mm.
    const QString text = w.Form->ThresholdCursorText(lineX, lineY);
    // The expected number is formatted with the current settings, so the test holds with a decimal
    // comma as well as with a point.
    const QString level = FormatFloat(QStringLiteral("0.###"), 0.55, TFormatSettings::Current());
    EXPECT_TRUE(text == QStringLiteral("Thres: %1 1000 mm").arg(level)
                || text == QStringLiteral("Thres: %1 999 mm").arg(level))
        << text.toStdString();
    EXPECT_EQ(w.Form->ThresholdCursorText(lineX, lineY + 30), QString());
    w.Form->CursorOnCheckBox()->setChecked(true);
    EXPECT_TRUE(w.Form->CursorOn());
    EXPECT_TRUE(w.Form->Action(QStringLiteral("CursorOnAction"))->isChecked());
    w.Form->Action(QStringLiteral("CrossHairLinesAction"))->setChecked(true);
    // The mouse handler is called directly. The cross-hair appears after the cursor and the
    // cross-hair action are both on and the mouse moves; switching the cursor off has to hide it
    // without another move.
    chart->OnMouseMove(chart, Qt::NoModifier, x, y);
    EXPECT_TRUE(chart->CrossHairVisible());
    w.Form->CursorOnCheckBox()->setChecked(false);
    EXPECT_FALSE(chart->CrossHairVisible());
}

namespace {

// The window whose settings dialog changes the chart title and presses OK.
class TOscSettingsForm : public TOscilloscopeForm
{
protected:
    // Stands in for running the dialog modally, which would block the test waiting for a user. It
    // fills in the title, presses OK and returns the dialog's result, so the window handles it
    // like a real confirmation.
    int RunDiagramSettingsDialog() override
    {
        TGenDiagramSettingsForm *dialog = DiagramSettingsForm();
        dialog->show();
        // Selecting the old title first makes the typed text replace it instead of being added to
        // it.
        dialog->TitleEdit()->selectAll();
        QTest::keyClicks(dialog->TitleEdit(), QStringLiteral("Probe echo"));
        dialog->OkButton()->click();
        return dialog->result();
    }
};

} // namespace

TEST(GL200OscilloscopeForm, ADiagramSettingsChangeSurvivesReopeningTheWindow)
{
    QTemporaryDir dir;
    const QString old = SettingsFileNameWithPath();
    // The path must be set before the first window is built, so that both windows use the same
    // temporary file and the real settings stay untouched.
    SetSettingsFileNameWithPath(dir.filePath(QStringLiteral("settings.ini")));
    {
        TOscSettingsForm form;
        EXPECT_EQ(form.DiagramSettingsForm()->SaveLoadSettingsSectionName(), QStringLiteral("OscilloscopeDiagram"));
        form.Action(QStringLiteral("DiagramSettingsAction"))->trigger();
        EXPECT_EQ(form.OscilloscopeChart()->TitleText(), QStringLiteral("Probe echo"));
    }
    // The first window is already destroyed and this one is the plain class without the scripted
    // dialog, so the title can only have come from the settings file.
    TOscilloscopeForm again;
    EXPECT_EQ(again.OscilloscopeChart()->TitleText(), QStringLiteral("Probe echo"));
    SetSettingsFileNameWithPath(old);
}

TEST(GL200OscilloscopeForm, ShowAndHideReachTheControllerAndTheQueuedShowFollows)
{
    TOscWin w;
    QStringList log;
    w.Form->SetOnWinShow([&] { log << QStringLiteral("show"); });
    w.Form->SetOnWinClosed([&] { log << QStringLiteral("closed"); });
    w.Form->OnAfterWinShowEvent = [&](QObject *, int) { log << QStringLiteral("after show"); };
    w.Form->SetAutoRefreshWhenShown(true);
    w.Form->Show();
    // Just the direct callback has run at this point. The after-show event is queued and needs the
    // event loop, so finding it in the log already would mean it was called too early.
    EXPECT_EQ(log, QStringList({QStringLiteral("show")}));
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList({QStringLiteral("show"), QStringLiteral("after show")}));
    // With automatic refresh on showing enabled, one showing leads to one refresh request, not one
    // for each of the two show notifications.
    EXPECT_EQ(w.Refreshes.size(), 1);
    w.Form->Close();
    EXPECT_EQ(log.last(), QStringLiteral("closed"));
}
