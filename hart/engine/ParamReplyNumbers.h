#pragma once

#include <cstdint>
#include <vector>

class THART_OstGeneric;

// The maker parameters the engine's last reply brought into its parameter table: the one
// parameter of a command 131 or 132, or each parameter present on a page of the
// parameter table read with command 144 (a page engine reads its parameters so in fast
// page mode); none for any other reply. Whoever keeps a device's parameter items takes
// these over after each reply.
std::vector<uint8_t> ParamNumbersOfLastReply(const THART_OstGeneric &aEngine);
