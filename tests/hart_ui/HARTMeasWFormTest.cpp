/*
 * Checks the windows that show a device's measured values, first with the generic engine and then
 * with the maker's engine. No line or simulated device takes part: a test fills the engine's
 * measuring block, puts a command number into FCmdReceived and calls UpdateMeasValueInWindow. What
 * a label then shows depends on the block's value and on which commands have been answered so far.
 * The window remembers those commands between refreshes, so the order of the steps inside a test
 * matters.
 */
#include "HARTGenMBlock.h"
#include "HARTGenericMeasWForm.h"
#include "HARTOstGenMBlock.h"
#include "HARTOstGeneric.h"

#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

// The third, fourth and fifth values come back in the window title that a test below expects,
// "[97.10.123456]"; a change here changes that text too.
const TDevice MeasKey{true, 0, 0x123456, 0x97, 0x10, 2, 5};

// Holds an engine and a window that works on it. The window gets a plain pointer, so the engine
// must outlive it: Form is declared after Engine, and members are destroyed in reverse order, so
// the window goes first.
template <class TForm, class TEngine>
struct TMeasWin
{
    TMeasWin()
    {
        // The expected texts have a decimal point. Setting the C locale before the window exists
        // keeps numbers formatted through the default locale the same on every machine.
        QLocale::setDefault(QLocale::c());
        Engine.reset(NewObject<TEngine>(nullptr));
        Engine->SetDeviceIDData(MeasKey);
        // A node id that differs from the device index.
        Form = std::make_unique<TForm>(Engine.get(), 3, 0, 0, 0, 300, 200);
        Form->AfterConstruction();
    }
    // The window refreshes after each answered command, as polling does.
    void Answered(std::initializer_list<uint16_t> aCommands)
    {
        // FCmdReceived holds a single number, so each command needs its own refresh. Setting 1, 2
        // and 3 and refreshing once would show the window only command 3.
        for (uint16_t cmd : aCommands) {
            Engine->FCmdReceived = cmd;
            Form->UpdateMeasValueInWindow();
        }
    }
    std::unique_ptr<TEngine> Engine;
    std::unique_ptr<TForm> Form;
};

} // namespace

TEST(HARTGenericMeasWForm, ShowsTheBlockWithItsFormats)
{
    TMeasWin<THARTGenericMeasWForm, THART_Generic> w;
    THART_GenericMeasBlock *b = w.Engine->MeasBlock();
    b->SetPV(1.23456f);
    b->SetPVUnit(QStringLiteral("m"));
    b->SetCurrent(12.5f);
    b->SetPercent(53.0f);
    b->SetSV(-2.0f);
    b->SetSVUnit(QStringLiteral("degC"));
    b->SetTV(7.25f);
    b->SetQV(100.0f);
    b->SetQVUnit(QStringLiteral("%"));
    w.Answered({1, 2, 3});
    EXPECT_EQ(w.Form->PrimaryValueLabel->text(), QStringLiteral("1.235 m"));
    EXPECT_EQ(w.Form->CurrentValueLabel->text(), QStringLiteral("12.50 mA, 53.00 %"));
    EXPECT_EQ(w.Form->SecondaryValueLabel->text(), QStringLiteral("-2.000 degC"));
    // No unit was set for this value, so the text ends with the blank that separates number and
    // unit.
    EXPECT_EQ(w.Form->TVValueLabel->text(), QStringLiteral("7.250 "));
    EXPECT_EQ(w.Form->QVValueLabel->text(), QStringLiteral("100.000 %"));
    EXPECT_EQ(w.Form->LastUpdateValueLabel->text().size(), 8);
    EXPECT_EQ(w.Form->windowTitle(), QStringLiteral("Node [03] - [97.10.123456] "));
}

