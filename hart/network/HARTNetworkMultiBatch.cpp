#include "HARTNetwork.h"

// Multi-device batches and tag reading live here; until they are built none runs.

void TBaseHARTNetwork::CancelMultiBatchProgress()
{
}

bool TBaseHARTNetwork::MultiBatchInProgress() const
{
    return false;
}

void TBaseHARTNetwork::EndMultiBatchByTimeOut()
{
}
