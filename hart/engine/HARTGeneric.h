#pragma once

#include "DateTimeUtils.h" // TDateTime
#include "HARTFrameLayer.h"
#include "MyComponent.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class TBaseStatusAndErrorHolder;
class TCustomDevSlotItemsHolder;
class TDeviceComStatisticDataHolder;
class TDeviceIdentData;
class THART_GenericMeasBlock;

// --- records kept from replies (values already in host order) ---

struct TPASCAL_RdPVSensorInfo // command 14
{
    uint32_t SerNum = 0; // 24 bits used
    QString UnitLimitSpan;
    float UpperSensorLimit = 0;
    float LowerSensorLimit = 0;
    float Minimumspan = 0;
};

struct TPASCAL_RdPVOutputInfo // command 15
{
    uint8_t AlarmSelectCode = 0;
    uint8_t TransferFuntionCode = 0;
    QString PVrangeUnit;
    uint8_t PVrangeUnitCode = 0;
    float UpperRangeValue = 0;
    float LowerRangeValue = 0;
    float Damping = 0;
    uint8_t WriteProtectCode = 0;
    uint8_t PrivateLabelCode = 0;
    uint8_t PVAnalogChannelFlags = 0;
};

struct THART_RdWrPVRangeValue // command 35
{
    uint8_t RangeUnitCode = 0;
    float Upper = 0;
    float Lower = 0;
};

struct THART_RdDynamicVariableClassifications // command 8
{
    uint8_t PV_VarClass = 0;
    uint8_t SV_VarClass = 0;
    uint8_t TV_VarClass = 0;
    uint8_t QV_VarClass = 0;
};

struct THART_RdDynamicVariableAssigments // commands 50 and 51
{
    uint8_t PV_VarCode = 0;
    uint8_t SV_VarCode = 0;
    uint8_t TV_VarCode = 0;
    uint8_t TH_VarCode = 0;
};

struct THART_RdTransmitterVarInfoDelphi // command 54
{
    uint8_t TransVarCode = 0;
    uint32_t TransSerNum = 0; // 24 bits used
    uint8_t TransVarLimitUnits = 0;
    float TransVarUpperLimit = 0;
    float TransVarLowerLimit = 0;
    float TransVarDampingVal = 0;
    float TransVarMinSpanVal = 0;
    uint8_t DeviceVariableClassificationCode = 0;
    uint8_t DeviceVariableFamilyCode = 0;
    uint32_t DeviceVariableAcquisitionPeriod = 0;
    uint8_t DeviceVariableProperties = 0;
};

// The key of a device in a network.
struct TDevice
{
    bool Enabled = false;
    uint8_t Saddress = 0;
    uint32_t DevID = 0; // 24 bits used
    uint16_t DevFactID = 0;
    uint16_t DevTypeID = 0;
    uint8_t DevSWRev = 0;
    int32_t DevHARTType = 0; // HART revision

    bool operator==(const TDevice &) const = default;
};

// --- batches ---

// Results of a control item's function, and the index function's "done".
namespace hartbatch {
constexpr uint8_t bcEnd = 0;               // end the batch
constexpr uint8_t bcNext = 1;              // go on with the next item
constexpr uint8_t bcSkipNext = 2;          // skip the next item
constexpr uint8_t bcJumpPastSeparator = 3; // go on after the next separator item
constexpr uint8_t IndexDone = 255;         // an index function's last index was sent
} // namespace hartbatch

// One step of a device's batch list: up to four operations of the engine, each may be
// empty. An item with only QueryFnc is a request item. ControlAndAnswerFnc makes it a
// control item and SeparatorCFnc a separator; neither is sent.
struct TBatchListItem
{
    // Builds the item's request; false when it cannot be built (nothing to send then).
    std::function<bool()> QueryFnc;
    // For an item repeated over an index: the next index to send for, 255 when done.
    std::function<uint8_t()> IndexFnc;
    // Steers the walk: 0 end, 1 next item, 2 skip the next item, 3 past the next separator.
    std::function<uint8_t()> ControlAndAnswerFnc;
    // Called when the walk reaches or jumps over the separator.
    std::function<uint8_t()> SeparatorCFnc;

