#pragma once

#include "DevHartOstMember.h"

class THART_OstNLxxx;

// The controllers of the NL700 and NL800, with their engines.
class TDev_HartOstNLxxx : public TDev_HartOstMember
{
    Q_OBJECT
public:
    using TDev_HartOstMember::TDev_HartOstMember;
    THART_OstNLxxx *Engine() const;
};

class TDev_HartOstNL700 : public TDev_HartOstNLxxx
{
    Q_OBJECT
public:
    using TDev_HartOstNLxxx::TDev_HartOstNLxxx;
    QString MemberName() const override { return QStringLiteral("NL700"); }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
};

class TDev_HartOstNL800 : public TDev_HartOstNLxxx
{
    Q_OBJECT
public:
    using TDev_HartOstNLxxx::TDev_HartOstNLxxx;
    QString MemberName() const override { return QStringLiteral("NL800"); }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
};
