/*
 * Holds one numbered parameter: its value, display text, limits, unit, access bits and status, and
 * reports changes to listeners. Ordinary numeric writes, digit edits included, pass through
 * AssignValueChecked, which applies the limits, rebuilds the text and calls NotifyChange. Values
 * from the device take a separate route that stores them even when they break a limit. The float
 * in FPValue is either a number or four packed characters, and FPValueType decides which, so the
 * type has to be right before any text is built. BeginUpdate and EndUpdate hold back the ordinary
 * change events and replace them with a single pChangedAll.
 */
#include "ParameterItem.h"

#include "Exceptions.h"
#include "Format.h"

#include <QLocale>
#include <cmath>
#include <cstring>

namespace {

// Security byte bit -> set element.
struct TSecurityBit
{
    uint8_t Bit;
    TParamAttrTypusok Attr;
};
// Both conversions between level and attribute set walk this table, so they stay each other's
// inverse for the low byte. Bit 3 grants viewing and editing together, which is why it falls
// inside both the 0x0F and the 0x78 mask used further down.
constexpr TSecurityBit SecurityBits[] = {
    {7, ptAttrAllUser_ReadOnlyParam},   {6, ptAttrCalUser_EditParam},
    {5, ptAttrSuperUser_EditParam},     {4, ptAttrNormalUser_EditParam},
    {3, ptAttrServiceUser_VisibleParamANDEdit}, {2, ptAttrCalUser_VisibleParam},
    {1, ptAttrSuperUser_VisibleParam},  {0, ptAttrNormalUser_VisibleParam},
};

// The digits a digit type leaves to the user (DigitA = bit 0 ... DigitD = bit 3).
constexpr uint8_t DigitTypeUsedBits[pdst_Last + 1] = {0, 0, 0, 1, 2, 4, 8, 15, 12, 3, 0, 9, 3, 12, 8, 7, 1, 14};

// Copies the raw bits with memcpy, as a pointer cast would break the aliasing rules. Comparing
// bits lets a NaN equal itself, which matters for limits and packed texts.
uint32_t FloatBits(float Value)
{
    uint32_t bits;
    std::memcpy(&bits, &Value, sizeof bits);
    return bits;
}

float BitsToFloat(uint32_t Bits)
{
    float value;
    std::memcpy(&value, &Bits, sizeof value);
    return value;
}

} // namespace

// Cuts toward zero, so -2.7 becomes -2. NaN, infinities and values outside the int64 range return
// false and leave Result untouched; the cast would be undefined for them.
bool TryTruncToInt64(double Value, int64_t &Result)
{
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double Limit = 9223372036854775808.0;
    // The lower bound is inclusive because -2^63 itself fits in an int64.
    if (!std::isfinite(Value) || Value >= Limit || Value < -Limit)
        return false;
    Result = static_cast<int64_t>(std::trunc(Value));
    return true;
}

// ---------------------------------------------------------------- construction

TParameterItem::TParameterItem()
{
    Init();
}

TParameterItem::~TParameterItem()
{
    FParamEventsLinks.Free();
}

// Resets the identity fields that Init leaves alone (number, used flag, user index) and the update
// nesting, then restores the defaults before the base class gets the collection.
void TParameterItem::Create(TMyCollection *Collection)
{
    FUpdateCount = 0;
    FUpdateModeOn = false;
    FPNumStr.clear();
    FPNum = -1;
    FPUsed = false;
    FUserIndexID = -1;
    Init();
    TMyCollectionItem::Create(Collection);
}

