#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Lines of the form caption=value, as combo boxes hold them: the list shows the
// caption, the program reads and writes the value; one value part may hold
// several values split by a multi-value separator ("Both=1;2"). Strings are
// compared exactly, case included. Pure functions: no state, no events.

// The text before the first separator; the whole line when it holds none.
QString CaptionOfLine(const QString &Line, QChar Separator);
// The text after the first separator; empty when the line holds none.
QString ValueOfLine(const QString &Line, QChar Separator);
// The caption part, or the whole line when the caption part is empty (what a
// list shows for a line).
QString ShownCaptionOfLine(const QString &Line, QChar Separator);
// The first of several values: the part before the first MultiSeparator (the
// whole value part when MultiSeparator is empty or absent).
QString FirstValueOfLine(const QString &Line, QChar Separator, const QString &MultiSeparator);
// Whether the line stands for Value: one of its value pieces (split at every
// MultiSeparator, empty pieces included) equals it, or its whole value part
// when it holds no MultiSeparator.
bool LineHasValue(const QString &Line, const QString &Value, QChar Separator, const QString &MultiSeparator);
// The first line that has Value; -1 when none.
int IndexOfLineWithValue(const QStringList &Lines, const QString &Value, QChar Separator,
                         const QString &MultiSeparator);
// The value text of a number in a line, as the program writes and looks it up
// (the user's current number format), so lines built from numbers are found by
// the same numbers.
QString CaptionValueTextOfFloat(double Value);
// The first line whose caption part equals Caption; -1 when none.
int IndexOfLineWithCaption(const QStringList &Lines, const QString &Caption, QChar Separator);
