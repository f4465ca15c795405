#include "OscilloscopeCurve.h"

#include "OscilloscopeDataHolderForDorvex.h"

#include <cmath>

namespace {

bool PositiveFinite(double aValue) { return std::isfinite(aValue) && aValue > 0; }

} // namespace

TOscUnitLook OscUnitLookOf(uint8_t aUnitCode)
{
    switch (aUnitCode) {
    case 49: return {1, QStringLiteral("0")};
    case 48: return {0.1, QStringLiteral("0.#")};
    default: return {0.001, QStringLiteral("0.###")};
    }
}

double OscXZeroOffset(double aOffsetP45, double aDistanceBetweenPoints, uint8_t aRefPozInWindow)
{
    if (!PositiveFinite(aDistanceBetweenPoints) || !std::isfinite(aOffsetP45))
        return 0;
    const double n = std::trunc(aOffsetP45 / aDistanceBetweenPoints) + std::trunc((int(aRefPozInWindow) - 27) / 4.0);
    return -n * aDistanceBetweenPoints;
}

std::vector<QPointF> OscCurvePoints(const TOscilloscopeDataHolderForDorvex &aHolder, double aXZeroOffset)
{
    std::vector<QPointF> points;
    const double distance = aHolder.DistanceBetween2Point();
    if (!PositiveFinite(distance))
        return points;
    points.reserve(size_t(aHolder.BlocksNumber()) * TBlock_DORVEX::BlockSize);
    double lastX = 0;
    for (int i = 0; i < aHolder.BlocksNumber(); ++i) {
        for (uint8_t sample : aHolder.GetBlocks(i)->Points) {
            points.emplace_back(lastX + aXZeroOffset, sample * OscSampleVolts);
            lastX += distance;
        }
    }
    return points;
}

bool OscLevelPulseExists(const TOscilloscopeDataHolderForDorvex &aHolder)
{
    return aHolder.PulseInfo()->LevelPozInWin != OscNoLevelPulse && aHolder.LevelAmplitude() != 0;
}

std::vector<QPointF> OscThresholdLine(const TOscThresholdLineInput &aIn, double *aLastThresholdMV)
{
    std::vector<QPointF> line;
    double current = aIn.ThresholdMV;
    if (aLastThresholdMV)
        *aLastThresholdMV = current;
    if (!PositiveFinite(aIn.Increment) || !std::isfinite(aIn.MinX) || !std::isfinite(aIn.MaxX) || aIn.MinX > aIn.MaxX)
        return line;
    // A step that is not a positive number cannot divide the distance: the line stays flat.
    const bool stepping = PositiveFinite(aIn.StepDistance);
    const bool withLevel = aIn.LevelX && std::isfinite(*aIn.LevelX);
    bool levelAdded = false;
    double previousStepped = current;
    line.reserve(size_t((aIn.MaxX - aIn.MinX) / aIn.Increment) + 2);
    for (double x = aIn.MinX; x <= aIn.MaxX; x += aIn.Increment) {
        line.emplace_back(x, current / 1000.0);
        if (withLevel && !levelAdded && x >= *aIn.LevelX) {
            line.emplace_back(*aIn.LevelX, current / 1000.0);
            levelAdded = true;
        }
        if (stepping && x >= aIn.StepDistance) {
            const double k = std::trunc(x / aIn.StepDistance);
            current = aIn.ThresholdMV - OscThresholdDropMV * k;
            if (current != previousStepped) {
                previousStepped = current;
                // The next point is the first one past the step.
                x = k * aIn.StepDistance;
            }
        }
    }
    if (aLastThresholdMV)
        *aLastThresholdMV = current;
    if (!withLevel)
        return line;
    for (const QPointF &p : line) {
        if (p.x() != *aIn.LevelX)
            continue;
        const double shift = aIn.ThresholdMV / 1000.0 - p.y();
        for (QPointF &q : line)
            q.setY(std::max(0.0, q.y() + shift));
        break;
    }
    return line;
}

std::optional<TOscPeakMark> OscPeakMarkOf(const TOscilloscopeDataHolderForDorvex &aHolder)
{
    if (aHolder.BlocksNumber() == 0 || !OscLevelPulseExists(aHolder))
        return std::nullopt;
    const TOtherParamInfo &params = *aHolder.OtherParamInfo();
    TOscPeakMark mark;
    mark.Gain = aHolder.ForcedGainValue();
    mark.Y = aHolder.ForcedGainValue() == params.GainOfLevelPulse_P22 ? params.AmplitudeOfLevelPulse_P23
                                                                      : aHolder.LevelAmplitude();
    mark.X = params.ThresholdDistance_P10;
    if (mark.Y == 0)
        return std::nullopt;
    return mark;
}
