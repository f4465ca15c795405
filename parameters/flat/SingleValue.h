#pragma once

// The single a value read from a file rounds to; false for NaN, infinities and values
// that round beyond the single range. A single written with 15 significant digits may
// read back a little above FLT_MAX: it rounds to FLT_MAX, the value that was written.
bool TryToSingle(double Value, float &Result);
