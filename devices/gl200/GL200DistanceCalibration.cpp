/*
 * Computes a corrected speed value and offset from two or three calibration points. The order of
 * the points is checked first, then the real span, the speed and the offset, and the first failure
 * ends the calculation with its messages. The small predicates judge single real distances and
 * share no state with the calculation.
 */
#include "GL200DistanceCalibration.h"

#include "Format.h"

#include <cmath>

namespace gl200 {

namespace {

const QString CannotCalibrate = QStringLiteral(
    "Calibration of the device distance can not be performed with the specified parameter values!\r\n"
    "Please check the specified parameter values!");

// Halves go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2. A real span of 0.5 mm
// therefore counts as zero.
float WholeMillimetres(double aSpan)
{
    return float(std::nearbyint(aSpan)); // halves to even in the default rounding mode
}

} // namespace

float DistCalTolerance(double aRealMM)
{
    // The two branches meet at 10000 mm, where both give 5 mm; 20000 mm gives 10 mm.
    return aRealMM < 10000.0 ? 5.0f : float(0.0005 * aRealMM);
}

bool DistCalRealMinimumOk(double aMin)
{
    return aMin > 0;
}

bool DistCalRealMaximumOk(double aMin, double aMax)
{
    return aMax > 0 && aMax >= aMin;
}

bool DistCalRealMiddleOk(double aMin, double aMiddle, double aMax)
{
    return aMiddle > 0 && aMiddle > aMin && aMiddle < aMax;
}

TDistCalResult CalculateDistanceCalibration(const QList<TDistCalPoint> &aPoints, float aSpeedK, float aOffsetMM)
{
    TDistCalResult r;
    // Ends without a message, unlike the other failures, so callers must look at Failure and not
    // at Messages.
    if (aPoints.size() < 2) {
        r.Failure = TDistCalFailure::ZeroSpan;
        return r;
    }
    // Equal neighbours pass. If both distances decrease at the same step, the measured one is
    // reported.
    for (qsizetype i = 1; i < aPoints.size(); ++i) {
        const bool measured = aPoints.at(i).Measured >= aPoints.at(i - 1).Measured;
        const bool real = aPoints.at(i).Real >= aPoints.at(i - 1).Real;
        if (!measured || !real) {
            r.Failure = measured ? TDistCalFailure::RealOrder : TDistCalFailure::MeasuredOrder;
            r.Messages.emplace_back(QStringLiteral("warning"), QStringLiteral("The maximum value is less than the minimum value!"));
            return r;
        }
    }
    const TDistCalPoint &first = aPoints.first();
    const TDistCalPoint &last = aPoints.last();
    const float dT = WholeMillimetres(last.Real - first.Real);
    const float dS = WholeMillimetres(last.Measured - first.Measured);
    if (dT == 0.0f) {
        r.Failure = TDistCalFailure::ZeroSpan;
        r.Messages.emplace_back(QStringLiteral("error"), QStringLiteral("The span of the specified distances is zero!\r\n"
                                                                        "Please check the specified parameter values!"));
        return r;
    }
    const float v = aSpeedK * std::fabs(dS / dT);
    // Stored before the range check, so a refused speed can still be read from the result.
    r.Speed = v;
    // K of 0 gives V of 0, refused below before R is needed.
    if (!(v >= DistCalSpeedMin && v <= DistCalSpeedMax)) {
        r.Failure = TDistCalFailure::SpeedOutOfRange;
        r.Messages.emplace_back(QStringLiteral("error"), CannotCalibrate);
        r.Messages.emplace_back(
            QStringLiteral("warning"),
            Format(QStringLiteral("The value of \"mechanics speed\" is incorrect, the value must be between %f and "
                                  "%f!\r\nCalculated value: %f"),
                   {DistCalSpeedMin, DistCalSpeedMax, v}, TFormatSettings()));
        return r;
    }
    // The range check above keeps v at 0.7 or more, so this cannot divide by zero.
    const float ratio = aSpeedK / v;
    const float o = aOffsetMM;
    float n = 0;
    if (aPoints.size() == 2) {
        // With K 1, O 250, measured 1000 and 6000, real 900 and 4900: V is 5000 / 4000 = 1.25, the
        // ratio 0.8, and N = 0.8 * 1250 - 900 = 100. The last point gives 0.8 * 6250 - 4900 = 100
        // too.
        n = ratio * (o + float(first.Measured)) - float(first.Real);
    } else {
        // The error left at a point when the new speed is used with the old offset. Adding the
        // mean error to the offset spreads the misfit over the points. With the numbers above and
        // a middle point of 3500 measured and 2915 real, the errors are -150, -150 and -165, so N
        // = 250 - 155 = 95.
        const auto e = [&](const TDistCalPoint &p) { return float(ratio * (o + float(p.Measured)) - o - float(p.Real)); };
        const float e1 = e(first);
        const float e2 = e(last);
        const float e3 = e(aPoints.at(1));
        n = o + (e1 + e2 + e3) / 3.0f;
    }
    r.OffsetMM = n;
    if (!(n >= DistCalOffsetMinMM && n <= DistCalOffsetMaxMM)) {
        r.Failure = TDistCalFailure::OffsetOutOfRange;
        r.Messages.emplace_back(QStringLiteral("error"), CannotCalibrate);
        r.Messages.emplace_back(QStringLiteral("warning"),
                                Format(QStringLiteral("The value of \"offset of measure\" is incorrect, the value "
                                                      "must be between %f mm and %f mm!\r\nCalculated value: %f mm"),
                                       {DistCalOffsetMinMM, DistCalOffsetMaxMM, n}, TFormatSettings()));
    }
    return r;
}

} // namespace gl200
