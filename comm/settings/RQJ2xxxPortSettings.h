#pragma once

#include "SLComportSettings.h"

// The settings family of the logger reader: its command line and its fast reading
// line, switched in and out of the reader's port. A family apart from the modem
// ports' settings: it assigns only within itself. Without a port it starts on the
// custom rate 921600.
class TCustomRQJ2xxxPortSettings : public TComportSettingsHolder
{
    Q_OBJECT
public:
    static constexpr int32_t DefaultCustomBaudRate = 921600;

    explicit TCustomRQJ2xxxPortSettings(TCustomComPort *aComPort = nullptr);

    // Into another settings object of this family: every value, then one change
    // notification on the destination.
    void AssignTo(TPersistent *Dest) override;
};

class TRQJ2xxxPortSettings : public TCustomRQJ2xxxPortSettings
{
    Q_OBJECT
public:
    using TCustomRQJ2xxxPortSettings::TCustomRQJ2xxxPortSettings;
};