    bool IsSeparatorItem() const { return bool(SeparatorCFnc); }
    bool IsControlItem() const { return !SeparatorCFnc && bool(ControlAndAnswerFnc); }
    bool IsIndexedItem() const { return !SeparatorCFnc && !ControlAndAnswerFnc && bool(IndexFnc); }
    bool IsRequestItem() const { return !SeparatorCFnc && !ControlAndAnswerFnc && !IndexFnc; }
};

using TBatchList = std::vector<TBatchListItem>;

// --- the engine ---

// Sender and the low byte of the command whose reply was parsed.
using THART_DeviceOnChange = std::function<void(QObject *Sender, uint8_t Cmdcode)>;
// Sender, a copy of the finished request (preambles included) and its length.
using THART_FrameAssembledCompletEvent =
    std::function<void(QObject *Sender, const QByteArray &out_frame_buffer, uint8_t &count)>;

// The protocol engine of one HART field device: builds the device's requests, analyses
// and dispatches its replies, keeps what the replies told (identification, measured
// values, status bytes, device-variable slots, counters) and holds the batch list that
// a network walks one exchange at a time.
//
// Create it with NewObject<THART_Generic>(owner) (or the derived class): the holders
// and Init are set up in AfterConstruction, where the overridden Alloc... operations
// dispatch.
//
// Replies: Process runs the frame layer's acceptance, then the parser registered for
// the received command. Derived engines add or replace parsers in their override of
// RegisterReplyParsers (calling this one first); a parser answers false for a reply too
// short for the fields it reads, which Process reports as cerr_SLAVEERROR.
//
// Builders answer true when a request was built. One that cannot build (no valid long
// address, a count out of range, a missing text) answers false, leaves an empty request
// so nothing stale is sent, and tells why in GetLastQueryErrorStr.
class THART_Generic : public TMyComponent, public THART_FrameLayer
{
    Q_OBJECT
public:
    explicit THART_Generic(QObject *AOwner = nullptr);
    ~THART_Generic() override;

    void AfterConstruction() override;
    virtual void Init();

    // --- batch list ---
    const TBatchList &BatchList() const { return FBatchList; }
    // Appends an item and answers its position.
    int AddBatchItem(std::function<bool()> QueryFnc, std::function<uint8_t()> IndexFnc = {},
                     std::function<uint8_t()> ControlAndAnswerFnc = {},
                     std::function<uint8_t()> SeparatorCFnc = {});
    void ClearBatchList();
    bool IsBatchListEmpty() const { return FBatchList.empty(); }
    uint8_t CommandSeparatorForBatch() const { return 4; }

    // --- batch builders (Prepare... clear the list first, AddBatchTo... append) ---
    virtual void PrepareIdentBatch();
    virtual void PrepareMeasBatch();
    virtual void AddBatchTo_GetDeviceStatusBatch();
    virtual void PrepareGetDeviceStatusBatch();
    virtual void AddBatchTo_StartInfoBatch() {}
    virtual void PrepareStartInfoBatch();
    virtual void AddBatchTo_GetInfosAfterParamRDBatch() {}
    virtual void PrepareRecordingCMDBatch(int32_t aRecordingMode, int32_t aRecordingOptions);
    void AddBatchTo_RdTagDescDateBatch();
    void AddBatchTo_RdMessageBatch();
    void AddBatchTo_RdLongTagBatch();
    void AddBatchTo_IfNeedRdLongTagBatch();
    // The identification batch over polling addresses aStartIndex..aEndIndex.
    void PrepareReadCmd000AndDevIDInfos(uint8_t aStartIndex, uint8_t aEndIndex);
    virtual void AddBatchTo_ReadCmd000AndDevIDInfos();
    virtual void AddToExtCmdsToReadCmd000AndDevIDInfos() {}
    virtual void PrepareSetHibaAram22mABatch();
    virtual void AddBatchTo_SetHibaAram22mABatch() {}
    // Writes of the identification's polling address and texts.
    void PrepareWrSAddressBatch();
    void AddBatchTo_WrTagDescDateBatch();
    void AddBatchTo_WrMessageBatch();
    void AddBatchTo_WrFinnalAssNBatch();
    void AddBatchTo_WrLongTagBatch();
    void AddBatchTo_IfNeedWrLongTagBatch();
    // Command 40 with the value, then the DAC trim of that end of the range when the value
    // is exactly 4 mA (command 45) or 20 mA (command 46). True when the list is not empty.
    bool PrepareEnterFixCurrentModeWithClearBatch(float fix_current_value);

