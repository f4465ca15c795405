/*
 * Builds the device list window of one network and connects its commands, then handles its
 * showing, hiding, column widths and log window. The constructor creates the actions first,
 * because the toolbar, the popup menu and the signal connections are all made from them. Events of
 * the list's viewport, the cell editor, the recording bar and the surrounding MDI frame come
 * together in eventFilter. Close and minimise requests end in CloseRequested, which hides the
 * window and informs the owner. The destructor unhooks the handlers before it closes the transport
 * and deletes the network, an order that has to be kept.
 */
#include "NodeListForm.h"

#include "ComEngine.h"
#include "DeviceWaitingAltForms.h"
#include "DateTimeUtils.h"
#include "Format.h"
#include "FormatSettings.h"
#include "HARTNetwork.h"
#include "LogForm.h"
#include "NodeNetworkSettingsHolder.h"
#include "NodeStatusBar.h"
#include "ScanningNetworkForm.h"
#include "StatusLed.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGroupBox>
#include <QHelpEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

namespace {

constexpr int DesignWidth = 800;
constexpr int DesignHeight = 200;

// The list's grid lines.
class TGridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class paints first, so the lines lie on top of the cell's background. Drawing just
    // the right and bottom edges gives neighbouring cells one shared line, and save/restore keeps
    // the pen from leaking into the next cell.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

// Width is the starting width, which CreateListView may enlarge; MinWidth is the floor applied
// when the user drags the column.
struct TColumnDef
{
    // Untranslated source text: QT_TRANSLATE_NOOP merely marks it for translation, and
    // CreateListView passes it through tr() when the window is built.
    const char *Caption;
    int Width;
    int MinWidth;
};
// The rows have to stand in the order of the column constants such as colNo and colDate, because
// the table is indexed with them. A row left out would be zero-filled, with a null caption.
constexpr TColumnDef Columns[TNodeListForm::ColumnCount] = {
    {QT_TRANSLATE_NOOP("TNodeListForm", "No."), 40, 40},
    {QT_TRANSLATE_NOOP("TNodeListForm", "Address"), 60, 60},
    {QT_TRANSLATE_NOOP("TNodeListForm", "Tag"), 70, 30},
    {QT_TRANSLATE_NOOP("TNodeListForm", "Descriptor"), 70, 70},
    {QT_TRANSLATE_NOOP("TNodeListForm", "Date"), 80, 50},
    {QT_TRANSLATE_NOOP("TNodeListForm", "Message"), 80, 80},
    {QT_TRANSLATE_NOOP("TNodeListForm", "Status"), 190, 50}, // wide enough for the device id warning
    {QT_TRANSLATE_NOOP("TNodeListForm", "Factory"), 60, 60},
    {QT_TRANSLATE_NOOP("TNodeListForm", "Device type ID"), 90, 80},
    {QT_TRANSLATE_NOOP("TNodeListForm", "Device ID"), 70, 60},
};

} // namespace

// ============================================================ creation

TNodeListForm::TNodeListForm(QWidget *AOwner, int32_t aNodeID) : QWidget(AOwner)
{
    CreateComponents();
    resize(DesignWidth, DesignHeight);
    FErrorModem = false;
    // Has to be set before RebuildCaption, which puts the number into the window title.
    FMyID = aNodeID;
    RebuildCaption();

    // Two windows of the same class: the second is set up once for the wait while the port opens,
    // with a fixed message and no cancel button.
    FDeviceHozzaferesForm = new TDeviceHozzaferesForm(this);
    FWaitConnectDHF = new TDeviceHozzaferesForm(this);
    FWaitConnectDHF->SetMessageTitle(QStringLiteral(" "));
    FWaitConnectDHF->SetMessageStr(tr("Open the communication port is in progress..."));
    FWaitConnectDHF->SetCancelAbortGombVisible(false);

    FScanningNetworkForm = new TScanningNetworkForm(this);
    FMyNodeNetworkSettings = new TNodeNetworkSettingsHolder(this);
}

// The network goes with its devices and their windows; the transport engine
// belongs to the network record and is only closed here.
TNodeListForm::~TNodeListForm()
{
    // Runs while the network still exists, as it is deleted further down.
    if (FHartNetworks)
        RouteHideAllMeasWindows();
    FreeRecordingWindow();
    // std::exchange clears the member before the delete runs, so code reached during the
    // destruction finds null instead of a dying object.
    delete std::exchange(FScanningNetworkForm, nullptr);
    // The borrowed exchange handlers go back before the transport's are cleared.
    if (FHartNetworks)
        HookNetworkPart(false);
    // ComEngine() reaches the transport through FHartNetworks, so this block has to come before
    // the network is deleted. The callbacks are emptied before Close so that closing cannot call
    // back into a window that is being destroyed.
    if (TComEngine *engine = ComEngine()) {
        HookTransport(false);
        engine->SetOnReceived({});
        engine->SetOnError({});
        engine->SetOnErrorByDataSend({});
        engine->Close();
    }
    // The network lets go of the window's event handlers and of the engine before it is deleted,
    // since the engine lives on after it.
    if (FHartNetworks) {
        HookWindowEvents(false);
        FHartNetworks->SetComEngine(nullptr);
        delete std::exchange(FHartNetworks, nullptr);
    }
    // Just forgotten, not deleted: the log window is handed in through SetLogForm and is not owned
    // here.
    FLogForm = nullptr;
    delete std::exchange(FDeviceHozzaferesForm, nullptr);
    delete std::exchange(FWaitConnectDHF, nullptr);
}

