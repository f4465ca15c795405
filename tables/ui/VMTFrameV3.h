#pragma once

#include "VMTButtonPanel.h"
#include "VMTListFrameV3.h"

#include <QLayout>

// A linearisation table frame (TBase) with the button panel at its right, the
// panel deciding the three button-state slots.
template <class TBase>
class TVMTButtonPanelFrameT : public TBase
{
public:
    explicit TVMTButtonPanelFrameT(QWidget *Parent) : TBase(Parent), FPanel(NewPanel())
    {
        this->FrameLayout()->addWidget(FPanel);
    }

    void ApplySendSaveGombState(bool Enabled) override { FPanel->ApplySendSaveGombState(Enabled); }
    void ApplyDelAllGombState(bool Enabled) override { FPanel->ApplyDelAllGombState(Enabled); }
    void ApplyGombokEnabled(bool Enabled) override { FPanel->ApplyGombokEnabled(Enabled); }

    TVMTButtonPanel *VMTListJobbPanel() const { return FPanel; }

private:
    // Send and Del All need the list on; "Del All" follows its flag when the buttons come on.
    TVMTButtonPanel *NewPanel()
    {
        TVMTButtonPanelHooks hooks;
        hooks.Get = [this] { this->VMTGet(); };
        hooks.Send = [this] { this->VMTSend(); };
        hooks.DelAll = [this] { this->VMTDelAll(); };
        hooks.Load = [this] { this->VMTLoadFromFile(true); };
        hooks.Save = [this] { this->VMTSaveToFile(true); };
        hooks.Gate = [this] { return this->ListEnabled(); };
        hooks.RefreshOn = [this] {
            this->ApplyDelAllGombState(this->DelAllGombEnabled());
            this->UpdateSendSaveState();
        };
        auto *panel = new TVMTButtonPanel(this, QObject::tr("OCT"), std::move(hooks));
        panel->setObjectName(QStringLiteral("VMTListJobbPanel"));
        return panel;
    }

    TVMTButtonPanel *FPanel; // child
};

// The linearisation table frame with the button panel at its right.
class TVMT_FrameV3 : public TVMTButtonPanelFrameT<TVMTList_FrameV3>
{
    Q_OBJECT
public:
    explicit TVMT_FrameV3(QWidget *Parent = nullptr);
};
