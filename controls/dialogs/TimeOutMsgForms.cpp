/*
 * Shows a message that counts down once a second and ends itself, either free-standing or modal.
 * Start loads the texts and the remaining seconds, showEvent starts the timer, and TimerTick
 * lowers the count until EndForm finishes the form. FModalLoop is set only while ShowModal waits
 * and decides whether ending means done() or close(). FEnding lets the form's own close past
 * closeEvent, and FReshowing keeps the countdown running while a change of window flags hides and
 * shows the window.
 */
#include "TimeOutMsgForms.h"

#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Message templates must hold exactly this spelling, since the search is case-sensitive.
const QString TimeOutRemainingMarker = QStringLiteral("<REMANING_TIME>");
constexpr Qt::WindowFlags TimeOutBaseFlags = Qt::Dialog | Qt::WindowStaysOnTopHint;
} // namespace

TTimeOutMsgForm::TTimeOutMsgForm(QWidget *AOwner) : QDialog(AOwner, TimeOutBaseFlags)
{
    setObjectName(QStringLiteral("TimeOutMsgForm"));
    FMessageTitleLabel = new QLabel(this);
    FMessageTitleLabel->setObjectName(QStringLiteral("MessageTitleLabel"));
    FMessageTitleLabel->setAlignment(Qt::AlignCenter);
    QFont bold = FMessageTitleLabel->font();
    bold.setBold(true);
    FMessageTitleLabel->setFont(bold);
    auto *bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("TopBevel"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    FMessageLabel = new QLabel(this);
    FMessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    FMessageLabel->setAlignment(Qt::AlignCenter);
    FMessageLabel->setWordWrap(true);
    FOkGomb = new QPushButton(tr("Ok"), this);
    FOkGomb->setObjectName(QStringLiteral("OkGomb"));
    FOkGomb->setFlat(true);
    connect(FOkGomb, &QPushButton::clicked, this, [this] { OkClick(); });
    FAutoCloseTimer = new QTimer(this);
    FAutoCloseTimer->setObjectName(QStringLiteral("AutoCloseTimer"));
    FAutoCloseTimer->setInterval(1000);
    connect(FAutoCloseTimer, &QTimer::timeout, this, [this] { TimerTick(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOkGomb);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FMessageTitleLabel);
    layout->addWidget(bevel);
    layout->addWidget(FMessageLabel, 1);
    layout->addLayout(buttons);
    resize(340, 150);
}

// Deleting the form during ShowModal must still end the local loop, or that call would go on
// waiting with no form left to finish it.
TTimeOutMsgForm::~TTimeOutMsgForm()
{
    if (FModalLoop)
        FModalLoop->quit();
}

QString TTimeOutMsgForm::ExpandMessage(const QString &Template, bool ShowRemaining, uint32_t RemainingSec)
{
    const qsizetype at = Template.indexOf(TimeOutRemainingMarker);
    if (at < 0)
        return Template;
    QString text;
    // Hours are unpadded, minutes and seconds have two digits: 3725 seconds gives "1:02:05".
    if (ShowRemaining)
        text = QStringLiteral("%1:%2:%3")
                   .arg(RemainingSec / 3600)
                   .arg(RemainingSec / 60 % 60, 2, 10, QLatin1Char('0'))
                   .arg(RemainingSec % 60, 2, 10, QLatin1Char('0'));
    QString result = Template;
    // Replacing at the found position leaves later markers in the text. With ShowRemaining off,
    // text is empty and the marker just disappears.
    return result.replace(at, TimeOutRemainingMarker.size(), text);
}

void TTimeOutMsgForm::Start(const QString &Caption, const QString &Title, uint32_t TimeOutSec, const QString &Message)
{
    setWindowTitle(Caption);
    FMessageTitleLabel->setText(Title);
    FMsgLabelMsgText = Message;
    // Has to be set before ShowMessage, which puts this count into the text.
    FTimeOutTimeInSec = TimeOutSec;
    ShowMessage();
    FAutoCloseTimer->stop();
    FAutoCloseTimer->setInterval(1000);
}

void TTimeOutMsgForm::Show(const QString &Caption, const QString &Title, uint32_t TimeOutSec, const QString &Message)
{
    Start(Caption, Title, TimeOutSec, Message);
    setWindowModality(Qt::NonModal);
    show();
}

int TTimeOutMsgForm::ShowModal(const QString &Caption, const QString &Title, uint32_t TimeOutSec,
                               const QString &Message)
{
    // A call made while the form is already modal does not nest: it returns the current result and
    // ignores its arguments.
    if (FModalLoop)
        return result();
    Start(Caption, Title, TimeOutSec, Message);
    // Clears the result of an earlier run, so that an old Accepted cannot be returned.
    setResult(0);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The loop lives on this call's stack, so the pointer is valid only until exec returns and is
    // cleared below. It is set before show() so that an early end already takes the modal path.
    FModalLoop = &loop;
    show();
    const QPointer<TTimeOutMsgForm> self(this); // the owner may free the form meanwhile
    loop.exec(QEventLoop::DialogExec);
    // Once the form is gone no member may be touched, not even to clear FModalLoop, so a fixed
    // result is returned.
    if (!self)
        return QDialog::Rejected;
    FModalLoop = nullptr;
    setWindowModality(Qt::NonModal);
    return result();
}

// QDialog stores the result and hides the window first, then the loop is released, so ShowModal
// reads the final value. Escape's reject() comes through here too.
void TTimeOutMsgForm::done(int r)
{
    QDialog::done(r);
    if (FModalLoop)
        FModalLoop->quit();
}

void TTimeOutMsgForm::ShowMessage()
{
    FMessageLabel->setText(ExpandMessage(FMsgLabelMsgText, FShowRemaningTimeOnInMsgText, FTimeOutTimeInSec));
}

void TTimeOutMsgForm::TimerTick()
{
    // The count is unsigned, so lowering it at 0 would wrap to a huge number. A time-out of 0
    // therefore ends on the first tick, and 3 ends on the third.
    if (FTimeOutTimeInSec > 0)
        --FTimeOutTimeInSec;
    // Refreshing before the end test lets the text reach "0:00:00".
    if (FShowRemaningTimeOnInMsgText)
        ShowMessage();
    if (FTimeOutTimeInSec < 1) {
        FAutoCloseTimer->stop();
        EndForm();
    }
}

void TTimeOutMsgForm::OkClick() { EndForm(); }

// A modal form ends with OK, a free one closes.
void TTimeOutMsgForm::EndForm()
{
    FAutoCloseTimer->stop();
    // Makes closeEvent accept the close() below even when "Ok" is hidden.
    FEnding = true;
    if (FModalLoop)
        done(QDialog::Accepted);
    else
        close();
    FEnding = false;
}

// Without "Ok" the user has no way to close the form: Escape and the window
// manager's close (Alt+F4) are refused; the time-out still ends it.
void TTimeOutMsgForm::closeEvent(QCloseEvent *event)
{
    if (FOkGombVisibleYet || FEnding)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TTimeOutMsgForm::keyPressEvent(QKeyEvent *event)
{
    // Swallowed here because QDialog answers Escape with reject(), which would end the form
    // without asking closeEvent for permission.
    if (event->key() == Qt::Key_Escape && !FOkGombVisibleYet) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TTimeOutMsgForm::SetShowRemaningTimeOnInMsgText(bool Value)
{
    FShowRemaningTimeOnInMsgText = Value;
    if (Value && isVisible())
        ShowMessage();
}

void TTimeOutMsgForm::SetOkGombVisible(bool Value)
{
    FOkGombVisibleYet = Value;
    FOkGomb->setVisible(Value);
    // The flags are worked out from FOkGombVisibleYet, so it must already hold the new value.
    ApplyCloseBox();
}

// New window flags hide a shown window: show it again where it was.
void TTimeOutMsgForm::ApplyCloseBox()
{
    Qt::WindowFlags flags = TimeOutBaseFlags;
    // With CustomizeWindowHint the window gets only the decorations that are named, here a title
    // without a close box.
    if (!FOkGombVisibleYet)
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (flags == windowFlags())
        return;
    const bool shown = isVisible();
    const QPoint at = pos();
    // Makes showEvent and hideEvent leave the timer alone, so the countdown neither stops nor
    // restarts its current second.
    FReshowing = true;
    setWindowFlags(flags);
    if (shown) {
        move(at);
        show();
    }
    FReshowing = false;
}

// Use in pairs with RestoryOkGombVisibility: there is one saved value, and a second call in
// between would overwrite it with false.
void TTimeOutMsgForm::TemporaryDisableOkGombVisibility()
{
    FOkGombVisibleSaved = FOkGombVisibleYet;
    SetOkGombVisible(false);
}

void TTimeOutMsgForm::RestoryOkGombVisibility()
{
    // Restoring only ever shows the button; if it was hidden before, it stays hidden.
    if (FOkGombVisibleSaved)
        SetOkGombVisible(true);
}

void TTimeOutMsgForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!FReshowing)
        FAutoCloseTimer->start();
}

void TTimeOutMsgForm::hideEvent(QHideEvent *event)
{
    // A real hide stops the countdown but keeps the remaining seconds.
    if (!FReshowing)
        FAutoCloseTimer->stop();
    QDialog::hideEvent(event);
}