// The action is a child of the window and is deleted with it. An empty hint sets no tool-tip, and
// Qt then shows one made from the caption.
QAction *TNodeListForm::NewAction(const QString &aCaption, const QString &aHint, bool aEnabled, bool aVisible)
{
    auto *action = new QAction(aCaption, this);
    if (!aHint.isEmpty()) {
        action->setToolTip(aHint);
        action->setStatusTip(aHint);
    }
    action->setEnabled(aEnabled);
    action->setVisible(aVisible);
    return action;
}

void TNodeListForm::CreateActions()
{
    Action_DeviceSettings = NewAction(tr("Device Settings"), tr("Remote Programming"), false);
    Action_LoadDeviceSettingsFromFile = NewAction(tr("Load Settings from file..."), tr("Load Device Settings from file"), true);
    Action_SaveDeviceSettingsToFile = NewAction(tr("Save Settings to file..."), tr("Save Device Settings to file"), true);
    Action_TrendWindowOn = NewAction(tr("Trend On"), tr("Show Device Trend Window"), false);
    Action_TrendWindowOn->setCheckable(true);
    Action_TrendWindowClose = NewAction(tr("Trend Close"), tr("Close Device Trend Window"), false);
    Action_AllTrendWindowOn = NewAction(tr("All Trend Window On"), {}, false);
    Action_AllTrendWindowClose = NewAction(tr("Close All Trend Window"), {}, false);
    Action_ShowDeviceStatusWindow = NewAction(tr("Show Device Status Window"), {}, false);
    Action_DeviceUserCalibration = NewAction(tr("Calibration"), tr("Remote Calibration"), false);
    Action_DeviceDetecting = NewAction(tr("Detect"), tr("Search device"), true);
    Action_PollingStartStop = NewAction(tr("Polling"), {}, false);
    Action_PollingStartStop->setCheckable(true);
    Action_NodeSettings = NewAction(tr("Node Settings"), {}, true);
    Action_LogWindowOnOff = NewAction(tr("Log Window On/Off"), {}, true);
    Action_LogWindowOnOff->setCheckable(true);
    Action_HideNodeCloseNode = NewAction(tr("Hide Node"), {}, true, false);
    Action_ShowDeviceMarkersWindow = NewAction(tr("Markers"), tr("Show Markers Window"), true, false);
    Action_DeviceRecording = NewAction(tr("Recording"), tr("Device Recording..."), true, false);
    Action_DeviceRecording->setCheckable(true);
    Action_StopDeviceDetecting = NewAction(tr("Stop detect"), {}, false);
    Action_DeleteDevice = NewAction(tr("Delete device"), {}, false);
    Action_MeasWindowOn = NewAction(tr("Measuring window On"), {}, false);
    Action_AllMeasWindowOn = NewAction(tr("All measuring window On"), {}, false);
    Action_AllMeasWindowClose = NewAction(tr("Close all measure window"), {}, false);
    Action_SelectInvertMeasWindow = NewAction(tr("Select invert"), {}, false);
    Action_TrendWindowExist = NewAction(tr("Trend Window Exist"), {}, false);
    Action_TrendWindowExist->setCheckable(true);
    Action_Connect = NewAction(tr("Connect"), {}, true);
    Action_Disconnect = NewAction(tr("Disconnect"), {}, true);
    Action_ClearAllDeviceCounters = NewAction(tr("Clear all device counters"), tr("Clear all Device TX, RX counters"), false);
    Action_ClearSelectedDeviceCounters =
        NewAction(tr("Clear Device counters"), tr("Clear selected device TX, RX counters"), false);
    Action_DeviceFactoryCalibration = NewAction(tr("Calibration"), tr("Device factory calibration"), false);
    // Has to be filled before the toolbar and the menu are built, because MirrorEntry looks an
    // action up here once, when it creates the entry.
    FNoEntryActions = {Action_DeleteDevice, Action_MeasWindowOn, Action_DeviceFactoryCalibration};
    Action_ShowDeviceEchoMapWindow = NewAction(tr("Echo Diagram"), tr("Show Echo Diagram window"), false);
    Action_CloseEchoMapWindow = NewAction(tr("Echo Diagram Close"), tr("Close Echo diagram window"), false);
    Action_DeviceDetectingAll =
        NewAction(tr("Detect All"), tr("All Device search for the entire address range"), true);
    Action_CloseFactoryCalWindow = NewAction(tr("Close cal. window"), {}, true);
    // A disabled group keeps its actions off whatever a refresh sets on them one by one
    // (a device window closing, polling ending, a row selected): a lost port leaves them
    // off until the state is left, and they come back as the last refresh set them.
    FPortActions = new QActionGroup(this);
    // The default policy would let just one checkable member be checked at a time, so switching
    // the trend on would untick polling.
    FPortActions->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    // Connect, Disconnect and Node Settings are not in the group, so they remain usable while the
    // group is disabled.
    for (QAction *a : {Action_DeviceDetecting, Action_DeviceDetectingAll, Action_PollingStartStop,
                       Action_DeviceSettings, Action_DeviceUserCalibration, Action_TrendWindowOn,
                       Action_TrendWindowClose, Action_AllTrendWindowOn, Action_AllTrendWindowClose,
                       Action_ShowDeviceEchoMapWindow, Action_DeviceFactoryCalibration})
        FPortActions->addAction(a);
}

