/*
 * Carries the main window's settings between member variables, Qt widgets and the sections of one
 * INI file. LoadSettingsFile fills the members and the default network settings, while
 * SaveSettingsFile opens the file afresh, has WriteShellKeys change the shell's keys and writes
 * the result with one UpdateFile. The helpers that take a TIniFile work on a file already opened
 * by their caller, so that several sections share one load and one write. The window's placement
 * is restored apart from LoadSettingsFile, from the file named by SetSaveLoadSettingsFileName,
 * which has to be set first.
 */
#include "MainFormSettings.h"

#include "AppVersion.h"
#include "DockPanelState.h"
#include "Format.h"
#include "IniFile.h"
#include "NodeNetworkSettingsHolder.h"
#include "OneDockedSettingsPersistent.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <algorithm>

namespace {

// Keys of the main window's own placement in section MainForm; the prefix keeps
// them apart from the shell's keys.
const QString MainFormPlacementLeft = QStringLiteral("Placement_Left");
const QString MainFormPlacementTop = QStringLiteral("Placement_Top");
const QString MainFormPlacementWidth = QStringLiteral("Placement_Width");
const QString MainFormPlacementHeight = QStringLiteral("Placement_Height");
const QString MainFormPlacementMaximized = QStringLiteral("Placement_Maximized");

// Open as a panel: shown, or a background tab, or hidden only with the main window.
bool MainFormSettingsPanelIsOpen(const QDockWidget *panel)
{
    // isVisible would be false for a background tab and under a hidden main window; isHidden asks
    // only about the panel itself. A null panel counts as closed.
    return panel && !panel->isHidden();
}

} // namespace

// The main window is also the QObject parent and deletes this object with itself, so a plain
// pointer to it is enough.
TMainFormSettings::TMainFormSettings(QMainWindow *AOwner) : QObject(AOwner), FMainWindow(AOwner)
{
}

TMainFormSettings::~TMainFormSettings() = default;

void TMainFormSettings::SetSaveLoadSettingsFileName(const QString &aPath)
{
    if (aPath != FSaveLoadSettingsFileNameWithPath)
        FSaveLoadSettingsFileNameWithPath = aPath;
}

bool TMainFormSettings::LoadSettingsFile(const QString &aPath)
{
    // Cleared before the first return, so that a failed load does not show the warning of the one
    // before.
    FLoadWarning.clear();
    if (aPath.isEmpty() || !QFileInfo::exists(aPath))
        return false;
    const TIniFile file(aPath);
    if (!file.LoadedOk())
        return false;
    // The member's present value is passed as the default, so a missing key keeps what was set
    // before the load.
    FVisibleOnMainLogForm = file.ReadBool(MainFormSection, QStringLiteral("Main_Log_Visible"), FVisibleOnMainLogForm);
    FVisibleOnNodeLogForm = file.ReadBool(MainFormSection, QStringLiteral("Node_Log_Visible"), FVisibleOnNodeLogForm);
    FNodeLogFormDefaultDocked = file.ReadInteger(MainFormSection, QStringLiteral("Node_Log_Default_Docked_State_Index"),
                                                 FNodeLogFormDefaultDocked);
    if (file.ValueExists(MainFormSection, QStringLiteral("Project_Form_Visible")))
        FVisibleOnProjectForm = file.ReadBool(MainFormSection, QStringLiteral("Project_Form_Visible"), FVisibleOnProjectForm);
    QStringList setBack;
    // Without a holder or without the section this returns false and leaves setBack empty, and the
    // load still counts as done.
    ReadNetworkSettings(&file, DefaultNetworkSettingsSection, FDefaultNetworkSettings, &setBack);
    if (!setBack.isEmpty())
        FLoadWarning = tr("Values of the program's settings file were out of range and were set back to their "
                          "defaults:")
                       + QLatin1String("\r\n") + QDir::toNativeSeparators(aPath) + QLatin1String("\r\n[")
                       + DefaultNetworkSettingsSection + QLatin1String("]\r\n") + setBack.join(QLatin1String("\r\n"));
    return true;
}