    // --- replies ---
    // (A derived engine that overrides Process brings the QByteArray form back with
    // using THART_Generic::Process.)
    virtual TComError Process(const uint8_t *Buffer, int Count);
    TComError Process(const QByteArray &Buffer);
    void SetReceivedTransmittedCmdNum(uint16_t aCmdReceived, uint16_t aCmdTransmitted);
    void ClearReadCmd000SuccessfullOkState() { FReadCmd000SuccessfullOk = false; }

    // --- builders of the universal and common-practice commands ---
    bool RdUniqueID(uint8_t Saddress);                   // 0, short form
    bool ReadUniqueIDWithLongAddress();                  // 0, long form
    bool RdPrimaryVariable();                            // 1
    bool RdCurrentPercentOfRange();                      // 2
    bool RdCurrAndFourDVar();                            // 3
    bool ReadDynamicVariableClassifications();           // 8
    bool ReadDeviceVariablesWithStatus(uint8_t aRequestByteCount, uint8_t aSlot_0_DevVariableCode,
                                       uint8_t aSlot_1_DevVariableCode = 250, uint8_t aSlot_2_DevVariableCode = 250,
                                       uint8_t aSlot_3_DevVariableCode = 250, uint8_t aSlot_4_DevVariableCode = 250,
                                       uint8_t aSlot_5_DevVariableCode = 250, uint8_t aSlot_6_DevVariableCode = 250,
                                       uint8_t aSlot_7_DevVariableCode = 250); // 9
    bool RdUniqueIDWithTAG(const QString &aTag);         // 11, short form
    bool RdMessage();                                    // 12
    bool RdTagDescDate();                                // 13
    bool ReadLongTag();                                  // 20
    bool ReadUniqueIDWithLongTag(const QString &aLongTag); // 21, short form
    bool RDTransVars(uint8_t SlotByteNumber, uint8_t Slot1byte, uint8_t Slot2byte = 250, uint8_t Slot3byte = 250,
                     uint8_t Slot4byte = 250);           // 33
    bool ReadAdditionalTransmitteStatus(uint8_t aRequestDataByteCount); // 48
    bool RdAllAdditionalTransmitteStatus() { return ReadAdditionalTransmitteStatus(0); }
    bool WrPollAddr();                                   // 6, the identification's polling address
    bool ReadLoopConfiguration();                        // 7
    bool RdPVSensorInfo();                               // 14
    bool RdPVOutputInfo();                               // 15
    bool RdFinallAssNum();                               // 16
    bool WrMessage();                                    // 17, the identification's message
    bool WrTagDescDate();                                // 18, the identification's tag, descriptor, date
    bool WrFinallAssNum();                               // 19, the identification's final assembly number
    bool WriteLongTag();                                 // 22, the identification's long tag
    bool WrDampingvalue();                               // 34, FDamping
    bool WrPVRangeValue();                               // 35, FPVRangeValue
    bool SetupUpperRangeValue();                         // 36
    bool SetupLowerRangeValue();                         // 37
    bool ResetConfigChangedFlag(uint16_t aConfigChangeCounter); // 38 (the counter only for HART 7)
    bool EEPROM_Control(uint8_t control_code);           // 39
    bool EnterExitFixCurrentMode(float fix_current_value); // 40, mA; 0 leaves the mode
    bool ExitFixCurrentMode() { return EnterExitFixCurrentMode(0.0f); }
    bool PerformMasterReset();                           // 42
    bool SetPrimaryVariableZero();                       // 43
    bool WrPrimaryVariableUnits(uint8_t pvUnitCode);     // 44
    bool TrimDACZero(float DACZero);                     // 45, mA
    bool TrimDACGain(float DACGain);                     // 46, mA
    bool WrPVSensorSerialNumber(uint32_t PvSensorSerialNum); // 49, 24 bits
    bool RdDynamicVarAssign();                           // 50
    bool WrDynamicVarAssign();                           // 51, the codes set by SetDynamicVarAssign
    bool WrTransmitterVarUnits(uint8_t VarCode, uint8_t VarUnits); // 53
    virtual bool RdTransmitterVarInfo(uint8_t TransmitterVarCode); // 54
    bool WrNumberOfResponsePreambles(uint8_t ResPremNum); // 59
    // The assignment command 51 writes: none when PV_VarCode is negative or WrByteNumber
    // is 0; else the PV code, and each of SV, TV and TH when it is above 0, the count
    // reaching the last position given (codes not given are sent as 0).
    void SetDynamicVarAssign(uint8_t WrByteNumber, int32_t PV_VarCode, int32_t SV_VarCode = -1,
                             int32_t TV_VarCode = -1, int32_t TH_VarCode = -1);
    // Why the last builder built nothing; empty after a built request.
    QString GetLastQueryErrorStr() const { return FLastQueryErrorStr; }

