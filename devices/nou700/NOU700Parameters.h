#pragma once

// The NOU700's parameter numbers where its parameter list differs from the NLxxx pattern
// it follows; the others (application, mode, level offset, outputs, damping, hardware
// version) hold what NLxxxParameters.h names.
namespace nou700 {
constexpr int PEngineeringUnit = 2;
// The software version times 100, and the sub-version after it.
constexpr int PSoftwareVersion = 96;
constexpr int PSoftwareSubVersion = 97;
} // namespace nou700
