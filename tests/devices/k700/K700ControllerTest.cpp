// The KR700 and KV700 controllers: registration, their lists, the windows they ask the
// factory for, and the echo window's set-up.

#include "../DeviceRegistryGuard.h"

#include "DevHartOstK700.h"
#include "DevHartWindows.h"
#include "DeviceFamilies.h"
#include "DeviceRegistry.h"
#include "HARTOstKR700.h"
#include "HARTOstKV700.h"
#include "DevHartTestUtil.h"
#include "HartNetworkTestUtil.h"
#include "HartSimConfig.h"
#include "HARTV7GenAStatusErrors.h"
#include "H7DevAStatusErrorFrame.h"
#include "K700Devices.h"
#include "K700EchoWindows.h"
#include "K700UiWindows.h"
#include "K700Windows.h"
#include "ParameterHolder.h"
#include "ParameterList_frame.h"
#include "SweepControlDataSettings.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <gtest/gtest.h>

namespace k700controllertest {

using namespace hartnettest;

// Builds the identity key that both the registry lookup and AddController take. Type and revision
// are the parts that vary, so a different outcome between two keys comes from these two alone.
TDevice K700Key(uint16_t aType, uint8_t aRevision)
{
    return TDevice{true, 0, 0x010203, 151, aType, aRevision, 5};
}

// The family's controller classes registered for the test, and the registry put back.
struct TK700Registration : devicetest::TRegistrationGuard
{
    // The base guard is constructed with both class names before the body runs, so it is in place
    // when RegisterK700Devices changes the registry. Moving the registration ahead of the guard
    // would defeat the restoring.
    TK700Registration()
        : TRegistrationGuard(
              {TDev_HARTOstK700::RegistryClassName("KR700"), TDev_HARTOstK700::RegistryClassName("KV700")})
    {
        RegisterK700Devices();
    }
};

// Each row asks the registry for a controller and then casts it to the family's base class. Type
// 0x970D at revision 2 must still give a controller, just not one of this family.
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
        // Declared before the controller, so it is destroyed after it: the controller still has
        // its network while it is torn down.
        TNetFixture fix(false);
        std::unique_ptr<TDev_HartGeneric> c(TDeviceRegistry::Create(K700Key(row.Type, row.Revision), &fix.Net, 0, 0));
        ASSERT_NE(c, nullptr);
        auto *k = dynamic_cast<TDev_HARTOstK700 *>(c.get());
        // An empty name has a zero as its first character. The revision 2 row therefore ends here,
        // once the failed cast is confirmed, and the checks below can use k without a null test.
        if (!*row.ClassName) {
            EXPECT_EQ(k, nullptr);
            continue;
        }
        ASSERT_NE(k, nullptr);
        ASSERT_NE(k->Engine(), nullptr);
        EXPECT_EQ(c->GetClassName(), QString::fromLatin1(row.ClassName));
        EXPECT_EQ(c->GetParameterListResName(), QString::fromLatin1(row.List));
        EXPECT_GT(c->DeviceParameterHolder()->Parameters()->Count(), 50);
        // A parameter count above 50 does not show that every resource was found, so the line's
        // log is searched for the lookup's failure message as well.
        for (const QString &line : fix.Line.LogLines())
            EXPECT_FALSE(line.contains(QStringLiteral("Resource not found"))) << line.toStdString();
        EXPECT_TRUE(c->IsDeviceHasEchoMapWindow());
    }
}

// Window makers are kept in one map per window kind, under a name built from the family name. Two
// families over five maps make ten entries, and a missing one is reported with its family.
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

