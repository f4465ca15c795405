/*
 * Builds Modbus RTU requests, checks the replies and unpacks them. A send method calls BeginFrame,
 * puts its data and calls EndFrame; the function code and start register stay in members, because
 * a reply does not repeat the register. For a reply, CheckInboundFrame compares it with the
 * pending request, verifies the CRC and moves the data bytes to the front of FInboundFrame;
 * ProcessReceivedData then picks the parser by function code. A HART answer stays in its own
 * buffer until the next function 65 or 23 request clears it, so a caller must fetch it before
 * that.
 */
#include "RBT400CommandEngine.h"

#include "AppVersion.h"
#include "MyPLModbusSettings.h"

#include <boost/crc.hpp>
#include <algorithm>
#include <cstring>

namespace {

// Mirrors the 16 bits: bit i goes to bit 15 - i. 0x8005 has bits 15, 2 and 0 set, which land on 0,
// 13 and 15 and give 0xA001.
constexpr uint16_t Reflect16(uint16_t v)
{
    uint16_t r = 0;
    for (int i = 0; i < 16; ++i)
        if (v & (1u << i))
            r = uint16_t(r | (1u << (15 - i)));
    return r;
}

// Boost takes the polynomial unreflected and does the reflecting by its two true arguments. The
// assert ties this value to the reflected constant in the header, so neither can be changed alone.
constexpr uint16_t ModbusPolynomial = 0x8005;
static_assert(Reflect16(ModbusPolynomial) == TRBT400CommandEngine::CRC16_Polinom);

using TModbusCRC = boost::crc_optimal<16, ModbusPolynomial, TRBT400CommandEngine::CRC16_InitValue, 0, true, true>;

// Clears a flag when the scope ends, also on an exception.
struct TFlagGuard
{
    // The destructor sets false whatever the flag was before, so guards on the same flag must not
    // nest. The flag is held by reference and has to outlive the guard.
    explicit TFlagGuard(bool &flag) : FFlag(flag) { FFlag = true; }
    ~TFlagGuard() { FFlag = false; }
    bool &FFlag;
};

} // namespace

TRBT400CommandEngine::TRBT400CommandEngine(QObject *AOwner) : TBaseCommandEngine(AOwner)
{
    // Init uses FDeviceInfo without a null check, so it has to exist before Init runs.
    FDeviceInfo = NewObject<TDeviceInfo_RBT400>(this);
}

void TRBT400CommandEngine::Init()
{
    TBaseCommandEngine::Init();
    // Written directly and not through SetModbusAddress, so attached settings keep their address.
    FModbusAddress = 0;
    FSendedModbusFunctionCode = 0;
    FReceivedModbusFunctionCode = 0;
    FModbusErrorCode = 0;
    FModbusStart = 0;
    FModbusQuantity = 0;
    FDeviceInfo->Init();
}

uint16_t TRBT400CommandEngine::ModbusCRC16(const uint8_t *aData, int32_t aCount)
{
    TModbusCRC crc;
    // With no data the loop over bytes is skipped and the result is the start value 0xFFFF.
    if (aData && aCount > 0)
        crc.process_bytes(aData, size_t(aCount));
    return crc.checksum();
}

QString TRBT400CommandEngine::GetErrorMsgAtMBusErrorCode(uint8_t aMBusErrorCode)
{
    switch (aMBusErrorCode) {
    case 1: return tr("Unknow command");
    case 2: return tr("Wrong \"Start\" value");
    case 3: return tr("Wrong \"Quantity\" value");
    case 4: return tr("Index error");
    case 5: return tr("Other error at receiving or processing");
    case 6: return tr("Error during HART communication");
    default: return tr("unknow error code!");
    }
}

uint8_t TRBT400CommandEngine::ModbusAddress() const
{
    return FMyPLModbusSettings ? FMyPLModbusSettings->DeviceMBusAddress() : FModbusAddress;
}

void TRBT400CommandEngine::SetModbusAddress(uint8_t Value)
{
    // Compares with the address in force. While settings are attached that is theirs, so an equal
    // Value returns before the engine's own copy is touched.
    if (Value == ModbusAddress())
        return;
    FModbusAddress = Value;
    if (FMyPLModbusSettings)
        FMyPLModbusSettings->SetDeviceMBusAddress(Value);
}

