/*
 * Installs two callbacks through which other code opens the windows for recording and viewing;
 * registering creates no window, since each one is built when its callback runs.
 */
#include "GL200RecordingWindows.h"

#include "DevHartOstGL200.h"
#include "FamilyWindowHooks.h"
#include "GL200RecordingViewerForm.h"
#include "RecordingSettingsFormOstGL200.h"

void RegisterGL200RecordingWindows()
{
    SetRecordingWindowFactory([](QWidget *aOwner, TDev_HartGeneric *aDevice) -> IRecordingSettingsWindow * {
        // The cast also gives null for a null device.
        if (!qobject_cast<TDev_HartOstGL200 *>(aDevice))
            return nullptr;
        return new TRecordingSettingsFormOstGL200(aOwner, aDevice);
    });
    // The main window keeps one viewer; closing it empties it.
    TFamilyWindowHooks::Instance().RecordViewer = [](QWidget *aOwner) -> QWidget * {
        auto *viewer = new TGL200RecordingViewerForm(aOwner);
        viewer->SetClearAndInitAtClose(true);
        return viewer;
    };
}
