#pragma once

#include "CustomPropertyHolder.h"

// Base of small groups of properties that belong to a component and are watched by
// others. Setters of subclasses store a differing value and call Changed (SetField).
//
// Create holders with NewObject<T>(owner): Init (the subclass's defaults) runs in the
// second construction phase, after the link list exists. The owner is the Qt parent.
//
// One outermost update with changes gives, in order: links' OnBeginUpdate, own
// OnBeginUpdate, then at the end links' OnChanged, own OnChanged, links'
// OnEndUpdate, own OnEndUpdate. Nothing is sent inside the update.
class TBasePropertyHolder : public TCustomPropertyHolder
{
    Q_OBJECT
public:
    explicit TBasePropertyHolder(QObject *AOwner = nullptr) : TCustomPropertyHolder(AOwner) {}

    void RegisterEventLink(TBasePropetyHolderEventLink *aEventLink) { FEventLinks.Register(aEventLink); }
    void UnregisterEventLink(TBasePropetyHolderEventLink *aEventLink) { FEventLinks.Unregister(aEventLink); }
};
