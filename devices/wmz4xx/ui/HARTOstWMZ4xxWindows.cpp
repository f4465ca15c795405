#include "HARTOstWMZ4xxWindows.h"

#include "Format.h"
#include "HARTOstWMZ4xx.h"
#include "WindowValueLabel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTime>
#include <QVBoxLayout>

namespace {

QFormLayout *Wmz4xxFormIn(QVBoxLayout *aLayout, QWidget *aOwner)
{
    auto *fields = new QWidget(aOwner);
    auto *form = new QFormLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    form->setLabelAlignment(Qt::AlignRight);
    aLayout->addWidget(fields);
    return form;
}

} // namespace

// ================================================================ programming window

THARTOstWMZ4xxPrgWForm::THARTOstWMZ4xxPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : THARTOstGenericPrgWForm(AOwner, aParameterHolder)
{
    setObjectName(QStringLiteral("HARTOstWMZ4xxPrgWForm"));
    setWindowTitle(tr("Ostrand WMZ-4xx Velmora"));
    Page(pg_Device)->setWindowTitle(tr("Device (WMZ400 - Velmora)"));
}

void THARTOstWMZ4xxPrgWForm::Init()
{
    THARTOstGenericPrgWForm::Init();
    SetRootElemTabSheetOn(true);
    SetProfileModeOn(false);
    SetBasicAdvancedMode(false);
    SelectTreeItem(0);
    ClearDevSettingsChanged();
}

// ================================================================ measurement window

THARTOstWMZ4xxMeasWForm::THARTOstWMZ4xxMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                                 int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
    : TGenericMeasWFormGenGraphic(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight)
{
    QFormLayout *form = Wmz4xxFormIn(MeasurementsLayout(), this);
    MeasurementsLayout()->addStretch(1);
    PrimaryValueStaticText = WindowValueLabel(this, "PrimaryValueStaticText", true);
    CurrentValueStaticText = WindowValueLabel(this, "CurrentValueStaticText", true);
    SECVALStaticText = WindowValueLabel(this, "SECVALStaticText", true);
    TVStaticText = WindowValueLabel(this, "TVStaticText", true);
    QVStaticText = WindowValueLabel(this, "QVStaticText", true);
    form->addRow(tr("Primary Value:"), PrimaryValueStaticText);
    form->addRow(tr("Current:"), CurrentValueStaticText);
    form->addRow(tr("Secondary value:"), SECVALStaticText);
    form->addRow(tr("TV:"), TVStaticText);
    form->addRow(tr("QV:"), QVStaticText);
}

void THARTOstWMZ4xxMeasWForm::UpdateMeasValueInWindow()
{
    DoBeforeMeasValueUpdate();
    const THART_Generic *engine = OwnerEngine();
    const THART_GenericMeasBlock *block = engine ? engine->MeasBlock() : nullptr;
    if (block) {
        const TFormatSettings fs = TFormatSettings::Current();
        LastUpdateValueLabel->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
        PrimaryValueStaticText->setText(Format(QStringLiteral("%0.3f %s"), {block->PV(), block->PVUnit()}, fs));
        CurrentValueStaticText->setText(
            Format(QStringLiteral("%f mA, %f %%"), {block->Current(), block->Percent()}, fs));
        SECVALStaticText->setText(Format(QStringLiteral("%0.3f %s"), {block->SV(), block->SVUnit()}, fs));
        TVStaticText->setText(Format(QStringLiteral("%0.3f %s"), {block->TV(), block->TVUnit()}, fs));
        QVStaticText->setText(Format(QStringLiteral("%0.3f %s"), {block->QV(), block->QVUnit()}, fs));
    }
    DoAfterMeasValueUpdate();
}

// ================================================================ trend window

THARTOstWMZ4xx_TrendWindow::THARTOstWMZ4xx_TrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID)
    : THARTOstPVTrendWindow(AOwner, MyNodeID, MyDevID, TemperatureSeries(true), StaticTextFieldNames())
{
}

const THART_OstGenericMeasBlock *THARTOstWMZ4xx_TrendWindow::TrendBlock() const
{
    const auto *engine = qobject_cast<const THART_OstWMZ4xx *>(OwnerEngine());
    return engine ? engine->GetMeasBlock() : nullptr;
}

std::optional<THARTOstPVTrendWindow::TExtraValue>
THARTOstWMZ4xx_TrendWindow::ExtraValue(const THART_OstGenericMeasBlock &aBlock) const
{
    return TExtraValue{double(aBlock.SV()), aBlock.SVUnit(), QStringLiteral("%0.1f %s")};
}
