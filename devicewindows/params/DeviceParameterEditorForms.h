#pragma once

#include "DevHartGeneric.h"
#include "HARTNetwork.h"
#include "HARTNetworkHandlerStack.h"
#include "LogModel.h"
#include "HARTNetworkTypes.h"
#include "ParameterSaveAndLoaders.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class TDeviceHozzaferesForm;
class TDeviceIdentData;
class TDeviceStatusBar;
class TMyBaseCustomComboBox;
class TParameterHolder;
class TParameterList_Frame;

using TDeviceParameterEditorEvent = std::function<void(QObject *Sender)>;

// "Device parameter Editor": the flat parameter set of one device of the maker's
// generic protocol. It loads a parameter file, checks that it belongs to the
// device type and that every value fits the device's parameters, lets the user
// correct what does not fit and apply the rest to the device's parameters,
// writes the checked parameters to the device ("Download") and saves checked
// parameters to a file.
//
// The owner (apart from the Qt parent) tells how it is used: when it is the
// device's network, the editor borrows the network's ten exchange handlers while
// it lives and gives them back exactly when it lets go.
//
// Create it with NewObject<TDeviceParameterEditorForm>(owner, device, parent):
// binding the device runs overridden operations.
class TDeviceParameterEditorForm : public QDialog
{
    Q_OBJECT
public:
    TDeviceParameterEditorForm(QObject *aOwner, TDev_HartGeneric *aDevice, QWidget *parent = nullptr);
    ~TDeviceParameterEditorForm() override;
    virtual void AfterConstruction();

    // Loads a file (an empty name asks) without questions or notices; with
    // aDownloadMode an accepted file is written to the device at once. A file
    // that needs corrections shows the window modally (its result is answered);
    // otherwise 1 when the file passed every check, else 0.
    virtual int LoadFromFile(bool aDownloadMode, const QString &aFileName);
    // Checks every editable parameter and info parameter of the device and saves
    // them to the file; 1.
    virtual int SaveToFile(const QString &aFileName);
    // The save dialog with the forced extension and the overwrite question; false
    // when the user closed it.
    bool ShowSaveDialogAndGetSaveFileName(QString &aFileName);

    TDev_HartGeneric *Device() const { return FDevice; }
    void SetDevice(TDev_HartGeneric *aDevice);
    TParameterHolder *ParameterHolder() const { return FParameterHolder; }
    TDeviceIdentData *DeviceInfo() const { return FDeviceInfo; }
    bool ExitOnApply() const { return FExitOnApplyComplete; }
    void SetExitOnApply(bool aOn) { FExitOnApplyComplete = aOn; }
    uint8_t UserSecurityLevel() const { return FUserSecurityLevel; }
    void SetUserSecurityLevel(uint8_t aLevel);
    bool ShowFormATFoundError() const { return FShowFormATFoundError; }
    void SetShowFormATFoundError(bool aOn) { FShowFormATFoundError = aOn; }
    bool QuickMode() const { return FQuickMode; }
    bool DownloadModeEnabled() const { return FDownloadModeEnabled; }
    bool AnyError() const { return FAnyError; }
    bool NewParamHolderLoadedOk() const { return FNewParamHolderLoadedOk; }
    bool NetworkEventsBorrowed() const { return FNetworkEventsBorrowed; }
    TBaseHARTNetwork *ConnectedHARTNetwork() const { return FConnectedHARTNetwork; }

    void SetOnWindowShow(TDeviceParameterEditorEvent aEvent) { FOnWindowShow = std::move(aEvent); }
    void SetOnWindowClosed(TDeviceParameterEditorEvent aEvent) { FOnWindowClosed = std::move(aEvent); }
    void SetOnWindowAfterShow(TDeviceParameterEditorEvent aEvent) { FOnAfterShow = std::move(aEvent); }

    // The buttons' operations.
    void LoadFromFileExecute();
    void ApplyAllClick();
    void DownloadClick();
    void SaveToFileClick();

