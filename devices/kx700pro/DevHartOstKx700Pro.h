#pragma once

#include "DevHartOstEchoTransmitter.h"

class THART_OstKx700Pro;

// The class name of the Kx700Pro programming window by the device's sub type: any sub
// type but 0 is a KR700 Pro, 0 a KV700 Pro.
QString Kx700ProProgWindowClassName(uint16_t aSubTypeID);

// The device object of the Kx700Pro family (151/0x970D from software revision 2): the
// Kx700Pro engine, its windows by class name and a threshold reset that has the device
// take its calibration set; no factory calibration window.
class TDev_HARTOstKx700Pro : public TDev_HartOstEchoTransmitter
{
    Q_OBJECT
public:
    using TDev_HartOstEchoTransmitter::TDev_HartOstEchoTransmitter;

    QString ProgWindowClassName() const override;
    QString MeasWindowClassName() const override { return QStringLiteral("THARTOstKx700ProMeasWForm"); }
    QString TrendWindowClassName() const override { return QStringLiteral("THARTOstKx700ProTrendWindow"); }
    QString StatusWindowClassName() const override { return QStringLiteral("TOstKx700ProDeviceStatusANDErrorForm"); }
    QString EchoMapWindowClassName() const override { return QStringLiteral("TKx700ProEchoListMapWForm"); }

    QString GetParameterListResName() const override { return QStringLiteral("DevOstKx700Pro_ParameterList"); }
    QString GetClassName() const override { return QStringLiteral("OstKx700Pro_Device"); }
    bool IsDeviceHasFactoryCalWindow() const override { return false; }
    bool IsDeviceSupportedFactoryCalWindow() const override { return false; }
    bool IsDeviceFactoryCalWindowShowEnabled() const override { return false; }

    THART_OstKx700Pro *Engine() const;

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
    void CreateDeviceFactoryCalWin() override {}
    TBaseStatusAndErrorHolder *AdditionalStatusHolder() const override;
    bool PrepareThresholdSettingsReset() override;
};

// Registers the device object with the device registry under its class name.
void RegisterKx700ProDevices();
