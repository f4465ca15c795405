/*
 * Limits how long polling may run. StartPollingMaxTimers loads the running counts from the
 * configured limits and starts the timer, each tick lowers the counts, and a count found at 0
 * stops polling through DevicesPollingStop. The counts stay in place afterwards, since EndPolling
 * reads them to name the reason. The two setters change the limits and may do so during a
 * countdown.
 */
#include "HARTNetwork.h"

#include <QTimer>

// The user and global maximum polling times, counted down by one 1 s timer.

namespace {
constexpr uint32_t HARTNetworkPollingTimers_DefaultGlobal = 2592000; // 30 days
}

void TBaseHARTNetwork::StartPollingMaxTimers()
{
    if (!FPollingMaxTimeTimer) {
        FPollingMaxTimeTimer = new QTimer(this);
        FPollingMaxTimeTimer->setInterval(1000);
        connect(FPollingMaxTimeTimer, &QTimer::timeout, this, [this] { PollingMaxTimerTick(); });
    }
    // A countdown already running keeps its counts; loading them again would extend the allowed
    // time.
    if (FPollingMaxTimeTimer->isActive())
        return;
    // A global limit of 0 is replaced by the default, whereas a user limit of 0 switches the user
    // mode off below.
    if (FPollingGlobalMaxTimerModeEnabled && FPollingGlobalMaxTimerValue == 0)
        FPollingGlobalMaxTimerValue = HARTNetworkPollingTimers_DefaultGlobal;
    if (FPollingGlobalMaxTimerModeEnabled)
        FAktPollingGlobalMaxTimerValue = FPollingGlobalMaxTimerValue;
    if (FPollingUserMaxTimerModeEnabled && FPollingUserMaxTimerValue == 0)
        FPollingUserMaxTimerModeEnabled = false;
    if (FPollingUserMaxTimerModeEnabled) {
        FAktPollingUserMaxTimerValue = FPollingUserMaxTimerValue;
        ReportUserMax(false);
    }
    if (FPollingGlobalMaxTimerModeEnabled)
        ReportGlobalMax(false);
    // With neither limit on, the timer stays stopped and polling is not limited in time.
    if (FPollingGlobalMaxTimerModeEnabled || FPollingUserMaxTimerModeEnabled)
        FPollingMaxTimeTimer->start();
}

// The global count leads: while it is above 0, the user count goes down in the same tick. The end
// comes on the tick that finds 0, so a limit of 3 reports 2, 1, 0 and stops on the fourth tick.
void TBaseHARTNetwork::PollingMaxTimerTick()
{
    if (FPollingGlobalMaxTimerModeEnabled) {
        if (FAktPollingGlobalMaxTimerValue > 0) {
            --FAktPollingGlobalMaxTimerValue;
            if (FPollingUserMaxTimerModeEnabled)
                CountUserMaxDown();
            ReportGlobalMax(false);
            return;
        }
        // Stopped first, so DevicesPollingStop sees no running maximum timer. Unless polling is
        // paused or waiting, it then only requests the cancel and the request in flight may
        // finish.
        if (FPollingMaxTimeTimer)
            FPollingMaxTimeTimer->stop();
        Log(QStringLiteral("SYS"),
            QStringLiteral("Polling Max Timer is elapsed (System max. timer). Polling stop in progress..."),
            LogClass_AutoByClassName);
        DevicesPollingStop();
        // Latches the expiry: from now on PollingRefusedByGlobalMax turns down the starts that ask
        // it.
        FPollingGlobalMaxTimerMarLejartEgyszer = true;
    } else if (!FPollingUserMaxTimerModeEnabled) {
        Log(QStringLiteral("SYS"),
            QStringLiteral("Polling Abort Event by Timer (Error: Unexpected Exception). Polling stop in progress..."),
            LogClass_AutoByClassName);
        if (FPollingMaxTimeTimer)
            FPollingMaxTimeTimer->stop();
        DevicesPollingStop();
    } else {
        CountUserMaxDown();
    }
}

// Shared by both tick paths, so the user limit works with or without a global one. As there, the
// stop comes one tick after the count reached 0.
void TBaseHARTNetwork::CountUserMaxDown()
{
    if (FAktPollingUserMaxTimerValue > 0) {
        --FAktPollingUserMaxTimerValue;
        ReportUserMax(false);
        return;
    }
    Log(QStringLiteral("SYS"), QStringLiteral("Polling Max Timer is elapsed (User max. timer). Polling stop in progress..."),
        LogClass_AutoByClassName);
    if (FPollingMaxTimeTimer)
        FPollingMaxTimeTimer->stop();
    DevicesPollingStop();
}

