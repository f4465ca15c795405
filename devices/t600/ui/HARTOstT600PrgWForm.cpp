/*
 * Builds the T600's programming window and keeps its pages in step with the parameter container.
 * The constructor creates the frames and then the profile binding over them; Init connects their
 * callbacks once the base class has done its part. From then on edits flow from the frames through
 * SetParamValueAtDigit into the parameters, and UpdateProfileFields carries the parameters back
 * into the frames. The firmware number in P97 decides which controls of the optimisation page can
 * be used. Saving or clearing the background echo image runs as a device batch, and the image's
 * presence is shown anew after each command end.
 */
#include "HARTOstT600PrgWForm.h"

#include "DevIdentFrames.h"
#include "EchoMapFrame.h"
#include "EchoTotalizerSimulationGroups.h"
#include "HARTNetwork.h"
#include "HARTOstT600.h"
#include "OstMemberWindows.h"
#include "OstProfilePages.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ParameterSaveAndLoaders.h"
#include "StringHolder.h"
#include "T600Frames.h"
#include "TankFlowFrames.h"
#include "VMTOnOffFrame.h"

#include <cmath>

namespace {

// Reads the container as the parameter-to-control map does: a whole value, or one
// decimal digit (1 units .. 4 thousands).
struct TT600MapReader
{
    const TParameterItems &Items;

    // Returns false and leaves aValue alone when the container lacks the parameter, so callers can
    // skip the control and keep what it shows.
    bool Value(uint16_t aParam, double &aValue) const
    {
        const TParameterItem *item = Items.GetItemByPID(aParam);
        if (!item)
            return false;
        aValue = item->Value();
        return true;
    }
    // Reads one decimal digit of a parameter that packs several choices: with 1203, digit 4 is 1,
    // digit 3 is 2, digit 2 is 0 and digit 1 is 3. aValue is written only on success.
    bool Digit(uint16_t aParam, int aDigit, int32_t &aValue) const
    {
        const TParameterItem *item = Items.GetItemByPID(aParam);
        // Starts at -1 so that a digit that was not filled in, or came back negative, counts as
        // not available and never reaches a control as an item index.
        int32_t digit = -1;
        if (!item || !item->GetValueATDigit(aDigit, digit) || digit < 0)
            return false;
        aValue = digit;
        return true;
    }
};

// The unit chain by measurement mode: distance and level, volume and mass.
TOstModeUnits T600ModeUnits(int32_t aMode, const QString &aEngineeringUnit, const QString &aVolumeMassUnit)
{
    switch (aMode) {
    case 0:
    case 1: return OstEngineeringUnitMode(aEngineeringUnit);
    case 2:
    case 3: return OstVolumeMassUnitMode(aVolumeMassUnit);
    // A mode outside 0 to 3 gets an empty unit set and not the units of some other mode.
    default: return {};
    }
}

} // namespace

// Outside any namespace: the resource's initialiser is a global function.
static void InitT600Pictures() { Q_INIT_RESOURCE(devices_t600_ui); }

THARTOstT600PrgWForm::THARTOstT600PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : THARTOstEchoMapPrgWForm(AOwner, aParameterHolder)
{
    setObjectName(QStringLiteral("HARTOstT600PrgWForm"));
    setWindowTitle(QStringLiteral("Ostrand T600 - BrambleVANE"));
    // These tables and the string holder are handed to the binding below by pointer, so they are
    // members and live as long as the window.
    FMERAndME = T600CalcSystemAndUnitsTable();
    FMeasureModAndME = T600MeasureModeAndUnitsTable();
    FOperatingMode = new TStringHolder(this);
    FOperatingMode->SetStrings({tr("Normal Mode"), tr("Demo Mode")});
    // The pages come before the binding, because OstProfilePagesOf collects the frames from this
    // window and they would still be null.
    BuildT600Pages();
    FProfile.emplace(this, OstProfilePagesOf(*this, {&FMERAndME, FOperatingMode, &FMeasureModAndME, 4}),
                     &T600ModeUnits);
}

QString THARTOstT600PrgWForm::SoftwareVersionText(double aP97)
{
    // NaN, infinity and negative numbers give "-", which also keeps the cast to an integer below
    // within meaningful input.
    if (!std::isfinite(aP97) || aP97 < 0)
        return QStringLiteral("-");
    // Padding to four digits makes sure both insertions find their place: 125 becomes "0125", then
    // "01.25", then "0:1.25".
    QString text = QString::asprintf("%04lld", static_cast<long long>(std::trunc(aP97)));
    // The dot is placed first, counted from the end; the colon after the first digit then cannot
    // shift it. 3156 goes through "31.56" to "3:1.56".
    text.insert(text.size() - 2, QLatin1Char('.'));
    text.insert(1, QLatin1Char(':'));
    return text;
}

