/*
 * Builds calibration sequences by appending items to the engine's batch list; nothing is sent
 * while they are being built. An item holds a send function, a step choosing what follows, or
 * both, and the control steps read the device mode at run time, after earlier replies have changed
 * it. Options tested with a plain if are fixed at build time instead. The pair loop shares its
 * index with the engine through FLastRDWRIndex, and TakePairReply must store the selected peak
 * before NextPairIndex uses it.
 */
#include "EchoCalOperation.h"

#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "HARTOstGenWithRWTableCommands.h"

#include <cmath>

using namespace hartbatch;

namespace {
// Pair numbers are one byte and 255 means the loop is done, so 254 is the highest pair that can be
// read.
constexpr uint8_t LastPair = 254; // 255 ends a pair loop
constexpr float FixedCurrentParamOn = 10.0f;
constexpr uint8_t FixedCurrentParam = 8;
constexpr uint8_t CurrentModeParam = 12;
} // namespace

// The engine is held by reference and must outlive this object; the steps are moved in and kept.
TEchoCalOperation::TEchoCalOperation(THART_OstGenWithRWTableCmds &aEngine, TEchoCalSteps aSteps)
    : FEngine(aEngine), FSteps(std::move(aSteps))
{
}

void TEchoCalOperation::SetDeviceCalUzemMod(bool aValue)
{
    if (aValue == FDeviceCalUzemModOn)
        return;
    // Only leaving the mode clears these options. Entering it again restores none of them, so they
    // must be set anew after the mode is on.
    if (!aValue) {
        FWriteParameterEnabledAtDevMeasPolling = false;
        FReadOnCmd003AtCalPolling = false;
        FFixCurrentValueAtCalMode = 0;
        FReadEnabledEchoMapAtDevMeasPolling = false;
        FEnabledEnterFactCalModeAtDevMeasPolling = false;
    }
    FDeviceCalUzemModOn = aValue;
}

void TEchoCalOperation::SetEnabledReadEchomapAtPolling(bool aEnabled, int32_t aReadIndexEndValue)
{
    // Disabling stores -1, which the loop reads as every pair, so the enable flag must be tested
    // before the end index means anything.
    FReadEnabledEchoMapAtDevMeasPolling = aEnabled;
    FEchomapReadEndIndex = aEnabled ? aReadIndexEndValue : -1;
}

float TEchoCalOperation::FixCurrentOnWire(float aValue)
{
    return std::isfinite(aValue) ? aValue : 0.0f;
}

// A control step that skips exactly the next item. It must stand directly before the command it
// guards; an item put between the two would be skipped in its place.
uint8_t TEchoCalOperation::SkipWhenCalMode() const
{
    return FEngine.DeviceIsCalMode() ? bcSkipNext : bcNext;
}

void TEchoCalOperation::AddBatchTo_CalPolling()
{
    THART_OstGenWithRWTableCmds &e = FEngine;
    if (FEnabledEnterFactCalModeAtDevMeasPolling) {
        e.AddBatchItem({}, {}, [this] { return SkipWhenCalMode(); });
        e.AddBatchItem([&e] { return e.EnterFactCalMode(); });
    }
    if (FReadEnabledEchoMapAtDevMeasPolling)
        AddBatchTo_PairLoop();
    e.AddBatchItem(FSteps.ReadTestBlock);
    // Whether command 3 follows is decided when the poll runs, not when it is built.
    e.AddBatchItem({}, {}, [this] { return GoOnIfCmd003ReadControl(); });
    e.AddBatchItem([&e] { return e.RdCurrAndFourDVar(); });
}

uint8_t TEchoCalOperation::GoOnIfCmd003ReadControl() const
{
    return FReadOnCmd003AtCalPolling ? bcNext : bcSkipNext;
}

void TEchoCalOperation::AddBatchTo_PairLoop()
{
    THART_OstGenWithRWTableCmds &e = FEngine;
    // The reset is itself a batch step, so each run of the batch starts at pair 0 with no peak
    // left from an earlier run.
    e.AddBatchItem({}, {}, [this] {
        FEngine.FLastRDWRIndex = 0;
        FEchomapAktSPIndex = -1;
        return bcNext;
    });
    e.AddBatchItem([this] { return FSteps.ReadPair(FEngine.FLastRDWRIndex); }, [this] { return NextPairIndex(); });
}

void TEchoCalOperation::TakePairReply(const uint8_t *aData)
{
    // Error and status words, then the echo count, the pair number and the selected peak.
    FEchomapAktSPIndex = aData[4] != 0 ? int32_t(aData[6]) : -1;
}

uint8_t TEchoCalOperation::PairLoopDone()
{
    FEngine.FLastRDWRIndex = IndexDone;
    if (TEchoInfoStorageHolder *storage = FEngine.EchoInfoStorageHolder())
        storage->ClearRefreshFlag();
    return IndexDone;
}

