/*
 * Shows the T600's live values, their trend and the names of its status bits. The measurement and
 * trend windows both reach the engine's measurement block through T600BlockOf and hand it to their
 * base classes, which call back into the overrides here. The trend window adds a series for P74,
 * whose polling follows the legend. The status window only supplies lists of names to its base.
 */
#include "HARTOstT600Windows.h"

#include "Chart.h"
#include "ChartSeries.h"
#include "Colors.h"
#include "Format.h"
#include "HARTGenTrendWindow.h"
#include "HARTOstT600.h"
#include "HARTOstT600MBlock.h"
#include "Kx800StatusBitNames.h"
#include "OstVMTErrorBits.h"
#include "PollingParameterHolder.h"
#include "StatusBitCheckList.h"

#include <QLabel>

namespace {

// Returns null for a null engine or one of another type, as qobject_cast does, so callers must be
// ready for a missing block.
const THART_OstT600MeasBlock *T600BlockOf(const THART_Generic *aEngine)
{
    const auto *t600 = qobject_cast<const THART_OstT600 *>(aEngine);
    return t600 ? t600->GetMeasBlock() : nullptr;
}

} // namespace

// ================================================================ measurement window

THARTOstT600MeasWForm::THARTOstT600MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                             int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
    : THARTOstCompactMeasWForm(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight,
                               TRowsLook{.CaptionsRight = false, .AtTop = false})
{
    PrimaryValueStaticText = AddValueRow(tr("Primary value:"), "PrimaryValueStaticText");
    CurrentValueStaticText = AddValueRow(tr("Current:"), "CurrentValueStaticText");
    SensorTempValueStaticText = AddValueRow(tr("Temperature:"), "SensorTempValueStaticText");
    ERStatusStaticText = AddValueRow(tr("Status:"), "ERStatusStaticText");
    // Error texts can be much longer than the other values, so this row may wrap.
    ERStatusStaticText->setWordWrap(true);
    MeasurementModeStaticText = AddValueRow(tr("Measurement mode:"), "MeasurementModeStaticText");
}

const THART_OstGenericMeasBlock *THARTOstT600MeasWForm::MeasValuesBlock() const
{
    return T600BlockOf(OwnerEngine());
}

void THARTOstT600MeasWForm::ShowMeasValues(const THART_OstGenericMeasBlock &aBlock, const TFormatSettings &aFs)
{
    // The cast relies on the block being the one MeasValuesBlock returned, which is a T600 block.
    // An override that returned another type would break it.
    const auto &block = static_cast<const THART_OstT600MeasBlock &>(aBlock);
    // Each field keeps its "-" until an answer gave its value: the sensor's temperature
    // comes with the PV, the mode and the relay with the error and status words.
    if (block.PVCame()) {
        PrimaryValueStaticText->setText(Format(QStringLiteral("%0.3f %s"), {block.PV(), block.PVUnit()}, aFs));
        SensorTempValueStaticText->setText(Format(
            QStringLiteral("%0.1f %s"), {block.GetSensorTemperature(), block.GetSensorTemperatureUnit()}, aFs));
    }
    if (block.CurrentCame())
        CurrentValueStaticText->setText(Format(QStringLiteral("%f mA"), {block.Current()}, aFs));
    // Stands after the value rows on purpose: values that have arrived are shown even while the
    // status words are still missing.
    if (!block.ESCame())
        return;
    ShowStatusText(ERStatusStaticText, block);
    MeasurementModeStaticText->setText(block.GetModeStateInStr());
    SetRelayBoxOn(block.RelayPresent());
    RelayStateLabel->setText(block.RelayStateInStr());
}

// ================================================================ trend window

THARTOstT600TrendWindow::THARTOstT600TrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID)
    : THARTOstPVTrendWindow(AOwner, MyNodeID, MyDevID, std::nullopt)
{
}

// Polling of the parameters the window showed ends with it.
THARTOstT600TrendWindow::~THARTOstT600TrendWindow()
{
    // Each step is checked, because the window may close with no T600 engine, or with one that has
    // no polling parameters.
    auto *engine = qobject_cast<THART_OstT600 *>(OwnerEngine());
    if (engine && engine->HasPollingParameterHolder())
        if (TPollingParamItems *items = engine->PollingParameterHolder()->PollingParameterTable())
            items->UnCheckedAll();
}

