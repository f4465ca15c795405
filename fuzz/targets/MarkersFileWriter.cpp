// The markers data file writer over arbitrary samples: record sizes (none, small,
// larger than any marker), markers outside the record, ragged marker columns and odd
// values. Whatever the samples, the document parses, "Record_Number" counts the items,
// every record has the record's size and "CRC_Checksum" is the CRC-32 of the records.
// A file the record viewer can read (a device identity in the header, records of one to
// the status holder's 25 bytes, at least one item) loads back equal there: every record,
// its time to the second and the count.
//
// Input: byte 0 record size (signed), byte 1 sample count, byte 2 marker count (mod 9),
// then per marker a tag byte, a length byte and that many value bytes (values 0..3: 0,
// 1, 0.5 and a NaN); then a byte whose bit 0 turns the CRC on and one whose bit 0 leaves
// the device identity out.

#include "FuzzSupport.h"
#include "DevIdentDataHolder.h"
#include "GL200AdditionalStatus.h"
#include "MarkersFile.h"
#include "RecordFileReader.h"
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

// The markers file's sample times are written to the second.
qint64 Seconds(TDateTime aTime)
{
    return qRound64(aTime * 86400.0);
}

// The record viewer's load of the written file: each item's record and time, in order.
void CheckViewerLoadsBack(const TMarkersFileDocument &aDoc, const TMarkersFileSamples &aSamples)
{
    const QString path = fuzz::WriteScratchFile(QStringLiteral("markers.dat"), aDoc.Bytes);
    pugi::xml_document doc;
    FUZZ_CHECK(IdentifyFile(path, &doc) == ft_MarkersFile);
    // One reader for every input, as the viewer keeps one: each load starts by clearing
    // it. Never destroyed: its objects would outlive the application at exit.
    static TRecordFileReader &reader = *new TRecordFileReader;
    reader.SetClock([] { return 1.0; });
    std::vector<QByteArray> records;
    std::vector<TDateTime> times;
    QString error;
    const bool loaded = reader.LoadMarkersFile(
        doc,
        [&](TAdditionalTransmitterStatusAndErrorGL200 &aStatus, TDateTime aTime) {
            QByteArray record;
            for (int32_t b = 0; b < aStatus.UsedByteNum(); ++b)
                record.append(char(aStatus.GetByteValue(b)));
            records.push_back(record);
            times.push_back(aTime);
        },
        error);
    FUZZ_CHECK_MSG(loaded, error);
    FUZZ_CHECK_EQ(reader.MarkersFileRecordNumber(), aDoc.ItemsWritten);
    FUZZ_CHECK_EQ(int(records.size()), aDoc.ItemsWritten);
    QByteArray record;
    size_t item = 0;
    for (int32_t i = 0; i < aSamples.SampleCount && item < records.size(); ++i) {
        if (!BuildMarkerRecord(aSamples, i, record))
            continue;
        FUZZ_CHECK_EQ(records[item], record);
        const TDateTime time = size_t(i) < aSamples.Times.size() ? aSamples.Times[size_t(i)] : 0.0;
        FUZZ_CHECK_EQ(Seconds(times[item]), Seconds(time));
        ++item;
    }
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
    TDeviceIdentData ident;
    ident.SetFactoryNameAutoComplementByFactoryID(false);
    ident.SetDeviceTypeNameAutoComplementByDeviceTypeID(false);
    ident.SetFactoryID(69);
    ident.SetFactoryName(QStringLiteral("Ostrand"));
    ident.SetTypeID(236);
    ident.SetTypeName(QStringLiteral("GL200"));
    ident.SetDevID(0x123456);
    ident.SetTag(QStringLiteral("TANK-4"));
    // The window's device, which it has unless the byte says otherwise.
    const bool identified = (in.Next() & 1) == 0;
    input.DeviceInfo = identified ? &ident : nullptr;
    input.Creation = EncodeDateTime(2026, 3, 4, 12, 0, 0, 0);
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
    if (identified && recordSize >= 1 && recordSize <= TBaseStatusAndErrorHolder::StatusByteCount && items > 0)
        CheckViewerLoadsBack(doc, samples);
    return 0;
}
