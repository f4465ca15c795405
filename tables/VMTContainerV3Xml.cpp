// The XML forms of the second-generation linearisation table: the "Item" element,
// the table element inside other documents, and the older single-file layout.
#include "VMTContainerV3.h"

#include "AtomicFile.h"
#include "Exceptions.h"
#include "FileHeaderXml.h"
#include "Format.h"
#include "ParametersDataXml.h"
#include "SingleValue.h"
#include "TableXmlNumbers.h"
#include "V3XmlValues.h"
#include "WithinUpdate.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <cmath>
#include <cstring>

Q_LOGGING_CATEGORY(lcVMTFiles, "verimo.tables.vmt")

namespace {

// The index is a TVMTValueKind, so the order of the rows must match that enum: the device input
// and output stand at 0 and 1, the user pair at 2 and 3. The loops below that stop at 2 or start
// at 2 rely on this split.
const TTableXmlNames VMTXmlCurrent[VMTValueKindCount] = {{"InputValue", "InputUnit", "InputUnitCode"},
                                                       {"OutputValue", "OutputUnit", "OutputUnitCode"},
                                                       {"UserInputValue", "UserInputUnit", "UserInputUnitCode"},
                                                       {"UserOutputValue", "UserOutputUnit", "UserOutputUnitCode"}};
// Kept in the same order as VMTXmlCurrent, because one k picks the names from both arrays.
const TTableXmlNames VMTXmlSaved[VMTValueKindCount] = {
    {"SavedInputValue", "SavedInputUnit", "SavedInputUnitCode"},
    {"SavedOutputValue", "SavedOutputUnit", "SavedOutputUnitCode"},
    {"UserSavedInputValue", "UserSavedInputUnit", "UserSavedInputUnitCode"},
    {"UserSavedOutputValue", "UserSavedOutputUnit", "UserSavedOutputUnitCode"}};
// 67108864 bytes. LoadVMTFromFileOld refuses a larger file before reading it; a file of exactly
// this size still loads.
constexpr qint64 VMTMaxFileSize = 64 * 1024 * 1024;

// A table-level unit pair as attributes of the table element.
void WriteVMTNodeUnit(pugi::xml_node Node, const char *Unit, const char *Code, const QString &Text, uint8_t Value)
{
    V3Xml::SetText(Node, Unit, Text);
    V3Xml::SetInt(Node, Code, Value);
}

// Reads an optional unit pair; false when a present code is no code.
bool ReadVMTNodeUnit(const pugi::xml_node &Node, const char *Unit, const char *Code, TVMTPointValue &Value)
{
    // The result is not looked at, so a missing text is no error here; a caller that needs the
    // text has to check for it itself.
    V3Xml::ReadText(Node, Unit, Value.UnitStr);
    int64_t code = 0;
    // Without a code attribute, Value.UnitCode keeps what the caller had in it.
    if (!V3Xml::HasAttr(Node, Code))
        return true;
    // The range makes the cast below exact: 255 passes, while 256 is refused instead of wrapping
    // to 0.
    if (!V3Xml::ReadIntRange(Node, Code, 0, 255, code))
        return false;
    Value.UnitCode = uint8_t(code);
    return true;
}

} // namespace

// ---------------------------------------------------------------- the "Item" element

bool TVMTableHolder_V3::AddVMTItemToXMLNode(const TVMTableItem_V3 *aVMTItem, pugi::xml_node aVMTXMLRoot,
                                            bool aShowUnit, bool aShowSavedValues, bool aShowUserValues,
                                            QChar aDecimalSeparator) const
{
    // Both the row and the parent element must exist; otherwise nothing is appended and the caller
    // does not count the row.
    if (!aVMTItem || !aVMTXMLRoot)
        return false;
    pugi::xml_node item = aVMTXMLRoot.append_child("Item");
    if (!item)
        return false;
    item.append_attribute("ID") = aVMTItem->NoIndex();
    // The kinds are ordered device first, so a limit of 2 writes just the device input and output.
    const int kinds = aShowUserValues ? VMTValueKindCount : 2;
    for (int k = 0; k < kinds; ++k) {
        const TVMTValueSlot &slot = aVMTItem->Slot(TVMTValueKind(k));
        WriteTableXmlValue(item, VMTXmlCurrent[k], slot.Value, slot.UnitStr, slot.UnitCode, aShowUnit,
                         aDecimalSeparator);
    }
    // The flag sits in the loop condition, so without saved values the loop ends before its first
    // pass. The same kinds limit applies: saved user values need both flags.
    for (int k = 0; aShowSavedValues && k < kinds; ++k) {
        const TVMTValueSlot &slot = aVMTItem->Slot(TVMTValueKind(k));
        WriteTableXmlValue(item, VMTXmlSaved[k], slot.SavedValue, slot.SavedUnitStr, slot.SavedUnitCode, aShowUnit,
                         aDecimalSeparator);
    }
    return true;
}

