#pragma once

#include "HARTGeneric.h"
#include "HARTOstTypes.h"

#include <array>

class THART_OstGenericMeasBlock;
class TVMTHolder;
class TVMTableHolder_V3;
class TVMTableItems_V3;
class TPollingParameterHolder;

// One parameter as the maker engine keeps it.
struct THART_OstGenericParamItem
{
    double Value = 0;
    QString Dim;         // unit name
    uint8_t Attrib = 0;  // as the device returned it; 17: the value travels as an unsigned 32-bit integer
    bool Checked = false; // selected for the next read or write batch
    QString Status;      // response-code text of the last reply for this parameter
    bool SpecSingleValueISASCII_STR = false; // kept for derived engines; this one never sets it
    uint8_t DimCode = 0; // HART unit code
};

using THART_OstGenericParamItems = std::array<THART_OstGenericParamItem, hartost::ParamCount>;

// One sensor calibration point.
struct THART_OstGenSENSItem
{
    uint8_t Index = 0; // the device's number of the point
    QString Dim;       // unit of the raw value
    float UnCal = 0;   // uncalibrated sensor value
    float Output = 0;  // the value the point is calibrated to
    QString ExtraDim;
    float Extra = 0;   // extra value the device reports with the point
    QString Status;    // response-code text of the last reply for this point
};

struct TOST_SENSOR_Block
{
    uint8_t Total = 0; // number of points the device reports
    std::array<THART_OstGenSENSItem, hartost::SensorPointCount> Items{};
};

// Sender, and whether the device accepted the remote mode without a user lock.
using TEnterSuccessEvent = std::function<void(QObject *Sender, bool SuccesOk)>;

// The protocol engine of the maker's own field devices: the generic engine plus the
// maker's commands 128 to 191 and the device model they fill — a parameter table of
// 202 entries with a checked flag each, the error and status words every maker reply
// carries, the remote modes a write needs, the device's VM (linearisation) table in
// one of two containers (the older one, or the V3 one when NewVMTTableModeOn), and the
// sensor calibration table.
//
// Create it with NewObject<THART_OstGeneric>(owner).
//
// Replies: Process runs the generic engine first; a command it has no parser for goes
// to the maker's parsers (RegisterMakerReplyParsers, which derived engines extend). A
// maker reply that a parser refuses (too short, or command 140 on a device without it)
// is cerr_UNKOWNCMD; the parameter and sensor parsers store the response-code text
// before they test the length.
//
// Builders answer false and build nothing without a usable long address. A batch
// step that has nothing to do (index 255) answers true with an empty request: nothing
// is to be sent for it.
//
// Every indexed command and batch step works on FLastRDWRIndex, set by the builders
// and control steps when the network reaches them, not when the batch is prepared.
class THART_OstGeneric : public THART_Generic
{
    Q_OBJECT
public:
    explicit THART_OstGeneric(QObject *AOwner = nullptr);
    ~THART_OstGeneric() override;

    void AfterConstruction() override;
    // The generic reset, then the parameter and sensor tables, the active VM table,
    // the passwords, the factory reset state and the remote mode bytes. The error and
    // status words, the requested device id, the user's remote modes and P00 stay.
    void Init() override;

    // --- overrides of the generic engine ---
    // Commands 1, 2, 3, 128 and 129; 128 and 129 not while the device refuses the maker's
    // commands (DeviceRefusesMakerCommands).
    void PrepareMeasBatch() override;
    // One command 128.
    void AddBatchTo_GetDeviceStatusBatch() override;
    void AddBatchTo_StartInfoBatch() override {}
    QString GetClassName() const override { return QStringLiteral("HART_OstGeneric"); }
    using THART_Generic::Process;
    TComError Process(const uint8_t *Buffer, int Count) override;
    QString GetCommandNameStr(uint8_t command_code) const override;
    // Enter remote, the 22 mA failure current (parameter 12), exit remote.
    void AddBatchTo_SetHibaAram22mABatch() override;

