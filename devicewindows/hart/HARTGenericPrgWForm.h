#pragma once

#include "DevHartWindows.h"
#include "HARTIdentWriteKeeper.h"
#include "LogModel.h" // complete for the transport header below
#include "HARTNetworkHandlerStack.h"
#include "HARTNetworkTypes.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TBaseHARTNetwork;
class TDeviceHozzaferesForm;
class THART_Generic;
class TMySpinEdit;
class TParameterHolder;
class TScreenFitScrollArea;

// What the window reads from the device when it is shown.
enum TDwnlSetATFormShow : uint8_t { t_dwnl_status, t_dwnl_pr_settings, t_dwnl_exit_when_not_succesfull };

// The modal programming window of a HART device and the base of every programming
// window: the universal HART data on pages chosen in a tree, single read and write
// commands, the identification edits uploaded as one batch, the network's batch
// events followed with a progress form, and a status bar with the link and device
// state. Its owner is the device's engine; it reaches the network through it.
//
// Make it with Create<T>(...): the steps that call overridden operations (page tree,
// security level) run in Init. Every way of closing (Escape, the title bar, a modal
// result set by code) passes CloseQuery, so changed settings are never dropped
// silently.
class THARTGenericPrgWForm : public QDialog, public IDevProgWindow
{
    Q_OBJECT
public:
    // The groups of identification edits that are tracked and uploaded.
    enum TDevSettingsGroup : uint8_t {
        dsg_PollingAddress = 0,
        dsg_FinalAssNumber = 1,
        dsg_Tag = 2,
        dsg_Descriptor = 3,
        dsg_Date = 4,
        dsg_Message = 5,
        // Typed, or carried by a Send of the tag, descriptor or date (a HART 7 device
        // gets its long tag with them); cleared once the device has taken it.
        dsg_LongTag = 6,
        dsg_Count = 7,
    };
    // Where the pages stand in the page control.
    enum TPageIndex : int { pg_Device = 0, pg_Identification = 1, pg_SensorInfo = 2, pg_OutputAndPV = 3, pg_Calibration = 4 };
    // The status bar's panels, left to right: the transport's last message, its
    // state, the device status, the auto-update countdown and the user level mark.
    enum TStatusPanel : uint8_t { sp_Message = 0, sp_State, sp_DeviceStatus, sp_AutoUpdate, sp_UserLevel, StatusPanelCount };

    template <class T>
    static T *Create(THART_Generic *AOwner, TParameterHolder *aParameterHolder, uint8_t aDevIndex = 0)
    {
        auto *w = new T(AOwner, aParameterHolder);
        w->FDeviceSAddressIndex = aDevIndex;
        w->Init();
        return w;
    }
    ~THARTGenericPrgWForm() override;

    // --- IDevProgWindow ---
    int ShowModalForDevice(uint8_t aDevIndex) override { return ShowDeviceProgWindow(aDevIndex); }
    void EndModal(int aModalResult) override { done(aModalResult); }
    void SetOnWinShow(TDevWinNotify Value) override { FOnProgWindowShow = std::move(Value); }
    void SetOnWinClose(TDevWinNotify Value) override { FOnProgWindowClose = std::move(Value); }
    void SetOnWinClosed(TDevWinNotify Value) override { FOnProgWindowClosed = std::move(Value); }
    uint8_t UserSecurityLevel() const override { return FUserSecurityLevel; }
    // On a change stores it and runs ApplyUserSecurityLevel.
    void SetUserSecurityLevel(uint8_t Value) override;
    void UpdateDeviceStatusPanelFromHART_ErrANDStat() override;
    void UpdateMessageFields() override;
    void UpdateTagAndDateFields() override;
    void UpdateSensorInfoFields() override;
    void UpdateOutputAndPVFields() override;
    void UpdateCalibrationFields() override;

