/*
 * Builds one table of conversion functions, grouped by unit class, and finds entries in it. Each
 * block picks a reference unit and each unit supplies one function towards it and one back, so
 * that MakeBlock can chain them into a function for every ordered pair of codes. The table is
 * built on the first request and stays unchanged afterwards. The lookups scan it linearly, block
 * first and then entry, and return pointers into it that callers must not delete.
 */
#include "UnitConversionTable.h"

#include <initializer_list>

namespace {

using TRuleFunc = double (*)(double);

// How one unit reaches its block's reference unit and comes back from it.
// The two directions are kept as devices show them, not as exact inverses:
// a foot counts as 1 / 3.2808 m into metric units and a metre as 1 / 0.3048 ft
// out of them.
struct TUnitRule
{
    uint16_t Code;
    // Plain function pointers suffice because the rule lambdas capture nothing. For code 33 this
    // direction turns 212 into (212 - 32) / 1.8 = 100.
    TRuleFunc ToRef;
    // The way back for code 33 turns 100 into 100 * 1.8 + 32 = 212.
    TRuleFunc FromRef;
};

// Named because MakeBlock treats this pair specially; the codes there and in the length block must
// stay the same.
constexpr uint16_t CCodeFt = 44;
constexpr uint16_t CCodeInch = 47;

double Same(double v) { return v; }

TUnitConversionBlock MakeBlock(THARTValueUnitClassType aClass, std::initializer_list<TUnitRule> aRules)
{
    // Codes must be distinct within a block: equal codes are taken as the identity, and a lookup
    // stops at the first match. A new unit needs just one more rule, and its pairs with the others
    // follow.
    TUnitConversionBlock block;
    block.UnitClassType = aClass;
    // Each rule is paired with each rule, itself included, so eight rules give 64 entries.
    block.Entries.reserve(aRules.size() * aRules.size());
    for (const TUnitRule &from : aRules) {
        block.UnitCodes.push_back(from.Code);
        for (const TUnitRule &to : aRules) {
            std::function<double(double)> fn;
            // The identity is set apart because the two directions need not cancel out. For code
            // 6, 68.9476 * 0.014504 is about 1.000016, so 100 sent through the reference unit
            // would come back as about 100.0016.
            if (from.Code == to.Code)
                fn = Same;
            else if (from.Code == CCodeFt && to.Code == CCodeInch)
                fn = [](double v) { return v * 12.0; };
            else
                fn = [toRef = from.ToRef, fromRef = to.FromRef](double v) { return fromRef(toRef(v)); };
            // The chained function holds copies of two function pointers, not references to the
            // rules, so it stays valid after the initializer list is gone. From code 33 to 34, 212
            // becomes 100 in the reference unit and then 100 * 1.8 + 491.67 = 671.67. Feet to
            // inches skip the metre: the factors there would give about 12.00015 inches for one
            // foot instead of 12.
            block.Entries.push_back({from.Code, to.Code, std::move(fn)});
        }
    }
    return block;
}

std::vector<TUnitConversionBlock> BuildTable()
{
    std::vector<TUnitConversionBlock> t;
    // One place for each block pushed below; a wrong number would cost a reallocation, not
    // correctness.
    t.reserve(11);
    // Reference unit: degC.
    t.push_back(MakeBlock(hvucType_Temperature, {
        {32, Same, Same},
        {33, [](double v) { return (v - 32.0) / 1.8; }, [](double v) { return v * 1.8 + 32.0; }},
        {34, [](double v) { return (v - 491.67) / 1.8; }, [](double v) { return v * 1.8 + 491.67; }},
        {35, [](double v) { return v - 273.15; }, [](double v) { return v + 273.15; }},
    }));
    // Reference unit: mbar.
    t.push_back(MakeBlock(hvucType_Pressure, {
        {11, [](double v) { return v * 0.01; }, [](double v) { return v * 100.0; }},
        {7, [](double v) { return v * 1000.0; }, [](double v) { return v * 0.001; }},
        {8, Same, Same},
        {6, [](double v) { return v * 68.9476; }, [](double v) { return v * 0.014504; }},
        {239, [](double v) { return v * 0.098063754138; }, [](double v) { return v / 0.098063754138; }},
        {3, [](double v) { return v * 29.890195726; }, [](double v) { return v * 0.0334561931047; }},
    }));
    // Reference unit: cubic metre.
    t.push_back(MakeBlock(hvucType_Volume, {
        {43, Same, Same},
        {41, [](double v) { return v * 0.001; }, [](double v) { return v * 1000.0; }},
        {40, [](double v) { return v * 0.003785411784; }, [](double v) { return v * 264.172052358; }},
        {124, [](double v) { return v * 0.119240471196; }, [](double v) { return v * 8.38641436058; }},
        {112, [](double v) { return v * 0.028316846592; }, [](double v) { return v * 35.3146667215; }},
        {113, [](double v) { return v * 1.6387064e-05; }, [](double v) { return v * 61023.7440947; }},
        {46, [](double v) { return v * 0.158987294928; }, [](double v) { return v * 6.28981077043; }},
        {236, [](double v) { return v * 0.1; }, [](double v) { return v * 10.0; }},
    }));
    // Reference unit: m.
    t.push_back(MakeBlock(hvucType_Length, {
        {CCodeFt, [](double v) { return v * 0.304803706413; }, [](double v) { return v * 3.28083989501; }},
        {45, Same, Same},
        {CCodeInch, [](double v) { return v * 0.0254; }, [](double v) { return v * 39.3700787402; }},
        {48, [](double v) { return v * 0.01; }, [](double v) { return v * 100.0; }},
        {49, [](double v) { return v * 0.001; }, [](double v) { return v * 1000.0; }},
    }));
    // Reference unit: s.
    t.push_back(MakeBlock(hvucType_Time, {
        {50, [](double v) { return v * 60.0; }, [](double v) { return v / 60.0; }},
        {51, Same, Same},
        {52, [](double v) { return v * 3600.0; }, [](double v) { return v / 3600.0; }},
        {53, [](double v) { return v * 86400.0; }, [](double v) { return v / 86400.0; }},
    }));
    // Reference unit: kg.
    t.push_back(MakeBlock(hvucType_Mass, {
        {60, [](double v) { return v * 0.001; }, [](double v) { return v * 1000.0; }},
        {61, Same, Same},
        {62, [](double v) { return v * 1000.0; }, [](double v) { return v * 0.001; }},
        {63, [](double v) { return v * 0.45359237; }, [](double v) { return v / 0.45359237; }},
        {64, [](double v) { return v * 907.18474; }, [](double v) { return v / 907.18474; }},
        {65, [](double v) { return v * 1016.0469088; }, [](double v) { return v / 1016.0469088; }},
        {125, [](double v) { return v * 0.028349523125; }, [](double v) { return v / 0.028349523125; }},
    }));
    // Reference unit: V.
    t.push_back(MakeBlock(hvucType_ElectronicPotencial, {
        {36, [](double v) { return v * 0.001; }, [](double v) { return v * 1000.0; }},
        {58, Same, Same},
    }));
    // Reference unit: mA.
    t.push_back(MakeBlock(hvucType_ElectronicCurrent, {
        {39, Same, Same},
    }));
    // Reference unit: ohm.
    t.push_back(MakeBlock(hvucType_Resistance, {
        {37, Same, Same},
        {163, [](double v) { return v * 1000.0; }, [](double v) { return v * 0.001; }},
    }));
    // Reference unit: m/s.
    t.push_back(MakeBlock(hvucType_Velocity, {
        {20, [](double v) { return v * 0.304803706413; }, [](double v) { return v * 3.28083989501; }},
        {21, Same, Same},
        {120, [](double v) { return v / 3600.0; }, [](double v) { return v * 3600.0; }},
    }));
    // Reference unit: kg/m3.
    t.push_back(MakeBlock(hvucType_MassPerVolume, {
        {91, [](double v) { return v * 1000.0; }, [](double v) { return v * 0.001; }},
        {92, Same, Same},
        {95, [](double v) { return v * 1000.0; }, [](double v) { return v * 0.001; }},
        {96, [](double v) { return v * 1000.0; }, [](double v) { return v * 0.001; }},
        {97, Same, Same},
        {94, [](double v) { return v * 16.018463374; }, [](double v) { return v / 16.018463374; }},
        {98, [](double v) { return v * 27679.9047102; }, [](double v) { return v / 27679.9047102; }},
        {93, [](double v) { return v * 119.826427317; }, [](double v) { return v / 119.826427317; }},
    }));
    return t;
}

} // namespace

