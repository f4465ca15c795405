/*
 * Checks a timer component that fires either from a worker thread or from a timer of the message
 * loop. Two kinds of waiting tell the paths apart: one runs the event loop, so that events handed
 * to the GUI thread get through, and the other blocks it, so that only the worker can make
 * progress. The cases cover when the worker is made, paused, kept or freed, and that stopping or
 * destroying the timer does not deadlock with a worker waiting for the GUI thread. Setting the
 * handler starts the timer, so the tests set the interval and the mode before it.
 */
#include "Exceptions.h"
#include "MyTimer.h"
#include "TestUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

// Collects qWarning lines from any thread.
class TWarningCatcher
{
public:
    TWarningCatcher()
    {
        // Set before the handler is installed, so that a message arriving at once finds the
        // instance. The destructor goes the opposite way.
        sInstance = this;
        FPrevious = qInstallMessageHandler(&Handler);
    }
    ~TWarningCatcher()
    {
        qInstallMessageHandler(FPrevious);
        sInstance = nullptr;
    }
    QStringList Lines() const
    {
        // Returns a copy made under the lock, as a worker may be adding a line at the same time.
        std::lock_guard<std::mutex> lock(FSection);
        return FLines;
    }

private:
    // Installed as a plain function pointer, hence static and reaching the object through
    // sInstance. Messages of other types are dropped while the catcher is active.
    static void Handler(QtMsgType type, const QMessageLogContext &, const QString &msg)
    {
        if (type == QtWarningMsg && sInstance) {
            std::lock_guard<std::mutex> lock(sInstance->FSection);
            sInstance->FLines << msg;
        }
    }
    static inline TWarningCatcher *sInstance = nullptr;
    QtMessageHandler FPrevious = nullptr;
    mutable std::mutex FSection;
    QStringList FLines;
};

// Waits without running the event loop (the GUI thread "busy").
bool WaitBlocked(const std::function<bool()> &pred, int timeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before the time, so one that already holds succeeds without any
    // wait.
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QThread::msleep(1);
    }
    return true;
}

} // namespace

TEST(MyTimer, DefaultsAndNoMechanismWithoutHandler)
{
    TMyTimer timer;
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000u);
    EXPECT_TRUE(timer.SyncEvent());
    EXPECT_TRUE(timer.Threaded());
    EXPECT_EQ(timer.EventTime(), tmtePost);
    EXPECT_EQ(timer.ThreadPriority(), QThread::NormalPriority);
    // Enabled with a nonzero interval is not enough: without a handler neither a worker nor a
    // message-loop timer is made.
    EXPECT_EQ(timer.TimerThread(), nullptr);
    EXPECT_EQ(timer.MessageTimer(), nullptr);
}

TEST(MyTimer, ThreadedTimerFiresOnTheGuiThreadWithItselfAsSender)
{
    TMyTimer timer;
    timer.SetInterval(20);
    std::atomic<int> fired{0};
    std::atomic<bool> onGui{true};
    timer.SetOnTimer([&](QObject *sender) {
        EXPECT_EQ(sender, &timer);
        // Only ever set to false, so a single call on the wrong thread is enough to fail the test.
        if (QThread::currentThread() != qApp->thread())
            onGui = false;
        ++fired;
    });
    ASSERT_NE(timer.TimerThread(), nullptr);
    EXPECT_TRUE(testutil::waitFor([&] { return fired >= 3; }));
    EXPECT_TRUE(onGui);
}

TEST(MyTimer, WithSyncEventOffTheHandlerRunsOnTheWorker)
{
    TMyTimer timer;
    timer.SetSyncEvent(false);
    timer.SetInterval(10);
    std::atomic<int> fired{0};
    std::atomic<bool> onWorker{true};
    timer.SetOnTimer([&](QObject *) {
        if (QThread::currentThread() == qApp->thread())
            onWorker = false;
        ++fired;
    });
    // The event loop does not run during this wait, so the count can rise only if the worker calls
    // the handler itself.
    EXPECT_TRUE(WaitBlocked([&] { return fired >= 2; }));
    EXPECT_TRUE(onWorker);
}

TEST(MyTimer, PreEventTimeFiresAtOnce)
{
    TMyTimer timer;
    timer.SetEventTime(tmtePre);
    timer.SetInterval(600000); // ten minutes: only an immediate first event can arrive
    // A plain int will do, because with SyncEvent on the handler runs on this thread.
    int fired = 0;
    timer.SetOnTimer([&](QObject *) { ++fired; });
    EXPECT_TRUE(testutil::waitFor([&] { return fired == 1; }));
}

