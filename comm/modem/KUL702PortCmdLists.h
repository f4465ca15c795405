#pragma once

#include <cstdint>

// Types of the command lists and modem operations of the KUL702 port
// (TCustomComportKUL702, KUL702TComPort.h): the state of the temporary second
// port that the Bluetooth pairing test and the link switch open.

enum TTempKULPortState : int32_t {
    TKULst_Idle = 0,
    TKULst_Wait = 1,  // request sent, nothing received on the temporary port yet
    TKULst_Rx = 2,    // bytes are arriving on the temporary port
    TKULst_Ready = 3, // the bytes are complete
    TKULst_TimeOut = 4,
    TKULst_Failed = 5,
    // Setting this frees the temporary port at once; the state reads TKULst_Idle afterwards.
    TKULst_FreePortAndIdle = 6
};

// Size of the temporary port's receive buffer.
inline constexpr int32_t KUL702TempPortRxBufferSize = 128;
