#pragma once

#include "Colors.h"
#include "DevHartWindows.h"
#include "EchoInfoStorageHolder.h"
#include "ChartExtraSettings.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QScrollBar;
class QSplitter;
class QToolButton;
class QWidget;
class TChart;
class TChartAxis;
class TChartSeries;
class TEchoMapDiagramSettingsForm;

using TEchoWinNotifyEvent = std::function<void(QObject *sender)>;

// The chart window of one echo-processing device's echo data: echo map, echo
// list (bars and triangle marks), selected echo, threshold and noise band over
// distance. It observes a TEchoInfoStorageHolder and redraws when the storage
// reports new data; it never talks to a device: Refresh fires OnRefreshStart
// and the owner refills the storage.
//
// Creation is two-phase: the constructor builds the widgets, Init() (run by the
// owner right after construction) creates the fixed axes and series through the
// virtual operations, so that subclasses take part. The storage is watched: a
// storage freed first is simply forgotten.
//
// It is a device controller's echo map window (IDevEchoMapWindow): the refresh request
// is OnRefreshStart, the show and closed events are OnWinShowEvent and OnWinClosedEvent.
class TBaseListMapWForm : public QDialog, public IDevEchoMapWindow
{
    Q_OBJECT
public:
    static constexpr int FixedSeriesCount = 6;
    static constexpr int MaxExtraAxes = 5;
    static constexpr int SelectedEchoSeriesTag = -100;
    static constexpr int SeriesMenuTagBase = 100;

    explicit TBaseListMapWForm(QWidget *owner = nullptr);
    ~TBaseListMapWForm() override;
    // The creation steps that run virtual operations; idempotent.
    void Init();

    // ---- storage
    TEchoInfoStorageHolder *EchoInfoStorageHolder() const { return FEchoInfoStorageHolder.data(); }
    void SetEchoInfoStorageHolder(TEchoInfoStorageHolder *storage) override;

    // ---- properties
    uint8_t UserSecurityLevel() const { return FUserSecurityLevel; }
    void SetUserSecurityLevel(uint8_t level) override;
    bool RefreshEnabled() const;
    void SetRefreshEnabled(bool value) override;
    bool RefreshVisible() const;
    void SetRefreshVisible(bool value);
    bool EnabledRefreshAtFirstStart() const { return FEnabledRefreshAtFirstStart; }
    void SetEnabledRefreshAtFirstStart(bool value) override { FEnabledRefreshAtFirstStart = value; }
    bool ShowNoiseSeries() const { return FShowNoiseSeries; }
    void SetShowNoiseSeries(bool value);
    int LeftManginInPixel() const { return FLeftManginInPixel; }
    void SetLeftManginInPixel(int pixels);
    int RightManginInPixel() const { return FRightManginInPixel; }
    void SetRightManginInPixel(int pixels);

    // ---- panels
    bool PossibleUseLeftPanel() const { return FPossibleUse[PanelLeft]; }
    void SetPossibleUseLeftPanel(bool value) { SetPossibleUse(PanelLeft, value); }
    bool PossibleUseRightPanel() const { return FPossibleUse[PanelRight]; }
    void SetPossibleUseRightPanel(bool value) { SetPossibleUse(PanelRight, value); }
    bool PossibleUseBottomPanel() const { return FPossibleUse[PanelBottom]; }
    void SetPossibleUseBottomPanel(bool value) { SetPossibleUse(PanelBottom, value); }
    bool PossibleUseButtonPanel() const { return FPossibleUse[PanelButtons]; }
    void SetPossibleUseButtonPanel(bool value) { SetPossibleUse(PanelButtons, value); }
    bool PossibleUseTopCPanel() const { return FPossibleUse[PanelTop]; }
    void SetPossibleUseTopCPanel(bool value) { SetPossibleUse(PanelTop, value); }
    void SetLeftPanelVisible(bool value) { SetPanelVisible(PanelLeft, value); }
    void SetRightPanelVisible(bool value) { SetPanelVisible(PanelRight, value); }
    void SetBottomPanelVisible(bool value) { SetPanelVisible(PanelBottom, value); }
    void SetButtonsPanelVisible(bool value) { SetPanelVisible(PanelButtons, value); }
    void SetTopCPanelVisible(bool value, bool force);
    void SetAllPanelsVisible(bool value);
    // Every panel that may be used is visible.
    bool AllPanelsVisible() const;
    bool PanelVisible(int panel) const;

