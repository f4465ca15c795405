/*
 * Computes the checksum of one INI section and turns hex text back into a 32-bit number. The
 * overload that takes a file name opens the file and passes the reader on to the overload that
 * takes an INI object, which runs the remaining lines through the inherited ReCountCRC. A refusal
 * is returned as 0, so a caller cannot tell it from a checksum that happens to be 0.
 */
#include "CRCGeneratorV2.h"

#include "IniFile.h"

#include <QFileInfo>

uint32_t TCRC_GeneratorV2::HexToLongword(const QString &aHex)
{
    const QString digits = aHex.startsWith(QLatin1Char('$')) ? aHex.mid(1) : aHex;
    if (digits.isEmpty() || digits.size() > 16)
        return 0;
    uint64_t value = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        // Setting bit 0x20 folds capitals onto small letters: 'B' (0x42) becomes 'b' (0x62), which
        // gives the digit 11.
        const char16_t lower = u | 0x20;
        uint64_t digit = 0;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (lower >= u'a' && lower <= u'f')
            digit = lower - u'a' + 10;
        else
            return 0;
        // Sixteen digits fill the 64 bits exactly, so the shift loses none.
        value = (value << 4) | digit;
    }
    return uint32_t(value & 0xFFFFFFFFu);
}

uint32_t TCRC_GeneratorV2::GetIniFileCRC32(const QString &aFileNameWithPath, const QString &aSelectedSectionName,
                                           const QString &aCRC32TagName) const
{
    if (aFileNameWithPath.isEmpty() || !QFileInfo(aFileNameWithPath).isFile())
        return 0;
    const TIniFile ini(aFileNameWithPath);
    if (!ini.LoadedOk())
        return 0;
    return GetIniFileCRC32(&ini, aSelectedSectionName, aCRC32TagName);
}

uint32_t TCRC_GeneratorV2::GetIniFileCRC32(const TIniFile *aIniFile, const QString &aSelectedSectionName,
                                           const QString &aCRC32TagName) const
{
    if (!aIniFile || !aIniFile->SectionExists(aSelectedSectionName))
        return 0;
    QStringList lines = aIniFile->ReadSectionValues(aSelectedSectionName);
    // The '=' keeps a longer name that merely begins with the tag from matching.
    const QString prefix = aCRC32TagName + QLatin1Char('=');
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).startsWith(prefix, Qt::CaseInsensitive)) {
            lines.removeAt(i);
            break;
        }
    if (lines.isEmpty())
        return 0;
    uint32_t crc = 0xFFFFFFFFu;
    for (const QString &line : lines)
        crc = ReCountCRC(line, crc);
    return ~crc;
}

QString TCRC_GeneratorV2::GetIniFileCRC32InHex(const QString &aFileNameWithPath, const QString &aSelectedSectionName,
                                               const QString &aCRC32TagName, const QString &preSign) const
{
    return preSign + LongwordToHex(GetIniFileCRC32(aFileNameWithPath, aSelectedSectionName, aCRC32TagName), false);
}
