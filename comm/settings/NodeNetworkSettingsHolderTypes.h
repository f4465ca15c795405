#pragma once

#include <cstdint>

// How a network reaches its devices.
enum TCommunicationMode : uint8_t {
    tComMode_SerialUsb = 0,           // serial port or USB modem
    tComMode_Bluetooth = 1,           // Bluetooth LE link
    tComMode_ModBusOverPlur = 2,      // HART carried over the Modbus gateway
    tComMode_KUL703ETarnConnect = 3,  // eTarn adapter link
};
