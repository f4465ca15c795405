// The Kx700Pro engine's own rules over the shared echo transmitter: when the device
// counts as locked, and what the end of an echo list read leaves of the measured
// distance.

#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "HARTOstKx700Pro.h"
#include "HARTOstTypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace kx700proenginerulestest {

// Each call hands the caller sole ownership of a new engine, so status words and echo rows set for
// one case cannot reach the next.
std::unique_ptr<THART_OstKx700Pro> Engine()
{
    return std::unique_ptr<THART_OstKx700Pro>(NewObject<THART_OstKx700Pro>(nullptr));
}

TEST(Kx700ProEngineRules, LockedByTheUserPasswordOrTheUserLock)
{
    // The last row sets every status bit except the two lock bits and still expects false, so no
    // other bit, stFactoryLock included, may make the device count as locked.
    const struct
    {
        uint16_t Status;
        bool Locked;
    } cases[] = {
        {0, false},
        {hartost::stUserPassword, true},
        {hartost::stUserLock, true},
        {hartost::stUserPassword | hartost::stUserLock, true},
        {hartost::stFactoryLock, false},
        {uint16_t(0xFFFF & ~(hartost::stUserPassword | hartost::stUserLock)), false},
    };
    for (const auto &c : cases) {
        auto e = Engine();
        e->FErrStat = THART_ERRSTAT{0, c.Status};
        EXPECT_EQ(e->DeviceIsLocked(), c.Locked) << std::hex << c.Status;
    }
}

TEST(Kx700ProEngineRules, TheEchoListEndForgetsTheMeasuredDistanceWithoutASelectedPeak)
{
    const struct
    {
        const char *Name;
        int Rows;
        int Selected; // -1: none
        bool StaysValid;
    } cases[] = {
        {"an empty list", 0, -1, false},
        {"rows without a selected peak", 3, -1, false},
        {"a selected peak", 3, 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = Engine();
        TEchoInfoStorageHolder *storage = e->EchoInfoStorageHolder();
        TEchoListItems *list = storage->EchoList();
        for (int i = 0; i < c.Rows; ++i)
            list->AddNewItem(1.0 + i, 40.0, QString());
        // Peaks are marked in a second pass, once every row exists. With Selected at -1 the
        // comparison never holds, so each row is explicitly unmarked.
        for (int i = 0; i < c.Rows; ++i)
            list->GetItem(i)->SetSelectedPeak(i == c.Selected);
        ASSERT_EQ(list->SelectedPeakIndex(), c.Selected);
        // The distance is made valid first, so a false flag afterwards can only come from
        // EchoListAndLFMapReadDone. With row 1 of 3 selected the flag has to survive.
        storage->SetMDistValue(2.0);
        storage->SetMDistValueValid(true);
        e->EchoListAndLFMapReadDone();
        EXPECT_EQ(storage->MDistValueValid(), c.StaysValid);
    }
}

} // namespace kx700proenginerulestest
