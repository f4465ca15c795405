/*
 * Builds the button panel whose hooks run a table frame's commands, and the frame that shows it
 * beside the list. A press goes from panel to frame; button states come back through the frame's
 * Apply... overrides.
 */
#include "VMTFrame.h"

#include <QHBoxLayout>

TVMTButtonPanel *NewVMTListFramePanel(TVMTList_Frame *Frame, std::function<bool()> Gate, bool GateSave)
{
    TVMTButtonPanelHooks hooks;
    hooks.Get = [Frame] { Frame->VMTGet(); };
    hooks.Send = [Frame] { Frame->VMTSend(); };
    hooks.DelAll = [Frame] { Frame->VMTDelAll(); };
    hooks.Load = [Frame] { Frame->VMTLoadFromFile(); };
    hooks.Save = [Frame] { Frame->VMTSaveToFile(); };
    hooks.Gate = std::move(Gate);
    hooks.GateSave = GateSave;
    // Switched on: "Del All" by its flag, then the send/save state.
    hooks.RefreshOn = [Frame] {
        Frame->ApplyDelAllGombState(Frame->DelAllGombEnabled());
        Frame->RefreshSendSaveGombState();
    };
    auto *panel = new TVMTButtonPanel(Frame, QObject::tr("VMT"), std::move(hooks));
    panel->setObjectName(QStringLiteral("VMTJobb_Panel"));
    return panel;
}

TVMT_Frame::TVMT_Frame(QWidget *Parent) : TVMTList_Frame(Parent), FPanel(NewVMTListFramePanel(this, {}, false))
{
    // Index 0 puts the panel ahead of the list panel the base constructor added.
    FrameRow()->insertWidget(0, FPanel);
}
