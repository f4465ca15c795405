/*
 * Shows an echo map table as a list and offers reading, saving and charting it. The frame itself
 * reads nothing from a device: a click on Get ends in ExecuteGet, which records the wanted mode
 * and fires OnGetButton for the owner. The shared state is the holder. Its notices arrive through
 * FLink and update the list model and the save controls, while the chart window has a link of its
 * own. SetEchoMapHolder is the way to change holders, since it moves the link, the list and an
 * already opened chart together.
 */
#include "EchoMapFrame.h"

#include "DialogService.h"
#include "EchoMapWindowForm.h"
#include "EchoMapWindowLogic.h"
#include "EchomapSaveAndLoader.h"
#include "MySpinEdit.h"
#include "SaveFileChoice.h"
#include "ShownValue.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>


// ---- list model ----

void TEchoMapListModel::SetHolder(::EchoMapHolder::TEchoMapHolder *holder)
{
    FHolder = holder;
    Reload();
}

void TEchoMapListModel::Reload()
{
    // The row count is cached between the reset calls, so rowCount() changes only at moments the
    // view has been told about.
    beginResetModel();
    FRows = FHolder ? FHolder->GetTableSize() : 0;
    endResetModel();
}

void TEchoMapListModel::RowChanged(int row)
{
    // A notice for a row the view does not have yet is dropped, because dataChanged needs valid
    // indexes.
    if (row >= 0 && row < FRows)
        emit dataChanged(index(row, 0), index(row, EchoMapRowCells - 1));
}

void TEchoMapListModel::RowAdded(int row)
{
    // The holder has already grown when this runs, so with 5 rows shown it must hold 6. Any other
    // count means a notice was missed, and a single insert would leave view and holder different.
    if (!FHolder || FHolder->GetTableSize() != FRows + 1)
        return Reload(); // out of step: read everything again
    // An index beyond the end becomes an append: with 5 rows, 9 turns into 5.
    row = std::clamp(row, 0, FRows);
    beginInsertRows(QModelIndex(), row, row);
    ++FRows;
    endInsertRows();
}

void TEchoMapListModel::RowRemoved(int row)
{
    // This mirrors RowAdded: the holder is already one shorter, and the row must be one the view
    // still shows.
    if (!FHolder || FHolder->GetTableSize() != FRows - 1 || row < 0 || row >= FRows)
        return Reload();
    beginRemoveRows(QModelIndex(), row, row);
    --FRows;
    endRemoveRows();
}

// The table is flat. A valid parent has no children, otherwise the tree view would nest the whole
// table under each row.
int TEchoMapListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : FRows; }

int TEchoMapListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : EchoMapRowCells;
}

QVariant TEchoMapListModel::data(const QModelIndex &index, int role) const
{
    // FRows can run ahead of the holder until the next notice, so the item pointer is checked as
    // well as the row.
    const ::EchoMapHolder::TEchoMapItem *item =
        FHolder && index.row() < FRows ? FHolder->GetItem(index.row()) : nullptr;
    if (!item || (role != Qt::DisplayRole && role != Qt::FontRole))
        return {};
    const std::vector<QString> row = EchoMapRowOf(*item);
    if (role == Qt::DisplayRole)
        return row[index.column()];
    QFont font;
    // The last cell is a marker and its column is hidden in BuildListGroup, so a "*" there shows
    // as bold text across the row.
    font.setBold(row[EchoMapRowCells - 1] == QStringLiteral("*"));
    return font;
}

QVariant TEchoMapListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const titles[EchoMapRowCells] = {"No.", "Distance", "Dim", "Amplitude", "[dB]", "Status", ""};
    return tr(titles[section]);
}

// ---- frame ----

