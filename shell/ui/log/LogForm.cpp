/*
 * Shows the two lists of a TLogModel in a tabbed window and lets the user copy, save or
 * auto-append the communication log. Lines are added to the model, whose callbacks return here
 * before and after a change and are passed to the table model of the list concerned. An insert
 * into the communication list then scrolls its view, unless the mouse is over it; a hidden window
 * notes the scroll for its next show event. The destructor detaches the callbacks and deletes the
 * views before the model goes.
 */
#include "LogForm.h"

#include "DialogService.h"
#include "Format.h"
#include "LogTableModel.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// "name.log" → "name.txt"; a name without extension gets one.
QString WithTxtExtension(const QString &aFileName)
{
    // The suffix is only the part after the last dot, so "run.1.log" becomes "run.1.txt". Chopping
    // the full string, with one more character for the dot, keeps the directory.
    const QFileInfo info(aFileName);
    const QString suffix = info.suffix();
    QString base = aFileName;
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    return base + QStringLiteral(".txt");
}

TFileDialogOptions TextFileDialog(const QString &aFileName)
{
    TFileDialogOptions options;
    options.Filter = TLogForm::tr("Text file|*.txt");
    options.DefaultExt = QStringLiteral("txt");
    options.FileName = aFileName;
    return options;
}

// The two callers read the answer "No" differently: SaveToFileClick asks for another name,
// AskAppendFileName keeps the file and its contents.
QString ExistsQuestion()
{
    return TLogForm::tr("The file already exists!\nOverwrite?");
}

} // namespace

// --- TLogListView

TLogListView::TLogListView(QWidget *AOwner) : QTreeView(AOwner)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets the view measure one row and reuse its height, which keeps layout cheap for a long log;
    // it holds as long as the rows share one font and have single-line texts.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // ScrollBy counts in pixels; in per-item mode the same scroll bar values would mean rows.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideRight);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    header()->setMinimumSectionSize(70);
    header()->setStretchLastSection(true); // the message column takes the rest of the width
    header()->setSectionsMovable(false);
}

void TLogListView::ScrollBy(int32_t aDX, int32_t aDY)
{
    // Rows just inserted are laid out lazily; the scroll range must include them.
    executeDelayedItemsLayout();
    // setValue clamps to the bar's range, so with 300 pixels left a step of 1000 ends at the last
    // line.
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    h->setValue(h->value() + aDX);
    v->setValue(v->value() + aDY);
}

// --- TLogForm

TLogForm::TLogForm(QWidget *AOwner, bool aShowNow, int32_t aNodeId)
    : QWidget(AOwner, Qt::Window), FLogFormID(aNodeId)
{
    FLogModel = new TLogModel(this);
    // The callbacks are in place before the table models exist, so nothing may change the log
    // until CreateComponents has run; TableOf would still give null.
    FLogModel->SetOnListChanging(
        [this](QObject *, TLogModel::TLogList list, TLogModel::TLogListChange change, int32_t first, int32_t last) {
            LogListChanging(list, change, first, last);
        });
    FLogModel->SetOnListChanged(
        [this](QObject *, TLogModel::TLogList list, TLogModel::TLogListChange change, int32_t, int32_t) {
            LogListChanged(list, change);
        });
    CreateComponents();

    setWindowTitle(tr("Log Window"));
    resize(400, 140);
    HideErrorView();
    Clear_Log();
    // Node 7 gives "Log Window - Node [07]"; -1 leaves the plain title.
    SetAddFormTitle(aNodeId == -1 ? QString()
                                  : Format(QStringLiteral(" - Node [%0.2d]"), {aNodeId}, TFormatSettings::Invariant()));
    if (aShowNow)
        show();
}

TLogForm::~TLogForm()
{
    // The views go before the log they show; no change may reach them meanwhile.
    FLogModel->SetOnListChanging(nullptr);
    FLogModel->SetOnListChanged(nullptr);
    // The sheets own the views by now, so this deletes both. The table models and the log are
    // children of the form and go later, in the base destructor.
    delete LogFormPageControl;
    FLogModel->CloseAutoAppendFileStream();
}

