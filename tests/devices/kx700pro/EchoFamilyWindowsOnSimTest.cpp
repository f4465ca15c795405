// The KMQ700's and the Kx700Pro's windows over engines the simulator filled: kmq700.json's
// KMQ700 and k700.json's Kx700Pro answer the echo read, the threshold descriptor and a
// measurement poll; each echo diagram then draws the engine's echo map and threshold
// line, and the measurement, trend and status windows show its block.

#include "Chart.h"
#include "ChartSeries.h"
#include "EchoInfoStorageHolder.h"
#include "EchoMapItems.h"
#include "HARTOstKMQ700.h"
#include "HartEngineTestUtil.h"
#include "KMQ700EchoWindows.h"
#include "KMQ700Windows.h"
#include "ScreenshotHelper.h"
#include "StatusBitCheckList.h"
#include "ThresholdMapItems.h"

#include <QLabel>
#include <QLocale>

namespace echofamilywindowsonsimtest {

using namespace hartenginetest;

// Each test starts the simulator from an example file, makes an engine for one of its devices,
// lets Fill run the read batches on it and hands the engine to OpenWindows with the family's four
// window classes. The windows are then compared with the engine's own storage and measurement
// block, not with fixed readings, so Fill has to come first. A failed ASSERT inside Fill leaves
// only Fill, which is why the tests ask HasFatalFailure before they open a window.
class EchoFamilyWindowsOnSim : public TSimFileLineTest
{
protected:
    // Walks the batch prepared last to its end and gives false when an error ended it, so each
    // Prepare call needs its own Run before the next one.
    bool Run(THART_Generic &e) { return !Walk(e).EndedByError(); }

    // The echo read with the descriptor and one measurement poll.
    void Fill(THART_OstKx700Pro &e)
    {
        // The level text is later searched for a '.' as decimal separator; a default locale with a
        // decimal comma could break those checks.
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(e.PrepareReadSupportedEchoListAndMapsReadBatch(false, true, false, false, true));
        ASSERT_TRUE(Run(e));
        e.PrepareReadTresholdCurveDescriptorInfo();
        ASSERT_TRUE(Run(e));
        e.SetEnabledReadPollingParametersAtPolling(false);
        e.PrepareMeasBatch();
        ASSERT_TRUE(Run(e));
        // With an empty map, the count comparisons in OpenWindows could pass by comparing 0 with
        // 0.
        ASSERT_GT(e.EchoInfoStorageHolder()->EchoMap(0)->Count(), 0);
        ASSERT_GT(e.EchoInfoStorageHolder()->ThresholdMap()->Count(), 0);
    }

    // The echo diagram draws the engine's map and threshold line; the small windows show
    // its block.
    template <class TEcho, class TMeas, class TTrend, class TStatus>
    void OpenWindows(THART_OstKx700Pro &e, const QString &aPrefix, bool aThresholdActive)
    {
        TEchoInfoStorageHolder *storage = e.EchoInfoStorageHolder();
        TEcho echo;
        echo.Init();
        echo.SetEchoInfoStorageHolder(storage);
        echo.resize(1000, 700);
        echo.RefreshDiagramFromStorage();
        EXPECT_EQ(echo.EchoMapSeries()->Count(), storage->EchoMap(0)->Count());
        EXPECT_EQ(echo.ThresholdSeries()->Count(), storage->ThresholdMap()->Count());
        // The families differ here: after the refresh the line is expected active in the
        // Kx700Pro's window and inactive in the KMQ700's.
        EXPECT_EQ(echo.ThresholdSeries()->Active(), aThresholdActive);
        // Switched on for both families so that a grabbed picture includes the line. This has to
        // stay below the check above, which would otherwise see the forced state.
        echo.ThresholdSeries()->SetActive(true);
        testutil::GrabIfAsked(&echo, aPrefix + QStringLiteral("-echo-window-on-sim.png"));

        const auto *block = e.GetMeasBlock();
        TMeas meas(&e, 0, e.Index(), 0, 0, 420, 360);
        meas.AfterConstruction();
        meas.UpdateMeasValueInWindow();
        EXPECT_EQ(meas.LevelValueStaticText->text(), EchoWindowLevelText(*block, 4));
        EXPECT_TRUE(meas.LevelValueStaticText->text().contains(QLatin1Char('.')));
        // Cuts out what stands between the point and the next space: "1.2345 m" would give "2345",
        // four decimals, matching the 4 passed to EchoWindowLevelText.
        EXPECT_EQ(meas.LevelValueStaticText->text().section(QLatin1Char('.'), 1).section(QLatin1Char(' '), 0, 0).size(), 4);
        testutil::GrabIfAsked(&meas, aPrefix + QStringLiteral("-meas-window-on-sim.png"));

        std::unique_ptr<TTrend> trend(NewObject<TTrend>(&e, 0, e.Index()));
        EXPECT_EQ(trend->TrendChart()->SeriesCount(), 5);
        testutil::GrabIfAsked(trend.get(), aPrefix + QStringLiteral("-trend-window-on-sim.png"));

        TStatus status(nullptr, 0, e.Index());
        status.AfterConstruction();
        status.ShowDeviceStatusAndErrors(e.FErrStat);
        testutil::GrabIfAsked(&status, aPrefix + QStringLiteral("-status-window-on-sim.png"));
    }
};

TEST_F(EchoFamilyWindowsOnSim, TheKMQ700sWindowsShowWhatItsPersonalityAnswered)
{
    StartSimFromFile(QStringLiteral(KMQ700_EXAMPLE_FILE));
    ASSERT_FALSE(HasFatalFailure());
    auto e = EngineFor<THART_OstKMQ700>(0);
    Fill(*e);
    ASSERT_FALSE(HasFatalFailure());
    OpenWindows<TKMQ700EchoListMapWForm, THARTOstKMQ700MeasWForm, THARTOstKMQ700TrendWindow,
                TOstKMQ700DeviceStatusANDErrorForm>(*e, QStringLiteral("kmq700"), false);
}

TEST_F(EchoFamilyWindowsOnSim, TheKx700ProsWindowsShowWhatItsPersonalityAnswered)
{
    StartSimFromFile(QStringLiteral(K700_EXAMPLE_FILE));
    ASSERT_FALSE(HasFatalFailure());
    auto e = EngineFor<THART_OstKx700Pro>(2);
    Fill(*e);
    ASSERT_FALSE(HasFatalFailure());
    OpenWindows<TKx700ProEchoListMapWForm, THARTOstKx700ProMeasWForm, THARTOstKx700ProTrendWindow,
                TOstKx700ProDeviceStatusANDErrorForm>(*e, QStringLiteral("kx700pro"), true);
}

} // namespace echofamilywindowsonsimtest
