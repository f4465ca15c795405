#pragma once

#include "EchoMemberTraits.h"
#include "HARTOstEchoDeviceCommands.h"
#include "ThresholdMapSteps.h"

#include <QFlags>

#include <memory>
#include <optional>
#include <vector>

class TDeviceFactoryIDTablesDataHolder;
class TThresholdCurveDescriptorSettings;
class TTHSettingsType;
class TThresholdSettingsItem;
class TEchoMapInfoParamItems;

// The factory identification tables a command 170 reads (and 171 writes), by mask.
enum TFactoryIDTableType : uint8_t {
    tFactIDTable_Basic,
    tFactIDTable_ArticleNumber,
    tFactIDTable_SerialNumber,
    tFactIDTable_ElteroSzam,
    tFactIDTable_SensorSerialNumber,
    tFactIDTable_ProgramVersion,
    tFactIDTable_FlashID,
    tFactIDTable_LabeledName,
};
enum TFactoryIDTableBit : uint32_t {};
using TFactoryIDTableTypes = QFlags<TFactoryIDTableBit>;
TFactoryIDTableTypes FactoryIDTables(std::initializer_list<TFactoryIDTableType> aTables);

// The engine layer the echo transmitters with factory identification tables share
// (the Kx700Pro, its KMQ700 twin, the T400 and GL900): the factory ID holder with its
// command 170/171 reads and writes and their take-over into the identification, and
// the totaliser 2 command 138, over the shared totaliser 1, simulation and test
// commands.
//
// Every parser checks the reply's inbound count for all it reads first: a short reply
// is refused (cerr_UNKOWNCMD) and stores nothing.
class THART_OstEchoTransmitter : public THART_OstEchoDeviceCommands
{
    Q_OBJECT
public:
    // Masks of command 170 (171 takes the four string masks).
    static constexpr uint8_t MaskBasic = 0;
    static constexpr uint8_t MaskArticleNumber = 1;
    static constexpr uint8_t MaskSerialNumber = 2;
    static constexpr uint8_t MaskElteroSzam = 4;
    static constexpr uint8_t MaskSensorSerialNumber = 8;
    static constexpr uint8_t MaskAllStrings = 15;
    static constexpr uint8_t MaskLabeledName = 16; // the GL900's labelled device name
    static constexpr uint8_t MaskProgramVersion = 240;
    static constexpr uint8_t MaskFlashID = 250;
    static constexpr int IDStringBytes = 16;
    // Command 138 functions.
    static constexpr uint8_t TOT2Clear = 0;
    static constexpr uint8_t TOT2Set = 85;

    explicit THART_OstEchoTransmitter(QObject *AOwner = nullptr);
    ~THART_OstEchoTransmitter() override;

    // The hardware code's tens digit 1, 3 or 5 is a relay; a member may add its own.
    bool HwCodeTellsRelay() const override { return true; }
    bool HwCodeTensDigitHasRelay(int32_t aTensDigit) const override
    {
        return aTensDigit == 1 || aTensDigit == 3 || aTensDigit == 5;
    }

    virtual TEchoTransmitterMember EchoMember() const { return TEchoTransmitterMember::Kx700Pro; }
    // What this member does where the members differ; a member of its own overrides this.
    virtual const TEchoMemberTraits &EchoTraits() const { return EchoMemberTraits(EchoMember()); }

    void AfterConstruction() override;

    TDeviceFactoryIDTablesDataHolder *FactoryIDTablesHolder() const { return FFactoryIDTables; }
    TDeviceFactoryIDTablesDataHolder *FactoryIDTables() const { return FFactoryIDTables; }
    // Not valid until the first descriptor read; attached to the echo info storage.
    TThresholdCurveDescriptorSettings *ThresholdCurveDescriptorSettings() const { return FThresholdCurveDescriptorSettings; }

    // --- firmware ---
    static constexpr uint8_t ParMainFwVersion = 96;
    // P96 is 208 or more; a NaN P96 counts as such.
    bool IsFw208OrLater() const;
    bool IsFwVersion208OrLater() const { return IsFw208OrLater(); }

