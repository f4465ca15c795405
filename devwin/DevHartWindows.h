#pragma once

// What a device controller and its network call on the device's windows. hart has no
// widgets: the window libraries implement these interfaces, and the windows reach the
// controllers through TDevWindowFactory, which the window libraries fill at start-up:
// the generic windows in its fields, a family's windows in its maps by class name,
// which the controller asks under the class names its family gives.
//
// Window events are plain callbacks the controller assigns; a window fires them
// itself. The controller frees the windows it holds with delete, so a window that
// goes by itself (closed and freed) must fire its closed event first: the controller
// forgets it there.

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>

class QObject;
class THART_Generic;
class TParameterHolder;
class TBaseStatusAndErrorHolder;
class TEchoInfoStorageHolder;

using TDevWinNotify = std::function<void()>;
// A refresh request of the status window for (node id, device index).
using TDevWinRefreshRequest = std::function<void(int32_t NodeID, int32_t DevID)>;

// Modal results the controller sets or reads.
namespace devwin {
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
} // namespace devwin

// The two requests the measurement window makes of its controller: show or close the
// status window, and whether it is showing.
class IDevStatusWinSwitch
{
public:
    virtual ~IDevStatusWinSwitch() = default;
    // 1 shows the status window, 0 closes it; any other value does nothing.
    virtual void StatusWinSwitch(int32_t aShowOrClose) = 0;
    // 1 when the status window exists and is showing, else 0.
    virtual int32_t StatusWinShowingQuery() = 0;
    // Whether the device has a status window at all: what offers it offers it only then.
    virtual bool IsDeviceHasStatusWindow() const = 0;
};

// A window the controller shows modally: the programming and the user calibration
// windows.
class IDevModalWindow
{
public:
    virtual ~IDevModalWindow() = default;
    // Shows the window modally for the device index; answers the modal result.
    virtual int ShowModalForDevice(uint8_t aDevIndex) = 0;
    // Ends the modal show with that result and closes the window.
    virtual void EndModal(int aModalResult) = 0;
    virtual void SetOnWinShow(TDevWinNotify Value) = 0;
    virtual void SetOnWinClose(TDevWinNotify Value) = 0;
    virtual void SetOnWinClosed(TDevWinNotify Value) = 0;
};

// The programming window: a modal window with the user's security level and the
// refreshes the controller runs after replies.
class IDevProgWindow : public IDevModalWindow
{
public:
    virtual uint8_t UserSecurityLevel() const = 0;
    virtual void SetUserSecurityLevel(uint8_t Value) = 0;
    virtual void UpdateDeviceStatusPanelFromHART_ErrANDStat() = 0;
    virtual void UpdateMessageFields() = 0;
    virtual void UpdateTagAndDateFields() = 0;
    virtual void UpdateSensorInfoFields() = 0;
    virtual void UpdateOutputAndPVFields() = 0;
    virtual void UpdateCalibrationFields() = 0;
    // The polling address, device id and serial number shown (a family whose serial
    // number arrives later refreshes them).
    virtual void UpdateAddressingFields() {}
};

// The user calibration window.
class IDevUserCalWindow : public IDevModalWindow
{
};

// The measurement window.
class IDevMeasWindow
{
public:
    virtual ~IDevMeasWindow() = default;
    // The controller's status window switch, for the window's status check box.
    virtual void SetMyDevHandleID(IDevStatusWinSwitch *aSwitch) = 0;
    virtual void UpdateMeasValueInWindow() = 0;
    virtual void SetDeviceErrorModeOn(bool Value) = 0;
    // Sets the status check box from the switch's showing answer.
    virtual void GetDeviceStatusWinOn() = 0;
    virtual bool Showing() const = 0;
    // Shows the window again (after the user closed it) and brings it to the front.
    virtual void ShowAndRaise() {}
    // The network's polling progress state of the device (the window's polling LED).
    virtual void RefreshPollingState(uint32_t p_state) { (void)p_state; }
};

// What a trend window does when the user closes it (twcs_None: it stays open).
enum TTrendWinCloseSettings : uint8_t {
    twcs_WinCloseHide = 0,
    twcs_WinCloseMinimize = 1,
    twcs_WinCloseFree = 2,
    twcs_None = 3,
};

class IDevTrendWindow;
// Asked as the user closes a trend window, with its close setting as the action; the
// handler may change the action.
using TTrendWinCloseActionQuery = std::function<void(IDevTrendWindow *Window, TTrendWinCloseSettings &Action)>;

