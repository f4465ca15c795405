/*
 * Tests the dialog layer that callers reach through DialogService(): a scripted service that
 * answers from a queue, the button and filter helpers, and the Qt service with no display.
 * Constructing a TScriptedDialogService makes it the one DialogService() returns, and its end of
 * scope puts the previous one back. Answers are queued first and used up in order; a dialog that
 * does not fit the front answer leaves it in place and lands in Unexpected().
 */
#include "QtDialogService.h"
#include "ScriptedDialogService.h"

#include <gtest/gtest.h>

namespace {

// What a caller typically does: ask, then act on the answer.
QString AskOverwriteAndSave(const TFileDialogOptions &options)
{
    const TFileDialogResult chosen = DialogService().SaveFileDialog(options);
    // Cancelling skips the overwrite question, so a cancelled run uses one scripted answer and an
    // accepted one uses two.
    if (!chosen.Accepted())
        return QStringLiteral("cancelled");
    if (DialogService().MessageDlg("The file already exists!\r\nOverwrite?", mtWarning, {mbYes, mbCancel}) != mrYes)
        return QStringLiteral("kept");
    return chosen.FileName + QStringLiteral(" #") + QString::number(chosen.FilterIndex);
}

} // namespace

TEST(ScriptedDialogService, AnswersInOrderAndRecordsWhatWasAsked)
{
    TScriptedDialogService dialogs;
    // The three runs below use these answers as file plus mrYes, an empty file name that counts as
    // cancelled, and file plus mrCancel.
    dialogs.ExpectSaveFile("/tmp/a.csv", 2);
    dialogs.ExpectMessageDlg(mrYes, "Overwrite?");
    dialogs.ExpectSaveFile(QString());
    dialogs.ExpectSaveFile("/tmp/b.lin");
    dialogs.ExpectMessageDlg(mrCancel);

    TFileDialogOptions options;
    options.Filter = "VMT table file|*.lin|*.csv file|*.csv";
    options.DefaultExt = "lin";
    EXPECT_EQ(AskOverwriteAndSave(options), QStringLiteral("/tmp/a.csv #2"));
    EXPECT_EQ(AskOverwriteAndSave(options), QStringLiteral("cancelled"));
    EXPECT_EQ(AskOverwriteAndSave(options), QStringLiteral("kept"));

    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    // Two requests, then one, then two make five. ASSERT ends the test on another count, because
    // the next lines index into the list.
    ASSERT_EQ(dialogs.Requests().size(), 5u);
    const auto &asked = dialogs.Requests()[1];
    EXPECT_EQ(asked.Kind, TScriptedDialogService::TKind::MessageDlg);
    EXPECT_EQ(asked.Type, mtWarning);
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(asked.Buttons, (TMsgDlgButtons{mbYes, mbCancel}));
    EXPECT_EQ(dialogs.Requests()[0].FileOptions.DefaultExt, QStringLiteral("lin"));
}

TEST(ScriptedDialogService, FlagsDialogsThatWereNotScripted)
{
    TScriptedDialogService dialogs;
    int reported = 0;
    dialogs.OnUnexpected = [&](const TScriptedDialogService::TRequest &) { ++reported; };
    dialogs.ExpectMessageDlg(mrYes);

    // Each of these is answered as cancelled and recorded; the scripted answer stays.
    EXPECT_EQ(DialogService().MessageDlg("Only OK here", mtInformation, {mbOK}), mrCancel) << "mrYes is no button";
    EXPECT_TRUE(DialogService().OpenFileDialog({}).FileName.isEmpty()) << "wrong kind";
    DialogService().ShowMessage("Not scripted");
    EXPECT_EQ(dialogs.PendingCount(), 1u);

    // The first call that fits the waiting answer finally uses it up.
    EXPECT_EQ(DialogService().MessageDlg("Sure?", mtConfirmation, mbYesNoCancel), mrYes);
    EXPECT_EQ(DialogService().MessageDlg("Once more?", mtConfirmation, mbYesNoCancel), mrCancel) << "queue empty";

    // Three misfits above and the call on the empty queue make four.
    EXPECT_EQ(reported, 4);
    ASSERT_EQ(dialogs.Unexpected().size(), 4u);
    EXPECT_EQ(dialogs.Unexpected()[1].Kind, TScriptedDialogService::TKind::OpenFile);
    EXPECT_FALSE(dialogs.Unexpected()[3].Problem.isEmpty());
    EXPECT_FALSE(dialogs.AllAnsweredAsScripted());
}

