#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QTimer;

// A frameless start-up window with a progress bar. The bar runs on its own
// (Delay) or one step per progress report (events mode: StepOn/StepOff); the
// window stays at least the minimum time and may fade out when it closes.
// The timer handlers are public so their rules can be driven without waiting.
class TBaseSplashScreenForm : public QDialog
{
    Q_OBJECT
public:
    explicit TBaseSplashScreenForm(QWidget *AOwner = nullptr);

    void Delay(int32_t aMs);
    int32_t DelayMinScreenTime() const { return FMinScreenTime; }
    void SetDelayMinScreenTime(int32_t aMs) { FMinScreenTime = aMs; }
    bool FadeCloseMode() const { return FCloseFadeMode; }
    void SetFadeCloseMode(bool Value) { FCloseFadeMode = Value; }
    bool EventsModeOn() const { return FEventsModOn; }
    void SetEventsModeOn(bool Value);
    void SetVersion(const QString &aText);
    void SetDatum(const QString &aText);
    std::function<void(QObject *)> OnSplashScreenShow;

    void SetLoadProgressStatusLabelStr(const QString &aText);
    void SetProgressBarStatus(int aPosition, int aMaximum);
    void SetProgressBarStatusAndStatusLabel(int aPosition, int aMaximum, const QString &aText);
    void StepOn();
    void StepOff();
    void CloseWithFadeIfNeed();

    void SplashScreenTimerTick();
    void CloseTimerTick();
    void MinimumScreenTimeTimerTick();

    // State for the owner and tests.
    int ProgressPosition() const;
    int ProgressMaximum() const;
    uint8_t Alpha() const { return FCloseTime; }
    bool Fading() const;
    bool StepTimerRunning() const;
    bool MinTimeTimerRunning() const;
    bool CloseWaiting() const { return FCloseAtMinScreenTimerElapsed; }

protected:
    QLabel *SplasScreenImage = nullptr;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *e) override;

private:
    void StartFade();

    int32_t FDelayTime = 0;
    int32_t FSetDelayTime = 0;
    bool FCloseFadeMode = false;
    bool FEventsModOn = false;
    uint8_t FCloseTime = 255;
    bool FOneStepOn = false;
    int32_t FMinScreenTime = 1000;
    bool FMinScreenTimerEnabled = true;
    bool FMinScreenTimeElapsed = false;
    bool FCloseAtMinScreenTimerElapsed = false;
    int32_t FLastStepPoz = -1;

    QLabel *VerzioLabel = nullptr;
    QLabel *DatumLabel = nullptr;
    QProgressBar *SplashProgressbar = nullptr;
    QLabel *StatusProgress_Label = nullptr;
    QTimer *SplashScreenTimer = nullptr;
    QTimer *CloseTimer = nullptr;
    QTimer *MinimumScreenTimeTimer = nullptr;
};

// The program's splash screen, with its own picture.
class TFormSplashScreen : public TBaseSplashScreenForm
{
    Q_OBJECT
public:
    explicit TFormSplashScreen(QWidget *AOwner = nullptr);
};