void TParameterItem::Init()
{
    FPName.clear();
    FPDescript.clear();
    FPValueUnitDim.clear();
    FPDefValue = 0;
    FPValue = 0;
    FPValueDouble = 0;
    FPOldval = 0;
    FPLastValue = 0;
    FPBeforeLastValue = 0;
    FPValueUnitDimCode = 0;
    FPValueUnitDimVisible = true;
    FPValueDecimalNum = 3;
    FPValueStrMaxLength = 0;
    FPValueChange = false;
    FPValueChangedAtLastAssignment = false;
    FPSecurityLevel = 0;
    FPSecurityAttr = TParamAttributeType();
    FPAttribute = 0;
    FPMaxValue = 0;
    FPMinValue = 0;
    FPMaxValueCheck = false;
    FPMinValueCheck = false;
    FPMaxValueCheckOtherParameter = false;
    FPMinValueCheckOtherParameter = false;
    FPMaxCheckOtherParamID = -1;
    FPMinCheckOtherParamID = -1;
    FPChecked = false;
    FPCheckedForDwnUpL = false;
    FParamBesorolas = pt_Normal;
    FPValueType = t_pvalue_single;
    FPDigitSegmentedTyp = pdst_single_not_segmented;
    FPDigitSegmentedUsedState = TParamDigitSegmentedSet{DigitA, DigitB, DigitC, DigitD};
    FPStatusIndex = -1;
    FLastChangedTimeStamp = 0;
    FExcludedOnLastChangedTimeStamp = false;
    FNotVisibleSpecialItem = false;
    // The zero value in the user's number format with 3 decimals.
    QString zero;
    // Has to come after the value type and decimal count are set, because NumberToText reads both.
    NumberToText(0, zero);
    FPDefValueStr = zero;
    FPValueStr = zero;
}

// Writes the target's fields directly, so no change event fires there and its setters apply no
// checks. Event handlers and update nesting stay with each object. A target of another class is
// left to the base class.
void TParameterItem::AssignTo(TPersistent *Dest)
{
    auto *d = dynamic_cast<TParameterItem *>(Dest);
    if (!d) {
        TMyCollectionItem::AssignTo(Dest);
        return;
    }
    d->FPNum = FPNum;
    d->FPNumStr = FPNumStr;
    d->FPUsed = FPUsed;
    d->FPName = FPName;
    d->FPDescript = FPDescript;
    d->FPDefValue = FPDefValue;
    d->FPDefValueStr = FPDefValueStr;
    d->FPOldval = FPOldval;
    d->FPValue = FPValue;
    d->FPValueDouble = FPValueDouble;
    d->FPLastValue = FPLastValue;
    d->FPBeforeLastValue = FPBeforeLastValue;
    d->FPValueStr = FPValueStr;
    // Goes through the getters, so a hidden unit arrives in the copy as an empty text and code 0.
    d->FPValueUnitDim = ValueUnitDim();
    d->FPValueUnitDimCode = ValueUnitDimCode();
    d->FPValueUnitDimVisible = FPValueUnitDimVisible;
    d->FPValueDecimalNum = FPValueDecimalNum;
    d->FPValueChange = FPValueChange;
    d->FPValueChangedAtLastAssignment = FPValueChangedAtLastAssignment;
    d->FPAttribute = FPAttribute;
    // Just the byte that carries access bits is copied; the upper byte is dropped.
    d->FPSecurityLevel = FPSecurityLevel & 0xFF;
    d->FPSecurityAttr = FPSecurityAttr;
    d->FPReadOnly = FPReadOnly;
    d->FPMaxValue = FPMaxValue;
    d->FPMaxValueCheck = FPMaxValueCheck;
    d->FPMinValue = FPMinValue;
    d->FPMinValueCheck = FPMinValueCheck;
    d->FPChecked = FPChecked;
    d->FPCheckedForDwnUpL = FPCheckedForDwnUpL;
    d->FPStatusStr = FPStatusStr;
    d->FPStatusIndex = FPStatusIndex;
    d->FPChangedTimeStamp = FPChangedTimeStamp;
    d->FLastChangedTimeStamp = FLastChangedTimeStamp;
    d->FPValueType = FPValueType;
    d->FParamBesorolas = FParamBesorolas;
    d->FPDigitSegmentedTyp = FPDigitSegmentedTyp;
    d->FPDigitSegmentedUsedState = FPDigitSegmentedUsedState;
    d->FUserIndexID = FUserIndexID;
    d->FPValueStrMaxLength = FPValueStrMaxLength;
    d->FExcludedOnLastChangedTimeStamp = FExcludedOnLastChangedTimeStamp;
}

QString TParameterItem::GetDisplayName() const
{
    return FPNumStr.isEmpty() ? QStringLiteral("Pxx") : FPNumStr;
}

// ---------------------------------------------------------------- setters

