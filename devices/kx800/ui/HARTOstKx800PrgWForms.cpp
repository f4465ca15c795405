/*
 * Builds the programming window of the Kx800 members and carries values between its controls and
 * the parameter holder. The constructor creates the pages the member description asks for and then
 * the profile object that works on them; Init() connects the frames afterwards.
 * UpdateProfileFields() walks the member's map rows from holder to control through ApplyMapRow(),
 * and edits come back through FrameParamChanged(). The KV800 window adds a simulation group to the
 * special page, whose visibility follows the user's security level and whether the engine is
 * simulating.
 */
#include "HARTOstKx800PrgWForms.h"

#include "DevIdentFrames.h"
#include "DialogService.h"
#include "EchoMapFrame.h"
#include "EchoTotalizerSimulationGroups.h"
#include "HARTNetwork.h"
#include "HARTOstKx800.h"
#include "Kx800Frames.h"
#include "LoggerFrames.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "OstMemberWindows.h"
#include "OstProfilePages.h"
#include "PageControls.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "TankFlowFrames.h"
#include "VMTOnOffFrame.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Qt gives -1 for a combo box without a selection, so that value can come out of here as well.
double IndexOf(const QComboBox *aCombo) { return aCombo->currentIndex(); }

// The unit chain by measurement mode: distance and level, the two percentages, volume
// and flow.
TOstModeUnits Kx800ModeUnits(int32_t aMode, const QString &aEngineeringUnit, const QString &aVolumeMassUnit)
{
    // Modes 2 and 4 set the outputs unit explicitly to an empty string, and a mode outside 0 to 5
    // gets the structure's defaults. Mode 4 is grouped with 2 here, although
    // EnablePagesForMeasureMode() groups it with 3, because its values carry no unit while it
    // still needs the tank page.
    switch (aMode) {
    case 0:
    case 1: return OstEngineeringUnitMode(aEngineeringUnit);
    case 2:
    case 4: return {.OutputsUnit = QString()};
    case 3:
    case 5: return OstVolumeMassUnitMode(aVolumeMassUnit);
    default: return {};
    }
}

} // namespace

// ============================================================ THARTOstKx800PrgWForm

THARTOstKx800PrgWForm::THARTOstKx800PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder,
                                             const TKx800MemberDescription &aMember)
    : THARTOstEchoMapPrgWForm(AOwner, aParameterHolder), FMember(aMember)
{
    // For the KL800 this gives the object name "HARTOstKL800PrgWForm".
    setObjectName(QStringLiteral("HARTOst%1PrgWForm").arg(aMember.Name));
    setWindowTitle(aMember.Caption);
    // FProfile receives the addresses of these two tables, so they have to be members that live as
    // long as the window and not locals of this constructor.
    FMERAndME = Kx800CalcSystemAndUnitsTable();
    FMeasureModAndME = Kx800MeasureModeAndUnitsTable(aMember);
    FOperatingMode = new TStringHolder(this);
    FOperatingMode->SetStrings(aMember.OperatingModes);
    // The pages come first, because FProfile is built from the window's frames and they must exist
    // by then.
    BuildKx800Pages();
    FProfile.emplace(this, OstProfilePagesOf(*this, {&FMERAndME, FOperatingMode, &FMeasureModAndME, 6}),
                     &Kx800ModeUnits);
}

