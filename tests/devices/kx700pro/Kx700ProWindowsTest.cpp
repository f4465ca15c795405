// The Kx700Pro's measurement, trend and status windows over a Kx700Pro engine built in
// code: the level in four decimals, the totaliser and amplitude series that are always
// there, and the status window's texts and colours.

#include "Chart.h"
#include "ChartSeries.h"
#include "HARTOstKx700Pro.h"
#include "HartNetworkTestUtil.h"
#include "Kx700ProDeviceData.h"
#include "Kx700ProWindows.h"
#include "PollingParameterHolder.h"
#include "ScreenshotHelper.h"
#include "StatusBitCheckList.h"

#include <QLabel>
#include <QListWidgetItem>
#include <QLocale>
#include <QTimer>

#include <gtest/gtest.h>

namespace kx700prowindowstest {

// Gives the engine known values, from which the texts expected in the windows follow. It has to
// run before a window is updated, as the tests read the labels right after that.
void FillBlock(THART_OstGenericMeasBlock *aBlock)
{
    // The default locale holds for the whole process and fixes the decimal point, so that text
    // formatted with it reads "3.2000" and not "3,2000" on a machine with other settings.
    QLocale::setDefault(QLocale::c());
    aBlock->SetPVUnit(QStringLiteral("m"));
    aBlock->SetPV(2.5f);
    aBlock->SetCurrent(12.5f);
    aBlock->SetLEVUnitANDUnitCode(QStringLiteral("m"), 45);
    aBlock->SetLEV(3.2f);
    aBlock->SetTOTUnitANDUnitCode(QStringLiteral("m3"), 43);
    aBlock->SetTOT1(1);
    aBlock->SetTOT2(2);
    aBlock->SetES({0, 0x4000}); // measured value valid, distance mode
}

TEST(Kx700ProMeasWindow, ShowsTheLevelInFourDecimalsAndNoSecondaryValue)
{
    // Declared before the window, which keeps a bare pointer to it, so the engine is destroyed
    // after the window.
    std::unique_ptr<THART_OstKx700Pro> engine(NewObject<THART_OstKx700Pro>(nullptr));
    FillBlock(engine->GetMeasBlock());
    THARTOstKx700ProMeasWForm window(engine.get(), 0, 3, 0, 0, 420, 360);
    // The window is built directly on the stack here, so this step is called by hand before the
    // first update.
    window.AfterConstruction();
    window.UpdateMeasValueInWindow();
    // The two labels differ in precision: the level 3.2 shows four decimals, the primary value 2.5
    // shows three.
    EXPECT_EQ(window.LevelValueStaticText->text(), QStringLiteral("3.2000 m"));
    EXPECT_EQ(window.PrimaryValueStaticText->text(), QStringLiteral("2.500 m"));
    // The window is never shown, so isVisible would be false for each label. isHidden tells
    // whether this one was hidden on purpose.
    EXPECT_TRUE(window.SecondaryValueStaticText->isHidden());
    EXPECT_FALSE(window.BlinkingTimer->isActive());
    EXPECT_EQ(window.BlinkingTimer->interval(), 800);
    testutil::GrabIfAsked(&window, QStringLiteral("kx700pro-meas-window.png"));
}

// The order of the members matters: Engine is built on Net, and Items is fetched from Engine, so
// each must be declared after the one it uses.
struct Kx700ProTrend : ::testing::Test
{
    hartnettest::TPollingStateNetwork Net;
    THART_OstKx700Pro *Engine = NewObject<THART_OstKx700Pro>(&Net);
    TPollingParamItems *Items = Engine->PollingParameterHolder()->PollingParameterTable();

