#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>

// Reads the keys of one object of a simulator set-up into typed fields: the device
// entries, their maker and sub-command objects and a personality's state object.
// Keys ignore case; numbers may be written in hexadecimal with 0x; a value out of
// range or of the wrong kind fails with its place ("device 2, maker, "password": ...").
// The first problem is kept in the shared error text; later reads do nothing once it
// is set, so a reader leaves its targets as they were after a failure.
class TObjectReader
{
public:
    TObjectReader(const QJsonObject &object, QString place, QString &error);

    bool Failed() const { return !FError.isEmpty(); }
    const QString &Place() const { return FPlace; }

    // Fails with the place, the key (when one is given) and what was wrong.
    void Fail(const QString &key, const QString &what);

    // The value of a key, case ignored; undefined when missing. A taken key is known.
    QJsonValue Take(const QString &key);

    template <typename T> void Int(const QString &key, T &target, int64_t min, int64_t max)
    {
        const QJsonValue v = Take(key);
        if (v.isUndefined() || Failed())
            return;
        int64_t value = 0;
        if (ToInt(v, value) && value >= min && value <= max)
            target = T(value);
        else
            Fail(key, QStringLiteral("an integer from %1 to %2 was expected").arg(min).arg(max));
    }
    void Float(const QString &key, float &target);
    void Bool(const QString &key, bool &target);
    void Text(const QString &key, QString &target, int maxLength);
    // Hexadecimal text ("00 1F") or a list of byte values.
    void Bytes(const QString &key, std::optional<QByteArray> &target, int maxLength);

    // A list: a JSON array, an object keyed by indexes (from INI), or a text with commas.
    bool List(const QJsonValue &v, QJsonArray &list) const;
    // The items of a list key; false (nothing to read) when the key is missing or is
    // not a list, which fails.
    bool ListKey(const QString &key, QJsonArray &list);
    // A reader of a nested object that shares this reader's error text; a value that
    // is not an object fails at the nested place.
    TObjectReader Nested(const QJsonValue &value, const QString &place);
    // A reader of no keys at a nested place, to fail there (a list item that is no object).
    TObjectReader At(const QString &place);

    // Every key must have been read.
    void CheckUnknown();

    static bool ToInt(const QJsonValue &v, int64_t &value);
    static bool ToDouble(const QJsonValue &v, double &value);
    static bool ToBytes(const QJsonValue &v, QByteArray &bytes);

private:
    QJsonObject FObject;
    QString FPlace;
    QString &FError;
    QSet<QString> FUsed;
};
