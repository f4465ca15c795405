#pragma once

#include "Kx700ProPrgWindows.h"

// The programming window of the KMQ700: the Kx700Pro's code with the KMQ700's form
// data (its V3 definition and unit table, the model's value name lists, no error mask
// or flow page), the KMQ700's echo page and its own profile frames.
class THARTOstKMQ700PrgWForm : public THARTOstKx700ProPrgWForm
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    using THARTOstKx700ProPrgWForm::THARTOstKx700ProPrgWForm;
    TEchoThresholdListMapFrame *NewEchoListMapFrame() override;
    TEchoRelayOutputsFrame *NewOutputsFrame() override;
    TMeasureOptimalizeFrameKx700Pro *NewMeasureOptimalizeFrame() override;
    TKx700ProDevTankSiloFrame *NewTankSiloFrame(QWidget *aParent) override;
};
