#pragma once

#include "BasePropertyHolderObj.h"

#include <cstdint>
#include <memory>

// The data of the GL900's co-processor (HRP), as command 229 replies deliver it. Every
// setter stores and notifies only a different value (a NaN always differs); AssignTo
// copies every property into a holder of the same class with one notification of the
// destination, and raises the framework's assignment error for any other destination.
// Create with NewObject<T>(owner).

// Temperature and the supply, reference, loop, output-sense and relay-sense voltages.
class THRPMeasedValuesDataHolder_GL900 : public TBasePropertyHolderObj
{
    Q_OBJECT
public:
    explicit THRPMeasedValuesDataHolder_GL900(QObject *AOwner = nullptr) : TBasePropertyHolderObj(AOwner) {}
    void AssignTo(TPersistent *Dest) override;
    void Init() override;

    bool Valid() const { return FValid; }
    void SetValid(bool Value) { SetField(FValid, Value); }
    // The signed 16-bit reply value, unscaled.
    double Temperature() const { return FTemperature; }
    void SetTemperature(double Value) { SetField(FTemperature, Value); }
    uint16_t LoopVoltageInmV() const { return FLoopVoltageInmV; }
    void SetLoopVoltageInmV(uint16_t Value) { SetField(FLoopVoltageInmV, Value); }
    uint16_t InternalSupplyVoltageInmV() const { return FInternalSupplyVoltageInmV; }
    void SetInternalSupplyVoltageInmV(uint16_t Value) { SetField(FInternalSupplyVoltageInmV, Value); }
    uint16_t VrefVoltageInmV() const { return FVrefVoltageInmV; }
    void SetVrefVoltageInmV(uint16_t Value) { SetField(FVrefVoltageInmV, Value); }
    uint16_t VrefVoltageREF1V5InmV() const { return FVrefVoltageREF1V5InmV; }
    void SetVrefVoltageREF1V5InmV(uint16_t Value) { SetField(FVrefVoltageREF1V5InmV, Value); }
    uint16_t CurrentOutSenseInmV() const { return FCurrentOutSenseInmV; }
    void SetCurrentOutSenseInmV(uint16_t Value) { SetField(FCurrentOutSenseInmV, Value); }
    uint16_t RelaySenseInmV() const { return FRelaySenseInmV; }
    void SetRelaySenseInmV(uint16_t Value) { SetField(FRelaySenseInmV, Value); }

private:
    bool FValid = false;
    double FTemperature = 0;
    uint16_t FLoopVoltageInmV = 0;
    uint16_t FInternalSupplyVoltageInmV = 0;
    uint16_t FVrefVoltageInmV = 0;
    uint16_t FVrefVoltageREF1V5InmV = 0;
    uint16_t FCurrentOutSenseInmV = 0;
    uint16_t FRelaySenseInmV = 0;
};

// HART, SPI, watchdog, reset and relay counters.
class THRPCountersDataHolder_GL900 : public TBasePropertyHolderObj
{
    Q_OBJECT
public:
    static constexpr int CounterCount = 9;

    explicit THRPCountersDataHolder_GL900(QObject *AOwner = nullptr) : TBasePropertyHolderObj(AOwner) {}
    void AssignTo(TPersistent *Dest) override;
    void Init() override;

    // The nine counters := 0 (and Valid := false when asked); one notification always.
    void ClearAllCounters(bool aClearValidState);

    bool Valid() const { return FValid; }
    void SetValid(bool Value) { SetField(FValid, Value); }
    uint16_t HARTRxCounter() const { return FCounters[0]; }
    void SetHARTRxCounter(uint16_t Value) { SetField(FCounters[0], Value); }
    uint16_t HARTTxCounter() const { return FCounters[1]; }
    void SetHARTTxCounter(uint16_t Value) { SetField(FCounters[1], Value); }
    uint16_t HARTErrorCounter() const { return FCounters[2]; }
    void SetHARTErrorCounter(uint16_t Value) { SetField(FCounters[2], Value); }
    uint16_t SPITxRxCounter() const { return FCounters[3]; }
    void SetSPITxRxCounter(uint16_t Value) { SetField(FCounters[3], Value); }
    uint16_t SPIErrorCounter() const { return FCounters[4]; }
    void SetSPIErrorCounter(uint16_t Value) { SetField(FCounters[4], Value); }
    uint16_t HRPWdtCounter() const { return FCounters[5]; }
    void SetHRPWdtCounter(uint16_t Value) { SetField(FCounters[5], Value); }
    uint16_t EXTRCounter() const { return FCounters[6]; }
    void SetEXTRCounter(uint16_t Value) { SetField(FCounters[6], Value); }
    uint16_t RelayCycleCounter() const { return FCounters[7]; }
    void SetRelayCycleCounter(uint16_t Value) { SetField(FCounters[7], Value); }
    uint16_t RelayFaultCounter() const { return FCounters[8]; }
    void SetRelayFaultCounter(uint16_t Value) { SetField(FCounters[8], Value); }
    // Counter i in the order above (HART Rx .. relay faults).
    uint16_t Counter(int i) const { return FCounters[i]; }
    void SetCounter(int i, uint16_t Value) { SetField(FCounters[i], Value); }

private:
    bool FValid = false;
    uint16_t FCounters[CounterCount] = {};
};

// The calibration record of one current output.
class THRPCurrentCalibrationDataHolder : public TBasePropertyHolderObj
{
    Q_OBJECT
public:
    explicit THRPCurrentCalibrationDataHolder(QObject *AOwner = nullptr) : TBasePropertyHolderObj(AOwner) {}
    void AssignTo(TPersistent *Dest) override;
    void Init() override;

