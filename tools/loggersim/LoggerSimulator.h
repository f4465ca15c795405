#pragma once

#include "LoggerSimConfig.h"
#include "LoggerSimModel.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// What the simulator does with the reply to one request. A queued fault applies to the
// next request only; SetFault applies to every request without a queued one.
struct TLoggerSimFault
{
    bool Silent = false;        // no reply (the request still takes effect)
    int32_t DelayMs = 0;        // the reply starts after this wait
    bool BadChecksum = false;   // logger: a wrong CRC; adapter: a wrong sum
    int32_t SplitAt = 0;        // > 0: that many bytes first, the rest SplitGapMs later
    int32_t SplitGapMs = 50;
    int32_t DropFirst = 0;      // the first K bytes of the reply are lost
    uint8_t AdapterError = 0;   // adapter replies carry this error byte
    int32_t OnlyAtBaud = 0;     // > 0: silent unless the port runs at this rate
};

// The logger behind its KUL703 adapter on one pseudo-terminal. Adapter commands are
// three bytes (0x35, command, 8-bit sum), told from logger requests by content: a
// logger request starts with its frame length, 6 to 17. In bridge mode (or without
// an adapter) logger requests reach the logger model; a reset ends bridge mode.
class TLoggerSimulator : public QObject
{
    Q_OBJECT
public:
    struct TAdapterState
    {
        bool Present = true;
        uint8_t Firmware = 30;
        std::array<uint8_t, 3> Api{1, 0, 0};
        std::array<uint8_t, 3> Bootloader{1, 0, 0};
        bool TargetVoltage = true;
        bool PoweredFromAdapter = true;
        bool TargetRun = false;
        bool TargetPower = true;
        int BridgeMode = 0;     // 0 off, 1 normal, 2 AUX
        int ProgMCUCode = -1;   // programming mode's MCU code, -1 none
        uint8_t BaudCode = 0;
        QByteArray Rx231CatchAnswer = QByteArray(1, char(0x00)); // reply to any bytes in RX231 programming mode
    };

    explicit TLoggerSimulator(QObject *parent = nullptr);
    ~TLoggerSimulator() override;

    void Configure(const TLoggerSimConfig &aConfig);
    bool Start();
    void Stop();
    bool IsRunning() const;
    QString PortName() const;
    QString ErrorString() const { return FErrorString; }

    TLoggerSimModel &Logger() { return FLogger; }
    TAdapterState &Adapter() { return FAdapter; }

    void SetFault(const TLoggerSimFault &aFault) { FFault = aFault; }
    void QueueFault(const TLoggerSimFault &aFault) { FQueuedFaults.append(aFault); }

    // The rate the program set on the port (read back from the terminal), 0 when unknown.
    int32_t BaudRate() const;
    int32_t RequestCount() const { return FRequestCount; }
    int32_t ReplyCount() const { return FReplyCount; }
    // Adapter status word as it is answered.
    uint16_t AdapterStatusWord() const;
    // The answer to one adapter command byte (without faults).
    QByteArray AnswerAdapter(uint8_t aCommand);

    std::function<void(const QByteArray &request, const QByteArray &reply)> OnExchange;

private:
    struct TPty;
    void ReadPty();
    void Parse();
    void Send(QByteArray aReply, bool aAdapter);

    std::unique_ptr<TPty> FPty;
    TLoggerSimModel FLogger;
    TAdapterState FAdapter;
    TLoggerSimFault FFault;
    QList<TLoggerSimFault> FQueuedFaults;
    QByteArray FRx;
    int32_t FRequestCount = 0;
    int32_t FReplyCount = 0;
    uint32_t FGeneration = 0;
    QString FErrorString;
};