void TParameterItem::SetParameterNumberID(int32_t Value)
{
    if (Value == FPNum)
        return;
    FPNum = Value;
    // Pads to at least two digits: 5 gives P05 and 123 gives P123. The number -1 stands for no
    // number and clears the text.
    FPNumStr = Value == -1 ? QString() : Format(QStringLiteral("P%0.2d"), {Value}, TFormatSettings::Invariant());
    NotifyChange(pChangeAny);
}

// Accepts P or p followed by a non-negative integer and sets text and number together; other input
// changes neither. The text keeps its own padding, so "p7" is stored as P7 with number 7. No
// change event is sent.
void TParameterItem::SetNumStr(const QString &Value)
{
    if (Value.isEmpty()) {
        FPNumStr.clear();
        FPNum = -1;
        return;
    }
    if (Value.at(0) != QLatin1Char('P') && Value.at(0) != QLatin1Char('p'))
        return;
    int32_t number = 0;
    if (!TryStrToInt(Value.mid(1), number) || number < 0)
        return;
    FPNumStr = Value.toUpper();
    FPNum = number;
}

void TParameterItem::SetUsed(bool Value)
{
    if (Value == FPUsed)
        return;
    FPUsed = Value;
    NotifyChange(pChangeAny);
}

void TParameterItem::SetName(const QString &Value)
{
    if (Value == FPName)
        return;
    FPName = Value;
    NotifyChange(pChangedName);
}

void TParameterItem::SetDescription(const QString &Value)
{
    if (Value == FPDescript)
        return;
    FPDescript = Value;
    NotifyChange(pChangedDescriptor);
}

void TParameterItem::SetDefaultValue(float Value)
{
    // Compared by bits so that a NaN default is the same as itself; a zero of either sign
    // is the same default too (a list's "-0" must not write a text that "0" leaves alone).
    if (FloatBits(Value) == FloatBits(FPDefValue) || (Value == 0 && FPDefValue == 0))
        return;
    FPDefValue = Value;
    QString text;
    // An integer parameter has no text for NaN or a value beyond int64; the earlier default text
    // then stays.
    if (NumberToText(Value, text))
        FPDefValueStr = text;
    NotifyChange(pChangedDefaultValue);
}

void TParameterItem::SetDefaultValueInStr(const QString &Value)
{
    if (FPValueType != t_pvalue_string || Value == FPDefValueStr)
        return;
    FPDefValueStr = Value;
    NotifyChange(pChangedDefaultValue);
}

// Takes text for the two text types; for numeric types the call does nothing, as their text is
// derived from FPValue.
void TParameterItem::SetValueInStr(const QString &Value)
{
    switch (FPValueType) {
    case t_pvalue_string4:
        if (!Value.isEmpty())
            SetValueAsString4Text(Value);
        break;
    case t_pvalue_string:
        if (Value != FPValueStr) {
            // A maximum length of 0 means no limit.
            FPValueStr = (FPValueStrMaxLength > 0 && Value.size() > FPValueStrMaxLength)
                             ? Value.left(FPValueStrMaxLength)
                             : Value;
            NotifyChange(pChangedValue);
        }
        break;
    default:
        break;
    }
}

// Lowering the limit also cuts a stored string that is now too long and reports it as a value
// change. With a limit of 3, "ABCDE" becomes "ABC".
void TParameterItem::SetValueInStrMaxLength(uint16_t Value)
{
    if (Value == FPValueStrMaxLength)
        return;
    FPValueStrMaxLength = Value;
    if (FPValueType == t_pvalue_string && Value > 0 && FPValueStr.size() > Value) {
        FPValueStr = FPValueStr.left(Value);
        NotifyChange(pChangedValue);
    }
}

void TParameterItem::SetValueType(TParamValueType Value)
{
    if (Value == FPValueType)
        return;
    FPValueType = Value;
    // The same float is now read as packed characters, so the text is rebuilt at once. For the
    // other types the old text remains until the next refresh.
    if (Value == t_pvalue_string4) {
        FPValueStr = SingleToString4(FPValue);
        FPValueStrMaxLength = 4;
    }
}

