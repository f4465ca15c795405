// Echo data file cost at a full device read (four maps of 4096 samples, 20 echoes):
// the save and the values-only load each must stay under 0.5 s in a Release build.
#include "EchoInfoStorageHolder.h"
#include "ThresholdCurveDescriptor.h"

#include <QBuffer>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

// Gives the holder the same content on every run: 20 echoes at distances 0 to 9.5 with amplitudes
// falling from 40 to 21, then the four maps.
void EchoBenchFill(TEchoInfoStorageHolder &aHolder)
{
    aHolder.EchoList()->SetDistAndAmplUnit(QStringLiteral("m"), 45, QStringLiteral("dB"), 244);
    for (int i = 0; i < 20; ++i)
        aHolder.EchoList()->AddNewItem(0.5 * i, 40.0 - i, QString());
    for (int m = 0; m < 4; ++m) {
        TEchoMapItems *map = aHolder.EchoMap(m);
        map->SetDistAndAmplUnit(QStringLiteral("m"), 45, QStringLiteral("dB"), 244);
        // The last sample is k = 4095, at 4095 * 0.005 = 20.475 m. The divisor 50 + m gives each
        // map a different curve.
        for (int k = 0; k < 4096; ++k)
            map->AddNewItem(uint16_t(k), k * 0.005, 20 * std::sin(k / (50.0 + m)) - 10);
    }
}

QByteArray EchoBenchSave(TEchoInfoStorageHolder &aHolder, bool aEncode)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    // A result of 0 counts as a failed save and ends the process, so no timing is reported for it.
    if (aHolder.SaveToStream(&buffer, aEncode) == 0)
        std::abort();
    return bytes;
}

void BM_SaveEchoData(benchmark::State &state)
{
    // Declared before the holder, so it is destroyed after the holder that was given its raw
    // pointer.
    std::unique_ptr<TThresholdCurveDescriptorSettings> descriptor(NewObject<TThresholdCurveDescriptorSettings>());
    TEchoInfoStorageHolder holder;
    holder.SetThresholdCurveDescriptorSettings(descriptor.get());
    EchoBenchFill(holder);
    // The fill stays outside the loop; a growing, initially empty byte array is part of each timed
    // save.
    for (auto _ : state)
        benchmark::DoNotOptimize(EchoBenchSave(holder, state.range(0) != 0));
}
// The argument is aEncode: 0 saves without encoding, 1 with it.
BENCHMARK(BM_SaveEchoData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadEchoDataValuesOnly(benchmark::State &state)
{
    std::unique_ptr<TThresholdCurveDescriptorSettings> descriptor(NewObject<TThresholdCurveDescriptorSettings>());
    TEchoInfoStorageHolder source;
    source.SetThresholdCurveDescriptorSettings(descriptor.get());
    EchoBenchFill(source);
    QByteArray bytes = EchoBenchSave(source, state.range(0) != 0);
    // One target serves all iterations, so from the second on each load meets the data of the one
    // before.
    TEchoInfoStorageHolder target;
    target.SetThresholdCurveDescriptorSettings(descriptor.get());
    for (auto _ : state) {
        // A new buffer starts reading at position 0; the bytes are shared, not copied.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        if (target.LoadFromStream(&buffer, true, true) == 0)
            std::abort();
    }
}
BENCHMARK(BM_LoadEchoDataValuesOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
