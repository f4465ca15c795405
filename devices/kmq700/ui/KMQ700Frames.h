#pragma once

#include "Kx700ProFrames.h"

// The KMQ700's programming frames: the Kx700Pro's, except the outputs page.

// The outputs page of the KMQ700: no startup mode, relay delay or pulse constant; the
// relay mode and function lists are the parameter model's value names.
class TOutputsFrameKMQ700 : public TEchoRelayOutputsFrame
{
    Q_OBJECT
public:
    explicit TOutputsFrameKMQ700(QWidget *parent = nullptr);
};

class TMeasureOptimalizeFrameKMQ700 : public TMeasureOptimalizeFrameKx700Pro
{
    Q_OBJECT
public:
    using TMeasureOptimalizeFrameKx700Pro::TMeasureOptimalizeFrameKx700Pro;
};

class TKMQ700DevTankSiloFrame : public TKx700ProDevTankSiloFrame
{
    Q_OBJECT
public:
    using TKx700ProDevTankSiloFrame::TKx700ProDevTankSiloFrame;
};