void TParameterItem::SetValueDecimalNum(uint8_t Value)
{
    if (Value == FPValueDecimalNum)
        return;
    // Four is the ceiling because NumberToText rounds to four decimals first. The current text is
    // not rebuilt here.
    FPValueDecimalNum = std::min<uint8_t>(Value, 4);
}

// Set the value type first: while it is t_pvalue_single, every request ends as not segmented.
void TParameterItem::SetDigitSegmentedType(TParamDigitSegmentedType Value)
{
    if (FPValueType == t_pvalue_single) {
        FPDigitSegmentedTyp = pdst_single_not_segmented;
        return;
    }
    // The range check also protects the table lookup below.
    if (Value == FPDigitSegmentedTyp || Value > pdst_Last)
        return;
    FPDigitSegmentedTyp = Value;
    // Each type brings its own mask and replaces the previous digit set. A table entry of 12, for
    // example, has bits 2 and 3 set and so leaves DigitC and DigitD to the user.
    FPDigitSegmentedUsedState = TParamDigitSegmentedSet::FromBits(DigitTypeUsedBits[Value]);
}

// Hiding the unit does not erase it: the stored text comes back when the unit is made visible
// again. While it is hidden, the setter ignores new text.
QString TParameterItem::ValueUnitDim() const
{
    return FPValueUnitDimVisible ? FPValueUnitDim : QString();
}

void TParameterItem::SetValueUnitDim(const QString &Value)
{
    if (FPValueUnitDimVisible)
        FPValueUnitDim = Value;
}

uint8_t TParameterItem::ValueUnitDimCode() const
{
    return FPValueUnitDimVisible ? FPValueUnitDimCode : 0;
}

void TParameterItem::SetValueUnitDimCode(uint8_t Value)
{
    if (FPValueUnitDimVisible)
        FPValueUnitDimCode = Value;
}

void TParameterItem::SetMaxValue(float Value)
{
    // Compared by bits, so setting a NaN limit again stays silent. Changing a limit does not test
    // the current value against it.
    if (FloatBits(Value) == FloatBits(FPMaxValue))
        return;
    FPMaxValue = Value;
    NotifyChange(pChangedMaxValue);
}

void TParameterItem::SetMinValue(float Value)
{
    if (FloatBits(Value) == FloatBits(FPMinValue))
        return;
    FPMinValue = Value;
    NotifyChange(pChangedMinValue);
}

void TParameterItem::SetChecked(bool Value)
{
    if (Value == FPChecked)
        return;
    FPChecked = Value;
    NotifyChange(pChangedCheckedState);
}

void TParameterItem::SetStatus(const QString &Value)
{
    if (Value == FPStatusStr)
        return;
    FPStatusStr = Value;
    NotifyChange(pChangedStatusStr);
}

void TParameterItem::SetStatusIndex(int32_t Value)
{
    if (Value == FPStatusIndex)
        return;
    FPStatusIndex = Value;
    NotifyChange(pChangedStatusStateIndex);
}

// ---------------------------------------------------------------- security

void TParameterItem::SetSecurityLevel(uint16_t Value)
{
    FPSecurityLevel = Value;
    TParamAttributeType attr;
    for (const TSecurityBit &b : SecurityBits)
        if (Value & (1u << b.Bit))
            attr.Include(b.Attr);
    FPSecurityAttr = attr;
    FPReadOnly = (Value & 0x80) != 0;
}

void TParameterItem::SetSecurityLevelAttribute(TParamAttributeType Value)
{
    FPSecurityAttr = Value;
    uint16_t byte = 0;
    for (const TSecurityBit &b : SecurityBits)
        if (Value.Contains(b.Attr))
            byte |= uint16_t(1u << b.Bit);
    // The upper byte has no counterpart in the set, so it is carried over unchanged. Bits 4 and 0
    // together give a low byte of 0x11.
    FPSecurityLevel = uint16_t((FPSecurityLevel & 0xFF00) | byte);
}

// Updates flag, level bit 7 and attribute together so that the three agree.
void TParameterItem::SetReadOnlyParameter(bool Value)
{
    FPReadOnly = Value;
    if (Value) {
        FPSecurityLevel |= 0x80;
        FPSecurityAttr.Include(ptAttrAllUser_ReadOnlyParam);
    } else {
        FPSecurityLevel &= uint16_t(~0x80u);
        FPSecurityAttr.Exclude(ptAttrAllUser_ReadOnlyParam);
    }
}

