/*
 * Checks the calculations behind a viewer of echo lists and echo maps, from single helpers up to
 * finished drawings. The first tests pass plain numbers to the peak search, the threshold code
 * parser, the staircase builder, and the rounding, gain and axis helpers. The later ones fill a
 * TEchoInfoStorageHolder with shared test data, change one condition and build a drawing or gain
 * correction from it. Building a drawing also writes results into the rows of the holder, so those
 * tests read both the returned drawing and the holder afterwards.
 */
#include "ListMapViewerLogic.h"
#include "ListMapViewerTestData.h"

#include "EchoValueConversions.h"
#include "HARTValueConverter.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The count must not be negative, since the cast to size_t would turn it into a huge length.
std::vector<uint16_t> Flat(int count, uint16_t value) { return std::vector<uint16_t>(size_t(count), value); }

} // namespace

TEST(ListMapViewerLogic, PeakSearchWindowTiesAndEdges)
{
    // 2.509 m over 0.01 m: k = 250, samples 245..254.
    std::vector<uint16_t> window = Flat(300, 10);
    // Both neighbours of the window are higher than anything inside it, so a window one sample too
    // wide at either end would return 244 or 255 instead of the expected peak.
    window[244] = 4000; // outside, below
    window[255] = 4000; // outside, above
    window[254] = 900;
    EXPECT_EQ(EchoViewerPeakSearch(window, 2.509, 0.01), 254);
    window[245] = 900; // a tie takes the first
    EXPECT_EQ(EchoViewerPeakSearch(window, 2.509, 0.01), 245);

    struct Case { const char *Name; std::vector<uint16_t> AD; double Row; double Sample; int32_t Peak; };
    std::vector<uint16_t> zeros = Flat(300, 0);
    std::vector<uint16_t> few = {5, 9, 7};
    std::vector<uint16_t> tail = Flat(300, 1);
    tail[296] = 50;
    // The vectors are copied here, so window already holds the tie at 245 and 254. A case that
    // expects -1 therefore has a peak to find and must be refused because of its distances. The
    // tail case asks for sample 1000 of 300 and falls back to samples 295..299, where 296 holds
    // the 50.
    const Case cases[] = {
        {"all AD values 0 give nothing", zeros, 2.509, 0.01, -1},
        {"sample distance 0", window, 2.509, 0.0, -1},
        {"sample distance not finite", window, 2.509, NaN, -1},
        {"row distance not finite", window, Inf, 0.01, -1},
        {"quotient out of range", window, 1e300, 1e-300, -1},
        {"fewer than 5 samples start at 0", few, 10.0, 1.0, 1},
        {"a row beyond the map searches its last five", tail, 10.0, 0.01, 296},
        {"a negative row distance", window, -0.5, 0.01, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EchoViewerPeakSearch(c.AD, c.Row, c.Sample), c.Peak) << c.Name;
    }
}

