// The window's handlers on its transport engine and its network (the two hook
// sets), the transport state, the connection and the modem-error state.

#include "NodeListForm.h"

#include "ComEngine.h"
#include "DevHartGeneric.h"
#include "DeviceWaitingAltForms.h"
#include "DialogService.h"
#include "HARTNetwork.h"
#include "LogForm.h"
#include "ScanningNetworkForm.h"
#include "NodeStatusBar.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QToolBar>
#include <QTreeWidget>
#include <utility>

// ============================================================ hook sets

void TNodeListForm::HookAllEvents()
{
    HookTransport(true);
    HookNetworkPart(true);
    HookWindowEvents(true);
}

void TNodeListForm::UnhookNetworkEvents()
{
    HookNetworkPart(false);
}

void TNodeListForm::UnhookAllEvents()
{
    HookTransport(false);
    HookNetworkPart(false);
    HookWindowEvents(false);
}

// Each hook set is a link (set) the window owns: switching a set off, or the
// window going, clears exactly the handlers that set put on.
void TNodeListForm::HookTransport(bool aOn)
{
    FTransportLinks.Release();
    TComEngine *engine = ComEngine();
    if (!engine || !aOn)
        return;
    THandlerLinkSet &l = FTransportLinks;
    l.Set(engine, &TComEngine::SetOnStateChanged, [this](QObject *, const QString &s) { ComStateChanged(s); });
    l.Set(engine, &TComEngine::SetOnMessage, [this](QObject *, const QString &m) { ComMessage(m); });
    l.Set(engine, &TComEngine::SetOnComEngineTerminatedError,
          [this](QObject *, const QString &e, int32_t code) { ComTerminatedError(e, code); });
    l.Set(engine, &TComEngine::SetOnStartConnecting, [this](QObject *) { ComConnectingStart(); });
    l.Set(engine, &TComEngine::SetOnConnectingEnd, [this](QObject *, bool ok) { ComConnectingEnd(ok); });
}

// Listened through a link the window owns: deleting it is all the unhooking there is
// (the network never calls a link that is gone), also from inside its own event.
void TNodeListForm::HookWindowEvents(bool aOn)
{
    delete std::exchange(FWindowLink, nullptr);
    THARTNetwork *n = FHartNetworks;
    if (!n || !aOn)
        return;
    FWindowLink = new THARTNetworkEventLinks(this);
    FWindowLink->FOnDevProgWinShow = [this](QObject *, int32_t node, int32_t dev) { DevProgWinShow(node, dev); };
    FWindowLink->FOnDevProgWinClose = [this](QObject *, int32_t node, int32_t dev) { DevProgWinClose(node, dev); };
    FWindowLink->FOnDevCalWinShow = [this](QObject *, int32_t node, int32_t dev) { DevCalWinShow(node, dev); };
    FWindowLink->FOnDevCalWinClose = [this](QObject *, int32_t node, int32_t dev) { DevCalWinClose(node, dev); };
    n->RegisterLink(FWindowLink);
}

