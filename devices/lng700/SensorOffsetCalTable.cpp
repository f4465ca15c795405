/*
 * Keeps one temperature offset per sensor in a table and writes that table to, or reads it from,
 * an XML document. Saving runs from SaveToFile or SaveToStream through SaveToBytes to
 * GetValuesInXmlNode, which adds the rows. Loading runs from LoadFromFile through LoadFromStream,
 * LoadFromBytes and LoadValuesFromXmlNode to LoadItemFromXmlNode, which checks and fills one row.
 * A load fills a separate table and copies it over at the end, so a refused file leaves the listed
 * offsets as they were. The file functions answer 0 for a refusal and keep its reason in a member.
 * Nested begin and end brackets carry the progress counts; the outermost one starts and completes
 * them.
 */
#include "SensorOffsetCalTable.h"

#include "AtomicFile.h"
#include "DateTimeUtils.h"
#include "FileHeaderXml.h"
#include "FormatSettings.h"
#include "HARTUnitCodeTableType.h"
#include "TableXmlNumbers.h"
#include "V3XmlValues.h"
#include "WithinUpdate.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLoggingCategory>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

Q_LOGGING_CATEGORY(lcOffsetFiles, "verimo.lng700.offsetfile")

namespace {

// The root element's name, used by the writer and the reader alike: with another name here, files
// already saved are refused as no offset table file.
constexpr const char *RootName = "TempSensorOffsetCalItemsStorageHolderSettingsDataBlock";
const QString NumberSeparators = QStringLiteral(".,");
// 16 MiB, 16777216 bytes. LoadFromFile compares the file's size with it, and LoadFromStream the
// bytes it has read.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
// The offset unit the device takes, as the table lists it.
const QString CelsiusUnitText = QStringLiteral("°C");

// A text that names degrees Celsius: the table's own, or one the unit table gives the code.
bool NamesCelsius(const QString &aUnit)
{
    const QString unit = aUnit.trimmed();
    if (unit == CelsiusUnitText)
        return true;
    // Rows with an empty unit text are passed over, so an empty unit in a file never counts as
    // Celsius. The comparison is exact after trimming, upper and lower case included.
    for (const THARTUnitCodeTableOneItemType &row : HARTUnitCodeTableV5())
        if (row.UnitCode == TSensorOffsetCalTableHolder::CelsiusUnitCode && *row.UnitStr
            && unit == QString::fromUtf16(row.UnitStr))
            return true;
    return false;
}

} // namespace

// ================================================================ row

void TSensorOffsetCalTableItem::InitValues()
{
    TCalTableItem_V3::InitValues();
    // Runs after the base has set its values, so a fresh row's saved offset equals its current
    // one.
    FSavedOffsetValue = ExtraValue();
}

void TSensorOffsetCalTableItem::AssignTo(TPersistent *Dest)
{
    // A destination of another row class gets just what the base copies. The field is written
    // directly here, without the change notice that SetSavedOffsetValue gives.
    if (auto *dest = dynamic_cast<TSensorOffsetCalTableItem *>(Dest))
        dest->FSavedOffsetValue = FSavedOffsetValue;
    TCalTableItem_V3::AssignTo(Dest);
}

void TSensorOffsetCalTableItem::SetValueOkValid(bool Value)
{
    // The flag has no storage of its own: it is the extra value's valid flag under another name,
    // so setting either one changes both.
    WithinUpdate(*this, [&] { SetExtraValueValid(Value); });
}

bool TSensorOffsetCalTableItem::GetValueOkValid() const { return ExtraValueValid(); }

void TSensorOffsetCalTableItem::SetSavedOffsetValue(double Value)
{
    // An equal value ends here, so storing the same offset again raises no change notice.
    if (!TableValuesDiffer(FSavedOffsetValue, Value))
        return;
    FSavedOffsetValue = Value;
    Changed(false);
}

// ================================================================ rows

TSensorOffsetCalTableItems::TSensorOffsetCalTableItems(QObject *AOwner) : TCalTableItems_V3(AOwner)
{
    SetItemClass(TMyCollectionItemClass::Of<TSensorOffsetCalTableItem>());
}