// Three states of the factory are passed through in order: empty, holding a probe that notes its
// arguments, and holding the real windows. The order matters, because the first check needs a map
// without entries.
TEST(K700Controllers, WindowsComeFromTheFactoryMapsWithTheMappedArgumentOrder)
{
    TK700Registration registration;
    TNetFixture fix(false);
    // The factory is a single instance shared by the whole process, so entries left by an earlier
    // test have to go before "nothing registered" can hold.
    TDevWindowFactory::Instance() = TDevWindowFactory{};
    auto *kr = fix.Net.AddController<TDev_HARTOstKR700>(K700Key(0x970D, 1));
    EXPECT_EQ(kr->ShowDevMeasWin(0, 0, 300, 200), nullptr); // nothing registered: nothing made
    // -2 is neither of the values expected below (7 and 0), so a maker that was not called, or
    // that got its arguments swapped, fails the test.
    int32_t node = -2, dev = -2;
    // The probe stores the node and device arguments and returns null, so the call is observed
    // without a window being built.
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

// The same show call is made three times: with page mode off, with page mode on but an empty
// factory, and with both in place. The window pointer stays null until the third call.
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
    // Set before the window exists, so the window has to pick the level up while it is being set
    // up. The later change to 17 checks the other route, a level change reaching a window that is
    // already open.
    kr->SetUserSecurityLevel(51);
    kr->ShowDevEchoMapWin();
    auto *w = dynamic_cast<TKR700EchoListMapWForm *>(kr->EchoMapWin());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->EnabledSelfFileSaveLoadMethods());
    EXPECT_FALSE(w->VisibleSelfFileLoad());
    EXPECT_TRUE(w->FileOperationsMenu()->menuAction()->isVisible());
    EXPECT_TRUE(w->EnabledRefreshAtFirstStart());
    // Compares pointers: the window works on the engine's own storage and not on a copy, so data
    // read by the engine is what the window draws.
    EXPECT_EQ(w->EchoInfoStorageHolder(), engine->EchoInfoStorageHolder());
    EXPECT_TRUE(w->EnableShowADIncremensSerieses());
    kr->SetUserSecurityLevel(17);
    EXPECT_FALSE(w->EnableShowADIncremensSerieses());
    // Closed while the fixture still holds the network and the engine, because the window points
    // into the engine's storage.
    kr->CloseDevEchoMapWin(true);
}

// A controller on the scripted line, answered by one of the example file's devices.
struct TK700OnLine
{
    TNetFixture Fix{false};
    TDev_HARTOstK700 *Controller = nullptr;

    // One flag picks both the device of the example file (0 or 1) and the controller class, so the
    // key and the class match. The recorder is attached last, and Batches() counts from there.
    explicit TK700OnLine(bool aKV)
    {
        const TDevice key = Fix.SimulateExampleDevice(QStringLiteral(K700_EXAMPLE_FILE), aKV ? 1 : 0);
        if (aKV)
            Controller = Fix.Net.AddController<TDev_HARTOstKV700>(key);
        else
            Controller = Fix.Net.AddController<TDev_HARTOstKR700>(key);
        Fix.Rec.Attach(Fix.Net);
    }
    // Empties the shared factory before the network member is destroyed. Makers registered by a
    // test may hold references to that test's locals, so they must not be left for a later test to
    // call.
    ~TK700OnLine() { TDevWindowFactory::Instance() = TDevWindowFactory{}; }

    // Counts starts and not ends, so a batch still waiting for its reply is included. The
    // busy-network test depends on that.
    int Batches() const { return int(Fix.Rec.Only(QStringLiteral("start ")).size()); }
    // The mode byte of every sweep command written.
    QList<int> SweepModes() const
    {
        QList<int> out;
        for (const QByteArray &w : Fix.Line.Written) {
            THARTFrame f;
            // The empty-data check protects the at(0) below. The byte is then taken as uint8_t
            // because a signed char would turn 255 into -1 and 129 into -127.
            if (ParseHARTFrame(w, f) == hferr_NONE && f.Command == 201 && !f.Data.isEmpty())
                out << uint8_t(f.Data.at(0));
        }
        return out;
    }
};

