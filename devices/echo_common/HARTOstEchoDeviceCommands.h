#pragma once

#include "EchoCalOperation.h"
#include "HARTOstGenWithRWTableCommands.h"

#include <memory>
#include <optional>

class TEchoMapInfoParamItems;

// The maker commands the 700-series echo transmitters share: the totaliser 1 clear
// (137), the device simulation (180) from parameters 84 to 87 (and 88, the overall time,
// where the model has it) and the test commands 148, 182 and 183; the 700-series echo
// info items and the echo polling parameters; and, for the models that create one, the
// factory calibration operation with its calibration-mode echo pair replies (136).
//
// Every parser checks the reply's count for all it reads first and stores nothing from
// a reply that is too short (cerr_UNKOWNCMD).
class THART_OstEchoDeviceCommands : public THART_OstGenWithRWTableCmds
{
    Q_OBJECT
public:
    // Simulation parameters.
    static constexpr uint8_t ParSimMode = 84;
    static constexpr uint8_t ParSimCycleTime = 85;
    static constexpr uint8_t ParSimLowerTrip = 86;
    static constexpr uint8_t ParSimUpperTrip = 87;
    static constexpr uint8_t ParSimOverallTime = 88;

    // Security words of the 700-series echo info items: the user's and the factory's.
    static constexpr uint16_t InfoSecurityUser = 0xC0FF;
    static constexpr uint16_t InfoSecurityFactory = 0xC0F0;
    // The gain info item, used only where the near mode is supported.
    static constexpr int32_t ParInfoGain = 82;

    using THART_OstGenWithRWTableCmds::THART_OstGenWithRWTableCmds;
    ~THART_OstEchoDeviceCommands() override;

    // --- totaliser 1 ---
    bool ClearTOT1() { return BuildLongRequest(137); }
    // The last read/write index 0; enter remote, clear, exit remote.
    void PrepareTOT1ClearBatch();

    // --- simulation ---
    void CheckOnSimulationParameters();
    bool PrepareReadSimulationParameters();
    // P84 := the mode; with a mode other than 0 also the others. Then enter remote, 180,
    // exit remote, the status steps. False, with nothing built, when a stored 16-bit value
    // the frame would carry has no 16-bit form (so no batch stops inside remote mode).
    bool PrepareEnterExitSimulationMode(uint16_t aSimModeP84, uint16_t aSimCycleTimeP85,
                                        float aSimLowerTripPointValueP86, float aSimUpperTripPointValueP87,
                                        uint16_t aSimOverAllTimeValueP88 = 0);
    // Mode 0; the other parameters keep their values.
    bool PrepareExitSimulationMode() { return PrepareEnterExitSimulationMode(0, 0, 0, 0, 0); }
    // Command 180 from the parameters; refused when a 16-bit one lies outside 0..65535
    // or is not finite.
    bool WrSimulationCmd180();
    bool WriteSimulationFromParams() { return WrSimulationCmd180(); }

    // --- test commands ---
    bool ReadDistanceTestBlock() { return BuildLongRequest(148); }
    bool WriteHARTTestSignalMode(uint8_t aMode);
    bool SetHARTTestSignalMode1200HzIn10Sec() { return WriteHARTTestSignalMode(1); }
    bool SetHARTTestSignalMode2200HzIn10Sec() { return WriteHARTTestSignalMode(0); }
    bool WriteRelayTestMode(uint8_t aModeState);
    bool WriteRelayTestGoOnline() { return WriteRelayTestMode(0); }
    bool WriteRelayTestOffRelayOffile() { return WriteRelayTestMode(1); }
    bool WriteRelayTestOnRelayOnline() { return WriteRelayTestMode(2); }

