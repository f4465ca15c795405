/*
 * Overrides the programming window's page factories, so that the inherited window code receives
 * KMQ700 pages through base class pointers. Only the tank page gets its parent here; the others
 * are created without one.
 */
#include "KMQ700PrgWindows.h"

#include "DevWindowRegistration.h"
#include "KMQ700EchoWindows.h"
#include "KMQ700Frames.h"

TEchoThresholdListMapFrame *THARTOstKMQ700PrgWForm::NewEchoListMapFrame() { return new TKMQ700ProEchoListMapFrame; }
TEchoRelayOutputsFrame *THARTOstKMQ700PrgWForm::NewOutputsFrame() { return new TOutputsFrameKMQ700; }
TMeasureOptimalizeFrameKx700Pro *THARTOstKMQ700PrgWForm::NewMeasureOptimalizeFrame()
{
    return new TMeasureOptimalizeFrameKMQ700;
}
TKx700ProDevTankSiloFrame *THARTOstKMQ700PrgWForm::NewTankSiloFrame(QWidget *aParent)
{
    return new TKMQ700DevTankSiloFrame(aParent);
}
