#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>

// The translated texts of the device descriptions, looked up by key. A key without a
// text answers empty. The locale ids tell which language the texts are in and which
// one the descriptions are written in.
class IHartTextStore
{
public:
    virtual ~IHartTextStore() = default;
    virtual QString Text(const QString &aKey) const = 0;
    virtual uint32_t CurrentLocaleID() const = 0;
    virtual uint32_t NativeLocaleID() const = 0;
};

// The program's store: the installed Qt translators, in the one context
// "DeviceParameters" with the key as source text.
class TQtHartTextStore : public IHartTextStore
{
public:
    static constexpr const char *Context = "DeviceParameters";

    QString Text(const QString &aKey) const override;
    uint32_t CurrentLocaleID() const override { return FCurrentLocaleID; }
    uint32_t NativeLocaleID() const override { return FNativeLocaleID; }
    void SetCurrentLocaleID(uint32_t Value) { FCurrentLocaleID = Value; }
    void SetNativeLocaleID(uint32_t Value) { FNativeLocaleID = Value; }

private:
    uint32_t FCurrentLocaleID = 0;
    uint32_t FNativeLocaleID = 0;
};

// A store over a map of keys and texts.
class TMapHartTextStore : public IHartTextStore
{
public:
    QString Text(const QString &aKey) const override { return FTexts.value(aKey); }
    uint32_t CurrentLocaleID() const override { return FCurrentLocaleID; }
    uint32_t NativeLocaleID() const override { return FNativeLocaleID; }
    void SetText(const QString &aKey, const QString &aText) { FTexts.insert(aKey, aText); }
    void Clear() { FTexts.clear(); }
    void SetCurrentLocaleID(uint32_t Value) { FCurrentLocaleID = Value; }
    void SetNativeLocaleID(uint32_t Value) { FNativeLocaleID = Value; }

private:
    QHash<QString, QString> FTexts;
    uint32_t FCurrentLocaleID = 0;
    uint32_t FNativeLocaleID = 0;
};

// The one program-wide store (never null: an empty map store until one is set).
// Main thread only.
IHartTextStore &HartTextStore();
// Installs the store; null puts the empty one back.
void SetHartTextStore(std::shared_ptr<IHartTextStore> aStore);
