#pragma once

#include "KUL702CommandEngine.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// Simulated KUL702 USB HART modem with its Bluetooth module, the test peer of
// the modem's configuration protocol. It opens two pseudo-terminals: the "USB"
// port, where the modem answers binary configuration commands and the "AT+..."
// commands for its Bluetooth module, and the "Bluetooth" port, where it answers
// the "AT+..." commands of its Bluetooth serial link and where the module sends
// its "HI" greeting when asked to find its paired port. Programs open the
// device side of each (UsbPortName, BtPortName) like a serial port.
//
// Runs on the event loop of the thread that created it, so a test can drive it
// in-process; tools/modemsim/main runs it as a program.

// What the simulator does with a reply. A fault queued with QueueFault applies
// to the next request only; SetFault applies to every request without a
// queued one.
struct TModemSimFault
{
    bool Silent = false;      // no reply and no effect: the request is lost
    int32_t DelayMs = 0;      // the reply starts after this wait
    int32_t SplitAt = 0;      // > 0: that many bytes first, the rest SplitGapMs later
    int32_t SplitGapMs = 50;
    uint8_t ErrorFlags = 0;   // refuse: binary replies carry these error bits (0-4), texts "ER"
    bool BadChecksum = false; // binary replies carry a wrong sum
};

// One request as the simulator saw it.
struct TModemSimRequest
{
    enum TPort { UsbPort, BtPort };
    TPort Port = UsbPort;
    QByteArray Bytes;  // as received, terminator included
    int32_t BaudRate = 0; // speed the port ran at when it came (a pseudo-terminal keeps no parity or data bits)
};

class TModemSimulator : public QObject
{
    Q_OBJECT
public:
    enum TLink { LinkUsb, LinkBluetooth };

    // The modem's own state, as the wire carries it.
    struct TState
    {
        uint8_t ModeBits = 0x01;  // configuration bits 0-1: 01 HART, 10 service interface
        bool BTModulOn = false;   // bit 2
        uint8_t LPRSBits = 0;     // bits 3-4: 00 loop power and RS off, 01 RS only on, 10 loop power on
        uint8_t SpeedCode = 0;    // bits 5-7: service interface speed 0-5
        uint8_t FWMajor = 7;
        uint8_t FWMinor = 3;
        bool HasBTModul = true;
        bool OldModulCmdSet = false; // the module speaks the old command set (10-character names, 4-digit PINs)
        bool Paired = true;          // the module greets on the Bluetooth port when asked to find it
        int32_t GreetingDelayMs = 0;
        QString BTName = QStringLiteral("SIM-702");
        QString BTPIN = QString::fromLatin1(KUL702FactoryDefaultBTPIN);
        QString BTType = QStringLiteral("BT-SPP-LE-MODULE");
        TLink Link = LinkUsb;
        bool PoweredOff = false;
    };

    explicit TModemSimulator(QObject *parent = nullptr);
    ~TModemSimulator() override;

    // Opens both pseudo-terminals; false (see ErrorString) when that fails.
    bool Start();
    void Stop();
    bool IsRunning() const;
    QString UsbPortName() const;
    QString BtPortName() const;
    QString ErrorString() const { return FErrorString; }

    TState &State() { return FState; }
    const TState &State() const { return FState; }
    uint8_t ConfigByte() const;
    // Status byte bit 5: no module, or a module of the old command set.
    bool StatusBit5() const { return !FState.HasBTModul || FState.OldModulCmdSet; }

    void SetFault(const TModemSimFault &fault) { FFault = fault; }
    void QueueFault(const TModemSimFault &fault) { FQueuedFaults.append(fault); }
    void ClearFaults();

    const QList<TModemSimRequest> &Requests() const { return FRequests; }
    int32_t RequestCount() const { return int32_t(FRequests.size()); }
    // Replies written completely (the last byte is out).
    int32_t ReplyCount() const { return FReplyCount; }
    // Requests done with: answered completely, or dropped without an answer.
    int32_t HandledCount() const { return FHandledCount; }
    // "HI" greetings written on the Bluetooth port.
    int32_t GreetingCount() const { return FGreetingCount; }
    // Bytes written so far on a port, so a reader knows when it has them all.
    int64_t SentBytes(TModemSimRequest::TPort port) const { return FSentBytes[port]; }
    void ClearHistory();

    // Called for every complete request, before it is answered.
    std::function<void(const TModemSimRequest &)> OnRequest;

private:
    struct TPty;
    struct TAnswer
    {
        QByteArray Bytes;
        bool Binary = false;
        std::function<void()> After; // runs once the reply is out
    };

    void ReadPty(TPty &pty);
    void ParseInput(TPty &pty, bool gapElapsed);
    // raw: the bytes as received; request: without a line feed at its end.
    void Dispatch(TPty &pty, const QByteArray &raw, const QByteArray &request, bool binary);
    TAnswer AnswerBinary(const QByteArray &request);
    TAnswer AnswerUsbText(const QByteArray &command);
    TAnswer AnswerBtText(const QByteArray &command);
    TAnswer AnswerModulQuery(const QByteArray &command, bool &handled);
    TAnswer BinaryReply(uint8_t data, uint8_t statusFlags, uint8_t errorFlags) const;
    void Send(TPty &pty, TAnswer answer, const TModemSimFault &fault);
    void WriteBytes(TPty &pty, const QByteArray &bytes);
    void SendGreeting();
    TModemSimFault NextFault();
    int32_t BaudRateOf(const TPty &pty) const;

    std::unique_ptr<TPty> FUsb;
    std::unique_ptr<TPty> FBt;
    TState FState;
    TModemSimFault FFault;
    QList<TModemSimFault> FQueuedFaults;
    QList<TModemSimRequest> FRequests;
    int32_t FReplyCount = 0;
    int32_t FHandledCount = 0;
    int32_t FGreetingCount = 0;
    int64_t FSentBytes[2] = {0, 0};
    uint32_t FGeneration = 0; // replies pending from before a Stop are dropped
    QString FErrorString;
};
