/*
 * Sets up a dialog around a chart with six fixed series, five side panels and a list of named
 * commands, and follows one echo info storage at a time. The constructor builds the widgets; Init
 * has to follow once, after a subclass is constructed, to create the settings dialog, read the
 * saved look and hide the panels. Storage notices arrive through one event link and lead to
 * virtual hooks, several of them empty here, so that a subclass does the drawing. A refresh
 * command passes through ExecuteRefresh to OnRefreshStart, and redrawing starts when the storage
 * clears its refresh flag. Updates nest, and the outermost end brings the scroll bar and an open
 * settings dialog up to date.
 */
#include "BaseListMapWForm.h"

#include "Chart.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoListMapLogic.h"
#include "EchoChartNavigation.h"
#include "EchoMapDiagramSettingsForm.h"
#include "EchoMapInfoParameters.h"
#include "EchoMapItems.h"
#include "ProgramSettingsFile.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

// ---- creation ----

TBaseListMapWForm::TBaseListMapWForm(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(tr("Echo map"));
    // The height of 482 asked for below is under this minimum of 500, so Qt raises it and the
    // window starts at 884 x 500.
    setMinimumSize(625, 500);
    resize(884, 482);
    // The order of these calls matters: the button panel and the menus look up their commands by
    // name, BuildLayout creates the chart that BuildChart and BuildFixedSeries then configure, and
    // the menus attach to the panels and the chart.
    BuildActions();
    BuildLayout();
    BuildChart();
    BuildFixedSeries();
    BuildPopupMenu();
    ConnectActions();
    // The two extra horizontal axes can be used only if BuildChart has left at least two custom
    // axes on the chart. With fewer, the axis pointers and FExtraAxisNum keep the values they had.
    if (FChart->CustomAxisCount() >= 2) {
        FBottom2Axes = FChart->CustomAxis(0);
        FBottom3Axes = FChart->CustomAxis(1);
        FBottom2Axes->ClearItems();
        FBottom3Axes->ClearItems();
        FExtraAxisNum = 2;
    }
    // One link object serves every storage the window is given in turn: SetEchoInfoStorageHolder
    // moves it from the old storage to the new one, so these handlers are set only once.
    FLinksEchoInfoStorageHolder = std::make_unique<TEchoInfoSHEventLink>();
    FLinksEchoInfoStorageHolder->SetOnSetRefreshFlag([this](QObject *) { StorageSetRefreshFlag(); });
    FLinksEchoInfoStorageHolder->SetOnClearRefreshFlag([this](QObject *) { StorageClearRefreshFlag(); });
    FLinksEchoInfoStorageHolder->SetOnParamInfoChanged([this](QObject *) { StorageParamInfoChanged(); });
    // The form sees key presses before its controls.
    qApp->installEventFilter(this);
    // A device's or a file's window: it never keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
}

// Second stage of creation, kept out of the constructor because a virtual call made there would
// not reach a subclass's override, such as its own settings dialog.
void TBaseListMapWForm::Init()
{
    // A repeated call does nothing; otherwise a second settings dialog and second menu entries for
    // the fixed series would be made.
    if (FInitDone)
        return;
    FInitDone = true;
    FDiagramSettingsForm = CreateDiagramSettingsForm();
    // The flags start clean here and are cleared again after the dialog has read the chart, since
    // the series added in between are then already in its lists.
    FChangedAxisNum = FChangedSeriesNum = false;
    CreateADIncAndUVSeries();
    for (int i = 0; i < FixedSeriesCount; ++i)
        AddSeriesMenuItem(FChart->Series(i), nullptr);
    // A subclass may answer null from CreateDiagramSettingsForm; the window then works without a
    // settings dialog and no saved look is read.
    if (FDiagramSettingsForm) {
        // The dialog's lists take in every series before the saved look is read.
        FDiagramSettingsForm->RefreshFromChart();
        // Has to follow RefreshFromChart, so that the saved look meets lists that already hold the
        // series.
        FDiagramSettingsForm->RefreshFromFile();
        FChangedAxisNum = FChangedSeriesNum = false;
    }
    // The panels a subclass allowed in its constructor stay allowed (all start hidden).
    for (int p = 0; p < PanelCount; ++p)
        SetPossibleUse(p, FPossibleUse[p]);
    for (int p = 0; p < PanelCount; ++p)
        FPanels[p]->setVisible(false);
    // Runs after all panels have been hidden, so that each call sees the final state of the others
    // as well.
    for (int p = 0; p < PanelCount; ++p)
        PanelVisibilityChanged(p);
    // Lifts the window to its minimum size in case that has grown since the constructor; a larger
    // size is kept.
    resize(std::max(width(), minimumWidth()), std::max(height(), minimumHeight()));
    // The remembered size is the one a splitter or layout can change: the width for the left and
    // right panels, the height for the other three.
    for (int p = 0; p < PanelCount; ++p)
        FPanelOldSize[p] = (p == PanelLeft || p == PanelRight) ? FPanels[p]->width() : FPanels[p]->height();
    UpdateHorizScrollBar();
}

TBaseListMapWForm::~TBaseListMapWForm()
{
    qApp->removeEventFilter(this);
    // Takes the link off the storage while the link still exists; the storage would otherwise keep
    // a pointer to a destroyed object. The subclass part is already gone here, so the hooks called
    // on the way run in this class's version.
    SetEchoInfoStorageHolder(nullptr);
}