    TParameterList_Frame *ParameterListFrame() const { return FParameterList_Frm; }
    TParameterSaveAndLoader *ParameterSaveAndLoader() const { return FParameterSaveAndLoader; }
    TDeviceStatusBar *DeviceStatusBar() const { return FDeviceStatusBar; }
    TDeviceHozzaferesForm *WaitProgressForm() const { return FWaitProgressForm; }
    // The controls the wait form disables while it shows.
    QWidget *ContentPanel() const { return FContent; }
    // Whether the last save wrote the file.
    bool LastSaveSucceeded() const { return FLastSaveSucceeded; }

    TMyBaseCustomComboBox *DeviceType_ComboBox = nullptr;
    QLabel *LoadedDeviceType_StaticText = nullptr;
    QPushButton *ApplyGomb = nullptr;
    QPushButton *ApplyAllGomb = nullptr;
    QPushButton *LoadFromFileGomb = nullptr;
    QPushButton *SaveToFileGomb = nullptr;
    QPushButton *DownloadToDeviceGomb = nullptr;
    QPushButton *DownloadFromDeviceGomb = nullptr;

    // Texts of the window, for its owners and tests.
    static QString DeviceTypeMismatchText(const QString &aSelected, const QString &aLoaded);
    static QString UnknownDeviceTypeText(const QString &aName, int aTypeId);
    static QString UnknownLoadedTypeText(const QString &aName, int aTypeId);

protected:
    // An exchange reply was processed, or failed, for the device at aIndex.
    virtual void HandleDeviceReply(uint8_t aIndex, TSystemStatus aState, TRetryErrorMode &aMode);
    virtual void HandleDeviceError(uint8_t aIndex, TSystemStatus aState, TRetryErrorMode &aMode);
    virtual void HandleBatchEnd(bool aEndError);
    virtual void ReadCheckedParameters();
    virtual void WriteCheckedParameters();
    // Lists the device type of the identification in the type box.
    virtual void ShowDeviceType(TDeviceIdentData *aInfo);
    // The identification a file carries (null or empty: none).
    virtual void ShowLoadedDeviceInfo(TDeviceIdentData *aLoaded);
    // Whether a file's identification counts as this device's; aMatch comes in
    // as the save/loader's comparison.
    virtual void MatchLoadedDeviceInfo(TDeviceIdentData *aDevice, TDeviceIdentData *aLoaded, bool &aMatch);
    // The name of a known device type; empty when the type is unknown.
    virtual QString KnownDeviceTypeName(uint16_t aFactoryId, uint16_t aTypeId) const;
    // A file of another device type: whether the load goes on. The generic window
    // asks, naming the loaded type when it is known.
    virtual void LoadedDeviceInfoMismatch(TDeviceIdentData *aSelected, TDeviceIdentData *aLoaded,
                                          bool &aLoadingContinue);
    // The check of a loaded file ended (the wait form is closed already): the
    // generic window tells the outcome and sets Apply and Download by it.
    virtual void EndCheckParametersMatching(bool aSuccess);

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

    // The wait form shown while a load, a check or a batch runs; the window is
    // disabled meanwhile.
    void ShowWait(const QString &aTitle, int aMaximum, bool aAbort);
    void CloseWait();
    void SetLoadedTypeText(const QString &aText, bool aWarning);
    void ShowParameterHolderInList(TParameterHolder *aHolder);
    void FollowCheckedRows();
    void SetDownloadModeEnabled(bool aOn);
    void SetQuickMode(bool aOn) { FQuickMode = aOn; }
    void SetAnyError(bool aOn) { FAnyError = aOn; }
    // Saves the checked (or download-marked) items of a holder, with the save dialog
    // when no name is preset; whether anything was saved.
    bool SaveHolderToFile(TParameterHolder *aHolder);
    void SetSaveFilename(const QString &aName, bool aOverwrite)
    {
        FSaveFilename = aName;
        FSaveFileOverWrite = aOverwrite;
    }
    // The load action's flow with the preset name (empty: ask).
    void RunLoad();
    QString LoadFilename() const { return FLoadFilename; }
    void SetLoadFilename(const QString &aName) { FLoadFilename = aName; }
    // Whether a file that failed the check waits in the list for the user's
    // corrections and "Apply"; a family whose refused files change nothing
    // answers false, and "Apply" stays disabled after them.
    virtual bool FailedFileMayBeCorrected() const { return true; }
    // A download that waits for the end of the batch before it (device status,
    // password): a batch ending in error drops it.
    bool StartDownloadSettingsToDeviceOn() const { return FStartDownloadSettingsToDeviceOn; }
    void SetStartDownloadSettingsToDeviceOn(bool aOn) { FStartDownloadSettingsToDeviceOn = aOn; }
    // A quick load's download closes the window when its write ends without error,
    // unless a batch in between (a password) turned it off.
    bool ExitOnDownloadComplete() const { return FExitOnDownloadComplete; }
    void SetExitOnDownloadCompleteEnabled(bool aOn) { FExitOnDownloadCompleteEnabled = aOn; }
    // Hands the network's exchange handlers back (a quick download lets the window
    // underneath see its write).
    void GiveBackNetworkEvents();

private:
    void CreateControls();
    void BindSaveAndLoaderEvents();
    void SetParameterHolder(TParameterHolder *aHolder);
    void SetDeviceInfo(TDeviceIdentData *aInfo);
    void BorrowNetworkEvents();
    THARTNetworkExchangeHandlers OwnExchangeHandlers();
    void AfterShowMessage();

