/*
 * Assembles the NL programming window from frames the member classes hand in and keeps them in
 * step with the parameter container. The constructor builds the pages and then FProfile, and Init
 * binds the edits. After that UpdateProfileFields fills the controls from the container, and edits
 * go back through SetParamValueAtDigit. The base class does what both members share, while
 * UpdateMemberFields and UnitsForMode supply each member's own rows and units. Values are
 * addressed by parameter and decimal digit, with digit 0 for the whole value.
 */
#include "HARTOstNLxxxPrgWForms.h"

#include "BaseFrames.h"
#include "DevIdentFrames.h"
#include "HARTOstGeneric.h"
#include "MyBaseComboBox.h"
#include "NLxxxParameters.h"
#include "OstMemberWindows.h"
#include "OstProfilePages.h"
#include "PageControls.h"
#include "ShownValue.h"
#include "ParameterHolder.h"
#include "TankFlowFrames.h"
#include "VMTOnOffFrame.h"

#include <QVBoxLayout>
#include <cmath>

namespace {

// The rows both NL members share beyond the pattern's: temperature, rounding, the
// offsets and the fixed current.
void UpdateNLx00Fields(const TParameterItems &aItems, TMeasureConfigFrame_NLx00 *aConfig,
                       TOutputsFrame_NLx00 *aOutputs)
{
    aConfig->SetRounding_ItemIndex(aItems.GetPValueATDigitInteger(nlxxx::PRounding, 1));
    // P2 is shared with the measurement unit: a value of 21 gives temperature mode 1 here, and
    // UpdateProfileFields takes unit index 2 from digit 2.
    aConfig->SetTemperatureMode_ItemIndex(aItems.GetPValueATDigitInteger(nlxxx::PTemperatureModeAndUnit, 1));
    aConfig->SetP4_Value(aItems.GetPValueATDigitSingle(nlxxx::PLevelOffset));
    aConfig->SetP5_Value(aItems.GetPValueATDigitSingle(nlxxx::PDistanceOffset));
    aOutputs->SetFixOutputCurrent(aItems.GetPValueATDigitSingle(nlxxx::PFixOutputCurrent));
}

} // namespace

// ============================================================ THARTOstNLxxxPrgWForm

THARTOstNLxxxPrgWForm::THARTOstNLxxxPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder,
                                             const TNLxxxWindowTexts &aTexts, const TNLxxxMemberTables &aTables,
                                             TModeUnitConfigFrame *aMeasureConfig, TOutputsFrame *aOutputs,
                                             TMeasureOptimalizeFrame *aOptimalize)
    : THARTOstGenericPrgWForm(AOwner, aParameterHolder), FMERAndME(aTables.CalcSystemAndUnits),
      FMeasureModAndME(aTables.MeasureModeAndUnits), FModeCount(aTables.ModeCount),
      FMeasureConfigFrm(aMeasureConfig), FOutputsFrm(aOutputs), FMeasureOptimalizeFrm(aOptimalize)
{
    setObjectName(QStringLiteral("HARTOst%1PrgWForm").arg(aTexts.Member));
    setWindowTitle(aTexts.Caption());
    // Has to exist before FProfile, which is given its pointer below.
    FOperatingMode = new TStringHolder(this);
    FOperatingMode->SetStrings(aTables.OperatingModes);
    BuildPages(aTexts, aTables.TankPages);
    // Made after BuildPages, since it is handed the frames created there. It also takes the
    // addresses of FMERAndME and FMeasureModAndME, so both must stay in place as long as the
    // profile is used. UnitsForMode is virtual and the member's override is not reachable while
    // this constructor runs, so no unit refresh may happen before construction is over.
    FProfile.emplace(this, OstProfilePagesOf(*this, {&FMERAndME, FOperatingMode, &FMeasureModAndME, FModeCount}),
                     [this](int32_t aMode, const QString &aEngineeringUnit, const QString &aVolumeMassUnit) {
                         return UnitsForMode(aMode, aEngineeringUnit, aVolumeMassUnit);
                     });
}

