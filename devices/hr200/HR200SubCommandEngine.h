#pragma once

#include "BaseSubCommandEngine.h"

// The HR200's sub-command layer: the base layer with the factory calibration codes
// (enter with sub-command 0, save with 2) set once the base has cleared them.
// Create it with NewObject<TOstHR200SubCommandEngine>(owner).
class TOstHR200SubCommandEngine : public TBaseSubCommandEngine
{
    Q_OBJECT
public:
    using TBaseSubCommandEngine::TBaseSubCommandEngine;
    void AfterConstruction() override;

    bool SubCommand000_EnterFactoryCalibrationMode() { return SubCommandExecute(0, 0); }
    bool SubCommand001_ExitFactoryCalibratinModeWithCancel() { return SubCommandExecute(1, 0); }
    bool SubCommand002_ExitFactoryCalibrationModeWithSave() { return SubCommandExecute(2, 0); }

    // Bit 15 of the storage's parameter 1; false without a storage or the item.
    bool IsCalibratedOk() const override;
};
