/*
 * Shows one device's live trend in a window and archives it, leaving the device-specific work to
 * family subclasses through three pure virtual hooks. Polling news enters through IDevTrendWindow:
 * UpdatePollingProgress hands its state to UpdateMeasValues(int), and a family puts its own points
 * on the chart with AddSeriesValue, on series it made with AddExtraSeries. Recording and saving a
 * whole trend have separate state flags but share one archive file object and one set of line
 * formats. Listeners attach through two parallel sets of callbacks, the interface setters and the
 * public OnTrendWin fields that pass the window as Sender.
 */
#pragma once

#include "Colors.h"
#include "DevHartWindows.h"
#include "ChartExtraSettings.h"
#include "TrendArchiveFile.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>

// A forward declaration is enough because the header holds only a pointer to it. The same goes for
// the class names below; code that calls into those objects must include their own headers.
class TStatusLed;
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;
class QSplitter;
class QToolButton;
class TArchiveCheckListFrame;
class TArchiveListSettingsForm;
class TArchiveSettings;
class TArchiveSettingsForm;
class TChart;
class TChartAxis;
class TChartSeries;
class TBaseHARTNetwork;
class TDeviceIdentData;
class TGenDiagramSettingsForm;
class THART_Generic;

// Declared ahead of the class so that the two callback aliases can name it as their Sender type.
class TGenTrendWindow;
using TTrendWindowNotify = std::function<void(TGenTrendWindow *Sender)>;
using TTrendWindowCloseQweryEvent = std::function<void(TGenTrendWindow *Sender, TTrendWinCloseSettings &aCloseSettings)>;

// The values are separate bits, so one uint8_t can carry both: 1 | 2 = 3 says that the axis count
// and the series count both changed. A further state would need 4, not 3.
enum TTrendDiagramChangedStatesType : uint8_t { tsC_ChangedAxisNum = 1, tsC_ChangedSeriesNum = 2 };

