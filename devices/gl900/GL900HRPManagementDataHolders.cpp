/*
 * Copies, clears and groups the data holders for the GL900 co-processor. The management holder
 * owns one holder each for measured values, counters and calibration, and the calibration holder
 * owns one record per current output. Clearing and copying therefore walk down this tree: Init
 * calls the Init of what it owns, and AssignTo hands each owned holder to the matching setter of
 * the destination, which copies its content through GlTakeContent. Owned holders are never swapped
 * for another object, so a pointer taken from a getter keeps its target while the parent lives.
 */
#include "GL900HRPManagementDataHolders.h"

#include <algorithm>

namespace {

// Another holder's content into the owned one; false for none or the owned one.
template <class T> bool GlTakeContent(const std::unique_ptr<T> &aOwned, T *aValue)
{
    if (!aValue || aValue == aOwned.get())
        return false;
    // Copying content keeps the owned object in place; the caller's object stays the caller's to
    // delete.
    aOwned->Assign(aValue);
    return true;
}

template <class T> std::unique_ptr<T> GlNewOwned()
{
    // No QObject owner is given, so the unique_ptr alone decides when the holder dies.
    return std::unique_ptr<T>(NewObject<T>(nullptr));
}

} // namespace

// --- measured values ---

void THRPMeasedValuesDataHolder_GL900::Init()
{
    // The fields are written directly, not through the setters, so Init itself raises no
    // notification.
    FValid = false;
    FTemperature = 0;
    FLoopVoltageInmV = FInternalSupplyVoltageInmV = FVrefVoltageInmV = 0;
    FVrefVoltageREF1V5InmV = FCurrentOutSenseInmV = FRelaySenseInmV = 0;
}

void THRPMeasedValuesDataHolder_GL900::AssignTo(TPersistent *Dest)
{
    // A null Dest also fails the cast and takes the base class path.
    auto *d = dynamic_cast<THRPMeasedValuesDataHolder_GL900 *>(Dest);
    if (!d) {
        TBasePropertyHolderObj::AssignTo(Dest);
        return;
    }
    d->BeginUpdate();
    d->SetValid(FValid);
    d->SetTemperature(FTemperature);
    d->SetLoopVoltageInmV(FLoopVoltageInmV);
    d->SetInternalSupplyVoltageInmV(FInternalSupplyVoltageInmV);
    d->SetVrefVoltageInmV(FVrefVoltageInmV);
    d->SetVrefVoltageREF1V5InmV(FVrefVoltageREF1V5InmV);
    d->SetCurrentOutSenseInmV(FCurrentOutSenseInmV);
    d->SetRelaySenseInmV(FRelaySenseInmV);
    // Requested explicitly, so the destination notifies even when no setter found a different
    // value.
    d->Changed();
    d->EndUpdate();
}

// --- counters ---

void THRPCountersDataHolder_GL900::Init()
{
    FValid = false;
    std::fill(std::begin(FCounters), std::end(FCounters), uint16_t(0));
}

void THRPCountersDataHolder_GL900::ClearAllCounters(bool aClearValidState)
{
    ChangeInOneUpdate([&] {
        for (int i = 0; i < CounterCount; ++i)
            SetCounter(i, 0);
        // The counts are zero by now, yet keep their valid mark unless the caller asks otherwise.
        if (aClearValidState)
            SetValid(false);
    });
}

void THRPCountersDataHolder_GL900::AssignTo(TPersistent *Dest)
{
    auto *d = dynamic_cast<THRPCountersDataHolder_GL900 *>(Dest);
    if (!d) {
        TBasePropertyHolderObj::AssignTo(Dest);
        return;
    }
    d->BeginUpdate();
    d->SetValid(FValid);
    // The index order is the same on both sides, so no counter needs naming here.
    for (int i = 0; i < CounterCount; ++i)
        d->SetCounter(i, FCounters[i]);
    d->Changed();
    d->EndUpdate();
}

// --- one output's calibration ---

void THRPCurrentCalibrationDataHolder::Init()
{
    FValid = false;
    FSetPoint4mA = FSetPoint20mA = FCurrentByHART = FCurrentBySPI = 0;
    Fus4mA = Fus20mA = 0;
}

void THRPCurrentCalibrationDataHolder::AssignTo(TPersistent *Dest)
{
    auto *d = dynamic_cast<THRPCurrentCalibrationDataHolder *>(Dest);
    if (!d) {
        TBasePropertyHolderObj::AssignTo(Dest);
        return;
    }
    d->BeginUpdate();
    d->SetValid(FValid);
    d->SetSetPoint4mA(FSetPoint4mA);
    d->SetSetPoint20mA(FSetPoint20mA);
    d->SetCurrentByHART(FCurrentByHART);
    d->SetCurrentBySPI(FCurrentBySPI);
    d->Setus4mA(Fus4mA);
    d->Setus20mA(Fus20mA);
    d->Changed();
    d->EndUpdate();
}

// --- calibration data ---

THRPCalibrationDataHolder_GL900::THRPCalibrationDataHolder_GL900(QObject *AOwner)
    : TBasePropertyHolderObj(AOwner), FPVCurrentOutCal(GlNewOwned<THRPCurrentCalibrationDataHolder>()),
      FSVCurrentOutCal(GlNewOwned<THRPCurrentCalibrationDataHolder>())
{
}

