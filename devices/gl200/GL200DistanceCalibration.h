#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// The GL200's distance calibration without widgets: from two or three points (the
// distance the device measured and the real one, both in millimetres), the device's
// mechanics speed value K (P48) and its offset of measure O (P45, in millimetres), the
// new speed value V and offset N, or why they cannot be had. Spans round to whole
// millimetres (halves to even); spans, V, N and tolerances are single precision.
namespace gl200 {

// The bounds the results must keep to: V as P48 can hold it, N in millimetres.
inline constexpr float DistCalSpeedMin = 0.7f;
inline constexpr float DistCalSpeedMax = 9.99f;
inline constexpr float DistCalOffsetMinMM = 0.0f;
inline constexpr float DistCalOffsetMaxMM = 24000.0f;
// Defaults of "Set default value": offset in millimetres, electronic and mechanics speed.
inline constexpr float DistCalDefaultOffsetMM = 263.0f;
inline constexpr float DistCalDefaultElectronicSpeed = 1.5189f;
inline constexpr float DistCalDefaultMechanicsSpeed = 1.0f;
// How far a settled measurement may lie from the real distance, in millimetres.
inline constexpr float DistCalAllowedDeviationMM = 500.0f;
// The damping a device gets when it is made ready for calibration measuring (P18, s).
inline constexpr float DistCalDampingSeconds = 5.0f;

// One calibration point, in millimetres: measured by the device (source), real (target).
struct TDistCalPoint
{
    double Measured = 0;
    double Real = 0;
};

// The tolerance a point's measurement must settle within: 5 mm below 10000 mm of real
// distance, else 0.0005 of it.
float DistCalTolerance(double aRealMM);

enum class TDistCalFailure : uint8_t {
    None,
    MeasuredOrder, // the measured distances decrease somewhere
    RealOrder,     // the real distances decrease somewhere
    ZeroSpan,      // the real span rounds to 0 mm
    SpeedOutOfRange,
    OffsetOutOfRange,
};

struct TDistCalResult
{
    TDistCalFailure Failure = TDistCalFailure::None;
    float Speed = 0;    // V
    float OffsetMM = 0; // N
    // The boxes to show, in order: each is a kind ("error" or "warning") and a text.
    QList<std::pair<QString, QString>> Messages;

    bool Ok() const { return Failure == TDistCalFailure::None; }
};

// aPoints: minimum, (middle,) maximum; two or three of them.
TDistCalResult CalculateDistanceCalibration(const QList<TDistCalPoint> &aPoints, float aSpeedK, float aOffsetMM);

// Whether each real distance of the three-point page passes "Get min.", "Get mid." and
// "Get max.": all above 0, maximum not below minimum, middle strictly between.
bool DistCalRealMinimumOk(double aMin);
bool DistCalRealMaximumOk(double aMin, double aMax);
bool DistCalRealMiddleOk(double aMin, double aMiddle, double aMax);

} // namespace gl200
