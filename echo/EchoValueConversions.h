#pragma once

#include <cstdint>

// Raw values of echo-processing transmitters turned into display and geometry values
// through the fixed tables of EchoValueTables.h. Pure functions: no state, any thread;
// none reports an error (values outside a table are clamped, extrapolated or cut).
//
// A hardware code (a decimal number such as 9100, info parameter "HW code") names its
// table entries through a key: the code rounded to an integer n (halves to even),
// then (n div 1000) as a hex digit pair followed by (n div 100) mod 10: 9100 gives
// $91, 10100 $A1, 12100 $C1, a code below 100 $00. A NaN, infinite, negative or
// too large code has no key; a code without a key or without a table entry gets no
// offset and no correction (0).

// A sample value v in decibels, v scaled into lo..hi (compared as signed integers;
// hi = lo counts as lo). -80 at lo and below, 40.005 at hi, extrapolated along the
// last segment above. Every selector reads the one decibel table.
double NormValueToDBByTable(uint16_t v, uint16_t lo, uint16_t hi, uint8_t sel);

// An AD value of channel 0 or 1 in microvolts, interpolated in the AD table: 0 at
// AD 0, extrapolated along the last segment above the table; a segment of zero width
// holds its value. Any other channel gives 0.
double ADIncToMicroVolt(uint16_t v, uint8_t ch);

// The sound velocity factor against 20 degC for a temperature in tenths of a degree
// Celsius (exactly 1 at 200), interpolated in the temperature table; below -500 it is
// 0.8724699, above 1500 it is 1.2236765.
double TempToVelocityFactor(int32_t t);

// The distance offset in metres of a hardware code; 0 without a table entry.
double HWCodeToOffset(float code);

// The AD correction value of sample index x for a hardware code: with flag V0 - 546,
// else interpolated between the record's breakpoints, V4 beyond the last breakpoint;
// rounded to the nearest integer (halves to even), 0 when negative or without record.
uint16_t HWCodeToCurveValue(uint16_t x, bool flag, float code);

// The sample index of a distance d (plus add) in the unit of unitIndex (0 m, 1 mm,
// 2 ft, 3 in) at sound velocity vel (m/s at 20 degC) times temperature factor tf,
// less the hardware code's offset: two-way travel time over 97.65625 us samples,
// rounded (halves to even), plus 2. Answers 0..5000: 0 for d at most 0.0001 or not a
// number, an unknown unit index, or a velocity times factor that is 0 or not finite;
// 5000 for any larger index.
int32_t DistToSampleIndexByHWCode(uint8_t unitIndex, double tf, double vel, double code, double add, double d);
