/*
 * Builds the device and file button groups and forwards clicks to the hooks supplied at
 * construction. ApplyGombokEnabled switches "Get" and "Load" directly and leaves the other three
 * to RefreshOn, through which the frame can call the remaining Apply methods. Gate is asked only
 * during those calls, so they must be repeated when its answer changes.
 */
#include "VMTButtonPanel.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

TVMTButtonPanel::TVMTButtonPanel(QWidget *Parent, const QString &DeviceGroupCaption, TVMTButtonPanelHooks Hooks)
    : QWidget(Parent), FHooks(std::move(Hooks))
{
    FDeviceGroup = new QGroupBox(DeviceGroupCaption, this);
    FLeker = Button(FDeviceGroup, "VMT_LekerGomb", tr("Get"), tr("Get from device"), FHooks.Get);
    FElkuld = Button(FDeviceGroup, "VMT_ElkuldGomb", tr("Send"), tr("Send to device"), FHooks.Send);
    FDelAll = Button(FDeviceGroup, "VMT_DelAllGomb", tr("Del All"), tr("Del all VMT item from device"), FHooks.DelAll);
    FFileGroup = new QGroupBox(tr("File"), this);
    FBetolt = Button(FFileGroup, "VMT_BetoltGomb", tr("Load"), tr("VMT list load from file"), FHooks.Load);
    FMentes = Button(FFileGroup, "VMT_MentesGomb", tr("Save"), tr("VMT list save to file"), FHooks.Save);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(FDeviceGroup);
    column->addWidget(FFileGroup);
    column->addStretch();
    // All buttons start disabled until the frame switches them on.
    ApplyGombokEnabled(false);
}

QPushButton *TVMTButtonPanel::Button(QWidget *Group, const char *Name, const QString &Caption, const QString &Hint,
                                     const std::function<void()> &Run)
{
    auto *button = new QPushButton(Caption, Group);
    button->setObjectName(QLatin1String(Name));
    button->setToolTip(Hint);
    // The first button of a group creates its layout; later ones are appended in call order.
    if (!Group->layout())
        new QVBoxLayout(Group);
    Group->layout()->addWidget(button);
    // The lambda keeps its own copy of the hook. An unset hook leaves the button without an
    // action.
    if (Run)
        connect(button, &QPushButton::clicked, this, [Run] { Run(); });
    return button;
}

void TVMTButtonPanel::ApplySendSaveGombState(bool Enabled)
{
    FElkuld->setEnabled(Enabled && Gate());
    // "Save" consults Gate only when GateSave is set.
    FMentes->setEnabled(Enabled && (!FHooks.GateSave || Gate()));
}

void TVMTButtonPanel::ApplyDelAllGombState(bool Enabled)
{
    FDelAll->setEnabled(Enabled && Gate());
}

void TVMTButtonPanel::ApplyGombokEnabled(bool Enabled)
{
    FLeker->setEnabled(Enabled);
    FBetolt->setEnabled(Enabled);
    if (!Enabled) {
        // Switching off overrides the frame's states and skips RefreshOn.
        for (QPushButton *b : {FElkuld, FDelAll, FMentes})
            b->setEnabled(false);
        return;
    }
    if (FHooks.RefreshOn)
        FHooks.RefreshOn();
}
