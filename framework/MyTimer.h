#pragma once

#include "MyComponent.h"
#include "ThreadHandOff.h"

#include <QThread>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class QTimer;
class TMyTimerCustom;

// tmtePost: wait the interval, then fire; tmtePre: fire, then wait.
enum TMyTimerEventTimeType { tmtePre = 0, tmtePost = 1 };

// Worker of a threaded timer. It waits in 10 ms steps and fires the owner's event,
// synchronised to the owner's (GUI) thread unless the owner's SyncEvent is off.
//
// The hand-off to the GUI thread is a TThreadHandOff that terminating the worker
// cancels, so the GUI thread can always stop and join a worker, even one whose event
// is still queued (the queued event is then dropped). An exception of the event is
// caught on the thread that ran it, carried to the worker and reported (qWarning);
// the worker goes on.
class TMyTimerThread : public QThread
{
    Q_OBJECT
public:
    // Created suspended (not started) when aEnabled is false.
    TMyTimerThread(TMyTimerCustom *aTimer, bool aEnabled);
    // Terminates and joins the worker.
    ~TMyTimerThread() override;

    bool Terminated() const { return FTerminated.load(); }
    // Asks the loop to end and cancels a pending hand-off to the GUI thread.
    void Terminate();

    bool Paused() const;
    // Clearing the pause starts a worker that was created suspended.
    void SetPaused(bool Value);

    uint32_t Interval() const { return FInterval.load(); }
    void SetInterval(uint32_t Value) { FInterval.store(Value); }
    uint32_t CurrentDuration() const { return FCurrentDuration.load(); }
    void SetCurrentDuration(uint32_t Value) { FCurrentDuration.store(Value); }
    void SetWorkerPriority(QThread::Priority Value);

    // Runs Method on the owner's thread and waits until it ran or the worker was
    // terminated (then Method does not run). An exception of Method is rethrown here.
    // Called from a thread other than the owner's (normally the worker).
    void SyncToOwnerThread(const std::function<void()> &Method);

    // A hand-off waits for the owner's thread (for inspection).
    bool SyncPending() const { return FSyncHandOff.Pending(); }

    // The last exception of the event, kept for inspection.
    std::exception_ptr LastException() const;

protected:
    void run() override;

private:
    bool Stop() const;
    void WaitInterval();
    void ReportException(std::exception_ptr E);

    TMyTimerCustom *FOwner;
    std::atomic<uint32_t> FInterval{1000};
    std::atomic<uint32_t> FCurrentDuration{0};
    std::atomic<bool> FTerminated{false};
    bool FStarted = false;
    QThread::Priority FPriority = QThread::NormalPriority;

    mutable std::mutex FPauseSection; // guards FPaused
    bool FPaused = false;

    TThreadHandOff FSyncHandOff;
    mutable std::mutex FExceptionSection; // guards FException
    std::exception_ptr FException;
};

// Timer component: fires OnTimer (sender = the timer) every Interval ms, either from
// a worker thread of its own (Threaded, the default; the event runs on the GUI thread
// unless SyncEvent is off) or from a message-loop QTimer. All setters are for the GUI
// thread. Interval 0, Enabled false or no handler stops it.
class TMyTimerCustom : public TMyComponent
{
    Q_OBJECT
public:
    explicit TMyTimerCustom(QObject *AOwner = nullptr);
    // Stops and joins the worker without waiting for a queued event; the event does
    // not run afterwards.
    ~TMyTimerCustom() override;

    bool Enabled() const { return FEnabled.load(); }
    void SetEnabled(bool Value);
    uint32_t Interval() const { return FInterval; }
    void SetInterval(uint32_t Value);
    TNotifyEvent OnTimer() const;
    // Rebuilds only when the handler goes from unassigned to assigned or back.
    void SetOnTimer(TNotifyEvent Value);
    bool SyncEvent() const { return FSyncEvent.load(); }
    void SetSyncEvent(bool Value) { FSyncEvent.store(Value); }
    bool Threaded() const { return FThreaded; }
    // Raises EInvalidOperation "Cannot change TMyTimer.Threaded in the timer event"
    // when called from the handler.
    void SetThreaded(bool Value);
    QThread::Priority ThreadPriority() const { return FThreadPriority; }
    void SetThreadPriority(QThread::Priority Value);
    TMyTimerEventTimeType EventTime() const { return FEventTime.load(); }
    void SetEventTime(TMyTimerEventTimeType Value) { FEventTime.store(Value); }
    // The message-loop timer's accuracy (Qt's coarse timers fire up to 5 % of the
    // interval late); Qt::PreciseTimer for a line's time-outs and gaps.
    Qt::TimerType TimerType() const { return FTimerType; }
    void SetTimerType(Qt::TimerType Value);

    // The event handler is running (on any thread).
    bool InTimerEvent() const { return FInTimerEvent.load(); }
    // The caller is the running event handler (same thread): such a call pauses instead
    // of freeing the mechanism, and may not change Threaded.
    bool CalledFromTimerEvent() const;
    // The worker, if any (for inspection).
    TMyTimerThread *TimerThread() const { return FTimerThread.get(); }
    // The message-loop timer, if any (for inspection).
    QTimer *MessageTimer() const { return FTimer; }

    // Runs Method on the timer's (GUI) thread: directly when called there; from another
    // thread through the worker's cancellable hand-off, and not at all once the worker
    // is terminated (or when there is none).
    void Synchronize(const std::function<void()> &Method);

    // The event dispatcher: when enabled, not being destroyed and a handler is set,
    // calls it with InTimerEvent set (cleared also when the handler raises; the
    // exception goes on to the caller).
    virtual void DoTimer();

protected:
    void RebuildTimer();

private:
    void FreeTimerThread();
    void FreeMessageTimer();
    void MessageTimerFired();

    std::atomic<bool> FEnabled{true};
    uint32_t FInterval = 1000;
    mutable std::mutex FOnTimerSection; // the worker reads the handler when SyncEvent is off
    TNotifyEvent FOnTimer;
    std::atomic<bool> FSyncEvent{true};
    bool FThreaded = true;
    std::unique_ptr<TMyTimerThread> FTimerThread;
    QTimer *FTimer = nullptr; // child of this timer
    std::atomic<TMyTimerEventTimeType> FEventTime{tmtePost};
    QThread::Priority FThreadPriority = QThread::NormalPriority;
    Qt::TimerType FTimerType = Qt::CoarseTimer;
    std::atomic<bool> FInTimerEvent{false};
    std::atomic<Qt::HANDLE> FTimerEventThread{nullptr};
    std::atomic<bool> FDestroying{false};
    // Cleared first thing in the destructor: a handler may free its own timer.
    std::shared_ptr<std::atomic<bool>> FAlive = std::make_shared<std::atomic<bool>>(true);
};

// The timer component as placed on forms and in engines.
class TMyTimer : public TMyTimerCustom
{
    Q_OBJECT
public:
    explicit TMyTimer(QObject *AOwner = nullptr) : TMyTimerCustom(AOwner) {}
};