    // --- distances on echo map 0 (its one-sample distance s) ---
    // s from the sound velocity, the map's sample time and the temperature factor; a
    // velocity or temperature that does not convert leaves the previous s. The T400 and
    // GL900 members take |P2027| in metres instead, valid when 2026, 2027 and 2029 are;
    // without the items 2026..2029 or with P2027 not above 0 s stays as it is.
    virtual void CalcOneSampleDistance();
    // While s is valid every sample of map 0 gets its distance by the sweep scale, in
    // the echo list's distance unit.
    void CalcEchoMapSampleDistances();
    // The offset of the hardware code (info item 98) in the unit; 0 without the item or
    // a conversion.
    virtual double GetHWDistanceOffset(uint8_t aUnitCode) const;
    // Index times s plus the hardware offset, in the unit; the index itself without a
    // valid s.
    virtual double SampleIndexToDistance(int32_t aSampleIndex, uint8_t aUnitCode) const;
    // The distance less the hardware offset over s, halves to even; -1 without a usable
    // s or conversion, or outside 0..65534 (a 16-bit coarse field then holds 65535).
    virtual int32_t DistanceToSampleIndex(uint8_t aUnitCode, double aDistance) const;
    int32_t DistanceToLFSampleIndex(uint8_t aDistUnitCode, double aDistance) override
    {
        return DistanceToSampleIndex(aDistUnitCode, aDistance);
    }
    // The width over s, truncated; 0 for a zero width, without a usable s or
    // conversion, or outside 0..65534.
    virtual int32_t WidthToSampleCount(uint8_t aUnitCode, double aWidth) const;
    // The width of aCount samples in aUnitCode, as a single (the frames carry singles)
    // that WidthToSampleCount counts back to aCount; 0 when there is none.
    double SampleCountToWidth(uint8_t aUnitCode, int32_t aCount) const;
    // The T400 and GL900 members place samples by the sweep scale instead: the info
    // items 2026 (index offset), 2027 (distance per sample) and 2029 (distance offset),
    // in the unit of map 0's s; 2028 must exist too. An index is (i - P2026) * P2027 +
    // P2029, less the same for the zero-distance sample when one is set; a distance
    // (d - P2029) / P2027 + P2026, halves to even. Without the scale the index stays
    // as it is and a distance gives -1.
    bool SweepScale(double &aIndexOffset, double &aPerSample, double &aDistanceOffset) const;
    // Batch step: skip the next item (2) once map 0's one-sample distance is valid,
    // else go on (1); the scale is then read only while it is not known.
    uint8_t SkipIfOneSampleDistValidControl() const;
    // Map 0's conversions for every caller of the engine's (the T400 and GL900 members).
    double CalcEchoMapSampleDistance(int32_t aSampleIndex, uint8_t aFromUnitCode, uint8_t aToUnitCode,
                                     double aSampleDistance) override;
    int32_t DistanceToSampleIndex(uint8_t aDistUnitCode, uint8_t aMapUnitCode, double aDistance,
                                  double aSampleDistance) override;
    // T400: 125 x 10^(dB / 20), halves to even, held to 0..65535 (NaN 0); the others the
    // engine's.
    uint16_t AmplDBToADValue(double aAmplInDB) override;
    // T400: the echo list keeps the AD values of its dB amplitudes (the map pass does
    // nothing); the others the engine's.
    bool ReCalcEchoListAmplADValues(bool aFinalPass) override;
    int32_t DistWidthToCoarse(uint8_t aUnitCode, double aWidth) const { return WidthToSampleCount(aUnitCode, aWidth); }

    // --- threshold maps ---
    // Group of the main curve and inhibit points; a mask's is MaskGroupBase + its index.
    static constexpr int32_t MainThresholdGroup = thresholdmap::MainGroup;
    static constexpr int32_t MaskThresholdGroupBase = thresholdmap::MaskGroupBase;
    // Rebuilds the storage's threshold map from the descriptor's user set over echo map
    // 0: the main line, the inhibit segments, the mask outlines, their crossings and the
    // movable ranges; points hidden under an outline go. Sets the items' Tag and coarse
    // values and disables masks that are nested or outside the map. Nothing without the
    // storage or the descriptor. The members differ in the hooks below.
    virtual void CalcThresholdMaps();
    // The computation's first step: aRun takes the storage's maps, the user set and this
    // engine's conversions; the threshold map is emptied and marked for refresh, the
    // member's hook runs and the inhibit level is taken. False (nothing touched) without
    // the storage or the descriptor.
    bool BeginThresholdMapRun(thresholdmap::TRun &aRun);
    // Once per descriptor read (the offset flag): the user set's main items take their
    // ADC offsets; each valid, enabled mask between two valid main items of different
    // distances takes, as its offset, how far the offsets lift the main line at it.
    virtual void CalcMaskADCOffsets();
    void BuildThresholdMaps() { CalcThresholdMaps(); }
    // GL900: P00 rounded, written with at least four digits, has the digit 2 fourth.
    bool IsInterfaceModeByP00() const;
    // GL900: the level the interface map lifts the threshold map by, from the last
    // computation (the integer part of P35 times the user gain, rounded; 0 without
    // the info items 35, 4000 and 4001).
    int32_t InterfaceThresholdOffset() const { return FInterfaceThresholdOffset; }
    void ApplyThresholdADCOffsets() { CalcMaskADCOffsets(); }
    void DoStartReCalcThresholdMaps() override { CalcThresholdMaps(); }

