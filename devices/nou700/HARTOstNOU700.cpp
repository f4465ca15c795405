/*
 * Talks to the NOU700 over HART: the engine queues commands and routes replies, and the
 * measurement block turns the mode and error word into texts. Construction has two steps: the
 * constructor only keeps the parameter holder, and AfterConstruction builds the sub-command layer,
 * so no sub-command can be sent before it has run. Reading the serial number spans several
 * methods: one batch step sends the request through the carriage, Process hands the reply to the
 * same carriage, and the next step takes the number from the storage into the identification data.
 */
#include "HARTOstNOU700.h"

#include "DevIdentDataHolder.h"
#include "SubCommandCarriage.h"
#include "SubCommandSerialNumber.h"
#include "VMTContainer.h"

#include <QCoreApplication>
#include <array>

// ============================================================ measured values

namespace {

// Bit counts from 0 at the lowest bit. Text is only marked for translation here and is translated
// at each lookup, so it follows the language then in use.
struct TNOU700LongText
{
    int Bit;
    const char *Text;
};

// Searched in this order: the first set bit names the error.
constexpr std::array<TNOU700LongText, 5> NOU700LongTexts = {{
    {0, QT_TRANSLATE_NOOP("THART_OstNOU700MeasBlock", "No Input Signal, Sensor Error")},
    {2, QT_TRANSLATE_NOOP("THART_OstNOU700MeasBlock", "Memory Error")},
    {3, QT_TRANSLATE_NOOP("THART_OstNOU700MeasBlock", "Value Error")},
    {11, QT_TRANSLATE_NOOP("THART_OstNOU700MeasBlock", "Temp. Sensor Error")},
    {15, QT_TRANSLATE_NOOP("THART_OstNOU700MeasBlock", "Calibration Error")},
}};

} // namespace

THART_OstNOU700MeasBlock::THART_OstNOU700MeasBlock(QObject *AOwner) : THART_OstGenericMeasBlock(AOwner)
{
    SetRelayPresentState(false);
}

QString THART_OstNOU700MeasBlock::GetModeStateInStr() const
{
    switch (GetModeState()) {
    case 0: return tr("Distance");
    case 1: return tr("Level");
    default: return QString();
    }
}

QString THART_OstNOU700MeasBlock::GetShortModeStateInStr() const
{
    switch (GetModeState()) {
    case 0: return tr("Dist");
    case 1: return tr("Lev");
    default: return QString();
    }
}

// The table order decides, not the number of set bits: 5 (bits 0 and 2) gives the text of bit 0. A
// word that matches no row, such as 2, gives "Error: 2".
QString THART_OstNOU700MeasBlock::ErrorLongText(uint16_t aErrorWord)
{
    for (const TNOU700LongText &row : NOU700LongTexts)
        if (aErrorWord & (1u << row.Bit))
            return QCoreApplication::translate("THART_OstNOU700MeasBlock", row.Text);
    return QCoreApplication::translate("THART_OstNOU700MeasBlock", "Error:") + QString::asprintf(" %u", aErrorWord);
}

QString THART_OstNOU700MeasBlock::ErrorShortText(uint16_t aErrorWord)
{
    // The lowest set bit ends the search even when it has no short text. So 6 (bits 1 and 2) gives
    // an empty string here, while ErrorLongText skips bit 1 and gives "Memory Error".
    for (int bit = 0; bit < 16; ++bit) {
        if (!(aErrorWord & (1u << bit)))
            continue;
        switch (bit) {
        case 0: return QStringLiteral("Err2");
        case 2: return QStringLiteral("Err16");
        case 11: return QCoreApplication::translate("THART_OstNOU700MeasBlock", "Temp. sens. err.");
        case 15: return QCoreApplication::translate("THART_OstNOU700MeasBlock", "Cal. err.");
        default: return QString();
        }
    }
    return QString();
}

QString THART_OstNOU700MeasBlock::GetStatusStateInStr() const
{
    const uint16_t word = GetES().error;
    return word == 0 ? tr("Ok") : ErrorShortText(word) + QStringLiteral(" -> ") + ErrorLongText(word);
}

QString THART_OstNOU700MeasBlock::GetShortStatusStateInStr() const
{
    return ErrorShortText(GetES().error);
}

// ============================================================ engine

THART_OstNOU700::THART_OstNOU700(QObject *AOwner, TParameterHolder *aParameterHolder)
    : THART_OstGeneric(AOwner), FDeviceParametersHolder(aParameterHolder)
{
}

THART_OstNOU700::~THART_OstNOU700()
{
    // The layer before its storage, as both are children of this engine.
    FCarriage.reset();
    // Deleting a child also removes it from its parent's list, so the QObject destructor does not
    // delete it again.
    delete std::exchange(FUserSubCommandEngine, nullptr);
    delete std::exchange(FUserSubCommandDataStorage, nullptr);
}

void THART_OstNOU700::AfterConstruction()
{
    // The base class runs first because the lines below use objects such as the identification
    // data. The storage must be set on the sub-command engine as well as kept here, since the
    // serial-number steps read it directly.
    THART_OstGeneric::AfterConstruction();
    FDeviceIdentificationData->SetTypeID(DeviceTypeID);
    // P00 goes alone, between its own enter and exit remote, ahead of the others.
    FP00NumberID = 0;
    // The NOU700 keeps no linearisation table.
    VMT_Table()->SetTableSize(0);
    FDeviceCalUzemModOn = false;
    if (FAdditionalTransmitterStatus)
        FAdditionalTransmitterStatus->SetUsedOn(true);
    FUserSubCommandEngine = NewObject<TOstNOU700UserSubCommandEngine>(this);
    FUserSubCommandDataStorage = NewObject<TNOU700USubCommandEngineDataHoldersStorage>(this);
    FUserSubCommandEngine->SetDataHolderStorage(FUserSubCommandDataStorage);
    FCarriage = std::make_unique<TSubCommand200Carriage>(this, FUserSubCommandEngine);
    // The maker serial number, once read, is the device's own.
    FDeviceIdentificationData->SetDevSerialNumberEQDevID(false);
}

