// The echo data file (.dat) of TEchoInfoStorageHolder: an XML document whose
// header carries a CRC-32 over every attribute value and text-only element below
// the root, with item blocks that may be packed as Base64.

#include "EchoInfoStorageHolder.h"

#include "AtomicFile.h"
#include "CRCGeneratorV2.h"
#include "DateTimeUtils.h"
#include "EchoXmlPacking.h"
#include "Format.h"
#include "FormatSettings.h"
#include "SingleValue.h"
#include "V3XmlValues.h"

#include <QBuffer>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QLoggingCategory>
#include <cmath>
#include <cstring>
#include <memory>

// EchoInfoStorageCsv.cpp declares this category too and logs through the definition here.
Q_LOGGING_CATEGORY(lcEchoStoreFiles, "verimo.echo.store")

namespace {

// The limit is 67108864 bytes. It is tested when a file is opened and again while its bytes are
// read; saving does not test it.
constexpr qint64 EISFMaxFileSize = 64ll * 1024 * 1024;
// SaveDocument writes this root name and ReadDocument looks for it, so changing it makes existing
// files unreadable.
const char *const EISFRootName = "EchoInfoStorageHolderSettingsDataBlock";
// The position in this table is the index of the map: entry 0 is written from and read into
// EchoMapsItem(0), and so on to 3. Reordering the names would swap the maps of existing files.
const char *const EISFMapBlockNames[4] = {"LFEchoMapData", "SFEchoMapData", "LWEchoMapData", "SWEchoMapData"};

// Comments are kept so that one inside an item block refuses it.
constexpr unsigned EISFParseOptions = EchoXmlParseOptions | pugi::parse_comments;

// ---- attribute readers with the file's fallbacks

// Present and an integer within Low..High.
bool EISFInt(const pugi::xml_node &Node, const char *Name, int32_t &Value, int64_t Low = INT32_MIN,
             int64_t High = INT32_MAX)
{
    int64_t v = 0;
    if (!V3Xml::ReadIntRange(Node, Name, Low, High, v))
        return false;
    // The default bounds keep v within 32 bits, so the cast loses nothing; a caller that passes
    // wider bounds would break that. Value is left alone when the attribute is refused.
    Value = int32_t(v);
    return true;
}

int32_t EISFIntOr(const pugi::xml_node &Node, const char *Name, int32_t Fallback, int64_t Low = INT32_MIN,
                  int64_t High = INT32_MAX)
{
    // A number outside the bounds gives the fallback and is not clamped: 70000 read with the
    // bounds 0..65535 and the fallback 0 returns 0.
    int32_t v = Fallback;
    return EISFInt(Node, Name, v, Low, High) ? v : Fallback;
}

double EISFRealOr(const pugi::xml_node &Node, const char *Name, double Fallback)
{
    // The fallback is returned by name on failure, so it holds whatever the reader may have left
    // in v.
    double v = Fallback;
    return V3Xml::ReadReal(Node, Name, v) ? v : Fallback;
}

bool EISFBoolOr(const pugi::xml_node &Node, const char *Name, bool Fallback)
{
    bool v = Fallback;
    return V3Xml::ReadBoolAnyCase(Node, Name, v) ? v : Fallback;
}

QString EISFTextOr(const pugi::xml_node &Node, const char *Name, const QString &Fallback = QString())
{
    QString v = Fallback;
    return V3Xml::ReadText(Node, Name, v) ? v : Fallback;
}

// An attribute that is present with a non-empty text.
bool EISFHasText(const pugi::xml_node &Node, const char *Name)
{
    // A missing attribute comes back as an empty handle that tests false, so the text is looked at
    // for an existing attribute only.
    const pugi::xml_attribute a = Node.attribute(Name);
    return a && *a.value() != '\0';
}

// An optional unit code: absent leaves Code, present must be 0..255.
bool EISFOptionalUnitCode(const pugi::xml_node &Node, const char *Name, uint8_t &Code)
{
    if (!V3Xml::HasAttr(Node, Name))
        return true;
    int32_t v = 0;
    // A code such as 256, or a text that is no number, makes EISFReadUnits fail and so refuses the
    // whole block.
    if (!EISFInt(Node, Name, v, 0, 255))
        return false;
    Code = uint8_t(v);
    return true;
}

// The unit attributes of a block header.
struct TEISFUnits
{
    QString DistStr;
    uint8_t DistCode = 0;
    QString AmplStr;
    uint8_t AmplCode = 0;
};

bool EISFReadUnits(const pugi::xml_node &Block, const char *DistName, const char *DistCodeName,
                   const char *AmplName, const char *AmplCodeName, TEISFUnits &Units)
{
    // The unit texts fall back to empty and cannot refuse a block; only the codes can.
    Units.DistStr = EISFTextOr(Block, DistName);
    Units.AmplStr = EISFTextOr(Block, AmplName);
    return EISFOptionalUnitCode(Block, DistCodeName, Units.DistCode)
           && EISFOptionalUnitCode(Block, AmplCodeName, Units.AmplCode);
}

// An "Item" element with an integer key attribute.
bool EISFIsItem(const pugi::xml_node &Node, const char *Key, int32_t &KeyValue)
{
    // The node type is tested first because the parser keeps comments: a comment among the items
    // fails here and ends the reading of the block. Key is "PID" for the info parameters and "ID"
    // for the other blocks.
    return Node.type() == pugi::node_element && std::strcmp(Node.name(), "Item") == 0
           && EISFInt(Node, Key, KeyValue);
}

// ---- writers

void EISFWriteUnits(pugi::xml_node Block, const QString &DistStr, uint8_t DistCode, const QString &AmplStr,
                    uint8_t AmplCode)
{
    // These names have to agree with EISFMapUnitNames, through which ReadUnitBlock finds them
    // again. The echo list uses shorter names and writes its own.
    V3Xml::SetText(Block, "DistanceValueUnit", DistStr);
    V3Xml::SetInt(Block, "DistanceValueUnitCode", DistCode);
    V3Xml::SetText(Block, "AmplitudeValueUnit", AmplStr);
    V3Xml::SetInt(Block, "AmplitudeValueUnitCode", AmplCode);
}

// The unit and sample attributes that echo map and threshold map blocks share.
void EISFWriteMapAttributes(pugi::xml_node Block, TEchoMapItems *Map)
{
    EISFWriteUnits(Block, Map->DistUnitStr(), Map->DistUnitCode(), Map->AmplUnitStr(), Map->AmplUnitCode());
    V3Xml::SetBool(Block, "AutoUnitByUnitCodeOn", Map->AutoUnitDimByUnitCode());
    // The spelling "SampeTInUsec" is part of the file format, and EISFReadMapAttributes asks for
    // the same one. Correcting it on one side would turn the sample time of a loaded map into 0.
    V3Xml::SetReal(Block, "SampeTInUsec", Map->SampleTimeInUSec());
    V3Xml::SetReal(Block, "SampleDist", Map->OneSampleDistanceValue());
    V3Xml::SetInt(Block, "SampleDistUCode", Map->OneSampleDistanceValueUnitCode());
    V3Xml::SetBool(Block, "SampleDistValid", Map->OneSampleDistValid());
    V3Xml::SetInt(Block, "IndexOfSampleAtZeroDistance", Map->IndexOfSampleAtZeroDistance());
}

// The sample attributes of a map block into the map (within its update).
void EISFReadMapAttributes(const pugi::xml_node &Block, TEchoMapItems *Map)
{
    // A missing sample time becomes 0, a missing sample distance 1 and a missing or unfit unit
    // code 0, whatever the map held before.
    Map->SetSampleTimeInUSec(EISFRealOr(Block, "SampeTInUsec", 0.0));
    Map->SetOneSampleDistanceValue(EISFRealOr(Block, "SampleDist", 1.0));
    Map->SetOneSampleDistanceValueUnitCode(uint8_t(EISFIntOr(Block, "SampleDistUCode", 0, 0, 255)));
    // The validity and the zero index have no fallback: when they are absent or unreadable, no
    // setter is called for them.
    bool valid = false;
    if (V3Xml::ReadBoolAnyCase(Block, "SampleDistValid", valid))
        Map->SetOneSampleDistValid(valid);
    int32_t zero = 0;
    if (EISFInt(Block, "IndexOfSampleAtZeroDistance", zero))
        Map->SetIndexOfSampleAtZeroDistance(zero);
}

void EISFWriteSample(pugi::xml_node Item, int32_t Id, TEchoMapItem *Sample)
{
    V3Xml::SetInt(Item, "ID", Id);
    V3Xml::SetBool(Item, "Negative", Sample->Negativ());
    V3Xml::SetInt(Item, "ADValue", Sample->ADValue());
    V3Xml::SetReal(Item, "DistanceValue", Sample->DistValue());
    V3Xml::SetBool(Item, "DistanceValueValid", Sample->DistValueValid());
    V3Xml::SetReal(Item, "AmplitudeValue", Sample->AmplValue());
}

// A distance or an amplitude as the devices give them: beyond single precision (their
// own) a value is damage, not a far echo. NaN and the infinities the writer gives for
// values not computed pass. Empty when Value fits, else why the item is refused.
QString EISFOutOfRange(const char *What, double Value, const pugi::xml_node &Item)
{
    // A value of 1e39 exceeds the largest single (about 3.4e38) and is refused, while an infinity
    // passes through the first test.
    float single = 0;
    if (!std::isfinite(Value) || TryToSingle(Value, single))
        return QString();
    // The item is named by its raw ID text, so the message can be built whether or not that text
    // is a number. Fifteen digits show the value closely enough to find it in the file.
    return QStringLiteral("item %1: its %2 is out of range (%3)")
        .arg(QString::fromUtf8(Item.attribute("ID").value()), QLatin1String(What), QString::number(Value, 'g', 15));
}

// The sample attributes shared by samples and threshold points, into a fresh
// item whose units already are the map's; empty, or why the item is refused.
QString EISFReadSample(const pugi::xml_node &Item, TEchoMapItem *Sample)
{
    // An ADValue outside 0..65535 does not refuse the item as an unfit distance or amplitude does;
    // it reads as 0. The bounds also make the cast lossless.
    Sample->SetADValue(uint16_t(EISFIntOr(Item, "ADValue", 0, 0, 0xFFFF)));
    double v = 0;
    if (V3Xml::ReadReal(Item, "DistanceValue", v)) {
        // The test comes before the setter, so a value that is out of range does not reach the
        // sample.
        if (QString why = EISFOutOfRange("distance", v, Item); !why.isEmpty())
            return why;
        Sample->SetDistValue(v);
    }
    // The flag is set after the distance, so the state in the file has the last word; without the
    // attribute it is false.
    Sample->SetDistValueValid(EISFBoolOr(Item, "DistanceValueValid", false));
    // An empty amplitude text counts as not given, and the fresh item keeps the amplitude it
    // started with.
    if (EISFHasText(Item, "AmplitudeValue") && V3Xml::ReadReal(Item, "AmplitudeValue", v)) {
        if (QString why = EISFOutOfRange("amplitude", v, Item); !why.isEmpty())
            return why;
        Sample->SetAmplValue(v);
    }
    Sample->SetNegativ(EISFBoolOr(Item, "Negative", false));
    return QString();
}

// Whether a block read as many items as its RecordNumber says; Why says so when not.
bool EISFCountAgrees(int32_t Count, int32_t Records, QString &Why)
{
    // This catches a block that lost or gained items but is still well-formed XML, also when the
    // caller has switched the checksum test off.
    if (Count == Records)
        return true;
    Why = QStringLiteral("it holds %1 items, its RecordNumber says %2").arg(Count).arg(Records);
    return false;
}

// Position 0, size 0.
bool EISFEmptyStream(QIODevice *Stream)
{
    // The array behind the buffer is emptied directly. Without that, the tail of a longer earlier
    // content would remain behind a shorter document.
    if (auto *buffer = qobject_cast<QBuffer *>(Stream)) {
        buffer->buffer().clear();
        return buffer->seek(0);
    }
    // The position goes back to the start before the file is cut to length 0, so the next write
    // begins at the first byte.
    if (auto *file = qobject_cast<QFileDevice *>(Stream))
        return file->seek(0) && file->resize(0);
    // A sequential device has no position to reset and passes as it is. Another kind of device is
    // only rewound.
    return Stream->isSequential() || Stream->seek(0);
}

// The whole stream from its start, refused above the size limit (read in pieces,
// so a limit check never allocates the limit).
bool EISFReadLimited(QIODevice *Stream, QByteArray &Bytes)
{
    // The rewind makes the load independent of where the caller left the stream, and a known size
    // above the limit is refused before any byte is read.
    if (!Stream->isSequential() && (!Stream->seek(0) || Stream->size() > EISFMaxFileSize))
        return false;
    char chunk[65536];
    for (;;) {
        const qint64 n = Stream->read(chunk, sizeof(chunk));
        if (n < 0)
            return false;
        // A read of 0 bytes is taken as the end of the data.
        if (n == 0)
            return true;
        Bytes.append(chunk, qsizetype(n));
        // The size is tested again after each piece because a sequential device does not tell it
        // beforehand. The array can pass the limit by one piece at most, that is 65536 bytes.
        if (Bytes.size() > EISFMaxFileSize)
            return false;
    }
}

// Runs a closing step whose handlers might raise: nothing leaves a save or load.
template <class F>
void EISFNoThrow(const char *What, F &&Step)
{
    // The callers hand their results out through captured variables, so whatever the step had set
    // before it raised stays set.
    try {
        Step();
    } catch (const std::exception &e) {
        qCWarning(lcEchoStoreFiles).noquote() << What << "raised:" << e.what();
    } catch (...) {
        qCWarning(lcEchoStoreFiles).noquote() << What << "raised";
    }
}

} // namespace

