/*
 * Builds a recording as an XML document in memory and keeps its file in step with it. The path is
 * set first, then the document is opened, given its header, filled with blocks and closed off with
 * the end time and the checksum. Each change marks the document as modified, and a save either
 * writes the whole text or, when blocks were merely added at the end, patches the file's tail and
 * its two counts. What is known of the bytes on disk decides between the two ways, so a change
 * elsewhere in the document has to ask for a whole save.
 */
#include "RecordFileWriter.h"

#include "AppVersion.h"
#include "AtomicFile.h"
#include "CRC32Generator.h"
#include "DevIdentDataHolder.h"
#include "FormatSettings.h"
#include "XmlDocumentBytes.h"
#include "myLocalSettingsInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRecordFile, "verimo.gl200.recordfile")

namespace {

std::string Utf8(const QString &aText)
{
    return aText.toStdString();
}

pugi::xml_node ChildOrAppend(pugi::xml_node aParent, const char *aName)
{
    pugi::xml_node n = aParent.child(aName);
    return n ? n : aParent.append_child(aName);
}

void SetText(pugi::xml_node aNode, const QString &aText)
{
    aNode.text().set(Utf8(aText).c_str());
}

// Must equal the indent DocumentBytes passes on: the closing part is compared with the saved
// bytes, and appended blocks have to look as a whole save would write them.
constexpr const char *IndentText = "  ";
// The header counts an appending save rewrites in place.
constexpr const char *CountElements[2] = {"ConfigurationBlocksNumber", "DataBlocksNumber"};

// pugixml may hand over its output in several pieces; they are gathered here so that the new
// blocks can go to the file as one patch.
struct TByteArrayXmlWriter final : pugi::xml_writer
{
    void write(const void *aData, size_t aSize) override
    {
        Bytes.append(static_cast<const char *>(aData), qsizetype(aSize));
    }
    QByteArray Bytes;
};

} // namespace

TRecordFileWriter::TRecordFileWriter()
    : FLocalSettings(std::make_unique<TMyLocalSettingsInfo>())
    , FClock([] { return Now(); })
{
    FLocalSettings->SetLocalSettingsMode(LSMode_Manual);
    FLocalSettings->InitDefaultLocalSettings();
    // Set after the defaults, so the decimal separator is a point whatever those brought in.
    FLocalSettings->SetDecimalSeparator(QLatin1Char('.'));
}

// Defined here, where TMyLocalSettingsInfo is a complete type and can be deleted.
TRecordFileWriter::~TRecordFileWriter() = default;

// The same path again changes nothing, so the block counts go on. A new path resets them together
// with the overwrite flag, which therefore has to be set after the path.
void TRecordFileWriter::SetFilePath(const QString &aPath)
{
    if (aPath == FFilePath)
        return;
    // The open document is saved into its own file, not the new one.
    if (FXmlFile) {
        SaveRecordFile();
        FXmlFile.reset();
    }
    FFilePath = aPath;
    FDisk = TDiskLayout();
    FFileOwerWrite = false;
    FLastSaveSize = 0;
    NeedWholeSave();
    FConfigurationBlocksNum = 0;
    FDataBlocksNum = 0;
    FLastConfigBlocksSaveDateTime = 0;
}

// Takes the separators and patterns from the same settings the header stores in the file, so that
// a reader can parse the dates by what the file itself names.
TFormatSettings TRecordFileWriter::Formats() const
{
    TFormatSettings fs = TFormatSettings::Invariant();
    fs.DecimalSeparator = FLocalSettings->DecimalSeparator();
    fs.ListSeparator = FLocalSettings->ListItemSeparator();
    fs.DateSeparator = FLocalSettings->DateSeparator();
    fs.TimeSeparator = FLocalSettings->TimeSeparator();
    fs.ShortDateFormat = FLocalSettings->DateFormat();
    fs.LongTimeFormat = FLocalSettings->TimeFormat();
    return fs;
}

QString TRecordFileWriter::DateText(TDateTime aValue) const
{
    const TFormatSettings fs = Formats();
    return FormatDateTime(fs.ShortDateFormat, aValue, fs);
}

