#pragma once

#include "BaseTableHolder.h" // TTableCheckError
#include "HARTOstGeneric.h"
#include "SensorOffsetCalTable.h"

class THART_OstLNG700MeasBlock;
class THARTUnitCodeTableComp;
class TOstHARTValueConverter;

// The protocol engine of the 2-wire LNG700 multipoint temperature transmitter (maker
// device type 18): the maker engine plus command 141 (every sensor temperature, the
// warning word, loop current and percentages), 142 and 143 (one page of 15 rows of the
// sensor offset table read or written), the offset table of the user calibration, its
// recomputation from the sensor readings while the device is in calibration mode, and
// the batches the windows start.
//
// Replies: a reply that no parser accepts, or that a parser refuses (too short, a page
// reply for another page), ends as cerr_SLAVEERROR.
//
// The page loops run on the inherited cursor FLastRDWRIndex; hartbatch::IndexDone
// (255) means no further page.
//
// Command 143 sends each offset as a signed 16-bit count of tenths of a degree
// Celsius: an offset that has no such count (not finite, beyond +/-3276.7 degrees
// Celsius) is refused by the builder, and the write batches refuse, appending nothing,
// a table with such a row, before anything enters calibration mode.
class THART_OstLNG700_2Wire : public THART_OstGeneric
{
    Q_OBJECT
public:
    static constexpr uint16_t DeviceTypeID = 18;
    static constexpr int PageRows = 15;
    static constexpr int MinFWVersionSensorOffsetCalMode = 213;
    static constexpr int32_t TableCheckErrorCode = -111111;
    // The offsets a table file may carry are held to the same limit.
    static constexpr double MaxAbsOffset = TSensorOffsetCalTableHolder::MaxAbsOffset;
    static constexpr uint8_t UnitCelsius = 32;
    static constexpr uint8_t UnitFahrenheit = 33;

    explicit THART_OstLNG700_2Wire(QObject *AOwner = nullptr);
    ~THART_OstLNG700_2Wire() override;

    void Init() override;
    // Command 128, parameter 3, command 141.
    void PrepareMeasBatch() override;
    void AddBatchTo_GetDeviceStatusBatch() override;
    void AddBatchTo_StartInfoBatch() override;
    QString GetClassName() const override { return QStringLiteral("HART_OstLNG700_2Wire"); }
    using THART_OstGeneric::Process;
    TComError Process(const uint8_t *Buffer, int Count) override;
    QString GetCommandNameStr(uint8_t command_code) const override;
    bool DeviceIsLocked() const override;
    bool DeviceIsSupportedWriteDevIDCmd140() const override { return true; }

    THART_OstLNG700MeasBlock *LNGMeasBlock() const;
    TSensorOffsetCalTableHolder *SensorOffsetTable() const { return FSensorsOffsetTable_SCT; }
    TSensorOffsetCalTableItems *OffsetTable() const;
    TOstHARTValueConverter *ValueUnitConverter() const { return FValueUnitConverter; }

    // --- commands ---
    bool RdDeviceVariablesExt_LNG_CMD141();
    bool ReadSensorOffsetTable_Cmd142(uint8_t aPageIndex);
    // False, building nothing, when a row of the page has an offset without a count.
    bool WriteSensorOffsetTable_Cmd143(uint8_t aPageIndex, bool aAllOffsetZero);

    // --- state ---
    int32_t GetAktSensorNumber() const { return FAktSensorNumber; }
    bool DeviceCalUzemModOn() const { return FDeviceCalUzemModOn; }
    // Leaving calibration mode clears the table when FEnabledClearSensorsOffsetTable;
    // entering switches on the offset recomputation at sensor reads.
    void SetDeviceCalUzemMod(bool aValue);
    bool WriteSensorOffsetTableEndSuccessful() const { return FWriteSensorOffsetTableEndSuccessful; }
    bool EnabledReCalcOffsetValueAtSensorValuesRead() const { return FEnabledReCalcOffsetValueAtSensorValuesRead; }
    void SetEnabledReCalcOffsetValueAtSensorValuesRead(bool aValue) { FEnabledReCalcOffsetValueAtSensorValuesRead = aValue; }
    bool EnabledReadSensorValuesAtSensorOffsetTableRead() const { return FEnabledReadSensorValuesAtSensorOffsetTableRead; }
    void SetEnabledReadSensorValuesAtSensorOffsetTableRead(bool aValue)
    {
        FEnabledReadSensorValuesAtSensorOffsetTableRead = aValue;
    }
    bool EnabledClearSensorsOffsetTable() const { return FEnabledClearSensorsOffsetTable; }
    void SetEnabledClearSensorsOffsetTable(bool aValue) { FEnabledClearSensorsOffsetTable = aValue; }
    bool SOTWriteModeOn() const { return FSOTWriteModeOn; }
    int32_t PossibleTablePageCount() const { return FPossibleTablePageCount; }
    int32_t LastTableSuccessRWPageIndex() const { return FLastTableSuccessRWPageIndex; }