TEST(HARTOstGenericMeasWForm, LevelPercentBarAndMarkers)
{
    TMeasWin<THARTOstGenericMeasWForm, THART_OstGeneric> w;
    auto *b = w.Engine->GetMeasBlock();
    b->SetLEVUnitANDUnitCode(QStringLiteral("m"), 45);
    b->SetLEV(2.5f);
    b->SetCurrent(14.0f);
    b->SetTOT1(12.0);
    b->SetTOT2(3.25);
    b->SetTOTUnitANDUnitCode(QStringLiteral("m3"), 43);
    w.Answered({1, 2, 3, 128});
    struct TCase
    {
        float Percent;
        const char *Level;
        int Bar;
        const char *BarText;
        bool Over, Under;
    };
    // Labels show the exact percent while the bar shows a whole number from 0 to 100. 62.5 lands
    // on 62, so this tie goes to the even number. The markers go by the unrounded value: 100.4
    // puts the bar at 100 but still lights the upper marker, and -0.4 lights the lower one at bar
    // 0. The last row, exactly 100, also checks that both markers go off again.
    const TCase cases[] = {
        {62.5f, "2.5000 m; 62.50%", 62, "62.50%", false, false},
        {100.4f, "2.5000 m; 100.40%", 100, "100.40%", true, false},
        {101.0f, "2.5000 m; 101.00%", 100, "101.00%", true, false},
        {-0.4f, "2.5000 m; -0.40%", 0, "-0.40%", false, true},
        {100.0f, "2.5000 m; 100.00%", 100, "100.00%", false, false},
    };
    for (const TCase &c : cases) {
        b->SetLEVPercent(c.Percent);
        // FCmdReceived is still 128 here; only the percent in the block changes between the
        // rounds.
        w.Form->UpdateMeasValueInWindow();
        EXPECT_EQ(w.Form->LevelValueLabel->text(), QString::fromLatin1(c.Level));
        EXPECT_EQ(w.Form->LevelBar->value(), c.Bar) << c.Percent;
        EXPECT_EQ(w.Form->LevelBar->format(), QString::fromLatin1(c.BarText));
        EXPECT_EQ(w.Form->Over100MarkerOn(), c.Over) << c.Percent;
        EXPECT_EQ(w.Form->Less0MarkerOn(), c.Under) << c.Percent;
        EXPECT_EQ(w.Form->Over100Marker->isEnabled(), c.Over);
        EXPECT_EQ(w.Form->Less0Marker->isEnabled(), c.Under);
        EXPECT_EQ(w.Form->Over100Marker->styleSheet().contains(QLatin1String("background-color")), c.Over);
    }
    EXPECT_EQ(w.Form->CurrentValueLabel->text(), QStringLiteral("14.00 mA"));
    EXPECT_EQ(w.Form->TotaliserValueLabel->text(), QStringLiteral("TOT1: 12.000, TOT2: 3.250 m3"));
    EXPECT_EQ(w.Form->StatusValueLabel->text(), b->GetStatusStateInStr());
    EXPECT_EQ(w.Form->StatusValueLabel->toolTip(), b->GetStatusStateInStr());
    EXPECT_EQ(w.Form->MeasModeValueLabel->text(), b->GetModeStateInStr());
}

TEST(HARTOstGenericMeasWForm, RelayGroupFollowsTheBlock)
{
    TMeasWin<THARTOstGenericMeasWForm, THART_OstGeneric> w;
    auto *b = w.Engine->GetMeasBlock();
    w.Answered({129});
    EXPECT_FALSE(w.Form->RelayBoxOn());
    // The group appears with this flag and goes when it is cleared below, each time at a plain
    // refresh without a newly answered command.
    b->SetRelayPresentState(true);
    b->SetES(THART_ERRSTAT{0, hartost::stRelayEnergised});
    w.Form->UpdateMeasValueInWindow();
    EXPECT_TRUE(w.Form->RelayBoxOn());
    EXPECT_EQ(w.Form->RelayStateLabel->text(), b->RelayStateInStr());
    b->SetRelayPresentState(false);
    w.Form->UpdateMeasValueInWindow();
    EXPECT_FALSE(w.Form->RelayBoxOn());
}

