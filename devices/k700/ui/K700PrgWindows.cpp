/*
 * Builds and drives the settings window of two related HART devices, the KR700 and the KV700,
 * which share the code and differ by one flag and a set of texts. Init creates the pages and
 * frames, lets the base window finish its setup, then wires the frames. From then on a frame's
 * change goes through callbacks into the parameter container, and container values go back to the
 * frames through UpdateProfileFields. The engine, reached through K700Engine, prepares the device
 * batches that the buttons start. Engineering units, measurement mode and user level are shared
 * state, so a change to one of them refreshes several pages.
 */
#include "K700PrgWindows.h"

#include "DevIdentFrames.h"
#include "DialogService.h"
#include "EchoDevErrorMasksHolders.h"
#include "EchoDevFeatureFlagsHolder.h"
#include "EchoPageBatchSteps.h"
#include "EchoTotalizerSimulationGroups.h"
#include "FastPageRWMode.h"
#include "HARTNetwork.h"
#include "HARTOstGenMBlock.h"
#include "HARTOstK700Common.h"
#include "K700EchoWindows.h"
#include "K700Frames.h"
#include "K700ProfileFields.h"
#include "LoggerFrames.h"
#include "MyEMHCheckBox.h"
#include "MyFeFHComboBox.h"
#include "MySpinEdit.h"
#include "PageControls.h"
#include "ShownValue.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "TankFlowFrames.h"
#include "VMTFrame.h"
#include "VMTFrameV3.h"
#include "VMTOnOffFrame.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <algorithm>
#include <cmath>

THARTOstKR700PrgWForm::THARTOstKR700PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : THARTOstGenericPrgWForm(AOwner, aParameterHolder)
{
    // The family's version is its firmware code (P96) with the co-processor's (P95).
    SetSoftwareVersionParameter(96);
}

THARTOstKR700PrgWForm::~THARTOstKR700PrgWForm()
{
    // ApplyUserSecurityLevel changes the engine's remote mode settings according to the user
    // level. They are put back here so that a level reached in this window does not stay in the
    // engine after the window has gone.
    if (THART_OstK700Common *e = K700Engine())
        e->SetUserRemoteModeSettingsToDefault();
    // The event link is a child of this window, so Qt deletes it only after this body has run.
    // Taking it off the holder here keeps the holder from calling a deleted link.
    if (FDevFeaturesFlagsHolder)
        FDevFeaturesFlagsHolder->UnRegisterLink(FDevFeFHolderEventLink);
}

THART_OstK700Common *THARTOstKR700PrgWForm::K700Engine() const
{
    // Gives null both when there is no engine and when the engine is of another class, so one null
    // test in the callers covers both cases.
    return qobject_cast<THART_OstK700Common *>(Engine());
}

THARTOstKR700PrgWForm::TMemberTexts THARTOstKR700PrgWForm::MemberTexts() const
{
    return {QStringLiteral("Ostrand KR700 - Calder VANE"), tr("Device (KR 700 - Calder VANE)"), QStringLiteral("KR700")};
}

THARTOstKR700PrgWForm::TMemberTexts THARTOstKV700PrgWForm::MemberTexts() const
{
    // The fourth member marks the KV700. Init copies it to FKV700, which then chooses the echo map
    // frame, the flow frame, the error mask holder and the source of the version text.
    return {QStringLiteral("Ostrand KV700 - Sorrel VANE"), tr("Device (KV 700 - Sorrel VANE)"), QStringLiteral("KV700"),
            true};
}

// The creation steps, after the maker window's own (the pages exist before it, so that
// its first refresh reaches them).
void THARTOstKR700PrgWForm::Init()
{
    // The texts come first because BuildProfilePages already reads FKV700 to choose its frames.
    // Later steps lean on earlier ones in the same way: BindFrames needs the frames, and the
    // feature flags holder needs both the feature group and a bound measurement frame.
    const TMemberTexts texts = MemberTexts();
    FKV700 = texts.KV700;
    BuildSpecialPageGroups();
    // The pages load the family's pictures (and so its resources) before the maker
    // window's Init asks for the device picture.
    BuildProfilePages();
    THARTOstGenericPrgWForm::Init();
    setWindowTitle(texts.Caption);
    Page(pg_Device)->setWindowTitle(texts.DevicePageCaption);
    PageTree()->setMinimumWidth(250); // the family's page captions are long
    // The Special page holds four groups above the maker's own: room for all of them.
    SetLeastHeightWhereRoom(840);
    DeviceInfoBox()->SetDeviceName(texts.DeviceName);
    DeviceInfoBox()->SetDeviceFactoryName(QStringLiteral("Ostrand"));
    // Level changes by the user, up to super user and service; no calibration level.
    SetEnabledUserSecurityLevelChange(true);
    SetSuperUserSecurityLevelPossible(true);
    SetServiceUserSecurityLevelPossible(true);
    SetCalUserSecurityLevelPossible(false);
    SetDownloadSettingATFormShow(DwnlSet(t_dwnl_status) | DwnlSet(t_dwnl_pr_settings));
    // Must come before SetDevFeatureFlagsHolder below. BindFrames installs the full measurement
    // mode table, and the holder step may replace it with the one without flow; in the reverse
    // order the flow mode would come back.
    BindFrames();
    // The marked unit labels take the engineering unit or the volume or mass unit, as the
    // measurement mode (P1) decides (RefreshUnitTexts).
    for (QLabel *label : findChildren<QLabel *>())
        if (IsMarkedLabel(label))
            shownvalue::AlsoFollows(label, 1);
    if (THART_OstK700Common *e = K700Engine()) {
        SetDevFeatureFlagsHolder(e->DevFeatureFlagsHolder());
        EnableFeatureFlagsEditing(e->IsDevFeatureFlagsRWSupported());
        e->SetUserFastTableByPageReadWriteModeEnabled(IsFastPageRWModeEnabled());
    }
    // The group starts hidden unless the engine is already simulating. A later level change or
    // parameter refresh decides again.
    ShowSimulationGroup(EngineSimulates());
    // Hands over the firmware code the engine holds at this point; FirmwareCodeRead passes it on
    // again each time P96 arrives.
    if (FAramlasMeresFrm)
        if (THART_OstGeneric *ost = OstEngine())
            FAramlasMeresFrm->SetDevFwVerzio(float(ost->GetParam(96).Value));
    FinishProfileWindowSetup();
    auto *fastPageKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_F), this);
    connect(fastPageKey, &QShortcut::activated, this, &THARTOstKR700PrgWForm::ToggleUserFastPageMode);
}

