// The GL900's echo import: any file is read as ';'-separated lines into echo map 0 and
// a "new_" output beside it, without a crash or a hang; a file that cannot be read or
// is refused as damaged leaves echo map 0 as it was.
//
// Input: the file's bytes.

#include "EchoInfoStorageHolder.h"
#include "EchoMapItems.h"
#include "FormatSettings.h"
#include "HARTOstGL900.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    static QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("echo.csv"));
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(aData), qint64(aSize));
    }
    std::unique_ptr<THART_OstGL900> engine(NewObject<THART_OstGL900>(nullptr));
    TEchoMapItems *map = engine->EchoInfoStorageHolder()->EchoMap(0);
    map->AddNewItem(uint16_t(7), 1.0, 0.0);
    const bool imported = engine->LoadEchoFromCsvFile(name, 0.0, 0.01, 0.0, TFormatSettings::Invariant());
    if (!imported && (map->Count() != 1 || map->GetItem(0)->ADValue() != 7))
        std::abort();
    for (int32_t i = 0; i < map->Count(); ++i)
        (void)map->GetItem(i)->ADValue();
    // A file that is not there is not read: the map keeps its sample.
    engine->LoadEchoFromCsvFile(dir.filePath(QStringLiteral("missing.csv")), 0.0, 0.01, 0.0,
                                TFormatSettings::Invariant());
    (void)map->Count();
    return 0;
}