// ------------------------------------------------------------------ building

void TRBT400CommandEngine::ClearHARTAnswer()
{
    FReceivedHARTFrameBuffer.fill(0);
    FReceivedHARTFrmByteCount = 0;
}

void TRBT400CommandEngine::BeginFrame(uint8_t aCmd)
{
    TBaseCommandEngine::BeginFrame(aCmd);
    FSendedModbusFunctionCode = aCmd;
    // Forgets the previous reply's function code, so it cannot pass for an answer to this request.
    FReceivedModbusFunctionCode = 0;
    PutByte(ModbusAddress());
    PutByte(aCmd);
}

void TRBT400CommandEngine::EndFrame()
{
    FCmdReceived = FCmdTransmitted;
    TBaseCommandEngine::EndFrame();
}

int32_t TRBT400CommandEngine::PutChecksum()
{
    // Both bytes must fit. They are written behind the frame without moving FOutgoingIndex; the
    // return value tells how many were added, 0 when there was no room. A CRC of 0x1234 is stored
    // as 0x34, 0x12.
    if (FOutgoingIndex + 2 > CommandEngineFrameBufferSize)
        return 0;
    const uint16_t crc = ModbusCRC16(FOutgoingFrame.data(), FOutgoingIndex);
    FOutgoingFrame[FOutgoingIndex] = uint8_t(crc);
    FOutgoingFrame[FOutgoingIndex + 1] = uint8_t(crc >> 8);
    return 2;
}

bool TRBT400CommandEngine::SendMBusFncCmd(uint8_t aFNC, int16_t aStart, int16_t aQuantity, const uint8_t *aSendBuf,
                                          int32_t aSendBufByteCount)
{
    switch (aFNC) {
    case RBT400Fnc::ReadHoldingRegisters:
        BeginFrame(aFNC);
        FModbusStart = aStart;
        FModbusQuantity = aQuantity;
        // The cast keeps the 16 bits, so registers from 0x8000 up can be passed as negative
        // numbers: -1 goes out as 0xFFFF. Start 3 and quantity 4 give the data bytes 00 03 00 04.
        PutWord(uint16_t(aStart));
        PutWord(uint16_t(aQuantity));
        EndFrame();
        return true;
    case RBT400Fnc::HARTFrame: {
        const uint8_t count = uint8_t(aQuantity & 0xFF);
        // Never read past what the caller gave.
        if (!aSendBuf || count == 0 || count > aSendBufByteCount)
            return false;
        // Cleared after the checks, so a refused request leaves the last answer readable, and
        // before the new frame, so an unanswered request cannot return the old one.
        ClearHARTAnswer();
        BeginFrame(aFNC);
        FModbusStart = 0;
        FModbusQuantity = count;
        PutByte(count);
        PutBytes(aSendBuf, count);
        EndFrame();
        return true;
    }
    default:
        return false;
    }
}

bool TRBT400CommandEngine::SendMBusFncCmd(uint8_t aFNC, int16_t aReadStart, int16_t aReadQuantity,
                                          int16_t aWriteStart, int16_t aWriteQuantity, const uint8_t *aSendBuf,
                                          uint8_t aSendBufByteCount)
{
    if (aFNC != RBT400Fnc::ReadWriteMultipleRegisters)
        return false;
    // The byte count is the data length rounded up to whole registers; 255 bytes
    // would need a count of 256, which its byte cannot carry.
    if ((aSendBufByteCount > 0 && !aSendBuf) || aSendBufByteCount == 255)
        return false;
    // 5 data bytes give 6, and 6 stay 6; the odd case is filled up with a zero byte below.
    // aWriteQuantity is sent as given and not derived from this count, so a caller with 5 bytes
    // has to pass 3 registers.
    const uint8_t byteCount = uint8_t((aSendBufByteCount + 1) & ~1);
    ClearHARTAnswer();
    BeginFrame(aFNC);
    FModbusStart = aReadStart;
    FModbusQuantity = aReadQuantity;
    PutWord(uint16_t(aReadStart));
    PutWord(uint16_t(aReadQuantity));
    PutWord(uint16_t(aWriteStart));
    PutWord(uint16_t(aWriteQuantity));
    PutByte(byteCount);
    PutBytes(aSendBuf, aSendBufByteCount);
    if (aSendBufByteCount & 1)
        PutByte(0);
    EndFrame();
    return true;
}

