#pragma once

#include "CustomPropertyHolder.h"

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
// and Changed is called (SetField: texts compare exactly; a NaN always counts as
// different). AssignTo of a subclass copies its fields into a destination of its own
// class, calls Dest->Changed() once, and calls this class's AssignTo for other
// destinations.
class TBasePropertyHolderToSubCommandEngine : public TCustomPropertyHolder
{
    Q_OBJECT
public:
    explicit TBasePropertyHolderToSubCommandEngine(QObject *AOwner = nullptr) : TCustomPropertyHolder(AOwner) {}

    void RegisterLink(TBPropHEventLink *aEventLink) { FEventLinks.Register(aEventLink); }
    void UnRegisterLink(TBPropHEventLink *aEventLink) { FEventLinks.Unregister(aEventLink); }

    // Modified since last cleared. A change inside an open bracket counts only once
    // the bracket closes. Writing stores the flag and sends nothing.
    bool Modified() const { return ReadModified(); }
    bool GetModified() const { return ReadModified(); }
    void SetModified(bool Value) { WriteModified(Value); }
};
