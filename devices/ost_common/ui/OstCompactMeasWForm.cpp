#include "OstCompactMeasWForm.h"

#include "DateTimeUtils.h"
#include "Format.h"
#include "HARTOstGenMBlock.h"
#include "WindowValueLabel.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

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
    if (aLook.AtTop)
        MeasurementsLayout()->addStretch(1);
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
    return field;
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
    if (const THART_OstGenericMeasBlock *block = MeasValuesBlock()) {
        const TFormatSettings fs = TFormatSettings::Current();
        LastUpdateValueLabel->setText(FormatDateTime(QStringLiteral("hh:nn:ss"), Now(), fs));
        ShowMeasValues(*block, fs);
    }
    DoAfterMeasValueUpdate();
}
