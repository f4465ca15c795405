/*
 * Runs a modal countdown with a progress bar, an optional time display and an optional Cancel
 * button. TimerStart begins the count and blocks in exec(), whose event loop delivers the
 * one-second ticks; after a pause it only restarts the timer. TimerTick moves the bar, reports the
 * remaining time and closes with Accepted at the end, while TimerStop closes with Rejected. The
 * elapsed count FSearchingTimerValueAkt and the limit FSearchingTimerValue drive both the bar and
 * the text.
 */
#include "TimerProgressForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TTimerProgressForm::TTimerProgressForm(QWidget *AOwner) : QDialog(AOwner)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    WaitLabel = new QLabel(tr("Please wait!"), this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    MessageTitleLabel = new QLabel(this);
    MessageLabel = new QLabel(this);
    CancelGomb = new QPushButton(tr("Cancel"), this);
    CancelGomb->setVisible(false);
    CancelGomb->setEnabled(false);
    connect(CancelGomb, &QPushButton::clicked, this, &TTimerProgressForm::CancelClick);
    FSearchingTimer = new QTimer(this);
    FSearchingTimer->setInterval(1000);
    connect(FSearchingTimer, &QTimer::timeout, this, &TTimerProgressForm::TimerTick);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(WaitLabel);
    layout->addWidget(ProgressBar);
    layout->addWidget(MessageTitleLabel);
    layout->addWidget(MessageLabel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CancelGomb);
    layout->addLayout(buttons);
    setMinimumWidth(300);
    // Needs the progress bar to exist, because it sets the bar's range and position.
    SetTimerTimeValue(30);
}

void TTimerProgressForm::SetTimerTimeValue(uint16_t Value)
{
    FSearchingTimerValue = Value;
    // The maximum goes first because QProgressBar ignores a value outside its range: in reverse
    // mode, going from 30 to 60, the 60 would be dropped. A Value of 0 gives an empty range, which
    // Qt shows as a busy bar, and the first tick ends the count.
    ProgressBar->setMaximum(Value);
    ProgressBar->setValue(FReverseProgressbarMode ? Value : 0);
}

void TTimerProgressForm::SetShowTimerValueOn(bool Value)
{
    FShowTimerTimeValueOn = Value;
    if (Value)
        MessageLabel->clear();
}

void TTimerProgressForm::SetTitleLabel(const QString &aText) { MessageTitleLabel->setText(aText); }

void TTimerProgressForm::SetMSGLabel(const QString &aText)
{
    // Kept apart from the label, so that TimerStart can put the text back when it resumes after a
    // pause.
    FMessageLabelStr = aText;
    MessageLabel->setText(aText);
    // Custom text and the time share one label; with the time display left on, the next tick would
    // overwrite aText.
    FShowTimerTimeValueOn = false;
}

void TTimerProgressForm::SetWaitLabelMsg(const QString &aText)
{
    WaitLabel->setText(aText.isEmpty() ? tr("Please wait!") : aText);
}

void TTimerProgressForm::SetWaitLabelOn(bool Value) { WaitLabel->setVisible(Value); }

void TTimerProgressForm::SetCancelButtonOn(bool Value)
{
    CancelGomb->setVisible(Value);
    // Enabled is set along with visible because keyPressEvent asks isEnabled to decide whether
    // Escape may cancel.
    CancelGomb->setEnabled(Value);
}

bool TTimerProgressForm::TimerOn() const { return FSearchingTimer->isActive(); }

void TTimerProgressForm::SetTimerOn(bool Value)
{
    // The elapsed count restarts in both directions, so switching off also loses the progress;
    // TimerPaused is the call that keeps it.
    FSearchingTimerValueAkt = 0;
    if (!Value) {
        FSearchingTimer->stop();
        return;
    }
    FTimerPausedState = false;
    ProgressBar->setValue(FReverseProgressbarMode ? ProgressBar->maximum() : 0);
    FSearchingTimer->start();
    // Reports the full time at once, so the listener need not wait a second for its first value.
    if (OnTimerProgress)
        OnTimerProgress(this, Remaining());
}

void TTimerProgressForm::ShowRemaining()
{
    const int32_t left = Remaining();
    // The text has minutes and padded seconds: 65 seconds left gives "1:05".
    if (FShowTimerTimeValueOn)
        MessageLabel->setText(QString::asprintf("%d:%02d", left / 60, left % 60));
}

void TTimerProgressForm::TimerStart()
{
    if (!FTimerPausedState) {
        // The timer must be started before exec(), which does not return until the dialog is
        // finished.
        SetTimerOn(true);
        exec();
        return;
    }
    // Resuming returns at once and keeps the elapsed count. The timer begins a whole new second,
    // so the part that had passed before the pause is counted again.
    FSearchingTimer->start();
    if (FShowTimerTimeValueOn)
        ShowRemaining();
    else
        MessageLabel->setText(FMessageLabelStr);
    if (OnTimerProgress)
        OnTimerProgress(this, Remaining());
}

void TTimerProgressForm::TimerStop()
{
    FSearchingTimer->stop();
    done(QDialog::Rejected);
}

void TTimerProgressForm::TimerPaused()
{
    // A pause takes effect only while the count runs and time is left; otherwise the state stays
    // as it is.
    if (Remaining() > 0 && FSearchingTimer->isActive()) {
        FSearchingTimer->stop();
        FTimerPausedState = true;
    }
}

void TTimerProgressForm::TimerTick()
{
    // With a limit of 30 the thirtieth tick brings the count to 30, and that same tick ends the
    // dialog below.
    if (FSearchingTimerValueAkt < FSearchingTimerValue)
        ++FSearchingTimerValueAkt;
    ProgressBar->setValue(FReverseProgressbarMode ? FSearchingTimerValue - FSearchingTimerValueAkt
                                                  : FSearchingTimerValueAkt);
    ShowRemaining();
    if (OnTimerProgress)
        OnTimerProgress(this, Remaining());
    if (FSearchingTimerValueAkt >= FSearchingTimerValue) {
        FSearchingTimer->stop();
        // The dialog is hidden and its result set before OnTimerTimout runs, but exec() returns
        // only after this handler has finished.
        done(QDialog::Accepted);
        if (OnTimerTimout)
            OnTimerTimout(this);
    }
}

void TTimerProgressForm::CancelClick()
{
    // With a handler set, Cancel is only a request: the dialog stays open and the count goes on
    // until the handler, TimerStop or the time-out ends it.
    if (OnAbortDevice) {
        MessageLabel->setText(tr("The cancel is progressing..."));
        OnAbortDevice(this);
        return;
    }
    FSearchingTimer->stop();
    done(QDialog::Rejected);
}

QString TTimerProgressForm::MessageText() const { return MessageLabel->text(); }
int TTimerProgressForm::ProgressPosition() const { return ProgressBar->value(); }

// The window closes only through its own rules (Alt+F4 is swallowed).
void TTimerProgressForm::closeEvent(QCloseEvent *event) { event->ignore(); }

void TTimerProgressForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && CancelGomb->isEnabled())
        CancelClick();
    // The key is not passed to QDialog, whose own Escape handling would reject the dialog even
    // with Cancel switched off.
    event->accept();
}
