#pragma once

#include "EventLinkList.h"
#include "MyCollection.h"
#include "Persistent.h"

#include <functional>

// The observers of one echo collection: its registered links and its own published
// events. Every notice goes to the links first (registration order), then to the
// own event. The collection decides when a notice is due (item notices at once,
// OnChanged only outside an update); this class only delivers.
//
// TLink has the getters OnItemAdd, OnItemDel, OnItemChanged (Sender, TItem*),
// OnChanged, OnBeginUpdate, OnEndUpdate and OnEnabledChanged. Main thread only.
template <class TLink, class TItem>
class TEchoCollectionEvents
{
public:
    using TItemEvent = std::function<void(QObject *Sender, TItem *Item)>;

    TEventLinkList<TLink> Links;
    TItemEvent OnItemChanged;
    TItemEvent OnItemAdd;
    TItemEvent OnItemDel;
    TNotifyEvent OnChanged;
    TNotifyEvent OnBeginUpdate;
    TNotifyEvent OnEndUpdate;
    TNotifyEvent OnEnabledStateChanged;

    // An item joined (OnItemAdd) or is leaving (OnItemDel). An item that leaves
    // while it is being destroyed (the collection's Clear) is passed as null; the
    // collections' own deletions (Delete, DelAllItems) pass it intact.
    void ItemNotify(QObject *Sender, TMyCollectionItem *Item, TCollectionNotification Action) const
    {
        auto *item = qobject_cast<TItem *>(Item);
        if (Action == TCollectionNotification::cnAdded) {
            Links.Deliver(&TLink::OnItemAdd, Sender, item);
            Call(OnItemAdd, Sender, item);
        } else {
            Links.Deliver(&TLink::OnItemDel, Sender, item);
            Call(OnItemDel, Sender, item);
        }
    }
    // Nothing for a collection-level change (no item).
    void ItemChanged(QObject *Sender, TMyCollectionItem *Item) const
    {
        auto *item = qobject_cast<TItem *>(Item);
        if (!item)
            return;
        Links.Deliver(&TLink::OnItemChanged, Sender, item);
        Call(OnItemChanged, Sender, item);
    }
    void Changed(QObject *Sender) const { Notify(&TLink::OnChanged, OnChanged, Sender); }
    void BeginUpdate(QObject *Sender) const { Notify(&TLink::OnBeginUpdate, OnBeginUpdate, Sender); }
    void EndUpdate(QObject *Sender) const { Notify(&TLink::OnEndUpdate, OnEndUpdate, Sender); }
    void EnabledChanged(QObject *Sender) const
    {
        Notify(&TLink::OnEnabledChanged, OnEnabledStateChanged, Sender);
    }

    // A published event when assigned; the copy lets the handler reassign it.
    template <class TEvent, class... Args>
    static void Call(const TEvent &Event, const Args &...args)
    {
        if (Event) {
            TEvent handler = Event;
            handler(args...);
        }
    }

private:
    template <class TGetter>
    void Notify(TGetter LinkEvent, const TNotifyEvent &OwnEvent, QObject *Sender) const
    {
        Links.Deliver(LinkEvent, Sender);
        Call(OwnEvent, Sender);
    }
};
