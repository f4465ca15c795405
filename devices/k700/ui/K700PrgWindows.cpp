#include "K700PrgWindows.h"

#include "DevIdentFrames.h"
#include "DialogService.h"
#include "FastPageRWMode.h"
#include "HARTOstK700Common.h"
#include "LoggerFrames.h"
#include "MyBaseComboBox.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <cmath>

THARTOstKR700PrgWForm::THARTOstKR700PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : THARTOstGenericPrgWForm(AOwner, aParameterHolder)
{
}

THART_OstK700Common *THARTOstKR700PrgWForm::K700Engine() const
{
    return qobject_cast<THART_OstK700Common *>(Engine());
}

THARTOstKR700PrgWForm::TMemberTexts THARTOstKR700PrgWForm::MemberTexts() const
{
    return {QStringLiteral("Ostrand KR700 - Calder VANE"), tr("Device (KR 700 - Calder VANE)"), QStringLiteral("KR700")};
}

THARTOstKR700PrgWForm::TMemberTexts THARTOstKV700PrgWForm::MemberTexts() const
{
    return {QStringLiteral("Ostrand KV700 - Sorrel VANE"), tr("Device (KV 700 - Sorrel VANE)"), QStringLiteral("KV700")};
}

void THARTOstKR700PrgWForm::Init()
{
    BuildSimulationGroup();
    BuildTotalizerGroup();
    THARTOstGenericPrgWForm::Init();
    const TMemberTexts texts = MemberTexts();
    setWindowTitle(texts.Caption);
    Page(pg_Device)->setWindowTitle(texts.DevicePageCaption);
    DeviceInfoBox()->SetDeviceName(texts.DeviceName);
    DeviceInfoBox()->SetDeviceFactoryName(QStringLiteral("Ostrand"));
    ShowSimulationGroup(EngineSimulates());
    if (THART_OstK700Common *e = K700Engine())
        e->SetUserFastTableByPageReadWriteModeEnabled(IsFastPageRWModeEnabled());
    auto *fastPageKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_F), this);
    connect(fastPageKey, &QShortcut::activated, this, &THARTOstKR700PrgWForm::ToggleUserFastPageMode);
}

void THARTOstKR700PrgWForm::ToggleUserFastPageMode()
{
    THART_OstK700Common *e = K700Engine();
    if (!e || !e->IsFastTableByPageReadWriteModeSupported())
        return;
    e->SetUserFastTableByPageReadWriteModeEnabled(!e->UserFastTableByPageReadWriteModeEnabled());
    DialogService().MessageDlg(e->IsFastTableByPageReadWriteModeEnabledStateInStr(), mtInformation, {mbOK});
}

void THARTOstKR700PrgWForm::BuildSimulationGroup()
{
    FSimGroup = new QGroupBox(tr("Simulation settings"), SpecialPage());
    FSimGroup->setObjectName(QStringLiteral("SimulationSettingsGroup"));
    auto *layout = new QVBoxLayout(FSimGroup);
    auto *top = new QHBoxLayout;
    FSimFrame = new TSzimulaciosSettingsFrame(FSimGroup);
    FSimFrame->setObjectName(QStringLiteral("SzimulaciosFrm"));
    FSimFrame->setMinimumHeight(FSimFrame->sizeHint().height());
    top->addWidget(FSimFrame, 1);
    auto *notice = new QLabel(SimulationNoticeText(), FSimGroup);
    notice->setWordWrap(true);
    notice->setObjectName(QStringLiteral("SimulationNoticeLabel"));
    notice->setMinimumWidth(260);
    notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    top->addWidget(notice, 1);
    layout->addLayout(top);
    const auto button = [this](const QString &aCaption, const char *aName) {
        auto *b = new QPushButton(aCaption, FSimGroup);
        b->setObjectName(QString::fromLatin1(aName));
        b->setAutoDefault(false);
        b->setMinimumWidth(130);
        return b;
    };
    FSimOn = button(tr("Activate simulation"), "SimulationModeOnGomb");
    FSimOff = button(tr("Disable simulation"), "SimulationModeOffGomb");
    FSimRead = button(tr("Read parameters"), "SimModeRefreshParamValuesFromDevGomb");
    FSimRead->setToolTip(SimulationReadHint());
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FSimOn);
    buttons->addWidget(FSimOff);
    buttons->addWidget(FSimRead);
    buttons->addStretch();
    layout->addLayout(buttons);
    if (auto *special = qobject_cast<QBoxLayout *>(SpecialPage()->layout()))
        special->insertWidget(0, FSimGroup);
    else
        (new QVBoxLayout(SpecialPage()))->addWidget(FSimGroup);
    FSimGroup->setVisible(false);
    FSimFrame->SimulationModeComboBox()->SetItems(
        {tr("Off") + QStringLiteral("=0"),
         tr("Triangle wave - Simulation between parameter values P86, P87 with cycle time P85") + QStringLiteral("=1"),
         tr("Fix value (P86)") + QStringLiteral("=2")});
    FSimFrame->SimulationModeComboBox()->setCurrentIndex(-1);
    connect(FSimOn, &QPushButton::clicked, this, &THARTOstKR700PrgWForm::SimulationModeOnGombClick);
    connect(FSimOff, &QPushButton::clicked, this, &THARTOstKR700PrgWForm::SimulationModeOffGombClick);
    connect(FSimRead, &QPushButton::clicked, this, &THARTOstKR700PrgWForm::SimModeRefreshParamValuesFromDevGombClick);
}