void TNodeListForm::CreateToolBar()
{
    DeviceNode_ToolBar = new QToolBar(this);
    DeviceNode_ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    DeviceNode_ToolBar->setMovable(false);
    for (QAction *action : {Action_DeviceDetecting, Action_NodeSettings, Action_PollingStartStop,
                            Action_DeviceSettings, Action_DeviceUserCalibration, Action_TrendWindowOn,
                            Action_TrendWindowClose, Action_ShowDeviceEchoMapWindow, Action_DeviceDetectingAll})
        DeviceNode_ToolBar->addAction(action);
    // Added as a mirror entry and not directly: the action is in FNoEntryActions, so its button
    // stays hidden while the action itself stays visible.
    DeviceNode_ToolBar->addAction(MirrorEntry(Action_DeviceFactoryCalibration, Action_DeviceFactoryCalibration->text()));
}

void TNodeListForm::CreateRecordingStatusBar()
{
    // Its parent BottomClientPanel has to exist by now; CreateComponents creates it just before
    // this call.
    RecordingStatusBar = new QStatusBar(BottomClientPanel);
    RecordingStatusBar->setSizeGripEnabled(false);
    RecordingStatusBar->setToolTip(tr("Double-click here to change the recording settings"));
    auto *ledPanel = new QWidget(RecordingStatusBar);
    ledPanel->setFixedWidth(45);
    auto *leds = new QHBoxLayout(ledPanel);
    leds->setContentsMargins(2, 0, 2, 0);
    RecordingLED = new TStatusLed(ledPanel);
    RecordingLED->setToolTip(tr("Recording"));
    RecordingLED->SetOnColor(Qt::red);
    RecordingSampledLED = new TStatusLed(ledPanel);
    RecordingSampledLED->setToolTip(tr("Sampled"));
    leds->addWidget(RecordingLED);
    leds->addWidget(RecordingSampledLED);
    RecordingStatusBar->addWidget(ledPanel);
    const int widths[3] = {400, 150, 50};
    // The panels get the object names RecordingPanel1 to RecordingPanel3, by which findChild can
    // reach them. The third has stretch 1 and takes the width left over by the other two.
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(RecordingStatusBar);
        label->setObjectName(QStringLiteral("RecordingPanel%1").arg(i + 1));
        label->setMinimumWidth(widths[i]);
        if (i == 0)
            label->setAlignment(Qt::AlignCenter);
        RecordingStatusBar->addWidget(label, i == 2 ? 1 : 0);
    }
    // Starts hidden, so the list has the whole panel until something shows the bar.
    RecordingStatusBar->hide();
}

void TNodeListForm::CreateListView()
{
    DeviceListGroupBox = new QGroupBox(tr("Devices list"), BottomClientPanel);
    auto *box = new QVBoxLayout(DeviceListGroupBox);
    box->setContentsMargins(2, 2, 2, 2);
    DeviceListView = new QTreeWidget(DeviceListGroupBox);
    DeviceListView->setColumnCount(ColumnCount);
    QStringList captions;
    for (const TColumnDef &c : Columns)
        captions << tr(c.Caption);
    DeviceListView->setHeaderLabels(captions);
    DeviceListView->setRootIsDecorated(false);
    DeviceListView->setItemsExpandable(false);
    DeviceListView->setUniformRowHeights(true);
    DeviceListView->setAllColumnsShowFocus(true);
    DeviceListView->setSelectionMode(QAbstractItemView::SingleSelection);
    DeviceListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    DeviceListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DeviceListView->setSortingEnabled(false);
    DeviceListView->setItemDelegate(new TGridDelegate(DeviceListView));
    QHeaderView *header = DeviceListView->header();
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    // A common floor equal to the smallest MinWidth in the table, that of the Tag column; the
    // higher floors of other columns are kept by the sectionResized handler below.
    header->setMinimumSectionSize(30);
    // The designed widths, but never narrower than the caption or the locale's date.
    const QFontMetrics metrics(DeviceListView->font());
    const int margin = 2 * DeviceListView->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
    for (int c = 0; c < ColumnCount; ++c) {
        // Example: Address is designed 60 wide; if its caption plus margin measures 75 in the
        // current font or language, it starts at 75.
        int width = qMax(Columns[c].Width, metrics.horizontalAdvance(captions.at(c)) + margin);
        // The sample date has a two-digit day and a two-digit month and is written in the current
        // locale's format, so it measures a long form of a date.
        if (c == colDate)
            width = qMax(width, metrics.horizontalAdvance(DateToStr(EncodeDate(2000, 12, 28), TFormatSettings::Current()))
                                    + margin);
        if (c == colNo)
            width = qMax(width, NumberCellWidth());
        DeviceListView->setColumnWidth(c, width);
        // Filled in column order and before the handler below is connected, because the handler
        // writes to it by column index.
        FWantedColumnWidths.push_back(width);
    }
    // A column is not made narrower than its own minimum; a width the user gives is the
    // one it wants.
    connect(header, &QHeaderView::sectionResized, this, [this](int c, int, int w) {
        // Raising the width emits sectionResized again. Dragging Address to 45 sets it to 60, and
        // the second call arrives with 60, passes the test and stores 60 as the wanted width.
        if (c >= 0 && c < ColumnCount && w < Columns[c].MinWidth)
            DeviceListView->setColumnWidth(c, Columns[c].MinWidth);
        else if (c >= 0 && c < ColumnCount && !FFittingColumns)
            FWantedColumnWidths[size_t(c)] = w;
    });
    // The viewport, not the tree itself, receives the resize and tool-tip events that eventFilter
    // looks for.
    DeviceListView->viewport()->installEventFilter(this);
    box->addWidget(DeviceListView);

    // A child of the viewport, so its position is given in the same coordinates as the item
    // rectangles.
    DeviceList_Edit = new QLineEdit(DeviceListView->viewport());
    DeviceList_Edit->setFrame(false);
    DeviceList_Edit->setText(QStringLiteral("address"));
    DeviceList_Edit->hide();
    DeviceList_Edit->installEventFilter(this);
}

