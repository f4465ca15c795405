#pragma once

#include "Persistent.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The progress window a device list shows while it scans a network's polling
// addresses: one three-character cell per address, marked as each answers.
class TScanningNetworkForm : public QDialog
{
    Q_OBJECT
public:
    explicit TScanningNetworkForm(QWidget *AOwner = nullptr);

    // aMaxPosition + 1 empty cells; progress 0 of aMaxPosition.
    void InitState(int32_t aMaxPosition);
    // aState: 0 nothing, 1 "xx" (no answer), 2 the address (a device), else nothing.
    void UpdateLabelsAndProgressBar(const QString &aMessage, int32_t aPosition, int32_t aState);
    void UpdateLabels(const QString &aMessage);
    void ShowFormCenterOnOwner();

    QString FoundDeviceStr() const { return FFoundDeviceStr; }
    const TNotifyEvent &OnAbortScanning() const { return FOnAbortScanning; }
    void SetOnAbortScanning(TNotifyEvent Value) { FOnAbortScanning = std::move(Value); }

    QLabel *MessageScanningLabel() const { return FMessageScanningLabel; }
    QLabel *FoundDeviceMsgLabel() const { return FFoundDeviceMsgLabel; }
    QProgressBar *ProgressBar() const { return FProgressBar; }
    QPushButton *AbortGomb() const { return FAbortGomb; }

protected:
    // Esc aborts like the button instead of closing the window.
    void reject() override;

private:
    void AbortClick();

    QString FFoundDeviceStr;
    TNotifyEvent FOnAbortScanning;
    QGroupBox *FGroupBox = nullptr;
    QLabel *FMessageScanningLabel = nullptr;
    QLabel *FFoundDeviceMsgLabel = nullptr;
    QProgressBar *FProgressBar = nullptr;
    QPushButton *FAbortGomb = nullptr;
};