uint8_t TParameterItem::GetParamUserVisibilityLevel() const
{
    return uint8_t(FPSecurityLevel & 0x0F);
}

uint8_t TParameterItem::GetParamUserEditLevel() const
{
    return uint8_t(((FPSecurityLevel & 0xFF) >> 3) & 0x07);
}

bool TParameterItem::IsVisibleMe(uint8_t user_security_level) const
{
    const uint8_t sl = uint8_t(FPSecurityLevel & 0xFF);
    // Level 0 means no restriction. Otherwise one shared bit among the low four is enough: level
    // 0x11 is visible to user mask 0x01 but not to 0x02.
    return sl == 0 || (sl & user_security_level & 0x0F) != 0;
}

bool TParameterItem::IsEditableMe(uint8_t user_security_level) const
{
    const uint8_t sl = uint8_t(FPSecurityLevel & 0xFF);
    if (sl == 0)
        return true;
    // Bit 7 overrides every edit bit, so level 0x90 refuses a user with 0x10 although bit 4
    // matches.
    return (sl & 0x80) == 0 && (sl & user_security_level & 0x78) != 0;
}

bool TParameterItem::IsWritableMe(uint8_t user_security_level) const
{
    // The separate read-only test is needed because IsEditableMe returns true for level 0 before
    // it looks at any bit.
    return !ReadOnlyParameter() && IsEditableMe(user_security_level);
}