    // --- threshold management (command 154) ---
    // Function codes; the read codes 1..3 name other sets before firmware 2.08.
    static constexpr uint8_t ThReadActiveSet = 0;
    static constexpr uint8_t ThWriteActiveSet = 16;
    static constexpr uint8_t ThStoreToUserSet = 32;
    static constexpr uint8_t ThStoreToCalSet = 33;
    static constexpr uint8_t ThInitFromCalSet = 65;
    static constexpr uint8_t ThInitFromFactoryDefaultSet = 66;
    static constexpr uint8_t ThClearUserEEArea = 128;
    static constexpr uint8_t ThClearAllEEArea = 138;
    // The highest device AD a threshold point has.
    static constexpr int32_t ThMaxDeviceAD = 4095;
    // The distances and widths of threshold points and masks the devices take, metres.
    static constexpr double ThDistanceMinMetres = -10.0;
    static constexpr double ThDistanceMaxMetres = 250.0;
    static constexpr uint8_t ThDistanceUnitMetre = 45;

    // Remembers the code as the last read/write index; 16 carries the active set's body
    // and is refused (nothing built) when that set cannot be sent.
    bool ThresholdManagementCmd_CMD154(uint8_t aFunctionCode);
    bool ThresholdManagementCmd_ReadCurrentActiveSet() { return ThresholdManagementCmd_CMD154(ThReadActiveSet); }
    // 1 whatever the firmware.
    bool ThresholdManagementCmd_ReadUserSet() { return ThresholdManagementCmd_CMD154(1); }
    bool ThresholdManagementCmd_ReadCalibrationDataSet();
    bool ThresholdManagementCmd_ReadFactoryDefaultDataSet();
    bool ThresholdManagementCmd_WriteCurrentActiveSet() { return ThresholdManagementCmd_CMD154(ThWriteActiveSet); }
    bool ThresholdManagementCmd_StoreToUserSet() { return ThresholdManagementCmd_CMD154(ThStoreToUserSet); }
    bool ThresholdManagementCmd_StoreToCalSet() { return ThresholdManagementCmd_CMD154(ThStoreToCalSet); }
    bool ThresholdManagementCmd_InitFromCalSet() { return ThresholdManagementCmd_CMD154(ThInitFromCalSet); }
    bool ThresholdManagementCmd_InitFromFactoryDefaultSet()
    {
        return ThresholdManagementCmd_CMD154(ThInitFromFactoryDefaultSet);
    }
    bool ThresholdManagementCmd_ClearUserEEArea() { return ThresholdManagementCmd_CMD154(ThClearUserEEArea); }
    bool ThresholdManagementCmd_ClearAllEEArea() { return ThresholdManagementCmd_CMD154(ThClearAllEEArea); }

