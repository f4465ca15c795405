/*
 * Builds outgoing frames byte by byte in a fixed buffer and takes received data into a second one.
 * Sending runs from BeginFrame through the Put methods to EndFrame, which adds the checksum size,
 * marks the frame complete and hands a copy to the assembled handler. Receiving runs through
 * ProcessReceivedData, which stores the bytes, has CheckInboundFrame judge them and derives the
 * communication error from the frame error. Logging and change notices go through optional hooks,
 * and static helpers swap byte orders.
 */
#include "BaseCommandEngine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

const QString SubCmdClass = QStringLiteral("SUB_CMD");

QString Hex(uint32_t value, int digits)
{
    // Pads with zeros on the left but never cuts: 0x1A with 4 digits gives "001A", and 0x12345
    // keeps all five.
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

} // namespace

TBaseCommandEngine::TBaseCommandEngine(QObject *AOwner) : TPersistent(AOwner)
{
}

TBaseCommandEngine::~TBaseCommandEngine() = default;

void TBaseCommandEngine::AfterConstruction()
{
    Init();
}

void TBaseCommandEngine::Init()
{
    FOutgoingFrame.fill(0);
    FInboundFrame.fill(0);
    FOutgoingIndex = 0;
    FInboundIndex = 0;
    FLastRDRWIndex = 0xFFFFFFFFu;
    FErrStat = {};
}

// ------------------------------------------------------------------ building

void TBaseCommandEngine::BeginFrame(uint8_t aCmd)
{
    // GetOutgoingFrame answers false from here until EndFrame, so a half-built frame is never
    // handed out.
    FFrameAssmebledComplete = false;
    FLastFrameError = scfErr_None;
    FOutgoingFrame.fill(0);
    FOutgoingIndex = 0;
    FOutOverflowLogged = false;
    // The command is only remembered here, for instance for the result line; it is not written
    // into the frame.
    FCmdTransmitted = aCmd;
}

int32_t TBaseCommandEngine::PutByte(uint8_t aValue)
{
    // A full buffer drops the byte and returns the unchanged index. The flag keeps this to one
    // warning per frame, because BeginFrame resets it.
    if (FOutgoingIndex >= CommandEngineFrameBufferSize) {
        if (!FOutOverflowLogged) {
            FOutOverflowLogged = true;
            LogMsg(QStringLiteral("WARNING"),
                   QStringLiteral("Out frame full (%1 bytes): further bytes dropped.")
                       .arg(CommandEngineFrameBufferSize),
                   LogClass_Warning);
        }
        return FOutgoingIndex;
    }
    FOutgoingFrame[FOutgoingIndex++] = aValue;
    return FOutgoingIndex;
}

int32_t TBaseCommandEngine::PutWord(uint16_t aValue)
{
    const uint8_t hi = uint8_t(aValue >> 8);
    const uint8_t lo = uint8_t(aValue);
    // For 0x1234 the frame gets 34 12 with FLowByteFirst set, otherwise 12 34.
    PutByte(FLowByteFirst ? lo : hi);
    return PutByte(FLowByteFirst ? hi : lo);
}

int32_t TBaseCommandEngine::PutDWord(uint32_t aValue)
{
    // The word order follows the same flag as the byte order in PutWord: 0x12345678 becomes 78 56
    // 34 12 with the low byte first, otherwise 12 34 56 78.
    if (FLowByteFirst) {
        PutWord(uint16_t(aValue));
        return PutWord(uint16_t(aValue >> 16));
    }
    PutWord(uint16_t(aValue >> 16));
    return PutWord(uint16_t(aValue));
}

int32_t TBaseCommandEngine::PutBytes(const uint8_t *aData, uint8_t aCount)
{
    // A null pointer adds nothing. The count is an 8-bit value, so one call adds at most 255
    // bytes.
    if (aData)
        for (int i = 0; i < aCount; ++i)
            PutByte(aData[i]);
    return FOutgoingIndex;
}

int32_t TBaseCommandEngine::PutBytes(const QByteArray &aData)
{
    for (const char c : aData)
        PutByte(uint8_t(c));
    return FOutgoingIndex;
}

int32_t TBaseCommandEngine::PutChecksum()
{
    // Not positive means that there is no checksum, and EndFrame leaves the index alone.
    return -1;
}

