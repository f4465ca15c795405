#pragma once

#include <cstdint>

// FTDI chip types in the order of the vendor's type codes.
enum ftdiDeviceChipType : uint8_t {
    ftdiDevice232BM = 0,
    ftdiDevice232AM,
    ftdiDevice100AX,
    ftdiDeviceUnknown,
    ftdiDevice2232C,
    ftdiDevice232R,
    ftdiDevice2232H,
    ftdiDevice4232H,
    ftdiDevice232H,
    ftdiDeviceXSeries
};

// A vendor type code: 0 and 2 to 9 keep their number; 1 (the AM chip) and every other
// code become ftdiDeviceUnknown.
ftdiDeviceChipType FTDIChipTypeFromCode(uint32_t aCode);