bool TMainFormSettings::SaveSettingsFile(const QString &aPath)
{
    FErrorString.clear();
    if (aPath.isEmpty())
        return false;
    // Reloaded so that sections other windows wrote since start-up survive.
    TIniFile file(aPath);
    // A file that could not be loaded is not written either: saving would replace its contents
    // with the shell's keys alone.
    if (!file.LoadedOk())
        FErrorString = file.ErrorString();
    else {
        WriteShellKeys(&file);
        if (!file.UpdateFile())
            FErrorString = file.ErrorString();
    }
    // The empty text is the mark of success, so a new failure branch above has to set
    // FErrorString.
    if (FErrorString.isEmpty())
        return true;
    qWarning("Settings file %s not saved: %s", qPrintable(aPath), qPrintable(FErrorString));
    return false;
}

void TMainFormSettings::WriteShellKeys(TIniFile *aFile) const
{
    aFile->WriteString(MainFormSection, QStringLiteral("Program_Version"), GetAppFileVersionStr());
    WriteMainFormPlacement(aFile);
    aFile->WriteBool(MainFormSection, QStringLiteral("Node_Log_Visible"), FVisibleOnNodeLogForm);
    aFile->WriteInteger(MainFormSection, QStringLiteral("Node_Log_Default_Docked_State_Index"), FNodeLogFormDefaultDocked);
    // The pointer becomes null when the panel is deleted, so a save has to run before the panels
    // are freed to record their state. Without a panel the key is removed, and the next
    // LoadSettingsFile then leaves FVisibleOnProjectForm at its own value.
    if (FProjectDockPanel)
        aFile->WriteBool(MainFormSection, QStringLiteral("Project_Form_Visible"), MainFormSettingsPanelIsOpen(FProjectDockPanel));
    else
        aFile->DeleteKey(MainFormSection, QStringLiteral("Project_Form_Visible"));
    // With a null panel this writes nothing, so the layout section of an earlier save stays in the
    // file.
    WriteDockPanelSettings(aFile, ProjectFormSection, FProjectDockPanel);
    WriteNodeLogFormsSettings(aFile, NodeLogFormsSection);
    // The changed mark is also set by ReadNetworkSettings when it replaced a value, so corrected
    // numbers reach the file here although the user edited nothing.
    if (FDefaultNetworkSettings && FDefaultNetworkSettings->ChangedSettings())
        WriteNetworkSettings(aFile, DefaultNetworkSettingsSection, FDefaultNetworkSettings);
}

void TMainFormSettings::WriteMainFormPlacement(TIniFile *aFile) const
{
    if (!FMainWindow)
        return;
    // The bounds of the window when it is not maximized. Storing the maximized size instead would
    // leave nothing to go back to when the user restores the window after the next start.
    const QRect bounds = FMainWindow->normalGeometry();
    aFile->WriteInteger(MainFormSection, MainFormPlacementLeft, bounds.left());
    aFile->WriteInteger(MainFormSection, MainFormPlacementTop, bounds.top());
    aFile->WriteInteger(MainFormSection, MainFormPlacementWidth, bounds.width());
    aFile->WriteInteger(MainFormSection, MainFormPlacementHeight, bounds.height());
    aFile->WriteBool(MainFormSection, MainFormPlacementMaximized, FMainWindow->isMaximized());
}

void TMainFormSettings::RestoreMainFormPlacement()
{
    if (!FMainWindow || FSaveLoadSettingsFileNameWithPath.isEmpty() || !QFileInfo::exists(FSaveLoadSettingsFileNameWithPath))
        return;
    const TIniFile file(FSaveLoadSettingsFileNameWithPath);
    // A size is needed to restore anything, while a missing left or top simply reads as 0. A file
    // that has no placement yet leaves the window as it is.
    if (!file.ValueExists(MainFormSection, MainFormPlacementWidth) || !file.ValueExists(MainFormSection, MainFormPlacementHeight))
        return;
    const QRect stored(file.ReadInteger(MainFormSection, MainFormPlacementLeft, 0),
                       file.ReadInteger(MainFormSection, MainFormPlacementTop, 0),
                       file.ReadInteger(MainFormSection, MainFormPlacementWidth, FMainWindow->width()),
                       file.ReadInteger(MainFormSection, MainFormPlacementHeight, FMainWindow->height()));
    if (stored.width() <= 0 || stored.height() <= 0)
        return;
    // The bounds are set before the maximized state, so that they become the size the window
    // returns to when it is restored.
    FMainWindow->setGeometry(KeepOnScreen(stored));
    if (file.ReadBool(MainFormSection, MainFormPlacementMaximized, false))
        FMainWindow->setWindowState(FMainWindow->windowState() | Qt::WindowMaximized);
}

