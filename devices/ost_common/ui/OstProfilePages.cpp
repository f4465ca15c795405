#include "OstProfilePages.h"

#include "BaseFrames.h"

void BindOstProfilePages(const TOstProfilePages &aPages, const TOstProfileHandlers &aHandlers)
{
    const TChange_Event change = aHandlers.ParamChanged;
    aPages.Application->SetOnChangeParamValue(change);
    aPages.Application->SetOnChangeCalcSystemMode(
        [calcSystem = aHandlers.CalcSystemChanged](QObject *, bool metric) { calcSystem(metric); });
    aPages.Application->SetOnChangeEngineeringUnit(
        [unit = aHandlers.EngineeringUnitChanged](QObject *, int32_t, const QString &text) { unit(text); });
    aPages.Application->SetCalcSystemAndEngUnitsTable(aPages.CalcSystemAndUnits);
    aPages.Application->SetOperatingModeTable(aPages.OperatingModes);

    const std::function<void()> refresh = aHandlers.RefreshUnits;
    aPages.MeasureConfig->SetOnChangeParamValue([change, refresh](QObject *sender, uint8_t p, uint16_t d, float v) {
        change(sender, p, d, v);
        refresh();
    });
    aPages.MeasureConfig->SetOnMeasureModeIndexChange(
        [modeChanged = aHandlers.MeasureModeChanged, refresh](QObject *, int32_t mode) {
            if (modeChanged)
                modeChanged(mode);
            refresh();
        });
    aPages.MeasureConfig->SetMeresModNum(aPages.MeasureModeCount);
    aPages.MeasureConfig->SetMeresiModAndMeasureUnitItemsTable(aPages.MeasureModesAndUnits);

    aPages.Outputs->SetOnChangeParamValue(change);
    aPages.MeasureOptimalize->SetOnChangeParamValue(change);
}
