/*
 * Recognises a file by its root element, parses it and loads a recording or a markers file into
 * the caller's objects. IdentifyFile can leave the parsed document with the caller, who then hands
 * it to LoadRecordFile or LoadMarkersFile. A recording is read in a fixed order: header, checksum,
 * block counts, data blocks, configuration blocks. The later steps depend on the formats and
 * options the header set. Both loaders begin with ClearHeader, so header values of the previous
 * file do not linger.
 */
#include "RecordFileReader.h"

#include "CRC32Generator.h"
#include "FileHeaderXml.h"
#include "Format.h"
#include "GL200AdditionalStatus.h"
#include "HARTOstGL200.h"
#include "OscilloscopeDataHolderForDorvex.h"
#include "ParameterHolder.h"
#include "SaveAndLoaders.h"
#include "VMTContainer.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cstring>

Q_LOGGING_CATEGORY(lcRecordFileReader, "verimo.gl200.recordfilereader")

namespace {

const QString RecordLoadError = QStringLiteral("Recording data load error!");
const QString MarkersLoadError = QStringLiteral("Markers data load error!");

QString NodeText(const pugi::xml_node &aNode)
{
    // A missing node and an empty one both read as an empty text. Where presence matters, the
    // callers test the node itself.
    return QString::fromUtf8(aNode.child_value());
}

QString AttrText(const pugi::xml_node &aNode, const char *aName)
{
    return QString::fromUtf8(aNode.attribute(aName).value());
}

bool ReadInt(const QString &aText, int32_t &aValue)
{
    return TryStrToInt(aText.trimmed(), aValue);
}

// The element children of aNode (0 without a node).
int32_t ElementCount(const pugi::xml_node &aNode)
{
    int32_t n = 0;
    for (pugi::xml_node child = aNode.first_child(); child; child = child.next_sibling())
        n += child.type() == pugi::node_element ? 1 : 0;
    return n;
}

// A header's name-and-id node (FactoryInfo, TypeInfo): there, with its name attribute
// and an id of 0..0xFFFF.
bool ReadNamedId(const pugi::xml_node &aNode, const char *aNameAttribute, const char *aIdAttribute, uint16_t &aId)
{
    int32_t id = 0;
    // The id is tested as a 32-bit number before it is narrowed: 65536 is refused, where the cast
    // alone would store 0. aId is untouched on failure.
    if (!aNode || !aNode.attribute(aNameAttribute) || !ReadInt(AttrText(aNode, aIdAttribute), id) || id < 0
        || id > 0xFFFF)
        return false;
    aId = uint16_t(id);
    return true;
}

// The file's own formats over the invariant ones, so the user's locale plays no part.
TFormatSettings FormatOf(const TMyLocalSettingsInfo &aSettings)
{
    TFormatSettings fs = TFormatSettings::Invariant();
    fs.DecimalSeparator = aSettings.DecimalSeparator();
    fs.ListSeparator = aSettings.ListItemSeparator();
    fs.DateSeparator = aSettings.DateSeparator();
    fs.TimeSeparator = aSettings.TimeSeparator();
    fs.ShortDateFormat = aSettings.DateFormat();
    fs.LongTimeFormat = aSettings.TimeFormat();
    return fs;
}

bool ReadDate(const QString &aText, const TFormatSettings &aFs, TDateTime &aValue)
{
    return TryStrToDateTimeByFormat(aText, aFs.ShortDateFormat, aFs, aValue);
}

bool ReadTime(const QString &aText, const TFormatSettings &aFs, TDateTime &aValue)
{
    return TryStrToDateTimeByFormat(aText, aFs.LongTimeFormat, aFs, aValue);
}

// "date@time"; false without "@". A part that does not read counts as 0.
bool ReadScheduleDateTime(const QString &aText, const TFormatSettings &aFs, TDateTime &aValue)
{
    const qsizetype at = aText.indexOf(QLatin1Char('@'));
    if (at < 0)
        return false;
    TDateTime date = 0;
    TDateTime time = 0;
    // Set back to 0 so that the result does not depend on what a failed read leaves behind. "@"
    // alone gives 0 and true; a good date with a bad time gives midnight of that day.
    if (!ReadDate(aText.left(at), aFs, date))
        date = 0;
    if (!ReadTime(aText.mid(at + 1), aFs, time))
        time = 0;
    // Days are the whole part and the time of day the fraction, so 45000 and 0.5 add up to noon.
    aValue = date + time;
    return true;
}

} // namespace

