/*
 * Sets up three operator windows of one device family on top of shared base windows: programming,
 * live measurement and trend. The measurement and trend windows take their data from the engine
 * that owns them: each casts it to the WMZ4xx engine class and returns its measurement block, or
 * null when the cast fails. A block then comes back as the argument of the overrides that turn it
 * into label texts or into the extra value of the trend.
 */
#include "HARTOstWMZ4xxWindows.h"

#include "DevIdentFrames.h"
#include "Format.h"
#include "HARTOstWMZ4xx.h"
#include "PageControls.h"
#include "ShownValue.h"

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
    // The generic setup runs first; the calls below then adjust its pages and modes for this
    // family.
    THARTOstGenericPrgWForm::Init();
    SetRootElemTabSheetOn(true);
    SetProfileModeOn(false);
    SetBasicAdvancedMode(false);
    SelectTreeItem(0);
    // The family keeps no parameter list: no read brings the versions (P97, P98) into this
    // window, so they say the device does not have them rather than stay empty.
    for (const char *version : {"DeviceSWFWVer_StaticText", "DeviceHWVer_StaticText"})
        if (auto *label = DeviceInfoBox()->findChild<QLabel *>(QLatin1String(version)))
            pagecontrols::ShowNotHeld(label);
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
    // The braces name the HART commands whose answers carry the value: PV comes with commands 1
    // and 3, the loop current with 2 and 3, and SV, TV and QV with 3 alone.
    shownvalue::ShowsVariable(PrimaryValueStaticText, {1, 3}, QStringLiteral("PV"));
    shownvalue::ShowsVariable(CurrentValueStaticText, {2, 3}, QStringLiteral("loop current"));
    shownvalue::ShowsVariable(SECVALStaticText, {3}, QStringLiteral("SV"));
    shownvalue::ShowsVariable(TVStaticText, {3}, QStringLiteral("TV"));
    shownvalue::ShowsVariable(QVStaticText, {3}, QStringLiteral("QV"));
}

const THART_OstGenericMeasBlock *THARTOstWMZ4xxMeasWForm::MeasValuesBlock() const
{
    // qobject_cast gives null for a missing owner as well as for an engine of another class, so
    // both cases end in a null block.
    const auto *engine = qobject_cast<const THART_OstWMZ4xx *>(OwnerEngine());
    return engine ? engine->GetMeasBlock() : nullptr;
}

void THARTOstWMZ4xxMeasWForm::ShowMeasValues(const THART_OstGenericMeasBlock &aBlock, const TFormatSettings &aFs)
{
    // The cycle reads the current (command 2) before the variables (command 3): each field
    // keeps "-" until its answer came, SV, TV and QV as far as command 3's answer carried them.
    const QString none = QStringLiteral("-");
    // The count stays 0 until PV came, which keeps the limits 2, 3 and 4 below unmet. When command
    // 3 brought two variables, carried is 2: SV is shown while TV and QV stay at "-".
    const int carried = aBlock.PVCame() ? aBlock.VariablesOfCmd3() : 0;
    PrimaryValueStaticText->setText(
        aBlock.PVCame() ? Format(QStringLiteral("%0.3f %s"), {aBlock.PV(), aBlock.PVUnit()}, aFs) : none);
    CurrentValueStaticText->setText(
        aBlock.CurrentCame() ? Format(QStringLiteral("%f mA, %f %%"), {aBlock.Current(), aBlock.Percent()}, aFs) : none);
    SECVALStaticText->setText(
        carried >= 2 ? Format(QStringLiteral("%0.3f %s"), {aBlock.SV(), aBlock.SVUnit()}, aFs) : none);
    TVStaticText->setText(carried >= 3 ? Format(QStringLiteral("%0.3f %s"), {aBlock.TV(), aBlock.TVUnit()}, aFs)
                                       : none);
    QVStaticText->setText(carried >= 4 ? Format(QStringLiteral("%0.3f %s"), {aBlock.QV(), aBlock.QVUnit()}, aFs)
                                       : none);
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
    // The optional is filled on every call: value, unit and a format with one decimal go back
    // together, so an SV of 23.46 is written as 23.5 and its unit.
    return TExtraValue{double(aBlock.SV()), aBlock.SVUnit(), QStringLiteral("%0.1f %s")};
}
