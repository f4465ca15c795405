#pragma once

#include <cstdint>

// What the program and the simulator's GL200 agree on without asking the device.
namespace gl200 {
constexpr uint16_t ManufacturerID = 69;
constexpr uint16_t DeviceType = 236;
// The service password the program sends with the protected commands until the user
// gives another one.
constexpr uint16_t DefaultServicePassword = 2718;
constexpr uint8_t OptionalLengthUnitCode = 240;
constexpr int VolumeTableMaxPoints = 20;
} // namespace gl200
