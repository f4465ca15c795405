/*
 * Keeps one replaceable callback for the whole program and asks it anew on each query, caching no
 * answer.
 */
#include "FastPageRWMode.h"

namespace {

std::function<bool()> &FastPageRWModeHook()
{
    static std::function<bool()> hook;
    return hook;
}

} // namespace

bool IsFastPageRWModeEnabled()
{
    const auto &hook = FastPageRWModeHook();
    return hook ? hook() : true;
}

void SetFastPageRWModeHook(std::function<bool()> aHook)
{
    FastPageRWModeHook() = std::move(aHook);
}
