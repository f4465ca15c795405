#include "HARTNetwork.h"

// Recording lives here; until it is built no recording runs, so there is nothing to
// suspend, stop or check for idleness.

void TBaseHARTNetwork::StopRecordingAtOnce()
{
}

void TBaseHARTNetwork::SuspendSilentRecording()
{
}

void TBaseHARTNetwork::StartRecordingIdleCheckIfNeeded()
{
}
