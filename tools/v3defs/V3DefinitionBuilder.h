#pragma once

#include "DependenceSettings.h"
#include "EnabledStateDependences.h"
#include "FirmwareVersionLimits.h"
#include "LimitDependences.h"
#include "ParameterItemsPHV3.h"
#include "TypedParamItems.h"
#include "UnitValueDependences.h"
#include "ValueLimitItems.h"
#include "ValueLimitLists.h"
#include "ValueNameLists.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <initializer_list>
#include <map>
#include <span>

class TBaseParamItem;

// What the definition tables of this folder share: the item rows, the editor that
// writes limits, value names and dependences onto the items, and the builder that
// makes a definition document from a device's flat parameter list and its tables.

namespace v3defs {

// One item: its id, parameter, digit ('A'..'D', or 0 for the whole value), caption
// and whether the windows use it.
struct TItemRow
{
    int32_t Id;
    int32_t Pid;
    char Digit;
    const char *Caption;
    bool Used = true;
};

inline constexpr bool NotUsed = false;

struct TName
{
    const char *Caption;
    double Value;
    int32_t UnitCode = -1;
};

// Writes the telling data of the items onto the holder's collection.
class TItemEditor
{
public:
    explicit TItemEditor(TParameterItemsPHV3 *aItems) : FItems(aItems) {}

    TBaseParamItem *Item(int32_t aId) const { return FItems->GetItemByParamID(aId); }

    void Range(int32_t aId, double aMin, double aMax)
    {
        auto *rule = dynamic_cast<TNumTypeMaxMinLimitItem *>(Item(aId)->ValueLimits()->Add());
        rule->SetMinValueInFloat(aMin);
        rule->SetMaxValueInFloat(aMax);
        rule->SetMinValueCheckOn(true);
        rule->SetMaxValueCheckOn(true);
    }
    void Ranges(int32_t aId, std::initializer_list<std::pair<double, double>> aRanges)
    {
        for (const auto &r : aRanges)
            Range(aId, r.first, r.second);
    }
    void Equal(int32_t aId, double aValue)
    {
        auto *rule = dynamic_cast<TNumTypeMaxMinLimitItem *>(Item(aId)->ValueLimits()->AddEqual());
        rule->SetMaxValueInFloat(aValue);
    }
    void Default(int32_t aId, double aValue)
    {
        TBaseParamItem *item = Item(aId);
        item->SetDefaultValueInStr(QString::number(aValue));
        item->SetValueInStr(QString::number(aValue));
    }
    void Unit(int32_t aId, const char *aUnit, uint8_t aCode, uint8_t aDecimals = 3)
    {
        TBaseParamItem *item = Item(aId);
        item->SetValueUnit(QString::fromUtf8(aUnit));
        item->SetValueUnitCode(aCode);
        item->SetDefaultValueUnit(QString::fromUtf8(aUnit));
        item->SetDefaultValueUnitCode(aCode);
        item->SetDecimalNum(aDecimals);
    }
    // One value name list; several calls give the groups a dependence chooses from.
    void Names(int32_t aId, std::initializer_list<TName> aNames)
    {
        TBaseParamItem *item = Item(aId);
        TValueNameListsItem *group = item->ValueNameListsTable()->Add();
        group->ValueNameList()->SetGroupID(item->ValueNameListsTable()->Count() - 1);
        for (const TName &n : aNames) {
            TValueNameListItem *entry = group->ValueNameList()->Add();
            entry->SetCaption(QString::fromUtf8(n.Caption));
            entry->SetValue(n.Value);
            if (n.UnitCode >= 0)
                entry->SetCode(n.UnitCode);
        }
    }
    void UnitBy(int32_t aId, int32_t aDep, TDependenceUnitMode aMode = dpuMode_OtherParamUnit)
    {
        On(Deps(aId)->UnitDependenceSettings(), aDep)->SetDependenceMode(aMode);
    }
    void NamesBy(int32_t aId, int32_t aDep) { On(Deps(aId)->ValueNameTableDependenceSettings(), aDep); }
    void EnabledBy(int32_t aId, int32_t aDep)
    {
        On(Deps(aId)->EnabledDependenceSettings(), aDep)->SetDependenceMode(dpeMode_Normal);
    }
    // Enabled while item aDep's value is aFrom (to aTo, both included).
    void EnabledWhile(int32_t aId, int32_t aDep, double aFrom, double aTo)
    {
        auto *s = On(Deps(aId)->EnabledDependenceSettings(), aDep);
        s->SetDependenceMode(aFrom == aTo ? dpeMode_OnValue : dpeMode_OnOffValue);
        s->SetDependenceOnValue(aFrom);
        s->SetDependenceOffValue(aTo);
    }
    // The maximum of the item's second limit rule is item aDep's value.
    void MaxBy(int32_t aId, int32_t aDep) { On(Deps(aId)->MaxValueDependenceSettings(), aDep)->SetWhichLimitItem(1); }
    void SecondaryEnabledBy(int32_t aId, int32_t aDep)
    {
        On(Deps(aId)->SecondaryEnabledDependenceSettings(), aDep)->SetDependenceMode(dpeMode_Normal);
    }
    void LimitsBy(int32_t aId, int32_t aDep) { On(Deps(aId)->ValueLimitsDependenceSettings(), aDep); }
    void VersionFrom(int32_t aId, uint32_t aVersion)
    {
        auto *rule = dynamic_cast<TNumTypeVersionLimitMaxMinItem *>(Item(aId)->VersionLimits()->Add());
        rule->SetMinValue(aVersion);
        rule->SetMaxValue(99999);
        rule->SetMinValueCheckOn(true);
    }
    // The value comes from aDep through the window's conversion function.
    void ValueFromByFunction(int32_t aId, int32_t aDep)
    {
        auto *s = On(Deps(aId)->ValueGetDependenceSettings(), aDep);
        s->SetDependenceMode(dpVMode_OnAlways);
        s->SetWhichValueUseSettings(dpVWhichValueSet_RealToReal);
        s->SetMyConvertFunctionEnabled(true);
    }

private:
    // A dependence on item aDep, switched on.
    template <class TSetting> static TSetting *On(TSetting *aSetting, int32_t aDep)
    {
        aSetting->SetDependenceParamItemID(aDep);
        aSetting->SetDependenceOn(true);
        return aSetting;
    }
    TBaseParamItemDependenceSettings *Deps(int32_t aId) const
    {
        return static_cast<TBaseParamItemDependenceSettings *>(Item(aId)->DependenceSettings());
    }
    TParameterItemsPHV3 *FItems;
};


// A device's tables: its items, the record types the flat list does not tell and the
// records beyond it, and the telling data written after the items exist.
struct TDefinitionTables
{
    std::span<const TItemRow> Items;
    const std::map<int32_t, TRParamType> &RecordTypes;
    std::function<void(TItemEditor &)> TellingData;
};

// The definition document built from the flat list at aFlatListPath and aTables. Empty,
// with aError set, when the flat list does not read or an item is refused.
QByteArray BuildDefinition(const QString &aFlatListPath, const TDefinitionTables &aTables, QString &aError);

} // namespace v3defs
