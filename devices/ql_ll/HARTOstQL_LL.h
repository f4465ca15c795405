#pragma once

#include "HARTOstGenMBlock.h"
#include "HARTOstGeneric.h"

// Which of the twin families a class serves.
enum class TQL_LLFamily : uint8_t { QL_QF, LL_LF };

// The measured values of the twins: the maker block with the twins' error texts and
// the family's mode texts (the mode is the low 3 bits of the status word).
class THART_OstQL_LLMeasBlock : public THART_OstGenericMeasBlock
{
    Q_OBJECT
public:
    THART_OstQL_LLMeasBlock(QObject *AOwner, TQL_LLFamily aFamily);

    // QL_QF: 0, 1 "Pressure", 2, 3 "Level"; LL_LF: 0, 1 "Temperature"; else empty.
    QString GetModeStateInStr() const override;
    QString GetShortModeStateInStr() const override;
    // "Ok" for a word of 0; the lowest set bit's "ErrN -> text" for bits 0-2; else empty.
    QString GetStatusStateInStr() const override;
    QString GetShortStatusStateInStr() const override;

    TQL_LLFamily Family() const { return FFamily; }

private:
    TQL_LLFamily FFamily;
};

class THART_OstQL_QFMeasBlock : public THART_OstQL_LLMeasBlock
{
    Q_OBJECT
public:
    explicit THART_OstQL_QFMeasBlock(QObject *AOwner = nullptr) : THART_OstQL_LLMeasBlock(AOwner, TQL_LLFamily::QL_QF) {}
};

class THART_OstLL_LFMeasBlock : public THART_OstQL_LLMeasBlock
{
    Q_OBJECT
public:
    explicit THART_OstLL_LFMeasBlock(QObject *AOwner = nullptr) : THART_OstQL_LLMeasBlock(AOwner, TQL_LLFamily::LL_LF) {}
};

// The engine of the twins: no command of their own; the measurement batch reads 1, 2
// and 128, the status 128, the start information 15 and 128. A reply the maker-generic
// processing does not take (cerr_UNKOWNCMD) is cerr_SLAVEERROR. Create a member with
// NewObject<THART_OstQL_QF>(owner) or NewObject<THART_OstLL_LF>(owner).
class THART_OstQL_LL : public THART_OstGeneric
{
    Q_OBJECT
public:
    void AfterConstruction() override;

    void PrepareMeasBatch() override;
    void AddBatchTo_GetDeviceStatusBatch() override;
    void AddBatchTo_StartInfoBatch() override;
    using THART_OstGeneric::Process;
    TComError Process(const uint8_t *Buffer, int Count) override;

    TQL_LLFamily Family() const { return FFamily; }
    THART_OstQL_LLMeasBlock *MeasBlock() const;

protected:
    THART_OstQL_LL(QObject *AOwner, TQL_LLFamily aFamily);
    void AllocMeasBlock() override;

private:
    TQL_LLFamily FFamily;
};

class THART_OstQL_QF : public THART_OstQL_LL
{
    Q_OBJECT
public:
    static constexpr uint16_t DeviceTypeID = 21;
    explicit THART_OstQL_QF(QObject *AOwner = nullptr) : THART_OstQL_LL(AOwner, TQL_LLFamily::QL_QF) {}
    QString GetClassName() const override { return QStringLiteral("HART_OstQL_QF"); }
};

class THART_OstLL_LF : public THART_OstQL_LL
{
    Q_OBJECT
public:
    static constexpr uint16_t DeviceTypeID = 20;
    explicit THART_OstLL_LF(QObject *AOwner = nullptr) : THART_OstQL_LL(AOwner, TQL_LLFamily::LL_LF) {}
    QString GetClassName() const override { return QStringLiteral("HART_OstLL_LF"); }
};