    bool Valid() const { return FValid; }
    void SetValid(bool Value) { SetField(FValid, Value); }
    double SetPoint4mA() const { return FSetPoint4mA; }
    void SetSetPoint4mA(double Value) { SetField(FSetPoint4mA, Value); }
    double SetPoint20mA() const { return FSetPoint20mA; }
    void SetSetPoint20mA(double Value) { SetField(FSetPoint20mA, Value); }
    double CurrentByHART() const { return FCurrentByHART; }
    void SetCurrentByHART(double Value) { SetField(FCurrentByHART, Value); }
    double CurrentBySPI() const { return FCurrentBySPI; }
    void SetCurrentBySPI(double Value) { SetField(FCurrentBySPI, Value); }
    uint16_t us4mA() const { return Fus4mA; }
    void Setus4mA(uint16_t Value) { SetField(Fus4mA, Value); }
    uint16_t us20mA() const { return Fus20mA; }
    void Setus20mA(uint16_t Value) { SetField(Fus20mA, Value); }

private:
    bool FValid = false;
    double FSetPoint4mA = 0;
    double FSetPoint20mA = 0;
    double FCurrentByHART = 0;
    double FCurrentBySPI = 0;
    uint16_t Fus4mA = 0;
    uint16_t Fus20mA = 0;
};

// The calibration records of both outputs and the SV fixed-current and trim values.
// The two records are owned; their setters copy content.
class THRPCalibrationDataHolder_GL900 : public TBasePropertyHolderObj
{
    Q_OBJECT
public:
    explicit THRPCalibrationDataHolder_GL900(QObject *AOwner = nullptr);
    ~THRPCalibrationDataHolder_GL900() override;
    void AssignTo(TPersistent *Dest) override;
    void Init() override;

    bool Valid() const { return FValid; }
    void SetValid(bool Value) { SetField(FValid, Value); }
    THRPCurrentCalibrationDataHolder *PVCurrentOutCal() const { return FPVCurrentOutCal.get(); }
    // Another record's content into the owned one (with a notification); nothing for
    // none or the owned one itself.
    void SetPVCurrentOutCal(THRPCurrentCalibrationDataHolder *Value);
    THRPCurrentCalibrationDataHolder *SVCurrentOutCal() const { return FSVCurrentOutCal.get(); }
    void SetSVCurrentOutCal(THRPCurrentCalibrationDataHolder *Value);
    double SVFixedCurrentValue() const { return FSVFixedCurrentValue; }
    void SetSVFixedCurrentValue(double Value) { SetField(FSVFixedCurrentValue, Value); }
    bool SVFixedCurrentModeOff() const { return FSVFixedCurrentModeOff; }
    void SetSVFixedCurrentModeOff(bool Value) { SetField(FSVFixedCurrentModeOff, Value); }
    double SV4mAValue() const { return FSV4mAValue; }
    void SetSV4mAValue(double Value) { SetField(FSV4mAValue, Value); }
    double SV20mAValue() const { return FSV20mAValue; }
    void SetSV20mAValue(double Value) { SetField(FSV20mAValue, Value); }

private:
    bool FValid = false;
    std::unique_ptr<THRPCurrentCalibrationDataHolder> FPVCurrentOutCal;
    std::unique_ptr<THRPCurrentCalibrationDataHolder> FSVCurrentOutCal;
    double FSVFixedCurrentValue = 0;
    bool FSVFixedCurrentModeOff = false;
    double FSV4mAValue = 0;
    double FSV20mAValue = 0;
};

// The co-processor's status and control flags and firmware version, with the measured
// values, counters and calibration data it owns (their setters copy content).
class THRPManagementDataHolder_GL900 : public TBasePropertyHolderObj
{
    Q_OBJECT
public:
    explicit THRPManagementDataHolder_GL900(QObject *AOwner = nullptr);
    ~THRPManagementDataHolder_GL900() override;
    void AssignTo(TPersistent *Dest) override;
    void Init() override;

    // Both words inside one update, with a notification.
    void SetStatusAndControlFlagsValues(uint16_t aStatusFlags, uint16_t aControlFlags);
    void SetFWVersionValue(uint8_t aValue) { SetField(FFWVersion, aValue); }
    // ClearAllCounters(false) on the counters.
    void InitAllCounters();

    bool Valid() const { return FValid; }
    void SetValid(bool Value) { SetField(FValid, Value); }
    uint16_t StatusFlags() const { return FStatusFlags; }
    void SetStatusFlags(uint16_t Value) { SetField(FStatusFlags, Value); }
    uint16_t ControlFlags() const { return FControlFlags; }
    void SetControlFlags(uint16_t Value) { SetField(FControlFlags, Value); }
    uint8_t FWVersion() const { return FFWVersion; }
    THRPMeasedValuesDataHolder_GL900 *MeasedValues() const { return FMeasedValues.get(); }
    void SetMeasedValues(THRPMeasedValuesDataHolder_GL900 *Value);
    THRPCountersDataHolder_GL900 *Counters() const { return FCounters.get(); }
    void SetCounters(THRPCountersDataHolder_GL900 *Value);
    THRPCalibrationDataHolder_GL900 *CalibrationsSettings() const { return FCalibrationsSettings.get(); }
    void SetCalibrationsSettings(THRPCalibrationDataHolder_GL900 *Value);

private:
    bool FValid = false;
    uint16_t FStatusFlags = 0;
    uint16_t FControlFlags = 0;
    uint8_t FFWVersion = 0;
    std::unique_ptr<THRPMeasedValuesDataHolder_GL900> FMeasedValues;
    std::unique_ptr<THRPCountersDataHolder_GL900> FCounters;
    std::unique_ptr<THRPCalibrationDataHolder_GL900> FCalibrationsSettings;
};
