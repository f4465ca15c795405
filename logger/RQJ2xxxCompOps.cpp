// The reader component's jobs: connecting (serial, through the KUL703 adapter's
// bridge, Bluetooth LE), searching the serial ports, the transmitter info,
// reading the memory by pages or sectors, storing the read position, erasing
// and disconnecting. Each job is a step list the runner carries out.

#include "RQJ2xxxComp.h"

#include "DeviceInfoRQJ2xxx.h"
#include "KUL703TComPort.h"
#include "MyBluetoothBLSettings.h"
#include "RQJ2xxxCommandEngine.h"
#include "RQJ2xxxPortSettings.h"
#include "RQJ2xxxUserSettings.h"
#include "RQJLogItems.h"
#include "SerialPortEnumerator.h"
#include "TransmitterDevInfo_RQJ2xxx.h"

// Links are served first, then the component's own handler if one is set. The do/while makes the
// macro a single statement, which the unbraced if in SearchQuery relies on. Handlers run inside
// the call and may destroy the component, so code that goes on afterwards tests its weak copy of
// FAlive first.
#define RQJ_FIRE(LinkField, Own, ...)                                                                                 \
    do {                                                                                                              \
        FEventLinkList.Deliver(&TEventLinkRQJ2xxx::LinkField, static_cast<QObject *>(this) __VA_OPT__(, ) __VA_ARGS__); \
        if (Own)                                                                                                      \
            Own(this __VA_OPT__(, ) __VA_ARGS__);                                                                     \
    } while (false)

namespace {
// An error function's result that ends the list after its end functions.
constexpr int32_t StopList = -10;
// A separator the list passes through counts as a step done.
int32_t PassSeparator(TBaseSchedulerItem *) { return 0; }
} // namespace

// ================================================================== helpers

TCustomComportKUL703 *TCustomRQJ2xxxComp::UsableKUL703Port() const
{
    // Null means that there is no bridge to care for: the port is of another type, the component
    // uses its inner port, or the adapter's subtype is neither 0 nor 1. The cast also gives null
    // for a null port.
    auto *port = qobject_cast<TCustomComportKUL703 *>(FCmdComPort.data());
    if (!port || FUseInnerComPort || (port->DevSubTypeID() != 0 && port->DevSubTypeID() != 1))
        return nullptr;
    return port;
}

// Switches the adapter's bridge on when it is off; false when that is not
// allowed or the adapter refused.
bool TCustomRQJ2xxxComp::SwitchBridgeOn(bool aSearch)
{
    TCustomComportKUL703 *kul = UsableKUL703Port();
    // Without a usable adapter there is nothing to switch, so a plain serial port counts as
    // success.
    if (!kul || kul->DeviceConfingSettings()->IsBridgeModeOn())
        return true;
    if (!FAutoActivateBridgeModeEnabled || !kul->Connected())
        return false;
    std::weak_ptr<bool> alive = FAlive;
    // Searching and connecting ask for different interface rates and pass a different last
    // argument (-1 and 500); the power choice follows FEnabledPowerSupplyOnIfNeed in both.
    const bool ok = aSearch
        ? kul->SendNormalBridgeModeOnCmdTo(kulIntfBRCustom, 921600,
                                           FEnabledPowerSupplyOnIfNeed ? kulPWMode_TargetPowerOn : kulPWMode_TargetPowerOff,
                                           true, -1)
        : kul->SendNormalBridgeModeOnCmdTo(kulIntfBR9600, 921600,
                                           FEnabledPowerSupplyOnIfNeed ? kulPWMode_TargetPowerOn : kulPWMode_TargetPowerOff,
                                           true, 500);
    // False also stands for a component destroyed during the command, so callers test their own
    // weak pointer before they treat it as a refusal.
    return !alive.expired() && ok;
}

// Gate for the jobs that need a connected, idle reader. It reports the reason itself, so callers
// just return false. Busy is tested first and hides a missing connection; aPortText adds a log
// line and changes nothing else.
bool TCustomRQJ2xxxComp::EnsureConnectedAndIdle(bool aPortText)
{
    if (IsDeviceBusy()) {
        Log(QStringLiteral("Err"), QStringLiteral("Device is busy!"));
        ReportError(RQJ2x_csErr_DeviceBusy);
        return false;
    }
    if (!FDeviceConnected) {
        if (aPortText)
            Log(QStringLiteral("Err"), QStringLiteral("No Port for send - Not open!"));
        ReportError(RQJ2x_csErr_DeviceNotConnected);
        return false;
    }
    return true;
}

// Sends one request outside a step list. The list is emptied so that no steps of an earlier job
// are left in it, and FSingleCmdRunning marks the mode. It makes no checks, since Disconnect calls
// it while it is itself tearing the connection down.
bool TCustomRQJ2xxxComp::StartSingle(uint16_t aCmdNum, int32_t aParam0, int32_t aParam1, int32_t aParam2)
{
    FDeviceCmdList->CmdSchedulerItems()->ClearAndInitLastSItem();
    FSingleCmdRunning = true;
    return SendEngineCmd(aCmdNum, aParam0, aParam1, aParam2);
}

// ================================================================== connecting

void TCustomRQJ2xxxComp::Connect(const QString &aName)
{
    if (IsDeviceBusy()) {
        Log(QStringLiteral("Err"), QStringLiteral("Device is busy! @Connect"));
        ReportError(RQJ2x_csErr_DeviceBusy);
        return;
    }
    // The serial modes share one path, including the one through the adapter. A mode that is
    // neither serial nor Bluetooth does nothing here.
    if (IsSerialMode())
        ConnectSerial(aName);
    else if (FComMod == tComMode_Bluetooth)
        ConnectBLE(aName);
}

