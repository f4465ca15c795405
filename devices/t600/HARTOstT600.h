#pragma once

#include "HARTOstGenWithEchoMap.h"

class THART_OstT600MeasBlock;

// The engine of the T600 level transmitter (maker device type 12): the echo-map engine
// that reads every measured value with command 141, polls the signal-to-noise ratio
// (P74) as its one polling parameter, adds P29 to the parameters that describe the echo
// map, and saves or clears the device's background echo image by writing P49 (1.0 save,
// 2.0 clear) and polling status bit 15 with command 141.
//
// Replies: the echo-map engine's parsers first, then command 141 (45 data bytes). A 141
// reply it refuses, or a reply to a command no layer handles, ends as cerr_SLAVEERROR
// with the measured values kept. Create with NewObject<THART_OstT600>(owner).
class THART_OstT600 : public THART_OstGenWithEchoMap
{
    Q_OBJECT
public:
    static constexpr uint16_t DeviceTypeID = 12;
    static constexpr uint8_t Cmd141 = 141;
    static constexpr int Cmd141MinData = 45;
    static constexpr uint8_t BkgImageParam = 49;
    static constexpr uint8_t SNRParam = 74;
    static constexpr uint8_t ThresholdParam = 29;
    static constexpr uint16_t BkgImagePresentBit = 0x8000;
    // The command 141 polls a background-image operation waits at most.
    static constexpr uint8_t BkgImagePolls = 50;

    explicit THART_OstT600(QObject *AOwner = nullptr);
    void AfterConstruction() override;

    // Command 141, then the polling parameters while they are enabled.
    void PrepareMeasBatch() override;
    void AddBatchTo_GetDeviceStatusBatch() override;
    void AddBatchTo_StartInfoBatch() override;
    QString GetClassName() const override { return QStringLiteral("HART_OstT600"); }
    using THART_OstGenWithEchoMap::Process;
    TComError Process(const uint8_t *Buffer, int Count) override;
    QString GetCommandNameStr(uint8_t command_code) const override;
    bool DeviceIsSupportedWriteDevIDCmd140() const override { return true; }
    // The echo map's parameters, then P29.
    void SetEchoMapInfoParamsChecked() override;

    THART_OstT600MeasBlock *GetMeasBlock() const;

    // 141 without data; false, nothing built, without a usable long address.
    bool RdDeviceVariablesExt_T600_CMD141();

    // --- background echo image ---
    // Bit 15 of the status word of the last reply.
    bool IsBkgImagePresent() const { return (FErrStat.status & BkgImagePresentBit) != 0; }
    // 141, enter remote, P49 := 1.0 written, exit remote, then 141 until the bit is set
    // (at most BkgImagePolls times). The batch ends normally either way.
    void PrepareBkgImageSaveBatch();
    // The same with P49 := 2.0, waiting for the bit to clear.
    void PrepareBkgImageClearBatch();
    bool WrBkgImageSaveParam() { return WrBkgImageParam(1.0); }
    bool WrBkgImageClearParam() { return WrBkgImageParam(2.0); }
    // Index steps of the last step: hartbatch::IndexDone once the bit is as wanted or the
    // polls are used up, else 1 (send 141 again).
    uint8_t BkgImageSaveRepeatCheck() { return BkgImageRepeatCheck(true); }
    uint8_t BkgImageClearRepeatCheck() { return BkgImageRepeatCheck(false); }
    uint8_t BkgImageTimeOutCounter() const { return FBkgImageTimeOutCounter; }

protected:
    void AllocMeasBlock() override;
    void RegisterMakerReplyParsers() override;
    // The T600 layouts of 128 (22 data bytes) and 129 (23).
    bool Process_RDDEVVAR_VOL() override;
    bool Process_RDDEVVAR_FLOW() override;
    bool Process_RDDEVICEVARIABLESEXT_T600();

private:
    bool WrBkgImageParam(double aValue);
    uint8_t BkgImageRepeatCheck(bool aWantPresent);
    void PrepareBkgImageBatch(bool aSave);
    // ES, PV and sensor temperature as 128 and 129 carry them, into the open block update.
    void StoreT600DevVarHead(const uint8_t *d);

    uint8_t FBkgImageTimeOutCounter = 0;
};
