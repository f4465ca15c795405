#pragma once

#include "BaseBSubCommandEngine.h"
#include "BasePropertyHolderToSubCommandEngine.h"
#include "SubCommandDataHolders.h"

#include <array>
#include <cstdint>

class TParameterNHolderToSubCommandEngine;

// The calibration values of a WMZ4xx: loop current PWM values, the three K
// coefficients with the K correction value (times 1024) that sub-command 18 writes,
// and the PV range values. Create it with NewObject<T>(owner).
class TOstWMZ4xxCalDataHolderToSubCommandEngine : public TBasePropertyHolderToSubCommandEngine
{
    Q_OBJECT
public:
    using TBasePropertyHolderToSubCommandEngine::TBasePropertyHolderToSubCommandEngine;
    void AssignTo(TPersistent *Dest) override;

    uint16_t CurrentLoopPWMValue4mA() const { return FCurrentLoopPWMValue_4mA; }
    void SetCurrentLoopPWMValue4mA(uint16_t v) { SetField(FCurrentLoopPWMValue_4mA, v); }
    uint16_t CurrentLoopPWMValue20mA() const { return FCurrentLoopPWMValue_20mA; }
    void SetCurrentLoopPWMValue20mA(uint16_t v) { SetField(FCurrentLoopPWMValue_20mA, v); }
    int16_t ForcedLoopCurrentPWMValue() const { return FForcedLoopCurrentPWMValue; }
    void SetForcedLoopCurrentPWMValue(int16_t v) { SetField(FForcedLoopCurrentPWMValue, v); }
    uint8_t ForcedLoopCurrentPWMStatus() const { return FForcedLoopCurrentPWMStatus; }
    void SetForcedLoopCurrentPWMStatus(uint8_t v) { SetField(FForcedLoopCurrentPWMStatus, v); }
    int16_t NegyszogPWMValue() const { return FNegyszogPWMValue; }
    void SetNegyszogPWMValue(int16_t v) { SetField(FNegyszogPWMValue, v); }
    uint16_t KCoefficient0() const { return FKCoefficient_0; }
    void SetKCoefficient0(uint16_t v) { SetField(FKCoefficient_0, v); }
    int16_t KCoefficient1() const { return FKCoefficient_1; }
    void SetKCoefficient1(int16_t v) { SetField(FKCoefficient_1, v); }
    int16_t KCoefficient2() const { return FKCoefficient_2; }
    void SetKCoefficient2(int16_t v) { SetField(FKCoefficient_2, v); }
    uint16_t KCoefficient0_1024Value() const { return FKCoefficient_0_1024Value; }
    void SetKCoefficient0_1024Value(uint16_t v) { SetField(FKCoefficient_0_1024Value, v); }
    uint32_t PVLowerRange4mAValue() const { return FPVLowerRange4mAValue; }
    void SetPVLowerRange4mAValue(uint32_t v) { SetField(FPVLowerRange4mAValue, v); }
    uint32_t PVUpperRange20mAValue() const { return FPVUpperRange20mAValue; }
    void SetPVUpperRange20mAValue(uint32_t v) { SetField(FPVUpperRange20mAValue, v); }

    // The three K coefficients are equal (compared as numbers).
    bool IsKCoefficientValueEQ() const;

protected:
    void Init() override;

private:
    uint16_t FCurrentLoopPWMValue_4mA = 0;
    uint16_t FCurrentLoopPWMValue_20mA = 0;
    int16_t FForcedLoopCurrentPWMValue = 0;
    uint8_t FForcedLoopCurrentPWMStatus = 0;
    int16_t FNegyszogPWMValue = 0;
    uint16_t FKCoefficient_0 = 0;
    int16_t FKCoefficient_1 = 0;
    int16_t FKCoefficient_2 = 0;
    uint16_t FKCoefficient_0_1024Value = 0;
    uint32_t FPVLowerRange4mAValue = 0;
    uint32_t FPVUpperRange20mAValue = 0;
};

