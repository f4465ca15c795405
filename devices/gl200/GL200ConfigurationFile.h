#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class TParameterItems;
class TVMTHolder;

// The .krf configuration files of the maker's other PC tool, imported into a GL200's
// parameter image and volume table without widgets. A file is a list of lines: the
// identification comment in line 0, "; Serial Number : <device id>" in line 4, then
// "key=value" entries. The import is all or nothing: every value is read and checked
// and the new table built before the image and the table change, in one update each.
namespace gl200 {

// The identification comment that line 0 of every configuration file carries.
inline const QString ConfigurationFileComment = QStringLiteral("; QuillonVANE GL200 configuration file - Ostrand");
inline const QString ConfigurationFileSerialMark = QStringLiteral("; Serial Number : ");

// A configuration file is a few kilobytes (some forty entries and at most twenty
// volume table points); a larger file is refused before it is read.
constexpr qint64 ConfigurationFileMaxSize = 1024 * 1024;

// Why ReadConfigurationFile gave no lines.
enum class TConfigurationFileRead : uint8_t {
    Read,
    Unreadable,           // missing or not to be opened
    TooLarge,             // above ConfigurationFileMaxSize
    NotAConfigurationFile // the first line lacks the identification comment
};

// The first line of aHead (the file's start) carries the identification comment.
bool LooksLikeConfigurationFile(const QByteArray &aHead);
// The lines of a configuration file (any line ends; UTF-8, else Latin-1); none when
// the file cannot be read, is too large or its first line is not a configuration
// file's (told by its head before the rest is read). aWhy, when given, says which.
std::optional<QStringList> ReadConfigurationFile(const QString &aFileName, TConfigurationFileRead *aWhy = nullptr);
QStringList ConfigurationFileLines(const QByteArray &aBytes);
// The user's text for a reason ReadConfigurationFile gave (empty for Read).
QString ConfigurationFileReadText(TConfigurationFileRead aWhy);

// ---- key readers
// A line holds the key when its trimmed text before the first "=" is the key, so
// "Offset" is never found in the line of "Electronic Offset". The first such line
// counts; its value is the rest of the line after that "=". No line: no value.
std::optional<QString> ConfigurationValueText(const QStringList &aLines, const QString &aKey);

enum class TConfigurationValue : uint8_t {
    Missing,   // no line holds the key: the default stands
    Read,      // the value was read
    NotANumber // a line holds the key but its value is no number ("1,5" among them)
};
// Numbers use "." whatever the locale; surrounding blanks are allowed.
TConfigurationValue ConfigurationFloat(const QStringList &aLines, const QString &aKey, float aDefault, float &aValue);
TConfigurationValue ConfigurationInteger(const QStringList &aLines, const QString &aKey, int32_t aDefault,
                                         int32_t &aValue);
QString ConfigurationText(const QStringList &aLines, const QString &aKey, const QString &aDefault = {});

// The device identification number of line 4; none when the file has fewer than
// five lines, line 0 lacks the identification comment or line 4 lacks its number.
std::optional<int64_t> ConfigurationFileDeviceID(const QStringList &aLines);

// The parameters an import takes over into the image, in order.
const QList<int32_t> &ConfigurationTakeOverParameters();

enum class TConfigurationImport : uint8_t {
    Imported,
    NotAConfigurationFile, // the header failed (no message)
    MismatchRefused,       // the file belongs to another device and the user declined
    Damaged,               // a value is no number, or lies outside its parameter's range
    ParameterMissing,      // the image lacks a parameter to take over
    TablePointMissing,     // a point up to "PointsNumber" has no "Level"/"Volume" entry
    TableRefused,          // the table did not take the points (left as it was)
};

struct TConfigurationImportSteps
{
    // Asked when the file's number is negative or is not the device's; true imports.
    std::function<bool(int64_t aDeviceID, int64_t aFileID)> ConfirmMismatch;
    // The wait form's message line.
    std::function<void(const QString &aMessage)> Message;
    // The table's progress: before the first point (0 of n) and after each.
    std::function<void(int32_t aTotal, int32_t aPosition)> Progress;
    // The device's highest polling address: the range of "Address" (P19).
    int32_t MaxPollingAddress = 63;
};

// What an import tells the user besides its result.
struct TConfigurationImportReport
{
    // Why the file was refused: the entry and its fault, or the header's (empty when
    // imported or declined by the user).
    QString Reason;
    // The entries to take over that the file lacks, each as 'Key (Pnn) = default', or
    // 'Key (Pnn) keeps value' where the parameter cannot hold the default.
    QStringList Defaulted;
};

// Reads the lines, checks every value against its parameter's range (the parameter
// list's where it has one, else what the device can hold) and, only when everything
// fits, takes the parameters over into the image and, with points, rebuilds the table.
// Any result but Imported leaves the image and the table as they were. aReport, when
// given, gets the reason of a refusal or the entries that took their defaults.
TConfigurationImport ImportConfigurationLines(const QStringList &aLines, int64_t aDeviceID, TParameterItems *aImage,
                                              TVMTHolder *aTable, const TConfigurationImportSteps &aSteps = {},
                                              TConfigurationImportReport *aReport = nullptr);

} // namespace gl200