QString TParameterItem::ShortCaption() const
{
    if (!FPNumStr.isEmpty())
        return FPNumStr;
    return QStringLiteral("P%1").arg(FPNum, 2, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------- values

bool TParameterItem::NumberToText(float Value, QString &Text) const
{
    if (FPValueType == t_pvalue_integer) {
        int64_t i = 0;
        if (!TryTruncToInt64(Value, i))
            return false;
        // Integers are cut, not rounded, and padded to four digits: 7.9 shows as 0007.
        Text = Format(QStringLiteral("%0.4d"), {i}, TFormatSettings::Invariant());
        return true;
    }
    double v = Value;
    if (std::isfinite(v))
        v = std::round(v * 10000.0) / 10000.0;
    // Display text: the user's decimal separator and digit grouping.
    Text = QLocale().toString(v, 'f', FPValueDecimalNum);
    return true;
}

void TParameterItem::RefreshValueStr()
{
    if (FPValueType == t_pvalue_string4) {
        FPValueStr = SingleToString4(FPValue);
        return;
    }
    QString text;
    if (NumberToText(FPValue, text))
        FPValueStr = text;
}

// Limits are inclusive and count when their check flag is on. The comparisons are negated so that
// NaN fails an active check; a plain greater-than test would let it through.
bool TParameterItem::ThisValueIsPossibleAssignIn(float new_value) const
{
    if (FPValueType == t_pvalue_string)
        return false;
    if (FPMaxValueCheck && !(new_value <= FPMaxValue))
        return false;
    if (FPMinValueCheck && !(new_value >= FPMinValue))
        return false;
    return true;
}

// The main route for numeric writes. A refused value leaves FPValue as it was, raises the too-big
// or too-small event and returns false. NaN refused by a limit raises neither, since it compares
// as neither larger nor smaller.
bool TParameterItem::AssignValueChecked(float new_value)
{
    if (FPValueType == t_pvalue_string)
        return false;
    FPOldval = FPValue;
    FPValueChangedAtLastAssignment = false;
    const bool accepted = ThisValueIsPossibleAssignIn(new_value);
    if (accepted) {
        FPValue = new_value;
        // A number written over packed characters turns the parameter numeric. This must precede
        // RefreshValueStr, or the number would be shown as four characters.
        if (FPValueType == t_pvalue_string4)
            FPValueType = t_pvalue_single;
    } else {
        if (FPMaxValueCheck && new_value > FPMaxValue)
            NotifyValueTooBig(FPMaxValue, new_value);
        if (FPMinValueCheck && new_value < FPMinValue)
            NotifyValueTooSmall(FPMinValue, new_value);
    }
    RefreshValueStr();
    if (accepted) {
        if (new_value != FPOldval) {
            NotifyChange(pChangedValue);
            // Writing an equal value still counts as a pending change the first time. With value 5
            // and no change pending, assigning 5 notifies and sets FPValueChange; assigning 5
            // again is silent.
            FPValueChangedAtLastAssignment = true;
        } else if (!FPValueChange) {
            NotifyChange(pChangedValue);
        }
    }
    return accepted;
}

// Stores what the device reports even outside the limits, and returns whether it was within them.
// No limit event is raised, and a four-character parameter keeps its type. NaN differs from
// itself, so each NaN received counts as a change.
bool TParameterItem::AssignValueFromDevice(float new_value)
{
    if (FPValueType == t_pvalue_string)
        return false;
    const bool withinLimits = ThisValueIsPossibleAssignIn(new_value);
    FPOldval = FPValue;
    FPValue = new_value;
    FPValueChangedAtLastAssignment = new_value != FPOldval;
    RefreshValueStr();
    if (FPValueChangedAtLastAssignment)
        NotifyChange(pChangedValue);
    return withinLimits;
}

bool TParameterItem::SetValueTruncated(float new_value)
{
    int64_t i = 0;
    if (!TryTruncToInt64(new_value, i))
        return false;
    return AssignValueChecked(static_cast<float>(i));
}

// Each type needs its own writer: sending a four-character default through AssignValueChecked
// would turn the parameter into a plain number.
void TParameterItem::ResetValueDefault()
{
    SetStatus(QString());
    switch (FPValueType) {
    case t_pvalue_string:
        SetValueInStr(FPDefValueStr);
        break;
    case t_pvalue_string4:
        SetValueAsString4(FPDefValue);
        break;
    default:
        AssignValueChecked(FPDefValue);
        break;
    }
}

void TParameterItem::ResetValueToLastOkValue()
{
    SetStatus(QString());
    // The last accepted value is kept as a float, so a string parameter has nothing to go back to
    // and just loses its status.
    if (FPValueType == t_pvalue_string)
        return;
    if (FPValueType == t_pvalue_string4)
        SetValueAsString4(FPLastValue);
    else
        AssignValueChecked(FPLastValue);
    // The write above marks the value as pending through NotifyChange; the mark is removed because
    // this value was accepted earlier.
    FPValueChange = false;
}

void TParameterItem::ValueChangeOK()
{
    FPValueChange = false;
    // Shift before overwriting: with last 5 and current 7, this leaves 5 as the one before and 7
    // as the last. The other order would lose the 5.
    FPBeforeLastValue = FPLastValue;
    FPLastValue = FPValue;
    NotifyChange(pChangeAny);
}

void TParameterItem::ValueChangeOKAndClearCheckedState()
{
    ValueChangeOK();
    SetChecked(false);
}

// ---------------------------------------------------------------- digits

bool TParameterItem::GetValueATDigit(uint16_t melyik_digit, int32_t &value) const
{
    value = -1;
    // Positions counted from the right, inclusive: From >= To.
    int from = 0;
    int to = 0;
    switch (melyik_digit) {
    case 0:
    case 1111: from = 4; to = 1; break;
    case 1:
    case 2:
    case 3:
    case 4: from = to = melyik_digit; break;
    case 11: from = 2; to = 1; break;
    case 110: from = 3; to = 2; break;
    case 111: from = 3; to = 1; break;
    case 1100: from = 4; to = 3; break;
    case 1110: from = 4; to = 2; break;
    default: return false;
    }
    int64_t whole = 0;
    if (!TryTruncToInt64(FPValue, whole))
        return false;
    const bool hex = FPAttribute == ParamAttrib_HexDigits;
    const QString text =
        Format(hex ? QStringLiteral("%0.4x") : QStringLiteral("%0.4d"), {whole}, TFormatSettings::Invariant());
    // The padding to four digits guarantees that position 4 exists. Longer numbers count from the
    // right, so 12345 read with selector 0 gives 2345.
    const QString picked = text.mid(text.size() - from, from - to + 1);
    bool ok = false;
    // Hex parameters are cut from their hex text and parsed in base 16: 6699 is 1a2b, and selector
    // 11 yields 2b, which is 43.
    const int32_t number = picked.toInt(&ok, hex ? 16 : 10);
    if (!ok)
        return false;
    value = number;
    return true;
}

// Maps a digit selector to a write. 0 stores the number as given, 1111 stores it without its
// fraction, and 9999 stores it as packed characters with no limit check. Negative values are
// accepted for selector 0 alone.
bool TParameterItem::SetValueATDigit(uint16_t digit_num, float new_value)
{
    if (new_value < 0 && digit_num != 0)
        return false;
    auto digitValue = [&](int32_t &v) {
        int64_t i = 0;
        // Bounds the value before the cast to int32; the integer overload then narrows it to 0 to
        // 99.
        if (!TryTruncToInt64(new_value, i) || i > 255)
            return false;
        v = static_cast<int32_t>(i);
        return true;
    };
    int32_t v = 0;
    switch (digit_num) {
    case 0:
        return AssignValueChecked(new_value);
    case 1:
    case 2:
    case 3:
    case 4:
        return digitValue(v) && SetValueATDigit(v, digit_num, false);
    case 11:
        // The second argument is the higher position of the pair: 2 covers positions 2 and 1, and
        // 4 covers 4 and 3.
        return digitValue(v) && SetValueATDigit(v, 2, true);
    case 1100:
        return digitValue(v) && SetValueATDigit(v, 4, true);
    case 1111:
        return SetValueTruncated(new_value);
    case 9999:
        return SetValueAsString4(new_value);
    default:
        return false;
    }
}

// Edits decimal digits inside the current value and stores the result under the usual limits. With
// 1234, writing 7 at position 3 gives 1734, and 56 at position 4 gives 5634.
bool TParameterItem::SetValueATDigit(int32_t new_value, int32_t digit_num, bool write_double_dgitnum)
{
    // Written as a negated comparison so that a NaN value is refused along with negative ones.
    if (!(FPValue >= 0) || digit_num < 1 || digit_num > 4)
        return false;
    int64_t whole = 0;
    if (!TryTruncToInt64(FPValue, whole))
        return false;
    // Works on the low 16 bits as at least five digits, so positions 1 to 4 exist even for 0.
    QString text = Format(QStringLiteral("%0.5d"), {whole % 65536}, TFormatSettings::Invariant());
    auto put = [&](int position, int32_t digit) { text[text.size() - position] = QChar(u'0' + digit); };
    // A two-digit write needs the position below digit_num; at position 1 there is none.
    if (new_value >= 0 && new_value <= 9) {
        // A pair write clears the higher digit, so 5 written at position 2 of 1234 gives 1205 and
        // not 1254.
        if (write_double_dgitnum) {
            if (digit_num == 1)
                return false;
            put(digit_num, 0);
            put(digit_num - 1, new_value);
        } else {
            put(digit_num, new_value);
        }
    } else if (new_value >= 10 && new_value <= 99) {
        if (digit_num == 1)
            return false;
        put(digit_num, new_value / 10);
        put(digit_num - 1, new_value % 10);
    } else {
        return false;
    }
    bool ok = false;
    const int64_t edited = text.toLongLong(&ok);
    if (!ok)
        return false;
    // An edit can leave the 16-bit range and then wraps: 65535 with a 9 at position 4 reads 69535
    // and is stored as 3999.
    return AssignValueChecked(static_cast<float>(edited % 65536));
}

// ---------------------------------------------------------------- 4-character values

QString TParameterItem::SingleToString4(float Value)
{
    if (Value == 0.0f)
        return QString();
    const uint32_t bits = FloatBits(Value);
    QString text;
    for (int i = 0; i < 4; ++i)
        text += QChar(char16_t((bits >> (8 * i)) & 0xFF));
    return text;
}

// The inverse packing: "AB" becomes the bits 0x4241. Just the low byte of each character is kept,
// characters after the fourth are ignored, and an empty text gives 0.
float TParameterItem::String4ToSingle(const QString &Value)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4 && i < Value.size(); ++i)
        bits |= uint32_t(Value.at(i).unicode() & 0xFF) << (8 * i);
    return BitsToFloat(bits);
}

