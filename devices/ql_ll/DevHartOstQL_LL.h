#pragma once

#include "DevHartOstMember.h"
#include "HARTOstQL_LL.h"

// The controllers of the twins: the family's engine, and its programming, measurement,
// trend and status windows found by class name in the window factory's maps. No
// calibration window.
class TDev_HartOstQL_LL : public TDev_HartOstMember
{
    Q_OBJECT
public:
    static QString TrendWindowName(const QString &aMember) { return QStringLiteral("THARTOst%1_TrendWindow").arg(aMember); }
    QString MemberName() const override;
    QString TrendWindowClassName() const override { return TrendWindowName(MemberName()); }
    THART_OstQL_LL *Engine() const;

protected:
    TDev_HartOstQL_LL(QObject *AOwner, int32_t aNodeID, int32_t aDevID, TQL_LLFamily aFamily);
    void CreateDeviceHARTEngine(QObject *AOwner) override;

private:
    TQL_LLFamily FFamily;
};

class TDev_HartOstQL_QF : public TDev_HartOstQL_LL
{
    Q_OBJECT
public:
    TDev_HartOstQL_QF(QObject *AOwner, int32_t aNodeID, int32_t aDevID)
        : TDev_HartOstQL_LL(AOwner, aNodeID, aDevID, TQL_LLFamily::QL_QF) {}
};

class TDev_HartOstLL_LF : public TDev_HartOstQL_LL
{
    Q_OBJECT
public:
    TDev_HartOstLL_LF(QObject *AOwner, int32_t aNodeID, int32_t aDevID)
        : TDev_HartOstQL_LL(AOwner, aNodeID, aDevID, TQL_LLFamily::LL_LF) {}
};