TEchoMapFrame::TEchoMapFrame(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("EchoMapFrame"));
    resize(607, 447);
    // The actions come first because BuildControlColumn copies their texts and tooltips to the
    // buttons and connects to them.
    BuildActions();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(BuildListGroup(), 1);
    layout->addWidget(BuildControlColumn());
    FSaver = new TEchomapSaveAndLoader(this);
    FWindow = new TEchoMapWindowForm(this);
    FWindow->setWindowFlag(Qt::Window);
    // The callbacks are set once here and outlive changes of holder. SetEchoMapHolder decides
    // which holder the link is registered with.
    FLink = std::make_unique<::EchoMapHolder::TEchomapEventsLink>(this);
    FLink->SetOnChanged([this](QObject *) { HolderChanged(); });
    FLink->SetOnItemChanged([this](QObject *, int32_t i, ::EchoMapHolder::TEchoMapItem *) { FModel->RowChanged(i); });
    // Adding and inserting share one handler, as both report the index of the new row. The save
    // controls are updated too, because the first record turns them on.
    auto added = [this](QObject *, int32_t i, ::EchoMapHolder::TEchoMapItem *) {
        FModel->RowAdded(i);
        UpdateSaveEnabled();
    };
    FLink->SetOnItemAdd(added);
    FLink->SetOnItemInsert(added);
    FLink->SetOnItemDel([this](QObject *, int32_t i) {
        FModel->RowRemoved(i);
        UpdateSaveEnabled();
    });
    // The period's change handler is attached after the editor got its starting value, so that
    // value is fetched once here.
    FAutoRefreshTimeValue = FPeriodEdit->IntegerValue();
}

TEchoMapFrame::~TEchoMapFrame()
{
    // This has to run in the destructor body, while FLink still exists to be unregistered and the
    // model and chart window can still be told to let go.
    SetEchoMapHolder(nullptr);
    delete FWindow;
}

void TEchoMapFrame::BuildActions()
{
    FGetAction = new QAction(tr("Get"), this);
    FGetAction->setToolTip(tr("Get from device"));
    FShowDiagramAction = new QAction(tr("Show Diagram"), this);
    FSaveAction = new QAction(tr("Save to file..."), this);
    FSaveAction->setToolTip(tr("Echo list save to file"));
    // Saving stays off until UpdateSaveEnabled finds a holder with records.
    FSaveAction->setEnabled(false);
    FAutoRefreshAction = new QAction(tr("Auto Refresh"), this);
    FAutoRefreshAction->setCheckable(true);
    connect(FShowDiagramAction, &QAction::triggered, this, &TEchoMapFrame::ExecuteShowDiagram);
    connect(FSaveAction, &QAction::triggered, this, &TEchoMapFrame::ExecuteSaveToFile);
    FListMenu = new QMenu(this);
    FListMenu->addActions({FGetAction, FAutoRefreshAction, FShowDiagramAction});
    FListMenu->addSeparator();
    FListMenu->addAction(FSaveAction);
}

QWidget *TEchoMapFrame::BuildListGroup()
{
    auto *group = new QGroupBox(tr("Echo list"), this);
    FModel = new TEchoMapListModel(this);
    FListView = new QTreeView(group);
    FListView->setObjectName(QStringLiteral("EchoMapListView"));
    FListView->setModel(FModel);
    FListView->setRootIsDecorated(false);
    FListView->setItemsExpandable(false);
    FListView->setUniformRowHeights(true);
    FListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FListView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FListView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { FListMenu->popup(FListView->viewport()->mapToGlobal(pos)); });
    QHeaderView *header = FListView->header();
    // The last column is hidden, so the spare width goes to column 5, the status text, instead.
    header->setStretchLastSection(false);
    const int widths[] = {35, 60, 35, 65, 35};
    for (int c = 0; c < 5; ++c)
        FListView->setColumnWidth(c, widths[c]);
    header->setMaximumSectionSize(10000);
    header->setSectionResizeMode(5, QHeaderView::Stretch);
    FListView->setColumnHidden(EchoMapRowCells - 1, true);
    (new QVBoxLayout(group))->addWidget(FListView);
    return group;
}