    // --- parameter table (indexes 0..201; setters ignore others) ---
    // A copy of the entry; an empty entry for an index outside the table.
    THART_OstGenericParamItem GetParam(int index) const;
    void SetParam(int index, double value);
    void SetParamStatus(int index, const QString &stat);
    void SetParamChecked(uint8_t index, bool checked);
    int GetParamCheckedNum() const;
    void ClearParamTableChecked();
    // The lowest checked index, 255 when none.
    uint8_t GetFirstCheckedParam() const;
    // The lowest checked index above lastindex (and not above 201), 255 when none.
    uint8_t GetNextCheckedParam(uint8_t lastindex) const;
    const THART_OstGenericParamItems &GetAllParameters() const { return FParamTable; }

    // --- passwords (the user's, sent with every command 130; the one command 139 sets) ---
    void SetPassword(uint16_t Value) { FPassword = Value; }
    uint16_t GetPassword() const { return FPassword; }
    void SetNewPassword(uint16_t Value) { FNewPassword = Value; }
    uint16_t GetNewPassword() const { return FNewPassword; }

    // --- remote modes ---
    void SetUserRemoteModeSettings(TRemoteModeEnTypes Value) { FUserRemoteModeSettings = Value; }
    void SetUserRemoteModeSettingsToDefault() { FUserRemoteModeSettings = {tRemMEnT_NormalMode}; }
    TRemoteModeEnTypes UserRemoteModeSettings() const { return FUserRemoteModeSettings; }
    // The mode byte of the last command 130 built.
    uint8_t GetAktRemoteModeIndex() const { return FRemoteModeIndex; }
    virtual TRemoteModeEnTypes GetSupportedRemoteModes() const;
    // From the checked entries, 201 down: the first in 84..87 gives the sensor and
    // diagnostic mode, the first in 50..59 the factory calibration mode; none gives the
    // normal mode.
    virtual TRemoteModeEnType GetCheckedParamsRemoteMode() const;

    // --- status queries on the words of the last maker reply ---
    virtual bool DeviceIsLocked() const;
    bool DeviceIsUserLocked() const { return StatusBit(hartost::stUserLock); }
    bool DeviceIsFactLocked() const { return StatusBit(hartost::stFactoryLock); }
    bool UserPSWIsPresent() const { return StatusBit(hartost::stUserPassword); }
    virtual bool DeviceIsCalMode() const;
    bool DeviceIsRemoteMode() const { return StatusBit(hartost::stRemoteMode); }
    bool DeviceIsManualMode() const { return StatusBit(hartost::stManualMode); }
    virtual bool DeviceIsDiagMode() const;
    bool SimulationIsActive() const { return StatusBit(hartost::stSimulation); }
    bool DeviceCalibratingStatetOK() const { return (FErrStat.error & hartost::errCalibrationNotOk) == 0; }
    virtual bool DeviceIsSupportedWriteDevIDCmd140() const { return false; }
    // The device refused the maker's status read (command 128) as a command it does not
    // implement: a device of the maker (a new model, a partner's) that answers only the
    // universal commands. A 128 it answers clears it; a detection makes a new engine.
    bool DeviceRefusesMakerCommands() const { return FMakerCommandsRefused; }
    // What such a device holds, through the commands every device answers: its status
    // (command 48 from HART 7), tag, descriptor and date, message and long tag.
    void PrepareUniversalReadBatch();

    // --- sensor calibration table ---
    // A copy of point index (0..10; an empty point outside) and the device's total.
    THART_OstGenSENSItem GetSensorCalibItem(uint8_t index, uint8_t &total) const;
    // Points 0..7 only.
    void SetSensorCalibItem(uint8_t index, float uncal, float output);
    void SetSensorCalibAutoExitOn(bool aAutoExitOn) { FSensorCalibAutoExitOn = aAutoExitOn; }
    const TOST_SENSOR_Block &SensorTable() const { return FSensorTable; }

    // --- VM tables ---
    // The maximum item count of the active container.
    void SetVMTTableMaxSize(int32_t Value);
    TVMTHolder *VMT_Table() const { return FVMTTable; }
    TVMTableHolder_V3 *NewVMT_Table() const { return FNewVMTTable; }
    bool NewVMTTableModeOn() const { return FVMTNewTableModeOn; }
    void SetNewVMTTableModeOn(bool Value) { FVMTNewTableModeOn = Value; }

