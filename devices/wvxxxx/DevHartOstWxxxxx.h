#pragma once

#include "DevHartOstMember.h"
#include "HARTOstWxxxxx.h"

// The controllers of the WVxxxx members. The family base is a member controller
// (TDev_HartOstMember) whose measurement, trend and status windows are the family's,
// found by class name in the window factory's maps (none is made while no window library
// registered them); each member makes its engine, programming window and user
// calibration window. The base itself has no registry row.
class TDev_HartOstWxxxxx : public TDev_HartOstMember
{
    Q_OBJECT
public:
    using TDev_HartOstMember::TDev_HartOstMember;

    QString GetClassName() const override { return QStringLiteral("OstWxxxxx_Device"); }

    // The member's name as it stands in its class names ("WVR600" ...); the base has none.
    QString MemberName() const override { return QString(); }

    // The class names of the family's windows and of the members' calibration windows;
    // the members' controllers and programming windows are named as every member's.
    static QString UserCalWindowName(const QString &aMember)
    {
        return QStringLiteral("THARTOst%1CalWForm").arg(aMember);
    }
    static QString MeasWindowName() { return QStringLiteral("THARTOstWxxxxxMeasWForm"); }
    static QString TrendWindowName() { return QStringLiteral("THARTOstWxxxxxTrendWindow"); }
    static QString StatusWindowName() { return QStringLiteral("TOstWxxxxxDeviceStatusANDErrorForm"); }
    // The members in device-type order (types 7 to 9).
    static QStringList MemberNames();

    QString MeasWindowClassName() const override { return MeasWindowName(); }
    QString TrendWindowClassName() const override { return TrendWindowName(); }
    QString StatusWindowClassName() const override { return StatusWindowName(); }

    THART_OstWxxxxx *Engine() const;
};

// What the three members share: their class name, list and calibration window by the
// member's name.
class TDev_HartOstWxxxxxMember : public TDev_HartOstWxxxxx
{
    Q_OBJECT
public:
    using TDev_HartOstWxxxxx::TDev_HartOstWxxxxx;

    QString GetClassName() const override { return TDev_HartOstMember::GetClassName(); }
    bool DeviceCalibrateIsExist() const override { return true; }

protected:
    void CreateDevUserCalWin() override;
};

class TDev_HartOstWVR600 : public TDev_HartOstMemberOf<TDev_HartOstWxxxxxMember, THART_OstWVR600>
{
    Q_OBJECT
public:
    using TDev_HartOstMemberOf::TDev_HartOstMemberOf;
    QString MemberName() const override { return QStringLiteral("WVR600"); }
};

class TDev_HartOstWVB600 : public TDev_HartOstMemberOf<TDev_HartOstWxxxxxMember, THART_OstWVB600>
{
    Q_OBJECT
public:
    using TDev_HartOstMemberOf::TDev_HartOstMemberOf;
    QString MemberName() const override { return QStringLiteral("WVB600"); }
};

// The WVQ600 has no user calibration: asking for its window does nothing.
class TDev_HartOstWVQ600 : public TDev_HartOstMemberOf<TDev_HartOstWxxxxxMember, THART_OstWVQ600>
{
    Q_OBJECT
public:
    using TDev_HartOstMemberOf::TDev_HartOstMemberOf;
    QString MemberName() const override { return QStringLiteral("WVQ600"); }
    bool DeviceCalibrateIsExist() const override { return false; }
};
