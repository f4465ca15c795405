#pragma once

#include "FeaturesFlagsHolder.h"

#include <initializer_list>
#include <span>

// One digit item of an echo family's feature flags and its value names.
struct TEchoFeatureDigit
{
    struct TValueName
    {
        double Value;
        const char *Caption; // marked with QT_TRANSLATE_NOOP("TEchoDevFeatureFlagsHolder", ...)
    };
    int32_t DigitID;
    uint8_t RWIndex;
    const char *Caption; // marked like the value names
    uint8_t ByteIndex;
    uint8_t FirstBit;
    uint8_t BitsWidth;
    std::initializer_list<TValueName> Values;
};

// The feature flags of an echo family: no bit items and the family's digit items from a
// table, both collections locked for adding once built (also when building stops on an
// exception). The holder keeps 4 bytes.
class TEchoDevFeatureFlagsHolder : public TDevFeatureFlagsHolder
{
    Q_OBJECT
public:
    // Digit 1: flow measurement enabled (0) or disabled (1).
    static constexpr int32_t FlowMeasureDigitID = 1;

    // True when digit item 1 exists and its value is not 1.
    bool IsFlowMeasureModeEnabled() const;

protected:
    TEchoDevFeatureFlagsHolder(QObject *AOwner, std::span<const TEchoFeatureDigit> aDigits);

    // The row of the 700-series: flow measurement at byte 0, bits 3..2.
    static std::span<const TEchoFeatureDigit> Series700Digits();
};

// The 700-series holders (KR700, KV700, Kx700Pro, KMQ700): the Series700Digits row.
class TEcho700DevFeatureFlagsHolder : public TEchoDevFeatureFlagsHolder
{
    Q_OBJECT
protected:
    explicit TEcho700DevFeatureFlagsHolder(QObject *AOwner) : TEchoDevFeatureFlagsHolder(AOwner, Series700Digits()) {}
};
