#pragma once

#include "EchoDevFeatureFlagsHolder.h"
#include "EchoMeasBlock.h"
#include "EchoVariablesExtHolder.h"

// The command 141 record of the KR700: the 700-series fields and the two totalisers as
// 32-bit integer and fraction parts.
class TOstKR700VariablesExtHolder : public TOstEcho700VariablesExtHolder
{
    Q_OBJECT
public:
    explicit TOstKR700VariablesExtHolder(QObject *AOwner = nullptr) : TOstEcho700VariablesExtHolder(AOwner) {}

    uint32_t TOT1Int() const { return FTOT1Int; }
    void SetTOT1Int(uint32_t Value) { SetField(FTOT1Int, Value); }
    uint32_t TOT1Fract() const { return FTOT1Fract; }
    void SetTOT1Fract(uint32_t Value) { SetField(FTOT1Fract, Value); }
    uint32_t TOT2Int() const { return FTOT2Int; }
    void SetTOT2Int(uint32_t Value) { SetField(FTOT2Int, Value); }
    uint32_t TOT2Fract() const { return FTOT2Fract; }
    void SetTOT2Fract(uint32_t Value) { SetField(FTOT2Fract, Value); }

protected:
    void Init() override;
    void CopyFieldsTo(TOstEchoVariablesExtHolder &Dest) const override;

    uint32_t FTOT1Int = 0;
    uint32_t FTOT1Fract = 0;
    uint32_t FTOT2Int = 0;
    uint32_t FTOT2Fract = 0;
};

// The KV700's record holder: the KR700's fields and behaviour, a class of its own.
class TOstKV700VariablesExtHolder : public TOstKR700VariablesExtHolder
{
    Q_OBJECT
public:
    explicit TOstKV700VariablesExtHolder(QObject *AOwner = nullptr) : TOstKR700VariablesExtHolder(AOwner) {}
};

// The KR700's measured values: the level is the stored one.
class THART_OstKR700MeasBlock : public THART_OstEchoMeasBlock
{
    Q_OBJECT
public:
    explicit THART_OstKR700MeasBlock(QObject *AOwner = nullptr) : THART_OstEchoMeasBlock(AOwner) {}

protected:
    const TOstErrorTextTable &ErrorTexts() const override;
};

// The KV700's measured values: the level by the mode, 0 in the modes without one.
class THART_OstKV700MeasBlock : public THART_OstEchoMeasBlock
{
    Q_OBJECT
public:
    explicit THART_OstKV700MeasBlock(QObject *AOwner = nullptr) : THART_OstEchoMeasBlock(AOwner) {}

    float Level() const override { return LevelByMode(0.0f); }
    float LEV() const { return Level(); }
    float GetLEV() const { return Level(); }

protected:
    const TOstErrorTextTable &ErrorTexts() const override;
};

class TKR700DevFeatureFlagsHolder : public TEcho700DevFeatureFlagsHolder
{
    Q_OBJECT
public:
    explicit TKR700DevFeatureFlagsHolder(QObject *AOwner = nullptr) : TEcho700DevFeatureFlagsHolder(AOwner) {}
};

class TKV700DevFeatureFlagsHolder : public TEcho700DevFeatureFlagsHolder
{
    Q_OBJECT
public:
    explicit TKV700DevFeatureFlagsHolder(QObject *AOwner = nullptr) : TEcho700DevFeatureFlagsHolder(AOwner) {}
};
