/*
 * Turns a polling state into an LED colour; state 4 counts as off.
 */
#include "TrendWindowLogic.h"

TColor PollingStateToLedColor(int state)
{
    switch (state) {
    case 1: return clYellow;
    case 2: return clGreen;
    case 3: return clLime;
    case 5:
    case 6: return clRed;
    default: return PollingLedOffColor;
    }
}
