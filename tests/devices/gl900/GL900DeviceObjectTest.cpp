// The GL900 device object: its registry row, the windows it asks the factory for by
// class name, and the echo window's threshold reset on the device.

#include "../echo_common/EchoDeviceObjectTestFixture.h"

#include "DevHartOstGL900.h"
#include "DevHartTestUtil.h"
#include "DevHartWindows.h"
#include "DeviceFamilies.h"
#include "DeviceRegistry.h"
#include "EchoInfoStorageHolder.h"
#include "GL900DeviceData.h"
#include "GL900Devices.h"
#include "GL900EchoWindows.h"
#include "GL900UiWindows.h"
#include "GL900Windows.h"
#include "H7DevAStatusErrorFrame.h"
#include "HARTOstGL900.h"
#include "HartNetworkTestUtil.h"
#include "HartSimConfig.h"
#include "HartSimGL900.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ThresholdCurveDescriptor.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace gl900deviceobjecttest {

using namespace hartnettest;

const QString GL900Class = QStringLiteral("TDev_HARTOstGL900");

TDevice Key(uint16_t aMaker, uint16_t aType) { return TDevice{true, 0, 0x000900, uint8_t(aMaker), aType, 1, 7}; }

// The registry and the window factory put back at the end of a test.
struct TGL900Registration : echodeviceobjecttest::TRegistrationGuard
{
    TGL900Registration() : TRegistrationGuard({GL900Class}) {}
};

TEST(GL900DeviceObject, TheRegistryRowGivesTheGL900ItsObjectOnceRegistered)
{
    TGL900Registration registration;
    TDeviceRegistry::RegisterClass(GL900Class, {});
    const echodeviceobjecttest::TRegistryRow rows[] = {
        {151, 0x973E, "TDev_HARTOstGL900"}, {151, 0x973C, nullptr}, {211, 0x973E, nullptr}};
    echodeviceobjecttest::ExpectRegistryRows<TDev_HARTOstGL900>(
        rows, Key, RegisterGL900Devices, {"OstGL900_Device", "DevOstGL900_ParameterList"},
        [](TDev_HARTOstGL900 &gl900, TNetFixture &fix) {
            EXPECT_EQ(gl900.Engine()->GetClassName(), QStringLiteral("HART_OstGL900"));
            // The GL900's list loads, with its custom unit rows.
            const TParameterItems *items = gl900.DeviceParameterHolder()->Parameters();
            for (int p : {0, 7, 98, 510})
                EXPECT_NE(items->GetItemByPID(uint16_t(p)), nullptr) << p;
            for (const QString &line : fix.Line.LogLines())
                EXPECT_FALSE(line.contains(QStringLiteral("Resource not found"))) << line.toStdString();
        });
}

TEST(GL900DeviceObject, TheFamilyRegistrationNamesTheObjectAndTheWindowsItAsksFor)
{
    TGL900Registration registration;
    RegisterDeviceFamilies();
    EXPECT_TRUE(TDeviceRegistry::IsClassRegistered(GL900Class));
    const TDevWindowFactory &f = TDevWindowFactory::Instance();
    TNetFixture fix(false);
    auto *c = fix.Net.AddController<TDev_HARTOstGL900>(Key(151, 0x973E));
    EXPECT_EQ(c->ProgWindowClassName(), QStringLiteral("THARTOstGL900PrgWForm"));
    EXPECT_TRUE(f.ProgWins.contains(c->ProgWindowClassName()));
    echodeviceobjecttest::ExpectFactoryMakesTheWindowsOf(*c);
}

TEST(GL900DeviceObject, WithoutRegisteredWindowsNoWindowIsMade)
{
    TGL900Registration registration;
    TNetFixture fix(false);
    auto *c = fix.Net.AddController<TDev_HARTOstGL900>(Key(151, 0x973E));
    c->Engine()->SetFastTableByPageReadWriteModeEnabled(true);
    echodeviceobjecttest::ExpectNoWindowWithoutRegisteredOnes(*c);
}

// A GL900 object on the scripted line, answered by the example file's GL900.
struct TGL900OnLine : echodeviceobjecttest::TDeviceOnLine<TDev_HARTOstGL900>
{
    TGL900OnLine() : TDeviceOnLine({QStringLiteral(GL900_EXAMPLE_FILE), 0, 1}) {}
};

