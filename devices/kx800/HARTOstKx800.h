#pragma once

#include "HARTOstGenWithEchoMap.h"

class THART_OstKx800MeasBlock;

// The engine shared by the Kx800 members: the older echo-map engine with the
// clearing of totaliser TOT1 (command 137), a measurement batch of commands 128 and
// 129 only, and a lock that needs the user password together with a user or factory
// lock. Its replies go through the maker's reply table; a reply no parser takes, or one
// a parser refuses, stays cerr_UNKOWNCMD.
//
// The members set their device type and measured-values block when they are made
// (NewObject<THART_OstKL800>(owner) ...), and P00 is written alone ahead of the others.
class THART_OstKx800 : public THART_OstGenWithEchoMap
{
    Q_OBJECT
public:
    explicit THART_OstKx800(QObject *AOwner = nullptr);

    void AfterConstruction() override;
    // The one read of the hardware code (P98) while the device has not answered it,
    // commands 128 and 129, then the polling parameters of the members that read them.
    void PrepareMeasBatch() override;
    QString GetClassName() const override { return QStringLiteral("HART_OstKx800"); }
    // The hardware code's tens digit 1 or 3 is a relay (3: with the logger).
    bool HwCodeTellsRelay() const override { return true; }
    bool HwCodeTensDigitHasRelay(int32_t aTensDigit) const override { return aTensDigit == 1 || aTensDigit == 3; }
    // The user password (bit 6) together with a user lock (bit 8) or a factory lock (bit 9).
    bool DeviceIsLocked() const override;

    THART_OstKx800MeasBlock *GetMeasBlock() const;

    // 137 without data; false, nothing built, without a usable long address.
    bool ClearTOT1();
    // Enter remote, 137, exit remote.
    void PrepareTOT1ClearBatch();

protected:
    void AllocMeasBlock() override;
    void RegisterMakerReplyParsers() override;
    bool Process_CLEAR_TOT1();
    // The member's device type, set on the identification when it is made (0: none).
    virtual uint16_t DeviceTypeID() const { return 0; }
    // Whether the member reads the polling parameters P72 (echo amplitude) and P77
    // (TOT1) with its measurements, while polling parameters are enabled.
    virtual bool ReadsPollingParameters() const { return false; }
};

class THART_OstKL800 : public THART_OstKx800
{
    Q_OBJECT
public:
    using THART_OstKx800::THART_OstKx800;
    QString GetClassName() const override { return QStringLiteral("HART_OstKL800"); }
    bool DeviceIsSupportedWriteDevIDCmd140() const override { return true; }

protected:
    void AllocMeasBlock() override;
    uint16_t DeviceTypeID() const override { return 1; }
};

class THART_OstKM800 : public THART_OstKx800
{
    Q_OBJECT
public:
    using THART_OstKx800::THART_OstKx800;
    QString GetClassName() const override { return QStringLiteral("HART_OstKM800"); }

protected:
    void AllocMeasBlock() override;
    uint16_t DeviceTypeID() const override { return 2; }
};

class THART_OstKR800 : public THART_OstKx800
{
    Q_OBJECT
public:
    using THART_OstKx800::THART_OstKx800;
    QString GetClassName() const override { return QStringLiteral("HART_OstKR800"); }

protected:
    void AllocMeasBlock() override;
    uint16_t DeviceTypeID() const override { return 4; }
    bool ReadsPollingParameters() const override { return true; }
};

// The KV800 adds the device simulation (command 180 on P84 mode, P85 cycle time, P86
// and P87 trip points) and takes its firmware version from P97, read once per engine.
class THART_OstKV800 : public THART_OstKx800
{
    Q_OBJECT
public:
    using THART_OstKx800::THART_OstKx800;
    QString GetClassName() const override { return QStringLiteral("HART_OstKV800"); }
    QString GetCommandNameStr(uint8_t command_code) const override;
    bool DeviceIsSupportedWriteDevIDCmd140() const override { return true; }
    // The generic identification, then the firmware read.
    void PrepareIdentBatch() override;
    // The inherited steps; while the device simulates, the simulation parameters are
    // checked for the next parameter batch.
    void AddBatchTo_GetInfosAfterParamRDBatch() override;

    // --- simulation ---
    void CheckOnSimulationParameters();
    // A parameter-read batch of P84..P87; always true.
    bool PrepareReadSimulationParameters();
    // Stores the mode into P84 and, for a mode other than 0, the other three into
    // P85..P87; then enter remote, 180 with P84..P87, exit remote and the device status.
    // False, with nothing stored or prepared, when a value cannot travel (a trip point
    // that is not finite, or a held P85..P87 the request cannot carry).
    bool PrepareEnterExitSimulationMode(uint16_t aSimModeP84, uint16_t aSimCycleTimeP85,
                                        float aSimLowerTripPointValueP86, float aSimUpperTripPointValueP87);
    // Mode 0 with the P85..P87 held.
    bool PrepareExitSimulationMode() { return PrepareEnterExitSimulationMode(0, 0, 0, 0); }
    // 180; false, nothing built, without a usable long address.
    bool WrSimulationCmd180(uint16_t aMode, uint16_t aCycleTime, float aLower, float aUpper);
    // 180 with P84..P87 of the table; refused when they cannot travel.
    bool WrSimulationParamsCmd180();

    // --- firmware version ---
    void AddBatchTo_RdFwVersionReadBatch();
    uint8_t CheckSimModePossibleUseTested() const;
    bool RdFwVersionParam() { return RdParam(FwVersionParam); }
    // P97 into the main controller's version (attribute 1: four decimal digits, spec,
    // major and minor; otherwise eight hexadecimal characters read as decimal digits,
    // build, spec, major and minor, up to the first that is not one), the
    // sub-controllers marked unused. A P97 that is no 32-bit whole number changes
    // nothing. Answers hartbatch::bcNext.
    uint8_t DecodeFwVersionFromP97();
    uint8_t SetSimModePossibleUseTested();
    bool SimModePossibleUseTested() const { return FSimModePossibleUseTested; }

    static constexpr uint8_t SimModeParam = 84;
    static constexpr uint8_t SimCycleTimeParam = 85;
    static constexpr uint8_t SimLowerTripPointParam = 86;
    static constexpr uint8_t SimUpperTripPointParam = 87;
    static constexpr uint8_t FwVersionParam = 97;

protected:
    void AllocMeasBlock() override;
    void RegisterMakerReplyParsers() override;
    uint16_t DeviceTypeID() const override { return 3; }
    bool ReadsPollingParameters() const override { return true; }
    bool Process_SIMULATION_CMD180();

private:
    // The request's fields from the table; false when one cannot travel.
    struct TSimulationValues
    {
        uint16_t Mode = 0;
        uint16_t CycleTime = 0;
        float Lower = 0;
        float Upper = 0;
    };
    static bool SimulationValuesOf(double aMode, double aCycleTime, double aLower, double aUpper,
                                   TSimulationValues &aValues);

    bool FSimModePossibleUseTested = false;
};
