#pragma once

// What the device-object tests of the echo transmitters share: the registry and the
// window factory put back at the end of a test, the registry's rows of a family, the
// windows a device object asks the factory for, and one device object on the scripted
// line, answered by a device of an example set-up.

#include "../DeviceRegistryGuard.h"

#include "DevHartOstEchoTransmitter.h"
#include "DevHartWindows.h"
#include "DevHartTestUtil.h"
#include "DeviceRegistry.h"
#include "HARTGeneric.h"
#include "HARTOstEchoTransmitter.h"
#include "HARTNetworkTypes.h"
#include "HartNetworkTestUtil.h"
#include "HartSimConfig.h"
#include "ThresholdCurveDescriptor.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace echodeviceobjecttest {

using devicetest::TRegistrationGuard;

// A key the registry is asked with, and the class of the object it gives once the
// family is registered (null: none of the family's).
struct TRegistryRow
{
    uint16_t Maker, Type;
    const char *Class;
};

// The names every object of the family's rows has.
struct TFamilyNames
{
    const char *ClassName;
    const char *ParameterList;
};

// Each row's key asks the registry for an object, before and after aRegister registers
// the family: before, and for a row without a class, the object is no TObject; after,
// it is the row's class with the family's names and engine, an echo window and the
// factory calibration window supported and enabled without one of its own. aMore checks
// what a family's object has besides.
template <class TObject>
void ExpectRegistryRows(std::span<const TRegistryRow> aRows, const std::function<TDevice(uint16_t, uint16_t)> &aKey,
                        const std::function<void()> &aRegister, const TFamilyNames &aNames,
                        const std::function<void(TObject &, hartnettest::TNetFixture &)> &aMore = {})
{
    for (bool registered : {false, true}) {
        if (registered)
            aRegister();
        for (const TRegistryRow &row : aRows) {
            SCOPED_TRACE(testing::Message() << registered << " " << row.Maker << " " << std::hex << row.Type);
            hartnettest::TNetFixture fix(false);
            std::unique_ptr<TDev_HartGeneric> c(TDeviceRegistry::Create(aKey(row.Maker, row.Type), &fix.Net, 0, 0));
            ASSERT_NE(c, nullptr);
            auto *object = dynamic_cast<TObject *>(c.get());
            if (!registered || !row.Class) {
                EXPECT_EQ(object, nullptr) << c->metaObject()->className();
                continue;
            }
            ASSERT_NE(object, nullptr);
            EXPECT_STREQ(c->metaObject()->className(), row.Class);
            EXPECT_EQ(TDeviceRegistry::IntendedClassName(aKey(row.Maker, row.Type)), QLatin1String(row.Class));
            ASSERT_NE(object->Engine(), nullptr);
            EXPECT_EQ(c->GetClassName(), QLatin1String(aNames.ClassName));
            EXPECT_EQ(c->GetParameterListResName(), QLatin1String(aNames.ParameterList));
            EXPECT_TRUE(c->IsDeviceHasEchoMapWindow());
            EXPECT_FALSE(c->IsDeviceHasFactoryCalWindow());
            EXPECT_TRUE(c->IsDeviceSupportedFactoryCalWindow());
            EXPECT_TRUE(c->IsDeviceFactoryCalWindowShowEnabled());
            if (aMore)
                aMore(*object, fix);
        }
    }
}

// The factory has a maker for each of the object's measurement, trend, status and echo
// windows.
inline void ExpectFactoryMakesTheWindowsOf(const TDev_HartOstEchoTransmitter &aObject)
{
    const TDevWindowFactory &f = TDevWindowFactory::Instance();
    EXPECT_TRUE(f.MeasWins.contains(aObject.MeasWindowClassName()));
    EXPECT_TRUE(f.TrendWins.contains(aObject.TrendWindowClassName()));
    EXPECT_TRUE(f.StatusWins.contains(aObject.StatusWindowClassName()));
    EXPECT_TRUE(f.EchoMapWins.contains(aObject.EchoMapWindowClassName()));
}

// With no window of its own registered, the object opens none: not even the maker's
// generic programming form.
inline void ExpectNoWindowWithoutRegisteredOnes(TDev_HartGeneric &aObject)
{
    TDevWindowFactory::Instance() = TDevWindowFactory{};
    QStringList log;
    TDevWindowFactory::Instance().OstGenericProgWin = [&log](THART_Generic *, int32_t, int32_t, TParameterHolder *) {
        return static_cast<IDevProgWindow *>(new devharttest::TFakeProgWin(log));
    };
    aObject.ShowDevProgWin();
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(aObject.ShowDevMeasWin(0, 0, 300, 200), nullptr);
    EXPECT_EQ(aObject.ShowDevTrendWin(), nullptr);
    aObject.ShowDevStatusWin();
    EXPECT_EQ(aObject.DeviceStatusWin(), nullptr);
    aObject.ShowDevEchoMapWin();
    EXPECT_EQ(aObject.EchoMapWin(), nullptr);
}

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

    // The object's echo window shown and its first read ended (a failure where it did not
    // end): null, and a failure, where no TWindow came up.
    template <class TWindow> TWindow *ShowEchoWindow()
    {
        Controller->ShowDevEchoMapWin();
        auto *w = dynamic_cast<TWindow *>(Controller->EchoMapWin());
        EXPECT_NE(w, nullptr) << "no echo window of the device's class";
        EXPECT_TRUE(Fix.WaitIdle(10000)) << "the echo window's first read did not end";
        return w;
    }

    // aFire starts one batch, in state aState, and it ends.
    void ExpectOneBatchStarted(const std::function<void()> &aFire, TSystemStatus aState)
    {
        const qsizetype before = Starts().size();
        aFire();
        ASSERT_EQ(Starts().size(), before + 1);
        EXPECT_TRUE(Starts().last().endsWith(QStringLiteral(" %1").arg(int(aState)))) << Starts().last().toStdString();
        ASSERT_TRUE(Fix.WaitIdle(20000));
    }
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
        // A threshold set goes to the device only once it is known (read or loaded).
        {"apply",
         [](TWindow *w, TController *c) {
             if (auto *e = dynamic_cast<THART_OstEchoTransmitter *>(c->DeviceHARTEngine()))
                 e->ThresholdCurveDescriptorSettings()->SetValid(true);
             w->OnApplyThresholdSettingsToDevice(w);
         },
         sys_stat_SendSettings},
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
        auto *w = f.template ShowEchoWindow<TWindow>();
        ASSERT_NE(w, nullptr);
        ASSERT_NO_FATAL_FAILURE(f.ExpectOneBatchStarted([&] { row.Fire(w, f.Controller); }, row.State));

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
