#pragma once

#include "EchoMeasWindows.h"
#include "EchoTrendWindows.h"
#include "OstGenDeviceStatusANDErrorForm.h"

#include <array>

// The measurement window of a KR700: the echo transmitters' window with the level (read
// by mode) in four decimals; a primary value not valid is not marked and a silent poll
// leaves the status as it is. Create it, then AfterConstruction.
class THARTOstKR700MeasWForm : public TEchoTransmitterMeasWForm
{
    Q_OBJECT
public:
    THARTOstKR700MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                           int32_t mwWidth, int32_t mwHeight);

protected:
    THARTOstKR700MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                           int32_t mwWidth, int32_t mwHeight, bool aSimulationNotice);
    float LevelOf(const THART_OstGenericMeasBlock &aBlock) const override;
};

// The KV700's measurement window: the KR700's without the simulation notice.
class THARTOstKV700MeasWForm : public THARTOstKR700MeasWForm
{
    Q_OBJECT
public:
    THARTOstKV700MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                           int32_t mwWidth, int32_t mwHeight)
        : THARTOstKR700MeasWForm(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight, false)
    {
    }
};

// The trend window of a KR700: the echo transmitters' trend with the level (read by
// mode) in four decimals. Create it with NewObject<T>(engine, node id, device index).
class THARTOstKR700TrendWindow : public TEchoTransmitterTrendWindow
{
    Q_OBJECT
public:
    THARTOstKR700TrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID);

protected:
    THARTOstKR700TrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID, bool aPolledSeries);
    float LevelOf(const THART_OstGenericMeasBlock &aBlock) const override;
};

// The KV700's trend window: primary value, current and level only; it leaves the
// polling parameters as they are.
class THARTOstKV700TrendWindow : public THARTOstKR700TrendWindow
{
    Q_OBJECT
public:
    THARTOstKV700TrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID)
        : THARTOstKR700TrendWindow(AOwner, MyNodeID, MyDevID, false)
    {
    }
};

// The KR700's status window with the HART 7 additional status: its own bit texts and
// colours. Create it, then AfterConstruction.
class TOstKR700DeviceStatusANDErrorForm : public TOstGenDeviceStatusANDErrorWithAStatusHV7Form
{
    Q_OBJECT
public:
    using TOstGenDeviceStatusANDErrorWithAStatusHV7Form::TOstGenDeviceStatusANDErrorWithAStatusHV7Form;
    void InitWindow() override;

    static const std::array<TColor, 16> &StatusColors();
    static const std::array<TColor, 16> &ErrorColors();
    static QStringList ErrorTexts();
    static QStringList StatusTexts();
};

// The KV700's: the maker's texts, its own colours (error bits 14 and 15 uncoloured).
class TOstKV700DeviceStatusANDErrorForm : public TOstGenDeviceStatusANDErrorWithAStatusHV7Form
{
    Q_OBJECT
public:
    using TOstGenDeviceStatusANDErrorWithAStatusHV7Form::TOstGenDeviceStatusANDErrorWithAStatusHV7Form;
    void InitWindow() override;

    static const std::array<TColor, 16> &ErrorColors();
};
