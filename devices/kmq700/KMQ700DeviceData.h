#pragma once

#include "Kx700ProDeviceData.h"

// The KMQ700's command 141 record: the Kx700Pro's fields. The engine creates it but
// binds it to no block and no reply writes it.
class TOstKMQ700VariablesExtHolder : public TOstKx700ProVariablesExtHolder
{
    Q_OBJECT
public:
    explicit TOstKMQ700VariablesExtHolder(QObject *AOwner = nullptr) : TOstKx700ProVariablesExtHolder(AOwner) {}
};

// The KMQ700's measured values: the Kx700Pro's texts, its level by the mode and the
// sensor temperature in QV. With no bound holder the level always follows the mode.
class THART_OstKMQ700MeasBlock : public THART_OstKx700ProMeasBlock
{
    Q_OBJECT
public:
    explicit THART_OstKMQ700MeasBlock(QObject *AOwner = nullptr) : THART_OstKx700ProMeasBlock(AOwner) {}
};

// The 700-series feature flags: four bytes; digit 1 (byte 0, bits 3..2) switches flow
// measurement off at 1.
class TKMQ700DevFeatureFlagsHolder : public TEcho700DevFeatureFlagsHolder
{
    Q_OBJECT
public:
    explicit TKMQ700DevFeatureFlagsHolder(QObject *AOwner = nullptr) : TEcho700DevFeatureFlagsHolder(AOwner) {}
};
