#pragma once

#include "BaseEventLink.h"
#include "EventLinkList.h"

// Link of a TBasePropertyHolderToSubCommandEngine (OnChanged, OnBeginUpdate, OnEndUpdate).
class TBPropHEventLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TBPropHEventLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}
};

// Base of the settings and data holders shared by devices and windows: a nested
// update bracket, one change notification per bracket to the registered links and
// then to the holder's own OnChanged, and a modified flag.
//
// Create holders with NewObject<T>(owner): Init (the subclass's defaults) runs in the
// second construction phase. The owner is the Qt parent.
//
// Setters of subclasses: an equal value changes nothing; a different value is stored
// and Changed is called (texts compare exactly; a NaN always counts as different).
// AssignTo of a subclass copies its fields into a destination of its own class, calls
// Dest->Changed() once, and calls this class's AssignTo for other destinations.
class TBasePropertyHolderToSubCommandEngine : public TPersistent
{
    Q_OBJECT
public:
    explicit TBasePropertyHolderToSubCommandEngine(QObject *AOwner = nullptr);
    ~TBasePropertyHolderToSubCommandEngine() override;

    QObject *Owner() const { return FOwner; }
    QObject *GetOwner() const override { return FOwner; }
    void AfterConstruction() override;

    void RegisterLink(TBPropHEventLink *aEventLink);
    void UnRegisterLink(TBPropHEventLink *aEventLink);

    // Sets the changed flag; outside a bracket also the modified flag, and delivers
    // OnChanged to the links and then to the holder's own handler.
    virtual void Changed();
    virtual void BeginUpdate();
    // Does nothing without a matching BeginUpdate.
    virtual void EndUpdate();
    bool UpdateInProgress() const { return FUpdateCount > 0; }

    // Modified since last cleared. A change inside an open bracket counts only once
    // the bracket closes. Writing stores the flag and sends nothing.
    bool Modified() const;
    bool GetModified() const { return Modified(); }
    void SetModified(bool Value);

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
    const TNotifyEvent &OnBeginUpdate() const { return FOnBeginUpdate; }
    void SetOnBeginUpdate(TNotifyEvent Value) { FOnBeginUpdate = std::move(Value); }
    const TNotifyEvent &OnEndUpdate() const { return FOnEndUpdate; }
    void SetOnEndUpdate(TNotifyEvent Value) { FOnEndUpdate = std::move(Value); }

protected:
    // Links' OnBeginUpdate / OnEndUpdate, then the holder's own, whatever the count.
    virtual void DoBeginUpdate();
    virtual void DoEndUpdate();
    // Empty; subclasses set their defaults here.
    virtual void Init() {}

    QObject *FOwner = nullptr;
    int32_t FUpdateCount = 0;
    bool FAnyChanged = false;
    TNotifyEvent FOnChanged;
    TNotifyEvent FOnBeginUpdate;
    TNotifyEvent FOnEndUpdate;
    mutable bool FModifyed = false;
    TEventLinkList<TBPropHEventLink> FEventLinks;

private:
    bool FConstructed = false; // AfterConstruction ran (debug check of NewObject use)
};
