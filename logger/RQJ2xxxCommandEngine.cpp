/*
 * Builds the request frames for the logger and decodes its replies into the device, settings,
 * status and log-item objects. A frame is a two-byte length, a run of TLVs and a CRC, all low byte
 * first, while numbers inside log records are high byte first. SendCmd builds a frame from
 * BeginFrame through BeginTLV to EndFrame. ProcessReceivedData takes checked frames, WalkTLVs
 * steps through their TLVs and DispatchTLV stores each value. Memory pages end up in ParsePageAt,
 * directly, by way of the sector loop or after fragments have been joined. The command last built
 * decides how a memory reply is read.
 */
#include "RQJ2xxxCommandEngine.h"

#include "DateTimeUtils.h"
#include "DeviceInfoRQJ2xxx.h"
#include "Format.h"
#include "FormatSettings.h"
#include "HARTValueConverter.h"
#include "RQJ2xxxUserSettings.h"
#include "RQJLogItems.h"
#include "SolvaryErrorStatusInfosRQJ2xxx.h"
#include "TransmitterDevInfo_RQJ2xxx.h"
#include "UnitCodeTableComp.h"

#include <boost/crc.hpp>
#include <FlagScope.h>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// CRC-16/MODBUS: polynomial 0x8005 reflected (0xA001), initial value 0xFFFF, no final XOR.
using TLoggerCRC = boost::crc_optimal<16, 0x8005, 0xFFFF, 0, true, true>;

const QString SubCmdClass = QStringLiteral("SUB_CMD");
const QString CmdEngineClass = QStringLiteral("CmdEngine");

// The first byte of a TLV. Memory and read-position replies come back under the tag of their
// request, but the long address is asked for with 0x80 and answered under 'Q'.
constexpr uint8_t TagCommand = '0';
constexpr uint8_t TagMemory = '1';
constexpr uint8_t TagReadPosition = '2';
constexpr uint8_t TagLongAddress = 0x80;
// Record types inside a memory page, not TLV tags; only ParsePageAt compares against them.
constexpr uint8_t RecordHead = 0x10;
constexpr uint8_t RecordLog = 0x20;
constexpr uint8_t LitreUnitCode = 41;

