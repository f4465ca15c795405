// The markers data file writer over arbitrary samples: record sizes (none, small,
// larger than any marker), markers outside the record, ragged marker columns and odd
// values. Whatever the samples, the document parses, "Record_Number" counts the items,
// every record has the record's size and "CRC_Checksum" is the CRC-32 of the records.
//
// Input: byte 0 record size (signed), byte 1 sample count, byte 2 marker count (mod 9),
// byte 3 bit 0 CRC on; then per marker a tag byte, a length byte and that many value
// bytes (values 0..3: 0, 1, 0.5 and a NaN).

#include "FuzzSupport.h"
#include "MarkersFile.h"
#include "myLocalSettingsInfo.h"

#include <cmath>
#include <pugixml.hpp>
#include <zlib.h>

namespace {

class TMarkersFuzzReader
{
public:
    TMarkersFuzzReader(const uint8_t *aData, size_t aSize) : FData(aData), FSize(aSize) {}
    uint8_t Next() { return FPos < FSize ? FData[FPos++] : 0; }

private:
    const uint8_t *FData;
    size_t FSize;
    size_t FPos = 0;
};

TMarkersFileSamples MarkersFuzzSamples(TMarkersFuzzReader &aIn)
{
    TMarkersFileSamples s;
    s.RecordSizeInByte = int8_t(aIn.Next());
    s.SampleCount = aIn.Next();
    const int markers = aIn.Next() % 9;
    const double values[] = {0.0, 1.0, 0.5, std::nan("")};
    for (int m = 0; m < markers; ++m) {
        TMarkersFileColumn column;
        column.Tag = aIn.Next();
        const int count = aIn.Next();
        for (int i = 0; i < count; ++i)
            column.Values.push_back(values[aIn.Next() % 4]);
        s.Columns.push_back(column);
    }
    if (!s.Columns.empty())
        for (size_t i = 0; i < s.Columns.front().Values.size(); ++i)
            s.Times.push_back(45000.0 + double(i) / 86400.0);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMarkersFuzzReader in(data, size);
    const TMarkersFileSamples samples = MarkersFuzzSamples(in);
    TMarkersDiagramSaveLoadSettingsClass settings;
    settings.SetCRCCheckSumOn(in.Next() & 1);
    TMyLocalSettingsInfo local;
    local.InitDefaultLocalSettings();
    TMarkersFileWriteInput input;
    input.Samples = &samples;
    input.Settings = &settings;
    input.LocalSettings = &local;
    const TMarkersFileDocument doc = BuildMarkersFileDocument(input);
    if (samples.SampleCount == 0) {
        FUZZ_CHECK(doc.Bytes.isEmpty());
        return 0;
    }

    pugi::xml_document xml;
    FUZZ_CHECK(xml.load_buffer(doc.Bytes.constData(), size_t(doc.Bytes.size())));
    const pugi::xml_node root = xml.child("Verimo_Markers_Data_File");
    uLong crc = crc32(0, nullptr, 0);
    int items = 0;
    const int recordSize = std::max(0, samples.RecordSizeInByte);
    for (pugi::xml_node item : root.child("Markers_Data").children("Item")) {
        const QByteArray record = QByteArray::fromHex(item.attribute("Values").value());
        FUZZ_CHECK_EQ(int(record.size()), recordSize);
        crc = crc32(crc, reinterpret_cast<const Bytef *>(record.constData()), uInt(record.size()));
        ++items;
    }
    FUZZ_CHECK_EQ(items, doc.ItemsWritten);
    const pugi::xml_node header = root.child("Header");
    FUZZ_CHECK_EQ(header.child("Record_Number").text().as_int(-1), items);
    const QString stored = QString::fromUtf8(header.child("CRC_Checksum").text().get());
    if (settings.CRCCheckSumOn())
        FUZZ_CHECK_EQ(stored, QString::number(uint32_t(crc), 16).toUpper().rightJustified(8, QLatin1Char('0')));
    else
        FUZZ_CHECK(stored.isEmpty());
    return 0;
}