QString THARTOstT600PrgWForm::HardwareVersionText(double aP98)
{
    if (!std::isfinite(aP98) || aP98 < 0)
        return QStringLiteral("-");
    // The fraction is cut, not rounded, and short numbers are padded: 97.8 gives "0097".
    return QString::asprintf("%04lld", static_cast<long long>(std::trunc(aP98)));
}

void THARTOstT600PrgWForm::BuildT600Pages()
{
    SetOstMemberDevicePage(this, tr("Device (T600 - BrambleVANE)"), QStringLiteral("T-600"));
    // The static makes the registration run once per process, however many T600 windows are
    // opened. It stands before the frames are created, so their pictures can be found.
    static const bool pictures = (InitT600Pictures(), true); // a static library's resources
    Q_UNUSED(pictures);

    AddEchoMapPage();

    FApplicationFrm = new TApplication_Frame_T600;
    FApplicationFrm->setObjectName(QStringLiteral("ApplicationFrm"));
    FApplicationFrm->ShowsParameter(0);
    // Pages are appended in the order they are shown, and FBasicPages keeps that same order for
    // BasicPages().
    FBasicPages << FramePage(AddBasicPage(tr("Application")), FApplicationFrm);
    FMeasureConfigFrm = CreateDeviceFrame<TMeasureConfigFrame_T600>();
    FMeasureConfigFrm->setObjectName(QStringLiteral("MeasureConfigFrm"));
    FBasicPages << FramePage(AddBasicPage(tr("Measurement Configuration")), FMeasureConfigFrm);
    FOutputsFrm = new TOutputsFrame_T600;
    FOutputsFrm->setObjectName(QStringLiteral("OutputsFrm"));
    FBasicPages << FramePage(AddBasicPage(tr("Outputs")), FOutputsFrm);
    FMeasureOptimalizeFrm = CreateDeviceFrame<TMeasureOptimalizeFrame_T600>();
    FMeasureOptimalizeFrm->setObjectName(QStringLiteral("MeasureOptimalizeFrm"));
    FBasicPages << FramePage(AddBasicPage(tr("Measurement Optimalization")), FMeasureOptimalizeFrm);
    FTankSiloAlakFrm = new TTankSiloAlakFrame;
    FTankSiloAlakFrm->setObjectName(QStringLiteral("TankSiloAlakFrm"));
    FBasicPages << FramePage(AddBasicPage(tr("Tank parameters")), FTankSiloAlakFrm);
    FVMTOnOffFrm = new TVMTOnOffWithRightPanel;
    FVMTOnOffFrm->setObjectName(QStringLiteral("VMTOnOffFrm"));
    FBasicPages << FramePage(AddBasicPage(tr("Linearization curve"), tr("VMT")), FVMTOnOffFrm);
}

void THARTOstT600PrgWForm::Init()
{
    // The order is fixed: the base class prepares the window first, the T600 frames are bound
    // next, and the shared finishing step runs on a window whose callbacks are in place.
    THARTOstEchoMapPrgWForm::Init();
    BindFrames();
    FinishOstMemberPrgWFormInit(this);
}

void THARTOstT600PrgWForm::BindFrames()
{
    BindEchoMapFrame();

    // One handler serves the profile pages, the tank frame and the linearisation frame. It passes
    // on the parameter number, the digit and the new value, so the frames need not know the
    // window.
    const auto change = [this](QObject *, uint8_t p, uint16_t d, float v) { SetParamValueAtDigit(p, d, v); };
    FProfile->Bind(change); // the T600 enables no pages by mode
    // The specific gravity is edited on the optimisation page but is also needed on the
    // measurement configuration page, so a change is handed across here.
    FMeasureOptimalizeFrm->SetOnChangeSpecificGravity(
        [this](QObject *, float value) { FMeasureConfigFrm->SetSpecificGravity(value); });
    FMeasureOptimalizeFrm->OnSaveBackGroundEchoImg = [this] { MeasureOptimalizeFrm_SaveBkgGombEventHandler(); };
    FMeasureOptimalizeFrm->OnClearBackGroundEchoImg = [this] { MeasureOptimalizeFrm_ClearBkgGombEventHandler(); };
    FTankSiloAlakFrm->SetOnChangeParamValue(change);
    // The tank's dimensions are lengths in the engineering unit.
    FProfile->AddLengthUnitPage([this](const QString &aUnit) { FTankSiloAlakFrm->SetMertekegyseg(aUnit); },
                                {FTankSiloAlakFrm->UnitLabel(0), FTankSiloAlakFrm->UnitLabel(1),
                                 FTankSiloAlakFrm->UnitLabel(2), FTankSiloAlakFrm->UnitLabel(3),
                                 FTankSiloAlakFrm->UnitLabel(4)});

    BindVMTFrame(FVMTOnOffFrm, change);
}