bool TSensorOffsetCalTableItems::ItemsDiffer(TBaseTableItem *ItemA, TBaseTableItem *ItemB) const
{
    auto *a = dynamic_cast<TSensorOffsetCalTableItem *>(ItemA);
    auto *b = dynamic_cast<TSensorOffsetCalTableItem *>(ItemB);
    // Two entries that are both no offset rows count as equal, and one against an offset row as
    // different. Between offset rows the number, the offset and its unit code decide; the check
    // mark, the saved offset and the unit text have no say.
    if (!a && !b)
        return false;
    if (!a || !b)
        return true;
    return a->NoIndex() != b->NoIndex() || TableValuesDiffer(a->ExtraValue(), b->ExtraValue())
           || a->ExtraUnitCode() != b->ExtraUnitCode();
}

void TSensorOffsetCalTableItems::SetAllItemValueToSavedOffsetValue()
{
    // One bracket around the loop makes the reset of the whole table a single update instead of
    // one per row.
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < Count(); ++i)
            GetItem(i)->SetToValueToSavedOffsetValue();
    });
}

// ================================================================ holder

TBaseTableItems *TSensorOffsetCalTableHolder::CreateTableItems()
{
    return new TSensorOffsetCalTableItems(this);
}

void TSensorOffsetCalTableHolder::SetOffsetCalTable(TSensorOffsetCalTableItems *Value)
{
    // Null and the table already held are ignored, so the holder is not left without a table and
    // does not replace its table with itself.
    if (Value && Value != OffsetCalTable())
        SetBaseTableItems(Value);
}

QString TSensorOffsetCalTableHolder::VersionStr(const TSensOCalHVersionType &aVersion)
{
    // Three of the four version numbers are shown; the fourth, which ParseModuleVersion also
    // reads, is left out.
    return QStringLiteral("%1.%2.%3").arg(aVersion.MajorVer).arg(aVersion.MinorVer).arg(aVersion.ReleaseVer);
}

bool TSensorOffsetCalTableHolder::ParseModuleVersion(const QString &aText, TSensOCalHVersionType &aVersion)
{
    // Takes three or four numbers parted by points: "1.2.3" gives 1, 2, 3, 0, while "1.2" is
    // refused. The result is written after the last part has passed, so a refused text leaves
    // aVersion as it was.
    const QStringList parts = aText.trimmed().split(QLatin1Char('.'));
    if (parts.size() < 3 || parts.size() > 4)
        return false;
    int16_t numbers[4] = {0, 0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const int n = parts[i].toInt(&ok);
        // The numbers are stored in 16 bits, so 40000 counts as unreadable. In one of the first
        // three places that refuses the text; in the fourth it becomes 0, so "1.2.3.x" reads as 1,
        // 2, 3, 0.
        ok = ok && n >= INT16_MIN && n <= INT16_MAX;
        if (!ok && i < 3)
            return false;
        numbers[i] = ok ? int16_t(n) : int16_t(0);
    }
    aVersion = {numbers[0], numbers[1], numbers[2], numbers[3]};
    return true;
}

// ---- progress brackets

void TSensorOffsetCalTableHolder::BeginSave(uint32_t aCount)
{
    // The outermost bracket alone fixes the total and sets the overall count to 0. An inner one
    // restarts just the count of its own part, so progress goes on across nested calls.
    if (FSaveUpdateCount == 0) {
        FSaveingItemCount = aCount;
        FAllSavedItemCount = 0;
        DoSaveStart();
    }
    ++FSaveUpdateCount;
    FLastAktSaveingItemCount = aCount;
    FAktSavedItemCount = 0;
}

void TSensorOffsetCalTableHolder::SavedOne()
{
    ++FAktSavedItemCount;
    ++FAllSavedItemCount;
    // Reports the overall count against the outermost total, whichever bracket is open, so the
    // figures shown do not jump back when an inner bracket begins.
    DoSaveProgressItems(int32_t(FSaveingItemCount), FAllSavedItemCount);
}