// The trend window.
class IDevTrendWindow
{
public:
    virtual ~IDevTrendWindow() = default;
    // Shows the window, restored when it was minimised or hidden.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Showing() const = 0;
    // Asks the user when a recording or a trend saving runs; true when the window may
    // be freed (always true when nothing runs).
    virtual bool ConfirmFree() = 0;
    virtual bool IsTrendEmpty() const = 0;
    virtual void UpdateMeasValues() = 0;
    // The network's polling progress state of the device: the polling LED, and the
    // device's values as a new point once its polling cycle has been answered.
    virtual void UpdatePollingProgress(int32_t pstate) { (void)pstate; }
    virtual void SetCloseSetting(TTrendWinCloseSettings Value) = 0;
    virtual void SetOnTrendWinShow(TDevWinNotify Value) = 0;
    virtual void SetOnTrendWinClose(TDevWinNotify Value) = 0;
    virtual void SetOnTrendWinClosed(TDevWinNotify Value) = 0;
    virtual void SetOnTrendWinHide(TDevWinNotify Value) = 0;
    // Asked before the window closes; setting CanClose false keeps it.
    virtual void SetOnTrendWinCloseQuery(std::function<void(bool &CanClose)> Value) = 0;
    // The close setting in force. (A window that keeps no setting closes by hiding.)
    virtual TTrendWinCloseSettings CloseSetting() const { return twcs_WinCloseHide; }
    // The network's question before a user's close: the action the window then takes
    // (hide, minimise, free, or stay open with twcs_None). A window without the
    // question ignores it.
    virtual void SetOnTrendWinCloseAction(TTrendWinCloseActionQuery Value) { (void)Value; }
};

// Show, close, showing: what the controller needs of the status, markers, echo map and
// factory calibration windows.
class IDevShownWindow
{
public:
    virtual ~IDevShownWindow() = default;
    virtual void Show() = 0;
    virtual void Close() = 0;
    virtual bool Showing() const = 0;
};

// The status and error window.
class IDevStatusWindow : public IDevShownWindow
{
public:
    virtual void SetRefreshEnabled(bool Value) = 0;
    virtual bool RefreshEnabled() const = 0;
    // Fired after the window closed.
    virtual void SetOnCloseEvent(TDevWinNotify Value) = 0;
    // Fired when the window goes (freed).
    virtual void SetOnClosedEvent(TDevWinNotify Value) = 0;
    // Fired on a refresh request while refresh is enabled.
    virtual void SetOnRefreshEvent(TDevWinRefreshRequest Value) = 0;
};

// A status window of HART 7 devices: shows the additional status holder.
class IDevAdditionalStatusWindow
{
public:
    virtual ~IDevAdditionalStatusWindow() = default;
    virtual void SetAdditionalStatus(TBaseStatusAndErrorHolder *aHolder) = 0;
};

// A status window of the maker's devices: shows the status word (high half) and the
// error word (low half).
class IDevErrStatWindow
{
public:
    virtual ~IDevErrStatWindow() = default;
    virtual void SetDeviceErrorAndStatus(uint32_t aErrorAndStatus) = 0;
};

// The markers window.
class IDevMarkersWindow : public IDevShownWindow
{
public:
    virtual void SetOnWinClosed(TDevWinNotify Value) = 0;
};

// The window state and modal state of the echo map and factory calibration windows.
class IDevToolWindow : public IDevShownWindow
{
public:
    virtual bool IsMinimized() const = 0;
    virtual void ShowNormal() = 0; // restores a minimised window
    virtual bool IsModal() const = 0;
    virtual void SetModalResult(int Value) = 0;
    virtual void SetOnWinShow(TDevWinNotify Value) = 0;
    virtual void SetOnWinClosed(TDevWinNotify Value) = 0;
};

// The echo map window.
class IDevEchoMapWindow : public IDevToolWindow
{
public:
    virtual void SetRefreshEnabled(bool Value) = 0;
    virtual void SetUserSecurityLevel(uint8_t Value) = 0;
    virtual void SetCaption(const QString &Value) = 0;
    // The user's refresh request.
    virtual void SetOnRefreshGomb(TDevWinNotify Value) = 0;