// Reads and checks the numbers first, then hands them to the holder in one go. They are fetched as
// text, so that an entry that is no number can be told from a missing one and quoted to the user
// as it stands in the file. When it returns false, neither the holder nor aSetBack has been
// touched.
bool TMainFormSettings::ReadNetworkSettings(const TIniFile *aFile, const QString &aSection,
                                            TNodeNetworkSettingsHolder *aSettings, QStringList *aSetBack)
{
    if (!aFile || !aSettings || !aFile->SectionExists(aSection))
        return false;
    QStringList setBack;
    // A number the network cannot work with (a cycle time of 0 sends nothing, an address
    // of 300 is cut to a byte) takes the default; the caller tells the user which.
    const auto readInt = [&](const char *key, int32_t def, int32_t low, int32_t high) {
        const QString name = QLatin1String(key);
        // A missing key is no error: it takes the default without being listed.
        if (!aFile->ValueExists(aSection, name))
            return def;
        const QString text = aFile->ReadString(aSection, name, QString());
        int32_t value = 0;
        // For example, TimeOutTime=250 is a number but below the lowest gap time of 300, so
        // "TimeOutTime=250 (now 800)" is listed and 800 returned. Spaces around the number are
        // accepted.
        if (TryStrToInt(text.trimmed(), value) && value >= low && value <= high)
            return value;
        setBack << tr("%1=%2 (now %3)").arg(name, text).arg(def);
        return def;
    };
    const auto readBool = [&](const char *key, bool def) { return aFile->ReadBool(aSection, QLatin1String(key), def); };
    const int32_t maxAddress = aSettings->MaxPossibleSAddress();
    const int32_t cycle = readInt("CycleTime", 800, NetworkCycleTimeMin, NetworkCycleTimeMax);
    const int32_t gap = readInt("TimeOutTime", 800, NetworkGapTimeMin, NetworkGapTimeMax);
    int32_t start = readInt("SearchStartAddress", 0, 0, maxAddress);
    int32_t end = readInt("SearchEndAddress", 15, 0, maxAddress);
    // Each address can be in range while the pair is not: 20 and 10 both pass readInt when
    // maxAddress is at least 20, yet leave nothing to search, so both go back. A start of 20
    // without an end key ends here too, since the end is then 15.
    if (start > end) {
        setBack << tr("SearchStartAddress=%1 after SearchEndAddress=%2 (now 0 and 15)").arg(start).arg(end);
        start = 0;
        // The default end must not pass the holder's own limit when that is below 15.
        end = std::min(15, maxAddress);
    }
    const int32_t retries = readInt("MaxRetryCount", 1, 0, NetworkMaxRetryCountMax);
    // There is no return between here and EndUpdate, so the bracket is closed on the normal path;
    // a new check that can give up belongs above this line.
    aSettings->BeginUpdate();
    aSettings->SetSelectedComPort(aFile->ReadString(aSection, QStringLiteral("COM_port"), QString()));
    aSettings->SetCycleTime(cycle);
    aSettings->SetGapTime(gap);
    aSettings->SetSpecialDetectOn(readBool("SpecialDetectMode", false));
    aSettings->SetSDStartAddress(uint8_t(start));
    aSettings->SetSDEndAddress(uint8_t(end));
    aSettings->SetMaxRetryCount(uint8_t(retries));
    aSettings->SetOnlyFirstDetect(readBool("OnlyFirstDetectOn", false));
    aSettings->SetFullAddressRangeOn(readBool("ScanFullAddressRangeOn", false));
    // The values set back are written at close, so that the file holds what is used.
    if (!setBack.isEmpty())
        aSettings->SetChangedSettings(true);
    aSettings->EndUpdate();
    // The caller's list is replaced, not added to, and becomes empty when every value was
    // accepted.
    if (aSetBack)
        *aSetBack = setBack;
    return true;
}

