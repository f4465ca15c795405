/*
 * Shows a wait window with a time the owner supplies and an Abort button. The form runs no timer:
 * the owner pushes each new value through UpdateTimerValue and gets the abort click through a
 * callback. Keys are stopped in two places, keyPressEvent for the form and the event filter for
 * the button, so the mouse is the only way to abort.
 */
#include "StabilizingWaitForms.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TStabilizingWaitForm::TStabilizingWaitForm(QWidget *AOwner)
    : TOwnerClosedForm(AOwner, WaitFormWindowFlags)
{
    setObjectName(QStringLiteral("StabilizingWaitForm"));
    setWindowTitle(tr("Stabilizing..."));
    auto *pleaseWait = new QLabel(tr("Please Wait!"), this);
    pleaseWait->setObjectName(QStringLiteral("KeremVarjon_StaticText"));
    pleaseWait->setAlignment(Qt::AlignCenter);
    QFont big = pleaseWait->font();
    big.setBold(true);
    pleaseWait->setFont(big);
    auto *message = new QLabel(tr("Stabilizing progress..."), this);
    message->setObjectName(QStringLiteral("MSG_StaticText"));
    message->setAlignment(Qt::AlignCenter);
    // A starting text that stands until the first UpdateTimerValue call; no countdown is behind
    // it.
    FTimerValue = new QLabel(QStringLiteral("0:30"), this);
    FTimerValue->setObjectName(QStringLiteral("TimerValue_StaticText"));
    FTimerValue->setAlignment(Qt::AlignCenter);
    // The caption label holds its own copy of the font, so enlarging big here affects the timer
    // value alone.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    FTimerValue->setFont(big);
    FAbortCancelGomb = new QPushButton(tr("Abort"), this);
    FAbortCancelGomb->setObjectName(QStringLiteral("AbortCancelGomb"));
    // Keys never reach the button: only a click aborts.
    FAbortCancelGomb->setFocusPolicy(Qt::NoFocus);
    // A second guard beside the focus policy, which does not stop key events sent straight to the
    // button.
    FAbortCancelGomb->installEventFilter(this);
    connect(FAbortCancelGomb, &QPushButton::clicked, this, [this] {
        if (FOnAbortGomb) {
            // The handler runs from a copy, so calling SetOnAbortGomb inside it does not destroy
            // the callable that is running.
            const TNotifyEvent handler = FOnAbortGomb;
            handler(this);
        }
    });
    // Lets the form itself take the focus, so that keys arrive at keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FAbortCancelGomb);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pleaseWait);
    layout->addWidget(message);
    layout->addWidget(FTimerValue);
    layout->addLayout(buttons);
    resize(260, sizeHint().height());
}

QString TStabilizingWaitForm::TimerValueText(uint32_t Seconds)
{
    // Seconds are padded and minutes are not: 5 gives "0:05" and 90 gives "1:30". There is no hour
    // part, so 3600 gives "60:00".
    return QStringLiteral("%1:%2").arg(Seconds / 60).arg(Seconds % 60, 2, 10, QLatin1Char('0'));
}

void TStabilizingWaitForm::UpdateTimerValue(uint32_t Seconds) { FTimerValue->setText(TimerValueText(Seconds)); }

// isHidden tells the button's own setting; isVisible would be false for as long as the form is not
// on screen.
bool TStabilizingWaitForm::AbortGombVisible() const { return !FAbortCancelGomb->isHidden(); }

void TStabilizingWaitForm::SetAbortGombVisible(bool Value) { FAbortCancelGomb->setVisible(Value); }



// Accepting the event keeps it from travelling on to the parent widget.
void TStabilizingWaitForm::keyPressEvent(QKeyEvent *event) { event->accept(); }

bool TStabilizingWaitForm::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends ShortcutOverride ahead of the key press; accepting it claims the key, so it does
    // not set off a shortcut.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
