#pragma once

#include <cstdint>
#include <functional>

class THART_OstLNG700MeasBlock;
class TOstReplyReader;
class TTempSensorItemsMB;
struct THART_ERRSTAT;

// Command 141 (every sensor temperature, the warning word, loop current and
// percentages) as both LNG700 engines read it; they differ only in the sensor rows.
namespace lng700 {

constexpr int Cmd141MinData = 45;
constexpr int Cmd141SensorSlots = 15;

constexpr uint16_t ErrNoInputSignal = 0x0001;
constexpr uint16_t ErrSensorMultipleAddress = 0x0200;
constexpr uint16_t ErrSensorShortCircuit = 0x0800;

struct TCmd141Words
{
    uint16_t error = 0;
    uint16_t status = 0;
    uint8_t unit = 0;
};

// Reads a 141 reply into aErrStat and the block within one update: the warning word,
// the sensor count (kept under a sensor addressing fault, with aAktSensorNumber), the
// unit, then aFillSensors for the rows, then current and percentages. False, changing
// nothing, when the reply is shorter than Cmd141MinData.
bool ReadCmd141Reply(const TOstReplyReader &aReply, THART_ERRSTAT &aErrStat, THART_OstLNG700MeasBlock &aBlock,
                     int32_t &aAktSensorNumber,
                     const std::function<void(const TCmd141Words &, TTempSensorItemsMB &)> &aFillSensors);

} // namespace lng700