// ================================================================ saving

int32_t TEchoInfoStorageHolder::CountAllSaveItems() const
{
    // This is the progress total for a save and covers the same kinds of collections as
    // WriteItemBlocks. The threshold descriptor is not in it; WriteDescriptor announces its own
    // count.
    return FEchoMaps->CountAllItemsItemCount() + FEchoList->Count() + EchoInfoParameters()->Count()
           + FThresholdMap->Count() + FInterfaceThresholdMap->Count();
}

// Wraps SaveDocument in the progress notices and returns the number of items saved, or 0 on any
// failure. An exception does not reach the caller.
int32_t TEchoInfoStorageHolder::SaveToStream(QIODevice *aStream, bool aDataEncode)
{
    if (!aStream)
        return 0;
    int32_t result = 0;
    EISFNoThrow("echo data save", [&] {
        BeginSaveProgress(CountAllSaveItems());
        try {
            result = SaveDocument(aStream, aDataEncode);
        } catch (...) {
            result = 0;
            FSave.UpdateCount = 1; // blocks the exception left open
            EndSaveProgress(0);
            // The progress is closed by now; raising again hands the exception to EISFNoThrow,
            // which logs it.
            throw;
        }
        // The result is set before the closing notice, so a handler that raises here does not turn
        // a finished save into a failed one.
        EndSaveProgress(result);
    });
    return result;
}

// Builds the whole document in memory and touches the stream at the very end. The order matters:
// the header elements are created first to fix their places, the blocks follow, and the checksum
// is computed when nothing else will change.
int32_t TEchoInfoStorageHolder::SaveDocument(QIODevice *aStream, bool aDataEncode)
{
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version").set_value("1.0");
    decl.append_attribute("encoding").set_value("utf-8");
    pugi::xml_node root = doc.append_child(EISFRootName);
    pugi::xml_node header = root.append_child("Header");
    header.append_child("VersionInfo").text().set(ModuleVersionStr().toUtf8().constData());
    pugi::xml_node creation = header.append_child("Creation");
    // The formats do not follow the user's locale, except for the time separator, which is taken
    // from the current settings.
    TFormatSettings clock = TFormatSettings::Invariant();
    clock.TimeSeparator = TFormatSettings::Current().TimeSeparator;
    // One reading of the clock serves both texts, so a save around midnight cannot pair the old
    // date with the new time.
    const TDateTime now = Now();
    V3Xml::SetText(creation, "Date", FormatDateTime(QStringLiteral("yyyy.mm.dd"), now, clock));
    V3Xml::SetText(creation, "Time", FormatDateTime(QStringLiteral("h:nn:ss"), now, clock));
    // The element is created here for its place in the header and filled at the end, since its
    // value depends on all that follows.
    pugi::xml_node crcNode = header.append_child("CRC");
    pugi::xml_node extended = header.append_child("ExtendedHeaderData");
    // The extended element stays only when a handler says so. With no handler, or one that returns
    // false, it is removed, and a later load then skips its own header handler.
    bool keepExtended = false;
    if (FOnAddExtendedDataToXMLHeader) {
        // Calling a copy lets the handler assign another event while it runs.
        TEchoInfoSHAddAdditionalDataInfoToXMLNodeEvent handler = FOnAddExtendedDataToXMLHeader;
        keepExtended = handler(this, extended);
    }
    if (!keepExtended)
        header.remove_child(extended);

    const int32_t result = WriteItemBlocks(root, aDataEncode);
    if (result <= 0)
        return 0; // a failed block, or nothing to write: the stream stays untouched
    WriteMeasuredDistance(root);
    WriteSiblings(root.append_child("EchoMapsSiblingsSettings"));
    WriteDescriptor(root, aDataEncode);
    // What this adds belongs to the document that the checksum covers, so it has to be in place
    // before the checksum is computed.
    AddOtherDataToXmlNode(root.append_child("OtherData"));
    // The count covers the item blocks, not the descriptor. On loading it becomes the progress
    // total.
    header.append_child("AllRecordCount").text().set(result);
    // The checksum is computed while the CRC text is empty, then put in. ReadDocument empties the
    // text in the same way before it compares; a change on one side alone would make each checked
    // load fail.
    crcNode.text().set("");
    crcNode.text().set(TCRC_GeneratorV2().GetXmlCRC32InHex(&doc, QString()).toLatin1().constData());

    // The old content is given up only now, when the document is complete and its checksum is set.
    if (!EISFEmptyStream(aStream))
        return 0;
    TEchoXmlDeviceWriter writer(aStream);
    doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    // The save call of pugixml returns nothing, so a failed write shows only in the writer's own
    // flag.
    return writer.Failed ? 0 : result;
}

