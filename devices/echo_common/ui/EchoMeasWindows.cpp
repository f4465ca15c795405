/*
 * Shows the measuring block of the owning engine as text labels. The constructor builds the
 * labels, the forms and, if the look asks for it, the notice with its timer;
 * UpdateMeasValueInWindow then refills the labels from the block at each call and starts or stops
 * the blinking. After construction a non-null BlinkingTimer is the switch for the simulation
 * display, so the timer and the notice label exist together or not at all. RefreshPollingState can
 * overwrite the status text, which the next update with a block replaces.
 */
#include "EchoMeasWindows.h"

#include "EchoMeasBlock.h"
#include "EchoVariablesExtHolder.h"
#include "Format.h"
#include "FormatSettings.h"
#include "HARTOstGeneric.h"
#include "HARTOstGenMBlock.h"
#include "WindowValueLabel.h"

#include <QFormLayout>
#include <QLabel>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int BlinkingIntervalMs = 800;
constexpr uint32_t PollNoAnswer = 5;
constexpr uint32_t PollNoAnswerRetry = 6;
} // namespace

TEchoTransmitterMeasWForm::TEchoTransmitterMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                                     int32_t mwLeft, int32_t mwTop, int32_t mwWidth,
                                                     int32_t mwHeight)
    : TEchoTransmitterMeasWForm(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight, TEchoMeasWindowLook{})
{
}

// The order of the addWidget calls on MeasurementsLayout is the order on screen: first form,
// notice, lower form, stretch. With the status first there is no lower form, so the notice ends up
// below the fields.
TEchoTransmitterMeasWForm::TEchoTransmitterMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                                     int32_t mwLeft, int32_t mwTop, int32_t mwWidth,
                                                     int32_t mwHeight, const TEchoMeasWindowLook &aLook)
    : TGenericMeasWFormGenGraphic(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight), FLook(aLook)
{
    PrimaryValueStaticText = WindowValueLabel(this, "PrimaryValueStaticText", true, true);
    PrimaryValueStaticText->setAutoFillBackground(true);
    MeasurementModeStaticText = WindowValueLabel(this, "MeasurementModeStaticText", false, false);
    CurrentValueStaticText = WindowValueLabel(this, "CurrentValueStaticText", false, false);
    LevelValueStaticText = WindowValueLabel(this, "LevelValueStaticText", aLook.StatusFirst, aLook.StatusFirst);
    TOT1TOT2StaticText = WindowValueLabel(this, "TOT1TOT2StaticText", false, false);
    ERStatusStaticText = WindowValueLabel(this, "ERStatusStaticText", true, false);
    ERStatusStaticText->setWordWrap(true);
    // Keeps room for two lines of status, so a text that wraps once does not push the layout: a
    // line spacing of 16 gives 34 pixels.
    ERStatusStaticText->setMinimumHeight(2 * ERStatusStaticText->fontMetrics().lineSpacing() + 2);

    QFormLayout *form = NewFieldsForm();
    if (aLook.StatusFirst) {
        form->addRow(tr("Status:"), ERStatusStaticText);
        form->addRow(tr("Current:"), CurrentValueStaticText);
        form->addRow(tr("Measurement mode:"), MeasurementModeStaticText);
        form->addRow(tr("Primary value:"), PrimaryValueStaticText);
        form->addRow(tr("Level:"), LevelValueStaticText);
        form->addRow(TOT1TOT2StaticText);
    } else {
        // Created only in this branch; with the status first the pointer stays null.
        SecondaryValueStaticText = WindowValueLabel(this, "SecondaryValueStaticText", false, false);
        form->addRow(tr("Primary value:"), PrimaryValueStaticText);
        form->addRow(tr("Measurement mode:"), MeasurementModeStaticText);
        form->addRow(tr("Current:"), CurrentValueStaticText);
        form->addRow(tr("Level:"), LevelValueStaticText);
        form->addRow(tr("Secondary value:"), SecondaryValueStaticText);
        // Hides the caption together with the value; hiding the value label alone would leave its
        // caption standing.
        form->setRowVisible(SecondaryValueStaticText, false);
    }

    if (aLook.SimulationNotice) {
        SimModeOnBlinkingInfoMsgLabel = new QLabel(tr("Simulation mode active!"), this);
        SimModeOnBlinkingInfoMsgLabel->setObjectName(QStringLiteral("SimModeOnBlinkingInfoMsgLabel"));
        SimModeOnBlinkingInfoMsgLabel->setAlignment(Qt::AlignCenter);
        QFont bold = SimModeOnBlinkingInfoMsgLabel->font();
        bold.setBold(true);
        SimModeOnBlinkingInfoMsgLabel->setFont(bold);
        SimModeOnBlinkingInfoMsgLabel->setStyleSheet(QStringLiteral("color: red;"));
        // Hidden keeps its room, so the window does not jump while the notice blinks.
        QSizePolicy keep = SimModeOnBlinkingInfoMsgLabel->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        SimModeOnBlinkingInfoMsgLabel->setSizePolicy(keep);
        SimModeOnBlinkingInfoMsgLabel->hide();
        MeasurementsLayout()->addWidget(SimModeOnBlinkingInfoMsgLabel);
    }

    if (!aLook.StatusFirst) {
        QFormLayout *lowerForm = NewFieldsForm();
        lowerForm->addRow(TOT1TOT2StaticText);
        lowerForm->addRow(tr("Status:"), ERStatusStaticText);
    }
    MeasurementsLayout()->addStretch(1);

    if (aLook.SimulationNotice) {
        BlinkingTimer = new QTimer(this);
        BlinkingTimer->setObjectName(QStringLiteral("BlinkingTimer"));
        BlinkingTimer->setInterval(BlinkingIntervalMs);
        connect(BlinkingTimer, &QTimer::timeout, this, &TEchoTransmitterMeasWForm::BlinkingTimerTimer);
    }
}

