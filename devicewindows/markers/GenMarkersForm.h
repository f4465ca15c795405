#pragma once

#include "DevHartWindows.h"
#include "MarkersFile.h"
#include "SeriesAndAxisSettings.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <cstdint>

class QAction;
class QMenu;
class QScrollBar;
class QToolButton;
class TChart;
class TChartAxis;
class TChartSeries;
class TDev_HartGeneric;
class TDeviceIdentData;
class TGenDiagramSettingsForm;
class TMyLocalSettingsInfo;
class TSavingProgressForm;

struct TMyDeviceConnectID
{
    int32_t MyNodeID = -1;
    int32_t MyDevID = -1;
};

// The markers window of one device: each marker (one bit of the device's status
// record) is a stair line on a band of its own, over time; a shaded rectangle can mark
// a selected interval. It holds at most MaxElemSzam samples and saves them into the
// markers data file.
//
// A family window fills SeriesAndAxisSettingsHolder() in its constructor; create it
// with NewObject<T>(owner, node, device) so the chart is built from the holder in
// AfterConstruction. To add a sample, within BeginUpdate/EndUpdate add one point to
// every marker series (SeriesByName of the item's series name) at the sample time, Y 1
// for a set bit and 0 for a clear one, then SetOneRecordSizeInByte and CountAddedElement.
// Samples added within an update of their own (a file's, BeginUpdate before the first and
// EndUpdate after the last) drop the oldest samples past MaxElemSzam when it ends, at once.
//
// The owner is usually the device controller; it is watched, never owned. OnWinClosed
// fires last in destruction: its handler must not touch the window.
class TGenMarkersForm : public QWidget, public IDevMarkersWindow
{
    Q_OBJECT
public:
    TGenMarkersForm(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID);
    ~TGenMarkersForm() override;

    // Second construction phase: builds the chart from the holder.
    virtual void AfterConstruction();

    // IDevMarkersWindow
    void Show() override;
    void Close() override;
    bool Showing() const override;
    void SetOnWinClosed(TDevWinNotify Value) override { FOnWinClosed = std::move(Value); }

    TMyDeviceConnectID MyConnectedID() const { return FMyConnetID; }
    TSeriesAndAxisSettingsHolder *SeriesAndAxisSettingsHolder() const { return FSeriesAndAxisSettingsHolder; }
    int32_t MaxElemSzam() const { return FMaxElemSzam; }
    void SetMaxElemSzam(int32_t Value) { FMaxElemSzam = Value; }
    int32_t AktElemSzam() const { return FAktElemSzam; }
    int32_t OneRecordSizeInByte() const { return FOneRecordSizeInByte; }
    void SetOneRecordSizeInByte(int32_t Value) { FOneRecordSizeInByte = Value; }
    int32_t UpdateCount() const { return FUpdateCount; }
    void BeginUpdate() { ++FUpdateCount; }
    // The outermost one drops the samples counted out meanwhile.
    void EndUpdate();
    // After the subclass added one sample to every marker series.
    void CountAddedElement();
    virtual void ClearMarkersData();
    // ClearMarkersData, then the zoom is undone.
    void ClearDiagram();
    // Spans the selection rectangle over the interval (only the last one stays).
    void SelectedTimeIntervalum(double aStartDateTime, double aEndDateTime);
    void ClearSelectedTimeIntervalum();
    void SaveToFile();
    void ZoomIn();
    void ZoomOut();
    void ResetZoom();
    // Scrolls the time axis by Offset days.
    void ScrollTime(double Offset);
    void RefreshCaption();
    bool AutoScrollHorizOn() const { return FAutoScrollHorizOn; }

    // The identification of the owner device, or null when the owner is no device
    // controller (or has no engine).
    const TDeviceIdentData *DeviceInfo() const;

    TDevWinNotify OnWinShow;
    TDevWinNotify OnWinClose;
    TDevWinNotify OnWinAfterShow;

