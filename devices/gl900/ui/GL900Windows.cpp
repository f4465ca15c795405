/*
 * Brings the GL900's secondary value into the measurement and trend windows and changes one text
 * of the status window. Both value windows fetch the measurement block from their owner engine at
 * each update and do nothing more when there is none. The base classes handle the common values
 * first, and the code here then adds SV with its own validity, which may differ from that of the
 * primary value.
 */
#include "GL900Windows.h"

#include "Colors.h"
#include "DateTimeUtils.h"
#include "Format.h"
#include "FormatSettings.h"
#include "HARTGenTrendWindow.h"
#include "HARTOstGL900.h"
#include "HARTOstGenMBlock.h"
#include "WindowValueLabel.h"

#include <QFormLayout>
#include <QLabel>

namespace {

// Null for a null engine or one of another class, so callers must test the result. The block still
// belongs to the engine.
const THART_OstGenericMeasBlock *GL900MeasBlock(const QObject *aEngine)
{
    const auto *engine = qobject_cast<const THART_OstGL900 *>(aEngine);
    return engine ? engine->GetMeasBlock() : nullptr;
}

QString SecondaryValueText(const THART_OstGenericMeasBlock &aBlock, const TFormatSettings &aFs)
{
    // Three decimals and the unit: an SV of 1.23456 in m gives "1.235 m".
    return Format(QStringLiteral("%0.3f %s"), {aBlock.SV(), aBlock.SVUnit()}, aFs);
}

} // namespace

// ------------------------------------------------------------ measurement window

THARTOstGL900MeasWForm::THARTOstGL900MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                               int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
    : TEchoTransmitterMeasWForm(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight)
{
    // Switching the row shows the caption and the value together; showing the label alone would
    // not bring back a hidden form row.
    if (auto *form = qobject_cast<QFormLayout *>(SecondaryValueStaticText->parentWidget()->layout()))
        form->setRowVisible(SecondaryValueStaticText, true);
    // Without the filled background the label would not paint the yellow that
    // UpdateMeasValueInWindow puts in its palette.
    SecondaryValueStaticText->setAutoFillBackground(true);
    TOT1TOT2StaticText->hide();
}

void THARTOstGL900MeasWForm::UpdateMeasValueInWindow()
{
    TEchoTransmitterMeasWForm::UpdateMeasValueInWindow();
    const THART_OstGenericMeasBlock *block = GL900MeasBlock(OwnerEngine());
    if (!block)
        return;
    const TFormatSettings fs = TFormatSettings::Current();
    // The SV comes with command 3 (when it carries it) or the extended variables, not with
    // the PV alone.
    const bool svCame = block->SVCame() && block->VariablesOfCmd3() >= 2;
    // There are three states: "-" while no SV came, the value on the normal background when it is
    // valid, and the value on yellow with a hint when it came but is not valid. A count of 1 from
    // command 3 means the PV alone, hence the test for at least 2.
    SecondaryValueStaticText->setText(svCame ? SecondaryValueText(*block, fs) : QStringLiteral("-"));
    QPalette palette = SecondaryValueStaticText->palette();
    if (!svCame || block->SV_Valid()) {
        SecondaryValueStaticText->setToolTip(QString());
        // The window's own colour is put back explicitly, as a yellow from an earlier invalid
        // value would otherwise stay in the label's palette.
        palette.setColor(QPalette::Window, this->palette().color(QPalette::Window));
    } else {
        SecondaryValueStaticText->setToolTip(tr("Value not valid!"));
        palette.setColor(QPalette::Window, Qt::yellow);
    }
    SecondaryValueStaticText->setPalette(palette);
    // Cleared after the base update, so a totaliser text written there does not remain.
    TOT1TOT2StaticText->clear();
}

// ------------------------------------------------------------ trend window

THARTOstGL900TrendWindow::THARTOstGL900TrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID)
    : TEchoTransmitterTrendWindow(AOwner, MyNodeID, MyDevID)
{
    SECVALStaticText = WindowValueLabel(this, "SECVALStaticText", false, false);
    // A dash stands here until the first answered polling cycle brings a value.
    SECVALStaticText->setText(QStringLiteral("-"));
    FormInGroup(MeasuredValuesGroup())->addRow(tr("SV:"), SECVALStaticText);
}

// The order of the calls matters. AxisIndex counts the extra axes from 0, so LEV is 0 and SV is 1,
// while RefreshSeriesUnits and AddMeasValuesFromDevice address the same two series as 2 and 3,
// after the base window's own. Swapping the two series here would give them each other's units.
// Both start inactive.
void THARTOstGL900TrendWindow::CreateExtraAxesAndSeries()
{
    const QString format = QStringLiteral("#.###");
    AddExtraAxis({.Name = QStringLiteral("Level_Axis"), .Title = QStringLiteral("LEV"), .Increment = 0.0001});
    AddExtraAxis(
        {.Name = QStringLiteral("SV_Axis"), .Title = QStringLiteral("SV"), .Increment = 0.001, .Position = -110});
    AddExtraSeries({.Name = QStringLiteral("Series_Level"),
                    .Title = QStringLiteral("LEV"),
                    .Active = false,
                    .AxisIndex = 0,
                    .ValueFormat = format});
    AddExtraSeries({.Name = QStringLiteral("Series_SV"),
                    .Title = QStringLiteral("SV"),
                    .Colour = clNavy,
                    .Active = false,
                    .AxisIndex = 1,
                    .ValueFormat = format});
}

void THARTOstGL900TrendWindow::RefreshSeriesUnits()
{
    const THART_OstGenericMeasBlock *block = GL900MeasBlock(OwnerEngine());
    if (!block)
        return;
    SetSeriesUnit(block->PVUnit(), 0);
    SetSeriesUnit(block->GetLEVunit(), 2);
    SetSeriesUnit(block->SVUnit(), 3);
}

bool THARTOstGL900TrendWindow::AddMeasValuesFromDevice()
{
    const THART_OstGenericMeasBlock *block = GL900MeasBlock(OwnerEngine());
    // An unanswered cycle adds no point and leaves the shown values as they are.
    if (!block || !PollingCycleAnswered())
        return false;
    // The time returned here is used for all points of this cycle, so SV lies at the same place on
    // the time axis as the other values.
    const double t = ShowLastUpdateTime(Now());
    const bool valid = ShowAndAddMeasuredValues(*block, t);
    if (valid) {
        SECVALStaticText->setText(block->SV_Valid() ? SecondaryValueText(*block, TFormatSettings::Current())
                                                    : tr("Not valid"));
        // An invalid SV leaves a gap in its series even when the other values are valid; the
        // result of the method does not depend on it.
        if (block->SV_Valid())
            AddSeriesValue(3, QString(), t, block->SV());
    } else {
        SECVALStaticText->setText(tr("Not valid"));
    }
    // Units are renewed in invalid cycles too, so a unit changed in the device reaches the axes
    // without waiting for a valid value.
    RefreshSeriesUnits();
    return valid;
}

// ------------------------------------------------------------ status window

QStringList TOstGL900DeviceStatusANDErrorForm::GL900ErrorTexts()
{
    QStringList texts = ErrorTexts();
    // Replaces the text at index 7 in a copy of the base texts, which must therefore hold at least
    // eight entries.
    texts[7] = tr("EEProm was initialized, Factory defaulted");
    return texts;
}