QFormLayout *TEchoTransmitterMeasWForm::NewFieldsForm()
{
    auto *fields = new QWidget(this);
    auto *form = new QFormLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    form->setLabelAlignment(Qt::AlignRight);
    MeasurementsLayout()->addWidget(fields);
    return form;
}

float EchoWindowLevel(const THART_OstGenericMeasBlock &aBlock)
{
    if (const auto *echo = qobject_cast<const THART_OstEchoMeasBlock *>(&aBlock))
        return echo->Level();
    return aBlock.GetLEV();
}

QString EchoWindowLevelText(const THART_OstGenericMeasBlock &aBlock, int aDecimals)
{
    // The format is put together at run time: 3 decimals give "%0.3f %s", 1 gives "%0.1f %s".
    const QString format = QStringLiteral("%0.") + QString::number(aDecimals) + QStringLiteral("f %s");
    return Format(format, {EchoWindowLevel(aBlock), aBlock.GetLEVunit()},
                  TFormatSettings::Current());
}

QString TEchoTransmitterMeasWForm::SimulationHint()
{
    return tr("Simulation mode active!\r\nThe displayed value is the value given by the simulation (not a real "
              "measured value)!");
}

// Null when the owner is not a THART_OstGeneric or its engine hands out no block, so callers have
// to test the result.
const THART_OstGenericMeasBlock *TEchoTransmitterMeasWForm::MeasBlockOfOwner() const
{
    const auto *engine = qobject_cast<const THART_OstGeneric *>(OwnerEngine());
    return engine ? engine->GetMeasBlock() : nullptr;
}

// An owner of another engine type counts as not simulating.
bool TEchoTransmitterMeasWForm::OwnerSimulates() const
{
    const auto *engine = qobject_cast<const THART_OstGeneric *>(OwnerEngine());
    return engine && engine->SimulationIsActive();
}

