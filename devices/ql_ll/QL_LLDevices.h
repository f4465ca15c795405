#pragma once

// Puts the QL_QF (151/0x15) and LL_LF (151/0x14) controllers into the device registry
// under their rows' class names.
void RegisterQL_LLDevices();
