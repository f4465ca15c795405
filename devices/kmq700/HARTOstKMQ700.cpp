/*
 * Supplies the KMQ700's own objects through the inherited creation hooks, so that the Kx700Pro
 * code works on them through base class pointers. The three getters cast those pointers back and
 * return null when the object is absent or of another class.
 */
#include "HARTOstKMQ700.h"

#include "KMQ700DeviceData.h"

TOstKx700ProVariablesExtHolder *THART_OstKMQ700::CreateVariablesExtHolder()
{
    return NewObject<TOstKMQ700VariablesExtHolder>(this);
}

void THART_OstKMQ700::AllocMeasBlock()
{
    FMeasBlock = NewObject<THART_OstKMQ700MeasBlock>(this);
}

TDevFeatureFlagsHolder *THART_OstKMQ700::CreateDevFeatureFlagsHolder()
{
    return NewObject<TKMQ700DevFeatureFlagsHolder>(this);
}

THART_OstKMQ700MeasBlock *THART_OstKMQ700::GetKMQ700MeasBlock() const
{
    return dynamic_cast<THART_OstKMQ700MeasBlock *>(FMeasBlock);
}

TOstKMQ700VariablesExtHolder *THART_OstKMQ700::KMQ700VariablesExtHolder() const
{
    return dynamic_cast<TOstKMQ700VariablesExtHolder *>(FVariablesExtHolder);
}

TKMQ700DevFeatureFlagsHolder *THART_OstKMQ700::KMQ700DevFeatureFlagsHolder() const
{
    return dynamic_cast<TKMQ700DevFeatureFlagsHolder *>(FFeatureFlagsSettingsHolder);
}
