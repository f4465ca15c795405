#include "K700Windows.h"

#include "HARTNetwork.h"
#include "Chart.h"
#include "ChartSeries.h"
#include "EchoMeasBlock.h"
#include "EchoVariablesExtHolder.h"
#include "Format.h"
#include "FormatSettings.h"
#include "HARTGenTrendWindow.h"
#include "HARTOstK700Common.h"
#include "PollingParameterHolder.h"
#include "StatusBitCheckList.h"
#include "WindowValueLabel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const THART_OstEchoMeasBlock *EchoBlockOf(THART_Generic *aEngine)
{
    const auto *engine = qobject_cast<const THART_OstK700Common *>(aEngine);
    return engine ? engine->GetEchoMeasBlock() : nullptr;
}

const TBaseHARTNetwork *NetworkOf(const THART_Generic *aEngine)
{
    return aEngine ? qobject_cast<const TBaseHARTNetwork *>(aEngine->parent()) : nullptr;
}

} // namespace

// ================================================================ measurement window

namespace {

TEchoMeasWindowLook K700MeasLook(bool aSimulationNotice)
{
    TEchoMeasWindowLook look;
    look.StatusFirst = true;
    look.SimulationNotice = aSimulationNotice;
    look.InvalidValueHint = false;
    look.NoAnswerStatus = false;
    return look;
}

} // namespace

THARTOstKR700MeasWForm::THARTOstKR700MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                               int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
    : THARTOstKR700MeasWForm(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight, true)
{
}

THARTOstKR700MeasWForm::THARTOstKR700MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                               int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight,
                                               bool aSimulationNotice)
    : TEchoTransmitterMeasWForm(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight,
                                K700MeasLook(aSimulationNotice))
{
}

// ================================================================ trend window

THARTOstKR700TrendWindow::THARTOstKR700TrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID)
    : THARTOstKR700TrendWindow(AOwner, MyNodeID, MyDevID, true)
{
}

THARTOstKR700TrendWindow::THARTOstKR700TrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                                   bool aPolledSeries)
    : TGenTrendWindow(AOwner, MyNodeID, MyDevID), FPolledSeries(aPolledSeries)
{
    QFormLayout *form = FormInGroup(MeasuredValuesGroup());
    LevelValueStaticText = WindowValueLabel(this, "LevelValueStaticText", false, false);
    CurrentValueStaticText = WindowValueLabel(this, "CurrentValueStaticText", false, false);
    PrimaryValueStaticText = WindowValueLabel(this, "PrimaryValueStaticText", false, false);
    form->addRow(tr("Level:"), LevelValueStaticText);
    form->addRow(tr("Current:"), CurrentValueStaticText);
    form->addRow(tr("Primary value:"), PrimaryValueStaticText);
}

// The values the window showed are no longer polled once it goes.
THARTOstKR700TrendWindow::~THARTOstKR700TrendWindow()
{
    if (!FPolledSeries)
        return;
    auto *engine = qobject_cast<THART_OstGeneric *>(OwnerEngine());
    if (engine && engine->HasPollingParameterHolder())
        if (TPollingParamItems *items = engine->PollingParameterHolder()->PollingParameterTable())
            items->UnCheckedAll();
}

void THARTOstKR700TrendWindow::AfterConstruction()
{
    TGenTrendWindow::AfterConstruction();
    if (FPolledSeries)
        SetLeftManginInPixel(35);
}

const THART_OstEchoMeasBlock *THARTOstKR700TrendWindow::EchoMeasBlock() const { return EchoBlockOf(OwnerEngine()); }

void THARTOstKR700TrendWindow::CreateExtraAxesAndSeries()
{
    const QString format = QStringLiteral("#.###");
    AddExtraAxis(QStringLiteral("Level_Axis"), QStringLiteral("LEV"), true, 0, 0, 0.0001, true, clBlue, -55, false);
    if (FPolledSeries) {
        AddExtraAxis(QStringLiteral("TOT_Axis"), QStringLiteral("TOT1"), true, 0, 0, 0.1, true, clBlue, -110, false);
        AddExtraAxis(QStringLiteral("Ampl_Axis"), QStringLiteral("Echo-Amplitude"), true, 0, 0, 0.1, true, clBlue, -55,
                     true);
    }
    AddExtraSeries(QStringLiteral("Series_Level"), QStringLiteral("LEV"), clBlue, 1, false, nullptr, 0, format,
                   nullptr);
    if (!FPolledSeries)
        return;
    const TPollingParamItem *tot = TrendWinPollingItem(OwnerEngine(), TOT1ParamNumber);
    const TPollingParamItem *ampl = TrendWinPollingItem(OwnerEngine(), AmplParamNumber);
    AddExtraSeries(QStringLiteral("Series_TOT1"), QStringLiteral("TOT1"), clNavy, 1, tot && tot->Checked(), nullptr, 1,
                   format, nullptr);
    AddExtraSeries(QStringLiteral("Series_Ampl"), QStringLiteral("Echo-Amplitude"), clBlack, 1,
                   ampl && ampl->Checked(), nullptr, 2, format, nullptr);
}

