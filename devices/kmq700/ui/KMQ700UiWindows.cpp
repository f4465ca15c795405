#include "KMQ700UiWindows.h"

#include "DevWindowRegistration.h"
#include "KMQ700EchoWindows.h"
#include "KMQ700PrgWindows.h"

void RegisterKMQ700UiWindows()
{
    RegisterKMQ700PrgWindows();
    devwindows::RegisterEchoMapWindow<TKMQ700EchoListMapWForm>(QStringLiteral("TKMQ700EchoListMapWForm"));
}
