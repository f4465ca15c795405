#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

// Message boxes and file dialogs go through one process-wide service, so that
// tests can script the answers instead of waiting on a modal window.

using TModalResult = int32_t;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrClose = 8;
inline constexpr TModalResult mrHelp = 9;
inline constexpr TModalResult mrTryAgain = 10;
inline constexpr TModalResult mrContinue = 11;
inline constexpr TModalResult mrAll = 12;
inline constexpr TModalResult mrNoToAll = 13;
inline constexpr TModalResult mrYesToAll = 14;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };
inline constexpr TMsgDlgBtn AllMsgDlgBtns[] = {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry,
                                               mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose};

// A set of buttons: TMsgDlgButtons{mbYes, mbNo}.
class TMsgDlgButtons
{
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
    {
        for (TMsgDlgBtn b : buttons)
            FBits |= Bit(b);
    }
    constexpr bool Contains(TMsgDlgBtn b) const { return (FBits & Bit(b)) != 0; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr TMsgDlgButtons operator+(TMsgDlgBtn b) const
    {
        TMsgDlgButtons r = *this;
        r.FBits |= Bit(b);
        return r;
    }
    constexpr bool operator==(const TMsgDlgButtons &) const = default;

private:
    static constexpr uint32_t Bit(TMsgDlgBtn b) { return 1u << static_cast<unsigned>(b); }
    uint32_t FBits = 0;
};

inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbYesAllNoAllCancel{mbYes, mbYesToAll, mbNo, mbNoToAll, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};
inline constexpr TMsgDlgButtons mbAbortIgnore{mbAbort, mbIgnore};

// The result a button gives when it is pressed.
TModalResult ModalResultOfButton(TMsgDlgBtn button);
// The button that answers Enter when none is named: OK, else Yes, else Retry.
TMsgDlgBtn DefaultButtonOf(const TMsgDlgButtons &buttons);
// The button that answers Escape or closing the box: Cancel, else No, else OK.
TMsgDlgBtn CancelButtonOf(const TMsgDlgButtons &buttons);

// What an open or save dialog is asked for.
struct TFileDialogOptions
{
    QString Title;
    // Pairs of description and patterns, separated by '|': "Text file|*.txt|Any file|*.*";
    // several patterns of one entry are separated by ';'.
    QString Filter;
    int32_t FilterIndex = 1; // 1-based entry of Filter selected at start
    QString InitialDir;
    QString FileName;   // name proposed at start
    QString DefaultExt; // without the dot; added when the user types a name without extension
    bool FileMustExist = false; // open dialog: only existing files
};

struct TFileDialogResult
{
    QString FileName;        // empty when the dialog was cancelled
    int32_t FilterIndex = 0; // 1-based entry of Filter selected at the end
    bool Accepted() const { return !FileName.isEmpty(); }
};

// "Text file|*.txt;*.log|Any file|*.*" → {"Text file (*.txt *.log)", "Any file (*.*)"}.
QStringList DialogFilterToNameFilters(const QString &filter);

class IDialogService
{
public:
    virtual ~IDialogService() = default;
    // Modal message box; answers the result of the pressed button. Without a
    // default button, DefaultButtonOf(buttons) is the default.
    virtual TModalResult MessageDlg(const QString &text, TMsgDlgType type, const TMsgDlgButtons &buttons,
                                    std::optional<TMsgDlgBtn> defaultButton = std::nullopt) = 0;
    // Modal box with the text and an OK button.
    virtual void ShowMessage(const QString &text) = 0;
    virtual TFileDialogResult OpenFileDialog(const TFileDialogOptions &options) = 0;
    virtual TFileDialogResult SaveFileDialog(const TFileDialogOptions &options) = 0;
    // Modal colour chooser starting at initial; nullopt when cancelled. The base
    // answers cancelled, so a service written before colours existed still builds.
    virtual std::optional<QColor> ColorDialog(const QColor &initial, const QString &title);
};

// The process-wide service: the Qt dialogs unless a replacement is set.
IDialogService &DialogService();
// Replaces the service (nullptr restores the Qt dialogs); answers the one it
// replaced. The caller keeps ownership and must restore before freeing it.
IDialogService *SetDialogService(IDialogService *service);

// A message box asked from inside an exchange callback: shown once the event loop is
// back, after the callback has returned, so that no reply or close arrives inside
// the box's own event loop. Nothing is shown when aContext is gone by then; aThen,
// when set, gets the answer.
void QueueMessageDlg(QObject *aContext, const QString &aText, TMsgDlgType aType, const TMsgDlgButtons &aButtons,
                     std::function<void(TModalResult)> aThen = {});
