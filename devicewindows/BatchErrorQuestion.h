#pragma once

#include "DialogService.h"
#include "HARTNetworkTypes.h"

#include <QString>

// The question a window asks when a command of its batch fails, and how the
// answer steers the batch. Each window gives its own texts.
struct TBatchErrorTexts
{
    // Shown instead of the message when a write was refused for write protection.
    QString WriteProtected;
    // Appended on a new line when the batch may go on with the next item.
    QString RetryCancelIgnore;
    // Write protection only when the message is exactly "INWRITE PROTECT!"
    // (otherwise when the message contains it).
    bool WriteProtectedExactly = false;
    // rt_errMode_EndError asks like any other retrying mode instead of only reporting.
    bool EndErrorAsks = false;
    // A reported (ending) error shows the message without "Error: " before it.
    bool EndingShowsMessageOnly = false;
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
// report ("INWRITE PROTECT!" in the message shows the write-protection text);
// "next" offers Cancel, Retry and Ignore; any other mode Cancel and Retry.
TBatchErrorQuestion BatchErrorQuestion(const QString &aMessage, TRetryErrorMode aMode, const TBatchErrorTexts &aTexts);
// The retry mode an answer gives: Cancel ends, Retry retries, Ignore goes on;
// ending modes keep their mode.
TRetryErrorMode BatchErrorAnswer(TRetryErrorMode aMode, TModalResult aResult,
                                 const TBatchErrorTexts &aTexts = TBatchErrorTexts());
// Asks through the dialog service and answers the new retry mode.
TRetryErrorMode AskBatchError(const QString &aMessage, TRetryErrorMode aMode, const TBatchErrorTexts &aTexts);
