#pragma once

#include "BaseEventLink.h"
#include "BaseItem.h"
#include "EventLinkList.h"

// A data item with observer links: each link gets the item as sender, OnChanged after
// a change outside the item's bracket, OnValueChanged at every value change,
// OnValidChanged, OnBeginUpdate/OnEndUpdate of the outermost bracket, and
// OnEnabledChanged when a subclass reports one.
class TLinkedBaseItem : public TBaseItem
{
    Q_OBJECT
public:
    // Adds the link once; removes it when present.
    void RegisterLink(TBaseItemEventLink *Link) { FEventLinks.Register(Link); }
    void UnRegisterLink(TBaseItemEventLink *Link) { FEventLinks.Unregister(Link); }

    void Changed(bool AllItems) override;
    void ValueChanged() override;
    void ValidChanged() override;

protected:
    void DoBeginUpdate() override;
    void DoEndUpdate() override;
    // Each link's OnEnabledChanged.
    void DeliverEnabledChanged();

    TEventLinkList<TBaseItemEventLink> FEventLinks;
};
