/*
 * Builds a definition document from a flat list already in memory and a set of callbacks that
 * choose each parameter's record type, group and security code. BuildDefinition makes the items
 * and their records, hands a TItemEditor to the telling data, and then serializes the holder. The
 * editor finds its item by id on each call and uses the result directly, so the items must exist
 * before it runs. Limit rules and name lists are later picked by index, which makes the order of
 * the calls that add them part of the data.
 */
#include "V3TableBuilder.h"

#include "EnabledStateDependences.h"
#include "FirmwareVersionLimits.h"
#include "LimitDependences.h"
#include "ParameterHolderV3.h"
#include "RealParamItems.h"
#include "TypedParamItems.h"
#include "ValueLimitItems.h"
#include "ValueLimitLists.h"
#include "ValueNameLists.h"

#include <QBuffer>
#include <QFile>
#include <pugixml.hpp>

namespace v3defs {

namespace {

// A dependence on item aDep, switched on.
template <class TSetting> TSetting *On(TSetting *aSetting, int32_t aDep)
{
    // The setting comes back with its own type, so a caller can chain setters that only that kind
    // of dependence has.
    aSetting->SetDependenceParamItemID(aDep);
    aSetting->SetDependenceOn(true);
    return aSetting;
}

} // namespace

// Adds to aRows without clearing it, so a caller wanting only this file's rows passes an empty
// map. The empty test at the end looks at the whole map, not at what this call added.
bool ReadFlatList(const QString &aPath, TFlatList &aRows, QString &aError)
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
    // The path matches at any depth, so the root element's name does not matter. Well-formed XML
    // without such nodes passes the parser and is turned down by the empty test below.
    for (pugi::xpath_node n : doc.select_nodes("//Parameters_Data/Item")) {
        const pugi::xml_node item = n.node();
        TFlatRow row;
        row.Type = item.attribute("Type").as_int();
        // A missing Group reads as 1 and a missing Type as 0, the same defaults TFlatRow has.
        row.Group = item.attribute("Group").as_int(1);
        row.Name = QString::fromUtf8(item.attribute("Name").value());
        // A repeated ID overwrites the earlier row.
        aRows[item.attribute("ID").as_int()] = row;
    }
    if (aRows.empty()) {
        aError = QStringLiteral("%1 has no parameters").arg(aPath);
        return false;
    }
    return true;
}

// Only the capitals 'A' to 'D' pick a segment; 0 and other characters mean the whole value.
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

uint16_t GroupSecurityCode(int32_t aPid, TParamItemGroupType aGroup)
{
    // The parameter is tested before the group, so 99 gets SLLockCode even when its group is
    // pt_Info.
    if (aPid == 99)
        return SLLockCode;
    switch (aGroup) {
    case pt_Info: return SLInformation;
    case pt_Calibrate: return SLCalibration;
    case pt_Service: return SLSimulation;
    default: return SLSettings;
    }
}

TBaseParamItem *TItemEditor::Item(int32_t aId) const { return FItems->GetItemByParamID(aId); }

void TItemEditor::Range(int32_t aId, double aMin, double aMax)
{
    // Each call adds one more rule and replaces none. The item's list must make
    // TNumTypeMaxMinLimitItem rules, since the cast result is used directly.
    auto *rule = dynamic_cast<TNumTypeMaxMinLimitItem *>(Item(aId)->ValueLimits()->Add());
    rule->SetMinValueInFloat(aMin);
    rule->SetMaxValueInFloat(aMax);
    rule->SetMinValueCheckOn(true);
    rule->SetMaxValueCheckOn(true);
}

void TItemEditor::Ranges(int32_t aId, std::initializer_list<std::pair<double, double>> aRanges)
{
    // The pairs become rules in the order given: {0, 1} and {5, 9} on an item without rules make
    // 0..1 the first and 5..9 the second, whose maximum MaxBy would then drive.
    for (const auto &r : aRanges)
        Range(aId, r.first, r.second);
}

