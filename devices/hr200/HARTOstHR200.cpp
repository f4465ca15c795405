/*
 * Reads the HR200's measured values with a single command and stores them in the measurement
 * block, which also passes the sensor temperature on as SV. The device's sub-commands travel
 * inside one HART command: FCarriage sends them and handles their replies, with FSubCommandEngine
 * and its data storage behind it. AfterConstruction must have created these three before a
 * sub-command can be sent. Replies go to the generic engine first, and what it does not know is
 * offered to the carriage.
 */
#include "HARTOstHR200.h"

#include "CalTableContainer3.h"
#include "DevIdentDataHolder.h"
#include "HARTEncoding.h"
#include "HR200StatusErrors.h"
#include "HR200SubCommandEngine.h"
#include "ParameterNItems.h"
#include "SubCommandCarriage.h"
#include "SubCommandDataHolders.h"
#include "SubCommandSerialNumber.h"

#include <QCoreApplication>
#include <array>
#include <cmath>

// ============================================================ measured values

namespace {

// The texts of the error word's bits (the long and the short text are the same).
constexpr std::array<const char *, 16> HR200ErrorBitTexts = {
    QT_TRANSLATE_NOOP("THART_OstHR200MeasBlock", "Sensor Error"),
    QT_TRANSLATE_NOOP("THART_OstHR200MeasBlock", "Memory Error"),
    QT_TRANSLATE_NOOP("THART_OstHR200MeasBlock", "Programming Error"),
    QT_TRANSLATE_NOOP("THART_OstHR200MeasBlock", "Value out of range"),
    "", "", "", "", "", "", "", "",
    QT_TRANSLATE_NOOP("THART_OstHR200MeasBlock", "Parameter Error"),
    QT_TRANSLATE_NOOP("THART_OstHR200MeasBlock", "Current Test Error"),
    QT_TRANSLATE_NOOP("THART_OstHR200MeasBlock", "Value Error"),
    ""};

// The lowest set bit alone decides. For 0x0006, bits 1 and 2, the result is "Memory Error" and the
// programming error is not named. A bit without a text gives an empty string.
QString HR200ErrorText(uint16_t aErrorWord)
{
    for (int bit = 0; bit < 16; ++bit)
        if (aErrorWord & (1u << bit))
            return *HR200ErrorBitTexts[size_t(bit)]
                       ? QCoreApplication::translate("THART_OstHR200MeasBlock", HR200ErrorBitTexts[size_t(bit)])
                       : QString();
    return QString();
}

} // namespace

void THART_OstHR200MeasBlock::ClearValues()
{
    THART_OstGenericMeasBlock::ClearValues();
    // The fields are written directly instead of through the setters, so these lines neither send
    // a change notice nor touch SV.
    FTempSensorValue = 0;
    FTempSensorValueUnitCode = 0;
    FTempSensorValueUnitStr.clear();
}

// Codes 32 and 33 have fixed texts that take precedence over the stored unit string; for other
// codes the stored string is returned.
QString THART_OstHR200MeasBlock::SensorTempUnit() const
{
    switch (FTempSensorValueUnitCode) {
    case 32: return QStringLiteral("°C");
    case 33: return QStringLiteral("°F");
    default: return FTempSensorValueUnitStr;
    }
}

void THART_OstHR200MeasBlock::SetSensorTempValue(float aValue)
{
    if (aValue == FTempSensorValue) // a NaN never compares equal: always stored
        return;
    FTempSensorValue = aValue;
    // The temperature is the HR200's secondary value, so value, unit code and unit text are each
    // copied to SV by their setters. Assigning the fields elsewhere would let the two drift apart.
    SetSV(aValue);
    NotifyChanged();
}

void THART_OstHR200MeasBlock::SetSensorTempValueUnitCode(uint8_t aValue)
{
    if (aValue == FTempSensorValueUnitCode)
        return;
    FTempSensorValueUnitCode = aValue;
    SetSVUnitCode(aValue);
    NotifyChanged();
}

void THART_OstHR200MeasBlock::SetSensorTempValueUnitStr(const QString &aValue)
{
    if (aValue == FTempSensorValueUnitStr)
        return;
    FTempSensorValueUnitStr = aValue;
    SetSVUnit(aValue);
    NotifyChanged();
}

// The text and the code are compared separately, so a change of both sends two notices unless the
// caller brackets the call with BeginUpdate and EndUpdate.
void THART_OstHR200MeasBlock::SetSensorTempValueUnitANDUnitCode(const QString &aUnitStr, uint8_t aUnitCode)
{
    SetSensorTempValueUnitStr(aUnitStr);
    SetSensorTempValueUnitCode(aUnitCode);
}

QString THART_OstHR200MeasBlock::GetModeStateInStr() const
{
    switch (GetModeState()) {
    case 0: return tr("Pressure");
    case 1: return tr("Level");
    case 2: return tr("Temperature");
    default: return QString();
    }
}

QString THART_OstHR200MeasBlock::GetShortModeStateInStr() const
{
    switch (GetModeState()) {
    case 0: return tr("Pres.");
    case 1: return tr("Lev");
    case 2: return tr("Temp.");
    default: return QString();
    }
}