// ------------------------------------------------------------ the profile pages

void THARTOstKR700PrgWForm::BuildProfilePages()
{
    // The tables are members because BindFrames gives the frames their addresses, not copies. They
    // have to live as long as the frames, and SelectMeasureModeTable tells them apart by address.
    FMERAndME = K700CalcSystemAndUnitsTable();
    FMeasureModAndME = K700MeasureModeAndUnitsTable();
    FOrigMeasureModAndMEWithoutFlow = K700WithoutFlowMode(FMeasureModAndME);
    FOperatingMode = new TStringHolder(this);
    FOperatingMode->SetStrings(K700OperatingModes());

    FEchoMapPage = AddPage(FPageControl, tr("Echo map"));
    FEchoFrm = FKV700 ? new TKV700EchoListMapFrame : new TKR700EchoListMapFrame;
    FEchoFrm->setObjectName(QStringLiteral("EchoListMapFrame"));
    FramePage(FEchoMapPage, FEchoFrm);
    BuildErrorMaskPage();

    FApplicationFrm = new TApplication_Frame;
    FApplicationFrm->setObjectName(QStringLiteral("ApplicationFrm"));
    FApplicationFrm->ShowsParameter(0);
    FramePage(AddBasicPage(tr("Application")), FApplicationFrm);
    FMeasureConfigFrm = CreateDeviceFrame<TMeasureConfigFrameKx700>();
    FMeasureConfigFrm->setObjectName(QStringLiteral("MeasureConfigFrm"));
    FramePage(AddBasicPage(tr("Measurement configuration")), FMeasureConfigFrm);
    FOutputsFrm = CreateDeviceFrame<TOutputsFrameKx700>();
    FOutputsFrm->setObjectName(QStringLiteral("OutputsFrm"));
    FramePage(AddBasicPage(tr("Outputs")), FOutputsFrm);
    FMeasureOptimalizeFrm = CreateDeviceFrame<TMeasureOptimalizeFrameKx700>();
    FMeasureOptimalizeFrm->setObjectName(QStringLiteral("MeasureOptimalizeFrm"));
    FramePage(AddBasicPage(tr("Measurement optimalization")), FMeasureOptimalizeFrm);
    FTankSiloAlakFrm = new TTankSiloAlakFrame;
    FTankSiloAlakFrm->setObjectName(QStringLiteral("TankSiloAlakFrm"));
    FTankSiloPage = FramePage(AddBasicPage(tr("Tank/Silo parameters")), FTankSiloAlakFrm);
    // One of the two flow pointers is set here, according to the family member, and the other is
    // not. Code that touches the flow page therefore tests the pointer it wants; a new setting for
    // both members needs a branch for each.
    QWidget *flow = nullptr;
    if (FKV700)
        flow = FBaseAramlasMeresFrm = new TAramlasMeresFrame;
    else
        flow = FAramlasMeresFrm = new TAramlasMeresFrameKx700;
    flow->setObjectName(QStringLiteral("AramlasMeresFrm"));
    FFlowPage = FramePage(AddBasicPage(tr("Flow measurement")), flow);
    FVMTOnOffFrm = new TVMTOnOffWithRightPanel;
    FVMTOnOffFrm->setObjectName(QStringLiteral("VMTOnOffFrm"));
    // Linearisation on or off is P47 digit 1: not read, it shows so.
    pagecontrols::ShowsParameter(FVMTOnOffFrm->LinearizalasEnabled_Combobox(), 47);
    FramePage(AddBasicPage(tr("VM-Table")), FVMTOnOffFrm);
}

