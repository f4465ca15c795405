/*
 * Draws a storage holder's echo map, echo list and threshold curve on a chart and, in variants
 * with the editing panels, lets the user change the curve. A left press on a curve point fills the
 * FClick fields, moves shift the drawn point, and the release writes the result into the point's
 * settings item and has the storage recalculate. The threshold map reports back through a
 * registered link, which redraws the line. Delete and lock work on the point index the popup menu
 * stored, while adding takes a place from the popup or from a later chart click. Device transfers
 * leave through events the owner sets, and a pending flag starts a recalculation when refreshing
 * is enabled again.
 */
#include "T400EchoListMapWForm.h"

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "DialogService.h"
#include "SaveFileChoice.h"
#include "EchoInfoParamListView.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapItems.h"
#include "EchoThresholdViews.h"
#include "ListMapViewerLogic.h"
#include "ThresholdCurveDescriptor.h"
#include "ThresholdSettingsItemEditForm.h"
#include "ThresholdSettingsItemEditFrame.h"
#include "ThresholdSettingsListView.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCursor>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace {

// The words of aText in lines no wider than aWidth (a word wider than that on its own line).
QString WrappedToWidth(const QString &aText, const QFontMetrics &aMetrics, int aWidth)
{
    // Fills each line greedily, with the width in pixels of the given font. With 100 pixels, a 4
    // pixel space and words of 60, 30 and 50, the first two fit (94) and the third starts a new
    // line (148). The test for an empty line keeps an overlong first word from leaving a blank
    // line above it. A text without words gives an empty string.
    QStringList lines;
    QString line;
    for (const QString &word : aText.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && aMetrics.horizontalAdvance(longer) > aWidth) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    lines << line;
    return lines.join(QLatin1Char('\n'));
}

// These are positions in the chart's series list and must name the same series as the accessors
// used beside them, such as ThresholdSeries(): points are added by index here but read and moved
// through the accessor.
constexpr int ThresholdSeriesIndex = 3;
constexpr int EchoMapSeriesIndex = 2;
constexpr int EchoListTriangleSeriesIndex = 5;
constexpr int SelectedEchoBarSeriesIndex = 1;
const QString ThresholdCategory = QStringLiteral("Threshold");
const QString ThsFilter = QStringLiteral("Threshold settings data file|*.ths|Any file|*.*");

// A button that runs an action and shows its caption, hint and enabling.
void BindButtonToAction(QAbstractButton *button, QAction *action)
{
    // The action is the one source of caption, hint and enabling, so code changes the action and
    // leaves the button alone; a text set on the button is lost at the action's next change. The
    // final call of follow is needed because QAction::changed reports later changes, not the
    // present state. A tick is not carried over.
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    const auto follow = [button, action] {
        button->setText(action->text());
        button->setToolTip(action->toolTip());
        button->setEnabled(action->isEnabled());
    };
    QObject::connect(action, &QAction::changed, button, follow);
    follow();
}

// 904 is the middle point of a mask, 903 its left edge and 905 its right edge, as CoupleMaskPoints
// lays them out.
bool IsMaskEdgeOrMiddle(int32_t typeID) { return typeID == 903 || typeID == 904 || typeID == 905; }

} // namespace

// Both values are in units of the vertical axis, not in pixels, so the reach on screen changes
// with the zoom. A distance of exactly EchoThresholdPickRange still counts as a hit.
bool EchoThresholdPickWithinRange(double aCursorY, double aPointY)
{
    return std::fabs(aCursorY - aPointY) <= EchoThresholdPickRange;
}

TT400EchoListMapWForm::TT400EchoListMapWForm(QWidget *owner) : TT400EchoListMapWForm(owner, TVariant()) {}

TT400EchoListMapWForm::TT400EchoListMapWForm(QWidget *owner, const TVariant &variant)
    : TEchoFileListMapWForm(owner),
      FVariant(variant),
      FThresholdMapItemsEventLinks(std::make_unique<TThresholdMapItemsEventLinks>())
{
    setWindowTitle(tr("Echo Diagram"));
    // Both side lists and the edit frame's row of four buttons beside a usable chart, as
    // far as the screen has room (with the window's frame).
    resize(1280, 760);
    FitWindowOnScreen(this);
    // The actions must exist before the panels, because BuildPanels looks them up by name to bind
    // its buttons to them.
    if (FVariant.EditingUi) {
        BuildThresholdActions();
        BuildPanels();
    }

    TChart *chart = EchoListMapChart();
    chart->LeftAxis()->SetTitle(tr("Amplitude [mV]"));
    // The echo list is drawn as triangles only: the bar series stays empty, so it has no
    // legend entry and no Series-menu entry either.
    EchoListBarSeries()->SetActive(false);
    EchoListBarSeries()->SetShowInLegend(false);
    EchoListBarSeries()->SetShowInEditor(false);
    // This series starts inactive, yet RefreshDiagramFromStorage fills it all the same, so its
    // points are there as soon as it is switched on.
    if (FVariant.SelectedEchoBar)
        SelectedEchoListBarSeries()->SetActive(false);
    chart->LeftAxis()->SetIncrement(5);
    chart->BottomAxis()->SetLabelsFormat(QStringLiteral("0.###"));
    EchoListTriangleSeries()->SetVertAxis(chart->LeftAxis());
    if (FVariant.EditingUi) {
        SetSeriesActive(ThresholdSeriesIndex, true);
        SetSeriesActive(5, true); // echo list triangles
    }
    chart->OnClickSeries = [this](QObject *, TChartSeries *series, int index, Qt::MouseButton button,
                                  Qt::KeyboardModifiers, int x, int y) {
        EchoListMapChartClickSeries(series, index, button, x, y);
    };
    // ChartClick gets no coordinates, so the press position is kept here for
    // AddNewThMPointAtClick.
    chart->OnMouseDown = [this](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        FChartPressPos = QPoint(x, y);
    };
    chart->OnMouseUp = [this](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        EchoListMapChartMouseUp();
    };

    SetPossibleUseRightPanel(FVariant.InfoParamList);
    SetPossibleUseLeftPanel(FVariant.EditingUi);
    SetPossibleUseTopCPanel(false); // editing shows it
    SetShowNoiseSeries(false);
    FSettings.ShowAdoJel = true;
    FSettings.ThresholdLineLogOrLinMode = 1;
    SetLeftManginInPixel(30);
    // A change in the linked threshold map reaches the chart this way and redraws the line alone,
    // not the whole diagram. The link does nothing until AfterEchoInfoStorageHolderChange
    // registers it with a map.
    FThresholdMapItemsEventLinks->SetOnClearRefreshFlag([this](QObject *) { RefreshThresholdSeries(); });
    // The item dialog is held as a replaceable function, so another editor can take its place;
    // MainThresholdSettingsLVUserEditItem treats an unset one as a cancelled edit.
    EditThresholdSettingsItem = [](QWidget *owner, TThresholdSettingsItem *item) {
        return TThresholdSettingsItemEditForm::EditItem(owner, item, false);
    };
    // These two calls come last because they reach into the actions, the menu, the lists and the
    // edit frame, which must have been built by then.
    SetEditEnabled(true);
    SetClickEditOn(false);
}

TT400EchoListMapWForm::~TT400EchoListMapWForm()
{
    // The map was given a bare pointer to a link this window owns, so the link has to be taken out
    // before the window's members are destroyed.
    if (FLinkedThresholdMap)
        FLinkedThresholdMap->UnRegisterLink(FThresholdMapItemsEventLinks.get());
}

namespace {
// A controller's request without the sender; an unset one leaves the event unset.
TEchoWinNotifyEvent DeviceRequestEvent(TDevWinNotify aRequest)
{
    // Wrapping an unset request would give an event that counts as set, and DeviceRequestPossible
    // would then let the action call it.
    if (!aRequest)
        return {};
    return [request = std::move(aRequest)](QObject *) { request(); };
}
} // namespace

