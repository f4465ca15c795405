/*
 * Declares the protocol engine for a GL200 level transmitter, with the records its replies are
 * decoded into. Builder methods prepare the device's commands, alone or queued through the batch
 * methods; incoming bytes enter through Process, and the private Process_ parsers are split by
 * command number. Settings live in a parameter image held outside the engine, so SetParameterData
 * has to supply one before work that touches settings. The getters build no command: they give
 * what earlier replies, defaults or callers left in the image and the fields, so the matching read
 * has to be answered first.
 */
#pragma once

#include "GL200AdditionalStatus.h"
#include "GL200Defaults.h"
#include "GL200Parameters.h"
#include "HARTGenMBlock.h"
#include "HARTGeneric.h"
#include "OscilloscopeDataHolderForDorvex.h"

#include <QList>
#include <QSet>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// Declared by name only, since the header needs just pointers to them. Code that calls through
// ParameterData() or VMTTable() has to include the full definitions itself.
class TParameterHolder;
class TParameterItem;
class TVMTHolder;

// The measurement block of a GL200: the generic one.
class THART_OstGL200MeasBlock : public THART_GenericMeasBlock
{
    Q_OBJECT
public:
    using THART_GenericMeasBlock::THART_GenericMeasBlock;
};

// Command 54 data of one device variable.
struct TGL200TransmitterVarInfo
{
    uint8_t VarCode = 0;
    uint32_t SerialNumber = 0; // 24 bits
    uint8_t UnitCode = 0;
    float UpperLimit = 0;
    float LowerLimit = 0;
    float Damping = 0;
    float MinimumSpan = 0;
};

// Digitiser windows of command 176: ten windows of five frames of 20 bytes.
struct TOsc1WindowItems
{
    uint8_t WindowNum = 0;
    // Ten windows of five frames of 20 bytes make 10 * 5 * 20 = 1000 bytes; the array is one byte
    // longer, so do not take its size as the amount of frame data.
    std::array<uint8_t, 1001> WItems{};
};

struct TStatusHistory
{
    // As many bytes as GetStatusHistoryField and GetMeasureStatusHistoryField return entries. The
    // measurement history is an alias of this struct, not a type of its own, so the compiler will
    // not notice if the two histories are swapped.
    std::array<uint8_t, 24> Data{};
};
using TMeasureStatusHistory = TStatusHistory;

// The values follow from the order, 0 to 3, and fit one byte. Inserting or reordering names
// changes the numbers behind them.
enum TStatusErrorType : uint8_t { tHardwareError, tVoltageError, tChecksumError, tPulsesError };
struct TStatusHistoryType_oneRecord
{
    // The type says how to read ErStatus: tVoltageError, for example, calls for
    // GetVoltageStatusHistory. A default record has type tHardwareError with status 0, so the type
    // alone does not show that an error took place.
    TStatusErrorType ErrorType = tHardwareError;
    uint8_t ErStatus = 0;
};
struct THadwareErStatus
{
    bool EEPROM = false, RAM = false, ROM = false, Digitising = false, Gain = false, ElecOffset = false;
};
struct TVoltageErStatus
{
    bool Plusz3Volts = false, Minusz3Volts = false, VCO1 = false, VCO2 = false;
};
struct TChecksumErStatus
{
    bool ChecksumUserBk0 = false, ChecksumFactoryBk0 = false, ChecksumUserBk1 = false, ChecksumFactoryBk1 = false;
};
struct TPulsesErStatus
{
    bool Delayoutoflimits = false, Refnotfound = false, Flangenotfound = false, ReprogFPGA = false,
         FPGAparity = false;
};
// Numbered 0 to 3 by position, so a zero-filled entry reads as tLevelNormal.
enum TMeasureStatusType : uint8_t { tLevelNormal, tFullTank, tEmptyTank, tLevelLost };

struct TDynMagnGains
{
    float AmplitudeOfLevelPulse = 0; // P23
    uint8_t GainOfLevelPulse = 0;    // P22
};

