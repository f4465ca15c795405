// The KR700 and KV700 controllers: registration, their lists, the windows they ask the
// factory for, and the echo window's set-up.

#include "DevHartOstK700.h"
#include "DevHartWindows.h"
#include "DeviceFamilies.h"
#include "DeviceRegistry.h"
#include "HARTOstKR700.h"
#include "HARTOstKV700.h"
#include "HartNetworkTestUtil.h"
#include "K700Devices.h"
#include "K700EchoWindows.h"
#include "K700UiWindows.h"
#include "K700Windows.h"
#include "ParameterHolder.h"
#include "ParameterList_frame.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace k700controllertest {

using namespace hartnettest;

TDevice K700Key(uint16_t aType, uint8_t aRevision)
{
    return TDevice{true, 0, 0x010203, 151, aType, aRevision, 5};
}

// The family's controller classes registered for the test, and the registry put back.
struct TK700Registration
{
    TDeviceControllerMaker KR = TDeviceRegistry::RegisteredMaker(TDev_HARTOstK700::RegistryClassName("KR700"));
    TDeviceControllerMaker KV = TDeviceRegistry::RegisteredMaker(TDev_HARTOstK700::RegistryClassName("KV700"));
    TK700Registration() { RegisterK700Devices(); }
    ~TK700Registration()
    {
        TDeviceRegistry::RegisterClass(TDev_HARTOstK700::RegistryClassName("KR700"), KR);
        TDeviceRegistry::RegisterClass(TDev_HARTOstK700::RegistryClassName("KV700"), KV);
        TDevWindowFactory::Instance() = TDevWindowFactory{};
    }
};

TEST(K700Controllers, TheRegistryGivesKR700BelowRevisionTwoAndKV700WithTheirListsLoaded)
{
    TK700Registration registration;
    const struct
    {
        uint16_t Type;
        uint8_t Revision;
        const char *ClassName; // empty: not this family
        const char *List;
    } rows[] = {
        {0x970D, 1, "OstKR700_Device", "DevOstKR700_ParameterList"},
        {0x970D, 2, "", ""},
        {0x970E, 1, "OstKV700_Device", "DevOstKV700_ParameterList"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Revision);
        TNetFixture fix(false);
        std::unique_ptr<TDev_HartGeneric> c(TDeviceRegistry::Create(K700Key(row.Type, row.Revision), &fix.Net, 0, 0));
        ASSERT_NE(c, nullptr);
        auto *k = dynamic_cast<TDev_HARTOstK700 *>(c.get());
        if (!*row.ClassName) {
            EXPECT_EQ(k, nullptr);
            continue;
        }
        ASSERT_NE(k, nullptr);
        ASSERT_NE(k->Engine(), nullptr);
        EXPECT_EQ(c->GetClassName(), QString::fromLatin1(row.ClassName));
        EXPECT_EQ(c->GetParameterListResName(), QString::fromLatin1(row.List));
        EXPECT_GT(c->DeviceParameterHolder()->Parameters()->Count(), 50);
        for (const QString &line : fix.Line.LogLines())
            EXPECT_FALSE(line.contains(QStringLiteral("Resource not found"))) << line.toStdString();
        EXPECT_TRUE(c->IsDeviceHasEchoMapWindow());
    }
}

