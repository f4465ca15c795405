#pragma once

#include "BaseParamItem.h"
#include "MyCollection.h"

#include <cstdint>

// The value transfer of the maximum, minimum and equal-value dependences: the
// source (the item the dependence watches) gives its value plus an offset to one
// limit of the target (the item that owns the dependence), in the source's unit.

// The offset of aSettings expressed in unit aUnitCode: 0 without target, settings
// or with the offset off; "with own unit code" converts from the offset's unit and
// "target's unit code" from the target's unit (0 when that conversion fails, the
// offset as it is without a converter); "without unit code" gives the offset as it is.
double GetMaxMinEqOffsetValue(const TBaseParamItem *aTarget, const TMaxMinEqOffsetSettings *aSettings,
                              uint8_t aUnitCode);
// The same with the target's own maximum, minimum or equal dependence settings
// (0 when the target has no dependence settings).
double GetMaxMinEqOffsetValue(const TBaseParamItem *aTarget, TMaxMinEqDependenceKind aKind, uint8_t aUnitCode);
// Truncated toward zero.
int32_t GetMaxMinEqOffsetValueInInteger(const TBaseParamItem *aTarget, TMaxMinEqDependenceKind aKind,
                                        uint8_t aUnitCode);

// Writes source value plus offset into the maximum (minimum) of the target's limit
// at Index (1 or above). A float source into a float target stays a float; every
// other numeric pair is written as a whole number (integer and byte sources add the
// offset truncated, a byte source its low 8 bits). False when nothing was written:
// no source or target, Index 0 or below, no such limit, a text source or target,
// or the limit refused the value.
bool ApplyMaxDependenceValue(TBaseParamItem *aSource, TBaseParamItem *aTarget, int32_t Index);
bool ApplyMinDependenceValue(TBaseParamItem *aSource, TBaseParamItem *aTarget, int32_t Index);
// The same into the target's equal-value limit (position 0 holding an equal rule).
bool ApplyEqDependenceValue(TBaseParamItem *aSource, TBaseParamItem *aTarget);

// The item's value as a whole number: a float truncated toward zero, an integer,
// a byte; -1 for string items and for no item.
int32_t GetParamItemValueAsInteger(const TBaseParamItem *aItem);

// The item class of a value type; TBaseParamItem for any other value.
TMyCollectionItemClass ParamItemClassOfValueType(uint8_t aParamValueType);
// The item class of a device parameter layout (taken modulo 128): the segmented
// layouts are made of byte items; TBaseParamItem for any other value.
TMyCollectionItemClass ParamItemClassOfRealParamType(uint8_t aRealParamType);
