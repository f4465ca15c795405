// The GL200 measured-values settling, headless: when a distance counts as settled near
// its target, when the attention comes, the texts and colours the windows show, and
// the polling lamp's colours; then the measured-values window showing them.

#include "GL200CalMeasValuesForm.h"
#include "GL200CalMeasValuesFormForGL200SSModifyFrom.h"
#include "GL200EngineFixture.h"
#include "GL200MeasSettling.h"
#include "ChartColors.h"
#include "HARTGenMBlock.h"
#include "HartNetworkTestUtil.h"
#include "MyTriangle.h"
#include "StatusLed.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

// Target 2000 mm, range 10 mm, allowed deviation 500 mm, attention after 5 settled updates.
TGL200MeasSettling Settling()
{
    // The limits are set before Init starts the settling. Codes used with it below are 49 for mm
    // and 45 for m.
    TGL200MeasSettling s;
    s.Target = 2000;
    s.TargetRange = 10;
    s.AllowedDeviation = 500;
    s.CheckAndEvent = true;
    s.Init();
    return s;
}

} // namespace

TEST(GL200MeasSettling, TheAttentionComesAtTheFifthConsecutiveSettledUpdateOnly)
{
    TGL200MeasSettling s = Settling();
    QList<int> attentions;
    QList<int> countsAtAttention;
    int update = 0;
    // Update returns true only for the reading that raises the attention, so the update's number
    // and the settled count are noted at that moment.
    const auto feed = [&](float aSV) {
        ++update;
        if (s.Update({aSV, 49, false})) {
            attentions << update;
            countsAtAttention << s.SettledCount();
        }
    };
    // Ten steady readings make the first settled update (the statistic's window).
    for (int i = 0; i < 9; ++i)
        feed(2001);
    // Nine equal readings do not fill the window yet. The tenth is settled update 1, the
    // fourteenth is number 5 and raises the attention, and the fifteenth brings the count to 6
    // without a second one.
    EXPECT_FALSE(s.Settled());
    for (int i = 0; i < 6; ++i)
        feed(2001);
    EXPECT_EQ(attentions, QList<int>({14}));
    EXPECT_EQ(s.SettledCount(), 6);
    // A jump unsettles and restarts the count.
    feed(2300);
    EXPECT_FALSE(s.Settled());
    EXPECT_EQ(s.SettledCount(), 0);
    // Settled again once the jump has left the statistic, and five updates later the
    // attention once more.
    for (int i = 0; i < 40; ++i)
        feed(2001);
    EXPECT_EQ(attentions.size(), 2) << testing::PrintToString(attentions);
    EXPECT_EQ(countsAtAttention, QList<int>({5, 5}));
    // The jump was update 16. Five settled updates alone would end at 21, but the jump must leave
    // the window first, so the second attention comes later than that.
    EXPECT_GT(attentions.last(), 16 + 5);
}

TEST(GL200MeasSettling, ALostLevelNeverCountsAsSettled)
{
    TGL200MeasSettling s = Settling();
    // Without the lost level flag these 15 equal readings would be settled from the tenth on. With
    // it the count stays at 0 and the colour stays yellow.
    for (int i = 0; i < 15; ++i)
        EXPECT_FALSE(s.Update({2001, 49, true}));
    EXPECT_FALSE(s.Settled());
    EXPECT_EQ(s.SettledCount(), 0);
    EXPECT_EQ(s.DistanceColor(), clYellow);
}

TEST(GL200MeasSettling, TheMeasuredDistanceIsTheAverageInWholeMillimetres)
{
    TGL200MeasSettling s = Settling();
    s.Update({2468.9f, 49, false});
    EXPECT_FLOAT_EQ(s.Average(), 2468.9f);
    // The average keeps its fraction, while the measured distance is cut and not rounded: 2468.9
    // gives 2468, and the difference to the target of 2000 is 468.
    EXPECT_EQ(s.MeasuredDist(), 2468.0f);
    EXPECT_EQ(s.MeasuredDistAndTargetDifference(), 468.0f);
    // Measured in m, the target in mm: no truncation, converted.
    TGL200MeasSettling m = Settling();
    // The reading comes in m and the target stays in mm, so 2.4689 is converted to 2468.9. The
    // tolerance allows for the rounding of singles.
    m.Update({2.4689f, 45, false});
    EXPECT_NEAR(m.MeasuredDist(), 2468.9f, 0.01f);
}

