#pragma once

#include "DevHartGeneric.h"

class THART_OstWxxxxx;

// The controllers of the WVxxxx members. The family base finds the measurement, trend
// and status windows by class name in the window factory's maps (none is made while no
// window library registered them); each member makes its engine, programming window
// and user calibration window. The base itself has no registry row.
class TDev_HartOstWxxxxx : public TDev_HartOstGeneric
{
    Q_OBJECT
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;

    QString GetClassName() const override { return QStringLiteral("OstWxxxxx_Device"); }

    // The member's name as it stands in its class names ("WVR600" ...).
    virtual QString MemberName() const { return QString(); }

    // The class names of the family's and the members' windows and controllers.
    static QString RegistryClassName(const QString &aMember) { return QStringLiteral("TDev_HartOst") + aMember; }
    static QString ProgWindowName(const QString &aMember) { return QStringLiteral("THARTOst%1PrgWForm").arg(aMember); }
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

// What the three members share: their programming and calibration windows by the
// member's name, and the member's list.
class TDev_HartOstWxxxxxMember : public TDev_HartOstWxxxxx
{
    Q_OBJECT
public:
    using TDev_HartOstWxxxxx::TDev_HartOstWxxxxx;

    QString GetParameterListResName() const override
    {
        return QStringLiteral("DevOst%1_ParameterList").arg(MemberName());
    }
    QString GetClassName() const override { return QStringLiteral("Ost%1_Device").arg(MemberName()); }
    bool DeviceCalibrateIsExist() const override { return true; }
    QString ProgWindowClassName() const override { return ProgWindowName(MemberName()); }

protected:
    void CreateDevUserCalWin() override;
};

class TDev_HartOstWVR600 : public TDev_HartOstWxxxxxMember
{
    Q_OBJECT
public:
    using TDev_HartOstWxxxxxMember::TDev_HartOstWxxxxxMember;
    QString MemberName() const override { return QStringLiteral("WVR600"); }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
};

class TDev_HartOstWVB600 : public TDev_HartOstWxxxxxMember
{
    Q_OBJECT
public:
    using TDev_HartOstWxxxxxMember::TDev_HartOstWxxxxxMember;
    QString MemberName() const override { return QStringLiteral("WVB600"); }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
};

// The WVQ600 has no user calibration: asking for its window does nothing.
class TDev_HartOstWVQ600 : public TDev_HartOstWxxxxxMember
{
    Q_OBJECT
public:
    using TDev_HartOstWxxxxxMember::TDev_HartOstWxxxxxMember;
    QString MemberName() const override { return QStringLiteral("WVQ600"); }
    bool DeviceCalibrateIsExist() const override { return false; }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
};
