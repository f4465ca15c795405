/*
 * Adds observer links to the item: the base bookkeeping runs first, then the links are called and
 * see its result.
 */
#include "LinkedBaseItem.h"

void TLinkedBaseItem::Changed(bool AllItems)
{
    TBaseItem::Changed(AllItems);
    if (FUpdateCount == 0)
        FEventLinks.Deliver(&TBaseEventLink::OnChanged, static_cast<QObject *>(this));
}

void TLinkedBaseItem::ValueChanged()
{
    TBaseItem::ValueChanged();
    // Sent inside a bracket too: two value changes there give two calls, and the outermost
    // EndUpdate gives a third.
    FEventLinks.Deliver(&TBaseItemEventLink::OnValueChanged, static_cast<QObject *>(this));
}

void TLinkedBaseItem::ValidChanged()
{
    TBaseItem::ValidChanged();
    // Also sent at once inside a bracket, but EndUpdate does not repeat it.
    FEventLinks.Deliver(&TBaseItemEventLink::OnValidChanged, static_cast<QObject *>(this));
}

void TLinkedBaseItem::DoBeginUpdate()
{
    TBaseItem::DoBeginUpdate();
    FEventLinks.Deliver(&TBaseEventLink::OnBeginUpdate, static_cast<QObject *>(this));
}

void TLinkedBaseItem::DoEndUpdate()
{
    TBaseItem::DoEndUpdate();
    FEventLinks.Deliver(&TBaseEventLink::OnEndUpdate, static_cast<QObject *>(this));
}

void TLinkedBaseItem::DeliverEnabledChanged()
{
    FEventLinks.Deliver(&TBaseEventLink::OnEnabledChanged, static_cast<QObject *>(this));
}
