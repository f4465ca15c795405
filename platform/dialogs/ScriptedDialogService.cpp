/*
 * Answers dialogs from a script. The Expect methods append answers to a queue, and each dialog
 * method packs its arguments into a request and hands it to Take, which compares it with the front
 * of the queue. A fit uses the answer up and returns it; a misfit leaves the queue as it was and
 * returns nothing, which the dialog method turns into its own cancelled result. Either way the
 * request joins one record. Answers must be queued in the order the dialogs open, since Take never
 * looks past the front.
 */
#include "ScriptedDialogService.h"

#include <QtGlobal>

namespace {

const char *KindName(TScriptedDialogService::TKind kind)
{
    switch (kind) {
    case TScriptedDialogService::TKind::MessageDlg: return "MessageDlg";
    case TScriptedDialogService::TKind::ShowMessage: return "ShowMessage";
    case TScriptedDialogService::TKind::OpenFile: return "OpenFileDialog";
    case TScriptedDialogService::TKind::SaveFile: return "SaveFileDialog";
    case TScriptedDialogService::TKind::Color: return "ColorDialog";
    }
    return "?";
}

// A result fits when at least one button in the box maps to it, so a script cannot give an answer
// that the user of that box could not click.
bool ButtonsGive(const TMsgDlgButtons &buttons, TModalResult result)
{
    for (TMsgDlgBtn b : AllMsgDlgBtns)
        if (buttons.Contains(b) && ModalResultOfButton(b) == result)
            return true;
    return false;
}

} // namespace

TScriptedDialogService::TScriptedDialogService(bool install) : FInstalled(install)
{
    // The replaced service is kept for the destructor to put back, so doubles installed one over
    // another must be destroyed in reverse order.
    if (FInstalled)
        FPrevious = SetDialogService(this);
}

TScriptedDialogService::~TScriptedDialogService()
{
    if (FInstalled)
        SetDialogService(FPrevious);
    // Left-over answers mean that fewer dialogs opened than were scripted. This only warns; a test
    // that must fail on it has to ask AllAnsweredAsScripted while the double still lives.
    if (!FAnswers.empty())
        qWarning("TScriptedDialogService: %zu scripted dialog answer(s) never used", FAnswers.size());
}

void TScriptedDialogService::Expect(TAnswer answer)
{
    FAnswers.push_back(std::move(answer));
}

void TScriptedDialogService::ExpectMessageDlg(TModalResult result, const QString &textPart)
{
    TAnswer answer;
    answer.Result = result;
    answer.TextPart = textPart;
    Expect(std::move(answer));
}

void TScriptedDialogService::ExpectShowMessage(const QString &textPart)
{
    TAnswer answer;
    answer.Kind = TKind::ShowMessage;
    // Not compared with anything: Take checks results against buttons for MessageDlg requests
    // alone.
    answer.Result = mrOk;
    answer.TextPart = textPart;
    Expect(std::move(answer));
}

void TScriptedDialogService::ExpectOpenFile(const QString &fileName, int32_t filterIndex)
{
    TAnswer answer;
    answer.Kind = TKind::OpenFile;
    answer.FileName = fileName;
    answer.FilterIndex = filterIndex;
    Expect(std::move(answer));
}

void TScriptedDialogService::ExpectSaveFile(const QString &fileName, int32_t filterIndex)
{
    TAnswer answer;
    answer.Kind = TKind::SaveFile;
    answer.FileName = fileName;
    answer.FilterIndex = filterIndex;
    Expect(std::move(answer));
}

void TScriptedDialogService::ExpectColor(const QColor &color)
{
    TAnswer answer;
    answer.Kind = TKind::Color;
    answer.Color = color;
    Expect(std::move(answer));
}

std::vector<TScriptedDialogService::TRequest> TScriptedDialogService::Unexpected() const
{
    std::vector<TRequest> result;
    for (const TRequest &r : FRequests)
        if (r.Unexpected)
            result.push_back(r);
    return result;
}