// The network part: one link the window owns, and the single-device exchange
// handlers borrowed through the network's stack (given back when the part goes off
// or the window goes, whoever borrowed over them since).
void TNodeListForm::HookNetworkPart(bool aOn)
{
    delete std::exchange(FNetworkLink, nullptr);
    THARTNetwork *n = FHartNetworks;
    if (n)
        FExchangeHandlers.GiveBack(n);
    else
        FExchangeHandlers.Clear();
    if (!n || !aOn)
        return;
    auto *l = new THARTNetworkEventLinks(this);
    l->FOnDeviceSearchingStart = [this](QObject *, int32_t, bool special) { DetectStart(special); };
    l->FOnDeviceSearchingProgress = [this](QObject *, int32_t pos, int32_t, TFoundTypes found, const QString &msg) {
        DetectProgress(pos, found, msg);
    };
    l->FOnDeviceSearchingCancel = [](QObject *, uint8_t, bool &enabled) { enabled = true; };
    l->FOnEndOfDetect = [this](QObject *, uint8_t count) { DetectEnd(count, false); };
    l->FOnDeviceSearchingEndCancel = [this](QObject *, uint8_t count) { DetectEnd(count, true); };
    l->FOnErrorOfDetect = [this](QObject *, uint8_t count, const QString &error, bool end) {
        DetectError(count, error, end);
    };
    l->FOnDeviceChanged = [this](QObject *, THART_Generic *device, TSystemStatus) { DeviceChanged(device); };
    l->FOnFrameError = [this](QObject *, THART_Generic *device, TSystemStatus) { FrameError(device); };
    l->FOnPollingStart = [this](QObject *, int32_t) { PollingStarted(); };
    l->FOnPollingEnd = [this](QObject *) { PollingEnded(); };
    l->FOnPollingError = [this](QObject *, const QString &error, int32_t dev) { PollingDeviceError(error, dev); };
    l->FOnNoMorePollingError = [this](QObject *, int32_t dev) { PollingNoMoreDeviceError(dev); };
    l->FOnPollingProgress = [this](QObject *, int32_t dev, int32_t cmd, int32_t state) {
        PollingProgress(dev, cmd, state);
    };
    l->FOnPollingMaxTimerProgress = [this](QObject *, uint32_t left, uint32_t elapsed) {
        PollingMaxTimerProgress(left, elapsed != 0, false);
    };
    l->FOnPollingGlobalMaxTimerProgress = [this](QObject *, uint32_t left, uint32_t elapsed) {
        PollingMaxTimerProgress(left, elapsed != 0, true);
    };
    // The transport's state and message stay the ones HookTransport put on: the stack
    // swaps them with the exchange handlers.
    THARTNetworkExchangeHandlers exchange;
    if (TComEngine *engine = ComEngine()) {
        exchange.StateChanged = engine->OnStateChanged();
        exchange.Message = engine->OnMessage();
    }
    HookBatchEvents(l, exchange);
    FNetworkLink = l;
    n->RegisterLink(l);
    FExchangeHandlers.Borrow(n, exchange);
}

// ============================================================ transport

void TNodeListForm::ComStateChanged(const QString &aState)
{
    NodeStatusBar->SetPanelText(1, aState);
}

void TNodeListForm::ComMessage(const QString &aMessage)
{
    NodeStatusBar->SetPanelText(0, aMessage);
    if (FSystemLogForm)
        FSystemLogForm->Add_Log(QStringLiteral("SYS"), aMessage, LogClass_AutoByClassName);
}

bool TNodeListForm::PortOpen() const
{
    const TComEngine *engine = ComEngine();
    return engine && engine->Connected();
}

void TNodeListForm::OpenPortIfClosed()
{
    TComEngine *engine = ComEngine();
    if (engine && !engine->Connected() && !PollingRunning())
        engine->Open(true);
}

void TNodeListForm::SetFormEnabled(bool aOn)
{
    // The content, not the widget: the wait and scanning windows are its children.
    DeviceNode_ToolBar->setEnabled(aOn);
    BottomClientPanel->setEnabled(aOn);
}

bool TNodeListForm::FormEnabled() const
{
    return BottomClientPanel->isEnabled();
}

void TNodeListForm::FocusListWhenActive()
{
    if (isActiveWindow() && isVisible())
        DeviceListView->setFocus();
}

void TNodeListForm::ComConnectingStart()
{
    FWaitConnectDHF->SetMessageTitle(QStringLiteral(" "));
    FWaitConnectDHF->SetMessageStr(tr("Open the communication port is in progress..."));
    FWaitConnectDHF->SetCancelAbortGombVisible(false);
    FormRepozToOwnerForm(FWaitConnectDHF, this, fp_Center);
    FWaitConnectDHF->Show();
    SetFormEnabled(false);
}

