// The sensor offset table file, read and written in memory as the holder reads and
// writes a file's bytes: a refused file leaves the table as it was and says why; every
// row a load takes names a sensor once and holds an offset within the table's limits,
// in degrees Celsius; for a device of four sensors the rows are its four sensors in
// their places; a loaded table saves and loads back to the same rows.
//
// Input: the file as it is.

#include "FuzzSupport.h"

#include "SensorOffsetCalTable.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

QByteArray OffsetSnapshot(const TSensorOffsetCalTableItems &aTable)
{
    QByteArray out;
    for (int32_t i = 0; i < aTable.Count(); ++i) {
        const TSensorOffsetCalTableItem *row = aTable.GetItem(i);
        out += QByteArray::number(row->NoIndex()) + ';' + QByteArray::number(row->ExtraValue(), 'g', 17) + ';'
               + row->ExtraUnitStr().toUtf8() + ';' + QByteArray::number(row->ExtraUnitCode()) + '\n';
    }
    return out;
}

std::unique_ptr<TSensorOffsetCalTableHolder> NewOffsetFuzzHolder()
{
    std::unique_ptr<TSensorOffsetCalTableHolder> holder(NewObject<TSensorOffsetCalTableHolder>());
    TSensorOffsetCalTableItems *table = holder->OffsetCalTable();
    for (int i = 1; i <= 2; ++i) {
        auto *row = static_cast<TSensorOffsetCalTableItem *>(table->Add());
        row->SetNoIndex(i);
        row->SetExtraValue(i * 0.5);
        row->SetExtraValueUnit(QStringLiteral("°C"), 32);
    }
    return holder;
}

// Every row names a sensor (1..aSensors) once, in its place where aInPlace (and then
// every sensor has its row), with an offset the device takes.
void CheckRowsWithinLimits(const TSensorOffsetCalTableItems &aTable, int32_t aSensors, bool aInPlace)
{
    std::vector<bool> seen(size_t(aSensors) + 1, false);
    FUZZ_CHECK(aTable.Count() <= aSensors);
    FUZZ_CHECK(!aInPlace || aTable.Count() == aSensors);
    for (int32_t i = 0; i < aTable.Count(); ++i) {
        const TSensorOffsetCalTableItem *row = aTable.GetItem(i);
        const int32_t id = row->NoIndex();
        FUZZ_CHECK(id >= 1 && id <= aSensors);
        FUZZ_CHECK(!seen[size_t(id)]);
        seen[size_t(id)] = true;
        FUZZ_CHECK(!aInPlace || id == i + 1);
        FUZZ_CHECK(std::fabs(row->ExtraValue()) <= TSensorOffsetCalTableHolder::MaxAbsOffset);
        FUZZ_CHECK(row->ExtraUnitCode() == 0 || row->ExtraUnitCode() == TSensorOffsetCalTableHolder::CelsiusUnitCode);
        FUZZ_CHECK(row->ExtraUnitStr() == QStringLiteral("°C"));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    auto holder = NewOffsetFuzzHolder();
    const QByteArray before = OffsetSnapshot(*holder->OffsetCalTable());
    const QByteArray bytes = fuzz::Bytes(aData, aSize);

    // For a device of four sensors.
    {
        auto device = NewOffsetFuzzHolder();
        if (device->LoadFromBytes(bytes, 4) <= 0) {
            FUZZ_CHECK_EQ(OffsetSnapshot(*device->OffsetCalTable()), before);
            FUZZ_CHECK(!device->LastLoadErrorText().isEmpty());
        } else {
            CheckRowsWithinLimits(*device->OffsetCalTable(), 4, true);
        }
    }

    // As the window loads before the device's sensor count is known: each row in its place.
    {
        auto window = NewOffsetFuzzHolder();
        if (window->LoadFromBytes(bytes, -1, true) > 0) {
            const TSensorOffsetCalTableItems *table = window->OffsetCalTable();
            CheckRowsWithinLimits(*table, TSensorOffsetCalTableHolder::MaxSensorNumber, false);
            for (int32_t i = 0; i < table->Count(); ++i)
                FUZZ_CHECK(table->GetItem(i)->NoIndex() == i + 1);
        }
    }

    const int32_t loaded = holder->LoadFromBytes(bytes);
    if (loaded <= 0) {
        FUZZ_CHECK_EQ(OffsetSnapshot(*holder->OffsetCalTable()), before);
        FUZZ_CHECK(!holder->LastLoadErrorText().isEmpty());
        return 0;
    }
    FUZZ_CHECK(loaded == holder->OffsetCalTable()->Count());
    CheckRowsWithinLimits(*holder->OffsetCalTable(), TSensorOffsetCalTableHolder::MaxSensorNumber, false);
    int32_t saved = 0;
    const QByteArray out = holder->SaveToBytes(false, saved);
    FUZZ_CHECK(saved == loaded);
    auto second = NewOffsetFuzzHolder();
    FUZZ_CHECK(second->LoadFromBytes(out) == loaded);
    FUZZ_CHECK_EQ(OffsetSnapshot(*second->OffsetCalTable()), OffsetSnapshot(*holder->OffsetCalTable()));
    return 0;
}
