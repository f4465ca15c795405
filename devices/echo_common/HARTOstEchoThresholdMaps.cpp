// The threshold map side of the echo transmitter layer: the mask ADC offsets and the
// threshold map computation.

#include "HARTOstEchoTransmitter.h"

#include "EchoInfoStorageHolder.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "ThresholdCurveDescriptor.h"
#include "ThresholdMapGeometry.h"
#include "ThresholdMapItems.h"
#include "ThresholdMapSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Corrects the ADC values of the threshold settings by their offsets and turns the settings into
// the points of the threshold map. CalcMaskADCOffsets corrects the main points first, because each
// mask takes its own offset from how far the main line has moved at its distance.
// CalcThresholdMaps has BeginThresholdMapRun fill one run record, then passes it through a fixed
// chain of steps. BeforeThresholdMapPoints and AfterThresholdMapPoints bracket that chain and
// build a lifted copy for the interface map. EchoTraits selects the branches that depend on the
// device.
void THART_OstEchoTransmitter::CalcMaskADCOffsets()
{
    TThresholdCurveDescriptorSettings *d = FThresholdCurveDescriptorSettings;
    if (!d || FCalcedThresholdCurveDescriptorSettingsOffsetValues)
        return;
    // The offsets are added onto the stored values, so a second pass would add them twice. The
    // flag is set before the work starts and turns later calls away.
    FCalcedThresholdCurveDescriptorSettingsOffsetValues = true;
    TTHSettingsType *set = d->UserSettingsSet();
    TThresholdSettingsItems *main = set->MainThresholdSettings()->ThresholdSettingsItems();
    TThresholdSettingsItems *masks = set->MaskThresholdSettings()->ThresholdSettingsItems();
    for (int32_t i = 0; i < main->Count(); ++i) {
        TThresholdSettingsItem *p = main->GetItem(i);
        // A device's offset may be any 32-bit number: the sum stays within the value's range.
        p->SetADCValue(uint16_t(std::clamp<int64_t>(int64_t(p->ADCValue()) + p->ADCOffset(), 0, UINT16_MAX)));
    }
    for (int32_t m = 0; m < masks->Count(); ++m) {
        TThresholdSettingsItem *mask = masks->GetItem(m);
        if (!mask->GetValueOkValid() || !mask->Enabled())
            continue;
        const double x = mask->DistValue();
        const TThresholdSettingsItem *lo = nullptr;
        const TThresholdSettingsItem *hi = nullptr;
        for (int32_t j = 0; j + 1 < main->Count(); ++j) {
            // A distance that is not a number passes the upper bound.
            if (main->GetItem(j)->DistValue() <= x && !(x > main->GetItem(j + 1)->DistValue())) {
                lo = main->GetItem(j);
                hi = main->GetItem(j + 1);
                break;
            }
        }
        // No segment is found when there are fewer than two main points or the mask lies outside
        // them. Equal distances give no slope to interpolate on. Such a mask keeps its values.
        if (!lo || !lo->GetValueOkValid() || !hi->GetValueOkValid() || lo->DistValue() == hi->DistValue())
            continue;
        // The main line is evaluated at the mask twice, without and with the offsets. With points
        // at 1 and 3, values 1000 and 2000 and offsets 100 and 200, a mask at 2 gets 1500 and
        // 1650, hence an offset of 150.
        const double a = thresholdgeometry::LineValueAt(x, lo->DistValue(), lo->GetAdcValueWithoutOffset(),
                                                        hi->DistValue(), hi->GetAdcValueWithoutOffset());
        const double b =
            thresholdgeometry::LineValueAt(x, lo->DistValue(), lo->ADCValue(), hi->DistValue(), hi->ADCValue());
        const double offset = std::trunc(b - a);
        if (!std::isfinite(offset) || std::abs(offset) > 65535)
            continue;
        mask->SetADCOffset(int32_t(offset));
        mask->SetADCValue(uint16_t(mask->ADCValue() + mask->ADCOffset()));
    }
}


// --- the threshold map ---

namespace {

// The highest ADC value, 2^12 - 1. It serves as the fallback inhibit level and as the ceiling for
// lifted points.
constexpr double FullScale = 4095;

} // namespace

