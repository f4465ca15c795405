/*
 * Assignment to another such component is accepted without copying; any other destination, null
 * included, raises the error.
 */
#include "MyBaseComponent.h"

#include "Exceptions.h"

TMyBaseComponent::TMyBaseComponent(QObject *AOwner) : TPersistent(AOwner) {}

TMyBaseComponent::~TMyBaseComponent() = default;

void TMyBaseComponent::AssignTo(TPersistent *Dest)
{
    if (dynamic_cast<TMyBaseComponent *>(Dest))
        return;
    RaiseAssignError(this, Dest);
}
