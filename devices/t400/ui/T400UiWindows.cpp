#include "T400UiWindows.h"

#include "T400PrgWindows.h"

void RegisterT400UiWindows() { RegisterT400PrgWindows(); }
