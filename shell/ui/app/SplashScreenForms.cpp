/*
 * Runs a splash window on three timers: one advances the progress bar, one lowers the opacity
 * until the window closes, and one holds back a close requested through CloseWithFadeIfNeed. In
 * timed mode the bar timer starts at show and ends the window when its count runs out. In events
 * mode StepOn starts it, and the owner has to request the close. With fade mode on, closeEvent
 * refuses to close until the opacity count is 0, so both ways go through StartFade. The minimum
 * time is read at show and must be set before it.
 */
#include "SplashScreenForms.h"

#include "ShellPictures.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

TBaseSplashScreenForm::TBaseSplashScreenForm(QWidget *AOwner)
    : QDialog(AOwner, Qt::FramelessWindowHint | Qt::Dialog)
{
    SplasScreenImage = new QLabel(this);
    SplasScreenImage->setAlignment(Qt::AlignCenter);
    auto *title = new QLabel(tr("Verimo Configuration Software"), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    VerzioLabel = new QLabel(this);
    DatumLabel = new QLabel(this);
    SplashProgressbar = new QProgressBar(this);
    SplashProgressbar->setTextVisible(false);
    SplashProgressbar->setValue(0);
    StatusProgress_Label = new QLabel(this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Version:"), this), 0, 0);
    grid->addWidget(VerzioLabel, 0, 1);
    grid->addWidget(new QLabel(tr("Date:"), this), 1, 0);
    grid->addWidget(DatumLabel, 1, 1);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SplasScreenImage);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addLayout(grid);
    layout->addWidget(SplashProgressbar);
    layout->addWidget(new QLabel(tr("Loading progress...   Please wait!"), this));
    layout->addWidget(StatusProgress_Label);
    setStyleSheet(QStringLiteral("TBaseSplashScreenForm { border: 1px solid #1f3b57; }"));

    SplashScreenTimer = new QTimer(this);
    SplashScreenTimer->setInterval(100);
    connect(SplashScreenTimer, &QTimer::timeout, this, &TBaseSplashScreenForm::SplashScreenTimerTick);
    CloseTimer = new QTimer(this);
    CloseTimer->setInterval(2);
    connect(CloseTimer, &QTimer::timeout, this, &TBaseSplashScreenForm::CloseTimerTick);
    MinimumScreenTimeTimer = new QTimer(this);
    MinimumScreenTimeTimer->setInterval(FMinScreenTime);
    connect(MinimumScreenTimeTimer, &QTimer::timeout, this, &TBaseSplashScreenForm::MinimumScreenTimeTimerTick);
}

void TBaseSplashScreenForm::Delay(int32_t aMs)
{
    // The delay is kept as a count of ticks, one for every 10 of aMs: 3000 gives 300, which is
    // also the bar's maximum.
    FDelayTime = aMs / 10;
    FSetDelayTime = FDelayTime;
    SplashProgressbar->setMaximum(FDelayTime);
    SplashProgressbar->setValue(0);
    FOneStepOn = false;
}

void TBaseSplashScreenForm::SetEventsModeOn(bool Value)
{
    if (Value == FEventsModOn)
        return;
    FEventsModOn = Value;
    // A timer that is already running carries on at the new interval.
    SplashScreenTimer->setInterval(Value ? 10 : 100);
    if (!Value)
        FOneStepOn = false;
}

void TBaseSplashScreenForm::SetVersion(const QString &aText) { VerzioLabel->setText(aText); }
void TBaseSplashScreenForm::SetDatum(const QString &aText) { DatumLabel->setText(aText); }
void TBaseSplashScreenForm::SetLoadProgressStatusLabelStr(const QString &aText) { StatusProgress_Label->setText(aText); }

void TBaseSplashScreenForm::SetProgressBarStatus(int aPosition, int aMaximum)
{
    // The maximum goes first because QProgressBar ignores a value outside its range: position 30
    // of 50 would be dropped while the maximum was still 10.
    SplashProgressbar->setMaximum(aMaximum);
    SplashProgressbar->setValue(aPosition);
}

void TBaseSplashScreenForm::SetProgressBarStatusAndStatusLabel(int aPosition, int aMaximum, const QString &aText)
{
    SetProgressBarStatus(aPosition, aMaximum);
    SetLoadProgressStatusLabelStr(aText);
}

// Lets the bar run in events mode until StepOff or the end of the count; in timed mode it does
// nothing, as the timer runs by itself there.
void TBaseSplashScreenForm::StepOn()
{
    if (!FEventsModOn)
        return;
    SplashScreenTimer->start();
    FOneStepOn = false;
}

// Does not stop the timer: the tick already pending still comes, and the flag keeps it from
// starting another. StepOn followed at once by StepOff therefore moves the bar by one step. With
// no tick pending the call is ignored.
void TBaseSplashScreenForm::StepOff()
{
    if (!FEventsModOn || FOneStepOn || !SplashScreenTimer->isActive())
        return;
    FOneStepOn = true;
    FLastStepPoz = FDelayTime;
}

void TBaseSplashScreenForm::SplashScreenTimerTick()
{
    // Stopped first so that each tick has to decide whether another follows.
    SplashScreenTimer->stop();
    // If Delay was not called the count is 0, and in timed mode the first tick already closes the
    // window.
    if (FDelayTime > 0)
        --FDelayTime;
    // Calculated from the count, so a tick can replace a position given to SetProgressBarStatus.
    // After Delay(3000) the first tick leaves 299 and shows 1.
    SplashProgressbar->setValue(FSetDelayTime - FDelayTime);
    if (FDelayTime > 0) {
        if (!FOneStepOn)
            SplashScreenTimer->start();
    } else if (!FEventsModOn) {
        if (FCloseFadeMode)
            StartFade();
        else
            close();
    }
    FOneStepOn = false;
}

// A close during the minimum time waits for it; a second request fades at once.
void TBaseSplashScreenForm::CloseWithFadeIfNeed()
{
    // Waits only while the minimum timer is running, so a request before the window is shown goes
    // straight on.
    if (FMinScreenTimerEnabled && MinimumScreenTimeTimer->isActive() && !FMinScreenTimeElapsed &&
        !FCloseAtMinScreenTimerElapsed) {
        FCloseAtMinScreenTimerElapsed = true;
        return;
    }
    if (FCloseFadeMode && FCloseTime > 0) {
        // The bar timer must not tick during the fade, or it would move the bar back from its full
        // position.
        SplashScreenTimer->stop();
        SplashProgressbar->setValue(SplashProgressbar->maximum());
        StartFade();
        return;
    }
    close();
}

void TBaseSplashScreenForm::StartFade()
{
    // A fade already under way is left alone; starting again would make the window jump back to
    // opaque.
    if (CloseTimer->isActive() || !FCloseFadeMode)
        return;
    FCloseTime = 255;
    setWindowOpacity(1.0);
    CloseTimer->start();
}

void TBaseSplashScreenForm::CloseTimerTick()
{
    // The step is limited to what is left because the unsigned count would otherwise wrap below 0.
    // From 255 in steps of 5 it takes 51 ticks, about 100 ms at the 2 ms interval.
    if (FCloseTime > 0)
        FCloseTime = static_cast<uint8_t>(FCloseTime - std::min<int>(5, FCloseTime));
    setWindowOpacity(FCloseTime / 255.0);
    // The count must be 0 before close(), since closeEvent turns the close down otherwise.
    if (FCloseTime == 0) {
        CloseTimer->stop();
        close();
    }
}

void TBaseSplashScreenForm::MinimumScreenTimeTimerTick()
{
    MinimumScreenTimeTimer->stop();
    // Set before the call below, so that the postponed close is not postponed again.
    FMinScreenTimeElapsed = true;
    if (FCloseAtMinScreenTimerElapsed)
        CloseWithFadeIfNeed();
}

int TBaseSplashScreenForm::ProgressPosition() const { return SplashProgressbar->value(); }
int TBaseSplashScreenForm::ProgressMaximum() const { return SplashProgressbar->maximum(); }
bool TBaseSplashScreenForm::Fading() const { return CloseTimer->isActive(); }
bool TBaseSplashScreenForm::StepTimerRunning() const { return SplashScreenTimer->isActive(); }
bool TBaseSplashScreenForm::MinTimeTimerRunning() const { return MinimumScreenTimeTimer->isActive(); }

void TBaseSplashScreenForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    SplashScreenTimer->setInterval(FEventsModOn ? 10 : 100);
    if (!FEventsModOn)
        SplashScreenTimer->start();
    // Each show begins a new minimum time and forgets a close still waiting from an earlier one.
    FMinScreenTimeElapsed = false;
    FCloseAtMinScreenTimerElapsed = false;
    MinimumScreenTimeTimer->setInterval(FMinScreenTime);
    MinimumScreenTimeTimer->start();
}

void TBaseSplashScreenForm::closeEvent(QCloseEvent *event)
{
    // Refusing does not start a fade; that is left to CloseWithFadeIfNeed and the bar timer.
    if (FCloseFadeMode && FCloseTime != 0) {
        event->ignore();
        return;
    }
    SplashScreenTimer->stop();
    MinimumScreenTimeTimer->stop();
    QDialog::closeEvent(event);
}

// Takes every key so that Escape does not reach QDialog, which would dismiss the window.
void TBaseSplashScreenForm::keyPressEvent(QKeyEvent *event) { event->accept(); }

bool TBaseSplashScreenForm::event(QEvent *e)
{
    // Runs at every activation, not just the first, so the handler must cope with repeated calls.
    if (e->type() == QEvent::WindowActivate && OnSplashScreenShow)
        OnSplashScreenShow(this);
    return QDialog::event(e);
}

TFormSplashScreen::TFormSplashScreen(QWidget *AOwner) : TBaseSplashScreenForm(AOwner)
{
    // The resource has to be registered before the picture's path is looked up.
    ShellInitPictures();
    SplasScreenImage->setPixmap(QIcon(QStringLiteral(":/shell/Splash.svg")).pixmap(160, 160));
}
