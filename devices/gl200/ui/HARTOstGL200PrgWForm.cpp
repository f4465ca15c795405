/*
 * Builds and runs the GL200's programming window: the pages are filled from the parameter image,
 * and the user's edits go back into that image marked for upload. Buttons prepare a batch in the
 * engine and start it under a system state; the replies update single fields, and the end of the
 * batch decides by that state which marks to clear and what to refill. Flags guard this path, so
 * that values written while filling do not count as edits. Write protection is checked before the
 * upload, table, probe search and oscilloscope actions. Dialogs and follow-up batches that arise
 * from network handlers are queued until those handlers have returned.
 */
#include "HARTOstGL200PrgWForm.h"

#include "BatchErrorQuestion.h"
#include "DevHartGeneric.h"
#include "DevIdentDataHolder.h"
#include "DeviceServicePasswordUnlockForms.h"
#include "DeviceUserPasswordUnlockForms.h"
#include "DialogService.h"
#include "FamilyWindowHooks.h"
#include "Format.h"
#include "GL200Frames.h"
#include "GL200ParameterEditorForm.h"
#include "GL200ParameterFile.h"
#include "HARTNetwork.h"
#include "HartIdentFrameBinding.h"
#include "HartVMTCheckMessage.h"
#include "MySpinEdit.h"
#include "OscilloscopeDataHolderForDorvex.h"
#include "OscilloscopeForm.h"
#include "SetSecurityPSWForms.h"
#include "PageControls.h"
#include "ShownValue.h"
#include "StringHolder.h"
#include "TankFlowFrames.h"
#include "TimerProgressForm.h"
#include "VMTPairCheck.h"
#include "HARTOstGL200.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "VMTContainer.h"
#include "DeviceFrameEvents.h"
#include "DevIdentFrames.h"
#include "MyBaseComboBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>
#include <algorithm>
#include <cmath>

namespace {

// Matches the five modes listed in the first entry of FMeasureModAndME and the step between the
// unit lists of two systems there. Adding a mode means changing this number, the mode list and the
// inserted unit lists together.
constexpr int MeasureModeCount = 5;
// The image entry that stands for the volume table as a whole: its changed and checked flags are
// the table's edit mark, set by MarkVMTChanged and cleared by AcceptVMTChanged.
constexpr int VMTChangedParam = 99;

// Modes 3 and 4 are "Volume" and "Ullage Volume" in the mode list, the two whose output goes
// through the volume table.
bool IsVolumeMode(int aMode) { return aMode == 3 || aMode == 4; }

// Starts with "-", which stays until a reply or a fill brings the value.
QLineEdit *ReadOnlyEdit(QWidget *aParent, const char *aName)
{
    auto *edit = new QLineEdit(QStringLiteral("-"), aParent);
    edit->setObjectName(QLatin1String(aName));
    edit->setReadOnly(true);
    return edit;
}

// Auto-default is off so that pressing Enter in an edit field of the dialog does not click one of
// these buttons.
QPushButton *NamedButton(const QString &aCaption, const char *aName, QWidget *aParent)
{
    auto *button = new QPushButton(aCaption, aParent);
    button->setObjectName(QLatin1String(aName));
    button->setAutoDefault(false);
    return button;
}

// The page becomes the frame's parent and so its owner. The stretch keeps the frame at the top
// when the page is taller. The page is returned so that the call can wrap AddBasicPage.
QWidget *PageWith(QWidget *aPage, QWidget *aFrame)
{
    auto *layout = new QVBoxLayout(aPage);
    layout->setContentsMargins(4, 4, 4, 4);
    aFrame->setParent(aPage);
    layout->addWidget(aFrame);
    layout->addStretch();
    return aPage;
}

} // namespace

THARTOstGL200PrgWForm::THARTOstGL200PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : THARTGenericProfilePrgWForm(AOwner, aParameterHolder)
{
    setObjectName(QStringLiteral("HARTOstGL200PrgWForm"));
    setWindowTitle(QStringLiteral("Ostrand - GL200 QuillonVANE"));
    // Entry 0 names the unit systems, and entry 1 + s holds the length units of system s. A length
    // unit index therefore means something only together with its system: index 1 is cm in the
    // metric system and ft in the imperial one. The optional system has an empty list because its
    // unit is a name the user types.
    FMERAndME = {{tr("Metric (EU)"), tr("Imperial (US)"), tr("Optional Unit")},
                 {QStringLiteral("m"), QStringLiteral("cm"), QStringLiteral("mm")},
                 {QStringLiteral("inch"), QStringLiteral("ft")},
                 {}};
    FOperatingMode = new TStringHolder(this);
    FOperatingMode->SetStrings({tr("1 liquid, 1 level"), tr("2 liquid, 1 level")});
    // Item 0 the modes (P11); then the volume units of mode m in system s at 1 + s * 5 + m,
    // the P02 index lists: only the volume modes have units.
    const QStringList metric{QStringLiteral("m3"), tr("litre"), QStringLiteral("m3/h"), QStringLiteral("kg"),
                             tr("tons")};
    const QStringList imperial{QStringLiteral("ft3"), tr("US gallon"), QStringLiteral("bbl"), QStringLiteral("ft3/h"),
                               tr("US tons"), tr("litre")};
    FMeasureModAndME = {{tr("Off"), tr("Level"), tr("Distance"), tr("Volume"), tr("Ullage Volume")}};
    // Example: volume in metric is at 1 + 0 * 5 + 3 = 4, ullage volume in imperial at 1 + 1 * 5 +
    // 4 = 10. The optional system offers both lists joined, so its index 5 is ft3, the first
    // imperial entry after the five metric ones. Reordering a list changes what a stored index
    // means.
    for (const QStringList &units : {metric, imperial, metric + imperial})
        FMeasureModAndME.insert(FMeasureModAndME.end(), {{}, {}, {}, units, units});
    // The tables above must be filled first, because building the pages hands their addresses to
    // the frames.
    BuildGL200Pages();
    // Room for the status bar's port name and write-protection text beside the pages.
    resize(960, 660);
}

// Null when there is no engine or it is of another family, which is why the callers test the
// result before use.
THART_OstGL200 *THARTOstGL200PrgWForm::GL200Engine() const { return qobject_cast<THART_OstGL200 *>(Engine()); }

namespace {

// What the controls of the GL200's pages show: the parameter each is filled from and
// written to, by the control's name within its frame.
struct TGL200Shown
{
    const char *Name;
    int Param;
};

// Binds each child with the given name, not just the first, so several labels sharing a name such
// as "UnitLabel" are covered by one entry. A name that matches nothing is passed over silently; a
// renamed control must be renamed here too.
void BindGL200Frame(QWidget *aFrame, std::initializer_list<TGL200Shown> aControls)
{
    for (const TGL200Shown &c : aControls)
        for (QWidget *w : aFrame->findChildren<QWidget *>(QString::fromLatin1(c.Name)))
            shownvalue::ShowsParameter(w, c.Param);
}

// The counterpart for controls whose content does not come from the device; the reason given says
// what they show instead.
void DeclareGL200Frame(QWidget *aFrame, std::initializer_list<const char *> aNames, const QString &aReason)
{
    for (const char *name : aNames)
        for (QWidget *w : aFrame->findChildren<QWidget *>(QString::fromLatin1(name)))
            shownvalue::ShowsNoDeviceValue(w, aReason);
}

} // namespace

// Needs the frames and the controls of the Special page to exist, so BuildGL200Pages calls it
// after both are built. A control added to a page should get its parameter, or its reason for
// having none, here.
void THARTOstGL200PrgWForm::BindShownParameters()
{
    using namespace gl200;
    BindGL200Frame(FApplicationFrm, {{"CalculationSystem_ComboBox", PEngineeringSystem},
                                     {"EngineeringUnits_ComboBox", PLengthUnit},
                                     {"OperatingMode_ComboBox", PApplicationType},
                                     {"VolumeUnit_ComboBox", PVolumeUnit},
                                     {"OptionalUnitName_Edit", POptionalUnitName},
                                     {"OptionalUnitFactor_SpinEdit", POptionalUnitFactor}});
    DeclareGL200Frame(FApplicationFrm, {"FactorUnitLabel"}, QStringLiteral("the factor's fixed unit"));
    // The lengths' unit labels show the length unit.
    BindGL200Frame(FMeasureConfigFrm, {{"TankHeight_SpinEdit", PTankHeight},
                                       {"DeadZone_SpinEdit", PDeadZone},
                                       {"ProbeLength_SpinEdit", PProbeLength},
                                       {"DetectionDelay_SpinEdit", PDetectionDelay},
                                       {"UnitLabel", PLengthUnit}});
    // The 4 and 20 mA values' unit is the length unit, or in a volume mode the volume unit.
    BindGL200Frame(FOutputsFrm, {{"CurrentGeneratorMode_ComboBox", PCurrentOutputMode},
                                 {"ErrorIndication_ComboBox", PCurrentOutputErrorMode},
                                 {"ErrorDelay_ComboBox", PErrorDelay},
                                 {"VolumeUnit_ComboBox", PVolumeUnit},
                                 {"OutputValueFor4mA_SpinEdit", PValueFor4mA},
                                 {"OutputValueFor20mA_SpinEdit", PValueFor20mA},
                                 {"Unit4mALabel", PLengthUnit},
                                 {"Unit20mALabel", PLengthUnit}});
    BindGL200Frame(FMeasureOptimalizeFrm, {{"Damping_SpinEdit", PDampingTime},
                                           {"InputDistance_SpinEdit", PInputDistance},
                                           {"ThresholdValue_SpinEdit", PThresholdAmplitude},
                                           {"ThresholdDistance_SpinEdit", PThresholdDistance},
                                           {"PulseGain_SpinEdit", PLevelPulseGain},
                                           {"PulseAmplitude_SpinEdit", PLevelPulseAmplitude},
                                           {"InputDistanceUnitLabel", PLengthUnit},
                                           {"ThresholdDistanceUnitLabel", PLengthUnit}});
    DeclareGL200Frame(FMeasureOptimalizeFrm, {"MvLabel", "VLabel", "SecLabel"}, QStringLiteral("the value's fixed unit"));
    // Linear or volume output, as the output mode says.
    BindGL200Frame(FVMTFrm, {{"Linearizalas_ComboBox", PCurrentOutputMode}});
    shownvalue::ShowsParameter(FVersionEdit, PVersionNumber);
    shownvalue::ShowsParameter(FSerialEdit, PSerialNumber);
    shownvalue::ShowsParameter(FNomenclatureEdit, PNomenclatureNumber);
    shownvalue::ShowsParameter(FCheckSumEdit, PChecksum);
    shownvalue::ShowsParameter(FProbeTypeCombo, PCustomerProbeType);
    shownvalue::ShowsParameter(FProbeLengthEdit, PProbeLengthFound);
    // These boxes hold a choice for the next reset and not a device state, so they are declared as
    // showing no device value.
    for (QCheckBox *box : {FResetUserCB, FResetFactoryCB})
        shownvalue::ShowsNoDeviceValue(box, QStringLiteral("what the user chooses to reset"));
    shownvalue::ShowsNoDeviceValue(FAutoRefreshCB, QStringLiteral("whether the window reads again after a reset, the user's choice"));
}

