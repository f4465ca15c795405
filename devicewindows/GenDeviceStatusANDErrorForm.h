#pragma once

#include "DevHartWindows.h"
#include "HARTOstTypes.h"
#include "Persistent.h"

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <functional>

class TDev_HartGeneric;

// A refresh request: (sender, node id, device index).
using TDeviceStatusRefreshEvent = std::function<void(QObject *Sender, int32_t NodeID, int32_t DeviceID)>;

// The base of the device status and error windows: node and device id, the device's
// error and status word and a refresh switch; the family window shows the word (and
// holds its controls and Refresh button, which calls DoRefresh).
//
// The owner is usually the device controller, watched, never owned. Create it in two
// phases: construct, then AfterConstruction (refresh on, ids and caption, InitWindow).
// Closing raises OnCloseing from a queued call, so the owner may free the window
// there; OnClosed fires last in destruction and its handler must not touch the window.
class TGenDeviceStatusANDErrorForm : public QDialog, public IDevStatusWindow, public IDevErrStatWindow
{
    Q_OBJECT
public:
    TGenDeviceStatusANDErrorForm(QObject *AOwner, int32_t aNodeID, int32_t aDeviceID);
    ~TGenDeviceStatusANDErrorForm() override;

    virtual void AfterConstruction();

    int32_t MyNodeID() const { return FMyNodeID; }
    int32_t MyDeviceID() const { return FMyDeviceID; }
    // Stores both and captions the window by the owner controller's device, else by
    // the two ids when both are known; otherwise the caption stays.
    void SetIDs(int32_t aNodeID, int32_t aDeviceID);
    THART_ERRSTAT DeviceStatusAndErrors() const { return FDeviceStatusAndErrors; }
    // Stores a word of which either half differs and shows it.
    void SetDeviceStatusAndErrors(const THART_ERRSTAT &aWord);
    // Fires OnRefreshEvent while refresh is enabled.
    void DoRefresh();
    bool FirstStartFrissit() const { return FFirstStartFrissit; }

    // IDevStatusWindow
    void Show() override;
    void Close() override { close(); }
    bool Showing() const override { return isVisible(); }
    // A changed value is stored and RefreshEnabledChanged runs.
    void SetRefreshEnabled(bool Value) override;
    bool RefreshEnabled() const override { return FRefreshEnabled; }
    void SetOnCloseEvent(TDevWinNotify Value) override;
    void SetOnClosedEvent(TDevWinNotify Value) override;
    void SetOnRefreshEvent(TDevWinRefreshRequest Value) override;
    // IDevErrStatWindow: the status word in the high half, the error word in the low.
    void SetDeviceErrorAndStatus(uint32_t aErrorAndStatus) override
    {
        SetDeviceStatusAndErrors(THART_ERRSTAT{uint16_t(aErrorAndStatus & 0xFFFF), uint16_t(aErrorAndStatus >> 16)});
    }

    TDeviceStatusRefreshEvent OnRefreshEvent;
    TNotifyEvent OnClosed;
    TNotifyEvent OnCloseing;

    // The family window shows the word and follows the refresh switch.
    virtual void ShowDeviceStatusAndErrors(const THART_ERRSTAT &aWord) = 0;
    virtual void RefreshEnabledChanged(bool aEnabled) = 0;
    // Runs last in the second construction phase; empty here.
    virtual void InitWindow() {}

protected:
    // The device controller owning the window, if the owner is one.
    TDev_HartGeneric *OwnerController() const;
    void showEvent(QShowEvent *Event) override;
    bool event(QEvent *aEvent) override;
    // The window takes the size its content asks for whenever that changes; in between it
    // keeps the size it was given (the placement shrinks a window whose content scrolls
    // to keep it clear of the main window's bars).
    void FollowContentSize();
    // Every way the dialog closes (close, Escape, a family button) ends here.
    void done(int Result) override;

private:
    int CaptionWidth() const;
    // The close, taken up outside the close handling.
    void WMClosing();

    QPointer<QObject> FOwner; // not owned
    int32_t FMyNodeID = -1;
    int32_t FMyDeviceID = -1;
    THART_ERRSTAT FDeviceStatusAndErrors;
    bool FRefreshEnabled = false;
    bool FFirstStartFrissit = false;
    QSize FContentSize;
};
