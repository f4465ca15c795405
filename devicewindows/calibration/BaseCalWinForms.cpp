/*
 * Runs the life of a window bound to one device: it finds the network, swaps its own exchange
 * handlers in, and gives the earlier ones back on release. Binding starts in AfterConstruction
 * through SetDevice, which looks for a network and installs the handlers; the connected flag keeps
 * installing and restoring from running twice. While bound, batch events arrive through lambdas
 * that call the virtual methods, which open, update and close the wait form and disable the window
 * meanwhile. Showing runs in two stages, the direct callbacks first and the after-show work queued
 * behind them.
 */
#include "BaseCalWinForms.h"

#include "BatchErrorQuestion.h"
#include "ComEngine.h"
#include "DevHartGeneric.h"
#include "DeviceStatusBar.h"
#include "DeviceWaitingAltForms.h"
#include "DialogService.h"
#include "Format.h"
#include "FormatSettings.h"
#include "HARTGeneric.h"
#include "HARTNetwork.h"
#include "ModalWindowPlacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// A free function has no tr(), so the translation context of the class is named by hand.
TBatchErrorTexts BaseCalWinErrorTexts()
{
    TBatchErrorTexts texts;
    texts.WriteProtected = QCoreApplication::translate(
        "TBaseCalWin",
        "The device is password protected!\nThe given password is wrong, enter the correct password and try again!");
    texts.RetryCancelIgnore =
        QCoreApplication::translate("TBaseCalWin", "Retry, process Cancel, or jump to the next item (Ignore)?");
    return texts;
}

} // namespace