void TItemEditor::Equal(int32_t aId, double aValue)
{
    auto *rule = dynamic_cast<TNumTypeMaxMinLimitItem *>(Item(aId)->ValueLimits()->AddEqual());
    // The value to match is stored as the rule's maximum; no minimum is written here.
    rule->SetMaxValueInFloat(aValue);
}

void TItemEditor::Default(int32_t aId, double aValue)
{
    TBaseParamItem *item = Item(aId);
    // QString::number keeps six significant digits, so 0.25 becomes "0.25" but 1234567 becomes
    // "1.23457e+06". The current value is set to the same text, so the item starts at its default.
    item->SetDefaultValueInStr(QString::number(aValue));
    item->SetValueInStr(QString::number(aValue));
}

void TItemEditor::Unit(int32_t aId, const char *aUnit, uint8_t aCode, uint8_t aDecimals)
{
    TBaseParamItem *item = Item(aId);
    // The unit and its code are written for both the current and the default value, so that the
    // two start out in the same unit.
    item->SetValueUnit(QString::fromUtf8(aUnit));
    item->SetValueUnitCode(aCode);
    item->SetDefaultValueUnit(QString::fromUtf8(aUnit));
    item->SetDefaultValueUnitCode(aCode);
    item->SetDecimalNum(aDecimals);
}

void TItemEditor::Names(int32_t aId, std::initializer_list<TName> aNames)
{
    TBaseParamItem *item = Item(aId);
    // Every list of an item stays in group 0: the item's list dependence picks a list by
    // its index within the selected group, so a list in a group of its own is never found.
    TValueNameListsItem *group = item->ValueNameListsTable()->Add();
    for (const TName &n : aNames) {
        TValueNameListItem *entry = group->ValueNameList()->Add();
        entry->SetCaption(QString::fromUtf8(n.Caption));
        entry->SetValue(n.Value);
        // The default of -1 leaves the entry's code untouched, while 0 counts as a code and is
        // written.
        if (n.UnitCode >= 0)
            entry->SetCode(n.UnitCode);
    }
}

void TItemEditor::UnitBy(int32_t aId, int32_t aDep, TDependenceUnitMode aMode)
{
    On(Deps(aId)->UnitDependenceSettings(), aDep)->SetDependenceMode(aMode);
}

void TItemEditor::NamesBy(int32_t aId, int32_t aDep) { On(Deps(aId)->ValueNameTableDependenceSettings(), aDep); }

void TItemEditor::EnabledBy(int32_t aId, int32_t aDep)
{
    On(Deps(aId)->EnabledDependenceSettings(), aDep)->SetDependenceMode(dpeMode_Normal);
}

void TItemEditor::EnabledWhile(int32_t aId, int32_t aDep, double aFrom, double aTo)
{
    auto *s = On(Deps(aId)->EnabledDependenceSettings(), aDep);
    // Equal ends choose the single-value mode: 2 and 2 give dpeMode_OnValue at 2, while 2 and 5
    // give dpeMode_OnOffValue with both ends stored.
    s->SetDependenceMode(aFrom == aTo ? dpeMode_OnValue : dpeMode_OnOffValue);
    s->SetDependenceOnValue(aFrom);
    s->SetDependenceOffValue(aTo);
}

void TItemEditor::MaxBy(int32_t aId, int32_t aDep)
{
    // The index counts from 0, so the item needs two limit rules, added with Range or Ranges.
    On(Deps(aId)->MaxValueDependenceSettings(), aDep)->SetWhichLimitItem(1);
}

void TItemEditor::SecondaryEnabledBy(int32_t aId, int32_t aDep)
{
    On(Deps(aId)->SecondaryEnabledDependenceSettings(), aDep)->SetDependenceMode(dpeMode_Normal);
}

void TItemEditor::LimitsBy(int32_t aId, int32_t aDep) { On(Deps(aId)->ValueLimitsDependenceSettings(), aDep); }