// The protocol engine of a GL200 probe-type level transmitter: the generic HART engine
// with the device's own commands 132 to 184, which read and write its settings in the
// controller's flat parameter image (P00..P81, P200..P239), its volume table, its echo
// curve and its status history.
//
// Lengths travel in millimetres; the image holds them in the length unit chosen by
// P00/P01 (unit code 240 is the optional unit of P03 with P04 millimetres per unit).
class THART_OstGL200 : public THART_Generic
{
    Q_OBJECT
public:
    // aOwner is the usual Qt parent: when one is given, it deletes the engine, and the engine in
    // turn deletes its own children, the volume table and the echo curve holder.
    explicit THART_OstGL200(QObject *AOwner = nullptr);
    ~THART_OstGL200() override;

    void AfterConstruction() override;
    void Init() override;

    // --- overrides of the generic engine ---
    void PrepareMeasBatch() override;
    void AddBatchTo_GetDeviceStatusBatch() override;
    void PrepareGetDeviceStatusBatch() override;
    void AddBatchTo_StartInfoBatch() override;
    void PrepareStartInfoBatch() override;
    void PrepareRecordingCMDBatch(int32_t aRecordingMode, int32_t aRecordingOptions) override;
    // The text lacks the leading T of the C++ class name, so it does not equal what Qt's
    // metaObject()->className() gives.
    QString GetClassName() const override { return QStringLiteral("HART_OstGL200"); }
    QString GetDim(uint8_t Code) const override;
    using THART_Generic::Process;
    // Declaring this override would by itself hide the base class's other Process overloads; the
    // using declaration above it keeps them callable on this type.
    TComError Process(const uint8_t *Buffer, int Count) override;
    bool RdTransmitterVarInfo(uint8_t TransmitterVarCode) override;
    QString GetCommandNameStr(uint8_t command_code) const override;
    void AddBatchTo_SetHibaAram22mABatch() override;

    // --- data ---
    void SetParameterData(TParameterHolder *aHolder) { FParamTable = aHolder; }
    // A const engine still hands out a holder that can be changed, because the image is reached
    // through a pointer. Null until SetParameterData has been called.
    TParameterHolder *ParameterData() const { return FParamTable; }
    // The device has given the value of parameter aP (a reply, not a default or a file).
    bool ParameterFromDevice(int aP) const { return FParametersFromDevice.contains(aP); }
    // The same question for a window that may outlive the engine (false once it is gone).
    std::function<bool(int32_t aP)> ParameterFromDeviceQuery();
    THART_OstGL200MeasBlock *GetMeasBlock() const;
    TAdditionalTransmitterStatusAndErrorGL200 *GetAdditionalTransmitterStatusAndErrorGL200() const;
    TVMTHolder *VMTTable() const { return FVMTTable; }
    bool VMTTableEnabled() const { return FVMTTableEnabled; }
    TOscilloscopeDataHolderForDorvex *OscilloscopeDORVEX() const { return FOscilloscopeDORVEXField; }
    // Gives a reference, not a copy. Copy the record if it has to stay the same across later
    // replies to command 54.
    const TGL200TransmitterVarInfo &TransmitterVarInfo(uint8_t aVarCode) const;
    uint8_t LengthUnitCode() const { return ffUnitsCode_Hossz; }
    uint8_t VolumeUnitCode() const { return ffUnitsCode_Terfogat; }
    // Only replaces the held code: no value is converted, nothing is sent, and P00/P01 keep their
    // contents. The WrTransmitterVarUnits_ steps later send the code held here.
    void SetLengthUnitCode(uint8_t aCode) { ffUnitsCode_Hossz = aCode; }
    void SetVolumeUnitCode(uint8_t aCode) { ffUnitsCode_Terfogat = aCode; }
    uint8_t LastTransNum() const { return FLastTransNum; }
    uint8_t LastRDWRIndex() const { return FLastRDWRIndex; }
    bool NeedReadParamsAtReadOscData() const { return FNeedReadParamsAtReadOscData; }
    bool CalibrationMode() const { return FCalibrationMode; }
    void SetCalibrationMode(bool aOn) { FCalibrationMode = aOn; }

