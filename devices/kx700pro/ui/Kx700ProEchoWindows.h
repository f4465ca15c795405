#pragma once

#include "EchoParamFrames.h"
#include "T400EchoListMapWForm.h"

class TEchoMapInfoParamItem;

// Whether the proximity measurement is on: the parameter is used and its value, cut to
// a whole number, is odd (a value that is not a number never is).
bool Kx700ProProximityActive(const TEchoMapInfoParamItem *p82);

// The echo diagram of the Kx700Pro: the T400's window with a narrow left panel holding
// only the threshold lists, no info parameter list, every echo list row drawn, the
// threshold line drawn from the map alone, the proximity notice of P82, a release that
// skips locked points and keeps a mask's width when its middle point moves, and an info
// parameter write that does not have the curve recomputed.
class TKx700ProEchoListMapWForm : public TT400EchoListMapWForm
{
    Q_OBJECT
public:
    explicit TKx700ProEchoListMapWForm(QWidget *owner = nullptr);

    // The window's differences from the T400's.
    static TVariant Kx700ProVariant();

protected:
    TKx700ProEchoListMapWForm(QWidget *owner, const TVariant &variant);
    void EchoInfoParamsChanged() override;
};

// The echo page of the Kx700Pro programming windows; the page refreshes on its own Get,
// not at the diagram's first start.
class TKx700ProEchoListMapFrame : public TEchoThresholdListMapFrame
{
    Q_OBJECT
public:
    using TEchoThresholdListMapFrame::TEchoThresholdListMapFrame;

protected:
    TBaseListMapWForm *CreateEchoListMapDiagramForm() override;
    TT400EchoListMapWForm *NewThresholdDiagramForm() override;
};
