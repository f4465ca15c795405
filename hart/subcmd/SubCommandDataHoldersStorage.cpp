/*
 * Keeps one holder per kind of device data and treats them as a single object for change tracking
 * and copying. The first class holds the identification alone; the second adds the other holders
 * and builds on the first one's methods. The holders are made in AfterConstruction, not in a
 * constructor, and the other methods use them without a null check, so AfterConstruction must run
 * before those are called.
 */
#include "SubCommandDataHolders.h"

#include "ParameterNItems.h"

// --- identification-only storage ---

TBaseBSubCommandEngineDataHoldersStorage::TBaseBSubCommandEngineDataHoldersStorage(QObject *AOwner)
    : TMyComponent(AOwner)
{
}

void TBaseBSubCommandEngineDataHoldersStorage::AfterConstruction()
{
    TMyComponent::AfterConstruction();
    FModified = false;
    FDeviceIdentificationHolder = NewObject<TDeviceIdentificationHolderToSubCommandEngine>(this);
}

bool TBaseBSubCommandEngineDataHoldersStorage::GetModified() const
{
    return FModified || FDeviceIdentificationHolder->Modified();
}

void TBaseBSubCommandEngineDataHoldersStorage::SetModified(bool Value)
{
    FModified = Value;
    FDeviceIdentificationHolder->SetModified(Value);
}

void TBaseBSubCommandEngineDataHoldersStorage::Assign(TPersistent *Source)
{
    auto *s = qobject_cast<TBaseBSubCommandEngineDataHoldersStorage *>(Source);
    // The classes must match exactly: a source of a derived class passes the cast but still goes
    // to the inherited Assign, and no holder is copied here.
    if (!s || s->metaObject() != metaObject()) {
        TMyComponent::Assign(Source);
        return;
    }
    FDeviceIdentificationHolder->Assign(s->FDeviceIdentificationHolder);
    // Reads the source through Modified(), not its bare FModified field, and comes after the
    // holder's copy.
    FModified = s->Modified();
}

// --- full storage ---

void TBaseSubCommandEngineDataHoldersStorage::AfterConstruction()
{
    TBaseBSubCommandEngineDataHoldersStorage::AfterConstruction();
    FDeviceCalibrationUserInfoHolder = NewObject<TCalibrationUserDataHolderToSubCommandEngine>(this);
    FDeviceCalibrationDataHolder = NewObject<TCalibrationDataHolderToSubCommandEngine>(this);
    FDeviceFactoryDefaultSettingsHolder = NewObject<TFactoryDefaultSettingsHolderToSubCommandEngine>(this);
    FDeviceParametersNHolder = NewObject<TParameterNHolderToSubCommandEngine>(this);
    FDeviceTestSettingsHolder = NewObject<TTestSettingsHolderToSubCommandEngine>(this);
    FDeviceSensorInfoHolder = NewObject<TDeviceSensorInfoHolderToSubCommandEngine>(this);
    // The type of this holder is settled in CreateErrorCountersHolder, not here.
    FDeviceErrorCountersHolder = CreateErrorCountersHolder();
}

TErrorCountersHolderToSubCommandEngine *TBaseSubCommandEngineDataHoldersStorage::CreateErrorCountersHolder()
{
    return NewObject<TErrorCountersHolderToSubCommandEngine>(this);
}

bool TBaseSubCommandEngineDataHoldersStorage::GetModified() const
{
    // The numbered parameters holder is not asked, so a change in it alone does not show in this
    // result.
    return TBaseBSubCommandEngineDataHoldersStorage::GetModified() || FDeviceCalibrationUserInfoHolder->Modified() ||
           FDeviceCalibrationDataHolder->Modified() || FDeviceFactoryDefaultSettingsHolder->Modified() ||
           FDeviceTestSettingsHolder->Modified() || FDeviceSensorInfoHolder->Modified() ||
           FDeviceErrorCountersHolder->Modified();
}

void TBaseSubCommandEngineDataHoldersStorage::SetModified(bool Value)
{
    TBaseBSubCommandEngineDataHoldersStorage::SetModified(Value);
    // The numbered parameters holder keeps no such flag.
    FDeviceCalibrationUserInfoHolder->SetModified(Value);
    FDeviceCalibrationDataHolder->SetModified(Value);
    FDeviceFactoryDefaultSettingsHolder->SetModified(Value);
    FDeviceTestSettingsHolder->SetModified(Value);
    FDeviceSensorInfoHolder->SetModified(Value);
    FDeviceErrorCountersHolder->SetModified(Value);
}

void TBaseSubCommandEngineDataHoldersStorage::Assign(TPersistent *Source)
{
    auto *s = qobject_cast<TBaseSubCommandEngineDataHoldersStorage *>(Source);
    if (s && s->metaObject() == metaObject()) {
        FDeviceCalibrationUserInfoHolder->Assign(s->FDeviceCalibrationUserInfoHolder);
        FDeviceCalibrationDataHolder->Assign(s->FDeviceCalibrationDataHolder);
        FDeviceFactoryDefaultSettingsHolder->Assign(s->FDeviceFactoryDefaultSettingsHolder);
        FDeviceParametersNHolder->Assign(s->FDeviceParametersNHolder);
        FDeviceTestSettingsHolder->Assign(s->FDeviceTestSettingsHolder);
        FDeviceSensorInfoHolder->Assign(s->FDeviceSensorInfoHolder);
        FDeviceErrorCountersHolder->Assign(s->FDeviceErrorCountersHolder);
    }
    // Runs for a mismatched source too: the base repeats the class test, then either copies the
    // identification and the flag or hands the source on to TMyComponent.
    TBaseBSubCommandEngineDataHoldersStorage::Assign(Source);
}