bool TMainFormSettings::WriteNetworkSettings(TIniFile *aFile, const QString &aSection, TNodeNetworkSettingsHolder *aSettings)
{
    if (!aFile || !aSettings || aSection.isEmpty())
        return false;
    // A port missing from the holder for a moment (gone from the port list) never
    // replaces the one the file has.
    const QString port = aSettings->SelectedComPort();
    // An empty port is written only when the file has none either, which creates the key. With
    // COM3 in the file and no port in the holder, COM3 stays.
    if (!port.isEmpty() || aFile->ReadString(aSection, QStringLiteral("COM_port"), QString()).isEmpty())
        aFile->WriteString(aSection, QStringLiteral("COM_port"), port);
    aFile->WriteInteger(aSection, QStringLiteral("CycleTime"), aSettings->CycleTime());
    // The gap time goes under the key TimeOutTime, from which ReadNetworkSettings takes it. Key
    // names are spelled out in both methods and have to be changed together.
    aFile->WriteInteger(aSection, QStringLiteral("TimeOutTime"), aSettings->GapTime());
    aFile->WriteBool(aSection, QStringLiteral("SpecialDetectMode"), aSettings->SpecialDetectOn());
    aFile->WriteInteger(aSection, QStringLiteral("SearchStartAddress"), aSettings->SDStartAddress());
    aFile->WriteInteger(aSection, QStringLiteral("SearchEndAddress"), aSettings->SDEndAddress());
    aFile->WriteInteger(aSection, QStringLiteral("MaxRetryCount"), aSettings->MaxRetryCount());
    aFile->WriteBool(aSection, QStringLiteral("OnlyFirstDetectOn"), aSettings->OnlyFirstDetect());
    aFile->WriteBool(aSection, QStringLiteral("ScanFullAddressRangeOn"), aSettings->FullAddressRangeOn());
    // From here on WriteShellKeys skips this section until a setting changes again.
    aSettings->SetChangedSettings(false);
    return true;
}

bool TMainFormSettings::ReadDockedSettings(const TIniFile *aFile, const QString &aSection,
                                           TOneDockedSettingsPersistent *aRecord)
{
    if (!aFile || !aRecord || aSection.isEmpty() || !aFile->SectionExists(aSection))
        return false;
    const auto has = [&](const char *key) { return aFile->ValueExists(aSection, QLatin1String(key)); };
    const auto readInt = [&](const char *key, int32_t def) { return aFile->ReadInteger(aSection, QLatin1String(key), def); };
    // A missing index becomes -1, not 0, so the record takes the docked branch below and
    // DockSiteOfIndex puts the panel on the left instead of floating it.
    aRecord->SetDockedStateIndex(readInt("Docked_State_Index", -1));
    aRecord->SetAutoHide(has("Auto_Hide") && aFile->ReadBool(aSection, QStringLiteral("Auto_Hide"), false));
    // Has to come before Visible is read, because that read uses the record's value as its
    // default. A stored Visible=0 therefore still hides the panel; only a missing key makes it
    // visible.
    if (aRecord->AutoHide())
        aRecord->SetVisible(true);
    aRecord->SetTop(readInt("Top", aRecord->Top()));
    aRecord->SetLeft(readInt("Left", aRecord->Left()));
    // A docked panel takes the size it had in its dock area. A floating one (index 0) takes the
    // Original_ size and the Float_ position, the keys WriteDockPanelSettings fills for it.
    if (aRecord->DockedStateIndex() != 0) {
        aRecord->SetWidth(readInt("Width", aRecord->Width()));
        aRecord->SetHeight(readInt("Height", aRecord->Height()));
    } else {
        aRecord->SetWidth(readInt("Original_Width", aRecord->Width()));
        aRecord->SetHeight(readInt("Original_Height", aRecord->Height()));
        aRecord->SetFloatTop(readInt("Float_Top", aRecord->FloatTop()));
        aRecord->SetFloatLeft(readInt("Float_Left", aRecord->FloatLeft()));
    }
    aRecord->SetVisible(aFile->ReadBool(aSection, QStringLiteral("Visible"), aRecord->Visible()));
    return true;
}

bool TMainFormSettings::ReadDockedSettingsFromFile(const QString &aPath, const QString &aSection,
                                                   TOneDockedSettingsPersistent *aRecord)
{
    if (aPath.isEmpty() || aSection.isEmpty() || !aRecord || !QFileInfo::exists(aPath))
        return false;
    const TIniFile file(aPath);
    // A file that is there but lacks the section gives false here. To read several sections, open
    // the file once and call ReadDockedSettings for each.
    return ReadDockedSettings(&file, aSection, aRecord);
}