    // --- factory reset: 255 until a command 191 reply came, else its result byte ---
    uint8_t GetFactoryResetState() const;

    // --- measured values ---
    THART_OstGenericMeasBlock *GetMeasBlock() const;
    THART_OstGenericMeasBlock *MeasBlock() const { return GetMeasBlock(); }

    // --- relay presence from the hardware code ---
    // Families whose relay is an option of the hardware tell it in the tens digit of
    // the hardware code (P98). Such an engine's block shows no relay until the device
    // has told its code: a read of P98 (command 131, whichever batch sends it) sets the
    // block's relay presence, and a measurement batch with AddBatchTo_HwCodeRead asks
    // for it once.
    static constexpr uint8_t HwCodeParam = 98;
    // Whether the family's hardware code tells the relay (false: the engine leaves the
    // block's relay presence alone).
    virtual bool HwCodeTellsRelay() const { return false; }
    // Whether the tens digit of the hardware code means a relay.
    virtual bool HwCodeTensDigitHasRelay(int32_t /*aTensDigit*/) const { return false; }
    // The device answered the read of its hardware code (with a value or a definite
    // refusal): polling asks no more.
    bool HwCodeAnswered() const { return FHwCodeAnswered; }

    // --- properties ---
    uint8_t LastRDWRIndex() const { return FLastRDWRIndex; }
    // The pair count the device gave in its last command 133 size reply (-1: none yet),
    // and whether the active table took it.
    int32_t VMTDeviceReportedSize() const { return FVMTDeviceReportedSize; }
    bool VMTDeviceSizeTaken() const { return FVMTDeviceReportedSize < 0 || FVMTDeviceReportedSize == ActiveVMTSize(); }
    uint8_t LastRDWRNewIndex() const { return FLastRDWRNewIndex; }
    THART_ERRSTAT ErrStat() const { return FErrStat; }
    bool EnabledReadPollingParametersAtPolling() const { return FEnabledReadPollingParametersAtPolling; }
    void SetEnabledReadPollingParametersAtPolling(bool Value) { FEnabledReadPollingParametersAtPolling = Value; }
    const TEnterSuccessEvent &OnEnterSuccess() const { return FOnEnterSuccess; }
    void SetOnEnterSuccess(TEnterSuccessEvent Value) { FOnEnterSuccess = std::move(Value); }

    // --- command builders ---
    bool RdDevVar_Vol();                          // 128
    bool RdDevVar_Flow();                         // 129
    bool EnterExit(uint16_t psw, uint8_t mode);   // 130: psw as BCD, then the mode
    bool EnterRemote() { return EnterExit(FPassword, hartost::rmEnterRemote); }
    bool ExitRemote() { return EnterExit(FPassword, hartost::rmExit); }
    bool CancelRemote() { return EnterExit(FPassword, hartost::rmCancel); }
    bool EnterFactCalMode() { return EnterExit(FPassword, hartost::rmFactoryCalibration); }
    bool EnterSensCalMode() { return EnterExit(FPassword, hartost::rmSensorCalibration); }
    bool EnterDiagMode() { return EnterExit(FPassword, hartost::rmSensorCalibration); }
    bool RdParam(uint8_t item);                   // 131
    bool RdSpecP00Param();                        // 131 for P00, its reply into the P00 copy
    // 132 with the entry's value as a single; false for an index outside the table.
    bool WrParam(uint8_t item);
    bool LdDefault(uint8_t mode);                 // 135
    bool RdVMTPair(uint8_t item);                 // 133; pair 0 reads the table size only
    // 134 with the pair of the active table at position item - 1; false for pair 0 or
    // a pair the table does not have.
    bool WrVMTPair(uint8_t item);
    bool WrWMT1_1ValueItem();                     // 134: pair FLastRDWRIndex as (1, 1)
    // 134: the closing pair of zeros after the table; false when the table is full.
    bool WrVMTZeroItem();
    bool WrDelVMTZeroItem();                      // 134: zeros at pair FLastRDWRIndex + 1
    bool WritePassword();                         // 139 with FNewPassword
    // 140 to the current address: the access code (when not 0), then the new id. The
    // identification takes the new id only when a reply reports it.
    virtual bool WriteOstDevIDCmd140(uint16_t aAccessCode, uint32_t aNewDevID);
    virtual bool RdSensCalTableItem(uint8_t item);               // 150
    virtual bool WrSensCalTableItem(uint8_t item, bool learn);   // 151: point item AND 7
    virtual bool DelSensCalTableItem(uint8_t index);             // 152; 255 restores the table
    bool ClearSensorInfo(uint8_t mode);                          // 153
    bool FactoryReset(uint16_t FactoryPSW, uint8_t mode);        // 191

