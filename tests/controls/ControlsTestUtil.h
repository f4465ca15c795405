#pragma once

#include "MyControls.h"

#include <QLocale>

namespace ctltest {

// Runs a test with a fixed user locale, restored afterwards.
class TLocaleGuard
{
public:
    explicit TLocaleGuard(const QLocale &locale) : FOld(QLocale()) { QLocale::setDefault(locale); }
    ~TLocaleGuard() { QLocale::setDefault(FOld); }

private:
    QLocale FOld;
};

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
