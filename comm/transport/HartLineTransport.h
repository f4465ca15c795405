#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class TLogModel;

inline constexpr int32_t ComEngineBufferSize = 1024;
using TComEngineBuffer = std::array<uint8_t, ComEngineBufferSize>;

// The answer frame, in the engine's own buffer (read it at once).
using TComReceivedEvent = std::function<void(QObject *Sender, TComEngineBuffer &Buffer, uint16_t &Count)>;
using TComMessageEvent = std::function<void(QObject *Sender, const QString &Msg)>;

// What ended an exchange without an answer. Callers decide on this value; the text
// that comes with it is for the log and the display only.
enum TComFault : int32_t {
    comf_None = 0,     // no fault: an answer came
    comf_NoAnswer = 1, // the device stayed silent through the transport's own retries
    comf_NoPort = 2,   // no open port to send on
    comf_Link = 3,     // the link or the gateway reported a failure of its own
    comf_PortLost = 4  // the port went away (OnLineLost): the windows' port-lost report tells the user
};
// OnError: the fault and its text ("No answer!" for comf_NoAnswer).
using TComErrorEvent = std::function<void(QObject *Sender, TComFault Fault, const QString &Msg)>;
using TComEngineTerminatedErrorEvent =
    std::function<void(QObject *Sender, const QString &ErrorStr, int32_t ErrorCode)>;

// What a HART network uses of its line's transport: one request frame at a time,
// and exactly one outcome per exchange that was accepted: OnReceived with the
// answer, OnError, or OnErrorByDataSend when a write failed. A send may be refused
// at once (false), with its outcome raised before Send returns. The network binds
// the three outcome events per mode and restores them.
//
// OnLineLost is the network's own hook on the loss of the port, apart from
// OnComEngineTerminatedError, which belongs to the windows.
class IHartLineTransport
{
public:
    virtual ~IHartLineTransport() = default;

    virtual bool Send(const QByteArray &aFrame) = 0;
    // The last frame again (counts GetReSendLastFrameNum).
    virtual bool ReSendLastFrame() = 0;
    // Abandons the exchange: no outcome follows for it.
    virtual void LastFrameDiscard() = 0;
    // The last answer could not be taken (damaged, or not the request's): what is
    // left of it may still be on the line, so the next request waits for quiet.
    virtual void AnswerRefused() = 0;
    virtual int32_t GetReSendLastFrameNum() const = 0;
    virtual void ClearReSendLastFrameNum() = 0;
    virtual void SetMaxRetryCount(uint8_t Value) = 0;
    // Where log lines go; null: nothing is logged.
    virtual TLogModel *LogForm() const = 0;

    virtual const TComReceivedEvent &OnReceived() const = 0;
    virtual void SetOnReceived(TComReceivedEvent Value) = 0;
    virtual const TComErrorEvent &OnError() const = 0;
    virtual void SetOnError(TComErrorEvent Value) = 0;
    virtual const TComMessageEvent &OnErrorByDataSend() const = 0;
    virtual void SetOnErrorByDataSend(TComMessageEvent Value) = 0;
    virtual const TComEngineTerminatedErrorEvent &OnLineLost() const = 0;
    virtual void SetOnLineLost(TComEngineTerminatedErrorEvent Value) = 0;
};
