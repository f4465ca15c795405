// The KR700 and KV700 measurement, trend and status windows over engines built in code:
// the texts, the simulation notice, the trend points by polling state with the polled
// parameters' gaps and legend, and the status colours and texts.

#include "Chart.h"
#include "ChartSeries.h"
#include "ColorComboBox.h"
#include "DiagramSeriesSettingsFrame.h"
#include "GenDiagramSettingsForm.h"
#include "HARTOstKR700.h"
#include "HARTOstKV700.h"
#include "../echo_common/EchoMeasWindowTestFixtures.h"
#include "K700DeviceData.h"
#include "K700Windows.h"
#include "ModalDialogHelper.h"
#include "PollingParameterHolder.h"
#include "ProgramSettingsFile.h"
#include "StatusBitCheckList.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>

#include <gtest/gtest.h>

namespace k700windowstest {

// Drives the measurement, trend and status windows of both device families directly, with no
// device attached. FillBlock gives an engine of either family the same measured values, and the
// K700Trend fixture does the like for the trend tests. A test then changes the engine's status,
// the polling state or the polled items, calls the window's update method by hand and reads back
// labels, colours and chart points. Windows made on the stack need AfterConstruction before their
// first update.
template <class TEngine> void FillBlock(TEngine *aEngine)
{
    echowindowtest::FillMeasBlock(aEngine->GetMeasBlock(), 1.2345f, 2.5f, std::pair(10.0f, 20.0f));
}

// Goes through one full cycle: normal, simulating, normal again. The last part matters as much as
// the first, because colour, hint, timer and label must all return to their starting state when
// the simulation status clears.
TEST(K700MeasWindow, ShowsTheValuesAndBlinksTheSimulationNoticeWhileSimulating)
{
    QLocale::setDefault(QLocale::c());
    // The engine is declared before the window that is given its pointer, so the window is
    // destroyed first.
    std::unique_ptr<THART_OstKR700> e(NewObject<THART_OstKR700>(nullptr));
    FillBlock(e.get());
    THARTOstKR700MeasWForm w(e.get(), 0, 1, 0, 0, 420, 320);
    w.AfterConstruction();
    w.UpdateMeasValueInWindow();
    // The float 1.2345f lies slightly above 1.2345, so three decimals round up to 1.235. The level
    // is shown with four decimals and the current with two.
    EXPECT_EQ(w.PrimaryValueStaticText->text(), QStringLiteral("1.235 m"));
    EXPECT_EQ(w.CurrentValueStaticText->text(), QStringLiteral("12.50 mA"));
    EXPECT_EQ(w.LevelValueStaticText->text(), QStringLiteral("2.5000 m"));
    EXPECT_EQ(w.TOT1TOT2StaticText->text(), QStringLiteral("TOT1: 10.000; TOT2: 20.000 m3"));
    EXPECT_EQ(w.ERStatusStaticText->text(), e->GetMeasBlock()->GetStatusStateInStr());
    EXPECT_TRUE(w.PrimaryValueStaticText->toolTip().isEmpty());
    EXPECT_FALSE(w.BlinkingTimer->isActive());
    EXPECT_EQ(w.BlinkingTimer->interval(), 800);

    e->FErrStat.status = hartost::stSimulation;
    w.UpdateMeasValueInWindow();
    EXPECT_EQ(w.PrimaryValueStaticText->palette().color(QPalette::Window), QColor(Qt::yellow));
    EXPECT_EQ(w.PrimaryValueStaticText->toolTip(), THARTOstKR700MeasWForm::SimulationHint());
    EXPECT_TRUE(w.BlinkingTimer->isActive());
    // The window is never shown, so isVisible() would be false for the label in any state.
    // isHidden() reports the label's own state and works without a shown parent.
    EXPECT_FALSE(w.SimModeOnBlinkingInfoMsgLabel->isHidden());
    // The timer's handler is called directly instead of waiting 800 ms. Each call flips the label,
    // so two calls bring it back.
    w.BlinkingTimerTimer();
    EXPECT_TRUE(w.SimModeOnBlinkingInfoMsgLabel->isHidden());
    w.BlinkingTimerTimer();
    EXPECT_FALSE(w.SimModeOnBlinkingInfoMsgLabel->isHidden());
    w.UpdateMeasValueInWindow(); // a second reply in simulation keeps the timer running
    EXPECT_TRUE(w.BlinkingTimer->isActive());

    e->FErrStat.status = 0;
    w.UpdateMeasValueInWindow();
    EXPECT_FALSE(w.BlinkingTimer->isActive());
    EXPECT_TRUE(w.SimModeOnBlinkingInfoMsgLabel->isHidden());
    EXPECT_TRUE(w.PrimaryValueStaticText->toolTip().isEmpty());
    // The colour is compared with the window's own palette, not with a fixed colour, so the check
    // holds under any desktop theme.
    EXPECT_EQ(w.PrimaryValueStaticText->palette().color(QPalette::Window), w.palette().color(QPalette::Window));
}

// The status is set to simulation before the first update, yet the timer and the label do not
// exist at all here. Code that handles both families through these members has to allow for null
// pointers.
TEST(K700MeasWindow, TheKV700HasNoSimulationNotice)
{
    QLocale::setDefault(QLocale::c());
    std::unique_ptr<THART_OstKV700> e(NewObject<THART_OstKV700>(nullptr));
    FillBlock(e.get());
    e->FErrStat.status = hartost::stSimulation;
    THARTOstKV700MeasWForm w(e.get(), 0, 2, 0, 0, 420, 320);
    w.AfterConstruction();
    w.UpdateMeasValueInWindow();
    EXPECT_EQ(w.BlinkingTimer, nullptr);
    EXPECT_EQ(w.SimModeOnBlinkingInfoMsgLabel, nullptr);
    EXPECT_TRUE(w.PrimaryValueStaticText->toolTip().isEmpty());
    EXPECT_EQ(w.PrimaryValueStaticText->text(), QStringLiteral("1.235 m"));
}

// The base fixture supplies the engine, Net and Items used below. The values handed to it are the
// ones FillBlock uses, so the expected texts agree with those of the measurement window.
struct K700Trend : echowindowtest::TEchoTrendTest<THART_OstKR700>
{
    K700Trend() : TEchoTrendTest(1.2345f, 2.5f, std::pair(10.0f, 20.0f)) {}
    template <class TWindow> std::unique_ptr<TWindow> Window() { return NewWindow<TWindow>(0); }
};

TEST_F(K700Trend, PointsOnlyAtPollingStates12And13WithThePolledParametersAndTheirGaps)
{
    auto w = Window<THARTOstKR700TrendWindow>();
    TChart *chart = w->TrendChart();
    ASSERT_EQ(chart->SeriesCount(), 5);
    EXPECT_EQ(chart->Series(3)->Name(), QStringLiteral("Series_TOT1"));
    EXPECT_EQ(chart->Series(4)->Name(), QStringLiteral("Series_Ampl"));
    EXPECT_EQ(chart->CustomAxisCount(), 3);
    // The two conditions are tested apart: first polling is on with other states, then the state
    // is 12 with polling off. Neither may add a point or replace the dash in the label.
    for (int state : {1, 2, 3, 5}) {
        Net.SetPolling(true, state);
        w->UpdateMeasValues(state);
    }
    Net.SetPolling(false, 12);
    w->UpdateMeasValues(12);
    EXPECT_EQ(chart->Series(0)->Count(), 0);
    EXPECT_EQ(w->PrimaryValueStaticText->text(), QStringLiteral("-"));

    Net.SetPolling(true, 12);
    w->UpdateMeasValues(12);
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(chart->Series(s)->Count(), 1) << s;
    // Series 3 is fed by parameter 77 and series 4 by parameter 72. The fixture's values are ten
    // times the parameter number, so swapped series would show up as 720 and 770.
    EXPECT_DOUBLE_EQ(chart->Series(3)->YValue(0), 770);
    EXPECT_DOUBLE_EQ(chart->Series(4)->YValue(0), 720);
    // Just the first seven characters are compared, as the label may carry more text after the
    // value.
    EXPECT_EQ(w->PrimaryValueStaticText->text().left(7), QStringLiteral("1.235 m"));
    EXPECT_EQ(w->LevelValueStaticText->text(), QStringLiteral("2.5000 m"));

    // 77 not read in this cycle: a gap at the same time; 72 not marked: no point.
    Items->FoundItem(77)->SetValidValue(false);
    // The two cases differ on purpose. An invalid value still takes a place in the series, as an
    // empty point at the time of the others, so the curve breaks there. An unmarked parameter adds
    // nothing, and its count stays at 1.
    Items->FoundItem(72)->SetUplDwnl(false);
    Net.SetPolling(true, 13);
    w->UpdateMeasValues(13);
    ASSERT_EQ(chart->Series(3)->Count(), 2);
    // An empty point may be stored either as NaN or as a null mark; both count as a gap.
    EXPECT_TRUE(std::isnan(chart->Series(3)->YValue(1)) || chart->Series(3)->IsNull(1));
    EXPECT_EQ(chart->Series(3)->XValue(1), chart->Series(0)->XValue(1));
    EXPECT_EQ(chart->Series(4)->Count(), 1);
}

// An invalid primary value also blanks the level, but the current is still shown. Series 0 stays
// empty, so a bad reading cannot be taken for a measured one in the curve.
TEST_F(K700Trend, AnInvalidPrimaryValueShowsNotValidAndTheCurrentButAddsNoPoint)
{
    auto w = Window<THARTOstKR700TrendWindow>();
    Engine->GetMeasBlock()->SetES({hartost::errPVNotValid, 0});
    Net.SetPolling(true, 12);
    w->UpdateMeasValues(12);
    EXPECT_EQ(w->PrimaryValueStaticText->text(), QStringLiteral("Not valid"));
    EXPECT_EQ(w->LevelValueStaticText->text(), QStringLiteral("-"));
    EXPECT_EQ(w->CurrentValueStaticText->text(), QStringLiteral("12.50 mA"));
    EXPECT_EQ(w->TrendChart()->Series(0)->Count(), 0);
}

TEST_F(K700Trend, TheLegendSwitchesPollingAndTheWindowUnchecksEveryItemAsItGoes)
{
    auto w = Window<THARTOstKR700TrendWindow>();
    TChart *chart = w->TrendChart();
    chart->Series(3)->SetActive(false);
    // Changing a series in code does not stand in for a click, so the legend handler is called by
    // hand. It carries the series' active state over to the check mark of the polled item: series
    // 3 switches 77 and leaves 72 alone.
    chart->OnClickLegend(chart);
    EXPECT_FALSE(Items->FoundItem(77)->Checked());
    EXPECT_TRUE(Items->FoundItem(72)->Checked());
    chart->Series(3)->SetActive(true);
    chart->OnClickLegend(chart);
    EXPECT_TRUE(Items->FoundItem(77)->Checked());
    // Closing the window clears the marks of both items, including 72, which was never switched
    // here. The items belong to the fixture and can still be read afterwards.
    w.reset();
    EXPECT_FALSE(Items->FoundItem(77)->Checked());
    EXPECT_FALSE(Items->FoundItem(72)->Checked());
}

// This window has no series for the polled parameters, so it must not touch their check marks: 77
// is still checked after the window has gone.
TEST_F(K700Trend, TheKV700HasTheLevelAxisAndSeriesOnlyAndLeavesThePolling)
{
    auto w = Window<THARTOstKV700TrendWindow>();
    TChart *chart = w->TrendChart();
    EXPECT_EQ(chart->SeriesCount(), 3);
    EXPECT_EQ(chart->CustomAxisCount(), 1);
    Net.SetPolling(true, 12);
    w->UpdateMeasValues(12);
    EXPECT_EQ(chart->Series(2)->Count(), 1);
    w.reset();
    EXPECT_TRUE(Items->FoundItem(77)->Checked());
}

// The trend window's "Diagram settings" opens the chart settings dialog over its own
// chart: OK brings a changed series colour to the chart, Cancel leaves the chart as it was.
TEST_F(K700Trend, DiagramSettingsChangeASeriesColourAndCancelChangesNothing)
{
    QTemporaryDir dir;
    const QString oldSettings = SettingsFileNameWithPath();
    // The settings file is redirected into a temporary folder for the length of the test, so the
    // user's own settings are not touched. The old name is put back at the end.
    SetSettingsFileNameWithPath(dir.filePath(QStringLiteral("settings.ini")));
    auto w = Window<THARTOstKR700TrendWindow>();
    TChartSeries *tot1 = w->TrendChart()->Series(3);
    const TColor before = tot1->Color();
    // If the series were already fuchsia, neither the Cancel nor the OK check would prove
    // anything.
    ASSERT_NE(before, clFuchsia);
    const auto pickFuchsiaForTot1 = [tot1](QDialog *d) {
        auto *form = qobject_cast<TGenDiagramSettingsForm *>(d);
        EXPECT_NE(form, nullptr);
        if (!form)
            return form;
        for (const auto &item : form->SeriesItems())
            if (item->ChartSeries() == tot1) {
                TColorComboBox *combo = item->FSeriesFrameItem->ColorBox();
                combo->SetSelected(clFuchsia);
                // OnChange is called by hand after SetSelected so that the form's handler runs as
                // it would for a pick by the user.
                combo->OnChange(combo);
            }
        return form;
    };
    // The driver has to be set up before the action is triggered, because the modal dialog holds
    // up trigger() until it closes. The flag behind ran then shows that a dialog really appeared.
    auto ran = testutil::DriveNextModal([&](QDialog *d) {
        if (auto *form = pickFuchsiaForTot1(d))
            form->CancelButton()->click();
    });
    w->Action_DiagramSettings->trigger();
    EXPECT_TRUE(*ran);
    EXPECT_EQ(tot1->Color(), before);

    ran = testutil::DriveNextModal([&](QDialog *d) {
        if (auto *form = pickFuchsiaForTot1(d))
            form->OkButton()->click();
    });
    w->Action_DiagramSettings->trigger();
    EXPECT_TRUE(*ran);
    EXPECT_EQ(tot1->Color(), clFuchsia);
    // The window goes before the old file name returns, so anything it might save while closing
    // would still land in the temporary folder.
    w.reset();
    SetSettingsFileNameWithPath(oldSettings);
}

TEST(K700StatusWindow, ColourTablesOfBothFamilies)
{
    TOstKR700DeviceStatusANDErrorForm kr(nullptr, 0, 1);
    kr.AfterConstruction();
    TOstKV700DeviceStatusANDErrorForm kv(nullptr, 0, 2);
    kv.AfterConstruction();
    kr.ShowDeviceStatusAndErrors({0xFFFF, 0xFFFF});
    kv.ShowDeviceStatusAndErrors({0xFFFF, 0xFFFF});
    // All 16 bits are set, so every row shows its colour. The families differ at three bits: bit 7
    // is yellow here and red for the KV700, bit 14 is yellow here and unpainted there, and bit 15
    // is red here and unpainted there.
    const TColor krErrors[16] = {clRed,    clRed,    clRed,    clRed,    clRed,    clRed,    clRed,    clYellow,
                                 clYellow, clYellow, clYellow, clYellow, clYellow, clYellow, clYellow, clRed};
    const TColor kvErrors[16] = {clRed,    clRed,    clRed,    clRed,    clRed,    clRed,    clRed,  clRed,
                                 clYellow, clYellow, clYellow, clYellow, clYellow, clYellow, clNone, clNone};
    for (int bit = 0; bit < 16; ++bit) {
        SCOPED_TRACE(bit);
        EXPECT_EQ(kr.ErrorList()->PaintedColor(bit), krErrors[bit]);
        EXPECT_EQ(kv.ErrorList()->PaintedColor(bit), kvErrors[bit]);
        EXPECT_EQ(kr.StatusList()->PaintedColor(bit), clLime);
        EXPECT_EQ(kv.StatusList()->PaintedColor(bit), clLime);
    }
}

TEST(K700StatusWindow, TheKR700SetsItsTextsKeepingChecksAndColoursAndTheKV700KeepsTheBases)
{
    TOstKR700DeviceStatusANDErrorForm kr(nullptr, 0, 1);
    kr.AfterConstruction();
    TOstKV700DeviceStatusANDErrorForm kv(nullptr, 0, 2);
    kv.AfterConstruction();
    TOstGenDeviceStatusANDErrorWithAStatusHV7Form base(nullptr, 0, 3);
    base.AfterConstruction();
    EXPECT_EQ(kr.ErrorList()->ItemTexts(), TOstKR700DeviceStatusANDErrorForm::ErrorTexts());
    EXPECT_EQ(kr.StatusList()->ItemTexts(), TOstKR700DeviceStatusANDErrorForm::StatusTexts());
    EXPECT_EQ(kr.ErrorList()->ItemTexts().at(7), QStringLiteral("EEProm was unitialized, Factory defaulted"));
    EXPECT_EQ(kr.ErrorList()->ItemTexts().at(15), QStringLiteral("Sensor power faliure"));
    EXPECT_EQ(kv.ErrorList()->ItemTexts(), base.ErrorList()->ItemTexts());
    EXPECT_EQ(kv.StatusList()->ItemTexts(), base.StatusList()->ItemTexts());

    // 0x8081 sets bits 0, 7 and 15, and 0x0020 sets bit 5. The texts are replaced afterwards, so
    // the checks below show that bits and colours belong to the row's position and not to its
    // text. Bit 1 is clear and stays unpainted.
    kr.ShowDeviceStatusAndErrors({0x8081, 0x0020});
    kr.ErrorList()->SetItemTexts(QStringList(16, QStringLiteral("x")));
    EXPECT_EQ(kr.ErrorList()->count(), 16);
    EXPECT_EQ(kr.ErrorList()->Bits(), 0x8081u);
    EXPECT_EQ(kr.ErrorList()->PaintedColor(0), clRed);
    EXPECT_EQ(kr.ErrorList()->PaintedColor(7), clYellow);
    EXPECT_EQ(kr.ErrorList()->PaintedColor(1), clNone);
    EXPECT_EQ(kr.StatusList()->Bits(), 0x0020u);
}

} // namespace k700windowstest
