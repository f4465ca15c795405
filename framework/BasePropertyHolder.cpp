/*
 * Collects property changes and notifies observers, the registered links first and then the
 * holder's own handler. FUpdateCount holds the notification back while an update is open, and
 * FAnyChanged remembers that one is due when the outermost EndUpdate brings the counter to 0.
 * AfterConstruction must run before Changed or BeginUpdate, which assert it.
 */
#include "BasePropertyHolder.h"

TBasePropertyHolder::TBasePropertyHolder(QObject *AOwner) : TPersistent(AOwner), FOwner(AOwner) {}

TBasePropertyHolder::~TBasePropertyHolder()
{
    // No event: the links belong to their observers.
    FEventLinks.Free();
}

void TBasePropertyHolder::AfterConstruction()
{
    // Set before Init, so defaults that go through Changed pass the assertion.
    FConstructed = true;
    Init();
}

void TBasePropertyHolder::RegisterEventLink(TBasePropetyHolderEventLink *aEventLink)
{
    FEventLinks.Register(aEventLink);
}

void TBasePropertyHolder::UnregisterEventLink(TBasePropetyHolderEventLink *aEventLink)
{
    FEventLinks.Unregister(aEventLink);
}

void TBasePropertyHolder::Changed()
{
    Q_ASSERT_X(FConstructed, "TBasePropertyHolder", "create holders with NewObject<T>() so that Init runs");
    FAnyChanged = true;
    if (FUpdateCount != 0)
        return;
    FEventLinks.Deliver(&TBaseEventLink::OnChanged, this);
    if (FOnChanged) {
        // Called through a copy, so the handler may replace FOnChanged while it runs.
        TNotifyEvent handler = FOnChanged;
        handler(this);
    }
}

void TBasePropertyHolder::BeginUpdate()
{
    Q_ASSERT_X(FConstructed, "TBasePropertyHolder", "create holders with NewObject<T>() so that Init runs");
    if (FUpdateCount == 0) {
        FAnyChanged = false;
        DoBeginUpdate();
    }
    ++FUpdateCount;
}

void TBasePropertyHolder::EndUpdate()
{
    if (FUpdateCount <= 0)
        return;
    --FUpdateCount;
    if (FUpdateCount != 0)
        return;
    if (FAnyChanged)
        Changed();
    // Changed has set the flag again, so it is cleared only after the report.
    FAnyChanged = false;
    DoEndUpdate();
}

void TBasePropertyHolder::DoBeginUpdate()
{
    FEventLinks.Deliver(&TBaseEventLink::OnBeginUpdate, this);
    if (FOnBeginUpdate) {
        TNotifyEvent handler = FOnBeginUpdate;
        handler(this);
    }
}

void TBasePropertyHolder::DoEndUpdate()
{
    FEventLinks.Deliver(&TBaseEventLink::OnEndUpdate, this);
    if (FOnEndUpdate) {
        TNotifyEvent handler = FOnEndUpdate;
        handler(this);
    }
}
