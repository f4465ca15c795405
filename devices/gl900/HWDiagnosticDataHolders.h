#pragma once

#include "BasePropertyHolderObj.h"
#include "DateTimeUtils.h"
#include "DevIdentDataHolder.h"
#include "FormatSettings.h"
#include "GL900DeviceData.h"

#include <QPointer>
#include <QStringList>

#include <array>
#include <cstdint>

// One record of the GL900's hardware diagnostic table (page table 20): board voltages,
// board temperature, amplifier bias values and gain, each voltage judged against its OK
// range. Over a series of records it learns the average distance and the restart and
// watchdog counters, and writes the records as rows of a ';'-separated UTF-8 file with
// CR LF line ends (the header and a first row, then appended rows), always replacing
// the whole file atomically so a failed write leaves the old file as it was.
//
// The distance, its unit and the counters come from the bound measurement block and its
// variables holder; without a block they read -1.0, 0, empty, 0, 0, 0 and false.
//
// Create with NewObject<T>(owner).
class THWDiagnosticDataHolder : public TBasePropertyHolderObj
{
    Q_OBJECT
public:
    // The eleven judged voltages, in the order of the table and of the CSV columns.
    enum TVoltage {
        hwvVRef, hwvVPuffer, hwvMP01_PLL2, hwvMP02_PLL1, hwvMP03_P1V2, hwvMP04_P3VP, hwvMP05_PP3V0,
        hwvMP06_M3V0, hwvMP07_M3VP, hwvMP08_GND, hwvV_loop, hwvCount
    };
    // The five words of the table after the floats.
    enum TWord { hwwAutoBias, hwwBiasSignedAvg, hwwBiasRectifiedAvg, hwwNotUSED, hwwAmplifierGain, hwwCount };
    // Fields of a CSV row.
    static constexpr int CsvFieldCount = 41;

    struct TRange
    {
        float A = 0;
        float B = 0;
    };

    explicit THWDiagnosticDataHolder(QObject *AOwner = nullptr) : TBasePropertyHolderObj(AOwner) {}
    void AfterConstruction() override;
    // Valid false, voltages, temperature and words 0; ranges and learning kept.
    void Init() override;
    // Values, ranges and distance limits into another holder, one notification there;
    // not the learning state or the references.
    void AssignTo(TPersistent *Dest) override;

    bool Valid() const { return FValid; }
    void SetValid(bool Value) { SetField(FValid, Value); }
    float Voltage(TVoltage v) const { return FVoltages[v]; }
    void SetVoltage(TVoltage v, float Value) { SetField(FVoltages[v], Value); }
    float VRef() const { return FVoltages[hwvVRef]; }
    void SetVRef(float Value) { SetVoltage(hwvVRef, Value); }
    float VPuffer() const { return FVoltages[hwvVPuffer]; }
    void SetVPuffer(float Value) { SetVoltage(hwvVPuffer, Value); }
    float V_MP01_PLL2() const { return FVoltages[hwvMP01_PLL2]; }
    void SetV_MP01_PLL2(float Value) { SetVoltage(hwvMP01_PLL2, Value); }
    float V_MP02_PLL1() const { return FVoltages[hwvMP02_PLL1]; }
    void SetV_MP02_PLL1(float Value) { SetVoltage(hwvMP02_PLL1, Value); }
    float V_MP03_P1V2() const { return FVoltages[hwvMP03_P1V2]; }
    void SetV_MP03_P1V2(float Value) { SetVoltage(hwvMP03_P1V2, Value); }
    float V_MP04_P3VP() const { return FVoltages[hwvMP04_P3VP]; }
    void SetV_MP04_P3VP(float Value) { SetVoltage(hwvMP04_P3VP, Value); }
    float V_MP05_PP3V0() const { return FVoltages[hwvMP05_PP3V0]; }
    void SetV_MP05_PP3V0(float Value) { SetVoltage(hwvMP05_PP3V0, Value); }
    float V_MP06_M3V0() const { return FVoltages[hwvMP06_M3V0]; }
    void SetV_MP06_M3V0(float Value) { SetVoltage(hwvMP06_M3V0, Value); }
    float V_MP07_M3VP() const { return FVoltages[hwvMP07_M3VP]; }
    void SetV_MP07_M3VP(float Value) { SetVoltage(hwvMP07_M3VP, Value); }
    float V_MP08_GND() const { return FVoltages[hwvMP08_GND]; }
    void SetV_MP08_GND(float Value) { SetVoltage(hwvMP08_GND, Value); }
    float V_loop() const { return FVoltages[hwvV_loop]; }
    void SetV_loop(float Value) { SetVoltage(hwvV_loop, Value); }
    float BoardTemperature() const { return FBoardTemperature; }
    void SetBoardTemperature(float Value) { SetField(FBoardTemperature, Value); }
    uint16_t Word(TWord w) const { return FWords[w]; }
    void SetWord(TWord w, uint16_t Value) { SetField(FWords[w], Value); }
    uint16_t AutoBiasValue() const { return FWords[hwwAutoBias]; }
    uint16_t BiasSignedSamplesAvg() const { return FWords[hwwBiasSignedAvg]; }
    uint16_t BiasRectifiedSamplesAvg() const { return FWords[hwwBiasRectifiedAvg]; }
    uint16_t NotUSEDWord() const { return FWords[hwwNotUSED]; }
    uint16_t AmplifierGain() const { return FWords[hwwAmplifierGain]; }
    uint16_t ErrorBitsValue() const { return FErrorBitsValue; }
    void SetErrorBitsValue(uint16_t Value) { SetField(FErrorBitsValue, Value); }
    uint16_t StatusBitsValue() const { return FStatusBitsValue; }
    void SetStatusBitsValue(uint16_t Value) { SetField(FStatusBitsValue, Value); }

