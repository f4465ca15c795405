#pragma once

#include "Colors.h"
#include "DevHartWindows.h"
#include "HARTGeneric.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

class TStatusLed;

class QCheckBox;
class QGroupBox;
class QLabel;
class QVBoxLayout;

// The small measurement window of one device: it keeps the device's identity, the
// on/off state of its information, error and status boxes and the device's error mode,
// and leaves all display to the family window's overrides.
//
// The owner is the device's protocol engine, watched, never owned (the controller
// frees the window). Create it with NewObject-style two phases: construct, then
// AfterConstruction, which runs the overridden caption and panel refreshes.
class TGenericMeasWForm : public QWidget, public IDevMeasWindow
{
    Q_OBJECT
public:
    // The window's own connection record: node, device index and the controller's
    // status window switch (none: -1 in the design, null here).
    struct TMyDeviceConnectID
    {
        int32_t MyNodeID = -1;
        int32_t MyDevID = -1;
        IDevStatusWinSwitch *MyDevHandleID = nullptr;
    };

    // mwWidth and mwHeight are the family window's; the base takes the top and adds
    // mwLeft to its left position.
    TGenericMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                      int32_t mwWidth, int32_t mwHeight);
    ~TGenericMeasWForm() override;

    // Second phase: the caption, the three boxes off with the error and status panel
    // refreshes, no error.
    virtual void AfterConstruction();

    THART_Generic *OwnerEngine() const { return FOwnerEngine.data(); }
    const TMyDeviceConnectID &MyConnetedID() const { return FMyConnectID; }
    // The controller's switch, null when none is known (or its controller is gone).
    IDevStatusWinSwitch *MyDevHandle() const;

    bool DeviceInfoBoxOn() const { return FDeviceInfoOn; }
    void SetDeviceInfoBoxOn(bool Value);
    bool DeviceErrorBoxOn() const { return FDeviceErrOn; }
    void SetDeviceErrorBoxOn(bool Value);
    bool DevieStatusBoxOn() const { return FDeviceStatusOn; }
    void SetDevieStatusBoxOn(bool Value);
    // True only when both the error and the status box are on.
    bool DevieStatusANDErrorBoxOn() const { return FDeviceErrOn && FDeviceStatusOn; }
    void SetDevieStatusANDErrorBoxOn(bool Value);
    // Asks the controller whether its status window shows (off without one) and shows
    // the answer.
    bool DeviceStatusWinOn();
    // Asks the controller to show or close its status window and shows the state;
    // without a controller, or for a device without a status window, nothing is asked
    // and the state shows off.
    void SetDeviceStatusWinOn(bool Value);
    // A controller is known and its device has a status window.
    bool DeviceHasStatusWindow() const;
    bool DeviceErrorModeOn() const { return FDeviceErrorModeOn; }
    const QString &DeviceErrorMsg() const { return FDeviceErrorMsg; }
    void SetDeviceErrorMsg(const QString &Value);
    // One refresh when either differs.
    void SetDeviceErrorModeAndRefresh(bool error_on, const QString &error_msg);

    // IDevMeasWindow
    void SetMyDevHandleID(IDevStatusWinSwitch *aSwitch) override;
    void SetDeviceErrorModeOn(bool Value) override;
    void GetDeviceStatusWinOn() override { DeviceStatusWinOn(); }
    bool Showing() const override { return isVisible(); }
    void ShowAndRaise() override;

    // The display, in the family window.
    virtual void ShowDeviceStatusWinState(bool on) {}
    virtual void DeviceInfoPanelRefresh(bool state_on) = 0;
    virtual void DeviceErrorStatPanelRefresh(bool state_on) = 0;
    virtual void DeviceStatusStatPanelRefresh(bool state_on) = 0;
    virtual void DeviceErrorModeRefresh(bool error_on) = 0;
    // The network's polling progress state of the device.
    void RefreshPollingState(uint32_t p_state) override = 0;
    virtual void RefreshMeasWindowCaption() = 0;

protected:
    void showEvent(QShowEvent *Event) override;

    TMyDeviceConnectID FMyConnectID;
    bool FDeviceInfoOn = false;
    bool FDeviceErrOn = false;
    bool FDeviceStatusOn = false;
    bool FDeviceErrorModeOn = false;
    QString FDeviceErrorMsg;

private:
    QPointer<THART_Generic> FOwnerEngine; // not owned
    // The switch's controller when it is a QObject: a freed one counts as none.
    QPointer<QObject> FHandleObject;
    bool FHandleIsObject = false;
};

// The graphic measurement window most families derive from: the "Measurements:" group
// (filled by the family through MeasurementsLayout()) with the polling LED and the two
// check boxes in its bottom strip, the "Device:" information group and the hidden
// "Relay" group.
//
// DoBeforeMeasValueUpdate and DoAfterMeasValueUpdate are not called here: a family
// window calls them around its UpdateMeasValueInWindow.
class TGenericMeasWFormGenGraphic : public TGenericMeasWForm
{
    Q_OBJECT
public:
    TGenericMeasWFormGenGraphic(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft,
                                int32_t mwTop, int32_t mwWidth, int32_t mwHeight);

    void ShowDeviceStatusWinState(bool on) override;
    void DeviceInfoPanelRefresh(bool state_on) override;
    void DeviceErrorStatPanelRefresh(bool) override {}
    void DeviceStatusStatPanelRefresh(bool) override {}
    // The "Measurements:" group turns red while in error.
    void DeviceErrorModeRefresh(bool error_on) override;
    // The LED as the trend window's: PollingStateToLedColor.
    void RefreshPollingState(uint32_t p_state) override;
    // "Node [00] - [97.970D.123456] TAG"; with the "Device:" group on, also its fields.
    void RefreshMeasWindowCaption() override;

    bool RelayBoxOn() const;
    // Shows or hides the "Relay" group (the window fitted to its content when that
    // changes, so a hidden group leaves no gap), then RelayBoxChanged.
    void SetRelayBoxOn(bool Value);

    // Where the family window puts its measured value fields.
    QVBoxLayout *MeasurementsLayout() const { return FMeasurementsLayout; }
    TColor LedColor() const { return FLedColor; }
    TColor MeasurementsColor() const { return FMeasurementsColor; }

    QGroupBox *EszkozInfo = nullptr;
    QLabel *DeviceIDValueLabel = nullptr;
    QLabel *FactoryIDValueLabel = nullptr;
    QLabel *DeviceTypeValueLabel = nullptr;
    QLabel *TagValueLabel = nullptr;
    QLabel *DescriptorValueLabel = nullptr;
    QLabel *LastUpdateValueLabel = nullptr;
    QGroupBox *MeresiErtek = nullptr;
    TStatusLed *PollingLed = nullptr;
    QCheckBox *ShowDeviceInfoCheckBox = nullptr;
    QCheckBox *ShowDeviceStatusCheckBox = nullptr;
    QGroupBox *RelayGroupBox = nullptr;
    QLabel *RelayStateLabel = nullptr;

protected:
    // Hooks a family window runs around its measured value update.
    virtual void DoBeforeMeasValueUpdate() {}
    virtual void DoAfterMeasValueUpdate() {}
    virtual void RelayBoxChanged(bool on) {}

private:
    void CreateControls();
    void PaintLed(TColor Color);
    QGroupBox *CreateDeviceGroup();
    QGroupBox *CreateMeasurementsGroup();

    QVBoxLayout *FMeasurementsLayout = nullptr;
    TColor FLedColor = clBtnFace;
    TColor FMeasurementsColor = clBtnFace;
};
