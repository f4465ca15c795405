#pragma once

// The threshold map computation's fixture: an engine with a hand-made echo map and
// user set.

#include "EchoInfoStorageHolder.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "HARTOstKx700Pro.h"
#include "ThresholdCurveDescriptor.h"

#include <memory>
#include <vector>

// Named: the unity build puts this file beside the other tests' helpers.
namespace thresholdmaptest {

constexpr double Step = 0.05; // metres per sample
constexpr int32_t Main = 110000;
constexpr int32_t Mask0 = 120000;
constexpr int32_t Mask1 = 120001;
constexpr int32_t Mask2 = 120002;

struct TMask
{
    double Distance;
    double Width;
    uint16_t ADC;
};

// An engine at firmware aP96 whose echo map 0 holds aSamples samples Step apart, and
// whose user set has the start, mid and end points at 1.0, 4.0 and 8.0 m with ADC
// 3000, 2000 and 1500 and the masks given (the others not valid and disabled), all
// marked modified so that the computation places them.
// The T400 and GL900 members place the samples by the sweep scale: P2026 0, P2027 Step,
// P2029 0 give the same distances.
template <class TEngine = THART_OstKx700Pro>
std::unique_ptr<TEngine> Fixture(double aP96, int32_t aSamples, const std::vector<TMask> &aMasks,
                                 bool aShowInhibit = true)
{
    std::unique_ptr<TEngine> e(NewObject<TEngine>(nullptr));
    e->SetParam(96, aP96);
    TEchoInfoStorageHolder *storage = e->EchoInfoStorageHolder();
    TEchoMapItems *map = storage->EchoMap(0);
    map->SetDistAndAmplUnit(QStringLiteral("m"), 45, QStringLiteral("dB"), 244);
    map->SetOneSampleDistanceValue(Step);
    map->SetOneSampleDistanceValueUnitCode(45);
    map->SetOneSampleDistValid(true);
    if (e->EchoMember() != TEchoTransmitterMember::Kx700Pro) {
        TEchoMapInfoParamItems *info = storage->EchoInfoParameters();
        for (const auto &[number, value] : {std::pair{2026, 0.0}, {2027, Step}, {2028, 0.0}, {2029, 0.0}}) {
            TEchoMapInfoParamItem *p = info->FindItemByParamNumberID(number);
            if (!p)
                p = info->AddNew(number, pdst_NotSegmented, true, nullptr, QString(), 3, 0xC0FF);
            p->SetValue(value);
        }
    }
    for (int32_t i = 0; i < aSamples; ++i)
        map->AddNewItem(uint16_t(100), i * Step, 10.0);
    storage->ThresholdMap()->SetShowInhibitItems(aShowInhibit);
    TTHSettingsType *set = e->ThresholdCurveDescriptorSettings()->UserSettingsSet();
    TThresholdSettingsItems *main = set->MainThresholdSettings()->ThresholdSettingsItems();
    const double distances[3] = {1.0, 4.0, 8.0};
    const uint16_t adcs[3] = {3000, 2000, 1500};
    for (int k = 0; k < 3; ++k) {
        TThresholdSettingsItem *p = main->GetItem(k);
        p->SetDistValue(distances[k]);
        p->SetADCValue(adcs[k]);
        p->SetEnabled(true);
        p->SetValueOkValid(true);
        p->SetModified(true);
    }
    TThresholdSettingsItems *masks = set->MaskThresholdSettings()->ThresholdSettingsItems();
    for (int m = 0; m < masks->Count(); ++m) {
        TThresholdSettingsItem *mask = masks->GetItem(m);
        const bool used = m < int(aMasks.size());
        mask->SetDistValue(used ? aMasks[size_t(m)].Distance : 0.0);
        mask->SetDistWidthValue(used ? aMasks[size_t(m)].Width : 0.0);
        mask->SetADCValue(used ? aMasks[size_t(m)].ADC : 0);
        mask->SetWidthCoarse(0);
        mask->SetEnabled(used);
        mask->SetValueOkValid(used);
        mask->SetModified(used);
    }
    return e;
}

inline TThresholdSettingsItems *MainOf(THART_OstEchoTransmitter &e)
{
    return e.ThresholdCurveDescriptorSettings()->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems();
}

inline TThresholdSettingsItems *MasksOf(THART_OstEchoTransmitter &e)
{
    return e.ThresholdCurveDescriptorSettings()->UserSettingsSet()->MaskThresholdSettings()->ThresholdSettingsItems();
}

} // namespace thresholdmaptest