    // Stores the device index, fills every field, clears the change marks and shows
    // the window modally; answers the modal result.
    virtual int ShowDeviceProgWindow(uint8_t dev_index);
    virtual void UpdateDeviceAllFields();
    void UpdateAddressingFields() override;

    // --- properties ---
    THART_Generic *Engine() const { return FEngine; }
    // The network the engine belongs to; null off-line or without one.
    TBaseHARTNetwork *Network() const;
    TParameterHolder *ParameterHolder() const { return FParameterHolder; }
    uint8_t DevIndex() const { return FDeviceSAddressIndex; }
    void SetDevIndex(uint8_t Value) { FDeviceSAddressIndex = Value; }
    QString DeviceStatusPanelStr() const { return FDeviceStatusPanelStr; }
    void SetDeviceStatusPanelStr(const QString &Value);
    bool AblakTiltva() const { return FAblakTiltva; }
    bool RootElemTabSheetOn() const { return FRootElemTabSheetOn; }
    // Switched off while the root item is selected, item 1 is selected.
    void SetRootElemTabSheetOn(bool Value);
    bool OffLineModeAktiv() const { return FOffLineModeAktiv; }
    void SetOffLineModeAktiv(bool Value);
    bool HARTNetworkConnected() const { return FHARTNetworkConnected; }
    // A set of TDwnlSetATFormShow, one bit each (DwnlSet).
    static constexpr uint8_t DwnlSet(TDwnlSetATFormShow a) { return uint8_t(1u << a); }
    uint8_t DownloadSettingATFormShow() const { return FAutoDownloadDeviceSettingsATFormShow; }
    void SetDownloadSettingATFormShow(uint8_t aSetOfTDwnlSetATFormShow) { FAutoDownloadDeviceSettingsATFormShow = aSetOfTDwnlSetATFormShow; }
    // The "Send" button is visible when Value is true and the window is not off-line.
    void ShowSendButton(bool Value);
    // The text of every label tagged 666 on the window and one level down in its frames.
    void SetMarkedLabelsText(const QString &aText);
    // A label the window writes its engineering unit into (pagecontrols::MarkAsEngineeringUnit).
    static bool IsMarkedLabel(const QObject *aObject);

    // --- change tracking ---
    virtual bool IsAnyDevSettingsGroupChanged() const;
    bool IsDevSettingsGroupChanged(TDevSettingsGroup aGroup) const { return FChangedDevSettingsArray[aGroup]; }
    bool IsChangeWhicheverDevSettings() const { return FIsChangeWhicheverDevSettings; }
    void ClearDevSettingsChanged();
    void RecheckDevSettingsChanged();

    // --- upload ---
    virtual bool PrepareUploadChangedSettingsBatch();
    virtual void StartUploadBatch();

    // --- pages and tree ---
    QStackedWidget *PageControl() const { return FPageControl; }
    QTreeWidget *PageTree() const { return FPageTree; }
    QLabel *CaptionPanel() const { return FCaptionPanel; }
    QWidget *Page(int aIndex) const;
    static int PageTag(const QWidget *aPage);
    static void SetPageTag(QWidget *aPage, int aTag);
    // The item at an absolute index of the (flat) tree; null out of range.
    QTreeWidgetItem *TreeItemAt(int aAbsIndex) const;
    int TreeItemAbsIndex(const QTreeWidgetItem *aItem) const;
    // Selects the item; an index beyond the tree selects item 1.
    void SelectTreeItem(int aAbsIndex);
    int SelectedTreeItemIndex() const;

    // --- status bar ---
    QString StatusPanelText(TStatusPanel aPanel) const;
    QLabel *StatusPanel(TStatusPanel aPanel) const { return FStatusPanels[size_t(aPanel)]; }