bool TVMTableHolder_V3::GetVMTItemFromXMLNode(const pugi::xml_node &aVMTXMLItem, TVMTableItem_V3 *aVMTItem,
                                              const QString &aDecimalSeparators) const
{
    // The name test also turns away text nodes and foreign elements, which lets the callers pass
    // every child they meet and treat false as a broken table.
    if (!aVMTItem || !aVMTXMLItem || std::strcmp(aVMTXMLItem.name(), "Item") != 0)
        return false;
    int32_t id = 0;
    const pugi::xml_attribute idAttr = aVMTXMLItem.attribute("ID");
    // A missing ID and one that is no whole number are treated alike: the item is refused before
    // its values are read.
    if (!idAttr || !TryStrToInt(QString::fromUtf8(idAttr.value()), id))
        return false;
    // Everything is parsed into local arrays first. The item is touched only after all checks have
    // passed, so a refused element leaves aVMTItem as it was.
    TVMTPointValue current[VMTValueKindCount];
    TVMTPointValue saved[VMTValueKindCount];
    bool readable = true;
    for (int k = 0; k < VMTValueKindCount; ++k) {
        // One flag is handed to all the reads, current and saved, so it is looked at once after
        // the loop instead of after each value.
        current[k] = ReadTableXmlValue(aVMTXMLItem, VMTXmlCurrent[k], aDecimalSeparators, &readable);
        saved[k] = ReadTableXmlValue(aVMTXMLItem, VMTXmlSaved[k], aDecimalSeparators, &readable);
    }
    // A value that does not read never stands as 0; nor is one taken that the device,
    // which is sent singles, could not be given.
    float single = 0;
    // The conversion serves as a range test; the result in single is dropped and the item gets the
    // double. For example, 1e39 is a valid double but exceeds the largest single, about 3.4e38.
    for (int k = 0; k < VMTValueKindCount && readable; ++k)
        readable = TryToSingle(current[k].Value, single) && TryToSingle(saved[k].Value, single);
    if (!readable)
        return false;
    // Text and code both come from the file, so the item's automatic unit texts are off while the
    // two are set together.
    aVMTItem->WithAutoUnitTextsOff([&] {
        aVMTItem->SetNoIndex(id);
        for (int k = 0; k < VMTValueKindCount; ++k) {
            aVMTItem->SetValue(TVMTValueKind(k), current[k].Value);
            aVMTItem->SetValueUnit(TVMTValueKind(k), current[k].UnitStr, current[k].UnitCode);
        }
        // No validity is read from the element: a row that was read counts as valid.
        aVMTItem->SetValueOkValid(true);
        for (int k = 0; k < VMTValueKindCount; ++k) {
            aVMTItem->SetSavedValue(TVMTValueKind(k), saved[k].Value);
            aVMTItem->SetSavedValueUnit(TVMTValueKind(k), saved[k].UnitStr, saved[k].UnitCode);
        }
    });
    return true;
}

// ---------------------------------------------------------------- the table element

