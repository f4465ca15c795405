#pragma once

#include "Persistent.h"
#include "WaitFormPlacement.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// "Device access" wait form, shown while a command batch reads or writes a
// device: title, message line, progress bar and an optional Cancel that asks the
// owner to abort. It only shows what its owner tells it; the owner shows,
// updates and closes it.
//
// As a window (the default) it has no close box, is 180 pixels high with Cancel
// and 143 without, and refuses every close request (Alt+F4, the window manager)
// except the owner's Close(). Embedded, it is a plain child widget that the
// owner's layout places and sizes. GUI thread only.
class TDeviceHozzaferesForm : public TOwnerClosedForm
{
    Q_OBJECT
public:
    explicit TDeviceHozzaferesForm(QWidget *AOwner = nullptr, bool Embedded = false);

    bool Embedded() const { return FEmbedded; }

    // An empty title shows "Device read / write in progress...".
    void SetMessageTitle(const QString &Title);
    // The bar's maximum, position 0, shown or hidden.
    void SetProgressBarState(int Maximum, bool Visible);
    // Bar position 0; a pending one-shot message goes into the message line (it
    // stays pending); then shown without blocking.
    void Show();
    // The pending one-shot message when there is one, else Message; the one-shot
    // message is gone afterwards in both cases.
    void SetMessageStr(const QString &Message);
    // SetMessageStr, then maximum and position while the bar is shown, then an
    // immediate repaint.
    void UpdateForm(const QString &Message, int Position, int Maximum);
    // SetMessageStr, then the position while the bar is shown.
    void UpdateForm(const QString &Message, int Position);
    // Change the bar only while it is shown.
    void UpdateProgressbarMax(int Maximum);
    void UpdateProgressBar(int Maximum, int Position);

    bool CancelAbortGombVisible() const { return FCancelGombEnabled; }
    void SetCancelAbortGombVisible(bool Value);
    QString FixMessageOneCycle() const { return FixMessageStr; }
    void SetFixMessageOneCycle(const QString &Value) { FixMessageStr = Value; }
    TFormPozType OwnerFormPozSettings() const { return FOwnerFormPoz; }
    // A change repositions at once while the form is shown and has an owner form.
    void SetOwnerFormPozSettings(TFormPozType Value);
    // With an owner form: Show, then placed at OwnerFormPozSettings.
    void ShowInOwnerFormPoz();
    // Nothing for the embedded form (its owner's layout places it).
    void FormRepozToOwnerFormPoz(QWidget *OwnerForm, int Poz);

    // Cancel and Escape: only with a handler, the message line shows "The
    // aborting in progress" and the handler is called with the form, which stays
    // open. Embedded without a handler, Escape passes to the window around it.
    const TNotifyEvent &OnAbortDevice() const { return FAbortRequest; }
    void SetOnAbortDevice(TNotifyEvent Value) { FAbortRequest = std::move(Value); }
    void CancelClick();

    QLabel *MessageTitleLabel() const { return FMessageTitleLabel; }
    QLabel *MessageLabel() const { return FMessageLabel; }
    QProgressBar *ProgressBar() const { return FProgressBar; }
    QPushButton *CancelGomb() const { return FCancelGomb; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool BarShown() const;

    QLabel *FMessageTitleLabel = nullptr; // child
    QLabel *FWaitLabel = nullptr;         // child
    QProgressBar *FProgressBar = nullptr; // child
    QPushButton *FCancelGomb = nullptr;   // child
    QLabel *FMessageLabel = nullptr;      // child
    TNotifyEvent FAbortRequest;
    bool FCancelGombEnabled = true;
    QString FixMessageStr;
    TFormPozType FOwnerFormPoz = fp_Center;
    bool FEmbedded = false;
};
