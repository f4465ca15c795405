// The T400 measurement window over a T400 engine built in code: its texts, the blinking
// simulation notice, a primary value not valid, a silent poll in error mode, the relay box.

#include "Chart.h"
#include "ChartNamedAxis.h"
#include "ChartSeries.h"
#include "HARTOstT400.h"
#include "../echo_common/EchoMeasWindowTestFixtures.h"
#include "PollingParameterHolder.h"
#include "T400DeviceData.h"
#include "T400Windows.h"

#include "H7DevAStatusErrorFrame.h"
#include "HARTV7GenAStatusErrors.h"
#include "RollOutSection.h"
#include "ScreenshotHelper.h"
#include "StatusBitCheckList.h"

#include <QLabel>
#include <QListWidgetItem>
#include <QLocale>
#include <QTimer>
#include <cmath>

#include <gtest/gtest.h>

namespace t400windowstest {

// Drives the T400's measurement, trend and status windows directly and compares their widgets with
// expected texts, colours and chart points. For the first two, a test changes the engine's
// measurement block, error status or polling items, then calls the window's update method by hand,
// since a change in the engine is checked only after such a refresh. Trend updates also depend on
// the polling flag and state set through Net, which must be in place before the call. The status
// window needs no engine: it gets its bits as arguments or from a holder object. Timer ticks and
// legend clicks are direct calls too, so no test waits for real time.
class T400MeasWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected texts have a decimal point, such as "2.500 m", so the locale is fixed
        // before anything is formatted. The default locale belongs to the whole process and stays
        // set after this test.
        QLocale::setDefault(QLocale::c());
        // The block is filled before the first update, so each test starts from a window that
        // already shows these values and only has to change what it is about.
        echowindowtest::FillMeasBlock(Engine->GetMeasBlock(), 2.5f, 7.5f, std::pair(1.0f, 2.0f));
        Window.AfterConstruction();
        Window.UpdateMeasValueInWindow();
    }
    QColor PVBackground() const { return Window.PrimaryValueStaticText->palette().color(QPalette::Window); }

    // Must stay declared above Window: members are built in order and destroyed in reverse, so the
    // engine exists when the window takes its raw pointer and outlives the window.
    std::unique_ptr<THART_OstT400> Engine{NewObject<THART_OstT400>(nullptr)};
    THARTOstT400MeasWForm Window{Engine.get(), 0, 2, 0, 0, 420, 360};
};

TEST_F(T400MeasWindow, ShowsTheMeasuredValuesOfTheLastReply)
{
    EXPECT_EQ(Window.PrimaryValueStaticText->text(), QStringLiteral("2.500 m"));
    EXPECT_EQ(Window.CurrentValueStaticText->text(), QStringLiteral("12.50 mA"));
    EXPECT_EQ(Window.LevelValueStaticText->text(), QStringLiteral("7.500 m"));
    EXPECT_EQ(Window.TOT1TOT2StaticText->text(), QStringLiteral("TOT1: 1.000; TOT2: 2.000 m3"));
    // Status and mode are compared with the block's own strings, so this checks that the window
    // passes them on, not how they are worded.
    const QString status = Engine->GetMeasBlock()->GetStatusStateInStr();
    EXPECT_EQ(Window.ERStatusStaticText->text(), status);
    EXPECT_EQ(Window.ERStatusStaticText->toolTip(), status);
    EXPECT_EQ(Window.MeasurementModeStaticText->text(), Engine->GetMeasBlock()->GetModeStateInStr());
    EXPECT_TRUE(Window.SecondaryValueStaticText->isHidden());
    EXPECT_TRUE(Window.PrimaryValueStaticText->toolTip().isEmpty());
    // With no error and no simulation the value keeps the window's own background; the yellow of
    // the later tests is the exception.
    EXPECT_EQ(PVBackground(), Window.palette().color(QPalette::Window));
}

