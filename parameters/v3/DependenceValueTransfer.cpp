/*
 * Carries a source item's value, plus a configured offset, into a limit rule of a target item;
 * smaller helpers read a value as an integer and pick the item class for a type code. The Apply
 * functions find the rule and share WriteDependenceValue, which works in the source's unit: the
 * offset is converted to it and the rule is stored with it. The offset itself comes from the
 * target's dependence settings.
 */
#include "DependenceValueTransfer.h"

#include "HARTValueConverter.h"
#include "TypedParamItems.h"
#include "ValueLimitLists.h"

namespace {

// Without a converter the offset is used as it stands. When a conversion fails it becomes 0, so a
// number in the wrong unit does not enter the sum.
double ConvertedOffset(const TBaseParamItem *aTarget, double aOffset, uint8_t aFrom, uint8_t aTo)
{
    THARTValueConverter *converter = aTarget->ValueConverterComp();
    if (!converter)
        return aOffset;
    double converted = 0;
    return converter->ConvertValueByUnitCode(aOffset, aFrom, aTo, converted) ? converted : 0;
}

// Source value plus offset into the rule, by the source's and the target's types.
bool WriteDependenceValue(TBaseParamItem *aSource, TBaseParamItem *aTarget, TNumTypeMaxMinLimitItem *aRule,
                          TMaxMinEqDependenceKind aKind)
{
    // A null rule is an expected case: the callers pass the result of a dynamic_cast, which is
    // null for a rule of another class.
    if (!aRule || aSource->ParameterType() == pvt_String || aTarget->ParameterType() == pvt_String)
        return false;
    const uint8_t unit = aSource->ValueUnitCode();
    const double offset = GetMaxMinEqOffsetValue(aTarget, aKind, unit);
    // Generic, so that a double or an int32_t reaches the rule's setter with its type intact. Only
    // Min writes the minimum; Eq shares the maximum with Max.
    const auto write = [&](auto value) {
        return aKind == TMaxMinEqDependenceKind::Min ? aRule->SetMinValue(unit, value) : aRule->SetMaxValue(unit, value);
    };
    double sourceValue = 0;
    if (!aSource->GetValueAsFloat(sourceValue))
        return false;
    switch (aSource->ParameterType()) {
    case pvt_Float:
        if (aTarget->ParameterType() == pvt_Float)
            return write(double(offset + sourceValue));
        // Added first and converted once, so the fractions of both parts count: 2.5 + 1.5 gives 4.
        return write(LimitTruncToInt32(offset + sourceValue));
    case pvt_Integer: {
        // Whole-number sum kept to 32 bits, as the device's integers are.
        const int64_t sum = int64_t(LimitTruncToInt32(offset)) + LimitTruncToInt32(sourceValue);
        // The sum is formed in 64 bits because signed 32-bit overflow is undefined; the unsigned
        // steps then keep the low 32 bits. 2147483647 + 1 becomes -2147483648.
        return write(int32_t(uint32_t(uint64_t(sum))));
    }
    case pvt_Byte:
        return write(int32_t(uint8_t(LimitTruncToInt32(offset)) + LimitTruncToByte(sourceValue)));
    default:
        return false;
    }
}

bool ApplyMaxMinDependenceValue(TBaseParamItem *aSource, TBaseParamItem *aTarget, int32_t Index,
                                TMaxMinEqDependenceKind aKind)
{
    // Index 0 is refused because that slot holds the rule ApplyEqDependenceValue writes; maximum
    // and minimum rules start at 1.
    if (!aSource || !aTarget || Index <= 0 || !aTarget->ValueLimits())
        return false;
    TBaseMaxMinEqLimitItem *rule = aTarget->ValueLimits()->GetItem(Index);
    if (!rule)
        return false;
    return WriteDependenceValue(aSource, aTarget, dynamic_cast<TNumTypeMaxMinLimitItem *>(rule), aKind);
}

} // namespace

double GetMaxMinEqOffsetValue(const TBaseParamItem *aTarget, const TMaxMinEqOffsetSettings *aSettings,
                              uint8_t aUnitCode)
{
    if (!aTarget || !aSettings)
        return 0;
    // The modes differ in the unit the stored number is taken to have: its own code, none, or the
    // target's current one. The first and third convert to aUnitCode; in the second, 5 comes back
    // as 5 for any unit.
    switch (aSettings->OffsetValueMode) {
    case dpeMMEqOffsetVMode_OnWithSelfUnitCode:
        return ConvertedOffset(aTarget, aSettings->OffsetValue, aSettings->OffsetValueUnitCode, aUnitCode);
    case dpeMMEqOffsetVMode_OnWithoutUnitCode:
        return aSettings->OffsetValue;
    case dpeMMEqOffsetVMode_SelfParamItemUnitCode:
        return ConvertedOffset(aTarget, aSettings->OffsetValue, aTarget->ValueUnitCode(), aUnitCode);
    default:
        return 0;
    }
}

