// Appending a recording to an existing GL200 record file: an input that is no record
// file is refused and stays byte for byte; one that is taken gets a header, a new data
// block and a checksum that a reader accepts, and keeps the data blocks it had.
//
// Input: the file as it is.

#include "FuzzSupport.h"

#include "CRC32Generator.h"
#include "RecordFileWriter.h"

#include <QFile>

namespace {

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray bytes = fuzz::Bytes(aData, aSize);
    const QString path = fuzz::WriteScratchFile(QStringLiteral("record.dat"), bytes);
    TRecordFileWriter writer;
    writer.SetClock([] { return EncodeDateTime(2026, 3, 4, 10, 0, 0, 0); });
    writer.SetFilePath(path);
    if (!writer.OpenRecordFile()) {
        FUZZ_CHECK_EQ(ReadAll(path), bytes);
        return 0;
    }
    const int before = DataBlocks(writer.Document()->document_element());
    TRecordHeaderInput header;
    header.Start = EncodeDateTime(2026, 3, 4, 10, 0, 0, 0);
    header.End = header.Start + 1.0 / 24;
    FUZZ_CHECK(writer.WriteRecordFileHeader(header));
    FUZZ_CHECK(writer.AddDataBlocksItem(header.Start));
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
    return 0;
}
