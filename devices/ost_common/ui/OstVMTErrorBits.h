#pragma once

#include "Colors.h"

#include <QStringList>
#include <array>

// The error word the T600 and the NL700 report alike: bit 0 the member's own (its kind
// of lost signal), then the memory, linearisation table and hardware faults, the band
// signals, the temperature sensor, overload, relay, integrity and calibration errors;
// bit 10 unused.
QStringList OstVMTErrorBitNames(const QString &aBit0);
// Its colours: bits 0-7 red, bit 10 none, the others yellow.
std::array<TColor, 16> OstVMTErrorColors();