void THARTOstNLxxxPrgWForm::BuildPages(const TNLxxxWindowTexts &aTexts, bool aTankPages)
{
    SetOstMemberDevicePage(this, aTexts.DeviceTabCaption(), aTexts.DeviceName());

    FApplicationFrm = new TApplication_Frame;
    FApplicationFrm->setObjectName(QStringLiteral("ApplicationFrm"));
    FApplicationFrm->ShowsParameter(nlxxx::PApplication);
    FBasicPages << FramePage(AddBasicPage(tr("Application")), FApplicationFrm);
    FBasicPages << FramePage(AddBasicPage(tr("Measurement configuration")), FMeasureConfigFrm);
    // A mode or unit the device did not give shows so, not the list's first line.
    pagecontrols::ShowsParameter(FMeasureConfigFrm->MeasurementMode_ComboBox(), nlxxx::PMeasurementMode);
    pagecontrols::ShowsParameter(FMeasureConfigFrm->MeasurementUnit_Combobox(), nlxxx::PTemperatureModeAndUnit);
    // The unit list's lines are those of the measurement mode.
    shownvalue::AlsoFollows(FMeasureConfigFrm->MeasurementUnit_Combobox(), nlxxx::PMeasurementMode);
    FBasicPages << FramePage(AddBasicPage(tr("Outputs")), FOutputsFrm);
    FBasicPages << FramePage(AddBasicPage(tr("Measurement optimalization")), FMeasureOptimalizeFrm);
    // Returning here leaves both the tank and the linearisation frame uncreated. Later code tests
    // only FTankSiloAlakFrm before it uses either of them, so the two have to be created together.
    if (!aTankPages)
        return;
    FTankSiloAlakFrm = new TTankSiloAlakFrame;
    FTankSiloAlakFrm->setObjectName(QStringLiteral("TankSiloAlakFrm"));
    FBasicPages << FramePage(AddBasicPage(tr("Tank parameters"), tr("Volume measurement")), FTankSiloAlakFrm);
    FVMTOnOffFrm = new TVMTOnOffWithRightPanel;
    FVMTOnOffFrm->setObjectName(QStringLiteral("VMTOnOffFrm"));
    FBasicPages << FramePage(AddBasicPage(tr("Linearization curve"), tr("VMT")), FVMTOnOffFrm);
}

void THARTOstNLxxxPrgWForm::Init()
{
    THARTOstGenericPrgWForm::Init();
    BindFrames();
    // The outputs' and the tank's units follow P00 (mode, unit and system): while it is not
    // read they show "-", not a unit of the lists' the device never gave.
    QList<QLabel *> units;
    // The casts pick the labels by the frame's real type, so a member whose outputs frame lacks
    // them simply adds none. With relay and tank pages the list reaches at most 2 + 2 + 5 = 9
    // labels.
    if (auto *outputs = dynamic_cast<TOstOutputsFrame *>(FOutputsFrm))
        units << outputs->Unit4mALabel << outputs->Unit20mALabel;
    if (auto *relay = dynamic_cast<TOutputsFrame_NL700 *>(FOutputsFrm))
        units << relay->RelayENUnitLabel << relay->RelayDENUnitLabel;
    if (FTankSiloAlakFrm)
        for (int i = 0; i < 5; ++i)
            units << FTankSiloAlakFrm->UnitLabel(i);
    SetEngineeringUnitParameter(nlxxx::PApplication, units);
    FinishOstMemberPrgWFormInit(this);
}

void THARTOstNLxxxPrgWForm::BindFrames()
{
    // One path for the edits of the profile's pages, the tank page and the linearisation page: the
    // sender is ignored, and number, digit and value go on to SetParamValueAtDigit.
    const auto change = [this](QObject *, uint8_t p, uint16_t d, float v) { SetParamValueAtDigit(p, d, v); };
    FProfile->Bind(change);
    if (!FTankSiloAlakFrm)
        return;
    FTankSiloAlakFrm->SetOnChangeParamValue(change);
    // The tank's dimensions are lengths in the engineering unit.
    FProfile->AddLengthUnitPage([this](const QString &aUnit) { FTankSiloAlakFrm->SetMertekegyseg(aUnit); },
                                {FTankSiloAlakFrm->UnitLabel(0), FTankSiloAlakFrm->UnitLabel(1),
                                 FTankSiloAlakFrm->UnitLabel(2), FTankSiloAlakFrm->UnitLabel(3),
                                 FTankSiloAlakFrm->UnitLabel(4)});
    // Reached only with tank pages, when FVMTOnOffFrm exists.
    BindVMTFrame(FVMTOnOffFrm, change);
}

