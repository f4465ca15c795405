// The calibration table holder: binding, its XML element and its semicolon text export.
#include "CalTableContainer3.h"

#include "AtomicFile.h"
#include "Format.h"
#include "ParameterHolderV3.h"
#include "TableXmlNumbers.h"
#include "TextFileDecoding.h"
#include "V3XmlValues.h"
#include "WithinUpdate.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <cstring>

// Binds one calibration table to a parameter holder and carries its points to and from an XML
// element and a semicolon text. Both writers count the points first and leave before the start
// event when there are none; units come from the table, values from its rows. Both readers refill
// one scratch row and hand it to AddFromOtherItem: the XML reader straight into the cleared table,
// the text reader into a scratch table that replaces the contents at the end. Writer and reader of
// a format must agree on attribute names or column order, so change them together. A start event
// is followed by its complete event on the failing paths too.
Q_LOGGING_CATEGORY(lcCalFiles, "verimo.tables.cal")

namespace {

// Indexed by TCalValueGroup, so the rows must stay in the order of that enum. The same names serve
// the points and, for the units, the enclosing element, in writing and in reading; renaming one
// makes elements saved earlier lose that value or unit on loading.
const TTableXmlNames CalXmlNames[CalValueGroupCount] = {{"SourceValue", "SourceUnit", "SourceUnitCode"},
                                                      {"TargetValue", "TargetUnit", "TargetUnitCode"},
                                                      {"ExtraValue", "ExtraUnit", "ExtraUnitCode"},
                                                      {"Extra2Value", "Extra2Unit", "Extra2UnitCode"},
                                                      {"Extra3Value", "Extra3Unit", "Extra3UnitCode"}};
const QString CalNumberSeparators = QStringLiteral(".,");
// Eleven separators delimit twelve fields, Index 0 to 11; the text reader asks only for 0 to 4.
constexpr int CalCsvMaxSeparators = 11;
// 64 MiB, compared with the size on disk before readAll, which would take the whole file into
// memory.
constexpr qint64 CalMaxFileSize = 64 * 1024 * 1024;

// The groups a writer takes: source and target, the extras only when asked.
int CalGroupsWritten(bool aExtra)
{
    // The result is an upper bound for a loop from 0. calg_Extra is 2, so without extras the loop
    // covers 0 (source) and 1 (target); with them it runs through all five groups. This relies on
    // source and target coming first in the enum.
    return aExtra ? CalValueGroupCount : calg_Extra;
}

// "%0.4f" with ',' whatever the user's settings.
QString CalCsvNumber(double aValue)
{
    // The settings are a local copy, so the changed separator affects nothing else. Four decimals
    // are kept: 1.5 becomes "1,5000" and 12.34567 becomes "12,3457", so a value read back from the
    // text can differ from the one in the table.
    TFormatSettings fs = TFormatSettings::Invariant();
    fs.DecimalSeparator = QLatin1Char(',');
    return Format(QStringLiteral("%0.4f"), {aValue}, fs);
}

bool WriteCalItemToXmlNode(const TCalTableItem_V3 *aRow, pugi::xml_node aNode, bool aUnits, bool aExtra)
{
    // A false here keeps the caller from counting the point, which is how the record number stays
    // equal to the elements written.
    if (!aRow || !aNode)
        return false;
    pugi::xml_node item = aNode.append_child("Item");
    item.append_attribute("ID") = aRow->NoIndex();
    for (int g = 0; g < CalGroupsWritten(aExtra); ++g) {
        const TTableRowValue &group = aRow->Group(TCalValueGroup(g));
        WriteTableXmlValue(item, CalXmlNames[g], group.Value, group.UnitStr, group.UnitCode, aUnits);
    }
    return true;
}

bool ReadCalItemFromXmlNode(const pugi::xml_node &aNode, TCalTableItem_V3 *aRow)
{
    // The name of a text node is empty in pugixml, so stray text between the points fails here
    // just like a foreign element.
    if (!aRow || !aNode || std::strcmp(aNode.name(), "Item") != 0)
        return false;
    int32_t id = 0;
    if (!V3Xml::ReadInt(aNode, "ID", id))
        return false;
    // All groups are read into locals before the row is touched, so a point refused for its name
    // or ID leaves the row as it was.
    TCalPointValue groups[CalValueGroupCount];
    for (int g = 0; g < CalValueGroupCount; ++g)
        groups[g] = ReadTableXmlValue(aNode, CalXmlNames[g], CalNumberSeparators);
    const bool autoUnit = aRow->AutoUnitStrByUnitCodeOn();
    WithinUpdate(*aRow, [&] {
        // Automatic unit texts must be off before the units are set, because the row refuses a
        // unit text while texts follow the codes. The earlier mode comes back as the last step of
        // the same bracket.
        aRow->SetAutoUnitStrByUnitCodeOn(false);
        aRow->SetNoIndex(id);
        for (int g = 0; g < CalValueGroupCount; ++g) {
            aRow->SetValue(TCalValueGroup(g), groups[g].Value);
            aRow->SetValueUnit(TCalValueGroup(g), groups[g].UnitStr, groups[g].UnitCode);
        }
        // SetValue marks a group valid only when its value differs from the one held, and the row
        // is reused from point to point. This call sets the five flags and the row's own flag
        // whatever the values were.
        aRow->SetValueOkValid(true);
        aRow->SetAutoUnitStrByUnitCodeOn(autoUnit);
    });
    return true;
}

// The element's units: texts and codes where present; false when one does not read.
bool ReadCalNodeUnits(const pugi::xml_node &aNode, TCalPointValue (&aUnits)[CalValueGroupCount])
{
    for (int g = 0; g < CalValueGroupCount; ++g) {
        V3Xml::ReadText(aNode, CalXmlNames[g].Unit, aUnits[g].UnitStr);
        int64_t code = 0;
        if (V3Xml::HasAttr(aNode, CalXmlNames[g].UnitCode)) {
            // The range check comes before the cast to uint8_t, which would otherwise wrap
            // silently: 256 would turn into code 0. On false the groups before the bad one are
            // already filled, so the caller must drop the whole array.
            if (!V3Xml::ReadIntRange(aNode, CalXmlNames[g].UnitCode, 0, 255, code))
                return false;
            aUnits[g].UnitCode = uint8_t(code);
        }
    }
    return true;
}

} // namespace