TEST(GL200MeasSettling, ADistanceOffTheTargetIsRedAndNotReallySettled)
{
    struct C
    {
        float SV;
        TColor Color;
        bool Within;
    };
    // The allowed deviation is 500 mm around 2000: 2600 is 600 too far, 2400 is 400 off and
    // passes, and 1499 is 501 short, just outside.
    for (const C &c : {C{2600, clRed, false}, C{2400, clLime, true}, C{1499, clRed, false}}) {
        SCOPED_TRACE(c.SV);
        TGL200MeasSettling s = Settling();
        for (int i = 0; i < 12; ++i)
            s.Update({c.SV, 49, false});
        // Settled speaks of steadiness only, so twelve equal readings settle even far from the
        // target. IsBeallasReallyOk also asks for the deviation, which is why it follows c.Within
        // here.
        EXPECT_TRUE(s.Settled());
        EXPECT_EQ(s.DistanceColor(), c.Color);
        EXPECT_EQ(s.WithinDeviation(), c.Within);
        EXPECT_EQ(s.IsBeallasReallyOk(), c.Within);
        // The difference keeps its sign: 1499 gives -501.
        EXPECT_FLOAT_EQ(s.DistanceMinusTarget(), c.SV - 2000);
    }
}

TEST(GL200MeasSettling, TheOffsetAddsToTheDistanceInTheMeasuringUnit)
{
    TGL200MeasSettling s = Settling();
    s.OffsetUsedOn = true;
    s.OffsetValue = 0.25f;
    // The offset has its own unit: 0.25 m becomes 250 mm before it is added to the reading of 1000
    // mm.
    s.SetUsedOffsetUnitCode(45); // m
    s.Update({1000, 49, false});
    EXPECT_FLOAT_EQ(s.LastDistance(), 1250);
}

TEST(GL200MeasSettling, TheDistanceTextShowsTheAverageInBracketsOrADash)
{
    TGL200MeasSettling s = Settling();
    const QString format = QStringLiteral("%0.0f");
    // Before the first update there is no distance to show, so the text is a dash and the colour
    // is the neutral button face.
    EXPECT_EQ(s.DistanceText(format), QStringLiteral("-"));
    EXPECT_EQ(s.DistanceColor(), clBtnFace);
    s.Update({1000, 49, false});
    s.Update({1003, 49, false});
    // The last reading stands in front and the average in brackets: 1000 and 1003 average 1001.5,
    // which the format without decimals shows as 1002.
    EXPECT_EQ(s.DistanceText(format), QStringLiteral("1003 (1002)"));
    // A negative average is no average.
    TGL200MeasSettling n = Settling();
    n.Update({-100, 49, false});
    n.Update({-100, 49, false});
    n.Update({50, 49, false});
    // The average of -100, -100 and 50 is -50, so only the bracket turns into a dash. After the
    // reading -1 the distance itself is negative and the whole text is one dash.
    EXPECT_EQ(n.DistanceText(format), QStringLiteral("50 ( - )"));
    n.Update({-1, 49, false});
    EXPECT_EQ(n.DistanceText(format), QStringLiteral("-"));
}

TEST(GL200MeasSettling, AChangeOfUnitRestartsTheSettling)
{
    TGL200MeasSettling s = Settling();
    for (int i = 0; i < 12; ++i)
        s.Update({2001, 49, false});
    ASSERT_TRUE(s.Settled());
    // The twelve readings were judged against a target in mm. With another unit they no longer
    // count, so both the settled state and its count are dropped.
    s.SetUsedTargetUnitCode(45);
    EXPECT_FALSE(s.Settled());
    EXPECT_EQ(s.SettledCount(), 0);
    s.SetUsedTargetUnitCode(45);
    s.Update({2001, 49, false});
    EXPECT_FALSE(s.Settled()); // the window fills again
}

TEST(GL200MeasSettling, ThePollingLampFollowsThePollingState)
{
    struct C
    {
        uint32_t State;
        // No value means that the state has no lamp colour; the window then switches its lamp off,
        // as for state 4.
        std::optional<TColor> Color;
    };
    for (const C &c : {C{0, std::nullopt}, C{1, clYellow}, C{2, clGreen}, C{3, clLime}, C{12, clLime}, C{5, clRed},
                       C{6, clRed}, C{8, clRed}, C{4, std::nullopt}, C{7, std::nullopt}, C{99, std::nullopt}}) {
        SCOPED_TRACE(c.State);
        EXPECT_EQ(GL200PollingLedColor(c.State), c.Color);
    }
}

