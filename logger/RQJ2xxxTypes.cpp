/*
 * Copies event handlers from one link object to another. The cast decides how far the copy goes: a
 * destination of the same class gets the reader events and then the base part, and other
 * destinations get only what the base class does.
 */
#include "RQJ2xxxTypes.h"

void TEventLinkRQJ2xxx::AssignTo(TPersistent *Dest)
{
    // qobject_cast gives null for a null Dest as well as for one of another class, so both skip
    // this block. Slots are overwritten even when the source slot is empty, so handlers the
    // destination had before are not kept.
    if (auto *d = qobject_cast<TEventLinkRQJ2xxx *>(Dest)) {
        d->OnDeviceSearchingStart = OnDeviceSearchingStart;
        d->OnDeviceSearchingProgress = OnDeviceSearchingProgress;
        d->OnDeviceSearchingEnd = OnDeviceSearchingEnd;
        d->OnDeviceFound = OnDeviceFound;
        d->OnDeviceNotFound = OnDeviceNotFound;
        d->OnConnecting = OnConnecting;
        d->OnConnected = OnConnected;
        d->OnDisconnecting = OnDisconnecting;
        d->OnDisconnected = OnDisconnected;
        d->OnConnectingFailed = OnConnectingFailed;
        d->OnEndConnecting = OnEndConnecting;
        d->OnSystemStatusChanged = OnSystemStatusChanged;
        d->OnCommandEngineError = OnCommandEngineError;
        d->OnCommandEngineStateChanged = OnCommandEngineStateChanged;
        d->OnCommandSuccessfull = OnCommandSuccessfull;
        d->OnLogMsg = OnLogMsg;
        d->OnCommandListStartProcess = OnCommandListStartProcess;
        d->OnCommandListProcessing = OnCommandListProcessing;
        d->OnCommandListProcessEnd = OnCommandListProcessEnd;
        d->OnLostDeviceConnection = OnLostDeviceConnection;
        d->OnLogReadStart = OnLogReadStart;
        d->OnLogReadProcessing = OnLogReadProcessing;
        d->OnLogReadProcessdEnd = OnLogReadProcessdEnd;
        d->OnLogReadCancelQuery = OnLogReadCancelQuery;
        d->OnErrorAtReadLog = OnErrorAtReadLog;
        d->OnBLEStartConnecting = OnBLEStartConnecting;
        d->OnBLEEndConnceting = OnBLEEndConnceting;
        d->OnBLEStartDisconnecting = OnBLEStartDisconnecting;
    }
    // Runs in both cases, since the base's own events are not copied above.
    TBaseEventLink::AssignTo(Dest);
}