void THART_OstNOU700::AllocMeasBlock()
{
    FMeasBlock = NewObject<THART_OstNOU700MeasBlock>(this);
}

void THART_OstNOU700::AllocAdditionalTransmitterStatusHolder(int32_t)
{
    // The NOU700 answers command 48 in its own layout whatever its HART revision says.
    FAdditionalTransmitterStatus = NewObject<TAdditionalTransmitterStatusAndErrorNOU700>(this);
    FAdditionalTransmitterStatus->SetUsedOn(true);
}

// Null while there is no holder or when it is of another type, so callers must check the result.
TAdditionalTransmitterStatusAndErrorNOU700 *THART_OstNOU700::GetAdditionalDevStatusAndError() const
{
    return qobject_cast<TAdditionalTransmitterStatusAndErrorNOU700 *>(FAdditionalTransmitterStatus);
}

THART_OstNOU700MeasBlock *THART_OstNOU700::MeasBlock() const
{
    return qobject_cast<THART_OstNOU700MeasBlock *>(GetMeasBlock());
}

// The calibration flag is read while the list is built, not when a step runs, so a change takes
// effect with the next prepared batch. With the flag off the order is 48, 2, 128, 3; with it on,
// 48, 128.
void THART_OstNOU700::PrepareMeasBatch()
{
    ClearBatchList();
    AddBatchItem([this] { return RdAllAdditionalTransmitteStatus(); });
    if (!FDeviceCalUzemModOn)
        AddBatchItem([this] { return RdCurrentPercentOfRange(); });
    AddBatchItem([this] { return RdDevVar_Vol(); });
    if (!FDeviceCalUzemModOn)
        AddBatchItem([this] { return RdCurrAndFourDVar(); });
}

void THART_OstNOU700::AddBatchTo_GetDeviceStatusBatch()
{
    AddBatchItem([this] { return RdDevVar_Vol(); });
    AddBatchItem([this] { return RdAllAdditionalTransmitteStatus(); });
}

void THART_OstNOU700::PrepareIdentBatch()
{
    THART_OstGeneric::PrepareIdentBatch();
    AddBatchTo_ReadOstSerialNumber();
}

void THART_OstNOU700::AddBatchTo_GetInfosAfterParamRDBatch()
{
    THART_OstGeneric::AddBatchTo_GetInfosAfterParamRDBatch();
    AddBatchTo_ReadOstSerialNumber();
}

void THART_OstNOU700::AddBatchTo_ReadOstSerialNumber()
{
    // Checked when the batch is built, so once a number is held later batches carry neither step.
    if (!subcmdserial::Wanted(FUserSubCommandDataStorage))
        return;
    AddBatchItem([this] { return UserSubCommandRequest(subcmdserial::SubCommand, 0, 0); });
    // This step has only its third callback and sends nothing; it must follow the request, whose
    // reply fills the storage.
    AddBatchItem({}, {}, [this] { return TakeOstSerialNumber(); });
}

// Listeners are notified only when a number was taken, and the batch goes on either way, so a
// missing serial number does not stop identification.
uint8_t THART_OstNOU700::TakeOstSerialNumber()
{
    // Unlike the HR200, an empty number does not make the device id the serial number.
    if (subcmdserial::Take(FUserSubCommandDataStorage, FDeviceIdentificationData, false))
        DoOnChange();
    return hartbatch::bcNext;
}

// The index is cut to 8 bits and the parameter to 16, so callers must stay within 0 to 255 and 0
// to 65535: an index of 256 would go out as 0.
bool THART_OstNOU700::UserSubCommandRequest(uint8_t aSubCommand, int32_t aIndex, int32_t aParam)
{
    return FCarriage && FCarriage->Request(aSubCommand, uint8_t(aIndex), uint16_t(aParam));
}

TComError THART_OstNOU700::Process(const uint8_t *Buffer, int Count)
{
    ComError = THART_OstGeneric::Process(Buffer, Count);
    if (ComError != cerr_UNKOWNCMD)
        return ComError;
    const bool carried = FCmdReceived == TSubCommand200Carriage::DefaultCommand && FCarriage;
    // The carriage sees the reply only if it is a command 200 and the carriage exists. Its own
    // error codes are not passed on: whatever is not cerr_OK becomes cerr_SLAVEERROR.
    return ComError = carried && FCarriage->ProcessReply(cerr_UNKOWNCMD) == cerr_OK ? cerr_OK : cerr_SLAVEERROR;
}

QString THART_OstNOU700::GetCommandNameStr(uint8_t command_code) const
{
    if (command_code != TSubCommand200Carriage::DefaultCommand || !FUserSubCommandEngine)
        return THART_OstGeneric::GetCommandNameStr(command_code);
    // The name describes the sub-command last transmitted, not one passed in; a negative index
    // means there is none to show.
    const int32_t index = FUserSubCommandEngine->LastRWIndex();
    const int sub = FUserSubCommandEngine->TransmittedCmd();
    return index >= 0 ? NumberedName(QStringLiteral("D.F.C.C. (SubC.: %1; Index: %2)"), sub, index)
                      : NumberedName(QStringLiteral("D.F.C.C. (SubC.: %1)"), sub);
}
