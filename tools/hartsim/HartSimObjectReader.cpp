/*
 * Converts loosely written JSON values into typed fields and keeps the first failure in a string
 * that the caller owns. A read fetches its value through Take, which also marks the key as used,
 * converts it, and assigns the target only on success. Nested readers write to the same string, so
 * a failure inside one also stops later reads outside it. CheckUnknown belongs after the last
 * read, because it reports what Take has not marked.
 */
#include "HartSimObjectReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

// The error text is held by reference and must outlive this reader and those made by Nested and
// At. If it already holds text, the reader starts out failed.
TObjectReader::TObjectReader(const QJsonObject &object, QString place, QString &error)
    : FObject(object), FPlace(std::move(place)), FError(error)
{
}

void TObjectReader::Fail(const QString &key, const QString &what)
{
    if (FError.isEmpty())
        FError = key.isEmpty() ? QStringLiteral("%1: %2").arg(FPlace, what)
                               : QStringLiteral("%1, \"%2\": %3").arg(FPlace, key, what);
}

QJsonValue TObjectReader::Take(const QString &key)
{
    // If two keys differ only in case, the first one found is taken; the other stays unmarked and
    // CheckUnknown reports it.
    for (auto it = FObject.begin(); it != FObject.end(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0) {
            // Marks the object's own spelling, since CheckUnknown compares exactly.
            FUsed.insert(it.key());
            return it.value();
        }
    return QJsonValue(QJsonValue::Undefined);
}

void TObjectReader::Float(const QString &key, float &target)
{
    const QJsonValue v = Take(key);
    if (v.isUndefined() || Failed())
        return;
    double value = 0;
    // The range is tested before narrowing: 1e39 fits a double but not a float. The finite test
    // catches texts such as "inf", which Qt parses as numbers.
    if (ToDouble(v, value) && std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max())
        target = float(value);
    else
        Fail(key, QStringLiteral("a number was expected"));
}

void TObjectReader::Bool(const QString &key, bool &target)
{
    const QJsonValue v = Take(key);
    if (v.isUndefined() || Failed())
        return;
    if (v.isBool()) {
        target = v.toBool();
        return;
    }
    // Numbers become text first, so 1 and 1.0 both match "1", while 2 fails.
    const QString s = v.isDouble() ? QString::number(v.toDouble()) : v.toString().trimmed().toLower();
    if (s == u"1" || s == u"true" || s == u"yes" || s == u"on")
        target = true;
    else if (s == u"0" || s == u"false" || s == u"no" || s == u"off")
        target = false;
    else
        Fail(key, QStringLiteral("true or false was expected"));
}

void TObjectReader::Text(const QString &key, QString &target, int maxLength)
{
    const QJsonValue v = Take(key);
    if (v.isUndefined() || Failed())
        return;
    if (!v.isString() || v.toString().size() > maxLength)
        Fail(key, QStringLiteral("a text of at most %1 characters was expected").arg(maxLength));
    else
        target = v.toString();
}

void TObjectReader::Bytes(const QString &key, std::optional<QByteArray> &target, int maxLength)
{
    const QJsonValue v = Take(key);
    if (v.isUndefined() || Failed())
        return;
    // Decoded into a local, so a failure leaves the target alone. An empty text sets an empty
    // array, unlike a missing key, which leaves the optional as it was.
    QByteArray bytes;
    if (!ToBytes(v, bytes) || bytes.size() > maxLength)
        Fail(key, QStringLiteral("at most %1 bytes, in hexadecimal or as a list, were expected").arg(maxLength));
    else
        target = bytes;
}

bool TObjectReader::List(const QJsonValue &v, QJsonArray &list) const
{
    if (v.isArray()) {
        list = v.toArray();
        return true;
    }
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        std::vector<std::pair<int64_t, QJsonValue>> items;
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool ok = false;
            const int64_t index = it.key().toLongLong(&ok);
            if (!ok)
                return false;
            items.emplace_back(index, it.value());
        }
        // Object keys come in text order, with "10" before "2", so they are sorted as numbers. The
        // indexes give the order only: items 2 and 10 become items 0 and 1.
        std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        list = QJsonArray();
        for (const auto &item : items)
            list.append(item.second);
        return true;
    }
    if (v.isString()) {
        list = QJsonArray();
        for (const QString &part : v.toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
            list.append(part.trimmed());
        return true;
    }
    return false;
}

bool TObjectReader::ListKey(const QString &key, QJsonArray &list)
{
    const QJsonValue v = Take(key);
    if (v.isUndefined() || Failed())
        return false;
    if (!List(v, list)) {
        Fail(key, QStringLiteral("a list was expected"));
        return false;
    }
    return true;
}

TObjectReader TObjectReader::Nested(const QJsonValue &value, const QString &place)
{
    // toObject gives an empty object for any other kind, so the reader can be built first and the
    // failure gets the nested place.
    TObjectReader nested(value.toObject(), place, FError);
    if (!value.isObject())
        nested.Fail(QString(), QStringLiteral("an object was expected"));
    return nested;
}

TObjectReader TObjectReader::At(const QString &place)
{
    return TObjectReader(QJsonObject(), place, FError);
}

void TObjectReader::CheckUnknown()
{
    for (auto it = FObject.begin(); it != FObject.end(); ++it)
        if (!FUsed.contains(it.key()))
            Fail(it.key(), QStringLiteral("unknown key"));
}

bool TObjectReader::ToInt(const QJsonValue &v, int64_t &value)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Up to 9.0e15, just below 2^53, whole numbers are exact in a double. A fraction such as
        // 2.5 is refused, not rounded.
        if (d != std::floor(d) || std::fabs(d) > 9.0e15)
            return false;
        value = int64_t(d);
        return true;
    }
    if (v.isString()) {
        bool ok = false;
        // Base 0 follows the C prefixes: "0x1F" is 31 and "010" is octal 8.
        value = v.toString().trimmed().toLongLong(&ok, 0);
        return ok;
    }
    return false;
}

bool TObjectReader::ToDouble(const QJsonValue &v, double &value)
{
    if (v.isDouble()) {
        value = v.toDouble();
        return true;
    }
    if (v.isString()) {
        bool ok = false;
        value = v.toString().trimmed().toDouble(&ok);
        return ok;
    }
    return false;
}

bool TObjectReader::ToBytes(const QJsonValue &v, QByteArray &bytes)
{
    if (v.isString()) {
        QByteArray text = v.toString().toLatin1();
        // Spaces go before the digits are counted: "00 1F" leaves four digits for two bytes.
        text.replace(' ', QByteArray());
        if (text.size() % 2 != 0)
            return false;
        // fromHex skips characters that are not hexadecimal, so they must be refused here.
        for (char c : text)
            if (!std::isxdigit(uint8_t(c)))
                return false;
        bytes = QByteArray::fromHex(text);
        return true;
    }
    if (!v.isArray())
        return false;
    for (const QJsonValue &item : v.toArray()) {
        int64_t b = 0;
        // On a bad item the earlier bytes are already appended, so the output counts only when the
        // result is true.
        if (!ToInt(item, b) || b < 0 || b > 255)
            return false;
        bytes.append(char(b));
    }
    return true;
}
