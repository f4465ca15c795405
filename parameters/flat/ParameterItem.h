#pragma once

#include "DateTimeUtils.h"
#include "EventLinkList.h"
#include "MyCollection.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>

// One numbered parameter of the flat parameter model (unit parametercontener):
// its value with text form, limits, unit, security byte, marks, and the
// notifications that bound controls and the owning collection listen to.

// A set of enumeration values held in the bits of TBits (bit n = the value of
// ordinal n); an ordinal beyond the width of TBits is never in it.
template <class E, class TBits>
class TParamSet
{
public:
    constexpr TParamSet() = default;
    constexpr TParamSet(std::initializer_list<E> Values)
    {
        for (E e : Values)
            Include(e);
    }
    static constexpr TParamSet FromBits(TBits Bits)
    {
        TParamSet s;
        s.FBits = Bits;
        return s;
    }
    constexpr TBits Bits() const { return FBits; }
    constexpr bool Contains(E e) const
    {
        const unsigned o = static_cast<unsigned>(e);
        return o < sizeof(TBits) * 8 && ((FBits >> o) & 1u) != 0;
    }
    constexpr void Include(E e)
    {
        const unsigned o = static_cast<unsigned>(e);
        if (o < sizeof(TBits) * 8)
            FBits = static_cast<TBits>(FBits | (TBits(1) << o));
    }
    constexpr void Exclude(E e)
    {
        const unsigned o = static_cast<unsigned>(e);
        if (o < sizeof(TBits) * 8)
            FBits = static_cast<TBits>(FBits & ~(TBits(1) << o));
    }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr bool operator==(const TParamSet &Other) const = default;

private:
    TBits FBits = 0;
};

// The kind of a parameter change.
enum TParamChangedState : uint8_t {
    pChangedAll = 0,
    pChangeAny = 1,
    pChangedValue = 2,
    pChangedName = 3,
    pChangedDescriptor = 4,
    pChangedDefaultValue = 5,
    pChangedMaxValue = 6,
    pChangedMinValue = 7,
    pChangedStatusStr = 8,
    pChangedStatusStateIndex = 9,
    pChangedCheckedState = 10,
};

// The security byte as a set (see TParameterItem::SetSecurityLevel for the bits).
enum TParamAttrTypusok : uint8_t {
    ptAttrAllUser_ReadOnlyParam,
    ptAttrServiceUser_VisibleParamANDEdit,
    ptAttrCalUser_EditParam,
    ptAttrSuperUser_EditParam,
    ptAttrNormalUser_EditParam,
    ptAttrCalUser_VisibleParam,
    ptAttrSuperUser_VisibleParam,
    ptAttrNormalUser_VisibleParam,
};
using TParamAttributeType = TParamSet<TParamAttrTypusok, uint8_t>;

enum TParamValueType : uint8_t {
    t_pvalue_single = 0,
    t_pvalue_integer = 1,
    t_pvalue_string4 = 2, // four characters packed into the bits of the value
    t_pvalue_string = 3,
};

// Whether a value of this type is held as text.
inline bool IsTextValueType(TParamValueType Type)
{
    return Type == t_pvalue_string || Type == t_pvalue_string4;
}

// The group of a parameter.
enum TParamItemBesorolasType : uint8_t {
    pt_NotDefined = 0,
    pt_Normal = 1,
    pt_Info = 2,
    pt_Calibrate = 3,
    pt_Service = 4,
    pt_Test = 5,
    pt_Szimulacios = 6,
    pt_UserCalibrate = 7,
    pt_Hidden = 8,
};
// A set of groups in 16 bits (bit n for group n).
using TParamItemBesorolasTypes = TParamSet<TParamItemBesorolasType, uint16_t>;

enum TParamDigitSegmentedType : uint8_t {
    pdst_single_not_segmented = 0,
    pdst_integer_not_segmented = 1,
    pdst_string4_not_segmented = 2,
    pdst_digit_A = 3,
    pdst_digit_B = 4,
    pdst_digit_C = 5,
    pdst_digit_D = 6,
    pdst_digit4 = 7,
    pdst_digit2Lower = 8,
    pdst_digit2LowerUSegmented = 9,
    pdst_digit2Lower2Upper = 10,
    pdst_digit2Center = 11,
    pdst_digit2Upper = 12,
    pdst_digit2UpperUSegmented = 13,
    pdst_digit3Lower = 14,
    pdst_digit3LowerUSegmented = 15,
    pdst_digit3Upper = 16,
    pdst_digit3UpperUSegmented = 17,
};
inline constexpr uint8_t pdst_Last = pdst_digit3UpperUSegmented;