// The eight item blocks in file order; their summed item count, -1 when one failed.
int32_t TEchoInfoStorageHolder::WriteItemBlocks(pugi::xml_node aRoot, bool aDataEncode)
{
    int32_t result = 0;
    // Adds the count of a good block to the sum or sets the sum to -1. Once negative it stays so,
    // as a good block is added only while the sum is not below 0.
    auto block = [&](bool ok, int32_t written) {
        if (ok && result >= 0)
            result += written;
        else
            result = -1;
        return result >= 0;
    };
    if (!block(WriteEchoListBlock(FEchoList, aRoot.append_child("EchoListData"), aDataEncode),
               FEchoList->Count()))
        return -1;
    for (int32_t i = 0; i < 4; ++i) {
        TEchoMapsItem *entry = EchoMapsItem(i);
        pugi::xml_node node = aRoot.append_child(EISFMapBlockNames[i]);
        // A map that does not exist fails the whole save, because the reader refuses a file that
        // lacks one of the four map blocks.
        if (!entry || !block(WriteEchoMapsEntryBlock(entry, node, aDataEncode), entry->EchoMap()->Count()))
            return -1;
    }
    // Both threshold maps use the same element name and differ by order alone: the reader takes
    // the first as the threshold map and the second as the interface threshold map.
    for (TThresholdMapItems *map : {FThresholdMap, FInterfaceThresholdMap})
        if (!block(WriteThresholdMapBlock(map, aRoot.append_child("ThresholdMapData"), aDataEncode), map->Count()))
            return -1;
    TEchoMapInfoParamItems *infos = EchoInfoParameters();
    if (!block(WriteInfoBlock(infos, aRoot.append_child("EchoInfoParamData"), aDataEncode), infos->Count()))
        return -1;
    return result;
}

// The common frame of the item blocks: attributes from Header, then an ItemsData element with one
// Item per entry, filled by WriteItem and packed on request. Header runs first, so what it appends
// stands before ItemsData. Returns false for an empty node or a null collection, before Header is
// called, and when the packing fails.
template <class TColl, class FHeader, class FItem>
bool TEchoInfoStorageHolder::WriteBlock(TColl *aColl, pugi::xml_node aBlock, bool aEncode, FHeader &&Header,
                                        FItem &&WriteItem)
{
    if (!aBlock || !aColl)
        return false;
    const int32_t count = aColl->Count();
    BeginSaveProgress(count);
    Header(aBlock);
    pugi::xml_node items = aBlock.append_child("ItemsData");
    // The mark sits on ItemsData itself, where EISFItemsData looks for it. A plain block carries
    // no mark and is read as unpacked.
    if (aEncode)
        V3Xml::SetBool(items, "Encoded", true);
    for (int32_t i = 0; i < count; ++i) {
        WriteItem(items.append_child("Item"), aColl->GetItem(i));
        SaveProgressStep(1);
    }
    // The packing works on the finished items, so it comes after the loop. When it fails, the
    // progress block is still closed, with a count of 0.
    const bool ok = !aEncode || EncodeXmlNodeItems(items);
    EndSaveProgress(ok ? count : 0);
    return ok;
}

bool TEchoInfoStorageHolder::WriteEchoListBlock(TEchoListItems *aList, pugi::xml_node aBlock, bool aEncode)
{
    // The unit names differ from those of the maps; EISFListUnitNames holds the same set for the
    // reader.
    auto header = [&](pugi::xml_node block) {
        V3Xml::SetInt(block, "RecordNumber", aList->Count());
        V3Xml::SetText(block, "DistanceUnit", aList->DistUnitStr());
        V3Xml::SetInt(block, "DistanceUnitCode", aList->DistUnitCode());
        V3Xml::SetText(block, "AmplitudeUnit", aList->AmplUnitStr());
        V3Xml::SetInt(block, "AmplitudeUnitCode", aList->AmplUnitCode());
        // The selected peak is written once for the whole list. ReadEchoListBlock refuses a list
        // without it and hands the value to the rows.
        V3Xml::SetInt(block, "SelectedPeak", aList->SelectedPeakIndex());
        V3Xml::SetBool(block, "AutoUnitByUnitCodeOn", aList->AutoUnitDimByUnitCode());
    };
    return WriteBlock(aList, aBlock, aEncode, header, [](pugi::xml_node item, TEchoListItem *row) {
        V3Xml::SetInt(item, "ID", row->NoIndex());
        V3Xml::SetReal(item, "DistanceValue", row->DistValue());
        V3Xml::SetReal(item, "AmplitudeValue", row->AmplValue());
        V3Xml::SetReal(item, "ExtraValue", row->ExtraValue());
        V3Xml::SetReal(item, "ExtraValue2", row->ExtraValue2());
        V3Xml::SetInt(item, "AmplADValue", row->AmplADValue());
    });
}

bool TEchoInfoStorageHolder::WriteEchoMapBlock(TEchoMapItems *aMap, pugi::xml_node aBlock, bool aEncode)
{
    auto header = [&](pugi::xml_node block) {
        V3Xml::SetInt(block, "RecordNumber", aMap->Count());
        EISFWriteMapAttributes(block, aMap);
        // The measuring window goes beside ItemsData, not into it, so it stays plain text when the
        // samples are packed.
        const TEchoMapWinInfo *w = aMap->EchoMapWinInfo();
        pugi::xml_node win = block.append_child("EchoMapWinInfoData");
        V3Xml::SetBool(win, "ValueOkValid", w->ValueOkValid());
        V3Xml::SetInt(win, "StartPozIndex", w->StartPozIndex());
        V3Xml::SetInt(win, "WidthItemCount", w->WidthItemCount());
        V3Xml::SetReal(win, "StartPozDist", w->StartPozDist());
        V3Xml::SetReal(win, "WidthInDist", w->WidthInDist());
        V3Xml::SetInt(win, "DistUnitCode", w->DistUnitCode());
        V3Xml::SetReal(win, "Height", w->Height());
        V3Xml::SetInt(win, "HeightUnitCode", w->HeightUnitCode());
    };
    return WriteBlock(aMap, aBlock, aEncode, header, [](pugi::xml_node item, TEchoMapItem *sample) {
        EISFWriteSample(item, sample->ID(), sample);
    });
}

// Writes the identity of the entry onto the same element that then receives the map, so a map
// block in the file is an echo map block with three more attributes.
bool TEchoInfoStorageHolder::WriteEchoMapsEntryBlock(TEchoMapsItem *aEntry, pugi::xml_node aBlock, bool aEncode)
{
    if (!aBlock || !aEntry)
        return false;
    // This ID is what the pairing block refers to, see WriteSiblings. Two entries with the same ID
    // would make the pairing unreadable on loading.
    V3Xml::SetInt(aBlock, "EMapID", aEntry->EItemID());
    V3Xml::SetText(aBlock, "EMapCaptionName", aEntry->CaptionName());
    V3Xml::SetBool(aBlock, "UplDwlChecked", aEntry->EchoMap()->UplDwlChecked());
    return WriteEchoMapBlock(aEntry->EchoMap(), aBlock, aEncode);
}

bool TEchoInfoStorageHolder::WriteThresholdMapBlock(TThresholdMapItems *aMap, pugi::xml_node aBlock, bool aEncode)
{
    auto header = [&](pugi::xml_node block) {
        V3Xml::SetInt(block, "THMapID", aMap->TresholdMapID());
        V3Xml::SetText(block, "THMapCaptionName", aMap->CaptionName());
        V3Xml::SetBool(block, "UplDwlChecked", aMap->UplDwlChecked());
        V3Xml::SetBool(block, "ShowInhibitItems", aMap->ShowInhibitItems());
        V3Xml::SetInt(block, "RecordNumber", aMap->Count());
        EISFWriteMapAttributes(block, aMap);
    };
    return WriteBlock(aMap, aBlock, aEncode, header, [](pugi::xml_node item, TThresholdMapItem *p) {
        // The points do not go through EISFWriteSample, and no Negative attribute is written for
        // them. EISFReadSample then takes it as false.
        V3Xml::SetInt(item, "ID", p->ID());
        V3Xml::SetInt(item, "ADValue", p->ADValue());
        V3Xml::SetReal(item, "DistanceValue", p->DistValue());
        V3Xml::SetBool(item, "DistanceValueValid", p->DistValueValid());
        V3Xml::SetReal(item, "AmplitudeValue", p->AmplValue());
        V3Xml::SetInt(item, "TrSeItemID", p->ThreholdSettingsItemID());
        V3Xml::SetBool(item, "Visible", p->Visible());
        V3Xml::SetInt(item, "GroupID", p->GroupID());
        V3Xml::SetInt(item, "TypeID", p->TypeID());
        V3Xml::SetBool(item, "EditableThisPoint", p->EditableThisPoint());
        V3Xml::SetBool(item, "XAxisCheckOn", p->XAxisCheckOn());
        V3Xml::SetReal(item, "XAxisMovableMinValue", p->XAxisMovableMinValue());
        V3Xml::SetReal(item, "XAxisMovableMaxValue", p->XAxisMovableMaxValue());
        V3Xml::SetBool(item, "YAxisCheckOn", p->YAxisCheckOn());
        V3Xml::SetReal(item, "YAxisMovableMinValue", p->YAxisMovableMinValue());
        V3Xml::SetReal(item, "YAxisMovableMaxValue", p->YAxisMovableMaxValue());
        V3Xml::SetBool(item, "Locked", p->Locked());
    });
}