// Each window the object shows is the GL900's own, made by the factory under its name:
// the programming window by its class name, the echo diagram bound to the engine's echo
// storage and set up for the device, the status window with the GL900's additional status.
TEST(GL900DeviceObject, EachWindowIsTheGL900sOwnFromTheFactory)
{
    TGL900Registration registration;
    TGL900OnLine f;
    RegisterGL900UiWindows();
    QStringList log;
    TDevWindowFactory::Instance().ProgWins.insert(
        QStringLiteral("THARTOstGL900PrgWForm"), [&log](THART_Generic *, int32_t, int32_t, TParameterHolder *) {
            return static_cast<IDevProgWindow *>(new devharttest::TFakeProgWin(log));
        });
    f.Controller->ShowDevProgWin();
    EXPECT_TRUE(log.contains(QStringLiteral("prog modal 0 level %1").arg(f.Controller->UserSecurityLevel())))
        << log.join(QLatin1Char('|')).toStdString();

    EXPECT_NE(dynamic_cast<THARTOstGL900MeasWForm *>(f.Controller->ShowDevMeasWin(0, 0, 420, 320)), nullptr);
    EXPECT_NE(dynamic_cast<THARTOstGL900TrendWindow *>(f.Controller->ShowDevTrendWin()), nullptr);

    f.Controller->ShowDevStatusWin();
    auto *status = dynamic_cast<TOstGL900DeviceStatusANDErrorForm *>(f.Controller->DeviceStatusWin());
    ASSERT_NE(status, nullptr);
    status->SetAdditionalStatusHolder(nullptr);
    f.Controller->PushStatusToStatusWin();
    EXPECT_EQ(status->StatusFrame()->DeviceErrorAndStatus(),
              static_cast<TBaseStatusAndErrorHolder *>(f.Controller->Engine()->AdditionalDevStatusAndError()));
    f.Controller->CloseDevStatusWin();

    auto *echo = f.ShowEchoWindow<TGL900EchoListMapWForm>();
    ASSERT_NE(echo, nullptr);
    ASSERT_EQ(f.Starts().size(), 1); // the firmware, once
    EXPECT_EQ(echo->EchoInfoStorageHolder(), f.Controller->Engine()->EchoInfoStorageHolder());
    EXPECT_TRUE(echo->EnabledSelfFileSaveLoadMethods());
    EXPECT_TRUE(echo->VisibleSelfFileSave());
    EXPECT_FALSE(echo->VisibleSelfFileLoad());
    EXPECT_TRUE(echo->EnabledRefreshAtFirstStart());
    f.Controller->CloseDevEchoMapWin(true);
    f.Controller->CloseDevMeasWin();
    f.Controller->CloseDevTrendWin(true);
}

// The echo window's reset has the device take its calibration thresholds as the user's
// (factory reset mode 10), then reads the descriptor back.
TEST(GL900DeviceObject, TheThresholdResetPutsTheCalibrationThresholdsOverTheUsers)
{
    TGL900Registration registration;
    TGL900OnLine f;
    // The line's replies replace the device's state: it is looked up anew each time.
    const auto echo = [&f]() -> THartSimK700State & { return f.Fix.Sim.State<THartSimGL900State>()->T400.Echo700; };
    echo().CalibrationSet.Points[0].AD = 2345;
    ASSERT_NE(echo().UserSet, echo().CalibrationSet);
    RegisterGL900UiWindows();
    auto *w = f.ShowEchoWindow<TGL900EchoListMapWForm>();
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(
        f.ExpectOneBatchStarted([w] { w->OnResetThresholdSettingsFromDevice(w); }, sys_stat_SendSettings));
    EXPECT_EQ(f.Fix.Sim.Maker->LastFactoryResetMode, 10);
    EXPECT_EQ(echo().UserSet, echo().CalibrationSet);
    EXPECT_FALSE(f.Fix.Sim.Maker->InCalibrationMode());
    TThresholdCurveDescriptorSettings *d = f.Controller->Engine()->ThresholdCurveDescriptorSettings();
    EXPECT_TRUE(d->Valid());
    f.Controller->CloseDevEchoMapWin(true);
}

} // namespace gl900deviceobjecttest
