#pragma once

#include "DevHartOstMember.h"

class THART_OstNOU700;

// The controller of the NOU700: its engine made with the controller's parameter
// holder, its programming, measurement, trend and status windows found by class name
// in the window factory's maps. After a command 200 reply an open programming window
// refreshes its addressing fields (the serial number may have come); the status
// window gets the engine's command 48 holder.
class TDev_HartOstNOU700 : public TDev_HartOstMember
{
    Q_OBJECT
public:
    using TDev_HartOstMember::TDev_HartOstMember;
    QString MemberName() const override { return QStringLiteral("NOU700"); }
    static QString TrendWindowName() { return QStringLiteral("THARTOstNOU700TrendWindow"); }
    QString TrendWindowClassName() const override { return TrendWindowName(); }

    THART_OstNOU700 *Engine() const;
    void UpdateDevProgWinFields() override;
    void PushStatusToStatusWin() override;

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
};