void TSensorOffsetCalTableHolder::EndSave()
{
    if (FSaveUpdateCount > 0)
        --FSaveUpdateCount;
    // The end of an inner bracket sets its expected count to what it really handled and reports
    // progress once more. Completion is left to the outermost end.
    if (FSaveUpdateCount > 0) {
        FLastAktSaveingItemCount = uint32_t(FAktSavedItemCount);
        DoSaveProgressItems(int32_t(FSaveingItemCount), FAllSavedItemCount);
        return;
    }
    DoSaveComplete(FAllSavedItemCount);
}

void TSensorOffsetCalTableHolder::BeginLoad(uint32_t aCount)
{
    // Works like BeginSave: the total comes from the outermost call. Under LoadFromBytes that is
    // the header's row count, and the table's own Record_Number then counts for the inner part
    // alone.
    if (FLoadUpdateCount == 0) {
        FLoadingItemCount = aCount;
        FAllLoadedItemCount = 0;
        DoLoadStart();
    }
    ++FLoadUpdateCount;
    FLastAktLoadingItemCount = aCount;
    FAktLoadedItemCount = 0;
}

void TSensorOffsetCalTableHolder::LoadedOne()
{
    ++FAktLoadedItemCount;
    ++FAllLoadedItemCount;
    DoLoadProgressItems(int32_t(FLoadingItemCount), FAllLoadedItemCount);
}

void TSensorOffsetCalTableHolder::EndLoad()
{
    if (FLoadUpdateCount > 0)
        --FLoadUpdateCount;
    // As in EndSave, an inner end reports progress and leaves the completion to the outer bracket.
    if (FLoadUpdateCount > 0) {
        FLastAktLoadingItemCount = uint32_t(FAktLoadedItemCount);
        DoLoadProgressItems(int32_t(FLoadingItemCount), FAllLoadedItemCount);
        return;
    }
    DoLoadComplete(FAllLoadedItemCount);
}

// ---- XML

bool TSensorOffsetCalTableHolder::GetValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aOnlyCheckedItem)
{
    TSensorOffsetCalTableItems *table = OffsetCalTable();
    if (!aXmlRootItem || !table)
        return false;
    const int32_t size = table->Count();
    BeginSave(uint32_t(size));
    // Written first with the full size, which fixes the attribute's place ahead of the unit, and
    // corrected after the loop when rows were skipped. With 15 rows of which 3 are checked it goes
    // from 15 to 3; the loader refuses a count that differs from the rows.
    aXmlRootItem.append_attribute("Record_Number") = size;
    V3Xml::SetText(aXmlRootItem, "OffsetValueUnit", table->ExtraUnitStr());
    aXmlRootItem.append_attribute("OffsetValueUnitCode") = unsigned(table->ExtraUnitCode());
    int32_t written = 0;
    for (int32_t i = 0; i < size; ++i) {
        const TSensorOffsetCalTableItem *row = table->GetItem(i);
        if (aOnlyCheckedItem && !row->Checked())
            continue;
        pugi::xml_node item = aXmlRootItem.append_child("Item");
        item.append_attribute("ID") = row->NoIndex();
        V3Xml::SetText(item, "OffsetValue", TableXmlNumber(row->ExtraValue()));
        ++written;
        SavedOne();
    }
    if (written < size)
        aXmlRootItem.attribute("Record_Number") = written;
    EndSave();
    // Rows that are all unchecked in a checked-only save give false, which SaveToBytes turns into
    // a refusal.
    return size == 0 || written > 0;
}

bool TSensorOffsetCalTableHolder::RefuseLoad(const QString &aReason, const pugi::xml_node &aPlace)
{
    // Returns false so that a check can refuse and leave in one statement. Without a node the
    // place is emptied, so a place from an earlier refusal cannot stand beside this reason.
    FLastLoadReason = aReason;
    FLastLoadPlace = aPlace ? XmlElementPlace(aPlace) : QString();
    return false;
}

int32_t TSensorOffsetCalTableHolder::RefuseSave(const QString &aReason)
{
    // The save's counterpart of RefuseLoad: it returns 0, the row count that stands for a refusal.
    FLastSaveReason = aReason;
    return 0;
}