// ================================================================ holder

TCalTableHolder_V3::TCalTableHolder_V3(QObject *AOwner) : TBaseTableHolder(AOwner) {}

TCalTableHolder_V3::~TCalTableHolder_V3()
{
    if (CalTable())
        CalTable()->SetParameterHolder(nullptr);
    FreeTableItems();
}

TBaseTableItems *TCalTableHolder_V3::CreateTableItems()
{
    return new TCalTableItems_V3(this);
}

void TCalTableHolder_V3::Assign(TPersistent *Source)
{
    // A Source of another kind gives a null pointer from the cast and goes to the base alone. The
    // test against this keeps the table from being assigned to itself.
    if (auto *source = dynamic_cast<TCalTableHolder_V3 *>(Source); source && source != this && CalTable())
        CalTable()->Assign(source->CalTable());
    TBaseTableHolder::Assign(Source);
}

void TCalTableHolder_V3::SetParameterHolder(TParameterHolderV3 *Value)
{
    // The QPointer turns null when the parameter holder is destroyed, so passing null after that
    // counts as no change and returns here.
    if (Value == FParameterHolder.data())
        return;
    if (FParameterHolder && CalTable())
        CalTable()->SetParameterHolder(nullptr);
    FParameterHolder = Value;
    // With use switched off the new holder is only remembered; SetParameterHolderUsedOn(true)
    // binds the table to it later.
    if (Value && FUsedParameterHolder && CalTable())
        CalTable()->SetParameterHolder(Value);
}

void TCalTableHolder_V3::SetParameterHolderUsedOn(bool Value)
{
    if (Value == FUsedParameterHolder)
        return;
    FUsedParameterHolder = Value;
    // Switching off keeps FParameterHolder, so switching on again needs no new call to
    // SetParameterHolder.
    if (CalTable())
        CalTable()->SetParameterHolder(Value ? FParameterHolder.data() : nullptr);
}