bool TEchoInfoStorageHolder::WriteInfoBlock(TEchoMapInfoParamItems *aItems, pugi::xml_node aBlock, bool aEncode)
{
    auto header = [&](pugi::xml_node block) { V3Xml::SetInt(block, "RecordNumber", aItems->Count()); };
    return WriteBlock(aItems, aBlock, aEncode, header, [](pugi::xml_node item, TEchoMapInfoParamItem *p) {
        // The key attribute is "PID" here, not "ID", and ReadInfoBlock tests for that name.
        V3Xml::SetInt(item, "PID", p->ItemNumberID());
        V3Xml::SetBool(item, "UsedOn", p->UsedOn());
        V3Xml::SetInt(item, "ParamDigitSType", int(p->ItemDigit()));
        V3Xml::SetText(item, "Caption", p->Caption());
        V3Xml::SetReal(item, "Value", p->Value());
        V3Xml::SetText(item, "ValueInStr", p->ValueInStr());
        V3Xml::SetText(item, "ValueUnit", p->ValueUnit());
        V3Xml::SetInt(item, "ValueUnitCode", p->ValueUnitCode());
        V3Xml::SetBool(item, "ValueValid", p->ValueValid());
        // This state is information for someone who reads the file; ReadInfoBlock does not restore
        // it.
        V3Xml::SetBool(item, "ValueChanged", p->GetValueChanged());
        V3Xml::SetBool(item, "CheckedState", p->Checked());
        V3Xml::SetBool(item, "UplDwlCheckedState", p->UplDwnChecked());
        V3Xml::SetBool(item, "SelectedState", p->Selected());
        V3Xml::SetInt(item, "GroupID", p->GroupID());
        V3Xml::SetInt(item, "SecurityLevel", p->SecurityLevel());
        V3Xml::SetBool(item, "UseSecLevelSepPItem", p->UseSecurityLevelSeparetFromParamItem());
        V3Xml::SetBool(item, "WriteSecLevValueToPItemEnabled", p->WriteSecurityLevelValueToParamItemEnabled());
    });
}

// The four attributes belong together: ReadMeasuredDistance treats the distance as not measured
// when one of them does not read.
void TEchoInfoStorageHolder::WriteMeasuredDistance(pugi::xml_node aRoot) const
{
    pugi::xml_node node = aRoot.append_child("MeasuredDistance");
    V3Xml::SetReal(node, "Value", FMDistValue);
    V3Xml::SetText(node, "Unit", FMDistValueUnitStr);
    V3Xml::SetInt(node, "UnitCode", FMDistValueUnitCode);
    V3Xml::SetBool(node, "ValueValid", FMDistValueValid);
}

// Lists each map that has a sibling as a pair of map IDs. Maps without a sibling are left out,
// which the reader takes as unpaired.
void TEchoInfoStorageHolder::WriteSiblings(pugi::xml_node aBlock) const
{
    // A provisional 0, as the number of paired maps is known only after the loop.
    V3Xml::SetInt(aBlock, "RecordNumber", 0);
    int32_t n = 0;
    for (int32_t i = 0; i < FEchoMaps->Count(); ++i) {
        TEchoMapsItem *entry = FEchoMaps->GetItem(i);
        TEchoMapItems *sibling = entry->EchoMap()->SiblingEchoMapItems();
        if (!sibling)
            continue;
        // The sibling is looked up by its pointer among the other maps, up to the first match. If
        // it is not among them, -1 is written, which the reader takes as no sibling.
        int32_t siblingId = -1;
        for (int32_t k = 0; k < FEchoMaps->Count() && siblingId == -1; ++k)
            if (k != i && FEchoMaps->GetItem(k)->EchoMap() == sibling)
                siblingId = FEchoMaps->GetItem(k)->EItemID();
        pugi::xml_node item = aBlock.append_child("Item");
        // The records are numbered from 1 upwards, whatever the positions of the maps: if only the
        // maps at 0 and 2 are paired, they get 1 and 2.
        V3Xml::SetInt(item, "ID", ++n);
        V3Xml::SetInt(item, "EMapID", entry->EItemID());
        V3Xml::SetInt(item, "SiblingID", siblingId);
    }
    V3Xml::SetInt(aBlock, "RecordNumber", n);
}

// DataCount: the items of the calibration and user sets' main and mask settings.
void TEchoInfoStorageHolder::WriteDescriptor(pugi::xml_node aRoot, bool aDataEncode)
{
    // Two elements of the same name are nested. ReadDescriptor receives the outer one and steps
    // into the inner one, so both levels have to stay.
    pugi::xml_node inner =
        aRoot.append_child("ThresholdCurveDescriptorSettings").append_child("ThresholdCurveDescriptorSettings");
    // Without a descriptor the inner element stays empty. It then has no DataCount, so
    // ReadDescriptor refuses it and the loading holder keeps its settings.
    if (!FDescriptor)
        return;
    int32_t count = 0;
    for (TTHSettingsType *set : {FDescriptor->CalSettingsSet(), FDescriptor->UserSettingsSet()})
        count += set->MainThresholdSettings()->ThresholdSettingsItems()->Count()
                 + set->MaskThresholdSettings()->ThresholdSettingsItems()->Count();
    BeginSaveProgress(count);
    V3Xml::SetInt(inner, "DataCount", count);
    // The mark sits on the inner element here, not on the data node as in the item blocks, and
    // ReadDescriptor looks for it there.
    if (aDataEncode)
        V3Xml::SetBool(inner, "Encoded", true);
    pugi::xml_node data = inner.append_child("ThCDSettingsData");
    bool ok = FDescriptor->GetThresholdCurveDescriptorSettingsInXmlNode(data, TSetTypes(0x0F));
    if (ok && aDataEncode)
        ok = EncodeXmlNodeItems(data);
    EndSaveProgress(ok ? count : 0);
}

// ================================================================ loading

int32_t TEchoInfoStorageHolder::LoadFromStream(QIODevice *aStream, bool aCheckCRCAtLoad, bool aCopyFromOnlyValuesToIn)
{
    if (!aStream)
        return 0;
    int32_t result = 0;
    // Cleared first, so that a text found after the call belongs to this load.
    FLastLoadError.clear();
    // A handler that raises at the start is logged, and the load goes on.
    EISFNoThrow("echo data load start", [&] {
        BeginLoadProgress(0);
        FLastLoadedCRCIsError = false;
        SetRefreshFlag();
    });
    try {
        result = LoadDocument(aStream, aCheckCRCAtLoad, aCopyFromOnlyValuesToIn);
    } catch (const std::exception &e) {
        qCWarning(lcEchoStoreFiles).noquote() << "echo data not loaded:" << e.what();
        result = 0;
        // An exception may come after the version was read, so the version is cleared along with
        // the result.
        FLastLoadedModuleVersion = {};
        FLastLoadError = QStringLiteral("The file could not be read: %1").arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        qCWarning(lcEchoStoreFiles).noquote() << "echo data not loaded";
        result = 0;
        FLastLoadedModuleVersion = {};
        FLastLoadError = QStringLiteral("The file could not be read.");
    }
    // A refusal normally brings its own text. The general one is for a file whose blocks read well
    // but are all empty.
    if (result > 0)
        FLastLoadError.clear();
    else if (FLastLoadError.isEmpty())
        FLastLoadError = QStringLiteral("The file holds no echo data.");
    FLoad.UpdateCount = std::min(FLoad.UpdateCount, 1); // blocks an exception left open
    // The two closing steps are guarded one by one, so the refresh flag is cleared even when a
    // handler raises in the first.
    EISFNoThrow("echo data load end", [&] { EndLoadProgress(result); });
    EISFNoThrow("echo data refresh", [&] { ClearRefreshFlag(); });
    return result;
}

// Turns the stream into a parsed document and leaves the judging of its content to ReadDocument.
// Nothing of the holder's data changes here.
int32_t TEchoInfoStorageHolder::LoadDocument(QIODevice *aStream, bool aCheckCRCAtLoad, bool aCopyFromOnlyValuesToIn)
{
    QByteArray bytes;
    if (!EISFReadLimited(aStream, bytes)) {
        FLastLoadError = QStringLiteral("The file could not be read whole, or it is larger than %1 MB.")
                             .arg(EISFMaxFileSize / (1024 * 1024));
        return 0;
    }
    // The byte order mark is three bytes long and no part of the XML text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.constData(), size_t(bytes.size()), EISFParseOptions, pugi::encoding_utf8);
    if (!parsed) {
        // The position counts from behind a removed byte order mark: byte 100 of such a file is
        // byte 103 on disk.
        FLastLoadError = QStringLiteral("The file is damaged: %1 (byte %2).")
                             .arg(QString::fromUtf8(parsed.description()))
                             .arg(parsed.offset);
        return 0;
    }
    return ReadDocument(doc, aCheckCRCAtLoad, aCopyFromOnlyValuesToIn);
}