TEST_F(T400MeasWindow, TheSimulationNoticeBlinksOnOneTimerUntilTheSimulationEnds)
{
    EXPECT_FALSE(Window.BlinkingTimer->isActive());
    EXPECT_EQ(Window.BlinkingTimer->interval(), 800);
    // The simulation flag is set in the engine's FErrStat, whereas the "not valid" flag of a later
    // test goes into the measurement block through SetES.
    Engine->FErrStat.status = hartost::stSimulation;
    // Repeated updates during one simulation must keep the same timer running. The child count by
    // object name would rise to 2 if an update created another one.
    for (int update = 0; update < 5; ++update) {
        Window.UpdateMeasValueInWindow();
        EXPECT_TRUE(Window.BlinkingTimer->isActive());
        EXPECT_EQ(Window.findChildren<QTimer *>(QStringLiteral("BlinkingTimer")).size(), 1);
        // Taken before the tick, so the check holds from either phase: a notice that was shown
        // must now be hidden, and a hidden one must now be shown.
        const bool shown = !Window.SimModeOnBlinkingInfoMsgLabel->isHidden();
        Window.BlinkingTimerTimer();
        EXPECT_EQ(Window.SimModeOnBlinkingInfoMsgLabel->isHidden(), shown) << "each tick toggles the notice";
    }
    EXPECT_EQ(PVBackground(), QColor(Qt::yellow));
    EXPECT_EQ(Window.PrimaryValueStaticText->toolTip(), TEchoTransmitterMeasWForm::SimulationHint());
    testutil::GrabIfAsked(&Window, QStringLiteral("t400-meas-window.png"));
    EXPECT_EQ(Window.SimModeOnBlinkingInfoMsgLabel->toolTip(), TEchoTransmitterMeasWForm::SimulationHint());

    // Clearing the status takes effect at the next update, which has to undo everything: timer
    // stopped, notice hidden, its hint emptied and the background restored.
    Engine->FErrStat.status = 0;
    Window.UpdateMeasValueInWindow();
    EXPECT_FALSE(Window.BlinkingTimer->isActive());
    EXPECT_TRUE(Window.SimModeOnBlinkingInfoMsgLabel->isHidden());
    EXPECT_TRUE(Window.SimModeOnBlinkingInfoMsgLabel->toolTip().isEmpty());
    EXPECT_EQ(PVBackground(), Window.palette().color(QPalette::Window));
}

TEST_F(T400MeasWindow, APrimaryValueNotValidIsOnYellowWithItsHint)
{
    Engine->GetMeasBlock()->SetES({hartost::errPVNotValid, 0});
    Window.UpdateMeasValueInWindow();
    EXPECT_EQ(PVBackground(), QColor(Qt::yellow));
    EXPECT_EQ(Window.PrimaryValueStaticText->toolTip(), QStringLiteral("Value not valid!"));
    // Yellow alone does not mean simulation: a value that is not valid has the same background but
    // another hint, and leaves the blinking timer stopped.
    EXPECT_FALSE(Window.BlinkingTimer->isActive());
}