THRPCalibrationDataHolder_GL900::~THRPCalibrationDataHolder_GL900() = default;

void THRPCalibrationDataHolder_GL900::Init()
{
    FValid = false;
    FSVFixedCurrentValue = 0;
    FSVFixedCurrentModeOff = false;
    FSV4mAValue = FSV20mAValue = 0;
    // The list holds pointers to the unique_ptrs because an initializer list copies its elements,
    // and a unique_ptr cannot be copied.
    for (const auto *record : {&FPVCurrentOutCal, &FSVCurrentOutCal})
        if (*record)
            (*record)->Init();
}

void THRPCalibrationDataHolder_GL900::SetPVCurrentOutCal(THRPCurrentCalibrationDataHolder *Value)
{
    // Any accepted record leads to Changed, even one with equal content, since no comparison is
    // made here.
    if (GlTakeContent(FPVCurrentOutCal, Value))
        Changed();
}

void THRPCalibrationDataHolder_GL900::SetSVCurrentOutCal(THRPCurrentCalibrationDataHolder *Value)
{
    if (GlTakeContent(FSVCurrentOutCal, Value))
        Changed();
}

void THRPCalibrationDataHolder_GL900::AssignTo(TPersistent *Dest)
{
    auto *d = dynamic_cast<THRPCalibrationDataHolder_GL900 *>(Dest);
    if (!d) {
        TBasePropertyHolderObj::AssignTo(Dest);
        return;
    }
    d->BeginUpdate();
    d->SetValid(FValid);
    // This copies into the destination's own record, which runs its own update; the Changed raised
    // by the setter falls inside the update opened above, so it merges with the others.
    d->SetPVCurrentOutCal(FPVCurrentOutCal.get());
    d->SetSVCurrentOutCal(FSVCurrentOutCal.get());
    d->SetSVFixedCurrentValue(FSVFixedCurrentValue);
    d->SetSVFixedCurrentModeOff(FSVFixedCurrentModeOff);
    d->SetSV4mAValue(FSV4mAValue);
    d->SetSV20mAValue(FSV20mAValue);
    d->Changed();
    d->EndUpdate();
}

// --- management ---

THRPManagementDataHolder_GL900::THRPManagementDataHolder_GL900(QObject *AOwner)
    : TBasePropertyHolderObj(AOwner), FMeasedValues(GlNewOwned<THRPMeasedValuesDataHolder_GL900>()),
      FCounters(GlNewOwned<THRPCountersDataHolder_GL900>()),
      FCalibrationsSettings(GlNewOwned<THRPCalibrationDataHolder_GL900>())
{
}

THRPManagementDataHolder_GL900::~THRPManagementDataHolder_GL900() = default;

void THRPManagementDataHolder_GL900::Init()
{
    FValid = false;
    FStatusFlags = FControlFlags = 0;
    FFWVersion = 0;
    if (FMeasedValues)
        FMeasedValues->Init();
    if (FCounters)
        FCounters->Init();
    if (FCalibrationsSettings)
        FCalibrationsSettings->Init();
}

void THRPManagementDataHolder_GL900::SetStatusAndControlFlagsValues(uint16_t aStatusFlags, uint16_t aControlFlags)
{
    // One update for both words keeps observers from being told about new status flags while the
    // control flags are still old.
    ChangeInOneUpdate([&] {
        SetStatusFlags(aStatusFlags);
        SetControlFlags(aControlFlags);
    });
}

void THRPManagementDataHolder_GL900::InitAllCounters()
{
    // Passing false leaves the Valid mark of the counters as it was.
    FCounters->ClearAllCounters(false);
}

void THRPManagementDataHolder_GL900::SetMeasedValues(THRPMeasedValuesDataHolder_GL900 *Value)
{
    if (GlTakeContent(FMeasedValues, Value))
        Changed();
}

void THRPManagementDataHolder_GL900::SetCounters(THRPCountersDataHolder_GL900 *Value)
{
    if (GlTakeContent(FCounters, Value))
        Changed();
}

void THRPManagementDataHolder_GL900::SetCalibrationsSettings(THRPCalibrationDataHolder_GL900 *Value)
{
    if (GlTakeContent(FCalibrationsSettings, Value))
        Changed();
}

void THRPManagementDataHolder_GL900::AssignTo(TPersistent *Dest)
{
    auto *d = dynamic_cast<THRPManagementDataHolder_GL900 *>(Dest);
    if (!d) {
        TBasePropertyHolderObj::AssignTo(Dest);
        return;
    }
    d->BeginUpdate();
    d->SetValid(FValid);
    d->SetStatusFlags(FStatusFlags);
    d->SetControlFlags(FControlFlags);
    d->SetFWVersionValue(FFWVersion);
    // The owned holders go through setters that copy, so source and destination never share one.
    // The calibration setter in turn copies both output records.
    d->SetMeasedValues(FMeasedValues.get());
    d->SetCounters(FCounters.get());
    d->SetCalibrationsSettings(FCalibrationsSettings.get());
    d->Changed();
    d->EndUpdate();
}
