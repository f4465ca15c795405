#pragma once

// What the oscilloscope window draws from a GL200 curve holder, computed without
// widgets: the curve's points, the stepped threshold line, the peak mark and the
// look of the distance axis for the length unit.

#include <QPointF>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class TOscilloscopeDataHolderForDorvex;

// Volts of one raw sample.
constexpr double OscSampleVolts = 0.009765625;
// The level pulse position that means "no level pulse found".
constexpr uint8_t OscNoLevelPulse = 255;
// The threshold drops by this many millivolts after each threshold step.
constexpr double OscThresholdDropMV = 50;

// Step and label format of the distance axis for a length unit code: 49 (mm) 1 and
// "0", 48 (cm) 0.1 and "0.#", every other 0.001 and "0.###".
struct TOscUnitLook
{
    double Increment = 0.001;
    QString LabelsFormat;
};
TOscUnitLook OscUnitLookOf(uint8_t aUnitCode);

// Where the first sample lies: minus as many point distances as the measuring offset
// (P45) and the reference position in the window ((pos - 27) / 4) put before it, each
// truncated. 0 when the distance is not a positive number or the offset overflows.
double OscXZeroOffset(double aOffsetP45, double aDistanceBetweenPoints, uint8_t aRefPozInWindow);

// The widest distance between two samples a GL200 measures with: one metre (its 255
// blocks of 20 samples then span five kilometres). A curve whose distance is not above
// 0 or is wider than this comes from a damaged record file or reply and is not drawn.
constexpr double OscMaxPointDistanceMM = 1000;
// The holder's distance between points in millimetres (its length unit's millimetres).
double OscPointDistanceMM(const TOscilloscopeDataHolderForDorvex &aHolder);
// The distance is above 0 and at most OscMaxPointDistanceMM.
bool OscPointDistancePossible(const TOscilloscopeDataHolderForDorvex &aHolder);

// Every sample of every block in list order, from aXZeroOffset on, one distance apart.
// None when the distance is not a positive number.
std::vector<QPointF> OscCurvePoints(const TOscilloscopeDataHolderForDorvex &aHolder, double aXZeroOffset);

// The level pulse is there to be marked: a position other than 255 and an amplitude.
bool OscLevelPulseExists(const TOscilloscopeDataHolderForDorvex &aHolder);

struct TOscThresholdLineInput
{
    double MinX = 0, MaxX = 0;   // the curve's extent
    double Increment = 1;        // the distance axis' step
    double ThresholdMV = 0;      // the threshold at the start of the line
    double StepDistance = 2000;  // after each multiple of it the line drops 50 mV
    std::optional<double> LevelX; // the level distance (P10) when the level pulse exists
};

// The most increments a threshold line walks: more than a screen has pixel columns and
// than a curve has samples (255 blocks of 20).
constexpr size_t OscThresholdLineMaxPoints = 16384;

// The threshold line in volts from MinX to MaxX in Increment steps, dropping by 50 mV
// after each multiple of StepDistance; with a level, an extra point at LevelX and the
// whole line shifted so that it runs through the threshold there, clipped at 0. A step
// that is not a positive finite number gives a flat line; an increment that is not
// positive, or an empty or reversed extent, gives no line. An extent wider than
// OscThresholdLineMaxPoints increments is walked in OscThresholdLineMaxPoints equal
// steps instead; with the set-backs at the threshold steps the walk visits at most
// 2 * OscThresholdLineMaxPoints + 3 points. Of the points visited the line keeps those
// where it turns (the first and last of each level, the level's point and the ends):
// drawn as a polyline it is the line through every point visited, at every zoom.
// aLastThresholdMV, when given, gets the threshold the line ended on.
std::vector<QPointF> OscThresholdLine(const TOscThresholdLineInput &aIn, double *aLastThresholdMV = nullptr);

// The level of a threshold line at distance aX: the y of a level run of the line that
// covers aX; none where the line is not level there or does not reach.
std::optional<double> OscThresholdAt(const std::vector<QPointF> &aLine, double aX);

// The peak mark of the selected level pulse: where it goes, and the numbers its label
// shows.
struct TOscPeakMark
{
    double X = 0;
    double Y = 0;
    int Gain = 0;
};
// The mark when there are blocks and the level pulse exists: y is the level pulse's
// amplitude (P23) when the forced gain is the level pulse's gain (P22), else the
// measured level amplitude; x is the level distance (P10). None when y is 0.
std::optional<TOscPeakMark> OscPeakMarkOf(const TOscilloscopeDataHolderForDorvex &aHolder);

// Everything the oscilloscope window draws from a holder, the distance axis stepping by
// aIncrement: the x zero offset, and, when the distance between points is one a device
// has (Drawable), the curve, the threshold line from the threshold amplitude (P9) over
// the curve's extent with the holder's threshold step, where that line ended, and the
// peak mark. A distance no device has gives no curve, line or mark.
struct TOscDrawing
{
    bool Drawable = false;
    double XZeroOffset = 0;
    std::vector<QPointF> Curve;
    std::vector<QPointF> Threshold;
    double LastThresholdMV = 0;
    std::optional<TOscPeakMark> Peak;
};
TOscDrawing OscDrawingOf(const TOscilloscopeDataHolderForDorvex &aHolder, double aIncrement);
