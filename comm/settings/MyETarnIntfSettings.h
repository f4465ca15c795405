#pragma once

#include "SerialLineSettings.h"

#include <QString>
#include <cstdint>

// Serial settings of the eTarn adapter link of a network.
//
// Create with NewObject<TMyETarnIntfSettings>(owner) so that Init runs.
class TMyETarnIntfSettings : public TSerialLineSettings
{
    Q_OBJECT
public:
    using TSerialLineSettings::TSerialLineSettings;

    int32_t TimeOutTimeInMiliSec() const { return FTimeOutTimeInMiliSec; }
    void SetTimeOutTimeInMiliSec(int32_t Value) { SetField(FTimeOutTimeInMiliSec, Value); }
    int32_t GapTimeInMiliSec() const { return FGapTimeInMiliSec; }
    void SetGapTimeInMiliSec(int32_t Value) { SetField(FGapTimeInMiliSec, Value); }
    int32_t MaxRetryCount() const { return FMaxRetryCount; }
    void SetMaxRetryCount(int32_t Value) { SetField(FMaxRetryCount, Value); }
    bool AutoBaudEnabled() const { return FAutomaticBaudEnabled; }
    void SetAutoBaudEnabled(bool Value) { SetField(FAutomaticBaudEnabled, Value); }

    // Into another TMyETarnIntfSettings: every field including the port and
    // PortAutoApplyOn, then one Changed on the destination.
    void AssignTo(TPersistent *Dest) override;

    // The defaults (PortAutoApplyOn is left alone); also run again by an owner that
    // resets its settings. Sets the fields without a change notification of its own.
    void Init() override;

protected:
    int32_t FTimeOutTimeInMiliSec = 3000;
    int32_t FGapTimeInMiliSec = 400;
    int32_t FMaxRetryCount = 1;
    bool FAutomaticBaudEnabled = true;
};
