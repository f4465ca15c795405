#include "KMQ700PrgWindows.h"

#include "DevWindowRegistration.h"
#include "KMQ700EchoWindows.h"

TEchoThresholdListMapFrame *THARTOstKMQ700PrgWForm::NewEchoListMapFrame() { return new TKMQ700ProEchoListMapFrame; }

void RegisterKMQ700PrgWindows()
{
    devwindows::RegisterProgWindow<THARTOstKMQ700PrgWForm>(QStringLiteral("THARTOstKMQ700PrgWForm"));
}