void TT400EchoListMapWForm::SetOnApplyThresholdSettingsToDevice(TDevWinNotify Value)
{
    OnApplyThresholdSettingsToDevice = DeviceRequestEvent(std::move(Value));
}

void TT400EchoListMapWForm::SetOnReadThresholdSettingsFromDevice(TDevWinNotify Value)
{
    OnReadThresholdSettingsFromDevice = DeviceRequestEvent(std::move(Value));
}

void TT400EchoListMapWForm::SetOnResetThresholdSettingsFromDevice(TDevWinNotify Value)
{
    OnResetThresholdSettingsFromDevice = DeviceRequestEvent(std::move(Value));
}

void TT400EchoListMapWForm::SetOnWriteEchoInfoParamsToDevice(TDevWinNotify Value)
{
    OnWriteEchoInfoParamsToDevice = DeviceRequestEvent(std::move(Value));
}

// The names in the rows are the keys by which the rest of the window finds the actions, so a
// renamed row must be renamed at each lookup as well. A new action needs its row, a handler and,
// since the rows start disabled, a place in the availability rules of UpdateThresholdActions or
// the popup code.
void TT400EchoListMapWForm::BuildThresholdActions()
{
    struct TRow
    {
        const char *Name;
        QString Caption;
        QString Hint;
        bool Checkable;
    };
    const TRow rows[] = {
        {"Action_AddNewThresholdMaskPoint", tr("Add new Threshold mask point"), {}, false},
        {"Action_AddNewThresholdMaskPoint2", tr("Add new Threshold mask"), {}, false},
        {"Action_DelCurrentThresholdMaskPoint", tr("Del current Threshold mask point"), {}, false},
        {"Action_EnabledThresholdEdit", tr("Threshold Edit Enabled"), {}, true},
        {"Action_ApplyAndSendThresholdSettingsToDevice", tr("Apply Threshold settings"),
         tr("Apply Threshold settings and send to device"), false},
        {"Action_LockedCurrentThresholdPoint", tr("Locked"), {}, true},
        {"Action_ResetThresholdSettingsToDevice", tr("Reset Threshold settings"), {}, false},
        {"Action_ReadThresholdSettingsFromDevice", tr("Read Threshold settings"),
         tr("Read Threshold settings from the device"), false},
        {"Action_ApplyThresholdOffsetParamAndOther", tr("Apply"), {}, false},
        {"Action_SaveTHSettingsToFile", tr("Save threshold settings to file"), {}, false},
        {"Action_LoadTHSettingsFromFile", tr("Load threshold settings from file"), {}, false},
    };
    for (const TRow &row : rows) {
        QAction *action = NewAction(QLatin1String(row.Name), ThresholdCategory, row.Caption, QKeySequence(),
                                    row.Checkable);
        // An action without a hint shows its caption as the tooltip, while its status tip stays
        // empty.
        action->setToolTip(row.Hint.isEmpty() ? row.Caption : row.Hint);
        action->setStatusTip(row.Hint);
        action->setEnabled(false);
    }
    // Apply is the one that starts enabled; the availability rules then take over.
    Action(QStringLiteral("Action_ApplyAndSendThresholdSettingsToDevice"))->setEnabled(true);

    // The signal is triggered, not toggled, because SetClickEditOn itself calls setChecked on this
    // action: toggled would answer that call and enter the method a second time.
    connect(Action(QStringLiteral("Action_EnabledThresholdEdit")), &QAction::triggered, this,
            [this](bool checked) { SetClickEditOn(checked); });

    connect(Action(QStringLiteral("Action_DelCurrentThresholdMaskPoint")), &QAction::triggered, this,
            [this] { Action_DelCurrentThresholdMaskPointExecute(); });
    connect(Action(QStringLiteral("Action_LockedCurrentThresholdPoint")), &QAction::triggered, this,
            [this] { Action_LockedCurrentThresholdPointExecute(); });
    const std::pair<const char *, void (TT400EchoListMapWForm::*)()> handlers[] = {
        {"Action_AddNewThresholdMaskPoint", &TT400EchoListMapWForm::Action_AddNewThresholdMaskPointExecute},
        {"Action_AddNewThresholdMaskPoint2", &TT400EchoListMapWForm::Action_AddNewThresholdMaskPoint2Execute},
        {"Action_ApplyAndSendThresholdSettingsToDevice",
         &TT400EchoListMapWForm::Action_ApplyAndSendThresholdSettingsToDeviceExecute},
        {"Action_ReadThresholdSettingsFromDevice",
         &TT400EchoListMapWForm::Action_ReadThresholdSettingsFromDeviceExecute},
        {"Action_ResetThresholdSettingsToDevice", &TT400EchoListMapWForm::Action_ResetThresholdSettingsToDeviceExecute},
        {"Action_ApplyThresholdOffsetParamAndOther",
         &TT400EchoListMapWForm::Action_ApplyThresholdOffsetParamAndOtherExecute},
        {"Action_LoadTHSettingsFromFile", &TT400EchoListMapWForm::Action_LoadTHSettingsFromFileExecute},
        {"Action_SaveTHSettingsToFile", &TT400EchoListMapWForm::Action_SaveTHSettingsToFileExecute},
    };
    for (const auto &[name, handler] : handlers)
        connect(Action(QLatin1String(name)), &QAction::triggered, this, handler);

    // The menu offers the add action that uses the place where the popup was opened. Its twin,
    // Action_AddNewThresholdMaskPoint2, waits for a click on the chart and is bound to the edit
    // frame's buttons instead.
    FThresholdSettingsMenu = new QMenu(tr("Threshold settings"), this);
    for (const char *name : {"Action_EnabledThresholdEdit", "Action_AddNewThresholdMaskPoint",
                             "Action_DelCurrentThresholdMaskPoint", "Action_LockedCurrentThresholdPoint", "",
                             "Action_ReadThresholdSettingsFromDevice",
                             "Action_ApplyAndSendThresholdSettingsToDevice", "Action_ResetThresholdSettingsToDevice",
                             "", "Action_LoadTHSettingsFromFile", "Action_SaveTHSettingsToFile"}) {
        if (*name)
            FThresholdSettingsMenu->addAction(Action(QLatin1String(name)));
        else
            FThresholdSettingsMenu->addSeparator();
    }
    PopupMenu()->insertMenu(FileOperationsMenu()->menuAction(), FThresholdSettingsMenu);
}