QString THART_OstHR200MeasBlock::GetStatusStateInStr() const
{
    // Without an error the long form says "Ok", whereas the short form below stays empty; with an
    // error both give the same text.
    return GetES().error == 0 ? tr("Ok") : HR200ErrorText(GetES().error);
}

QString THART_OstHR200MeasBlock::GetShortStatusStateInStr() const
{
    return GetES().error == 0 ? QString() : HR200ErrorText(GetES().error);
}

// ============================================================ engine

THART_OstHR200::THART_OstHR200(QObject *AOwner) : THART_OstGeneric(AOwner) {}

// The carriage was made over the sub-command engine, so it goes before it. Deleting the two
// children here also takes them off this object's child list, so the QObject destructor does not
// delete them again.
THART_OstHR200::~THART_OstHR200()
{
    // The layer before its storage, as both are children of this engine.
    FCarriage.reset();
    // The member is set to null before the deletion begins, so code running during it finds null
    // and not a dying object.
    delete std::exchange(FSubCommandEngine, nullptr);
    delete std::exchange(FSubCommandDataStorage, nullptr);
}

void THART_OstHR200::AfterConstruction()
{
    THART_OstGeneric::AfterConstruction();
    FDeviceIdentificationData->SetTypeID(DeviceTypeID);
    FSubCommandEngine = NewObject<TOstHR200SubCommandEngine>(this);
    FSubCommandDataStorage = NewObject<TBaseSubCommandEngineDataHoldersStorage>(this);
    TCalTableHolder_V3 *points = FSubCommandDataStorage->DeviceCalibrationData()->CalibrationPointsTable();
    TCalTableItems_V3 *table = points->CalTable();
    // The calibration table takes two to five points. The limits are set and old items removed
    // before the units are given: none for the source, mBar with code 8 for the target and mmH2O
    // with code 239 for the extra column.
    table->SetTableMinSize(2);
    table->SetTableMaxSize(5);
    table->DelAllItems();
    table->SetSourceValueUnit(QString(), 0);
    table->SetValueUnit(calg_Target, QStringLiteral("mBar"), 8);
    table->SetValueUnit(calg_Extra, QStringLiteral("mmH2O"), 239);
    TParameterNItems *parameters = FSubCommandDataStorage->DeviceParameters()->ParameterNTable();
    parameters->AddNewItem(0, 0);
    parameters->AddNewItem(1, 0);
    FSubCommandEngine->SetDataHolderStorage(FSubCommandDataStorage);
    // Made last, once the sub-command engine has its filled storage. Until then
    // HR200_FactoryCalibrationCommands returns false.
    FCarriage = std::make_unique<TSubCommand200Carriage>(this, FSubCommandEngine);
    // The serial number is not the device id here; it is read with a sub-command, see
    // AddBatchTo_ReadOstSerialNumber.
    FDeviceIdentificationData->SetDevSerialNumberEQDevID(false);
}

void THART_OstHR200::AllocMeasBlock()
{
    // MeasBlock() casts to this class and Process_RDDEVVAR_VOL uses the result without a test, so
    // a block of another type would not do here.
    FMeasBlock = NewObject<THART_OstHR200MeasBlock>(this);
}

void THART_OstHR200::AllocAdditionalTransmitterStatusHolder(int32_t)
{
    // The revision argument is ignored, in agreement with StatusHolderFitsHARTRev, which accepts
    // this one class for any revision.
    FAdditionalTransmitterStatus = NewObject<TAdditionalTransmitterStatusAndErrorHR200>(this);
}

bool THART_OstHR200::StatusHolderFitsHARTRev(const TBaseStatusAndErrorHolder *aHolder, int32_t) const
{
    // The HR200 names its own command 48 bytes whatever HART revision it reports.
    return aHolder && aHolder->inherits("TAdditionalTransmitterStatusAndErrorHR200");
}

TAdditionalTransmitterStatusAndErrorHR200 *THART_OstHR200::AdditionalTransmitterStatusAndError() const
{
    return qobject_cast<TAdditionalTransmitterStatusAndErrorHR200 *>(FAdditionalTransmitterStatus);
}

THART_OstHR200MeasBlock *THART_OstHR200::MeasBlock() const
{
    return qobject_cast<THART_OstHR200MeasBlock *>(GetMeasBlock());
}

// Codes 240 and 241 are answered here before the generic table is asked. Process_RDDEVVAR_VOL
// turns the reply's unit codes into texts this way, so code 241 appears as "mH2O".
QString THART_OstHR200::GetDim(uint8_t Code) const
{
    switch (Code) {
    case 240: return QStringLiteral("cmH2O");
    case 241: return QStringLiteral("mH2O");
    default: return THART_OstGeneric::GetDim(Code);
    }
}

void THART_OstHR200::PrepareMeasBatch()
{
    ClearBatchList();
    // One request is enough for a measuring cycle, as its reply carries the primary value, the
    // temperature and the current together.
    AddBatchItem([this] { return RdDevVar_Vol(); });
}