TEST(ListMapViewerLogic, ThresholdParamsFromCodeText)
{
    // L0, Step, N, Lmin and Prox are only compared when Drawn is true; refused rows carry zeros as
    // fillers. For the odd P82, 1250 x 0.875 = 1093.75 is cut to 1093. The texts "-241" and "24,1"
    // have four characters like the accepted codes, which shows that length alone is not enough.
    struct Case { const char *Text; double P67, P68; bool P82InUse; double P82; bool Drawn; int L0, Step, N, Lmin; bool Prox; };
    const Case cases[] = {
        {"2410", 200, 4000, true, 2, true, 1250, 50, 12, 500, false},
        {"2413", 200, 4000, true, 2, true, 2000, 50, 12, 500, false},
        {"2410", 200, 4000, true, 3, true, 1093, 50, 12, 500, true},   // odd P82: x 0.875
        {"2410", 200, 4000, false, 3, true, 1250, 50, 12, 500, false}, // P82 not in use
        {"2410", 200, 4000, true, NaN, true, 1250, 50, 12, 500, false},
        {"2410", 200, 1000, true, 2, true, 900, 50, 12, 500, false},     // the start level's minimum
        {"0000", 200, 80000, true, 2, true, 2214, 25, 4, 300, false},    // kept in 16 bits
        {"241", 200, 4000, true, 2, false, 0, 0, 0, 0, false},
        {"-241", 200, 4000, true, 2, false, 0, 0, 0, 0, false},
        {"24,1", 200, 4000, true, 2, false, 0, 0, 0, 0, false},
        {"2410", NaN, 4000, true, 2, false, 0, 0, 0, 0, false},
        {"2410", 200, Inf, true, 2, false, 0, 0, 0, 0, false},
        {"2410", 1e300, 4000, true, 2, false, 0, 0, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text);
        const auto p = EchoThresholdParamsFrom(QString::fromLatin1(c.Text), c.P67, c.P68, c.P82InUse, c.P82, 0.5);
        // An ASSERT, because a wrong has_value() would make the comparisons below meaningless or
        // read an empty optional.
        ASSERT_EQ(p.has_value(), c.Drawn);
        if (!p)
            continue;
        EXPECT_EQ(p->L0, c.L0);
        EXPECT_EQ(p->Step, c.Step);
        EXPECT_EQ(p->N, c.N);
        EXPECT_EQ(p->Lmin, c.Lmin);
        EXPECT_EQ(p->Proximity, c.Prox);
        EXPECT_EQ(p->StartDist, 0.5);
    }
}

TEST(ListMapViewerLogic, StaircaseEdgesAtTheLastSampleOfEachStepThenTheFloor)
{
    TEchoThresholdParams p;
    p.L0 = 2000;
    p.Step = 100;
    p.N = 12; // D1 = 2
    const int s = 5;
    // With a step of 100 the levels run 2000, 1900, 1800, 1700. The floor 1700 is hit exactly,
    // while 1750 lies between two steps and must replace the 1700.
    for (const int64_t floor : {int64_t(1700), int64_t(1750)}) {
        SCOPED_TRACE(floor);
        p.Lmin = floor;
        const auto points = EchoThresholdStaircase(100, s, 100, p);
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(points.front(), (TEchoLevelPoint{s, 2000}));
        std::vector<TEchoLevelPoint> edges;
        for (size_t i = 1; i < points.size(); ++i) {
            EXPECT_GE(points[i].Level, floor);
            // A step shows up as two successive points on the same sample, the second with the
            // lower level. Collecting those second points gives the vertical edges of the
            // staircase.
            if (points[i].Sample == points[i - 1].Sample)
                edges.push_back(points[i]);
        }
        // L0 from s to s+11, edges at s+11, s+23, s+35; the third one lands on the
        // floor (a floor between two steps is not undershot).
        const std::vector<TEchoLevelPoint> expected = {{s + 11, 1900}, {s + 23, 1800}, {s + 35, floor}};
        EXPECT_EQ(edges, expected);
        EXPECT_EQ(points.back(), (TEchoLevelPoint{99, floor}));
        // Samples 5 to 99 give 95 points, and each of the three edges adds one more, 98 in total.
        EXPECT_EQ(points.size(), size_t(100 - s + 3));
    }
    // A start sample of -1 is what EchoThresholdStartSample returns when it finds none, so the two
    // calls can be chained and simply give no staircase.
    EXPECT_TRUE(EchoThresholdStaircase(100, -1, 100, p).empty());
    EXPECT_EQ(EchoThresholdStartSample({0.1, 0.2, 0.3, 0.4}, 0.25), 2);
    EXPECT_EQ(EchoThresholdStartSample({0.1, 0.2, 0.3, 0.4}, 0.4), -1); // the last sample does not count
}

