#pragma once

#include "EchoViewerListMapWForm.h"

#include <optional>

class QToolButton;
class TEchoInfoParamListView;
class THARTUnitCodeTableComp;
class TOstHARTValueConverter;
class TUserSecurityLevelUnlockForm;

// Shows an echo data file (.dat) without a device: the echo map, the echo list
// marks, the threshold line and the echo info parameters a device echo window
// saved, and exports them as CSV. It owns its storage, which only loads fill.
//
// The device type in the file's extended header picks the drawing: AD increments
// with the stored threshold map for the T400 family (38716) and the GL900
// (38718), microvolts with a computed threshold line for every other type. The
// drawing rules live in ListMapViewerLogic.
//
// Create it, then call Init() (or use Create()). The identification a file
// carries is taken only once the whole file has loaded: a failed load changes
// neither the data nor the drawing.
class TListMapViewerForm : public TEchoViewerListMapWForm
{
    Q_OBJECT
public:
    explicit TListMapViewerForm(QWidget *owner = nullptr);
    ~TListMapViewerForm() override;
    // The base's creation steps, then the viewer's own; idempotent.
    void Init();
    // A created and initialised viewer.
    static TListMapViewerForm *Create(QWidget *owner);

    // 1 loaded; -1 no file chosen; -2 checksum error; -3 load failed; -1003 no storage.
    // Without a name the open dialog asks for one.
    int LoadDataFromFile(const QString &aFileName, bool aShowMessages);
    // 1 saved; 0 writing failed; -1 no file chosen; -2 nothing loaded; -3
    // overwriting refused; -1003 no storage. Without a name the save dialog asks.
    int SaveDataToCSVFile(const QString &aFileName, bool aShowMessages);

    // The storage's extended-header handler: keeps the identification as pending.
    bool ReadExtendedHeaderData(QObject *holder, pugi::xml_node node);
    void SetLoadedDevTypeID(int32_t id);
    void SetLoadedDevID(int32_t id);
    int32_t LoadedDevTypeID() const { return FLoadedDevDevTypeID; }
    int32_t LoadedDevID() const { return FLoadedDevDevID; }

    bool EnabledAutoOpenAtStart() const { return FEnabledAutoOpenAtStart; }
    void SetEnabledAutoOpenAtStart(bool value) { FEnabledAutoOpenAtStart = value; }
    void SetEnableShowADIncremensSerieses(bool value);
    const TEchoViewerSettings &ViewerSettings() const { return FSettings; }
    void SetUVoltDivValue(double value);

    // Virtual operations added to the base's, in this order.
    virtual void RemoveADIncSeries();

    void RefreshDiagramFromStorage() override;

    TEchoInfoParamListView *EchoInfoParamLV() const { return FEchoInfoParamLV; }
    QToolButton *LoadFromFileGomb() const { return FLoadFromFileGomb; }
    QAction *ActionLoadDataFromFile() const { return Action(QStringLiteral("Action_LoadDataFromFile")); }
    QAction *ActionSaveDataToCSVFile() const { return FActionSaveDataToCSVFile; }
    QMenu *FileOperationsMenu() const { return FFileOperationsMenu; }
    TOstHARTValueConverter *ValueUnitConverter() const { return FValueUnitConverter; }

    // Opens the user security level dialog (super and service user); OK sets the level.
    void ShowUserSecurityLevelDialog();

protected:
    void AfterEchoInfoStorageHolderChange() override;
    void DoAfterShow() override;
    void UserSecurityLevelChanged(uint8_t level) override;
    void EchoInfoParamsChanged() override;
    void CreateADIncAndUVSeries() override;

    // The level dialog (tests give theirs).
    virtual TUserSecurityLevelUnlockForm *CreateUserLevelDialog();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildViewerWidgets();
    void ApplyPendingIdentification();

    int32_t FLoadedDevDevTypeID = EchoViewerDefaultDevType;
    int32_t FLoadedDevDevID = -1;
    // Read from the extended header of the file being loaded; applied after a good load.
    TEchoViewerIdentification FPendingIdentification;
    bool FEnabledAutoOpenAtStart = false;
    bool FViewerInitDone = false;

    TEchoInfoStorageHolder *FMyEchoInfoStorageHolder = nullptr; // owned
    THARTUnitCodeTableComp *FUnitCodeTable = nullptr;            // owned
    TOstHARTValueConverter *FValueUnitConverter = nullptr;       // owned
    TEchoInfoParamListView *FEchoInfoParamLV = nullptr;          // child
    QToolButton *FLoadFromFileGomb = nullptr;                    // child
    QAction *FActionSaveDataToCSVFile = nullptr;                 // child
    QMenu *FFileOperationsMenu = nullptr;                        // child
};

// The main window's viewer (a direct child of mainWindow), or none.
TListMapViewerForm *EchoMapFileViewerOf(QWidget *mainWindow);
// The main window's "Show Echo Map File Viewer": a viewer that exists is shown;
// otherwise a self-closing wait message (5 s) stays up while a viewer owned by
// mainWindow is created, then the viewer runs modally and is freed when closed.
void ShowEchoMapFileViewer(QWidget *mainWindow);
// The command-line load: creates the main window's viewer when there is none and
// loads aFileName into it without messages. True when the viewer should be shown
// (ShowEchoMapFileViewer then shows it; closed, it is freed); a viewer this call
// created for a file that does not load is freed at once.
bool LoadEchoMapFileViewerFromCommandLine(QWidget *mainWindow, const QString &aFileName);
