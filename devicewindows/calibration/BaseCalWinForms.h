#pragma once

#include "DevHartGeneric.h"
#include "DevHartWindows.h"
#include "HARTNetwork.h"
#include "HARTNetworkHandlerStack.h"
#include "HARTNetworkTypes.h"
#include "Persistent.h"

#include <QDialog>
#include <QPointer>
#include <cstdint>

class QVBoxLayout;
class QWidget;
class TDeviceHozzaferesForm;
class TDeviceStatusBar;
class THARTNetworkEventLinks;

// Base of the service-settings and calibration windows that work on one device of
// a HART network. While bound to a device (and through it to its network) the window
// borrows the network's ten exchange handlers, giving back exactly what was
// installed before when it lets go, so the window underneath (usually the device's
// programming window) gets its events back. It shows batch progress in its wait
// form and the connection in its status bar, is disabled while a batch runs, and
// gives subclasses hooks for showing, binding and the batch events.
//
// The owner (a network, or anything else) is where the network is looked for
// first, then the device controller's owner; the Qt parent is a widget. Create it
// with NewObject<T>(owner, device, parent): the binding runs the hooks of the
// subclass in AfterConstruction. GUI thread only.
class TBaseCalWin : public QDialog, public IDevUserCalWindow
{
    Q_OBJECT
public:
    explicit TBaseCalWin(QObject *AOwner, TDev_HartGeneric *ADevice = nullptr, QWidget *parent = nullptr);
    ~TBaseCalWin() override;
    // Second construction step: binds the device, then InitCalWindow.
    virtual void AfterConstruction();

    TDev_HartGeneric *Device() const { return FDevice; }
    void SetDevice(TDev_HartGeneric *Value);
    TBaseHARTNetwork *HARTNetwork() const { return FHARTNetwork; }
    void SetHARTNetwork(TBaseHARTNetwork *Value);
    uint8_t UserSecurityLevel() const { return FUserSecurityLevel; }
    void SetUserSecurityLevel(uint8_t Value);
    bool HARTNetworkConnected() const { return FHARTNetworkConnected; }
    THARTNetworkEventLinks *HARTNetworkLink() const { return FHARTNetworkLink; }
    // Saved handler sets (0 or 1 while bound).
    int SavedHandlerDepth() const { return FHARTNetworkStackLinkList.Depth(); }

    void SetOnShowWindow(TNotifyEvent Value) { FOnWindowShow = std::move(Value); }
    void SetOnClosedWindow(TNotifyEvent Value) { FOnWindowClosed = std::move(Value); }
    void SetOnAfterShowWindow(TNotifyEvent Value) { FOnAfterShow = std::move(Value); }

    // The network's cancel question: asked only while the wait form offers Cancel.
    void CancelQuery(QObject *Sender, uint8_t Dev_index_send_cmd, uint8_t dev_batch_count_num,
                     uint8_t akt_bacth_index, bool &EnabledCancel);
    // The wait form's abort request: cancels the running single batch.
    void AbortBatch();

    TDeviceHozzaferesForm *DeviceHozzaferesForm() const { return FDeviceHozzaferesForm; }
    TDeviceStatusBar *FormStatusBar() const { return FFormStatusBar; }
    QWidget *BottomPanel() const { return FBottomPanel; }

