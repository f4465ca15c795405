#pragma once

#include "DevHartGeneric.h"

class THART_OstHR200;

// The controller of the HR200 transmitters: the HR200 engine, and its programming,
// measurement, trend and status windows found by class name in the window factory's
// maps (none is made while no window library registered them).
class TDev_HartOstHR200 : public TDev_HartOstGeneric
{
    Q_OBJECT
public:
    // The registry row's class name.
    static QString RegistryClassName() { return QStringLiteral("TDev_HartOstHR200"); }
    static QString ProgWindowName() { return QStringLiteral("THARTOstHR200PrgWForm"); }
    static QString MeasWindowName() { return QStringLiteral("THARTOstHR200MeasWForm"); }
    static QString TrendWindowName() { return QStringLiteral("THARTOstHR200TrendWindow"); }
    static QString StatusWindowName() { return QStringLiteral("TOstHR200DeviceStatusANDErrorForm"); }

    using TDev_HartOstGeneric::TDev_HartOstGeneric;

    QString GetParameterListResName() const override { return QStringLiteral("DevOstHR200_ParameterList"); }
    QString GetClassName() const override { return QStringLiteral("OstHR200_Device"); }
    QString ProgWindowClassName() const override { return ProgWindowName(); }
    QString MeasWindowClassName() const override { return MeasWindowName(); }
    QString TrendWindowClassName() const override { return TrendWindowName(); }
    QString StatusWindowClassName() const override { return StatusWindowName(); }

    THART_OstHR200 *Engine() const;

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
};
