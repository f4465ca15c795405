/*
 * Turns a raw device type number into the chip enumeration.
 */
#include "FTDITypes.h"

ftdiDeviceChipType FTDIChipTypeFromCode(uint32_t aCode)
{
    if (aCode == 0 || (aCode >= 2 && aCode <= 9))
        return ftdiDeviceChipType(aCode);
    return ftdiDeviceUnknown;
}
