#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// HART frame types shared by the engine's frame layer and by anything else that
// builds or reads frames (the field-device simulator among them).

// Result of a frame build or analysis.
enum THART_FRAMERROR : uint8_t {
    hferr_NONE,
    hferr_NOFRAME,    // nothing received, or no known delimiter
    hferr_CRC,        // checksum wrong
    hferr_SYNCH,      // no two 0xFF bytes before a delimiter
    hferr_SADDR,      // short reply from another polling address
    hferr_LADDR,      // long reply from another long address
    hferr_CMD,        // reply to another command
    hferr_LEN,        // fewer bytes than the header or the byte count announce; request too long
    hferr_SLAVEERROR,
};

// Result of processing a reply.
enum TComError : uint8_t {
    cerr_OK,
    cerr_WRONGCMD,
    cerr_UNKOWNCMD,
    cerr_TIMEDOUT,
    cerr_FRAMEERROR,
    cerr_SLAVEERROR,
};

// "OK", "NOFRAME", "CRC", "SYNCH", "SADDR", "LADDR", "CMD", "LENGTH", "DEVICE ERROR".
QString HARTFrameErrorStr(THART_FRAMERROR error);

// The 5-byte long address. The bytes go on the wire in this order; HART 5 reads them as
// manufacturer id, device type, device id (3 bytes), HART 7 as a 16-bit expanded device
// type followed by the device id. Bits 6 and 7 of byte 0 are not part of the address.
struct THART_Laddress
{
    std::array<uint8_t, 5> Bytes{}; // LAByte0 .. LAByte4

    // HART 5 view
    uint8_t Manuf_ID() const { return Bytes[0]; }
    uint8_t Type_ID() const { return Bytes[1]; }
    uint8_t DeviceID_HI() const { return Bytes[2]; }
    uint8_t DeviceID_MID() const { return Bytes[3]; }
    uint8_t DeviceID_LO() const { return Bytes[4]; }
    // HART 7 view
    uint16_t ExpandedDeviceTypeID() const { return uint16_t((Bytes[0] << 8) | Bytes[1]); }
    uint32_t DeviceID() const { return (uint32_t(Bytes[2]) << 16) | (uint32_t(Bytes[3]) << 8) | Bytes[4]; }

    static THART_Laddress FromV5(uint8_t manufID, uint8_t typeID, uint32_t deviceID);
    static THART_Laddress FromV7(uint16_t expandedDeviceTypeID, uint32_t deviceID);

    bool operator==(const THART_Laddress &) const = default;
};

// Decoded first two bytes of a reply's data field.
struct THART_ResponsesCode_ErrorStatus
{
    uint8_t ResponsesCMD = 0; // response code without bit 7 (0 when bit 7 reports a communication error)
    uint8_t Com_Error = 0;    // the whole first byte when its bit 7 is set, else 0
    uint8_t Status = 0;       // field-device status
};

THART_ResponsesCode_ErrorStatus DecodeResponseCodes(uint8_t firstByte, uint8_t secondByte);

// Response codes a window acts on.
inline constexpr uint8_t HART_RC_Ok = 0;
inline constexpr uint8_t HART_RC_InvalidSelection = 2;
inline constexpr uint8_t HART_RC_WriteProtected = 7;

// What a failed exchange came to, as state: no reply at all (silence, nothing sent,
// a lock the network reports), a damaged reply (a frame error), or a good frame whose
// response code refused the request. Windows decide from this, never from the text
// they show.
struct THARTExchangeFault
{
    bool Replied = false;    // a reply was received and analysed
    bool SendFailed = false; // the request never went out on the line
    THART_FRAMERROR FrameError = hferr_NONE;
    THART_ResponsesCode_ErrorStatus Codes;

