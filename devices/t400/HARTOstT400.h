#pragma once

#include "HARTOstEchoPageTableTransmitter.h"

class THART_OstT400MeasBlock;
class TOstT400VariablesExtHolder;
class TT400DevFeatureFlagsHolder;
class TAdditionalDevStatusAndErrorT400;

// The engine of a T400 radar level transmitter (manufacturer 151, device type 0x973C),
// which drives the TR400, TV400 and TL800 alike: on the page-table echo layer, the
// coarse constant item 2030, polling with command 141 in its three record forms (57,
// 85 and 95 data bytes), the feature flags from firmware 1.21, and the largest AD
// value of echo map 0 as the threshold inhibit level.
//
// The factory tables, simulation, test commands and the calibration operation are the
// echo transmitter layer's, with the T400's rows (sub type names "TRx400"/"TVx400").
class THART_OstT400 : public THART_OstEchoPageTableTransmitter
{
    Q_OBJECT
public:
    static constexpr uint16_t T400TypeID = 0x973C;
    // Data bytes of the three command 141 record forms.
    static constexpr int Record141Ext = 85;
    static constexpr int Record141Full = 95;

    using THART_OstEchoPageTableTransmitter::THART_OstEchoPageTableTransmitter;

    void AfterConstruction() override;
    TEchoTransmitterMember EchoMember() const override { return TEchoTransmitterMember::T400; }
    QString GetClassName() const override { return QStringLiteral("HART_OstT400"); }

    // From main firmware 1.21.
    bool IsDevFeatureFlagsRWSupported() const override;

    // The measured distance, the largest AD value of echo map 0, the threshold maps.
    uint8_t FinishEchoListAndMapsRead() override;
    void StartLFEchoMapTransfer() override { FMaxPossibleThreholdADValue = -1; }
    // Highest AD value of echo map 0 after the last complete echo read; -1 not known.
    int32_t MaxPossibleThreholdADValue() const { return FMaxPossibleThreholdADValue; }

    THART_OstT400MeasBlock *GetT400MeasBlock() const;
    TOstT400VariablesExtHolder *VariablesExtHolder() const;
    TT400DevFeatureFlagsHolder *DevFeatureFlagsHolder() const;
    TAdditionalDevStatusAndErrorT400 *AdditionalDevStatusAndError() const;

protected:
    uint16_t DeviceTypeID() const override { return T400TypeID; }
    std::span<const TEchoInfoRow> TrailingInfoRows() const override;
    std::span<const TEchoInfoCaption> BaseInfoCaptions() const override;
    TOstEchoPageTableVariablesExtHolder *CreateVariablesExtHolder() override;
    // The inhibit level: 4095 until an AD value was seen, else the integer part of 1.1
    // times the largest (4504 for 4095).
    uint16_t ThresholdInhibitLevel() const override;
    // The largest AD value rises to every enabled, valid main item's ADC value.
    void BeforeThresholdMapPoints() override;
    void AllocMeasBlock() override;
    void AllocAdditionalTransmitterStatusHolder(int32_t aHARTRev) override;
    TDevFeatureFlagsHolder *CreateDevFeatureFlagsHolder() override;
    // The totalisers (millilitres, converted into the totaliser unit) and the
    // extensions only when the record carries them.
    void StoreRecordFields(const TOstReplyReader &r) override;

    int32_t FMaxPossibleThreholdADValue = -1;
};
