#include "ComEngine.h"
#include "HARTNetwork.h"
#include "HARTNetworkHandlerStack.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// Ten handlers that tell which owner and which slot they are.
THARTNetworkExchangeHandlers HandlerStackMarkers(std::vector<QString> &calls, const QString &owner)
{
    auto mark = [&calls, owner](const char *slot) { calls.push_back(owner + u':' + QLatin1String(slot)); };
    THARTNetworkExchangeHandlers h;
    h.StateChanged = [mark](QObject *, const QString &) { mark("state"); };
    h.Message = [mark](QObject *, const QString &) { mark("message"); };
    h.DeviceChanged = [mark](QObject *, uint8_t, TSystemStatus, TRetryErrorMode &) { mark("changed"); };
    h.DeviceError = [mark](QObject *, uint8_t, TSystemStatus, TRetryErrorMode &) { mark("error"); };
    h.CmdStart = [mark](QObject *, uint8_t, uint8_t, TSystemStatus) { mark("start"); };
    h.CmdProgress = [mark](QObject *, bool, uint8_t, uint8_t, uint8_t, uint8_t, const QString &) { mark("progress"); };
    h.CmdCancel = [mark](QObject *, uint8_t, uint8_t, uint8_t, bool &) { mark("cancel"); };
    h.CmdEnd = [mark](QObject *, bool) { mark("end"); };
    h.CmdEndCancel = [mark](QObject *, uint8_t, uint8_t, uint8_t) { mark("endcancel"); };
    h.CmdError = [mark](QObject *, const QString &, uint8_t, TRetryErrorMode &) { mark("cmderror"); };
    return h;
}

// Calls every slot installed on the network once.
void HandlerStackCallAll(TBaseHARTNetwork &net)
{
    const THARTNetworkExchangeHandlers h = THARTNetworkHandlerStack::Installed(&net);
    TRetryErrorMode mode = rt_errMode_OK;
    bool enabled = true;
    h.StateChanged(nullptr, {});
    h.Message(nullptr, {});
    h.DeviceChanged(nullptr, 0, sys_stat_IDLE, mode);
    h.DeviceError(nullptr, 0, sys_stat_IDLE, mode);
    h.CmdStart(nullptr, 0, 0, sys_stat_IDLE);
    h.CmdProgress(nullptr, true, 0, 0, 0, 0, QString());
    h.CmdCancel(nullptr, 0, 0, 0, enabled);
    h.CmdEnd(nullptr, false);
    h.CmdEndCancel(nullptr, 0, 0, 0);
    h.CmdError(nullptr, {}, 0, mode);
}

} // namespace

TEST(HARTNetworkHandlerStack, NestedBorrowsRestoreTheTenHandlersExactly)
{
    TComEngine engine;
    TBaseHARTNetwork net(nullptr, 1);
    net.SetComEngine(&engine);
    std::vector<QString> calls;
    THARTNetworkHandlerStack::Install(&net, HandlerStackMarkers(calls, QStringLiteral("window")));

    THARTNetworkHandlerStack stack;
    stack.Borrow(&net, HandlerStackMarkers(calls, QStringLiteral("editor")));
    stack.Borrow(&net, HandlerStackMarkers(calls, QStringLiteral("inner")));
    EXPECT_EQ(stack.Depth(), 2);
    for (const QString &owner : {QStringLiteral("inner"), QStringLiteral("editor"), QStringLiteral("window")}) {
        calls.clear();
        HandlerStackCallAll(net);
        ASSERT_EQ(calls.size(), 10u);
        for (const QString &c : calls) {
            EXPECT_TRUE(c.startsWith(owner + u':')) << c.toStdString();
        }
        EXPECT_EQ(std::set<QString>(calls.begin(), calls.end()).size(), 10u); // each slot got its own handler back
        if (owner != QLatin1String("window")) {
            EXPECT_TRUE(stack.GiveBack(&net));
        }
    }
    EXPECT_FALSE(stack.GiveBack(&net));
    net.SetComEngine(nullptr);
}

