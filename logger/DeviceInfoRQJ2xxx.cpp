/*
 * Keeps a logger's identity texts, version words and P011 value, and turns the raw version words
 * into text or a decimal number. The conversions share one test for an unknown version and then
 * give an empty text or 0.
 */
#include "DeviceInfoRQJ2xxx.h"

#include "RQJ2xxxTypes.h"

#include "Format.h"
#include "FormatSettings.h"

void TDeviceInfo_RQJ2xxx::Init()
{
    FDevTypeCodePartNumber.clear();
    FDevSerialNumber.clear();
    FSwVersion = 0;
    FHwVersion = 0;
    FParamValue_P011 = 0;
}

void TDeviceInfo_RQJ2xxx::SetDevTypeCodeStr(const QString &Value)
{
    SetField(FDevTypeCodePartNumber, Value.left(RQJ2xxxIdentTextMaxLength));
}

void TDeviceInfo_RQJ2xxx::SetDevSerialNumber(const QString &Value)
{
    SetField(FDevSerialNumber, Value.left(RQJ2xxxIdentTextMaxLength));
}

QString TDeviceInfo_RQJ2xxx::SW_VersionInStr() const
{
    if (VersionUnknown(FSwVersion))
        return QString();
    // Bits 24 to 31 are masked away and don't show in the text.
    return Format(QStringLiteral("%0.1x:%0.1x.%0.2x"),
                  {(FSwVersion >> 16) & 0xFFu, (FSwVersion >> 8) & 0xFFu, FSwVersion & 0xFFu},
                  TFormatSettings::Invariant());
}

QString TDeviceInfo_RQJ2xxx::HW_VersionInStr() const
{
    if (VersionUnknown(FHwVersion))
        return QString();
    return Format(QStringLiteral("%0.4x"), {FHwVersion}, TFormatSettings::Invariant());
}

uint32_t TDeviceInfo_RQJ2xxx::SW_VersionInNumber() const
{
    if (VersionUnknown(FSwVersion))
        return 0;
    // 0x010107 gives 1 × 100 + 7 = 107; byte 2 takes no part.
    return ((FSwVersion >> 8) & 0xFFu) * 100u + (FSwVersion & 0xFFu);
}
