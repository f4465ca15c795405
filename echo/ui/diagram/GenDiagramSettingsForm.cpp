/*
 * Runs the chart settings dialog: a tree whose nodes select pages, with fixed pages for the
 * general settings and one page for each listed axis and series. SetChart attaches a chart, and
 * ReadFromChart copies its look into the controls and rebuilds the axis and series entries. An
 * edit goes to MarkSettingsChanged, which enables Apply; the chart itself is changed only by
 * ApplySettingsToChart. FUpdating blocks that mark while controls are being filled, and
 * FSettingsChanged decides whether applying does anything and whether closing asks first.
 */
#include "GenDiagramSettingsForm.h"

#include "Chart.h"
#include "ColorComboBox.h"
#include "DialogService.h"
#include "DiagramAxisSettingsFrame.h"
#include "DiagramSeriesSettingsFrame.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data role under which a tree node keeps the pointer to its page. NodeChanged reads it back.
constexpr int DiagramPageRole = Qt::UserRole + 1;

QTreeWidgetItem *DiagramTreeNode(QTreeWidgetItem *parent, const QString &caption)
{
    return new QTreeWidgetItem(parent, QStringList{caption});
}

} // namespace

// ---- entries ----

TMyAxisItem::TMyAxisItem(TGenDiagramSettingsForm *, const QString &name) : FName(QStringLiteral("axis_name_") + name) {}

// The node goes before its page, because it holds a plain pointer to that page and must not be
// selectable once the page is gone. Deleting either one also takes it out of the tree or the page
// stack.
TMyAxisItem::~TMyAxisItem()
{
    delete FNode;
    delete FPageItem;
}

// Remembers the axis and loads it into the frame if there is one, so the frame has to be created
// before this call. The axis is not owned.
void TMyAxisItem::SetChartAxis(TChartAxis *axis)
{
    FChartAxis = axis;
    if (axis && FAxisFrameItem)
        FAxisFrameItem->LoadFromChartAxis(axis);
}

TMySeriesItem::TMySeriesItem(TGenDiagramSettingsForm *, const QString &name)
    : FName(QStringLiteral("series_name_") + name)
{
}

TMySeriesItem::~TMySeriesItem()
{
    delete FNode;
    delete FPageItem;
}

// Works like SetChartAxis: the frame must exist already for the series to be loaded, and the
// series is not owned.
void TMySeriesItem::SetChartSeries(TChartSeries *series)
{
    FChartSeries = series;
    if (series && FSeriesFrameItem)
        FSeriesFrameItem->LoadFromChartSeries(series);
}

// ---- construction ----

TGenDiagramSettingsForm::TGenDiagramSettingsForm(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(tr("Diagram Settings"));
    FTree = new QTreeWidget(this);
    FTree->setHeaderHidden(true);
    FTree->setMinimumWidth(170);
    FHeader = new QLabel(this);
    FHeader->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; color: white; padding: 4px;"
                                          " background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                          " stop:0 #1f4e8c, stop:1 #9db8dd); }"));
    FPages = new QStackedWidget(this);
    FOk = new QPushButton(tr("Ok"), this);
    FCancel = new QPushButton(tr("Cancel"), this);
    FApply = new QPushButton(tr("Apply"), this);
    FApply->setEnabled(false);
    FOk->setDefault(true);

    auto *right = new QVBoxLayout;
    right->addWidget(FHeader);
    right->addWidget(FPages, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(FTree);
    body->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FOk);
    buttons->addWidget(FCancel);
    buttons->addWidget(FApply);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // The pages come first, since the next call connects the controls they create.
    BuildGeneralPages();
    ConnectGeneralControls();
    connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) { NodeChanged(node); });
    connect(FOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(FCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    connect(FApply, &QPushButton::clicked, this, [this] { ApplySettingsToChart(); });
    ExpandTree();
    // Selected only after currentItemChanged is connected, so that NodeChanged runs and fills the
    // header for the first page.
    FTree->setCurrentItem(FTree->topLevelItem(0));
    resize(680, 460);
}

TGenDiagramSettingsForm::~TGenDiagramSettingsForm()
{
    // With a null chart this only detaches and drops the entries; nothing is read or loaded. If
    // the chart was null already, SetChart leaves the entries alone, so they are cleared once more
    // below, while the tree and the page stack still exist.
    SetChart(nullptr);
    ClearItems();
}

// Creates an empty page, owned by the stack once added, and links it to the node if one is given.
// The caption property is the text NodeChanged puts in the header.
QWidget *TGenDiagramSettingsForm::AddPage(const QString &caption, QTreeWidgetItem *node)
{
    auto *page = new QWidget;
    page->setProperty("caption", caption);
    FPages->addWidget(page);
    if (node)
        node->setData(0, DiagramPageRole, QVariant::fromValue(static_cast<QObject *>(page)));
    return page;
}

// Gives the page the vertical layout that callers then reach through page->layout(). It is meant
// for a page that has no layout yet.
QWidget *TGenDiagramSettingsForm::PageFrame(QWidget *page) const
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(1, 1, 1, 1);
    return page;
}

