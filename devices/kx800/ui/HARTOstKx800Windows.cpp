/*
 * Shows a device's live measurements and its status and error bits, adapting the generic windows
 * to each member. On each update the measurement windows let the base fill the fields, then
 * rewrite the totaliser line from the engine's block; the KV800 first switches its simulation
 * notice and the yellow mark on or off to match the engine's state. Whether the blinking timer
 * runs is the notice's only state, so repeated updates don't disturb the blinking. The status
 * windows share one InitWindow, which asks the concrete class for its bit names and colour limits,
 * so names and limits must agree in position.
 */
#include "HARTOstKx800Windows.h"

#include "ChartColors.h"
#include "Colors.h"
#include "Format.h"
#include "HARTOstGenMBlock.h"
#include "HARTOstGeneric.h"
#include "Kx800StatusBitNames.h"
#include "StatusBitCheckList.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

// ================================================================ measurement windows

void THARTOstKx800MeasWForm::UpdateMeasValueInWindow()
{
    // The base goes first because its text decides whether the totaliser line is rewritten below.
    // Without an engine, or with a block of another type, the base's text stays.
    THARTOstGenericMeasWForm::UpdateMeasValueInWindow();
    const THART_Generic *engine = OwnerEngine();
    const auto *block = engine ? qobject_cast<const THART_OstGenericMeasBlock *>(engine->MeasBlock()) : nullptr;
    // The maker's line is empty until a maker command has answered; the totalisers show
    // "-" until an answer has given them.
    if (block && !TotaliserValueLabel->text().isEmpty())
        TotaliserValueLabel->setText(block->TOTCame()
                                         ? Format(QStringLiteral("TOT1: %0.3f; TOT2: %0.3f %s"),
                                                  {block->GetTOT1(), block->GetTOT2(), block->GetTOTunit()},
                                                  TFormatSettings::Current())
                                         : QStringLiteral("TOT1: -; TOT2: -"));
}

THARTOstKV800MeasWForm::THARTOstKV800MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                               int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
    : THARTOstKx800MeasWForm(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight)
{
    SimModeOnBlinkingInfoMsgLabel = new QLabel(tr("Simulation mode active!"), this);
    SimModeOnBlinkingInfoMsgLabel->setObjectName(QStringLiteral("SimModeOnBlinkingInfoMsgLabel"));
    SimModeOnBlinkingInfoMsgLabel->setAlignment(Qt::AlignCenter);
    QFont font = SimModeOnBlinkingInfoMsgLabel->font();
    font.setBold(true);
    SimModeOnBlinkingInfoMsgLabel->setFont(font);
    SimModeOnBlinkingInfoMsgLabel->setStyleSheet(
        QStringLiteral("color: %1;").arg(ColorToQColor(clRed).name()));
    // Its place is kept while it blinks, so the fields below do not jump.
    QSizePolicy policy = SimModeOnBlinkingInfoMsgLabel->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    SimModeOnBlinkingInfoMsgLabel->setSizePolicy(policy);
    SimModeOnBlinkingInfoMsgLabel->hide();
    // Index 0 puts the notice above the fields already in the layout.
    MeasurementsLayout()->insertWidget(0, SimModeOnBlinkingInfoMsgLabel);

    BlinkingTimer = new QTimer(this);
    BlinkingTimer->setObjectName(QStringLiteral("BlinkingTimer"));
    // Each tick flips the notice, so it is shown for 800 ms and hidden for 800 ms. The timer is
    // not started here but by the first update that finds the simulation active.
    BlinkingTimer->setInterval(800);
    connect(BlinkingTimer, &QTimer::timeout, this, &THARTOstKV800MeasWForm::BlinkingTimerTick);
}

QString THARTOstKV800MeasWForm::SimulationHint()
{
    return tr("Simulation mode active!\r\nThe displayed value is the value given by the simulation (not a real "
              "measured value)!");
}

void THARTOstKV800MeasWForm::UpdateMeasValueInWindow()
{
    // An engine of another type gives null here and is treated as not simulating.
    const auto *engine = qobject_cast<const THART_OstGeneric *>(OwnerEngine());
    if (engine && engine->SimulationIsActive()) {
        PrimaryValueLabel->setToolTip(SimulationHint());
        // Only the first update of a simulation shows the notice and starts the timer. Restarting
        // it on every update would begin the 800 ms anew, and updates arriving faster than that
        // would stop the blinking.
        if (!BlinkingTimer->isActive()) {
            SimModeOnBlinkingInfoMsgLabel->show();
            SimModeOnBlinkingInfoMsgLabel->setToolTip(SimulationHint());
            BlinkingTimer->start();
        }
        MarkPrimaryValue(true);
    } else {
        PrimaryValueLabel->setToolTip(QString());
        // Runs on every update without simulation, which is harmless when the notice is already
        // hidden.
        HideNotice();
        MarkPrimaryValue(false);
    }
    THARTOstKx800MeasWForm::UpdateMeasValueInWindow();
}

void THARTOstKV800MeasWForm::BlinkingTimerTick()
{
    // A tick handled with the timer stopped must not toggle the notice back into view.
    if (!BlinkingTimer->isActive()) {
        HideNotice();
        return;
    }
    SimModeOnBlinkingInfoMsgLabel->setVisible(!SimModeOnBlinkingInfoMsgLabel->isVisible());
}

void THARTOstKV800MeasWForm::HideNotice()
{
    // Stopping the timer also resets the state that UpdateMeasValueInWindow tests, so the next
    // simulation starts with the notice visible.
    BlinkingTimer->stop();
    SimModeOnBlinkingInfoMsgLabel->hide();
    SimModeOnBlinkingInfoMsgLabel->setToolTip(QString());
}

