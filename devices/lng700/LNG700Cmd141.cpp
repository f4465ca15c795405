/*
 * Decodes the fixed part of a command 141 reply into the error status, the measurement block and
 * its sensor list, and leaves the rows to a function given by the caller. All fields are read
 * before anything is stored, and the storing runs within nested updates of block and list.
 */
#include "LNG700Cmd141.h"

#include "HARTEncoding.h"
#include "HARTOstTypes.h"
#include "LNG700MeasBlock.h"
#include "OstReplyReader.h"
#include "WithinUpdate.h"

namespace lng700 {

bool ReadCmd141Reply(const TOstReplyReader &aReply, THART_ERRSTAT &aErrStat, THART_OstLNG700MeasBlock &aBlock,
                     int32_t &aAktSensorNumber,
                     const std::function<void(const TCmd141Words &, TTempSensorItemsMB &)> &aFillSensors)
{
    // Checked first, so the reads below need no test of their own; the last one is at offset 44.
    if (aReply.Count() < Cmd141MinData)
        return false;
    TCmd141Words words;
    words.error = *aReply.U16(0);
    words.status = *aReply.U16(2);
    const uint16_t warning = *aReply.U16(4);
    const uint8_t count = *aReply.U8(6);
    words.unit = *aReply.U8(7);
    const float current = *aReply.Float(39);
    const uint8_t sensorPercent = *aReply.U8(43);
    const uint8_t outputPercent = *aReply.U8(44);

    aErrStat.error = words.error;
    aErrStat.status = words.status;
    TTempSensorItemsMB *sensors = aBlock.TempSensors();
    WithinUpdate(aBlock, [&] {
        aBlock.SetValidState(true);
        aBlock.SetES(aErrStat);
        aBlock.SetWarningBits(warning);
        WithinUpdate(*sensors, [&] {
            // A sensor addressing fault makes the reported count unreliable: keep the list.
            if ((words.error & (ErrNoInputSignal | ErrSensorShortCircuit | ErrSensorMultipleAddress)) == 0) {
                sensors->SetSensorNumber(count);
                // The list may hold fewer sensors than reported, so its own count is the one
                // passed on.
                aAktSensorNumber = sensors->Count();
            }
            sensors->SetTempUnitCode(words.unit);
            sensors->SetTempUnitStr(GetHARTUnitStrByCode(words.unit));
            // Called after count and unit are set, so the rows exist and carry the right unit.
            aFillSensors(words, *sensors);
        });
        aBlock.SetCurrent(current);
        aBlock.SetSensorPercentRange(sensorPercent);
        aBlock.SetOutputPercentRange(outputPercent);
    });
    return true;
}

} // namespace lng700