// The first show costs one batch and no sweep command. The count must still be 1 after the second
// show, which proves that nothing was read again.
TEST(K700Controllers, TheEchoWindowsFirstShowOnAnIdleNetworkReadsTheFirmwareOnceAndALaterShowNothing)
{
    TK700Registration registration;
    TK700OnLine f(false);
    RegisterK700UiWindows();
    THART_OstK700Common *engine = f.Controller->Engine();
    engine->SetParam(96, 130); // firmware with page mode
    engine->SetFastTableByPageReadWriteModeEnabled(true);
    f.Controller->ShowDevEchoMapWin();
    ASSERT_NE(f.Controller->EchoMapWin(), nullptr);
    EXPECT_TRUE(f.Fix.WaitIdle(10000));
    EXPECT_EQ(f.Batches(), 1);
    // The window's refresh at its first start met the firmware read on the line.
    EXPECT_TRUE(f.SweepModes().isEmpty());
    // The firmware read leaves the page mode marked as tested; the second show then finds nothing
    // left to read.
    EXPECT_TRUE(engine->FastTableByPageRWModePossibleUseTested());

    f.Controller->ShowDevEchoMapWin();
    // Lets work that the show merely queued run before the count is taken, so a late batch would
    // still be noticed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.Fix.WaitIdle(10000));
    EXPECT_EQ(f.Batches(), 1);
    f.Controller->CloseDevEchoMapWin(true);
}

// Reaches the busy state by leaving the first show's read unanswered, then asks for echo data. The
// storage must be attached again while neither a frame nor a batch is added.
TEST(K700Controllers, ARefreshWhileTheNetworkIsBusyOnlyReattachesTheStorage)
{
    TK700Registration registration;
    TK700OnLine f(false);
    RegisterK700UiWindows();
    THART_OstK700Common *engine = f.Controller->Engine();
    engine->SetParam(96, 130); // firmware with page mode
    engine->SetFastTableByPageReadWriteModeEnabled(true);
    // A silent device: the first show's firmware read holds the line.
    f.Fix.Line.Responder = [](const QByteArray &, int) { return TFakeOutcome::Quiet(); };
    f.Controller->ShowDevEchoMapWin();
    auto *w = dynamic_cast<TKR700EchoListMapWForm *>(f.Controller->EchoMapWin());
    ASSERT_NE(w, nullptr);
    // A precondition for the rest: on an idle network the read below would be free to start a
    // batch, and the test would say nothing about the busy case.
    ASSERT_NE(f.Fix.Net.GetSystemStatus(), sys_stat_IDLE);
    // The first show has already attached the storage. It is taken away here so that the equality
    // below can come only from the read request.
    w->SetEchoInfoStorageHolder(nullptr);
    const qsizetype written = f.Fix.Line.Written.size();

    f.Controller->ReadDevEchoMapData();
    EXPECT_EQ(w->EchoInfoStorageHolder(), engine->EchoInfoStorageHolder());
    EXPECT_EQ(f.Fix.Line.Written.size(), written);
    EXPECT_EQ(f.Batches(), 1);
    f.Controller->CloseDevEchoMapWin(true);
}

// Out of the sweep edit mode an echo read sweeps once and switches continuous measuring
// back on (201 with 1, then 255); in it the sweep starts with the analysis off and
// continuous measuring stays off.
TEST(K700Controllers, TheSweepEditModeSetsTheEchoReadsAnalysisAndContinuousMeasuringFlags)
{
    TK700Registration registration;
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit);
        TK700OnLine f(false);
        THART_OstK700Common *engine = f.Controller->Engine();
        engine->SetParam(96, 130); // firmware with page mode
        engine->SetFastTableByPageReadWriteModeEnabled(true);
        // Both links of the pointer chain are checked before the edit mode is set through them.
        ASSERT_NE(engine->SweepControlDataSettings(), nullptr);
        ASSERT_NE(engine->SweepControlDataSettings()->UserSweepControlSettings(), nullptr);
        engine->SweepControlDataSettings()->UserSweepControlSettings()->SetEditModeEnabled(edit);
        f.Controller->ReadDevEchoMapData();
        EXPECT_TRUE(f.Fix.WaitIdle(10000));
        EXPECT_EQ(f.Batches(), 1);
        // Braces around 129 make a list with one element, not 129 elements. The two-element list
        // sits in parentheses because the macro would otherwise split its arguments at the comma.
        // 129 is 0x81, the other row's mode 1 with the high bit added.
        EXPECT_EQ(f.SweepModes(), edit ? QList<int>{129} : QList<int>({1, 255}));
    }
}

