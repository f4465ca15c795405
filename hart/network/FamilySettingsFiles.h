#pragma once

#include "HARTNetworkTypes.h"

#include <QString>

class QWidget;
class TBaseHARTNetwork;
class TDev_HartGeneric;

// A family's own way of keeping a device's settings in a parameter file, for the device
// list's "Save Settings to file..." and "Load Settings from file..." (through
// TFamilyWindowHooks::SettingsFiles). Each operation is given the owner widget of its
// boxes, the network and the device's controller.
class IFamilySettingsFiles
{
public:
    virtual ~IFamilySettingsFiles() = default;

    // Whether the device refuses writes (as its last status read says).
    virtual bool DeviceIsWriteProtected(TDev_HartGeneric *aController) const = 0;
    // Fills the engine's batch list with what a save reads first and answers the state
    // to run it under; false when there is nothing to read.
    virtual bool PrepareSaveRead(TDev_HartGeneric *aController, TSystemStatus &aState) = 0;
    // Saves what the controller holds to the file; whether it was written.
    virtual bool SaveToFile(QWidget *aOwner, TBaseHARTNetwork *aNetwork, TDev_HartGeneric *aController,
                            const QString &aFileName) = 0;
    // Asks for a file, loads it and writes it to the device; the editor's result.
    virtual int LoadAndDownload(QWidget *aOwner, TBaseHARTNetwork *aNetwork, TDev_HartGeneric *aController) = 0;
};
