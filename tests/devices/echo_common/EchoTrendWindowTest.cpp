// The echo transmitters' shared trend window with only one of its two polled series
// listed by the device: that value's points and unit go to its own series.

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "EchoTrendWindows.h"
#include "HARTOstT400.h"
#include "HartNetworkTestUtil.h"
#include "PollingParameterHolder.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// A network whose polling state a test sets.
class TPollingNet : public hartnettest::TTestNetwork
{
public:
    void SetPolling(bool aOn, int32_t aState)
    {
        // Writes the inherited members directly, so a test can put the network in a polling state
        // without running a poll.
        FPollingInProgress = aOn;
        FLastPollingState = aState;
    }
};

TEST(EchoTrendWindow, APolledValueGoesToItsOwnSeriesWhenTheOtherIsNotListed)
{
    struct TCase
    {
        int Missing; // the polling parameter the device does not list
        int Listed;
        const char *Series;
        const char *Unit;
    };
    // The rows mirror each other: with 77 deleted, 72 must feed Series_Ampl in dB; with 72
    // deleted, 77 must feed Series_TOT1 in m3.
    const TCase cases[] = {{77, 72, "Series_Ampl", "dB"}, {72, 77, "Series_TOT1", "m3"}};
    QLocale::setDefault(QLocale::c());
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Series);
        TPollingNet net;
        auto *engine = NewObject<THART_OstT400>(&net);
        THART_OstGenericMeasBlock *block = engine->GetMeasBlock();
        block->SetPVUnit(QStringLiteral("m"));
        block->SetPV(2.5f);
        block->SetLEVUnitANDUnitCode(QStringLiteral("m"), 45);
        block->SetES({0, 0x4000});
        TPollingParamItems *items = engine->PollingParameterHolder()->PollingParameterTable();
        // Deleted before the window is constructed below, so the window is built from a list that
        // already lacks this parameter.
        ASSERT_TRUE(items->Delete(items->IndexOf(items->FoundItem(c.Missing))));
        TPollingParamItem *item = items->FoundItem(c.Listed);
        ASSERT_NE(item, nullptr);
        item->SetUplDwnl(true);
        item->SetChecked(true);
        // Ten times the parameter number, 720 or 770, so the point checked below shows which
        // parameter it came from.
        item->SetValue(c.Listed * 10.0);
        item->SetValidValue(true);
        item->SetValueUnitStr(QString::fromLatin1(c.Unit));

        std::unique_ptr<TEchoTransmitterTrendWindow> w(NewObject<TEchoTransmitterTrendWindow>(engine, 0, 2));
        TChart *chart = w->TrendChart();
        ASSERT_EQ(chart->SeriesCount(), 4);
        TChartSeries *series = chart->Series(3);
        EXPECT_EQ(series->Name(), QLatin1String(c.Series));
        // Whichever value is listed takes index 3, the last of the four series, and the index of
        // the other one must be -1.
        EXPECT_EQ(c.Listed == 72 ? w->AmplSeriesIndex() : w->TOT1SeriesIndex(), 3);
        EXPECT_EQ(c.Listed == 72 ? w->TOT1SeriesIndex() : w->AmplSeriesIndex(), -1);

        // Set before the update, with the same 13 that UpdateMeasValues gets; that single call
        // must add exactly one point.
        net.SetPolling(true, 13);
        w->UpdateMeasValues(13);
        ASSERT_EQ(series->Count(), 1);
        EXPECT_DOUBLE_EQ(series->YValue(0), c.Listed * 10.0);
        ASSERT_NE(series->VertAxis(), nullptr);
        EXPECT_TRUE(series->VertAxis()->Title().contains(QLatin1String(c.Unit)))
            << series->VertAxis()->Title().toStdString();
        // The window was built on the engine, so it goes first; left to the unique_ptr, it would
        // be destroyed only at the end of the loop body, after the engine.
        w.reset();
        delete engine;
    }
}

} // namespace
