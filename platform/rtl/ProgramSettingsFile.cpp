#include "ProgramSettingsFile.h"

#include "IniFile.h"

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
    if (aSettingsFileName.isEmpty() || !QFileInfo::exists(aSettingsFileName))
        return true;
    const TIniFile file(aSettingsFileName);
    return file.ReadBool(QStringLiteral("MainForm"), QStringLiteral("Only_be_start_once"), true);
}
