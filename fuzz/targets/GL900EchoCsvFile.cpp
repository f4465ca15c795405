// The GL900's echo import: any file's bytes are read as ';'-separated lines into echo
// map 0 and a "new_" output, without a crash or a hang; a file refused as damaged leaves
// echo map 0 as it was and no output, and the output of one that is taken imports again
// to the same samples. The import runs in memory (the loader reads the file and writes
// the output around it); the loader itself is run on a file that is not there, which
// must change nothing.
//
// Input: the file's bytes.

#include "FuzzEngineReply.h"

#include "EchoInfoStorageHolder.h"
#include "EchoMapItems.h"
#include "FormatSettings.h"
#include "HARTOstGL900.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    THART_OstGL900 &engine = fuzz::ReusedEngine<THART_OstGL900>(fuzz::EngineReplyDevice);
    TEchoMapItems *map = engine.EchoInfoStorageHolder()->EchoMap(0);
    map->DelAllItems();
    map->AddNewItem(uint16_t(7), 1.0, 0.0);
    QByteArray output;
    const bool imported = engine.ImportEchoFromCsvBytes(fuzz::Bytes(aData, aSize), 0.0, 0.01, 0.0,
                                                        TFormatSettings::Invariant(), output);
    if (!imported) {
        FUZZ_CHECK(map->Count() == 1 && map->GetItem(0)->ADValue() == 7);
        FUZZ_CHECK(output.isEmpty());
    } else {
        FUZZ_CHECK(output.endsWith("\r\n"));
        // The "new_" file it wrote imports again to the same samples.
        std::vector<uint16_t> samples;
        for (int32_t i = 0; i < map->Count(); ++i)
            samples.push_back(map->GetItem(i)->ADValue());
        QByteArray again;
        FUZZ_CHECK(engine.ImportEchoFromCsvBytes(output, 0.0, 0.01, 0.0, TFormatSettings::Invariant(), again));
        FUZZ_CHECK(map->Count() == int32_t(samples.size()));
        for (int32_t i = 0; i < map->Count(); ++i)
            FUZZ_CHECK_EQ(map->GetItem(i)->ADValue(), samples[size_t(i)]);
    }
    for (int32_t i = 0; i < map->Count(); ++i)
        (void)map->GetItem(i)->ADValue();
    // A file that is not there is not read: the map keeps what it has.
    const int32_t count = map->Count();
    FUZZ_CHECK(!engine.LoadEchoFromCsvFile(fuzz::ScratchPath(QStringLiteral("missing.csv")), 0.0, 0.01, 0.0,
                                           TFormatSettings::Invariant()));
    FUZZ_CHECK(map->Count() == count);
    return 0;
}