void THARTOstKx800PrgWForm::BuildKx800Pages()
{
    SetOstMemberDevicePage(this, FMember.DeviceTabCaption(), FMember.DeviceName);

    // The special page: the totaliser group on top of the maker-generic groups.
    auto *specialLayout = qobject_cast<QVBoxLayout *>(SpecialPage()->layout());
    // The group's confirmed clear command leads to ClearTOT1Confirmed(), which does the device
    // work.
    FTotalizerGroup = new TEchoTotalizerGroup(SpecialPage());
    FTotalizerGroup->OnClearConfirmed = [this] { ClearTOT1Confirmed(); };
    // The cast gives null if the page's layout is not a vertical box. The group then still belongs
    // to the page but is not placed by its layout. Position 0 matters to the KV800 window, which
    // inserts its simulation group at position 1, right below.
    if (specialLayout)
        specialLayout->insertWidget(0, FTotalizerGroup);
    FSpecialTopGroup = FTotalizerGroup;

    AddEchoMapPage();

    FApplicationFrm = new TApplication_Frame;
    FApplicationFrm->setObjectName(QStringLiteral("ApplicationFrm"));
    // The three controls of this frame are all digits of P0: the operating mode, the engineering
    // units and the calculation system.
    FApplicationFrm->ShowsParameter(0);
    // The order in which pages are appended from here on is the order that BasicPages() returns.
    FBasicPages << FramePage(AddBasicPage(tr("Application")), FApplicationFrm);
    FMeasureConfigFrm = CreateDeviceFrame<TMeasureConfigFrame_Kx800>();
    FMeasureConfigFrm->setObjectName(QStringLiteral("MeasureConfigFrm"));
    FBasicPages << FramePage(AddBasicPage(tr("Measurement configuration")), FMeasureConfigFrm);
    // The KM800 and KR800 get the derived frame, which has the fixed output current control.
    // ControlWidget() and ApplyMapRow() find out by a cast which frame was built, so a member with
    // the P8 row needs this flag set.
    FOutputsFrm = FMember.KMKROutputs ? new TOutputsFrame_KMKR : new TOutputsFrame_Kx800;
    FOutputsFrm->setObjectName(QStringLiteral("OutputsFrm"));
    FBasicPages << FramePage(AddBasicPage(tr("Outputs")), FOutputsFrm);
    FMeasureOptimalizeFrm = CreateDeviceFrame<TMeasureOptimalizeFrame_Kx800>();
    FMeasureOptimalizeFrm->setObjectName(QStringLiteral("MeasureOptimalizeFrm"));
    FBasicPages << FramePage(AddBasicPage(tr("Measurement optimalization")), FMeasureOptimalizeFrm);
    FTankSiloAlakFrm = new TTankSiloAlakFrame;
    FTankSiloAlakFrm->setObjectName(QStringLiteral("TankSiloAlakFrm"));
    // This page and the flow page are kept in members because EnablePagesForMeasureMode() switches
    // them on and off later.
    FTankSiloPage = FramePage(AddBasicPage(tr("Tank/Silo parameters"), tr("Volume measurement")), FTankSiloAlakFrm);
    FBasicPages << FTankSiloPage;
    FAramlasMeresFrm = new TAramlasMeresFrame;
    FAramlasMeresFrm->setObjectName(QStringLiteral("AramlasMeresFrm"));
    FFlowPage = FramePage(AddBasicPage(tr("Flow measurement")), FAramlasMeresFrm);
    FBasicPages << FFlowPage;
    FVMTOnOffFrm = new TVMTOnOffWithRightPanel;
    FVMTOnOffFrm->setObjectName(QStringLiteral("VMTOnOffFrm"));
    FBasicPages << FramePage(AddBasicPage(tr("Linearization curve"), tr("VMT")), FVMTOnOffFrm);
    // The KL800 and KM800 get no logger frame. FLoggerFrm then stays null, which is why each later
    // use of it is tested first.
    if (FMember.DataLogger) {
        FLoggerFrm = new TLoggerFrame;
        FLoggerFrm->setObjectName(QStringLiteral("LoggerFrm"));
        FLoggerPage = FramePage(AddBasicPage(tr("Data logger")), FLoggerFrm);
        FBasicPages << FLoggerPage;
    }

    // The controls of rows the member does not have stay out of sight.
    const auto has = [this](TKx800Control aControl) {
        // Returning at the first matching row is enough as long as each control has just one row
        // in the map. A second row for the same control with other members would be ignored here.
        for (const TKx800MapRow &row : Kx800ParameterMap())
            if (row.Control == aControl)
                return bool(row.Members & FMember.Bit);
        // A control without any row counts as one the member does not have, so it is hidden or
        // greyed.
        return false;
    };
    // Bargraph and rounding are for the KL800 and KV800, the slope angle for the KL800 and KM800,
    // and the manual echo selection for the KL800 alone. For the last two the parent widget is
    // hidden, so that whatever stands in the row beside the control goes with it.
    FMeasureConfigFrm->BargraphModeGroup()->setVisible(has(TKx800Control::BargraphMode));
    FMeasureConfigFrm->RoundingGroup()->setVisible(has(TKx800Control::Rounding));
    FMeasureOptimalizeFrm->RezsuSzog_Combobox()->parentWidget()->setVisible(has(TKx800Control::SlopeAngle));
    // Unlike the controls around it, this one is greyed and stays in sight on members without P30.
    FMeasureOptimalizeFrm->DistanceObject2_SpinEdit()->setEnabled(has(TKx800Control::Object2Distance));
    // A member without the second object has no P30: the greyed row holds no value of it.
    if (!has(TKx800Control::Object2Distance))
        pagecontrols::ShowNotRead(FMeasureOptimalizeFrm->DistanceObject2_SpinEdit());
    FMeasureOptimalizeFrm->ManualEechoSelection_SpinEdit()->parentWidget()->setVisible(
        has(TKx800Control::ManualEchoSelection));

    // Each control of the member's map shows its parameter: one the device did not give a
    // value of (not read, or not held) shows so.
    for (const TKx800MapRow &row : Kx800ParameterMapOf(FMember.Bit))
        pagecontrols::ShowsParameter(ControlWidget(row.Control), row.Param);
}

QList<QWidget *> THARTOstKx800PrgWForm::BasicPages() const { return FBasicPages; }

QPushButton *THARTOstKx800PrgWForm::ClearTOT1Gomb() const { return FTotalizerGroup->ClearTOT1Gomb(); }