    // --- network events (public: tests and the network call them) ---
    virtual void DoDeviceChangedPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex, TSystemStatus SystemState,
                                      TRetryErrorMode &RetryReSendMode);
    virtual void DoDeviceErrorPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex, TSystemStatus SystemState,
                                    TRetryErrorMode &RetryReSendMode);
    virtual void DoOneDeviceCMDStart(QObject *Sender, uint8_t Dev_index_send_cmd, uint8_t dev_batch_count_num,
                                     TSystemStatus SystemStatus);
    void OneDeviceCMDProgress(QObject *Sender, bool QueryState, uint8_t DevIndex, uint8_t Count, uint8_t Index,
                              uint8_t Command, const QString &StatusText);
    void OneDeviceCMDCancelQuery(QObject *Sender, uint8_t DevIndex, uint8_t Count, uint8_t Index, bool &EnabledCancel);
    virtual void DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError);
    virtual void DoOneDeviceCMDEndCancel(QObject *Sender, uint8_t DevIndex, uint8_t Count, uint8_t Index);
    virtual void DoOneDeviceCMDError(QObject *Sender, const QString &ErrorMsg, uint8_t ErrorDevIndex,
                                     TRetryErrorMode &RetryReSendMode);
    void RepeatTimerProgress(QObject *Sender, uint32_t RemainingTimer, int32_t TimerStateIndex);
    // The progress form's cancel: the network cancels the single batch.
    void AbortBatch();

    TDeviceHozzaferesForm *ProgressForm() const { return FDeviceHozzaferesForm; }
    const THARTIdentWriteKeeper &IdentWriteKeeper() const { return FIdentKeeper; }

    // --- controls (tests drive them) ---
    QPushButton *SendGomb() const { return FSendGomb; }
    QPushButton *FindButton(const QString &aObjectName) const;
    TMySpinEdit *DeviceIDEdit() const { return FDeviceIDEdit; }
    QPushButton *DeviceIDWrGomb() const { return FDeviceIDWrGomb; }
    TMySpinEdit *FinalAssNumEdit() const { return FFinalAssNumEdit; }
    TMySpinEdit *PollingAddressEdit() const { return FPollingAddressEdit; }
    QLineEdit *TagEdit() const { return FTagEdit; }
    QLineEdit *DescriptorEdit() const { return FDescriptorEdit; }
    QDateEdit *DateEdit() const { return FDateEdit; }
    QLineEdit *MessageEdit() const { return FMessageEdit; }
    QLineEdit *LongTagEdit() const { return FLongTagEdit; }
    QGroupBox *LongTagGroup() const { return FLongTagGroup; }
    TMySpinEdit *UpperRangeEdit() const { return FUpperRangeEdit; }
    TMySpinEdit *LowerRangeEdit() const { return FLowerRangeEdit; }
    TMySpinEdit *DampingEdit() const { return FDampingEdit; }
    TMySpinEdit *FixCurrentEdit() const { return FFixCurrentEdit; }
    TMySpinEdit *TrimZeroEdit() const { return FTrimZeroEdit; }
    TMySpinEdit *TrimSpanEdit() const { return FTrimSpanEdit; }
    QLabel *SensorLabel(int aIndex) const { return FSensorLabels[size_t(aIndex)]; }
    QLabel *OutputLabel(int aIndex) const { return FOutputLabels[size_t(aIndex)]; }
    // Whether the window holds the device's answer to command 14 (sensor info) and to
    // command 15 (output info); until then their fields show "-".
    bool SensorInfoRead() const { return FSensorInfoRead; }
    bool OutputInfoRead() const { return FOutputInfoRead; }
    // The highest polling address the device's HART revision allows.
    static uint8_t MaxPollingAddressOfRevision(uint8_t aHARTRevision);
    // The longest damping time the window lets go to a device, in seconds.
    static constexpr double MaxDampingSeconds = 999;
    QGroupBox *DeviceInfoGroup() const { return FDeviceInfoGroup; }
    QWidget *BottomPanel() const { return FBottomPanel; }

    // Modal results (besides QDialog's accepted and rejected).
    static constexpr int mrNone = 0;
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;
    static constexpr int mrNo = 7;

    void done(int r) override;
    void reject() override;
    void accept() override;

    static QString UploadQuestionText();
    static QString ChangedSettingsQuestionText();
    // A Send, or Yes to the close question, that has nothing to write.
    static QString NothingSentText();
    static QString AddressConflictText(uint8_t aAddress);
    static QString AbortQuestionText();