TEST_F(T400MeasWindow, ASilentPollInErrorModeShowsNoAnswer)
{
    const QString status = Window.ERStatusStaticText->text();
    struct Case
    {
        uint32_t State;
        bool ErrorMode;
        bool NoAnswer;
    };
    // Both conditions are needed: states 5 and 6 give "No Answer!" in error mode, state 5 without
    // error mode leaves the status text alone, and so does state 12 with error mode on.
    for (const Case &c : {Case{5, true, true}, Case{6, true, true}, Case{5, false, false}, Case{12, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.State << " " << c.ErrorMode);
        // Puts the normal text back for each case; otherwise the "No Answer!" of the second case
        // would still stand when the third expects the text unchanged.
        Window.ERStatusStaticText->setText(status);
        Window.SetDeviceErrorModeOn(c.ErrorMode);
        Window.RefreshPollingState(c.State);
        EXPECT_EQ(Window.ERStatusStaticText->text(), c.NoAnswer ? QStringLiteral("No Answer!") : status);
    }
}

TEST_F(T400MeasWindow, TheRelayBoxFollowsTheDevicesRelay)
{
    // Absent comes first and present second, so the box is also seen to change on an update of a
    // window that is already open.
    for (const bool present : {false, true}) {
        Engine->GetMeasBlock()->SetRelayPresentState(present);
        Window.UpdateMeasValueInWindow();
        EXPECT_EQ(Window.RelayBoxOn(), present);
        EXPECT_EQ(Window.RelayStateLabel->text(), Engine->GetMeasBlock()->GetRelayStateInStr());
    }
}

struct T400Trend : echowindowtest::TEchoTrendTest<THART_OstT400>
{
    T400Trend() : TEchoTrendTest(2.5f, 7.5f) {}
    std::unique_ptr<THARTOstT400TrendWindow> Window() { return NewWindow<THARTOstT400TrendWindow>(2); }
};

TEST_F(T400Trend, FiveSeriesOnTheirAxesTakePointsOnlyWhenThePollIsAnswered)
{
    auto w = Window();
    TChart *chart = w->TrendChart();
    ASSERT_EQ(chart->SeriesCount(), 5);
    // Holds the names of series 2 to 4 only, hence the index s - 2: series 4 is looked up as
    // names[2], "Series_Ampl".
    const char *names[] = {"Series_Level", "Series_TOT1", "Series_Ampl"};
    for (int s = 2; s < 5; ++s)
        EXPECT_EQ(chart->Series(s)->Name(), QLatin1String(names[s - 2]));
    EXPECT_EQ(chart->CustomAxisCount(), 3);
    EXPECT_EQ(w->PrimaryValueStaticText->text(), QStringLiteral("-"));
    // None of these states may add a point even though polling is on; the count of series 0 must
    // still be 0 afterwards.
    for (int state : {1, 5, 6}) {
        Net.SetPolling(true, state);
        w->UpdateMeasValues(state);
    }
    EXPECT_EQ(chart->Series(0)->Count(), 0);

    Net.SetPolling(true, 13);
    w->UpdateMeasValues(13);
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(chart->Series(s)->Count(), 1) << s;
    // Series 3 draws polling item 77 and series 4 item 72; the tests below rely on the same
    // pairing when they change an item and look at its series.
    EXPECT_DOUBLE_EQ(chart->Series(3)->YValue(0), 770);
    EXPECT_DOUBLE_EQ(chart->Series(4)->YValue(0), 720);
    EXPECT_EQ(w->LevelValueStaticText->text(), QStringLiteral("7.500 m"));
    EXPECT_EQ(w->CurrentValueStaticText->text(), QStringLiteral("12.50 mA"));
    testutil::GrabIfAsked(w.get(), QStringLiteral("t400-trend-window.png"));

    // 77 not read in this cycle: a gap, not its old value.
    Items->FoundItem(77)->SetValidValue(false);
    w->UpdateMeasValues(13);
    ASSERT_EQ(chart->Series(3)->Count(), 2);
    // The unread value still adds a second entry, so the series keeps pace with the others. Either
    // form of gap is accepted: a NaN value or a point marked null.
    EXPECT_TRUE(std::isnan(chart->Series(3)->YValue(1)) || chart->Series(3)->IsNull(1));

    // An answered round with an invalid primary value adds nothing to series 0: it got one point
    // from each of the two rounds before and stays at 2.
    Engine->GetMeasBlock()->SetES({hartost::errPVNotValid, 0});
    w->UpdateMeasValues(13);
    EXPECT_EQ(w->PrimaryValueStaticText->text(), QStringLiteral("Not valid"));
    EXPECT_EQ(w->LevelValueStaticText->text(), QStringLiteral("-"));
    EXPECT_EQ(chart->Series(0)->Count(), 2);
}

TEST_F(T400Trend, TheLegendSwitchesPollingAndClosingUnchecksEveryItem)
{
    auto w = Window();
    TChart *chart = w->TrendChart();
    chart->Series(4)->SetActive(false);
    // Calls the handler that a click on the legend would reach. It carries the active flag of the
    // series over to its polling item, here unchecking 72 while 77 stays checked.
    chart->OnClickLegend(chart);
    EXPECT_FALSE(Items->FoundItem(72)->Checked());
    EXPECT_TRUE(Items->FoundItem(77)->Checked());
    chart->Series(4)->SetActive(true);
    chart->OnClickLegend(chart);
    EXPECT_TRUE(Items->FoundItem(72)->Checked());

    // Closing stops the polling of every value, also of those the trend does not draw.
    TPollingParamItem *other = Items->AddNewItem(3, QStringLiteral("Distance"), 1.0, 45, QStringLiteral("m"), 0);
    ASSERT_NE(other, nullptr);
    other->SetChecked(true);
    // Destroying the window is the closing. The item list outlives it, so the loop can still read
    // every item, including the one added after the window was opened.
    w.reset();
    for (int32_t i = 0; i < Items->Count(); ++i)
        EXPECT_FALSE(Items->GetItem(i)->Checked()) << Items->GetItem(i)->NumberID();
}

// The three extra axes and series as the window lays them out: level and totaliser on
// the left, the echo amplitude on the other side; the series of an unchecked polling
// item starts switched off.
TEST_F(T400Trend, ExtraAxesAndSeriesTakeTheirPlacesIncrementsAndColours)
{
    // Has to come before the window is built, because the starting state of the amplitude series
    // is taken from the item then.
    Items->FoundItem(72)->SetChecked(false);
    auto w = Window();
    TChart *chart = w->TrendChart();
    ASSERT_EQ(chart->CustomAxisCount(), 3);
    const struct
    {
        const char *Series, *Title, *Axis;
        TColor Colour;
        int Position;
        bool OtherSide;
        double Increment;
        bool Active;
    } rows[] = {
        {"Series_Level", "LEV", "Level_Axis", clBlue, -55, false, 0.0001, false},
        {"Series_TOT1", "TOT1", "TOT_Axis", clNavy, -110, false, 0.1, true},
        {"Series_Ampl", "Echo-Amplitude", "Ampl_Axis", clBlack, -55, true, 0.1, false},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].Series);
        TChartSeries *series = chart->Series(2 + i);
        EXPECT_EQ(series->Name(), QLatin1String(rows[i].Series));
        EXPECT_EQ(series->Title(), QLatin1String(rows[i].Title));
        EXPECT_EQ(series->Color(), rows[i].Colour);
        EXPECT_EQ(series->Active(), rows[i].Active);
        // Custom axis i belongs to series 2 + i. The cast is needed to reach AxisName, and a null
        // result ends the test before the pointer is used.
        auto *axis = dynamic_cast<TChartAxisWName *>(chart->CustomAxis(i));
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(series->VertAxis(), axis);
        EXPECT_EQ(axis->AxisName(), QLatin1String(rows[i].Axis));
        EXPECT_EQ(axis->OtherSide(), rows[i].OtherSide);
        EXPECT_DOUBLE_EQ(axis->Increment(), rows[i].Increment);
        // All three axes are blue whatever the colour of their series, for example the navy
        // totaliser.
        EXPECT_EQ(axis->AxisColor(), clBlue);
    }
    // With every series on, each axis stands at its own place.
    for (int s = 2; s < 5; ++s)
        chart->Series(s)->SetActive(true);
    chart->OnClickLegend(chart);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(chart->CustomAxis(i)->PositionPixels(), rows[i].Position) << rows[i].Axis;
}