const QCursor &TBaseListMapWForm::DragCopyCursor()
{
    // Built at the first call and kept for the rest of the program, because a QPixmap can be made
    // only once the GUI application exists.
    static const QCursor cursor = [] {
        // The resources of a static library are registered by hand.
        Q_INIT_RESOURCE(echo_ui);
        QPixmap pixmap(32, 32);
        // A new QPixmap has undefined content, so it is cleared before the drawing is laid over
        // it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        QSvgRenderer(QStringLiteral(":/echo_ui/DragCopyCursor.svg")).render(&painter);
        // The hot spot is the pixel at (1, 1), close to the upper left corner of the 32 x 32
        // picture.
        return QCursor(pixmap, 1, 1);
    }();
    return cursor;
}

// ---- layout ----

void TBaseListMapWForm::BuildLayout()
{
    for (int p = 0; p < PanelCount; ++p) {
        FPanels[p] = new QFrame(this);
        // Makes the panel send customContextMenuRequested, which BuildPopupMenu connects to the
        // panel's own menu.
        FPanels[p]->setContextMenuPolicy(Qt::CustomContextMenu);
    }
    // Indexed by the panel constants, so the order here has to follow their values; the same holds
    // for the list of Hide commands in BuildPopupMenu.
    const char *names[PanelCount] = {"BalPanel", "JobbPanel", "BottomPanel", "RightClientPanelBottomGombokPanel",
                                     "RightClientPanelTopCPanel"};
    for (int p = 0; p < PanelCount; ++p)
        FPanels[p]->setObjectName(QLatin1String(names[p]));
    FPanels[PanelLeft]->resize(120, FPanels[PanelLeft]->height());
    FPanels[PanelRight]->resize(120, FPanels[PanelRight]->height());
    FPanels[PanelBottom]->setMinimumHeight(38);
    FPanels[PanelTop]->setFixedHeight(96);

    auto *rightClient = new QWidget(this);
    rightClient->setObjectName(QStringLiteral("RightClientPanel"));
    auto *clientLayout = new QVBoxLayout(rightClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(2);
    clientLayout->addWidget(FPanels[PanelTop]);
    // Has to come before the next line: BuildChartArea also creates FRightClientPanelBottomPanel,
    // the strip with the horizontal scroll bar.
    clientLayout->addWidget(BuildChartArea(), 1);
    clientLayout->addWidget(FRightClientPanelBottomPanel);
    clientLayout->addWidget(BuildButtonPanel());

    FHorizSplitter = new QSplitter(Qt::Horizontal);
    FHorizSplitter->addWidget(FPanels[PanelLeft]);
    FHorizSplitter->addWidget(rightClient);
    FHorizSplitter->addWidget(FPanels[PanelRight]);
    // Only the middle part has a stretch factor, so extra window width goes to the chart while the
    // side panels keep theirs.
    FHorizSplitter->setStretchFactor(1, 1);
    // A drag of the handle can't squeeze a panel to nothing; panels disappear only by being
    // hidden, which keeps the menu ticks meaningful.
    FHorizSplitter->setChildrenCollapsible(false);
    FVertSplitter = new QSplitter(Qt::Vertical);
    FVertSplitter->addWidget(FHorizSplitter);
    FVertSplitter->addWidget(FPanels[PanelBottom]);
    FVertSplitter->setStretchFactor(0, 1);
    FVertSplitter->setChildrenCollapsible(false);
    connect(FHorizSplitter, &QSplitter::splitterMoved, this, [this] { SplitterMoved(); });
    connect(FVertSplitter, &QSplitter::splitterMoved, this, [this] { SplitterMoved(); });
    // The three parts add up to 120 + 644 + 120 = 884, the width the constructor asks for.
    FHorizSplitter->setSizes({120, 644, 120});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FVertSplitter);
}

