#pragma once

#include "DevHartOstMember.h"

class THART_OstKx800;

// The controllers of the Kx800 members: each makes its member's engine; its windows
// and class names are a member's (TDev_HartOstMember).
class TDev_HartOstKx800 : public TDev_HartOstMember
{
    Q_OBJECT
public:
    using TDev_HartOstMember::TDev_HartOstMember;

    // The members in device-type order (types 1 to 4).
    static QStringList MemberNames();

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