enum TParamDigitSegmented : uint8_t { DigitA, DigitB, DigitC, DigitD };
using TParamDigitSegmentedSet = TParamSet<TParamDigitSegmented, uint8_t>;

// Attrib value that makes the digits of a value hexadecimal.
inline constexpr uint8_t ParamAttrib_HexDigits = 17;

// The user security levels of the program.
inline constexpr uint8_t UserSecurityLevel_Normal = 17;
inline constexpr uint8_t UserSecurityLevel_Super = 51;
inline constexpr uint8_t UserSecurityLevel_Calibration = 119;
inline constexpr uint8_t UserSecurityLevel_Service = 127;

using TParamItemChangeEvent = std::function<void(QObject *Sender, int32_t ChangedItemIndexID)>;
using TParamItemValueChangeEvent = std::function<void(QObject *Sender, float NewValue, float OldValue)>;
using TParamItemValueTooBigEvent = std::function<void(QObject *Sender, float PossibleMaxValue, float SetMaxValue)>;
using TParamItemValueTooSmallEvent = std::function<void(QObject *Sender, float PossibleMinValue, float SetMinValue)>;
using TParamItemSpecChangeEvent =
    std::function<void(QObject *Sender, int32_t chindex, TParamChangedState ChangeState, bool UpdateModeOn)>;

// Observer link of one parameter. The observer creates it (as its Qt parent), owns
// and frees it; the parameter only keeps a non-owning reference.
class TParamEventsLink : public QObject
{
    Q_OBJECT
public:
    explicit TParamEventsLink(QObject *AOwner = nullptr) : QObject(AOwner) {}

    const TParamItemChangeEvent &OnChanged() const { return FOnPItemChanged; }
    void SetOnChanged(TParamItemChangeEvent Value) { FOnPItemChanged = std::move(Value); }
    const TParamItemValueChangeEvent &OnValueChange() const { return FOnPItemValueChange; }
    void SetOnValueChange(TParamItemValueChangeEvent Value) { FOnPItemValueChange = std::move(Value); }
    const TParamItemValueTooBigEvent &OnValueTooBig() const { return FOnPItemSetValueTooBig; }
    void SetOnValueTooBig(TParamItemValueTooBigEvent Value) { FOnPItemSetValueTooBig = std::move(Value); }
    const TParamItemValueTooSmallEvent &OnValueTooSmall() const { return FOnPItemSetValueTooSmall; }
    void SetOnValueTooSmall(TParamItemValueTooSmallEvent Value) { FOnPItemSetValueTooSmall = std::move(Value); }

private:
    TParamItemChangeEvent FOnPItemChanged;
    TParamItemValueChangeEvent FOnPItemValueChange;
    TParamItemValueTooBigEvent FOnPItemSetValueTooBig;
    TParamItemValueTooSmallEvent FOnPItemSetValueTooSmall;
};

// One flat parameter. Created by its collection (TParameterItems::Add) and freed
// with it. Setters store only a differing value and then notify (NotifyChange);
// the ones documented as silent store without notifying. Nothing raises to the
// caller: a refused value answers false and sends the too-big/too-small events.
class TParameterItem : public TMyCollectionItem
{
    Q_OBJECT
public:
    TParameterItem();
    ~TParameterItem() override;

    void Create(TMyCollection *Collection) override;
    // Resets everything but the number, number text, used and read-only flags,
    // status text and value-change time.
    void Init();
    // Copies the data (not events, links or the collection report) into another
    // TParameterItem without notifying; any other destination: cannot-assign error.
    void AssignTo(TPersistent *Dest) override;
    // The number text, "Pxx" when there is none.
    QString GetDisplayName() const override;

    // ---- identity
    int32_t ParameterNumberID() const { return FPNum; }
    void SetParameterNumberID(int32_t Value);
    QString NumStr() const { return FPNumStr; }
    // "P7"/"p07": number 7, text upper case; empty: no number; anything else is ignored.
    void SetNumStr(const QString &Value);
    bool Used() const { return FPUsed; }
    void SetUsed(bool Value);
    QString Name() const { return FPName; }
    void SetName(const QString &Value);
    QString Description() const { return FPDescript; }
    void SetDescription(const QString &Value);
    int32_t IndexID_SetByUser() const { return FUserIndexID; }
    void SetIndexID_SetByUser(int32_t Value) { FUserIndexID = Value; }
    bool NotVisibleSpecialItem() const { return FNotVisibleSpecialItem; }
    void SetNotVisibleSpecialItem(bool Value) { FNotVisibleSpecialItem = Value; }

