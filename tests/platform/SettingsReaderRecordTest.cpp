// The settings readers give, for every seed of their fuzz targets, what they gave before
// their look-ups were made linear: the record under data/settings-reader was written by
// the earlier readers and is compared line by line.
#include "IniFile.h"
#include "SettingsStore.h"
#include "TestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString ReaderRecordKey = QStringLiteral("Software\\Ostrand\\VerimoV2");

QDir ReaderRecordData()
{
    // The environment variable has to be set: without it the path starts at the root folder, and
    // the check that the record exists fails.
    return QDir(QString::fromLocal8Bit(qgetenv("VERIMO_TEST_DATA")) + QStringLiteral("/settings-reader"));
}

QDir ReaderRecordCorpus(const QString &aTarget)
{
    // The seeds stay where the fuzz targets keep them.
    return QDir(QDir::cleanPath(QString::fromLocal8Bit(qgetenv("VERIMO_TEST_DATA"))
                                + QStringLiteral("/../../../fuzz/corpus/") + aTarget));
}

// A value shown on one line whatever it holds.
QString ReaderRecordText(const QString &aText)
{
    // The characters listed stay readable and the others outside the unreserved set become percent
    // codes: a line break turns into %0A and a bar into %7C. The record is split at line breaks,
    // so a raw one inside a value would shift the comparison.
    return QString::fromLatin1(aText.toUtf8().toPercentEncoding(" =;[]/\\.,:_-@()"));
}

// Every value below aKey by path as the store reads it, as text, as an integer where it
// reads as one, and as binary data where it holds some.
void ReaderRecordStoreKey(const QString &aKey, QStringList &aOut, int aDepth)
{
    TSettingsStore store;
    if (!store.OpenKeyReadOnly(aKey)) {
        // A key that is listed but does not open gets a line of its own, so the difference shows
        // in the comparison.
        aOut << aKey + QStringLiteral(" (does not open)");
        return;
    }
    const QStringList names = store.GetValueNames();
    const QStringList keys = store.GetKeyNames();
    aOut << aKey + QStringLiteral(" values: ") + ReaderRecordText(names.join(QLatin1Char('|')));
    aOut << aKey + QStringLiteral(" keys: ") + ReaderRecordText(keys.join(QLatin1Char('|')));
    for (const QString &name : names) {
        QString line = aKey + QLatin1Char('\\') + ReaderRecordText(name) + QLatin1Char('=');
        line += store.ValueExists(name) ? QStringLiteral("exists ") : QStringLiteral("missing ");
        // The exception serves as the type test: ReadString raises on binary data. The text is put
        // together before it is appended, so a throw leaves no half entry in the line.
        try {
            line += QStringLiteral("text ") + ReaderRecordText(store.ReadString(name));
        } catch (const ERegistryException &) {
            line += QStringLiteral("binary ") + QString::fromLatin1(store.ReadBinaryData(name).toHex());
        }
        // Tried separately from the text, as a value stored as text may also read as an integer.
        try {
            line += QStringLiteral(" integer %1").arg(store.ReadInteger(name));
        } catch (const ERegistryException &) {
            line += QStringLiteral(" no integer");
        }
        aOut << line;
    }
    // The first key has depth 0, so keys down to four levels below it are read; deeper ones appear
    // only by name in the list of their parent. The limit also ends a walk that would run in a
    // circle.
    if (aDepth < 4)
        for (const QString &sub : keys)
            ReaderRecordStoreKey(aKey + QLatin1Char('\\') + sub, aOut, aDepth + 1);
}

