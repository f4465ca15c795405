#pragma once

#include "BasePropertyHolder.h"

#include <cstdint>

// The HART long address assigned to the logger.
struct TAssignedDevLongAddrRD
{
    uint8_t LAByte0 = 0;
    uint8_t LAByte1 = 0;
    uint8_t LAByte2 = 0;
    uint8_t LAByte3 = 0;
    uint8_t LAByte4 = 0;

    bool operator==(const TAssignedDevLongAddrRD &) const = default;
};

// The transmitter the logger records and the state of the logger's memory.
class TTransmitterDevInfo_RQJ2xxx : public TBasePropertyHolder
{
    Q_OBJECT
public:
    explicit TTransmitterDevInfo_RQJ2xxx(QObject *AOwner = nullptr) : TBasePropertyHolder(AOwner) {}

    // Nothing valid, addresses 0, memory of 0x2000000 bytes in pages of 256 and sectors of 4096.
    void Init() override;

    bool ValuesValid() const { return FValuesValid; }
    void SetValuesValid(bool Value) { SetField(FValuesValid, Value); }
    int32_t DevTypeCode() const { return FDevTypeCode; }
    void SetDevTypeCode(int32_t Value) { SetField(FDevTypeCode, Value); }
    TAssignedDevLongAddrRD DevLongAddress() const { return FDevLongAddress; }
    void SetDevLongAddress(const TAssignedDevLongAddrRD &Value) { SetField(FDevLongAddress, Value); }
    // Any byte of the long address is not zero.
    bool DevLongAddressValid() const { return !(FDevLongAddress == TAssignedDevLongAddrRD{}); }
    uint8_t PVClassCode() const { return FPVClassCode; }
    void SetPVClassCode(uint8_t Value) { SetField(FPVClassCode, Value); }
    uint8_t SVClassCode() const { return FSVClassCode; }
    void SetSVClassCode(uint8_t Value) { SetField(FSVClassCode, Value); }
    uint8_t TVClassCode() const { return FTVClassCode; }
    void SetTVClassCode(uint8_t Value) { SetField(FTVClassCode, Value); }
    uint8_t QVClassCode() const { return FQVClassCode; }
    void SetQVClassCode(uint8_t Value) { SetField(FQVClassCode, Value); }
    uint32_t LoggerReadAddress() const { return FLoggerReadAddress; }
    void SetLoggerReadAddress(uint32_t Value) { SetField(FLoggerReadAddress, Value); }
    uint32_t LoggerWriteAddress() const { return FLoggerWriteAddress; }
    void SetLoggerWriteAddress(uint32_t Value) { SetField(FLoggerWriteAddress, Value); }
    uint32_t LoggerPrevStartAddress() const { return FLoggerPrevStartAddress; }
    void SetLoggerPrevStartAddress(uint32_t Value) { SetField(FLoggerPrevStartAddress, Value); }
    uint32_t LoggerPrevEndAddress() const { return FLoggerPrevEndAddress; }
    void SetLoggerPrevEndAddress(uint32_t Value) { SetField(FLoggerPrevEndAddress, Value); }
    // The memory has wrapped: the oldest records are being overwritten.
    bool LoggerOverRun() const { return FLoggerOverRun; }
    void SetLoggerOverlaped(bool Value) { SetField(FLoggerOverRun, Value); }
    uint32_t LoggerMaxAddress() const { return FLoggerMaxAddress; }
    void SetLoggerMaxAddress(uint32_t Value) { SetField(FLoggerMaxAddress, Value); }
    uint16_t LoggerPageByteSize() const { return FLoggerPageByteSize; }
    void SetLoggerPageByteSize(uint16_t Value) { SetField(FLoggerPageByteSize, Value); }
    uint16_t LoggerSectorByteSize() const { return FLoggerSectorByteSize; }
    void SetLoggerSectorByteSize(uint16_t Value) { SetField(FLoggerSectorByteSize, Value); }
    uint8_t LoggerParamValue_P011_C_Dekad() const { return FParamValue_P011_C_Dekad; }
    void SetLoggerParamValue_P011_C_Dekad(uint8_t Value) { SetField(FParamValue_P011_C_Dekad, Value); }

    // Width of a totaliser value in the log records: 8 for device types 13, 14, 59 and 60, else 4.
    virtual int32_t GetTOTByteCount() const;
    // 0 without valid values or memory size; 100 once overrun; else write address / size × 100.
    double GetLogMemUsedSizeInPercent() const;
    double GetLogMemFreeSizeInPercent() const { return 100.0 - GetLogMemUsedSizeInPercent(); }

private:
    bool FValuesValid = false;
    int32_t FDevTypeCode = 0;
    TAssignedDevLongAddrRD FDevLongAddress;
    uint8_t FPVClassCode = 0;
    uint8_t FSVClassCode = 0;
    uint8_t FTVClassCode = 0;
    uint8_t FQVClassCode = 0;
    uint32_t FLoggerReadAddress = 0;
    uint32_t FLoggerWriteAddress = 0;
    uint32_t FLoggerPrevStartAddress = 0;
    uint32_t FLoggerPrevEndAddress = 0;
    bool FLoggerOverRun = false;
    uint32_t FLoggerMaxAddress = 0x2000000u;
    uint16_t FLoggerPageByteSize = 256;
    uint16_t FLoggerSectorByteSize = 4096;
    uint8_t FParamValue_P011_C_Dekad = 0;
};
