#pragma once

#include "Colors.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class TEchoInfoStorageHolder;
class THARTValueConverter;
namespace pugi {
class xml_node;
}

// The drawing rules of the offline echo data viewer (TListMapViewerForm), kept
// apart from the window so that they can be checked without pixels: the window
// only feeds their points to its series. Everything answers instead of raising;
// a value that cannot be computed leaves out what depends on it.

// The display switches of the viewer.
struct TEchoViewerSettings
{
    bool DistGainModeOn = true;
    double UVoltDiv = 1.0;
    bool ShowAdoJel = false;
    double NotShowAdoJelOffszetDist = 0.0;
    uint8_t ThresholdLineLogOrLinMode = 1;
};

// One point for a series; Selected points take the selected echo's colour.
struct TEchoViewerPoint
{
    double X = 0;
    double Y = 0;
    QString Label;
    bool Selected = false;
};

// The device types drawn in AD increments (T400 family and GL900); -1 draws nothing.
inline constexpr int32_t EchoViewerDefaultDevType = 38669;
bool EchoViewerIsADIncType(int32_t devTypeID);

// A distance as drawn: whole millimetres for unit code 49, else 3 decimals
// (halves to even).
double EchoViewerRoundDist(double distance, uint8_t unitCode);

// The distance-dependent gain correction of AD values.
struct TEchoGainCorrection
{
    bool On = true;
    std::optional<float> HwCode; // the truncated value of info parameter 98; none: no correction
    uint16_t Floor = 0;          // the smallest AD value of echo map 0
    // c = the correction of sample index i; AD - c when AD > c + Floor, else Floor.
    uint16_t Corrected(uint16_t ad, int32_t index) const;
    uint16_t CurveValue(int32_t index) const;
};
// The gain correction as the storage gives it (parameter 98, echo map 0).
TEchoGainCorrection EchoViewerGainCorrection(const TEchoInfoStorageHolder &storage, bool on);

// The microvolt value of an AD level (clamped to 0..65535) on channel 0 over div.
double EchoViewerMicroVolt(int64_t adLevel, double uvDiv);

// The peak search of an echo list row over the AD values of echo map 0: the
// nominal sample k = trunc(rowDist / sampleDist), samples k-5 up to k+5
// (excluded), the start moved to 0 when negative and to count-5 when beyond the
// last sample; the first largest AD value above 0. Nothing (-1) when the sample
// distance is 0 or not finite, the row distance is not finite, or the quotient
// is out of range.
int32_t EchoViewerPeakSearch(const std::vector<uint16_t> &ad, double rowDist, double sampleDist);

// What one drawing gives its series.
struct TEchoViewerDrawing
{
    std::vector<TEchoViewerPoint> EchoMap;      // series 2
    std::vector<TEchoViewerPoint> EchoList;     // series 5
    std::vector<TEchoViewerPoint> Threshold;    // series 3 (AD-increment drawing: the stored map)
    std::vector<TEchoViewerPoint> EchoMapAD;    // series 6
    std::vector<TEchoViewerPoint> ThresholdAD;  // series 7
    std::vector<TEchoViewerPoint> EchoListAD;   // series 8
    QString DistUnit;                            // the bottom axis' unit
    double BottomIncrement = 0.001;
    QString AmplUnit;                            // "uV" or "ADInc."
};

// The microvolt drawing of echo map 0 and the echo list; the peak search writes
// ExtraValue, ExtraValue2 and AmplADValue into the rows it finds a peak for.
// withAD: the AD-increment series are present.
TEchoViewerDrawing EchoViewerMicroVoltDrawing(TEchoInfoStorageHolder &storage, const TEchoViewerSettings &settings,
                                              THARTValueConverter *converter, bool withAD);
// The AD-increment drawing with the stored threshold map.
TEchoViewerDrawing EchoViewerADIncDrawing(const TEchoInfoStorageHolder &storage, const TEchoViewerSettings &settings,
                                          bool withAD);

// The bottom axis range: nothing when there is no sensible range (no point).
struct TEchoViewerRange
{
    double Minimum = 0;
    double Maximum = 0;
};
std::optional<TEchoViewerRange> EchoViewerBottomRange(const std::vector<TEchoViewerPoint> &echoMap,
                                                      double barsMaxX, bool mapHasSamples, bool adIncDrawing);

// The left axis' maximum for the highest point: three fifths more, rounded up to the
// increment, so that the marks' labels above the points fit; nothing when the
// highest point is not above 0 or not finite.
std::optional<double> EchoViewerLeftAxisMaximum(double highest, double increment);

// The labels of the first extra horizontal axis (maximum distance and dead zone).
struct TEchoViewerAxisLabel
{
    double Value = 0;
    QString Text;
};
std::vector<TEchoViewerAxisLabel> EchoViewerAxisLabels(const TEchoInfoStorageHolder &storage, bool adIncDrawing);

// The computed threshold line of the microvolt drawing.
struct TEchoThresholdParams
{
    uint16_t L0 = 0;
    int64_t Step = 0;
    int64_t N = 1;
    int64_t Lmin = 0;
    double StartDist = 0;
    bool Proximity = false;
};
// From the threshold code text (the value in the user's number format) and
// parameters 67, 68, 82: nothing when the text has 3 characters or fewer, its
// first four are not all digits, or 67 or 68 is not finite.
std::optional<TEchoThresholdParams> EchoThresholdParamsFrom(const QString &codeText, double p67, double p68,
                                                            bool p82InUse, double p82, double startDist);
// The first sample, among all but the last, whose distance is not below startDist; -1 none.
int32_t EchoThresholdStartSample(const std::vector<double> &distances, double startDist);

// One point of the staircase: sample index and AD level.
struct TEchoLevelPoint
{
    int32_t Sample = 0;
    int64_t Level = 0;
    bool operator==(const TEchoLevelPoint &) const = default;
};
// The staircase from sample start to sampleCount-1: L0 for N samples, one step
// down every N samples with the edge at the last sample of a step, never below
// Lmin. echoMapPoints: the points of series 2 (the look-ahead runs while the
// next sample is below their count - 1).
std::vector<TEchoLevelPoint> EchoThresholdStaircase(int32_t sampleCount, int32_t start, int32_t echoMapPoints,
                                                    const TEchoThresholdParams &p);

// The threshold line of the microvolt drawing; Drawn false when it is not drawn
// (series 3 and 7 then stay empty and the info text unchanged).
struct TEchoViewerThreshold
{
    bool Drawn = false;
    bool Proximity = false;
    std::vector<TEchoViewerPoint> Line;   // series 3
    std::vector<TEchoViewerPoint> LineAD; // series 7
};
TEchoViewerThreshold EchoViewerThresholdLine(const TEchoInfoStorageHolder &storage,
                                             const TEchoViewerSettings &settings, int32_t echoMapPoints, bool withAD);

// The device identification of a file's extended header (its "DeviceIdentifyInfo"
// element): the "DevTypeID" and "DevID" read into the ones given, an element that is
// absent left as it was. False when one present is not a whole number.
struct TEchoViewerIdentification
{
    std::optional<int32_t> DevTypeID;
    std::optional<int32_t> DevID;
};
bool EchoViewerReadIdentification(pugi::xml_node header, TEchoViewerIdentification &ident);

// The command line names an echo data file: exactly one argument ending in ".dat"
// (a parameter file "plant.data.par" is not one).
bool IsEchoDataFileArgument(const QStringList &arguments);