bool TMainFormSettings::ReadNodeLogFormSettings(const QString &aPath, const QString &aSection,
                                                TOneDockedSettingsPersistent *aRecord, const QString &aPortName)
{
    if (aPath.isEmpty() || aPortName.isEmpty() || !QFileInfo::exists(aPath))
        return false;
    const TIniFile file(aPath);
    // The port's key is the mark that its log was on. For COM3 in section NodeLogForms, that is
    // COM3=1 there, with the layout in section NodeLogForms.COM3. Layouts outlive their mark, so
    // finding the layout section alone is not enough.
    if (!file.ValueExists(aSection, aPortName) || !file.ReadBool(aSection, aPortName, false))
        return false;
    return ReadDockedSettings(&file, aSection + QLatin1Char('.') + aPortName, aRecord);
}

bool TMainFormSettings::WriteDockPanelSettings(TIniFile *aFile, const QString &aSection, QDockWidget *aPanel) const
{
    if (!aFile || aSection.isEmpty() || !aPanel)
        return false;
    const QRect bounds = aPanel->geometry();
    const TDockPanelState *state = TDockPanelState::Of(aPanel);
    // A panel without a TDockPanelState has no separate size to give, so its present size is
    // stored under the Original_ keys as well.
    const QSize original = state ? state->OriginalSize() : bounds.size();
    const auto writeInt = [&](const char *key, int32_t value) { aFile->WriteInteger(aSection, QLatin1String(key), value); };
    writeInt("Docked_State_Index", DockedStateIndexOf(aPanel));
    aFile->WriteBool(aSection, QStringLiteral("Auto_Hide"), false);
    writeInt("Top", bounds.top());
    writeInt("Left", bounds.left());
    writeInt("Width", bounds.width());
    writeInt("Height", bounds.height());
    writeInt("Original_Width", original.width());
    writeInt("Original_Height", original.height());
    // The geometry of a docked panel is relative to the main window, so it is no screen position.
    // The Float_ keys are removed then, so that the file does not keep the place of an earlier
    // floating.
    if (aPanel->isFloating()) {
        writeInt("Float_Top", bounds.top());
        writeInt("Float_Left", bounds.left());
    } else {
        aFile->DeleteKey(aSection, QStringLiteral("Float_Top"));
        aFile->DeleteKey(aSection, QStringLiteral("Float_Left"));
    }
    aFile->WriteBool(aSection, QStringLiteral("Visible"), MainFormSettingsPanelIsOpen(aPanel));
    return true;
}

void TMainFormSettings::WriteNodeLogFormsSettings(TIniFile *aFile, const QString &aSection) const
{
    if (!aFile || aSection.isEmpty())
        return;
    // Erased first, so that ports whose log is now off lose their mark. This happens without a
    // handler too, and then no node log is listed. Only the marks go; the layout sections are
    // separate and remain for when a port is switched on again.
    aFile->EraseSection(aSection);
    if (!FOnGetNodeLogForms)
        return;
    for (const TNodeLogFormEntry &entry : FOnGetNodeLogForms()) {
        // A network is stored only when its node is enabled, its log is on, a panel exists to take
        // the layout from and the port name can serve as the key.
        if (!entry.NodeEnabled || !entry.LogFormOn || !entry.LogPanel || entry.PortName.isEmpty())
            continue;
        // Caught for each entry, so that one port cannot stop the others. The mark is written
        // before the layout; when either fails the handler takes the mark out again, and
        // ReadNodeLogFormSettings then ignores the port.
        try {
            aFile->WriteBool(aSection, entry.PortName, true);
            WriteDockPanelSettings(aFile, aSection + QLatin1Char('.') + entry.PortName, entry.LogPanel);
        } catch (const EIniFileException &e) {
            // A port name that cannot be an INI key: that log's layout is not kept, the rest is.
            aFile->DeleteKey(aSection, entry.PortName);
            qWarning("Node log layout of port %s not stored: %s", qPrintable(entry.PortName), qPrintable(e.Message()));
        }
    }
}
