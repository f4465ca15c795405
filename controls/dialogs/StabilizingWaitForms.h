#pragma once

#include "Persistent.h"
#include "WaitFormPlacement.h"

#include <QWidget>
#include <cstdint>

class QLabel;
class QPushButton;

// "Stabilizing..." wait form: its owner counts a settling time down with its own
// timer and shows it here as minutes and seconds. Every key is swallowed; only
// the owner's Close() closes it. GUI thread only.
class TStabilizingWaitForm : public TOwnerClosedForm
{
    Q_OBJECT
public:
    explicit TStabilizingWaitForm(QWidget *AOwner = nullptr);

    // "%d:%0.2d" of Seconds div 60 and mod 60.
    void UpdateTimerValue(uint32_t Seconds);
    static QString TimerValueText(uint32_t Seconds);
    bool AbortGombVisible() const;
    void SetAbortGombVisible(bool Value);
    void FormRepozToOwnerFormPoz(QWidget *OwnerForm, int Poz) { FormRepozToOwnerForm(this, OwnerForm, Poz); }

    // "Abort" calls it when set; the owner stops the countdown and closes the form.
    const TNotifyEvent &OnAbortGomb() const { return FOnAbortGomb; }
    void SetOnAbortGomb(TNotifyEvent Value) { FOnAbortGomb = std::move(Value); }

    QLabel *TimerValueLabel() const { return FTimerValue; }
    QPushButton *AbortCancelGomb() const { return FAbortCancelGomb; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *FTimerValue = nullptr;          // child
    QPushButton *FAbortCancelGomb = nullptr; // child
    TNotifyEvent FOnAbortGomb;
};
