// The wait form of the network's single-device and multi-device batches, their
// cancel questions and the error questions that decide how a batch goes on.

#include "NodeListForm.h"

#include "BatchErrorQuestion.h"
#include "DeviceWaitingAltForms.h"
#include "DialogService.h"
#include "Format.h"
#include "HARTNetwork.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
// Both error handlers take their wording from here, so a refusal reads the same in either kind of
// batch. A free function has no tr() of its own, so the context is named by hand; it has to stay
// "TNodeListForm" for the translation to be found.
QString PasswordProtectedText()
{
    return QCoreApplication::translate(
        "TNodeListForm",
        "The device is password protected!\r\nThe given password is wrong, enter the correct password and try again!");
}
} // namespace

// The batch's last error came from a reply refused for write protection.
bool TNodeListForm::LastErrorWriteProtected() const
{
    return FHartNetworks && FHartNetworks->LastCmdFault().WriteProtected();
}

// Single-device events go into aExchange and multi-device events into aLink, and the lambdas drop
// the arguments that the form's methods do not use. The lambdas hold a bare this, so the links
// must be unhooked or replaced before the form is destroyed.
void TNodeListForm::HookBatchEvents(THARTNetworkEventLinks *aLink, THARTNetworkExchangeHandlers &aExchange)
{
    THARTNetworkExchangeHandlers &x = aExchange;
    x.CmdStart = [this](QObject *, uint8_t dev, uint8_t count, TSystemStatus state) { OneDeviceCmdStart(dev, count, state); };
    x.CmdProgress = [this](QObject *, bool query, uint8_t dev, uint8_t count, uint8_t index, uint8_t cmd,
                           const QString &) { OneDeviceCmdProgress(query, dev, count, index, cmd); };
    x.CmdCancel = [this](QObject *, uint8_t, uint8_t, uint8_t, bool &enabled) { BatchCancelAsked(enabled, true); };
    // Both ways a batch can end meet in OneDeviceCmdEnd. A cancelled batch is passed on as an
    // error as well, so a waiting settings file does not run after it.
    x.CmdEnd = [this](QObject *, bool error) { OneDeviceCmdEnd(error, false); };
    x.CmdEndCancel = [this](QObject *, uint8_t, uint8_t, uint8_t) { OneDeviceCmdEnd(true, true); };
    x.CmdError = [this](QObject *, const QString &error, uint8_t, TRetryErrorMode &mode) { OneDeviceCmdError(error, mode); };
    THARTNetworkEventLinks *l = aLink;
    l->FOnDevicesBatchCMDStart = [this](QObject *, uint8_t, int32_t count) { DevicesBatchStart(count); };
    l->FOnDevicesBatchCMDProgress = [this](QObject *, bool, int32_t dev, int32_t count, uint8_t, int32_t passed,
                                           uint8_t cmd, const QString &) { DevicesBatchProgress(dev, count, passed, cmd); };
    l->FOnDevicesBatchCMDCancel = [this](QObject *, uint8_t, int32_t, uint8_t, bool &enabled) {
        BatchCancelAsked(enabled, false);
    };
    l->FOnDevicesBatchCMDEnd = [this](QObject *, bool) { DevicesBatchEnd(); };
    l->FOnDevicesBatchCMDEndCancel = [this](QObject *, uint8_t, int32_t, uint8_t) { DevicesBatchEnd(); };
    l->FOnDevicesBatchCMDError = [this](QObject *, const QString &error, uint8_t dev, TRetryErrorMode &mode) {
        DevicesBatchError(error, dev, mode);
    };
}

// aDev finds the device while aShownIndex is only printed, so a caller can show a one-based
// number. Without a device the text still comes out, with an ID of zeros and an empty command
// name.
QString TNodeListForm::DeviceProgressText(int32_t aShownIndex, int32_t aDev, uint8_t aCmd) const
{
    // The range is tested before the cast, since uint8_t(256) would be 0 and would name the first
    // device.
    THART_Generic *engine = FHartNetworks && aDev >= 0 && aDev < 256 ? FHartNetworks->GetDevice(uint8_t(aDev)) : nullptr;
    const uint32_t devId = engine ? engine->GetDeviceIDData().DevID : 0;
    const QString command = engine ? engine->GetCommandNameStr(aCmd) : QString();
    return Fmt(tr("Device: %0.2d [%s], %s"), {aShownIndex, Fmt(QStringLiteral("%0.6x"), {devId}), command});
}

// ============================================================ single-device batches

