#pragma once

#include "DeviceFrameEvents.h"
#include "HARTGenericProfilePrgWForm.h"
#include "ParameterBatchOutcome.h"

#include <optional>

class QLabel;
class QPushButton;
class TDevIDAndInfo_Frame;
class TDeviceInfoBox;
class THART_OstGeneric;
class TParamEventsLink;
class TParameterItem;
class TParameters_Frame;
class TVMTOnOffWithRightPanel;
class TVMT_Frame;
class TVMT_FrameV3;
struct THART_OstGenericParamItem;

// The programming window of the maker's devices and the base of every maker family's
// programming window: the numbered parameters in the parameters frame, the
// linearisation table, the device-id write, the device password before every write,
// parameter read and write batches, settings files, a "Special" page and a status
// panel built from the maker's status word. Its engine is a THART_OstGeneric.
class THARTOstGenericPrgWForm : public THARTGenericProfilePrgWForm
{
    Q_OBJECT
public:
    ~THARTOstGenericPrgWForm() override;

    THART_OstGeneric *OstEngine() const;

    // Ignored for digit -1 and while the window fills its fields from the container;
    // a changed value marks the item (checked, for download) and the window changed.
    // aOverNotRead: the user's entry over a value a cut read did not bring, marked also
    // when it equals the value held underneath.
    void SetParamValueAtDigit(uint16_t aParamNumber, int aDigit, float aValue, bool aOverNotRead = false);
    // The linearisation table's input and output units as a profile page's measurement
    // mode sets them (unit code 0); an empty one stays as it is.
    void SetVMTUnits(const std::optional<QString> &aInput, const std::optional<QString> &aOutput);
    void SetEnabledDevIDEdit(bool Value);
    bool EnabledDevIDEdit() const { return FEnabledDevIDEdit; }
    bool ParameterItemChanged() const { return FParameterItemChanged; }
    bool VMTItemSettingsChanged() const { return FVMT_ItemSettingsChanged; }

    bool IsAnyDevSettingsGroupChanged() const override;
    bool PrepareUploadChangedSettingsBatch() override;
    void UpdateDeviceStatusPanelFromHART_ErrANDStat() override;
    void UpdateAddressingFields() override;
    void UpdateTagAndDateFields() override;
    void UpdateMessageFields() override;

    // --- network events ---
    void DoDeviceChangedPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex, TSystemStatus SystemState,
                              TRetryErrorMode &RetryReSendMode) override;
    void DoDeviceErrorPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex, TSystemStatus SystemState,
                            TRetryErrorMode &RetryReSendMode) override;
    void DoOneDeviceCMDStart(QObject *Sender, uint8_t Dev_index_send_cmd, uint8_t dev_batch_count_num,
                             TSystemStatus SystemStatus) override;
    void DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError) override;
    void DoOneDeviceCMDEndCancel(QObject *Sender, uint8_t DevIndex, uint8_t Count, uint8_t Index) override;
    void DoOneDeviceCMDError(QObject *Sender, const QString &ErrorMsg, uint8_t ErrorDevIndex,
                             TRetryErrorMode &RetryReSendMode) override;

    // --- operations ---
    virtual void ReadAllParamsFromDevice();
    virtual void DownloadDeviceSettings();
    // The visible table frame's check with its warnings; true when the table may go.
    virtual bool CheckVMTTableBeforeSend();
    virtual void UpdateParameterItem(int aIndex);
    virtual void UpdateParameterItemsATError(int aIndex, const QString &aError);
    // The device does not hold the parameter: it refused its read or write as an invalid
    // selection, or its page table reports it without an attribute.
    virtual void UpdateParameterItemNotHeld(int aIndex, const QString &aText);
    // The device refused the write of the parameter: the value goes back to the one the
    // device holds, nothing keeps it marked, and the batch's end tells the user. Whether
    // the device holds the parameter its page table or a read tells, not a refused value.
    virtual void WriteRefused(int aIndex, const QString &aFault);
    // "Value set for > P%s < not accapted by device!" for the parameters, in their order.
    static QString WritesRefusedText(const QList<int> &aNumbers);
    void ParametersFrameGetClick();
    void ParametersFrameSendClick();
    void ParametersFrameDefaultClick(bool &aSetDefaultValue);
    void VMTFrameGetClick();
    void VMTFrameSendClick();
    void VMTFrameDelAllClick(bool &aDelEnabled);
    void ChangePasswordClick();
    void ClearPasswordClick();
    void RestartClick();
    void LoginClick();
    void WriteDeviceIDGombClick() override;
    void RefreshClick() override;

    // --- controls ---
    TParameters_Frame *ParametersFrame() const { return FParametersFrame; }
    // The table frame of the new table kind, or of the older one (only one exists).
    TVMT_FrameV3 *VMTFrame() const { return FVMTFrame; }
    TVMT_Frame *OldVMTFrame() const { return FOldVMTFrame; }
    TDevIDAndInfo_Frame *DevIDAndInfoFrame() const { return FDevIDAndInfoFrame; }
    TDeviceInfoBox *DeviceInfoBox() const { return FDeviceInfoBox; }
    QWidget *ParametersPage() const { return FParametersPage; }
    QWidget *VMTPage() const { return FVMTPage; }
    QWidget *SpecialPage() const { return FSpecialPage; }
    QPushButton *ClearPasswordGomb() const { return FClearPswGomb; }

    static QString ManualModeWarningText();
    static QString VMTSizeRefusedText(int aDeviceSize, int aTableMax);

