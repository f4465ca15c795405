#pragma once

#include "FormatSettings.h"

#include <QChar>
#include <QString>

// The program's conversion of a text held in a variant into a double: every
// aUserDecimalSeparator (the user's locale) becomes the program's decimal
// separator, then the text is parsed with aProgramSettings (StrToFloat rules,
// no thousand separators). So "3,5" and "3.5" both give 3.5 for a user with a
// decimal comma and a program with a decimal point, and "1.234,5" fails.
//
// True (the variant result S_OK) with aValue set; false (E_INVALIDARG) with
// aValue unchanged when the text is not a finite number.
bool ProgramVarR8FromStr(const QString &aText, QChar aUserDecimalSeparator,
                         const TFormatSettings &aProgramSettings, double &aValue);
