#pragma once

#include "HARTOstK700Common.h"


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

    // --- calibration operation (the shared one of the echo device commands) ---
    void PrepareEnterFactoryCalModeWithFixCurrentMode(float aFixCurrentValue);
    void PrepareExitFactoryCalModeWithSave();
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

    TOstKV700VariablesExtHolder *FVariablesExtHolder = nullptr; // owned (child), linked to nothing
};