QWidget *TBaseListMapWForm::BuildChartArea()
{
    auto *area = new QWidget(this);
    auto *row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    FChart = new TChart(area);
    FChart->setObjectName(QStringLiteral("EchoListMapChart"));
    row->addWidget(FChart, 1);

    // Info labels lie over the chart, at its top.
    auto *overlay = new QVBoxLayout(FChart);
    // Makes a bold, hidden label on the chart; a pointSize of 0 keeps the default font size.
    auto makeLabel = [this](const char *name, int pointSize) {
        auto *label = new QLabel(FChart);
        label->setObjectName(QLatin1String(name));
        QFont font = label->font();
        font.setBold(true);
        if (pointSize > 0)
            font.setPointSize(pointSize);
        label->setFont(font);
        // Without this a visible label would swallow the mouse over its area, and zooming, panning
        // and clicks there would not reach the chart.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->hide();
        return label;
    };
    FNoEchoSignalMsgInfoLabel = makeLabel("NoEchoSignalMsgInfoLabel", 16);
    FNoEchoSignalMsgInfoLabel->setAlignment(Qt::AlignCenter);
    FBalFelsoSarokInfoLabel = makeLabel("BalFelsoSarokInfoLabel", 0);
    FBalFelsoSarokInfoLabel->setForegroundRole(QPalette::Highlight);
    FTHInvalidMsgLabel = makeLabel("THInvalidMsgLabel", 0);
    FTHInvalidMsgLabel->setAlignment(Qt::AlignCenter);
    FTHInvalidMsgLabel->setWordWrap(true); // a long message wraps inside a narrow chart
    overlay->addWidget(FBalFelsoSarokInfoLabel, 0, Qt::AlignLeft | Qt::AlignTop);
    overlay->addWidget(FNoEchoSignalMsgInfoLabel, 0, Qt::AlignHCenter | Qt::AlignTop);
    overlay->addWidget(FTHInvalidMsgLabel, 0, Qt::AlignTop);
    // The stretch takes the remaining height, so the labels stay at the top. A hidden label takes
    // no room, and those below it move up.
    overlay->addStretch(1);

    FRightClientPanelRightPanel = new QWidget(area);
    FRightClientPanelRightPanel->setObjectName(QStringLiteral("RightClientPanelRightPanel"));
    FRightClientPanelRightPanel->setFixedWidth(18);
    auto *rightCol = new QVBoxLayout(FRightClientPanelRightPanel);
    rightCol->setContentsMargins(0, 0, 0, 0);
    FAutoScrollVertButton = new QToolButton(FRightClientPanelRightPanel);
    FAutoScrollVertButton->setCheckable(true);
    FVertScrollBar = new QScrollBar(Qt::Vertical, FRightClientPanelRightPanel);
    // Range and value are set before valueChanged is connected further down, so building the
    // window does not run the scroll handlers.
    FVertScrollBar->setRange(0, 100);
    FVertScrollBar->setValue(100);
    rightCol->addWidget(FAutoScrollVertButton);
    rightCol->addWidget(FVertScrollBar, 1);
    FRightClientPanelRightPanel->hide();
    row->addWidget(FRightClientPanelRightPanel);

    FRightClientPanelBottomPanel = new QWidget(this);
    FRightClientPanelBottomPanel->setObjectName(QStringLiteral("RightClientPanelBottomPanel"));
    auto *bottomRow = new QHBoxLayout(FRightClientPanelBottomPanel);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    FHorizScrollBar = new QScrollBar(Qt::Horizontal, FRightClientPanelBottomPanel);
    FHorizScrollBar->setRange(0, 100);
    FHorizScrollBar->setEnabled(false);
    FAutoScrollHorizButton = new QToolButton(FRightClientPanelBottomPanel);
    FAutoScrollHorizButton->setCheckable(true);
    FAutoScrollHorizButton->hide();
    FAutoAlignButton = new QToolButton(FRightClientPanelBottomPanel);
    FAutoAlignButton->hide();
    bottomRow->addWidget(FHorizScrollBar, 1);
    bottomRow->addWidget(FAutoScrollHorizButton);
    bottomRow->addWidget(FAutoAlignButton);
    connect(FHorizScrollBar, &QScrollBar::valueChanged, this, [this](int v) { HorizScrollBarChanged(v); });
    connect(FVertScrollBar, &QScrollBar::valueChanged, this, [this](int v) { VertScrollBarChanged(v); });
    connect(FAutoScrollHorizButton, &QToolButton::toggled, this, [this](bool down) {
        // Pressing counts only while the button is enabled. Releasing always turns auto scroll off
        // and gives the bottom axis back its automatic limits.
        FAutoScrollHorizOn = down && FAutoScrollHorizButton->isEnabled();
        if (!down)
            FChart->BottomAxis()->SetAutomatic(true);
    });
    connect(FAutoScrollVertButton, &QToolButton::toggled, this, [this](bool down) { FAutoScrollVertOn = down; });
    connect(FAutoAlignButton, &QToolButton::clicked, this, [this] {
        TChartAxis *axis = FChart->BottomAxis();
        // Frees both ends of the axis. If the axis still does not count as automatic, it is
        // repainted in that state and then set to non-automatic again; one that is automatic stays
        // so.
        axis->SetAutomaticMinimum(true);
        axis->SetAutomaticMaximum(true);
        if (!axis->Automatic()) {
            FChart->Repaint();
            axis->SetAutomatic(false);
        }
    });
    return area;
}

QWidget *TBaseListMapWForm::BuildButtonPanel()
{
    QWidget *panel = FPanels[PanelButtons];
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    for (const char *name : {"Action_Refresh", "Action_ZoomPlusz", "Action_ZoomMinusz", "Action_ResetZoom",
                             "Action_DiagramSettings"}) {
        // Action answers null for an unknown name and the result is used unchecked, so each name
        // in the list must have been created in BuildActions.
        QAction *action = Action(QLatin1String(name));
        // Tool buttons as wide as their captions: push buttons' wider minimum would clip
        // the last captions under the chart at the windows' default sizes.
        auto *button = new QToolButton(panel);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setText(action->text());
        button->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
        // The button only triggers the command and the command's changed signal updates the
        // button, so enabling, hiding or renaming the action anywhere is enough to keep both
        // alike.
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button, [button, action] {
            button->setEnabled(action->isEnabled());
            button->setVisible(action->isVisible());
            button->setText(action->text());
        });
        row->addWidget(button);
    }
    row->addStretch(1);
    return panel;
}

void TBaseListMapWForm::BuildChart()
{
    FChart->SetTitleText(tr("Device Echo map"));
    // The info labels lie over the chart below its title, not over it.
    if (QLayout *overlay = FChart->layout()) {
        // The overlay layout was made in BuildChartArea. Its top margin becomes the bold title
        // font's height plus 6 pixels, so 22 for a font 16 pixels high; the other three margins
        // stay as they are.
        QFont titleFont = FChart->font();
        titleFont.setBold(true);
        const QMargins margins = overlay->contentsMargins();
        overlay->setContentsMargins(margins.left(), QFontMetrics(titleFont).height() + 6, margins.right(),
                                    margins.bottom());
    }
    FChart->SetLegendVisible(true);
    FChart->SetPanning(TPanningMode::Both);
    TChartAxis *bottom = FChart->BottomAxis();
    bottom->SetTitle(tr("Distance [m]"));
    bottom->SetLabelsFormat(QStringLiteral("#.###"));
    bottom->SetIncrement(0.001);
    TChartAxis *left = FChart->LeftAxis();
    left->SetTitle(tr("Amplitude [dB]"));
    left->SetIncrement(0.01);
    TChartAxis *right = FChart->RightAxis();
    right->SetVisible(false);
    // A hidden scale of its own from 0 to 22 for the triangle series, which BuildFixedSeries ties
    // to this axis, so the triangles do not move when the left axis changes.
    right->SetMinMax(0, 22);
    right->SetTitleAngle(90);
    right->SetAxisColor(clGreen);
    FChart->TopAxis()->SetVisible(false);
    EchoAddExtraHorizAxes(FChart);
    FExtraAxisPozVekt[0] = {0, QString()};
    FExtraAxisPozVekt[1] = {0, QString()};
    // A zoom has its own handler, while undoing a zoom and scrolling only need the horizontal
    // scroll bar brought in line with the visible range.
    FChart->OnZoom = [this](QObject *) { ChartZoomed(); };
    FChart->OnUndoZoom = [this](QObject *) { UpdateHorizScrollBar(); };
    FChart->OnScroll = [this](QObject *) { UpdateHorizScrollBar(); };
    FChart->OnClickLegend = [this](QObject *) { ArrangeExtraAxes(); };
    FChart->OnMouseMove = [this](QObject *, Qt::KeyboardModifiers m, int x, int y) { ChartMouseMove(m, x, y); };
    FChart->OnClick = [this](QObject *) { ChartClick(); };
}