void TGenDiagramSettingsForm::BuildGeneralPages()
{
    auto *diagram = new QTreeWidgetItem(FTree, QStringList{tr("Diagram")});
    QTreeWidgetItem *title = DiagramTreeNode(diagram, tr("Title"));
    QTreeWidgetItem *background = DiagramTreeNode(diagram, tr("Background"));
    QTreeWidgetItem *legend = DiagramTreeNode(diagram, tr("Legend"));
    auto *axis = new QTreeWidgetItem(FTree, QStringList{tr("Axis")});
    QTreeWidgetItem *horizontal = DiagramTreeNode(axis, tr("Horizontal Axis"));
    FVertAxisNode = DiagramTreeNode(axis, tr("Vertical Axis"));
    FSeriesNode = new QTreeWidgetItem(FTree, QStringList{tr("Series")});
    QTreeWidgetItem *allSeries = DiagramTreeNode(FSeriesNode, tr("All Series"));

    FGeneralPage = AddPage(tr("Diagram - General Settings"), diagram);
    // The "Axis" and "Series" nodes only group their children, so both show the general page.
    axis->setData(0, DiagramPageRole, QVariant::fromValue(static_cast<QObject *>(FGeneralPage)));
    FSeriesNode->setData(0, DiagramPageRole, QVariant::fromValue(static_cast<QObject *>(FGeneralPage)));
    FPages->addWidget(BuildTitlePage());
    // Index 1 is the title page because only the general page was added before it; a page inserted
    // earlier would shift it.
    title->setData(0, DiagramPageRole, QVariant::fromValue(static_cast<QObject *>(FPages->widget(1))));
    QWidget *bg = BuildBackgroundPage();
    FPages->addWidget(bg);
    background->setData(0, DiagramPageRole, QVariant::fromValue(static_cast<QObject *>(bg)));
    QWidget *lg = BuildLegendPage();
    FPages->addWidget(lg);
    legend->setData(0, DiagramPageRole, QVariant::fromValue(static_cast<QObject *>(lg)));

    QWidget *horizPage = PageFrame(AddPage(tr("Diagram - Horizontal Axis Settings"), horizontal));
    FHorizFrame = new TDiagramAxisSettingsFrame(horizPage);
    horizPage->layout()->addWidget(FHorizFrame);
    // The scale settings are switched off and hidden for the horizontal axis; the colour is the
    // value that is read from and written to the chart.
    FHorizFrame->SetScalesAutomatic(true);
    FHorizFrame->SetEnabledScalesSettings(false);
    FHorizFrame->SetVisibleScalesSettings(false);
    FHorizFrame->OnChanged = [this](QObject *) { MarkSettingsChanged(); };
    AddPage(tr("Diagram - Vertical Axis Settings"), FVertAxisNode);
    QWidget *allPage = PageFrame(AddPage(tr("Diagram - All Series Settings"), allSeries));
    FAllSeriesFrame = new TDiagramSeriesSettingsFrame(allPage);
    allPage->layout()->addWidget(FAllSeriesFrame);
    FAllSeriesFrame->SetSeriesColorChangedEnabled(true);
    FAllSeriesFrame->OnChanged = [this](QObject *, int kind) { AllSeriesSettingsChanged(kind); };
}

