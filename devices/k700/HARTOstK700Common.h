#pragma once

#include "DevIdentDataHolder.h"
#include "HARTOstEchoDeviceCommands.h"

class THART_OstEchoMeasBlock;
class TAdditionalDevStatusAndErrorHV7;

// What the KR700 and KV700 engines share: the construction (device type, echo info
// parameters, polling parameters), the measurement and status batches, the firmware
// gates on P96 and the firmware decoding; the totaliser clear and the simulation come
// from the shared echo commands. A family gives its device type, gate thresholds and
// decoding.
//
// Every parser reads its fields checked against the reply's count and stores nothing
// from a reply that is too short (cerr_UNKOWNCMD).
class THART_OstK700Common : public THART_OstEchoDeviceCommands
{
    Q_OBJECT
public:
    static constexpr uint8_t ParSubFwVersions = 95;
    static constexpr uint8_t ParMainFwVersion = 96;

    using THART_OstEchoDeviceCommands::THART_OstEchoDeviceCommands;

    void AfterConstruction() override;
    // The one read of the hardware code (P98) while the device has not answered it,
    // commands 128 and 129, the polling parameters.
    void PrepareMeasBatch() override;
    // The hardware code's tens digit 1 or 5 is a relay.
    bool HwCodeTellsRelay() const override { return true; }
    bool HwCodeTensDigitHasRelay(int32_t aTensDigit) const override { return aTensDigit == 1 || aTensDigit == 5; }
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

    void AllocAdditionalTransmitterStatusHolder(int32_t aHARTRev) override;
    bool FwAtLeast(double aMin) const;
};
