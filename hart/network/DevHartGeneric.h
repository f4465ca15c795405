#pragma once

#include "DevHartWindows.h"
#include "HARTFrame.h"
#include "MyComponent.h"
#include "ParameterItem.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>

class THART_Generic;
class THARTNetworkEventLinks;
class TBaseHARTNetwork;
class TParameterHolder;

// Events of a device's windows: (controller, node id, device index).
using TDeviceWinEvent = std::function<void(QObject *Sender, int32_t NodeID, int32_t DevID)>;
using TDevicePrgWinCloseEvent = TDeviceWinEvent;
using TDevicePrgWinShowEvent = TDeviceWinEvent;
using TDeviceMeasWinCloseEvent = TDeviceWinEvent;
using TDeviceMeasWinShowEvent = TDeviceWinEvent;
using TDeviceCalWinCloseEvent = TDeviceWinEvent;
using TDeviceCalWinShowEvent = TDeviceWinEvent;
using TDeviceTrendWinNotifyEvent = TDeviceWinEvent;

// Which windows refresh by themselves after each processed reply of the engine.
enum TUpdateOption : uint8_t {
    uAutoUpdateProgWinFields = 0,
    uAutoUpdateCalWinFields = 1,
    uAutoUpdateMeasWinFields = 2,
    uAutoUpdateStatusWinFields = 3,
    uAutoUpdateTrendWinFields = 4,
};

// A set of TUpdateOption (one bit each).
using TUpdateOptions = TParamSet<TUpdateOption, uint8_t>;

// The controller of one detected device of a network. It owns the device's protocol
// engine (made by CreateDeviceHARTEngine, whose owner is the network), its flat
// parameter container loaded from the device type's parameter list, and the windows
// it opens for the device; it turns the engine's notifications into window refreshes
// and keeps the user's security level between openings of the programming window.
//
// Create it with NewObject<T>(network, NodeID, DevID): the creation steps that call
// overridden operations run in AfterConstruction.
//
// No window failure leaves a Show... operation as an exception: a window that cannot
// be made is a log line and nothing is shown.
class TDev_HartGeneric : public TMyComponent, public IDevStatusWinSwitch
{
    Q_OBJECT
public:
    TDev_HartGeneric(QObject *AOwner, int32_t NodeID, int32_t DevID);
    ~TDev_HartGeneric() override;

    void AfterConstruction() override;

    // --- identity and state ---
    THART_Generic *DeviceHARTEngine() const { return FDeviceHARTEngine; }
    TParameterHolder *DeviceParameterHolder() const { return FDeviceParametersData; }
    int32_t MyNodeID() const { return FMyNodeID; }
    int32_t MyDevID() const { return FMyDevID; }
    bool Selected() const { return FSelected; }
    void SetSelected(bool Value) { FSelected = Value; }
    uint8_t UserSecurityLevel() const { return FUserSecurityLevel; }
    // Stores the level; ApplyUserSecurityLevel runs only when it differs.
    void SetUserSecurityLevel(uint8_t Value);
    TUpdateOptions GetUpdateSettingOptions() const { return FUpdateFieldsOption; }
    // Binds the engine's change event when any window refresh but the status one is
    // on, unbinds it otherwise.
    void SetUpdateSettingOptions(TUpdateOptions Value);
    uint32_t LoadedLanguageID() const { return FLoadedLanguageID; }
    // Takes the place of the hidden message window: what the measurement window gets.
    IDevStatusWinSwitch *MyHandle() { return this; }
    THARTNetworkEventLinks *HARTNetworkEventsLinks() const { return FHARTNetworkEventsLinks; }

    // --- windows held ---
    IDevProgWindow *DeviceProgWin() const { return FProgWindow; }
    IDevMeasWindow *DeviceMeasWin() const { return FMeasWindow; }
    IDevTrendWindow *DeviceTrendWin() const { return FTrendWindow; }
    IDevStatusWindow *DeviceStatusWin() const { return FStatusWindow; }
    IDevMarkersWindow *MarkersWin() const { return FMarkersWindow; }
    IDevUserCalWindow *GetUserCalWindow() const { return FUserCalWindow; }
    IDevEchoMapWindow *EchoMapWin() const { return FEchoMapWindow; }
    IDevFactoryCalWindow *FactoryCalWin() const { return FFactoryCalWin; }

