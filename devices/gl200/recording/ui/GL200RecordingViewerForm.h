#pragma once

#include "RecordFileReader.h"
#include "RecordingHolders.h"
#include "RecordingViewerSubWindows.h"

#include <QDialog>
#include <QPointer>
#include <memory>
#include <pugixml.hpp>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QTimer;
class THART_OstGL200;
class TRecordingMoreInfoForm;
class TRecordingVLoadProgressForm;
class TParameterHolder;

enum TPlayModeState : uint8_t {
    PMS_NotDefined = 0,
    PMS_PlayStop = 1,
    PMS_PlayForward = 2,
    PMS_PlayBackward = 3,
    PMS_PlayStepOneRecordForward = 4,
    PMS_PlayStepOneRecordBackward = 5,
};

// The record file viewer: opens GL200 record files (and markers files) offline, lists
// their samples and shows any of them in its sub-windows; a player steps through the
// samples at one of twenty speeds. Its settings live in [RecordFileViewer] of the
// program's settings file.
class TGL200RecordingViewerForm : public QDialog
{
    Q_OBJECT
public:
    explicit TGL200RecordingViewerForm(QWidget *aOwner = nullptr);
    ~TGL200RecordingViewerForm() override;

    // The player's interval of a speed 1..20; 0 outside.
    static int PlayBackSpeedIntervalOf(int aSpeed);

    // What Open does after the dialog: identifies the file and loads it.
    void OpenAndLoadFile(const QString &aPath);
    void ClearAndInitAll();
    bool ClearAndInitAtClose() const { return FClearAndInitAtClose; }
    void SetClearAndInitAtClose(bool aValue) { FClearAndInitAtClose = aValue; }

    // Player
    int PlayBackSpeed() const { return FRecordingPlayBackSpeed; }
    int PlayBackSpeedInterval() const { return FRecordingPlayBackSpeedInterval; }
    void SetPlayBackSpeed(int aSpeed);
    TPlayModeState PlayState() const { return FRecordingPlayState; }
    int PlayIndex() const { return FRecordingPlayIndex; }
    bool StartPlaying(bool aForward);
    void StopPlaying();
    void PlayNextRecord();
    void PlayPreviousRecord();
    void SelectRecord(int aIndex);
    int SelectedRow() const;

    bool IsMeasWindowVisible() const;
    bool IsStatusWindowVisible() const;
    bool IsOscilloWindowVisible() const;
    bool IsMarkesWindowVisible() const;
    bool IsVMTWindowVisible() const;
    bool IsParameterSettingsWindowVisible() const;

    TFileTypes LoadedFileType() const { return FLoadedFileType; }
    QString LoadedFileTypeName() const { return FileTypeName(FLoadedFileType); }
    QString FileName() const { return FFileName; }
    // Loaded although its checksum could not be verified (the recording was not closed).
    bool LoadedUnverified() const { return FLoadedUnverified; }
    TRecordFileReader &Reader() { return FReader; }
    const TRecordingRecordItems &Records() const { return FRecordingItemsHolder; }
    // The configuration the parameter view shows (the last record that had one).
    TParameterHolder *ShownParameters() const { return FShownParameters; }

    TRecordingVOstGL200MeasWForm *MeasForm() const { return FMeasForm; }
    TRecordingVOstGL200DeviceStatusANDErrorForm *StatusForm() const { return FStatusForm; }
    TRecordingVOstGL200MarkersForm *MarkersForm() const { return FMarkersForm; }
    TRecordingVOscilloscopeForm *OscilloscopeForm() const { return FOscilloscopeForm; }
    TRecordingVVMTForm *VMTForm() const { return FVMTForm; }
    TRecordingVOstGL200PrgWForm *ProgForm() const { return FProgForm; }
    TRecordingMoreInfoForm *MoreInfoForm() const { return FMoreInfoForm; }
    THART_OstGL200 *HartEngine() const { return FHartEngine.get(); }

