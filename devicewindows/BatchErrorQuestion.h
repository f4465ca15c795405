#pragma once

#include "DialogService.h"
#include "HARTFrame.h"
#include "HARTNetworkTypes.h"

#include <QString>
#include <functional>

class TBaseHARTNetwork;

// The question a window asks when a command of its batch fails, and how the
// answer steers the batch. Each window gives its own texts.
struct TBatchErrorTexts
{
    // Shown instead of the message when a write was refused for write protection.
    QString WriteProtected;
    // Appended on a new line when the batch may go on with the next item.
    QString RetryCancelIgnore;
    // rt_errMode_EndError asks like any other retrying mode instead of only reporting.
    bool EndErrorAsks = false;
    // A reported (ending) error shows the message without "Error: " before it.
    bool EndingShowsMessageOnly = false;
    // What Retry answers outside the "next" mode (some windows also clear the line's
    // resend count: rt_errMode_RetryClearRetryNumber).
    TRetryErrorMode RetryAnswer = rt_errMode_Retry;
};

// The texts of the device parameter windows.
TBatchErrorTexts DefaultBatchErrorTexts();

struct TBatchErrorQuestion
{
    QString Text;
    TMsgDlgType Type = mtError;
    TMsgDlgButtons Buttons;
    TMsgDlgBtn DefaultButton = mbOK;
};

// What to show for a failed command under a retry mode. Ending modes only
// report (a reply refused for write protection shows the write-protection text,
// whatever the message says); "next" offers Cancel, Retry and Ignore; any other
// mode Cancel and Retry.
TBatchErrorQuestion BatchErrorQuestion(const QString &aMessage, TRetryErrorMode aMode, const TBatchErrorTexts &aTexts,
                                       const THARTExchangeFault &aFault);
// The retry mode an answer gives: Cancel ends, Retry retries, Ignore goes on;
// ending modes keep their mode.
TRetryErrorMode BatchErrorAnswer(TRetryErrorMode aMode, TModalResult aResult,
                                 const TBatchErrorTexts &aTexts = TBatchErrorTexts());
// Asks through the dialog service and answers the new retry mode. With a context,
// a report that decides nothing (an ending mode) is queued on it, so that the
// exchange callback asking returns before the box opens; a question whose answer
// steers the batch is asked at once.
TRetryErrorMode AskBatchError(const QString &aMessage, TRetryErrorMode aMode, const TBatchErrorTexts &aTexts,
                              const THARTExchangeFault &aFault, QObject *aContext = nullptr);
// Asks aQuestion once the exchange callback asking has returned (queued on aContext)
// and hands the answer to aThen. When aContext goes before the question is asked,
// aThen gets mrCancel, queued on the application, so that the batch waiting for the
// answer still ends.
void QueueBatchQuestion(QObject *aContext, const TBatchErrorQuestion &aQuestion,
                        std::function<void(TModalResult)> aThen);
// A single batch's error handler inside the network's callback: a report that decides
// nothing is queued and the mode kept (as AskBatchError with the context); a question
// whose answer steers the batch is queued (QueueBatchQuestion) and the handler answers
// rt_errMode_DecideLater; the answer then goes to the network's
// DecideOneDeviceCmdError. Without a network or a context: AskBatchError. An exchange
// ended by the loss of the port asks nothing: the device list's port-lost box tells it.
TRetryErrorMode AskOneDeviceCmdErrorLater(const QString &aMessage, TRetryErrorMode aMode,
                                          const TBatchErrorTexts &aTexts, TBaseHARTNetwork *aNetwork,
                                          QObject *aContext);
// A single batch's cancel question (aQuestion, Yes or No) inside the network's callback:
// the network waits (DeferOneDeviceCmdCancel) and the question is queued on aContext;
// Yes cancels the batch, No withdraws the cancel (DecideOneDeviceCmdCancel). A context
// gone before the question is asked leaves the cancel standing. When the network is not
// asking (or without a network or a context) it is asked at once and the answer set
// into aCancel.
void AskOneDeviceCmdCancelLater(const QString &aQuestion, TBaseHARTNetwork *aNetwork, QObject *aContext,
                                bool &aCancel);
// The same for a multi-device batch's cancel question (DeferDevicesBatchCancel,
// DecideDevicesBatchCancel).
void AskDevicesBatchCancelLater(const QString &aQuestion, TBaseHARTNetwork *aNetwork, QObject *aContext,
                                bool &aCancel);
// The state behind the error a network's batch last reported; no reply without a network.
THARTExchangeFault LastCmdFaultOf(const TBaseHARTNetwork *aNetwork);
// The network's last exchange ended because the port went away; the one box that says
// so is the device list's, so a window's error handler shows none of its own.
bool PortLostEndedLastExchange(const TBaseHARTNetwork *aNetwork);