    QString GetPassword() const { return FCostumerPassword; }
    // Keeps at most nine characters: "ABCDEFGHIJK" becomes "ABCDEFGHI", and a shorter text stays
    // as it is, without padding. This only stores the text; sending it is up to the command 137
    // builder and its batches.
    void SetPassword(const QString &aPassword) { FCostumerPassword = aPassword.left(9); }
    void SetServicePassword(uint16_t aPassword);
    void SetServicePasswordToDefault();
    uint16_t GetServicePassword() const { return FServicePassword; }
    // True from construction on until something changes it, so true by itself does not show that
    // the device has answered command 159.
    bool ServicePasswordIsCorrect() const { return FServicePasswordOK; }

    // Not to be confused with GetDynamicMagGains, which builds command 148. This one returns a
    // copy of the two values and asks the device for nothing.
    TDynMagnGains GetDynamicMagGainsValues() const;
    // Returns what the image holds now, with no unit conversion here. For a fresh figure the probe
    // length search must have been started and its results read, by transactions 0 and 1 of
    // command 174.
    float GetNewProbeLength() const { return PValue(gl200::PProbeLengthFound); }
    // Frame aFrame (0..4) of digitiser window aWindow; false above window 9 or above the
    // windows the device reported, or above frame 4.
    bool GetOscWindow(uint8_t aWindow, uint8_t aFrame, std::array<uint8_t, 20> &aData, uint8_t &aLastWindow) const;
    const TOsc1WindowItems &Osc1WindowData() const { return FOsc1WindowData; }

    const TStatusHistory &StatusHistory() const { return FStatusHistoryField; }
    const TMeasureStatusHistory &MeasureStatusHistory() const { return FMeasureStatusHistoryField; }
    std::array<TStatusHistoryType_oneRecord, 24> GetStatusHistoryField() const;
    std::array<TMeasureStatusType, 24> GetMeasureStatusHistoryField() const;
    // The four decoders see only the status byte, not the error type, so the caller has to choose
    // the one that matches ErrorType. The wrong decoder still returns flags, but under the wrong
    // names.
    static THadwareErStatus GetHardwareStatusHistory(uint8_t aErStatus);
    static TVoltageErStatus GetVoltageStatusHistory(uint8_t aErStatus);
    static TChecksumErStatus GetChecksumStatusHistory(uint8_t aErStatus);
    static TPulsesErStatus GetPulsesStatusHistory(uint8_t aErStatus);

    QString GetLengthUnit() const { return GetDim(LengthUnitCodeFromParams()); }
    // Takes the held volume code, whereas GetLengthUnit above works out its code from the
    // parameter image. SetVolumeUnitCode therefore changes this text at once, while
    // SetLengthUnitCode does not change the length text by itself.
    QString GetVolumeUnit() const { return GetDim(ffUnitsCode_Terfogat); }

    // --- units ---
    uint8_t LengthUnitCodeFromParams() const;
    uint8_t VolumeUnitCodeFromParams(int aIndex) const;
    // The reverse of LengthUnitCodeFromParams: splits one unit code into the system and index that
    // P00 and P01 store. Check the result before using the two outputs.
    bool ParamsFromLengthUnitCode(uint8_t aCode, int &aSystem, int &aIndex) const;
    bool ParamsFromVolumeUnitCode(uint8_t aCode, int &aSystem, int &aIndex) const;
    // Millimetres to the unit of aCode and back, in single precision. The optional unit
    // uses P04; a factor that is not above 0 counts as 1.
    float ConvertFromMM(float aValue, uint8_t aCode) const;
    // With code 240 and P04 at 25, a value of 3 units becomes 75 mm, and ConvertFromMM turns 75
    // back into 3. With P04 at 0 the factor counts as 1, so 3 stays 3.
    float ConvertToMM(float aValue, uint8_t aCode) const;
    // Whether the two conversions know the length unit (millimetres, the fixed units and
    // the optional unit); any other code would pass values through unconverted.
    static bool LengthUnitConvertsToMM(uint8_t aCode);

