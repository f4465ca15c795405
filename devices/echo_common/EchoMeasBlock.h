#pragma once

#include "HARTOstGenMBlock.h"

#include <QPointer>
#include <QString>

class TOstEchoVariablesExtHolder;
class TOstErrorTextTable;

// The measured values of an echo transmitter for the measurement, trend and status
// windows: the maker block plus a bound extended-variables holder whose values it takes
// over, the level/distance unit, the sensor temperature (carried in QV), and the mode
// and status texts. A family block gives its error texts and when to take over.
//
// The holder is not owned; the block unbinds it before it goes. Whether there is a relay
// the engine sets from the device's hardware code; until then there is none.
// Create with NewObject<T>(owner).
class THART_OstEchoMeasBlock : public THART_OstGenericMeasBlock
{
    Q_OBJECT
public:
    // When the take-over runs: on the holder's change notice, or at the end of each
    // of its updates.
    enum class TTakeOverOn { Changed, EndUpdate };

    explicit THART_OstEchoMeasBlock(QObject *AOwner = nullptr) : THART_OstGenericMeasBlock(AOwner) {}
    ~THART_OstEchoMeasBlock() override;

    // "Distance", "Level", "Volume", "Mass", "Flow" by the mode; empty for 5..7.
    QString GetModeStateInStr() const override;
    QString GetShortModeStateInStr() const override;
    // From the family's error texts: "Ok", or the lowest set bit's texts.
    QString GetStatusStateInStr() const override;
    QString GetShortStatusStateInStr() const override;

    TOstEchoVariablesExtHolder *VariablesExtHolder() const { return FVariablesExtHolder.data(); }
    void SetVariablesExtHolder(TOstEchoVariablesExtHolder *Value);

    // Level and distance share one unit: each text and code changes when it differs.
    void SetLEVDISTUnitANDUnitCode(const QString &aNewUnit, uint8_t aNewUnitCode);
    // The sensor temperature is kept in QV; a family that reads it from its holder
    // overrides these.
    virtual void SetSensorTemp(float aValue);
    virtual void SetSensorTempUnitANDUnitCode(const QString &aNewUnit, uint8_t aNewUnitCode);

    virtual float SensorTemperature() const { return FQV; }
    virtual uint8_t SensorTemperatureUnitCode() const { return FQVUnitCode; }
    // "°C" for code 32, "°F" for 33, else the QV unit text.
    QString SensorTemperatureUnit() const;
    QString LEVDistUnit() const { return FLEVUnit; }
    QString DistUnit() const { return FDISTUnit; }
    float Dist() const { return FDIST; }
    // The level the windows show; the stored level unless a family reads it by mode.
    virtual float Level() const { return FLEV; }

protected:
    virtual const TOstErrorTextTable &ErrorTexts() const = 0;
    virtual TTakeOverOn TakeOverOn() const { return TTakeOverOn::Changed; }
    // The holder's values into the block inside one update of the block.
    virtual void TakeOverFromHolder();
    // The level by the mode: PV in mode 1, SV in 3 and 5, TV in 6, else aOtherModes;
    // the stored level when the holder was updated after the block.
    float LevelByMode(float aOtherModes) const;

private:
    void Hook(TOstEchoVariablesExtHolder *aHolder, bool aOn);

    QPointer<TOstEchoVariablesExtHolder> FVariablesExtHolder;
    TTakeOverOn FHookedOn = TTakeOverOn::Changed; // where the handler of the bound holder sits
};
