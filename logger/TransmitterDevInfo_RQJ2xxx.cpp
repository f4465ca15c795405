/*
 * Resets the transmitter record to its defaults and derives two figures from it: the byte width of
 * a totaliser and the share of log memory in use.
 */
#include "TransmitterDevInfo_RQJ2xxx.h"

void TTransmitterDevInfo_RQJ2xxx::Init()
{
    // The fields are assigned directly, not through SetField. The values repeat the member
    // initialisers in the header, so change both together.
    FValuesValid = false;
    FDevTypeCode = 0;
    FDevLongAddress = {};
    FPVClassCode = FSVClassCode = FTVClassCode = FQVClassCode = 0;
    FLoggerReadAddress = FLoggerWriteAddress = FLoggerPrevStartAddress = FLoggerPrevEndAddress = 0;
    FLoggerOverRun = false;
    FLoggerMaxAddress = 0x2000000u;
    FLoggerPageByteSize = 256;
    FLoggerSectorByteSize = 4096;
    FParamValue_P011_C_Dekad = 0;
}

int32_t TTransmitterDevInfo_RQJ2xxx::GetTOTByteCount() const
{
    switch (FDevTypeCode) {
    case 13:
    case 14:
    case 59:
    case 60:
        return 8;
    default:
        return 4;
    }
}

double TTransmitterDevInfo_RQJ2xxx::GetLogMemUsedSizeInPercent() const
{
    if (!FValuesValid || FLoggerMaxAddress == 0)
        return 0;
    if (FLoggerOverRun)
        return 100;
    // A write address of 0x800000 in a memory of 0x2000000 bytes gives 25.
    return double(FLoggerWriteAddress) / double(FLoggerMaxAddress) * 100.0;
}
