#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// A worker's hand-off of calls to the thread of another object (normally the GUI
// thread), which the worker waits for and which can be cancelled.
//
// Call queues Method to the receiver's thread and waits until it ran there or until
// Cancel. Cancel never waits on the receiver's thread: the thread that destroys a
// worker cancels first and can then join it, even while a call of the worker is
// still queued (that call is dropped and does not run).
class TThreadHandOff
{
public:
    TThreadHandOff() = default;
    TThreadHandOff(const TThreadHandOff &) = delete;
    TThreadHandOff &operator=(const TThreadHandOff &) = delete;

    // Runs Method on Receiver's thread and waits until it ran (an exception of Method
    // is raised here again) or until Cancel (then Method does not run). Once cancelled,
    // returns at once. Should Receiver go before the call runs, Qt drops the call and
    // only Cancel ends the wait. Not for the receiver's own thread.
    void Call(QObject *Receiver, const std::function<void()> &Method);

    // Ends the waits of the pending calls and refuses every later call; for good.
    void Cancel();
    bool Cancelled() const;
    // A call waits for the receiver's thread.
    bool Pending() const;

private:
    struct TRequest;

    mutable std::mutex FSection; // guards FCancelled and FPending
    bool FCancelled = false;
    std::vector<std::shared_ptr<TRequest>> FPending;
};