void THARTOstKR700PrgWForm::BuildTotalizerGroup()
{
    auto *totalizer = new QGroupBox(tr("Totalizer"), SpecialPage());
    totalizer->setObjectName(QStringLiteral("TotalizerGroup"));
    FClearTOT1Gomb = new QPushButton(tr("Clear TOT1"), totalizer);
    FClearTOT1Gomb->setObjectName(QStringLiteral("ClearTOT1Gomb"));
    FClearTOT1Gomb->setToolTip(tr("Clear Totalizer TOT1"));
    FClearTOT1Gomb->setAutoDefault(false);
    FClearTOT1Gomb->setMinimumWidth(130);
    auto *layout = new QHBoxLayout(totalizer);
    layout->addWidget(FClearTOT1Gomb);
    layout->addStretch();
    if (auto *special = qobject_cast<QBoxLayout *>(SpecialPage()->layout()))
        special->insertWidget(0, totalizer);
    connect(FClearTOT1Gomb, &QPushButton::clicked, this, &THARTOstKR700PrgWForm::ClearTOT1GombClick);
}

QString THARTOstKR700PrgWForm::ClearTOT1QuestionText() { return tr("Really delete the value TOT1?"); }

void THARTOstKR700PrgWForm::ClearTOT1GombClick()
{
    THART_OstK700Common *e = K700Engine();
    if (!e)
        return;
    if (DialogService().MessageDlg(ClearTOT1QuestionText(), mtWarning, {mbYes, mbNo}) != mrYes)
        return;
    if (!AskDevicePasswordIfLocked())
        return;
    e->PrepareTOT1ClearBatch();
    // The first step's request goes now; the network walks the rest of the batch.
    SendBuiltRequest(e->EnterRemote());
}

