// The logger reader's received-block processing: frames, TLVs, fragment reassembly and
// the page parser behind them, for blocks of any length.
//
// Input: one byte (bits 0-1: last request 1, 28, 30 or 19; bit 2: BLE sector mode; bit 3:
// an 8-byte totaliser transmitter; bit 4: keep the table at a read start), then the block.

#include "FuzzSupport.h"

#include "RQJ2xxxCommandEngine.h"
#include "RQJLogItems.h"
#include "TransmitterDevInfo_RQJ2xxx.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const uint8_t flags = input.Byte();
    const QByteArray block = input.Rest();
    static const uint16_t commands[] = {1, 28, 30, 19};

    std::unique_ptr<TRQJ2xxxCommandEngine> engine(NewObject<TRQJ2xxxCommandEngine>(nullptr));
    engine->SetBLESectorOlvasasModeOn(flags & 0x04);
    engine->TransmitterDevInfo()->SetDevTypeCode(flags & 0x08 ? 13 : 0);
    engine->SetClearLogItemsTableHolderBeforeStartRead(!(flags & 0x10));
    engine->SendCmd(commands[flags & 0x03], 0);
    // The block twice: fragment state and the table carry over from one block to the next.
    for (int i = 0; i < 2; ++i) {
        const bool ok = engine->ExecuteProcessRecivedData(block);
        FUZZ_CHECK(ok == (engine->LastCommError() == SCmErr_OK));
        FUZZ_CHECK(!engine->ProcessingProgress());
        if (block.isEmpty())
            FUZZ_CHECK(!ok && engine->LastFrameError() == scfErr_NoFrame);
    }
    const TOneRQJPageLogItems *table = engine->LogItemsTableHolder()->GetLogItemsTable();
    FUZZ_CHECK(table->GetItemCount(-1) >= table->Count());
    // Every value set counted as read was stored or skipped as a duplicate.
    FUZZ_CHECK(uint32_t(table->GetItemCount(-1) - table->Count())
               <= engine->ReadRecordCount());
    return 0;
}
