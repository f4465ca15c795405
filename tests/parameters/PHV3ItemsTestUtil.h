#pragma once

#include "ParameterItemsPHV3.h"

#include <QObject>
#include <memory>

namespace phv3test {

constexpr uint16_t Writable = 0xC000; // read and write access, every user

// The digit segments named by their letters ("ABD").
inline TParamDigitSegmentedSet Digits(const char *letters)
{
    TParamDigitSegmentedSet set;
    for (const char *p = letters; *p; ++p)
        set.Include(static_cast<TParamDigitSegmented>(*p - 'A'));
    return set;
}

inline std::unique_ptr<TParameterItemsPHV3> NewItems(QObject *owner = nullptr)
{
    return std::make_unique<TParameterItemsPHV3>(owner);
}

} // namespace phv3test
