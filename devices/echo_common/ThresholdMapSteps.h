#pragma once

#include "ThresholdMapGeometry.h"

#include <cstdint>
#include <functional>
#include <vector>

class TEchoMapItem;
class TEchoMapItems;
class TThresholdMapItem;
class TThresholdMapItems;
class TThresholdSettingsItem;
class TThresholdSettingsItems;

// The steps of the threshold map computation (THART_OstEchoTransmitter::CalcThresholdMaps),
// one function a step, over what one run of it shares. What differs by member comes in
// as arguments; the engine's distance conversions as the run's functions.
namespace thresholdmap {

// The groups of the map points: the main curve and the inhibit points, and a mask's,
// MaskGroupBase + its index.
constexpr int32_t MainGroup = 110000;
constexpr int32_t MaskGroupBase = 120000;

// The map points' type IDs; a main item's is TypeMainBase + its index.
constexpr int32_t TypeStartInhibit = 600;
constexpr int32_t TypeStartRise = 601;
constexpr int32_t TypeMainBase = 700;
constexpr int32_t TypeMovedEnd = 702;
constexpr int32_t TypeBeyondMap = 800;
constexpr int32_t TypeMaskStartOnLine = 900;
constexpr int32_t TypeCrossBefore = 902;
constexpr int32_t TypeMaskStart = 903;
constexpr int32_t TypeMaskCentre = 904;
constexpr int32_t TypeMaskEnd = 905;
constexpr int32_t TypeCrossAfter = 907;
constexpr int32_t TypeMaskEndOnLine = 908;
constexpr int32_t TypeMaskClose = 909;
constexpr int32_t TypeEndRise = 1000;
constexpr int32_t TypeEndInhibit = 1001;
// The end inhibit point stands this far beyond the last map point.
constexpr double EndInhibitStretch = 1.05;
// A mask whose width has no sample count gets this many samples.
constexpr uint16_t DefaultMaskWidthCoarse = 10;

// A level as a map point's AD value: truncated, held to 16 bits; a level that is not
// a number is never truncated (0).
uint16_t LevelToAD(double aLevel);
// The level on the line through two items at aX; the first item's level when the line
// gives no number (equal or unusable distances).
double LevelOnLine(double aX, const TThresholdSettingsItem *a, const TThresholdSettingsItem *b);

// One run: the map it fills, the echo map it stands on, the user set's items, and the
// outlines of this run only.
struct TRun
{
    TThresholdMapItems *Map = nullptr;
    const TEchoMapItems *Echo = nullptr;
    TThresholdSettingsItems *Main = nullptr;
    TThresholdSettingsItems *Masks = nullptr;
    bool Inhibit = false;     // the inhibit points are drawn
    double InhibitLevel = 0;  // the rises' level and the top of every Y range
    uint8_t MapUnit = 0;      // the echo map's distance unit
    // The engine's conversions: sample index to distance in a unit, distance in a unit
    // to sample index (-1 when none), width in a unit to a sample count.
    std::function<double(int32_t aSampleIndex, uint8_t aUnitCode)> IndexToDistance;
    std::function<int32_t(uint8_t aUnitCode, double aDistance)> DistanceToIndex;
    std::function<int32_t(uint8_t aUnitCode, double aWidth)> WidthToCount;
    // A sample count to the width in a unit that counts back to it (0 when none).
    std::function<double(uint8_t aUnitCode, int32_t aCount)> CountToWidth;
    thresholdgeometry::TOutlines Outlines;
    // The main item moved onto the last map point (step 5), if any.
    TThresholdMapItem *MovedEnd = nullptr;
    // The masks, by their index in the list, that this run does not draw (nested in
    // another, or off the echo map). The settings keep their Enabled: what the device
    // holds is not the drawing's to change, and the next run draws them where it can.
    std::vector<bool> MasksLeftOut;

    // Whether the mask at aIndex takes part in this run: valid, enabled and not left out.
    bool MaskDrawn(int32_t aIndex) const;
    void LeaveOutMask(int32_t aIndex);

    // A point at aDistance and aLevel in aAt's units, appended.
    TThresholdMapItem *Add(const TEchoMapItem *aAt, double aDistance, double aLevel, TThresholdSettingsItem *aItem,
                           int32_t aGroup, int32_t aType, bool aEditable) const;
    // A fixed point at aIndex (at least 0) in aUnitsOf's units, inserted.
    TThresholdMapItem *Insert(int32_t aIndex, const TEchoMapItem *aUnitsOf, double aDistance, double aLevel,
                              int32_t aGroup, int32_t aType) const;
};

// Step 2: the start inhibit point at the first map point, at aLevel (when drawn).
void AddStartInhibit(TRun &aRun, double aLevel);
// Step 3: modified main items get their coarse position from their distance, no width,
// and (aRecheck) their validity rechecked; they are no longer modified.
void PlaceModifiedMainItems(TRun &aRun, bool aRecheck);
// Step 4: a point for each valid, enabled main item at its coarse position, with its
// movable range; the start rise before the first (aRisesShown, when drawn). Items
// beyond the map or the records get Tag -1, the others their point's index.
void AddMainPoints(TRun &aRun, bool aRisesShown);
// Step 5: the first main item beyond the map whose predecessor is on it moves to the
// last map point at the level of the line between them.
void AddMovedEnd(TRun &aRun);
// Step 6: the end rise (aRisesShown) and the end inhibit point at aEndLevel, when drawn
// and the last main item is valid and enabled.
void AddEndInhibit(TRun &aRun, bool aRisesShown, double aEndLevel);
// Step 7: modified masks get their coarse position and width (10 samples without
// one), and (aRecheck) their validity rechecked; then the masks are sorted. A mask
// given a width in samples only (a new one) gets it as its distance width too, so that
// a write sends the width it is drawn with.
void PlaceModifiedMasks(TRun &aRun, bool aRecheck);
// Step 8: a mask inside an equal or higher one is left out of the drawing.
void LeaveOutNestedMasks(TRun &aRun);
// Step 9: each mask's outline: its foot on the main line, start, centre and end at its
// level, and back down to the main line; a mask off the map is left out.
void AddMaskPoints(TRun &aRun);
// Step 11: where one mask's top crosses another's flank, the crossing point is added
// and the points inside the other mask hidden.
void AddMaskCrossings(TRun &aRun);
// Step 12: where a mask's top crosses an inhibit outline, the inhibit point moves onto
// the mask's level.
void AddInhibitCrossings(TRun &aRun);
// Step 13: points under another outline are hidden; never the last.
void HideCoveredPoints(TRun &aRun);

} // namespace thresholdmap
