/*
 * Shows a GL200's live measurements as text, one row per value, with the level status below. The
 * constructor builds the labels and ties each to the variable it shows. UpdateMeasValueInWindow
 * then copies the engine's measurement block into the labels, and turns the level flags into a
 * status text and a background colour. Without a GL200 engine the measured values keep their last
 * text, while the time, colour and status still refresh.
 */
#include "HARTOstGL200MeasWForm.h"

#include "ChartColors.h"
#include "Format.h"
#include "HARTOstGL200.h"
#include "ShownValue.h"
#include "WindowValueLabel.h"

#include <QFormLayout>
#include <QLabel>
#include <QTime>
#include <QVBoxLayout>

THARTOstGL200MeasWForm::THARTOstGL200MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                               int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
    : TGenericMeasWFormGenGraphic(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight)
{
    auto *fields = new QWidget(this);
    auto *form = new QFormLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    form->setLabelAlignment(Qt::AlignRight);
    MeasurementsLayout()->addWidget(fields);
    MeasurementsLayout()->addStretch(1);
    PrimaryValueStaticText = WindowValueLabel(this, "PrimaryValueStaticText", true);
    PrimaryValueStaticText->setAutoFillBackground(true);
    CurrentValueStaticText = WindowValueLabel(this, "CurrentValueStaticText", true);
    SECVALStaticText = WindowValueLabel(this, "SECVALStaticText", true);
    TVStaticText = WindowValueLabel(this, "TVStaticText", true);
    QVStaticText = WindowValueLabel(this, "QVStaticText", true);
    StatusStaticText = WindowValueLabel(this, "StatusStaticText", true);
    // Empty rather than the label's start text, because an empty status means that no level flag
    // is set.
    StatusStaticText->setText(QString());
    form->addRow(tr("Primary Value:"), PrimaryValueStaticText);
    form->addRow(tr("Current:"), CurrentValueStaticText);
    // The GL200's device variables behind SV, TV and QV: distance from the top, volume
    // and ullage volume; the user reads them by those names.
    form->addRow(tr("Distance:"), SECVALStaticText);
    form->addRow(tr("Volume:"), TVStaticText);
    form->addRow(tr("Ullage volume:"), QVStaticText);
    form->addRow(tr("Status:"), StatusStaticText);
    shownvalue::ShowsVariable(PrimaryValueStaticText, {1, 3}, QStringLiteral("PV"));
    shownvalue::ShowsVariable(CurrentValueStaticText, {2, 3}, QStringLiteral("loop current"));
    shownvalue::ShowsVariable(SECVALStaticText, {3}, QStringLiteral("SV"));
    shownvalue::ShowsVariable(TVStaticText, {3}, QStringLiteral("TV"));
    shownvalue::ShowsVariable(QVStaticText, {3}, QStringLiteral("QV"));
}

// clBtnFace is taken from the window's palette, so the label blends with the current style; other
// colours are converted directly. The label needs autoFillBackground, set in the constructor, for
// the colour to show.
void THARTOstGL200MeasWForm::SetPrimaryValueColor(TColor aColor)
{
    FPrimaryValueColor = aColor;
    QPalette p = PrimaryValueStaticText->palette();
    p.setColor(QPalette::Window, aColor == clBtnFace ? palette().color(QPalette::Button) : ColorToQColor(aColor));
    PrimaryValueStaticText->setPalette(p);
}

void THARTOstGL200MeasWForm::UpdateMeasValueInWindow()
{
    DoBeforeMeasValueUpdate();
    LastUpdateValueLabel->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    const auto *engine = qobject_cast<const THART_OstGL200 *>(OwnerEngine());
    if (const THART_GenericMeasBlock *block = engine ? engine->MeasBlock() : nullptr) {
        const TFormatSettings fs = TFormatSettings::Current();
        // "-" until an answer has given the value: the cycle's first answer (the additional
        // status) carries none; SV, TV and QV only as far as command 3's answer carried them.
        const QString none = QStringLiteral("-");
        // Example: an answer that carried three variables fills SV and TV and leaves QV at "-".
        // Before PV has come the count is forced to 0, so no secondary value shows without a
        // primary one.
        const int carried = block->PVCame() ? block->VariablesOfCmd3() : 0;
        PrimaryValueStaticText->setText(
            block->PVCame() ? Format(QStringLiteral("%0.3f %s"), {block->PV(), block->PVUnit()}, fs) : none);
        CurrentValueStaticText->setText(
            block->CurrentCame() ? Format(QStringLiteral("%f mA"), {block->Current()}, fs) : none);
        SECVALStaticText->setText(
            carried >= 2 ? Format(QStringLiteral("%0.3f %s"), {block->SV(), block->SVUnit()}, fs) : none);
        TVStaticText->setText(carried >= 3 ? Format(QStringLiteral("%0.3f %s"), {block->TV(), block->TVUnit()}, fs)
                                           : none);
        QVStaticText->setText(carried >= 4 ? Format(QStringLiteral("%0.3f %s"), {block->QV(), block->QVUnit()}, fs)
                                           : none);
    }
    QString status;
    const TAdditionalTransmitterStatusAndErrorGL200 *holder =
        engine ? engine->GetAdditionalTransmitterStatusAndErrorGL200() : nullptr;
    // A missing holder gives a value-initialised status, so the code below needs no null checks.
    const TTransAddST_LevelStatus level = holder ? holder->LevelStatus() : TTransAddST_LevelStatus{};
    if (level.LevelLost)
        status = tr("Level Lost");
    SetPrimaryValueColor(level.LevelLost ? clYellow : clBtnFace);
    // Puts a comma only between texts: a lost level with a full tank reads "Level Lost, Tank
    // Full", a full tank alone just "Tank Full".
    const auto append = [&status](const QString &aText) {
        if (!status.isEmpty())
            status += QStringLiteral(", ");
        status += aText;
    };
    if (level.TankFull)
        append(tr("Tank Full"));
    if (level.TankEmpty)
        append(tr("Tank Empty"));
    // The same text is the tooltip of the primary value, which explains its yellow background on
    // the spot.
    PrimaryValueStaticText->setToolTip(status);
    StatusStaticText->setText(status);
    DoAfterMeasValueUpdate();
}
