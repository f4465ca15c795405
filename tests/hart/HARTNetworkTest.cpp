/*
 * Checks the network's event links, device list, cancelling and batch totals on a line answered
 * in-process. Most tests build a TNetFixture, which joins the network, the line and a recorder of
 * events, then start something and let WaitIdle run the event loop until it ends. Where a test
 * must look at a running exchange, a Quiet responder leaves it open, and CancelSingleBatch with a
 * 10 ms watchdog ends it afterwards.
 */
#include "HartNetworkTestUtil.h"
#include "HartPageTableTestUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace hartnettest;

TEST(HARTNetwork, AThrowingLinkIsSwallowedAndTheNextLinksStillRun)
{
    TNetFixture f;
    THARTNetworkEventLinks first, second, third;
    QStringList calls;
    first.FOnSystemStateChanged = [&](QObject *, int32_t s) {
        calls << QStringLiteral("first %1").arg(s);
        throw std::runtime_error("broken window");
    };
    second.FOnSystemStateChanged = [&](QObject *, int32_t s) { calls << QStringLiteral("second %1").arg(s); };
    third.FOnOneDeviceCMDEnd = [&](QObject *, bool) { calls << QStringLiteral("third end"); };
    f.Net.RegisterLink(&first);
    f.Net.RegisterLink(&second);
    f.Net.RegisterLink(&second); // once only
    f.Net.RegisterLink(&third);
    f.Net.SetSystemStatus(sys_stat_GETVMT);
    // Links are called in the order they were registered. The third is absent because it has no
    // handler for this event, which must be skipped without error.
    EXPECT_EQ(calls, (QStringList{"first 12", "second 12"}));
    EXPECT_EQ(f.Rec.Events, QStringList{"state 12"});
    EXPECT_TRUE(f.Line.LogLines().contains(QStringLiteral("ERR Event link error: broken window")));

    f.Net.UnRegisterLink(&first);
    calls.clear();
    THART_Generic *e = f.Net.AddDevice(Hart5Key);
    e->AddBatchItem([e] { return e->RdPrimaryVariable(); });
    f.Net.SetSystemStatus(sys_stat_IDLE);
    f.Net.StartSingleBatchCommandList(0, sys_stat_BatchReading);
    ASSERT_TRUE(f.WaitIdle());
    // The first 0 comes from the explicit return to idle, 5 from the batch starting, and the last
    // 0 from the network going idle after the end event.
    EXPECT_EQ(calls, (QStringList{"second 0", "second 5", "third end", "second 0"}));
}

TEST(HARTNetwork, DeviceListQueriesAndFreeingAll)
{
    TNetFixture f;
    TDevice second = Hart7Key;
    THART_Generic *e0 = f.Net.AddDevice(Hart5Key);
    THART_Generic *e1 = f.Net.AddDevice<THART_OstGeneric>(second);
    EXPECT_EQ(f.Net.GetDeviceCount(), 2);
    EXPECT_EQ(f.Net.GetDevice(0), e0);
    EXPECT_EQ(f.Net.GetDevice(1), e1);
    EXPECT_EQ(f.Net.GetDevice(2), nullptr);
    // MyDevID is the place in the list here, while GetDeviceByDevID below searches by the DevID in
    // the key.
    EXPECT_EQ(f.Net.GetDevice_(1)->MyDevID(), 1);
    EXPECT_EQ(f.Net.GetDevice_(1)->MyNodeID(), 7);
    EXPECT_EQ(f.Net.GetDevice_(5), nullptr);
    EXPECT_EQ(f.Net.GetDeviceByDevID(Hart7Key.DevID), e1);
    EXPECT_EQ(f.Net.GetDeviceByDevID(0x777777), nullptr);
    // Polling addresses 0 and 1 are taken; a device may keep its own.
    EXPECT_TRUE(f.Net.DevicePollingAddressIsUsed(1, 0));
    // The second argument is the index of the device that asks, so device 1 may use address 1
    // although device 0 may not.
    EXPECT_FALSE(f.Net.DevicePollingAddressIsUsed(1, 1));
    EXPECT_FALSE(f.Net.DevicePollingAddressIsUsed(9, 0));

    // A QPointer turns null when its object is destroyed, so this proves that engine and
    // controller are deleted and not merely dropped from the list.
    QPointer<THART_Generic> engine(e1);
    QPointer<TDev_HartGeneric> controller(f.Net.GetDevice_(1));
    f.Net.Devices_FreeAll();
    EXPECT_EQ(f.Net.GetDeviceCount(), 0);
    EXPECT_TRUE(engine.isNull());
    EXPECT_TRUE(controller.isNull());
}