// Points come only from an answered polling round (states 12 and 13 while polling).
TEST_F(T400Trend, OnlyAnAnsweredPollingRoundAddsARecord)
{
    auto w = Window();
    TChart *chart = w->TrendChart();
    const struct
    {
        bool Polling;
        int32_t State;
        bool Adds;
    } cases[] = {{true, 12, true}, {true, 13, true}, {true, 11, false}, {true, 14, false}, {false, 13, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.State);
        // Read anew for each case, as all cases share one chart: the count of series 0 goes 1, 2
        // and then stays at 2 for the three rounds that add nothing.
        const int before = chart->Series(0)->Count();
        Net.SetPolling(c.Polling, c.State);
        w->UpdateMeasValues(c.State);
        EXPECT_EQ(chart->Series(0)->Count(), before + (c.Adds ? 1 : 0)) << c.Polling;
    }
}

// The units follow the block and the polled items; an item switched off in the legend
// no longer labels its series at the next units refresh.
TEST_F(T400Trend, UnitsFollowThePolledItemsAndASeriesSwitchedOffStaysUnlabelled)
{
    // Makes RefreshSeriesUnits callable from the test and inherits the constructors, so the window
    // under test otherwise behaves as the real one.
    class TOpenTrend : public THARTOstT400TrendWindow
    {
    public:
        using THARTOstT400TrendWindow::THARTOstT400TrendWindow;
        using THARTOstT400TrendWindow::RefreshSeriesUnits;
    };
    Items->FoundItem(77)->SetValueUnitStr(QStringLiteral("m3"));
    Items->FoundItem(72)->SetValueUnitStr(QStringLiteral("dB"));
    std::unique_ptr<TOpenTrend> w(NewObject<TOpenTrend>(Engine, 0, 2));
    TChart *chart = w->TrendChart();
    chart->Series(4)->SetActive(false);
    chart->OnClickLegend(chart);
    ASSERT_FALSE(Items->FoundItem(72)->Checked());
    w->RefreshSeriesUnits();
    // Reads the title of the axis at the time of the call, so the same lambda serves before and
    // after the second refresh.
    const auto title = [chart](int aSeries) { return chart->Series(aSeries)->VertAxis()->Title(); };
    EXPECT_TRUE(title(2).contains(QLatin1String("m"))) << title(2).toStdString();
    EXPECT_TRUE(title(3).contains(QLatin1String("m3"))) << title(3).toStdString();
    // An exact match, unlike the two above: the unit "dB" set on item 72 must not appear while the
    // item is unchecked. After it is switched on again, the next refresh brings the unit in.
    EXPECT_EQ(title(4), QStringLiteral("Echo-Amplitude"));

    chart->Series(4)->SetActive(true);
    chart->OnClickLegend(chart);
    w->RefreshSeriesUnits();
    EXPECT_TRUE(title(4).contains(QLatin1String("dB"))) << title(4).toStdString();
}

