#pragma once

// What a device test registers in the device registry is put back at its end: the
// makers that were registered under the class names before it, and the window factory
// left empty (unless the test keeps it), with the family window hooks where the test
// asks. A guard given no class names puts back the windows only.

#include "DevHartWindows.h"
#include "DeviceRegistry.h"
#include "FamilyWindowHooks.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace devicetest {

class TRegistrationGuard
{
public:
    enum TFactoryAtEnd { EmptyFactory, KeepFactory, EmptyFactoryAndHooks };

    explicit TRegistrationGuard(TFactoryAtEnd aFactory) : FFactory(aFactory) {}
    explicit TRegistrationGuard(QStringList aClassNames, TFactoryAtEnd aFactory = EmptyFactory)
        : FClassNames(std::move(aClassNames)), FFactory(aFactory)
    {
        for (const QString &name : FClassNames)
            FMakers.push_back(TDeviceRegistry::RegisteredMaker(name));
    }
    ~TRegistrationGuard()
    {
        for (qsizetype i = 0; i < FClassNames.size(); ++i)
            TDeviceRegistry::RegisterClass(FClassNames[i], FMakers[size_t(i)]);
        if (FFactory != KeepFactory)
            TDevWindowFactory::Instance() = TDevWindowFactory{};
        if (FFactory == EmptyFactoryAndHooks)
            TFamilyWindowHooks::Instance() = TFamilyWindowHooks{};
    }
    TRegistrationGuard(const TRegistrationGuard &) = delete;
    TRegistrationGuard &operator=(const TRegistrationGuard &) = delete;

private:
    QStringList FClassNames;
    TFactoryAtEnd FFactory;
    std::vector<TDeviceControllerMaker> FMakers;
};

// The registry's class names of a member family's controllers, from its MemberNames().
template <class TController> QStringList MemberClassNames()
{
    QStringList names;
    for (const QString &member : TController::MemberNames())
        names << TController::RegistryClassName(member);
    return names;
}

// Every class name the registry's rows give, for a test that registers all families.
inline QStringList AllRegistryClassNames()
{
    QStringList names;
    for (const TDeviceRegistryRow &row : TDeviceRegistry::Rows())
        if (!names.contains(row.ClassName))
            names << row.ClassName;
    return names;
}

} // namespace devicetest
