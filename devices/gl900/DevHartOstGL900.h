#pragma once

#include "DevHartOstEchoTransmitter.h"

class THART_OstGL900;

// The device object of the GL900 transmitter (151/0x973E): the GL900 engine, its one
// programming window and its other windows by class name; the threshold reset puts the
// factory calibration thresholds over the user's; no factory calibration window.
class TDev_HARTOstGL900 : public TDev_HartOstEchoTransmitter
{
    Q_OBJECT
public:
    using TDev_HartOstEchoTransmitter::TDev_HartOstEchoTransmitter;

    // The class name the registry's row gives.
    static QString RegistryClassName() { return QStringLiteral("TDev_HARTOstGL900"); }

    // The class names of its windows, under which its window library registers them.
    static QString ProgWindowName() { return QStringLiteral("THARTOstGL900PrgWForm"); }
    static QString MeasWindowName() { return QStringLiteral("THARTOstGL900MeasWForm"); }
    static QString TrendWindowName() { return QStringLiteral("THARTOstGL900TrendWindow"); }
    static QString StatusWindowName() { return QStringLiteral("TOstGL900DeviceStatusANDErrorForm"); }
    static QString EchoMapWindowName() { return QStringLiteral("TGL900EchoListMapWForm"); }

    QString ProgWindowClassName() const override { return ProgWindowName(); }
    QString MeasWindowClassName() const override { return MeasWindowName(); }
    QString TrendWindowClassName() const override { return TrendWindowName(); }
    QString StatusWindowClassName() const override { return StatusWindowName(); }
    QString EchoMapWindowClassName() const override { return EchoMapWindowName(); }

    QString GetParameterListResName() const override { return QStringLiteral("DevOstGL900_ParameterList"); }
    QString GetClassName() const override { return QStringLiteral("OstGL900_Device"); }
    // The device list keeps its factory calibration command off: there is no window.
    bool IsDeviceHasFactoryCalWindow() const override { return false; }
    bool IsDeviceSupportedFactoryCalWindow() const override { return true; }
    bool IsDeviceFactoryCalWindowShowEnabled() const override { return true; }

    THART_OstGL900 *Engine() const;

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
    void CreateDeviceFactoryCalWin() override {}
    TBaseStatusAndErrorHolder *AdditionalStatusHolder() const override;
};