void THARTOstKx800PrgWForm::Init()
{
    // The base window is set up first, and the frames are connected before the profile window's
    // setup is finished.
    THARTOstEchoMapPrgWForm::Init();
    SetDownloadSettingATFormShow(DwnlSet(t_dwnl_status) | DwnlSet(t_dwnl_pr_settings));
    BindFrames();
    FinishProfileWindowSetup(1);
}

void THARTOstKx800PrgWForm::BindFrames()
{
    // The echo map frame is connected by the base class; the rest of this method connects the
    // frames created in BuildKx800Pages().
    BindEchoMapFrame();
    EchoMapFrm()->SetShowNoiseSeriesInDiagram(false);

    // One callback serves the profile, tank, flow, linearisation and logger frames. It drops the
    // sender and passes on the parameter, the digit selector and the value, so a frame needs no
    // knowledge of the holder.
    const auto change = [this](QObject *, uint8_t p, uint16_t d, float v) { FrameParamChanged(p, d, v); };
    // The second callback lets a change of the measurement mode enable the matching page at once.
    FProfile->Bind(change, [this](int32_t mode) { EnablePagesForMeasureMode(mode); });
    // The specific gravity is edited on the optimalization page, but the measurement configuration
    // frame works with it too, so each change is handed over directly from frame to frame.
    FMeasureOptimalizeFrm->SetOnChangeSpecificGravity(
        [this](QObject *, float value) { FMeasureConfigFrm->SetSpecificGravity(value); });
    // These two frames are not among the pages handled by FProfile->Bind(), so they get the change
    // callback here.
    FTankSiloAlakFrm->SetOnChangeParamValue(change);
    FAramlasMeresFrm->SetOnChangeParamValue(change);
    // The tank's dimensions and the flow page's distance are lengths in the engineering unit.
    FProfile->AddLengthUnitPage([this](const QString &aUnit) { FTankSiloAlakFrm->SetMertekegyseg(aUnit); },
                                {FTankSiloAlakFrm->UnitLabel(0), FTankSiloAlakFrm->UnitLabel(1),
                                 FTankSiloAlakFrm->UnitLabel(2), FTankSiloAlakFrm->UnitLabel(3),
                                 FTankSiloAlakFrm->UnitLabel(4)});
    // The flow page has a single length label, while the tank page above registers five, one for
    // each of the dimensions P41 to P45.
    FProfile->AddLengthUnitPage([this](const QString &aUnit) { FAramlasMeresFrm->SetMertekegyseg(aUnit); },
                                {FAramlasMeresFrm->MertekegysegLabel00()});

    BindVMTFrame(FVMTOnOffFrm, change);
    if (FLoggerFrm)
        FLoggerFrm->SetOnChangeParamValue(change);
}

// ------------------------------------------------------------ the map

