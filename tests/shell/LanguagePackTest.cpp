/*
 * Drives TLanguagePack against a throwaway translations folder and settings store: which languages
 * it lists, how a choice switches the text, and how that choice survives to the next start.
 * LanguageFixture has to exist before the pack, since it fills the folder the pack is pointed at
 * and redirects the settings store. Installed translations are shared by the whole process, so
 * LanguagePackTestText is the probe for whether a pack has taken effect or let go.
 */
#include "LanguagePack.h"
#include "ProgramSettingsFile.h"
#include "SettingsStore.h"

#include "TestUtil.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The lookup runs at each call, so the result follows the translators installed at that moment:
// the English source text or the German one.
QString LanguagePackTestText()
{
    return QCoreApplication::translate("LanguagePackTest", "Add Network");
}

// A translations folder with German, a damaged French file and a stray file,
// and a settings store of its own.
struct LanguageFixture
{
    QTemporaryDir Translations;
    QTemporaryDir Store;
    const QString Key = QString(ProgramRegistryKey);

    LanguageFixture()
    {
        const QString data = QString::fromLocal8Bit(qgetenv("VERIMO_TEST_DATA"));
        EXPECT_TRUE(QFile::copy(data + QStringLiteral("/verimo_1031.qm"), Translations.filePath(QStringLiteral("verimo_1031.qm"))));
        EXPECT_TRUE(testutil::writeFile(Translations.filePath(QStringLiteral("verimo_1036.qm")), "not a translation"));
        EXPECT_TRUE(testutil::writeFile(Translations.filePath(QStringLiteral("notes.txt")), "x"));
        TSettingsStore::SetStorageRoot(Store.path());
    }
    // The body runs before the member folders are deleted, so the storage root no longer points
    // into Store when that folder goes.
    ~LanguageFixture() { TSettingsStore::SetStorageRoot(QString()); }

    void StoreValue(const QString &value) const
    {
        TSettingsStore store;
        ASSERT_TRUE(store.OpenKey(Key, true));
        store.WriteString(QString(TLanguagePack::LanguageIDValueName), value);
    }
};

} // namespace

TEST(LanguagePack, ListsEnglishAndTheTranslationsThatLoad)
{
    LanguageFixture f;
    TLanguagePack pack(nullptr, f.Translations.path());
    // The damaged 1036 file and notes.txt must both be left out, which leaves English and German.
    ASSERT_EQ(pack.Languages().size(), 2u);
    EXPECT_EQ(pack.Languages()[0].LocaleID, 1033);
    EXPECT_EQ(pack.Languages()[0].Name, QStringLiteral("English"));
    EXPECT_EQ(pack.Languages()[1].LocaleID, 1031);
    EXPECT_EQ(pack.Languages()[1].Name, QStringLiteral("Deutsch"));
}

TEST(LanguagePack, ChoiceIsWrittenAtCloseAndReadAtTheNextStart)
{
    LanguageFixture f;
    {
        TLanguagePack pack(nullptr, f.Translations.path());
        pack.Init(f.Key);
        EXPECT_EQ(pack.LocaleID(), TLanguagePack::EnglishLocaleID);
        EXPECT_EQ(LanguagePackTestText(), QStringLiteral("Add Network"));
        int32_t announced = 0;
        pack.SetOnLanguageChanged([&](int32_t id) { announced = id; });
        ASSERT_TRUE(pack.SetLocaleID(1031));
        EXPECT_EQ(announced, 1031);
        EXPECT_EQ(LanguagePackTestText(), QString::fromUtf8("Netzwerk hinzufügen"));
        // 1036 has a file that does not load and 9999 has none; a refused choice must leave German
        // current.
        EXPECT_FALSE(pack.SetLocaleID(1036));
        EXPECT_FALSE(pack.SetLocaleID(9999));
        EXPECT_EQ(pack.LocaleID(), 1031);
        ASSERT_TRUE(pack.SaveLanguageID(f.Key));
    }
    EXPECT_EQ(LanguagePackTestText(), QStringLiteral("Add Network")); // the pack took its translation with it
    TLanguagePack next(nullptr, f.Translations.path());
    next.Init(f.Key);
    EXPECT_EQ(next.LocaleID(), 1031);
    EXPECT_EQ(LanguagePackTestText(), QString::fromUtf8("Netzwerk hinzufügen"));
}

TEST(LanguagePack, StoredLanguageWithoutAFileOrNotANumberGivesEnglish)
{
    // The three values fail differently: 1036 has a damaged file, "abc" is no number, and 1049 is
    // a number without a file.
    for (const char *stored : {"1036", "abc", "1049"}) {
        SCOPED_TRACE(stored);
        LanguageFixture f;
        f.StoreValue(QString::fromLatin1(stored));
        TLanguagePack pack(nullptr, f.Translations.path());
        pack.Init(f.Key);
        EXPECT_EQ(pack.LocaleID(), TLanguagePack::EnglishLocaleID);
        EXPECT_EQ(LanguagePackTestText(), QStringLiteral("Add Network"));
    }
}

TEST(LanguagePack, LanguageMenuChecksTheCurrentOneAndSwitches)
{
    LanguageFixture f;
    TLanguagePack pack(nullptr, f.Translations.path());
    ASSERT_TRUE(pack.SetLocaleID(1031));
    QMenu menu;
    pack.FillLanguageMenu(&menu);
    // The second fill must replace the first one's entries, so two actions are expected and not
    // four.
    pack.FillLanguageMenu(&menu);
    const QList<QAction *> actions = menu.actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_FALSE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isChecked());
    actions[0]->trigger();
    EXPECT_EQ(pack.LocaleID(), TLanguagePack::EnglishLocaleID);
    EXPECT_TRUE(actions[0]->isChecked());
}