TEST(HARTNetwork, CancelInProgressProcessActsByState)
{
    TNetFixture f;
    THART_Generic *e = f.Net.AddDevice(Hart5Key);
    f.Line.Responder = [](const QByteArray &, int) { return TFakeOutcome::Quiet(); };
    f.Net.SetTimeOutTimer_TimeOutValue(10);
    for (TSystemStatus s : {sys_stat_BatchReading, sys_stat_GETParams, sys_stat_SendParams, sys_stat_OneCMD}) {
        SCOPED_TRACE(int(s));
        e->AddBatchItem([e] { return e->RdPrimaryVariable(); });
        f.Net.StartSingleBatchCommandList(0, s);
        f.Net.CancelInProgressProcess();
        // Only the single command state takes the cancel and arms the watchdog; the three batch
        // states leave both untouched, so the explicit cancel below is needed to end them.
        EXPECT_EQ(f.Net.OneDeviceCmdCancelRequest(), s == sys_stat_OneCMD);
        EXPECT_EQ(f.Net.TimeOutTimerArmed(), s == sys_stat_OneCMD);
        f.Net.CancelSingleBatch(); // the watchdog ends it
        ASSERT_TRUE(f.WaitIdle());
    }
    // Nothing runs: a cancel arms no watchdog.
    f.Net.CancelSingleBatch();
    EXPECT_FALSE(f.Net.TimeOutTimerArmed());
}

TEST(HARTNetwork, ATransportThatGoesFirstIsNotCalledAgain)
{
    auto line = std::make_unique<TFakeLineTransport>();
    TTestNetwork net;
    net.SetComEngine(line.get());
    // The network still holds the line when it is destroyed, so it must notice this by itself and
    // report no engine.
    line.reset();
    EXPECT_EQ(net.ComEngine(), nullptr);
    net.AddDevice(Hart5Key)->RdPrimaryVariable();
    TNetRecorder rec;
    rec.Attach(net);
    net.SendOneCmd(0);
    // No event loop runs before this check, so the failed end must come from within SendOneCmd.
    EXPECT_EQ(rec.Only(QStringLiteral("end")), QStringList{"end 1"});
}

// A page-table engine that reads by pages adds its pages to the batch's expected
// total; out of page mode its checked parameters are added instead.
TEST(HARTNetwork, PageModeBatchesCountPages)
{
    int added[2] = {0, 0};     // what the engine should add: pages, then checked parameters
    int announced[2] = {0, 0}; // the total the start event carried
    for (const bool pageMode : {true, false}) {
        SCOPED_TRACE(pageMode);
        TNetFixture f;
        f.Line.Responder = [](const QByteArray &, int) { return TFakeOutcome::Quiet(); };
        f.Net.SetTimeOutTimer_TimeOutValue(10);
        auto *e = f.Net.AddDevice<hartpagetest::TPageTableTestEngine>(Hart5Key);
        // Both page switches are turned on in both rounds, so the firmware version alone decides
        // the mode: 120 reads by pages, 114 does not.
        e->FwVersion = pageMode ? 120 : 114;
        e->SetFastTableByPageReadWriteModeEnabled(true);
        e->SetUserFastTableByPageReadWriteModeEnabled(true);
        e->ClearParamTableChecked();
        for (uint8_t p : {0, 7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77})
            e->SetParamChecked(p, true);
        e->PrepareParamReadBatchWFTPg(); // the same batch in both: its first step builds the page list
        f.Net.StartSingleBatchCommandList(0, sys_stat_GETParams);
        const int i = pageMode ? 0 : 1;
        // Read after the start, because the page list does not exist until the batch's first step
        // has run.
        added[i] = pageMode ? e->GetParamRWPageCountWFTPg() : e->GetParamCheckedNum();
        const QStringList starts = f.Rec.Only(QStringLiteral("start"));
        ASSERT_FALSE(starts.isEmpty());
        // Fields count from 0, so this takes the third word of the recorded start event.
        announced[i] = starts.first().section(QLatin1Char(' '), 2, 2).toInt();
        f.Net.CancelSingleBatch();
        ASSERT_TRUE(f.WaitIdle());
    }
    ASSERT_GT(added[0], 0);
    // If pages and parameters were equal in number, the comparison below would pass even with the
    // wrong one added.
    ASSERT_NE(added[0], added[1]);
    // The remaining steps are the same in both modes. If they made 4, say, 12 parameters would
    // announce 16 and 3 pages 7, and both differences would be 4.
    EXPECT_EQ(announced[0] - added[0], announced[1] - added[1]);
}
