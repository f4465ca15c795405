#pragma once

// The record viewer's small windows: the device information frame, the file
// information dialog and the two progress windows.

#include "DateTimeUtils.h"
#include "ProcessEventsThrottle.h"

#include <QDialog>
#include <QGroupBox>
#include <QPointer>
#include <functional>

class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QSpinBox;
class QStackedWidget;
class QTimer;
class TDeviceIdentData;
class TGL200RecordingViewerForm;

// What the information dialog shows.
enum TUzemModType : uint8_t {
    UMode_NotDefined = 0,
    UMode_VMTFile = 1,
    UMode_RecordFile = 2,
    UMode_MarkersFile = 3,
    UMode_ParametersFile = 4,
};

// The device a file describes: maker and type (with their ids), serial number, tag,
// descriptor, message, short address and date; "-" for every text without data.
class TRecordingDeviceInfoFrame : public QGroupBox
{
    Q_OBJECT
public:
    explicit TRecordingDeviceInfoFrame(QWidget *aParent = nullptr);
    // Not owned; with AutoRefreshOnChanged the frame follows the data's changes.
    void SetDeviceInfo(TDeviceIdentData *aInfo);
    bool VisibleManufacturerID() const { return FVisibleManufacturerID; }
    void SetVisibleManufacturerID(bool aValue);
    bool VisibleTypeID() const { return FVisibleTypeID; }
    void SetVisibleTypeID(bool aValue);
    bool VisibleHARTShortAddress() const { return FVisibleHARTShortAddress; }
    // Hiding the short address shrinks the group by its row.
    void SetVisibleHARTShortAddress(bool aValue);
    bool AutoRefreshOnChanged() const { return FAutoRefreshOnChanged; }
    void SetAutoRefreshOnChanged(bool aValue);
    void RefreshFromDevInfoHolder();
    void InitAllFields();

    QLabel *ManufacturerLabel = nullptr;
    QLabel *TypeLabel = nullptr;
    QLabel *SerialNumberLabel = nullptr;
    QLabel *TagLabel = nullptr;
    QLabel *DescriptorLabel = nullptr;
    QLabel *MessageLabel = nullptr;
    QSpinBox *ShortAddressEdit = nullptr;
    QDateEdit *DeviceDateEdit = nullptr;

private:
    void Bind();
    QPointer<TDeviceIdentData> FInfo;
    QWidget *FAddressRow = nullptr;
    bool FVisibleManufacturerID = true;
    bool FVisibleTypeID = true;
    bool FVisibleHARTShortAddress = true;
    bool FAutoRefreshOnChanged = true;
};

// "More info...": the loaded file's information, read from its owner, the viewer.
class TRecordingMoreInfoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TRecordingMoreInfoForm(TGL200RecordingViewerForm *aViewer);
    TUzemModType UzemModeType() const { return FMode; }
    void SetUzemModeType(TUzemModType aMode);
    // Fills the shown page from the viewer.
    void FillPage();

    TRecordingDeviceInfoFrame *DeviceFrame = nullptr;
    QLabel *FileTypeLabel = nullptr;
    QLabel *CreateDateLabel = nullptr;
    QLabel *VersionLabel = nullptr;
    QLabel *StartLabel = nullptr;
    QLabel *StopLabel = nullptr;
    QLabel *TimeSliceLabel = nullptr;
    QLabel *DataBlocksLabel = nullptr;
    QLabel *ConfigBlocksLabel = nullptr;
    QLabel *RecordNumberLabel = nullptr;
    QLabel *ChecksumLabel = nullptr;
    QPlainTextEdit *CommentsMemo = nullptr;

protected:
    void showEvent(QShowEvent *aEvent) override;

private:
    TGL200RecordingViewerForm *FViewer;
    TUzemModType FMode = UMode_NotDefined;
    QStackedWidget *FPages = nullptr;
    QWidget *FRecordRows = nullptr;
    QWidget *FMarkersRows = nullptr;
};

// "Please wait!": a title, a message and, with a maximum, a progress bar.
class TRecordingVLoadProgressForm : public QDialog
{
    Q_OBJECT
public:
    explicit TRecordingVLoadProgressForm(QWidget *aOwner = nullptr);
    void Show(const QString &aMessageTitle, const QString &aMessage, int aPozition, int aMaximum);
    // Lets the message loop run once for a new message, at the end, and otherwise at
    // most every TProcessEventsThrottle::DefaultIntervalMs.
    void UpdateProgressState(int aMaximum, int aPozition, const QString &aMessage);
    QLabel *TitleLabel = nullptr;
    QLabel *MessageLabel = nullptr;
    QProgressBar *ProgressBar = nullptr;

protected:
    void keyPressEvent(QKeyEvent *aEvent) override;

private:
    TProcessEventsThrottle FEvents;
};

// "Loading progress...": shown modally while the viewer builds itself, at least
// MinimumShowTime ms; OnProgressing runs on the first tick(s) until it answers done.
class TRecordingVStartLoadingForm : public QDialog
{
    Q_OBJECT
public:
    using TProgressingEvent = std::function<void(QObject *aSender, bool &aDone)>;
    explicit TRecordingVStartLoadingForm(QWidget *aOwner = nullptr);
    int Execute();
    void UpdateMsgLabel(const QString &aMsg);
    void SetOnProgressing(TProgressingEvent aEvent) { FOnProgressing = std::move(aEvent); }
    // The time the window stays at least; 1000 ms unless a test shortens it.
    static void SetMinimumShowTime(int aMs);
    static int MinimumShowTime();
    QLabel *MsgLabel = nullptr;

protected:
    void showEvent(QShowEvent *aEvent) override;
    void keyPressEvent(QKeyEvent *aEvent) override;

private:
    void Tick();
    QTimer *FTimer = nullptr;
    TProgressingEvent FOnProgressing;
    bool FDone = false;
    int FRemaining = 0;
};