    // ---- value
    float DefaultValue() const { return FPDefValue; }
    void SetDefaultValue(float Value);
    QString DefaultValueInStr() const { return FPDefValueStr; }
    // Only for t_pvalue_string.
    void SetDefaultValueInStr(const QString &Value);
    float Value() const { return FPValue; }
    // The guarded assignment (AssignValueChecked).
    void SetValue(float Value) { AssignValueChecked(Value); }
    double ValueDouble() const { return FPValueDouble; }
    float OldValue() const { return FPOldval; }
    float LastValue() const { return FPLastValue; }
    float BeforeLastValue() const { return FPBeforeLastValue; }
    QString ValueInStr() const { return FPValueStr; }
    // t_pvalue_string4: packs the first four characters; t_pvalue_string: stores the
    // text (cut to ValueInStrMaxLength); other types: nothing.
    void SetValueInStr(const QString &Value);
    uint16_t ValueInStrMaxLength() const { return FPValueStrMaxLength; }
    void SetValueInStrMaxLength(uint16_t Value);
    TParamValueType ValueType() const { return FPValueType; }
    void SetValueType(TParamValueType Value);
    uint8_t ValueDecimalNum() const { return FPValueDecimalNum; }
    void SetValueDecimalNum(uint8_t Value);
    bool ValueChanged() const { return FPValueChange; }
    void SetValueChanged(bool Value) { FPValueChange = Value; }
    bool ValueChangedAtLastAssign() const { return FPValueChangedAtLastAssignment; }

    // ---- unit (stored and answered only while the unit is visible)
    QString ValueUnitDim() const;
    void SetValueUnitDim(const QString &Value);
    uint8_t ValueUnitDimCode() const;
    void SetValueUnitDimCode(uint8_t Value);
    bool ValueUnitDimVisible() const { return FPValueUnitDimVisible; }
    void SetValueUnitDimVisible(bool Value) { FPValueUnitDimVisible = Value; }

    // ---- limits
    float MaxValue() const { return FPMaxValue; }
    void SetMaxValue(float Value);
    float MinValue() const { return FPMinValue; }
    void SetMinValue(float Value);
    bool MaxValueCheck() const { return FPMaxValueCheck; }
    void SetMaxValueCheck(bool Value) { FPMaxValueCheck = Value; }
    bool MinValueCheck() const { return FPMinValueCheck; }
    void SetMinValueCheck(bool Value) { FPMinValueCheck = Value; }
    bool MaxValueCheckOtherParameter() const { return FPMaxValueCheckOtherParameter; }
    bool MinValueCheckOtherParameter() const { return FPMinValueCheckOtherParameter; }
    int32_t MaxCheckOtherParamID() const { return FPMaxCheckOtherParamID; }
    int32_t MinCheckOtherParamID() const { return FPMinCheckOtherParamID; }

    // ---- marks, status, group, layout
    uint8_t Attrib() const { return FPAttribute; }
    void SetAttrib(uint8_t Value) { FPAttribute = Value; }
    bool Checked() const { return FPChecked; }
    void SetChecked(bool Value);
    bool CheckedForDownloadUpload() const { return FPCheckedForDwnUpL; }
    void SetCheckedForDownloadUpload(bool Value) { FPCheckedForDwnUpL = Value; }
    QString Status() const { return FPStatusStr; }
    void SetStatus(const QString &Value);
    int32_t StatusIndex() const { return FPStatusIndex; }
    void SetStatusIndex(int32_t Value);
    TParamItemBesorolasType ParamGroup() const { return FParamBesorolas; }
    void SetParamGroup(TParamItemBesorolasType Value) { FParamBesorolas = Value; }
    TParamDigitSegmentedType DigitSegmentedType() const { return FPDigitSegmentedTyp; }
    // Forced to pdst_single_not_segmented for t_pvalue_single; values beyond the
    // table (above 17) are refused.
    void SetDigitSegmentedType(TParamDigitSegmentedType Value);
    TParamDigitSegmentedSet DigitSegmentedTypeUsedFree() const { return FPDigitSegmentedUsedState; }
    TDateTime ValueChangedTime() const { return FPChangedTimeStamp; }
    TDateTime LastChanged() const { return FLastChangedTimeStamp; }
    bool LastChangedExcludedOn() const { return FExcludedOnLastChangedTimeStamp; }
    void SetLastChangedExcludedOn(bool Value) { FExcludedOnLastChangedTimeStamp = Value; }