// Before a command carrying its value has answered, a field shows "-", not zero.
TEST(HARTGenericMeasWForm, AFieldShowsADashUntilItsCommandAnswered)
{
    TMeasWin<THARTGenericMeasWForm, THART_Generic> w;
    THART_GenericMeasBlock *b = w.Engine->MeasBlock();
    b->SetPV(1.5f);
    b->SetCurrent(12.0f);
    b->SetPercent(50.0f);
    // The steps run on one window and add up. Command 0 brings no value, 1 the primary value, 3
    // the current in mA and the second value, and 2 adds the percent to the current. Having 3
    // before 2 shows that the current can stand without its percent.
    const struct
    {
        uint16_t Command;
        const char *PV, *Current, *SV;
    } steps[] = {{0, "-", "-", "-"},
                 {1, "1.500 ", "-", "-"},
                 {3, "1.500 ", "12.00 mA", "0.000 "},
                 {2, "1.500 ", "12.00 mA, 50.00 %", "0.000 "}};
    for (const auto &step : steps) {
        w.Answered({step.Command});
        EXPECT_EQ(w.Form->PrimaryValueLabel->text(), QString::fromLatin1(step.PV)) << step.Command;
        EXPECT_EQ(w.Form->CurrentValueLabel->text(), QString::fromLatin1(step.Current)) << step.Command;
        EXPECT_EQ(w.Form->SecondaryValueLabel->text(), QString::fromLatin1(step.SV)) << step.Command;
    }
}

// A maker device that answers none of the maker's commands: the bar shows the percent
// of range of command 2, and after the first whole cycle the maker's fields go; an
// answer to one of them brings them back.
TEST(HARTOstGenericMeasWForm, WithoutTheMakerCommandsThePercentIsCommand2sAndTheMakerFieldsGo)
{
    TMeasWin<THARTOstGenericMeasWForm, THART_OstGeneric> w;
    // isVisible() is true only when the widget and its parents are shown, so the checks on single
    // fields need an open window.
    w.Form->show();
    auto *b = w.Engine->GetMeasBlock();
    b->SetPercent(61.7f);
    // Differs from the 61.7 above, so a bar text of "61.70%" can only come from the percent of
    // range.
    b->SetLEVPercent(0.0f);
    w.Answered({0});
    EXPECT_EQ(w.Form->LevelBar->format(), QStringLiteral("-"));
    EXPECT_EQ(w.Form->MeasModeValueLabel->text(), QStringLiteral("-"));
    EXPECT_EQ(w.Form->LevelValueLabel->text(), QStringLiteral("-"));
    w.Answered({1, 2, 3});
    EXPECT_EQ(w.Form->LevelBar->format(), QStringLiteral("61.70%"));
    EXPECT_EQ(w.Form->LevelBar->value(), 62);
    EXPECT_EQ(w.Form->MeasModeValueLabel->text(), QStringLiteral("-"));
    EXPECT_TRUE(w.Form->MakerFieldsShown());
    // The maker's fields go with this call, not with the answers before it: after 1, 2 and 3 they
    // were still there, showing a dash.
    w.Form->RefreshPollingState(13);
    EXPECT_FALSE(w.Form->MakerFieldsShown());
    EXPECT_FALSE(w.Form->MeasModeValueLabel->isVisible());
    EXPECT_FALSE(w.Form->LevelValueLabel->isVisible());
    EXPECT_TRUE(w.Form->LevelBar->isVisible());

    b->SetLEVPercent(25.0f);
    w.Answered({129});
    EXPECT_TRUE(w.Form->MakerFieldsShown());
    EXPECT_TRUE(w.Form->MeasModeValueLabel->isVisible());
    EXPECT_EQ(w.Form->LevelBar->format(), QStringLiteral("25.00%"));
}

namespace {

// A family window whose devices measure no level.
class TNoLevelMeasWForm : public THARTOstGenericMeasWForm
{
public:
    TNoLevelMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                      int32_t mwWidth, int32_t mwHeight)
        : THARTOstGenericMeasWForm(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight)
    {
        LeaveOutLevelRows();
    }
};

} // namespace