void TBaseCommandEngine::EndFrame()
{
    const int32_t checksumSize = PutChecksum();
    // EndFrame itself advances the index by the returned size. A PutChecksum that reports a
    // positive size must therefore not have moved the index already, or the bytes would count
    // twice. The sum is capped at the buffer size.
    if (checksumSize > 0)
        FOutgoingIndex = uint16_t(std::min<int32_t>(FOutgoingIndex + checksumSize, CommandEngineFrameBufferSize));
    // Set before the log and the handler, so that GetOutgoingFrame already works inside them.
    FFrameAssmebledComplete = true;
    LogMsg(SubCmdClass, HexDump(QStringLiteral("Out frame assembled. OutFrame: "), FOutgoingFrame.data(), FOutgoingIndex),
           LogClass_AutoByClassName);
    if (FOnOutFrameAssembled) {
        // A copy: the handler may start the next frame before it is done with this one.
        const QByteArray frame(reinterpret_cast<const char *>(FOutgoingFrame.data()), FOutgoingIndex);
        FOnOutFrameAssembled(this, frame, FOutgoingIndex);
    }
}

bool TBaseCommandEngine::GetOutgoingFrame(QByteArray &aBuffer, int32_t &aCount) const
{
    if (!FFrameAssmebledComplete)
        return false;
    aBuffer = QByteArray(reinterpret_cast<const char *>(FOutgoingFrame.data()), FOutgoingIndex);
    aCount = FOutgoingIndex;
    return true;
}

// ---------------------------------------------------------------- processing

bool TBaseCommandEngine::ExecuteProcessRecivedData(const uint8_t *aRecivedDataBuffer, int32_t aCount)
{
    // Only the communication error decides. A frame error that is not mapped to one, such as
    // scfErr_Length, does not by itself make this false.
    return ProcessReceivedData(aRecivedDataBuffer, aCount) == SCmErr_OK;
}

bool TBaseCommandEngine::ExecuteProcessRecivedData(const QByteArray &aRecivedData)
{
    return ExecuteProcessRecivedData(reinterpret_cast<const uint8_t *>(aRecivedData.constData()),
                                     int32_t(aRecivedData.size()));
}

TCommandEngineCommError TBaseCommandEngine::ProcessReceivedData(const uint8_t *aBuffer, int32_t aCount)
{
    // A null buffer or a negative count is treated as an empty frame, which the base check turns
    // into scfErr_NoFrame and so into SCmErr_FRAMEERROR.
    int32_t count = aBuffer ? std::max<int32_t>(aCount, 0) : 0;
    if (count > CommandEngineFrameBufferSize) {
        LogMsg(QStringLiteral("WARNING"),
               QStringLiteral("Received frame too long: %1 bytes, %2 bytes dropped.")
                   .arg(count)
                   .arg(count - CommandEngineFrameBufferSize),
               LogClass_Warning);
        count = CommandEngineFrameBufferSize;
    }
    // Zeroed first, so a short reply never reads bytes of an earlier one.
    FInboundFrame.fill(0);
    if (count > 0)
        std::memcpy(FInboundFrame.data(), aBuffer, size_t(count));
    FInboundIndex = uint16_t(count);
    LogMsg(SubCmdClass, HexDump(QStringLiteral("Received frame: "), FInboundFrame.data(), FInboundIndex),
           LogClass_AutoByClassName);
    // Reset before the check, so an error from the previous frame does not stay.
    FLastCommError = SCmErr_OK;
    FLastFrameError = CheckInboundFrame();
    switch (FLastFrameError) {
    case scfErr_NoFrame:
    case scfErr_CRC:
    case scfErr_InvalidFrame:
        FLastCommError = SCmErr_FRAMEERROR;
        break;
    // The remaining frame errors do not touch FLastCommError; they can be read only from
    // FLastFrameError.
    default:
        break;
    }
    return FLastCommError;
}

TCommandEngineFrameError TBaseCommandEngine::CheckInboundFrame()
{
    // Tells only an empty frame from a non-empty one; contents and checksum are not looked at
    // here.
    return FInboundIndex == 0 ? scfErr_NoFrame : scfErr_None;
}

// ------------------------------------------------------------------ logging

void TBaseCommandEngine::LogMsg(const QString &aLogClassName, const QString &aLogMsg, int32_t aLogClassType)
{
    if (FOnLogMsgEvent)
        FOnLogMsgEvent(this, aLogClassName, aLogMsg, aLogClassType);
}

QString TBaseCommandEngine::CommErrorText(TCommandEngineCommError aError)
{
    switch (aError) {
    case SCmErr_OK: return QStringLiteral("Ok - None");
    case SCmErr_WRONGCMD: return QStringLiteral("Wrong CMD");
    case SCmErr_UNKOWNCMD: return QStringLiteral("Unknown CMD");
    case SCmErr_FRAMEERROR: return QStringLiteral("Frame error");
    case SCmErr_SLAVEERROR: return QStringLiteral("Slave engine error");
    default: return QString();
    }
}