// Takes the level from the main curve's start point if the traits ask for it;
// ThresholdEndInhibitLevel does the same with the last point. Older firmware, a missing descriptor
// or a missing point gives full scale instead.
uint16_t THART_OstEchoTransmitter::ThresholdStartInhibitLevel() const
{
    if (!EchoTraits().InhibitLevelsFromMainItems)
        return ThresholdInhibitLevel();
    const TThresholdSettingsItem *start =
        FThresholdCurveDescriptorSettings
            ? FThresholdCurveDescriptorSettings->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems()->StartPoint()
            : nullptr;
    return IsFw208OrLater() && start ? start->ADCValue() : uint16_t(FullScale);
}

uint16_t THART_OstEchoTransmitter::ThresholdEndInhibitLevel() const
{
    if (!EchoTraits().InhibitLevelsFromMainItems)
        return ThresholdInhibitLevel();
    const TThresholdSettingsItem *last =
        FThresholdCurveDescriptorSettings
            ? FThresholdCurveDescriptorSettings->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems()->LastItem()
            : nullptr;
    return IsFw208OrLater() && last ? last->ADCValue() : uint16_t(FullScale);
}

bool THART_OstEchoTransmitter::IsInterfaceModeByP00() const
{
    // The bound keeps the conversion to a 64-bit integer defined; a value that is not a number or
    // is infinite means no interface mode.
    const double p00 = std::nearbyint(FParamTable[0].Value);
    if (!std::isfinite(p00) || std::abs(p00) > 1e15)
        return false;
    // The digit is counted from the left after padding to four places: 12 becomes "0012" and its
    // fourth digit is 2, while 12345 is not padded and has 4 there.
    const QString digits = QStringLiteral("%1").arg(qint64(p00), 4, 10, QLatin1Char('0'));
    return digits.size() >= 4 && digits.at(3) == QLatin1Char('2');
}

// Empties the interface map and works out the lift for this run. It reads the descriptor settings
// unguarded, so it must run after BeginThresholdMapRun has checked them.
void THART_OstEchoTransmitter::BeforeThresholdMapPoints()
{
    if (!EchoTraits().HasInterfaceThresholdMap)
        return;
    TThresholdMapItems *face = FEchoInfoStorageHolder->InterfaceThresholdMap();
    face->DelAllItems();
    face->SetRefreshFlag();
    // Reset before the early return, so a run without the three items does not reuse the lift of
    // the run before.
    FInterfaceThresholdOffset = 0;
    TEchoMapInfoParamItems *info = FEchoInfoStorageHolder->EchoInfoParameters();
    TEchoMapInfoParamItem *p35 = info->FindItemByParamNumberID(35);
    TEchoMapInfoParamItem *p4000 = info->FindItemByParamNumberID(4000);
    TEchoMapInfoParamItem *p4001 = info->FindItemByParamNumberID(4001);
    if (!p35 || !p4000 || !p4001)
        return;
    const double gain = FThresholdCurveDescriptorSettings->GetAktUserGainValue();
    p4001->SetValue(gain);
    // Parameter 35 loses its fraction before the gain is applied, and the product is then rounded:
    // 10.7 with a gain of 1.5 gives 10 * 1.5 = 15.
    const double lift = std::nearbyint(std::trunc(p35->Value()) * gain);
    p4000->SetValue(lift);
    // An offset without a 16-bit form lifts nothing.
    FInterfaceThresholdOffset = std::isfinite(lift) && std::abs(lift) <= 65535 ? int32_t(lift) : 0;
}