QWidget *THARTOstKx800PrgWForm::ControlWidget(TKx800Control aControl) const
{
    using C = TKx800Control;
    // The switch has no default, so a compiler that checks enumerations can warn when a new
    // control is not handled here. ApplyMapRow() has the same form and must be extended together
    // with this one.
    switch (aControl) {
    case C::OperatingMode: return FApplicationFrm->OperatingMode_ComboBox();
    case C::CalculationSystem: return FApplicationFrm->CalculationSystem_ComboBox();
    case C::EngineeringUnits: return FApplicationFrm->EngineeringUnits_ComboBox();
    case C::MeasurementMode: return FMeasureConfigFrm->MeasurementMode_ComboBox();
    case C::BargraphMode: return FMeasureConfigFrm->BargraphMode_Combobox();
    case C::TemperatureMode: return FMeasureConfigFrm->TemperatureMod_Combobox();
    case C::MeasuringUnit: return FMeasureConfigFrm->MeasurementUnit_Combobox();
    case C::TimeMode: return FMeasureConfigFrm->TimeMode_Combobox();
    case C::Rounding: return FMeasureConfigFrm->Rounding_Combobox();
    case C::P4Value: return FMeasureConfigFrm->MaximalisMeresiTavolsagSpinEdit();
    case C::P5Value: return FMeasureConfigFrm->MinimalisMeresiTavolsagSpinEdit();
    case C::P6Value: return FMeasureConfigFrm->TavoliBlokkolasSpinEdit();
    // Null is a valid answer here and for the logger controls below: it means that the member's
    // window has no such control. The rows from Kx800ParameterMapOf() do not lead there as long as
    // the member flags agree with the map's masks.
    case C::FixedOutputCurrent:
        if (auto *kmkr = qobject_cast<TOutputsFrame_KMKR *>(FOutputsFrm))
            return kmkr->RogzitettKimenetiAram_SpinEdit();
        return nullptr;
    case C::Value4mA: return FOutputsFrm->OutputValueFor4mA_SpinEdit();
    case C::Value20mA: return FOutputsFrm->OutputValueFor20mA_SpinEdit();
    case C::CurrentErrorIndication: return FOutputsFrm->ErrorIndication_Combobox();
    case C::RelayFunction: return FOutputsFrm->RelayFunction_Combobox();
    case C::RelayOperateValue: return FOutputsFrm->ReleParameter_MeghuzasiErtek_SpinEdit();
    case C::RelayReleaseValue: return FOutputsFrm->ReleParameter_ElengedesiErtek_SpinEdit();
    case C::RelayPulseRate: return FOutputsFrm->ReleImpulzusArany_Combobox();
    case C::DampingTime: return FMeasureOptimalizeFrm->Damping_Combobox();
    case C::DomeTopCompensation: return FMeasureOptimalizeFrm->DomeTopTankCompensation_Combobox();
    case C::SlopeAngle: return FMeasureOptimalizeFrm->RezsuSzog_Combobox();
    case C::TargetTrackingSpeed: return FMeasureOptimalizeFrm->TargetTrackingSpeed_Combobox();
    case C::EchoException: return FMeasureOptimalizeFrm->EchoException_Combobox();
    case C::LevelRiseRate: return FMeasureOptimalizeFrm->LevelElevationRate_SpinEdit();
    case C::LevelDescentRate: return FMeasureOptimalizeFrm->LevelDescentRate_SpinEdit();
    case C::EchoLossHandling: return FMeasureOptimalizeFrm->EchoLossHandling_Combobox();
    case C::Object1Distance: return FMeasureOptimalizeFrm->DistanceObject1_SpinEdit();
    case C::Object2Distance: return FMeasureOptimalizeFrm->DistanceObject2_SpinEdit();
    case C::SoundVelocity: return FMeasureOptimalizeFrm->SoundVelocityAt20C_SpinEdit();
    case C::SpecificGravity: return FMeasureOptimalizeFrm->SpecificGravity_SpinEdit();
    case C::ManualEchoSelection: return FMeasureOptimalizeFrm->ManualEechoSelection_SpinEdit();
    case C::LoggingMode: return FLoggerFrm ? FLoggerFrm->NaplozasMod_ComboBox() : nullptr;
    case C::ErrorLogging: return FLoggerFrm ? FLoggerFrm->HibakNaplozasa_ComboBox() : nullptr;
    case C::StatusLogging: return FLoggerFrm ? FLoggerFrm->StatuszNaplozasa_ComboBox() : nullptr;
    case C::LoggerP35: return FLoggerFrm ? FLoggerFrm->P35_SpinEdit() : nullptr;
    case C::LoggerP36: return FLoggerFrm ? FLoggerFrm->P36_SpinEdit() : nullptr;
    case C::TankShape: return FTankSiloAlakFrm->TartalyAlak_Combobox();
    case C::TankShapeVariant: return FTankSiloAlakFrm->TartalyAlak_b_Combobox();
    // The dimension index is the parameter number less 41. P41 and P42 also have their own spin
    // edits on the flow page, so the tank and flow rows of one parameter lead to different
    // widgets.
    case C::TankP41: return FTankSiloAlakFrm->DimensionSpinEdit(0);
    case C::TankP42: return FTankSiloAlakFrm->DimensionSpinEdit(1);
    case C::TankP43: return FTankSiloAlakFrm->DimensionSpinEdit(2);
    case C::TankP44: return FTankSiloAlakFrm->DimensionSpinEdit(3);
    case C::TankP45: return FTankSiloAlakFrm->DimensionSpinEdit(4);
    case C::FlowMethod: return FAramlasMeresFrm->AramlasMeresModszerei_Combobox();
    case C::FlowP41: return FAramlasMeresFrm->P41_SpinEdit();
    case C::FlowP42: return FAramlasMeresFrm->P42_SpinEdit();
    case C::FlowP46: return FAramlasMeresFrm->P46_SpinEdit();
    case C::Linearisation: return FVMTOnOffFrm->LinearizalasEnabled_Combobox();
    }
    // This is reached only with a value that is none of the enumerators.
    return nullptr;
}

double THARTOstKx800PrgWForm::ControlValue(TKx800Control aControl) const
{
    // A combo box answers with its index and a spin edit with its number. A control the window
    // lacks comes back as null, fails both casts and ends in NaN, which a caller can tell apart
    // from the -1 of an empty selection.
    QWidget *widget = ControlWidget(aControl);
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return IndexOf(combo);
    if (auto *spin = qobject_cast<TMySpinEdit *>(widget))
        return spin->Value();
    return std::numeric_limits<double>::quiet_NaN();
}