QString TRecordFileWriter::TimeText(TDateTime aValue) const
{
    const TFormatSettings fs = Formats();
    return FormatDateTime(fs.LongTimeFormat, aValue, fs);
}

QString TRecordFileWriter::DateTimeText(TDateTime aValue) const
{
    return DateText(aValue) + QLatin1Char('@') + TimeText(aValue);
}

// Fails when a document is already open or no path is set; FFormatError then stays false and tells
// this apart from a file that cannot be read, parsed or matched to the root name. A missing file,
// or one to be overwritten, starts as an empty document that counts as modified. The document
// becomes the open one at the very end, so a failure leaves the writer closed.
bool TRecordFileWriter::OpenRecordFile()
{
    FFormatError = false;
    if (FXmlFile || FFilePath.isEmpty())
        return false;
    auto doc = std::make_unique<pugi::xml_document>();
    if (QFileInfo::exists(FFilePath) && !FFileOwerWrite) {
        QFile f(FFilePath);
        bool ok = f.open(QIODevice::ReadOnly);
        if (ok) {
            const QByteArray bytes = f.readAll();
            // parse_default drops the XML declaration; without the extra flag the code below would
            // not find the file's own one and would put a new one in its place.
            const pugi::xml_parse_result r =
                doc->load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_declaration,
                                 pugi::encoding_utf8);
            ok = r && QLatin1String(doc->document_element().name()) == QLatin1String(RootName);
        }
        if (!ok) {
            FFormatError = true;
            qCWarning(lcRecordFile).noquote() << "not a record file:" << FFilePath;
            return false;
        }
        FModified = false;
    } else {
        FModified = true;
    }
    pugi::xml_node decl = doc->first_child();
    if (decl.type() != pugi::node_declaration) {
        decl = doc->prepend_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
    }
    if (pugi::xml_attribute enc = decl.attribute("encoding"))
        enc = "utf-8";
    else
        decl.append_attribute("encoding") = "utf-8";
    FXmlFile = std::move(doc);
    // What lies on disk may be laid out otherwise than this program writes it.
    NeedWholeSave();
    return true;
}

// Gives a null node without a document or header. pugixml answers lookups on a null node with
// another null node, so callers can chain them and test just the last result.
pugi::xml_node TRecordFileWriter::Header() const
{
    return FXmlFile ? FXmlFile->document_element().child("Header") : pugi::xml_node();
}

