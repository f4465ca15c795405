#pragma once

#include "HARTOstGenWithRWTableCommands.h"

#include <optional>

// The maker commands the 700-series echo transmitters share: the totaliser 1 clear
// (137), the device simulation (180) from parameters 84 to 87 (and 88, the overall time,
// where the model has it) and the test commands 148, 182 and 183.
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

    using THART_OstGenWithRWTableCmds::THART_OstGenWithRWTableCmds;

    // --- totaliser 1 ---
    bool ClearTOT1() { return BuildLongRequest(137); }
    // Enter remote, clear, exit remote.
    void PrepareTOT1ClearBatch();

    // --- simulation ---
    void CheckOnSimulationParameters();
    bool PrepareReadSimulationParameters();
    // P84 := the mode; with a mode other than 0 also the others. Then enter remote, 180,
    // exit remote, status read. False, with nothing built, when a stored 16-bit value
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

protected:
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

private:
    // The 16-bit parameters the 180 frame carries.
    std::vector<uint8_t> SimulationWordParams() const;
};
