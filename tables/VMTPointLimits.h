#pragma once

#include <QString>
#include <cfloat>
#include <cstdint>

// What a device can measure and keep as a linearisation point: the input (a level or a
// distance) and the output between their bounds, both numbers. The bounds are in the
// table's device units; the defaults are the largest single-precision numbers (the
// devices carry their points as IEEE single), so that by default only a value that is
// no number, infinite or beyond single precision is outside. The owning window narrows
// them to what it knows of the device (its tank height, its probe length, its Parts'
// limits).
struct TVMTPointLimits
{
    double InputMin = -double(FLT_MAX);
    double InputMax = double(FLT_MAX);
    double OutputMin = -double(FLT_MAX);
    double OutputMax = double(FLT_MAX);
    // The unit texts the bounds are told in; may be empty.
    QString InputUnit;
    QString OutputUnit;

    // These limits, told in the table's unit texts where they name none of their own.
    TVMTPointLimits InUnitsWhereNone(const QString &aInputUnit, const QString &aOutputUnit) const
    {
        TVMTPointLimits limits = *this;
        if (limits.InputUnit.isEmpty())
            limits.InputUnit = aInputUnit;
        if (limits.OutputUnit.isEmpty())
            limits.OutputUnit = aOutputUnit;
        return limits;
    }
};

enum class TVMTPointFault : uint8_t {
    None = 0,
    InputNotNumber,   // NaN or infinite
    OutputNotNumber,
    InputOutside,     // a number outside InputMin..InputMax
    OutputOutside,
};

// The first fault of the point (its input before its output); None within the limits.
TVMTPointFault CheckVMTPointLimits(const TVMTPointLimits &aLimits, double aInput, double aOutput);
// The reason for the user, naming the point (1-based) and its value, with the range the
// device takes: "Point 4: the input value 1E12 mm is outside what the device measures
// (0 ... 3000 mm)."; empty for None.
QString VMTPointFaultText(TVMTPointFault aFault, int32_t aPoint, double aInput, double aOutput,
                          const TVMTPointLimits &aLimits);
