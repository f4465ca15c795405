#pragma once

#include "Exceptions.h"
#include "FormatSettings.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

// A section or key name that cannot be written as an INI line (empty, line
// break, '=' in a key, ']' in a section name).
class EIniFileException : public Exception { public: using Exception::Exception; };

// An INI file held in memory. Sections and keys stay in file order, look-up of
// sections and keys ignores case, comments, blank lines and lines that are not
// key=value pairs are kept in place, and UpdateFile writes the whole file
// atomically. QSettings is not used because it sorts and rewrites keys, which
// would break checksums taken over a section's lines.
//
// Reading: UTF-8 (a BOM is skipped; a file that is not valid UTF-8 is read as
// Latin-1 so no byte is lost), LF or CRLF, whitespace around names, '=' and
// values ignored, a value may itself contain '='. When a section or a key
// appears twice, the first one answers; later duplicates are kept in the file
// untouched.
class TIniFile
{
public:
    // Loads fileName when it exists; an empty name gives an empty, unnamed file.
    explicit TIniFile(const QString &fileName = QString());

    const QString &FileName() const { return FFileName; }
    // Re-reads FileName; false (content unchanged) when it exists but cannot be
    // read. A missing file gives an empty content and true.
    bool Reload();
    // False when the last load could not read the file.
    bool LoadedOk() const { return FLoadedOk; }

    // The whole content as lines, as UpdateFile writes them.
    QStringList GetStrings() const;
    // Replaces the content by the given lines, parsed as a file would be.
    void SetStrings(const QStringList &lines);
    void Clear();

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    void WriteString(const QString &section, const QString &ident, const QString &value);
    // Decimal, or hexadecimal with "$" or "0x"; anything else, or a value
    // outside 32 bits, gives the default.
    int32_t ReadInteger(const QString &section, const QString &ident, int32_t defaultValue) const;
    void WriteInteger(const QString &section, const QString &ident, int32_t value);
    // Read as an integer: any value other than 0 is true. Written as 1 or 0.
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    void WriteBool(const QString &section, const QString &ident, bool value);
    // Floating-point text with the settings' decimal separator ('.' is taken
    // too, so a file written elsewhere still reads). Unparsable text, NaN and
    // infinity give the default.
    double ReadFloat(const QString &section, const QString &ident, double defaultValue,
                     const TFormatSettings &settings = TFormatSettings::Invariant()) const;
    // FloatToStr: 15 significant digits with the settings' decimal separator.
    void WriteFloat(const QString &section, const QString &ident, double value,
                    const TFormatSettings &settings = TFormatSettings::Invariant());

    // Key names of a section in file order (empty when the section is missing).
    QStringList ReadSection(const QString &section) const;
    // Section names in file order, each once.
    QStringList ReadSections() const;
    // "name=value" lines of a section in file order.
    QStringList ReadSectionValues(const QString &section) const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;
    // Removes the section with its keys and comments (every copy of it).
    void EraseSection(const QString &section);
    // Removes the key (every copy of it in the section).
    void DeleteKey(const QString &section, const QString &ident);

    // Writes the content to FileName through QSaveFile: all or nothing. False,
    // with the old file left as it was, when the file cannot be written.
    bool UpdateFile();
    // Text of the last UpdateFile or Reload failure.
    const QString &ErrorString() const { return FErrorString; }

private:
    // A line is a slice of the text as read, or, once written, of a text of its own: a
    // file is held in little more memory than its text. A key's text is "name=value" as
    // GetStrings writes it (a key read with spaces around its parts gets a text of its
    // own); any other line's text is the line as read.
    struct TLine
    {
        int32_t Own = -1;        // index into FOwned; -1: a slice of FText
        int32_t Start = 0;       // of the slice
        int32_t Length = 0;
        int32_t NameLength = -1; // a key: the name's length, the value follows its '='; -1: no key
        bool IsKey() const { return NameLength >= 0; }
    };
    // Name look-ups go through the hashes of the case-folded names once a list is longer
    // than a few entries: reading every key of a file then takes time in proportion to
    // the file, not to its square. Sorted by hash, then by position, so that the first
    // entry of a name comes first; built when first asked for, kept up to date by the
    // writes that add, dropped by those that remove.
    using TNameIndex = std::vector<std::pair<std::size_t, std::size_t>>; // hash, position
    struct TSection
    {
        QString Name;
        bool HasHeader = true; // false only for the lines before the first section
        std::vector<TLine> Lines;
        mutable TNameIndex KeyIndex;
        mutable bool KeyIndexValid = false;
    };

    QStringView Text(const TLine &line) const;
    QStringView Name(const TLine &line) const { return Text(line).first(line.NameLength); }
    QStringView Value(const TLine &line) const { return Text(line).sliced(line.NameLength + 1); }
    // Gives line the text "name=value" of its own.
    void SetKeyText(TLine &line, const QString &name, const QString &value);

    void Parse(QString text, const std::vector<QStringView> &lines);
    void ParseLine(QStringView line, std::vector<TSection> &sections);
    static std::size_t NameHash(QStringView name);
    const TSection *FindSection(const QString &section) const;
    TSection *FindSection(const QString &section);
    const TLine *FindKey(const TSection &section, const QString &ident) const;
    TLine *FindKey(TSection &section, const QString &ident);
    static void CheckSectionName(const QString &section);
    static void CheckKeyName(const QString &ident);

    QString FFileName;
    QString FText;                 // the text as read; lines are slices of it
    std::vector<QString> FOwned;   // the texts of lines written since
    std::vector<TSection> FSections;
    mutable TNameIndex FSectionIndex;
    mutable bool FSectionIndexValid = false;
    bool FCrLf = false;
    bool FLoadedOk = true;
    QString FErrorString;
};
