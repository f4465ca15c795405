/*
 * Resets, copies and groups the values that the sub-commands exchange with the device. The storage
 * creates its four holders as owned children and spreads copying over all of them, but the
 * modified flag over only three. Each value holder copies its fields into a destination of its own
 * kind and otherwise leaves the request to its base class. A new field therefore has to be added
 * to both Init and AssignTo of its holder.
 */
#include "OstWMZ4xxSubCommandEngine.h"

#include "ParameterNItems.h"

// --- calibration data ---

void TOstWMZ4xxCalDataHolderToSubCommandEngine::Init()
{
    FCurrentLoopPWMValue_4mA = FCurrentLoopPWMValue_20mA = 0;
    FForcedLoopCurrentPWMValue = 0;
    FForcedLoopCurrentPWMStatus = 0;
    FNegyszogPWMValue = 0;
    FKCoefficient_0 = 0;
    FKCoefficient_1 = FKCoefficient_2 = 0;
    FKCoefficient_0_1024Value = 0;
    FPVLowerRange4mAValue = FPVUpperRange20mAValue = 0;
}

bool TOstWMZ4xxCalDataHolderToSubCommandEngine::IsKCoefficientValueEQ() const
{
    // Coefficient 0 is unsigned and the other two are signed, so the comparison is by value and
    // not by bit pattern: 65535 and -1 share the same 16 bits but count as different.
    return int32_t(FKCoefficient_0) == FKCoefficient_1 && FKCoefficient_1 == FKCoefficient_2;
}

void TOstWMZ4xxCalDataHolderToSubCommandEngine::AssignTo(TPersistent *Dest)
{
    using T = TOstWMZ4xxCalDataHolderToSubCommandEngine;
    // The lambda writes the destination's fields directly, without going through its setters. When
    // the helper returns false nothing was taken over this way, and the base class handles the
    // destination.
    if (!SubCmdHolderCopy<T>(Dest, [this](T &d) {
            d.FCurrentLoopPWMValue_4mA = FCurrentLoopPWMValue_4mA;
            d.FCurrentLoopPWMValue_20mA = FCurrentLoopPWMValue_20mA;
            d.FForcedLoopCurrentPWMValue = FForcedLoopCurrentPWMValue;
            d.FForcedLoopCurrentPWMStatus = FForcedLoopCurrentPWMStatus;
            d.FNegyszogPWMValue = FNegyszogPWMValue;
            d.FKCoefficient_0 = FKCoefficient_0;
            d.FKCoefficient_1 = FKCoefficient_1;
            d.FKCoefficient_2 = FKCoefficient_2;
            d.FKCoefficient_0_1024Value = FKCoefficient_0_1024Value;
            d.FPVLowerRange4mAValue = FPVLowerRange4mAValue;
            d.FPVUpperRange20mAValue = FPVUpperRange20mAValue;
        }))
        TBasePropertyHolderToSubCommandEngine::AssignTo(Dest);
}

// --- variables ---

void TOstWMZ4xxVariablesHolderToSubCommandEngine::Init()
{
    FNotKorPVValue = FKorPVValue = FCurrentValue = 0;
    FKCoefficient = 0;
}

void TOstWMZ4xxVariablesHolderToSubCommandEngine::AssignTo(TPersistent *Dest)
{
    using T = TOstWMZ4xxVariablesHolderToSubCommandEngine;
    if (!SubCmdHolderCopy<T>(Dest, [this](T &d) {
            d.FNotKorPVValue = FNotKorPVValue;
            d.FKorPVValue = FKorPVValue;
            d.FCurrentValue = FCurrentValue;
            d.FKCoefficient = FKCoefficient;
        }))
        TBasePropertyHolderToSubCommandEngine::AssignTo(Dest);
}

// --- storage ---

void TOstWMZ4xxSubCommandEngineDataHoldersStorage::AfterConstruction()
{
    // The four holder pointers are null until this has run, and the methods below use them
    // unchecked, so it must come before any other use of the storage.
    TBaseBSubCommandEngineDataHoldersStorage::AfterConstruction();
    FDeviceCalibrationUserInfoHolder = NewObject<TCalibrationUserDataHolderToSubCommandEngine>(this);
    FDeviceCalibrationDataHolder = NewObject<TOstWMZ4xxCalDataHolderToSubCommandEngine>(this);
    FDeviceParametersNHolder = NewObject<TParameterNHolderToSubCommandEngine>(this);
    FDeviceVariablesHolder = NewObject<TOstWMZ4xxVariablesHolderToSubCommandEngine>(this);
}

bool TOstWMZ4xxSubCommandEngineDataHoldersStorage::GetModified() const
{
    // The numbered parameters are left out here and in SetModified alike, so a new status word
    // alone does not mark the storage as modified.
    return TBaseBSubCommandEngineDataHoldersStorage::GetModified() || FDeviceCalibrationUserInfoHolder->Modified() ||
           FDeviceCalibrationDataHolder->Modified() || FDeviceVariablesHolder->Modified();
}

void TOstWMZ4xxSubCommandEngineDataHoldersStorage::SetModified(bool Value)
{
    TBaseBSubCommandEngineDataHoldersStorage::SetModified(Value);
    FDeviceCalibrationUserInfoHolder->SetModified(Value);
    FDeviceCalibrationDataHolder->SetModified(Value);
    FDeviceVariablesHolder->SetModified(Value);
}

void TOstWMZ4xxSubCommandEngineDataHoldersStorage::Assign(TPersistent *Source)
{
    auto *s = qobject_cast<TOstWMZ4xxSubCommandEngineDataHoldersStorage *>(Source);
    // The classes must match exactly: a source of a derived class passes the cast but not this
    // test, and its four holders are then not copied.
    if (s && s->metaObject() == metaObject()) {
        FDeviceCalibrationUserInfoHolder->Assign(s->FDeviceCalibrationUserInfoHolder);
        FDeviceCalibrationDataHolder->Assign(s->FDeviceCalibrationDataHolder);
        FDeviceParametersNHolder->Assign(s->FDeviceParametersNHolder);
        FDeviceVariablesHolder->Assign(s->FDeviceVariablesHolder);
    }
    // Runs for every source, including one that failed the test above, so the base class decides
    // what to do with a foreign or null source.
    TBaseBSubCommandEngineDataHoldersStorage::Assign(Source);
}
