#include "T400Frames.h"

// Outside any namespace: the resource's initialiser is a global function.
static void InitT400Pictures() { Q_INIT_RESOURCE(devices_t400_ui); }

TOutputsFrameT400::TOutputsFrameT400(QWidget *parent)
    : TEchoRelayOutputsFrame(QLatin1String(T400RelayDiagramPrefix), parent)
{
    InitT400Pictures();
}
