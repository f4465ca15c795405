/*
 * Writes marker samples as an XML document, with each sample's markers packed as bits into a
 * fixed-size record and written as hex beside its date and time. BuildMarkersFileDocument writes
 * the header first, then one Item per record from BuildMarkerRecord while a running checksum takes
 * in the same bytes. The checksum and the record count go back into the header after the loop, as
 * they are not known before. The settings class supplies the title, the file types and whether the
 * checksum is written.
 */
#include "MarkersFile.h"

#include "CRC32Generator.h"
#include "FileHeaderXml.h"
#include "myLocalSettingsInfo.h"

#include <pugixml.hpp>

#include <sstream>

TMarkersDiagramSaveLoadSettingsClass::TMarkersDiagramSaveLoadSettingsClass(QObject *AOwner)
    : TDeviceFajlSaveLoadSettings(AOwner)
{
    SetTitle(QStringLiteral("Markers Diagram Data file"));
    SetDefaultFileExt(QStringLiteral(".dat"));
    SetDefaultSaveFileType(dsft_SysDefFile);
    SetDefaultLoadFileType(dlft_SysDefFile);
    SetCRCCheckSumOn(true);
}

bool TMarkersDiagramSaveLoadSettingsClass::CheckDefaultSaveFileType(TDefaultSaveFajlTypes Value) const
{
    // Goes by enum order: each type up to and including dsft_CSVFile is accepted, so the enum's
    // order matters here.
    return Value <= dsft_CSVFile;
}

bool TMarkersDiagramSaveLoadSettingsClass::CheckDefaultLoadFileType(TDefaultLoadFajlTypes Value) const
{
    return Value <= dlft_CSVFile;
}

bool BuildMarkerRecord(const TMarkersFileSamples &Samples, int32_t Index, QByteArray &Record)
{
    // The first column alone decides how many samples there are. On failure Record is left as it
    // was.
    if (Samples.Columns.empty() || Index < 0 || size_t(Index) >= Samples.Columns.front().Values.size())
        return false;
    // A negative size counts as 0; every column is then skipped and the call still succeeds with
    // an empty record.
    const int32_t size = qMax(0, Samples.RecordSizeInByte);
    Record = QByteArray(size, '\0');
    for (const TMarkersFileColumn &column : Samples.Columns) {
        // A marker outside the record has no place in it.
        if (column.Tag < 0 || column.Tag / 8 >= size)
            continue;
        // Only a value of exactly 1.0 sets the bit; a column shorter than the first counts as
        // clear past its end.
        const bool set = size_t(Index) < column.Values.size() && column.Values[size_t(Index)] == 1.0;
        // Tag 10 goes to byte 1 with mask 0x04, as bits count from the lowest. If two columns
        // share a tag, the later one decides.
        const char mask = char(1u << (column.Tag % 8));
        char &byte = Record[column.Tag / 8];
        byte = set ? char(byte | mask) : char(byte & ~mask);
    }
    return true;
}

namespace {

QByteArray MarkersFileUtf8(const QString &Text)
{
    return Text.toUtf8();
}

TFileHeaderWriteSettings MarkersFileHeaderSettings(const TMarkersFileWriteInput &Input, const TFormatSettings &Fs)
{
    TFileHeaderWriteSettings h;
    h.Title = Input.Settings->Title();
    h.VersionOn = Input.Settings->IncludeVersionNumberOn();
    h.Version = Input.Settings->VersionNum();
    h.ModuleVersionOn = false;
    h.LocalSettings = Input.LocalSettings;
    h.Format = Fs;
    h.Creation = Input.Creation;
    // Without device info the device section is switched off rather than written from a null
    // pointer.
    h.DeviceDatasOn = Input.DeviceInfo != nullptr;
    h.DeviceInfo = Input.DeviceInfo;
    h.ShortDeviceDatas = true;
    return h;
}

} // namespace

TMarkersFileDocument BuildMarkersFileDocument(const TMarkersFileWriteInput &Input)
{
    TMarkersFileDocument result;
    if (!Input.Samples || !Input.Settings || !Input.LocalSettings || Input.Samples->SampleCount <= 0)
        return result;
    const TMarkersFileSamples &samples = *Input.Samples;
    const TFormatSettings fs = Input.LocalSettings->GetFormatSettings();

    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version").set_value("1.0");
    decl.append_attribute("encoding").set_value("utf-8");
    pugi::xml_node root = doc.append_child("Verimo_Markers_Data_File");
    pugi::xml_node crcNode = WriteFileHeader(root, MarkersFileHeaderSettings(Input, fs));
    pugi::xml_node data = root.append_child("Markers_Data");

    const TCRC_Generator crcGen;
    uint32_t crc = 0xFFFFFFFFu;
    QByteArray record;
    // With SampleCount 100 and a first column of 80 values, 80 items are written while progress
    // still runs to 99.
    for (int32_t i = 0; i < samples.SampleCount; ++i) {
        if (BuildMarkerRecord(samples, i, record)) {
            // The checksum covers the raw record bytes in sample order, not the hex text, dates or
            // times.
            for (char b : std::as_const(record))
                crc = crcGen.ReCountCRC(uint8_t(b), crc);
            const double time = size_t(i) < samples.Times.size() ? samples.Times[size_t(i)] : 0.0;
            pugi::xml_node item = data.append_child("Item");
            item.append_attribute("ID").set_value(i);
            item.append_attribute("Date").set_value(
                MarkersFileUtf8(FormatDateTime(fs.ShortDateFormat, time, fs)).constData());
            item.append_attribute("Time").set_value(
                MarkersFileUtf8(FormatDateTime(fs.LongTimeFormat, time, fs)).constData());
            // Bytes appear in record order, so a two-byte record with only tag 10 set reads
            // "0004".
            item.append_attribute("Values").set_value(record.toHex().toUpper().constData());
            ++result.ItemsWritten;
        }
        if (Input.OnProgress)
            Input.OnProgress(i);
    }
    if (Input.Settings->CRCCheckSumOn())
        crcNode.text().set(MarkersFileUtf8(TCRC_Generator::LongwordToHex(crc, true)).constData());
    root.child("Header").child("Record_Number").text().set(result.ItemsWritten);

    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    const std::string text = out.str();
    result.Bytes = QByteArray(text.data(), qsizetype(text.size()));
    return result;
}