    // --- parameter checks: 0 when plausible, else the code of the first fault ---
    int CheckParameterValues() const;
    // Mind the sense: true means a fault was found. As only the first fault is reported, a
    // corrected image has to be checked again, since another fault may lie behind it.
    bool CheckParameterValuesIsWrong() const { return CheckParameterValues() != 0; }
    bool CheckParameterValuesIsWrong(int &aCode) const;
    bool CheckParameterValuesIsWrong(QString &aMessage) const;
    bool CheckParameterValuesIsWrong(int &aCode, QString &aMessage) const;
    static QString GetWrongParameterValuesErrorMessagesStr(int aCode);

    void PrepareParamsForWrite();
    bool ApplyNewUnitCodes();

    // --- builders of the GL200 commands ---
    bool RdParam();                                       // 132
    bool WrParam();                                       // 133
    bool WrParamP12HibaAram22mA();                        // 133 with P12 := 1
    // The batch forms below use pairs 0 to 3 here and pairs 2 to 4 for the factory commands 164
    // and 165. Pair 2 of one command family is thus not pair 2 of the other.
    bool RdParamPairs(uint8_t aItem);                     // 134
    bool WrParamPairs(uint8_t aItem);                     // 135
    bool SetResetPassword(uint8_t aTrans);                // 137
    bool RdVTPoint(uint8_t aIndex);                       // 140
    bool WrVTPoint(uint8_t aIndex);                       // 141
    bool RdVTPointNumber();                               // 142
    bool WrVTPointNumber();                               // 143
    // Uses the same command as WrVTPointNumber, so its reply also goes through Process_142_143.
    bool ClearAllVTItem();                                // 143 with size 0
    bool GetDynamicMagGains();                            // 148
    bool InputDistance();                                 // 151
    bool RdInfoOnPulses();                                // 156
    bool GetAuthorisationSpec(uint16_t aPassword);        // 159
    // The fixed forms below read transactions 0 to 5 but write only 0 to 3; 4 and 5 have no write
    // form.
    bool RdIdentificationNumbers(uint8_t aTrans);         // 160
    bool WrIdentificationNumbers(uint8_t aTrans);         // 161
    bool RdNonFloatServiceItems();                        // 162
    bool WrNonFloatServiceItems();                        // 163
    bool RdFactoryParamPairs(uint8_t aItem);              // 164
    bool WrFactoryParamPairs(uint8_t aItem);              // 165
    // Kind 0 resets the customer parameters and kind 1 the factory parameters, as the two named
    // forms below show.
    bool ResetCustomerFactoryParam(uint8_t aKind);        // 171
    // One command with three steps, chosen by aTrans: 0 starts the search, 1 reads its results, 2
    // saves the length found. The order matters, since saving takes the length from the results.
    bool ProbeLengthAutoCalc(uint8_t aTrans);             // 174
    bool OffsetAutoCalc(uint8_t aTrans);                  // 175
    bool OscilloscopeFNC(uint8_t aWindow, uint8_t aPosition, uint8_t aLastWindow); // 176
    bool WrSmallLargeWindowType(uint8_t aType);           // 177
    // Transaction 0 starts the calibration and voltage calculation; 1 and 2 then fetch two
    // separate sets of results, so a full readout needs both.
    bool VCOCalANDVoltageCalc(uint8_t aTrans);            // 179
    bool RdStatusHistory();                               // 180
    bool RdMeasureStatusHistory();                        // 182
    bool OscilloscopeFNC_FORDORVEX(uint8_t aTrans, uint8_t aGainOrBlock); // 184

