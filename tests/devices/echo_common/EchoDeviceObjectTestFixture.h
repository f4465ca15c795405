#pragma once

// What the device-object tests of the echo transmitters share: the registry and the
// window factory put back at the end of a test, and one device object on the scripted
// line, answered by a device of an example set-up.

#include "../DeviceRegistryGuard.h"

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

using devicetest::TRegistrationGuard;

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
    using TControllerType = TController;
    hartnettest::TNetFixture Fix{false};
    TController *Controller = nullptr;

    explicit TDeviceOnLine(const TExampleDevice &aDevice)
    {
        Controller = Fix.Net.template AddController<TController>(
            Fix.SimulateExampleDevice(aDevice.File, aDevice.Index, aDevice.SoftwareRevision, 7));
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

// Each echo request a user starts: on an idle network it starts its batch in its state;
// on a busy one nothing goes out, but the window gets the engine's storage back.
template <class TOnLine, class TWindow>
void ExpectEchoRequestsStartOnlyWhileIdle(const std::function<void()> &aRegisterWindows = {})
{
    for (const auto &row : EchoRequests<TWindow, typename TOnLine::TControllerType>()) {
        SCOPED_TRACE(row.Name);
        TOnLine f;
        if (aRegisterWindows)
            aRegisterWindows();
        f.Controller->ShowDevEchoMapWin();
        auto *w = dynamic_cast<TWindow *>(f.Controller->EchoMapWin());
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(f.Fix.WaitIdle(10000));
        const qsizetype before = f.Starts().size();
        row.Fire(w, f.Controller);
        ASSERT_EQ(f.Starts().size(), before + 1);
        EXPECT_TRUE(f.Starts().last().endsWith(QStringLiteral(" %1").arg(int(row.State))))
            << f.Starts().last().toStdString();
        ASSERT_TRUE(f.Fix.WaitIdle(20000));

        // A silent device holds the line with the next batch.
        f.Fix.Line.Responder = [](const QByteArray &, int) { return hartnettest::TFakeOutcome::Quiet(); };
        f.Controller->ReadDevEchoMapData();
        ASSERT_NE(f.Fix.Net.GetSystemStatus(), sys_stat_IDLE);
        w->SetEchoInfoStorageHolder(nullptr);
        const qsizetype written = f.Fix.Line.Written.size();
        const qsizetype starts = f.Starts().size();
        row.Fire(w, f.Controller);
        EXPECT_EQ(w->EchoInfoStorageHolder(), f.Controller->Engine()->EchoInfoStorageHolder());
        EXPECT_EQ(f.Fix.Line.Written.size(), written);
        EXPECT_EQ(f.Starts().size(), starts);
        f.Controller->CloseDevEchoMapWin(true);
    }
}

} // namespace echodeviceobjecttest
