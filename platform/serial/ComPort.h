#pragma once

#include "ComPortBackend.h"

#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

// Serial port component: a port name, line settings that are applied once per
// update bracket, modem control lines, events on the port's own thread (the GUI
// thread for every port the program creates there) and faults reported through
// OnException instead of thrown.

enum TBaudRate {
    brCustom, br110, br300, br600, br1200, br2400, br4800, br9600, br14400, br19200,
    br38400, br56000, br57600, br115200, br128000, br256000, br500000, br1000000,
    br1500000, br2000000, br3000000
};
enum TStopBits { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
enum TDataBits { dbFive, dbSix, dbSeven, dbEight };
enum TParityBits { prNone, prOdd, prEven, prMark, prSpace };
enum TDTRFlowControl { dtrDisable, dtrEnable, dtrHandshake };
enum TRTSFlowControl { rtsDisable, rtsEnable, rtsHandshake, rtsToggle };

enum TComEvent : uint16_t {
    evRxChar = 0x0001, evTxEmpty = 0x0002, evRxFlag = 0x0004, evRing = 0x0008,
    evBreak = 0x0010, evCTS = 0x0020, evDSR = 0x0040, evError = 0x0080,
    evRLSD = 0x0100, evRx80Full = 0x0200
};
Q_DECLARE_FLAGS(TComEvents, TComEvent)
Q_DECLARE_OPERATORS_FOR_FLAGS(TComEvents)
inline constexpr TComEvents AllComEvents = TComEvents(0x03FF);

// What failed; each kind has a fixed message (ComExceptionMessage). Callers
// that must tell a lost port from other faults match the read, write and purge
// messages.
enum TComException {
    CE_OpenFailed, CE_WriteFailed, CE_ReadFailed, CE_PurgeFailed, CE_SetStateFailed,
    CE_EscapeComFailed
};
QString ComExceptionMessage(TComException kind);

// Baud rate of an enumeration value (0 for brCustom) and back (brCustom when
// the rate has no value of its own).
int32_t BaudRateToInt(TBaudRate baudRate);
TBaudRate IntToBaudRate(int32_t baud);

class TCustomComPort;

// Parity part of the line settings. Check, Replace and ReplaceChar are carried
// with the settings; the Linux driver has no parity-error replacement.
class TComParity : public QObject
{
    Q_OBJECT
public:
    explicit TComParity(QObject *owner = nullptr) : QObject(owner) {}

    TParityBits Bits() const { return FBits; }
    void SetBits(TParityBits v);
    bool Check() const { return FCheck; }
    void SetCheck(bool v);
    bool Replace() const { return FReplace; }
    void SetReplace(bool v);
    char ReplaceChar() const { return FReplaceChar; }
    void SetReplaceChar(char v);

    // Copies every value; one OnChange when anything differed. Null is ignored.
    void Assign(const TComParity *source);
    bool SameAs(const TComParity &other) const;

    std::function<void(QObject *)> OnChange;

private:
    void Changed();
    TParityBits FBits = prNone;
    bool FCheck = false;
    bool FReplace = false;
    char FReplaceChar = 0;
};

// Input and output queue sizes. Linux sizes its tty queues itself, so these
// are kept for the settings that carry them and not applied.
class TComBuffer : public QObject
{
    Q_OBJECT
public:
    explicit TComBuffer(QObject *owner = nullptr) : QObject(owner) {}

    int32_t InputSize() const { return FInputSize; }
    void SetInputSize(int32_t v);
    int32_t OutputSize() const { return FOutputSize; }
    void SetOutputSize(int32_t v);

    void Assign(const TComBuffer *source);
    bool SameAs(const TComBuffer &other) const;

    std::function<void(QObject *)> OnChange;

private:
    void Changed();
    int32_t FInputSize = 1024;
    int32_t FOutputSize = 1024;
};

// Flow control and the handling of DTR and RTS. rtsToggle raises RTS while a
// write is on the line and drops it once the output has drained.
class TComFlowControl : public QObject
{
    Q_OBJECT
public:
    explicit TComFlowControl(QObject *owner = nullptr) : QObject(owner) {}

    bool OutCTSFlow() const { return FOutCTSFlow; }
    void SetOutCTSFlow(bool v);
    bool OutDSRFlow() const { return FOutDSRFlow; }
    void SetOutDSRFlow(bool v);
    TDTRFlowControl ControlDTR() const { return FControlDTR; }
    void SetControlDTR(TDTRFlowControl v);
    TRTSFlowControl ControlRTS() const { return FControlRTS; }
    void SetControlRTS(TRTSFlowControl v);
    bool XonXoffOut() const { return FXonXoffOut; }
    void SetXonXoffOut(bool v);
    bool XonXoffIn() const { return FXonXoffIn; }
    void SetXonXoffIn(bool v);

    void Assign(const TComFlowControl *source);
    bool SameAs(const TComFlowControl &other) const;

    std::function<void(QObject *)> OnChange;

private:
    void Changed();
    bool FOutCTSFlow = false;
    bool FOutDSRFlow = false;
    TDTRFlowControl FControlDTR = dtrDisable;
    TRTSFlowControl FControlRTS = rtsDisable;
    bool FXonXoffOut = false;
    bool FXonXoffIn = false;
};

using TComNotifyEvent = std::function<void(QObject *sender)>;
using TComRxCharEvent = std::function<void(QObject *sender, int32_t count)>;
using TComExceptionEvent = std::function<void(QObject *sender, TComException kind,
                                              const QString &comportMessage,
                                              int64_t winError, const QString &winMessage)>;

class TCustomComPort : public QObject
{
    Q_OBJECT
public:
    explicit TCustomComPort(QObject *owner = nullptr);
    ~TCustomComPort() override; // an open port is closed without events

