#pragma once

#include "LogModel.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// Results, records and callbacks shared by every byte-frame command engine.

// Result of checking a received frame.
enum TCommandEngineFrameError : int32_t {
    scfErr_None = 0,
    scfErr_NoFrame = 1,
    scfErr_CRC = 2,
    scfErr_Length = 3,
    scfErr_InvalidFrame = 4,
    scfErr_UnknownFrameError = 5,
    scfErr_RequestFrame = 6,
    scfErr_ResponseFrame = 7
};

// Result of processing a received frame.
enum TCommandEngineCommError : int32_t {
    SCmErr_OK = 0,
    SCmErr_WRONGCMD = 1,
    SCmErr_UNKOWNCMD = 2,
    SCmErr_FRAMEERROR = 3,
    SCmErr_SLAVEERROR = 4,
    SCmErr_TIMEOUT = 5
};

// Error and status codes a reply carried; each engine gives them their meaning.
struct TCommandEngineErrStatus
{
    uint16_t Error = 0;
    uint16_t Status = 0;
};

inline constexpr int32_t CommandEngineFrameBufferSize = 8193;
using TCommandEngineFrameBufferType = std::array<uint8_t, CommandEngineFrameBufferSize>;

// A request frame is complete: the frame's bytes (a copy) and their count.
using TCommandEngineFrameAssembledCompletEvent =
    std::function<void(QObject *Sender, const QByteArray &OutFrame, int32_t Count)>;
// One log line: class word, text and class type (TLogClassType).
using TOnLogMsgEvent = std::function<void(QObject *Sender, const QString &LogClassName,
                                          const QString &LogMsg, int32_t LogClassType)>;