QString TSensorOffsetCalTableHolder::LastLoadErrorText() const
{
    if (FLastLoadReason.isEmpty() || FLastLoadPlace.isEmpty())
        return FLastLoadReason;
    return FLastLoadReason + QLatin1Char('\n') + FLastLoadPlace;
}

bool TSensorOffsetCalTableHolder::LoadItemFromXmlNode(const pugi::xml_node &aNode, TSensorOffsetCalTableItem *aRow,
                                                      const QString &aUnit, uint8_t aUnitCode, int32_t aPlace,
                                                      const std::vector<bool> &aSeen)
{
    // The checks go from the element's name over its number to its offset, and the row is filled
    // after the last of them. aPlace counts from 0: the third row comes with 2 and, where the
    // order matters, has to name sensor 3.
    if (!aNode || std::strcmp(aNode.name(), "Item") != 0)
        return RefuseLoad(tr("The offset table holds an element that is no row (Item)."), aNode);
    int32_t id = 0;
    if (!V3Xml::ReadInt(aNode, "ID", id))
        return RefuseLoad(tr("The row carries no sensor number (ID) that reads."), aNode);
    const bool deviceKnown = FLoadSensorCount >= 0;
    // A sensor count below 0 means that no device is known; the table's own maximum then bounds
    // the number. For a device with 8 sensors, ID 9 in a file of 10 rows is reported as a file for
    // 10 sensors, and in a file of 8 rows as a sensor that does not exist.
    const int32_t sensors = deviceKnown ? FLoadSensorCount : MaxSensorNumber;
    // A file for more sensors says so; within as many rows, the row names a sensor the
    // device does not have.
    if (deviceKnown && id > sensors && id <= MaxSensorNumber)
        return RefuseLoad(FLoadFileRows > sensors
                              ? tr("The file holds offsets for %1 sensors; the device has %2.").arg(FLoadFileRows).arg(sensors)
                              : tr("Sensor %1 does not exist: the device has %2 sensors.").arg(id).arg(sensors),
                          aNode);
    // Has to stay ahead of the look into aSeen, which takes the number as its index: 0 or a
    // negative number names no slot there.
    if (id < 1 || id > sensors)
        return RefuseLoad(tr("The row's sensor number (ID) names no sensor: the sensors are numbered 1 to %1.").arg(sensors),
                          aNode);
    // Named before the order: a second row puts every row after it out of place.
    if (aSeen[size_t(id)])
        return RefuseLoad(tr("Sensor %1 has a second row in the file.").arg(id), aNode);
    // The device takes the offsets by place: the row in place n goes to sensor n.
    if ((deviceKnown || FLoadRowsByPlace) && id != aPlace + 1)
        return RefuseLoad(tr("The rows are not in the order of the sensors: the row in place %1 names sensor %2.")
                              .arg(aPlace + 1)
                              .arg(id),
                          aNode);
    // A fresh value per row: a broken offset must not inherit the row read before it.
    double offset = 0;
    // A missing OffsetValue is accepted and leaves the offset at 0; one that is present but does
    // not read refuses the file.
    if (V3Xml::HasAttr(aNode, "OffsetValue") && !ReadTableXmlNumber(aNode.attribute("OffsetValue"), NumberSeparators, offset))
        return RefuseLoad(tr("The offset does not read."), aNode);
    // Written as a negated "within" so that NaN is refused too: each comparison with NaN is false,
    // and a plain "greater than" would let it through.
    if (!(std::fabs(offset) <= MaxAbsOffset))
        return RefuseLoad(tr("The offset lies outside the table's limits (%1 to +%2 °C).")
                              .arg(-MaxAbsOffset, 0, 'f', 1)
                              .arg(MaxAbsOffset, 0, 'f', 1),
                          aNode);
    // The Item's own unit attributes are read, but the node's unit is what the row gets.
    aRow->WithAutoUnitTextsOff([&] {
        aRow->SetNoIndex(id);
        aRow->SetExtraValue(offset);
        aRow->SetExtraValueUnit(aUnit, aUnitCode);
        // Loaded rows are checked, so a checked-only save right after a load writes all of them.
        aRow->SetChecked(true);
        aRow->SetExtraValueValid(true);
        aRow->SetLearned(false);
        // The file carries no source or target values, so both are emptied and marked not valid;
        // the offset is what the row has to offer.
        aRow->SetSourceValue(0);
        aRow->SetSourceValueUnit(QString(), 0);
        aRow->SetSourceValueValid(false);
        aRow->SetTargetValue(0);
        aRow->SetTargetValueUnit(QString(), 0);
        aRow->SetTargetValueValid(false);
        // The loaded offset is also the saved one, so SetAllItemValueToSavedOffsetValue brings
        // later edits back to what the file held.
        aRow->SetSavedOffsetValue(offset);
        aRow->SetItemOk();
    });
    return true;
}