void TParameterItem::SetValueAsString4Text(const QString &Value)
{
    FPOldval = FPValue;
    FPValue = String4ToSingle(Value.left(4));
    // The text is read back from the packed value so that it shows what was really stored, after
    // cutting to four characters of one byte.
    FPValueStr = SingleToString4(FPValue);
    FPValueType = t_pvalue_string4;
    FPValueStrMaxLength = 4;
    NotifyChange(pChangedValue);
}

// Stores x as a bit pattern without testing the limits, which have no meaning for characters. An
// unchanged pattern is silent unless the type itself changes.
bool TParameterItem::SetValueAsString4(float x)
{
    FPOldval = FPValue;
    FPValue = x;
    FPValueStr = SingleToString4(x);
    if (FPValueType == t_pvalue_string4) {
        // Bit patterns, not numbers: packed texts may read as NaN.
        if (FloatBits(x) != FloatBits(FPOldval))
            NotifyChange(pChangedValue);
    } else {
        FPValueType = t_pvalue_string4;
        FPValueStrMaxLength = 4;
        NotifyChange(pChangedValue);
    }
    return true;
}

// ---------------------------------------------------------------- notification

void TParameterItem::NotifyChange(TParamChangedState ChangeState)
{
    const TDateTime now = Now();
    FLastChangedTimeStamp = now;
    if (ChangeState == pChangedValue) {
        FPValueChange = true;
        FPChangedTimeStamp = now;
    }
    const int32_t position = Index();
    // Runs before the update check, so this handler also hears changes made inside BeginUpdate and
    // EndUpdate; its last argument tells it so.
    if (FOnSpecChange) {
        const TParamItemSpecChangeEvent report = FOnSpecChange;
        report(this, position, ChangeState, FUpdateModeOn);
    }
    if (FUpdateCount != 0)
        return;
    const bool valueKind = ChangeState == pChangedAll || ChangeState == pChangedValue;
    // Captured before the calls, so a listener that assigns a new value does not alter what later
    // listeners of this round receive.
    const float newValue = FPValue;
    const float oldValue = FPOldval;
    FParamEventsLinks.ForEach([&](TParamEventsLink *link) {
        if (TParamItemChangeEvent changed = link->OnChanged())
            changed(this, position);
        if (valueKind)
            if (TParamItemValueChangeEvent valueChange = link->OnValueChange())
                valueChange(this, newValue, oldValue);
    });
    if (TParamItemChangeEvent changed = FOnPItemChanged)
        changed(this, position);
    if (valueKind)
        if (TParamItemValueChangeEvent valueChange = FOnPItemValueChange)
            valueChange(this, newValue, oldValue);
}