    // What a family controller sets up after making the window, in this order. A
    // window without the feature ignores it.
    // Saving and loading the echo data to and from a file from the window itself.
    virtual void SetEnabledSelfFileSaveLoadMethods(bool Value) { (void)Value; }
    virtual void SetVisibleSelfFileSave(bool Value) { (void)Value; }
    virtual void SetEnabledSelfFileSave(bool Value) { (void)Value; }
    virtual void SetVisibleSelfFileLoad(bool Value) { (void)Value; }
    virtual void SetEnabledSelfFileLoad(bool Value) { (void)Value; }
    virtual void ShowButtonsPanel() {}
    // The first show asks for a refresh while the window has no echo map yet.
    virtual void SetEnabledRefreshAtFirstStart(bool Value) { (void)Value; }
    // The echo data the window shows: the engine's, which the refresh fills.
    virtual void SetEchoInfoStorageHolder(TEchoInfoStorageHolder *aStorage) { (void)aStorage; }
    // The device requests of a window with threshold settings: apply, read and reset
    // them, and write the changed echo info parameters.
    virtual void SetOnApplyThresholdSettingsToDevice(TDevWinNotify Value) { (void)Value; }
    virtual void SetOnReadThresholdSettingsFromDevice(TDevWinNotify Value) { (void)Value; }
    virtual void SetOnResetThresholdSettingsFromDevice(TDevWinNotify Value) { (void)Value; }
    virtual void SetOnWriteEchoInfoParamsToDevice(TDevWinNotify Value) { (void)Value; }
    // An apply the device object did not send: the window tells the user why.
    virtual void ShowThresholdSettingsNotSent(const QString &aReason) { (void)aReason; }
};

// The factory calibration window.
class IDevFactoryCalWindow : public IDevToolWindow
{
public:
    // Shows it modally; answers the modal result.
    virtual int ShowModal() = 0;
    // Whether it is a calibration window of the common calibration window kind,
    // whose show and closed events the controller binds.
    virtual bool IsCalWindowKind() const = 0;
};

// The makers of the device windows. Each takes the window's owner first, then the
// node id and the device index, then what the window needs; an unset maker makes no
// window. The generic windows have a field each; a family's windows are found by their
// class name in the map of their kind. Program-wide: the window libraries register
// theirs at start-up.
struct TDevWindowFactory
{
    using TProgWinMaker = std::function<IDevProgWindow *(THART_Generic *Owner, int32_t NodeID, int32_t DevID,
                                                         TParameterHolder *Parameters)>;
    using TMeasWinMaker = std::function<IDevMeasWindow *(THART_Generic *Owner, int32_t NodeID, int32_t DevID,
                                                         int32_t Left, int32_t Top, int32_t Width, int32_t Height)>;
    using TTrendWinMaker = std::function<IDevTrendWindow *(THART_Generic *Owner, int32_t NodeID, int32_t DevID)>;
    using TCalWinMaker = std::function<IDevUserCalWindow *(THART_Generic *Owner, int32_t NodeID, int32_t DevID,
                                                           TParameterHolder *Parameters)>;
    using TStatusWinMaker = std::function<IDevStatusWindow *(QObject *Owner, int32_t NodeID, int32_t DevID)>;
    using TEchoMapWinMaker = std::function<IDevEchoMapWindow *(QObject *Owner, int32_t NodeID, int32_t DevID)>;
    using TFactoryCalWinMaker = std::function<IDevFactoryCalWindow *(THART_Generic *Owner, int32_t NodeID,
                                                                     int32_t DevID, TParameterHolder *Parameters)>;
    using TMarkersWinMaker = std::function<IDevMarkersWindow *(QObject *Owner, int32_t NodeID, int32_t DevID)>;

    TProgWinMaker GenericProgWin;      // any HART device
    TProgWinMaker OstGenericProgWin;   // the maker's devices
    TMeasWinMaker GenericMeasWin;
    TMeasWinMaker OstGenericMeasWin;
    TTrendWinMaker GenericTrendWin;
    TTrendWinMaker OstGenericTrendWin;
    TCalWinMaker GenericUserCalWin;
    TStatusWinMaker H7GenStatusWin;    // HART 7 devices: additional status
    TStatusWinMaker OstGenStatusWin;   // the maker's devices: error and status word

    // A family's windows by class name.
    QHash<QString, TProgWinMaker> ProgWins;
    QHash<QString, TMeasWinMaker> MeasWins;
    QHash<QString, TTrendWinMaker> TrendWins;
    QHash<QString, TStatusWinMaker> StatusWins;
    QHash<QString, TCalWinMaker> UserCalWins;
    QHash<QString, TEchoMapWinMaker> EchoMapWins;
    QHash<QString, TFactoryCalWinMaker> FactoryCalWins;
    QHash<QString, TMarkersWinMaker> MarkersWins;

    // The window registered under aClassName in aMap, made with the arguments; null
    // when nothing is registered there (a program or test without that window library).
    template <class TMaker, class... TArgs>
    static auto Make(const QHash<QString, TMaker> &aMap, const QString &aClassName, TArgs &&...aArgs)
        -> decltype(std::declval<const TMaker &>()(std::forward<TArgs>(aArgs)...))
    {
        const auto found = aMap.constFind(aClassName);
        if (found == aMap.cend() || !*found)
            return nullptr;
        return (*found)(std::forward<TArgs>(aArgs)...);
    }

    // The one program-wide factory.
    static TDevWindowFactory &Instance();
};
