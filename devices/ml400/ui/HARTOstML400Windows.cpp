#include "HARTOstML400Windows.h"

#include "BaseFrames.h"
#include "Colors.h"
#include "Kx800StatusBitNames.h"
#include "ML400Parameters.h"
#include "NLxxxParameters.h"
#include "ParameterHolder.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>

// ============================================================ programming window

THARTOstML400PrgWForm::THARTOstML400PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : THARTOstNLxxxPrgWForm(AOwner, aParameterHolder, {QStringLiteral("ML400"), QStringLiteral("TOLMARIS")},
                            ML400MemberTables(), CreateDeviceFrame<TMeasureConfigFrame_ML400>(),
                            new TOutputsFrame_ML400, CreateDeviceFrame<TMeasureOptimalizeFrame_ML400>())
{
}

TMeasureConfigFrame_ML400 *THARTOstML400PrgWForm::ML400ConfigFrm() const
{
    return static_cast<TMeasureConfigFrame_ML400 *>(MeasureConfigFrm());
}

TOutputsFrame_ML400 *THARTOstML400PrgWForm::ML400OutputsFrm() const
{
    return static_cast<TOutputsFrame_ML400 *>(OutputsFrm());
}

TMeasureOptimalizeFrame_ML400 *THARTOstML400PrgWForm::ML400OptimalizeFrm() const
{
    return static_cast<TMeasureOptimalizeFrame_ML400 *>(MeasureOptimalizeFrm());
}

void THARTOstML400PrgWForm::UpdateMemberFields(const TParameterItems &aItems)
{
    ApplicationFrm()->SetOperatingMode_ItemIndex(0);
    TMeasureConfigFrame_ML400 *config = ML400ConfigFrm();
    config->SetRounding_ItemIndex(aItems.GetPValueATDigitInteger(nlxxx::PRounding, 1));
    config->SetP5_Value(aItems.GetPValueATDigitSingle(ml400::PLowerLevel));
    config->SetP6_Value(aItems.GetPValueATDigitSingle(ml400::PUpperLevel));
    // The list index travels as the whole value; it reads back as digit 1.
    MeasureOptimalizeFrm()->SetDampingTime(aItems.GetPValueATDigitInteger(nlxxx::PDampingTime, 1));
}

TNLxxxUnitRefresh THARTOstML400PrgWForm::UnitsForMode(int32_t aMode, const QString &aEngineeringUnit,
                                                      const QString &aVolumeMassUnit) const
{
    return ML400UnitRefresh(aMode, aEngineeringUnit, aVolumeMassUnit);
}

// ============================================================ status window

// The maker's common names, with the ML400's own text of bit 6; it has no relay and
// names no bit from 10 on.
QStringList TOstML400DeviceStatusANDErrorForm::StatusBitNames()
{
    const QString none = QStringLiteral("-");
    QStringList names = Kx800CommonStatusBitNames();
    names[6] = QStringLiteral("User Secrect Code is present");
    names[7] = none;
    names[10] = none;
    while (names.size() < 16)
        names << none;
    return names;
}

QStringList TOstML400DeviceStatusANDErrorForm::ErrorBitNames()
{
    return {QStringLiteral("Level over the upper limit"),
            QStringLiteral("Hardware failure (EEPROM Com. Err.)"),
            QStringLiteral("Incorrect checksum (EEPROM CRC Err.)"),
            QStringLiteral("Linearisation table failure (two L(i) in table)"),
            QStringLiteral("Linearisation table failure (r(i) values are not increasing continuously)"),
            QStringLiteral("Linearisation table failure (L(1) and L(2) zero - no valid pair)"),
            QStringLiteral("Linearisation table failure (no value assigned to the measured one)"),
            QStringLiteral("Hardware failure (AC COM. Err.)"),
            QStringLiteral("Measuring at the limit of reliability. No legible signal"),
            QStringLiteral("Capacitance to be measured is too small or no signal from the probe (short-circuit)."),
            QStringLiteral("-"),
            QStringLiteral("Display overflow"),
            QStringLiteral("Pt. Error"),
            QStringLiteral("Uncal (Incorrect programming (or teaching) of the max. and min. levels)"),
            QStringLiteral("Range adjustment failure"),
            QStringLiteral("-")};
}

void TOstML400DeviceStatusANDErrorForm::InitWindow()
{
    TOstGenDeviceStatusANDErrorForm::InitWindow();
    FDeviceStatusArrayColor.fill(clLime);
    for (size_t i = 0; i < FDeviceErrorArrayColor.size(); ++i)
        FDeviceErrorArrayColor[i] = i <= 8 || i == 13 || i == 14 ? clRed
                                    : i == 9 || i == 12          ? clYellow
                                                                 : clNone;
    ApplyFamilyBitTables(StatusBitNames(), ErrorBitNames());
}

// ============================================================ measurement window

namespace {
// Wide enough for the short error texts on one line; the long ones wrap.
constexpr int ML400StatusLineWidth = 360;
} // namespace

THARTOstML400MeasWForm::THARTOstML400MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                               int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
    : THARTOstGenericMeasWForm(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight)
{
    StatusValueLabel->setWordWrap(true);
    StatusValueLabel->setMinimumWidth(ML400StatusLineWidth);
    StatusValueLabel->installEventFilter(this);
}

bool THARTOstML400MeasWForm::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == StatusValueLabel && aEvent->type() == QEvent::Resize)
        FitStatusLine();
    return THARTOstGenericMeasWForm::eventFilter(aWatched, aEvent);
}

// The window's layout does not ask a wrapped label's height for its width: the label
// asks for it itself, for its text and width now.
void THARTOstML400MeasWForm::FitStatusLine()
{
    const int needed = StatusValueLabel->heightForWidth(std::max(StatusValueLabel->width(), ML400StatusLineWidth));
    if (needed <= 0 || needed == StatusValueLabel->minimumHeight())
        return;
    StatusValueLabel->setMinimumHeight(needed);
    // Asked in the middle of the window's layout pass, the new height would stay in the
    // groups' cached sizes: they are told again, up to the window.
    for (QWidget *w = StatusValueLabel->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        w->updateGeometry();
}
