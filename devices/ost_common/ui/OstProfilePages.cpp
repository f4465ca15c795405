/*
 * Connects the pages of a programming window so that a change of unit system, engineering unit or
 * measurement mode reaches the others. Bind installs the handlers and fills the lists; later
 * changes first update the pages that depend on them and then end in RefreshUnits. That method
 * asks the family's function which units suit the current mode and passes them to the outputs
 * page, the added length pages and the window.
 */
#include "OstProfilePages.h"

#include "BaseFrames.h"
#include "HARTOstGenericPrgWForm.h"
#include "ModeUnitConfigFrame.h"
#include "PageControls.h"

#include <QLabel>

TOstProfileBinding::TOstProfileBinding(THARTOstGenericPrgWForm *aWindow, const TOstProfilePages &aPages,
                                       TOstUnitsForMode aUnitsForMode)
    : FWindow(aWindow), FPages(aPages), FUnitsForMode(std::move(aUnitsForMode))
{
}

void TOstProfileBinding::Bind(const TChange_Event &aChange, const std::function<void(int32_t aMode)> &aModeChanged)
{
    FPages.Application->SetOnChangeParamValue(aChange);
    // The handlers keep a pointer to this object, so it must outlive the pages' use of them and
    // must not be moved.
    FPages.Application->SetOnChangeCalcSystemMode([this](QObject *, bool metric) { CalcSystemChanged(metric); });
    FPages.Application->SetOnChangeEngineeringUnit(
        [this](QObject *, int32_t, const QString &text) { EngineeringUnitChanged(text); });
    FPages.Application->SetCalcSystemAndEngUnitsTable(FPages.Tables.CalcSystemAndUnits);
    FPages.Application->SetOperatingModeTable(FPages.Tables.OperatingModes);

    FPages.MeasureConfig->SetOnChangeParamValue([this, aChange](QObject *sender, uint8_t p, uint16_t d, float v) {
        // The edit is passed on before the units are refreshed, so the refresh comes after the
        // window has been told of the new value.
        aChange(sender, p, d, v);
        RefreshUnits();
    });
    FPages.MeasureConfig->SetOnMeasureModeIndexChange([this, aModeChanged](QObject *, int32_t mode) {
        // The window's own mode handler is optional; an empty one is skipped and the units are
        // still refreshed.
        if (aModeChanged)
            aModeChanged(mode);
        RefreshUnits();
    });
    FPages.MeasureConfig->SetMeresModNum(FPages.Tables.MeasureModeCount);
    FPages.MeasureConfig->SetMeresiModAndMeasureUnitItemsTable(FPages.Tables.MeasureModesAndUnits);

    FPages.Outputs->SetOnChangeParamValue(aChange);
    FPages.MeasureOptimalize->SetOnChangeParamValue(aChange);
}

void TOstProfileBinding::AddLengthUnitPage(std::function<void(const QString &aUnit)> aSetUnit,
                                           const QList<QLabel *> &aLabels)
{
    // A negative number means that the unit list is tied to no parameter. The labels are then left
    // unmarked, but the page still receives its units; null labels are skipped.
    const int unitParameter = pagecontrols::ShownParameter(FPages.Application->EngineeringUnits_ComboBox());
    for (QLabel *label : aLabels)
        if (label && unitParameter >= 0)
            pagecontrols::ShowsParameter(label, unitParameter);
    FLengthUnitPages.push_back(std::move(aSetUnit));
}

void TOstProfileBinding::CalcSystemChanged(bool aMetric)
{
    // Metric is system 0 and the other system is 1.
    FWindow->SetSystemCalculationMode(aMetric ? 0 : 1);
    FWindow->SetMarkedLabelsText(FPages.Application->Mertekegyseg());
    const int32_t system = FPages.Application->CalculationSystem_ItemIndex();
    FPages.MeasureConfig->SetMertekEgysegRendszerType(system);
    FPages.MeasureOptimalize->SetCalcSystemType(system);
    RefreshUnits();
}

void TOstProfileBinding::EngineeringUnitChanged(const QString &aUnit)
{
    FWindow->SetMarkedLabelsText(aUnit);
    FPages.MeasureConfig->SetMertekegyseg(aUnit);
    FPages.MeasureOptimalize->SetMertekegyseg(aUnit);
    RefreshUnits();
}

void TOstProfileBinding::RefreshUnits()
{
    const TOstModeUnits units =
        FUnitsForMode(FPages.MeasureConfig->MeasurementModeIndex(), FPages.Application->Mertekegyseg(),
                      FPages.MeasureConfig->VolumeMassMertekegyseg());
    // When the family's function gives no outputs unit, the page keeps the one it has.
    if (units.OutputsUnit)
        FPages.Outputs->SetMertekegyseg(*units.OutputsUnit);
    // Length pages take the engineering unit itself whatever the mode, even when the outputs page
    // is given a different unit.
    for (const auto &setUnit : FLengthUnitPages)
        setUnit(FPages.Application->Mertekegyseg());
    FWindow->SetVMTUnits(units.VMTInputUnit, units.VMTOutputUnit);
}