bool TVMTableHolder_V3::GetValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aOnlyValidOkItem, bool aAddSavedValues,
                                           bool aAddUserValues)
{
    TVMTableItems_V3 *table = VMTable();
    if (!aXmlRootItem || !table)
        return false;
    // The count announced in the element, either the valid rows or all of them. With nothing to
    // write the method leaves before DoSaveStart, so the element gets no attributes and no
    // completion is reported.
    const int32_t toWrite = aOnlyValidOkItem ? table->GetValidItemNum() : table->Count();
    if (toWrite == 0)
        return false;
    DoSaveStart();
    V3Xml::SetInt(aXmlRootItem, "Record_Number", toWrite);
    WriteVMTNodeUnit(aXmlRootItem, "InputUnit", "InputUnitCode", table->InputValueUnitStr(), table->InputValueUnitCode());
    WriteVMTNodeUnit(aXmlRootItem, "OutputUnit", "OutputUnitCode", table->OutputValueUnitStr(),
                     table->OutputValueUnitCode());
    // The saved units go on the table element for the same reason as the current ones: the rows
    // below are written without units.
    if (aAddSavedValues) {
        V3Xml::SetInt(aXmlRootItem, "SavedRecord_Number", table->GetSavedTableSize());
        for (int k = 0; k < 2; ++k)
            WriteVMTNodeUnit(aXmlRootItem, VMTXmlSaved[k].Unit, VMTXmlSaved[k].UnitCode,
                             table->SavedUnitStr(TVMTValueKind(k)), table->SavedUnitCode(TVMTValueKind(k)));
    }
    if (aAddUserValues) {
        for (int k = 2; k < VMTValueKindCount; ++k)
            WriteVMTNodeUnit(aXmlRootItem, VMTXmlCurrent[k].Unit, VMTXmlCurrent[k].UnitCode,
                             table->UnitStr(TVMTValueKind(k)), table->UnitCode(TVMTValueKind(k)));
        for (int k = 2; k < VMTValueKindCount; ++k)
            WriteVMTNodeUnit(aXmlRootItem, VMTXmlSaved[k].Unit, VMTXmlSaved[k].UnitCode,
                             table->SavedUnitStr(TVMTValueKind(k)), table->SavedUnitCode(TVMTValueKind(k)));
    }
    int32_t written = 0;
    for (int32_t i = 0; i < table->Count(); ++i) {
        const TVMTableItem_V3 *row = table->GetItem(i);
        // aShowUnit is false because the table element already holds the units;
        // LoadValuesFromXmlNode puts them back on each row. Only rows that really got an element
        // are counted.
        if ((!aOnlyValidOkItem || row->GetValueOkValid())
            && AddVMTItemToXMLNode(row, aXmlRootItem, false, aAddSavedValues, aAddUserValues))
            ++written;
        DoSaveProgressItems(toWrite, written);
    }
    // The count was written before the rows. If 10 were announced and 9 were written, it is
    // corrected to 9, since LoadValuesFromXmlNode succeeds only when its rows match Record_Number.
    if (written > 0 && written < toWrite)
        V3Xml::SetInt(aXmlRootItem, "Record_Number", written);
    DoSaveComplete(written);
    return written > 0 && written <= toWrite;
}

namespace {

// The table element's attributes: the device units and count are required.
struct TVMTNodeHeader
{
    // Compared with the number of rows taken at the end of the load, and used as the total for
    // progress.
    int32_t RecordNumber = 0;
    // Stays 0 when the element has no SavedRecord_Number, as in a table written without saved
    // values.
    int32_t SavedRecordNumber = 0;
    // Indexed by TVMTValueKind, like the name arrays.
    TVMTPointValue Units[VMTValueKindCount];
    TVMTPointValue SavedUnits[VMTValueKindCount];
};

bool ReadVMTNodeHeader(const pugi::xml_node &Node, TVMTNodeHeader &Head)
{
    // These three must be present. The unit codes are left to ReadVMTNodeUnit below, which accepts
    // their absence.
    if (!V3Xml::ReadInt(Node, "Record_Number", Head.RecordNumber)
        || !V3Xml::ReadText(Node, "InputUnit", Head.Units[vmtv_Input].UnitStr)
        || !V3Xml::ReadText(Node, "OutputUnit", Head.Units[vmtv_Output].UnitStr))
        return false;
    // Optional, but a number that is present and does not read fails the whole header.
    if (V3Xml::HasAttr(Node, "SavedRecord_Number") && !V3Xml::ReadInt(Node, "SavedRecord_Number", Head.SavedRecordNumber))
        return false;
    // Walks current and saved names together. Pairs that were not written keep their defaults, so
    // tables with and without user values pass the same loop.
    for (int k = 0; k < VMTValueKindCount; ++k)
        if (!ReadVMTNodeUnit(Node, VMTXmlCurrent[k].Unit, VMTXmlCurrent[k].UnitCode, Head.Units[k])
            || !ReadVMTNodeUnit(Node, VMTXmlSaved[k].Unit, VMTXmlSaved[k].UnitCode, Head.SavedUnits[k]))
            return false;
    return true;
}

} // namespace