    // --- identity ---
    TDevice GetDeviceIDData() const;
    void SetDeviceIDData(const TDevice &aDevice);
    bool CopyUniqueIDDataFromOther(const THART_Generic *aOtherHARTDev);
    uint8_t Index() const { return FIndex; }
    void SetIndex(uint8_t Value) { FIndex = Value; }
    bool DevIDIsPossibleZeroModeOn() const { return FDevIDPossibleZero; }
    void SetDevIDIsPossibleZeroModeOn(bool Value) { FDevIDPossibleZero = Value; }
    bool IsLongAddressValid() const;
    bool IsHART7OrLater() const;
    uint32_t GetLongAddressDevID() const;

    // --- identification texts (forwarded to the identification data) ---
    QString GetTag() const;
    void SetTag(const QString &Value);
    QString GetDescriptor() const;
    void SetDescriptor(const QString &Value);
    TDateTime GetDate() const;
    void SetDate(TDateTime Value);
    QString GetMessage() const;
    void SetMessage(const QString &Value);
    uint32_t GetFinalAssNumber() const;
    void SetFinalAssNumber(uint32_t Value);

    // --- counters ---
    void IncTxCount();
    void IncRxCount();
    void IncLostRxCount();
    void IncWrongCRCErrorRxCount();
    void AddLostRxCount(uint32_t n);
    void AddWrongCRCErrorRxCount(uint32_t n);
    void IncDevBusyCount(uint32_t n);
    void ClearTxRxCounter();
    void ClearLostRxCountAndWroncCRCErrorRxCount();
    void ClearAllCountersValues();
    uint64_t GetTxCount() const;
    uint64_t GetRxCount() const;
    uint64_t GetLostRxCount() const;
    uint64_t GetWrongCRCErrorRxCount() const;
    uint64_t GetBusyDevCount() const;
    uint64_t TxCount() const { return GetTxCount(); }
    uint64_t RxCount() const { return GetRxCount(); }
    uint64_t LostRxCount() const { return GetLostRxCount(); }
    uint64_t WrongCRCErrorRxCount() const { return GetWrongCRCErrorRxCount(); }
    uint64_t BusyDevCount() const { return GetBusyDevCount(); }