    void SetTopLeftInfoText(const QString &text);
    void SetTopLeftInfoVisible(bool value);

    // ---- axes and series
    // False, nothing added, once five extra axes exist.
    bool AddExtraAxis(const TExtraAxisSettings &aAxis);
    bool DeleteSeriesByName(const QString &seriesName, QMenu *menuParent = nullptr);
    bool AddSeriesXY(int index, double x, double y, const QString &label, TColor color);
    static bool AddSeriesXY(TChart *chart, int index, double x, double y, const QString &label, TColor color);
    void ClearSeries(int index);
    static void ClearSeries(TChart *chart, int index);
    bool SetSeriesCustomAxis(int seriesIndex, int axisIndex);
    bool SetSeriesVertAxis(int seriesIndex, TChartAxis *axis);
    void SetSeriesPointerVisible(int index, bool visible);
    void SetSeriesActive(int index, bool active, QMenu *menuParent = nullptr);
    bool IsSeriesActive(int index) const;
    bool SetAxisTitleUnit(const QString &unit, TChartAxis *axis);
    void DrawNoiseSeries();
    // Arranges the extra vertical axes (after changes of series, axes, legend clicks, margins).
    void ArrangeExtraAxes();
    int ExtraAxisNum() const { return FExtraAxisNum; }
    int ExtraAxisTablePosition(int entry) const { return FExtraAxisPozVekt[entry].Position; }
    QString ExtraAxisTableName(int entry) const { return FExtraAxisPozVekt[entry].Name; }

    // ---- commands, by name of action; the category of an action is its "category" property
    QAction *Action(const QString &name) const;
    void EnableActionCategory(const QString &category, bool enabled);
    void ExecuteRefresh();
    void ZoomPlus();
    void ZoomMinus();
    void ResetZoom();
    void ExecuteDiagramSettings();
    void ToggleAllPanels();

    // ---- widgets (for subclasses and tests)
    TChart *EchoListMapChart() const { return FChart; }
    TChartSeries *EchoListBarSeries() const;
    TChartSeries *SelectedEchoListBarSeries() const;
    TChartSeries *EchoMapSeries() const;
    TChartSeries *ThresholdSeries() const;
    TChartSeries *NoiseSeries() const;
    TChartSeries *EchoListTriangleSeries() const;
    TChartAxis *Bottom2Axes() const { return FBottom2Axes; }
    TChartAxis *Bottom3Axes() const { return FBottom3Axes; }
    QWidget *BalPanel() const { return FPanels[PanelLeft]; }
    QWidget *JobbPanel() const { return FPanels[PanelRight]; }
    QWidget *BottomPanel() const { return FPanels[PanelBottom]; }
    QWidget *ButtonsPanel() const { return FPanels[PanelButtons]; }
    QWidget *TopCPanel() const { return FPanels[PanelTop]; }
    QLabel *NoEchoSignalMsgInfoLabel() const { return FNoEchoSignalMsgInfoLabel; }
    QLabel *BalFelsoSarokInfoLabel() const { return FBalFelsoSarokInfoLabel; }
    QLabel *THInvalidMsgLabel() const { return FTHInvalidMsgLabel; }
    QScrollBar *HorizScrollBar() const { return FHorizScrollBar; }
    QScrollBar *VertScrollBar() const { return FVertScrollBar; }
    QMenu *PopupMenu() const { return FPopupMenu; }
    QMenu *SeriesMenu() const { return FSeriesMenu; }
    QAction *NoiseSeriesMenuItem() const { return FNoiseSeriesPopupMenuItem; }
    // The entry of a series (tag 100 + index) at any depth under parent (the Series menu when null).
    QAction *FindSeriesMenuItem(int tag, QMenu *parent = nullptr) const;
    TEchoMapDiagramSettingsForm *DiagramSettingsForm() const { return FDiagramSettingsForm; }
    void UpdateHorizScrollBar();
    void UpdateVertScrollBar();