namespace {

// How much of a file's start is looked at before it is read whole.
constexpr qint64 HeadSize = 64 * 1024;

// The name of the first element in the head after the declaration, skipping comments,
// processing instructions and a document type; empty when the head ends first.
QByteArray FirstElementName(const QByteArray &aHead)
{
    qsizetype at = 0;
    // Ends when no further '<' is found, or when it is the last byte of the head and its kind
    // cannot be told.
    while ((at = aHead.indexOf('<', at)) >= 0 && at + 1 < aHead.size()) {
        const char next = aHead.at(at + 1);
        if (next == '?' || next == '!') {
            // A comment may hold '>' itself, so only its full end mark closes it. Searching on
            // from behind that mark keeps a '<' inside the comment from passing as an element.
            const QByteArray end = aHead.mid(at, 4) == "<!--" ? QByteArrayLiteral("-->") : QByteArrayLiteral(">");
            const qsizetype close = aHead.indexOf(end, at + 2);
            if (close < 0)
                return {};
            at = close + end.size();
            continue;
        }
        qsizetype stop = at + 1;
        static const QByteArray NameEnds = QByteArrayLiteral(" \t\r\n/>");
        while (stop < aHead.size() && !NameEnds.contains(aHead.at(stop)))
            ++stop;
        // A name that runs up to the end of the head may be cut in half. It is given as empty, so
        // IdentifyFile leaves the decision to the full parse.
        return stop < aHead.size() ? aHead.mid(at + 1, stop - at - 1) : QByteArray();
    }
    return {};
}

TFileTypes Refused(TFileTypes aType, TFileRefusal aReason, TFileRefusal *aWhy)
{
    // The reason is optional. The type is passed through, so a caller can record why and return in
    // one statement.
    if (aWhy)
        *aWhy = aReason;
    return aType;
}

} // namespace