void TT400EchoListMapWForm::BuildPanels()
{
    // The echo map page edits the values in place, which the programming pages do not.
    auto newSettingsView = [](QWidget *parent, const char *name, bool mask) {
        TThresholdSettingsListView *view = NewEchoThresholdSettingsView(parent, name, mask);
        view->SetOnlineValueEditModeOn(true);
        return view;
    };
    // Both lists share this handler, so edits of the mask list also run through
    // MainThresholdSettingsLVUserEditItem, whatever its name suggests.
    const auto editItem = [this](QObject *, TThresholdSettingsItem *item, bool &success, const TShowColumnsSettings &) {
        MainThresholdSettingsLVUserEditItem(item, success);
    };

    auto *left = new QVBoxLayout(BalPanel());
    left->setContentsMargins(2, 2, 2, 2);
    auto *mainBox = new QGroupBox(tr("Main Threshold Settings"), BalPanel());
    FMainThresholdSettingsLV = newSettingsView(mainBox, "MainThresholdSettingsLV", false);
    (new QVBoxLayout(mainBox))->addWidget(FMainThresholdSettingsLV);
    auto *maskBox = new QGroupBox(tr("Mask Threshold Settings"), BalPanel());
    FMaskThresholdSettingsLV = newSettingsView(maskBox, "MaskThresholdSettingsLV", true);
    (new QVBoxLayout(maskBox))->addWidget(FMaskThresholdSettingsLV);
    FMainThresholdSettingsLV->OnUserEditItem = editItem;
    FMaskThresholdSettingsLV->OnUserEditItem = editItem;
    QAction *apply = Action(QStringLiteral("Action_ApplyAndSendThresholdSettingsToDevice"));
    FApplyGomb = new QPushButton(apply->text(), BalPanel());
    FApplyGomb->setObjectName(QStringLiteral("ApplyThresholdSettingsGomb"));
    connect(FApplyGomb, &QPushButton::clicked, apply, &QAction::trigger);
    // This button follows the enabling but not the text, unlike those given to BindButtonToAction:
    // a narrow panel gives it a caption with line breaks, which the action's one-line text would
    // overwrite. No first synchronisation is needed, as the action is still enabled at this point,
    // like a new button.
    connect(apply, &QAction::changed, FApplyGomb, [this, apply] { FApplyGomb->setEnabled(apply->isEnabled()); });
    left->addWidget(mainBox, 1);
    left->addWidget(maskBox, 1);
    left->addWidget(FApplyGomb);
    BalPanel()->setMinimumWidth(FVariant.LeftPanelWidth);
    // Below 250 the panel's minimum and maximum are the same, so its width is fixed; from 250 on
    // it may grow. A width of 200, for example, gives a panel of exactly 200 pixels and leaves 176
    // for the button's words.
    if (FVariant.LeftPanelWidth < 250) {
        BalPanel()->setMaximumWidth(FVariant.LeftPanelWidth);
        // A narrow panel breaks the lists' titles and the button's text between words
        // instead of cutting them.
        const int room = FVariant.LeftPanelWidth - 24;
        for (QGroupBox *box : {mainBox, maskBox}) {
            // The label has to copy the title before the box's own is cleared below, or both would
            // be blank.
            auto *title = new QLabel(box->title(), box);
            title->setWordWrap(true);
            box->setTitle(QString());
            qobject_cast<QVBoxLayout *>(box->layout())->insertWidget(0, title);
        }
        FApplyGomb->setText(WrappedToWidth(apply->text(), FApplyGomb->fontMetrics(), room));
    }

    if (FVariant.InfoParamList)
        BuildInfoParamList();

    FEditFrame = new TThresholdSettingsItemEditFrame(TopCPanel());
    FEditFrame->setObjectName(QStringLiteral("ThresholdSettingsItemEditFrm"));
    auto *top = new QVBoxLayout(TopCPanel());
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(FEditFrame);
    // The panel's height follows the frame's rows and width (see eventFilter).
    TopCPanel()->installEventFilter(this);
    FitTopCPanel();
    // Several actions have two buttons in the frame, and binding both to one action keeps their
    // captions and enabling alike. A button pointer that is null is passed over in the loop.
    const std::pair<QPushButton *, const char *> frameButtons[] = {
        {FEditFrame->ApplyAndSendToGomb, "Action_ApplyAndSendThresholdSettingsToDevice"},
        {FEditFrame->ResetThresholdGomb, "Action_ResetThresholdSettingsToDevice"},
        {FEditFrame->ResetThresholdGomb2, "Action_ResetThresholdSettingsToDevice"},
        {FEditFrame->ReadThSettingFromDevGomb, "Action_ReadThresholdSettingsFromDevice"},
        {FEditFrame->ReadThSettingFromDevGomb2, "Action_ReadThresholdSettingsFromDevice"},
        {FEditFrame->AddNewThMPointGomb, "Action_AddNewThresholdMaskPoint2"},
        {FEditFrame->AddNewThMPointGomb2, "Action_AddNewThresholdMaskPoint2"},
        {FEditFrame->MainTHOffsetValueApplyGomb, "Action_ApplyThresholdOffsetParamAndOther"},
    };
    for (const auto &[button, action] : frameButtons)
        if (button)
            BindButtonToAction(button, Action(QLatin1String(action)));

    QAction *edit = Action(QStringLiteral("Action_EnabledThresholdEdit"));
    FThresholdEditEnabledGomb = new QToolButton(ButtonsPanel());
    FThresholdEditEnabledGomb->setObjectName(QStringLiteral("ThresholdEditEnabledGomb"));
    FThresholdEditEnabledGomb->setText(edit->text());
    FThresholdEditEnabledGomb->setCheckable(true);
    FThresholdEditEnabledGomb->setAutoRaise(true);
    FThresholdEditEnabledGomb->setEnabled(false);
    // The click has already toggled the button when this runs, so isChecked gives the wanted
    // state. The setChecked in SetClickEditOn emits no clicked signal and so does not come back
    // here.
    connect(FThresholdEditEnabledGomb, &QToolButton::clicked, this, [this] {
        SetClickEditOn(FThresholdEditEnabledGomb->isChecked());
    });
    if (auto *row = qobject_cast<QHBoxLayout *>(ButtonsPanel()->layout()))
        row->insertWidget(0, FThresholdEditEnabledGomb);
}

void TT400EchoListMapWForm::FitTopCPanel()
{
    // One height for both states of the frame, so the chart does not move when a point is
    // picked; it grows when a family shows the interface offset row. At an unchanged width
    // it never shrinks: a wrapped caption measures a line apart between the states.
    const int width = TopCPanel()->width();
    // Say the width is 900 and the frame measured 120 pixels, then 105: the height stays 120. If
    // the width then becomes 700, the new measurement is taken as it is, even when it is smaller.
    int height = FEditFrame->TallestStateHeight(width);
    if (width == FTopCPanelFitWidth)
        height = std::max(height, TopCPanel()->minimumHeight());
    FTopCPanelFitWidth = width;
    // A new height resizes the panel, and that event brings eventFilter back here. The second pass
    // finds both limits equal to the height and sets nothing, which ends the round.
    if (height != TopCPanel()->minimumHeight() || height != TopCPanel()->maximumHeight())
        TopCPanel()->setFixedHeight(height);
}

