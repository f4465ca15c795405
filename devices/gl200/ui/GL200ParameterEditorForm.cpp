/*
 * Moves GL200 settings between a parameter file, the editor's parameter image and the device,
 * keeping the volume table in step with the image. Loaded files pass two checks, one after loading
 * and one before applying, and refusals gathered by the first are listed in a warning. A normal
 * download is a chain of batches: read the status, unlock if protected, then write. The
 * StartDownloadSettingsToDeviceOn flag links them: while it is set, HandleBatchEnd leads the end
 * of a batch to ContinueDownload instead of the base class.
 */
#include "GL200ParameterEditorForm.h"

#include "BatchErrorQuestion.h"
#include "DevIdentDataHolder.h"
#include "DeviceUserPasswordUnlockForms.h"
#include "DialogService.h"
#include "Format.h"
#include "GL200ParameterFile.h"
#include "HARTNetwork.h"
#include "HARTOstGL200.h"
#include "ParameterHolder.h"
#include "ParameterSaveAndLoaders.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {

// The context is spelled out because a free function has no tr() of its own. Translations are
// looked up by the English source text, so rewording a message here loses its translation until
// the catalogue follows.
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

QString TDevOstGL200ParameterEditorForm::UnlockQuestionText()
{
    return GL200EditorText("The device is read only!\nRemove the write protection and try again!\nUnlock the device "
                           "now?");
}

QString TDevOstGL200ParameterEditorForm::UnlockFailedText()
{
    return GL200EditorText("The device is read only!\nFailed to unlock the write protection!");
}

void TDevOstGL200ParameterEditorForm::AfterConstruction()
{
    TDeviceParameterEditorForm::AfterConstruction();
    SetShowFormATFoundError(false);
    // This check needs the form, for the user's security level and for FRefusals, hence the
    // captured this; the one before applying works from the two parameter lists alone.
    ParameterSaveAndLoader()->SetOnCustomParameterMatchingAfterLoad(
        [this](QObject *, TParameterHolder *device, TParameterHolder *loaded, bool &ok) {
            CheckAfterLoad(device, loaded, ok);
        });
    ParameterSaveAndLoader()->SetOnCustomParameterMatchingBeforeApply(
        [](QObject *, TParameterHolder *device, TParameterHolder *loaded, bool &ok) {
            ok = gl200::CheckLoadedBeforeApply(device->Parameters(), loaded->Parameters());
        });
}

// Null without a device and also when the device's engine is of another class, so callers must
// test it or have passed CanExchange first.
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
    // Cleared for each check, so that the warning does not repeat what an earlier file was refused
    // for.
    FRefusals.clear();
    aOk = gl200::CheckLoadedAfterLoad(aDevice->Parameters(), aLoaded->Parameters(), UserSecurityLevel(),
                                      [sl](int32_t total, int32_t position) {
                                          // The loader's event gets one less than the reported
                                          // position: position 1 arrives as 0.
                                          if (sl->OnProgressParametersMatching())
                                              sl->OnProgressParametersMatching()(sl, total, position - 1);
                                      },
                                      &FRefusals);
    if (sl->OnEndCheckParametersMatching())
        sl->OnEndCheckParametersMatching()(sl, aOk);
}

void TDevOstGL200ParameterEditorForm::MatchLoadedDeviceInfo(TDeviceIdentData *aDevice, TDeviceIdentData *aLoaded,
                                                            bool &aMatch)
{
    // Only a "no" is looked at again. A match already found stays, and without both identities the
    // answer is left as it came.
    if (!aMatch && aDevice && aLoaded)
        aMatch = gl200::ParameterFileMatchesDevice(aDevice->FactoryID(), aLoaded->FactoryID(), aLoaded->TypeID());
}

void TDevOstGL200ParameterEditorForm::LoadedDeviceInfoMismatch(TDeviceIdentData *aSelected,
                                                               TDeviceIdentData *aLoaded, bool &aLoadingContinue)
{
    // Loading stops in both cases; the lookup below only picks the wording. A known type is named
    // against the selected one, an unknown one is shown with the name and type number from the
    // file, or an empty name and 0 when there is no identity.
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
    // The list of the editor is not shown here: the box names what the device refuses.
    QString text = GL200EditorText("Attention!\nErrors found during the verification of the loaded "
                                   "settings!\nPlease check the settings file, and try again!");
    for (const QString &refusal : std::as_const(FRefusals))
        text += u'\n' + refusal;
    DialogService().MessageDlg(text, mtWarning, {mbOK});
    // After a refused check neither applying nor downloading is offered.
    ApplyAllGomb->setEnabled(false);
    DownloadToDeviceGomb->setEnabled(false);
}

