// The batches and batch steps of the 2-wire LNG700 engine.
#include "HARTOstLNG700_2Wire.h"

#include "LNG700MeasBlock.h"
#include "SensorOffsetCalTable.h"

namespace {

// Rounds up to whole pages of PageRows: 15 rows give (15 + 14) / 15 = 1 page, 16 rows give 30 / 15
// = 2, and no rows give 0. With the cap at 255 the last page index is at most 254, so a page index
// cannot be mistaken for hartbatch::IndexDone.
uint8_t PagesFor(int32_t aRows)
{
    const int32_t pages = (aRows + THART_OstLNG700_2Wire::PageRows - 1) / THART_OstLNG700_2Wire::PageRows;
    return uint8_t(std::clamp(pages, 0, 255));
}

} // namespace

// ================================================================ batches

void THART_OstLNG700_2Wire::PrepareMeasBatch()
{
    ClearBatchList();
    AddBatchItem([this] { return RdDevVar_Vol(); });
    AddBatchItem([this] { return RdSelectedSensorParam(); });
    AddBatchItem([this] { return RdDeviceVariablesExt_LNG_CMD141(); });
}

void THART_OstLNG700_2Wire::AddBatchTo_GetDeviceStatusBatch() { AddBatchTo_ReadTempSensorsValues(); }
void THART_OstLNG700_2Wire::AddBatchTo_StartInfoBatch() { AddBatchTo_ReadTempSensorsValues(); }

void THART_OstLNG700_2Wire::AddBatchTo_ReadTempSensorsValues()
{
    AddBatchItem([this] { return RdDeviceVariablesExt_LNG_CMD141(); });
}

void THART_OstLNG700_2Wire::PrepareReadTempSensorsValues()
{
    ClearBatchList();
    AddBatchTo_ReadTempSensorsValues();
}

// The flag is looked at here when the batch is built and again in AfterTableReadControl when it
// runs. The temperatures are read ahead of the table so that the refresh after the last page has
// current values to work with.
void THART_OstLNG700_2Wire::AddTableReadSteps()
{
    if (FEnabledReadSensorValuesAtSensorOffsetTableRead)
        AddBatchTo_ReadTempSensorsValues();
    AddBatchItem({}, {}, [this] { return ResetTablePageIndex(); });
    AddBatchItem([this] { return ReadSensorOffsetTableFirstPage(); });
    // Decides whether the page loop in the next item is needed at all. Its bcSkipNext leaves out
    // just that one item, so nothing may be put between the two.
    AddBatchItem({}, {}, [this] { return FirstPageReadControl(); });
    AddBatchItem([this] { return ReadSensorOffsetTableActPage(); }, [this] { return NextTablePageIndex(); });
    AddBatchItem({}, {}, [this] { return AfterTableReadControl(); });
    // The separator closes the table steps: a control that returns bcJumpPastSeparator, as in
    // PrepareReadAllCalSettingsUser, leaves out everything up to here.
    AddBatchItem({}, {}, {}, [this] { return TableReadSeparator(); });
}

void THART_OstLNG700_2Wire::AddBatchTo_ReadSensorOffsetTable() { AddTableReadSteps(); }

void THART_OstLNG700_2Wire::PrepareReadSensorOffsetTable()
{
    ClearBatchList();
    AddBatchTo_ReadSensorOffsetTable();
}

// The steps expect StartTableWriteControl to have set the cursor and the page count. ExitRemote
// stands ahead of the result check, so calibration mode is left whether or not all rows were
// accepted. The sensor read must directly follow TableWriteResultControl, which skips it after an
// incomplete write.
void THART_OstLNG700_2Wire::AddTableWriteSteps(bool aExitCalModeAtEnd)
{
    AddBatchItem([this] { return WriteSensorOffsetTableActPage(); }, [this] { return NextTablePageIndex(); });
    if (aExitCalModeAtEnd)
        AddBatchItem([this] { return ExitRemote(); });
    AddBatchItem({}, {}, [this] { return TableWriteResultControl(); });
    AddBatchTo_ReadTempSensorsValues();
    AddBatchItem({}, {}, [this] { return AfterTableWriteControl(); });
}

