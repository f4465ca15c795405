/*
 * Collects coloured text lines and turns them into one RTF document. AddLine() stores each line
 * with indexes into a shared colour table that grows as new colours appear, and Document() writes
 * the table first, since the paragraphs refer to it by number.
 */
#include "RtfWriter.h"

int TRtfWriter::ColorIndex(const QColor &aColor)
{
    const QRgb rgb = aColor.rgb();
    // Answers i + 1 because the lone semicolon that opens the written colour table takes entry 0.
    // Alpha is ignored in the comparison.
    for (int i = 0; i < FColors.size(); ++i)
        if (FColors.at(i).rgb() == rgb)
            return i + 1;
    FColors << QColor(rgb);
    return int(FColors.size());
}

void TRtfWriter::AddLine(const QString &aText, const QColor &aBackground, const QColor &aForeground)
{
    TLine line;
    line.Text = aText;
    line.Background = ColorIndex(aBackground);
    line.Foreground = ColorIndex(aForeground);
    FLines << line;
}

QByteArray TRtfWriter::Escape(const QString &aText)
{
    QByteArray out;
    for (const QChar c : aText) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // RTF wants a signed 16-bit number here: U+FFFD (65533) is written as -3. The question
            // mark is what readers without Unicode support show instead.
            out += "\\u" + QByteArray::number(int16_t(u)) + '?';
        }
    }
    return out;
}

QByteArray TRtfWriter::Document() const
{
    QByteArray doc = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\r\n{\\colortbl ;";
    for (const QColor &c : FColors)
        doc += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
               + QByteArray::number(c.blue()) + ';';
    doc += "}\r\n\\f0\\fs18\r\n";
    for (const TLine &l : FLines)
        doc += "\\pard\\highlight" + QByteArray::number(l.Background) + "\\cb" + QByteArray::number(l.Background) + "\\cf"
               + QByteArray::number(l.Foreground) + ' ' + Escape(l.Text) + "\\par\r\n";
    doc += "}\r\n";
    return doc;
}