    // --- others ---
    virtual QString GetCommandNameStr(uint8_t command_code) const;
    QString GetLastTransmittedCommandNameStr() const { return GetCommandNameStr(uint8_t(FCmdTransmitted)); }
    QString GetLastReceivedCommandNameStr() const { return GetCommandNameStr(uint8_t(FCmdReceived)); }
    virtual QString GetClassName() const { return QStringLiteral("HART_Generic"); }
    // Short name of a unit code.
    virtual QString GetDim(uint8_t Code) const;
    bool DeviceIsWriteProtected() const { return FOutputInfo.WriteProtectCode == 1; }
    float GetFixedCurrentValue() const { return FFixedCurrentModeOff ? 0.0f : FFixedCurrentModeValue; }
    // Copies the four assignment codes; answers how many are valid.
    uint8_t GetDynamicVarAssign(THART_RdDynamicVariableAssigments &aAssign) const;
    const THART_RdTransmitterVarInfoDelphi &GetTransmitterVarInfo() const { return FTransmitterVarInfo; }
    TCustomDevSlotItemsHolder *GetSlotItemsHolder() const { return FDevSlotItemsHolder; }
    TBaseStatusAndErrorHolder *GetAdditionalTransmitterStatusAndError() const { return FAdditionalTransmitterStatus; }

    // --- properties ---
    TDeviceIdentData *DeviceIdentData() const { return FDeviceIdentificationData; }
    THART_GenericMeasBlock *MeasBlock() const { return FMeasBlock; }
    TCustomDevSlotItemsHolder *SlotItemsHolder() const { return FDevSlotItemsHolder; }
    TBaseStatusAndErrorHolder *AdditionalTransmitterStatusAndError() const { return FAdditionalTransmitterStatus; }
    TDeviceComStatisticDataHolder *DevComStatDataHolder() const { return FDevComStatDataHolder; }
    const THART_ResponsesCode_ErrorStatus &LastResponseCodes() const { return FHART_ErrorStatus; }
    const TPASCAL_RdPVSensorInfo &SensorInfo() const { return FSensorInfo; }
    const TPASCAL_RdPVOutputInfo &OutputInfo() const { return FOutputInfo; }
    const THART_RdWrPVRangeValue &PVRangeValue() const { return FPVRangeValue; }
    void SetPVRangeValue(const THART_RdWrPVRangeValue &Value) { FPVRangeValue = Value; }
    const THART_RdDynamicVariableClassifications &DynamicVariablesClassification() const
    {
        return FDynamicVariableClassifications;
    }
    float Damping() const { return FDamping; }
    void SetDamping(float Value) { FDamping = Value; }
    uint8_t DevMaxVariablesNum() const { return FDevMaxVariablesNum; }

    const THART_DeviceOnChange &OnChange() const { return FOnChange; }
    void SetOnChange(THART_DeviceOnChange Value) { FOnChange = std::move(Value); }
    const THART_FrameAssembledCompletEvent &OnOutgoingFrameAssembled() const { return FOnOutgoingFrameAssembled; }
    void SetOnOutgoingFrameAssembled(THART_FrameAssembledCompletEvent Value)
    {
        FOnOutgoingFrameAssembled = std::move(Value);
    }
    const TNotifyEvent &OnStatisticCounterChanged() const { return FOnStatisticCounterChanged; }
    void SetOnStatisticCounterChanged(TNotifyEvent Value) { FOnStatisticCounterChanged = std::move(Value); }

