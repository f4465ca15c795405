#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

class TParameterHolder;

// Helpers of the targets that load into a flat parameter container.
namespace fuzz {

// Five used parameters of every value type: 1 single 12.25 (at most 100, checked),
// 2 integer 42, 3 four-character text "ABCD", 4 text "text", 5 single -0.1.
void FillSampleParameters(TParameterHolder &aHolder);
// A device's parameter list read from its resource once, for the targets that give
// each input a fresh copy of it (SetParameters); a list that does not load aborts.
TParameterHolder *ParameterListOnce(const QString &aResource);
// Puts aTarget's items back to aPristine's: item by item, without allocating, when both
// hold as many items; else aTarget takes a copy of the list. Lets a target keep one
// container across inputs instead of copying the whole list for each.
void ResetParameters(TParameterHolder &aTarget, const TParameterHolder &aPristine);
// What the container holds: every attribute its parameter list carries, per parameter.
// aValueDecimals >= 0 compares values only to that many decimals (the precision of a
// layout that writes them so).
QByteArray ParameterSnapshot(const TParameterHolder &aHolder, int aValueDecimals = -1);
// The same attributes folded into a hash, without building the text: a target that checks
// a container per input compares digests, and takes the snapshots only to show where two
// that differ part.
size_t ParameterDigest(const TParameterHolder &aHolder, int aValueDecimals = -1);

} // namespace fuzz