    // Parts, for subclasses, tests and the gallery.
    TChart *MarkersChart() const { return FChart; }
    TChartSeries *SelectSeries() const { return FSelectSeries; }
    TGenDiagramSettingsForm *DiagramSettingsForm() const { return FDiagramSettingsForm; }
    TMarkersDiagramSaveLoadSettingsClass *SaveLoadSettings() const { return FSaveLoadSettings; }
    TMyLocalSettingsInfo *LocalSettings() const { return FLocalSettings; }
    QScrollBar *HorizScrollBar() const { return FHorizScrollBar; }
    QToolButton *AutoHorizontalScrollGomb() const { return FAutoScrollButton; }
    QMenu *MarkersWinPopupMenu() const { return FPopupMenu; }
    QAction *Action_ZoomPlusz = nullptr;
    QAction *Action_ZoomMinusz = nullptr;
    QAction *Action_ResetZoom = nullptr;
    QAction *Action_DiagramSettings = nullptr;
    QAction *Action_ClearDiagram = nullptr;
    QAction *Action_SaveToFile = nullptr;
    QAction *Action_ShowAllPanelOnOff = nullptr;
    QAction *Action_ShowButtonsPanel = nullptr;
    QAction *Action_HideButtonsPanel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    void BuildChartFromSettings(TSeriesAndAxisSettingsHolder *aHolder);
    TChartAxis *AddMarkerAxis(const QString &aName, const QString &aCaption, TColor aColor, bool aAutomatic,
                              double aIncrement, double aMaximum, double aMinimum, bool aVisible);
    TChartSeries *AddMarkerSeries(const QString &aName, const QString &aTitle, TChartAxis *aAxis, bool aActive,
                                  int32_t aWidth, TColor aColor);
    void CreateSelectSeries();
    void FitLeftMargin();
    // The samples as the file writer takes them.
    TMarkersFileSamples CollectSamples() const;
    // The chosen file name with ".dat", or empty when the user gave none.
    QString AskSaveFileName();
    // Writes all samples into aFileName at once: on failure the old file stays as it
    // was and aError tells why.
    bool WriteMarkersFile(const QString &aFileName, QString &aError);

private:
    void CreateActions();
    void CreateLayout();
    void SetupChart();
    void AutoScrollAfterAdd(TChartSeries *aSeries);
    void ChartZoomed();
    void UpdateHorizScrollBar();
    void HorizScrollBarChanged(int aPosition);
    void VertScrollBarChanged(int aPosition);
    void AutoScrollToggled();
    bool HandleKey(int aKey, Qt::KeyboardModifiers aModifiers);
    void WatchKeysOf(QWidget *aWidget);
    void DropOldestPoint(TChartSeries *aSeries);
    void DropCountedOut();

    TMyDeviceConnectID FMyConnetID;
    QPointer<QObject> FOwner;
    QPointer<TDev_HartGeneric> FController;
    TDevWinNotify FOnWinClosed;
    int32_t FMaxElemSzam = 1000;
    int32_t FAktElemSzam = 0;
    int32_t FOneRecordSizeInByte = 0;
    int32_t FUpdateCount = 0;
    // Within an update: the oldest points of each series counted out, still held.
    QHash<const TChartSeries *, int> FCountedOut;
    bool FDiagramNagyitasManual = false;
    bool FDiagramNagyit = false;
    bool FDiagramScrollBarChanging = false;
    bool FAutoScrollHorizOn = false;
    bool FCloseFolyamatban = false;
    bool FPlaced = false; // placed once over the window it was opened from

    TSeriesAndAxisSettingsHolder *FSeriesAndAxisSettingsHolder = nullptr; // Qt child
    TGenDiagramSettingsForm *FDiagramSettingsForm = nullptr;              // Qt child
    TMarkersDiagramSaveLoadSettingsClass *FSaveLoadSettings = nullptr;    // Qt child
    TMyLocalSettingsInfo *FLocalSettings = nullptr;                       // Qt child
    QPointer<TSavingProgressForm> FSavingProgressForm;
    TChart *FChart = nullptr;
    TChartSeries *FSelectSeries = nullptr; // owned by the chart
    QScrollBar *FHorizScrollBar = nullptr;
    QScrollBar *FVertScrollBar = nullptr;
    QToolButton *FAutoScrollButton = nullptr;
    QMenu *FPopupMenu = nullptr;
};
