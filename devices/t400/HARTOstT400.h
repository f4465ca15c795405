#pragma once

#include "HARTOstEchoTransmitter.h"

class THART_OstT400MeasBlock;
class TOstT400VariablesExtHolder;
class TT400DevFeatureFlagsHolder;
class TAdditionalDevStatusAndErrorT400;

// The engine of a T400 radar level transmitter (manufacturer 151, device type 0x973C),
// which drives the TR400, TV400 and TL800 alike: the echo info items with the
// reference, flange and coarse constant items and the threshold descriptor items,
// identification with the basic factory table, polling with command 141 in its three
// record forms (57, 85 and 95 data bytes), the calibration form of the measurement
// batch with its echo list pair read, the status batch with command 48, and the
// P96/P95/P94 firmware decoding.
//
// The factory tables, simulation, test commands and the calibration operation are the
// echo transmitter layer's, with the T400's rows (sub type names "TRx400"/"TVx400").
class THART_OstT400 : public THART_OstEchoTransmitter
{
    Q_OBJECT
public:
    static constexpr uint16_t T400TypeID = 0x973C;
    static constexpr uint8_t ParSubFwVersions = 95;
    static constexpr uint8_t ParRadarFwVersion = 94;
    // The echo info group of the coarse constants and the threshold descriptor items.
    static constexpr int32_t ThresholdInfoGroup = 3;
    // Data bytes of the three command 141 record forms.
    static constexpr int Record141Basic = 57;
    static constexpr int Record141Ext = 85;
    static constexpr int Record141Full = 95;

    using THART_OstEchoTransmitter::THART_OstEchoTransmitter;
    ~THART_OstT400() override;

    void AfterConstruction() override;
    TEchoTransmitterMember EchoMember() const override { return TEchoTransmitterMember::T400; }
    QString GetClassName() const override { return QStringLiteral("HART_OstT400"); }
    QString GetCommandNameStr(uint8_t command_code) const override;
    TRemoteModeEnTypes GetSupportedRemoteModes() const override;
    // A user password, a user lock or a factory lock.
    bool DeviceIsLocked() const override;
    bool DeviceIsSupportedWriteDevIDCmd140() const override { return true; }

    // --- batches ---
    // The inherited batch (with the firmware test), then the basic factory table.
    void PrepareIdentBatch() override;
    virtual void AddBatchTo_RdFactoryIDTablesAtStart();
    // Normal form: 141 and the polling parameters. Calibration form: factory mode entry
    // and the echo list pair read as the options ask, 48, 141, and 3 when asked.
    void PrepareMeasBatch() override;
    // 128, then 48.
    void AddBatchTo_GetDeviceStatusBatch() override;
    // The inherited steps; P84..P88 when simulation is on; the four ID strings until
    // one such read succeeded.
    void AddBatchTo_GetInfosAfterParamRDBatch() override;

    // --- batch steps ---
    // 2 (skip next) when the device is in calibration mode, else 1.
    uint8_t SkipIfCalModeControl() const;
    // 1 when the calibration form reads command 3, else 2.
    uint8_t GoOnIfCmd003ReadControl() const;
    // 2 once the four ID strings were read, else 1.
    uint8_t SkipIfFactoryIDTablesReadControl() const;

    // --- firmware ---
    bool RdFwVersionParamForBatch() override { return RdParam(ParMainFwVersion); }
    // P96 into the main controller, P95 into sub controllers 1 and 2, P94 into 3; a
    // value that has no such form leaves its fields.
    uint8_t TakeOverFwVersionInfo() override;
    // From main firmware 1.21.
    bool IsDevFeatureFlagsRWSupported() const override;

    // --- tables ---
    TFastPageTableSupportedModes GetSupportedPageReadTablesSet() const override;
    TFastPageTableSupportedModes GetSupportedPageWriteTablesSet() const override;
    bool IsFastTableByPageReadWriteModeSupported() const override { return true; }
    bool IsDevSweepControlRWSupported() const override { return true; }

    // --- echo reads ---
    uint8_t EchoListAndLFMapReadDone() override;
    uint8_t FinishEchoListAndMapsRead() override;
    void StartLFEchoMapTransfer() override { FMaxPossibleThreholdADValue = -1; }
    // Highest AD value of echo map 0 after the last complete echo read; -1 not known.
    int32_t MaxPossibleThreholdADValue() const { return FMaxPossibleThreholdADValue; }

    THART_OstT400MeasBlock *GetT400MeasBlock() const;
    TOstT400VariablesExtHolder *VariablesExtHolder() const { return FVariablesExtHolder; }
    TT400DevFeatureFlagsHolder *DevFeatureFlagsHolder() const;
    TAdditionalDevStatusAndErrorT400 *AdditionalDevStatusAndError() const;

protected:
    // The inhibit level: 4095 until an AD value was seen, else the integer part of 1.1
    // times the largest (4504 for 4095).
    uint16_t ThresholdInhibitLevel() const override;
    // The largest AD value rises to every enabled, valid main item's ADC value.
    void BeforeThresholdMapPoints() override;
    bool SimulationHasOverallTime() const override { return true; }
    void AllocMeasBlock() override;
    void AllocAdditionalTransmitterStatusHolder(int32_t aHARTRev) override;
    TDevFeatureFlagsHolder *CreateDevFeatureFlagsHolder() override;
    // The calibration form's pair replies give the selected peak to the calibration
    // operation first.
    bool Process_RdEchoListPairCmd136() override;
    // 57 data bytes or more; the extensions only when the record carries them.
    bool Process_RdDevVarExtCmd141() override;
    // At least 4 data bytes: the error and status words; no security level byte.
    bool Process_FACTORYRESET() override;
    // Called inside the holder's update after a command 141 record; nothing here.
    virtual void AfterDevVariablesExtRead() {}
    // The warning word into device-specific status bytes 4 (high) and 5 (low).
    void CopyWarningsToAdditionalStatus();
    // The holder's distance into the echo storage's measured distance while the echo
    // list has a selected peak; not valid otherwise.
    void TakeOverMeasuredDistance();

    TOstT400VariablesExtHolder *FVariablesExtHolder = nullptr; // owned (child)
    int32_t FMaxPossibleThreholdADValue = -1;
};
