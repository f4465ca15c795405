#pragma once

#include "EchoMeasWindows.h"
#include "EchoTrendWindows.h"
#include "OstGenDeviceStatusANDErrorForm.h"

#include <QMap>

// The Kx700Pro's measurement window: the echo transmitters' window with the family
// block's level in four decimals. Create it with the engine as owner, then
// AfterConstruction.
class THARTOstKx700ProMeasWForm : public TEchoTransmitterMeasWForm
{
    Q_OBJECT
public:
    using TEchoTransmitterMeasWForm::TEchoTransmitterMeasWForm;

protected:
    int LevelDecimals() const override { return 4; }
};

// The Kx700Pro's trend window: the echo transmitters' trend with the level in four
// decimals and the totaliser and echo amplitude series always there, active while their
// polling parameter is there and checked. Create it with NewObject<T>(engine, node id,
// device index).
class THARTOstKx700ProTrendWindow : public TEchoTransmitterTrendWindow
{
    Q_OBJECT
public:
    using TEchoTransmitterTrendWindow::TEchoTransmitterTrendWindow;

protected:
    int LevelDecimals() const override { return 4; }
    bool PolledSeriesAlwaysPresent() const override { return true; }
};

// The Kx700Pro's status window: its bit texts, error bits 0-7 red, 8-13 yellow and
// 14-15 listed without highlight; the HART 7 additional status with its standard parts
// only. Create it, then AfterConstruction.
class TOstKx700ProDeviceStatusANDErrorForm : public TOstGenDeviceStatusANDErrorWithAStatusHV7Form
{
    Q_OBJECT
public:
    using TOstGenDeviceStatusANDErrorWithAStatusHV7Form::TOstGenDeviceStatusANDErrorWithAStatusHV7Form;
    void InitWindow() override;

    // The bits whose texts differ from the maker's, by bit number.
    static QMap<int, QString> ErrorTextChanges();
    static QMap<int, QString> StatusTextChanges();

protected:
    // A member that keeps the maker's texts changes none.
    virtual QMap<int, QString> FamilyStatusTextChanges() const { return StatusTextChanges(); }
    virtual QMap<int, QString> FamilyErrorTextChanges() const { return ErrorTextChanges(); }
};