protected:
    THARTGenericPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    // The second construction phase: page tree, security level, progress form.
    virtual void Init();

    // --- virtual operations of the window ---
    virtual void OffLineModeChanged(bool) {}
    // Run at the end of the show event; here it only clears the engine's batch list.
    virtual void StartFirstReadAtFormShow();
    virtual void BeforeFirstSettingsRead() {}
    virtual void ApplyUserSecurityLevel(uint8_t Value);
    virtual void MarkDevSettingsChanged();
    virtual void ShowDevSettingsChangedState(bool flag);
    virtual void SetVMTInputUnit(const QString &, uint8_t) {}
    virtual void SetVMTOutputUnit(const QString &, uint8_t) {}
    // The auto-update stopped (queued after the network's stop report).
    virtual void AutoUpdateStopped() {}
    // A tree item was chosen: shows its page.
    virtual void TreeItemSelected(int aAbsIndex);
    // The tree over the main page control, the given page active.
    virtual void BuildPageTree(int aActivePage);
    // Fills the tree from a page control: root caption, then the listed pages.
    void FillPageTree(QStackedWidget *aControl, const QString &aRootCaption, int aFirstPage, bool aSkipProfilePage);
    QWidget *FindPageByTag(QStackedWidget *aControl, int aTag) const;
    void ShowPageCaption(const QWidget *aPage);
    void SetCaptionPanelText(const QString &aText);
    void ConnectToNetwork();
    void DisconnectFromNetwork();

    // Adds a page to a page control with its caption (and hint).
    QWidget *AddPage(QStackedWidget *aControl, const QString &aCaption, const QString &aHint = QString());

protected:
    // The window at least aHeight tall with its frame where the screen has room for that;
    // where not, as tall as the screen allows, its pages scrolling.
    void SetLeastHeightWhereRoom(int aHeight);

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // A page coming up in any page stack of the window lays out afresh.
    void FollowPageStacks();
    void RelayoutShownPage(int aIndex);
    // The page area scrolled back to the top left: a page opened is shown from its top.
    void ShowPagesFromTop();
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

    // The close query: true lets the window close.
    virtual bool CloseQuery();
    // Runs before the changed settings are sent (Send, or Yes to the close question): a
    // window whose parameters the user chooses by ticks takes them here as what the upload
    // writes, so that every layer's preparation sees the one choice. Empty here.
    virtual void TakeChosenParameters() {}
    // The "Write" beside the device id (kept hidden here).
    virtual void WriteDeviceIDGombClick() {}
    // Whether the last processed reply was taken without any error.
    bool LastReplySuccessful() const;
    // Sends the engine's built request as one command; a request not built or a busy
    // network sends nothing and gives back any held identification.
    void SendBuiltRequest(bool aBuilt);
    bool NetworkReadyForCommand() const;
    // Starts the engine's batch list for the device; false (and the list cleared)
    // when the network cannot take it.
    bool StartDeviceBatch(TSystemStatus aState);

    // What a batch that ended early left out, the line its report adds; empty when it
    // left nothing out. Here a Send of the identification: what the device took, and what
    // stays marked for the next Send.
    virtual QString EndedEarlyText(TSystemStatus aState) const;
    // The identification groups the Send that runs (or ran last) carries: those the device
    // confirmed, and those still marked; by their captions.
    void ListIdentSendOutcome(QStringList &aWritten, QStringList &aNotWritten) const;
    // Whether that Send carries identification groups.
    bool SendCarriesIdentification() const;
    // What a parameter read or Send that ended early left out, into the network's log.
    void LogBatchEndedEarly(const QString &aText);
    // The line a report that ends the batch in aMode adds about what it left out ("\r\n"
    // and EndedEarlyText); empty otherwise.
    QString EndedEarlyLine(TRetryErrorMode aMode) const;
    // A group's caption as a report names it.
    static QString DevSettingsGroupCaption(TDevSettingsGroup aGroup);

    THART_Generic *FEngine = nullptr; // the owner
    QPointer<QObject> FEngineGuard;
    QStackedWidget *FPageControl = nullptr;
    // The pages' scroll area: it holds the largest page whole as far as the screen leaves
    // room beside what the window has around it.
    TScreenFitScrollArea *FPageScroll = nullptr;
    void ReservePageSurroundings();
    QTreeWidget *FPageTree = nullptr;
    QWidget *FBottomPanel = nullptr;
    QWidget *FClientPanel = nullptr; // everything but the status bar; disabled while a batch runs
    QWidget *FBottomButtons = nullptr; // where derived windows add their buttons
    QStackedWidget *FTreeControl = nullptr; // the page control the tree lists
    bool FTreeFilling = false;