void THARTOstKx800PrgWForm::ApplyMapRow(const TKx800MapRow &aRow, double aValue)
{
    using C = TKx800Control;
    // The value is prepared in both forms and each case uses one. Rows that read a digit set a
    // combo box index, where the cast loses nothing because the digit is a whole number; rows that
    // read the whole value use the float.
    const auto index = int32_t(aValue);
    const auto value = float(aValue);
    switch (aRow.Control) {
    case C::OperatingMode: FApplicationFrm->SetOperatingMode_ItemIndex(index); break;
    // The profile must hear of a new calculation system at once, because the engineering units row
    // comes next in the map and its index is to be set under the new system. Index 0 is passed on
    // as true, any other as false.
    case C::CalculationSystem:
        FApplicationFrm->SetCalculationSystem_ItemIndex(index);
        FProfile->CalcSystemChanged(index == 0);
        break;
    case C::EngineeringUnits: FApplicationFrm->SetEngineeringUnits_ItemIndex(index); break;
    case C::MeasurementMode: FMeasureConfigFrm->SetMeasurementModeIndex(index); break;
    case C::BargraphMode: FMeasureConfigFrm->SetBargraphMode_ItemIndex(index); break;
    case C::TemperatureMode: FMeasureConfigFrm->SetTemperatureMode_ItemIndex(index); break;
    case C::MeasuringUnit: FMeasureConfigFrm->SetMeasureUnitIndex(index); break;
    case C::TimeMode: FMeasureConfigFrm->SetTimeMode_ItemIndex(index); break;
    case C::Rounding: FMeasureConfigFrm->SetRounding_ItemIndex(index); break;
    case C::P4Value: FMeasureConfigFrm->SetP4_Value(value); break;
    case C::P5Value: FMeasureConfigFrm->SetP5_Value(value); break;
    case C::P6Value: FMeasureConfigFrm->SetP6_Value(value); break;
    // With the plain outputs frame the cast gives null and the value is dropped.
    case C::FixedOutputCurrent:
        if (auto *kmkr = qobject_cast<TOutputsFrame_KMKR *>(FOutputsFrm))
            kmkr->SetFixOutputCurrent(value);
        break;
    case C::Value4mA: FOutputsFrm->SetOutputValueFor4mA(value); break;
    case C::Value20mA: FOutputsFrm->SetOutputValueFor20mA(value); break;
    case C::CurrentErrorIndication: FOutputsFrm->SetErrorIndication_ItemIndex(index); break;
    case C::RelayFunction: FOutputsFrm->SetRelayFunction_ItemIndex(index); break;
    case C::RelayOperateValue: FOutputsFrm->SetRelayMeghuzasiErtek(value); break;
    case C::RelayReleaseValue: FOutputsFrm->SetRelayElengedesiErtek(value); break;
    case C::RelayPulseRate: FOutputsFrm->SetRelayImpulzusArany(index); break;
    case C::DampingTime: FMeasureOptimalizeFrm->SetDampingTime(index); break;
    case C::DomeTopCompensation: FMeasureOptimalizeFrm->SetDomeTopTankCompensation_ItemIndex(index); break;
    case C::SlopeAngle: FMeasureOptimalizeFrm->SetRezsuSzog_ItemIndex(index); break;
    case C::TargetTrackingSpeed: FMeasureOptimalizeFrm->SetTartgetTrackingSpeed_ItemIndex(index); break;
    case C::EchoException: FMeasureOptimalizeFrm->SetEchoException_ItemIndex(index); break;
    case C::LevelRiseRate: FMeasureOptimalizeFrm->SetLevelElevationRate(value); break;
    case C::LevelDescentRate: FMeasureOptimalizeFrm->SetLevelDescentRate(value); break;
    case C::EchoLossHandling: FMeasureOptimalizeFrm->SetEchoLossHandling_ItemIndex(index); break;
    case C::Object1Distance: FMeasureOptimalizeFrm->SetDistanceObject1(value); break;
    case C::Object2Distance: FMeasureOptimalizeFrm->SetDistanceObject2(value); break;
    case C::SoundVelocity: FMeasureOptimalizeFrm->SetSoundVelocityAt20C(value); break;
    case C::SpecificGravity: FMeasureOptimalizeFrm->SetSpecificGravity(value); break;
    case C::ManualEchoSelection: FMeasureOptimalizeFrm->SetManualEchoSelection(value); break;
    // The five logger cases do nothing in a window without the logger frame.
    case C::LoggingMode:
        if (FLoggerFrm)
            FLoggerFrm->SetNaplozasMod_ItemIndex(index);
        break;
    case C::ErrorLogging:
        if (FLoggerFrm)
            FLoggerFrm->SetHibakNaplozasa_ItemIndex(index);
        break;
    case C::StatusLogging:
        if (FLoggerFrm)
            FLoggerFrm->SetStatuszNaplozasa_ItemIndex(index);
        break;
    case C::LoggerP35:
        if (FLoggerFrm)
            FLoggerFrm->SetP35_Value(value);
        break;
    case C::LoggerP36:
        if (FLoggerFrm)
            FLoggerFrm->SetP36_Value(value);
        break;
    case C::TankShape: FTankSiloAlakFrm->SetTartalyAlak_ItemIndex(index); break;
    case C::TankShapeVariant: FTankSiloAlakFrm->SetTartalyAlak_b_ItemIndex(index); break;
    // P41 and P42 are set here and once more by the flow rows, whatever the measurement mode, so
    // both pages show the holder's value.
    case C::TankP41: FTankSiloAlakFrm->SetTartalySiloMeret_P41(value); break;
    case C::TankP42: FTankSiloAlakFrm->SetTartalySiloMeret_P42(value); break;
    case C::TankP43: FTankSiloAlakFrm->SetTartalySiloMeret_P43(value); break;
    case C::TankP44: FTankSiloAlakFrm->SetTartalySiloMeret_P44(value); break;
    case C::TankP45: FTankSiloAlakFrm->SetTartalySiloMeret_P45(value); break;
    case C::FlowMethod: FAramlasMeresFrm->SetAramlasMeresModszerei_ItemIndex(index); break;
    case C::FlowP41: FAramlasMeresFrm->SetP41_Value(value); break;
    case C::FlowP42: FAramlasMeresFrm->SetP42_Value(value); break;
    case C::FlowP46: FAramlasMeresFrm->SetP46_Value(value); break;
    case C::Linearisation: FVMTOnOffFrm->SetLinearizalas_ItemIndex(index); break;
    }
}