// Only builds the widgets and remembers the device. Binding here would call the hooks before the
// subclass exists, so AfterConstruction has to follow.
TBaseCalWin::TBaseCalWin(QObject *AOwner, TDev_HartGeneric *ADevice, QWidget *parent)
    : QDialog(parent), FOwner(AOwner), FConstructionDevice(ADevice)
{
    setObjectName(QStringLiteral("TBaseCalWin"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FContentLayout = new QVBoxLayout;
    layout->addLayout(FContentLayout, 1);
    FBottomPanel = new QWidget(this);
    FBottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    layout->addWidget(FBottomPanel);
    FFormStatusBar = new TDeviceStatusBar(this);
    FFormStatusBar->setObjectName(QStringLiteral("FormStatusBar"));
    layout->addWidget(FFormStatusBar);

    FHARTNetworkLink = new THARTNetworkEventLinks(this);
    FDeviceHozzaferesForm = new TDeviceHozzaferesForm(this);
}

void TBaseCalWin::AfterConstruction()
{
    // The device, and its network if one is found, are bound before InitCalWindow, so a subclass
    // can use both there.
    SetDevice(FConstructionDevice);
    FEnabledFalseVolt = false;
    InitCalWindow();
    FFirstStart = true;
}

TBaseCalWin::~TBaseCalWin()
{
    // The handlers capture this window, so they are given back before its members go. The closed
    // callbacks come last, when the network no longer calls into the window.
    SetDevice(nullptr);
    SetHARTNetwork(nullptr);
    if (FOnWindowClosed)
        FOnWindowClosed(this);
    if (FWinClosed)
        FWinClosed();
}

// ------------------------------------------------------------------ binding

void TBaseCalWin::SetDevice(TDev_HartGeneric *Value)
{
    if (Value == FDevice)
        return;
    DoBeforeDeviceChange();
    if (FDevice) {
        // Done while FDevice still holds the old device, ahead of the search for the new device's
        // network.
        RestoreNetworkHandlers();
        disconnect(FDevice, &QObject::destroyed, this, nullptr);
    }
    FDevice = Value;
    if (Value) {
        connect(Value, &QObject::destroyed, this, [this] { DeviceGone(); });
        FindNetwork();
        // FindNetwork installs the handlers itself when it sets a new network, and this call then
        // returns at once. When the new device is on the network already held, SetHARTNetwork
        // changes nothing and this call is what puts the handlers back.
        InstallNetworkHandlers();
    }
    DoAfterDeviceChange();
}

void TBaseCalWin::DeviceGone()
{
    // Gone with its network's handlers still ours: forget, restore nothing.
    FDevice = nullptr;
}

void TBaseCalWin::FindNetwork()
{
    // A connected network is kept; the search runs only while the handlers are not installed.
    if (!FDevice || FHARTNetworkConnected)
        return;
    TBaseHARTNetwork *network = qobject_cast<TBaseHARTNetwork *>(FOwner.data());
    if (!network)
        network = qobject_cast<TBaseHARTNetwork *>(FDevice->parent());
    // When neither the owner nor the device's parent is a network, the one set earlier stays.
    if (network)
        SetHARTNetwork(network);
}

void TBaseCalWin::SetHARTNetwork(TBaseHARTNetwork *Value)
{
    if (Value == FHARTNetwork)
        return;
    DoBeforeNetworkChange();
    if (FHARTNetwork) {
        // The handlers go back before FHARTNetwork is replaced, because RestoreNetworkHandlers
        // works on the network held in that field.
        RestoreNetworkHandlers();
        FHARTNetwork->UnRegisterLink(FHARTNetworkLink);
        disconnect(FHARTNetwork, &QObject::destroyed, this, nullptr);
    }
    FHARTNetwork = Value;
    if (Value) {
        Value->RegisterLink(FHARTNetworkLink);
        connect(Value, &QObject::destroyed, this, [this] { NetworkGone(); });
        InstallNetworkHandlers();
    }
    DoAfterNetworkChange();
}

void TBaseCalWin::NetworkGone()
{
    // The network took its handlers with it: nothing to give back.
    FHARTNetwork = nullptr;
    FHARTNetworkStackLinkList.Clear();
    FHARTNetworkConnected = false;
}

// Builds a fresh set on each call, used for borrowing and again after a show. The lambdas call
// virtual methods, so a subclass changes a reaction by overriding the method and leaves the set
// alone.
THARTNetworkExchangeHandlers TBaseCalWin::OwnHandlers()
{
    THARTNetworkExchangeHandlers h;
    h.StateChanged = [this](QObject *, const QString &text) {
        FFormStatusBar->SetPanelText(TDeviceStatusBar::ExchangePanel, text);
    };
    // Network messages are swallowed while the window is bound.
    h.Message = [](QObject *, const QString &) {};
    h.DeviceChanged = [this](QObject *s, uint8_t i, TSystemStatus st, TRetryErrorMode &m) {
        DoDeviceChangedPrgWF(s, i, st, m);
    };
    h.DeviceError = [this](QObject *s, uint8_t i, TSystemStatus st, TRetryErrorMode &m) {
        DoDeviceErrorPrgWF(s, i, st, m);
    };
    h.CmdStart = [this](QObject *s, uint8_t d, uint8_t n, TSystemStatus st) { DoOneDeviceCMDStart(s, d, n, st); };
    h.CmdProgress = [this](QObject *s, bool q, uint8_t d, uint8_t n, uint8_t i, uint8_t c, const QString &t) {
        DoOneDeviceCMDProgress(s, q, d, n, i, c, t);
    };
    h.CmdCancel = [this](QObject *s, uint8_t d, uint8_t n, uint8_t i, bool &e) { CancelQuery(s, d, n, i, e); };
    h.CmdEnd = [this](QObject *s, bool e) { DoOneDeviceCMDEnd(s, e); };
    h.CmdEndCancel = [this](QObject *s, uint8_t d, uint8_t n, uint8_t i) { DoOneDeviceCMDEndCancel(s, d, n, i); };
    h.CmdError = [this](QObject *s, const QString &t, uint8_t d, TRetryErrorMode &m) {
        DoOneDeviceCMDError(s, t, d, m);
    };
    return h;
}

void TBaseCalWin::InstallNetworkHandlers()
{
    if (!FHARTNetwork || FHARTNetworkConnected)
        return;
    // Emptied first so that no more than one saved set is held, the one to give back later.
    FHARTNetworkStackLinkList.Clear();
    FHARTNetworkStackLinkList.Borrow(FHARTNetwork, OwnHandlers());
    if (auto *engine = dynamic_cast<TComEngine *>(FHARTNetwork->ComEngine()))
        FFormStatusBar->SetPanelText(TDeviceStatusBar::PortPanel,
                                     engine->Port() + (engine->Connected() ? tr(" Opened.") : tr(" Closed.")));
    SetConnectedState(true);
}

void TBaseCalWin::RestoreNetworkHandlers()
{
    if (!FHARTNetwork || !FHARTNetworkConnected)
        return;
    if (!FHARTNetworkStackLinkList.GiveBack(FHARTNetwork))
        THARTNetworkHandlerStack::Install(FHARTNetwork, {}); // nothing saved: no handler
    SetConnectedState(false);
}

void TBaseCalWin::SetConnectedState(bool Value)
{
    // This flag decides whether handlers may be installed or restored, so it must change together
    // with them.
    FHARTNetworkConnected = Value;
    FFormStatusBar->SetPanelText(TDeviceStatusBar::ConnectionPanel, Value ? tr("Connected") : tr("Disconnected"));
}

void TBaseCalWin::SetUserSecurityLevel(uint8_t Value)
{
    if (Value == FUserSecurityLevel)
        return;
    // Stored before the hook runs, so the hook and the getter agree; setting the same level again
    // runs no hook.
    FUserSecurityLevel = Value;
    DoUserSecurityLevelChanged(Value);
}

// ------------------------------------------------------------------ showing and keys

void TBaseCalWin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restored from minimised by the window system: no new show, and a window
    // opened over this one may hold the handlers.
    if (event->spontaneous())
        return;
    // The order is the subclass's FormShow, then the window's show callback, then the device
    // controller's. The handlers are reinstalled after all three because a callback may have
    // replaced them.
    FormShow();
    if (FOnWindowShow)
        FOnWindowShow(this);
    if (FWinShow)
        FWinShow();
    // The first time over the window it was opened from, clear of the main window's menu and
    // button bars, which the user goes back to after calibrating.
    if (FFirstStart)
        CentreModalWindowOverOpener(this);
    // The window's show event lets the device list drop its network part, batch
    // handlers included; the window's own go back on, its saved set stays.
    if (FHARTNetwork && FHARTNetworkConnected)
        THARTNetworkHandlerStack::Install(FHARTNetwork, OwnHandlers());
    // After-show work waits until the window is on screen.
    QMetaObject::invokeMethod(this, [this] { AfterShowMessage(); }, Qt::QueuedConnection);
}

void TBaseCalWin::AfterShowMessage()
{
    DoAfterShowWindow();
    // The flag is cleared last, so both hooks can still see that this is the first show. Later
    // shows run only DoAfterShowWindow.
    if (FFirstStart) {
        DoFirstShowWindow();
        FFirstStart = false;
    }
}

void TBaseCalWin::DoAfterShowWindow()
{
    // An override that does not call this base version also silences the after-show callback.
    if (FOnAfterShow)
        FOnAfterShow(this);
}

void TBaseCalWin::keyPressEvent(QKeyEvent *event)
{
    // Alt+F4 is consumed here and does not reach QDialog's key handling; the modifiers must be
    // exactly Alt.
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TBaseCalWin::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Minimising this window takes the top-level window of its parent along; without a parent
    // nothing more happens.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        if (QWidget *main = parentWidget() ? parentWidget()->window() : nullptr)
            main->showMinimized();
}

void TBaseCalWin::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    // A refused close does not notify the device controller.
    if (event->isAccepted() && FWinClose)
        FWinClose();
}