namespace {

struct TOwnerMarkers
{
    std::vector<QString> Calls;
    THARTNetworkExchangeHandlers For(const QString &owner)
    {
        THARTNetworkExchangeHandlers h = HandlerStackMarkers(Calls, owner);
        h.RepeatTimerProgress = [this, owner](QObject *, uint32_t, int32_t) { Calls.push_back(owner + QStringLiteral(":repeat")); };
        return h;
    }
    // The owners the installed slots belong to, each once.
    std::set<QString> Owners(TBaseHARTNetwork &net)
    {
        Calls.clear();
        HandlerStackCallAll(net);
        if (const TDeviceRepeatTimerProgressEvent r = THARTNetworkHandlerStack::Installed(&net).RepeatTimerProgress)
            r(nullptr, 0, 0);
        std::set<QString> owners;
        for (const QString &c : Calls)
            owners.insert(c.section(u':', 0, 0));
        return owners;
    }
};

} // namespace

TEST(HARTNetworkHandlerStack, TheAutoRepeatProgressIsBorrowedAndGivenBackWithTheOthers)
{
    TComEngine engine;
    TBaseHARTNetwork net(nullptr, 1);
    net.SetComEngine(&engine);
    TOwnerMarkers m;
    THARTNetworkHandlerStack::Install(&net, m.For(QStringLiteral("list")));
    THARTNetworkHandlerStack window;
    window.Borrow(&net, m.For(QStringLiteral("window")));
    EXPECT_EQ(m.Owners(net), std::set<QString>{QStringLiteral("window")});
    EXPECT_EQ(m.Calls.size(), 11u);
    window.GiveBack(&net);
    EXPECT_EQ(m.Owners(net), std::set<QString>{QStringLiteral("list")});
    EXPECT_EQ(m.Calls.size(), 11u);
    net.SetComEngine(nullptr);
}

// Two windows on one network: whichever closes first, the handlers installed are
// those of the one still open, and after both the ones from before.
TEST(HARTNetworkHandlerStack, TwoWindowsGiveTheHandlersBackInEitherOrder)
{
    for (bool firstClosesFirst : {false, true}) {
        SCOPED_TRACE(firstClosesFirst);
        TComEngine engine;
        TBaseHARTNetwork net(nullptr, 1);
        net.SetComEngine(&engine);
        TOwnerMarkers m;
        THARTNetworkHandlerStack::Install(&net, m.For(QStringLiteral("list")));
        THARTNetworkHandlerStack first, second;
        first.Borrow(&net, m.For(QStringLiteral("first")));
        second.Borrow(&net, m.For(QStringLiteral("second")));
        EXPECT_EQ(m.Owners(net), std::set<QString>{QStringLiteral("second")});
        if (firstClosesFirst) {
            EXPECT_TRUE(first.GiveBack(&net));
            EXPECT_EQ(m.Owners(net), std::set<QString>{QStringLiteral("second")});
            EXPECT_TRUE(second.GiveBack(&net));
        } else {
            EXPECT_TRUE(second.GiveBack(&net));
            EXPECT_EQ(m.Owners(net), std::set<QString>{QStringLiteral("first")});
            EXPECT_TRUE(first.GiveBack(&net));
        }
        EXPECT_EQ(m.Owners(net), std::set<QString>{QStringLiteral("list")});
        EXPECT_EQ(m.Calls.size(), 11u);
        net.SetComEngine(nullptr);
    }
}

TEST(HARTNetworkHandlerStack, ADestroyedBorrowerLeavesNoHandlerOfItsOwn)
{
    TComEngine engine;
    TBaseHARTNetwork net(nullptr, 1);
    net.SetComEngine(&engine);
    TOwnerMarkers m;
    THARTNetworkHandlerStack::Install(&net, m.For(QStringLiteral("list")));
    THARTNetworkHandlerStack outer;
    outer.Borrow(&net, m.For(QStringLiteral("outer")));
    {
        THARTNetworkHandlerStack gone;
        gone.Borrow(&net, m.For(QStringLiteral("gone")));
    }
    EXPECT_EQ(m.Owners(net), std::set<QString>{QStringLiteral("outer")});
    {
        THARTNetworkHandlerStack under;
        under.Borrow(&net, m.For(QStringLiteral("under")));
        outer.GiveBack(&net); // leaves from under: the top stays
        EXPECT_EQ(m.Owners(net), std::set<QString>{QStringLiteral("under")});
    }
    EXPECT_EQ(m.Owners(net), std::set<QString>{QStringLiteral("list")});
    net.SetComEngine(nullptr);
}
