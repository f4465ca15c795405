#include "K700Windows.h"

#include "Colors.h"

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
    : TEchoTransmitterTrendWindow(AOwner, MyNodeID, MyDevID, TEchoTrendWindowLook{true, aPolledSeries})
{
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
