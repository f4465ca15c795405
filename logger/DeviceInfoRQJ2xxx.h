#pragma once

#include "BasePropertyHolder.h"

#include <QString>
#include <cstdint>

// Identity and firmware of the connected logger.
class TDeviceInfo_RQJ2xxx : public TBasePropertyHolder
{
    Q_OBJECT
public:
    explicit TDeviceInfo_RQJ2xxx(QObject *AOwner = nullptr) : TBasePropertyHolder(AOwner) {}

    // Empty texts, unknown versions, P011 0.
    void Init() override;

    QString DevTypeCode() const { return FDevTypeCodePartNumber; }
    // Stored cut to 16 characters.
    void SetDevTypeCodeStr(const QString &Value);
    QString DevSerialNumber() const { return FDevSerialNumber; }
    void SetDevSerialNumber(const QString &Value);
    uint32_t SW_Version() const { return FSwVersion; }
    void SetSW_Version(uint32_t Value) { SetField(FSwVersion, Value); }
    uint32_t HW_Version() const { return FHwVersion; }
    void SetHW_Version(uint32_t Value) { SetField(FHwVersion, Value); }
    uint8_t ParamValue_P011_C_Dekad() const { return FParamValue_P011; }
    void SetParamValue_P011_C_Dekad(uint8_t Value) { SetField(FParamValue_P011, Value); }

    // "1:1.07" for 0x010107; empty while the version is unknown (0 or 0xFFFFFF).
    QString SW_VersionInStr() const;
    // "0203" for 0x0203; empty while unknown.
    QString HW_VersionInStr() const;
    // Byte 1 × 100 + byte 0; 0 while unknown.
    uint32_t SW_VersionInNumber() const;
    // P011 = 1: the oldest records are overwritten once the memory is full.
    bool LoggerIsLoopModeOn() const { return FParamValue_P011 == 1; }

    static bool VersionUnknown(uint32_t aVersion) { return aVersion == 0 || aVersion == 0xFFFFFFu; }

private:
    QString FDevTypeCodePartNumber;
    QString FDevSerialNumber;
    uint32_t FSwVersion = 0;
    uint32_t FHwVersion = 0;
    uint8_t FParamValue_P011 = 0;
};
