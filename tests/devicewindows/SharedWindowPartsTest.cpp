/*
 * Runs tables of cases against two parts: the question asked after a batch error and the exchange
 * panel of a device status bar. Each row is tested in two steps, first on the function that only
 * computes the result, then on the dialog or panel label that uses it. A wrong rule and a wrong
 * use of a right rule thus fail at different checks.
 */
#include "BatchErrorQuestion.h"
#include "DeviceStatusBar.h"
#include "ScriptedDialogService.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(BatchErrorQuestion, RetryModesGiveButtonsAndAnswers)
{
    const TBatchErrorTexts texts{QStringLiteral("PROTECTED"), QStringLiteral("RCI?")};
    struct Case { TRetryErrorMode mode; const char *message; TMsgDlgButtons buttons; const char *text; TModalResult answer; TRetryErrorMode result; };
    // The one-button modes return the mode they were given. With more buttons the answer decides:
    // rt_errMode_End answered with mrRetry becomes rt_errMode_Retry. The first row wraps the
    // protection message in other characters, so it must be found inside a longer text.
    const Case cases[] = {
        {rt_errMode_immediately_end_process, "x INWRITE PROTECT! y", {mbOK}, "PROTECTED", mrOk, rt_errMode_immediately_end_process},
        {rt_errMode_EndError, "Timeout", {mbOK}, "Error: Timeout", mrOk, rt_errMode_EndError},
        {rt_errMode_Next, "Timeout", {mbCancel, mbRetry, mbIgnore}, "Error: Timeout\nRCI?", mrCancel, rt_errMode_End},
        {rt_errMode_Next, "Timeout", {mbCancel, mbRetry, mbIgnore}, "Error: Timeout\nRCI?", mrRetry, rt_errMode_Retry},
        {rt_errMode_Next, "Timeout", {mbCancel, mbRetry, mbIgnore}, "Error: Timeout\nRCI?", mrIgnore, rt_errMode_Next},
        {rt_errMode_Retry, "Timeout", {mbCancel, mbRetry}, "Error: Timeout", mrCancel, rt_errMode_End},
        {rt_errMode_End, "Timeout", {mbCancel, mbRetry}, "Error: Timeout", mrRetry, rt_errMode_Retry},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.answer));
        const TBatchErrorQuestion q = BatchErrorQuestion(QString::fromLatin1(c.message), c.mode, texts);
        EXPECT_EQ(q.Text, QString::fromLatin1(c.text));
        EXPECT_TRUE(q.Buttons == c.buttons);
        EXPECT_EQ(q.DefaultButton, c.buttons.Contains(mbCancel) ? mbCancel : mbOK);
        // Created anew for each row, so a question left unanswered in one row cannot be hidden by
        // the next.
        TScriptedDialogService dialogs;
        dialogs.ExpectMessageDlg(c.answer, QString::fromLatin1(c.text));
        EXPECT_EQ(AskBatchError(QString::fromLatin1(c.message), c.mode, texts), c.result);
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    }
}

TEST(DeviceStatusBar, ExchangeStateColours)
{
    struct Case { const char *text; bool bold; QColor background; };
    const Case cases[] = {{"WAIT", true, Qt::yellow}, {"TX", true, Qt::yellow}, {"RX", true, Qt::green},
                          {"FAILED", true, Qt::red},  {"IDLE", false, QColor()}, {"", false, QColor()}};
    // One bar serves all rows: IDLE comes right after FAILED, so its row also proves that bold and
    // red are taken off again.
    TDeviceStatusBar bar;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const TExchangeStateStyle style = ExchangeStateStyle(QString::fromLatin1(c.text));
        EXPECT_EQ(style.Bold, c.bold);
        EXPECT_EQ(style.Background, c.background);
        bar.SetPanelText(TDeviceStatusBar::ExchangePanel, QString::fromLatin1(c.text));
        const QLabel *panel = bar.Panel(TDeviceStatusBar::ExchangePanel);
        EXPECT_EQ(panel->font().bold(), c.bold);
        EXPECT_EQ(panel->palette().color(QPalette::Window),
                  c.background.isValid() ? c.background : panel->palette().color(QPalette::Button));
    }
}