private:
    void BuildControls();
    QWidget *BuildIdentificationPage(QWidget *aPage);
    QWidget *BuildSensorInfoPage(QWidget *aPage);
    QWidget *BuildOutputAndPVPage(QWidget *aPage);
    QWidget *BuildCalibrationPage(QWidget *aPage);
    QPushButton *MakeButton(const QString &aCaption, const QString &aName, std::function<void()> aClick);
    TMySpinEdit *MakeIntSpin(double aMax);
    TMySpinEdit *MakeFloatSpin(uint8_t aDecimals);
    void SetStatusPanelText(TStatusPanel aPanel, const QString &aText);
    void PaintStatusPanel(TStatusPanel aPanel);
    void DevSettingsEdited(TDevSettingsGroup aGroup);
    // Fills under the guard flag, which stays cleared after an exception.
    void Filling(const std::function<void()> &aFill);
    // The address-conflict question; true when the write may go on.
    bool AddressConflictCheck(uint8_t aAddress);
    // Reads the date edit into the identification's date; an invalid date is ignored.
    void WriteDateFromEdit();
    void TryClose();
    void ShowProgressFormCentred();
    // A Send of the identification that ended early: what it left out, into the log.
    void LogIdentSendEndedEarly();

    // Single command buttons.
    void WrPollingAddressClick();
    void RdFinalAssNumClick();
    void WrFinalAssNumClick();
    void RdTagDescDateClick();
    void WrTagDescDateClick();
    void RdMessageClick();
    void WrMessageClick();
    void RdLongTagClick();
    void WrLongTagClick();
    void WrRangeClick();
    void WrDampingClick();
    void SendClick();
    // Prepares and starts the upload of the changed settings.
    void UploadChangedSettings();
    // Refuses a value outside the edit's limits with the edit's limit text.
    bool EditValueAccepted(TMySpinEdit *aEdit);
    // A Send refused for a value the field aField does not take: the user is told which
    // field and what it takes, and the field is shown with the focus.
    void TellTypedValueRefused(QWidget *aField);
    // An empty tag is refused with a message.
    bool TagAccepted();
    // The range and damping writes are enabled only for values read from the device
    // or typed by the user.
    void UpdateReadDependentWrites();
    void SetReadDependentEnabled(QPushButton *aButton, bool aKnown);
    // The range edits take the sensor limits (command 14) once both replies are in and
    // speak of the same unit.
    void ApplyRangeLimits();

    bool FHARTNetworkConnected = false;
    bool FAblakTiltva = false;
    bool FForwShowFirstStart = false;
    bool FSizedToPages = false;
    bool FDeviceHozzaferesFormKiKellTenniMajd = false;
    bool FIsChangeWhicheverDevSettings = false;
    std::array<bool, dsg_Count> FChangedDevSettingsArray{};
    TDevWinNotify FOnProgWindowShow;
    TDevWinNotify FOnProgWindowClose;
    TDevWinNotify FOnProgWindowClosed;
    bool FOffLineModeAktiv = false;
    TParameterHolder *FParameterHolder = nullptr; // not owned
    bool FDevSettingsChangedDisabled = false;
    uint8_t FAutoDownloadDeviceSettingsATFormShow = 0;
    uint8_t FDeviceSAddressIndex = 0;
    QString FDeviceStatusPanelStr;
    uint8_t FUserSecurityLevel = 17;
    bool FRootElemTabSheetOn = false;

