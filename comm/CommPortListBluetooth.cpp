#include "CommPortListHolder.h"

// The Bluetooth steps of a port list build. Bluetooth serial modems, their pairing with
// the USB modems and the Bluetooth LE scan are not recognised yet: a build lists those
// ports as plain serial ports.

void TCommunicationPortList::RefreshBlueToothPortInfos()
{
}

void TCommunicationPortList::RefreshBlueToothComportPairList()
{
}

void TCommunicationPortList::MergeBLEDevicesToList()
{
}

bool TCommunicationPortList::RefreshBLEDevices(bool aWaitForEnd)
{
    return false;
}
