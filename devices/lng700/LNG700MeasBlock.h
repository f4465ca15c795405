#pragma once

#include "HARTOstGenMBlock.h"
#include "Persistent.h"

#include <QPointer>
#include <algorithm>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TOneTempSensorItemMB;

// Sender (the sensor) and the sensor's number.
using TTempSensorChangeEvent = std::function<void(QObject *Sender, int32_t Index)>;

// Observer link of one sensor. The observer creates and owns it and registers it on
// the sensor; when the link goes it takes itself off the sensor it is registered on.
class TOneTempSensorMBEventsLink : public QObject
{
    Q_OBJECT
public:
    explicit TOneTempSensorMBEventsLink(QObject *AOwner = nullptr) : QObject(AOwner) {}
    ~TOneTempSensorMBEventsLink() override;

    const TTempSensorChangeEvent &OnChange() const { return FOnChange; }
    void SetOnChange(TTempSensorChangeEvent Value) { FOnChange = std::move(Value); }

private:
    friend class TOneTempSensorItemMB;
    TTempSensorChangeEvent FOnChange;
    QPointer<TOneTempSensorItemMB> FSensor; // the sensor it is registered on
};

// One temperature sensor of a multipoint probe. Setters store a differing value (a
// float differs also when either side is NaN) and then tell the links and OnChange.
class TOneTempSensorItemMB : public TPersistent
{
    Q_OBJECT
public:
    explicit TOneTempSensorItemMB(QObject *AOwner = nullptr) : TPersistent(AOwner) {}
    ~TOneTempSensorItemMB() override;

    // Adds a link once; removes it when present.
    void RegisterLink(TOneTempSensorMBEventsLink *aLink);
    void UnRegisterLink(TOneTempSensorMBEventsLink *aLink);
    int32_t LinkCount() const { return int32_t(FMyEventsLinks.size()); }

    uint32_t SensorIndex() const { return FIndex; }
    void SetSensorIndex(uint32_t Value);
    float Value() const { return FValue; }
    void SetValue(float Value);
    uint8_t ValueUnitCode() const { return FValueUnitCode; }
    // Also the display unit: 32 "°C", 33 "°F", any other code empty.
    void SetValueUnitCode(uint8_t Value);
    QString ValueUnitStr() const { return FValueUnitStr; }
    void SetValueUnitStr(const QString &Value);
    QString ValueUnitKonverted() const { return FValueUnitStrK; }
    bool SensErrorOn() const { return FSensErrorOn; }
    void SetSensErrorOn(bool Value);
    uint32_t SensState() const { return FSensState; }
    void SetSensState(uint32_t Value);
    bool Selected() const { return FSelected; }
    void SetSelected(bool Value);
    uint32_t Tag() const { return FTagI; }
    void SetTag(uint32_t Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);

    const TTempSensorChangeEvent &OnChange() const { return FOnChange; }
    void SetOnChange(TTempSensorChangeEvent Value) { FOnChange = std::move(Value); }

    // "°C" for 32, "°F" for 33, empty for any other code.
    static QString DisplayUnitOf(uint8_t aUnitCode);

protected:
    virtual void DoChange();

private:
    template <class T>
    void Store(T &aField, const T &aValue)
    {
        if (aField == aValue)
            return;
        aField = aValue;
        DoChange();
    }

    std::vector<QPointer<TOneTempSensorMBEventsLink>> FMyEventsLinks;
    uint32_t FIndex = 0;
    float FValue = 0;
    uint8_t FValueUnitCode = 0;
    QString FValueUnitStr;
    QString FValueUnitStrK;
    bool FSensErrorOn = false;
    uint32_t FSensState = 0;
    bool FSelected = false;
    uint32_t FTagI = 0;
    QString FCaption;
    TTempSensorChangeEvent FOnChange;
};

// The sensors of one probe, numbered 1.. in list order (sensors are only appended and
// removed at the end), at most MaxSensorNum. Minimum, maximum and average over the
// sensors without error are recomputed at the end of every outermost update bracket,
// after a single sensor changed outside one and after every change of the count.
class TTempSensorItemsMB : public TPersistent
{
    Q_OBJECT
public:
    static constexpr int32_t MaxSensorNum = 15;

