#pragma once

// A GL200 recording of one week (10,080 samples, one a minute) or more as the recording
// window writes it, with a 25-block echo curve each, in a writer whose document stays open.

#include "DevIdentDataHolder.h"
#include "GL200SampleBlocks.h"
#include "HARTOstGL200.h"
#include "OscilloscopeDataHolderForDorvex.h"
#include "RecordFileWriter.h"

#include <QString>
#include <memory>

namespace gl200bench {

constexpr int WeekOfMinutes = 7 * 24 * 60;

// The engine whose blocks every sample writes: a curve of 25 blocks.
inline std::unique_ptr<THART_OstGL200> SampleEngine()
{
    std::unique_ptr<THART_OstGL200> engine(NewObject<THART_OstGL200>(nullptr));
    TOscilloscopeDataHolderForDorvex *osc = engine->OscilloscopeDORVEX();
    for (uint8_t b = 0; b < 25; ++b) {
        TPoints_OscFncDorvex points{};
        for (size_t i = 0; i < points.size(); ++i)
            points[i] = uint8_t((b * 20 + i) % 251);
        osc->AddOneBlockData(b, points);
    }
    return engine;
}

// Writes aWeeks weeks into aWriter at aPath and saves them; answers the time of the next sample.
inline TDateTime WriteWeeks(TRecordFileWriter &aWriter, THART_OstGL200 *aEngine, const QString &aPath, int aWeeks)
{
    aWriter.SetFilePath(aPath);
    aWriter.OpenRecordFile();
    TDeviceIdentData device;
    device.SetFactoryNameAutoComplementByFactoryID(false);
    device.SetDeviceTypeNameAutoComplementByDeviceTypeID(false);
    device.SetFactoryID(69);
    device.SetFactoryName(QStringLiteral("Ostrand"));
    device.SetTypeID(236);
    device.SetTypeName(QStringLiteral("GL200"));
    device.SetTag(QStringLiteral("GL-200"));
    TRecordHeaderInput header;
    header.Device = &device;
    header.Start = EncodeDateTime(2026, 3, 1, 0, 0, 0, 0);
    header.End = header.Start + 7 * aWeeks;
    header.WriteOptions = [](pugi::xml_node aOptions) {
        aOptions.append_child("OscilloscopeOn").text().set("1");
        return true;
    };
    aWriter.WriteRecordFileHeader(header);
    TDateTime t = header.Start;
    for (int i = 0; i < WeekOfMinutes * aWeeks; ++i, t += 1.0 / 1440)
        AddGL200SampleBlocks(aWriter, aEngine, true, t);
    aWriter.SaveRecordFile();
    return t;
}

inline TDateTime WriteAWeek(TRecordFileWriter &aWriter, THART_OstGL200 *aEngine, const QString &aPath)
{
    return WriteWeeks(aWriter, aEngine, aPath, 1);
}

} // namespace gl200bench
