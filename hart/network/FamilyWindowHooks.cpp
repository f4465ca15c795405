#include "FamilyWindowHooks.h"

#include <utility>

TFamilyWindowHooks &TFamilyWindowHooks::Instance()
{
    static TFamilyWindowHooks hooks;
    return hooks;
}

void SetRecordingWindowFactory(TRecordingWindowFactory aFactory)
{
    TFamilyWindowHooks::Instance().RecordingWindow = std::move(aFactory);
}

IRecordingSettingsWindow *CreateRecordingWindow(QWidget *aOwner, TDev_HartGeneric *aDevice)
{
    const TRecordingWindowFactory &factory = TFamilyWindowHooks::Instance().RecordingWindow;
    return factory ? factory(aOwner, aDevice) : nullptr;
}