TEST(ScriptedDialogService, ChecksTheExpectedTextAndRestoresTheServiceItReplaced)
{
    IDialogService *const real = &DialogService();
    {
        TScriptedDialogService outer;
        {
            TScriptedDialogService inner;
            EXPECT_EQ(&DialogService(), &inner);
            // The expected text only has to occur in the message: "Fast table" fits "Fast table
            // reading mode enabled."
            inner.ExpectShowMessage("Fast table");
            DialogService().ShowMessage("Something else");
            EXPECT_EQ(inner.Unexpected().size(), 1u);
            // Two equal answers now wait, since the misfit used none; each fitting call takes one.
            inner.ExpectShowMessage("Fast table");
            DialogService().ShowMessage("Fast table reading mode enabled.");
            EXPECT_EQ(inner.PendingCount(), 1u) << "the first answer is still there";
            DialogService().ShowMessage("Fast table reading mode enabled.");
            EXPECT_EQ(inner.PendingCount(), 0u);
        }
        EXPECT_EQ(&DialogService(), &outer);
    }
    EXPECT_EQ(&DialogService(), real);
}

TEST(DialogService, ButtonsAndFiltersMapAsTheDesignHasThem)
{
    EXPECT_EQ(DefaultButtonOf(mbYesNoCancel), mbYes);
    EXPECT_EQ(DefaultButtonOf(mbOKCancel), mbOK);
    EXPECT_EQ(DefaultButtonOf(mbAbortRetryIgnore), mbRetry);
    EXPECT_EQ(CancelButtonOf(mbYesNoCancel), mbCancel);
    // Without a Cancel button the helper falls back to No, and a lone OK serves as its own cancel
    // button.
    EXPECT_EQ(CancelButtonOf(TMsgDlgButtons{mbYes, mbNo}), mbNo);
    EXPECT_EQ(CancelButtonOf(TMsgDlgButtons{mbOK}), mbOK);
    const struct { TMsgDlgBtn button; TModalResult result; } results[] = {
        {mbYes, mrYes}, {mbNo, mrNo}, {mbOK, mrOk}, {mbCancel, mrCancel}, {mbAbort, mrAbort}, {mbRetry, mrRetry},
        {mbIgnore, mrIgnore}, {mbAll, mrAll}, {mbNoToAll, mrNoToAll}, {mbYesToAll, mrYesToAll}};
    for (const auto &r : results) {
        EXPECT_EQ(ModalResultOfButton(r.button), r.result) << r.button;
    }

    // Each name and pattern pair becomes one entry, with the semicolons between patterns turned
    // into spaces.
    EXPECT_EQ(DialogFilterToNameFilters("VMT table file|*.lin|All Supported file|*.lin;*.csv|Any file|*.*"),
              QStringList({"VMT table file (*.lin)", "All Supported file (*.lin *.csv)", "Any file (*.*)"}));
    EXPECT_EQ(DialogFilterToNameFilters(""), QStringList());
}

TEST(DialogService, QtDialogsShowNothingWithoutADisplay)
{
    // The tests run on the offscreen platform: a real box would wait forever.
    TQtDialogService qtDialogs;
    // The result is mrCancel even though OK is the only button offered.
    EXPECT_EQ(qtDialogs.MessageDlg("Never shown", mtError, {mbOK}), mrCancel);
    EXPECT_FALSE(qtDialogs.OpenFileDialog({}).Accepted());
    EXPECT_FALSE(qtDialogs.SaveFileDialog({}).Accepted());
}
