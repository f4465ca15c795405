/*
 * Builds the request frames of the sub-command layer and decodes its replies into the data
 * holders. A request runs from SubCommandExecute through BuildRequest, which puts the data between
 * BeginFrame and EndFrame. For a reply, CheckInboundFrame strips the fixed part and moves the data
 * to the front of the inbound buffer, where the handlers chosen by DispatchReply read them by
 * offset. The last command sent and the last reply's data outlive the exchange, because
 * sub-command 21 confirms them; it must therefore directly follow the exchange it confirms.
 */
#include "OstWMZ4xxSubCommandEngine.h"

#include "DateTimeUtils.h"
#include "HARTEncoding.h"
#include "HARTOstTypes.h"
#include "ParameterNItems.h"

#include <boost/crc.hpp>

#include <cstring>
#include <exception>

using namespace subcmd;

namespace {

using TWmz4xxCRC = boost::crc_optimal<16, 0x8005, 0, 0, false, false>;

// 3 + 1 + 1 + 2 + 2 bytes; the two CRC bytes at the end bring the fixed part to ReplyOverhead, 11.
constexpr int Wmz4xxReplyDataStart = 9; // identification number, code, length, Error, Status

// The device data block is least significant byte first.
uint16_t Wmz4xxLE16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Wmz4xxLE32(const uint8_t *p)
{
    // Each byte is widened before the shift, since a promoted int shifted by 24 would run a byte
    // of 0x80 or more into the sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Sets a calibration date-time text; a text whose fields form no date keeps the old one.
void Wmz4xxSetDateInStr(TCalibrationUserDataHolderToSubCommandEngine *aHolder, const QString &aText)
{
    // Catching the exception here lets the caller go on to its EndUpdate, so one bad date text
    // does not leave an update open.
    try {
        aHolder->SetDateInStr(aText);
    } catch (const std::exception &) {
    }
}

} // namespace

TOstWMZ4xxSubCommandEngine::TOstWMZ4xxSubCommandEngine(QObject *AOwner) : TBaseBSubCommandEngine(AOwner) {}

// With no reflection and no final XOR the checksum equals the raw remainder, so the result of one
// byte can serve as the start value of the next. Byte 0x01 from start 0 gives 0x8005.
uint16_t TOstWMZ4xxSubCommandEngine::CRC16Step(uint8_t Value, uint16_t CRC, uint16_t Polynomial) const
{
    Q_UNUSED(Polynomial);
    TWmz4xxCRC crc(CRC);
    crc.process_byte(Value);
    return crc.checksum();
}

void TOstWMZ4xxSubCommandEngine::Init()
{
    // The base reset comes first so that the layer's own settings below stay in force. A reset
    // also ends calibration mode.
    TBaseBSubCommandEngine::Init();
    FCRC16_Polinom = 0x8005;
    FCRC16_InitValue = 0;
    SetLowByteFirst(false);
    FCalibrationModeOn = false;
}

TOstWMZ4xxSubCommandEngineDataHoldersStorage *TOstWMZ4xxSubCommandEngine::Storage() const
{
    return qobject_cast<TOstWMZ4xxSubCommandEngineDataHoldersStorage *>(DataHolderStorage());
}

// --- requests ---

void TOstWMZ4xxSubCommandEngine::BeginFrame(uint8_t Code)
{
    ResetOutgoing();
    const TOstWMZ4xxSubCommandEngineDataHoldersStorage *s = Storage();
    // Only the low three bytes of the identification number travel: 0x01234567 goes out as
    // 0x234567. Without a storage the number is 0.
    Put3Bytes(s ? s->DeviceIdentification()->IdentificationNumber() & 0xFFFFFFu : 0);
    PutByte(Code);
    PutByte(0); // the length, once the data are in
}

void TOstWMZ4xxSubCommandEngine::EndFrame()
{
    // The length must be filled in before the CRC is added, because the CRC covers it. Sub-command
    // 18 puts one word, so the index is 7 and the length 2.
    FOutgoingFrame[4] = uint8_t(FOutgoingIndex - RequestHeader);
    FCmdTransmitted = FOutgoingFrame[3];
    if (!FOutgoingOverflow)
        AddCRC16();
    FinishOutgoing();
}

bool TOstWMZ4xxSubCommandEngine::SubCommandExecute(uint16_t aSubCommandNum, uint8_t aIndex)
{
    if (!Storage())
        return false;
    FLastRDRWIndex = -1;
    // The range is tested before narrowing; otherwise 0x0108 would pass as sub-command 8.
    // MinimumReplyData also serves as the list of known sub-commands, so a new one needs an entry
    // there as well as in BuildRequest and DispatchReply.
    if (aSubCommandNum > 0xFF || MinimumReplyData(uint8_t(aSubCommandNum)) < 0)
        return false;
    return BuildRequest(uint8_t(aSubCommandNum), aIndex);
}

bool TOstWMZ4xxSubCommandEngine::SubCommandExecute(uint16_t aSubCommandNum, uint8_t aIndex, uint16_t aParamB)
{
    Q_UNUSED(aParamB);
    if (!Storage())
        return false;
    FLastRDRWIndex = -1;
    return SubCommandExecute(aSubCommandNum, aIndex);
}

bool TOstWMZ4xxSubCommandEngine::SubCommandExecute(uint16_t aSubCommandNum, uint8_t aIndex, float aParamB)
{
    Q_UNUSED(aParamB);
    if (!Storage())
        return false;
    FLastRDRWIndex = -1;
    return SubCommandExecute(aSubCommandNum, aIndex);
}

int TOstWMZ4xxSubCommandEngine::MinimumReplyData(uint8_t aSubCommand) const
{
    switch (aSubCommand) {
    case 0: return 2;
    case 8: case 9: return DeviceDataBlockLength;
    case 18: return 2;
    // The fixed 5 bytes are the confirmation head and its CRC. The rest is the length kept from
    // the reply before this one: after 14 data bytes of sub-command 34 the minimum is 19.
    case 21: return 5 + FLastReceivedDataMezoLength;
    case 34: return 14;
    case 36: return CalibrationUserDataLength;
    case 40: return 18;
    default: return -1;
    }
}

// Expects a known code and an existing storage, both already tested by SubCommandExecute.
bool TOstWMZ4xxSubCommandEngine::BuildRequest(uint8_t aCode, uint8_t aIndex)
{
    TOstWMZ4xxSubCommandEngineDataHoldersStorage *s = Storage();
    // The confirmation names the sub-command sent before it.
    const uint8_t previous = FCmdTransmitted;
    // The previous command had to be saved before this point, as EndFrame overwrites
    // FCmdTransmitted with the new code. Sending 34 and then 21 makes the confirmation name 34.
    BeginFrame(aCode);
    switch (aCode) {
    case 18: PutWord(s->DeviceCalibrationData()->KCoefficient0_1024Value()); break;
    case 21:
        FLastAskBackCmdNum = previous;
        PutConfirmation(aIndex != 0);
        break;
    case 36: PutCalibrationUserData(); break;
    case 40:
        // Packed text holds four characters in three bytes, so 8 and 16 characters take 6 and 12
        // bytes, the 18 that the reply must also have.
        PutPackedText(s->DeviceIdentification()->Tag(), 8);
        PutPackedText(s->DeviceIdentification()->Destcriptor(), 16);
        break;
    default: break; // 0, 8, 9 and 34 carry no data
    }
    EndFrame();
    return FFrameAssmebledComplete;
}

void TOstWMZ4xxSubCommandEngine::PutConfirmation(bool aWithData)
{
    const uint8_t head[3] = {uint8_t(hartost::WMZ4xxConfirmationCode >> 8), uint8_t(hartost::WMZ4xxConfirmationCode),
                             FLastAskBackCmdNum};
    PutNBytes(head, 3);
    // This inner CRC covers just the three head bytes. Echoed data follow it and are covered by
    // the CRC of the whole frame.
    PutWord(CalcCRC16(head, 0, 3));
    FPutAskBackData = aWithData;
    if (aWithData)
        PutNBytes(FLastReceivedData.data(), FLastReceivedDataMezoLength);
}

// The field widths 14, 7, 9, 4 and 16 add up to CalibrationUserDataLength, 50.
// StoreCalibrationUserData reads the same layout at offsets 0, 14, 21, 30 and 34, so both must
// change together.
void TOstWMZ4xxSubCommandEngine::PutCalibrationUserData()
{
    const TOstWMZ4xxSubCommandEngineDataHoldersStorage *s = Storage();
    const TCalibrationUserDataHolderToSubCommandEngine *user = s->DeviceCalibrationUserInfo();
    PutText(user->DateInStr(), 14);
    PutText(s->DeviceIdentification()->OstrandSerialNumber(), 7);
    PutText(s->DeviceIdentification()->PartNumber(), 9);
    PutLongWord(uint32_t(user->UserID()));
    PutText(user->UserName(), 16);
}

// --- replies ---

TSubCommandFrameError TOstWMZ4xxSubCommandEngine::CheckInboundFrame()
{
    const int received = FInboundIndex;
    // Cleared first, so that every early return leaves a count of 0 and ProcessReceivedData keeps
    // no data from a failed frame.
    FByteCountReceived = 0;
    if (received == 0)
        return scfErr_NoFrame;
    if (received < ReplyOverhead) {
        // Not even the fixed part: nothing of it is read.
        FErrStat = {};
        return scfErr_LengthTooShort;
    }
    const uint8_t *f = FInboundFrame.data();
    FCmdReceived = f[3];
    FErrStat = SwapErrStat(f + 5);
    FLastReceivedCRC = uint16_t(f[received - 2] << 8 | f[received - 1]);
    // The CRC runs over everything except its own two bytes and must be computed before the data
    // are moved, which overwrites the header.
    FLastCalcCRC = CalcCRC16(f, 0, received - 2);
    if (FLastReceivedCRC != FLastCalcCRC)
        return scfErr_CRC;
    const int n = received - ReplyOverhead;
    // Source and destination overlap in the same buffer, hence memmove. A 25-byte reply to
    // sub-command 34 leaves 14 data bytes, and from here on FInboundIndex counts data only.
    std::memmove(FInboundFrame.data(), f + Wmz4xxReplyDataStart, size_t(n));
    FInboundIndex = uint16_t(n);
    FByteCountReceived = uint8_t(n);
    return scfErr_None;
}

TSubCommError TOstWMZ4xxSubCommandEngine::ProcessReceivedData(const uint8_t *Buffer, int Count)
{
    FLastCommError = TBaseBSubCommandEngine::ProcessReceivedData(Buffer, Count);
    // The base class leaves sub-commands it does not handle with this result, and the layer's own
    // handlers decide then. They must run before the kept length is replaced below, because the
    // minimum for sub-command 21 still depends on the previous reply.
    if (FLastCommError == SCmErr_UNKOWNCMD)
        FLastCommError = DispatchReply(FCmdReceived) ? SCmErr_OK : SCmErr_SLAVEERROR;
    // A reply that failed its frame check has no data to echo.
    FLastReceivedDataMezoLength = FByteCountReceived;
    if (FByteCountReceived > 0)
        std::memcpy(FLastReceivedData.data(), FInboundFrame.data(), FByteCountReceived);
    return FLastCommError;
}

template <class F>
bool TOstWMZ4xxSubCommandEngine::Accept(uint8_t aCode, F &&Store)
{
    const int minimum = MinimumReplyData(aCode);
    // Longer replies are accepted and the surplus is ignored. The handlers read fixed offsets
    // without further tests, so the minimum must cover the highest offset they use.
    if (minimum < 0 || ReplyDataCount() < minimum)
        return false;
    if (TOstWMZ4xxSubCommandEngineDataHoldersStorage *s = Storage())
        Store(*s);
    // Notifies after storing, so that listeners find the new values. It fires without a storage
    // too.
    DoChanged();
    return true;
}

QString TOstWMZ4xxSubCommandEngine::ReplyText(int Offset, int Count, bool Trim) const
{
    QString s;
    // Stops at the end of the reply data as well as at Count, so a short reply gives a shorter
    // text.
    for (int i = 0; i < Count && Offset + i < ReplyDataCount(); ++i)
        s.append(QChar(ReplyData()[Offset + i]));
    return Trim ? TrimTrailingSpaces(s) : s;
}

bool TOstWMZ4xxSubCommandEngine::DispatchReply(uint8_t aCode)
{
    using S = TOstWMZ4xxSubCommandEngineDataHoldersStorage;
    const uint8_t *d = ReplyData();
    switch (aCode) {
    case 0:
        return Accept(aCode, [d](S &s) {
            TDeviceIdentificationHolderToSubCommandEngine *id = s.DeviceIdentification();
            id->BeginUpdate();
            id->SetSWVersionMajor(d[0]);
            id->SetSWVersionMinor(d[1]);
            id->EndUpdate();
        });
    case 8: case 9: return Accept(aCode, [this](S &s) { StoreDeviceDataBlock(s); });
    case 18: return Accept(aCode, [this, d](S &s) { s.DeviceCalibrationData()->SetKCoefficient0_1024Value(SwapWord(d)); });
    // Nothing is stored; the reply only has to be long enough.
    case 21: return Accept(aCode, [](S &) {});
    case 34: return Accept(aCode, [this](S &s) { StoreVariables(s); });
    case 36: return Accept(aCode, [this](S &s) { StoreCalibrationUserData(s); });
    case 40:
        return Accept(aCode, [d](S &s) {
            TDeviceIdentificationHolderToSubCommandEngine *id = s.DeviceIdentification();
            id->BeginUpdate();
            id->SetTag(TrimTrailingSpaces(UnpackBytesToASCIIStr(d, 6)));
            id->SetDestcriptor(TrimTrailingSpaces(UnpackBytesToASCIIStr(d + 6, 12)));
            id->EndUpdate();
        });
    default: return false;
    }
}

// Decodes the 138-byte block by fixed offsets. Numbers here are least significant byte first,
// unlike in the other replies, except for the user ID at offset 114. The last field read ends at
// byte 134.
void TOstWMZ4xxSubCommandEngine::StoreDeviceDataBlock(TOstWMZ4xxSubCommandEngineDataHoldersStorage &s)
{
    const uint8_t *d = ReplyData();
    TDeviceIdentificationHolderToSubCommandEngine *id = s.DeviceIdentification();
    id->BeginUpdate();
    // The minor version comes first here, while the reply to sub-command 0 has the major version
    // first.
    id->SetSWVersionMinor(d[0]);
    id->SetSWVersionMajor(d[1]);
    id->SetPollingAddress(d[26]);
    id->SetIdentificationNumber(Wmz4xxLE32(d + 28));
    id->SetTag(TrimTrailingSpaces(UnpackBytesToASCIIStr(d + 32, 6)));
    id->SetDestcriptor(TrimTrailingSpaces(UnpackBytesToASCIIStr(d + 38, 12)));
    TDateTime date = 0;
    // Bytes 50 and 51 are day and month, and the word at 52 counts years from 1900, so 124 means
    // 2024. Fields that form no date give 1 January 1900.
    if (!TryEncodeDate(uint16_t(Wmz4xxLE16(d + 52) + 1900), d[51], d[50], date))
        date = EncodeDate(1900, 1, 1);
    id->SetDate(date);
    id->SetMessage(TrimTrailingSpaces(UnpackBytesToASCIIStr(d + 54, 24)));
    id->SetFinalAssemblyNumber(Wmz4xxLE32(d + 78));
    id->SetOstrandSerialNumber(ReplyText(98, 7, true));
    id->SetPartNumber(ReplyText(105, 9, true));
    id->EndUpdate();

    TParameterNItems *parameters = s.DeviceParameters()->ParameterNTable();
    // Status words 0 and 1 sit at offsets 20 and 24, with K coefficient 1 between them at 22.
    // IsCalibratedOk looks them up by these parameter numbers.
    parameters->UpdateItem(-1, 0, Wmz4xxLE16(d + 20));
    parameters->UpdateItem(-1, 1, Wmz4xxLE16(d + 24));

    TOstWMZ4xxCalDataHolderToSubCommandEngine *cal = s.DeviceCalibrationData();
    cal->BeginUpdate();
    cal->SetCurrentLoopPWMValue4mA(Wmz4xxLE16(d + 2));
    cal->SetCurrentLoopPWMValue20mA(Wmz4xxLE16(d + 4));
    cal->SetNegyszogPWMValue(int16_t(Wmz4xxLE16(d + 6)));
    cal->SetKCoefficient0(Wmz4xxLE16(d + 8));
    cal->SetKCoefficient0_1024Value(Wmz4xxLE16(d + 10));
    cal->SetPVLowerRange4mAValue(Wmz4xxLE32(d + 12));
    cal->SetPVUpperRange20mAValue(Wmz4xxLE32(d + 16));
    cal->SetKCoefficient1(int16_t(Wmz4xxLE16(d + 22)));
    cal->SetKCoefficient2(int16_t(Wmz4xxLE16(d + 82)));
    cal->EndUpdate();

    TCalibrationUserDataHolderToSubCommandEngine *user = s.DeviceCalibrationUserInfo();
    user->BeginUpdate();
    user->SetUserName(ReplyText(118, 16, true));
    user->SetUserID(int32_t(SwapLongWord(d + 114))); // most significant byte first
    Wmz4xxSetDateInStr(user, ReplyText(84, 14, false));
    user->EndUpdate();
}

void TOstWMZ4xxSubCommandEngine::StoreVariables(TOstWMZ4xxSubCommandEngineDataHoldersStorage &s)
{
    const uint8_t *d = ReplyData();
    TOstWMZ4xxVariablesHolderToSubCommandEngine *v = s.DeviceVariables();
    v->BeginUpdate();
    // Both PV values arrive as unsigned 32-bit integers and are converted by value, while the
    // current below is a float on the wire. Above 16777216 a float no longer holds every integer
    // exactly.
    v->SetNotKorPVValue(float(SwapLongWord(d)));
    v->SetKorPVValue(float(SwapLongWord(d + 4)));
    v->SetCurrentValue(SwapFloat(d + 8)); // a NaN reads 0
    v->SetKCoefficient(int16_t(SwapWord(d + 12)));
    v->EndUpdate();
}

void TOstWMZ4xxSubCommandEngine::StoreCalibrationUserData(TOstWMZ4xxSubCommandEngineDataHoldersStorage &s)
{
    const uint8_t *d = ReplyData();
    TDeviceIdentificationHolderToSubCommandEngine *id = s.DeviceIdentification();
    id->BeginUpdate();
    id->SetOstrandSerialNumber(ReplyText(14, 7, true));
    id->SetPartNumber(ReplyText(21, 9, true));
    id->EndUpdate();
    TCalibrationUserDataHolderToSubCommandEngine *user = s.DeviceCalibrationUserInfo();
    user->BeginUpdate();
    user->SetUserName(ReplyText(34, 16, true));
    user->SetUserID(int32_t(SwapLongWord(d + 30)));
    Wmz4xxSetDateInStr(user, ReplyText(0, 14, false));
    user->EndUpdate();
}

bool TOstWMZ4xxSubCommandEngine::IsCalibratedOk() const
{
    const TOstWMZ4xxSubCommandEngineDataHoldersStorage *s = Storage();
    if (!s)
        return false;
    const TParameterNItems *parameters = s->DeviceParameters()->ParameterNTable();
    const TParameterNItem *p0 = parameters->FoundItemByParameterNum(0);
    const TParameterNItem *p1 = parameters->FoundItemByParameterNum(1);
    // A missing status word counts as not calibrated, so the answer stays false until both have
    // been stored. Word 0 is tested in bits 1 to 4 and word 1 in bits 1 and 2: a word 0 of 0x0001
    // passes, 0x0002 does not.
    return p0 && p1 && (p0->Value() & NotCalibratedMask0) == 0 && (p1->Value() & NotCalibratedMask1) == 0;
}
