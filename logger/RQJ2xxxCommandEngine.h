#pragma once

#include "BaseCommandEngine.h"
#include "HARTValueConverter.h"
#include "UnitCodeTableComp.h"

#include <QPointer>
#include <array>
#include <cstdint>

class TDeviceInfo_RQJ2xxx;
class TTransmitterDevInfo_RQJ2xxx;
class TUserSettings_RQJ2xxx;
class TSolvaryErrorStatusInfo_RQJ2xxx;
class TRQJLogItemsTableHolder;
class TOneRQJLogTypeItem;

// Request numbers of the logger protocol.
enum : uint16_t {
    RQJ2xCmd_ReadDataTable = 1,
    RQJ2xCmd_ReadFwHwVerInfo = 5,
    RQJ2xCmd_ReadTransmitterDevInfo = 10,
    RQJ2xCmd_StartReadLogger = 18,
    RQJ2xCmd_StartFastReadLogger = 19,
    RQJ2xCmd_EraseAllLoggerData = 20,
    RQJ2xCmd_TerminateLoggerRead = 21,
    RQJ2xCmd_ReadLoggerPage = 28,
    RQJ2xCmd_SaveEndLogReadPoz = 29,
    RQJ2xCmd_ReadLoggerSector = 30,
    RQJ2xCmd_ReadAssignedDevLongAddress = 80,
};

// Builds the logger's request frames and interprets its replies. A frame is a u16
// length, TLV items and a CRC-16/MODBUS, all low byte first; memory pages inside are
// big endian. Replies fill the info holders and, for memory pages, the record table.
//
// Buffers are bounded: a frame, a fragment or a sector value that would not fit its
// buffer is refused as a frame error, and a record field is read only when it lies
// wholly inside its page, the fill count and its record.
class TRQJ2xxxCommandEngine : public TBaseCommandEngine
{
    Q_OBJECT
public:
    static constexpr int32_t ReassemblyBufferSize = CommandEngineFrameBufferSize + 1; // 8194
    static constexpr int32_t ValueBufferSize = CommandEngineFrameBufferSize;         // 8193

    explicit TRQJ2xxxCommandEngine(QObject *AOwner = nullptr);
    ~TRQJ2xxxCommandEngine() override;

    void AfterConstruction() override;
    void Init() override;

    // --- requests; -1 in a parameter means not given
    bool SendCmd(uint16_t aCmdNum, int32_t aCmdParam0 = -1, int32_t aCmdParam1 = -1, int32_t aCmdParam2 = -1,
                 int32_t aCmdParam3 = -1);
    bool SendReadDataTableCmd() { return SendCmd(RQJ2xCmd_ReadDataTable); }
    bool SendReadFwHwVerInfoCmd() { return SendCmd(RQJ2xCmd_ReadFwHwVerInfo); }
    bool SendReadTransmitterDevInfoCmd() { return SendCmd(RQJ2xCmd_ReadTransmitterDevInfo); }
    bool SendStartReadLoggerCmd() { return SendCmd(RQJ2xCmd_StartReadLogger); }
    bool SendStartFastReadLoggerCmd() { return SendCmd(RQJ2xCmd_StartFastReadLogger); }
    bool SendEraseAllLoggerDataCmd() { return SendCmd(RQJ2xCmd_EraseAllLoggerData); }
    bool SendTerminateLoggerReadCmd() { return SendCmd(RQJ2xCmd_TerminateLoggerRead); }
    bool SendReadLoggerPageCmd(int32_t aAddress) { return SendCmd(RQJ2xCmd_ReadLoggerPage, aAddress); }
    bool SendReadLoggerSectorCmd(int32_t aAddress) { return SendCmd(RQJ2xCmd_ReadLoggerSector, aAddress); }
    bool SendSaveEndLogReadPozCmd(int32_t aReadAddress, int32_t aPrevStart, int32_t aPrevEnd)
    {
        return SendCmd(RQJ2xCmd_SaveEndLogReadPoz, aReadAddress, aPrevStart, aPrevEnd);
    }
    bool SendReadAssignedDevLongAddressCmd() { return SendCmd(RQJ2xCmd_ReadAssignedDevLongAddress); }

    // --- building blocks of a request
    void BeginFrame(uint8_t aCmd) override;
    void BeginTLV(uint8_t aTag, uint8_t aValueType);
    void EndTLV();
    void EndFrame() override;
    int32_t PutChecksum() override;

    // --- replies
    TCommandEngineCommError ProcessReceivedData(const uint8_t *aBuffer, int32_t aCount) override;
    TCommandEngineFrameError CheckInboundFrame() override;
    void LogProcessResult() override;
    // Bytes after which a reply to the last request is complete; -1: the gap decides.
    int32_t GetMinimalByteCountAtCmd() const;

    // --- memory pages (run on the current '1' value)
    bool ProcessLogPageTLV(const uint8_t *aValue, int32_t aLength);
    bool ProcessLogSectorTLV(const uint8_t *aValue, int32_t aLength);

    // --- state
    uint8_t GetLastTransmittedCmdNum() const { return FCmdTransmitted; }
    uint8_t GetLastReceivedCmdNum() const { return FCmdReceived; }
    int32_t GetLastReadedLogMemItemCount() const;
    void SetDisconnectState() { FLastPresenceState = false; }
    bool LastPresenceState() const { return FLastPresenceState; }
    bool LoggerReadStartOkSuccessfull() const { return FLoggerReadStartOkSuccessfull; }
    void SetLoggerReadStartOkSuccessfull(bool aValue) { FLoggerReadStartOkSuccessfull = aValue; }
    bool ProcessingProgress() const { return FProcessingProgress; }

