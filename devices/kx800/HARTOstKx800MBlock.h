#pragma once

#include "HARTOstGenMBlock.h"

class TOstErrorTextTable;

// The measured values of a Kx800 device: the maker block with a relay, and the error
// word told as the member's texts (only the lowest set bit; see TOstErrorTextTable).
// The mode texts are the maker block's.
class THART_OstKx800MeasBlock : public THART_OstGenericMeasBlock
{
    Q_OBJECT
public:
    explicit THART_OstKx800MeasBlock(QObject *AOwner = nullptr);

    // The maker block's clearing; the relay stays present.
    void ClearValues() override;

    QString GetStatusStateInStr() const override;
    QString GetShortStatusStateInStr() const override;

protected:
    // The member's table; the base answers with the KL800 texts.
    virtual const TOstErrorTextTable &ErrorTexts() const;
};

class THART_OstKL800MeasBlock : public THART_OstKx800MeasBlock
{
    Q_OBJECT
public:
    using THART_OstKx800MeasBlock::THART_OstKx800MeasBlock;
};

// The KM800 tells its errors as the KL800 does.
class THART_OstKM800MeasBlock : public THART_OstKx800MeasBlock
{
    Q_OBJECT
public:
    using THART_OstKx800MeasBlock::THART_OstKx800MeasBlock;
};

class THART_OstKV800MeasBlock : public THART_OstKx800MeasBlock
{
    Q_OBJECT
public:
    using THART_OstKx800MeasBlock::THART_OstKx800MeasBlock;

protected:
    const TOstErrorTextTable &ErrorTexts() const override;
};

class THART_OstKR800MeasBlock : public THART_OstKx800MeasBlock
{
    Q_OBJECT
public:
    using THART_OstKx800MeasBlock::THART_OstKx800MeasBlock;

protected:
    const TOstErrorTextTable &ErrorTexts() const override;
};
