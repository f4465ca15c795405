#pragma once

#include "DependenceSettings.h"

#include <cstdint>

// Maximum, minimum and equal-value dependences: the bound item's value plus an
// offset, in the bound item's unit, goes into one rule of the owner item's limit
// list (text items on either side change nothing).
class TParamItemMaxMinEqBaseDependenceSettings : public TBaseDependenceSettings
{
    Q_OBJECT
public:
    using TBaseDependenceSettings::TBaseDependenceSettings;

    // Position of the target rule (maximum and minimum kinds); values of 0 and
    // below are ignored, so position 0 is never a maximum or minimum target.
    int32_t WhichLimitItem() const { return FWhichMaxMinLimitItemIndex; }
    void SetWhichLimitItem(int32_t Value);
    TDependenceMaxMinEqOffsetValueMode OffsetValueMode() const { return FOffsetValueMode; }
    void SetOffsetValueMode(TDependenceMaxMinEqOffsetValueMode Value);
    double OffsetValue() const { return FOffsetValue; }
    void SetOffsetValue(double Value);
    uint8_t OffsetValueUnitCode() const { return FOffsetValueUnitCode; }
    void SetOffsetValueUnitCode(uint8_t Value);
    bool IsOffsetValueModeOn() const { return FOffsetValueMode != dpeMMEqOffsetVMode_Off; }
    TMaxMinEqOffsetSettings OffsetSettings() const;

    void Refresh() override;

protected:
    void SetupLinkEvents() override;
    void AssignOwnFieldsTo(TBaseDependenceSettings *Dest) const override;
    void SaveOwnAttributes(pugi::xml_node Node) const override;
    bool LoadOwnAttributes(pugi::xml_node Node) override;
    // Writes the bound item's value into the kind's rule.
    virtual void ApplyTo(TBaseParamItem *aSource, TBaseParamItem *aTarget) = 0;
    void ValueHandler(QObject *Sender);

    int32_t FWhichMaxMinLimitItemIndex = 1;
    TDependenceMaxMinEqOffsetValueMode FOffsetValueMode = dpeMMEqOffsetVMode_Off;
    double FOffsetValue = 0;
    uint8_t FOffsetValueUnitCode = 0;
};

// The maximum of the rule at WhichLimitItem.
class TParamItemMaxDependenceSettings : public TParamItemMaxMinEqBaseDependenceSettings
{
    Q_OBJECT
public:
    using TParamItemMaxMinEqBaseDependenceSettings::TParamItemMaxMinEqBaseDependenceSettings;

protected:
    void ApplyTo(TBaseParamItem *aSource, TBaseParamItem *aTarget) override;
};

// The minimum of the rule at WhichLimitItem.
class TParamItemMinDependenceSettings : public TParamItemMaxMinEqBaseDependenceSettings
{
    Q_OBJECT
public:
    using TParamItemMaxMinEqBaseDependenceSettings::TParamItemMaxMinEqBaseDependenceSettings;

protected:
    void ApplyTo(TBaseParamItem *aSource, TBaseParamItem *aTarget) override;
};

// The equal value of the rule at position 0 when that is an equal rule.
class TParamItemEqDependenceSettings : public TParamItemMaxMinEqBaseDependenceSettings
{
    Q_OBJECT
public:
    using TParamItemMaxMinEqBaseDependenceSettings::TParamItemMaxMinEqBaseDependenceSettings;

protected:
    void ApplyTo(TBaseParamItem *aSource, TBaseParamItem *aTarget) override;
};

// How the value-limits dependence selects the owner's limit rules.
enum TDependenceValueLimitsMode : uint8_t {
    dpVLMode_Off = 0,
    dpVLMode_ParamValue = 1,               // the bound item's value
    dpVLMode_ParamValueNameListNoIndex = 2 // NoIndex of the bound item's selected named-value list
};

// Gives the owner's limit list its selected dependence value, so only the rules made
// for that value apply. While the mode is not off the list works in dependence mode,
// also while the setting is unbound.
class TParamItemValueLimitsDependenceSettings : public TBaseDependenceSettings
{
    Q_OBJECT
public:
    using TBaseDependenceSettings::TBaseDependenceSettings;

    TDependenceValueLimitsMode DependenceMode() const { return FDepedenceMode; }
    void SetDependenceMode(TDependenceValueLimitsMode Value);

    void Refresh() override;

protected:
    bool GetDependenceOn() const override { return FDepedenceMode != dpVLMode_Off; }
    void SetupLinkEvents() override;
    void AssignOwnFieldsTo(TBaseDependenceSettings *Dest) const override;
    void SaveOwnAttributes(pugi::xml_node Node) const override;
    bool LoadOwnAttributes(pugi::xml_node Node) override;
    void ValueHandler(QObject *Sender);

    TDependenceValueLimitsMode FDepedenceMode = dpVLMode_Off;
};

// Selects by the bound item's value (as a whole number) the owner's named-value list
// (or group), then moves the owner's value to the first value its limits accept and
// tells the owner's links of a value change.
class TParamItemValueNameListTablesDependenceSettings : public TBaseDependenceSettings
{
    Q_OBJECT
public:
    using TBaseDependenceSettings::TBaseDependenceSettings;

    void Refresh() override;

protected:
    void SetupLinkEvents() override;
    // Writes the number into the owner's selection (the list index here).
    virtual void Select(TBaseParamItem *aOwner, int32_t aValue);
    void ValueHandler(QObject *Sender);
};

// The same for the owner's named-value list group.
class TParamItemValueNameListTablesSecondaryDependenceSettings : public TParamItemValueNameListTablesDependenceSettings
{
    Q_OBJECT
public:
    using TParamItemValueNameListTablesDependenceSettings::TParamItemValueNameListTablesDependenceSettings;

protected:
    void Select(TBaseParamItem *aOwner, int32_t aValue) override;
};
