/*
 * Runs one build of the port list on a worker thread. A start method stores the mode and its
 * arguments, and run() then picks the matching build of the list by that mode. The build reaches
 * the list's thread through Synchronize, which blocks the worker until the call ran or Terminate
 * cancelled it. The mode and the termination flag are atomic because both threads use them; the
 * plain arguments are written before start() and stay as they are, since FStarted is never reset
 * and a second start is refused.
 */
#include "CPLThread.h"

#include "CommPortListHolder.h"

#include <QPointer>
#include <QtDebug>
#include <exception>

TCPLThread::TCPLThread(TCommunicationPortList *aCommunicationPortList)
    : FMyCommunicationPortList(aCommunicationPortList)
{
    // The end notice goes to the list's thread; the list may be gone by then.
    QObject *list = aCommunicationPortList;
    const QPointer<TCPLThread> self(this);
    connect(this, &QThread::finished, list, [self] {
        if (self && self->OnTerminate)
            self->OnTerminate(self.data());
    }, Qt::QueuedConnection);
}

TCPLThread::~TCPLThread()
{
    // Terminate comes first, as it releases a worker blocked in a hand-over. If this thread is the
    // one meant to run that call, wait() alone would never return.
    Terminate();
    wait();
}

bool TCPLThread::CanStart() const
{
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
    FTerminated.store(true);
    FSyncHandOff.Cancel();
}

void TCPLThread::run()
{
    // No exception may leave run(): Qt does not carry it to another thread.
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
        qWarning("Port list build failed: %s", error.what());
    } catch (...) {
        qWarning("Port list build failed");
    }
    FThreadModeState.store(tCPLMode_Idle);
}

void TCPLThread::Synchronize(const std::function<void()> &Method)
{
    if (QThread::currentThread() != this) {
        Method();
        return;
    }
    // The receiver is the list: should it go before the call runs, Qt drops the call.
    FSyncHandOff.Call(FMyCommunicationPortList, Method);
}