    // --- firmware ---
    bool IsSensorOffsetModifyCmdSupported() const;
    static int GetMinFWVersionIsSensorOffsetCalMode() { return MinFWVersionSensorOffsetCalMode; }
    static QString GetMinFWVersionIsSensorOffsetCalModeInStr();
    QString GetFWVersionInStr() const;
    QString GetACardFWVersionInStr() const;
    // "%0.4d" of the code with ':' after the first and '.' before the last two digits.
    static QString FirmwareVersionText(double aCode);
    // "%0.4d" of the code, its third and fourth digits as "%s.%s".
    static QString ACardVersionText(double aCode);

    // --- batches (Prepare... clear the list first, AddBatchTo... append) ---
    void PrepareReadSensorOffsetTable();
    void AddBatchTo_ReadSensorOffsetTable();
    // False, with nothing appended, when a row the loop would send has no count.
    bool PrepareWriteSensorOffsetTable(bool aAllOffsetSetToZero, bool aExitCalModeAtEnd);
    bool AddBatchTo_WriteSensorOffsetTable(bool aAllOffsetSetToZero, bool aExitCalModeAtEnd);
    void PrepareReadTempSensorsValues();
    void AddBatchTo_ReadTempSensorsValues();
    void PrepareReadAllCalSettingsUser();
    void PrepareEnterFactCalMode(bool aOffsetTableClearOnAfterEnterSuccessful);

    // --- table ---
    void RefreshSensorOffsetTableFromSensors(bool aReCalcLearnedOffsets);
    void ReCalcAllSensorOffsetTableItemOffsetValuesByTargetValues(bool aOnlyChecked);
    // An offset in degrees Celsius as command 143 sends it: tenths, truncated; false
    // when it has no such count.
    static bool CelsiusToOffsetTenths(double aCelsius, int16_t &aTenths);
    // Whether every row the write loop sends has a count and, once the device has told
    // its sensor count, every sensor has a row (all do with aAllOffsetZero).
    bool TableOffsetsSendable(bool aAllOffsetZero) const
    {
        return TableOffsetsNotSendableReason(aAllOffsetZero).isEmpty();
    }
    // Why the table cannot be sent, for the user; empty when it can.
    QString TableOffsetsNotSendableReason(bool aAllOffsetZero) const;

    // --- batch steps ---
    bool RdSelectedSensorParam() { return RdParam(3); }
    bool RdSWCodeParam() { return RdParam(97); }
    bool RdACardSWCodeParam() { return RdParam(96); }
    uint8_t ResetTablePageIndex();
    bool ReadSensorOffsetTableFirstPage() { return ReadSensorOffsetTable_Cmd142(0); }
    uint8_t FirstPageReadControl();
    bool ReadSensorOffsetTableActPage();
    uint8_t NextTablePageIndex();
    uint8_t AfterTableReadControl();
    uint8_t TableReadSeparator() { return hartbatch::bcNext; }
    uint8_t StartTableWriteControl();
    uint8_t SkipEnterFactCalModeControl();
    uint8_t CalModeBeforeWriteControl();
    bool WriteSensorOffsetTableActPage();
    uint8_t TableWriteResultControl();
    uint8_t AfterTableWriteControl();
    uint8_t SensorOffsetCmdSupportedControl();
    uint8_t EnterFactCalModeResultControl();
    uint8_t EnterFactCalModeSeparator() { return hartbatch::bcNext; }

protected:
    void AllocMeasBlock() override;
    void RegisterMakerReplyParsers() override;

    bool Process_RDDEVICEVARIABLESEXT_LNG();
    bool Process_RDSENSOROFFSETTABLE();
    bool Process_WRSENSOROFFSETTABLE();
    void SensorOffsetTableCheck(QObject *Sender, bool &TableIsOk, TTableCheckError &TableErrorState,
                                int32_t &TableErrorCode, TBaseTableItem *&FirstWrongItem);

private:
    // The row's offset as tenths of a degree Celsius; false when it has none.
    bool OffsetTenths(const TSensorOffsetCalTableItem *aRow, int16_t &aTenths) const;
    double Convert(double aValue, uint8_t aFrom, uint8_t aTo) const;
    // Empties the table whatever its minimum size.
    void ClearOffsetTable();
    void AddTableReadSteps();
    void AddTableWriteSteps(bool aExitCalModeAtEnd);

    bool FDeviceCalUzemModOn = false;
    TSensorOffsetCalTableHolder *FSensorsOffsetTable_SCT = nullptr; // owned (child)
    bool FEnabledClearSensorsOffsetTable = true;
    bool FWriteSensorOffsetTableEndSuccessful = false;
    bool FSOTWriteModeOn = false;
    uint8_t FLastTableRWPageIndex = 0;
    int32_t FLastTableSuccessRWPageIndex = -1;
    int32_t FPossibleTablePageCount = -1;
    uint8_t FAllReadableWriteablePageCount = 0;
    bool FEnabledReadSensorValuesAtSensorOffsetTableRead = true;
    bool FAllOffsetSetToZeroActive = false;
    bool FEnabledReCalcOffsetValueAtSensorValuesRead = false;
    TOstHARTValueConverter *FValueUnitConverter = nullptr; // owned (child)
    THARTUnitCodeTableComp *FUnitCodeTable = nullptr;      // owned (child)
    int32_t FAktSensorNumber = -1;
};
