#pragma once

#include "DevHartOstEchoTransmitter.h"
#include "DevHartOstMember.h"
#include "HARTOstKR700.h"
#include "HARTOstKV700.h"

class THART_OstK700Common;

// The controllers of the KR700 and KV700: each makes its family's engine; the windows
// and the echo window's work are the echo transmitters' (windows by class name, none
// made while no window library registered them).
class TDev_HARTOstK700 : public TDev_HartOstEchoTransmitter
{
    Q_OBJECT
public:
    using TDev_HartOstEchoTransmitter::TDev_HartOstEchoTransmitter;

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

    QString ProgWindowClassName() const override { return ProgWindowName(FamilyName()); }
    QString MeasWindowClassName() const override { return MeasWindowName(FamilyName()); }
    QString TrendWindowClassName() const override { return TrendWindowName(FamilyName()); }
    QString StatusWindowClassName() const override { return StatusWindowName(FamilyName()); }
    QString EchoMapWindowClassName() const override { return EchoMapWindowName(FamilyName()); }

    QString GetParameterListResName() const override
    {
        return QStringLiteral("DevOst%1_ParameterList").arg(FamilyName());
    }
    QString GetClassName() const override { return QStringLiteral("Ost%1_Device").arg(FamilyName()); }

    THART_OstK700Common *Engine() const;

protected:
    TBaseStatusAndErrorHolder *AdditionalStatusHolder() const override;
    // Without the family's window registered (a build without the family's windows), the
    // maker's one serves.
    void CreateDevProgWin() override;
};

class TDev_HARTOstKR700 : public TDev_HartOstMemberOf<TDev_HARTOstK700, THART_OstKR700>
{
    Q_OBJECT
public:
    using TDev_HartOstMemberOf::TDev_HartOstMemberOf;
    QString FamilyName() const override { return QStringLiteral("KR700"); }
};

class TDev_HARTOstKV700 : public TDev_HartOstMemberOf<TDev_HARTOstK700, THART_OstKV700>
{
    Q_OBJECT
public:
    using TDev_HartOstMemberOf::TDev_HartOstMemberOf;
    QString FamilyName() const override { return QStringLiteral("KV700"); }
    bool IsDeviceHasFactoryCalWindow() const override { return false; }
    bool IsDeviceSupportedFactoryCalWindow() const override { return false; }
    bool IsDeviceFactoryCalWindowShowEnabled() const override { return false; }

protected:
    bool HasSimulationStatusPanel() const override { return false; }
    void CreateDeviceFactoryCalWin() override {}
};