// Opens the named port, brings up the adapter's bridge if there is one, then runs the connect list
// with the 9600 baud fallback. With an empty name it becomes a search that connects to the logger
// it finds, provided that automatic connecting is enabled.
void TCustomRQJ2xxxComp::ConnectSerial(const QString &aName)
{
    std::weak_ptr<bool> alive = FAlive;
    // Both conditions are needed: an open port without a connected logger is no error and is
    // closed below before the new attempt.
    if (FDeviceConnected && PortIsOpen()) {
        Log(QStringLiteral("Err"), QStringLiteral("Device connected yet"));
        ReportError(RQJ2x_csErr_DeviceConnectedYet);
        return;
    }
    if (PortIsOpen())
        FCmdComPort->Close();
    Log(QStringLiteral("SYS"), QStringLiteral("Start connecting..."));
    FDeviceConnectedFailed = false;
    // The name ends at its first NUL, so "COM3" followed by NUL and leftover characters gives
    // "COM3". A name that begins with NUL counts as empty.
    const QString name = aName.left(aName.indexOf(QChar(0)) < 0 ? aName.size() : aName.indexOf(QChar(0)));
    if (name.isEmpty()) {
        if (FAutoConnectEnabledWhenFoundDevice) {
            // Set before the search starts, because StartDeviceSearch looks at it to decide
            // whether the connect steps are added to the list. A search that does not start takes
            // it back; otherwise SearchEnd does.
            FAutoConnectOnWhenFoundDeviceOk = true;
            if (!StartDeviceSearch(nullptr))
                FAutoConnectOnWhenFoundDeviceOk = false;
            return;
        }
        Log(QStringLiteral("Err"), QStringLiteral("Entered parameter value is empty"));
        ConnectionFailed();
        ReportError(RQJ2x_csErr_UnknownError);
        return;
    }
    // A value left from an earlier connect would make the list send the repeated request although
    // the rate was not lowered this time.
    FLastConnectTryingSpeedChangedOn = false;
    FCommandEngineComPortSettings->SetPort(name);
    FCommandEngineComPortSettings->ApplyToComport(FCmdComPort.data());
    const bool opened = OpenOwnPort();
    if (alive.expired())
        return;
    if (!opened) {
        Log(QStringLiteral("Err"), QStringLiteral("Port open error."));
        ConnectionFailed();
        ReportError(RQJ2x_csErr_ImTryOpenPortButErrorAtOpen);
        return;
    }
    // The port has to be open already, because SwitchBridgeOn gives up on an adapter that is not
    // connected.
    if (!SwitchBridgeOn(false)) {
        if (alive.expired())
            return;
        Log(QStringLiteral("Err"), QStringLiteral("Error bridge mode not on / not possible switch to bridge mode!"));
        ConnectionFailed();
        ReportError(RQJ2x_csErr_BridgeModeOnError);
        return;
    }
    StartConnectList(true);
}

// The connect list built and started. A list that does not start fails the
// connection; over the serial line (the list with the fallback steps) so does a
// first step that could not be sent.
void TCustomRQJ2xxxComp::StartConnectList(bool aWithFallback)
{
    std::weak_ptr<bool> alive = FAlive;
    BuildConnectSteps(aWithFallback);
    RQJ_FIRE(OnConnecting, OnDeviceConnecting);
    if (alive.expired())
        return;
    SetSystemStatus(RQJ2x_st_DeviceConnecting);
    // The status was set before the start, so a list that does not start has to put it back to
    // idle before the failure is reported.
    if (!StartCmdList()) {
        if (alive.expired())
            return;
        Log(QStringLiteral("Err"), QStringLiteral("Error at command list edit"));
        SetSystemStatus(RQJ2x_st_IDLE);
        ConnectionFailed();
        ReportError(RQJ2x_csErr_UnknownError);
        return;
    }
    // Catches a serial connect that ended with neither success nor a reported failure.
    // FDeviceConnectedFailed prevents a second OnConnectingFailed, and the weak pointer is tested
    // before the members are read.
    if (!RunStartedList(RQJ2x_st_DeviceConnecting) && aWithFallback && !alive.expired() && !FDeviceConnected
        && !FDeviceConnectedFailed)
        ConnectionFailed();
}

// The connect list; without the fallback (Bluetooth LE) steps 3 and 4 are left out.
void TCustomRQJ2xxxComp::BuildConnectSteps(bool aWithFallback)
{
    TCmdSchedulerItems *items = FDeviceCmdList->CmdSchedulerItems();
    items->ClearAndInitLastSItem();
    const int32_t g = RQJ2xGroup_Connect;
    // The flag goes up when the list really runs, not when it is built; ConnectEnd takes it down.
    items->AddNewControlFnc(RQJ2xCmd_ReadDataTable, [this](TBaseSchedulerItem *) {
        FDeviceConnectingProgress = true;
        return 0;
    }, g);
    // Request 1 tells that a logger answers; over Bluetooth LE there is no
    // slower line rate to fall back to.
    items->AddNewQueryFnc(RQJ2xCmd_ReadDataTable, -1, g, nullptr, nullptr,
                          [this, aWithFallback](TBaseSchedulerItem *s, TScdItemResponseCodes) {
                              return ConnectQueryError(s, aWithFallback);
                          });
    if (aWithFallback) {
        // Answered at the first rate, the step returns 2 instead of 0 to pass over the repeated
        // request below, which is meant for the lowered rate.
        items->AddNewControlFnc(RQJ2xCmd_ReadDataTable, [this](TBaseSchedulerItem *) {
            return FLastConnectTryingSpeedChangedOn ? 0 : 2;
        }, g);
        // The repeat gets no further fallback: ConnectQueryError with false fails the connection,
        // so there are at most two tries.
        items->AddNewQueryFnc(RQJ2xCmd_ReadDataTable, -1, g, nullptr, nullptr,
                              [this](TBaseSchedulerItem *s, TScdItemResponseCodes) { return ConnectQueryError(s, false); });
    }
    // Having an answer is not enough; the engine's presence state decides. Without presence,
    // ConnectingEnd clears a connected state left from a port that has since closed, and the test
    // of FDeviceConnected further down ends the rest.
    items->AddNewControlFnc(RQJ2xCmd_ReadDataTable, [this](TBaseSchedulerItem *) {
        if (FCommandEngine->LastPresenceState()) {
            FDeviceConnected = true;
            Log(QStringLiteral("SYS"), QStringLiteral("Connecting succesfull."));
            RQJ_FIRE(OnConnected, OnDeviceConnected);
        } else {
            ConnectingEnd();
        }
        return 0;
    }, g);
    // These requests run after OnConnected has gone out. An error in one of them still turns the
    // connection into a failed one, with FDeviceConnected cleared and OnConnectingFailed sent.
    auto failStop = [this](TBaseSchedulerItem *s, TScdItemResponseCodes) { return ConnectQueryError(s, false); };
    items->AddNewQueryFnc(RQJ2xCmd_ReadFwHwVerInfo, -1, g, nullptr, nullptr, failStop);
    items->AddNewQueryFnc(RQJ2xCmd_ReadTransmitterDevInfo, -1, g, nullptr, nullptr, failStop);
    items->AddNewControlFnc(RQJ2xCmd_ReadTransmitterDevInfo, [this](TBaseSchedulerItem *) {
        return FDeviceConnected ? 0 : -6;
    }, g);
    // The assigned long address is asked for from firmware 107 on: version 106 gives -6 here, 107
    // gives 0.
    items->AddNewControlFnc(RQJ2xCmd_ReadTransmitterDevInfo, [this](TBaseSchedulerItem *) {
        return FCommandEngine->DeviceInfo()->SW_VersionInNumber() < 107 ? -6 : 0;
    }, g);
    // The address is optional. Its error function returns 0, so a missing answer does not undo the
    // connection.
    items->AddNewQueryFnc(RQJ2xCmd_ReadAssignedDevLongAddress, -1, g, nullptr, nullptr,
                          [](TBaseSchedulerItem *, TScdItemResponseCodes) { return 0; });
    items->AddNewSeparatorFnc(RQJ2xCmd_ReadTransmitterDevInfo, g, PassSeparator);
    // As an end function it also runs when a step returned StopList, so the end event follows a
    // failed connect as well.
    items->AddNewEndFnc(RQJ2xCmd_ReadTransmitterDevInfo, [this](TBaseSchedulerItem *s, bool &ok) { ConnectEnd(s, ok); }, g);
    items->CalculateStepNumber(false);
}