bool TSensorOffsetCalTableHolder::LoadValuesFromXmlNode(const pugi::xml_node &aXmlRootItem)
{
    TSensorOffsetCalTableItems *table = OffsetCalTable();
    if (!aXmlRootItem || !table)
        return RefuseLoad(tr("The file holds no offset table."));
    int32_t recordNumber = 0;
    QString unit;
    uint8_t unitCode = 0;
    // Count, unit text and unit code are read before any row, so a bad table head is reported as
    // such and not as a fault of its first row.
    if (!V3Xml::ReadInt(aXmlRootItem, "Record_Number", recordNumber))
        return RefuseLoad(tr("The offset table's row count (Record_Number) does not read."), aXmlRootItem);
    if (!V3Xml::ReadText(aXmlRootItem, "OffsetValueUnit", unit))
        return RefuseLoad(tr("The offset table's unit (OffsetValueUnit) does not read."), aXmlRootItem);
    if (!ReadTableXmlUnitCode(aXmlRootItem, "OffsetValueUnitCode", unitCode))
        return RefuseLoad(tr("The offset table's unit code (OffsetValueUnitCode) does not read."), aXmlRootItem);
    // The device takes tenths of a degree Celsius; an offset in another unit would be
    // converted as a temperature, not as a difference of two.
    if (unitCode != 0 && unitCode != CelsiusUnitCode)
        return RefuseLoad(tr("The offsets are not in degrees Celsius (unit code %1), the unit the device takes.")
                              .arg(CelsiusUnitCode),
                          aXmlRootItem);
    // The rows are listed in the file's unit text and sent as they stand: a text of
    // another unit (with its code missing, 0 or Celsius's) would be listed as that unit
    // and sent as degrees Celsius.
    if (!NamesCelsius(unit))
        return RefuseLoad(tr("The offsets are not in degrees Celsius (OffsetValueUnit \"%1\"; the device takes %2).")
                              .arg(unit, CelsiusUnitText),
                          aXmlRootItem);
    // Listed as the table lists degrees Celsius, whichever text of them the file used.
    unit = CelsiusUnitText;

    // Counted before the rows are read, because LoadItemFromXmlNode quotes the number when it
    // meets a sensor the device does not have. Only elements count; XML comments between the rows
    // do not.
    FLoadFileRows = 0;
    for (pugi::xml_node child = aXmlRootItem.first_child(); child; child = child.next_sibling())
        FLoadFileRows += child.type() == pugi::node_element ? 1 : 0;
    // Rows are read into a table of their own: a refused node changes nothing.
    std::unique_ptr<TSensorOffsetCalTableItems> loaded(new TSensorOffsetCalTableItems);
    // Text and code are set as a pair below, so the table must not work out its unit text from the
    // code.
    loaded->SetAutoUnitDimByUnitCode(false);
    bool ok = true;
    int32_t rows = 0;
    // One slot more than there are sensors, so that a sensor's number is its index; slot 0 stays
    // unused.
    std::vector<bool> seen(size_t(MaxSensorNumber) + 1, false);
    // A negative count is announced as 0. It is still refused after the loop, where it cannot
    // equal the number of rows read.
    BeginLoad(recordNumber > 0 ? uint32_t(recordNumber) : 0u);
    WithinUpdate(*loaded, [&] {
        loaded->SetExtraValueUnit(unit, unitCode);
        for (pugi::xml_node child = aXmlRootItem.first_child(); child && ok; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            // The cast relies on the constructor of TSensorOffsetCalTableItems, which sets the
            // class of the rows that Add creates. The row is added before it is checked; if it is
            // refused it goes away with the whole temporary table.
            auto *row = static_cast<TSensorOffsetCalTableItem *>(loaded->Add());
            ok = row ? LoadItemFromXmlNode(child, row, unit, unitCode, rows, seen)
                     : RefuseLoad(tr("The offset table takes no more rows."), child);
            if (ok) {
                // Marked after the row has passed, so a row is not taken for its own duplicate.
                // rows is both the number read so far and the place of the next one, counted from
                // 0.
                seen[size_t(row->NoIndex())] = true;
                ++rows;
                LoadedOne();
            }
        }
    });
    // Runs for a refused row too, so the brackets stay paired; the outcome is looked at
    // afterwards.
    EndLoad();
    if (!ok)
        return false;
    // Catches a file that was cut or edited by hand: 7 rows under a Record_Number of 8 are
    // refused.
    if (rows != recordNumber)
        return RefuseLoad(tr("The offset table holds %1 rows; its row count (Record_Number) says %2.")
                              .arg(rows)
                              .arg(recordNumber),
                          aXmlRootItem);
    // The table is sent for every sensor of the device: a file for fewer sensors would
    // leave the others an offset nobody read or gave.
    if (FLoadSensorCount >= 0 && rows < FLoadSensorCount)
        return RefuseLoad(tr("The file holds offsets for %1 sensors; the device has %2.").arg(rows).arg(FLoadSensorCount),
                          aXmlRootItem);
    WithinUpdate(*table, [&] {
        // The table's own setting is noted first and put back after the copy, so a load does not
        // change how later edits treat the unit. The bracket makes switching, copying and
        // switching back one update.
        const bool autoUnits = table->AutoUnitDimByUnitCode();
        table->SetAutoUnitDimByUnitCode(false);
        table->Assign(loaded.get());
        table->SetAutoUnitDimByUnitCode(autoUnits);
    });
    return true;
}