    // --- factory calibration operation (models that create one; see CreateCalOperation) ---
    bool HasCalOperation() const { return FCal != nullptr; }
    // Only on a model with a calibration operation.
    TEchoCalOperation &CalOperation() { return *FCal; }
    const TEchoCalOperation &CalOperation() const { return *FCal; }
    // False without a calibration operation.
    bool DeviceCalUzemModOn() const { return FCal && FCal->DeviceCalUzemModOn(); }
    void SetDeviceCalUzemMod(bool aValue);
    void SetEnabledCmd003ReadAtPolling(bool aValue);
    void SetEnabledParamWriteAtPolling(bool aValue);
    void SetEnabledUseCmd040AtFixCurrentMode(bool aValue);
    void SetEnabledLoadDefaultAtEnterCalMode(bool aValue);
    void SetEnabledEnterFactCalModeAtDevMeasPolling(bool aValue);
    void SetEnabledReadEchomapAtPolling(bool aEnabled, int32_t aReadIndexEndValue);
    float FixCurrentValueAtCalMode() const { return FCal ? FCal->FixCurrentValueAtCalMode() : 0.0f; }
    bool UseCMD040AtFixCurrentMode() const { return FCal && FCal->UseCMD040AtFixCurrentMode(); }
    // Status; factory calibration mode unless in it; the relay test for states 0..2
    // (none for another); status; with aExitCalModeAfterEnd exit (aExitWithSave) or
    // cancel. False, with nothing built, without a calibration operation.
    virtual bool PrepareRelayTestMode(uint8_t aModeState, bool aExitCalModeAfterEnd, bool aExitWithSave);
    // The fixed loop current (0 leaves it); false without a calibration operation.
    bool PrepareEnterFixCurrentMode(float aFixCurrentValue);
    bool PrepareExitFixCurrentMode() { return PrepareEnterFixCurrentMode(0); }
    // Status, cancel remote, status.
    void PrepareExitFactoryCalModeWithCancel();
    void PrepareExitFacotryCalModeWithCancel() { PrepareExitFactoryCalModeWithCancel(); }
    // Unchecks every parameter; status; the calibration parameters and settings.
    void PrepareCalParamReadAndSettingsReadBatch();
    // The calibration parameters (0, 1, 2, 4, 50..58, 60..66, 79..81, 95, 96, 98) read,
    // message, tag/descriptor/date and long tag; a model adds its own reads.
    virtual void AddToBatch_CalParamReadAndSettingsReadBatch();
    // Factory calibration mode, every checked parameter written, then read back.
    void PrepareCalParamWriteBatch();
    // Unchecks every parameter; status; factory calibration mode; the default load.
    void PrepareCalParamDefaultParameterToltesBatch();

protected:
    // The 700-series echo info items, inside the caller's update: the base threshold item
    // (position 5) numbered P34, only the base items 4, 5, 6, 10, 11, 31, 34 and 70..75
    // used, then the thresholds, temperature, HW code, compensations, the gain (P82,
    // captioned aGainCaption) and the factory calibration items 50..58.
    void Add700EchoInfoParams(TEchoMapInfoParamItems *aInfo, const QString &aGainCaption);
    // The polling parameters read at polling: the echo amplitude (P72) and TOT1 (P77),
    // none checked.
    void SetUpEchoPollingParameters();

    // Gives the model its calibration operation: the distance test block (148) as the
    // calibration poll, command 136 for the pair loop and 183 for the relay test.
    void CreateCalOperation();
    // In calibration operation a pair reply from an inbound count of 19 also gives the
    // selected peak, and its header (pair 0) marks the echoes not valid where the
    // inherited parser, which runs outside it, clears them.
    bool Process_RdEchoListPairCmd136() override;

    // The model's command 180 carries the overall time (P88) after the two values.
    virtual bool SimulationHasOverallTime() const { return false; }

    // Registers 137 and 180.
    void RegisterMakerReplyParsers() override;
    // 148 (from 38 data bytes), 182 and 183 (the error and status words), for models
    // with the test commands.
    void RegisterTestCommandParsers();
    // A stored parameter as a 16-bit unsigned number, nothing when it has none.
    std::optional<uint16_t> ParamAsU16(uint8_t aIndex) const;

    bool Process_CLEAR_TOT1();
    bool Process_Simulation180();
    // The error and status words at the front of the reply into the engine and, in one
    // update, the block; false when the reply has fewer than aMinData data bytes.
    bool StoreESIntoBlock(int aMinData);

    std::unique_ptr<TEchoCalOperation> FCal; // null for a model without calibration operation

private:
    // The 16-bit parameters the 180 frame carries.
    std::vector<uint8_t> SimulationWordParams() const;
};
