#pragma once

#include "BaseEventLink.h"
#include "BaseNotValidHintSettings.h"
#include "CompSettingsPBase.h"
#include "EventLinkList.h"
#include "ParameterItemsPHV3.h" // TParamDigitSType

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

class TBaseParamItem;
class TRealParamItem;
class TCompPHSettingsVisualCustom;

// How a bound control shows the unit of its value.
enum TParamDimUnitMode : uint8_t {
    pdum_ShowUnitOff = 0,
    pdum_ShowUnitAuto = 1,
    pdum_ShowUnitOn = 2,
    pdum_ShowOnlyUnitOn = 3,
};

// Which state of its parameter a table or frame part follows.
enum TCompPHEnabledUsedMode : uint8_t {
    tcpeUMode_Off = 0,
    tcpeUMode_UsedEnabledState = 1,
    tcpeUMode_UsedUsedState = 2,
    tcpeUMode_UsedParamOnOffValueState = 3,
};

// Custom formatting of a value text; the handler may change ValueStr.
using TCustomFormatFunction = std::function<void(QObject *Sender, TBaseParamItem *ParamItem, QString &ValueStr)>;
using TCustomFormatRealFunction =
    std::function<void(QObject *Sender, TRealParamItem *RealParamItem, QString &ValueStr)>;

// Which V3 parameter item a control shows and which of its states it follows.
//
// Every setter stores a differing value and calls Changed, which delivers OnChanged
// to every registered link (registration order) and then the settings' own
// OnChanged; nothing holds it back. OnBeforeDestroy reaches each link once, first
// thing in the destruction.
class TCompPHSettingsBase : public TCompSettingsPBase
{
    Q_OBJECT
public:
    explicit TCompPHSettingsBase(QObject *AOwner = nullptr);
    ~TCompPHSettingsBase() override;

    // Into other binding settings: number, item id, digit, InitAtLoad and the four
    // checks (not the unit display mode), then Changed on the destination. Any
    // other destination: the component's assignment.
    void AssignTo(TPersistent *Dest) override;
    void Changed() override;
    // The first call marks the destruction and sends OnBeforeDestroy to the links.
    virtual void BeforeDestroy();
    bool DestroyProgressing() const { return FDestroyProgressing; }

    void RegisterLink(TCompPHSettingsEventLink *aEventLink) { FEventLinks.Register(aEventLink); }
    void UnRegisterLink(TCompPHSettingsEventLink *aEventLink) { FEventLinks.Unregister(aEventLink); }
    int32_t LinkCount() const { return FEventLinks.Count(); }

    int32_t ParameterNumberID() const { return FSParameterNumberID; }
    void SetParameterNumberID(int32_t Value) { Store(FSParameterNumberID, Value); }
    int32_t ParameterItemID() const { return FSParameterID; }
    void SetParameterItemID(int32_t Value) { Store(FSParameterID, Value); }
    // The item formatting uses when a call names none (not owned; forgotten when freed).
    TBaseParamItem *ParameterItem() const { return FSParameterItem.data(); }
    void SetParameterItem(TBaseParamItem *Value) { FSParameterItem = Value; }
    TParamDigitSType ParameterDigit() const { return FSParameterDigit; }
    void SetParameterDigit(TParamDigitSType Value) { Store(FSParameterDigit, Value); }
    bool InitAtLoad() const { return FSInitAtLoad; }
    void SetInitAtLoad(bool Value) { Store(FSInitAtLoad, Value); }
    TParamDimUnitMode DimUnitShowMode() const { return FSParamDimUnitMode; }
    void SetDimUnitShowMode(TParamDimUnitMode Value) { Store(FSParamDimUnitMode, Value); }
    bool CheckUsedState() const { return FCheckUsedState; }
    void SetCheckUsedState(bool Value) { Store(FCheckUsedState, Value); }
    bool CheckEnabledState() const { return FCheckEnabledState; }
    void SetCheckEnabledState(bool Value) { Store(FCheckEnabledState, Value); }
    bool CheckUserSecurityLevel() const { return FCheckUserSecurityLevel; }
    void SetCheckUserSecurityLevel(bool Value) { Store(FCheckUserSecurityLevel, Value); }
    bool CheckVersionCInfo() const { return FCheckVersionCInfo; }
    void SetCheckVersionCInfo(bool Value) { Store(FCheckVersionCInfo, Value); }

protected:
    // Stores a differing value and calls Changed.
    template <class T>
    void Store(T &Field, const T &Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Changed();
    }

