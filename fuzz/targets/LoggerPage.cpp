// The logger's page and sector parser on a value of any length: fields are read only
// inside their page, the fill count and their record, and the walk always ends.
//
// Input: one byte (bit 0: sector, bit 1: 8-byte totalisers, bit 2: keep duplicates out),
// then the value.

#include "FuzzSupport.h"

#include "RQJ2xxxCommandEngine.h"
#include "RQJLogItems.h"
#include "TransmitterDevInfo_RQJ2xxx.h"

#include <QBuffer>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const uint8_t flags = input.Byte();
    const QByteArray value = input.Rest();

    std::unique_ptr<TRQJ2xxxCommandEngine> engine(NewObject<TRQJ2xxxCommandEngine>(nullptr));
    engine->TransmitterDevInfo()->SetDevTypeCode(flags & 0x02 ? 59 : 58);
    engine->SetClearLogItemsTableHolderBeforeStartRead(!(flags & 0x04));
    const auto *bytes = reinterpret_cast<const uint8_t *>(value.constData());
    const int32_t length = int32_t(value.size());
    const bool accepted =
        flags & 0x01 ? engine->ProcessLogSectorTLV(bytes, length) : engine->ProcessLogPageTLV(bytes, length);
    if (length < 2)
        FUZZ_CHECK(!accepted);
    const int32_t pages = (length + 255) / 256;
    const TOneRQJPageLogItems *table = engine->LogItemsTableHolder()->GetLogItemsTable();
    // A record takes at least 6 bytes (head: 7), so a page holds at most 42 of them; a
    // record of error bits alone yields at most one value set per two bytes.
    FUZZ_CHECK(table->Count() <= pages * 37);
    FUZZ_CHECK(table->GetItemCount(-1) - table->Count() <= pages * 128);
    // The export of whatever was parsed.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const int32_t rows = engine->LogItemsTableHolder()->SaveToStreamCSV(&buffer, true);
    FUZZ_CHECK_EQ(rows, table->GetItemCount(-1) - table->Count());
    return 0;
}
