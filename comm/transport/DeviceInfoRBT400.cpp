/*
 * Holds the gateway's tag and software version, signals a change only when a setter receives a
 * different value, and formats the version for display.
 */
#include "DeviceInfoRBT400.h"

void TDeviceInfo_RBT400::Init()
{
    FDeviceTag.clear();
    FSwVersion = UnknownSwVersion;
}

void TDeviceInfo_RBT400::SetDeviceTag(const QString &Value)
{
    if (FDeviceTag == Value)
        return;
    FDeviceTag = Value;
    Changed();
}

void TDeviceInfo_RBT400::SetSWVersion(uint32_t Value)
{
    if (FSwVersion == Value)
        return;
    FSwVersion = Value;
    Changed();
}

QString TDeviceInfo_RBT400::SW_VersionInStr() const
{
    if (FSwVersion == UnknownSwVersion)
        return QString();
    // Each byte is printed in decimal: 0x010A03 gives "01.10.03".
    const auto part = [this](int shift) {
        return QStringLiteral("%1").arg((FSwVersion >> shift) & 0xFFu, 2, 10, QLatin1Char('0'));
    };
    return part(16) + QLatin1Char('.') + part(8) + QLatin1Char('.') + part(0);
}