    // The device AD of a point: (ADC - threshold offset) / gain truncated, less the
    // point's ADC offset, held to 0..4095; nothing when the quotient is not finite.
    static std::optional<uint16_t> ThresholdDeviceAD(double aADCValue, double aThresholdOffset, double aGain,
                                                     int32_t aADCOffset);
    // The device AD a point or mask is written with: the device's own value (DevADCValue)
    // for an item marked not valid (its ADC value stands for nothing the device has) and
    // while the item still holds the ADC and device values the last read of the user set
    // gave it, at that read's gain and threshold offset, so that what nobody moved goes
    // back exactly as read (at a fractional gain the two scales do not convert back
    // without loss); otherwise ThresholdDeviceAD of its ADC value at aGain, the threshold
    // offset and aADCOffset.
    std::optional<uint16_t> ThresholdItemDeviceAD(const TThresholdSettingsItem *aItem, double aGain,
                                                  int32_t aADCOffset) const;
    // The mask items in the device's slot order: an item whose TSItemID names a slot
    // (4 the first) stands in it, the others fill the free slots in list order. The list
    // is sorted for the drawing; a write keeps each mask where the device had it.
    static std::vector<const TThresholdSettingsItem *> ThresholdMasksBySlot(const TThresholdSettingsItems *aMasks);
    // Whether the threshold sets hold what the device or a threshold settings file
    // gave: never so before the first read or load, whose zeros no write may send.
    bool ThresholdSetKnown() const;
    // Whether the set a function 16 body is built from (the user set while
    // FEnabledInitCurrentActiveSetFromUser is set, else the active set) can be sent:
    // a known descriptor, the start, mid and end points, a finite device AD for every
    // point and mask, and every real the body carries (the multipliers given, the
    // automatic width, the distances and widths) finite and within what a single
    // holds. Changes nothing.
    bool ThresholdWriteSetSendable() const;
    // The same for the user set, as the user and calibration set writes send it.
    bool ThresholdWriteSetSendableFromUser() const;
    // Why that set cannot be sent, for the user; empty when it can.
    QString ThresholdWriteSetNotSendableReason() const;
    QString ThresholdWriteSetNotSendableReasonFromUser() const;
    // The function 16 body (little-endian); false, with nothing appended, when the set
    // cannot be sent. Both threshold writes carry a set as one body of ThSetBodyBytes from
    // InitedValue on (command 154 after its code, page 12 after its unit byte). In both, an
    // item marked not valid goes out as it holds it (distance, device AD, width: as the
    // device or the file gave them, never a default or a bound), and every value the set
    // still holds as the last read left it goes out in the bytes that read brought.
    bool PutThresholdSetBody();
    bool PutThresholdManagementWriteData() { return PutThresholdSetBody(); }
    // The body for function 16; any other code carries none (false, nothing appended).
    bool PutThresholdManagementWriteData(uint8_t aFunctionCode)
    {
        return aFunctionCode == ThWriteActiveSet && PutThresholdSetBody();
    }
    // Items 3000..3056 from the descriptor (within one update of the info items);
    // nothing without the storage or the descriptor.
    // The T400 and GL900 members leave the calibration set's items (3007..3010,
    // 3016..3019, 3027..3032, 3045..3056) as they are.
    void DescriptorToInfoParams(bool aWithCalSet = true);
    void CopyThresholdDescriptorToInfoParams(bool aWithCalSet = true) { DescriptorToInfoParams(aWithCalSet); }
    // A batch step: the active set into the calibration set, marked downloaded and
    // not modified.
    uint8_t CopyActiveSetToCalAsDownloaded();
    uint8_t CopyActiveThresholdSetToCal() { return CopyActiveSetToCalAsDownloaded(); }
    bool EnabledInitCurrentActiveSetFromUser() const { return FEnabledInitCurrentActiveSetFromUser; }
    void SetEnabledInitCurrentActiveSetFromUser(bool aOn) { FEnabledInitCurrentActiveSetFromUser = aOn; }

    // --- page table 12 (the T400 and GL900 members) ---
    static constexpr uint8_t ThermicHistogramTable = 10;
    static constexpr uint8_t ThresholdDescriptorTable = 12;
    static constexpr int ThresholdDescriptorPageBytes = 95;
    static constexpr int ThSetBodyBytes = ThresholdDescriptorPageBytes - 1;
    // The info group whose values a sweep control read of the descriptor read marks
    // not valid.
    static constexpr int32_t DescriptorInfoGroup = 3;
    bool HasThresholdDescriptorPage() const;
    // Multiplier i (0..3) is acceptable in 0 < m <= its default + 20 (defaults 1.0,
    // 2.111, 4.4, 8.927); a NaN is not.
    static bool GainMultiplierAcceptable(int aIndex, double aMultiplier);
    static double DefaultGainMultiplier(int aIndex);
    // Whether the user set can be built into a page: a known descriptor, and a device AD with
    // an integer form for every point and mask at the gain the build will use. Changes
    // nothing; the write batch and the page build both ask it.
    bool ThresholdDescriptorPageSendable() const;
    // Appends the 95-byte little-endian page of the user set (the multipliers as the set
    // holds them: one the device would not take goes back as it gave it); false, nothing
    // appended, when the set cannot be built.
    bool PutThresholdCurveDescriptorPageData(uint8_t aPageIndex);
    bool RdThresholdCurveDescriptorPageForBatch();
    bool WrThresholdCurveDescriptorPageForBatch();
    // Command 202 (ReadSweepControl_Cmd202).
    bool ReadSweepControlMarkingDescriptorItems() { return ReadSweepControl_Cmd202(); }

