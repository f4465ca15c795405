/*
 * Turns the raw bytes of a text file into a string and then into lines, without keeping any state
 * between calls. Decoding tries a byte-order mark, then strict UTF-8, then Windows-1252.
 */
#include "TextFileDecoding.h"

#include <QStringDecoder>
#include <optional>

QString DecodeTextFileBytes(const QByteArray &Bytes)
{
    if (const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(Bytes)) {
        QStringDecoder decoder(*bom, QStringConverter::Flag::Stateless);
        return decoder.decode(Bytes); // the mark itself is skipped by the decoder
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // Storing the result as a QString forces the conversion to run; hasError below reports nothing
    // useful before that.
    const QString text = utf8.decode(Bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder legacy("windows-1252", QStringConverter::Flag::Stateless);
    // Qt may lack this codec; the UTF-8 text with replacement characters is then returned.
    if (!legacy.isValid())
        return text;
    return legacy.decode(Bytes);
}

bool TextEndsInCutLine(const QString &Text)
{
    // Trailing blanks don't count: "a\n  " gives false, "a\n b" true.
    qsizetype i = Text.size();
    while (i > 0 && Text.at(i - 1) != QLatin1Char('\r') && Text.at(i - 1) != QLatin1Char('\n')) {
        if (!Text.at(i - 1).isSpace())
            return true;
        --i;
    }
    return false;
}

QStringList SplitTextFileLines(const QString &Text)
{
    QStringList lines;
    const qsizetype n = Text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(Text.mid(start, i - start));
        // Skipping the LF keeps CR LF from adding an empty line.
        if (c == QLatin1Char('\r') && i + 1 < n && Text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(Text.mid(start));
    return lines;
}