// A menu entry or button of an action under its own caption: it follows the action's
// enabled state and triggers it. The entries of the commands without an entry
// (delete device, measuring window on, factory calibration) stay hidden, while their
// actions stay visible so that their enabled state holds.
QAction *TNodeListForm::MirrorEntry(QAction *aAction, const QString &aCaption)
{
    auto *entry = new QAction(aCaption, this);
    entry->setToolTip(aAction->toolTip());
    // Looked up once and captured by value; adding an action to FNoEntryActions later does not
    // hide an entry that already exists.
    const bool neverShown = FNoEntryActions.contains(aAction);
    auto follow = [entry, aAction, neverShown] {
        entry->setEnabled(aAction->isEnabled());
        entry->setVisible(!neverShown && aAction->isVisible());
    };
    // The entry is the context object of the connection, so the connection ends when the entry is
    // deleted. Caption and check mark are not followed.
    connect(aAction, &QAction::changed, entry, follow);
    // Triggering the entry triggers the action, so the command runs through the one connection
    // made in ConnectActions.
    connect(entry, &QAction::triggered, aAction, &QAction::trigger);
    // The changed signal reports later changes only, so the present state has to be copied once by
    // hand.
    follow();
    return entry;
}

void TNodeListForm::CreatePopupMenu()
{
    // Built after the list view and its group box, because the context menu signals of both are
    // connected at the end.
    DeviceListViewPopupMenu = new QMenu(this);
    QMenu *m = DeviceListViewPopupMenu;
    m->addActions({Action_DeviceDetecting, Action_DeviceDetectingAll, Action_StopDeviceDetecting,
                   Action_PollingStartStop, Action_NodeSettings});
    m->addSeparator();
    m->addActions({Action_Connect, Action_Disconnect});
    m->addSeparator();
    DeviceSettingSubMenu = m->addMenu(tr("Device Setting"));
    // Starts disabled, which keeps the load and save entries out of reach although their own
    // actions are created enabled.
    DeviceSettingSubMenu->setEnabled(false);
    DeviceSettingSubMenu->addActions(
        {Action_DeviceSettings, Action_LoadDeviceSettingsFromFile, Action_SaveDeviceSettingsToFile});
    m->addAction(MirrorEntry(Action_DeviceUserCalibration, tr("Device Calibration")));
    m->addAction(MirrorEntry(Action_DeviceFactoryCalibration, tr("Device Factory Calibration")));
    m->addAction(MirrorEntry(Action_DeleteDevice, Action_DeleteDevice->text()));
    m->addActions({Action_ClearSelectedDeviceCounters, Action_ClearAllDeviceCounters,
                   Action_ShowDeviceEchoMapWindow, Action_CloseEchoMapWindow});
    m->addSeparator();
    m->addAction(MirrorEntry(Action_MeasWindowOn, Action_MeasWindowOn->text()));
    m->addActions({Action_AllMeasWindowOn, Action_AllMeasWindowClose, Action_SelectInvertMeasWindow});
    m->addSeparator();
    m->addActions({Action_TrendWindowOn, Action_TrendWindowClose, Action_AllTrendWindowOn,
                   Action_AllTrendWindowClose});
    m->addSeparator();
    m->addActions({Action_ShowDeviceStatusWindow, Action_LogWindowOnOff, Action_ShowDeviceMarkersWindow,
                   Action_DeviceRecording});

    // The entries' states are refreshed before the menu opens. The position is relative to the
    // widget that reported it, so that widget has to do the mapping to the screen.
    auto popup = [this](QWidget *from, const QPoint &pos) {
        DeviceListViewPopupMenuPopup();
        DeviceListViewPopupMenu->popup(from->mapToGlobal(pos));
    };
    DeviceListView->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, hence the viewport and not the
    // tree as the source widget.
    connect(DeviceListView, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &p) { popup(DeviceListView->viewport(), p); });
    // Covers the title and the margin around the list, so that a right click there opens the same
    // menu.
    DeviceListGroupBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DeviceListGroupBox, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &p) { popup(DeviceListGroupBox, p); });
}

