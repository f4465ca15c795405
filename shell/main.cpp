#include "AppVersion.h"
#include "HartUiWindows.h"
#include "LanguagePack.h"
#include "LogForm.h"
#include "MainFormSettings.h"
#include "NetworkAdapters.h"
#include "ProgramSettingsFile.h"
#include "SettingsStore.h"
#include "SingleInstance.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QStandardPaths>
#include <functional>

namespace {

// Until the full main window is in place: a bare window whose caption carries
// the version and build date, with the system log panel and the settings file
// written at close.
class TEntryMainWindow : public QMainWindow
{
public:
    std::function<void()> OnClose;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        hide();
        if (OnClose)
            OnClose();
        event->accept();
    }
};

QString EntryCaption()
{
    const QDateTime built = QDateTime::fromSecsSinceEpoch(qint64((GetAppBuildDateTime() - 25569.0) * 86400.0), Qt::UTC);
    return QStringLiteral("Verimo %1 (%2)").arg(GetAppFileVersionStr(), built.toString(QStringLiteral("yyyy.MM.dd")));
}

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
    TEntryMainWindow window;
    window.setWindowTitle(EntryCaption());
    auto *label = new QLabel(QObject::tr("No network open."), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(1024, 700);

    auto *settings = new TMainFormSettings(&window);
    settings->SetSaveLoadSettingsFileName(SettingsFileNameWithPath());
    settings->LoadSettingsFile(settings->SaveLoadSettingsFileName());
    settings->RestoreMainFormPlacement();
    auto *systemLog = new TLogForm(&window, false, -1);
    systemLog->setWindowTitle(QObject::tr("System Log window"));
    systemLog->resize(800, 150);
    settings->RestoreDockedLayout(systemLog, nullptr);

    window.OnClose = [&]() {
        settings->SaveSettingsFile(settings->SaveLoadSettingsFileName());
        languagePack.SaveLanguageID(ProgramRegistryPath());
    };
    instance.SetOnRestoreRequest([&window]() { TSingleInstance::RestoreWindow(&window); });
    window.show();
    return QApplication::exec();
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
    return RunMainWindow(languagePack, instance);
}
