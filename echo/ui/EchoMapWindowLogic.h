#pragma once

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace EchoMapHolder {
class TEchoMapHolder;
class TEchoMapItem;
}

// What the older echo map window draws, computed from the holder alone; the
// window only feeds it to its chart.

inline constexpr int EchoMapMillimetreUnitCode = 49;

struct TEchoMapBarPoint
{
    double X = 0;
    double Y = 0;
    QString Label;         // empty: no label
    bool Selected = false; // the selected peak: drawn in the selected-echo colour
};

struct TEchoMapBars
{
    std::vector<TEchoMapBarPoint> Points; // one per record, then the point at x = 0 for a single record
    double Origin = 0;
    bool HasRecords = false;
    QString DistUnit;            // the first record's distance unit text
    double BottomIncrement = 0.001;
    double MaxX = 0;             // largest x among the points
};

// The bars of the holder's records. previousOrigin is kept while offsetting is on
// and no amplitude is below 0; leftInverted negates an offset origin.
TEchoMapBars EchoMapBarsOf(const EchoMapHolder::TEchoMapHolder &holder, bool offsetting, bool leftInverted,
                           double previousOrigin);

// The noise band (0, 0)-(maximum distance, selected peak amplitude - signal-to-noise
// ratio): only with records, a ratio above 0 and a selected peak.
std::optional<QRectF> EchoMapNoiseBandOf(const EchoMapHolder::TEchoMapHolder &holder);

struct TEchoMapMark
{
    int Axis = 0; // 0 the first extra horizontal axis, 1 the second
    double Value = 0;
    QString Text;
};
// The parameter marks of the two extra axes; none without records.
std::vector<TEchoMapMark> EchoMapMarksOf(const EchoMapHolder::TEchoMapHolder &holder);

// The list row of a record: number, distance, distance unit, amplitude,
// amplitude unit, status and "*" for the selected peak. A record that is not
// valid shows its number only.
std::vector<QString> EchoMapRowOf(const EchoMapHolder::TEchoMapItem &item);
inline constexpr int EchoMapRowCells = 7;
