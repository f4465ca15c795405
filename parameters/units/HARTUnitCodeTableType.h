#pragma once

#include <QString>
#include <cstdint>
#include <span>

// Unit classes of the HART engineering unit codes. The numeric values are
// stored in files and exchanged with callers as plain numbers: keep the order.
enum THARTValueUnitClassType : int32_t {
    hvucType_NOT_DEFINED = 0,
    hvucType_Temperature,
    hvucType_Pressure,
    hvucType_VolumetricFlow,
    hvucType_Velocity,
    hvucType_Volume,
    hvucType_Length,
    hvucType_Time,
    hvucType_Mass,
    hvucType_MassFlow,
    hvucType_MassPerVolume,
    hvucType_Viscosity,
    hvucType_ElectronicPotencial,
    hvucType_ElectronicCurrent,
    hvucType_Resistance,
    hvucType_Energy,
    hvucType_Power,
    hvucType_RadialVelocity,
    hvucType_Miscellaneous,
    hvucType_ManufacturerSpecific, // 19
    hvucType_NotUsed,
    hvucType_None,
    hvucType_Unknow, // 22
    hvucType_Special,
};

// One row of the built-in unit code table.
struct THARTUnitCodeTableOneItemType
{
    uint32_t UnitCode; // compared as a 16-bit code
    const char16_t *UnitStr;
    THARTValueUnitClassType UnitClassType;
};

enum THART_VersionType : int32_t {
    hVerType_V5 = 0,
};

// The built-in HART unit code table, in search order.
std::span<const THARTUnitCodeTableOneItemType> HARTUnitCodeTableV5();