    // --- the operations families replace ---
    virtual void PushStatusToStatusWin();
    virtual void StartDevStatusRefresh();
    virtual void ReadDevEchoMapData() {}
    virtual void SetDevEchoMapWinRefreshEnabled(bool Value);
    virtual QString GetParameterListResName() const { return {}; }
    virtual void ApplyUserSecurityLevel(uint8_t) {}
    virtual QString GetClassName() const { return QStringLiteral("Generic_Device"); }
    virtual QString GetDeviceLibVersion() const { return QStringLiteral("1.0.0.0"); }
    virtual void UpdateDevProgWinFields();
    virtual void UpdateDevMeasWinFields();
    virtual void UpdateDevTrendWinFields();
    virtual bool DeviceCalibrateIsExist() const { return false; }
    virtual void ShowDevUserCalWin();
    virtual void CloseDevUserCalWin();
    bool IsDeviceHasStatusWindow() const override;
    virtual bool IsDevicePossibleSaveANDLoadSettings() const;
    virtual bool IsDeviceHasMarkersWindow() const { return false; }
    virtual bool IsDeviceHasRecordingMode() const { return false; }
    virtual bool IsDeviceHasEchoMapWindow() const { return false; }
    virtual bool IsDeviceSupportedEchoMapWindow() const { return false; }
    virtual bool IsDeviceShowingEchoMapWindow() const;
    virtual bool IsDeviceEchoMapCreatedOk() const { return FEchoMapWindow != nullptr; }
    virtual void ShowDevEchoMapWin();
    virtual void CloseDevEchoMapWin(bool aFreeAndDestroyWindow);
    virtual bool IsDeviceHasFactoryCalWindow() const { return false; }
    virtual bool IsDeviceSupportedFactoryCalWindow() const { return false; }
    virtual bool IsDeviceShowingFactoryCalWindow() const;
    virtual bool IsDeviceFactoryCalWindowShowEnabled() const { return false; }
    virtual bool IsDeviceFactoryCalWinCreatedOk() const { return FFactoryCalWin != nullptr; }
    // The modal result; 0 when no window is shown.
    virtual int ShowDeviceFactoryCalWinModal();
    virtual void ShowDeviceFactoryCalWinNormal();
    virtual void CloseDeviceFactoryCalWin(bool aFreeAndDestroyWindow);

    // --- window operations ---
    void ShowDevProgWin();
    void CloseDevProgWin();
    IDevMeasWindow *ShowDevMeasWin(int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight);
    void CloseDevMeasWin();
    // The measurement window's error mode: on unless the exchange got a whole reply
    // with response code 0.
    void UpdateDevMeasWinErrorMode(const THARTExchangeFault &Fault);
    IDevTrendWindow *ShowDevTrendWin();
    // False when there is no window, or the user kept a recording trend window.
    bool CloseDevTrendWin(bool FreeAndDestroyWindow);
    void ShowDevStatusWin();
    void CloseDevStatusWin();
    bool IsDeviceShowingMarkersWindow() const;
    void ShowDevMarkersWin();
    void CloseDevMarkersWin();
    // After the user changed the language.
    void RefreshResourceStringValues() { TranslateParameterTexts(); }

    // --- status window switch of the measurement window ---
    void StatusWinSwitch(int32_t aShowOrClose) override;
    int32_t StatusWinShowingQuery() override;

    // --- events ---
    void SetOnPrgWinShow(TDevicePrgWinShowEvent v) { FOnPrgWinShow = std::move(v); }
    void SetOnPrgWinClose(TDevicePrgWinCloseEvent v) { FOnPrgWinClose = std::move(v); }
    void SetOnPrgWinClosed(TDevicePrgWinCloseEvent v) { FOnPrgWinClosed = std::move(v); }
    void SetOnCalWinShow(TDeviceCalWinShowEvent v) { FOnCalWinShow = std::move(v); }
    void SetOnCalWinClosed(TDeviceCalWinCloseEvent v) { FOnCalWinClosed = std::move(v); }
    void SetOnTrendWinShow(TDeviceTrendWinNotifyEvent v) { FOnTrendWinShow = std::move(v); }
    void SetOnTrendWinClose(TDeviceTrendWinNotifyEvent v) { FOnTrendWinClose = std::move(v); }
    void SetOnTrendWinClosed(TDeviceTrendWinNotifyEvent v) { FOnTrendWinClosed = std::move(v); }
    void SetOnTrendWinHide(TDeviceTrendWinNotifyEvent v) { FOnTrendWinHide = std::move(v); }

    // Texts of the window failures.
    static QString StatusWinCreateErrorText() { return QStringLiteral("Device Status Window Create Error!"); }
    static QString MarkersWinCreateErrorText() { return QStringLiteral("Device Markers Window Create Error!"); }
    static QString EchoMapWinCreateErrorText() { return QStringLiteral("Device EchoMap Window Create Error!"); }
    static QString FactoryCalWinCreateErrorText() { return QStringLiteral("Device Factory Cal Window Create Error!"); }

protected:
    // Makes FDeviceHARTEngine, owned by AOwner (the network); the controller frees it.
    virtual void CreateDeviceHARTEngine(QObject *AOwner);
    virtual void CreateDevProgWin();
    virtual void CreateDevMeasWin(int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight);
    virtual void CreateDevTrendWin();
    virtual void CreateDevUserCalWin();
    virtual void CreateDevStatusWin();
    virtual void CreateDevMarkersWin() {}
    virtual void CreateDevEchoMapWin() {}
    virtual void CreateDeviceFactoryCalWin() {}

