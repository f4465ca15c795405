#pragma once

#include "HARTOstGenericPrgWForm.h"

class TEchoMapFrame;

// The maker-generic programming window of the echo families read by the pair-by-pair
// echo-map engine: the "Echo map" page with its reading once or on the page's timer,
// and the page helpers the families' windows share. The family adds its pages.
class THARTOstEchoMapPrgWForm : public THARTOstGenericPrgWForm
{
    Q_OBJECT
public:
    // The echo map page's Get button: stop, read once, or read on the page's timer.
    void EchoMapFrmOnGetButton(int aModeIndex);

    TEchoMapFrame *EchoMapFrm() const { return FEchoMapFrm; }
    QWidget *EchoMapPage() const { return FEchoMapPage; }

protected:
    using THARTOstGenericPrgWForm::THARTOstGenericPrgWForm;

    void AddEchoMapPage();
    // The echo map page shows the engine's echo map and asks for it with its Get button.
    void BindEchoMapFrame();
    void AutoUpdateStopped() override;

private:
    TEchoMapFrame *FEchoMapFrm = nullptr;
    QWidget *FEchoMapPage = nullptr;
};
