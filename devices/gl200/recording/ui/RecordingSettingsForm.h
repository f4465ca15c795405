#pragma once

#include "RecordingSchedule.h"
#include "RecordingSettingsWindow.h"

#include <QDialog>
#include <pugixml.hpp>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class QToolButton;
class TDateSettingsForm;
class TDev_HartGeneric;
class TStatusLed;

// The device-neutral recording window: file choice, start and end, time slice,
// options, comments and background mode. The schedule, the states and the record file
// live in TRecordingSchedule, which this window shows and drives with its two
// one-second timers. A family window decides the options and the sample blocks.
class TRecordingSettingsForm : public QDialog, public IRecordingSettingsWindow
{
    Q_OBJECT
public:
    TRecordingSettingsForm(QWidget *AOwner, TDev_HartGeneric *aRecordingDevice);
    ~TRecordingSettingsForm() override;

    // --- IRecordingSettingsWindow ---
    // True when a recording was started (the OK result) or a background recording goes on.
    bool ShowModal() override;
    TRecordModeType RecordModeType() const override { return FSchedule.RecordModeType(); }
    bool RecordingProgress() const override { return FSchedule.RecordingProgress(); }
    int32_t OptionsIndex() const override = 0;
    int32_t DeviceIndexID() const override;
    void SetEvents(TRecordingWindowEvents aEvents) override { FSchedule.SetEvents(std::move(aEvents)); }
    void ReallyStartRecording() override { FSchedule.ReallyStartRecording(); }
    void ReallyStopRecording() override { FSchedule.ReallyStopRecording(); }

    void SetRecordModeType(TRecordModeType aMode);
    int32_t StartMode() const { return FSchedule.StartMode(); }
    int32_t EndMode() const { return FSchedule.EndMode(); }
    TDateTime StartTime() const { return FSchedule.StartTime(); }
    TDateTime EndTime() const { return FSchedule.EndTime(); }
    int32_t TimeSlice() const;
    QString Comments() const;
    QString FilePath() const { return FSchedule.FilePath(); }
    void SetFilePath(const QString &aPath);
    TRecordProgressState RecordProgressState() const { return FSchedule.State(); }
    TDev_HartGeneric *RecordingDevice() const { return FRecordingDevice; }

    // The schedule (clock, steps) for the window's own tests.
    TRecordingSchedule &Schedule() { return FSchedule; }

    // The buttons' and boxes' actions, as the user's clicks run them.
    void StartRecordingGombClick();
    void StopRecordingGombClick();
    void FileBrowseGombClick();
    // The path typed into the "Record file" edit becomes the file path (a name
    // without a folder goes into the user's documents, one without an extension gets
    // ".dat"); an emptied edit clears it.
    void TakeTypedFilePath();
    // Where Browse opens when no file is set: the folder last chosen in this run, else
    // the user's documents.
    static QString BrowseStartFolder();
    void RFormCaptionButtonClick();
    void StartClockClick();
    void EndClockClick();
    void StartCalendarClick();
    void EndCalendarClick();
    // Cancel, Escape and the frame's close: while recording, asks first.
    void reject() override;

protected:
    // Empty; called once the window is built.
    virtual void InitOptions() {}
    // Writes one sample's blocks into the open record file.
    virtual void WriteSampleBlocks(TDateTime aSampleTime) = 0;
    // Fills the header's Options element; false leaves it empty.
    virtual bool WriteOptionsNode(pugi::xml_node aOptions);

    QListWidget *OptionsCheckListBox = nullptr;

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BuildForm();
    void ApplyStartMode();
    void ApplyEndMode();
    void DayLimits(QSpinBox *aYear, QSpinBox *aMonth, QSpinBox *aDay);
    void SetInputsEnabled(bool aEnabled);
    void RefreshCaption();
    void ShowLamps(const TRecordingLamps &aLamps);
    void FillDateFields(QSpinBox *const (&aFields)[5], TDateTime aValue, bool aDate);
    // The calendar's date (if accepted) and the clock's time into a start or end row.
    void PickDateInto(QSpinBox *const (&aFields)[5]);
    TRecordingRequest Request() const;

    TDev_HartGeneric *FRecordingDevice = nullptr;
    TRecordingSchedule FSchedule;
    TDateSettingsForm *FDateSettingsForm = nullptr;
    bool FDeviceInfoShowCaptionOn = true;
    bool FPlaced = false;
    QString FBaseCaption;

    QLabel *FilePathLabel = nullptr;
    QLineEdit *FilePathEdit = nullptr;
    QPushButton *FileBrowseGomb = nullptr;
    QGroupBox *StartGroup = nullptr;
    QGroupBox *EndGroup = nullptr;
    QRadioButton *StartNowRadioButton = nullptr;
    QRadioButton *StartDateRadioButton = nullptr;
    QRadioButton *EndPeriodRadioButton = nullptr;
    QRadioButton *EndDateRadioButton = nullptr;
    // Year, month, day, hour, minute.
    QSpinBox *StartFields[5] = {};
    QSpinBox *EndFields[5] = {};
    QList<QWidget *> FStartTagged;
    QList<QWidget *> FEndTagged;
    QSpinBox *EndPeriodOraSpinEdit = nullptr;
    QSpinBox *EndPeriodPercSpinEdit = nullptr;
    QLabel *EndPeriodColon = nullptr;
    QLabel *TimeSliceLabel = nullptr;
    QSpinBox *TimeSlice_SpinEdit = nullptr;
    QLabel *TimeSliceUnitLabel = nullptr;
    QLabel *CommentsLabel = nullptr;
    QPlainTextEdit *CommentsMemo = nullptr;
    QCheckBox *RecordingBackgroundCheckBox = nullptr;
    QToolButton *RFormCaptionButton = nullptr;
    TStatusLed *RecordingLED = nullptr;
    TStatusLed *RecordingSampledLED = nullptr;
    QLabel *StatusLabel = nullptr;
    QPushButton *StartRecordingGomb = nullptr;
    QPushButton *StopRecordingGomb = nullptr;
    QPushButton *CancelGomb = nullptr;
    QTimer *WaitForTriggerTimer = nullptr;
    QTimer *RecordingSampleTimer = nullptr;
};