TEST(T400StatusWindow, PaintsTheT400sBitsInItsColoursWithItsTexts)
{
    TOstT400DeviceStatusANDErrorForm form(nullptr, 0, 2);
    form.AfterConstruction();
    // Sets all 16 bits of both words, so every row has to be painted in its "set" colour.
    form.ShowDeviceStatusAndErrors({0xFFFF, 0xFFFF});
    // Indexed by bit number: 0 to 6, 13 and 15 are red, 7 to 12 and 14 yellow. Status bits have no
    // such table because all of them are lime.
    const TColor errors[16] = {clRed,    clRed,    clRed,    clRed,    clRed, clRed,    clRed, clYellow,
                               clYellow, clYellow, clYellow, clYellow, clYellow, clRed, clYellow, clRed};
    for (int bit = 0; bit < 16; ++bit) {
        SCOPED_TRACE(bit);
        EXPECT_EQ(form.ErrorList()->PaintedColor(bit), errors[bit]);
        EXPECT_EQ(form.StatusList()->PaintedColor(bit), clLime);
        EXPECT_EQ(form.ErrorList()->item(bit)->text(), TOstT400DeviceStatusANDErrorForm::ErrorTexts()[bit]);
        EXPECT_EQ(form.StatusList()->item(bit)->text(), TOstT400DeviceStatusANDErrorForm::StatusTexts()[bit]);
    }
    // The loop compares the rows with the form's own tables and would pass if a table changed;
    // these literals pin three of the texts themselves.
    EXPECT_EQ(form.ErrorList()->item(7)->text(), QStringLiteral("EEProm was initalized, Factory defaulted"));
    EXPECT_EQ(form.StatusList()->item(11)->text(), QStringLiteral("Diag"));
    EXPECT_EQ(form.StatusList()->item(12)->text(), QStringLiteral("HOLD"));
    testutil::GrabIfAsked(&form, QStringLiteral("t400-status-window.png"));
}

