/*
 * Derives the KMQ700 echo diagram from the Kx700Pro's variant by changing two of its flags, and
 * has the echo page create that diagram instead of the inherited one.
 */
#include "KMQ700EchoWindows.h"

TT400EchoListMapWForm::TVariant TKMQ700EchoListMapWForm::KMQ700Variant()
{
    TVariant v = Kx700ProVariant();
    v.EditingUi = false;
    v.SelectedEchoBar = true;
    return v;
}

TKMQ700EchoListMapWForm::TKMQ700EchoListMapWForm(QWidget *owner) : TKx700ProEchoListMapWForm(owner, KMQ700Variant())
{
    setWindowTitle(QStringLiteral("KMQ700EchoListMapWForm"));
    LeaveOutFileOperations();
}

TT400EchoListMapWForm *TKMQ700ProEchoListMapFrame::NewThresholdDiagramForm()
{
    return new TKMQ700EchoListMapWForm(this);
}
