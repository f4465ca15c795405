#pragma once

class THARTValueConverter;

// What the value and firmware-version limit lists need of the V3 parameter item
// that owns them. The parameter item implements it; a list finds it through its
// owner (the Qt parent given at construction) and works without it when the owner
// is anything else.
class TParamItemLimitsOwner
{
public:
    // The converter that brings a value given in another unit into a rule's unit;
    // null when the item has none (then only equal units compare).
    virtual THARTValueConverter *ValueConverterComp() const = 0;
    // True while the item's value-limits dependence selects the rules by a
    // dependence value (its mode is not off), also while it is unbound.
    virtual bool IsValueLimitsDependenceModeOn() const = 0;
    // The value limit list changed: the item re-checks its value against the
    // limits when any rule is switched on.
    virtual void ValueLimitsChanged() = 0;
    // The firmware-version limit list changed: the item signals a change of its
    // own when any version rule is switched on.
    virtual void VersionLimitsChanged() = 0;

protected:
    ~TParamItemLimitsOwner() = default;
};
