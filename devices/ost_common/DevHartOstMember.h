#pragma once

#include "DevHartGeneric.h"
#include "DeviceRegistry.h"
#include "HARTGeneric.h"

// A maker device controller whose class names are made of its member's name: it finds
// its programming, measurement and status windows by those names in the window
// factory's maps (none is made while no window library registered them). The trend
// window is the maker-generic one. The NL700, NL800, ML400, NOU700, QL_QF, LL_LF and
// the Kx800 members are made so.
class TDev_HartOstMember : public TDev_HartOstGeneric
{
    Q_OBJECT
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;

    // The member's name as it stands in its class names ("NL700").
    virtual QString MemberName() const = 0;

    // The class names of a member's controller and windows.
    static QString RegistryClassName(const QString &aMember) { return QStringLiteral("TDev_HartOst") + aMember; }
    static QString ProgWindowName(const QString &aMember) { return QStringLiteral("THARTOst%1PrgWForm").arg(aMember); }
    static QString MeasWindowName(const QString &aMember) { return QStringLiteral("THARTOst%1MeasWForm").arg(aMember); }
    static QString StatusWindowName(const QString &aMember)
    {
        return QStringLiteral("TOst%1DeviceStatusANDErrorForm").arg(aMember);
    }

    QString GetParameterListResName() const override
    {
        return QStringLiteral("DevOst%1_ParameterList").arg(MemberName());
    }
    QString GetClassName() const override { return QStringLiteral("Ost%1_Device").arg(MemberName()); }
    QString ProgWindowClassName() const override { return ProgWindowName(MemberName()); }
    QString MeasWindowClassName() const override { return MeasWindowName(MemberName()); }
    QString StatusWindowClassName() const override { return StatusWindowName(MemberName()); }
};

// A member's controller: the family controller TFamily, making the member's engine
// TEngine. A member class derives it and gives only its name (and what it alone does).
template <class TFamily, class TEngine> class TDev_HartOstMemberOf : public TFamily
{
public:
    using TFamily::TFamily;

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override { this->FDeviceHARTEngine = NewObject<TEngine>(AOwner); }
};

// Puts a member's controller into the device registry under its class name.
template <class TController> void RegisterOstMemberController(const QString &aMember)
{
    TDeviceRegistry::RegisterControllerClass<TController>(TDev_HartOstMember::RegistryClassName(aMember));
}
