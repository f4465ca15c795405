#pragma once

#include "BaseAStatusErrors.h"

#include <QMetaObject>
#include <QPointer>
#include <functional>

// A status frame's hold on the holder it shows: the holder's changes and ended
// updates refresh the frame; a new holder refreshes it, none or the holder's end
// clears it. The holder is not owned.
class TStatusHolderFollower
{
public:
    TStatusHolderFollower(QObject *aOwner, std::function<void()> aRefresh, std::function<void()> aClear)
        : FOwner(aOwner), FRefresh(std::move(aRefresh)), FClear(std::move(aClear))
    {
        FLink = new TAdditionalTransStatusErrorEventLink(aOwner);
        FLink->SetOnEndUpdate([this](QObject *) { FRefresh(); });
        // The in-use flag is set after the bytes' update: a change outside an update
        // counts as a completed one.
        FLink->SetOnChanged([this](QObject *) { FRefresh(); });
    }
    // The frame is going: only the holder is let go, nothing is cleared.
    ~TStatusHolderFollower()
    {
        if (TBaseStatusAndErrorHolder *holder = FHolder.data())
            holder->UnRegisterLink(FLink);
        QObject::disconnect(FGoes);
    }
    TStatusHolderFollower(const TStatusHolderFollower &) = delete;
    TStatusHolderFollower &operator=(const TStatusHolderFollower &) = delete;

    TBaseStatusAndErrorHolder *Holder() const { return FHolder.data(); }
    void Set(TBaseStatusAndErrorHolder *aHolder)
    {
        if (aHolder == FHolder.data())
            return;
        if (TBaseStatusAndErrorHolder *old = FHolder.data())
            old->UnRegisterLink(FLink);
        QObject::disconnect(FGoes);
        FGoes = {};
        FHolder = aHolder;
        if (!aHolder) {
            FClear();
            return;
        }
        FRefresh();
        FGoes = QObject::connect(aHolder, &QObject::destroyed, FOwner, [this] {
            FHolder = nullptr;
            FGoes = {};
            FClear();
        });
        aHolder->RegisterLink(FLink);
    }

private:
    QObject *FOwner;
    std::function<void()> FRefresh, FClear;
    TAdditionalTransStatusErrorEventLink *FLink = nullptr; // child of the owner
    QPointer<TBaseStatusAndErrorHolder> FHolder;
    QMetaObject::Connection FGoes;
};