// Returns false when there is no engine, table or image, or when the helper reports no table.
// StartParameterWrite relies on this answer to choose between writing the device's table and
// clearing it.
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
    return result;
}

// ---------------------------------------------------------------- exchanges

bool TDevOstGL200ParameterEditorForm::CanExchange() const
{
    // Asked again after each wait, because a queued call or an open dialog leaves time for the
    // device or the network to go away.
    return GL200Engine() && ParameterHolder() && ConnectedHARTNetwork() && NetworkEventsBorrowed() && Device();
}

void TDevOstGL200ParameterEditorForm::ReadParametersFromDevice()
{
    if (!CanExchange())
        return;
    // Every setting, not only the selected ones: the pairs and the table belong together.
    GL200Engine()->PrepareStartInfoBatch();
    ConnectedHARTNetwork()->StartSingleBatchCommandList(uint8_t(Device()->MyDevID()), sys_stat_GETParams);
}

// The check marks are not consulted: the full set is read, for the reason given in
// ReadParametersFromDevice.
void TDevOstGL200ParameterEditorForm::ReadCheckedParameters()
{
    ReadParametersFromDevice();
}

void TDevOstGL200ParameterEditorForm::WriteCheckedParameters()
{
    DownloadParametersToDevice();
}

void TDevOstGL200ParameterEditorForm::DownloadParametersToDevice()
{
    // Any earlier pending download is dropped first, so an early return below leaves nothing for
    // HandleBatchEnd to continue.
    SetStartDownloadSettingsToDeviceOn(false);
    if (!CanExchange())
        return;
    THART_OstGL200 *engine = GL200Engine();
    if (ExitOnDownloadComplete()) {
        // A quick load: its caller tested the protection; a protected device gets nothing.
        if (!engine->DeviceIsWriteProtected())
            StartParameterWrite();
        return;
    }
    // The protection state must be fresh, so the status is read on its own first. The flag is set
    // before the batch starts, since the end of that batch is what carries the download on.
    engine->ClearBatchList();
    engine->AddBatchTo_GetDeviceStatusBatch();
    SetStartDownloadSettingsToDeviceOn(true);
    ConnectedHARTNetwork()->StartSingleBatchCommandList(uint8_t(Device()->MyDevID()), sys_stat_GetDevSTATUS);
}

// Callers must have passed CanExchange, as engine, network and image are used untested. Returns
// false, with the batch list already emptied, when no parameter is marked for download.
bool TDevOstGL200ParameterEditorForm::StartParameterWrite()
{
    THART_OstGL200 *engine = GL200Engine();
    TBaseHARTNetwork *network = ConnectedHARTNetwork();
    const uint8_t id = uint8_t(Device()->MyDevID());
    engine->ClearBatchList();
    if (gl200::MarkForDownload(ParameterHolder()->Parameters()) == 0)
        return false;
    SetExitOnDownloadCompleteEnabled(true);
    // The network pointer was fetched above and still serves for the start below, after the events
    // have been given back.
    if (QuickMode())
        GiveBackNetworkEvents();
    engine->SetServicePasswordToDefault();
    if (FillVMTFromParameters()) {
        engine->AddBatchTo_ParamWriteBatch(true);
    } else {
        // No table in the image: the device's table is cleared, not left behind.
        engine->AddBatchTo_VMTClearBatch();
        engine->AddBatchTo_ParamWriteBatch(false);
    }
    network->StartSingleBatchCommandList(id, sys_stat_SendSettings);
    return true;
}

void TDevOstGL200ParameterEditorForm::HandleBatchEnd(bool aEndError)
{
    const TBaseHARTNetwork *network = ConnectedHARTNetwork();
    const TSystemStatus state = network ? network->GetSystemStatus() : sys_stat_IDLE;
    // Only a pending download's status or password batch is taken over here. Failed batches, other
    // states and the parameter write itself, which runs with the flag cleared, end in the base
    // class.
    if (!GL200Engine() || aEndError || !StartDownloadSettingsToDeviceOn()
        || (state != sys_stat_GetDevSTATUS && state != sys_stat_SendSettings)) {
        TDeviceParameterEditorForm::HandleBatchEnd(aEndError);
        return;
    }
    CloseWait();
    // The question and the next batch wait until the ended batch has let the line go.
    QMetaObject::invokeMethod(this, &TDevOstGL200ParameterEditorForm::ContinueDownload, Qt::QueuedConnection);
}