void THARTOstKV800MeasWForm::MarkPrimaryValue(bool aOn)
{
    FPVMarked = aOn;
    // A label doesn't paint its own background by default, so the palette colour shows only with
    // auto-fill on. Switching off also restores the window's own background colour in the palette.
    PrimaryValueLabel->setAutoFillBackground(aOn);
    QPalette palette = PrimaryValueLabel->palette();
    palette.setColor(QPalette::Window, aOn ? ColorToQColor(clYellow) : this->palette().color(QPalette::Window));
    PrimaryValueLabel->setPalette(palette);
}

// ================================================================ status windows

namespace {

// Bits 0-7 name the same errors on every member.
QStringList Kx800CommonErrorBitNames()
{
    return {QStringLiteral("No Echo"),
            QStringLiteral("Hardware failure (EEPROM Com. Err.)"),
            QStringLiteral("Incorrect checksum (EEPROM CRC Err.)"),
            QStringLiteral("VMT Input Error"),
            QStringLiteral("VMT Output Error"),
            QStringLiteral("VMT Size Error"),
            QStringLiteral("VMT Input over range"),
            QStringLiteral("Hardware failure (AC COM. Err.)")};
}

// Bits 8 and up of the error lists differ by member, but these four status names serve both the
// KR800 and the KV800.
QStringList Kx800LoggerStatusBitNames()
{
    return Kx800CommonStatusBitNames()
           + QStringList{QStringLiteral("On board logger open for read"), QStringLiteral("Device is in Calibration mode"),
                         QStringLiteral("Measured value stable"), QStringLiteral("Com mode3 is active")};
}

// Thirteen names, bits 0-12; the members using them pad the list to 16.
QStringList Kx800BandErrorBitNames()
{
    return Kx800CommonErrorBitNames()
           + QStringList{QStringLiteral("Signal in F.D.B."), QStringLiteral("Signal in N.D.B. (Level in the dead band)"),
                         QStringLiteral("Sub0"), QStringLiteral("Pt. Error (Break in the temperature sensor circuit)"),
                         QStringLiteral("Overflow")};
}

void RenameItems(TStatusBitCheckList *aList, const QStringList &aNames)
{
    // Stops at the shorter of the two. With 16 items and 13 names, items 13-15 would keep their
    // earlier text, which is why the members fill unused bits with "-".
    for (int i = 0; i < aList->count() && i < aNames.size(); ++i)
        aList->item(i)->setText(aNames[i]);
}

} // namespace

void TOstKx800DeviceStatusANDErrorForm::InitWindow()
{
    // Needs the finished object, since the name functions are pure virtual in this class and can't
    // be called from its constructor. The base runs first, so the colours and names set below are
    // the ones that remain.
    TOstGenDeviceStatusANDErrorForm::InitWindow();
    FDeviceStatusArrayColor.fill(clLime);
    // With the limits 8 and 13 of the KL800, bits 0-7 become red, 8-12 yellow and the rest get no
    // colour.
    for (int i = 0; i < int(FDeviceErrorArrayColor.size()); ++i)
        FDeviceErrorArrayColor[size_t(i)] = i < FirstYellowErrorBit()       ? clRed
                                            : i < FirstUncolouredErrorBit() ? clYellow
                                                                            : clNone;
    StatusList()->SetBitColors(QVector<TColor>(FDeviceStatusArrayColor.begin(), FDeviceStatusArrayColor.end()));
    ErrorList()->SetBitColors(QVector<TColor>(FDeviceErrorArrayColor.begin(), FDeviceErrorArrayColor.end()));
    RenameItems(StatusList(), StatusBitNames());
    RenameItems(ErrorList(), ErrorBitNames());
}

QStringList TOstKL800DeviceStatusANDErrorForm::StatusBitNames() const
{
    // The "-" entries hold the places of names this member lacks, so "Measured value stable" stays
    // on the same bit as in the logger list.
    return Kx800CommonStatusBitNames()
           + QStringList{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("Measured value stable"),
                         QStringLiteral("-")};
}

QStringList TOstKL800DeviceStatusANDErrorForm::ErrorBitNames() const
{
    // Bits 13-15 are unused, matching the limit of 13 for uncoloured bits. The KM800 inherits
    // both.
    return Kx800BandErrorBitNames() + QStringList{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")};
}

QStringList TOstKR800DeviceStatusANDErrorForm::StatusBitNames() const
{
    return Kx800LoggerStatusBitNames();
}

QStringList TOstKR800DeviceStatusANDErrorForm::ErrorBitNames() const
{
    // Bit 13 has a name here, so the uncoloured bits start at 14.
    return Kx800BandErrorBitNames()
           + QStringList{QStringLiteral("Range adjustment failure"), QStringLiteral("-"), QStringLiteral("-")};
}

QStringList TOstKV800DeviceStatusANDErrorForm::StatusBitNames() const
{
    return Kx800LoggerStatusBitNames();
}

QStringList TOstKV800DeviceStatusANDErrorForm::ErrorBitNames() const
{
    // Bits 8-10 have meanings of their own, so the band list can't be reused, though bits 11 and
    // 12 read the same. Bit 14 is the last one named, and the uncoloured limit is 15. Adding or
    // removing a name means moving that limit too.
    return Kx800CommonErrorBitNames()
           + QStringList{QStringLiteral("Long fall, Long finish"),
                         QStringLiteral("Echo in blocking range"),
                         QStringLiteral("Echo in far blocking"),
                         QStringLiteral("Pt. Error (Break in the temperature sensor circuit)"),
                         QStringLiteral("Overflow"),
                         QStringLiteral("Relay state update error, Interanl comm. error"),
                         QStringLiteral("Parameter integrity error"),
                         QStringLiteral("-")};
}