    // --- threshold batches ---
    // Without a usable one-sample distance the echo info pages first; the separator
    // resets map 0's zero-distance sample and recomputes its one-sample distance; the
    // active set.
    void AddBatchTo_ReadTresholdCurveDescriptorInfo() override;
    // Status; factory calibration (in calibration operation) or remote entry unless
    // in it; the user set as active set (16), stored as user set (32); exit unless in
    // calibration operation. False, nothing appended, when the set cannot be sent.
    bool AddBatchTo_WriteTresholdCurveDescriptorInfo() override;
    bool PrepareWriteTresholdCurveDescriptorInfoToActiveSetWithNotSave(bool aEnabledInitCurrentActiveSetFromUser);
    // Appends without clearing the list first.
    bool PrepareWriteTresholdCurveDescriptorInfoToUser();
    bool PrepareWriteTresholdCurveDescriptorInfoToCal();
    bool PrepareInitThresholdCurveDescriptorInfoToCalSet();
    bool PrepareInitThresholdCurveDescriptorInfoToFactDefaultSet();
    bool PrepareWriteTresholdCurveDescriptorInfoToUserAndCalSet();
    bool AddToBatchWriteTresholdCurveDescriptorInfoToUserAndCalSet();
    // Append without clearing the list first.
    bool PrepareClearThresholdCurveDescriptorUserEEArea();
    bool PrepareClearThresholdCurveDescriptorAllEEArea();
    bool DevFactoryIDTablesReadedOk() const { return FDevFactoryIDTablesReadedOk; }

    // --- factory identification tables ---
    bool ReadFactoryIDTables_CMD170(uint8_t aFunkcioIndexBitMask);
    // The text cut to 16 characters, each character's low byte, zero-filled.
    bool WriteFactoryIDTables_CMD171(uint8_t aFunkcioIndexBitMask, const QString &aIDString);
    bool ReadFactoryID_BasicID() { return ReadFactoryIDTables_CMD170(MaskBasic); }
    bool ReadFactoryID_AllExluseBasic() { return ReadFactoryIDTables_CMD170(MaskAllStrings); }
    bool ReadFactoryID_ProgramVersionTable() { return ReadFactoryIDTables_CMD170(MaskProgramVersion); }
    bool ReadFactoryID_FlashID() { return ReadFactoryIDTables_CMD170(MaskFlashID); }
    // Nothing for an empty set; the four strings together as one read of mask 15;
    // otherwise one read of the first table of the set.
    bool PrepareRdFactoryIDTables(TFactoryIDTableTypes aWhichTables);
    bool ReadFactoryID_DevFactoryArticleNumber() { return ReadFactoryIDTables_CMD170(MaskArticleNumber); }
    bool ReadFactoryID_DevSerialNumber() { return ReadFactoryIDTables_CMD170(MaskSerialNumber); }
    bool ReadFactoryID_DevElteroSzam() { return ReadFactoryIDTables_CMD170(MaskElteroSzam); }
    bool ReadFactoryID_DevSensorSerialNumber() { return ReadFactoryIDTables_CMD170(MaskSensorSerialNumber); }
    bool ReadFactoryID_DevLabeledName() { return ReadFactoryIDTables_CMD170(MaskLabeledName); }
    // The holder's strings, each as it stands when its request is built.
    bool WriteFactoryID_DevFactoryArticleNumber();
    bool WriteFactoryID_DevSerialNumber();
    bool WriteFactoryID_DevElteroSzam();
    bool WriteFactoryID_DevSensorSerialNumber();
    bool WriteFactoryID_DevLabeledName();
    // The GL900 reads its factory tables only from main firmware above 3.15: go on
    // (1) or skip the read (2); the other members always go on.
    uint8_t GoOnIfFwAbove315Control() const;
    // Skips the four-string read once it succeeded, and on a GL900 up to firmware 3.15.
    uint8_t SkipIfFactoryIDTablesReadOrOldFwControl() const;
    // Nothing and false for an empty set; else status, factory calibration mode
    // unless in it, a write per string table of the set (article number, serial
    // number, further number, sensor serial number, the GL900's labelled name) and,
    // outside calibration operation or when forced, exit remote. True when a write
    // was added.
    bool AddBatchTo_WrFactoryIDTables(TFactoryIDTableTypes aWhichTables, bool aForcedExitCalMode);
    bool PrepareWrFactoryIDTables(TFactoryIDTableTypes aWhichTables, bool aForcedExitCalMode);
    // The identification's serial number as the maker serial number, written alone
    // (the GL900 member appends it to the list without clearing it first).
    bool PrepareWriteOnlyOstrandSerialNumber();
    // One character per byte (Latin-1), up to the first zero byte, at most 16.
    static QString IDBytesToText(const QByteArray &aBytes);
    // The holder's tables into the identification (sub type by bit 0 of the firmware
    // feature code, part number, serial numbers); nothing unless the holder is valid.
    virtual void FactoryIDTablesToIdentData();
    void FactoryIDTablesWrittenToIdentData();
    void ApplyFactoryIDTablesAfterRead() { FactoryIDTablesToIdentData(); }
    void ApplyFactoryIDTablesAfterWrite() { FactoryIDTablesWrittenToIdentData(); }

