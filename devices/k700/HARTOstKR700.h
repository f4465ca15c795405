#pragma once

#include "HARTOstK700Common.h"

class THART_OstKR700MeasBlock;
class TKR700DevFeatureFlagsHolder;
class TOstKR700VariablesExtHolder;

// The protocol engine of the KR700 (manufacturer 151, device type 0x970D, software
// revision below 2): the whole command 141 record into its variables holder, which
// its measurement block takes over; features gated by the P96 firmware version.
//
// Create with NewObject<THART_OstKR700>(owner).
class THART_OstKR700 : public THART_OstK700Common
{
    Q_OBJECT
public:
    static constexpr uint16_t DeviceType = 0x970D;
    // The record's data bytes after the response code and device status.
    static constexpr int Record141Bytes = 58;

    using THART_OstK700Common::THART_OstK700Common;
    ~THART_OstKR700() override;

    void AfterConstruction() override;
    QString GetClassName() const override { return QStringLiteral("HART_OstKR700"); }
    TFastPageTableSupportedModes GetSupportedPageReadTablesSet() const override;
    TDevFeatureFlagsHolder *CreateDevFeatureFlagsHolder() override;

    THART_OstKR700MeasBlock *GetMeasBlock() const;
    TKR700DevFeatureFlagsHolder *GetDevFeatureFlagsHolder() const;
    TOstKR700VariablesExtHolder *VariablesExtHolder() const { return FVariablesExtHolder; }

protected:
    uint16_t DeviceTypeID() const override { return DeviceType; }
    double FastPageMinFw() const override { return 115; }
    double SweepAndFlagsMinFw() const override { return 120; }
    double NearModeMinFw() const override { return 130; }
    double SimulationMinFw() const override { return 116; }
    void TakeOverMeasuredDistance() override;
    void AllocMeasBlock() override;
    bool Process_RdDevVarExtCmd141() override;

    TOstKR700VariablesExtHolder *FVariablesExtHolder = nullptr; // owned (child)
};
