#pragma once

#include "BaseEventLink.h"
#include "EventLinkList.h"

// Base of small groups of properties that belong to a component and are watched by
// others. Setters of subclasses store a differing value and call Changed.
//
// Create holders with NewObject<T>(owner): Init (the subclass's defaults) runs in the
// second construction phase, after the link list exists. The owner is the Qt parent.
//
// One outermost update with changes gives, in order: links' OnBeginUpdate, own
// OnBeginUpdate, then at the end links' OnChanged, own OnChanged, links'
// OnEndUpdate, own OnEndUpdate. Nothing is sent inside the update.
class TBasePropertyHolder : public TPersistent
{
    Q_OBJECT
public:
    explicit TBasePropertyHolder(QObject *AOwner = nullptr);
    ~TBasePropertyHolder() override;

    QObject *Owner() const { return FOwner; }
    QObject *GetOwner() const override { return FOwner; }
    void AfterConstruction() override;

    void RegisterEventLink(TBasePropetyHolderEventLink *aEventLink);
    void UnregisterEventLink(TBasePropetyHolderEventLink *aEventLink);

    // Sets the changed flag; outside an update delivers OnChanged to the links, then
    // calls the holder's own OnChanged.
    virtual void Changed();
    virtual void BeginUpdate();
    // Does nothing without a matching BeginUpdate.
    virtual void EndUpdate();
    bool UpdateInProgress() const { return FUpdateCount > 0; }

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
    const TNotifyEvent &OnBeginUpdate() const { return FOnBeginUpdate; }
    void SetOnBeginUpdate(TNotifyEvent Value) { FOnBeginUpdate = std::move(Value); }
    const TNotifyEvent &OnEndUpdate() const { return FOnEndUpdate; }
    void SetOnEndUpdate(TNotifyEvent Value) { FOnEndUpdate = std::move(Value); }

protected:
    // Links' OnBeginUpdate / OnEndUpdate, then the holder's own.
    virtual void DoBeginUpdate();
    virtual void DoEndUpdate();
    // Empty; subclasses set their defaults here.
    virtual void Init() {}

    QObject *FOwner = nullptr;
    int32_t FUpdateCount = 0;
    bool FAnyChanged = false;
    TEventLinkList<TBasePropetyHolderEventLink> FEventLinks;
    TNotifyEvent FOnChanged;
    TNotifyEvent FOnBeginUpdate;
    TNotifyEvent FOnEndUpdate;

private:
    bool FConstructed = false; // AfterConstruction ran (debug check of NewObject use)
};
