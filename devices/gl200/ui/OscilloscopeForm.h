#pragma once

#include "Colors.h"
#include "GL200Windows.h"
#include "OscilloscopeDataHolderForDorvex.h"
#include "ParameterHolder.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class TChart;
class TChartAxis;
class TChartSeries;
class TGenDiagramSettingsForm;
class TMySpinEditJedi;

// The GL200 oscilloscope: one echo curve of the engine's curve holder over distance,
// with the stepped threshold line, the selected level peak and the probe length mark.
// The user asks for a new curve at a chosen gain ("Refresh") and edits the threshold
// amplitude ("Modify", then "Save"); both requests go to the device controller, which
// answers them. It observes the holders it is given and never owns them.
class TOscilloscopeForm : public QDialog, public IGL200OscilloscopeWindow
{
    Q_OBJECT
public:
    // The settings file section of the chart's look.
    static QString DiagramSettingsSection() { return QStringLiteral("OscilloscopeDiagram"); }
    // The accepted threshold amplitudes, in mV.
    static constexpr double MinThresholdMV = 50;
    static constexpr double MaxThresholdMV = 25000;
    // Queued after a show (the window's private message 8935).
    static constexpr int AfterShowMessage = 8935;

    explicit TOscilloscopeForm(QWidget *aOwner = nullptr);
    ~TOscilloscopeForm() override;

    // ---- the controller's interface
    void SetOscDataHolder(TOscilloscopeDataHolderForDorvex *aHolder) override;
    void SetParameterHolder(TParameterHolder *aHolder) override;
    void SetParameterReadQuery(TOscParameterRead Value) override;
    void SetRefreshGombDisabled(bool Value) override;
    void RebindOscDataEvents() override;
    void AutoRefreshOscilloDiagramData() override;
    void SetOnRefreshRequest(TOscRefreshRequest Value) override { FOnRefreshGombEvent = std::move(Value); }
    void SetOnThresholdRequest(TOscThresholdRequest Value) override
    {
        FOnThresholdModifyAmplitudeGombEvent = std::move(Value);
    }
    void FocusWindow() override;
    void SetUserSecurityLevel(uint8_t) override {}
    void SetCaption(const QString &Value) override { setWindowTitle(Value); }
    // The generic refresh event carries no gain; the GL200 asks with SetOnRefreshRequest.
    void SetOnRefreshGomb(TDevWinNotify) override {}
    void Show() override;
    void Close() override { close(); }
    bool Showing() const override { return isVisible(); }
    bool IsMinimized() const override { return isMinimized(); }
    void ShowNormal() override { showNormal(); }
    bool IsModal() const override { return isModal(); }
    void SetModalResult(int Value) override { done(Value); }
    void SetOnWinShow(TDevWinNotify Value) override { FOnWinShowEvent = std::move(Value); }
    void SetOnWinClosed(TDevWinNotify Value) override { FOnWinClosedEvent = std::move(Value); }

    TOscilloscopeDataHolderForDorvex *OscDataHolder() const { return FHolder.data(); }
    TParameterHolder *ParameterHolder() const { return FParameterHolder.data(); }
    bool RefreshDisabled() const { return FRefreshDisabled; }
    bool DataRefreshingInProgress() const { return FDataRefreshing; }
    bool EventsLinked() const { return FEventsLinked; }
    // After the queued show message: the argument is always 0.
    std::function<void(QObject *Sender, int Argument)> OnAfterWinShowEvent;
    bool AutoRefreshWhenShown() const { return FAutoRefreshWhenShown; }
    void SetAutoRefreshWhenShown(bool Value) { FAutoRefreshWhenShown = Value; }

    // ---- drawing
    // Everything again from the holder (nothing without one).
    void RedrawFromHolder();
    // The unit of the distance axis: its label, the axis title's brackets, its step and format.
    void UnitUpdate(const QString &aUnitName, uint8_t aUnitCode);
    QString UnitName() const { return FUnitName; }
    uint8_t UnitCode() const { return FUnitCode; }
    double XZeroOffset() const { return FXZeroOffset; }
    double CurrentThresholdValue() const { return FCurrentThresholdValue; }

    // ---- actions
    void RefreshClick();
    void ThresholdModifyClick();
    void ZoomPlus();
    void ZoomMinus();
    void ResetZoom();
    void ClearDiagram();
    void ExecuteDiagramSettings();
    void SetCursorOn(bool Value);
    bool CursorOn() const { return FCursorOn; }
    void SetCrossHairLinesOn(bool Value);
    // The cursor texts for a mouse position over the chart (empty where no point is).
    QString OscCursorText(int x, int y) const;
    QString ThresholdCursorText(int x, int y) const;

