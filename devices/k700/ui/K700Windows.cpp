#include "K700Windows.h"

#include "EchoMeasBlock.h"
#include "EchoVariablesExtHolder.h"

#include <QLabel>

namespace {

// The KR700's level is read by mode (K700DeviceData).
float EchoLevelOf(const THART_OstGenericMeasBlock &aBlock)
{
    const auto *echo = qobject_cast<const THART_OstEchoMeasBlock *>(&aBlock);
    return echo ? echo->Level() : aBlock.GetLEV();
}

constexpr const char *LevelFormat = "%0.4f %s";

} // namespace

// ================================================================ measurement window

THARTOstKR700MeasWForm::THARTOstKR700MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                               int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
    : THARTOstKR700MeasWForm(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight, true)
{
}

THARTOstKR700MeasWForm::THARTOstKR700MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                               int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight,
                                               bool aSimulationNotice)
    : TEchoTransmitterMeasWForm(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight,
                                TVariant{aSimulationNotice, false, false, LevelFormat})
{
    // The level is centred and bold like the primary value.
    LevelValueStaticText->setAlignment(PrimaryValueStaticText->alignment());
    LevelValueStaticText->setFont(PrimaryValueStaticText->font());
}

float THARTOstKR700MeasWForm::LevelOf(const THART_OstGenericMeasBlock &aBlock) const { return EchoLevelOf(aBlock); }

// ================================================================ trend window

THARTOstKR700TrendWindow::THARTOstKR700TrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID)
    : THARTOstKR700TrendWindow(AOwner, MyNodeID, MyDevID, true)
{
}

THARTOstKR700TrendWindow::THARTOstKR700TrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                                   bool aPolledSeries)
    : TEchoTransmitterTrendWindow(AOwner, MyNodeID, MyDevID, TVariant{aPolledSeries, LevelFormat})
{
}

float THARTOstKR700TrendWindow::LevelOf(const THART_OstGenericMeasBlock &aBlock) const { return EchoLevelOf(aBlock); }

// ================================================================ status windows

const std::array<TColor, 16> &TOstKR700DeviceStatusANDErrorForm::StatusColors()
{
    static const std::array<TColor, 16> colors = [] {
        std::array<TColor, 16> c{};
        c.fill(clLime);
        return c;
    }();
    return colors;
}

const std::array<TColor, 16> &TOstKR700DeviceStatusANDErrorForm::ErrorColors()
{
    static const std::array<TColor, 16> colors = {clRed,    clRed,    clRed,    clRed,    clRed,    clRed,
                                                  clRed,    clYellow, clYellow, clYellow, clYellow, clYellow,
                                                  clYellow, clYellow, clYellow, clRed};
    return colors;
}

QStringList TOstKR700DeviceStatusANDErrorForm::ErrorTexts()
{
    return {tr("No echo"),
            tr("EEPROM COM. Error"),
            tr("EEPROM CRC Error"),
            tr("VMT Input Error"),
            tr("VMT Output Error"),
            tr("VMT Size Error"),
            tr("VMT Over Range"),
            tr("EEProm was unitialized, Factory defaulted"),
            tr("Long fall, Long finish"),
            tr("Echo in near blocking range"),
            tr("Echo in far blocking range"),
            tr("Temp. sensor error"),
            tr("Calculation overflow or display formating error"),
            tr("Relay state update error"),
            tr("Internal integrity error"),
            tr("Sensor power faliure")};
}

QStringList TOstKR700DeviceStatusANDErrorForm::StatusTexts()
{
    return {tr("Calc. Mode 0"),
            tr("Calc. Mode 1"),
            tr("Calc. Mode 2"),
            tr("Manual Prog."),
            tr("Remote Prog."),
            tr("Simulation"),
            tr("PSW Present"),
            tr("Relay"),
            tr("User Locked"),
            tr("Factory Locked"),
            tr("SAP Present/Display present"),
            QStringLiteral("-"),
            QStringLiteral("-"),
            tr("Calibration Mode"),
            tr("Meas Valid"),
            tr("Com Mode 3")};
}

void TOstKR700DeviceStatusANDErrorForm::InitWindow()
{
    TOstGenDeviceStatusANDErrorWithAStatusHV7Form::InitWindow();
    FDeviceStatusArrayColor = StatusColors();
    FDeviceErrorArrayColor = ErrorColors();
    ApplyFamilyBitTables(StatusTexts(), ErrorTexts());
}

const std::array<TColor, 16> &TOstKV700DeviceStatusANDErrorForm::ErrorColors()
{
    static const std::array<TColor, 16> colors = {clRed,    clRed,    clRed,    clRed,    clRed,    clRed,
                                                  clRed,    clRed,    clYellow, clYellow, clYellow, clYellow,
                                                  clYellow, clYellow, clNone,   clNone};
    return colors;
}

void TOstKV700DeviceStatusANDErrorForm::InitWindow()
{
    TOstGenDeviceStatusANDErrorWithAStatusHV7Form::InitWindow();
    FDeviceStatusArrayColor = TOstKR700DeviceStatusANDErrorForm::StatusColors();
    FDeviceErrorArrayColor = ErrorColors();
    ApplyFamilyBitTables({}, {}); // the maker's bit names stay
}
