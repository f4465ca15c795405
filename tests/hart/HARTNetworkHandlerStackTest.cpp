/*
 * Checks that handlers borrowed over those installed on a network come back unchanged, whatever
 * order the borrowers leave in. Handlers tagged with an owner name append "owner:" marks to a
 * shared list, so calling the installed slots shows whose they are. Each test installs a base set,
 * borrows over it from one or more stacks, and probes the slots again as the borrowers leave. The
 * engine is attached before any handlers are installed and detached at the end of the test.
 */
#include "ComEngine.h"
#include "ExchangeHandlerRecorder.h"
#include "HARTNetwork.h"
#include "HARTNetworkHandlerStack.h"

#include <gtest/gtest.h>
#include <set>

TEST(HARTNetworkHandlerStack, NestedBorrowsRestoreTheTenHandlersExactly)
{
    TComEngine engine;
    TBaseHARTNetwork net(nullptr, 1);
    net.SetComEngine(&engine);
    QStringList calls;
    THARTNetworkHandlerStack::Install(&net, testutil::RecordingHandlers(calls, QStringLiteral("window")));

    THARTNetworkHandlerStack stack;
    stack.Borrow(&net, testutil::RecordingHandlers(calls, QStringLiteral("editor")));
    stack.Borrow(&net, testutil::RecordingHandlers(calls, QStringLiteral("inner")));
    EXPECT_EQ(stack.Depth(), 2);
    // Walks the layers from the top down: the last set borrowed must answer first, and each
    // GiveBack must uncover the one below it.
    for (const QString &owner : {QStringLiteral("inner"), QStringLiteral("editor"), QStringLiteral("window")}) {
        calls.clear();
        testutil::CallInstalledHandlers(net);
        ASSERT_EQ(calls.size(), 10);
        for (const QString &c : calls) {
            EXPECT_TRUE(c.startsWith(owner + u':')) << c.toStdString();
        }
        EXPECT_EQ(std::set<QString>(calls.begin(), calls.end()).size(), 10u); // each slot got its own handler back
        // The window's set was installed, not borrowed, so two borrows allow just two GiveBack
        // calls that return true.
        if (owner != QLatin1String("window")) {
            EXPECT_TRUE(stack.GiveBack(&net));
        }
    }
    // With nothing left to give back, the call returns false.
    EXPECT_FALSE(stack.GiveBack(&net));
    net.SetComEngine(nullptr);
}

namespace {

struct TOwnerMarkers
{
    QStringList Calls;
    // The handlers write into Calls of this object, so it must stay alive and in place while they
    // are installed.
    THARTNetworkExchangeHandlers For(const QString &owner)
    {
        THARTNetworkExchangeHandlers h = testutil::RecordingHandlers(Calls, owner);
        // Adds a mark for the auto-repeat slot, which testutil::CallInstalledHandlers does not
        // reach.
        h.RepeatTimerProgress = [this, owner](QObject *, uint32_t, int32_t) { Calls.push_back(owner + QStringLiteral(":repeat")); };
        return h;
    }
    // The owners the installed slots belong to, each once.
    std::set<QString> Owners(TBaseHARTNetwork &net)
    {
        // Clearing first lets callers read Calls.size() afterwards as the count of this probe
        // alone: 10 marks from the helper and 1 from the repeat slot, 11 in all.
        Calls.clear();
        testutil::CallInstalledHandlers(net);
        // An empty slot is skipped, so a lost repeat handler shows as 10 marks instead of 11.
        if (const TDeviceRepeatTimerProgressEvent r = THARTNetworkHandlerStack::Installed(&net).RepeatTimerProgress)
            r(nullptr, 0, 0);
        std::set<QString> owners;
        // The text before the first colon is the owner: "window:repeat" gives "window".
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
    // A single owner in the set does not prove that every slot is filled; the count does.
    EXPECT_EQ(m.Calls.size(), 11);
    window.GiveBack(&net);
    EXPECT_EQ(m.Owners(net), std::set<QString>{QStringLiteral("list")});
    EXPECT_EQ(m.Calls.size(), 11);
    net.SetComEngine(nullptr);
}

// Two windows on one network: whichever closes first, the handlers installed are
// those of the one still open, and after both the ones from before.
TEST(HARTNetworkHandlerStack, TwoWindowsGiveTheHandlersBackInEitherOrder)
{
    // With false the upper borrower leaves first, as in plain nesting; with true the lower one
    // leaves from beneath the upper.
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
            // Nothing visible may change here: the set that left was covered by the second
            // window's.
            EXPECT_EQ(m.Owners(net), std::set<QString>{QStringLiteral("second")});
            EXPECT_TRUE(second.GiveBack(&net));
        } else {
            EXPECT_TRUE(second.GiveBack(&net));
            EXPECT_EQ(m.Owners(net), std::set<QString>{QStringLiteral("first")});
            EXPECT_TRUE(first.GiveBack(&net));
        }
        EXPECT_EQ(m.Owners(net), std::set<QString>{QStringLiteral("list")});
        EXPECT_EQ(m.Calls.size(), 11);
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
        // There is no GiveBack for this one: leaving the block destroys it, and that alone must
        // uncover outer's handlers.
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
    // The destroyed borrower sat on top of outer, which had already left, so the slots must fall
    // through to the list's handlers and not back to outer's.
    EXPECT_EQ(m.Owners(net), std::set<QString>{QStringLiteral("list")});
    net.SetComEngine(nullptr);
}