TEST(MyTimer, IntervalZeroFreesTheWorkerAndANewIntervalStartsANewOne)
{
    TMyTimer timer;
    timer.SetInterval(10);
    int fired = 0;
    timer.SetOnTimer([&](QObject *) { ++fired; });
    ASSERT_NE(timer.TimerThread(), nullptr);
    timer.SetInterval(0);
    EXPECT_EQ(timer.TimerThread(), nullptr);
    // Reset after the stop, so anything counted from here on comes from a tick that was already
    // queued or from a worker that went on.
    fired = 0;
    QCoreApplication::processEvents();
    // Three periods of the old interval, followed by a second look at the queue.
    QThread::msleep(30);
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 0) << "a stopped timer fires no more, queued ticks included";
    timer.SetInterval(10);
    EXPECT_NE(timer.TimerThread(), nullptr);
    EXPECT_TRUE(testutil::waitFor([&] { return fired >= 1; }));
}

TEST(MyTimer, DisablingInsideTheHandlerPausesAndEnablingResumesTheSameWorker)
{
    TMyTimer timer;
    timer.SetInterval(10);
    int fired = 0;
    TMyTimerThread *workerInHandler = nullptr;
    timer.SetOnTimer([&](QObject *) {
        ++fired;
        // Inside the handler the worker cannot be freed, because it is waiting for this very call.
        // It is paused and stays the same object.
        timer.SetEnabled(false);
        workerInHandler = timer.TimerThread();
    });
    ASSERT_TRUE(testutil::waitFor([&] { return fired == 1; }));
    TMyTimerThread *worker = timer.TimerThread();
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker, workerInHandler);
    EXPECT_TRUE(worker->Paused());
    EXPECT_FALSE(timer.InTimerEvent());
    // Outside the handler now, yet the paused worker is resumed instead of being replaced.
    timer.SetEnabled(true);
    EXPECT_EQ(timer.TimerThread(), worker);
    EXPECT_FALSE(worker->Paused());
    EXPECT_TRUE(testutil::waitFor([&] { return fired == 2; }));
    // The handler disabled it again; the next rebuild outside the handler frees the paused worker.
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.TimerThread(), worker);
    timer.SetInterval(20);
    EXPECT_EQ(timer.TimerThread(), nullptr);
}

TEST(MyTimer, ThreadedOffUsesAMessageLoopTimerWithTheSameInterval)
{
    TMyTimer timer;
    timer.SetInterval(15);
    int fired = 0;
    timer.SetOnTimer([&](QObject *) { ++fired; });
    // Switching with a handler already set frees the worker and makes the message-loop timer at
    // once, taking over the 15 ms.
    timer.SetThreaded(false);
    EXPECT_EQ(timer.TimerThread(), nullptr);
    ASSERT_NE(timer.MessageTimer(), nullptr);
    EXPECT_TRUE(timer.MessageTimer()->isActive());
    EXPECT_EQ(timer.MessageTimer()->interval(), 15);
    EXPECT_TRUE(testutil::waitFor([&] { return fired >= 2; }));
    timer.SetThreaded(true);
    EXPECT_EQ(timer.MessageTimer(), nullptr);
    EXPECT_NE(timer.TimerThread(), nullptr);
}

// A transport restarts its gap timer on every byte: disabling stops the message-loop
// timer without freeing it, and enabling starts the same one again.
TEST(MyTimer, ThreadedOffDisabledKeepsItsStoppedTimerAndEnablingRestartsIt)
{
    TMyTimer timer;
    timer.SetThreaded(false);
    timer.SetInterval(15);
    int fired = 0;
    timer.SetOnTimer([&](QObject *) { ++fired; });
    QTimer *const first = timer.MessageTimer();
    ASSERT_NE(first, nullptr);
    timer.SetEnabled(false);
    EXPECT_EQ(timer.MessageTimer(), first);
    EXPECT_FALSE(first->isActive());
    // The condition is never true, so this just runs the event loop for 40 ms, long enough for a
    // 15 ms timer to have fired twice.
    testutil::waitFor([] { return false; }, 40);
    EXPECT_EQ(fired, 0);
    // A new interval while disabled is stored but must not start the timer. It shows as 20 once
    // the timer is enabled again.
    timer.SetInterval(20);
    EXPECT_FALSE(first->isActive());
    timer.SetEnabled(true);
    EXPECT_EQ(timer.MessageTimer(), first);
    EXPECT_TRUE(first->isActive());
    EXPECT_EQ(first->interval(), 20);
    EXPECT_TRUE(testutil::waitFor([&] { return fired >= 1; }));
    timer.SetOnTimer(nullptr);
    // Allows either outcome after the handler is removed: no timer at all, or one that is stopped.
    EXPECT_FALSE(timer.MessageTimer() && timer.MessageTimer()->isActive());
}