// Rebuilds the header from nothing and saves at once; blocks already in the document stay.
// Existing children are removed first, so a second call leaves no duplicates.
bool TRecordFileWriter::WriteRecordFileHeader(const TRecordHeaderInput &aInput)
{
    if (!FXmlFile)
        return false;
    FLocalSettings->SetLocalSettingsMode(LSMode_Manual);
    FLocalSettings->InitDefaultLocalSettings();
    FLocalSettings->SetDecimalSeparator(QLatin1Char('.'));
    FEndTime = aInput.End;

    pugi::xml_node root = FXmlFile->document_element();
    // A new document gets its root here. The methods that add blocks return a null node without a
    // root, so the header has to be written before the first block.
    if (!root)
        root = FXmlFile->append_child(RootName);
    pugi::xml_node header = root.child("Header");
    if (header) {
        while (header.first_child())
            header.remove_child(header.first_child());
    } else {
        header = root.prepend_child("Header");
    }
    SetText(header.append_child("Version"), GetAppFileVersionStr());
    FLocalSettings->GetSettingsInXMLNode(header);
    const TDateTime now = FClock();
    pugi::xml_node creation = header.append_child("CreationInfo");
    creation.append_attribute("Date") = Utf8(DateText(now)).c_str();
    creation.append_attribute("Time") = Utf8(TimeText(now)).c_str();

    pugi::xml_node datas = header.append_child("DeviceDatas");
    // Without a device the same elements are written with zero IDs and empty texts, so the header
    // keeps its shape.
    const TDeviceIdentData *d = aInput.Device;
    pugi::xml_node factory = datas.append_child("FactoryInfo");
    factory.append_attribute("FactoryID") = d ? d->FactoryID() : 0;
    // The temporary string lives until the end of the whole statement, and pugixml copies the text
    // within it.
    factory.append_attribute("FactoryName") = d ? Utf8(d->FactoryName()).c_str() : "";
    pugi::xml_node type = datas.append_child("TypeInfo");
    type.append_attribute("TypeID") = d ? d->TypeID() : 0;
    type.append_attribute("TypeName") = d ? Utf8(d->TypeName()).c_str() : "";
    SetText(datas.append_child("SerialNumber"), d ? d->GetSerialNumber() : QString());
    SetText(datas.append_child("Tag"), d ? d->Tag() : QString());
    SetText(datas.append_child("Descriptor"), d ? d->Descriptor() : QString());
    SetText(datas.append_child("Messages"), d ? d->Messages() : QString());
    SetText(datas.append_child("Date"), d ? DateText(d->Date()) : QString());
    SetText(datas.append_child("ShortAddress"), QString::number(d ? d->ShortAddress() : 0));

    pugi::xml_node info = header.append_child("RecordingInfo");
    SetText(info.append_child("Start"), DateTimeText(aInput.Start));
    SetText(info.append_child("End"), DateTimeText(aInput.End));
    SetText(info.append_child("TimeSlice"), QString::number(aInput.TimeSlice));
    pugi::xml_node options = info.append_child("Options");
    bool optionsWritten = false;
    // A missing callback, a false result and a standard exception are treated alike: whatever was
    // partly written is removed and an empty Options element remains.
    try {
        optionsWritten = aInput.WriteOptions && aInput.WriteOptions(options);
    } catch (const std::exception &) {
        optionsWritten = false;
    }
    if (!optionsWritten)
        while (options.first_child())
            options.remove_child(options.first_child());
    SetText(info.append_child("Comments"), aInput.Comments);
    SetText(info.append_child("ConfigurationBlocksNumber"), QString::number(FConfigurationBlocksNum));
    SetText(info.append_child("DataBlocksNumber"), QString::number(FDataBlocksNum));
    // Left empty until WriteRecordFileChecksum fills it; a reader takes an empty checksum as a
    // recording that never ended.
    header.append_child("CRC_Checksum");
    FModified = true;
    NeedWholeSave();
    return SaveRecordFile();
}

// Does not ask for a whole save, because SaveByAppending can overwrite the digits in place.
// Without a header the element is missing and just the counter in memory moves on.
void TRecordFileWriter::WriteCount(const char *aElement, int32_t aValue)
{
    pugi::xml_node n = Header().child("RecordingInfo").child(aElement);
    if (n) {
        n.text().set(aValue);
        FModified = true;
    }
}

void TRecordFileWriter::IncConfigurationBlocksNumber(int32_t aIncrement)
{
    FConfigurationBlocksNum += aIncrement;
    WriteCount("ConfigurationBlocksNumber", FConfigurationBlocksNum);
}

void TRecordFileWriter::IncDataBlocksNumber(int32_t aIncrement)
{
    FDataBlocksNum += aIncrement;
    WriteCount("DataBlocksNumber", FDataBlocksNum);
}

// The callers have made sure of the document and its root. The returned item is to be filled
// before the next save: FAppended keeps a handle to it, and its content is printed at that save.
pugi::xml_node TRecordFileWriter::AddBlocksItem(const char *aBlocks, const char *aItem, int32_t aId,
                                                TDateTime aSampleTime)
{
    pugi::xml_node root = FXmlFile->document_element();
    pugi::xml_node blocks = ChildOrAppend(root, aBlocks);
    pugi::xml_node item = blocks.append_child(aItem);
    item.append_attribute("ID") = aId;
    item.append_attribute("Date") = Utf8(DateText(aSampleTime)).c_str();
    item.append_attribute("Time") = Utf8(TimeText(aSampleTime)).c_str();
    FModified = true;
    // Blocks of an earlier element (a configuration block while the data blocks close
    // the file) or of a new one move what follows: those saves are whole.
    if (!FWholeSave && blocks == FDisk.AppendParent)
        FAppended.push_back(item);
    else
        NeedWholeSave();
    return item;
}

pugi::xml_node TRecordFileWriter::AddConfigBlocksItem(TDateTime aSampleTime)
{
    if (!FXmlFile || !FXmlFile->document_element())
        return {};
    IncConfigurationBlocksNumber(1);
    // The count was raised just before, so IDs start at zero: the first block gets ID 0 with a
    // count of 1.
    return AddBlocksItem("ConfigurationBlocks", "ConfigBlocksItem", FConfigurationBlocksNum - 1, aSampleTime);
}

