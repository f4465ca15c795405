#pragma once

#include <QDockWidget>
#include <QLatin1String>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class QMainWindow;
class QRect;
class QWidget;
class TIniFile;
class TNodeNetworkSettingsHolder;
class TOneDockedSettingsPersistent;

// One network's node log window as the settings file stores it.
struct TNodeLogFormEntry
{
    QString PortName;
    bool NodeEnabled = false;        // the network's node is enabled
    bool LogFormOn = false;          // its log window is switched on
    QDockWidget *LogPanel = nullptr; // the log window's dock panel (not owned)
};

// The main window's part of the settings file and its docked layout: the
// values of section MainForm, the default network settings, the layout
// sections of the system log, the network list and the node log windows, and
// the dock panels made from them (left, right and bottom dock areas of the
// owner, or floating).
//
// The file is shared: other windows keep their own sections in it while the
// program runs. Every save therefore reloads the file, changes only the
// shell's keys and writes it atomically; a failed save keeps the old file.
// Main_Log_Visible, Only_be_start_once and section MainLogForm are only read.
//
// Auto-hide panels do not exist here: a stored Auto_Hide is read (a set one
// without Visible makes the panel visible), the panel docks normally, and 0 is
// written. A panel counts as visible while it is open, also as a background tab
// and while the main window is hidden for closing.
class TMainFormSettings : public QObject
{
    Q_OBJECT
public:
    inline static constexpr QLatin1String MainFormSection{"MainForm"};
    inline static constexpr QLatin1String DefaultNetworkSettingsSection{"DefaultNetworkSettings"};
    inline static constexpr QLatin1String MainLogFormSection{"MainLogForm"};
    inline static constexpr QLatin1String ProjectFormSection{"ProjectForm"};
    inline static constexpr QLatin1String NodeLogFormsSection{"NodeLogForms"};

    // AOwner: the main window whose dock areas take the panels; without one only
    // the file operations work.
    explicit TMainFormSettings(QMainWindow *AOwner);
    ~TMainFormSettings() override;

    QMainWindow *MainWindow() const { return FMainWindow; }

    QString SaveLoadSettingsFileName() const { return FSaveLoadSettingsFileNameWithPath; }
    void SetSaveLoadSettingsFileName(const QString &aPath);

    // Values read by LoadSettingsFile; their initial values are the defaults.
    bool VisibleOnMainLogForm() const { return FVisibleOnMainLogForm; }
    void SetVisibleOnMainLogForm(bool Value) { FVisibleOnMainLogForm = Value; }
    bool VisibleOnNodeLogForm() const { return FVisibleOnNodeLogForm; }
    void SetVisibleOnNodeLogForm(bool Value) { FVisibleOnNodeLogForm = Value; }
    // 0 floating, 1 left, 2 right, 3 bottom.
    int32_t NodeLogFormDefaultDocked() const { return FNodeLogFormDefaultDocked; }
    void SetNodeLogFormDefaultDocked(int32_t Value) { FNodeLogFormDefaultDocked = Value; }
    bool VisibleOnProjectForm() const { return FVisibleOnProjectForm; }
    void SetVisibleOnProjectForm(bool Value) { FVisibleOnProjectForm = Value; }

    // The defaults offered for a new network; not owned.
    TNodeNetworkSettingsHolder *DefaultNetworkSettings() const { return FDefaultNetworkSettings; }
    void SetDefaultNetworkSettings(TNodeNetworkSettingsHolder *Value) { FDefaultNetworkSettings = Value; }

    // Asked at save for the networks whose node log windows may be stored.
    using TGetNodeLogFormsEvent = std::function<std::vector<TNodeLogFormEntry>()>;
    void SetOnGetNodeLogForms(TGetNodeLogFormsEvent Value) { FOnGetNodeLogForms = std::move(Value); }

    // Reads section MainForm and the default network settings. False, with
    // nothing changed, when the file is missing or cannot be read.
    bool LoadSettingsFile(const QString &aPath);
    // What the user is to be told of the last LoadSettingsFile: the values it set back
    // to their defaults; empty when none.
    QString LoadWarning() const { return FLoadWarning; }
    // Writes Program_Version, the main window's placement, the node log and
    // network list keys and layouts, and the default network settings when they
    // changed. False, with the old file kept and a warning logged, when the file
    // cannot be read or written.
    bool SaveSettingsFile(const QString &aPath);
    // Why the last save failed.
    QString ErrorString() const { return FErrorString; }

