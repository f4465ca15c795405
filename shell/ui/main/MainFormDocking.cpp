// The dock panels of TMainFormSettings: how a stored layout becomes a panel again.

#include "DockPanelState.h"
#include "MainFormSettings.h"
#include "OneDockedSettingsPersistent.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

namespace {

// Part of a floating window that must lie on a screen for the user to reach it.
constexpr int MainFormDockingMinVisibleWidth = 40;
constexpr int MainFormDockingMinVisibleHeight = 20;

} // namespace

// Turns a stored index back into an area, the reverse of DockedStateIndexOf. Anything but 0, 2 and
// 3 gives the left area, so an index of 1, -1 or 9 still yields a place to dock.
Qt::DockWidgetArea TMainFormSettings::DockSiteOfIndex(int32_t aDockedStateIndex)
{
    switch (aDockedStateIndex) {
    case 0:
        return Qt::NoDockWidgetArea;
    case 2:
        return Qt::RightDockWidgetArea;
    case 3:
        return Qt::BottomDockWidgetArea;
    default:
        return Qt::LeftDockWidgetArea;
    }
}

// Floating is tested before the area, so a floating panel gives 0 whatever area the main window
// reports. The result is -1 for the top area, for a panel the main window does not hold and when
// there is no main window; DockSiteOfIndex reads -1 back as left.
int32_t TMainFormSettings::DockedStateIndexOf(const QDockWidget *aPanel) const
{
    if (aPanel->isFloating())
        return 0;
    switch (FMainWindow ? FMainWindow->dockWidgetArea(const_cast<QDockWidget *>(aPanel)) : Qt::NoDockWidgetArea) {
    case Qt::LeftDockWidgetArea:
        return 1;
    case Qt::RightDockWidgetArea:
        return 2;
    case Qt::BottomDockWidgetArea:
        return 3;
    default:
        return -1;
    }
}

// Leaves the bounds alone if a large enough part shows on one screen. Otherwise the window is
// centred on the primary screen and cut to its available size: with a single 1920 by 1040 area, a
// 300 by 200 window at x 1900 shows only 20 pixels and is moved, its size kept.
QRect TMainFormSettings::KeepOnScreen(const QRect &aBounds)
{
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect shown = screen->availableGeometry().intersected(aBounds);
        if (shown.width() >= MainFormDockingMinVisibleWidth && shown.height() >= MainFormDockingMinVisibleHeight)
            return aBounds;
    }
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return aBounds;
    const QRect area = primary->availableGeometry();
    QRect moved(QPoint(0, 0), aBounds.size().boundedTo(area.size()));
    moved.moveCenter(area.center());
    return moved;
}

void TMainFormSettings::RestoreDockedLayout(QWidget *aMainLogForm, QWidget *aProjectForm)
{
    // Each record is seeded from its window before the file is read. If the read returns false,
    // the negated result tells CreateDockPanel to ignore the record and use the window geometry,
    // the given area and the visibility flag.
    TOneDockedSettingsPersistent record;
    record.SetBoundsFromForm(aMainLogForm);
    record.SetVisible(FVisibleOnMainLogForm);
    bool found = ReadDockedSettingsFromFile(FSaveLoadSettingsFileNameWithPath, MainLogFormSection, &record);
    FMainLogFormDockPanel = CreateDockPanel(aMainLogForm, Qt::BottomDockWidgetArea, &record, !found, FVisibleOnMainLogForm);

    TOneDockedSettingsPersistent projectRecord;
    projectRecord.SetBoundsFromForm(aProjectForm);
    projectRecord.SetVisible(FVisibleOnProjectForm);
    found = ReadDockedSettingsFromFile(FSaveLoadSettingsFileNameWithPath, ProjectFormSection, &projectRecord);
    FProjectDockPanel = CreateDockPanel(aProjectForm, Qt::LeftDockWidgetArea, &projectRecord, !found, FVisibleOnProjectForm);
}

