#pragma once

#include "Exceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QSettings;

// A value that cannot be read (missing, wrong type) or written (no key open,
// key opened read-only).
class ERegistryException : public Exception { public: using Exception::Exception; };

// Per-user settings in place of the current user's registry hive. A key path
// "Software\<Company>\<Program>[\<Sub>...]" is stored in the INI file
// <root>/<Company>/<Program>.conf (root: the user's configuration folder,
// ~/.config), the deeper parts as groups inside it. Key and value names ignore
// case, as registry names do. Only keys below "Software\<Company>\<Program>"
// exist; OpenKey of any other path fails.
//
// Values are written to the file when the key is closed (CloseKey, opening
// another key, or destruction); QSettings writes through a temporary file, so
// a failed write leaves the old file intact. A sub-key without values is not
// kept.
//
// The file is read once for the process, whichever thread opens a key, and read again
// only when it changes on disk: a store far beyond what the program writes would
// otherwise be read whole at each open.
class TSettingsStore
{
public:
    TSettingsStore();
    ~TSettingsStore();
    TSettingsStore(const TSettingsStore &) = delete;
    TSettingsStore &operator=(const TSettingsStore &) = delete;

    // Folder that holds the stores; empty restores the user's configuration
    // folder. Process-wide, for tests.
    static void SetStorageRoot(const QString &folder);
    static QString StorageRoot();

    // The file that holds a program's key ("Software\<Company>\<Program>"); empty for
    // a key of no program.
    static QString StoreFilePath(const QString &programKey);
    // The largest store file that is read. The program writes a few hundred bytes there:
    // a file of megabytes is no store of its own (another file under its name, a copy gone
    // wrong), and reading it would hold up the start and take memory many times its size.
    static constexpr qint64 MaxStoreFileSize = 4 * 1024 * 1024;

    // Whether the program's file does not read whole: larger than MaxStoreFileSize, the
    // INI reader finds it malformed, or it holds bytes the store never writes (not UTF-8;
    // NUL or other control characters). A missing file is not damaged.
    static bool StoreFileDamaged(const QString &programKey);

    // Opens a key for reading and writing; with canCreate a missing key is
    // created. A path starting with '\' or without an open key is absolute,
    // any other path is relative to the open key. False when the key is
    // missing (and not to be created) or its file cannot be written.
    bool OpenKey(const QString &key, bool canCreate);
    bool OpenKeyReadOnly(const QString &key);
    // Writes pending values; false when they could not be written.
    bool CloseKey();
    bool KeyExists(const QString &key) const;
    // Path of the open key ("" when none), as "Software\Company\Program\...".
    QString CurrentPath() const;

    bool ValueExists(const QString &name) const;
    // False when there is no such value.
    bool DeleteValue(const QString &name);
    QStringList GetValueNames() const;
    QStringList GetKeyNames() const;

    // Empty when the value is missing.
    QString ReadString(const QString &name) const;
    void WriteString(const QString &name, const QString &value);
    // Raise ERegistryException when the value is missing or not a number.
    int32_t ReadInteger(const QString &name) const;
    void WriteInteger(const QString &name, int32_t value);
    bool ReadBool(const QString &name) const; // an integer, not 0 is true
    void WriteBool(const QString &name, bool value);
    // Empty when the value is missing.
    QByteArray ReadBinaryData(const QString &name) const;
    void WriteBinaryData(const QString &name, const QByteArray &data);

private:
    struct TLocation
    {
        QString File;
        QStringList Groups; // sub-keys inside the file, as stored
        QStringList Parts;  // the whole path, as given
    };

    bool Resolve(const QString &key, TLocation &location) const;
    bool Open(const QString &key, bool canCreate, bool readOnly);
    QString StoredName(const QString &name) const;
    // Throws unless the open key takes writes; marks it as holding pending writes.
    void CheckWritable(const QString &name);

    std::unique_ptr<QSettings> FSettings; // positioned at the open key's group
    QStringList FCurrentParts;
    bool FReadOnly = false;
    bool FPendingWrites = false; // a value set or removed since the key was opened
};