    // Before the pop-up menu opens: check marks and the Series menu's state.
    virtual void PopupAboutToShow();

    // ---- as a device controller's window (IDevEchoMapWindow)
    void Show() override;
    void Close() override;
    bool Showing() const override;
    bool IsMinimized() const override;
    void ShowNormal() override;
    bool IsModal() const override;
    // Ends a modal show with that result.
    void SetModalResult(int value) override;
    void SetOnWinShow(TDevWinNotify value) override;
    void SetOnWinClosed(TDevWinNotify value) override;
    void SetCaption(const QString &value) override;
    void SetOnRefreshGomb(TDevWinNotify value) override;
    void ShowButtonsPanel() override;

    // ---- events (sender = the window)
    TEchoWinNotifyEvent OnRefreshStart;
    TEchoWinNotifyEvent OnWinShowEvent;
    TEchoWinNotifyEvent OnWinClosedEvent;
    TEchoWinNotifyEvent OnAfterShowEvent;
    TEchoWinNotifyEvent OnFirstStartEvent;

    enum TPanel { PanelLeft, PanelRight, PanelBottom, PanelButtons, PanelTop, PanelCount };

    // The "CAT_DRAG_COPY" cursor: an arrow with a "+", one for the program.
    static const QCursor &DragCopyCursor();

protected:
    // Virtual operations, in this order for subclasses.
    virtual void DoRefreshRequest();                       // 1
    virtual void BeforeEchoInfoStorageHolderChange();      // 2
    virtual void AfterEchoInfoStorageHolderChange();       // 3
    virtual void DoAfterShow();                            // 4
    virtual void DoFirstStart();                           // 5
public:
    virtual void BeginUpdate();                            // 6
    virtual void EndUpdate();                              // 7
protected:
    virtual void RefreshEnabledChanged();                  // 8
public:
    virtual void HideNoEchoMapDataMsg();                   // 9
    virtual void ShowNoEchoMapDataMsg();                   // 10
protected:
    virtual void UserSecurityLevelChanged(uint8_t level);  // 11
    virtual TEchoMapDiagramSettingsForm *CreateDiagramSettingsForm(); // 12
    // Makes aForm the window's settings dialog: section "EchoListMapDiagram", the
    // window's settings file and chart, applying redraws; answers aForm.
    TEchoMapDiagramSettingsForm *SetUpDiagramSettingsForm(TEchoMapDiagramSettingsForm *aForm);
    virtual void DiagramSettingsApplied();                 // 13
public:
    virtual void ClearChart();                             // 14
    virtual void ClearDiagramData();                       // 15
    virtual void RefreshDiagramFromStorage();              // 16
protected:
    virtual void EchoInfoParamsChanged();                  // 17
public:
    virtual int SetSeriesUnit(const QString &unit, int seriesIndex, bool apply); // 18
    virtual bool AddExtraLineSeries(const TExtraSeriesSettings &aSeries);        // 19
    virtual bool AddExtraPointSeries(const TExtraSeriesSettings &aSeries);       // 20
    virtual bool DeleteExtraAxis(const QString &axisName); // 21
    virtual bool DeleteSeries(int index, QMenu *menuParent = nullptr); // 22
protected:
    virtual void CreateADIncAndUVSeries();                 // 23

    // The AD-increment axis (custom axis 2) with the echo map (series 6), threshold (7)
    // and echo list (8) in AD increments, as the device echo windows and the offline
    // viewer show them above the normal user level; adding answers nothing, removing
    // answers false for what is absent.
    void AddADIncAxisAndSeries();
    void RemoveADIncAxisAndSeries();
    // With the AD-increment series on, the microvolt curves (2, 5, 3) give way; off, they
    // come back when none of them is active.
    void SwitchMicroVoltSeriesForADInc(bool adIncOn);

    // A window action found by Action(name); its category is the "category" property.
    QAction *NewAction(const QString &name, const QString &category, const QString &caption,
                       const QKeySequence &key = QKeySequence(), bool checkable = false);

    // The chart's mouse, for subclasses.
    virtual void ChartMouseMove(Qt::KeyboardModifiers modifiers, int x, int y);
    virtual void ChartClick();
    // Shows the settings dialog modally; its result.
    virtual int RunDiagramSettingsDialog();

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TAxisPoz
    {
        int Position = 0;
        QString Name;
    };

