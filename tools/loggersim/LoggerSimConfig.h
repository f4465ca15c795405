#pragma once

#include "LoggerSimModel.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// A logger simulator set-up as a person writes it. Read from JSON:
//
//   { "logger": { "typeCode": "RQJ200", "serialNumber": "SIM0001", "softwareVersion": 107,
//                 "hardwareVersion": "0x0203", "transmitterType": 13, "classCodes": [1, 2, 3, 4],
//                 "p011": 1, "longAddress": "26 2A 00 00 01", "comStatus": 0, "errorWord": 0,
//                 "statusWord": 0, "readAddress": 0, "writeAddress": 0, "prevStartAddress": 0,
//                 "prevEndAddress": 0, "highestAddress": "0x2000000", "overrun": false },
//     "fill": [ { "address": 0, "sources": "0x81", "values": [1.5], "steps": [0.1], "units": [45],
//                 "errorBits": 0, "startTime": 1000000000, "interval": 60, "count": 100 } ],
//     "pages": [ { "address": "0x1000", "hex": "0A 10 05 ..." } ],
//     "adapter": { "present": true, "firmware": 30, "api": [1, 2, 3], "bootloader": [1, 0, 0],
//                  "targetVoltage": true, "poweredFromAdapter": true, "bridge": false },
//     "fragmentSize": 0 }
//
// "fill" writes samples from a description (after "pages" were stored, so a fill may
// overwrite them); the write address then follows the last fill unless "writeAddress" is
// given. Keys ignore case; numbers may be written in hexadecimal with 0x.
struct TLoggerSimAdapterConfig
{
    bool Present = true;
    uint8_t Firmware = 30;
    std::array<uint8_t, 3> Api{1, 0, 0};        // major, minor, patch
    std::array<uint8_t, 3> Bootloader{1, 0, 0}; // major, minor, patch
    bool TargetVoltage = true;
    bool PoweredFromAdapter = true;
    bool Bridge = false;
};

struct TLoggerSimConfig
{
    TLoggerSimModel::TState Logger;
    std::vector<TLoggerSimModel::TFill> Fills;
    std::vector<std::pair<uint32_t, QByteArray>> Pages;
    std::optional<uint32_t> WriteAddress;
    TLoggerSimAdapterConfig Adapter;
    int32_t FragmentSize = 0;

    // The memory and state of a model from this set-up.
    void ApplyTo(TLoggerSimModel &aModel) const;
};

// Loads a JSON file. On any error (unreadable file, syntax, unknown key, value out of
// range) answers false with a message naming the place, and leaves config as it was.
bool LoadLoggerSimConfig(const QString &fileName, TLoggerSimConfig &config, QString *error = nullptr);
bool ParseLoggerSimConfigJson(const QByteArray &json, TLoggerSimConfig &config, QString *error = nullptr);