bool TT400EchoListMapWForm::eventFilter(QObject *watched, QEvent *event)
{
    // The event is watched, not consumed: it goes on to the base filter below, so the panel still
    // lays itself out. The test of FEditFrame covers the time before BuildPanels has made the
    // frame.
    if (FEditFrame && watched == TopCPanel()
        && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        FitTopCPanel();
    return TEchoFileListMapWForm::eventFilter(watched, event);
}

// The list is built without data and gets its parameters from AfterEchoInfoStorageHolderChange.
// BuildPanels calls this for variants with the parameter list; in the others FEchoInfoParamLV
// stays null, so its users must test it.
void TT400EchoListMapWForm::BuildInfoParamList()
{
    FEchoInfoParamLV = new TEchoInfoParamListView(JobbPanel());
    FEchoInfoParamLV->setObjectName(QStringLiteral("EchoInfoParamLV"));
    FEchoInfoParamLV->SetDecimalNum(6);
    FEchoInfoParamLV->SetCheckUserSecurityLevel(true);
    FEchoInfoParamLV->SetEditModeOnAccessSettings({emas_EditItem, emas_SelectAll, emas_DeSelectAll, emas_SelectInvert});
    // Room for the parameter names beside the chart.
    JobbPanel()->setMinimumWidth(220);
    auto *right = new QVBoxLayout(JobbPanel());
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(FEchoInfoParamLV);
}

// This decides whether editing is offered, while SetClickEditOn switches it. Only the switches and
// the menu change here; the cursor, the lists, the edit frame and the line's colours follow in
// SetClickEditOn.
void TT400EchoListMapWForm::SetEditEnabled(bool value)
{
    FEditEnabled = value;
    if (!FVariant.EditingUi)
        return;
    Action(QStringLiteral("Action_EnabledThresholdEdit"))->setEnabled(value);
    FThresholdEditEnabledGomb->setEnabled(value);
    FThresholdSettingsMenu->menuAction()->setVisible(value);
}

// Switches threshold editing and brings everything that depends on it into line. The tick marks
// take the requested value, but the lists, the panel and the point markers take what Editing()
// then answers, so a request that has no effect does not open the edit tools.
void TT400EchoListMapWForm::SetClickEditOn(bool value)
{
    FClickEditOn = value;
    // Without the editing panels there are no actions, lists or edit frame to update, so this
    // branch touches the chart and the top panel and must return before the code below uses those
    // pointers.
    if (!FVariant.EditingUi) {
        const bool editing = Editing();
        EchoListMapChart()->setCursor(editing ? Qt::PointingHandCursor : Qt::ArrowCursor);
        SetSeriesPointerVisible(ThresholdSeriesIndex, editing);
        SetTopCPanelVisible(editing, true);
        RefreshThresholdSeries();
        return;
    }
    Action(QStringLiteral("Action_EnabledThresholdEdit"))->setChecked(value);
    FThresholdEditEnabledGomb->setChecked(value);
    UpdateThresholdActions();
    const bool editing = Editing();
    // The hand shows only over an editable point (see ChartMouseMove).
    EchoListMapChart()->setCursor(Qt::ArrowCursor);
    SetSeriesPointerVisible(ThresholdSeriesIndex, editing);
    FMainThresholdSettingsLV->SetEditModeOn(editing);
    FMaskThresholdSettingsLV->SetEditModeOn(editing);
    if (editing) {
        SetTopCPanelVisible(true, true);
    } else {
        SetTopCPanelVisible(false, true);
        // The frame lets go of its item when editing ends, so that it does not go on showing a
        // point that can no longer be edited.
        FEditFrame->SetThresholdSettingsItem(nullptr);
    }
    // The line is redrawn last because the colour of each editable point depends on Editing().
    RefreshThresholdSeries();
}

// Apply is decided first, from refreshing and editing together, and the reset, read and file
// actions then copy its state. The mask actions come last because UpdateAddMaskActions(true) reads
// Apply's new state.
void TT400EchoListMapWForm::UpdateThresholdActions()
{
    if (!FVariant.EditingUi)
        return;
    const bool editing = Editing();
    QAction *apply = Action(QStringLiteral("Action_ApplyAndSendThresholdSettingsToDevice"));
    apply->setEnabled(RefreshEnabled() && editing);
    for (const char *name : {"Action_ResetThresholdSettingsToDevice", "Action_ReadThresholdSettingsFromDevice",
                             "Action_LoadTHSettingsFromFile", "Action_SaveTHSettingsToFile"})
        Action(QLatin1String(name))->setEnabled(apply->isEnabled());
    FEditFrame->SetMainThresholdOffsetEditEnabled(apply->isEnabled());
    UpdateAddMaskActions(true);
}

// A new mask point needs editing to be on, a storage and room for another point. With
// withApplyCondition it also needs Apply to be enabled; the redraw of the line and the popup menu
// pass false and leave that condition out.
void TT400EchoListMapWForm::UpdateAddMaskActions(bool withApplyCondition)
{
    if (!FVariant.EditingUi)
        return;
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    bool possible = Editing() && storage && storage->IsPossibleAddNewThresholdMaskPoint();
    if (withApplyCondition)
        possible = possible && Action(QStringLiteral("Action_ApplyAndSendThresholdSettingsToDevice"))->isEnabled();
    Action(QStringLiteral("Action_AddNewThresholdMaskPoint"))->setEnabled(possible);
    Action(QStringLiteral("Action_AddNewThresholdMaskPoint2"))->setEnabled(possible);
}

void TT400EchoListMapWForm::RefreshEnabledChanged()
{
    TEchoViewerListMapWForm::RefreshEnabledChanged();
    UpdateThresholdActions();
    // A read or reset request left the flag set, and the recalculation waits until refreshing is
    // enabled again. The flag is cleared before the recalculation starts, so that a change of
    // state set off by it does not start another.
    if (RefreshEnabled() && FReadThSettingsStarted) {
        FReadThSettingsStarted = false;
        if (TEchoInfoStorageHolder *storage = EchoInfoStorageHolder())
            storage->StartReCalcThresholdMaps();
    }
    // Any change of the refresh state, on or off, ends a pending add, so a click made later does
    // not place a point in a changed diagram.
    if (FAddNewThMPointProcessing)
        StopAddNewThMPoint();
}

// The first half of a holder exchange: the link leaves the old map while that map can still be
// reached. AfterEchoInfoStorageHolderChange registers it with the new one. If this step were
// skipped, the old map would go on calling into this window.
void TT400EchoListMapWForm::BeforeEchoInfoStorageHolderChange()
{
    if (FLinkedThresholdMap)
        FLinkedThresholdMap->UnRegisterLink(FThresholdMapItemsEventLinks.get());
    FLinkedThresholdMap = nullptr;
}

void TT400EchoListMapWForm::AfterEchoInfoStorageHolderChange()
{
    // The new holder may be null. The lists and the frame are then given null as well, so that
    // none of them keeps a pointer into the storage that was replaced.
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    TBaseThresholdCurveDescriptorSettings *descriptor = storage ? storage->ThresholdCurveDescriptorSettings() : nullptr;
    if (storage && storage->ThresholdMap()) {
        FLinkedThresholdMap = storage->ThresholdMap();
        FLinkedThresholdMap->RegisterLink(FThresholdMapItemsEventLinks.get());
    }
    if (FEchoInfoParamLV)
        FEchoInfoParamLV->SetEchoInfoParamHolder(storage ? storage->EchoMapParamInfos() : nullptr);
    if (!FVariant.EditingUi)
        return;
    // Both lists work on the user's settings set, the same one whose validity RedrawThresholdLine
    // checks.
    TTHSettingsType *user = descriptor ? descriptor->UserSettingsSet() : nullptr;
    FMainThresholdSettingsLV->SetThresholdSettingsHolder(user ? user->MainThresholdSettings() : nullptr);
    FMaskThresholdSettingsLV->SetThresholdSettingsHolder(user ? user->MaskThresholdSettings() : nullptr);
    FEditFrame->SetEchoInfoStorageHolder(storage);
    UpdateThresholdActions();
}

// Series index and map index are the same number, because RedrawThresholdLine adds one point per
// map item in order. Null comes back for a missing storage or map and for an index outside the
// map, so the -1 of a failed hit test may be passed in.
TThresholdMapItem *TT400EchoListMapWForm::ThresholdMapPoint(int index) const
{
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    TThresholdMapItems *map = storage ? storage->ThresholdMap() : nullptr;
    if (!map || index < 0 || index >= map->Count())
        return nullptr;
    return map->GetItem(index);
}

QString TT400EchoListMapWForm::PointLabel(double distance, const QString &distUnit, uint8_t distUnitCode,
                                          double amplitude, const QString &amplUnit) const
{
    const char *format = distUnitCode == 49 ? "%0.0f %s\r%0.2f %s" : "%0.3f %s\r%0.2f %s";
    return QString::asprintf(format, distance, qUtf8Printable(distUnit), amplitude, qUtf8Printable(amplUnit));
}

// Rebuilds the diagram from the storage, in the order samples, threshold line, echoes, noise and
// axis range. Without a storage it returns before BeginUpdate, so the update calls stay paired and
// the old drawing is left standing.
void TT400EchoListMapWForm::RefreshDiagramFromStorage()
{
    if (FAddNewThMPointProcessing)
        StopAddNewThMPoint();
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    if (!storage)
        return;
    TChart *chart = EchoListMapChart();
    BeginUpdate();
    ClearSeries(EchoMapSeriesIndex);
    TEchoMapItems *map = storage->EchoMap(0);
    const uint8_t mapUnitCode = map ? map->DistUnitCode() : 0;
    if (map)
        SetAxisTitleUnit(map->DistUnitStr(), chart->BottomAxis());
    SetSeriesUnit(QStringLiteral("ADInc."), EchoListTriangleSeriesIndex, true);
    SetSeriesUnit(QStringLiteral("ADInc."), EchoMapSeriesIndex, true);
    // The step matches the decimals PointLabel shows: whole units for code 49, thousandths for the
    // others.
    chart->BottomAxis()->SetIncrement(mapUnitCode == 49 ? 1.0 : 0.001);

    std::vector<TEchoViewerPoint> echoMap;
    std::vector<TColor> sampleColors;
    if (map) {
        // Samples up to and including the one at zero distance are drawn when ShowAdoJel is set.
        // With it off and zero at index 12, drawing starts at index 13.
        const int32_t zero = map->IndexOfSampleAtZeroDistance();
        for (int32_t i = 0; i < map->Count(); ++i) {
            const TEchoMapItem *sample = map->GetItem(i);
            if (FSettings.ShowAdoJel || i > zero) {
                echoMap.push_back({EchoViewerRoundDist(sample->DistValue(), mapUnitCode), double(sample->ADValue()),
                                   QString(), false});
                sampleColors.push_back(EchoMapSampleColor(*sample));
            }
        }
    }
    // The two vectors were filled in the same branch, so entry i of the colours belongs to point i
    // even when samples were left out.
    for (size_t i = 0; i < echoMap.size(); ++i)
        AddSeriesXY(EchoMapSeriesIndex, echoMap[i].X, echoMap[i].Y, QString(), sampleColors[i]);
    RefreshThresholdSeries();

    ClearSeries(EchoListTriangleSeriesIndex);
    if (FVariant.SelectedEchoBar)
        ClearSeries(SelectedEchoBarSeriesIndex);
    if (TEchoListItems *list = storage->EchoList()) {
        const TColor selected = SelectedEchoListBarSeries()->Color();
        for (int32_t r = 0; r < list->Count(); ++r) {
            const TEchoListItem *row = list->GetItem(r);
            // Skipped rows leave no gap in the series, so in such a variant a triangle's index is
            // not the row number in the echo list.
            if (FVariant.OnlyValidEchoListRows && !row->DistValueValid())
                continue;
            QString label = PointLabel(row->DistValue(), row->DistUnitStr(), row->DistUnitCode(),
                                       row->AmplValue(), row->AmplUnitStr());
            const bool peak = row->IsSelectedPeak();
            if (peak)
                label += QStringLiteral("\r") + tr("Selected peak");
            const double x = EchoViewerRoundDist(row->DistValue(), row->DistUnitCode());
            // The triangle stands at the AD value, while its label gives the amplitude in its own
            // unit. The selected peak gets the bar series' colour and, where the variant has that
            // bar, a point in it at the same place.
            AddSeriesXY(EchoListTriangleSeriesIndex, x, row->AmplADValue(), label, peak ? selected : clDefault);
            if (peak && FVariant.SelectedEchoBar)
                AddSeriesXY(SelectedEchoBarSeriesIndex, x, row->AmplADValue(), QString(), clDefault);
        }
    }
    DrawNoiseSeries();

    const bool mapHasSamples = map && map->Count() > 0;
    const std::optional<TEchoViewerRange> range = EchoViewerBottomRange(
        echoMap, EchoListBarSeries()->Count() > 0 ? EchoListBarSeries()->MaxXValue() : 0.0, mapHasSamples, true);
    SetBottomAxesRange(range);
    EchoInfoParamsChanged();
    UpdateSelfSaveFromData();
    EndUpdate();
}

void TT400EchoListMapWForm::EchoInfoParamsChanged()
{
    DrawInfoAxisLabels(true); // the zero level and the dead zone
}

void TT400EchoListMapWForm::RedrawDiagram(bool) { RefreshDiagramFromStorage(); }

void TT400EchoListMapWForm::SetEnableShowADIncremensSerieses(bool value)
{
    if (value == FEnableShowADIncremensSeries)
        return;
    FEnableShowADIncremensSeries = value;
    // The series are made anew first and the diagram refreshed after, so that the refresh fills
    // the set that is now in use.
    CreateADIncAndUVSeries();
    RefreshDiagramFromStorage();
}

void TT400EchoListMapWForm::UserSecurityLevelChanged(uint8_t level)
{
    TEchoFileListMapWForm::UserSecurityLevelChanged(level);
    // The extra series appear from level 18 upwards. With the check switched off, the level leaves
    // them as they are.
    if (FCheckUserSecurityOn)
        SetEnableShowADIncremensSerieses(level > 17);
}

void TT400EchoListMapWForm::DiagramSettingsApplied()
{
    TEchoFileListMapWForm::DiagramSettingsApplied();
    RefreshDiagramFromStorage();
}

// ThresholdSeriesRedrawn is called even when RedrawThresholdLine returned early without drawing,
// so an override must not count on a storage or on points being there.
void TT400EchoListMapWForm::RefreshThresholdSeries()
{
    RedrawThresholdLine();
    ThresholdSeriesRedrawn();
}

void TT400EchoListMapWForm::RedrawThresholdLine()
{
    UpdateAddMaskActions(false);
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    TBaseThresholdCurveDescriptorSettings *descriptor = storage ? storage->ThresholdCurveDescriptorSettings() : nullptr;
    // This return comes before the series is cleared, so a missing storage, or a missing
    // descriptor where one is needed, leaves the old line on the chart. A missing map is tested
    // after the clearing and gives an empty line.
    if (!storage || (FVariant.ThresholdLineNeedsDescriptor && !descriptor))
        return;
    ClearSeries(ThresholdSeriesIndex);
    TThresholdMapItems *map = storage->ThresholdMap();
    if (FVariant.ThresholdLineNeedsDescriptor) {
        TTHSettingsType *user = descriptor->UserSettingsSet();
        const bool valid = user && user->Valid() && user->MainThresholdSettings()->Valid()
                           && user->MaskThresholdSettings()->Valid();
        THInvalidMsgLabel()->setText(
            tr("The threshold settings seems to be incorrect! Hit refresh.\r\nIf problem persists, please reset the "
               "threshold settings using \"Reset Threshold settings\" on-screen button! After enabling threshold "
               "editing."));
        // The warning needs points on the chart as well as invalid settings: with an empty map
        // nothing has been drawn that could be wrong, and the label stays hidden.
        THInvalidMsgLabel()->setVisible(!valid && map && map->Count() > 0);
    }
    if (!map)
        return;
    const bool editing = Editing();
    // No item may be skipped in this loop. Clicks, drags and labels use the series index as the
    // map index, and a gap would make them act on the wrong point.
    for (int32_t i = 0; i < map->Count(); ++i) {
        const TThresholdMapItem *p = map->GetItem(i);
        AddSeriesXY(ThresholdSeriesIndex, p->DistValue(), p->AmplValue(),
                    PointLabel(p->DistValue(), p->DistUnitStr(), p->DistUnitCode(), p->AmplValue(), p->AmplUnitStr()),
                    editing && p->EditableThisPoint() ? FClickEditColor : clDefault);
    }
}

// A right click stores an editable mask point for the menu actions; a left click on an editable
// point starts a drag. The stored selection is cleared first on each call, so a click elsewhere
// does not leave the earlier point as the target of delete or lock.
void TT400EchoListMapWForm::EchoListMapChartClickSeries(TChartSeries *series, int valueIndex,
                                                        Qt::MouseButton button, int x, int y)
{
    FClickSelectedThresholdPointIndex = -1;
    TChartSeries *threshold = ThresholdSeries();
    if (!FVariant.EditingUi || series != threshold || !Editing() || !EchoInfoStorageHolder())
        return;
    TThresholdMapItem *point = ThresholdMapPoint(valueIndex);
    if (button == Qt::RightButton) {
        if (point && point->EditableThisPoint() && IsMaskEdgeOrMiddle(point->TypeID()))
            FClickSelectedThresholdPointIndex = valueIndex;
        return;
    }
    // While a drag is running, a second press must not replace the starting values it is measured
    // from.
    if (button != Qt::LeftButton || FClickProgress)
        return;
    FClickCursorValueX = threshold->XScreenToValue(x);
    FClickCursorValueY = threshold->YScreenToValue(y);
    // A click too far off the line, or on a point that cannot move, leaves the edit frame as it is.
    if (!EchoThresholdPickWithinRange(FClickCursorValueY, threshold->YValue(valueIndex)) || !point
        || !point->EditableThisPoint())
        return;
    // The starting values of the drag: the cursor's place was taken above, the point's own place
    // is taken here from the map item. ChartMouseMove adds the cursor's travel to it, and the
    // release compares with it to see which axis moved.
    FClickX = threshold->XValue(valueIndex);
    FClickY = threshold->YValue(valueIndex);
    FClickPointDist = point->DistValue();
    FClickPointAmpl = point->AmplValue();
    FClickDragged = false;
    FClickValueIndex = valueIndex;
    TThresholdSettingsItem *item = point->ThresholdSettingsItem();
    FClickWidthValue = item ? item->DistWidthValue() : 0.0;
    FClickProgress = true;
    FEditFrame->SetThresholdSettingsItem(item);
}

void TT400EchoListMapWForm::ChartMouseMove(Qt::KeyboardModifiers modifiers, int x, int y)
{
    TEchoFileListMapWForm::ChartMouseMove(modifiers, x, y);
    if (!FVariant.EditingUi)
        return;
    // The hover cursor is left alone in the add mode, which shows a cross, and during a drag,
    // which keeps the hand even when the cursor runs ahead of the point.
    if (Editing() && !FAddNewThMPointProcessing && !FClickProgress) {
        const TThresholdMapItem *under = ThresholdMapPoint(ThresholdSeries()->Clicked(x, y));
        EchoListMapChart()->setCursor(under && under->EditableThisPoint() ? Qt::PointingHandCursor
                                                                           : Qt::ArrowCursor);
    }
    if (!Editing() || !FClickProgress)
        return;
    TChartSeries *line = ThresholdSeries();
    const double cx = line->XScreenToValue(x);
    const double cy = line->YScreenToValue(y);
    // Back at the pick's pixel after a move, the point goes back to its own place.
    if (!FClickDragged && cx == FClickCursorValueX && cy == FClickCursorValueY)
        return;
    // The map may have been redrawn with fewer points since the press, so the stored index is
    // checked against both the map and the series before it is used.
    TThresholdMapItem *point = ThresholdMapPoint(FClickValueIndex);
    if (!point || FClickValueIndex >= line->Count())
        return;
    if (point->Locked()) {
        // The drag ends before the message opens: the box runs its own event loop, and further
        // mouse moves would otherwise bring the same message again.
        FClickProgress = false;
        DialogService().MessageDlg(tr("This point cannot be moved, locked!\r\nUnlock the specified point."),
                                   mtWarning, {mbOK});
        return;
    }
    // The point moves by what the mouse moved since the pick, so that the pick's own
    // pixel column keeps its distance exactly and its row its amplitude: the press lies a
    // few pixels off the point, and a pixel is no distance the user chose. A coordinate
    // outside its limits keeps its last value.
    const double dist = FClickPointDist + (cx - FClickCursorValueX);
    const double ampl = FClickPointAmpl + (cy - FClickCursorValueY);
    // Series and map item are changed together, so the drawing and the label agree. The settings
    // item stays as it was until the release. Each axis is tested by itself, so a point at its
    // distance limit can still follow in amplitude.
    if (point->IsXAxisMovable() && point->IsThisXValueInLimit(dist)) {
        line->SetXValue(FClickValueIndex, dist);
        point->SetDistValue(dist);
    }
    if (point->IsYAxisMovable() && point->IsThisYValueInLimit(ampl)) {
        line->SetYValue(FClickValueIndex, ampl);
        point->SetAmplValue(ampl);
    }
    FClickDragged = true;
    RefreshThresholdPointLabel(FClickValueIndex);
    CoupleMaskPoints(FClickValueIndex, point->TypeID());
    EchoListMapChart()->Invalidate();
}

// Keeps a mask symmetrical on the chart during a drag and records its full width in
// FClickWidthValue for the release. Only the drawn series moves here; the neighbours' map items
// wait for the recalculation. If the neighbours are not the expected edge and middle types,
// nothing is changed.
void TT400EchoListMapWForm::CoupleMaskPoints(int p, int32_t typeID)
{
    TChartSeries *line = ThresholdSeries();
    // Gives -1 for an index outside the series or the map, which matches no type tested below, so
    // masks at either end of the line need no special case.
    auto typeAt = [this, line](int i) {
        const TThresholdMapItem *q = i >= 0 && i < line->Count() ? ThresholdMapPoint(i) : nullptr;
        return q ? q->TypeID() : -1;
    };
    // Places both edges about the middle point m, h either side, with their feet.
    auto place = [&](int left, int middle, int right, double h) {
        const double mx = line->XValue(middle);
        const double my = line->YValue(middle);
        line->SetYValue(left, my);
        line->SetYValue(right, my);
        line->SetXValue(right, mx + h);
        line->SetXValue(left, mx - h);
        if (typeAt(right + 1) == 908)
            line->SetXValue(right + 1, line->XValue(right));
        if (typeAt(right + 2) == 909)
            line->SetXValue(right + 2, line->XValue(right));
        if (typeAt(left - 1) == 900)
            line->SetXValue(left - 1, line->XValue(left));
        FClickWidthValue = 2 * h;
    };
    // Dragging the middle keeps the width: with edges at 1.0 and 1.4 and the middle moved to 1.5,
    // the half is 0.2, the edges go to 1.3 and 1.7, and the width stays 0.4.
    if (typeID == 904) {
        if (typeAt(p + 1) == 905 && typeAt(p - 1) == 903)
            place(p - 1, p, p + 1, std::fabs(line->XValue(p + 1) - line->XValue(p - 1)) / 2);
    } else if (typeID == 903) {
        // Dragging an edge mirrors it about the middle: with the middle at 1.2 and the left edge
        // pulled to 0.9, the half is 0.3, the right edge goes to 1.5 and the width becomes 0.6.
        if (typeAt(p + 1) == 904 && typeAt(p + 2) == 905)
            place(p, p + 1, p + 2, std::fabs(line->XValue(p + 1) - line->XValue(p)));
    } else if (typeID == 905) {
        if (typeAt(p - 1) == 904 && typeAt(p - 2) == 903)
            place(p - 2, p - 1, p, std::fabs(line->XValue(p - 1) - line->XValue(p)));
    } else {
        FClickWidthValue = 0;
    }
}

void TT400EchoListMapWForm::RefreshThresholdPointLabel(int index)
{
    const TThresholdMapItem *p = ThresholdMapPoint(index);
    TChartSeries *line = ThresholdSeries();
    if (p && index < line->Count())
        line->SetLabel(index, PointLabel(p->DistValue(), p->DistUnitStr(), p->DistUnitCode(), p->AmplValue(),
                                         p->AmplUnitStr()));
}

// Ends a drag and turns it into changes of the settings item, followed by a recalculation of the
// curve. The drag flags are cleared before the first check of the point, so a release that writes
// nothing still ends the drag.
void TT400EchoListMapWForm::EchoListMapChartMouseUp()
{
    if (!Editing() || !FClickProgress)
        return;
    FClickProgress = false;
    const bool dragged = FClickDragged;
    FClickDragged = false;
    TThresholdMapItem *point = ThresholdMapPoint(FClickValueIndex);
    const bool writesAll = FVariant.ReleaseWritesLockedAndMiddleWidth;
    // A locked point is written back in one case: the variant has
    // ReleaseWritesLockedAndMiddleWidth set and ReleaseSkipsLocked not set. In the other
    // combinations the release stops here.
    if (!point || ((!writesAll || FVariant.ReleaseSkipsLocked) && point->Locked()))
        return;
    // Only what the drag moved goes back: a point drawn on the echo map's sample stands
    // near, not at, the distance its item holds, so a click, or a drag along one axis,
    // leaves the item's other value as the device gave it.
    const bool movedX = point->DistValue() != FClickPointDist;
    const bool movedY = point->AmplValue() != FClickPointAmpl;
    TThresholdSettingsItem *item = point->ThresholdSettingsItem();
    if (item && (movedX || movedY)) {
        const int32_t type = point->TypeID();
        const auto adc = static_cast<uint16_t>(std::trunc(point->AmplValue()));
        item->BeginUpdate();
        // An edge of a mask (903 or 905) has no amplitude or distance of its own to store.
        // Dragging it changes the width alone, which is written below.
        if (movedY && type != 903 && type != 905)
            item->SetADCValue(adc);
        if (movedX && type != 800 && type != 903 && type != 905)
            item->SetDistValue(point->DistValue());
        // These types are stored with a width of 0. For the others the width comes from
        // CoupleMaskPoints: the full distance between the edges for a mask, 0 for a point outside
        // one.
        if ((type >= 700 && type <= 702) || type == 800)
            item->SetDistWidthValue(0);
        else if (movedX && (writesAll || type != 904))
            // The middle point moves the whole mask: in this family its stored width stays.
            item->SetDistWidthValue(FClickWidthValue);
        item->SetModified(true);
        // A drag that ended where it began goes past this return, because the coupled neighbours
        // may have been shifted on the chart and the recalculation has to put them back.
        item->EndUpdate();
    } else if (!dragged) {
        return; // a click selects the point and changes nothing
    }
    RefreshThresholdPointLabel(FClickValueIndex);
    if (TEchoInfoStorageHolder *storage = EchoInfoStorageHolder())
        storage->StartReCalcThresholdMaps();
}

void TT400EchoListMapWForm::Action_DelCurrentThresholdMaskPointExecute()
{
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    if (FClickSelectedThresholdPointIndex < 0 || !storage || !Editing())
        return;
    storage->DelCurrentThresholdMaskPoint(FClickSelectedThresholdPointIndex, true);
    // After the deletion the same index would mean another point, so the selection is dropped; a
    // second trigger then does nothing.
    FClickSelectedThresholdPointIndex = -1;
}

void TT400EchoListMapWForm::Action_LockedCurrentThresholdPointExecute()
{
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    if (!FVariant.EditingUi || FClickSelectedThresholdPointIndex < 0 || !storage || !Editing())
        return;
    // The action has already toggled its tick when triggered: the lock takes the state it showed before.
    QAction *locked = Action(QStringLiteral("Action_LockedCurrentThresholdPoint"));
    const bool wasTicked = !locked->isChecked();
    // For an unlocked point the tick is off before the click and on when this runs, so wasTicked
    // is false and the lock is set to true.
    storage->SetCurrentThresholdPointLockedStateTo(FClickSelectedThresholdPointIndex, !wasTicked, true);
    // The tick is taken from the storage again, so it shows the state the point really has, even
    // if the request was not carried out. setChecked does not emit triggered, so this handler is
    // not entered again.
    locked->setChecked(storage->GetCurrentThresholdPointLockedState(FClickSelectedThresholdPointIndex));
    FClickSelectedThresholdPointIndex = -1;
}

// ---- add mode

void TT400EchoListMapWForm::StartAddNewThMPoint()
{
    // The add mode lasts until a chart click uses it up or something cancels it: Escape, a press
    // that reaches the window, the popup menu, a change of the refresh state or a full redraw of
    // the diagram.
    FAddNewThMPointProcessing = true;
    EchoListMapChart()->setCursor(Qt::CrossCursor);
}

void TT400EchoListMapWForm::StopAddNewThMPoint()
{
    FAddNewThMPointProcessing = false;
    EchoListMapChart()->setCursor(Qt::ArrowCursor);
    UpdateAddMaskActions(true);
    EchoListMapChart()->setFocus();
}

void TT400EchoListMapWForm::WarnMaskPointMaximum()
{
    DialogService().MessageDlg(tr("You have reached the maximum number of \"threshold mask\" points!\r\nIt is not "
                                  "possible to add another point!"),
                               mtWarning, {mbOK});
}

// Adds a point at FClickX and FClickY, which the caller must have set, and uses the storage
// unchecked, so the caller tests that too. The room is checked here once more, because the number
// of points may have changed since the action was offered.
bool TT400EchoListMapWForm::AddMaskPointAtClickPlace()
{
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    if (!storage->IsPossibleAddNewThresholdMaskPoint()) {
        WarnMaskPointMaximum();
        return false;
    }
    // The amplitude is cut to a whole number and held within 16 bits: 812.7 gives 812, -3 gives 0
    // and 70000 gives 65535. Converting an out-of-range value directly would be undefined.
    const double adc = std::trunc(FClickY);
    return storage->AddToNewThreholdMaskPoint(0, adc > 0 ? uint16_t(std::min(adc, 65535.0)) : uint16_t(0), 0, FClickX,
                                              true);
}

void TT400EchoListMapWForm::Action_AddNewThresholdMaskPointExecute()
{
    if (!EchoInfoStorageHolder() || !Editing())
        return;
    // The place is the one EchoMapWinPopupMenuPopup stored when the menu opened, not where the
    // cursor is now.
    AddMaskPointAtClickPlace();
    UpdateAddMaskActions(true);
}

void TT400EchoListMapWForm::Action_AddNewThresholdMaskPoint2Execute()
{
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    if (!storage || !Editing())
        return;
    if (!storage->IsPossibleAddNewThresholdMaskPoint()) {
        WarnMaskPointMaximum();
        return;
    }
    // The mode is on before the message opens, so the next click on the chart after closing it
    // already places the point.
    StartAddNewThMPoint();
    DialogService().MessageDlg(tr("Click on the digram where you want to insert the new threshold mask point!\r\nTo "
                                  "cancel the process, press ESC."),
                               mtInformation, {mbOK});
}

bool TT400EchoListMapWForm::AddNewThMPointAtClick()
{
    // The mode ends before anything can fail, so a refused attempt does not leave the window
    // waiting for another click.
    FAddNewThMPointProcessing = false;
    EchoListMapChart()->setCursor(Qt::ArrowCursor);
    if (!EchoInfoStorageHolder() || !Editing())
        return false;
    // The place of the press counts, so a small slip of the mouse before the release does not
    // shift the new point.
    const QPoint at = FChartPressPos;
    FClickX = EchoMapSeries()->XScreenToValue(at.x());
    FClickY = EchoMapSeries()->YScreenToValue(at.y());
    return AddMaskPointAtClickPlace();
}

void TT400EchoListMapWForm::ChartClick()
{
    TEchoFileListMapWForm::ChartClick();
    if (FAddNewThMPointProcessing && AddNewThMPointAtClick())
        UpdateAddMaskActions(true);
}

void TT400EchoListMapWForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && FAddNewThMPointProcessing) {
        // Escape ends the add mode here, not the window.
        StopAddNewThMPoint();
        event->accept();
        return;
    }
    TEchoFileListMapWForm::keyPressEvent(event);
}