// Goes from the cheap tests to the costly ones: header, checksum, the header handler, then the
// blocks into a second holder. This holder takes the data at the end, after the last point where
// the file can be refused. The document is changed on the way, as the CRC text is emptied and
// packed items are unpacked in place.
int32_t TEchoInfoStorageHolder::ReadDocument(pugi::xml_document &aDoc, bool aCheckCRCAtLoad,
                                             bool aCopyFromOnlyValuesToIn)
{
    // Looking for a child of an empty node gives another empty node, so both can be fetched before
    // either is tested.
    const pugi::xml_node root = aDoc.child(EISFRootName);
    const pugi::xml_node header = root.child("Header");
    if (!root || !header) {
        FLastLoadError = QStringLiteral("The file is no echo data file.");
        return 0;
    }
    // A version that does not read is cleared but does not refuse the file.
    if (!StrToModuleVersion(QString::fromUtf8(header.child("VersionInfo").text().get()), FLastLoadedModuleVersion))
        FLastLoadedModuleVersion = {};
    int32_t expected = -1;
    // The value is set back to -1, the mark for an unknown total, whatever the failed conversion
    // left in it. ReadItemBlocks then raises the total block by block.
    if (!TryStrToInt(QString::fromUtf8(header.child("AllRecordCount").text().get()).trimmed(), expected))
        expected = -1;
    uint32_t storedCrc = 0; // a missing or non-hex text is a mismatch
    // The text is taken out and then emptied, because SaveDocument computed the checksum over an
    // empty CRC element.
    if (pugi::xml_node crcNode = header.child("CRC")) {
        storedCrc = TCRC_GeneratorV2::HexToLongword(QString::fromUtf8(crcNode.text().get()).trimmed());
        crcNode.text().set("");
    }
    // A refused file must not leave its version behind as that of the last load.
    auto fail = [this] {
        FLastLoadedModuleVersion = {};
        return 0;
    };
    if (expected > 0)
        SetLoadProgressTotal(expected);
    // This has to run before ReadItemBlocks: the checksum was computed over the packed items, and
    // reading the blocks unpacks them in the same document.
    if (aCheckCRCAtLoad && TCRC_GeneratorV2().GetXmlCRC32(&aDoc) != storedCrc) {
        FLastLoadedCRCIsError = true;
        FLastLoadError = QStringLiteral("The file's checksum does not match its contents: the file was changed or "
                                        "damaged.");
        return fail();
    }
    // The handler can refuse the file, for instance one from another device, before any block is
    // read. A file without the element is not put to it.
    if (pugi::xml_node extended = header.child("ExtendedHeaderData"); extended && FOnEndReadExtendedDataFromXMLHeader) {
        TEchoInfoSHReadAdditionalDataInfoFromXMLNodeEvent handler = FOnEndReadExtendedDataFromXMLHeader;
        if (!handler(this, extended)) {
            FLastLoadError = QStringLiteral("The device identification in the file's header does not read.");
            return fail();
        }
    }
    // The blocks go into a holder that this one takes only with the whole file; made
    // once the header is through, as a refused file needs none.
    std::unique_ptr<TEchoInfoStorageHolder> temp(new TEchoInfoStorageHolder());
    // The reading methods run on this holder and fill the collections of temp, so progress and
    // refusal texts arise here.
    const int32_t count = ReadItemBlocks(root, *temp, expected);
    if (count <= 0)
        return fail(); // a refused block, or a file whose blocks are all empty
    // This cannot refuse the file: a distance that does not read becomes 0 and not valid.
    temp->ReadMeasuredDistance(root);
    // The pairing goes with the maps it names, so that a pairing that does not read
    // refuses the file as a damaged block does.
    if (pugi::xml_node pairing = root.child("EchoMapsSiblingsSettings"); pairing && !temp->ReadSiblings(pairing)) {
        // ReadSiblings was called on temp, so its reason is found there and not in this holder.
        FLastLoadError =
            QStringLiteral("The block EchoMapsSiblingsSettings does not read: %1.").arg(temp->FItemLoadError);
        return fail();
    }
    // The descriptor block goes into a copy that the descriptor takes only with
    // the whole file; a refused block leaves it as it was.
    std::unique_ptr<TThresholdCurveDescriptorSettings> scratch;
    const pugi::xml_node block = root.child("ThresholdCurveDescriptorSettings");
    if (block && FDescriptor) {
        scratch.reset(NewObject<TThresholdCurveDescriptorSettings>());
        // The copy starts with the current settings, so whatever the block does not set stays as
        // it is.
        scratch->Assign(FDescriptor.data());
        if (!ReadDescriptor(block, scratch.get()))
            scratch.reset();
    }
    // Settings the device could not take refuse the file whole, as in a threshold
    // settings file: taken, they would be written with the next send.
    if (scratch) {
        // ReadDescriptor has already unpacked this node in place if it was packed, so the sets in
        // it can be listed directly.
        const pugi::xml_node data =
            block.child("ThresholdCurveDescriptorSettings").child("ThCDSettingsData");
        if (const QString why = FDescriptor->PrepareLoadedToTake(
                *scratch, TBaseThresholdCurveDescriptorSettings::SetsInDataNode(data));
            !why.isEmpty()) {
            FLastLoadError = QStringLiteral("The block ThresholdCurveDescriptorSettings: %1").arg(why);
            return fail();
        }
    }
    // Called after the last test that can refuse the file, so a refused one does not get this far.
    ReadOtherDataFromXmlNode(root.child("OtherData"));
    // LoadOnlyValuesFromFile comes here with true, LoadFromFile with false.
    if (aCopyFromOnlyValuesToIn) {
        temp->CopyValuesTo(this);
    } else {
        Assign(temp.get()); // the maps with their pairing
    }
    // The settings are taken in both modes. The descriptor is tested once more because other code
    // has been called since the first test.
    if (scratch && FDescriptor)
        FDescriptor->Assign(scratch.get());
    return count;
}

// The blocks in file order into aTemp; the summed item count, -1 when one is
// missing or refused.
int32_t TEchoInfoStorageHolder::ReadItemBlocks(pugi::xml_node aRoot, TEchoInfoStorageHolder &aTemp,
                                               int32_t aExpectedTotal)
{
    int32_t count = 0;
    // Reads one block, then counts what its collection holds; a refused block is named.
    auto block = [&](const char *aName, auto &&Read, const TMyCollection *Collection) {
        // Cleared for each block, so that a reason left by an earlier one is not blamed on this
        // one.
        FItemLoadError.clear();
        if (!Read()) {
            FLastLoadError = FItemLoadError.isEmpty()
                                 ? QStringLiteral("The block %1 is missing or damaged.").arg(QLatin1String(aName))
                                 : QStringLiteral("The block %1 does not read: %2.").arg(QLatin1String(aName),
                                                                                         FItemLoadError);
            return false;
        }
        count += Collection->Count();
        // With no total in the header the progress total grows with the blocks: 10 list rows
        // followed by a map of 500 samples set it to 10, then 510.
        if (aExpectedTotal == -1)
            SetLoadProgressTotal(count);
        return true;
    };
    // The list, the four maps and the info parameters have to be present, while the two threshold
    // maps may be missing.
    if (!block("EchoListData", [&] { return ReadEchoListBlock(aTemp.FEchoList, aRoot.child("EchoListData")); },
               aTemp.FEchoList))
        return -1;
    for (int32_t i = 0; i < 4; ++i)
        if (!block(
                EISFMapBlockNames[i],
                [&] { return ReadEchoMapsEntryBlock(aTemp.EchoMapsItem(i), aRoot.child(EISFMapBlockNames[i])); },
                aTemp.EchoMap(i)))
            return -1;
    const pugi::xml_node first = aRoot.child("ThresholdMapData");
    if (first
        && !block("ThresholdMapData", [&] { return ReadThresholdMapBlock(aTemp.FThresholdMap, first); },
                  aTemp.FThresholdMap))
        return -1;
    // The sibling of an empty node is empty too, so a file without the first block has no second
    // one either.
    const pugi::xml_node second = first.next_sibling("ThresholdMapData");
    if (second
        && !block("ThresholdMapData", [&] { return ReadThresholdMapBlock(aTemp.FInterfaceThresholdMap, second); },
                  aTemp.FInterfaceThresholdMap))
        return -1;
    TEchoMapInfoParamItems *infos = aTemp.EchoInfoParameters();
    if (!block("EchoInfoParamData", [&] { return ReadInfoBlock(infos, aRoot.child("EchoInfoParamData")); }, infos))
        return -1;
    return count;
}

// Unpacks the items where needed and passes the child nodes one by one to ReadItem, stopping at
// the first that is refused. aCount then holds the number read before it, which the callers report
// as progress.
template <class F>
bool TEchoInfoStorageHolder::ReadItemsData(pugi::xml_node aItemsData, bool aEncoded, int32_t &aCount, F &&ReadItem)
{
    if (aEncoded && !DecodeXmlNodeItems(aItemsData))
        return false;
    for (pugi::xml_node child = aItemsData.first_child(); child; child = child.next_sibling()) {
        if (!ReadItem(child))
            return false;
        ++aCount;
        LoadProgressStep(1);
    }
    return true;
}

namespace {

// ItemsData with a well-formed Encoded (when present).
bool EISFItemsData(const pugi::xml_node &Block, pugi::xml_node &ItemsData, bool &Encoded)
{
    // A missing Encoded means plain items, but one that is no Boolean refuses the block, as it
    // leaves open how the items are to be read.
    ItemsData = Block.child("ItemsData");
    Encoded = false;
    return ItemsData && (!V3Xml::HasAttr(ItemsData, "Encoded") || V3Xml::ReadBoolAnyCase(ItemsData, "Encoded", Encoded));
}

} // namespace

// The common reader of the list, the maps and the threshold maps. What can be tested on the block
// itself is tested before the collection is touched. After that the old items are deleted, so a
// refused item leaves the collection with those read before it; ReadDocument therefore reads into
// a temporary holder.
template <class TColl, class FPrepare, class FItem, class FFinish>
bool TEchoInfoStorageHolder::ReadUnitBlock(TColl *aColl, pugi::xml_node aBlock, const char *const *aUnitNames,
                                           FPrepare &&Prepare, FItem &&ReadItem, FFinish &&Finish)
{
    int32_t records = 0;
    TEISFUnits units;
    pugi::xml_node itemsData;
    bool encoded = false;
    if (!aBlock || !aColl || !EISFInt(aBlock, "RecordNumber", records)
        || !EISFReadUnits(aBlock, aUnitNames[0], aUnitNames[1], aUnitNames[2], aUnitNames[3], units)
        || !EISFItemsData(aBlock, itemsData, encoded))
        return false;
    BeginLoadProgress(records);
    // Kept as the fallback for a block that does not carry the attribute, since the flag is
    // switched off during the read.
    const bool autoBefore = aColl->AutoUnitDimByUnitCode();
    int32_t count = 0;
    bool ok = false;
    WithinUpdate(*aColl, [&] {
        aColl->DelAllItems();
        // Switched off before the units are set, so that the unit texts of the file are not
        // replaced by texts derived from the codes.
        aColl->SetAutoUnitDimByUnitCode(false);
        aColl->SetDistAndAmplUnit(units.DistStr, units.DistCode, units.AmplStr, units.AmplCode);
        // Runs after the units are set and before the first item is added, so that the items meet
        // a map with its attributes in place.
        Prepare();
        ok = ReadItemsData(itemsData, encoded, count, [&](const pugi::xml_node &node) {
            int32_t id = 0;
            return EISFIsItem(node, aUnitNames[4], id) && ReadItem(node, id, units);
        });
        // Runs after the items and also when one of them was refused.
        Finish();
    });
    EndLoadProgress(count);
    // The flag comes back after the update has ended, when the texts and codes are complete.
    aColl->SetAutoUnitDimByUnitCode(EISFBoolOr(aBlock, "AutoUnitByUnitCodeOn", autoBefore));
    // The count is compared only when all items were read, so the reason for a refused item is not
    // overwritten by a text about the number.
    return ok && EISFCountAgrees(count, records, FItemLoadError);
}

