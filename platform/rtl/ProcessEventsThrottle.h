#pragma once

#include <QElapsedTimer>

// A long job on the GUI thread that keeps its progress window alive: running the
// message loop (and so repainting) for each of its thousands of steps would cost more
// than the job, so it runs at most every IntervalMs (user input stays excluded).
class TProcessEventsThrottle
{
public:
    static constexpr int DefaultIntervalMs = 50;
    explicit TProcessEventsThrottle(int aIntervalMs = DefaultIntervalMs) : FIntervalMs(aIntervalMs) {}
    // Runs the message loop when aNow, the first time, or when IntervalMs passed since
    // it last ran; answers whether it ran.
    bool Run(bool aNow = false);
    int IntervalMs() const { return FIntervalMs; }

private:
    int FIntervalMs;
    QElapsedTimer FLastRun;
};
