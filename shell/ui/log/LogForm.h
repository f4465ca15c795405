#pragma once

#include "CloseAction.h"
#include "LogModel.h"

#include <QTreeView>
#include <QWidget>
#include <functional>

class QAction;
class QMenu;
class QTabWidget;
class TLogTableModel;

// A report-style list of log lines.
class TLogListView : public QTreeView
{
    Q_OBJECT
public:
    explicit TLogListView(QWidget *AOwner = nullptr);
    // Moves the view by the given pixels; it stops at the first and the last line.
    void ScrollBy(int32_t aDX, int32_t aDY);
};

// The log window of the program (node id -1) or of one network. It shows its
// TLogModel, which records every line whether the window is shown or not: the
// transport engine and the network write to LogModel().
class TLogForm : public QWidget
{
    Q_OBJECT
public:
    using TLogFormCloseEvent = std::function<void(QObject *Sender, TCloseAction &Action)>;

    // A top-level window owned by AOwner (docking it reparents it); shown at once
    // with aShowNow.
    TLogForm(QWidget *AOwner, bool aShowNow, int32_t aNodeId);
    ~TLogForm() override;

    TLogModel *LogModel() const { return FLogModel; }

    void Add_Log(const QString &aClassStr, const QString &aMsg, TLogClassType aClassType);
    void Add_Log(const QString &aClassStr, const QString &aMsg, TLogClassType aClassType, TDateTime aTime);
    void Clear_Log();
    bool LogIsFull() const;
    bool SaveComLogToFile(const QString &aFileName) const;

    int32_t LogFormID() const { return FLogFormID; }
    // Title addition (" - Node [01]"), shown after "Log Window".
    QString AddFormTitle() const { return FCaption; }
    void SetAddFormTitle(const QString &Value);

    const TLogFormCloseEvent &OnLogFormClose() const { return FOnLogFormClose; }
    void SetOnLogFormClose(TLogFormCloseEvent Value) { FOnLogFormClose = std::move(Value); }

    // Shows the communication and error tabs (the error list starts empty) / only the
    // communication list again.
    void ShowErrorView();
    void HideErrorView();
    bool ErrorLogVisible() const { return FErrorLogVisible; }

    // The mouse rests over the communication list: new lines do not move the view.
    bool DisabledScrollToEnd() const { return FDisabledScrollToEnd; }

    // Popup commands of the communication list.
    void ClearClick();
    void CopyClick();
    void SelectAllClick();
    void SaveToFileClick();
    void AutoAppendToFileClick();
    // Enables the entries that need lines; run when the popup opens.
    void UpdatePopupMenu();

    // Components.
    QTabWidget *LogFormPageControl = nullptr;
    QWidget *TabSheetComLog = nullptr;
    QWidget *TabSheetErrorLog = nullptr;
    QWidget *TabSheetDebug = nullptr;
    TLogListView *ListViewComLog = nullptr;
    TLogListView *ListViewErrorLog = nullptr;
    QMenu *ListViewComLog_popupmenu = nullptr;
    QMenu *ListViewErrorLog_popupmenu = nullptr;
    QAction *ClearItem = nullptr;
    QAction *CopyItem = nullptr;
    QAction *SelectAllItem = nullptr;
    QAction *SaveToFileItem = nullptr;
    QAction *AutoAppendToFileItem = nullptr;
    QAction *ErrorLogClearItem = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateComponents();
    void LogListChanging(TLogModel::TLogList aList, TLogModel::TLogListChange aChange, int32_t aFirst, int32_t aLast);
    void LogListChanged(TLogModel::TLogList aList, TLogModel::TLogListChange aChange);
    TLogTableModel *TableOf(TLogModel::TLogList aList) const;
    // Asks for an append file name starting from aProposed; sets the model's
    // overwrite flag. False when cancelled.
    bool AskAppendFileName(const QString &aProposed, QString &aFileName);

    TLogModel *FLogModel = nullptr;          // owned (child)
    TLogTableModel *FComLogTable = nullptr;  // owned (child)
    TLogTableModel *FErrorLogTable = nullptr; // owned (child)
    int32_t FLogFormID = -1;
    QString FCaption;
    TLogFormCloseEvent FOnLogFormClose;
    bool FErrorLogVisible = false;
    bool FDisabledScrollToEnd = false;
    bool FScrollToEndPending = false; // lines came while hidden
    bool FCentredOnOwner = false;
};