void THARTOstKR700PrgWForm::BindFrames()
{
    // One handler serves the parameter changes of all the frames. It drops the sender and passes
    // parameter, digit and value to FrameParamChanged, which stores the value and then refreshes
    // the units.
    const auto change = [this](QObject *, uint8_t p, uint16_t d, float v) { FrameParamChanged(p, d, v); };
    // Both volume table frames take two zero outputs.
    if (VMTFrame())
        VMTFrame()->SetLehetNullaKetOutElem(true);
    if (OldVMTFrame())
        OldVMTFrame()->SetLehetNullaKetOutElem(true);

    FApplicationFrm->SetOnChangeParamValue(change);
    FApplicationFrm->SetOnChangeCalcSystemMode([this](QObject *, bool metric) { CalcSystemChanged(metric); });
    FApplicationFrm->SetOnChangeEngineeringUnit(
        [this](QObject *, int32_t, const QString &unit) { EngineeringUnitChanged(unit); });
    FApplicationFrm->SetCalcSystemAndEngUnitsTable(&FMERAndME);
    FApplicationFrm->SetOperatingModeTable(FOperatingMode);

    FMeasureConfigFrm->SetOnChangeParamValue(change);
    FMeasureConfigFrm->SetOnMeasureModeIndexChange([this](QObject *, int32_t mode) { MeasureModeChanged(mode); });
    // Five modes go with the full table bound in the next line. Number and table belong together;
    // SelectMeasureModeTable changes both when flow is switched off.
    FMeasureConfigFrm->SetMeresModNum(5);
    FMeasureConfigFrm->SetMeresiModAndMeasureUnitItemsTable(&FMeasureModAndME);

    FOutputsFrm->SetOnChangeParamValue(change);
    FMeasureOptimalizeFrm->SetOnChangeParamValue(change);
    // The specific gravity is entered on the optimalization page but the measurement page uses it
    // too, so the value is handed across directly.
    FMeasureOptimalizeFrm->SetOnChangeSpecificGravity(
        [this](QObject *, float value) { FMeasureConfigFrm->SetSpecificGravity(value); });
    FTankSiloAlakFrm->SetOnChangeParamValue(change);
    if (FAramlasMeresFrm)
        FAramlasMeresFrm->SetOnChangeParamValue(change);
    if (FBaseAramlasMeresFrm)
        FBaseAramlasMeresFrm->SetOnChangeParamValue(change);
    // These unit labels, and the flow page's one below, are tied to P0, the same parameter the
    // application frame is tied to.
    for (int i = 0; i < 5; ++i)
        pagecontrols::ShowsParameter(FTankSiloAlakFrm->UnitLabel(i), 0);
    if (FBaseAramlasMeresFrm)
        pagecontrols::ShowsParameter(FBaseAramlasMeresFrm->MertekegysegLabel00(), 0);

    FVMTOnOffFrm->SetDisabledSetings({dset_Enabled});
    if (THART_OstGeneric *ost = OstEngine()) {
        // The frame works on the engine's own volume table and identification data, not on data
        // held by the window. Without an engine the callbacks below are still set.
        FVMTOnOffFrm->SetVMT_Holders(ost->VMT_Table());
        FVMTOnOffFrm->SetVMT_DeviceInfo(ost->DeviceIdentData());
    }
    FVMTOnOffFrm->OnChangeParamValue = change;
    FVMTOnOffFrm->OnVMTItemChange = [this](QObject *) { VMTFrameChanged(); };
    FVMTOnOffFrm->OnVMTGetButton = [this](QObject *) { VMTFrameGetClick(); };
    FVMTOnOffFrm->OnVMTSendButton = [this](QObject *) { VMTFrameSendClick(); };

    // The frame's mode index is read at the moment of the click, so one button serves stop, single
    // read and repeated read.
    FEchoFrm->OnGetButton = [this](QObject *) { EchoFrameGetClick(FEchoFrm->AutoRefreshModeIndex()); };
    if (THART_OstK700Common *e = K700Engine()) {
        FEchoFrm->SetEchoInfoStorageHolder(e->EchoInfoStorageHolder());
        FEchoFrm->SetDeviceInfo(e->DeviceIdentData());
        // Echo maps are offered only when the device supports page-wise table access and that
        // access is also switched on. FirmwareCodeRead repeats this test, because the answer can
        // change once P96 is known.
        FEchoFrm->SetEchoMapPossibleUseEnabled(e->IsFastTableByPageReadWriteModeSupported() &&
                                               e->FastTableByPageReadWriteModeEnabled());
    }
    FEchoFrm->SetShowNoiseSeriesOnInDiagram(false);
}

// ------------------------------------------------------------ the feature settings

void THARTOstKR700PrgWForm::BuildFeatureSettingsGroup()
{
    FFeatureGroup = new QGroupBox(tr("Device feature settings"), SpecialPage());
    FFeatureGroup->setObjectName(QStringLiteral("DeviceFeatureSettingsGroup"));
    auto *layout = new QHBoxLayout(FFeatureGroup);
    FFlowFeatureCombo = new TMyFeFHComboBox(FFeatureGroup);
    FFlowFeatureCombo->setObjectName(QStringLiteral("FlowFeatureComboBox"));
    FFlowFeatureCombo->CFeatureFlagsSettings()->SetDigitID(1);
    FFlowFeatureCombo->SetItems({tr("Enabled flow") + QStringLiteral("=0"), tr("Disabled flow") + QStringLiteral("=1")});
    // The combo and the Apply button start disabled; EnableFeatureFlagsEditing opens them when the
    // engine reports that the device can read and write feature flags.
    FFlowFeatureCombo->setEnabled(false);
    FFlowFeatureCombo->setMinimumWidth(160);
    FApplyFeatures = new QPushButton(QStringLiteral("Apply "), FFeatureGroup);
    FApplyFeatures->setObjectName(QStringLiteral("ApplyAndSendToDevFeatureSettingsGomb"));
    FApplyFeatures->setToolTip(tr("Send and apply new feature settings to device"));
    FApplyFeatures->setAutoDefault(false);
    FApplyFeatures->setEnabled(false);
    layout->addWidget(FFlowFeatureCombo);
    layout->addWidget(FApplyFeatures);
    layout->addStretch();
    // Stays hidden until ApplyUserSecurityLevel is called with a level of 127 or more.
    FFeatureGroup->setVisible(false);
    FDevFeFHolderEventLink = new TBaseDevFeatureFlagsEventLink(this);
    // A change in the holder counts only once all its bytes have been read. Acting earlier could
    // switch the mode table on a half-read set of flags.
    FDevFeFHolderEventLink->SetOnChanged([this](QObject *) {
        if (FDevFeaturesFlagsHolder && FDevFeaturesFlagsHolder->IsAllByteDownlowdedOk())
            SelectMeasureModeTable();
    });
    connect(FApplyFeatures, &QPushButton::clicked, this, &THARTOstKR700PrgWForm::ApplyAndSendToDevFeatureSettingsGombClick);
}

