#pragma once

#include "BluetoothEnumerator.h"
#include "CommPortListHolder.h"
#include "FakeBLEBackend.h"
#include "FakeDeviceEventSource.h"
#include "FakeFtdiChipBackend.h"
#include "SerialPortEnumerator.h"

#include <memory>

namespace testutil {

// What a port list uses of the computer, all fakes: no port, FTDI chip, device
// watch or Bluetooth device of this machine. aPorts, when given, receives the
// scripted port enumeration (owned by the system, then by the list).
inline TCommPortListSystem FakeCommPortListSystem(TFakeSerialPortEnumerator **aPorts = nullptr)
{
    TCommPortListSystem system;
    auto ports = std::make_unique<TFakeSerialPortEnumerator>();
    if (aPorts)
        *aPorts = ports.get();
    system.PortEnumerator = std::move(ports);
    system.FtdiBackend = std::make_unique<TFakeFtdiChipBackend>();
    system.DeviceEventSource = [] { return std::make_unique<TFakeDeviceEventSource>(); };
    system.BluetoothEnumerator = std::make_unique<TFakeBluetoothEnumerator>();
    system.BLEBackend = std::make_unique<TFakeBLEBackend>();
    return system;
}

} // namespace testutil
