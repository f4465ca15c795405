#pragma once

#include "HARTOstKx700Pro.h"

class THART_OstKMQ700MeasBlock;
class TOstKMQ700VariablesExtHolder;
class TKMQ700DevFeatureFlagsHolder;

// The KMQ700 engine (device type 0x9710): the Kx700Pro engine with the KMQ700's type,
// class name, measured-values block, extended holder and feature flags. Its own
// differences: with the totaliser conversion off the 64-bit counts are also the block's
// floating totalisers, and it has no diagnostic mode and no factory resets.
class THART_OstKMQ700 : public THART_OstKx700Pro
{
    Q_OBJECT
public:
    static constexpr uint16_t KMQ700TypeID = 0x9710;

    using THART_OstKx700Pro::THART_OstKx700Pro;

    QString GetClassName() const override { return QStringLiteral("HART_OstKMQ700"); }
    bool HasDiagModeAndFactoryResets() const override { return false; }

    THART_OstKMQ700MeasBlock *GetKMQ700MeasBlock() const;
    TOstKMQ700VariablesExtHolder *KMQ700VariablesExtHolder() const;
    TKMQ700DevFeatureFlagsHolder *KMQ700DevFeatureFlagsHolder() const;

protected:
    uint16_t DeviceTypeID() const override { return KMQ700TypeID; }
    TOstKx700ProVariablesExtHolder *CreateVariablesExtHolder() override;
    void AllocMeasBlock() override;
    TDevFeatureFlagsHolder *CreateDevFeatureFlagsHolder() override;
    bool Tot64CopiedToFloatTotalisers() const override { return true; }
};