QStringList ReaderRecordStore(const QByteArray &aBytes)
{
    QTemporaryDir root;
    // The storage root is shared by the whole store class, so each seed gets an empty folder of
    // its own and finds nothing of the seed before it.
    TSettingsStore::SetStorageRoot(root.path());
    const QString path = TSettingsStore::StoreFilePath(ReaderRecordKey);
    QStringList out;
    if (!testutil::writeFile(path, aBytes))
        return {QStringLiteral("(not written)")};
    const bool damaged = TSettingsStore::StoreFileDamaged(ReaderRecordKey);
    out << (damaged ? QStringLiteral("damaged") : QStringLiteral("sound"));
    // For a damaged file the verdict is the whole record; its values are not read.
    if (!damaged)
        ReaderRecordStoreKey(ReaderRecordKey, out, 0);
    TSettingsStore::SetStorageRoot(QString());
    return out;
}

// The lines, sections, keys and values as the INI file reads them.
QStringList ReaderRecordIni(const QByteArray &aBytes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("in.ini"));
    if (!testutil::writeFile(path, aBytes))
        return {QStringLiteral("(not written)")};
    const TIniFile ini(path);
    QStringList out;
    for (const QString &line : ini.GetStrings())
        out << QStringLiteral("line ") + ReaderRecordText(line);
    for (const QString &section : ini.ReadSections()) {
        // The section comes from the list and is then looked up by name, so a look-up that
        // disagrees with the list shows as "missing".
        out << QStringLiteral("section ") + ReaderRecordText(section)
                   + (ini.SectionExists(section) ? QStringLiteral(" exists") : QStringLiteral(" missing"));
        for (const QString &line : ini.ReadSectionValues(section))
            out << QStringLiteral(" pair ") + ReaderRecordText(line);
        for (const QString &key : ini.ReadSection(section))
            out << QStringLiteral(" key %1 = %2 exists %3 integer %4 float %5")
                       .arg(ReaderRecordText(key), ReaderRecordText(ini.ReadString(section, key, QStringLiteral("?"))))
                       .arg(ini.ValueExists(section, key))
                       .arg(ini.ReadInteger(section, key, -1))
                       .arg(ini.ReadFloat(section, key, -1), 0, 'g', 17);
        // Another spelling of the section finds the same one.
        const QString upper = section.toUpper();
        out << QStringLiteral(" as %1: %2").arg(ReaderRecordText(upper), ReaderRecordText(ini.ReadSection(upper).join('|')));
    }
    return out;
}

const struct
{
    // Names the folder in both the corpus and the record, so the two have to be called alike.
    const char *Target;
    QStringList (*Read)(const QByteArray &);
} ReaderRecordTargets[] = {
    {"SettingsStoreFile", ReaderRecordStore},
    {"IniFile", ReaderRecordIni},
};

} // namespace

TEST(SettingsReaderRecordTest, EverySeedReadsAsTheEarlierReaderReadIt)
{
    int compared = 0;
    for (const auto &target : ReaderRecordTargets) {
        const QDir corpus = ReaderRecordCorpus(QString::fromLatin1(target.Target));
        const QDir record(ReaderRecordData().filePath(QString::fromLatin1(target.Target)));
        ASSERT_TRUE(record.exists()) << record.path().toStdString();
        // Runs over the records, not the seeds: a seed without a record is passed over, while a
        // record whose seed is gone fails below.
        for (const QString &name : record.entryList(QDir::Files)) {
            SCOPED_TRACE(QStringLiteral("%1/%2").arg(QString::fromLatin1(target.Target), name).toStdString());
            // Drops only the last suffix of the record's name: "a.b.txt" belongs to the seed
            // "a.b".
            const QString seed = corpus.filePath(QFileInfo(name).completeBaseName());
            ASSERT_TRUE(QFileInfo::exists(seed)) << seed.toStdString();
            const QStringList expected = QString::fromUtf8(testutil::readFile(record.filePath(name)))
                                             .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            const QStringList read = target.Read(testutil::readFile(seed));
            EXPECT_EQ(read, expected);
            ++compared;
        }
    }
    // Guards against record folders that exist but are empty, where the loops would compare
    // nothing and the test would pass.
    EXPECT_GE(compared, 15);
}