// Request 1 unanswered at the command rate: once more at 9600 baud.
int32_t TCustomRQJ2xxxComp::ConnectQueryError(TBaseSchedulerItem *aSender, bool aFallbackAllowed)
{
    Q_UNUSED(aSender);
    // Three things must hold for the slower try: the caller allows it, the error was silence
    // rather than a bad reply, and the line is serial. Any other case fails the connection.
    if (aFallbackAllowed && FLastCommandSendErrorState == RQJ2x_csErr_NoAnswerTimeOut && IsSerialMode()) {
        // Rate and custom rate change inside one update, so that the two values are set together
        // before they are applied to the port.
        FCommandEngineComPortSettings->BeginUpdate();
        FCommandEngineComPortSettings->SetBaudRate(br9600);
        FCommandEngineComPortSettings->SetCustomBaudRate(9600);
        FCommandEngineComPortSettings->EndUpdate();
        FCommandEngineComPortSettings->ApplyToComport(FCmdComPort.data());
        FLastConnectTryingSpeedChangedOn = true;
        // Zero lets the list go on to the step that tests FLastConnectTryingSpeedChangedOn, which
        // then lets the repeated request through.
        return 0;
    }
    ConnectionFailed();
    return StopList;
}

void TCustomRQJ2xxxComp::ConnectEnd(TBaseSchedulerItem *, bool &)
{
    FDeviceConnectingProgress = false;
    Log(QStringLiteral("SYS"), QStringLiteral("End device connecting."));
    const QString port = FComMod == tComMode_Bluetooth ? FBluetoothBLSettings->DeviceIdentifier()
                                                       : FCommandEngineComPortSettings->Port();
    // Taken before the event: a handler that disconnects at once must not make a successful
    // connect look like a failed one below.
    const bool connected = FDeviceConnected;
    std::weak_ptr<bool> alive = FAlive;
    RQJ_FIRE(OnEndConnecting, OnDeviceEndConnecting, connected, port);
    if (!alive.expired() && !connected && !FDeviceConnectedFailed)
        ConnectionFailed(); // a connect that did not succeed always reports its failure
}

// Common end of a failed connect: state first, then port and bridge, the event last, so handlers
// find the serial port closed and may start a new try. FDeviceConnectedFailed tells ConnectEnd and
// StartConnectList that the failure has been reported.
void TCustomRQJ2xxxComp::ConnectionFailed()
{
    std::weak_ptr<bool> alive = FAlive;
    Log(QStringLiteral("SYS"), QStringLiteral("End connecting - Connecting failed!"));
    FDeviceConnected = false;
    FDeviceConnectedFailed = true;
    if (IsSerialMode()) {
        if (PortIsOpen())
            FCmdComPort->Close();
        // With the adapter's settings back to off, the next SwitchBridgeOn sends its command again
        // instead of taking the bridge for already on.
        if (TCustomComportKUL703 *kul = UsableKUL703Port())
            if (kul->DeviceConfingSettings()->IsBridgeModeOn())
                kul->DeviceConfingSettings()->SetBridgeMode(kulBridgeMode_Off);
    }
    if (alive.expired())
        return;
    RQJ_FIRE(OnConnectingFailed, OnDeviceConnectingFailed);
}

// Ends the connected state. OnDisconnected goes out when the state was really set, so a second
// call adds a log line and no second event. The flag is cleared before the event, so handlers
// already see the reader as disconnected.
void TCustomRQJ2xxxComp::ConnectingEnd()
{
    Log(QStringLiteral("SYS"), QStringLiteral("End device connecting."));
    if (FDeviceConnected) {
        FDeviceConnected = false;
        FCommandEngine->SetDisconnectState();
        RQJ_FIRE(OnDisconnected, OnDeviceDisconnected);
    }
}

// ================================================================== disconnecting