void TBaseListMapWForm::BuildFixedSeries()
{
    // The order of the AddSeries calls in this method is fixed: the accessors below find the
    // series by index 0 to 5, and ClearDiagramData keeps exactly the first FixedSeriesCount. A new
    // fixed series belongs at the end, together with a higher count.
    TChartSeries *bars = FChart->AddSeries(TSeriesKind::Bar);
    bars->SetName(QStringLiteral("EchoListBarSeries"));
    bars->SetTitle(tr("Echo list"));
    bars->SetColor(clBlue);
    bars->SetBarWidthPercent(1);
    bars->SetTransparency(20);
    TChartSeries *selected = FChart->AddSeries(TSeriesKind::Bar);
    selected->SetName(QStringLiteral("SelectedEchoListBarSeries"));
    selected->SetTitle(tr("Selected Echo"));
    selected->SetColor(clRed);
    selected->SetShowInLegend(false);
    selected->SetBarWidthPercent(1);
    // The tag lets this series be told apart without relying on its title, which is translated.
    selected->SetTag(SelectedEchoSeriesTag);
    TChartSeries *map = FChart->AddSeries(TSeriesKind::Line);
    map->SetName(QStringLiteral("EchoMapSeries"));
    map->SetTitle(tr("Echo map"));
    map->SetColor(clBlue);
    map->SetPenWidth(2);
    TChartSeries *threshold = FChart->AddSeries(TSeriesKind::Line);
    threshold->SetName(QStringLiteral("ThresholdSeries"));
    threshold->SetTitle(tr("Threshold"));
    threshold->SetColor(clAqua);
    threshold->SetPenWidth(2);
    // The threshold, noise and triangle series start switched off; they exist from the start so
    // that their indexes and menu entries are stable.
    threshold->SetActive(false);
    TChartSeries *noise = FChart->AddSeries(TSeriesKind::Shape);
    noise->SetName(QStringLiteral("NoiseSeries"));
    noise->SetTitle(tr("Noise"));
    noise->SetColor(clGray);
    noise->SetBrushColor(clGray);
    noise->SetShowInLegend(false);
    noise->SetTransparency(50);
    noise->SetOutlineVisible(false);
    noise->SetActive(false);
    TChartSeries *triangles = FChart->AddSeries(TSeriesKind::Point);
    triangles->SetName(QStringLiteral("EchoListTriangleSeries"));
    triangles->SetTitle(tr("Echo list"));
    triangles->SetColor(clBlue);
    triangles->SetPointerStyle(TPointerStyle::DownTriangle);
    triangles->SetPointerVisible(true);
    TSeriesMarks marks;
    marks.Visible = marks.Bold = marks.MultiLine = true;
    marks.ArrowLength = 10;
    triangles->SetMarks(marks);
    // Places the triangles on the right axis with its fixed range instead of the amplitude scale.
    triangles->SetVertAxis(FChart->RightAxis());
    triangles->SetActive(false);
}

// These accessors depend on the order in BuildFixedSeries. They stay valid because series added
// later come after the fixed ones and ClearDiagramData deletes only those.
TChartSeries *TBaseListMapWForm::EchoListBarSeries() const { return FChart->Series(0); }
TChartSeries *TBaseListMapWForm::SelectedEchoListBarSeries() const { return FChart->Series(1); }
TChartSeries *TBaseListMapWForm::EchoMapSeries() const { return FChart->Series(2); }
TChartSeries *TBaseListMapWForm::ThresholdSeries() const { return FChart->Series(3); }
TChartSeries *TBaseListMapWForm::NoiseSeries() const { return FChart->Series(4); }
TChartSeries *TBaseListMapWForm::EchoListTriangleSeries() const { return FChart->Series(5); }

// ---- commands ----

QAction *TBaseListMapWForm::NewAction(const QString &name, const QString &category, const QString &caption,
                                      const QKeySequence &key, bool checkable)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    // EnableActionCategory and the cursor menu command select actions by this property.
    action->setProperty("category", category);
    action->setShortcut(key);
    // The shortcut works wherever the focus is within this window, but not in other windows of the
    // program.
    action->setShortcutContext(Qt::WindowShortcut);
    action->setCheckable(checkable);
    // Adding the action to the window makes its shortcut work even when no menu or button shows
    // it.
    addAction(action);
    FActions.append(action);
    return action;
}

