#pragma once

// What the shell opens for a device family without linking the family's libraries:
// one program-wide set of function slots below the families, which the families'
// registration fills at start-up. An empty slot means the shell offers nothing for it.
// Tests reset it with TFamilyWindowHooks::Instance() = TFamilyWindowHooks{}.

#include "RecordingSettingsWindow.h"

struct TFamilyWindowHooks
{
    // The recording window of a device's family (SetRecordingWindowFactory).
    TRecordingWindowFactory RecordingWindow;

    // The one program-wide set.
    static TFamilyWindowHooks &Instance();
};
