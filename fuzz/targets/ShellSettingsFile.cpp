// The shell's settings file: any file loads into the main window's values, the default
// network settings and the layout records; saving it keeps every section the shell does
// not own, and what the shell wrote reads back equal.

#include "FuzzSupport.h"

#include "IniFile.h"
#include "MainFormSettings.h"
#include "NodeNetworkSettingsHolder.h"
#include "OneDockedSettingsPersistent.h"
#include "ProgramSettingsFile.h"

namespace {

// Every layout section the shell reads.
void ShellSettingsFileReadLayouts(const QString &aPath)
{
    TOneDockedSettingsPersistent record;
    TMainFormSettings::ReadDockedSettingsFromFile(aPath, QString(TMainFormSettings::MainLogFormSection), &record);
    TMainFormSettings::ReadDockedSettingsFromFile(aPath, QString(TMainFormSettings::ProjectFormSection), &record);
    const QString nodeLogs(TMainFormSettings::NodeLogFormsSection);
    // Every key in the node log section is taken as a port name, and all reads fill the same
    // record, so only the reading itself is exercised here, not the values.
    for (const QString &port : TIniFile(aPath).ReadSection(nodeLogs))
        TMainFormSettings::ReadNodeLogFormSettings(aPath, nodeLogs, &record, port);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QString path = fuzz::WriteScratchFile(QStringLiteral("settings.ini"), fuzz::Bytes(aData, aSize));
    (void)ReadOnlyBeStartOnce(path);
    ShellSettingsFileReadLayouts(path);

    TNodeNetworkSettingsHolder defaults;
    TMainFormSettings settings(nullptr);
    settings.SetDefaultNetworkSettings(&defaults);
    settings.LoadSettingsFile(path);
    defaults.SetChangedSettings(true);
    // Has to be read before the save, which writes to the same path. The order in the condition
    // matters too: a file that did not load cleanly is never saved over, and a refused save ends
    // the run with nothing to compare.
    const TIniFile before(path);
    if (!before.LoadedOk() || !settings.SaveSettingsFile(path))
        return 0;

    const TIniFile after(path);
    // Walks the sections the file had before the save, so one that the save adds goes unnoticed.
    // The two docked layout sections read above are not skipped: this save must leave them
    // unchanged.
    for (const QString &section : before.ReadSections()) {
        if (section.compare(QString(TMainFormSettings::MainFormSection), Qt::CaseInsensitive) == 0
            || section.compare(QString(TMainFormSettings::DefaultNetworkSettingsSection), Qt::CaseInsensitive) == 0
            || section.compare(QString(TMainFormSettings::NodeLogFormsSection), Qt::CaseInsensitive) == 0)
            continue;
        FUZZ_CHECK_EQ(after.ReadSectionValues(section), before.ReadSectionValues(section));
    }

    // Fresh objects, so nothing left in settings or defaults can make the comparison pass. The
    // expected values are those held in memory after loading, not the raw input text.
    TNodeNetworkSettingsHolder reread;
    TMainFormSettings again(nullptr);
    again.SetDefaultNetworkSettings(&reread);
    FUZZ_CHECK(again.LoadSettingsFile(path));
    FUZZ_CHECK_EQ(again.VisibleOnNodeLogForm(), settings.VisibleOnNodeLogForm());
    FUZZ_CHECK_EQ(again.NodeLogFormDefaultDocked(), settings.NodeLogFormDefaultDocked());
    FUZZ_CHECK_EQ(reread.SelectedComPort(), defaults.SelectedComPort());
    FUZZ_CHECK_EQ(reread.CycleTime(), defaults.CycleTime());
    FUZZ_CHECK_EQ(reread.SDEndAddress(), defaults.SDEndAddress());
    return 0;
}
