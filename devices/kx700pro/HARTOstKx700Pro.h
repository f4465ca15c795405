#pragma once

#include "HARTOstEchoTransmitter.h"

class THART_OstKx700ProMeasBlock;
class TOstKx700ProVariablesExtHolder;
class TKx700ProDevFeatureFlagsHolder;
class TAdditionalDevStatusAndErrorHV7;

// The Kx700Pro engine (device type 0x970D from software revision 2): the echo info
// items with the threshold descriptor items, identification with the basic factory
// table, polling with the 64-bit totalisers, the P96/P95 firmware decoding.
// What a twin changes (type id, class and command names, holders) sits behind
// virtuals.
class THART_OstKx700Pro : public THART_OstEchoTransmitter
{
    Q_OBJECT
public:
    static constexpr uint16_t Kx700ProTypeID = 0x970D;
    static constexpr uint8_t ParSubFwVersions = 95;
    // The echo info group of the threshold descriptor items ("ThS_").
    static constexpr int32_t ThresholdInfoGroup = 3;

    using THART_OstEchoTransmitter::THART_OstEchoTransmitter;
    ~THART_OstKx700Pro() override;

    void AfterConstruction() override;
    QString GetClassName() const override { return QStringLiteral("HART_OstKx700Pro"); }
    QString GetCommandNameStr(uint8_t command_code) const override;
    TRemoteModeEnTypes GetSupportedRemoteModes() const override;
    bool DeviceIsLocked() const override;
    bool DeviceIsSupportedWriteDevIDCmd140() const override { return true; }

    // --- batches ---
    // The inherited batch, then the basic factory table (170/0); not abortable.
    void PrepareIdentBatch() override;
    virtual void AddBatchTo_RdFactoryIDTablesAtStart();
    // The one read of the hardware code (P98) while the device has not answered it;
    // 128; 129 (or 129/1 with the 64-bit totalisers); the polling parameters. In
    // calibration operation the calibration poll instead.
    void PrepareMeasBatch() override;
    void AddBatchTo_GetDeviceStatusBatch() override;
    // The inherited steps; P84..P88 when simulation is on; the four ID strings unless
    // already read.
    void AddBatchTo_GetInfosAfterParamRDBatch() override;
    // Without a selected peak the measured distance is not valid; then the inherited
    // end step (the full read's end computes the threshold map first).
    uint8_t EchoListAndLFMapReadDone() override;
    uint8_t FinishEchoListAndMapsRead() override;

    // --- calibration operation (the shared one, with the threshold sets) ---
    bool LoadDefaultThresholdAtEnterCalMode() const { return FLoadDefaultThresholdAtEnterCalMode; }
    void SetEnabledLoadDefaultThresholdAtEnterCalMode(bool aValue) { FLoadDefaultThresholdAtEnterCalMode = aValue; }
    // Status; the default load; with the threshold defaults on, the factory default set
    // made active in factory calibration mode, read back and copied to the calibration
    // set as downloaded; the fixed current; factory calibration mode unless in it.
    void PrepareEnterFactoryCalModeWithFixCurrentMode(float aFixCurrentValue) override;
    // Status, exit remote; with aSaveThresholdToCalDataAndUserStore the user and
    // calibration set writes (refused, with nothing built, when the set cannot be sent);
    // status, exit remote.
    bool PrepareExitFactoryCalModeWithSave(bool aSaveThresholdToCalDataAndUserStore);
    // The shared reads, then the four ID strings, the threshold descriptor and, in
    // factory calibration mode, the calibration set; cancel remote.
    void AddToBatch_CalParamReadAndSettingsReadBatch() override;

    // --- firmware ---
    bool RdFwVersionParamForBatch() override { return RdParam(ParMainFwVersion); }
    uint8_t TakeOverFwVersionInfo() override;
    bool IsDevSupportedKozelMeresMod() const { return true; }

    // --- tables ---
    TFastPageTableSupportedModes GetSupportedPageReadTablesSet() const override;
    TFastPageTableSupportedModes GetSupportedPageWriteTablesSet() const override { return {}; }
    bool IsFastTableByPageReadWriteModeSupported() const override { return true; }
    bool IsDevSweepControlRWSupported() const override { return true; }
    bool IsDevFeatureFlagsRWSupported() const override { return true; }

    // --- 64-bit totalisers ---
    bool RdDevVar_FlowExtTOT64();
    bool EnabledReadUInt64BitTOTs() const { return FEnabledReadUInt64BitTOTs; }
    void SetEnabledReadUInt64BitTOTs(bool aOn) { FEnabledReadUInt64BitTOTs = aOn; }
    bool EnabledAutoTOTUnitConvert() const { return FEnabledAutoTOTUnitConvert; }
    void SetEnabledAutoTOTUnitConvert(bool aOn) { FEnabledAutoTOTUnitConvert = aOn; }

    THART_OstKx700ProMeasBlock *GetKx700ProMeasBlock() const;
    TOstKx700ProVariablesExtHolder *VariablesExtHolder() const { return FVariablesExtHolder; }
    TKx700ProDevFeatureFlagsHolder *DevFeatureFlagsHolder() const;
    TAdditionalDevStatusAndErrorHV7 *AdditionalDevStatusAndError() const;

protected:
    virtual uint16_t DeviceTypeID() const { return Kx700ProTypeID; }
    bool SimulationHasOverallTime() const override { return true; }
    virtual TOstKx700ProVariablesExtHolder *CreateVariablesExtHolder();
    void ForgetMeasuredDistanceWithoutSelectedPeak();
    void AllocMeasBlock() override;
    void AllocAdditionalTransmitterStatusHolder(int32_t aHARTRev) override;
    TDevFeatureFlagsHolder *CreateDevFeatureFlagsHolder() override;
    // 129/1 from an inbound count of 34; a shorter reply is the plain 129's.
    bool Process_RDDEVVAR_FLOW() override;
    // Whether, with the conversion off, the 64-bit counts and their unit are also the
    // block's floating totalisers (the KMQ700); the Kx700Pro leaves those alone.
    virtual bool Tot64CopiedToFloatTotalisers() const { return false; }
    // From an inbound count of 60: the error and status words into the block.
    bool Process_RdDevVarExtCmd141() override;

    TOstKx700ProVariablesExtHolder *FVariablesExtHolder = nullptr; // owned (child)
    bool FEnabledReadUInt64BitTOTs = false;
    bool FEnabledAutoTOTUnitConvert = false;
    bool FEnabledWriteFactoryIDTablesATFactParam = true;
    bool FLoadDefaultThresholdAtEnterCalMode = true;
};
