#pragma once

#include "DevHartGeneric.h"

class THART_OstKx800;

// The controllers of the Kx800 members: each makes its member's engine and finds its
// programming, measurement and status windows by class name in the window factory's
// maps (none is made while no window library registered them). The trend window is
// the maker-generic one.
class TDev_HartOstKx800 : public TDev_HartOstGeneric
{
    Q_OBJECT
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;

    // The member's name as it stands in its class names ("KL800" ... "KR800").
    virtual QString MemberName() const = 0;

    // The class names of a member's controller and windows.
    static QString RegistryClassName(const QString &aMember) { return QStringLiteral("TDev_HartOst") + aMember; }
    static QString ProgWindowName(const QString &aMember) { return QStringLiteral("THARTOst%1PrgWForm").arg(aMember); }
    static QString MeasWindowName(const QString &aMember) { return QStringLiteral("THARTOst%1MeasWForm").arg(aMember); }
    static QString StatusWindowName(const QString &aMember)
    {
        return QStringLiteral("TOst%1DeviceStatusANDErrorForm").arg(aMember);
    }
    // The members in device-type order (types 1 to 4).
    static QStringList MemberNames();

    QString GetParameterListResName() const override
    {
        return QStringLiteral("DevOst%1_ParameterList").arg(MemberName());
    }
    QString GetClassName() const override { return QStringLiteral("Ost%1_Device").arg(MemberName()); }

    QString ProgWindowClassName() const override { return ProgWindowName(MemberName()); }
    QString MeasWindowClassName() const override { return MeasWindowName(MemberName()); }
    QString StatusWindowClassName() const override { return StatusWindowName(MemberName()); }

    THART_OstKx800 *Engine() const;
};

class TDev_HartOstKL800 : public TDev_HartOstKx800
{
    Q_OBJECT
public:
    using TDev_HartOstKx800::TDev_HartOstKx800;
    QString MemberName() const override { return QStringLiteral("KL800"); }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
};

class TDev_HartOstKM800 : public TDev_HartOstKx800
{
    Q_OBJECT
public:
    using TDev_HartOstKx800::TDev_HartOstKx800;
    QString MemberName() const override { return QStringLiteral("KM800"); }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
};

class TDev_HartOstKV800 : public TDev_HartOstKx800
{
    Q_OBJECT
public:
    using TDev_HartOstKx800::TDev_HartOstKx800;
    QString MemberName() const override { return QStringLiteral("KV800"); }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
};

class TDev_HartOstKR800 : public TDev_HartOstKx800
{
    Q_OBJECT
public:
    using TDev_HartOstKx800::TDev_HartOstKx800;
    QString MemberName() const override { return QStringLiteral("KR800"); }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
};