// A line's time-out takes a precise message-loop timer: the type holds for the timer the
// component makes, also when it is set while the timer runs.
TEST(MyTimer, TheMessageLoopTimerTakesTheTimerType)
{
    TMyTimer timer;
    EXPECT_EQ(timer.TimerType(), Qt::CoarseTimer);
    timer.SetTimerType(Qt::PreciseTimer);
    timer.SetThreaded(false);
    timer.SetInterval(15);
    timer.SetOnTimer([](QObject *) {});
    ASSERT_NE(timer.MessageTimer(), nullptr);
    EXPECT_EQ(timer.MessageTimer()->timerType(), Qt::PreciseTimer);
    // Changes the type of a timer that is already running, without rebuilding it through another
    // setter.
    timer.SetTimerType(Qt::CoarseTimer);
    EXPECT_EQ(timer.MessageTimer()->timerType(), Qt::CoarseTimer);
}

TEST(MyTimer, ChangingThreadedInsideTheHandlerFails)
{
    // Tries the change in both directions, each time starting from the mode that the handler then
    // attempts to leave.
    for (bool threaded : {true, false}) {
        TMyTimer timer;
        timer.SetThreaded(threaded);
        timer.SetInterval(10);
        QString error;
        bool done = false;
        timer.SetOnTimer([&](QObject *) {
            if (done)
                return;
            // Set before the attempt, so later ticks return at once and cannot overwrite the
            // result.
            done = true;
            try {
                timer.SetThreaded(!threaded);
            } catch (const EInvalidOperation &e) {
                error = e.Message();
            }
        });
        ASSERT_TRUE(testutil::waitFor([&] { return done; }));
        EXPECT_EQ(error, "Cannot change TMyTimer.Threaded in the timer event");
        EXPECT_EQ(timer.Threaded(), threaded);
    }
}

TEST(MyTimer, AThrowingHandlerIsReportedAndTheTimerGoesOn)
{
    struct TCase
    {
        bool threaded;
        bool sync;
    };
    // Covers a worker that hands its event to the GUI thread, a worker that runs the handler
    // itself, and the message-loop timer.
    for (TCase c : {TCase{true, true}, TCase{true, false}, TCase{false, true}}) {
        // Declared before the timer and so destroyed after it, which keeps the message handler in
        // place for as long as the timer can report.
        TWarningCatcher warnings;
        TMyTimer timer;
        timer.SetThreaded(c.threaded);
        timer.SetSyncEvent(c.sync);
        timer.SetInterval(10);
        std::atomic<int> fired{0};
        timer.SetOnTimer([&](QObject *) {
            ++fired;
            throw Exception(QStringLiteral("sensor gone"));
        });
        // Three calls show that the timer went on after the first exception.
        EXPECT_TRUE(testutil::waitFor([&] { return fired >= 3; })) << c.threaded << c.sync;
        timer.SetEnabled(false); // frees (joins) a worker
        EXPECT_FALSE(timer.InTimerEvent()) << "cleared although the handler raised";
        const QStringList lines = warnings.Lines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.first().contains("sensor gone")) << lines.first().toStdString();
        if (c.threaded) {
            // SetEnabled(false) freed the worker; its last exception was kept until then.
            EXPECT_EQ(timer.TimerThread(), nullptr);
        }
    }
}

TEST(MyTimer, DestroyedWhileItsEventWaitsForTheGuiThread)
{
    auto timer = std::make_unique<TMyTimer>();
    timer->SetInterval(10);
    std::atomic<int> fired{0};
    timer->SetOnTimer([&](QObject *) { ++fired; });
    TMyTimerThread *worker = timer->TimerThread();
    ASSERT_NE(worker, nullptr);
    // The GUI thread stays busy until the worker waits for it with a queued event.
    ASSERT_TRUE(WaitBlocked([&] { return worker->SyncPending(); }));
    timer.reset(); // must not deadlock
    // Runs whatever the worker had queued; an event still bound to the destroyed timer would show
    // up here.
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 0) << "the queued event is dropped with its timer";
}