    Kx700ProTrend() { FillBlock(Engine->GetMeasBlock()); }
    // Runs before the members are destroyed, so Net is still there while the engine goes.
    ~Kx700ProTrend() override { delete Engine; }
    // Makes an item ready with a value that tells which item it came from: number 77 carries 770.
    // A failed assertion leaves only this helper, and the calling test goes on.
    void Poll(int aNumber, bool aChecked)
    {
        TPollingParamItem *item = Items->FoundItem(aNumber);
        ASSERT_NE(item, nullptr);
        item->SetUplDwnl(true);
        item->SetChecked(aChecked);
        item->SetValue(aNumber * 10.0);
        item->SetValidValue(true);
    }
    // An item that is already missing is accepted. The final lookup also fails if a second item
    // with the same number is left.
    void Drop(int aNumber)
    {
        if (TPollingParamItem *item = Items->FoundItem(aNumber))
            Items->Delete(Items->IndexOf(item));
        ASSERT_EQ(Items->FoundItem(aNumber), nullptr);
    }
    // The tests call this after Poll and Drop, so the window meets the items in their final state.
    // The caller owns the window, and as a local of the test it goes before the fixture deletes
    // the engine.
    std::unique_ptr<THARTOstKx700ProTrendWindow> Window()
    {
        return std::unique_ptr<THARTOstKx700ProTrendWindow>(NewObject<THARTOstKx700ProTrendWindow>(Engine, 0, 3));
    }
};

TEST_F(Kx700ProTrend, BothExtraSeriesAreThereWithoutTheirPollingItemsAndInactive)
{
    Drop(72);
    Drop(77);
    auto w = Window();
    TChart *chart = w->TrendChart();
    // The count stays at five although both items were dropped, so the series at 3 and 4 do not
    // depend on them.
    ASSERT_EQ(chart->SeriesCount(), 5);
    EXPECT_EQ(chart->Series(3)->Name(), QStringLiteral("Series_TOT1"));
    EXPECT_EQ(chart->Series(4)->Name(), QStringLiteral("Series_Ampl"));
    EXPECT_FALSE(chart->Series(3)->Active());
    EXPECT_FALSE(chart->Series(4)->Active());
    Net.SetPolling(true, 13);
    w->UpdateMeasValues(13);
    // The update adds a point to series 2, which shows that it ran; series 3 stays empty because
    // its item is gone.
    EXPECT_EQ(chart->Series(2)->Count(), 1);
    EXPECT_EQ(chart->Series(3)->Count(), 0);
    EXPECT_EQ(w->LevelValueStaticText->text(), QStringLiteral("3.2000 m"));
    testutil::GrabIfAsked(w.get(), QStringLiteral("kx700pro-trend-window.png"));
}

TEST_F(Kx700ProTrend, EachSeriesIsActiveByItsCheckedPollingItem)
{
    // Item 77 drives series 3 and item 72 drives series 4. Both hold valid values, so only the
    // check mark can make the difference.
    Poll(77, true);
    Poll(72, false);
    auto w = Window();
    TChart *chart = w->TrendChart();
    EXPECT_TRUE(chart->Series(3)->Active());
    EXPECT_FALSE(chart->Series(4)->Active());
    Net.SetPolling(true, 12);
    w->UpdateMeasValues(12);
    ASSERT_EQ(chart->Series(3)->Count(), 1);
    // 770 is 77 * 10 as set by Poll, which proves that the point came from item 77.
    EXPECT_DOUBLE_EQ(chart->Series(3)->YValue(0), 770);
    EXPECT_EQ(chart->Series(4)->Count(), 0);
}

TEST_F(Kx700ProTrend, LegendClicksWithItem72MissingSwitchOnlyItem77)
{
    Poll(77, false);
    Drop(72);
    auto w = Window();
    TChart *chart = w->TrendChart();
    // The handler carries the state of the series over to the items, so the series are switched
    // first and the handler is then called directly. Series 4 is switched on too, although it has
    // no item to pass its state to.
    chart->Series(3)->SetActive(true);
    chart->Series(4)->SetActive(true);
    chart->OnClickLegend(chart);
    EXPECT_TRUE(Items->FoundItem(77)->Checked());
    // The click must not create the missing item.
    EXPECT_EQ(Items->FoundItem(72), nullptr);
    chart->Series(3)->SetActive(false);
    chart->OnClickLegend(chart);
    EXPECT_FALSE(Items->FoundItem(77)->Checked());
    // Going, the window unchecks every polling item.
    chart->Series(3)->SetActive(true);
    // Checks item 77 again, so that destroying the window has something to undo.
    chart->OnClickLegend(chart);
    // The window is destroyed here, while the engine and its items still exist and can be looked
    // at.
    w.reset();
    EXPECT_FALSE(Items->FoundItem(77)->Checked());
}

TEST(Kx700ProStatusWindow, PaintsItsBitsInItsColoursWithItsTexts)
{
    TOstKx700ProDeviceStatusANDErrorForm form(nullptr, 0, 3);
    form.AfterConstruction();
    // With all 16 bits set in both words, each line is checked and painted, so one call is enough
    // to see the colours of both lists.
    form.ShowDeviceStatusAndErrors({0xFFFF, 0xFFFF});
    // The position in each list is the bit number, and the texts are compared character by
    // character.
    const QStringList errors = {"No Input signal", "EEPROM COM. Error", "EEPROM CRC Error", "VMT Input Error",
                                "VMT Output Error", "VMT Size Error", "VMT Over Range", "EEPROM reinitiated",
                                "\"Long\" ringdown", "Signal in N.D.B", "Signal in F.D.B", "Temp Sensor Error",
                                "Math Overload", "Relay Error", "Integrity Error",
                                "Sensor power faliure (low sensor power)"};
    const QStringList statuses = {"Calc. Mode 0", "Calc. Mode 1", "Calc. Mode 2", "Manual Prog.",
                                  "Remote Prog.", "Simulation", "PSW Present", "Relay",
                                  "User Locked", "Factory Locked", "SAP Present/Display present", "Diagnostic mode",
                                  "HOLD", "Calibration Mode", "Meas Valid", "HS comm. mode"};
    for (int bit = 0; bit < 16; ++bit) {
        SCOPED_TRACE(bit);
        // Errors 0 to 7 are red and 8 to 13 yellow; 14 and 15 have no colour. So "Relay Error" at
        // bit 13 is yellow, while "Integrity Error" at bit 14 is checked but not coloured.
        const TColor error = bit < 8 ? clRed : bit < 14 ? clYellow : clNone;
        EXPECT_EQ(form.ErrorList()->PaintedColor(bit), error);
        EXPECT_EQ(form.StatusList()->PaintedColor(bit), clLime);
        EXPECT_EQ(form.ErrorList()->item(bit)->checkState(), Qt::Checked);
        EXPECT_EQ(form.ErrorList()->item(bit)->text(), errors[bit]);
        EXPECT_EQ(form.StatusList()->item(bit)->text(), statuses[bit]);
    }
    testutil::GrabIfAsked(&form, QStringLiteral("kx700pro-status-window.png"));
}

} // namespace kx700prowindowstest