void TNodeListForm::CreateComponents()
{
    // Comes first: the toolbar, the popup menu and ConnectActions use the action pointers that it
    // sets.
    CreateActions();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreateToolBar();
    layout->addWidget(DeviceNode_ToolBar);

    // Parent of the recording bar and of the list, so it has to exist before both are created.
    BottomClientPanel = new QWidget(this);
    auto *client = new QVBoxLayout(BottomClientPanel);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    CreateRecordingStatusBar();
    client->addWidget(RecordingStatusBar);
    CreateListView();
    client->addWidget(DeviceListGroupBox, 1);
    layout->addWidget(BottomClientPanel, 1);

    NodeStatusBar = new TNodeStatusBar(this);
    layout->addWidget(NodeStatusBar);
    // The menu needs the finished list, and ConnectActions after it needs the list, the recording
    // bar and the actions.
    CreatePopupMenu();
    ConnectActions();
}

void TNodeListForm::ConnectActions()
{
    // Drops the checked argument of triggered, so the handlers take no parameters. A checkable
    // action has already switched its tick when its handler runs.
    auto on = [this](QAction *action, void (TNodeListForm::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    on(Action_DeviceSettings, &TNodeListForm::DeviceSettingsExecute);
    on(Action_DeviceUserCalibration, &TNodeListForm::UserCalibrationExecute);
    on(Action_TrendWindowOn, &TNodeListForm::TrendWindowOnExecute);
    on(Action_TrendWindowClose, &TNodeListForm::TrendWindowCloseExecute);
    on(Action_AllTrendWindowOn, &TNodeListForm::AllTrendWindowOnExecute);
    on(Action_AllTrendWindowClose, &TNodeListForm::AllTrendWindowCloseExecute);
    on(Action_ShowDeviceStatusWindow, &TNodeListForm::ShowDeviceStatusWindowExecute);
    on(Action_ShowDeviceMarkersWindow, &TNodeListForm::ShowDeviceMarkersWindowExecute);
    on(Action_MeasWindowOn, &TNodeListForm::MeasWindowOnExecute);
    on(Action_AllMeasWindowOn, &TNodeListForm::AllMeasWindowOnExecute);
    on(Action_AllMeasWindowClose, &TNodeListForm::AllMeasWindowCloseExecute);
    on(Action_SelectInvertMeasWindow, &TNodeListForm::SelectInvertExecute);
    on(Action_LogWindowOnOff, &TNodeListForm::LogWindowOnOffExecute);
    // Both search commands share one handler and differ in its argument: true is passed by the
    // command for the entire address range. They need their own lambdas because the helper takes
    // methods without parameters.
    connect(Action_DeviceDetecting, &QAction::triggered, this, [this] { DetectExecute(false); });
    connect(Action_DeviceDetectingAll, &QAction::triggered, this, [this] { DetectExecute(true); });
    on(Action_StopDeviceDetecting, &TNodeListForm::StopDetectExecute);
    on(Action_PollingStartStop, &TNodeListForm::PollingExecute);
    on(Action_Connect, &TNodeListForm::ConnectExecute);
    on(Action_Disconnect, &TNodeListForm::DisconnectExecute);
    on(Action_NodeSettings, &TNodeListForm::NodeSettingsExecute);

    // Also emitted when code changes a row's text or tick, so RowItemChanged can run without any
    // action of the user.
    connect(DeviceListView, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *item, int column) { RowItemChanged(item, column); });
    // Current is null when no row is current any more, for example after the list is cleared; the
    // second argument is then false.
    connect(DeviceListView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *) { DeviceListViewSelectItem(current, current != nullptr); });
    // A click moves the current row before it selects it: the row's commands follow the
    // selection too.
    connect(DeviceListView, &QTreeWidget::itemSelectionChanged, this, [this] {
        // A row can be current without being selected, so the real selection state is passed on
        // and a deselected row is reported as such.
        if (QTreeWidgetItem *current = DeviceListView->currentItem())
            DeviceListViewSelectItem(current, current->isSelected());
    });
    connect(DeviceListView, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item, int column) { DeviceListDoubleClick(item, column); });
    on(Action_DeleteDevice, &TNodeListForm::DeleteDeviceExecute);
    on(Action_LoadDeviceSettingsFromFile, &TNodeListForm::LoadSettingsExecute);
    on(Action_SaveDeviceSettingsToFile, &TNodeListForm::SaveSettingsExecute);
    on(Action_ClearAllDeviceCounters, &TNodeListForm::ClearAllDeviceCountersExecute);
    on(Action_ClearSelectedDeviceCounters, &TNodeListForm::ClearSelectedDeviceCountersExecute);
    on(Action_DeviceFactoryCalibration, &TNodeListForm::FactoryCalibrationExecute);
    on(Action_CloseFactoryCalWindow, &TNodeListForm::CloseFactoryCalWindowExecute);
    on(Action_ShowDeviceEchoMapWindow, &TNodeListForm::EchoDiagramExecute);
    on(Action_CloseEchoMapWindow, &TNodeListForm::EchoDiagramCloseExecute);
    on(Action_DeviceRecording, &TNodeListForm::RecordingExecute);
    // QStatusBar has no double-click signal, so eventFilter picks the event up.
    RecordingStatusBar->installEventFilter(this);
}

