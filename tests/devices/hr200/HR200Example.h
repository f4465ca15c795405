#pragma once

// Indexes of the devices of the simulator's example file (at polling addresses 1 and 2).
namespace hr200example {
constexpr int NewFirmwareDevice = 0; // P97 2.14, mbar, maker serial number
constexpr int OldFirmwareDevice = 1; // P97 1.99, mmH2O, no maker serial number
} // namespace hr200example
