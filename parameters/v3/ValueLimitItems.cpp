/*
 * Holds limit rules that check a value against stored bounds and report a first permitted value.
 * Numeric rules keep both bounds as doubles: the narrower types are widened on the way into one
 * double check and narrowed again on the way out. Units enter through two flags, one that makes
 * the unit codes count and one that allows conversion, which goes through the converter of the
 * list's owner. Text rules compare characters or the whole text and ignore units. Setters signal a
 * change after storing, while checks just record their last result.
 */
#include "ValueLimitItems.h"

#include "Format.h"
#include "HARTValueConverter.h"
#include "ParamItemLimitsOwner.h"
#include "ValueLimitLists.h"

#include <cmath>
#include <limits>

namespace {

int64_t TruncToInt64(double Value)
{
    // A cast from NaN or from a double outside the 64-bit range is undefined behaviour, so these
    // cases are settled before the cast at the end.
    if (std::isnan(Value))
        return 0;
    const double t = std::trunc(Value);
    // The literal rounds to 2^63 as a double, the first value that no longer fits, hence >= and
    // not >.
    if (t >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (t <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(t);
}

QString DependenceText(double Value)
{
    return FloatToStr(Value, TFormatSettings::Invariant());
}

} // namespace

int32_t LimitTruncToInt32(double Value)
{
    // Going through unsigned types keeps the low 32 bits: 4294967301.0 (2^32 + 5) gives 5, and
    // 1E20 saturates to the 64-bit maximum, whose low half reads as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(TruncToInt64(Value))));
}

uint8_t LimitTruncToByte(double Value)
{
    // 300.7 truncates to 300 and keeps 300 - 256 = 44; -1 gives 255.
    return static_cast<uint8_t>(static_cast<uint64_t>(TruncToInt64(Value)) & 0xFFu);
}

namespace {

// The first value of the double form, narrowed for the single, integer and byte forms.
template <class V, class FNarrow>
bool FirstLimitInValueAs(TNumTypeMaxMinLimitItem &Rule, V &Value, uint8_t &ValueUnitCode, FNarrow Narrow)
{
    // The double argument selects the double overload, which is virtual, so a subclass that
    // overrides that form also changes the narrowed ones. On failure Value keeps what the caller
    // had.
    double v = 0;
    if (!Rule.DoGetFirstLimitInValue(v, ValueUnitCode))
        return false;
    Value = Narrow(v);
    return true;
}

} // namespace

// ---------------------------------------------------------------- TBaseMaxMinEqLimitItem

TBaseMaxMinEqLimitItem::TBaseMaxMinEqLimitItem() = default;

TBaseMaxMinEqLimitItem::~TBaseMaxMinEqLimitItem() = default;

void TBaseMaxMinEqLimitItem::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TBaseMaxMinEqLimitItem *>(Dest)) {
        // Fields are written directly rather than through the setters, which would signal once per
        // field and, in equal mode, write both unit codes at a time.
        CopyRuleFieldsTo(dest);
        dest->FLimitCheckUnitCodeOn = FLimitCheckUnitCodeOn;
        dest->FAutoConvertAtUnitCodeOn = FAutoConvertAtUnitCodeOn;
        dest->FMaxMinEqType = FMaxMinEqType;
        dest->FMaxValueUnitCode = FMaxValueUnitCode;
        dest->FMinValueUnitCode = FMinValueUnitCode;
        dest->FDependenceModeEnabled = FDependenceModeEnabled;
        dest->FDependenceValueInFloat = FDependenceValueInFloat;
        dest->FDependenceValueInStr = DependenceValueInStr();
    }
    // Called last because it signals the change on Dest, whose fields must be complete by then.
    // Subclasses copy their own fields before calling up for the same reason.
    TBaseItem::AssignTo(Dest);
}

QString TBaseMaxMinEqLimitItem::GetDisplayName() const
{
    return RuleDisplayName(QStringLiteral("LimitItem"));
}

void TBaseMaxMinEqLimitItem::SetDependenceModeEnabled(bool Value)
{
    if (Value == FDependenceModeEnabled)
        return;
    FDependenceModeEnabled = Value;
    Changed(false);
}

void TBaseMaxMinEqLimitItem::SetDependenceValueInFloat(double Value)
{
    if (FMaxMinEqType == mmLvT_String || SameDouble(Value, FDependenceValueInFloat))
        return;
    FDependenceValueInFloat = Value;
    // Keeps the stored text in step with the number.
    FDependenceValueInStr = DependenceText(Value);
    Changed(false);
}

QString TBaseMaxMinEqLimitItem::DependenceValueInStr() const
{
    if (FMaxMinEqType == mmLvT_String)
        return FDependenceValueInStr;
    return DependenceText(FDependenceValueInFloat);
}

