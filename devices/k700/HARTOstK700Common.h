#pragma once

#include "DevIdentDataHolder.h"
#include "HARTOstGenWithRWTableCommands.h"

class THART_OstEchoMeasBlock;
class TAdditionalDevStatusAndErrorHV7;

// What the KR700 and KV700 engines share: the construction (device type, echo info
// parameters, polling parameters), the measurement and status batches, the firmware
// gates on P96, the firmware decoding, the totaliser clear (137) and the device
// simulation (180). A family gives its device type, gate thresholds and decoding.
//
// Every parser reads its fields checked against the reply's count and stores nothing
// from a reply that is too short (cerr_UNKOWNCMD).
class THART_OstK700Common : public THART_OstGenWithRWTableCmds
{
    Q_OBJECT
public:
    // Simulation parameters.
    static constexpr uint8_t ParSimMode = 84;
    static constexpr uint8_t ParSimCycleTime = 85;
    static constexpr uint8_t ParSimLowerTrip = 86;
    static constexpr uint8_t ParSimUpperTrip = 87;
    static constexpr uint8_t ParSubFwVersions = 95;
    static constexpr uint8_t ParMainFwVersion = 96;

    using THART_OstGenWithRWTableCmds::THART_OstGenWithRWTableCmds;

    void AfterConstruction() override;
    void PrepareMeasBatch() override;
    void AddBatchTo_GetDeviceStatusBatch() override;
    void AddBatchTo_GetInfosAfterParamRDBatch() override;
    QString GetCommandNameStr(uint8_t command_code) const override;
    TRemoteModeEnTypes GetSupportedRemoteModes() const override;
    // A user password, a user lock or a factory lock.
    bool DeviceIsLocked() const override;
    bool RdFwVersionParamForBatch() override { return RdParam(ParMainFwVersion); }
    uint8_t TakeOverFwVersionInfo() override;
    uint8_t EchoListAndLFMapReadDone() override;
    uint8_t FinishEchoListAndMapsRead() override;

    THART_OstEchoMeasBlock *GetEchoMeasBlock() const;
    TAdditionalDevStatusAndErrorHV7 *GetAdditionalDevStatusAndError() const;

    // --- firmware gates (P96 as a number; a NaN passes every gate) ---
    bool IsFastTableByPageReadWriteModeSupported() const override { return FwAtLeast(FastPageMinFw()); }
    bool IsDevSweepControlRWSupported() const override { return FwAtLeast(SweepAndFlagsMinFw()); }
    bool IsDevFeatureFlagsRWSupported() const override { return FwAtLeast(SweepAndFlagsMinFw()); }
    TFastPageTableSupportedModes GetSupportedPageWriteTablesSet() const override { return {}; }
    bool IsDevSupportedKozelMeresMod() const { return FwAtLeast(NearModeMinFw()); }
    bool IsSimulationModeSupported() const { return FwAtLeast(SimulationMinFw()); }

    // --- totaliser 1 ---
    bool ClearTOT1() { return BuildLongRequest(137); }
    // Enter remote, clear, exit remote.
    void PrepareTOT1ClearBatch();

    // --- simulation ---
    void CheckOnSimulationParameters();
    bool PrepareReadSimulationParameters();
    // P84 := the mode; with a mode other than 0 also P85..P87. Then enter remote, 180,
    // exit remote, status read. False, with nothing built, when the P84 or P85 to send
    // has no 16-bit form.
    bool PrepareEnterExitSimulationMode(uint16_t aSimModeP84, uint16_t aSimCycleTimeP85,
                                        float aSimLowerTripPointValueP86, float aSimUpperTripPointValueP87);
    bool PrepareExitSimulationMode() { return PrepareEnterExitSimulationMode(0, 0, 0, 0); }
    // Command 180 from P84..P87; refused for a P84 or P85 outside 0..65535.
    bool WrSimulationCmd180();

protected:
    virtual uint16_t DeviceTypeID() const = 0;
    virtual double FastPageMinFw() const = 0;
    virtual double SweepAndFlagsMinFw() const = 0;
    virtual double NearModeMinFw() const = 0;
    virtual double SimulationMinFw() const = 0;
    // The main controller's version from P96 into aMain; false leaves it as it was.
    virtual void DecodeMainFw(double aP96, TDevInfoFwVersionType &aMain) const;
    // The measured distance after an echo read.
    virtual void TakeOverMeasuredDistance() = 0;

    void RegisterMakerReplyParsers() override;
    void AllocAdditionalTransmitterStatusHolder(int32_t aHARTRev) override;
    bool FwAtLeast(double aMin) const;
    // A stored parameter as a 16-bit unsigned number, nothing when it has none.
    std::optional<uint16_t> ParamAsU16(uint8_t aIndex) const;

    bool Process_CLEAR_TOT1();
    bool Process_Simulation180();
    // The error and status words at the front of the reply into the engine and, in one
    // update, the block; false when the reply has fewer than aMinData data bytes.
    bool StoreESIntoBlock(int aMinData);
};
