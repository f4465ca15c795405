/*
 * Keeps a process-wide table from port name to a hold count and a grace timer, with one mutex
 * around every access. Hold raises the count, Release lowers it and starts the grace time at zero,
 * and TakeEvent classifies events and drops finished entries.
 */
#include "DevicePortHold.h"

#include <QDeadlineTimer>
#include <QHash>

#include <mutex>

namespace {

struct THold
{
    int32_t Count = 0;
    // Matters only once Count is zero.
    QDeadlineTimer Grace;
};

std::mutex &Section()
{
    static std::mutex section;
    return section;
}

QHash<QString, THold> &Holds()
{
    static QHash<QString, THold> holds;
    return holds;
}

} // namespace

void TDevicePortHold::Hold(const QString &aPortName)
{
    if (aPortName.isEmpty())
        return;
    std::lock_guard lock(Section());
    ++Holds()[aPortName].Count;
}

void TDevicePortHold::Release(const QString &aPortName, int32_t aGraceMs)
{
    std::lock_guard lock(Section());
    const auto found = Holds().find(aPortName);
    if (found == Holds().end())
        return;
    if (found->Count > 0)
        --found->Count;
    // A negative time would make QDeadlineTimer never expire, hence the floor of zero.
    if (found->Count == 0)
        found->Grace = QDeadlineTimer(qMax(aGraceMs, 0));
}

bool TDevicePortHold::TakeEvent(const QString &aPortName, bool aArrival)
{
    std::lock_guard lock(Section());
    const auto found = Holds().find(aPortName);
    if (found == Holds().end())
        return false;
    if (found->Count > 0)
        return true;
    if (found->Grace.hasExpired()) {
        Holds().erase(found);
        return false;
    }
    // A removal keeps the entry, since the arrival that follows belongs to the same hold.
    if (aArrival)
        Holds().erase(found);
    return true;
}

bool TDevicePortHold::IsHeld(const QString &aPortName)
{
    std::lock_guard lock(Section());
    const auto found = Holds().constFind(aPortName);
    return found != Holds().cend() && (found->Count > 0 || !found->Grace.hasExpired());
}

void TDevicePortHold::Clear()
{
    std::lock_guard lock(Section());
    Holds().clear();
}
