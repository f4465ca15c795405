// Appending a recording to an existing GL200 record file as the GL200 recording window
// does (its header option, one sample of the engine's blocks): an input that is no record
// file is refused and stays byte for byte; one that is taken gets a header, a new data
// block and a checksum that a reader accepts, and keeps the data blocks it had; a file
// the record viewer loaded still loads after the append, with one more row.
//
// Input: the file as it is. The appended recording takes the echo curve when the file's
// size is odd, so that recordings with and without it meet every file.

#include "FuzzSupport.h"

#include "CRC32Generator.h"
#include "GL200SampleBlocks.h"
#include "HARTOstGL200.h"
#include "OscilloscopeDataHolderForDorvex.h"
#include "RecordFileReader.h"
#include "RecordFileWriter.h"

#include <QFile>

namespace {

const TDateTime SampleTime = EncodeDateTime(2026, 3, 4, 10, 0, 0, 0);

QByteArray ReadAll(const QString &aPath)
{
    QFile f(aPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int DataBlocks(const pugi::xml_node &aRoot)
{
    // New blocks go into the first DataBlocks element.
    int n = 0;
    for (pugi::xml_node i = aRoot.child("DataBlocks").first_child(); i; i = i.next_sibling())
        ++n;
    return n;
}

// The rows the record viewer shows for the file (an unclosed recording accepted), -1
// when it refuses it.
int ViewerRows(const QString &aPath, QString &aError)
{
    pugi::xml_document doc;
    if (IdentifyFile(aPath, &doc) != ft_RecordFile)
        return -1;
    TRecordFileReader reader;
    reader.SetClock([] { return SampleTime; });
    TRecordingRecordItems items;
    const TRecordFileReader::TLoadResult r = reader.LoadRecordFile(doc, items, [] { return true; });
    aError = r.Error;
    return r.Ok ? items.GetCount() : -1;
}

// The engine a sample is taken from: measured values, status bytes and an echo curve of
// a few blocks; nothing read of its parameters, so a sample writes no configuration block.
THART_OstGL200 *Engine()
{
    static THART_OstGL200 *const engine = [] {
        auto *e = NewObject<THART_OstGL200>(nullptr);
        for (uint8_t b = 0; b < 3; ++b) {
            TPoints_OscFncDorvex points{};
            for (size_t i = 0; i < points.size(); ++i)
                points[i] = uint8_t((b * 20 + i) % 251);
            e->OscilloscopeDORVEX()->AddOneBlockData(b, points);
        }
        return e;
    }();
    return engine;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray bytes = fuzz::Bytes(aData, aSize);
    const bool oscilloscope = aSize % 2 == 1;
    const QString path = fuzz::WriteScratchFile(QStringLiteral("record.dat"), bytes);
    QString error;
    const int rows = ViewerRows(path, error);
    TRecordFileWriter writer;
    writer.SetClock([] { return SampleTime; });
    writer.SetFilePath(path);
    if (!writer.OpenRecordFile()) {
        FUZZ_CHECK_EQ(ReadAll(path), bytes);
        return 0;
    }
    const int before = DataBlocks(writer.Document()->document_element());
    TRecordHeaderInput header;
    header.Start = SampleTime;
    header.End = header.Start + 1.0 / 24;
    header.WriteOptions = [oscilloscope](pugi::xml_node aOptions) {
        return WriteGL200OptionsNode(aOptions, oscilloscope);
    };
    FUZZ_CHECK(writer.WriteRecordFileHeader(header));
    WriteGL200EngineSampleBlocks(writer, Engine(), oscilloscope, header.Start);
    FUZZ_CHECK(writer.SaveRecordFile());
    FUZZ_CHECK(writer.WriteRecordFileChecksum());
    writer.CloseRecordFile();

    const QByteArray written = ReadAll(path);
    pugi::xml_document doc;
    FUZZ_CHECK(doc.load_buffer(written.constData(), size_t(written.size())));
    const pugi::xml_node root = doc.document_element();
    FUZZ_CHECK_EQ(QByteArray(root.name()), QByteArray(TRecordFileWriter::RootName));
    FUZZ_CHECK(DataBlocks(root) == before + 1);
    pugi::xml_node crc = root.child("Header").child("CRC_Checksum");
    const QString stored = QString::fromUtf8(crc.text().get());
    crc.text().set("");
    TCRC_Generator generator;
    FUZZ_CHECK_EQ(stored, generator.GetXmlCRC32InHex(&doc, QString()));
    // What the viewer showed, it shows after the append, with the new sample.
    if (rows >= 0) {
        const int after = ViewerRows(path, error);
        FUZZ_CHECK_MSG(after == rows + 1,
                       QStringLiteral("%1 rows before, %2 after: %3").arg(rows).arg(after).arg(error));
    }
    return 0;
}
