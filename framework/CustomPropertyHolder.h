#pragma once

#include "BaseEventLink.h"
#include "EventLinkList.h"

#include <type_traits>

// What the property holder bases share: the owner, a nested update bracket with one
// change notification per bracket, the observer links and the holder's own events.
// Each base names its own link class and register operations over FEventLinks.
//
// Create holders with NewObject<T>(owner): Init (the subclass's defaults) runs in the
// second construction phase, after the link list exists. The owner is the Qt parent.
//
// One outermost update with changes gives, in order: links' OnBeginUpdate, own
// OnBeginUpdate, then at the end links' OnChanged, own OnChanged, links'
// OnEndUpdate, own OnEndUpdate. Nothing is sent inside the update.
class TCustomPropertyHolder : public TPersistent
{
    Q_OBJECT
public:
    explicit TCustomPropertyHolder(QObject *AOwner = nullptr);
    ~TCustomPropertyHolder() override;

    QObject *Owner() const { return FOwner; }
    QObject *GetOwner() const override { return FOwner; }
    void AfterConstruction() override;

    // Sets the changed flag; outside an update calls DoChanged.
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
    // Links' OnBeginUpdate / OnEndUpdate / OnChanged, then the holder's own.
    // DoChanged also sets the modified flag.
    virtual void DoBeginUpdate();
    virtual void DoEndUpdate();
    virtual void DoChanged();

    // The modified flag of the holders that publish one (Modified / SetModified).
    // A change inside an open update counts only once the update closes. Writing
    // stores the flag and sends nothing.
    bool ReadModified() const;
    void WriteModified(bool Value);
    // Empty; subclasses set their defaults here.
    virtual void Init() {}

    // The body of a plain setter: an equal value changes nothing; a different value is
    // stored and Changed is called (texts compare exactly; a NaN always differs).
    template <class T>
    void SetField(T &Field, const std::type_identity_t<T> &Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Changed();
    }

    // Runs Apply inside one update and marks the holder changed: whatever Apply
    // stores, and the change reports of owned objects it fills, make one notification.
    template <class F>
    void ChangeInOneUpdate(F &&Apply)
    {
        BeginUpdate();
        Apply();
        Changed();
        EndUpdate();
    }

    QObject *FOwner = nullptr;
    int32_t FUpdateCount = 0;
    bool FAnyChanged = false;
    TEventLinkList<TBaseEventLink> FEventLinks;
    TNotifyEvent FOnChanged;
    TNotifyEvent FOnBeginUpdate;
    TNotifyEvent FOnEndUpdate;
    mutable bool FModifyed = false;

private:
    bool FConstructed = false; // AfterConstruction ran (debug check of NewObject use)
};
