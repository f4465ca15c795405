#include "HARTOstWMZ4xxWindows.h"

#include "Format.h"
#include "HARTOstWMZ4xx.h"

#include <QLabel>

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
    : THARTOstCompactMeasWForm(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight)
{
    PrimaryValueStaticText = AddValueRow(tr("Primary Value:"), "PrimaryValueStaticText", true);
    CurrentValueStaticText = AddValueRow(tr("Current:"), "CurrentValueStaticText", true);
    SECVALStaticText = AddValueRow(tr("Secondary value:"), "SECVALStaticText", true);
    TVStaticText = AddValueRow(tr("TV:"), "TVStaticText", true);
    QVStaticText = AddValueRow(tr("QV:"), "QVStaticText", true);
}

const THART_OstGenericMeasBlock *THARTOstWMZ4xxMeasWForm::MeasValuesBlock() const
{
    const auto *engine = qobject_cast<const THART_OstWMZ4xx *>(OwnerEngine());
    return engine ? engine->GetMeasBlock() : nullptr;
}

void THARTOstWMZ4xxMeasWForm::ShowMeasValues(const THART_OstGenericMeasBlock &aBlock, const TFormatSettings &aFs)
{
    PrimaryValueStaticText->setText(Format(QStringLiteral("%0.3f %s"), {aBlock.PV(), aBlock.PVUnit()}, aFs));
    CurrentValueStaticText->setText(
        Format(QStringLiteral("%f mA, %f %%"), {aBlock.Current(), aBlock.Percent()}, aFs));
    SECVALStaticText->setText(Format(QStringLiteral("%0.3f %s"), {aBlock.SV(), aBlock.SVUnit()}, aFs));
    TVStaticText->setText(Format(QStringLiteral("%0.3f %s"), {aBlock.TV(), aBlock.TVUnit()}, aFs));
    QVStaticText->setText(Format(QStringLiteral("%0.3f %s"), {aBlock.QV(), aBlock.QVUnit()}, aFs));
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
