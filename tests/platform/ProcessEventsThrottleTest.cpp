// The message loop run at most every interval during a long job.

#include "ProcessEventsThrottle.h"

#include <gtest/gtest.h>

#include <QTimer>

TEST(ProcessEventsThrottleTest, RunsTheFirstTimeWhenAskedAndOncePerInterval)
{
    int delivered = 0;
    // A zero timer fires only when the event loop runs, so the counter shows whether Run really
    // processed events.
    const auto post = [&delivered] { QTimer::singleShot(0, [&delivered] { ++delivered; }); };
    TProcessEventsThrottle hourly(3600 * 1000);
    post();
    EXPECT_TRUE(hourly.Run());
    EXPECT_EQ(delivered, 1);
    post();
    EXPECT_FALSE(hourly.Run());
    EXPECT_EQ(delivered, 1);
    // Passing true runs the loop before the hour is over and delivers the timer left waiting by
    // the refused call.
    EXPECT_TRUE(hourly.Run(true));
    EXPECT_EQ(delivered, 2);

    TProcessEventsThrottle always(0);
    EXPECT_TRUE(always.Run());
    post();
    EXPECT_TRUE(always.Run());
    EXPECT_EQ(delivered, 3);
}
