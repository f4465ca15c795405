/*
 * Copies callbacks between observer links through a chain of AssignTo overrides, in which each
 * level copies the callbacks its own class declares and then passes the destination on to its base
 * class.
 */
#include "BaseEventLink.h"

TBaseEventLink::TBaseEventLink(QObject *AOwner) : TPersistent(AOwner), FOwner(AOwner) {}

TBaseEventLink::~TBaseEventLink() = default;

void TBaseEventLink::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TBaseEventLink *>(Dest);
    if (!dest) {
        TPersistent::AssignTo(Dest);
        return;
    }
    dest->FOnBeforeDestroy = FOnBeforeDestroy;
    dest->FOnChanged = FOnChanged;
    dest->FOnBeginUpdate = FOnBeginUpdate;
    dest->FOnEndUpdate = FOnEndUpdate;
    dest->FOnEnabledChanged = FOnEnabledChanged;
}

void TBaseItemEventLink::AssignTo(TPersistent *Dest)
{
    // A destination of a less derived link type fails this cast but still receives the base
    // callbacks, because the call below runs either way.
    if (auto *dest = dynamic_cast<TBaseItemEventLink *>(Dest)) {
        dest->FOnValidChanged = FOnValidChanged;
        dest->FOnValueChanged = FOnValueChanged;
    }
    TBaseEventLink::AssignTo(Dest);
}

void TParamItemEventLink::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TParamItemEventLink *>(Dest)) {
        dest->FOnValueUnitChanged = FOnValueUnitChanged;
        dest->FOnSelectedChanged = FOnSelectedChanged;
    }
    TBaseItemEventLink::AssignTo(Dest);
}