int32_t TCalTableHolder_V3::CountPointsToWrite(bool aOnlyValidOkItem) const
{
    const TCalTableItems_V3 *table = CalTable();
    if (!table)
        return 0;
    // With aOnlyValidOkItem this must count the same rows that the writers select by
    // GetValueOkValid, since they use it as the total for progress and, in XML, as the record
    // number.
    return aOnlyValidOkItem ? table->GetValidItemNum() : table->Count();
}

// ---------------------------------------------------------------- XML element

bool TCalTableHolder_V3::GetValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aOnlyValidOkItem, bool aAddExtraValue)
{
    // Points are appended behind children already in the element, so pass one without "Item"
    // children; otherwise the record number will not match on loading.
    const int32_t toWrite = CountPointsToWrite(aOnlyValidOkItem);
    if (!aXmlRootItem || toWrite == 0)
        return false;
    TCalTableItems_V3 *table = CalTable();
    DoSaveStart();
    V3Xml::SetInt(aXmlRootItem, "Record_Number", toWrite);
    // Units are written once on the element, which is why the points below are written with aUnits
    // false.
    for (int g = 0; g < CalGroupsWritten(aAddExtraValue); ++g) {
        V3Xml::SetText(aXmlRootItem, CalXmlNames[g].Unit, table->UnitStr(TCalValueGroup(g)));
        V3Xml::SetInt(aXmlRootItem, CalXmlNames[g].UnitCode, table->UnitCode(TCalValueGroup(g)));
    }
    int32_t written = 0;
    for (int32_t i = 0; i < table->Count(); ++i) {
        const TCalTableItem_V3 *row = table->GetItem(i);
        if ((!aOnlyValidOkItem || row->GetValueOkValid())
            && WriteCalItemToXmlNode(row, aXmlRootItem, false, aAddExtraValue))
            ++written;
        // Called for skipped rows as well: with five rows of which three are valid, it runs five
        // times while written climbs to 3 of 3.
        DoSaveProgressItems(toWrite, written);
    }
    if (written > 0 && written < toWrite)
        V3Xml::SetInt(aXmlRootItem, "Record_Number", written);
    DoSaveComplete(written);
    return written > 0 && written <= toWrite;
}

bool TCalTableHolder_V3::LoadValuesFromXmlNode(const pugi::xml_node &aXmlRootItem)
{
    TCalTableItems_V3 *table = CalTable();
    int32_t recordNumber = 0;
    TCalPointValue units[CalValueGroupCount];
    // Both reads fill locals only, so the existing points survive an element that is refused here.
    if (!aXmlRootItem || !table || !V3Xml::ReadInt(aXmlRootItem, "Record_Number", recordNumber)
        || !ReadCalNodeUnits(aXmlRootItem, units))
        return false; // nothing changed, no event
    DoLoadStart();
    const bool autoUnit = table->AutoUnitDimByUnitCode();
    // The table ignores unit texts while they follow the codes, so the mode is off while the
    // element's texts are set. It is restored after the bracket, which a failed point also reaches
    // because the loop is left by break.
    table->SetAutoUnitDimByUnitCode(false);
    int32_t read = 0;
    bool failed = false;
    TCalTableItem_V3 row;
    row.Create(nullptr);
    WithinUpdate(*table, [&] {
        table->Clear();
        for (int g = 0; g < CalValueGroupCount; ++g)
            table->SetValueUnit(TCalValueGroup(g), units[g].UnitStr, units[g].UnitCode);
        for (pugi::xml_node child = aXmlRootItem.first_child(); child; child = child.next_sibling()) {
            if (!ReadCalItemFromXmlNode(child, &row)) {
                failed = true;
                break;
            }
            // The element's units replace any the point carried.
            for (int g = 0; g < CalValueGroupCount; ++g)
                row.SetValueUnit(TCalValueGroup(g), units[g].UnitStr, units[g].UnitCode);
            if (table->AddFromOtherItem(&row))
                ++read;
            DoLoadProgressItems(recordNumber, read);
        }
    });
    DoLoadComplete(read);
    table->SetAutoUnitDimByUnitCode(autoUnit);
    // A point the table does not take is not counted, so it makes the result false although
    // reading went on. A record number of 0 with no children clears the table and returns true.
    return !failed && read == recordNumber;
}