protected:
    friend class THARTGenericPrgWForm; // Create runs the two construction phases
    THARTOstGenericPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    void Init() override;

    void StartFirstReadAtFormShow() override;
    // The summary of what the batch running in aState has left out so far, without
    // changing anything; empty when it is no parameter read or Send or left nothing out.
    QString EndedEarlyText(TSystemStatus aState) const override;
    void ApplyUserSecurityLevel(uint8_t Value) override;
    void MarkDevSettingsChanged() override;
    // What a Send writes is what is ticked, whichever view, page or list changed it (a
    // page's edit ticks its parameter as the list's does): the marks for the write are
    // taken from the ticks; with none left, no parameter change is left to send.
    void TakeChosenParameters() override;
    void SetVMTInputUnit(const QString &aText, uint8_t aCode) override;
    void SetVMTOutputUnit(const QString &aText, uint8_t aCode) override;
    void RefreshAllParameterItems() override;
    // The own controls of parameters a cut read did not bring show not read again.
    void FieldsFilled() override;
    void SaveDevSettingsToFile() override;
    void LoadDevSettingsFromFile() override;
    void TreeItemSelected(int aAbsIndex) override;
    void showEvent(QShowEvent *event) override;

    virtual void BeforeParamsReadBatchStart() {}
    virtual void BeforeDownloadDeviceSettings() {}
    virtual void UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord);
    // The parameter the software version is built from, where a family builds it from
    // another than P97: its read and held state decide what the label shows.
    void SetSoftwareVersionParameter(int32_t aParameter);
    virtual void UpdateDevIDEditState(bool aEnabled);
    virtual void HwCodeParameterChanged(TParameterItem *) {}
    // Whether the hardware code parameter holds what the device gave (a reply brought it
    // and nobody changed it since): only such a code may tell the measured values' block
    // whether there is a relay. A default or a loaded file's code tells it nothing.
    bool HwCodeFromDevice() const;
    // A read that ended early has marked the parameters it did not bring as not read.
    virtual void ParametersMarkedNotRead() {}
    // Whether the unit of another value the window shows follows the parameter: after a Send
    // that wrote it, those values are read again in the new unit.
    virtual bool UnitsFollow(int aParameter) const { return false; }
    // The parameter the window's engineering unit comes from: the labels the window writes
    // the unit into (SetMarkedLabelsText) and aAlso show it, so they show "-" while it is
    // not read or not held, not a unit of the lists' the device never gave. Without it the
    // marked labels show the parameter of the application page's unit list.
    void SetEngineeringUnitParameter(int aNumber, const QList<QLabel *> &aAlso = {});
    // Whether a read or an acknowledged write of this window has brought the parameter's
    // value: a later read that misses it keeps that value.
    bool ParameterBroughtInWindow(int aNumber) const { return FBatchOutcome.Brought(aNumber); }
    // What brought the parameters in step with the device, and whether the family
    // window clears the download marks of its own parameter model with it.
    enum TParametersSyncKind : uint8_t { psk_ReadFailed = 0, psk_SettingsRead = 1, psk_ValuesWritten = 2 };
    enum TParametersSyncMarks : uint8_t { psm_KeepOwnMarks = 0, psm_ClearOwnMarks = 3 };
    // Called queued after the batch end; empty here.
    virtual void WMParametersSynchronized(TParametersSyncKind aKind, TParametersSyncMarks aMarks) {}

    // Asks the device password when the device is locked; false when refused.
    bool AskDevicePasswordIfLocked();
    void CopyCheckedParamsToEngine();
    // Marks every selected parameter (used, classification 1 or 2) in the container and
    // the engine; answers how many.
    int MarkSelectedParamsForDownload();
    void ValuesAccepted();
    // The flat values are in step with the device again.
    void ClearParameterItemChanged() { FParameterItemChanged = false; }
    // A parameter value changed, or was marked to be written as it stands (a family's own
    // "Write" beside one value): Send takes the marked parameters.
    void ParametersFrameChanged();
    void PostParametersSynchronized(TParametersSyncKind aKind, TParametersSyncMarks aMarks);
    // A table frame's edit: the table is marked changed (family windows bind their own frames).
    void VMTFrameChanged();
    // A family's linearisation page (switch and table) edits the engine's table through
    // the window's table handlers; its switch goes through aChange.
    void BindVMTFrame(TVMTOnOffWithRightPanel *aFrame, const TChange_Event &aChange);
    // The visible table frame's check: acceptable, with its code and 1-based row.
    virtual bool CheckVMTTableOfFrame(int32_t &aCode, int32_t &aRow) const;

    // The status index of a parameter no reply, file or user has touched.
    static constexpr int32_t ParameterNeverRead = -1;

