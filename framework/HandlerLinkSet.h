#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <type_traits>
#include <vector>

// The handlers a listener sets on objects it does not own (a network, a transport
// engine), held as links the listener owns: each Set is remembered with its own
// undo, and Release (or the set's destruction) clears every handler it set, last
// first. Setting is the only list, so no handler can be left out of the clearing;
// a target destroyed meanwhile is skipped. Main thread only.
class THandlerLinkSet
{
public:
    THandlerLinkSet() = default;
    ~THandlerLinkSet() { Release(); }
    THandlerLinkSet(const THandlerLinkSet &) = delete;
    THandlerLinkSet &operator=(const THandlerLinkSet &) = delete;

    // aTarget->*aSetter(aHandler), cleared again on Release.
    template <class Target, class Owner, class Handler>
    void Set(Target *aTarget, void (Owner::*aSetter)(Handler), std::type_identity_t<Handler> aHandler)
    {
        static_assert(std::is_base_of_v<QObject, Target> && std::is_base_of_v<Owner, Target>);
        if (!aTarget)
            return;
        (aTarget->*aSetter)(std::move(aHandler));
        QPointer<QObject> alive(aTarget);
        FUndo.push_back([alive, aTarget, aSetter] {
            if (alive)
                (aTarget->*aSetter)(Handler());
        });
    }

    // Clears every handler set since the last Release.
    void Release()
    {
        while (!FUndo.empty()) {
            const std::function<void()> undo = std::move(FUndo.back());
            FUndo.pop_back();
            undo();
        }
    }
    bool Empty() const { return FUndo.empty(); }

private:
    std::vector<std::function<void()>> FUndo;
};
