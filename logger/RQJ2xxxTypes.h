/*
 * Defines the states and errors the logger reader reports, and the callback slots through which an
 * observer follows a device search, a connection, a command list and a log read. The link object
 * does no work of its own beyond holding handlers and copying them to another link. Each event
 * type defined here is a std::function whose first argument is the sender; calling an empty one
 * throws std::bad_function_call, so whoever raises an event must test the slot first. Two events
 * pass a bool by reference, which lets the handler answer the reader.
 */
#pragma once

#include "BaseEventLink.h"
#include "CommandEngineTypes.h"

#include <QString>
#include <cstdint>
#include <functional>

// The logger's type code and serial number hold at most this many characters.
inline constexpr int RQJ2xxxIdentTextMaxLength = 16;

// Transport state of the logger reader.
enum TRQJ2xxxCommandEngineState : uint8_t {
    // The values are written out, so inserting a state in the middle does not silently shift the
    // others. The enum is unscoped, and its enumerators land in the surrounding scope; the shared
    // prefix keeps them from clashing with other names.
    RQJ2x_cmest_Idle = 0,
    RQJ2x_cmest_Tx = 1,
    RQJ2x_cmest_Wait = 2,
    RQJ2x_cmest_Rx = 3,
    RQJ2x_cmest_Ready = 4,
    RQJ2x_cmest_TimeOut = 5,
    RQJ2x_cmest_Failed = 6,
    RQJ2x_cmest_IdleNextCmd = 7,
    RQJ2x_cmest_ReceiveMsgProgressFromDev = 8
};

// Why a command of the logger reader could not be carried out.
enum TRQJ2xxxCommandSendError : uint8_t {
    // Zero means success, so a zero-initialised variable of this type reads as "no error". Test
    // against this value instead of treating the enum as a plain success flag, where success would
    // come out false.
    RQJ2x_csErr_NoErrorCmdSuccessfull = 0,
    RQJ2x_csErr_DevicePortNotOpen = 1,
    RQJ2x_csErr_DeviceBusy = 2,
    RQJ2x_csErr_NoAnswerTimeOut = 3,
    RQJ2x_csErr_UnknowCommand = 4,
    RQJ2x_csErr_CommandLengthError = 5,
    RQJ2x_csErr_CommandChecksumError = 6,
    RQJ2x_csErr_IllegalCommandError = 7,
    RQJ2x_csErr_IllegalBaudError = 8,
    RQJ2x_csErr_NoDataFrameToSend = 9,
    RQJ2x_csErr_SendDataNotSuccessfull = 10,
    RQJ2x_csErr_FrameError = 11,
    RQJ2x_csErr_CommandSlaveError = 12,
    RQJ2x_csErr_NotCompatibleDevice = 13,
    RQJ2x_csErr_DevAnsweredErrorSeeErrorCode = 14,
    RQJ2x_csErr_ThisCmdNotImplementedThisCommMode = 15,
    RQJ2x_csErr_UnknownError = 16,
    RQJ2x_csErr_ImTryOpenPortButErrorAtOpen = 17,
    RQJ2x_csErr_DeviceConnectedYet = 18,
    RQJ2x_csErr_DeviceNotConnected = 19,
    RQJ2x_csErr_NotExistAnyComPort = 20,
    RQJ2x_csErr_SimulationModeActive = 21,
    RQJ2x_csErr_WrongDMComMMode = 22,
    RQJ2x_csErr_BridgeModeOnError = 23,
    RQJ2x_csErr_BLE_Error_DevNotPaired = 24,
    RQJ2x_csErr_BLE_Error_StartDiscoveryError = 25,
    RQJ2x_csErr_BLE_Error_SelectedBLENotFound = 26,
    RQJ2x_csErr_BLE_Error_NotFoundBLEDevices = 27,
    RQJ2x_csErr_BLE_Error_NotConnectedBLEDevices = 28,
    RQJ2x_csErr_BLE_Error_ReadCharasteristicError = 29,
    RQJ2x_csErr_BLE_Error_WriteCharasteristicError = 30,
    RQJ2x_csErr_BLE_Error_CharacteristicObjIsNil = 31,
    RQJ2x_csErr_BLE_Error_SelectedServicesIsNil = 32,
    // The codes run from 0 to 33 without a gap. The uint8_t base can hold larger numbers as well,
    // so a switch over a value cast from a raw byte still needs a default branch.
    RQJ2x_csErr_BLE_Error_NotFoundBLEServices = 33
};

// Step of the search for a logger over the ports.
enum TRQJ2xxxDeviceSearchingState : uint8_t {
    // Passed as the last argument of the searching progress event, so one handler sees both which
    // port is being tried and how far the attempt on it has come.
    dsState_TestOpenPortPossible = 0,
    dsState_OpenPortOk = 1,
    dsState_PortNotSuccessOpening = 2,
    dsState_TestDeviceIsPresent = 3,
    dsState_OkDevicePresent = 4,
    dsState_DeviceNotPresent = 5
};

using TRQJ2xxxDeviceSearchingProgressEvent =
    std::function<void(QObject *Sender, int32_t ActualPositionIndex, int32_t AllCount,
                       const QString &ActualComPortName, TRQJ2xxxDeviceSearchingState ActualSearchingState)>;
