#pragma once

#include <QLatin1String>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QTranslator;

// The program's languages: English, which the texts are written in, plus one
// translation file per language, "verimo_<locale id>.qm" (locale id as the
// Windows LCID: 1031 German). The choice is the integer value "LanguageID" of
// the program's key in the per-user settings store, read at start and written
// at close. Main thread only.
class TLanguagePack : public QObject
{
    Q_OBJECT
public:
    static constexpr int32_t EnglishLocaleID = 1033;
    inline static constexpr QLatin1String LanguageIDValueName{"LanguageID"};
    inline static constexpr QLatin1String CompiledTranslationsFolder{":/translations"};

    struct TLanguage
    {
        int32_t LocaleID = EnglishLocaleID;
        QString Name;     // in the language itself: "English", "Deutsch"
        QString FileName; // empty for English
    };

    // Lists the languages of aTranslationsFolder (the compiled-in translations by
    // default); nothing is installed yet.
    explicit TLanguagePack(QObject *AOwner = nullptr, const QString &aTranslationsFolder = CompiledTranslationsFolder);
    ~TLanguagePack() override;

    // English first, then the translations by locale id.
    const std::vector<TLanguage> &Languages() const { return FLanguages; }

    // Reads "LanguageID" under aRegistryPath and switches to it; a missing or
    // unreadable value, or a language without its file, gives English.
    void Init(const QString &aRegistryPath);
    // Writes the current locale id as "LanguageID" under aRegistryPath (the key
    // is created when missing). False when the key cannot be written.
    bool SaveLanguageID(const QString &aRegistryPath) const;

    int32_t LocaleID() const { return FLocaleID; }
    // Installs the language's translation (English removes it). False, and
    // nothing changes, for a locale id without a language or a file that does
    // not load.
    bool SetLocaleID(int32_t aLocaleID);

    // Runs after each change of the language with the new locale id.
    void SetOnLanguageChanged(std::function<void(int32_t)> Value) { FOnLanguageChanged = std::move(Value); }

    // Fills aMenu with one checkable entry per language; choosing one switches to it.
    void FillLanguageMenu(QMenu *aMenu);

private:
    void ListLanguages(const QString &aFolder);
    const TLanguage *FindLanguage(int32_t aLocaleID) const;

    std::vector<TLanguage> FLanguages;
    int32_t FLocaleID = EnglishLocaleID;
    std::unique_ptr<QTranslator> FTranslator; // installed while not English
    std::function<void(int32_t)> FOnLanguageChanged;
};
