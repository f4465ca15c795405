#include "ProgramSettingsFile.h"

#include "IniFile.h"
#include "SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString &SettingsFileNameValue()
{
    static QString value;
    return value;
}

QString &ProgramRegistryPathValue()
{
    static QString value;
    return value;
}

QString ProgramSettingsFileWithSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The file name part of the MAC-named settings file; empty without an address.
QString ProgramSettingsFileMacName(const QStringList &macAddresses)
{
    if (macAddresses.isEmpty() || macAddresses.first().isEmpty())
        return QString();
    QString name = macAddresses.first();
    name.remove(QLatin1Char('-'));
    return name + QLatin1String(".ini");
}

} // namespace

QString SettingsFileNameWithPath()
{
    return SettingsFileNameValue();
}

void SetSettingsFileNameWithPath(const QString &Value)
{
    SettingsFileNameValue() = Value;
}

QString ProgramRegistryPath()
{
    return ProgramRegistryPathValue();
}

void SetProgramRegistryPath(const QString &Value)
{
    ProgramRegistryPathValue() = Value;
}

namespace {

QString Translated(const char *aText)
{
    return QCoreApplication::translate("ProgramSettingsFile", aText);
}

// Moves aPath aside as "<file>.damaged" (or, when an earlier one is kept there,
// "<file>.damaged.2", ".3" and so on) and answers what the user is to be told:
// aSetBack, the file and the copy's name; aNotMoved and the file when it cannot be moved.
QString SetAside(const QString &aPath, const QString &aSetBack, const QString &aNotMoved)
{
    // Each damage keeps its own copy: an earlier one may be the only record of settings
    // the user still wants back.
    QString copy = aPath + QLatin1String(".damaged");
    for (int n = 2; QFileInfo::exists(copy) || QFileInfo(copy).isSymLink(); ++n)
        copy = aPath + QStringLiteral(".damaged.%1").arg(n);
    if (!QFile::rename(aPath, copy))
        return aNotMoved + QLatin1String("\r\n") + QDir::toNativeSeparators(aPath);
    return aSetBack + QLatin1String("\r\n") + QDir::toNativeSeparators(aPath) + QLatin1String("\r\n")
           + Translated("The damaged file was kept as:") + QLatin1String("\r\n") + QDir::toNativeSeparators(copy);
}

bool SettingsFileTooLarge(const QString &aFileName)
{
    const QFileInfo info(aFileName);
    return info.exists() && info.size() > MaxSettingsFileSize;
}

} // namespace

QString SetBackDamagedProgramStore(const QString &aRegistryPath)
{
    if (!TSettingsStore::StoreFileDamaged(aRegistryPath))
        return QString();
    return SetAside(TSettingsStore::StoreFilePath(aRegistryPath),
                    Translated("The program's settings file could not be read and was set back to its defaults:"),
                    Translated("The program's settings file could not be read; the program starts with its defaults "
                               "and cannot store its settings there:"));
}

QString SetBackOversizedSettingsFile(const QString &aFileName)
{
    if (aFileName.isEmpty() || !SettingsFileTooLarge(aFileName))
        return QString();
    return SetAside(aFileName,
                    Translated("The settings file of this computer is larger than the program ever writes; it was "
                               "not read and the program starts with its defaults:"),
                    Translated("The settings file of this computer is larger than the program ever writes and cannot "
                               "be set aside; the program starts slowly while it reads it:"));
}

bool IsDirectoryWritable(const QString &aFolder)
{
    if (aFolder.isEmpty())
        return false;
    QFile probe(ProgramSettingsFileWithSlash(aFolder) + QLatin1String("chk.tmp"));
    if (!probe.open(QIODevice::ReadWrite | QIODevice::NewOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

QString SelectSettingsFileName(const QString &aOldFileName, const QString &aProgramFolder,
                               const QString &aPerUserFolder, const QStringList &aMacAddresses)
{
    const QString macName = ProgramSettingsFileMacName(aMacAddresses);
    const QString fileName = macName.isEmpty() ? aOldFileName : macName;
    QString chosen;
    if (IsDirectoryWritable(aProgramFolder)) {
        const QString folder = ProgramSettingsFileWithSlash(aProgramFolder);
        if (!macName.isEmpty() && QFile::exists(folder + aOldFileName) && !QFile::exists(folder + macName))
            QFile::rename(folder + aOldFileName, folder + macName);
        chosen = folder + fileName;
    } else {
        // An installed program's folder is read-only and /tmp is emptied at
        // boot, so the settings go to the user's own configuration folder.
        QDir().mkpath(aPerUserFolder);
        chosen = ProgramSettingsFileWithSlash(aPerUserFolder) + fileName;
    }
    SetSettingsFileNameWithPath(chosen);
    return chosen;
}

bool ReadOnlyBeStartOnce(const QString &aSettingsFileName)
{
    // An oversized file is set aside once the start may touch it: not read here.
    if (aSettingsFileName.isEmpty() || !QFileInfo::exists(aSettingsFileName) || SettingsFileTooLarge(aSettingsFileName))
        return true;
    const TIniFile file(aSettingsFileName);
    return file.ReadBool(QStringLiteral("MainForm"), QStringLiteral("Only_be_start_once"), true);
}