// The raw measured values of a WMZ4xx in calibration mode (sub-command 34).
class TOstWMZ4xxVariablesHolderToSubCommandEngine : public TBasePropertyHolderToSubCommandEngine
{
    Q_OBJECT
public:
    using TBasePropertyHolderToSubCommandEngine::TBasePropertyHolderToSubCommandEngine;
    void AssignTo(TPersistent *Dest) override;

    // PV before and after the K correction, the loop current in mA.
    float NotKorPVValue() const { return FNotKorPVValue; }
    void SetNotKorPVValue(float v) { SetField(FNotKorPVValue, v); }
    float KorPVValue() const { return FKorPVValue; }
    void SetKorPVValue(float v) { SetField(FKorPVValue, v); }
    float CurrentValue() const { return FCurrentValue; }
    void SetCurrentValue(float v) { SetField(FCurrentValue, v); }
    // The K correction value in use, times 1024.
    int16_t KCoefficient() const { return FKCoefficient; }
    void SetKCoefficient(int16_t v) { SetField(FKCoefficient, v); }

protected:
    void Init() override;

private:
    float FNotKorPVValue = 0;
    float FKorPVValue = 0;
    float FCurrentValue = 0;
    int16_t FKCoefficient = 0;
};

// The holders the WMZ4xx sub-commands fill and read: the identification (inherited),
// the calibration user, the calibration data, the numbered parameters (status words 0
// and 1) and the variables. The numbered parameters take no part in the modified flag.
class TOstWMZ4xxSubCommandEngineDataHoldersStorage : public TBaseBSubCommandEngineDataHoldersStorage
{
    Q_OBJECT
public:
    using TBaseBSubCommandEngineDataHoldersStorage::TBaseBSubCommandEngineDataHoldersStorage;
    void AfterConstruction() override;
    // From a storage of this class: each of the four holders, then the inherited part.
    void Assign(TPersistent *Source) override;

    bool GetModified() const override;
    void SetModified(bool Value) override;

    TCalibrationUserDataHolderToSubCommandEngine *DeviceCalibrationUserInfo() const
    {
        return FDeviceCalibrationUserInfoHolder;
    }
    TOstWMZ4xxCalDataHolderToSubCommandEngine *DeviceCalibrationData() const { return FDeviceCalibrationDataHolder; }
    TParameterNHolderToSubCommandEngine *DeviceParameters() const { return FDeviceParametersNHolder; }
    TOstWMZ4xxVariablesHolderToSubCommandEngine *DeviceVariables() const { return FDeviceVariablesHolder; }

private:
    TCalibrationUserDataHolderToSubCommandEngine *FDeviceCalibrationUserInfoHolder = nullptr; // owned
    TOstWMZ4xxCalDataHolderToSubCommandEngine *FDeviceCalibrationDataHolder = nullptr;        // owned
    TParameterNHolderToSubCommandEngine *FDeviceParametersNHolder = nullptr;                  // owned
    TOstWMZ4xxVariablesHolderToSubCommandEngine *FDeviceVariablesHolder = nullptr;            // owned
};

// The sub-command layer of the WMZ4xx, carried in HART command 140.
//
// Request: identification number (3 bytes), sub-command, data length, data, CRC.
// Reply: identification number, echoed sub-command, length (not used: the data
// length is the reply's length - 11), Error and Status words, data, CRC. The CRC is
// CRC-16/UMTS (polynomial 0x8005, start 0, not reflected) over everything before it,
// and everything but the device data block of sub-commands 8 and 9 goes most
// significant byte first.
//
// A reply shorter than its fixed part is a frame error and is not read further.
// Replies go through the base result rule (a reply with an Error word, the right
// echo and no data counts as accepted), then the handler of the sub-command, which
// refuses a reply shorter than it needs. The data of every reply that passed its
// frame check are kept for the confirmation (sub-command 21) that follows it.
//
// Create it with NewObject<T>(owner); it owns neither the storage nor the log.
class TOstWMZ4xxSubCommandEngine : public TBaseBSubCommandEngine
{
    Q_OBJECT
public:
    // Identification number, sub-command, length, Error, Status and CRC of a reply.
    static constexpr int ReplyOverhead = 11;
    static constexpr int RequestHeader = 5;
    static constexpr int DeviceDataBlockLength = 138;
    static constexpr int CalibrationUserDataLength = 50;
    // Bits of the Status word.
    static constexpr uint16_t StatusSavingInProgress = 0x0002;
    static constexpr uint16_t StatusSavingOkEnd = 0x0004;
    // The bits of status words 0 and 1 that say the device is not calibrated.
    static constexpr uint16_t NotCalibratedMask0 = 0x001E;
    static constexpr uint16_t NotCalibratedMask1 = 0x0006;