pugi::xml_node TRecordFileWriter::AddDataBlocksItem(TDateTime aSampleTime)
{
    if (!FXmlFile || !FXmlFile->document_element())
        return {};
    IncDataBlocksNumber(1);
    return AddBlocksItem("DataBlocks", "DataBlocksItem", FDataBlocksNum - 1, aSampleTime);
}

// Changes the document but does not save it. The end time lies in the header, outside the parts an
// appending save rewrites, hence the whole save.
void TRecordFileWriter::WriteRecordingEnd(TDateTime aEnd)
{
    FEndTime = aEnd;
    if (pugi::xml_node end = Header().child("RecordingInfo").child("End")) {
        SetText(end, DateTimeText(aEnd));
        FModified = true;
        NeedWholeSave();
    }
}

QByteArray TRecordFileWriter::DocumentBytes(const pugi::xml_document &aDoc, qsizetype aSizeHint)
{
    return XmlDocumentBytes(aDoc, "  ", pugi::format_default, aSizeHint);
}

// The pending items can be dropped because a whole save prints them with the rest of the document.
// New items are not collected again until such a save has succeeded.
void TRecordFileWriter::NeedWholeSave()
{
    FWholeSave = true;
    FAppended.clear();
}

// Finds in the bytes just written where the closing part and the two counts begin. Every early
// return leaves the layout not valid, which makes the next save a whole one.
void TRecordFileWriter::RememberDiskLayout(const QByteArray &aBytes)
{
    FDisk = TDiskLayout();
    const pugi::xml_node root = FXmlFile->document_element();
    const pugi::xml_node last = root.last_child();
    // An element with children ends in an end tag of its own line, which new blocks go before.
    if (last.type() != pugi::node_element || !last.first_child()
        || last.first_child().type() != pugi::node_element)
        return;
    const QByteArray tail = QByteArray(IndentText) + "</" + last.name() + ">\n</" + root.name() + ">\n";
    if (!aBytes.endsWith(tail))
        return;
    const qsizetype headerEnd = aBytes.indexOf("</Header>");
    const pugi::xml_node info = Header().child("RecordingInfo");
    for (int k = 0; k < 2; ++k) {
        const pugi::xml_node count = info.child(CountElements[k]);
        if (!count)
            continue;
        const QByteArray tag = QByteArray("<") + CountElements[k] + ">";
        const qsizetype at = aBytes.indexOf(tag);
        // A tag found behind the header's end is not the header's count, and a missing header end
        // gives -1, which also stops here.
        if (at < 0 || at > headerEnd)
            return;
        const qsizetype text = at + tag.size();
        const QByteArray written = aBytes.mid(text, aBytes.indexOf('<', text) - text);
        // Confirms that the offset really points at the count's text before later saves overwrite
        // bytes there.
        if (written != count.text().get())
            return;
        FDisk.CountOffset[k] = text;
        FDisk.CountText[k] = written;
    }
    FDisk.Size = aBytes.size();
    FDisk.TailOffset = aBytes.size() - tail.size();
    FDisk.Tail = tail;
    FDisk.AppendParent = last;
    FDisk.Valid = true;
}

