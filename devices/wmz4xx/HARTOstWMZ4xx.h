#pragma once

#include "HARTOstGenMBlock.h"
#include "HARTOstGeneric.h"

#include <memory>

class TOstWMZ4xxSubCommandEngine;
class TOstWMZ4xxSubCommandEngineDataHoldersStorage;
class TSubCommand200Carriage;

// The measured values of a WMZ4xx: the maker-generic values with no mode or status
// texts of its own.
class THART_OstWMZ4xxMeasBlock : public THART_OstGenericMeasBlock
{
    Q_OBJECT
public:
    using THART_OstGenericMeasBlock::THART_OstGenericMeasBlock;
    QString GetModeStateInStr() const override { return QString(); }
    QString GetShortModeStateInStr() const override { return QString(); }
    QString GetStatusStateInStr() const override { return QString(); }
    QString GetShortStatusStateInStr() const override { return QString(); }
};

// The HART engine of the WMZ4xx conductivity transmitters (device type 31): the
// maker-generic engine with the WMZ4xx sub-command layer carried in command 140, its
// holder storage (status words 0 and 1 as numbered parameters), the four command
// lists of the calibration, and a measurement batch that reads sub-command 34 while
// calibration mode is on. Create it with NewObject<THART_OstWMZ4xx>(owner).
//
// Replies: the maker-generic processing first; a command 140 reply it leaves goes to
// the sub-command layer (accepted: cerr_OK), and a reply nothing accepted is
// cerr_SLAVEERROR.
class THART_OstWMZ4xx : public THART_OstGeneric
{
    Q_OBJECT
public:
    static constexpr uint16_t DeviceTypeID = 31;
    static constexpr uint16_t SubCommandCarrier = 140;

    explicit THART_OstWMZ4xx(QObject *AOwner = nullptr);
    ~THART_OstWMZ4xx() override;
    void AfterConstruction() override;

    // In calibration mode the variables list (34, 21 with data), else commands 2 and 3.
    void PrepareMeasBatch() override;
    // Command 15.
    void AddBatchTo_GetDeviceStatusBatch() override;
    QString GetClassName() const override { return QStringLiteral("HART_OstWMZ4xx"); }
    using THART_OstGeneric::Process;
    TComError Process(const uint8_t *Buffer, int Count) override;
    QString GetCommandNameStr(uint8_t command_code) const override;

    // The sub-command's frame in a long-frame command 140; false, with nothing to
    // send, without a usable long address or when the layer builds nothing.
    bool SendSubCommand(uint8_t aSubCommandNum, uint8_t aIndex, uint16_t aParam = 0);
    bool WMZ4xx_FactoryCalibrationCommands(uint8_t aSubCommandNum) { return SendSubCommand(aSubCommandNum, 0, 0); }
    // A command 140 reply's data into the layer; true when it accepted them (the
    // change notification has fired then).
    bool ProcessSubCommandReply();

    // --- batch steps ---
    bool SubCmd08Step() { return SendSubCommand(8, 0); }
    bool SubCmd09Step() { return SendSubCommand(9, 0); }
    bool SubCmd18Step() { return SendSubCommand(18, 0); }
    bool SubCmd21NoDataStep() { return SendSubCommand(21, 0); }
    bool SubCmd21WithDataStep() { return SendSubCommand(21, 1); }
    bool SubCmd34Step() { return SendSubCommand(34, 0); }
    bool SubCmd36Step() { return SendSubCommand(36, 0); }

    // --- command lists (each clears the batch list first) ---
    void PrepareReadAllParametersCmdList();         // 8, 21/none
    void PrepareReadVariablesCmdList();             // 34, 21/data
    void PrepareSetKCorrectionValueCmdList();       // 18, 21/data
    void PrepareLastStepSaveAllCalSettingsCmdList(); // 36, 21/data, 9, 21/none

    TOstWMZ4xxSubCommandEngine *SubCommandEngine() const { return FSubCommandEngine; }
    TOstWMZ4xxSubCommandEngineDataHoldersStorage *SubCommandDataStorage() const { return FSubCommandDataStorage; }

protected:
    void AllocMeasBlock() override;

private:
    TOstWMZ4xxSubCommandEngine *FSubCommandEngine = nullptr;                  // owned (child)
    TOstWMZ4xxSubCommandEngineDataHoldersStorage *FSubCommandDataStorage = nullptr; // owned (child)
    std::unique_ptr<TSubCommand200Carriage> FCarriage;
};