void THARTOstKx800PrgWForm::UpdateProfileFields()
{
    TParameterHolder *holder = ParameterHolder();
    if (!holder)
        return;
    const TParameterItems &items = *holder->Parameters();
    // A row that cannot be read is skipped and its control is left as it is, so a parameter that
    // has not been read does not appear as 0.
    for (const TKx800MapRow &row : Kx800ParameterMapOf(FMember.Bit)) {
        double value = 0;
        if (Kx800MapRead(items, row, value))
            ApplyMapRow(row, value);
    }
    // The clock is not part of the map, since one field is put together from three parameters.
    ShowLoggerClock(items);
    // The units come last, when the calculation system, the engineering units and the measurement
    // mode have all been applied.
    RefreshUnitChain();
}

void THARTOstKx800PrgWForm::ShowLoggerClock(const TParameterItems &aItems)
{
    if (!FLoggerFrm)
        return;
    // P37 the year, P38 month and day, P39 hour and minute, two decimal digits each.
    const TParameterItem *year = aItems.GetItemByPID(37);
    const TParameterItem *date = aItems.GetItemByPID(38);
    const TParameterItem *time = aItems.GetItemByPID(39);
    // Selector 1100 reads the two upper digits of four and 11 the two lower ones. P38 = 1231 gives
    // month 12 and day 31, and P39 = 945 gives hour 9 and minute 45.
    int32_t month = 0, day = 0, hour = 0, minute = 0;
    // The clock is changed as a whole or not at all: if one parameter is missing or one digit pair
    // cannot be read, the shown time stays.
    if (!year || !date || !time || !date->GetValueATDigit(1100, month) || !date->GetValueATDigit(11, day)
        || !time->GetValueATDigit(1100, hour) || !time->GetValueATDigit(11, minute))
        return;
    // Starting from the shown clock keeps the fields that are not assigned below.
    TRTC_Type clock = FLoggerFrm->RTC_Value();
    // The year is rounded and limited to what 16 bits can hold, so the cast cannot wrap. The
    // limits are written as long because std::clamp needs the same type as the result of
    // std::lround.
    clock.Year = uint16_t(std::clamp(std::lround(year->Value()), 0L, 65535L));
    clock.Mounth = uint16_t(month);
    clock.Day = uint16_t(day);
    clock.Hour = uint16_t(hour);
    clock.Minute = uint16_t(minute);
    FLoggerFrm->SetRTC_Value(clock);
}

void THARTOstKx800PrgWForm::FrameParamChanged(uint8_t aParam, uint16_t aDigit, float aValue)
{
    // The digit selector has the meaning it has in the map: 0 stands for the whole value, other
    // selectors for some of its digits.
    SetParamValueAtDigit(aParam, aDigit, aValue);
}

// ------------------------------------------------------------ units and pages

void THARTOstKx800PrgWForm::EnablePagesForMeasureMode(int32_t aMode)
{
    // An unknown mode, such as the -1 of an empty combo box, leaves both pages as they are.
    if (aMode < 0 || aMode > 5)
        return;
    // Modes 3 and 4 open the tank page and mode 5 the flow page; with modes 0 to 2 both are
    // disabled but remain visible.
    FTankSiloPage->setEnabled(aMode == 3 || aMode == 4);
    FFlowPage->setEnabled(aMode == 5);
}

void THARTOstKx800PrgWForm::RefreshUnitChain() { FProfile->RefreshUnits(); }

