#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

struct THartSimPersonality;

// What a WMZ4xx does wrong on purpose with the replies of one sub-command.
struct THartSimWmz4xxFault
{
    bool BadCRC = false;        // the reply CRC does not match
    bool WrongEcho = false;     // the echoed sub-command is the request's plus one
    bool ErrorWord = false;     // the Error word set and no data
    bool ErrorWithData = false; // the Error word set, the data kept
    bool Short = false;         // the reply cut to 8 bytes
};

// The state of the "wmz4xx" personality: a WMZ4xx conductivity transmitter (device
// type 31) that answers its sub-command layer in command 140 (CRC-16/UMTS, most
// significant byte first; its device data block least significant byte first).
//
// It answers only requests to its own 24-bit identification number with a good CRC
// and length; a bad CRC, an unknown sub-command, a wrong confirmation code or short
// data get the Error word without data. Sub-command 0 puts it into calibration mode;
// 9 saves (Status bit 1 on its reply, bit 2 from the next reply on) and leaves it;
// 18 takes K x 1024; 34 answers U and the corrected U in thousandths, the loop
// current and K x 1024; 36 takes the 50 bytes of user data; 40 the tag and descriptor.
// A confirmation (21) names the sub-command answered just before it and, after 18, 34
// and 36, carries back that reply's data; any other confirmation is refused. What 18
// and 36 take holds only once their confirmation follows at once.
struct THartSimWmz4xxState
{
    static constexpr uint16_t ErrorWord = 0x0001;
    static constexpr uint16_t StatusSaving = 0x0002;
    static constexpr uint16_t StatusSavedOk = 0x0004;
    static constexpr int UserDataLength = 50;

    uint32_t IdentificationNumber = 0; // 24 bits; 0: the device id
    uint8_t SWMajor = 1;
    uint8_t SWMinor = 0;
    bool CalibrationMode = false;
    uint16_t Status = 0;
    float U = 1.0f;     // the uncorrected measured value
    float Noise = 0.0f; // U varies by up to this much either way
    uint16_t K1024 = 1024; // the K correction value times 1024
    uint16_t K1 = 1024;
    int16_t K2 = 1024;
    int16_t K3 = 1024;
    uint16_t PWM4mA = 800;
    uint16_t PWM20mA = 4000;
    int16_t SquarePWM = 0;
    uint32_t PVLower = 0;
    uint32_t PVUpper = 2000000;
    uint16_t StatusWord0 = 0;
    uint16_t StatusWord1 = 0;
    // Calibration date-time (14 digits), serial number (7), part number (9), user ID
    // (4, most significant byte first) and user name (16).
    QByteArray UserData;
    std::map<int, THartSimWmz4xxFault> Faults; // by sub-command

    // Kept between requests.
    bool SavePending = false;
    int Saves = 0;
    QByteArray LastReplyData;
    int LastSubCommand = -1; // of the last reply without the Error word
    std::optional<uint16_t> PendingK1024; // written, not yet confirmed
    QByteArray PendingUserData;
    uint32_t NoiseState = 12345;

    THartSimWmz4xxState();
    // The user data fields by their names.
    QString UserName() const;
    QString SerialNumber() const;
    QString CalibrationDate() const;
    uint32_t UserID() const;
    void SetUserText(int aOffset, int aWidth, const QString &aText);
};

// The row of the "wmz4xx" personality.
THartSimPersonality HartSimWmz4xxPersonality();
// CRC-16/UMTS of the bytes.
uint16_t HartSimWmz4xxCRC(const QByteArray &aBytes);