void TLogForm::CreateComponents()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    LogFormPageControl = new QTabWidget(this);
    layout->addWidget(LogFormPageControl);

    // Adding a view to the sheet's layout moves it from the form to the sheet, which then owns it.
    // A null view makes an empty page.
    auto makeSheet = [this](const QString &caption, TLogListView *view) {
        auto *sheet = new QWidget(LogFormPageControl);
        auto *sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        if (view)
            sheetLayout->addWidget(view);
        LogFormPageControl->addTab(sheet, caption);
        return sheet;
    };

    ListViewComLog = new TLogListView(this);
    FComLogTable = new TLogTableModel(FLogModel, TLogModel::TLogList::ComLog,
                                      {tr("Systime"), tr("Class"), tr("Message")}, this);
    ListViewComLog->setModel(FComLogTable);
    ListViewComLog->setColumnWidth(0, 90);
    ListViewComLog->setColumnWidth(1, 70);
    // The filter sees the mouse enter and leave this list, which switches the scrolling to new
    // lines. The error list needs none, as new lines do not scroll it.
    ListViewComLog->installEventFilter(this);

    ListViewErrorLog = new TLogListView(this);
    FErrorLogTable = new TLogTableModel(FLogModel, TLogModel::TLogList::ErrorLog,
                                        {tr("Systime"), tr("Source"), tr("Message")}, this);
    ListViewErrorLog->setModel(FErrorLogTable);
    ListViewErrorLog->setColumnWidth(0, 70);
    ListViewErrorLog->setColumnWidth(1, 100);

    TabSheetComLog = makeSheet(tr("Communication Log."), ListViewComLog);
    TabSheetErrorLog = makeSheet(tr("Error Log."), ListViewErrorLog);
    TabSheetDebug = makeSheet(tr("Debug"), nullptr);
    LogFormPageControl->setTabVisible(LogFormPageControl->indexOf(TabSheetDebug), false);

    // Popup of the communication list; the shortcuts work while the list has the focus.
    ListViewComLog_popupmenu = new QMenu(this);
    ClearItem = ListViewComLog_popupmenu->addAction(tr("Clear"), this, &TLogForm::ClearClick);
    CopyItem = ListViewComLog_popupmenu->addAction(tr("Copy"), this, &TLogForm::CopyClick);
    CopyItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    SelectAllItem = ListViewComLog_popupmenu->addAction(tr("Select &All"), this, &TLogForm::SelectAllClick);
    SelectAllItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    ListViewComLog_popupmenu->addSeparator();
    SaveToFileItem = ListViewComLog_popupmenu->addAction(tr("Save to file..."), this, &TLogForm::SaveToFileClick);
    AutoAppendToFileItem =
        ListViewComLog_popupmenu->addAction(tr("Auto append to file"), this, &TLogForm::AutoAppendToFileClick);
    AutoAppendToFileItem->setCheckable(true);
    // Qt matches a shortcut's context against the widgets its action was added to, so the list
    // needs these actions as well as the menu.
    for (QAction *action : {CopyItem, SelectAllItem}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        ListViewComLog->addAction(action);
    }
    ListViewComLog->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListViewComLog, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        UpdatePopupMenu();
        // A scroll area reports the position in viewport coordinates; mapping it from the view
        // itself would put the menu too high by the header's height.
        ListViewComLog_popupmenu->popup(ListViewComLog->viewport()->mapToGlobal(pos));
    });

    ListViewErrorLog_popupmenu = new QMenu(this);
    ErrorLogClearItem =
        ListViewErrorLog_popupmenu->addAction(tr("Clear"), this, [this] { FLogModel->ClearErrorLog(); });
    ListViewErrorLog->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListViewErrorLog, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        ListViewErrorLog_popupmenu->popup(ListViewErrorLog->viewport()->mapToGlobal(pos));
    });
}

void TLogForm::Add_Log(const QString &aClassStr, const QString &aMsg, TLogClassType aClassType)
{
    FLogModel->Add_Log(aClassStr, aMsg, aClassType);
}

void TLogForm::Add_Log(const QString &aClassStr, const QString &aMsg, TLogClassType aClassType, TDateTime aTime)
{
    FLogModel->Add_Log(aClassStr, aMsg, aClassType, aTime);
}

void TLogForm::Clear_Log()
{
    FLogModel->Clear_Log();
}

bool TLogForm::LogIsFull() const
{
    return FLogModel->LogIsFull();
}

bool TLogForm::SaveComLogToFile(const QString &aFileName) const
{
    return FLogModel->SaveComLogToFile(aFileName);
}

void TLogForm::SetAddFormTitle(const QString &Value)
{
    FCaption = Value;
    setWindowTitle(tr("Log Window") + FCaption);
}

TLogTableModel *TLogForm::TableOf(TLogModel::TLogList aList) const
{
    return aList == TLogModel::TLogList::ComLog ? FComLogTable : FErrorLogTable;
}

// Runs before the log alters its list, as LogListChanged runs after it. The table model turns the
// two into Qt's begin and end calls, so they must come in pairs.
void TLogForm::LogListChanging(TLogModel::TLogList aList, TLogModel::TLogListChange aChange, int32_t aFirst,
                               int32_t aLast)
{
    TableOf(aList)->ListChanging(aChange, aFirst, aLast);
}

