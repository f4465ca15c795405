#pragma once

#include "CommandEngineTypes.h"
#include "Persistent.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// Base of every engine that builds byte-frame requests and examines byte-frame
// replies outside HART itself. It owns one outgoing and one inbound frame,
// writes multi-byte values in the chosen byte order, lets the subclass append
// its checksum, hands a finished frame to whoever sends it and checks and
// processes a received frame. It never touches a port: the owner sends the
// assembled frame and feeds the reply back.
//
// One exchange: BeginFrame -> header and data puts -> EndFrame (checksum,
// complete, log, OnOutgoingFrameAssembledComplete) -> the owner sends the frame
// -> the owner passes the reply to ExecuteProcessRecivedData -> the subclass's
// ProcessReceivedData checks, parses, fires OnChanged and logs its verdict.
//
// Create with NewObject<T>(owner): Init runs in the second construction phase.
// Both frames hold CommandEngineFrameBufferSize bytes; bytes beyond that, put
// or received, are dropped and logged, never written past the buffers.
class TBaseCommandEngine : public TPersistent
{
    Q_OBJECT
public:
    explicit TBaseCommandEngine(QObject *AOwner = nullptr);
    ~TBaseCommandEngine() override;

    void AfterConstruction() override;
    // Both frames zeroed and empty, no last read or write item, no error or status.
    virtual void Init();

    // --- building a request
    // Starts a new outgoing frame for command aCmd; subclasses then put their header.
    virtual void BeginFrame(uint8_t aCmd);
    // Each answers the new frame length. Words and double words go high byte
    // first, or low byte first with FLowByteFirst.
    int32_t PutByte(uint8_t aValue);
    int32_t PutWord(uint16_t aValue);
    int32_t PutDWord(uint32_t aValue);
    int32_t PutBytes(const uint8_t *aData, uint8_t aCount);
    int32_t PutBytes(const QByteArray &aData);
    // Writes the checksum behind the frame without moving the index and answers
    // its size; the base writes none and answers -1.
    virtual int32_t PutChecksum();
    // Checksum, frame complete, log line, OnOutgoingFrameAssembledComplete.
    virtual void EndFrame();
    // False until the frame is complete; then its bytes and count.
    bool GetOutgoingFrame(QByteArray &aBuffer, int32_t &aCount) const;
    int32_t OutgoingFrameActualSize() const { return FOutgoingIndex; }
    bool FrameAssembledComplete() const { return FFrameAssmebledComplete; }

    // --- processing a reply
    // True when ProcessReceivedData answered SCmErr_OK.
    bool ExecuteProcessRecivedData(const uint8_t *aRecivedDataBuffer, int32_t aCount);
    bool ExecuteProcessRecivedData(const QByteArray &aRecivedData);
    // Copies the reply into the inbound frame, logs it and checks it. Subclasses
    // run this first and then parse.
    virtual TCommandEngineCommError ProcessReceivedData(const uint8_t *aBuffer, int32_t aCount);
    // The base finds no frame when nothing came.
    virtual TCommandEngineFrameError CheckInboundFrame();

    // --- results of the last reply
    TCommandEngineErrStatus ErrorAndStatus() const { return FErrStat; }
    TCommandEngineFrameError LastFrameError() const { return FLastFrameError; }
    TCommandEngineCommError LastCommError() const { return FLastCommError; }
    uint8_t LastTransmittedCmdNum() const { return FCmdTransmitted; }
    uint8_t LastReceivedCmdNum() const { return FCmdReceived; }

    // --- log and notification
    virtual void LogMsg(const QString &aLogClassName, const QString &aLogMsg, int32_t aLogClassType);
    // One verdict line of the last processing, class "SUB_CMD".
    virtual void LogProcessResult();
    void NotifyChanged();

    // --- events
    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
    const TCommandEngineFrameAssembledCompletEvent &OnOutgoingFrameAssembledComplete() const
    {
        return FOnOutFrameAssembled;
    }
    void SetOnOutgoingFrameAssembledComplete(TCommandEngineFrameAssembledCompletEvent Value)
    {
        FOnOutFrameAssembled = std::move(Value);
    }
    const TOnLogMsgEvent &OnLogMsg() const { return FOnLogMsgEvent; }
    void SetOnLogMsg(TOnLogMsgEvent Value) { FOnLogMsgEvent = std::move(Value); }

    // --- byte order helpers
    static uint16_t SwapBytes16(uint16_t aValue);
    static uint32_t SwapBytes32(uint32_t aValue);
    static uint64_t SwapBytes64(uint64_t aValue);
    // The four bytes reversed and read as a float; any NaN becomes the quiet
    // NaN with the bit pattern 0xFFC00000.
    static float SwapFloat32(float aValue);

    // aPrefix followed by every byte as two upper-case hex digits and a blank.
    static QString HexDump(const QString &aPrefix, const uint8_t *aData, int32_t aCount);
    // Texts of the verdict line.
    static QString CommErrorText(TCommandEngineCommError aError);
    QString FrameErrorText(TCommandEngineFrameError aError) const;

protected:
    bool FLowByteFirst = false;
    TNotifyEvent FOnChanged;
    TCommandEngineFrameAssembledCompletEvent FOnOutFrameAssembled;
    bool FFrameAssmebledComplete = false;
    TOnLogMsgEvent FOnLogMsgEvent;
    TCommandEngineFrameBufferType FOutgoingFrame{};
    TCommandEngineFrameBufferType FInboundFrame{};
    uint16_t FOutgoingIndex = 0;
    uint16_t FInboundIndex = 0;
    uint8_t FCmdReceived = 0;
    uint8_t FCmdTransmitted = 0;
    int32_t FByteCountReceived = 0;
    uint32_t FLastRDRWIndex = 0xFFFFFFFFu;
    uint16_t FLastReceivedCRC = 0;
    uint16_t FLastCalcCRC = 0;
    TCommandEngineErrStatus FErrStat;
    TCommandEngineFrameError FLastFrameError = scfErr_None;
    TCommandEngineCommError FLastCommError = SCmErr_OK;

private:
    bool FOutOverflowLogged = false; // one log line per frame that overflows
};