    // --- IDevUserCalWindow: the device controller shows and frees the window ---
    int ShowModalForDevice(uint8_t aDevIndex) override;
    void EndModal(int aModalResult) override;
    void SetOnWinShow(TDevWinNotify Value) override { FWinShow = std::move(Value); }
    void SetOnWinClose(TDevWinNotify Value) override { FWinClose = std::move(Value); }
    void SetOnWinClosed(TDevWinNotify Value) override { FWinClosed = std::move(Value); }

protected:
    // --- hooks ---
    virtual void DoAfterShowWindow();
    virtual void DoFirstShowWindow() {}
    virtual void DoBeforeDeviceChange() {}
    virtual void DoAfterDeviceChange() {}
    // The base's destructor lets go of the network once the subclass is gone, where
    // this hook no longer reaches the subclass: a subclass that leaves something on
    // the network here does the same from its own destructor.
    virtual void DoBeforeNetworkChange() {}
    virtual void DoAfterNetworkChange() {}
    virtual void DoUserSecurityLevelChanged(uint8_t) {}
    virtual void InitCalWindow() {}
    virtual void DoDeviceChangedPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex, TSystemStatus SystemState,
                                      TRetryErrorMode &RetryReSendMode);
    virtual void DoDeviceErrorPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex, TSystemStatus SystemState,
                                    TRetryErrorMode &RetryReSendMode);
    virtual void DoOneDeviceCMDStart(QObject *Sender, uint8_t Dev_index_send_cmd, uint8_t dev_batch_count_num,
                                     TSystemStatus SystemStatus);
    virtual void DoOneDeviceCMDProgress(QObject *Sender, bool Simple_CMD_QUERY_STATE_OR_ANSWER_STATE,
                                        uint8_t Dev_index_send_cmd, uint8_t dev_batch_count_num,
                                        uint8_t akt_bacth_index, uint8_t SendedRecivedCMD,
                                        const QString &AktSimpleCMD_StatusStr);
    virtual void DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError);
    virtual void DoOneDeviceCMDEndCancel(QObject *Sender, uint8_t Dev_index_send_cmd, uint8_t dev_batch_count_num,
                                         uint8_t akt_bacth_index);
    virtual void DoOneDeviceCMDError(QObject *Sender, const QString &ErrorMsg, uint8_t ErrorDevIndex,
                                     TRetryErrorMode &RetryReSendMode);
    // The form's own show handler (runs before OnShowWindow); the wizard selects
    // its first page here.
    virtual void FormShow() {}

    void FindNetwork();
    void InstallNetworkHandlers();
    void RestoreNetworkHandlers();
    void SetConnectedState(bool Value);
    // Disables or enables the window; its wait form stays usable.
    void SetWindowEnabled(bool Value);
    // Where subclasses put their content, above the bottom panel.
    QVBoxLayout *ContentLayout() const { return FContentLayout; }
    // The window's device in its network; 0 when it is not there.
    uint8_t DeviceIndex() const;
    // The network polls only the window's device, without a polling window; a
    // aWaitTimeout above 0 replaces the line's wait time-out meanwhile.
    // LeaveOwnDevicePolling stops that and puts the time-out back.
    void EnterOwnDevicePolling(uint32_t aWaitTimeout = 0);
    void LeaveOwnDevicePolling();

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    bool FFirstStart = false;
    bool FEnabledFalseVolt = false;

private:
    void AfterShowMessage();
    void NetworkGone();
    void DeviceGone();
    THARTNetworkExchangeHandlers OwnHandlers();

    QPointer<QObject> FOwner;
    QPointer<TBaseHARTNetwork> FHARTNetwork;
    THARTNetworkEventLinks *FHARTNetworkLink = nullptr; // child
    bool FHARTNetworkConnected = false;
    QPointer<TDev_HartGeneric> FDevice;
    TDev_HartGeneric *FConstructionDevice = nullptr;
    uint8_t FUserSecurityLevel = 0;
    THARTNetworkHandlerStack FHARTNetworkStackLinkList;
    TNotifyEvent FOnWindowShow;
    TNotifyEvent FOnWindowClosed;
    TNotifyEvent FOnAfterShow;
    TDevWinNotify FWinShow;
    TDevWinNotify FWinClose;
    TDevWinNotify FWinClosed;
    TDeviceHozzaferesForm *FDeviceHozzaferesForm = nullptr; // child window
    TDeviceStatusBar *FFormStatusBar = nullptr;             // child
    QWidget *FBottomPanel = nullptr;                        // child
    QVBoxLayout *FContentLayout = nullptr;
    uint32_t FSavedWaitTimeout = 0;
    bool FWaitTimeoutSaved = false;
};