// ---------------------------------------------------------------- text export

QString TCalTableHolder_V3::GetCSVField(const QString &aLine, int Index)
{
    // Holds the positions of the semicolons; a field lies between two neighbours. For "10;20;30"
    // they are 2 and 5: Index 0 takes the first two characters, Index 1 starts at 3 and takes 5 -
    // 3 = 2 characters, "20", and Index 2 runs from 6 to the end.
    QList<qsizetype> separators;
    for (qsizetype i = 0; i < aLine.size() && separators.size() < CalCsvMaxSeparators; ++i)
        if (aLine.at(i) == QLatin1Char(';'))
            separators.append(i);
    if (separators.isEmpty() || Index < 0)
        return QString();
    if (Index == 0)
        return aLine.left(separators.first());
    if (separators.size() < Index)
        return aLine;
    const qsizetype from = separators.at(Index - 1) + 1;
    if (separators.size() > Index)
        return aLine.mid(from, separators.at(Index) - from);
    return aLine.mid(from);
}

QByteArray TCalTableHolder_V3::BuildCSVText(bool aOnlyValidOkItem, bool aAddExtraValue, bool aAddAllExtraValues,
                                            int32_t &aWritten)
{
    aWritten = 0;
    const int32_t toWrite = CountPointsToWrite(aOnlyValidOkItem);
    if (toWrite == 0)
        return QByteArray();
    TCalTableItems_V3 *table = CalTable();
    // Columns: target first, then source, the extra, the second and third extras.
    QList<TCalValueGroup> columns{calg_Target, calg_Source};
    // LoadFromCSVFile assigns columns by position, not by title, in the order target, source,
    // extra, second extra, third extra; keep the two orders in step.
    if (aAddExtraValue)
        columns.append(calg_Extra);
    if (aAddAllExtraValues)
        columns.append({calg_Extra2, calg_Extra3});
    // Indexed by group, not by column, so source stands first here although target is the first
    // column. The loader recognises a file by the text "Target value", so that title must keep its
    // wording.
    const char *titles[CalValueGroupCount] = {"Source value", "Target value", "Extra value", "Extra2 value",
                                              "Extra3 value"};
    DoSaveStart();
    QStringList header;
    // The two-argument arg fills both places in one pass, so a percent sign in a unit text is not
    // taken for a placeholder.
    for (const TCalValueGroup g : columns)
        header << QStringLiteral("%1 [%2]").arg(QLatin1String(titles[g]), table->UnitStr(g));
    QString text = header.join(QLatin1Char(';')) + QLatin1String("\r\n");
    for (int32_t i = 0; i < table->Count(); ++i) {
        const TCalTableItem_V3 *row = table->GetItem(i);
        if (!aOnlyValidOkItem || row->GetValueOkValid()) {
            QStringList fields;
            for (const TCalValueGroup g : columns)
                fields << CalCsvNumber(row->Value(g));
            text += fields.join(QLatin1Char(';')) + QLatin1String("\r\n");
            ++aWritten;
        }
        DoSaveProgressItems(toWrite, aWritten);
    }
    DoSaveComplete(aWritten);
    return text.toUtf8();
}

int32_t TCalTableHolder_V3::SaveToCSVStream(QIODevice *aStream, bool aOnlyValidOkItem, bool aAddExtraValue,
                                            bool aAddAllExtraValues)
{
    if (!aStream)
        return 0;
    int32_t written = 0;
    const QByteArray bytes = BuildCSVText(aOnlyValidOkItem, aAddExtraValue, aAddAllExtraValues, written);
    if (written == 0)
        return 0;
    // A device may take fewer bytes than offered; a short write counts as an error just as a
    // failed one does, and part of the text may then already be in the stream.
    return aStream->write(bytes) == bytes.size() ? written : -1;
}