TFileTypes IdentifyFile(const QString &aPath, pugi::xml_document *aKeep, TFileRefusal *aWhy, QString *aDetail)
{
    // The reason and the kept document are reset before the first return, so no result of an
    // earlier call survives a refusal.
    if (aWhy)
        *aWhy = TFileRefusal::None;
    if (aKeep)
        aKeep->reset();
    QFile f(aPath);
    const QFileInfo info(aPath);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        return Refused(ft_Error, TFileRefusal::Unreadable, aWhy);
    if (info.size() > RecordFileMaxSize)
        return Refused(ft_Error, TFileRefusal::TooLarge, aWhy);
    // peek does not move the read position, so the full read below still starts at the first byte.
    const QByteArray head = f.peek(HeadSize);
    const QString firstLine = QString::fromUtf8(head.left(1024)).section(QLatin1Char('\n'), 0, 0);
    // Tested with contains and not at position 0, so a byte order mark ahead of the declaration
    // does no harm. The declaration has to open and close on the first line, within 1024 bytes.
    if (!firstLine.contains(QLatin1String("<?xml")) || !firstLine.contains(QLatin1String("?>")))
        return Refused(ft_UnknowFile, TFileRefusal::NotXml, aWhy);
    // A root of another kind is known from the head: such a file is not read whole.
    const QByteArray root = FirstElementName(head);
    // An empty name means that the head did not settle the question; the root is then tested after
    // the parse.
    if (!root.isEmpty() && root != TRecordFileReader::RecordRootName && root != TRecordFileReader::MarkersRootName)
        return Refused(ft_UnknowFile, TFileRefusal::OtherRoot, aWhy);
    // The document parses the file's bytes where they were read, in a buffer it then owns:
    // a copy of a week's recording costs about as much as reading it.
    const auto allocate = pugi::get_memory_allocation_function();
    const auto release = pugi::get_memory_deallocation_function();
    qint64 length = 0;
    // At least one byte, so that a file reported as empty still gets a buffer to read into.
    qint64 room = std::max<qint64>(info.size(), 1);
    // The document will free this buffer with pugixml's deallocation function, so it has to come
    // from the matching allocator.
    char *buffer = static_cast<char *>(allocate(size_t(room)));
    while (buffer) {
        if (length == room) {
            // A full buffer is the normal end: a file of 1000 bytes fills its 1000 bytes of room
            // and is then at its end, so nothing is allocated again.
            if (f.atEnd())
                break;
            // It grew since: read on, up to one byte past the limit.
            room = std::min<qint64>(room * 2, RecordFileMaxSize + 1);
            // Once room has reached the limit plus one it cannot grow, so length < room fails and
            // larger is null. That ends the loop and is reported as too large.
            char *larger = length < room ? static_cast<char *>(allocate(size_t(room))) : nullptr;
            if (larger)
                std::memcpy(larger, buffer, size_t(length));
            // Released even when the larger allocation failed, so the old buffer is not leaked.
            release(buffer);
            buffer = larger;
            continue;
        }
        const qint64 got = f.read(buffer + length, room - length);
        if (got <= 0)
            break;
        length += got;
    }
    // A null buffer, from the limit or from a failed allocation, is reported in the same way as a
    // file over the limit.
    if (!buffer || length > RecordFileMaxSize) {
        if (buffer)
            release(buffer);
        return Refused(ft_Error, TFileRefusal::TooLarge, aWhy);
    }
    // Seen before the parse changes the bytes: a file cut off while being written or
    // copied never closes the root it opened.
    const bool unclosed =
        !root.isEmpty() && !QByteArrayView(buffer, length).trimmed().endsWith(QByteArray("</" + root + '>'));
    // Without aKeep the tree lives only for this call, which then needs just the root's name.
    pugi::xml_document local;
    pugi::xml_document &doc = aKeep ? *aKeep : local;
    // The document owns the buffer from here on, so no release follows, not even after a failed
    // parse. parse_declaration keeps the declaration node, which the default options drop. Naming
    // UTF-8 stops pugixml from guessing the encoding.
    const pugi::xml_parse_result parsed = doc.load_buffer_inplace_own(
        buffer, size_t(length), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
    if (!parsed) {
        // Keeps the caller from receiving a half-built tree through aKeep.
        doc.reset();
        // Or the parser ran out of bytes, or nothing follows the declaration.
        const bool atEnd = parsed.offset >= ptrdiff_t(length) - 1 || parsed.status == pugi::status_no_document_element;
        // Either sign is enough for a cut file: with 1000 bytes, an error at offset 999 or later,
        // or a root that is not closed at the end. Other errors count as damage.
        if (atEnd || unclosed)
            return Refused(ft_Error, TFileRefusal::CutShort, aWhy);
        // The detail is written for damage alone and is not cleared elsewhere, so a caller should
        // read it only together with that reason.
        if (aDetail)
            *aDetail = QStringLiteral("%1 (byte %2)").arg(QString::fromUtf8(parsed.description())).arg(parsed.offset);
        return Refused(ft_Error, TFileRefusal::Damaged, aWhy);
    }
    // Points into the document without a copy, so it must not be used after doc.reset() below.
    const QLatin1String rootName(doc.document_element().name());
    TFileTypes type = ft_UnknowFile;
    if (rootName == QLatin1String(TRecordFileReader::MarkersRootName))
        type = ft_MarkersFile;
    else if (rootName == QLatin1String(TRecordFileReader::RecordRootName))
        type = ft_RecordFile;
    // The root is tested again because the head may not have shown its name.
    if (type <= ft_UnknowFile) {
        doc.reset();
        return Refused(type, TFileRefusal::OtherRoot, aWhy);
    }
    return type;
}

QString FileTypeName(TFileTypes aType)
{
    switch (aType) {
    case ft_Error:
        return QStringLiteral("Error");
    case ft_UnknowFile:
        return QStringLiteral("Unknown file");
    case ft_VMTFile:
        return QStringLiteral("VMT file");
    case ft_ParameterFile:
        return QStringLiteral("Parameter file");
    case ft_EchoMapFile:
        return QStringLiteral("Echo map file");
    case ft_MarkersFile:
        return QStringLiteral("Markers data file");
    case ft_RecordFile:
        return QStringLiteral("Record data file");
    // Ends at the dash below, as does a value outside the enumerators.
    case ft_NotDefined:
        break;
    }
    return QStringLiteral("-");
}

bool IsVersionExemptFromChecksum(const QString &aVersion)
{
    // Compared as numbers: "2.0.0.10" is a later version than "2.0.0.4".
    const QStringList parts = aVersion.trimmed().split(QLatin1Char('.'));
    // A version that does not have four numeric parts is not exempt, so its checksum has to match.
    if (parts.size() != 4)
        return false;
    static constexpr int Limit[4] = {2, 0, 0, 4};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int v = parts[i].toInt(&ok);
        if (!ok || v < 0)
            return false;
        if (v != Limit[i])
            return v < Limit[i];
    }
    return false;
}

