/*
 * Turns a failed exchange or a cancel request of a batch into a dialog, and the button pressed
 * into the mode or decision the batch goes on with. BatchErrorQuestion picks text and buttons and
 * BatchErrorAnswer reads the result, so both need the same mode and texts. A question either
 * blocks the caller or is queued on a context object while the network waits; TBatchAnswer then
 * carries the reply, even when the context dies first.
 */
#include "BatchErrorQuestion.h"

#include "HARTNetwork.h"

#include <QCoreApplication>
#include <QPointer>
#include <memory>
#include <utility>

namespace {

// Gives the answer once: the user's, or Cancel when the question was never asked.
class TBatchAnswer
{
public:
    explicit TBatchAnswer(std::function<void(TModalResult)> aThen) : FThen(std::move(aThen)) {}
    // A copy would hold its own FThen and answer a second time, so QueueBatchQuestion shares one
    // object through a shared_ptr.
    TBatchAnswer(const TBatchAnswer &) = delete;
    TBatchAnswer &operator=(const TBatchAnswer &) = delete;
    ~TBatchAnswer()
    {
        // Dropped with its context: later, so that nothing runs inside that context's
        // destruction.
        if (FThen && QCoreApplication::instance())
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [then = std::move(FThen)] { then(mrCancel); }, Qt::QueuedConnection);
    }
    void Give(TModalResult aResult)
    {
        // FThen is emptied before the call, so the destructor finds nothing left to cancel.
        if (std::function<void(TModalResult)> then = std::exchange(FThen, nullptr))
            then(aResult);
    }

private:
    std::function<void(TModalResult)> FThen;
};

// For rt_errMode_EndError the texts decide: EndErrorAsks false gives a notice with OK, true gives
// Cancel and Retry. Question and answer both test this rule, so buttons and result stay in step.
bool BatchErrorEnds(TRetryErrorMode mode, const TBatchErrorTexts &texts)
{
    return mode == rt_errMode_immediately_end_process || (mode == rt_errMode_EndError && !texts.EndErrorAsks);
}

} // namespace

TBatchErrorTexts DefaultBatchErrorTexts()
{
    return {QCoreApplication::translate("TBatchErrorQuestion",
                                        "The device is password protected!\nThe entered password is wrong, enter the "
                                        "correct password and try again!"),
            QCoreApplication::translate("TBatchErrorQuestion", "Retry, Cancel, or jump to the next item (Ignore)?")};
}

TBatchErrorQuestion BatchErrorQuestion(const QString &aMessage, TRetryErrorMode aMode, const TBatchErrorTexts &aTexts,
                                       const THARTExchangeFault &aFault)
{
    const QString error = QCoreApplication::translate("TBatchErrorQuestion", "Error: ") + aMessage;
    if (BatchErrorEnds(aMode, aTexts)) {
        // A message "No reply" is shown as "Error: No reply", or bare with EndingShowsMessageOnly;
        // a write-protected fault replaces either text.
        const QString shown = aTexts.EndingShowsMessageOnly ? aMessage : error;
        return {aFault.WriteProtected() ? aTexts.WriteProtected : shown, mtError, {mbOK}, mbOK};
    }
    if (aMode == rt_errMode_Next)
        return {error + u'\n' + aTexts.RetryCancelIgnore, mtError, {mbCancel, mbRetry, mbIgnore}, mbCancel};
    return {error, mtError, {mbCancel, mbRetry}, mbCancel};
}

// In rt_errMode_Next, Retry gives rt_errMode_Retry, Ignore keeps rt_errMode_Next and any other
// result gives rt_errMode_End. In the other asking modes Retry gives the texts' RetryAnswer and
// the rest ends.
TRetryErrorMode BatchErrorAnswer(TRetryErrorMode aMode, TModalResult aResult, const TBatchErrorTexts &aTexts)
{
    if (BatchErrorEnds(aMode, aTexts))
        return aMode;
    if (aResult == mrRetry)
        return aMode == rt_errMode_Next ? rt_errMode_Retry : aTexts.RetryAnswer;
    if (aResult == mrIgnore && aMode == rt_errMode_Next)
        return rt_errMode_Next;
    return rt_errMode_End;
}

TRetryErrorMode AskBatchError(const QString &aMessage, TRetryErrorMode aMode, const TBatchErrorTexts &aTexts,
                              const THARTExchangeFault &aFault, QObject *aContext)
{
    const TBatchErrorQuestion q = BatchErrorQuestion(aMessage, aMode, aTexts, aFault);
    // A notice offers no choice to wait for, so with a context it is queued and the mode returned
    // at once. Without one it blocks below, and BatchErrorAnswer still returns aMode.
    if (aContext && BatchErrorEnds(aMode, aTexts)) {
        QueueMessageDlg(aContext, q.Text, q.Type, q.Buttons);
        return aMode;
    }
    return BatchErrorAnswer(aMode, DialogService().MessageDlg(q.Text, q.Type, q.Buttons, q.DefaultButton), aTexts);
}

