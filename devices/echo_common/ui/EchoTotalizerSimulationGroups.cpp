/*
 * Builds the totalizer and simulation groups, whose buttons reach the engine only through
 * callbacks set by the window. A simulation button runs its prepare action first and starts a
 * batch only when that returned true, so an unset callback means no batch. Values flow the other
 * way through ShowEngineValues and ShowHolderValues, which walk the simulation parameters and hand
 * each one to ShowParameter or, if its value is unknown, to ShowParameterNotRead. Two free
 * functions pass the application page's unit choices on to other pages.
 */
#include "EchoTotalizerSimulationGroups.h"

#include "BaseFrames.h"
#include "DialogService.h"
#include "HARTGenericProfilePrgWForm.h"
#include "HARTOstGeneric.h"
#include "LoggerFrames.h"
#include "MyBaseComboBox.h"
#include "PageControls.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ParameterSaveAndLoaders.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

QPushButton *GroupButton(QWidget *aParent, const QString &aCaption, const char *aName)
{
    auto *b = new QPushButton(aCaption, aParent);
    b->setObjectName(QString::fromLatin1(aName));
    // In a dialog Qt makes push buttons auto-default, and Enter could then press one of them;
    // these buttons act only on a deliberate click.
    b->setAutoDefault(false);
    b->setMinimumWidth(130);
    return b;
}

// Drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2. The value must be finite and
// within the int32_t range for the cast to be defined.
int32_t Whole(double aValue) { return int32_t(std::trunc(aValue)); }

} // namespace

void EchoCalcSystemChanged(THARTGenericProfilePrgWForm *aWindow, bool aMetric, const TApplication_Frame *aApplication,
                           TMeasureConfigFrame *aConfig, TMeasureOptimalizeFrame *aOptimalize)
{
    aWindow->SetSystemCalculationMode(aMetric ? 0 : 1);
    aWindow->SetMarkedLabelsText(aApplication->Mertekegyseg());
    // The two pages get the application page's own item index, while the window's mode comes from
    // aMetric; the caller has to pass a flag that agrees with the page.
    const int32_t system = aApplication->CalculationSystem_ItemIndex();
    aConfig->SetMertekEgysegRendszerType(system);
    aOptimalize->SetCalcSystemType(system);
}

void EchoEngineeringUnitChanged(THARTGenericProfilePrgWForm *aWindow, const QString &aUnit,
                                TMeasureConfigFrame *aConfig, TMeasureOptimalizeFrame *aOptimalize)
{
    aWindow->SetMarkedLabelsText(aUnit);
    aConfig->SetMertekegyseg(aUnit);
    aOptimalize->SetMertekegyseg(aUnit);
}

// ============================================================ totaliser