    int32_t FSParameterNumberID = -1;
    int32_t FSParameterID = -1;
    QPointer<TBaseParamItem> FSParameterItem;
    TParamDigitSType FSParameterDigit = pdst_NotSegmented;
    bool FSInitAtLoad = false;
    TParamDimUnitMode FSParamDimUnitMode = pdum_ShowUnitAuto;
    bool FCheckUsedState = true;
    bool FCheckEnabledState = true;
    bool FCheckUserSecurityLevel = true;
    bool FCheckVersionCInfo = true;
    bool FDestroyProgressing = false;
    TEventLinkList<TCompPHSettingsEventLink> FEventLinks;
};

class TCompPHSettingsNonVisualCustom : public TCompPHSettingsBase
{
    Q_OBJECT
public:
    explicit TCompPHSettingsNonVisualCustom(QObject *AOwner = nullptr) : TCompPHSettingsBase(AOwner) {}
};

// One font of the style settings; any change of the font calls OnChanged.
class TCompPHSytleProperty : public TPersistent
{
    Q_OBJECT
public:
    explicit TCompPHSytleProperty(QObject *AOwner = nullptr) : TPersistent(AOwner) {}

    QObject *GetOwner() const override { return parent(); }
    // Into another style property: the font, without notification.
    void AssignTo(TPersistent *Dest) override;

    const TFontInfo &Font() const { return FFontSettings; }
    // A differing font is stored, then OnChanged.
    void SetFont(const TFontInfo &Value);
    void SetFontColor(const QColor &Value);

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

private:
    TFontInfo FFontSettings;
    TNotifyEvent FOnChanged;
};

// The fonts of a valid and of a not-valid value; a change of either reaches the
// owning settings as one Changed.
class TCompPHSettingsStyleSettings : public TPersistent
{
    Q_OBJECT
public:
    explicit TCompPHSettingsStyleSettings(TCompPHSettingsVisualCustom *AOwner);

    QObject *GetOwner() const override;
    // Into other style settings: both fonts, without notification.
    void AssignTo(TPersistent *Dest) override;
    // Calls the owner's Changed.
    virtual void Changed();

    TCompPHSytleProperty *Valid() const { return FValidStyleSettings; }
    // Copies the given style into the owned one, then Changed.
    void SetValid(TCompPHSytleProperty *Value);
    TCompPHSytleProperty *NotValid() const { return FNotValidStyleSettings; }
    void SetNotValid(TCompPHSytleProperty *Value);

private:
    TCompPHSettingsVisualCustom *FOwner = nullptr;
    TCompPHSytleProperty *FValidStyleSettings = nullptr;    // owned (Qt child)
    TCompPHSytleProperty *FNotValidStyleSettings = nullptr; // owned (Qt child)
};

// The hint settings of a control's binding: a change also reaches the owning
// settings as one Changed.
class TNotValidHintSettings : public TBaseNotValidHintSettings
{
    Q_OBJECT
public:
    explicit TNotValidHintSettings(TCompPHSettingsVisualCustom *AOwner);

    QObject *GetOwner() const override;
    void Changed() override;

private:
    TCompPHSettingsVisualCustom *FOwner = nullptr;
};

// Binding settings of a visible control: custom formatting, decimals, immediate
// write-back, and the fonts and hint of valid and not-valid values.
class TCompPHSettingsVisualCustom : public TCompPHSettingsBase
{
    Q_OBJECT
public:
    explicit TCompPHSettingsVisualCustom(QObject *AOwner = nullptr);
    ~TCompPHSettingsVisualCustom() override;

    // Into other visual settings: custom format switch and text, decimal check,
    // style and hint settings and the custom format handler, then the base copy
    // (one Changed on the destination). ImmediatelyRefreshFromEdit and the real-item
    // handler stay.
    void AssignTo(TPersistent *Dest) override;