    // --- operating modes and device tests ---
    // Factory reset modes of command 191: the user threshold set from the calibration
    // set, both sets from the firmware defaults, everything.
    static constexpr uint8_t FactoryResetUserFromCalSet = 10;
    static constexpr uint8_t FactoryResetThresholdsToFwDefaults = 11;
    static constexpr uint8_t FactoryResetFull = 85;
    bool IsSimulationModeSupported() const { return true; }
    // Whether the model has the diagnostic mode and the factory resets; without them
    // their batches are refused (false, an empty list).
    virtual bool HasDiagModeAndFactoryResets() const { return true; }
    // Command 202; once built, the descriptor info group's values are not valid. The
    // T400 and GL900 members read their coarse constants from its reply: 2026..2029
    // (and the T400's 2030) from 24 data bytes, then s and the map's distances.
    bool ReadSweepControl_Cmd202() override;
    // Status; with the defaults load (cancel when in calibration mode, remote unless in
    // it, 135/1, exit) the parameters read back; the fixed current with status; factory
    // calibration unless in it.
    virtual void PrepareEnterFactoryCalModeWithFixCurrentMode(float aFixCurrentValue);
    // Status, exit remote.
    void PrepareExitFactoryCalModeWithSave();
    // Status; the fixed current with status when one is asked for; on the T400 member
    // with aClearUserFFlagsToDefault feature digit 11 := 0 and the changed feature flags
    // written (forced exit, no defaults); diagnostic mode unless in it.
    bool PrepareEnterDiagModeWithFixCurrentMode(bool aClearUserFFlagsToDefault, float aFixCurrentValue);
    // Status, cancel remote, status.
    void PrepareExitDiagModeWithCancel();
    // The T400 member: status, the relay test for states 0..2, status again, whatever
    // mode the device is in (the exit flags unused); the others the shared one.
    bool PrepareRelayTestMode(uint8_t aModeState, bool aExitCalModeAfterEnd, bool aExitWithSave) override;
    // The factory reset of the mode with the factory guard word; modes 10 and 11 then
    // read the descriptor back, and the GL900 member's mode 10 empties map 0 when its
    // distance unit is no longer the descriptor's. False when nothing was built.
    bool PrepareFactoryResetWithOverwriteUserThresholdWithCalTh();
    bool PrepareFactoryResetWithCalAndUserThresholdDataWithFWDefaults();
    bool PrepareFactoryResetWithFullFactoryReset();
    // Batch step: map 0 emptied when it has samples in another distance unit than the
    // descriptor's (the storage's refresh flag set meanwhile); 1.
    uint8_t ClearEchoMapOnUnitChangeControl();

