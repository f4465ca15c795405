/*
 * Declares the dialogs a logger read puts before the user: one reports progress and takes an abort
 * request, the other asks how to go on after a failure. The progress dialog is driven by setters
 * and answers through two std::function members; either may stay empty, and its button then has no
 * effect. The widgets are children of their dialog, so the pointers handed out are valid only as
 * long as the dialog lives.
 */
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

// The progress of a long logger job: a bar with its percentage, elapsed and
// remaining time, Cancel, and a button that sends the reader to the background.
class TLoggerDataReadProgressForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLoggerDataReadProgressForm(QWidget *aParent = nullptr);

    QLabel *MessageTitleLabel() const { return FTitle; }
    QLabel *MessageLabel() const { return FMessage; }
    QProgressBar *FolyamatProgressBar() const { return FBar; }
    QLabel *ElapsedLabel() const { return FElapsed; }
    QLabel *RemainingLabel() const { return FRemaining; }
    QPushButton *CancelGomb() const { return FCancel; }
    QPushButton *SetToMinimizeBackgroundGomb() const { return FBackground; }

    // Position 0, "Background" hidden, the fixed message, then shown modelessly.
    void ShowProgress();
    // Sets the range and goes back to 0. With aPBEnabled false the bar is hidden and later
    // SetProgress calls are ignored until it is enabled again.
    void SetProgressBarState(int32_t aPBMax, bool aPBEnabled);
    void UpdateForm(const QString &aMessageStr, int32_t aPBar_MaxValue, int32_t aPBar_ProgressValue,
                    uint32_t aElapsedTimeValue, uint32_t aRemaningTimeValue);
    // Told apart from the other overload by its missing maximum; the one in force is kept.
    void UpdateForm(const QString &aMessageStr, int32_t aPBar_ProgressValue, uint32_t aElapsedTimeValue,
                    uint32_t aRemaningTimeValue);
    // A fixed message, when set, shows instead once.
    void SetMessageStr(const QString &aMessage);
    void SetMessageTitle(const QString &aTitle);
    // The bar's position is held within 0 and the maximum.
    void SetProgress(int32_t aMax, int32_t aPosition);
    // A value of 0 shows that caption without a time.
    void SetTimes(uint32_t aElapsedSec, uint32_t aRemainingSec);
    // "h:mm:ss".
    static QString TimeText(uint32_t aSeconds);

    QString FixMessageOneCycle() const { return FFixMessageStr; }
    // Set it before ShowProgress to have it on screen from the start; the first SetMessageStr
    // afterwards uses it up.
    void SetFixMessageOneCycle(const QString &aValue) { FFixMessageStr = aValue; }
    // Returns the setting, which can be true while the dialog itself is not on screen.
    bool CancelAbortGombVisible() const { return FCancelGombEnabled; }
    void SetCancelAbortGombVisible(bool aValue);
    bool TimeValueStatLabelsEnabled() const { return FTimeValueStatLabelsEnabled; }
    void SetTimeValueStatLabelsEnabled(bool aValue);
    bool MinimizeGombEnabled() const { return FEnabledMinimizeGomb; }
    void SetMinimizeGombEnabled(bool aValue);
    uint32_t MinimizeGombVisibleTimeInSec() const { return FMinimizeGombVisibleTimeInSec; }
    void SetMinimizeGombVisibleTimeInSec(uint32_t aValue) { FMinimizeGombVisibleTimeInSec = aValue; }

    // Called with the dialog as argument for Cancel, Escape and reject(). The dialog stays open
    // afterwards.
    std::function<void(QObject *)> OnAbortDevice;
    // Called by the "Background" button; the dialog does no minimizing itself.
    std::function<void(QObject *)> OnMinizmizeGombEvent;

protected:
    void keyPressEvent(QKeyEvent *aEvent) override;
    void closeEvent(QCloseEvent *aEvent) override;
    void reject() override;

private:
    void Abort();
    void Refit();

    QFrame *FBevel = nullptr;
    QLabel *FTitle = nullptr;
    QLabel *FWait = nullptr;
    QLabel *FMessage = nullptr;
    QProgressBar *FBar = nullptr;
    QLabel *FElapsed = nullptr;
    QLabel *FRemaining = nullptr;
    QPushButton *FCancel = nullptr;
    QPushButton *FBackground = nullptr;
    bool FCancelGombEnabled = true;
    bool FTimeValueStatLabelsEnabled = true;
    QString FFixMessageStr;
    bool FEnabledMinimizeGomb = true;
    // Elapsed seconds from which SetTimes offers the "Background" button.
    uint32_t FMinimizeGombVisibleTimeInSec = 5;
};

// What to do after a read error: Yes, Cancel, or "Yes / Ignore errors".
class TLoggerReadErrorQVForm : public QDialog
{
    Q_OBJECT
public:
    // Used as dialog result codes. They start at 1, so 0, the code of a plain QDialog reject, is
    // none of them.
    enum TAnswer { raYes = 1, raCancel = 2, raYesToAll = 3 };

    explicit TLoggerReadErrorQVForm(QWidget *aParent = nullptr);

    void SetMessageTitle(const QString &aTitle);
    void SetMessageStr(const QString &aMessage);
    QPushButton *IgenUjraGomb() const { return FYes; }
    QPushButton *MegsemAbortGomb() const { return FCancel; }
    QPushButton *MindenkeppenFolytatGomb() const { return FYesToAll; }

protected:
    void keyPressEvent(QKeyEvent *aEvent) override;
    void closeEvent(QCloseEvent *aEvent) override;

private:
    QLabel *FTitle = nullptr;
    QLabel *FMessage = nullptr;
    QPushButton *FYes = nullptr;
    QPushButton *FCancel = nullptr;
    QPushButton *FYesToAll = nullptr;
};
