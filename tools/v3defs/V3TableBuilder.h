#pragma once

#include "BaseParamItem.h"
#include "DependenceSettings.h"
#include "UnitValueDependences.h"
#include "ParameterItem.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <utility>

class TParameterItemsPHV3;

// What every definition this tool writes is made of: the item rows, the records of
// their parameters and the telling data written onto the items with TItemEditor.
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

constexpr bool NotUsed = false;

// A parameter of a device's flat list.
struct TFlatRow
{
    int32_t Type = 0;
    int32_t Group = 1;
    QString Name;
};
using TFlatList = std::map<int32_t, TFlatRow>;

bool ReadFlatList(const QString &aPath, TFlatList &aRows, QString &aError);

TParamSegmentedType SegmentOf(char aDigit);

// Security codes of the 700-series scheme by group.
constexpr uint16_t SLSettings = 49407;
constexpr uint16_t SLInformation = 32853;
constexpr uint16_t SLCalibration = 49396;
constexpr uint16_t SLSimulation = 49237;
constexpr uint16_t SLLockCode = 192;

// The 700-series code of an item by its parameter and group: the lock code parameter
// has its own, the others their group's.
uint16_t GroupSecurityCode(int32_t aPid, TParamItemGroupType aGroup);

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

    TBaseParamItem *Item(int32_t aId) const;

    void Range(int32_t aId, double aMin, double aMax);
    void Ranges(int32_t aId, std::initializer_list<std::pair<double, double>> aRanges);
    void Equal(int32_t aId, double aValue);
    void Default(int32_t aId, double aValue);
    void Unit(int32_t aId, const char *aUnit, uint8_t aCode, uint8_t aDecimals = 3);
    // One value name list; several calls give the groups a dependence chooses from.
    void Names(int32_t aId, std::initializer_list<TName> aNames);
    void UnitBy(int32_t aId, int32_t aDep, TDependenceUnitMode aMode = dpuMode_OtherParamUnit);
    void NamesBy(int32_t aId, int32_t aDep);
    void EnabledBy(int32_t aId, int32_t aDep);
    // Enabled while item aDep's value is aFrom (to aTo, both included).
    void EnabledWhile(int32_t aId, int32_t aDep, double aFrom, double aTo);
    // The maximum of the item's second limit rule is item aDep's value.
    void MaxBy(int32_t aId, int32_t aDep);
    void SecondaryEnabledBy(int32_t aId, int32_t aDep);
    void LimitsBy(int32_t aId, int32_t aDep);
    void VersionFrom(int32_t aId, uint32_t aVersion);
    // The value comes from aDep through the window's conversion function.
    void ValueFromByFunction(int32_t aId, int32_t aDep);
    void SecurityCode(int32_t aId, uint16_t aCode);

private:
    TBaseParamItemDependenceSettings *Deps(int32_t aId) const;
    TParameterItemsPHV3 *FItems;
};

// How a definition's items and records are made.
struct TDefinitionParts
{
    std::span<const TItemRow> Rows;
    // The record type of a parameter (aFlat: its flat list row, null without one).
    std::function<TRParamType(int32_t aPid, const TFlatRow *aFlat)> RecordType;
    // The group of a parameter's items and record.
    std::function<TParamItemGroupType(int32_t aPid, const TFlatRow *aFlat)> Group;
    // The security code of an item by its parameter and group.
    std::function<uint16_t(int32_t aPid, TParamItemGroupType aGroup)> SecurityCode;
    // Whether the flat list's parameters that no item shows get a record too.
    bool RecordForEveryFlatParameter = false;
    std::function<void(TItemEditor &)> TellingData;
};

// The definition document; empty, with aError set, when an item is refused or the
// writer writes nothing.
QByteArray BuildDefinition(const TFlatList &aFlat, const TDefinitionParts &aParts, QString &aError);

} // namespace v3defs
