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

    // The class name the registry's row gives, and those of its windows, under which its
    // window library registers them; the programming window's by model ("Kx700Pro",
    // "KR700Pro", "KV700Pro").
    static QString RegistryClassName() { return QStringLiteral("TDev_HARTOstKx700Pro"); }
    static QString ProgWindowName(const QString &aModel) { return QStringLiteral("THARTOst%1PrgWForm").arg(aModel); }
    static QString MeasWindowName() { return QStringLiteral("THARTOstKx700ProMeasWForm"); }
    static QString TrendWindowName() { return QStringLiteral("THARTOstKx700ProTrendWindow"); }
    static QString StatusWindowName() { return QStringLiteral("TOstKx700ProDeviceStatusANDErrorForm"); }
    static QString EchoMapWindowName() { return QStringLiteral("TKx700ProEchoListMapWForm"); }

    QString ProgWindowClassName() const override;
    QString MeasWindowClassName() const override { return MeasWindowName(); }
    QString TrendWindowClassName() const override { return TrendWindowName(); }
    QString StatusWindowClassName() const override { return StatusWindowName(); }
    QString EchoMapWindowClassName() const override { return EchoMapWindowName(); }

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
