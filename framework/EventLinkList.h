#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <type_traits>

// The list of observer links an observable keeps (it owns the list, never the links).
//
// Rules every observable follows through this class:
// - Register adds a link once (by identity), at the end; Unregister removes it.
// - Delivery visits the links present when it starts, in registration order, each at
//   most once, with the observable as sender. A callback may register or unregister
//   links (its own included) while an event is delivered: the links of the starting
//   set still get the event once; links added meanwhile wait for the next event.
// - A link that has been destroyed (its observer is gone) is never called, even when
//   its observer forgot to unregister it.
// - After Free (the observable is being destroyed) every operation does nothing.
// The observable calls its own published event after Deliver returns.
// Main thread only.
template <class TLink>
class TEventLinkList
{
    static_assert(std::is_base_of_v<QObject, TLink>, "links are QObjects");

public:
    TEventLinkList() = default;
    TEventLinkList(const TEventLinkList &) = delete;
    TEventLinkList &operator=(const TEventLinkList &) = delete;

    // False once Free has run.
    bool Exists() const { return FExists; }

    // Adds Link at the end unless it is null, already registered or the list is freed.
    // Answers whether it was added.
    bool Register(TLink *Link)
    {
        if (!FExists || !Link)
            return false;
        Prune();
        if (Contains(Link))
            return false;
        FLinks.append(QPointer<TLink>(Link));
        return true;
    }

    // Removes Link when registered; answers whether it was.
    bool Unregister(TLink *Link)
    {
        if (!FExists || !Link)
            return false;
        for (qsizetype i = 0; i < FLinks.size(); ++i)
            if (FLinks.at(i).data() == Link) {
                FLinks.removeAt(i);
                return true;
            }
        return false;
    }

    bool Contains(const TLink *Link) const
    {
        if (!Link)
            return false;
        for (const QPointer<TLink> &p : FLinks)
            if (p.data() == Link)
                return true;
        return false;
    }

    // Number of registered links that still exist.
    int Count() const
    {
        int n = 0;
        for (const QPointer<TLink> &p : FLinks)
            if (p)
                ++n;
        return n;
    }

    // The registered links that still exist, in registration order.
    QList<TLink *> Links() const
    {
        QList<TLink *> result;
        for (const QPointer<TLink> &p : FLinks)
            if (p)
                result.append(p.data());
        return result;
    }

    // Calls Visit(link) for every link registered when the call starts, in order,
    // skipping links destroyed in the meantime. An exception from Visit ends the visit.
    template <class F>
    void ForEach(F &&Visit) const
    {
        if (!FExists)
            return;
        const QList<QPointer<TLink>> snapshot = FLinks;
        for (const QPointer<TLink> &p : snapshot)
            if (TLink *link = p.data())
                Visit(link);
    }

    // Calls the callback that Event reads from each link (when assigned) with Args,
    // normally the observable as sender:
    //     FEventLinks.Deliver(&TBaseEventLink::OnChanged, this);
    // Event is anything std::invoke can read a callback with from a TLink*: a getter
    // (returning a reference or a copy) or a pointer to a callback field.
    // The callback is copied before the call, so it may reassign itself or free its link.
    template <class TEvent, class... Args>
    void Deliver(TEvent Event, const Args &...args) const
    {
        ForEach([&](TLink *link) {
            auto callback = std::invoke(Event, link); // a copy
            if (callback)
                callback(args...);
        });
    }

    // OnBeforeDestroy to every link, at most once in the list's life; the observable
    // calls it first thing in its destruction, then Free.
    void DeliverBeforeDestroy(QObject *Sender)
    {
        if (!FExists || FBeforeDestroySent)
            return;
        FBeforeDestroySent = true;
        ForEach([&](TLink *link) {
            auto callback = link->OnBeforeDestroy();
            if (callback)
                callback(Sender);
        });
    }

    // The list goes away: nothing is registered or delivered afterwards.
    void Free()
    {
        FExists = false;
        FLinks.clear();
    }

private:
    void Prune() { FLinks.removeIf([](const QPointer<TLink> &p) { return p.isNull(); }); }

    QList<QPointer<TLink>> FLinks;
    bool FExists = true;
    bool FBeforeDestroySent = false;
};
