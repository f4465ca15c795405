#include "HARTOstGL200PrgWForm.h"

#include "GL200Frames.h"
#include "HARTOstGL200.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "VMTContainer.h"
#include "DeviceFrameEvents.h"
#include "DevIdentFrames.h"
#include "MyBaseComboBox.h"

#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr int MeasureModeCount = 5;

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
    for (const QStringList &units : {metric, imperial, metric + imperial})
        FMeasureModAndME.insert(FMeasureModAndME.end(), {{}, {}, {}, units, units});
    BuildGL200Pages();
}

THART_OstGL200 *THARTOstGL200PrgWForm::GL200Engine() const { return qobject_cast<THART_OstGL200 *>(Engine()); }

void THARTOstGL200PrgWForm::BuildGL200Pages()
{
    Page(pg_Device)->setWindowTitle(tr("Device (GL200 - QuillonVANE)"));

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
    FVMTPage = PageWith(AddBasicPage(tr("Linearization curve")), FVMTFrm);
    FVMTPage->setObjectName(QStringLiteral("LinearizaciosVMTTabSheet"));

    FApplicationFrm->SetCalcSystemAndEngUnitsTable(&FMERAndME);
    FApplicationFrm->SetOperatingModeTable(FOperatingMode);
    FApplicationFrm->SetVolumeUnitsItemsAndMeasureModeTable(&FMeasureModAndME);
    FOutputsFrm->SetMeresModNum(MeasureModeCount);
    FOutputsFrm->SetMeresiModAndMeasureUnitItemsTable(&FMeasureModAndME);
}

void THARTOstGL200PrgWForm::Init()
{
    THARTGenericProfilePrgWForm::Init();
    SetEnabledUserSecurityLevelChange(true);
    SetServiceUserSecurityLevelPossible(true);
    SetSuperUserSecurityLevelPossible(false);
    SetCalUserSecurityLevelPossible(false);
    SetDownloadSettingATFormShow(DwnlSet(t_dwnl_status) | DwnlSet(t_dwnl_pr_settings) |
                                 DwnlSet(t_dwnl_exit_when_not_succesfull));
    if (THART_OstGL200 *engine = GL200Engine()) {
        FVMTFrm->SetVMT_Holders(engine->VMTTable());
        FVMTFrm->SetVMT_DeviceInfo(engine->DeviceIdentData());
    }
    FVMTFrm->SetDelAllGombEnabled(true);
    FVMTFrm->SetLinearizalas_Enabled(false);
    BindFrames();
    SetRootElemTabSheetOn(true);
    SetProfileModeOn(true);
    SetBasicAdvancedMode(true);
    SelectTreeItem(0);
    SetDownloadDeviceSettingsButtonOn(true);
    // What the image holds counts as the device's; nothing is marked for an upload.
    if (TParameterHolder *holder = ParameterHolder())
        if (TParameterItems *list = holder->Parameters())
            for (int i = 0; i < list->Count(); ++i)
                if (TParameterItem *p = list->GetItem(i)) {
                    p->ValueChangeOK();
                    p->SetCheckedForDownloadUpload(false);
                }
    ShowDevSettingsChangedState(false);
}

void THARTOstGL200PrgWForm::BindFrames()
{
    const auto edited = [this](QObject *, uint8_t aP, uint16_t aDigit, float aValue) {
        if (!FillingFromParameters())
            ParamEdited(aP, aDigit, aValue);
    };
    FApplicationFrm->SetOnChangeParamValue(edited);
    FMeasureConfigFrm->SetOnChangeParamValue(edited);
    FOutputsFrm->SetOnChangeParamValue(edited);
    FMeasureOptimalizeFrm->SetOnChangeParamValue(edited);
    FVMTFrm->SetOnChangeParamValue(edited);
    FMeasureConfigFrm->OnTankHeightChanged = [this](QObject *, float) { Apply20mALimit(); };
}

// ============================================================ values

float THARTOstGL200PrgWForm::PValue(int aP) const
{
    const TParameterHolder *holder = ParameterHolder();
    const TParameterItem *p = holder && holder->Parameters() ? holder->Parameters()->GetItemByPID(aP) : nullptr;
    return p ? p->Value() : 0.0f;
}

int THARTOstGL200PrgWForm::PInt(int aP) const { return int(std::lround(PValue(aP))); }

void THARTOstGL200PrgWForm::SetParam(int aP, float aValue, uint16_t aDigit)
{
    TParameterHolder *holder = ParameterHolder();
    TParameterItem *p = holder && holder->Parameters() ? holder->Parameters()->GetItemByPID(aP) : nullptr;
    if (!p)
        return;
    const bool accepted = aDigit == 0 ? (p->SetValue(aValue), true) : p->SetValueATDigit(aDigit, aValue);
    if (accepted)
        p->SetCheckedForDownloadUpload(true);
}

void THARTOstGL200PrgWForm::ParamEdited(uint8_t aP, uint16_t aDigit, float aValue)
{
    if (aP == 3) {
        // The optional unit's name is text.
        if (TParameterItem *p = ParameterHolder()->Parameters()->GetItemByPID(3)) {
            p->SetValueInStr(FApplicationFrm->GetOptionalUnitName());
            p->SetCheckedForDownloadUpload(true);
        }
    } else {
        SetParam(aP, aValue, aDigit);
    }
    if (aP == 0) {
        SetParam(1, float(FApplicationFrm->EngineeringUnits_ComboBox()->currentIndex()));
        if (std::lround(aValue) == TApplication_Frame_GL200::OptionalUnitSystem)
            SetParam(4, FApplicationFrm->GetOptionalUnitFactor());
    } else if (aP == 11 && FOutputsFrm->GetVolumeUnit_ItemIndex() >= 0) {
        SetParam(2, float(FOutputsFrm->GetVolumeUnit_ItemIndex()));
    }
    MarkDevSettingsChanged();
}

