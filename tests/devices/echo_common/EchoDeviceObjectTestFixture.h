#pragma once

// What the device-object tests of the echo transmitters share: the registry and the
// window factory put back at the end of a test, and one device object on the scripted
// line, answered by a device of an example set-up.

#include "DevHartWindows.h"
#include "DeviceRegistry.h"
#include "HARTGeneric.h"
#include "HARTNetworkTypes.h"
#include "HartNetworkTestUtil.h"
#include "HartSimConfig.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace echodeviceobjecttest {

// Keeps the makers registered under the class names and gives them back, with an empty
// window factory, at the end of the test.
class TRegistrationGuard
{
public:
    explicit TRegistrationGuard(QStringList aClassNames) : FClassNames(std::move(aClassNames))
    {
        for (const QString &name : FClassNames)
            FMakers.push_back(TDeviceRegistry::RegisteredMaker(name));
    }
    ~TRegistrationGuard()
    {
        for (qsizetype i = 0; i < FClassNames.size(); ++i)
            TDeviceRegistry::RegisterClass(FClassNames[i], FMakers[size_t(i)]);
        TDevWindowFactory::Instance() = TDevWindowFactory{};
    }
    TRegistrationGuard(const TRegistrationGuard &) = delete;
    TRegistrationGuard &operator=(const TRegistrationGuard &) = delete;

private:
    QStringList FClassNames;
    std::vector<TDeviceControllerMaker> FMakers;
};

// Where the device on the line comes from: the example file, the device's place in it
// and the software revision its detection reported.
struct TExampleDevice
{
    QString File;
    int Index = 0;
    uint8_t SoftwareRevision = 1;
};

// A TController on the scripted line with page-table mode on, the network's batch starts
// recorded; the window factory is emptied at the end.
template <class TController> struct TDeviceOnLine
{
    hartnettest::TNetFixture Fix{false};
    TController *Controller = nullptr;

    explicit TDeviceOnLine(const TExampleDevice &aDevice)
    {
        THartSimConfig config;
        QString error;
        EXPECT_TRUE(LoadHartSimConfig(aDevice.File, config, &error)) << error.toStdString();
        Fix.Sim = config.Devices.at(size_t(aDevice.Index));
        const TDevice key{true, Fix.Sim.PollingAddress, Fix.Sim.DeviceID, Fix.Sim.ManufacturerID,
                          Fix.Sim.DeviceType, aDevice.SoftwareRevision, 7};
        Controller = Fix.Net.template AddController<TController>(key);
        Controller->Engine()->SetFastTableByPageReadWriteModeEnabled(true);
        Fix.Rec.Attach(Fix.Net);
    }
    ~TDeviceOnLine() { TDevWindowFactory::Instance() = TDevWindowFactory{}; }
    TDeviceOnLine(const TDeviceOnLine &) = delete;
    TDeviceOnLine &operator=(const TDeviceOnLine &) = delete;

    // The batches the network started, as the recorder names them.
    QStringList Starts() const { return Fix.Rec.Only(QStringLiteral("start ")); }
};

// The echo requests a user starts on a device object, from its echo window or its
// controller, with the state the network runs each in.
template <class TWindow, class TController> struct TEchoRequest
{
    const char *Name;
    std::function<void(TWindow *, TController *)> Fire;
    TSystemStatus State;
};

template <class TWindow, class TController> std::vector<TEchoRequest<TWindow, TController>> EchoRequests()
{
    return {
        {"apply", [](TWindow *w, TController *) { w->OnApplyThresholdSettingsToDevice(w); }, sys_stat_SendSettings},
        {"read", [](TWindow *w, TController *) { w->OnReadThresholdSettingsFromDevice(w); }, sys_stat_ReadSettings},
        {"reset", [](TWindow *w, TController *) { w->OnResetThresholdSettingsFromDevice(w); }, sys_stat_SendSettings},
        {"refresh", [](TWindow *, TController *c) { c->ReadDevEchoMapData(); }, sys_stat_ReadingDeviceData},
    };
}

} // namespace echodeviceobjecttest