    // --- fields (declaration order of the design; frame fields live in THART_FrameLayer) ---
    bool FDevIDPossibleZero = false;
    uint8_t FRequestedByteCntAtRdDevVarWStatus = 0;
    uint8_t FRequestedByteCntAtCmd33 = 0;
    uint8_t FLastRDWRIndex = 0;
    uint8_t FLastRDWRNewIndex = 0;
    uint8_t FLoopCurrentMode = 0;
    uint8_t FIndex = 0;
    uint8_t FDevRevisionLevel = 0;
    uint8_t FDevSWRevisionLevel = 0;
    uint8_t FDevHWRevLevelOfElectronics = 0;
    uint8_t FDevPhysicalSignalingCode = 0;
    uint8_t FDevFlags = 0;
    uint8_t FDevMinPreamblesNumFromSlave = 0;
    uint8_t FDevMaxVariablesNum = 0;
    uint16_t FDevConfigurationChangedCounter = 0;
    uint8_t FDevExtendedFieldDeviceStatus = 0;
    uint8_t FDevProfileCode = 0;
    TPASCAL_RdPVSensorInfo FSensorInfo;
    TPASCAL_RdPVOutputInfo FOutputInfo;
    THART_RdWrPVRangeValue FPVRangeValue;
    float FFixedCurrentModeValue = 0; // as the device reported it
    bool FFixedCurrentModeOff = false;
    float FFixedCurrentModeRequestedValue = 0; // of the last command 40 request
    THART_RdDynamicVariableClassifications FDynamicVariableClassifications;
    THART_RdDynamicVariableAssigments FDynamicVariableAssigments;
    uint8_t FDynamicVariableAssigmentsByteNum = 0;
    THART_RdTransmitterVarInfoDelphi FTransmitterVarInfo;
    float FDamping = 0;
    // While true the network ignores a cancel of a multi-device batch of this device.
    bool FDisableAbortBatchListProcess = false;
    bool FReadCmd000SuccessfullOk = false;
    bool FEnabledReadDevIDInfosAtDetect = true;
    uint8_t FReadCmd000Batch_StartIndex = 0;
    uint8_t FReadCmd000Batch_EndIndex = 0;
    uint8_t FReadCmd000Batch_AktIndex = 0;
    bool FReadCmd000TagDateRdSuccessfull = false;
    bool FReadCmd000MsgRdSuccessfull = false;

protected:
    using TReplyParser = std::function<bool()>;

    // Notifications.
    virtual void DoOnChange();
    void DoOutgoingFrameAssembled() override;
    virtual void DoStatisticCounterChanged();

    // Holders; each is owned by the engine (its Qt child).
    virtual TCustomDevSlotItemsHolder *CreateSlotItemsHolder();
    virtual void AllocMeasBlock();
    virtual void AllocAdditionalTransmitterStatusHolder(int32_t aHARTRev);
    // Replaces the additional-status holder when its class does not fit the revision.
    void ReallocStatusHolderByHARTRev(int32_t aHARTRev);
    // Whether a holder is of the class a device of that revision needs.
    virtual bool StatusHolderFitsHARTRev(const TBaseStatusAndErrorHolder *aHolder, int32_t aHARTRev) const;

    // Reply dispatch: the parsers by received command number. A later registration of a
    // number replaces the earlier one.
    virtual void RegisterReplyParsers();
    void RegisterReplyParser(uint16_t aCmd, TReplyParser aParser);
    bool HasReplyParser(uint16_t aCmd) const { return FReplyParsers.count(aCmd) != 0; }

    // The data bytes of the accepted reply (after response code, status and, for an
    // expanded command, its number) and how many of them were received.
    const uint8_t *ReplyData() const { return FInboundFrame.data() + 2; }
    int ReplyDataCount() const;

    // Request building helpers: a long request to FLaddress (false when the long
    // address is not valid), and the refusal of a request that cannot be built.
    bool BeginLongRequest(uint16_t aCmd);
    bool EndRequest(bool aLongFrame);
    bool QueryRefused(const QString &aReason);
    // A batch step that has nothing to send: an empty request, so nothing stale goes
    // out, and true (the walk moves on without an exchange).
    bool NothingToSend();