// The index is not needed, since the window is already bound to its device. Blocks until the
// dialog ends and returns the result given to EndModal.
int TBaseCalWin::ShowModalForDevice(uint8_t)
{
    return exec();
}

void TBaseCalWin::EndModal(int aModalResult)
{
    done(aModalResult);
}

void TBaseCalWin::SetWindowEnabled(bool Value)
{
    setEnabled(Value);
    // A disabled window would disable its wait form with it; its Cancel must work.
    if (!Value)
        FDeviceHozzaferesForm->setEnabled(true);
}

// ------------------------------------------------------------------ own device polling

uint8_t TBaseCalWin::DeviceIndex() const
{
    if (TBaseHARTNetwork *n = HARTNetwork())
        for (int i = 0; i < n->GetDeviceCount(); ++i)
            if (n->GetDevice_(uint8_t(i)) == Device())
                return uint8_t(i);
    // 0 is also the index of the first device, so the result alone does not tell whether the
    // device was found.
    return 0;
}

void TBaseCalWin::EnterOwnDevicePolling(uint32_t aWaitTimeout)
{
    TBaseHARTNetwork *n = HARTNetwork();
    if (!n)
        return;
    if (auto *com = dynamic_cast<TComEngine *>(n->ComEngine())) {
        // The present time-out is saved even when no new one is given. Call LeaveOwnDevicePolling
        // before entering again, or a replaced time-out would be saved as the one to restore.
        FSavedWaitTimeout = com->WaitTimeout();
        FWaitTimeoutSaved = true;
        if (aWaitTimeout > 0)
            com->SetWaitTimeout(aWaitTimeout);
    }
    n->SetPollingNoWindowModeEnabled(true);
    // The list is emptied before the window's device is added, so other devices drop out of the
    // polling; without a device it stays empty.
    n->ClearAllItemFromPollingList();
    if (Device()) {
        n->UpdatePollingList(DeviceIndex(), true, pit_No_Visual_Item);
        Device()->SetSelected(true);
    }
}