// Creates the pages in the order in which they are listed, then gives the frames their tables, and
// last binds the controls to parameters. The callbacks are not connected here but in BindFrames,
// which Init calls.
void THARTOstGL200PrgWForm::BuildGL200Pages()
{
    Page(pg_Device)->setWindowTitle(tr("Device (GL200 - QuillonVANE)"));
    FDeviceInfoBox = new TDeviceInfoBox(DeviceInfoGroup());
    auto *infoLayout = new QVBoxLayout(DeviceInfoGroup());
    infoLayout->addWidget(FDeviceInfoBox);
    // The picture is found through the window's class name, under which RegisterGL200UiWindows has
    // stored it.
    FDeviceInfoBox->SetDevicePicture(
        PictureFromResource(TFamilyWindowHooks::Instance().DevicePictureName(metaObject())));

    FDevIDAndInfoFrm = new TDevIDAndInfo_Frame;
    FDevIDAndInfoFrm->setObjectName(QStringLiteral("DevIDAndInfo_Frm"));
    PageWith(AddBasicPage(tr("Identification")), FDevIDAndInfoFrm);

    FApplicationFrm = new TApplication_Frame_GL200;
    FApplicationFrm->setObjectName(QStringLiteral("ApplicationFrm"));
    PageWith(AddBasicPage(tr("Application")), FApplicationFrm);
    FMeasureConfigFrm = CreateDeviceFrame<TMeasureConfigFrame_GL200>();
    FMeasureConfigFrm->setObjectName(QStringLiteral("MeasureConfigFrm"));
    PageWith(AddBasicPage(tr("Measurement configuration")), FMeasureConfigFrm);
    FOutputsFrm = new TOutputsFrame_GL200;
    FOutputsFrm->setObjectName(QStringLiteral("OutputsFrm"));
    PageWith(AddBasicPage(tr("Outputs")), FOutputsFrm);
    FMeasureOptimalizeFrm = CreateDeviceFrame<TMeasureOptimalizeFrame_GL200>();
    FMeasureOptimalizeFrm->setObjectName(QStringLiteral("MeasureOptimalizeFrm"));
    PageWith(AddBasicPage(tr("Measurement optimalization")), FMeasureOptimalizeFrm);
    FVMTFrm = new TVMTList_Frame_GL200;
    FVMTFrm->setObjectName(QStringLiteral("VMT_Frm"));
    // Kept as a member because the upload checks and the mode change lead the user to this page.
    FVMTPage = PageWith(AddBasicPage(tr("Linearization curve")), FVMTFrm);
    FVMTPage->setObjectName(QStringLiteral("LinearizaciosVMTTabSheet"));

    // The frames get the addresses of the members and not copies made here, so the tables have to
    // live as long as the frames use them.
    FApplicationFrm->SetCalcSystemAndEngUnitsTable(&FMERAndME);
    FApplicationFrm->SetOperatingModeTable(FOperatingMode);
    FApplicationFrm->SetVolumeUnitsItemsAndMeasureModeTable(&FMeasureModAndME);
    FOutputsFrm->SetMeresModNum(MeasureModeCount);
    FOutputsFrm->SetMeresiModAndMeasureUnitItemsTable(&FMeasureModAndME);
    BuildSpecialPage();
    BindShownParameters();
    FOscilloscopeGomb = NamedButton(tr("Oscilloscope"), "OscilloscopeGomb", FBottomButtons);
    if (FBottomButtons && FBottomButtons->layout())
        FBottomButtons->layout()->addWidget(FOscilloscopeGomb);
    connect(FOscilloscopeGomb, &QPushButton::clicked, this, [this] { OscilloscopeClick(); });
}

// Lays out write protection, identification, probe search, reset and service access. Controls that
// depend on a reply or on the security level start disabled; the reply handlers and
// ApplyUserSecurityLevel enable them later.
void THARTOstGL200PrgWForm::BuildSpecialPage()
{
    FSpecialPage = AddBasicPage(tr("Special"));
    FSpecialPage->setObjectName(QStringLiteral("SpecialTabSheet"));
    auto *layout = new QVBoxLayout(FSpecialPage);
    layout->setContentsMargins(4, 4, 4, 4);

    auto *security = new QGroupBox(tr("User security password - device write protect"), FSpecialPage);
    auto *securityRow = new QHBoxLayout(security);
    securityRow->addWidget(new QLabel(tr("Status:"), security));
    FPasswordStatusLabel = new QLabel(QStringLiteral("-"), security);
    FPasswordStatusLabel->setObjectName(QStringLiteral("UserSecurityPasswordStatusLabel"));
    securityRow->addWidget(FPasswordStatusLabel, 1);
    FClearPasswordGomb = NamedButton(tr("Clear write protect"), "ClearUserPasswordGomb", security);
    FSetPasswordGomb = NamedButton(tr("Set write protect"), "SetUserPasswordGomb", security);
    securityRow->addWidget(FClearPasswordGomb);
    securityRow->addWidget(FSetPasswordGomb);
    layout->addWidget(security);

    auto *ident = new QGroupBox(tr("Identification field"), FSpecialPage);
    auto *identForm = new QFormLayout(ident);
    FVersionEdit = ReadOnlyEdit(ident, "VersionNumber_Edit");
    FSerialEdit = ReadOnlyEdit(ident, "SerialNumber_Edit");
    FNomenclatureEdit = ReadOnlyEdit(ident, "NomenclatureNumber_Edit");
    FCheckSumEdit = ReadOnlyEdit(ident, "CheckSum_Edit");
    FProbeTypeCombo = new TMyBaseComboBox(ident);
    FProbeTypeCombo->setObjectName(QStringLiteral("ProbeType_ComboBox"));
    FProbeTypeCombo->addItems({tr("Rod"), tr("Twin Rod"), tr("Cable without counterweight"),
                               tr("Cable with counterweight"), tr("Twin Cable without counterweight"),
                               tr("Twin Cable with counterweight"), tr("Coax"), tr("Special 1"), tr("Special 2"),
                               tr("Special 3")});
    // No entry is selected until the type is known; index 0 would claim a rod. The box is disabled
    // as well, since this page just displays the type.
    FProbeTypeCombo->setCurrentIndex(-1);
    FProbeTypeCombo->setEnabled(false);
    identForm->addRow(tr("Version number:"), FVersionEdit);
    identForm->addRow(tr("Serial number:"), FSerialEdit);
    identForm->addRow(tr("Nomenclature number:"), FNomenclatureEdit);
    identForm->addRow(tr("Checksum:"), FCheckSumEdit);
    identForm->addRow(tr("Probe type:"), FProbeTypeCombo);
    layout->addWidget(ident);

    auto *probe = new QGroupBox(tr("Search Auto probe length"), FSpecialPage);
    auto *probeRow = new QHBoxLayout(probe);
    probeRow->addWidget(new QLabel(tr("Probe length:"), probe));
    FProbeLengthEdit = NewDeviceFloatSpinEdit(probe, QStringLiteral("ProbeLengthAutoCalc_SpinEdit"));
    FProbeLengthEdit->setEnabled(false);
    probeRow->addWidget(FProbeLengthEdit, 1);
    FSearchProbeGomb = NamedButton(tr("Search..."), "SearchProbeLengthAutoGomb", probe);
    FProbeSaveGomb = NamedButton(tr("Save"), "AutoProbeLengthSaveGomb", probe);
    // Saving makes sense only with a length found: the reply to the result request enables the
    // button, and a click on it disables it again.
    FProbeSaveGomb->setEnabled(false);
    probeRow->addWidget(FSearchProbeGomb);
    probeRow->addWidget(FProbeSaveGomb);
    layout->addWidget(probe);

    auto *defaults = new QGroupBox(tr("Default settings"), FSpecialPage);
    auto *defaultsLayout = new QVBoxLayout(defaults);
    FResetUserCB = new QCheckBox(tr("Reset All User Parameters"), defaults);
    FResetUserCB->setObjectName(QStringLiteral("ResetUserParametersCB"));
    FResetFactoryCB = new QCheckBox(tr("Reset All Factory Parameters"), defaults);
    FResetFactoryCB->setObjectName(QStringLiteral("ResetFactoryParametersCB"));
    auto *resetRow = new QHBoxLayout;
    FResetGomb = NamedButton(tr("Reset Selected Device Parameters"), "ResetSelectedParametersGomb", defaults);
    FAutoRefreshCB = new QCheckBox(tr("Auto refresh On"), defaults);
    FAutoRefreshCB->setObjectName(QStringLiteral("AutoRefreshSettingsAtResetParametersCB"));
    // On by default, so a successful reset is followed by a full read that shows the device's new
    // values.
    FAutoRefreshCB->setChecked(true);
    resetRow->addWidget(FResetGomb);
    resetRow->addWidget(FAutoRefreshCB);
    resetRow->addStretch();
    defaultsLayout->addWidget(FResetUserCB);
    defaultsLayout->addWidget(FResetFactoryCB);
    defaultsLayout->addLayout(resetRow);
    layout->addWidget(defaults);

    FServiceGroup = new QGroupBox(tr("Service Settings"), FSpecialPage);
    auto *serviceRow = new QHBoxLayout(FServiceGroup);
    FServiceGomb = NamedButton(tr("Modify Service Settings"), "ModifyServiceSettingsGomb", FServiceGroup);
    FServiceGomb->setEnabled(false);
    serviceRow->addWidget(FServiceGomb);
    serviceRow->addStretch();
    layout->addWidget(FServiceGroup);
    layout->addStretch();

    connect(FClearPasswordGomb, &QPushButton::clicked, this, [this] { ClearUserPasswordClick(); });
    connect(FSetPasswordGomb, &QPushButton::clicked, this, [this] { SetUserPasswordClick(); });
    connect(FSearchProbeGomb, &QPushButton::clicked, this, [this] { SearchProbeLengthClick(); });
    connect(FProbeSaveGomb, &QPushButton::clicked, this, [this] { SaveProbeLengthClick(); });
    connect(FResetGomb, &QPushButton::clicked, this, [this] { ResetSelectedParametersClick(); });
    connect(FServiceGomb, &QPushButton::clicked, this, [this] { ModifyServiceSettingsClick(); });
}

// One opener shared by all windows of this class, filled by RegisterGL200UiWindows. It lets this
// window open the service window without knowing its class. Until it is registered the function is
// empty, so callers test it before calling.
THARTOstGL200PrgWForm::TServiceSettingsWindow &THARTOstGL200PrgWForm::ServiceSettingsWindow()
{
    static TServiceSettingsWindow window;
    return window;
}

QString THARTOstGL200PrgWForm::FillTableQuestionText()
{
    return tr("The volume, ullage volume output value is selected, do not forget to VMT table (level<=>volume "
              "conversion table) to fill in! \r\nFill the table now?");
}

QString THARTOstGL200PrgWForm::UnlockQuestionText()
{
    return tr("The device is read only!\r\nRemove the write protection and try again!\r\nUnlock the unit now?");
}

QString THARTOstGL200PrgWForm::SilentDeviceText()
{
    return tr("The device's current settings, and download parameters failed!\r\nCheck the device and try again!");
}

