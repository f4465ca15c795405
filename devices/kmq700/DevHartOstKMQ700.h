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

    QString ProgWindowClassName() const override { return QStringLiteral("THARTOstKMQ700PrgWForm"); }
    QString MeasWindowClassName() const override { return QStringLiteral("THARTOstKMQ700MeasWForm"); }
    QString TrendWindowClassName() const override { return QStringLiteral("THARTOstKMQ700TrendWindow"); }
    QString StatusWindowClassName() const override { return QStringLiteral("TOstKMQ700DeviceStatusANDErrorForm"); }
    QString EchoMapWindowClassName() const override { return QStringLiteral("TKMQ700EchoListMapWForm"); }

    QString GetParameterListResName() const override { return QStringLiteral("DevOstKMQ700_ParameterList"); }
    QString GetClassName() const override { return QStringLiteral("OstKMQ700_Device"); }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
};

// Registers the device object with the device registry under its class name.
void RegisterKMQ700Devices();
