#pragma once

#include "HARTEncoding.h"

#include <QValidator>

// Tag, descriptor and message travel packed: letters are taken upper-cased, and a
// character the packed set cannot carry is refused as it is typed.
class THartPackedASCIIValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return IsPackedASCIIStr(input) ? Acceptable : Invalid;
    }
};
