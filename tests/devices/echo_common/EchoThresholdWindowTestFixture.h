#pragma once

// What the echo window tests of the page-table echo transmitters share: an engine's
// threshold settings with a hand-made threshold line in a storage of its own, and the
// echo window over it, shown with click editing on.

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "EchoInfoStorageHolder.h"
#include "ThresholdCurveDescriptor.h"

#include <QApplication>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace echowindowtest {

struct TLinePoint
{
    int32_t Type;
    double Dist;
    double Ampl;
    bool Editable;
    int MaskItem; // -1: the main item of that position (700..702), -2: none
};

// A start point, a mask (900, 903, 904, 905, 908) and an end point.
inline std::vector<TLinePoint> MaskedThresholdLine()
{
    return {
        {700, 1.0, 3000, true, -1}, {900, 3.0, 800, false, 0}, {903, 3.0, 2000, true, 0}, {904, 4.0, 2000, true, 0},
        {905, 5.0, 2000, true, 0},  {908, 5.0, 800, false, 0}, {702, 8.0, 1500, true, -1},
    };
}

// Shows aWindow over aStorage with click editing on, drawn over a wide amplitude range
// (-100000..100000 over 0..10 m) so that a pixel is several hundred amplitude units.
template <class TWindow> void ShowForThresholdEditing(TWindow &aWindow, TEchoInfoStorageHolder *aStorage)
{
    aWindow.Init();
    aWindow.SetEchoInfoStorageHolder(aStorage);
    aWindow.resize(1000, 700);
    aWindow.show();
    aWindow.SetClickEditOn(true);
    aWindow.RefreshThresholdSeries();
    TChart *chart = aWindow.EchoListMapChart();
    chart->LeftAxis()->SetAutomatic(false);
    chart->LeftAxis()->SetMinMax(-100000, 100000);
    chart->BottomAxis()->SetAutomatic(false);
    chart->BottomAxis()->SetMinMax(0, 10);
    // Lay out first (editing shows the edit frame above the chart), then fit the axes.
    QApplication::processEvents();
    chart->Repaint();
}

// The window shown for threshold editing over the line. A recompute of the maps is only
// counted, so the hand-made line stays.
template <class TEngine, class TWindow> class TEchoThresholdWindowTest : public ::testing::Test
{
protected:
    void SetUpWindow(const std::vector<TLinePoint> &aLine)
    {
        Window.reset();
        Engine.reset(NewObject<TEngine>(nullptr));
        Storage = std::make_unique<TEchoInfoStorageHolder>();
        Storage->SetThresholdCurveDescriptorSettings(Engine->ThresholdCurveDescriptorSettings());
        // The sets stand for the device's, as read.
        Engine->ThresholdCurveDescriptorSettings()->SetValid(true);
        Recomputes = 0;
        RecomputeLink = std::make_unique<TEchoInfoSHEventLink>();
        RecomputeLink->SetOnStartReCalcThreholdMaps([this](QObject *) { ++Recomputes; });
        Storage->RegisterLink(RecomputeLink.get());
        TTHSettingsType *set = Engine->ThresholdCurveDescriptorSettings()->UserSettingsSet();
        TThresholdSettingsItems *main = set->MainThresholdSettings()->ThresholdSettingsItems();
        TThresholdSettingsItems *masks = set->MaskThresholdSettings()->ThresholdSettingsItems();
        TThresholdMapItems *map = Storage->ThresholdMap();
        for (const TLinePoint &p : aLine) {
            TThresholdSettingsItem *item = p.MaskItem >= 0 ? masks->GetItem(p.MaskItem)
                                           : p.MaskItem == -1 ? main->GetItem(p.Type - 700)
                                                              : nullptr;
            map->AddNewItem(p.Dist, QStringLiteral("m"), 45, p.Ampl, QStringLiteral("ADInc."), 0,
                            uint16_t(p.Ampl / 10), item, p.MaskItem >= 0 ? 2 : 1, p.Type, p.Editable, false);
        }
        Window = std::make_unique<TWindow>();
        ShowForThresholdEditing(*Window, Storage.get());
    }

    void TearDown() override
    {
        Window.reset();
        Storage->UnRegisterLink(RecomputeLink.get());
    }

    TThresholdSettingsItem *MaskItem() const
    {
        return Engine->ThresholdCurveDescriptorSettings()->UserSettingsSet()->MaskThresholdSettings()
            ->ThresholdSettingsItems()->GetItem(0);
    }
    TThresholdMapItem *Point(int aIndex) const { return Storage->ThresholdMap()->GetItem(aIndex); }

    std::unique_ptr<TEngine> Engine;
    std::unique_ptr<TEchoInfoStorageHolder> Storage;
    std::unique_ptr<TEchoInfoSHEventLink> RecomputeLink;
    int Recomputes = 0;
    std::unique_ptr<TWindow> Window;
};

} // namespace echowindowtest