QWidget *TGenDiagramSettingsForm::BuildTitlePage()
{
    auto *page = new QWidget;
    page->setProperty("caption", tr("Diagram - Title Settings"));
    auto *form = new QFormLayout(page);
    FTitleEdit = new QLineEdit(page);
    // The limit also holds for text set by the program: a title of 60 characters shows its first
    // 50.
    FTitleEdit->setMaxLength(50);
    FTitleVisible = new QCheckBox(tr("Title visible"), page);
    FTitleColor = new TColorComboBox(page);
    form->addRow(FTitleEdit);
    form->addRow(FTitleVisible);
    form->addRow(tr("Title Font Colour"), FTitleColor);
    return page;
}

QWidget *TGenDiagramSettingsForm::BuildBackgroundPage()
{
    auto *page = new QWidget;
    page->setProperty("caption", tr("Diagram - Background  Settings"));
    auto *layout = new QVBoxLayout(page);
    auto *colour = new QFormLayout;
    FBackColor = new TColorComboBox(page);
    colour->addRow(tr("Colour:"), FBackColor);
    FGradient = new QGroupBox(tr("Gradient colours"), page);
    FGradient->setCheckable(true);
    auto *grad = new QFormLayout(FGradient);
    FGradStart = new TColorComboBox(FGradient);
    FGradMiddle = new TColorComboBox(FGradient);
    FGradEnd = new TColorComboBox(FGradient);
    FGradNoMiddle = new QCheckBox(tr("No Middle"), FGradient);
    FSubColor = new TColorComboBox(FGradient);
    FSubVisible = new QCheckBox(tr("Visible Sub Gradient Colour"), FGradient);
    grad->addRow(tr("Start Colour:"), FGradStart);
    grad->addRow(tr("Middle Colour:"), FGradMiddle);
    grad->addRow(tr("End Colour:"), FGradEnd);
    grad->addRow(FGradNoMiddle);
    grad->addRow(FSubVisible, FSubColor);
    FSubColor->setVisible(false); // kept and saved, not offered
    FSubVisible->setVisible(false);
    layout->addLayout(colour);
    layout->addWidget(FGradient);
    layout->addStretch(1);
    return page;
}

QWidget *TGenDiagramSettingsForm::BuildLegendPage()
{
    auto *page = new QWidget;
    page->setProperty("caption", tr("Diagram - Legend Settings"));
    auto *layout = new QVBoxLayout(page);
    FLegendVisible = new QCheckBox(tr("Legend visible"), page);
    auto *colours = new QGroupBox(tr("Legend colours"), page);
    auto *form = new QFormLayout(colours);
    FLegStart = new TColorComboBox(colours);
    FLegMiddle = new TColorComboBox(colours);
    FLegEnd = new TColorComboBox(colours);
    FLegTransparent = new QCheckBox(tr("Transparens"), colours);
    FLegNoMiddle = new QCheckBox(tr("No Middle"), colours);
    form->addRow(tr("Start Colour:"), FLegStart);
    form->addRow(tr("Middle Colour:"), FLegMiddle);
    form->addRow(tr("End Colour:"), FLegEnd);
    form->addRow(FLegTransparent);
    form->addRow(FLegNoMiddle);
    layout->addWidget(FLegendVisible);
    layout->addWidget(colours);
    layout->addStretch(1);
    return page;
}

// The signals used for the text, the check boxes and the gradient group are emitted by user
// actions and not by setText or setChecked, so filling those controls marks nothing.
void TGenDiagramSettingsForm::ConnectGeneralControls()
{
    const auto changed = [this] { MarkSettingsChanged(); };
    connect(FTitleEdit, &QLineEdit::textEdited, this, changed);
    for (QCheckBox *c : {FTitleVisible, FGradNoMiddle, FSubVisible, FLegendVisible, FLegTransparent, FLegNoMiddle})
        connect(c, &QCheckBox::clicked, this, changed);
    connect(FGradient, &QGroupBox::clicked, this, changed);
    for (TColorComboBox *c : {FTitleColor, FBackColor, FGradStart, FGradMiddle, FGradEnd, FSubColor, FLegStart,
                              FLegMiddle, FLegEnd})
        c->OnChange = [this](QObject *) { MarkSettingsChanged(); };
}

// ---- state ----

void TGenDiagramSettingsForm::SetSaveLoadSettingsFileName(const QString &value)
{
    if (FSaveLoadSettingsFileName != value)
        FSaveLoadSettingsFileName = value;
}

