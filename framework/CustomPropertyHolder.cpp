/*
 * Groups property changes into one notification per outermost update and keeps a modified flag.
 * Changed marks FAnyChanged and, with no update open, goes on to DoChanged, which calls the links
 * and then the own event. EndUpdate takes the same path once the counter is back at 0.
 */
#include "CustomPropertyHolder.h"

namespace {
void CallEvent(const TNotifyEvent &Event, QObject *Sender)
{
    if (Event) {
        TNotifyEvent handler = Event; // the handler may reassign the event
        handler(Sender);
    }
}
} // namespace

TCustomPropertyHolder::TCustomPropertyHolder(QObject *AOwner) : TPersistent(AOwner), FOwner(AOwner) {}

TCustomPropertyHolder::~TCustomPropertyHolder()
{
    // No event: the links belong to their observers.
    FEventLinks.Free();
}

void TCustomPropertyHolder::AfterConstruction()
{
    FConstructed = true;
    Init();
}

void TCustomPropertyHolder::Changed()
{
    Q_ASSERT_X(FConstructed, "TCustomPropertyHolder", "create holders with NewObject<T>() so that Init runs");
    FAnyChanged = true;
    if (FUpdateCount != 0)
        return;
    DoChanged();
}

void TCustomPropertyHolder::BeginUpdate()
{
    Q_ASSERT_X(FConstructed, "TCustomPropertyHolder", "create holders with NewObject<T>() so that Init runs");
    if (FUpdateCount == 0) {
        // A change made outside an update leaves this set; without the reset an empty update would
        // notify.
        FAnyChanged = false;
        DoBeginUpdate();
    }
    ++FUpdateCount;
}

void TCustomPropertyHolder::EndUpdate()
{
    if (FUpdateCount <= 0)
        return;
    --FUpdateCount;
    if (FUpdateCount != 0)
        return;
    if (FAnyChanged)
        Changed();
    FAnyChanged = false;
    DoEndUpdate();
}

void TCustomPropertyHolder::DoChanged()
{
    // Set before the observers run, so they read the holder as modified and a handler that clears
    // the flag has the last word.
    FModifyed = true;
    FEventLinks.Deliver(&TBaseEventLink::OnChanged, this);
    CallEvent(FOnChanged, this);
}

void TCustomPropertyHolder::DoBeginUpdate()
{
    FEventLinks.Deliver(&TBaseEventLink::OnBeginUpdate, this);
    CallEvent(FOnBeginUpdate, this);
}

void TCustomPropertyHolder::DoEndUpdate()
{
    FEventLinks.Deliver(&TBaseEventLink::OnEndUpdate, this);
    CallEvent(FOnEndUpdate, this);
}

bool TCustomPropertyHolder::ReadModified() const
{
    if (FUpdateCount == 0 && FAnyChanged)
        FModifyed = true;
    return FModifyed;
}

void TCustomPropertyHolder::WriteModified(bool Value)
{
    // Inside an open update FAnyChanged stays, so a pending change sets the flag again at the
    // outermost EndUpdate.
    FModifyed = Value;
    // A change made outside an update leaves the changed flag set; without this a
    // cleared flag would read as modified again at once.
    if (!Value && FUpdateCount == 0)
        FAnyChanged = false;
}
