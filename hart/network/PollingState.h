#pragma once

#include <cstdint>

// The polling progress states the network reports (OnPollingProgress) and keeps as its
// last polling state. Events carry them as integers; the windows compare against these.
enum class TPollingState : int32_t {
    DeviceLeft = 0,        // another device follows, or polling ended
    RequestSent = 1,       // waiting for the reply (also the transport entering WAIT)
    Receiving = 2,         // the transport is receiving
    Answered = 3,
    NoAnswer = 5,          // also the transport timing out
    AnsweredWithError = 6,
    Paused = 7,
    TransportError = 8,    // other than no answer, or the request not sent
    WaitBeforeCommand = 9, // the waits carry the milliseconds left as the command index
    WaitBeforeDevice = 10,
    WaitBeforeCycle = 11,
    AllAnswered = 12,      // the device's pass ended with every command answered
    SomeAnswered = 13,     // ... with only some answered (its measured values marked not valid)
};

constexpr int32_t PollingStateNumber(TPollingState aState) { return int32_t(aState); }

// A device's pass ended with at least one answer: the states that carry new values.
constexpr bool IsPollingPassWithAnswers(int32_t aState)
{
    return aState == PollingStateNumber(TPollingState::AllAnswered)
           || aState == PollingStateNumber(TPollingState::SomeAnswered);
}
