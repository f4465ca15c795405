// The threshold map side of the echo transmitter layer: the mask ADC offsets.

#include "HARTOstEchoTransmitter.h"

#include "ThresholdCurveDescriptor.h"
#include "ThresholdMapGeometry.h"

#include <cmath>

void THART_OstEchoTransmitter::CalcMaskADCOffsets()
{
    TThresholdCurveDescriptorSettings *d = FThresholdCurveDescriptorSettings;
    if (!d || FCalcedThresholdCurveDescriptorSettingsOffsetValues)
        return;
    FCalcedThresholdCurveDescriptorSettingsOffsetValues = true;
    TTHSettingsType *set = d->UserSettingsSet();
    TThresholdSettingsItems *main = set->MainThresholdSettings()->ThresholdSettingsItems();
    TThresholdSettingsItems *masks = set->MaskThresholdSettings()->ThresholdSettingsItems();
    for (int32_t i = 0; i < main->Count(); ++i) {
        TThresholdSettingsItem *p = main->GetItem(i);
        p->SetADCValue(uint16_t(p->ADCValue() + p->ADCOffset()));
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
        if (!lo || !lo->GetValueOkValid() || !hi->GetValueOkValid() || lo->DistValue() == hi->DistValue())
            continue;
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
