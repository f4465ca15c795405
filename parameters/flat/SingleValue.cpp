#include "SingleValue.h"

#include <cfloat>
#include <cmath>

bool TryToSingle(double Value, float &Result)
{
    // Half a unit in the last place of FLT_MAX beyond it, and more, rounds to infinity.
    constexpr double Limit = double(FLT_MAX) + 0x1p103;
    if (!std::isfinite(Value) || std::fabs(Value) >= Limit)
        return false;
    if (std::fabs(Value) > double(FLT_MAX))
        Result = Value > 0 ? FLT_MAX : -FLT_MAX;
    else
        Result = static_cast<float>(Value);
    return true;
}