TRecordFileReader::TRecordFileReader()
    : FClock([] { return Now(); })
{
    FLoadedDataDeviceIdentData.SetFactoryNameAutoComplementByFactoryID(false);
    FLoadedDataDeviceIdentData.SetDeviceTypeNameAutoComplementByDeviceTypeID(false);
    // Gives the date formats a defined value, from the default settings, before a header has been
    // read.
    FFormat = FormatOf(FLoadedDataLocalSettings);
}

void TRecordFileReader::ClearHeader()
{
    // FLoadedDataLocalSettings and FFormat are not reset here; the loaders replace them once the
    // new header's settings read.
    FLoadedFileInfo.InitValues();
    // The two switches are set after this call, so they hold whatever it resets.
    FLoadedDataDeviceIdentData.ClearInit();
    // The file's names stand as written, whatever its ids.
    FLoadedDataDeviceIdentData.SetFactoryNameAutoComplementByFactoryID(false);
    FLoadedDataDeviceIdentData.SetDeviceTypeNameAutoComplementByDeviceTypeID(false);
    FLoadedDataCRCChecksum = 0;
    FChecksumEmpty = false;
    FRecordingFileAdatok.InitValues();
    FLoadedMarkersFileRecordNumber = 0;
}

bool TRecordFileReader::ReadDeviceDatas(const pugi::xml_node &aDatas, bool aShortAddress)
{
    const pugi::xml_node factory = aDatas.child("FactoryInfo");
    const pugi::xml_node type = aDatas.child("TypeInfo");
    uint16_t factoryId = 0;
    uint16_t typeId = 0;
    if (!ReadNamedId(factory, "FactoryName", "FactoryID", factoryId)
        || !ReadNamedId(type, "TypeName", "TypeID", typeId))
        return false;
    // These nodes have to be there but may be empty.
    for (const char *name : {"SerialNumber", "Tag", "Descriptor", "Messages"})
        if (!aDatas.child(name))
            return false;
    int32_t address = 0;
    // Asked for only by the recording header; the markers loader passes false and the address is
    // then neither read nor set.
    if (aShortAddress && !ReadInt(NodeText(aDatas.child("ShortAddress")), address))
        return false;

    TDeviceIdentData &d = FLoadedDataDeviceIdentData;
    // The names first: a name sets the id it stands for (151 for the maker's name), and
    // the ids the file gives win over those.
    d.SetFactoryName(AttrText(factory, "FactoryName"));
    d.SetTypeName(AttrText(type, "TypeName"));
    d.SetFactoryID(factoryId);
    d.SetTypeID(typeId);
    // The file's serial number stands on its own, not as the device id.
    d.SetDevSerialNumberEQDevID(false);
    d.SetSerialNumber(NodeText(aDatas.child("SerialNumber")));
    // The file keeps no device id apart: a GL200's serial number is its 24-bit device id.
    bool isId = false;
    const uint32_t id = d.GetSerialNumber().toUInt(&isId);
    // Numbers that do not fit in 24 bits, and texts that are not numbers, give 0: 16777215 is
    // kept, 16777216 is not.
    d.SetDevID(isId && id <= 0xFFFFFFu ? id : 0);
    // A text that is not plain text reads as empty.
    d.SetTag(NodeText(aDatas.child("Tag")));
    d.SetDescriptor(NodeText(aDatas.child("Descriptor")));
    d.SetMessages(NodeText(aDatas.child("Messages")));
    TDateTime date = 0;
    // A missing or unreadable date is no error. It becomes today, with floor cutting off the time
    // of day: 45000.75 gives 45000.
    if (!ReadDate(NodeText(aDatas.child("Date")), FFormat, date))
        date = std::floor(FClock());
    d.SetDate(date);
    // Clamped and not refused: 300 becomes 255, where the bare cast would give 44.
    if (aShortAddress)
        d.SetShortAddress(uint8_t(qBound(0, address, 255)));
    return true;
}

