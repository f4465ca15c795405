#pragma once

#include "BaseEventLink.h"
#include "BaseItem.h"
#include "EventLinkList.h"
#include "Exceptions.h"
#include "HARTValueConverter.h"
#include "ItemSecurityCode.h"
#include "ParamItemLimitsOwner.h"
#include "ParameterItem.h"
#include "UnitCodeTableComp.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TBaseMaxMinEqLimitItems;
class TVersionLimitMaxMinEqItems;
class TValueNameLists;
class TValueNameList;
class TValueNameListsItem;
class TBaseParamItem;

// Value type of a V3 parameter item (the flat model has its own TParamValueType).
enum TV3ParamValueType : uint8_t { pvt_Float = 0, pvt_Integer = 1, pvt_Byte = 2, pvt_String = 3 };

// Which segment of its device parameter an item holds.
enum TParamSegmentedType : uint8_t {
    pst_NotDefined = 0,
    pst_NotSegmented = 1,
    pst_SegmentedA = 2,
    pst_SegmentedB = 3,
    pst_SegmentedC = 4,
    pst_SegmentedD = 5,
};

// Layout of the device parameter an item belongs to.
enum TRParamType : uint8_t {
    ptype_Float = 0,
    ptype_Integer = 1,
    ptype_Byte = 2,
    ptype_String = 3,
    ptype_Segmented = 4,
    ptype_Segmented_DC_BA = 5,
    ptype_Segmented_D_C_BA = 6,
};

// The parameter groups are those of the flat model.
using TParamItemGroupType = TParamItemBesorolasType;
using TParamItemGroupTypes = TParamItemBesorolasTypes;

// Offset of a maximum, minimum or equal-value dependence (the number is stored).
enum TDependenceMaxMinEqOffsetValueMode : uint8_t {
    dpeMMEqOffsetVMode_Off = 0,
    dpeMMEqOffsetVMode_OnWithSelfUnitCode = 1,
    dpeMMEqOffsetVMode_OnWithoutUnitCode = 2,
    dpeMMEqOffsetVMode_SelfParamItemUnitCode = 3,
};

// Which value a value-get dependence copies.
enum TDependenceValueWhichValueSettings : uint8_t {
    dpVWhichValueSet_SubParamValue = 0,
    dpVWhichValueSet_RealParamValue = 1,
    dpVWhichValueSet_RealToReal = 2,
};

// The three dependences that write another item's value into a limit.
enum class TMaxMinEqDependenceKind : uint8_t { Max, Min, Eq };

// The offset part of a maximum, minimum or equal-value dependence.
struct TMaxMinEqOffsetSettings
{
    TDependenceMaxMinEqOffsetValueMode OffsetValueMode = dpeMMEqOffsetVMode_Off;
    double OffsetValue = 0;
    uint8_t OffsetValueUnitCode = 0;
};

// Special value transfer of a value dependence: true when it did the transfer.
using TMySpecValueConvertFunction = std::function<bool(TBaseParamItem *aMyBaseItem, TBaseParamItem *aDepParamItem,
                                                       TDependenceValueWhichValueSettings aWhichValueSettings)>;

// What an item asks of the V3 item collection that holds it; the V3 collection
// implements it. An item in any other collection works without it.
class TParamItemCollectionIntf
{
public:
    // The item with that parameter id, null when none.
    virtual TBaseParamItem *GetItemByParamID(int32_t aParamID) const = 0;
    // An item's Selected flag changed.
    virtual void ParamItemSelectedChanged(TBaseParamItem *aParamItem) = 0;

protected:
    ~TParamItemCollectionIntf() = default;
};

// What an item asks of the device parameter it belongs to; the device parameter
// implements it.
class TRealParamItemIntf
{
public:
    // True while the device parameter distributes its value to its items.
    virtual bool ValueChangeingProgress() const = 0;

protected:
    ~TRealParamItemIntf() = default;
};

