#pragma once

#include "DevHartOstMember.h"
#include "HARTOstKx800.h"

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

class TDev_HartOstKL800 : public TDev_HartOstMemberOf<TDev_HartOstKx800, THART_OstKL800>
{
    Q_OBJECT
public:
    using TDev_HartOstMemberOf::TDev_HartOstMemberOf;
    QString MemberName() const override { return QStringLiteral("KL800"); }
};

class TDev_HartOstKM800 : public TDev_HartOstMemberOf<TDev_HartOstKx800, THART_OstKM800>
{
    Q_OBJECT
public:
    using TDev_HartOstMemberOf::TDev_HartOstMemberOf;
    QString MemberName() const override { return QStringLiteral("KM800"); }
};

class TDev_HartOstKV800 : public TDev_HartOstMemberOf<TDev_HartOstKx800, THART_OstKV800>
{
    Q_OBJECT
public:
    using TDev_HartOstMemberOf::TDev_HartOstMemberOf;
    QString MemberName() const override { return QStringLiteral("KV800"); }
};

class TDev_HartOstKR800 : public TDev_HartOstMemberOf<TDev_HartOstKx800, THART_OstKR800>
{
    Q_OBJECT
public:
    using TDev_HartOstMemberOf::TDev_HartOstMemberOf;
    QString MemberName() const override { return QStringLiteral("KR800"); }
};
