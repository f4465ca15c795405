/*
 * Checks handing a function from a worker thread to the thread of a receiver object while the
 * worker waits for it to finish. The receivers live on the test's thread, so a call can run only
 * when that thread processes its events. One test lets it do so, the other holds it back and
 * cancels.
 */
#include "Exceptions.h"
#include "TestUtil.h"
#include "ThreadHandOff.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(ThreadHandOff, RunsOnTheReceiversThreadAndRaisesItsExceptionInTheCaller)
{
    QObject receiver;
    TThreadHandOff handOff;
    std::atomic<bool> onReceiverThread{false};
    std::atomic<bool> raised{false};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        handOff.Call(&receiver, [&] { onReceiverThread = QThread::currentThread() == receiver.thread(); });
        try {
            // The exception is thrown on the receiver's thread and must come out of Call on the
            // worker.
            handOff.Call(&receiver, [] { throw Exception(QStringLiteral("boom")); });
        } catch (const Exception &) {
            raised = true;
        }
        finished = true;
    });
    // Waits while events are processed; a plain join here would block the thread that has to run
    // the calls.
    EXPECT_TRUE(testutil::waitFor([&] { return finished.load(); }));
    worker.join();
    EXPECT_TRUE(onReceiverThread);
    EXPECT_TRUE(raised);
    EXPECT_FALSE(handOff.Pending());
}

TEST(ThreadHandOff, CancelEndsAPendingWaitAndRefusesLaterCalls)
{
    QObject receiver;
    TThreadHandOff handOff;
    std::atomic<int> ran{0};
    std::thread worker([&] {
        handOff.Call(&receiver, [&] { ++ran; });
        handOff.Call(&receiver, [&] { ++ran; }); // after Cancel: returns at once
    });
    // The receiver's thread does not run its events meanwhile.
    while (!handOff.Pending())
        QThread::msleep(1);
    handOff.Cancel();
    worker.join(); // would hang if the cancelled wait went on
    // Gives a call still in the queue its chance to run, so that the zero below proves it was
    // dropped.
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 0) << "a cancelled call does not run";
    EXPECT_TRUE(handOff.Cancelled());
    EXPECT_FALSE(handOff.Pending());
}