QByteArray TSensorOffsetCalTableHolder::SaveToBytes(bool aOnlyCheckedItem, int32_t &aSaved)
{
    aSaved = 0;
    FLastSaveReason.clear();
    const TSensorOffsetCalTableItems *table = OffsetCalTable();
    if (!table) {
        RefuseSave(tr("There is no offset table to save."));
        return QByteArray();
    }
    try {
        pugi::xml_document doc;
        pugi::xml_node decl = doc.append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "UTF-8";
        pugi::xml_node root = doc.append_child(RootName);
        pugi::xml_node header = root.append_child("Header");
        header.append_child("VersionInfo").text().set(ModuleVersionStr().toUtf8().constData());
        pugi::xml_node creation = header.append_child("Creation");
        const TDateTime now = Now();
        const TFormatSettings user = TFormatSettings::Current();
        V3Xml::SetText(creation, "Date", FormatDateTime(QStringLiteral("yyyy.mm.dd"), now, user));
        V3Xml::SetText(creation, "Time", FormatDateTime(QStringLiteral("h:mm:ss"), now, user));
        pugi::xml_node data = root.append_child("OffsetCalTableData");
        // The outer bracket around the one in GetValuesInXmlNode, so completion is reported once,
        // by the EndSave below. Its total is the number of rows in the table: with 3 of 15
        // checked, progress ends at 3 of 15.
        BeginSave(uint32_t(table->Count()));
        const bool written = GetValuesInXmlNode(data, aOnlyCheckedItem);
        // Taken while the bracket is still open: EndSave calls DoSaveComplete, and a save begun
        // from there would set the count to 0.
        const int32_t saved = FAllSavedItemCount;
        EndSave();
        if (!written) {
            RefuseSave(tr("There is no row to save."));
            return QByteArray();
        }
        root.append_child("OtherData");
        // The number is known only after the rows are written, so it is added to the header
        // afterwards. It still stands ahead of the rows in the document, since the header node was
        // created first.
        header.append_child("AllRecordCount").text().set(saved);
        std::ostringstream out;
        doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
        aSaved = saved;
        const std::string text = out.str();
        // QByteArray copies the characters, so the result outlives the local string.
        return QByteArray(text.data(), qsizetype(text.size()));
    } catch (const std::exception &e) {
        qCWarning(lcOffsetFiles) << "sensor offset table not written:" << e.what();
        RefuseSave(QString::fromLocal8Bit(e.what()));
        aSaved = 0;
        return QByteArray();
    }
}

