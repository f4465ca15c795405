#pragma once

#include "Persistent.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace EchoMapHolder {

using TEchoMapParamInfosChangedEvent = std::function<void(QObject *Sender, int32_t ParamID)>;

// The device parameter values an older echo map's chart shows beside it. Each value
// has a parameter id (changeable) through which the engine routes the values it
// reads from the device's parameter table (SetValueByParamID).
//
// A change reports its id to the owning holder at once and, outside an update of
// this object, fires OnChanged with that id; the outermost EndUpdate fires OnChanged
// once with id -1 when anything changed. Setters do nothing for an equal value (a
// NaN always differs). Main thread only.
class TEchoMapParametersInfos : public TPersistent
{
    Q_OBJECT
public:
    explicit TEchoMapParametersInfos(QObject *AOwner = nullptr) : TPersistent(AOwner) {}

    void BeginUpdate();
    void EndUpdate();

    // The first property whose id matches takes the value, in this order: maximum
    // distance, blocking value 1 and 2, assigned 4 mA and 20 mA, threshold, echo
    // number, measure window place, echo size and place in window, signal-to-noise
    // ratio, blocking value P75. The four whole-number properties take it
    // truncated (a NaN or negative value as 0). An unknown id is ignored.
    void SetValueByParamID(uint16_t ParamID, float Value);

    float MaxDistance() const { return FMaxDistance.Value; }
    void SetMaxDistance(float Value) { SetSingle(FMaxDistance, Value); }
    uint8_t DistanceUnitCode() const { return FDistanceUnitCode; }
    QString DistanceUnit() const { return FDistanceUnit; }
    void SetDistanceUnitCode(uint8_t Value) { SetDistanceUnit(Value, FDistanceUnit); }
    void SetDistanceUnit(const QString &Value) { SetDistanceUnit(FDistanceUnitCode, Value); }
    // Both parts in one update; reports the id of MaxDistance.
    void SetDistanceUnit(uint8_t Code, const QString &Text);
    float BlockingValue1() const { return FBlockingValue1.Value; }
    float BlockingValue2() const { return FBlockingValue2.Value; }
    void SetBlockingValue2(float Value) { SetSingle(FBlockingValue2, Value); }
    float TresholdValue() const { return FTresholdValue.Value; }
    void SetTresholdValue(float Value) { SetSingle(FTresholdValue, Value); }
    float Assigned4mAValue() const { return FAssigned4mAValue.Value; }
    void SetAssigned4mAValue(float Value) { SetSingle(FAssigned4mAValue, Value); }
    float Assigned20mAValue() const { return FAssigned20mAValue.Value; }
    void SetAssigned20mAValue(float Value) { SetSingle(FAssigned20mAValue, Value); }
    uint8_t Assigned4And20mAValueUnitCode() const { return FAssignedUnitCode; }
    QString Assigned4And20mAValueUnit() const { return FAssignedUnit; }
    void SetAssigned4And20mAValueUnitCode(uint8_t Value) { SetAssigned4And20mAValueUnit(Value, FAssignedUnit); }
    void SetAssigned4And20mAValueUnit(const QString &Value) { SetAssigned4And20mAValueUnit(FAssignedUnitCode, Value); }
    // Both parts in one update; reports the ids of the 4 mA and the 20 mA value.
    void SetAssigned4And20mAValueUnit(uint8_t Code, const QString &Text);
    uint32_t EchoNumber() const { return FEchoNumber.Value; }
    void SetEchoNumber(uint32_t Value) { SetCardinal(FEchoNumber, Value); }
    uint32_t MeasureWindowPlace() const { return FMeasureWindowPlace.Value; }
    void SetMeasureWindowPlace(uint32_t Value) { SetCardinal(FMeasureWindowPlace, Value); }
    uint32_t EchoSizeInWindow() const { return FEchoSizeInWindow.Value; }
    void SetEchoSizeInWindow(uint32_t Value) { SetCardinal(FEchoSizeInWindow, Value); }
    uint32_t EchoPlaceInWindow() const { return FEchoPlaceInWindow.Value; }
    void SetEchoPlaceInWindow(uint32_t Value) { SetCardinal(FEchoPlaceInWindow, Value); }
    float SignalNosieRatio() const { return FSignalNosieRatio.Value; }
    void SetSignalNosieRatio(float Value) { SetSingle(FSignalNosieRatio, Value); }
    float BlockingValueP75() const { return FBlockingValueP75.Value; }
    void SetBlockingValueP75(float Value) { SetSingle(FBlockingValueP75, Value); }

