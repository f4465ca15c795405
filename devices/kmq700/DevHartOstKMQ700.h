#pragma once

#include "DevHartOstKx700Pro.h"

class THART_OstKMQ700;

// The device object of the KMQ700 (151/0x9710): the Kx700Pro's with the KMQ700 engine,
// windows and parameter list.
class TDev_HARTOstKMQ700 : public TDev_HARTOstKx700Pro
{
    Q_OBJECT
public:
    using TDev_HARTOstKx700Pro::TDev_HARTOstKx700Pro;

    // The class name the registry's row gives, and those of its windows, under which its
    // window library registers them.
    static QString RegistryClassName() { return QStringLiteral("TDev_HARTOstKMQ700"); }
    static QString ProgWindowName() { return QStringLiteral("THARTOstKMQ700PrgWForm"); }
    static QString MeasWindowName() { return QStringLiteral("THARTOstKMQ700MeasWForm"); }
    static QString TrendWindowName() { return QStringLiteral("THARTOstKMQ700TrendWindow"); }
    static QString StatusWindowName() { return QStringLiteral("TOstKMQ700DeviceStatusANDErrorForm"); }
    static QString EchoMapWindowName() { return QStringLiteral("TKMQ700EchoListMapWForm"); }

    QString ProgWindowClassName() const override { return ProgWindowName(); }
    QString MeasWindowClassName() const override { return MeasWindowName(); }
    QString TrendWindowClassName() const override { return TrendWindowName(); }
    QString StatusWindowClassName() const override { return StatusWindowName(); }
    QString EchoMapWindowClassName() const override { return EchoMapWindowName(); }

    QString GetParameterListResName() const override { return QStringLiteral("DevOstKMQ700_ParameterList"); }
    QString GetClassName() const override { return QStringLiteral("OstKMQ700_Device"); }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
};

// Registers the device object with the device registry under its class name.
void RegisterKMQ700Devices();