    // --- totaliser 2 (command 138, behind the factory access code) ---
    bool ClearAndSetTOT2_CMD138(uint16_t aFactoryAccessCode, uint8_t aFunctionIndex, uint64_t aNewTOT2ValueInLiter);
    bool ClearTOT2() { return ClearAndSetTOT2_CMD138(hartost::FactoryResetPassword, TOT2Clear, 0); }
    bool SetTOT2ValueTo() { return ClearAndSetTOT2_CMD138(hartost::FactoryResetPassword, TOT2Set, FSetNewTOT2ValueInLiter); }
    bool PrepareTOT2ClearBatch();
    bool PrepareTOT2SetToValueBatch(uint64_t aNewTOT2ValueInLiter);

protected:
    void RegisterMakerReplyParsers() override;
    bool Process_RdSweepControlCmd202() override;
    // Echo map 0 pages, by member: page 0 clears the map, forgets its zero-distance
    // sample, takes the page count ceil(total / 80), tells StartLFEchoMapTransfer and
    // recomputes the one-sample distance. Each 12-bit sample's distance comes from
    // SampleIndexToDistance, valid with a valid one-sample distance; the Kx700Pro
    // (KMQ700) member takes the sample as AD and its dB between P67 and P68 (the one dB
    // table), the T400 member the sample times the P2030 multiplier (its integer part
    // modulo 256 when above 1, else 1) with amplitude 0, the GL900 member the sample
    // without its sign bit 0, which becomes the negative flag, with amplitude 0. A page
    // that does not continue the map exactly adds nothing, so a skipped page never
    // shifts the samples after it.
    bool Process_RdLFEchoMapPage() override;
    // Page 0 of an echo map 0 transfer (the T400 forgets its largest threshold AD).
    virtual void StartLFEchoMapTransfer() {}
    // The T400 member's multiplier of the echo map samples from P2030.
    uint16_t LFEchoMapMultiplier() const;
    // The member's rows of the threshold map computation: the inhibit level (the
    // amplitude of the rises 601 and 1000 and the top of every Y range; 4095 here), the
    // inhibit levels at the start (600) and end (1001), whether the rises are drawn,
    // whether modified items get their validity rechecked, and the steps before the
    // first point and after the last deletion. The Kx700Pro (KMQ700) member takes the
    // start and last main items' levels for 600 and 1001 and hides the rises from
    // firmware 2.08, without a recheck; the T400 and GL900 members draw everything at
    // the inhibit level and recheck; the GL900 member also fills the interface map.
    virtual uint16_t ThresholdInhibitLevel() const { return uint16_t(ThMaxDeviceAD); }
    virtual uint16_t ThresholdStartInhibitLevel() const;
    virtual uint16_t ThresholdEndInhibitLevel() const;
    virtual bool ThresholdInhibitRisesShown() const
    {
        return !EchoTraits().InhibitLevelsFromMainItems || !IsFw208OrLater();
    }
    virtual bool ThresholdRecheckModifiedValidity() const { return EchoTraits().RecheckModifiedThresholdItems; }
    virtual void BeforeThresholdMapPoints();
    virtual void AfterThresholdMapPoints();
    // Adds the threshold descriptor's info items 3000..3056 (no 3014), used, in the group.
    static void AddThresholdDescriptorInfoParams(TEchoMapInfoParamItems *aInfo, int32_t aGroup, uint16_t aSecurity);
    // The set-up the members with page tables share after construction: new-generation
    // tables read and written by page, the page modes checked when the device changes,
    // the member's device type, a serial number of its own, P00 as parameter 0, and the
    // linearisation table's size.
    void SetUpPageTableEngine(uint16_t aDeviceType, int32_t aVMTTableMaxSize);
    // Every info item goes with an echo map transfer; none is marked for download.
    static void TransferAllInfoParams(TEchoMapInfoParamItems *aInfo);
    // The sub type the firmware feature code's bit 0 gives, named by the member:
    // "KR700"/"KV700", "TRx400"/"TVx400", or no name on the GL900.
    virtual void SubTypeFromFeatureCode(uint16_t aFWFeatureSubCode, uint16_t &aID, QString &aName) const;

    // Command 154: reads into the descriptor's set the code names, acknowledgements of
    // 16, 32 and 33 mark that set downloaded.
    virtual bool Process_ThresholdManagementCmd154();
    bool Process_ReadFactoryIDTablesCmd170();
    bool Process_WriteFactoryIDTablesCmd171();
    // Parsed as command 137 is: the error and status words.
    bool Process_ClearAndSetTOT2Cmd138();
    // Table 10 pages of 38 bytes or more are taken (unused), table 12 is the descriptor
    // page; the Kx700Pro member has neither.
    bool Process_RdExtTablePageCmd144(uint8_t aTableIndex) override;
    // Page 0 of table 12 into the user set: points outside 0..4095 AD or -10..250 m,
    // or of a set with an unacceptable multiplier, are kept not valid; a byte count
    // below 103 is refused and changes nothing.
    bool Process_RdThresholdCurveDescriptorPage();
    bool PutTablePageData(uint8_t aTableIndex, uint8_t aPageIndex) override;
    bool Process_WrExtTablePageCmd145(uint8_t aTableIndex) override;
    // The user set's items downloaded and not modified, the info items, the map.
    bool Process_WrThresholdCurveDescriptorPage();
    // The T400 and GL900 rows of the descriptor batches (202 and page 12; remote,
    // page 12, exit, the GL900 staying in calibration operation).
    void AddBatchTo_ReadDescriptorPage();
    bool AddBatchTo_WriteDescriptorPage();

