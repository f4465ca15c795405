#pragma once

#include "Persistent.h"
#include "ThreadHandOff.h"

#include <QThread>
#include <atomic>
#include <functional>

class TCommunicationPortList;

enum TCPLThreadModeState : int32_t { tCPLMode_Idle = 0, tCPLMode_CreateList = 1, tCPLMode_RefreshList = 2 };

// Worker of one background build of the port list. Created suspended (not started); a
// start in create or refresh mode runs that one build and the thread ends. Everything
// the build tells the windows it hands to the list's (GUI) thread through Synchronize
// and waits until it ran there.
//
// OnTerminate runs on the list's thread after the thread has ended; with FreeOnTerminate
// the list then frees the worker. Destroying the worker terminates it (a pending hand-over
// is dropped, so this never waits on the GUI thread that destroys it) and joins it.
class TCPLThread : public QThread
{
    Q_OBJECT
public:
    explicit TCPLThread(TCommunicationPortList *aCommunicationPortList);
    ~TCPLThread() override;

    // Start one build: only from the list's thread, only while the worker is idle and has
    // never run. Answer whether it started.
    bool StartCreateList();
    bool StartRefreshList(bool aCheckUsedState, bool aNotListCreateList, bool aRefreshPortSiblingsIfNeed,
                          bool aRefreshBTInfoAndModemStates, bool aRefreshBLEDevicesList);

    TCPLThreadModeState ThreadModeState() const { return FThreadModeState.load(); }
    // Not started yet.
    bool Suspended() const { return !FStarted; }
    bool Terminated() const { return FTerminated.load(); }
    // Asks the worker to stop handing work to the GUI thread and drops a pending hand-over;
    // the build then goes on without telling anybody.
    void Terminate();

    // From the worker: runs Method on the list's thread and waits until it ran there (an
    // exception of Method is raised here again) or until the worker is terminated (then
    // Method does not run). From any other thread: runs Method at once.
    void Synchronize(const std::function<void()> &Method);

    // Called on the list's thread once the thread has ended (sender: the worker).
    TNotifyEvent OnTerminate;
    bool FreeOnTerminate = false;

    bool CheckUsedState() const { return FCheckUsedState; }
    bool NotListCreateList() const { return FNotListCreateList; }
    bool RefreshPortSiblingsIfNeed() const { return FRefreshPortSiblingsIfNeed; }
    bool RefreshBTInfoAndModemStates() const { return FRefreshBTInfoAndModemStates; }
    bool RefreshBLEDevicesList() const { return FRefreshBLEDevicesList; }

protected:
    // Execute: the build of the mode, then idle again whatever happened.
    void run() override;

private:
    bool CanStart() const;

    TCommunicationPortList *FMyCommunicationPortList;
    std::atomic<TCPLThreadModeState> FThreadModeState{tCPLMode_Idle};
    bool FCheckUsedState = false;
    bool FNotListCreateList = false;
    bool FRefreshPortSiblingsIfNeed = false;
    bool FRefreshBTInfoAndModemStates = false;
    bool FRefreshBLEDevicesList = false;
    bool FStarted = false;
    std::atomic<bool> FTerminated{false};
    TThreadHandOff FSyncHandOff;
};
