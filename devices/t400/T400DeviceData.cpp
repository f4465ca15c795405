#include "T400DeviceData.h"

#include "HARTEncoding.h"
#include "OstErrorTextTable.h"

#include <QCoreApplication>
#include <array>

#define T400_TR(text) QT_TRANSLATE_NOOP("THART_OstT400MeasBlock", text)

namespace {
constexpr uint8_t UllageVolumeMode = 5;
} // namespace

// --- holder ---

void TOstT400VariablesExtHolder::Init()
{
    TOstEchoVariablesExtHolder::Init();
    FSVValueUnitCode = 0;
    FSVValue = 0;
    FSVValueUnitStr = GetHARTUnitStrByCode(0);
    FTOT1Int64MiliLiter = FTOT2Int64MiliLiter = 0;
    FTOT1 = FTOT2 = 0;
    FP01ValuePVMode = 0;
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
    FPTTempValueUnitCode = echounits::DegC;
    FPTTempValueUnitStr = QStringLiteral("°C");
}

void TOstT400VariablesExtHolder::CopyFieldsTo(TOstEchoVariablesExtHolder &Dest) const
{
    TOstEchoVariablesExtHolder::CopyFieldsTo(Dest);
    auto &d = static_cast<TOstT400VariablesExtHolder &>(Dest);
    d.FSVValueUnitCode = FSVValueUnitCode;
    d.FSVValue = FSVValue;
    d.FSVValueUnitStr = FSVValueUnitStr;
    d.FTOT1Int64MiliLiter = FTOT1Int64MiliLiter;
    d.FTOT1 = FTOT1;
    d.FTOT2Int64MiliLiter = FTOT2Int64MiliLiter;
    d.FTOT2 = FTOT2;
    d.FP01ValuePVMode = FP01ValuePVMode;
    d.FP72Value_SelectedPeakAmplIndB = FP72Value_SelectedPeakAmplIndB;
    d.FP75UnitCode = FP75UnitCode;
    d.FP75Value_LevelChangeSpeed = FP75Value_LevelChangeSpeed;
    d.FP02CValue_TimeDimension = FP02CValue_TimeDimension;
    d.FP30Value_TVQVMode = FP30Value_TVQVMode;
    d.FTVUnitCode = FTVUnitCode;
    d.FTVValue = FTVValue;
    d.FQVUnitCode = FQVUnitCode;
    d.FQVValue = FQVValue;
    d.FPCountFuresz = FPCountFuresz;
    d.FPCountFureszValid = FPCountFureszValid;
    d.FPTMinTempValue = FPTMinTempValue;
    d.FPTMaxTempValue = FPTMaxTempValue;
    d.FPTTempValueUnitCode = FPTTempValueUnitCode;
    d.FPTTempValueUnitStr = FPTTempValueUnitStr;
}

// --- block ---

QString THART_OstT400MeasBlock::GetModeStateInStr() const
{
    if (GetModeState() == UllageVolumeMode)
        return QCoreApplication::translate("THART_OstT400MeasBlock", T400_TR("Ullage volume"));
    return THART_OstEchoMeasBlock::GetModeStateInStr();
}

QString THART_OstT400MeasBlock::GetShortModeStateInStr() const
{
    if (GetModeState() == UllageVolumeMode)
        return QCoreApplication::translate("THART_OstT400MeasBlock", T400_TR("UVol"));
    return THART_OstEchoMeasBlock::GetShortModeStateInStr();
}

float THART_OstT400MeasBlock::SensorTemperature() const
{
    const TOstEchoVariablesExtHolder *h = VariablesExtHolder();
    return h ? float(h->SensorTempValue()) : 0.0f;
}

uint8_t THART_OstT400MeasBlock::SensorTemperatureUnitCode() const
{
    const TOstEchoVariablesExtHolder *h = VariablesExtHolder();
    return h ? h->SensorTempValueUnitCode() : 0;
}

void THART_OstT400MeasBlock::TakeOverFromHolder()
{
    const auto *h = dynamic_cast<const TOstT400VariablesExtHolder *>(VariablesExtHolder());
    if (!h) {
        THART_OstEchoMeasBlock::TakeOverFromHolder();
        return;
    }
    BeginUpdate();
    SetES(h->ErrorAndStatusBits());
    SetPVUnitANDUnitCode(h->PVValueUnitStr(), h->PVValueUnitCode());
    SetPV(float(h->PVValue()));
    SetSVUnitANDUnitCode(h->SVValueUnitStr(), h->SVValueUnitCode());
    SetSV(float(h->SVValue()));
    SetCurrent(float(h->OutputCurrentValue()));
    SetLEVDISTUnitANDUnitCode(h->LevDistValueUnitStr(), h->LevDistValueUnitCode());
    // Stored as they come: the level is not copied into SV here.
    FLEV = float(h->LevelValue());
    FDIST = float(h->DistValue());
    SetTOTUnitANDUnitCode(h->TOTUnitStr(), h->TOTUnitCode());
    SetTOT1(h->TOT1());
    SetTOT2(h->TOT2());
    NotifyChanged();
    EndUpdate();
}

const TOstErrorTextTable &THART_OstT400MeasBlock::ErrorTexts() const
{
    static const TOstErrorTextTable table("THART_OstT400MeasBlock",
                                          {{
                                              {"No Echo (Err2)", T400_TR("No echo")},
                                              {"Err3", T400_TR("EEProm comm. error, HW error")},
                                              {"Err16", T400_TR("EEProm checksum error, Logical error in any block")},
                                              {"Err13", T400_TR("VM table error: L values monotonicity error")},
                                              {"Err14", T400_TR("VM table error: R values monotonicity error")},
                                              {"Err12", T400_TR("VM table error: Item count < 2")},
                                              {"Err15", T400_TR("VM table error: table overloaded")},
                                              {"Err18", T400_TR("EEPROM was uninitialized, Factory defaulted")},
                                              {"Err7", T400_TR("Long fall, Long finish")},
                                              {"Err5", T400_TR("TANK full")},
                                              {"Sub0", T400_TR("Echo in far blocking range")},
                                              {"t. Err", T400_TR("Temperature sensor error")},
                                              {"Err4", T400_TR("Calculation overflow or display formating error")},
                                              {"Err19", T400_TR("Relay state update error")},
                                              {"Err17", T400_TR("Internal integrity error")},
                                              {"", T400_TR("Sensor power faliure")},
                                          }});
    return table;
}

// --- additional status ---

TTransAddST_LevelStatus TAdditionalDevStatusAndErrorT400::LevelStatus() const
{
    const uint8_t byte0 = GetByteValue(0);
    TTransAddST_LevelStatus s;
    for (size_t i = 0; i < s.LevelStatus.size(); ++i)
        s.LevelStatus[i] = (byte0 >> i) & 1;
    return s;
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
    SetByteCounts(5);
}
