#pragma once

#include <QList>
#include <cstdint>

// Why a device is in the polling list.
enum TPollingItemType : uint8_t {
    pit_No_Visual_Item = 0, // entered directly (no-window mode)
    pit_MeasWinItem = 1,    // its measurement window
    pit_TrendWinItem = 2,   // its trend window
    pit_MeasTrendWinItem = 3,
};

enum TPollingCMDStates : uint8_t {
    pcmd_NotDef = 0,
    pcmd_Qwery = 1,
    pcmd_Answered = 2,
    pcmd_NoAnswered = 3,
    pcmd_AnsweredButError = 4,
};

// The last state of one command of a polled device.
struct TPollingCMDItem
{
    uint8_t FCMDIDNum = 0;
    TPollingCMDStates FCMDState = pcmd_NotDef;
};

// One device in the polling list, with its consecutive-error counter and the state
// of each command slot of its measurement batch.
class TPollingListItem
{
public:
    TPollingListItem(uint8_t aDevIndex, TPollingItemType aType) : fItemType(aType), fDev_index(aDevIndex) {}

    void IncErrorDB();
    void DecErrorDB();
    void ClearErrorDB();
    void ClearErrorStateOk() { fErr_ModOn = false; }
    // A new slot count empties the slots.
    void SetDev_CMD_dbNUM(uint8_t Value);
    void DelAllCmdListItem() { FCmdList.clear(); }

    void SetQweryParancs(uint8_t parancsNum) { SetCmdState(parancsNum, pcmd_Qwery); }
    void SetOkParancsAnswered(uint8_t parancsNum) { SetCmdState(parancsNum, pcmd_Answered); }
    void SetErrorParancsNotAnswered(uint8_t parancsNum) { SetCmdState(parancsNum, pcmd_NoAnswered); }
    void SetOkParancsAnsweredButError(uint8_t parancsNum) { SetCmdState(parancsNum, pcmd_AnsweredButError); }
    // Both are asked only when at least one slot exists.
    bool IsAllParancsAnswered() const;
    bool IsAnyParancsAnswered() const;
    const QList<TPollingCMDItem> &CmdList() const { return FCmdList; }

    TPollingItemType fItemType = pit_No_Visual_Item;
    uint8_t fDev_index = 0;
    bool fItem_del = false;
    int32_t fErr_db = 0;
    bool fErr_ModOn = false;
    uint8_t FCmdDbNum = 0;

private:
    // Sets the slot of the command, appending one while fewer than FCmdDbNum exist.
    void SetCmdState(uint8_t aCmd, TPollingCMDStates aState);

    QList<TPollingCMDItem> FCmdList;
};