void TBaseMaxMinEqLimitItem::SetDependenceValueInStr(const QString &Value)
{
    double number = 0;
    // Parsed before the type is looked at, since both kinds of rule need the number: a numeric
    // rule stores nothing else, a text rule keeps it beside the text.
    const bool isNumber = ParseFloatWithSeparator(Value, number, QLatin1Char('.'));
    if (FMaxMinEqType != mmLvT_String) {
        if (isNumber)
            SetDependenceValueInFloat(number);
        return;
    }
    // Texts are compared, not numbers, so on a text rule "1.50" replaces "1.5" and signals a
    // change although the float stays 1.5.
    if (Value == FDependenceValueInStr)
        return;
    FDependenceValueInStr = Value;
    // -1 stands for "not a number" here, but the text "-1" gives the same float, so the float
    // alone cannot tell them apart.
    FDependenceValueInFloat = isNumber ? number : -1;
    Changed(false);
}

void TBaseMaxMinEqLimitItem::SetAutoConvertAtUnitCodeOn(bool Value)
{
    if (Value == FAutoConvertAtUnitCodeOn)
        return;
    FAutoConvertAtUnitCodeOn = Value;
    Changed(false);
}

void TBaseMaxMinEqLimitItem::SetCheckUnitCodeOn(bool Value)
{
    if (Value == FLimitCheckUnitCodeOn)
        return;
    FLimitCheckUnitCodeOn = Value;
    Changed(false);
}

void TBaseMaxMinEqLimitItem::SetMaxValueUnitCode(uint8_t Value)
{
    if (FEqModeOn) {
        SetEqualValueUnitCode(Value);
        return;
    }
    if (Value == FMaxValueUnitCode)
        return;
    FMaxValueUnitCode = Value;
    Changed(false);
}

void TBaseMaxMinEqLimitItem::SetMinValueUnitCode(uint8_t Value)
{
    if (FEqModeOn) {
        SetEqualValueUnitCode(Value);
        return;
    }
    if (Value == FMinValueUnitCode)
        return;
    FMinValueUnitCode = Value;
    Changed(false);
}

void TBaseMaxMinEqLimitItem::SetEqualValueUnitCode(uint8_t Value)
{
    // Does nothing if both codes already match. If just one differs, both are written and a single
    // change is signalled.
    if (!FEqModeOn || (FMaxValueUnitCode == Value && FMinValueUnitCode == Value))
        return;
    FMaxValueUnitCode = Value;
    FMinValueUnitCode = Value;
    Changed(false);
}

TBaseMaxMinEqLimitItems *TBaseMaxMinEqLimitItem::LimitItems() const
{
    // Null as well when the collection is of another kind.
    return qobject_cast<TBaseMaxMinEqLimitItems *>(Collection());
}

bool TBaseMaxMinEqLimitItem::ConvertToUnit(double Value, uint8_t From, uint8_t To, double &Converted) const
{
    // Tested before the converter is looked up, so equal units work even for a rule outside a list
    // or with no converter.
    if (From == To) {
        Converted = Value;
        return true;
    }
    TBaseMaxMinEqLimitItems *list = LimitItems();
    TParamItemLimitsOwner *owner = list ? list->OwnerParamItem() : nullptr;
    THARTValueConverter *converter = owner ? owner->ValueConverterComp() : nullptr;
    if (!converter)
        return false;
    // The result goes through a local, so a failed conversion leaves Converted untouched.
    double out = 0;
    if (!converter->ConvertValueByUnitCode(Value, From, To, out))
        return false;
    Converted = out;
    return true;
}

// ---------------------------------------------------------------- TNumTypeMaxMinLimitItem

void TNumTypeMaxMinLimitItem::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TNumTypeMaxMinLimitItem *>(Dest)) {
        dest->FMaxValue = FMaxValue;
        dest->FMinValue = FMinValue;
    }
    TBaseMaxMinEqLimitItem::AssignTo(Dest);
}

void TNumTypeMaxMinLimitItem::SetMaxValueInFloat(double Value)
{
    if (FEqModeOn) {
        // In equal mode both bounds must already match to skip the write: with maximum 5 and
        // minimum 0, writing 5 still sets the minimum to 5 and signals.
        if (SameDouble(FMaxValue, Value) && SameDouble(FMinValue, Value))
            return;
        FMinValue = Value;
    } else if (SameDouble(FMaxValue, Value)) {
        return;
    }
    FMaxValue = Value;
    Changed(false);
}

void TNumTypeMaxMinLimitItem::SetMinValueInFloat(double Value)
{
    if (FEqModeOn) {
        SetMaxValueInFloat(Value);
        return;
    }
    if (SameDouble(FMinValue, Value))
        return;
    FMinValue = Value;
    Changed(false);
}

