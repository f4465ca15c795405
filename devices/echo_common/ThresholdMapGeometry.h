#pragma once

#include <array>
#include <cstdint>

// The plane geometry of the threshold map computation: points are (distance,
// amplitude) pairs, and the outlines of the main curve and of the masks are fixed
// records of up to 12 points.
namespace thresholdgeometry {

struct TPoint
{
    double X = 0; // distance
    double Y = 0; // amplitude
};

// The outline of one main item or mask. A slot never written reads as distance 0,
// amplitude 0, type 0.
struct TOutlineRecord
{
    static constexpr int MaxPoints = 12;
    struct TSlot
    {
        double Distance = 0;
        double Amplitude = 0;
        int32_t TypeID = 0;
    };
    std::array<TSlot, MaxPoints> Points{};
    uint8_t Count = 0;
    int32_t GroupID = 0;
    bool Used = false;
    bool Closing = false;

    // Appends a point and takes its group; false (nothing written) when the record is full.
    bool Append(double aDistance, double aAmplitude, int32_t aTypeID, int32_t aGroupID);
    // The slot at aIndex as a point; (0, 0) outside 0..MaxPoints-1.
    TPoint At(int aIndex) const;
    int32_t TypeAt(int aIndex) const;
};

// The 11 main and 11 mask records of one computation.
struct TOutlines
{
    static constexpr int RecordCount = 11;
    std::array<TOutlineRecord, RecordCount> Main{};
    std::array<TOutlineRecord, RecordCount> Mask{};
    // Null outside 0..RecordCount-1.
    TOutlineRecord *MainRecord(int aIndex);
    TOutlineRecord *MaskRecord(int aIndex);
};

// y1 + (y2 - y1) / (x2 - x1) * (x - x1); also outside x1..x2.
double LineValueAt(double aX, double aX1, double aY1, double aX2, double aY2);
// The sign of (b - a) x (c - a): 1, -1 or 0; 1 when it is not a number.
int Orientation(const TPoint &a, const TPoint &b, const TPoint &c);
// p lies in the box of a and b, bounds included.
bool OnSegmentBox(const TPoint &a, const TPoint &b, const TPoint &p);
// The segments p1-p2 and q1-q2 cross or touch.
bool SegmentsIntersect(const TPoint &p1, const TPoint &p2, const TPoint &q1, const TPoint &q2);
// 1 inside, 0 on an edge, -1 outside the open outline of the record's first aCount
// points (the last is not joined to the first; vertical edges count for nothing);
// -1 for fewer than 2 points.
int PointInOutline(const TOutlineRecord &aRecord, int aCount, double aAmplitude, double aDistance);

} // namespace thresholdgeometry
