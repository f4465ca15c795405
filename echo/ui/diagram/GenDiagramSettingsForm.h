#pragma once

#include "Colors.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TChart;
class TChartAxis;
class TChartSeries;
class TColorComboBox;
class TDiagramAxisSettingsFrame;
class TDiagramSeriesSettingsFrame;
class TIniFile;

class TGenDiagramSettingsForm;

// An entry of the settings tree for one vertical axis: its node, its page and
// the frame on it. Freeing the entry deletes node and page.
class TMyAxisItem
{
public:
    TMyAxisItem(TGenDiagramSettingsForm *form, const QString &name);
    ~TMyAxisItem();
    int32_t FAxisIndexID = -1; // 101 left, 102 right, else the custom axis index
    QString FName;
    TChartAxis *ChartAxis() const { return FChartAxis; }
    void SetChartAxis(TChartAxis *axis);
    QTreeWidgetItem *FNode = nullptr;
    QWidget *FPageItem = nullptr;
    TDiagramAxisSettingsFrame *FAxisFrameItem = nullptr;

private:
    TChartAxis *FChartAxis = nullptr;
};

class TMySeriesItem
{
public:
    TMySeriesItem(TGenDiagramSettingsForm *form, const QString &name);
    ~TMySeriesItem();
    int32_t FSeriesIndexID = -1; // the series' place in the chart
    QString FName;
    TChartSeries *ChartSeries() const { return FChartSeries; }
    void SetChartSeries(TChartSeries *series);
    QTreeWidgetItem *FNode = nullptr;
    QWidget *FPageItem = nullptr;
    TDiagramSeriesSettingsFrame *FSeriesFrameItem = nullptr;

private:
    TChartSeries *FChartSeries = nullptr;
};

// The chart settings dialog: title, background, legend, axis colours and
// scales and series format of one chart, kept as a section of the program's
// settings file so a chart kind looks the same each time it opens.
//
// Life: create, set file and section, SetChart (reads the chart, then loads
// the saved look into it); each show starts the controls from the chart.
class TGenDiagramSettingsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TGenDiagramSettingsForm(QWidget *owner = nullptr);
    ~TGenDiagramSettingsForm() override;

    TChart *MyChart() const;
    void SetChart(TChart *myChart);
    void RefreshFromChart();
    void RefreshFromFile();

    int SaveLoadSettingMode() const { return FSaveLoadSettingsMode; }
    void SetSaveLoadSettingMode(int value) { FSaveLoadSettingsMode = value; }
    QString SaveLoadSettingsFileName() const { return FSaveLoadSettingsFileName; }
    void SetSaveLoadSettingsFileName(const QString &value);
    QString SaveLoadSettingsSectionName() const { return FSaveLoadSettingsSectionName; }
    void SetSaveLoadSettingsSectionName(const QString &value) { FSaveLoadSettingsSectionName = value; }
    bool SaveLoadSettingsEnabled() const { return FSaveLoadSettingsEnabled; }
    void SetSaveLoadSettingsEnabled(bool value) { FSaveLoadSettingsEnabled = value; }
    bool AxisCaptionAddAllMenuItem() const { return FAxisNameAddAllMenuItem; }
    void SetAxisCaptionAddAllMenuItem(bool value) { FAxisNameAddAllMenuItem = value; }
    bool SeriesCaptionAddAllMenuItem() const { return FSeriesNameAddAllMenutItem; }
    void SetSeriesCaptionAddAllMenuItem(bool value) { FSeriesNameAddAllMenutItem = value; }
    bool SelectedItemOn() const { return FSelectedItemOn; }
    void SetSelectedItemOn(bool value) { FSelectedItemOn = value; }
    TColor SelectedItemColor() const { return FSelectedItemColor; }
    void SetSelectedItemColor(TColor value) { FSelectedItemColor = value; }
    bool SettingsChanged() const { return FSettingsChanged; }

    // Fired after the settings were applied to the chart.
    std::function<void(QObject *sender)> OnSettingsApplyTo;

    virtual void ApplySettingsToChart();
    virtual void ReadFromChart();
    virtual void ReadFromChartWithDefaults();
    virtual bool SaveExtraSettings(TIniFile *ini, const QString &section);
    virtual bool LoadExtraSettings(TIniFile *ini, const QString &section);

    // Saving re-reads the file, changes only this dialog's keys and writes the
    // file atomically: false, with the file left as it was, when it cannot be
    // read or written, or without file, section or chart.
    bool WriteSettingsToIni(const QString &fileName, const QString &section);
    bool ReadSettingsFromIni(const QString &fileName, const QString &section);
    bool SaveSettings();
    bool LoadSettings();

    // Entries and controls, for tests and the gallery.
    const std::vector<std::unique_ptr<TMyAxisItem>> &AxisItems() const { return FMyAxisList; }
    const std::vector<std::unique_ptr<TMySeriesItem>> &SeriesItems() const { return FMySeriesList; }
    QTreeWidget *SettingsTree() const { return FTree; }
    QStackedWidget *Pages() const { return FPages; }
    QLabel *HeaderPanel() const { return FHeader; }
    QPushButton *OkButton() const { return FOk; }
    QPushButton *CancelButton() const { return FCancel; }
    QPushButton *ApplyButton() const { return FApply; }
    QLineEdit *TitleEdit() const { return FTitleEdit; }
    QCheckBox *LegendVisibleCheck() const { return FLegendVisible; }
    TDiagramAxisSettingsFrame *HorizontalAxisFrame() const { return FHorizFrame; }
    TDiagramSeriesSettingsFrame *AllSeriesFrame() const { return FAllSeriesFrame; }
    // Shows the page of a tree node (found by its caption).
    bool SelectNode(const QString &caption);

    // The entry building blocks; frames report their changes to the dialog.
    QTreeWidgetItem *VerticalAxisNode() const { return FVertAxisNode; }
    QTreeWidgetItem *SeriesNode() const { return FSeriesNode; }
    QWidget *AddPage(const QString &caption, QTreeWidgetItem *node);
    void MarkSettingsChanged();
    void ClearSettingsChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void ExpandTree();
    void SetFormBusy(bool busy);
    // General controls from the chart (title, background, legend).
    void ReadGeneralFromChart();
    QWidget *PageFrame(QWidget *page) const;

