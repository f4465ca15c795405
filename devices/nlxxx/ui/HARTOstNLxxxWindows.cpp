/*
 * Fills the level line of the measurement window with the family's second value and sensor-range
 * percent, and supplies the bit names and colours the two status windows show. A refresh lets the
 * maker's generic window write its fields first and then replaces some of them from the engine's
 * measurement block. In the status windows the position of a name or colour in its list is the bit
 * number, so the order of the entries carries their meaning.
 */
#include "HARTOstNLxxxWindows.h"

#include "Colors.h"
#include "Format.h"
#include "HARTOstNLxxx.h"
#include "HARTOstNLxxxMBlock.h"
#include "Kx800StatusBitNames.h"
#include "OstVMTErrorBits.h"

#include <QLabel>
#include <QProgressBar>

// ================================================================ measurement window

void THARTOstNLxxxMeasWForm::UpdateMeasValueInWindow()
{
    THARTOstGenericMeasWForm::UpdateMeasValueInWindow();
    const auto *engine = qobject_cast<const THART_OstNLxxx *>(OwnerEngine());
    // An owner engine of another class makes the cast null, and a null block ends the refresh
    // below with the fields left as the base wrote them.
    const THART_OstNLxxxMeasBlock *block = engine ? engine->GetMeasBlock() : nullptr;
    // The maker's fields hold no value until a maker command has answered: the
    // totaliser line is empty until then.
    if (!block || TotaliserValueLabel->text().isEmpty())
        return;
    const TFormatSettings fs = TFormatSettings::Current();
    const double percent = block->SensPRange();
    LevelValueLabel->setText(
        Format(QStringLiteral("%0.4f %s; %f%%"), {block->TempValue(), block->TempUnit(), percent}, fs));
    LevelBar->setValue(MeasWinLevelBarPosition(percent));
    LevelBar->setFormat(Format(QStringLiteral("%0.2f%%"), {percent}, fs));
    // Written as percent > 100 and percent < 0, these would leave both markers dark for a NaN,
    // since such comparisons with NaN are false. At 104 only the first lights, at -2 only the
    // second.
    SetLevelMarkers(!(percent <= 100), !(percent >= 0));
    // Cleared last, because the test above reads this same label as the sign that the maker's
    // values are in. The base call at the top has to fill it again before the next refresh gets
    // past that test.
    TotaliserValueLabel->setText(QString());
}

// ================================================================ status windows

namespace {

// The status word: the maker's common names of bits 0-11, this member's bit 7, and the
// bits 12-15 the NL members add.
QStringList NLStatusBitNames(const QString &aBit7, const QString &aBit13, const QString &aBit15)
{
    // The names appended below land on bits 12 to 15 only because the common list ends at bit 11;
    // a longer or shorter common list would shift them.
    QStringList names = Kx800CommonStatusBitNames();
    names[7] = aBit7;
    names << QStringLiteral("-") << aBit13 << QStringLiteral("Measured value stable") << aBit15;
    return names;
}

} // namespace

QStringList TOstNL700DeviceStatusANDErrorForm::StatusBitNames()
{
    return NLStatusBitNames(QStringLiteral("Relay state"), QStringLiteral("Device is in Calibration mode"),
                            QStringLiteral("Com mode3 is active"));
}

QStringList TOstNL700DeviceStatusANDErrorForm::ErrorBitNames()
{
    return OstVMTErrorBitNames(QStringLiteral("No input signal"));
}

std::array<TColor, 16> TOstNL700DeviceStatusANDErrorForm::ErrorColors()
{
    std::array<TColor, 16> errors = OstVMTErrorColors();
    errors[15] = clRed; // on the NL700 bit 15 is red as well
    return errors;
}

QStringList TOstNL800DeviceStatusANDErrorForm::StatusBitNames()
{
    return NLStatusBitNames(QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"));
}

QStringList TOstNL800DeviceStatusANDErrorForm::ErrorBitNames()
{
    return {QStringLiteral("No input signal"),
            QStringLiteral("Hardware failure (EEPROM Com. Err.)"),
            QStringLiteral("Incorrect checksum (EEPROM CRC Err.)"),
            QStringLiteral("Linearisation error: there are two identical L(i) in the table"),
            QStringLiteral("Linearisation table error: the r(i) values are not monotone increasing"),
            QStringLiteral("Linearisation error: both L(1) and L(2) are zero (no valid data-pairs)"),
            QStringLiteral("Linearisation error: no value assigned to the measured value"),
            QStringLiteral("Hardware failure (AC COM. Err.)"),
            QStringLiteral("Measurement is at the reliability threshold"),
            QStringLiteral("Probe or calibration error (level in the dead band)"),
            QStringLiteral("Display overflow"),
            QStringLiteral("Pt. Error"),
            QStringLiteral("-"),
            QStringLiteral("-"),
            QStringLiteral("-"),
            QStringLiteral("-")};
}

void TOstNL800DeviceStatusANDErrorForm::InitWindow()
{
    // The base goes first, so that the colours and names set below have the last word over what it
    // puts there.
    TOstGenDeviceStatusANDErrorForm::InitWindow();
    FDeviceStatusArrayColor.fill(clLime);
    for (size_t i = 0; i < FDeviceErrorArrayColor.size(); ++i)
        FDeviceErrorArrayColor[i] = i <= 8 ? clRed : i == 12 ? clYellow : clNone;
    ApplyFamilyBitTables(StatusBitNames(), ErrorBitNames());
}
