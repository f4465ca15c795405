#pragma once

#include <QDialog>
#include <cstdint>

class QEventLoop;
class QLabel;
class QPushButton;
class QTimer;

// A message that ends itself after a time-out and may show the remaining time
// in its text ("<REMANING_TIME>" in the template). Stays on top; the close box is
// there exactly while "Ok" is, and without "Ok" neither Escape nor Alt+F4 closes
// it. GUI thread only.
//
// ShowModal runs a local event loop of its own rather than exec(): hiding "Ok"
// changes the window flags, which hides and re-shows the window, and that must
// not end the modal loop.
class TTimeOutMsgForm : public QDialog
{
    Q_OBJECT
public:
    explicit TTimeOutMsgForm(QWidget *AOwner = nullptr);
    ~TTimeOutMsgForm() override;

    // Caption, title, remaining := TimeOutSec, the expanded template; shown
    // without blocking. The one-second countdown runs while the form is shown.
    void Show(const QString &Caption, const QString &Title, uint32_t TimeOutSec, const QString &Message);
    // The same, modal; answers the modal result (OK when the time ran out or
    // "Ok" was pressed).
    int ShowModal(const QString &Caption, const QString &Title, uint32_t TimeOutSec, const QString &Message);

    bool OkGombVisible() const { return FOkGombVisibleYet; }
    void SetOkGombVisible(bool Value);
    bool ShowRemaningTimeOnInMsgText() const { return FShowRemaningTimeOnInMsgText; }
    // Turning it on while shown re-expands the message at once.
    void SetShowRemaningTimeOnInMsgText(bool Value);
    void TemporaryDisableOkGombVisibility();
    void RestoryOkGombVisibility();

    uint32_t RemainingSeconds() const { return FTimeOutTimeInSec; }
    // One second of the countdown (the timer's handler).
    void TimerTick();
    // "Ok": ends the form at once.
    void OkClick();

    // The template with its first "<REMANING_TIME>" replaced by the remaining
    // time as h:mm:ss (ShowRemaining), or removed. Pure.
    static QString ExpandMessage(const QString &Template, bool ShowRemaining, uint32_t RemainingSec);

    QLabel *MessageTitleLabel() const { return FMessageTitleLabel; }
    QLabel *MessageLabel() const { return FMessageLabel; }
    QPushButton *OkGomb() const { return FOkGomb; }
    QTimer *AutoCloseTimer() const { return FAutoCloseTimer; }

    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Start(const QString &Caption, const QString &Title, uint32_t TimeOutSec, const QString &Message);
    void ShowMessage();
    void EndForm();
    void ApplyCloseBox();

    QPushButton *FOkGomb = nullptr;        // child
    QLabel *FMessageTitleLabel = nullptr;  // child
    QLabel *FMessageLabel = nullptr;       // child
    QTimer *FAutoCloseTimer = nullptr;     // child
    QString FMsgLabelMsgText;
    bool FOkGombVisibleYet = true;
    bool FOkGombVisibleSaved = true;
    bool FShowRemaningTimeOnInMsgText = false;
    uint32_t FTimeOutTimeInSec = 0;
    QEventLoop *FModalLoop = nullptr; // while ShowModal runs
    bool FReshowing = false;
    bool FEnding = false;
};