bool TRecordFileReader::LoadRecordFileHeader(pugi::xml_document &aDoc)
{
    ClearHeader();
    const pugi::xml_node header = aDoc.document_element().child("Header");
    if (!header)
        return false;
    const pugi::xml_node version = header.child("Version");
    if (!version || !FLoadedDataLocalSettings.LoadSettingsFromXMLNode(header))
        return false;
    // Has to be set before the first date is read, since the dates below are written in the
    // formats this header declares.
    FFormat = FormatOf(FLoadedDataLocalSettings);
    FLoadedFileInfo.SetVersionNumber(NodeText(version));

    const pugi::xml_node creation = header.child("CreationInfo");
    TDateTime cDate = 0;
    TDateTime cTime = 0;
    if (!creation || !ReadDate(AttrText(creation, "Date"), FFormat, cDate)
        || !ReadTime(AttrText(creation, "Time"), FFormat, cTime))
        return false;
    FLoadedFileInfo.SetCreateDate(cDate + cTime);

    const pugi::xml_node datas = header.child("DeviceDatas");
    if (!datas || !ReadDeviceDatas(datas, true))
        return false;

    const pugi::xml_node info = header.child("RecordingInfo");
    if (!info)
        return false;
    TDateTime start = 0;
    TDateTime end = 0;
    if (!ReadScheduleDateTime(NodeText(info.child("Start")), FFormat, start)
        || !ReadScheduleDateTime(NodeText(info.child("End")), FFormat, end))
        return false;
    int32_t slice = 0;
    int32_t configs = 0;
    int32_t datasNum = 0;
    if (!ReadInt(NodeText(info.child("TimeSlice")), slice) || slice < 0 || slice > 0xFFFF)
        return false;
    // pugixml returns null nodes along a broken path, so a missing Options or OscilloscopeOn gives
    // an empty text and is refused by the next test.
    const QString option = NodeText(info.child("Options").child("OscilloscopeOn"));
    if (option != QLatin1String("0") && option != QLatin1String("1"))
        return false;
    if (!info.child("Comments"))
        return false;
    if (!ReadInt(NodeText(info.child("ConfigurationBlocksNumber")), configs)
        || !ReadInt(NodeText(info.child("DataBlocksNumber")), datasNum) || configs < 0 || datasNum < 0)
        return false;
    pugi::xml_node crc = header.child("CRC_Checksum");
    if (!crc)
        return false;

    // Stored only once the whole header has passed, so a failure above leaves the recording
    // information at its initial values. Version, creation date and device data are set on the way
    // and may remain.
    TRecordingFileInfo &r = FRecordingFileAdatok;
    r.SetStartDateTime(start);
    r.SetEndDateTime(end);
    r.SetTimeSlice(uint16_t(slice));
    r.SetOptions(option.toInt());
    r.SetComments(NodeText(info.child("Comments")));
    r.SetConfigBlocksNumber(configs);
    r.SetDataBlocksNumber(datasNum);

    QString crcText = NodeText(crc).trimmed();
    // Remembered now because the node's text is emptied at the end of this method.
    FChecksumEmpty = crcText.isEmpty();
    if (crcText.startsWith(QLatin1Char('$')))
        crcText.remove(0, 1);
    // A leading '$' is accepted, so $1A2B and 1A2B are the same number. An unreadable text counts
    // as 0 and is still compared; only an empty one means not closed.
    if (!TCRC_Generator::TryHexToLongword(crcText, FLoadedDataCRCChecksum))
        FLoadedDataCRCChecksum = 0;
    // This changes the document: the checksum is computed with its own field empty. The header
    // therefore has to be loaded before CheckRecordFileChecksum, and loading the same document a
    // second time would find the checksum missing.
    crc.text().set("");
    return true;
}

