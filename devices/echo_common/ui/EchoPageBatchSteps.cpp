/*
 * Locks a page's refresh while a batch runs, then unlocks it and redraws the echo diagram if one
 * is showing.
 */
#include "EchoPageBatchSteps.h"

#include "EchoListMapFrame.h"

namespace echopagebatch {

void BatchStarted(TEchoListMapFrame *aPage)
{
    if (aPage)
        aPage->SetRefreshEnabled(false);
}

void BatchEnded(TEchoListMapFrame *aPage)
{
    if (!aPage)
        return;
    aPage->SetRefreshEnabled(true);
    if (aPage->IsEchoMapDiagramShowing())
        aPage->ShowEchoMapDiagram();
}

} // namespace echopagebatch