bool TRBT400CommandEngine::SendCMDGetDevTag()
{
    // ProcessReceivedData still needs the pending request's function code and start register, and
    // a new request would overwrite them. The four registers carry 8 bytes of text.
    if (FProcessingProgress)
        return false;
    return SendMBusFncCmd(RBT400Fnc::ReadHoldingRegisters, 3, 4, nullptr, 0);
}

bool TRBT400CommandEngine::SendHARTFrame(const uint8_t *aHARTFrame, int32_t aCount)
{
    // Checked before the call, because the quantity is masked to 8 bits there: 257 bytes would go
    // out as 1.
    if (aCount <= 0 || aCount > 255)
        return false;
    return SendMBusFncCmd(RBT400Fnc::HARTFrame, 0, int16_t(aCount), aHARTFrame, aCount);
}

bool TRBT400CommandEngine::GetReceivedHARTFrame(uint8_t *aBuffer, int32_t aBufferSize, uint16_t &aCount) const
{
    // Set even when the copy is refused, so the caller learns the size it needs. A negative buffer
    // size is refused by the same comparison.
    aCount = FReceivedHARTFrmByteCount;
    if (aCount == 0 || !aBuffer || aCount > aBufferSize)
        return false;
    std::memcpy(aBuffer, FReceivedHARTFrameBuffer.data(), aCount);
    return true;
}

// ---------------------------------------------------------------- processing

TCommandEngineFrameError TRBT400CommandEngine::CheckInboundFrame()
{
    const TCommandEngineFrameError base = TBaseCommandEngine::CheckInboundFrame();
    if (base != scfErr_None)
        return base;
    FErrStat = {};
    uint8_t *f = FInboundFrame.data();
    // An exception reply carries the request's function code with bit 7 set, so the bit is masked
    // off: 0xC1 answers request 0x41.
    if (f[0] != ModbusAddress() || (f[1] & 0x7F) != FSendedModbusFunctionCode)
        return scfErr_InvalidFrame;
    FReceivedModbusFunctionCode = uint8_t(f[1] & 0x7F);
    int32_t crcPos;
    // An exception frame is address, function, code and CRC. It passes as a valid frame with no
    // data bytes; the caller sees the refusal in ModbusErrorCode.
    if (f[1] & 0x80) {
        FModbusErrorCode = f[2];
        FErrStat.Error = f[2];
        FByteCountReceived = 0;
        crcPos = 3;
    } else {
        FModbusErrorCode = 0;
        // With 8 data bytes the CRC starts at index 11 and the whole frame has 13 bytes.
        FByteCountReceived = f[2];
        crcPos = FByteCountReceived + 3;
    }
    // A frame shorter than its byte count announces is refused: its missing bytes would
    // read as the buffer's zeros, and a CRC over them can match by chance.
    if (int32_t(FInboundIndex) < crcPos + 2)
        return scfErr_Length;
    // The positions lie inside the zeroed frame buffer whatever came.
    FLastReceivedCRC = uint16_t(f[crcPos] | (f[crcPos + 1] << 8));
    FLastCalcCRC = ModbusCRC16(f, crcPos);
    if (FLastReceivedCRC != FLastCalcCRC)
        return scfErr_CRC;
    // Drops address, function and count in front of the data. Five bytes, those three and the CRC,
    // leave the length: 13 becomes 8.
    if (FByteCountReceived != 0) {
        std::memmove(f, f + 3, size_t(FByteCountReceived));
        FInboundIndex = uint16_t(FInboundIndex >= 5 ? FInboundIndex - 5 : 0);
    } else {
        FInboundIndex = 0;
    }
    return scfErr_None;
}