// Runs the base set-up first, then sets the GL200's own choices over it: which security levels are
// possible, what is read when the window shows, and the volume table's holder. The callbacks are
// bound before FinishProfileWindowSetup.
void THARTOstGL200PrgWForm::Init()
{
    THARTGenericProfilePrgWForm::Init();
    SetEnabledUserSecurityLevelChange(true);
    SetServiceUserSecurityLevelPossible(true);
    SetSuperUserSecurityLevelPossible(false);
    SetCalUserSecurityLevelPossible(false);
    // The settings flag takes precedence in StartFirstReadAtFormShow, so that the start-info batch
    // runs rather than the status batch. The exit flag makes a failed first read close the window.
    SetDownloadSettingATFormShow(DwnlSet(t_dwnl_status) | DwnlSet(t_dwnl_pr_settings) |
                                 DwnlSet(t_dwnl_exit_when_not_succesfull));
    if (THART_OstGL200 *engine = GL200Engine()) {
        FVMTFrm->SetVMT_Holders(engine->VMTTable());
        FVMTFrm->SetVMT_DeviceInfo(engine->DeviceIdentData());
    }
    FVMTFrm->SetDelAllGombEnabled(true);
    // The linearization box follows the output mode and is not for the user to change: a volume
    // mode sets it to 1, other modes to 0.
    FVMTFrm->SetLinearizalas_Enabled(false);
    BindFrames();
    FServiceGomb->setEnabled(false);
    // What the image holds counts as the device's; nothing is marked for an upload. The
    // read button waits for the first fill.
    FinishProfileWindowSetup({.TreeItem = 0, .ValuesTakenAsRead = true, .ReadButtonEnabled = false});
    // Only a probe length search brings the length found: no read does.
    pagecontrols::ShowNotRead(FProbeLengthEdit);
    // The device's version text goes to the hardware version; nothing gives a software one.
    if (auto *software = FDeviceInfoBox->findChild<QLabel *>(QStringLiteral("DeviceSWFWVer_StaticText"))) {
        pagecontrols::ShowNotHeld(software);
        shownvalue::ShowsNoDeviceValue(software, QStringLiteral("the device's version text is its hardware version"));
    }
}

void THARTOstGL200PrgWForm::BindFrames()
{
    // Shared by the frames that hold parameters. Filling a page also fires change events, and
    // those are dropped here, else each read would mark its own values as edits. A typed input
    // distance additionally unlocks the distance search.
    const auto edited = [this](QObject *, uint8_t aP, uint16_t aDigit, float aValue) {
        if (FillingFromParameters())
            return;
        ParamEdited(aP, aDigit, aValue);
        if (aP == gl200::PInputDistance)
            InputDistanceGiven();
    };
    BindDevIDAndInfoFrame(this, FDevIDAndInfoFrm);
    FApplicationFrm->SetOnChangeParamValue(edited);
    FMeasureConfigFrm->SetOnChangeParamValue(edited);
    FOutputsFrm->SetOnChangeParamValue(edited);
    FMeasureOptimalizeFrm->SetOnChangeParamValue(edited);
    FVMTFrm->SetOnChangeParamValue(edited);
    // The tank height bounds two other things, the 20 mA value and the input of the table's
    // points, so both limits are renewed at once.
    FMeasureConfigFrm->OnTankHeightChanged = [this](QObject *, float) {
        Apply20mALimit();
        ApplyVMTPointLimits();
    };
    // Reacts to a mode change beyond recording the parameter: the linearization box, the table
    // question and the 20 mA limit follow it.
    FOutputsFrm->OnCurrentGenMode = [this](QObject *, int32_t aMode) { OutputModeChanged(aMode); };
    FApplicationFrm->SetOnChangeCalcSystemMode([this](QObject *, bool) { CalcSystemChanged(); });
    FApplicationFrm->SetOnChangeEngineeringUnit(
        [this](QObject *, int32_t, const QString &aUnit) { LengthUnitChanged(aUnit); });
    // The volume unit can be chosen on two pages. Each handler passes the chosen index to the
    // other page's box, so both show the same unit.
    FApplicationFrm->OnVolUnitChange = [this](QObject *, const QString &aUnit, int32_t aIndex) {
        FVMTFrm->SetOutputDim(aUnit);
        FOutputsFrm->SetVolumeUnitIndex(aIndex);
    };
    // Here the table's output unit follows only while a volume mode is selected; the index goes to
    // the Application page in either case.
    FOutputsFrm->OnTerfogatUnitChange = [this](QObject *, const QString &aUnit, int32_t aIndex) {
        if (VolumeOutputMode())
            FVMTFrm->SetOutputDim(aUnit);
        FApplicationFrm->SetVolUnitIndex(aIndex);
    };
    FApplicationFrm->OnMukodesiModGomb = [this](QObject *) { OperatingModeModifyClick(); };
    FMeasureOptimalizeFrm->OnInputDistanceSearchGomb = [this](QObject *) { InputDistanceSearch(); };
    // No read brings the input distance: the search waits for one the user types.
    FMeasureOptimalizeFrm->Search_Button()->setEnabled(false);
    // The request is passed by reference so that the save can hand back a refusal when the device
    // is write protected.
    FMeasureOptimalizeFrm->OnThresholdSaveGomb = [this](QObject *, int32_t &aRequest) { ThresholdSave(aRequest); };
    BindVMTFrame();
}

// Reading and sending each have two buttons, for the whole table and for the checked rows, which
// meet in one method with a flag.
void THARTOstGL200PrgWForm::BindVMTFrame()
{
    FVMTFrm->OnVMTGetButton = [this](QObject *) { VMTGetClick(false); };
    FVMTFrm->OnGetOnlyChecked = [this](QObject *) { VMTGetClick(true); };
    FVMTFrm->OnVMTSendButton = [this](QObject *) { VMTSendClick(false); };
    FVMTFrm->OnSendOnlyChecked = [this](QObject *) { VMTSendClick(true); };
    FVMTFrm->OnVMTDelAllButton = [this](QObject *, bool &aDelEnabled) { VMTDelAllClick(aDelEnabled); };
    FVMTFrm->OnVMTItemChange = [this](QObject *) { VMTEdited(); };
}

// ============================================================ values

float THARTOstGL200PrgWForm::PValue(int aP) const
{
    // A missing image or parameter gives 0, which looks the same as a stored 0. Code that has to
    // tell them apart uses Item and tests for null.
    const TParameterHolder *holder = ParameterHolder();
    const TParameterItem *p = holder && holder->Parameters() ? holder->Parameters()->GetItemByPID(aP) : nullptr;
    return p ? p->Value() : 0.0f;
}

// Rounds instead of truncating, because indexes and counts are stored as floats: 2.9999 becomes 3
// and not 2.
int THARTOstGL200PrgWForm::PInt(int aP) const { return int(std::lround(PValue(aP))); }

// Writes a value into the image and marks it for upload. Digit 0 means the whole value; another
// digit goes through SetValueATDigit, which can refuse it. A refused value gets no marks, so it is
// not sent.
void THARTOstGL200PrgWForm::SetParam(int aP, float aValue, uint16_t aDigit)
{
    TParameterHolder *holder = ParameterHolder();
    TParameterItem *p = holder && holder->Parameters() ? holder->Parameters()->GetItemByPID(aP) : nullptr;
    if (!p)
        return;
    // The comma expression makes the whole-value branch count as accepted, since SetValue gives no
    // answer to test here.
    const bool accepted = aDigit == 0 ? (p->SetValue(aValue), true) : p->SetValueATDigit(aDigit, aValue);
    if (accepted) {
        p->SetChecked(true);
        p->SetCheckedForDownloadUpload(true);
    }
}

TParameterItem *THARTOstGL200PrgWForm::Item(int aP) const
{
    TParameterHolder *holder = ParameterHolder();
    return holder && holder->Parameters() ? holder->Parameters()->GetItemByPID(aP) : nullptr;
}

// Takes one edit from a page into the image, then the values that depend on it, and last raises
// the window's change state. Parameters are compared by number here, as the frames report them.
void THARTOstGL200PrgWForm::ParamEdited(uint8_t aP, uint16_t aDigit, float aValue)
{
    if (aP == 3) {
        // The optional unit's name is text.
        if (TParameterItem *p = ParameterHolder()->Parameters()->GetItemByPID(3)) {
            p->SetValueInStr(FApplicationFrm->GetOptionalUnitName());
            p->SetChecked(true);
            p->SetCheckedForDownloadUpload(true);
        }
    } else {
        SetParam(aP, aValue, aDigit);
    }
    if (aP == 0) {
        // A length unit index counts within its system, so after a change of system the index now
        // shown is recorded and marked as well. Without this the device would get the new system
        // with the old system's unit index.
        SetParam(gl200::PLengthUnit, float(FApplicationFrm->EngineeringUnits_ComboBox()->currentIndex()));
        // The optional system is defined by its factor, so choosing it also sends the factor
        // shown, even when the user left it as it was.
        if (std::lround(aValue) == TApplication_Frame_GL200::OptionalUnitSystem)
            SetParam(gl200::POptionalUnitFactor, FApplicationFrm->GetOptionalUnitFactor());
    } else if (aP == 11 && FOutputsFrm->GetVolumeUnit_ItemIndex() >= 0) {
        // The units offered depend on the output mode, so the unit now shown is recorded along
        // with the mode. A negative index means that nothing is selected, and it is kept out of
        // the image.
        SetParam(gl200::PVolumeUnit, float(FOutputsFrm->GetVolumeUnit_ItemIndex()));
    } else if (aP == 16 && LowerRangeEdit()) {
        // The values of parameters 16 and 17 also appear in separate range edits, which are kept
        // equal to the values typed on the Outputs page. The edits may be absent.
        LowerRangeEdit()->SetValue(aValue);
    } else if (aP == 17 && UpperRangeEdit()) {
        UpperRangeEdit()->SetValue(aValue);
    }
    MarkDevSettingsChanged();
}

// The 20 mA value reaches up to the tank height, or in the volume modes to the table's
// last output when that is higher.
void THARTOstGL200PrgWForm::Apply20mALimit()
{
    // Example: with a tank height of 2 and a table ending at an output of 350, the limit is 350 in
    // a volume mode and 2 in level mode. An empty table leaves the tank height as the limit, and
    // so does a last output below it.
    float limit = FMeasureConfigFrm->GetTankHeight();
    const int mode = FOutputsFrm->GetCurrentGeneratorMode_ItemIndex();
    const THART_OstGL200 *engine = GL200Engine();
    const TVMTHolder *table = engine ? engine->VMTTable() : nullptr;
    if ((mode == 3 || mode == 4) && table && !table->TableIsEmpty())
        limit = std::max(limit, table->GetLastItem()->OutputValue());
    FOutputsFrm->SetOutputMAxValueFor20mA(limit);
}

// A point's input is a level: from the tank's bottom up to its height, which is all the
// device measures. Until a tank height is known (0) the largest one the device takes
// bounds it. The limits go with the table shown, so a table the user sends with the
// settings is checked against the tank height sent with it.
void THARTOstGL200PrgWForm::ApplyVMTPointLimits()
{
    TVMTPointLimits limits;
    limits.InputMin = 0;
    const float height = FMeasureConfigFrm->GetTankHeight();
    // When neither a tank height nor a checked, positive maximum is known, InputMax keeps the
    // default of TVMTPointLimits.
    const TParameterItem *p = Item(gl200::PTankHeight);
    if (height > 0)
        limits.InputMax = height;
    else if (p && p->MaxValueCheck() && p->MaxValue() > 0)
        limits.InputMax = p->MaxValue();
    FVMTFrm->SetVMTPointLimits(limits);
}