void TCustomRQJ2xxxComp::Disconnect()
{
    // A Bluetooth link that is up or still being set up must be closed even if no logger was
    // recognised on it.
    const bool bleUp = FComMod == tComMode_Bluetooth && FBLELink && (FBLELink->IsConnected() || FBLELink->IsBusy());
    // The progress flag stops a nested call, which an event handler or the waiting below could
    // bring in.
    if (FDeviceDisconnectigProgress || (!FDeviceConnected && !bleUp))
        return;
    std::weak_ptr<bool> alive = FAlive;
    FDeviceDisconnectigProgress = true;
    RQJ_FIRE(OnDisconnecting, OnDeviceDisconnecting);
    if (alive.expired())
        return;
    // The job's end functions run while the line is still open, before the timer, engine state and
    // status are reset.
    EndListWithEndFunctions();
    if (alive.expired())
        return;
    StopTimer();
    SetCommandEngineState(RQJ2x_cmest_Idle);
    SetSystemStatus(RQJ2x_st_IDLE);

    if (IsSerialMode()) {
        TCustomComPort *port = FCmdComPort.data();
        // The flag tells that a read was started and its end not yet settled; ReadEnd clears it
        // once the closing request is done. The position can be sent only while the port is open.
        if (PortIsOpen() && FCommandEngine->LoggerReadStartOkSuccessfull()) {
            // The logger keeps what was read: the position goes out before the port closes.
            TUserSettings_RQJ2xxx *us = FCommandEngine->DeviceSettings();
            StartSingle(RQJ2xCmd_SaveEndLogReadPoz, int32_t(us->LoggerReadAddress()), int32_t(us->LoggerPrevStartAddress()),
                        int32_t(us->LoggerPrevEndAddress()));
            if (alive.expired())
                return;
            // The wait ends on success or failure alike, or after the reply time plus the gap time
            // plus 200 ms. Closing goes on in each case, so a silent logger cannot hold up the
            // disconnect.
            WaitLoop([this] { return FCommandEngineState == RQJ2x_cmest_Idle || FCommandEngineState == RQJ2x_cmest_Failed; },
                     ReplyTimeOut(RQJ2xCmd_SaveEndLogReadPoz) + FGapTime + 200);
            if (alive.expired())
                return;
            StopTimer();
            FSingleCmdRunning = false;
            // Cleared whatever the outcome was, so that a later disconnect does not send this
            // position again.
            FCommandEngine->SetLoggerReadStartOkSuccessfull(false);
            SetCommandEngineState(RQJ2x_cmest_Idle);
        }
        if (port && port->Connected()) {
            port->ClearBuffer(true, true);
            port->Close();
        }
        // The adapter's port is closed by now and is opened once more to take the command that
        // switches the bridge off, with or without the target's power.
        if (FComMod == tComMode_KUL703ETarnConnect) {
            if (TCustomComportKUL703 *kul = UsableKUL703Port()) {
                kul->Open();
                if (kul->Connected()) {
                    if (FEnabledPowerSupplyOffIfNeed)
                        kul->SendBridgeModeOffAndPowerOffCmdTo(true);
                    else
                        kul->SendBridgeModeOffCmdTo(true);
                    if (alive.expired())
                        return;
                    kul->Close();
                }
            }
        }
        ConnectingEnd();
    } else if (FComMod == tComMode_Bluetooth) {
        BLEDisconnect();
        if (alive.expired())
            return;
    }
    FDeviceDisconnectigProgress = false;
}

// ================================================================== search

QStringList TCustomRQJ2xxxComp::SearchPortNames(const QStringList *aPortNames) const
{
    QStringList names;
    // A list from the caller replaces the enumeration even when it is empty; StartDeviceSearch
    // then reports that there is no port. Without a list, the enumerator set on the component goes
    // before the system's.
    if (aPortNames) {
        names = *aPortNames;
    } else {
        QList<TSerialPortEntry> ports;
        TSystemSerialPortEnumerator system;
        TSerialPortEnumerator *e = FPortEnumerator ? FPortEnumerator : &system;
        e->Enumerate(ports);
        for (const TSerialPortEntry &p : ports)
            names << p.PortName;
    }
    // A name ends at its first NUL character.
    for (QString &n : names) {
        const qsizetype nul = n.indexOf(QChar(0));
        if (nul >= 0)
            n.truncate(nul);
    }
    return names;
}

// Builds one list of up to two parts: the port search, closed by SearchEnd, and, for an automatic
// connect, the connect steps behind it. It needs an idle, unconnected reader in a serial mode, and
// returns false after reporting why not.
bool TCustomRQJ2xxxComp::StartDeviceSearch(const QStringList *aPortNames)
{
    if (IsDeviceBusy()) {
        Log(QStringLiteral("Err"), QStringLiteral("Device is busy!"));
        ReportError(RQJ2x_csErr_DeviceBusy);
        return false;
    }
    if (!IsSerialMode()) {
        Log(QStringLiteral("Err"), QStringLiteral("Device type is not compatible!"));
        ReportError(RQJ2x_csErr_ThisCmdNotImplementedThisCommMode);
        return false;
    }
    if (FDeviceConnected) {
        Log(QStringLiteral("Err"), QStringLiteral("Device connected yet"));
        ReportError(RQJ2x_csErr_DeviceConnectedYet);
        return false;
    }
    FComportNameLists = SearchPortNames(aPortNames);
    if (FComportNameLists.isEmpty()) {
        Log(QStringLiteral("Err"), QStringLiteral("Not exist any comport"));
        ReportError(RQJ2x_csErr_NotExistAnyComPort);
        return false;
    }
    std::weak_ptr<bool> alive = FAlive;
    if (PortIsOpen())
        FCmdComPort->Close();
    // Results of the previous search must go before the list runs, or SearchQuery would take an
    // old find or an old stop request as the end of this one.
    FDeviceFound = false;
    FFoundedDeviceComportName.clear();
    FSearchDeviceStopRequest = false;
    FSearchPortAwaitingReply = false;
    FSearchAktComportIndexAtList = -1;

    TCmdSchedulerItems *items = FDeviceCmdList->CmdSchedulerItems();
    items->ClearAndInitLastSItem();
    const int32_t g = RQJ2xGroup_Search;
    items->AddNewControlFnc(RQJ2xCmd_ReadDataTable, [this](TBaseSchedulerItem *) {
        // No port opened: straight to the search end.
        return FComportNameLists.isEmpty() || !OpenSearchPortFrom(0) ? -2 : 0;
    }, g);
    // One query item serves the whole port list. SearchQuery decides whether another request goes
    // out, and the index is the port's place in the list, or -1 when no port waits. Silence is a
    // normal result here: the error function returns -3 rather than stopping the list, so the next
    // port gets its turn.
    items->AddNewQueryFnc(
        RQJ2xCmd_ReadDataTable, 0, g, [this](TBaseSchedulerItem *s) { return SearchQuery(s); },
        [this](TBaseSchedulerItem *, int32_t) { return FSearchPortAwaitingReply ? FSearchAktComportIndexAtList : -1; },
        [](TBaseSchedulerItem *, TScdItemResponseCodes) { return -3; });
    items->AddNewSeparatorFnc(RQJ2xCmd_ReadDataTable, g, PassSeparator);
    items->AddNewEndFnc(RQJ2xCmd_ReadDataTable, [this](TBaseSchedulerItem *s, bool &ok) { SearchEnd(s, ok); }, g);
    // Present when ConnectSerial was called without a name. The steps are added now, before it is
    // known whether a logger will be found; the first of them tests that.
    if (FAutoConnectOnWhenFoundDeviceOk) {
        items->AddNewControlFnc(RQJ2xCmd_ReadDataTable, [this](TBaseSchedulerItem *) {
            if (!FDeviceFound || !FAutoConnectEnabledWhenFoundDevice || FFoundedDeviceComportName.isEmpty())
                return -2;
            FDeviceConnectingProgress = true;
            RQJ_FIRE(OnConnecting, OnDeviceConnecting);
            // The logger has already answered during the search, so it counts as connected here. A
            // failed request below takes this back through ConnectQueryError.
            FDeviceConnected = true;
            FCommandEngineComPortSettings->SetPort(FFoundedDeviceComportName);
            FCommandEngineComPortSettings->ApplyToComport(FCmdComPort.data());
            return 0;
        }, g);
        auto failStop = [this](TBaseSchedulerItem *s, TScdItemResponseCodes) { return ConnectQueryError(s, false); };
        items->AddNewQueryFnc(RQJ2xCmd_ReadDataTable, -1, g, nullptr, nullptr, failStop);
        items->AddNewQueryFnc(RQJ2xCmd_ReadFwHwVerInfo, -1, g, nullptr, nullptr, failStop);
        items->AddNewQueryFnc(RQJ2xCmd_ReadTransmitterDevInfo, -1, g, nullptr, nullptr, failStop);
        items->AddNewControlFnc(RQJ2xCmd_ReadTransmitterDevInfo, [this](TBaseSchedulerItem *) {
            return FDeviceConnected ? 0 : -6;
        }, g);
        items->AddNewSeparatorFnc(RQJ2xCmd_ReadTransmitterDevInfo, g, PassSeparator);
        // The end event goes out only after a find, because without one OnConnecting was not sent
        // either.
        items->AddNewEndFnc(RQJ2xCmd_ReadTransmitterDevInfo, [this](TBaseSchedulerItem *, bool &) {
            FDeviceConnectingProgress = false;
            if (FDeviceFound) {
                Log(QStringLiteral("SYS"), QStringLiteral("End device connecting."));
                RQJ_FIRE(OnEndConnecting, OnDeviceEndConnecting, FDeviceConnected, FFoundedDeviceComportName);
            }
        }, g);
    }
    items->CalculateStepNumber(false);
    // Port tries count as steps for the progress display: four ports add four to the step count.
    items->AddCmdStepNumber(int32_t(FComportNameLists.size()));

    RQJ_FIRE(OnDeviceSearchingStart, OnDeviceSearchingStart);
    if (alive.expired())
        return false;
    Log(QStringLiteral("SYS"), QStringLiteral("Start device searching..."));
    SetSystemStatus(RQJ2x_st_DETECTING);
    // Set before the start, because SearchEnd does nothing while this flag is off. A list that
    // does not start clears it again.
    FSearchDeviceInProgress = true;
    if (!StartCmdList()) {
        if (alive.expired())
            return false;
        FSearchDeviceInProgress = false;
        FAutoConnectOnWhenFoundDeviceOk = false;
        SetSystemStatus(RQJ2x_st_IDLE);
        return false;
    }
    return RunStartedList(RQJ2x_st_DETECTING);
}

