#pragma once

#include "DevHartWindows.h"
#include "ParameterHolder.h"
#include "Persistent.h"

#include <QDialog>
#include <QPointer>
#include <cstdint>

// Base of the modal sensor calibration windows a device controller opens for one
// device of a network: bound to the device's flat parameter container, shown
// modally for the device's index, with show and close hooks. Showing installs the
// window's network handlers and, once the window is on screen, runs
// DoCalWindowAfterShow. A subclass takes its handlers off again in its own
// destructor (ReleaseNetworkHandlers): the base's destructor can no longer reach
// the override. GUI thread only.
class TGenericCalWForm : public QDialog, public IDevUserCalWindow
{
    Q_OBJECT
public:
    TGenericCalWForm(QObject *AOwner, TParameterHolder *aParameterHolder, QWidget *parent = nullptr);
    ~TGenericCalWForm() override;

    // Shows the window modally for the device index; answers the modal result.
    int ShowDeviceCalWindow(uint8_t dev_index);
    TParameterHolder *ParameterHolder() const { return FParameterHolder; }
    void SetParameterHolder(TParameterHolder *Value) { FParameterHolder = Value; }
    uint8_t MyDeviceSAddress() const { return FMyDeviceSAddress; }
    QObject *Owner() const { return FOwner; }

    void SetOnCalWindowShow(TNotifyEvent Value) { FOnCalWindowShow = std::move(Value); }
    void SetOnCalWindowClosed(TNotifyEvent Value) { FOnCalWindowClosed = std::move(Value); }
    void SetOnCalWindowAfterShow(TNotifyEvent Value) { FOnAfterShow = std::move(Value); }

    // --- IDevUserCalWindow ---
    int ShowModalForDevice(uint8_t aDevIndex) override { return ShowDeviceCalWindow(aDevIndex); }
    void EndModal(int aModalResult) override { done(aModalResult); }
    void SetOnWinShow(TDevWinNotify Value) override { FWinShow = std::move(Value); }
    void SetOnWinClose(TDevWinNotify Value) override { FWinClose = std::move(Value); }
    void SetOnWinClosed(TDevWinNotify Value) override { FWinClosed = std::move(Value); }

protected:
    virtual void DoCalWindowAfterShow();
    virtual void InstallNetworkHandlers() = 0;
    virtual void RemoveNetworkHandlers() = 0;
    // RemoveNetworkHandlers once, if the handlers were installed.
    void ReleaseNetworkHandlers();
    // The closed events; the destructor fires them unless a subclass did already.
    void FireClosed();

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<QObject> FOwner;
    QPointer<TParameterHolder> FParameterHolder;
    TNotifyEvent FOnCalWindowShow;
    TNotifyEvent FOnCalWindowClosed;
    TNotifyEvent FOnAfterShow;
    TDevWinNotify FWinShow;
    TDevWinNotify FWinClose;
    TDevWinNotify FWinClosed;
    uint8_t FMyDeviceSAddress = 0;
    bool FHandlersInstalled = false;
    bool FClosedFired = false;
    bool FPlaced = false;
};