namespace {

// ReadUnitBlock uses these tables by position: 0 and 1 are the distance text and code, 2 and 3 the
// amplitude text and code, and 4 is the key that an item must have.
const char *const EISFListUnitNames[5] = {"DistanceUnit", "DistanceUnitCode", "AmplitudeUnit", "AmplitudeUnitCode",
                                          "ID"};
const char *const EISFMapUnitNames[5] = {"DistanceValueUnit", "DistanceValueUnitCode", "AmplitudeValueUnit",
                                         "AmplitudeValueUnitCode", "ID"};

// A fresh sample or point with the map's units, its texts not following codes.
void EISFPrepareSample(TEchoMapItem &Sample, const TEISFUnits &Units)
{
    Sample.SetAutoUnitStrByUnitCodeOn(false);
    Sample.SetUnitStr(euk_Dist, Units.DistStr);
    Sample.SetUnitCode(euk_Dist, Units.DistCode);
    Sample.SetUnitStr(euk_Ampl, Units.AmplStr);
    Sample.SetUnitCode(euk_Ampl, Units.AmplCode);
}

// The measuring window; a missing one or one without a Boolean ValueOkValid
// only clears ValueOkValid.
void EISFReadWindow(const pugi::xml_node &Block, TEchoMapWinInfo *Window)
{
    const pugi::xml_node win = Block.child("EchoMapWinInfoData");
    bool valid = false;
    if (!win || !V3Xml::ReadBoolAnyCase(win, "ValueOkValid", valid)) {
        Window->SetValueOkValid(false);
        return;
    }
    // Missing indexes become -1 and missing distances, heights and codes 0. Setting them within
    // one update groups the changes.
    WithinUpdate(*Window, [&] {
        Window->SetValueOkValid(valid);
        Window->SetStartPozIndex(EISFIntOr(win, "StartPozIndex", -1));
        Window->SetWidthItemCount(EISFIntOr(win, "WidthItemCount", -1));
        Window->SetStartPozDist(EISFRealOr(win, "StartPozDist", 0.0));
        Window->SetWidthInDist(EISFRealOr(win, "WidthInDist", 0.0));
        Window->SetDistUnitCode(uint8_t(EISFIntOr(win, "DistUnitCode", 0, 0, 255)));
        Window->SetHeight(EISFRealOr(win, "Height", 0.0));
        Window->SetHeightUnitCode(uint8_t(EISFIntOr(win, "HeightUnitCode", 0, 0, 255)));
    });
}

} // namespace

// Reads the attribute that only the list has, then leaves the frame to ReadUnitBlock.
bool TEchoInfoStorageHolder::ReadEchoListBlock(TEchoListItems *aList, pugi::xml_node aBlock)
{
    int32_t selected = 0;
    // Tested before the list is touched. An empty node has no attributes, so it is refused here
    // too.
    if (!EISFInt(aBlock, "SelectedPeak", selected))
        return false;
    auto readRow = [&](const pugi::xml_node &node, int32_t id, const TEISFUnits &units) {
        TEchoListItem row;
        row.SetDistUnit(units.DistStr, units.DistCode);
        row.SetAmplUnit(units.AmplStr, units.AmplCode);
        row.SetNoIndex(id);
        double v = 0;
        if (V3Xml::ReadReal(node, "DistanceValue", v)) {
            // The reason goes straight into FItemLoadError, where ReadItemBlocks finds it and
            // names the block along with it. A value in range leaves the text empty.
            if (FItemLoadError = EISFOutOfRange("distance", v, node); !FItemLoadError.isEmpty())
                return false;
            row.SetDistValue(v);
        }
        if (EISFHasText(node, "AmplitudeValue") && V3Xml::ReadReal(node, "AmplitudeValue", v)) {
            if (FItemLoadError = EISFOutOfRange("amplitude", v, node); !FItemLoadError.isEmpty())
                return false;
            row.SetAmplValue(v);
        }
        // A row normally takes the peak of the list header: with 3 there, each row without its own
        // attribute gets 3. A non-empty attribute on the row wins, and gives -1 when it is no
        // number.
        row.SetIndexSPeak(EISFHasText(node, "SelectedPeak") ? EISFIntOr(node, "SelectedPeak", -1) : selected);
        // A missing extra value becomes -1, not 0.
        row.SetExtraValue(EISFRealOr(node, "ExtraValue", -1.0));
        row.SetExtraValue2(EISFRealOr(node, "ExtraValue2", -1.0));
        row.SetAmplADValue(uint16_t(EISFIntOr(node, "AmplADValue", 0, 0, 0xFFFF)));
        return aList->AddFromOtherItem(&row);
    };
    return ReadUnitBlock(aList, aBlock, EISFListUnitNames, [] {}, readRow, [] {});
}

bool TEchoInfoStorageHolder::ReadEchoMapBlock(TEchoMapItems *aMap, pugi::xml_node aBlock)
{
    // The parameter for the ID has no name because it is not used: the ID in the file must be an
    // integer, but it is not handed to the sample.
    auto readSample = [&](const pugi::xml_node &node, int32_t, const TEISFUnits &units) {
        TEchoMapItem sample;
        // The units are set before the values, as EISFReadSample expects.
        EISFPrepareSample(sample, units);
        if (FItemLoadError = EISFReadSample(node, &sample); !FItemLoadError.isEmpty())
            return false;
        return aMap->AddFromOtherItem(&sample);
    };
    // The map attributes are read before the samples, and the measuring window after them.
    return ReadUnitBlock(
        aMap, aBlock, EISFMapUnitNames, [&] { EISFReadMapAttributes(aBlock, aMap); }, readSample,
        [&] { EISFReadWindow(aBlock, aMap->EchoMapWinInfo()); });
}

bool TEchoInfoStorageHolder::ReadEchoMapsEntryBlock(TEchoMapsItem *aEntry, pugi::xml_node aBlock)
{
    int32_t id = 0;
    // The entry is left as it was when the block has no readable EMapID. The other attributes have
    // fallbacks.
    if (!aBlock || !aEntry || !EISFInt(aBlock, "EMapID", id))
        return false;
    WithinUpdate(*aEntry, [&] {
        aEntry->SetEItemID(id);
        aEntry->SetCaptionName(EISFTextOr(aBlock, "EMapCaptionName"));
        aEntry->EchoMap()->SetUplDwlChecked(EISFBoolOr(aBlock, "UplDwlChecked", false));
    });
    // The map opens its own update in ReadUnitBlock, so the update of the entry is closed before.
    return ReadEchoMapBlock(aEntry->EchoMap(), aBlock);
}

bool TEchoInfoStorageHolder::ReadThresholdMapBlock(TThresholdMapItems *aMap, pugi::xml_node aBlock)
{
    // Runs within the update that ReadUnitBlock opens, after the old points are gone.
    auto prepare = [&] {
        EISFReadMapAttributes(aBlock, aMap);
        aMap->SetTresholdMapID(EISFIntOr(aBlock, "THMapID", -1));
        aMap->SetCaptionName(EISFTextOr(aBlock, "THMapCaptionName"));
        aMap->SetUplDwlChecked(EISFBoolOr(aBlock, "UplDwlChecked", false));
        aMap->SetShowInhibitItems(EISFBoolOr(aBlock, "ShowInhibitItems", false));
    };
    // EditableThisPoint and the movable ranges are not restored.
    auto readPoint = [&](const pugi::xml_node &node, int32_t, const TEISFUnits &units) {
        TThresholdMapItem point;
        EISFPrepareSample(point, units);
        if (FItemLoadError = EISFReadSample(node, &point); !FItemLoadError.isEmpty())
            return false;
        point.SetThreholdSettingsItemID(EISFIntOr(node, "TrSeItemID", -1));
        // A point without this attribute is visible, while Locked falls back to false and the
        // three IDs to -1.
        point.SetVisible(EISFBoolOr(node, "Visible", true));
        point.SetGroupID(EISFIntOr(node, "GroupID", -1));
        point.SetTypeID(EISFIntOr(node, "TypeID", -1));
        point.SetLocked(EISFBoolOr(node, "Locked", false));
        return aMap->AddFromOtherItem(&point);
    };
    return ReadUnitBlock(aMap, aBlock, EISFMapUnitNames, prepare, readPoint, [] {});
}