// The item's dependences on other items (the container of its dependence
// settings). The item creates it through CreateDependenceSettings and owns it.
class TParamItemDependenceSettingsIntf
{
public:
    virtual ~TParamItemDependenceSettingsIntf() = default;
    // Binds every setting to the item its stored id names in aItems (unbound,
    // id kept, when none has it).
    virtual void ReBuild(const TParamItemCollectionIntf &aItems) = 0;
    // Applies every dependence now from the bound items' present state.
    virtual void RefreshAll() = 0;
    // Copies every setting into aDest's counterparts (aDest re-binds by id).
    virtual void AssignDependenceSettingsTo(TParamItemDependenceSettingsIntf *aDest) = 0;
    // The unit dependence is bound, switched on and not temporarily disabled.
    virtual bool IsUnitDependenceActive() const = 0;
    // The item whose value gives this one its unit while the unit dependence is active;
    // null: none.
    virtual TBaseParamItem *UnitSourceItem() const { return nullptr; }
    // The value-limits dependence mode is not off (also while unbound).
    virtual bool IsValueLimitsDependenceModeOn() const = 0;
    // The offset settings of the maximum, minimum or equal dependence.
    virtual TMaxMinEqOffsetSettings MaxMinEqOffsetSettings(TMaxMinEqDependenceKind aKind) const = 0;
};

// Raised by the value-specific operations of a bare TBaseParamItem.
class EAbstractError : public Exception
{
public:
    EAbstractError() : Exception(QStringLiteral("Abstract Error")) {}
};

// The display format string of a value: D decimals, L leading zeros, T trailing
// zeros ("0.###" for 3, 0, 0; "0000." for 0, 4, 0); empty means the general format.
QString BuildValueDisplayFormat(uint8_t aDecimalNum, uint8_t aLeadingZeroNum, uint8_t aTrailingZeroNum);
// aValue in that format with the user's number format; "0" when formatting fails.
QString FormatValueByDisplayFormat(double aValue, uint8_t aDecimalNum, uint8_t aLeadingZeroNum,
                                   uint8_t aTrailingZeroNum);

// One value of the V3 parameter model: a device parameter, or one digit segment of
// one. Carries identity, marks, the security code, the value text with its display
// format, unit code and texts, default and saved units, validity and change state,
// a value name table, value and firmware-version limits, dependences on other
// items and observer links.
//
// The value itself is kept by the typed items (TFloatParamItem, TIntegerParamItem,
// TByteParamItem, TStringParamItem); the value-specific operations of a bare item
// raise EAbstractError.
//
// Two-phase construction: the C++ constructor builds an empty shell, Create
// (Collection, aParamID[, aParamType]) runs the constructor body and joins the
// collection (see CreateParamItemOfClass). Free the item through its collection or
// Free(); a plain delete also tells the links.
//
// Links get, with the item as sender: OnChanged after Changed outside an update,
// OnValueChanged and OnValidChanged at once (also inside an update), OnBeginUpdate
// and OnEndUpdate for the outermost update, OnEnabledStateChanged, OnValueUnitChanged,
// OnSelectedChanged, and OnBeforeDestroy first thing in the item's destruction.
class TBaseParamItem : public TBaseItem, public TParamItemLimitsOwner
{
    Q_OBJECT
public:
    TBaseParamItem();
    ~TBaseParamItem() override;

    using TBaseItem::Create;
    // A new item with id 0 and this class's value type.
    void Create(TMyCollection *Collection) override;
    // The class's own constructor; a bare item takes the float type.
    virtual void Create(TMyCollection *Collection, int32_t aParamID);
    // Stores id and type, runs the base item construction (InitValues, then the
    // join), creates the link list, dependence settings and value name table, the
    // conversion switches (on-by-code off, enabled on, off-in-update on) and the
    // version limit list.
    virtual void Create(TMyCollection *Collection, int32_t aParamID, TV3ParamValueType aParamType);

    // Into another V3 item: every setting, texts, units and switches without
    // notification, then the dependence settings, value name table, value and
    // version limits (where both sides have them), then the base item copy (one
    // change on Dest) and Dest re-applies its dependences. A typed destination
    // keeps its own value type. Into another TBaseItem only the base item part.
    void AssignTo(TPersistent *Dest) override;
    // "P05_B_Range (PID=12)", "P05_Range (PID=12)"; empty without a number.
    QString GetDisplayName() const override;

    void Changed(bool AllItems) override;
    void ValueChanged() override;
    void ValidChanged() override;

    // ---- observer links (not owned)
    void RegisterLink(TParamItemEventLink *aParamItemEventLink);
    void UnRegisterLink(TParamItemEventLink *aParamItemEventLink);
    int32_t LinkCount() const { return FEventLinkList.Count(); }
    // OnValueChanged to the links, nothing else.
    void NotifyLinksValueChanged();

