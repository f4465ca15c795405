#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

#include "EchoMapHolder.h"

class QAction;
class QMenu;
class QScrollBar;
class QWidget;
class TChart;
class TChartAxis;
class TChartSeries;
class TEchoMapDiagramSettingsForm;

// Moves link from the holder in current to holder and has freed run when the new
// holder is freed first (current is then already null). Nothing for the same holder;
// false then.
bool EchoMapRebindHolder(QPointer<::EchoMapHolder::TEchoMapHolder> &current, ::EchoMapHolder::TEchoMapHolder *holder,
                         ::EchoMapHolder::TEchomapEventsLink *link, QMetaObject::Connection &freedConnection,
                         QObject *context, std::function<void()> freed);

// The chart window of the older devices' echo map: the holder's records as bars,
// the selected echo in its own colour, a noise band and marks of the device's
// distance and current-output parameters. It observes the holder (never owns it)
// and redraws from its notices; a holder freed first leaves the window empty.
class TEchoMapWindowForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int FixedSeriesCount = 4;
    static constexpr int SelectedEchoSeriesTag = -100;

    explicit TEchoMapWindowForm(QWidget *owner = nullptr);
    ~TEchoMapWindowForm() override;

    ::EchoMapHolder::TEchoMapHolder *EchoMapHolder() const { return FHolder.data(); }
    void SetEchoMapHolder(::EchoMapHolder::TEchoMapHolder *holder);

    bool ShowNoiseSeries() const { return FShowNoiseSeries; }
    void SetShowNoiseSeries(bool value);
    bool EchoOffsetingModeOn() const { return FEchoOffsetingModeOn; }
    void SetEchoOffsetingModeOn(bool value) { FEchoOffsetingModeOn = value; }

    void RefreshDiagram();
    void DrawNoiseSeries();
    void DrawParameterMarks();
    void ClearDiagramData();
    void ZoomPlus();
    void ZoomMinus();
    void ResetZoom();
    void ExecuteDiagramSettings();

    // ---- widgets (for the owner and tests)
    TChart *EchoMapChart() const { return FChart; }
    TChartSeries *EchoMapBarSeries() const;
    TChartSeries *SelectedEchoMapBarSeries() const;
    TChartSeries *NoiseSeries() const;
    TChartSeries *ThresholdSeries() const;
    TChartAxis *Bottom2Axes() const { return FBottom2Axes; }
    TChartAxis *Bottom3Axes() const { return FBottom3Axes; }
    QScrollBar *HorizScrollBar() const { return FHorizScrollBar; }
    QMenu *PopupMenu() const { return FPopupMenu; }
    QAction *Action(const QString &name) const;
    TEchoMapDiagramSettingsForm *DiagramSettingsForm() const { return FDiagramSettingsForm; }
    void UpdateHorizScrollBar();

protected:
    // Shows the settings dialog modally; its result.
    virtual int RunDiagramSettingsDialog();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildChart();
    void BuildSeries();
    void BuildActions();
    QWidget *BuildBottomStrip();
    QAction *NewAction(const QString &name, const QString &caption, const QKeySequence &key = QKeySequence(),
                       bool visible = true);
    void HolderDestroyed();
    void ParamInfoChanged();
    void ChartZoomed();
    void HorizScrollBarChanged(int position);
    bool HandleKey(QKeyEvent *event);
    void ScrollHorizontally(int sign);
    void RecolourSelectedEcho();

    TChart *FChart = nullptr;
    QScrollBar *FHorizScrollBar = nullptr;
    QScrollBar *FVertScrollBar = nullptr;
    QWidget *FRightStrip = nullptr;
    QWidget *FButtonPanel = nullptr;
    QMenu *FPopupMenu = nullptr;
    QList<QAction *> FActions;
    TChartAxis *FBottom2Axes = nullptr;
    TChartAxis *FBottom3Axes = nullptr;
    TEchoMapDiagramSettingsForm *FDiagramSettingsForm = nullptr; // Qt child
    QPointer<::EchoMapHolder::TEchoMapHolder> FHolder;
    QMetaObject::Connection FHolderDestroyedConnection;
    std::unique_ptr<::EchoMapHolder::TEchomapEventsLink> FLink;
    bool FShowNoiseSeries = true;
    bool FEchoOffsetingModeOn = true;
    bool FDiagramNagyitasManual = false;
    bool FDiagramNagyit = false;
    bool FDiagramScrollBarChanging = false;
};