// Records the first edit and enables Apply. Further edits change nothing until the flag is
// cleared, and calls made while FUpdating is above zero are ignored.
void TGenDiagramSettingsForm::MarkSettingsChanged()
{
    if (FUpdating > 0 || FSettingsChanged)
        return;
    FSettingsChanged = true;
    FApply->setEnabled(true);
}

void TGenDiagramSettingsForm::ClearSettingsChanged()
{
    FSettingsChanged = false;
    FApply->setEnabled(false);
}

void TGenDiagramSettingsForm::ExpandTree()
{
    FTree->expandAll();
    if (FTree->currentItem())
        FTree->scrollToItem(FTree->currentItem());
}

void TGenDiagramSettingsForm::SetFormBusy(bool busy)
{
    setEnabled(!busy);
}

// Shows the page linked to the node. A null node, which Qt passes when no item is current, or a
// node without a page leaves the current page in place.
void TGenDiagramSettingsForm::NodeChanged(QTreeWidgetItem *node)
{
    if (!node)
        return;
    auto *page = qobject_cast<QWidget *>(node->data(0, DiagramPageRole).value<QObject *>());
    if (!page)
        return;
    FPages->setCurrentWidget(page);
    FHeader->setText(page->property("caption").toString());
}

// Looks for the exact caption at every level of the tree and selects the first match, which in
// turn switches the page. Returns false and keeps the selection if there is none.
bool TGenDiagramSettingsForm::SelectNode(const QString &caption)
{
    const QList<QTreeWidgetItem *> found = FTree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    FTree->setCurrentItem(found.first());
    return true;
}

// ---- attaching ----

void TGenDiagramSettingsForm::SetChart(TChart *myChart)
{
    if (myChart == FMyChart) {
        if (myChart)
            RefreshFromChart();
    } else {
        FMyChart = myChart;
        // Needed here for a null chart, since ReadFromChart clears the entries itself but is then
        // not called.
        ClearItems();
        if (myChart)
            ReadFromChart();
    }
    if (FSaveLoadSettingsEnabled)
        RefreshFromFile();
}

void TGenDiagramSettingsForm::RefreshFromChart()
{
    if (!FMyChart)
        return;
    SetFormBusy(true);
    ReadFromChart();
    SetFormBusy(false);
    ClearSettingsChanged();
}

// Does nothing without a chart or with saving and loading switched off. Loaded values count as
// unchanged, so the flag is cleared afterwards.
void TGenDiagramSettingsForm::RefreshFromFile()
{
    if (!FMyChart || !FSaveLoadSettingsEnabled)
        return;
    SetFormBusy(true);
    LoadSettings();
    SetFormBusy(false);
    ClearSettingsChanged();
}

// Destroys the entries, and with them their tree nodes and pages. Pointers returned by AddAxisItem
// and AddSeriesItem are invalid from here on.
void TGenDiagramSettingsForm::ClearItems()
{
    FMyAxisList.clear();
    FMySeriesList.clear();
}

// ---- reading the chart ----

void TGenDiagramSettingsForm::ReadGeneralFromChart()
{
    ++FUpdating;
    FTitleEdit->setText(FMyChart->TitleText());
    FTitleVisible->setChecked(FMyChart->TitleVisible());
    FTitleColor->SetSelected(FMyChart->TitleColor());
    FBackColor->SetSelected(FMyChart->Color());
    FGradient->setChecked(FMyChart->GradientVisible());
    FGradStart->SetSelected(FMyChart->GradientStartColor());
    FGradMiddle->SetSelected(FMyChart->GradientMiddleColor());
    FGradEnd->SetSelected(FMyChart->GradientEndColor());
    // clNone as the middle colour stands for "no middle", so the check is derived from the colour.
    // ApplyGeneralToChart turns a ticked check back into clNone; the legend works the same way.
    FGradNoMiddle->setChecked(FMyChart->GradientMiddleColor() == clNone);
    FSubColor->SetSelected(FMyChart->SubGradientStartColor());
    FSubVisible->setChecked(FMyChart->SubGradientVisible());
    FLegendVisible->setChecked(FMyChart->LegendVisible());
    FLegTransparent->setChecked(FMyChart->LegendTransparent());
    FLegStart->SetSelected(FMyChart->LegendStartColor());
    FLegMiddle->SetSelected(FMyChart->LegendMiddleColor());
    FLegEnd->SetSelected(FMyChart->LegendEndColor());
    FLegNoMiddle->setChecked(FMyChart->LegendMiddleColor() == clNone);
    --FUpdating;
}

