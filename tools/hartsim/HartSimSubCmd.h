#pragma once

#include <QByteArray>
#include <cstdint>
#include <map>

struct THARTFrame;
struct THartSimReply;
struct THartSimDevice;

// What a device does wrong on purpose with one sub-command.
struct THartSimSubCmdFault
{
    bool ReversedCRC = false;   // the reply CRC least significant byte first
    bool WrongCode = false;     // the echoed code is the request's plus one
    int LongerDeclaredLength = 0; // the length byte claims this many more data bytes
    bool ErrorWithData = false; // an error word together with the data
};

// The sub-command layer of HART command 200 as a device of the compact families
// answers it: codes 0 to 58 and 72 over a record of every holder value, kept as the
// reply data of the read sub-code (multi-byte values least significant byte first).
// A write stores its data as the record of its read and answers like it.
//
// Status bits: 0 calibration mode (entered by sub-command 0 with the enter code, left
// by 1, or by 2 with the save code), 1 loop current forced (sub-command 43 with 1),
// 2 calibration cleared (72). The reply CRC goes most significant byte first. A
// request with a bad CRC, a wrong length, an unknown code or a wrong access code is
// answered with the Error word and no data.
struct THartSimSubCmd
{
    static constexpr uint16_t ErrorWord = 0x0001;

    uint32_t FactoryEnterCode = 0;
    uint32_t FactorySaveCode = 0;
    uint16_t Status = 0;
    // Reply data by read sub-code (6, 10, 12, ... 55).
    std::map<uint8_t, QByteArray> Record;
    // Calibration points by index: target value and source value.
    std::map<uint8_t, std::pair<float, uint16_t>> Points;
    // Numbered parameters.
    std::map<uint8_t, uint16_t> Parameters;
    // Scripted faults by sub-code.
    std::map<int, THartSimSubCmdFault> Faults;

    THartSimSubCmd();

    // The reply frame (error, status, code, length, data, CRC) to a request frame.
    QByteArray Answer(const QByteArray &aRequest);
    // CRC-16 of the layer (reflected, polynomial 0x8005 bit-reversed 0xA001, start 0xFFFF).
    static uint16_t CRC16(const QByteArray &aBytes);

private:
    // Runs one request's data; false refuses it (Error word, no data).
    bool Execute(uint8_t aCode, const QByteArray &aData, QByteArray &aReply);
    bool ExecuteRecord(uint8_t aCode, const QByteArray &aData, QByteArray &aReply);
    QByteArray PointReply(uint8_t aIndex);
};

// The handler of command 200 for a device with a sub-command layer; false when the
// device has none or the command is another.
bool HartSimSubCmdAnswer(THartSimDevice &device, const THARTFrame &request, THartSimReply &reply);
