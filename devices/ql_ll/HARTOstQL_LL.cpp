/*
 * Reads the twin families' measured values and puts their mode and error words into text. The
 * family given at construction decides the device type number, the class of measurement block and
 * the mode wording. Each batch item is a function that issues one read when it is called, and
 * replies pass through Process, which leaves the decoding to the base class.
 */
#include "HARTOstQL_LL.h"

#include "DevIdentDataHolder.h"
#include "OstErrorTextTable.h"

namespace {

// Only bits 0-2 of the error word have a text.
const TOstErrorTextTable &QL_LLErrors()
{
    // The position in the table is the bit number and the label is the device's own code, so bit 2
    // reads "Err3". The empty entries fill the word up to sixteen bits.
    static const TOstErrorTextTable table(
        "THART_OstQL_LLMeasBlock",
        {{{"Err0", QT_TRANSLATE_NOOP("THART_OstQL_LLMeasBlock",
                                     "Sensor error or exceeding default range by more than 10%")},
          {"Err1", QT_TRANSLATE_NOOP("THART_OstQL_LLMeasBlock", "Memory error")},
          {"Err3", QT_TRANSLATE_NOOP("THART_OstQL_LLMeasBlock", "Programming error: same value in P0 and P1")},
          {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}});
    return table;
}

} // namespace

THART_OstQL_LLMeasBlock::THART_OstQL_LLMeasBlock(QObject *AOwner, TQL_LLFamily aFamily)
    : THART_OstGenericMeasBlock(AOwner), FFamily(aFamily)
{
}

QString THART_OstQL_LLMeasBlock::GetModeStateInStr() const
{
    const uint8_t mode = GetModeState();
    if (mode <= 1)
        return FFamily == TQL_LLFamily::QL_QF ? tr("Pressure") : tr("Temperature");
    // The test groups as (mode <= 3 and QL_QF): mode 2 gives "Level" for the QL_QF but an empty
    // text for the LL_LF, and mode 4 is empty for both.
    return mode <= 3 && FFamily == TQL_LLFamily::QL_QF ? tr("Level") : QString();
}

QString THART_OstQL_LLMeasBlock::GetShortModeStateInStr() const
{
    const uint8_t mode = GetModeState();
    if (mode <= 1)
        return FFamily == TQL_LLFamily::QL_QF ? tr("Press.") : tr("Temp.");
    return mode <= 3 && FFamily == TQL_LLFamily::QL_QF ? tr("Lev") : QString();
}

QString THART_OstQL_LLMeasBlock::GetStatusStateInStr() const { return QL_LLErrors().LongText(GetES().error); }

QString THART_OstQL_LLMeasBlock::GetShortStatusStateInStr() const { return QL_LLErrors().ShortText(GetES().error); }

THART_OstQL_LL::THART_OstQL_LL(QObject *AOwner, TQL_LLFamily aFamily) : THART_OstGeneric(AOwner), FFamily(aFamily) {}

void THART_OstQL_LL::AfterConstruction()
{
    THART_OstGeneric::AfterConstruction();
    // Set after the base step, so that this type number is the one that stands.
    FDeviceIdentificationData->SetTypeID(FFamily == TQL_LLFamily::QL_QF ? THART_OstQL_QF::DeviceTypeID
                                                                        : THART_OstLL_LF::DeviceTypeID);
}

// Needs FFamily, so it must not be called before the constructor has stored it.
void THART_OstQL_LL::AllocMeasBlock()
{
    if (FFamily == TQL_LLFamily::QL_QF)
        FMeasBlock = NewObject<THART_OstQL_QFMeasBlock>(this);
    else
        FMeasBlock = NewObject<THART_OstLL_LFMeasBlock>(this);
}

THART_OstQL_LLMeasBlock *THART_OstQL_LL::MeasBlock() const
{
    return qobject_cast<THART_OstQL_LLMeasBlock *>(GetMeasBlock());
}

void THART_OstQL_LL::PrepareMeasBatch()
{
    // This method builds the whole list and so starts from an empty one; the two below only
    // append.
    ClearBatchList();
    AddBatchItem([this] { return RdPrimaryVariable(); });
    AddBatchItem([this] { return RdCurrentPercentOfRange(); });
    AddBatchItem([this] { return RdDevVar_Vol(); });
}

void THART_OstQL_LL::AddBatchTo_GetDeviceStatusBatch()
{
    AddBatchItem([this] { return RdDevVar_Vol(); });
}

void THART_OstQL_LL::AddBatchTo_StartInfoBatch()
{
    AddBatchItem([this] { return RdPVOutputInfo(); });
    AddBatchItem([this] { return RdDevVar_Vol(); });
}

TComError THART_OstQL_LL::Process(const uint8_t *Buffer, int Count)
{
    // The result goes through the member ComError, so the replaced code is seen there as well as
    // in the return value.
    ComError = THART_OstGeneric::Process(Buffer, Count);
    if (ComError == cerr_UNKOWNCMD)
        ComError = cerr_SLAVEERROR;
    return ComError;
}
