#include "GL200ConfigurationFile.h"

#include "GL200ParameterFile.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "VMTContainer.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>
#include <limits>

namespace gl200 {

namespace {

enum class TKeyType : uint8_t { Float, Integer, Text };

struct TKey
{
    const char *Key;
    int32_t P;
    TKeyType Type;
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

// What the file says for one parameter: a number or a text.
struct TFileValue
{
    float Number = 0;
    QString Text;
    bool IsText = false;
    bool InFile = false;
};

void Say(const TConfigurationImportSteps &aSteps, const QString &aMessage)
{
    if (aSteps.Message)
        aSteps.Message(aMessage);
}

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
    return aItem->ValueType() == t_pvalue_integer ? std::trunc(aValue) : aValue;
}

} // namespace

QStringList ConfigurationFileLines(const QByteArray &aBytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(aBytes);
    if (utf8.hasError())
        text = QString::fromLatin1(aBytes);
    static const QRegularExpression lineEnd(QStringLiteral("\\r\\n|\\r|\\n"));
    QStringList lines = text.split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

std::optional<QStringList> ReadConfigurationFile(const QString &aFileName)
{
    QFile file(aFileName);
    if (aFileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ConfigurationFileLines(file.readAll());
}

std::optional<QString> ConfigurationValueText(const QStringList &aLines, const QString &aKey)
{
    for (const QString &line : aLines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(line).left(eq).trimmed() == aKey)
            return line.mid(eq + 1);
    }
    return std::nullopt;
}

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
    const int32_t v = text->trimmed().toInt(&ok, 10);
    if (!ok)
        return TConfigurationValue::NotANumber;
    aValue = v;
    return TConfigurationValue::Read;
}

QString ConfigurationText(const QStringList &aLines, const QString &aKey, const QString &aDefault)
{
    return ConfigurationValueText(aLines, aKey).value_or(aDefault);
}

std::optional<int64_t> ConfigurationFileDeviceID(const QStringList &aLines)
{
    if (aLines.size() < 5 || !aLines.at(0).contains(ConfigurationFileComment))
        return std::nullopt;
    const QString &line = aLines.at(4);
    const qsizetype at = line.indexOf(ConfigurationFileSerialMark);
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    const int64_t id = line.mid(at + ConfigurationFileSerialMark.size()).trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return id;
}

const QList<int32_t> &ConfigurationTakeOverParameters()
{
    static const QList<int32_t> list{80, 81, 1,  2,  3,  4,  5,  7,  6,  8,  18, 11, 12, 13, 16,
                                     17, 19, 40, 43, 49, 46, 75, 76, 73, 45, 50, 42, 47, 48};
    return list;
}

TConfigurationImport ImportConfigurationLines(const QStringList &aLines, int64_t aDeviceID, TParameterItems *aImage,
                                              TVMTHolder *aTable, const TConfigurationImportSteps &aSteps)
{
    if (!aImage || !aTable)
        return TConfigurationImport::ParameterMissing;
    const std::optional<int64_t> fileID = ConfigurationFileDeviceID(aLines);
    if (!fileID)
        return TConfigurationImport::NotAConfigurationFile;
    if ((*fileID < 0 || *fileID != aDeviceID) && !(aSteps.ConfirmMismatch && aSteps.ConfirmMismatch(aDeviceID, *fileID)))
        return TConfigurationImport::MismatchRefused;

    // Every entry first: one value that is no number refuses the whole file.
    Say(aSteps, QStringLiteral("Paraméterek betöltése..."));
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
        if (read == TConfigurationValue::NotANumber)
            return TConfigurationImport::Damaged;
        value.InFile = read == TConfigurationValue::Read;
        values.insert(key.P, value);
    }
    Say(aSteps, QStringLiteral("Paraméterek betöltése kész."));

    // Every parameter to take over must be in the image, and a value the file gives
    // must fit there. A default the item cannot hold leaves the item's value.
    for (const int32_t p : ConfigurationTakeOverParameters()) {
        const TParameterItem *item = aImage->GetItemByPID(p);
        if (!item)
            return TConfigurationImport::ParameterMissing;
        const auto value = values.constFind(p);
        if (value == values.cend() || !value->InFile || value->IsText || IsTextValueType(item->ValueType()))
            continue;
        if (!item->ThisValueIsPossibleAssignIn(ImageValue(item, value->Number)))
            return TConfigurationImport::Damaged;
    }

    // The new table, complete, before anything changes.
    const int32_t points = int32_t(values.value(VMTPointCountP).Number);
    const int32_t maxPoints = aTable->TableMaxSize() > 0 ? std::min(aTable->TableMaxSize(), VMTMaxPoints) : VMTMaxPoints;
    if (points < 0 || points > maxPoints)
        return TConfigurationImport::Damaged;
    QList<std::pair<float, float>> pairs; // input (level), output (volume)
    if (points > 0) {
        Say(aSteps, QStringLiteral("VMT betöltése..."));
        if (aSteps.Progress)
            aSteps.Progress(points, 0);
        for (int32_t i = 1; i <= points; ++i) {
            float level = 0;
            float volume = 0;
            const TConfigurationValue in = ConfigurationFloat(aLines, QStringLiteral("Level%1").arg(i), 0, level);
            const TConfigurationValue out = ConfigurationFloat(aLines, QStringLiteral("Volume%1").arg(i), 0, volume);
            if (in == TConfigurationValue::NotANumber || out == TConfigurationValue::NotANumber)
                return TConfigurationImport::Damaged;
            if (in == TConfigurationValue::Missing || out == TConfigurationValue::Missing)
                return TConfigurationImport::TablePointMissing;
            pairs.emplace_back(level, volume);
            if (aSteps.Progress)
                aSteps.Progress(points, i);
        }
        Say(aSteps, QStringLiteral("VMT betöltése kész."));
    }

    // The table first, since only it can still refuse; then the parameters, which fit.
    if (points > 0) {
        TVMTHolder before;
        before.Assign(aTable);
        const QString inputUnit = aTable->InputDimStr();
        const QString outputUnit = aTable->OutputDimStr();
        aTable->BeginUpdate();
        aTable->SetTableSize(points);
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
        const bool complete = aTable->GetTableSize() == points;
        if (!complete)
            aTable->Assign(&before);
        aTable->EndUpdate();
        if (!complete)
            return TConfigurationImport::TableRefused;
    }

    aImage->BeginUpdate();
    for (const int32_t p : ConfigurationTakeOverParameters()) {
        TParameterItem *item = aImage->GetItemByPID(p);
        const auto value = values.constFind(p);
        if (value == values.cend())
            continue; // not in the file's entries (the units of the image): kept
        if (IsTextValueType(item->ValueType())) {
            if (value->IsText)
                item->SetValueInStr(value->Text);
        } else if (!value->IsText) {
            const float v = ImageValue(item, value->Number);
            if (item->ThisValueIsPossibleAssignIn(v))
                item->AssignValueChecked(v);
        }
    }
    aImage->EndUpdate();
    return TConfigurationImport::Imported;
}

} // namespace gl200