    // The parameter ids (plain values: changing one reports nothing).
    uint16_t MaxDistanceID() const { return FMaxDistance.ID; }
    void SetMaxDistanceID(uint16_t Value) { FMaxDistance.ID = Value; }
    uint16_t BlockingValue1ID() const { return FBlockingValue1.ID; }
    void SetBlockingValue1ID(uint16_t Value) { FBlockingValue1.ID = Value; }
    uint16_t BlockingValue2ID() const { return FBlockingValue2.ID; }
    void SetBlockingValue2ID(uint16_t Value) { FBlockingValue2.ID = Value; }
    uint16_t TresholdValueID() const { return FTresholdValue.ID; }
    void SetTresholdValueID(uint16_t Value) { FTresholdValue.ID = Value; }
    uint16_t Assigned4mAValueID() const { return FAssigned4mAValue.ID; }
    void SetAssigned4mAValueID(uint16_t Value) { FAssigned4mAValue.ID = Value; }
    uint16_t Assigned20mAValueID() const { return FAssigned20mAValue.ID; }
    void SetAssigned20mAValueID(uint16_t Value) { FAssigned20mAValue.ID = Value; }
    uint16_t EchoNumberID() const { return FEchoNumber.ID; }
    void SetEchoNumberID(uint16_t Value) { FEchoNumber.ID = Value; }
    uint16_t MeasureWindowPlaceID() const { return FMeasureWindowPlace.ID; }
    void SetMeasureWindowPlaceID(uint16_t Value) { FMeasureWindowPlace.ID = Value; }
    uint16_t EchoSizeInWindowID() const { return FEchoSizeInWindow.ID; }
    void SetEchoSizeInWindowID(uint16_t Value) { FEchoSizeInWindow.ID = Value; }
    uint16_t EchoPlaceInWindowID() const { return FEchoPlaceInWindow.ID; }
    void SetEchoPlaceInWindowID(uint16_t Value) { FEchoPlaceInWindow.ID = Value; }
    uint16_t SignalNosieRatioID() const { return FSignalNosieRatio.ID; }
    void SetSignalNosieRatioID(uint16_t Value) { FSignalNosieRatio.ID = Value; }
    uint16_t BlockingValueP75ID() const { return FBlockingValueP75.ID; }
    void SetBlockingValueP75ID(uint16_t Value) { FBlockingValueP75.ID = Value; }

    const TEchoMapParamInfosChangedEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TEchoMapParamInfosChangedEvent Value) { FOnChanged = std::move(Value); }

private:
    friend class TEchoMapHolder;

    struct TSingleInfo
    {
        uint16_t ID;
        float Value = 0;
    };
    struct TCardinalInfo
    {
        uint16_t ID;
        uint32_t Value = 0;
    };

    void SetSingle(TSingleInfo &aInfo, float aValue);
    void SetCardinal(TCardinalInfo &aInfo, uint32_t aValue);
    void Report(uint16_t aParamID);

    // The holder's hook; set by the owning holder.
    std::function<void(int32_t)> FHolderHook;
    int32_t FUpdateCount = 0;
    bool FChanged = false;
    TSingleInfo FMaxDistance{4};
    uint8_t FDistanceUnitCode = 0;
    QString FDistanceUnit;
    TSingleInfo FBlockingValue1{5};
    TSingleInfo FBlockingValue2{6};
    TSingleInfo FTresholdValue{29};
    TSingleInfo FAssigned4mAValue{10};
    TSingleInfo FAssigned20mAValue{11};
    uint8_t FAssignedUnitCode = 0;
    QString FAssignedUnit;
    TCardinalInfo FEchoNumber{70};
    TCardinalInfo FMeasureWindowPlace{71};
    TCardinalInfo FEchoSizeInWindow{72};
    TCardinalInfo FEchoPlaceInWindow{73};
    TSingleInfo FSignalNosieRatio{74};
    TSingleInfo FBlockingValueP75{75};
    TEchoMapParamInfosChangedEvent FOnChanged;
};

} // namespace EchoMapHolder
