#pragma once

#include "HARTGenericMeasWForm.h"
#include "OstVMTDeviceStatusForm.h"

// The measurement window of the NL700 and NL800: the maker's fields, with the second
// value and the sensor-range percent on the level line, the bar at the sensor-range
// percent and no totalisers. The over-100% marker is on unless the percent is at most
// 100, the below-0% marker unless it is at least 0, so a NaN lights both. Create it,
// then AfterConstruction.
class THARTOstNLxxxMeasWForm : public THARTOstGenericMeasWForm
{
    Q_OBJECT
public:
    using THARTOstGenericMeasWForm::THARTOstGenericMeasWForm;
    void UpdateMeasValueInWindow() override;
};

class THARTOstNL700MeasWForm : public THARTOstNLxxxMeasWForm
{
    Q_OBJECT
public:
    using THARTOstNLxxxMeasWForm::THARTOstNLxxxMeasWForm;
};

class THARTOstNL800MeasWForm : public THARTOstNLxxxMeasWForm
{
    Q_OBJECT
public:
    using THARTOstNLxxxMeasWForm::THARTOstNLxxxMeasWForm;
};

// The status windows of the NL700 and NL800: the member's bit names and colours.
// Create one, then AfterConstruction. The NL700 reports the VMT error word, with bit 15
// red as well.
class TOstNL700DeviceStatusANDErrorForm : public TOstVMTDeviceStatusANDErrorForm<TOstNL700DeviceStatusANDErrorForm>
{
    Q_OBJECT
public:
    using TOstVMTDeviceStatusANDErrorForm::TOstVMTDeviceStatusANDErrorForm;
    static QStringList StatusBitNames();
    static QStringList ErrorBitNames();
    static std::array<TColor, 16> ErrorColors();
};

class TOstNL800DeviceStatusANDErrorForm : public TOstGenDeviceStatusANDErrorForm
{
    Q_OBJECT
public:
    using TOstGenDeviceStatusANDErrorForm::TOstGenDeviceStatusANDErrorForm;
    void InitWindow() override;
    static QStringList StatusBitNames();
    static QStringList ErrorBitNames();
};