// Copies the container into the controls, with the choices that decide a list's content before the
// index into that list. Without a parameter holder the controls keep what they show.
void THARTOstNLxxxPrgWForm::UpdateProfileFields()
{
    TParameterHolder *holder = ParameterHolder();
    if (!holder)
        return;
    const TParameterItems &items = *holder->Parameters();
    // A parameter the container lacks reads as -1 (a digit: nothing selected) or 0.
    FApplicationFrm->SetOperatingMode_ItemIndex(items.GetPValueATDigitInteger(nlxxx::PApplication, 1));
    // The system comes before the unit, whose index counts within the list of that system. A P0 of
    // 110 gives system 1, unit index 1 and operating mode 0, so CalcSystemChanged gets false. A
    // missing P0 reads as -1, and then the system is not switched.
    const int32_t system = items.GetPValueATDigitInteger(nlxxx::PApplication, 3);
    FApplicationFrm->SetCalculationSystem_ItemIndex(system);
    if (system >= 0)
        CalcSystemChanged(system == 0);
    FApplicationFrm->SetEngineeringUnits_ItemIndex(items.GetPValueATDigitInteger(nlxxx::PApplication, 2));
    FMeasureConfigFrm->SetMeasurementModeIndex(items.GetPValueATDigitInteger(nlxxx::PMeasurementMode, 1));
    // Set after the mode, because the lines of the unit list depend on it.
    FMeasureConfigFrm->SetMeasureUnitIndex(items.GetPValueATDigitInteger(nlxxx::PTemperatureModeAndUnit, 2));
    FOutputsFrm->SetOutputValueFor4mA(items.GetPValueATDigitSingle(nlxxx::PValueFor4mA));
    FOutputsFrm->SetOutputValueFor20mA(items.GetPValueATDigitSingle(nlxxx::PValueFor20mA));
    FOutputsFrm->SetErrorIndication_ItemIndex(items.GetPValueATDigitInteger(nlxxx::PCurrentOutputModes, 1));
    FMeasureOptimalizeFrm->SetSpecificGravity(items.GetPValueATDigitSingle(nlxxx::PSpecificGravity));
    if (FTankSiloAlakFrm) {
        FTankSiloAlakFrm->SetTartalyAlak_ItemIndex(items.GetPValueATDigitInteger(nlxxx::PTankShape, 1));
        FTankSiloAlakFrm->SetTartalyAlak_b_ItemIndex(items.GetPValueATDigitInteger(nlxxx::PTankShape, 2));
        // The five dimensions are consecutive parameters: i = 0 reads P41 and i = 4 reads P45.
        for (int i = 0; i < 5; ++i)
            FTankSiloAlakFrm->SetTartalySiloMeret(
                i, items.GetPValueATDigitSingle(uint16_t(nlxxx::PFirstTankDimension + i)));
        FVMTOnOffFrm->SetLinearizalas_ItemIndex(items.GetPValueATDigitInteger(nlxxx::PLinearisation, 1));
    }
    UpdateMemberFields(items);
    // Comes last, so that the units are worked out from the mode, unit and system just set.
    RefreshUnitsByMeasurementMode();
}

void THARTOstNLxxxPrgWForm::RefreshUnitsByMeasurementMode() { FProfile->RefreshUnits(); }

// ============================================================ the members

THARTOstNL700PrgWForm::THARTOstNL700PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : THARTOstNLxxxPrgWForm(AOwner, aParameterHolder, {QStringLiteral("NL700"), QStringLiteral("HALVERIN")},
                            NL700MemberTables(), CreateDeviceFrame<TMeasureConfigFrame_NLx00>(), new TOutputsFrame_NL700,
                            CreateDeviceFrame<TMeasureOptimalizeFrame_NL700>())
{
}

// The static_cast holds because the NL700 constructor passes in a TMeasureConfigFrame_NLx00; a
// change of frame type there must be made here too.
TMeasureConfigFrame_NLx00 *THARTOstNL700PrgWForm::NLConfigFrm() const
{
    return static_cast<TMeasureConfigFrame_NLx00 *>(MeasureConfigFrm());
}

// Relies on the constructor's new TOutputsFrame_NL700 in the same way.
TOutputsFrame_NL700 *THARTOstNL700PrgWForm::NL700OutputsFrm() const
{
    return static_cast<TOutputsFrame_NL700 *>(OutputsFrm());
}

TMeasureOptimalizeFrame_NL700 *THARTOstNL700PrgWForm::NL700OptimalizeFrm() const
{
    return static_cast<TMeasureOptimalizeFrame_NL700 *>(MeasureOptimalizeFrm());
}