bool TNumTypeMaxMinLimitItem::StoreBound(bool Max, uint8_t ValueUnitCode, double Value)
{
    const uint8_t boundUnit = Max ? FMaxValueUnitCode : FMinValueUnitCode;
    double stored = Value;
    // With the unit check off, ValueUnitCode is ignored and the number is stored unchanged.
    if (FLimitCheckUnitCodeOn) {
        if (!FAutoConvertAtUnitCodeOn) {
            if (ValueUnitCode != boundUnit)
                return false;
        } else if (!ConvertToUnit(Value, ValueUnitCode, boundUnit, stored)) {
            return false;
        }
    }
    // Storing through the setters keeps the equal mode rule and the change signal. The answer is
    // true even if the bound already had this value.
    if (Max)
        SetMaxValueInFloat(stored);
    else
        SetMinValueInFloat(stored);
    return true;
}

bool TNumTypeMaxMinLimitItem::DoIsValueInLimit(uint8_t ValueUnitCode, double Value)
{
    // Each exit goes through this helper, so the last check's result is recorded on early refusals
    // too.
    auto done = [this](bool Result) {
        FIsValueCheckOkAtLast = Result;
        return Result;
    };
    if (!LimitCheckOn())
        return done(true);

    double v = Value;
    // Only the units of bounds being checked count. With the maximum in unit 1, the minimum in
    // unit 2 and both checks on, no unit can pass.
    if (FLimitCheckUnitCodeOn && !FAutoConvertAtUnitCodeOn) {
        if ((FMaxValueCheckOn && ValueUnitCode != FMaxValueUnitCode) ||
            (FMinValueCheckOn && ValueUnitCode != FMinValueUnitCode))
            return done(false);
    } else if (FLimitCheckUnitCodeOn && FAutoConvertAtUnitCodeOn) {
        // The unit setters write both codes together in equal mode, so one conversion into the
        // maximum's unit serves both bounds.
        if (FEqModeOn) {
            if (!ConvertToUnit(Value, ValueUnitCode, FMaxValueUnitCode, v))
                return done(false);
        } else if (FMaxValueCheckOn && FMinValueCheckOn) {
            // Each bound in its own unit.
            double vMax = 0;
            double vMin = 0;
            if (!ConvertToUnit(Value, ValueUnitCode, FMaxValueUnitCode, vMax) ||
                !ConvertToUnit(Value, ValueUnitCode, FMinValueUnitCode, vMin))
                return done(false);
            // Compared here, both ends inclusive, because InsideBounds takes a single value and
            // there are two converted ones.
            return done(vMax <= FMaxValue && vMin >= FMinValue);
        } else if (FMaxValueCheckOn) {
            if (!ConvertToUnit(Value, ValueUnitCode, FMaxValueUnitCode, v))
                return done(false);
        } else if (!ConvertToUnit(Value, ValueUnitCode, FMinValueUnitCode, v)) {
            return done(false);
        }
    }

    // At this point v is either the value as given or the value converted into the unit of the
    // bound in use.
    return done(InsideBounds(v, FMinValue, FMaxValue));
}

bool TNumTypeMaxMinLimitItem::DoIsValueInLimit(uint8_t ValueUnitCode, float Value)
{
    // The cast is essential: without it the call would match this same overload and recurse. The
    // widening itself loses nothing.
    return DoIsValueInLimit(ValueUnitCode, static_cast<double>(Value));
}

bool TNumTypeMaxMinLimitItem::DoIsValueInLimit(int32_t Value, uint8_t ValueUnitCode)
{
    return DoIsValueInLimit(ValueUnitCode, static_cast<double>(Value));
}

bool TNumTypeMaxMinLimitItem::DoIsValueInLimit(uint8_t Value, uint8_t ValueUnitCode)
{
    // Without the cast, two bytes would match this overload again, with value and unit swapped,
    // and recurse.
    return DoIsValueInLimit(ValueUnitCode, static_cast<double>(Value));
}

bool TNumTypeMaxMinLimitItem::DoGetFirstLimitInValue(double &Value, uint8_t &ValueUnitCode)
{
    bool useMax = false;
    if (!FirstLimitIsMax(useMax))
        return false;
    Value = useMax ? FMaxValue : FMinValue;
    // With the unit check off the caller's ValueUnitCode stays as it was, so it should be set
    // beforehand if it is read afterwards.
    if (FLimitCheckUnitCodeOn)
        ValueUnitCode = useMax ? FMaxValueUnitCode : FMinValueUnitCode;
    return true;
}

