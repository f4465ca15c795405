#pragma once

#include "Kx700ProPrgWindows.h"

// The programming window of the KMQ700: the Kx700Pro's code with the KMQ700's form
// data (its V3 definition and unit table, the model's value name lists, no error mask
// or flow page) and the KMQ700's echo page.
class THARTOstKMQ700PrgWForm : public THARTOstKx700ProPrgWForm
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    using THARTOstKx700ProPrgWForm::THARTOstKx700ProPrgWForm;
    TEchoThresholdListMapFrame *NewEchoListMapFrame() override;
};

// Registers the window as a programming window under its class name.
void RegisterKMQ700PrgWindows();