    void LoadProgress(int32_t aTotal, int32_t aPosition);
    void LoadCompleted(int32_t aCount, int32_t aError);
    void MatchingEnded(bool aSuccess);
    void BatchStart(uint8_t aIndex, uint8_t aCount, TSystemStatus aState);
    void BatchProgress(bool aQuery, uint8_t aCount, uint8_t aBatchIndex, uint8_t aCommand);
    void BatchCancelAsked(bool &aEnabled);
    void BatchEndCancel();
    void BatchError(const QString &aMessage, TRetryErrorMode &aMode);

    QObject *FOwner = nullptr;
    QPointer<TDev_HartGeneric> FDevice;
    QPointer<TBaseHARTNetwork> FConnectedHARTNetwork;
    QPointer<TParameterHolder> FParameterHolder;
    QPointer<TDeviceIdentData> FDeviceInfo;
    TParameterHolder *FOwnHolder = nullptr;        // child, when there is no device
    TDeviceIdentData *FOwnDeviceInfo = nullptr;    // child, when there is no device
    TDeviceParameterEditorEvent FOnWindowShow;
    TDeviceParameterEditorEvent FOnWindowClosed;
    TDeviceParameterEditorEvent FOnAfterShow;
    THARTNetworkHandlerStack FHARTNetworkStackLinkList;
    bool FNetworkEventsBorrowed = false;
    bool FExitOnApplyComplete = false;
    bool FNewParamHolderLoadedOk = false;
    bool FQuickMode = false;
    bool FAnyError = false;
    bool FMatchingEnded = false;
    bool FDownloadModeEnabled = true;
    bool FShowFormATFoundError = true;
    bool FStartDownloadSettingsToDeviceOn = false;
    bool FExitOnDownloadComplete = false;
    bool FExitOnDownloadCompleteEnabled = false;
    QString FLoadFilename;
    QString FSaveFilename;
    bool FSaveFileOverWrite = false;
    bool FLastSaveSucceeded = false;
    uint8_t FUserSecurityLevel = 17;

    QWidget *FContent = nullptr;
    TParameterList_Frame *FParameterList_Frm = nullptr;
    TParameterSaveAndLoader *FParameterSaveAndLoader = nullptr;
    TDeviceStatusBar *FDeviceStatusBar = nullptr;
    TDeviceHozzaferesForm *FWaitProgressForm = nullptr;
};

// Loads a parameter file into a device of a network and writes it to the device
// (the network's device list uses it): the editor works hidden unless the file
// needs corrections. Answers the editor's result.
int LoadParameterFileToDevice(TBaseHARTNetwork *aNetwork, TDev_HartGeneric *aDevice, const QString &aFileName,
                              QWidget *aParent = nullptr);
// Saves a device's parameters to a file (an empty name asks); true when saved.
bool SaveDeviceParametersToFile(TBaseHARTNetwork *aNetwork, TDev_HartGeneric *aDevice, const QString &aFileName,
                                QWidget *aParent = nullptr);
// Opens the editor of a device of a network as a window of its own; it frees
// itself when closed.
TDeviceParameterEditorForm *ShowDeviceParameterEditor(TBaseHARTNetwork *aNetwork, TDev_HartGeneric *aDevice,
                                                      QWidget *aParent = nullptr);