void TT400EchoListMapWForm::mousePressEvent(QMouseEvent *event)
{
    // A press reaches this handler when no child widget has accepted it, so it is a click beside
    // the chart and cancels the add mode.
    if (FAddNewThMPointProcessing)
        StopAddNewThMPoint();
    TEchoFileListMapWForm::mousePressEvent(event);
}

void TT400EchoListMapWForm::PopupAboutToShow()
{
    TEchoFileListMapWForm::PopupAboutToShow();
    // The series convert and hit-test in the chart's own pixels, so the global cursor position is
    // mapped into the chart first.
    EchoMapWinPopupMenuPopup(EchoListMapChart()->mapFromGlobal(QCursor::pos()));
}

void TT400EchoListMapWForm::EchoMapWinPopupMenuPopup(const QPoint &chartPos)
{
    if (FAddNewThMPointProcessing)
        StopAddNewThMPoint();
    if (!FVariant.EditingUi)
        return;
    // Point and place are both stored now, because the cursor will have moved to the menu entry by
    // the time an action runs. Delete and lock use the index; adding a point uses the place.
    FClickSelectedThresholdPointIndex = ThresholdSeries()->Clicked(chartPos.x(), chartPos.y());
    FClickX = EchoMapSeries()->XScreenToValue(chartPos.x());
    FClickY = EchoMapSeries()->YScreenToValue(chartPos.y());
    const bool selected = FClickSelectedThresholdPointIndex >= 0;
    Action(QStringLiteral("Action_DelCurrentThresholdMaskPoint"))->setEnabled(selected);
    QAction *locked = Action(QStringLiteral("Action_LockedCurrentThresholdPoint"));
    locked->setEnabled(selected);
    if (TEchoInfoStorageHolder *storage = EchoInfoStorageHolder()) {
        UpdateAddMaskActions(false);
        // The tick must show the point's present lock before the menu appears: the lock action
        // works from the tick as the click has toggled it.
        locked->setChecked(selected && storage->GetCurrentThresholdPointLockedState(FClickSelectedThresholdPointIndex));
    }
}