// ------------------------------------------------------------ the map

void THARTOstT600PrgWForm::UpdateProfileFields()
{
    TParameterHolder *holder = ParameterHolder();
    // Without a parameter holder there is nothing to read, and the pages keep their contents.
    if (!holder)
        return;
    const TT600MapReader map{*holder->Parameters()};
    int32_t d = 0;
    double v = 0;
    // In the reads below, a parameter or digit that is not available leaves its control as it was.
    // P0 packs three choices: 1100 means operating mode 1, calculation system 1 and engineering
    // unit 0.
    if (map.Digit(0, 4, d))
        FApplicationFrm->SetOperatingMode_ItemIndex(d);
    if (map.Digit(0, 3, d)) {
        // The binding hears of the calculation system before the engineering unit index is set
        // further down, so that index is applied after any reaction to the new system. The
        // argument is true only for digit 0.
        FApplicationFrm->SetCalculationSystem_ItemIndex(d);
        FProfile->CalcSystemChanged(d == 0);
    }
    if (map.Digit(0, 2, d))
        FApplicationFrm->SetEngineeringUnits_ItemIndex(d);
    if (map.Digit(1, 1, d))
        FMeasureConfigFrm->SetMeasurementModeIndex(d);
    if (map.Digit(2, 1, d))
        FMeasureConfigFrm->SetTemperatureMode_ItemIndex(d);
    if (map.Digit(2, 2, d))
        FMeasureConfigFrm->SetMeasureUnitIndex(d);
    if (map.Digit(2, 3, d))
        FMeasureConfigFrm->SetTimeMode_ItemIndex(d);
    if (map.Value(4, v))
        FMeasureConfigFrm->SetP4_Value(float(v));
    if (map.Value(5, v))
        FMeasureConfigFrm->SetP5_Value(float(v));
    if (map.Value(8, v))
        FOutputsFrm->SetFixOutputCurrent(float(v));
    if (map.Value(10, v))
        FOutputsFrm->SetOutputValueFor4mA(float(v));
    if (map.Value(11, v))
        FOutputsFrm->SetOutputValueFor20mA(float(v));
    if (map.Digit(12, 1, d))
        FOutputsFrm->SetErrorIndication_ItemIndex(d);
    if (map.Digit(12, 2, d))
        FOutputsFrm->SetCurrentGeneratorMode_ItemIndex(d);
    // The damping time is shown in whole numbers and the fraction is cut: 20.9 shows as 20.
    if (map.Value(20, v))
        FMeasureOptimalizeFrm->SetDampingTime(int32_t(std::trunc(v)));
    if (map.Digit(25, 1, d))
        FMeasureOptimalizeFrm->SetEchoSelection(d);
    if (map.Value(26, v))
        FMeasureOptimalizeFrm->SetLevelElevationRate(float(v));
    if (map.Value(27, v))
        FMeasureOptimalizeFrm->SetLevelDescentRate(float(v));
    if (map.Value(29, v))
        FMeasureOptimalizeFrm->SetThresholdValue(float(v));
    if (map.Value(32, v))
        FMeasureOptimalizeFrm->SetSpecificGravity(float(v));
    if (map.Digit(35, 1, d))
        FMeasureOptimalizeFrm->SetBackGroundUsedOn(d);
    // The delay the device gave shows unless the firmware read is one without it; a firmware
    // not read hides nothing the device gave.
    const TParameterItem *firmware = map.Items.GetItemByPID(97);
    // All three conditions are needed: P97 exists, its value is known, and it is below 125. A
    // known 119 hides the delay, a known 125 does not, and an unknown value leaves P37 in charge.
    const bool withoutDelay =
        firmware && !ParameterValueUnknown(*firmware) && firmware->Value() < MinEchoLossDelayFirmware;
    double delay = 0;
    // Unlike the other fields, this one is always written: it falls back to 0 when the firmware
    // has no delay or P37 is missing, so no earlier delay stays visible.
    FMeasureOptimalizeFrm->SetEchoLossDelayTime(!withoutDelay && map.Value(37, delay) ? int32_t(std::trunc(delay)) : 0);
    if (map.Digit(40, 1, d))
        FTankSiloAlakFrm->SetTartalyAlak_ItemIndex(d);
    if (map.Digit(40, 2, d))
        FTankSiloAlakFrm->SetTartalyAlak_b_ItemIndex(d);
    if (map.Value(41, v))
        FTankSiloAlakFrm->SetTartalySiloMeret_P41(float(v));
    if (map.Value(42, v))
        FTankSiloAlakFrm->SetTartalySiloMeret_P42(float(v));
    if (map.Value(43, v))
        FTankSiloAlakFrm->SetTartalySiloMeret_P43(float(v));
    if (map.Value(44, v))
        FTankSiloAlakFrm->SetTartalySiloMeret_P44(float(v));
    if (map.Value(45, v))
        FTankSiloAlakFrm->SetTartalySiloMeret_P45(float(v));
    if (map.Digit(47, 1, d))
        FVMTOnOffFrm->SetLinearizalas_ItemIndex(d);
    RefreshBackgroundPresent();
    // Comes last, because the unit chain depends on the measurement mode and units that were just
    // written into the pages.
    RefreshUnitChain();
}

