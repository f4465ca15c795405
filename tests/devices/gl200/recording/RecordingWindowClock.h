#pragma once

// The recording window's clock taken over by a test over the main window: its
// one-second timers are silenced and the test runs the seconds itself.

#include "DateTimeUtils.h"
#include "RecordingSettingsFormOstGL200.h"

#include <QTimer>

namespace recordingtest {

struct TRecordingWindowClock
{
    TDateTime Clock = 0;

    void TakeOverClock(TRecordingSettingsFormOstGL200 *aForm)
    {
        Clock = Now();
        aForm->Schedule().SetClock([this] { return Clock; });
        for (QTimer *t : aForm->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
            t->blockSignals(true);
    }
    // Seconds of the sample clock as its timer would run them.
    void Seconds(TRecordingSettingsFormOstGL200 *aForm, int aSeconds)
    {
        for (int i = 0; i < aSeconds && aForm->RecordingProgress(); ++i) {
            Clock += 1.0 / 86400;
            aForm->Schedule().SampleClockStep();
        }
    }
};

} // namespace recordingtest
