#pragma once

#include "BaseEventLink.h"
#include "EventLinkList.h"
#include "SizeLimitedItems.h"

#include <functional>

// The event delivery of a size-limited collection that reports its items one by one
// (feature flags and error masks, the named bits of a numbered table): an item's
// change, addition and removal, the begin and end of an update and a change outside an
// update reach the registered links first and then the collection's own handler.
// TLink derives from TBaseEventLink and answers OnItemChanged, OnAddOrInsertItem and
// OnDelItem as TItemEvent. A handler may replace itself while it runs.
template <class TItem, class TLink>
class TItemEventsCollection : public TSizeLimitedItems
{
public:
    using TItemEvent = std::function<void(QObject *Sender, TItem *Item)>;

    void RegisterLink(TLink *Link) { FEventLinks.Register(Link); }
    void UnRegisterLink(TLink *Link) { FEventLinks.Unregister(Link); }

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
    const TNotifyEvent &OnBeginUpdate() const { return FOnBeginUpdate; }
    void SetOnBeginUpdate(TNotifyEvent Value) { FOnBeginUpdate = std::move(Value); }
    const TNotifyEvent &OnEndUpdate() const { return FOnEndUpdate; }
    void SetOnEndUpdate(TNotifyEvent Value) { FOnEndUpdate = std::move(Value); }
    const TItemEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TItemEvent Value) { FOnItemChanged = std::move(Value); }
    const TItemEvent &OnItemAdd() const { return FOnAddItem; }
    void SetOnItemAdd(TItemEvent Value) { FOnAddItem = std::move(Value); }
    const TItemEvent &OnItemDel() const { return FOnDelItem; }
    void SetOnItemDel(TItemEvent Value) { FOnDelItem = std::move(Value); }

    // The links' and then the own OnItemChanged for an item, then the collection's change.
    void Update(TMyCollectionItem *Item) override
    {
        if (auto *item = dynamic_cast<TItem *>(Item))
            DeliverItemEvent(&TLink::OnItemChanged, FOnItemChanged, item);
        TSizeLimitedItems::Update(Item);
    }

protected:
    using TSizeLimitedItems::TSizeLimitedItems;

    void Notify(TMyCollectionItem *Item, TCollectionNotification Action) override
    {
        auto *item = dynamic_cast<TItem *>(Item);
        if (Action == TCollectionNotification::cnAdded)
            DeliverItemEvent(&TLink::OnAddOrInsertItem, FOnAddItem, item);
        else
            DeliverItemEvent(&TLink::OnDelItem, FOnDelItem, item);
    }
    void DoBeginUpdate() override
    {
        FEventLinks.Deliver(&TBaseEventLink::OnBeginUpdate, static_cast<QObject *>(this));
        CallOwn(FOnBeginUpdate);
    }
    void DoEndUpdate() override
    {
        FEventLinks.Deliver(&TBaseEventLink::OnEndUpdate, static_cast<QObject *>(this));
        CallOwn(FOnEndUpdate);
    }
    void DoChanged() override
    {
        if (UpdateInProgress())
            return;
        FEventLinks.Deliver(&TBaseEventLink::OnChanged, static_cast<QObject *>(this));
        CallOwn(FOnChanged);
    }

    TEventLinkList<TLink> FEventLinks;

private:
    template <class TEvent>
    void DeliverItemEvent(const TEvent &(TLink::*Event)() const, const TItemEvent &Own, TItem *Item)
    {
        FEventLinks.Deliver(Event, static_cast<QObject *>(this), Item);
        if (Own) {
            const TItemEvent handler = Own;
            handler(this, Item);
        }
    }
    void CallOwn(const TNotifyEvent &Handler)
    {
        if (Handler) {
            const TNotifyEvent handler = Handler;
            handler(this);
        }
    }

    TNotifyEvent FOnChanged;
    TNotifyEvent FOnBeginUpdate;
    TNotifyEvent FOnEndUpdate;
    TItemEvent FOnItemChanged;
    TItemEvent FOnAddItem;
    TItemEvent FOnDelItem;
};
