// The twins' windows off the line: the trend window's polling states and PV text, and
// the QL_QF offset picture.

#include "Chart.h"
#include "ChartSeries.h"
#include "DevHartOstQL_LL.h"
#include "DevHartWindows.h"
#include "HARTOstQL_LL.h"
#include "HARTOstQL_LLWindows.h"
#include "HartNetworkTestUtil.h"
#include "QL_LLFrames.h"
#include "QL_LLUiWindows.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

// Takes one twin from an empty trend to two points per series. aPVTexts holds the label text
// expected at mode 1 first and at mode 4 second, already formatted with the decimals of that
// twin's unit.
template <class TController> void CheckTrendStatesAndPVText(uint16_t aType, const char *aUnit,
                                                            const QStringList &aPVTexts)
{
    // ShowDevTrendWin gets its window from the factory, so the windows have to be registered
    // before the call.
    RegisterQL_LLUiWindows();
    TPollingStateNetwork net;
    auto *c = net.AddController<TController>(TDevice{true, 0, 0x001501, 151, aType, 1, 5});
    auto *w = dynamic_cast<THARTOstQL_LLTrendWindow *>(c->ShowDevTrendWin());
    ASSERT_NE(w, nullptr);
    TChart *chart = w->TrendChart();
    ASSERT_GE(chart->SeriesCount(), 2);
    THART_OstQL_LLMeasBlock *m = c->Engine()->MeasBlock();
    // One polling cycle as the window meets it. The block and the network state are filled first
    // and UpdateMeasValues comes last, because the window can only show what is already set when
    // it is called.
    const auto cycle = [&](int32_t aState, uint16_t aMode) {
        m->SetES(THART_ERRSTAT{0, aMode});
        m->SetPV(21.5f);
        m->SetPVUnitANDUnitCode(QString::fromUtf8(aUnit), 32);
        m->SetCurrent(7.5f);
        net.SetPolling(true, aState);
        w->UpdateMeasValues(int(aState));
    };
    // These four states run with the same valid PV and current as the later ones, so empty series
    // afterwards can only be due to the state.
    for (int32_t state : {0, 5, 11, 14})
        cycle(state, 1);
    EXPECT_EQ(chart->Series(0)->Count(), 0);
    EXPECT_EQ(chart->Series(1)->Count(), 0);
    // Mode 1 has a short text, mode 4 none.
    cycle(12, 1);
    EXPECT_EQ(w->PrimaryValueLabel->text(), aPVTexts.at(0));
    cycle(13, 4);
    EXPECT_EQ(w->PrimaryValueLabel->text(), aPVTexts.at(1));
    // One point came from state 12 and one from state 13. The mode differs between them, so it has
    // no say in whether a point is added.
    EXPECT_EQ(chart->Series(0)->Count(), 2);
    EXPECT_EQ(chart->Series(1)->Count(), 2);
    // The factory is shared by the whole process. Assigning a fresh one drops the registered
    // windows, so the next test starts without them.
    TDevWindowFactory::Instance() = TDevWindowFactory{};
}

} // namespace

TEST(QL_LLTrendWindow, OnlyStates12And13AddPointsAndMode4LeavesThePVTextBare)
{
    {
        SCOPED_TRACE("QL_QF");
        // The same PV of 21.5 is printed with three decimals for bar and with one for °C, and the
        // bracketed short text differs by twin as well.
        CheckTrendStatesAndPVText<TDev_HartOstQL_QF>(21, "bar", {"21.500 bar (Press.)", "21.500 bar"});
    }
    {
        SCOPED_TRACE("LL_LF");
        CheckTrendStatesAndPVText<TDev_HartOstLL_LF>(20, "°C", {"21.5 °C (Temp.)", "21.5 °C"});
    }
}

TEST(QL_LLMeasureConfigFrame, OnlyTheQL_QFShowsTheOffsetDiagramBesideP7)
{
    TMeasureConfigFrame_QL_LL ql(nullptr, TQL_LLFamily::QL_QF);
    ASSERT_NE(ql.Diagram, nullptr);
    EXPECT_EQ(ql.Diagram->parentWidget(), ql.OffsetGroup);
    EXPECT_FALSE(ql.Diagram->pixmap().isNull());
    TMeasureConfigFrame_QL_LL ll(nullptr, TQL_LLFamily::LL_LF);
    EXPECT_EQ(ll.Diagram, nullptr);
    EXPECT_EQ(ll.OffsetGroup->title(), QStringLiteral("Offset of characteristic"));
}