// The programming window's status panel follows every reply; a KR700's simulation reply
// (command 180) refreshes it once more, a KV700's does not.
TEST(K700Controllers, AKR700SimulationReplyRefreshesTheStatusPanelAndAKV700sDoesNot)
{
    TK700Registration registration;
    for (bool kv : {false, true}) {
        SCOPED_TRACE(kv);
        TK700OnLine f(kv);
        THART_OstK700Common *engine = f.Controller->Engine();
        QStringList log;
        QList<int> panelCmds;
        // The name follows the family under test, so the probe below is what this controller's
        // show call gets from the factory.
        const QString name = TDev_HARTOstK700::ProgWindowName(kv ? QStringLiteral("KV700") : QStringLiteral("KR700"));
        TDevWindowFactory::Instance().ProgWins.insert(name, [&](THART_Generic *, int32_t, int32_t, TParameterHolder *) {
            struct TPanelProbe : devharttest::TFakeProgWin
            {
                using TFakeProgWin::TFakeProgWin;
                THART_Generic *Engine = nullptr;
                QList<int> *Cmds = nullptr;
                // Notes the command the engine received last at the moment of the refresh, so
                // panelCmds tells which reply caused each refresh.
                void UpdateDeviceStatusPanelFromHART_ErrANDStat() override { *Cmds << int(Engine->FCmdReceived); }
            };
            auto *w = new TPanelProbe(log);
            w->Engine = engine;
            w->Cmds = &panelCmds;
            // Stands in for the user's work in the modal window. The simulation batch has to
            // finish before mrOk is returned, so that its reply arrives while the window is still
            // open.
            w->OnModal = [&](devharttest::TFakeProgWin &) {
                EXPECT_TRUE(engine->PrepareEnterExitSimulationMode(1, 10, 1.0f, 2.0f, 0));
                EXPECT_TRUE(f.Fix.Net.StartSingleBatchCommandList(engine->Index(), sys_stat_OneCMD));
                EXPECT_TRUE(f.Fix.WaitIdle(10000));
                return devwin::mrOk;
            };
            return static_cast<IDevProgWindow *>(w);
        });
        f.Controller->ShowDevProgWin();
        EXPECT_EQ(f.Fix.Rec.Only(QStringLiteral("end 1")).size(), 0);
        ASSERT_TRUE(panelCmds.contains(130));
        // Each reply gives one refresh, which makes one for the KV700. The KR700 adds its own on
        // the simulation reply, hence 1 + 1 = 2.
        EXPECT_EQ(panelCmds.count(180), kv ? 1 : 2);
        EXPECT_EQ(panelCmds.count(130), 2); // enter and leave the remote mode: one each
    }
}

// The holder is removed from the open window and must come back through the push, as the same
// object the engine owns.
TEST(K700Controllers, TheStatusPushHandsTheHART7AdditionalStatusHolderToTheStatusWindow)
{
    TK700Registration registration;
    TK700OnLine f(false);
    RegisterK700UiWindows();
    f.Controller->ShowDevStatusWin();
    auto *w = dynamic_cast<TOstKR700DeviceStatusANDErrorForm *>(f.Controller->DeviceStatusWin());
    ASSERT_NE(w, nullptr);
    TAdditionalDevStatusAndErrorHV7 *holder = f.Controller->Engine()->GetAdditionalDevStatusAndError();
    ASSERT_NE(holder, nullptr);
    w->SetAdditionalStatusHolder(nullptr);
    f.Controller->PushStatusToStatusWin();
    // The cast brings the engine's holder to the base type, so both sides are compared as the same
    // kind of pointer.
    EXPECT_EQ(w->StatusFrame()->DeviceErrorAndStatus(), static_cast<TBaseStatusAndErrorHolder *>(holder));
    f.Controller->CloseDevStatusWin();
}

} // namespace k700controllertest