    // Replaces the operating-system port (tests pass a fake). Only while closed.
    void SetBackend(std::unique_ptr<TComPortBackend> backend);
    TComPortBackend *Backend() const { return FBackend.get(); }
    // Where ports get their backend from; null restores the QSerialPort one.
    using TBackendFactory = std::function<std::unique_ptr<TComPortBackend>()>;
    static void SetBackendFactory(TBackendFactory factory);

    // --- settings (applied to an open port at once, or at the outermost EndUpdate)
    QString Port() const { return FPort; }
    virtual void SetPort(const QString &name); // an open port reopens under the new name
    TBaudRate BaudRate() const { return FBaudRate; }
    void SetBaudRate(TBaudRate v);
    int32_t CustomBaudRate() const { return FCustomBaudRate; }
    void SetCustomBaudRate(int32_t v);
    TDataBits DataBits() const { return FDataBits; }
    void SetDataBits(TDataBits v);
    TStopBits StopBits() const { return FStopBits; }
    void SetStopBits(TStopBits v);
    TComParity *Parity() const { return FParity; }
    void SetParity(const TComParity *v) { FParity->Assign(v); }
    TComBuffer *Buffer() const { return FBuffer; }
    void SetBuffer(const TComBuffer *v) { FBuffer->Assign(v); }
    TComFlowControl *FlowControl() const { return FFlowControl; }
    void SetFlowControl(const TComFlowControl *v) { FFlowControl->Assign(v); }
    TComEvents Events() const { return FEvents; }
    void SetEvents(TComEvents v) { FEvents = v; }
    // How long a caller is prepared to wait on a port fault; carried for the
    // callers that set it, the Linux backend reports faults without waiting.
    int32_t WaitExceptionTimeout() const { return FWaitExceptionTimeout; }
    void SetWaitExceptionTimeout(int32_t v) { FWaitExceptionTimeout = v; }
    // Baud rate in bits per second as it goes to the line.
    int32_t EffectiveBaudRate() const;

    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }

    // --- open and close
    bool Connected() const { return FConnected; }
    void SetConnected(bool v) { v ? Open() : Close(); }
    void Open();
    void Close();

    // --- data
    int32_t Write(const void *buffer, int32_t count);
    int32_t WriteStr(const QByteArray &data) { return Write(data.constData(), int32_t(data.size())); }
    int32_t Read(void *buffer, int32_t count);
    int32_t ReadStr(QByteArray &data, int32_t count);
    // Bytes Read hands out now.
    int32_t InputCount() const;
    // Bytes that came in and were not read: InputCount and what the system still holds.
    int32_t ArrivedCount() const;
    int32_t OutputCount() const;
    void ClearBuffer(bool input, bool output);

    // --- modem control lines (false on a closed port)
    bool SetDTR(bool on);
    bool SetRTS(bool on);

    static void EnumComPorts(QStringList &ports);

    // --- events
    TComNotifyEvent OnBeforeOpen, OnAfterOpen, OnBeforeClose, OnAfterClose, OnTxEmpty;
    TComRxCharEvent OnRxChar;
    TComExceptionEvent OnException;

protected:
    // Hooks in the order the port runs them; each base version fires its event.
    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoAfterClose();
    virtual void DoRxChar(int32_t count);
    virtual void DoTxEmpty();
    virtual void DoException(TComException kind, int64_t winError, const QString &winMessage);
    // Push the line settings and the buffer sizes to the open port.
    virtual void ApplyLineSettings();
    virtual void ApplyBuffer();

    TComLineSettings LineSettings() const;

private:
    void InstallBackend(std::unique_ptr<TComPortBackend> backend);
    void SettingsChanged(bool line);
    void ApplyControlLines();
    void BackendReadyRead();
    void BackendTxEmpty();
    void BackendError(const TComBackendError &error);
    void RaiseBackendError(TComException kind, const TComBackendError &error);
    void CloseBackend(bool notify);

    std::unique_ptr<TComPortBackend> FBackend;
    QString FPort;
    TBaudRate FBaudRate = br9600;
    int32_t FCustomBaudRate = 9600;
    TDataBits FDataBits = dbEight;
    TStopBits FStopBits = sbOneStopBit;
    TComParity *FParity;
    TComBuffer *FBuffer;
    TComFlowControl *FFlowControl;
    TComEvents FEvents = AllComEvents;
    int32_t FWaitExceptionTimeout = 1000;

    int32_t FUpdateCount = 0;
    bool FLinePending = false;
    bool FControlPending = false;
    bool FBufferPending = false;
    bool FReopenPending = false;
    TDTRFlowControl FAppliedDTRControl = dtrDisable;
    TRTSFlowControl FAppliedRTSControl = rtsDisable;

    bool FConnected = false;
    bool FOpening = false;
    bool FClosing = false;
    bool FLossRaised = false;
};

// The published form.
class TComPort : public TCustomComPort
{
    Q_OBJECT
public:
    using TCustomComPort::TCustomComPort;
};
