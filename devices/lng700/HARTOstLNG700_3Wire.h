#pragma once

#include "HARTOstGeneric.h"

class THART_OstLNG700MeasBlock;

// The protocol engine of the 3-wire LNG700 (maker device type 19): the maker engine
// plus command 141 (every sensor temperature, the warning word, loop current and
// percentages). It has no offset table and no calibration mode.
//
// The device sends its temperatures in degrees Celsius whatever unit code it reports:
// under unit code 33 a sensor without error is converted to degrees Fahrenheit. It
// reports no selected sensor.
//
// Replies: a reply that no parser accepts, or that a parser refuses (a 141 shorter
// than its 45 data bytes), ends as cerr_SLAVEERROR with the measured values kept.
class THART_OstLNG700_3Wire : public THART_OstGeneric
{
    Q_OBJECT
public:
    static constexpr uint16_t DeviceTypeID = 19;

    explicit THART_OstLNG700_3Wire(QObject *AOwner = nullptr);
    void AfterConstruction() override;

    void Init() override;
    // Command 128 and command 141.
    void PrepareMeasBatch() override;
    void AddBatchTo_GetDeviceStatusBatch() override;
    void AddBatchTo_StartInfoBatch() override;
    QString GetClassName() const override { return QStringLiteral("HART_OstLNG700_3Wire"); }
    using THART_OstGeneric::Process;
    TComError Process(const uint8_t *Buffer, int Count) override;
    QString GetCommandNameStr(uint8_t command_code) const override;

    bool RdDeviceVariablesExt_LNG_CMD141();
    int32_t GetAktSensorNumber() const { return FAktSensorNumber; }
    THART_OstLNG700MeasBlock *GetMeasBlock() const;

protected:
    void AllocMeasBlock() override;
    void RegisterMakerReplyParsers() override;
    bool Process_RDDEVICEVARIABLESEXT_LNG();

private:
    int32_t FAktSensorNumber = -1;
};
