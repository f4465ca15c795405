#include "BasePropertyHolderToSubCommandEngine.h"

TBasePropertyHolderToSubCommandEngine::TBasePropertyHolderToSubCommandEngine(QObject *AOwner)
    : TPersistent(AOwner), FOwner(AOwner)
{
}

TBasePropertyHolderToSubCommandEngine::~TBasePropertyHolderToSubCommandEngine()
{
    // The links belong to their observers.
    FEventLinks.Free();
}

void TBasePropertyHolderToSubCommandEngine::AfterConstruction()
{
    FConstructed = true;
    Init();
}

void TBasePropertyHolderToSubCommandEngine::RegisterLink(TBPropHEventLink *aEventLink)
{
    FEventLinks.Register(aEventLink);
}

void TBasePropertyHolderToSubCommandEngine::UnRegisterLink(TBPropHEventLink *aEventLink)
{
    FEventLinks.Unregister(aEventLink);
}

void TBasePropertyHolderToSubCommandEngine::Changed()
{
    Q_ASSERT_X(FConstructed, "TBasePropertyHolderToSubCommandEngine", "create holders with NewObject<T>() so that Init runs");
    FAnyChanged = true;
    if (FUpdateCount != 0)
        return; // counts as a modification when the bracket closes
    FModifyed = true;
    FEventLinks.Deliver(&TBaseEventLink::OnChanged, this);
    if (FOnChanged) {
        TNotifyEvent handler = FOnChanged;
        handler(this);
    }
}

void TBasePropertyHolderToSubCommandEngine::BeginUpdate()
{
    Q_ASSERT_X(FConstructed, "TBasePropertyHolderToSubCommandEngine", "create holders with NewObject<T>() so that Init runs");
    if (FUpdateCount == 0) {
        FAnyChanged = false;
        DoBeginUpdate();
    }
    ++FUpdateCount;
}

void TBasePropertyHolderToSubCommandEngine::EndUpdate()
{
    if (FUpdateCount <= 0)
        return;
    --FUpdateCount;
    if (FUpdateCount != 0)
        return;
    if (FAnyChanged)
        Changed();
    FAnyChanged = false;
    DoEndUpdate();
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

void TBasePropertyHolderToSubCommandEngine::DoBeginUpdate()
{
    FEventLinks.Deliver(&TBaseEventLink::OnBeginUpdate, this);
    if (FOnBeginUpdate) {
        TNotifyEvent handler = FOnBeginUpdate;
        handler(this);
    }
}

void TBasePropertyHolderToSubCommandEngine::DoEndUpdate()
{
    FEventLinks.Deliver(&TBaseEventLink::OnEndUpdate, this);
    if (FOnEndUpdate) {
        TNotifyEvent handler = FOnEndUpdate;
        handler(this);
    }
}
