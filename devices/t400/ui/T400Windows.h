#pragma once

#include "EchoMeasWindows.h"
#include "EchoTrendWindows.h"
#include "EchoStatusWindows.h"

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

// The T400's status window with the HART 7 additional status: the page-table echo
// transmitters' texts and colours, and their texts of the additional status bytes.
// Create it, then AfterConstruction.
class TOstT400DeviceStatusANDErrorForm : public TOstEchoTransmitterDeviceStatusANDErrorForm
{
    Q_OBJECT
public:
    using TOstEchoTransmitterDeviceStatusANDErrorForm::TOstEchoTransmitterDeviceStatusANDErrorForm;
};