    // A good frame that carries a response code other than 0.
    bool Refused() const
    {
        return Replied && FrameError == hferr_NONE && (Codes.Com_Error != 0 || Codes.ResponsesCMD != HART_RC_Ok);
    }
    // A good frame refused with "in write protect mode".
    bool WriteProtected() const
    {
        return Replied && FrameError == hferr_NONE && Codes.Com_Error == 0
               && Codes.ResponsesCMD == HART_RC_WriteProtected;
    }
    // A good frame refused with "invalid selection": to a parameter's read, the device
    // does not hold that parameter.
    bool InvalidSelection() const
    {
        return Replied && FrameError == hferr_NONE && Codes.Com_Error == 0
               && Codes.ResponsesCMD == HART_RC_InvalidSelection;
    }
};
// Text of a response code byte: "Communication error!" when bit 7 is set, else the text of
// the code, or "Response Err.Code: <n>" for a code without one.
QString GetHARTErrorMessage(uint8_t responseCode);
// A response code byte that is the device's definite answer to a request it received
// whole: an error, not a warning, a communication error, busy (32) or one of the
// delayed-response codes (33 to 36). Asking again gets the same answer.
bool IsDefiniteRefusalCode(uint8_t responseCode);

// XOR of the first n bytes.
uint8_t CalcFrameChecksum(const uint8_t *buffer, int n);

// Position of the delimiter after the first two 0xFF bytes that are followed by a non-0xFF
// byte, searched from position 2 up to count - 2; -1 when there is none.
int FindHARTDelimiter(const uint8_t *buffer, int count);

constexpr uint8_t HART_DELIM_STX_SHORT = 0x02; // master to slave
constexpr uint8_t HART_DELIM_STX_LONG = 0x82;
constexpr uint8_t HART_DELIM_ACK_SHORT = 0x06; // slave to master
constexpr uint8_t HART_DELIM_ACK_LONG = 0x86;
constexpr uint8_t HART_CMD_EXPANSION = 31;
constexpr int HART_MAX_PREAMBLES = 20;
// A frame as sent, preambles included, fits in this many bytes (the frame counters are 8-bit).
constexpr int HART_MAX_FRAME_SIZE = 255;

// One frame in either direction, decoded: what a master sends or a field device answers.
enum class THARTFrameKind : uint8_t { Request, Reply };

struct THARTFrame
{
    THARTFrameKind Kind = THARTFrameKind::Request;
    bool LongFrame = false;
    bool Primary = true;        // master bit of the address byte
    bool BurstMode = false;     // burst bit of a reply's address byte
    uint8_t ShortAddress = 0;   // polling address of a short frame (6 bits)
    THART_Laddress Laddress;    // address of a long frame (byte 0 without bits 6 and 7)
    uint16_t Command = 0;       // the expanded number when Expanded
    bool Expanded = false;      // sent as command 31 with the number in the first two data bytes
    uint8_t ResponseCode = 0;   // replies only
    uint8_t DeviceStatus = 0;   // replies only
    QByteArray Data;            // command data, without response code, status and expansion bytes
    uint8_t Preambles = 5;      // 0xFF bytes before the delimiter (at most 20 are sent)
};

// Builds the bytes of a frame. A command above 255, or Expanded, needs a long frame and is
// sent expanded. Answers an empty array when the frame would not fit (byte count above 255
// or more than HART_MAX_FRAME_SIZE bytes with its preambles) or when an expanded command
// is asked for in a short frame.
QByteArray BuildHARTFrame(const THARTFrame &frame);

// Reads the first frame in the bytes (anything before the preambles is skipped).
// Requests and replies are told apart by the delimiter; a long frame with command 31 is
// expanded. Answers hferr_NONE, or: hferr_NOFRAME (no bytes, or an unknown delimiter),
// hferr_SYNCH (no delimiter after two 0xFF yet), hferr_LEN (truncated, or a reply without
// response code and status, or an expanded frame without its command number), hferr_CRC.
// *consumed, when given, gets how many leading bytes a reader of a byte stream may drop:
// the whole frame (good or bad) up to its checksum, the bytes up to an unknown delimiter,
// or 0 when more bytes must arrive first. frame is written only for hferr_NONE.
THART_FRAMERROR ParseHARTFrame(const uint8_t *bytes, int count, THARTFrame &frame, int *consumed = nullptr);
THART_FRAMERROR ParseHARTFrame(const QByteArray &bytes, THARTFrame &frame, int *consumed = nullptr);
