#include "HARTNetwork.h"

// Detection over the polling addresses lives here; until it is built nothing
// detects, so there is no scan to cancel.

void TBaseHARTNetwork::DetectCancel()
{
}

void TBaseHARTNetwork::CancelEndDetectByTimeOut()
{
}
