// The program's settings store file as the start finds it: a file judged damaged is set
// aside byte for byte and the program stores its settings again; a file judged sound is
// read through the store, takes a written value and is still sound, with the value and
// everything it held reading back equal.
//
// Input: the file as it is.

#include "FuzzSupport.h"

#include "ProgramSettingsFile.h"
#include "SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// Every value below aKey, by path, as the store reads it.
void SettingsStoreValues(const QString &aKey, QStringList &aOut, int aDepth = 0)
{
    TSettingsStore store;
    if (!store.OpenKeyReadOnly(aKey))
        return;
    for (const QString &name : store.GetValueNames())
        aOut << aKey + QLatin1Char('\\') + name + QLatin1Char('=') + store.ReadString(name);
    if (aDepth < 4)
        for (const QString &sub : store.GetKeyNames())
            SettingsStoreValues(aKey + QLatin1Char('\\') + sub, aOut, aDepth + 1);
}

// The lines of the root's own values named aName (names ignore case). A sub-key's line may
// begin with the same text, "[FuzzValue=x]" being a section name, and is not one of them.
QStringList RootValueLines(const QString &aKey, const QString &aName)
{
    QStringList lines;
    TSettingsStore store;
    if (!store.OpenKeyReadOnly(aKey))
        return lines;
    for (const QString &name : store.GetValueNames())
        if (name.compare(aName, Qt::CaseInsensitive) == 0)
            lines << aKey + QLatin1Char('\\') + name + QLatin1Char('=') + store.ReadString(name);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    // QSettings keeps what it read of a file for the whole process: each input gets a
    // file name of its own, so that none is read from what an earlier input left.
    static const bool rooted = [] {
        TSettingsStore::SetStorageRoot(fuzz::ScratchPath(QStringLiteral("store")));
        return true;
    }();
    (void)rooted;
    static uint64_t serial = 0;
    const QString key = QStringLiteral("Software\\Fuzz\\Store%1").arg(++serial);
    const QString path = TSettingsStore::StoreFilePath(key);
    const QByteArray bytes = fuzz::Bytes(aData, aSize);
    static const bool folder = QDir().mkpath(QFileInfo(path).path());
    FUZZ_CHECK(folder);
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
    }

    if (TSettingsStore::StoreFileDamaged(key)) {
        FUZZ_CHECK(!SetBackDamagedProgramStore(key).isEmpty());
        FUZZ_CHECK(!QFile::exists(path));
        QFile kept(path + QStringLiteral(".damaged"));
        FUZZ_CHECK(kept.open(QIODevice::ReadOnly));
        FUZZ_CHECK_EQ(kept.readAll(), bytes);
        kept.remove();
        TSettingsStore store;
        FUZZ_CHECK(store.OpenKey(key, true));
        store.WriteInteger(QStringLiteral("LanguageID"), 1038);
        FUZZ_CHECK(store.CloseKey());
        FUZZ_CHECK(!TSettingsStore::StoreFileDamaged(key));
        QFile::remove(path);
        return 0;
    }
    FUZZ_CHECK(SetBackDamagedProgramStore(key).isEmpty());
    QStringList before;
    SettingsStoreValues(key, before);
    const QString fuzzValue = QStringLiteral("FuzzValue");
    const QStringList had = RootValueLines(key, fuzzValue);
    {
        TSettingsStore store;
        FUZZ_CHECK(store.OpenKey(key, true));
        store.WriteString(QStringLiteral("FuzzValue"), QStringLiteral("a = b;c"));
        FUZZ_CHECK(store.CloseKey());
    }
    FUZZ_CHECK(!TSettingsStore::StoreFileDamaged(key));
    QStringList after;
    SettingsStoreValues(key, after);
    // Names ignore case: a FuzzValue the file had is the one overwritten. A hand-edited
    // file may spell the name twice ("fuzzValue", "fuzzvalue"): the store writes the first
    // spelling, and every spelling reads what was written.
    const QStringList written = RootValueLines(key, fuzzValue);
    FUZZ_CHECK(written.size() == std::max<qsizetype>(had.size(), 1));
    for (const QString &line : written)
        FUZZ_CHECK(line.endsWith(QStringLiteral("=a = b;c")));
    // The root's values come first in the lists: removeOne takes the root's line, not a
    // sub-key's that reads the same.
    for (const QString &line : written)
        after.removeOne(line);
    for (const QString &line : had)
        before.removeOne(line);
    FUZZ_CHECK_EQ(after, before);
    QFile::remove(path);
    return 0;
}