    // ---- security byte (low byte of SecurityLevel); none of these notifies
    // bit 0/1/2 normal/super/calibration user may see, bit 3 service user may see
    // and edit, bit 4/5/6 normal/super/calibration user may edit, bit 7 read-only.
    uint16_t SecurityLevel() const { return FPSecurityLevel; }
    void SetSecurityLevel(uint16_t Value);
    TParamAttributeType SecurityLevelAttribute() const { return FPSecurityAttr; }
    void SetSecurityLevelAttribute(TParamAttributeType Value);
    bool ReadOnlyParameter() const { return FPReadOnly; }
    void SetReadOnlyParameter(bool Value);
    uint8_t GetParamUserVisibilityLevel() const;
    uint8_t GetParamUserEditLevel() const;
    bool IsVisibleMe(uint8_t user_security_level) const;
    bool IsEditableMe(uint8_t user_security_level) const;
    // The one check before a value is marked for writing to a device: not read-only
    // and editable at the user's level.
    bool IsWritableMe(uint8_t user_security_level) const;
    // "P" and the number as the lists show it (the number text when there is one).
    QString ShortCaption() const;

    // ---- value operations
    // Whether x would pass the enforced limits; false for t_pvalue_string.
    bool ThisValueIsPossibleAssignIn(float new_value) const;
    // The guarded assignment: refused outside the enforced limits (too-big or
    // too-small events), a value notification when accepted. Answers acceptance.
    bool AssignValueChecked(float new_value);
    // A value read from the device: stored even outside the enforced limits, since
    // it is what the device holds; a value notification when it changed. Answers
    // whether the value is within the limits (false for t_pvalue_string, which
    // takes no number).
    bool AssignValueFromDevice(float new_value);
    // Guarded assignment of the value cut toward zero to an integer.
    bool SetValueTruncated(float new_value);
    void ResetValueDefault();
    void ResetValueToLastOkValue();
    void SetLastOkValue(float new_value) { FPLastValue = new_value; }
    // Accepts the current value: clears ValueChanged, shifts the last accepted values.
    void ValueChangeOK();
    void ValueChangeOKAndClearCheckedState();

    // Digits counted from the right of the value's integer text (hexadecimal with
    // Attrib 17). Selectors: 0/1111 last four, 1..4 one digit, 11 last two,
    // 110 digits 3-2, 111 last three, 1100 digits 4-3, 1110 digits 4-2.
    bool GetValueATDigit(uint16_t melyik_digit, int32_t &value) const;
    // Selectors: 0 guarded assignment, 1..4 one digit, 11 two digits at 2,
    // 1100 two digits at 4, 1111 truncated assignment, 9999 4-character value.
    bool SetValueATDigit(uint16_t digit_num, float new_value);
    // Digit write at position digit_num (1..4): new_value 0..9 one digit (with
    // write_double_dgitnum: "0" and the digit at digit_num and digit_num - 1),
    // 10..99 two digits at digit_num and digit_num - 1.
    bool SetValueATDigit(int32_t new_value, int32_t digit_num, bool write_double_dgitnum);

    // ---- 4-character values
    // Packs the first four characters into the value; always notifies.
    void SetValueAsString4Text(const QString &Value);
    // Stores the bit pattern x as a 4-character value.
    bool SetValueAsString4(float x);
    // Text of a packed value: empty for 0, else the four bytes, lowest first.
    static QString SingleToString4(float Value);
    static float String4ToSingle(const QString &Value);

    // ---- notification
    void BeginUpdate();
    void EndUpdate();
    bool UpdateModeOn() const { return FUpdateModeOn; }
    int32_t UpdateCount() const { return FUpdateCount; }
    void RegisterLink(TParamEventsLink *AParamEventLink) { FParamEventsLinks.Register(AParamEventLink); }
    void UnRegisterLink(TParamEventsLink *AParamEventLink) { FParamEventsLinks.Unregister(AParamEventLink); }

