/*
 * Calls a handler at a set interval, either from a worker thread or from a QTimer in the event
 * loop. Changes to the settings that decide whether and how it runs end in RebuildTimer, which
 * starts, reuses, pauses or frees the two mechanisms. Both call DoTimer; the worker does so
 * through a hand-off to the timer's thread, or directly when SyncEvent is off. Stopping the worker
 * sets its flag and cancels the hand-off before the join, so the two threads do not wait for each
 * other.
 */
#include "MyTimer.h"

#include "Exceptions.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

QString ExceptionText(const std::exception_ptr &E)
{
    try {
        std::rethrow_exception(E);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

void ReportTimerException(const std::exception_ptr &E)
{
    qWarning("TMyTimer: exception in the timer event: %s", qUtf8Printable(ExceptionText(E)));
}

} // namespace

// ---------------------------------------------------------------- TMyTimerThread

TMyTimerThread::TMyTimerThread(TMyTimerCustom *aTimer, bool aEnabled) : FOwner(aTimer)
{
    if (aEnabled) {
        FStarted = true;
        start(FPriority);
    }
}

TMyTimerThread::~TMyTimerThread()
{
    Terminate();
    {
        std::lock_guard<std::mutex> lock(FPauseSection);
        FPaused = false;
    }
    // A QThread must not be destroyed while it runs; for a worker that was never started this
    // returns at once.
    wait();
}

void TMyTimerThread::Terminate()
{
    FTerminated.store(true);
    FSyncHandOff.Cancel();
}

bool TMyTimerThread::Paused() const
{
    std::lock_guard<std::mutex> lock(FPauseSection);
    return FPaused;
}

void TMyTimerThread::SetPaused(bool Value)
{
    {
        std::lock_guard<std::mutex> lock(FPauseSection);
        if (FPaused == Value)
            return;
        FPaused = Value;
    }
    // FStarted lets the thread be started only once, and a terminated worker is not started at
    // all.
    if (!Value && !FStarted && !FTerminated.load()) {
        FStarted = true;
        start(FPriority);
    }
}

void TMyTimerThread::SetWorkerPriority(QThread::Priority Value)
{
    FPriority = Value;
    if (isRunning())
        setPriority(Value);
}

std::exception_ptr TMyTimerThread::LastException() const
{
    std::lock_guard<std::mutex> lock(FExceptionSection);
    return FException;
}

void TMyTimerThread::SyncToOwnerThread(const std::function<void()> &Method)
{
    // The receiver is the timer: should it go before the call runs, Qt drops the call.
    FSyncHandOff.Call(FOwner, Method);
}

bool TMyTimerThread::Stop() const
{
    return FTerminated.load() || QCoreApplication::closingDown() || !FOwner;
}

// Sleeps in steps of 10 ms so that a stop is noticed soon. An interval of 25 takes three steps, at
// least 30 ms. Both values are read again at each step, so another thread can change the interval
// or restart the wait by storing 0.
void TMyTimerThread::WaitInterval()
{
    FCurrentDuration.store(0);
    while (!Stop() && FCurrentDuration.load() < FInterval.load()) {
        QThread::msleep(10);
        FCurrentDuration.fetch_add(10);
    }
}

void TMyTimerThread::ReportException(std::exception_ptr E)
{
    {
        std::lock_guard<std::mutex> lock(FExceptionSection);
        FException = E;
    }
    ReportTimerException(E);
}

void TMyTimerThread::run()
{
    while (!Stop()) {
        // Read once per round: if the handler changed it, a second read could make the round wait
        // twice or not at all.
        const TMyTimerEventTimeType eventTime = FOwner->EventTime();
        if (eventTime == tmtePost)
            WaitInterval();
        if (!Stop() && FOwner->Enabled()) {
            try {
                if (FOwner->SyncEvent()) {
                    TMyTimerCustom *owner = FOwner;
                    SyncToOwnerThread([owner]() { owner->DoTimer(); });
                } else {
                    FOwner->DoTimer();
                }
            } catch (...) {
                // An exception that left run() would end the program.
                ReportException(std::current_exception());
            }
        }
        if (eventTime == tmtePre)
            WaitInterval();
        while (Paused() && !Terminated())
            QThread::msleep(10);
    }
}

// ---------------------------------------------------------------- TMyTimerCustom

TMyTimerCustom::TMyTimerCustom(QObject *AOwner) : TMyComponent(AOwner) {}

TMyTimerCustom::~TMyTimerCustom()
{
    FAlive->store(false);
    // Set before the join: an event that starts from now on returns from DoTimer without calling
    // the handler. With SyncEvent off, the join waits for a handler already running on the worker.
    FDestroying.store(true);
    FEnabled.store(false);
    {
        std::lock_guard<std::mutex> lock(FOnTimerSection);
        FOnTimer = nullptr;
    }
    FreeTimerThread();
    FreeMessageTimer();
}

void TMyTimerCustom::SetEnabled(bool Value)
{
    if (FEnabled.load() == Value)
        return;
    FEnabled.store(Value);
    RebuildTimer();
}

void TMyTimerCustom::SetInterval(uint32_t Value)
{
    if (FInterval == Value)
        return;
    FInterval = Value;
    RebuildTimer();
}

TNotifyEvent TMyTimerCustom::OnTimer() const
{
    std::lock_guard<std::mutex> lock(FOnTimerSection);
    return FOnTimer;
}

void TMyTimerCustom::SetOnTimer(TNotifyEvent Value)
{
    bool wasAssigned;
    bool isAssigned;
    {
        std::lock_guard<std::mutex> lock(FOnTimerSection);
        wasAssigned = static_cast<bool>(FOnTimer);
        FOnTimer = std::move(Value);
        isAssigned = static_cast<bool>(FOnTimer);
    }
    // Outside the lock, because RebuildTimer takes the same non-recursive mutex.
    if (wasAssigned != isAssigned)
        RebuildTimer();
}

void TMyTimerCustom::SetThreaded(bool Value)
{
    if (FThreaded == Value)
        return;
    // The rebuild would free the very mechanism whose event is still running.
    if (CalledFromTimerEvent())
        throw EInvalidOperation(QStringLiteral("Cannot change %1 in the timer event").arg(QStringLiteral("TMyTimer.Threaded")));
    FThreaded = Value;
    RebuildTimer();
}

void TMyTimerCustom::SetThreadPriority(QThread::Priority Value)
{
    if (FThreadPriority == Value)
        return;
    FThreadPriority = Value;
    if (FThreaded)
        RebuildTimer();
}

void TMyTimerCustom::SetTimerType(Qt::TimerType Value)
{
    if (FTimerType == Value)
        return;
    FTimerType = Value;
    if (FTimer)
        FTimer->setTimerType(Value); // from its next start on
}

void TMyTimerCustom::Synchronize(const std::function<void()> &Method)
{
    // A hand-off from this thread would wait for itself.
    if (QThread::currentThread() == thread()) {
        Method();
        return;
    }
    if (FTimerThread)
        FTimerThread->SyncToOwnerThread(Method);
}

void TMyTimerCustom::DoTimer()
{
    if (!FEnabled.load() || FDestroying.load())
        return;
    // A copy, so the handler may replace or clear OnTimer while it runs, and no lock is held
    // during the call.
    const TNotifyEvent handler = OnTimer();
    if (!handler)
        return;
    // This share keeps the flag alive when the handler frees the timer; the members must not be
    // touched after that.
    const std::shared_ptr<std::atomic<bool>> alive = FAlive;
    // Stored before the flag, so whoever sees the flag set does not compare with the thread of an
    // earlier event.
    FTimerEventThread.store(QThread::currentThreadId());
    FInTimerEvent.store(true);
    try {
        handler(this);
    } catch (...) {
        if (alive->load())
            FInTimerEvent.store(false);
        throw;
    }
    if (alive->load())
        FInTimerEvent.store(false);
}

bool TMyTimerCustom::CalledFromTimerEvent() const
{
    return FInTimerEvent.load() && FTimerEventThread.load() == QThread::currentThreadId();
}

void TMyTimerCustom::RebuildTimer()
{
    bool assigned;
    {
        std::lock_guard<std::mutex> lock(FOnTimerSection);
        assigned = static_cast<bool>(FOnTimer);
    }
    if (FInterval != 0 && FEnabled.load() && assigned) {
        if (FThreaded) {
            FreeMessageTimer();
            if (!FTimerThread)
                FTimerThread = std::make_unique<TMyTimerThread>(this, false);
            // Needed for a new worker too: its pause starts cleared, and SetPaused(false) below
            // would return early without starting it.
            FTimerThread->SetPaused(true);
            FTimerThread->SetCurrentDuration(0);
            FTimerThread->SetInterval(FInterval);
            FTimerThread->SetWorkerPriority(FThreadPriority);
            FTimerThread->SetPaused(false);
        } else {
            FreeTimerThread();
            if (!FTimer) {
                FTimer = new QTimer(this);
                FTimer->setTimerType(FTimerType);
                connect(FTimer, &QTimer::timeout, this, [this]() { MessageTimerFired(); });
            }
            // QTimer takes an int, so an interval of 3000000000 is cut to 2147483647 ms.
            FTimer->setInterval(static_cast<int>(std::min<uint32_t>(FInterval, INT32_MAX)));
            FTimer->start();
        }
    } else if (CalledFromTimerEvent()) {
        // Nothing is freed while its event runs: pause, and reuse on the next rebuild.
        if (FTimerThread)
            FTimerThread->SetPaused(true);
        if (FTimer)
            FTimer->stop();
    } else {
        FreeTimerThread();
        // A stopped message-loop timer is kept for the next start: a transport
        // restarts its gap timer on every byte it receives.
        if (FTimer)
            FTimer->stop();
    }
}

void TMyTimerCustom::FreeTimerThread()
{
    // The worker never blocks on this thread without a way out: terminating it cancels
    // a pending hand-off, so the join below cannot wait for us.
    if (!FTimerThread)
        return;
    // Comes first, because clearing the pause would otherwise start a worker that has not been
    // started yet.
    FTimerThread->Terminate();
    FTimerThread->SetPaused(false);
    FTimerThread.reset();
}

void TMyTimerCustom::FreeMessageTimer()
{
    delete FTimer;
    FTimer = nullptr;
}

void TMyTimerCustom::MessageTimerFired()
{
    // Exceptions must not pass into Qt's event loop. Nothing here touches the timer after DoTimer,
    // since the handler may have freed it.
    try {
        DoTimer();
    } catch (...) {
        ReportTimerException(std::current_exception());
    }
}