    bool CustomFormatModeOn() const { return FSCustomFormatModeOn; }
    void SetCustomFormatModeOn(bool Value) { Store(FSCustomFormatModeOn, Value); }
    QString CustomFormatSettings() const { return FSCustomFormatSettings; }
    void SetCustomFormatSettings(const QString &Value) { Store(FSCustomFormatSettings, Value); }
    bool CheckDecimalState() const { return FCheckDecimalState; }
    void SetCheckDecimalState(bool Value) { Store(FCheckDecimalState, Value); }
    bool ImmediatelyRefreshFromEdit() const { return FImmediatelyRefreshFromEdit; }
    void SetImmediatelyRefreshFromEdit(bool Value) { Store(FImmediatelyRefreshFromEdit, Value); }
    TCompPHSettingsStyleSettings *StyleSettings() const { return FStyleSettings; }
    // Copies the given object's content into the owned one, then Changed.
    void SetStyleSettings(TCompPHSettingsStyleSettings *Value);
    TNotValidHintSettings *NotValidHintSettings() const { return FNotValidHintSettings; }
    void SetNotValidHintSettings(TBaseNotValidHintSettings *Value);

    const TCustomFormatFunction &OnCustomFormat() const { return FOnSCustomFormat; }
    void SetOnCustomFormat(TCustomFormatFunction Value) { FOnSCustomFormat = std::move(Value); }
    const TCustomFormatRealFunction &OnRealCustomFormat() const { return FOnRealCustomFormat; }
    void SetOnRealCustomFormat(TCustomFormatRealFunction Value) { FOnRealCustomFormat = std::move(Value); }

    // Either custom format handler is assigned.
    bool IsCustomFormatFunctionPresent() const;
    // The text a control shows for aParamItem (or the settings' own item): the
    // OnCustomFormat handler's text when it is assigned, else the item's value
    // formatted with CustomFormatSettings in the user's number format; aInputValue
    // without an item or when the format does not fit the value.
    QString ExecuteCustomFormatFunction(const QString &aInputValue, TBaseParamItem *aParamItem);
    // The same for a device parameter, with the real-item handler.
    QString ExecuteCustomFormatFunction(const QString &aInputValue, TRealParamItem *aRealParamItem);

protected:
    bool FSCustomFormatModeOn = false;
    QString FSCustomFormatSettings = QStringLiteral("%0.3f");
    TCustomFormatFunction FOnSCustomFormat;
    TCustomFormatRealFunction FOnRealCustomFormat;
    bool FCheckDecimalState = true;
    bool FImmediatelyRefreshFromEdit = true;
    TCompPHSettingsStyleSettings *FStyleSettings = nullptr; // owned (Qt child)
    TNotValidHintSettings *FNotValidHintSettings = nullptr; // owned (Qt child)
};

// The settings object a bound control owns.
class TCompPHSettings : public TCompPHSettingsVisualCustom
{
    Q_OBJECT
public:
    explicit TCompPHSettings(QObject *AOwner = nullptr) : TCompPHSettingsVisualCustom(AOwner) {}
};

// Binds the enabled or used state of a table or frame part to a parameter.
class TCompPHSEnabledUsedMode : public TCompPHSettingsNonVisualCustom
{
    Q_OBJECT
public:
    explicit TCompPHSEnabledUsedMode(QObject *AOwner = nullptr) : TCompPHSettingsNonVisualCustom(AOwner) {}

    // Into another such setting: the mode and both values, then the base copy.
    void AssignTo(TPersistent *Dest) override;

    TCompPHEnabledUsedMode UsedMode() const { return FUsedMode; }
    void SetUsedMode(TCompPHEnabledUsedMode Value) { Store(FUsedMode, Value); }
    QString ParamOnValue() const { return FParamOnValue; }
    void SetParamOnValue(const QString &Value) { Store(FParamOnValue, Value); }
    QString ParamOffValue() const { return FParamOffValue; }
    void SetParamOffValue(const QString &Value) { Store(FParamOffValue, Value); }

private:
    TCompPHEnabledUsedMode FUsedMode = tcpeUMode_Off;
    QString FParamOnValue;
    QString FParamOffValue;
};