void THARTOstT600TrendWindow::AfterConstruction()
{
    THARTOstPVTrendWindow::AfterConstruction();
    SetLeftManginInPixel(20);
}

void THARTOstT600TrendWindow::CreateExtraAxesAndSeries()
{
    AddExtraAxis(
        {.Name = QStringLiteral("SNR_Axis"), .Title = QStringLiteral("P74-SNR"), .Increment = 0.1, .Position = -75});
    // The series starts visible only if P74 is already checked for polling, so legend and polling
    // agree from the start.
    const TPollingParamItem *snr = TrendWinPollingItem(OwnerEngine(), SNRParamNumber);
    AddExtraSeries({.Name = QStringLiteral("Series_SNR"),
                    .Title = QStringLiteral("P74-SNR"),
                    .Active = snr && snr->Checked(),
                    .AxisIndex = 0,
                    .ValueFormat = QStringLiteral("#.###")});
    // The series was just appended, so its index is the last one: with PV and current at 0 and 1
    // it is 2.
    FSNRSeriesIndex = TrendChart()->SeriesCount() - 1;
}

const THART_OstGenericMeasBlock *THARTOstT600TrendWindow::TrendBlock() const { return T600BlockOf(OwnerEngine()); }

void THARTOstT600TrendWindow::RefreshSeriesUnits()
{
    // Without a block there are no units to take, and the base class is not asked either.
    if (!TrendBlock())
        return;
    THARTOstPVTrendWindow::RefreshSeriesUnits();
    // The unit is taken only from a P74 that is checked and has been polled. The fixed index 2
    // counts on PV and current being series 0 and 1.
    if (const TPollingParamItem *snr = TrendWinPollingItem(OwnerEngine(), SNRParamNumber);
        TrendWinPolledAndChecked(snr))
        SetSeriesUnit(snr->ValueUnitStr(), 2);
}

bool THARTOstT600TrendWindow::AddMeasValuesFromDevice()
{
    // If the base class added no point, no P74 point is added either, which keeps the series in
    // step.
    if (!THARTOstPVTrendWindow::AddMeasValuesFromDevice())
        return false;
    // A P74 not read in this cycle is a gap, never last cycle's value again.
    if (const TPollingParamItem *snr = TrendWinPollingItem(OwnerEngine(), SNRParamNumber);
        FSNRSeriesIndex >= 0 && snr) {
        // Uses the time of the point the base class just added, so P74 lines up with PV and
        // current on the time axis.
        AddSeriesValue(FSNRSeriesIndex, QString(), LastPointTime(), TrendWinPollingParamPoint(snr));
        if (TrendWinPolledAndChecked(snr))
            SetSeriesUnit(snr->ValueUnitStr(), FSNRSeriesIndex);
    }
    return true;
}

void THARTOstT600TrendWindow::LegendClicked()
{
    // The base class applies the click first; the loop below then reads the new visibility, not
    // the one before the click.
    THARTOstPVTrendWindow::LegendClicked();
    TPollingParamItem *snr = TrendWinPollingItem(OwnerEngine(), SNRParamNumber);
    if (!snr)
        return;
    // The series is found by its name, so the name must match the one given in
    // CreateExtraAxesAndSeries. Hiding it unchecks P74, showing it checks P74 again.
    for (int i = 0; i < TrendChart()->SeriesCount(); ++i)
        if (const TChartSeries *series = TrendChart()->Series(i); series->Name() == QLatin1String("Series_SNR"))
            snr->SetChecked(series->Active());
}

// ================================================================ status window

QStringList TOstT600DeviceStatusANDErrorForm::StatusBitNames()
{
    // The order of the names matters, as each stands for a status bit. Hold is bit 12 (0x1000 in
    // the measurement block), so the common names have to fill places 0 to 11, and the last name
    // then belongs to bit 15.
    return Kx800CommonStatusBitNames() + QStringList{QStringLiteral("Hold"),
                                                    QStringLiteral("Device is in Calibration mode"),
                                                    QStringLiteral("Measured value stable"),
                                                    QStringLiteral("BKG image present")};
}

QStringList TOstT600DeviceStatusANDErrorForm::ErrorBitNames()
{
    // The error names come from the shared list; only the wording for a lost echo is chosen here.
    return OstVMTErrorBitNames(QStringLiteral("No echo"));
}
