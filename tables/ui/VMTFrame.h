#pragma once

#include "VMTButtonPanel.h"
#include "VMTListFrame.h"

// The button panel of a first-generation frame: its buttons run the frame's
// commands; Gate (unset: always) also holds back "Send" and "Del All", and
// "Save" with GateSave.
TVMTButtonPanel *NewVMTListFramePanel(TVMTList_Frame *Frame, std::function<bool()> Gate, bool GateSave);

// The first-generation linearisation table frame with the button panel at its left.
class TVMT_Frame : public TVMTList_Frame
{
    Q_OBJECT
public:
    explicit TVMT_Frame(QWidget *Parent = nullptr);

    void ApplySendSaveGombState(bool Value) override { FPanel->ApplySendSaveGombState(Value); }
    void ApplyDelAllGombState(bool Value) override { FPanel->ApplyDelAllGombState(Value); }
    void ApplyGombokEnabled(bool Value) override { FPanel->ApplyGombokEnabled(Value); }

    TVMTButtonPanel *VMTJobb_Panel() const { return FPanel; }

private:
    TVMTButtonPanel *FPanel; // child
};
