/*
 * Builds two dialogs without border icons for long logger reads and turns raw counts and seconds
 * into what they show. The progress dialog is fed from outside: UpdateForm hands the message, the
 * bar position and the times to their own setters, and each setter applies its own switch or
 * one-shot text. User input goes the other way, through two callbacks; Cancel, Escape and reject()
 * end in Abort, which reports the wish and leaves the dialog on screen. The error question returns
 * its answer as the dialog's result code.
 */
#include "LoggerDataReadProgressForms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString ElapsedCaption = QStringLiteral("Elapsed time:");
const QString RemainingCaption = QStringLiteral("Estimated Time Remaining:");
} // namespace

TLoggerDataReadProgressForm::TLoggerDataReadProgressForm(QWidget *aParent) : QDialog(aParent)
{
    // No border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Logger data read progressing..."));
    FBevel = new QFrame(this);
    FBevel->setObjectName(QStringLiteral("LDRPFBevel"));
    FBevel->setFrameShape(QFrame::StyledPanel);
    FTitle = new QLabel(QStringLiteral("Logger data read progressing..."), FBevel);
    QFont bold = FTitle->font();
    bold.setBold(true);
    FTitle->setFont(bold);
    FWait = new QLabel(QStringLiteral("Please wait!"), FBevel);
    FMessage = new QLabel(FBevel);
    FMessage->setMinimumWidth(360);
    FBar = new QProgressBar(FBevel);
    FBar->setTextVisible(true);
    FBar->setStyleSheet(QStringLiteral(
        "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 lime, stop:1 red); }"));
    FElapsed = new QLabel(ElapsedCaption, FBevel);
    FRemaining = new QLabel(RemainingCaption, FBevel);
    auto *inner = new QVBoxLayout(FBevel);
    inner->addWidget(FTitle);
    inner->addWidget(FWait);
    inner->addWidget(FMessage);
    inner->addWidget(FBar);
    inner->addWidget(FElapsed);
    inner->addWidget(FRemaining);

    FCancel = new QPushButton(QStringLiteral("Cancel"), this);
    FBackground = new QPushButton(QStringLiteral("Background"), this);
    // Stays hidden until SetTimes sees that enough seconds have passed.
    FBackground->hide();
    connect(FCancel, &QPushButton::clicked, this, [this] { Abort(); });
    connect(FBackground, &QPushButton::clicked, this, [this] {
        if (OnMinizmizeGombEvent)
            OnMinizmizeGombEvent(this);
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FBackground);
    buttons->addStretch();
    buttons->addWidget(FCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FBevel);
    layout->addLayout(buttons);
    // With SetFixedSize the dialog takes the size hint of its layout and the user cannot resize
    // it, so the minimum height chosen in Refit decides the height of the whole window.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Refit();
}

void TLoggerDataReadProgressForm::ShowProgress()
{
    FBar->setValue(0);
    FBackground->hide();
    // Showing the fixed message here does not use it up. With "A" fixed, the dialog opens with
    // "A", the first SetMessageStr("B") still shows "A", and the next one shows its own text.
    if (!FFixMessageStr.isEmpty())
        FMessage->setText(FFixMessageStr);
    if (parentWidget()) {
        // The size must be settled before centring, because rect() is used to find the dialog's
        // own centre.
        adjustSize();
        move(parentWidget()->window()->geometry().center() - rect().center());
    }
    show();
}

void TLoggerDataReadProgressForm::SetProgressBarState(int32_t aPBMax, bool aPBEnabled)
{
    // QProgressBar turns into a busy indicator when minimum and maximum are both 0, so a maximum
    // below 1 is raised to 1.
    FBar->setMaximum(std::max(aPBMax, 1));
    FBar->setValue(0);
    FBar->setVisible(aPBEnabled);
    // Has to follow setVisible: SetProgress does nothing for a hidden bar, and the percentage text
    // would keep its old value.
    SetProgress(aPBMax, 0);
}

void TLoggerDataReadProgressForm::SetProgress(int32_t aMax, int32_t aPosition)
{
    // isHidden() is true for a bar that was hidden on purpose, not for one whose dialog is not on
    // screen yet, so the bar can be prepared before the dialog is shown.
    if (FBar->isHidden())
        return;
    FBar->setMaximum(std::max(aMax, 1));
    FBar->setValue(std::clamp(aPosition, 0, std::max(aMax, 1)));
    // Position 100 of 400 gives "25.0%". A maximum of 0 gives 0.0 instead of a division by zero.
    // The finished text is set as the format because the bar's own percent placeholder yields
    // whole numbers.
    const double percent = aMax > 0 ? double(aPosition) / double(aMax) * 100.0 : 0.0;
    FBar->setFormat(QString::asprintf("%0.1f%%", percent));
}

QString TLoggerDataReadProgressForm::TimeText(uint32_t aSeconds)
{
    // 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds: "1:02:05". Hours do not wrap at
    // a day, so 90000 seconds read "25:00:00".
    return QString::asprintf("%u:%02u:%02u", aSeconds / 3600, (aSeconds / 60) % 60, aSeconds % 60);
}

void TLoggerDataReadProgressForm::SetTimes(uint32_t aElapsedSec, uint32_t aRemainingSec)
{
    // Leaving here also skips the "Background" button below, so with the time labels switched off
    // this method does not bring that button up.
    if (!FTimeValueStatLabelsEnabled)
        return;
    // Zero means there is no value to show yet, so the caption stands alone.
    FElapsed->setText(aElapsedSec == 0 ? ElapsedCaption : ElapsedCaption + QLatin1Char(' ') + TimeText(aElapsedSec));
    FRemaining->setText(aRemainingSec == 0 ? RemainingCaption : RemainingCaption + QLatin1Char(' ') + TimeText(aRemainingSec));
    // With the limit at 5, the button stays hidden at 4 seconds and appears at 5. An elapsed time
    // of 0 leaves its state as it is.
    if (aElapsedSec != 0)
        FBackground->setVisible(FEnabledMinimizeGomb && aElapsedSec >= FMinimizeGombVisibleTimeInSec);
}

void TLoggerDataReadProgressForm::UpdateForm(const QString &aMessageStr, int32_t aPBar_MaxValue, int32_t aPBar_ProgressValue,
                                             uint32_t aElapsedTimeValue, uint32_t aRemaningTimeValue)
{
    SetMessageStr(aMessageStr);
    SetProgress(aPBar_MaxValue, aPBar_ProgressValue);
    SetTimes(aElapsedTimeValue, aRemaningTimeValue);
}

void TLoggerDataReadProgressForm::UpdateForm(const QString &aMessageStr, int32_t aPBar_ProgressValue,
                                             uint32_t aElapsedTimeValue, uint32_t aRemaningTimeValue)
{
    // Keeps the maximum set last, for callers that only know the new position.
    UpdateForm(aMessageStr, FBar->maximum(), aPBar_ProgressValue, aElapsedTimeValue, aRemaningTimeValue);
}

void TLoggerDataReadProgressForm::SetMessageStr(const QString &aMessage)
{
    if (!FFixMessageStr.isEmpty()) {
        FMessage->setText(FFixMessageStr);
        FFixMessageStr.clear(); // one update only
        return;
    }
    FMessage->setText(aMessage);
}

void TLoggerDataReadProgressForm::SetMessageTitle(const QString &aTitle)
{
    FTitle->setText(aTitle.isEmpty() ? QStringLiteral("Device read / write in progress...") : aTitle);
}

void TLoggerDataReadProgressForm::SetCancelAbortGombVisible(bool aValue)
{
    FCancelGombEnabled = aValue;
    // The button's space belongs to the size hint, so the dialog is fitted again after each
    // change.
    FCancel->setVisible(aValue);
    Refit();
}

void TLoggerDataReadProgressForm::SetTimeValueStatLabelsEnabled(bool aValue)
{
    FTimeValueStatLabelsEnabled = aValue;
    FElapsed->setVisible(aValue);
    FRemaining->setVisible(aValue);
    Refit();
}

void TLoggerDataReadProgressForm::SetMinimizeGombEnabled(bool aValue)
{
    FEnabledMinimizeGomb = aValue;
    // Switching off hides the button at once; switching on waits for the next SetTimes to decide.
    if (!aValue)
        FBackground->hide();
}

void TLoggerDataReadProgressForm::Refit()
{
    FBevel->setMinimumHeight(FTimeValueStatLabelsEnabled ? 148 : 110);
    adjustSize();
}

void TLoggerDataReadProgressForm::Abort()
{
    // Without a handler nobody could stop the job, so the message is not changed either. With one,
    // the text stays until the next message update, and the handler's side decides when to hide
    // the dialog.
    if (!OnAbortDevice)
        return;
    FMessage->setText(QStringLiteral("The aborting in progress"));
    OnAbortDevice(this);
}

void TLoggerDataReadProgressForm::keyPressEvent(QKeyEvent *aEvent)
{
    // Escape is consumed here and becomes an abort request.
    if (aEvent->key() == Qt::Key_Escape) {
        Abort();
        aEvent->accept();
        return;
    }
    if (aEvent->key() == Qt::Key_F4 && (aEvent->modifiers() & Qt::AltModifier)) {
        aEvent->accept();
        return;
    }
    QDialog::keyPressEvent(aEvent);
}

// Closing from the window system (Alt+F4) is swallowed: the job decides when the form goes.
void TLoggerDataReadProgressForm::closeEvent(QCloseEvent *aEvent)
{
    // spontaneous() is true for events from the window system and false for a close() made by the
    // program.
    if (aEvent->spontaneous())
        aEvent->ignore();
    else
        QDialog::closeEvent(aEvent);
}

void TLoggerDataReadProgressForm::reject()
{
    // QDialog::closeEvent calls reject() too, so even a close() from the program ends as an abort
    // request here; hide() is what takes the dialog off the screen.
    Abort();
}

// ================================================================== read error question

TLoggerReadErrorQVForm::TLoggerReadErrorQVForm(QWidget *aParent) : QDialog(aParent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    FTitle = new QLabel(this);
    QFont bold = FTitle->font();
    bold.setBold(true);
    FTitle->setFont(bold);
    FMessage = new QLabel(this);
    FMessage->setWordWrap(true);
    FMessage->setMinimumWidth(420);
    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    FYes = new QPushButton(QStringLiteral("Yes"), this);
    FCancel = new QPushButton(QStringLiteral("Cancel"), this);
    FYesToAll = new QPushButton(QStringLiteral("Yes / Ignore errors"), this);
    FYesToAll->setToolTip(QStringLiteral("Yes / Ignore errors"));
    // done() ends exec() and makes the given code its return value.
    connect(FYes, &QPushButton::clicked, this, [this] { done(raYes); });
    connect(FCancel, &QPushButton::clicked, this, [this] { done(raCancel); });
    connect(FYesToAll, &QPushButton::clicked, this, [this] { done(raYesToAll); });
    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->addWidget(FTitle);
    texts->addWidget(FMessage);
    top->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FYes);
    buttons->addWidget(FCancel);
    buttons->addWidget(FYesToAll);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

void TLoggerReadErrorQVForm::SetMessageTitle(const QString &aTitle) { FTitle->setText(aTitle); }
void TLoggerReadErrorQVForm::SetMessageStr(const QString &aMessage) { FMessage->setText(aMessage); }

void TLoggerReadErrorQVForm::keyPressEvent(QKeyEvent *aEvent)
{
    if (aEvent->key() == Qt::Key_Escape) {
        // The default handling of Escape would return 0, which is not one of the TAnswer values.
        done(raCancel);
        return;
    }
    if (aEvent->key() == Qt::Key_F4 && (aEvent->modifiers() & Qt::AltModifier)) {
        aEvent->accept();
        return;
    }
    QDialog::keyPressEvent(aEvent);
}

void TLoggerReadErrorQVForm::closeEvent(QCloseEvent *aEvent)
{
    // Ignoring a close from the window system keeps the question open until a button or Escape
    // answers it.
    if (aEvent->spontaneous())
        aEvent->ignore();
    else
        QDialog::closeEvent(aEvent);
}
