#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

// Where the program keeps its configuration: one INI file per computer and one
// key of the per-user settings store. Both paths are set once at start-up by
// the program entry and read by every window that keeps a section in the file.

// The older, fixed name of the settings file in the program folder.
inline constexpr QLatin1String OldSettingsFileName{"verimo2.ini"};
// The program's key in the per-user settings store.
inline constexpr QLatin1String ProgramRegistryKey{"Software\\Ostrand\\VerimoV2"};
// Folder below the settings store's root that takes the settings file when the
// program folder cannot be written.
inline constexpr QLatin1String PerUserSettingsFolderName{"Ostrand"};

// Full path of the settings file; empty until the entry has chosen it.
QString SettingsFileNameWithPath();
void SetSettingsFileNameWithPath(const QString &Value);
// Key path of the program in the settings store ("Software\Ostrand\VerimoV2").
QString ProgramRegistryPath();
void SetProgramRegistryPath(const QString &Value);

// True when a file can be created in aFolder: "chk.tmp" is created new, closed
// and removed at once. A missing folder, missing rights or a "chk.tmp" left
// behind answer false.
bool IsDirectoryWritable(const QString &aFolder);

// Chooses the settings file, sets SettingsFileNameWithPath and answers it.
// The name is the first MAC address ("00-1A-2B-3C-4D-5E") without "-" plus
// ".ini", or aOldFileName when there is no address. When aProgramFolder can be
// written the file lives there, and an aOldFileName found there without the
// MAC-named file is renamed to it once (a failed rename is ignored). Otherwise
// the same name in aPerUserFolder, created when missing; nothing is moved or
// copied there.
QString SelectSettingsFileName(const QString &aOldFileName, const QString &aProgramFolder,
                               const QString &aPerUserFolder, const QStringList &aMacAddresses);

// When the file of the program's key in the settings store (aRegistryPath) does not
// read whole, it is moved aside as "<file>.damaged" (or, when an earlier damage is kept
// there, "<file>.damaged.2", ".3" and so on: no copy is replaced) so that the program
// starts from its defaults and can store its settings again. Answers what the user is
// to be told, naming the copy; empty when the file is sound or missing.
QString SetBackDamagedProgramStore(const QString &aRegistryPath);

// The largest settings file that is read. The program writes some kilobytes there (its
// networks, windows and lists); a file of megabytes is another file under its name or a
// copy gone wrong, and every window that keeps a section there would read it whole.
inline constexpr qint64 MaxSettingsFileSize = 4 * 1024 * 1024;

// When the settings file aFileName is larger than MaxSettingsFileSize it is moved aside
// as the damaged store is ("<file>.damaged", ".damaged.2", ...) so that the program starts
// from its defaults. Answers what the user is to be told, naming the copy; empty when the
// file is missing or not too large.
QString SetBackOversizedSettingsFile(const QString &aFileName);

// Only_be_start_once of section MainForm in the settings file; true when the
// file, the section or the key is missing, or the file is too large to be read.
bool ReadOnlyBeStartOnce(const QString &aSettingsFileName);
