#pragma once

#include "HARTGenericMeasWForm.h"
#include "OstGenDeviceStatusANDErrorForm.h"

#include <QStringList>

class QLabel;
class QTimer;

// The measurement window of the Kx800 members: the maker's fields, with the two
// totalisers on one line as "TOT1: ...; TOT2: ... unit". Create it, then
// AfterConstruction.
class THARTOstKx800MeasWForm : public THARTOstGenericMeasWForm
{
    Q_OBJECT
public:
    using THARTOstGenericMeasWForm::THARTOstGenericMeasWForm;
    void UpdateMeasValueInWindow() override;
};

class THARTOstKL800MeasWForm : public THARTOstKx800MeasWForm
{
    Q_OBJECT
public:
    using THARTOstKx800MeasWForm::THARTOstKx800MeasWForm;
};

class THARTOstKM800MeasWForm : public THARTOstKx800MeasWForm
{
    Q_OBJECT
public:
    using THARTOstKx800MeasWForm::THARTOstKx800MeasWForm;
};

class THARTOstKR800MeasWForm : public THARTOstKx800MeasWForm
{
    Q_OBJECT
public:
    using THARTOstKx800MeasWForm::THARTOstKx800MeasWForm;
};

// The KV800's window adds a blinking notice while the device simulates: PV then shows
// the simulated value on yellow. A device error leaves the measurements group as it is.
class THARTOstKV800MeasWForm : public THARTOstKx800MeasWForm
{
    Q_OBJECT
public:
    THARTOstKV800MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft,
                           int32_t mwTop, int32_t mwWidth, int32_t mwHeight);
    void UpdateMeasValueInWindow() override;
    void DeviceErrorModeRefresh(bool) override {}

    // Whether PV is painted as a simulated value.
    bool PrimaryValueMarkedSimulated() const { return FPVMarked; }
    static QString SimulationHint();

    QLabel *SimModeOnBlinkingInfoMsgLabel = nullptr;
    QTimer *BlinkingTimer = nullptr;

private:
    void BlinkingTimerTick();
    void HideNotice();
    void MarkPrimaryValue(bool aOn);
    bool FPVMarked = false;
};

// The status window of the Kx800 members: the member's bit names and colours.
// Create it, then AfterConstruction.
class TOstKx800DeviceStatusANDErrorForm : public TOstGenDeviceStatusANDErrorForm
{
    Q_OBJECT
public:
    using TOstGenDeviceStatusANDErrorForm::TOstGenDeviceStatusANDErrorForm;
    void InitWindow() override;

protected:
    // The member's names of the status and error bits, and the first error bits that
    // are yellow and that have no colour (bits 0-7 are red, every status bit lime).
    virtual QStringList StatusBitNames() const = 0;
    virtual QStringList ErrorBitNames() const = 0;
    virtual int FirstYellowErrorBit() const { return 8; }
    virtual int FirstUncolouredErrorBit() const = 0;
};

class TOstKL800DeviceStatusANDErrorForm : public TOstKx800DeviceStatusANDErrorForm
{
    Q_OBJECT
public:
    using TOstKx800DeviceStatusANDErrorForm::TOstKx800DeviceStatusANDErrorForm;

protected:
    QStringList StatusBitNames() const override;
    QStringList ErrorBitNames() const override;
    int FirstUncolouredErrorBit() const override { return 13; }
};

class TOstKM800DeviceStatusANDErrorForm : public TOstKL800DeviceStatusANDErrorForm
{
    Q_OBJECT
public:
    using TOstKL800DeviceStatusANDErrorForm::TOstKL800DeviceStatusANDErrorForm;
};

class TOstKR800DeviceStatusANDErrorForm : public TOstKx800DeviceStatusANDErrorForm
{
    Q_OBJECT
public:
    using TOstKx800DeviceStatusANDErrorForm::TOstKx800DeviceStatusANDErrorForm;

protected:
    QStringList StatusBitNames() const override;
    QStringList ErrorBitNames() const override;
    int FirstUncolouredErrorBit() const override { return 14; }
};

class TOstKV800DeviceStatusANDErrorForm : public TOstKx800DeviceStatusANDErrorForm
{
    Q_OBJECT
public:
    using TOstKx800DeviceStatusANDErrorForm::TOstKx800DeviceStatusANDErrorForm;

protected:
    QStringList StatusBitNames() const override;
    QStringList ErrorBitNames() const override;
    int FirstUncolouredErrorBit() const override { return 15; }
};
