/*
 * Keeps a polled device's error count and the last state of each command in its batch.
 */
#include "PollingList.h"

#include <limits>

void TPollingListItem::IncErrorDB()
{
    if (fErr_db < std::numeric_limits<int32_t>::max() - 1)
        ++fErr_db;
    if (fErr_db > 0)
        fErr_ModOn = true;
}

void TPollingListItem::DecErrorDB()
{
    // Stops at zero and leaves fErr_ModOn set; only the clearing methods reset that flag.
    if (fErr_db > 0)
        --fErr_db;
}

void TPollingListItem::ClearErrorDB()
{
    fErr_db = 0;
    fErr_ModOn = false;
}

void TPollingListItem::SetDev_CMD_dbNUM(uint8_t Value)
{
    if (Value == FCmdDbNum)
        return;
    FCmdDbNum = Value;
    FCmdList.clear();
}

void TPollingListItem::SetCmdState(uint8_t aCmd, TPollingCMDStates aState)
{
    for (TPollingCMDItem &slot : FCmdList)
        if (slot.FCMDIDNum == aCmd) {
            slot.FCMDState = aState;
            return;
        }
    // With FCmdDbNum 3 and three slots taken, a fourth command is dropped, while known ones still
    // update.
    if (FCmdList.size() < FCmdDbNum)
        FCmdList.append({aCmd, aState});
}

bool TPollingListItem::IsAllParancsAnswered() const
{
    for (const TPollingCMDItem &slot : FCmdList)
        if (slot.FCMDState != pcmd_Answered)
            return false;
    // Without this, an empty list would pass as fully answered.
    return !FCmdList.isEmpty();
}

bool TPollingListItem::IsAnyParancsAnswered() const
{
    for (const TPollingCMDItem &slot : FCmdList)
        if (slot.FCMDState == pcmd_Answered)
            return true;
    return false;
}