uint16_t U16LE(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t U32LE(const uint8_t *p)
{
    // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 as an int
    // would run into the sign bit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t U16BE(const uint8_t *p)
{
    return uint16_t((p[0] << 8) | p[1]);
}

uint32_t U32BE(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint64_t U64BE(const uint8_t *p)
{
    return (uint64_t(U32BE(p)) << 32) | U32BE(p + 4);
}

float F32BE(const uint8_t *p)
{
    // Every NaN pattern is turned into the same one, so the device's NaN payload bits do not reach
    // the log items.
    const float value = std::bit_cast<float>(U32BE(p));
    if (std::isnan(value))
        return std::bit_cast<float>(uint32_t(0xFFC00000u));
    return value;
}

// Every non-zero byte, taken as one character.
QString IdentText(const uint8_t *p, int32_t n)
{
    QString text;
    // Zeros are dropped wherever they stand and do not end the text: 'A', 0, 'B' gives "AB".
    for (int32_t i = 0; i < n; ++i)
        if (p[i] != 0)
            text += QChar::fromLatin1(char(p[i]));
    return text;
}

TDateTime UnixSecondsToDateTime(uint32_t aSeconds)
{
    // TDateTime counts days, so 43200 seconds add 0.5. No time zone shift is applied.
    return UnixDateDelta + double(aSeconds) / SecsPerDay;
}

} // namespace

TRQJ2xxxCommandEngine::TRQJ2xxxCommandEngine(QObject *AOwner) : TBaseCommandEngine(AOwner)
{
    // CRC16 takes its parameters from TLoggerCRC and not from these two fields, so a change of
    // polynomial or start value has to be made in both places.
    FCRC16_Polinom = 0xA001;
    FCRC16_InitValue = 0xFFFF;
    FDeviceInfo = NewObject<TDeviceInfo_RQJ2xxx>(this);
    FTransmitterDevInfo = NewObject<TTransmitterDevInfo_RQJ2xxx>(this);
    FDeviceSettings = NewObject<TUserSettings_RQJ2xxx>(this);
    FSolvaryErrorStatusInfo = NewObject<TSolvaryErrorStatusInfo_RQJ2xxx>(this);
    FLogItemsTableHolder = NewObject<TRQJLogItemsTableHolder>(this);
    // With this flag on, ProcessReadStartAck empties the table, and ParsePageAt then makes no
    // duplicate check; FSkipDuplicatedItem takes effect only when it is off.
    FClearLogItemsTableHolderBeforeStartRead = true;
    FSkipDuplicatedItem = true;
}

TRQJ2xxxCommandEngine::~TRQJ2xxxCommandEngine() = default;

void TRQJ2xxxCommandEngine::AfterConstruction()
{
    TBaseCommandEngine::AfterConstruction();
    // Set after the base call so that this value stands whatever the base assigns.
    FLowByteFirst = true;
}

void TRQJ2xxxCommandEngine::Init()
{
    TBaseCommandEngine::Init();
    FAktTLVTagTypeValue = 0;
    FAktTLVValueTypeValue = 0;
    FAktTLVFrmStartIndex = 0;
    FAktTLVByteCount = 0;
    FDeviceInfo->Init();
    FTransmitterDevInfo->Init();
    // Set after the object's own Init so that these sizes stand. The page size is the step of the
    // sector loop: 4096 bytes at 256 each are 16 pages.
    FTransmitterDevInfo->SetLoggerPageByteSize(256);
    FTransmitterDevInfo->SetLoggerSectorByteSize(4096);
    ClearReadCounters();
    FSectorReadOffset = 0;
    FBLESectorOlvasasModeOn = false;
    FBLEFragmentSFrameInboundIndex = 0;
}

void TRQJ2xxxCommandEngine::ClearReadCounters()
{
    FReadRecordCount = 0;
    FLostOrSkipedRecordCount = 0;
    FLostOrSkipedPageCount = 0;
    FLostOrSkipedItemCount = 0;
}

uint16_t TRQJ2xxxCommandEngine::CRC16(const uint8_t *aData, int32_t aCount)
{
    // Null or empty input gives the initial value 0xFFFF.
    TLoggerCRC crc;
    if (aData && aCount > 0)
        crc.process_bytes(aData, size_t(aCount));
    return uint16_t(crc.checksum());
}

void TRQJ2xxxCommandEngine::SetUnitCodeTableComp(TCustomUnitCodeTableComp *aValue)
{
    if (FUnitCodeTableComp == aValue)
        return;
    // The holder lets go of the old component before the field changes, so the two never refer to
    // different non-null components.
    FLogItemsTableHolder->SetUnitCodeTableComp(nullptr);
    FUnitCodeTableComp = aValue;
    FLogItemsTableHolder->SetUnitCodeTableComp(aValue);
}

double TRQJ2xxxCommandEngine::ConvertValue(uint16_t aFromUnitCode, uint16_t aToUnitCode, double aValue) const
{
    // Without a converter, or when the conversion fails, the input comes back unchanged, and the
    // caller cannot tell this from a conversion that succeeded.
    if (!FValueConvComp)
        return aValue;
    double converted = aValue;
    if (!FValueConvComp->ConvertValueByUnitCode(aValue, aFromUnitCode, aToUnitCode, converted, -1))
        return aValue;
    return converted;
}

int32_t TRQJ2xxxCommandEngine::GetLastReadedLogMemItemCount() const
{
    // A result of -1 means there is no table, as distinct from a table without items.
    if (!FLogItemsTableHolder || !FLogItemsTableHolder->GetLogItemsTable())
        return -1;
    return FLogItemsTableHolder->GetLogItemsTable()->GetItemCount(-1);
}

// ------------------------------------------------------------------ building

void TRQJ2xxxCommandEngine::BeginFrame(uint8_t aCmd)
{
    TBaseCommandEngine::BeginFrame(aCmd);
    FCmdReceived = aCmd; // the reply is read for the request just built
    // No TLV is open yet, so an EndTLV at this point does nothing.
    FAktTLVTagTypeValue = 0;
    // Room for the length that EndFrame writes at index 0 and 1; these must therefore be the first
    // two bytes of the frame.
    PutByte(0);
    PutByte(0);
}

void TRQJ2xxxCommandEngine::BeginTLV(uint8_t aTag, uint8_t aValueType)
{
    // EndTLV needs this start to find the two length bytes, which are put as zero here and filled
    // in when the value is complete. A value type of 0 means that the value has no type byte.
    FAktTLVFrmStartIndex = FOutgoingIndex;
    FAktTLVTagTypeValue = aTag;
    FAktTLVValueTypeValue = aValueType;
    PutByte(aTag);
    PutByte(0);
    PutByte(0);
    if (aValueType != 0)
        PutByte(aValueType);
}

void TRQJ2xxxCommandEngine::EndTLV()
{
    // Tag 0 marks that no TLV is open, which lets EndFrame call this in every case. For the same
    // reason 0 cannot serve as a real tag: its length would stay zero.
    if (FAktTLVTagTypeValue == 0)
        return;
    // The tag and the length field are not counted, the value type is. A page request holds a
    // four-byte address and one flag byte, so n is 5 and the length bytes are 05 00.
    const int32_t n = int32_t(FOutgoingIndex) - FAktTLVFrmStartIndex - 3;
    FAktTLVByteCount = int16_t(n);
    if (FAktTLVFrmStartIndex + 2 < CommandEngineFrameBufferSize) {
        FOutgoingFrame[FAktTLVFrmStartIndex + 1] = uint8_t(n);
        FOutgoingFrame[FAktTLVFrmStartIndex + 2] = uint8_t(n >> 8);
    }
    FAktTLVTagTypeValue = 0;
    FAktTLVValueTypeValue = 0;
}

int32_t TRQJ2xxxCommandEngine::PutChecksum()
{
    // The result is the number of bytes placed, or -1 when the buffer has no room for them.
    // FOutgoingIndex is not moved here.
    if (FOutgoingIndex + 2 > CommandEngineFrameBufferSize)
        return -1;
    const uint16_t crc = CRC16(FOutgoingFrame.data(), FOutgoingIndex);
    FOutgoingFrame[FOutgoingIndex] = uint8_t(crc);
    FOutgoingFrame[FOutgoingIndex + 1] = uint8_t(crc >> 8);
    return 2;
}

void TRQJ2xxxCommandEngine::EndFrame()
{
    EndTLV();
    // The length counts its own two bytes but not the CRC: a page request has 2 + 3 + 5 = 10. It
    // is written before the base ends the frame because PutChecksum runs over these bytes too.
    FOutgoingFrame[0] = uint8_t(FOutgoingIndex);
    FOutgoingFrame[1] = uint8_t(FOutgoingIndex >> 8);
    TBaseCommandEngine::EndFrame();
}

bool TRQJ2xxxCommandEngine::SendCmd(uint16_t aCmdNum, int32_t aCmdParam0, int32_t aCmdParam1, int32_t aCmdParam2,
                                    int32_t /*aCmdParam3*/)
{
    // This switch also rejects unknown commands, before any state is touched. Data requests carry
    // a letter here, and DispatchTLV finds the answer under that letter as its tag, as with 'H',
    // 'B', 'E' and 'Q'. The three commands that break without a type send a binary value instead.
    uint8_t valueType = 0;
    switch (aCmdNum) {
    case RQJ2xCmd_ReadDataTable: valueType = 'H'; break;
    case RQJ2xCmd_ReadFwHwVerInfo: valueType = 'B'; break;
    case RQJ2xCmd_ReadTransmitterDevInfo: valueType = 'E'; break;
    case RQJ2xCmd_StartReadLogger: valueType = 0x40; break;
    case RQJ2xCmd_StartFastReadLogger: valueType = 'A'; break;
    case RQJ2xCmd_EraseAllLoggerData: valueType = 'F'; break;
    case RQJ2xCmd_TerminateLoggerRead: valueType = 'C'; break;
    case RQJ2xCmd_ReadAssignedDevLongAddress: valueType = 'Q'; break;
    case RQJ2xCmd_ReadLoggerPage:
    case RQJ2xCmd_ReadLoggerSector:
    case RQJ2xCmd_SaveEndLogReadPoz: break;
    default: return false;
    }

    // State from an earlier exchange is cleared before the frame is built: presence returns only
    // with an accepted reply, and the start flag only with the acknowledgement in
    // ProcessReadStartAck.
    switch (aCmdNum) {
    case RQJ2xCmd_ReadDataTable:
        FLastPresenceState = false;
        break;
    case RQJ2xCmd_StartReadLogger:
    case RQJ2xCmd_StartFastReadLogger:
        FLoggerReadStartOkSuccessfull = false;
        FDeviceSettings->SetLastRDLoggerPageAddress(0);
        ClearReadCounters();
        break;
    default:
        break;
    }

    BeginFrame(uint8_t(aCmdNum));
    switch (aCmdNum) {
    case RQJ2xCmd_ReadLoggerPage:
    case RQJ2xCmd_ReadLoggerSector: {
        FSectorReadOffset = 0;
        // A parameter of -1 keeps the stored page address, so the same page can be asked for
        // again.
        if (aCmdParam0 != -1)
            FDeviceSettings->SetAktRDLoggerPageAddress(uint32_t(aCmdParam0));
        BeginTLV(TagMemory, 0);
        PutDWord(FDeviceSettings->AktRDLoggerPageAddress());
        // The last byte tells a sector request (1) from a page request (0); the address is sent
        // the same way for both.
        PutByte(aCmdNum == RQJ2xCmd_ReadLoggerSector ? 1 : 0);
        break;
    }
    case RQJ2xCmd_SaveEndLogReadPoz: {
        // The three addresses are taken over only together. If one of them is -1, the stored ones
        // are sent, as last set here or by an 'E' or read-position reply.
        if (aCmdParam0 != -1 && aCmdParam1 != -1 && aCmdParam2 != -1) {
            FDeviceSettings->BeginUpdate();
            FDeviceSettings->SetLoggerReadAddress(uint32_t(aCmdParam0));
            FDeviceSettings->SetLoggerPrevStartAddress(uint32_t(aCmdParam1));
            FDeviceSettings->SetLoggerPrevEndAddress(uint32_t(aCmdParam2));
            FDeviceSettings->EndUpdate();
        }
        BeginTLV(TagReadPosition, 0);
        PutDWord(FDeviceSettings->LoggerReadAddress());
        PutDWord(FDeviceSettings->LoggerPrevStartAddress());
        PutDWord(FDeviceSettings->LoggerPrevEndAddress());
        break;
    }
    case RQJ2xCmd_ReadAssignedDevLongAddress:
        BeginTLV(TagLongAddress, valueType);
        break;
    default:
        BeginTLV(TagCommand, valueType);
        break;
    }
    EndFrame();
    return true;
}

int32_t TRQJ2xxxCommandEngine::GetMinimalByteCountAtCmd() const
{
    // The counts follow from the frame layout: length 2, TLV header 3 and CRC 2 make 7, so a page
    // needs 256 + 7 = 263, three addresses 12 + 7 = 19 and a sector 4096 + 7 = 4103. For other
    // commands -1 stands for no known minimum.
    switch (FCmdTransmitted) {
    case RQJ2xCmd_ReadLoggerPage: return 263;
    case RQJ2xCmd_SaveEndLogReadPoz: return 19;
    case RQJ2xCmd_ReadLoggerSector: return FBLESectorOlvasasModeOn ? 4213 : 4103;
    default: return -1;
    }
}

// ---------------------------------------------------------------- processing

TCommandEngineFrameError TRQJ2xxxCommandEngine::CheckInboundFrame()
{
    // Cleared first, so that after a failed check GetNextTLV finds no bytes to walk.
    FAktFeldolgozandoFrameLength = 0;
    FAktFeldolgozandoFrameIndex = 0;
    if (FInboundIndex == 0 || FAktInboundFrameOffset >= FInboundIndex)
        return scfErr_NoFrame;
    const int32_t offset = FAktInboundFrameOffset;
    if (offset + 2 > FInboundIndex)
        return scfErr_InvalidFrame;
    // The length includes its own two bytes but not the CRC, which follows directly: a page reply
    // of 263 bytes carries 261 here.
    const int32_t length = U16LE(FInboundFrame.data() + offset);
    if (offset + length + 2 > FInboundIndex || length + 2 > CommandEngineFrameBufferSize)
        return scfErr_InvalidFrame;
    // A smaller length could not even cover its own field and would make the copy size below
    // negative.
    if (length < 2)
        return scfErr_UnknownFrameError;
    FByteCountReceived = 0;
    FErrStat = {};
    FLastReceivedCRC = U16LE(FInboundFrame.data() + offset + length);
    FLastCalcCRC = CRC16(FInboundFrame.data() + offset, length);
    if (FLastReceivedCRC != FLastCalcCRC)
        return scfErr_CRC;
    // The first field keeps the full length, from which ProcessReceivedData finds the next frame;
    // the second counts only the TLV bytes, which are copied without the length field.
    FAktFeldolgozandoFrameLength = length;
    FAktFeldolgozandoFrameIndex = uint16_t(length - 2);
    std::memcpy(FAktFeldolgozandoFrame.data(), FInboundFrame.data() + offset + 2, size_t(length - 2));
    return scfErr_None;
}

TCommandEngineCommError TRQJ2xxxCommandEngine::ProcessReceivedData(const uint8_t *aBuffer, int32_t aCount)
{
    TFlagScope busy(FProcessingProgress);
    // CheckInboundFrame reads at this offset, so one left over from an earlier buffer with several
    // frames would make it start in the wrong place.
    FAktInboundFrameOffset = 0;
    FAktFeldolgozandoFrameLength = 0;
    FAktFeldolgozandoFrameIndex = 0;
    FAktProcTLVTagTypeByte = 0;
    FAktProcTLVLength = 0;
    const TCommandEngineCommError result = TBaseCommandEngine::ProcessReceivedData(aBuffer, aCount);
    if (result != SCmErr_OK) {
        LogProcessResult();
        return result;
    }
    // One pass per frame. A frame that fails its check ends the loop but leaves the result at
    // SCmErr_OK, so the caller has to look at FLastFrameError as well.
    for (;;) {
        if (FLastFrameError != scfErr_None) {
            LogProcessResult();
            break;
        }
        const bool accepted = WalkTLVs();
        if (FLastCommError != SCmErr_OK)
            return FLastCommError; // a fragment or value was refused
        // Skips the frame and its CRC: a frame at offset 0 with length 250 puts the next one at
        // 252. Further frames are read only in BLE sector mode, and only when the last TLV of this
        // one was accepted.
        const int32_t next = FAktInboundFrameOffset + FAktFeldolgozandoFrameLength + 2;
        if (!FBLESectorOlvasasModeOn || next >= FInboundIndex || !accepted)
            break;
        FAktInboundFrameOffset = uint16_t(next);
        FLastFrameError = CheckInboundFrame();
    }
    return result;
}

bool TRQJ2xxxCommandEngine::WalkTLVs()
{
    // Holds the answer for the latest TLV only, so the result is that of the last one; a frame
    // without a complete TLV gives false.
    bool accepted = false;
    FAktProcInboundIndex = 0;
    while (GetNextTLV()) {
        accepted = DispatchTLV();
        // RefuseBlock has already logged this case, which is why the walk stops before the log
        // call below.
        if (FLastCommError != SCmErr_OK)
            return false;
        LogProcessResult();
    }
    return accepted;
}

bool TRQJ2xxxCommandEngine::GetNextTLV()
{
    const int32_t pos = FAktProcInboundIndex;
    const int32_t count = FAktFeldolgozandoFrameIndex;
    // A TLV needs three header bytes and its whole value inside the frame. Otherwise the walk ends
    // and the remaining bytes are left unread.
    if (pos + 3 > count)
        return false;
    const int32_t n = U16LE(FAktFeldolgozandoFrame.data() + pos + 1);
    if (pos + 3 + n > count)
        return false;
    FAktProcTLVTagTypeByte = FAktFeldolgozandoFrame[pos];
    FAktProcTLVLength = uint16_t(n);
    // Zeroing the buffer makes bytes beyond a short value read as 0, including the value type of
    // an empty one.
    FAktProcSubFrame.fill(0);
    if (n > 0)
        std::memcpy(FAktProcSubFrame.data(), FAktFeldolgozandoFrame.data() + pos + 3, size_t(n));
    FAktProcTLVValueTypeByte = FAktProcSubFrame[0];
    FAktProcInboundIndex = uint16_t(pos + 3 + n);
    return true;
}

bool TRQJ2xxxCommandEngine::DispatchTLV()
{
    // Simple tags check a minimum length, store the value and break to the shared end, which sets
    // the presence and notifies. A value that is too short is ignored and leaves the stored data
    // alone. Memory and fragment tags return directly and bypass that end.
    const uint8_t *v = FAktProcSubFrame.data();
    const int32_t n = FAktProcTLVLength;
    bool accepted = false;
    switch (FAktProcTLVTagTypeByte) {
    case TagCommand:
        if (n > 0) {
            switch (v[0]) {
            case 0x40:
            case 'A': accepted = ProcessReadStartAck(); break;
            case 'C':
            case 'F': accepted = true; break;
            default: break;
            }
        }
        break;
    case 'H':
        if (n > 0) {
            accepted = true;
            FDeviceInfo->SetDevTypeCodeStr(IdentText(v, n));
            // Read back from FDeviceInfo after the text has been set, so the settings hold the
            // same code as the device info.
            FDeviceSettings->SetDevTypeCode(FDeviceInfo->DevTypeCode());
        }
        break;
    case 'I':
        if (n > 0) {
            accepted = true;
            FDeviceInfo->SetDevSerialNumber(IdentText(v, n));
            FDeviceSettings->SetDevSerialNumber(FDeviceInfo->DevSerialNumber());
        }
        break;
    case 'B':
        if (n >= 8) {
            accepted = true;
            FDeviceInfo->BeginUpdate();
            FDeviceInfo->SetSW_Version(U32LE(v));
            FDeviceInfo->SetHW_Version(U32LE(v + 4));
            FDeviceInfo->EndUpdate();
        }
        break;
    case 'E':
        // Five code bytes at 0 to 4, five addresses at 5 to 24, the overlap flag at 25 and the
        // P011 byte at 26 make 27.
        if (n >= 27) {
            accepted = true;
            TTransmitterDevInfo_RQJ2xxx *t = FTransmitterDevInfo;
            t->BeginUpdate();
            t->SetDevTypeCode(v[0]);
            t->SetPVClassCode(v[1]);
            t->SetSVClassCode(v[2]);
            t->SetTVClassCode(v[3]);
            t->SetQVClassCode(v[4]);
            t->SetLoggerReadAddress(U32LE(v + 5));
            t->SetLoggerWriteAddress(U32LE(v + 9));
            t->SetLoggerPrevStartAddress(U32LE(v + 13));
            t->SetLoggerPrevEndAddress(U32LE(v + 17));
            t->SetLoggerMaxAddress(U32LE(v + 21));
            t->SetLoggerOverlaped(v[25] == 1);
            t->SetLoggerParamValue_P011_C_Dekad(v[26]);
            t->SetValuesValid(true);
            t->EndUpdate();
            // Copied because SendCmd takes the addresses for a read-position request from the
            // settings and not from the transmitter info.
            FDeviceSettings->BeginUpdate();
            FDeviceSettings->SetLoggerReadAddress(t->LoggerReadAddress());
            FDeviceSettings->SetLoggerWriteAddress(t->LoggerWriteAddress());
            FDeviceSettings->SetLoggerPrevStartAddress(t->LoggerPrevStartAddress());
            FDeviceSettings->SetLoggerPrevEndAddress(t->LoggerPrevEndAddress());
            FDeviceSettings->EndUpdate();
            FDeviceInfo->SetParamValue_P011_C_Dekad(v[26]);
        }
        break;
    case TagReadPosition:
        if (n >= 12) {
            accepted = true;
            FDeviceSettings->BeginUpdate();
            FDeviceSettings->SetLoggerReadAddress(U32LE(v));
            FDeviceSettings->SetLoggerPrevStartAddress(U32LE(v + 4));
            FDeviceSettings->SetLoggerPrevEndAddress(U32LE(v + 8));
            FDeviceSettings->EndUpdate();
            // The saved position closes the read; the flag comes back only with a new start
            // acknowledgement.
            FLoggerReadStartOkSuccessfull = false;
        }
        break;
    case TagMemory:
        // The parsers notify per page and set the presence themselves.
        if (FCmdReceived == RQJ2xCmd_ReadLoggerPage)
            return ProcessLogPageTLV(v, n);
        // Memory that answers any command other than a page read is handled as a run of pages.
        return ProcessLogSectorTLV(v, n);
    case 'T':
        if (n >= 8) {
            accepted = true;
            FSolvaryErrorStatusInfo->BeginUpdate();
            FSolvaryErrorStatusInfo->SetComStaus(U16LE(v));
            FSolvaryErrorStatusInfo->SetSolvaryError(U16LE(v + 2));
            FSolvaryErrorStatusInfo->SetSolvaryStatus(U32LE(v + 4));
            FSolvaryErrorStatusInfo->EndUpdate();
        }
        break;
    case 'Q':
        if (n >= 5) {
            accepted = true;
            FTransmitterDevInfo->BeginUpdate();
            FTransmitterDevInfo->SetDevLongAddress({v[0], v[1], v[2], v[3], v[4]});
            FTransmitterDevInfo->SetValuesValid(true);
            FTransmitterDevInfo->EndUpdate();
        }
        break;
    case '~':
        if (n >= 3) {
            // Fragments count as a sign of presence but raise no notification until the joined
            // sector is parsed.
            FLastPresenceState = true;
            return ProcessFragmentHeader();
        }
        return false;
    case 'G':
        FLastPresenceState = true;
        return ProcessFragmentData();
    default:
        break;
    }
    if (accepted) {
        FLastPresenceState = true;
        NotifyChanged();
    }
    return accepted;
}

bool TRQJ2xxxCommandEngine::ProcessReadStartAck()
{
    FLoggerReadStartOkSuccessfull = true;
    // The old items are dropped only once the device has acknowledged the start, so a start
    // request without an answer leaves the earlier log in place.
    if (FClearLogItemsTableHolderBeforeStartRead) {
        if (TOneRQJPageLogItems *table = FLogItemsTableHolder->GetLogItemsTable()) {
            table->Clear();
            table->ClearLastPageID(0);
        }
        FLogItemsTableHolder->RefreshCollectedRQJLogTypeItems();
    }
    return true;
}

bool TRQJ2xxxCommandEngine::ProcessFragmentHeader()
{
    // In spite of its name this is compared with the fragment index, which starts at 0: a value of
    // 8 means that fragment 8, the ninth, completes the sector.
    FBLEFragmentAllFrCount = FAktProcSubFrame[0];
    FBLEFragmentAktFrIndex = FAktProcSubFrame[2];
    // Index 0 starts a new sector and discards whatever an unfinished one left in the buffer.
    if (FBLEFragmentAktFrIndex == 0) {
        FBLEFragmentSFrame.fill(0);
        FBLEFragmentSFrameInboundIndex = 0;
    }
    return true;
}

bool TRQJ2xxxCommandEngine::ProcessFragmentData()
{
    const int32_t n = FAktProcTLVLength;
    if (FBLEFragmentSFrameInboundIndex + n > ReassemblyBufferSize) {
        // Reset so that later fragments do not append to a block that was refused.
        FBLEFragmentSFrameInboundIndex = 0;
        RefuseBlock(QStringLiteral("Fragment refused: the reassembled sector would exceed %1 bytes.")
                        .arg(ReassemblyBufferSize));
        return false;
    }
    if (n > 0)
        std::memcpy(FBLEFragmentSFrame.data() + FBLEFragmentSFrameInboundIndex, FAktProcSubFrame.data(), size_t(n));
    FBLEFragmentSFrameInboundIndex = uint16_t(FBLEFragmentSFrameInboundIndex + n);
    // True here means only that the fragment was stored; parsing waits for the last one.
    if (FBLEFragmentAktFrIndex != FBLEFragmentAllFrCount)
        return true;
    // Kept in a local because the fill index is reset before the length is used, which leaves the
    // buffer ready for the next sector on the refusal path as well.
    const int32_t length = FBLEFragmentSFrameInboundIndex;
    FBLEFragmentSFrameInboundIndex = 0;
    if (length > ValueBufferSize) {
        RefuseBlock(QStringLiteral("Sector refused: %1 bytes exceed the value buffer of %2 bytes.")
                        .arg(length)
                        .arg(ValueBufferSize));
        return false;
    }
    FAktProcSubFrame.fill(0);
    // The joined bytes take the place of the fragment's own value, so from here on the length
    // field, and the log line written from it, describe the whole sector.
    std::memcpy(FAktProcSubFrame.data(), FBLEFragmentSFrame.data(), size_t(length));
    FAktProcTLVLength = uint16_t(length);
    FSectorReadOffset = 0;
    return ProcessLogSectorTLV(FAktProcSubFrame.data(), length);
}

void TRQJ2xxxCommandEngine::RefuseBlock(const QString &aWhy)
{
    LogMsg(QStringLiteral("WARNING"), aWhy, LogClass_Warning);
    // Both errors are set: the communication error makes WalkTLVs stop and ProcessReceivedData
    // return it, and the frame error appears in the log line. The line is written here because
    // WalkTLVs returns before its own.
    FLastFrameError = scfErr_InvalidFrame;
    FLastCommError = SCmErr_FRAMEERROR;
    LogProcessResult();
}

void TRQJ2xxxCommandEngine::LogProcessResult()
{
    QString line = QStringLiteral("Processing... -> CommError: ") + CommErrorText(FLastCommError)
                   + QStringLiteral("; FrameError: ") + FrameErrorText(FLastFrameError) + QStringLiteral("; ");
    // Command and TLV details are added only when the frame passed its check.
    if (FLastFrameError == scfErr_None)
        line += Format(QStringLiteral("SendCmd: %d; ReceivedCmd: %d; Response error & status codes: %d, %d; "
                                      "AktProcTLVTagTypeByte: %d; AktProcTLVLength: %d "),
                       {FCmdTransmitted, FCmdReceived, FErrStat.Error, FErrStat.Status, FAktProcTLVTagTypeByte,
                        FAktProcTLVLength},
                       TFormatSettings::Invariant());
    int32_t kind = LogClass_AutoByClassName;
    // A communication error outranks a frame error when the log class is chosen.
    if (FLastCommError != SCmErr_OK)
        kind = LogClass_FERR;
    else if (FLastFrameError != scfErr_None)
        kind = LogClass_Warning;
    LogMsg(SubCmdClass, line, kind);
}

void TRQJ2xxxCommandEngine::LogCmdEngine(const QString &aText)
{
    // Appends the last read page address as eight hex digits. Callers end their text with "$", so
    // address 4096 shows as $00001000.
    LogMsg(CmdEngineClass,
           aText + Format(QStringLiteral("%0.8x"), {FDeviceSettings->LastRDLoggerPageAddress()},
                          TFormatSettings::Invariant()),
           LogClass_Warning);
}

// -------------------------------------------------------------- memory pages

bool TRQJ2xxxCommandEngine::ProcessLogPageTLV(const uint8_t *aValue, int32_t aLength)
{
    // SendCmd sets this offset to 0 for each page or sector request, so the page is read from the
    // start of the value even after a sector loop has moved the offset on.
    return ParsePageAt(aValue, aLength, FSectorReadOffset);
}

bool TRQJ2xxxCommandEngine::ProcessLogSectorTLV(const uint8_t *aValue, int32_t aLength)
{
    bool result = false;
    // The lower bound of 1 keeps the loop moving if the page size is 0.
    const uint32_t pageSize = std::max<uint32_t>(1u, FTransmitterDevInfo->LoggerPageByteSize());
    // The member itself is the loop variable and ends at or past the value's length. The result is
    // that of the last page parsed.
    for (FSectorReadOffset = 0; aValue && FSectorReadOffset < uint32_t(std::max(aLength, 0));
         FSectorReadOffset += pageSize)
        result = ParsePageAt(aValue, aLength, FSectorReadOffset);
    return result;
}

bool TRQJ2xxxCommandEngine::ParsePageAt(const uint8_t *aValue, int32_t aLength, uint32_t aOffset)
{
    if (!aValue || aLength < 0 || aOffset >= uint32_t(aLength))
        return false;
    const uint32_t pageSize = std::max<uint32_t>(1u, FTransmitterDevInfo->LoggerPageByteSize());
    // The page ends at its size or at the end of the received value, whichever comes first.
    const int32_t pageLength = int32_t(std::min<uint32_t>(pageSize, uint32_t(aLength) - aOffset));
    // A page needs its fill count and at least one byte after it.
    if (pageLength < 2)
        return false;
    const uint8_t *page = aValue + aOffset;
    // The fill count is the offset at which the used bytes end, counting itself. With 0 or 1 the
    // loop below does not run and the page yields nothing.
    const int32_t fill = page[0];
    // A field must lie below the fill count and inside the page.
    const int32_t limit = std::min(fill, pageLength);

    TOneRQJPageLogItems *table = FLogItemsTableHolder->GetLogItemsTable();
    if (!table)
        return false;
    FLastPresenceState = true;
    // This is the address that was requested, so the pages of one sector share it in the messages
    // of LogCmdEngine.
    FDeviceSettings->SetLastRDLoggerPageAddress(FDeviceSettings->AktRDLoggerPageAddress());
    const int totBytes = FTransmitterDevInfo->GetTOTByteCount();
    bool metRecord = false;
    // The head record that describes the log records after it. It starts empty on each page, so a
    // log record ahead of the first head has no known layout and is stored with its time alone.
    TOneRQJPageLogItem *current = nullptr;
    TRQJLogValueSet work;

    int32_t p = 1;
    while (p < fill) {
        if (p + 2 > limit)
            break; // no room for the record's type and length
        const uint8_t type = page[p];
        const int32_t len = page[p + 1];
        // The length byte does not count the type and itself: a record at 1 with length 5 ends at
        // 8. Even a length of 0 moves on by two, so the loop always ends.
        const int32_t recordEnd = p + len + 2;
        if (type == RecordHead) {
            // A head takes seven bytes: type, length, four of time and one of settings. Both the
            // page and the record's own length must cover them; otherwise the rest of the page is
            // left.
            if (p + 7 > limit || 7 > len + 2)
                break;
            metRecord = true;
            const uint32_t unixTime = U32BE(page + p + 2);
            const uint8_t settings = page[p + 6];
            if (unixTime == 0 || settings == 0) {
                ++FLostOrSkipedRecordCount;
                LogCmdEngine(QStringLiteral("Head TLV -> UnixTime or SourceSettings = 0! Skip this record, address: $"));
            } else {
                // A new page ID is drawn for each head, and the log records that follow are filed
                // under it through LastPageID.
                const int32_t pageID = table->GetNextLastPageID(true);
                current = table->AddNewItem(pageID, settings, 0xFFFFFFFFu, UnixSecondsToDateTime(unixTime));
            }
        } else if (type == RecordLog) {
            // A log record needs type, length and four bytes of time; values are optional.
            if (p + 6 > limit || 6 > len + 2)
                break;
            metRecord = true;
            const uint32_t unixTime = U32BE(page + p + 2);
            const TDateTime time = UnixSecondsToDateTime(unixTime);
            if (unixTime == 0) {
                ++FLostOrSkipedRecordCount;
                LogCmdEngine(QStringLiteral("Log TLV -> UnixTime = 0! Skip this record, address: $"));
            } else if (len <= 4 || !current) {
                // Without values or a head the record is still kept as a time-only item, and it
                // counts as read.
                table->AddNewLogItem(table->LastPageID(), 0xFFFFFFFFu, time);
                ++FReadRecordCount;
            } else {
                // Each set bit says that the source of that number has a field in the record, in
                // ascending order of bits.
                const uint8_t settings = current->LogSourceSettings();
                const int32_t end = std::min(recordEnd, limit);
                // Offset from the start of the record, past type, length and time.
                int32_t o = 6;
                bool firstPass = true;
                // A record may hold several value sets under one time, one per pass. With one
                // ordinary value and the error bits, a length of 11 holds one set: the offset goes
                // 6, 11, 13 and stops at 13.
                while (p + o < p + len + 2) {
                    work = TRQJLogValueSet();
                    bool consumed = false;
                    bool cut = false;
                    for (int s = 0; s <= RQJLogErrorBitsSourceBit; ++s) {
                        if (!((settings >> s) & 1u))
                            continue;
                        const bool tot = s == rqjsTOT1 || s == rqjsTOT2;
                        // Error bits take 2 bytes, a 64-bit total 8 and its unit code, and other
                        // values a 4-byte float and its unit code.
                        const int32_t size = s == RQJLogErrorBitsSourceBit ? 2 : (tot && totBytes == 8 ? 9 : 5);
                        // A field that crosses the end is not read, but the fields of this set
                        // read before it are kept.
                        if (p + o + size > end) {
                            cut = true;
                            break;
                        }
                        const uint8_t *f = page + p + o;
                        if (s == RQJLogErrorBitsSourceBit) {
                            work.ErrorsBitsOn = true;
                            work.ErrorsBits = U16BE(f);
                        } else {
                            TRQJLogValue &value = work.Values[s];
                            value.On = true;
                            if (tot) {
                                work.TOTsValueIs64Bit = totBytes == 8;
                            }
                            if (tot && totBytes == 8) {
                                // The raw total counts thousandths of a litre, so 1234567 is
                                // 1234.567 litres before conversion to the unit in the ninth byte.
                                // The integer is kept as well, since a double is exact only up to
                                // 2^53.
                                const uint64_t raw = U64BE(f);
                                (s == rqjsTOT1 ? work.TOT1Value64Bit : work.TOT2Value64Bit) = raw;
                                value.UnitCode = f[8];
                                value.Value = ConvertValue(LitreUnitCode, value.UnitCode, double(raw) / 1000.0);
                            } else {
                                value.Value = F32BE(f);
                                value.UnitCode = f[4];
                            }
                        }
                        o += size;
                        consumed = true;
                    }
                    // The first pass is stored even without a readable field, so the record's time
                    // is not lost; later passes need at least one.
                    if (firstPass || consumed) {
                        // Duplicates can only come from an earlier read whose items were kept, so
                        // the search by time is made only when the table is not cleared at the
                        // start.
                        if (!FClearLogItemsTableHolderBeforeStartRead && FSkipDuplicatedItem
                            && table->FindLogItemByDateTime(time))
                            ++FLostOrSkipedItemCount;
                        else
                            table->AddNewLogItem(table->LastPageID(), work, 0xFFFFFFFFu, time);
                        // Counts sets met, including those skipped as duplicates, so one record
                        // can add more than one.
                        ++FReadRecordCount;
                    }
                    firstPass = false;
                    // If nothing was consumed, the offset has not moved and another pass would
                    // repeat without end.
                    if (cut || !consumed)
                        break;
                }
            }
        } else {
            // After an unknown type the position of the next record cannot be relied on, so the
            // rest of the page is given up and counted as one lost page.
            ++FLostOrSkipedPageCount;
            break;
        }
        // The next record starts where the length byte says, however much of this one was decoded.
        p = recordEnd;
    }
    // One notification covers the whole page. Records skipped for a zero time or zero settings
    // count as met, so they too lead to a notification and a true result.
    if (metRecord)
        NotifyChanged();
    return metRecord;
}
