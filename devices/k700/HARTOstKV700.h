#pragma once

#include "EchoCalOperation.h"
#include "HARTOstK700Common.h"

#include <memory>

class THART_OstKV700MeasBlock;
class TKV700DevFeatureFlagsHolder;
class TOstKV700VariablesExtHolder;

// The protocol engine of the KV700 (manufacturer 151, device type 0x970E): the status
// words of command 141, every feature from firmware 0 on, P96 in decimal or
// hexadecimal form, and the factory calibration operation (its own polling batch,
// fixed current, echo pair reads) with the test commands 148, 182 and 183.
//
// Create with NewObject<THART_OstKV700>(owner).
class THART_OstKV700 : public THART_OstK700Common
{
    Q_OBJECT
public:
    static constexpr uint16_t DeviceType = 0x970E;
    static constexpr int Record141Bytes = 58;
    static constexpr int TestBlockBytes = 38;
    static constexpr int PairBytes = 16;

    explicit THART_OstKV700(QObject *AOwner = nullptr);
    ~THART_OstKV700() override;

    void AfterConstruction() override;
    QString GetClassName() const override { return QStringLiteral("HART_OstKV700"); }
    TFastPageTableSupportedModes GetSupportedPageReadTablesSet() const override;
    TDevFeatureFlagsHolder *CreateDevFeatureFlagsHolder() override;
    // Outside calibration operation: 128, 129 and the polling parameters.
    void PrepareMeasBatch() override;

    THART_OstKV700MeasBlock *GetMeasBlock() const;
    TKV700DevFeatureFlagsHolder *GetDevFeatureFlagsHolder() const;
    TOstKV700VariablesExtHolder *VariablesExtHolder() const { return FVariablesExtHolder; }
    TEchoCalOperation &CalOperation() { return *FCal; }
    const TEchoCalOperation &CalOperation() const { return *FCal; }

    // --- test commands (148, 182, 183 of the shared echo commands) ---
    bool PrepareRelayTestMode(uint8_t aModeState, bool aExitCalModeAfterEnd, bool aExitWithSave);

    // --- calibration operation ---
    void SetDeviceCalUzemMod(bool aValue) { FCal->SetDeviceCalUzemMod(aValue); }
    bool DeviceCalUzemModOn() const { return FCal->DeviceCalUzemModOn(); }
    void SetEnabledCmd003ReadAtPolling(bool aValue) { FCal->SetEnabledCmd003ReadAtPolling(aValue); }
    void SetEnabledParamWriteAtPolling(bool aValue) { FCal->SetEnabledParamWriteAtPolling(aValue); }
    void SetEnabledUseCmd040AtFixCurrentMode(bool aValue) { FCal->SetEnabledUseCmd040AtFixCurrentMode(aValue); }
    void SetEnabledLoadDefaultAtEnterCalMode(bool aValue) { FCal->SetEnabledLoadDefaultAtEnterCalMode(aValue); }
    void SetEnabledEnterFactCalModeAtDevMeasPolling(bool aValue)
    {
        FCal->SetEnabledEnterFactCalModeAtDevMeasPolling(aValue);
    }
    void SetEnabledReadEchomapAtPolling(bool aEnabled, int32_t aReadIndexEndValue)
    {
        FCal->SetEnabledReadEchomapAtPolling(aEnabled, aReadIndexEndValue);
    }
    float FixCurrentValueAtCalMode() const { return FCal->FixCurrentValueAtCalMode(); }
    bool UseCMD040AtFixCurrentMode() const { return FCal->UseCMD040AtFixCurrentMode(); }
    void AddBatchTo_FixCurrentMode(float aFixCurrentValue) { FCal->AddBatchTo_FixCurrentMode(aFixCurrentValue); }
    void PrepareEnterFixCurrentMode(float aFixCurrentValue);
    void PrepareExitFixCurrentMode() { PrepareEnterFixCurrentMode(0); }
    void PrepareEnterFactoryCalModeWithFixCurrentMode(float aFixCurrentValue);
    void PrepareExitFactoryCalModeWithSave();
    void PrepareExitFacotryCalModeWithCancel();
    void PrepareCalParamReadAndSettingsReadBatch();
    void AddToBatch_CalParamReadAndSettingsReadBatch();
    void PrepareCalParamWriteBatch();
    void PrepareCalParamDefaultParameterToltesBatch();
    bool PrepareWriteOnlyOstrandSerialNumber() { return false; }

protected:
    uint16_t DeviceTypeID() const override { return DeviceType; }
    double FastPageMinFw() const override { return 0; }
    double SweepAndFlagsMinFw() const override { return 0; }
    double NearModeMinFw() const override { return 0; }
    double SimulationMinFw() const override { return 0; }
    // Attribute 2: decimal; otherwise eight hexadecimal digits read in decimal groups.
    void DecodeMainFw(double aP96, TDevInfoFwVersionType &aMain) const override;
    void TakeOverMeasuredDistance() override;
    void AllocMeasBlock() override;
    void RegisterMakerReplyParsers() override;
    bool Process_RdDevVarExtCmd141() override;
    bool Process_RdEchoListPairCmd136() override;

    TOstKV700VariablesExtHolder *FVariablesExtHolder = nullptr; // owned (child), linked to nothing
    std::unique_ptr<TEchoCalOperation> FCal;
};