// Creates each command before any widget needs it; the names are the keys for Action, so they must
// be unique and match the lists in the button panel, the menus and ConnectActions.
void TBaseListMapWForm::BuildActions()
{
    const QString diagram = QStringLiteral("Diagram");
    NewAction(QStringLiteral("Action_ZoomPlusz"), diagram, tr("Zoom +"), QKeySequence(Qt::Key_PageUp));
    NewAction(QStringLiteral("Action_ZoomMinusz"), diagram, tr("Zoom -"), QKeySequence(Qt::Key_PageDown));
    NewAction(QStringLiteral("Action_ResetZoom"), diagram, tr("Reset Zoom"), QKeySequence(Qt::Key_Home));
    NewAction(QStringLiteral("Action_DiagramSettings"), diagram, tr("Diagram settings"));
    NewAction(QStringLiteral("Action_ClearDiagram"), diagram, tr("Clear Diagram"))->setVisible(false);
    // Starts disabled, so neither the key nor the first start can ask for a refresh until
    // SetRefreshEnabled(true) is called.
    NewAction(QStringLiteral("Action_Refresh"), diagram, tr("Refresh"), QKeySequence(Qt::Key_F4))->setEnabled(false);
    NewAction(QStringLiteral("Action_AutoRefreshOn"), diagram, tr("Auto Refresh On"))->setVisible(false);
    NewAction(QStringLiteral("Action_ShowAllSeries"), QStringLiteral("Series"), tr("Show All"),
              QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S));
    NewAction(QStringLiteral("Action_HideAllSeries"), QStringLiteral("Series"), tr("Hide All"),
              QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_H));
    NewAction(QStringLiteral("Action_ShowCursorMenuPanel"), QStringLiteral("LeftPanel"), tr("Show Cursor Menu"), {},
              true);
    NewAction(QStringLiteral("Action_HideLeftPanel"), QStringLiteral("LeftPanel"), tr("Hide Left Panel"));
    NewAction(QStringLiteral("Action_HideRightPanel"), QStringLiteral("RightPanel"), tr("Hide Right Panel"));
    NewAction(QStringLiteral("Action_ShowHideLeftPanel"), {}, tr("Show Left Panel"), {}, true);
    NewAction(QStringLiteral("Action_ShowHideRightPanel"), {}, tr("Show Right Panel"), {}, true);
    NewAction(QStringLiteral("Action_ShowBottomPanel"), {}, tr("Show Bottom Panel"), {}, true);
    NewAction(QStringLiteral("Action_HideBottomPanel"), {}, tr("Hide Bottom Panel"));
    NewAction(QStringLiteral("Action_ShowButtonsPanel"), {}, tr("Show Buttons Panel"), {}, true);
    NewAction(QStringLiteral("Action_HideButtonsPanel"), {}, tr("Hide Buttons Panel"));
    NewAction(QStringLiteral("Action_ShowHideTopCPanel"), {}, tr("Show Top Panel"), {}, true);
    NewAction(QStringLiteral("Action_ShowTopCPanel"), QStringLiteral("TopCPanel"), tr("Show Top Panel"));
    NewAction(QStringLiteral("Action_HideTopCPanel"), QStringLiteral("TopCPanel"), tr("Hide Top Panel"));
    NewAction(QStringLiteral("Action_ShowAllPanelOnOff"), {}, tr("All Panels On/Off"), {}, true);
    NewAction(QStringLiteral("Action_ArchiveSettings"), QStringLiteral("ArchiveSettings"), tr("Settings"));
    NewAction(QStringLiteral("Action_SaveTrend"), {}, tr("Save diagram to file"), QKeySequence(Qt::CTRL | Qt::Key_F6));
    NewAction(QStringLiteral("Action_SaveDataToFile"), QStringLiteral("FileOperations"), tr("Save to file..."));
    NewAction(QStringLiteral("Action_LoadDataFromFile"), QStringLiteral("FileOperations"), tr("Load from file..."));
    QAction *full = NewAction(QStringLiteral("Action_SaveSettingsSaveAllOnOff"), QStringLiteral("FileOperations"),
                              tr("Save full diagnostic"), {}, true);
    full->setToolTip(tr("Save data with extended info, all echo data"));
}

QAction *TBaseListMapWForm::Action(const QString &name) const
{
    // Linear search that returns the first match; a second action with the same name would never
    // be found.
    for (QAction *action : FActions)
        if (action->objectName() == name)
            return action;
    return nullptr;
}

void TBaseListMapWForm::EnableActionCategory(const QString &category, bool enabled)
{
    for (QAction *action : FActions)
        if (action->property("category").toString() == category)
            action->setEnabled(enabled);
}

void TBaseListMapWForm::ConnectActions()
{
    auto on = [this](const char *name, auto &&handler) {
        // Uses triggered, not toggled: setChecked does not send triggered, so code that sets a
        // tick to match a panel does not run these handlers again.
        connect(Action(QLatin1String(name)), &QAction::triggered, this, handler);
    };
    on("Action_ZoomPlusz", [this] { ZoomPlus(); });
    on("Action_ZoomMinusz", [this] { ZoomMinus(); });
    on("Action_ResetZoom", [this] { ResetZoom(); });
    on("Action_DiagramSettings", [this] { ExecuteDiagramSettings(); });
    on("Action_ClearDiagram", [this] { ClearChart(); });
    on("Action_Refresh", [this] { ExecuteRefresh(); });
    on("Action_ShowAllSeries", [this] { ShowAllSeries(true); });
    on("Action_HideAllSeries", [this] { ShowAllSeries(false); });
    // Ticking needs no work here. Unticking hides the left panel only if no other command of the
    // LeftPanel category is ticked, because another user of the panel may still need it. The
    // command's own tick is already off when this runs.
    on("Action_ShowCursorMenuPanel", [this](bool checked) {
        bool anyTicked = false;
        for (QAction *a : FActions)
            anyTicked = anyTicked || (a->property("category") == QStringLiteral("LeftPanel") && a->isChecked());
        if (!checked && !anyTicked)
            SetPanelVisible(PanelLeft, false);
    });
    on("Action_HideLeftPanel", [this] { SetPanelVisible(PanelLeft, false); });
    on("Action_HideRightPanel", [this] { SetPanelVisible(PanelRight, false); });
    on("Action_ShowHideLeftPanel", [this](bool checked) { SetPanelVisible(PanelLeft, checked); });
    on("Action_ShowHideRightPanel", [this](bool checked) { SetPanelVisible(PanelRight, checked); });
    on("Action_ShowBottomPanel", [this](bool checked) { SetPanelVisible(PanelBottom, checked); });
    on("Action_HideBottomPanel", [this] { SetPanelVisible(PanelBottom, false); });
    on("Action_ShowButtonsPanel", [this](bool checked) { SetPanelVisible(PanelButtons, checked); });
    on("Action_HideButtonsPanel", [this] { SetPanelVisible(PanelButtons, false); });
    on("Action_ShowHideTopCPanel", [this](bool checked) { SetTopCPanelVisible(checked, false); });
    on("Action_ShowTopCPanel", [this] { SetTopCPanelVisible(true, false); });
    on("Action_HideTopCPanel", [this] { SetTopCPanelVisible(false, false); });
    on("Action_ShowAllPanelOnOff", [this] { ToggleAllPanels(); });
}

