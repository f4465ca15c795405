/*
 * Runs one build of the port list on a worker thread and lets that build hand calls back to the
 * list's thread. A start method stores the mode and the flags, then starts the thread, and run()
 * picks the matching list method from them. Synchronize() queues a call to the list and blocks the
 * worker until the call is done or cancelled. Terminate() refuses later calls and wakes the
 * waiting ones, which is why the destructor calls it before waiting for the thread.
 */
#include "CPLThread.h"

#include "CommPortListHolder.h"

#include <QPointer>
#include <QtDebug>
#include <condition_variable>
#include <exception>

// Held through a shared_ptr by both the waiting worker and the queued call, so a call delivered
// after a cancelled wait still finds a valid object.
struct TCPLThread::TSyncRequest
{
    std::function<void()> Method;
    std::mutex Section;
    std::condition_variable Wake;
    bool Done = false;
    bool Cancelled = false;
    std::exception_ptr Error;
};

TCPLThread::TCPLThread(TCommunicationPortList *aCommunicationPortList)
    : FMyCommunicationPortList(aCommunicationPortList)
{
    // The end notice goes to the list's thread; the list may be gone by then.
    QObject *list = aCommunicationPortList;
    // Becomes null when the thread object is destroyed, so a notice still queued at that moment
    // does nothing.
    const QPointer<TCPLThread> self(this);
    connect(this, &QThread::finished, list, [self] {
        if (self && self->OnTerminate)
            self->OnTerminate(self.data());
    }, Qt::QueuedConnection);
}

TCPLThread::~TCPLThread()
{
    // Must come before wait(): a worker blocked in Synchronize() may need this very thread to run
    // its call, and then neither would go on.
    Terminate();
    wait();
}

bool TCPLThread::CanStart() const
{
    // Both start methods set FStarted and run() leaves it set, so a second start is refused even
    // after the mode is idle again.
    return !FStarted && FThreadModeState.load() == tCPLMode_Idle && FMyCommunicationPortList && !FTerminated.load();
}

bool TCPLThread::StartCreateList()
{
    if (!CanStart())
        return false;
    FThreadModeState.store(tCPLMode_CreateList);
    FStarted = true;
    start();
    return true;
}

bool TCPLThread::StartRefreshList(bool aCheckUsedState, bool aNotListCreateList, bool aRefreshPortSiblingsIfNeed,
                                  bool aRefreshBTInfoAndModemStates, bool aRefreshBLEDevicesList)
{
    if (!CanStart())
        return false;
    // The flags are plain fields, so they must be complete before start() lets run() read them.
    FCheckUsedState = aCheckUsedState;
    FNotListCreateList = aNotListCreateList;
    FRefreshPortSiblingsIfNeed = aRefreshPortSiblingsIfNeed;
    FRefreshBTInfoAndModemStates = aRefreshBTInfoAndModemStates;
    FRefreshBLEDevicesList = aRefreshBLEDevicesList;
    FThreadModeState.store(tCPLMode_RefreshList);
    FStarted = true;
    start();
    return true;
}

void TCPLThread::Terminate()
{
    // Synchronize() tests FTerminated and adds its request under the same lock. A request is
    // therefore either in FPending and cancelled here, or never queued.
    std::lock_guard<std::mutex> lock(FSyncSection);
    FTerminated.store(true);
    for (const std::shared_ptr<TSyncRequest> &request : FPending) {
        std::lock_guard<std::mutex> requestLock(request->Section);
        request->Cancelled = true;
        request->Wake.notify_all();
    }
}

void TCPLThread::run()
{
    try {
        switch (FThreadModeState.load()) {
        case tCPLMode_CreateList:
            FMyCommunicationPortList->CreateComportListAndRefreshUSBModemToList();
            break;
        case tCPLMode_RefreshList:
            FMyCommunicationPortList->RefreshComportListAndUSBModemToList(
                FCheckUsedState, FNotListCreateList, FRefreshPortSiblingsIfNeed, FRefreshBTInfoAndModemStates,
                FRefreshBLEDevicesList);
            break;
        default:
            break;
        }
    } catch (const std::exception &error) {
        // An exception leaving run() would end the program, so a failed build is only logged and
        // the thread finishes normally.
        qWarning("Port list build failed: %s", error.what());
    } catch (...) {
        qWarning("Port list build failed");
    }
    FThreadModeState.store(tCPLMode_Idle);
}

void TCPLThread::Synchronize(const std::function<void()> &Method)
{
    // Outside the worker there is nothing to hand over: Method runs directly in the calling
    // thread.
    if (QThread::currentThread() != this) {
        Method();
        return;
    }
    auto request = std::make_shared<TSyncRequest>();
    request->Method = Method;
    {
        std::lock_guard<std::mutex> lock(FSyncSection);
        if (FTerminated.load())
            return;
        FPending.push_back(request);
    }
    // The receiver is the list: should it go before the call runs, Qt drops the call.
    QMetaObject::invokeMethod(
        FMyCommunicationPortList,
        [request]() {
            {
                // The lock covers just this test. Held during Method, it would deadlock if Method
                // led to Terminate() on the same thread.
                std::lock_guard<std::mutex> lock(request->Section);
                if (request->Cancelled)
                    return;
            }
            std::exception_ptr error;
            try {
                request->Method();
            } catch (...) {
                // The exception is kept away from the event loop and rethrown in the worker, as if
                // Method had been called there.
                error = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(request->Section);
            request->Error = error;
            request->Done = true;
            request->Wake.notify_all();
        },
        Qt::QueuedConnection);
    {
        std::unique_lock<std::mutex> lock(request->Section);
        // The condition also covers a call that finished before the wait began, and wake-ups
        // without cause.
        request->Wake.wait(lock, [&] { return request->Done || request->Cancelled; });
    }
    {
        std::lock_guard<std::mutex> lock(FSyncSection);
        std::erase(FPending, request);
    }
    if (request->Done && request->Error)
        std::rethrow_exception(request->Error);
}
