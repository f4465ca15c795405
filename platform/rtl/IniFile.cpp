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

// Lists up to this long are searched from the front; longer ones through their index.
constexpr std::size_t IndexedFrom = 8;

// Indexes position under hash unless an earlier entry of the same name (sameAs) holds it.
template <typename TIndex, typename TSame>
void AddFirstName(TIndex &index, std::size_t hash, std::size_t position, TSame sameAs)
{
    const auto [first, last] = index.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (sameAs(it->second))
            return;
    index.emplace(hash, position);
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
    // The lines are parsed where they lie in the text: no copy of each is made first.
    std::vector<TSection> sections(1);
    sections.front().HasHeader = false; // the lines before the first section
    bool crlf = false;
    const QStringView all(text);
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = all.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = all.size(); // a last line without its line break
        QStringView line = all.sliced(start, end - start);
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
            crlf = true;
        }
        ParseLine(line, sections);
        start = end + 1;
    }
    SetSections(std::move(sections));
    FCrLf = crlf;
    FLoadedOk = true;
    return true;
}

void TIniFile::Parse(const QStringList &lines)
{
    std::vector<TSection> sections(1);
    sections.front().HasHeader = false; // the lines before the first section
    for (const QString &line : lines)
        ParseLine(line, sections);
    SetSections(std::move(sections));
}

void TIniFile::ParseLine(QStringView line, std::vector<TSection> &sections)
{
    const QStringView t = line.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
        TSection section;
        section.Name = t.sliced(1, t.size() - 2).trimmed().toString();
        sections.push_back(std::move(section));
        return;
    }
    TLine entry;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (sections.back().HasHeader && !t.startsWith(QLatin1Char(';')) && eq > 0) {
        entry.IsKey = true;
        entry.Name = t.first(eq).trimmed().toString();
        entry.Value = t.sliced(eq + 1).trimmed().toString();
    } else {
        // Blank lines, comments, lines without '=' and pairs before the
        // first section are no keys, but stay where they are.
        entry.Text = line.toString();
    }
    sections.back().Lines.push_back(std::move(entry));
}

void TIniFile::SetSections(std::vector<TSection> &&sections)
{
    if (sections.front().Lines.empty())
        sections.erase(sections.begin());
    FSections = std::move(sections);
    FSectionIndex.clear();
    FSectionIndexValid = false;
}

std::size_t TIniFile::NameHash(const QString &name)
{
    // Names equal but for case fold to the same text.
    return qHash(name.toCaseFolded());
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
    FSectionIndex.clear();
    FSectionIndexValid = false;
}

const TIniFile::TSection *TIniFile::FindSection(const QString &section) const
{
    const auto same = [&](const TSection &s) {
        return s.HasHeader && s.Name.compare(section, Qt::CaseInsensitive) == 0;
    };
    if (FSections.size() <= IndexedFrom) {
        for (const TSection &s : FSections)
            if (same(s))
                return &s;
        return nullptr;
    }
    if (!FSectionIndexValid) {
        FSectionIndex.clear();
        for (std::size_t i = 0; i < FSections.size(); ++i)
            if (FSections[i].HasHeader)
                AddFirstName(FSectionIndex, NameHash(FSections[i].Name), i, [&](std::size_t k) {
                    return FSections[k].Name.compare(FSections[i].Name, Qt::CaseInsensitive) == 0;
                });
        FSectionIndexValid = true;
    }
    const auto [first, last] = FSectionIndex.equal_range(NameHash(section));
    for (auto it = first; it != last; ++it)
        if (same(FSections[it->second]))
            return &FSections[it->second];
    return nullptr;
}

TIniFile::TSection *TIniFile::FindSection(const QString &section)
{
    return const_cast<TSection *>(std::as_const(*this).FindSection(section));
}

const TIniFile::TLine *TIniFile::FindKey(const TSection &section, const QString &ident)
{
    const auto same = [&](const TLine &line) {
        return line.IsKey && line.Name.compare(ident, Qt::CaseInsensitive) == 0;
    };
    if (section.Lines.size() <= IndexedFrom) {
        for (const TLine &line : section.Lines)
            if (same(line))
                return &line;
        return nullptr;
    }
    if (!section.KeyIndexValid) {
        section.KeyIndex.clear();
        for (std::size_t i = 0; i < section.Lines.size(); ++i)
            if (section.Lines[i].IsKey)
                AddFirstName(section.KeyIndex, NameHash(section.Lines[i].Name), i, [&](std::size_t k) {
                    return section.Lines[k].Name.compare(section.Lines[i].Name, Qt::CaseInsensitive) == 0;
                });
        section.KeyIndexValid = true;
    }
    const auto [first, last] = section.KeyIndex.equal_range(NameHash(ident));
    for (auto it = first; it != last; ++it)
        if (same(section.Lines[it->second]))
            return &section.Lines[it->second];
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
        if (FSectionIndexValid) // the first of its name
            FSectionIndex.emplace(NameHash(section), FSections.size() - 1);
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
    if (s->KeyIndexValid) {
        for (auto &indexed : s->KeyIndex)
            if (indexed.second >= at)
                ++indexed.second;
        s->KeyIndex.emplace(NameHash(ident), at); // the first of its name
    }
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
    for (const TSection &s : FSections)
        if (s.HasHeader && FindSection(s.Name) == &s) // the first of its name
            names.append(s.Name);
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
    FSectionIndex.clear();
    FSectionIndexValid = false;
}

void TIniFile::DeleteKey(const QString &section, const QString &ident)
{
    if (TSection *s = FindSection(section)) {
        std::erase_if(s->Lines, [&](const TLine &line) {
            return line.IsKey && line.Name.compare(ident, Qt::CaseInsensitive) == 0;
        });
        s->KeyIndex.clear();
        s->KeyIndexValid = false;
    }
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
