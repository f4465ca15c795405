#pragma once

#include "FormatSettings.h"
#include "HARTOstEchoPageTableTransmitter.h"

class THART_OstGL900MeasBlock;
class TOstGL900VariablesExtHolder;
class TAdditionalDevStatusAndErrorGL900;
class THWDiagnosticDataHolder;
class THRPManagementDataHolder_GL900;
class TOstDefHMSUnitCodeTableOneDevice;

// The engine of the GL900 transmitter (manufacturer 151, device type 0x973E) on the
// page-table echo layer: its co-processor (HRP) reached through command 229, the
// hardware diagnostic table 20, a second current output (SV) with its fixed current and
// trims through command 229, the custom length unit 249 (metres times P7), totalisers
// as integer and fraction words, the basic factory table read only above firmware
// 3.15, no feature flags, and the import of echo samples from a ';'-separated file.
class THART_OstGL900 : public THART_OstEchoPageTableTransmitter
{
    Q_OBJECT
public:
    static constexpr uint16_t GL900TypeID = 0x973E;
    static constexpr uint8_t HWDiagnosticTable = 20;
    static constexpr int Record141Counters = 62;
    static constexpr uint8_t ParHWConfig = 98;
    static constexpr uint8_t ParCustomUnitFactor = 7;
    static constexpr uint8_t CustomUnitCode = 249;
    // Command 229 functions.
    static constexpr uint8_t HRPReadVoltages = 0;
    static constexpr uint8_t HRPReadCounters = 1;
    static constexpr uint8_t HRPReadCalibrationPV = 2;
    static constexpr uint8_t HRPReadStatusAndControl = 3;
    static constexpr uint8_t HRPReadCalibrationSV = 4;
    static constexpr uint8_t HRPFixCurrentSV = 40;
    static constexpr uint8_t HRPTrimZeroSV = 45;
    static constexpr uint8_t HRPTrimGainSV = 46;

    using THART_OstEchoPageTableTransmitter::THART_OstEchoPageTableTransmitter;
    ~THART_OstGL900() override;

    void AfterConstruction() override;
    TEchoTransmitterMember EchoMember() const override { return TEchoTransmitterMember::GL900; }
    // The echo transmitters' relay digits and 7 (relay, logger and second current output).
    bool HwCodeTensDigitHasRelay(int32_t aTensDigit) const override
    {
        return aTensDigit == 7 || THART_OstEchoPageTableTransmitter::HwCodeTensDigitHasRelay(aTensDigit);
    }
    QString GetClassName() const override { return QStringLiteral("HART_OstGL900"); }
    // The shared names, and table 20's page reads.
    QString GetCommandNameStr(uint8_t command_code) const override;
    // The short unit name; when that is empty the device's own unit table's (249 "unit").
    QString GetDim(uint8_t Code) const override;

    // --- batches ---
    // Only above main firmware 3.15.
    void AddBatchTo_RdFactoryIDTablesAtStart() override;
    // P98, the SV parameters unmarked without a second output, then the inherited reads.
    void AddBatchTo_ParamsRDBatch() override;
    // P98, the SV parameters unmarked without a second output, then the maker writes.
    void AddBatchTo_ParamsWRBatch() override;

    // --- batch steps ---
    bool RdHWConfigParamForBatch() { return RdParam(ParHWConfig); }
    // Without a second output the parameters 108, 110, 111, 112 and 180 are unmarked; 1.
    uint8_t UncheckSVParamsControl();

    // --- second current output ---
    // Bits 4..7 of P98 ("%0.4x", the second-to-last digit) are 4..7; false for a P98
    // that is not finite.
    bool IsDeviceHasSecondCurrentOutput() const;
    bool EnterExitFixCurrentModeSV(float aFixCurrentValue) { return SendHRPManagementCmd_CMD229(HRPFixCurrentSV, aFixCurrentValue, -1.0f); }
    bool ExitFixCurrentModeSV() { return EnterExitFixCurrentModeSV(0.0f); }
    bool TrimDACZeroSV(float aValue) { return SendHRPManagementCmd_CMD229(HRPTrimZeroSV, aValue, -1.0f); }
    bool TrimDACGainSV(float aValue) { return SendHRPManagementCmd_CMD229(HRPTrimGainSV, aValue, -1.0f); }
    // 0 while the co-processor reports the SV fixed-current mode off, else its value.
    double GetFixedCurrentValueSV() const;
    // The fixed current, then the matching trim for exactly 4.0 or 20.0 mA; whether the
    // batch is not empty.
    bool PrepareEnterFixCurrentModeSVWithClearBatch(float aFixCurrentValue);
    bool CmdForEnterFixCurrentModeSVWithClearForBatch() { return EnterExitFixCurrentModeSV(FFixedCurrentModeValueSV); }
    bool CmdForEnterFixCurrentModeSVWithClearForBatch4mA() { return TrimDACZeroSV(4.0f); }
    bool CmdForEnterFixCurrentModeSVWithClearForBatch20mA() { return TrimDACGainSV(20.0f); }
    float FixedCurrentModeValueSV() const { return FFixedCurrentModeValueSV; }