    // The network owning the controller, if any.
    TBaseHARTNetwork *Network() const;
    bool NetworkIsIdle() const;
    // A line of the network's log (nothing without a network).
    void LogLine(const QString &aClass, const QString &aMsg) const;
    // The engine's last received command (low byte).
    uint8_t LastReceivedCmd() const;

    void DeviceHARTEngineChanged(QObject *Sender, uint8_t Cmdcode);
    void NetworkSystemStateChanged(QObject *Sender, int32_t SystemStatus);
    void LoadParameterList();
    void TranslateParameterTexts();
    void ParametersUnchangedAndUnchecked();
    // Logs a window failure that must not leave a GUI handler.
    void LogWindowError(const QString &aText) const;
    void FreeStatusWindow();
    void EndProgWin();
    void EndUserCalWin();

    int32_t FMyNodeID = 0;
    int32_t FMyDevID = 0;
    bool FSelected = false;
    TUpdateOptions FUpdateFieldsOption;
    uint8_t FUserSecurityLevel = 0; // creation sets 17 and applies it
    THARTNetworkEventLinks *FHARTNetworkEventsLinks = nullptr; // child
    QPointer<THART_Generic> FDeviceHARTEngine;
    TParameterHolder *FDeviceParametersData = nullptr; // child
    uint32_t FLoadedLanguageID = 0;
    IDevProgWindow *FProgWindow = nullptr;
    IDevMeasWindow *FMeasWindow = nullptr;
    IDevTrendWindow *FTrendWindow = nullptr;
    IDevUserCalWindow *FUserCalWindow = nullptr;
    IDevStatusWindow *FStatusWindow = nullptr;
    IDevMarkersWindow *FMarkersWindow = nullptr;
    IDevEchoMapWindow *FEchoMapWindow = nullptr;
    IDevFactoryCalWindow *FFactoryCalWin = nullptr;
    TDevicePrgWinCloseEvent FOnPrgWinClose, FOnPrgWinClosed;
    TDevicePrgWinShowEvent FOnPrgWinShow;
    TDeviceMeasWinCloseEvent FOnMeasWinClose; // never fired
    TDeviceMeasWinShowEvent FOnMeasWinShow;   // never fired
    TDeviceCalWinCloseEvent FOnCalWinClose;   // never fired
    TDeviceCalWinCloseEvent FOnCalWinClosed;
    TDeviceCalWinShowEvent FOnCalWinShow;
    TDeviceTrendWinNotifyEvent FOnTrendWinShow, FOnTrendWinClose, FOnTrendWinClosed, FOnTrendWinHide;

private:
    void Fire(const TDeviceWinEvent &aEvent);
    void BindStatusWindow();
    // Makes the factory calibration window when needed; false when there is none.
    bool PrepareFactoryCalWin();
    bool FRegisteredWithNetwork = false;
    // A modal show runs: closing ends it, and its end frees the window.
    bool FProgWinModal = false;
    bool FUserCalWinModal = false;
};

// The controller of the maker's devices that have no family of their own, and the
// base of the maker's family controllers: the maker-generic engine, windows and
// parameter list, and a status window whatever the HART revision.
class TDev_HartOstGeneric : public TDev_HartGeneric
{
    Q_OBJECT
public:
    using TDev_HartGeneric::TDev_HartGeneric;

    // The class names under which a family registers its own windows in the window
    // factory's maps. Empty (nothing named): the maker-generic window. A named window is
    // that one only: none while nothing is registered under the name.
    virtual QString ProgWindowClassName() const { return {}; }
    virtual QString MeasWindowClassName() const { return {}; }
    virtual QString TrendWindowClassName() const { return {}; }
    virtual QString StatusWindowClassName() const { return {}; }

    void PushStatusToStatusWin() override;
    QString GetParameterListResName() const override { return QStringLiteral("DevOstGeneric_ParameterList"); }
    QString GetClassName() const override { return QStringLiteral("OstGeneric_Device"); }
    // The generic refresh, then once more after commands 128 and 129.
    void UpdateDevMeasWinFields() override;
    bool IsDeviceHasStatusWindow() const override { return true; }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
    void CreateDevProgWin() override;
    void CreateDevMeasWin(int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight) override;
    void CreateDevTrendWin() override;
    void CreateDevStatusWin() override;
    // The maker-generic programming window, whatever the family names (for a family that
    // falls back to it).
    void CreateOstGenericProgWin();
};