    explicit TOstWMZ4xxSubCommandEngine(QObject *AOwner = nullptr);

    // CRC-16/UMTS: the layer's polynomial is fixed.
    uint16_t CRC16Step(uint8_t Value, uint16_t CRC, uint16_t Polynomial) const override;
    // The base reset, then the layer's CRC settings and byte order.
    void Init() override;
    void BeginFrame(uint8_t Code) override;
    void EndFrame() override;
    subcmd::TSubCommandFrameError CheckInboundFrame() override;
    subcmd::TSubCommError ProcessReceivedData(const uint8_t *Buffer, int Count) override;

    // Sub-commands 0, 8, 9, 18, 21, 34, 36 and 40; false, building nothing, for any
    // other and without a storage. aIndex matters only for 21: not 0 echoes the data
    // of the last reply.
    bool SubCommandExecute(uint16_t aSubCommandNum, uint8_t aIndex) override;
    // The third argument is not used.
    bool SubCommandExecute(uint16_t aSubCommandNum, uint8_t aIndex, uint16_t aParamB) override;
    bool SubCommandExecute(uint16_t aSubCommandNum, uint8_t aIndex, float aParamB) override;

    // Data bytes the reply of a sub-command needs; -1 for a sub-command the layer
    // does not have.
    int MinimumReplyData(uint8_t aSubCommand) const;

    // Status words 0 and 1 exist and neither has a not-calibrated bit.
    bool IsCalibratedOk() const;
    bool IsCalibrationModeOn() const { return FCalibrationModeOn; }
    void SetCalibrationModeOn(bool Value) { FCalibrationModeOn = Value; }
    bool IsParametersSavingProgressing() const { return (FErrStat.Status & StatusSavingInProgress) != 0; }
    bool IsParametersSavingOkEnd() const { return (FErrStat.Status & StatusSavingOkEnd) != 0; }

    // The storage when it is this layer's; null otherwise.
    TOstWMZ4xxSubCommandEngineDataHoldersStorage *Storage() const;

    // The data of the last reply, which a confirmation with data echoes.
    const uint8_t *LastReceivedData() const { return FLastReceivedData.data(); }
    uint8_t LastReceivedDataLength() const { return FLastReceivedDataMezoLength; }
    bool PutAskBackData() const { return FPutAskBackData; }
    uint8_t LastAskBackCmdNum() const { return FLastAskBackCmdNum; }

    // The data of the reply being processed.
    const uint8_t *ReplyData() const { return FInboundFrame.data(); }
    int ReplyDataCount() const { return FInboundIndex; }

private:
    bool BuildRequest(uint8_t aCode, uint8_t aIndex);
    void PutConfirmation(bool aWithData);
    void PutCalibrationUserData();
    // Runs the handler of the echoed sub-command; false when it refuses.
    bool DispatchReply(uint8_t aCode);
    // Accepts a reply of at least the sub-command's minimum: Store runs only with a storage.
    template <class F>
    bool Accept(uint8_t aCode, F &&Store);
    void StoreDeviceDataBlock(TOstWMZ4xxSubCommandEngineDataHoldersStorage &s);
    void StoreVariables(TOstWMZ4xxSubCommandEngineDataHoldersStorage &s);
    void StoreCalibrationUserData(TOstWMZ4xxSubCommandEngineDataHoldersStorage &s);
    // One character per byte, from Offset; trailing blanks removed when asked.
    QString ReplyText(int Offset, int Count, bool Trim) const;

    bool FCalibrationModeOn = false;
    uint8_t FLastReceivedDataMezoLength = 0;
    TSubCommandFrameBufferType FLastReceivedData{};
    bool FPutAskBackData = false;
    uint8_t FLastAskBackCmdNum = 0;
};