// ---- the item dialog

void TT400EchoListMapWForm::MainThresholdSettingsLVUserEditItem(TThresholdSettingsItem *item, bool &success)
{
    // A missing item, an unset editor and a cancelled dialog all report no success, and the curve
    // is then not recalculated.
    success = item && EditThresholdSettingsItem && EditThresholdSettingsItem(this, item);
    if (success)
        if (TEchoInfoStorageHolder *storage = EchoInfoStorageHolder())
            storage->StartReCalcThresholdMaps();
}

// ---- device requests

bool TT400EchoListMapWForm::DeviceRequestPossible(const TEchoWinNotifyEvent &event) const
{
    // The event is tested too, so a window whose owner has set no handler ignores the action.
    return EchoInfoStorageHolder() && Editing() && event;
}

void TT400EchoListMapWForm::Action_ApplyAndSendThresholdSettingsToDeviceExecute()
{
    if (DeviceRequestPossible(OnApplyThresholdSettingsToDevice))
        OnApplyThresholdSettingsToDevice(this);
}

void TT400EchoListMapWForm::ShowThresholdSettingsNotSent(const QString &aReason)
{
    DialogService().MessageDlg(ThresholdSettingsNotSentText(aReason), mtWarning, {mbOK});
}

void TT400EchoListMapWForm::Action_ReadThresholdSettingsFromDeviceExecute()
{
    if (!DeviceRequestPossible(OnReadThresholdSettingsFromDevice))
        return;
    // The flag is set before the request goes out, because the handler may change the refresh
    // state before it returns, and RefreshEnabledChanged has to find the flag set by then.
    FReadThSettingsStarted = true;
    OnReadThresholdSettingsFromDevice(this);
}