using TRQJ2xxxDeviceSearchingEndEvent =
    std::function<void(QObject *Sender, bool FoundDevice, const QString &FoundComportName)>;
using TRQJ2xxxDeviceFoundEvent = std::function<void(QObject *Sender, const QString &FoundComportName)>;
using TRQJ2xxxEndConnectingEvent =
    std::function<void(QObject *Sender, bool ConnectedState, const QString &ConnectedComPortName)>;
using TRQJ2xxxCommandEngineErrorEvent =
    std::function<void(QObject *Sender, TRQJ2xxxCommandSendError CommandSendError)>;
using TRQJ2xxxCommandEngineStateChangedEvent =
    std::function<void(QObject *Sender, TRQJ2xxxCommandEngineState CommandEngineState)>;
using TRQJ2xxxCommandSuccessfullEvent = std::function<void(QObject *Sender, uint16_t CmdNum)>;
using TRQJ2xxxCommandListStartProcessEvent = std::function<void(QObject *Sender, int32_t CmdListProgressCount)>;
using TRQJ2xxxCommandListProcessingEvent = std::function<void(QObject *Sender, int32_t ProgressPosition)>;
using TRQJ2xxxCommandListProcessEndEvent = std::function<void(QObject *Sender, bool SuccessfullEnd)>;
using TRQJ2xxxLogReadProcessingEvent =
    std::function<void(QObject *Sender, int32_t aTotalPageSize, int32_t aAkRDPagePoz)>;
using TRQJ2xxxLogReadProcessdEndEvent = std::function<void(QObject *Sender, bool ReadSuccessfullEnd)>;
using TRQJ2xxxLogReadCancelQueryEvent = std::function<void(QObject *Sender, bool &aCanceled)>;
using TRQJ2xxxErrorAtReadLogEvent = std::function<void(QObject *Sender, bool &aRetryLastCmd)>;
using TRQJ2xxxBLEEndConnectingEvent =
    std::function<void(QObject *Sender, bool aConnected, const QString &aDeviceIdentifier)>;

// Observer link of the logger reader component: what it is doing and how a read goes.
class TEventLinkRQJ2xxx : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TEventLinkRQJ2xxx(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}

    // Into another TEventLinkRQJ2xxx: the 28 reader events, then the base's five.
    void AssignTo(TPersistent *Dest) override;

    // Each slot holds a single handler: assigning a new one replaces the old. A slot added to this
    // class must also be added to AssignTo, or copies of the link will silently lack it.
    TNotifyEvent OnDeviceSearchingStart;
    // Carries a position and a total count next to the port name and state, so a progress display
    // needs no other source.
    TRQJ2xxxDeviceSearchingProgressEvent OnDeviceSearchingProgress;
    // FoundDevice tells the outcome, so a single handler here covers a successful search as well
    // as a failed one.
    TRQJ2xxxDeviceSearchingEndEvent OnDeviceSearchingEnd;
    TRQJ2xxxDeviceFoundEvent OnDeviceFound;
    TNotifyEvent OnDeviceNotFound;
    TNotifyEvent OnConnecting;
    TNotifyEvent OnConnected;
    TNotifyEvent OnDisconnecting;
    TNotifyEvent OnDisconnected;
    TNotifyEvent OnConnectingFailed;
    // Like the end of a search, this reports both outcomes through its bool, with the port name
    // alongside.
    TRQJ2xxxEndConnectingEvent OnEndConnecting;
    TNotifyEvent OnSystemStatusChanged;
    TRQJ2xxxCommandEngineErrorEvent OnCommandEngineError;
    TRQJ2xxxCommandEngineStateChangedEvent OnCommandEngineStateChanged;
    TRQJ2xxxCommandSuccessfullEvent OnCommandSuccessfull;
    // A log line: class text, message and kind, as the component logs it.
    TOnLogMsgEvent OnLogMsg;
    // The count given here is the range for the positions that OnCommandListProcessing reports, so
    // a progress bar takes its maximum from this event.
    TRQJ2xxxCommandListStartProcessEvent OnCommandListStartProcess;
    TRQJ2xxxCommandListProcessingEvent OnCommandListProcessing;
    TRQJ2xxxCommandListProcessEndEvent OnCommandListProcessEnd;
    TNotifyEvent OnLostDeviceConnection;
    TNotifyEvent OnLogReadStart;
    TRQJ2xxxLogReadProcessingEvent OnLogReadProcessing;
    TRQJ2xxxLogReadProcessdEndEvent OnLogReadProcessdEnd;
    // The handler returns nothing and answers by writing to aCanceled. The raising side must give
    // the bool a value before the call, because a handler may leave it untouched.
    TRQJ2xxxLogReadCancelQueryEvent OnLogReadCancelQuery;
    // Answers by reference in the same way: the handler sets aRetryLastCmd to choose whether the
    // last command is repeated.
    TRQJ2xxxErrorAtReadLogEvent OnErrorAtReadLog;
    TNotifyEvent OnBLEStartConnecting;
    TRQJ2xxxBLEEndConnectingEvent OnBLEEndConnceting;
    TNotifyEvent OnBLEStartDisconnecting;
};
