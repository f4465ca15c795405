#pragma once

#include "DependenceSettings.h"

#include <cstdint>

// How an enabled-state dependence turns the bound item into a yes or no
// (v = the bound item's value, E = the bound item's Enabled).
enum TDependenceEnabledMode : uint8_t {
    dpeMode_Off = 0,                 // not evaluated
    dpeMode_Normal = 1,              // E
    dpeMode_OnValue = 2,             // v = on value
    dpeMode_OffValue = 3,            // v <> off value
    dpeMode_OnOffValue = 4,          // on value <= v <= off value
    dpeMode_OnValueSelfVNLTable = 5, // the owner's selected named-value list has an entry for v
    dpeMode_OffValueSelfVNLTable = 6 // the owner's selected named-value list exists and has none
};

// How the answers of the enabled and the secondary enabled dependence combine.
enum TSecDepEnabledCalcMode : uint8_t { sdepCalMode_LogicAND = 0, sdepCalMode_LogicOR = 1 };

// What the enabled and the secondary enabled dependence share: the rule that turns
// the bound item into a yes or no, and the combination with the other kind before
// the owner item's Enabled is set.
//
// With UseAndDependenceParamEnabledState the value modes also require the bound item
// to be enabled (mode 6: a disabled bound item counts as "no entry").
class TParamItemEnabledStateDependenceBase : public TBaseDependenceSettings
{
    Q_OBJECT
public:
    using TBaseDependenceSettings::TBaseDependenceSettings;

    TDependenceEnabledMode DependenceMode() const { return FDepedenceMode; }
    // Also sets the switch to "mode not off".
    void SetDependenceMode(TDependenceEnabledMode Value);
    double DependenceOnValue() const { return FDependenceOnValue; }
    void SetDependenceOnValue(double Value);
    double DependenceOffValue() const { return FDependenceOffValue; }
    void SetDependenceOffValue(double Value);
    bool UseAndDependenceParamEnabledState() const { return FUseDependenceParamEnabledState; }
    void SetUseAndDependenceParamEnabledState(bool Value);

    // The setting's own answer; false without owner item, while inactive or unbound,
    // and for a text bound item in the value modes.
    bool EvaluateEnabledState() const;

    // The value handler, then the enabled handler.
    void Refresh() override;

protected:
    bool GetDependenceOn() const override { return FDepedenceMode != dpeMode_Off; }
    void SetupLinkEvents() override;
    void AssignOwnFieldsTo(TBaseDependenceSettings *Dest) const override;
    void SaveOwnAttributes(pugi::xml_node Node) const override;
    bool LoadOwnAttributes(pugi::xml_node Node) override;

    // The other kind of the owner item, null without one.
    virtual TParamItemEnabledStateDependenceBase *OtherKind() const = 0;
    // The combination mode (the enabled kind's).
    virtual TSecDepEnabledCalcMode CombinationMode() const = 0;

    // Own answer, combined with the other kind's when that is on, into the owner's
    // Enabled.
    void CombineAndApply();
    void ValueHandler(QObject *Sender);
    void EnabledHandler(QObject *Sender);

    TDependenceEnabledMode FDepedenceMode = dpeMode_Off;
    double FDependenceOnValue = 0;
    double FDependenceOffValue = 0;
    bool FUseDependenceParamEnabledState = false;
};

// The enabled dependence; its calculation mode also combines the secondary one.
class TParamItemEnabledDependenceSettings : public TParamItemEnabledStateDependenceBase
{
    Q_OBJECT
public:
    using TParamItemEnabledStateDependenceBase::TParamItemEnabledStateDependenceBase;

    TSecDepEnabledCalcMode SecDepEnabledCalcMode() const { return FSecDepEnabledCalcMode; }
    void SetSecDepEnabledCalcMode(TSecDepEnabledCalcMode Value);


protected:
    void AssignOwnFieldsTo(TBaseDependenceSettings *Dest) const override;
    void SaveOwnAttributes(pugi::xml_node Node) const override;
    bool LoadOwnAttributes(pugi::xml_node Node) override;
    TParamItemEnabledStateDependenceBase *OtherKind() const override;
    TSecDepEnabledCalcMode CombinationMode() const override { return FSecDepEnabledCalcMode; }

    TSecDepEnabledCalcMode FSecDepEnabledCalcMode = sdepCalMode_LogicAND;
};

// The secondary enabled dependence, combined by the enabled kind's calculation mode.
class TParamItemSecondaryEnabledDependenceSettings : public TParamItemEnabledStateDependenceBase
{
    Q_OBJECT
public:
    using TParamItemEnabledStateDependenceBase::TParamItemEnabledStateDependenceBase;

protected:
    TParamItemEnabledStateDependenceBase *OtherKind() const override;
    TSecDepEnabledCalcMode CombinationMode() const override;
};
