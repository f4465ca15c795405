#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of a line-oriented file: a byte-order mark selects UTF-8 or UTF-16 (and
// is dropped); without one the bytes are read as UTF-8, or as Windows-1252 when
// they are not valid UTF-8 (files saved by older spreadsheet programs).
QString DecodeTextFileBytes(const QByteArray &Bytes);

// Lines ended by CR LF, LF or CR; a line end at the very end starts no further line.
QStringList SplitTextFileLines(const QString &Text);

// Whether the text's last line has text but no line end: the programs' own files end
// every line, so such a line was cut off (a save stopped short, a copy broken off).
bool TextEndsInCutLine(const QString &Text);

// Both: the lines of a file's bytes.
inline QStringList TextFileLines(const QByteArray &Bytes)
{
    return SplitTextFileLines(DecodeTextFileBytes(Bytes));
}
