/*
 * Passes the owner on when a KMQ700 feature flags holder is built.
 */
#include "KMQ700DeviceData.h"

TKMQ700DevFeatureFlagsHolder::TKMQ700DevFeatureFlagsHolder(QObject *AOwner)
    : TEchoDevFeatureFlagsHolder(AOwner, Series700Digits())
{
}