    explicit TTempSensorItemsMB(QObject *AOwner = nullptr) : TPersistent(AOwner) {}
    ~TTempSensorItemsMB() override;

    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }

    bool IsFull() const { return Count() >= FMaxSensorNum; }
    // Null when full; else a sensor appended with the next number, the list's unit and
    // the caption "Sensor %0.2d".
    TOneTempSensorItemMB *AddNewSensor();
    // False for a position not below the count.
    bool DelSensor(uint8_t aPosition);
    void DelAllSensors();

    // Null for a position not below the count.
    TOneTempSensorItemMB *GetSensor(uint8_t aPosition) const;
    TOneTempSensorItemMB *Items(int aPosition) const;
    // Replaces the entry at an existing position; nothing otherwise.
    void SetSensor(uint8_t aPosition, TOneTempSensorItemMB *aSensor);

    int32_t Count() const { return int32_t(FSensors.size()); }
    uint8_t GetSensorNumber() const { return uint8_t(FSensors.size()); }
    // Removes from the end or appends (up to the maximum) until n remain, in one bracket.
    void SetSensorNumber(uint8_t n);
    void SetCount(int n) { SetSensorNumber(uint8_t(std::clamp(n, 0, 255))); }

    float GetMinTemp() const { return FMinTempValue; }
    float GetMaxTemp() const { return FMaxTempValue; }
    float GetTempAVG() const { return FAvgTempValue; }
    // The number of the sensor holding the minimum (maximum); -1 when there is none or
    // the stored position is outside the list.
    int32_t GetMinTempSensorIndexNum() const;
    int32_t GetMaxTempSensorIndexNum() const;

    uint8_t GetTempUnitCode() const { return FTempUnitCode; }
    void SetTempUnitCode(uint8_t Value);
    QString GetTempUnitStr() const { return FTempUnitStr; }
    void SetTempUnitStr(const QString &Value);
    QString GetTempUnitStrKonverted() const { return FTempUnitStrKonv; }

    int32_t SelectedSensorIndex() const { return FSelectedSensorIndex; }
    void SetSelectedSensorIndex(int32_t Value);
    // Null when the index is 0 or below or names no sensor.
    TOneTempSensorItemMB *SelectedSensor() const;

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

    void ReCalcMinMaxAvg();

protected:
    void Changed();
    void SensorChanged(QObject *Sender, int32_t Index);

private:
    int32_t FUpdateCount = 0;
    bool FChanged = false;
    TNotifyEvent FOnChanged;
    std::vector<TOneTempSensorItemMB *> FSensors; // owned
    uint8_t FTempUnitCode = 0;
    QString FTempUnitStr;
    QString FTempUnitStrKonv;
    int32_t FMaxSensorNum = MaxSensorNum;
    float FMinTempValue = 0;
    int32_t FMinTempValueHelye = -1;
    float FMaxTempValue = 0;
    int32_t FMaxTempValueHelye = -1;
    float FAvgTempValue = 0;
    int32_t FSelectedSensorIndex = -1;
};

// The measured values of an LNG700: the maker block plus the sensors, the warning word
// and the two range percentages. PV is valid only with error bits 0 and 11 clear and a
// PV that is not the device's -500.0 marker.
class THART_OstLNG700MeasBlock : public THART_OstGenericMeasBlock
{
    Q_OBJECT
public:
    explicit THART_OstLNG700MeasBlock(QObject *AOwner = nullptr);
    ~THART_OstLNG700MeasBlock() override;

    void ClearValues() override;
    // The inherited setter; codes 32 and 33 also set the PV unit text to "°C", "°F".
    void SetPVUnitCode(uint8_t Value) override;
    bool PVValidByES() const override;
    QString GetModeStateInStr() const override;
    QString GetShortModeStateInStr() const override;
    QString GetStatusStateInStr() const override;
    QString GetShortStatusStateInStr() const override;

    TTempSensorItemsMB *TempSensors() const { return FTempSensors; }
    uint16_t WarningBits() const { return FWarningBits; }
    void SetWarningBits(uint16_t Value);
    uint8_t SensorPercentRange() const { return FSensorPercentRange; }
    void SetSensorPercentRange(uint8_t Value);
    uint8_t OutputPercentRange() const { return FOutputPercentRange; }
    void SetOutputPercentRange(uint8_t Value);

    float MaxTemperature() const { return FTempSensors->GetMaxTemp(); }
    float MinTemperature() const { return FTempSensors->GetMinTemp(); }
    float AVGTemperature() const { return FTempSensors->GetTempAVG(); }
    int32_t MaxTemperatureSensorIndex() const { return FTempSensors->GetMaxTempSensorIndexNum(); }
    int32_t MinTemperatureSensorIndex() const { return FTempSensors->GetMinTempSensorIndexNum(); }
    float OutputCurrent() const { return Current(); }

    static constexpr float PVNotMeasured = -500.0f;

private:
    QString ModeText(bool aShort) const;
    void TempSensorsChanged(QObject *Sender);

    TTempSensorItemsMB *FTempSensors = nullptr; // owned
    uint16_t FWarningBits = 0;
    uint8_t FSensorPercentRange = 0;
    uint8_t FOutputPercentRange = 0;
    bool FClearing = false;
};