TRecordChecksum TRecordFileReader::CheckRecordFileChecksum(const pugi::xml_document &aDoc) const
{
    // Tested first, so an exempt version with an empty checksum raises no question to the user.
    if (IsVersionExemptFromChecksum(FLoadedFileInfo.VersionNumber()))
        return TRecordChecksum::Exempt;
    if (FChecksumEmpty)
        return TRecordChecksum::NotClosed;
    const TCRC_Generator generator;
    return generator.GetXmlCRC32(&aDoc) == FLoadedDataCRCChecksum ? TRecordChecksum::Good : TRecordChecksum::Wrong;
}

bool TRecordFileReader::ReadDateTimeAttributes(const pugi::xml_node &aNode, TDateTime &aValue) const
{
    int32_t id = 0;
    TDateTime date = 0;
    TDateTime time = 0;
    // The ID has to be an integer, but its value is not used: items are numbered by their order in
    // the file.
    if (!ReadInt(AttrText(aNode, "ID"), id) || !ReadDate(AttrText(aNode, "Date"), FFormat, date)
        || !ReadTime(AttrText(aNode, "Time"), FFormat, time))
        return false;
    aValue = date + time;
    return true;
}

bool TRecordFileReader::ReadDataBlocks(const pugi::xml_node &aBlocks, TRecordingRecordItems &aItems,
                                       QString &aSpecific, const TRecordLoadProgress &aProgress, int32_t aMaximum,
                                       int32_t &aPosition) const
{
    const bool oscilloscope = FRecordingFileAdatok.Options() == 1;
    int32_t number = 0;
    for (pugi::xml_node block = aBlocks.first_child(); block; block = block.next_sibling()) {
        if (block.type() != pugi::node_element)
            continue;
        TDateTime t = 0;
        if (!ReadDateTimeAttributes(block, t))
            return false;
        // The item joins the list before its contents are read. When one of them fails, a
        // half-filled item stays behind until LoadRecordFile empties the list. Numbers start at 0.
        TRecordingRecordItem *item = aItems.AddNewItem(number++, false, t);
        TRecordingOneDataItem *data = item->Data();
        if (!data->MeasValues()->LoadMeasValuesFromXmlNode(block.child("MeasureValues"))) {
            aSpecific = QStringLiteral("Not found meas values!");
            return false;
        }
        // The header gives the option of the file's last recording only: a sample of an
        // earlier one, recorded without the echo curve, shows none.
        const pugi::xml_node curve = block.child("OscilloData");
        if (oscilloscope && curve && !data->OscilloData()->LoadOscDataFromXmlNode(curve)) {
            aSpecific = QStringLiteral("Not found oscilloscope data!");
            return false;
        }
        // Status bytes are shown as they are; a block without them shows none.
        data->MarkersValues()->LoadAStatusAndErrorValuesFromXmlNode(block.child("AdditionalStatusData"));
        if (aProgress)
            aProgress(++aPosition, aMaximum, QStringLiteral("Load and process recording file data..."));
    }
    return true;
}

bool TRecordFileReader::ReadConfigBlocks(const pugi::xml_node &aBlocks, TRecordingRecordItems &aItems,
                                         QString &aSpecific, const TRecordLoadProgress &aProgress, int32_t aMaximum,
                                         int32_t &aPosition) const
{
    for (pugi::xml_node block = aBlocks.first_child(); block; block = block.next_sibling()) {
        if (block.type() != pugi::node_element)
            continue;
        TDateTime t = 0;
        if (!ReadDateTimeAttributes(block, t))
            return false;
        // A configuration block belongs to the data item found for its time, so the data blocks
        // have to be loaded first. Without a match the load fails, and with aSpecific still empty
        // the general message is shown.
        TRecordingRecordItem *item = aItems.FindRecordItem(t);
        if (!item)
            return false;
        TRecordingOneConfigDataItem *config = item->AddConfigData();
        if (!config->ParameterItems()->LoadParameterValuesFromXmlNode(block.child("Parameters"), true)) {
            aSpecific = QStringLiteral("Not found parameters/settings data!");
            return false;
        }
        // The result is not tested, so a block whose table is missing or does not load is still
        // accepted.
        config->VMTItems()->LoadValuesFromXmlNode(block.child("VolumeMassTable"));
        if (aProgress)
            aProgress(++aPosition, aMaximum, QStringLiteral("Load and process recording file data..."));
    }
    return true;
}

