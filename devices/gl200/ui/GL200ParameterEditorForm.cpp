#include "GL200ParameterEditorForm.h"

#include "DevIdentDataHolder.h"
#include "DialogService.h"
#include "Format.h"
#include "GL200ParameterFile.h"
#include "HARTOstGL200.h"
#include "ParameterHolder.h"
#include "ParameterSaveAndLoaders.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {

QString GL200EditorText(const char *aText)
{
    return QCoreApplication::translate("TDevOstGL200ParameterEditorForm", aText);
}

} // namespace

QString TDevOstGL200ParameterEditorForm::MismatchText(const QString &aSelected, const QString &aLoaded)
{
    return Format(GL200EditorText("Error when checking the device type!\nDoes not equal to the selected type (%s) "
                                  "and the loaded (%s)!"),
                  {aSelected, aLoaded}, TFormatSettings::Invariant());
}

QString TDevOstGL200ParameterEditorForm::UnknownTypeText(const QString &aName, int aTypeId)
{
    return Format(GL200EditorText("Error when checking the device type!\nUnknown type! (%s, TypID=%d)"),
                  {aName, aTypeId}, TFormatSettings::Invariant());
}

void TDevOstGL200ParameterEditorForm::AfterConstruction()
{
    TDeviceParameterEditorForm::AfterConstruction();
    SetShowFormATFoundError(false);
    ParameterSaveAndLoader()->SetOnCustomParameterMatchingAfterLoad(
        [this](QObject *, TParameterHolder *device, TParameterHolder *loaded, bool &ok) {
            CheckAfterLoad(device, loaded, ok);
        });
    ParameterSaveAndLoader()->SetOnCustomParameterMatchingBeforeApply(
        [](QObject *, TParameterHolder *device, TParameterHolder *loaded, bool &ok) {
            ok = gl200::CheckLoadedBeforeApply(device->Parameters(), loaded->Parameters());
        });
}

THART_OstGL200 *TDevOstGL200ParameterEditorForm::GL200Engine() const
{
    return Device() ? qobject_cast<THART_OstGL200 *>(Device()->DeviceHARTEngine()) : nullptr;
}

// Replaces the loader's own item check, so it raises the loader's check events itself.
void TDevOstGL200ParameterEditorForm::CheckAfterLoad(TParameterHolder *aDevice, TParameterHolder *aLoaded, bool &aOk)
{
    TParameterSaveAndLoader *sl = ParameterSaveAndLoader();
    const int32_t count = aLoaded->Parameters()->Count();
    if (sl->OnStartCheckParametersMatching())
        sl->OnStartCheckParametersMatching()(sl, count);
    aOk = gl200::CheckLoadedAfterLoad(aDevice->Parameters(), aLoaded->Parameters(), UserSecurityLevel(),
                                      [sl](int32_t total, int32_t position) {
                                          if (sl->OnProgressParametersMatching())
                                              sl->OnProgressParametersMatching()(sl, total, position - 1);
                                      });
    if (sl->OnEndCheckParametersMatching())
        sl->OnEndCheckParametersMatching()(sl, aOk);
}

void TDevOstGL200ParameterEditorForm::MatchLoadedDeviceInfo(TDeviceIdentData *aDevice, TDeviceIdentData *aLoaded,
                                                            bool &aMatch)
{
    if (!aMatch && aDevice && aLoaded)
        aMatch = gl200::ParameterFileMatchesDevice(aDevice->FactoryID(), aLoaded->FactoryID(), aLoaded->TypeID());
}

void TDevOstGL200ParameterEditorForm::LoadedDeviceInfoMismatch(TDeviceIdentData *aSelected,
                                                               TDeviceIdentData *aLoaded, bool &aLoadingContinue)
{
    aLoadingContinue = false;
    const QString known = aLoaded ? KnownDeviceTypeName(aLoaded->FactoryID(), aLoaded->TypeID()) : QString();
    const QString text = !known.isEmpty() ? MismatchText(aSelected ? aSelected->TypeName() : QString(), known)
                                          : UnknownTypeText(aLoaded ? aLoaded->TypeName() : QString(),
                                                            aLoaded ? aLoaded->TypeID() : 0);
    DialogService().MessageDlg(text, mtWarning, {mbOK});
}

void TDevOstGL200ParameterEditorForm::EndCheckParametersMatching(bool aSuccess)
{
    if (aSuccess) {
        TDeviceParameterEditorForm::EndCheckParametersMatching(true);
        return;
    }
    SetAnyError(true);
    DialogService().MessageDlg(GL200EditorText("Attention!\nErrors found during the verification of the loaded "
                                               "settings!\nPlease check the settings file, and try again!"),
                               mtWarning, {mbOK});
    ApplyAllGomb->setEnabled(false);
    DownloadToDeviceGomb->setEnabled(false);
}

bool TDevOstGL200ParameterEditorForm::FillVMTFromParameters()
{
    THART_OstGL200 *engine = GL200Engine();
    if (!engine || !engine->VMTTable() || !ParameterHolder())
        return false;
    return gl200::FillVMTFromParameters(ParameterHolder()->Parameters(), engine->VMTTable(), engine->GetLengthUnit(),
                                        engine->GetVolumeUnit());
}

int TDevOstGL200ParameterEditorForm::LoadFromFile(bool aDownloadMode, const QString &aFileName)
{
    const int result = TDeviceParameterEditorForm::LoadFromFile(aDownloadMode, aFileName);
    // The table follows the image only when the file's values reached it.
    if (result == 1)
        FillVMTFromParameters();
    else
        ApplyAllGomb->setEnabled(false); // a refused file leaves nothing to apply
    return result;
}

int TDevOstGL200ParameterEditorForm::SaveToFile(const QString &aFileName)
{
    SetQuickMode(true);
    SetAnyError(false);
    TParameterHolder *holder = ParameterHolder();
    if (!holder)
        return 1;
    THART_OstGL200 *engine = GL200Engine();
    gl200::PutVMTIntoParameters(engine ? engine->VMTTable() : nullptr, holder->Parameters());
    TParamSaveLoadSettingsClass *settings = ParameterSaveAndLoader()->SaveAndLoadSettings();
    settings->SetSavedModeSettings(SL_DownloadUploadSelected_param);
    SetSaveFilename(aFileName, true);
    SaveHolderToFile(holder);
    settings->SetSavedModeSettings(SL_Checked_param);
    gl200::ClearVMTPairsAfterSave(holder->Parameters());
    SetQuickMode(false);
    return 1;
}
