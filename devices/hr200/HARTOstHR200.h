#pragma once

#include "HARTOstGenMBlock.h"
#include "HARTOstGeneric.h"

#include <memory>

class TAdditionalTransmitterStatusAndErrorHR200;
class TBaseSubCommandEngineDataHoldersStorage;
class TOstHR200SubCommandEngine;
class TSubCommand200Carriage;

// The measured values of an HR200: the maker block with the sensor temperature, which
// is also the block's SV; the mode and status texts of the HR200.
class THART_OstHR200MeasBlock : public THART_OstGenericMeasBlock
{
    Q_OBJECT
public:
    using THART_OstGenericMeasBlock::THART_OstGenericMeasBlock;

    void ClearValues() override;

    float SensorTemp() const { return FTempSensorValue; }
    uint8_t SensorTempUnitCode() const { return FTempSensorValueUnitCode; }
    // "°C" for code 32, "°F" for 33, else the stored text.
    QString SensorTempUnit() const;
    void SetSensorTempValue(float aValue);
    void SetSensorTempValueUnitCode(uint8_t aValue);
    void SetSensorTempValueUnitStr(const QString &aValue);
    void SetSensorTempValueUnitANDUnitCode(const QString &aUnitStr, uint8_t aUnitCode);

    // 0 "Pressure", 1 "Level", 2 "Temperature" (low 3 bits of the status word).
    QString GetModeStateInStr() const override;
    QString GetShortModeStateInStr() const override;
    // The lowest set bit of the error word, both texts; a word of 0 is "Ok" (short: empty).
    QString GetStatusStateInStr() const override;
    QString GetShortStatusStateInStr() const override;

private:
    float FTempSensorValue = 0;
    uint8_t FTempSensorValueUnitCode = 0;
    QString FTempSensorValueUnitStr;
};

// The HART engine of the HR200 pressure and hydrostatic level transmitters (device
// type 30): command 128 as pressure or level with the sensor temperature, the command
// 48 status in a holder of its own, the units 240 and 241, and the sub-command layer
// carried in command 200. Create it with NewObject<THART_OstHR200>(owner).
//
// Replies: the maker-generic processing first; a command 200 reply it leaves goes to
// the sub-command layer (accepted: cerr_OK), and any other reply it leaves is
// cerr_SLAVEERROR.
class THART_OstHR200 : public THART_OstGeneric
{
    Q_OBJECT
public:
    static constexpr uint16_t DeviceTypeID = 30;

    explicit THART_OstHR200(QObject *AOwner = nullptr);
    ~THART_OstHR200() override;
    void AfterConstruction() override;

    // Command 128.
    void PrepareMeasBatch() override;
    // The generic identification, then the serial-number steps.
    void PrepareIdentBatch() override;
    void AddBatchTo_GetInfosAfterParamRDBatch() override;
    QString GetClassName() const override { return QStringLiteral("HART_OstHR200"); }
    // 240 "cmH2O", 241 "mH2O", else the generic text.
    QString GetDim(uint8_t Code) const override;
    using THART_OstGeneric::Process;
    TComError Process(const uint8_t *Buffer, int Count) override;
    QString GetCommandNameStr(uint8_t command_code) const override;

    // Sub-command aCommandNum in a command 200; false, with nothing to send, without a
    // usable long address or when the layer builds nothing.
    bool HR200_FactoryCalibrationCommands(uint8_t aCommandNum, int32_t aIndex, int32_t aParamB);
    // The batch of sub-command 4 (error and error counters).
    void PrepareReadErrorAndErrorCounters();
    // The serial-number steps, appended only while no maker serial number is held.
    void AddBatchTo_ReadOstSerialNumber();

    TOstHR200SubCommandEngine *SubCommandEngine() const { return FSubCommandEngine; }
    TBaseSubCommandEngineDataHoldersStorage *SubCommandDataStorage() const { return FSubCommandDataStorage; }
    TAdditionalTransmitterStatusAndErrorHR200 *AdditionalTransmitterStatusAndError() const;
    THART_OstHR200MeasBlock *MeasBlock() const;

protected:
    void AllocMeasBlock() override;
    void AllocAdditionalTransmitterStatusHolder(int32_t aHARTRev) override;
    bool StatusHolderFitsHARTRev(const TBaseStatusAndErrorHolder *aHolder, int32_t aHARTRev) const override;
    bool Process_RDDEVVAR_VOL() override;

private:
    // The maker serial number into the identification data (go on in any case).
    uint8_t TakeOstSerialNumber();

    TOstHR200SubCommandEngine *FSubCommandEngine = nullptr;                 // owned (child)
    TBaseSubCommandEngineDataHoldersStorage *FSubCommandDataStorage = nullptr; // owned (child)
    std::unique_ptr<TSubCommand200Carriage> FCarriage;
};
