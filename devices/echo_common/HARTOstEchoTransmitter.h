#pragma once

#include "HARTOstEchoDeviceCommands.h"

#include <QFlags>

#include <memory>

class TDeviceFactoryIDTablesDataHolder;
class TThresholdCurveDescriptorSettings;
class TEchoCalOperation;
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

// The member of the echo transmitter layer whose row of the shared tables an engine
// takes where the members differ (sub type names, factory table order and gates).
enum class TEchoTransmitterMember { Kx700Pro, T400, GL900 };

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

    virtual TEchoTransmitterMember EchoMember() const { return TEchoTransmitterMember::Kx700Pro; }

    // The factory calibration operation: its switches, fixed current and pair loop.
    TEchoCalOperation &CalOperation() { return *FCal; }
    const TEchoCalOperation &CalOperation() const { return *FCal; }
    bool DeviceCalUzemModOn() const;
    void SetDeviceCalUzemMod(bool aValue);
    // Status; factory calibration mode unless in it; the relay test for states 0..2
    // (none for another); status; with aExitCalModeAfterEnd exit (aExitWithSave) or cancel.
    bool PrepareRelayTestMode(uint8_t aModeState, bool aExitCalModeAfterEnd, bool aExitWithSave);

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
    // velocity or temperature that does not convert leaves the previous s.
    void CalcOneSampleDistance() { RefreshOneSampleDistance(0); }
    // The offset of the hardware code (info item 98) in the unit; 0 without the item or
    // a conversion.
    virtual double GetHWDistanceOffset(uint8_t aUnitCode) const;
    // Index times s plus the hardware offset, in the unit; the index itself without a
    // valid s.
    virtual double SampleIndexToDistance(int32_t aSampleIndex, uint8_t aUnitCode) const;
    // The distance less the hardware offset over s, halves to even; -1 without a usable
    // s or conversion, or outside 0..65534 (a 16-bit coarse field then holds 65535).
    virtual int32_t DistanceToSampleIndex(uint8_t aUnitCode, double aDistance) const;
    using THART_OstEchoDeviceCommands::DistanceToSampleIndex;
    int32_t DistanceToLFSampleIndex(uint8_t aDistUnitCode, double aDistance) override
    {
        return DistanceToSampleIndex(aDistUnitCode, aDistance);
    }
    // The width over s, truncated; 0 for a zero width, without a usable s or
    // conversion, or outside 0..65534.
    virtual int32_t WidthToSampleCount(uint8_t aUnitCode, double aWidth) const;
    int32_t DistWidthToCoarse(uint8_t aUnitCode, double aWidth) const { return WidthToSampleCount(aUnitCode, aWidth); }

    // --- threshold maps (the families fill these in) ---
    virtual void CalcThresholdMaps() {}
    virtual void CalcMaskADCOffsets() {}
    void DoStartReCalcThresholdMaps() override { CalcThresholdMaps(); }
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
    // The identification's serial number as the maker serial number, written alone.
    bool PrepareWriteOnlyOstrandSerialNumber();
    // One character per byte (Latin-1), up to the first zero byte, at most 16.
    static QString IDBytesToText(const QByteArray &aBytes);
    // The holder's tables into the identification (sub type by bit 0 of the firmware
    // feature code, part number, serial numbers); nothing unless the holder is valid.
    virtual void FactoryIDTablesToIdentData();
    void FactoryIDTablesWrittenToIdentData();
    void ApplyFactoryIDTablesAfterRead() { FactoryIDTablesToIdentData(); }
    void ApplyFactoryIDTablesAfterWrite() { FactoryIDTablesWrittenToIdentData(); }

    // --- totaliser 2 (command 138, behind the factory access code) ---
    bool ClearAndSetTOT2_CMD138(uint16_t aFactoryAccessCode, uint8_t aFunctionIndex, uint64_t aNewTOT2ValueInLiter);
    bool ClearTOT2() { return ClearAndSetTOT2_CMD138(hartost::FactoryResetPassword, TOT2Clear, 0); }
    bool SetTOT2ValueTo() { return ClearAndSetTOT2_CMD138(hartost::FactoryResetPassword, TOT2Set, FSetNewTOT2ValueInLiter); }
    bool PrepareTOT2ClearBatch();
    bool PrepareTOT2SetToValueBatch(uint64_t aNewTOT2ValueInLiter);

protected:
    void RegisterMakerReplyParsers() override;
    // Adds the threshold descriptor's info items 3000..3056 (no 3014), used, in the group.
    static void AddThresholdDescriptorInfoParams(TEchoMapInfoParamItems *aInfo, int32_t aGroup, uint16_t aSecurity);
    // The sub type the firmware feature code's bit 0 gives, named by the member:
    // "KR700"/"KV700", "TRx400"/"TVx400", or no name on the GL900.
    virtual void SubTypeFromFeatureCode(uint16_t aFWFeatureSubCode, uint16_t &aID, QString &aName) const;

    // Command 154; a family with the threshold command parses it.
    virtual bool Process_ThresholdManagementCmd154() { return false; }
    bool Process_ReadFactoryIDTablesCmd170();
    bool Process_WriteFactoryIDTablesCmd171();
    // Parsed as command 137 is: the error and status words.
    bool Process_ClearAndSetTOT2Cmd138();

    TDeviceFactoryIDTablesDataHolder *FFactoryIDTables = nullptr; // owned (child)
    bool FDevFactoryIDTablesReadedOk = false;
    uint64_t FSetNewTOT2ValueInLiter = 0;
    TThresholdCurveDescriptorSettings *FThresholdCurveDescriptorSettings = nullptr; // owned (child)
    bool FCalcedThresholdCurveDescriptorSettingsOffsetValues = false;
    std::unique_ptr<TEchoCalOperation> FCal;
};
