#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// Tells the user why a linearisation table failed its check before a send (the codes of
// CheckVMTPairs: -1 only zero values, -2 a zero first element, 3 a point the device
// cannot take, told by aPointFault (the frame's VMTPointFaultText), 1 and 2 a point that
// does not rise) and selects the point at fault through aSelectRow (1-based). An empty
// table (255) and a table without holder say nothing: the caller decides what they mean.
void ShowVMTCheckFault(int32_t aCode, int32_t aRow, const std::function<void(int32_t aRow)> &aSelectRow,
                       const QString &aPointFault = QString());
