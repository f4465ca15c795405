#pragma once

#include "MyComponent.h"

#include <QPointer>
#include <cstdint>

class THART_Generic;

// The controller of one detected device of a network: it owns the device's protocol
// engine (made by CreateDeviceHARTEngine, whose owner is the network) and keeps the
// network id, its index in the network's device list and a selection mark.
//
// Create it with NewObject<T>(network, NodeID, DevID): the engine is made in
// AfterConstruction, where an overridden CreateDeviceHARTEngine dispatches.
class TDev_HartGeneric : public TMyComponent
{
    Q_OBJECT
public:
    TDev_HartGeneric(QObject *AOwner, int32_t NodeID, int32_t DevID);
    ~TDev_HartGeneric() override; // frees the engine

    void AfterConstruction() override;

    THART_Generic *DeviceHARTEngine() const { return FDeviceHARTEngine; }
    int32_t MyNodeID() const { return FMyNodeID; }
    int32_t MyDevID() const { return FMyDevID; }
    bool Selected() const { return FSelected; }
    void SetSelected(bool Value) { FSelected = Value; }
    virtual QString GetClassName() const { return QStringLiteral("Generic_Device"); }

protected:
    // Makes FDeviceHARTEngine, owned by AOwner (the network); the controller frees it.
    virtual void CreateDeviceHARTEngine(QObject *AOwner);

    int32_t FMyNodeID = 0;
    int32_t FMyDevID = 0;
    bool FSelected = false;
    QPointer<THART_Generic> FDeviceHARTEngine;
};