    const TParamItemChangeEvent &OnItemChanged() const { return FOnPItemChanged; }
    void SetOnItemChanged(TParamItemChangeEvent Value) { FOnPItemChanged = std::move(Value); }
    const TParamItemValueChangeEvent &OnItemValueChange() const { return FOnPItemValueChange; }
    void SetOnItemValueChange(TParamItemValueChangeEvent Value) { FOnPItemValueChange = std::move(Value); }
    const TParamItemValueTooBigEvent &OnItemValueTooBig() const { return FOnPItemSetValueTooBig; }
    void SetOnItemValueTooBig(TParamItemValueTooBigEvent Value) { FOnPItemSetValueTooBig = std::move(Value); }
    const TParamItemValueTooSmallEvent &OnItemValueTooSmall() const { return FOnPItemSetValueTooSmall; }
    void SetOnItemValueTooSmall(TParamItemValueTooSmallEvent Value) { FOnPItemSetValueTooSmall = std::move(Value); }
    // The report to the owning collection; set by the collection.
    const TParamItemSpecChangeEvent &OnSpecChange() const { return FOnSpecChange; }
    void SetOnSpecChange(TParamItemSpecChangeEvent Value) { FOnSpecChange = std::move(Value); }

protected:
    void NotifyChange(TParamChangedState ChangeState);
    void NotifyValueTooBig(float PossibleMaxValue, float SetValue);
    void NotifyValueTooSmall(float PossibleMinValue, float SetValue);

private:
    // The text form of a number value; false when it cannot be formed.
    bool NumberToText(float Value, QString &Text) const;
    void RefreshValueStr();

    int32_t FUpdateCount = 0;
    bool FUpdateModeOn = false;
    TEventLinkList<TParamEventsLink> FParamEventsLinks;
    TParamItemChangeEvent FOnPItemChanged;
    TParamItemValueChangeEvent FOnPItemValueChange;
    TParamItemValueTooBigEvent FOnPItemSetValueTooBig;
    TParamItemValueTooSmallEvent FOnPItemSetValueTooSmall;
    TParamItemSpecChangeEvent FOnSpecChange;

    bool FNotVisibleSpecialItem = false;
    QString FPNumStr;
    int32_t FPNum = -1;
    bool FPUsed = false;
    QString FPName;
    QString FPDescript;
    float FPDefValue = 0;
    QString FPDefValueStr;
    float FPOldval = 0;
    float FPValue = 0;
    double FPValueDouble = 0;
    float FPLastValue = 0;
    float FPBeforeLastValue = 0;
    QString FPValueStr;
    QString FPValueUnitDim;
    uint8_t FPValueUnitDimCode = 0;
    bool FPValueUnitDimVisible = true;
    uint8_t FPValueDecimalNum = 3;
    uint16_t FPValueStrMaxLength = 0;
    bool FPValueChange = false;
    bool FPValueChangedAtLastAssignment = false;
    uint8_t FPAttribute = 0;
    uint16_t FPSecurityLevel = 0;
    TParamAttributeType FPSecurityAttr;
    bool FPReadOnly = false;
    float FPMaxValue = 0;
    float FPMinValue = 0;
    bool FPMaxValueCheck = false;
    bool FPMinValueCheck = false;
    bool FPMaxValueCheckOtherParameter = false;
    bool FPMinValueCheckOtherParameter = false;
    int32_t FPMaxCheckOtherParamID = -1;
    int32_t FPMinCheckOtherParamID = -1;
    bool FPChecked = false;
    bool FPCheckedForDwnUpL = false;
    QString FPStatusStr;
    int32_t FPStatusIndex = -1;
    TDateTime FPChangedTimeStamp = 0;
    TDateTime FLastChangedTimeStamp = 0;
    bool FExcludedOnLastChangedTimeStamp = false;
    TParamValueType FPValueType = t_pvalue_single;
    TParamItemBesorolasType FParamBesorolas = pt_Normal;
    TParamDigitSegmentedType FPDigitSegmentedTyp = pdst_single_not_segmented;
    TParamDigitSegmentedSet FPDigitSegmentedUsedState{DigitA, DigitB, DigitC, DigitD};
    int32_t FUserIndexID = -1;
};

// Cuts a value toward zero to a 64-bit integer; false for NaN, infinities and
// values outside the 64-bit range.
bool TryTruncToInt64(double Value, int64_t &Result);