    TCustomUnitCodeTableComp *UnitCodeTableComp() const { return FUnitCodeTableComp.data(); }
    void SetUnitCodeTableComp(TCustomUnitCodeTableComp *aValue);
    THARTValueConverter *ValueConvComp() const { return FValueConvComp.data(); }
    void SetValueConvertComp(THARTValueConverter *aValue) { FValueConvComp = aValue; }
    // aValue converted between the unit codes, or unchanged when that is not possible.
    double ConvertValue(uint16_t aFromUnitCode, uint16_t aToUnitCode, double aValue) const;

    TDeviceInfo_RQJ2xxx *DeviceInfo() const { return FDeviceInfo; }
    TTransmitterDevInfo_RQJ2xxx *TransmitterDevInfo() const { return FTransmitterDevInfo; }
    TUserSettings_RQJ2xxx *DeviceSettings() const { return FDeviceSettings; }
    TSolvaryErrorStatusInfo_RQJ2xxx *SolvaryErrorStatusInfo() const { return FSolvaryErrorStatusInfo; }
    TRQJLogItemsTableHolder *LogItemsTableHolder() const { return FLogItemsTableHolder; }

    bool ClearLogItemsTableHolderBeforeStartRead() const { return FClearLogItemsTableHolderBeforeStartRead; }
    void SetClearLogItemsTableHolderBeforeStartRead(bool aValue) { FClearLogItemsTableHolderBeforeStartRead = aValue; }
    bool SkipDuplicatedItem() const { return FSkipDuplicatedItem; }
    void SetSkipDuplicatedItem(bool aValue) { FSkipDuplicatedItem = aValue; }
    bool BLESectorOlvasasModeOn() const { return FBLESectorOlvasasModeOn; }
    void SetBLESectorOlvasasModeOn(bool aValue) { FBLESectorOlvasasModeOn = aValue; }

    uint32_t ReadRecordCount() const { return FReadRecordCount; }
    uint32_t LostOrSkipedRecordCount() const { return FLostOrSkipedRecordCount; }
    uint32_t LostOrSkipedPageCount() const { return FLostOrSkipedPageCount; }
    uint32_t LostOrSkipedItemCount() const { return FLostOrSkipedItemCount; }
    uint32_t SectorReadOffset() const { return FSectorReadOffset; }

    static uint16_t CRC16(const uint8_t *aData, int32_t aCount);

private:
    void ClearReadCounters();
    // The TLVs of the work frame; the last handler's verdict.
    bool WalkTLVs();
    bool GetNextTLV();
    bool DispatchTLV();
    bool ProcessReadStartAck();
    bool ProcessFragmentHeader();
    bool ProcessFragmentData();
    // Refuses the block: frame error "invalid frame", communication error "frame error".
    void RefuseBlock(const QString &aWhy);
    QString TLVText() const;
    void LogCmdEngine(const QString &aText);
    bool ParsePageAt(const uint8_t *aValue, int32_t aLength, uint32_t aOffset);

    uint16_t FCRC16_Polinom = 0xA001;
    uint16_t FCRC16_InitValue = 0xFFFF;

    uint8_t FAktTLVTagTypeValue = 0;
    uint8_t FAktTLVValueTypeValue = 0;
    uint16_t FAktTLVFrmStartIndex = 0;
    int16_t FAktTLVByteCount = 0;

    TDeviceInfo_RQJ2xxx *FDeviceInfo = nullptr;                         // owned
    TTransmitterDevInfo_RQJ2xxx *FTransmitterDevInfo = nullptr;         // owned
    TUserSettings_RQJ2xxx *FDeviceSettings = nullptr;                   // owned
    TSolvaryErrorStatusInfo_RQJ2xxx *FSolvaryErrorStatusInfo = nullptr; // owned
    TRQJLogItemsTableHolder *FLogItemsTableHolder = nullptr;            // owned
    QPointer<TCustomUnitCodeTableComp> FUnitCodeTableComp;              // not owned
    QPointer<THARTValueConverter> FValueConvComp;                       // not owned

    bool FClearLogItemsTableHolderBeforeStartRead = true;
    bool FSkipDuplicatedItem = true;
    bool FBLESectorOlvasasModeOn = false;

    uint16_t FAktInboundFrameOffset = 0;
    int32_t FAktFeldolgozandoFrameLength = 0;
    TCommandEngineFrameBufferType FAktFeldolgozandoFrame{};
    uint16_t FAktFeldolgozandoFrameIndex = 0;
    uint16_t FAktProcInboundIndex = 0;
    uint8_t FAktProcTLVTagTypeByte = 0;
    uint8_t FAktProcTLVValueTypeByte = 0;
    uint16_t FAktProcTLVLength = 0;
    TCommandEngineFrameBufferType FAktProcSubFrame{};

    uint32_t FSectorReadOffset = 0;

    uint8_t FBLEFragmentAllFrCount = 0;
    uint8_t FBLEFragmentAktFrIndex = 0;
    std::array<uint8_t, ReassemblyBufferSize> FBLEFragmentSFrame{};
    uint16_t FBLEFragmentSFrameInboundIndex = 0;

    bool FProcessingProgress = false;
    bool FLastPresenceState = false;
    bool FLoggerReadStartOkSuccessfull = false;

    uint32_t FReadRecordCount = 0;
    uint32_t FLostOrSkipedRecordCount = 0;
    uint32_t FLostOrSkipedPageCount = 0;
    uint32_t FLostOrSkipedItemCount = 0;
};
