#include "OscilloscopeCurve.h"

#include "OscilloscopeDataHolderForDorvex.h"

#include <algorithm>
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
    // An offset so far from the distance that their ratio overflows puts the curve nowhere.
    const double offset = -n * aDistanceBetweenPoints;
    return std::isfinite(offset) ? offset : 0;
}

double OscPointDistanceMM(const TOscilloscopeDataHolderForDorvex &aHolder)
{
    return double(aHolder.DistanceBetween2Point()) * aHolder.LengthUnitInMM();
}

bool OscPointDistancePossible(const TOscilloscopeDataHolderForDorvex &aHolder)
{
    const double mm = OscPointDistanceMM(aHolder);
    return PositiveFinite(mm) && mm <= OscMaxPointDistanceMM;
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

namespace {

// Adds a point to a line drawn as a polyline, dropping the point before it when that
// one lies inside a level run between its neighbours (and is not aKept): the drawn
// line stays the same.
void AddCorner(std::vector<QPointF> &aLine, const QPointF &aPoint, size_t aKept)
{
    const size_t n = aLine.size();
    if (n >= 2 && n - 1 != aKept) {
        const QPointF &a = aLine[n - 2];
        QPointF &b = aLine[n - 1];
        if (a.y() == b.y() && b.y() == aPoint.y() && a.x() <= b.x() && b.x() <= aPoint.x()) {
            b = aPoint;
            return;
        }
    }
    aLine.push_back(aPoint);
}

} // namespace

std::vector<QPointF> OscThresholdLine(const TOscThresholdLineInput &aIn, double *aLastThresholdMV)
{
    std::vector<QPointF> line;
    double current = aIn.ThresholdMV;
    if (aLastThresholdMV)
        *aLastThresholdMV = current;
    const double span = aIn.MaxX - aIn.MinX;
    if (!PositiveFinite(aIn.Increment) || !std::isfinite(aIn.MinX) || !std::isfinite(aIn.MaxX) || !std::isfinite(span)
        || span < 0)
        return line;
    // A damaged distance between points can make the extent millions of increments wide:
    // the line then takes wider steps, no more of them than can be drawn.
    const double increment = std::max(aIn.Increment, span / double(OscThresholdLineMaxPoints));
    // A step that is not a positive number cannot divide the distance: the line stays flat.
    const bool stepping = PositiveFinite(aIn.StepDistance);
    const bool withLevel = aIn.LevelX && std::isfinite(*aIn.LevelX);
    bool levelAdded = false;
    double previousStepped = current;
    // The walk visits every increment; only the points where the line turns are kept,
    // and the level's point, through which the line is shifted below.
    size_t walked = 0;
    size_t levelIndex = SIZE_MAX;
    const size_t maxWalked = 2 * OscThresholdLineMaxPoints + 3;
    for (double x = aIn.MinX; x <= aIn.MaxX && walked < maxWalked;) {
        AddCorner(line, QPointF(x, current / 1000.0), levelIndex);
        ++walked;
        if (withLevel && !levelAdded && x >= *aIn.LevelX) {
            AddCorner(line, QPointF(*aIn.LevelX, current / 1000.0), levelIndex);
            levelIndex = line.size() - 1;
            ++walked;
            levelAdded = true;
        }
        double from = x;
        if (stepping && x >= aIn.StepDistance) {
            const double k = std::trunc(x / aIn.StepDistance);
            current = aIn.ThresholdMV - OscThresholdDropMV * k;
            if (current != previousStepped) {
                previousStepped = current;
                // The next point is the first one past the step.
                from = k * aIn.StepDistance;
            }
        }
        const double next = from + increment;
        // Far from 0 an increment can vanish in the rounding: the line ends there.
        if (next == x)
            break;
        x = next;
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

std::optional<double> OscThresholdAt(const std::vector<QPointF> &aLine, double aX)
{
    for (size_t i = 1; i < aLine.size(); ++i) {
        const QPointF &a = aLine[i - 1];
        const QPointF &b = aLine[i];
        if (a.y() == b.y() && std::min(a.x(), b.x()) <= aX && aX <= std::max(a.x(), b.x()))
            return a.y();
    }
    return std::nullopt;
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

TOscDrawing OscDrawingOf(const TOscilloscopeDataHolderForDorvex &aHolder, double aIncrement)
{
    TOscDrawing d;
    const TOtherParamInfo &params = *aHolder.OtherParamInfo();
    d.LastThresholdMV = params.ThresholdAmplitude_P9;
    d.XZeroOffset = OscXZeroOffset(params.OffsetOfMeasure_P45, aHolder.DistanceBetween2Point(),
                                   aHolder.PulseInfo()->RefPozInWindow);
    d.Drawable = OscPointDistancePossible(aHolder);
    if (!d.Drawable)
        return d;
    d.Curve = OscCurvePoints(aHolder, d.XZeroOffset);
    if (!d.Curve.empty()) {
        const auto [least, most] = std::minmax_element(d.Curve.cbegin(), d.Curve.cend(),
                                                       [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
        TOscThresholdLineInput in;
        in.MinX = least->x();
        in.MaxX = most->x();
        in.Increment = aIncrement;
        in.ThresholdMV = params.ThresholdAmplitude_P9;
        in.StepDistance = aHolder.DistanceThresholdLepcso();
        if (OscLevelPulseExists(aHolder))
            in.LevelX = params.ThresholdDistance_P10;
        d.Threshold = OscThresholdLine(in, &d.LastThresholdMV);
    }
    d.Peak = OscPeakMarkOf(aHolder);
    return d;
}
