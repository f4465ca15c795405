/*
 * Pumps pending events at most once per interval unless forced, leaving user input queued.
 */
#include "ProcessEventsThrottle.h"

#include <QCoreApplication>

bool TProcessEventsThrottle::Run(bool aNow)
{
    if (!aNow && FLastRun.isValid() && FLastRun.elapsed() < FIntervalMs)
        return false;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FLastRun.start();
    return true;
}