    // Parsers of the universal and common-practice commands.
    bool Process_RDUNIQUEID();
    bool Process_RDPRIMARYVARIABLE();
    bool Process_RDCURRPERC();
    bool Process_RDCURRANDFOURDVAR();
    bool Process_ReadDynamicVariableClassifications();
    bool Process_ReadDeviceVariablesWithStatus();
    bool Process_RDUNIQUEIDWITHTAG() { return Process_RDUNIQUEID(); }
    bool Process_RDMESSAGE();
    bool Process_RDTAGDESCDATE();
    bool Process_ReadLongTag();
    bool Process_ReadUniqueIDWithLongTag() { return Process_RDUNIQUEID(); }
    bool Process_RDTRANSMVARS();
    bool Process_READADDITIONALTRANSMITTERSTATUS();
    bool Process_WRPOLLADDR();
    bool Process_ReadLoopConfiguration();
    bool Process_RDPVSENSORINFO();
    virtual bool Process_RDPVOUTPUTINFO();
    bool Process_RDFINALASSNUM();
    bool Process_WRMESSAGE() { return StoreMessageReply(); }
    bool Process_WRTAGDESCDATE() { return StoreTagDescDateReply(); }
    bool Process_WRFINALASSNUM() { return Process_RDFINALASSNUM(); }
    bool Process_WriteLongTag() { return Process_ReadLongTag(); }
    bool Process_WRDAMPINGVALUE();
    bool Process_WRPVRANGEVALUE();
    bool Process_SETUPPERRANGEVALUE() { return AcknowledgeReply(0); }
    bool Process_SETLOWERRANGEVALUE() { return AcknowledgeReply(0); }
    bool Process_RESETCONFCHFLAG();
    bool Process_EEPROM_CONTROL() { return AcknowledgeReply(1); }
    bool Process_ENTEREXITFIXCURR();
    bool Process_MASTERRESET() { return AcknowledgeReply(0); }
    bool Process_SETPRIMARYVARIABLEZERO() { return AcknowledgeReply(0); }
    bool Process_WRPRIMARYVARUNITS() { return AcknowledgeReply(1); }
    bool Process_TRIMDACZERO() { return AcknowledgeReply(4); }
    bool Process_TRIMDACGAIN() { return AcknowledgeReply(4); }
    bool Process_WRPVSENSORSERIALNUMBER() { return AcknowledgeReply(3); }
    bool Process_RDDYNAMICVARASSIGN();
    bool Process_WRDYNAMICVARASSIGN() { return Process_RDDYNAMICVARASSIGN(); }
    bool Process_WRTRANSMITTERVARUNITS() { return AcknowledgeReply(2); }
    virtual bool Process_RDTRANSMITTERVARINFO();
    bool Process_WRNUMBEROFRESPONSEPREMABLES() { return AcknowledgeReply(1); }
    // A reply that stores nothing: accepted (and notified) when it has the data bytes.
    bool AcknowledgeReply(int aMinDataBytes);
    // A long request of one command without data.
    bool BuildLongRequest(uint16_t aCmd) { return BeginLongRequest(aCmd) && EndRequest(true); }
    // A long request of one command carrying a current in mA; refused when not finite.
    bool BuildCurrentRequest(uint16_t aCmd, float aCurrent);
    // Shared by the replies of commands 12 and 17, and 13 and 18.
    bool StoreMessageReply();
    bool StoreTagDescDateReply();

    // Steps of the identification batch.
    uint8_t ReadCmd000AndDevIDInfos_StartFncForBatch();
    bool ReadCmd000AndDevIDInfos_Cmd000ForBatch();
    uint8_t ReadCmd000AndDevIDInfos_IsStepNCmdControlFncForBatch();
    uint8_t ReadCmd000AndDevIDInfos_EndSeparatorFncForBatch() { return CommandSeparatorForBatch(); }

    // Adds n to a 64-bit counter through its getter and setter inside one holder update.
    void AddToCounter(uint64_t (TDeviceComStatisticDataHolder::*aGet)() const,
                      void (TDeviceComStatisticDataHolder::*aSet)(uint64_t), uint64_t n);

    TDeviceIdentData *FDeviceIdentificationData = nullptr;
    TDeviceComStatisticDataHolder *FDevComStatDataHolder = nullptr;
    TBaseStatusAndErrorHolder *FAdditionalTransmitterStatus = nullptr;
    THART_GenericMeasBlock *FMeasBlock = nullptr;
    TCustomDevSlotItemsHolder *FDevSlotItemsHolder = nullptr;
    TBatchList FBatchList;
    QString FLastQueryErrorStr;
    THART_DeviceOnChange FOnChange;
    THART_FrameAssembledCompletEvent FOnOutgoingFrameAssembled;
    TNotifyEvent FOnStatisticCounterChanged;

private:
    std::map<uint16_t, TReplyParser> FReplyParsers;
};