TEST(ListMapViewerLogic, RoundingGainAndArguments)
{
    // These inputs are exact in binary, so they are true ties and not values slightly off the
    // half. Code 45 rounds to three decimals, code 49 to whole numbers.
    EXPECT_DOUBLE_EQ(EchoViewerRoundDist(1.0625, 45), 1.062); // halves to even
    EXPECT_DOUBLE_EQ(EchoViewerRoundDist(1.1875, 45), 1.188);
    EXPECT_DOUBLE_EQ(EchoViewerRoundDist(2.5, 49), 2.0);
    EXPECT_DOUBLE_EQ(EchoViewerRoundDist(3.5, 49), 4.0);

    TEchoGainCorrection g;
    g.Floor = 100;
    EXPECT_EQ(g.Corrected(2000, 0), 2000); // no hardware code: no correction
    EXPECT_EQ(g.Corrected(90, 0), 100);
    g.HwCode = 9100.0f;
    const uint16_t c = HWCodeToCurveValue(0, false, 9100.0f);
    // A curve value of 0 would make corrected and uncorrected results equal, and the checks below
    // would prove nothing.
    ASSERT_GT(c, 0);
    EXPECT_EQ(g.Corrected(uint16_t(c + 500), 0), 500);
    EXPECT_EQ(g.Corrected(uint16_t(c + 100), 0), 100); // not above c + floor
    // Switched off, the value passes through unchanged even though a hardware code is still set.
    g.On = false;
    EXPECT_EQ(g.Corrected(uint16_t(c + 100), 0), c + 100);
    EXPECT_DOUBLE_EQ(EchoViewerMicroVolt(1000, 2.0), ADIncToMicroVolt(1000, 0) / 2.0);

    // The maximum lands on a multiple of the second argument: going from 100 to 101 moves it a
    // whole step of 5, from 160 to 165.
    EXPECT_EQ(EchoViewerLeftAxisMaximum(100, 5), 160.0);
    EXPECT_EQ(EchoViewerLeftAxisMaximum(101, 5), 165.0);
    EXPECT_FALSE(EchoViewerLeftAxisMaximum(0, 5).has_value());
    EXPECT_FALSE(EchoViewerLeftAxisMaximum(NaN, 5).has_value());

    EXPECT_TRUE(IsEchoDataFileArgument({QStringLiteral("/tmp/a.dat")}));
    EXPECT_FALSE(IsEchoDataFileArgument({QStringLiteral("/tmp/a.par")}));
    // Contains ".dat" in the middle of the name, but only the ending counts.
    EXPECT_FALSE(IsEchoDataFileArgument({QStringLiteral("/tmp/plant.data.par")}));
    EXPECT_FALSE(IsEchoDataFileArgument({QStringLiteral("a.dat"), QStringLiteral("b.dat")}));
    EXPECT_FALSE(IsEchoDataFileArgument({}));
}

TEST(ListMapViewerLogic, MicroVoltDrawingWithoutDeadZoneKeepsTheMarks)
{
    TEchoInfoStorageHolder h;
    viewertest::FillKR700Like(h);
    h.EchoInfoParameters()->GetItem(1)->SetUsedOn(false);
    std::unique_ptr<TOstHARTValueConverter> conv(NewObject<TOstHARTValueConverter>());
    const TEchoViewerDrawing d = EchoViewerMicroVoltDrawing(h, {}, conv.get(), false);
    EXPECT_TRUE(d.EchoMap.empty());
    ASSERT_EQ(d.EchoList.size(), 3u);
    EXPECT_EQ(d.AmplUnit, QStringLiteral("uV"));
    EXPECT_EQ(d.DistUnit, QStringLiteral("m"));
    // The selected row found the peak at sample 252.
    TEchoListItem *row = h.EchoList()->GetItem(1);
    EXPECT_EQ(row->AmplADValue(), 1400);
    EXPECT_DOUBLE_EQ(row->ExtraValue2(), 2.52);
    EXPECT_DOUBLE_EQ(row->ExtraValue(), ADIncToMicroVolt(1400, 0));
    EXPECT_DOUBLE_EQ(d.EchoList[1].Y, row->ExtraValue());
    EXPECT_TRUE(d.EchoList[1].Selected);
    EXPECT_TRUE(d.EchoList[1].Label.endsWith(QStringLiteral("\rSelected peak\r(2.509 m)"))) << qPrintable(d.EchoList[1].Label);
    // Without a valid measured distance the label keeps its text but drops the line with the
    // distance.
    h.SetMDistValueValid(false);
    const TEchoViewerDrawing noDistance = EchoViewerMicroVoltDrawing(h, {}, conv.get(), false);
    EXPECT_TRUE(noDistance.EchoList[1].Label.endsWith(QStringLiteral("\rSelected peak")));
    EXPECT_FALSE(EchoViewerBottomRange(d.EchoMap, 0.0, true, false).has_value());
}

