/*
 * Builds the KMQ700 outputs page from the shared relay page with three rows switched off and the
 * whole Kx700 relay modes shown.
 */
#include "KMQ700Frames.h"

TOutputsFrameKMQ700::TOutputsFrameKMQ700(QWidget *parent)
    : TEchoRelayOutputsFrame(QLatin1String(Kx700RelayDiagramPrefix),
                             TEchoRelayOutputsRows{.StartupMode = false, .RelayDelay = false, .PulseConstant = false},
                             parent)
{
    ShowWholeKx700RelayModes(*this);
}
