#pragma once

#include "HartSimDevice.h"

#include <QByteArray>
#include <QString>
#include <vector>

class THartSimulator;

// A simulator set-up as a person writes it: the pacing and a few devices with
// their faults. Read from JSON:
//
//   { "paced": true,
//     "devices": [ { "address": 0, "hartRevision": 5, "manufacturerId": 151, "deviceType": 16,
//                    "deviceId": "0x123456", "tag": "LT-101",
//                    "variables": [ { "code": 0, "unit": 45, "value": 1.25 } ],
//                    "faults": [ { "command": 1, "delayMs": 300 } ],
//                    "maker": { "password": 1234, "errorWord": 0, "statusWord": "0x0001",
//                               "level": 2.5, "levelUnit": 45, "totalizerUnit": 43,
//                               "totalizer1": 0, "totalizer2": 0,
//                               "parameters": [ { "number": 3, "value": 1.5, "unit": 45, "attribute": 0 } ],
//                               "vmTable": [ { "input": 0, "output": 0.5 } ], "vmtInputUnit": 45,
//                               "vmtOutputUnit": 43,
//                               "sensorTable": [ { "uncal": 4, "output": 0, "unit": 39, "extraUnit": 0,
//                                                  "extra": 0 } ],
//                               "factoryResetResult": 17, "writeDeviceId": true } } ] }
//
// A device with "maker" answers the maker's commands 128 to 191 (HartSimMaker.h); its
// parameters and sensor table are also what a load default or factory reset restores.
// The maker object's "echo" gives its echo list and maps, a device's "subCommands" its
// sub-command layer of command 200 (HartSimConfigKeys.h).
//
// "personality": "<name>" plays a device model of the personality table
// (HartSimPersonality.h): it is read first, its defaults applied, and the entry's other
// keys override them; a listed maker parameter replaces that number only. The model's
// own state is an object named after it ("<name>": { ... }).
//
// or from INI, with a [Simulator] section for the top-level keys and one section
// per device whose name begins with "Device"; nested keys are dotted
// ("Variables.0.Value=1.25", "Faults.0.Command=any", "Personality=<name>",
// "<Name>.<Key>=...") and lists may be written with commas ("DynamicVariables=0,1",
// "Maker.Echo.Maps.0=100,120,4095"). Keys ignore case; numbers may be written
// in hexadecimal with 0x.
struct THartSimConfig
{
    bool Paced = false;
    std::vector<THartSimDevice> Devices;
};

// Loads a file, INI when its name ends in ".ini", JSON otherwise. On any error
// (unreadable file, syntax, unknown key, value out of range, two devices at one
// address) answers false with a message naming the place, and leaves config as it was.
bool LoadHartSimConfig(const QString &fileName, THartSimConfig &config, QString *error = nullptr);
bool ParseHartSimConfigJson(const QByteArray &json, THartSimConfig &config, QString *error = nullptr);
bool ParseHartSimConfigIni(const QStringList &lines, THartSimConfig &config, QString *error = nullptr);

// A HART 5 device at polling address 0 and a HART 7 device at address 1.
THartSimConfig DefaultHartSimConfig();

// Sets the pacing and adds the devices (after those already there).
void ApplyHartSimConfig(THartSimulator &simulator, const THartSimConfig &config);
