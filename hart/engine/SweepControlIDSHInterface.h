#pragma once

class TSweepControlDataSettingsHolder;

// What an engine with sweep control hands out to windows.
class ISweepControlDataSettings
{
public:
    virtual ~ISweepControlDataSettings() = default;
    // The engine's sweep holder; true when it has one.
    virtual bool GetSweepControlDataSettingsHolder(TSweepControlDataSettingsHolder *&aHolder) = 0;
};