int32_t TSensorOffsetCalTableHolder::SaveToStream(QIODevice *aStream, bool aOnlyCheckedItem)
{
    if (!aStream)
        return 0;
    int32_t saved = 0;
    // The bytes are complete before the stream is touched, so a refused save leaves the stream's
    // content alone.
    const QByteArray bytes = SaveToBytes(aOnlyCheckedItem, saved);
    if (bytes.isEmpty())
        return 0;
    if (auto *buffer = dynamic_cast<QBuffer *>(aStream))
        buffer->buffer().clear();
    else if (!aStream->isSequential())
        aStream->seek(0);
    // A write that takes fewer bytes than given counts as a failed save and answers 0, not a part
    // of the rows.
    if (aStream->write(bytes) != bytes.size())
        return 0;
    return saved;
}

int32_t TSensorOffsetCalTableHolder::LoadFromBytes(const QByteArray &aBytes, int32_t aSensorCount, bool aRowsByPlace)
{
    FLastLoadReason.clear();
    FLastLoadPlace.clear();
    // The one way out for a refused load: it also resets the version of the last loaded file. An
    // empty reason keeps the one already recorded, which is how the refusal of an inner function
    // reaches the caller with its place.
    auto refuse = [this](const QString &aReason, const pugi::xml_node &aPlace = pugi::xml_node()) {
        if (!aReason.isEmpty())
            RefuseLoad(aReason, aPlace);
        FLastLoadedModuleVersion = TSensOCalHVersionType{};
        return 0;
    };
    if (aBytes.isEmpty())
        return refuse(tr("The file is empty."));
    pugi::xml_document doc;
    if (const pugi::xml_parse_result parsed = doc.load_buffer(aBytes.constData(), size_t(aBytes.size())); !parsed)
        return refuse(tr("The file is no readable XML document (%1 at byte %2).")
                          .arg(QString::fromUtf8(parsed.description()))
                          .arg(qint64(parsed.offset)));
    const pugi::xml_node root = doc.child(RootName);
    if (!root)
        return refuse(tr("The file is no sensor offset table file."));
    const pugi::xml_node header = root.child("Header");
    if (!header)
        return refuse(tr("The file has no header."), root);
    TSensOCalHVersionType version;
    // An unreadable version does not refuse the file; the load goes on with a default version.
    if (!ParseModuleVersion(QString::fromUtf8(header.child("VersionInfo").text().get()), version))
        version = TSensOCalHVersionType{};
    // Missing, the count is not known; given, it has to be the rows' (the writer writes it).
    const pugi::xml_node countNode = header.child("AllRecordCount");
    int32_t allRecordCount = -1;
    if (countNode) {
        bool ok = false;
        allRecordCount = QString::fromUtf8(countNode.text().get()).trimmed().toInt(&ok);
        if (!ok)
            return refuse(tr("The header's row count (AllRecordCount) does not read."), countNode);
    }
    const pugi::xml_node data = root.child("OffsetCalTableData");
    if (!data)
        return refuse(tr("The file holds no offset table."), root);
    // The writer never writes a table without rows: such a file would empty the table
    // while the load answers 0 (refused), so it is refused and the table kept.
    if (!data.find_child([](const pugi::xml_node &aChild) { return aChild.type() == pugi::node_element; }))
        return refuse(tr("The file's offset table holds no rows."), data);
    if (countNode) {
        int32_t recordNumber = 0;
        // A Record_Number that does not read is passed over here, because LoadValuesFromXmlNode
        // refuses it with a reason of its own. As that function also compares Record_Number with
        // the rows, a header count that passes here has to match the rows as well.
        if (V3Xml::ReadInt(data, "Record_Number", recordNumber) && recordNumber != allRecordCount)
            return refuse(tr("The header counts %1 rows (AllRecordCount); the offset table's Record_Number says %2.")
                              .arg(allRecordCount)
                              .arg(recordNumber),
                          countNode);
    }
    // The two settings reach the row checks through members, not parameters. They must be in place
    // before LoadValuesFromXmlNode is called.
    FLoadSensorCount = aSensorCount;
    FLoadRowsByPlace = aRowsByPlace;
    BeginLoad(allRecordCount > 0 ? uint32_t(allRecordCount) : 0u);
    const bool loaded = LoadValuesFromXmlNode(data);
    // Read before EndLoad for the same reason as in SaveToBytes: a completion handler that starts
    // another load would reset it.
    const int32_t rows = FAllLoadedItemCount;
    EndLoad();
    // Put back to "no device known" after success and refusal alike, so that a direct call of
    // LoadValuesFromXmlNode is not measured against the device of an earlier load.
    FLoadSensorCount = -1;
    FLoadRowsByPlace = false;
    if (!loaded)
        return refuse(QString());
    // The version is recorded once the rows are in the table, so it belongs to the offsets now
    // listed.
    FLastLoadedModuleVersion = version;
    return rows;
}