void TCustomRQJ2xxxComp::StopDeviceSearch()
{
    if (!FSearchDeviceInProgress)
        return;
    // The request is looked at between ports in OpenSearchPortFrom and at the next result in
    // SearchQuery; SearchEnd then marks the list as not successful.
    FSearchDeviceStopRequest = true;
    // A stop needs no question: the search ends at the next reply.
    if (FSimpleCmdListProcessing)
        FProcessCancel = true;
}

// Opens the first port from aIndex on that opens (and whose adapter takes the
// bridge mode); false when none is left.
bool TCustomRQJ2xxxComp::OpenSearchPortFrom(int32_t aIndex)
{
    std::weak_ptr<bool> alive = FAlive;
    const int32_t count = int32_t(FComportNameLists.size());
    FSearchPortAwaitingReply = false;
    for (int32_t i = aIndex; i < count && !FSearchDeviceStopRequest; ++i) {
        const QString name = FComportNameLists.at(i);
        // An empty name ends the search. With "COM1", "" and "COM3", COM3 is not tried, and the
        // progress event carries the port count in place of an index.
        if (name.isEmpty()) {
            RQJ_FIRE(OnDeviceSearchingProgress, OnDeviceSearchingProgress, count, count, QString(), dsState_PortNotSuccessOpening);
            return false;
        }
        // Stored before the port is tried, since SearchQuery takes the port's name from it and
        // continues with the index after it.
        FSearchAktComportIndexAtList = i;
        RQJ_FIRE(OnDeviceSearchingProgress, OnDeviceSearchingProgress, i, count, name, dsState_TestOpenPortPossible);
        if (alive.expired())
            return false;
        TCustomComPort *port = FCmdComPort.data();
        if (port->Port() != name && port->Connected())
            port->Close();
        FCommandEngineComPortSettings->SetPort(name);
        FCommandEngineComPortSettings->ApplyToComport(port);
        const bool opened = OpenOwnPort();
        if (alive.expired())
            return false;
        if (opened) {
            RQJ_FIRE(OnDeviceSearchingProgress, OnDeviceSearchingProgress, i, count, name, dsState_OpenPortOk);
            if (SwitchBridgeOn(true)) {
                // Set once the port is open and the bridge is on; from here on SearchQuery owes
                // this port a result.
                FSearchPortAwaitingReply = true;
                return true;
            }
            if (alive.expired())
                return false;
            Log(QStringLiteral("Err"), QStringLiteral("Error bridge mode not on / not possible switch to bridge mode!"));
            RQJ_FIRE(OnDeviceSearchingProgress, OnDeviceSearchingProgress, i, count, name, dsState_DeviceNotPresent);
            port->Close();
        } else {
            RQJ_FIRE(OnDeviceSearchingProgress, OnDeviceSearchingProgress, i, count, name, dsState_PortNotSuccessOpening);
        }
        if (alive.expired())
            return false;
        // A port that could not be used is done without a request, so its step is counted here:
        // index 2 reports 3.
        RQJ_FIRE(OnCommandListProcessing, OnCommandListProcessing, i + 1);
    }
    return false;
}