void TT400EchoListMapWForm::Action_ResetThresholdSettingsToDeviceExecute()
{
    if (!FVariant.EditingUi || !EchoInfoStorageHolder() || !Editing())
        return;
    if (DialogService().MessageDlg(
            tr("Attention!\r\nYou are about to reset the threshold settings, are you sure you want to perform this "
               "operation?\r\nThis operation cannot be undone, it will be performed immediately in the device!"),
            mtConfirmation, {mbYes, mbCancel})
        != mrYes)
        return;
    if (OnResetThresholdSettingsFromDevice) {
        FReadThSettingsStarted = true;
        OnResetThresholdSettingsFromDevice(this);
    }
    // The frame is emptied once the reset is confirmed, as the point it shows belongs to the
    // settings being replaced.
    FEditFrame->SetThresholdSettingsItem(nullptr);
}

void TT400EchoListMapWForm::Action_ApplyThresholdOffsetParamAndOtherExecute()
{
    // The order of the conditions matters: ApplyToParamItemsTo comes last, so the frame's values
    // go into the parameters only when the request can really be sent. If it returns false,
    // nothing is sent.
    if (!FVariant.EditingUi || !DeviceRequestPossible(OnWriteEchoInfoParamsToDevice)
        || !FEditFrame->ApplyToParamItemsTo(false))
        return;
    EchoInfoParamsChanged();
    // In such a variant the written parameters affect the curve, so it is recalculated when
    // refreshing is enabled again, as after a read.
    if (FVariant.InfoApplyRecomputes)
        FReadThSettingsStarted = true;
    OnWriteEchoInfoParamsToDevice(this);
}

