#include "HARTOstLNG700_3Wire.h"

#include "DevIdentDataHolder.h"
#include "LNG700Cmd141.h"
#include "LNG700MeasBlock.h"
#include "OstReplyReader.h"

namespace {

constexpr uint8_t ThreeWireUnitCelsius = 32;
constexpr uint8_t ThreeWireUnitFahrenheit = 33;

// The 3-wire rule: in error with bit 0 or 11, or a Celsius value outside the sensor's
// range; the Fahrenheit range is not checked (the value arrives in Celsius).
bool ThreeWireSensorInError(uint16_t aError, uint8_t aUnit, double aCelsius)
{
    if (aError & (lng700::ErrNoInputSignal | lng700::ErrSensorShortCircuit))
        return true;
    return aUnit == ThreeWireUnitCelsius && (aCelsius < -55.0 || aCelsius > 125.0);
}

} // namespace

THART_OstLNG700_3Wire::THART_OstLNG700_3Wire(QObject *AOwner) : THART_OstGeneric(AOwner) {}

void THART_OstLNG700_3Wire::AfterConstruction()
{
    THART_OstGeneric::AfterConstruction();
    FDeviceIdentificationData->SetTypeID(DeviceTypeID);
}

void THART_OstLNG700_3Wire::AllocMeasBlock()
{
    FMeasBlock = NewObject<THART_OstLNG700MeasBlock>(this);
}

THART_OstLNG700MeasBlock *THART_OstLNG700_3Wire::GetMeasBlock() const
{
    return static_cast<THART_OstLNG700MeasBlock *>(FMeasBlock);
}

void THART_OstLNG700_3Wire::Init()
{
    THART_OstGeneric::Init();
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
    if (ComError == cerr_UNKOWNCMD)
        ComError = cerr_SLAVEERROR;
    return ComError;
}

bool THART_OstLNG700_3Wire::Process_RDDEVICEVARIABLESEXT_LNG()
{
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    const bool read = lng700::ReadCmd141Reply(r, FErrStat, *GetMeasBlock(), FAktSensorNumber,
                                              [&r](const lng700::TCmd141Words &w, TTempSensorItemsMB &sensors) {
        sensors.SetSelectedSensorIndex(-1);
        for (int i = 0; i < sensors.Count() && i < lng700::Cmd141SensorSlots; ++i) {
            const double celsius = double(*r.Int(8 + 2 * i, 2)) / 10.0;
            const bool inError = ThreeWireSensorInError(w.error, w.unit, celsius);
            const double value = !inError && w.unit == ThreeWireUnitFahrenheit ? celsius * 9.0 / 5.0 + 32.0 : celsius;
            TOneTempSensorItemMB *sensor = sensors.Items(i);
            sensor->SetValue(float(value));
            sensor->SetSensErrorOn(inError);
        }
    });
    if (!read)
        return false;
    DoOnChange();
    return true;
}

QString THART_OstLNG700_3Wire::GetCommandNameStr(uint8_t command_code) const
{
    if (command_code == 141)
        return tr("Read LNG Device variables (EXT)");
    return THART_OstGeneric::GetCommandNameStr(command_code);
}