// ============================================================ reads

void THARTOstGL200PrgWForm::StartFirstReadAtFormShow()
{
    THART_OstGL200 *engine = GL200Engine();
    if (!engine)
        return;
    // Drops whatever an earlier action left in the list, so that the first read runs on its own.
    engine->ClearBatchList();
    const uint8_t set = DownloadSettingATFormShow();
    TSystemStatus state = sys_stat_IDLE;
    if (set & DwnlSet(t_dwnl_pr_settings)) {
        engine->PrepareStartInfoBatch();
        state = sys_stat_ReadSettings;
        // Set before the batch starts, because the reply handlers look at it: while it is set they
        // leave most fields to the complete fill at the end of the batch, and changes do not count
        // as edits.
        FFirstSettingsDownload = true;
    } else if (set & DwnlSet(t_dwnl_status)) {
        engine->PrepareGetDeviceStatusBatch();
        state = sys_stat_GetDevSTATUS;
    } else {
        return;
    }
    // A batch that does not start has no end event to clear the flag. Left set, it would suppress
    // the change marks of later edits.
    if (!StartDeviceBatch(state))
        FFirstSettingsDownload = false;
}

bool THARTOstGL200PrgWForm::IsAnyDevSettingsGroupChanged() const
{
    if (THARTGenericProfilePrgWForm::IsAnyDevSettingsGroupChanged())
        return true;
    const TParameterHolder *holder = ParameterHolder();
    const TParameterItems *list = holder ? holder->Parameters() : nullptr;
    if (!list)
        return false;
    // The selection mark is the user's; the download marks belong to the batches that
    // set them (the service window's reads and writes leave theirs in the image).
    for (int i = 0; i < list->Count(); ++i)
        if (list->GetItem(i)->Checked())
            return true;
    return false;
}

void THARTOstGL200PrgWForm::MarkDevSettingsChanged()
{
    // Three situations write to the pages without a user edit: the first read, a switch of profile
    // and a fill from the image. In each the change state must stay as it is.
    if (FFirstSettingsDownload || FChangeEventsDisabled || FillingFromParameters())
        return;
    THARTGenericProfilePrgWForm::MarkDevSettingsChanged();
}

// ============================================================ the pages from the image

void THARTOstGL200PrgWForm::UpdateProfileFields()
{
    // Copies the image into the pages. The system is set before the length unit, and the mode
    // before the volume unit, because those unit indexes count within the list that the system and
    // mode select.
    const THART_OstGL200 *engine = GL200Engine();
    const int system = PInt(gl200::PEngineeringSystem);
    SetSystemCalculationMode(uint8_t(system));
    const QString lengthUnit = engine ? engine->GetLengthUnit() : QString();

    FApplicationFrm->SetCalculationSystem_ItemIndex(system);
    FApplicationFrm->SetEngineeringUnits_ItemIndex(PInt(gl200::PLengthUnit));
    FApplicationFrm->SetOperatingMode_ItemIndex(PInt(gl200::PApplicationType));
    const int mode = PInt(gl200::PCurrentOutputMode);
    FApplicationFrm->SetMeasureModeIndex(mode);
    FApplicationFrm->SetVolUnitIndex(PInt(gl200::PVolumeUnit));
    if (const TParameterItem *p = ParameterHolder()->Parameters()->GetItemByPID(3))
        FApplicationFrm->SetOptionalUnitName(p->ValueInStr());
    FApplicationFrm->SetOptionalUnitFactor(PValue(gl200::POptionalUnitFactor));

    FMeasureConfigFrm->SetMertekEgysegRendszerType(system);
    FMeasureConfigFrm->SetMertekegyseg(lengthUnit);
    FMeasureConfigFrm->SetTankHeight(PValue(gl200::PTankHeight));
    FMeasureConfigFrm->SetDeadZone(PValue(gl200::PDeadZone));
    FMeasureConfigFrm->SetProbeLength(PValue(gl200::PProbeLength));
    FMeasureConfigFrm->SetNearBlocking(PValue(gl200::PDetectionDelay));

    FOutputsFrm->SetCalcSystemType(system);
    FOutputsFrm->SetMertekegyseg(lengthUnit);
    FOutputsFrm->SetCurrentGeneratorMode_ItemIndex(mode);
    FOutputsFrm->SetVolumeUnitIndex(PInt(gl200::PVolumeUnit));
    FOutputsFrm->SetOutputValueFor4mA(PValue(gl200::PValueFor4mA));
    FOutputsFrm->SetOutputValueFor20mA(PValue(gl200::PValueFor20mA));
    FOutputsFrm->SetErrorIndication_ItemIndex(PInt(gl200::PCurrentOutputErrorMode));
    FOutputsFrm->SetErrorDelay_ItemIndex(PInt(gl200::PErrorDelay));

    FMeasureOptimalizeFrm->SetMertekegyseg(lengthUnit);
    FMeasureOptimalizeFrm->SetDampingTime(PInt(gl200::PDampingTime));
    FMeasureOptimalizeFrm->SetInputDistance(PValue(gl200::PInputDistance));
    FMeasureOptimalizeFrm->SetThresholdAmplitude(PValue(gl200::PThresholdAmplitude));
    FMeasureOptimalizeFrm->SetThresholdDistance(PValue(gl200::PThresholdDistance));
    // The pulse values come with their own reply. Until it has arrived the fields are shown as not
    // read; the image's value at that point would pass for a measured one.
    if (FDynamicMagnitudesRead) {
        FMeasureOptimalizeFrm->SetPulseGain(PValue(gl200::PLevelPulseGain));
        FMeasureOptimalizeFrm->SetPulseAmplitude(PValue(gl200::PLevelPulseAmplitude));
    } else {
        FMeasureOptimalizeFrm->ShowPulseNotRead();
    }

    // The linearization box is derived from the output mode, the same rule OutputModeChanged
    // applies to the user's own changes.
    FVMTFrm->SetLinearizalas_ItemIndex(IsVolumeMode(mode) ? 1 : 0);
    SetDownloadDeviceSettingsButtonEnabled(true);
    if (FProbeTypeCombo)
        FProbeTypeCombo->setCurrentIndex(PInt(gl200::PCustomerProbeType));
    FVMTFrm->SetInputDim(lengthUnit);
    if (engine)
        FVMTFrm->SetOutputDim(engine->GetVolumeUnit());
    // The limits come last because they are worked out from the tank height and mode shown on the
    // pages, which the lines above have just set.
    Apply20mALimit();
    ApplyVMTPointLimits();
}

// ============================================================ frame rules

bool THARTOstGL200PrgWForm::VolumeOutputMode() const
{
    // Asks the page and not the device: a mode the user has chosen but not yet sent already
    // counts.
    return IsVolumeMode(FOutputsFrm->GetCurrentGeneratorMode_ItemIndex());
}

// Either flag is enough. The end of a batch asks this before it clears the window's change state,
// so that an edited table still waiting to be sent is not forgotten.
bool THARTOstGL200PrgWForm::VMTChanged() const
{
    const TParameterItem *p = Item(VMTChangedParam);
    return p && (p->ValueChanged() || p->Checked());
}

void THARTOstGL200PrgWForm::MarkVMTChanged()
{
    if (TParameterItem *p = Item(VMTChangedParam)) {
        p->SetValueChanged(true);
        p->SetChecked(true);
    }
}

// Clears all three marks of the table's entry, after the table was sent or the user chose to
// ignore its changes. One mark left set would make VMTChanged true again or send the entry with a
// later upload.
void THARTOstGL200PrgWForm::AcceptVMTChanged()
{
    if (TParameterItem *p = Item(VMTChangedParam)) {
        p->ValueChangeOKAndClearCheckedState();
        p->SetValueChanged(false);
        p->SetCheckedForDownloadUpload(false);
    }
}

void THARTOstGL200PrgWForm::ShowPage(QWidget *aPage)
{
    // A listed page's tag is its item's index in the tree.
    if (const int item = PageTag(aPage); item > 0)
        SelectTreeItem(item);
}

// Keeps the other pages in line with a mode chosen by the user. Fills and profile switches are
// left out, else merely reading a volume-mode device would ask the question and mark the table as
// edited.
void THARTOstGL200PrgWForm::OutputModeChanged(int32_t aMode)
{
    if (FillingFromParameters() || FChangeEventsDisabled)
        return;
    if (IsVolumeMode(aMode)) {
        FApplicationFrm->SetMeasureModeIndex(aMode);
        // Acts on the step into linearization only: going from Level to Volume sets the box, marks
        // the table and asks, while going on from Volume to Ullage Volume does none of this again.
        if (FVMTFrm->GetLinearizalas_ItemIndex() != 1) {
            FVMTFrm->SetLinearizalas_ItemIndex(1);
            MarkVMTChanged();
            MarkDevSettingsChanged();
            if (DialogService().MessageDlg(FillTableQuestionText(), mtConfirmation, {mbYes, mbNo}) == mrYes)
                ShowPage(FVMTPage);
        }
    } else {
        FVMTFrm->SetLinearizalas_ItemIndex(0);
    }
    // Needed in both directions, because the limit depends on whether the mode uses the table.
    Apply20mALimit();
}

// Passes the system to the pages with unit-dependent fields, then the unit that goes with it. A
// negative index, with nothing selected, is no system and stops the update.
void THARTOstGL200PrgWForm::CalcSystemChanged()
{
    const int system = FApplicationFrm->CalculationSystem_ComboBox()->currentIndex();
    if (system < 0)
        return;
    SetSystemCalculationMode(uint8_t(system));
    FMeasureConfigFrm->SetMertekEgysegRendszerType(system);
    FOutputsFrm->SetCalcSystemType(system);
    LengthUnitChanged(FApplicationFrm->Mertekegyseg());
}

// The one place that spreads a length unit over the window. A change of unit, a change of system
// and a file load all come through here, so a new field with a length unit needs its update here.
void THARTOstGL200PrgWForm::LengthUnitChanged(const QString &aUnit)
{
    SetMarkedLabelsText(aUnit);
    FMeasureConfigFrm->SetMertekegyseg(aUnit);
    FMeasureOptimalizeFrm->SetMertekegyseg(aUnit);
    FOutputsFrm->SetMertekegyseg(aUnit);
    FVMTFrm->SetInputDim(aUnit);
}

// The password dialog does not decide anything by itself. The device checks the password, and the
// reply handled in DoDeviceChangedPrgWF enables or refuses the change of the operating mode.
void THARTOstGL200PrgWForm::OperatingModeModifyClick()
{
    THART_OstGL200 *engine = GL200Engine();
    if (!engine)
        return;
    TOpenDeviceServicePasswordForm password(this);
    password.setWindowTitle(tr("Device Access password..."));
    if (password.exec() != QDialog::Accepted)
        return;
    SendBuiltRequest(engine->GetAuthorisationSpec(password.Password()));
}

