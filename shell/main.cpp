#include "AppVersion.h"
#include "DeviceFamilies.h"
#include "HartUiWindows.h"
#include "LanguagePack.h"
#include "NetworkAdapters.h"
#include "ProgramSettingsFile.h"
#include "SettingsStore.h"
#include "SingleInstance.h"
#include "Verimo2MainForm.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

// Per-user folder of the single-instance lock.
QString EntryRuntimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

int RunMainWindow(TLanguagePack &languagePack, TSingleInstance &instance)
{
    TMainFormStartup startup;
    startup.Arguments = QCoreApplication::arguments().mid(1);
    startup.LanguagePack = &languagePack;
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
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Verimo"));
    QApplication::setApplicationName(QStringLiteral("Verimo"));
    QApplication::setApplicationVersion(GetAppFileVersionStr());

    SelectSettingsFileName(OldSettingsFileName, QCoreApplication::applicationDirPath(),
                           QDir(TSettingsStore::StorageRoot()).filePath(PerUserSettingsFolderName), GetMacAddressList());
    SetProgramRegistryPath(ProgramRegistryKey);

    TSingleInstance instance(EntryRuntimeFolder());
    if (ReadOnlyBeStartOnce(SettingsFileNameWithPath()) && !instance.TryAcquire()) {
        // Refused start: the running program comes forward; this one ends silently.
        instance.AskHolderToRestore();
        return 0;
    }

    TLanguagePack languagePack;
    languagePack.Init(ProgramRegistryPath());
    RegisterHartUiWindows();
    RegisterDeviceFamilies();
    return RunMainWindow(languagePack, instance);
}