    // --- OK ranges (A <= value <= B; 0/0 accepts everything; a NaN is in range) ---
    TRange OkRange(TVoltage v) const { return FRanges[v]; }
    // Both limits, with a notification, without comparing.
    void SetOkRange(TVoltage v, float aValueA, float aValueB);
    void SetOkRangeVRef(float a, float b) { SetOkRange(hwvVRef, a, b); }
    void SetOkRangeVPuffer(float a, float b) { SetOkRange(hwvVPuffer, a, b); }
    void SetOkRangeV_MP01_PLL2(float a, float b) { SetOkRange(hwvMP01_PLL2, a, b); }
    void SetOkRangeV_MP02_PLL1(float a, float b) { SetOkRange(hwvMP02_PLL1, a, b); }
    void SetOkRangeV_MP03_P1V2(float a, float b) { SetOkRange(hwvMP03_P1V2, a, b); }
    void SetOkRangeV_MP04_P3VP(float a, float b) { SetOkRange(hwvMP04_P3VP, a, b); }
    void SetOkRangeV_MP05_PP3V0(float a, float b) { SetOkRange(hwvMP05_PP3V0, a, b); }
    void SetOkRangeV_MP06_M3V0(float a, float b) { SetOkRange(hwvMP06_M3V0, a, b); }
    void SetOkRangeV_MP07_M3VP(float a, float b) { SetOkRange(hwvMP07_M3VP, a, b); }
    void SetOkRangeV_MP08_GND(float a, float b) { SetOkRange(hwvMP08_GND, a, b); }
    void SetOkRangeV_loop(float a, float b) { SetOkRange(hwvV_loop, a, b); }
    void SetOkRangeV_DistValue(double aValueA, double aValueB);
    void SetOkRangeV2_DistValue(double aValueA, double aValueB);
    bool IsVoltage_Ok(TVoltage v) const;
    bool IsVRef_Ok() const { return IsVoltage_Ok(hwvVRef); }
    bool IsVPuffer_Ok() const { return IsVoltage_Ok(hwvVPuffer); }
    bool IsV_MP01_PLL2_Ok() const { return IsVoltage_Ok(hwvMP01_PLL2); }
    bool IsV_MP02_PLL1_Ok() const { return IsVoltage_Ok(hwvMP02_PLL1); }
    bool IsV_MP03_P1V2_Ok() const { return IsVoltage_Ok(hwvMP03_P1V2); }
    bool IsV_MP04_P3VP_Ok() const { return IsVoltage_Ok(hwvMP04_P3VP); }
    bool IsV_MP05_PP3V0_Ok() const { return IsVoltage_Ok(hwvMP05_PP3V0); }
    bool IsV_MP06_M3V0_Ok() const { return IsVoltage_Ok(hwvMP06_M3V0); }
    bool IsV_MP07_M3VP_Ok() const { return IsVoltage_Ok(hwvMP07_M3VP); }
    bool IsV_MP08_GND_Ok() const { return IsVoltage_Ok(hwvMP08_GND); }
    bool IsV_loop_Ok() const { return IsVoltage_Ok(hwvV_loop); }
    // Absolute limits until the average is learned (or learning is off), then the
    // limits around the average.
    bool IsDistValue_Ok() const;
    bool IsErrorBitsValue_Ok() const { return FErrorBitsValue == 0; }
    bool IsRestartCounter_Ok() const;
    bool IsWatchdogCounter_Ok() const;

