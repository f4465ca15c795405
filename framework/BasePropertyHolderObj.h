#pragma once

#include "CustomPropertyHolder.h"

// Link of a TBasePropertyHolderObj (OnChanged, OnBeginUpdate, OnEndUpdate).
class TBasePropertyHolderEventLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TBasePropertyHolderEventLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}
};

// Base of the echo settings sets, the threshold curve descriptor and the data holders
// of device families: one group of settings or data values with nested updates, one
// change notification per update (links in registration order, then the own
// OnChanged) and a modified flag.
//
// Create holders with NewObject<T>(owner): Init (the subclass's defaults) runs in the
// second construction phase, after the link list exists. The owner is the Qt parent.
// Subclass setters store a differing value and call Changed (SetField).
class TBasePropertyHolderObj : public TCustomPropertyHolder
{
    Q_OBJECT
public:
    explicit TBasePropertyHolderObj(QObject *AOwner = nullptr) : TCustomPropertyHolder(AOwner) {}

    // Adds the link once; removes it when present. Links are not owned.
    void RegisterLink(TBasePropertyHolderEventLink *aEventLink) { FEventLinks.Register(aEventLink); }
    void UnRegisterLink(TBasePropertyHolderEventLink *aEventLink) { FEventLinks.Unregister(aEventLink); }

    // Modified since last cleared. A change inside an open update counts only once
    // the update closes. Writing stores the flag and sends nothing.
    bool Modified() const { return ReadModified(); }
    void SetModified(bool Value) { WriteModified(Value); }
};