// ---- the window ----

namespace {

// The measured-values window on an engine whose block reports aSV mm at each Measure().
struct TCalMeasWin
{
    // The form works on a plain pointer to this engine. Members are destroyed in reverse order, so
    // the engine must stay declared before the form to outlive it.
    gl200test::TGL200Engine Device;
    TGL200CalMeasValuesForm Form;
    int Attentions = 0;

    TCalMeasWin()
    {
        Form.SetDeviceHART(Device.Engine.get());
        // The same limits as in Settling() above, so the counts found there, ten readings to
        // settle and fourteen to the attention, hold for the window too.
        Form.SetTarget(2000);
        Form.SetTargetTartomany(10);
        Form.SetValueTargetMegengedettElterese(500);
        Form.OnBeallasOkAttention = [this](QObject *) { ++Attentions; };
    }
    void Measure(float aSV)
    {
        THART_GenericMeasBlock *block = Device.Engine->MeasBlock();
        // Unit and value are set between BeginUpdate and EndUpdate so that they belong to one
        // update, and the distance is not read with an earlier unit.
        block->BeginUpdate();
        block->SetSVUnitANDUnitCode(QStringLiteral("mm"), 49);
        block->SetSV(aSV);
        block->EndUpdate();
    }
};

} // namespace

TEST(GL200CalMeasValuesForm, EachUpdateShowsDistanceAverageTrendAndColour)
{
    TCalMeasWin w;
    EXPECT_EQ(w.Form.windowTitle(), QStringLiteral("Measured values..."));
    EXPECT_EQ(w.Form.MeasuredDistanceValueLabel()->text(), QStringLiteral("-"));
    w.Measure(2100);
    w.Measure(2104);
    EXPECT_EQ(w.Form.MeasuredDistanceValueLabel()->text(), QStringLiteral("2104 (2102)"));
    EXPECT_EQ(w.Form.RealDistanceValueLabel()->text(), QStringLiteral("2104"));
    EXPECT_EQ(w.Form.AktUnitCodeStr(), QStringLiteral("mm"));
    // The distance is within 500 mm of the target, but two readings cannot settle, so the colour
    // is yellow and not lime.
    EXPECT_EQ(w.Form.DistanceColor(), clYellow);
    // The triangles are compared with the trends of the form's own settling, so this checks that
    // they are connected, whatever the trend is.
    EXPECT_EQ(w.Form.UpTriangle()->StateOn(), w.Form.Settling().TrendUp());
    EXPECT_EQ(w.Form.DownTriangle()->StateOn(), w.Form.Settling().TrendDown());
    w.Measure(2600);
    // Red does not wait for settling: 2600 is 600 mm off the target, and this is only the third
    // reading.
    EXPECT_EQ(w.Form.DistanceColor(), clRed);
    // Init restarts the settling and ClearScreenValues renews what is shown; after both the window
    // looks as it did before the first reading.
    w.Form.Init();
    w.Form.ClearScreenValues();
    EXPECT_EQ(w.Form.MeasuredDistanceValueLabel()->text(), QStringLiteral("-"));
    EXPECT_EQ(w.Form.DistanceColor(), clBtnFace);
}

TEST(GL200CalMeasValuesForm, TheAttentionComesOnceWhenAskedFor)
{
    TCalMeasWin w;
    for (int i = 0; i < 20; ++i)
        w.Measure(2001);
    // Twenty steady readings are more than enough to settle, but the attention has not been asked
    // for yet.
    EXPECT_EQ(w.Attentions, 0);
    // Init restarts the count, so the second run settles anew. Its attention comes at the
    // fourteenth reading, and the six after it add none.
    w.Form.Init();
    w.Form.SetBeallasOkDoEventAtAttention(true);
    for (int i = 0; i < 20; ++i)
        w.Measure(2001);
    EXPECT_EQ(w.Attentions, 1);
    EXPECT_TRUE(w.Form.IsBeallasReallyOk());
    EXPECT_TRUE(w.Form.StableRectangle()->StateOn());
    EXPECT_EQ(w.Form.MeasuredDist(), 2001);
}