    // --- learning ---
    bool OKRange2AB_AutoCalcEnabled() const { return FOKRange2AB_AutoCalcEnabled; }
    void SetOKRange2AB_AutoCalcEnabled(bool Value) { SetField(FOKRange2AB_AutoCalcEnabled, Value); }
    uint16_t OkRange2Dist_CalcPoint() const { return FOkRange2Dist_CalcPoint; }
    void SetOkRange2Dist_CalcPoint(uint16_t Value) { SetField(FOkRange2Dist_CalcPoint, Value); }
    bool DistAverageLearned() const { return FOkCalcedOkRangeAB2Success; }
    double DistAverage() const { return FOkRange2ABAvrValue; }
    bool CountersLearned() const { return FCalcedRCWCLWRSuccess; }
    void InitOkRangeV2_DistValueCounters();
    void InitRCWCLWCounters();
    void InitAllCounters();
    // The learning step of data row n (not of error rows).
    void LearnFromDataRow(int n);

    // --- bound sources ---
    TDeviceIdentData *DeviceIdentData() const { return FDeviceIdentData.data(); }
    void SetDeviceIdentData(TDeviceIdentData *Value) { FDeviceIdentData = Value; }
    THART_OstGL900MeasBlock *MeasBlock() const { return FMeasBlock.data(); }
    void SetMeasBlock(THART_OstGL900MeasBlock *Value) { FMeasBlock = Value; }
    double DistValue() const;
    uint8_t DistValueUnitCode() const;
    QString DistValueUnitStr() const;
    uint16_t RestartCounter() const;
    uint16_t WatchdogCounter() const;
    uint8_t LastWatchdogReason() const;
    bool RCWCLWRValid() const;

    // --- CSV ---
    static QString CsvHeader();
    // The device info text of the first column; empty without identification data.
    QString DeviceInfoText() const;
    // False, nothing written, when the file exists and may not be overwritten; else
    // the learning restarts and the header and row 1 (now, device info) replace the
    // file.
    bool SaveToCSVFile(const QString &aFileNameWithPath, bool aIfExisFileOverWrite,
                       const TFormatSettings &aFs = TFormatSettings::Current());
    // A missing file is started as SaveToCSVFile does; an existing one gets row n (n =
    // its line count; device info when 1), false for an empty file (left as it is).
    bool AppendToCSVFile(const QString &aFileNameWithPath, TDateTime aTimeStamp, bool aErrorLineAdd,
                         const QString &aErrorMsg, const TFormatSettings &aFs = TFormatSettings::Current());

protected:
    static bool InRange(double aValue, double aA, double aB);

private:
    bool FValid = false;
    std::array<float, hwvCount> FVoltages{};
    float FBoardTemperature = 0;
    std::array<uint16_t, hwwCount> FWords{};
    uint16_t FErrorBitsValue = 0;
    uint16_t FStatusBitsValue = 0;
    std::array<TRange, hwvCount> FRanges{};
    double FOkRangeA_DistValue = 5.0;
    double FOkRangeB_DistValue = 5.5;
    double FOkRangeA2_DistValue = -0.03;
    double FOkRangeB2_DistValue = 0.03;
    bool FOKRange2AB_AutoCalcEnabled = true;
    double FOkRange2ABSumValue = 0;
    double FOkRange2ABAvrValue = 0;
    uint32_t FOkRange2Dist_DBCount = 0;
    uint16_t FOkRange2Dist_CalcPoint = 5;
    bool FOkCalcedOkRangeAB2Success = false;
    bool FCheckEnabledRCWCLWR = true;
    uint32_t FRCWCLWR_DBCount = 0;
    uint32_t FRCWCLWR_CalcPoint = 5;
    uint16_t FLastBeforeValue_RestartCounter = 0;
    uint16_t FLastBeforeValue_WatchdogCounter = 0;
    bool FCalcedRCWCLWRSuccess = false;
    bool FRestartCounterForcedWrong = false;
    bool FWatchdogCounterForcedWrong = false;
    QPointer<TDeviceIdentData> FDeviceIdentData;
    QPointer<THART_OstGL900MeasBlock> FMeasBlock;
};

// The 41 fields of CSV row n from the holder's current values: a data row, or with
// aErrorRow the error row with aErrorText. Numbers use aFs's decimal separator and the
// time stamp its time separator. Changes nothing (the learning step comes first).
QStringList HWDiagnosticCsvRow(const THWDiagnosticDataHolder &aHolder, int n, TDateTime aTimeStamp,
                               bool aWithDeviceInfo, bool aErrorRow, const QString &aErrorText,
                               const TFormatSettings &aFs);