    // Fixed-argument forms the batches use.
    bool RDParamPairs0() { return RdParamPairs(0); }
    bool RDParamPairs1() { return RdParamPairs(1); }
    bool RDParamPairs2() { return RdParamPairs(2); }
    bool RDParamPairs3() { return RdParamPairs(3); }
    bool WRParamPairs0() { return WrParamPairs(0); }
    bool WRParamPairs1() { return WrParamPairs(1); }
    bool WRParamPairs2() { return WrParamPairs(2); }
    bool WRParamPairs3() { return WrParamPairs(3); }
    bool RdIdentificationNumbers_TransN0() { return RdIdentificationNumbers(0); }
    bool RdIdentificationNumbers_TransN1() { return RdIdentificationNumbers(1); }
    bool RdIdentificationNumbers_TransN2() { return RdIdentificationNumbers(2); }
    bool RdIdentificationNumbers_TransN3() { return RdIdentificationNumbers(3); }
    bool RdIdentificationNumbers_TransN4() { return RdIdentificationNumbers(4); }
    bool RdIdentificationNumbers_TransN5() { return RdIdentificationNumbers(5); }
    bool WrIdentificationNumbers_TransN0() { return WrIdentificationNumbers(0); }
    bool WrIdentificationNumbers_TransN1() { return WrIdentificationNumbers(1); }
    bool WrIdentificationNumbers_TransN2() { return WrIdentificationNumbers(2); }
    bool WrIdentificationNumbers_TransN3() { return WrIdentificationNumbers(3); }
    bool RdFactoryParamPairs2() { return RdFactoryParamPairs(2); }
    bool RdFactoryParamPairs3() { return RdFactoryParamPairs(3); }
    bool RdFactoryParamPairs4() { return RdFactoryParamPairs(4); }
    bool WrFactoryParamPairs2() { return WrFactoryParamPairs(2); }
    bool WrFactoryParamPairs3() { return WrFactoryParamPairs(3); }
    bool WrFactoryParamPairs4() { return WrFactoryParamPairs(4); }
    bool SetResetPassword_TransN0() { return SetResetPassword(0); }
    bool SetResetPassword_TransN1() { return SetResetPassword(1); }
    bool ResetCustumerParameters() { return ResetCustomerFactoryParam(0); }
    bool ResetFactoryParameters() { return ResetCustomerFactoryParam(1); }
    bool StartProbeLengthAutoCalc() { return ProbeLengthAutoCalc(0); }
    bool ReadProbeLengthResults() { return ProbeLengthAutoCalc(1); }
    bool SaveNewProbeLengthFromResults() { return ProbeLengthAutoCalc(2); }
    bool StartOffsetAutoCalc() { return OffsetAutoCalc(0); }
    bool ReadOffsetValueResults() { return OffsetAutoCalc(1); }
    bool StartVCOCalAndVoltCalc() { return VCOCalANDVoltageCalc(0); }
    bool ReadVCOANDCNAResults() { return VCOCalANDVoltageCalc(1); }
    bool ReadVoltagesResults() { return VCOCalANDVoltageCalc(2); }
    bool OscilloscopeFNC_FORDORVEX_Trans0();
    bool OscilloscopeFNC_FORDORVEX_Trans1();
    bool RdTransmitterVarInfo_Level() { return RdTransmitterVarInfo(1); }
    bool RdTransmitterVarInfo_Distance() { return RdTransmitterVarInfo(2); }
    bool RdTransmitterVarInfo_Volume() { return RdTransmitterVarInfo(3); }
    bool RdTransmitterVarInfo_UllageVolume() { return RdTransmitterVarInfo(4); }
    // The unit code is read when the step runs, not when it is queued, so a change made in between
    // is what gets sent. Level and distance share the length code, volume and ullage volume the
    // volume code; writing just one of a pair leaves its partner in the old unit.
    bool WrTransmitterVarUnits_Level() { return WrTransmitterVarUnits(1, ffUnitsCode_Hossz); }
    bool WrTransmitterVarUnits_Distance() { return WrTransmitterVarUnits(2, ffUnitsCode_Hossz); }
    bool WrTransmitterVarUnits_Volume() { return WrTransmitterVarUnits(3, ffUnitsCode_Terfogat); }
    bool WrTransmitterVarUnits_UllageVolume() { return WrTransmitterVarUnits(4, ffUnitsCode_Terfogat); }

