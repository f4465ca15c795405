#include "SettingsStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <atomic>
#include <cctype>
#include <memory>

namespace {

QString &StorageRootOverride()
{
    static QString root;
    return root;
}

// QSettings reads '/' and '\' in a name as group separators; registry value
// names may hold both ("\Device\Serial0").
QString EncodeName(QString name)
{
    name.replace(QLatin1Char('%'), QLatin1String("%25"));
    name.replace(QLatin1Char('/'), QLatin1String("%2F"));
    name.replace(QLatin1Char('\\'), QLatin1String("%5C"));
    return name;
}

QString DecodeName(QString name)
{
    name.replace(QLatin1String("%5C"), QLatin1String("\\"));
    name.replace(QLatin1String("%2F"), QLatin1String("/"));
    name.replace(QLatin1String("%25"), QLatin1String("%"));
    return name;
}

// The stored spelling of name among entries (case ignored), or name itself.
QString MatchName(const QStringList &entries, const QString &name, bool encoded)
{
    for (const QString &entry : entries)
        if ((encoded ? DecodeName(entry) : entry).compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return encoded ? EncodeName(name) : name;
}

// The sub-keys or the values of one group of a store file as QSettings lists them, with
// the first stored spelling of each name (decoded, case folded): a walk over every key
// of a file asks each group's lists once instead of once per name, which would make
// reading a file of many keys take the square of their number.
struct TStoreGroupNames
{
    QStringList Entries;
    QHash<QString, QString> FirstSpelling;
};

// What one file's groups list, for as long as the file is the one read last, unchanged on
// disk and unwritten by this process (a write in any store bumps the generation). One
// file at a time: the program reads one store, and the port list's thread reads it too.
struct TStoreFileNames
{
    QString File;
    qint64 Size = -1;
    QDateTime Modified;
    quint64 Generation = 0;
    QHash<QString, TStoreGroupNames> Groups; // by group path, 'k' or 'g' in front
};

std::atomic<quint64> &StoreWriteGeneration()
{
    static std::atomic<quint64> generation{0};
    return generation;
}

QMutex &StoreFileNamesLock()
{
    static QMutex lock;
    return lock;
}

TStoreFileNames &StoreFileNames()
{
    static TStoreFileNames names;
    return names;
}

// The stored spelling of name among the group's sub-keys (groups) or values, or the
// spelling the store writes for it when there is none; with exists, whether there is one.
QString CachedStoredName(QSettings &settings, bool groups, const QString &name, bool *exists = nullptr)
{
    const QFileInfo info(settings.fileName());
    const quint64 generation = StoreWriteGeneration().load();
    QMutexLocker locker(&StoreFileNamesLock());
    TStoreFileNames &file = StoreFileNames();
    if (file.File != settings.fileName() || file.Size != info.size() || file.Modified != info.lastModified()
        || file.Generation != generation) {
        file = TStoreFileNames();
        file.File = settings.fileName();
        file.Size = info.size();
        file.Modified = info.lastModified();
        file.Generation = generation;
    }
    const QString path = QLatin1Char(groups ? 'g' : 'k') + settings.group();
    auto it = file.Groups.find(path);
    if (it == file.Groups.end()) {
        TStoreGroupNames names;
        names.Entries = groups ? settings.childGroups() : settings.childKeys();
        for (const QString &entry : std::as_const(names.Entries)) {
            const QString folded = DecodeName(entry).toCaseFolded();
            if (!names.FirstSpelling.contains(folded))
                names.FirstSpelling.insert(folded, entry);
        }
        it = file.Groups.insert(path, std::move(names));
    }
    const auto found = it->FirstSpelling.constFind(name.toCaseFolded());
    if (exists)
        *exists = found != it->FirstSpelling.constEnd();
    return found != it->FirstSpelling.constEnd() ? *found : EncodeName(name);
}

// QSettings shares what it read of a file among all its objects on that file, but keeps it
// once the last of them is gone only for a file of a few hundred values: each open of a
// larger store read and parsed the whole file again, at many times its size in memory (and
// on each thread that opened it). One object held on the store file read last keeps that
// one read for the process; QSettings reads the file again when it changes on disk. One
// file at a time, as the program has one store.
struct THeldStoreFile
{
    QMutex Lock;
    QString File;
    std::unique_ptr<QSettings> Settings;
};

THeldStoreFile &HeldStoreFile()
{
    static THeldStoreFile held;
    return held;
}

// Whether file is the one held.
bool StoreFileHeld(const QString &file)
{
    THeldStoreFile &held = HeldStoreFile();
    QMutexLocker locker(&held.Lock);
    return held.Settings && held.File == file;
}

// Holds file (letting go of the one held before); when that reads it, the status of the
// read, which QSettings tells only the object that reads.
QSettings::Status HoldStoreFile(const QString &file)
{
    THeldStoreFile &held = HeldStoreFile();
    QMutexLocker locker(&held.Lock);
    if (held.Settings && held.File == file)
        return QSettings::NoError;
    held.Settings.reset();
    held.File = file;
    held.Settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    return held.Settings->status();
}

void ReleaseHeldStoreFile()
{
    THeldStoreFile &held = HeldStoreFile();
    QMutexLocker locker(&held.Lock);
    held.Settings.reset();
    held.File.clear();
}

// Walks into the groups of path on settings, taking the stored spelling of each;
// false when one is missing.
bool EnterGroups(QSettings &settings, const QStringList &groups, bool mustExist)
{
    for (const QString &group : groups) {
        bool exists = false;
        const QString stored = CachedStoredName(settings, true, group, &exists);
        if (mustExist && !exists)
            return false;
        settings.beginGroup(stored);
    }
    return true;
}

// Whether the store could have written the section or key name: QSettings writes
// letters, digits, '_', '-', '.', a backslash for a group separator and escapes every other
// character as %XX or %UXXXX. Another name ("[TypeID=5]" of a parameter text file) means
// another kind of file, which the store would read and rewrite under a mangled name.
// A group named "General" is written as "%General".
bool NameStoreCouldWrite(QStringView name)
{
    if (name == QLatin1String("%General"))
        return true;
    const auto hex = [](QChar c) { return std::isxdigit(static_cast<unsigned char>(c.toLatin1())) != 0; };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            continue;
        if (c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('\\'))
            continue;
        if (c != QLatin1Char('%'))
            return false;
        const bool wide = i + 1 < name.size() && name.at(i + 1) == QLatin1Char('U');
        const qsizetype digits = wide ? 4 : 2;
        const qsizetype first = i + (wide ? 2 : 1);
        if (first + digits > name.size())
            return false;
        for (qsizetype k = first; k < first + digits; ++k)
            if (!hex(name.at(k)))
                return false;
        i = first + digits - 1;
    }
    return true;
}

[[noreturn]] void RaiseGetFailed(const QString &name)
{
    throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
}

[[noreturn]] void RaiseInvalidType(const QString &name)
{
    throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}

} // namespace