private:
    void SetVMTUnit(bool aInput, const QString &aText, uint8_t aCode);
    void BuildOstPages();
    void SelectVMTRow(int aRow);
    void WatchHwCodeParameter();
    void SendPasswordWrite();
    // Closes the window after the end handlers returned.
    void CloseLater();
    // A device that refuses the maker's commands: what it answers to the universal ones
    // (status, tag, descriptor, date, message, long tag) is read instead, and the status
    // panel says why.
    static QString MakerCommandsRefusedText();
    void StartUniversalRead();
    // The last reply refused the maker's status read (command 128) as not implemented.
    bool LastReplyRefusedMakerStatus() const;
    // A batch that ends early and the parameters marked for it (FBatchOutcome): a read's
    // that brought no value are shown as not read; a Send's that the device acknowledged
    // are accepted, the others stay marked for the next Send. Each logs what the batch
    // left out.
    void MarkParametersNotRead();
    // Each used parameter no reply, file or user has touched (status index still
    // ParameterNeverRead) is marked not read.
    void MarkNeverReadParametersNotRead();
    // Each own control that shows a parameter (pagecontrols::ShowsParameter) whose value is
    // not read shows not read, not the value underneath, which a previous read brought; one
    // of a parameter the device does not hold shows so too, greyed.
    void ShowControlsNotRead();
    // A value of a parameter the device had refused came: its greyed controls take input.
    void ShowControlsHeldAgain(int aNumber);
    void KeepUnwrittenParametersMarked();
    // A Send wrote a parameter other values' units follow (UnitsFollow): the values read
    // before it stand for the old unit, so the parameters are read again, as Get reads them,
    // once the Send's batch is over. Nothing more is written.
    bool WroteUnitParameter() const;
    void ReadAgainAfterUnitChange();
    // The writes the device refused in the running batch and not told yet: told once the
    // batch has ended (it goes on past a refused write).
    void TellRefusedWrites();
    QList<int> FRefusedWrites;

    // The marked unit labels say which parameter they show (SetEngineeringUnitParameter).
    void BindEngineeringUnitLabels();

    int FEngineeringUnitParameter = -1;
    TParamEventsLink *FHwCodeParameterLink = nullptr; // child
    int32_t FHwCodeParameterIDNum = 98;
    bool FEnabledDevIDEdit = true;
    bool FParameterItemChanged = false;
    bool FVMT_ItemSettingsChanged = false;
    bool FVMT_LinearizalasOn = false; // nothing sets it; the upload treats the table as off
    TParameterItem *FWatchedItem = nullptr;
    // The read started at show runs (any kind, the status read too).
    bool FFirstReadRunning = false;
    // The linearisation table read started by Get runs.
    bool FVMTReadRunning = false;
    // The first read learned that the device refuses the maker's commands (until the
    // report of it has run).
    bool FMakerRefusalLearned = false;
    // What the parameter read or Send that runs has brought so far.
    TParameterBatchOutcome FBatchOutcome;

    TParameters_Frame *FParametersFrame = nullptr;
    TVMT_FrameV3 *FVMTFrame = nullptr;
    TVMT_Frame *FOldVMTFrame = nullptr;
    TDevIDAndInfo_Frame *FDevIDAndInfoFrame = nullptr;
    TDeviceInfoBox *FDeviceInfoBox = nullptr;
    QWidget *FParametersPage = nullptr;
    QWidget *FVMTPage = nullptr;
    QWidget *FSpecialPage = nullptr;
    QPushButton *FChangePswGomb = nullptr;
    QPushButton *FClearPswGomb = nullptr;
};