void THARTOstKR700PrgWForm::SetDevFeatureFlagsHolder(TDevFeatureFlagsHolder *aHolder)
{
    // The link leaves the old holder before it joins the new one, so only the current holder can
    // trigger it. A null holder is accepted and just leaves the link unregistered.
    if (FDevFeaturesFlagsHolder)
        FDevFeaturesFlagsHolder->UnRegisterLink(FDevFeFHolderEventLink);
    FDevFeaturesFlagsHolder = aHolder;
    if (aHolder)
        aHolder->RegisterLink(FDevFeFHolderEventLink);
    FFlowFeatureCombo->SetDevFeaturesFlagsHolder(aHolder);
    // The new holder may already contain flags, in which case no change event needs to follow, so
    // the mode table is chosen at once.
    SelectMeasureModeTable();
}

void THARTOstKR700PrgWForm::EnableFeatureFlagsEditing(bool aEnabled)
{
    // Not the combo's isEnabled(): the version arrives during a read, with the window off.
    FFlowFeatureCombo->setEnabled(aEnabled);
    FApplyFeatures->setEnabled(aEnabled);
}

void THARTOstKR700PrgWForm::ApplyAndSendToDevFeatureSettingsGombClick()
{
    THART_OstK700Common *e = K700Engine();
    // The order of the tests matters: the batch is prepared only for a device that supports the
    // flags, and started only if the preparation reports success.
    if (e && e->IsDevFeatureFlagsRWSupported() && e->PrepareWriteAllChangedFeatureFlagsSettingsWriteBatch(false, false))
        StartDeviceBatch(sys_stat_SendSettings);
}

// ------------------------------------------------------------ the error masks

// The holder is the window's own, not bound to a parameter: P39 reaches it from the
// device and from the parameters, and a user's change goes to P39.
void THARTOstKR700PrgWForm::BuildErrorMaskPage()
{
    if (FKV700)
        FErrorMasks = new TKV700DevErrorMasksHolder(this);
    else
        FErrorMasks = new TKR700DevErrorMasksHolder(this);
    const uint32_t defaultMask = FKV700 ? 0 : 4223; // bits 0 to 6 and 12
    FErrorMasks->SetEnabled(false);
    FErrorMasks->SetUsedOn(false);
    FErrorMasks->SetErrorMasksValue(0);
    FErrorMasks->SetDefaultErrorMasksValue(defaultMask);
    FErrorMasks->SetSavedErrorMasksValue(defaultMask);
    // Set after the starting values, so that these do not reach the handler. The handler uses the
    // spin edit, which is created only further down, and would also write the starting mask to
    // P39.
    FErrorMasks->SetOnValueChanged([this](QObject *) { ErrorMasksHolderValueChanged(); });

    FErrorMaskPage = AddPage(FPageControl, tr("Error Mask Settings"));
    FErrorMaskPage->setObjectName(QStringLiteral("ErrorMaskSettingsTabSheet"));
    auto *layout = new QVBoxLayout(FErrorMaskPage);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Error mask value (P39):"), FErrorMaskPage));
    FErrorMaskValueSPE = new TMySpinEdit(FErrorMaskPage);
    FErrorMaskValueSPE->setObjectName(QStringLiteral("ErrorMaskValueSPE"));
    FErrorMaskValueSPE->SetMinValue(0);
    // The largest 16-bit value, with all of the boxes for bits 0 to 15 ticked.
    FErrorMaskValueSPE->SetMaxValue(65535);
    FErrorMaskValueSPE->setMinimumWidth(100);
    top->addWidget(FErrorMaskValueSPE);
    top->addStretch();
    layout->addLayout(top);
    auto *group = new QGroupBox(tr("Allowed error indication"), FErrorMaskPage);
    auto *grid = new QVBoxLayout(group);
    // The list gets its full length first because the next loop fills it from bit 15 down.
    // Assigning by index makes the position equal to the bit number, which ErrorMaskBox relies on,
    // while the highest bit stands at the top of the page.
    for (int bit = 0; bit < 16; ++bit)
        FErrorMaskBoxes << nullptr;
    for (int bit = 15; bit >= 0; --bit) {
        auto *box = new TMyErrorMasksCheckBox(group);
        box->setObjectName(QStringLiteral("ErrorMaskBit%1").arg(bit));
        box->CEMHSettings()->SetBitID(bit);
        box->SetDevErrorMasksHolder(FErrorMasks);
        // A bit the family's holder does not describe still gets its box, only without caption and
        // hint.
        if (TErrorMasksBitsItem *item = FErrorMasks->ErrorMasksBits()->FoundItemByByteBitID(bit)) {
            box->setText(item->CaptionName());
            box->setToolTip(item->CommentHintInfo());
        }
        grid->addWidget(box);
        FErrorMaskBoxes[bit] = box;
        // The holder is bound to no parameter: the boxes show P39 not read as the page's
        // other controls do, not the mask's default.
        pagecontrols::ShowsParameter(box, 39);
    }
    pagecontrols::ShowsParameter(FErrorMaskValueSPE, 39);
    layout->addWidget(group);
    layout->addStretch();
    FErrorMaskValueSPE->SetOnChange([this](QObject *) { ErrorMaskValueSPEChange(); });
    // The mask is taken from P39 again each time this page comes to the front, so it shows what
    // the container holds at that moment.
    connect(FPageControl, &QStackedWidget::currentChanged, this, [this] {
        if (FPageControl->currentWidget() == FErrorMaskPage)
            ErrorMaskSettingsTabSheetShow();
    });
}

TMyErrorMasksCheckBox *THARTOstKR700PrgWForm::ErrorMaskBox(int aBit) const
{
    // Gives null for a bit outside 0 to 15, and also before the page is built, when the list is
    // still empty.
    return aBit >= 0 && aBit < FErrorMaskBoxes.size() ? FErrorMaskBoxes[aBit] : nullptr;
}