// Follows the same steps as ReadUnitBlock but stands alone, because these items have no block
// units and no automatic unit flag to keep.
bool TEchoInfoStorageHolder::ReadInfoBlock(TEchoMapInfoParamItems *aItems, pugi::xml_node aBlock)
{
    int32_t records = 0;
    pugi::xml_node itemsData;
    bool encoded = false;
    // All of this is tested before the old items are deleted.
    if (!aBlock || !aItems || !EISFInt(aBlock, "RecordNumber", records) || !EISFItemsData(aBlock, itemsData, encoded))
        return false;
    BeginLoadProgress(records);
    int32_t count = 0;
    bool ok = false;
    WithinUpdate(*aItems, [&] {
        aItems->DelAllItems();
        ok = ReadItemsData(itemsData, encoded, count, [&](const pugi::xml_node &node) {
            int32_t pid = 0;
            if (!EISFIsItem(node, "PID", pid))
                return false;
            TEchoMapInfoParamItem item;
            item.SetItemNumberID(pid);
            // Two kinds of attributes are mixed here. Those tested with an if leave the fresh item
            // at its own default when they do not read; the others are set to a fixed fallback.
            bool b = false;
            if (V3Xml::ReadBoolAnyCase(node, "UsedOn", b))
                item.SetUsedOn(b);
            // The kind is stored as a number, and one outside 0..pdst_DigitD becomes 0. An
            // enumerator added after pdst_DigitD needs a new upper bound here, or it would load as
            // 0.
            item.SetItemDigit(TParamDigitSType(EISFIntOr(node, "ParamDigitSType", 0, 0, int(pdst_DigitD))));
            QString text;
            if (V3Xml::ReadText(node, "Caption", text))
                item.SetCaption(text);
            double v = 0;
            if (V3Xml::ReadReal(node, "Value", v))
                item.SetValue(v);
            if (V3Xml::ReadText(node, "ValueInStr", text))
                item.SetValueInStr(text);
            item.SetValueUnit(EISFTextOr(node, "ValueUnit"));
            // An empty text counts as no code given and sets nothing, while a text that is no code
            // in 0..255 sets 0.
            if (EISFHasText(node, "ValueUnitCode"))
                item.SetValueUnitCode(uint8_t(EISFIntOr(node, "ValueUnitCode", 0, 0, 255)));
            int32_t n = 0;
            // The upper bound of 65535 makes the cast to 16 bits lossless.
            if (EISFInt(node, "SecurityLevel", n, 0, 0xFFFF))
                item.SetSecurityLevel(uint16_t(n));
            item.SetUseSecurityLevelSeparetFromParamItem(EISFBoolOr(node, "UseSecLevelSepPItem", false));
            item.SetWriteSecurityLevelValueToParamItemEnabled(EISFBoolOr(node, "WriteSecLevValueToPItemEnabled", false));
            item.SetChecked(EISFBoolOr(node, "CheckedState", false));
            item.SetUplDwnChecked(EISFBoolOr(node, "UplDwlCheckedState", false));
            item.SetSelected(EISFBoolOr(node, "SelectedState", false));
            if (EISFInt(node, "GroupID", n))
                item.SetGroupID(n);
            // Set after the value, its text and its unit, so the validity from the file has the
            // last word.
            item.SetValueValid(EISFBoolOr(node, "ValueValid", false));
            return aItems->AddFromOtherItem(&item);
        });
    });
    EndLoadProgress(count);
    return ok && EISFCountAgrees(count, records, FItemLoadError);
}

void TEchoInfoStorageHolder::ReadMeasuredDistance(pugi::xml_node aRoot)
{
    const pugi::xml_node node = aRoot.child("MeasuredDistance");
    double value = 0;
    QString unit;
    int32_t code = 0;
    bool valid = false;
    // The comma expression sets the unit text as soon as it is read, before the code. The unit
    // therefore stays set even if the code or the validity then fails to read.
    const bool ok = node && V3Xml::ReadReal(node, "Value", value) && V3Xml::ReadText(node, "Unit", unit)
                    && (SetMDistValueUnitStr(unit), EISFInt(node, "UnitCode", code, 0, 255))
                    && V3Xml::ReadBoolAnyCase(node, "ValueValid", valid);
    if (!ok) {
        SetMDistValue(0.0);
        SetMDistValueValid(false);
        return;
    }
    SetMDistValue(value);
    SetMDistValueUnitCode(uint8_t(code));
    SetMDistValueValid(valid);
}

// The pairs name the maps by their IDs: a record that does not read, names a map the file
// does not hold, pairs a map with itself, or maps whose IDs repeat, refuse the pairing, as
// does a count other than its RecordNumber. The block is the whole pairing (a save lists
// paired maps only): a map it does not name is unpaired.
bool TEchoInfoStorageHolder::ReadSiblings(pugi::xml_node aBlock)
{
    FItemLoadError.clear();
    int32_t records = 0;
    // A block without RecordNumber is accepted, and the comparison of the counts at the end is
    // then left out.
    const bool counted = V3Xml::HasAttr(aBlock, "RecordNumber");
    if (counted && !EISFInt(aBlock, "RecordNumber", records)) {
        FItemLoadError = QStringLiteral("its RecordNumber is no number");
        return false;
    }
    // The search by ID must lead back to the same map. With the IDs 0, 1, 1, 3 it cannot do so for
    // both maps that carry 1, and the pairing is refused before any pair is changed.
    for (int32_t i = 0; i < FEchoMaps->Count(); ++i)
        if (FEchoMaps->FindItemByID(FEchoMaps->GetItem(i)->EItemID()) != FEchoMaps->GetItem(i)) {
            FItemLoadError = QStringLiteral("two maps have the ID %1").arg(FEchoMaps->GetItem(i)->EItemID());
            return false;
        }
    int32_t n = 0;
    bool ok = true;
    WithinUpdate(*FEchoMaps, [&] {
        // The old pairs are dissolved first, so that maps which the block does not name end up
        // unpaired.
        for (int32_t i = 0; i < FEchoMaps->Count(); ++i)
            FEchoMaps->GetItem(i)->EchoMap()->SetSiblingEchoMapItems(nullptr);
        for (pugi::xml_node item = aBlock.child("Item"); item && ok; item = item.next_sibling("Item")) {
            int32_t id = 0, mapId = 0, siblingId = 0;
            // A record that does not read is passed over but not counted. With a RecordNumber of 2
            // and one such record, n ends at 1 and the comparison below refuses the block.
            if (!EISFInt(item, "ID", id) || !EISFInt(item, "EMapID", mapId) || !EISFInt(item, "SiblingID", siblingId)
                || id == -1)
                continue;
            const TEchoMapsItem *map = FEchoMaps->FindItemByID(mapId);
            // In the file -1 stands for no sibling, so it is not searched for as an ID.
            const TEchoMapsItem *sibling = siblingId == -1 ? nullptr : FEchoMaps->FindItemByID(siblingId);
            if (!map || (siblingId != -1 && (!sibling || sibling == map))) {
                FItemLoadError =
                    QStringLiteral("item %1 pairs the map %2 with the map %3").arg(id).arg(mapId).arg(siblingId);
                ok = false;
                // This leaves the update only; the method goes on after it, and ok carries the
                // refusal there.
                return;
            }
            if (sibling)
                FEchoMaps->SetItemSibling(mapId, siblingId);
            else
                FEchoMaps->ClearItemSibling(mapId);
            ++n;
        }
    });
    // Compared only when no pair was refused, so that the more exact reason is kept.
    if (ok && counted && n != records) {
        FItemLoadError = QStringLiteral("it holds %1 items, its RecordNumber says %2").arg(n).arg(records);
        ok = false;
    }
    return ok;
}

// Fills aTarget from the data node. After a false result aTarget may be partly filled, which is
// why ReadDocument passes a copy and drops it then.
bool TEchoInfoStorageHolder::ReadDescriptor(pugi::xml_node aBlock, TBaseThresholdCurveDescriptorSettings *aTarget)
{
    const pugi::xml_node inner = aBlock.child("ThresholdCurveDescriptorSettings");
    int32_t count = 0;
    bool encoded = false;
    // DataCount is used for the progress alone, but a block without it is refused, and so is one
    // whose Encoded is no Boolean.
    if (!inner || !EISFInt(inner, "DataCount", count)
        || (V3Xml::HasAttr(inner, "Encoded") && !V3Xml::ReadBoolAnyCase(inner, "Encoded", encoded)))
        return false;
    const pugi::xml_node data = inner.child("ThCDSettingsData");
    // The unpacking replaces the content of the node in the document, so it has to happen before
    // the settings are read from it.
    if (!data || (encoded && !DecodeXmlNodeItems(data)))
        return false;
    BeginLoadProgress(count);
    bool ok = false;
    WithinUpdate(*aTarget, [&] { ok = aTarget->LoadThresholdCurveDescriptorSettingsFromXmlNode(data, true); });
    EndLoadProgress(ok ? count : 0);
    return ok;
}

// ================================================================ files

int32_t TEchoInfoStorageHolder::SaveToFile(const QString &aFileNameWithPath, bool aIfFileExitOwerWrite,
                                           bool aDataEncode)
{
    FLastSaveError.clear();
    if (aFileNameWithPath.isEmpty()) {
        FLastSaveError = QStringLiteral("No file name given.");
        return 0;
    }
    if (QFileInfo::exists(aFileNameWithPath) && !aIfFileExitOwerWrite) {
        FLastSaveError = QStringLiteral("The file already exists.");
        return 0;
    }
    // The document is built in memory, and the file is written only when it is complete. A save
    // that fails or has no items leaves an existing file as it was.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    const int32_t count = SaveToStream(&buffer, aDataEncode);
    buffer.close();
    QString why;
    if (count == 0) {
        FLastSaveError = QStringLiteral("There is no echo data to save.");
        return 0;
    }
    if (!WriteFileAtomic(aFileNameWithPath, bytes, &why)) {
        qCWarning(lcEchoStoreFiles).noquote() << "echo data file not written:" << aFileNameWithPath << why;
        // The reason from the file system is passed on for display, while the log also names the
        // path.
        FLastSaveError = why;
        return 0;
    }
    return count;
}