// Reached in two ways: when the user types a distance, and when the device answers a search. From
// then on there is a distance to search with.
void THARTOstGL200PrgWForm::InputDistanceGiven()
{
    FMeasureOptimalizeFrm->Search_Button()->setEnabled(true);
}

void THARTOstGL200PrgWForm::InputDistanceSearch()
{
    THART_OstGL200 *engine = GL200Engine();
    if (!engine)
        return;
    if (engine->DeviceIsWriteProtected()) {
        // Only the unlock is offered; the search does not continue afterwards, and the user starts
        // it again once the protection is off.
        ClearUserPasswordClick();
        return;
    }
    if (TParameterItem *p = Item(24))
        p->SetValue(FMeasureOptimalizeFrm->GetInputDistance());
    SendBuiltRequest(engine->InputDistance());
}

void THARTOstGL200PrgWForm::ThresholdSave(int32_t &aRequest)
{
    // Requests other than a save are left untouched. For a save, the amplitude shown is taken into
    // the image first, because the pair is written from there.
    if (aRequest != TThresholdFrm_GL200::RequestSave)
        return;
    if (TParameterItem *p = Item(9))
        p->SetValue(FMeasureOptimalizeFrm->GetThresholdAmplitude());
    WriteThresholdPair(aRequest);
}

// Customer pair 3 (P09, P10) to the device; a write-protected device gets the unlock
// instead and the request back as 1.
bool THARTOstGL200PrgWForm::WriteThresholdPair(int32_t &aRequest)
{
    THART_OstGL200 *engine = GL200Engine();
    if (!engine)
        return false;
    if (engine->DeviceIsWriteProtected()) {
        aRequest = 1;
        ClearUserPasswordClick();
        return false;
    }
    SendBuiltRequest(engine->WrParamPairs(3));
    // True says that the request was sent, not that the device took it. The reply to command 135
    // with index 3 clears the marks of both parameters.
    return true;
}

// ============================================================ volume table

bool THARTOstGL200PrgWForm::CheckVMTWithMessage()
{
    // Stops a faulty table before it is sent. The check returns a fault code and the row, and the
    // message uses the callback to select that row so the user sees where to correct it.
    int32_t code = 0;
    int32_t row = -1;
    if (FVMTFrm->CheckVMTTable(code, row))
        return true;
    ShowVMTCheckFault(code, row, [this](int32_t aRow) { FVMTFrm->SelectVMTItem(aRow); },
                      FVMTFrm->VMTPointFaultText(row));
    return false;
}

void THARTOstGL200PrgWForm::VMTEdited()
{
    // The table filled by a read is the device's, not an edit.
    if (FillingFromParameters() || FFirstSettingsDownload || AblakTiltva())
        return;
    // The table's own mark is set first, then the parameters that follow from its content are
    // brought in line.
    MarkVMTChanged();
    if (THART_OstGL200 *engine = GL200Engine())
        if (TParameterItem *p = Item(21)) {
            // The number of valid points is a parameter of its own, number 21, and is marked for
            // upload with the table, so that the count sent matches the points.
            p->SetValue(float(engine->VMTTable()->GetValidItemNum()));
            p->SetChecked(true);
        }
    // The last output value may have changed, and in a volume mode it can be the upper limit of
    // the 20 mA value.
    Apply20mALimit();
    MarkDevSettingsChanged();
}

void THARTOstGL200PrgWForm::VMTGetClick(bool aOnlySelected)
{
    THART_OstGL200 *engine = GL200Engine();
    if (!engine)
        return;
    if (aOnlySelected)
        engine->PrepareVMTReadOnlySelectedBatch();
    else
        engine->PrepareVMTReadBatch();
    // The GETVMT state has no branch of its own in DoOneDeviceCMDEnd, so the end of this read does
    // not clear the marks of other edited settings there.
    StartDeviceBatch(sys_stat_GETVMT);
}

void THARTOstGL200PrgWForm::VMTSendClick(bool aOnlySelected)
{
    THART_OstGL200 *engine = GL200Engine();
    // The protection comes before the table check, so a protected device leads to the unlock
    // question first. Both run before the batch list is touched.
    if (!engine || !UnlockCheck() || !CheckVMTWithMessage())
        return;
    engine->ClearBatchList();
    // When volume output is selected or the image says that the table is in use, the volume unit
    // goes ahead of the table, so the points are written with the unit they are meant in.
    if (VolumeOutputMode() || PInt(gl200::PVolumeTableOn) != 0)
        engine->AddBatchTo_NewVolUnitBatch(PInt(gl200::PVolumeUnit));
    if (aOnlySelected)
        engine->AddBatchTo_VMTWriteOnlySelectedBatch();
    else
        engine->AddBatchTo_VMTWriteBatch();
    StartDeviceBatch(sys_stat_SendVMT);
}

void THARTOstGL200PrgWForm::VMTDelAllClick(bool &aDelEnabled)
{
    // Refused until proven otherwise: each early return leaves it false, and it turns true only
    // when the delete batch has started. The frame learns from it whether the deletion goes ahead.
    aDelEnabled = false;
    THART_OstGL200 *engine = GL200Engine();
    if (!engine)
        return;
    // A volume mode needs the table, so deleting it is refused before the user is asked for an
    // unlock or a confirmation.
    if (VolumeOutputMode()) {
        DialogService().MessageDlg(tr("The linearization table can not be deleted because the table is in use!\r\nThe "
                                      "current source mode: volume or ullage volume mode is selected."),
                                   mtWarning, {mbOK});
        return;
    }
    if (!UnlockCheck())
        return;
    if (DialogService().MessageDlg(tr("Attention! This action deletes the entire table in this device's!\r\n Are "
                                      "you sure you want to delete the entire table?"),
                                   mtWarning, {mbYes, mbCancel})
        != mrYes)
        return;
    engine->ClearBatchList();
    engine->AddBatchTo_VMTClearBatch();
    aDelEnabled = StartDeviceBatch(sys_stat_SendVMT);
}

// ============================================================ write protection

bool THARTOstGL200PrgWForm::UnlockCheck()
{
    // The gate before actions that change the device. It returns false even when the user agrees
    // to unlock, because the unlock runs as a batch of its own; the user has to repeat the action
    // once that is done. It also returns false without an engine.
    THART_OstGL200 *engine = GL200Engine();
    if (!engine)
        return false;
    if (!engine->DeviceIsWriteProtected())
        return true;
    if (DialogService().MessageDlg(UnlockQuestionText(), mtWarning, {mbYes, mbNo}) == mrYes)
        ClearUserPasswordClick();
    return false;
}

// Clearing and setting the protection share this batch and differ only in the dialog that asks for
// the password.
void THARTOstGL200PrgWForm::RunPasswordBatch(const QString &aPassword)
{
    THART_OstGL200 *engine = GL200Engine();
    if (!engine)
        return;
    engine->SetPassword(aPassword);
    engine->PrepareSetResetPasswordBatch();
    StartDeviceBatch(sys_stat_SendSettings);
}

void THARTOstGL200PrgWForm::ClearUserPasswordClick()
{
    TOpenDevicePasswordForm password(this, false);
    password.setWindowTitle(tr("Device password..."));
    if (password.exec() == QDialog::Accepted)
        RunPasswordBatch(password.PasswordStr());
}

void THARTOstGL200PrgWForm::SetUserPasswordClick()
{
    TSetDeviceSecurityPSW password(this, false);
    password.setWindowTitle(tr("Device write protection..."));
    if (password.exec() == QDialog::Accepted)
        RunPasswordBatch(password.PasswordStr());
}

// The two buttons exclude each other, so only the step that fits the present state can be chosen.
// Called after the replies and reads that may have changed the protection.
void THARTOstGL200PrgWForm::ShowWriteProtection()
{
    const THART_OstGL200 *engine = GL200Engine();
    const bool protectedNow = engine && engine->DeviceIsWriteProtected();
    FPasswordStatusLabel->setText(protectedNow ? tr("Active") : tr("Not Active"));
    FClearPasswordGomb->setEnabled(protectedNow);
    FSetPasswordGomb->setEnabled(!protectedNow);
}

void THARTOstGL200PrgWForm::UpdateDeviceStatusPanelFromHART_ErrANDStat()
{
    THARTGenericProfilePrgWForm::UpdateDeviceStatusPanelFromHART_ErrANDStat();
    // The text waits for the output information to be read; before that the engine's protection
    // state has not come from the device, and the base's text stays.
    if (const THART_OstGL200 *engine = GL200Engine(); engine && OutputInfoRead())
        SetDeviceStatusPanelStr(engine->DeviceIsWriteProtected() ? tr("Device write protected!")
                                                                 : tr("Device not write protected."));
}

void THARTOstGL200PrgWForm::UpdateDeviceAllFields()
{
    THARTGenericProfilePrgWForm::UpdateDeviceAllFields();
    ShowWriteProtection();
}

void THARTOstGL200PrgWForm::UpdateAddressingFields()
{
    THARTGenericProfilePrgWForm::UpdateAddressingFields();
    // The base's fields are updated in any case; the GL200's own frame follows only if both it and
    // the engine exist. The tag, date and message updates use the same guard.
    if (!Engine() || !FDevIDAndInfoFrm)
        return;
    const TDeviceIdentData *id = Engine()->DeviceIdentData();
    ShowAddressInDevIDAndInfoFrame(*id, FDevIDAndInfoFrm);
    FDeviceInfoBox->SetDeviceName(id->TypeName());
    FDeviceInfoBox->SetDeviceFactoryName(id->FactoryName());
}

void THARTOstGL200PrgWForm::UpdateTagAndDateFields()
{
    THARTGenericProfilePrgWForm::UpdateTagAndDateFields();
    if (!Engine() || !FDevIDAndInfoFrm)
        return;
    const TDeviceIdentData *id = Engine()->DeviceIdentData();
    ShowTagAndDateInDevIDAndInfoFrame(*id, FDevIDAndInfoFrm);
    FDeviceInfoBox->SetDeviceDate(id->Date());
}

void THARTOstGL200PrgWForm::UpdateMessageFields()
{
    THARTGenericProfilePrgWForm::UpdateMessageFields();
    if (Engine() && FDevIDAndInfoFrm)
        FDevIDAndInfoFrm->SetDevMessage(Engine()->DeviceIdentData()->Messages());
}

// ============================================================ special page

void THARTOstGL200PrgWForm::SearchProbeLengthClick()
{
    // First step of a chain over several replies of command 174. Its start reply (0) opens the
    // countdown, the end of the countdown asks for the result, that reply (1) shows the length and
    // enables Save, and the reply to the save (2) puts the length on the measurement page.
    THART_OstGL200 *engine = GL200Engine();
    if (!engine || !UnlockCheck())
        return;
    if (DialogService().MessageDlg(tr("The tank must be empty and the tank height must be configured to a value "
                                      "greater than estimated probe length for this to be done correctly!\r\nStart "
                                      "searching?"),
                                   mtConfirmation, {mbYes, mbCancel})
        != mrYes)
        return;
    SendBuiltRequest(engine->StartProbeLengthAutoCalc());
}