TEST(ListMapViewerLogic, MicroVoltDrawingWithZeroSampleDistanceKeepsTheRows)
{
    TEchoInfoStorageHolder h;
    viewertest::FillKR700Like(h);
    h.EchoMap(0)->SetOneSampleDistanceValue(0.0);
    // 7.5 is a marker: with a sample distance of 0 no peak can be searched, and the rows must
    // still hold it after the drawing is built.
    for (int r = 0; r < 3; ++r)
        h.EchoList()->GetItem(r)->SetExtraValue(7.5);
    std::unique_ptr<TOstHARTValueConverter> conv(NewObject<TOstHARTValueConverter>());
    const TEchoViewerDrawing d = EchoViewerMicroVoltDrawing(h, {}, conv.get(), true);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(h.EchoList()->GetItem(r)->ExtraValue(), 7.5);
        EXPECT_EQ(h.EchoList()->GetItem(r)->AmplADValue(), 0);
    }
    // Dead zone 0.3 m: samples from 0.3 m on.
    ASSERT_EQ(d.EchoMap.size(), size_t(viewertest::KRSamples - 30));
    EXPECT_DOUBLE_EQ(d.EchoMap.front().X, 0.3);
    ASSERT_EQ(d.EchoMapAD.size(), size_t(viewertest::KRSamples));
    EXPECT_EQ(d.EchoMapAD[252].Label, QStringLiteral("2.520, 252"));
    const auto range = EchoViewerBottomRange(d.EchoMap, 0.0, true, false);
    ASSERT_TRUE(range.has_value());
    EXPECT_DOUBLE_EQ(range->Minimum, 0.0);
    // The largest X of the curve, 2.99, plus 20 percent of headroom, which gives 3.588.
    EXPECT_DOUBLE_EQ(range->Maximum, 1.2 * 2.99);
}

TEST(ListMapViewerLogic, HardwareCodeThatIsNotFiniteCountsAsMissing)
{
    TEchoInfoStorageHolder h;
    viewertest::FillKR700Like(h);
    TEchoMapInfoParamItem *p98 =
        h.EchoInfoParameters()->AddNew(98, pdst_NotSegmented, true, nullptr, QStringLiteral("HW code"), 1, 0xC0FF);
    p98->SetValue(9100.7);
    TEchoGainCorrection g = EchoViewerGainCorrection(h, true);
    ASSERT_TRUE(g.HwCode.has_value());
    EXPECT_EQ(*g.HwCode, 9100.0f); // truncated
    EXPECT_EQ(g.Floor, 200);
    EXPECT_EQ(g.CurveValue(0), HWCodeToCurveValue(0, false, 9100.0f));
    // The holder keeps using the item behind p98, so each new value is seen by the next call. The
    // gain correction has to be built again each time, as g holds the code it was built with.
    for (double bad : {NaN, Inf}) {
        p98->SetValue(bad);
        g = EchoViewerGainCorrection(h, true);
        EXPECT_FALSE(g.HwCode.has_value());
        EXPECT_EQ(g.CurveValue(0), 0);
    }
}
