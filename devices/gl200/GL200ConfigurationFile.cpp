/*
 * Reads a configuration file into lines, looks entries up by key and carries them into a device's
 * parameter image and volume table. The key readers keep no index: each lookup searches the list
 * of lines from the top. The import has two halves. The first parses and checks the header, the
 * entries and the table points into local values; the second writes the table and then the
 * parameters. Both halves walk the same take-over list, so a parameter found in the first is there
 * to be written in the second.
 */
#include "GL200ConfigurationFile.h"

#include "GL200ParameterFile.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "VMTContainer.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

namespace gl200 {

namespace {

// Chooses how the import reads an entry: Float and Integer are parsed as numbers, Text is taken as
// it stands.
enum class TKeyType : uint8_t { Float, Integer, Text };

struct TKey
{
    // Compared exactly, case included, with the text before the "=". An entry spelled differently
    // here counts as missing from the file, and its default stands.
    const char *Key;
    int32_t P;
    TKeyType Type;
    // Stands in when no line holds the key. Integer entries cut it to a whole number; Text entries
    // ignore it and fall back to an empty text.
    float Default;
};

// The entries a configuration file may hold, with the parameter each one fills.
constexpr TKey Keys[] = {
    {"TankHeight", 5, TKeyType::Float, 0},
    {"DeadZone", 6, TKeyType::Float, 0},
    {"TimeConstant", 18, TKeyType::Integer, 0},
    {"ProbeLength", 7, TKeyType::Float, 0},
    {"LengthUnit", 1, TKeyType::Integer, 0},
    {"VolumeUnit", 2, TKeyType::Integer, 0},
    {"New unit name", 3, TKeyType::Text, 0},
    {"Conversion factor", 4, TKeyType::Float, 0},
    {"Current1Item", 11, TKeyType::Integer, 0},
    {"Curent1Range", 12, TKeyType::Integer, 0},
    {"ScaleI1Min", 16, TKeyType::Float, 0},
    {"ScaleI1Max", 17, TKeyType::Float, 0},
    {"Error mode delay", 13, TKeyType::Integer, 0},
    {"Checksum", 74, TKeyType::Text, 0},
    {"DetectionDelay", 8, TKeyType::Float, 0},
    {"Address", 19, TKeyType::Integer, 0},
    {"PointsNumber", VMTPointCountP, TKeyType::Integer, 0},
    {"ProbeType", 40, TKeyType::Integer, 0},
    {"Offset", 45, TKeyType::Float, 0},
    {"Application Type", 43, TKeyType::Integer, 0},
    {"EpsilonR", 49, TKeyType::Float, 1},
    {"Period of Measure", 46, TKeyType::Integer, 0},
    {"Electronic Offset", 44, TKeyType::Integer, 0},
    {"Electronic Offset Ref.", 50, TKeyType::Float, 0},
    {"ElectroncsGK", 47, TKeyType::Float, 0},
    {"MechanicsGK", 48, TKeyType::Float, 0},
    {"Ref Freq. Calib.", 42, TKeyType::Integer, 0},
    {"Serial Number", 72, TKeyType::Integer, 0},
    {"FrenchCommandNumber", 75, TKeyType::Text, 0},
    {"GermanCommandNumber", 76, TKeyType::Text, 0},
    {"Nomenclature Number", 73, TKeyType::Text, 0},
};

// The ranges of the parameters the parameter list leaves open, as far as the device can
// hold them; a parameter the list gives a range keeps that one.
struct TImportRange
{
    int32_t P;
    float Min;
    float Max;
};
// Marks an open upper end. RangeText compares with it to leave the maximum out of the message.
constexpr float NoMax = std::numeric_limits<float>::max();
// P19 is absent because its upper end comes from the caller's polling address limit, which
// ImportRangeOf applies.
constexpr TImportRange ImportRanges[] = {
    {1, 0, 255},       // length unit index: one byte in the device
    {2, 0, 255},       // volume unit index: one byte in the device
    {4, 0, NoMax},     // optional unit factor: not negative
    {6, 0, 27000},     // dead zone: on the longest probe
    {8, 0, 27000},     // detection delay: inside the dead zone
    {16, 0, NoMax},    // 4 mA value: not negative
    {17, 0, NoMax},    // 20 mA value: not below the 4 mA value
    {18, 0, NoMax},    // damping time (s)
};

// What the file says for one parameter: a number or a text.
struct TFileValue
{
    // Integer entries are stored here too, converted to float, the type in which items are checked
    // and assigned.
    float Number = 0;
    QString Text;
    // Follows the entry's kind in Keys, not the item's. Where the two disagree, the import writes
    // nothing to the item.
    bool IsText = false;
    // False when the default filled the value; such a value skips the range check that refuses the
    // file.
    bool InFile = false;
};

// Pads to two digits: 5 gives "P05" and 45 gives "P45".
QString PName(int32_t aP)
{
    return QStringLiteral("P%1").arg(aP, 2, 10, QLatin1Char('0'));
}

// Nine significant digits tell any two floats apart, so a value just outside a bound does not
// print as the bound itself.
QString NumberText(double aValue)
{
    return QString::number(aValue, 'g', 9);
}

// Hands the result back so that a refusal is a single return statement; without a report the
// reason is dropped.
TConfigurationImport Refuse(TConfigurationImport aResult, const QString &aReason, TConfigurationImportReport *aReport)
{
    if (aReport)
        aReport->Reason = aReason;
    return aResult;
}

// The range a value for the item must lie in: the list's bounds where it checks them,
// else the device's from ImportRanges (P19 by the polling addresses), else none.
std::pair<float, float> ImportRangeOf(const TParameterItem *aItem, int32_t aMaxPollingAddress)
{
    const int32_t p = aItem->ParameterNumberID();
    // Starting from the whole float range lets a parameter without bounds of any kind accept every
    // finite value.
    float min = std::numeric_limits<float>::lowest();
    float max = NoMax;
    if (p == 19) {
        min = 0;
        max = float(aMaxPollingAddress);
    }
    for (const TImportRange &r : ImportRanges)
        if (r.P == p) {
            min = r.Min;
            max = r.Max;
        }
    // Each bound is replaced on its own. If the list checks only a minimum of 10 for P6, the range
    // becomes 10 to 27000, with the maximum still from ImportRanges.
    if (aItem->MinValueCheck())
        min = aItem->MinValue();
    if (aItem->MaxValueCheck())
        max = aItem->MaxValue();
    return {min, max};
}

QString RangeText(float aMin, float aMax)
{
    if (aMax == NoMax)
        return QStringLiteral("at least %1").arg(NumberText(aMin));
    return QStringLiteral("between %1 and %2").arg(NumberText(aMin), NumberText(aMax));
}

void Say(const TConfigurationImportSteps &aSteps, const QString &aMessage)
{
    // Calling an empty std::function throws, so a caller that sets no Message must be skipped
    // here.
    if (aSteps.Message)
        aSteps.Message(aMessage);
}

// Writes aValue only on success; on failure the caller's variable keeps what it held.
bool ParseFloat(const QString &aText, float &aValue)
{
    bool ok = false;
    const double v = aText.trimmed().toDouble(&ok); // C locale: "." only
    if (!ok || !std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        return false;
    aValue = float(v);
    return true;
}

// The value a numeric item of the image takes: integers keep their whole part.
float ImageValue(const TParameterItem *aItem, float aValue)
{
    // Cuts toward zero, so 3.9 becomes 3 and -3.9 becomes -3. Checking and writing both go through
    // here, so the value checked is the value assigned.
    return aItem->ValueType() == t_pvalue_integer ? std::trunc(aValue) : aValue;
}

} // namespace

QStringList ConfigurationFileLines(const QByteArray &aBytes)
{
    // Text that is not valid UTF-8 is decoded again as Latin-1, which maps every byte to a
    // character and so cannot fail. A lone 0xB0 byte takes this way and becomes a degree sign.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(aBytes);
    if (utf8.hasError())
        text = QString::fromLatin1(aBytes);
    // "\r\n" must come first among the alternatives. Otherwise a Windows line end would split
    // twice, and the blank lines between would move the serial number away from index 4.
    static const QRegularExpression lineEnd(QStringLiteral("\\r\\n|\\r|\\n"));
    QStringList lines = text.split(lineEnd);
    // A final line end leaves one empty string behind the last line. Only that one is dropped, so
    // blank lines before it stay; empty input gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool LooksLikeConfigurationFile(const QByteArray &aHead)
{
    // Cuts at whichever of CR and LF comes first. With neither present the whole head counts as
    // the first line.
    qsizetype end = aHead.size();
    for (const char c : {'\r', '\n'}) {
        const qsizetype at = aHead.indexOf(c);
        if (at >= 0 && at < end)
            end = at;
    }
    // A search rather than a comparison from the start, so bytes ahead of the comment, such as a
    // UTF-8 byte order mark, do not matter.
    return aHead.left(end).contains(ConfigurationFileComment.toLatin1());
}

std::optional<QStringList> ReadConfigurationFile(const QString &aFileName, TConfigurationFileRead *aWhy)
{
    // Records the reason, if wanted, and yields the empty result, so each failing check below is
    // one return.
    const auto refuse = [aWhy](TConfigurationFileRead aReason) -> std::optional<QStringList> {
        if (aWhy)
            *aWhy = aReason;
        return std::nullopt;
    };
    QFile file(aFileName);
    if (aFileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return refuse(TConfigurationFileRead::Unreadable);
    if (file.size() > ConfigurationFileMaxSize)
        return refuse(TConfigurationFileRead::TooLarge);
    // The identification comment first: any other file is refused before it is read.
    if (!LooksLikeConfigurationFile(file.peek(4096)))
        return refuse(TConfigurationFileRead::NotAConfigurationFile);
    // readAll, not read(limit): read() would reserve the whole limit for any file.
    const QByteArray bytes = file.readAll();
    // The size is tested again on the bytes really read, since the file may have grown after the
    // first test.
    if (bytes.size() > ConfigurationFileMaxSize)
        return refuse(TConfigurationFileRead::TooLarge); // it grew since
    if (aWhy)
        *aWhy = TConfigurationFileRead::Read;
    return ConfigurationFileLines(bytes);
}

QString ConfigurationFileReadText(TConfigurationFileRead aWhy)
{
    switch (aWhy) {
    case TConfigurationFileRead::Read: return {};
    case TConfigurationFileRead::Unreadable: return QStringLiteral("The file cannot be read.");
    case TConfigurationFileRead::TooLarge:
        return QStringLiteral("The file is larger than a configuration file can be (%1 MB at most).")
            .arg(ConfigurationFileMaxSize / (1024 * 1024));
    case TConfigurationFileRead::NotAConfigurationFile:
        return QStringLiteral("The file is no configuration file: its first line lacks the identification comment.");
    }
    // Reached only by a value outside the enumerators; the switch has no default branch.
    return {};
}

// Only the first "=" splits, so "New unit name=a=b" gives "a=b". A commented line such as ";
// Offset=3" has the key "; Offset" and does not match "Offset". The value is returned untrimmed.
std::optional<QString> ConfigurationValueText(const QStringList &aLines, const QString &aKey)
{
    for (const QString &line : aLines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(line).left(eq).trimmed() == aKey)
            return line.mid(eq + 1);
    }
    return std::nullopt;
}

// A key with nothing after its "=" is NotANumber, not Missing, so the default does not cover it.
// In that case aValue stays as the caller set it.
TConfigurationValue ConfigurationFloat(const QStringList &aLines, const QString &aKey, float aDefault, float &aValue)
{
    const std::optional<QString> text = ConfigurationValueText(aLines, aKey);
    if (!text) {
        aValue = aDefault;
        return TConfigurationValue::Missing;
    }
    return ParseFloat(*text, aValue) ? TConfigurationValue::Read : TConfigurationValue::NotANumber;
}

TConfigurationValue ConfigurationInteger(const QStringList &aLines, const QString &aKey, int32_t aDefault,
                                         int32_t &aValue)
{
    const std::optional<QString> text = ConfigurationValueText(aLines, aKey);
    if (!text) {
        aValue = aDefault;
        return TConfigurationValue::Missing;
    }
    bool ok = false;
    // Refuses "12.0" and "0x10" as well as numbers beyond 32 bits; nothing is rounded or clipped.
    const int32_t v = text->trimmed().toInt(&ok, 10);
    if (!ok)
        return TConfigurationValue::NotANumber;
    aValue = v;
    return TConfigurationValue::Read;
}

// Keeps blanks around the value, unlike the number readers. An entry that is present but empty
// gives an empty text, not the default.
QString ConfigurationText(const QStringList &aLines, const QString &aKey, const QString &aDefault)
{
    return ConfigurationValueText(aLines, aKey).value_or(aDefault);
}

std::optional<int64_t> ConfigurationFileDeviceID(const QStringList &aLines)
{
    if (aLines.size() < 5 || !aLines.at(0).contains(ConfigurationFileComment))
        return std::nullopt;
    // The position is fixed: only index 4 is searched, so a serial mark on another line is not
    // found.
    const QString &line = aLines.at(4);
    const qsizetype at = line.indexOf(ConfigurationFileSerialMark);
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    // The whole rest of the line must be a number, so "; Serial Number : 12345" gives 12345 but
    // "12345 A" gives none. A negative number is returned too; the import decides about it.
    const int64_t id = line.mid(at + ConfigurationFileSerialMark.size()).trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return id;
}

// P80 and P81 have no entry in Keys: the image must have them, but their values are kept. The
// other way round, P44, P72 and P74 are read from the file but not written, though P44 and P72
// must still be numbers.
const QList<int32_t> &ConfigurationTakeOverParameters()
{
    static const QList<int32_t> list{80, 81, 1,  2,  3,  4,  5,  7,  6,  8,  18, 11, 12, 13, 16,
                                     17, 19, 40, 43, 49, 46, 75, 76, 73, 45, 50, 42, 47, 48};
    return list;
}

TConfigurationImport ImportConfigurationLines(const QStringList &aLines, int64_t aDeviceID, TParameterItems *aImage,
                                              TVMTHolder *aTable, const TConfigurationImportSteps &aSteps,
                                              TConfigurationImportReport *aReport)
{
    // Cleared first, so a report used for an earlier import carries nothing over.
    if (aReport)
        *aReport = {};
    if (!aImage || !aTable)
        return Refuse(TConfigurationImport::ParameterMissing, QStringLiteral("No device to import into."), aReport);
    const std::optional<int64_t> fileID = ConfigurationFileDeviceID(aLines);
    if (!fileID)
        return Refuse(TConfigurationImport::NotAConfigurationFile,
                      QStringLiteral("The file is no configuration file: its first line lacks the identification "
                                     "comment, or its fifth line the serial number."),
                      aReport);
    // A negative file number needs consent even when it equals the device's. Without a
    // ConfirmMismatch callback the answer counts as no. The report's reason stays empty, because
    // the user made this choice.
    if ((*fileID < 0 || *fileID != aDeviceID) && !(aSteps.ConfirmMismatch && aSteps.ConfirmMismatch(aDeviceID, *fileID)))
        return TConfigurationImport::MismatchRefused;

    // Every entry first: one value that is no number refuses the whole file.
    Say(aSteps, QStringLiteral("Paraméterek betöltése..."));
    // Holds the parsed entries by parameter number, so the checks and the writes below use the
    // same values without parsing again.
    QMap<int32_t, TFileValue> values;
    for (const TKey &key : Keys) {
        const QString name = QString::fromLatin1(key.Key);
        TFileValue value;
        TConfigurationValue read = TConfigurationValue::Read;
        if (key.Type == TKeyType::Text) {
            const std::optional<QString> text = ConfigurationValueText(aLines, name);
            value.Text = text.value_or(QString());
            value.IsText = true;
            read = text ? TConfigurationValue::Read : TConfigurationValue::Missing;
        } else if (key.Type == TKeyType::Float) {
            read = ConfigurationFloat(aLines, name, key.Default, value.Number);
        } else {
            int32_t v = 0;
            read = ConfigurationInteger(aLines, name, int32_t(key.Default), v);
            value.Number = float(v);
        }
        // Looks the text up again to quote the file's own characters, since the failed parse left
        // no value to show.
        if (read == TConfigurationValue::NotANumber)
            return Refuse(TConfigurationImport::Damaged,
                          QStringLiteral("The value of \"%1\" (%2) is \"%3\", which is no number.")
                              .arg(name, PName(key.P), ConfigurationValueText(aLines, name).value_or(QString()).trimmed()),
                          aReport);
        value.InFile = read == TConfigurationValue::Read;
        values.insert(key.P, value);
    }
    Say(aSteps, QStringLiteral("Paraméterek betöltése kész."));

    // Every parameter to take over must be in the image, and a value the file gives
    // must lie in its parameter's range. A default the item cannot hold leaves the
    // item's value; the user is told of every default either way.
    QStringList defaulted;
    // Only reads the image. All refusals over parameters happen in this loop, which is why the
    // write loop at the end needs none.
    for (const int32_t p : ConfigurationTakeOverParameters()) {
        const TParameterItem *item = aImage->GetItemByPID(p);
        const auto value = values.constFind(p);
        // Serves the messages only; a parameter without an entry gets an empty name.
        const TKey *key = std::find_if(std::begin(Keys), std::end(Keys), [p](const TKey &k) { return k.P == p; });
        const QString name = key != std::end(Keys) ? QString::fromLatin1(key->Key) : QString();
        if (!item)
            return Refuse(TConfigurationImport::ParameterMissing,
                          QStringLiteral("The device has no parameter %1 to take \"%2\".").arg(PName(p), name),
                          aReport);
        if (value == values.cend())
            continue; // not one of the file's entries (the units of the image): kept
        const bool text = IsTextValueType(item->ValueType());
        // A missing entry does not refuse the file. The report line depends on the same
        // assignability test as the later write, so it says "keeps" exactly when that write will
        // skip the numeric item.
        if (!value->InFile) {
            if (text)
                defaulted << QStringLiteral("%1 (%2) = \"%3\"").arg(name, PName(p), value->Text);
            else if (!value->IsText && item->ThisValueIsPossibleAssignIn(ImageValue(item, value->Number)))
                defaulted << QStringLiteral("%1 (%2) = %3").arg(name, PName(p), NumberText(ImageValue(item, value->Number)));
            else if (!value->IsText)
                defaulted << QStringLiteral("%1 (%2) keeps %3").arg(name, PName(p), item->ValueInStr());
            continue;
        }
        if (value->IsText || text)
            continue;
        // The range applies to the value after cutting, while the message below quotes the number
        // before it.
        const float v = ImageValue(item, value->Number);
        const auto [min, max] = ImportRangeOf(item, aSteps.MaxPollingAddress);
        // Both tests must pass: the range found here and the item's own opinion. That ensures that
        // the same test before the write does not silently skip a value the file gave.
        if (!(v >= min && v <= max) || !item->ThisValueIsPossibleAssignIn(v))
            return Refuse(TConfigurationImport::Damaged,
                          QStringLiteral("The value of \"%1\" (%2) is %3; it must be %4.")
                              .arg(name, PName(p), NumberText(value->Number), RangeText(min, max)),
                          aReport);
    }

    // The new table, complete, before anything changes.
    const int32_t points = int32_t(values.value(VMTPointCountP).Number);
    // A table limit of 0 or less counts as no limit of its own; otherwise the smaller of the two
    // limits holds.
    const int32_t maxPoints = aTable->TableMaxSize() > 0 ? std::min(aTable->TableMaxSize(), VMTMaxPoints) : VMTMaxPoints;
    if (points < 0 || points > maxPoints)
        return Refuse(TConfigurationImport::Damaged,
                      QStringLiteral("The value of \"PointsNumber\" (%1) is %2; it must be %3.")
                          .arg(PName(VMTPointCountP), NumberText(values.value(VMTPointCountP).Number),
                               RangeText(0, float(maxPoints))),
                      aReport);
    // Collected apart from the table, so a bad entry at the last point still leaves the table
    // untouched.
    QList<std::pair<float, float>> pairs; // input (level), output (volume)
    if (points > 0) {
        Say(aSteps, QStringLiteral("VMT betöltése..."));
        if (aSteps.Progress)
            aSteps.Progress(points, 0);
        // Keys count from 1 and the list from 0: "Level1" and "Volume1" become pairs[0].
        for (int32_t i = 1; i <= points; ++i) {
            float level = 0;
            float volume = 0;
            const TConfigurationValue in = ConfigurationFloat(aLines, QStringLiteral("Level%1").arg(i), 0, level);
            const TConfigurationValue out = ConfigurationFloat(aLines, QStringLiteral("Volume%1").arg(i), 0, volume);
            const QString inKey = QStringLiteral("Level%1").arg(i);
            const QString outKey = QStringLiteral("Volume%1").arg(i);
            // The level is judged before the volume, so when both are faulty the message names the
            // level. The default of 0 passed above never reaches the table, because a missing
            // entry refuses the import.
            for (const auto &[read, key] : {std::pair{in, inKey}, std::pair{out, outKey}}) {
                if (read == TConfigurationValue::NotANumber)
                    return Refuse(TConfigurationImport::Damaged,
                                  QStringLiteral("The value of \"%1\" is \"%2\", which is no number.")
                                      .arg(key, ConfigurationValueText(aLines, key).value_or(QString()).trimmed()),
                                  aReport);
                if (read == TConfigurationValue::Missing)
                    return Refuse(TConfigurationImport::TablePointMissing,
                                  QStringLiteral("The volume table point %1 of %2 has no \"%3\" entry.")
                                      .arg(i)
                                      .arg(points)
                                      .arg(key),
                                  aReport);
            }
            pairs.emplace_back(level, volume);
            if (aSteps.Progress)
                aSteps.Progress(points, i);
        }
        Say(aSteps, QStringLiteral("VMT betöltése kész."));
    }

    // The table first, since only it can still refuse; then the parameters, which fit.
    if (points > 0) {
        // A copy of the old table, needed because the resize below may not give the size asked
        // for.
        TVMTHolder before;
        before.Assign(aTable);
        // The file's points carry no units, so the table's current ones are taken, before the
        // resize, and set on every point.
        const QString inputUnit = aTable->InputDimStr();
        const QString outputUnit = aTable->OutputDimStr();
        aTable->BeginUpdate();
        aTable->SetTableSize(points);
        // The second bound keeps GetItem within the table if it ended up with fewer rows than
        // asked.
        for (int32_t k = 0; k < points && k < aTable->GetTableSize(); ++k) {
            TVMTItem *point = aTable->GetItem(k);
            point->BeginUpdate();
            point->SetInputValue(pairs.at(k).first);
            point->SetInputDimStr(inputUnit);
            point->SetOutputValue(pairs.at(k).second);
            point->SetOutputDimStr(outputUnit);
            point->SetValueOkValid(true);
            point->SetStatus(QString());
            point->EndUpdate();
        }
        // Any other size than the one asked for counts as refused. The old content goes back
        // before EndUpdate closes the bracket, and the return comes before the image is touched.
        const bool complete = aTable->GetTableSize() == points;
        if (!complete)
            aTable->Assign(&before);
        aTable->EndUpdate();
        if (!complete)
            return Refuse(TConfigurationImport::TableRefused,
                          QStringLiteral("The volume table did not take the file's %1 points.").arg(points), aReport);
    }

    aImage->BeginUpdate();
    for (const int32_t p : ConfigurationTakeOverParameters()) {
        // Needs no null test: the checking loop has already refused an image that lacks any of
        // these parameters.
        TParameterItem *item = aImage->GetItemByPID(p);
        const auto value = values.constFind(p);
        if (value == values.cend())
            continue; // not in the file's entries (the units of the image): kept
        if (IsTextValueType(item->ValueType())) {
            if (value->IsText)
                item->SetValueInStr(value->Text);
        } else if (!value->IsText) {
            const float v = ImageValue(item, value->Number);
            // False here only for a default the item cannot hold; the item then keeps its value,
            // as the report says.
            if (item->ThisValueIsPossibleAssignIn(v))
                item->AssignValueChecked(v);
        }
    }
    aImage->EndUpdate();
    // Filled in only on success, so a refusal does not list defaults that were not taken over.
    if (aReport)
        aReport->Defaulted = defaulted;
    return TConfigurationImport::Imported;
}

} // namespace gl200