void TBaseListMapWForm::BuildPopupMenu()
{
    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(QStringLiteral("EchoMapWinPopupMenu"));
    FPopupMenu->addAction(Action(QStringLiteral("Action_Refresh")));
    FPopupMenu->addAction(Action(QStringLiteral("Action_AutoRefreshOn")));
    FPopupMenu->addAction(Action(QStringLiteral("Action_ClearDiagram")));
    QMenu *zoom = FPopupMenu->addMenu(tr("Zoom"));
    for (const char *name : {"Action_ZoomPlusz", "Action_ZoomMinusz", "Action_ResetZoom"})
        zoom->addAction(Action(QLatin1String(name)));
    QMenu *cursor = FPopupMenu->addMenu(tr("Cursor Menu"));
    for (const QString &text : {tr("Vertical Marker1"), tr("Vertical Marker2"), tr("Horizontal Marker1"),
                                tr("Horizontal Marker2")})
        cursor->addAction(text);
    // The cursor submenu is built but kept disabled and hidden through its menu action, which
    // stands for the whole submenu.
    cursor->menuAction()->setEnabled(false);
    cursor->menuAction()->setVisible(false);
    FPopupMenu->addAction(Action(QStringLiteral("Action_DiagramSettings")));
    FSeriesMenu = FPopupMenu->addMenu(tr("Series"));
    FSeriesMenu->setObjectName(QStringLiteral("Series_Sorozatok"));
    FSeriesMenu->addAction(Action(QStringLiteral("Action_ShowAllSeries")));
    FSeriesMenu->addAction(Action(QStringLiteral("Action_HideAllSeries")));
    FSeriesMenu->addSeparator();
    QMenu *panels = FPopupMenu->addMenu(tr("Panels"));
    // Each row carries its panel constant, so the rows may be reordered freely. QT_TR_NOOP only
    // marks a caption for translation; the tr call in the loop translates it.
    const struct { int Panel; const char *Caption; const char *Show; } entries[PanelCount] = {
        {PanelLeft, QT_TR_NOOP("Left Panel"), "Action_ShowHideLeftPanel"},
        {PanelRight, QT_TR_NOOP("Right Panel"), "Action_ShowHideRightPanel"},
        {PanelBottom, QT_TR_NOOP("Bottom Panel"), "Action_ShowBottomPanel"},
        {PanelButtons, QT_TR_NOOP("Buttons Panel"), "Action_ShowButtonsPanel"},
        {PanelTop, QT_TR_NOOP("Top Panel"), "Action_ShowHideTopCPanel"}};
    for (const auto &e : entries) {
        QMenu *sub = panels->addMenu(tr(e.Caption));
        sub->addAction(Action(QLatin1String(e.Show)));
        sub->addSeparator();
        // Kept per panel so that further entries can be added below the separator later.
        FPanelMenus[e.Panel] = sub;
    }
    panels->addAction(Action(QStringLiteral("Action_ShowAllPanelOnOff")));
    // Called each time just before the menu opens, so that its state can be brought up to date
    // there.
    connect(FPopupMenu, &QMenu::aboutToShow, this, [this] { PopupAboutToShow(); });
    FChart->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FChart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { FPopupMenu->popup(FChart->mapToGlobal(pos)); });
    // Each panel's own menu with its Hide command.
    const char *hides[PanelCount] = {"Action_HideLeftPanel", "Action_HideRightPanel", "Action_HideBottomPanel",
                                     "Action_HideButtonsPanel", "Action_HideTopCPanel"};
    for (int p = 0; p < PanelCount; ++p) {
        // The menu is a child of its panel and dies with it. The lambda copies the panel pointer,
        // since the loop index no longer exists when a click arrives.
        auto *menu = new QMenu(FPanels[p]);
        menu->addAction(Action(QLatin1String(hides[p])));
        connect(FPanels[p], &QWidget::customContextMenuRequested, menu,
                [menu, panel = FPanels[p]](const QPoint &pos) { menu->popup(panel->mapToGlobal(pos)); });
    }
}

void TBaseListMapWForm::ExecuteRefresh()
{
    // A disabled action already blocks the button and the key; this test covers direct calls such
    // as the one in DoFirstStart.
    if (RefreshEnabled())
        DoRefreshRequest();
}

bool TBaseListMapWForm::RefreshEnabled() const { return Action(QStringLiteral("Action_Refresh"))->isEnabled(); }

void TBaseListMapWForm::SetRefreshEnabled(bool value)
{
    // The button follows through the action's changed signal. The hook below runs on every call,
    // also when the value stays the same.
    Action(QStringLiteral("Action_Refresh"))->setEnabled(value);
    RefreshEnabledChanged();
}

