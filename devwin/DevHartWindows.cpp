/*
 * Hands every caller the same window factory.
 */
#include "DevHartWindows.h"

TDevWindowFactory &TDevWindowFactory::Instance()
{
    // Constructed on first call, so start-up registrations can't precede it.
    static TDevWindowFactory factory;
    return factory;
}
