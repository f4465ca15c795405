#pragma once

#include "EchoMeasWindows.h"
#include "EchoTrendWindows.h"
#include "EchoStatusWindows.h"

// The GL900's measurement window: the echo transmitters' window with the secondary value
// shown (on yellow with a hint while not valid), the level to 4 decimals and no
// totalisers. Create it with the GL900 engine as owner, then AfterConstruction.
class THARTOstGL900MeasWForm : public TEchoTransmitterMeasWForm
{
    Q_OBJECT
public:
    THARTOstGL900MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                           int32_t mwWidth, int32_t mwHeight);
    void UpdateMeasValueInWindow() override;

protected:
    int LevelDecimals() const override { return 4; }
};

// The GL900's trend window: primary value, current, level and the secondary value (SV),
// a point of SV only while it is valid. Create it with NewObject<T>(GL900 engine, node
// id, device index).
class THARTOstGL900TrendWindow : public TEchoTransmitterTrendWindow
{
    Q_OBJECT
public:
    THARTOstGL900TrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID);

    QLabel *SECVALStaticText = nullptr;

protected:
    bool AddMeasValuesFromDevice() override;
    void CreateExtraAxesAndSeries() override;
    void RefreshSeriesUnits() override;
    int LevelDecimals() const override { return 4; }
    // No polled value to switch: the legend only shows and hides.
    void LegendClicked() override { TGenTrendWindow::LegendClicked(); }
};

// The GL900's status window: the page-table echo transmitters' texts and colours, with
// its own text of error bit 7. Create it, then AfterConstruction.
class TOstGL900DeviceStatusANDErrorForm : public TOstEchoTransmitterDeviceStatusANDErrorForm
{
    Q_OBJECT
public:
    using TOstEchoTransmitterDeviceStatusANDErrorForm::TOstEchoTransmitterDeviceStatusANDErrorForm;
    static QStringList GL900ErrorTexts();

protected:
    QStringList MemberErrorTexts() const override { return GL900ErrorTexts(); }
};