TCommandEngineCommError TRBT400CommandEngine::ProcessReceivedData(const uint8_t *aBuffer, int32_t aCount)
{
    // Stays set while the parsers and the change notification run, so a tag request made from
    // inside them is refused.
    TFlagGuard processing(FProcessingProgress);
    const TCommandEngineCommError result = TBaseCommandEngine::ProcessReceivedData(aBuffer, aCount);
    // A length error counts as a communication error. Other frame errors, such as a wrong CRC, go
    // on below but skip the parsing.
    if (result != SCmErr_OK || FLastFrameError == scfErr_Length) {
        if (FLastFrameError == scfErr_Length)
            FLastCommError = SCmErr_FRAMEERROR;
        LogProcessResult();
        return FLastCommError;
    }
    if (FLastFrameError == scfErr_None) {
        if (FReceivedModbusFunctionCode != FSendedModbusFunctionCode) {
            FLastCommError = SCmErr_WRONGCMD;
            LogProcessResult();
            return SCmErr_WRONGCMD;
        }
        // A reply without data bytes leaves no answer to unpack; the owner reports that.
        switch (FReceivedModbusFunctionCode) {
        case RBT400Fnc::ReadHoldingRegisters: ParseReadRegisters(); break;
        case RBT400Fnc::ReadWriteMultipleRegisters: ParseReadWriteRegisters(); break;
        case RBT400Fnc::HARTFrame: ParseHARTFrame(); break;
        default: FLastCommError = SCmErr_UNKOWNCMD; break; // no request was pending
        }
    }
    LogProcessResult();
    return FLastCommError;
}

bool TRBT400CommandEngine::ParseReadRegisters()
{
    if (FByteCountReceived <= 0)
        return false;
    // The reply names no register, so the remembered start tells that these bytes are the tag.
    // Zero bytes are skipped wherever they stand: 'A', 0, 'B' gives "AB".
    if (FModbusStart == 3 && FModbusErrorCode == 0) {
        QString tag;
        for (int32_t i = 0; i < FByteCountReceived; ++i)
            if (FInboundFrame[size_t(i)] != 0)
                tag += QChar::fromLatin1(char(FInboundFrame[size_t(i)]));
        FDeviceInfo->BeginUpdate();
        FDeviceInfo->SetDeviceTag(TrimTrailingBlanks(tag));
        FDeviceInfo->EndUpdate();
    }
    NotifyChanged();
    return true;
}

bool TRBT400CommandEngine::ParseReadWriteRegisters()
{
    // The data bytes stand at the front of FInboundFrame for this function too, so they are stored
    // the same way.
    return ParseHARTFrame();
}

bool TRBT400CommandEngine::ParseHARTFrame()
{
    if (FByteCountReceived <= 0)
        return false;
    // The limit keeps the copy inside the answer buffer, whatever the byte count.
    const int32_t count = std::min<int32_t>(FByteCountReceived, HARTFrameBufferSize);
    std::memcpy(FReceivedHARTFrameBuffer.data(), FInboundFrame.data(), size_t(count));
    FReceivedHARTFrmByteCount = uint16_t(count);
    return true;
}

void TRBT400CommandEngine::LogProcessResult()
{
    const QString commText =
        FLastCommError == SCmErr_WRONGCMD ? QStringLiteral("Wrong FNC") : CommErrorText(FLastCommError);
    QString line = QStringLiteral("Processing... -> CommError: ") + commText + QStringLiteral("; FrameError: ")
                   + FrameErrorText(FLastFrameError) + QStringLiteral("; ");
    if (FLastFrameError == scfErr_None)
        line += QStringLiteral("SendFNC: %1; ReceivedFNC: %2; Response error & status codes: %3, %4")
                    .arg(FCmdTransmitted)
                    .arg(FCmdReceived)
                    .arg(FErrStat.Error)
                    .arg(FErrStat.Status);
    // A communication error outranks a frame error; a frame error alone is logged as a warning.
    int32_t classType = LogClass_AutoByClassName;
    if (FLastCommError != SCmErr_OK)
        classType = LogClass_FERR;
    else if (FLastFrameError != scfErr_None)
        classType = LogClass_Warning;
    LogMsg(QStringLiteral("SUB_CMD"), line, classType);
}