QWidget *TEchoMapFrame::BuildControlColumn()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *echo = new QGroupBox(tr("Echo list"), column);
    FGetButton = new QPushButton(tr("Get"), echo);
    FGetButton->setObjectName(QStringLiteral("EchoMapLekerGomb"));
    FGetButton->setToolTip(FGetAction->toolTip());
    FAutoRefresh = new QCheckBox(tr("Auto Refresh"), echo);
    FPeriodEdit = new TMySpinEdit(echo);
    FPeriodEdit->setObjectName(QStringLiteral("AutoRefreshTimeValue_SpinEdit"));
    FPeriodEdit->SetMinValue(1);
    FPeriodEdit->SetMaxValue(30);
    // The period is kept between 1 and 30 seconds.
    FPeriodEdit->SetCheckMinValue(true);
    FPeriodEdit->SetCheckMaxValue(true);
    FPeriodEdit->SetDecimal(0);
    FPeriodEdit->SetValue(10);
    FPeriodEdit->setToolTip(tr("Refresh time in seconds"));
    FPeriodLabel = new QLabel(tr("sec"), echo);
    shownvalue::ShowsNoDeviceValue(FAutoRefresh, QStringLiteral("a switch of the echo window's own"));
    shownvalue::ShowsNoDeviceValue(FPeriodEdit, QStringLiteral("the user's period of the echo map's refresh"));
    shownvalue::ShowsNoDeviceValue(FPeriodLabel, QStringLiteral("the unit of the user's refresh period"));
    auto *period = new QHBoxLayout;
    period->addWidget(FPeriodEdit);
    period->addWidget(FPeriodLabel);
    auto *echoLayout = new QVBoxLayout(echo);
    echoLayout->addWidget(FGetButton);
    echoLayout->addWidget(FAutoRefresh);
    echoLayout->addLayout(period);
    auto *file = new QGroupBox(tr("File"), column);
    FSaveButton = new QPushButton(FSaveAction->text(), file);
    FSaveButton->setToolTip(FSaveAction->toolTip());
    FSaveButton->setEnabled(false);
    (new QVBoxLayout(file))->addWidget(FSaveButton);
    auto *diagram = new QGroupBox(tr("Echo list Diagram"), column);
    FShowDiagramButton = new QPushButton(FShowDiagramAction->text(), diagram);
    (new QVBoxLayout(diagram))->addWidget(FShowDiagramButton);
    layout->addWidget(echo);
    layout->addWidget(file);
    layout->addWidget(diagram);
    layout->addStretch(1);
    connect(FGetButton, &QPushButton::clicked, this, &TEchoMapFrame::ExecuteGet);
    // The menu entry clicks the button instead of calling ExecuteGet, so a checkable Get changes
    // its checked state first, which ExecuteGet depends on.
    connect(FGetAction, &QAction::triggered, FGetButton, &QPushButton::click);
    connect(FSaveButton, &QPushButton::clicked, FSaveAction, &QAction::trigger);
    connect(FShowDiagramButton, &QPushButton::clicked, FShowDiagramAction, &QAction::trigger);
    connect(FAutoRefresh, &QCheckBox::toggled, this, &TEchoMapFrame::AutoRefreshToggled);
    // Check box and menu entry follow each other. This does not loop, because toggled is emitted
    // only on a real change.
    connect(FAutoRefreshAction, &QAction::toggled, FAutoRefresh, &QCheckBox::setChecked);
    FPeriodEdit->SetOnChange([this](QObject *) { FAutoRefreshTimeValue = int(FPeriodEdit->Value()); });
    return column;
}

// ---- holder ----

void TEchoMapFrame::SetEchoMapHolder(::EchoMapHolder::TEchoMapHolder *holder)
{
    // Runs when the holder is destroyed before the frame. There is nothing left to unregister
    // from, so the list is emptied and saving turned off.
    auto freed = [this] {
        FHolder.clear();
        HolderChanged();
    };
    if (!EchoMapRebindHolder(FHolder, holder, FLink.get(), FHolderDestroyedConnection, this, freed))
        return;
    // The chart window is moved along only if it already shows a holder. Otherwise it gets one in
    // ExecuteShowDiagram.
    if (FWindow && FWindow->EchoMapHolder())
        FWindow->SetEchoMapHolder(holder);
    FModel->SetHolder(holder);
    UpdateSaveEnabled();
}

void TEchoMapFrame::HolderChanged()
{
    // Setting the same holder again is intended: it resets the model and counts the rows anew.
    FModel->SetHolder(FHolder.data());
    UpdateSaveEnabled();
}

void TEchoMapFrame::UpdateSaveEnabled()
{
    const bool any = FHolder && !FHolder->TableIsEmpty();
    FSaveAction->setEnabled(any);
    FSaveButton->setEnabled(any);
}

