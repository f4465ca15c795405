#pragma once

#include "HARTOstGenMBlock.h"

class TOstErrorTextTable;

// The measured values of a Kx800 device: the maker block, and the error word told as
// the member's texts (only the lowest set bit; see TOstErrorTextTable). Whether there
// is a relay the engine sets from the device's hardware code; until then there is
// none. The mode texts are the maker block's.
class THART_OstKx800MeasBlock : public THART_OstGenericMeasBlock
{
    Q_OBJECT
public:
    using THART_OstGenericMeasBlock::THART_OstGenericMeasBlock;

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