// "Status 0:" to "Status 5:" are enabled and name the T400's bits; a byte's set bits are
// ticked in its list. A HART 7 form of another device leaves those bytes without texts.
TEST(T400StatusWindow, TheDeviceSpecificRollOutsNameTheT400sBits)
{
    TOstT400DeviceStatusANDErrorForm form(nullptr, 0, 2);
    form.AfterConstruction();
    TH7DevAStatusErrorFrame *frame = form.StatusFrame();
    for (int byte = 0; byte <= 5; ++byte) {
        SCOPED_TRACE(byte);
        ASSERT_NE(frame->RollOut(byte), nullptr);
        EXPECT_TRUE(frame->RollOut(byte)->isEnabled());
        // Byte 4 has an enabled roll-out but no check list, so CheckList(4) is null and must not
        // be dereferenced.
        EXPECT_EQ(frame->CheckList(byte) != nullptr, byte != 4);
    }
    // The comparison is exact, including the tab at the end of each text and the number of
    // entries.
    EXPECT_EQ(frame->CheckList(5)->ItemTexts(),
              QStringList({QStringLiteral("Tank is full\t"), QStringLiteral("Tank is empty\t"),
                           QStringLiteral("Level lost\t")}));
    EXPECT_EQ(frame->CheckList(0)->ItemTexts().first(), QStringLiteral("Long fall, Long finish"));
    EXPECT_EQ(frame->CheckList(1)->ItemTexts().last(), QStringLiteral("EEProm was unitialized, Factory defaulted"));
    EXPECT_EQ(frame->CheckList(2)->ItemTexts().at(3), QStringLiteral("-"));
    EXPECT_EQ(frame->CheckList(3)->ItemTexts().at(5), QStringLiteral("Simulation"));

    std::unique_ptr<TAdditionalDevStatusAndErrorHV7> holder(NewObject<TAdditionalDevStatusAndErrorHV7>(nullptr));
    holder->SetUsedOn(true);
    holder->SetUsedByteNum(25);
    // 0x05 is binary 101, so in the list of byte 5 entries 0 and 2 are ticked and entry 1 is not.
    // The ticks are read after RefreshFrame.
    holder->SetByte(5, 0x05);
    frame->SetDeviceErrorAndStatus(holder.get());
    frame->RefreshFrame();
    EXPECT_TRUE(frame->CheckList(5)->IsChecked(0));
    EXPECT_FALSE(frame->CheckList(5)->IsChecked(1));
    EXPECT_TRUE(frame->CheckList(5)->IsChecked(2));
    // The frame was given a raw pointer, and the holder, declared after the form, is destroyed
    // before it. Detaching here keeps the frame from being left with a dead object.
    frame->SetDeviceErrorAndStatus(nullptr);

    TOstGenDeviceStatusANDErrorWithAStatusHV7Form other(nullptr, 0, 2);
    other.AfterConstruction();
    EXPECT_EQ(other.StatusFrame()->CheckList(5), nullptr);
    testutil::GrabIfAsked(&form, QStringLiteral("t400-status-window-rollouts.png"));
}

} // namespace t400windowstest
