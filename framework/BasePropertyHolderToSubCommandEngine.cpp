#include "BasePropertyHolderToSubCommandEngine.h"

void TBasePropertyHolderToSubCommandEngine::DoChanged()
{
    FModifyed = true;
    TCustomPropertyHolder::DoChanged();
}

bool TBasePropertyHolderToSubCommandEngine::Modified() const
{
    if (FUpdateCount == 0 && FAnyChanged)
        FModifyed = true;
    return FModifyed;
}

void TBasePropertyHolderToSubCommandEngine::SetModified(bool Value)
{
    FModifyed = Value;
    // A change made outside a bracket leaves the changed flag set; without this a
    // cleared flag would read as modified again at once.
    if (!Value && FUpdateCount == 0)
        FAnyChanged = false;
}
