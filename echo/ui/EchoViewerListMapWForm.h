#pragma once

#include "BaseListMapWForm.h"
#include "ListMapViewerLogic.h"

#include <optional>
#include <vector>

// An echo list/map window drawn by the echo viewer's rules: the drawing switches of
// TEchoViewerSettings redraw from the storage, and the points of a drawing go into the
// series with the selected echo in the selection colour. The echo data viewer and the
// device echo windows that draw the same way derive it.
class TEchoViewerListMapWForm : public TBaseListMapWForm
{
    Q_OBJECT
public:
    using TBaseListMapWForm::TBaseListMapWForm;

    bool EnableShowADIncremensSerieses() const { return FEnableShowADIncremensSeries; }
    virtual void SetDistGainModeOn(bool value);
    virtual void SetShowAdoJel(bool value);
    virtual void SetNotShowAdoJelOffszetDist(double distance);
    virtual void SetThresholdLineLogOrLinMode(uint8_t value);

protected:
    void FillSeries(int index, const std::vector<TEchoViewerPoint> &points);
    // The bottom axis and both extra distance axes take that fixed range; none leaves them.
    void SetBottomAxesRange(const std::optional<TEchoViewerRange> &range);
    // The info parameters' distance labels (max. distance or zero level, dead zone) on the
    // blue axis, bold in its grid colour, the red axis hidden; false without a storage or
    // the extra axes (nothing done).
    bool DrawInfoAxisLabels(bool adIncDrawing);
    // The amplitude axis from its data up to above the highest point of the echo map, the
    // threshold line and the echo marks, rounded up to its increment with room for the
    // marks' labels; following its data while none of them has a point.
    void FitLeftAxisMaximum();

    TEchoViewerSettings FSettings;
    bool FEnableShowADIncremensSeries = false;
};
