/*
 * Decides from a series of distance readings whether the level has come to rest near a target.
 * Update drives it: it adopts the sample's unit, adds the offset, feeds the statistic and derives
 * the settled state, the counter, the deviation and the colour. Statistic and comparisons work in
 * the measuring unit, so Update converts the settings from their own units each time. Init starts
 * a new run, and a changed unit code discards the collected readings.
 */
#include "GL200MeasSettling.h"

#include "Format.h"
#include "HARTValueConverter.h"
#include "TrendWindowLogic.h"
#include "ValueStatisticClass.h"

#include <cmath>

TGL200MeasSettling::TGL200MeasSettling()
    : FStatistics(std::make_unique<TValueListStatisticClass>()), FConverter(NewObject<TOstHARTValueConverter>())
{
    FStatistics->SetListMaxWindowSize(TValueListStatisticClass::MaxListWindowSize);
    FStatistics->SetTrendWindowSize(SettlingWindow);
    FStatistics->SetTrendValueMaximum(30000);
    FStatistics->InitState();
}

// Destructor and moves are defined here because the header only forward-declares the classes held
// by the unique_ptr members, and deleting those needs the complete types.
TGL200MeasSettling::~TGL200MeasSettling() = default;
TGL200MeasSettling::TGL200MeasSettling(TGL200MeasSettling &&) noexcept = default;
TGL200MeasSettling &TGL200MeasSettling::operator=(TGL200MeasSettling &&) noexcept = default;

void TGL200MeasSettling::ResetStatistics()
{
    FStatistics->InitState();
    FSettled = false;
    FSettledCount = 0;
}

void TGL200MeasSettling::Init()
{
    ResetStatistics();
    FWithinDeviation = false;
    FLastDistance = -1;
    FAverage = -1;
    FDelta = 0;
    FDistanceColor = clBtnFace;
}

void TGL200MeasSettling::SetUsedTargetUnitCode(uint16_t aCode)
{
    if (aCode != FUsedTargetUnitCode)
        ResetStatistics();
    FUsedTargetUnitCode = aCode;
}

void TGL200MeasSettling::SetUsedOffsetUnitCode(uint16_t aCode)
{
    if (aCode != FUsedOffsetUnitCode)
        ResetStatistics();
    FUsedOffsetUnitCode = aCode;
}

void TGL200MeasSettling::SetAktUnitCodeAtMeas(uint16_t aCode)
{
    // Update passes the unit with each sample, so only a real change may restart the statistic;
    // otherwise the window would never fill.
    if (aCode != FAktUnitCodeAtMeas)
        ResetStatistics();
    FAktUnitCodeAtMeas = aCode;
}

double TGL200MeasSettling::Convert(double aValue, uint16_t aFrom, uint16_t aTo) const
{
    if (aFrom == aTo)
        return aValue;
    double converted = aValue;
    // A failed conversion hands the value back unconverted.
    return FConverter->ConvertValueByUnitCode(aValue, aFrom, aTo, converted) ? converted : aValue;
}

bool TGL200MeasSettling::Update(const TGL200MeasSample &aSample)
{
    SetAktUnitCodeAtMeas(aSample.SVUnitCode);
    const uint16_t unit = FAktUnitCodeAtMeas;
    float distance = aSample.SV;
    if (OffsetUsedOn)
        distance += float(Convert(OffsetValue, FUsedOffsetUnitCode, unit));
    FLastDistance = distance;

    // The check is also what feeds the reading to the statistic. It stands left of the && so that
    // readings taken during a lost level are still recorded.
    const float band = float(Convert(TargetRange, FUsedTargetUnitCode, unit));
    // A lost level is never settled, whatever the readings say.
    FSettled = FStatistics->CheckBeallasIsOKSelfAVG(FLastDistance, band, SettlingWindow, 0) && !aSample.LevelLost;
    FSettledCount = FSettled ? FSettledCount + 1 : 0;
    FAverage = FStatistics->Average();

    FDelta = FLastDistance - float(Convert(Target, FUsedTargetUnitCode, unit));
    // A deviation exactly at the limit is still inside. With a target of 1000 mm and 5 mm allowed,
    // 1004 gives a delta of 4 and lime or yellow, while 1006 gives red.
    if (std::fabs(FDelta) > float(Convert(AllowedDeviation, FUsedTargetUnitCode, unit))) {
        FDistanceColor = clRed;
        FWithinDeviation = false;
    } else {
        FWithinDeviation = true;
        FDistanceColor = FSettled ? clLime : clYellow;
    }
    // Equality makes this true once per settled run: with AttentionNum 5 the fifth settled update
    // can answer true, the sixth cannot. An unsettled update sets the count back to 0.
    return CheckAndEvent && IsBeallasReallyOk() && FSettledCount == AttentionNum;
}

bool TGL200MeasSettling::TrendUp() const { return FStatistics->LastValueGrowing(); }

bool TGL200MeasSettling::TrendDown() const { return FStatistics->LastValueDecreasing(); }

float TGL200MeasSettling::MeasuredDist() const
{
    double average = FAverage;
    // Truncation comes before the conversion: an average of 1234.7 mm counts as 1234 mm, whatever
    // the target unit.
    if (FAktUnitCodeAtMeas == UnitMM)
        average = std::trunc(average);
    return float(Convert(average, FAktUnitCodeAtMeas, FUsedTargetUnitCode));
}

float TGL200MeasSettling::MeasuredDistAndTargetDifference() const
{
    return MeasuredDist() - float(Convert(Target, FUsedTargetUnitCode, FAktUnitCodeAtMeas));
}

QString TGL200MeasSettling::DistanceText(const QString &aFormat) const
{
    const TFormatSettings fs = TFormatSettings::Current();
    if (FLastDistance < 0)
        return QStringLiteral("-");
    if (FAverage < 0)
        return Format(aFormat + QStringLiteral(" ( - )"), {double(FLastDistance)}, fs);
    return Format(aFormat + QStringLiteral(" (") + aFormat + u')', {double(FLastDistance), double(FAverage)}, fs);
}

std::optional<TColor> GL200PollingLedColor(uint32_t aPollingState)
{
    return PollingLedColor(int32_t(aPollingState), TPollingLedStates::ExchangeAndPass);
}
