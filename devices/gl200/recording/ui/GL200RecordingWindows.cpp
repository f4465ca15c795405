#include "GL200RecordingWindows.h"

#include "DevHartOstGL200.h"
#include "RecordingSettingsFormOstGL200.h"

void RegisterGL200RecordingWindows()
{
    SetRecordingWindowFactory([](QWidget *aOwner, TDev_HartGeneric *aDevice) -> IRecordingSettingsWindow * {
        if (!qobject_cast<TDev_HartOstGL200 *>(aDevice))
            return nullptr;
        return new TRecordingSettingsFormOstGL200(aOwner, aDevice);
    });
}