void THARTOstGL200PrgWForm::StartProbeSearchCountdown()
{
    // One countdown at a time: a further start reply while the window is open is ignored.
    if (FProbeSearchForm)
        return;
    auto *form = new TTimerProgressForm(this);
    FProbeSearchForm = form;
    form->setWindowTitle(windowTitle());
    form->SetTitleLabel(tr("The probe length automatic search processing..."));
    form->SetTimerTimeValue(FProbeSearchSeconds);
    form->SetShowTimerValueOn(true);
    form->SetCancelButtonOn(true);
    // The timer is paused while the question is open, so the countdown cannot run out behind it.
    // "No" resumes the countdown, "Yes" ends it without asking for a result.
    form->OnAbortDevice = [form](QObject *) {
        form->TimerPaused();
        if (DialogService().MessageDlg(tr("Are you sure abort the current process?"), mtConfirmation, {mbYes, mbNo})
            == mrYes)
            form->TimerStop();
        else
            form->TimerStart();
    };
    // A local captured by reference is enough because TimerStart below returns only when the modal
    // countdown is over.
    bool timedOut = false;
    form->OnTimerTimout = [&timedOut](QObject *) { timedOut = true; };
    form->TimerStart();
    FProbeSearchForm = nullptr;
    form->deleteLater();
    // False after an abort, so the result is asked for only when the search had its full time.
    if (timedOut)
        ProbeSearchTimeout();
}

void THARTOstGL200PrgWForm::ProbeSearchTimeout()
{
    if (THART_OstGL200 *engine = GL200Engine())
        SendBuiltRequest(engine->ReadProbeLengthResults());
}

// Takes the value from the edit, which is enabled after the search, so a length corrected by the
// user is the one saved.
void THARTOstGL200PrgWForm::SaveProbeLengthClick()
{
    THART_OstGL200 *engine = GL200Engine();
    if (!engine)
        return;
    if (TParameterItem *p = Item(78))
        p->SetValue(float(FProbeLengthEdit->Value()));
    SendBuiltRequest(engine->SaveNewProbeLengthFromResults());
    // Locks both again at once, so one result is saved once; a new search result is needed to
    // enable them.
    FProbeLengthEdit->setEnabled(false);
    FProbeSaveGomb->setEnabled(false);
}

void THARTOstGL200PrgWForm::ResetSelectedParametersClick()
{
    THART_OstGL200 *engine = GL200Engine();
    if (!engine)
        return;
    const bool user = FResetUserCB->isChecked();
    const bool factory = FResetFactoryCB->isChecked();
    if (!user && !factory) {
        DialogService().MessageDlg(tr("Please select which parameters you want to reset to the default value!"),
                                   mtWarning, {mbOK});
        return;
    }
    if (DialogService().MessageDlg(tr("Are you sure reset all (selected) Device Parameters to default "
                                      "value?\r\nAll settings will be overwritten!"),
                                   mtWarning, {mbYes, mbNo})
        != mrYes)
        return;
    // Done after the confirmation, so a cancelled reset leaves the engine's password alone.
    engine->SetServicePasswordToDefault();
    engine->PrepareResetSelectedParametersBatch(user, factory);
    // Remembers that the coming end belongs to a reset, so that the end handler can start the
    // automatic read. It stays false when the batch did not start.
    FResetInProgress = StartDeviceBatch(sys_stat_SendSettings);
    // Cleared whether or not the batch started, so that another reset needs a fresh choice.
    FResetUserCB->setChecked(false);
    FResetFactoryCB->setChecked(false);
}

void THARTOstGL200PrgWForm::ModifyServiceSettingsClick()
{
    const TServiceSettingsWindow &window = ServiceSettingsWindow();
    if (!window)
        return;
    // True means that the service window changed the device's settings. The fields are then
    // refreshed from what the engine already holds, and a full read fetches the rest.
    if (window(this)) {
        UpdateDeviceAllFields();
        StartAllSettingsRead();
    }
}

void THARTOstGL200PrgWForm::StartAllSettingsRead()
{
    THART_OstGL200 *engine = GL200Engine();
    if (!engine)
        return;
    engine->PrepareAllSettingRDBatch();
    StartDeviceBatch(sys_stat_ReadSettings);
}

void THARTOstGL200PrgWForm::RefreshClick() { StartAllSettingsRead(); }

// Switching the profile refills pages, which fires change events. Those are silenced for the
// switch, and the rollback object restores the flag on leaving the block, even by an exception.
void THARTOstGL200PrgWForm::DoProfileSwitch(bool aToBasic)
{
    const bool changedBefore = IsChangeWhicheverDevSettings();
    {
        const QScopedValueRollback<bool> quiet(FChangeEventsDisabled, true);
        THARTGenericProfilePrgWForm::DoProfileSwitch(aToBasic);
    }
    // With real edits pending the marks are kept as they are; clearing them would lose those edits
    // from the next upload.
    if (changedBefore)
        return;
    // Nothing was edited before: whatever the pages wrote while filling is the device's.
    if (TParameterHolder *image = ParameterHolder())
        image->Parameters()->AllValuesChangedOKAndClearCheckedState();
    ClearDevSettingsChanged();
}

// Two thresholds decide: from 18 the factory reset and the service group are visible, from 127
// they can also be used. Level 18 therefore shows them greyed out, and level 17 hides them. The
// user reset stays available at each level.
void THARTOstGL200PrgWForm::ApplyUserSecurityLevel(uint8_t Value)
{
    THARTGenericProfilePrgWForm::ApplyUserSecurityLevel(Value);
    if (!FResetUserCB)
        return;
    const bool service = Value >= 127;
    FResetUserCB->setEnabled(true);
    FResetFactoryCB->setEnabled(service);
    FResetFactoryCB->setVisible(Value >= 18);
    // A tick made at service level is removed when the level drops; otherwise the disabled box
    // would still be read as chosen by the reset.
    if (!service)
        FResetFactoryCB->setChecked(false);
    FServiceGroup->setVisible(Value >= 18);
    // Also requires a registered opener, since the button would do nothing without one.
    FServiceGomb->setEnabled(service && bool(ServiceSettingsWindow()));
    FResetGomb->setEnabled(true);
    FAutoRefreshCB->setEnabled(true);
}

// ============================================================ upload

bool THARTOstGL200PrgWForm::PrepareUploadChangedSettingsBatch()
{
    // Collects all changes into one batch, false meaning that nothing is to be sent. The steps
    // depend on each other: the base's part first, then the unlock, the decision about the table,
    // the marking of parameters, and last the writes. Questions to the user come before the
    // parameter and table writes are queued.
    THART_OstGL200 *engine = GL200Engine();
    TParameterHolder *holder = ParameterHolder();
    if (!engine || !holder)
        return false;
    engine->ClearBatchList();
    if (!THARTGenericProfilePrgWForm::PrepareUploadChangedSettingsBatch() || !UnlockCheck())
        return false;
    const auto emptyQuestion = [] {
        return DialogService().MessageDlg(tr("The table has been modified, is empty!\r\nDeletes the device table, or "
                                             "ignore them (table is not deleted)?"),
                                          mtConfirmation, mbYesNoCancel);
    };
    bool writeTable = false;
    bool deleteTable = false;
    int32_t code = 0;
    int32_t row = -1;
    const bool volumeMode = VolumeOutputMode();
    // The volume output needs a table that works, so here a faulty or empty one stops the upload,
    // and the user is taken to the table's page.
    if (volumeMode && FVMTFrm->GetLinearizalas_ItemIndex() == 1 && VMTChanged()) {
        if (FVMTFrm->CheckVMTTable(code, row)) {
            const TVMTItem *last = engine->VMTTable()->GetLastItem();
            const float p17 = PValue(gl200::PValueFor20mA);
            // Example: a table ending at 350 refuses a 20 mA value of 400. A value below the 4 mA
            // value is refused as well.
            if ((last && p17 > last->OutputValue()) || p17 < PValue(gl200::PValueFor4mA)) {
                DialogService().MessageDlg(tr("Assignment of 20 mA Value is too high! Please correct it!\r\nPossible "
                                              "maximum value: tank height or last point of the volume table"),
                                           mtWarning, {mbOK});
                return false;
            }
            writeTable = true;
        } else {
            DialogService().MessageDlg(
                code == VMTCheck_EmptyTable
                    ? tr("The linearization is on, but the level<=>volume conversion table is not filled! \r\n "
                         "Check the table values, and your settings!")
                    : tr("The linearization is on, but the level<=>volume conversion table is not correct! "
                         "\r\nCheck the table values, and your settings!"),
                mtWarning, {mbOK});
            ShowPage(FVMTPage);
            return false;
        }
    } else if (VMTChanged() && !volumeMode) {
        // An edited table that the chosen mode does not use is the user's decision. Yes sends it,
        // deletes it or, for a faulty one, goes back to correct it; No uploads the rest without
        // it; Cancel stops the upload.
        TModalResult answer = mrCancel;
        if (FVMTFrm->CheckVMTTable(code, row)) {
            answer = DialogService().MessageDlg(tr("The VMT table has been modified, but not selected volume or "
                                                   "ullage volume\r\nDownload the new values?"),
                                                mtConfirmation, mbYesNoCancel);
            writeTable = answer == mrYes;
        } else if (code == VMTCheck_EmptyTable) {
            answer = emptyQuestion();
            deleteTable = answer == mrYes;
        } else {
            answer = DialogService().MessageDlg(tr("The table has been modified, but the filling is not "
                                                   "correct!\r\nFixes now, or ignore them (table not will be "
                                                   "downloaded)?"),
                                                mtConfirmation, mbYesNoCancel);
            if (answer == mrYes) {
                ShowPage(FVMTPage);
                return false;
            }
        }
        if (answer == mrCancel)
            return false;
        // The ignored edit is accepted as settled before the parameters are marked below, so that
        // the table does not come up again at the next upload.
        if (answer == mrNo)
            AcceptVMTChanged();
    }
    TParameterItems *items = holder->Parameters();
    // Batches such as those of the service window leave their marks in the image. They are cleared
    // first, so that this upload sends only what MarkForDownload selects.
    items->ClearAll_DownloadUploadCheckedState();
    const int32_t marked = gl200::MarkForDownload(items);
    // The flag is taken and cleared in one step, so the question comes once per file load. It is
    // skipped when the answer above has already chosen the deletion.
    if (std::exchange(FVMTEmptiedByFileLoad, false) && !deleteTable) {
        const TModalResult answer = emptyQuestion();
        if (answer == mrCancel)
            return false;
        deleteTable = answer == mrYes;
        if (answer == mrNo)
            AcceptVMTChanged();
    }
    // Queued ahead of the parameter writes.
    if (deleteTable)
        engine->AddBatchTo_VMTClearBatch();
    if (marked > 0) {
        QString message;
        // A wrong value rejects the whole upload. The list is emptied because it may already hold
        // the base's part and the deletion of the table.
        if (engine->CheckParameterValuesIsWrong(message)) {
            DialogService().MessageDlg(message, mtError, {mbOK});
            engine->ClearBatchList();
            return false;
        }
        // With parameters to write, the table goes along in the same preparation. Only a table
        // sent without parameters takes the branch below, which adds the volume unit where it is
        // needed.
        engine->AddBatchTo_ParamWriteBatch(writeTable);
    } else if (writeTable) {
        if (volumeMode || PInt(gl200::PVolumeTableOn) != 0)
            engine->AddBatchTo_NewVolUnitBatch(PInt(gl200::PVolumeUnit));
        engine->AddBatchTo_VMTWriteBatch();
    }
    return true;
}