    // ---- widgets, for the controller's tests and the gallery
    TChart *OscilloscopeChart() const { return FChart; }
    TChartSeries *OsciloscopeSeries() const;
    TChartSeries *ThresholdSeries() const;
    TChartSeries *SelectedPeakSeries() const;
    TChartAxis *ProbeAxis() const { return FProbeAxis; }
    QLabel *CurrentGainLabel() const { return FCurrentGainLabel; }
    QLabel *ThresholdLabel() const { return FThresholdLabel; }
    QLabel *AmplitudeLabel() const { return FAmplitudeLabel; }
    QLabel *ThresholdDistanceUnitLabel() const { return FThresholdDistanceUnitLabel; }
    // Shown with the reason while the holder's curve is refused.
    QLabel *CurveRefusedLabel() const { return FCurveRefusedLabel; }
    TMySpinEditJedi *ThresholdAmplitudeSpinEdit() const { return FThresholdAmplitude; }
    TMySpinEditJedi *ThresholdDistanceSpinEdit() const { return FThresholdDistance; }
    TMySpinEditJedi *PulseAmplitudeSpinEdit() const { return FPulseAmplitude; }
    TMySpinEditJedi *PulseGainSpinEdit() const { return FPulseGain; }
    QPushButton *ThresholdModifyAmplitudeGomb() const { return FModifyButton; }
    QCheckBox *AutoRefreshCheckBox() const { return FAutoRefreshBox; }
    QCheckBox *CursorOnCheckBox() const { return FCursorOnBox; }
    QComboBox *AskedGainComboBox() const { return FAskedGain; }
    QScrollBar *HorizScrollBar() const { return FHorizScrollBar; }
    QScrollBar *VertScrollBar() const { return FVertScrollBar; }
    QMenu *PopupMenu() const { return FPopupMenu; }
    QAction *Action(const QString &aName) const;
    TGenDiagramSettingsForm *DiagramSettingsForm() const { return FDiagramSettingsForm; }
    void UpdateHorizScrollBar();

protected:
    // Shows the settings dialog modally; its result.
    virtual int RunDiagramSettingsDialog();
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TParameterEdit
    {
        TMySpinEditJedi *Edit;
        int32_t Parameter;
    };
    // The four spin edits with the parameters they show.
    std::array<TParameterEdit, 4> ParameterEdits() const;
    QWidget *BuildLeftPanel();
    QWidget *BuildBottomPanel();
    void BuildChart();
    void BuildActions();
    QAction *NewAction(const QString &aName, const QString &aCaption, const QKeySequence &aKey = QKeySequence());
    void BindHolderEvents(bool aBind);
    void HolderDataChanged(uint8_t aChangeType);
    void HolderEndRefreshing();
    void AfterShow();
    void DrawProbeMark();
    // A curve was read into the holder (or loaded): its own values can be shown.
    bool CurveHeld() const;
    // The device gave the value of a parameter the window shows.
    bool ParameterRead(int32_t aParameter) const;
    // The threshold amplitude and distance the Modify button would send are known.
    bool ThresholdKnown() const;
    // The four spin edits: the values read, "-" for the others.
    void ShowThresholdValues();
    void ShowHolderValuesInSpinEdits();
    void UpdateModifyEnabled();
    void ChartZoomed();
    void SyncProbeAxis();
    void HorizScrollBarChanged(int aPosition);
    void VertScrollBarChanged(int aPosition);
    void UpdateVertScrollBar();
    bool HandleChartKey(QKeyEvent *event);
    bool HandleThresholdKey(QKeyEvent *event);
    void ChartMouseMove(int x, int y);
    void EndThresholdEditing();
    QString AxisLabel(const TChartAxis *aAxis, double aValue) const;
    QString CursorText(const TChartSeries *aSeries, const QString &aPrefix, int x, int y) const;
    // aPrefix, the y label and, from 0 on, the x label with the unit.
    QString PointText(const QString &aPrefix, double aX, double aY) const;

    TChart *FChart = nullptr;
    TChartAxis *FProbeAxis = nullptr;
    QLabel *FCurrentGainLabel = nullptr;
    QLabel *FThresholdLabel = nullptr;
    QLabel *FAmplitudeLabel = nullptr;
    QLabel *FThresholdDistanceUnitLabel = nullptr;
    QLabel *FCurveRefusedLabel = nullptr;
    TMySpinEditJedi *FThresholdAmplitude = nullptr;
    TMySpinEditJedi *FThresholdDistance = nullptr;
    TMySpinEditJedi *FPulseAmplitude = nullptr;
    TMySpinEditJedi *FPulseGain = nullptr;
    QPushButton *FModifyButton = nullptr;
    QCheckBox *FAutoRefreshBox = nullptr;
    QCheckBox *FCursorOnBox = nullptr;
    QComboBox *FAskedGain = nullptr;
    QScrollBar *FHorizScrollBar = nullptr;
    QScrollBar *FVertScrollBar = nullptr;
    QLabel *FCursorText = nullptr; // floats over the chart next to the mouse
    QMenu *FPopupMenu = nullptr;
    QList<QAction *> FActions;
    TGenDiagramSettingsForm *FDiagramSettingsForm = nullptr; // Qt child

    QPointer<TOscilloscopeDataHolderForDorvex> FHolder;
    QPointer<TParameterHolder> FParameterHolder;
    TOscParameterRead FParameterRead;
    TDevWinNotify FOnWinShowEvent;
    TDevWinNotify FOnWinClosedEvent;
    TOscRefreshRequest FOnRefreshGombEvent;
    TOscThresholdRequest FOnThresholdModifyAmplitudeGombEvent;

    bool FAutoRefreshOn = true;
    bool FDataRefreshing = false;
    bool FRefreshDisabled = false;
    bool FEventsLinked = false;
    bool FAutoRefreshWhenShown = false;
    double FThresholdValue = 0;        // mV
    double FCurrentThresholdValue = 0; // mV, where the line ended
    double FDistanceBetweenPoints = 1;
    double FDistanceThresholdLepcso = 2000;
    double FXZeroOffset = 0;
    double FLastX = 0;
    QString FUnitName;
    uint8_t FUnitCode = 0;
    double FThresholdValueBeforeEdit = 0;
    bool FCursorOn = false;
    bool FCrossHairLinesOn = false;
    TColor FCrossHairColor = clYellow;
    bool FZoomManual = false;
    bool FZoomIn = false;
    bool FHorizScrollChanging = false;
    bool FVertScrollChanging = false;
};