// The live trend of one device: PV on the left axis, the loop current on a fixed
// 0-22 mA right axis, and the family's extra series on up to five extra axes. Every
// new point can go into the CSV archive while recording is on, and the whole trend
// can be saved at once.
//
// Create it with NewObject<T>(engine, node id, device index): the family's
// CreateExtraAxesAndSeries runs in AfterConstruction. The engine is watched, never
// owned; the device controller frees the window. The window frees itself (later,
// from its own handlers) when its close settings say so; OnTrendWinClosed is the last
// thing its destruction does.
class TGenTrendWindow : public QWidget, public IDevTrendWindow
{
    Q_OBJECT
public:
    // Cannot build the family's part itself: while a base constructor runs, virtual calls do not
    // reach the subclass, and CreateExtraAxesAndSeries is pure here. That is why creation has a
    // second step.
    TGenTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID);
    // Once the destructor body ends, the fields go first and only then does the QWidget base
    // delete the remaining child widgets. A handler triggered by a child that late must not touch
    // the fields of this class.
    ~TGenTrendWindow() override;
    // Must run once the complete object exists, so that its virtual calls land in the family
    // class. An override has to call this version too, or the base part of the second step is
    // lost.
    virtual void AfterConstruction();

    // IDevTrendWindow
    void Show() override;
    // Differs from QWidget's hide() only in case. It goes through the normal Qt hide, so hideEvent
    // runs just as when the widget is hidden directly.
    void Hide() override { hide(); }
    // Qt counts a minimized window as visible, so true does not mean that the user can see it at
    // the moment.
    bool Showing() const override { return isVisible(); }
    bool ConfirmFree() override;
    bool IsTrendEmpty() const override;
    void UpdateMeasValues() override;
    // The cast picks the overload that takes a state; the one without arguments is a separate
    // interface method.
    void UpdatePollingProgress(int32_t pstate) override { UpdateMeasValues(int(pstate)); }
    // Writes the same field as SetCloseSettings, so whichever of the two is called last decides.
    void SetCloseSetting(TTrendWinCloseSettings Value) override { FTrenWinMyCloseSettings = Value; }
    // Holds one handler, as do the setters below: a second call replaces the first handler instead
    // of adding to it, and an empty function removes it.
    void SetOnTrendWinShow(TDevWinNotify Value) override { FOnShow = std::move(Value); }
    void SetOnTrendWinClose(TDevWinNotify Value) override { FOnClose = std::move(Value); }
    void SetOnTrendWinClosed(TDevWinNotify Value) override { FOnClosed = std::move(Value); }
    void SetOnTrendWinHide(TDevWinNotify Value) override { FOnHide = std::move(Value); }
    // The handler answers through the reference, not through a return value, so the caller has to
    // give CanClose a starting value before asking.
    void SetOnTrendWinCloseQuery(std::function<void(bool &CanClose)> Value) override { FOnCloseQuery = std::move(Value); }
    TTrendWinCloseSettings CloseSetting() const override { return FTrenWinMyCloseSettings; }
    void SetOnTrendWinCloseAction(TTrendWinCloseActionQuery Value) override { FOnCloseAction = std::move(Value); }

    // Not virtual, unlike the overload without arguments. A subclass that declares any
    // UpdateMeasValues of its own hides both overloads for calls made through the subclass type.
    void UpdateMeasValues(int pstate);
    // The polling LED only.
    void UpdatePollingState(int pstate);
    // Frees the window unless recording or saving runs and the user says No; answers
    // whether it goes. The window is deleted once control returns to the event loop.
    bool CloseANDFree();
    // Same question and same answer as CloseANDFree. After true the caller should drop its
    // pointer, since the object is gone once the event loop has run.
    bool Free() { return CloseANDFree(); }
    void FreeAndNotQuestion();

    // Identifies the device by node and index together. Both start at -1, so an unset id cannot be
    // mistaken for node 0, device 0.
    struct TMyDeviceConnectID
    {
        int32_t MyNodeID = -1;
        int32_t MyDevID = -1;
    };
    TMyDeviceConnectID MyConnectedID() const { return FMyConnetID; }
    QString MyConnectedIDInStr() const;
    TTrendWinCloseSettings CloseSettings() const { return FTrenWinMyCloseSettings; }
    void SetCloseSettings(TTrendWinCloseSettings Value) { FTrenWinMyCloseSettings = Value; }
    bool TrendWinMyCloseATMinimize() const { return FTrendWinMyCloseATMinimize; }
    void SetTrendWinMyCloseATMinimize(bool Value) { FTrendWinMyCloseATMinimize = Value; }
    bool ShowPVModeEnabled() const { return FShowPVModeEnabled; }
    void SetShowPVModeEnabled(bool Value);
    int LeftManginInPixel() const { return FLeftManginInPixel; }
    void SetLeftManginInPixel(int Value);
    int RightManginInPixel() const { return FRightManginInPixel; }
    void SetRightManginInPixel(int Value);

    // These callbacks are empty until someone assigns them, and calling an empty std::function
    // throws, so each has to be tested before it is called.
    TTrendWindowNotify OnTrendWinShow;
    TTrendWindowNotify OnTrendWinClose;
    TTrendWindowNotify OnTrendWinClosed;
    TTrendWindowNotify OnTrendWinCloseHide;
    TTrendWindowNotify OnTrendWinAfterShow;
    // The close settings come by non-const reference, so the handler can change what this close
    // does.
    TTrendWindowCloseQweryEvent OnTrendWinCloseQwery;

    // For family windows.
    // Nothing once five extra axes exist.
    void AddExtraAxis(const TExtraAxisSettings &aAxis);
    TChartSeries *AddExtraSeries(const TExtraSeriesSettings &aSeries);
    bool DeleteSeries(int Index, QMenu *MenuParent);
    void SetSeriesUnit(const QString &Unit, int Index);
    // Pass as X the value ShowLastUpdateTime returned for this update. Taking a new time for each
    // series would place points of one update at slightly different positions.
    void AddSeriesValue(int Index, const QString &Label, double X, double Y);
    // Time without its milliseconds, shown as the last update; the X of every point of
    // one update.
    double ShowLastUpdateTime(double Time);
    void RearrangeExtraAxes();
    // A counter rather than a flag, so that update blocks can nest: two calls take it from 0 to 2,
    // and one EndUpdate must not end the outer block. Pair every call with EndUpdate, on early
    // returns too.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    // Zoom and panels.
    void ZoomIn();
    void ZoomOut();
    void ResetZoom();
    void ShowLeftPanel(bool v);
    void ShowRightPanel(bool v);
    void ShowBottomPanel(bool v);
    void ShowButtonsPanel(bool v);
    bool AllPanelsVisible() const;
    void RefreshCaption();
    void RefreshDeviceInfo();

    // Archive.
    bool StartRecording();
    bool StopRecording();
    bool SaveTrend();
    bool RecordToArchive(bool AtStart);
    int OpenArchiveFile();
    QString BuildArchiveHeader();
    // Buffered: gathered for a block write (a whole-trend save).
    bool WriteArchiveLine(int Index, bool Buffered = false);
    bool SaveWholeTrend();
    void EndTrendSaving();
    void CloseArchiveFile();
    void ClearDiagram();
    void RefreshArchiveControls(bool Busy);
    void RefreshArchiveInfo();
    void RefreshTrendSize();
    void ShowArchiveError(int Code);
    void SetArchiveFilePath(const QString &Path);
    // Needs 64 bits: 3 GB is 3,221,225,472 bytes, above the 2,147,483,647 that a 32-bit int can
    // hold.
    void SetFreeDiskSpace(int64_t Value);
    // The "Start", "Stop", "Save Trend" and "Settings" actions as the user runs them.
    void StartAction();
    void StopAction();
    void SaveTrendAction();
    void ArchiveSettingsAction();

    // Covers continuous recording only. A whole-trend save has its own flag, read by
    // SavingInProgress, so code that needs the archive idle has to ask both.
    bool RecordingOn() const { return FRecordingOn; }
    bool SavingInProgress() const { return FActualTrendSavingProgress; }
    int MeasuredRecordNum() const { return FMeasuredRecordNum; }
    int SavedRecordNum() const { return FSavedRecordNum; }
    QString AktFilePath() const { return FAktFilePath; }
    // Asks the file object itself, so the answer does not depend on the recording and saving
    // flags.
    bool ArchiveFileOpen() const { return FArchiveFile.IsOpen(); }
    int AktHeaderLength() const { return FAktHeaderLength; }
    int64_t AktualFreeSpaceSize() const { return FAktualFreeSpaceSize; }
    TColor LedColor() const { return FLedColor; }
    bool LedOn() const { return FLedOn; }
    int ExtraAxisNum() const { return FExtraAxisNum; }
    int ExtraSeriesNum() const { return FExtraSeriesNum; }
    // Test single bits with &, not ==: with both changes set the value is 3, which equals neither
    // enum constant.
    uint8_t DiagramChangedStates() const { return FDiagramChangedStates; }

    // Parts, for subclasses, tests and the gallery.
    THART_Generic *OwnerEngine() const;
    const TDeviceIdentData *DeviceInfo() const;
    // The part getters hand out plain pointers without passing ownership. Do not delete the parts
    // or keep the pointers longer than the window.
    TChart *TrendChart() const { return FChart; }
    TChartSeries *Series_PV() const { return FSeriesPV; }
    TChartSeries *Series_Current() const { return FSeriesCurrent; }
    TArchiveSettingsForm *ArchiveSettingsForm() const { return FArchiveSettingsForm; }
    TArchiveListSettingsForm *ArchiveListSettingsForm() const { return FArchiveListSettings; }
    TArchiveSettings *ArchiveSettings() const;
    // Made when first asked for, from the chart as it is.
    TGenDiagramSettingsForm *DiagramSettingsForm();
    TArchiveCheckListFrame *ArchiveCheckList() const { return FArchiveCheckList; }
    QMenu *TrendWinPopupMenu() const { return FPopupMenu; }
    QMenu *SeriesMenu() const { return FSeriesMenu; }
    QWidget *LeftPanel() const { return FLeftPanel; }
    QWidget *RightPanel() const { return FRightPanel; }
    QWidget *BottomPanel() const { return FBottomPanel; }
    QWidget *ButtonsPanel() const { return FButtonsPanel; }
    QGroupBox *MeasuredValuesGroup() const { return FMeasuredValuesGroup; }
    QLineEdit *ArchiveFilePathEdit() const { return FFilePathEdit; }
    QLabel *LastUpdateStaticText() const { return FLastUpdateText; }
    QLabel *TrendSizeValue() const { return FTrendSizeValue; }
    QLabel *SavedRecordsValue() const { return FSavedRecordsValue; }
    QLabel *FileSizeValue() const { return FFileSizeValue; }
    QLabel *DiskFreeValue() const { return FDiskFreeValue; }
    QScrollBar *HorizScrollBar() const { return FHorizScrollBar; }

    // The actions are public so that other code can trigger, disable or connect to them. They are
    // null until the window has created them.
    QAction *Action_ShowHideLeftPanel = nullptr;
    QAction *Action_ShowHideRightPanel = nullptr;
    QAction *Action_ZoomPlusz = nullptr;
    QAction *Action_ZoomMinusz = nullptr;
    QAction *Action_ResetZoom = nullptr;
    QAction *Action_StartRecording = nullptr;
    QAction *Action_StopRecord = nullptr;
    QAction *Action_SaveTrend = nullptr;
    QAction *Action_ArchiveSettings = nullptr;
    QAction *Action_ArchiveListSettings = nullptr;
    QAction *Action_ShowMeasuredValuesPanel = nullptr;
    QAction *Action_ShowCursorMenuPanel = nullptr;
    QAction *Action_ShowDeviceInfoPanel = nullptr;
    QAction *Action_ShowArchiveSettingsPanel = nullptr;
    QAction *Action_ShowArchiveInfoPanel = nullptr;
    QAction *Action_ShowAllPanelOnOff = nullptr;
    QAction *Action_ShowBottomPanel = nullptr;
    QAction *Action_ShowButtonsPanel = nullptr;
    QAction *Action_DiagramSettings = nullptr;
    QAction *Action_ShowAllSeries = nullptr;
    QAction *Action_HideAllSeries = nullptr;
    QAction *Action_HideLeftPanel = nullptr;
    QAction *Action_HideRightPanel = nullptr;
    QAction *Action_HideBottomPanel = nullptr;
    QAction *Action_HideButtonsPanel = nullptr;
    QAction *Action_ClearDiagram = nullptr;