// False has two meanings. With aWriteFailed unset the file was not touched and the caller writes
// it whole; with it set a write was tried and failed, and the caller reports that.
bool TRecordFileWriter::SaveByAppending(bool &aWriteFailed)
{
    aWriteFailed = false;
    if (FWholeSave || !FDisk.Valid || FXmlFile->document_element().last_child() != FDisk.AppendParent)
        return false;
    // Changed by someone else since: written whole again.
    if (QFileInfo(FFilePath).size() != FDisk.Size)
        return false;
    std::vector<TFilePatch> patches;
    TByteArrayXmlWriter blocks;
    // Depth 2 stands for the root and the blocks element around each item, so an item starts four
    // spaces in, as in a whole save.
    for (const pugi::xml_node &item : FAppended)
        item.print(blocks, IndentText, pugi::format_default, pugi::encoding_utf8, 2);
    // The new blocks and the closing part in one write: the file is a whole document
    // before it and after it.
    patches.push_back({FDisk.TailOffset, blocks.Bytes + FDisk.Tail});
    const pugi::xml_node info = Header().child("RecordingInfo");
    QByteArray counts[2];
    for (int k = 0; k < 2; ++k) {
        const pugi::xml_node count = info.child(CountElements[k]);
        if (!count)
            continue;
        counts[k] = count.text().get();
        // Going from 12 to 13 replaces two bytes in place; going from 99 to 100 ends here and
        // leads to a whole save.
        if (FDisk.CountOffset[k] < 0 || counts[k].size() != FDisk.CountText[k].size())
            return false; // a count one digit longer moves the whole file
        if (counts[k] != FDisk.CountText[k])
            patches.push_back({FDisk.CountOffset[k], counts[k]});
    }
    QString why;
    if (!PatchFileInPlace(FFilePath, FDisk.Size, patches, &why, FWriteStepHook)) {
        aWriteFailed = true;
        FLastSaveError = why;
        // What reached the file is unknown: the next save writes it whole.
        FDisk = TDiskLayout();
        NeedWholeSave();
        return false;
    }
    // With a tail of 40 bytes at offset 4960, 300 bytes of new blocks move the tail to 5260 and
    // make the file 5300 bytes long.
    FDisk.TailOffset += blocks.Bytes.size();
    FDisk.Size = FDisk.TailOffset + FDisk.Tail.size();
    for (int k = 0; k < 2; ++k)
        if (FDisk.CountOffset[k] >= 0)
            FDisk.CountText[k] = counts[k];
    FLastSaveSize = FDisk.Size;
    FAppended.clear();
    return true;
}

// Nothing open or nothing changed counts as success. After a failure FModified stays set, so the
// next call tries again.
bool TRecordFileWriter::SaveRecordFile()
{
    if (!FXmlFile || !FModified)
        return true;
    bool writeFailed = false;
    if (SaveByAppending(writeFailed)) {
        FLastSaveError.clear();
        FModified = false;
        return true;
    }
    if (writeFailed) {
        qCWarning(lcRecordFile).noquote() << "record file not saved:" << FFilePath << FLastSaveError;
        return false;
    }
    QString why;
    // A recording's document only grows: room for the last save and a little more
    // spares the copies of a growing buffer.
    const QByteArray bytes = DocumentBytes(*FXmlFile, FLastSaveSize + FLastSaveSize / 16 + 4096);
    // Feeds the buffer estimate of the next whole save: 1600000 bytes now ask for 1704096 then.
    FLastSaveSize = bytes.size();
    if (!WriteFileAtomic(FFilePath, bytes, &why)) {
        FLastSaveError = why;
        qCWarning(lcRecordFile).noquote() << "record file not saved:" << FFilePath << why;
        return false;
    }
    // Follows the successful write, since the offsets have to describe what is on disk now.
    RememberDiskLayout(bytes);
    FWholeSave = false;
    FAppended.clear();
    FLastSaveError.clear();
    FModified = false;
    return true;
}

// Comes after the last block and the end time, as the checksum covers the document as it stands at
// this call.
bool TRecordFileWriter::WriteRecordFileChecksum()
{
    if (!FXmlFile || FFilePath.isEmpty())
        return false;
    pugi::xml_node header = Header();
    if (!header)
        return false;
    if (pugi::xml_node crc = header.child("CRC_Checksum")) {
        // The checksum is computed with its own element empty; the reader empties that text too
        // before it compares.
        crc.text().set("");
        TCRC_Generator generator;
        SetText(crc, generator.GetXmlCRC32InHex(FXmlFile.get(), QString()));
        FModified = true;
        NeedWholeSave();
    }
    return SaveRecordFile();
}

// Drops the document without saving, so changes have to be saved before. The disk layout and the
// pending items hold handles into the document and must go with it. The block counts are kept.
void TRecordFileWriter::CloseRecordFile()
{
    FXmlFile.reset();
    FModified = false;
    FFileOwerWrite = false;
    FLastSaveSize = 0;
    FDisk = TDiskLayout();
    NeedWholeSave();
}