    // --- batches (Prepare... empty the list first) ---
    void PrepareAllSettingRDBatch();
    // Appends to the list without emptying it, so several AddBatchTo_ calls can build one longer
    // sequence. Their order is the order of the steps.
    void AddBatchTo_AllSettingRDBatch();
    void AddBatchTo_ParamReadBatch();
    void PrepareParamReadBatch();
    void AddBatchTo_ParamWriteBatch(bool aWithVolumeTable);
    void PrepareParamWriteBatch();
    // The parameters the write whose reply came last carried (by its command and its pair,
    // transaction or variable); none after any other reply. A unit goes to two variables:
    // it counts once the second took it.
    QList<int> ParamsOfLastWrite() const;
    void AddBatchTo_VMTReadBatch();
    void PrepareVMTReadBatch();
    void AddBatchTo_VMTReadOnlySelectedBatch();
    void PrepareVMTReadOnlySelectedBatch();
    void AddBatchTo_VMTWriteBatch();
    void PrepareVMTWriteBatch();
    void AddBatchTo_VMTWriteOnlySelectedBatch();
    void PrepareVMTWriteOnlySelectedBatch();
    void AddBatchTo_VMTClearBatch();
    void AddBatchTo_NewVolUnitBatch(int aVolumeIndex);
    void AddBatchTo_ChangeVolAndDistUnitBatch(uint8_t aLengthCode, uint8_t aVolumeCode, bool aReadAllAfter);
    void AddBatchTo_OscDataReadBatch();
    void PrepareOscDataReadBatch();
    void PrepareOscDataReadWithNeededParamsBatch();
    void PrepareSetResetPasswordBatch();
    void PrepareGetPasswordBatch();
    void AddBatchTo_RdInfoOnPulsesReadBatch();
    void PrepareRdInfoOnPulsesReadBatch();
    void PrepareResetSelectedParametersBatch(bool aCustomer, bool aFactory);
    void AddBatchTo_RdVCOCNAAndVoltagesResultsReadBatch();
    void PrepareRdVCOCNAAndVoltagesReadBatch();
    void AddBatchTo_RdStatusHistoryBatch();
    void AddBatchTo_RdMeasureStatusHistoryBatch();
    void PrepareNewOffsetWriteBatch();
    void PrepareNewMechSpeedWriteBatch();

    // --- control and index steps ---
    uint8_t StartVMTIndexForReadBatch();
    // Writing walks the volume table with the very same index steps as reading, as do the
    // selected-only forms below. A change to a read step therefore changes which points get
    // written as well.
    uint8_t StartVMTIndexForWriteBatch() { return StartVMTIndexForReadBatch(); }
    uint8_t NextVMTIndexForReadBatch();
    uint8_t NextVMTIndexForWriteBatch() { return NextVMTIndexForReadBatch(); }
    // Takes no index, unlike RdVTPoint, so that it can serve as a repeated batch step; the Start
    // and Next methods provide the index.
    bool RdVMTForBatch();
    bool WrVMTForBatch();
    uint8_t StartVMTIndexForReadOnlySelectedBatch();
    uint8_t StartVMTIndexForVMTWriteOnlySelectedBatch() { return StartVMTIndexForReadOnlySelectedBatch(); }
    uint8_t NextVMTIndexForReadOnlySelectedBatch();
    uint8_t NextVMTIndexForVMTWriteOnlySelectedBatch() { return NextVMTIndexForReadOnlySelectedBatch(); }
    uint8_t StartOscDataReadBatch();
    uint8_t NextOscDataIndexForReadBatch();
    bool OscDataReadForBatch();
    uint8_t EndOscDataReadBatch();