// The 20 mA value reaches up to the tank height, or in the volume modes to the table's
// last output when that is higher.
void THARTOstGL200PrgWForm::Apply20mALimit()
{
    float limit = FMeasureConfigFrm->GetTankHeight();
    const int mode = FOutputsFrm->GetCurrentGeneratorMode_ItemIndex();
    const THART_OstGL200 *engine = GL200Engine();
    const TVMTHolder *table = engine ? engine->VMTTable() : nullptr;
    if ((mode == 3 || mode == 4) && table && !table->TableIsEmpty())
        limit = std::max(limit, table->GetLastItem()->OutputValue());
    FOutputsFrm->SetOutputMAxValueFor20mA(limit);
}

// ============================================================ reads

void THARTOstGL200PrgWForm::StartFirstReadAtFormShow()
{
    THART_OstGL200 *engine = GL200Engine();
    if (!engine)
        return;
    engine->ClearBatchList();
    const uint8_t set = DownloadSettingATFormShow();
    TSystemStatus state = sys_stat_IDLE;
    if (set & DwnlSet(t_dwnl_pr_settings)) {
        engine->PrepareStartInfoBatch();
        state = sys_stat_ReadSettings;
        FFirstSettingsDownload = true;
    } else if (set & DwnlSet(t_dwnl_status)) {
        engine->PrepareGetDeviceStatusBatch();
        state = sys_stat_GetDevSTATUS;
    } else {
        return;
    }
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
    for (int i = 0; i < list->Count(); ++i)
        if (list->GetItem(i)->CheckedForDownloadUpload())
            return true;
    return false;
}

void THARTOstGL200PrgWForm::MarkDevSettingsChanged()
{
    if (FFirstSettingsDownload || FillingFromParameters())
        return;
    THARTGenericProfilePrgWForm::MarkDevSettingsChanged();
}

void THARTOstGL200PrgWForm::DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError)
{
    THARTGenericProfilePrgWForm::DoOneDeviceCMDEnd(Sender, ProgressEnd_EndError);
    if (FFirstSettingsDownload) {
        FFirstSettingsDownload = false;
        FillProfileFields();
        ShowDevSettingsChangedState(false);
    }
}

void THARTOstGL200PrgWForm::UpdateCustomerParamters() { FillProfileFields(); }

void THARTOstGL200PrgWForm::UpdateCustomerParamtersPairs(uint8_t) { FillProfileFields(); }

// ============================================================ the pages from the image

void THARTOstGL200PrgWForm::UpdateProfileFields()
{
    const THART_OstGL200 *engine = GL200Engine();
    const int system = PInt(0);
    SetSystemCalculationMode(uint8_t(system));
    const QString lengthUnit = engine ? engine->GetLengthUnit() : QString();

    FApplicationFrm->SetCalculationSystem_ItemIndex(system);
    FApplicationFrm->SetEngineeringUnits_ItemIndex(PInt(1));
    FApplicationFrm->SetOperatingMode_ItemIndex(PInt(43));
    const int mode = PInt(11);
    FApplicationFrm->SetMeasureModeIndex(mode);
    FApplicationFrm->SetVolUnitIndex(PInt(2));
    if (const TParameterItem *p = ParameterHolder()->Parameters()->GetItemByPID(3))
        FApplicationFrm->SetOptionalUnitName(p->ValueInStr());
    FApplicationFrm->SetOptionalUnitFactor(PValue(4));

    FMeasureConfigFrm->SetMertekEgysegRendszerType(system);
    FMeasureConfigFrm->SetMertekegyseg(lengthUnit);
    FMeasureConfigFrm->SetTankHeight(PValue(5));
    FMeasureConfigFrm->SetDeadZone(PValue(6));
    FMeasureConfigFrm->SetProbeLength(PValue(7));
    FMeasureConfigFrm->SetNearBlocking(PValue(8));

    FOutputsFrm->SetCalcSystemType(system);
    FOutputsFrm->SetMertekegyseg(lengthUnit);
    FOutputsFrm->SetCurrentGeneratorMode_ItemIndex(mode);
    FOutputsFrm->SetVolumeUnitIndex(PInt(2));
    FOutputsFrm->SetOutputValueFor4mA(PValue(16));
    FOutputsFrm->SetOutputValueFor20mA(PValue(17));
    FOutputsFrm->SetErrorIndication_ItemIndex(PInt(12));
    FOutputsFrm->SetErrorDelay_ItemIndex(PInt(13));

    FMeasureOptimalizeFrm->SetMertekegyseg(lengthUnit);
    FMeasureOptimalizeFrm->SetDampingTime(PInt(18));
    FMeasureOptimalizeFrm->SetInputDistance(PValue(24));
    FMeasureOptimalizeFrm->SetThresholdAmplitude(PValue(9));
    FMeasureOptimalizeFrm->SetThresholdDistance(PValue(10));
    FMeasureOptimalizeFrm->SetPulseGain(PValue(22));
    FMeasureOptimalizeFrm->SetPulseAmplitude(PValue(23));

    FVMTFrm->SetLinearizalas_ItemIndex(PInt(20));
    FVMTFrm->SetInputDim(lengthUnit);
    if (engine)
        FVMTFrm->SetOutputDim(engine->GetVolumeUnit());
    Apply20mALimit();
}
