// The Kx700Pro and KMQ700 device objects: the registry's rows, the programming-window
// choice by sub type, no windows without registered ones, no factory calibration
// window, and the echo window's reset that has the device take its calibration set.

#include "../echo_common/EchoDeviceObjectTestFixture.h"

#include "DevHartOstKMQ700.h"
#include "DevHartOstKx700Pro.h"
#include "DevHartTestUtil.h"
#include "DevHartWindows.h"
#include "DevIdentDataHolder.h"
#include "DeviceRegistry.h"
#include "HARTOstKMQ700.h"
#include "HARTOstKx700Pro.h"
#include "HartNetworkTestUtil.h"
#include "EchoInfoStorageHolder.h"
#include "HartSimConfig.h"
#include "KMQ700UiWindows.h"
#include "Kx700ProEchoWindows.h"
#include "Kx700ProPrgWindows.h"
#include "Kx700ProUiWindows.h"
#include "ModalDialogHelper.h"
#include "DevIdentFrames.h"

#include <QDialog>
#include <functional>
#include <gtest/gtest.h>

namespace kx700prodeviceobjectstest {

using namespace hartnettest;

TDevice Key(uint16_t aType, uint8_t aSoftwareRevision) { return TDevice{true, 0, 0x010203, 151, aType, aSoftwareRevision, 7}; }

const QString ClassNames[] = {QStringLiteral("TDev_HARTOstKx700Pro"), QStringLiteral("TDev_HARTOstKMQ700")};

// The registry and the window factory put back at the end of a test, the two families'
// objects registered meanwhile.
struct TRegistration : echodeviceobjecttest::TRegistrationGuard
{
    TRegistration() : TRegistrationGuard({std::begin(ClassNames), std::end(ClassNames)})
    {
        RegisterKx700ProDevices();
        RegisterKMQ700Devices();
    }
};

TEST(Kx700ProDeviceObjects, TheRegistryGivesRevisionTwoOnTheKx700ProAndTheKMQ700TheirObjects)
{
    TRegistration registration;
    const struct
    {
        uint16_t Type;
        uint8_t Revision;
        const char *Class;
        const char *Name;
        const char *List;
    } rows[] = {
        {0x970D, 2, "TDev_HARTOstKx700Pro", "OstKx700Pro_Device", "DevOstKx700Pro_ParameterList"},
        {0x970D, 255, "TDev_HARTOstKx700Pro", "OstKx700Pro_Device", "DevOstKx700Pro_ParameterList"},
        {0x9710, 1, "TDev_HARTOstKMQ700", "OstKMQ700_Device", "DevOstKMQ700_ParameterList"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Class);
        TNetFixture fix(false);
        std::unique_ptr<TDev_HartGeneric> c(TDeviceRegistry::Create(Key(row.Type, row.Revision), &fix.Net, 0, 0));
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(c->metaObject()->className(), row.Class);
        EXPECT_EQ(c->GetClassName(), QString::fromLatin1(row.Name));
        EXPECT_EQ(c->GetParameterListResName(), QString::fromLatin1(row.List));
        EXPECT_TRUE(c->IsDeviceHasEchoMapWindow());
        EXPECT_FALSE(c->IsDeviceHasFactoryCalWindow());
        EXPECT_FALSE(c->IsDeviceSupportedFactoryCalWindow());
        EXPECT_FALSE(c->IsDeviceFactoryCalWindowShowEnabled());
    }
    TNetFixture fix(false);
    std::unique_ptr<TDev_HartGeneric> kr700(TDeviceRegistry::Create(Key(0x970D, 1), &fix.Net, 0, 0));
    EXPECT_EQ(dynamic_cast<TDev_HARTOstKx700Pro *>(kr700.get()), nullptr);
    EXPECT_EQ(TDeviceRegistry::IntendedClassName(Key(0x970D, 1)), QStringLiteral("TDev_HARTOstKR700"));
}

TEST(Kx700ProDeviceObjects, TheSubTypeChoosesTheProgrammingWindowAndTheKMQ700HasItsOwn)
{
    EXPECT_EQ(Kx700ProProgWindowClassName(1), QStringLiteral("THARTOstKR700ProPrgWForm"));
    EXPECT_EQ(Kx700ProProgWindowClassName(7), QStringLiteral("THARTOstKR700ProPrgWForm"));
    EXPECT_EQ(Kx700ProProgWindowClassName(0), QStringLiteral("THARTOstKV700ProPrgWForm"));
    TNetFixture fix(false);
    auto *kx = fix.Net.AddController<TDev_HARTOstKx700Pro>(Key(0x970D, 2));
    kx->Engine()->DeviceIdentData()->SetSubTypeID(1);
    EXPECT_EQ(kx->ProgWindowClassName(), QStringLiteral("THARTOstKR700ProPrgWForm"));
    kx->Engine()->DeviceIdentData()->SetSubTypeID(0);
    EXPECT_EQ(kx->ProgWindowClassName(), QStringLiteral("THARTOstKV700ProPrgWForm"));
    auto *kmq = fix.Net.AddController<TDev_HARTOstKMQ700>(Key(0x9710, 1));
    EXPECT_NE(qobject_cast<THART_OstKMQ700 *>(kmq->Engine()), nullptr);
    EXPECT_EQ(kmq->ProgWindowClassName(), QStringLiteral("THARTOstKMQ700PrgWForm"));
    EXPECT_EQ(kmq->EchoMapWindowClassName(), QStringLiteral("TKMQ700EchoListMapWForm"));
}

TEST(Kx700ProDeviceObjects, WithoutRegisteredWindowsNoWindowIsMade)
{
    TRegistration registration;
    TDevWindowFactory::Instance() = TDevWindowFactory{};
    TNetFixture fix(false);
    for (TDev_HartGeneric *c : std::initializer_list<TDev_HartGeneric *>{
             fix.Net.AddController<TDev_HARTOstKx700Pro>(Key(0x970D, 2)),
             fix.Net.AddController<TDev_HARTOstKMQ700>(Key(0x9710, 1))}) {
        EXPECT_EQ(c->ShowDevMeasWin(0, 0, 300, 200), nullptr);
        EXPECT_EQ(c->ShowDevTrendWin(), nullptr);
        c->ShowDevEchoMapWin();
        EXPECT_EQ(c->EchoMapWin(), nullptr);
    }
}

// The echo window's reset has the device take its thresholds from the calibration set
// (command 154), only while the network is idle.
TEST(Kx700ProDeviceObjects, TheResetRequestInitialisesTheThresholdsFromTheCalibrationSet)
{
    TRegistration registration;
    TNetFixture fix(false);
    auto *c = fix.Net.AddController<TDev_HARTOstKMQ700>(
        fix.SimulateExampleDevice(QStringLiteral(KMQ700_EXAMPLE_FILE), 0));
    c->ResetThresholdSettingsInDevice();
    EXPECT_TRUE(fix.WaitIdle());
    EXPECT_GT(fix.Line.WrittenCommands().count(154), 0);
}

// A Kx700Pro object on the scripted line, answered by the Kx700Pro of k700.json, with
// the family's windows registered.
struct TKx700ProOnLine : echodeviceobjecttest::TDeviceOnLine<TDev_HARTOstKx700Pro>
{
    TKx700ProOnLine() : TDeviceOnLine({QStringLiteral(K700_EXAMPLE_FILE), 2, 2})
    {
        RegisterKx700ProUiWindows();
        RegisterKMQ700UiWindows();
    }
};

// The window the device opens carries the texts of its sub type.
TEST(Kx700ProDeviceObjects, TheSubTypeGivesTheOpenedWindowItsTexts)
{
    TRegistration registration;
    const struct
    {
        uint16_t SubType;
        const char *Caption;
        const char *DevicePage;
        const char *DeviceName;
    } rows[] = {
        {1, "Ostrand - KR700 Pro", "Device (KR700 Pro - CalderVane)", "KR700 Pro - CalderVane"},
        {0, "Ostrand - KV700 Pro", "Device (KV700 Pro - SorrelVane)", "KV700 Pro - SorrelVane"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Caption);
        TKx700ProOnLine f;
        f.Controller->Engine()->DeviceIdentData()->SetSubTypeID(row.SubType);
        QString caption, page, name;
        auto driven = testutil::DriveNextModal(
            [&](QDialog *d) {
                auto *w = dynamic_cast<THARTOstKx700ProPrgWForm *>(d);
                ASSERT_NE(w, nullptr);
                EXPECT_TRUE(f.Fix.WaitIdle(20000));
                caption = w->windowTitle();
                page = w->Page(THARTGenericPrgWForm::pg_Device)->windowTitle();
                name = w->DeviceInfoBox()->DeviceName();
                w->done(THARTGenericPrgWForm::mrNo);
            },
            30000);
        f.Controller->ShowDevProgWin();
        ASSERT_TRUE(*driven);
        EXPECT_EQ(caption, QString::fromLatin1(row.Caption));
        EXPECT_EQ(page, QString::fromLatin1(row.DevicePage));
        // The first read adds the article number from the factory tables.
        EXPECT_TRUE(name.startsWith(QString::fromLatin1(row.DeviceName))) << name.toStdString();
        EXPECT_EQ(f.Controller->DeviceProgWin(), nullptr);
    }
}

// The echo window's requests and its refresh: on an idle network each starts its batch
// in its state; on a busy one nothing goes out, but the window gets the engine's storage
// back.
TEST(Kx700ProDeviceObjects, EchoRequestsStartOnlyWhileTheNetworkIsIdle)
{
    TRegistration registration;
    echodeviceobjecttest::ExpectEchoRequestsStartOnlyWhileIdle<TKx700ProOnLine, TKx700ProEchoListMapWForm>();
}

} // namespace kx700prodeviceobjectstest
