#pragma once

#include "BasePropertyHolder.h"

#include <QString>
#include <cstdint>

// What the Modbus gateway tells about itself: its tag and software version.
// Create with NewObject<TDeviceInfo_RBT400>(owner).
class TDeviceInfo_RBT400 : public TBasePropertyHolder
{
    Q_OBJECT
public:
    // The version the gateway has not told yet.
    static constexpr uint32_t UnknownSwVersion = 0xFFFFFF;

    explicit TDeviceInfo_RBT400(QObject *AOwner = nullptr) : TBasePropertyHolder(AOwner) {}

    QString DeviceTag() const { return FDeviceTag; }
    void SetDeviceTag(const QString &Value);
    uint32_t SW_Version() const { return FSwVersion; }
    void SetSWVersion(uint32_t Value);
    // "major.minor.release" of bits 16-23, 8-15 and 0-7, two digits each; empty
    // while the version is unknown.
    QString SW_VersionInStr() const;

    // No tag, version unknown; no change notification.
    void Init() override;

protected:
    QString FDeviceTag;
    uint32_t FSwVersion = UnknownSwVersion;
};