int32_t TSensorOffsetCalTableHolder::LoadFromStream(QIODevice *aStream, int32_t aSensorCount, bool aRowsByPlace)
{
    if (!aStream || !aStream->isReadable()) {
        RefuseLoad(tr("The file cannot be read."));
        return 0;
    }
    // Asks for one byte more than allowed: getting 16777217 bytes proves the content too long
    // without reading the rest, and works for streams that cannot tell their size.
    const QByteArray bytes = aStream->read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize) {
        RefuseLoad(tr("The file is far larger than a sensor offset table file."));
        return 0;
    }
    return LoadFromBytes(bytes, aSensorCount, aRowsByPlace);
}

int32_t TSensorOffsetCalTableHolder::SaveToFile(const QString &aFileNameWithPath, bool aIfFileExitOwerWrite,
                                                bool aOnlyCheckedItem)
{
    FLastSaveReason.clear();
    if (aFileNameWithPath.isEmpty())
        return RefuseSave(tr("No file name was given."));
    // An existing file is refused before anything is built, unless the caller has allowed it to be
    // replaced.
    if (QFileInfo::exists(aFileNameWithPath) && !aIfFileExitOwerWrite)
        return RefuseSave(tr("The file already exists."));
    int32_t saved = 0;
    const QByteArray bytes = SaveToBytes(aOnlyCheckedItem, saved);
    // SaveToBytes has already recorded why there is nothing to write, so 0 is returned without a
    // new reason that would cover it.
    if (bytes.isEmpty())
        return 0;
    QString error;
    if (!WriteFileAtomic(aFileNameWithPath, bytes, &error)) {
        qCWarning(lcOffsetFiles) << "sensor offset table not saved to" << aFileNameWithPath << ":" << error;
        // The system's own message is preferred; the general text stands in when none came back.
        return RefuseSave(error.isEmpty() ? tr("The file could not be written.") : error);
    }
    return saved;
}

int32_t TSensorOffsetCalTableHolder::LoadFromFile(const QString &aFileNameWithPath, int32_t aSensorCount,
                                                  bool aRowsByPlace)
{
    FLastLoadReason.clear();
    FLastLoadPlace.clear();
    if (aFileNameWithPath.isEmpty()) {
        RefuseLoad(tr("No file name was given."));
        return 0;
    }
    QFile file(aFileNameWithPath);
    if (!file.exists()) {
        RefuseLoad(tr("The file does not exist."));
        return 0;
    }
    // Refuses by size before the file is opened. LoadFromStream limits the bytes again, which
    // covers a file that grows in between or reports no true size.
    if (file.size() > MaxFileSize) {
        RefuseLoad(tr("The file is far larger than a sensor offset table file."));
        return 0;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        RefuseLoad(file.errorString());
        return 0;
    }
    return LoadFromStream(&file, aSensorCount, aRowsByPlace);
}