// Does not look at FUpdateCount, so refusals are reported even during an update block.
void TParameterItem::NotifyValueTooBig(float PossibleMaxValue, float SetValue)
{
    FParamEventsLinks.Deliver(&TParamEventsLink::OnValueTooBig, static_cast<QObject *>(this), PossibleMaxValue,
                              SetValue);
    if (TParamItemValueTooBigEvent event = FOnPItemSetValueTooBig)
        event(this, PossibleMaxValue, SetValue);
}

void TParameterItem::NotifyValueTooSmall(float PossibleMinValue, float SetValue)
{
    FParamEventsLinks.Deliver(&TParamEventsLink::OnValueTooSmall, static_cast<QObject *>(this), PossibleMinValue,
                              SetValue);
    if (TParamItemValueTooSmallEvent event = FOnPItemSetValueTooSmall)
        event(this, PossibleMinValue, SetValue);
}

// Calls may be nested, and each needs its own EndUpdate; events stay held until the outermost one
// closes.
void TParameterItem::BeginUpdate()
{
    if (FUpdateCount == 0)
        FUpdateModeOn = true;
    ++FUpdateCount;
}

void TParameterItem::EndUpdate()
{
    if (FUpdateCount > 0)
        --FUpdateCount;
    if (FUpdateCount == 0) {
        // Cleared before notifying, so the special handler sees the closing pChangedAll as sent
        // outside update mode.
        FUpdateModeOn = false;
        NotifyChange(pChangedAll);
    }
}