TSettingsStore::TSettingsStore() = default;

TSettingsStore::~TSettingsStore()
{
    CloseKey();
}

void TSettingsStore::SetStorageRoot(const QString &folder)
{
    StorageRootOverride() = folder;
    ReleaseHeldStoreFile();
}

QString TSettingsStore::StorageRoot()
{
    const QString &root = StorageRootOverride();
    return root.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) : root;
}

QString TSettingsStore::StoreFilePath(const QString &programKey)
{
    TSettingsStore store;
    TLocation location;
    return store.Resolve(programKey, location) ? location.File : QString();
}

bool TSettingsStore::StoreFileDamaged(const QString &programKey)
{
    const QString path = StoreFilePath(programKey);
    QFile file(path);
    if (path.isEmpty() || !file.exists())
        return false;
    if (file.size() > MaxStoreFileSize || !file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return true;
    for (const QChar c : text)
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            || c.unicode() == 0x7F)
            return true;
    // Every line an INI reader takes: empty, a comment, a whole section header or an entry,
    // each with a name the store writes.
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView l = line.trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char(';')) || l.startsWith(QLatin1Char('#')))
            continue;
        if (l.startsWith(QLatin1Char('[')) ? !l.contains(QLatin1Char(']')) : !l.contains(QLatin1Char('=')))
            return true;
        const QStringView name = l.startsWith(QLatin1Char('['))
                                     ? l.mid(1, l.lastIndexOf(QLatin1Char(']')) - 1).trimmed()
                                     : l.left(l.indexOf(QLatin1Char('='))).trimmed();
        if (!NameStoreCouldWrite(name))
            return true;
    }
    // And what the store's own reader refuses (a ';' inside a section header cuts it short):
    // QSettings says so in its status only when it reads the file. The start's check is the
    // process's first read, which the store then keeps; a file the process has read before
    // is judged by a copy under a name of its own.
    if (!StoreFileHeld(path))
        return HoldStoreFile(path) != QSettings::NoError;
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/store-XXXXXX.conf"));
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        return false;
    return QSettings(copy.fileName(), QSettings::IniFormat).status() != QSettings::NoError;
}

