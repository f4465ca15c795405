#include "AppVersion.h"
#include "DeviceFamilies.h"
#include "HartUiWindows.h"
#include "LanguagePack.h"
#include "NetworkAdapters.h"
#include "ProgramSettingsFile.h"
#include "SettingsStore.h"
#include "SingleInstance.h"
#include "Verimo2MainForm.h"
#include "WheelFocusRule.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {

// A session without XDG_RUNTIME_DIR (a root shell, a virtual X server) would have Qt
// warn on the terminal at every look-up of the runtime folder: the program takes the
// private folder Qt would take and says so once in its log. Before QApplication.
QString EnsureRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return {};
    const QString folder = QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(::getuid());
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    return QStringLiteral("XDG_RUNTIME_DIR is not set: the runtime folder is %1").arg(folder);
}

// Per-user folder of the single-instance lock.
QString EntryRuntimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

int RunMainWindow(TLanguagePack &languagePack, TSingleInstance &instance, const QString &aRuntimeNote,
                  const QStringList &aStoreWarnings)
{
    TMainFormStartup startup;
    startup.Arguments = QCoreApplication::arguments().mid(1);
    startup.LanguagePack = &languagePack;
    if (!aRuntimeNote.isEmpty())
        startup.StartupNotes << aRuntimeNote;
    for (const QString &warning : aStoreWarnings)
        if (!warning.isEmpty())
            startup.StartupWarnings << warning;
    TVerimo2_MainForm window(nullptr, std::move(startup));
    instance.SetOnRestoreRequest([&window]() { window.ApplicationRestore(); });
    window.show();
    const int result = QApplication::exec();
    instance.SetOnRestoreRequest(nullptr);
    return result;
}

} // namespace

// Program entry: settings file, single instance, language, main window.
int main(int argc, char **argv)
{
    const QString runtimeNote = EnsureRuntimeFolder();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Verimo"));
    QApplication::setApplicationName(QStringLiteral("Verimo"));
    QApplication::setApplicationVersion(GetAppFileVersionStr());
    InstallWheelFocusRule();

    SelectSettingsFileName(OldSettingsFileName, QCoreApplication::applicationDirPath(),
                           QDir(TSettingsStore::StorageRoot()).filePath(PerUserSettingsFolderName), GetMacAddressList());
    SetProgramRegistryPath(ProgramRegistryKey);

    TSingleInstance instance(EntryRuntimeFolder());
    if (ReadOnlyBeStartOnce(SettingsFileNameWithPath()) && !instance.TryAcquire()) {
        // Refused start: the running program comes forward; this one ends silently.
        instance.AskHolderToRestore();
        return 0;
    }

    // A damaged store would be read as far as it goes and then rewritten with the rest
    // lost (the port list among it): it is set aside before anything reads it, and the
    // main window tells the user.
    // So is a settings file far larger than the program writes, which every window that
    // keeps a section there would read whole before the main window shows.
    const QStringList storeWarnings{SetBackDamagedProgramStore(ProgramRegistryPath()),
                                    SetBackOversizedSettingsFile(SettingsFileNameWithPath())};

    TLanguagePack languagePack;
    languagePack.Init(ProgramRegistryPath());
    RegisterHartUiWindows();
    RegisterDeviceFamilies();
    return RunMainWindow(languagePack, instance, runtimeNote, storeWarnings);
}