// The chart window is created with the frame, so this setting works before the window is first
// shown.
bool TEchoMapFrame::ShowNoiseSeriesInDiagram() const { return FWindow->ShowNoiseSeries(); }

void TEchoMapFrame::SetShowNoiseSeriesInDiagram(bool value) { FWindow->SetShowNoiseSeries(value); }

// ---- commands ----

void TEchoMapFrame::AutoRefreshToggled(bool on)
{
    FAutoRefreshAction->setChecked(on);
    // With automatic refresh on, Get becomes a latch: pressed means reading runs, released means
    // it stops.
    FGetButton->setCheckable(on);
    if (!on)
        FGetButton->setChecked(false);
}

void TEchoMapFrame::ExecuteGet()
{
    // The click has already changed the latch. With automatic refresh on, the first click arrives
    // checked and asks for lmStartAuto, and the second arrives unchecked and asks for lmStop. With
    // it off, each click asks for lmReadOnce. The clearing comes before OnGetButton, so it cannot
    // wipe what the owner reads in answer.
    if (FAutoRefresh->isChecked() && FGetButton->isChecked()) {
        if (FHolder)
            FHolder->ClearAllItemsValue();
        // The switch and the period are locked while automatic reading runs. Get stays enabled,
        // since it is the way to stop.
        for (QWidget *w : {static_cast<QWidget *>(FAutoRefresh), static_cast<QWidget *>(FPeriodEdit),
                           static_cast<QWidget *>(FPeriodLabel)})
            w->setEnabled(false);
        FAutoRefreshAction->setEnabled(false);
        FAutoRefreshMode = lmStartAuto;
    } else if (FAutoRefresh->isChecked()) {
        StopLekeres();
        FAutoRefreshMode = lmStop;
    } else {
        if (FHolder)
            FHolder->ClearAllItemsValue();
        FAutoRefreshMode = lmReadOnce;
    }
    // The mode is set by now, so the owner can query AutoRefreshMode() inside the callback. An
    // empty std::function would throw when called.
    if (OnGetButton)
        OnGetButton(this);
}

void TEchoMapFrame::StopLekeres()
{
    for (QWidget *w : {static_cast<QWidget *>(FAutoRefresh), static_cast<QWidget *>(FPeriodEdit),
                       static_cast<QWidget *>(FPeriodLabel)})
        w->setEnabled(true);
    FAutoRefreshAction->setEnabled(true);
    // Releasing the latch by code emits toggled but not clicked, so ExecuteGet is not entered
    // again and OnGetButton does not fire. The owner can therefore call this from its own handler.
    FGetButton->setChecked(false);
}

void TEchoMapFrame::ExecuteShowDiagram()
{
    // The window receives the present holder at each opening. It may be null, which leaves the
    // chart empty.
    FWindow->SetEchoMapHolder(FHolder.data());
    FWindow->show();
    FWindow->raise();
}

TSaveFileChoice TEchoMapFrame::AskSaveFile()
{
    TFileDialogOptions options;
    options.Title = tr("Echo Map save to file...");
    // Names and patterns alternate, which makes *.csv the second filter. The name callback below
    // compares FilterIndex with 2 for that reason, so a new pair put in front would shift it.
    options.Filter = tr("Echo list files|*.map|*.csv file|*.csv");
    options.DefaultExt = QStringLiteral("map");
    return ChooseFileToSave(options,
                            OverwriteOrChooseAgain(tr("The file already exists!\r\nOverwrite?"), mtConfirmation),
                            [](const TFileDialogResult &Chosen) {
                                return WithExtension(Chosen.FileName, Chosen.FilterIndex == 2 ? QStringLiteral(".csv")
                                                                                              : QStringLiteral(".map"));
                            });
}

void TEchoMapFrame::ExecuteSaveToFile()
{
    // The saver has the holder just for this call. The last line takes it back after a cancelled
    // choice too.
    FSaver->SetSavingEchomapHolder(FHolder.data());
    FSaver->SetDeviceInfo(FDeviceInfo);
    const TSaveFileChoice choice = AskSaveFile();
    if (choice.Chosen())
        FSaver->SaveToFile(choice.FileName, choice.Overwrite);
    FSaver->SetSavingEchomapHolder(nullptr);
}