bool TSettingsStore::Resolve(const QString &key, TLocation &location) const
{
    const QStringList given = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QStringList parts = (key.startsWith(QLatin1Char('\\')) || FCurrentParts.isEmpty()) ? given
                                                                                       : FCurrentParts + given;
    if (parts.size() < 3 || parts[0].compare(QLatin1String("Software"), Qt::CaseInsensitive) != 0)
        return false;
    for (const QString &part : std::as_const(parts))
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    for (int i = 1; i <= 2; ++i)
        if (parts[i].contains(QLatin1Char('/')))
            return false;

    // Company folder and program file keep the spelling they already have on disk.
    const QDir root(StorageRoot());
    // The program file is matched among all files: a "*.conf" name filter would compile a
    // pattern at each look-up, and only a name ending in ".conf" can match anyway.
    const QString company = MatchName(root.entryList(QDir::Dirs | QDir::NoDotAndDotDot), parts[1], false);
    const QString program = MatchName(QDir(root.filePath(company)).entryList(QDir::Files),
                                      parts[2] + QLatin1String(".conf"), false);
    location.File = root.filePath(company + QLatin1Char('/') + program);
    location.Groups = parts.mid(3);
    location.Parts = parts;
    return true;
}

bool TSettingsStore::Open(const QString &key, bool canCreate, bool readOnly)
{
    TLocation location;
    if (!Resolve(key, location))
        return false;
    const QFileInfo info(location.File);
    if (readOnly) {
        if (!info.isFile() || !info.isReadable())
            return false;
    } else {
        if (info.exists()) {
            if (!info.isFile() || !info.isWritable() || !QFileInfo(info.absolutePath()).isWritable())
                return false;
        } else {
            if (!canCreate || !QDir().mkpath(info.absolutePath()))
                return false;
            QFile file(location.File);
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                return false;
        }
    }
    const QSettings::Status read = HoldStoreFile(location.File);
    auto settings = std::make_unique<QSettings>(location.File, QSettings::IniFormat);
    if (read != QSettings::NoError || settings->status() != QSettings::NoError)
        return false;
    if (!EnterGroups(*settings, location.Groups, readOnly || !canCreate))
        return false;

    CloseKey();
    FSettings = std::move(settings);
    FCurrentParts = location.Parts;
    FReadOnly = readOnly;
    return true;
}

bool TSettingsStore::OpenKey(const QString &key, bool canCreate)
{
    return Open(key, canCreate, false);
}

bool TSettingsStore::OpenKeyReadOnly(const QString &key)
{
    return Open(key, false, true);
}

