/*
 * Splits caption=value lines and searches lists of them. Each split is made at the first
 * separator, so "A=B=C" has caption "A" and value "B=C", and the searches build on the same
 * splitting functions.
 */
#include "CaptionValueLines.h"

#include "Format.h"
#include "FormatSettings.h"

QString CaptionOfLine(const QString &Line, QChar Separator)
{
    const qsizetype at = Line.indexOf(Separator);
    return at < 0 ? Line : Line.left(at);
}

QString ValueOfLine(const QString &Line, QChar Separator)
{
    const qsizetype at = Line.indexOf(Separator);
    return at < 0 ? QString() : Line.mid(at + 1);
}

QString ShownCaptionOfLine(const QString &Line, QChar Separator)
{
    const QString caption = CaptionOfLine(Line, Separator);
    return caption.isEmpty() ? Line : caption;
}

QString FirstValueOfLine(const QString &Line, QChar Separator, const QString &MultiSeparator)
{
    const QString value = ValueOfLine(Line, Separator);
    if (MultiSeparator.isEmpty())
        return value;
    const qsizetype at = value.indexOf(MultiSeparator);
    return at < 0 ? value : value.left(at);
}

// With ";" as MultiSeparator, "Both=1;2" matches "1" and "2" but not "1;2".
bool LineHasValue(const QString &Line, const QString &Value, QChar Separator, const QString &MultiSeparator)
{
    const QString value = ValueOfLine(Line, Separator);
    if (MultiSeparator.isEmpty() || !value.contains(MultiSeparator))
        return value == Value;
    // Empty pieces are kept, so "X=1;" also matches an empty Value.
    return value.split(MultiSeparator, Qt::KeepEmptyParts).contains(Value);
}

// The lowest index wins when several lines share a value. An empty Value finds a line without any
// separator.
int IndexOfLineWithValue(const QStringList &Lines, const QString &Value, QChar Separator,
                         const QString &MultiSeparator)
{
    for (qsizetype i = 0; i < Lines.size(); ++i)
        if (LineHasValue(Lines.at(i), Value, Separator, MultiSeparator))
            return int(i);
    return -1;
}

int IndexOfLineWithCaption(const QStringList &Lines, const QString &Caption, QChar Separator)
{
    for (qsizetype i = 0; i < Lines.size(); ++i)
        if (CaptionOfLine(Lines.at(i), Separator) == Caption)
            return int(i);
    return -1;
}

QString CaptionValueTextOfFloat(double Value)
{
    // Lookups compare text, so the number must be formatted just as in the lines.
    return FloatToStr(Value, TFormatSettings::Current());
}
