/*
 * Finds the translation files of one folder, lists them as languages and switches the application
 * between them by installing at most one translator. The constructor builds the list, and Init
 * then picks the stored language. Init and the menu entries both go through SetLocaleID, the one
 * place that changes the translator and the current locale id, which SaveLanguageID stores for the
 * next Init.
 */
#include "LanguagePack.h"

#include "SettingsStore.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QTranslator>
#include <algorithm>

// Q_INIT_RESOURCE works only outside namespaces.
static void LanguagePackInitResources()
{
    Q_INIT_RESOURCE(translations);
}

TLanguagePack::TLanguagePack(QObject *AOwner, const QString &aTranslationsFolder) : QObject(AOwner)
{
    // The default folder lies in the compiled-in resources, so they have to be registered before
    // ListLanguages looks there.
    LanguagePackInitResources();
    // The empty FileName tells SetLocaleID to install no translator, and having this entry in the
    // list lets the fallback of Init succeed.
    FLanguages.push_back(TLanguage{EnglishLocaleID, QStringLiteral("English"), QString()});
    ListLanguages(aTranslationsFolder);
}

TLanguagePack::~TLanguagePack()
{
    if (FTranslator)
        QCoreApplication::removeTranslator(FTranslator.get());
}

void TLanguagePack::ListLanguages(const QString &aFolder)
{
    static const QRegularExpression pattern(QStringLiteral("^verimo_([0-9]{1,5})\\.qm$"));
    const QDir folder(aFolder);
    std::vector<TLanguage> found;
    for (const QString &entry : folder.entryList(QStringList(QStringLiteral("verimo_*.qm")), QDir::Files)) {
        const QRegularExpressionMatch match = pattern.match(entry);
        // The wildcard also lets a name such as "verimo_de.qm" through; it fails the pattern, gets
        // 0 and is skipped below.
        const int32_t id = match.hasMatch() ? match.captured(1).toInt() : 0;
        QTranslator probe;
        if (id <= 0 || id == EnglishLocaleID || !probe.load(folder.filePath(entry)))
            continue;
        const QLocale locale(probe.language());
        QString name = locale.nativeLanguageName();
        // A file without a language code shows its number, such as "1031". This also keeps name
        // from being empty, which name[0] below relies on.
        if (probe.language().isEmpty() || name.isEmpty())
            name = QString::number(id);
        name[0] = name[0].toUpper();
        found.push_back(TLanguage{id, name, folder.filePath(entry)});
    }
    std::sort(found.begin(), found.end(), [](const TLanguage &a, const TLanguage &b) { return a.LocaleID < b.LocaleID; });
    FLanguages.insert(FLanguages.end(), found.begin(), found.end());
}

const TLanguagePack::TLanguage *TLanguagePack::FindLanguage(int32_t aLocaleID) const
{
    for (const TLanguage &language : FLanguages)
        if (language.LocaleID == aLocaleID)
            return &language;
    return nullptr;
}

void TLanguagePack::Init(const QString &aRegistryPath)
{
    int32_t stored = EnglishLocaleID;
    TSettingsStore store;
    if (store.OpenKeyReadOnly(aRegistryPath) && store.ValueExists(LanguageIDValueName)) {
        try {
            stored = store.ReadInteger(LanguageIDValueName);
        } catch (const ERegistryException &) {
            stored = EnglishLocaleID;
        }
    }
    if (!SetLocaleID(stored))
        SetLocaleID(EnglishLocaleID);
}

bool TLanguagePack::SaveLanguageID(const QString &aRegistryPath) const
{
    TSettingsStore store;
    if (!store.OpenKey(aRegistryPath, true))
        return false;
    store.WriteInteger(LanguageIDValueName, FLocaleID);
    return store.CloseKey();
}

bool TLanguagePack::SetLocaleID(int32_t aLocaleID)
{
    const TLanguage *language = FindLanguage(aLocaleID);
    if (!language)
        return false;
    // Loaded before the old translator is touched, so that a file that does not load leaves the
    // language as it was.
    std::unique_ptr<QTranslator> translator;
    if (!language->FileName.isEmpty()) {
        translator = std::make_unique<QTranslator>();
        if (!translator->load(language->FileName))
            return false;
    }
    // Taken out while it still exists, since the assignment below deletes it.
    if (FTranslator)
        QCoreApplication::removeTranslator(FTranslator.get());
    FTranslator = std::move(translator);
    if (FTranslator)
        QCoreApplication::installTranslator(FTranslator.get());
    // Choosing the current language again reloads its file but does not run the handler. The
    // handler comes last, so it already sees the new translator and LocaleID().
    const bool changed = FLocaleID != aLocaleID;
    FLocaleID = aLocaleID;
    if (changed && FOnLanguageChanged)
        FOnLanguageChanged(FLocaleID);
    return true;
}

void TLanguagePack::FillLanguageMenu(QMenu *aMenu)
{
    if (!aMenu)
        return;
    aMenu->clear();
    // clear() does not delete the group of an earlier fill, which is a child of the menu of its
    // own; without this, one more would stay behind after each call.
    qDeleteAll(aMenu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    auto *group = new QActionGroup(aMenu);
    group->setExclusive(true);
    for (const TLanguage &language : FLanguages) {
        QAction *action = aMenu->addAction(language.Name);
        action->setCheckable(true);
        // setChecked does not emit triggered, so filling the menu switches nothing.
        action->setChecked(language.LocaleID == FLocaleID);
        group->addAction(action);
        const int32_t id = language.LocaleID;
        connect(action, &QAction::triggered, this, [this, id]() { SetLocaleID(id); });
    }
}
