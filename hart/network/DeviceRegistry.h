#pragma once

#include "Persistent.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QObject;
class TDev_HartGeneric;
struct TDevice;

// Makes a controller: (owner network, node id, device index).
using TDeviceControllerMaker = std::function<TDev_HartGeneric *(QObject *AOwner, int32_t NodeID, int32_t DevID)>;

// One row of the registry: a manufacturer id, a device type id (none: any other type
// of that manufacturer) and, for one type, a software revision test, giving the
// controller class the device is meant to get.
struct TDeviceRegistryRow
{
    uint16_t FactID = 0;
    std::optional<uint16_t> TypeID;
    std::function<bool(uint8_t DevSWRev)> SWRevTest; // unset: any revision
    QString ClassName;
};

// Maps a detected device to its controller. Device families register the maker of
// their controller class by class name; a row whose class has no registered maker
// builds the nearest class that exists: the maker-generic controller, or the generic
// one for the classes that derive from it directly. Never answers null.
// Main thread only.
class TDeviceRegistry
{
public:
    // The row a device falls under: manufacturer first, then the exact type, then the
    // software revision; a manufacturer's catch-all row, else the generic one.
    static const TDeviceRegistryRow &Lookup(const TDevice &Ident);
    static QString IntendedClassName(const TDevice &Ident) { return Lookup(Ident).ClassName; }
    // Every row, in the order Lookup asks them.
    static const std::vector<TDeviceRegistryRow> &Rows();
    // The controller for the device.
    static TDev_HartGeneric *Create(const TDevice &Ident, QObject *AOwner, int32_t NodeID, int32_t DevID);

    // Registers (or, with an empty maker, removes) the maker of a class.
    static void RegisterClass(const QString &aClassName, TDeviceControllerMaker aMaker);
    static bool IsClassRegistered(const QString &aClassName);
    // The maker registered for the class; empty when none is (what a test puts back).
    static TDeviceControllerMaker RegisteredMaker(const QString &aClassName);
    // Registers the maker of a controller class that takes the usual arguments.
    template <class TController> static void RegisterControllerClass(const QString &aClassName)
    {
        RegisterClass(aClassName, [](QObject *AOwner, int32_t NodeID, int32_t DevID) -> TDev_HartGeneric * {
            return NewObject<TController>(AOwner, NodeID, DevID);
        });
    }

    // The fallback makers.
    static TDev_HartGeneric *NewGeneric(QObject *AOwner, int32_t NodeID, int32_t DevID);
    static TDev_HartGeneric *NewOstGeneric(QObject *AOwner, int32_t NodeID, int32_t DevID);
};
