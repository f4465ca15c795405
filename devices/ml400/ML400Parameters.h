#pragma once

// The ML400's parameter numbers where its parameter list differs from the NLxxx pattern
// it follows; the others (application, mode, rounding, outputs, damping, tank,
// linearisation, versions) hold what NLxxxParameters.h names.
namespace ml400 {
constexpr int PVolumeUnit = 2;
constexpr int PLowerLevel = 5;
constexpr int PUpperLevel = 6;
} // namespace ml400