// ============================================================ properties

void TNodeListForm::RebuildCaption()
{
    setWindowTitle(NodeCaption());
    // Inside a document area the frame shows its own title, which has to be set as well. The cast
    // gives null for a free window and the step is skipped.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->setWindowTitle(windowTitle());
}

QString TNodeListForm::NodeCaption() const
{
    return Fmt(tr("Node %0.2d[%s] - Device list..."), {FMyID, FComNev});
}

void TNodeListForm::SetFormTitleComName(const QString &Value)
{
    // Stored first, because RebuildCaption reads the port name back through NodeCaption.
    FComNev = Value;
    RebuildCaption();
}

void TNodeListForm::SetHartNetwork(THARTNetwork *Value)
{
    // Takes the network over: the destructor deletes the one held at that time. Setting another
    // one does not delete the previous one, so whoever replaces it must still deal with the old
    // object.
    FHartNetworks = Value;
}

TComEngine *TNodeListForm::ComEngine() const
{
    // Null without a network, and also when the network's transport is of another class, so
    // callers have to test the result.
    return FHartNetworks ? dynamic_cast<TComEngine *>(FHartNetworks->ComEngine()) : nullptr;
}

void TNodeListForm::SetLogForm(TLogForm *Value)
{
    FLogForm = Value;
    // Without a log window the command disappears and is disabled as well, so IsLogWindowEnabled
    // answers false.
    Action_LogWindowOnOff->setVisible(Value != nullptr);
    Action_LogWindowOnOff->setEnabled(Value != nullptr);
}

void TNodeListForm::SetMyNodeNetworkSettings(TNodeNetworkSettingsHolder *Value)
{
    // Hands the values to the window's own holder and does not keep the pointer, so the caller
    // retains its object. Null and the holder itself are ignored.
    if (Value && Value != FMyNodeNetworkSettings)
        FMyNodeNetworkSettings->Assign(Value);
}

QString TNodeListForm::Fmt(const QString &aFormat, std::initializer_list<TVarRec> aArgs)
{
    // Invariant settings keep these texts independent of the user's locale; the date column uses
    // the current settings instead.
    return Format(aFormat, aArgs, TFormatSettings::Invariant());
}

void TNodeListForm::Log(const QString &aMsg, TLogClassType aLevel)
{
    // Without a log window the message is dropped.
    if (FLogForm)
        FLogForm->Add_Log(QStringLiteral("SYS"), aMsg, aLevel);
}

// ============================================================ showing and hiding

// The widget or its subwindow in the document area.
static QWidget *ShownWindow(QWidget *aForm)
{
    // In a document area the frame is what has to be hidden or shown; hiding just the form would
    // leave an empty frame behind.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(aForm->parentWidget()))
        return sub;
    return aForm;
}

void TNodeListForm::FormElrejt()
{
    ShownWindow(this)->hide();
    FMyHide = true;
}

void TNodeListForm::FormMutat()
{
    QWidget *window = ShownWindow(this);
    // Also brings a minimised or maximised window back to normal size. Where there is a frame, the
    // form inside is shown separately, as it may have been hidden on its own.
    window->showNormal();
    if (window != this)
        show();
    FMyHide = false;
}

void TNodeListForm::CloseRequested()
{
    // Hidden before the owner is told, so the handler already finds the window gone from view.
    FormElrejt();
    // The handler is copied to a local first, so it can replace or clear FNodeDeviceFormClose
    // while it runs without destroying the function being executed.
    if (auto handler = FNodeDeviceFormClose)
        handler(this, FMyID);
}

void TNodeListForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Comes before RebuildCaption so that the current frame is already watched when its title is
    // set.
    WatchSubWindow();
    RebuildCaption();
    FormRepozToOwnerForm(FDeviceHozzaferesForm, this, fp_Center);
}

bool TNodeListForm::event(QEvent *event)
{
    // A form is put into its MDI frame after it has been constructed, and the change of parent is
    // where the new frame becomes known.
    if (event->type() == QEvent::ParentChange)
        WatchSubWindow();
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

void TNodeListForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A minimise request hides the window instead.
    if (event->type() == QEvent::WindowStateChange && isWindow() && isMinimized()) {
        // Clears the minimised flag so that the next showing does not bring the window up
        // minimised. The hiding itself is queued and runs after the present change has been dealt
        // with.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        QMetaObject::invokeMethod(this, [this] { CloseRequested(); }, Qt::QueuedConnection);
    }
}

