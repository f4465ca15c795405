#pragma once

#include "DevHartGeneric.h"

class THART_OstWMZ4xx;

// The controller of the WMZ4xx conductivity transmitters: the WMZ4xx engine, its
// programming, measurement and trend windows and its user calibration wizard, found
// by class name in the window factory's maps; no parameter list and no status window.
class TDev_HartOstWMZ4xx : public TDev_HartOstGeneric
{
    Q_OBJECT
public:
    // The registry row's class name, and the class names of the family's windows.
    static QString RegistryClassName() { return QStringLiteral("TDev_HartOstWMZ4xx"); }
    static QString ProgWindowName() { return QStringLiteral("THARTOstWMZ4xxPrgWForm"); }
    static QString MeasWindowName() { return QStringLiteral("THARTOstWMZ4xxMeasWForm"); }
    static QString TrendWindowName() { return QStringLiteral("THARTOstWMZ4xx_TrendWindow"); }
    static QString UserCalWindowName() { return QStringLiteral("TOstWMZ4xxUserCalWin"); }

    using TDev_HartOstGeneric::TDev_HartOstGeneric;

    QString GetParameterListResName() const override { return QString(); }
    QString GetClassName() const override { return QStringLiteral("OstWMZ4xx_Device"); }
    bool DeviceCalibrateIsExist() const override { return true; }
    bool IsDeviceHasStatusWindow() const override { return false; }
    QString ProgWindowClassName() const override { return ProgWindowName(); }
    QString MeasWindowClassName() const override { return MeasWindowName(); }
    QString TrendWindowClassName() const override { return TrendWindowName(); }

    THART_OstWMZ4xx *Engine() const;

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
    void CreateDevUserCalWin() override;
};
