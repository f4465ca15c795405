#pragma once

#include <QBluetoothUuid>
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

// Characteristic property bits as the callers test them.
enum TBLECharProperty : uint32_t {
    cpBroadcast = 0x01,
    cpExtendedProps = 0x02,
    cpNotify = 0x04,
    cpIndicate = 0x08,
    cpRead = 0x10,
    cpWrite = 0x20,
    cpWriteNoResponse = 0x40,
    cpSignedWrite = 0x80,
};
using TBLECharProperties = uint32_t; // or-ed TBLECharProperty bits

// How a characteristic is written. wmAuto takes the first the characteristic
// offers of: with response, without response, signed.
enum TBLEWriteMode { wmAuto, wmWithResponse, wmWithoutResponse, wmSigned };

// Outcome of a GATT read or write; 0 is success, the others are ATT error codes
// where the stack names one, else gsFailure.
enum TBLEGattStatus : int32_t {
    gsSuccess = 0,
    gsReadNotPermitted = 0x02,
    gsWriteNotPermitted = 0x03,
    gsInsufficientAuthentication = 0x05,
    gsFailure = 0x101,
};

enum TBLEError {
    bleErrNone,
    bleErrNoAdapter,      // no Bluetooth adapter, or it is switched off
    bleErrDiscovery,      // device discovery could not run or broke off
    bleErrConnect,        // the link to a device could not be made
    bleErrServices,       // the services of a device could not be discovered
    bleErrNotification,   // switching a notification on or off failed
    bleErrLink,           // the link reported a fault
};

// What the stack reports of a device seen during a discovery.
struct TBLEAdvertisement
{
    QString Identifier;   // the address on Linux; the stack's device id where there is none
    QString Name;         // empty when the device sends none
    int16_t Rssi = 0;
    QList<QBluetoothUuid> ServiceUUIDs; // services the device advertises
    bool Paired = false;
};

struct TBLECharacteristicInfo
{
    QBluetoothUuid UUID;
    TBLECharProperties Properties = 0;
    QByteArray Value;
};

struct TBLEServiceInfo
{
    QBluetoothUuid UUID;
    QList<TBLECharacteristicInfo> Characteristics; // in the device's order
};