    // ---- identity
    int32_t ParameterID() const { return FParamID; }
    TV3ParamValueType ParameterType() const { return FParamType; }
    int32_t ParameterNumberID() const { return FParamNumberID; }
    void SetParameterNumberID(int32_t Value);
    TParamSegmentedType ParameterSegmentedType() const { return FParamSegmentTypeID; }
    void SetParameterSegmentedType(TParamSegmentedType Value);
    TRParamType RealParamTypeValue() const { return FRealParamTypeValue; }
    void SetRealParamTypeValue(TRParamType Value) { FRealParamTypeValue = Value; }
    TParamItemGroupType ParamGroup() const { return FParamGroup; }
    void SetParamGroup(TParamItemGroupType Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    // The device parameter this item belongs to (not owned); set by it.
    TRealParamItemIntf *MyRealParamItem() const { return FRealParamItem; }
    void SetMyRealParamItem(TRealParamItemIntf *Value) { FRealParamItem = Value; }

    // ---- marks
    bool Used() const { return FUsed; }
    void SetUsed(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    bool UplDwnChecked() const { return FUplDwlChecked; }
    void SetUplDwnChecked(bool Value);
    bool Selected() const { return FSelected; }
    // Changed, the V3 collection's selected hook, then OnSelectedChanged.
    void SetSelected(bool Value);
    int32_t Attribute() const { return FAttribute; }
    void SetAttribute(int32_t Value);
    int32_t VisualGroupTag() const { return FVisualGroupTag; }
    void SetVisualGroupTag(int32_t Value) { FVisualGroupTag = Value; }
    bool LastChangedExcludedOn() const { return FExcludedOnLastChangedTime; }
    void SetLastChangedExcludedOn(bool Value) { FExcludedOnLastChangedTime = Value; }
    TDateTime LastChangedTime() const { return LastChangedTimeStamp(); }
    TDateTime LastValueChangedTime() const { return LastValueChangedTimeStamp(); }

    // ---- security code (ItemSecurityCode.cpp)
    uint16_t SecurityLevel() const { return FSecurityLevel; }
    void SetSecurityLevel(uint16_t Value);
    TParamAccessLevels SecurityAccessLevel() const;
    // Sets code bits 0..7, 14 and 15 from the set, keeps bits 8..13; one Changed.
    void SetSecurityAccessLevel(TParamAccessLevels Value);
    bool IsReadAccess() const;
    bool IsWriteAccess() const;
    bool IsReadOnly() const;
    bool IsWriteOnly() const;
    bool ReadOnly() const { return IsReadOnly(); }
    bool WriteOnly() const { return IsWriteOnly(); }
    // True sets bit 15 and clears bit 14; false on a read-only item clears bit 15.
    void SetReadOnly(bool aReadOnly);
    // True sets bit 14 and clears bit 15; false on a write-only item clears bit 14.
    void SetWriteOnly(bool aWriteOnly);
    bool IsVisibleMe(uint16_t user_security_level) const;
    bool IsEditableMe(uint16_t user_security_level) const;
    bool IsReadableMe(uint16_t user_security_level) const;
    bool IsWriteableMe(uint16_t user_security_level) const;
    TParameterModificationStates ModificationStates() const;

    // ---- value state
    bool ValueValid() const { return FValueValid; }
    // The published ValueChanged: the value or its unit differs from the saved one.
    bool GetValueChanged() const { return FChanged; }
    // Stores a differing flag and calls Changed.
    void SetChanged(bool Value);
    bool ValueInsecure() const { return FValueInsecure; }
    void SetValueInsecure(bool Value);
    bool DisabledWrongValueAssigment() const { return FDisabledWrongValueAssigment; }
    // Switching on re-checks the value; Changed when it is found invalid.
    void SetDisabledWrongValueAssigment(bool Value);
    // The value is no value of the device's: the read that was to bring it ended early.
    // Any later change of the value ends it (a read, an edit, a loaded file).
    bool ValueNotRead() const { return FValueNotRead; }
    void SetValueNotRead(bool Value);
    // The device does not hold the parameter (its page table says so, or it refused it):
    // the value is none of the device's and there is none to give it. Unlike ValueNotRead
    // a value set does not end it; only the device's own value does (SetValueNotHeld(false)).
    bool ValueNotHeld() const { return FValueNotHeld; }
    void SetValueNotHeld(bool Value);
    // The value is not one of the device's: not read, or not held.
    bool NoDeviceValue() const { return FValueNotRead || FValueNotHeld; }
    bool ValueChangedATLastAssignment() const { return FValueChangedAtLastAssignment; }

    // ---- value text and display format
    QString ValueInStr() const { return GetValueInStr(); }
    // Strings: the text assignment. Others: the text parsed with the user's number
    // format goes through SetValueAsFloat; when accepted the given text is kept as
    // the text from outside. Unparsable text changes nothing.
    virtual void SetValueInStr(const QString &Value);
    // Strings: the value text. Others: the last text stored or accepted from
    // outside, its first '.' shown as the user's decimal separator.
    QString ValueInString() const;
    QString DefaultValueInStr() const { return GetDefaultValueInStr(); }
    void SetDefaultValueInStr(const QString &Value) { DoSetDefaultValueInStr(Value); }
    QString SavedValueInStr() const { return GetSavedValueInStr(); }
    void SetSavedValueInStr(const QString &Value) { DoSetSavedValueInStr(Value); }
    uint8_t DecimalNum() const { return FValueDecimalNum; }
    // Values above 6 are ignored.
    void SetDecimalNum(uint8_t Value);
    uint8_t LeadingZeroNum() const { return FValueLeadingZeroNum; }
    void SetLeadingZeroNum(uint8_t Value);
    uint8_t TrailingZeroNum() const { return FValueTrailingZeroNum; }
    void SetTrailingZeroNum(uint8_t Value);
    bool ValueInDateTimeModeOn() const { return FValueInDateTimeModeOn; }
    // Float items only.
    void SetValueInDateTimeModeOn(bool Value);
    // Maximum text length of a string value, 0 = unlimited.
    uint16_t StrMaxLength() const { return FValueInStrMaxLength; }
    void SetStrMaxLength(uint16_t Value);
    // String items: sets the text length directly (cut, or padded with blanks),
    // without notification.
    void SetLen(uint16_t aLength);

    // ---- units
    QString ValueUnit() const { return GetValueUnit(); }
    // Refused while unit texts follow the unit codes.
    void SetValueUnit(const QString &Value);
    QString GetValueUnitForced() const { return FValueUnit; }
    uint8_t ValueUnitCode() const { return GetValueUnitCode(); }
    // See the unit code change in the implementation.
    void SetValueUnitCode(uint8_t Value);
    QString DefaultValueUnit() const { return FDefaultValueUnit; }
    void SetDefaultValueUnit(const QString &Value);
    uint8_t DefaultValueUnitCode() const { return FDefaultValueCode; }
    void SetDefaultValueUnitCode(uint8_t Value);
    QString SavedValueUnit() const { return FSavedValueUnit; }
    void SetSavedValueUnit(const QString &Value);
    uint8_t SavedValueUnitCode() const { return FSavedValueUnitCode; }
    void SetSavedValueUnitCode(uint8_t Value);
    bool ValueUnitVisible() const { return FVisibleValueUnit; }
    void SetValueUnitVisible(bool Value);
    bool AutoValueUnitByValueUnitCodeOn() const { return FAutoValueUnitByValueUnitCodeOn; }
    void SetAutoValueUnitByValueUnitCodeOn(bool Value);
    bool AutoValueConvertOnByUnitCode() const { return FAutoValueConvertOnByUnitCode; }
    void SetAutoValueConvertOnByUnitCode(bool Value) { FAutoValueConvertOnByUnitCode = Value; }
    bool AutoValueConvertEnabledByUnitCode() const { return FAutoValueConvertEnabledByUnitCode; }
    void SetAutoValueConvertEnabledByUnitCode(bool Value) { FAutoValueConvertEnabledByUnitCode = Value; }
    bool DisabledAutoValueConvertAtUpdateInProgress() const { return FDisabledAutoValueConvertAtUpdateInProgress; }
    void SetDisabledAutoValueConvertAtUpdateInProgress(bool Value)
    {
        FDisabledAutoValueConvertAtUpdateInProgress = Value;
    }
    TCustomUnitCodeTableComp *UnitCodeTableComp() const { return FMyUnitCodeToUnitConverter.data(); }
    void SetUnitCodeTableComp(TCustomUnitCodeTableComp *Value);
    THARTValueConverter *ValueConverterComp() const override { return FMyValueConverter.data(); }
    void SetValueConverterComp(THARTValueConverter *Value);

    // ---- whole-value operations (each inside one update)
    void SetValueToDefaultWithUnit();
    void SetValueToSavedWithUnit();
    void SetValueOkSavedWithUnit();
    // Nothing while the device parameter distributes its value; otherwise the
    // first limit-accepted value, or the saved value with its unit when none.
    void SetValueToFirstLimitOkValueWithUnit();

    // ---- value-specific operations (the typed items implement them)
    virtual bool CheckValueState();
    virtual void CheckValueStateOnLimits();
    virtual bool GetValueAsFloat(double &Value) const;
    virtual bool SetValueAsFloat(double Value);
    virtual void SetValueToSaved();
    virtual void SetValueToDefault();
    virtual void SetValueOkSaved();
    virtual bool SetValueToFirstLimitOkValue();
    virtual void SetValueToLast();

    // ---- checks (true when the item has no such list)
    bool NewValueIsPossibleAssignIn(double new_value);
    bool NewValueIsPossibleAssignIn(float new_value);
    bool NewValueIsPossibleAssignIn(int32_t new_value);
    bool NewValueIsPossibleAssignIn(uint8_t new_value);
    bool NewValueIsPossibleAssignIn(const QString &new_value);
    bool IsVersionVisibleMe(uint32_t aVersion) const;
    bool IsVersionEditableMe(uint32_t aVersion) const;
    bool IsVersionEditAndVisibleMe(uint32_t aVersion) const;

    // ---- limits
    TBaseMaxMinEqLimitItems *ValueLimits() const { return FMyValueLimitsList; }
    TVersionLimitMaxMinEqItems *VersionLimits() const { return FMyVersionLimitsList; }
    bool IsValueLimitsDependenceModeOn() const override;
    void ValueLimitsChanged() override;
    void VersionLimitsChanged() override;

    // ---- value name table
    TValueNameLists *ValueNameListsTable() const { return FMyValueNameTable; }
    // Copies Value into the item's own table.
    void SetValueNameListsTable(TValueNameLists *Value);
    int32_t SelectedValueNameListIndex() const { return FMySelectedValueNameListIndexInTable; }
    void SetSelectedValueNameListIndex(int32_t Value);
    int32_t SelectedValueNameListGroupIndex() const { return FMySelectedVNLGroupIndexInTable; }
    void SetSelectedValueNameListGroupIndex(int32_t Value);
    // Selects the group in the table; the holder at the selected index, or null.
    TValueNameListsItem *SelectedValueNameListsItem() const;
    TValueNameList *SelectedValueNameList() const;
    QString GetNameFromSelectedVNListByValue(int32_t aValue) const;
    QString GetNameFromSelectedVNListBySelfValue() const;
    uint16_t GetCodeFromSelectedVNListByValue(int32_t aValue) const;
    uint16_t GetCodeFromSelectedVNListBySelfValue() const;

    // ---- dependences
    TParamItemDependenceSettingsIntf *DependenceSettings() const { return FMyDependenceSettings.get(); }
    // In a V3 collection: every dependence setting binds to the item its id names.
    void ReBuildDepencenceSettings();
    // Re-applies all dependences now.
    void RefreshDependenceParamsValues();
    const TMySpecValueConvertFunction &MySpecValueConvertFunction() const { return FMySpecValueConvertFunction; }
    void SetMySpecValueConvertFunction(TMySpecValueConvertFunction Value)
    {
        FMySpecValueConvertFunction = std::move(Value);
    }
    // The special conversion with this item first; false when unassigned.
    bool CallMySpecValueConvertFunction(TBaseParamItem *aDepParamItem,
                                        TDependenceValueWhichValueSettings aWhichValueSettings);

protected:
    void InitValues() override;
    void FreeValues() override;
    void DoBeginUpdate() override;
    void DoEndUpdate() override;

    // Read accessors of the value and unit texts (virtual slots of the design).
    virtual QString GetValueInStr() const { return FValueInStr; }
    virtual QString GetValueUnit() const;
    virtual uint8_t GetValueUnitCode() const { return FValueUnitCode; }
    virtual QString GetDefaultValueInStr() const { return QString(); }
    virtual void DoSetDefaultValueInStr(const QString &Value) {}
    virtual QString GetSavedValueInStr() const { return QString(); }
    virtual void DoSetSavedValueInStr(const QString &Value) {}
    // New lists owned by the item.
    virtual TBaseMaxMinEqLimitItems *CreateValueLimits();
    virtual TVersionLimitMaxMinEqItems *CreateVersionLimits();
    // The dependence settings container; none until the dependence kinds supply one.
    virtual TParamItemDependenceSettingsIntf *CreateDependenceSettings();
    // True on the typed items, whose class fixes the value type.
    virtual bool ValueTypeFixed() const { return false; }

    // The text assignment of every typed item: a differing text is stored (and
    // kept as the text from outside), cut to StrMaxLength on string items (then
    // the state is checked), then ValueChanged. False for an equal text.
    bool AssignValueInStr(const QString &Value);
    // Stores a differing validity and passes it to SetValueOkValid.
    void SetValueValidInternal(bool Value);
    // The value in the item's display format.
    QString FormatByDisplayFormat(double Value) const;
    // Ends the item's life: OnBeforeDestroy to the links, then frees the link list,
    // dependence settings, value name table and both limit lists. Runs once.
    void DestroyParamItem();

    TEventLinkList<TParamItemEventLink> FEventLinkList;
    std::unique_ptr<TParamItemDependenceSettingsIntf> FMyDependenceSettings;
    TValueNameLists *FMyValueNameTable = nullptr;            // owned
    int32_t FMySelectedValueNameListIndexInTable = 0;
    int32_t FMySelectedVNLGroupIndexInTable = 0;
    TBaseMaxMinEqLimitItems *FMyValueLimitsList = nullptr;   // owned
    TVersionLimitMaxMinEqItems *FMyVersionLimitsList = nullptr; // owned
    TRealParamItemIntf *FRealParamItem = nullptr;            // not owned
    int32_t FParamID = 0;
    TV3ParamValueType FParamType = pvt_Float;
    int32_t FParamNumberID = -1;
    TParamSegmentedType FParamSegmentTypeID = pst_NotDefined;
    TRParamType FRealParamTypeValue = ptype_Float;
    TParamItemGroupType FParamGroup = pt_Normal;
    QString FCaption;
    bool FUsed = false;
    bool FEnabled = true;
    bool FChecked = false;
    bool FUplDwlChecked = false;
    uint16_t FSecurityLevel = 0x8000;
    int32_t FAttribute = -1;
    QString FValueInStr;
    QString FValueInStrFromOut;
    uint16_t FValueInStrMaxLength = 0;
    QString FValueUnit;
    uint8_t FValueUnitCode = 0;
    QString FDefaultValueUnit;
    uint8_t FDefaultValueCode = 0;
    QString FSavedValueUnit;
    uint8_t FSavedValueUnitCode = 0;
    bool FVisibleValueUnit = true;
    bool FAutoValueUnitByValueUnitCodeOn = false;
    bool FAutoValueConvertOnByUnitCode = false;
    bool FAutoValueConvertEnabledByUnitCode = true;
    bool FDisabledAutoValueConvertAtUpdateInProgress = true;
    uint8_t FValueDecimalNum = 3;
    uint8_t FValueLeadingZeroNum = 0;
    uint8_t FValueTrailingZeroNum = 0;
    bool FValueInDateTimeModeOn = false;
    int32_t FVisualGroupTag = 0;
    bool FValueValid = false;
    bool FChanged = false;
    bool FValueInsecure = false;
    bool FValueNotRead = false;
    bool FValueNotHeld = false;
    bool FSelected = false;
    bool FDisabledWrongValueAssigment = false;
    bool FValueChangedAtLastAssignment = false;
    bool FExcludedOnLastChangedTime = false;
    QPointer<TCustomUnitCodeTableComp> FMyUnitCodeToUnitConverter;
    QPointer<THARTValueConverter> FMyValueConverter;
    TMySpecValueConvertFunction FMySpecValueConvertFunction;

private:
    void NotifyValueUnitChanged();
    bool FParamItemDestroyed = false;
};

// A new item of ItemClass (a V3 item class) made by its own constructor with id
// aParamID in Collection (may be null); null when the class is no V3 item class.
TBaseParamItem *CreateParamItemOfClass(const TMyCollectionItemClass &ItemClass, TMyCollection *Collection,
                                       int32_t aParamID);
