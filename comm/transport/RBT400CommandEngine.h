#pragma once

#include "BaseCommandEngine.h"
#include "DeviceInfoRBT400.h"
#include "MyPLModbusSettings.h" // QPointer below needs the whole class

#include <QPointer>
#include <array>
#include <cstdint>

// Modbus function codes the gateway engine builds.
namespace RBT400Fnc {
constexpr uint8_t ReadHoldingRegisters = 0x03;
constexpr uint8_t ReadWriteMultipleRegisters = 0x17;
constexpr uint8_t HARTFrame = 0x41; // the gateway's own: a whole HART request or answer
} // namespace RBT400Fnc

// Modbus RTU engine of the RBT400 gateway, which forwards HART frames: a HART
// request travels in the gateway's function 65 and the HART answer comes back
// in the same function. Also builds the plain register read (3) and read/write
// (23) requests. Frames: address, function, data (words high byte first), the
// Modbus CRC-16 low byte first.
//
// Create with NewObject<TRBT400CommandEngine>(owner).
class TRBT400CommandEngine : public TBaseCommandEngine
{
    Q_OBJECT
public:
    static constexpr int32_t HARTFrameBufferSize = 8194;
    // The Modbus CRC-16: reflected polynomial 0xA001 (0x8005 unreflected), start
    // 0xFFFF, no final inversion.
    static constexpr uint16_t CRC16_Polinom = 0xA001;
    static constexpr uint16_t CRC16_InitValue = 0xFFFF;

    explicit TRBT400CommandEngine(QObject *AOwner = nullptr);

    void Init() override;

    // The Modbus CRC-16 (reflected 0xA001, start 0xFFFF) of the bytes.
    static uint16_t ModbusCRC16(const uint8_t *aData, int32_t aCount);
    // Text of a Modbus exception code of the gateway.
    static QString GetErrorMsgAtMBusErrorCode(uint8_t aMBusErrorCode);

    // The settings' address when settings are attached, else the engine's own.
    uint8_t ModbusAddress() const;
    void SetModbusAddress(uint8_t Value);
    uint8_t ModbusErrorCode() const { return FModbusErrorCode; }
    uint8_t SendedModbusFunctionCode() const { return FSendedModbusFunctionCode; }
    uint8_t ReceivedModbusFunctionCode() const { return FReceivedModbusFunctionCode; }
    bool ProcessingProgress() const { return FProcessingProgress; }
    TDeviceInfo_RBT400 *DeviceInfo() const { return FDeviceInfo; }
    // Not owned.
    TMyPLModbusSettings *PLModbusSettings() const { return FMyPLModbusSettings; }
    void SetPLModbusSettings(TMyPLModbusSettings *Value) { FMyPLModbusSettings = Value; }

    // Function 3: register read of aQuantity registers from aStart. Function 65:
    // the aQuantity bytes of aSendBuf as a HART request (only the low 8 bits of
    // aQuantity count; no buffer or 0 bytes: false). Other functions: false.
    bool SendMBusFncCmd(uint8_t aFNC, int16_t aStart, int16_t aQuantity, const uint8_t *aSendBuf,
                        int32_t aSendBufByteCount);
    // Function 23: register read/write with aSendBufByteCount data bytes; other functions: false.
    bool SendMBusFncCmd(uint8_t aFNC, int16_t aReadStart, int16_t aReadQuantity, int16_t aWriteStart,
                        int16_t aWriteQuantity, const uint8_t *aSendBuf, uint8_t aSendBufByteCount);
    // The gateway's tag: registers 3..6. False while a reply is being processed.
    bool SendCMDGetDevTag();
    // A HART request in function 65; a frame the length byte cannot carry (0, or
    // more than 255 bytes) is refused.
    bool SendHARTFrame(const uint8_t *aHARTFrame, int32_t aCount);
    // The HART answer of the last function 65 (or the data of function 23).
    // aBuffer must hold aBufferSize bytes; false when there is no answer or it
    // does not fit.
    bool GetReceivedHARTFrame(uint8_t *aBuffer, int32_t aBufferSize, uint16_t &aCount) const;

    void BeginFrame(uint8_t aCmd) override;
    void EndFrame() override;
    int32_t PutChecksum() override;
    TCommandEngineFrameError CheckInboundFrame() override;
    TCommandEngineCommError ProcessReceivedData(const uint8_t *aBuffer, int32_t aCount) override;
    void LogProcessResult() override;

private:
    bool ParseReadRegisters();
    bool ParseReadWriteRegisters();
    bool ParseHARTFrame();
    void ClearHARTAnswer();

    uint8_t FModbusAddress = 0;
    uint8_t FSendedModbusFunctionCode = 0;
    uint8_t FReceivedModbusFunctionCode = 0;
    uint8_t FModbusErrorCode = 0;
    int16_t FModbusStart = 0;
    int16_t FModbusQuantity = 0;
    TDeviceInfo_RBT400 *FDeviceInfo = nullptr; // child
    QPointer<TMyPLModbusSettings> FMyPLModbusSettings;
    std::array<uint8_t, HARTFrameBufferSize> FReceivedHARTFrameBuffer{};
    uint16_t FReceivedHARTFrmByteCount = 0;
    bool FProcessingProgress = false;
};
