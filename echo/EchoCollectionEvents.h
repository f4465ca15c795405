#pragma once

#include "EventLinkList.h"
#include "MyCollection.h"
#include "Persistent.h"

#include <functional>

// The observers of one echo collection, as a second base of the collection: its
// registered links (not owned) and its own published events. Every notice goes to
// the links first (registration order), then to the own event. The collection
// decides when a notice is due (item notices at once, OnChanged only outside an
// update); this class only keeps and delivers.
//
// TLink has the getters OnItemAdd, OnItemDel, OnItemChanged (Sender, TItem*),
// OnChanged, OnBeginUpdate, OnEndUpdate and OnEnabledChanged. Main thread only.
template <class TLink, class TItem>
class TEchoCollectionEvents
{
public:
    using TItemEvent = std::function<void(QObject *Sender, TItem *Item)>;

    // Adds a link once; removes it when present.
    void RegisterLink(TLink *aEventLink) { FLinks.Register(aEventLink); }
    void UnRegisterLink(TLink *aEventLink) { FLinks.Unregister(aEventLink); }

    const TItemEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TItemEvent Value) { FOnItemChanged = std::move(Value); }
    const TItemEvent &OnItemAdd() const { return FOnItemAdd; }
    void SetOnItemAdd(TItemEvent Value) { FOnItemAdd = std::move(Value); }
    const TItemEvent &OnItemDel() const { return FOnItemDel; }
    void SetOnItemDel(TItemEvent Value) { FOnItemDel = std::move(Value); }
    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
    const TNotifyEvent &OnBeginUpdate() const { return FOnBeginUpdate; }
    void SetOnBeginUpdate(TNotifyEvent Value) { FOnBeginUpdate = std::move(Value); }
    const TNotifyEvent &OnEndUpdate() const { return FOnEndUpdate; }
    void SetOnEndUpdate(TNotifyEvent Value) { FOnEndUpdate = std::move(Value); }

protected:
    TEchoCollectionEvents() = default;
    ~TEchoCollectionEvents() = default;

    // An item joined (OnItemAdd) or is leaving (OnItemDel). An item that leaves
    // while it is being destroyed (the collection's Clear) is passed as null; the
    // collections' own deletions (Delete, DelAllItems) pass it intact.
    void DeliverItemNotify(QObject *Sender, TMyCollectionItem *Item, TCollectionNotification Action) const
    {
        auto *item = qobject_cast<TItem *>(Item);
        if (Action == TCollectionNotification::cnAdded) {
            FLinks.Deliver(&TLink::OnItemAdd, Sender, item);
            Call(FOnItemAdd, Sender, item);
        } else {
            FLinks.Deliver(&TLink::OnItemDel, Sender, item);
            Call(FOnItemDel, Sender, item);
        }
    }
    // Nothing for a collection-level change (no item).
    void DeliverItemChanged(QObject *Sender, TMyCollectionItem *Item) const
    {
        auto *item = qobject_cast<TItem *>(Item);
        if (!item)
            return;
        FLinks.Deliver(&TLink::OnItemChanged, Sender, item);
        Call(FOnItemChanged, Sender, item);
    }
    void DeliverChanged(QObject *Sender) const { Deliver(&TLink::OnChanged, FOnChanged, Sender); }
    void DeliverBeginUpdate(QObject *Sender) const { Deliver(&TLink::OnBeginUpdate, FOnBeginUpdate, Sender); }
    void DeliverEndUpdate(QObject *Sender) const { Deliver(&TLink::OnEndUpdate, FOnEndUpdate, Sender); }
    // OnEnabledChanged to the links, then the collection's own enabled event.
    void DeliverEnabledChanged(QObject *Sender, const TNotifyEvent &OwnEvent) const
    {
        Deliver(&TLink::OnEnabledChanged, OwnEvent, Sender);
    }
    // Delivers Event of every link, then OwnEvent, with Args.
    template <class TGetter, class TEvent, class... Args>
    void DeliverToAll(TGetter LinkEvent, const TEvent &OwnEvent, const Args &...args) const
    {
        FLinks.Deliver(LinkEvent, args...);
        Call(OwnEvent, args...);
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

    TEventLinkList<TLink> FLinks;

private:
    template <class TGetter>
    void Deliver(TGetter LinkEvent, const TNotifyEvent &OwnEvent, QObject *Sender) const
    {
        DeliverToAll(LinkEvent, OwnEvent, Sender);
    }

    TItemEvent FOnItemChanged;
    TItemEvent FOnItemAdd;
    TItemEvent FOnItemDel;
    TNotifyEvent FOnChanged;
    TNotifyEvent FOnBeginUpdate;
    TNotifyEvent FOnEndUpdate;
};
