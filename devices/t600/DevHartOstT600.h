#pragma once

#include "DevHartGeneric.h"

class THART_OstT600;

// The controller of the T600: makes its engine and finds its programming, measurement,
// trend and status windows by class name in the window factory's maps (none is made
// while no window library registered them).
class TDev_HartOstT600 : public TDev_HartOstGeneric
{
    Q_OBJECT
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;

    static QString RegistryClassName() { return QStringLiteral("TDev_HartOstT600"); }
    static QString ProgWindowName() { return QStringLiteral("THARTOstT600PrgWForm"); }
    static QString MeasWindowName() { return QStringLiteral("THARTOstT600MeasWForm"); }
    static QString TrendWindowName() { return QStringLiteral("THARTOstT600TrendWindow"); }
    static QString StatusWindowName() { return QStringLiteral("TOstT600DeviceStatusANDErrorForm"); }

    QString GetParameterListResName() const override { return QStringLiteral("DevOstT600_ParameterList"); }
    QString GetClassName() const override { return QStringLiteral("OstT600_Device"); }
    QString ProgWindowClassName() const override { return ProgWindowName(); }
    QString MeasWindowClassName() const override { return MeasWindowName(); }
    QString TrendWindowClassName() const override { return TrendWindowName(); }
    QString StatusWindowClassName() const override { return StatusWindowName(); }

    THART_OstT600 *Engine() const;

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
};