void TNodeListForm::ComConnectingEnd(bool aSuccess)
{
    if (aSuccess) {
        Action_Connect->setEnabled(false);
        Action_Disconnect->setEnabled(true);
        // The ticks kept through a lost port poll again.
        if (!FErrorModem)
            PollingEnabledByMeasRule();
    }
    FWaitConnectDHF->Close();
    SetFormEnabled(true);
    FocusListWhenActive();
}

void TNodeListForm::ComTerminatedError(const QString &, int32_t aCode)
{
    if (aCode != -1)
        return;
    for (int i = 0; i < 3; ++i)
        NodeStatusBar->SetPanelText(i, QString());
    const QString lost =
        tr("The communication port disappeared or no longer exists!\r\nCheck the Modem and / or the communication port!");
    // The log keeps the loss after the message box is gone.
    Log(QString(lost).replace(QStringLiteral("\r\n"), QStringLiteral(" ")), LogClass_ERR);
    // Told once the transport's callback has returned: nothing runs inside the box.
    QueueMessageDlg(this, lost, mtError, {mbOK});
    if (FHartNetworks)
        FHartNetworks->TerminatedInProgressProcess();
    FDeviceHozzaferesForm->Close();
    FScanningNetworkForm->hide(); // close() would run its abort
    SetFormEnabled(true);
    EnterModemErrorState();
}

// ============================================================ connection and the modem error

void TNodeListForm::TryConnectToCommunicationPort()
{
    LeaveModemErrorState();
    OpenPortIfClosed();
}

void TNodeListForm::ConnectExecute()
{
    TryConnectToCommunicationPort();
}

void TNodeListForm::DisconnectFromCommunicationPort()
{
    DisconnectExecute();
}

void TNodeListForm::DisconnectExecute()
{
    if (!FHartNetworks)
        return;
    if (PollingRunning() || FHartNetworks->GetSystemStatus() != sys_stat_IDLE) {
        DialogService().MessageDlg(tr("You can not disconnect because the polling is progressing now!"), mtWarning,
                                   {mbOK});
        return;
    }
    if (TComEngine *engine = ComEngine())
        engine->Close();
    Action_Connect->setEnabled(true);
    DisablePollingAction();
}

void TNodeListForm::SetEnableDisableFormAtModemError(bool aFormEnabled)
{
    if (aFormEnabled)
        LeaveModemErrorState();
    else
        EnterModemErrorState();
}

void TNodeListForm::EnterModemErrorState()
{
    if (FHartNetworks)
        FHartNetworks->TerminatedInProgressProcess();
    // The windows go; the ticks stay for when the port is back.
    RouteHideAllMeasWindows();
    RouteCloseAllTrendWindows(false);
    if (FHartNetworks)
        FHartNetworks->CloseAllDeviceSideWindows();
    for (QAction *a : FPortActions->actions())
        a->setEnabled(false);
    FPortActions->setEnabled(false);
    FErrorModem = true;
    // Without the port no row's status holds: a grey row says nothing rather than "OK!".
    for (int32_t r = 0; r < RowCount(); ++r)
        SetDeviceStatusStr(r, QString());
    DeviceListView->setEnabled(false);
    QPalette p = DeviceListView->palette();
    p.setColor(QPalette::Base, QColor(160, 160, 164));
    DeviceListView->setPalette(p);
    PaintAllRows();
    if (TComEngine *engine = ComEngine())
        engine->Close();
    for (QAction *a : {Action_NodeSettings, Action_Connect, Action_Disconnect})
        a->setEnabled(true);
}

void TNodeListForm::LeaveModemErrorState()
{
    if (!FErrorModem)
        return;
    for (int32_t r = 0; r < RowCount(); ++r)
        SetDeviceStatusStr(r, QString());
    FPortActions->setEnabled(true);
    for (QAction *a : {Action_DeviceDetecting, Action_DeviceDetectingAll, Action_NodeSettings, Action_DeviceSettings})
        a->setEnabled(true);
    DeviceListView->setEnabled(true);
    DeviceListView->setPalette(QPalette());
    FErrorModem = false;
    PaintAllRows();
}
