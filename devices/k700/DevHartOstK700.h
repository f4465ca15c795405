#pragma once

#include "DevHartGeneric.h"

class THART_OstK700Common;

// The controllers of the KR700 and KV700: each makes its family's engine and finds its
// windows by class name in the window factory's maps (none is made while no window
// library registered them). The echo window is the device's own, shown only in fast
// page mode; its Refresh reads the echo list and maps.
class TDev_HARTOstK700 : public TDev_HartOstGeneric
{
    Q_OBJECT
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;

    // "KR700" or "KV700", as it stands in the class names.
    virtual QString FamilyName() const = 0;
    static QString RegistryClassName(const QString &aFamily) { return QStringLiteral("TDev_HARTOst") + aFamily; }
    static QString ProgWindowName(const QString &aFamily) { return QStringLiteral("THARTOst%1PrgWForm").arg(aFamily); }
    static QString MeasWindowName(const QString &aFamily) { return QStringLiteral("THARTOst%1MeasWForm").arg(aFamily); }
    static QString TrendWindowName(const QString &aFamily)
    {
        return QStringLiteral("THARTOst%1TrendWindow").arg(aFamily);
    }
    static QString StatusWindowName(const QString &aFamily)
    {
        return QStringLiteral("TOst%1DeviceStatusANDErrorForm").arg(aFamily);
    }
    static QString EchoMapWindowName(const QString &aFamily) { return QStringLiteral("T%1EchoListMapWForm").arg(aFamily); }

    QString GetParameterListResName() const override
    {
        return QStringLiteral("DevOst%1_ParameterList").arg(FamilyName());
    }
    QString GetClassName() const override { return QStringLiteral("Ost%1_Device").arg(FamilyName()); }
    void PushStatusToStatusWin() override;
    void ReadDevEchoMapData() override;
    void ApplyUserSecurityLevel(uint8_t aLevel) override;
    bool IsDeviceHasEchoMapWindow() const override { return true; }
    // The echo data are read by pages only.
    bool IsDeviceSupportedEchoMapWindow() const override;
    void ShowDevEchoMapWin() override;

    THART_OstK700Common *Engine() const;

protected:
    void CreateDevProgWin() override;
    void CreateDevMeasWin(int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight) override;
    void CreateDevTrendWin() override;
    void CreateDevStatusWin() override;
    void CreateDevEchoMapWin() override;
};

class TDev_HARTOstKR700 : public TDev_HARTOstK700
{
    Q_OBJECT
public:
    using TDev_HARTOstK700::TDev_HARTOstK700;
    QString FamilyName() const override { return QStringLiteral("KR700"); }
    // After a simulation reply (command 180) the programming window's status panel.
    void UpdateDevProgWinFields() override;

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
};

class TDev_HARTOstKV700 : public TDev_HARTOstK700
{
    Q_OBJECT
public:
    using TDev_HARTOstK700::TDev_HARTOstK700;
    QString FamilyName() const override { return QStringLiteral("KV700"); }
    bool IsDeviceHasFactoryCalWindow() const override { return false; }
    bool IsDeviceSupportedFactoryCalWindow() const override { return false; }
    bool IsDeviceFactoryCalWindowShowEnabled() const override { return false; }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
    void CreateDeviceFactoryCalWin() override {}
};