namespace {

// Opens a file for reading; false, with the reason, for no name, a missing or
// unreadable file, or one above the size limit.
bool EISFOpenForLoad(QFile &File, QString &Why)
{
    // Tested before opening, so that the message speaks of the missing name and not of a failed
    // open.
    if (File.fileName().isEmpty()) {
        Why = QStringLiteral("No file name given.");
        return false;
    }
    if (!File.open(QIODevice::ReadOnly)) {
        Why = File.errorString();
        return false;
    }
    // The size is known here, so a file that is too large is refused before the load begins.
    // EISFReadLimited tests again for streams that do not come this way.
    if (File.size() > EISFMaxFileSize) {
        Why = QStringLiteral("The file is larger than %1 MB: it is no echo data file.").arg(EISFMaxFileSize / (1024 * 1024));
        return false;
    }
    return true;
}

} // namespace

int32_t TEchoInfoStorageHolder::LoadFromFile(const QString &aFileNameWithPath, bool aCheckCRCAtLoad)
{
    QFile file(aFileNameWithPath);
    // When the file does not open, the reason is already in FLastLoadError and no progress notice
    // is sent. The file closes when the method returns.
    return EISFOpenForLoad(file, FLastLoadError) ? LoadFromStream(&file, aCheckCRCAtLoad, false) : 0;
}

// Differs from LoadFromFile in the last argument alone: the data go over through CopyValuesTo and
// not through Assign.
int32_t TEchoInfoStorageHolder::LoadOnlyValuesFromFile(const QString &aFileNameWithPath, bool aCheckCRCAtLoad)
{
    QFile file(aFileNameWithPath);
    return EISFOpenForLoad(file, FLastLoadError) ? LoadFromStream(&file, aCheckCRCAtLoad, true) : 0;
}

int32_t TEchoInfoStorageHolder::SaveToFileOnlyUserThresholdDescriptorSettings(const QString &aFileNameWithPath,
                                                                              bool aIfFileExitOwerWrite,
                                                                              bool aDataEncode)
{
    FLastSaveError.clear();
    if (!FDescriptor)
        return 0;
    // Sets the device has not given hold only their zeros: such a file would load as the
    // device's thresholds.
    if (!FDescriptor->Valid()) {
        FLastSaveError = QStringLiteral("The threshold settings have not been read from the device.");
        return 0;
    }
    int32_t result = 0;
    EISFNoThrow("threshold settings save", [&] {
        // Only the user set is written. If the call raises, result keeps its 0 and the error text
        // below is set.
        result = FDescriptor->SaveToFile(aFileNameWithPath, SetTypeBit(tSType_UserSet), aIfFileExitOwerWrite,
                                         aDataEncode);
    });
    if (result <= 0)
        FLastSaveError = QStringLiteral("The file could not be written.");
    return result;
}

// Hands the file to the descriptor, which reads its own format, and then has the threshold maps
// recomputed from the new settings.
int32_t TEchoInfoStorageHolder::LoadOnlyThresholdDescriptorSettingsValuesFromFile(const QString &aFileNameWithPath,
                                                                                  bool aCheckCRCAtLoad)
{
    FLastLoadError.clear();
    if (!FDescriptor) {
        FLastLoadError = QStringLiteral("There are no threshold settings to load into.");
        return 0;
    }
    int32_t result = 0;
    // Set beforehand for the case that the load raises: the line that replaces it is then not
    // reached, and the text stays.
    FLastLoadError = QStringLiteral("The file could not be read.");
    EISFNoThrow("threshold settings load", [&] {
        result = FDescriptor->LoadFromFile(aFileNameWithPath, aCheckCRCAtLoad);
        FLastLoadError = result > 0 ? QString() : FDescriptor->LastLoadError();
    });
    // Reached when the descriptor loaded nothing and gave no reason.
    if (result <= 0 && FLastLoadError.isEmpty())
        FLastLoadError = QStringLiteral("The file holds no threshold settings.");
    // The descriptor has taken the file: a failing recompute is logged, not a failed load.
    if (result > 0)
        EISFNoThrow("threshold recompute", [&] { StartReCalcThresholdMaps(); });
    return result;
}

// ================================================================ public block operations

bool TEchoInfoStorageHolder::GetEchoListValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aDataEncodeOn)
{
    return WriteEchoListBlock(FEchoList, aXmlRootItem, aDataEncodeOn);
}

// Works on the list of this holder directly, without the temporary holder of a file load: the old
// rows go before the new ones are read, and the caller has to deal with a false result.
bool TEchoInfoStorageHolder::LoadEchoListValuesFromXmlNode(pugi::xml_node aXmlRootItem)
{
    return ReadEchoListBlock(FEchoList, aXmlRootItem);
}

// Writes the map at index 0 without an ID or a caption. LoadEchoMapsItemValuesFromXmlNode refuses
// such a block, as it requires EMapID.
bool TEchoInfoStorageHolder::GetLFEchoMapValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aDataEncodeOn)
{
    return WriteEchoMapBlock(EchoMap(0), aXmlRootItem, aDataEncodeOn);
}

// The map at index 1; a null map gives false and leaves the node unchanged.
bool TEchoInfoStorageHolder::GetSFEchoMapValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aDataEncodeOn)
{
    return WriteEchoMapBlock(EchoMap(1), aXmlRootItem, aDataEncodeOn);
}

// The map at index 2, in the layout that LoadLWEchoMapValuesFromXmlNode reads back.
bool TEchoInfoStorageHolder::GetLWEchoMapValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aDataEncodeOn)
{
    return WriteEchoMapBlock(EchoMap(2), aXmlRootItem, aDataEncodeOn);
}

// The map at index 3, the last of the four that a data file holds.
bool TEchoInfoStorageHolder::GetSWEchoMapValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aDataEncodeOn)
{
    return WriteEchoMapBlock(EchoMap(3), aXmlRootItem, aDataEncodeOn);
}

// Also accepts a block written with ID and caption, as it does not look at those attributes; the
// entry keeps its own.
bool TEchoInfoStorageHolder::LoadLFEchoMapValuesFromXmlNode(pugi::xml_node aXmlRootItem)
{
    return ReadEchoMapBlock(EchoMap(0), aXmlRootItem);
}

bool TEchoInfoStorageHolder::LoadSFEchoMapValuesFromXmlNode(pugi::xml_node aXmlRootItem)
{
    return ReadEchoMapBlock(EchoMap(1), aXmlRootItem);
}

bool TEchoInfoStorageHolder::LoadLWEchoMapValuesFromXmlNode(pugi::xml_node aXmlRootItem)
{
    return ReadEchoMapBlock(EchoMap(2), aXmlRootItem);
}

bool TEchoInfoStorageHolder::LoadSWEchoMapValuesFromXmlNode(pugi::xml_node aXmlRootItem)
{
    return ReadEchoMapBlock(EchoMap(3), aXmlRootItem);
}

// The form that a data file uses for its maps, with ID, caption and transfer mark. An index
// without an entry gives false.
bool TEchoInfoStorageHolder::GetEchoMapsItemValuesInXmlNode(int32_t aIndex, pugi::xml_node aXmlRootItem,
                                                            bool aDataEncodeOn)
{
    return WriteEchoMapsEntryBlock(EchoMapsItem(aIndex), aXmlRootItem, aDataEncodeOn);
}

// The counterpart for one entry. Loading an ID that another entry already has leads to a pairing
// that ReadSiblings refuses, so the IDs have to stay distinct.
bool TEchoInfoStorageHolder::LoadEchoMapsItemValuesFromXmlNode(int32_t aIndex, pugi::xml_node aXmlRootItem)
{
    return ReadEchoMapsEntryBlock(EchoMapsItem(aIndex), aXmlRootItem);
}

bool TEchoInfoStorageHolder::GetThreholdMapValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aDataEncodeOn)
{
    return WriteThresholdMapBlock(FThresholdMap, aXmlRootItem, aDataEncodeOn);
}

bool TEchoInfoStorageHolder::LoadThreholdMapValuesFromXmlNode(pugi::xml_node aXmlRootItem)
{
    return ReadThresholdMapBlock(FThresholdMap, aXmlRootItem);
}

// Uses the same layout as the threshold map, and nothing in the block tells which of the two maps
// it came from. The caller has to keep them apart.
bool TEchoInfoStorageHolder::GetInterfaceThreholdMapValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aDataEncodeOn)
{
    return WriteThresholdMapBlock(FInterfaceThresholdMap, aXmlRootItem, aDataEncodeOn);
}

bool TEchoInfoStorageHolder::LoadInterfaceThreholdMapValuesFromXmlNode(pugi::xml_node aXmlRootItem)
{
    return ReadThresholdMapBlock(FInterfaceThresholdMap, aXmlRootItem);
}

bool TEchoInfoStorageHolder::GetEchoMapParamInfosValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aDataEncodeOn)
{
    return WriteInfoBlock(EchoInfoParameters(), aXmlRootItem, aDataEncodeOn);
}

// Replaces the parameters of this holder: the existing items are deleted once the attributes of
// the block have been read.
bool TEchoInfoStorageHolder::LoadEchoMapParamInfosValuesFromXmlNode(pugi::xml_node aXmlRootItem)
{
    return ReadInfoBlock(EchoInfoParameters(), aXmlRootItem);
}