// Step 2 of the search: after a reply (or its absence) the port's result is
// reported once; then the next port opens and request 1 goes to it.
int32_t TCustomRQJ2xxxComp::SearchQuery(TBaseSchedulerItem *aSender)
{
    std::weak_ptr<bool> alive = FAlive;
    // On the first pass no answer belongs to this item yet, so the block is skipped and the
    // request goes to the port the control step opened. Clearing the flag at once is what keeps
    // the result from being reported twice.
    if (aSender == FAnsweredItem && FSearchPortAwaitingReply) {
        FSearchPortAwaitingReply = false;
        const int32_t count = int32_t(FComportNameLists.size());
        const QString name = FComportNameLists.value(FSearchAktComportIndexAtList);
        if (FCommandEngine->LastPresenceState()) {
            FDeviceFound = true;
            FFoundedDeviceComportName = name;
            RQJ_FIRE(OnDeviceSearchingProgress, OnDeviceSearchingProgress, FSearchAktComportIndexAtList, count, name, dsState_OkDevicePresent);
            if (alive.expired())
                return -1;
            RQJ_FIRE(OnDeviceFound, OnDeviceFound, name);
        } else {
            Log(QStringLiteral("SYS"), QStringLiteral("Device not found in %1 Port!").arg(name));
            RQJ_FIRE(OnDeviceSearchingProgress, OnDeviceSearchingProgress, FSearchAktComportIndexAtList, count, name, dsState_DeviceNotPresent);
            if (alive.expired())
                return -1;
            // After a stop request the port's own state is still reported, but not as a device
            // that was not found.
            if (!FSearchDeviceStopRequest)
                RQJ_FIRE(OnDeviceNotFound, OnDeviceNotFound);
        }
        if (alive.expired())
            return -1;
    }
    // Returning 1 ends the query without a further request, while 0 at the end lets request 1 go
    // out.
    if (FDeviceFound || FSearchDeviceStopRequest)
        return 1;
    // With three ports, silence on index 1 closes that port and opens index 2; after index 2 the
    // call gets 3, finds nothing left and the search ends.
    if (!FSearchPortAwaitingReply) {
        if (PortIsOpen())
            FCmdComPort->Close();
        if (!OpenSearchPortFrom(FSearchAktComportIndexAtList + 1))
            return 1;
    }
    return 0;
}

// Closes the search part of the list. A port with a logger on it stays open for the connect steps
// that may follow; otherwise the port is closed. The progress flag makes a second call return
// before it reports the end again.
void TCustomRQJ2xxxComp::SearchEnd(TBaseSchedulerItem *, bool &aOk)
{
    if (FSearchDeviceStopRequest)
        aOk = false;
    // The connect steps are already in the list, so clearing this affects the next search and not
    // the current one.
    FAutoConnectOnWhenFoundDeviceOk = false;
    if (!FSearchDeviceInProgress)
        return;
    FSearchDeviceInProgress = false;
    if (!FDeviceFound && PortIsOpen())
        FCmdComPort->Close();
    Log(QStringLiteral("SYS"), QStringLiteral("End device searching."));
    Log(QStringLiteral("SYS"), FDeviceFound ? QStringLiteral("Device found. Port: %1").arg(FFoundedDeviceComportName)
                                            : QStringLiteral("Device not found!"));
    RQJ_FIRE(OnDeviceSearchingEnd, OnDeviceSearchingEnd, FDeviceFound, FFoundedDeviceComportName);
}

// ================================================================== single requests and short lists

bool TCustomRQJ2xxxComp::SendReadDevInfoCmd()
{
    if (!EnsureConnectedAndIdle(false))
        return false;
    return StartSingle(RQJ2xCmd_ReadDataTable);
}

bool TCustomRQJ2xxxComp::SendTerminateLoggerReadCmd()
{
    if (!EnsureConnectedAndIdle(false))
        return false;
    return StartSingle(RQJ2xCmd_TerminateLoggerRead);
}

// The addresses travel as signed parameters with their bits kept: 0xFFFFFFFF goes out as -1 and
// converts back to the same address.
bool TCustomRQJ2xxxComp::SendEndLogReadCmd(uint32_t aReadAddress, uint32_t aPrevStart, uint32_t aPrevEnd)
{
    if (!EnsureConnectedAndIdle(false))
        return false;
    return StartSingle(RQJ2xCmd_SaveEndLogReadPoz, int32_t(aReadAddress), int32_t(aPrevStart), int32_t(aPrevEnd));
}

// Runs the single request as a list with its own system status, unlike the requests sent through
// StartSingle. An error stops the list.
bool TCustomRQJ2xxxComp::SendReadConnectedTransmitterDevInfoCmd()
{
    if (!EnsureConnectedAndIdle(true))
        return false;
    TCmdSchedulerItems *items = FDeviceCmdList->CmdSchedulerItems();
    items->ClearAndInitLastSItem();
    auto stop = [](TBaseSchedulerItem *, TScdItemResponseCodes) { return StopList; };
    items->AddNewQueryFnc(RQJ2xCmd_ReadTransmitterDevInfo, -1, RQJ2xGroup_TransmitterInfo, nullptr, nullptr, stop);
    items->AddNewSeparatorFnc(RQJ2xCmd_ReadTransmitterDevInfo, 0, PassSeparator);
    return RunBuiltList(RQJ2x_st_GETDevINFO);
}

// After the erase the transmitter info is read again, because the addresses held from before
// describe the old memory content. If the erase fails, StopList keeps that second request from
// being sent.
bool TCustomRQJ2xxxComp::SendEraseLogMemoryCmd()
{
    if (!EnsureConnectedAndIdle(false))
        return false;
    TCmdSchedulerItems *items = FDeviceCmdList->CmdSchedulerItems();
    items->ClearAndInitLastSItem();
    auto stop = [](TBaseSchedulerItem *, TScdItemResponseCodes) { return StopList; };
    items->AddNewQueryFnc(RQJ2xCmd_EraseAllLoggerData, -1, RQJ2xGroup_Erase, nullptr, nullptr, stop);
    items->AddNewQueryFnc(RQJ2xCmd_ReadTransmitterDevInfo, -1, 0, nullptr, nullptr, stop);
    items->AddNewSeparatorFnc(RQJ2xCmd_ReadTransmitterDevInfo, 0, PassSeparator);
    return RunBuiltList(RQJ2x_st_SendSettings);
}

// ================================================================== reading

