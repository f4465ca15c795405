/*
 * Registers the partner windows by class name and stores the picture name from the partner table
 * under the same key, once the library's Qt resources are initialised.
 */
#include "LabelledUiWindows.h"

#include "DevWindowRegistration.h"
#include "FamilyWindowHooks.h"
#include "LabelledPrgWindows.h"

namespace {

template <class TForm> void RegisterPartnerWindow()
{
    // The name comes from Qt's meta-object, so a form needs its own Q_OBJECT; without it a base
    // class's name would be registered instead.
    const QString name = QString::fromLatin1(TForm::staticMetaObject.className());
    devwindows::RegisterProgWindow<TForm>(name);
    if (const TPartnerWindowTexts *texts = PartnerWindowTexts(name))
        TFamilyWindowHooks::Instance().DevicePictures.insert(name, texts->Picture);
}

} // namespace

// Outside any namespace: the resource's initialiser is a global function.
static void InitLabelledUiResources() { Q_INIT_RESOURCE(devices_labelled_ui); }

void RegisterLabelledUiWindows()
{
    InitLabelledUiResources();
    RegisterPartnerWindow<THARTOstT600BrannickPrgWForm>();
    RegisterPartnerWindow<THARTOstKV800BrannickPrgWForm>();
    RegisterPartnerWindow<THARTOstKR800BrannickPrgWForm>();
    RegisterPartnerWindow<THARTOstHR200BrannickPrgWForm>();
    RegisterPartnerWindow<THARTOstNL700BrannickPrgWForm>();
    RegisterPartnerWindow<THARTOstNOU700BrannickPrgWForm>();
    RegisterPartnerWindow<THARTOstKV800CarrowFennPrgWForm>();
    RegisterPartnerWindow<THARTOstKR800CarrowFennPrgWForm>();
}
