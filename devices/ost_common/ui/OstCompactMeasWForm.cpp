/*
 * Builds a column of captioned value labels and refreshes them from the family's measured-value
 * block. Each row is also tied to the answers that can carry its value, under a variable name made
 * from its caption. A refresh runs the before hook, stamps the time, lets the family fill its
 * fields once a measured value has come, and ends with the after hook.
 */
#include "OstCompactMeasWForm.h"

#include "DateTimeUtils.h"
#include "Format.h"
#include "HARTOstGenMBlock.h"
#include "ShownValue.h"
#include "WindowValueLabel.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The answers that carry measured values in the families of these windows: the standard
// reads, the maker's records, the extended variables.
constexpr std::initializer_list<int> CompactMeasCommands = {1, 2, 3, 128, 129, 141};
} // namespace

THARTOstCompactMeasWForm::THARTOstCompactMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                                   int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight,
                                                   const TRowsLook &aLook)
    : TGenericMeasWFormGenGraphic(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight)
{
    auto *fields = new QWidget(this);
    FRows = new QFormLayout(fields);
    FRows->setContentsMargins(0, 0, 0, 0);
    if (aLook.CaptionsRight)
        FRows->setLabelAlignment(Qt::AlignRight);
    MeasurementsLayout()->addWidget(fields);
    // The stretch below the rows takes up the spare height, which keeps them at the top. Without
    // it the family can add its own widgets directly under them.
    if (aLook.AtTop)
        MeasurementsLayout()->addStretch(1);
    shownvalue::ShowsVariable(RelayStateLabel, CompactMeasCommands, QStringLiteral("relay state"));
}

THARTOstCompactMeasWForm::THARTOstCompactMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                                   int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
    : THARTOstCompactMeasWForm(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight, TRowsLook{})
{
}

QLabel *THARTOstCompactMeasWForm::AddValueRow(const QString &aCaption, const char *aName, bool aBold)
{
    QLabel *field = WindowValueLabel(this, aName, aBold);
    FRows->addRow(aCaption, field);
    QString variable = aCaption;
    // The caption "Level:" gives the variable name "Level"; changing a caption therefore changes
    // the variable name too.
    variable.remove(QLatin1Char(':'));
    ShowsMeasVariable(field, variable);
    return field;
}

void THARTOstCompactMeasWForm::ShowsMeasVariable(QLabel *aField, const QString &aVariable)
{
    shownvalue::ShowsVariable(aField, CompactMeasCommands, aVariable);
}

void THARTOstCompactMeasWForm::ShowStatusText(QLabel *aField, const THART_OstGenericMeasBlock &aBlock)
{
    const QString status = aBlock.GetStatusStateInStr();
    aField->setText(status);
    aField->setToolTip(status);
}

void THARTOstCompactMeasWForm::UpdateMeasValueInWindow()
{
    DoBeforeMeasValueUpdate();
    // With no block, the time and the fields stay as they were, but both hooks still run. The time
    // is stamped even when the block holds no measured value yet.
    if (const THART_OstGenericMeasBlock *block = MeasValuesBlock()) {
        // One set of format settings serves both the time and the values of this refresh.
        const TFormatSettings fs = TFormatSettings::Current();
        LastUpdateValueLabel->setText(FormatDateTime(QStringLiteral("hh:nn:ss"), Now(), fs));
        // The fields keep their "-" until an answer has given a measured value: the window
        // also refreshes after answers that carry none.
        if (block->PVCame() || block->CurrentCame() || block->ESCame())
            ShowMeasValues(*block, fs);
    }
    DoAfterMeasValueUpdate();
}
