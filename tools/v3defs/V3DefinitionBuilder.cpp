/*
 * Builds a definition document from a device's flat XML parameter list and its item table. The
 * list is first read into a map keyed by parameter number, then each table row makes an item and
 * fills in its parameter's record, and flat parameters still without a record get one. The telling
 * data comes last, because its editor looks items up by id. An unreadable list, a refused item or
 * an empty write each return an empty array with aError set.
 */
#include "V3DefinitionBuilder.h"

#include "ParameterHolderV3.h"
#include "RealParamItems.h"
#include "TypedParamItems.h"

#include <QBuffer>
#include <QFile>
#include <pugixml.hpp>

namespace v3defs {

namespace {

// Security codes of the 700-series scheme by group.
constexpr uint16_t SLSettings = 49407;
constexpr uint16_t SLInformation = 32853;
constexpr uint16_t SLCalibration = 49396;
constexpr uint16_t SLSimulation = 49237;
constexpr uint16_t SLLockCode = 192;

struct TFlatRow
{
    // Type and Group stay plain integers as read and are cast to their enums only where items and
    // records are made.
    int32_t Type = 0;
    int32_t Group = 1;
    QString Name;
};

bool ReadFlatList(const QString &aPath, std::map<int32_t, TFlatRow> &aRows, QString &aError)
{
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly)) {
        aError = QStringLiteral("cannot read %1").arg(aPath);
        return false;
    }
    const QByteArray bytes = file.readAll();
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()))) {
        aError = QStringLiteral("%1 is not XML").arg(aPath);
        return false;
    }
    for (pugi::xpath_node n : doc.select_nodes("//Parameters_Data/Item")) {
        const pugi::xml_node item = n.node();
        TFlatRow row;
        row.Type = item.attribute("Type").as_int();
        row.Group = item.attribute("Group").as_int(1);
        row.Name = QString::fromUtf8(item.attribute("Name").value());
        // The last Item with a given ID wins, and one without an ID lands under 0.
        aRows[item.attribute("ID").as_int()] = row;
    }
    if (aRows.empty()) {
        aError = QStringLiteral("%1 has no parameters").arg(aPath);
        return false;
    }
    return true;
}

TParamSegmentedType SegmentOf(char aDigit)
{
    switch (aDigit) {
    case 'A': return pst_SegmentedA;
    case 'B': return pst_SegmentedB;
    case 'C': return pst_SegmentedC;
    case 'D': return pst_SegmentedD;
    default: return pst_NotSegmented;
    }
}

uint16_t SecurityCodeOf(int32_t aPid, TParamItemGroupType aGroup)
{
    // Tested before the group, so parameter 99 gets 192 whatever group it is in.
    if (aPid == 99)
        return SLLockCode;
    switch (aGroup) {
    case pt_Info: return SLInformation;
    case pt_Calibrate: return SLCalibration;
    case pt_Service: return SLSimulation;
    default: return SLSettings;
    }
}

} // namespace

QByteArray BuildDefinition(const QString &aFlatListPath, const TDefinitionTables &aTables, QString &aError)
{
    std::map<int32_t, TFlatRow> flat;
    if (!ReadFlatList(aFlatListPath, flat, aError))
        return {};

    TParameterHolderV3 holder;
    TParameterItemsPHV3 *items = holder.Parameters();
    items->SetLastChangedTimeMode(tsmt_All);
    items->SetModified(true);
    holder.SetAutoValueConvertByUnitCodeEnabled(true);

    for (const TItemRow &row : aTables.Items) {
        const auto known = aTables.RecordTypes.find(row.Pid);
        const auto flatRow = flat.find(row.Pid);
        // The table's own record type goes before the flat list's; a parameter in neither becomes
        // a float.
        TRParamType type = ptype_Float;
        if (known != aTables.RecordTypes.end())
            type = known->second;
        else if (flatRow != flat.end())
            type = TRParamType(flatRow->second.Type);
        TBaseParamItem *item = items->Add(row.Id, type, row.Pid, SegmentOf(row.Digit));
        if (!item) {
            aError = QStringLiteral("item %1 (P%2) refused").arg(row.Id).arg(row.Pid);
            return {};
        }
        // Without a flat row, parameter 396 falls in pt_Info and so gets code 32853, while another
        // such parameter gets pt_Normal, which has no case in SecurityCodeOf and ends at 49407 (99
        // excepted).
        const TParamItemGroupType group =
            flatRow != flat.end() ? TParamItemGroupType(flatRow->second.Group) : (row.Pid == 396 ? pt_Info : pt_Normal);
        item->BeginUpdate();
        // Clearing the rules first means those the telling data adds are counted from the first
        // one, which MaxBy needs for its index.
        item->ValueLimits()->DelAllItems();
        item->SetCaption(QString::fromUtf8(row.Caption));
        item->SetUsed(row.Used);
        item->SetParamGroup(group);
        item->SetSecurityLevel(SecurityCodeOf(row.Pid, group));
        item->EndUpdate();

        // Nothing is added here: the lookup counts on items->Add having made the record. Items
        // sharing a parameter write to the same record.
        TRealParamItem *record = items->RealParameterItems()->GetItemByParamNumberID(row.Pid);
        record->SetParamGroup(group);
        record->SetCaptionName(flatRow != flat.end() ? flatRow->second.Name : QString::fromUtf8(row.Caption));
    }
    // Parameters of the flat list that no item shows still have their record.
    for (const auto &[pid, row] : flat) {
        if (items->RealParameterItems()->GetItemByParamNumberID(pid))
            continue;
        TRealParamItem *record = items->RealParameterItems()->Add(pid, TRParamType(row.Type));
        record->SetCaptionName(row.Name);
        record->SetParamGroup(TParamItemGroupType(row.Group));
    }

    TItemEditor editor(items);
    aTables.TellingData(editor);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    if (holder.SaveToStream(&buffer) <= 0) {
        aError = QStringLiteral("the writer wrote nothing");
        return {};
    }
    // Returned by value, so the bytes outlive the local buffer.
    return buffer.data();
}

} // namespace v3defs