bool TBaseListMapWForm::RefreshVisible() const { return Action(QStringLiteral("Action_Refresh"))->isVisible(); }

void TBaseListMapWForm::SetRefreshVisible(bool value) { Action(QStringLiteral("Action_Refresh"))->setVisible(value); }

// ---- storage ----

void TBaseListMapWForm::SetEchoInfoStorageHolder(TEchoInfoStorageHolder *storage)
{
    // Setting the same storage again does nothing, with one exception: null is still handled while
    // the destroyed connection exists, because the stored pointer may already have become null and
    // the diagram has yet to be cleared.
    if (storage == FEchoInfoStorageHolder && !(storage == nullptr && FStorageDestroyedConnection))
        return;
    // The old storage is still registered at this point, so an override can detach what it took
    // from it.
    BeforeEchoInfoStorageHolderChange();
    if (FEchoInfoStorageHolder)
        FEchoInfoStorageHolder->UnRegisterLink(FLinksEchoInfoStorageHolder.get());
    // Without this, the later death of a storage no longer in use would clear the diagram of the
    // new one.
    disconnect(FStorageDestroyedConnection);
    FStorageDestroyedConnection = {};
    FEchoInfoStorageHolder = storage;
    if (storage) {
        FStorageDestroyedConnection =
            connect(storage, &QObject::destroyed, this, [this] { StorageDestroyed(); });
        // The link is registered after the pointer has been set, so a notice that arrives at once
        // already finds the new storage. The diagram is then drawn, since the storage may hold
        // data from before.
        storage->RegisterLink(FLinksEchoInfoStorageHolder.get());
        RefreshDiagramFromStorage();
    } else {
        ClearDiagramData();
    }
    AfterEchoInfoStorageHolderChange();
}

void TBaseListMapWForm::StorageDestroyed()
{
    // The storage went first: it has dropped our link with its list.
    disconnect(FStorageDestroyedConnection);
    FStorageDestroyedConnection = {};
    // Same order as in SetEchoInfoStorageHolder, but without UnRegisterLink: destroyed is sent
    // from the QObject destructor, when the storage's own part no longer exists. For the same
    // reason an override of this hook must not call into the old storage here.
    BeforeEchoInfoStorageHolderChange();
    FEchoInfoStorageHolder.clear();
    ClearDiagramData();
    AfterEchoInfoStorageHolderChange();
}

// A refresh has begun, so the request to refresh is taken off the chart; StorageClearRefreshFlag
// puts it back if map 0 is still empty at the end.
void TBaseListMapWForm::StorageSetRefreshFlag() { HideNoEchoMapDataMsg(); }

void TBaseListMapWForm::StorageClearRefreshFlag()
{
    // Redraws first and then decides about the message from the content of map 0.
    RefreshDiagramFromStorage();
    ShowNoEchoMapDataMsg();
}

void TBaseListMapWForm::StorageParamInfoChanged()
{
    // The noise area is redrawn here for every subclass; the hook after it is for whatever else
    // depends on the parameters.
    DrawNoiseSeries();
    EchoInfoParamsChanged();
}

void TBaseListMapWForm::SetUserSecurityLevel(uint8_t level)
{
    if (level == FUserSecurityLevel)
        return;
    // The level is stored as well as passed on, because a storage set later gets it from
    // AfterEchoInfoStorageHolderChange.
    FUserSecurityLevel = level;
    UserSecurityLevelChanged(level);
}

// ---- virtual operations (base behaviour) ----

void TBaseListMapWForm::DoRefreshRequest()
{
    if (OnRefreshStart)
        OnRefreshStart(this);
}

void TBaseListMapWForm::BeforeEchoInfoStorageHolderChange() {}

void TBaseListMapWForm::PassAccessLevel(uint8_t level)
{
    // Does nothing without a storage or without its parameter infos. The window's level is
    // converted to the storage's own access level on the way.
    if (FEchoInfoStorageHolder && FEchoInfoStorageHolder->EchoMapParamInfos())
        FEchoInfoStorageHolder->EchoMapParamInfos()->SetActualUserTypeAccessLevel(EchoInfoAccessLevelOf(level));
}

void TBaseListMapWForm::AfterEchoInfoStorageHolderChange() { PassAccessLevel(FUserSecurityLevel); }

void TBaseListMapWForm::DoAfterShow()
{
    if (OnAfterShowEvent)
        OnAfterShowEvent(this);
}

void TBaseListMapWForm::DoFirstStart()
{
    if (OnFirstStartEvent)
        OnFirstStartEvent(this);
    // Read after the event above, because its handler may have set a storage or filled the map.
    TEchoMapItems *map0 = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->GetEchoMapItems(0) : nullptr;
    // Asks for data only if map 0 exists and is empty, so data already loaded are not requested
    // again. ExecuteRefresh still checks that refreshing is enabled.
    if (FEnabledRefreshAtFirstStart && map0 && map0->Count() == 0)
        ExecuteRefresh();
}

void TBaseListMapWForm::BeginUpdate() { ++FUpdateCount; }

void TBaseListMapWForm::EndUpdate()
{
    // An end without a begin is ignored and leaves the count at 0. With two open updates the first
    // end lowers the count from 2 to 1 and returns; the second reaches 0 and does the work below.
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    UpdateHorizScrollBar();
    // The dialog's lists are rebuilt only while it is visible. Otherwise the flags stay set, and
    // the change is not lost.
    if ((FChangedAxisNum || FChangedSeriesNum) && FDiagramSettingsForm && FDiagramSettingsForm->isVisible()) {
        FDiagramSettingsForm->RefreshFromChart();
        FChangedAxisNum = FChangedSeriesNum = false;
    }
}

void TBaseListMapWForm::RefreshEnabledChanged() {}