void TItemEditor::VersionFrom(int32_t aId, uint32_t aVersion)
{
    auto *rule = dynamic_cast<TNumTypeVersionLimitMaxMinItem *>(Item(aId)->VersionLimits()->Add());
    // Only the minimum check is switched on here; the upper end is just stored.
    rule->SetMinValue(aVersion);
    rule->SetMaxValue(99999);
    rule->SetMinValueCheckOn(true);
}

void TItemEditor::ValueFromByFunction(int32_t aId, int32_t aDep)
{
    auto *s = On(Deps(aId)->ValueGetDependenceSettings(), aDep);
    s->SetDependenceMode(dpVMode_OnAlways);
    s->SetWhichValueUseSettings(dpVWhichValueSet_RealToReal);
    s->SetMyConvertFunctionEnabled(true);
}

// Replaces the code BuildDefinition gave the item, which works because the telling data runs after
// the item loop. The parameter's other items keep theirs.
void TItemEditor::SecurityCode(int32_t aId, uint16_t aCode) { Item(aId)->SetSecurityLevel(aCode); }

TBaseParamItemDependenceSettings *TItemEditor::Deps(int32_t aId) const
{
    return static_cast<TBaseParamItemDependenceSettings *>(Item(aId)->DependenceSettings());
}

// RecordType, Group and SecurityCode must be set whenever there are rows, since calling an empty
// std::function throws; TellingData may be left empty.
QByteArray BuildDefinition(const TFlatList &aFlat, const TDefinitionParts &aParts, QString &aError)
{
    TParameterHolderV3 holder;
    TParameterItemsPHV3 *items = holder.Parameters();
    items->SetLastChangedTimeMode(tsmt_All);
    items->SetModified(true);
    holder.SetAutoValueConvertByUnitCodeEnabled(true);

    for (const TItemRow &row : aParts.Rows) {
        const auto found = aFlat.find(row.Pid);
        // A null row tells the callbacks that the parameter is not in the flat list, and they must
        // be ready for it.
        const TFlatRow *flatRow = found != aFlat.end() ? &found->second : nullptr;
        TBaseParamItem *item = items->Add(row.Id, aParts.RecordType(row.Pid, flatRow), row.Pid, SegmentOf(row.Digit));
        if (!item) {
            aError = QStringLiteral("item %1 (P%2) refused").arg(row.Id).arg(row.Pid);
            return {};
        }
        // Asked once per row, so the item, its security code and its record all follow the same
        // group.
        const TParamItemGroupType group = aParts.Group(row.Pid, flatRow);
        item->BeginUpdate();
        // Rules the new item may already hold would shift the index MaxBy uses, so the list is
        // emptied before the telling data fills it.
        item->ValueLimits()->DelAllItems();
        item->SetCaption(QString::fromUtf8(row.Caption));
        item->SetUsed(row.Used);
        item->SetParamGroup(group);
        item->SetSecurityLevel(aParts.SecurityCode(row.Pid, group));
        item->EndUpdate();

        // Relies on items->Add having made the parameter's record. When several items share a
        // parameter, the last row's group stays on it.
        TRealParamItem *record = items->RealParameterItems()->GetItemByParamNumberID(row.Pid);
        record->SetParamGroup(group);
        record->SetCaptionName(flatRow ? flatRow->Name : QString::fromUtf8(row.Caption));
    }
    // Parameters of the flat list that no item shows still have their record.
    if (aParts.RecordForEveryFlatParameter)
        for (const auto &[pid, row] : aFlat) {
            if (items->RealParameterItems()->GetItemByParamNumberID(pid))
                continue;
            // These records bypass the callbacks: type and group are the flat list's numbers, cast
            // as they stand.
            TRealParamItem *record = items->RealParameterItems()->Add(pid, TRParamType(row.Type));
            record->SetCaptionName(row.Name);
            record->SetParamGroup(TParamItemGroupType(row.Group));
        }

    TItemEditor editor(items);
    if (aParts.TellingData)
        aParts.TellingData(editor);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    if (holder.SaveToStream(&buffer) <= 0) {
        aError = QStringLiteral("the writer wrote nothing");
        return {};
    }
    return buffer.data();
}

} // namespace v3defs