    void BuildLayout();
    QWidget *BuildChartArea();
    QWidget *BuildButtonPanel();
    void BuildChart();
    void BuildFixedSeries();
    void BuildActions();
    void BuildPopupMenu();
    QMenu *AddPanelSubMenu(const QString &caption, QAction *showAction);
    void ConnectActions();
    void AfterShowMessage();
    void StorageDestroyed();
    void StorageSetRefreshFlag();
    void StorageClearRefreshFlag();
    void StorageParamInfoChanged();
    bool AddExtraSeries(TChartSeries *series, const TExtraSeriesSettings &aSeries);
    void AddSeriesMenuItem(TChartSeries *series, QMenu *parent);
    void RemoveSeriesMenuItem(TChartSeries *series, QMenu *parent);
    void SeriesMenuItemClicked(QAction *item);
    void ShowAllSeries(bool active);
    void ChartZoomed();
    void ScaleCustomAxes(bool zoomIn);
    void ApplyMouseZoomToCustomAxes();
    void UpdateScrollBar(QScrollBar *bar, TChartAxis *axis);
    void PassAccessLevel(uint8_t level);
    void HorizScrollBarChanged(int position);
    void VertScrollBarChanged(int position);
    bool HandleKey(QKeyEvent *event);
    void ScrollByKey(int key);
    void SetPossibleUse(int panel, bool value);
    void SetPanelVisible(int panel, bool value);
    void PanelVisibilityChanged(int panel);
    void RecolourSelectedEcho();
    void DiagramChanged(int flag);
    void SplitterMoved();

    TChart *FChart = nullptr;
    QWidget *FPanels[PanelCount] = {};
    QSplitter *FHorizSplitter = nullptr;
    QSplitter *FVertSplitter = nullptr;
    QWidget *FRightClientPanelRightPanel = nullptr;
    QWidget *FRightClientPanelBottomPanel = nullptr;
    QLabel *FNoEchoSignalMsgInfoLabel = nullptr;
    QLabel *FBalFelsoSarokInfoLabel = nullptr;
    QLabel *FTHInvalidMsgLabel = nullptr;
    QScrollBar *FHorizScrollBar = nullptr;
    QScrollBar *FVertScrollBar = nullptr;
    QToolButton *FAutoScrollHorizButton = nullptr;
    QToolButton *FAutoScrollVertButton = nullptr;
    QToolButton *FAutoAlignButton = nullptr;
    QMenu *FPopupMenu = nullptr;
    QMenu *FSeriesMenu = nullptr;
    QMenu *FPanelMenus[PanelCount] = {};
    QList<QAction *> FActions;

    int FUpdateCount = 0;
    bool FDiagramNagyitasManual = false;
    bool FDiagramNagyit = false;
    bool FDiagramScrollBarChanging = false;
    bool FAutoScrollHorizOn = false, FAutoScrollVertOn = false;
    bool FShowNoiseSeries = true;
    QAction *FNoiseSeriesPopupMenuItem = nullptr;
    int FExtraSeriesNum = 0;
    int FExtraAxisNum = 0;
    TAxisPoz FExtraAxisPozVekt[MaxExtraAxes];
    int FExtraSeriesAktNum = -1;
    int FLeftManginInPixel = 10, FRightManginInPixel = 10;
    TChartAxis *FBottom2Axes = nullptr;
    TChartAxis *FBottom3Axes = nullptr;
    TEchoMapDiagramSettingsForm *FDiagramSettingsForm = nullptr; // Qt child
    bool FChangedAxisNum = false, FChangedSeriesNum = false;
    int FPanelOldSize[PanelCount] = {};
    QPointer<TEchoInfoStorageHolder> FEchoInfoStorageHolder;
    QMetaObject::Connection FStorageDestroyedConnection;
    std::unique_ptr<TEchoInfoSHEventLink> FLinksEchoInfoStorageHolder;
    bool FPossibleUse[PanelCount] = {false, false, false, true, false};
    bool FFirstStart = true;
    bool FEnabledRefreshAtFirstStart = false;
    uint8_t FUserSecurityLevel = 0;
    bool FInitDone = false;
};
