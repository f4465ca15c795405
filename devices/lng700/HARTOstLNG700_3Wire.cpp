/*
 * Asks the 3-wire LNG700 for its measured values with command 141 and stores the reply in the
 * measurement block. The batches queue the request, Process hands the reply to the base engine,
 * and the parser registered for 141 fills the block and its sensor list. The parser works inside
 * one update of the block and one of the list, and reports the change of the engine once both are
 * closed. The device-wide error word decides both whether the sensor count is taken over and
 * whether the rows are marked as in error.
 */
#include "HARTOstLNG700_3Wire.h"

#include "DevIdentDataHolder.h"
#include "LNG700MeasBlock.h"
#include "OstReplyReader.h"
#include "WithinUpdate.h"

namespace {

constexpr uint16_t ThreeWireErrNoInputSignal = 0x0001;
// Bit 9 only keeps the sensor count from being taken over; unlike bits 0 and 11 it does not mark
// the rows as in error.
constexpr uint16_t ThreeWireErrSensorMultipleAddress = 0x0200;
constexpr uint16_t ThreeWireErrSensorShortCircuit = 0x0800;
constexpr uint8_t ThreeWireUnitCelsius = 32;
constexpr uint8_t ThreeWireUnitFahrenheit = 33;
constexpr int ThreeWireCmd141MinData = 45;
constexpr int ThreeWireSensorSlots = 15;

// The 3-wire rule: in error with bit 0 or 11, or a Celsius value outside the sensor's
// range; the Fahrenheit range is not checked (the value arrives in Celsius).
bool ThreeWireSensorInError(uint16_t aError, uint8_t aUnit, double aCelsius)
{
    // The error word belongs to the whole device, so one of these bits puts every row in error.
    // The range limits themselves are allowed: 125.0 passes, 125.1 does not.
    if (aError & (ThreeWireErrNoInputSignal | ThreeWireErrSensorShortCircuit))
        return true;
    return aUnit == ThreeWireUnitCelsius && (aCelsius < -55.0 || aCelsius > 125.0);
}

} // namespace

THART_OstLNG700_3Wire::THART_OstLNG700_3Wire(QObject *AOwner) : THART_OstGeneric(AOwner) {}

void THART_OstLNG700_3Wire::AfterConstruction()
{
    THART_OstGeneric::AfterConstruction();
    // Set after the base has finished, so the type id of this variant is the one that stays.
    FDeviceIdentificationData->SetTypeID(DeviceTypeID);
}

void THART_OstLNG700_3Wire::AllocMeasBlock()
{
    FMeasBlock = NewObject<THART_OstLNG700MeasBlock>(this);
}

THART_OstLNG700MeasBlock *THART_OstLNG700_3Wire::GetMeasBlock() const
{
    // The cast relies on AllocMeasBlock, which creates the block with exactly this type; a change
    // there must be made here too.
    return static_cast<THART_OstLNG700MeasBlock *>(FMeasBlock);
}

void THART_OstLNG700_3Wire::Init()
{
    THART_OstGeneric::Init();
    // -1 stands until a 141 reply without an addressing fault has given a count.
    FAktSensorNumber = -1;
}

void THART_OstLNG700_3Wire::PrepareMeasBatch()
{
    ClearBatchList();
    AddBatchItem([this] { return RdDevVar_Vol(); });
    AddBatchItem([this] { return RdDeviceVariablesExt_LNG_CMD141(); });
}

void THART_OstLNG700_3Wire::AddBatchTo_GetDeviceStatusBatch()
{
    AddBatchItem([this] { return RdDeviceVariablesExt_LNG_CMD141(); });
}

void THART_OstLNG700_3Wire::AddBatchTo_StartInfoBatch()
{
    AddBatchItem([this] { return RdDeviceVariablesExt_LNG_CMD141(); });
}

bool THART_OstLNG700_3Wire::RdDeviceVariablesExt_LNG_CMD141()
{
    return BuildLongRequest(141);
}

void THART_OstLNG700_3Wire::RegisterMakerReplyParsers()
{
    THART_OstGeneric::RegisterMakerReplyParsers();
    RegisterMakerReplyParser(141, [this] { return Process_RDDEVICEVARIABLESEXT_LNG(); });
}

TComError THART_OstLNG700_3Wire::Process(const uint8_t *Buffer, int Count)
{
    ComError = THART_OstGeneric::Process(Buffer, Count);
    // The result is changed in the member as well as in the return value, so both tell the caller
    // the same.
    if (ComError == cerr_UNKOWNCMD)
        ComError = cerr_SLAVEERROR;
    return ComError;
}

bool THART_OstLNG700_3Wire::Process_RDDEVICEVARIABLESEXT_LNG()
{
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    // The one length check covers all reads below, which take their values without testing them:
    // the highest offset used is 44. The 15 rows of two bytes fill offsets 8 to 37.
    if (r.Count() < ThreeWireCmd141MinData)
        return false;
    const uint16_t error = *r.U16(0);
    const uint16_t status = *r.U16(2);
    const uint16_t warning = *r.U16(4);
    const uint8_t count = *r.U8(6);
    const uint8_t unit = *r.U8(7);
    const float current = *r.Float(39);
    const uint8_t sensorPercent = *r.U8(43);
    const uint8_t outputPercent = *r.U8(44);

    FErrStat.error = error;
    FErrStat.status = status;
    THART_OstLNG700MeasBlock *block = GetMeasBlock();
    TTempSensorItemsMB *sensors = block->TempSensors();
    WithinUpdate(*block, [&] {
        block->SetValidState(true);
        block->SetES(FErrStat);
        block->SetWarningBits(warning);
        WithinUpdate(*sensors, [&] {
            // A sensor addressing fault makes the reported count unreliable: keep the list.
            if ((error & (ThreeWireErrNoInputSignal | ThreeWireErrSensorShortCircuit | ThreeWireErrSensorMultipleAddress)) == 0) {
                sensors->SetSensorNumber(count);
                // Read back from the list and not from the reply, because a full list takes no
                // more sensors.
                FAktSensorNumber = sensors->Count();
            }
            sensors->SetTempUnitCode(unit);
            sensors->SetTempUnitStr(GetHARTUnitStrByCode(unit));
            sensors->SetSelectedSensorIndex(-1);
            // Stops at the 15 rows the reply has room for, even if the list holds more sensors.
            for (int i = 0; i < sensors->Count() && i < ThreeWireSensorSlots; ++i) {
                // The rows count tenths of a degree: 235 is 23.5 °C, and under unit code 33 it is
                // stored as 23.5 * 9 / 5 + 32 = 74.3. A row in error keeps its Celsius number
                // under either unit.
                const double celsius = double(*r.Int(8 + 2 * i, 2)) / 10.0;
                const bool inError = ThreeWireSensorInError(error, unit, celsius);
                const double value = !inError && unit == ThreeWireUnitFahrenheit ? celsius * 9.0 / 5.0 + 32.0 : celsius;
                TOneTempSensorItemMB *sensor = sensors->Items(i);
                sensor->SetValue(float(value));
                sensor->SetSensErrorOn(inError);
            }
        });
        block->SetCurrent(current);
        block->SetSensorPercentRange(sensorPercent);
        block->SetOutputPercentRange(outputPercent);
    });
    DoOnChange();
    return true;
}

QString THART_OstLNG700_3Wire::GetCommandNameStr(uint8_t command_code) const
{
    if (command_code == 141)
        return tr("Read LNG Device variables (EXT)");
    return THART_OstGeneric::GetCommandNameStr(command_code);
}