// Reads everything and builds the axis and series entries from scratch, so edits not yet applied
// are lost. Use ReadFromChartWithDefaults to refresh the existing entries instead.
void TGenDiagramSettingsForm::ReadFromChart()
{
    if (!FMyChart)
        return;
    ReadGeneralFromChart();
    ClearItems();
    ++FUpdating;
    AddAxesFromChart();
    AddSeriesListFromChart();
    --FUpdating;
    ClearSettingsChanged();
    // The entries were created anew, and new tree nodes start out collapsed.
    ExpandTree();
}

void TGenDiagramSettingsForm::AddAxesFromChart()
{
    FHorizFrame->SetAxisColor(FMyChart->BottomAxis()->TitleColor());
    // The left and right axes get the fixed numbers 101 and 102 and custom axes their own index
    // from 0, so the numbers stay distinct up to 101 custom axes.
    if (FMyChart->LeftAxis()->Visible())
        AddAxisFromChart(FMyChart->LeftAxis(), 101);
    if (FMyChart->RightAxis()->Visible())
        AddAxisFromChart(FMyChart->RightAxis(), 102);
    for (int i = 0; i < FMyChart->CustomAxisCount(); ++i)
        AddAxisFromChart(FMyChart->CustomAxis(i), i);
}

// Adds an entry named after the axis title without its unit. A title without a bracket is used
// whole, and an axis titled "NO_VISIBLE_AXES" gets no entry.
void TGenDiagramSettingsForm::AddAxisFromChart(TChartAxis *axis, int32_t index)
{
    const QString title = axis->Title();
    if (title == QLatin1String("NO_VISIBLE_AXES"))
        return;
    const qsizetype bracket = title.indexOf(QLatin1Char('['));
    // The unit part begins with a blank: "Level [m] - (Lev)" is the entry "Level".
    const QString name = bracket < 0 ? title : title.left(bracket).trimmed();
    TMyAxisItem *item = AddAxisItem(name);
    item->SetChartAxis(axis);
    item->FAxisIndexID = index;
}

// Builds the node, page and frame of one axis and returns the entry, still without an axis. The
// list owns it through a unique_ptr, so the returned pointer stays good while the list grows.
TMyAxisItem *TGenDiagramSettingsForm::AddAxisItem(const QString &name)
{
    auto item = std::make_unique<TMyAxisItem>(this, name);
    item->FNode = new QTreeWidgetItem(FVertAxisNode, QStringList{FAxisNameAddAllMenuItem ? name + QLatin1Char(' ')
                                                                         + tr("Axis") : name});
    item->FPageItem = PageFrame(AddPage(tr("Diagram - %1 Axis Settings").arg(name), item->FNode));
    item->FAxisFrameItem = new TDiagramAxisSettingsFrame(item->FPageItem);
    item->FPageItem->layout()->addWidget(item->FAxisFrameItem);
    item->FAxisFrameItem->OnChanged = [this](QObject *) { MarkSettingsChanged(); };
    FMyAxisList.push_back(std::move(item));
    return FMyAxisList.back().get();
}

void TGenDiagramSettingsForm::AddSeriesListFromChart()
{
    ReadAllSeriesSettings();
    for (int i = 0; i < FMyChart->SeriesCount(); ++i) {
        TChartSeries *series = FMyChart->Series(i);
        // Series with a negative tag or not meant for the editor get no page.
        if (series->Tag() < 0 || !series->ShowInEditor())
            continue;
        TMySeriesItem *item = AddSeriesItem(series->Title());
        // This is the index in the chart, not in the list of entries: if series 0 is skipped, the
        // first entry holds 1.
        item->FSeriesIndexID = i;
        item->SetChartSeries(series);
    }
}

