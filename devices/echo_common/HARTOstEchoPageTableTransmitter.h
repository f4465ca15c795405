#pragma once

#include "HARTOstEchoTransmitter.h"

#include <span>

class THART_OstEchoPageTableMeasBlock;
class TOstEchoPageTableVariablesExtHolder;
class TOstReplyReader;

// The engine the page-table echo transmitters (the T400 and GL900 members) share:
// the echo info items with the reference, flange and coarse constant items and the
// threshold descriptor items, identification with the firmware decoding (P96, P95,
// P94) and the basic factory table, the normal and calibration forms of the
// measurement batch, the status batch with command 48, the command 141 record's shared
// fields, the measured distance taken into the echo storage, and the page tables up to
// table 20.
//
// A family gives its device type, info rows and captions, its polling list, its
// variables holder and the record's own fields.
class THART_OstEchoPageTableTransmitter : public THART_OstEchoTransmitter
{
    Q_OBJECT
public:
    static constexpr uint8_t ParSubFwVersions = 95;
    static constexpr uint8_t ParRadarFwVersion = 94;
    // The echo info group of the coarse constants and the threshold descriptor items.
    static constexpr int32_t ThresholdInfoGroup = 3;
    // Data bytes of the shortest command 141 record.
    static constexpr int Record141Basic = 57;

    // An added echo info item (a null caption: none; group 3 captions are not
    // translated).
    struct TEchoInfoRow
    {
        int32_t Param;
        int32_t Group;
        const char *Caption;
    };
    // A base item's caption; an empty caption hides the base one.
    struct TEchoInfoCaption
    {
        int32_t Param;
        const char *Caption;
    };

    using THART_OstEchoTransmitter::THART_OstEchoTransmitter;
    ~THART_OstEchoPageTableTransmitter() override;

    void AfterConstruction() override;
    QString GetCommandNameStr(uint8_t command_code) const override;
    TRemoteModeEnTypes GetSupportedRemoteModes() const override;
    // A user password, a user lock or a factory lock.
    bool DeviceIsLocked() const override;
    bool DeviceIsSupportedWriteDevIDCmd140() const override { return true; }

    // --- batches ---
    // The inherited batch (with the firmware test), then the basic factory table.
    void PrepareIdentBatch() override;
    virtual void AddBatchTo_RdFactoryIDTablesAtStart();
    // Normal form: the one read of the hardware code (P98) while the device has not
    // answered it, the family's record reads and the polling parameters. Calibration
    // form: factory mode entry and the echo list pair read as the options ask, 48, 141,
    // and 3 when asked.
    void PrepareMeasBatch() override;
    // 128, then 48.
    void AddBatchTo_GetDeviceStatusBatch() override;
    // The inherited steps; P84..P88 when simulation is on; the four ID strings until
    // one such read succeeded (and on a GL900 only above firmware 3.15).
    void AddBatchTo_GetInfosAfterParamRDBatch() override;

    // --- batch steps ---
    // 2 (skip next) when the device is in calibration mode, else 1.
    uint8_t SkipIfCalModeControl() const;
    // 1 when the calibration form reads command 3, else 2.
    uint8_t GoOnIfCmd003ReadControl() const;
    // 2 once the four ID strings were read, else 1.
    uint8_t SkipIfFactoryIDTablesReadControl() const;

    // --- firmware ---
    bool RdFwVersionParamForBatch() override { return RdParam(ParMainFwVersion); }
    // P96 into the main controller, P95 into sub controllers 1 and 2, P94 into 3; a
    // value that has no such form leaves its fields.
    uint8_t TakeOverFwVersionInfo() override;

    // --- tables ---
    TFastPageTableSupportedModes GetSupportedPageReadTablesSet() const override;
    TFastPageTableSupportedModes GetSupportedPageWriteTablesSet() const override;
    bool IsFastTableByPageReadWriteModeSupported() const override { return true; }
    bool IsDevSweepControlRWSupported() const override { return true; }

    // --- echo reads ---
    uint8_t EchoListAndLFMapReadDone() override;
    // The measured distance, the threshold maps.
    uint8_t FinishEchoListAndMapsRead() override;

    THART_OstEchoPageTableMeasBlock *GetPageTableMeasBlock() const;
    TOstEchoPageTableVariablesExtHolder *PageTableVariablesExtHolder() const { return FRecordHolder; }

protected:
    virtual uint16_t DeviceTypeID() const = 0;
    // Added after the shared rows (the T400's 2030) or before them (the GL900's 35,
    // 4000, 4001).
    virtual std::span<const TEchoInfoRow> LeadingInfoRows() const { return {}; }
    virtual std::span<const TEchoInfoRow> TrailingInfoRows() const { return {}; }
    virtual std::span<const TEchoInfoCaption> BaseInfoCaptions() const = 0;
    // The polling list at construction: the shared echo items here.
    virtual void SetUpPollingParameters() { SetUpEchoPollingParameters(); }
    // The family's record holder (a child of the engine); bound to the block.
    virtual TOstEchoPageTableVariablesExtHolder *CreateVariablesExtHolder() = 0;
    // The requests of the normal measurement batch before the polling parameters.
    virtual void AddBatchTo_MeasRecordReads();

    bool SimulationHasOverallTime() const override { return true; }
    // The calibration form's pair replies give the selected peak to the calibration
    // operation first.
    bool Process_RdEchoListPairCmd136() override;
    // 57 data bytes or more: the shared fields (offsets 0..25 and 42..56), the family's
    // fields, the warning word into the additional status, PV valid from its bytes.
    bool Process_RdDevVarExtCmd141() override;
    // Inside the holder's update, after the shared fields; the reader holds at least
    // the shortest record.
    virtual void StoreRecordFields(const TOstReplyReader &r) = 0;
    // Inside the block's update, after the holder's: the family's valid states.
    virtual void AfterRecordStored(const TOstReplyReader &) {}
    // Called inside the holder's update after a command 141 record; nothing here.
    virtual void AfterDevVariablesExtRead() {}
    // At least 4 data bytes: the error and status words; no security level byte.
    bool Process_FACTORYRESET() override;
    // The warning word into device-specific status bytes 4 (high) and 5 (low).
    void CopyWarningsToAdditionalStatus();
    // The holder's distance into the echo storage's measured distance while the echo
    // list has a selected peak; not valid otherwise.
    void TakeOverMeasuredDistance();

    TOstEchoPageTableVariablesExtHolder *FRecordHolder = nullptr; // owned (child)
};
