#include "HARTNetwork.h"

// Polling lives here; until it is built the network never polls.

void TBaseHARTNetwork::DevicesPollingStop()
{
}

void TBaseHARTNetwork::DevicesPollingStopAtOnce()
{
}