TEST(GL200CalMeasValuesForm, ThePollingLampLightsByState)
{
    TCalMeasWin w;
    w.Form.ShowPollingState(3);
    EXPECT_TRUE(w.Form.DeviceStatusLed()->IsOn());
    // Qt::green is the full green that clLime stands for, not the darker clGreen of state 2.
    EXPECT_EQ(w.Form.DeviceStatusLed()->OnColor(), QColor(Qt::green));
    w.Form.ShowPollingState(5);
    EXPECT_EQ(w.Form.DeviceStatusLed()->OnColor(), QColor(Qt::red));
    w.Form.ShowPollingState(4);
    EXPECT_FALSE(w.Form.DeviceStatusLed()->IsOn());
}

TEST(GL200CalMeasValuesForm, TheOffsetLabelShowsOnlyForAPositiveOffsetInUse)
{
    TCalMeasWin w;
    // A child of a hidden window reports isVisible() as false whatever its own state, so the form
    // must be shown before the label can be checked.
    w.Form.show();
    w.Form.SetOffsetUsedOn(true);
    // The offset is in use but has no positive value yet, so the label stays hidden. It needs
    // both, and switching the use off hides it again although the value is still 12.
    EXPECT_FALSE(w.Form.OffsetCorrectionLabel()->isVisible());
    w.Form.SetOffsetValue(12);
    EXPECT_TRUE(w.Form.OffsetCorrectionLabel()->isVisible());
    w.Form.SetOffsetUsedOn(false);
    EXPECT_FALSE(w.Form.OffsetCorrectionLabel()->isVisible());
}

TEST(GL200CalMeasValuesForGL200SS, TheTwoDisplayModesShowTheGroupOrTheSettlingDistance)
{
    TGL200CalMeasValuesFormForGL200SSModifyFrom form;
    // The form is shown first because isVisible() below depends on the whole chain of parents.
    form.show();
    EXPECT_EQ(form.DisplayMode(), tDispMode_NormalMeasureMode);
    EXPECT_TRUE(form.MeasuredValuesGroup()->isVisible());
    EXPECT_FALSE(form.MeasuredDistanceCaptionLabel()->isVisible());
    EXPECT_FALSE(form.UpTriangle()->isVisible());
    EXPECT_GE(form.width(), 512);
    EXPECT_GE(form.height(), 275);
    EXPECT_FALSE(form.RealDistanceValueLabel()->isVisible());
    form.SetDisplayMode(tDispMode_CalMeasureMode);
    EXPECT_FALSE(form.MeasuredValuesGroup()->isVisible());
    EXPECT_TRUE(form.MeasuredDistanceCaptionLabel()->isVisible());
    EXPECT_TRUE(form.MeasuredDistanceValueLabel()->isVisible());
    EXPECT_TRUE(form.StableRectangle()->isVisible());
    EXPECT_GE(form.width(), 385);
    EXPECT_GE(form.height(), 85);
    // Never shown here, whatever the run asks.
    form.SetOffsetValue(5);
    form.SetOffsetUsedOn(true);
    form.SetBeallasOkDoEventAtAttention(true);
    EXPECT_FALSE(form.OffsetCorrectionLabel()->isVisible());
    EXPECT_FALSE(form.AutoStartLabel()->isVisible());
}

TEST(GL200CalMeasValuesForGL200SS, AnUpdateFillsTheGroupAndTheBarsKeepValuesOutsideTheirRange)
{
    gl200test::TGL200Engine device;
    // Parameter 5 gives the upper end of the level bar, and parameters 16 and 17 give the texts
    // for 4 mA and 20 mA.
    device.Set(5, 3000);
    device.Set(16, 100);
    device.Set(17, 2900);
    TGL200CalMeasValuesFormForGL200SSModifyFrom form;
    form.SetDeviceHART(device.Engine.get());
    const auto measure = [&](float aPV, float aCurrent) {
        THART_GenericMeasBlock *block = device.Engine->MeasBlock();
        block->BeginUpdate();
        block->SetPVUnit(QStringLiteral("mm"));
        block->SetSVUnitANDUnitCode(QStringLiteral("mm"), 49);
        block->SetPV(aPV);
        // Level and distance add up to 3000, so a level of 1250.6 comes with a distance of 1749.4.
        block->SetSV(3000 - aPV);
        block->SetCurrent(aCurrent);
        block->EndUpdate();
    };
    measure(1250.6f, 10.5f);
    EXPECT_EQ(form.PrimaryValueLabel()->text(), QStringLiteral("1251 mm"));
    EXPECT_EQ(form.SecondaryValueLabel()->text(), QStringLiteral("1749 mm"));
    EXPECT_EQ(form.CurrentValueLabel()->text(), QStringLiteral("10.50 mA"));
    EXPECT_EQ(form.Assigned4mALabel()->text(), QStringLiteral("100 mm"));
    EXPECT_EQ(form.Assigned20mALabel()->text(), QStringLiteral("2900 mm"));
    EXPECT_NE(form.LastUpdatedLabel()->text(), QStringLiteral("-"));
    EXPECT_EQ(form.PVBar()->maximum(), 3000);
    // The label rounds and the bar cuts: 1250.6 is 1251 in the text and 1250 on the bar, just as
    // 10.5 mA puts the current bar at 10.
    EXPECT_EQ(form.PVBar()->value(), 1250);
    EXPECT_EQ(form.CurrentBar()->value(), 10);
    measure(3500, 22);
    // A QProgressBar ignores a value outside its range. 3500 is above the maximum of 3000, so the
    // bar stays at 1250, and 22 mA leaves the current bar at 10.
    EXPECT_EQ(form.PVBar()->value(), 1250);
    EXPECT_EQ(form.CurrentBar()->value(), 10);
    form.ClearScreenValues();
    EXPECT_EQ(form.PrimaryValueLabel()->text(), QStringLiteral("-"));
    EXPECT_EQ(form.PVBar()->value(), 0);
}