int32_t TCalTableHolder_V3::SaveToCSVFile(const QString &aFileNameWithPath, bool aIfFileExitOwerWrite,
                                          bool aOnlyValidOkItem, bool aAddExtraValue, bool aAddAllExtraValues)
{
    // An existing file that may not be overwritten gives 0, the same as an empty table, so the
    // result alone does not tell the two apart.
    if (aFileNameWithPath.isEmpty() || (QFileInfo::exists(aFileNameWithPath) && !aIfFileExitOwerWrite))
        return 0;
    // Counted and built first: with nothing to write an existing file stays.
    int32_t written = 0;
    const QByteArray bytes = BuildCSVText(aOnlyValidOkItem, aAddExtraValue, aAddAllExtraValues, written);
    if (written == 0)
        return 0;
    QString why;
    if (!WriteFileAtomic(aFileNameWithPath, bytes, &why)) {
        qCWarning(lcCalFiles).noquote() << "calibration table not written:" << aFileNameWithPath << why;
        return -1;
    }
    return written;
}

int32_t TCalTableHolder_V3::LoadFromCSVFile(const QString &aFileNameWithPath)
{
    TCalTableItems_V3 *table = CalTable();
    if (aFileNameWithPath.isEmpty() || !table)
        return -1;
    if (!QFileInfo::exists(aFileNameWithPath))
        return -2;
    DoLoadStart();
    QFile file(aFileNameWithPath);
    QStringList lines;
    // A file that is too large or cannot be opened leaves lines empty and ends as -3 below, with
    // the complete event sent to match the start.
    if (QFileInfo(aFileNameWithPath).size() <= CalMaxFileSize && file.open(QIODevice::ReadOnly))
        lines = TextFileLines(file.readAll());
    if (lines.isEmpty() || !lines.first().contains(QLatin1String("Target value"), Qt::CaseInsensitive)) {
        DoLoadComplete(0);
        return -3;
    }
    // Read into a scratch table: the table is replaced only when a row was added.
    TCalTableItems_V3 scratch;
    // The same limit as the real table, so the scratch table does not collect more rows than can
    // be moved over.
    scratch.SetTableMaxSize(table->TableMaxSize());
    TCalTableItem_V3 row;
    row.Create(nullptr);
    // Units are taken from the table before it is cleared, as those in the title line are not
    // read. They need setting only once because ClearItemValue leaves units alone.
    for (int g = 0; g < CalValueGroupCount; ++g)
        row.SetValueUnit(TCalValueGroup(g), table->UnitStr(TCalValueGroup(g)), table->UnitCode(TCalValueGroup(g)));
    const TCalValueGroup fieldGroups[CalValueGroupCount] = {calg_Target, calg_Source, calg_Extra, calg_Extra2,
                                                            calg_Extra3};
    int32_t read = 0;
    // Starts at 1 to pass over the title line, which is also why the progress total is one less
    // than the number of lines.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        row.ClearItemValue();
        bool any = false;
        for (int f = 0; f < CalValueGroupCount; ++f) {
            double value = 0;
            if (ReadTableNumberText(GetCSVField(lines.at(i), f), QStringLiteral(",."), value)) {
                row.SetValue(fieldGroups[f], value);
                any = true;
            }
        }
        if (any) {
            ++read;
            // Only the row's own flag: the groups that did not convert stay invalid.
            if (row.SourceValueValid() && row.TargetValueValid())
                row.TBaseTableItem::SetValueOkValid(true);
            scratch.AddFromOtherItem(&row); // a full table refuses it; the line still counts
        }
        DoLoadProgressItems(int32_t(lines.size() - 1), read);
    }
    if (scratch.Count() > 0) {
        WithinUpdate(*table, [&] {
            table->Clear();
            for (int32_t i = 0; i < scratch.Count(); ++i)
                table->AddFromOtherItem(scratch.GetItem(i));
            // The text has no number column and the scratch row is never given a number, so the
            // points are numbered here once all are in place.
            table->ReNumbering();
        });
    }
    DoLoadComplete(read);
    return read;
}