void THART_OstHR200::PrepareIdentBatch()
{
    THART_OstGeneric::PrepareIdentBatch();
    AddBatchTo_ReadOstSerialNumber();
}

void THART_OstHR200::AddBatchTo_GetInfosAfterParamRDBatch()
{
    THART_OstGeneric::AddBatchTo_GetInfosAfterParamRDBatch();
    // The identification batch asks for the number as well; the test in
    // AddBatchTo_ReadOstSerialNumber keeps it from being queued when it is not wanted.
    AddBatchTo_ReadOstSerialNumber();
}

void THART_OstHR200::AddBatchTo_ReadOstSerialNumber()
{
    if (!subcmdserial::Wanted(FSubCommandDataStorage))
        return;
    AddBatchItem([this] { return HR200_FactoryCalibrationCommands(subcmdserial::SubCommand, 0, 0); });
    // This item sends no request. It runs after the one above and takes the number that the reply
    // left in the storage, so the two must stay in this order.
    AddBatchItem({}, {}, [this] { return TakeOstSerialNumber(); });
}

uint8_t THART_OstHR200::TakeOstSerialNumber()
{
    if (subcmdserial::Take(FSubCommandDataStorage, FDeviceIdentificationData, true))
        DoOnChange();
    // The batch goes on whatever Take returned; a missing serial number does not stop the items
    // that follow.
    return hartbatch::bcNext;
}

bool THART_OstHR200::HR200_FactoryCalibrationCommands(uint8_t aCommandNum, int32_t aIndex, int32_t aParamB)
{
    // The index is cut to 8 bits and the parameter to 16, so callers must stay within 0 to 255 and
    // 0 to 65535; an index of 256 would be sent as 0.
    return FCarriage && FCarriage->Request(aCommandNum, uint8_t(aIndex), uint16_t(aParamB));
}

void THART_OstHR200::PrepareReadErrorAndErrorCounters()
{
    ClearBatchList();
    AddBatchItem([this] { return HR200_FactoryCalibrationCommands(4, 0, 0); });
}

TComError THART_OstHR200::Process(const uint8_t *Buffer, int Count)
{
    // A result other than "unknown command" is final. For an unknown one the carriage gets its own
    // command's reply, and whatever it returns besides cerr_OK becomes cerr_SLAVEERROR, so
    // cerr_UNKOWNCMD never leaves this method.
    ComError = THART_OstGeneric::Process(Buffer, Count);
    if (ComError != cerr_UNKOWNCMD)
        return ComError;
    if (FCmdReceived == TSubCommand200Carriage::DefaultCommand && FCarriage)
        return ComError = FCarriage->ProcessReply(cerr_UNKOWNCMD) == cerr_OK ? cerr_OK : cerr_SLAVEERROR;
    return ComError = cerr_SLAVEERROR;
}

QString THART_OstHR200::GetCommandNameStr(uint8_t command_code) const
{
    if (command_code == TSubCommand200Carriage::DefaultCommand && FSubCommandEngine) {
        const int32_t index = FSubCommandEngine->LastRWIndex();
        // Index 0 is a real index; a negative one means that the last sub-command had none, and
        // the shorter name is used. Sub-command 4 with index 0 reads "D. F. C. Cmd (SubCommand :
        // 4; Index: 0)".
        if (index >= 0)
            return NumberedName(tr("D. F. C. Cmd (SubCommand : %1; Index: %2)"), FSubCommandEngine->TransmittedCmd(),
                                index);
        return NumberedName(tr("D. F. C. Cmd (SubCommand : %1)"), FSubCommandEngine->TransmittedCmd());
    }
    return THART_OstGeneric::GetCommandNameStr(command_code);
}

// At least 22 data bytes: ES, PV unit and PV, temperature unit and value, (4 bytes
// not read), loop current.
bool THART_OstHR200::Process_RDDEVVAR_VOL()
{
    // A reply that is too short is refused before anything is written, so the block keeps its
    // previous values.
    if (!MakerReplyHas(25))
        return false;
    const uint8_t *d = ReplyData();
    FErrStat = ReplyES(d);
    THART_OstHR200MeasBlock *m = MeasBlock();
    // The setters up to EndUpdate form one update of the block, so that a new value is not
    // announced beside an old unit.
    m->BeginUpdate();
    m->SetValidState(true);
    m->SetES(FErrStat);
    // Each unit byte stands before its four-byte float: PV unit at 4 and value at 5 to 8,
    // temperature unit at 9 and value at 10 to 13. Bytes 14 to 17 are passed over, and the current
    // is at 18 to 21.
    m->SetPVUnitANDUnitCode(GetDim(d[4]), d[4]);
    m->SetPV(SwapFloat(d + 5));
    m->SetSensorTempValueUnitANDUnitCode(GetDim(d[9]), d[9]);
    m->SetSensorTempValue(SwapFloat(d + 10));
    m->SetCurrent(SwapFloat(d + 18));
    m->EndUpdate();
    // Called after EndUpdate, so listeners of the engine find the complete set of values.
    DoOnChange();
    return true;
}
