#pragma once

#include "DependenceSettings.h"

#include <QList>
#include <QPointer>
#include <cstdint>

// Where the unit dependence takes the owner's unit text and unit code from.
enum TDependenceUnitMode : uint8_t {
    dpuMode_Off = 0,
    // the bound item's ValueUnit and ValueUnitCode
    dpuMode_OtherParamUnit = 1,
    // the entry of the bound item's own selected named-value list for its value
    dpuMode_OtherParamValueAndNameListTable = 2,
    // the entry of the owner's selected named-value list for the bound item's value
    dpuMode_OtherParamValueAndSelfNameListTable = 3,
    // the owner's selected list maps the bound item's value to the id of a third
    // item, whose own selected list gives the entry for the third item's value
    dpuMode_OtherParamValueAndSelfVNLTableATParamID = 4
};

// Makes the owner item's unit text and unit code follow another item. Every change
// is written inside one update of the owner with the value conversion by unit code
// allowed, so a converting owner converts its value to the new unit.
//
// In mode 4 a second link watches the third items the mapping reached (one
// registration per item); their value changes re-apply the unit.
class TParamItemUnitDependenceSettings : public TBaseDependenceSettings
{
    Q_OBJECT
public:
    TParamItemUnitDependenceSettings(TBaseParamItemDependenceSettings *AOwner, TBaseParamItem *AOwnerParamItem);
    // Takes the second link off every third item still alive.
    ~TParamItemUnitDependenceSettings() override;

    TDependenceUnitMode DependenceMode() const { return FDepedenceMode; }
    void SetDependenceMode(TDependenceUnitMode Value);

    // The link that watches the third items of mode 4 (owned).
    TParamItemEventLink *AnyOtherParamLink() const { return FAnyOtherParamLink; }

    // The value handler, then the unit handler.
    void Refresh() override;

protected:
    bool GetDependenceOn() const override { return FDepedenceMode != dpuMode_Off; }
    void SetupLinkEvents() override;
    void AssignOwnFieldsTo(TBaseDependenceSettings *Dest) const override;
    void SaveOwnAttributes(pugi::xml_node Node) const override;
    bool LoadOwnAttributes(pugi::xml_node Node) override;

    void ValueHandler(QObject *Sender);
    void UnitHandler(QObject *Sender);
    void AnyOtherParamValueHandler(QObject *Sender);
    void AnyOtherParamBeforeDestroy(QObject *Sender);
    // The bound item came to hold, or no longer holds, a value of the device's: the owner's
    // unit is known or not with it, so the owner's links hear of it as of a change of its own.
    void SourceStateHandler(QObject *Sender);
    // Writes unit text and code into the owner inside one update, with the
    // conversion by unit code allowed during it.
    void WriteOwnerUnit(const QString &aUnit, uint8_t aUnitCode);

    TDependenceUnitMode FDepedenceMode = dpuMode_Off;
    TParamItemEventLink *FAnyOtherParamLink = nullptr; // owned (Qt child)
    QList<QPointer<TBaseParamItem>> FAnyOtherParamItems; // where FAnyOtherParamLink is registered
    // The bound item and whether it held no device value when last told.
    QPointer<TBaseParamItem> FSeenSource;
    bool FSeenSourceNoDeviceValue = false;
};

// When a value dependence copies.
enum TDependenceValueMode : uint8_t {
    dpVMode_Off = 0,
    dpVMode_OnAlways = 1,
    dpVMode_OnlySelfEnabled = 2,           // while the owner item is enabled
    dpVMode_OnlyDepParamEnabled = 3,       // while the bound item is enabled
    dpVMode_OnlySelfAndDepParamEnabled = 4 // while both are
};

// Whether a value dependence copies the unit too.
enum TDependenceValueUnitUseSettings : uint8_t {
    dpVUnitUSet_UseUnitCode = 0,           // the unit is copied; unit changes trigger a copy
    dpVUnitUSet_NotUseDisableUnitCode = 1  // the owner keeps its unit
};

// Base of the value dependences: copies the bound item's value (or that of its
// device parameter) into the owner, by its mode and settings.
class TParamItemValueBaseDependenceSettings : public TBaseDependenceSettings
{
    Q_OBJECT
public:
    using TBaseDependenceSettings::TBaseDependenceSettings;

    TDependenceValueMode DependenceMode() const { return FDepedenceMode; }
    void SetDependenceMode(TDependenceValueMode Value);
    TDependenceValueUnitUseSettings UnitUseSettings() const { return FValueUnitUseSettings; }
    void SetUnitUseSettings(TDependenceValueUnitUseSettings Value);
    TDependenceValueWhichValueSettings WhichValueUseSettings() const { return FWhichValueUseSettings; }
    void SetWhichValueUseSettings(TDependenceValueWhichValueSettings Value);
    // The owner item's MySpecValueConvertFunction may take over the value copy.
    bool MyConvertFunctionEnabled() const { return FMyConvertFuctionEnabled; }
    void SetMyConvertFunctionEnabled(bool Value);

    // The value handler, the unit handler and the enabled handler, in this order.
    void Refresh() override;

    // The copy now, when the mode allows it; events the copy causes on watched
    // items are ignored meanwhile.
    virtual void ApplyValue() {}

protected:
    bool GetDependenceOn() const override { return FDepedenceMode != dpVMode_Off; }
    void SetupLinkEvents() override;
    void AssignOwnFieldsTo(TBaseDependenceSettings *Dest) const override;
    void SaveOwnAttributes(pugi::xml_node Node) const override;
    bool LoadOwnAttributes(pugi::xml_node Node) override;

    void ValueHandler(QObject *Sender);
    void UnitHandler(QObject *Sender);
    void EnabledHandler(QObject *Sender);

    TDependenceValueMode FDepedenceMode = dpVMode_Off;
    TDependenceValueUnitUseSettings FValueUnitUseSettings = dpVUnitUSet_UseUnitCode;
    TDependenceValueWhichValueSettings FWhichValueUseSettings = dpVWhichValueSet_SubParamValue;
    bool FMyConvertFuctionEnabled = false;
};

// The value-get dependence.
class TParamItemValueGetDependenceSettings : public TParamItemValueBaseDependenceSettings
{
    Q_OBJECT
public:
    using TParamItemValueBaseDependenceSettings::TParamItemValueBaseDependenceSettings;

    void ApplyValue() override;

private:
    bool ModeAllowsCopy() const;
    void CopySubParamValue(TBaseParamItem *aOwner, TBaseParamItem *aBound);
    void CopyRealParamValue(TBaseParamItem *aOwner, TBaseParamItem *aBound);
    void CopyRealToReal(TBaseParamItem *aOwner, TBaseParamItem *aBound);
};