TEST(GL200CalMeasValuesForGL200SS, APollingErrorIsTheGroupsHintUntilItPasses)
{
    TGL200CalMeasValuesFormForGL200SSModifyFrom form;
    form.PollingError(QStringLiteral("No answer!"));
    EXPECT_EQ(form.MeasuredValuesGroup()->toolTip(), QStringLiteral("No answer!"));
    form.ShowPollingState(5);
    // State 5 shows the text handed over earlier by PollingError, so the error has to be reported
    // before the state.
    EXPECT_EQ(form.DeviceStatusLabel()->text(), QStringLiteral("No answer!"));
    form.NoMorePollingError();
    EXPECT_TRUE(form.MeasuredValuesGroup()->toolTip().isEmpty());
}

namespace {

// A GL200 engine whose last refused request gives a text of the test's choice.
class TGL200TextEngine : public THART_OstGL200
{
public:
    using THART_OstGL200::THART_OstGL200;
    // Hands the text to the inherited QueryRefused, so that a refusal can be staged without a
    // device answering.
    void RefuseWith(const QString &aText) { QueryRefused(aText); }
};

} // namespace

// The device status turns yellow when an answer follows the polling's no-answer state
// while the list still counts the silence; a device text that happens to read "No
// answer!" is not that state.
TEST(GL200CalMeasValuesForGL200SS, TheDeviceStatusIsYellowAfterANoAnswerStateNotAfterItsText)
{
    // The network owns the side the form points to and is declared first, so it is still there
    // when the form is destroyed.
    hartnettest::TTestNetwork net;
    auto *engine = net.AddDevice<TGL200TextEngine>(gl200test::GL200Device);
    ASSERT_TRUE(net.UpdatePollingList(engine->Index(), true, pit_No_Visual_Item));
    // One counted silence stays in the polling list for the whole test, so the colour checks below
    // differ only in what the form has been through.
    net.FoundPollingListItemByDevIndexID(engine->Index())->fErr_db = 1;
    TGL200CalMeasValuesFormForGL200SSModifyFrom form;
    form.SetDeviceHARTNetwork(&net);
    form.SetDeviceHART(engine);
    const auto colour = [&form] { return form.DeviceStatusLabel()->palette().color(QPalette::Window); };
    const QColor yellow = ColorToQColor(clYellow);

    form.ShowPollingState(5);
    form.ShowPollingState(3);
    EXPECT_EQ(colour(), yellow);

    engine->RefuseWith(QStringLiteral("No answer!"));
    form.ShowPollingState(3);
    EXPECT_EQ(form.DeviceStatusLabel()->text(), QStringLiteral("No answer!"));
    // The label reads "No answer!" from the refusal at this point. A second state 3 must still not
    // turn yellow, since the form goes by the earlier state and not by its label.
    form.ShowPollingState(3);
    EXPECT_NE(colour(), yellow);

    form.ShowPollingState(5);
    // Clearing the screen also forgets the no-answer state, so the answer that follows is not
    // marked yellow although state 5 came just before.
    form.ClearScreenValues();
    form.ShowPollingState(3);
    EXPECT_NE(colour(), yellow);
}