void TBaseListMapWForm::HideNoEchoMapDataMsg()
{
    FNoEchoSignalMsgInfoLabel->clear();
    FNoEchoSignalMsgInfoLabel->hide();
}

void TBaseListMapWForm::ShowNoEchoMapDataMsg()
{
    TEchoMapItems *map0 = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->GetEchoMapItems(0) : nullptr;
    // Shows the message only for an existing, empty map 0. It does not remove a message already
    // shown; that is left to HideNoEchoMapDataMsg.
    if (!map0 || map0->Count() != 0)
        return;
    FNoEchoSignalMsgInfoLabel->setText(tr("Attention!\r\nNo echo map data. Please refresh!"));
    FNoEchoSignalMsgInfoLabel->show();
}

void TBaseListMapWForm::UserSecurityLevelChanged(uint8_t level) { PassAccessLevel(level); }

TEchoMapDiagramSettingsForm *TBaseListMapWForm::CreateDiagramSettingsForm()
{
    return SetUpDiagramSettingsForm(new TEchoMapDiagramSettingsForm(this));
}

TEchoMapDiagramSettingsForm *TBaseListMapWForm::SetUpDiagramSettingsForm(TEchoMapDiagramSettingsForm *form)
{
    // Shared set-up, so that a subclass creating its own dialog gets the same wiring. Section and
    // file name must be in place before Init calls RefreshFromFile.
    form->SetSaveLoadSettingsSectionName(QStringLiteral("EchoListMapDiagram"));
    form->SetSaveLoadSettingsFileName(SettingsFileNameWithPath());
    form->SetChart(FChart);
    form->OnSettingsApplyTo = [this](QObject *) { DiagramSettingsApplied(); };
    return form;
}

void TBaseListMapWForm::DiagramSettingsApplied() {}

void TBaseListMapWForm::ClearChart()
{
    // The chart's own clear would drop the fixed series as well: clear values only.
    FChart->ClearAllSeriesValues();
}

void TBaseListMapWForm::ClearDiagramData()
{
    // One update around the whole clearing, so the scroll bar and an open settings dialog are
    // brought up to date once instead of after each deleted series.
    BeginUpdate();
    // Goes from the last series down, because a deletion shifts the indexes above it. With eight
    // series it deletes 7 and then 6 and leaves the fixed ones, 0 to 5, which are only emptied
    // below.
    for (int i = FChart->SeriesCount() - 1; i >= FixedSeriesCount; --i)
        DeleteSeries(i, nullptr);
    FChart->ClearAllSeriesValues();
    EndUpdate();
}

void TBaseListMapWForm::RefreshDiagramFromStorage() {}

void TBaseListMapWForm::EchoInfoParamsChanged() {}

void TBaseListMapWForm::ChartMouseMove(Qt::KeyboardModifiers, int, int) {}

void TBaseListMapWForm::ChartClick() {}

// ---- show sequence ----

void TBaseListMapWForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Sent on every show, while the layout may still be unfinished; work that needs the final
    // sizes belongs in DoAfterShow.
    if (OnWinShowEvent)
        OnWinShowEvent(this);
    // After the show has been fully processed.
    QMetaObject::invokeMethod(this, [this] { AfterShowMessage(); }, Qt::QueuedConnection);
}

void TBaseListMapWForm::AfterShowMessage()
{
    // Runs after every show, whereas DoFirstStart runs for the first one only. FFirstStart still
    // reads true inside DoFirstStart.
    DoAfterShow();
    if (FFirstStart) {
        DoFirstStart();
        FFirstStart = false;
    }
}

void TBaseListMapWForm::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Tied to hiding, so it is sent however the window goes away: through Close, SetModalResult or
    // a plain hide.
    if (OnWinClosedEvent)
        OnWinClosedEvent(this);
}

// ---- as a device controller's window ----

namespace {
// A controller's notification as the window's event; an empty one clears the event.
TEchoWinNotifyEvent BaseListMapEvent(TDevWinNotify notify)
{
    // Wrapping an empty function would give an event that tests as set and throws when called; an
    // empty result keeps the tests before each call working.
    if (!notify)
        return {};
    // The window's events carry a sender, the controller's do not, so the sender is dropped here.
    return [notify = std::move(notify)](QObject *) { notify(); };
}
} // namespace

void TBaseListMapWForm::Show()
{
    ShowWindowInFront(this);
}

void TBaseListMapWForm::Close() { close(); }

bool TBaseListMapWForm::Showing() const { return isVisible(); }

bool TBaseListMapWForm::IsMinimized() const { return isMinimized(); }

void TBaseListMapWForm::ShowNormal() { showNormal(); }

bool TBaseListMapWForm::IsModal() const { return isModal(); }

// QDialog::done stores the value as the result, hides the dialog and ends a running exec, so the
// closed event follows through hideEvent.
void TBaseListMapWForm::SetModalResult(int value) { done(value); }

// Replaces the handler set before: each event holds one function, so a controller and other code
// can't both listen through it.
void TBaseListMapWForm::SetOnWinShow(TDevWinNotify value) { OnWinShowEvent = BaseListMapEvent(std::move(value)); }

void TBaseListMapWForm::SetOnWinClosed(TDevWinNotify value) { OnWinClosedEvent = BaseListMapEvent(std::move(value)); }

void TBaseListMapWForm::SetCaption(const QString &value) { setWindowTitle(value); }

// Takes the place of OnRefreshStart, the event the base DoRefreshRequest sends; a subclass that
// overrides that method decides for itself whether this handler still runs.
void TBaseListMapWForm::SetOnRefreshGomb(TDevWinNotify value) { OnRefreshStart = BaseListMapEvent(std::move(value)); }

void TBaseListMapWForm::ShowButtonsPanel() { SetButtonsPanelVisible(true); }
