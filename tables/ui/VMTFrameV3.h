#pragma once

#include "VMTListFrameV3.h"

#include <QLayout>

class QPushButton;

// The right-hand button panel of the linearisation table frames: "Get", "Send"
// and "Del All" in the group "OCT", "Load" and "Save" in the group "File". The
// buttons call the frame's routines; the frame decides their states.
class TVMTButtonPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TVMTButtonPanel(TVMTList_FrameV3 *Frame);

    // The three state slots of a button-panel frame.
    void ApplySendSaveGombState(bool Enabled);
    void ApplyDelAllGombState(bool Enabled);
    void ApplyGombokEnabled(bool Enabled);

    QPushButton *VMT_LekerGomb() const { return FLeker; }
    QPushButton *VMT_ElkuldGomb() const { return FElkuld; }
    QPushButton *VMT_DelAllGomb() const { return FDelAll; }
    QPushButton *VMT_BetoltGomb() const { return FBetolt; }
    QPushButton *VMT_MentesGomb() const { return FMentes; }

private:
    QPushButton *Button(QWidget *Group, const char *Name, const QString &Caption, const QString &Hint);

    TVMTList_FrameV3 *FFrame; // the parent
    QPushButton *FLeker = nullptr, *FElkuld = nullptr, *FDelAll = nullptr; // children
    QPushButton *FBetolt = nullptr, *FMentes = nullptr;
};

// A linearisation table frame (TBase) with the button panel at its right, the
// panel deciding the three button-state slots.
template <class TBase>
class TVMTButtonPanelFrameT : public TBase
{
public:
    explicit TVMTButtonPanelFrameT(QWidget *Parent) : TBase(Parent), FPanel(new TVMTButtonPanel(this))
    {
        this->FrameLayout()->addWidget(FPanel);
    }

    void ApplySendSaveGombState(bool Enabled) override { FPanel->ApplySendSaveGombState(Enabled); }
    void ApplyDelAllGombState(bool Enabled) override { FPanel->ApplyDelAllGombState(Enabled); }
    void ApplyGombokEnabled(bool Enabled) override { FPanel->ApplyGombokEnabled(Enabled); }

    TVMTButtonPanel *VMTListJobbPanel() const { return FPanel; }

private:
    TVMTButtonPanel *FPanel; // child
};

// The linearisation table frame with the button panel at its right.
class TVMT_FrameV3 : public TVMTButtonPanelFrameT<TVMTList_FrameV3>
{
    Q_OBJECT
public:
    explicit TVMT_FrameV3(QWidget *Parent = nullptr);
};