    // --- batch preparers ---
    void PrepareParamReadBatch();
    virtual void AddBatchTo_ParamsRDBatch();
    void PrepareParamWriteBatch();
    virtual void AddBatchTo_ParamsWRBatch();
    void PrepareLoadDefaultBatch(uint8_t mode);
    void PrepareVMTReadBatch();
    virtual void AddBatchTo_VMTRDBatch();
    void PrepareVMTWriteBatch();
    virtual void AddBatchTo_VMTWRBatch();
    virtual bool PrepareVMTDelAllItemBatch();
    void PreparePasswordWriteBatch();
    // False, with nothing prepared, when the device does not take command 140.
    virtual bool PrepareWriteOstDevID(uint32_t aNewDevID);
    bool PrepareFactoryReset(uint16_t aFactoryPSW, uint8_t aMode);
    bool PrepareNormalFactoryReset() { return PreapreFactoryResetWithOnlyMode(0); }
    bool PrepareFactoryResetWithClearUserLock() { return PreapreFactoryResetWithOnlyMode(1); }
    bool PrepareFactoryResetWithClearUserLockAndLoadDefault() { return PreapreFactoryResetWithOnlyMode(2); }
    bool PrepareFactoryResetWithP98HWIDReinit() { return PreapreFactoryResetWithOnlyMode(3); }
    bool PrepareFactoryResetWithResetCalData() { return PreapreFactoryResetWithOnlyMode(4); }
    bool PreapreFactoryResetWithOnlyMode(uint8_t aMode)
    {
        return PrepareFactoryReset(hartost::FactoryResetPassword, aMode);
    }
    void PrepareCalTableReadBatch();
    void AddBatchTo_CalTableReadBatch();
    void PrepareCalTableWriteBatch();
    void AddBatchTo_CalTableWriteBatch();
    void PrepareCalTableOneItemWriteBatch(uint8_t item_index, bool LearnModeOn, bool FirstCalib);
    void PrepareCalTableOneItemDelBatch(uint8_t item_index);
    void PrepareCalTableRestoreBatch();
    void PrepareClearSensorInfoClearOnlyBatch();
    void PrepareClearSensorInfoFirstCalibBatch();
    void AddBatchTo_EnterFactCalMode();
    void AddBatchTo_EnterSensCalMode();
    void AddBatchTo_ExitRemoteMode();
    void AddBatchTo_ExitRemoteModeWithCancel();