bool TCustomRQJ2xxxComp::SpecMemRead_SendReadLogMemoryCmd(uint32_t aStartAddress, uint32_t aEndAddress, bool aSectorMode,
                                                          bool aFastReadModeOn)
{
    if (!FDeviceConnected || IsDeviceBusy())
        return SendReadLogMemoryCmd(aFastReadModeOn, false, aSectorMode, false); // reports why
    // Set after the check above, so a refused call does not change the range of a read that is
    // running. ReadPrepare picks the range up when its step runs.
    FSpecMemReadModeOn = true;
    FSpecMemReadStartAddress = aStartAddress;
    FSPecMemReadEndAddress = aEndAddress;
    if (!SendReadLogMemoryCmd(aFastReadModeOn, false, aSectorMode, false)) {
        // ReadEnd clears the mode after a read; this covers a list that reported failure, so that
        // the next plain read is not limited to this range.
        FSpecMemReadModeOn = false;
        return false;
    }
    return true;
}

// Builds the whole read: fresh transmitter info, the range from ReadPrepare, the start request,
// pages or sectors as long as NextPageIndex gives addresses, then the stored position. The options
// are kept in members because the later steps need them.
bool TCustomRQJ2xxxComp::SendReadLogMemoryCmd(bool aFastReadModeOn, bool aReadLastReadMemAddress, bool aSectorMode,
                                              bool aForcedStart)
{
    if (!EnsureConnectedAndIdle(true))
        return false;
    FReadForcedStartMemAddress = aForcedStart;
    FReadLastReadMemAddress = aReadLastReadMemAddress;
    FSectorMode = aSectorMode;
    // Earlier records stay in the table in one case: a read that continues from the last position
    // without a forced start. Otherwise reading begins anew and the old records would mix with the
    // new ones.
    FCommandEngine->SetClearLogItemsTableHolderBeforeStartRead(aForcedStart || !aReadLastReadMemAddress);
    FCommandEngine->SetBLESectorOlvasasModeOn(FComMod == tComMode_Bluetooth && aSectorMode);
    FLoggerReadingComPortSettings->SetBaudRate(brCustom);
    // Firmware below 107 is read at 921600 baud, from 107 on at 2000000.
    FLoggerReadingComPortSettings->SetCustomBaudRate(FCommandEngine->DeviceInfo()->SW_VersionInNumber() < 107 ? 921600 : 2000000);

    TCmdSchedulerItems *items = FDeviceCmdList->CmdSchedulerItems();
    items->ClearAndInitLastSItem();
    const int32_t g = RQJ2xGroup_Read;
    auto readError = [this](TBaseSchedulerItem *s, TScdItemResponseCodes) { return ReadErrorFnc(s); };
    items->AddNewControlFnc(RQJ2xCmd_ReadTransmitterDevInfo, [](TBaseSchedulerItem *) { return 0; }, g);
    // The write address may have moved since connecting, so the info is read again before
    // ReadPrepare works out the range.
    items->AddNewQueryFnc(RQJ2xCmd_ReadTransmitterDevInfo, -1, g, nullptr, nullptr, readError);
    items->AddNewControlFnc(RQJ2xCmd_ReadTransmitterDevInfo, [this](TBaseSchedulerItem *) { return ReadPrepare(); }, g);
    items->AddNewQueryFnc(aFastReadModeOn ? RQJ2xCmd_StartFastReadLogger : RQJ2xCmd_StartReadLogger, -1, g, nullptr, nullptr,
                          readError);
    const uint32_t step = aSectorMode ? FCommandEngine->TransmitterDevInfo()->LoggerSectorByteSize()
                                      : FCommandEngine->TransmitterDevInfo()->LoggerPageByteSize();
    // The step size is captured by value, since the function is kept in the list beyond this local
    // variable.
    items->AddNewQueryFnc(
        aSectorMode ? RQJ2xCmd_ReadLoggerSector : RQJ2xCmd_ReadLoggerPage, -1, g, [](TBaseSchedulerItem *) { return 0; },
        [this, step](TBaseSchedulerItem *, int32_t) { return NextPageIndex(step); }, readError);
    items->AddNewQueryFnc(RQJ2xCmd_SaveEndLogReadPoz, -1, g, nullptr, nullptr, readError);
    items->AddNewSeparatorFnc(RQJ2xCmd_SaveEndLogReadPoz, g, PassSeparator);
    items->AddNewEndFnc(RQJ2xCmd_SaveEndLogReadPoz, [this](TBaseSchedulerItem *s, bool &ok) { ReadEnd(s, ok); }, g);
    return RunBuiltList(RQJ2x_st_ReadingDeviceData);
}

// Silence may be retried when the window says so; anything else stops the read.
int32_t TCustomRQJ2xxxComp::ReadErrorFnc(TBaseSchedulerItem *)
{
    if (FLastCommandSendErrorState != RQJ2x_csErr_NoAnswerTimeOut)
        return StopList;
    // One variable passes through the handlers in turn, so a later handler sees and may change an
    // earlier one's answer; the component's own handler has the last word. With no handler set the
    // read stops.
    bool retry = false;
    FEventLinkList.ForEach([&](TEventLinkRQJ2xxx *aLink) {
        if (auto handler = aLink->OnErrorAtReadLog)
            handler(this, retry);
    });
    if (OnErrorAtReadLog)
        OnErrorAtReadLog(this, retry);
    return retry ? -4 : StopList;
}

// Where the read starts and how many pages it takes. The count is signed: a
// read address beyond the write address (without overrun) leaves nothing to read.
int32_t TCustomRQJ2xxxComp::ReadPrepare()
{
    TTransmitterDevInfo_RQJ2xxx *t = FCommandEngine->TransmitterDevInfo();
    TUserSettings_RQJ2xxx *us = FCommandEngine->DeviceSettings();
    // Without valid addresses no range can be worked out, so -2 is returned here as it is for an
    // empty range.
    if (!t->ValuesValid())
        return -2;
    // -1 means that no page was requested yet, which lets the first NextPageIndex return the start
    // address unchanged.
    FAktReadPage = -1;
    FAktOsszesPage = 0;
    // A page size of 0 would divide by zero below, so at least 1 is used.
    const int64_t page = std::max<int64_t>(t->LoggerPageByteSize(), 1);
    int64_t count = 0;
    uint32_t current = 0;
    // A given range overrides the logger's own pointers: 0x1000 to 0x2000 with 256-byte pages
    // gives 4096 / 256 = 16 pages. A partial page is not counted.
    if (FSpecMemReadModeOn) {
        current = FSpecMemReadStartAddress;
        count = (int64_t(FSPecMemReadEndAddress) - int64_t(FSpecMemReadStartAddress)) / page;
        FAktStartRDAddress = current;
        FAktEndRDAddress = FSPecMemReadEndAddress;
    } else {
        // After an overrun the memory is full and the oldest data lies at the write address, so
        // reading starts there and covers the whole memory; a forced start begins at 0 instead.
        if (t->LoggerOverRun()) {
            current = FReadForcedStartMemAddress ? 0 : t->LoggerWriteAddress();
            count = int64_t(t->LoggerMaxAddress()) / page;
        } else {
            // With write address 4096, read address 1024 and 256-byte pages, continuing gives 12
            // pages and a forced start gives 16.
            current = FReadLastReadMemAddress && !FReadForcedStartMemAddress ? t->LoggerReadAddress() : 0;
            count = (int64_t(t->LoggerWriteAddress()) - int64_t(current)) / page;
        }
        FAktStartRDAddress = current;
        FAktEndRDAddress = t->LoggerWriteAddress();
    }
    us->SetAktRDLoggerPageAddress(current);
    if (count <= 0) {
        Log(QStringLiteral("SYS"), QStringLiteral("Nothing to read."));
        return -2;
    }
    FAktOsszesPage = int32_t(std::min<int64_t>(count, INT32_MAX));
    RQJ_FIRE(OnLogReadStart, OnLogReadStart);
    return 0;
}

