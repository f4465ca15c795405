/*
 * Stores parameter values with their ids and turns each real change into notices. A raw float goes
 * through SetValueByParamID to SetSingle or SetCardinal, which drop an equal value and otherwise
 * store it and call Report. Report tells the holder's hook at once, while FUpdateCount decides
 * whether FOnChanged fires now or waits for the outermost EndUpdate.
 */
#include "EchoMapParametersInfos.h"

#include <cmath>
#include <limits>

namespace EchoMapHolder {

namespace {

// A value read from the device as a whole number: truncated toward zero, NaN and
// negatives as 0, beyond the range as its top.
uint32_t EchoMapInfoCardinal(float aValue)
{
    // Negated so that a NaN, for which every ordering comparison is false, also ends here.
    if (!(aValue > 0))
        return 0;
    // Converting a float beyond the uint32_t range is undefined, so 4294967296.0 is capped at
    // 4294967295; 3.9 passes on and becomes 3.
    if (double(aValue) >= double(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return uint32_t(std::trunc(double(aValue)));
}

} // namespace

void TEchoMapParametersInfos::BeginUpdate()
{
    // Report sets FChanged outside an update too, so the outermost call clears that leftover; a
    // nested call keeps what is already recorded.
    if (FUpdateCount++ == 0)
        FChanged = false;
}

void TEchoMapParametersInfos::EndUpdate()
{
    if (FUpdateCount == 0 || --FUpdateCount > 0 || !FChanged)
        return;
    FChanged = false;
    // The copy keeps the running function alive if the handler replaces FOnChanged.
    if (const TEchoMapParamInfosChangedEvent handler = FOnChanged)
        handler(this, -1);
}

void TEchoMapParametersInfos::Report(uint16_t aParamID)
{
    FChanged = true;
    if (const std::function<void(int32_t)> hook = FHolderHook)
        hook(aParamID);
    if (FUpdateCount == 0)
        if (const TEchoMapParamInfosChangedEvent handler = FOnChanged)
            handler(this, aParamID);
}

void TEchoMapParametersInfos::SetSingle(TSingleInfo &aInfo, float aValue)
{
    if (aInfo.Value == aValue) // a NaN is never equal
        return;
    aInfo.Value = aValue;
    Report(aInfo.ID);
}

void TEchoMapParametersInfos::SetCardinal(TCardinalInfo &aInfo, uint32_t aValue)
{
    if (aInfo.Value == aValue)
        return;
    aInfo.Value = aValue;
    Report(aInfo.ID);
}

void TEchoMapParametersInfos::SetDistanceUnit(uint8_t Code, const QString &Text)
{
    if (FDistanceUnitCode == Code && FDistanceUnit == Text)
        return;
    FDistanceUnitCode = Code;
    FDistanceUnit = Text;
    // Within the update the hook still gets the id, but FOnChanged gets -1 at the end.
    BeginUpdate();
    Report(FMaxDistance.ID);
    EndUpdate();
}

void TEchoMapParametersInfos::SetAssigned4And20mAValueUnit(uint8_t Code, const QString &Text)
{
    if (FAssignedUnitCode == Code && FAssignedUnit == Text)
        return;
    FAssignedUnitCode = Code;
    FAssignedUnit = Text;
    BeginUpdate();
    Report(FAssigned4mAValue.ID);
    Report(FAssigned20mAValue.ID);
    EndUpdate();
}

void TEchoMapParametersInfos::SetValueByParamID(uint16_t ParamID, float Value)
{
    TSingleInfo *singles[] = {&FMaxDistance, &FBlockingValue1, &FBlockingValue2, &FAssigned4mAValue,
                              &FAssigned20mAValue, &FTresholdValue};
    for (TSingleInfo *info : singles)
        if (info->ID == ParamID)
            return SetSingle(*info, Value);
    TCardinalInfo *cardinals[] = {&FEchoNumber, &FMeasureWindowPlace, &FEchoSizeInWindow, &FEchoPlaceInWindow};
    for (TCardinalInfo *info : cardinals)
        if (info->ID == ParamID)
            return SetCardinal(*info, EchoMapInfoCardinal(Value));
    // Searched last, so an id shared with a whole-number property never reaches these two.
    for (TSingleInfo *info : {&FSignalNosieRatio, &FBlockingValueP75})
        if (info->ID == ParamID)
            return SetSingle(*info, Value);
}

} // namespace EchoMapHolder
