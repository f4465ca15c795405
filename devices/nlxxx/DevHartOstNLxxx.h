/*
 * Pairs each NL controller with its engine class through TDev_HartOstMemberOf, over a shared base
 * that gives typed access to the engine.
 */
#pragma once

#include "DevHartOstMember.h"
#include "HARTOstNLxxx.h"

// The controllers of the NL700 and NL800, with their engines.
class TDev_HartOstNLxxx : public TDev_HartOstMember
{
    Q_OBJECT
public:
    using TDev_HartOstMember::TDev_HartOstMember;
    // Can be null, so a caller has to test the result before using it.
    THART_OstNLxxx *Engine() const;
};

class TDev_HartOstNL700 : public TDev_HartOstMemberOf<TDev_HartOstNLxxx, THART_OstNL700>
{
    Q_OBJECT
public:
    using TDev_HartOstMemberOf::TDev_HartOstMemberOf;
    QString MemberName() const override { return QStringLiteral("NL700"); }
};

class TDev_HartOstNL800 : public TDev_HartOstMemberOf<TDev_HartOstNLxxx, THART_OstNL800>
{
    Q_OBJECT
public:
    using TDev_HartOstMemberOf::TDev_HartOstMemberOf;
    QString MemberName() const override { return QStringLiteral("NL800"); }
};