// The level, level percent and totaliser rows left out stay out when the maker's
// fields go after a cycle without them and come back with the next maker answer.
TEST(HARTOstGenericMeasWForm, LevelRowsLeftOutStayOutWhileTheMakerFieldsComeAndGo)
{
    TMeasWin<TNoLevelMeasWForm, THART_OstGeneric> w;
    w.Form->show();
    // True as soon as one of the three is visible, so a false result proves that all of them are
    // hidden.
    const auto levelRowsShown = [&] {
        return w.Form->LevelValueLabel->isVisible() || w.Form->LevelBar->isVisible() ||
               w.Form->TotaliserValueLabel->isVisible();
    };
    w.Answered({1, 2, 129});
    EXPECT_TRUE(w.Form->MeasModeValueLabel->isVisible());
    EXPECT_TRUE(w.Form->StatusValueLabel->isVisible());
    EXPECT_TRUE(w.Form->CurrentValueLabel->isVisible());
    EXPECT_FALSE(levelRowsShown());

    // The second window takes the longer way, with the maker's fields hidden and then brought back
    // by 128. That return must not bring the left-out rows with it.
    TMeasWin<TNoLevelMeasWForm, THART_OstGeneric> silent;
    silent.Form->show();
    silent.Answered({1, 2});
    silent.Form->RefreshPollingState(13);
    EXPECT_FALSE(silent.Form->MakerFieldsShown());
    silent.Answered({128});
    EXPECT_TRUE(silent.Form->MakerFieldsShown());
    EXPECT_TRUE(silent.Form->StatusValueLabel->isVisible());
    EXPECT_FALSE(silent.Form->LevelValueLabel->isVisible());
    EXPECT_FALSE(silent.Form->TotaliserValueLabel->isVisible());
    EXPECT_FALSE(silent.Form->LevelBar->isVisible());
}

// A device polled with the maker's commands only (128, 129) gets its loop current from 128.
TEST(HARTOstGenericMeasWForm, TheMakersCommand128AloneShowsTheCurrent)
{
    TMeasWin<THARTOstGenericMeasWForm, THART_OstGeneric> w;
    w.Engine->GetMeasBlock()->SetCurrent(9.5f);
    w.Answered({129});
    EXPECT_EQ(w.Form->CurrentValueLabel->text(), QStringLiteral("-"));
    w.Answered({128});
    EXPECT_EQ(w.Form->CurrentValueLabel->text(), QStringLiteral("9.50 mA"));
}

TEST(HARTMeasWForm, LevelBarPositionIsRoundedAndClamped)
{
    EXPECT_EQ(MeasWinLevelBarPosition(100.4), 100);
    EXPECT_EQ(MeasWinLevelBarPosition(250.0), 100);
    EXPECT_EQ(MeasWinLevelBarPosition(-0.4), 0);
    EXPECT_EQ(MeasWinLevelBarPosition(-30.0), 0);
    EXPECT_EQ(MeasWinLevelBarPosition(49.6), 50);
    // Comparisons with NaN are false, so limits alone would not catch it, and converting it to an
    // integer is undefined in C++. It has to give 0.
    EXPECT_EQ(MeasWinLevelBarPosition(std::nan("")), 0);
}

TEST(HARTMeasWForm, AWindowWithoutItsEngineShowsNothing)
{
    auto *engine = NewObject<THART_OstGeneric>(nullptr);
    THARTOstGenericMeasWForm form(engine, 0, 0, 0, 0, 300, 200);
    form.AfterConstruction();
    // The engine goes before the window, the reverse of the order in TMeasWin. The refresh that
    // follows must notice this and leave the label at its dash.
    delete engine;
    form.UpdateMeasValueInWindow();
    EXPECT_EQ(form.PrimaryValueLabel->text(), QStringLiteral("-"));
}