// Takes the first series of the chart as the sample for the "All Series" page, even if that series
// has no entry of its own. Its kind thereby decides whether the page offers points or pattern
// settings.
void TGenDiagramSettingsForm::ReadAllSeriesSettings()
{
    if (FMyChart->SeriesCount() > 0)
        FAllSeriesFrame->LoadFromChartSeries(FMyChart->Series(0));
}

TMySeriesItem *TGenDiagramSettingsForm::AddSeriesItem(const QString &name)
{
    auto item = std::make_unique<TMySeriesItem>(this, name);
    item->FNode = new QTreeWidgetItem(FSeriesNode, QStringList{FSeriesNameAddAllMenutItem ? name + QLatin1Char(' ')
                                                                       + tr("Series") : name});
    item->FPageItem = PageFrame(AddPage(tr("Diagram - %1 Series Settings").arg(name), item->FNode));
    item->FSeriesFrameItem = new TDiagramSeriesSettingsFrame(item->FPageItem);
    item->FPageItem->layout()->addWidget(item->FSeriesFrameItem);
    item->FSeriesFrameItem->OnChanged = [this](QObject *, int) { MarkSettingsChanged(); };
    FMySeriesList.push_back(std::move(item));
    return FMySeriesList.back().get();
}

// Reloads the existing entries from the axes they point to, which must still be alive. No entry is
// added or removed.
void TGenDiagramSettingsForm::RefreshAxisItems()
{
    FHorizFrame->SetAxisColor(FMyChart->BottomAxis()->TitleColor());
    for (auto &item : FMyAxisList)
        if (item->ChartAxis())
            item->FAxisFrameItem->LoadFromChartAxis(item->ChartAxis());
}

void TGenDiagramSettingsForm::RefreshSeriesItems()
{
    ReadAllSeriesSettings();
    for (auto &item : FMySeriesList)
        if (item->ChartSeries())
            item->FSeriesFrameItem->LoadFromChartSeries(item->ChartSeries());
}

// Refreshes the controls without rebuilding the entries, so a series added to the chart since the
// last ReadFromChart gets no page here.
void TGenDiagramSettingsForm::ReadFromChartWithDefaults()
{
    if (!FMyChart)
        return;
    ReadGeneralFromChart();
    ++FUpdating;
    RefreshAxisItems();
    // These defaults are set before RefreshSeriesItems, which loads the first series over them.
    // They remain for a chart without series and for values that series does not load, such as the
    // point size 4 when it is not a line.
    FAllSeriesFrame->SetSeriesColor(clRed);
    FAllSeriesFrame->SetSeriesWidth(1);
    FAllSeriesFrame->SetSeriesMarkOn(false);
    FAllSeriesFrame->SetSeriesPointsOn(true);
    FAllSeriesFrame->SetSeriesPointsSize(4);
    FAllSeriesFrame->SetSeriesPatternType(0);
    FAllSeriesFrame->SetSeriesPatternColor(clSilver);
    FAllSeriesFrame->SetSeriesPatternTransparancy(0);
    RefreshSeriesItems();
    --FUpdating;
    ClearSettingsChanged();
    ExpandTree();
}

// Copies just the setting that was edited to the series pages, so the other differences between
// the series survive. The chart is untouched until the settings are applied.
void TGenDiagramSettingsForm::AllSeriesSettingsChanged(int kind)
{
    for (auto &item : FMySeriesList) {
        TDiagramSeriesSettingsFrame *f = item->FSeriesFrameItem;
        switch (kind) {
        case TDiagramSeriesSettingsFrame::ckColor: f->SetSeriesColor(FAllSeriesFrame->SeriesColor()); break;
        case TDiagramSeriesSettingsFrame::ckWidth: f->SetSeriesWidth(FAllSeriesFrame->SeriesWidth()); break;
        case TDiagramSeriesSettingsFrame::ckMarks: f->SetSeriesMarkOn(FAllSeriesFrame->SeriesMarkOn()); break;
        case TDiagramSeriesSettingsFrame::ckPoints:
            // Only pages that show the point group take the point settings, which after loading
            // means those of line series.
            if (f->SeriesPointsVisible()) {
                f->SetSeriesPointsOn(FAllSeriesFrame->SeriesPointsOn());
                f->SetSeriesPointsSize(FAllSeriesFrame->SeriesPointsSize());
            }
            break;
        default: break;
        }
    }
    MarkSettingsChanged();
}

