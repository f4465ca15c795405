// The totalisers of the 700-series echo transmitters as a user sees them while polling:
// the measurement window's "TOT1: ...; TOT2: ..." line and the trend's TOT1 series carry
// the simulated device's counts, for the KR700 of k700.json, the KR700 Pro of
// kx700pro.json and the KMQ700 of kmq700.json.

#include "MainFormOnSimRows.h"

#include "../echo_common/EchoTrendSteps.h"

#include "Chart.h"
#include "ChartSeries.h"
#include "EchoMeasWindows.h"
#include "EchoTrendWindows.h"

#include <QLabel>
#include <ostream>

namespace echofamiliestotaliserstest {

constexpr int Tot1Series = 3; // "Series_TOT1", fed by polling parameter 77

struct TTotaliserCase
{
    const char *File;
    int Devices;
    const char *Tag;
    double Tot1;
    const char *Line; // "TOT1: %0.3f; TOT2: %0.3f %s" with the device's unit (code 43, "CuMtr")
};

const TTotaliserCase Cases[] = {
    {K700_EXAMPLE_FILE, 3, "KR-701", 1250.5, "TOT1: 1250.500; TOT2: 80.000 CuMtr"},
    {KX700PRO_EXAMPLE_FILE, 2, "KR-721", 42, "TOT1: 42.000; TOT2: 0.000 CuMtr"},
    {KMQ700_EXAMPLE_FILE, 1, "KMQ-710", 1500, "TOT1: 1500.000; TOT2: 250.000 CuMtr"},
};

void PrintTo(const TTotaliserCase &aCase, std::ostream *aOut) { *aOut << aCase.Tag; }

struct EchoFamiliesTotalisers : mainformsim::TMainFormOnSimRows, testing::WithParamInterface<TTotaliserCase>
{
};

double LastPoint(TChart *aChart, int aSeries)
{
    const TChartSeries *series = aChart->Series(aSeries);
    for (int i = series->Count() - 1; i >= 0; --i)
        if (!series->IsNull(i))
            return series->YValue(i);
    return NAN;
}

TEST_P(EchoFamiliesTotalisers, PollingShowsTheDevicesTotalisersInTheMeasurementWindowAndTheTrend)
{
    const TTotaliserCase &c = GetParam();
    ASSERT_TRUE(StartSimulatorFromFile(QString::fromLatin1(c.File)));
    Create();
    AddNetwork();
    DetectAll(c.Devices);
    StopPolling();
    ASSERT_TRUE(Idle(30000));
    ASSERT_EQ(List->Row(0)->text(TNodeListForm::colTag), QString::fromLatin1(c.Tag));

    TDev_HartGeneric *device = Controller(0);
    ASSERT_TRUE(RunRowCommand(QStringLiteral("Measuring window On"), 0));
    ASSERT_TRUE(RunRowCommand(QStringLiteral("Trend On"), 0));
    auto *trend = dynamic_cast<TEchoTransmitterTrendWindow *>(device->DeviceTrendWin());
    ASSERT_NE(trend, nullptr);
    TChart *chart = trend->TrendChart();
    ASSERT_EQ(chart->Series(Tot1Series)->Name(), QStringLiteral("Series_TOT1"));
    echotrendsteps::TickSeries(chart, {Tot1Series});
    ASSERT_TRUE(PollUntil(0, [&] {
        return device->DeviceMeasWin() && echotrendsteps::HasDrawnPoint(chart, Tot1Series);
    }));
    auto *meas = dynamic_cast<TEchoTransmitterMeasWForm *>(device->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    EXPECT_TRUE(testutil::waitFor([&] { return meas->TOT1TOT2StaticText->text() == QString::fromLatin1(c.Line); }))
        << meas->TOT1TOT2StaticText->text().toStdString();
    EXPECT_DOUBLE_EQ(LastPoint(chart, Tot1Series), c.Tot1);
    StopPolling();
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Form.reset();
}

INSTANTIATE_TEST_SUITE_P(ExampleDevices, EchoFamiliesTotalisers, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TTotaliserCase> &i) {
                             return QString::fromLatin1(i.param.Tag).remove(QLatin1Char('-')).toStdString();
                         });

} // namespace echofamiliestotaliserstest