void QueueBatchQuestion(QObject *aContext, const TBatchErrorQuestion &aQuestion,
                        std::function<void(TModalResult)> aThen)
{
    // Once this function returns, only the queued call holds the answer. If aContext is destroyed
    // first, Qt discards the call and the destructor of TBatchAnswer posts mrCancel.
    auto answer = std::make_shared<TBatchAnswer>(std::move(aThen));
    QMetaObject::invokeMethod(
        aContext,
        [aQuestion, answer] {
            answer->Give(
                DialogService().MessageDlg(aQuestion.Text, aQuestion.Type, aQuestion.Buttons, aQuestion.DefaultButton));
        },
        Qt::QueuedConnection);
}

TRetryErrorMode AskOneDeviceCmdErrorLater(const QString &aMessage, TRetryErrorMode aMode,
                                          const TBatchErrorTexts &aTexts, TBaseHARTNetwork *aNetwork,
                                          QObject *aContext)
{
    // A lost port is not asked about: the mode goes back unchanged and no dialog opens.
    if (PortLostEndedLastExchange(aNetwork))
        return aMode;
    const THARTExchangeFault fault = LastCmdFaultOf(aNetwork);
    if (!aNetwork || !aContext || BatchErrorEnds(aMode, aTexts))
        return AskBatchError(aMessage, aMode, aTexts, fault, aContext);
    QueueBatchQuestion(aContext, BatchErrorQuestion(aMessage, aMode, aTexts, fault),
                       [network = QPointer<TBaseHARTNetwork>(aNetwork), aMode, aTexts](TModalResult aResult) {
                           if (network)
                               network->DecideOneDeviceCmdError(BatchErrorAnswer(aMode, aResult, aTexts));
                       });
    // The real mode follows through DecideOneDeviceCmdError, once the dialog is answered or
    // dropped.
    return rt_errMode_DecideLater;
}

namespace {

// A cancel question asked at once, or queued while the network waits (aDefer) for the
// answer it is then given (aDecide: Yes cancels; a context gone before asking, too).
void AskBatchCancelLater(const QString &aQuestion, TBaseHARTNetwork *aNetwork, QObject *aContext, bool &aCancel,
                         bool (TBaseHARTNetwork::*aDefer)(), void (TBaseHARTNetwork::*aDecide)(bool))
{
    const TMsgDlgButtons buttons{mbYes, mbNo};
    // aDefer is tested last, with both pointers set: once it returns true the network waits, so
    // the question must be queued. aCancel then stays untouched.
    if (!aNetwork || !aContext || !(aNetwork->*aDefer)()) {
        aCancel = DialogService().MessageDlg(aQuestion, mtConfirmation, buttons) == mrYes;
        return;
    }
    QueueBatchQuestion(aContext, TBatchErrorQuestion{aQuestion, mtConfirmation, buttons, DefaultButtonOf(buttons)},
                       [network = QPointer<TBaseHARTNetwork>(aNetwork), aDecide](TModalResult aResult) {
                           // Tested against mrNo because a dropped question arrives as mrCancel.
                           if (network)
                               (network.data()->*aDecide)(aResult != mrNo);
                       });
}

} // namespace

void AskOneDeviceCmdCancelLater(const QString &aQuestion, TBaseHARTNetwork *aNetwork, QObject *aContext,
                                bool &aCancel)
{
    AskBatchCancelLater(aQuestion, aNetwork, aContext, aCancel, &TBaseHARTNetwork::DeferOneDeviceCmdCancel,
                        &TBaseHARTNetwork::DecideOneDeviceCmdCancel);
}

void AskDevicesBatchCancelLater(const QString &aQuestion, TBaseHARTNetwork *aNetwork, QObject *aContext,
                                bool &aCancel)
{
    AskBatchCancelLater(aQuestion, aNetwork, aContext, aCancel, &TBaseHARTNetwork::DeferDevicesBatchCancel,
                        &TBaseHARTNetwork::DecideDevicesBatchCancel);
}

THARTExchangeFault LastCmdFaultOf(const TBaseHARTNetwork *aNetwork)
{
    return aNetwork ? aNetwork->LastCmdFault() : THARTExchangeFault();
}

// Without a network this is false, so AskOneDeviceCmdErrorLater goes on to show the error.
bool PortLostEndedLastExchange(const TBaseHARTNetwork *aNetwork)
{
    return aNetwork && aNetwork->LastTransportFault() == comf_PortLost;
}