void TBaseCalWin::LeaveOwnDevicePolling()
{
    TBaseHARTNetwork *n = HARTNetwork();
    if (!n)
        return;
    // Restored only if a value was saved, so leaving without having entered does not write a stale
    // time-out to the line.
    if (auto *com = dynamic_cast<TComEngine *>(n->ComEngine()); com && FWaitTimeoutSaved) {
        com->SetWaitTimeout(FSavedWaitTimeout);
        FWaitTimeoutSaved = false;
    }
    // Polling is stopped and the list cleared only while the no-window mode is on; otherwise the
    // polling was not started for this window.
    if (n->GetPollingNoWindowModeEnabled()) {
        n->DevicesPollingStopImmediately();
        n->ClearAllItemFromPollingList();
        n->SetDevicePollingUserMaxTimerMode(false, 0);
    }
    n->SetPollingNoWindowModeEnabled(false);
}

// ------------------------------------------------------------------ batch events

void TBaseCalWin::DoDeviceChangedPrgWF(QObject *, uint8_t, TSystemStatus, TRetryErrorMode &) {}

// Like the device-changed event, this does nothing in the base and leaves RetryReSendMode as the
// network passed it in.
void TBaseCalWin::DoDeviceErrorPrgWF(QObject *, uint8_t, TSystemStatus, TRetryErrorMode &) {}