TEST(MyTimer, DisabledWhileItsEventWaitsForTheGuiThread)
{
    TMyTimer timer;
    timer.SetInterval(10);
    std::atomic<int> fired{0};
    timer.SetOnTimer([&](QObject *) { ++fired; });
    // The event loop is not running, so the worker's first event stays queued and the worker stays
    // waiting for it.
    ASSERT_TRUE(WaitBlocked([&] { return timer.TimerThread()->SyncPending(); }));
    timer.SetEnabled(false); // frees the worker: must not deadlock
    EXPECT_EQ(timer.TimerThread(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 0);
}

TEST(MyTimer, DestroyedOrDisabledWhileAWorkerHandlerIsBlockedOnTheGuiThread)
{
    for (bool destroy : {true, false}) {
        auto timer = std::make_unique<TMyTimer>();
        timer->SetSyncEvent(false);
        timer->SetInterval(10);
        std::atomic<bool> entered{false};
        std::atomic<bool> ranOnGui{false};
        std::atomic<bool> returned{false};
        // The handler uses this copy of the pointer, because timer itself is changed by the reset
        // while the handler may still be running.
        TMyTimer *raw = timer.get();
        timer->SetOnTimer([&, raw](QObject *) {
            // Only the first entry goes on to block; exchange tests and sets in one step.
            if (entered.exchange(true))
                return;
            raw->Synchronize([&] { ranOnGui = true; }); // blocks until the GUI runs it
            returned = true;
        });
        ASSERT_TRUE(WaitBlocked([&] { return entered && raw->TimerThread()->SyncPending(); }));
        // Called from the GUI thread, outside the handler: the worker is freed, the
        // blocked hand-off cancelled, and nothing waits for the other.
        if (destroy)
            timer.reset();
        else
            timer->SetEnabled(false);
        // True only if Synchronize came back on the worker and the handler finished before the
        // call above returned.
        EXPECT_TRUE(returned) << destroy;
        if (!destroy) {
            EXPECT_EQ(timer->TimerThread(), nullptr);
        }
        // The cancelled function must not run even now that the queue is processed.
        QCoreApplication::processEvents();
        EXPECT_FALSE(ranOnGui) << destroy;
    }
}

TEST(MyTimer, HandlerMayDestroyItsOwnTimer)
{
    for (bool threaded : {true, false}) {
        auto *timer = new TMyTimer;
        timer->SetThreaded(threaded);
        timer->SetInterval(10);
        int fired = 0;
        timer->SetOnTimer([&, timer](QObject *) {
            // Counted before the delete, after which nothing follows, as the callback belongs to
            // the timer being deleted.
            ++fired;
            delete timer;
        });
        EXPECT_TRUE(testutil::waitFor([&] { return fired == 1; }));
        QCoreApplication::processEvents();
        // Waits three periods more, with the event loop run on both sides, to catch a late second
        // tick.
        QThread::msleep(30);
        QCoreApplication::processEvents();
        EXPECT_EQ(fired, 1);
    }
}

TEST(MyTimer, SynchronizeOnTheGuiThreadRunsDirectly)
{
    TMyTimer timer;
    bool ran = false;
    // Already on the target thread, so the function has run by the time the call returns. Queueing
    // it and waiting would block for ever.
    timer.Synchronize([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(MyTimer, PeriodIsTheIntervalRoundedUpToTenMilliseconds)
{
    TMyTimer timer;
    // 25 is not a multiple of ten, so the period becomes 30 and the exact interval would fail the
    // check below.
    timer.SetInterval(25);
    QElapsedTimer clock;
    QList<qint64> stamps;
    timer.SetOnTimer([&](QObject *) { stamps << clock.elapsed(); });
    clock.start();
    ASSERT_TRUE(testutil::waitFor([&] { return stamps.size() >= 4; }));
    timer.SetEnabled(false);
    // Starts at 1 because each gap needs the stamp before it; four stamps give three gaps.
    for (int i = 1; i < stamps.size(); ++i) {
        EXPECT_GE(stamps[i] - stamps[i - 1], 30) << i; // a lower bound only: never flaky on a slow machine
    }
}