void THARTOstKR700PrgWForm::TakeErrorMaskFrom(double aP39)
{
    // A value that is NaN or infinite is ignored and the mask keeps its last state; converting
    // such a value to an integer would be undefined.
    if (!FErrorMasks || !std::isfinite(aP39))
        return;
    // While the flag is set, ErrorMasksHolderValueChanged updates the spin edit but does not write
    // P39, so a value that came from P39 is not sent back as a user's change. The former state is
    // restored, not simply cleared, so that nested calls stay guarded.
    const bool was = FDisableErrorMaskChanged;
    FDisableErrorMaskChanged = true;
    // Fractions are cut off and negatives become 0: 4223.0 gives 4223, 12.7 gives 12 and -1.0
    // gives 0.
    FErrorMasks->SetErrorMasksValue(uint32_t(std::max(0.0, std::trunc(aP39))));
    FErrorMasks->SetValueOkSavedAndDownloadedOk();
    FDisableErrorMaskChanged = was;
}

void THARTOstKR700PrgWForm::ErrorMaskSettingsTabSheetShow()
{
    if (TParameterHolder *holder = ParameterHolder())
        if (const TParameterItem *p39 = holder->Parameters()->GetItemByPID(39))
            TakeErrorMaskFrom(p39->Value());
}

void THARTOstKR700PrgWForm::ErrorMaskValueSPEChange()
{
    // The guard flag is not set here, so the holder's change event carries the new mask on to P39.
    // The boxes follow through the same holder.
    FErrorMasks->SetErrorMasksValue(uint32_t(std::max(0.0, std::trunc(FErrorMaskValueSPE->Value()))));
}

void THARTOstKR700PrgWForm::ErrorMasksHolderValueChanged()
{
    const uint32_t value = FErrorMasks->ErrorMasksValue();
    // The comparison ends the circle between spin edit and holder. When the user types 5, the
    // holder reports 5, the spin edit already shows it and is left alone; when a box is ticked,
    // the two differ and the spin edit is set.
    if (uint32_t(FErrorMaskValueSPE->Value()) != value)
        FErrorMaskValueSPE->SetValue(value);
    if (!FDisableErrorMaskChanged)
        SetParamValueAtDigit(39, 1111, float(value));
}

// ------------------------------------------------------------ the echo page

void THARTOstKR700PrgWForm::EchoFrameGetClick(int aCode)
{
    THART_OstK700Common *e = K700Engine();
    TBaseHARTNetwork *net = Network();
    if (!e || !net)
        return;
    bool built = false;
    switch (aCode) {
    // Stopping needs no batch, so this case returns before the common start below.
    case TEchoListMapFrame::ModeStop: net->StopAutoTimerRepeatMode(); return;
    case TEchoListMapFrame::ModeReadOnce:
    case TEchoListMapFrame::ModeAuto: {
        // The third argument below is false in one case only: automatic reading while the user's
        // sweep edit mode is on. A single read, or automatic reading without edit mode, passes
        // true.
        const bool edit = e->UserSweepEditModeOn();
        built = e->PrepareReadSupportedEchoListAndMapsReadBatch(true, aCode == TEchoListMapFrame::ModeReadOnce,
                                                                !(edit && aCode == TEchoListMapFrame::ModeAuto), edit,
                                                                true);
        break;
    }
    case TEchoListMapFrame::ModeReadOnceListOnly:
    case TEchoListMapFrame::ModeAutoListOnly:
        // Success is judged here by whether the engine's batch list has entries, unlike the map
        // read above, which returns its result.
        e->PrepareEchoListOnlyReadBatch();
        built = !e->IsBatchListEmpty();
        break;
    default: return;
    }
    if (!built)
        return;
    // The two read-once modes run the prepared batch a single time. The automatic ones repeat it
    // at the interval set in the echo frame until the stop mode ends the timer.
    if (aCode == TEchoListMapFrame::ModeReadOnce || aCode == TEchoListMapFrame::ModeReadOnceListOnly)
        net->StartSingleBatchCommandList(DevIndex(), sys_stat_ReadingDeviceData);
    else
        net->StartSingleBatchCommandListAutoTimerRepeatMode(DevIndex(), FEchoFrm->AutoRefreshTimeValue(),
                                                           sys_stat_ReadingDeviceData);
}

void THARTOstKR700PrgWForm::AutoUpdateStopped()
{
    // Brings the echo frame out of its reading state when the repetition ends, whoever stopped it.
    if (FEchoFrm)
        FEchoFrm->StopLekeres();
}

void THARTOstKR700PrgWForm::DoOneDeviceCMDStart(QObject *Sender, uint8_t Dev_index_send_cmd,
                                                uint8_t dev_batch_count_num, TSystemStatus SystemStatus)
{
    THARTOstGenericPrgWForm::DoOneDeviceCMDStart(Sender, Dev_index_send_cmd, dev_batch_count_num, SystemStatus);
    // Pairs with BatchEnded, which both the normal end and the cancel handler call. Another way
    // for a batch to finish would need that call too, or the echo page would still count it as
    // running.
    echopagebatch::BatchStarted(FEchoFrm);
}

void THARTOstKR700PrgWForm::DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError)
{
    THARTOstGenericPrgWForm::DoOneDeviceCMDEnd(Sender, ProgressEnd_EndError);
    echopagebatch::BatchEnded(FEchoFrm);
}

void THARTOstKR700PrgWForm::DoOneDeviceCMDEndCancel(QObject *Sender, uint8_t DevIndex, uint8_t Count, uint8_t Index)
{
    THARTOstGenericPrgWForm::DoOneDeviceCMDEndCancel(Sender, DevIndex, Count, Index);
    echopagebatch::BatchEnded(FEchoFrm);
}