// Runs from the event queue, once after the status batch and again after each password batch, so
// the flag and the connection are tested anew.
void TDevOstGL200ParameterEditorForm::ContinueDownload()
{
    if (!StartDownloadSettingsToDeviceOn() || !CanExchange())
        return;
    THART_OstGL200 *engine = GL200Engine();
    if (!engine->DeviceIsWriteProtected()) {
        // Must be cleared before the write: the write runs under sys_stat_SendSettings like the
        // password batch, and with the flag still set its end would lead back here and start
        // another write.
        SetStartDownloadSettingsToDeviceOn(false);
        StartParameterWrite();
        return;
    }
    if (DialogService().MessageDlg(UnlockQuestionText(), mtWarning, {mbYes, mbNo}) == mrYes) {
        TOpenDevicePasswordForm password(this, false);
        password.setWindowTitle(GL200EditorText("Device password..."));
        if (password.exec() == QDialog::Accepted && CanExchange()) {
            // The password batch is only a step on the way, so its end must not count as a
            // completed download; StartParameterWrite enables the exit again.
            SetExitOnDownloadCompleteEnabled(false);
            engine->SetPassword(password.PasswordStr());
            engine->PrepareSetResetPasswordBatch();
            // Still pending: the end of the password batch tests the protection again.
            ConnectedHARTNetwork()->StartSingleBatchCommandList(uint8_t(Device()->MyDevID()), sys_stat_SendSettings);
            return;
        }
    }
    // Reached when the user declines, cancels the password or the connection is gone meanwhile:
    // the download is given up.
    SetStartDownloadSettingsToDeviceOn(false);
}

void TDevOstGL200ParameterEditorForm::HandleDeviceError(uint8_t aIndex, TSystemStatus aState, TRetryErrorMode &aMode)
{
    TDeviceParameterEditorForm::HandleDeviceError(aIndex, aState, aMode);
    THART_OstGL200 *engine = GL200Engine();
    // Other commands keep the mode the base class chose; for this one the choice is replaced
    // below.
    if (!engine || engine->FCmdReceived != 137)
        return;
    const THART_ResponsesCode_ErrorStatus codes = engine->LastResponseCodes();
    // Both conditions count: response code 9 means a refused password only when there was no
    // communication error. With a communication error, or another code, the batch ends with the
    // error shown.
    if (codes.Com_Error == 0 && codes.ResponsesCMD == 9) {
        // A wrong password: said once, and the download is dropped rather than asked again.
        SetStartDownloadSettingsToDeviceOn(false);
        // The box has just an OK button, so there is no answer to handle. It is queued rather than
        // opened inside the error handler.
        QueueBatchQuestion(this, TBatchErrorQuestion{UnlockFailedText(), mtWarning, {mbOK}, mbOK},
                           [](TModalResult) {});
        aMode = rt_errMode_End;
        return;
    }
    aMode = rt_errModeEndErrorAndShowErr;
}

int TDevOstGL200ParameterEditorForm::SaveToFile(const QString &aFileName)
{
    SetQuickMode(true);
    SetAnyError(false);
    TParameterHolder *holder = ParameterHolder();
    if (!holder)
        return 1;
    THART_OstGL200 *engine = GL200Engine();
    // The table goes into the parameters before the holder is written, because the file is made
    // from the holder. Without an engine a null table is passed.
    gl200::PutVMTIntoParameters(engine ? engine->VMTTable() : nullptr, holder->Parameters(), FFileGroups);
    TParamSaveLoadSettingsClass *settings = ParameterSaveAndLoader()->SaveAndLoadSettings();
    settings->SetSavedModeSettings(SL_DownloadUploadSelected_param);
    SetSaveFilename(aFileName, true);
    SaveHolderToFile(holder);
    // The loader's settings outlive this call, so the mode is switched back from the one used for
    // saving. It is set to this fixed value, not to whatever was in force before.
    settings->SetSavedModeSettings(SL_Checked_param);
    // The pairs were put in for the file only and are taken out of the image once it has been
    // written.
    gl200::ClearVMTPairsAfterSave(holder->Parameters());
    SetQuickMode(false);
    return 1;
}