bool TSettingsStore::CloseKey()
{
    if (!FSettings)
        return true;
    FSettings->sync();
    const bool ok = FSettings->status() == QSettings::NoError;
    FSettings.reset();
    FCurrentParts.clear();
    FReadOnly = false;
    FPendingWrites = false;
    return ok;
}

bool TSettingsStore::KeyExists(const QString &key) const
{
    TLocation location;
    if (!Resolve(key, location) || !QFileInfo(location.File).isFile())
        return false;
    HoldStoreFile(location.File);
    QSettings settings(location.File, QSettings::IniFormat);
    return EnterGroups(settings, location.Groups, true);
}

QString TSettingsStore::CurrentPath() const
{
    return FCurrentParts.join(QLatin1Char('\\'));
}

QString TSettingsStore::StoredName(const QString &name) const
{
    // A key with values not yet written lists them from QSettings itself.
    return FPendingWrites ? MatchName(FSettings->childKeys(), name, true) : CachedStoredName(*FSettings, false, name);
}

void TSettingsStore::CheckWritable(const QString &name)
{
    if (!FSettings || FReadOnly)
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
    FPendingWrites = true;
    ++StoreWriteGeneration();
}

bool TSettingsStore::ValueExists(const QString &name) const
{
    return FSettings && FSettings->contains(StoredName(name));
}

bool TSettingsStore::DeleteValue(const QString &name)
{
    if (!FSettings || FReadOnly || !ValueExists(name))
        return false;
    const QString stored = StoredName(name);
    CheckWritable(name);
    FSettings->remove(stored);
    return true;
}

QStringList TSettingsStore::GetValueNames() const
{
    QStringList names;
    if (FSettings)
        for (const QString &name : FSettings->childKeys())
            names.append(DecodeName(name));
    return names;
}

QStringList TSettingsStore::GetKeyNames() const
{
    QStringList names;
    if (FSettings)
        for (const QString &name : FSettings->childGroups())
            if (!name.isEmpty()) // a line "=..." reads as a key without a name, which would open this key again
                names.append(DecodeName(name));
    return names;
}

QString TSettingsStore::ReadString(const QString &name) const
{
    if (!FSettings)
        return QString();
    const QVariant value = FSettings->value(StoredName(name));
    if (!value.isValid())
        return QString();
    if (value.typeId() == QMetaType::QByteArray)
        RaiseInvalidType(name);
    return value.toString();
}

void TSettingsStore::WriteString(const QString &name, const QString &value)
{
    CheckWritable(name);
    FSettings->setValue(StoredName(name), value);
}

int32_t TSettingsStore::ReadInteger(const QString &name) const
{
    if (!FSettings)
        RaiseGetFailed(name);
    const QVariant value = FSettings->value(StoredName(name));
    if (!value.isValid())
        RaiseGetFailed(name);
    if (value.typeId() == QMetaType::QByteArray)
        RaiseInvalidType(name);
    bool ok = false;
    const int32_t result = value.toString().trimmed().toInt(&ok, 10);
    if (!ok)
        RaiseInvalidType(name);
    return result;
}

void TSettingsStore::WriteInteger(const QString &name, int32_t value)
{
    CheckWritable(name);
    FSettings->setValue(StoredName(name), value);
}

bool TSettingsStore::ReadBool(const QString &name) const
{
    return ReadInteger(name) != 0;
}

void TSettingsStore::WriteBool(const QString &name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

QByteArray TSettingsStore::ReadBinaryData(const QString &name) const
{
    if (!FSettings)
        return QByteArray();
    const QVariant value = FSettings->value(StoredName(name));
    if (!value.isValid())
        return QByteArray();
    if (value.typeId() != QMetaType::QByteArray)
        RaiseInvalidType(name);
    return value.toByteArray();
}

void TSettingsStore::WriteBinaryData(const QString &name, const QByteArray &data)
{
    CheckWritable(name);
    FSettings->setValue(StoredName(name), data);
}
