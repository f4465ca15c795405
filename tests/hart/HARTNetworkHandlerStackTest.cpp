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
    for (const QString &owner : {QStringLiteral("inner"), QStringLiteral("editor"), QStringLiteral("window")}) {
        calls.clear();
        testutil::CallInstalledHandlers(net);
        ASSERT_EQ(calls.size(), 10);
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
