/*
 * Holds an INI text as sections of line slices, answers and edits keys in memory, and joins the
 * lines again for saving. Reload and SetStrings both end in Parse, which passes each line to
 * ParseLine; reads and writes then go through FindSection and FindKey. Lines refer to FText or
 * FOwned by offset, so those texts and FSections must be replaced together. Edits reach the disk
 * only through UpdateFile. Const look-ups may fill the mutable indexes, so even parallel reads of
 * one object need a lock around them.
 */
#include "IniFile.h"

#include "AtomicFile.h"
#include "Format.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool IsBlank(QStringView text)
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
    // CRLF goes first so that it becomes one space: "a\r\nb" gives "a b". In the other order the
    // CR would stay behind in the value.
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

QString DecodeText(QByteArray bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    // Cut before decoding so that the Latin-1 fallback gets the shortened bytes too; there the
    // mark would turn into three characters in front of the first line.
    if (bytes.startsWith(bom))
        bytes.remove(0, bom.size());
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    // The decoder converts lazily, so hasError means something only after the assignment to text
    // has run the conversion.
    if (decoder.hasError())
        text = QString::fromLatin1(bytes); // older files in an 8-bit code page: keep every byte
    return text;
}

// Lists up to this long are searched from the front; longer ones through their index.
constexpr std::size_t IndexedFrom = 8;

// The first entry of index (hashes of names) whose name is the same (same(position)).
template <typename TIndex, typename TSame>
std::size_t FindInIndex(const TIndex &index, std::size_t hash, TSame same, std::size_t missing)
{
    // Position 0 sorts before every other entry of the same hash, so the scan starts at the lowest
    // position: with (5,2), (5,7), (9,1) and hash 5 it starts at (5,2). Different names can share
    // a hash, hence the same() test on each candidate.
    auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(hash, std::size_t(0)));
    for (; it != index.end() && it->first == hash; ++it)
        if (same(it->second))
            return it->second;
    return missing;
}

// Adds position (a new key or section) to a valid index. A new key goes after its
// section's last key and a new section after the last one, so no indexed entry lies at or
// after it: none moves.
template <typename TIndex>
void AddToIndex(TIndex &index, std::size_t hash, std::size_t position)
{
    Q_ASSERT(std::none_of(index.begin(), index.end(), [position](const auto &e) { return e.second >= position; }));
    const auto entry = std::make_pair(hash, position);
    index.insert(std::lower_bound(index.begin(), index.end(), entry), entry);
}

} // namespace

// A failed load does not throw: the object is then empty, and LoadedOk and ErrorString tell the
// caller.
TIniFile::TIniFile(const QString &fileName) : FFileName(fileName)
{
    if (!FFileName.isEmpty())
        Reload();
}

// Content is replaced only by Clear or Parse, after the file proved missing or was read in full,
// so each failing return leaves the earlier sections usable.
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
    // readAll returns whatever it got before an error; without this check a partly read file would
    // pass for the whole one and could later be saved over it.
    if (file.error() != QFileDevice::NoError) {
        FErrorString = file.errorString();
        FLoadedOk = false;
        return false;
    }
    QString text = DecodeText(bytes);
    // TLine keeps its offsets and lengths as int32_t, so a longer text could not be addressed.
    if (text.size() > std::numeric_limits<int32_t>::max()) {
        FErrorString = QStringLiteral("The file is too large");
        FLoadedOk = false;
        return false;
    }
    // The lines stay where they lie in the text.
    std::vector<QStringView> lines;
    bool crlf = false;
    const QStringView all(text);
    // "a\n\nb" gives "a", "" and "b". A final LF adds no empty line, because start then equals the
    // size and the loop ends.
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = all.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = all.size(); // a last line without its line break
        QStringView line = all.sliced(start, end - start);
        // One line ending in CR is enough to have UpdateFile write CRLF throughout, so a file with
        // mixed line ends becomes uniform when saved.
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
            crlf = true;
        }
        lines.push_back(line);
        start = end + 1;
    }
    Parse(std::move(text), lines);
    FCrLf = crlf;
    FLoadedOk = true;
    return true;
}

// Each non-empty view in lines must point into text, since ParseLine turns its address into an
// offset from FText. FText and FOwned are set before the loop because ParseLine measures against
// the one and appends to the other.
void TIniFile::Parse(QString text, const std::vector<QStringView> &lines)
{
    // The views keep pointing into text's buffer: moving a QString moves no characters.
    FText = std::move(text);
    FOwned.clear();
    std::vector<TSection> sections(1);
    sections.front().HasHeader = false; // the lines before the first section
    for (const QStringView line : lines)
        ParseLine(line, sections);
    // Dropped when empty, so a section without a header exists after parsing only if lines really
    // precede the first header.
    if (sections.front().Lines.empty())
        sections.erase(sections.begin());
    FSections = std::move(sections);
    FSectionIndex.clear();
    FSectionIndexValid = false;
}