TEchoTotalizerGroup::TEchoTotalizerGroup(QWidget *aParent) : QGroupBox(tr("Totalizer"), aParent)
{
    setObjectName(QStringLiteral("TotalizerGroup"));
    FClearTOT1Gomb = GroupButton(this, tr("Clear TOT1"), "ClearTOT1Gomb");
    FClearTOT1Gomb->setToolTip(tr("Clear Totalizer TOT1"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(FClearTOT1Gomb);
    layout->addStretch();
    connect(FClearTOT1Gomb, &QPushButton::clicked, this, &TEchoTotalizerGroup::ClearTOT1GombClick);
}

QString TEchoTotalizerGroup::ClearTOT1QuestionText() { return tr("Really delete the value TOT1?"); }

void TEchoTotalizerGroup::ClearTOT1GombClick()
{
    // Any answer other than Yes ends here, so closing the question counts as No.
    if (DialogService().MessageDlg(ClearTOT1QuestionText(), mtWarning, {mbYes, mbNo}) != mrYes)
        return;
    if (OnClearConfirmed)
        OnClearConfirmed();
}

// ============================================================ simulation

TEchoSimulationGroup::TEchoSimulationGroup(QWidget *aParent) : QGroupBox(tr("Simulation settings"), aParent)
{
    setObjectName(QStringLiteral("SimulationSettingsGroup"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    FFrame = new TSzimulaciosSettingsFrame(this);
    FFrame->setObjectName(QStringLiteral("SzimulaciosFrm"));
    FFrame->setMinimumHeight(FFrame->sizeHint().height());
    top->addWidget(FFrame, 1);
    auto *notice = new QLabel(SimulationNoticeText(), this);
    notice->setWordWrap(true);
    notice->setObjectName(QStringLiteral("SimulationNoticeLabel"));
    notice->setMinimumWidth(260);
    notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    top->addWidget(notice, 1);
    layout->addLayout(top);
    FOn = GroupButton(this, tr("Activate simulation"), "SimulationModeOnGomb");
    FOff = GroupButton(this, tr("Disable simulation"), "SimulationModeOffGomb");
    FRead = GroupButton(this, tr("Read parameters"), "SimModeRefreshParamValuesFromDevGomb");
    FRead->setToolTip(SimulationReadHint());
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FOn);
    buttons->addWidget(FOff);
    buttons->addWidget(FRead);
    buttons->addStretch();
    layout->addLayout(buttons);
    // The explicit hide makes isHidden() true from the start; Shown and ReadParametersOnFirstShow
    // rely on that until the window shows the group.
    setVisible(false);
    // The devices' modes, as caption=value items.
    FFrame->SimulationModeComboBox()->SetItems(
        {tr("Off") + QStringLiteral("=0"),
         tr("Triangle wave - Simulation between parameter values P86, P87 with cycle time P85") + QStringLiteral("=1"),
         tr("Fix value (P86)") + QStringLiteral("=2")});
    // Starts with no item selected, so that "Off" is not shown as if the device had reported it.
    FFrame->SimulationModeComboBox()->setCurrentIndex(-1);
    connect(FOn, &QPushButton::clicked, this, &TEchoSimulationGroup::SimulationModeOnGombClick);
    connect(FOff, &QPushButton::clicked, this, &TEchoSimulationGroup::SimulationModeOffGombClick);
    connect(FRead, &QPushButton::clicked, this, &TEchoSimulationGroup::SimModeRefreshParamValuesFromDevGombClick);
}

QString TEchoSimulationGroup::SimulationNoticeText()
{
    // The carriage return belongs to the translation key, so it is replaced only after the lookup;
    // replacing it in the source text would no longer match the catalogue.
    return tr("Attention!\rWhen using simulation mode, your device is offline! Please use this test mode carefully! "
              "Not giving the actual measured value at the output! The output value is determined by the parameter "
              "values set in the simulation mode.")
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString TEchoSimulationGroup::SimulationReadHint()
{
    // The two zero-width spaces are part of the translation key, and a source text without them
    // would miss its translation.
    return tr("Update the simulation parameter values \u200B\u200Bfrom the device");
}

QString TEchoSimulationGroup::SelectSimulationModeText() { return tr("Select the appropriate simulation mode!"); }

void TEchoSimulationGroup::SimulationModeOnGombClick()
{
    const int32_t mode = FFrame->SimMode();
    // Mode 0 is the "Off" item and cannot be activated; leaving a simulation goes through the
    // Disable button and PrepareExit.
    if (mode <= 0) {
        DialogService().MessageDlg(SelectSimulationModeText(), mtWarning, {mbOK});
        return;
    }
    // The && chain keeps the order: StartBatch runs only after PrepareEnter has accepted the
    // values. A negative cycle time is raised to 0 first, since the cast to uint16_t would turn -1
    // into 65535.
    if (FActions.PrepareEnter &&
        FActions.PrepareEnter(uint16_t(mode), uint16_t(std::max(0, FFrame->SimCycleTime())),
                              float(FFrame->SimLowerValue()), float(FFrame->SimUpperValue())) &&
        FActions.StartBatch)
        FActions.StartBatch(sys_stat_SendSettings);
}

void TEchoSimulationGroup::SimulationModeOffGombClick()
{
    if (FActions.PrepareExit && FActions.PrepareExit() && FActions.StartBatch)
        FActions.StartBatch(sys_stat_SendSettings);
}

void TEchoSimulationGroup::SimModeRefreshParamValuesFromDevGombClick()
{
    if (FActions.PrepareRead && FActions.PrepareRead() && FActions.StartBatch)
        FActions.StartBatch(sys_stat_ReadSettings);
}

void TEchoSimulationGroup::ReadParametersOnFirstShow(bool aPageActive)
{
    // isHidden() looks at the group's own hide state only. isVisible() would also need each parent
    // to be on screen and would miss a level applied before the window is shown.
    if (FReadOnFirstShowDone || !aPageActive || isHidden())
        return;
    // Set before the click, so that a call arriving while the click is still being handled does
    // not start a second read.
    FReadOnFirstShowDone = true;
    FRead->click();
}

namespace {

// The parameters both Show methods walk. One added here also needs a case in ShowParameter, which
// otherwise returns false and shows nothing.
constexpr uint8_t SimulationParameters[] = {TEchoSimulationGroup::ParMode, TEchoSimulationGroup::ParCycleTime,
                                            TEchoSimulationGroup::ParLowerTrip, TEchoSimulationGroup::ParUpperTrip,
                                            TEchoSimulationGroup::ParOverAllTime};

// Gives null without a container as well as for a number it does not hold, so callers test one
// pointer for both.
const TParameterItem *SimulationItem(TParameterHolder *aHolder, int aNumber)
{
    return aHolder ? aHolder->Parameters()->GetItemByPID(aNumber) : nullptr;
}

// The frame's control of the parameter shows it not read.
void ShowSimulationParameterNotRead(TSzimulaciosSettingsFrame *aFrame, int aNumber)
{
    // The search covers nested children too, and each control bound to the number is marked, not
    // just the first one found.
    for (QWidget *control : aFrame->findChildren<QWidget *>())
        if (pagecontrols::ShownParameter(control) == aNumber)
            pagecontrols::ShowNotRead(control);
}

} // namespace

// The container serves only as a check here: the number shown comes from the engine. With no
// container, or no item for the parameter, the engine's value is shown as it is; ShowHolderValues
// treats that same missing item as not read.
void TEchoSimulationGroup::ShowEngineValues(const THART_OstGeneric *aEngine, TParameterHolder *aHolder)
{
    if (!aEngine)
        return;
    for (uint8_t p : SimulationParameters)
        if (const TParameterItem *item = SimulationItem(aHolder, p); item && ParameterValueUnknown(*item))
            ShowParameterNotRead(p);
        else
            ShowParameter(p, aEngine->GetParam(p).Value);
}

void TEchoSimulationGroup::ShowHolderValues(TParameterHolder *aHolder)
{
    if (!aHolder)
        return;
    for (uint8_t p : SimulationParameters) {
        const TParameterItem *item = SimulationItem(aHolder, p);
        if (!item || ParameterValueUnknown(*item))
            ShowParameterNotRead(p);
        else
            ShowParameter(p, double(item->Value()));
    }
}

void TEchoSimulationGroup::ShowParameterNotRead(int aNumber) { ShowSimulationParameterNotRead(FFrame, aNumber); }

// Mode, cycle time and overall time are whole numbers in the frame, while the trip points keep
// their fraction: 12.7 for P85 shows 12, for P86 it shows 12.7. Parameters outside P84 to P88
// change nothing and return false, so a caller can offer each parameter that arrives.
bool TEchoSimulationGroup::ShowParameter(int aNumber, double aValue)
{
    switch (aNumber) {
    case ParMode: FFrame->SetSimMode(Whole(aValue)); return true;
    case ParCycleTime: FFrame->SetSimCycleTime(Whole(aValue)); return true;
    case ParLowerTrip: FFrame->SetSimLowerValue(aValue); return true;
    case ParUpperTrip: FFrame->SetSimUpperValue(aValue); return true;
    case ParOverAllTime: FFrame->SetSimOverAllTime(Whole(aValue)); return true;
    default: return false;
    }
}
