#pragma once

#include "DevHartGeneric.h"

// The controllers of the two LNG700 variants. Each makes its variant's engine and finds
// its windows by class name in the window factory's maps (none is made while no window
// library registered them). The measurement, trend and status windows are those of the
// 2-wire variant for both: they read only the measured-value block both engines fill.
class TDev_HartOstLNG700 : public TDev_HartOstGeneric
{
    Q_OBJECT
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;

    // The class names of the windows both variants share.
    static QString MeasWindowName() { return QStringLiteral("THARTOstLNG700_2WireMeasWForm"); }
    static QString TrendWindowName() { return QStringLiteral("THARTOstLNG700_2WireTrendWindow"); }
    static QString StatusWindowName() { return QStringLiteral("TOstLNG700DeviceStatusANDErrorForm"); }

    // Each variant names its own programming window.
    QString ProgWindowClassName() const override = 0;
    QString MeasWindowClassName() const override { return MeasWindowName(); }
    QString TrendWindowClassName() const override { return TrendWindowName(); }
    QString StatusWindowClassName() const override { return StatusWindowName(); }
};

// The 2-wire transmitter (device type 18), with the sensor offset calibration wizard.
class TDev_HartOstLNG700_2Wire : public TDev_HartOstLNG700
{
    Q_OBJECT
public:
    using TDev_HartOstLNG700::TDev_HartOstLNG700;

    static QString RegistryClassName() { return QStringLiteral("TDev_HartOstLNG700_2Wire"); }
    static QString ProgWindowName() { return QStringLiteral("THARTOstLNG700_2WirePrgWForm"); }
    static QString UserCalWindowName() { return QStringLiteral("TOstLNG700_2WireUserCalWin"); }

    QString ProgWindowClassName() const override { return ProgWindowName(); }
    QString GetParameterListResName() const override { return QStringLiteral("DevOstLNG700_V2_ParameterList"); }
    QString GetClassName() const override { return QStringLiteral("OstLNG700_2Wire_Device"); }
    bool DeviceCalibrateIsExist() const override { return true; }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
    void CreateDevUserCalWin() override;
};

// The 3-wire transmitter (device type 19): no calibration.
class TDev_HartOstLNG700_3Wire : public TDev_HartOstLNG700
{
    Q_OBJECT
public:
    using TDev_HartOstLNG700::TDev_HartOstLNG700;

    static QString RegistryClassName() { return QStringLiteral("TDev_HartOstLNG700_3Wire"); }
    static QString ProgWindowName() { return QStringLiteral("THARTOstLNG700_3WirePrgWForm"); }

    QString ProgWindowClassName() const override { return ProgWindowName(); }
    QString GetParameterListResName() const override { return QStringLiteral("DevOstLNG700_V1_ParameterList"); }
    QString GetClassName() const override { return QStringLiteral("OstLNG700_3Wire_Device"); }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
};