void TIniFile::ParseLine(QStringView line, std::vector<TSection> &sections)
{
    const QStringView t = line.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
        TSection section;
        // "[ Main ]" is stored as "Main" and so written back as "[Main]".
        section.Name = t.sliced(1, t.size() - 2).trimmed().toString();
        sections.push_back(std::move(section));
        return;
    }
    TLine entry;
    // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c"; a line starting with
    // '=' has no name and is kept as plain text.
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (sections.back().HasHeader && !t.startsWith(QLatin1Char(';')) && eq > 0) {
        const QStringView name = t.first(eq).trimmed();
        const QStringView value = t.sliced(eq + 1).trimmed();
        // For "a=1", eq is 1 and both sizes are 1, so the slice is used as it stands. For "a = 1",
        // eq is 2 but the name has one character, so the line gets its own text "a=1".
        if (name.size() == eq && value.size() == t.size() - eq - 1) {
            // Already as it is written back: "name=value".
            entry.Start = int32_t(t.data() - FText.constData());
            entry.Length = int32_t(t.size());
            entry.NameLength = int32_t(eq);
        } else {
            SetKeyText(entry, name.toString(), value.toString());
        }
    } else {
        // Blank lines, comments, lines without '=' and pairs before the
        // first section are no keys, but stay where they are.
        if (!line.isEmpty()) { // an empty line may point nowhere
            entry.Start = int32_t(line.data() - FText.constData());
            entry.Length = int32_t(line.size());
        }
    }
    sections.back().Lines.push_back(entry);
}

// The view lasts only until FText or the FOwned entry behind it changes; callers that hand text
// out copy it with toString.
QStringView TIniFile::Text(const TLine &line) const
{
    const QString &source = line.Own >= 0 ? FOwned[std::size_t(line.Own)] : FText;
    return QStringView(source).sliced(line.Start, line.Length);
}

void TIniFile::SetKeyText(TLine &line, const QString &name, const QString &value)
{
    QString text = name + QLatin1Char('=') + value;
    line.Start = 0;
    line.Length = int32_t(text.size());
    line.NameLength = int32_t(name.size());
    // Writing the same key again reuses its slot, so FOwned grows once per line, not once per
    // write. Slots of deleted keys stay until the next Parse or Clear.
    if (line.Own >= 0) {
        FOwned[std::size_t(line.Own)] = std::move(text);
    } else {
        line.Own = int32_t(FOwned.size());
        FOwned.push_back(std::move(text));
    }
}

std::size_t TIniFile::NameHash(QStringView name)
{
    // Names equal but for case fold to the same characters; folded one by one, as
    // QString::toCaseFolded does, without making the folded text.
    std::size_t hash = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), name[++i].unicode());
        // ASCII letters are folded by arithmetic, 'K' (75) to 'k' (107), as toCaseFolded would do.
        // Both branches must agree with the case-insensitive compare, because names with different
        // hashes are never compared.
        const char32_t folded = c < 0x80 ? char32_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) : QChar::toCaseFolded(c);
        hash = hash * 1099511628211ULL ^ folded;
    }
    return hash;
}

// Lines are built here as in UpdateFile, so a change to the written form belongs in both.
QStringList TIniFile::GetStrings() const
{
    QStringList lines;
    for (const TSection &section : FSections) {
        if (section.HasHeader)
            lines.append(QLatin1Char('[') + section.Name + QLatin1Char(']'));
        for (const TLine &line : section.Lines)
            lines.append(Text(line).toString());
    }
    return lines;
}

void TIniFile::SetStrings(const QStringList &lines)
{
    // One text of all lines, each line a slice of it: a line may itself hold a line break.
    QString text;
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size();
    text.reserve(size);
    // The lines are joined without separators: "[A]" and "x=1" become "[A]x=1", with slices of
    // length 3 at 0 and at 3.
    for (const QString &line : lines)
        text += line;
    std::vector<QStringView> views;
    views.reserve(std::size_t(lines.size()));
    qsizetype start = 0;
    for (const QString &line : lines) {
        views.push_back(QStringView(text).sliced(start, line.size()));
        start += line.size();
    }
    Parse(std::move(text), views);
}