std::optional<TScriptedDialogService::TAnswer> TScriptedDialogService::Take(TRequest request)
{
    // Runs before the queue is looked at, so a handler can still queue the answer to this very
    // dialog.
    if (OnRequest)
        OnRequest(request);
    QString problem;
    if (FAnswers.empty()) {
        problem = QStringLiteral("no scripted answer");
    } else {
        const TAnswer &next = FAnswers.front();
        // The first misfit is the one reported: kind, then text, then buttons. A message box that
        // meets an answer queued by ExpectOpenFile gives "the next scripted answer is for
        // OpenFileDialog".
        if (next.Kind != request.Kind)
            problem = QStringLiteral("the next scripted answer is for %1").arg(QLatin1String(KindName(next.Kind)));
        else if (!next.TextPart.isEmpty() && !request.Text.contains(next.TextPart))
            problem = QStringLiteral("text does not contain \"%1\"").arg(next.TextPart);
        else if (request.Kind == TKind::MessageDlg && !ButtonsGive(request.Buttons, next.Result))
            problem = QStringLiteral("no button of the box gives the scripted result %1").arg(next.Result);
    }
    if (problem.isEmpty()) {
        // Copied before the pop, which destroys the queued element.
        TAnswer answer = FAnswers.front();
        FAnswers.pop_front();
        FRequests.push_back(std::move(request));
        return answer;
    }
    request.Unexpected = true;
    request.Problem = problem;
    qCritical("Unexpected %s (%s): %s", KindName(request.Kind), qUtf8Printable(problem),
              qUtf8Printable(request.Kind == TKind::OpenFile || request.Kind == TKind::SaveFile
                                 ? request.FileOptions.Title
                                 : request.Text));
    // Recorded before the handler runs, so Requests() already includes it there. The handler's
    // reference points into FRequests and holds only until another request is recorded.
    FRequests.push_back(std::move(request));
    if (OnUnexpected)
        OnUnexpected(FRequests.back());
    return std::nullopt;
}

TModalResult TScriptedDialogService::MessageDlg(const QString &text, TMsgDlgType type, const TMsgDlgButtons &buttons,
                                                std::optional<TMsgDlgBtn> defaultButton)
{
    TRequest request;
    request.Kind = TKind::MessageDlg;
    request.Text = text;
    request.Type = type;
    request.Buttons = buttons;
    request.DefaultButton = defaultButton;
    const std::optional<TAnswer> answer = Take(std::move(request));
    // An unexpected box gives mrCancel even when it has no Cancel button.
    return answer ? answer->Result : mrCancel;
}

void TScriptedDialogService::ShowMessage(const QString &text)
{
    TRequest request;
    request.Kind = TKind::ShowMessage;
    request.Text = text;
    request.Buttons = TMsgDlgButtons{mbOK};
    Take(std::move(request));
}

TFileDialogResult TScriptedDialogService::AnswerFile(TKind kind, const TFileDialogOptions &options)
{
    TRequest request;
    request.Kind = kind;
    request.FileOptions = options;
    const std::optional<TAnswer> answer = Take(std::move(request));
    TFileDialogResult result;
    // The index asked for stands unless the script names one above 0: asked for 2, a scripted 0
    // gives 2 and a scripted 3 gives 3.
    result.FilterIndex = options.FilterIndex;
    if (answer) {
        result.FileName = answer->FileName;
        if (answer->FilterIndex > 0)
            result.FilterIndex = answer->FilterIndex;
    }
    return result;
}

TFileDialogResult TScriptedDialogService::OpenFileDialog(const TFileDialogOptions &options)
{
    return AnswerFile(TKind::OpenFile, options);
}

TFileDialogResult TScriptedDialogService::SaveFileDialog(const TFileDialogOptions &options)
{
    return AnswerFile(TKind::SaveFile, options);
}

std::optional<QColor> TScriptedDialogService::ColorDialog(const QColor &initial, const QString &title)
{
    TRequest request;
    request.Kind = TKind::Color;
    request.Text = title;
    request.InitialColor = initial;
    const std::optional<TAnswer> answer = Take(std::move(request));
    // Both cases look cancelled to the caller, but only the first is recorded as unexpected.
    if (!answer || !answer->Color.isValid())
        return std::nullopt;
    return answer->Color;
}