TRecordFileReader::TLoadResult TRecordFileReader::LoadRecordFile(pugi::xml_document &aDoc,
                                                                  TRecordingRecordItems &aItems,
                                                                  const std::function<bool()> &aAskUnclosed,
                                                                  const TRecordLoadProgress &aProgress)
{
    TLoadResult result;
    // Emptied before anything can fail, so the list is also empty when the user declines.
    aItems.DelAllItem();
    // The one way out for errors: drops the items read so far, builds the message, logs it and
    // returns the result.
    const auto fail = [&](const QString &aSpecific) {
        aItems.DelAllItem();
        result.Ok = false;
        result.Error = aSpecific.isEmpty() ? RecordLoadError : RecordLoadError + QStringLiteral("\r\n") + aSpecific;
        qCWarning(lcRecordFileReader).noquote() << result.Error;
        return result;
    };
    if (aProgress)
        aProgress(0, 0, QStringLiteral("Load header..."));
    if (!LoadRecordFileHeader(aDoc))
        return fail(QStringLiteral("Header load error!"));
    if (aProgress)
        aProgress(0, 0, QStringLiteral("Load header...\r\nChecking file CRC checksum"));
    switch (CheckRecordFileChecksum(aDoc)) {
    case TRecordChecksum::Good:
    case TRecordChecksum::Exempt:
        break;
    case TRecordChecksum::NotClosed:
        // Without a question callback an unclosed file is declined. Declining is no error: there
        // is no message and no log entry, and the header values are cleared.
        if (!aAskUnclosed || !aAskUnclosed()) {
            ClearHeader();
            result.Declined = true;
            return result;
        }
        // The load goes on and can end with Ok set, so callers should look at this flag too.
        result.Unverified = true;
        break;
    case TRecordChecksum::Wrong:
        return fail(QStringLiteral("Files CRC checksum error!"));
    }
    const pugi::xml_node root = aDoc.document_element();
    const pugi::xml_node dataBlocks = root.child("DataBlocks");
    // A recording whose samples never wrote a configuration has none: its data still shows.
    const pugi::xml_node configBlocks = root.child("ConfigurationBlocks");
    if (!dataBlocks)
        return fail(QString());
    // The header counts the blocks of the file's last recording, so a file that holds
    // more (an appended recording) is sound; one that holds fewer lost blocks, or its
    // header was damaged.
    const int32_t dataHeld = ElementCount(dataBlocks);
    const int32_t configHeld = ElementCount(configBlocks);
    // Only a shortage fails: 100 in the header against 80 held is refused, 100 against 150 is
    // loaded.
    if (FRecordingFileAdatok.DataBlocksNumber() > dataHeld || FRecordingFileAdatok.ConfigBlocksNumber() > configHeld)
        return fail(QStringLiteral("The header counts more blocks than the file holds!\r\n"
                                   "Data blocks: %1 in the header, %2 in the file.\r\n"
                                   "Configuration blocks: %3 in the header, %4 in the file.")
                        .arg(FRecordingFileAdatok.DataBlocksNumber())
                        .arg(dataHeld)
                        .arg(FRecordingFileAdatok.ConfigBlocksNumber())
                        .arg(configHeld));
    // Taken from the header, so position can run past it: with 10 data blocks and 1 configuration
    // block announced, a file that holds 30 data blocks reports 30 of 11.
    const int32_t maximum = FRecordingFileAdatok.ConfigBlocksNumber() + FRecordingFileAdatok.DataBlocksNumber();
    if (aProgress)
        aProgress(0, maximum, QStringLiteral("Header load ok!\r\nLoad and process recording file data..."));
    // Stays empty when a block's ID, date or time does not read; fail then gives the general
    // message alone.
    QString specific;
    int32_t position = 0;
    if (!ReadDataBlocks(dataBlocks, aItems, specific, aProgress, maximum, position))
        return fail(specific);
    if (configBlocks && !ReadConfigBlocks(configBlocks, aItems, specific, aProgress, maximum, position))
        return fail(specific);
    result.Ok = true;
    return result;
}