// The check for a running timer makes the closing report go out once, however many stop paths call
// this. That report carries the seconds still left, so its flag means the countdown is over, not
// that the count is 0.
void TBaseHARTNetwork::StopPollingMaxTimer()
{
    if (!FPollingMaxTimeTimer || !FPollingMaxTimeTimer->isActive())
        return;
    FPollingMaxTimeTimer->stop();
    if (FPollingUserMaxTimerModeEnabled)
        ReportUserMax(true);
    if (FPollingGlobalMaxTimerModeEnabled)
        ReportGlobalMax(true);
}

// Informs the links first and then the single handler, which is called through a local copy so
// that it may replace the field while it runs.
void TBaseHARTNetwork::ReportUserMax(bool aElapsed)
{
    DeliverToLinks(&THARTNetworkEventLinks::FOnPollingMaxTimerProgress, this, FAktPollingUserMaxTimerValue,
                   uint32_t(aElapsed));
    if (const TDevicePollingProgressMaxTimerEvent handler = FOnPollingMaxTimerProgress)
        handler(this, FAktPollingUserMaxTimerValue, uint32_t(aElapsed));
}

void TBaseHARTNetwork::ReportGlobalMax(bool aElapsed)
{
    DeliverToLinks(&THARTNetworkEventLinks::FOnPollingGlobalMaxTimerProgress, this, FAktPollingGlobalMaxTimerValue,
                   uint32_t(aElapsed));
    if (const TDevicePollingProgressMaxTimerEvent handler = FOnPollingGlobalMaxTimerProgress)
        handler(this, FAktPollingGlobalMaxTimerValue, uint32_t(aElapsed));
}

// Switching the user maximum off leaves a running global count alone.
void TBaseHARTNetwork::SetDevicePollingUserMaxTimerMode(bool max_timer_mode_active, uint32_t max_timer_value)
{
    // Repeating the same setting changes nothing, so a running count is not set back to its full
    // value.
    if (max_timer_mode_active == FPollingUserMaxTimerModeEnabled && max_timer_value == FPollingUserMaxTimerValue)
        return;
    if (max_timer_value == 0)
        max_timer_mode_active = false;
    // The user limit may not exceed the global one: with 3600 global, a request for 5000 is stored
    // as 3600.
    if (FPollingGlobalMaxTimerModeEnabled && max_timer_value > FPollingGlobalMaxTimerValue)
        max_timer_value = FPollingGlobalMaxTimerValue;
    if (!max_timer_mode_active) {
        FPollingUserMaxTimerModeEnabled = false;
        FPollingUserMaxTimerValue = FAktPollingUserMaxTimerValue = 0;
        if (FPollingMaxTimeTimer && FPollingMaxTimeTimer->isActive() && !FPollingGlobalMaxTimerModeEnabled)
            FPollingMaxTimeTimer->stop();
        return;
    }
    FPollingUserMaxTimerModeEnabled = true;
    // The running count is replaced too, so a new limit counts from now on. The timer is not
    // started here; that is left to StartPollingMaxTimers.
    FPollingUserMaxTimerValue = FAktPollingUserMaxTimerValue = max_timer_value;
}

// Only the configured global limit changes; a running global count goes on from its old value
// until the next start loads the new one.
void TBaseHARTNetwork::SetPollingSystemMaxTimerMode(bool aActive, uint32_t aValue)
{
    FPollingGlobalMaxTimerModeEnabled = aActive;
    FPollingGlobalMaxTimerValue = aValue;
    if (!aActive && !FPollingUserMaxTimerModeEnabled)
        FPollingUserMaxTimerValue = FAktPollingUserMaxTimerValue = 0;
    if (aActive && FPollingUserMaxTimerValue > aValue) {
        FPollingUserMaxTimerValue = aValue;
        // The running user count is only ever lowered. With a new global limit of 600, a user
        // count of 900 drops to 600, while one of 300 stays.
        FAktPollingUserMaxTimerValue = std::min(FAktPollingUserMaxTimerValue, aValue);
    }
}