QDockWidget *TMainFormSettings::CreateDockPanel(QWidget *aWindow, Qt::DockWidgetArea aDockSite,
                                                TOneDockedSettingsPersistent *aRecord, bool aUseDefaults, bool aVisible)
{
    if (!aWindow || !FMainWindow)
        return nullptr;
    const bool fromRecord = aRecord && !aUseDefaults;
    const QRect bounds = fromRecord ? QRect(aRecord->Left(), aRecord->Top(), aRecord->Width(), aRecord->Height())
                                    : aWindow->geometry();
    auto *panel = new QDockWidget(aWindow->windowTitle(), FMainWindow);
    if (!aWindow->objectName().isEmpty())
        panel->setObjectName(aWindow->objectName() + QLatin1String("DockPanel"));
    panel->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    panel->resize(bounds.size());
    // Must come before docking or floating: FloatPanel stores the original size only in a state
    // object that already exists.
    HookDockEvents(panel);
    panel->setWidget(aWindow); // the window loses its own frame and fills the panel
    // Qt hides a widget that gets a new parent, so without this call the panel would open empty.
    aWindow->show();

    Qt::DockWidgetArea site = aDockSite;
    bool visible = aVisible;
    if (fromRecord) {
        site = DockSiteOfIndex(aRecord->DockedStateIndex());
        visible = aRecord->Visible();
    }
    // A floating panel docks back into the caller's site when the user docks it.
    const Qt::DockWidgetArea home = aDockSite != Qt::NoDockWidgetArea ? aDockSite : Qt::LeftDockWidgetArea;
    if (site != Qt::NoDockWidgetArea)
        DockIntoSite(panel, site, bounds);
    else if (fromRecord && aRecord->DockedStateIndex() == 0)
        FloatPanel(panel, home, QRect(aRecord->FloatLeft(), aRecord->FloatTop(), bounds.width(), bounds.height()));
    else
        FloatPanel(panel, home, bounds);
    panel->setVisible(visible);
    return panel;
}

void TMainFormSettings::DockIntoSite(QDockWidget *aPanel, Qt::DockWidgetArea aDockSite, const QRect &aBounds)
{
    // Looked up before the panel is added. If another panel is docked there, the new one joins it
    // as a tab and shares its size; otherwise one dimension is set, so bounds of 800 by 150 ask
    // for a bottom dock 150 high.
    QDockWidget *first = FindFirstDockPanel(aDockSite, aPanel);
    FMainWindow->addDockWidget(aDockSite, aPanel);
    if (first) {
        FMainWindow->tabifyDockWidget(first, aPanel);
        return;
    }
    if (aDockSite == Qt::BottomDockWidgetArea)
        FMainWindow->resizeDocks({aPanel}, {aBounds.height()}, Qt::Vertical);
    else
        FMainWindow->resizeDocks({aPanel}, {aBounds.width()}, Qt::Horizontal);
}

void TMainFormSettings::FloatPanel(QDockWidget *aPanel, Qt::DockWidgetArea aHomeSite, const QRect &aBounds)
{
    // Docking first gives Qt an area to return the panel to. The geometry waits until the panel
    // floats, because the main window's layout places a docked one.
    FMainWindow->addDockWidget(aHomeSite, aPanel);
    aPanel->setFloating(true);
    const QRect onScreen = KeepOnScreen(aBounds);
    aPanel->setGeometry(onScreen);
    if (TDockPanelState *state = TDockPanelState::Of(aPanel))
        state->SetOriginalSize(onScreen.size());
}

void TMainFormSettings::HookDockEvents(QDockWidget *aPanel)
{
    // A panel that already has its state is left alone, so a second call cannot connect the focus
    // handler twice.
    if (!aPanel || TDockPanelState::Of(aPanel))
        return;
    new TDockPanelState(aPanel);
    // Docking and floating recreate the panel's window, which takes the focus away.
    connect(aPanel, &QDockWidget::topLevelChanged, aPanel, [aPanel]() { RestoreDockFocus(aPanel); });
}

void TMainFormSettings::SaveDockFocus(QDockWidget *aPanel)
{
    if (TDockPanelState *state = TDockPanelState::Of(aPanel))
        state->SaveDockFocus();
}

void TMainFormSettings::RestoreDockFocus(QDockWidget *aPanel)
{
    if (TDockPanelState *state = TDockPanelState::Of(aPanel))
        state->RestoreDockFocus();
}

QDockWidget *TMainFormSettings::FindFirstDockPanel(Qt::DockWidgetArea aDockSite, const QDockWidget *aExcept) const
{
    if (!FMainWindow)
        return nullptr;
    // Only direct children count, so dock panels nested inside other windows are not taken for tab
    // partners; floating ones are passed over as well.
    const QList<QDockWidget *> panels = FMainWindow->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QDockWidget *panel : panels)
        if (panel != aExcept && !panel->isFloating() && FMainWindow->dockWidgetArea(panel) == aDockSite)
            return panel;
    return nullptr;
}

void TMainFormSettings::FreeAllDockPanels()
{
    if (!FMainWindow)
        return;
    // The list is taken before the first delete, so panels leaving the main window do not disturb
    // the walk. The window inside a panel is its child and goes with it.
    const QList<QDockWidget *> panels = FMainWindow->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        delete *it;
}