// With 5 echoes, end index -1 leads from pair 0 through 1 to 5 and then to 255, while end index 3
// stops after pair 3. Without a storage the size is 0, so the loop ends after pair 0.
uint8_t TEchoCalOperation::NextPairIndex()
{
    const TEchoInfoStorageHolder *storage = FEngine.EchoInfoStorageHolder();
    const int32_t size = storage ? storage->EchoList()->Count() : 0;
    const int32_t index = FEngine.FLastRDWRIndex;
    // Tested first, because adding one to 254 would give the done mark as if it were a pair.
    if (index >= LastPair)
        return PairLoopDone();
    const bool more = (FEchomapReadEndIndex == -1 && index < size) ||
                      (FEchomapReadEndIndex > 0 && index < FEchomapReadEndIndex && index < size);
    if (more) {
        FEngine.FLastRDWRIndex = uint8_t(index + 1);
        return FEngine.FLastRDWRIndex;
    }
    // Example for -2: with 5 echoes and peak 2, pair 0 leads to pair 3. The next call finds index
    // 3, not 0, and ends the loop.
    if (FEchomapReadEndIndex == -2 && index == 0 && FEchomapAktSPIndex >= 0) {
        // The selected peak's pair is one past its index; one beyond the list or the
        // last pair number has no pair.
        if (FEchomapAktSPIndex + 1 > LastPair || FEchomapAktSPIndex >= size)
            return PairLoopDone();
        FEngine.FLastRDWRIndex = uint8_t(FEchomapAktSPIndex + 1);
        return FEngine.FLastRDWRIndex;
    }
    return PairLoopDone();
}

void TEchoCalOperation::AddBatchTo_FixCurrentMode(float aFixCurrentValue)
{
    THART_OstGenWithRWTableCmds &e = FEngine;
    FFixCurrentValueAtCalMode = FixCurrentOnWire(aFixCurrentValue);
    const bool on = FFixCurrentValueAtCalMode > 0;
    FFixCurrentModeOnAtCalMode = on;
    // The items capture copies of the value and the on flag, so a later change of the option
    // cannot alter a batch already built.
    const float value = FFixCurrentValueAtCalMode;
    if (FFixCurrentModeUseCMD040) {
        e.AddBatchItem([&e, on, value] { return e.EnterExitFixCurrentMode(on ? value : 0.0f); });
        return;
    }
    // Remote mode is entered only when switching on and not yet in it.
    e.AddBatchItem({}, {}, [&e, on] { return !on || e.DeviceIsRemoteMode() ? bcSkipNext : bcNext; });
    e.AddBatchItem([&e] { return e.EnterRemote(); });
    // The current value is written before the mode, so the mode never switches on with an older
    // value.
    e.AddBatchItem([&e, value] {
        e.SetParam(FixedCurrentParam, value);
        return e.WrParam(FixedCurrentParam);
    });
    e.AddBatchItem([&e, on] {
        e.SetParam(CurrentModeParam, on ? FixedCurrentParamOn : 0.0f);
        return e.WrParam(CurrentModeParam);
    });
    e.AddBatchItem([&e] { return e.ExitRemote(); });
}

void TEchoCalOperation::AddBatchTo_EnterFactoryCalModeWithFixCurrentMode(float aFixCurrentValue,
                                                                          const std::function<void()> &aAfterDefaults)
{
    THART_OstGenWithRWTableCmds &e = FEngine;
    // The status is read first because the control steps below decide by the device's calibration
    // and remote flags.
    e.AddBatchTo_GetDeviceStatusBatch();
    if (FLoadDefaultAtEnterCalMode) {
        e.AddBatchItem({}, {}, [&e] { return e.DeviceIsCalMode() ? bcNext : bcSkipNext; });
        // A device already in calibration mode is taken out of it before the defaults load; the
        // remote flag is then tested afresh.
        e.AddBatchItem([&e] { return e.CancelRemote(); });
        e.AddBatchItem({}, {}, [&e] { return e.DeviceIsRemoteMode() ? bcSkipNext : bcNext; });
        e.AddBatchItem([&e] { return e.EnterRemote(); });
        e.AddBatchItem([&e] { return e.LdDefault(1); });
        e.AddBatchItem([&e] { return e.ExitRemote(); });
    }
    // Called while the list is being built, so items it appends land between the default load and
    // the fixed current.
    if (aAfterDefaults)
        aAfterDefaults();
    if (FixCurrentOnWire(aFixCurrentValue) > 0) {
        AddBatchTo_FixCurrentMode(aFixCurrentValue);
        // The fixed current steps may have changed the device's mode, so the status is read again
        // before the calibration test.
        e.AddBatchTo_GetDeviceStatusBatch();
    }
    e.AddBatchItem({}, {}, [this] { return SkipWhenCalMode(); });
    e.AddBatchItem([&e] { return e.EnterFactCalMode(); });
}

void TEchoCalOperation::AddBatchTo_RelayTestMode(uint8_t aModeState, bool aExitCalModeAfterEnd, bool aExitWithSave)
{
    THART_OstGenWithRWTableCmds &e = FEngine;
    e.AddBatchTo_GetDeviceStatusBatch();
    e.AddBatchItem({}, {}, [this] { return SkipWhenCalMode(); });
    e.AddBatchItem([&e] { return e.EnterFactCalMode(); });
    if (aModeState <= 2)
        e.AddBatchItem([this, aModeState] { return FSteps.RelayTest(aModeState); });
    e.AddBatchTo_GetDeviceStatusBatch();
    if (aExitCalModeAfterEnd) {
        // ExitRemote is the ending that saves, CancelRemote the one that does not.
        if (aExitWithSave)
            e.AddBatchItem([&e] { return e.ExitRemote(); });
        else
            e.AddBatchItem([&e] { return e.CancelRemote(); });
    }
}
