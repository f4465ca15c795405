#pragma once

#include "V3HolderTestUtil.h" // the tests' fixed-clock holder and sample definition

#include <QByteArray>

// Helpers of the targets that load into a V3 parameter holder.
namespace fuzz {

using TFixedClockHolderV3 = v3holdertest::TFixedClockHolder;

// A float parameter P4 and a byte parameter P0 digit A (the tests' sample).
inline void FillSampleV3(TParameterHolderV3 &aHolder) { v3holdertest::FillSample(aHolder); }
// The definition document the holder writes.
inline QByteArray SaveV3(TParameterHolderV3 &aHolder) { return v3holdertest::SaveToBytes(aHolder); }
inline int32_t LoadV3(TParameterHolderV3 &aHolder, const QByteArray &aBytes)
{
    return v3holdertest::LoadFromBytes(aHolder, aBytes);
}
// The document without the items' change times, which follow the clock when values change.
QByteArray SnapshotV3(TParameterHolderV3 &aHolder);

} // namespace fuzz