bool THART_OstLNG700_2Wire::AddBatchTo_WriteSensorOffsetTable(bool aAllOffsetSetToZero, bool aExitCalModeAtEnd)
{
    // Checked before anything is appended: a batch must not enter calibration mode and
    // then stop at a page it cannot build.
    if (!TableOffsetsSendable(aAllOffsetSetToZero))
        return false;
    // The page writes and AfterTableWriteControl read this member when they run; it is not
    // captured in the batch items.
    FAllOffsetSetToZeroActive = aAllOffsetSetToZero;
    AddBatchItem({}, {}, [this] { return StartTableWriteControl(); });
    AddBatchItem([this] { return RdDevVar_Vol(); });
    // When the device is already in calibration mode this skips the next item, so EnterFactCalMode
    // has to stay directly behind it.
    AddBatchItem({}, {}, [this] { return SkipEnterFactCalModeControl(); });
    AddBatchItem([this] { return EnterFactCalMode(); });
    AddBatchItem({}, {}, [this] { return CalModeBeforeWriteControl(); });
    AddTableWriteSteps(aExitCalModeAtEnd);
    return true;
}

bool THART_OstLNG700_2Wire::PrepareWriteSensorOffsetTable(bool aAllOffsetSetToZero, bool aExitCalModeAtEnd)
{
    // Tested before the list is cleared, so a refused table leaves the batch that was there before
    // untouched.
    if (!TableOffsetsSendable(aAllOffsetSetToZero))
        return false;
    ClearBatchList();
    return AddBatchTo_WriteSensorOffsetTable(aAllOffsetSetToZero, aExitCalModeAtEnd);
}

void THART_OstLNG700_2Wire::PrepareReadAllCalSettingsUser()
{
    ClearBatchList();
    AddBatchItem([this] { return RdSWCodeParam(); });
    AddBatchItem([this] { return RdACardSWCodeParam(); });
    // Comes after the two code reads and before any table step. Without support for the offset
    // commands the batch jumps past the separator that ends the table steps, so neither
    // temperatures nor pages are read.
    AddBatchItem({}, {}, [this] { return SensorOffsetCmdSupportedControl(); });
    AddTableReadSteps();
}

void THART_OstLNG700_2Wire::PrepareEnterFactCalMode(bool aOffsetTableClearOnAfterEnterSuccessful)
{
    ClearBatchList();
    AddBatchItem([this] { return EnterFactCalMode(); });
    AddBatchItem({}, {}, [this] { return EnterFactCalModeResultControl(); });
    if (aOffsetTableClearOnAfterEnterSuccessful) {
        // All offsets are sent as zero here, so the table needs no check for offsets without a
        // count. The device stays in calibration mode afterwards, because the write steps are
        // added without ExitRemote.
        FAllOffsetSetToZeroActive = true;
        AddBatchItem({}, {}, [this] { return StartTableWriteControl(); });
        AddBatchItem({}, {}, [this] { return CalModeBeforeWriteControl(); });
        AddTableWriteSteps(false);
    }
    // Target of the jump in EnterFactCalModeResultControl: if the device did not enter calibration
    // mode, the optional zero write is passed over as a whole.
    AddBatchItem({}, {}, {}, [this] { return EnterFactCalModeSeparator(); });
}

// ================================================================ steps

uint8_t THART_OstLNG700_2Wire::ResetTablePageIndex()
{
    FLastRDWRIndex = 0;
    return hartbatch::bcNext;
}

uint8_t THART_OstLNG700_2Wire::FirstPageReadControl()
{
    if (FLastTableSuccessRWPageIndex == 0) {
        // The page count is taken over once page 0 has been read. With 3 pages the cursor starts
        // at 1, NextTablePageIndex moves it to 2 and then to IndexDone; with a single page the
        // loop item is skipped.
        FAllReadableWriteablePageCount = uint8_t(FPossibleTablePageCount & 0xFF);
        if (FAllReadableWriteablePageCount >= 2) {
            FLastRDWRIndex = 1;
            return hartbatch::bcNext;
        }
        return hartbatch::bcSkipNext;
    }
    if (FLastTableSuccessRWPageIndex < 0)
        return hartbatch::bcSkipNext;
    return hartbatch::bcNext;
}

