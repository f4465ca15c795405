#pragma once

#include "DateTimeUtils.h"
#include "ParameterHolderV3.h"

#include <QByteArray>

// Helpers of the targets that load into a V3 parameter holder.
namespace fuzz {

// A holder whose documents carry a fixed creation time, so two saves compare.
class TFixedClockHolderV3 : public TParameterHolderV3
{
public:
    explicit TFixedClockHolderV3(QObject *AOwner = nullptr) : TParameterHolderV3(AOwner) {}

protected:
    TDateTime CreationDateTime() const override { return EncodeDateTime(2025, 11, 7, 9, 38, 35, 0); }
};

// A float parameter P4 (0.3 m, default 6, three decimals) and a byte parameter P0 digit A.
void FillSampleV3(TParameterHolderV3 &aHolder);
// The definition document the holder writes.
QByteArray SaveV3(TParameterHolderV3 &aHolder);
// The document without the items' change times, which follow the clock when values change.
QByteArray SnapshotV3(TParameterHolderV3 &aHolder);
int32_t LoadV3(TParameterHolderV3 &aHolder, const QByteArray &aBytes);

} // namespace fuzz