// ---- applying ----

void TGenDiagramSettingsForm::ApplyGeneralToChart()
{
    TChart *c = FMyChart;
    c->SetTitleText(FTitleEdit->text());
    c->SetTitleVisible(FTitleVisible->isChecked());
    c->SetTitleColor(FTitleColor->Selected());
    c->SetColor(FBackColor->Selected());
    c->SetGradientVisible(FGradient->isChecked());
    c->SetGradientStartColor(FGradStart->Selected());
    c->SetGradientEndColor(FGradEnd->Selected());
    c->SetGradientMiddleColor(FGradNoMiddle->isChecked() ? clNone : FGradMiddle->Selected());
    c->SetSubGradientStartColor(FSubColor->Selected());
    c->SetSubGradientVisible(FSubVisible->isChecked());
    c->SetLegendVisible(FLegendVisible->isChecked());
    // The legend look is written only if the legend is shown, so a hidden legend keeps its colours
    // in the chart.
    if (c->LegendVisible()) {
        c->SetLegendTransparent(FLegTransparent->isChecked());
        c->SetLegendStartColor(FLegStart->Selected());
        c->SetLegendEndColor(FLegEnd->Selected());
        c->SetLegendMiddleColor(FLegNoMiddle->isChecked() ? clNone : FLegMiddle->Selected());
    }
    c->BottomAxis()->SetTitleColor(FHorizFrame->AxisColor());
}

// Does nothing unless something was changed. Without a chart the flag is still cleared, the
// callback still runs and the settings are still saved if that is enabled.
void TGenDiagramSettingsForm::ApplySettingsToChart()
{
    if (!FSettingsChanged)
        return;
    if (FMyChart) {
        ApplyGeneralToChart();
        for (auto &item : FMyAxisList)
            if (item->ChartAxis())
                item->FAxisFrameItem->WriteToChartAxis(item->ChartAxis());
        for (auto &item : FMySeriesList)
            if (item->ChartSeries())
                item->FSeriesFrameItem->WriteToChartSeries(item->ChartSeries());
    }
    // Cleared before the callback, so a handler that calls back into this method returns at once
    // instead of applying twice.
    ClearSettingsChanged();
    if (OnSettingsApplyTo)
        OnSettingsApplyTo(this);
    if (FSaveLoadSettingsEnabled)
        SaveSettings();
}

// ---- showing and closing ----

void TGenDiagramSettingsForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The controls are filled again from the chart when the dialog is shown, which drops edits
    // left over from a cancelled session.
    ReadFromChartWithDefaults();
}

void TGenDiagramSettingsForm::OkClick()
{
    ApplySettingsToChart();
    done(QDialog::Accepted);
}

void TGenDiagramSettingsForm::CancelClick()
{
    // The chart keeps its look; the controls are read again at the next show.
    ClearSettingsChanged();
    done(QDialog::Rejected);
}

// Asks about unapplied changes and returns the outcome: mrOk if nothing changed or the changes
// were applied, mrCancel if they were discarded, mrNone if the dialog should stay open.
int TGenDiagramSettingsForm::CloseQuery()
{
    if (!FSettingsChanged)
        return mrOk;
    switch (DialogService().MessageDlg(tr("The settings changed!\r\nSave the new settings?"), mtConfirmation,
                                       mbYesNoCancel)) {
    case mrYes: ApplySettingsToChart(); return mrOk;
    case mrNo: ClearSettingsChanged(); return mrCancel;
    default: return mrNone;
    }
}

// Finishes through done and not through the base class, whose closeEvent calls reject, which here
// leads back to close.
void TGenDiagramSettingsForm::closeEvent(QCloseEvent *event)
{
    const int answer = CloseQuery();
    if (answer == mrNone) {
        event->ignore();
        return;
    }
    event->accept();
    done(answer == mrOk ? QDialog::Accepted : QDialog::Rejected);
}

// QDialog calls this for the Escape key. The Cancel button does not come this way: CancelClick
// calls done directly and drops the changes without a question.
void TGenDiagramSettingsForm::reject()
{
    close(); // Escape asks like the window's close button
}

TChart *TGenDiagramSettingsForm::MyChart() const
{
    return FMyChart;
}