// A subwindow's close and minimise requests hide the window and tell the owner; the
// network keeps running.
void TNodeListForm::WatchSubWindow()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // The same frame again, or still none: going on would install the filter and set the title
    // once more for nothing.
    if (sub == FWatchedSubWindow)
        return;
    // Otherwise events of the former frame would keep arriving here after the form has left it.
    if (FWatchedSubWindow)
        FWatchedSubWindow->removeEventFilter(this);
    FWatchedSubWindow = sub;
    if (sub) {
        sub->installEventFilter(this);
        sub->setWindowTitle(windowTitle());
    }
}

// Too wide for the view, the flexible columns give way: first what each has beyond its
// widest cell, then, shared by what each has beyond its caption, the rest.
void TNodeListForm::FitColumnsToView()
{
    // The size test holds the method back while CreateListView is still filling the wanted widths.
    if (!DeviceListView->isVisible() || FWantedColumnWidths.size() != size_t(ColumnCount))
        return;
    // Starts from the wanted widths and not the present ones, so a view that grows again gives the
    // columns their width back.
    std::vector<int> widths = FWantedColumnWidths;
    int excess = std::accumulate(widths.begin(), widths.end(), 0) - DeviceListView->viewport()->width();
    if (excess > 0) {
        const QFontMetrics metrics(DeviceListView->header()->font());
        const int margin = 2 * DeviceListView->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
        const int flexible[] = {colMessage, colStatus, colDescriptor};
        int least[ColumnCount] = {};
        int cells[ColumnCount] = {};
        // least is the width a column needs for its caption, or its MinWidth if larger; cells is
        // that or its widest cell text, whichever is greater. The other columns are not measured
        // because they keep their wanted width.
        for (int c : flexible) {
            least[c] = std::max(Columns[c].MinWidth,
                                metrics.horizontalAdvance(DeviceListView->headerItem()->text(c)) + margin);
            cells[c] = least[c];
            for (int r = 0; r < DeviceListView->topLevelItemCount(); ++r)
                cells[c] = std::max(cells[c], CellTextWidth(DeviceListView->topLevelItem(r)->text(c)));
        }
        // Takes the excess out of the flexible columns in proportion to what each has above the
        // given floor. Example: an excess of 30 with slacks of 60, 40 and 0 cuts 18, 12 and 0.
        const auto giveWay = [&](const int (&aFloor)[ColumnCount]) {
            int slack = 0;
            int slacks[ColumnCount] = {};
            for (int c : flexible) {
                slacks[c] = std::max(0, widths[size_t(c)] - aFloor[c]);
                slack += slacks[c];
            }
            if (slack <= 0 || excess <= 0)
                return;
            // A fixed copy, because excess shrinks inside the loop and would distort the shares of
            // the later columns.
            const int wanted = excess;
            for (int c : flexible) {
                // Rounded up so that the cuts reach the whole excess: 10 over three slacks of 10
                // cuts 4 each, 12 in all. The overshoot is at most 2 pixels, and the minimum keeps
                // a column from going below its floor.
                const int cut = std::min(slacks[c], (wanted * slacks[c] + slack - 1) / slack);
                widths[size_t(c)] -= cut;
                excess -= cut;
            }
        };
        giveWay(cells);
        // Does nothing if the first pass was enough. If the excess is larger than both passes can
        // give, the columns stay wider than the view.
        giveWay(least);
    }
    // Setting a width runs the sectionResized handler; the flag stops it from storing a fitted
    // width as the wanted one.
    FFittingColumns = true;
    for (int c = 0; c < ColumnCount; ++c)
        if (DeviceListView->columnWidth(c) != widths[size_t(c)])
            DeviceListView->setColumnWidth(c, widths[size_t(c)]);
    FFittingColumns = false;
}

// A row's number beside its tick, up to two digits.
int TNodeListForm::NumberCellWidth() const
{
    // Describes a sample cell and asks the style for its size, so the tick box and its spacing are
    // counted as the style draws them. Without HasCheckIndicator the result would be the width of
    // the number alone.
    QStyleOptionViewItem cell;
    cell.initFrom(DeviceListView);
    cell.widget = DeviceListView;
    cell.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasCheckIndicator;
    cell.checkState = Qt::Checked;
    cell.font = DeviceListView->font();
    cell.text = QStringLiteral("88");
    cell.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    return DeviceListView->style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), DeviceListView).width();
}

int TNodeListForm::CellTextWidth(const QString &aText) const
{
    // Used both for fitting the columns and for the tool-tip test, so the two agree on when a text
    // fits its cell.
    const int margin = 2 * DeviceListView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 6;
    return DeviceListView->fontMetrics().horizontalAdvance(aText) + margin;
}

// A cell too narrow for its text shows the text whole as its tool-tip.
bool TNodeListForm::CellToolTip(QHelpEvent *aEvent)
{
    const QModelIndex index = DeviceListView->indexAt(aEvent->pos());
    QTreeWidgetItem *item = DeviceListView->itemAt(aEvent->pos());
    // Over the empty part of the list there is no cell; false leaves the event to the normal
    // handling, as it does for a text that fits.
    if (!index.isValid() || !item)
        return false;
    const QString text = item->text(index.column());
    if (CellTextWidth(text) <= DeviceListView->columnWidth(index.column()))
        return false;
    QToolTip::showText(aEvent->globalPos(), text, DeviceListView->viewport());
    return true;
}

