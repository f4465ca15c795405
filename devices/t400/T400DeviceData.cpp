/*
 * Holds the T400's record values, its measuring block and the layout of its feature flags. The
 * engine fills the variables holder from a record; the block takes the totalisers over from that
 * holder, but reads the sensor temperature from it on request and keeps no copy. The feature flags
 * are described by a constant table that is handed to the base holder's constructor.
 */
#include "T400DeviceData.h"

#include "HARTEncoding.h"
#include "OstErrorTextTable.h"

#include <QCoreApplication>
#include <array>


// --- holder ---

void TOstT400VariablesExtHolder::Init()
{
    TOstEchoPageTableVariablesExtHolder::Init();
    FTOT1Int64MiliLiter = FTOT2Int64MiliLiter = 0;
    FTOT1 = FTOT2 = 0;
    FP72Value_SelectedPeakAmplIndB = 0;
    FP75UnitCode = 0;
    FP75Value_LevelChangeSpeed = 0;
    FP02CValue_TimeDimension = 0;
    FP30Value_TVQVMode = 0;
    FTVUnitCode = FQVUnitCode = 0;
    FTVValue = FQVValue = 0;
    FPCountFuresz = 0;
    FPCountFureszValid = false;
    FPTMinTempValue = FPTMaxTempValue = 0;
    // Code and text are set as a pair, because the text is stored on its own and not derived from
    // the code.
    FPTTempValueUnitCode = echounits::DegC;
    FPTTempValueUnitStr = QStringLiteral("°C");
}

void TOstT400VariablesExtHolder::CopyFieldsTo(TOstEchoVariablesExtHolder &Dest) const
{
    TOstEchoPageTableVariablesExtHolder::CopyFieldsTo(Dest);
    using T = TOstT400VariablesExtHolder;
    // A field added to this class has to be named here and reset in Init(), or a copy silently
    // keeps the target's old value.
    CopyOwnFields(*this, Dest, &T::FTOT1Int64MiliLiter, &T::FTOT1, &T::FTOT2Int64MiliLiter, &T::FTOT2,
                  &T::FP72Value_SelectedPeakAmplIndB, &T::FP75UnitCode, &T::FP75Value_LevelChangeSpeed,
                  &T::FP02CValue_TimeDimension, &T::FP30Value_TVQVMode, &T::FTVUnitCode, &T::FTVValue, &T::FQVUnitCode,
                  &T::FQVValue, &T::FPCountFuresz, &T::FPCountFureszValid, &T::FPTMinTempValue, &T::FPTMaxTempValue,
                  &T::FPTTempValueUnitCode, &T::FPTTempValueUnitStr);
}

// --- block ---

float THART_OstT400MeasBlock::SensorTemperature() const
{
    const TOstEchoVariablesExtHolder *h = VariablesExtHolder();
    // 0 stands for a missing holder and for a real reading of 0 alike.
    return h ? float(h->SensorTempValue()) : 0.0f;
}

uint8_t THART_OstT400MeasBlock::SensorTemperatureUnitCode() const
{
    const TOstEchoVariablesExtHolder *h = VariablesExtHolder();
    return h ? h->SensorTempValueUnitCode() : 0;
}

void THART_OstT400MeasBlock::TakeOverFamilyValues(const TOstEchoPageTableVariablesExtHolder &aHolder)
{
    // A holder of another type is ignored, and the block keeps the totals it has.
    const auto *h = dynamic_cast<const TOstT400VariablesExtHolder *>(&aHolder);
    if (!h)
        return;
    // The totals are already converted into this unit, so numbers and unit must be taken over
    // together.
    SetTOTUnitANDUnitCode(h->TOTUnitStr(), h->TOTUnitCode());
    SetTOT1(h->TOT1());
    SetTOT2(h->TOT2());
}

const TOstErrorTextTable &THART_OstT400MeasBlock::ErrorTexts() const
{
    // Built once, on the first call, and shared by the blocks of all devices.
    static const TOstErrorTextTable table(
        "THART_OstEchoPageTableMeasBlock",
        ErrorTextEntries({"Err5", QT_TRANSLATE_NOOP("THART_OstEchoPageTableMeasBlock", "TANK full")}));
    return table;
}

// --- feature flags ---

namespace {

// A digit's start bit is its highest bit: bits 1..0 start at 1, bits 3..2 at 3.
const std::array<TEchoFeatureDigit, 2> T400Digits{{
    {TT400DevFeatureFlagsHolder::BLEDefaultModeDigitID, 10,
     QT_TRANSLATE_NOOP("TEchoDevFeatureFlagsHolder", "BLE default mode"), 4, 1, 2,
     {{0, QT_TRANSLATE_NOOP("TEchoDevFeatureFlagsHolder", "Off after 15 mins")},
      {1, QT_TRANSLATE_NOOP("TEchoDevFeatureFlagsHolder", "Always ON")},
      {2, QT_TRANSLATE_NOOP("TEchoDevFeatureFlagsHolder", "Always OFF")}}},
    {TT400DevFeatureFlagsHolder::P00aDefaultDigitID, 10,
     QT_TRANSLATE_NOOP("TEchoDevFeatureFlagsHolder", "P00a default value"), 4, 3, 2,
     {{0, QT_TRANSLATE_NOOP("TEchoDevFeatureFlagsHolder", "Normal mode")},
      {1, QT_TRANSLATE_NOOP("TEchoDevFeatureFlagsHolder", "High sensitivity")}}},
}};

} // namespace

TT400DevFeatureFlagsHolder::TT400DevFeatureFlagsHolder(QObject *AOwner)
    : TEchoDevFeatureFlagsHolder(AOwner, T400Digits)
{
    // Both digits lie in byte 4, hence five bytes. A byte of 0x06 reads as 2 in bits 1..0, Always
    // OFF, and as 1 in bits 3..2, High sensitivity.
    SetByteCounts(5);
}