QString TBaseCommandEngine::FrameErrorText(TCommandEngineFrameError aError) const
{
    switch (aError) {
    case scfErr_None: return QStringLiteral("None");
    case scfErr_NoFrame: return QStringLiteral("No frame");
    case scfErr_CRC:
        // The numbers come from the stored CRC fields, not from the argument, so the text fits
        // only the frame checked last.
        return QStringLiteral("CRC Error (Calculated: %1; Received: %2)")
            .arg(Hex(FLastCalcCRC, 4), Hex(FLastReceivedCRC, 4));
    case scfErr_Length: return QStringLiteral("Length Error");
    case scfErr_InvalidFrame: return QStringLiteral("Invalid frame");
    case scfErr_UnknownFrameError: return QStringLiteral("Unknown Error");
    case scfErr_RequestFrame: return QStringLiteral("Request frame");
    case scfErr_ResponseFrame: return QStringLiteral("Response frame");
    }
    // Reached for a value outside the listed cases.
    return QString();
}

void TBaseCommandEngine::LogProcessResult()
{
    const QString line = QStringLiteral("Processing... -> CommError: ") + CommErrorText(FLastCommError)
                         + QStringLiteral("; FrameError: ") + FrameErrorText(FLastFrameError)
                         + QStringLiteral("; ")
                         + QStringLiteral("SendCmd: %1; ReceivedCmd: %2; Response error codes: %3, %4")
                               .arg(FCmdTransmitted)
                               .arg(FCmdReceived)
                               .arg(FErrStat.Error)
                               .arg(FErrStat.Status);
    // A communication error outranks a frame error. With SCmErr_OK and scfErr_Length the line is
    // logged as a warning, with SCmErr_FRAMEERROR as an error.
    int32_t classType = LogClass_AutoByClassName;
    if (FLastCommError != SCmErr_OK)
        classType = LogClass_FERR;
    else if (FLastFrameError != scfErr_None)
        classType = LogClass_Warning;
    LogMsg(SubCmdClass, line, classType);
}

void TBaseCommandEngine::NotifyChanged()
{
    if (FOnChanged)
        FOnChanged(this);
}

// The bytes 0x01 0xAB give the prefix followed by "01 AB " with a trailing space. Without data
// only the prefix is returned. The raw-data wrapper does not copy the bytes, which is enough
// because it lives only within the one expression.
QString TBaseCommandEngine::HexDump(const QString &aPrefix, const uint8_t *aData, int32_t aCount)
{
    QString text = aPrefix;
    if (!aData || aCount <= 0)
        return text;
    // One conversion for the whole frame: every frame sent and received is dumped.
    text += QString::fromLatin1(
        QByteArray::fromRawData(reinterpret_cast<const char *>(aData), aCount).toHex(' ').toUpper());
    text += QLatin1Char(' ');
    return text;
}

// ---------------------------------------------------------------- byte order

uint16_t TBaseCommandEngine::SwapBytes16(uint16_t aValue)
{
    // The shift happens in int, so the cast is needed to drop the upper bits: 0x1234 gives
    // 0x341200 | 0x12, cut to 0x3412.
    return uint16_t((aValue >> 8) | (aValue << 8));
}

uint32_t TBaseCommandEngine::SwapBytes32(uint32_t aValue)
{
    // Each half is swapped and the halves change places: 0x12345678 gives 0x7856 on top and 0x3412
    // below, together 0x78563412. The 64-bit version does the same with 32-bit halves.
    return (uint32_t(SwapBytes16(uint16_t(aValue))) << 16) | SwapBytes16(uint16_t(aValue >> 16));
}

uint64_t TBaseCommandEngine::SwapBytes64(uint64_t aValue)
{
    return (uint64_t(SwapBytes32(uint32_t(aValue))) << 32) | SwapBytes32(uint32_t(aValue >> 32));
}

float TBaseCommandEngine::SwapFloat32(float aValue)
{
    // Works on the bit pattern, not on the number: 1.0 is 0x3F800000 and becomes 0x0000803F, a
    // tiny denormal value.
    const float swapped = std::bit_cast<float>(SwapBytes32(std::bit_cast<uint32_t>(aValue)));
    // Any pattern that reads as NaN after the swap is replaced by one fixed quiet NaN. Its
    // original bytes are lost, so a second swap does not bring the input back.
    if (std::isnan(swapped))
        return std::bit_cast<float>(uint32_t(0xFFC00000u));
    return swapped;
}
