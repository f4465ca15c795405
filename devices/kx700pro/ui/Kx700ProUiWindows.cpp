#include "Kx700ProUiWindows.h"

#include "DevWindowRegistration.h"
#include "Kx700ProEchoWindows.h"
#include "Kx700ProPrgWindows.h"

void RegisterKx700ProUiWindows()
{
    RegisterKx700ProPrgWindows();
    devwindows::RegisterEchoMapWindow<TKx700ProEchoListMapWForm>(QStringLiteral("TKx700ProEchoListMapWForm"));
}
