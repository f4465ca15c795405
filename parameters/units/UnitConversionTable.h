#pragma once

#include "HARTUnitCodeTableType.h"

#include <cstdint>
#include <functional>
#include <vector>

// Conversion between two unit codes of one unit class.
struct TUnitConversionEntry
{
    uint16_t FromCode;
    uint16_t ToCode;
    std::function<double(double)> Function;
};

// All ordered pairs of the codes of one class (n codes give n x n entries,
// the diagonal being the identity).
struct TUnitConversionBlock
{
    THARTValueUnitClassType UnitClassType;
    std::vector<uint16_t> UnitCodes; // block order
    std::vector<TUnitConversionEntry> Entries;
};

// The eleven blocks, in table order.
const std::vector<TUnitConversionBlock> &UnitConversionTable();

// The block of a class, or nullptr when the class has none.
const TUnitConversionBlock *FindUnitConversionBlock(THARTValueUnitClassType aUnitClassType);

// The entry converting aFromCode into aToCode inside the block of a class, or nullptr.
const TUnitConversionEntry *FindUnitConversion(THARTValueUnitClassType aUnitClassType, uint16_t aFromCode,
                                               uint16_t aToCode);