TEST(K700Controllers, TheFamilyRegistrationNamesEveryWindowAndTheKV700HasNoFactoryCalibration)
{
    TK700Registration registration;
    RegisterDeviceFamilies();
    EXPECT_TRUE(TDeviceRegistry::IsClassRegistered(QStringLiteral("TDev_HARTOstKR700")));
    EXPECT_TRUE(TDeviceRegistry::IsClassRegistered(QStringLiteral("TDev_HARTOstKV700")));
    const TDevWindowFactory &f = TDevWindowFactory::Instance();
    for (const char *family : {"KR700", "KV700"}) {
        const QString name = QString::fromLatin1(family);
        EXPECT_TRUE(f.ProgWins.contains(TDev_HARTOstK700::ProgWindowName(name))) << family;
        EXPECT_TRUE(f.MeasWins.contains(TDev_HARTOstK700::MeasWindowName(name))) << family;
        EXPECT_TRUE(f.TrendWins.contains(TDev_HARTOstK700::TrendWindowName(name))) << family;
        EXPECT_TRUE(f.StatusWins.contains(TDev_HARTOstK700::StatusWindowName(name))) << family;
        EXPECT_TRUE(f.EchoMapWins.contains(TDev_HARTOstK700::EchoMapWindowName(name))) << family;
    }
    TNetFixture fix(false);
    auto *kv = fix.Net.AddController<TDev_HARTOstKV700>(K700Key(0x970E, 1));
    EXPECT_FALSE(kv->IsDeviceHasFactoryCalWindow());
    EXPECT_FALSE(kv->IsDeviceSupportedFactoryCalWindow());
    EXPECT_FALSE(kv->IsDeviceFactoryCalWindowShowEnabled());
}

TEST(K700Controllers, WindowsComeFromTheFactoryMapsWithTheMappedArgumentOrder)
{
    TK700Registration registration;
    TNetFixture fix(false);
    TDevWindowFactory::Instance() = TDevWindowFactory{};
    auto *kr = fix.Net.AddController<TDev_HARTOstKR700>(K700Key(0x970D, 1));
    EXPECT_EQ(kr->ShowDevMeasWin(0, 0, 300, 200), nullptr); // nothing registered: nothing made
    int32_t node = -2, dev = -2;
    TDevWindowFactory::Instance().TrendWins.insert(TDev_HARTOstK700::TrendWindowName("KR700"),
                                                   [&](THART_Generic *, int32_t aNode, int32_t aDev) {
                                                       node = aNode;
                                                       dev = aDev;
                                                       return static_cast<IDevTrendWindow *>(nullptr);
                                                   });
    kr->ShowDevTrendWin();
    EXPECT_EQ(node, 7); // the test network's node id
    EXPECT_EQ(dev, 0);

    RegisterK700UiWindows();
    kr->ShowDevStatusWin();
    EXPECT_NE(dynamic_cast<TOstKR700DeviceStatusANDErrorForm *>(kr->DeviceStatusWin()), nullptr);
}

TEST(K700Controllers, TheEchoWindowIsSetUpInOrderAndNeedsFastPageMode)
{
    TK700Registration registration;
    TNetFixture fix(false);
    TDevWindowFactory::Instance() = TDevWindowFactory{};
    auto *kr = fix.Net.AddController<TDev_HARTOstKR700>(K700Key(0x970D, 1));
    THART_OstK700Common *engine = kr->Engine();
    engine->SetParam(96, 130); // firmware with page mode
    engine->SetFastTableByPageReadWriteModeEnabled(false);
    kr->ShowDevEchoMapWin();
    EXPECT_EQ(kr->EchoMapWin(), nullptr);
    engine->SetFastTableByPageReadWriteModeEnabled(true);
    kr->ShowDevEchoMapWin(); // no window registered: logged, nothing shown
    EXPECT_EQ(kr->EchoMapWin(), nullptr);

    RegisterK700UiWindows();
    kr->SetUserSecurityLevel(51);
    kr->ShowDevEchoMapWin();
    auto *w = dynamic_cast<TKR700EchoListMapWForm *>(kr->EchoMapWin());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->EnabledSelfFileSaveLoadMethods());
    EXPECT_FALSE(w->VisibleSelfFileLoad());
    EXPECT_TRUE(w->FileOperationsMenu()->menuAction()->isVisible());
    EXPECT_TRUE(w->EnabledRefreshAtFirstStart());
    EXPECT_EQ(w->EchoInfoStorageHolder(), engine->EchoInfoStorageHolder());
    EXPECT_TRUE(w->EnableShowADIncremensSerieses());
    kr->SetUserSecurityLevel(17);
    EXPECT_FALSE(w->EnableShowADIncremensSerieses());
    kr->CloseDevEchoMapWin(true);
}

} // namespace k700controllertest