TK700ProfileFrames THARTOstKR700PrgWForm::ProfileFrames() const
{
    // Collected anew at each call, so the pointers are those of the current frames. One of the two
    // flow members is null, depending on the family member.
    TK700ProfileFrames f;
    f.Application = FApplicationFrm;
    f.MeasureConfig = FMeasureConfigFrm;
    f.Outputs = FOutputsFrm;
    f.Optimalize = FMeasureOptimalizeFrm;
    f.TankSilo = FTankSiloAlakFrm;
    f.FlowKx700 = FAramlasMeresFrm;
    f.Flow = FBaseAramlasMeresFrm;
    f.VMT = FVMTOnOffFrm;
    // The method is const but the callbacks change the window, hence the cast. They keep a bare
    // pointer to the window and so must not be used after it is destroyed.
    auto *self = const_cast<THARTOstKR700PrgWForm *>(this);
    f.MarkedLabels = [self](const QString &aUnit) { self->SetMarkedLabelsText(aUnit); };
    f.EnableTabsByMeasurementMode = [self](int32_t aMode) { self->EnableTabsByMeasurementMode(aMode); };
    return f;
}

// The parameter container to the pages, row by row; the calculation system the
// application page now shows is the window's.
void THARTOstKR700PrgWForm::UpdateProfileFields()
{
    TParameterHolder *holder = ParameterHolder();
    if (!holder || !FApplicationFrm)
        return;
    // The frames get their values first; the two calls after it read the calculation system and
    // the units back from the frames.
    K700ApplyProfileFields(*holder->Parameters(), ProfileFrames(), FKV700);
    // Index 1 gives mode 1, and every other index gives 0, including -1 for no selection.
    SetSystemCalculationMode(FApplicationFrm->CalculationSystem_ItemIndex() == 1 ? 1 : 0);
    RefreshUnitTexts();
}

void THARTOstKR700PrgWForm::FrameParamChanged(uint8_t aParam, uint16_t aDigit, float aValue)
{
    // Stored before the refresh, since the changed parameter may be the one that decides the unit.
    SetParamValueAtDigit(aParam, aDigit, aValue);
    RefreshUnitTexts();
}

void THARTOstKR700PrgWForm::CalcSystemChanged(bool aMetric)
{
    EchoCalcSystemChanged(this, aMetric, FApplicationFrm, FMeasureConfigFrm, FMeasureOptimalizeFrm);
    RefreshUnitTexts();
}

void THARTOstKR700PrgWForm::EngineeringUnitChanged(const QString &aUnit)
{
    EchoEngineeringUnitChanged(this, aUnit, FMeasureConfigFrm, FMeasureOptimalizeFrm);
    RefreshUnitTexts();
}

void THARTOstKR700PrgWForm::MeasureModeChanged(int32_t aMode)
{
    // With no mode selected the pages keep their present state, but the units are still refreshed.
    if (aMode != -1)
        EnableTabsByMeasurementMode(aMode);
    RefreshUnitTexts();
}

void THARTOstKR700PrgWForm::EnableTabsByMeasurementMode(int32_t aMode)
{
    // An index outside the known modes leaves both pages as they are. Otherwise modes 2 and 3 open
    // the tank page and the flow mode opens the flow page; mode 0, for instance, disables both.
    if (aMode < 0 || aMode > K700FlowModeIndex)
        return;
    FTankSiloPage->setEnabled(aMode == 2 || aMode == 3);
    FFlowPage->setEnabled(aMode == K700FlowModeIndex);
}

void THARTOstKR700PrgWForm::RefreshUnitTexts()
{
    if (!FMeasureConfigFrm)
        return;
    // The tank's dimensions and the flow page's distance are lengths in the engineering unit.
    const QString length = FApplicationFrm->Mertekegyseg();
    FTankSiloAlakFrm->SetMertekegyseg(length);
    if (FBaseAramlasMeresFrm)
        FBaseAramlasMeresFrm->SetMertekegyseg(length);
    QString unit;
    // Modes 0 and 1 use the application page's engineering unit and pass it to the volume table's
    // input side. Modes 2 to 4 use the volume or mass unit and pass it to the table's output side.
    // The other side of the table is left untouched in each case.
    switch (FMeasureConfigFrm->MeasurementModeIndex()) {
    case 0:
    case 1:
        unit = FApplicationFrm->Mertekegyseg();
        SetMarkedLabelsText(unit);
        FOutputsFrm->SetMertekegyseg(unit); // its relay rule writes the unit again
        SetVMTInputUnit(unit, 0);
        break;
    case 2:
    case 3:
    case 4:
        unit = FMeasureConfigFrm->VolumeMassMertekegyseg();
        SetMarkedLabelsText(unit);
        FOutputsFrm->SetMertekegyseg(unit);
        SetVMTOutputUnit(unit, 0);
        break;
    // For another index, such as -1, the labels, outputs and volume table keep their units, and
    // only the simulation frame gets the unit.
    default: unit = FMeasureConfigFrm->Mertekegyseg(); break;
    }
    if (FSimGroup)
        FSimGroup->Frame()->SetSimParamsUnitsStr(unit);
}

