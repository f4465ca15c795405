// The logger simulator's JSON set-up: a refused file names its place and leaves the
// set-up as it was; an accepted one fills a model without writing outside its memory.
//
// Input: the file.

#include "FuzzSupport.h"

#include "LoggerSimConfig.h"
#include "LoggerSimModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray json = fuzz::Bytes(aData, aSize);
    TLoggerSimConfig config;
    config.Logger.TypeCode = QStringLiteral("UNCHANGED");
    QString error;
    if (!ParseLoggerSimConfigJson(json, config, &error)) {
        FUZZ_CHECK(!error.isEmpty());
        FUZZ_CHECK(config.Logger.TypeCode == QStringLiteral("UNCHANGED"));
        FUZZ_CHECK(config.Fills.empty() && config.Pages.empty());
        return 0;
    }
    FUZZ_CHECK(config.Logger.TypeCode.size() <= 16);
    // Big fills are cut, so that one input stays quick.
    for (TLoggerSimModel::TFill &fill : config.Fills)
        fill.Count = std::min<uint32_t>(fill.Count, 2000);
    TLoggerSimModel model;
    config.ApplyTo(model);
    FUZZ_CHECK(model.State().WriteAddress < TLoggerSimModel::MemorySize);
    FUZZ_CHECK(model.Page(0).size() == TLoggerSimModel::PageSize);
    return 0;
}
