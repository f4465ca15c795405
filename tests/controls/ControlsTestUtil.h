#pragma once

#include "MyControls.h"
#include "TestUtil.h"

#include <QLocale>

namespace ctltest {

using testutil::TLocaleGuard;

inline QLocale English() { return QLocale(QLocale::English, QLocale::UnitedStates); }
inline QLocale German() { return QLocale(QLocale::German, QLocale::Germany); }

// Counts the error beeps of every control while it lives.
class TBeepCounter
{
public:
    TBeepCounter() : FPrevious(SetMyBeepFunction([this] { ++Count; })) {}
    ~TBeepCounter() { SetMyBeepFunction(FPrevious); }
    int Count = 0;

private:
    TMyBeepFunction FPrevious;
};

} // namespace ctltest
