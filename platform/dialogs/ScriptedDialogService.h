#pragma once

#include "DialogService.h"

#include <deque>
#include <functional>
#include <vector>

// Test double of the dialog service: answers from a queue of scripted answers
// in order and records every request. A dialog that has no scripted answer, or
// whose kind or buttons do not fit the next answer, is an unexpected call: it
// is recorded, logged, reported to OnUnexpected and answered as cancelled
// (mrCancel, no file); the scripted answer stays queued.
class TScriptedDialogService : public IDialogService
{
public:
    enum class TKind { MessageDlg, ShowMessage, OpenFile, SaveFile, Color };

    struct TRequest
    {
        TKind Kind = TKind::MessageDlg;
        QString Text;
        TMsgDlgType Type = mtCustom;
        TMsgDlgButtons Buttons;
        std::optional<TMsgDlgBtn> DefaultButton;
        TFileDialogOptions FileOptions;
        QColor InitialColor; // Color: the colour the chooser starts at
        bool Unexpected = false;
        QString Problem; // why it was unexpected
    };

    // With install, the double replaces the process-wide service for its
    // lifetime and restores the previous one when destroyed.
    explicit TScriptedDialogService(bool install = true);
    ~TScriptedDialogService() override;
    TScriptedDialogService(const TScriptedDialogService &) = delete;
    TScriptedDialogService &operator=(const TScriptedDialogService &) = delete;

    // The next message box answers result. With textPart, the box's text must
    // contain it.
    void ExpectMessageDlg(TModalResult result, const QString &textPart = QString());
    void ExpectShowMessage(const QString &textPart = QString());
    // An empty fileName answers as cancelled. filterIndex 0 keeps the index asked for.
    void ExpectOpenFile(const QString &fileName, int32_t filterIndex = 0);
    void ExpectSaveFile(const QString &fileName, int32_t filterIndex = 0);
    // The next colour chooser answers color; an invalid QColor answers as cancelled.
    void ExpectColor(const QColor &color);

    const std::vector<TRequest> &Requests() const { return FRequests; }
    // The unexpected requests, in order.
    std::vector<TRequest> Unexpected() const;
    // Number of scripted answers not yet used.
    std::size_t PendingCount() const { return FAnswers.size(); }
    // No unexpected request and every answer used.
    bool AllAnsweredAsScripted() const { return PendingCount() == 0 && Unexpected().empty(); }

    // Called for every request as it opens, before it is answered (a test can look
    // at what runs at that moment).
    std::function<void(const TRequest &)> OnRequest;
    // Called for every unexpected request (a test can fail there).
    std::function<void(const TRequest &)> OnUnexpected;

    TModalResult MessageDlg(const QString &text, TMsgDlgType type, const TMsgDlgButtons &buttons,
                            std::optional<TMsgDlgBtn> defaultButton = std::nullopt) override;
    void ShowMessage(const QString &text) override;
    TFileDialogResult OpenFileDialog(const TFileDialogOptions &options) override;
    TFileDialogResult SaveFileDialog(const TFileDialogOptions &options) override;
    std::optional<QColor> ColorDialog(const QColor &initial, const QString &title) override;

private:
    struct TAnswer
    {
        TKind Kind = TKind::MessageDlg;
        TModalResult Result = mrNone;
        QString TextPart;
        QString FileName;
        int32_t FilterIndex = 0;
        QColor Color;
    };

    void Expect(TAnswer answer);
    // Records the request; answers the scripted answer that fits it, or none.
    std::optional<TAnswer> Take(TRequest request);
    TFileDialogResult AnswerFile(TKind kind, const TFileDialogOptions &options);

    std::deque<TAnswer> FAnswers;
    std::vector<TRequest> FRequests;
    bool FInstalled = false;
    IDialogService *FPrevious = nullptr;
};
