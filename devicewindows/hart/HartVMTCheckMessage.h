#pragma once

#include <cstdint>
#include <functional>

// Tells the user why a linearisation table failed its check before a send (the codes of
// CheckVMTPairs: -1 only zero values, -2 a zero first element, above 0 a point that does
// not rise) and selects the point at fault through aSelectRow (1-based). An empty table
// (255) and a table without holder say nothing: the caller decides what they mean.
void ShowVMTCheckFault(int32_t aCode, int32_t aRow, const std::function<void(int32_t aRow)> &aSelectRow);