void TBaseCalWin::DoOneDeviceCMDStart(QObject *, uint8_t, uint8_t dev_batch_count_num, TSystemStatus)
{
    TDeviceHozzaferesForm *wait = FDeviceHozzaferesForm;
    wait->SetProgressBarState(dev_batch_count_num, dev_batch_count_num > 0);
    wait->SetCancelAbortGombVisible(true);
    wait->setWindowTitle(
        Format(QStringLiteral("Node [%0.2d]"), {FHARTNetwork ? FHARTNetwork->MyID() : 0}, TFormatSettings::Current()));
    wait->UpdateForm(QString(), 0, dev_batch_count_num);
    // The callback captures this window and stays set until the batch ends or is cancelled.
    wait->SetOnAbortDevice([this](QObject *) { AbortBatch(); });
    wait->SetMessageTitle(QString());
    wait->Show();
    wait->FormRepozToOwnerFormPoz(this, fp_Center);
    // Comes after the wait form is shown; SetWindowEnabled then enables that form again so its
    // Cancel can be used.
    SetWindowEnabled(false);
}

void TBaseCalWin::DoOneDeviceCMDProgress(QObject *, bool Simple_CMD_QUERY_STATE_OR_ANSWER_STATE,
                                         uint8_t Dev_index_send_cmd, uint8_t dev_batch_count_num,
                                         uint8_t akt_bacth_index, uint8_t SendedRecivedCMD, const QString &)
{
    // Without a network or a device at that index, the message shows ID 0 and an empty command
    // name.
    THART_Generic *engine = FHARTNetwork ? FHARTNetwork->GetDevice(Dev_index_send_cmd) : nullptr;
    const uint32_t id = engine ? engine->GetDeviceIDData().DevID : 0;
    const QString command = engine ? engine->GetCommandNameStr(SendedRecivedCMD) : QString();
    // Indexes count from 0 but are shown from 1: device index 0 appears as "Device: 01", and batch
    // index 0 as step 1.
    const QString message = Format(QStringLiteral("Device: %0.2d [%0.6x], %s"),
                                   {int(Dev_index_send_cmd) + 1, int(id), command}, TFormatSettings::Current());
    if (Simple_CMD_QUERY_STATE_OR_ANSWER_STATE)
        FDeviceHozzaferesForm->UpdateProgressbarMax(dev_batch_count_num);
    FDeviceHozzaferesForm->UpdateForm(message, akt_bacth_index + 1, dev_batch_count_num);
}

void TBaseCalWin::CancelQuery(QObject *, uint8_t, uint8_t, uint8_t, bool &EnabledCancel)
{
    // With no Cancel on offer, no question is asked and EnabledCancel keeps the network's value.
    if (!FDeviceHozzaferesForm->CancelAbortGombVisible())
        return;
    AskOneDeviceCmdCancelLater(tr("Are you sure the process terminated?"), HARTNetwork(), this, EnabledCancel);
}

void TBaseCalWin::AbortBatch()
{
    // A request that arrives after the window has let go of its device or network is ignored.
    if (FDevice && FHARTNetwork && FHARTNetworkConnected)
        FHARTNetwork->CancelSingleBatch();
}

void TBaseCalWin::DoOneDeviceCMDEnd(QObject *, bool)
{
    // The window is enabled before the wait form closes, so it can take input again at once.
    // Dropping the abort callback keeps a late abort from reaching a later batch.
    SetWindowEnabled(true);
    FDeviceHozzaferesForm->Close();
    FDeviceHozzaferesForm->SetOnAbortDevice(nullptr);
}

void TBaseCalWin::DoOneDeviceCMDEndCancel(QObject *, uint8_t, uint8_t, uint8_t)
{
    // A cancelled batch ends with the same steps as a finished one; any change to the clean-up
    // belongs in both.
    SetWindowEnabled(true);
    FDeviceHozzaferesForm->Close();
    FDeviceHozzaferesForm->SetOnAbortDevice(nullptr);
}

void TBaseCalWin::DoOneDeviceCMDError(QObject *, const QString &ErrorMsg, uint8_t, TRetryErrorMode &RetryReSendMode)
{
    // The network's proposed mode goes in with the question, and the result is handed back through
    // the same reference.
    RetryReSendMode = AskOneDeviceCmdErrorLater(ErrorMsg, RetryReSendMode, BaseCalWinErrorTexts(), HARTNetwork(), this);
}