    // --- batch steps (requests answer as builders; index steps answer 255 when done;
    // control steps answer hartbatch codes) ---
    bool RdParamForBatch();
    bool WrParamForBatch();
    uint8_t NextParamIndexForBatch();
    uint8_t FirstCheckedParamRDControl();
    uint8_t FirstCheckedParamWRControl();
    bool WrP00ParamForSpec();
    uint8_t CheckP00ParamNeedWrite();
    uint8_t CheckP00SepearatorFnc() { return hartbatch::bcNext; }
    bool LoadDefaultForBatch() { return LdDefault(FLDefault); }
    bool RdVMTForBatch();
    bool WrVMTForBatch();
    uint8_t NextVMTIndexForReadBatch() { return NextVMTIndex(); }
    uint8_t NextVMTIndexForWriteBatch() { return NextVMTIndex(); }
    uint8_t FirstVMTItemRDControl();
    uint8_t VMTWRStartControl();
    uint8_t VMTRDEndControl();
    bool RDCalTableItemForBatch();
    bool RDCalTableItemForBatchNewIndex();
    bool WRCalTableItemForBatch();
    bool WRCalTableItemForBathcLearn();
    bool DelCalTableItemForBatch();
    uint8_t NextCalTableItemIndexForReadBatch() { return NextCalTableItemIndex(); }
    uint8_t NextCalTableItemIndexForWriteBatch() { return NextCalTableItemIndex(); }
    uint8_t FirstCalTableItemRDControl();
    uint8_t FirstCalTableItemWRControl() { return FirstCalTableItemRDControl(); }
    bool RestoreSensCalTable() { return DelSensCalTableItem(255); }
    bool ClearSensorInfo_ClearOnly() { return ClearSensorInfo(0); }
    bool ClearSensorInfo_FirstCalib() { return ClearSensorInfo(1); }
    bool FactoryResetForBatch() { return FactoryReset(FFactoryResetPsw, FFactoryResetMode); }
    virtual bool WriteOstDevIDForBatch();
    virtual bool WrHibaAram22mAForBatch();

    // --- fields (declaration order of the design) ---
    uint32_t FNewDeviceDevID = 0; // requested by the last command 140 (24 bits)
    bool FVMTNewTableModeOn = false;
    int32_t FVMTDeviceReportedSize = -1;
    uint16_t FNewPassword = 0;
    uint16_t FPassword = 0;
    uint8_t FLDefault = 0;
    THART_ERRSTAT FErrStat;
    uint8_t FRemoteModeIndex = 0;
    uint8_t FRemoteModeIndexLast = 0;
    uint16_t FFactoryResetPsw = 0;
    uint8_t FFactoryResetMode = 0;
    int32_t FFactoryReset_SecurityLevel = -1; // -1: no reply yet
    bool FSensorCalibAutoExitOn = false;
    int32_t FP00NumberID = -1; // -1: the device has no P00
    // The device's copy of P00, read during a write batch; Checked marks a command 131
    // or 132 whose reply belongs to it.
    THART_OstGenericParamItem FSpecP00ParamItem;
    bool FEnabledReadPollingParametersAtPolling = true;
    bool FMakerCommandsRefused = false;
    bool FHwCodeAnswered = false;
    bool FHwCodeReadByBatch = false; // the request in flight is the batch step's read of P98
    TRemoteModeEnTypes FUserRemoteModeSettings{tRemMEnT_NormalMode};

    // --- polling parameters (HARTOstGenericPolling.cpp) ---
    // The device's polling parameter list; created on first use, owned (Qt child).
    TPollingParameterHolder *PollingParameterHolder();
    bool HasPollingParameterHolder() const { return FPollingParameterHolder != nullptr; }
    // Appends the polling-parameter read group when any item takes part in the reads.
    virtual void AddBatchTo_ReadPollingParameters();
    void AddBatchTo_ReadPollingParametersIfEnabledRead();
    uint8_t PollingParamsRDStartControl();
    uint8_t PollingParamsRDEndControl();
    uint8_t PollingParamsRDSeparatorFnc() { return hartbatch::bcNext; }
    // Whether a reply to the table entry (checked by the start control) was processed
    // since the start control of this cycle. Engines that read by pages answer from their page reads.
    virtual bool PollingParamReadThisCycle(uint8_t aIndex) const;
    TPollingParameterHolder *FPollingParameterHolder = nullptr;

protected:
    using TReplyParser = THART_Generic::TReplyParser;

    // A progress name: the pattern's %1 (and %2) as two-digit numbers.
    static QString NumberedName(const QString &aPattern, int aFirst, int aSecond = -1);

    void AllocMeasBlock() override;

    // The hardware code's read step of a measurement batch: command 131 for P98 while
    // the device has not answered it, nothing once it has.
    void AddBatchTo_HwCodeRead();

