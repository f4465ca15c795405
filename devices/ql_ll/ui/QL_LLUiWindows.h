#pragma once

// Puts the QL_QF's and LL_LF's windows into the window factory under the names their
// controllers ask for.
void RegisterQL_LLUiWindows();