    // --- co-processor (command 229) ---
    // The function code, and aParamA as a single for functions 40, 45 and 46; aParamB is
    // never sent. False without a usable long address.
    bool SendHRPManagementCmd_CMD229(uint8_t aFunctionCode, float aParamA, float aParamB);
    bool SendHRPCommand_ReadVoltages() { return SendHRPManagementCmd_CMD229(HRPReadVoltages, -1.0f, -1.0f); }
    bool SendHRPCommand_ReadCounters() { return SendHRPManagementCmd_CMD229(HRPReadCounters, -1.0f, -1.0f); }
    bool SendHRPCommand_ReadCalibrationDataPV() { return SendHRPManagementCmd_CMD229(HRPReadCalibrationPV, -1.0f, -1.0f); }
    bool SendHRPCommand_ReadInternalStatusAndControlInfo()
    {
        return SendHRPManagementCmd_CMD229(HRPReadStatusAndControl, -1.0f, -1.0f);
    }
    bool SendHRPCommand_ReadCalibrationDataSV() { return SendHRPManagementCmd_CMD229(HRPReadCalibrationSV, -1.0f, -1.0f); }
    // The data bytes a reply echoing aFunctionCode needs; 2 for a code of no layout.
    static int HRPReplyMinimumBytes(uint8_t aFunctionCode);
    THRPManagementDataHolder_GL900 *HRPManagementDataHolder() const { return FHRPManagementDataHolder; }

    // --- hardware diagnostics (table 20) ---
    THWDiagnosticDataHolder *HWDiagnosticData() const { return FHWDiagnosticDataHolder; }
    // A batch of the one page read of table 20.
    bool PrepareReadHWDiagnosticPageBatch();
    bool ReadHWDiagnosticPageForBatch();

    // --- echo import ---
    // Field k of a ';'-separated line (field 0 before the first ';'; the last runs to
    // the end); empty beyond the last field and for every field of a line without ';'.
    static QString CsvFieldOf(const QString &aLine, int k);
    // Echo map 0 from the samples of a ';'-separated file (field 0 the sample index,
    // field 1 its AD value, in the user's number format), and "new_<name>.csv" beside
    // it with each line's computed distance; true when imported. Nothing changes, and
    // the answer is false, for an empty name, no echo storage, a file above 64 MB or
    // one that cannot be read, and for a damaged file: not plain text, or lines after
    // the header none of which starts with a sample index.
    bool LoadEchoFromCsvFile(const QString &aFilenameWithPath, double aCoarseTXRise, double aRatio, double aOffset,
                             const TFormatSettings &aFs = TFormatSettings::Current());
    // The import of LoadEchoFromCsvFile from the file's bytes as read (in text mode):
    // echo map 0, and the "new_" file's bytes in aNewFile; true when imported. Nothing
    // changes, and the answer is false, for no echo storage and for a damaged file.
    bool ImportEchoFromCsvBytes(const QByteArray &aBytes, double aCoarseTXRise, double aRatio, double aOffset,
                                const TFormatSettings &aFs, QByteArray &aNewFile);

    // --- custom unit ---
    // 45 -> 249: times P7; 249 -> 45: over P7 unless P7 is 0 or not finite; other pairs
    // not converted.
    bool DoManufacturerSpecificValueConvert(double aValue, uint16_t aFromUnitCode, uint16_t aToUnitCode,
                                            double &aConverted) const;
    TOstDefHMSUnitCodeTableOneDevice *HMSUnitCodeTableOneDevice() const { return FHMSUnitCodeTableOneDevice; }

    THART_OstGL900MeasBlock *GetGL900MeasBlock() const;
    TOstGL900VariablesExtHolder *VariablesExtHolder() const;
    TAdditionalDevStatusAndErrorGL900 *AdditionalDevStatusAndError() const;

protected:
    uint16_t DeviceTypeID() const override { return GL900TypeID; }
    std::span<const TEchoInfoRow> LeadingInfoRows() const override;
    std::span<const TEchoInfoCaption> BaseInfoCaptions() const override;
    // Enabled, and empty until a window fills it.
    void SetUpPollingParameters() override;
    TOstEchoPageTableVariablesExtHolder *CreateVariablesExtHolder() override;
    // 128, 129, 141.
    void AddBatchTo_MeasRecordReads() override;
    void AllocMeasBlock() override;
    void AllocAdditionalTransmitterStatusHolder(int32_t aHARTRev) override;
    void RegisterMakerReplyParsers() override;
    // The totaliser words; the counters and their valid flag at 62 bytes.
    void StoreRecordFields(const TOstReplyReader &r) override;
    // SV valid from its bytes.
    void AfterRecordStored(const TOstReplyReader &r) override;
    bool Process_RdExtTablePageCmd144(uint8_t aTableIndex) override;
    // Table 20 page 0 into the diagnostic holder: 65 data bytes or more.
    bool Process_RdHWDiagnosticPage();
    // The reply of command 229 by its echoed function's layout; a reply shorter than
    // that layout is refused and stores nothing.
    bool Process_SendHRPManagementCmd_CMD229();

    THWDiagnosticDataHolder *FHWDiagnosticDataHolder = nullptr;           // owned (child)
    TOstDefHMSUnitCodeTableOneDevice *FHMSUnitCodeTableOneDevice = nullptr; // owned (child)
    THRPManagementDataHolder_GL900 *FHRPManagementDataHolder = nullptr;     // owned (child)
    float FFixedCurrentModeValueSV = 0;
};