double GetMaxMinEqOffsetValue(const TBaseParamItem *aTarget, TMaxMinEqDependenceKind aKind, uint8_t aUnitCode)
{
    // A target without dependence settings gives 0, which leaves the source value unshifted.
    if (!aTarget || !aTarget->DependenceSettings())
        return 0;
    const TMaxMinEqOffsetSettings settings = aTarget->DependenceSettings()->MaxMinEqOffsetSettings(aKind);
    return GetMaxMinEqOffsetValue(aTarget, &settings, aUnitCode);
}

int32_t GetMaxMinEqOffsetValueInInteger(const TBaseParamItem *aTarget, TMaxMinEqDependenceKind aKind,
                                        uint8_t aUnitCode)
{
    // The unit is converted before the number becomes an integer, so a fraction still counts in
    // the conversion.
    return LimitTruncToInt32(GetMaxMinEqOffsetValue(aTarget, aKind, aUnitCode));
}

bool ApplyMaxDependenceValue(TBaseParamItem *aSource, TBaseParamItem *aTarget, int32_t Index)
{
    return ApplyMaxMinDependenceValue(aSource, aTarget, Index, TMaxMinEqDependenceKind::Max);
}

bool ApplyMinDependenceValue(TBaseParamItem *aSource, TBaseParamItem *aTarget, int32_t Index)
{
    return ApplyMaxMinDependenceValue(aSource, aTarget, Index, TMaxMinEqDependenceKind::Min);
}

bool ApplyEqDependenceValue(TBaseParamItem *aSource, TBaseParamItem *aTarget)
{
    if (!aSource || !aTarget || !aTarget->ValueLimits())
        return false;
    TBaseMaxMinEqLimitItem *rule = aTarget->ValueLimits()->GetItem(0);
    // The rule takes the value only while its equal mode is on; otherwise it stays untouched and
    // the answer is false.
    if (!rule || !rule->EqModeOn())
        return false;
    return WriteDependenceValue(aSource, aTarget, dynamic_cast<TNumTypeMaxMinLimitItem *>(rule),
                                TMaxMinEqDependenceKind::Eq);
}

// Gives -1 for a null item, a string item or a value that cannot be read. An item whose value is
// -1 gives the same answer, so callers cannot tell the cases apart.
int32_t GetParamItemValueAsInteger(const TBaseParamItem *aItem)
{
    if (!aItem || aItem->ParameterType() == pvt_String)
        return -1;
    double value = 0;
    if (!aItem->GetValueAsFloat(value))
        return -1;
    return LimitTruncToInt32(value);
}

// A type code not listed gives the base item class, so the caller gets a class for any input.
TMyCollectionItemClass ParamItemClassOfValueType(uint8_t aParamValueType)
{
    switch (aParamValueType) {
    case pvt_Float:
        return TMyCollectionItemClass::Of<TFloatParamItem>();
    case pvt_Integer:
        return TMyCollectionItemClass::Of<TIntegerParamItem>();
    case pvt_Byte:
        return TMyCollectionItemClass::Of<TByteParamItem>();
    case pvt_String:
        return TMyCollectionItemClass::Of<TStringParamItem>();
    default:
        return TMyCollectionItemClass::Of<TBaseParamItem>();
    }
}

TMyCollectionItemClass ParamItemClassOfRealParamType(uint8_t aRealParamType)
{
    // The remainder drops the top bit of the code, so 2 and 130 give the same class. The segmented
    // types share the byte item class.
    switch (aRealParamType % 128) {
    case ptype_Float:
        return TMyCollectionItemClass::Of<TFloatParamItem>();
    case ptype_Integer:
        return TMyCollectionItemClass::Of<TIntegerParamItem>();
    case ptype_Byte:
    case ptype_Segmented:
    case ptype_Segmented_DC_BA:
    case ptype_Segmented_D_C_BA:
        return TMyCollectionItemClass::Of<TByteParamItem>();
    case ptype_String:
        return TMyCollectionItemClass::Of<TStringParamItem>();
    default:
        return TMyCollectionItemClass::Of<TBaseParamItem>();
    }
}
