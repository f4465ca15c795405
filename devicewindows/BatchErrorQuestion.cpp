#include "BatchErrorQuestion.h"

#include <QCoreApplication>

namespace {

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

TBatchErrorQuestion BatchErrorQuestion(const QString &aMessage, TRetryErrorMode aMode, const TBatchErrorTexts &aTexts)
{
    const QString error = QCoreApplication::translate("TBatchErrorQuestion", "Error: ") + aMessage;
    if (BatchErrorEnds(aMode, aTexts)) {
        const QLatin1String protect("INWRITE PROTECT!");
        const bool writeProtected = aTexts.WriteProtectedExactly ? aMessage == protect : aMessage.contains(protect);
        const QString shown = aTexts.EndingShowsMessageOnly ? aMessage : error;
        return {writeProtected ? aTexts.WriteProtected : shown, mtError, {mbOK}, mbOK};
    }
    if (aMode == rt_errMode_Next)
        return {error + u'\n' + aTexts.RetryCancelIgnore, mtError, {mbCancel, mbRetry, mbIgnore}, mbCancel};
    return {error, mtError, {mbCancel, mbRetry}, mbCancel};
}

TRetryErrorMode BatchErrorAnswer(TRetryErrorMode aMode, TModalResult aResult, const TBatchErrorTexts &aTexts)
{
    if (BatchErrorEnds(aMode, aTexts))
        return aMode;
    if (aResult == mrRetry)
        return rt_errMode_Retry;
    if (aResult == mrIgnore && aMode == rt_errMode_Next)
        return rt_errMode_Next;
    return rt_errMode_End;
}

TRetryErrorMode AskBatchError(const QString &aMessage, TRetryErrorMode aMode, const TBatchErrorTexts &aTexts)
{
    const TBatchErrorQuestion q = BatchErrorQuestion(aMessage, aMode, aTexts);
    return BatchErrorAnswer(aMode, DialogService().MessageDlg(q.Text, q.Type, q.Buttons, q.DefaultButton), aTexts);
}
