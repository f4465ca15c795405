/*
 * Provides the page-based calibration window: a hidden-tab page control, Back and Next buttons, a
 * status bar and a wait form shown while a batch of device commands runs. Showing the window
 * installs a set of handlers on the HART network and then starts a status read; the network's
 * start, progress, cancel, error and end events come back through those handlers. The batch end
 * looks at the network's state to choose the next step, such as the subclass's own read, a save
 * check or closing. FFormFirstShow marks the opening phase, in which a failure or cancel closes
 * the window. Closing passes through done, which may refuse.
 */
#include "GenCalWinGraphForms.h"

#include "BaseWizardCalWinForms.h"
#include "BatchErrorQuestion.h"
#include "ComEngine.h"
#include "DeviceStatusBar.h"
#include "DeviceWaitingAltForms.h"
#include "DialogService.h"
#include "HARTOstGeneric.h"

#include <QActionGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Takes the shared default texts and changes just two switches, so later changes to the defaults
// show up here too.
TBatchErrorTexts GraphCalWinErrorTexts()
{
    TBatchErrorTexts texts = DefaultBatchErrorTexts();
    texts.EndErrorAsks = true;
    texts.EndingShowsMessageOnly = true;
    return texts;
}

} // namespace

TGenericCalWGraphForm::TGenericCalWGraphForm(QObject *AOwner, TParameterHolder *aParameterHolder, QWidget *parent)
    : TGenericCalWForm(AOwner, aParameterHolder, parent)
{
    setObjectName(QStringLiteral("TGenericCalWGraphForm"));
    setWindowTitle(QStringLiteral("GenCalForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("Top_Panel"));
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(4, 4, 4, 4);
    FPageControl = new QTabWidget(top);
    FPageControl->setObjectName(QStringLiteral("Calibration_PageControl"));
    // The pages follow Next and Back only: a page reached by its tab would skip the steps
    // before it (calibration mode entered, the point chosen) and offer their writes.
    FPageControl->tabBar()->hide();
    FSensorInfoTabSheet = new QWidget(FPageControl);
    FSensorInfoTabSheet->setObjectName(QStringLiteral("SensorInfoTabSheet"));
    auto *sheet = new QVBoxLayout(FSensorInfoTabSheet);
    FSensorInfoHeader = NewCalPageHeader(tr("Sensor Info and Calibration data..."), FSensorInfoTabSheet);
    FSensorInfoHeader->setObjectName(QStringLiteral("SensorInfoCalData_GradientHeaderPanel"));
    FSensorInfoGroupBox = new QGroupBox(FSensorInfoTabSheet);
    FSensorInfoGroupBox->setObjectName(QStringLiteral("SensorInfoGroupBox"));
    sheet->addWidget(FSensorInfoHeader);
    sheet->addWidget(FSensorInfoGroupBox, 1);
    FPageControl->addTab(FSensorInfoTabSheet, tr("Sensor info"));
    topLayout->addWidget(FPageControl);
    layout->addWidget(top, 1);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Bottom_Panel"));
    auto *buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(6, 4, 6, 4);
    FBackGomb = new QPushButton(tr("<< Back"), bottom);
    FNextGomb = new QPushButton(tr("Next >>"), bottom);
    FApplyGomb = new QPushButton(tr("Apply"), bottom);
    FHelpGomb = new QPushButton(tr("Help"), bottom);
    FBackGomb->setObjectName(QStringLiteral("BackGomb"));
    FNextGomb->setObjectName(QStringLiteral("NextGomb"));
    FApplyGomb->setObjectName(QStringLiteral("ApplyGomb"));
    FHelpGomb->setObjectName(QStringLiteral("HelpGomb"));
    // In a QDialog, buttons are auto-default unless told otherwise, and Enter in an input field
    // would then press one of them and change the page.
    for (QPushButton *b : {FBackGomb, FNextGomb, FApplyGomb, FHelpGomb})
        b->setAutoDefault(false);
    buttons->addWidget(FHelpGomb);
    buttons->addStretch(1);
    buttons->addWidget(FBackGomb);
    buttons->addWidget(FNextGomb);
    buttons->addWidget(FApplyGomb);
    layout->addWidget(bottom);
    FDeviceStatusBar = new TDeviceStatusBar(this);
    FDeviceStatusBar->setObjectName(QStringLiteral("DeviceStatusBar"));
    layout->addWidget(FDeviceStatusBar);

    FCalFormActionList = new QActionGroup(this);
    FCalTableHolder = new TCalTableHolder(this);
    FCalTableHolder->InitSourceAndTargetUnitStr(QStringLiteral("pH"), QStringLiteral("pH"));
    // The wait form is owned by this window, but the destructor deletes it explicitly ahead of the
    // other children.
    FDeviceHozzaferesForm = new TDeviceHozzaferesForm(this);

    connect(FBackGomb, &QPushButton::clicked, this, [this] { BackGombClick(); });
    connect(FNextGomb, &QPushButton::clicked, this, [this] { NextGombClick(); });
    // Connected after the first page was added, so the page change that addTab causes is not seen
    // here; showEvent makes up for it. An index of -1 gives a null widget, which does not match
    // the sheet.
    connect(FPageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (FPageControl->widget(index) == FSensorInfoTabSheet)
            SensorInfoTabSheetShow();
    });
}

// Does the work that depends on this class while it still exists. Once the base destructor runs,
// the override of RemoveNetworkHandlers and the status bar member it uses are out of reach.
TGenericCalWGraphForm::~TGenericCalWGraphForm()
{
    delete FDeviceHozzaferesForm;
    FDeviceHozzaferesForm = nullptr;
    // The installed lambdas hold a bare this pointer, so they must leave the network before the
    // window is gone. The call does nothing if the window was never shown.
    ReleaseNetworkHandlers();
    // Fired here, the closed events still find the parameter holder set; the base destructor
    // clears it first. The base's own call then sees the flag and does not fire again.
    FireClosed();
}

// Null when the owner has been destroyed, since the base keeps it in a QPointer, or when it is of
// another class. Callers have to test the result each time and not store it.
THART_Generic *TGenericCalWGraphForm::Engine() const
{
    return qobject_cast<THART_Generic *>(Owner());
}

// The same owner seen as the narrower type; it can be null while Engine() is not, so the two are
// tested separately.
THART_OstGeneric *TGenericCalWGraphForm::OstEngine() const
{
    return qobject_cast<THART_OstGeneric *>(Owner());
}

// The network is found as the QObject parent of the engine, so an engine without a network parent
// gives null, just like a missing engine.
TBaseHARTNetwork *TGenericCalWGraphForm::HARTNetwork() const
{
    THART_Generic *engine = Engine();
    return engine ? qobject_cast<TBaseHARTNetwork *>(engine->parent()) : nullptr;
}

// Without a network the state reads as idle, so the switches on it in the batch events fall to
// their default branch.
TSystemStatus TGenericCalWGraphForm::NetworkState() const
{
    TBaseHARTNetwork *network = HARTNetwork();
    return network ? network->GetSystemStatus() : sys_stat_IDLE;
}

// ------------------------------------------------------------------ handlers

void TGenericCalWGraphForm::InstallNetworkHandlers()
{
    // Called from the base's showEvent, before the queued DoCalWindowAfterShow, so the handlers
    // are in place when the first batch starts.
    TBaseHARTNetwork *network = HARTNetwork();
    if (!network)
        return;
    THARTNetworkExchangeHandlers h;
    h.StateChanged = [this](QObject *, const QString &text) {
        FDeviceStatusBar->SetPanelText(TDeviceStatusBar::ExchangePanel, text);
    };
    h.Message = [](QObject *, const QString &) {};
    h.DeviceChanged = [this](QObject *s, uint8_t i, TSystemStatus st, TRetryErrorMode &m) {
        DoDeviceChangedPrgWF(s, i, st, m);
    };
    h.DeviceError = [this](QObject *s, uint8_t i, TSystemStatus st, TRetryErrorMode &m) {
        DoDeviceErrorPrgWF(s, i, st, m);
    };
    h.CmdStart = [this](QObject *s, uint8_t d, uint8_t n, TSystemStatus st) { DoOneDeviceCMDStart(s, d, n, st); };
    // The handler's q, n, i and c are the phase flag, the batch length, the index within the batch
    // and the command number; the sender, device and text are not passed on.
    h.CmdProgress = [this](QObject *, bool q, uint8_t, uint8_t n, uint8_t i, uint8_t c, const QString &) {
        OneDeviceCMDProgress(q, n, i, c);
    };
    h.CmdCancel = [this](QObject *s, uint8_t d, uint8_t n, uint8_t i, bool &e) { CancelQuery(s, d, n, i, e); };
    h.CmdEnd = [this](QObject *s, bool e) { DoOneDeviceCMDEnd(s, e); };
    h.CmdEndCancel = [this](QObject *s, uint8_t d, uint8_t n, uint8_t i) { DoOneDeviceCMDEndCancel(s, d, n, i); };
    h.CmdError = [this](QObject *, const QString &t, uint8_t, TRetryErrorMode &m) { OneDeviceCMDError(t, m); };
    THARTNetworkHandlerStack::Install(network, h);
    if (auto *engine = dynamic_cast<TComEngine *>(network->ComEngine()); engine && engine->Connected())
        FDeviceStatusBar->SetPanelText(TDeviceStatusBar::PortPanel, engine->Port() + tr(" Opened."));
    FDeviceStatusBar->SetPanelText(TDeviceStatusBar::ConnectionPanel, tr("Connected"));
}

void TGenericCalWGraphForm::RemoveNetworkHandlers()
{
    // An empty handler set replaces the window's own lambdas. If the engine or network has gone
    // already, there is nothing to take them off.
    if (TBaseHARTNetwork *network = HARTNetwork())
        THARTNetworkHandlerStack::Install(network, {});
    FDeviceStatusBar->SetPanelText(TDeviceStatusBar::ConnectionPanel, tr("Not Connected"));
}

// ------------------------------------------------------------------ showing and the status read

void TGenericCalWGraphForm::showEvent(QShowEvent *event)
{
    // The base call comes first: it installs the handlers and queues the opening work, which runs
    // only after this method has returned to the event loop.
    TGenericCalWForm::showEvent(event);
    if (event->spontaneous())
        return;
    // A window shown again starts at the first page. If that page is current already, no change
    // signal comes, so the page's show method is called by hand; running it twice merely sets the
    // same button states again.
    FPageControl->setCurrentIndex(0);
    if (FPageControl->currentWidget() == FSensorInfoTabSheet)
        SensorInfoTabSheetShow();
}

void TGenericCalWGraphForm::DoCalWindowAfterShow()
{
    TGenericCalWForm::DoCalWindowAfterShow();
    // Set before the batch starts, because the end and cancel handlers use it to decide whether
    // the window must close.
    FFormFirstShow = true;
    FDeviceHozzaferesForm->SetFixMessageOneCycle(tr("Read device status..."));
    StartStatusRead();
}

void TGenericCalWGraphForm::StartStatusRead()
{
    THART_Generic *engine = Engine();
    TBaseHARTNetwork *network = HARTNetwork();
    // Nothing is started in this case, so no end event will follow either, and the window stays
    // enabled without a wait form.
    if (!engine || !network)
        return;
    // The engine's command list has to be prepared before the network starts it. The state passed
    // with the start is the one DoOneDeviceCMDStart and DoOneDeviceCMDEnd later switch on.
    engine->PrepareGetDeviceStatusBatch();
    network->StartSingleBatchCommandList(MyDeviceSAddress(), sys_stat_GetDevSTATUS);
}

void TGenericCalWGraphForm::RequestDeviceStatus()
{
    TBaseHARTNetwork *network = HARTNetwork();
    // A request during another batch is dropped, not queued.
    if (!network || network->GetSystemStatus() != sys_stat_IDLE)
        return;
    // Treats the repeated read like the opening one: success goes on to ContinueAfterStatusRead,
    // while an error or a cancel closes the window.
    FFormFirstShow = true;
    FDeviceHozzaferesForm->SetFixMessageOneCycle(tr("Read device status..."));
    StartStatusRead();
}

// ------------------------------------------------------------------ batch events

void TGenericCalWGraphForm::SetWindowEnabled(bool Value)
{
    setEnabled(Value);
    // A disabled window would disable its wait form with it; its Cancel must work.
    if (!Value && FDeviceHozzaferesForm)
        FDeviceHozzaferesForm->setEnabled(true);
}

// Prepares the wait form for a batch and locks the window until EndWait. A chain of batches comes
// through here once per batch, so title, abort handler and progress are set anew for each.
void TGenericCalWGraphForm::DoOneDeviceCMDStart(QObject *, uint8_t, uint8_t dev_batch_count_num,
                                                TSystemStatus SystemStatus)
{
    TDeviceHozzaferesForm *wait = FDeviceHozzaferesForm;
    wait->SetOnAbortDevice([this](QObject *) { AbortBatch(); });
    wait->MessageLabel()->clear();
    switch (SystemStatus) {
    case sys_stat_GetDevSTATUS: wait->SetMessageTitle(tr("The device status query...")); break;
    case sys_stat_ReadCalData: wait->SetMessageTitle(tr("Reading Calibration data and settings...")); break;
    case sys_stat_SendCalData: wait->SetMessageTitle(tr("Writing Calibration date and settings...")); break;
    // Entering and leaving remote mode keep the title that is already there; states not named here
    // clear it.
    case sys_stat_EnterAnyRemoteMode:
    case sys_stat_ExitAnyRemoteMode: break;
    default: wait->SetMessageTitle(QString()); break;
    }
    SetWindowEnabled(false);
    wait->SetCancelAbortGombVisible(true);
    wait->SetProgressBarState(dev_batch_count_num, true);
    wait->Show();
    wait->FormRepozToOwnerFormPoz(this, fp_Center);
}

// Called in two phases. In the first only the progress bar moves, with the index as it came. In
// the second the command name is shown with a count starting at one: index 2 in a batch of 5 is
// passed as 3 and 5.
void TGenericCalWGraphForm::OneDeviceCMDProgress(bool Simple_CMD_QUERY_STATE_OR_ANSWER_STATE,
                                                 uint8_t dev_batch_count_num, uint8_t akt_bacth_index,
                                                 uint8_t SendedRecivedCMD)
{
    if (Simple_CMD_QUERY_STATE_OR_ANSWER_STATE) {
        FDeviceHozzaferesForm->UpdateProgressBar(dev_batch_count_num, akt_bacth_index);
        return;
    }
    THART_Generic *engine = Engine();
    FDeviceHozzaferesForm->UpdateForm(engine ? engine->GetCommandNameStr(SendedRecivedCMD) : QString(),
                                      akt_bacth_index + 1, dev_batch_count_num);
}

void TGenericCalWGraphForm::CancelQuery(QObject *, uint8_t, uint8_t, uint8_t, bool &EnabledCancel)
{
    // With the cancel button hidden there is no question, and EnabledCancel keeps the value the
    // caller gave it.
    if (!FDeviceHozzaferesForm->CancelAbortGombVisible())
        return;
    AskOneDeviceCmdCancelLater(tr("Are you sure abort the current process?"), HARTNetwork(), this, EnabledCancel);
}

// Only asks the network to cancel. The window stays locked and the wait form open until the batch
// reports its end and EndWait runs.
void TGenericCalWGraphForm::AbortBatch()
{
    if (TBaseHARTNetwork *network = HARTNetwork())
        network->CancelSingleBatch();
}

// Undoes DoOneDeviceCMDStart. The window is enabled before the wait form closes, so that it can
// take the focus back, and the abort handler goes last.
void TGenericCalWGraphForm::EndWait()
{
    SetWindowEnabled(true);
    FDeviceHozzaferesForm->Close();
    FDeviceHozzaferesForm->SetOnAbortDevice(nullptr);
}

// True means the batch ended with an error. Then the steps by state are skipped, so
// FCalPointSavedOK keeps its earlier value, and only a failure in the opening phase closes the
// window. On success the network's state tells which batch has just ended.
void TGenericCalWGraphForm::DoOneDeviceCMDEnd(QObject *, bool ProgressEnd_EndError)
{
    if (ProgressEnd_EndError) {
        if (FFormFirstShow) {
            // Asked once the exchange has returned; the window closes after the answer.
            QueueMessageDlg(this,
                            tr("The device's current calibration settings, and download parameters "
                               "failed!\nCheck the device and try again!"),
                            mtWarning, {mbOK}, [this](TModalResult) { done(devwin::mrCancel); });
        }
    } else {
        switch (NetworkState()) {
        case sys_stat_GetDevSTATUS: {
            const THART_OstGeneric *ost = OstEngine();
            if (ost && ost->DeviceIsManualMode()) {
                // Copied because FFormFirstShow is cleared further down, before the user answers
                // the queued message; reading the member in the lambda would leave the window
                // open.
                const bool firstShow = FFormFirstShow;
                QueueMessageDlg(
                    this,
                    tr("Remote mode locked by manual menu!\nPlease exit from the device's manual menu\nand try again!"),
                    mtWarning, {mbOK}, [this, firstShow](TModalResult) {
                        if (firstShow)
                            done(devwin::mrCancel);
                    });
            } else if (FFormFirstShow) {
                // The wait goes on with the subclass's next batch.
                ContinueAfterStatusRead();
                // Returns without EndWait and without clearing FFormFirstShow: the wait form stays
                // up between the batches, and a failure of the following one still counts as an
                // opening failure and closes the window.
                return;
            }
            break;
        }
        case sys_stat_SendCalData: FCalPointSavedOK = CheckCalDataSaved(); break;
        case sys_stat_EnterAnyRemoteMode: DoRemoteModeEntered(); break;
        case sys_stat_ExitAnyRemoteMode:
            // Leaving remote mode closes the window only if a close was waiting for it; otherwise
            // the batch just ends.
            if (FCloseFormProgressing) {
                // Cleared before done, because FormCloseQuery would otherwise ask about unsaved
                // changes at the end of a close already under way.
                FCalModify = false;
                FCloseFormProgressing = false;
                // The subclass can keep the window open here, although the pending close has been
                // cleared by then.
                if (CanCloseAfterRemoteExit())
                    done(devwin::mrCancel);
            }
            break;
        default: break;
        }
        // The opening phase ends with the first successful batch that gets this far, so later
        // errors leave the window open.
        FFormFirstShow = false;
    }
    EndWait();
}

void TGenericCalWGraphForm::DoOneDeviceCMDEndCancel(QObject *, uint8_t, uint8_t, uint8_t)
{
    // Cancelling the opening read closes the window, since it has no device data to work with.
    // FFormFirstShow is still set at this point, which spares the user the question about an
    // incomplete calibration.
    if (FFormFirstShow) {
        SetWindowEnabled(true);
        done(devwin::mrCancel);
    }
    // Cancelling the exit from remote mode does not hold up a pending close. Unlike the normal
    // end, CanCloseAfterRemoteExit is not consulted.
    if (NetworkState() == sys_stat_ExitAnyRemoteMode && FCloseFormProgressing) {
        FCalModify = false;
        FCloseFormProgressing = false;
        done(devwin::mrCancel);
    }
    // Runs after done as well: done only hides the dialog, and the wait form still has to be
    // closed.
    EndWait();
}

void TGenericCalWGraphForm::OneDeviceCMDError(const QString &ErrorMsg, TRetryErrorMode &RetryReSendMode)
{
    // The mode goes in as the current choice and comes back as the one the network is to follow.
    RetryReSendMode = AskOneDeviceCmdErrorLater(ErrorMsg, RetryReSendMode, GraphCalWinErrorTexts(), HARTNetwork(), this);
}

// ------------------------------------------------------------------ closing, keys and pages

bool TGenericCalWGraphForm::FormCloseQuery()
{
    const THART_OstGeneric *ost = OstEngine();
    // With no engine of this type there is no state to doubt, so only the check for changes
    // remains.
    const bool calibrationOk = !ost || ost->DeviceCalibratingStatetOK();
    if (calibrationOk) {
        if (!FCalModify || !AskBeforeModifiedExit())
            return true;
        if (DialogService().MessageDlg(tr("The calibration settings changed!\nAre you sure to exit without saving?"),
                                       mtWarning, {mbYes, mbCancel})
            != mrYes)
            return false;
        FCancelOn = true;
        // The changes are given up with this answer, so a further close attempt does not ask
        // again.
        FCalModify = false;
        return true;
    }
    // During the opening phase the calibration data may not have been read yet, so the warning is
    // left out.
    if (!IsCalibrationIncomplete() || FFormFirstShow)
        return true;
    if (DialogService().MessageDlg(tr("The calibration of the device is not correct, you are sure you want to exit?\n"
                                      "The equipment necessary for the proper functioning of the correct calibration "
                                      "data!"),
                                   mtWarning, {mbYes, mbCancel})
        != mrYes)
        return false;
    FCalModify = false;
    return true;
}

// Stops a running device poll before the dialog ends; without a network or a poll it does nothing.
void TGenericCalWGraphForm::FormClose()
{
    TBaseHARTNetwork *network = HARTNetwork();
    if (network && network->GetPollingStateIsProgress())
        network->DevicesPollingStop();
}

// The common way out: the batch handlers, EndModal and QDialog's reject, and with it Escape and
// the close button, end up here. A refusal returns without calling the base, so the modal loop
// goes on and the window stays.
void TGenericCalWGraphForm::done(int r)
{
    // A hidden window has already been through the questions or was never shown, so a second call,
    // as DoOneDeviceCMDEndCancel can make, passes without asking.
    if (!isVisible()) {
        QDialog::done(r);
        return;
    }
    if (!FormCloseQuery())
        return;
    FormClose();
    QDialog::done(r);
}

void TGenericCalWGraphForm::keyPressEvent(QKeyEvent *event)
{
    // The modifiers must be exactly Alt; with Shift or Ctrl added the key goes to the base, as
    // does Escape, which rejects the dialog through done.
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
        event->accept();
        return;
    }
    TGenericCalWForm::keyPressEvent(event);
}

// The first page has nothing before it, so Back is off. Next is switched on again in case a later
// page had disabled it.
void TGenericCalWGraphForm::SensorInfoTabSheetShow()
{
    FNextGomb->setEnabled(true);
    FBackGomb->setEnabled(false);
}

void TGenericCalWGraphForm::BackGombClick()
{
    // Moving the page control raises currentChanged, and through it the buttons are set again on
    // return to the first page.
    StepToEnabledCalPage(FPageControl, -1);
}

void TGenericCalWGraphForm::NextGombClick()
{
    StepToEnabledCalPage(FPageControl, 1);
}
