#pragma once

#include "DevHartOstMember.h"

class THART_OstML400;

// The controller of the ML400: its engine, and its windows found by the member's names.
class TDev_HartOstML400 : public TDev_HartOstMember
{
    Q_OBJECT
public:
    using TDev_HartOstMember::TDev_HartOstMember;
    QString MemberName() const override { return QStringLiteral("ML400"); }
    THART_OstML400 *Engine() const;

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
};