    // One network's settings from a section, in one update bracket. False
    // without file, section or settings. A number that is no number or outside what
    // a network works with (a CycleTime of 1 to 5000 ms, a TimeOutTime of 300 to 2000 ms,
    // addresses up to MaxPossibleSAddress with the start not after the end, 0 to 5
    // retries) takes its default, marks the settings changed (they are written back) and
    // is listed in aSetBack as "key=value (now default)".
    static bool ReadNetworkSettings(const TIniFile *aFile, const QString &aSection,
                                    TNodeNetworkSettingsHolder *aSettings, QStringList *aSetBack = nullptr);
    // Writes them and clears their changed mark.
    static bool WriteNetworkSettings(TIniFile *aFile, const QString &aSection, TNodeNetworkSettingsHolder *aSettings);

    // A layout section into aRecord; keys that are missing leave the record's
    // values (DockedStateIndex becomes -1, AutoHide false). False without file,
    // record or section.
    static bool ReadDockedSettings(const TIniFile *aFile, const QString &aSection, TOneDockedSettingsPersistent *aRecord);
    static bool ReadDockedSettingsFromFile(const QString &aPath, const QString &aSection, TOneDockedSettingsPersistent *aRecord);
    // The layout of the node log on aPortName, only when aSection lists the port as on.
    static bool ReadNodeLogFormSettings(const QString &aPath, const QString &aSection,
                                        TOneDockedSettingsPersistent *aRecord, const QString &aPortName);
    // A panel's layout into aSection. False without file, section or panel.
    bool WriteDockPanelSettings(TIniFile *aFile, const QString &aSection, QDockWidget *aPanel) const;
    // Rewrites aSection: one key per stored node log (port = 1) and its layout in
    // aSection.<port>. Layout sections of other ports stay.
    void WriteNodeLogFormsSettings(TIniFile *aFile, const QString &aSection) const;

    // Dock panels of the system log (bottom by default) and of the network list
    // (left by default), from their layout sections when present.
    void RestoreDockedLayout(QWidget *aMainLogForm, QWidget *aProjectForm);
    QDockWidget *MainLogFormDockPanel() const { return FMainLogFormDockPanel; }
    QDockWidget *ProjectDockPanel() const { return FProjectDockPanel; }

    // A panel holding aWindow. aDockSite: Qt::NoDockWidgetArea floats it. Unless
    // aUseDefaults or without aRecord, the record decides place, size and
    // visibility. Null without a window.
    QDockWidget *CreateDockPanel(QWidget *aWindow, Qt::DockWidgetArea aDockSite, TOneDockedSettingsPersistent *aRecord,
                                 bool aUseDefaults, bool aVisible);
    // Keeps the floating size and the focus of a panel across docking.
    void HookDockEvents(QDockWidget *aPanel);
    static void SaveDockFocus(QDockWidget *aPanel);
    static void RestoreDockFocus(QDockWidget *aPanel);
    // The first panel docked in aDockSite; null when none.
    QDockWidget *FindFirstDockPanel(Qt::DockWidgetArea aDockSite, const QDockWidget *aExcept = nullptr) const;
    // Frees every dock panel of the main window, the last one first.
    void FreeAllDockPanels();

    // The main window's own placement from section MainForm, kept on a screen.
    void RestoreMainFormPlacement();

    // The dock area of a stored Docked_State_Index: 0 none (floating), 2 right,
    // 3 bottom, any other value left.
    static Qt::DockWidgetArea DockSiteOfIndex(int32_t aDockedStateIndex);
    // A floating window's bounds moved onto the primary screen when no screen shows it.
    static QRect KeepOnScreen(const QRect &aBounds);

private:
    void WriteMainFormPlacement(TIniFile *aFile) const;
    void WriteShellKeys(TIniFile *aFile) const;
    void DockIntoSite(QDockWidget *aPanel, Qt::DockWidgetArea aDockSite, const QRect &aBounds);
    void FloatPanel(QDockWidget *aPanel, Qt::DockWidgetArea aHomeSite, const QRect &aBounds);
    int32_t DockedStateIndexOf(const QDockWidget *aPanel) const;

    QMainWindow *FMainWindow = nullptr; // the owner
    QString FSaveLoadSettingsFileNameWithPath;
    bool FVisibleOnMainLogForm = false;
    bool FVisibleOnNodeLogForm = false;
    int32_t FNodeLogFormDefaultDocked = 3;
    bool FVisibleOnProjectForm = true;
    TNodeNetworkSettingsHolder *FDefaultNetworkSettings = nullptr; // not owned
    TGetNodeLogFormsEvent FOnGetNodeLogForms;
    QPointer<QDockWidget> FMainLogFormDockPanel; // owned by the main window
    QPointer<QDockWidget> FProjectDockPanel;     // owned by the main window
    QString FErrorString;
    QString FLoadWarning;
};
