#pragma once

#include "EchoParamFrames.h"

// The T400's programming frames: the echo families' frames with the T400's pictures.

// The outputs page with the T400's relay diagrams ("T400ReleFunkcio_nn"); the
// programming window shows the relay box by the device's relay presence.
class TOutputsFrameT400 : public TEchoRelayOutputsFrame
{
    Q_OBJECT
public:
    explicit TOutputsFrameT400(QWidget *parent = nullptr);
};

class TDevT400FlowMeasFrame : public TEchoFlowMeasFrame
{
    Q_OBJECT
public:
    using TEchoFlowMeasFrame::TEchoFlowMeasFrame;
};

// The T400 numbers its tank shapes from 0.
class TT400DevTankSiloFrame : public TEchoDevTankSiloFrame
{
    Q_OBJECT
public:
    using TEchoDevTankSiloFrame::TEchoDevTankSiloFrame;
};

class TT400EchoListMapFrame : public TEchoThresholdListMapFrame
{
    Q_OBJECT
public:
    using TEchoThresholdListMapFrame::TEchoThresholdListMapFrame;
};

// The resource name prefix of the T400's relay diagrams.
inline constexpr const char *T400RelayDiagramPrefix = "T400ReleFunkcio";
