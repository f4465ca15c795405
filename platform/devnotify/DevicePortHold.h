#pragma once

#include <QString>
#include <cstdint>

// Ports whose disappearance and return this program causes itself: taking an FTDI chip
// from its serial driver for a moment removes its tty and brings it back. The arrival
// watch asks here and keeps quiet about them, so the port list does not drop the port.
// Safe to use from any thread.
class TDevicePortHold
{
public:
    static constexpr int32_t DefaultGraceMs = 5000;

    // The port is about to go away on purpose; holds nest.
    static void Hold(const QString &aPortName);
    // The port is given back. Its events stay ours until its arrival is seen or the
    // grace time has passed (a port that does not return must not silence a later plug-in).
    static void Release(const QString &aPortName, int32_t aGraceMs = DefaultGraceMs);
    // True when an event about the port is one of ours. An arrival after the release
    // ends the hold.
    static bool TakeEvent(const QString &aPortName, bool aArrival);
    static bool IsHeld(const QString &aPortName);
    static void Clear();
};