    QAction *Action_OpenAndLoadFile = nullptr;
    QAction *Action_PlayForward = nullptr;
    QAction *Action_PlayBackward = nullptr;
    QAction *Action_Stop = nullptr;
    QAction *Action_StepForward = nullptr;
    QAction *Action_StepBackward = nullptr;
    QAction *Action_RepeatOn = nullptr;
    QAction *Action_ShowMeasValues = nullptr;
    QAction *Action_ShowMarkers = nullptr;
    QAction *Action_ShowOscilloscope = nullptr;
    QAction *Action_ShowStatus = nullptr;
    QAction *Action_ShowParameters = nullptr;
    QAction *Action_ShowVMT = nullptr;
    QLineEdit *FilePathEdit = nullptr;
    QLabel *FileTypeLabel = nullptr;
    QLabel *FileCreateDateLabel = nullptr;
    QPushButton *MoreInfoButton = nullptr;
    QCheckBox *InfoShowAutoCheckBox = nullptr;
    QStackedWidget *PageControl = nullptr;
    QWidget *EmptyPage = nullptr;
    QWidget *RecordPage = nullptr;
    QWidget *MarkersPage = nullptr;
    QPushButton *ShowMarkersDiagramButton = nullptr;
    QTableView *RecordDataListView = nullptr;
    QSpinBox *PlaySpeedSpinEdit = nullptr;
    QTimer *PlayerTimer = nullptr;

protected:
    void closeEvent(QCloseEvent *aEvent) override;
    void changeEvent(QEvent *aEvent) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void CreateActions();
    void CreateLayout();
    void CreateComponents();
    void LoadSettings();
    void SaveSettings() const;
    void LoadRecordFile();
    void LoadMarkersFile();
    void FillRecordList();
    void ShowLoadError(const QString &aText);
    void FreeSubWindows();
    void CloseSubWindows();
    QList<QWidget *> SubWindows() const;
    void RecordDataListViewSelectItem(int aRow);
    const TRecordingRecordItem *SelectedRecord() const;
    void ShowMeasValues(bool aOn);
    void ShowMarkers(bool aOn);
    void ShowOscilloscope(bool aOn);
    void ShowStatus(bool aOn);
    void ShowParameters(bool aOn);
    // The record's configuration into the viewer's engine and the parameter window.
    void ShowRecordParameters(TRecordingOneConfigDataItem *aConfig);
    // No record's parameters shown: neither the viewer nor its engine keeps them.
    void ForgetShownParameters();
    void ShowVMT(bool aOn);
    void EnsureMarkersForm();
    void FillMarkersFromRecords();
    void PlayerTimerTimer();
    void PlayAction(bool aForward);
    void StepAction(bool aForward);
    void SetPlayActionsEnabled(bool aEnabled);
    void Progress(int aPosition, int aMaximum, const QString &aMessage);
    template <class T>
    void Watch(T *aWindow, QAction *aAction);
    // A sub-window's show action: off closes it; on makes it with aMake the first time
    // (watched by aAction), fills it with aFill(form, selected record or null) and shows it.
    template <class T, class TMake, class TFill>
    void ShowSubWindow(QPointer<T> &aForm, bool aOn, QAction *aAction, TMake aMake, TFill aFill);

    QString FVerzioStr = QStringLiteral("V2.0.4");
    QString FSaveLoadSettingsFileNameWithPath;
    QString FFileName;
    bool FFileLoaded = false;
    std::unique_ptr<pugi::xml_document> FXmlFile;
    TFileTypes FLoadedFileType = ft_NotDefined;
    bool FLoadedUnverified = false;
    bool FClearAndInitAtClose = false;
    bool FAllWindowMinimized = false;
    TRecordFileReader FReader;
    TRecordingRecordItems FRecordingItemsHolder;
    TRecordingMoreInfoForm *FMoreInfoForm = nullptr; // child
    std::unique_ptr<THART_OstGL200> FHartEngine;
    QPointer<TRecordingVLoadProgressForm> FLoadProgressForm;
    QPointer<TRecordingVVMTForm> FVMTForm;
    QPointer<TRecordingVOscilloscopeForm> FOscilloscopeForm;
    QPointer<TRecordingVOstGL200DeviceStatusANDErrorForm> FStatusForm;
    QPointer<TRecordingVOstGL200MarkersForm> FMarkersForm;
    QPointer<TRecordingVOstGL200MeasWForm> FMeasForm;
    QPointer<TRecordingVOstGL200PrgWForm> FProgForm;
    TParameterHolder *FShownParameters = nullptr; // a record's, not owned
    QStandardItemModel *FModel = nullptr;
    TPlayModeState FRecordingPlayState = PMS_NotDefined;
    int FRecordingPlayIndex = 0;
    int FRecordingPlayBackSpeed = 0;
    int FRecordingPlayBackSpeedInterval = 0;
    bool FRecordingListViewDisabledPlayOn = true;
};