// The next page (or sector) address; -1 when the read is done.
int32_t TCustomRQJ2xxxComp::NextPageIndex(uint32_t aStep)
{
    TTransmitterDevInfo_RQJ2xxx *t = FCommandEngine->TransmitterDevInfo();
    TUserSettings_RQJ2xxx *us = FCommandEngine->DeviceSettings();
    // A 4096-byte sector of 256-byte pages advances the count by 16. Both limits of 1 guard
    // against sizes of 0 and a sector smaller than a page.
    const int32_t pagesPerStep = FSectorMode ? std::max<int32_t>(t->LoggerSectorByteSize() / std::max<int32_t>(t->LoggerPageByteSize(), 1), 1) : 1;
    bool done = false;
    uint32_t current = us->AktRDLoggerPageAddress();
    if (FAktReadPage < 0) {
        FAktReadPage = 0;
    } else if (!t->LoggerOverRun() || FSpecMemReadModeOn) {
        // From 0 to end address 1024 in steps of 256, the calls give 0, 256, 512 and 768; the next
        // value reaches the end, which is not read itself.
        if (current < FAktEndRDAddress) {
            current += aStep;
            FAktReadPage += pagesPerStep;
            done = current >= FAktEndRDAddress;
        } else {
            done = true;
        }
    } else if (FAktReadPage < FAktOsszesPage) {
        // The maximum address is itself read before the wrap to 0. With maximum 768, steps of 256
        // and a start at 512, the order is 512, 768, 0, 256, and the count then reaches 768 / 256
        // = 3, which ends the read.
        current = current < t->LoggerMaxAddress() ? current + aStep : 0;
        FAktReadPage += pagesPerStep;
    } else {
        done = true;
    }
    // The address beyond the end is not stored, so the setting keeps the last address that was
    // requested.
    if (!done)
        us->SetAktRDLoggerPageAddress(current);
    // The request that stores the position follows this step, so the read address must be set
    // first. A cancelled read is handled in ReadEnd.
    if (done && !FProcessCancel) {
        us->BeginUpdate();
        us->SetLoggerReadAddress(us->LastRDLoggerPageAddress());
        us->EndUpdate();
    }
    RQJ_FIRE(OnLogReadProcessing, OnLogReadProcessing, FAktOsszesPage, FAktReadPage);
    return done ? -1 : int32_t(current);
}

// May run twice for a cancelled read: the first pass queues the closing request and returns, the
// later one logs the counts and sends the end event. The range mode is dropped first, so it does
// not carry over into the next read.
void TCustomRQJ2xxxComp::ReadEnd(TBaseSchedulerItem *, bool &aOk)
{
    FSpecMemReadModeOn = false;
    TUserSettings_RQJ2xxx *us = FCommandEngine->DeviceSettings();
    if (FCommandEngine->LoggerReadStartOkSuccessfull()) {
        // The extra request needs a usable line, a list that is not being ended hard, and
        // FLastCmdSendedWaitEnd still off; that last test keeps a second pass from queuing it
        // again.
        if (FProcessCancel && !FEndingListHard && !FLastCmdSendedWaitEnd
            && (IsSerialMode() ? PortIsOpen() : BLELinkUsable())) {
            // A cancelled read still stores how far it got.
            us->BeginUpdate();
            us->SetLoggerReadAddress(us->LastRDLoggerPageAddress());
            us->EndUpdate();
            FLastCmdSendedWaitEnd = true;
            FNeedNextCycle = true;
            FExtraExchangeInFlight = true;
            SetCommandEngineState(RQJ2x_cmest_IdleNextCmd);
            // Queued so that the request goes out after the current list processing has returned.
            // The state is tested again then, because the list may have ended meanwhile, and Qt
            // drops the call if the component is gone.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (FSimpleCmdListProcessing && FExtraExchangeInFlight && !SendEngineCmd(RQJ2xCmd_SaveEndLogReadPoz))
                        FExtraExchangeInFlight = false;
                },
                Qt::QueuedConnection);
            return;
        }
        // The closing exchange is over, so Disconnect no longer has a position to store.
        if (FLastCmdSendedWaitEnd)
            FCommandEngine->SetLoggerReadStartOkSuccessfull(false);
    }
    Log(QStringLiteral("SYS"), QStringLiteral("Log read end. Readed record count: %1").arg(FCommandEngine->ReadRecordCount()));
    Log(QStringLiteral("SYS"), QStringLiteral("Lost or skiped record count: %1").arg(FCommandEngine->LostOrSkipedRecordCount()));
    Log(QStringLiteral("SYS"), QStringLiteral("Lost or skiped page count: %1").arg(FCommandEngine->LostOrSkipedPageCount()));
    const TOneRQJPageLogItems *table = FCommandEngine->LogItemsTableHolder()->GetLogItemsTable();
    // Records left from an earlier read do not make a read that found nothing a success.
    const bool haveRecords = FAktOsszesPage > 0 && table && table->Count() > 0;
    // A cancelled read is not a success even when it delivered records; the list must also have
    // carried out its commands without error.
    const bool success = aOk && !FProcessCancel && haveRecords
        && FDeviceCmdList->CmdSchedulerItems()->IsAllCmdSuccessfullProcessed(-1, -1);
    RQJ_FIRE(OnLogReadProcessdEnd, OnLogReadProcessdEnd, success);
}