bool TNumTypeMaxMinLimitItem::DoGetFirstLimitInValue(float &Value, uint8_t &ValueUnitCode)
{
    return FirstLimitInValueAs(*this, Value, ValueUnitCode, [](double v) { return static_cast<float>(v); });
}

bool TNumTypeMaxMinLimitItem::DoGetFirstLimitInValue(int32_t &Value, uint8_t &ValueUnitCode)
{
    return FirstLimitInValueAs(*this, Value, ValueUnitCode, LimitTruncToInt32);
}

bool TNumTypeMaxMinLimitItem::DoGetFirstLimitInValue(uint8_t &Value, uint8_t &ValueUnitCode)
{
    return FirstLimitInValueAs(*this, Value, ValueUnitCode, LimitTruncToByte);
}

// ---------------------------------------------------------------- integer and byte rules

void TIntegerParamMaxMinLimitItem::SetMaxValue(int32_t Value)
{
    // Compares with the truncated view, so a stored 10.7 reads as 10 and writing 10 leaves the
    // fraction in place, while writing 11 stores 11.
    if (Value != MaxValue())
        SetMaxValueInFloat(Value);
}

void TIntegerParamMaxMinLimitItem::SetMinValue(int32_t Value)
{
    if (Value != MinValue())
        SetMinValueInFloat(Value);
}

void TByteParamMaxMinLimitItem::SetMaxValue(uint8_t Value)
{
    // The same rule on the byte view: with 2.9 stored, writing 2 changes nothing.
    if (Value != MaxValue())
        SetMaxValueInFloat(Value);
}

void TByteParamMaxMinLimitItem::SetMinValue(uint8_t Value)
{
    if (Value != MinValue())
        SetMinValueInFloat(Value);
}

// ---------------------------------------------------------------- text rules

void TStringParamMaxMinLimitItem::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TStringParamMaxMinLimitItem *>(Dest)) {
        dest->FMaxCharValue = FMaxCharValue;
        dest->FMinCharValue = FMinCharValue;
    }
    TBaseMaxMinEqLimitItem::AssignTo(Dest);
}

void TStringParamMaxMinLimitItem::SetMaxValue(QChar Value)
{
    // The two characters are independent; unlike the numeric setters, there is no equal mode
    // branch here.
    if (Value == FMaxCharValue)
        return;
    FMaxCharValue = Value;
    Changed(false);
}

void TStringParamMaxMinLimitItem::SetMinValue(QChar Value)
{
    if (Value == FMinCharValue)
        return;
    FMinCharValue = Value;
    Changed(false);
}

bool TStringParamMaxMinLimitItem::DoIsValueInLimit(const QString &Value)
{
    bool result = true;
    if (LimitCheckOn()) {
        const char16_t max = FMaxCharValue.unicode();
        const char16_t min = FMinCharValue.unicode();
        // Works on UTF-16 units by code, so a character outside the basic plane is tested as two
        // surrogates. An empty text passes. With the default bounds 'A' (65) to 'z' (122), '_'
        // (95) is inside and '0' (48) is not.
        for (const QChar c : Value) {
            const char16_t u = c.unicode();
            bool inside;
            if (FMaxValueCheckOn && FMinValueCheckOn)
                inside = min <= u && u <= max;
            else if (FMaxValueCheckOn)
                inside = u < max;
            else
                inside = u > min;
            if (!inside) {
                result = false;
                break;
            }
        }
    }
    FIsValueCheckOkAtLast = result;
    return result;
}

bool TStringParamMaxMinLimitItem::DoGetFirstLimitInValue(QString &Value)
{
    bool useMax = false;
    if (!FirstLimitIsMax(useMax))
        return false;
    Value = QString(useMax ? FMaxCharValue : FMinCharValue);
    return true;
}

void TStringParamEqualLimitItem::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TStringParamEqualLimitItem *>(Dest))
        dest->FEqualValue = FEqualValue;
    TStringParamMaxMinLimitItem::AssignTo(Dest);
}

void TStringParamEqualLimitItem::SetEqualValue(const QString &Value)
{
    if (Value == FEqualValue)
        return;
    FEqualValue = Value;
    Changed(false);
}

bool TStringParamEqualLimitItem::DoIsValueInLimit(const QString &Value)
{
    // The inherited character bounds play no part; the check flags merely switch the comparison
    // on.
    const bool result = !LimitCheckOn() || Value == FEqualValue;
    FIsValueCheckOkAtLast = result;
    return result;
}

bool TStringParamEqualLimitItem::DoGetFirstLimitInValue(QString &Value)
{
    // There is one candidate value, so it does not matter which of the two checks is on.
    if (!FMaxValueCheckOn && !FMinValueCheckOn)
        return false;
    Value = FEqualValue;
    return true;
}