void TLogForm::LogListChanged(TLogModel::TLogList aList, TLogModel::TLogListChange aChange)
{
    TableOf(aList)->ListChanged(aChange);
    // While the mouse is over the list the row is still added, but the view stays where it is and
    // no scroll is left pending.
    if (aList != TLogModel::TLogList::ComLog || aChange != TLogModel::TLogListChange::Insert || FDisabledScrollToEnd)
        return;
    // Each new line moves the view 1000 pixels on, up to the last line. A hidden window
    // catches up when it is shown.
    if (isVisible())
        ListViewComLog->ScrollBy(0, 1000);
    else
        FScrollToEndPending = true;
}

void TLogForm::ShowErrorView()
{
    const int errorTab = LogFormPageControl->indexOf(TabSheetErrorLog);
    LogFormPageControl->setTabVisible(errorTab, true);
    LogFormPageControl->setTabEnabled(errorTab, true);
    LogFormPageControl->tabBar()->setVisible(true);
    FErrorLogVisible = true;
    FLogModel->ClearErrorLog();
    ListViewErrorLog->setEnabled(true);
}

void TLogForm::HideErrorView()
{
    const int errorTab = LogFormPageControl->indexOf(TabSheetErrorLog);
    LogFormPageControl->setTabVisible(errorTab, false);
    LogFormPageControl->setTabEnabled(errorTab, false);
    LogFormPageControl->tabBar()->setVisible(false);
    // With the tab bar hidden the user could not leave the error page, so the communication page
    // is brought to the front.
    LogFormPageControl->setCurrentWidget(TabSheetComLog);
    FErrorLogVisible = false;
}

// --- popup commands

void TLogForm::UpdatePopupMenu()
{
    // Clear and the append entry stay enabled whatever the count.
    const bool hasLines = FLogModel->Count() > 0;
    CopyItem->setEnabled(hasLines);
    SelectAllItem->setEnabled(hasLines);
    SaveToFileItem->setEnabled(hasLines);
    AutoAppendToFileItem->setChecked(FLogModel->AutoAppendToFileModeOn());
}

void TLogForm::ClearClick()
{
    Clear_Log();
}

