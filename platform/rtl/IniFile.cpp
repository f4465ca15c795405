#include "IniFile.h"

#include "AtomicFile.h"
#include "Format.h"

#include <QFile>
#include <QStringDecoder>
#include <cmath>

namespace {

bool IsBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

bool HasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// A value is one line: a line break would start a new entry on the next read. Lines
// end at LF only, so a lone CR inside a value stays part of it and is kept as it is.
QString OneLine(QString value)
{
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

QString DecodeText(QByteArray bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        bytes.remove(0, bom.size());
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError())
        text = QString::fromLatin1(bytes); // older files in an 8-bit code page: keep every byte
    return text;
}

} // namespace

TIniFile::TIniFile(const QString &fileName) : FFileName(fileName)
{
    if (!FFileName.isEmpty())
        Reload();
}

bool TIniFile::Reload()
{
    FErrorString.clear();
    QFile file(FFileName);
    if (FFileName.isEmpty() || !file.exists()) {
        Clear();
        FLoadedOk = true;
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        FErrorString = file.errorString();
        FLoadedOk = false;
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        FErrorString = file.errorString();
        FLoadedOk = false;
        return false;
    }
    const QString text = DecodeText(bytes);
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast(); // the final line break ends the last line, it does not start one
    bool crlf = false;
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
            crlf = true;
        }
    }
    Parse(lines);
    FCrLf = crlf;
    FLoadedOk = true;
    return true;
}

void TIniFile::Parse(const QStringList &lines)
{
    std::vector<TSection> sections;
    TSection preamble;
    preamble.HasHeader = false;
    sections.push_back(std::move(preamble));
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            TSection section;
            section.Name = t.mid(1, t.size() - 2).trimmed();
            sections.push_back(std::move(section));
            continue;
        }
        TLine entry;
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        if (sections.back().HasHeader && !t.startsWith(QLatin1Char(';')) && eq > 0) {
            entry.IsKey = true;
            entry.Name = t.left(eq).trimmed();
            entry.Value = t.mid(eq + 1).trimmed();
        } else {
            // Blank lines, comments, lines without '=' and pairs before the
            // first section are no keys, but stay where they are.
            entry.Text = line;
        }
        sections.back().Lines.push_back(std::move(entry));
    }
    if (sections.front().Lines.empty())
        sections.erase(sections.begin());
    FSections = std::move(sections);
}

QStringList TIniFile::GetStrings() const
{
    QStringList lines;
    for (const TSection &section : FSections) {
        if (section.HasHeader)
            lines.append(QLatin1Char('[') + section.Name + QLatin1Char(']'));
        for (const TLine &line : section.Lines)
            lines.append(line.IsKey ? line.Name + QLatin1Char('=') + line.Value : line.Text);
    }
    return lines;
}

void TIniFile::SetStrings(const QStringList &lines)
{
    Parse(lines);
}

void TIniFile::Clear()
{
    FSections.clear();
}