bool THART_OstLNG700_2Wire::ReadSensorOffsetTableActPage()
{
    // IndexDone is 255 and would otherwise be requested as a page number.
    if (FLastRDWRIndex == hartbatch::IndexDone)
        return NothingToSend();
    return ReadSensorOffsetTable_Cmd142(FLastRDWRIndex);
}

uint8_t THART_OstLNG700_2Wire::NextTablePageIndex()
{
    // The last page is the count less one; with a count of 0 that is -1, so the cursor goes
    // straight to IndexDone. Once there it stays until a control sets it anew.
    if (FLastRDWRIndex != hartbatch::IndexDone && int(FLastRDWRIndex) < int(FAllReadableWriteablePageCount) - 1)
        ++FLastRDWRIndex;
    else
        FLastRDWRIndex = hartbatch::IndexDone;
    return FLastRDWRIndex;
}

uint8_t THART_OstLNG700_2Wire::AfterTableReadControl()
{
    if (FEnabledReadSensorValuesAtSensorOffsetTableRead)
        RefreshSensorOffsetTableFromSensors(false);
    return hartbatch::bcNext;
}

uint8_t THART_OstLNG700_2Wire::StartTableWriteControl()
{
    FLastRDWRIndex = 0;
    const TSensorOffsetCalTableItems *table = OffsetTable();
    // An empty table ends the batch here, ahead of the step that would enter calibration mode. A
    // table of 32 rows gives 3 pages, and the cursor runs over 0, 1 and 2.
    if (table->Count() == 0)
        return hartbatch::bcEnd;
    FAllReadableWriteablePageCount = PagesFor(table->Count());
    FWriteSensorOffsetTableEndSuccessful = false;
    FSOTWriteModeOn = true;
    return hartbatch::bcNext;
}

uint8_t THART_OstLNG700_2Wire::SkipEnterFactCalModeControl()
{
    return DeviceIsCalMode() ? hartbatch::bcSkipNext : hartbatch::bcNext;
}

uint8_t THART_OstLNG700_2Wire::CalModeBeforeWriteControl()
{
    // Last gate before the first page is sent: nothing is written unless the device is in
    // calibration mode and there is a page to send.
    return DeviceIsCalMode() && FAllReadableWriteablePageCount > 0 ? hartbatch::bcNext : hartbatch::bcEnd;
}

bool THART_OstLNG700_2Wire::WriteSensorOffsetTableActPage()
{
    if (FLastRDWRIndex == hartbatch::IndexDone)
        return NothingToSend();
    return WriteSensorOffsetTable_Cmd143(FLastRDWRIndex, FAllOffsetSetToZeroActive);
}

uint8_t THART_OstLNG700_2Wire::TableWriteResultControl()
{
    const TSensorOffsetCalTableItems *table = OffsetTable();
    // The write counts as successful only if the number of rows downloaded equals the number of
    // rows in the table; one missing row makes it fail.
    if (table->GetDownloadedOkItemNum() == table->Count()) {
        FWriteSensorOffsetTableEndSuccessful = true;
        FSOTWriteModeOn = true;
        return hartbatch::bcNext;
    }
    FWriteSensorOffsetTableEndSuccessful = false;
    return hartbatch::bcSkipNext;
}

uint8_t THART_OstLNG700_2Wire::AfterTableWriteControl()
{
    FSOTWriteModeOn = false;
    // Runs after a failed write as well, to end write mode. The rows are refreshed from the
    // sensors only when a zero write succeeded, using the temperatures read one step earlier.
    if (FWriteSensorOffsetTableEndSuccessful && FAllOffsetSetToZeroActive)
        RefreshSensorOffsetTableFromSensors(false);
    return hartbatch::bcNext;
}

uint8_t THART_OstLNG700_2Wire::SensorOffsetCmdSupportedControl()
{
    return IsSensorOffsetModifyCmdSupported() ? hartbatch::bcNext : hartbatch::bcJumpPastSeparator;
}

uint8_t THART_OstLNG700_2Wire::EnterFactCalModeResultControl()
{
    return DeviceIsCalMode() ? hartbatch::bcNext : hartbatch::bcJumpPastSeparator;
}