void THARTOstKx800PrgWForm::HwCodeParameterChanged(TParameterItem *aItem)
{
    // The tens digit of the hardware code tells the options: 1 is a relay, 2 a logger, 3 both. A
    // code of 231 has the tens digit 3 and shows both boxes. The hundreds digit only has to be
    // readable, its value is not used; if either digit cannot be read, nothing changes.
    int32_t tens = -1;
    int32_t lead = -1;
    if (!aItem || !aItem->GetValueATDigit(2, tens) || !aItem->GetValueATDigit(3, lead) || tens < 0)
        return;
    FOutputsFrm->SetRelayBoxVisible(tens == 1 || tens == 3);
    if (!FLoggerFrm)
        return;
    const bool logger = tens == 2 || tens == 3;
    FLoggerFrm->SetLoggerBoxVisible(logger);
    if (TParameterHolder *holder = ParameterHolder()) {
        TParameterItems *items = holder->Parameters();
        // The bracket joins the changes to P34 to P39 into one update of the container. The range
        // includes the clock parameters P37 to P39, which have no row in the map, and parameters
        // the container lacks are passed over.
        items->BeginUpdate();
        for (uint16_t p = 34; p <= 39; ++p)
            if (TParameterItem *item = items->GetItemByPID(p))
                item->SetUsed(logger);
        items->EndUpdate();
    }
}

// ------------------------------------------------------------ TOT1

void THARTOstKx800PrgWForm::ClearTOT1Confirmed()
{
    // The engine is tested first, so the user is not asked for a password when there is no Kx800
    // engine to carry out the command. A refused password ends the method before any batch is
    // prepared.
    auto *kx = qobject_cast<THART_OstKx800 *>(Engine());
    if (!kx || !AskDevicePasswordIfLocked())
        return;
    // The batch has to be in place before the first request goes out, because the network
    // continues from it.
    kx->PrepareTOT1ClearBatch();
    // The first step's request goes now; the network walks the rest of the batch.
    SendBuiltRequest(kx->EnterRemote());
}

// ============================================================ KV800

THARTOstKV800PrgWForm::THARTOstKV800PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : TOstMemberPrgWForm(AOwner, aParameterHolder)
{
    // The base constructor has already built the special page with the totaliser group, so the new
    // group can be inserted below it.
    FSimGroup = new TEchoSimulationGroup(SpecialPage());
    FSimGroup->Frame()->SetOverAllTimeEditVisible(false); // the KV800 has no overall time
    if (auto *specialLayout = qobject_cast<QVBoxLayout *>(SpecialPage()->layout()))
        specialLayout->insertWidget(1, FSimGroup);
    // The actions fetch the engine when they are called and do not store it. The three preparing
    // actions answer false if the engine is not a KV800 or the preparation fails; the fourth
    // starts the batch for the state it is given.
    FSimGroup->SetActions({
        [this](uint16_t aMode, uint16_t aCycleTime, float aLower, float aUpper) {
            auto *kv = qobject_cast<THART_OstKV800 *>(Engine());
            return kv && kv->PrepareEnterExitSimulationMode(aMode, aCycleTime, aLower, aUpper);
        },
        [this] {
            auto *kv = qobject_cast<THART_OstKV800 *>(Engine());
            return kv && kv->PrepareExitSimulationMode();
        },
        [this] {
            auto *kv = qobject_cast<THART_OstKV800 *>(Engine());
            return kv && kv->PrepareReadSimulationParameters();
        },
        [this](TSystemStatus aState) { StartDeviceBatch(aState); },
    });
}

TSzimulaciosSettingsFrame *THARTOstKV800PrgWForm::SzimulaciosFrm() const { return FSimGroup->Frame(); }
QPushButton *THARTOstKV800PrgWForm::SimulationModeOnGomb() const { return FSimGroup->SimulationModeOnGomb(); }
QPushButton *THARTOstKV800PrgWForm::SimulationModeOffGomb() const { return FSimGroup->SimulationModeOffGomb(); }
QPushButton *THARTOstKV800PrgWForm::SimModeRefreshParamValuesFromDevGomb() const
{
    return FSimGroup->SimModeRefreshParamValuesFromDevGomb();
}

void THARTOstKV800PrgWForm::Init()
{
    THARTOstKx800PrgWForm::Init();
    // When the window opens, the group is visible only if the device is already simulating. A
    // later ApplyUserSecurityLevel() can still bring it up.
    auto *kv = qobject_cast<THART_OstKV800 *>(Engine());
    ShowSimulationGroup(kv && kv->SimulationIsActive());
}

bool THARTOstKV800PrgWForm::SimulationGroupShown() const { return FSimGroup->Shown(); }

void THARTOstKV800PrgWForm::ShowSimulationGroup(bool aShow)
{
    FSimGroup->setVisible(aShow);
}

