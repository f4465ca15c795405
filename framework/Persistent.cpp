/*
 * An assignment is turned round: the source's virtual AssignTo does the copying or refuses.
 */
#include "Persistent.h"

#include "Exceptions.h"

void TPersistent::Assign(TPersistent *Source)
{
    if (Source)
        Source->AssignTo(this);
    else
        RaiseAssignError(nullptr, this);
}

void TPersistent::AssignTo(TPersistent *Dest)
{
    RaiseAssignError(this, Dest);
}