    // The maker's reply parsers by command number; a derived engine adds or replaces
    // parsers in its override (calling this one first).
    virtual void RegisterMakerReplyParsers();
    void RegisterMakerReplyParser(uint16_t aCmd, TReplyParser aParser);
    // Dispatches an accepted reply that the generic engine did not parse.
    TComError ProcessMakerReply();
    // After a reply to command 128: whether the device refused it as not implemented.
    void NoteMakerStatusAnswer();
    // A command 140 reply that comes from the requested new id is the device's.
    bool AcceptReplyFromNewDevID(const uint8_t *Buffer, int Count);

    // Parsers; each answers true when it accepted the reply.
    virtual bool Process_RDDEVVAR_VOL();
    virtual bool Process_RDDEVVAR_FLOW();
    bool Process_ENTEREXIT();
    bool Process_RDPARAM();
    bool Process_WRPARAM() { return Process_RDPARAM(); }
    bool Process_RDVMTPAIR() { return StoreVMTPairReply(true); }
    bool Process_WRVMTPAIR() { return StoreVMTPairReply(false); }
    bool Process_LDDEFAULT() { return StoreESReply(0); }
    bool Process_WRITEPASSWORD();
    virtual bool Process_WRITEDEVID();
    virtual bool Process_RDSENSCALTABLE();
    virtual bool Process_WRSENSCALTABLE();
    virtual bool Process_DELSENSCALTABLE();
    bool Process_CLEARSENSORINFO() { return StoreESReply(0); }
    virtual bool Process_FACTORYRESET();

    // Whether the reply holds the bytes of a maker reply of that minimum length
    // (byte count + 1).
    bool MakerReplyHas(int aMinimum) const { return ReplyDataCount() >= aMinimum - 3; }
    // The error and status words at p.
    static THART_ERRSTAT ReplyES(const uint8_t *p);
    // What the replies of commands 128 and 129 share: ES, PV and level into the block,
    // inside its open update.
    void StoreDevVarHead(const uint8_t *d);
    // Stores the ES at reply byte aOffset; false when the reply is too short for it.
    bool StoreESReply(int aOffset);
    bool StoreVMTPairReply(bool aSizeFromReply);
    // The pair of reply data d into the item at FLastRDWRIndex - 1, when the reply may
    // update it (aSizeFromReply: the reply's pair count becomes the table's size).
    void StoreVMTPairReplyV3(const uint8_t *d, bool aSizeFromReply);
    void StoreVMTPairReplyOlder(const uint8_t *d, bool aSizeFromReply);
    // The status text of the parameter reply, before its length test.
    void StoreParamReplyStatus();
    void StoreParamReplyValue(const uint8_t *d);
    // The point the sensor parsers write to, null for an index above 10.
    THART_OstGenSENSItem *CurrentSensorPoint();

    bool StatusBit(uint16_t aBit) const { return (FErrStat.status & aBit) != 0; }
    // The remote-mode entry a parameter write needs.
    void AddBatchTo_ParamsWREnterRemote();
    // [C] and [X] of the sensor calibration batches.
    void AddCalEnterIfNeeded();
    void AddCalExitIfNeeded();
    void EmptyBatchList() { FBatchList.clear(); }
    uint8_t NextVMTIndex();
    uint8_t NextCalTableItemIndex();
    bool BuildVMTPairRequest(uint8_t aPair, float aInput, float aOutput);
    THART_Laddress LaddressWithDevID(uint32_t aDevID) const;

    // The active VM table (the V3 container's table when FVMTNewTableModeOn).
    int32_t ActiveVMTSize() const;
    bool ActiveVMTIsFull() const;
    bool ActiveVMTPair(int32_t aPosition, float &aInput, float &aOutput) const;
    TVMTableItems_V3 *V3Table() const;
    void ActiveVMTDelEmptyItems();
    void SetActiveVMTSize(int32_t aSize);

    TVMTHolder *FVMTTable = nullptr;           // owned (child)
    TVMTableHolder_V3 *FNewVMTTable = nullptr; // owned (child)
    TEnterSuccessEvent FOnEnterSuccess;
    THART_OstGenericParamItems FParamTable;
    TOST_SENSOR_Block FSensorTable;

private:
    // After a command 131 reply of P98: the block's relay presence from its tens digit.
    void TakeHwCode();
    std::map<uint16_t, TReplyParser> FMakerReplyParsers;
};
