#pragma once

#include "CRC32Generator.h"

class TIniFile;

// The CRC-32 with which the echo data file and the threshold settings file guard
// their content: the program's CRC-32 generator, plus the checksum of one INI
// section and a hex reader that accepts up to 16 digits.
class TCRC_GeneratorV2 : public TCRC_Generator
{
    Q_OBJECT
public:
    explicit TCRC_GeneratorV2(QObject *AOwner = nullptr) : TCRC_Generator(AOwner) {}

    // Up to 16 hexadecimal digits (an optional leading "$"), of which the low 32 bits
    // are kept; 0 for an empty text, more digits or a character that is not one.
    static uint32_t HexToLongword(const QString &aHex);

    // CRC-32 of the "name=value" lines of one section as the INI reader returns them,
    // in file order, each fed as UTF-16LE text, with the first line named
    // aCRC32TagName (any letter case) left out. 0 when the file, the INI object or
    // the section is missing, and when no line is left.
    uint32_t GetIniFileCRC32(const QString &aFileNameWithPath, const QString &aSelectedSectionName,
                             const QString &aCRC32TagName) const;
    uint32_t GetIniFileCRC32(const TIniFile *aIniFile, const QString &aSelectedSectionName,
                             const QString &aCRC32TagName) const;
    // preSign followed by the eight digits of GetIniFileCRC32.
    QString GetIniFileCRC32InHex(const QString &aFileNameWithPath, const QString &aSelectedSectionName,
                                 const QString &aCRC32TagName, const QString &preSign) const;
};