void THARTOstT600PrgWForm::UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord)
{
    switch (aIndex) {
    case 97:
        // P97 and P98 are handled completely here and do not reach the base class; other parameter
        // numbers go there through the default branch.
        DeviceInfoBox()->SetDeviceSW_Version(SoftwareVersionText(aRecord.Value));
        // A firmware the device does not hold says nothing of the delay.
        if (const TParameterItem *firmware = ParameterHolder() ? ParameterHolder()->Parameters()->GetItemByPID(97) : nullptr;
            !firmware || !ParameterNotHeld(*firmware))
            ApplyFirmwareRules(aRecord.Value);
        break;
    // The hardware version is only displayed; no control depends on it.
    case 98: DeviceInfoBox()->SetDeviceHW_Version(HardwareVersionText(aRecord.Value)); break;
    default: THARTOstEchoMapPrgWForm::UpdateFieldsFromParameter(aIndex, aRecord); break;
    }
}

void THARTOstT600PrgWForm::ApplyFirmwareRules(double aP97)
{
    // The limits are inclusive. Firmware 118 allows neither function, 119 allows saving the image
    // but has no delay, and 125 has both. A NaN fails both comparisons and so switches both off.
    FMeasureOptimalizeFrm->SetBackGroundSavePossible(aP97 >= MinBkgImageFirmware);
    const bool delay = aP97 >= MinEchoLossDelayFirmware;
    FMeasureOptimalizeFrm->SetEnabledEchoLossDelayTime(delay);
    // The field is also zeroed, so that a disabled control does not go on showing a delay that
    // does not apply to this firmware.
    if (!delay)
        FMeasureOptimalizeFrm->SetEchoLossDelayTime(0);
}

// ------------------------------------------------------------ units

void THARTOstT600PrgWForm::RefreshUnitChain() { FProfile->RefreshUnits(); }

// ------------------------------------------------------------ background echo image

void THARTOstT600PrgWForm::MeasureOptimalizeFrm_SaveBkgGombEventHandler() { StartBkgImageBatch(true); }

// Saving and clearing share one path, so both pass the same engine and password checks.
void THARTOstT600PrgWForm::MeasureOptimalizeFrm_ClearBkgGombEventHandler() { StartBkgImageBatch(false); }

void THARTOstT600PrgWForm::StartBkgImageBatch(bool aSave)
{
    auto *t600 = qobject_cast<THART_OstT600 *>(Engine());
    // The password is asked for only when the engine is a T600. If the question is not passed, the
    // function ends before any batch is prepared, and the device is not touched.
    if (!t600 || !AskDevicePasswordIfLocked())
        return;
    // The batch must be prepared before StartDeviceBatch below, which sets it going.
    if (aSave)
        t600->PrepareBkgImageSaveBatch();
    else
        t600->PrepareBkgImageClearBatch();
    StartDeviceBatch(sys_stat_SendSettings);
}

void THARTOstT600PrgWForm::RefreshBackgroundPresent()
{
    // Takes the state from the engine, not from the last button pressed. With another engine type
    // the display stays unchanged.
    if (auto *t600 = qobject_cast<THART_OstT600 *>(Engine()))
        FMeasureOptimalizeFrm->SetBackGroundPresent(t600->IsBkgImagePresent());
}

void THARTOstT600PrgWForm::DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError)
{
    // The base class finishes its own handling first. The refresh follows on success and on error
    // alike, since the command may have brought a new image bit.
    THARTOstEchoMapPrgWForm::DoOneDeviceCMDEnd(Sender, ProgressEnd_EndError);
    RefreshBackgroundPresent();
}

void THARTOstT600PrgWForm::DoOneDeviceCMDEndCancel(QObject *Sender, uint8_t DevIndex, uint8_t Count, uint8_t Index)
{
    // A cancelled batch may already have done part of its work, so the image state is read again
    // here too.
    THARTOstEchoMapPrgWForm::DoOneDeviceCMDEndCancel(Sender, DevIndex, Count, Index);
    RefreshBackgroundPresent();
}
