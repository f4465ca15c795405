#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

// A small rich-text (RTF) writer: a colour table, then one paragraph per line
// with the line's background and text colour. Enough for a coloured log; Qt
// reads no RTF and writes none.
class TRtfWriter
{
public:
    void AddLine(const QString &aText, const QColor &aBackground, const QColor &aForeground);
    // The whole document; text outside ASCII is written as \uN escapes.
    QByteArray Document() const;
    const QList<QColor> &ColorTable() const { return FColors; }

private:
    struct TLine
    {
        QString Text;
        int Background = 0; // 1-based entries of the colour table
        int Foreground = 0;
    };
    int ColorIndex(const QColor &aColor);
    static QByteArray Escape(const QString &aText);

    QList<QColor> FColors;
    QList<TLine> FLines;
};