bool TNodeListForm::eventFilter(QObject *watched, QEvent *event)
{
    // The pointer is tested first because viewport() cannot be called before the list exists.
    if (DeviceListView && watched == DeviceListView->viewport()) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            FitColumnsToView();
        else if (event->type() == QEvent::ToolTip && CellToolTip(static_cast<QHelpEvent *>(event)))
            return true;
        return QWidget::eventFilter(watched, event);
    }
    // A key that EditorKey accepts goes no further. FEditorHiding excludes the loss of focus that
    // comes from hiding the editor itself, which would otherwise end the edit a second time.
    if (watched == DeviceList_Edit) {
        if (event->type() == QEvent::KeyPress && EditorKey(static_cast<QKeyEvent *>(event)))
            return true;
        // Leaving the editor ends the edit without applying it.
        if (event->type() == QEvent::FocusOut && !FEditorHiding)
            EndItemEdit();
        return QWidget::eventFilter(watched, event);
    }
    if (watched == RecordingStatusBar && event->type() == QEvent::MouseButtonDblClick) {
        RecordingCommand();
        return true;
    }
    if (watched == FWatchedSubWindow) {
        if (event->type() == QEvent::Close) {
            // Ignoring the event and returning true keeps it from the frame, which therefore stays
            // alive and is hidden instead.
            event->ignore();
            CloseRequested();
            return true;
        }
        if (event->type() == QEvent::WindowStateChange && FWatchedSubWindow->isMinimized()) {
            FWatchedSubWindow->setWindowState(FWatchedSubWindow->windowState() & ~Qt::WindowMinimized);
            // Showing minimised shows the window after this change: hide it afterwards.
            QMetaObject::invokeMethod(this, [this] { CloseRequested(); }, Qt::QueuedConnection);
            return true;
        }
        // Setting the title here causes another title change event, which finds both titles equal
        // and so ends the loop.
        if (event->type() == QEvent::WindowTitleChange && FWatchedSubWindow->windowTitle() != windowTitle())
            FWatchedSubWindow->setWindowTitle(windowTitle()); // the frame never keeps another caption
        if (event->type() == QEvent::WindowActivate)
            FormActivate();
    }
    return QWidget::eventFilter(watched, event);
}

// ============================================================ log window

static QDockWidget *DockPanelOf(QWidget *aWindow)
{
    // Climbs the parents to the nearest dock panel; the result is null for a null window or one
    // that is not docked.
    for (QWidget *w = aWindow ? aWindow->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *dock = qobject_cast<QDockWidget *>(w))
            return dock;
    return nullptr;
}

bool TNodeListForm::IsLogWindowOn()
{
    bool on = false;
    if (FLogForm) {
        // A floating panel can be minimised and then counts as off; a docked one is judged by its
        // visibility alone.
        if (QDockWidget *dock = DockPanelOf(FLogForm))
            on = dock->isFloating() ? dock->isVisible() && !dock->isMinimized() : dock->isVisible();
        else
            on = FLogForm->isVisible();
    }
    // Asking also updates the command's tick. setChecked does not emit triggered, so this does not
    // start the command again.
    Action_LogWindowOnOff->setChecked(on);
    return on;
}

bool TNodeListForm::IsLogWindowEnabled() const
{
    return FLogForm && Action_LogWindowOnOff->isVisible() && Action_LogWindowOnOff->isEnabled();
}

// aLogWindowOn is the wanted state: on shows the log window (its dock panel
// restored and shown), off closes it (a docked one by closing its panel).
bool TNodeListForm::SetLogWindowOnOffState(bool aLogWindowOn)
{
    if (!FLogForm)
        return false;
    if (QDockWidget *dock = DockPanelOf(FLogForm)) {
        if (!aLogWindowOn) {
            dock->close();
        } else {
            // show() would leave a minimised floating panel minimised, so it is restored first.
            if (dock->isFloating() && dock->isMinimized())
                dock->showNormal();
            dock->show();
            // The log window can be hidden inside a visible panel, so it is checked separately.
            if (!FLogForm->isVisible())
                FLogForm->show();
        }
    } else if (!aLogWindowOn) {
        FLogForm->close();
    } else {
        FLogForm->show();
    }
    // Returns the state read back from the window, which may differ from the one asked for, and
    // sets the tick to match.
    return IsLogWindowOn();
}

// The command closes the log window when it shows and shows it otherwise.
void TNodeListForm::LogWindowOnOffExecute()
{
    // The click has already flipped the tick, so the decision is taken from the window itself.
    // Without a log window the tick is taken back.
    if (FLogForm)
        SetLogWindowOnOffState(!IsLogWindowOn());
    else
        Action_LogWindowOnOff->setChecked(false);
}

void TNodeListForm::FormActivate()
{
    if (!FLogForm)
        return;
    QDockWidget *dock = DockPanelOf(FLogForm);
    // Applies to a docked panel that is on; a floating panel, a closed one or a log window without
    // a panel is left as it is.
    if (dock && !dock->isFloating() && IsLogWindowOn())
        dock->raise(); // the active tab of a tabbed dock area
}