const TIniFile::TSection *TIniFile::FindSection(const QString &section) const
{
    for (const TSection &s : FSections)
        if (s.HasHeader && s.Name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

TIniFile::TSection *TIniFile::FindSection(const QString &section)
{
    return const_cast<TSection *>(std::as_const(*this).FindSection(section));
}

const TIniFile::TLine *TIniFile::FindKey(const TSection &section, const QString &ident)
{
    for (const TLine &line : section.Lines)
        if (line.IsKey && line.Name.compare(ident, Qt::CaseInsensitive) == 0)
            return &line;
    return nullptr;
}

TIniFile::TLine *TIniFile::FindKey(TSection &section, const QString &ident)
{
    return const_cast<TLine *>(FindKey(std::as_const(section), ident));
}

void TIniFile::CheckSectionName(const QString &section)
{
    if (section.isEmpty() || section.trimmed() != section || HasLineBreak(section)
        || section.contains(QLatin1Char(']')))
        throw EIniFileException(QStringLiteral("Invalid INI section name '%1'").arg(section));
}

void TIniFile::CheckKeyName(const QString &ident)
{
    if (ident.isEmpty() || ident.trimmed() != ident || HasLineBreak(ident) || ident.contains(QLatin1Char('='))
        || ident.startsWith(QLatin1Char(';')) || ident.startsWith(QLatin1Char('[')))
        throw EIniFileException(QStringLiteral("Invalid INI key name '%1'").arg(ident));
}

QString TIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    if (const TSection *s = FindSection(section))
        if (const TLine *line = FindKey(*s, ident))
            return line->Value;
    return defaultValue;
}

void TIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    CheckSectionName(section);
    CheckKeyName(ident);
    TLine entry;
    entry.IsKey = true;
    entry.Name = ident;
    entry.Value = OneLine(value).trimmed();

    TSection *s = FindSection(section);
    if (!s) {
        // A blank line keeps the new section apart from the one before it.
        if (!FSections.empty()) {
            TSection &last = FSections.back();
            const bool endsBlank = !last.Lines.empty() && !last.Lines.back().IsKey && IsBlank(last.Lines.back().Text);
            if (!endsBlank && (last.HasHeader || !last.Lines.empty()))
                last.Lines.push_back(TLine());
        }
        TSection added;
        added.Name = section;
        added.Lines.push_back(std::move(entry));
        FSections.push_back(std::move(added));
        return;
    }
    if (TLine *line = FindKey(*s, ident)) {
        line->Value = entry.Value;
        return;
    }
    // A new key goes after the section's last key (or its last non-blank
    // line), so trailing blank lines and the comments of the next section stay
    // where they are.
    std::size_t at = 0;
    bool hasKey = false;
    for (std::size_t i = 0; i < s->Lines.size(); ++i)
        if (s->Lines[i].IsKey) {
            at = i + 1;
            hasKey = true;
        }
    if (!hasKey)
        for (std::size_t i = 0; i < s->Lines.size(); ++i)
            if (!IsBlank(s->Lines[i].Text))
                at = i + 1;
    s->Lines.insert(s->Lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
}

int32_t TIniFile::ReadInteger(const QString &section, const QString &ident, int32_t defaultValue) const
{
    int32_t value = 0;
    return TryStrToInt(ReadString(section, ident, QString()).trimmed(), value) ? value : defaultValue;
}

void TIniFile::WriteInteger(const QString &section, const QString &ident, int32_t value)
{
    WriteString(section, ident, QString::number(value));
}

bool TIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TIniFile::ReadFloat(const QString &section, const QString &ident, double defaultValue,
                           const TFormatSettings &settings) const
{
    const QString text = ReadString(section, ident, QString()).trimmed();
    double value = 0;
    if (text.isEmpty()
        || !(TryStrToFloat(text, value, settings) || TryStrToFloat(text, value, TFormatSettings::Invariant())))
        return defaultValue;
    return std::isfinite(value) ? value : defaultValue;
}

void TIniFile::WriteFloat(const QString &section, const QString &ident, double value,
                          const TFormatSettings &settings)
{
    WriteString(section, ident, FloatToStr(value, settings));
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    QStringList names;
    if (const TSection *s = FindSection(section))
        for (const TLine &line : s->Lines)
            if (line.IsKey)
                names.append(line.Name);
    return names;
}

QStringList TIniFile::ReadSections() const
{
    QStringList names;
    for (const TSection &s : FSections) {
        if (!s.HasHeader)
            continue;
        bool seen = false;
        for (const QString &name : std::as_const(names))
            if (name.compare(s.Name, Qt::CaseInsensitive) == 0) {
                seen = true;
                break;
            }
        if (!seen)
            names.append(s.Name);
    }
    return names;
}

QStringList TIniFile::ReadSectionValues(const QString &section) const
{
    QStringList values;
    if (const TSection *s = FindSection(section))
        for (const TLine &line : s->Lines)
            if (line.IsKey)
                values.append(line.Name + QLatin1Char('=') + line.Value);
    return values;
}

bool TIniFile::SectionExists(const QString &section) const
{
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString &section, const QString &ident) const
{
    const TSection *s = FindSection(section);
    return s && FindKey(*s, ident);
}

void TIniFile::EraseSection(const QString &section)
{
    std::erase_if(FSections, [&](const TSection &s) {
        return s.HasHeader && s.Name.compare(section, Qt::CaseInsensitive) == 0;
    });
}

void TIniFile::DeleteKey(const QString &section, const QString &ident)
{
    if (TSection *s = FindSection(section))
        std::erase_if(s->Lines, [&](const TLine &line) {
            return line.IsKey && line.Name.compare(ident, Qt::CaseInsensitive) == 0;
        });
}

bool TIniFile::UpdateFile()
{
    FErrorString.clear();
    if (FFileName.isEmpty()) {
        FErrorString = QStringLiteral("No file name");
        return false;
    }
    const QLatin1String eol(FCrLf ? "\r\n" : "\n");
    QString text;
    for (const QString &line : GetStrings())
        text += line + eol;

    return WriteFileAtomic(FFileName, text.toUtf8(), &FErrorString);
}