private:
    void BuildGeneralPages();
    QWidget *BuildTitlePage();
    QWidget *BuildBackgroundPage();
    QWidget *BuildLegendPage();
    void ConnectGeneralControls();
    void ClearItems();
    void AddAxesFromChart();
    void AddAxisFromChart(TChartAxis *axis, int32_t index);
    TMyAxisItem *AddAxisItem(const QString &name);
    void AddSeriesListFromChart();
    void ReadAllSeriesSettings();
    TMySeriesItem *AddSeriesItem(const QString &name);
    void RefreshAxisItems();
    void RefreshSeriesItems();
    void AllSeriesSettingsChanged(int kind);
    void ApplyGeneralToChart();
    void NodeChanged(QTreeWidgetItem *node);
    void OkClick();
    void CancelClick();
    // mrOk, mrCancel, or mrNone to stay open.
    int CloseQuery();
    void WriteGeneral(TIniFile &ini, const QString &s) const;
    void ReadGeneral(const TIniFile &ini, const QString &s);
    static void WriteAxis(TIniFile &ini, const QString &section, const TChartAxis *axis);
    static void ReadAxis(const TIniFile &ini, const QString &section, TChartAxis *axis);
    static void WriteSeries(TIniFile &ini, const QString &section, const TChartSeries *series);
    static void ReadSeries(const TIniFile &ini, const QString &section, TChartSeries *series);

    QPointer<TChart> FMyChart;
    bool FSettingsChanged = false;
    std::vector<std::unique_ptr<TMyAxisItem>> FMyAxisList;
    std::vector<std::unique_ptr<TMySeriesItem>> FMySeriesList;
    int FSaveLoadSettingsMode = 0;
    QString FSaveLoadSettingsFileName;
    QString FSaveLoadSettingsSectionName;
    bool FSaveLoadSettingsEnabled = true;
    bool FAxisNameAddAllMenuItem = true;
    bool FSeriesNameAddAllMenutItem = true;
    bool FSelectedItemOn = false;
    TColor FSelectedItemColor = clNone;
    int FUpdating = 0;

    QTreeWidget *FTree;
    QTreeWidgetItem *FVertAxisNode = nullptr;
    QTreeWidgetItem *FSeriesNode = nullptr;
    QLabel *FHeader;
    QStackedWidget *FPages;
    QPushButton *FOk, *FCancel, *FApply;
    QLineEdit *FTitleEdit;
    QCheckBox *FTitleVisible;
    TColorComboBox *FTitleColor;
    TColorComboBox *FBackColor;
    QGroupBox *FGradient;
    TColorComboBox *FGradStart, *FGradMiddle, *FGradEnd;
    QCheckBox *FGradNoMiddle;
    TColorComboBox *FSubColor;
    QCheckBox *FSubVisible;
    QCheckBox *FLegendVisible;
    TColorComboBox *FLegStart, *FLegMiddle, *FLegEnd;
    QCheckBox *FLegTransparent, *FLegNoMiddle;
    TDiagramAxisSettingsFrame *FHorizFrame;
    TDiagramSeriesSettingsFrame *FAllSeriesFrame;
    QWidget *FGeneralPage = nullptr;
};