void THARTOstKV800PrgWForm::ApplyUserSecurityLevel(uint8_t Value)
{
    THARTOstKx800PrgWForm::ApplyUserSecurityLevel(Value);
    if (!FSimGroup)
        return; // the base constructor's first level, before the group exists
    THART_OstGeneric *ost = OstEngine();
    // A running simulation shows the group whatever the user's level, so that it can still be seen
    // and ended.
    const bool show = Value >= 17 || (ost && ost->SimulationIsActive());
    ShowSimulationGroup(show);
    if (!show)
        return;
    FSimGroup->ShowEngineValues(ost, ParameterHolder());
    // The "tag" property makes the automatic refresh happen once per window. An unset property
    // reads as 0, so the first pass with the special page in front clicks the button; on another
    // page the tag stays 0 and the refresh waits for a later call.
    if (FSimGroup->property("tag").toInt() == 0 && PageControl()->currentWidget() == SpecialPage()) {
        // The tag is set before the click, so a call that comes back here during the click does
        // not start a second refresh.
        FSimGroup->setProperty("tag", 1);
        FSimGroup->SimModeRefreshParamValuesFromDevGomb()->click();
    }
}

void THARTOstKV800PrgWForm::RefreshAllParameterItems()
{
    THARTOstKx800PrgWForm::RefreshAllParameterItems();
    // After the base has refreshed its items, the group takes its values from the holder and its
    // visibility is decided again, since a simulation may have begun or ended meanwhile.
    FSimGroup->ShowHolderValues(ParameterHolder());
    THART_OstGeneric *ost = OstEngine();
    ShowSimulationGroup(UserSecurityLevel() > 17 || (ost && ost->SimulationIsActive()));
}

void THARTOstKV800PrgWForm::BeforeFirstSettingsRead()
{
    THARTOstKx800PrgWForm::BeforeFirstSettingsRead();
    // The simulation parameters are asked for only while their group is in sight. The same
    // condition guards BeforeParamsReadBatchStart(), so the first read and later batches treat
    // them alike.
    if (auto *kv = qobject_cast<THART_OstKV800 *>(Engine()); kv && SimulationGroupShown())
        kv->CheckOnSimulationParameters();
}

void THARTOstKV800PrgWForm::BeforeParamsReadBatchStart()
{
    THARTOstKx800PrgWForm::BeforeParamsReadBatchStart();
    if (auto *kv = qobject_cast<THART_OstKV800 *>(Engine()); kv && SimulationGroupShown())
        kv->CheckOnSimulationParameters();
}

void THARTOstKV800PrgWForm::UpdateDeviceStatusPanelFromHART_ErrANDStat()
{
    THARTOstKx800PrgWForm::UpdateDeviceStatusPanelFromHART_ErrANDStat();
    // Replies to other commands leave the group's values alone. No holder is passed, as the fresh
    // values are in the engine.
    if (THART_OstGeneric *ost = OstEngine(); ost && ost->FCmdReceived == 180)
        FSimGroup->ShowEngineValues(ost, nullptr); // the reply of 180 brought them
}

QString THARTOstKV800PrgWForm::SoftwareVersionText(double aP97)
{
    // The number is cut to its low 24 bits and padded to at least four digits, so the four index
    // accesses below have a character to read. 1234 becomes "1:2.34" and 57, padded to "0057",
    // becomes "0:0.57".
    const auto raw = uint32_t(int64_t(std::llround(aP97)) & 0xFFFFFF);
    const QString digits = QString::asprintf("%04u", raw);
    return QStringLiteral("%1:%2.%3%4").arg(digits[0]).arg(digits[1]).arg(digits[2]).arg(digits[3]);
}

QString THARTOstKV800PrgWForm::HardwareVersionText(double aP98)
{
    // This must come before the cast below, which is undefined for NaN and infinity; a negative
    // number has no digits to split.
    if (!std::isfinite(aP98) || aP98 < 0)
        return QStringLiteral("-");
    const QString digits = QString::asprintf("%04lld", static_cast<long long>(std::trunc(aP98)));
    QStringList parts;
    // Up to four digits are taken one by one, after padding. From five digits on, the first two
    // form one part: 12345 is split into 12, 3, 4 and 5, and digits after the fifth are not used.
    if (digits.size() <= 4)
        parts = {digits.mid(0, 1), digits.mid(1, 1), digits.mid(2, 1), digits.mid(3, 1)};
    else
        parts = {digits.mid(0, 2), digits.mid(2, 1), digits.mid(3, 1), digits.mid(4, 1)};
    QString text;
    // Each part is written in hexadecimal, which changes only a two-digit lead: 12345 gives
    // "c345", while 1234 stays "1234".
    for (const QString &part : parts)
        text += QString::number(part.toInt(), 16);
    return text;
}

void THARTOstKV800PrgWForm::UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord)
{
    switch (aIndex) {
    case 97: DeviceInfoBox()->SetDeviceSW_Version(SoftwareVersionText(aRecord.Value)); break;
    case 98: DeviceInfoBox()->SetDeviceHW_Version(HardwareVersionText(aRecord.Value)); break;
    default:
        // The simulation group is offered the parameter first, and the base window sees it only if
        // the group did not take it. P97 and P98 are handled above and reach neither.
        if (!FSimGroup->ShowParameter(aIndex, aRecord.Value))
            THARTOstKx800PrgWForm::UpdateFieldsFromParameter(aIndex, aRecord);
        break;
    }
}