// The file name and the line-end style stay, so UpdateFile after Clear writes an empty file under
// the same name.
void TIniFile::Clear()
{
    FSections.clear();
    FOwned.clear();
    FText.clear();
    FSectionIndex.clear();
    FSectionIndexValid = false;
}

const TIniFile::TSection *TIniFile::FindSection(const QString &section) const
{
    const auto same = [&](std::size_t i) {
        // The section before the first header has an empty name; without the HasHeader test a
        // look-up of "" would find it.
        return FSections[i].HasHeader && FSections[i].Name.compare(section, Qt::CaseInsensitive) == 0;
    };
    const std::size_t missing = FSections.size();
    std::size_t found = missing;
    if (FSections.size() <= IndexedFrom) {
        for (std::size_t i = 0; i < FSections.size() && found == missing; ++i)
            if (same(i))
                found = i;
    } else {
        // The index stores positions, so code that removes or reorders sections must reset
        // FSectionIndexValid.
        if (!FSectionIndexValid) {
            FSectionIndex.clear();
            for (std::size_t i = 0; i < FSections.size(); ++i)
                if (FSections[i].HasHeader)
                    FSectionIndex.emplace_back(NameHash(FSections[i].Name), i);
            std::sort(FSectionIndex.begin(), FSectionIndex.end());
            FSectionIndexValid = true;
        }
        found = FindInIndex(FSectionIndex, NameHash(section), same, missing);
    }
    // The pointer goes into FSections and is valid only until a section is added or removed.
    return found == missing ? nullptr : &FSections[found];
}

TIniFile::TSection *TIniFile::FindSection(const QString &section)
{
    // Casting const away is allowed because this overload is called only on a non-const object.
    return const_cast<TSection *>(std::as_const(*this).FindSection(section));
}

const TIniFile::TLine *TIniFile::FindKey(const TSection &section, const QString &ident) const
{
    const auto same = [&](std::size_t i) {
        const TLine &line = section.Lines[i];
        // IsKey must be tested first: other lines have NameLength -1, which Name cannot slice by.
        return line.IsKey() && Name(line).compare(ident, Qt::CaseInsensitive) == 0;
    };
    const std::size_t missing = section.Lines.size();
    std::size_t found = missing;
    if (section.Lines.size() <= IndexedFrom) {
        for (std::size_t i = 0; i < section.Lines.size() && found == missing; ++i)
            if (same(i))
                found = i;
    } else {
        if (!section.KeyIndexValid) {
            section.KeyIndex.clear();
            for (std::size_t i = 0; i < section.Lines.size(); ++i)
                if (section.Lines[i].IsKey())
                    section.KeyIndex.emplace_back(NameHash(Name(section.Lines[i])), i);
            std::sort(section.KeyIndex.begin(), section.KeyIndex.end());
            section.KeyIndexValid = true;
        }
        found = FindInIndex(section.KeyIndex, NameHash(ident), same, missing);
    }
    return found == missing ? nullptr : &section.Lines[found];
}

TIniFile::TLine *TIniFile::FindKey(TSection &section, const QString &ident)
{
    return const_cast<TLine *>(std::as_const(*this).FindKey(section, ident));
}

// Run before a write so that the name reads back unchanged; one with outer spaces would come back
// from ParseLine trimmed and no longer match.
void TIniFile::CheckSectionName(const QString &section)
{
    if (section.isEmpty() || section.trimmed() != section || HasLineBreak(section)
        || section.contains(QLatin1Char(']')))
        throw EIniFileException(QStringLiteral("Invalid INI section name '%1'").arg(section));
}

// Refuses names that would be parsed as something else: "a=b" with value "1" would read back as
// key "a" with value "b=1", and "[x" with value "1]" as the section header "[x=1]".
void TIniFile::CheckKeyName(const QString &ident)
{
    if (ident.isEmpty() || ident.trimmed() != ident || HasLineBreak(ident) || ident.contains(QLatin1Char('='))
        || ident.startsWith(QLatin1Char(';')) || ident.startsWith(QLatin1Char('[')))
        throw EIniFileException(QStringLiteral("Invalid INI key name '%1'").arg(ident));
}

// A key that is present but empty gives an empty string, not the default. Only the first section
// of that name is searched.
QString TIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    if (const TSection *s = FindSection(section))
        if (const TLine *line = FindKey(*s, ident))
            return Value(*line).toString();
    return defaultValue;
}

void TIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    // Both checks come before any change, so a throw leaves the content as it was.
    CheckSectionName(section);
    CheckKeyName(ident);
    // ParseLine trims values, so trimming here makes the value in memory equal to the one read
    // after a save.
    const QString written = OneLine(value).trimmed();

    TSection *s = FindSection(section);
    if (!s) {
        // A blank line keeps the new section apart from the one before it.
        if (!FSections.empty()) {
            TSection &last = FSections.back();
            const bool endsBlank = !last.Lines.empty() && !last.Lines.back().IsKey() && IsBlank(Text(last.Lines.back()));
            // A default TLine is an empty slice of FText and is written as a blank line. Being no
            // key, it leaves the section's key index valid.
            if (!endsBlank && (last.HasHeader || !last.Lines.empty()))
                last.Lines.push_back(TLine());
        }
        TSection added;
        added.Name = section;
        TLine entry;
        SetKeyText(entry, ident, written);
        added.Lines.push_back(entry);
        FSections.push_back(std::move(added));
        if (FSectionIndexValid)
            AddToIndex(FSectionIndex, NameHash(section), FSections.size() - 1);
        return;
    }
    if (TLine *line = FindKey(*s, ident)) {
        // The name is copied first because SetKeyText may overwrite the text it lies in. Neither
        // name nor position changes, so the index stays valid.
        SetKeyText(*line, Name(*line).toString(), written); // the name keeps its spelling
        return;
    }
    // A new key goes after the section's last key (or its last non-blank
    // line), so trailing blank lines and the comments of the next section stay
    // where they are.
    std::size_t at = 0;
    bool hasKey = false;
    // With "a=1", "; note" and a blank line, at becomes 1 and the new key lands before the note.
    // With just the note and the blank line, the second loop gives 1, after the note; an empty
    // section gives 0.
    for (std::size_t i = 0; i < s->Lines.size(); ++i)
        if (s->Lines[i].IsKey()) {
            at = i + 1;
            hasKey = true;
        }
    if (!hasKey)
        for (std::size_t i = 0; i < s->Lines.size(); ++i)
            if (!IsBlank(Text(s->Lines[i])))
                at = i + 1;
    TLine entry;
    SetKeyText(entry, ident, written);
    s->Lines.insert(s->Lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
    if (s->KeyIndexValid)
        AddToIndex(s->KeyIndex, NameHash(ident), at);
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
    // The default travels as 1 or 0, so a missing key gives it back unchanged.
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
    // The caller's settings are tried first; the invariant form is a second chance, so "1.5" can
    // still be read where the decimal separator is ','.
    if (text.isEmpty()
        || !(TryStrToFloat(text, value, settings) || TryStrToFloat(text, value, TFormatSettings::Invariant())))
        return defaultValue;
    return std::isfinite(value) ? value : defaultValue;
}

// Text written with a ',' separator needs the same settings on reading, since the second attempt
// in ReadFloat knows only the invariant form.
void TIniFile::WriteFloat(const QString &section, const QString &ident, double value,
                          const TFormatSettings &settings)
{
    WriteString(section, ident, FloatToStr(value, settings));
}

// A repeated key is listed each time it occurs, though ReadString answers with the first.
QStringList TIniFile::ReadSection(const QString &section) const
{
    QStringList names;
    if (const TSection *s = FindSection(section))
        for (const TLine &line : s->Lines)
            if (line.IsKey())
                names.append(Name(line).toString());
    return names;
}

QStringList TIniFile::ReadSections() const
{
    QStringList names;
    // Comparing addresses keeps the first of equal names: headers "A", "b", "a" give "A" and "b".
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
            if (line.IsKey())
                values.append(Text(line).toString());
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
    // Removal shifts the positions of later sections, so the index is dropped and the next look-up
    // that needs it builds it anew.
    FSectionIndex.clear();
    FSectionIndexValid = false;
}

// Works on the first section of that name; later copies keep their keys.
void TIniFile::DeleteKey(const QString &section, const QString &ident)
{
    if (TSection *s = FindSection(section)) {
        std::erase_if(s->Lines, [&](const TLine &line) {
            return line.IsKey() && Name(line).compare(ident, Qt::CaseInsensitive) == 0;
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
    for (const TSection &section : FSections) {
        if (section.HasHeader)
            text += QLatin1Char('[') + section.Name + QLatin1Char(']') + eol;
        // Each line gets a line break, so a file whose last line had none gains one on saving.
        for (const TLine &line : section.Lines) {
            text += Text(line);
            text += eol;
        }
    }

    // The text goes out as UTF-8 without a BOM, even if it was read as Latin-1 or had one.
    return WriteFileAtomic(FFileName, text.toUtf8(), &FErrorString);
}