void THARTOstKR700TrendWindow::RefreshSeriesUnits()
{
    const THART_OstEchoMeasBlock *block = EchoMeasBlock();
    if (!block)
        return;
    SetSeriesUnit(block->PVUnit(), 0);
    SetSeriesUnit(block->GetLEVunit(), 2);
    if (!FPolledSeries)
        return;
    if (const TPollingParamItem *tot = TrendWinPollingItem(OwnerEngine(), TOT1ParamNumber); TrendWinPolledAndChecked(tot))
        SetSeriesUnit(tot->ValueUnitStr(), 3);
    if (const TPollingParamItem *ampl = TrendWinPollingItem(OwnerEngine(), AmplParamNumber);
        TrendWinPolledAndChecked(ampl))
        SetSeriesUnit(ampl->ValueUnitStr(), 4);
}

bool THARTOstKR700TrendWindow::AddMeasValuesFromDevice()
{
    const THART_OstEchoMeasBlock *block = EchoMeasBlock();
    if (!block || !TrendWinPollingCycleAnswered(NetworkOf(OwnerEngine())))
        return false;
    const double t = ShowLastUpdateTime(Now());
    const TFormatSettings fs = TFormatSettings::Current();
    CurrentValueStaticText->setText(Format(QStringLiteral("%f mA"), {block->Current()}, fs));
    const bool valid = block->PV_Valid();
    if (valid) {
        QString pv = Format(QStringLiteral("%0.3f %s"), {block->PV(), block->PVUnit()}, fs);
        if (const QString mode = block->GetShortModeStateInStr(); !mode.isEmpty())
            pv += QStringLiteral(" (") + mode + QLatin1Char(')');
        PrimaryValueStaticText->setText(pv);
        LevelValueStaticText->setText(Format(QStringLiteral("%0.4f %s"), {block->Level(), block->GetLEVunit()}, fs));
        AddSeriesValue(0, QString(), t, block->PV());
        AddSeriesValue(1, QString(), t, block->Current());
        AddSeriesValue(2, QString(), t, block->Level());
    } else {
        PrimaryValueStaticText->setText(tr("Not valid"));
        LevelValueStaticText->setText(QStringLiteral("-"));
    }
    if (FPolledSeries) {
        // A parameter marked and checked takes a point each cycle (a gap when it was
        // not read); one that is not takes none.
        const int series[] = {3, 4};
        const int numbers[] = {TOT1ParamNumber, AmplParamNumber};
        for (int k = 0; k < 2; ++k) {
            const TPollingParamItem *item = TrendWinPollingItem(OwnerEngine(), numbers[k]);
            if (!TrendWinPolledAndChecked(item))
                continue;
            if (valid)
                AddSeriesValue(series[k], QString(), t, TrendWinPollingParamPoint(item));
            SetSeriesUnit(item->ValueUnitStr(), series[k]);
        }
    }
    SetSeriesUnit(block->PVUnit(), 0);
    SetSeriesUnit(block->GetLEVunit(), 2);
    return valid;
}

// Ticking a polled value's series in the legend switches its polling.
void THARTOstKR700TrendWindow::LegendClicked()
{
    TGenTrendWindow::LegendClicked();
    if (!FPolledSeries)
        return;
    for (int s = 0; s < TrendChart()->SeriesCount(); ++s) {
        TChartSeries *series = TrendChart()->Series(s);
        int number = 0;
        if (series->Name() == QLatin1String("Series_TOT1"))
            number = TOT1ParamNumber;
        else if (series->Name() == QLatin1String("Series_Ampl"))
            number = AmplParamNumber;
        if (TPollingParamItem *item = number ? TrendWinPollingItem(OwnerEngine(), number) : nullptr)
            item->SetChecked(series->Active());
    }
}

// ================================================================ status windows

const std::array<TColor, 16> &TOstKR700DeviceStatusANDErrorForm::ErrorColors()
{
    static const std::array<TColor, 16> colors = [] {
        std::array<TColor, 16> c = TOstEchoTransmitterDeviceStatusANDErrorForm::ErrorColors();
        c[13] = clYellow;
        return c;
    }();
    return colors;
}

QStringList TOstKR700DeviceStatusANDErrorForm::ErrorTexts()
{
    QStringList texts = TOstEchoTransmitterDeviceStatusANDErrorForm::ErrorTexts();
    texts[7] = tr("EEProm was unitialized, Factory defaulted");
    return texts;
}

QStringList TOstKR700DeviceStatusANDErrorForm::StatusTexts()
{
    QStringList texts = TOstEchoTransmitterDeviceStatusANDErrorForm::StatusTexts();
    texts[11] = QStringLiteral("-");
    texts[12] = QStringLiteral("-");
    return texts;
}

const std::array<TColor, 16> &TOstKV700DeviceStatusANDErrorForm::ErrorColors()
{
    static const std::array<TColor, 16> colors = {clRed,    clRed,    clRed,    clRed,    clRed,    clRed,
                                                  clRed,    clRed,    clYellow, clYellow, clYellow, clYellow,
                                                  clYellow, clYellow, clNone,   clNone};
    return colors;
}