void TNodeListForm::OneDeviceCmdStart(uint8_t, uint8_t aCount, TSystemStatus aState)
{
    TDeviceHozzaferesForm *f = FDeviceHozzaferesForm;
    f->SetProgressBarState(aCount, aCount > 0);
    f->SetCancelAbortGombVisible(true);
    f->setWindowTitle(Fmt(QStringLiteral("Node [%0.2d]"), {FMyID}));
    f->UpdateForm(QString(), 0);
    // The handler reads FHartNetworks when the button is pressed, not when the batch starts, and
    // OneDeviceCmdEnd takes the handler away again.
    f->SetOnAbortDevice([this](QObject *) {
        if (FHartNetworks)
            FHartNetworks->CancelSingleBatch();
    });
    // A state not listed below leaves the title empty, which also clears the title of an earlier
    // batch.
    QString title;
    if (aState == sys_stat_GetDevSTATUS)
        title = tr("The device status query...");
    else if (aState == sys_stat_GETParams || aState == sys_stat_ReadSettings)
        title = tr("Device parameters, settings reading...");
    else if (aState == sys_stat_SendParams)
        title = tr("Downloading the device settings...");
    f->SetMessageTitle(title);
    FormRepozToOwnerForm(f, this, fp_Center);
    f->Show();
    // The list form stays locked until OneDeviceCmdEnd unlocks it, so a started batch has to reach
    // one of the two end events.
    SetFormEnabled(false);
}

void TNodeListForm::OneDeviceCmdProgress(bool aQuery, uint8_t aDev, uint8_t aCount, uint8_t aIndex, uint8_t aCmd)
{
    // A query step only changes the bar's maximum. A command step turns zero-based numbers into
    // shown ones: device 0 at index 0 of 4 appears as device 01 with the bar at 1 of 4.
    if (aQuery)
        FDeviceHozzaferesForm->UpdateProgressbarMax(aCount);
    else
        FDeviceHozzaferesForm->UpdateForm(DeviceProgressText(aDev + 1, aDev, aCmd), aIndex + 1, aCount);
}

// The batch waits for the answer, asked once the network's callback has returned.
void TNodeListForm::BatchCancelAsked(bool &aEnabledCancel, bool aSingleBatch)
{
    // With the button hidden the question is not asked, and aEnabledCancel keeps the value the
    // network gave it.
    if (!FDeviceHozzaferesForm->CancelAbortGombVisible())
        return;
    const QString question = tr("Are you sure the process terminated?");
    if (aSingleBatch)
        AskOneDeviceCmdCancelLater(question, FHartNetworks, this, aEnabledCancel);
    else
        AskDevicesBatchCancelLater(question, FHartNetworks, this, aEnabledCancel);
}

// A settings save or load waiting for the batch runs when it ended without error;
// both waiting flags are cleared at every end.
void TNodeListForm::OneDeviceCmdEnd(bool aError, bool aCancelled)
{
    FDeviceHozzaferesForm->Close();
    FDeviceHozzaferesForm->SetOnAbortDevice({});
    // The form is enabled before the focus call, because a disabled widget cannot take the focus.
    SetFormEnabled(true);
    FocusListWhenActive();
    // This comes before the waiting settings file, so that a save or load does not start from an
    // identification value the device never confirmed.
    RestoreUnconfirmedEdit();
    if (!aError && !aCancelled)
        RunWaitingSettingsFile();
    FSettingsSaveWhenSuccessDWNL = false;
    FSettingsLoadWhenSuccessDWNL = false;
}

// aMode comes in as the network's proposal and goes out as the decision. A lost port leaves it as
// it was, a plain report ends the batch, and a question sets it to "decide later", with the answer
// following through DecideOneDeviceCmdError.
void TNodeListForm::OneDeviceCmdError(const QString &aError, TRetryErrorMode &aMode)
{
    // A lost port is told once, by the port-lost box.
    if (PortLostEndedLastExchange(FHartNetworks)) {
        FSettingsSaveWhenSuccessDWNL = false;
        FSettingsLoadWhenSuccessDWNL = false;
        return;
    }
    // A write refused for write protection is not asked again: the password is.
    const bool writeProtected = LastErrorWriteProtected();
    if (aMode == rt_errMode_immediately_end_process || writeProtected) {
        // Only a report: told once the exchange has returned.
        QueueMessageDlg(this, writeProtected ? PasswordProtectedText() : tr("Error: ") + aError, mtError, {mbOK});
        // The mode for an immediate end is kept as the network set it. Only a write protection
        // refusal that came with another mode, such as retry, is turned into an end here.
        if (aMode != rt_errMode_immediately_end_process)
            aMode = rt_errMode_End;
        FSettingsSaveWhenSuccessDWNL = false;
        FSettingsLoadWhenSuccessDWNL = false;
        return;
    }
    // Asked once the network's callback has returned; the batch waits for the answer.
    const bool offersNext = aMode == rt_errMode_Next;
    // Ignore is offered only when the network itself proposed going on to the next item; otherwise
    // the user can just retry or cancel.
    const TBatchErrorQuestion question =
        offersNext ? TBatchErrorQuestion{tr("Error: ") + aError + QStringLiteral("\r\n")
                                             + tr("Retry, process Cancel, or jump to the next item (Ignore)?"),
                                         mtError, {mbCancel, mbRetry, mbIgnore}, mbCancel}
                   : TBatchErrorQuestion{tr("Error: ") + aError, mtError, {mbCancel, mbRetry}, mbCancel};
    // aMode is a reference that belongs to the running callback, so the later answer cannot be
    // written to it. The lambda therefore does not capture it and reports to the network instead.
    aMode = rt_errMode_DecideLater;
    QueueBatchQuestion(this, question,
                       [self = QPointer<TNodeListForm>(this), network = QPointer<THARTNetwork>(FHartNetworks),
                        offersNext](TModalResult answer) {
                           // An answer other than Retry or an offered Ignore ends the batch, so
                           // closing the box in another way counts as Cancel.
                           const TRetryErrorMode mode = answer == mrRetry                 ? rt_errMode_Retry
                                                        : answer == mrIgnore && offersNext ? rt_errMode_Next
                                                                                          : rt_errMode_End;
                           // The form or the network may be destroyed while the question is open;
                           // the QPointers are then null and that part of the answer is dropped.
                           if (self && mode == rt_errMode_End) {
                               self->FSettingsSaveWhenSuccessDWNL = false;
                               self->FSettingsLoadWhenSuccessDWNL = false;
                           }
                           if (network)
                               network->DecideOneDeviceCmdError(mode);
                       });
}