bool TRecordFileReader::LoadMarkersFile(const pugi::xml_document &aDoc, const TAddMarkers &aAdd, QString &aError,
                                        const TRecordLoadProgress &aProgress)
{
    ClearHeader();
    aError.clear();
    if (aProgress)
        aProgress(0, 0, QStringLiteral("Load header..."));
    const pugi::xml_node root = aDoc.document_element();
    const pugi::xml_node header = root.child("Header");
    TFileHeaderInfo info;
    // The markers file carries no module version.
    const bool headerOk = header && header.child("Version") && header.child("Creation")
        && ReadFileHeader(header, true, QString(), TFormatSettings::Invariant(), info, false) && info.HasCreation
        && FLoadedDataLocalSettings.LoadSettingsFromXMLNode(header);
    // ReadDeviceDatas below parses the device's date with this format, so it has to be replaced
    // first.
    if (headerOk)
        FFormat = FormatOf(FLoadedDataLocalSettings);
    const pugi::xml_node datas = header.child("DeviceDatas");
    if (!headerOk || !datas || !ReadDeviceDatas(datas, false) || !header.child("Record_Number")
        || !header.child("CRC_Checksum")) {
        // ReadDeviceDatas may already have stored the device before a later node turned out to be
        // missing.
        ClearHeader();
        aError = QStringLiteral("Header load error!");
        return false;
    }
    FLoadedFileInfo.SetVersionNumber(info.Version);
    FLoadedFileInfo.SetCreateDate(info.Creation);
    FLoadedMarkersFileRecordNumber = info.RecordNumber;
    // Stored as the file gives it; a markers file's checksum is not compared.
    FLoadedDataCRCChecksum = info.StoredCrc;
    if (aProgress)
        aProgress(0, qMax(0, info.RecordNumber), QStringLiteral("Header load ok!\r\nLoad and process markers file data..."));

    // A file that announces no markers counts as an error. The header values read above stay
    // available.
    if (info.RecordNumber < 1) {
        aError = MarkersLoadError;
        return false;
    }
    const pugi::xml_node data = root.child("Markers_Data");
    if (!data) {
        aError = MarkersLoadError + QStringLiteral("\r\nNot found markers data root tag!");
        return false;
    }
    // One status object serves the whole loop: aAdd gets the same object for each marker, so the
    // callback has to copy what it wants to keep. It is freed on return.
    const std::unique_ptr<TAdditionalTransmitterStatusAndErrorGL200> holder(
        NewObject<TAdditionalTransmitterStatusAndErrorGL200>());
    TAdditionalTransmitterStatusAndErrorGL200 &status = *holder;
    int32_t count = 0;
    for (pugi::xml_node item = data.first_child(); item; item = item.next_sibling()) {
        // An element that does not load is passed over without being counted, so it shows up as a
        // shortage in the final comparison.
        if (item.type() != pugi::node_element || !status.LoadAStatusAndErrorValuesFromXmlNode(item))
            continue;
        TDateTime date = 0;
        TDateTime time = 0;
        TDateTime t = 0;
        // Both parts have to read. Otherwise the marker gets the current time, and the load does
        // not fail for it.
        if (ReadDate(AttrText(item, "Date"), FFormat, date) && ReadTime(AttrText(item, "Time"), FFormat, time))
            t = date + time;
        else
            t = FClock();
        ++count;
        if (aAdd)
            aAdd(status, t);
        if (aProgress)
            aProgress(count, info.RecordNumber, QStringLiteral("Load and process markers file data..."));
    }
    // Tested after the markers were handed over: with 5 announced and 4 read the result is false,
    // but the caller has already received the 4.
    if (count != info.RecordNumber) {
        aError = MarkersLoadError + QStringLiteral("\r\nError while loading data!\r\nThe load failed!");
        return false;
    }
    return true;
}