const std::vector<TUnitConversionBlock> &UnitConversionTable()
{
    // A function-local static is initialized once, on the first call, even when several threads
    // arrive together. It is const, so the entry pointers given out stay valid until the program's
    // statics are destroyed.
    static const std::vector<TUnitConversionBlock> table = BuildTable();
    return table;
}

const TUnitConversionBlock *FindUnitConversionBlock(THARTValueUnitClassType aUnitClassType)
{
    // The table holds one block for a class, so the first match is the answer.
    for (const TUnitConversionBlock &block : UnitConversionTable())
        if (block.UnitClassType == aUnitClassType)
            return &block;
    return nullptr;
}

const TUnitConversionEntry *FindUnitConversion(THARTValueUnitClassType aUnitClassType, uint16_t aFromCode,
                                               uint16_t aToCode)
{
    const TUnitConversionBlock *block = FindUnitConversionBlock(aUnitClassType);
    if (!block)
        return nullptr;
    // Direction counts: 33 to 32 and 32 to 33 are separate entries. A code that belongs to another
    // class finds nothing here, so units of different classes cannot be mixed.
    for (const TUnitConversionEntry &entry : block->Entries)
        if (entry.FromCode == aFromCode && entry.ToCode == aToCode)
            return &entry;
    return nullptr;
}
