#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// A modal countdown: closes with OK and raises OnTimerTimout when the time is
// up; Cancel asks the abort handler when there is one, else closes with Cancel.
class TTimerProgressForm : public QDialog
{
    Q_OBJECT
public:
    explicit TTimerProgressForm(QWidget *AOwner = nullptr);

    std::function<void(QObject *)> OnAbortDevice;
    std::function<void(QObject *)> OnTimerTimout;
    std::function<void(QObject *, int32_t)> OnTimerProgress; // remaining seconds

    uint16_t TimerTimeValue() const { return FSearchingTimerValue; }
    void SetTimerTimeValue(uint16_t Value);
    bool ShowTimerValueOn() const { return FShowTimerTimeValueOn; }
    void SetShowTimerValueOn(bool Value);
    bool ReverseProgressbarMode() const { return FReverseProgressbarMode; }
    void SetReverseProgressbarMode(bool Value) { FReverseProgressbarMode = Value; }
    void SetTitleLabel(const QString &aText);
    void SetMSGLabel(const QString &aText);
    void SetWaitLabelMsg(const QString &aText);
    void SetWaitLabelOn(bool Value);
    void SetCancelButtonOn(bool Value);
    bool TimerOn() const;
    void SetTimerOn(bool Value);

    // Resumes a paused countdown, or starts it and shows the dialog modally.
    void TimerStart();
    void TimerStop();
    void TimerPaused();
    // One second of the countdown (the timer's handler).
    void TimerTick();
    void CancelClick();

    QString MessageText() const;
    int ProgressPosition() const;
    QPushButton *CancelButton() const { return CancelGomb; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int32_t Remaining() const { return FSearchingTimerValue - FSearchingTimerValueAkt; }
    void ShowRemaining();

    QLabel *WaitLabel = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QLabel *MessageTitleLabel = nullptr;
    QLabel *MessageLabel = nullptr;
    QPushButton *CancelGomb = nullptr;
    QTimer *FSearchingTimer = nullptr;
    uint16_t FSearchingTimerValue = 0;
    uint16_t FSearchingTimerValueAkt = 0;
    bool FShowTimerTimeValueOn = true;
    bool FTimerPausedState = false;
    QString FMessageLabelStr;
    bool FReverseProgressbarMode = false;
};