bool TVMTableHolder_V3::LoadValuesFromXmlNode(const pugi::xml_node &aXmlRootItem)
{
    TVMTableItems_V3 *table = VMTable();
    TVMTNodeHeader head;
    // The header is read before anything is announced or changed, so a bad one returns with the
    // table untouched and without DoLoadStart.
    if (!aXmlRootItem || !table || !ReadVMTNodeHeader(aXmlRootItem, head))
        return false;
    DoLoadStart();
    // Rows are gathered in a separate table with the same limits and duplicate rule, so the live
    // table changes once, in ReplaceRowsWith, instead of row by row.
    std::unique_ptr<TVMTableItems_V3> scratch = table->NewReadScratch();
    // NewReadScratch copies the table's automatic unit setting. It is switched off before the
    // units are set, so that the text and code from the header go in as a pair.
    scratch->SetAutoUnitDimByUnitCode(false);
    scratch->SetInputAndOutputValueUnit(head.Units[vmtv_Input].UnitStr, head.Units[vmtv_Input].UnitCode,
                                        head.Units[vmtv_Output].UnitStr, head.Units[vmtv_Output].UnitCode);
    int32_t appended = 0;
    bool failed = false;
    // One row object serves the whole loop. That works because GetVMTItemFromXMLNode sets every
    // kind, current and saved, on success, so nothing of the previous row remains.
    TVMTableItem_V3 row;
    row.Create(nullptr);
    for (pugi::xml_node child = aXmlRootItem.first_child(); child && !failed; child = child.next_sibling()) {
        // The first child that is no readable Item ends the loop; later children are not looked
        // at.
        failed = !GetVMTItemFromXMLNode(child, &row);
        if (failed)
            break;
        // The item elements normally carry no units, so the ones just read are replaced by those
        // of the table element. This has to follow the read, which sets the units as well.
        for (int k = 0; k < VMTValueKindCount; ++k) {
            row.SetValueUnit(TVMTValueKind(k), head.Units[k].UnitStr, head.Units[k].UnitCode);
            row.SetSavedValueUnit(TVMTValueKind(k), head.SavedUnits[k].UnitStr, head.SavedUnits[k].UnitCode);
        }
        // The scratch table may turn a row down. Such a row is not counted and the loop goes on,
        // but the final comparison with Record_Number then fails.
        if (scratch->AddFromOtherItem(&row))
            ++appended;
        DoLoadProgressItems(head.RecordNumber, appended);
    }
    // The rows gathered so far are put in the table even after a bad child. A false result
    // therefore does not mean that the table kept its old content.
    table->ReplaceRowsWith(*scratch);
    table->SetSavedTableSize(head.SavedRecordNumber);
    DoLoadComplete(appended);
    return !failed && appended == head.RecordNumber;
}

// ---------------------------------------------------------------- the older layout

int32_t TVMTableHolder_V3::SaveVMTToStreamOld(QIODevice *aStream, int32_t aTypeID, const QString &aTypeName)
{
    // Returns the number of rows written, 0 without a stream or table, and throws when the stream
    // cannot be written.
    TVMTableItems_V3 *table = VMTable();
    if (!aStream || !table)
        return 0;
    DoSaveStart();
    int32_t written = 0;
    // The catch block reports completion and rethrows, so DoSaveStart is followed by one
    // DoSaveComplete on either way out.
    try {
        pugi::xml_document doc;
        InitParametersDataDocument(doc);
        pugi::xml_node root = doc.append_child("VMT_Settings_File");
        TOlderFileHeaderSettings head;
        head.ModuleVersion = QStringLiteral("3.1.0");
        head.TimeFormat = QStringLiteral("hh:mm:ss");
        head.TypeID = aTypeID;
        head.TypeName = aTypeName;
        head.DeviceDate = table->ChangedTimeStamp();
        // This layout writes every row, valid or not, so the count is the full table size.
        head.RecordNumber = table->Count();
        WriteOlderFileHeader(root, head);
        pugi::xml_node data = root.append_child("VMT_Data");
        for (int32_t i = 0; i < table->Count(); ++i) {
            const TVMTableItem_V3 *row = table->GetItem(i);
            pugi::xml_node item = data.append_child("Item");
            // The position in the table, starting at 0, and not the row's own NoIndex, which the
            // newer item element uses.
            item.append_attribute("ID") = i;
            // Numbers are written with a decimal comma, as "2,5". LoadValuesFromXmlNodeOld accepts
            // both comma and point.
            item.append_attribute("InputValue") = TableXmlNumber(row->InputValue(), QLatin1Char(',')).toUtf8().constData();
            item.append_attribute("InputUnitCode") = uint32_t(row->InputUnitCode());
            item.append_attribute("OutputValue") = TableXmlNumber(row->OutputValue(), QLatin1Char(',')).toUtf8().constData();
            item.append_attribute("OutputUnitCode") = uint32_t(row->OutputUnitCode());
            ++written;
            DoSaveProgressItems(table->Count(), i + 1);
        }
        // The document is complete in memory before the stream is touched, so an error while
        // building it leaves the stream's old content alone.
        if (!ReplaceStreamContent(aStream, ParametersDataDocumentBytes(doc)))
            throw EFileError(QStringLiteral("Cannot write the table: %1").arg(aStream->errorString()));
    } catch (...) {
        DoSaveComplete(written);
        throw;
    }
    DoSaveComplete(written);
    return written;
}

