#pragma once

#include "HARTFrame.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

class TDeviceIdentData;

// The frame state and frame operations of one HART protocol engine: it builds the
// engine's requests in place (Begin..., writers, End...) and analyses its replies.
// The engine derives from it; each engine has its own buffers.
//
// Requests: a builder calls BeginShortSlaveFrame or BeginLongSlaveFrame, the Put...
// writers, then the matching End...; End completes the frame (byte count, checksum,
// preambles) and calls DoOutgoingFrameAssembled. A writer that would make the frame,
// preambles included, longer than 255 bytes writes nothing; End then answers false,
// leaves an empty request and sets FFerror to hferr_LEN.
//
// Replies: AcceptReply runs the analysis and the acceptance rules; after a good
// analysis FInboundFrame starts with the response code and FInboundIndex is the reply
// length counter that reply parsers check their minimum lengths against: the byte
// count + 1 for a long reply (byte count - 1 for an expanded one), the byte count + 5
// for a short one (plus any bytes received after the checksum). Bytes of the buffer
// that were not received in this reply are zero.
class THART_FrameLayer
{
public:
    static constexpr int FrameBufferSize = 301;

    // identData gives the device's HART revision and polling address; it is not owned and
    // may be null (then HART revision 5 and the address of the last short request apply).
    explicit THART_FrameLayer(TDeviceIdentData *identData = nullptr);
    virtual ~THART_FrameLayer() = default;
    THART_FrameLayer(const THART_FrameLayer &) = delete;
    THART_FrameLayer &operator=(const THART_FrameLayer &) = delete;

    void SetFrameIdentData(TDeviceIdentData *identData) { FFrameIdentData = identData; }
    TDeviceIdentData *FrameIdentData() const { return FFrameIdentData; }
    // The frame state as after creation.
    void InitFrameState();

    // --- request building ---
    void BeginShortSlaveFrame(uint8_t Saddress, uint8_t Cmd);
    bool EndShortSlaveFrame();
    void BeginLongSlaveFrame(const THART_Laddress &Laddress, uint16_t Cmd);
    bool EndLongSlaveFrame();
    void SetPreamableCount(uint8_t Value);
    // Preambles the next request gets: the program's count, raised to the device's minimum,
    // at most 20.
    uint8_t RequestPreambleCount() const;
    QByteArray GetOutgoingFrame() const;
    // No request: GetOutgoingFrame answers empty until the next one is built.
    void ClearOutgoing();

    uint8_t Put8bit(uint8_t value);
    uint8_t Put16bit(uint16_t value);
    uint8_t Put16bitBCD(uint16_t value);
    uint8_t Put24bit(uint32_t value);
    uint8_t Put32bit(uint32_t value);
    uint8_t PutFloat(float value);
    uint8_t PutSmallInt(int16_t value);
    uint8_t PutNByte(const uint8_t *buffer, uint8_t count);
    uint8_t PutNByte(const QByteArray &bytes);
    uint8_t PutU64bit(uint64_t value);

    // --- reply analysis ---
    void SetInboundFrame(const uint8_t *buffer, int count);
    THART_FRAMERROR RemoveSynchron();
    THART_FRAMERROR FrameAnalize(uint8_t Saddress, const THART_Laddress &Laddress);
    THART_ResponsesCode_ErrorStatus GetResponseCodes() const;
    QString GetErrorMessage(uint8_t harterror) const { return GetHARTErrorMessage(harterror); }
    THART_FRAMERROR GetLastFrameError() const { return FFerror; }
    QString GetLastFrameErrorStr() const { return HARTFrameErrorStr(FFerror); }
    // The last analysed reply as fault state (Replied is always true: the layer cannot
    // tell whether a reply arrived since; the network that raises an error knows).
    THARTExchangeFault LastReplyFault() const { return {true, false, FFerror, FHART_ErrorStatus}; }
    // The first data byte of the stored reply (after response code and status) and the
    // reply length counter.
    const uint8_t *GetInboundFrame(uint16_t &Count) const;

    // Analysis and acceptance of a received block, the first part of the engine's Process:
    // stores the reply, analyses it against the identification's polling address and
    // FLaddress, keeps the response-code text and status, and answers cerr_OK only for a
    // frame without error, response code 0 and the command of the request; otherwise
    // cerr_FRAMEERROR (FFerror hferr_CMD for a reply to another command). Also sets ComError.
    TComError AcceptReply(const uint8_t *buffer, int count);
    TComError AcceptReply(const QByteArray &bytes);

    // --- frame state (read by engines, networks and windows) ---
    std::array<uint8_t, FrameBufferSize> FOutgoingFrame{};
    uint8_t FOutgoingIndex = 0;
    std::array<uint8_t, FrameBufferSize> FInboundFrame{};
    uint16_t FInboundIndex = 0;
    bool FPrimary = true;
    bool FBurstMode = false;
    uint8_t FPreamableCount = 5;
    uint8_t FDevNeedMinPreamblesNum = 0;
    bool FLongFrameReceived = false;
    uint16_t FCmdReceived = 0;
    uint16_t FCmdTransmitted = 0;
    uint8_t FByteCountReceived = 0;
    bool FExtendedCommandMode = false;
    THART_FRAMERROR FFerror = hferr_NONE;
    bool FLastFrameCRCError = false;
    THART_Laddress FLaddress;
    THART_ResponsesCode_ErrorStatus FHART_ErrorStatus;
    QString FHARTErrorStr;
    TComError ComError = cerr_OK;

protected:
    // Called by both End operations once a request is complete.
    virtual void DoOutgoingFrameAssembled() {}

private:
    bool Reserve(int bytes);
    bool EndFrame(int headerSize);
    uint8_t PutPreamblesBytes();
    int DeviceHARTRev() const;

    TDeviceIdentData *FFrameIdentData = nullptr;
    uint8_t FLastShortAddress = 0; // used when there is no identification data
    bool FOutgoingOpen = false;     // a Begin was called and its End is pending
    bool FOutgoingOverflow = false; // a writer refused data that would not fit
};
