/*
 * Adapts three generic windows to the HR200: measurement, trend and status. The first two read the
 * sensor temperature from the engine's measuring block, which HR200BlockOf fetches with a checked
 * cast, so the block can be null. The measurement window reuses the inherited level line for the
 * temperature and hides the rows it has no use for. The status window lays its own bit names and
 * colours over what the base InitWindow has set up.
 */
#include "HARTOstHR200Windows.h"

#include "Colors.h"
#include "DateTimeUtils.h"
#include "Format.h"
#include "HARTGenTrendWindow.h"
#include "HARTOstHR200.h"
#include "WindowValueLabel.h"

#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>

namespace {

THART_OstHR200MeasBlock *HR200BlockOf(THART_Generic *aEngine)
{
    auto *engine = qobject_cast<THART_OstHR200 *>(aEngine);
    return engine ? engine->MeasBlock() : nullptr;
}

} // namespace

// ================================================================ measurement window

THARTOstHR200MeasWForm::THARTOstHR200MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                               int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
    : THARTOstGenericMeasWForm(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight)
{
    // The base class built the form, so it is found by the level label it holds. FFields stays
    // null if no form layout holds that label directly, and then both the caption change and the
    // row hiding are skipped.
    for (QFormLayout *form : findChildren<QFormLayout *>())
        if (form->indexOf(LevelValueLabel) >= 0)
            FFields = form;
    if (FFields)
        if (auto *caption = qobject_cast<QLabel *>(FFields->labelForField(LevelValueLabel)))
            caption->setText(tr("Sensor temperature:"));
    HideLevelRows();
}

// The HR200 measures no level and counts no totals.
void THARTOstHR200MeasWForm::HideLevelRows()
{
    if (!FFields)
        return;
    // The layout row holds the widget around the bar, not the bar itself, so the row is addressed
    // through the parent.
    FFields->setRowVisible(LevelBar->parentWidget(), false);
    FFields->setRowVisible(TotaliserValueLabel, false);
}

void THARTOstHR200MeasWForm::UpdateMeasValueInWindow()
{
    // The base update comes first, so the temperature replaces whatever it wrote to the level
    // line. Without a block, or while the maker fields are hidden, the line is left as the base
    // made it.
    THARTOstGenericMeasWForm::UpdateMeasValueInWindow();
    const THART_OstHR200MeasBlock *block = HR200BlockOf(OwnerEngine());
    if (block && MakerFieldsShown())
        LevelValueLabel->setText(Format(QStringLiteral("%0.1f %s"),
                                        {double(block->SensorTemp()), block->SensorTempUnit()},
                                        TFormatSettings::Current()));
    HideLevelRows();
}

// ================================================================ trend window

THARTOstHR200TrendWindow::THARTOstHR200TrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID)
    : THARTOstPVTrendWindow(AOwner, MyNodeID, MyDevID,
                            TExtraSeries{tr("Sensor temperature:"), QStringLiteral("SV_Axis"),
                                         QStringLiteral("Series_SV"), QStringLiteral("SV"), 0.001})
{
}

const THART_OstGenericMeasBlock *THARTOstHR200TrendWindow::TrendBlock() const
{
    return HR200BlockOf(OwnerEngine());
}

std::optional<THARTOstPVTrendWindow::TExtraValue>
THARTOstHR200TrendWindow::ExtraValue(const THART_OstGenericMeasBlock &aBlock) const
{
    // The cast is unchecked and relies on aBlock being the object TrendBlock returned, which is an
    // HR200 block or null.
    const auto &block = static_cast<const THART_OstHR200MeasBlock &>(aBlock);
    return TExtraValue{double(block.SensorTemp()), block.SensorTempUnit(), QStringLiteral("%0.1f %s")};
}

// ================================================================ status window

QStringList TOstHR200DeviceStatusANDErrorForm::StatusBitNames()
{
    // The list index is the bit number, one line for each of 16 bits; a bit without a name, such
    // as bit 3, keeps "-".
    QStringList names(16, QStringLiteral("-"));
    names[0] = QStringLiteral("Calc. Mode 0");
    names[1] = QStringLiteral("Calc. Mode 1");
    names[2] = QStringLiteral("Calc. Mode 2");
    names[4] = QStringLiteral("Remote Programming mode");
    names[5] = QStringLiteral("Simulation mode is active");
    return names;
}

QStringList TOstHR200DeviceStatusANDErrorForm::ErrorBitNames()
{
    QStringList names(16, QStringLiteral("-"));
    names[0] = QStringLiteral("Sensor Error");
    names[1] = QStringLiteral("Memory Error");
    names[2] = QStringLiteral("Programming Error");
    names[3] = QStringLiteral("Value out of range");
    names[12] = QStringLiteral("Parameter Error");
    names[13] = QStringLiteral("Current Test Error");
    names[14] = QStringLiteral("Value Error");
    return names;
}

void TOstHR200DeviceStatusANDErrorForm::InitWindow()
{
    TOstGenDeviceStatusANDErrorForm::InitWindow();
    FDeviceStatusArrayColor.fill(clLime);
    FDeviceErrorArrayColor.fill(clRed);
    // Bit 3, "Value out of range", is yellow among the red errors. This must follow the fill,
    // which would paint it red again.
    FDeviceErrorArrayColor[3] = clYellow;
    ApplyFamilyBitTables(StatusBitNames(), ErrorBitNames());
}