void TLogForm::CopyClick()
{
    // Selected rows come in no guaranteed order, so they are sorted to copy in log order: picking
    // rows 5, 2 and 9 copies 2, 5, 9.
    QModelIndexList rows = ListViewComLog->selectionModel()->selectedRows(0);
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QString text;
    for (const QModelIndex &index : rows) {
        const TLogLine &line = FLogModel->Line(index.row());
        text += line.TimeText + QLatin1Char('\t') + line.ClassWord + QLatin1Char('\t') + line.Message +
                QStringLiteral("\r\n");
    }
    // With nothing selected the clipboard keeps its contents.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void TLogForm::SelectAllClick()
{
    ListViewComLog->selectAll();
}

void TLogForm::SaveToFileClick()
{
    if (FLogModel->Count() == 0)
        return;
    QString fileName;
    // Yes or an unused name leaves the loop to save, No opens the file dialog again, and any other
    // answer gives up.
    for (;;) {
        const TFileDialogResult chosen = DialogService().SaveFileDialog(TextFileDialog(QString()));
        if (!chosen.Accepted())
            return;
        // The extension is set before the existence test, so the question concerns the file that
        // will be written: choosing "run.log" tests for "run.txt".
        fileName = WithTxtExtension(chosen.FileName);
        if (!QFileInfo::exists(fileName))
            break;
        const TModalResult answer = DialogService().MessageDlg(ExistsQuestion(), mtWarning, mbYesNoCancel);
        if (answer == mrYes)
            break;
        if (answer != mrNo)
            return;
    }
    if (!FLogModel->SaveComLogToFile(fileName))
        return;
    // The saved file becomes the one the append command offers next. While appending is on the
    // name stays, as it belongs to the file in use.
    if (!FLogModel->AutoAppendToFileModeOn())
        FLogModel->SetAutoAppendToFileFileNameWithPath(fileName);
    DialogService().ShowMessage(tr("Save successful."));
}

bool TLogForm::AskAppendFileName(const QString &aProposed, QString &aFileName)
{
    const TFileDialogResult chosen = DialogService().SaveFileDialog(TextFileDialog(aProposed));
    if (!chosen.Accepted())
        return false;
    const QString fileName = WithTxtExtension(chosen.FileName);
    // Stays false for a new file and for the answer No, which means appending to the existing one.
    bool overwrite = false;
    if (QFileInfo::exists(fileName)) {
        const TModalResult answer = DialogService().MessageDlg(ExistsQuestion(), mtWarning, mbYesNoCancel);
        if (answer == mrYes)
            overwrite = true;
        else if (answer != mrNo)
            return false;
    }
    // Set only once no cancel can follow, so a cancelled dialog leaves the model's flag alone. It
    // has to be in place before the caller opens the stream.
    FLogModel->SetAutoAppendFileOverWriteOn(overwrite);
    // Written last because a caller may pass one string as both proposal and result; on a cancel
    // that string keeps the old name.
    aFileName = fileName;
    return true;
}

void TLogForm::AutoAppendToFileClick()
{
    // The entry shows the mode, whatever the click did to its check mark.
    struct TSyncCheck
    {
        TLogForm *Form;
        // A checkable action flips its mark before this slot runs, so a cancelled dialog would
        // leave it wrong. The destructor corrects it on each way out.
        ~TSyncCheck() { Form->AutoAppendToFileItem->setChecked(Form->FLogModel->AutoAppendToFileModeOn()); }
    } sync{this};

    if (FLogModel->AutoAppendToFileModeOn()) {
        // The mode goes off before the stream closes, and below it goes on only after the stream
        // has opened, so it is not on without a stream. The file name is kept for the next click.
        FLogModel->SetAutoAppendToFileModeOn(false);
        FLogModel->CloseAutoAppendFileStream();
        return;
    }
    QString fileName = FLogModel->AutoAppendToFileFileNameWithPath();
    // A name just chosen in the dialog needs no question about continuing with it.
    const bool justAsked = fileName.isEmpty();
    if (justAsked) {
        if (!AskAppendFileName(QString(), fileName))
            return;
        FLogModel->SetAutoAppendToFileFileNameWithPath(fileName);
    }
    FLogModel->CloseAutoAppendFileStream();
    if (!justAsked) {
        const TModalResult answer = DialogService().MessageDlg(
            tr("Continue saving the file was last used?\nLast used file is: %1").arg(fileName), mtConfirmation,
            mbYesNoCancel);
        if (answer == mrCancel)
            return;
        // No proposes the old name in the file dialog; cancelling there leaves the remembered name
        // unchanged.
        if (answer == mrNo) {
            if (!AskAppendFileName(fileName, fileName))
                return;
            FLogModel->SetAutoAppendToFileFileNameWithPath(fileName);
        }
    }
    if (FLogModel->OpenAutoAppendFileStream()) {
        FLogModel->SetAutoAppendToFileModeOn(true);
    } else {
        // Forgetting the name makes the next click ask for a file instead of offering the one that
        // failed.
        FLogModel->SetAutoAppendToFileFileNameWithPath(QString());
        DialogService().MessageDlg(tr("Error!\nCreate or open the specified file failed!"), mtError, {mbOK});
    }
}

// --- window events

void TLogForm::closeEvent(QCloseEvent *event)
{
    TCloseAction action = caHide;
    if (FOnLogFormClose) {
        // The handler runs from a copy, since it may replace or clear FOnLogFormClose and would
        // otherwise destroy the function being executed.
        TLogFormCloseEvent handler = FOnLogFormClose;
        handler(this, action);
    }
    // Only caNone keeps the window open; other actions accept the event.
    if (action == caNone)
        event->ignore();
    else
        event->accept(); // the window is hidden, never destroyed here
}

void TLogForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Centring happens once, so a place the user chose later survives hiding and showing. A docked
    // form is skipped without using up that one time.
    if (!FCentredOnOwner && isWindow() && parentWidget()) {
        FCentredOnOwner = true;
        const QWidget *owner = parentWidget()->window();
        // Half the form's size is taken off the owner's centre: a 400 by 140 form has its centre
        // at (199, 69), so an owner centred at (800, 500) puts it at (601, 431).
        move(owner->frameGeometry().center() - rect().center());
    }
    // Many lines may have come while hidden, so this goes straight to the end instead of by one
    // 1000-pixel step.
    if (FScrollToEndPending) {
        FScrollToEndPending = false;
        ListViewComLog->scrollToBottom();
    }
}

bool TLogForm::eventFilter(QObject *watched, QEvent *event)
{
    // The events are only watched, not consumed. Leaving does not scroll by itself; the next lines
    // do, so a view 2500 pixels behind needs three of them to catch up.
    if (watched == ListViewComLog) {
        if (event->type() == QEvent::Enter)
            FDisabledScrollToEnd = true;
        else if (event->type() == QEvent::Leave)
            FDisabledScrollToEnd = false;
    }
    return QWidget::eventFilter(watched, event);
}