QString THARTOstKR700PrgWForm::SimulationNoticeText()
{
    return tr("Attention!\rWhen using simulation mode, your device is offline! Please use this test mode carefully! "
              "Not giving the actual measured value at the output! The output value is determined by the parameter "
              "values set in the simulation mode.")
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString THARTOstKR700PrgWForm::SimulationReadHint()
{
    return tr("Update the simulation parameter values \u200B\u200Bfrom the device");
}

QString THARTOstKR700PrgWForm::SelectSimulationModeText() { return tr("Select the appropriate simulation mode!"); }

bool THARTOstKR700PrgWForm::EngineSimulates() const
{
    THART_OstK700Common *e = K700Engine();
    return e && e->SimulationIsActive();
}

bool THARTOstKR700PrgWForm::SimulationGroupShown() const { return FSimGroup && !FSimGroup->isHidden(); }

void THARTOstKR700PrgWForm::ShowSimulationGroup(bool aShow)
{
    if (FSimGroup)
        FSimGroup->setVisible(aShow);
}

void THARTOstKR700PrgWForm::RefreshSimulationFrameFromEngine()
{
    THART_OstK700Common *e = K700Engine();
    if (!e || !FSimFrame)
        return;
    FSimFrame->SetSimMode(int32_t(std::trunc(e->GetParam(THART_OstK700Common::ParSimMode).Value)));
    FSimFrame->SetSimCycleTime(int32_t(std::trunc(e->GetParam(THART_OstK700Common::ParSimCycleTime).Value)));
    FSimFrame->SetSimLowerValue(e->GetParam(THART_OstK700Common::ParSimLowerTrip).Value);
    FSimFrame->SetSimUpperValue(e->GetParam(THART_OstK700Common::ParSimUpperTrip).Value);
}

// A level change shows the group from level 17 on; a parameter refresh only above it.
void THARTOstKR700PrgWForm::ApplyUserSecurityLevel(uint8_t Value)
{
    THARTOstGenericPrgWForm::ApplyUserSecurityLevel(Value);
    if (!FSimGroup)
        return; // the base's first level, before the group exists
    const bool show = Value >= 17 || EngineSimulates();
    ShowSimulationGroup(show);
    if (show)
        RefreshSimulationFrameFromEngine();
}

void THARTOstKR700PrgWForm::RefreshAllParameterItems()
{
    THARTOstGenericPrgWForm::RefreshAllParameterItems();
    if (!FSimFrame)
        return;
    if (TParameterHolder *holder = ParameterHolder()) {
        TParameterItems *items = holder->Parameters();
        const auto value = [items](uint16_t p) {
            const TParameterItem *item = items->GetItemByPID(p);
            return item ? double(item->Value()) : 0.0;
        };
        FSimFrame->SetSimMode(int32_t(std::trunc(value(THART_OstK700Common::ParSimMode))));
        FSimFrame->SetSimCycleTime(int32_t(std::trunc(value(THART_OstK700Common::ParSimCycleTime))));
        FSimFrame->SetSimLowerValue(value(THART_OstK700Common::ParSimLowerTrip));
        FSimFrame->SetSimUpperValue(value(THART_OstK700Common::ParSimUpperTrip));
    }
    ShowSimulationGroup(UserSecurityLevel() > 17 || EngineSimulates());
}

void THARTOstKR700PrgWForm::BeforeFirstSettingsRead()
{
    THARTOstGenericPrgWForm::BeforeFirstSettingsRead();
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
    if (THART_OstK700Common *e = K700Engine(); e && e->FCmdReceived == 180)
        RefreshSimulationFrameFromEngine();
}

// A read simulation parameter reaches the frame as it arrives.
void THARTOstKR700PrgWForm::UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord)
{
    switch (aIndex) {
    case THART_OstK700Common::ParSimMode: FSimFrame->SetSimMode(int32_t(std::trunc(aRecord.Value))); break;
    case THART_OstK700Common::ParSimCycleTime: FSimFrame->SetSimCycleTime(int32_t(std::trunc(aRecord.Value))); break;
    case THART_OstK700Common::ParSimLowerTrip: FSimFrame->SetSimLowerValue(aRecord.Value); break;
    case THART_OstK700Common::ParSimUpperTrip: FSimFrame->SetSimUpperValue(aRecord.Value); break;
    default: THARTOstGenericPrgWForm::UpdateFieldsFromParameter(aIndex, aRecord); break;
    }
}

void THARTOstKR700PrgWForm::SimModeRefreshParamValuesFromDevGombClick()
{
    THART_OstK700Common *e = K700Engine();
    if (e && e->PrepareReadSimulationParameters())
        StartDeviceBatch(sys_stat_ReadSettings);
}

// The engine takes the lower trip point (P86) before the upper one (P87).
void THARTOstKR700PrgWForm::SimulationModeOnGombClick()
{
    THART_OstK700Common *e = K700Engine();
    if (!e)
        return;
    const int32_t mode = FSimFrame->SimMode();
    if (mode <= 0) {
        DialogService().MessageDlg(SelectSimulationModeText(), mtWarning, {mbOK});
        return;
    }
    if (e->PrepareEnterExitSimulationMode(uint16_t(mode), uint16_t(std::max(0, FSimFrame->SimCycleTime())),
                                          float(FSimFrame->SimLowerValue()), float(FSimFrame->SimUpperValue())))
        StartDeviceBatch(sys_stat_SendSettings);
}

void THARTOstKR700PrgWForm::SimulationModeOffGombClick()
{
    THART_OstK700Common *e = K700Engine();
    if (e && e->PrepareExitSimulationMode())
        StartDeviceBatch(sys_stat_SendSettings);
}
