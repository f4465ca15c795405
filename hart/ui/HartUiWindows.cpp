/*
 * Fills the window factory's two generic programming window creators; until it has run, this code
 * has put nothing there.
 */
#include "HartUiWindows.h"

#include "DevHartWindows.h"
#include "HARTGenericPrgWForm.h"
#include "HARTOstGenericPrgWForm.h"

void RegisterHartUiWindows()
{
    TDevWindowFactory &factory = TDevWindowFactory::Instance();
    factory.GenericProgWin = [](THART_Generic *Owner, int32_t, int32_t DevID,
                                TParameterHolder *Parameters) -> IDevProgWindow * {
        // The cast keeps the low eight bits of DevID, so 256 would arrive as 0; the node id is not
        // used.
        return THARTGenericPrgWForm::Create<THARTGenericPrgWForm>(Owner, Parameters, uint8_t(DevID));
    };
    factory.OstGenericProgWin = [](THART_Generic *Owner, int32_t, int32_t DevID,
                                   TParameterHolder *Parameters) -> IDevProgWindow * {
        return THARTGenericPrgWForm::Create<THARTOstGenericPrgWForm>(Owner, Parameters, uint8_t(DevID));
    };
}