// ---- threshold settings files

void TT400EchoListMapWForm::Action_LoadTHSettingsFromFileExecute()
{
    // Unlike the device requests, loading and saving do not ask Editing() here;
    // UpdateThresholdActions keeps both actions disabled outside editing.
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    if (!storage)
        return;
    TFileDialogOptions options;
    options.Title = tr("Load Threshold settings from file...");
    options.Filter = ThsFilter;
    options.DefaultExt = QStringLiteral("ths");
    options.FileMustExist = true;
    const TFileDialogResult chosen = DialogService().OpenFileDialog(options);
    if (!chosen.Accepted())
        return;
    // A good load has the storage recompute the curve.
    // A refused file says why, below the window's own line.
    if (storage->LoadOnlyThresholdDescriptorSettingsValuesFromFile(chosen.FileName, false) <= 0)
        DialogService().MessageDlg(tr("Loading the \"threshold\" setting data from a file failed!")
                                       + QStringLiteral("\r\n") + storage->LastLoadError(),
                                   mtWarning, {mbOK});
}

void TT400EchoListMapWForm::Action_SaveTHSettingsToFileExecute()
{
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    if (!storage)
        return;
    TFileDialogOptions options;
    options.Title = tr("Save Threshold settings to file...");
    options.Filter = ThsFilter;
    options.DefaultExt = QStringLiteral("ths");
    // Whatever the filter, the file is a threshold settings file.
    const TSaveFileChoice choice =
        ChooseFileToSave(options, OverwriteOrChooseAgain(tr("The specified file already exists!\r\nOverwrite?")),
                         [](const TFileDialogResult &chosen) { return WithExtension(chosen.FileName, QStringLiteral(".ths")); });
    if (!choice.Chosen())
        return;
    const QString &fileName = choice.FileName;
    // The user's answer about overwriting is handed to the storage with the name, so the question
    // is asked in this window and not by the code that writes the file.
    const bool overwrite = choice.Overwrite;
    // A refused save says why (sets not read yet, a file that could not be written).
    if (storage->SaveToFileOnlyUserThresholdDescriptorSettings(fileName, overwrite, true) <= 0)
        DialogService().MessageDlg(tr("Saving the \"threshold\" setting data to a file failed!") + QStringLiteral("\r\n")
                                       + storage->LastSaveError(),
                                   mtWarning, {mbOK});
}
