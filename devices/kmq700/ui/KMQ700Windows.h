#pragma once

#include "Kx700ProWindows.h"

// The KMQ700's measurement window: the Kx700Pro's (the level by the KMQ700's mode).
class THARTOstKMQ700MeasWForm : public THARTOstKx700ProMeasWForm
{
    Q_OBJECT
public:
    using THARTOstKx700ProMeasWForm::THARTOstKx700ProMeasWForm;
};

class THARTOstKMQ700TrendWindow : public THARTOstKx700ProTrendWindow
{
    Q_OBJECT
public:
    using THARTOstKx700ProTrendWindow::THARTOstKx700ProTrendWindow;
};

// The KMQ700's status window: the Kx700Pro's colours over the maker's own bit texts.
class TOstKMQ700DeviceStatusANDErrorForm : public TOstKx700ProDeviceStatusANDErrorForm
{
    Q_OBJECT
public:
    using TOstKx700ProDeviceStatusANDErrorForm::TOstKx700ProDeviceStatusANDErrorForm;

protected:
    QMap<int, QString> FamilyStatusTextChanges() const override { return {}; }
    QMap<int, QString> FamilyErrorTextChanges() const override { return {}; }
};
