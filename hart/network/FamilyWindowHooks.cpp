/*
 * Keeps the program-wide family hooks and answers from them, with an empty text or null where no
 * family has registered anything.
 */
#include "FamilyWindowHooks.h"

#include <QMetaObject>
#include <utility>

TFamilyWindowHooks &TFamilyWindowHooks::Instance()
{
    static TFamilyWindowHooks hooks;
    return hooks;
}

QString TFamilyWindowHooks::DevicePictureName(const QMetaObject *aWindowClass) const
{
    // Goes from the class itself up through its bases, so the most derived class with a picture
    // wins; a null start gives the empty text.
    for (const QMetaObject *cls = aWindowClass; cls; cls = cls->superClass()) {
        const auto found = DevicePictures.constFind(QString::fromLatin1(cls->className()));
        if (found != DevicePictures.cend())
            return *found;
    }
    return {};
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