    TDeviceFactoryIDTablesDataHolder *FFactoryIDTables = nullptr; // owned (child)
    bool FDevFactoryIDTablesReadedOk = false;
    uint64_t FSetNewTOT2ValueInLiter = 0;
    TThresholdCurveDescriptorSettings *FThresholdCurveDescriptorSettings = nullptr; // owned (child)
    bool FCalcedThresholdCurveDescriptorSettingsOffsetValues = false;
    bool FEnabledInitCurrentActiveSetFromUser = false;
    int32_t FInterfaceThresholdOffset = 0;

private:
    // The user set's items as a read of it left them (ADC offsets applied), with the
    // read's gain and threshold offset: what ThresholdItemDeviceAD compares with.
    // Forgotten when a read of the set fails.
    // With them the set body the read brought and, bit for bit, the reals the read left in
    // the set, so that a write sends what nobody changed in the device's own bytes.
    struct TThresholdItemAsRead
    {
        int32_t TSItemID;
        uint16_t ADCValue;
        uint16_t DevADCValue;
        uint64_t DistBits = 0;
        uint64_t WidthBits = 0;
        bool Enabled = false;
    };
    // aBody: the set body of the reply (ThSetBodyBytes), or empty.
    void RememberThresholdSetAsRead(const QByteArray &aBody);
    void ForgetThresholdSetAsRead()
    {
        FThresholdItemsAsRead.clear();
        FThresholdBodyAsRead.clear();
    }
    // Whether aItem still holds all the last read left in it (at that read's gain and
    // threshold offset): its record then goes out as the device sent it.
    bool ThresholdItemHeldAsRead(const TThresholdSettingsItem *aItem) const;
    // Whether multiplier aIndex of aSet (aIndex 4: the automatic width) is the one the read gave.
    bool ThresholdRealHeldAsRead(const TTHSettingsType *aSet, int aIndex) const;
    // In aBody (a set body built from aSet), the bytes of each value held as read become
    // the read's: the multipliers, the automatic width, and the records of aPoints and
    // aMasks (in the body's slot order; a null or an item in another item's slot stays).
    void KeepThresholdBodyAsRead(QByteArray &aBody, const TTHSettingsType *aSet,
                                 const std::vector<const TThresholdSettingsItem *> &aPoints,
                                 const std::vector<const TThresholdSettingsItem *> &aMasks) const;
    std::vector<TThresholdItemAsRead> FThresholdItemsAsRead;
    QByteArray FThresholdBodyAsRead;
    uint64_t FThresholdRealBitsAsRead[5] = {}; // the four multipliers, the automatic width
    double FThresholdAsReadGain = 0;
    double FThresholdAsReadOffset = 0;
    // A read gave the descriptor the values the device reports of itself.
    bool FThresholdDeviceValuesRead = false;

    // What a threshold batch enters unless in it: by the operation (factory calibration
    // in calibration operation, else remote programming), or the one named.
    enum class TThresholdEntry { ByOperation, Remote, FactoryCalibration };
    // Status, the step that skips the entry when in that mode, the entry.
    void AddBatchTo_ThresholdEntry(TThresholdEntry aEntry);
    void AddBatchTo_ThresholdCommand(uint8_t aFunctionCode);
    // Exit remote unless in calibration operation.
    void AddBatchTo_ThresholdExit();
    // True on a model with factory resets; else the batch list is emptied.
    bool FactoryResetAllowed();
    // Sets where the function 16 body comes from; whether that set can be sent.
    bool ThresholdWriteAllowed(bool aInitFromUser);
    bool ThresholdSetSendable(bool aFromUser) const { return ThresholdSetNotSendableReason(aFromUser).isEmpty(); }
    QString ThresholdSetNotSendableReason(bool aFromUser) const;
};