// ============================================================ multi-device batches

void TNodeListForm::DevicesBatchStart(int32_t aCount)
{
    TDeviceHozzaferesForm *f = FDeviceHozzaferesForm;
    f->SetCancelAbortGombVisible(true);
    FormRepozToOwnerForm(f, this, fp_Center);
    // This wait has its own cancel call, so the handler is set at each start and cannot be taken
    // over from a single-device batch.
    f->SetOnAbortDevice([this](QObject *) {
        if (FHartNetworks)
            FHartNetworks->CancelMultiBatchProgress();
    });
    f->setWindowTitle(Fmt(QStringLiteral("Node [%0.2d]"), {FMyID}));
    f->SetMessageTitle(tr("Reading the devices \"Tag\" processing..."));
    f->SetProgressBarState(aCount, true);
    f->Show();
    SetFormEnabled(false);
}

// The device number is printed as it arrives, without the added one of the single-device progress.
// The bar follows aPassed, the work done, and not the device's number.
void TNodeListForm::DevicesBatchProgress(int32_t aDev, int32_t aCount, int32_t aPassed, uint8_t aCmd)
{
    FDeviceHozzaferesForm->UpdateForm(DeviceProgressText(aDev, aDev, aCmd), aPassed, aCount);
}

// Completed and cancelled batches both end here. Unlike OneDeviceCmdEnd, this touches neither the
// waiting settings flags nor an unconfirmed edit.
void TNodeListForm::DevicesBatchEnd()
{
    FDeviceHozzaferesForm->Close();
    FDeviceHozzaferesForm->SetOnAbortDevice({});
    SetFormEnabled(true);
    FocusListWhenActive();
}

void TNodeListForm::DevicesBatchError(const QString &aError, uint8_t aDev, TRetryErrorMode &aMode)
{
    // The row gets its error text before the early returns below, so it shows the failure even
    // when no question follows.
    if (FHartNetworks && FHartNetworks->GetDevice(aDev))
        SetDeviceStatusStr(aDev, aError);
    if (PortLostEndedLastExchange(FHartNetworks))
        return; // told once, by the port-lost box
    // There is nothing to decide, so aMode stays as it is and the box has only an OK button.
    if (aMode == rt_errMode_immediately_end_process) {
        QueueMessageDlg(this, tr("Error: ") + aError, mtError, {mbOK});
        return;
    }
    // Asked once the network's callback has returned; the batch waits for the answer.
    const bool writeProtected = LastErrorWriteProtected();
    const TBatchErrorQuestion question =
        writeProtected ? TBatchErrorQuestion{PasswordProtectedText(), mtError, {mbOK, mbIgnore},
                                             DefaultButtonOf({mbOK, mbIgnore})}
                       : TBatchErrorQuestion{aError, mtError, {mbCancel, mbAbort, mbRetry}, mbCancel};
    aMode = rt_errMode_DecideLater;
    QueueBatchQuestion(this, question,
                       [network = QPointer<THARTNetwork>(FHartNetworks), writeProtected](TModalResult answer) {
                           // The buttons map differently in the two questions. After a password
                           // refusal OK retries and anything else ends the batch; after other
                           // errors Retry repeats, Abort goes on with the next item, and Cancel or
                           // a closed box ends the batch.
                           const TRetryErrorMode mode =
                               writeProtected ? (answer == mrOk ? rt_errMode_Retry : rt_errMode_End)
                                              : (answer == mrRetry   ? rt_errMode_Retry
                                                 : answer == mrAbort ? rt_errMode_Next
                                                                     : rt_errMode_End);
                           if (network)
                               network->DecideDevicesBatchError(mode);
                       });
}