// Flow switched off on a device with feature flags leaves four modes.
void THARTOstKR700PrgWForm::SelectMeasureModeTable()
{
    // Flow counts as available unless the device says otherwise: without an engine, without flag
    // support or with a holder of another type the full table stays in use.
    bool flow = true;
    if (THART_OstK700Common *e = K700Engine(); e && e->IsDevFeatureFlagsRWSupported())
        if (auto *flags = dynamic_cast<TEchoDevFeatureFlagsHolder *>(e->DevFeatureFlagsHolder()))
            flow = flags->IsFlowMeasureModeEnabled();
    const TMultiStrings *table = flow ? &FMeasureModAndME : &FOrigMeasureModAndMEWithoutFlow;
    // Compares addresses, not contents. Leaving here when nothing changes avoids refilling the
    // pages at each flag event.
    if (FMeasureConfigFrm->MeresiModAndMeasureUnitItemsTable() == table)
        return;
    // The number of modes is the length of the table's first row, so it always fits the table set
    // in the next line. The fields are then written again, because the lists they select from have
    // changed.
    FMeasureConfigFrm->SetMeresModNum(int32_t(table->front().size()));
    FMeasureConfigFrm->SetMeresiModAndMeasureUnitItemsTable(table);
    UpdateProfileFields();
}

void THARTOstKR700PrgWForm::ToggleUserFastPageMode()
{
    THART_OstK700Common *e = K700Engine();
    if (!e || !e->IsFastTableByPageReadWriteModeSupported())
        return;
    // Only the user's switch is flipped; the message then shows the state the engine reports.
    e->SetUserFastTableByPageReadWriteModeEnabled(!e->UserFastTableByPageReadWriteModeEnabled());
    DialogService().MessageDlg(e->IsFastTableByPageReadWriteModeEnabledStateInStr(), mtInformation, {mbOK});
}

// The totaliser on top of the "Special" page, the simulation group below it.
void THARTOstKR700PrgWForm::BuildSpecialPageGroups()
{
    FTotalizerGroup = new TEchoTotalizerGroup(SpecialPage());
    FTotalizerGroup->OnClearConfirmed = [this] { ClearTOT1Confirmed(); };
    FSimGroup = new TEchoSimulationGroup(SpecialPage());
    BuildFeatureSettingsGroup();
    // Each insertion at position 0 pushes the earlier ones down, so the calls run in reverse
    // order: the result is totaliser, feature settings, simulation, then the base window's own
    // groups.
    if (auto *special = qobject_cast<QBoxLayout *>(SpecialPage()->layout())) {
        special->insertWidget(0, FSimGroup);
        special->insertWidget(0, FFeatureGroup);
        special->insertWidget(0, FTotalizerGroup);
    }
    // The callbacks look the engine up at each use and do not keep its pointer. With no matching
    // engine the first three return false, which tells the group that nothing was prepared.
    FSimGroup->SetActions({
        [this](uint16_t aMode, uint16_t aCycleTime, float aLower, float aUpper) {
            THART_OstK700Common *e = K700Engine();
            return e && e->PrepareEnterExitSimulationMode(aMode, aCycleTime, aLower, aUpper);
        },
        [this] {
            THART_OstK700Common *e = K700Engine();
            return e && e->PrepareExitSimulationMode();
        },
        [this] {
            THART_OstK700Common *e = K700Engine();
            return e && e->PrepareReadSimulationParameters();
        },
        [this](TSystemStatus aState) { StartDeviceBatch(aState); },
    });
}

// This and the button getters below use their group without a null test, so they may be called
// only after BuildSpecialPageGroups has run.
TSzimulaciosSettingsFrame *THARTOstKR700PrgWForm::SzimulaciosFrm() const { return FSimGroup->Frame(); }
QPushButton *THARTOstKR700PrgWForm::SimulationModeOnGomb() const { return FSimGroup->SimulationModeOnGomb(); }
QPushButton *THARTOstKR700PrgWForm::SimulationModeOffGomb() const { return FSimGroup->SimulationModeOffGomb(); }
QPushButton *THARTOstKR700PrgWForm::SimModeRefreshParamValuesFromDevGomb() const
{
    return FSimGroup->SimModeRefreshParamValuesFromDevGomb();
}
QPushButton *THARTOstKR700PrgWForm::ClearTOT1Gomb() const { return FTotalizerGroup->ClearTOT1Gomb(); }

void THARTOstKR700PrgWForm::ClearTOT1Confirmed()
{
    THART_OstK700Common *e = K700Engine();
    // The password question comes before the batch is prepared, so a refusal leaves the engine's
    // batch list as it was.
    if (!e || !AskDevicePasswordIfLocked())
        return;
    e->PrepareTOT1ClearBatch();
    StartDeviceBatch(sys_stat_SendSettings);
}

bool THARTOstKR700PrgWForm::EngineSimulates() const
{
    THART_OstK700Common *e = K700Engine();
    return e && e->SimulationIsActive();
}

// Null is allowed here, because the base window can ask before the group exists.
bool THARTOstKR700PrgWForm::SimulationGroupShown() const { return FSimGroup && FSimGroup->Shown(); }

void THARTOstKR700PrgWForm::ShowSimulationGroup(bool aShow)
{
    if (FSimGroup)
        FSimGroup->setVisible(aShow);
}

// A level change shows the group from level 17 on; a parameter refresh only above it.
void THARTOstKR700PrgWForm::ApplyUserSecurityLevel(uint8_t Value)
{
    THARTOstGenericPrgWForm::ApplyUserSecurityLevel(Value);
    if (FEchoFrm)
        FEchoFrm->SetUserSecurityLevel(Value);
    if (FFeatureGroup)
        FFeatureGroup->setVisible(Value >= 127);
    if (THART_OstK700Common *e = K700Engine()) {
        uint8_t modes = e->UserRemoteModeSettings().Bits();
        // Only the factory calibration bit is changed: set from level 127 up, cleared below it.
        // The other remote mode bits pass through as read. The casts are needed because the bit
        // operators work in int.
        const uint8_t factCal = TRemoteModeEnTypes{tRemMEnT_FactCalMode}.Bits();
        modes = Value >= 127 ? uint8_t(modes | factCal) : uint8_t(modes & ~factCal);
        e->SetUserRemoteModeSettings(TRemoteModeEnTypes::FromByte(modes));
    }
    if (!FSimGroup)
        return; // the base's first level, before the group exists
    // A running simulation keeps the group visible at any level, so the user can still leave the
    // simulation.
    const bool show = Value >= 17 || EngineSimulates();
    ShowSimulationGroup(show);
    if (!show)
        return;
    FSimGroup->ShowEngineValues(K700Engine(), ParameterHolder());
    // The group is told whether the Special page is in front, so that its first read can depend on
    // the page really being seen.
    FSimGroup->ReadParametersOnFirstShow(PageControl()->currentWidget() == SpecialPage());
}