protected:
    // Slots of the family windows, in order.
    virtual void DoAfterShow();
    // Pure, so a family has to supply its own reading step, while RefreshPVAxisUnit next to it has
    // a base version that may be left as it is.
    virtual bool AddMeasValuesFromDevice() = 0;
    virtual void RefreshPVAxisUnit();
    virtual void CreateExtraAxesAndSeries() = 0;
    virtual void RefreshSeriesUnits() = 0;
    // A legend check box switched a series; the maker window adds to it.
    virtual void LegendClicked();
    // The unit and mode parts of a vertical axis title.
    void SetAxisUnitText(TChartAxis *Axis, const QString &Unit);
    void SetAxisModeText(TChartAxis *Axis, const QString &Mode);

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Qt calls this for the title bar's close button as well as for close(). Ignoring the event
    // keeps the window open, accepting it lets the close go on.
    void closeEvent(QCloseEvent *event) override;
    // Sees only objects on which this window was installed as event filter. Returning true stops
    // the event there, so events not dealt with must go on to the base class.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Nested so that it can reach the window's private fields; only the name is needed here.
    class TChartSource;
    void CreateActions();
    void CreateLayout();
    void SetupChart();
    void AddSeriesMenuItem(int Index, QMenu *Parent);
    void DeleteSeriesMenuItem(int Index, QMenu *Parent);
    void SeriesMenuItemClick(QAction *Item);
    void PopupMenuOpening();
    void ShowAllSeries(bool Active);
    void GroupActionToggled(QAction *Action);
    void IncMeasuredRecordNum();
    void IncSavedRecordNum();
    void SetArchiveFileSize(int64_t Value);
    void DiagramSettingsAction();
    void ChartZoomed();
    void UpdateHorizScrollBar();
    void HorizScrollBarChanged(int Position);
    void AutoScrollToggled();
    void AutoScrollAfterAdd(TChartSeries *Series);
    bool HandleKey(int Key, Qt::KeyboardModifiers Modifiers);
    bool AskStopRecording();
    void FreeWindow();
    void SetLed(bool On, TColor Color);
    void ApplyMarginChange();

    TMyDeviceConnectID FMyConnetID;
    // QPointer turns null by itself when the engine is destroyed, which may happen while the
    // window still lives. Test it before each use instead of keeping a raw copy.
    QPointer<QObject> FOwner;
    TDevWinNotify FOnShow, FOnClose, FOnClosed, FOnHide;
    std::function<void(bool &)> FOnCloseQuery;
    TTrendWinCloseActionQuery FOnCloseAction;

    int FUpdateCount = 0;
    TTrendWinCloseSettings FTrenWinMyCloseSettings = twcs_WinCloseMinimize;
    bool FTrendWinMyCloseATMinimize = false;
    bool FCloseFolyamatban = false;
    bool FFreeing = false;
    bool FPlaced = false;
    bool FDiagramNagyitasManual = false;
    bool FDiagramNagyit = false;
    bool FDiagramScrollBarChanging = false;
    bool FAutoScrollHorizOn = false;
    bool FUsedGraphiconModeOn = true;
    bool FShowPVModeEnabled = true;
    // Runs from 0 to 5 and must not outgrow FExtraAxisPozVekt, whose valid indexes are 0 to 4. A
    // sixth axis would write past the array, so raising the limit means changing both.
    int FExtraAxisNum = 0;
    std::array<int, 5> FExtraAxisPozVekt{};
    int FExtraSeriesNum = 0;
    int FExtraSeriesAktNum = 0;
    int FLeftManginInPixel = 10;
    int FRightManginInPixel = 10;
    bool FAllPanelVisibleState = false;
    uint8_t FDiagramChangedStates = 0;
    TColor FLedColor = clBtnFace;
    bool FLedOn = false;

    // Archive state.
    bool FRecordingOn = false;
    bool FActualTrendSavingProgress = false;
    // The record counters start at -1, one below the first index, so the getters can answer -1 and
    // callers must not use that as a record index or a length.
    int FMeasuredRecordNum = -1;
    int FSavedRecordNum = -1;
    int FLastSavedRecordINum = -1;
    int FLastSavedTrendRecordINum = -1;
    QString FAktFilePath;
    // Held by value, so it lives exactly as long as the window and its header has to be included
    // in full.
    TTrendArchiveFile FArchiveFile;
    int FAktHeaderLength = 0;
    // -1 stands apart from a real size of 0 bytes, as it does for the free space below.
    int64_t FAktualFileSize = -1;
    int64_t FAktualFreeSpaceSize = -1;
    bool FLowSpaceWarned = false;
    bool FFreeSpaceKnown = false;
    // The formats of the lines being written, prepared once per operation.
    TArchiveLineFormat FLineFormat;
    // FLineFormat is a plain value and cannot be null, so this flag tells whether it has been
    // prepared for the current operation.
    bool FLineFormatReady = false;
    class TLineFormatScope;
    TBaseHARTNetwork *OwnerNetwork() const;

    TGenDiagramSettingsForm *FDiagramSettingsForm = nullptr; // owned; made when first asked for
    // Returns ownership to the caller, while FDiagramSettingsForm is a raw pointer: storing the
    // form there takes a release(), and the window must then see to its deletion. Code that may
    // destroy the unique_ptr needs the form's full definition.
    std::unique_ptr<TGenDiagramSettingsForm> NewDiagramSettingsForm();
    TArchiveSettingsForm *FArchiveSettingsForm = nullptr;
    TArchiveListSettingsForm *FArchiveListSettings = nullptr;
    TChart *FChart = nullptr;
    TChartSeries *FSeriesPV = nullptr;
    TChartSeries *FSeriesCurrent = nullptr;
    QMenu *FPopupMenu = nullptr;
    QMenu *FSeriesMenu = nullptr;
    QMenu *FRecordingMenu = nullptr;
    QMenu *FArchiveSettingsMenu = nullptr;
    QSplitter *FSplitter = nullptr;
    QWidget *FLeftPanel = nullptr;
    QWidget *FRightPanel = nullptr;
    QWidget *FBottomPanel = nullptr;
    QWidget *FButtonsPanel = nullptr;
    QGroupBox *FMeasuredValuesGroup = nullptr;
    QGroupBox *FCursorMenuGroup = nullptr;
    QGroupBox *FDeviceInfoGroup = nullptr;
    QGroupBox *FArchiveSettingsGroup = nullptr;
    QGroupBox *FArchiveInfoGroup = nullptr;
    TStatusLed *FLed = nullptr;
    QLabel *FLastUpdateText = nullptr;
    QLabel *FDevIdValue = nullptr;
    QLabel *FFactoryIdValue = nullptr;
    QLabel *FTypeIdValue = nullptr;
    QLabel *FTagValue = nullptr;
    QLabel *FDescriptorValue = nullptr;
    QLabel *FTrendSizeValue = nullptr;
    QLabel *FSavedRecordsValue = nullptr;
    QLabel *FFileSizeValue = nullptr;
    QLabel *FDiskFreeValue = nullptr;
    QLineEdit *FFilePathEdit = nullptr;
    QToolButton *FBrowseButton = nullptr;
    QToolButton *FStartButton = nullptr;
    QToolButton *FStopButton = nullptr;
    QToolButton *FSaveTrendButton = nullptr;
    QToolButton *FSettingsButton = nullptr;
    TArchiveCheckListFrame *FArchiveCheckList = nullptr;
    QScrollBar *FHorizScrollBar = nullptr;
    QToolButton *FAutoScrollButton = nullptr;
};
