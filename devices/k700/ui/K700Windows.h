#pragma once

#include "EchoMeasWindows.h"
#include "EchoStatusWindows.h"
#include "EchoTrendWindows.h"

#include <array>

// The measurement window of a KR700: the echo transmitters' with the status first, the
// level in four decimals, and no not-valid hint or no-answer status. Create it, then
// AfterConstruction.
class THARTOstKR700MeasWForm : public TEchoTransmitterMeasWForm
{
    Q_OBJECT
public:
    THARTOstKR700MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                           int32_t mwWidth, int32_t mwHeight);

protected:
    THARTOstKR700MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                           int32_t mwWidth, int32_t mwHeight, bool aSimulationNotice);
    int LevelDecimals() const override { return 4; }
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

// The trend window of a KR700: the echo transmitters' with the level first and in four
// decimals, and the totaliser and amplitude series always there. Create it with
// NewObject<T>(engine, node id, device index).
class THARTOstKR700TrendWindow : public TEchoTransmitterTrendWindow
{
    Q_OBJECT
public:
    THARTOstKR700TrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID);

protected:
    THARTOstKR700TrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID, bool aPolledSeries);
    int LevelDecimals() const override { return 4; }
    bool PolledSeriesAlwaysPresent() const override { return true; }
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

// The KR700's status window: the echo transmitters' with its own texts of error bit 7
// and status bits 11 and 12 ("-"), and error bit 13 yellow. Create it, then
// AfterConstruction.
class TOstKR700DeviceStatusANDErrorForm : public TOstEchoTransmitterDeviceStatusANDErrorForm
{
    Q_OBJECT
public:
    using TOstEchoTransmitterDeviceStatusANDErrorForm::TOstEchoTransmitterDeviceStatusANDErrorForm;

    static const std::array<TColor, 16> &ErrorColors();
    static QStringList ErrorTexts();
    static QStringList StatusTexts();

protected:
    QStringList MemberErrorTexts() const override { return ErrorTexts(); }
    QStringList MemberStatusTexts() const override { return StatusTexts(); }
    const std::array<TColor, 16> &MemberErrorColors() const override { return ErrorColors(); }
};

// The KV700's: the maker's texts, its own colours (error bits 14 and 15 uncoloured).
class TOstKV700DeviceStatusANDErrorForm : public TOstEchoTransmitterDeviceStatusANDErrorForm
{
    Q_OBJECT
public:
    using TOstEchoTransmitterDeviceStatusANDErrorForm::TOstEchoTransmitterDeviceStatusANDErrorForm;

    static const std::array<TColor, 16> &ErrorColors();

protected:
    QStringList MemberErrorTexts() const override { return {}; }
    QStringList MemberStatusTexts() const override { return {}; }
    const std::array<TColor, 16> &MemberErrorColors() const override { return ErrorColors(); }
};
