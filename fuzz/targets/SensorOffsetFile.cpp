// The sensor offset table file, read and written in memory as the holder reads and
// writes a file's bytes: a refused file leaves the table as it was; a loaded table
// saves and loads back to the same rows.
//
// Input: the file as it is.

#include "FuzzSupport.h"

#include "SensorOffsetCalTable.h"

#include <memory>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    auto holder = NewOffsetFuzzHolder();
    const QByteArray before = OffsetSnapshot(*holder->OffsetCalTable());
    const int32_t loaded = holder->LoadFromBytes(fuzz::Bytes(aData, aSize));
    if (loaded <= 0) {
        FUZZ_CHECK_EQ(OffsetSnapshot(*holder->OffsetCalTable()), before);
        return 0;
    }
    FUZZ_CHECK(loaded == holder->OffsetCalTable()->Count());
    int32_t saved = 0;
    const QByteArray out = holder->SaveToBytes(false, saved);
    FUZZ_CHECK(saved == loaded);
    auto second = NewOffsetFuzzHolder();
    FUZZ_CHECK(second->LoadFromBytes(out) == loaded);
    FUZZ_CHECK_EQ(OffsetSnapshot(*second->OffsetCalTable()), OffsetSnapshot(*holder->OffsetCalTable()));
    return 0;
}
