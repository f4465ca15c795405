#pragma once

#include "Colors.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class TOstHARTValueConverter;
class TValueListStatisticClass;

// One update of the measured values: the secondary value (the distance) with its unit
// code, and whether the device reports a lost level.
struct TGL200MeasSample
{
    float SV = 0;
    uint16_t SVUnitCode = 49;
    bool LevelLost = false;
};

// Whether a GL200's measured distance has settled near a target, without widgets: the
// measured-values windows show what it decides. The distance (plus the offset when it
// is used) goes into a running statistic; an update is settled when the last ten
// readings lie within the target range of their own average and the level is not
// lost. After the given number of consecutive settled updates within the allowed
// deviation from the target, Update answers that the attention is due (once per run).
class TGL200MeasSettling
{
public:
    static constexpr uint16_t UnitMM = 49;
    static constexpr int32_t SettlingWindow = 10;

    TGL200MeasSettling();
    ~TGL200MeasSettling();
    TGL200MeasSettling(TGL200MeasSettling &&) noexcept;
    TGL200MeasSettling &operator=(TGL200MeasSettling &&) noexcept;

    // A new run: statistics, settled state and counter cleared; no distance, no average.
    void Init();
    // Takes one update; true when the attention is due with it.
    bool Update(const TGL200MeasSample &aSample);

    // --- settings (in their own units) ---
    float Target = 0;
    float TargetRange = 0;
    float AllowedDeviation = 0;
    float OffsetValue = 0;
    bool OffsetUsedOn = false;
    int32_t AttentionNum = 5;
    bool CheckAndEvent = false;
    uint16_t UsedTargetUnitCode() const { return FUsedTargetUnitCode; }
    uint16_t UsedOffsetUnitCode() const { return FUsedOffsetUnitCode; }
    uint16_t AktUnitCodeAtMeas() const { return FAktUnitCodeAtMeas; }
    // A change of any unit restarts the settling.
    void SetUsedTargetUnitCode(uint16_t aCode);
    void SetUsedOffsetUnitCode(uint16_t aCode);
    void SetAktUnitCodeAtMeas(uint16_t aCode);

    // --- results ---
    float LastDistance() const { return FLastDistance; } // -1 before the first update
    float Average() const { return FAverage; }           // -1 before the first update
    bool Settled() const { return FSettled; }
    int32_t SettledCount() const { return FSettledCount; }
    bool WithinDeviation() const { return FWithinDeviation; }
    float DistanceMinusTarget() const { return FDelta; }
    bool TrendUp() const;
    bool TrendDown() const;
    // Settled and within the allowed deviation.
    bool IsBeallasReallyOk() const { return FSettled && FWithinDeviation; }
    // The average (whole millimetres when measuring in mm) in the target unit.
    float MeasuredDist() const;
    // MeasuredDist minus the target in the measuring unit.
    float MeasuredDistAndTargetDifference() const;
    // Red off the target, lime settled within the deviation, yellow on the way; button
    // face before the first update.
    TColor DistanceColor() const { return FDistanceColor; }
    // "<distance> (<average>)" in aFormat, " ( - )" without an average, "-" without a distance.
    QString DistanceText(const QString &aFormat) const;

private:
    double Convert(double aValue, uint16_t aFrom, uint16_t aTo) const;
    void ResetStatistics();

    std::unique_ptr<TValueListStatisticClass> FStatistics;
    std::unique_ptr<TOstHARTValueConverter> FConverter;
    uint16_t FUsedTargetUnitCode = UnitMM;
    uint16_t FUsedOffsetUnitCode = UnitMM;
    uint16_t FAktUnitCodeAtMeas = UnitMM;
    float FLastDistance = -1;
    float FAverage = -1;
    bool FSettled = false;
    int32_t FSettledCount = 0;
    bool FWithinDeviation = false;
    float FDelta = 0;
    TColor FDistanceColor = clBtnFace;
};

// The measured-values window's polling lamp for a network polling state: the LED of
// one exchange and of the end of the device's pass (TPollingLedStates::ExchangeAndPass).
std::optional<TColor> GL200PollingLedColor(uint32_t aPollingState);