int32_t TVMTableHolder_V3::SaveVMTToFileOld(const QString &aFileName, const QString &AFilePath, int32_t aTypeID,
                                            const QString &aTypeName, bool aIfFileExitOwerWrite)
{
    if (aFileName.isEmpty())
        return 0;
    QString path = AFilePath;
    // Adds a separator only where the folder has none: "tables" and "tables/" both give
    // "tables/a.lin" for the file a.lin.
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')) && !path.endsWith(QDir::separator()))
        path += QLatin1Char('/');
    const QString target = path + aFileName;
    // An existing file is kept unless overwriting was asked for. The test comes before the folder
    // is created and the table is built.
    if (QFileInfo::exists(target) && !aIfFileExitOwerWrite)
        return 0;
    if (!AFilePath.isEmpty())
        QDir().mkpath(AFilePath);
    // The table is built in a buffer and goes to disk in one step. If SaveVMTToStreamOld throws,
    // the target file has not been touched.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    const int32_t written = SaveVMTToStreamOld(&buffer, aTypeID, aTypeName);
    QString why;
    if (!WriteFileAtomic(target, buffer.data(), &why)) {
        qCWarning(lcVMTFiles).noquote() << "table file not written:" << target << why;
        return 0;
    }
    return written;
}

int32_t TVMTableHolder_V3::LoadVMTFromFileOld(const QString &aFileNameWithPath)
{
    // A missing, oversized, unopenable or unparsable file gives 0, as does a foreign root element.
    // Negative results come from LoadValuesFromXmlNodeOld.
    if (aFileNameWithPath.isEmpty() || !QFileInfo::exists(aFileNameWithPath)
        || QFileInfo(aFileNameWithPath).size() > VMTMaxFileSize)
        return 0;
    QFile file(aFileNameWithPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size())))
        return 0;
    const pugi::xml_node root = doc.child("VMT_Settings_File");
    return root ? LoadValuesFromXmlNodeOld(root) : 0;
}