// ============================================================ replies

void THARTOstGL200PrgWForm::DoDeviceChangedPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex,
                                                 TSystemStatus SystemState, TRetryErrorMode &RetryReSendMode)
{
    // The base handles the reply first. What follows applies to successful replies of this
    // window's own device; others on the network are ignored.
    THARTGenericProfilePrgWForm::DoDeviceChangedPrgWF(Sender, ChangedDeviceIndex, SystemState, RetryReSendMode);
    THART_OstGL200 *engine = GL200Engine();
    if (!engine || ChangedDeviceIndex != DevIndex() || !LastReplySuccessful())
        return;
    // Notes which parameters the device has confirmed, so that a send that breaks off can tell the
    // written ones from the rest.
    if (SystemState == sys_stat_SendSettings)
        for (const int p : engine->ParamsOfLastWrite())
            FSendOutcome.Answered(p);
    const uint8_t trans = engine->LastTransNum();
    switch (engine->FCmdReceived) {
    case 15: ShowWriteProtection(); break;
    case 135:
        // Index 3 is the threshold pair, written by WriteThresholdPair outside an upload, so its
        // marks are cleared here and not at the end of a batch.
        if (engine->LastRDWRIndex() == 3)
            for (int p : {gl200::PThresholdAmplitude, gl200::PThresholdDistance})
                if (TParameterItem *item = Item(p))
                    item->ValueChangeOKAndClearCheckedState();
        break;
    case 151:
        // The distance in the image is now the device's: its marks go, the field shows it, and the
        // search stays available.
        if (TParameterItem *item = Item(24)) {
            item->ValueChangeOKAndClearCheckedState();
            FMeasureOptimalizeFrm->SetInputDistance(item->Value());
            InputDistanceGiven();
        }
        break;
    case 159:
        // The device answers a wrong password with a successful reply as well, so the engine's
        // verdict decides, not the arrival of the reply. The message is queued because this runs
        // inside the exchange.
        FApplicationFrm->SetMukodesiModChangeEnabled(engine->ServicePasswordIsCorrect());
        if (!engine->ServicePasswordIsCorrect())
            QueueMessageDlg(this, tr("The entered service code not correct!"), mtWarning, {mbOK});
        break;
    case 171:
        // Only a response code of 0 moves the held address to 0. The fields are refreshed after
        // the exchange has returned.
        if (trans == 0 && engine->LastResponseCodes().ResponsesCMD == 0) {
            if (TDeviceIdentData *ident = engine->DeviceIdentData())
                ident->SetShortAddress(0);
            QMetaObject::invokeMethod(this, [this] { UpdateDeviceAllFields(); }, Qt::QueuedConnection);
        }
        break;
    case 174:
        if (trans == 0) {
            // The countdown is modal: it starts once the exchange has returned.
            QMetaObject::invokeMethod(this, [this] { StartProbeSearchCountdown(); }, Qt::QueuedConnection);
        } else if (trans == 1) {
            // The search result. It can be edited and saved from here on.
            FProbeLengthEdit->SetValue(PValue(gl200::PProbeLengthFound));
            FProbeLengthEdit->setEnabled(true);
            FProbeSaveGomb->setEnabled(true);
        } else if (trans == 2) {
            // The saved length has become the probe length, so the measurement page shows it
            // without a new read.
            FMeasureConfigFrm->SetProbeLength(PValue(gl200::PProbeLengthFound));
        }
        break;
    default: break;
    }
}

void THARTOstGL200PrgWForm::DoDeviceErrorPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex,
                                               TSystemStatus SystemState, TRetryErrorMode &RetryReSendMode)
{
    THARTGenericProfilePrgWForm::DoDeviceErrorPrgWF(Sender, ChangedDeviceIndex, SystemState, RetryReSendMode);
    // Sets the general answer to an error; the commands below replace it where repeating would not
    // help.
    RetryReSendMode = rt_errMode_RetryIfNotUptoLimitQwery;
    THART_OstGL200 *engine = GL200Engine();
    if (!engine || ChangedDeviceIndex != DevIndex())
        return;
    const THART_ResponsesCode_ErrorStatus codes = engine->LastResponseCodes();
    // A communication error gives -1, which matches none of the device codes tested below, so a
    // leftover response code is not mistaken for the device's answer.
    const int code = codes.Com_Error == 0 ? codes.ResponsesCMD : -1;
    const auto tell = [this](const QString &aText) { QueueMessageDlg(this, aText, mtWarning, {mbOK}); };
    switch (engine->FCmdReceived) {
    case 137:
        // Code 9 means that the unlock failed. The message is shown from here, so the batch ends
        // without the general error display; other codes use that display.
        if (code == 9) {
            tell(tr("The device is read only!\r\nFailed to unlock the write protection!"));
            RetryReSendMode = rt_errMode_End;
        } else {
            RetryReSendMode = rt_errModeEndErrorAndShowErr;
        }
        break;
    case 151: RetryReSendMode = code == 32 ? rt_errMode_EndErrorQuery : rt_errModeEndErrorAndShowErr; break;
    case 159:
        RetryReSendMode = rt_errModeEndErrorAndShowErr;
        // A failed authorisation also locks the operating mode, so that an earlier success does
        // not stay in force.
        FApplicationFrm->SetMukodesiModChangeEnabled(false);
        break;
    case 174:
        // Code 13 to the result request means that the search found no probe end, a result in
        // itself and not a fault of the exchange, so it gets its own text and no retry.
        if (engine->LastTransNum() == 1 && code == 13) {
            tell(tr("The end of probe was not found!"));
            RetryReSendMode = rt_errMode_End;
        } else {
            RetryReSendMode = rt_errModeEndErrorAndShowErr;
        }
        break;
    default: break;
    }
}

void THARTOstGL200PrgWForm::DoOneDeviceCMDError(QObject *, const QString &ErrorMsg, uint8_t,
                                                TRetryErrorMode &RetryReSendMode)
{
    // A report that ends a Send at once also says what the Send left out.
    QString message = ErrorMsg;
    const TBaseHARTNetwork *net = Network();
    if (RetryReSendMode == rt_errMode_immediately_end_process && net
        && net->GetSystemStatus() == sys_stat_SendSettings && ParameterHolder())
        if (const QString text = FSendOutcome.EndedEarlyText(*ParameterHolder()->Parameters(), false);
            !text.isEmpty()) {
            message += QStringLiteral("\r\n") + text;
            // The user reads the list of unsent settings with this message, so SendEndedEarly will
            // not show it a second time.
            FSendEndTold = true;
        }
    RetryReSendMode = AskOneDeviceCmdErrorLater(message, RetryReSendMode, BatchErrorTexts(), Network(), this);
}

void THARTOstGL200PrgWForm::DoOneDeviceCMDStart(QObject *Sender, uint8_t Dev_index_send_cmd,
                                                uint8_t dev_batch_count_num, TSystemStatus SystemStatus)
{
    // The record belongs to one batch. Both are reset before the base sees the start, so
    // confirmations of an earlier send cannot hide a setting missed by this one.
    FSendOutcome.Clear();
    FSendEndTold = false;
    THARTGenericProfilePrgWForm::DoOneDeviceCMDStart(Sender, Dev_index_send_cmd, dev_batch_count_num, SystemStatus);
}

// After a send that failed or was cancelled, the settings not confirmed stay marked, so the next
// upload sends them again.
void THARTOstGL200PrgWForm::SendEndedEarly()
{
    TParameterHolder *holder = ParameterHolder();
    if (!holder)
        return;
    const QString text = FSendOutcome.KeepUnwrittenMarked(*holder->Parameters());
    LogBatchEndedEarly(text);
    // The log gets the text each time. The message is shown at most once per batch, and not when
    // the port was lost. An empty text leaves the told flag as it was.
    if (!text.isEmpty() && !std::exchange(FSendEndTold, true) && !PortLostEndedLastExchange(Network()))
        QueueMessageDlg(this, text, mtWarning, {mbOK});
}

TBatchErrorTexts THARTOstGL200PrgWForm::BatchErrorTexts()
{
    TBatchErrorTexts texts = DefaultBatchErrorTexts();
    texts.EndErrorAsks = true;
    texts.RetryAnswer = rt_errMode_RetryClearRetryNumber;
    return texts;
}

// ============================================================ batch ends

void THARTOstGL200PrgWForm::AllValuesAccepted()
{
    // Makes the image the agreed state: the values count as the device's, and the selection and
    // upload marks are gone.
    if (TParameterHolder *holder = ParameterHolder()) {
        holder->Parameters()->AllValuesChangedOKAndClearCheckedState();
        holder->Parameters()->ClearAll_DownloadUploadCheckedState();
    }
}

void THARTOstGL200PrgWForm::FirstReadFailed(const QString &aOtherwise)
{
    // The exit flag decides two things: whether the window closes, and which text is shown. When
    // it closes, the general text is used even after a cancel; aOtherwise is used only if the
    // window stays open.
    const bool exit = DownloadSettingATFormShow() & DwnlSet(t_dwnl_exit_when_not_succesfull);
    if (exit) {
        // Cleared before closing, since values half read from a silent device are not edits to be
        // sent.
        AllValuesAccepted();
        ClearDevSettingsChanged();
    }
    // Told and closed once the network's end handlers have returned.
    QMetaObject::invokeMethod(
        this,
        [this, exit, aOtherwise] {
            DialogService().MessageDlg(exit || aOtherwise.isEmpty() ? SilentDeviceText() : aOtherwise, mtWarning,
                                       {mbOK});
            if (exit) {
                FClosingAfterFailedRead = true;
                done(mrCancel);
            }
        },
        Qt::QueuedConnection);
}

bool THARTOstGL200PrgWForm::CloseQuery()
{
    // Set just before the window closes itself after a failed first read; the base's closing
    // checks would otherwise get a say in a window that has nothing to keep.
    if (FClosingAfterFailedRead)
        return true;
    return THARTGenericProfilePrgWForm::CloseQuery();
}