void THARTOstNL700PrgWForm::UpdateMemberFields(const TParameterItems &aItems)
{
    TOutputsFrame_NL700 *outputs = NL700OutputsFrm();
    UpdateNLx00Fields(aItems, NLConfigFrm(), outputs);
    // Digit 2 of P12; the shared update has already taken the error indication from digit 1.
    outputs->SetCurrentGeneratorMode_ItemIndex(aItems.GetPValueATDigitInteger(nlxxx::PCurrentOutputModes, 2));
    // The mode last: "Off" disables what the function's rule would enable.
    outputs->SetRelayFunction_ItemIndex(aItems.GetPValueATDigitInteger(nlxxx::PRelayModeFunctionInversion, 2));
    outputs->SetRelayInvertalas_ItemIndex(aItems.GetPValueATDigitInteger(nlxxx::PRelayModeFunctionInversion, 3));
    outputs->SetRelayMukodesiMod_ItemIndex(aItems.GetPValueATDigitInteger(nlxxx::PRelayModeFunctionInversion, 1));
    outputs->SetRelayMeghuzasiErtek(aItems.GetPValueATDigitSingle(nlxxx::PRelayEnergisedValue));
    outputs->SetRelayElengedesiErtek(aItems.GetPValueATDigitSingle(nlxxx::PRelayDeEnergisedValue));
    // The delay is a plain number, so it is read whole with digit 0, unlike the packed digits of
    // P13 above.
    outputs->SetRelayKesleltetesiErtek(aItems.GetPValueATDigitInteger(nlxxx::PRelayDelayTime, 0));
    // Also read whole: a P20 of 25 is passed on as 25, where the NL800's digit 1 would give 5.
    MeasureOptimalizeFrm()->SetDampingTime(aItems.GetPValueATDigitInteger(nlxxx::PDampingTime, 0));
}

TNLxxxUnitRefresh THARTOstNL700PrgWForm::UnitsForMode(int32_t aMode, const QString &aEngineeringUnit,
                                                      const QString &aVolumeMassUnit) const
{
    // The flag is all that sets the members' unit rules apart: false here, true for the NL800.
    return NLxxxUnitRefresh(false, aMode, aEngineeringUnit, aVolumeMassUnit);
}

// Sends the version parameters to the device box and leaves other numbers to the base class.
void THARTOstNL700PrgWForm::UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord)
{
    switch (aIndex) {
    case 96:
    case 97:
        // P96 and P97 write to the same version field and arrive one at a time, so the text shown
        // so far is passed in with the new value.
        DeviceInfoBox()->SetDeviceSW_Version(
            NL700SoftwareVersionText(uint16_t(aIndex), float(aRecord.Value), DeviceInfoBox()->DeviceSW_Version()));
        break;
    case 98: DeviceInfoBox()->SetDeviceHW_Version(NL700HardwareVersionText(float(aRecord.Value))); break;
    default: THARTOstNLxxxPrgWForm::UpdateFieldsFromParameter(aIndex, aRecord); break;
    }
}

THARTOstNL800PrgWForm::THARTOstNL800PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : THARTOstNLxxxPrgWForm(AOwner, aParameterHolder, {QStringLiteral("NL800"), QStringLiteral("HALVERIN")},
                            NL800MemberTables(), CreateDeviceFrame<TMeasureConfigFrame_NLx00>(), new TOutputsFrame_NLx00,
                            CreateDeviceFrame<TMeasureOptimalizeFrame_NL800>())
{
}

TMeasureConfigFrame_NLx00 *THARTOstNL800PrgWForm::NLConfigFrm() const
{
    return static_cast<TMeasureConfigFrame_NLx00 *>(MeasureConfigFrm());
}

// The NL800 constructor creates the plain NLx00 outputs frame, with no relay controls, so this
// must not be cast to the NL700 type.
TOutputsFrame_NLx00 *THARTOstNL800PrgWForm::NL800OutputsFrm() const
{
    return static_cast<TOutputsFrame_NLx00 *>(OutputsFrm());
}

TMeasureOptimalizeFrame_NL800 *THARTOstNL800PrgWForm::NL800OptimalizeFrm() const
{
    return static_cast<TMeasureOptimalizeFrame_NL800 *>(MeasureOptimalizeFrm());
}

// Adds only the shared rows and the damping; the relay and current generator rows belong to the
// NL700.
void THARTOstNL800PrgWForm::UpdateMemberFields(const TParameterItems &aItems)
{
    UpdateNLx00Fields(aItems, NLConfigFrm(), NL800OutputsFrm());
    // The list index travels as the whole value; it reads back as digit 1.
    MeasureOptimalizeFrm()->SetDampingTime(aItems.GetPValueATDigitInteger(nlxxx::PDampingTime, 1));
}

TNLxxxUnitRefresh THARTOstNL800PrgWForm::UnitsForMode(int32_t aMode, const QString &aEngineeringUnit,
                                                      const QString &aVolumeMassUnit) const
{
    return NLxxxUnitRefresh(true, aMode, aEngineeringUnit, aVolumeMassUnit);
}
