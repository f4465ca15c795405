#pragma once

class TEchoListMapFrame;

// The echo page of an echo family's programming window while a batch of the window's
// device runs: the page takes no requests; when the batch ends or is cancelled it takes
// them again and a showing echo diagram is brought up to date. Both do nothing without
// a page.
namespace echopagebatch {

void BatchStarted(TEchoListMapFrame *aPage);
void BatchEnded(TEchoListMapFrame *aPage);

} // namespace echopagebatch
