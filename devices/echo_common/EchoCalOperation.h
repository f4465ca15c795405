#pragma once

#include <cstdint>
#include <functional>

class THART_OstGenWithRWTableCmds;

// The device commands a family brings to its calibration operation.
struct TEchoCalSteps
{
    // The calibration poll's own read (the distance test block).
    std::function<bool()> ReadTestBlock;
    // The echo list pair read; index 255 must send nothing.
    std::function<bool(uint8_t aPairIndex)> ReadPair;
    // The relay test command with its mode byte.
    std::function<bool(uint8_t aMode)> RelayTest;
};

// The factory calibration operation of an echo transmitter, over its engine's batch
// list: the options, the calibration-mode polling, the echo list pair loop, the fixed
// loop current and the relay test. The engine owns one, routes its calibration-mode
// pair replies through TakePairReply and builds its batches from the AddBatchTo steps.
//
// The pair loop reads pair 0 (the list size and the selected peak) and then, by the
// end index: -1 every pair, n > 0 the pairs up to n, -2 only the selected peak's pair.
// A selected peak outside the list or past pair 254 ends the loop.
//
// A fixed current that is not a finite number counts as 0: the current is off and 0 is
// what goes to the device.
class TEchoCalOperation
{
public:
    TEchoCalOperation(THART_OstGenWithRWTableCmds &aEngine, TEchoCalSteps aSteps);

    // --- options ---
    bool DeviceCalUzemModOn() const { return FDeviceCalUzemModOn; }
    // Leaving the mode clears the polling options and the fixed current value first.
    void SetDeviceCalUzemMod(bool aValue);
    bool WriteParameterEnabledAtDevMeasPolling() const { return FWriteParameterEnabledAtDevMeasPolling; }
    void SetEnabledParamWriteAtPolling(bool aValue) { FWriteParameterEnabledAtDevMeasPolling = aValue; }
    bool ReadOnCmd003AtCalPolling() const { return FReadOnCmd003AtCalPolling; }
    void SetEnabledCmd003ReadAtPolling(bool aValue) { FReadOnCmd003AtCalPolling = aValue; }
    bool LoadDefaultAtEnterCalMode() const { return FLoadDefaultAtEnterCalMode; }
    void SetEnabledLoadDefaultAtEnterCalMode(bool aValue) { FLoadDefaultAtEnterCalMode = aValue; }
    bool EnabledEnterFactCalModeAtDevMeasPolling() const { return FEnabledEnterFactCalModeAtDevMeasPolling; }
    void SetEnabledEnterFactCalModeAtDevMeasPolling(bool aValue) { FEnabledEnterFactCalModeAtDevMeasPolling = aValue; }
    bool UseCMD040AtFixCurrentMode() const { return FFixCurrentModeUseCMD040; }
    void SetEnabledUseCmd040AtFixCurrentMode(bool aValue) { FFixCurrentModeUseCMD040 = aValue; }
    bool ReadEnabledEchoMapAtDevMeasPolling() const { return FReadEnabledEchoMapAtDevMeasPolling; }
    // The end index is taken when enabled, else -1.
    void SetEnabledReadEchomapAtPolling(bool aEnabled, int32_t aReadIndexEndValue);
    int32_t EchomapReadEndIndex() const { return FEchomapReadEndIndex; }
    // The selected peak the device last reported, -1 for none.
    int32_t EchomapAktSPIndex() const { return FEchomapAktSPIndex; }
    bool FixCurrentModeOnAtCalMode() const { return FFixCurrentModeOnAtCalMode; }
    float FixCurrentValueAtCalMode() const { return FFixCurrentValueAtCalMode; }

    // A fixed current as the device gets it: a non-finite value is 0.
    static float FixCurrentOnWire(float aValue);

    // --- batch steps (appended to the engine's batch list) ---
    // The calibration-mode poll: factory mode entry, the pair loop, the test block and
    // command 3, each as the options ask (command 3 behind a control step).
    void AddBatchTo_CalPolling();
    // Batch step: go on to command 3 (1) when the poll reads it, else skip it (2).
    uint8_t GoOnIfCmd003ReadControl() const;
    // Pair index 0 and no selected peak, then the loop.
    void AddBatchTo_PairLoop();
    void AddBatchTo_FixCurrentMode(float aFixCurrentValue);
    // Status; the default load; aAfterDefaults (a model's own steps, such as its
    // threshold defaults); the fixed current; factory calibration mode unless in it.
    void AddBatchTo_EnterFactoryCalModeWithFixCurrentMode(float aFixCurrentValue,
                                                          const std::function<void()> &aAfterDefaults = {});
    // Modes 0..2 send the relay test; others add no relay step.
    void AddBatchTo_RelayTestMode(uint8_t aModeState, bool aExitCalModeAfterEnd, bool aExitWithSave);

    // --- the pair reply (data from the error word on; the engine checked its length) ---
    void TakePairReply(const uint8_t *aData);
    // The index step of the loop: the next pair, or 255 (refresh flag cleared).
    uint8_t NextPairIndex();

private:
    uint8_t SkipWhenCalMode() const;
    uint8_t PairLoopDone();

    THART_OstGenWithRWTableCmds &FEngine;
    TEchoCalSteps FSteps;
    bool FDeviceCalUzemModOn = false;
    bool FWriteParameterEnabledAtDevMeasPolling = false;
    bool FFixCurrentModeOnAtCalMode = false;
    float FFixCurrentValueAtCalMode = 0;
    bool FFixCurrentModeUseCMD040 = false;
    bool FReadOnCmd003AtCalPolling = false;
    bool FLoadDefaultAtEnterCalMode = true;
    bool FReadEnabledEchoMapAtDevMeasPolling = false;
    int32_t FEchomapReadEndIndex = -2;
    int32_t FEchomapAktSPIndex = -1;
    bool FEnabledEnterFactCalModeAtDevMeasPolling = false;
};
