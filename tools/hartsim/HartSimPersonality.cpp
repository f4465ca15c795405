/*
 * Keeps one process-wide table of device models, filled from the family functions at first use, in
 * which rows are found by name without regard to case. Registering, removing, finding and listing
 * each hold the table's mutex for their whole run. Lookups give out copies, so a row may be
 * replaced or removed while a caller still uses what it found. Applying a model takes such a copy
 * and then fills the device with the mutex free.
 */
#include "HartSimPersonality.h"

#include "HartSimKx800.h"
#include "HartSimK700.h"
#include "HartSimGL200.h"
#include "HartSimLng700.h"
#include "HartSimWmz4xx.h"
#include "HartSimT400.h"
#include "HartSimWvxxxx.h"
#include "HartSimT600.h"
#include "HartSimNLxxx.h"
#include "HartSimHR200.h"
#include "HartSimML400.h"
#include "HartSimGL900.h"
#include "HartSimNOU700.h"
#include "HartSimQL_LL.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// The models the simulator plays without a test registering them. Each family adds
// its rows here, built by a function in a file of its own with its handlers.
std::vector<THartSimPersonality> HartSimFamilyPersonalities()
{
    // Nothing here checks for repeated names. A lookup stops at the first match, so of two rows
    // whose names differ only in case the later one would never be found.
    std::vector<THartSimPersonality> rows;
    rows.push_back(HartSimKx800Personality());
    rows.push_back(HartSimKR700Personality());
    rows.push_back(HartSimKV700Personality());
    rows.push_back(HartSimKx700ProPersonality());
    rows.push_back(HartSimGL200Personality());
    rows.push_back(HartSimLng700Personality());
    rows.push_back(HartSimWmz4xxPersonality());
    rows.push_back(HartSimT400Personality());
    rows.push_back(HartSimWvxxxxPersonality());
    rows.push_back(HartSimT600Personality());
    rows.push_back(HartSimNLxxxPersonality());
    rows.push_back(HartSimHR200Personality());
    rows.push_back(HartSimML400Personality());
    rows.push_back(HartSimGL900Personality());
    rows.push_back(HartSimKMQ700Personality());
    rows.push_back(HartSimNOU700Personality());
    rows.push_back(HartSimQL_LLPersonality());
    return rows;
}

struct THartSimPersonalityTable
{
    std::mutex Mutex;
    std::vector<THartSimPersonality> Rows = HartSimFamilyPersonalities();
};

THartSimPersonalityTable &HartSimPersonalities()
{
    // Built during the first call, so it does not depend on the order in which static objects of
    // other source files are set up.
    static THartSimPersonalityTable table;
    return table;
}

// The row of that name, case ignored; the table's mutex held.
std::vector<THartSimPersonality>::iterator HartSimPersonalityRow(std::vector<THartSimPersonality> &rows,
                                                                 const QString &name)
{
    return std::find_if(rows.begin(), rows.end(), [&name](const THartSimPersonality &row) {
        return row.Name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

void RegisterPersonality(const THartSimPersonality &row)
{
    THartSimPersonalityTable &table = HartSimPersonalities();
    std::lock_guard lock(table.Mutex);
    const auto it = HartSimPersonalityRow(table.Rows, row.Name);
    if (it != table.Rows.end())
        *it = row;
    else
        table.Rows.push_back(row);
}

void RemovePersonality(const QString &name)
{
    THartSimPersonalityTable &table = HartSimPersonalities();
    std::lock_guard lock(table.Mutex);
    const auto it = HartSimPersonalityRow(table.Rows, name);
    if (it != table.Rows.end())
        table.Rows.erase(it);
}

std::optional<THartSimPersonality> FindPersonality(const QString &name)
{
    THartSimPersonalityTable &table = HartSimPersonalities();
    std::lock_guard lock(table.Mutex);
    const auto it = HartSimPersonalityRow(table.Rows, name);
    if (it == table.Rows.end())
        return std::nullopt;
    // The copy is complete before the lock is released.
    return *it;
}

QStringList PersonalityNames()
{
    THartSimPersonalityTable &table = HartSimPersonalities();
    std::lock_guard lock(table.Mutex);
    QStringList names;
    for (const THartSimPersonality &row : table.Rows)
        names.append(row.Name);
    names.sort(Qt::CaseInsensitive);
    return names;
}

bool ApplyHartSimPersonality(THartSimDevice &device, const QString &name)
{
    const std::optional<THartSimPersonality> row = FindPersonality(name);
    if (!row)
        return false;
    // Takes the row's own spelling, not the caller's.
    device.Personality = row->Name;
    if (row->Defaults)
        row->Defaults(device);
    // Runs after Defaults, so a row's handler wins over one Defaults put under the same command
    // number. Handlers for other commands stay.
    for (const auto &[command, handler] : row->Commands)
        device.Commands[command] = handler;
    // Assigned even when the row has no rule, which clears one left by an earlier model.
    device.StatusWordRule = row->StatusWord;
    return true;
}
