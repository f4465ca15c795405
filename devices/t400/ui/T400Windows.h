#pragma once

#include "EchoMeasWindows.h"
#include "EchoTrendWindows.h"
#include "OstGenDeviceStatusANDErrorForm.h"

#include <array>

// The T400's measurement window: the echo transmitters' window as it stands. Create it
// with the T400 engine as owner, then AfterConstruction.
class THARTOstT400MeasWForm : public TEchoTransmitterMeasWForm
{
    Q_OBJECT
public:
    using TEchoTransmitterMeasWForm::TEchoTransmitterMeasWForm;
};

// The T400's trend window: the echo transmitters' trend of PV, current, level, and the
// totaliser and echo amplitude while polled. Create it with NewObject<T>(T400 engine,
// node id, device index).
class THARTOstT400TrendWindow : public TEchoTransmitterTrendWindow
{
    Q_OBJECT
public:
    using TEchoTransmitterTrendWindow::TEchoTransmitterTrendWindow;
};

// The T400's status window with the HART 7 additional status: the T400's bit texts and
// highlight colours. Create it, then AfterConstruction.
class TOstT400DeviceStatusANDErrorForm : public TOstGenDeviceStatusANDErrorWithAStatusHV7Form
{
    Q_OBJECT
public:
    using TOstGenDeviceStatusANDErrorWithAStatusHV7Form::TOstGenDeviceStatusANDErrorWithAStatusHV7Form;
    void InitWindow() override;

    static const std::array<TColor, 16> &StatusColors();
    static const std::array<TColor, 16> &ErrorColors();
    static QStringList ErrorTexts();
    static QStringList StatusTexts();
    // The bit texts of the device-specific additional status bytes 0 to 5.
    static std::array<QStringList, 6> DeviceSpecificStatusTexts();
};