    // Empty until assigned, and calling an empty std::function throws, so test it first. It holds
    // a single receiver: a new assignment replaces the old one. A receiver that may die before the
    // engine has to clear it, or the captured pointer dangles.
    std::function<void(QObject *)> FOnStatusHistoryChanged;
    std::function<void(QObject *)> FOnMeasureStatusHistoryChanged;

protected:
    // GetMeasBlock hands the block out as THART_OstGL200MeasBlock, so the block created here has
    // to be of that type.
    void AllocMeasBlock() override;
    // The holder depends on the HART revision. StatusHolderFitsHARTRev answers whether an existing
    // one still suits a revision, so the two must agree on which type belongs to which revision.
    void AllocAdditionalTransmitterStatusHolder(int32_t aHARTRev) override;
    bool StatusHolderFitsHARTRev(const TBaseStatusAndErrorHolder *aHolder, int32_t aHARTRev) const override;
    void RegisterReplyParsers() override;
    bool Process_RDPVOUTPUTINFO() override;
    bool Process_RDTRANSMITTERVARINFO() override;

private:
    // --- the parameter image ---
    TParameterItem *Item(int aP) const;
    float PValue(int aP) const;
    int PInt(int aP) const;
    QString PText(int aP) const;
    bool PMarked(int aP) const;
    // Can be const although it changes a mark, because the mark belongs to the image behind the
    // pointer and not to the engine.
    void SetPMarked(int aP, bool aMarked) const;
    // A value the device holds, as the saved value.
    void SetFromDevice(int aP, float aValue) const;
    void SetTextFromDevice(int aP, const QString &aText) const;
    void SetUnitOf(int aP, uint8_t aCode) const;
    void CopyUniversalData();
    void AddSettingsRead(bool aWithVolumeTable, bool aWithCmd48);
    void AddVMTRead();

    // --- parsers of the GL200 replies ---
    bool Process_132();
    bool Process_133();
    // Read and write replies of the pairs share one parser, so a change made for one command also
    // affects the other. The same holds for 140/141, 142/143 and 164/165.
    bool Process_134_135();
    bool Process_137();
    bool Process_140_141();
    bool Process_142_143();
    bool Process_148();
    bool Process_151();
    bool Process_156();
    bool Process_159();
    bool Process_160();
    bool Process_161();
    bool Process_162();
    bool Process_163();
    bool Process_164_165();
    bool Process_171();
    bool Process_174();
    bool Process_175();
    bool Process_176();
    bool Process_177();
    bool Process_179();
    bool Process_180();
    bool Process_182();
    bool Process_184();

    bool FCalibrationMode = false;
    // The caller keeps the holder alive for as long as the engine uses it; destroying the engine
    // leaves it in place.
    TParameterHolder *FParamTable = nullptr; // not owned
    uint8_t ffUnitsCode_Hossz = 49;
    uint8_t ffUnitsCode_Terfogat = 43;
    // Five slots let a variable code serve directly as the index: code 4 is the last slot, and
    // slot 0 belongs to none of the codes 1 to 4.
    std::array<TGL200TransmitterVarInfo, 5> FTransmitterVars{}; // by variable code 1..4
    uint8_t FRequestedVarCode = 0;
    uint16_t FServicePassword = gl200::DefaultServicePassword;
    bool FServicePasswordOK = true;
    QString FCostumerPassword;
    // Being a Qt child, it is deleted along with the engine. Pointers obtained from VMTTable()
    // must not be deleted by the caller or used after the engine is gone.
    TVMTHolder *FVMTTable = nullptr; // owned (child)
    bool FVMTTableEnabled = false;
    TOsc1WindowItems FOsc1WindowData;
    uint8_t FLastDigWindowIndex = 0;
    TStatusHistory FStatusHistoryField;
    TMeasureStatusHistory FMeasureStatusHistoryField;
    TOscilloscopeDataHolderForDorvex *FOscilloscopeDORVEXField = nullptr; // owned (child)
    bool FNeedReadParamsAtReadOscData = true;
    // Mutable so that the const setters for device values can record where a value came from.
    // Being a set, it does not grow when the same parameter is read again.
    mutable QSet<int> FParametersFromDevice;
    // Commands such as 174 and 179 use one command number for several steps, so the number alone
    // does not tell which step a reply belongs to.
    uint8_t FLastTransNum = 0;
    // Kept apart from ffUnitsCode_Hossz, so noting a requested unit leaves the current one in
    // force; FNewVolUnitCode does the same for volume.
    uint8_t FNewDistUnitCode = 0;
    uint8_t FNewVolUnitCode = 0;
};