void THARTOstGL200PrgWForm::DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError)
{
    TBaseHARTNetwork *net = Network();
    // Read before the base's handler runs, because the decisions below depend on the state of the
    // batch that has just ended.
    const TSystemStatus state = net ? net->GetSystemStatus() : sys_stat_IDLE;
    THARTGenericProfilePrgWForm::DoOneDeviceCMDEnd(Sender, ProgressEnd_EndError);
    // The three flags describe this batch alone. They are read and cleared together at the top, so
    // that an error path that returns early cannot leave one behind for the next batch.
    const bool firstRead = std::exchange(FFirstSettingsDownload, false);
    const bool thresholdWrite = std::exchange(FThresholdWriteFromOscilloscope, false);
    const bool reset = std::exchange(FResetInProgress, false);
    TParameterHolder *holder = ParameterHolder();
    // Nothing marked and no table edit pending means that there is nothing to upload, whatever
    // kind of batch has ended.
    if (holder && holder->Parameters()->GetParamCheckedNum() <= 0 && !VMTChanged())
        ClearDevSettingsChanged();
    // The diagram's refresh button was locked for the batch and is released on success and on
    // error alike.
    if (FOscilloscopeDiagram && FOscilloscopeDiagram->isVisible()) {
        FOscilloscopeDiagram->SetRefreshGombDisabled(false);
        FOscilloscopeDiagram->FocusWindow();
        // After a successful threshold write from the diagram it reloads its data, queued so that
        // the new batch starts once this one's end is complete.
        if (thresholdWrite && !ProgressEnd_EndError)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (FOscilloscopeDiagram && FOscilloscopeDiagram->isVisible())
                        FOscilloscopeDiagram->AutoRefreshOscilloDiagramData();
                },
                Qt::QueuedConnection);
    }
    // A failed batch clears no marks below. A failed first read goes to FirstReadFailed, a failed
    // send keeps the settings not written.
    if (ProgressEnd_EndError) {
        if (firstRead && state == sys_stat_ReadSettings)
            FirstReadFailed(QString());
        if (state == sys_stat_SendSettings)
            SendEndedEarly();
        return;
    }
    switch (state) {
    case sys_stat_SendVMT:
        // Sending the table settles the table only. The window's change state is cleared just when
        // no other parameter is still marked.
        AcceptVMTChanged();
        if (holder && holder->Parameters()->GetParamCheckedNum() <= 0)
            ClearDevSettingsChanged();
        break;
    case sys_stat_SendSettings:
        // All settings sent are now the device's. After a reset the image no longer matches the
        // device, so a full read follows if the user left it switched on.
        AllValuesAccepted();
        RecheckDevSettingsChanged();
        if (reset && FAutoRefreshCB->isChecked())
            QMetaObject::invokeMethod(this, [this] { StartAllSettingsRead(); }, Qt::QueuedConnection);
        break;
    case sys_stat_ReadSettings:
        // A read overwrites the image, so the marks are dropped first and the pages are then
        // filled from the new values. The first-read flag is already cleared at this point.
        AllValuesAccepted();
        ClearDevSettingsChanged();
        FillProfileFields();
        ShowWriteProtection();
        break;
    case sys_stat_SendParams:
        AllValuesAccepted();
        ClearDevSettingsChanged();
        break;
    default: break;
    }
}

void THARTOstGL200PrgWForm::DoOneDeviceCMDEndCancel(QObject *Sender, uint8_t DevIndex, uint8_t Count, uint8_t Index)
{
    TBaseHARTNetwork *net = Network();
    // As at a normal end, the state is taken before the base's handler runs.
    const TSystemStatus state = net ? net->GetSystemStatus() : sys_stat_IDLE;
    THARTGenericProfilePrgWForm::DoOneDeviceCMDEndCancel(Sender, DevIndex, Count, Index);
    if (state == sys_stat_SendSettings)
        SendEndedEarly();
    // A cancelled batch must not trigger the follow-ups of a completed one, neither the diagram's
    // reload nor the read after a reset.
    FThresholdWriteFromOscilloscope = false;
    FResetInProgress = false;
    if (FOscilloscopeDiagram)
        FOscilloscopeDiagram->SetRefreshGombDisabled(false);
    // Cancelling the first read counts as a failure of it, since the pages have no complete set of
    // values to show.
    if (std::exchange(FFirstSettingsDownload, false))
        FirstReadFailed(tr("The download was canceled!"));
}

// ============================================================ reply refreshes

void THARTOstGL200PrgWForm::UpdateOutputinfoCMD015()
{
    // During the first read the fields wait for the complete fill at the end of the batch. The
    // write protection is shown at once in either case, as it decides which buttons can be used.
    if (!FFirstSettingsDownload) {
        FMeasureOptimalizeFrm->SetDampingTime(PInt(gl200::PDampingTime));
        FOutputsFrm->SetOutputValueFor4mA(PValue(gl200::PValueFor4mA));
        FOutputsFrm->SetOutputValueFor20mA(PValue(gl200::PValueFor20mA));
    }
    ShowWriteProtection();
}

void THARTOstGL200PrgWForm::UpdateCustomerParamters()
{
    // One reply of the first read holds part of the settings; filling now would show the rest as
    // they stood before. The same guard protects the update of the pairs below.
    if (FFirstSettingsDownload)
        return;
    FillProfileFields();
}

void THARTOstGL200PrgWForm::UpdateCustomerParamtersPairs(uint8_t)
{
    if (FFirstSettingsDownload)
        return;
    FillProfileFields();
}

void THARTOstGL200PrgWForm::UpdateIdentificationFields(uint8_t aTransNum)
{
    const TParameterItem *p = nullptr;
    // The transaction number tells which identification item has come, so each reply touches only
    // its own field. Transaction 2, for example, brings parameter 77, which is shown on the
    // Special page and in the device box.
    switch (aTransNum) {
    case 2:
        if ((p = Item(77))) {
            FVersionEdit->setText(p->ValueInStr());
            FDeviceInfoBox->SetDeviceHW_Version(p->ValueInStr());
        }
        break;
    case 3:
        FSerialEdit->setText(QString::number(PInt(gl200::PSerialNumber)));
        FDeviceInfoBox->SetDeviceSerialNumber(QString::number(PInt(gl200::PSerialNumber)));
        break;
    case 4:
        if ((p = Item(73)))
            FNomenclatureEdit->setText(p->ValueInStr());
        break;
    case 5:
        if ((p = Item(74)))
            FCheckSumEdit->setText(p->ValueInStr());
        break;
    default: break;
    }
}

void THARTOstGL200PrgWForm::UpdateNonFloatServiceItemsFields()
{
    FProbeTypeCombo->setCurrentIndex(PInt(gl200::PProbeType));
    // The operating mode waits for the fill at the end of the first read; the probe type on the
    // Special page is set straight away.
    if (!FFirstSettingsDownload)
        FApplicationFrm->SetOperatingMode_ItemIndex(PInt(gl200::PApplicationType));
}

void THARTOstGL200PrgWForm::UpdateDynamicMagnitudesGainsFields()
{
    // Set for the life of the window: from now on UpdateProfileFields shows the pulse values
    // instead of marking them as not read.
    FDynamicMagnitudesRead = true;
    FMeasureOptimalizeFrm->SetPulseAmplitude(PValue(gl200::PLevelPulseAmplitude));
    FMeasureOptimalizeFrm->SetPulseGain(float(PInt(gl200::PLevelPulseGain)));
}

// ============================================================ settings files

void THARTOstGL200PrgWForm::SaveDevSettingsToFile()
{
    // Saves the image through the parameter editor, which also asks for the file name. A cancelled
    // dialog or an empty name ends without writing, and the editor is freed on each way out.
    TBaseHARTNetwork *net = Network();
    TDev_HartGeneric *device = net ? net->GetDevice_(DevIndex()) : nullptr;
    if (!device)
        return;
    std::unique_ptr<TDevOstGL200ParameterEditorForm> editor(
        NewObject<TDevOstGL200ParameterEditorForm>(this, device, this));
    QString name;
    if (!editor->ShowSaveDialogAndGetSaveFileName(name) || name.isEmpty())
        return;
    editor->SaveToFile(name);
}

void THARTOstGL200PrgWForm::LoadDevSettingsFromFile()
{
    TBaseHARTNetwork *net = Network();
    TDev_HartGeneric *device = net ? net->GetDevice_(DevIndex()) : nullptr;
    THART_OstGL200 *engine = GL200Engine();
    if (!device || !engine)
        return;
    // Paired with EndLoadFileUpdate at the end. No return may be placed between the two.
    BeginLoadFileUpdate();
    bool ok = false;
    {
        // The editor lives in its own block, so it is gone before the pages are filled from the
        // image it has loaded.
        std::unique_ptr<TDevOstGL200ParameterEditorForm> editor(
            NewObject<TDevOstGL200ParameterEditorForm>(this, device, this));
        editor->SetExitOnApply(true);
        editor->SetUserSecurityLevel(UserSecurityLevel());
        // Only a positive result counts as loaded. Zero or less leaves the pages and marks alone.
        ok = editor->LoadFromFile(false, QString()) > 0;
    }
    if (ok) {
        FillProfileFields();
        LengthUnitChanged(engine->GetLengthUnit());
        // A file with points makes the table an edit to be sent. One with 0 points is not marked
        // but remembered, so that the upload asks whether to delete the device's table or leave
        // it.
        if (PInt(gl200::PVolumeTablePoints) > 0)
            MarkVMTChanged();
        FVMTEmptiedByFileLoad = PInt(gl200::PVolumeTablePoints) == 0;
        // Items that are both used and checked get the upload mark; the file's other items stay
        // unmarked.
        if (TParameterHolder *holder = ParameterHolder())
            for (int32_t i = 0; i < holder->Parameters()->Count(); ++i)
                if (TParameterItem *item = holder->Parameters()->GetItem(i); item->Used() && item->Checked())
                    item->SetCheckedForDownloadUpload(true);
        MarkDevSettingsChanged();
    }
    SetLastDevSettingsLoadFromFileIsOk(ok);
    EndLoadFileUpdate();
}

// ============================================================ own oscilloscope

void THARTOstGL200PrgWForm::OscilloscopeClick()
{
    THART_OstGL200 *engine = GL200Engine();
    if (!engine)
        return;
    // The diagram window is made on the first click and reused. Its data, query and parameters are
    // given again on each click, before it is shown.
    if (!FOscilloscopeDiagram) {
        FOscilloscopeDiagram = new TOscilloscopeForm(this);
        FOscilloscopeDiagram->SetOnRefreshRequest([this](uint8_t aGain) { OscilloscopeRefresh(aGain); });
        FOscilloscopeDiagram->SetOnThresholdRequest([this](int &aRequest) { OscilloscopeThreshold(aRequest); });
    }
    FOscilloscopeDiagram->SetOscDataHolder(engine->OscilloscopeDORVEX());
    FOscilloscopeDiagram->SetParameterReadQuery(engine->ParameterFromDeviceQuery());
    FOscilloscopeDiagram->SetParameterHolder(ParameterHolder());
    FOscilloscopeDiagram->Show();
}

void THARTOstGL200PrgWForm::OscilloscopeRefresh(uint8_t aAskedGain)
{
    THART_OstGL200 *engine = GL200Engine();
    if (!engine || !FOscilloscopeDiagram || !UnlockCheck())
        return;
    // Locked until the batch ends or is cancelled, so a second refresh cannot be asked for while
    // one runs. If the batch does not start, no end event follows, and the button is released
    // here.
    FOscilloscopeDiagram->SetRefreshGombDisabled(true);
    FOscilloscopeDiagram->RebindOscDataEvents();
    // The asked gain has to be in the data holder before the batch is prepared.
    engine->OscilloscopeDORVEX()->SetAskedGainValue(aAskedGain);
    engine->PrepareOscDataReadBatch();
    if (!StartDeviceBatch(sys_stat_ReadingDeviceData))
        FOscilloscopeDiagram->SetRefreshGombDisabled(false);
}

void THARTOstGL200PrgWForm::OscilloscopeThreshold(int &aRequest)
{
    // Only a save is handled. The flag holds whether the write was sent: with a protected device
    // it stays false, and the end of the unlock batch does not reload the diagram.
    if (aRequest == gl200::OscThresholdSave)
        FThresholdWriteFromOscilloscope = WriteThresholdPair(aRequest);
}
