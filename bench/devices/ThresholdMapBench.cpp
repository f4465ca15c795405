// The threshold map computation at every echo refresh: a full echo map 0 (4096
// samples), three main points and four masks must stay under 0.5 ms in a Release build,
// for the Kx700Pro (KMQ700) member and the T400 member (samples by the sweep scale).
#include "EchoInfoStorageHolder.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "HARTOstKx700Pro.h"
#include "HARTOstT400.h"
#include "ThresholdCurveDescriptor.h"
#include "ThresholdMapItems.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

constexpr double BenchStep = 0.005; // metres per sample

void FillThresholdBench(THART_OstEchoTransmitter &e)
{
    e.SetParam(96, 208);
    TEchoMapItems *map = e.EchoInfoStorageHolder()->EchoMap(0);
    map->SetDistAndAmplUnit(QStringLiteral("m"), 45, QStringLiteral("dB"), 244);
    map->SetOneSampleDistanceValue(BenchStep);
    map->SetOneSampleDistanceValueUnitCode(45);
    map->SetOneSampleDistValid(true);
    if (e.EchoMember() != TEchoTransmitterMember::Kx700Pro) {
        // The sweep scale: sample i at i * BenchStep.
        TEchoMapInfoParamItems *info = e.EchoInfoStorageHolder()->EchoInfoParameters();
        for (const auto &[number, value] : {std::pair{2026, 0.0}, {2027, BenchStep}, {2028, 0.0}, {2029, 0.0}})
            if (TEchoMapInfoParamItem *p = info->FindItemByParamNumberID(number))
                p->SetValue(value);
    }
    for (int k = 0; k < 4096; ++k)
        map->AddNewItem(uint16_t(2000 + 1500 * std::sin(k / 50.0)), k * BenchStep, 20 * std::sin(k / 50.0));
    TTHSettingsType *set = e.ThresholdCurveDescriptorSettings()->UserSettingsSet();
    TThresholdSettingsItems *main = set->MainThresholdSettings()->ThresholdSettingsItems();
    const double distances[3] = {1.0, 10.0, 19.0};
    const uint16_t levels[3] = {3000, 2000, 1500};
    for (int k = 0; k < 3; ++k) {
        TThresholdSettingsItem *p = main->GetItem(k);
        p->SetDistValue(distances[k]);
        p->SetADCValue(levels[k]);
        p->SetEnabled(true);
        p->SetValueOkValid(true);
        p->SetModified(true);
    }
    // Two masks above the line, one below it (closing), two crossing each other.
    const struct
    {
        double Distance, Width;
        uint16_t Level;
    } masks[4] = {{3.0, 0.5, 3600}, {3.3, 0.5, 3900}, {12.0, 1.0, 1700}, {15.0, 0.4, 2500}};
    TThresholdSettingsItems *maskItems = set->MaskThresholdSettings()->ThresholdSettingsItems();
    for (int m = 0; m < 4; ++m) {
        TThresholdSettingsItem *mask = maskItems->GetItem(m);
        mask->SetDistValue(masks[m].Distance);
        mask->SetDistWidthValue(masks[m].Width);
        mask->SetADCValue(masks[m].Level);
        mask->SetEnabled(true);
        mask->SetValueOkValid(true);
        mask->SetModified(true);
    }
}

template <class TEngine> void BM_CalcThresholdMaps(benchmark::State &state)
{
    std::unique_ptr<TEngine> e(NewObject<TEngine>(nullptr));
    FillThresholdBench(*e);
    e->CalcThresholdMaps();
    if (e->EchoInfoStorageHolder()->ThresholdMap()->Count() < 10)
        std::abort();
    for (auto _ : state) {
        e->CalcThresholdMaps();
        benchmark::DoNotOptimize(e->EchoInfoStorageHolder()->ThresholdMap()->Count());
    }
}
BENCHMARK(BM_CalcThresholdMaps<THART_OstKx700Pro>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalcThresholdMaps<THART_OstT400>)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