void THARTOstKR700PrgWForm::RefreshAllParameterItems()
{
    THARTOstGenericPrgWForm::RefreshAllParameterItems();
    // As in ApplyUserSecurityLevel, the base window may call this before the group has been
    // created.
    if (!FSimGroup)
        return;
    FSimGroup->ShowHolderValues(ParameterHolder());
    ShowSimulationGroup(UserSecurityLevel() > 17 || EngineSimulates());
    // Brings the mask page in line with the refreshed container; P39 itself is not written by
    // this.
    ErrorMaskSettingsTabSheetShow();
}

void THARTOstKR700PrgWForm::BeforeFirstSettingsRead()
{
    THARTOstGenericPrgWForm::BeforeFirstSettingsRead();
    // The engine's simulation check is made only while the group is visible; with the group hidden
    // the first read goes ahead without it. BeforeParamsReadBatchStart applies the same condition
    // to later reads.
    if (THART_OstK700Common *e = K700Engine(); e && SimulationGroupShown())
        e->CheckOnSimulationParameters();
}

void THARTOstKR700PrgWForm::BeforeParamsReadBatchStart()
{
    THARTOstGenericPrgWForm::BeforeParamsReadBatchStart();
    if (THART_OstK700Common *e = K700Engine(); e && SimulationGroupShown())
        e->CheckOnSimulationParameters();
}

void THARTOstKR700PrgWForm::UpdateDeviceStatusPanelFromHART_ErrANDStat()
{
    THARTOstGenericPrgWForm::UpdateDeviceStatusPanelFromHART_ErrANDStat();
    // The null holder means that the values shown come from the engine alone, not from the
    // parameter container.
    if (THART_OstK700Common *e = K700Engine(); e && e->FCmdReceived == 180)
        FSimGroup->ShowEngineValues(e, nullptr); // the reply of 180 brought them
}

// A read simulation parameter reaches the frame as it arrives.
void THARTOstKR700PrgWForm::UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord)
{
    TDeviceInfoBox *info = DeviceInfoBox();
    switch (aIndex) {
    case 39: TakeErrorMaskFrom(aRecord.Value); break;
    // P95 and P96 each bring one part of the version text. Both calls pass in the text shown so
    // far, so the part already there can be kept.
    case 95: info->SetDeviceSW_Version(K700SoftwareVersionWithP95(info->DeviceSW_Version(), aRecord.Value)); break;
    case 96: FirmwareCodeRead(aRecord.Value); break;
    case 97: break; // the maker window's texts are not the family's
    case 98: info->SetDeviceHW_Version(K700HardwareVersionText(aRecord.Value)); break;
    // Any other parameter is offered to the simulation group, so a new case above takes that
    // parameter away from the group.
    default: FSimGroup->ShowParameter(aIndex, aRecord.Value); break;
    }
}

// P96: the version text, the echo maps and feature flags the firmware allows, and the
// KR700's flow page's method list.
void THARTOstKR700PrgWForm::FirmwareCodeRead(double aP96)
{
    TDeviceInfoBox *info = DeviceInfoBox();
    THART_OstK700Common *e = K700Engine();
    // The KV700 takes its version from the main firmware numbers in the identification data, not
    // from P96. Without a matching engine it falls back to the P96 text used for the KR700.
    if (FKV700 && e) {
        const TDevInfoFwVersionType &main = e->DeviceIdentData()->DevFwInfo().MainCFwVer;
        info->SetDeviceSW_Version(
            KV700SoftwareVersionWithMainFw(info->DeviceSW_Version(), main.SpecVer, main.MajorVer, main.MinorVer));
    } else {
        info->SetDeviceSW_Version(K700SoftwareVersionWithP96(info->DeviceSW_Version(), aP96));
    }
    if (e && FEchoFrm)
        FEchoFrm->SetEchoMapPossibleUseEnabled(e->IsFastTableByPageReadWriteModeSupported() &&
                                               e->FastTableByPageReadWriteModeEnabled());
    if (e)
        EnableFeatureFlagsEditing(e->IsDevFeatureFlagsRWSupported());
    if (FAramlasMeresFrm)
        FAramlasMeresFrm->SetDevFwVerzio(float(aP96));
}

// The P98 item at show and at each change: the relay box, and the block's relay state
// once the device has given the code.
void THARTOstKR700PrgWForm::HwCodeParameterChanged(TParameterItem *aItem)
{
    int32_t lead = -1;
    int32_t second = -1;
    // The two digits serve only as a test that the item holds a readable code; the relay question
    // is answered from the whole value. If either cannot be read, box and block keep their state.
    if (!aItem || !aItem->GetValueATDigit(1100, lead) || !aItem->GetValueATDigit(2, second))
        return;
    const bool relay = K700RelayPresent(aItem->Value());
    if (FOutputsFrm)
        FOutputsFrm->SetRelayBoxVisible(relay);
    // The box follows the code shown; the block only a code the device gave.
    if (THART_OstK700Common *e = K700Engine(); e && e->MeasBlock() && HwCodeFromDevice())
        e->MeasBlock()->SetRelayPresentState(relay);
}