int32_t TVMTableHolder_V3::LoadValuesFromXmlNodeOld(const pugi::xml_node &aXmlRootItem)
{
    TVMTableItems_V3 *table = VMTable();
    if (!aXmlRootItem || !table)
        return 0;
    // The negative results tell the caller which part is missing: -1 for the header, -4 for its
    // record count, -12 for the items. The table is unchanged in these cases.
    const pugi::xml_node header = aXmlRootItem.child("Header");
    if (!header)
        return -1;
    int32_t recordNumber = 0;
    // A missing Record_Number gives an empty text through pugixml's null nodes, so it ends here as
    // well, just like a text that is no number.
    if (!TryStrToInt(QString::fromUtf8(header.child("Record_Number").child_value()), recordNumber))
        return -4;
    // The chain needs no check in between: a missing VMT_Data gives a null node, whose child is
    // null too.
    const pugi::xml_node first = aXmlRootItem.child("VMT_Data").child("Item");
    if (!first)
        return -12; // nothing to read: the table stays
    DoLoadStart();
    // The older layout has units on each item and none for the table. Those of the first item are
    // taken for the table and, in the loop, for every row.
    const TVMTPointValue input = ReadTableXmlValue(first, VMTXmlCurrent[vmtv_Input], QStringLiteral(",."));
    const TVMTPointValue output = ReadTableXmlValue(first, VMTXmlCurrent[vmtv_Output], QStringLiteral(",."));
    std::unique_ptr<TVMTableItems_V3> scratch = table->NewReadScratch();
    scratch->SetAutoUnitDimByUnitCode(false);
    scratch->SetInputAndOutputValueUnit(input.UnitStr, input.UnitCode, output.UnitStr, output.UnitCode);
    // walked counts the items that were read, appended those the scratch table took; the two
    // differ when it turns a row down.
    int32_t walked = 0;
    int32_t appended = 0;
    bool failed = false;
    TVMTableItem_V3 row;
    row.Create(nullptr);
    for (pugi::xml_node item = first; item; item = item.next_sibling()) {
        if (!GetVMTItemFromXMLNode(item, &row, QStringLiteral(",."))) {
            failed = true;
            break;
        }
        row.SetInputValueUnit(input.UnitStr, input.UnitCode);
        row.SetOutputValueUnit(output.UnitStr, output.UnitCode);
        // The older layout stores no saved values, so the saved units are emptied, and the saved
        // size is set to 0 below.
        for (int k = 0; k < VMTValueKindCount; ++k)
            row.SetSavedValueUnit(TVMTValueKind(k), QString(), 0);
        if (scratch->AddFromOtherItem(&row))
            ++appended;
        DoLoadProgressItems(recordNumber, appended);
        ++walked;
    }
    table->ReplaceRowsWith(*scratch);
    table->SetSavedTableSize(0);
    DoLoadComplete(appended);
    return failed && appended != recordNumber ? -200 : walked;
}

// ---------------------------------------------------------------- scratch tables

std::unique_ptr<TVMTableItems_V3> TVMTableItems_V3::NewReadScratch() const
{
    // Builds an empty table that accepts and refuses rows by the same rules as this one: size
    // limits, duplicate handling and converters are copied, the rows are not.
    auto scratch = std::make_unique<TVMTableItems_V3>();
    scratch->FTableMaxSize = FTableMaxSize;
    scratch->FTableMinSize = FTableMinSize; // an empty table is not grown
    scratch->FDuplicates = FDuplicates;
    scratch->FDuplicatesRange = FDuplicatesRange;
    scratch->FAutoUnitByUnitCodeOn = FAutoUnitByUnitCodeOn;
    scratch->FUnitCodeToUnitStrConverter = FUnitCodeToUnitStrConverter;
    scratch->FMyValueConverter = FMyValueConverter;
    scratch->FAutoConvertByUnitCodeOn = FAutoConvertByUnitCodeOn;
    scratch->FValueAutoConvertOn = FValueAutoConvertOn;
    scratch->FUserValueModeUsedOn = FUserValueModeUsedOn;
    // Starts with this table's units, so kinds that a file says nothing about begin with what the
    // table had.
    for (int k = 0; k < VMTValueKindCount; ++k)
        scratch->FDims[k] = TVMTDim{UnitStr(TVMTValueKind(k)), UnitCode(TVMTValueKind(k))};
    return scratch;
}

void TVMTableItems_V3::ReplaceRowsWith(TVMTableItems_V3 &Source)
{
    // Source must be another table, since this one is cleared before Source is read. The whole
    // exchange runs as one update.
    WithinUpdate(*this, [&] {
        // The qualified name calls the base class version directly, without virtual dispatch. The
        // minimum size is restored at the end, after the new rows are in.
        TMyCollection::Clear();
        // The units are set before the rows are added, so the rows arrive in a table that already
        // has their units.
        for (int k = 0; k < VMTValueKindCount; ++k)
            FDims[k] = TVMTDim{Source.UnitStr(TVMTValueKind(k)), Source.UnitCode(TVMTValueKind(k))};
        for (int32_t i = 0; i < Source.Count(); ++i)
            AddFromOtherItem(Source.GetItem(i));
        // Fills up a short table: with a minimum of 10 and 3 rows read, the size is set to 10. A
        // minimum of 0 means there is none.
        if (FTableMinSize > 0 && Count() < FTableMinSize)
            SetTableSize(FTableMinSize);
    });
}