protected:
    bool FFirstSettingsDownloadATFormShow = false;
    TDeviceHozzaferesForm *FDeviceHozzaferesForm = nullptr; // child

private:
    int FModalResult = mrNone;
    bool FClosing = false;
    // The identification groups the Send that runs (or ran last) carries, and whether the
    // upload is being started (its batch start takes the groups then changed).
    std::array<bool, dsg_Count> FSendGroups{};
    bool FUploadStarting = false;
    THARTIdentWriteKeeper FIdentKeeper;
    THARTNetworkHandlerStack FHandlerStack;
    QPointer<TBaseHARTNetwork> FConnectedNetwork;
    // The read/write buttons of single commands. While the network is busy (a
    // background command, another window's exchange) they are disabled, so that
    // a click is never dropped without a sign; the ones this disabled come back.
    QList<QPointer<QPushButton>> FCommandButtons;
    QList<QPointer<QPushButton>> FBusyDisabledButtons;
    THARTNetworkEventLinks *FNetworkStateLink = nullptr; // child
    void FollowNetworkBusyState();

    QLabel *FCaptionPanel = nullptr;
    QPushButton *FSendGomb = nullptr;
    std::array<QLabel *, StatusPanelCount> FStatusPanels{};
    QGroupBox *FDeviceInfoGroup = nullptr;
    TMySpinEdit *FDeviceIDEdit = nullptr;
    QPushButton *FDeviceIDWrGomb = nullptr;
    TMySpinEdit *FFinalAssNumEdit = nullptr;
    TMySpinEdit *FPollingAddressEdit = nullptr;
    QLineEdit *FTagEdit = nullptr;
    QLineEdit *FDescriptorEdit = nullptr;
    QDateEdit *FDateEdit = nullptr;
    QLineEdit *FMessageEdit = nullptr;
    QGroupBox *FLongTagGroup = nullptr;
    QLineEdit *FLongTagEdit = nullptr;
    std::array<QLabel *, 5> FSensorLabels{};
    std::array<QLabel *, 5> FOutputLabels{};
    QLabel *FUpperRangeUnit = nullptr;
    QLabel *FLowerRangeUnit = nullptr;
    TMySpinEdit *FUpperRangeEdit = nullptr;
    TMySpinEdit *FLowerRangeEdit = nullptr;
    TMySpinEdit *FDampingEdit = nullptr;
    QPushButton *FRangeWrGomb = nullptr;
    QPushButton *FDampingWrGomb = nullptr;
    bool FSensorInfoRead = false;
    bool FOutputInfoRead = false;
    bool FRangeTyped = false;
    bool FDampingTyped = false;
    bool FFinalAssNumRead = false;
    bool FFinalAssNumTyped = false;
    bool FTrimZeroTyped = false;
    bool FTrimSpanTyped = false;
    TMySpinEdit *FFixCurrentEdit = nullptr;
    TMySpinEdit *FTrimZeroEdit = nullptr;
    TMySpinEdit *FTrimSpanEdit = nullptr;
    QPushButton *FFinalAssNumWrGomb = nullptr;
    QPushButton *FTrimZeroWrGomb = nullptr;
    QPushButton *FTrimSpanWrGomb = nullptr;
};