// Without a block the labels keep their last texts, but the before and after steps still run, so
// the two stay paired.
void TEchoTransmitterMeasWForm::UpdateMeasValueInWindow()
{
    DoBeforeMeasValueUpdate();
    if (const THART_OstGenericMeasBlock *block = MeasBlockOfOwner()) {
        const TFormatSettings fs = TFormatSettings::Current();
        LastUpdateValueLabel->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
        PrimaryValueStaticText->setText(Format(QStringLiteral("%0.3f %s"), {block->PV(), block->PVUnit()}, fs));
        // Without the simulation notice there is no timer, and the tooltip and background of the
        // primary value are left alone; InvalidValueHint then has no effect.
        if (BlinkingTimer) {
            QPalette palette = PrimaryValueStaticText->palette();
            // Starts from the window's own colour, so the yellow of an earlier update goes away
            // once its cause is gone.
            QColor background = this->palette().color(QPalette::Window);
            // Simulation takes precedence over validity: a simulated value that is also invalid
            // gets the simulation hint.
            if (OwnerSimulates()) {
                PrimaryValueStaticText->setToolTip(SimulationHint());
                StartSimModeBlinking();
                background = Qt::yellow;
            } else {
                StopSimModeBlinking();
                if (block->GetPV_Valid() || !FLook.InvalidValueHint) {
                    PrimaryValueStaticText->setToolTip(QString());
                } else {
                    PrimaryValueStaticText->setToolTip(tr("Value not valid!"));
                    background = Qt::yellow;
                }
            }
            palette.setColor(QPalette::Window, background);
            PrimaryValueStaticText->setPalette(palette);
        }
        CurrentValueStaticText->setText(Format(QStringLiteral("%f mA"), {block->Current()}, fs));
        LevelValueStaticText->setText(EchoWindowLevelText(*block, LevelDecimals()));
        TOT1TOT2StaticText->setText(Format(QStringLiteral("TOT1: %0.3f; TOT2: %0.3f %s"),
                                           {block->GetTOT1(), block->GetTOT2(), block->GetTOTunit()}, fs));
        const QString status = block->GetStatusStateInStr();
        ERStatusStaticText->setText(status);
        ERStatusStaticText->setToolTip(status);
        MeasurementModeStaticText->setText(block->GetModeStateInStr());
        SetRelayBoxOn(block->GetRelayPresent());
        RelayStateLabel->setText(block->GetRelayStateInStr());
    }
    DoAfterMeasValueUpdate();
}

// The base goes first, so the text set here is written last. With p_state 5 and error mode on, the
// status becomes "No Answer!"; with p_state 4 it stays as the base left it.
void TEchoTransmitterMeasWForm::RefreshPollingState(uint32_t p_state)
{
    TGenericMeasWFormGenGraphic::RefreshPollingState(p_state);
    if (FLook.NoAnswerStatus && (p_state == PollNoAnswer || p_state == PollNoAnswerRetry) && DeviceErrorModeOn())
        ERStatusStaticText->setText(tr("No Answer!"));
}

// Called on each update while the device simulates. The isActive test makes repeats harmless:
// starting a running QTimer begins its 800 ms anew, so updates every 500 ms would keep the notice
// from ever blinking.
void TEchoTransmitterMeasWForm::StartSimModeBlinking()
{
    if (!BlinkingTimer || BlinkingTimer->isActive())
        return;
    SimModeOnBlinkingInfoMsgLabel->show();
    SimModeOnBlinkingInfoMsgLabel->setToolTip(SimulationHint());
    BlinkingTimer->start();
}

// Also called on updates without simulation, when the timer may already be stopped; stopping it
// again changes nothing.
void TEchoTransmitterMeasWForm::StopSimModeBlinking()
{
    if (!BlinkingTimer)
        return;
    BlinkingTimer->stop();
    SimModeOnBlinkingInfoMsgLabel->hide();
    SimModeOnBlinkingInfoMsgLabel->setToolTip(QString());
}

void TEchoTransmitterMeasWForm::BlinkingTimerTimer()
{
    if (!BlinkingTimer)
        return;
    // A call that finds the timer stopped must not toggle, or it could bring the notice back after
    // the simulation has ended.
    if (!BlinkingTimer->isActive()) {
        StopSimModeBlinking();
        return;
    }
    // isHidden tells the label's own state, whatever its parents do. isVisible would stay false
    // while the window is hidden, and the toggle would then show the notice at every tick.
    SimModeOnBlinkingInfoMsgLabel->setVisible(SimModeOnBlinkingInfoMsgLabel->isHidden());
}