void THART_OstEchoTransmitter::AfterThresholdMapPoints()
{
    if (!EchoTraits().HasInterfaceThresholdMap)
        return;
    TThresholdMapItems *th = FEchoInfoStorageHolder->ThresholdMap();
    TThresholdMapItems *face = FEchoInfoStorageHolder->InterfaceThresholdMap();
    // Outside interface mode the map stays as BeforeThresholdMapPoints left it, empty, and only
    // its refresh flag is cleared.
    if (IsInterfaceModeByP00()) {
        const int32_t lift = FInterfaceThresholdOffset;
        for (int32_t i = 0; i < th->Count(); ++i) {
            const TThresholdMapItem *p = th->GetItem(i);
            // A lift above full scale is dropped for that point alone.
            const double ampl = lift + p->AmplValue() <= FullScale ? p->AmplValue() + lift : p->AmplValue();
            // The amplitude and the ADC value are tested separately, so one may be lifted while
            // the other is not. With a lift of 200, 3800 becomes 4000 but 3900 stays 3900.
            const uint16_t ad = lift + p->ADValue() <= FullScale ? uint16_t(p->ADValue() + lift) : p->ADValue();
            face->AddNewItem(p->DistValue(), p->DistUnitStr(), p->DistUnitCode(), ampl, p->AmplUnitStr(),
                             p->AmplUnitCode(), ad, nullptr, p->GroupID(), p->TypeID(), false, true);
        }
    }
    face->ClearRefreshFlag();
}

// Returns false before anything is changed if the descriptor, echo map 0 or the threshold map is
// missing, so the old points then stay. On success the threshold map is empty and its refresh flag
// is set until CalcThresholdMaps clears it.
bool THART_OstEchoTransmitter::BeginThresholdMapRun(thresholdmap::TRun &aRun)
{
    TThresholdCurveDescriptorSettings *d = FThresholdCurveDescriptorSettings;
    TEchoMapItems *echo = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->EchoMap(0) : nullptr;
    TThresholdMapItems *th = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->ThresholdMap() : nullptr;
    if (!d || !echo || !th)
        return false;
    TTHSettingsType *set = d->UserSettingsSet();
    aRun.Map = th;
    aRun.Echo = echo;
    aRun.Main = set->MainThresholdSettings()->ThresholdSettingsItems();
    aRun.Masks = set->MaskThresholdSettings()->ThresholdSettingsItems();
    aRun.Inhibit = th->ShowInhibitItems();
    aRun.MapUnit = echo->DistUnitCode();
    // The four conversions hold this object, so the run must not outlive the transmitter.
    aRun.IndexToDistance = [this](int32_t aIndex, uint8_t aUnit) { return SampleIndexToDistance(aIndex, aUnit); };
    aRun.DistanceToIndex = [this](uint8_t aUnit, double aDistance) { return DistanceToSampleIndex(aUnit, aDistance); };
    aRun.WidthToCount = [this](uint8_t aUnit, double aWidth) { return WidthToSampleCount(aUnit, aWidth); };
    aRun.CountToWidth = [this](uint8_t aUnit, int32_t aCount) { return SampleCountToWidth(aUnit, aCount); };
    aRun.Outlines = {};
    aRun.MovedEnd = nullptr;
    aRun.MasksLeftOut.clear();
    th->DelAllItems();
    th->SetRefreshFlag();
    BeforeThresholdMapPoints();
    aRun.InhibitLevel = ThresholdInhibitLevel();
    return true;
}

void THART_OstEchoTransmitter::CalcThresholdMaps()
{
    using namespace thresholdmap;
    TRun run;
    if (!BeginThresholdMapRun(run))
        return;
    AddStartInhibit(run, ThresholdStartInhibitLevel());
    PlaceModifiedMainItems(run, ThresholdRecheckModifiedValidity());
    AddMainPoints(run, ThresholdInhibitRisesShown());
    AddMovedEnd(run);
    AddEndInhibit(run, ThresholdInhibitRisesShown(), ThresholdEndInhibitLevel());
    PlaceModifiedMasks(run, ThresholdRecheckModifiedValidity());
    LeaveOutNestedMasks(run);
    AddMaskPoints(run);
    // Points were appended by kind, not by distance. They are put in order before the crossing
    // steps work on them.
    run.Map->Sort();
    AddMaskCrossings(run);
    AddInhibitCrossings(run);
    HideCoveredPoints(run);
    run.Map->DelAllNotVisibleItems();
    // The interface map is copied from the finished list, after hidden points are gone; calling
    // this earlier would copy them too.
    AfterThresholdMapPoints();
    run.Map->ClearRefreshFlag();
}
