#pragma once

#include "HARTOstGeneric.h"
#include "HARTOstGenMBlock.h"

// The measured values of the ML400: the maker block with the ML400's mode 0
// ("Relativ %") and its error texts.
class THART_OstML400MeasBlock : public THART_OstGenericMeasBlock
{
    Q_OBJECT
public:
    using THART_OstGenericMeasBlock::THART_OstGenericMeasBlock;
    QString GetModeStateInStr() const override;
    QString GetShortModeStateInStr() const override;
    QString GetStatusStateInStr() const override;
    QString GetShortStatusStateInStr() const override;
};

// The engine of the ML400 (device type 5): the maker engine with a measurement batch
// of 128 and 129, read by the maker's parsers; P00 is written alone, first. Create with
// NewObject<THART_OstML400>(owner).
class THART_OstML400 : public THART_OstGeneric
{
    Q_OBJECT
public:
    using THART_OstGeneric::THART_OstGeneric;
    void AfterConstruction() override;
    void PrepareMeasBatch() override;
    QString GetClassName() const override { return QStringLiteral("HART_OstML400"); }
    bool DeviceIsSupportedWriteDevIDCmd140() const override { return true; }
    THART_OstML400MeasBlock *GetMeasBlock() const;

protected:
    void AllocMeasBlock() override;
};
