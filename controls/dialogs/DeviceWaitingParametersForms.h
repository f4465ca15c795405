#pragma once

#include "Persistent.h"
#include "WaitFormPlacement.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// The program-wide progress form (the main window creates one and keeps it):
// caption, message line, progress bar and Cancel. It refuses every close
// request except the owner's Close(); Escape clicks Cancel. GUI thread only.
class TDeviceWaitingParameterForm : public TOwnerClosedForm
{
    Q_OBJECT
public:
    explicit TDeviceWaitingParameterForm(QWidget *AOwner = nullptr);

    // Bar maximum and position 0, caption, message line; shown without blocking,
    // centred on the owner form.
    void Show(const QString &Caption, const QString &Message, int Maximum);
    // A non-empty message replaces the message line; the bar takes Position.
    void Update(const QString &Message, int Position);

    // Cancel: "The aborting in progress" and the handler, only when one is set.
    const TNotifyEvent &OnAbortDevice() const { return FAbortRequest; }
    void SetOnAbortDevice(TNotifyEvent Value) { FAbortRequest = std::move(Value); }
    void CancelClick();

    QLabel *MessageLabel() const { return FMessageLabel; }
    QProgressBar *ProgressBar() const { return FProgressBar; }
    QPushButton *AbortButton() const { return FAbortButton; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPushButton *FAbortButton = nullptr;  // child
    QLabel *FMessageLabel = nullptr;      // child
    QProgressBar *FProgressBar = nullptr; // child
    TNotifyEvent FAbortRequest;
};

// The program's one progress form; null until the main window made it and after it
// is gone.
TDeviceWaitingParameterForm *DeviceWaitingParameterForm();
void SetDeviceWaitingParameterForm(TDeviceWaitingParameterForm *aForm);
