#pragma once

#include "DevIdentDataHolder.h"

#include <cstdint>

// The firmware version parameters of the 700-series echo transmitters.
namespace echofw {

// Attribute of P96 when its value is the version as four decimal digits.
constexpr uint8_t DecimalAttribute = 2;

// P96 into the main controller's version. With the decimal attribute: "SMmm" (208 is
// 0, 2, 8); otherwise eight hexadecimal digits "BBBBSMmm" whose groups read as decimal
// numbers, a group with a letter ending the decoding. A value that is not finite or has
// no such form (decimal outside 0..9999, hexadecimal outside 0..0xFFFFFFFF) changes
// nothing.
void DecodeMainFw(double aP96, uint8_t aAttrib, TDevInfoFwVersionType &aMain);
// The decimal form alone.
void DecodeMainFwDecimal(double aP96, TDevInfoFwVersionType &aMain);
// P95 "AaBb" into the two sub controllers (used when not 0.0); controllers 3 and 4 not
// used. A value that is not finite or lies outside 0..9999 leaves the versions.
void DecodeSubFw(double aP95, TDevInfoDevStaticControllersFwVersionsType &aFw);

} // namespace echofw
